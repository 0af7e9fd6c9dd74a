// The rules of adding searched devices, as a table: the limit of 512, a
// device already in the client, address conflicts inside a batch, devices
// outside the PC's networks, the refused database row; then the one-click
// hand-over and the manual add dialog.
#include <QComboBox>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QProgressBar>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTranslator>

#include <functional>
#include <set>
#include <string>

#include "device/device_request.h"
#include "devicemanage/add_client_dev_dlg.h"
#include "clienttesting/refused_table.h"
#include "dm_test_support.h"
#include "fake_lan.h"
#include "testenv/refusing_port.h"
#include "widgets/message_box.h"

using namespace dmt;

namespace {

struct AddCase {
  const char* name;
  int filler;                                  // rows already in the added table
  std::vector<std::pair<const char*, const char*>> known;  // devices the client has (key, id)
  std::vector<OL_SEARCH_DEV_INFO> answers;     // every answer is added, in table order
  bool segmentAnswer;                          // the answer to the other-segment question
  std::vector<std::string> expectSaved;        // device IDs stored by this add
  std::vector<std::string> expectKeys;         // their keys, same order as stored
  int expectChanges;                           // network changes sent
  int expectSegmentQuestions;
  const char* expectHint;                      // contained in the hint box's text
  bool freeAddress = true;                     // the client core's scan found 127.0.0.77 free
  bool knownAfterSearch = false;               // the known devices joined the client after the search
};

OL_SEARCH_DEV_INFO withPort(OL_SEARCH_DEV_INFO r, int port) {
  r.devicePort = port;
  return r;
}

std::vector<AddCase> addCases() {
  return {
      {"one new device", 0, {}, {answer("N1", "127.0.0.11")}, false, {"N1"}, {"127.0.0.11"}, 0, 0,
       "Add device success"},
      {"limit reached", 512, {}, {answer("N1", "127.0.0.11")}, false, {}, {}, 0, 0,
       "The maximum number of device management has been reached"},
      {"limit cuts the batch",
       510,
       {},
       {answer("N1", "127.0.0.11"), answer("N2", "127.0.0.12"), answer("N3", "127.0.0.13")},
       false,
       {"N3", "N2"},
       {"127.0.0.13", "127.0.0.12"},
       0,
       0,
       "Only 2 devices can be added, the maximum device allows 512 devices"},
      {"already in the client", 0, {{"127.0.0.11", "N1"}}, {answer("N1", "127.0.0.11")}, false, {}, {}, 0, 0,
       "The device has been added", true, true},
      {"two answers on one address",
       0,
       {},
       {answer("C1", "127.0.0.30"), answer("C2", "127.0.0.30")},
       false,
       {"C2", "C1"},
       {"127.0.0.77", "127.0.0.30"},
       1,
       0,
       "Add device success"},
      {"other segment kept", 0, {}, {answer("F1", "192.168.5.10", "IPC-SIM", "255.255.255.0")}, false, {"F1"},
       {"192.168.5.10"}, 0, 1, "Add device success"},
      {"other segment moved to a free address", 0, {}, {answer("F1", "192.168.5.10", "IPC-SIM", "255.255.255.0")},
       true, {"F1"}, {"127.0.0.77"}, 1, 1, "Add device success"},
      {"other segment moved into the adapter's network", 0, {},
       {answer("F1", "192.168.5.10", "IPC-SIM", "255.255.255.0")}, true, {"F1"}, {"127.0.0.10"}, 1, 1,
       "Add device success", false},
      {"devices behind one address on their own ports",
       0,
       {},
       {withPort(answer("P1", "127.0.0.1"), 7001), withPort(answer("P2", "127.0.0.1"), 7002),
        withPort(answer("P3", "127.0.0.1", "NVR-SIM"), 555)},
       false,
       {"P3", "P2", "P1"},
       {"127.0.0.1", "127.0.0.1:7002", "127.0.0.1:7001"},
       0,
       0,
       "Add device success"},
      // The client stores a camera under its serial, the search names it by
      // its camera ID: the address (and port) tells it is the same device. It
      // is neither added again nor sent a new address.
      {"a stored camera whose ID became its serial", 0, {{"127.0.0.11", "SERIAL-11"}}, {answer("CAM-11", "127.0.0.11")},
       false, {}, {}, 0, 0, "The device has been added", true, true},
      {"a stored camera on its own port", 0, {{"127.0.0.1:7001", "SERIAL-1"}},
       {withPort(answer("CAM-1", "127.0.0.1"), 7001)}, false, {}, {}, 0, 0, "The device has been added", true, true},
      {"a stored camera written with leading zeros", 0, {{"127.000.000.012", "SERIAL-12"}},
       {answer("CAM-12", "127.0.0.12")}, false, {}, {}, 0, 0, "The device has been added", true, true},
      {"an ID at a new address replaces the old entry",
       0,
       {{"127.0.0.40", "MOVED"}},
       {answer("MOVED", "127.0.0.41")},
       false,
       {"MOVED"},
       {"127.0.0.41"},
       0,
       0,
       "Add device success"},
  };
}

}  // namespace

class AddRules : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    FakeLan::install();
  }
  // The main window's report of an added device's connection state.
  void answerOf(const char* key, const char* id, int online) {
    ORV_DEV_INFO d;
    fitText(d.key, key);
    fitText(d.devId, id);
    d.devIsOnline = online;
    page->updateDevConnectState(&d);
  }
};

class AddRulesTable : public AddRules, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddRulesTable, Case) {
  const AddCase& c = GetParam();
  if (!c.knownAfterSearch)
    for (const auto& k : c.known) addKnownDevice(k.first, k.second);
  FakeLan::get().results = c.answers;
  makePage();
  for (int i = 0; i < c.filler; ++i) {
    ORV_DEV_INFO d;
    fitText(d.key, QStringLiteral("10.9.%1.%2").arg(i / 200).arg(i % 200 + 1).toUtf8());
    fitText(d.devId, QStringLiteral("FILL%1").arg(i).toUtf8());
    page->addAddedDevRow(&d, true);
  }
  for (int i = 0; i < static_cast<int>(c.answers.size()); ++i) page->slotSDKSearchDeviceCallback(i);
  if (c.knownAfterSearch)
    for (const auto& k : c.known) {
      addKnownDevice(k.first, k.second);
      page->addAddedDevRow(registry->devInfo(QString::fromUtf8(k.first)).get(), true);
    }
  if (c.freeAddress) page->setFreeAddresses({{"127.0.0.77", "255.0.0.0", "127.0.0.1", ""}});
  prompts->yesNoAnswer = c.segmentAnswer;
  std::set<std::string> before;
  for (const DbDevInfo& r : storedRows()) before.insert(r.devId);
  QVector<int> rows;
  for (int r = 0; r < page->searchModel()->rowCount(); ++r) rows.append(r);
  page->addSearchedDevices(rows);
  const auto stored = storedRows();
  std::vector<std::string> newIds, newKeys;
  for (const DbDevInfo& r : stored)
    if (!before.count(r.devId) || (c.known.size() == 1 && std::string(c.known[0].first) != r.key)) {
      newIds.push_back(r.devId);
      newKeys.push_back(r.key);
    }
  EXPECT_EQ(newIds, c.expectSaved);
  EXPECT_EQ(newKeys, c.expectKeys);
  EXPECT_EQ(static_cast<int>(FakeLan::get().modifies.size()), c.expectChanges);
  EXPECT_EQ(askedCount("yesno"), c.expectSegmentQuestions);
  if (!c.expectSaved.empty()) {
    // Saved is not yet added: no success before every entry has connected.
    EXPECT_FALSE(page->hintBox()->isVisible() && page->hintBox()->text().contains("Add device success"))
        << page->hintBox()->text().toStdString();
    for (size_t i = 0; i < c.expectKeys.size(); ++i) {
      ORV_DEV_INFO answerOf;
      fitText(answerOf.key, QByteArray::fromStdString(c.expectKeys[i]));
      fitText(answerOf.devId, QByteArray::fromStdString(c.expectSaved[i]));
      answerOf.devIsOnline = 1;
      page->updateDevConnectState(&answerOf);
    }
  }
  EXPECT_TRUE(page->hintBox()->text().contains(QLatin1String(c.expectHint))) << page->hintBox()->text().toStdString();
  if (!c.expectSaved.empty()) {
    const FakeMainWindow::Sent* added = mainWindow->last(EVENT_DEVICES_ADDED);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->ids, c.expectSaved);
    // Every saved device is in the added table and left the search table.
    for (const std::string& k : c.expectKeys) {
      EXPECT_GE(rowOf(page->addedModel(), 1, QString::fromStdString(k)), 0) << k;
      EXPECT_LT(rowOf(page->searchModel(), 0, QString::fromStdString(k)), 0) << k;
    }
    // The devices get the default device login of the device layer.
    EXPECT_STREQ(stored.back().user, "admin");
    EXPECT_STREQ(stored.back().password, "dm-test-pass");
    // The port the main window logs in on follows the key.
    for (const DbDevInfo& r : stored) {
      const std::string key = r.key;
      const size_t colon = key.find(':');
      if (colon != std::string::npos) EXPECT_EQ(r.devPort, std::stoi(key.substr(colon + 1))) << key;
    }
  } else {
    EXPECT_EQ(mainWindow->count(EVENT_DEVICES_ADDED), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, AddRulesTable, ::testing::ValuesIn(addCases()),
                         [](const ::testing::TestParamInfo<AddCase>& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// A searched device whose ID an added device has at another address takes
// that device's place; when the old row cannot be deleted the old device
// stays, in the table too, and nothing is added.
TEST_F(AddRules, ADeviceMovedToANewAddressReplacesTheOldOnlyOnceItsRowIsDeleted) {
  addKnownDevice("127.0.0.70", "MOVED");
  FakeLan::get().results = {answer("MOVED", "127.0.0.71")};
  makePage();
  page->slotSDKSearchDeviceCallback(0);
  ASSERT_EQ(page->addedModel()->rowCount(), 1);
  {
    clienttesting::RefusedTable refused((dir.path() + "/Kalmora.db").toStdString(), "devices");
    ASSERT_TRUE(refused.ok());
    page->addSearchedDevices({0});
  }
  EXPECT_EQ(page->hintBox()->text(), "Add device failure");
  ASSERT_EQ(page->addedModel()->rowCount(), 1) << "the old device left the table";
  EXPECT_EQ(page->addedModel()->item(0, 1)->text(), "127.0.0.70");
  EXPECT_EQ(mainWindow->count(EVENT_DEVICES_REMOVED), 0);
  ASSERT_EQ(storedRows().size(), 1u);
  EXPECT_STREQ(storedRows()[0].key, "127.0.0.70");

  // The old device's row is gone by the time the main window is told of it.
  QStringList rowsWhenTold;
  mainWindow->onRemoved = [&](const QStringList&) {
    for (int r = 0; r < page->addedModel()->rowCount(); ++r) rowsWhenTold << page->addedModel()->item(r, 1)->text();
  };
  page->addSearchedDevices({0});
  mainWindow->onRemoved = nullptr;
  EXPECT_EQ(mainWindow->count(EVENT_DEVICES_REMOVED), 1);
  EXPECT_FALSE(rowsWhenTold.contains(QStringLiteral("127.0.0.70"))) << rowsWhenTold.join(QLatin1Char(',')).toStdString();
  ASSERT_EQ(storedRows().size(), 1u);
  EXPECT_STREQ(storedRows()[0].key, "127.0.0.71");
  ASSERT_EQ(page->addedModel()->rowCount(), 1);
  EXPECT_EQ(page->addedModel()->item(0, 1)->text(), "127.0.0.71");
}


// A moved device takes its old self's place in one write of its stored row:
// whichever write the database refuses, the client keeps either the old
// device or the new one, never neither nor both, and a kept one is told.
TEST_F(AddRules, AMovedDeviceIsReplacedWhollyOrNotAtAllWhateverWriteTheDatabaseRefuses) {
  struct Case {
    const char* refused;
    bool replaced;
  } cases[] = {{"insert", true}, {"delete", true}, {"update", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused);
    const int removedBefore = mainWindow->count(EVENT_DEVICES_REMOVED);
    addKnownDevice("127.0.0.70", "MOVED");
    FakeLan::get().results = {answer("MOVED", "127.0.0.71")};
    makePage();
    page->slotSDKSearchDeviceCallback(0);
    {
      // One kind of write to the device table is refused (an insert, as a
      // full disk refuses it, or a delete); the others go on.
      clienttesting::RefusedTable refused((dir.path() + "/Kalmora.db").toStdString(), "devices", {c.refused});
      ASSERT_TRUE(refused.ok());
      page->addSearchedDevices({0});
    }
    const char* kept = c.replaced ? "127.0.0.71" : "127.0.0.70";
    const std::vector<DbDevInfo> rows = storedRows();
    ASSERT_EQ(rows.size(), 1u) << "the database holds neither or both";
    EXPECT_STREQ(rows[0].key, kept);
    EXPECT_STREQ(rows[0].devId, "MOVED");
    ASSERT_EQ(page->addedModel()->rowCount(), 1);
    EXPECT_EQ(page->addedModel()->item(0, 1)->text().toStdString(), kept);
    EXPECT_EQ(mainWindow->count(EVENT_DEVICES_REMOVED), removedBefore + (c.replaced ? 1 : 0));
    EXPECT_NE(registry->devInfo(QString::fromUtf8(kept)), nullptr);
    if (!c.replaced) {
      EXPECT_EQ(page->hintBox()->text().toStdString(), "Add device failure");
      EXPECT_GE(rowOf(page->searchModel(), 3, "MOVED"), 0) << "the device can be added again";
    }
    // Clean for the next case.
    DbDevInfo row;
    std::memset(&row, 0, sizeof row);
    fitText(row.key, kept);
    fitText(row.devId, "MOVED");
    ASSERT_EQ(cms_db_delDevices(g_localUserName, &row, 1), 0);
    registry->delDevInfo(QString::fromUtf8(kept));
    page.reset();
  }
}

// A batch whose entries do not all connect is no success: the hint waits for
// every first connection answer and names the entries that failed.
TEST_F(AddRules, ABatchSaysWhichEntriesCouldNotConnect) {
  FakeLan::get().results = {answer("N1", "127.0.0.11"), answer("N2", "127.0.0.12")};
  makePage();
  page->slotSDKSearchDeviceCallback(0);
  page->slotSDKSearchDeviceCallback(1);
  setDeviceAnswerDeadlineMs(100);
  page->addSearchedDevices({0, 1});
  answerOf("127.0.0.11", "N1", 1);
  EXPECT_FALSE(page->hintBox()->isVisible() && page->hintBox()->text().contains("success"));
  // "Not connected" is no verdict before the deadline: the entry may still log in.
  answerOf("127.0.0.12", "N2", 0);
  EXPECT_FALSE(page->hintBox()->isVisible());
  const bool shown = waitUntil([&] { return page->hintBox()->isVisible(); }, 5000);
  setDeviceAnswerDeadlineMs(0);
  ASSERT_TRUE(shown) << "no hint after the answer deadline; hint text: " << page->hintBox()->text().toStdString();
  EXPECT_EQ(page->hintBox()->text(), "These devices were added but could not connect: 127.0.0.12 (Connection failed)");
  page->hintBox()->hide();
  answerOf("127.0.0.12", "N2", 1);  // a later answer is no batch's
  EXPECT_FALSE(page->hintBox()->isVisible());
}

// A device just added reports "not connected" before its login (a sleeping
// battery camera until it wakes); once it connects the batch is a success.
// A refused password is a verdict at once.
TEST_F(AddRules, ABatchEntryNotConnectedYetIsNoFailureUntilTheDeadline) {
  FakeLan::get().results = {answer("N1", "127.0.0.11"), answer("N2", "127.0.0.12"), answer("N3", "127.0.0.13")};
  makePage();
  for (int i = 0; i < 3; ++i) page->slotSDKSearchDeviceCallback(i);
  page->addSearchedDevices({0, 1});
  answerOf("127.0.0.11", "N1", 0);
  answerOf("127.0.0.12", "N2", 0);
  answerOf("127.0.0.11", "N1", 1);
  EXPECT_FALSE(page->hintBox()->isVisible());
  answerOf("127.0.0.12", "N2", 1);
  ASSERT_TRUE(page->hintBox()->isVisible());
  EXPECT_EQ(page->hintBox()->text(), "Add device success");
  page->hintBox()->hide();

  page->addSearchedDevices({0});  // N3, the one left in the search table
  answerOf("127.0.0.13", "N3", 2);
  ASSERT_TRUE(page->hintBox()->isVisible());
  EXPECT_EQ(page->hintBox()->text(), "These devices were added but could not connect: 127.0.0.13 (user or password error)");
}

// An entry deleted while its batch waits for it is no entry that could not
// connect: once the others answered, the batch's hint comes.
TEST_F(AddRules, ABatchEntryDeletedBeforeItsAnswerIsNotWaitedForNorNamed) {
  FakeLan::get().results = {answer("N1", "127.0.0.11"), answer("N2", "127.0.0.12")};
  makePage();
  page->slotSDKSearchDeviceCallback(0);
  page->slotSDKSearchDeviceCallback(1);
  setDeviceAnswerDeadlineMs(60000);
  page->addSearchedDevices({0, 1});
  setDeviceAnswerDeadlineMs(0);
  answerOf("127.0.0.11", "N1", 1);
  ASSERT_FALSE(page->hintBox()->isVisible());
  const int row = rowOf(page->addedModel(), 1, "127.0.0.12");
  ASSERT_GE(row, 0);
  page->addedModel()->item(row, 0)->setCheckState(Qt::Checked);
  page->onDelDevBtnClicked();
  ASSERT_EQ(rowOf(page->addedModel(), 1, "127.0.0.12"), -1);
  EXPECT_TRUE(page->hintBox()->isVisible()) << "the batch still waits for the deleted entry";
  EXPECT_EQ(page->hintBox()->text().toStdString(), "Add device success");
}

TEST_F(AddRules, ChangesProveTheDefaultPasswordAndAFailedChangeKeepsTheAddress) {
  FakeLan::get().results = {answer("C1", "127.0.0.30"), answer("C2", "127.0.0.30")};
  FakeLan::get().modifyAnswers = {-1};
  makePage();
  page->slotSDKSearchDeviceCallback(0);
  page->slotSDKSearchDeviceCallback(1);
  page->setFreeAddresses({{"127.0.0.77", "255.0.0.0", "127.0.0.1", ""}});
  page->addSearchedDevices({0, 1});
  ASSERT_EQ(FakeLan::get().modifies.size(), 1u);
  EXPECT_STREQ(FakeLan::get().modifies[0].second.ip, "127.0.0.77");
  EXPECT_EQ(FakeLan::get().modifies[0].second.dhcp, 0);
  ASSERT_FALSE(FakeLan::get().credentials.empty());
  EXPECT_EQ(FakeLan::get().credentials.back(), "C2=dm-test-pass");
  // The device refused: it is stored at the address it kept.
  const FakeMainWindow::Sent* added = mainWindow->last(EVENT_DEVICES_ADDED);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->keys, (std::vector<std::string>{"127.0.0.30", "127.0.0.30"}));
}

TEST_F(AddRules, GroupChoiceWithSeveralGroups) {
  DevGroupInfo g1{}, g2{};
  std::strcpy(g1.name, "Hall");
  std::strcpy(g2.name, "Yard");
  registry->addGroup(g1, false);
  registry->addGroup(g2, false);
  FakeLan::get().results = {answer("G1", "127.0.0.50")};
  makePage();
  page->slotSDKSearchDeviceCallback(0);
  prompts->groupChoice = "Yard";
  page->addSearchedDevices({0});
  ASSERT_EQ(askedCount("group"), 1);
  auto stored = storedRows();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_STREQ(stored[0].groupName, "Yard");
  // A group choice that is not confirmed adds nothing.
  FakeLan::get().results.push_back(answer("G2", "127.0.0.51"));
  page->slotSDKSearchDeviceCallback(1);
  prompts->groupAnswer = false;
  page->addSearchedDevices({0});
  EXPECT_EQ(storedRows().size(), 1u);
}

TEST_F(AddRules, OneClickHandsOverToTheMainWindow) {
  FakeLan::get().results = {answer("A", "127.0.0.9")};
  makePage();
  page->slotSDKSearchDeviceCallback(0);
  page->onOneClickAddBtnClicked();
  EXPECT_EQ(page->searchModel()->rowCount(), 0);
  EXPECT_EQ(mainWindow->count(EVENT_AUTO_ADD_DEVICES), 1);
  EXPECT_GE(FakeLan::get().starts, 1);
}

TEST_F(AddRules, ManualAddDialogStoresAndAnnounces) {
  DevGroupInfo g{};
  std::strcpy(g.name, "Hall");
  registry->addGroup(g, false);
  addKnownDevice("127.0.0.60", "TAKEN");
  makePage();
  std::vector<QString> messages;
  whenModal([&](QWidget* w) {
    auto* dlg = qobject_cast<AddClientDevDlg*>(w);
    ASSERT_NE(dlg, nullptr);
    dlg->m_DevNamelineEdit->setText("Door");
    dlg->m_IPlineEdit->setText("127.0.0.60");
    dlg->m_PassWdlineEdit->setText("secret");
    dlg->m_OKBtn->click();
    messages.push_back(dlg->m_lblTextInfo->text());  // a taken address is refused
    dlg->m_IPlineEdit->setText("127.0.0.61");
    dlg->m_DevTypeCmbBox->setCurrentIndex(1);  // NVR
    dlg->m_OKBtn->click();
    // Nothing answers there: the dialog asks, and the user adds it anyway.
    ASSERT_TRUE(waitUntil([&] { return !dlg->isChecking(); }, 15000)) << dlg->m_lblTextInfo->text().toStdString();
    ASSERT_TRUE(dlg->awaitsAddAnyway()) << dlg->m_lblTextInfo->text().toStdString();
    dlg->m_OKBtn->click();
  });
  page->onAddDevBtnClicked();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "The device has been added!");
  EXPECT_FALSE(page->hintBox()->isVisible()) << "saved is not yet reached: the hint waits for the connection";
  ASSERT_GE(rowOf(page->addedModel(), 1, "127.0.0.61"), 0);
  EXPECT_EQ(page->addedModel()->item(rowOf(page->addedModel(), 1, "127.0.0.61"), 3)->text(), "NVR");
  auto stored = storedRows();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1].type, 1);
  EXPECT_EQ(stored[1].devPort, 555);
  EXPECT_EQ(std::string(stored[1].devId).rfind("DV_", 0), 0u);
  // The record is posted: it arrives with the next events.
  EXPECT_TRUE(waitUntil([&] { return mainWindow->count(EVENT_DEVICES_ADDED) == 1; }, 3000));
}

// The address field takes "address:port" as a user types it; the device is
// keyed and reached there. The hint follows the device's first connection
// answer: success only when it connected.
// The hint of a device added by hand waits for its connection outcome. As in
// a batch, "not connected" is no verdict before the answer deadline (a device
// just added reports it before its login, a sleeping battery camera until it
// wakes); a connection or a refused password is one at once.
TEST_F(AddRules, ManualAddTakesAPortAndReportsTheConnectionOutcome) {
  DevGroupInfo g{};
  std::strcpy(g.name, "Hall");
  registry->addGroup(g, false);
  makePage();
  page->show();
  struct DeadlineBack {
    ~DeadlineBack() { setDeviceAnswerDeadlineMs(0); }
  } deadlineBack;
  struct Case {
    const char* typed;
    std::vector<int> answers;  // the connection states reported, in order
    const char* hint;          // shown after the last answer; null: only at the deadline
    const char* atDeadline;    // what the deadline shows when no verdict came
  };
  const Case cases[] = {
      {"127.0.0.1:47016", {1}, "Add device success", nullptr},
      {"127.0.0.1:47017", {0}, nullptr, "did not answer as a device"},
      {"127.0.0.1:47018", {2}, "user or password error", nullptr},
      {"127.0.0.1:47019", {0, 1}, "Add device success", nullptr},
      {"127.0.0.1:47020", {0, 0, 2}, "user or password error", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    page->hintBox()->hide();
    QString shown;
    whenModal([&](QWidget* w) {
      auto* dlg = qobject_cast<AddClientDevDlg*>(w);
      ASSERT_NE(dlg, nullptr);
      QTest::keyClicks(dlg->m_DevNamelineEdit, "Door");
      QTest::keyClicks(dlg->m_IPlineEdit, c.typed);
      shown = dlg->m_IPlineEdit->text();
      QTest::keyClicks(dlg->m_PassWdlineEdit, "secret");
      QTest::mouseClick(dlg->m_OKBtn, Qt::LeftButton);
      // Nothing listens on these ports: added on the user's word.
      waitUntil([&] { return !dlg->isChecking(); }, 15000);
      if (dlg->awaitsAddAnyway()) QTest::mouseClick(dlg->m_OKBtn, Qt::LeftButton);
      if (dlg->isVisible()) {
        ADD_FAILURE() << dlg->m_lblTextInfo->text().toStdString();
        dlg->reject();
      }
    });
    setDeviceAnswerDeadlineMs(c.atDeadline ? 100 : 60000);
    page->onAddDevBtnClicked();
    EXPECT_EQ(shown, c.typed) << "the colon and the port stay in the field";
    const int row = rowOf(page->addedModel(), 1, c.typed);
    ASSERT_GE(row, 0);
    EXPECT_FALSE(page->hintBox()->isVisible());
    bool stored = false;
    for (const DbDevInfo& r : storedRows()) stored = stored || (std::string(r.key) == c.typed && r.devPort == std::atoi(std::strchr(c.typed, ':') + 1));
    EXPECT_TRUE(stored) << "keyed by the address with its port, reached on that port";

    // The main window logs the device in; the page hears the outcome.
    DevInfoPtr answer = makeDevInfo();
    fitText(answer->key, c.typed);
    for (size_t i = 0; i < c.answers.size(); ++i) {
      answer->devIsOnline = c.answers[i];
      page->updateDevConnectState(answer.get());
      if (i + 1 < c.answers.size())
        EXPECT_FALSE(page->hintBox()->isVisible()) << "a verdict after answer " << i << ": "
                                                   << page->hintBox()->text().toStdString();
    }
    // A failure names the device and its address.
    auto toldAs = [&](const char* why) {
      const QString text = page->hintBox()->text();
      if (QByteArray(why) == "Add device success") return text == why;
      return text.contains(why) && text.contains("Door") && text.contains(c.typed);
    };
    if (c.hint) {
      EXPECT_TRUE(page->hintBox()->isVisible());
      EXPECT_TRUE(toldAs(c.hint)) << page->hintBox()->text().toStdString();
    } else {
      EXPECT_FALSE(page->hintBox()->isVisible()) << "'not connected' taken as the outcome: "
                                                 << page->hintBox()->text().toStdString();
      EXPECT_EQ(page->addedModel()->item(row, 5)->text(), "Connecting...") << "a verdict before the outcome";
      const bool told = waitUntil([&] { return page->hintBox()->isVisible(); }, 5000);
      ASSERT_TRUE(told) << "no hint after the answer deadline";
      EXPECT_TRUE(toldAs(c.atDeadline)) << page->hintBox()->text().toStdString();
      EXPECT_EQ(page->addedModel()->item(rowOf(page->addedModel(), 1, c.typed), 5)->text(), "Connection failed");
    }
    // Later answers of the device change its row, not the hint.
    page->hintBox()->hide();
    answer->devIsOnline = 1 - (c.answers.back() & 1);
    page->updateDevConnectState(answer.get());
    EXPECT_FALSE(page->hintBox()->isVisible());
  }
}

// ---- the reachability check of a device added by hand ----------------------------------

namespace {
void fillForm(AddClientDevDlg& dlg, const QString& name, const QString& address) {
  dlg.m_DevNamelineEdit->setText(name);
  dlg.m_IPlineEdit->setText(address);
  dlg.m_PassWdlineEdit->setText("secret");
}
}  // namespace

// OK checks the device without holding the window: the busy bar shows, the
// form waits, Cancel ends the check and nothing is stored. A device that
// answers is added at once; one that does not is added only on the user's
// word, which an edit of the form takes back.
TEST_F(AddRules, TheReachabilityCheckRunsWithoutBlockingAndTheUserDecides) {
  DevGroupInfo g{};
  std::strcpy(g.name, "Hall");
  registry->addGroup(g, false);
  makePage();
  const size_t before = storedRows().size();
  const auto storedKey = [&](const QString& key) {
    for (const DbDevInfo& r : storedRows())
      if (QString::fromUtf8(r.key) == key) return true;
    return false;
  };

  // Cancel during the check.
  testenv::RefusingPort refusing;
  ASSERT_NE(refusing.port(), 0);
  const QString refused = QString("127.0.0.1:%1").arg(refusing.port());
  {
    AddClientDevDlg dlg(page.get());
    fillForm(dlg, "Gate", refused);
    dlg.show();
    QTest::mouseClick(dlg.m_OKBtn, Qt::LeftButton);
    ASSERT_TRUE(dlg.isChecking()) << "the click returns while the check runs";
    EXPECT_TRUE(dlg.m_checkProgress->isVisible());
    EXPECT_FALSE(dlg.m_OKBtn->isEnabled());
    EXPECT_FALSE(dlg.m_IPlineEdit->isEnabled());
    EXPECT_EQ(dlg.m_lblTextInfo->text(), "Checking the device...");
    QTest::mouseClick(dlg.m_CancelBtn, Qt::LeftButton);
    EXPECT_FALSE(dlg.isChecking());
    EXPECT_TRUE(dlg.isVisible()) << "Cancel ends the check, not the dialog";
    EXPECT_FALSE(dlg.m_checkProgress->isVisible());
    EXPECT_TRUE(dlg.m_OKBtn->isEnabled());
    EXPECT_EQ(dlg.m_lblTextInfo->text(), "The check was cancelled; nothing was added");
    EXPECT_EQ(dlg.m_IPlineEdit->text(), refused) << "the form stays as typed";
    EXPECT_EQ(storedRows().size(), before);
  }

  // Not reachable: said, and added only on the user's word.
  {
    AddClientDevDlg dlg(page.get());
    fillForm(dlg, "Gate", refused);
    dlg.show();
    QTest::mouseClick(dlg.m_OKBtn, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !dlg.isChecking(); }, 15000)) << dlg.m_lblTextInfo->text().toStdString();
    EXPECT_TRUE(dlg.awaitsAddAnyway());
    EXPECT_EQ(dlg.m_lblTextInfo->text(), "The device refused the connection. Add the device anyway?");
    EXPECT_EQ(dlg.m_OKBtn->text(), "Add Anyway");
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(storedKey(refused)) << "nothing stored before the user says so";
    // An edit asks again.
    QTest::keyClicks(dlg.m_DevNamelineEdit, "s");
    EXPECT_FALSE(dlg.awaitsAddAnyway());
    EXPECT_EQ(dlg.m_OKBtn->text(), "OK");
    QTest::mouseClick(dlg.m_OKBtn, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !dlg.isChecking(); }, 15000));
    ASSERT_TRUE(dlg.awaitsAddAnyway());
    QTest::mouseClick(dlg.m_OKBtn, Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(storedKey(refused));
  }

  // Reachable: added at once.
  QTcpServer device;
  ASSERT_TRUE(device.listen(QHostAddress::LocalHost, 0));
  const QString reachable = QString("127.0.0.1:%1").arg(device.serverPort());
  {
    AddClientDevDlg dlg(page.get());
    fillForm(dlg, "Door", reachable);
    dlg.show();
    QTest::mouseClick(dlg.m_OKBtn, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !dlg.isVisible(); }, 15000)) << dlg.m_lblTextInfo->text().toStdString();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.awaitsAddAnyway());
    EXPECT_TRUE(storedKey(reachable));
    EXPECT_EQ(dlg.addedKey(), reachable);
  }
}

// "Add" on the page opens the dialog with the address field empty: it says
// that the device's own port goes there as address:port, and that "Video
// Port" is the video stream's (RTSP) port, or with ONVIF the device's ONVIF
// port. Nothing said so: a user typed the device's port into "Video Port".
// The texts come from the catalogues (Simplified Chinese here).
TEST_F(AddRules, TheAddDialogSaysWhereTheDevicesOwnPortGoes) {
  DevGroupInfo g{};
  std::strcpy(g.name, "Hall");
  registry->addGroup(g, false);
  makePage();
  struct Seen {
    QString typedText, placeholder, addressTip, portTip, onvifPortTip, backTip;
  };
  const auto open = [&] {
    Seen seen;
    whenModal([&](QWidget* w) {
      auto* dlg = qobject_cast<AddClientDevDlg*>(w);
      ASSERT_NE(dlg, nullptr);
      seen.typedText = dlg->m_IPlineEdit->text();
      seen.placeholder = dlg->m_IPlineEdit->placeholderText();
      seen.addressTip = dlg->m_IPlineEdit->toolTip();
      seen.portTip = dlg->m_VideoPortlineEdit->toolTip();
      dlg->m_ProtocolCmbBox->setCurrentIndex(1);  // ONVIF
      seen.onvifPortTip = dlg->m_VideoPortlineEdit->toolTip();
      dlg->m_ProtocolCmbBox->setCurrentIndex(0);
      seen.backTip = dlg->m_VideoPortlineEdit->toolTip();
      dlg->reject();
    });
    page->onAddDevBtnClicked();
    return seen;
  };
  const Seen en = open();
  EXPECT_TRUE(en.typedText.isEmpty()) << "the placeholder shows in an empty field";
  EXPECT_EQ(en.placeholder, "address or address:port");
  EXPECT_TRUE(en.addressTip.contains("is entered as address:port, for example 192.168.1.10:9000"))
      << en.addressTip.toStdString();
  EXPECT_EQ(en.portTip,
            "The port of the video stream (RTSP). The port the device itself answers on is entered in the "
            "IP field as address:port.");
  EXPECT_TRUE(en.onvifPortTip.startsWith("The device's ONVIF port.")) << en.onvifPortTip.toStdString();
  EXPECT_EQ(en.backTip, en.portTip);

  QTranslator zh;
  ASSERT_TRUE(zh.load(QStringLiteral(KALMORA_BIN_DIR "/translations/kalmora_zh.qm")));
  QCoreApplication::installTranslator(&zh);
  const Seen cn = open();
  QCoreApplication::removeTranslator(&zh);
  EXPECT_EQ(cn.placeholder, QString::fromUtf8("地址 或 地址:端口"));
  EXPECT_TRUE(cn.addressTip.contains(QString::fromUtf8("192.168.1.10:9000")) && cn.addressTip != en.addressTip)
      << cn.addressTip.toStdString();
  EXPECT_TRUE(cn.portTip.startsWith(QString::fromUtf8("视频流（RTSP）的端口"))) << cn.portTip.toStdString();
}

// Pictures of the unreachable device's question in each language (GRAB_DIR).
TEST_F(AddRules, PicturesOfTheReachabilityQuestionWhenAsked) {
  if (!qEnvironmentVariableIsSet("GRAB_DIR")) GTEST_SKIP() << "GRAB_DIR not set";
  DevGroupInfo g{};
  std::strcpy(g.name, "Hall");
  registry->addGroup(g, false);
  makePage();
  testenv::RefusingPort refusing;
  ASSERT_NE(refusing.port(), 0);
  const QString refused = QString("127.0.0.1:%1").arg(refusing.port());
  for (const char* lang : {"zh", "en", "turkey", "ru"}) {
    QTranslator t;
    ASSERT_TRUE(t.load(QStringLiteral(KALMORA_BIN_DIR "/translations/kalmora_%1.qm").arg(lang)));
    QCoreApplication::installTranslator(&t);
    {
      AddClientDevDlg dlg(page.get());
      fillForm(dlg, "Gate", refused);
      dlg.show();
      QTest::mouseClick(dlg.m_OKBtn, Qt::LeftButton);
      dlg.grab().save(qEnvironmentVariable("GRAB_DIR") + QStringLiteral("/add_checking_%1.png").arg(lang));
      ASSERT_TRUE(waitUntil([&] { return !dlg.isChecking(); }, 15000));
      dlg.grab().save(qEnvironmentVariable("GRAB_DIR") + QStringLiteral("/add_unreachable_%1.png").arg(lang));
      dlg.reject();
    }
    QCoreApplication::removeTranslator(&t);
  }
}

// A device added by hand at an address that takes the connection and never
// answers (a port this test listens on and keeps silent), while another
// dialog is in front (window modal, as the batch dialog is): the row says it
// is connecting, not "Connection failed", until the outcome is known; then
// the hint names the device and its address, comes up over the window in
// front and belongs to it, takes the focus, and Esc closes it.
namespace {

// Adds name by hand at a silent port of 127.0.0.1 while front is open, and
// runs atHint once the hint shows (false when it never did).
bool addSilentDevice(DeviceManageWidget* page, const QString& name, QDialog& front,
                     const std::function<void(const QString& address, int row)>& beforeOutcome,
                     const std::function<void(const QString& address, QNvrWebMessageBox* box)>& atHint) {
  QTcpServer silent;
  EXPECT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
  QList<QTcpSocket*> held;  // taken, never answered
  QObject::connect(&silent, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* s = silent.nextPendingConnection()) held << s;
  });
  const QString address = QString("127.0.0.1:%1").arg(silent.serverPort());
  whenModal([&](QWidget* w) {
    auto* dlg = qobject_cast<AddClientDevDlg*>(w);
    ASSERT_NE(dlg, nullptr) << (w ? w->metaObject()->className() : "none");
    fillForm(*dlg, name, address);
    QTest::mouseClick(dlg->m_OKBtn, Qt::LeftButton);
    // The port takes the connection: the device is added at once.
    if (!waitUntil([&] { return !dlg->isVisible(); }, 15000)) {
      ADD_FAILURE() << dlg->m_lblTextInfo->text().toStdString();
      dlg->reject();
    }
  });
  page->onAddDevBtnClicked();
  const int row = rowOf(page->addedModel(), 1, address);
  EXPECT_GE(row, 0);
  if (row < 0) return false;
  beforeOutcome(address, row);
  const bool told = waitUntil([&] { return page->hintBox()->isVisible(); }, 10000);
  EXPECT_TRUE(told) << "no hint after the deadline";
  if (told) atHint(address, page->hintBox());
  qDeleteAll(held);
  return told;
}

struct DeadlineBack {
  ~DeadlineBack() { setDeviceAnswerDeadlineMs(0); }
};

}  // namespace

TEST_F(AddRules, ASilentDeviceAddedByHandIsToldByNameOverTheWindowInFrontAndEscClosesIt) {
  DevGroupInfo g{};
  std::strcpy(g.name, "Hall");
  registry->addGroup(g, false);
  makePage();
  page->show();
  DeadlineBack deadlineBack;
  setDeviceAnswerDeadlineMs(1500);
  QDialog front(page.get());
  front.setWindowTitle("in front");
  front.resize(400, 300);
  front.open();
  ASSERT_EQ(QApplication::activeModalWidget(), &front);
  addSilentDevice(
      page.get(), "Gate", front,
      [&](const QString& address, int row) {
        EXPECT_EQ(page->addedModel()->item(row, 5)->text(), "Connecting...");
        // The device layer reports it not connected while its login waits.
        DevInfoPtr answer = makeDevInfo();
        fitText(answer->key, address.toUtf8().constData());
        answer->devIsOnline = 0;
        page->updateDevConnectState(answer.get());
        EXPECT_EQ(page->addedModel()->item(row, 5)->text(), "Connecting...") << "a verdict before the outcome";
        EXPECT_FALSE(page->hintBox()->isVisible());
      },
      [&](const QString& address, QNvrWebMessageBox* box) {
        EXPECT_TRUE(box->text().contains("Gate")) << box->text().toStdString();
        EXPECT_TRUE(box->text().contains(address)) << box->text().toStdString();
        EXPECT_EQ(box->parentWidget(), &front) << "the hint belongs to the window in front";
        EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == box; }, 5000)) << "the hint has no focus";
        EXPECT_EQ(page->addedModel()->item(rowOf(page->addedModel(), 1, address), 5)->text(), "Connection failed");
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([&] { return !box->isVisible(); }, 3000)) << "Esc did not close the hint";
        EXPECT_TRUE(front.isVisible()) << "Esc went to the window behind";
      });
  front.reject();
}

// Pictures of the same in Chinese and English, the whole screen as the
// window manager shows it (GRAB_DIR; run under Xvfb with a window manager).
TEST_F(AddRules, PicturesOfASilentDeviceAddedByHandWhenAsked) {
  if (!qEnvironmentVariableIsSet("GRAB_DIR")) GTEST_SKIP() << "GRAB_DIR not set";
  DevGroupInfo g{};
  std::strcpy(g.name, "Hall");
  registry->addGroup(g, false);
  DeadlineBack deadlineBack;
  setDeviceAnswerDeadlineMs(1500);
  const QString dir = qEnvironmentVariable("GRAB_DIR");
  auto grabScreen = [](const QString& file) {
    for (int i = 0; i < 20; ++i) {
      QCoreApplication::processEvents();
      QTest::qWait(25);
    }
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
  };
  for (const char* lang : {"zh", "en"}) {
    QTranslator t;
    ASSERT_TRUE(t.load(QStringLiteral(KALMORA_BIN_DIR "/translations/kalmora_%1.qm").arg(lang)));
    QCoreApplication::installTranslator(&t);
    makePage();  // in the language
    page->setGeometry(300, 120, 1400, 760);
    page->show();
    QDialog front(page.get());
    front.setWindowTitle(QStringLiteral("Batch"));
    front.setGeometry(20, 40, 420, 260);
    front.open();
    addSilentDevice(
        page.get(), QStringLiteral("Gate-%1").arg(lang), front,
        [&](const QString&, int) {
          grabScreen(dir + QStringLiteral("/add_silent_connecting_%1.png").arg(lang));
        },
        [&](const QString&, QNvrWebMessageBox* box) {
          grabScreen(dir + QStringLiteral("/add_silent_hint_%1.png").arg(lang));
          QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Escape);
          grabScreen(dir + QStringLiteral("/add_silent_after_esc_%1.png").arg(lang));
        });
    front.reject();
    QCoreApplication::removeTranslator(&t);
  }
}
