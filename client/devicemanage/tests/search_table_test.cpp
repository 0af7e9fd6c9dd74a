// The search record layouts, the rules that turn a record into table texts,
// and the search table fed by SDK results (refresh in place, hidden results,
// count label, sorting, check boxes, a change of one device while reports
// come).
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstddef>

#include "devicemanage/modify_net_info_dlg.h"
#include "dm_test_support.h"
#include "fake_lan.h"

using namespace dmt;

TEST(SearchRecord, LayoutsMatchTheSdkRecordAndTheRowElement) {
  EXPECT_EQ(sizeof(ORV_SEARCH_DEV_INFO), 3504u);
  EXPECT_EQ(sizeof(SearchedDeviceInfo), 3512u);
  const struct {
    size_t offset, expected;
  } fields[] = {
      {offsetof(ORV_SEARCH_DEV_INFO, ip), 2656},           {offsetof(ORV_SEARCH_DEV_INFO, dhcp), 2652},
      {offsetof(ORV_SEARCH_DEV_INFO, fullNetcomOn), 2980}, {offsetof(ORV_SEARCH_DEV_INFO, cloudId), 3072},
      {offsetof(ORV_SEARCH_DEV_INFO, paramBlock), 3440},   {offsetof(SearchedDeviceInfo, searchIndex), 3504},
      {offsetof(SearchedDeviceInfo, reserved), 3508},
  };
  for (const auto& f : fields) EXPECT_EQ(f.offset, f.expected);
}

TEST(SearchRecord, ModelTextsGiveTypeAndKind) {
  const struct {
    const char* model;
    const char* type;
    int kind;
  } cases[] = {
      {"DVS4-X", "DVS", 5},         {"VDX-TR520", "Decoder", 6}, {"MVDX-TR520", "Decoder", 7},
      {"VDX-TR5200", "IPC", 0},     {"NVR-SIM", "NVR", 1},       {"ONVIF_IPNC", "IPC", 4},
      {"ONVIF-CAM", "IPC", 0},      {"IPC-SIM", "IPC", 0},       {"nvr-lower", "IPC", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(devmanage::searchDeviceTypeText(QString::fromLatin1(c.model)), QLatin1String(c.type)) << c.model;
    EXPECT_EQ(devmanage::searchDeviceKind(QString::fromLatin1(c.model)), c.kind) << c.model;
  }
}

TEST(SearchRecord, AddressRules) {
  // inet_addr's forms: short numeric forms convert, garbage gives all ones.
  EXPECT_EQ(devmanage::inetAddrHost("192.168.1.10"), 0xC0A8010Au);
  EXPECT_EQ(devmanage::inetAddrHost("192.168.1"), 0xC0A80001u);
  EXPECT_EQ(devmanage::inetAddrHost("192.168.1.300"), 0xFFFFFFFFu);
  EXPECT_EQ(devmanage::inetAddrHost("abc"), 0xFFFFFFFFu);
  EXPECT_EQ(devmanage::addressInAdapterNet("192.168.1.20", "255.255.255.0", "10.0.0.77"), "192.168.1.77");
  EXPECT_EQ(devmanage::gatewayFromAddress("192.168.1.77"), "192.168.1.1");
  EXPECT_EQ(devmanage::gatewayFromAddress("nodots"), "nodots");
}

TEST(SearchRecord, CloudIdNeedsTheMarkerAndTheChannelNameIsHex) {
  OL_SEARCH_DEV_INFO r = answer("A1", "127.0.0.2");
  std::strcpy(r.cloudId, "CLOUD-1");
  EXPECT_EQ(devmanage::searchCloudId(r), QString());
  r.extMarker = 0x01020304;
  EXPECT_EQ(devmanage::searchCloudId(r), "CLOUD-1");
  std::strcpy(r.channelNameHex, "48616c6c");  // "Hall"
  EXPECT_EQ(devmanage::decodeChannelName(r), "Hall");
  EXPECT_EQ(devmanage::searchedDevName(r, true), "Hall");
  EXPECT_EQ(devmanage::searchedDevName(r, false), "127.0.0.2");
  r.feature = 1;  // two channels: the address names it
  EXPECT_EQ(devmanage::searchedDevName(r, true), "127.0.0.2");
}

class SearchTable : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    FakeLan::install();
  }
  void report(int index) { page->slotSDKSearchDeviceCallback(index); }
};

TEST_F(SearchTable, ResultsBecomeRowsAndARepeatRefreshesInPlace) {
  auto& lan = FakeLan::get();
  lan.results = {answer("CAM-B", "127.0.0.20"), answer("CAM-A", "127.0.0.3", "NVR-SIM")};
  lan.results[0].fullNetcomSupport = 255;
  lan.results[0].fullNetcomOn = 1;
  lan.results[0].dhcp = 1;
  makePage();
  EXPECT_EQ(page->m_lbSearchDevNum->text(), QString());
  report(0);
  report(1);
  QStandardItemModel* m = page->searchModel();
  ASSERT_EQ(m->rowCount(), 2);
  // Ascending by address as numbers: .3 before .20.
  EXPECT_EQ(rowTexts(m, 0).mid(0, 4), (QStringList{"127.0.0.3:555", "NVR", "ZEL", "CAM-A"}));
  EXPECT_EQ(rowTexts(m, 1), (QStringList{"127.0.0.20:8091", "IPC", "ZEL", "CAM-B", "", "Open", "Open", "", "V1.0.0"}));
  EXPECT_EQ(rowTexts(m, 0)[6], "Not Support");  // only IPC rows show the switch
  EXPECT_EQ(page->m_lbSearchDevNum->text(), "2");
  m->item(1, 0)->setCheckState(Qt::Checked);
  // The same index again: cells change in place, type, check state and count stay.
  lan.results[0].dhcp = 0;
  std::strcpy(lan.results[0].ip, "127.0.0.21");
  std::strcpy(lan.results[0].model, "NVR-CHANGED");
  report(0);
  ASSERT_EQ(m->rowCount(), 2);
  EXPECT_EQ(m->item(1, 0)->text(), "127.0.0.21:555");  // its model now names an NVR
  EXPECT_EQ(m->item(1, 1)->text(), "IPC");
  EXPECT_EQ(m->item(1, 5)->text(), "Close");
  EXPECT_EQ(m->item(1, 0)->checkState(), Qt::Checked);
  EXPECT_EQ(page->searchRecordAt(1)->searchIndex, 0);
  EXPECT_STREQ(page->searchRecordAt(1)->info.ip, "127.0.0.21");
}

// An answer that names its device only in part (no address, or no mask, or
// not as dotted IPv4 addresses) is not listed: its row would add and change
// a device at no address. Nor does one refresh the row of a whole answer.
TEST_F(SearchTable, PartialAnswersAreNotListedNorRefreshARow) {
  auto& lan = FakeLan::get();
  lan.results = {answer("NO-IP", ""),
                 answer("SHORT-IP", "127.0.0"),
                 answer("NO-MASK", "127.0.0.8", "IPC-SIM", ""),
                 answer("BAD-MASK", "127.0.0.9", "IPC-SIM", "255.0"),
                 answer("WHOLE", "127.0.0.10"),
                 answer("", "127.0.0.11")};
  makePage();
  for (int i = 0; i < static_cast<int>(lan.results.size()); ++i) report(i);
  QStandardItemModel* m = page->searchModel();
  ASSERT_EQ(m->rowCount(), 1);
  EXPECT_EQ(m->item(0, 3)->text(), "WHOLE");
  EXPECT_EQ(page->m_lbSearchDevNum->text(), "1");
  // The same device answers again, in part: its row stays as it was.
  lan.results[4].ip[0] = '\0';
  report(4);
  ASSERT_EQ(m->rowCount(), 1);
  EXPECT_EQ(m->item(0, 0)->text(), "127.0.0.10:8091");
  EXPECT_STREQ(page->searchRecordAt(0)->info.ip, "127.0.0.10");
}

// DHCP off and Full Netcom on or off for two checked devices, one refusing:
// the one that took the change shows it, the one that refused keeps its cell
// and is named to the user; with no refusal nothing is told.
TEST_F(SearchTable, ANetworkSwitchADeviceRefusesNamesThatDevice) {
  struct Case {
    const char* name;
    void (DeviceManageWidget::*press)();
    int column;
    const char* before;  // both cells before the press
    const char* after;   // the cell of the device that took the change
    const char* told;
  } cases[] = {
      {"close DHCP", &DeviceManageWidget::slotCloseDHCPBtnClicked, 5, "Open", "Close",
       "These devices did not close DHCP: "},
      {"open Full Netcom", &DeviceManageWidget::onOpenAllNetBtnClicked, 6, "Close", "Open",
       "These devices did not open Full Netcom: "},
      {"close Full Netcom", &DeviceManageWidget::onCloseAllNetBtnClicked, 6, "Open", "Close",
       "These devices did not close Full Netcom: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLan::install();
    auto& lan = FakeLan::get();
    lan.results = {answer("NET-A", "127.0.0.41"), answer("NET-B", "127.0.0.42")};
    for (OL_SEARCH_DEV_INFO& r : lan.results) {
      r.dhcp = 1;
      r.fullNetcomSupport = 255;
      r.fullNetcomOn = std::strcmp(c.before, "Open") == 0 ? 1 : 0;
    }
    makePage();
    report(0);
    report(1);
    QStandardItemModel* m = page->searchModel();
    ASSERT_EQ(m->rowCount(), 2);
    for (int r = 0; r < 2; ++r) {
      ASSERT_EQ(m->item(r, c.column)->text(), c.before);
      m->item(r, 0)->setCheckState(Qt::Checked);
    }
    asked.clear();
    lan.modifyAnswers = {0, -1};  // the first sent takes it, the second refuses
    (page.get()->*c.press)();
    ASSERT_EQ(lan.modifies.size(), 2u);
    const int took = rowOf(m, 3, QString::fromUtf8(lan.results[static_cast<size_t>(lan.modifies[0].first)].deviceId));
    const int kept = rowOf(m, 3, QString::fromUtf8(lan.results[static_cast<size_t>(lan.modifies[1].first)].deviceId));
    ASSERT_GE(took, 0);
    ASSERT_GE(kept, 0);
    EXPECT_EQ(m->item(took, c.column)->text(), c.after);
    EXPECT_EQ(m->item(kept, c.column)->text(), c.before);
    const OL_SEARCH_DEV_INFO& refused = page->searchRecordAt(kept)->info;
    EXPECT_EQ(c.column == 5 ? refused.dhcp : refused.fullNetcomOn, std::strcmp(c.before, "Open") == 0 ? 1 : 0);
    ASSERT_EQ(asked.size(), 1u) << "the refusal was not told";
    EXPECT_EQ(asked[0].text, std::string(c.told) + refused.deviceId + " (" + refused.ip + ")");

    // Pressed again, the refusing device alone is sent the change; it takes it now.
    asked.clear();
    lan.modifies.clear();
    (page.get()->*c.press)();
    ASSERT_EQ(lan.modifies.size(), 1u);
    EXPECT_EQ(m->item(kept, c.column)->text(), c.after);
    EXPECT_TRUE(asked.empty()) << asked[0].text;
    page.reset();
  }
}

TEST_F(SearchTable, ResultsOfDevicesTheClientHasAreHidden) {
  auto& lan = FakeLan::get();
  lan.results = {answer("KNOWN", "127.0.0.5"), answer("OTHER", "127.0.0.5"), answer("ONV", "127.0.0.6", "ONVIF_IPNC"),
                 answer("CAM", "127.0.0.7")};
  addKnownDevice("127.0.0.5", "KNOWN");
  addKnownDevice("127.0.0.6", "X");
  addKnownDevice("127.0.0.7", "RTSP1", 8);
  registry->devInfo("127.0.0.7")->devIsOnline = 1;
  makePage();
  for (int i = 0; i < 4; ++i) report(i);
  // Same ID at its address: hidden; another ID there (a conflict): shown;
  // ONVIF at a known address: hidden; at a connected RTSP device's address: hidden.
  QStandardItemModel* m = page->searchModel();
  ASSERT_EQ(m->rowCount(), 1);
  EXPECT_EQ(m->item(0, 3)->text(), "OTHER");
  registry->devInfo("127.0.0.7")->devIsOnline = 0;
  report(3);
  EXPECT_EQ(m->rowCount(), 2);
}

TEST_F(SearchTable, SortToggleAndCheckBoxes) {
  auto& lan = FakeLan::get();
  lan.results = {answer("A", "127.0.0.9"), answer("B", "127.0.0.10"), answer("C", "127.0.0.200")};
  makePage();
  for (int i = 0; i < 3; ++i) report(i);
  QStandardItemModel* m = page->searchModel();
  ASSERT_EQ(m->rowCount(), 3);
  EXPECT_EQ(m->item(2, 0)->text(), "127.0.0.200:8091");  // by address as a number
  page->onSearchDevTableViewSort(0);                     // ascending, toggle to 1
  page->onSearchDevTableViewSort(0);                     // descending
  EXPECT_EQ(m->item(0, 0)->text(), "127.0.0.200:8091");
  // Checks: a click on column 0 when every row is checked sets the header box.
  for (int r = 0; r < 3; ++r) m->item(r, 0)->setCheckState(Qt::Checked);
  page->SearchViewTableItemClicked(m->index(1, 1));
  EXPECT_EQ(page->searchAllBox()->checkState(), Qt::Unchecked);
  page->SearchViewTableItemClicked(m->index(1, 0));
  EXPECT_EQ(page->searchAllBox()->checkState(), Qt::Checked);
  page->searchAllBox()->setCheckState(Qt::Unchecked);
  page->SearchAllChkBoxStateChanged();
  for (int r = 0; r < 3; ++r) EXPECT_EQ(m->item(r, 0)->checkState(), Qt::Unchecked);
}

TEST_F(SearchTable, StartAndStopKeepRowsUntilTheNextStart) {
  auto& lan = FakeLan::get();
  lan.results = {answer("A", "127.0.0.9")};
  makePage();
  page->onSearchDevBtnClicked();
  EXPECT_TRUE(page->isSearching());
  EXPECT_EQ(page->m_SearchDevBtn->text(), "Stop SearchDev");
  EXPECT_FALSE(page->m_OneClickAddBtn->isEnabled());
  EXPECT_TRUE(page->freeAddressTimer()->isActive());
  // The first search still runs: the adapters' search waits for it.
  EXPECT_TRUE(page->searchRestartTimer()->isActive());
  report(0);
  page->setFreeAddresses({{"127.0.0.99", "255.0.0.0", "", ""}});
  page->onSearchDevBtnClicked();
  EXPECT_FALSE(page->isSearching());
  EXPECT_EQ(page->m_SearchDevBtn->text(), "Start SearchDev");
  EXPECT_TRUE(page->m_OneClickAddBtn->isEnabled());
  EXPECT_FALSE(page->freeAddressTimer()->isActive());
  EXPECT_TRUE(page->freeAddresses().isEmpty());
  EXPECT_EQ(page->searchModel()->rowCount(), 1);
  // The next start clears the table; it lists again only what the SDK still
  // holds (nothing here).
  lan.results.clear();
  page->onSearchDevBtnClicked();
  EXPECT_EQ(page->searchModel()->rowCount(), 0);
  EXPECT_EQ(page->m_lbSearchDevNum->text(), QString());
  page->onSearchDevBtnClicked();
}

// A search the SDK could not start (no socket to search from) is said, and
// the page stays ready to start again; the one-click add asks nothing of the
// main window then.
TEST_F(SearchTable, ASearchThatCannotStartSaysSoAndCanBeStartedAgain) {
  auto& lan = FakeLan::get();
  lan.startResult = OL_ERR_IO;
  makePage();
  page->onSearchDevBtnClicked();
  EXPECT_FALSE(page->isSearching());
  EXPECT_EQ(page->m_SearchDevBtn->text(), "Start SearchDev") << "the page looks as if it searched";
  EXPECT_TRUE(page->m_OneClickAddBtn->isEnabled());
  EXPECT_FALSE(page->freeAddressTimer()->isActive());
  ASSERT_TRUE(page->hintBox()->isVisible()) << "a search that never started lists nothing without a word";
  EXPECT_EQ(page->hintBox()->text(),
            "The LAN search could not start. Check the network connection and try again.");
  page->hintBox()->hide();
  page->onOneClickAddBtnClicked();
  EXPECT_TRUE(page->hintBox()->isVisible());
  EXPECT_EQ(mainWindow->count(EVENT_AUTO_ADD_DEVICES), 0);
  page->hintBox()->hide();
  // Once the search can start, it does.
  lan.startResult = 0;
  lan.results = {answer("A", "127.0.0.9")};
  page->onSearchDevBtnClicked();
  EXPECT_TRUE(page->isSearching());
  EXPECT_EQ(page->searchModel()->rowCount(), 1);
  EXPECT_FALSE(page->hintBox()->isVisible());
  page->onSearchDevBtnClicked();
}

// The SDK keeps the answers of earlier searches and calls back only for new
// or changed ones: a search started again lists the devices it already knows
// at once, or a device deleted after an earlier search never came back.
TEST_F(SearchTable, ASearchStartedAgainListsTheAnswersTheSdkAlreadyHolds) {
  auto& lan = FakeLan::get();
  lan.results = {answer("A", "127.0.0.9"), answer("B", "127.0.0.10")};
  makePage();
  page->onSearchDevBtnClicked();
  EXPECT_EQ(page->searchModel()->rowCount(), 2) << "listed without a callback";
  EXPECT_EQ(page->m_lbSearchDevNum->text(), "2");
  page->onSearchDevBtnClicked();
}

TEST_F(SearchTable, PageFrameHidesTheUnusedButtonsAndSizesColumns) {
  makePage();
  page->show();
  EXPECT_FALSE(page->m_ModifyAllIPBtn->isVisible());
  EXPECT_FALSE(page->m_UpLoadConfigBtn->isVisible());
  EXPECT_TRUE(page->m_RestoreBtn->isVisible());
  EXPECT_EQ(page->searchModel()->columnCount(), 9);
  EXPECT_EQ(page->addedModel()->columnCount(), 7);
  EXPECT_EQ(page->searchModel()->headerData(5, Qt::Horizontal).toString(), "DHCP");
}

// The one-device address dialog is modal, and search reports already on
// their way still come while it is open: a device reported meanwhile sorts
// in before the changed one, or the changed device's row goes. The new
// address goes to the changed device's own row and record, or to no row.
TEST_F(SearchTable, ANewAddressLandsOnItsOwnDevicesRowWhateverCameMeanwhile) {
  struct Case {
    const char* what;
    bool rowGoes;  // else a device that sorts first is reported
  } cases[] = {{"a device reported meanwhile", false}, {"the device's row went meanwhile", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeLan::install();
    FakeLan::get().results = {answer("CAM-M", "127.0.0.50"), answer("CAM-Y", "127.0.0.51")};
    makePage();
    report(0);
    report(1);
    QStandardItemModel* m = page->searchModel();
    ASSERT_EQ(m->rowCount(), 2);
    const auto shown = [m](const char* id) {
      const int r = rowOf(m, 3, id);
      return r < 0 ? std::string("(no row)") : m->item(r, 0)->text().toStdString();
    };
    const std::string otherBefore = shown("CAM-M");
    m->item(rowOf(m, 3, "CAM-Y"), 0)->setCheckState(Qt::Checked);
    whenModal([&](QWidget* w) {
      auto* dlg = qobject_cast<ModifyNetInfoDlg*>(w);
      if (!dlg) {
        ADD_FAILURE() << "another dialog: " << w->metaObject()->className();
        w->close();
        return;
      }
      if (c.rowGoes) {
        ORV_DEV_INFO added;  // the device, added to the client meanwhile, leaves the search table
        fitText(added.key, devmanage::searchDeviceKey(FakeLan::get().results[1]).toUtf8());
        fitText(added.devId, "CAM-Y");
        page->removeFromSearchTable(&added, 1);
      } else {
        FakeLan::get().results.push_back(answer("CAM-A", "127.0.0.5"));
        report(2);
      }
      enterAddressAndConfirm(dlg, "127.0.0.40");
    });
    page->onModifyIPBtnClicked();
    ASSERT_EQ(FakeLan::get().modifies.size(), 1u);
    EXPECT_STREQ(FakeLan::get().modifies[0].second.deviceId, "CAM-Y");
    EXPECT_EQ(shown("CAM-M"), otherBefore);
    if (c.rowGoes) {
      EXPECT_EQ(m->rowCount(), 1);
    } else {
      ASSERT_EQ(m->rowCount(), 3);
      EXPECT_EQ(shown("CAM-A"), "127.0.0.5:8091");
      EXPECT_EQ(shown("CAM-Y"), "127.0.0.40:8091");
      EXPECT_STREQ(page->searchRecordAt(rowOf(m, 3, "CAM-Y"))->info.ip, "127.0.0.40");
      // The row sorts by its new address (before CAM-M's .50, no longer after it).
      m->setSortRole(Qt::UserRole);
      m->sort(0, Qt::AscendingOrder);
      EXPECT_LT(rowOf(m, 3, "CAM-Y"), rowOf(m, 3, "CAM-M"));
    }
    page.reset();
  }
}
