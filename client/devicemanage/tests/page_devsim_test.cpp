// The device management page against real devsim processes and a real
// database: the LAN search of six devices from two processes, paused and
// resumed; network changes (address, DHCP, Full Netcom) that devsim applies
// and then reports in its answers; adding, editing, deleting and restoring
// with their confirmations.
#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "core/module_signal_ctrl.h"
#include "devicemanage/device_management.h"
#include "devicemanage/edit_client_dev_dlg.h"
#include "devicemanage/modify_net_info_dlg.h"
#include "devsim_process.h"
#include "dm_test_support.h"

using namespace dmt;

namespace {

const char* kPassword = "dm-test-pass";

// Unique device IDs per test: the SDK keeps its results by ID for the process.
std::string prefix() {
  static std::atomic<int> n{0};
  return "T" + std::to_string(::getpid() % 1000) + "x" + std::to_string(n++) + "-";
}

}  // namespace

class PageDevsim : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    p = prefix();
    // A loopback network of its own: parallel test programs never share an
    // address (CAM1's port is fixed), and each case of this program has a
    // new one (held until the program ends: the client may still reach the
    // devices of the case before).
    static std::vector<std::unique_ptr<oltest::LoopbackNet>> held;
    held.push_back(std::make_unique<oltest::LoopbackNet>(100, 199));
    net = held.back()->prefix();
    ASSERT_FALSE(net.empty()) << "every loopback network 127.100-199.x is held by another test";
    pw = oltest::passwordFile(kPassword);
    // Two processes, six devices on their own loopback addresses.
    // CAM1 listens where an added camera is logged into: its address, port 8091.
    ASSERT_TRUE(a.start({"--device", "id=" + p + "CAM1,ip=" + net + "21,port=8091,password-file=" + pw,
                         "--device", "id=" + p + "NVR1,type=nvr,channels=4,ip=" + net + "22,password-file=" + pw,
                         "--device", "id=" + p + "CAM2,ip=" + net + "23,dhcp=1,fullnetcom=off,password-file=" + pw}));
    ASSERT_TRUE(b.start({"--device", "id=" + p + "CAM3,ip=" + net + "24,password-file=" + pw,
                         "--device", "id=" + p + "CAM4,ip=" + net + "25,channel-name=Yard,password-file=" + pw,
                         "--device", "id=" + p + "CAM5,type=multi,channels=2,ip=" + net + "26,password-file=" + pw}));
    targets = "127.0.0.1:" + std::to_string(a.searchPort) + ",127.0.0.1:" + std::to_string(b.searchPort);
    OL_SetSetting("search.targets", targets.c_str());
    OL_SetSetting("search.interval_ms", "100");
    OL_SetSetting("search.duration_ms", "600000");
    registerLocalIPInfoMetaType();
    // The SDK's search callback reaches the page through the hub, as the client core wires it.
    OL_SetSearchCallBack(
        [](void*, int index) {
          emit ModuleSignalCtrl::getInstance()->signalSDKSearchDeviceCallback(index);
          return 0;
        },
        nullptr);
  }
  void TearDown() override {
    if (page && page->isSearching()) page->onSearchDevBtnClicked();
    OL_StopLanSearch();
    OL_SetSearchCallBack(nullptr, nullptr);
    OL_SetSetting("search.targets", "");  // these ports are free for another run after the stop
    a.stop();
    b.stop();
    c.stop();
    PageFixture::TearDown();
  }
  QString id(const char* name) const { return QString::fromStdString(p + name); }
  int searchRow(const char* name) { return rowOf(page->searchModel(), 3, id(name)); }
  bool allSix() { return missingOfSix(page.get()).isEmpty(); }
  // The six the search has not listed yet in a page's search table.
  QStringList missingOfSix(DeviceManageWidget* w) const {
    QStringList missing;
    for (const char* n : {"CAM1", "NVR1", "CAM2", "CAM3", "CAM4", "CAM5"})
      if (rowOf(w->searchModel(), 3, id(n)) < 0) missing << n;
    return missing;
  }
  // What a search wait saw when it gave up: the devices missing, the rows the
  // table holds, whether the page and the device layer still search, and the
  // answers the layer has.
  std::string searchSeen(DeviceManageWidget* w) const {
    QStringList rows;
    for (int r = 0; r < w->searchModel()->rowCount(); ++r)
      rows << w->searchModel()->item(r, 0)->text() + "/" +
                  (w->searchModel()->item(r, 3) ? w->searchModel()->item(r, 3)->text() : QString());
    return ("missing " + missingOfSix(w).join(", ") + "; table: " + rows.join(", ") +
            "; page searching " + (w->isSearching() ? "yes" : "no") + ", layer searching " +
            (lan::isSearching() ? "yes" : "no") + ", layer answers " + QString::number(lan::searchCount()) +
            "; targets " + QString::fromStdString(targets))
        .toStdString();
  }
  void check(const char* name) { page->searchModel()->item(searchRow(name), 0)->setCheckState(Qt::Checked); }
  QString cellOf(const char* name, int column) { return page->searchModel()->item(searchRow(name), column)->text(); }

  std::string p, pw, targets, net;
  QString ip(int last) const { return QString::fromStdString(net + std::to_string(last)); }
  oltest::Devsim a, b, c;
};

TEST_F(PageDevsim, SearchFindsEveryDeviceOfBothProcessesPausesAndResumes) {
  makePage();
  page->onSearchDevBtnClicked();
  ASSERT_TRUE(waitUntil([&] { return allSix(); }, 15000)) << searchSeen(page.get());
  EXPECT_EQ(cellOf("NVR1", 1), "NVR");
  EXPECT_EQ(cellOf("NVR1", 6), "Not Support");
  // The address with the port the client logs in on (devices behind one
  // address are told apart).
  EXPECT_EQ(cellOf("CAM2", 0).toStdString(),
            (ip(23) + ":" + QString::number(devmanage::searchDevicePort(page->searchRecordAt(searchRow("CAM2"))->info))).toStdString());
  EXPECT_EQ(cellOf("CAM2", 5), "Open");
  EXPECT_EQ(cellOf("CAM2", 6), "Close");
  EXPECT_EQ(cellOf("CAM4", 7), "Yard");
  EXPECT_EQ(cellOf("CAM1", 8), "V1.0.0-sim");
  EXPECT_EQ(page->m_lbSearchDevNum->text().toInt(), page->searchModel()->rowCount());
  // Sorted by address: .21 .. .26 in order among these rows.
  EXPECT_LT(searchRow("CAM1"), searchRow("CAM5"));

  page->pauseSearch();
  EXPECT_TRUE(waitUntil([] { return !lan::isSearching(); }, 3000));
  EXPECT_TRUE(page->isSearching());  // the page stays in its searching state
  ASSERT_TRUE(c.start({"--device", "id=" + p + "CAM6,ip=" + net + "27,password-file=" + pw}));
  OL_SetSetting("search.targets", (targets + ",127.0.0.1:" + std::to_string(c.searchPort)).c_str());
  waitUntil([] { return false; }, 300);
  EXPECT_LT(searchRow("CAM6"), 0);  // nothing is searched while paused
  page->resumeSearch();
  ASSERT_TRUE(waitUntil([&] { return searchRow("CAM6") >= 0; }, 10000));
  page->onSearchDevBtnClicked();
  EXPECT_FALSE(page->isSearching());
  EXPECT_GE(searchRow("CAM6"), 0);  // a stop keeps the rows
}

TEST_F(PageDevsim, NetworkChangesReachDevsimAndComeBackInItsAnswers) {
  makePage();
  page->onSearchDevBtnClicked();
  ASSERT_TRUE(waitUntil([&] { return allSix(); }, 15000)) << searchSeen(page.get());
  // DHCP off and Full Netcom on for CAM2; NVR1 has no switch and keeps its state.
  check("CAM2");
  check("NVR1");
  page->slotCloseDHCPBtnClicked();
  EXPECT_TRUE(waitUntil([&] { return a.stat(p + "CAM2", "dhcp") == 0; }, 5000));
  EXPECT_EQ(cellOf("CAM2", 5), "Close");
  page->onOpenAllNetBtnClicked();
  EXPECT_TRUE(waitUntil([&] { return a.stat(p + "CAM2", "full_netcom") == 1; }, 5000));
  EXPECT_EQ(cellOf("CAM2", 6), "Open");
  EXPECT_EQ(a.stat(p + "NVR1", "net_changes"), 0);
  page->onCloseAllNetBtnClicked();
  EXPECT_TRUE(waitUntil([&] { return a.stat(p + "CAM2", "full_netcom") == 0; }, 5000));

  // A new address through the one-device dialog: devsim takes it and its
  // answers report it, so the row follows.
  page->searchModel()->item(searchRow("NVR1"), 0)->setCheckState(Qt::Unchecked);
  page->searchModel()->item(searchRow("CAM2"), 0)->setCheckState(Qt::Unchecked);
  check("CAM3");
  const QString newIp = ip(124);
  whenModal([newIp](QWidget* w) {
    auto* dlg = qobject_cast<ModifyNetInfoDlg*>(w);
    ASSERT_NE(dlg, nullptr);
    enterAddressAndConfirm(dlg, newIp);
  });
  page->onModifyIPBtnClicked();
  EXPECT_EQ(cellOf("CAM3", 0).toStdString(),
            (ip(124) + ":" + QString::number(devmanage::searchDevicePort(page->searchRecordAt(searchRow("CAM3"))->info))).toStdString());
  const std::string stats = b.control("stats " + p + "CAM3");
  EXPECT_NE(stats.find("\"ip\":\"" + net + "124\""), std::string::npos) << stats;
  EXPECT_NE(stats.find("\"dns2\":\"127.0.0.54\""), std::string::npos) << stats;
  // The search went on (resumed) and the device's own answer carries the address.
  EXPECT_TRUE(page->isSearching());
  EXPECT_TRUE(waitUntil([&] {
    OL_SEARCH_DEV_INFO r;
    for (int i = 0; i < lan::searchCount(); ++i)
      if (lan::searchResult(i, &r) == 0 && id("CAM3") == r.deviceId) return std::string(r.dns2) == "127.0.0.54";
    return false;
  }, 5000));
}

// A camera's search answer names it by the serial it logs in with: the
// search list and the added list show the same "Device SN", and a network
// change addressed by that ID reaches the camera.
TEST_F(PageDevsim, TheSearchNamesACameraByTheSerialItLogsInWith) {
  DevGroupInfo g{};
  std::strcpy(g.name, "Default");
  registry->addGroup(g, false);
  ASSERT_TRUE(c.start({"--device", "id=" + p + "CAM7,serial=" + p + "SN7,ip=" + net + "27,dhcp=1,password-file=" + pw}));
  OL_SetSetting("search.targets", (targets + ",127.0.0.1:" + std::to_string(c.searchPort)).c_str());
  makePage();
  page->onSearchDevBtnClicked();
  ASSERT_TRUE(waitUntil([&] { return allSix() && searchRow("SN7") >= 0; }, 15000)) << searchSeen(page.get());
  EXPECT_LT(searchRow("CAM7"), 0) << "the search list names the camera by its serial";
  check("SN7");
  page->slotCloseDHCPBtnClicked();
  EXPECT_TRUE(waitUntil([&] { return c.stat(p + "CAM7", "dhcp") == 0; }, 5000));
  EXPECT_EQ(cellOf("SN7", 5), "Close");
  page->SearchDevTableViewDoubleClicked(page->searchModel()->index(searchRow("SN7"), 1));
  const int added = rowOf(page->addedModel(), 2, id("SN7"));
  ASSERT_GE(added, 0) << "the added list names the camera as the search did";
  EXPECT_TRUE(page->addedModel()->item(added, 1)->text().startsWith(ip(27)));
}

TEST_F(PageDevsim, AddEditDeleteAndRestoreWithConfirmations) {
  DevGroupInfo g{};
  std::strcpy(g.name, "Default");
  registry->addGroup(g, false);
  makePage();
  page->onSearchDevBtnClicked();
  ASSERT_TRUE(waitUntil([&] { return allSix(); }, 15000)) << searchSeen(page.get());
  // Double click adds one device; it leaves the search table.
  page->SearchDevTableViewDoubleClicked(page->searchModel()->index(searchRow("CAM1"), 1));
  ASSERT_EQ(mainWindow->count(EVENT_DEVICES_ADDED), 1);
  EXPECT_EQ(mainWindow->last(EVENT_DEVICES_ADDED)->keys, std::vector<std::string>{net + "21"});
  EXPECT_LT(searchRow("CAM1"), 0);
  const int added = rowOf(page->addedModel(), 1, ip(21));
  ASSERT_GE(added, 0);
  EXPECT_EQ(page->addedModel()->item(added, 2)->text(), id("CAM1"));
  ASSERT_EQ(storedRows().size(), 1u);
  // The record the main window gets logs in: its key and device port reach devsim.
  {
    struct Events {
      static int cb(int handle, int code, const void*, void* user) {
        auto* e = static_cast<Events*>(user);
        std::lock_guard<std::mutex> l(e->m);
        if (code == 4) e->loggedIn.insert(handle);
        return 0;
      }
      std::mutex m;
      std::set<int> loggedIn;
    } events;
    OL_SetDevEventCallBack(&Events::cb, &events);
    DevInfoPtr dev = registry->devInfo(ip(21));
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->devPort, 8091);
    OL_LOGIN_INFO info{dev->key, dev->devPort, dev->user, dev->password, 0, 0};
    const int h = OL_Loc_Login(&info);
    ASSERT_GT(h, 0);
    EXPECT_TRUE(waitUntil([&] {
      std::lock_guard<std::mutex> l(events.m);
      return events.loggedIn.count(h) == 1;
    }, 10000));
    OL_Loc_Logout(h);
    OL_SetDevEventCallBack(nullptr, nullptr);
  }
  // The main window's login result shows in the table.
  registry->devInfo(ip(21))->devIsOnline = 2;
  page->updateDevConnectState(registry->devInfo(ip(21)).get());
  EXPECT_EQ(page->addedModel()->item(added, 5)->text(), "user or password error");

  // Edit: a new name reaches the database and the main window.
  page->m_AddDevTableView->selectRow(added);
  whenModal([](QWidget* w) {
    auto* dlg = qobject_cast<EditClientDevDlg*>(w);
    ASSERT_NE(dlg, nullptr);
    dlg->m_DevNamelineEdit->setText("Front door");
    dlg->m_OKBtn->click();
    if (dlg->isVisible()) {
      ADD_FAILURE() << dlg->m_lblTextInfo->text().toStdString();
      dlg->reject();
    }
  });
  page->onEditDevBtnClicked();
  ASSERT_EQ(mainWindow->count(EVENT_DEVICES_CHANGED), 1);
  EXPECT_EQ(mainWindow->last(EVENT_DEVICES_CHANGED)->names, std::vector<std::string>{"Front door"});
  EXPECT_EQ(page->addedModel()->item(rowOf(page->addedModel(), 1, ip(21)), 0)->text(), "Front door");
  EXPECT_STREQ(storedRows()[0].name, "Front door");

  // Delete asks first: declined, nothing changes; accepted, the device goes
  // and its search row comes back.
  page->addedModel()->item(rowOf(page->addedModel(), 1, ip(21)), 0)->setCheckState(Qt::Checked);
  prompts->confirmAnswer = false;
  page->onDelDevBtnClicked();
  EXPECT_EQ(askedCount("confirm"), 1);
  EXPECT_EQ(storedRows().size(), 1u);
  EXPECT_EQ(mainWindow->count(EVENT_DEVICES_REMOVED), 0);
  prompts->confirmAnswer = true;
  page->onDelDevBtnClicked();
  EXPECT_TRUE(storedRows().empty());
  EXPECT_EQ(mainWindow->count(EVENT_DEVICES_REMOVED), 1);
  EXPECT_LT(rowOf(page->addedModel(), 1, ip(21)), 0);
  EXPECT_TRUE(waitUntil([&] { return searchRow("CAM1") >= 0; }, 5000));

  // Restore asks first, then every checked device gets the request.
  check("CAM4");
  check("CAM5");
  prompts->confirmAnswer = false;
  page->onRestoreBtnClicked();
  EXPECT_EQ(b.stat(p + "CAM4", "restores"), 0);
  prompts->confirmAnswer = true;
  page->onRestoreBtnClicked();
  EXPECT_EQ(b.stat(p + "CAM4", "restores"), 1);
  EXPECT_EQ(b.stat(p + "CAM5", "restores"), 1);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back().kind, "notice");
  EXPECT_EQ(asked.back().text, "Restore success");
}

TEST_F(PageDevsim, PageFormWithSixDevicesAndTheAddedTable) {
  // The page as the main window shows it; GRAB_DIR set: a picture of it.
  CDeviceManagement pageWidget;
  pageWidget.resize(1600, 820);
  pageWidget.show();
  DeviceManageWidget* w = pageWidget.widget();
  w->onSearchDevBtnClicked();
  page.reset();
  ASSERT_TRUE(waitUntil([&] { return missingOfSix(w).isEmpty(); }, 15000)) << searchSeen(w);
  if (qEnvironmentVariableIsSet("GRAB_DIR")) {
    waitUntil([] { return false; }, 300);
    pageWidget.grab().save(qEnvironmentVariable("GRAB_DIR") + "/device_manage_search.png");
  }
  w->addSearchedDevices({rowOf(w->searchModel(), 3, id("CAM3")), rowOf(w->searchModel(), 3, id("NVR1"))});
  // Devices answering on their own ports are keyed address:port.
  const std::string nvrKey = net + "22:" + std::to_string(a.port(p + "NVR1"));
  ASSERT_NE(registry->devInfo(QString::fromStdString(nvrKey)), nullptr);
  registry->devInfo(QString::fromStdString(nvrKey))->devIsOnline = 1;
  w->updateDevConnectState(registry->devInfo(QString::fromStdString(nvrKey)).get());
  EXPECT_EQ(w->addedModel()->rowCount(), 2);
  EXPECT_EQ(w->searchModel()->rowCount() >= 4, true);
  w->hintBox()->hide();
  if (qEnvironmentVariableIsSet("GRAB_DIR")) {
    waitUntil([] { return false; }, 300);
    pageWidget.grab().save(qEnvironmentVariable("GRAB_DIR") + "/device_manage_page.png");
  }
  w->onSearchDevBtnClicked();
}

// The client holds a camera under its serial while the search names it by a
// camera ID of its own: where the two differ, the main window rewrites
// the stored ID to the serial the camera reports once it is logged in. The
// camera has the factory password, so a network change sent to it would be
// taken. Ticking it in the search and adding finds the device the client has
// by where it answers: nothing is stored again, nothing is sent to the camera,
// and devsim still answers at the address it had.
TEST_F(PageDevsim, AStoredCameraKnownByItsSerialIsNeitherAddedAgainNorReaddressed) {
  DevGroupInfo g{};
  std::strcpy(g.name, "Default");
  registry->addGroup(g, false);
  const std::string serial = p + "SN-CAM9";
  ASSERT_TRUE(c.start({"--device", "id=" + p + "CAM9,serial=" + serial + ",search-id=" + p + "CAM9,cloud-id=" +
                                       std::to_string(700000 + ::getpid() % 100000) + ",ip=" + net +
                                       "29,password=" + defaultDevicePassword()}));
  OL_SetSetting("search.targets", (targets + ",127.0.0.1:" + std::to_string(c.searchPort)).c_str());
  makePage();
  page->onSearchDevBtnClicked();
  ASSERT_TRUE(waitUntil([&] { return allSix() && searchRow("CAM9") >= 0; }, 15000)) << searchSeen(page.get());
  // Stored where the camera answers (its address, and its port when it has
  // one of its own), under its serial.
  const std::string key = devmanage::searchDeviceKey(page->searchRecordAt(searchRow("CAM9"))->info).toStdString();
  addKnownDevice(key.c_str(), serial.c_str());
  page->addAddedDevRow(registry->devInfo(QString::fromStdString(key)).get(), true);
  ASSERT_GE(rowOf(page->addedModel(), 1, QString::fromStdString(key)), 0);
  page->setFreeAddresses({{"192.0.2.254", "255.255.255.0", "192.0.2.1", ""}});
  page->addSearchedDevices({searchRow("CAM9")});
  EXPECT_TRUE(page->hintBox()->text().contains("The device has been added")) << page->hintBox()->text().toStdString();
  EXPECT_EQ(mainWindow->count(EVENT_DEVICES_ADDED), 0);
  EXPECT_EQ(storedRows().size(), 1u);
  if (!storedRows().empty()) {
    EXPECT_EQ(std::string(storedRows()[0].key), key);
    EXPECT_EQ(std::string(storedRows()[0].devId), serial);
  }
  // The camera was sent nothing: it keeps its address, and its answers, which
  // the search keeps repeating, name it.
  EXPECT_EQ(c.stat(p + "CAM9", "net_changes"), 0);
  const std::string stats = c.control("stats " + p + "CAM9");
  EXPECT_NE(stats.find("\"ip\":\"" + net + "29\""), std::string::npos) << stats;
  const auto answeredAddress = [&] {
    for (int i = 0; i < lan::searchCount(); ++i) {
      OL_SEARCH_DEV_INFO r{};
      if (lan::searchResult(i, &r) == 0 && searchText(r.deviceId) == id("CAM9")) return searchText(r.ip);
    }
    return QString();
  };
  EXPECT_EQ(answeredAddress(), ip(29));
}
