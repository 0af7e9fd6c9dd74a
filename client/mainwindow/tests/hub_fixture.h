#pragma once
// Fakes of the pages the main window hosts, a recording device SDK, and a
// fixture that builds a main window with them.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QJsonArray>
#include <QMap>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <mutex>

#include "core/device_registry.h"
#include "core/globals.h"
#include "core/login_state.h"
#include "device/playback/global.h"
#include "function/kalmora_client_function.h"
#include "mainwindow/main_window.h"
#include "testenv/wait_until.h"

// Every call a fake page receives, as "name:argument".
struct CallLog {
  QStringList calls;
  void add(const QString& name, const QString& arg = QString()) {
    calls.append(arg.isEmpty() ? name : name + QLatin1Char(':') + arg);
  }
  int count(const QString& entry) const { return calls.count(entry); }
  bool has(const QString& entry) const { return calls.contains(entry); }
  int indexOf(const QString& entry) const { return calls.indexOf(entry); }
};

inline QString keyText(const ORV_DEV_INFO* dev) { return dev ? QString::fromUtf8(fieldBytes(dev->key)) : "null"; }

class FakeLiveView : public QWidget, public LiveViewPageIf {
 public:
  explicit FakeLiveView(CallLog* log) : m_log(log) {}
  CallLog* m_log;
  // Panes and the device key each shows (a device may be in several).
  QMap<int, QString> panes;
  QMap<QString, int> channelItems;
  QStringList cloudGroups;
  bool patrolling = false;
  bool picturePending = false;  // panes started, no picture yet
  QList<ORV_DEV_INFO*> treeDevices;    // what the tree holds
  QList<ORV_DEV_INFO*> schemeDevices;  // what the enabled patrol scheme holds

  void updateDeviceStatus(ORV_DEV_INFO* d) override { m_log->add("updateDeviceStatus", keyText(d)); }
  void updateLayout() override { m_log->add("liveUpdateLayout"); }
  void setFullScreen(bool on) override { m_log->add("setFullScreen", on ? "1" : "0"); }
  void onDecoderFailure(int e) override { m_log->add("onDecoderFailure", QString::number(e)); }
  void copyStateToChannels(ORV_DEV_INFO* d) override { m_log->add("copyStateToChannels", keyText(d)); }
  void repaintDevicePane(const QString& k) override { m_log->add("repaintDevicePane", k); }
  void repaintDevicePanes(ORV_DEV_INFO* d) override { m_log->add("repaintDevicePanes", keyText(d)); }
  void addGroupItem(const QString& n, qint64 seq, bool cloud) override {
    m_log->add("addGroupItem", n + "/" + QString::number(seq) + (cloud ? "/cloud" : "/local"));
    if (cloud && !n.isEmpty() && !cloudGroups.contains(n)) cloudGroups.append(n);
  }
  void removeGroupItem(const QString& n, bool cloud) override {
    m_log->add("removeGroupItem", n);
    if (cloud) cloudGroups.removeAll(n);
  }
  QStringList groupNames(bool cloud) override { return cloud ? cloudGroups : QStringList(); }
  void sortGroupRows(bool cloud) override { m_log->add("sortGroupRows", cloud ? "cloud" : "local"); }
  void sortGroupItems(bool cloud) override { m_log->add("sortGroupItems", cloud ? "cloud" : "local"); }
  void addDeviceItem(ORV_DEV_INFO* d) override { m_log->add("addDeviceItem", keyText(d)); }
  void removeDeviceItem(ORV_DEV_INFO* d) override { m_log->add("removeDeviceItem", keyText(d)); }
  void updateDeviceName(ORV_DEV_INFO* d) override { m_log->add("updateDeviceName", keyText(d)); }
  void addChannelItems(ORV_DEV_INFO* d) override {
    m_log->add("addChannelItems", keyText(d));
    channelItems[keyText(d)] = d->channelCount;
  }
  void refreshChannelItems(ORV_DEV_INFO* d) override { m_log->add("refreshChannelItems", keyText(d)); }
  int channelItemCount(ORV_DEV_INFO* d) override { return channelItems.value(keyText(d)); }
  void onDevicesRemoved(const QStringList& keys) override { m_log->add("treeDevicesRemoved", keys.join(',')); }
  QList<ORV_DEV_INFO*> allDevices() override { return treeDevices; }
  QList<ORV_DEV_INFO*> patrolDevices() override { return schemeDevices; }
  void setTreeEnabled(bool e) override { m_log->add("setTreeEnabled", e ? "1" : "0"); }
  void showHint(const QString& t) override { m_log->add("showHint", t); }
  void onAccountLoggedIn(bool cloud) override { m_log->add("onAccountLoggedIn", cloud ? "cloud" : "local"); }
  void resetCloudSection() override { m_log->add("resetCloudSection"); }
  void openGroupPreview(const QString& g) override { m_log->add("openGroupPreview", g); }
  void stopDevicePreview(ORV_DEV_INFO* d) override {
    m_log->add("stopDevicePreview", keyText(d));
    const QString k = keyText(d);
    for (auto it = panes.begin(); it != panes.end();) it = it.value() == k ? panes.erase(it) : it + 1;
  }
  void stopAllPreview(const QString&, int flag) override { m_log->add("stopAllPreview", QString::number(flag)); }
  void resetPatrolPosition() override { m_log->add("resetPatrolPosition"); }
  void patrolNext(const QList<ORV_DEV_INFO*>& devices) override {
    QStringList keys;
    for (ORV_DEV_INFO* d : devices) keys << keyText(d);
    m_log->add("patrolNext", keys.join(','));
  }
  bool isPatrolling() override { return patrolling; }
  void restoreLocalPlayStatus(bool f) override { m_log->add("restoreLocalPlayStatus", f ? "1" : "0"); }
  void restoreCloudPlayStatus(bool f) override { m_log->add("restoreCloudPlayStatus", f ? "1" : "0"); }
  void restoreDevicePlayStatus(ORV_DEV_INFO* dev) override { m_log->add("restoreDevicePlayStatus", keyText(dev)); }
  void showCloudSignInNotes(const QList<QByteArray>& owners) override {
    QStringList names;
    for (const QByteArray& o : owners) names << QString::fromUtf8(o);
    m_log->add("showCloudSignInNotes", names.join(','));
  }
  void repaintVisiblePanes() override { m_log->add("repaintVisiblePanes"); }
  bool firstPicturePending() override { return picturePending; }
  void onDeviceTalkEvent(ORV_DEV_INFO* d, int code, const char* text) override {
    m_log->add("onDeviceTalkEvent", keyText(d) + "/" + QString::number(code) +
                                        (text ? QStringLiteral("/") + QString::fromUtf8(text) : QString()));
  }
  void replayDevicePane(const QString& k) override { m_log->add("replayDevicePane", k); }
  void togglePatrol() override {
    patrolling = !patrolling;
    m_log->add("togglePatrol");
  }
  void setPatrolRunningFlag(bool r) override { m_log->add("setPatrolRunningFlag", r ? "1" : "0"); }
  void toggleDisplayMode() override { m_log->add("toggleDisplayMode"); }
};

class FakeDeviceManage : public QWidget, public DeviceManagePageIf {
 public:
  explicit FakeDeviceManage(CallLog* log) : m_log(log) {}
  CallLog* m_log;
  void onDeviceAuxResponse(const TDevMessageInfo* a) override {
    m_log->add("dmAuxResponse", QString::number(a->code & 0xFFFFFF));
  }
  void onDeviceEvent(const TDevEventInfo* e) override { m_log->add("dmDeviceEvent", QString::number(e->eventCode)); }
  void refreshDevList() override { m_log->add("refreshDevList"); }
  void updateDevConnectState(ORV_DEV_INFO* d) override { m_log->add("updateDevConnectState", keyText(d)); }
  void updateLayout() override { m_log->add("dmUpdateLayout"); }
  void updateDeviceId(const QByteArray& id, const QString& key) override {
    m_log->add("updateDeviceId", QString::fromUtf8(id) + "/" + key);
  }
  void updateDeviceName(ORV_DEV_INFO* d) override { m_log->add("dmUpdateDeviceName", keyText(d)); }
  void updateDeviceVersion(ORV_DEV_INFO* d) override { m_log->add("updateDeviceVersion", keyText(d)); }
  void devicesRemoved(const QStringList& keys) override { m_log->add("dmDevicesRemoved", keys.join(',')); }
};

class FakePlayback : public QWidget, public PlaybackPageIf {
 public:
  FakePlayback(CallLog* log, QString name) : m_log(log), m_name(std::move(name)) {}
  CallLog* m_log;
  QString m_name;
  bool downloading = false;
  void stopAllPlayback() override { m_log->add(m_name + ".stopAllPlayback"); }
  void closeReplayWindow() override { m_log->add(m_name + ".closeReplayWindow"); }
  bool isDownloading() override { return downloading; }
  void endDownload() override { m_log->add(m_name + ".endDownload"); }
  void sortGroupItems(bool) override { m_log->add(m_name + ".sortGroupItems"); }
  void updateDataPlanState(ORV_DEV_INFO* d) override { m_log->add(m_name + ".updateDataPlanState", keyText(d)); }
  void onCapabilityChanged(const QString& id) override { m_log->add(m_name + ".onCapabilityChanged", id); }
  void syncDeviceState(ORV_DEV_INFO* d) override { m_log->add(m_name + ".syncDeviceState", keyText(d)); }
  // Whether the playback registry still held the entry when the page heard
  // of the removal (it is told after the registry let go).
  void deviceRemoved(ORV_DEV_INFO* d) override {
    const bool held = Global::getInstance()->findDevice(d->devId, isCloudDevice(d)) != nullptr;
    m_log->add(m_name + ".deviceRemoved", keyText(d) + (held ? "/held" : ""));
  }
};

class FakeRecordSchedule : public QWidget, public RecordSchedulePageIf {
 public:
  explicit FakeRecordSchedule(CallLog* log) : m_log(log) {}
  CallLog* m_log;
  QStringList recordSchemeNames() override { return {"S1"}; }
  void stopGroupStrategies(const QString& g) override { m_log->add("stopGroupStrategies", g); }
  int countInOtherStrategies(const QString&, const QString&) override { return 0; }
  void removeFromOtherStrategies(const QString&, const QString&) override {}
  void onRecordScheduleToStop(const QString& s, int) override { m_log->add("onRecordScheduleToStop", s); }
  void selectStrategy(const QString& s) override { m_log->add("selectStrategy", s); }
  QPair<int, int> addGroupToStrategy(const QString&) override { return {20, 25}; }
  void reloadStrategies() override { m_log->add("reloadStrategies"); }
  void stopAllStrategies() override { m_log->add("stopAllStrategies"); }
  void deviceRemoved(ORV_DEV_INFO* d) override { m_log->add("scheduleDeviceRemoved", keyText(d)); }
};

class FakeSystemConfig : public QWidget, public SystemConfigPageIf {
 public:
  explicit FakeSystemConfig(CallLog* log) : m_log(log) {}
  CallLog* m_log;
  void updateLayout() override { m_log->add("scUpdateLayout"); }
  void updateLoginModeView() override { m_log->add("updateLoginModeView"); }
  void disableHardwareDecoding() override { m_log->add("disableHardwareDecoding"); }
};

// The device SDK calls of the hub, recorded.
struct SdkLog {
  std::mutex mutex;
  QStringList calls;
  void add(const QString& c) {
    std::lock_guard<std::mutex> l(mutex);
    calls.append(c);
  }
  QStringList take() {
    std::lock_guard<std::mutex> l(mutex);
    QStringList c = calls;
    calls.clear();
    return c;
  }
  int count(const QString& c) {
    std::lock_guard<std::mutex> l(mutex);
    return calls.count(c);
  }
};

class HubTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window hosts only this fixture's fakes: no built-in page or login
    // dialog, and nothing an earlier test registered.
    MainWindow::clearFactories();
    MainWindow::setBuiltInPagesEnabled(false);
    g_isLocalLogin = true;
    g_isCloudLogin = false;
    g_runMode = 0;
    HubSdk& sdk = hubSdk();
    SdkLog* s = &sdk_;
    sdk.localCommand = [s](int h, int code, const char* text) {
      s->add(QString("cmd %1 %2%3").arg(h).arg(code).arg(text ? (*text ? " text" : " empty") : ""));
      return 0;
    };
    sdk.localConfig = [s](int h, int code) {
      s->add(QString("getcfg %1 %2").arg(h).arg(code));
      return 0;
    };
    sdk.cloudCommand = [s](const char* id, int code, const char*) {
      s->add(QString("cloudcmd %1 %2").arg(id).arg(code));
      return 0;
    };
    sdk.cloudConfig = [s](const char* id, int code, const char*, int) {
      s->add(QString("cloudcfg %1 %2").arg(id).arg(code));
      return 0;
    };
    sdk.wakeLowPower = [s](const char* id) {
      s->add(QString("wake %1").arg(id));
      return 0;
    };
    sdk.releaseLowPower = [s](const char* id) {
      s->add(QString("release %1").arg(id));
      return 0;
    };
    sdk.delDevice = [s](const char* key) {
      s->add(QString("del %1").arg(key));
      return 0;
    };
    sdk.setCloudDeviceList = [s](const char*) {
      s->add("setCloudDeviceList");
      return 0;
    };
    sdk.mergeCloudDeviceList = [s](const char*) {
      s->add("mergeCloudDeviceList");
      return 0;
    };
    sdk.getCloudText = [](char*, char*, char* owner) {
      std::strcpy(owner, "owner-text");
      return 0;
    };
    sdk.startLanSearch = [s](const QStringList& adapters) {
      s->add("search " + adapters.join(','));
      return 0;
    };
    sdk.stopLanSearch = [s]() {
      s->add("stop search");
      return 0;
    };
    sdk.searchCount = [this]() { return static_cast<int>(answers_.size()); };
    sdk.searchResult = [this](int i, OL_SEARCH_DEV_INFO* out) {
      if (i < 0 || i >= static_cast<int>(answers_.size())) return -1;
      *out = answers_[static_cast<size_t>(i)];
      return 0;
    };
    sdk.localAdapters = [](QVector<TLocalIPInfo>* out) {
      out->clear();
      out->append(TLocalIPInfo{"192.168.1.10", "255.255.255.0", "", "eth0"});
    };
    // No search runs unless a test asks for one; no address change dialog
    // (its worker would scan the PC's networks) and no question box either.
    MainWindow::setSearchWait([](QWidget*) { return false; });
    MainWindow::setAutoModifyIP([](QWidget*, const QString&, const QList<MainWindow::SearchedAnswer>&, ORV_DEV_INFO*,
                                   int) {});
    MainWindow::setYesNoBox([](QWidget*, const QString&) { return false; });
    CallLog* log = &log_;
    MainWindow::registerPageFactory(PAGE_MAIN_VIEW, [this, log](MainWindow*) {
      live_ = new FakeLiveView(log);
      return live_;
    });
    MainWindow::registerPageFactory(PAGE_DEVICE_MANAGE, [this, log](MainWindow*) {
      manage_ = new FakeDeviceManage(log);
      return manage_;
    });
    MainWindow::registerPageFactory(PAGE_LOCAL_PLAYBACK, [this, log](MainWindow*) {
      local_ = new FakePlayback(log, "local");
      return local_;
    });
    MainWindow::registerPageFactory(PAGE_DEVICE_PLAYBACK, [this, log](MainWindow*) {
      device_ = new FakePlayback(log, "device");
      return device_;
    });
    MainWindow::registerPageFactory(PAGE_RECORD_SCHEDULE, [this, log](MainWindow*) {
      schedule_ = new FakeRecordSchedule(log);
      return schedule_;
    });
    MainWindow::registerPageFactory(PAGE_SYS_SETTING, [this, log](MainWindow*) {
      settings_ = new FakeSystemConfig(log);
      return settings_;
    });
    MainWindow::setInfoBox([log](QWidget*, const QString& title, const QString& text) { log->add("box", text); });
    w_.reset(new MainWindow());
    // These tests log in through the stand-in login unless a test installs its
    // own dialog (with the built-ins off the window installed none).
    MainWindow::setLoginDialogFactory(nullptr);
    if (createPages_) w_->createPages();
    reg_ = g_clientFunction->m_pDeviceRegistry;
  }

  void TearDown() override {
    w_.reset();
    delete g_clientFunction;
    g_clientFunction = nullptr;
    MainWindow::clearFactories();
    MainWindow::setBuiltInPagesEnabled(true);
    resetHubSdk();
    Global::getInstance()->removeAllDevices(true);
    Global::getInstance()->removeAllDevices(false);
    g_isLocalLogin = g_isCloudLogin = false;
    g_runMode = 0;
  }

  // A registered record.
  DevInfoPtr addRecord(const QString& key, int kind, int handle = 0, int channels = 0, uint64_t feature = 0) {
    DevInfoPtr d = makeDevInfo();
    d->type = kind;
    fitText(d->key, key.toUtf8());
    fitText(d->devId, key.toUtf8());
    d->loginHandle = handle;
    d->channelCount = channels;
    d->feature = feature;
    EXPECT_EQ(reg_->addDevInfo(key, d), 0);
    return d;
  }

  void post(int type, qint64 p1, qint64 p2 = 0) {
    QCoreApplication::postEvent(w_.get(), new KalmoraEvent(type, p1, p2));
    QCoreApplication::processEvents();
  }
  void send(int type, qint64 p1, qint64 p2 = 0) {
    KalmoraEvent e(type, p1, p2);
    QCoreApplication::sendEvent(w_.get(), &e);
  }

  std::vector<OL_SEARCH_DEV_INFO> answers_;
  bool createPages_ = true;
  CallLog log_;
  SdkLog sdk_;
  std::unique_ptr<MainWindow> w_;
  DeviceRegistry* reg_ = nullptr;
  FakeLiveView* live_ = nullptr;
  FakeDeviceManage* manage_ = nullptr;
  FakePlayback* local_ = nullptr;
  FakePlayback* device_ = nullptr;
  FakeRecordSchedule* schedule_ = nullptr;
  FakeSystemConfig* settings_ = nullptr;
};

inline TDevEventInfo* devEvent(int handle, int code, const char* text) {
  auto* e = new TDevEventInfo();
  e->loginHandle = handle;
  e->eventCode = code;
  e->data = nullptr;
  e->value = 0;
  if (text) {
    char* copy = new char[std::strlen(text) + 1];
    std::strcpy(copy, text);
    e->data = copy;
  }
  return e;
}

inline TDevMessageInfo* devAnswer(int handle, int command, int result, const char* text) {
  auto* m = new TDevMessageInfo();
  m->loginHandle = handle;
  m->code = (command & 0xFFFFFF) | (static_cast<int>(static_cast<uint8_t>(result)) << 24);
  if (text) {
    m->text = new char[std::strlen(text) + 1];
    std::strcpy(m->text, text);
  }
  return m;
}

inline TAuxResponseInfo* cloudAnswer(int type, const QByteArray& text) {
  return makeAuxResponseInfo(type, text.constData(), text.size());
}
