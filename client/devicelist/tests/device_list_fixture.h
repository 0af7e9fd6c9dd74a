// A device list over its own registry and a real database in a temporary
// folder, with a fake grid, scripted prompts, recorded device commands and a
// recording event target in place of the main window.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardItem>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/device_registry.h"
#include "core/globals.h"
#include "core/kalmora_event.h"
#include "devicelist/mainview_device_list.h"
#include "function/client_types.h"
#include "ostradb/cms_db.h"
#include "testenv/wait_until.h"

namespace dlt {

struct Call {
  std::string fn;
  int handle;
  int code;
  std::string text;
  int channel;
};

// The device commands, recorded; results scripted by function name.
struct CommandLog {
  static std::vector<Call>& calls() {
    static std::vector<Call> c;
    return c;
  }
  static int& result() {
    static int r = 0;
    return r;
  }
  static int rec(const char* fn, int h, int code, const char* text, int ch) {
    calls().push_back({fn, h, code, text ? text : "", ch});
    return result();
  }
  static const DeviceListCommands& table() {
    static const DeviceListCommands t = {
        [](int h) { return rec("locReboot", h, 0, nullptr, -1); },
        [](int h) { return rec("locRestoreFactory", h, 0, nullptr, -1); },
        [](int h, int code, int, const char* text, int ch) { return rec("locSendIotCommand", h, code, text, ch); },
        [](int h, int code, int, const char* req, int, int*, int ch) { return rec("locGetConfig", h, code, req, ch); },
        [](int h, int code, int, const char* text, int ch) { return rec("locSendCommand", h, code, text, ch); },
        [](int h, int code, int, const char* text) { return rec("locSendHardwareCommand", h, code, text, -1); },
        [](const char* id, int code, const char* text) { return rec(("sendCommand:" + std::string(id)).c_str(), 0, code, text, -1); },
        [](const char* id, int code, const char* text, int ch) { return rec(("sendCommandByChannel:" + std::string(id)).c_str(), 0, code, text, ch); },
        [](int h, const char* text) { return rec("locSendPTZXml", h, 0, text, -1); },
        [](const char* id, const char* text) { return rec(("sendPTZXml:" + std::string(id)).c_str(), 0, 0, text, -1); },
        [](const char* id, const char* text, int ch) { return rec(("sendPTZXmlByChannel:" + std::string(id)).c_str(), 0, 0, text, ch); },
        [](const char* id) { return rec(("wake:" + std::string(id)).c_str(), 0, 0, nullptr, -1); },
        [](const char* id, int code, const char* text, int ch) { return rec(("getConfig:" + std::string(id)).c_str(), 0, code, text, ch); },
    };
    return t;
  }
};

class FakeGrid : public DeviceListGrid {
 public:
  int startPreview(ORV_DEV_INFO* dev) override {
    previews.push_back(dev);
    return 0;
  }
  int previewInPane(ORV_DEV_INFO* dev, int index) override {
    inPane.push_back({dev, index});
    return 0;
  }
  int selectPaneOfDevice(ORV_DEV_INFO* dev) override {
    selected = dev;
    return 0;
  }
  int stopAllPreview(const QString& group, int) override {
    stopped << group;
    return 0;
  }
  void clearRecentlyPlayStatus(int, int, const QString& group) override { cleared << group; }
  int paneCount() override { return panes; }
  int idlePaneCount() override { return idle; }
  void setSplitScreen(int n) override { split = n; }
  void relayoutPaneOverlays() override {}
  void setPlayStateChanged() override { ++playStateChanges; }
  ORV_DEV_INFO* selectedPlayingDevice() override { return playing; }
  QDialog* prepareChannelManager(ORV_DEV_INFO* dev) override {
    channelManagers.push_back(dev);
    return nullptr;
  }

  std::vector<ORV_DEV_INFO*> previews;
  std::vector<ORV_DEV_INFO*> channelManagers;
  std::vector<std::pair<ORV_DEV_INFO*, int>> inPane;
  ORV_DEV_INFO* selected = nullptr;
  ORV_DEV_INFO* playing = nullptr;
  QStringList stopped, cleared;
  int panes = 4, idle = 4, split = 0, playStateChanges = 0;
};

class FakePrompts : public DeviceListPrompts {
 public:
  bool ask(const QString& title, const QString& text) override {
    asked << title + "|" + text;
    if (whileAsking) whileAsking();  // what happens while the box is open
    return answer;
  }
  void info(const QString& title, const QString& text) override { infos << title + "|" + text; }
  bool choose(const QString&, const QString&, const QStringList& items, const QString&, QString* out) override {
    offered = items;
    if (choice.isEmpty()) return false;
    *out = choice;
    return true;
  }
  bool answer = true;
  std::function<void()> whileAsking;
  QString choice;
  QStringList asked, infos, offered;
};

// Takes the sent events as the main window would; ignores 1014 on request.
class EventSink : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() < QEvent::User) return QObject::event(e);
    auto* k = static_cast<KalmoraEvent*>(e);
    types.push_back(static_cast<int>(k->eventType()));
    seen.push_back({static_cast<int>(k->eventType()), k->param1(), k->param2(), CommandLog::calls().size()});
    if (k->eventType() == EVENT_GROUP_RECORD && cancelRecord) e->ignore();
    if (k->eventType() == EVENT_DEVICES_REMOVED || k->eventType() == EVENT_DEVICES_CHANGED) {
      auto* recs = reinterpret_cast<ORV_DEV_INFO*>(static_cast<quintptr>(k->param1()));
      for (int i = 0; i < k->param2(); ++i) {
        keys << QString::fromUtf8(fieldBytes(recs[i].key));
        groups << QString::fromUtf8(fieldBytes(recs[i].groupName));
      }
    }
    return true;
  }
  std::vector<int> types;
  // Each event with its parameters, and how many device commands had been
  // sent when it came.
  struct Seen {
    int type;
    qint64 param1, param2;
    size_t commandsBefore;
  };
  std::vector<Seen> seen;
  QStringList keys, groups;
  bool cancelRecord = false;
};

class DeviceListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(cms_db_init((dir.path() + "/Kalmora.db").toUtf8().constData(), CMS_DB_MODE_CREATE), 0);
    std::strcpy(g_localUserName, "admin");
    std::strcpy(g_cloudUserName, "cloud");
    CommandLog::calls().clear();
    CommandLog::result() = 0;
    makeList(0);
  }
  void TearDown() override {
    list.reset();
    cms_db_uninit();
  }

  void makeList(int clientMode, int runModeFlags = 0, int wakeWaitMs = 30000) {
    list.reset();
    grid = std::make_shared<FakeGrid>();
    prompts = std::make_shared<FakePrompts>();
    MainviewDeviceList::Services s;
    s.registry = &registry;
    s.grid = grid;
    s.prompts = prompts;
    s.commands = &CommandLog::table();
    s.eventTarget = &sink;
    s.clientMode = clientMode;
    s.runModeFlags = runModeFlags;
    s.wakeWaitMs = wakeWaitMs;
    list = std::make_unique<MainviewDeviceList>(nullptr, s);
    list->removeLoginRow(false);
  }

  // A group stored in the database and shown.
  void addGroup(const QString& name, bool cloud = false) {
    DevGroupInfo row;
    std::memset(&row, 0, sizeof row);
    fitText(row.name, name.toUtf8());
    if (!cloud) ASSERT_EQ(cms_db_saveDeviceGroup(g_localUserName, &row, 1), 0);
    list->addGroupRow(name, 65535, cloud);
  }

  // A device (and its channel records) in the registry and the database.
  DevInfoPtr addDevice(const char* key, const char* name, int kind, const QString& group, int channels = 0,
                       bool multi = false) {
    DevInfoPtr d = makeDevInfo();
    d->type = kind;
    fitText(d->key, key);
    fitText(d->devId, QByteArray(key).toUpper());
    fitText(d->devName, name);
    fitText(d->groupName, group.toUtf8());
    fitText(d->user, "admin");
    fitText(d->password, "pw");
    d->loginHandle = ++nextHandle;
    d->channelCount = channels;
    if (multi) d->feature |= DEV_FEATURE_MULTI_CHANNEL;
    EXPECT_EQ(registry.addDevInfo(key, d), 0);
    if (channels > 0) registry.createChannelDevInfos(d.get());
    if (!isCloudDevice(d.get())) {
      DbDevInfo row;
      std::memset(&row, 0, sizeof row);
      fitText(row.key, key);
      fitText(row.devId, fieldBytes(d->devId));
      fitText(row.name, name);
      fitText(row.groupName, group.toUtf8());
      fitText(row.user, "admin");
      fitText(row.password, "pw");
      row.type = kind;
      row.playStatus = 0x20003;
      fitText(row.playStatusText, "01:1,0,0-");
      EXPECT_EQ(cms_db_saveDevices(g_localUserName, &row, 1, 0), 0);
    }
    list->addDeviceRow(d.get());
    return d;
  }

  ORV_DEV_INFO* channel(const DevInfoPtr& parent, int n) {
    ORV_DEV_INFO* ch = nullptr;
    registry.getDevInfo(DeviceRegistry::channelMapKey(QString::fromUtf8(fieldBytes(parent->key)), n), &ch);
    return ch;
  }

  std::vector<DbDevInfo> storedDevices() {
    std::vector<DbDevInfo> rows(64);
    int n = 64;
    EXPECT_EQ(cms_db_getDevices(g_localUserName, rows.data(), &n, 0), 0);
    rows.resize(static_cast<size_t>(n));
    return rows;
  }
  QStringList storedGroups() {
    std::vector<DevGroupInfo> rows(64);
    int n = 64;
    EXPECT_EQ(cms_db_loadDeviceGroup(g_localUserName, rows.data(), &n), 0);
    QStringList out;
    for (int i = 0; i < n; ++i) out << QString::fromUtf8(rows[static_cast<size_t>(i)].name);
    return out;
  }
  std::vector<std::string> commandNames() const {
    std::vector<std::string> out;
    for (const Call& c : CommandLog::calls()) out.push_back(c.fn);
    return out;
  }

  QTemporaryDir dir;
  DeviceRegistry registry;
  EventSink sink;
  std::shared_ptr<FakeGrid> grid;
  std::shared_ptr<FakePrompts> prompts;
  std::unique_ptr<MainviewDeviceList> list;
  int nextHandle = 100;
};

}  // namespace dlt
