// Shared pieces of the device management tests: a stand-in main window that
// records the page's events, prompts that answer without a modal loop, a
// fixture with a real database in a temporary folder, a registry of its own
// and a local adapter list of the tests' choosing, and polls with deadlines.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "core/kalmora_event.h"
#include "core/net_utils.h"
#include "devicemanage/modify_net_info_dlg.h"
#include "widgets/line_edit_password.h"
#include "widgets/message_box.h"
#include "device/device_host.h"
#include "device/lan_search.h"
#include "devicemanage/device_manage_prompts.h"
#include "devicemanage/device_manage_widget.h"
#include "function/client_types.h"
#include "ostradb/cms_db.h"
#include "testenv/wait_until.h"

namespace dmt {

// What the page sent or posted to the main window.
class FakeMainWindow : public QWidget {
 public:
  struct Sent {
    int type;
    std::vector<std::string> keys;   // records' key texts
    std::vector<std::string> ids;    // records' device IDs
    std::vector<std::string> names;
    std::vector<int> states;         // dbState of each record
    std::vector<std::string> newAddresses;
  };
  std::vector<Sent> events;
  DeviceRegistry* registerInto = nullptr;  // 1007 records are registered here (as the main window does)
  // Called with the keys of each removal once they left registerInto, while
  // the page's sent event is still being delivered (as the main window tells
  // the page of the devices it removed).
  std::function<void(const QStringList&)> onRemoved;

  // Events still posted when a case ends are taken now: their record arrays
  // belong to the receiver and would be lost with the events.
  ~FakeMainWindow() override { QCoreApplication::sendPostedEvents(this); }

  int count(int type) const {
    int n = 0;
    for (const auto& e : events)
      if (e.type == type) ++n;
    return n;
  }
  const Sent* last(int type) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->type == type) return &*it;
    return nullptr;
  }

 protected:
  void customEvent(QEvent* event) override {
    const int type = static_cast<int>(event->type());
    if (type < 1001 || type > 1030) return;
    auto* e = static_cast<KalmoraEvent*>(event);
    Sent s{type, {}, {}, {}, {}, {}};
    auto* records = reinterpret_cast<ORV_DEV_INFO*>(e->param1());
    const int n = static_cast<int>(e->param2());
    if (type == EVENT_DEVICES_ADDED || type == EVENT_DEVICES_REMOVED || type == EVENT_DEVICES_CHANGED) {
      for (int i = 0; records && i < n; ++i) {
        s.keys.push_back(fieldBytes(records[i].key).toStdString());
        s.ids.push_back(fieldBytes(records[i].devId).toStdString());
        s.names.push_back(fieldBytes(records[i].devName).toStdString());
        s.states.push_back(records[i].dbState);
        s.newAddresses.push_back(records[i].addressChanged ? fieldBytes(records[i].newAddress).toStdString() : "");
        if (type == EVENT_DEVICES_ADDED && registerInto && records[i].dbState >= 0) {
          ORV_DEV_INFO* out = nullptr;
          registerInto->addDevInfoCopy(&records[i], &out);
        }
        if (type == EVENT_DEVICES_REMOVED && registerInto) registerInto->delDevInfo(fieldText(records[i].key));
      }
    }
    if (type == EVENT_DEVICES_REMOVED && onRemoved) {
      QStringList keys;
      for (const std::string& k : s.keys) keys << QString::fromStdString(k);
      onRemoved(keys);
    }
    if (type == EVENT_DEVICES_ADDED) delete[] records;  // the main window takes the array over
    events.push_back(std::move(s));
  }
};

// Prompts that answer at once and remember what they were asked.
class FakePrompts : public DeviceManagePrompts {
 public:
  struct Asked {
    std::string kind, title, text;
  };
  std::vector<Asked>* log;
  bool confirmAnswer = true;
  bool yesNoAnswer = false;
  bool groupAnswer = true;
  QString groupChoice;
  explicit FakePrompts(std::vector<Asked>* l) : log(l) {}
  bool confirm(QWidget*, const QString& t, const QString& x) override {
    log->push_back({"confirm", t.toStdString(), x.toStdString()});
    return confirmAnswer;
  }
  void notice(QWidget*, const QString& t, const QString& x) override {
    log->push_back({"notice", t.toStdString(), x.toStdString()});
  }
  void critical(QWidget*, const QString& t, const QString& x) override {
    log->push_back({"critical", t.toStdString(), x.toStdString()});
  }
  bool chooseGroup(const QString& t, const QString&, const QStringList& names, QString* chosen) override {
    log->push_back({"group", t.toStdString(), names.join(QLatin1Char(',')).toStdString()});
    if (groupAnswer && chosen) *chosen = groupChoice.isEmpty() ? names.value(0) : groupChoice;
    return groupAnswer;
  }
  bool askYesNo(const QString& x) override {
    log->push_back({"yesno", "Kalmora", x.toStdString()});
    return yesNoAnswer;
  }
  void tellYes(const QString& x) override { log->push_back({"tell", "Kalmora", x.toStdString()}); }
};

// A page over a real database, its own registry and chosen adapters.
class PageFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(cms_db_init((dir.path() + "/Kalmora.db").toUtf8().constData(), CMS_DB_MODE_CREATE), 0);
    std::strcpy(g_localUserName, "tester");
    registry = std::make_unique<DeviceRegistry>();
    devmanage::setRegistryOverride(registry.get());
    mainWindow = std::make_unique<FakeMainWindow>();
    mainWindow->registerInto = registry.get();
    g_mainWindow = mainWindow.get();
    auto p = std::make_unique<FakePrompts>(&asked);
    prompts = p.get();
    setDeviceManagePrompts(std::move(p));
    setLocalAdapterSource([this] { return adapters; });
    setDefaultDeviceCredentials("admin", "dm-test-pass");
  }
  void TearDown() override {
    page.reset();
    setDeviceManagePrompts(nullptr);
    setLocalAdapterSource(nullptr);
    setPingProber(nullptr);
    setNeighbourLookup(nullptr);
    resetLanSearchCalls();
    devmanage::setRegistryOverride(nullptr);
    g_mainWindow = nullptr;
    mainWindow.reset();
    registry.reset();
    cms_db_uninit();
    std::memset(g_localUserName, 0, sizeof g_localUserName);
  }
  DeviceManageWidget* makePage() {
    page = std::make_unique<DeviceManageWidget>();
    page->resize(1200, 700);
    return page.get();
  }
  // The rows stored for the local user.
  std::vector<DbDevInfo> storedRows() {
    std::vector<DbDevInfo> rows(1024);
    int n = static_cast<int>(rows.size());
    if (cms_db_getDevices(g_localUserName, rows.data(), &n, 0) != 0) n = 0;
    rows.resize(static_cast<size_t>(n));
    return rows;
  }
  // Registers a local device (and stores its row) as if the client had it.
  void addKnownDevice(const char* key, const char* id, int kind = 0, const char* name = nullptr) {
    DevInfoPtr d = makeDevInfo();
    fitText(d->key, key);
    fitText(d->devId, id);
    fitText(d->devName, name ? name : key);
    fitText(d->groupName, "Default");
    d->type = kind;
    ASSERT_EQ(registry->addDevInfo(QString::fromUtf8(key), d), 0);
    DbDevInfo row;
    std::memset(&row, 0, sizeof row);
    fitText(row.key, key);
    fitText(row.devId, id);
    fitText(row.name, name ? name : key);
    row.type = kind;
    fitText(row.user, "admin");
    fitText(row.password, "x");
    cms_db_saveDevices(g_localUserName, &row, 1, 0);
  }
  int askedCount(const std::string& kind) const {
    int n = 0;
    for (const auto& a : asked)
      if (a.kind == kind) ++n;
    return n;
  }

  QTemporaryDir dir;
  std::unique_ptr<DeviceRegistry> registry;
  std::unique_ptr<FakeMainWindow> mainWindow;
  std::unique_ptr<DeviceManageWidget> page;
  std::vector<FakePrompts::Asked> asked;
  FakePrompts* prompts = nullptr;
  QVector<TLocalIPInfo> adapters{{"127.0.0.1", "255.0.0.0", "", ""}};
};

// Runs fn on the next modal dialog once it shows (from the dialog's own
// event loop); fn must end the dialog.
inline void whenModal(std::function<void(QWidget*)> fn) {
  auto* t = new QTimer();
  QObject::connect(t, &QTimer::timeout, [t, fn]() {
    if (QWidget* w = QApplication::activeModalWidget()) {
      t->stop();
      t->deleteLater();
      fn(w);
    }
  });
  t->start(10);
}

// Column texts of a model row.
inline QStringList rowTexts(QStandardItemModel* m, int row) {
  QStringList out;
  for (int c = 0; c < m->columnCount(); ++c) out << (m->item(row, c) ? m->item(row, c)->text() : QString());
  return out;
}

inline int rowOf(QStandardItemModel* m, int column, const QString& text) {
  for (int r = 0; r < m->rowCount(); ++r)
    if (m->item(r, column) && m->item(r, column)->text() == text) return r;
  return -1;
}

// Fills the one-device address dialog with ip on 127.0.0.0/8 and presses OK;
// a dialog that stays open (it refused) fails the case with its hint.
inline void enterAddressAndConfirm(ModifyNetInfoDlg* dlg, const QString& ip) {
  dlg->m_IPAddrlineEdit->setText(ip);
  dlg->m_NetmasklineEdit->setText("255.0.0.0");
  dlg->m_GatewaylineEdit->setText("127.0.0.1");
  dlg->m_DNS1lineEdit->setText("127.0.0.53");
  dlg->m_DNS2lineEdit->setText("127.0.0.54");
  dlg->m_OKBtn->click();
  if (dlg->isVisible()) {
    ADD_FAILURE() << dlg->m_lblTextInfo->text().toStdString();
    dlg->reject();
  }
}

}  // namespace dmt
