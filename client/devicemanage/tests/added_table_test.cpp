// The added-device table and the operations on it that need no device:
// refresh, row texts, removal rules, device ID and type answers, the
// restore results, a failing delete and an edit while the table changes.
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

#include <cstring>

#include "clienttesting/refused_table.h"
#include "core/module_signal_ctrl.h"
#include "devicemanage/device_management.h"
#include "devicemanage/edit_client_dev_dlg.h"
#include "dm_test_support.h"
#include "fake_lan.h"

using namespace dmt;

class AddedTable : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    FakeLan::install();
  }
};

TEST_F(AddedTable, RefreshListsDevicesWithoutChannelRecordsAndTheirTexts) {
  addKnownDevice("127.0.0.31", "NVRX", 1);
  for (int ch = 1; ch <= 2; ++ch) {
    DevInfoPtr c = makeDevInfo();
    fitText(c->key, "127.0.0.31");
    fitText(c->devId, "NVRX");
    c->type = 1;
    c->channelNo = ch;
    registry->addDevInfo(DeviceRegistry::channelMapKey("127.0.0.31", ch), c);
  }
  addKnownDevice("127.0.0.32", "DV_20250303140509042", 8, "Porch");
  addKnownDevice("127.0.0.33", "DEC", 7);
  registry->devInfo("127.0.0.33")->devIsOnline = 1;
  makePage();
  QStandardItemModel* m = page->addedModel();
  ASSERT_EQ(m->rowCount(), 3);
  EXPECT_EQ(page->m_lbSearchDevNum->text(), QString()) << "no count before a search showed rows";
  const struct {
    const char* key;
    QStringList texts;
  } rows[] = {
      {"127.0.0.31", {"127.0.0.31", "127.0.0.31", "NVRX", "NVR", "ZEL", "Connection failed", ""}},
      {"127.0.0.32", {"Porch", "127.0.0.32", "", "IPC", "ONVIF", "Connection failed", ""}},
      {"127.0.0.33", {"127.0.0.33", "127.0.0.33", "DEC", "Mdecode", "ZEL", "connection succeed", ""}},
  };
  for (const auto& r : rows) EXPECT_EQ(rowTexts(m, rowOf(m, 1, r.key)), r.texts) << r.key;
  // Names that are addresses sort numerically and before the other names.
  EXPECT_EQ(m->item(2, 0)->text(), "Porch");
}

TEST_F(AddedTable, RowRemovalRules) {
  makePage();
  ORV_DEV_INFO a, b;
  fitText(a.key, "127.0.0.40");
  fitText(a.devId, "A");
  fitText(b.key, "127.0.0.40");
  fitText(b.devId, "B");
  page->addAddedDevRow(&a, true);
  page->addAddedDevRow(&b, true);
  page->removeDevRow(&a, 1);  // the first row with that address only
  EXPECT_EQ(page->addedModel()->rowCount(), 1);
  page->removeDevRow(nullptr, 1);
  page->removeDevRow(&a, 0);
  EXPECT_EQ(page->addedModel()->rowCount(), 1);
  // Search rows leave by address and ID, ONVIF protocol, or any row when the ID is empty.
  FakeLan::get().results = {answer("X1", "127.0.0.41"), answer("X2", "127.0.0.41"),
                            answer("X3", "127.0.0.42", "ONVIF_IPNC"), answer("X4", "127.0.0.43")};
  for (int i = 0; i < 4; ++i) page->slotSDKSearchDeviceCallback(i);
  ORV_DEV_INFO r[3];
  fitText(r[0].key, "127.0.0.41");
  fitText(r[0].devId, "X2");
  fitText(r[1].key, "127.0.0.42");
  fitText(r[1].devId, "OTHER");
  fitText(r[2].key, "127.0.0.43");
  page->removeFromSearchTable(r, 3);
  QStandardItemModel* s = page->searchModel();
  ASSERT_EQ(s->rowCount(), 1);
  EXPECT_EQ(s->item(0, 3)->text(), "X1");
  EXPECT_EQ(page->m_lbSearchDevNum->text(), "1");
}

// A serial number answer changes the device's ID in its row, then in the
// records and the table.
TEST_F(AddedTable, NewDeviceIdReachesTheRowTheChannelsAndTheDatabase) {
  addKnownDevice("127.0.0.50", "OLD");
  registry->devInfo("127.0.0.50")->channelCount = 1;
  DevInfoPtr ch = makeDevInfo();
  fitText(ch->key, "127.0.0.50");
  fitText(ch->devId, "OLD");
  ch->channelNo = 1;
  registry->addDevInfo(DeviceRegistry::channelMapKey("127.0.0.50", 1), ch);
  makePage();
  EXPECT_EQ(page->updateDeviceId(nullptr, "x"), -1);
  {
    // Refused by the database: the device and its channels keep the stored ID.
    clienttesting::RefusedTable refused((dir.path() + "/Kalmora.db").toStdString(), "devices");
    ASSERT_TRUE(refused.ok());
    EXPECT_EQ(page->updateDeviceId("NEWSERIAL", "127.0.0.50"), 0);
    EXPECT_STREQ(registry->devInfo("127.0.0.50")->devId, "OLD");
    EXPECT_STREQ(ch->devId, "OLD") << "the channel took an ID its device's row does not hold";
    EXPECT_EQ(page->addedModel()->item(0, 2)->text(), "OLD");
  }
  EXPECT_EQ(page->updateDeviceId("NEWSERIAL", "127.0.0.50"), 0);
  EXPECT_STREQ(registry->devInfo("127.0.0.50")->devId, "NEWSERIAL");
  EXPECT_STREQ(ch->devId, "NEWSERIAL");
  EXPECT_EQ(page->addedModel()->item(0, 2)->text(), "NEWSERIAL");
  ASSERT_EQ(storedRows().size(), 1u);
  EXPECT_STREQ(storedRows()[0].devId, "NEWSERIAL");
  EXPECT_EQ(page->updateDeviceId("X", "127.0.0.99"), 0);  // not in the table: nothing changes
}

TEST_F(AddedTable, TypeAnswerWithAnotherChannelLayoutMakesTheDeviceAgain) {
  addKnownDevice("127.0.0.60", "TWO");
  DevInfoPtr dev = registry->devInfo("127.0.0.60");
  registry->setLoginHandle(dev.get(), 77);
  makePage();
  char text[] = "<RESPONSE_PARAM Feature=\"1\" IPC_Type=\"3\" DevType=\"9\"/>";
  TDevMessageInfo answer{};
  answer.loginHandle = 77;
  answer.code = 1030;
  answer.text = text;
  EXPECT_EQ(page->onDeviceResponse(&answer), 0);
  // Deleted and stored again as a two-channel device, announced both ways.
  EXPECT_EQ(mainWindow->count(EVENT_DEVICES_REMOVED), 1);
  ASSERT_EQ(mainWindow->count(EVENT_DEVICES_ADDED), 1);
  auto stored = storedRows();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].channelMode, 2);
  EXPECT_EQ(page->addedModel()->rowCount(), 1);
  char bad[] = "<OTHER/>";
  answer.text = bad;
  EXPECT_EQ(page->onDeviceResponse(&answer), -1);
  answer.text = nullptr;
  EXPECT_EQ(page->onDeviceResponse(&answer), -1);
  EXPECT_EQ(page->onDeviceResponse(nullptr), -1);
}

// The new layout the database refuses (another program holds the file, the
// disk is full): the device stays as it was, in the table, the main window
// and the database, and the page says so; with room again the answer is
// taken.
TEST_F(AddedTable, ANewChannelLayoutTheDatabaseRefusesLeavesTheDeviceAsItWas) {
  addKnownDevice("127.0.0.61", "TWO");
  DevInfoPtr dev = registry->devInfo("127.0.0.61");
  registry->setLoginHandle(dev.get(), 78);
  makePage();
  char text[] = "<RESPONSE_PARAM Feature=\"1\"/>";
  TDevMessageInfo answer{};
  answer.loginHandle = 78;
  answer.code = 1030;
  answer.text = text;
  const int storedMode = storedRows().at(0).channelMode;
  {
    clienttesting::RefusedTable refused((dir.path() + "/Kalmora.db").toStdString(), "devices");
    ASSERT_TRUE(refused.ok());
    EXPECT_EQ(page->onDeviceResponse(&answer), 0);
  }
  EXPECT_EQ(mainWindow->count(EVENT_DEVICES_REMOVED), 0);
  EXPECT_EQ(mainWindow->count(EVENT_DEVICES_ADDED), 0);
  EXPECT_EQ(page->addedModel()->rowCount(), 1) << "the device left the table";
  ASSERT_EQ(storedRows().size(), 1u) << "the device left the database";
  EXPECT_EQ(storedRows()[0].channelMode, storedMode);
  EXPECT_EQ(page->hintBox()->text(), "The new channel layout of 127.0.0.61 could not be saved.");

  EXPECT_EQ(page->onDeviceResponse(&answer), 0);
  EXPECT_EQ(mainWindow->count(EVENT_DEVICES_REMOVED), 1);
  EXPECT_EQ(mainWindow->count(EVENT_DEVICES_ADDED), 1);
  ASSERT_EQ(storedRows().size(), 1u);
  EXPECT_EQ(storedRows()[0].channelMode, 2);
  EXPECT_EQ(page->addedModel()->rowCount(), 1);
}

TEST_F(AddedTable, RestoreReportsEveryResult) {
  const struct {
    std::vector<int> answers;
    const char* notice;
  } cases[] = {
      {{0, 0}, "Restore success"},
      {{-1, 0}, "Restore failed on 1 of 2 devices"},  // not only the last result
      {{0, -1}, "Restore failed on 1 of 2 devices"},
  };
  for (const auto& c : cases) {
    FakeLan::install();
    FakeLan::get().results = {answer("R1", "127.0.0.71"), answer("R2", "127.0.0.72"),
                              answer("R3", "127.0.0.73", "ONVIF_IPNC")};
    FakeLan::get().restoreAnswers = {c.answers.begin(), c.answers.end()};
    asked.clear();
    makePage();
    for (int i = 0; i < 3; ++i) page->slotSDKSearchDeviceCallback(i);
    for (int r = 0; r < 3; ++r) page->searchModel()->item(r, 0)->setCheckState(Qt::Checked);
    page->onRestoreBtnClicked();
    EXPECT_EQ(FakeLan::get().restores.size(), 2u);  // the ONVIF device is left out
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].kind, "confirm");
    EXPECT_EQ(asked[1].text, c.notice);
  }
  // Only ONVIF devices checked: the error, no question, nothing sent.
  FakeLan::install();
  FakeLan::get().results = {answer("R3", "127.0.0.73", "ONVIF_IPNC")};
  asked.clear();
  makePage();
  page->slotSDKSearchDeviceCallback(0);
  page->searchModel()->item(0, 0)->setCheckState(Qt::Checked);
  page->onRestoreBtnClicked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, "critical");
  EXPECT_EQ(asked[0].text, "ONVIF devices do not support restoring factory settings");
  EXPECT_TRUE(FakeLan::get().restores.empty());
}

TEST_F(AddedTable, DeleteLeavesOutRowsWithoutIdAndKeepsEverythingWhenTheDatabaseFails) {
  addKnownDevice("127.0.0.81", "D1");
  addKnownDevice("127.0.0.82", "D2");
  makePage();
  ORV_DEV_INFO noId;
  fitText(noId.key, "127.0.0.83");  // blank ID and not in the registry
  page->addAddedDevRow(&noId, true);
  for (int r = 0; r < 3; ++r) page->addedModel()->item(r, 0)->setCheckState(Qt::Checked);
  FakeLan::get().results = {answer("S1", "127.0.0.90")};
  cms_db_uninit();  // the database refuses
  page->onDelDevBtnClicked();
  EXPECT_EQ(page->addedModel()->rowCount(), 3);
  EXPECT_EQ(mainWindow->count(EVENT_DEVICES_REMOVED), 0);
  EXPECT_EQ(page->hintBox()->text(), "Delete device failure");
  ASSERT_EQ(cms_db_init((dir.path() + "/Kalmora.db").toUtf8().constData(), CMS_DB_MODE_CREATE), 0);
  page->onDelDevBtnClicked();
  const FakeMainWindow::Sent* removed = mainWindow->last(EVENT_DEVICES_REMOVED);
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(removed->keys, (std::vector<std::string>{"127.0.0.81", "127.0.0.82"}));
  EXPECT_EQ(page->addedModel()->rowCount(), 1);
  EXPECT_TRUE(storedRows().empty());
}

// The edit dialog is modal, and the table may change while it is open: a
// device added meanwhile sorts in before the edited one, or the edited device
// is deleted. The result goes to the edited device's own row, or, when the
// device is gone, is refused with a word and changes nothing.
TEST_F(AddedTable, AnEditLandsOnItsOwnDevicesRowOrIsRefusedWhenTheDeviceWent) {
  struct Case {
    const char* what;
    bool deleted;  // else a device that sorts before both is added
  } cases[] = {{"a device added meanwhile", false}, {"the device deleted meanwhile", true}};
  DevGroupInfo group{};
  std::strcpy(group.name, "Default");
  registry->addGroup(group, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    addKnownDevice("127.0.0.50", "M1", 0, "Mid");
    addKnownDevice("127.0.0.51", "Y1", 0, "Yard");
    makePage();
    QStandardItemModel* m = page->addedModel();
    ASSERT_EQ(m->rowCount(), 2);
    const int yard = rowOf(m, 1, "127.0.0.51");
    page->m_AddDevTableView->selectRow(yard);
    std::string refusal;
    whenModal([&](QWidget* w) {
      auto* dlg = qobject_cast<EditClientDevDlg*>(w);
      if (!dlg) {
        ADD_FAILURE() << "another dialog: " << w->metaObject()->className();
        w->close();
        return;
      }
      if (c.deleted) {
        ORV_DEV_INFO gone;
        fitText(gone.key, "127.0.0.51");
        fitText(gone.devId, "Y1");
        DbDevInfo row;
        std::memset(&row, 0, sizeof row);
        fitText(row.key, "127.0.0.51");
        fitText(row.devId, "Y1");
        ASSERT_EQ(cms_db_delDevices(g_localUserName, &row, 1), 0);
        page->removeDevRow(&gone, 1);
      } else {
        addKnownDevice("127.0.0.52", "A1");  // named by its address: sorts first
        page->addAddedDevRow(registry->devInfo("127.0.0.52").get(), false);
      }
      dlg->m_DevNamelineEdit->setText("Gate");
      dlg->m_UserNamelineEdit->setText("admin");
      dlg->m_PassWdlineEdit->setText("x");
      dlg->m_OKBtn->click();
      if (dlg->isVisible()) {
        refusal = dlg->m_lblTextInfo->text().toStdString();
        dlg->reject();
      }
    });
    page->onEditDevBtnClicked();
    if (c.deleted) {
      EXPECT_EQ(refusal, "The device is no longer in the device list, nothing was saved");
      EXPECT_EQ(mainWindow->count(EVENT_DEVICES_CHANGED), 0);
      ASSERT_EQ(m->rowCount(), 1);
      EXPECT_EQ(rowTexts(m, 0).mid(0, 2), (QStringList{"Mid", "127.0.0.50"}));
    } else {
      EXPECT_EQ(refusal, "");
      ASSERT_EQ(m->rowCount(), 3);
      // Each row keeps its device's address and name; the edited one shows its new name.
      const auto nameOf = [m](const char* address) {
        const int r = rowOf(m, 1, address);
        return r < 0 ? std::string("(no row)") : m->item(r, 0)->text().toStdString();
      };
      EXPECT_EQ(nameOf("127.0.0.50"), "Mid");
      EXPECT_EQ(nameOf("127.0.0.51"), "Gate");
      EXPECT_EQ(nameOf("127.0.0.52"), "127.0.0.52");
      ASSERT_EQ(mainWindow->count(EVENT_DEVICES_CHANGED), 1);
      EXPECT_EQ(mainWindow->last(EVENT_DEVICES_CHANGED)->keys, std::vector<std::string>{"127.0.0.51"});
    }
    // The next case starts from an empty list.
    page.reset();
    mainWindow->events.clear();
    for (const DbDevInfo& r : storedRows()) cms_db_delDevices(g_localUserName, &r, 1);
    for (const char* k : {"127.0.0.50", "127.0.0.51", "127.0.0.52"}) registry->delDevInfo(k);
  }
}

// A device the client let go elsewhere (deleted in the device list, or with
// its group) while this page was not shown: when the page shows again its row
// is gone, its search answer is listed again, and adding it from the search
// stores it anew instead of saying it was added already.
TEST_F(AddedTable, ADeviceDeletedElsewhereLeavesTheTableWhenThePageShowsAgain) {
  addKnownDevice("127.0.0.61", "G1");
  addKnownDevice("127.0.0.62", "G2");
  FakeLan::get().results = {answer("G1", "127.0.0.61")};
  makePage();
  page->show();
  page->onSearchDevBtnClicked();
  ASSERT_EQ(page->addedModel()->rowCount(), 2);
  EXPECT_EQ(page->searchModel()->rowCount(), 0) << "the answer of a device the client has is hidden";

  page->hide();
  // What the device list's delete leaves: no stored row, no record.
  DbDevInfo gone;
  std::memset(&gone, 0, sizeof gone);
  fitText(gone.key, "127.0.0.61");
  fitText(gone.devId, "G1");
  ASSERT_EQ(cms_db_delDevices(g_localUserName, &gone, 1), 0);
  registry->delDevInfo(QStringLiteral("127.0.0.61"));
  page->show();
  QCoreApplication::processEvents();  // the search results come back queued

  ASSERT_EQ(page->addedModel()->rowCount(), 1);
  EXPECT_EQ(page->addedModel()->item(0, 1)->text(), "127.0.0.62");
  const int row = rowOf(page->searchModel(), 3, "G1");
  ASSERT_GE(row, 0) << "the deleted device's search answer is not listed again";
  page->addSearchedDevices({row});
  EXPECT_NE(page->hintBox()->text(), "The device has been added");
  bool stored = false;
  for (const DbDevInfo& r : storedRows()) stored = stored || std::string(r.key) == "127.0.0.61";
  EXPECT_TRUE(stored);
  EXPECT_GE(rowOf(page->addedModel(), 1, "127.0.0.61"), 0);
  page->onSearchDevBtnClicked();
}

// The main window tells the page of each removal: a device deleted elsewhere
// (the device list, its group) while the page is shown leaves the table at
// once; only the rows of devices the client no longer has go.
TEST_F(AddedTable, ADeviceDeletedWhileThePageIsShownLeavesTheTableAtOnce) {
  addKnownDevice("127.0.0.63", "G3");
  addKnownDevice("127.0.0.64", "G4");
  CDeviceManagement pageWidget;
  pageWidget.resize(1200, 700);
  pageWidget.show();
  QStandardItemModel* m = pageWidget.widget()->addedModel();
  ASSERT_EQ(m->rowCount(), 2);
  registry->delDevInfo(QStringLiteral("127.0.0.63"));
  DeviceManagePageIf* told = &pageWidget;
  told->devicesRemoved({QStringLiteral("127.0.0.63")});
  ASSERT_EQ(m->rowCount(), 1);
  EXPECT_EQ(m->item(0, 1)->text(), "127.0.0.64");
  EXPECT_TRUE(pageWidget.isVisible()) << "the page was not shown again";
}

// The main window tells the page of a removal while the page's own event is
// still being delivered. A delete on the page drops its rows before it tells:
// the word back finds nothing left to do, and the search results are fetched
// again once, not once per telling.
TEST_F(AddedTable, ADeleteOnThePageDropsItsRowsBeforeTellingAndFetchesTheSearchOnce) {
  addKnownDevice("127.0.0.65", "G5");
  addKnownDevice("127.0.0.66", "G6");
  addKnownDevice("127.0.0.67", "G7");
  FakeLan::get().results = {answer("G5", "127.0.0.65"), answer("S9", "127.0.0.99")};
  makePage();
  ASSERT_EQ(page->addedModel()->rowCount(), 3);
  QStringList rowsWhenTold;
  mainWindow->onRemoved = [&](const QStringList& keys) {
    for (int r = 0; r < page->addedModel()->rowCount(); ++r) rowsWhenTold << page->addedModel()->item(r, 1)->text();
    page->devicesRemoved(keys);
  };
  QSignalSpy fetches(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalSDKSearchDeviceCallback);
  for (const char* key : {"127.0.0.65", "127.0.0.67"})
    page->addedModel()->item(rowOf(page->addedModel(), 1, key), 0)->setCheckState(Qt::Checked);
  page->onDelDevBtnClicked();
  mainWindow->onRemoved = nullptr;
  ASSERT_EQ(mainWindow->count(EVENT_DEVICES_REMOVED), 1);
  EXPECT_EQ(rowsWhenTold.join(QLatin1Char(',')).toStdString(), "127.0.0.66")
      << "the rows were still there when the main window was told";
  ASSERT_EQ(page->addedModel()->rowCount(), 1);
  EXPECT_EQ(page->addedModel()->item(0, 1)->text(), "127.0.0.66");
  EXPECT_EQ(fetches.count(), 2) << "one fetch per search result, once";
}

// The main window names the devices it removed: only their rows go, even
// when the registry lost another device whose word has not come yet.
TEST_F(AddedTable, ARemovalDropsTheRowsOfTheNamedDevicesOnly) {
  addKnownDevice("127.0.0.68", "G8");
  addKnownDevice("127.0.0.69", "G9");
  addKnownDevice("127.0.0.70", "G10");
  FakeLan::get().results = {answer("S9", "127.0.0.99")};
  makePage();
  QSignalSpy fetches(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalSDKSearchDeviceCallback);
  registry->delDevInfo(QStringLiteral("127.0.0.68"));
  registry->delDevInfo(QStringLiteral("127.0.0.69"));
  page->devicesRemoved({QStringLiteral("127.0.0.68"), QStringLiteral("127.0.0.71")});
  QStringList left;
  for (int r = 0; r < page->addedModel()->rowCount(); ++r) left << page->addedModel()->item(r, 1)->text();
  left.sort();
  EXPECT_EQ(left.join(QLatin1Char(',')).toStdString(), "127.0.0.69,127.0.0.70");
  EXPECT_EQ(fetches.count(), 1);
  page->devicesRemoved({QStringLiteral("127.0.0.71")});  // no row of it: nothing fetched again
  EXPECT_EQ(fetches.count(), 1);
}
