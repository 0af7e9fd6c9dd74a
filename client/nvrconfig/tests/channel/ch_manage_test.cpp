// The channel management dialog: opening and closing, the channel list, the
// camera search, binding, deleting, editing and address changes, driven
// through its slots and answers with the requests recorded.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QKeyEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <string>

#include "orvalink/orvalink.h"
#include "ch_add_dev_dlg.h"
#include "ch_edit_dev_dlg.h"
#include "ch_modify_all_ip_dlg.h"
#include "ch_modify_ip_dlg.h"
#include "ch_test_support.h"
#include "ch_text.h"
#include "devname/edit_channel_name_dlg.h"
#include "nvrconfig/nvr_limits.h"
#include "nvrconfig/nvr_page_guard.h"
#include "testenv/wait_until.h"

using namespace chtest;

namespace {

class ManageTest : public ChannelTest {};

// ---- frame ----------------------------------------------------------------

TEST_F(ManageTest, OpeningSetsRowsPollAndNetworkButtonByKind) {
  widget->setDevice(&nvr);
  EXPECT_FALSE(widget->m_NVRNetBtn->isHidden());
  ORV_DEV_INFO cloud;
  cloud.type = DEV_KIND_CLOUD_NVR;
  setKey(&cloud, "CLOUDNVR1");
  widget->setDevice(&cloud);
  EXPECT_TRUE(widget->m_NVRNetBtn->isHidden());
  widget->setDevice(&nvr);
  EXPECT_FALSE(widget->m_NVRNetBtn->isHidden());
  widget->initView();
  EXPECT_EQ(widget->m_AddDevTableWidget->rowCount(), 8);
  EXPECT_TRUE(widget->channelListTimer()->isActive());
  EXPECT_EQ(widget->channelListTimer()->interval(), 3000);

  widget->OnGetNVRListTimer();
  ASSERT_EQ(sdk.of(3803).size(), 1u);
  EXPECT_EQ(sdk.of(3803)[0].text, "");
  EXPECT_EQ(sdk.of(3803)[0].channel, -1);
  cloud.channelCount = 4;
  widget->setDevice(&cloud);
  widget->OnGetNVRListTimer();
  EXPECT_EQ(sdk.of(3803).back().text, "<REQUEST_PARAM\r\nDivideResponse=\"16\"\r\n/>");
}

TEST_F(ManageTest, CloseEmptiesTheChannelTableAndStopsThePoll) {
  open();
  answerChannels({{1, "192.168.1.20"}});
  QSignalSpy rejected(widget.get(), SIGNAL(rejected()));
  widget->onbtnCloseclicked();
  EXPECT_EQ(widget->m_AddDevTableWidget->rowCount(), 0);
  EXPECT_FALSE(widget->channelListTimer()->isActive());
  EXPECT_EQ(grid.remoteShown, std::vector<bool>{false});
  EXPECT_EQ(rejected.count(), 1);
  // Opened again: empty rows for the new NVR until its first answer.
  nvr.channelCount = 4;
  widget->initView();
  EXPECT_EQ(widget->m_AddDevTableWidget->rowCount(), 4);
  EXPECT_EQ(cell(0, 1), "<none>");
}

// The camera dialogs are for a channel or camera of the NVR the manager
// showed: they end with it, and none is left to act on the NVR it shows next.
TEST_F(ManageTest, ClosingEndsTheCameraDialogsOpenForItsNvr) {
  open();
  widget->show();
  answerChannels({{1, "192.168.1.20"}});
  search({searchAnswer("192.168.1.64")});
  widget->onAddDevTableWidgetDoubleClicked(widget->m_AddDevTableWidget->model()->index(2, 1));
  widget->onAddDevTableWidgetDoubleClicked(widget->m_AddDevTableWidget->model()->index(0, 1));
  widget->m_SearchDevTableView->selectRow(0);
  widget->onModifyIPBtnClicked();
  check(0);
  widget->onModifyAllIPBtnClicked();
  const QList<QWidget*> dialogs = {widget->addDevDialog(), widget->editDevDialog(), widget->modifyIPDialog(),
                                   widget->modifyAllIPDialog()};
  for (QWidget* d : dialogs) ASSERT_TRUE(d->isVisible()) << d->metaObject()->className();
  widget->addDevDialog()->m_IPAddrlineEdit->setText("192.168.1.77");
  widget->onbtnCloseclicked();
  for (QWidget* d : dialogs) EXPECT_FALSE(d->isVisible()) << d->metaObject()->className();
  // Opened for another NVR: no dialog of the first one is there to bind its camera.
  ORV_DEV_INFO other;
  other.type = DEV_KIND_LOCAL_NVR;
  other.loginHandle = 8;
  other.channelCount = 8;
  setKey(&other, "192.168.1.31");
  widget->setDevice(&other);
  widget->initView();
  widget->show();
  for (QWidget* d : dialogs) EXPECT_FALSE(d->isVisible()) << d->metaObject()->className();
  EXPECT_EQ(widget->addDevDialog()->m_IPAddrlineEdit->text(), "");
  EXPECT_TRUE(sdk.of(3804).empty());
}

TEST_F(ManageTest, EscapeEndsTheDialogLikeTheCloseButton) {
  open();
  answerChannels({{1, "192.168.1.20"}});
  widget->show();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(widget.get(), &escape);
  EXPECT_FALSE(widget->isVisible());
  EXPECT_FALSE(widget->channelListTimer()->isActive());
  EXPECT_EQ(grid.remoteShown, std::vector<bool>{false});
  EXPECT_EQ(widget->m_AddDevTableWidget->rowCount(), 0);
}

TEST_F(ManageTest, GeometriesFollowTheScreen) {
  EXPECT_EQ(widget->openingGeometry(), QRect((1920 - 1152) / 2, (1040 - 810) / 2, 1152, 810));
  open();
  widget->onNVRNetBtnClicked();
  ASSERT_EQ(grid.runs.size(), 1u);
  EXPECT_EQ(grid.runs[0].device, &nvr);
  EXPECT_EQ(grid.runs[0].group, 7);
  EXPECT_EQ(grid.runs[0].channel, 0);
  EXPECT_EQ(grid.runs[0].geometry.size(), QSize(1152, 810));
  MainChannelManageWidget::setScreenReader([](QRect* full, QRect* available) {
    *full = QRect(0, 0, 2560, 1440);
    *available = QRect(0, 0, 2560, 1400);
  });
  EXPECT_EQ(widget->openingGeometry().size(), QSize(1530, 1220));
  widget->onNVRNetBtnClicked();
  EXPECT_EQ(grid.runs[1].geometry, QRect((2560 - 1280) / 2, (1400 - 840) / 2, 1280, 840));
}

TEST_F(ManageTest, ColumnWidthsAreSharesOf730) {
  open();
  widget->resize(915, 642);
  widget->show();
  const int w = widget->m_AddDevTableWidget->width();
  const int shares[] = {70, 120, 60, 300, 130, 50};
  for (int c = 0; c < 6; ++c) EXPECT_EQ(widget->m_AddDevTableWidget->columnWidth(c), w * shares[c] / 730) << c;
  const int h = widget->m_AddDevTableWidget->horizontalHeader()->height();
  EXPECT_EQ(widget->channelHeaderCheckBox()->geometry(), QRect(5, (h - 20) / 2, 20, 20));
}

// ---- channel list -----------------------------------------------------------

TEST_F(ManageTest, ChannelListFillsRowsAndKeepsTheSameCamera) {
  open();
  auto channelRecord = std::make_shared<ORV_DEV_INFO>();
  ASSERT_EQ(registry.addDevInfo("192.168.1.30-CH-3", channelRecord), 0);
  ASSERT_EQ(widget->onChannelListResponse(
                &nvr, ChannelTest::channelInfo(3, "192.168.1.20", "ONVIF", 2, "ChannnelName=\"4142\"")
                          .replace("ChannnelName=\"\" ", "")),
            0);
  EXPECT_EQ(cell(2, 0), "3");
  EXPECT_EQ(widget->m_AddDevTableWidget->item(2, 0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(cell(2, 1), "192.168.1.20");
  EXPECT_EQ(cell(2, 2), "ONVIF");
  EXPECT_EQ(cell(2, 3), "AB");
  EXPECT_EQ(cell(2, 4), "connection succeed");
  QWidget* del = widget->m_AddDevTableWidget->cellWidget(2, 5);
  ASSERT_NE(del, nullptr);
  ASSERT_NE(del->findChild<QPushButton*>(), nullptr);
  EXPECT_EQ(del->findChild<QPushButton*>()->maximumSize(), QSize(25, 25));
  EXPECT_EQ(channelRecord->channelProtocol, 1);
  ChannelDevInfo* rec = widget->channelRecord(2);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->channelId, 3);
  EXPECT_STREQ(rec->password, "pw");

  // The same camera again: the check mark, record and button stay; the login follows.
  widget->m_AddDevTableWidget->item(2, 0)->setCheckState(Qt::Checked);
  widget->onChannelListResponse(&nvr, ChannelTest::channelInfo(3, "192.168.1.20", "ONVIF", 5).replace("\"pw\"", "\"new\""));
  EXPECT_EQ(widget->m_AddDevTableWidget->item(2, 0)->checkState(), Qt::Checked);
  EXPECT_EQ(widget->channelRecord(2), rec);
  EXPECT_EQ(widget->m_AddDevTableWidget->cellWidget(2, 5), del);
  EXPECT_STREQ(rec->password, "new");
  EXPECT_EQ(cell(2, 4), "Connection failed: communication error");

  // Freed: no record, no protocol, no button.
  widget->onChannelListResponse(&nvr, ChannelTest::channelInfo(3, "", "ONVIF", 0));
  EXPECT_EQ(widget->channelRecord(2), nullptr);
  EXPECT_EQ(cell(2, 0), "3");
  EXPECT_EQ(cell(2, 1), "");
  EXPECT_EQ(cell(2, 2), "");
  EXPECT_EQ(widget->m_AddDevTableWidget->cellWidget(2, 5), nullptr);
}

// A channel list poll the NVR refuses or leaves unanswered (it went silent,
// its connection was lost) says the table may be out of date; the next poll
// it answers takes that word back, and a word of another kind stays.
TEST_F(ManageTest, AChannelListTheNvrDoesNotSendIsTold) {
  setDeviceAnswerDeadlineMs(50);
  open();
  answerChannels({{1, "192.168.1.20"}});
  const QString stale = "The NVR did not send its channel list: the channels shown may be out of date. ";
  struct Case {
    const char* name;
    int result;  // the NVR's, or kNvrNoAnswer, kNvrConnectionLost for none
    QString status;
  } cases[] = {
      {"refused", -4, stale + "It answered with error -4."},
      {"unanswered", kNvrNoAnswer, stale + "It did not answer."},
      {"connection lost", kNvrConnectionLost, stale + RequestOutcome::connectionLostText()},
  };
  for (const Case& c : cases) {
    widget->OnGetNVRListTimer();
    if (c.result == kNvrConnectionLost) {
      DeviceAnswer lost = answerOf(nvr, OL_EVENT_OFFLINE, 0);
      lost.event = true;
      lost.packedCode = OL_EVENT_OFFLINE;
      AnswerRouter::instance().deliver(lost);
    } else if (c.result == kNvrNoAnswer) {
      EXPECT_TRUE(waitUntil([&] { return !widget->m_lblSaveStatus->text().isEmpty(); }, 5000)) << c.name;
    } else {
      answer(3803, c.result, "<RESPONSE_PARAM Result=\"-4\"/>");
    }
    EXPECT_EQ(widget->m_lblSaveStatus->text(), c.status) << c.name;
    EXPECT_EQ(cell(0, 1), "192.168.1.20") << c.name << ": what was shown stays";
    widget->OnGetNVRListTimer();
    answer(3803, 0, channelInfo(1, "192.168.1.20").toUtf8());
    EXPECT_EQ(widget->m_lblSaveStatus->text(), "") << c.name << ": answered again";
  }
  // A poll answered after another word was shown leaves that word.
  widget->OnGetNVRListTimer();
  answer(3803, -4, "<RESPONSE_PARAM Result=\"-4\"/>");
  widget->m_lblSaveStatus->setText("The NVR did not bind the camera. It answered with error -1.");
  widget->OnGetNVRListTimer();
  answer(3803, 0, channelInfo(1, "192.168.1.20").toUtf8());
  EXPECT_EQ(widget->m_lblSaveStatus->text(), "The NVR did not bind the camera. It answered with error -1.");
  setDeviceAnswerDeadlineMs(0);
}

// A poll is not sent while the one before waits for its answer: a silent NVR
// gathers no pile of polls, and each answer is the one poll's.
TEST_F(ManageTest, OneChannelListPollWaitsAtATime) {
  setDeviceAnswerDeadlineMs(50);
  open();
  widget->OnGetNVRListTimer();
  widget->OnGetNVRListTimer();
  EXPECT_EQ(sdk.of(3803).size(), 1u) << "the first poll still waits";
  answer(3803, 0, channelInfo(1, "192.168.1.20").toUtf8());
  EXPECT_EQ(cell(0, 1), "192.168.1.20");
  widget->OnGetNVRListTimer();
  EXPECT_EQ(sdk.of(3803).size(), 2u) << "answered: the next poll goes";
  // Unanswered by its deadline: the poll after it goes out.
  EXPECT_TRUE(waitUntil([&] { return !widget->m_lblSaveStatus->text().isEmpty(); }, 5000));
  widget->OnGetNVRListTimer();
  EXPECT_EQ(sdk.of(3803).size(), 3u);
  setDeviceAnswerDeadlineMs(0);
}

TEST_F(ManageTest, ChannelListRtspUnknownStateAndRefusals) {
  open();
  widget->onChannelListResponse(&nvr, "<ChannelInfo ChannelId=\"1\" IpAddr=\"\" Protocol=\"RTSP\" "
                                      "RtspDomain=\"cam.local\" RtspMainResPort=\"554\" RtspMainResPath=\"a&b\" "
                                      "RtspSubResPort=\"0\" Status=\"15\"/>"
                                      "<ChannelInfo ChannelId=\"99\" IpAddr=\"1.1.1.1\" Protocol=\"ZEL\"/>");
  EXPECT_EQ(cell(0, 1), "cam.local");
  EXPECT_EQ(cell(0, 4), "unknown");
  ChannelDevInfo* rec = widget->channelRecord(0);
  ASSERT_NE(rec, nullptr);
  EXPECT_STREQ(rec->rtspDomain, "cam.local");
  EXPECT_STREQ(rec->rtspMainResPath, "a&b");
  EXPECT_EQ(rec->rtspMainResPort, 554);

  ORV_DEV_INFO other;
  other.type = DEV_KIND_LOCAL_NVR;
  other.loginHandle = 9;
  EXPECT_EQ(widget->onChannelListResponse(&other, ChannelTest::channelInfo(2, "1.2.3.4")), -1);
  EXPECT_EQ(widget->onChannelListResponse(nullptr, ChannelTest::channelInfo(2, "1.2.3.4")), -1);
  EXPECT_EQ(cell(1, 1), "<none>");
  // Cloud NVRs all carry login handle 0: another one's answer is refused too.
  ORV_DEV_INFO cloudA, cloudB;
  cloudA.type = cloudB.type = DEV_KIND_CLOUD_NVR;
  cloudA.channelCount = 8;
  widget->setDevice(&cloudA);
  EXPECT_EQ(widget->onChannelListResponse(&cloudB, ChannelTest::channelInfo(2, "1.2.3.4")), -1);
  EXPECT_EQ(cell(1, 1), "<none>");
  EXPECT_EQ(widget->onChannelListResponse(&cloudA, ChannelTest::channelInfo(2, "1.2.3.4")), 0);
  EXPECT_EQ(cell(1, 1), "1.2.3.4");
}

// ---- search -----------------------------------------------------------------

TEST_F(ManageTest, SearchStartsEndsAndShowsUnboundCamerasSorted) {
  open();
  widget->onSearchDevBtnClicked();
  ASSERT_EQ(sdk.of(3801).size(), 1u);
  EXPECT_TRUE(widget->searchTimer()->isActive());
  EXPECT_EQ(widget->searchTimer()->interval(), 10000);
  EXPECT_FALSE(widget->m_AddDevBtn->isEnabled());
  EXPECT_TRUE(widget->m_EditDevBtn->isEnabled());
  answerChannels({{1, "192.168.1.40"}});
  for (const char* ip : {"10.0.0.10", "10.0.0.9", "192.168.1.2", "192.168.1.40"})
    widget->onSearchDevResponse(0, searchAnswer(ip).toUtf8().constData());
  widget->OnDevSearchTimer();
  EXPECT_FALSE(widget->searchTimer()->isActive());
  EXPECT_EQ(widget->searchFinishTimer()->interval(), 3000);
  widget->OnCheckDevSearchRecvFinshTimer();  // four new records: goes on
  EXPECT_TRUE(widget->searchFinishTimer()->isActive());
  EXPECT_EQ(widget->searchModel()->rowCount(), 0);
  widget->OnCheckDevSearchRecvFinshTimer();
  EXPECT_FALSE(widget->searchFinishTimer()->isActive());
  EXPECT_EQ(sdk.of(3802).size(), 1u);
  EXPECT_TRUE(widget->m_AddDevBtn->isEnabled());
  // The bound camera is listed but not shown.
  EXPECT_EQ(widget->searchRecords().size(), 4);
  EXPECT_EQ(searchColumn(), (QStringList{"10.0.0.9", "10.0.0.10", "192.168.1.2"}));
  EXPECT_EQ(searchColumn(2), (QStringList{"CAM", "CAM", "CAM"}));

  widget->onSearchDevTableViewSort(0);
  EXPECT_EQ(searchColumn(), (QStringList{"192.168.1.2", "10.0.0.10", "10.0.0.9"}));
  widget->onSearchDevTableViewSort(3);  // shared toggle: ascending, then descending
  widget->onSearchDevTableViewSort(0);
  EXPECT_EQ(searchColumn().first(), "10.0.0.9");
}


// An NVR that names ever more cameras in one search neither grows the list
// past its limit nor keeps the search going: past the limit its answers are
// refused, and the search ends at the next receive check.
TEST_F(ManageTest, ASearchListsNoMoreCamerasThanItsLimit) {
  open();
  widget->onSearchDevBtnClicked();
  auto address = [](int n) { return QString("10.%1.%2.%3").arg(n / 65536).arg(n / 256 % 256).arg(n % 256); };
  for (int n = 0; n < kNvrMaxSearchRecords; ++n)
    ASSERT_EQ(widget->onSearchDevResponse(0, searchAnswer(address(n)).toUtf8().constData()), 0) << n;
  widget->OnDevSearchTimer();
  widget->OnCheckDevSearchRecvFinshTimer();  // new records since the start: goes on
  EXPECT_TRUE(widget->searchFinishTimer()->isActive());
  for (int n = kNvrMaxSearchRecords; n < kNvrMaxSearchRecords + 5; ++n)
    EXPECT_EQ(widget->onSearchDevResponse(0, searchAnswer(address(n)).toUtf8().constData()), -1) << n;
  // A camera already listed is still brought up to date.
  EXPECT_EQ(widget->onSearchDevResponse(0, searchAnswer(address(7)).toUtf8().constData()), 0);
  EXPECT_EQ(widget->searchRecords().size(), kNvrMaxSearchRecords);
  widget->OnCheckDevSearchRecvFinshTimer();
  EXPECT_FALSE(widget->searchFinishTimer()->isActive()) << "the search ended";
  EXPECT_EQ(widget->searchModel()->rowCount(), kNvrMaxSearchRecords);
  EXPECT_TRUE(widget->m_AddDevBtn->isEnabled());
}
TEST_F(ManageTest, SearchMergesOneRecordPerAddressPreferringTheMakersProtocol) {
  open();
  widget->onSearchDevBtnClicked();
  EXPECT_EQ(widget->onSearchDevResponse(0, searchAnswer("10.0.0.5", "ONVIF").replace("\"admin\"", "\"first\"").toUtf8().constData()),
            0);
  EXPECT_EQ(widget->onSearchDevResponse(
                0, searchAnswer("10.0.0.5", "ZEL").replace("00:11", "AA:BB").replace("\"admin\"", "\"second\"").toUtf8().constData()),
            0);
  EXPECT_EQ(widget->onSearchDevResponse(0, searchAnswer("10.0.0.5", "ONVIF").replace("00:11", "CC").toUtf8().constData()), -1);
  EXPECT_EQ(widget->onSearchDevResponse(0, "<IPCINFO IPAddress=\"1.1.1.1\"/>"), 0);
  EXPECT_EQ(widget->onSearchDevResponse(0, "junk"), -1);
  ASSERT_EQ(widget->searchRecords().size(), 1);
  const SearchDevInfo* r = widget->searchRecords().first();
  EXPECT_EQ(r->protocol, 0);
  EXPECT_STREQ(r->macAddress, "AA:BB");
  EXPECT_STREQ(r->username, "first");
  EXPECT_EQ(r->onvifPort, 80);
  EXPECT_EQ(r->zelPort, 8091);
}

// Whether the NVR searches at all is its answer to the search request: a
// refusal or a request that could not leave ends the search at once and is
// told, so is no answer; an answer taken (the first camera, or none found)
// lets the search run on its timers.
TEST_F(ManageTest, ASearchTheNvrRefusesOrLeavesUnansweredIsTold) {
  setDeviceAnswerDeadlineMs(50);
  open();
  struct Case {
    const char* name;
    int sendResult;
    int result;
    QByteArray answer;  // null: none comes
    bool ends;          // the search ends at once
    std::string status;
  } cases[] = {
      {"a camera", 0, 0, searchAnswer("192.168.1.64").toUtf8(), false, ""},
      {"no camera", 0, 0, "<RESPONSE_PARAM Result=\"0\"/>", false, ""},
      {"refused", 0, -2, "<RESPONSE_PARAM Result=\"-2\"/>", true,
       "The NVR did not search for cameras. It answered with error -2."},
      {"not sent", -1, 0, QByteArray(), true, "The NVR did not search for cameras. The request could not be sent."},
      {"unanswered", 0, 0, QByteArray(), false, "The NVR did not search for cameras. It did not answer."},
  };
  for (const Case& c : cases) {
    widget->m_lblSaveStatus->setText("an earlier word");
    sdk.result = c.sendResult;
    widget->onSearchDevBtnClicked();
    sdk.result = 0;
    if (c.sendResult == 0) {
      EXPECT_EQ(widget->m_lblSaveStatus->text(), "") << c.name << ": nothing is known yet";
      if (c.answer.isNull())
        EXPECT_TRUE(waitUntil([&] { return !widget->m_lblSaveStatus->text().isEmpty(); }, 5000)) << c.name;
      else
        answer(3801, c.result, c.answer);
    }
    EXPECT_EQ(widget->m_lblSaveStatus->text().toStdString(), c.status) << c.name;
    EXPECT_EQ(widget->searchTimer()->isActive(), !c.ends) << c.name;
    EXPECT_EQ(widget->m_SearchDevBtn->isEnabled(), c.ends) << c.name;
  }
  // The NVR left while its search ran: its outcome is not told for the next.
  widget->onSearchDevBtnClicked();
  ORV_DEV_INFO other;
  other.type = DEV_KIND_LOCAL_NVR;
  other.loginHandle = 8;
  setKey(&other, "192.168.1.31");
  widget->setDevice(&other);
  answer(3801, -2, "<RESPONSE_PARAM Result=\"-2\"/>");
  EXPECT_EQ(widget->m_lblSaveStatus->text(), "");
  setDeviceAnswerDeadlineMs(0);
}

TEST_F(ManageTest, NewSearchStopsTheEarlierReceiveCheck) {
  open();
  search({searchAnswer("10.0.0.5")});
  widget->onSearchDevBtnClicked();
  widget->OnDevSearchTimer();
  widget->onSearchDevBtnClicked();  // closed and opened within seconds
  EXPECT_FALSE(widget->searchFinishTimer()->isActive());
  EXPECT_TRUE(widget->searchTimer()->isActive());
}

TEST_F(ManageTest, SearchCheckBoxesFollowTheRows) {
  open();
  search({searchAnswer("10.0.0.1"), searchAnswer("10.0.0.2")});
  QStandardItemModel* m = widget->searchModel();
  widget->searchHeaderCheckBox()->setChecked(true);
  EXPECT_EQ(m->item(0, 0)->checkState(), Qt::Checked);
  EXPECT_EQ(m->item(1, 0)->checkState(), Qt::Checked);
  check(1, false);
  widget->SearchViewTableItemClicked(m->index(1, 0));
  EXPECT_FALSE(widget->searchHeaderCheckBox()->isChecked());
  EXPECT_EQ(m->item(0, 0)->checkState(), Qt::Checked);  // the rows keep their states
  check(1, true);
  widget->SearchViewTableItemClicked(m->index(1, 0));
  EXPECT_TRUE(widget->searchHeaderCheckBox()->isChecked());
  // The box keeps its state over a new search whose rows start unchecked.
  search({searchAnswer("10.0.0.3")});
  EXPECT_TRUE(widget->searchHeaderCheckBox()->isChecked());
  EXPECT_EQ(m->item(0, 0)->checkState(), Qt::Unchecked);
}

// ---- adding -----------------------------------------------------------------

TEST_F(ManageTest, AddDeviceFillsTheFreeRowsFromTheCheckedCameras) {
  open();
  answerChannels({{1, "a"}, {2, "b"}, {4, "c"}, {5, "d"}, {6, "e"}, {8, "f"}});
  search({searchAnswer("192.168.1.61"), searchAnswer("192.168.1.62", "ONVIF"), searchAnswer("192.168.1.63"),
          searchAnswer("192.168.1.64"), searchAnswer("192.168.1.65")});
  for (int r = 0; r < 5; ++r) check(r);
  widget->onAddDevBtnClicked();
  ASSERT_EQ(sdk.of(3804).size(), 1u);
  const std::string t = sdk.of(3804)[0].text;
  EXPECT_NE(t.find("ChannelId=\"2\"\nProtocol=\"ZEL\"\nDevMode=\"0\"\nIPAddress=\"192.168.1.61\"\nCtrlPort=\"8091\""),
            std::string::npos);
  EXPECT_NE(t.find("ChannelId=\"6\"\nProtocol=\"ONVIF\"\nDevMode=\"0\"\nIPAddress=\"192.168.1.62\"\nCtrlPort=\"80\""),
            std::string::npos);
  EXPECT_EQ(t.find("192.168.1.63"), std::string::npos);
  EXPECT_EQ(t.find('\r'), std::string::npos);
  int picked = 0;
  for (const SearchDevInfo* r : widget->searchRecords()) picked += r->addState == SEARCH_PICKED;
  EXPECT_EQ(picked, 2);
  // Nothing checked: nothing sent.
  for (int r = 0; r < 5; ++r) check(r, false);
  sdk.requests.clear();
  widget->onAddDevBtnClicked();
  EXPECT_TRUE(sdk.of(3804).empty());
}

TEST_F(ManageTest, TwoLensCamerasTakeTwoChannelsOfTheBudget) {
  struct Case {
    const char* name;
    int freeRows;
    std::vector<long long> features;  // checked cameras in table order
    std::vector<std::string> sent;    // addresses in the command
    std::string devMode;
  };
  const Case cases[] = {
      {"both channels for a two-lens camera", 2, {1, 0}, {"192.168.1.61"}, "DevMode=\"1\""},
      {"one channel: the two-lens camera passed over", 1, {1, 0}, {"192.168.1.62"}, "DevMode=\"0\""},
  };
  for (const Case& c : cases) {
    SetUp();
    open();
    std::vector<std::pair<int, QString>> bound;
    for (int id = 1; id <= 8 - c.freeRows; ++id) bound.push_back({id, QString("x%1").arg(id)});
    answerChannels(bound);
    QStringList answers;
    for (size_t i = 0; i < c.features.size(); ++i)
      answers << searchAnswer(QString("192.168.1.%1").arg(61 + i), "ZEL", c.features[i]);
    search(answers);
    for (int r = 0; r < widget->searchModel()->rowCount(); ++r) check(r);
    widget->onAddDevBtnClicked();
    ASSERT_EQ(sdk.of(3804).size(), 1u) << c.name;
    const std::string t = sdk.of(3804)[0].text;
    for (const std::string& ip : c.sent) EXPECT_NE(t.find(ip), std::string::npos) << c.name;
    size_t n = 0;
    for (size_t at = 0; (at = t.find("<ChannelInfo", at)) != std::string::npos; ++at) ++n;
    EXPECT_EQ(n, c.sent.size()) << c.name;
    EXPECT_NE(t.find("ChannelId=\"" + std::to_string(8 - c.freeRows) + "\""), std::string::npos) << c.name;
    EXPECT_NE(t.find(c.devMode), std::string::npos) << c.name;
    TearDown();
  }
}

TEST_F(ManageTest, SubnetCamerasFirstAndAddAllAndDoubleClick) {
  open();
  answerChannels({{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}, {5, "e"}, {6, "f"}});
  search({searchAnswer("10.0.0.1"), searchAnswer("192.168.1.70"), searchAnswer("192.168.1.71"),
          searchAnswer("192.168.1.40")});
  // Rows sorted: 10.0.0.1, 192.168.1.40, .70, .71; "Add All" takes every row, the subnet first.
  widget->onAddAllDevBtnClicked();
  ASSERT_EQ(sdk.of(3804).size(), 1u);
  const std::string t = sdk.of(3804)[0].text;
  EXPECT_NE(t.find("ChannelId=\"6\"\nProtocol=\"ZEL\"\nDevMode=\"0\"\nIPAddress=\"192.168.1.40\""), std::string::npos);
  EXPECT_NE(t.find("ChannelId=\"7\"\nProtocol=\"ZEL\"\nDevMode=\"0\"\nIPAddress=\"192.168.1.70\""), std::string::npos);
  EXPECT_EQ(t.find("10.0.0.1"), std::string::npos);

  // A double click binds that camera whatever its subnet and check box.
  SetUp();
  open();
  answerChannels({});
  search({searchAnswer("10.0.0.1"), searchAnswer("192.168.1.70")});
  widget->onSearchDevTableViewDoubleClicked(widget->searchModel()->index(0, 2));
  ASSERT_EQ(sdk.of(3804).size(), 1u);
  EXPECT_NE(sdk.of(3804)[0].text.find("ChannelId=\"0\"\nProtocol=\"ZEL\"\nDevMode=\"0\"\nIPAddress=\"10.0.0.1\""),
            std::string::npos);
  // Picked once: a second double click finds nothing more to send.
  widget->onSearchDevTableViewDoubleClicked(widget->searchModel()->index(0, 2));
  EXPECT_EQ(sdk.of(3804).size(), 1u);
}

TEST_F(ManageTest, BoundCamerasAreNeverPickedAndNoFreeChannelSendsNothing) {
  open();
  answerChannels({});
  search({searchAnswer("192.168.1.70")});
  widget->onChannelListResponse(&nvr, ChannelTest::channelInfo(2, "192.168.1.70"));  // row removed from the search
  EXPECT_EQ(widget->searchModel()->rowCount(), 0);
  widget->onAddAllDevBtnClicked();
  EXPECT_TRUE(sdk.of(3804).empty());
  std::vector<std::pair<int, QString>> all;
  for (int id = 1; id <= 8; ++id) all.push_back({id, QString("x%1").arg(id)});
  answerChannels(all);
  EXPECT_EQ(widget->addDevicesToChannels(true, QModelIndex()), -1);
  EXPECT_TRUE(sdk.of(3804).empty());
}

TEST_F(ManageTest, DuplicateTestAndHandAddDialogOpening) {
  open();
  answerChannels({{1, "192.168.1.64"}});
  ChannelDevInfo r;
  std::memset(&r, 0, sizeof r);
  chCopyText(r.ipAddress, "192.168.1.64");
  EXPECT_TRUE(widget->isChannelDeviceAdded(&r));
  r.protocol = 1;
  EXPECT_FALSE(widget->isChannelDeviceAdded(&r));
  EXPECT_FALSE(widget->isChannelDeviceAdded(nullptr));
  nvr.capRtspAdd = true;
  widget->onAddDevTableWidgetDoubleClicked(widget->m_AddDevTableWidget->model()->index(3, 1));
  EXPECT_TRUE(widget->addDevDialog()->isVisible());
  EXPECT_EQ(widget->addDevDialog()->targetChannel(), 3);
  EXPECT_GE(widget->addDevDialog()->m_ProtocolCmbBox->findData(2), 0);
  widget->addDevDialog()->hide();
}

TEST_F(ManageTest, ChannelHeaderCheckBox) {
  open();
  answerChannels({{1, "a"}});
  widget->channelHeaderCheckBox()->setChecked(true);
  for (int r = 0; r < 8; ++r) EXPECT_EQ(widget->m_AddDevTableWidget->item(r, 0)->checkState(), Qt::Checked);
  widget->m_AddDevTableWidget->item(3, 0)->setCheckState(Qt::Unchecked);
  widget->AddWidgetTableItemClicked(widget->m_AddDevTableWidget->item(3, 0));
  EXPECT_FALSE(widget->channelHeaderCheckBox()->isChecked());
  EXPECT_EQ(widget->m_AddDevTableWidget->item(0, 0)->checkState(), Qt::Checked);
}

// ---- deleting ---------------------------------------------------------------

TEST_F(ManageTest, RowButtonDeletesItsChannelAndPutsTheCameraBack) {
  open();
  widget->resize(915, 642);
  widget->show();
  search({searchAnswer("192.168.1.20")});
  answerChannels({{3, "192.168.1.20"}});
  EXPECT_EQ(widget->searchModel()->rowCount(), 0);
  auto channelRecord = std::make_shared<ORV_DEV_INFO>();
  registry.addDevInfo("192.168.1.30-CH-3", channelRecord);
  auto* button = widget->m_AddDevTableWidget->cellWidget(2, 5)->findChild<QPushButton*>();
  ASSERT_NE(button, nullptr);
  button->click();
  ASSERT_EQ(sdk.of(3811).size(), 1u);
  EXPECT_EQ(sdk.of(3811)[0].text, "<ChannelInfo\nChannelId=\"2\"\n/>\n");
  EXPECT_EQ(widget->searchModel()->rowCount(), 0) << "nothing before the NVR took it";
  EXPECT_TRUE(grid.stopped.empty());
  answer(3811, 0);
  EXPECT_EQ(searchColumn(), QStringList{"192.168.1.20"});
  EXPECT_EQ(widget->searchRecords().first()->addState, SEARCH_RESTORED);
  EXPECT_EQ(grid.stopped, std::vector<ORV_DEV_INFO*>{channelRecord.get()});
  EXPECT_EQ(widget->addressSortOrder(), 2);
  // The NVR still lists it bound once: the row survives that answer, not the next.
  answerChannels({{3, "192.168.1.20"}});
  EXPECT_EQ(widget->searchModel()->rowCount(), 1);
  answerChannels({{3, "192.168.1.20"}});
  EXPECT_EQ(widget->searchModel()->rowCount(), 0);
}

// The channel list polled while a deletion waits for its answer may already
// leave the channel out (or show another camera in its row): the pane
// stopped is the one of the channel that was deleted.
TEST_F(ManageTest, DeletionStopsTheDeletedChannelThoughTheListChangedMeanwhile) {
  open();
  widget->show();
  auto deleted = std::make_shared<ORV_DEV_INFO>();
  auto other = std::make_shared<ORV_DEV_INFO>();
  registry.addDevInfo("192.168.1.30-CH-3", deleted);
  registry.addDevInfo("192.168.1.30-CH-4", other);
  struct Case {
    const char* name;
    bool rowButton;
    std::vector<std::pair<int, QString>> meanwhile;
  };
  const Case cases[] = {
      {"row button, list without it", true, {}},
      {"delete button, list without it", false, {}},
      {"delete button, rows refilled", false, {{4, "192.168.1.40"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid.stopped.clear();
    answerChannels({{3, "192.168.1.20"}});
    if (c.rowButton) {
      auto* button = widget->m_AddDevTableWidget->cellWidget(2, 5)->findChild<QPushButton*>();
      ASSERT_NE(button, nullptr);
      button->click();
    } else {
      widget->m_AddDevTableWidget->item(2, 0)->setCheckState(Qt::Checked);
      widget->onDelDevBtnClicked();
    }
    answerChannels(c.meanwhile);
    answer(3811, 0);
    EXPECT_EQ(grid.stopped, std::vector<ORV_DEV_INFO*>{deleted.get()});
  }
}

TEST_F(ManageTest, DeleteButtonSendsTheCheckedOccupiedRows) {
  open();
  answerChannels({{1, "192.168.1.21"}, {4, "192.168.1.24"}});
  for (int r : {0, 2, 3}) widget->m_AddDevTableWidget->item(r, 0)->setCheckState(Qt::Checked);
  widget->onDelDevBtnClicked();
  ASSERT_EQ(sdk.of(3811).size(), 1u);
  EXPECT_EQ(sdk.of(3811)[0].text, "<ChannelInfo\nChannelId=\"0\"\n/>\n<ChannelInfo\nChannelId=\"3\"\n/>\n");
  answer(3811, 0);
  EXPECT_EQ(grid.stopped.size(), 2u);  // no records registered: null handed on
  EXPECT_TRUE(pauses.empty());
  // Nothing checked: an empty command, nothing else.
  for (int r : {0, 3}) widget->m_AddDevTableWidget->item(r, 0)->setCheckState(Qt::Unchecked);
  widget->onDelDevBtnClicked();
  EXPECT_EQ(sdk.of(3811).back().text, "");
  answer(3811, 0);
  EXPECT_EQ(grid.stopped.size(), 2u);
  // A failed send restores nothing and stops nothing.
  widget->m_AddDevTableWidget->item(0, 0)->setCheckState(Qt::Checked);
  sdk.result = -1;
  widget->onDelDevBtnClicked();
  EXPECT_EQ(grid.stopped.size(), 2u);
}

// A deletion and a binding are judged by the NVR's answer: a refusal, no
// answer in time or the connection lost before the answer changes nothing
// and is told in the status line.
TEST_F(ManageTest, ARefusedOrUnansweredDeletionPutsNothingBack) {
  setDeviceAnswerDeadlineMs(50);
  open();
  widget->show();
  search({searchAnswer("192.168.1.20")});
  answerChannels({{3, "192.168.1.20"}});
  auto* button = widget->m_AddDevTableWidget->cellWidget(2, 5)->findChild<QPushButton*>();
  ASSERT_NE(button, nullptr);
  struct Case {
    const char* name;
    int result;  // the NVR's, or kNvrNoAnswer, kNvrConnectionLost for none
    QString status;
  } cases[] = {
      {"refused", -5, "The NVR did not delete the channel. It answered with error -5."},
      {"unanswered", kNvrNoAnswer, "The NVR did not delete the channel. It did not answer."},
      {"connection lost", kNvrConnectionLost,
       "The NVR did not delete the channel. " + RequestOutcome::connectionLostText()},
  };
  size_t sent = sdk.of(3811).size();
  for (const Case& c : cases) {
    button->click();
    ASSERT_EQ(sdk.of(3811).size(), ++sent) << c.name;
    EXPECT_TRUE(widget->m_lblSaveStatus->text().isEmpty()) << c.name;
    if (c.result == kNvrConnectionLost) {
      DeviceAnswer lost = answerOf(nvr, OL_EVENT_OFFLINE, 0);
      lost.event = true;
      lost.packedCode = OL_EVENT_OFFLINE;
      AnswerRouter::instance().deliver(lost);
      answer(3811, 0);  // too late: the request ended at the loss
    } else if (c.result == kNvrNoAnswer) {
      EXPECT_TRUE(waitUntil([&] { return !widget->m_lblSaveStatus->text().isEmpty(); }, 5000)) << c.name;
      answer(3811, 0);  // too late: no wait takes it
    } else {
      answer(3811, c.result);
    }
    EXPECT_EQ(widget->m_lblSaveStatus->text().toStdString(), c.status.toStdString()) << c.name;
    EXPECT_EQ(widget->searchModel()->rowCount(), 0) << c.name;
    EXPECT_TRUE(grid.stopped.empty()) << c.name;
  }
  // Taken: the status line is cleared by the next request.
  button->click();
  EXPECT_TRUE(widget->m_lblSaveStatus->text().isEmpty());
  answer(3811, 0);
  EXPECT_EQ(searchColumn(), QStringList{"192.168.1.20"});
  setDeviceAnswerDeadlineMs(0);
}

// A save sent as several requests is judged at its first refusal; the
// answers still due for its other requests are its own, never a later
// save's of the same code.
TEST_F(ManageTest, TheAnswersDueForARefusedSaveAreNotALaterSaves) {
  open();
  std::vector<int> ids(600);
  for (int i = 0; i < 600; ++i) ids[size_t(i)] = i + 1;
  std::vector<int> first;
  const size_t before = sdk.of(3811).size();
  ASSERT_EQ(widget->sendDeleteChannels(ids.data(), 600, [&](int r) { first.push_back(r); }), 0);
  ASSERT_EQ(sdk.of(3811).size() - before, 2u);  // two requests
  answer(3811, -5);
  EXPECT_EQ(first, std::vector<int>{-5});
  int later = 1;
  ASSERT_EQ(widget->sendDeleteChannels(ids.data(), 1, [&](int r) { later = r; }), 0);
  answer(3811, 0);  // the refused save's second request
  EXPECT_EQ(later, 1);
  answer(3811, -7);  // the later save's own answer
  EXPECT_EQ(later, -7);
  EXPECT_EQ(first, std::vector<int>{-5});
}

// A row deletion is followed by a pause for the NVR: the deletions and batch
// changes asked for meanwhile are sent when it ends, in order, and the GUI
// runs through it (no sleep on its thread).
TEST_F(ManageTest, TheSendsAskedForDuringAPauseGoOutWhenItEnds) {
  pauseRun = 60000;  // ended by the test, never by the clock
  open();
  widget->show();
  search({searchAnswer("192.168.1.64"), searchAnswer("192.168.1.65")});
  answerChannels({{2, "192.168.1.20"}, {3, "192.168.1.21"}});
  auto rowButton = [&](int row) { return widget->m_AddDevTableWidget->cellWidget(row, 5)->findChild<QPushButton*>(); };
  ASSERT_NE(rowButton(1), nullptr);
  ASSERT_NE(rowButton(2), nullptr);
  rowButton(1)->click();
  ASSERT_EQ(sdk.of(3811).size(), 1u);
  EXPECT_EQ(pauses, std::vector<int>{500});
  ASSERT_TRUE(widget->pauseTimer()->isActive());
  // Asked for during the pause: held.
  rowButton(2)->click();
  widget->m_AddDevTableWidget->item(1, 0)->setCheckState(Qt::Checked);
  widget->onDelDevBtnClicked();
  check(0);
  widget->batchModifyIP("192.168.1.200", "255.255.255.0", "192.168.1.1");
  EXPECT_EQ(sdk.of(3811).size(), 1u);
  EXPECT_TRUE(sdk.of(3810).empty());
  // The event loop runs meanwhile, and the held sends stay held.
  bool ran = false;
  size_t sentWhenRan = 0;
  QTimer::singleShot(0, widget.get(), [&] {
    ran = true;
    sentWhenRan = sdk.of(3811).size();
  });
  ASSERT_TRUE(waitUntil([&] { return ran; }, 5000));
  EXPECT_EQ(sentWhenRan, 1u);
  EXPECT_EQ(sdk.of(3811).size(), 1u);
  // The pause ends: the row deletion goes out and starts the next pause,
  // which holds the rest.
  widget->pauseTimer()->start(0);
  ASSERT_TRUE(waitUntil([&] { return sdk.of(3811).size() == 2u; }, 5000));
  EXPECT_EQ(sdk.of(3811)[1].text, "<ChannelInfo\nChannelId=\"2\"\n/>\n");
  EXPECT_EQ(pauses, (std::vector<int>{500, 500}));
  EXPECT_TRUE(widget->pauseTimer()->isActive());
  EXPECT_TRUE(sdk.of(3810).empty());
  // The "Delete" button's deletion asks for no pause; the batch change
  // after it does.
  widget->pauseTimer()->start(0);
  ASSERT_TRUE(waitUntil([&] { return sdk.of(3810).size() == 1u; }, 5000));
  ASSERT_EQ(sdk.of(3811).size(), 3u);
  EXPECT_EQ(sdk.of(3811)[2].text, "<ChannelInfo\nChannelId=\"1\"\n/>\n");
  EXPECT_NE(sdk.of(3810)[0].text.find("IPAddressNew=\"192.168.1.200\""), std::string::npos);
  EXPECT_EQ(pauses, (std::vector<int>{500, 500, 100}));
  // Each deletion is judged by its own answer, in order.
  answer(3811, 0);
  answer(3811, -5);
  EXPECT_EQ(widget->m_lblSaveStatus->text(), "The NVR did not delete the channel. It answered with error -5.");
}

// Taking another NVR ends every wait of the one left as unanswered: a
// camera picked for a binding can be picked again, nothing is told for the
// new NVR, the sends held for a pause are not sent to it, and a late answer
// of the NVR left judges none of the new one's waits. The same NVR opened
// again keeps its waits.
TEST_F(ManageTest, AnotherNvrEndsTheWaitsOfTheOneLeft) {
  pauseRun = 60000;
  open();
  search({searchAnswer("192.168.1.64")});
  answerChannels({{3, "192.168.1.50"}});
  check(0);
  widget->onAddDevBtnClicked();
  ASSERT_EQ(sdk.of(3804).size(), 1u);
  ASSERT_EQ(widget->searchRecords().first()->addState, SEARCH_PICKED);
  std::vector<int> deleted;
  const int channel = 6;
  ASSERT_EQ(widget->sendDeleteChannels(&channel, 1, [&](int r) { deleted.push_back(r); }), 0);
  // The same NVR opened again: its answers still judge its waits.
  widget->setDevice(&nvr);
  answer(3811, -5);
  EXPECT_EQ(deleted, std::vector<int>{-5});
  ASSERT_EQ(widget->sendDeleteChannels(&channel, 1, [&](int r) { deleted.push_back(r); }), 0);
  // A row deletion starts a pause that holds the next one.
  widget->show();
  auto* rowButton = widget->m_AddDevTableWidget->cellWidget(2, 5)->findChild<QPushButton*>();
  ASSERT_NE(rowButton, nullptr);
  rowButton->click();
  rowButton->click();
  const size_t deletionsSent = sdk.of(3811).size();

  ORV_DEV_INFO other;
  other.type = DEV_KIND_LOCAL_NVR;
  other.loginHandle = 8;
  other.channelCount = 8;
  setKey(&other, "192.168.1.31");
  widget->setDevice(&other);
  EXPECT_EQ(deleted, (std::vector<int>{-5, kNvrNoAnswer}));
  EXPECT_EQ(widget->searchRecords().first()->addState, SEARCH_FREE);
  EXPECT_TRUE(widget->m_lblSaveStatus->text().isEmpty());
  EXPECT_FALSE(widget->pauseTimer()->isActive());
  QCoreApplication::processEvents();
  EXPECT_EQ(sdk.of(3811).size(), deletionsSent) << "a held deletion of the NVR left went out";

  // The new NVR's binding of the camera freed.
  std::vector<int> bound;
  ChannelDevInfo record;
  std::memset(&record, 0, sizeof record);
  chCopyText(record.ipAddress, "192.168.1.64");
  ASSERT_EQ(widget->sendChannelInfo(&record, 1, [&](int r) { bound.push_back(r); }), 0);
  // Late answers of the NVR left, by the router and handed over directly.
  AnswerRouter::instance().deliver(answerOf(nvr, 3804, 0));
  widget->onRoutedAnswer(answerOf(nvr, 3804, -3));
  widget->onRoutedAnswer(answerOf(nvr, 3811, 0));
  EXPECT_TRUE(bound.empty());
  AnswerRouter::instance().deliver(answerOf(other, 3804, -7));
  EXPECT_EQ(bound, std::vector<int>{-7});
  EXPECT_EQ(deleted, (std::vector<int>{-5, kNvrNoAnswer}));
}

TEST_F(ManageTest, ACameraOfARefusedBindingCanBePickedAgain) {
  open();
  search({searchAnswer("192.168.1.20")});
  answerChannels({});
  check(0);
  // A send that failed frees its camera at once.
  sdk.result = -1;
  EXPECT_NE(widget->addDevicesToChannels(false, QModelIndex()), 0);
  sdk.result = 0;
  widget->onAddDevBtnClicked();
  ASSERT_EQ(sdk.of(3804).size(), 2u);
  widget->onAddDevBtnClicked();
  EXPECT_EQ(sdk.of(3804).size(), 2u) << "picked while the NVR has not answered";
  answer(3804, -1);
  EXPECT_EQ(widget->m_lblSaveStatus->text(), "The NVR did not bind the camera. It answered with error -1.");
  widget->onAddDevBtnClicked();
  EXPECT_EQ(sdk.of(3804).size(), 3u);
  answer(3804, 0);
  widget->onAddDevBtnClicked();
  EXPECT_EQ(sdk.of(3804).size(), 3u) << "a camera the NVR bound stays picked";
}

// A binding or a deletion whose request cannot leave says so.
TEST_F(ManageTest, ABindingOrDeletionThatCannotLeaveIsTold) {
  open();
  search({searchAnswer("192.168.1.20")});
  answerChannels({{2, "192.168.1.30"}});
  check(0);
  widget->m_AddDevTableWidget->item(1, 0)->setCheckState(Qt::Checked);
  struct Case {
    const char* name;
    std::function<void()> act;
    int code;
    std::string status;
  } cases[] = {
      {"binding", [&] { widget->onAddDevBtnClicked(); }, 3804,
       "The NVR did not bind the camera. The request could not be sent."},
      {"deletion", [&] { widget->onDelDevBtnClicked(); }, 3811,
       "The NVR did not delete the channel. The request could not be sent."},
  };
  for (const Case& c : cases) {
    sdk.result = -1;
    c.act();
    sdk.result = 0;
    EXPECT_EQ(sdk.of(c.code).size(), 1u) << c.name;
    EXPECT_EQ(widget->m_lblSaveStatus->text().toStdString(), c.status) << c.name;
  }
}

TEST_F(ManageTest, RestoreAddsNoSecondRowAndSortsAscending) {
  open();
  search({searchAnswer("10.0.0.3"), searchAnswer("10.0.0.1")});
  widget->onSearchDevTableViewSort(0);  // descending
  widget->restoreSearchedDevice("10.0.0.3");  // shown already: no second row, the order stays
  EXPECT_EQ(searchColumn(), (QStringList{"10.0.0.3", "10.0.0.1"}));
  widget->restoreSearchedDevice("10.9.9.9");  // not in the search list: no row, sorted ascending all the same
  EXPECT_EQ(searchColumn(), (QStringList{"10.0.0.1", "10.0.0.3"}));
  EXPECT_EQ(widget->addressSortOrder(), 2);
}

// ---- editing ----------------------------------------------------------------

TEST_F(ManageTest, EditOpensTheEditorWithTheChannelsCamera) {
  open();
  widget->onEditDevBtnClicked();  // no selection
  EXPECT_FALSE(widget->editDevDialog()->isVisible());
  const QString longPw = QString(40, 'p');
  widget->onChannelListResponse(&nvr, ChannelTest::channelInfo(2, "192.168.1.22", "ONVIF").replace("\"pw\"", "\"" + longPw + "\""));
  widget->onChannelListResponse(&nvr, "<ChannelInfo ChannelId=\"3\" IpAddr=\"\" Protocol=\"RTSP\" RtspDomain=\"h\" "
                                      "RtspMainResPort=\"556\" RtspMainResPath=\"m\" RtspSubResPort=\"557\" "
                                      "RtspSubResPath=\"s\" CtrlPort=\"9\" Username=\"u\" Password=\"p\"/>");
  widget->m_AddDevTableWidget->selectRow(1);
  widget->onEditDevBtnClicked();
  ASSERT_TRUE(widget->editDevDialog()->isVisible());
  const SearchDevInfo& d = widget->editDevDialog()->deviceInfo();
  EXPECT_EQ(d.protocol, 1);
  EXPECT_EQ(d.onvifPort, 8091);
  EXPECT_EQ(std::string(d.password), std::string(31, 'p'));
  EXPECT_EQ(widget->editDevDialog()->channelId(), 1);
  widget->editDevDialog()->hide();
  widget->onAddDevTableWidgetDoubleClicked(widget->m_AddDevTableWidget->model()->index(2, 0));
  const SearchDevInfo& r = widget->editDevDialog()->deviceInfo();
  EXPECT_EQ(r.protocol, 2);
  EXPECT_STREQ(r.rtspDomain, "h");
  EXPECT_EQ(r.rtspMainResPort, 556);
  EXPECT_EQ(r.rtspSubResPort, 557);
  EXPECT_EQ(r.zelPort, 0);
  EXPECT_EQ(r.onvifPort, 0);
  widget->editDevDialog()->hide();
  // A free row selected: neither editor opens.
  widget->m_AddDevTableWidget->selectRow(5);
  widget->onEditChannelBtnClicked();
  EXPECT_FALSE(widget->editChannelNameDialog()->isVisible());
}

// The channel list is polled while the camera editor is open. OK writes the
// edited binding only while the channel still holds the camera the editor
// was opened with, on the NVR it was opened for; otherwise it says so and
// sends nothing.
TEST_F(ManageTest, TheCameraEditorWritesOnlyTheBindingItWasOpenedFor) {
  ORV_DEV_INFO other;
  other.type = DEV_KIND_LOCAL_NVR;
  other.loginHandle = 8;
  other.channelCount = 8;
  setKey(&other, "192.168.1.31");
  struct Case {
    const char* what;
    std::function<void()> meanwhile;
    bool sent;
  } cases[] = {
      {"the list shows the same camera", [&] { widget->onChannelListResponse(&nvr, channelInfo(2, "192.168.1.22", "ONVIF")); },
       true},
      {"another camera on the channel",
       [&] { widget->onChannelListResponse(&nvr, channelInfo(2, "192.168.1.40", "ONVIF")); }, false},
      {"the channel freed", [&] { widget->onChannelListResponse(&nvr, channelInfo(2, "", "ZEL", 0)); }, false},
      {"another NVR in the window",
       [&] {
         widget->setDevice(&other);
         widget->onChannelListResponse(&other, channelInfo(2, "192.168.1.22", "ONVIF"));
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open();
    widget->onChannelListResponse(&nvr, channelInfo(2, "192.168.1.22", "ONVIF"));
    widget->m_AddDevTableWidget->selectRow(1);
    widget->onEditDevBtnClicked();
    ChannelEditDevDlg* dlg = widget->editDevDialog();
    ASSERT_TRUE(dlg->isVisible());
    c.meanwhile();
    dlg->m_PassWdlineEdit->setText("new-pw");
    dlg->m_OKBtn->click();
    if (c.sent) {
      ASSERT_EQ(sdk.of(3804).size(), 1u);
      EXPECT_NE(sdk.of(3804)[0].text.find("ChannelId=\"1\"\nProtocol=\"ONVIF\"\nDevMode=\"0\"\nIPAddress=\"192.168.1.22\""),
                std::string::npos)
          << sdk.of(3804)[0].text;
      answer(3804, 0);
      EXPECT_FALSE(dlg->isVisible());
    } else {
      EXPECT_TRUE(sdk.of(3804).empty()) << "sent: " << sdk.of(3804)[0].text;
      EXPECT_TRUE(dlg->isVisible());
      EXPECT_EQ(dlg->m_lblTextInfo->text(),
                "The camera of this channel changed while this window was open, nothing was sent");
    }
    dlg->hide();
    dlg->m_lblTextInfo->clear();
    widget->onbtnCloseclicked();  // the next case opens the NVR anew
  }
}

// ---- address changes --------------------------------------------------------

TEST_F(ManageTest, ModifyButtonsOpenTheirDialogs) {
  open();
  search({searchAnswer("192.168.1.64"), searchAnswer("192.168.1.65"), searchAnswer("192.168.1.66")});
  widget->onModifyIPBtnClicked();
  widget->onModifyAllIPBtnClicked();
  EXPECT_FALSE(widget->modifyIPDialog()->isVisible());
  EXPECT_FALSE(widget->modifyAllIPDialog()->isVisible());
  check(0);
  widget->m_SearchDevTableView->selectRow(1);
  widget->onModifyIPBtnClicked();
  ASSERT_TRUE(widget->modifyIPDialog()->isVisible());
  EXPECT_STREQ(widget->modifyIPDialog()->cameraInfo().ipAddress, "192.168.1.65");
  widget->onModifyAllIPBtnClicked();
  EXPECT_TRUE(widget->modifyAllIPDialog()->isVisible());
  EXPECT_EQ(widget->modifyAllIPDialog()->m_StartIPAddrlineEdit->text(), "192.168.1.11");
  widget->modifyIPDialog()->hide();
  widget->modifyAllIPDialog()->hide();
}

TEST_F(ManageTest, BatchGivesTheCheckedCamerasConsecutiveAddresses) {
  open();
  search({searchAnswer("10.0.0.5"), searchAnswer("10.0.0.6", "ONVIF"), searchAnswer("10.0.0.7")});
  check(0);
  check(1);
  widget->batchModifyIP("10.0.0.200", "255.255.255.0", "10.0.0.1");
  ASSERT_EQ(sdk.of(3810).size(), 1u);
  const std::string t = sdk.of(3810)[0].text;
  EXPECT_NE(t.find("<ChannelInfo\nProtocol=\"ZEL\"\nIPAddressOld=\"10.0.0.5\"\nIPAddressNew=\"10.0.0.200\"\n"
                   "Username=\"admin\"\nPassword=\"pw\"\nSN=\"SN-10.0.0.5\"\nMacAddress=\"00:11\"\n"
                   "Netmask=\"255.255.255.0\"\nGateway=\"10.0.0.1\"\nDNS1=\"8.8.8.8\"\nDNS2=\"\"\nCtrlPort=\"8091\"\n/>\n"),
            std::string::npos);
  EXPECT_NE(t.find("Protocol=\"ONVIF\"\nIPAddressOld=\"10.0.0.6\"\nIPAddressNew=\"10.0.0.201\""), std::string::npos);
  EXPECT_EQ(t.find("10.0.0.7"), std::string::npos);
  EXPECT_EQ(pauses, std::vector<int>{100});
  // Past .255 no address is left: those cameras are not sent.
  check(2);
  widget->batchModifyIP("10.0.0.254", "255.255.255.0", "10.0.0.1");
  const std::string u = sdk.of(3810).back().text;
  EXPECT_NE(u.find("IPAddressNew=\"10.0.0.255\""), std::string::npos);
  EXPECT_EQ(u.find("10.0.0.256"), std::string::npos);
  // Nothing checked any more: no request.
  for (int r = 0; r < 3; ++r) check(r, false);
  const size_t before = sdk.of(3810).size();
  widget->batchModifyIP("10.0.0.200", "255.255.255.0", "10.0.0.1");
  EXPECT_EQ(sdk.of(3810).size(), before);
}

// An address change is taken from the answer to its own request only: an
// answer no change awaits, another NVR's answer and a refusal change no row;
// the NVR's answer to the change does, once. A change asked of the NVR the
// dialog left changes nothing.
TEST_F(ManageTest, AnAddressChangeIsTakenFromTheAnswerToItsOwnRequest) {
  open();
  search({searchAnswer("192.168.1.64")});
  const QByteArray change = "<REQUEST_PARAM IsChangIP=\"1\" IPAddressOld=\"192.168.1.64\" "
                            "IPAddressNew=\"192.168.1.70\" Netmask=\"255.255.0.0\" Gateway=\"192.168.1.254\"/>";
  ORV_DEV_INFO other;
  other.type = DEV_KIND_LOCAL_NVR;
  other.loginHandle = 8;
  setKey(&other, "192.168.1.31");
  answer(3809, 0, change);  // none asked
  ASSERT_EQ(widget->sendAddressChange(&nvr, 3809, "<REQUEST_PARAM/>"), 0);
  AnswerRouter::instance().deliver(answerOf(other, 3809, 0, change));
  EXPECT_EQ(searchColumn(), QStringList{"192.168.1.64"}) << "another NVR's answer";
  answer(3809, -1, change);
  EXPECT_EQ(searchColumn(), QStringList{"192.168.1.64"}) << "a refusal";
  ASSERT_EQ(widget->sendAddressChange(&nvr, 3809, "<REQUEST_PARAM/>"), 0);
  answer(3809, 0, change);
  EXPECT_EQ(searchColumn(), QStringList{"192.168.1.70"});
  // The NVR left: its late answer is no answer for the new one.
  ASSERT_EQ(widget->sendAddressChange(&nvr, 3810, "<REQUEST_PARAM/>"), 0);
  widget->setDevice(&other);
  answer(3810, 0, "<REQUEST_PARAM IsChangIP=\"1\" IPAddressOld=\"192.168.1.70\" IPAddressNew=\"192.168.1.80\"/>");
  EXPECT_EQ(searchColumn(), QStringList{"192.168.1.70"});
  // A change that cannot leave says so.
  sdk.result = -1;
  EXPECT_LT(widget->sendAddressChange(&other, 3809, "<REQUEST_PARAM/>"), 0);
}

// A camera is shown re-addressed only when the NVR's answer says it changed
// that camera; every camera asked for that the answer does not confirm (a
// refusal, no answer, an element saying IsChangIP 0, an answer cut short or
// not parsing) is named in the status line, with the reason when the NVR
// gave one.
TEST_F(ManageTest, AnAddressChangeTheNvrDidNotConfirmIsTold) {
  setDeviceAnswerDeadlineMs(50);
  open();
  const auto element = [](const char* done, const char* oldAddress, const char* newAddress) {
    return QByteArray("<REQUEST_PARAM IsChangIP=\"") + done + "\" IPAddressOld=\"" + oldAddress +
           "\" IPAddressNew=\"" + newAddress + "\" Netmask=\"255.255.255.0\" Gateway=\"10.0.0.1\"/>";
  };
  const QByteArray bothTaken = element("1", "10.0.0.5", "10.0.0.200") + element("1", "10.0.0.6", "10.0.0.201");
  struct Case {
    const char* name;
    int code;  // 3809: the first camera alone; 3810: both
    int result;
    QByteArray answer;  // null: none comes
    QStringList shown;
    std::string status;
  } cases[] = {
      {"one taken", 3809, 0, element("1", "10.0.0.5", "10.0.0.200"), {"10.0.0.200", "10.0.0.6"}, ""},
      {"one the NVR did not change", 3809, 0, element("0", "10.0.0.5", "10.0.0.200"), {"10.0.0.5", "10.0.0.6"},
       "The NVR did not confirm the new address of 10.0.0.5."},
      {"one refused", 3809, -3, QByteArray("<RESPONSE_PARAM Result=\"-3\"/>"), {"10.0.0.5", "10.0.0.6"},
       "The NVR did not confirm the new address of 10.0.0.5. It answered with error -3."},
      {"one answered with no parsing text", 3809, 0, QByteArray("<RESPONSE_PARAM Result=\"0\" \xff<&"),
       {"10.0.0.5", "10.0.0.6"}, "The NVR did not confirm the new address of 10.0.0.5."},
      {"one unanswered", 3809, 0, QByteArray(), {"10.0.0.5", "10.0.0.6"},
       "The NVR did not confirm the new address of 10.0.0.5. It did not answer."},
      {"both taken", 3810, 0, bothTaken, {"10.0.0.200", "10.0.0.201"}, ""},
      {"one of two refused", 3810, 0, element("1", "10.0.0.5", "10.0.0.200") + element("0", "10.0.0.6", "10.0.0.201"),
       {"10.0.0.200", "10.0.0.6"}, "The NVR did not confirm the new address of 10.0.0.6."},
      {"the second's element missing", 3810, 0, element("1", "10.0.0.5", "10.0.0.200"), {"10.0.0.200", "10.0.0.6"},
       "The NVR did not confirm the new address of 10.0.0.6."},
      {"cut in the second element", 3810, 0, bothTaken.left(bothTaken.size() - 30) + "\xff\xfe<&",
       {"10.0.0.200", "10.0.0.6"}, "The NVR did not confirm the new address of 10.0.0.6."},
      {"both refused", 3810, -1, QByteArray("<RESPONSE_PARAM Result=\"-1\"/>"), {"10.0.0.5", "10.0.0.6"},
       "The NVR did not confirm the new address of 10.0.0.5, 10.0.0.6. It answered with error -1."},
      {"both unanswered", 3810, 0, QByteArray(), {"10.0.0.5", "10.0.0.6"},
       "The NVR did not confirm the new address of 10.0.0.5, 10.0.0.6. It did not answer."},
  };
  for (const Case& c : cases) {
    search({searchAnswer("10.0.0.5"), searchAnswer("10.0.0.6")});
    widget->m_lblSaveStatus->setText("an earlier word");
    if (c.code == 3809) {
      chtext::ModifyIPFields f;
      f.protocol = "ZEL";
      f.oldAddress = "10.0.0.5";
      f.newAddress = "10.0.0.200";
      ASSERT_EQ(widget->sendAddressChange(&nvr, 3809, chtext::modifyIPText(f)), 0) << c.name;
    } else {
      check(0);
      check(1);
      widget->batchModifyIP("10.0.0.200", "255.255.255.0", "10.0.0.1");
      ASSERT_FALSE(sdk.of(3810).empty()) << c.name;
    }
    EXPECT_EQ(widget->m_lblSaveStatus->text(), "") << c.name << ": nothing is known yet";
    if (c.answer.isNull())
      EXPECT_TRUE(waitUntil([&] { return !widget->m_lblSaveStatus->text().isEmpty(); }, 5000)) << c.name;
    else
      answer(c.code, c.result, c.answer);
    EXPECT_EQ(searchColumn(), c.shown) << c.name;
    EXPECT_EQ(widget->m_lblSaveStatus->text().toStdString(), c.status) << c.name;
  }
  // A batch that cannot leave says so too.
  search({searchAnswer("10.0.0.5")});
  check(0);
  sdk.result = -1;
  widget->batchModifyIP("10.0.0.200", "255.255.255.0", "10.0.0.1");
  EXPECT_EQ(widget->m_lblSaveStatus->text().toStdString(),
            "The NVR did not confirm the new address of 10.0.0.5. The request could not be sent.");
  setDeviceAnswerDeadlineMs(0);
}

// A batch too long for one request goes out in parts: the status line keeps
// naming every camera of the batch that was not sent or not confirmed, as
// the later parts' answers come.
TEST_F(ManageTest, ABatchInSeveralPartsNamesTheFailuresOfEveryPart) {
  open();
  const auto element = [](const char* done, const char* oldAddress, const char* newAddress) {
    return QByteArray("<REQUEST_PARAM IsChangIP=\"") + done + "\" IPAddressOld=\"" + oldAddress +
           "\" IPAddressNew=\"" + newAddress + "\" Netmask=\"255.255.255.0\" Gateway=\"10.0.0.1\"/>";
  };
  const QByteArray refused = "<RESPONSE_PARAM Result=\"-1\"/>";
  struct Part {
    bool sent;
    int result;  // the NVR's answer to a part sent
    QByteArray answer;
  };
  struct Case {
    const char* name;
    std::vector<Part> parts;  // one camera each: 10.0.0.5, .6, .7
    std::string status;
  } cases[] = {
      {"refused, unconfirmed, taken",
       {{true, -1, refused}, {true, 0, element("0", "10.0.0.6", "10.0.0.201")},
        {true, 0, element("1", "10.0.0.7", "10.0.0.202")}},
       "The NVR did not confirm the new address of 10.0.0.5. It answered with error -1. "
       "The NVR did not confirm the new address of 10.0.0.6."},
      {"the same reason twice makes one list",
       {{true, 0, element("0", "10.0.0.5", "10.0.0.200")}, {true, 0, element("1", "10.0.0.6", "10.0.0.201")},
        {true, 0, element("0", "10.0.0.7", "10.0.0.202")}},
       "The NVR did not confirm the new address of 10.0.0.5, 10.0.0.7."},
      {"not sent, then an answer",
       {{false, 0, {}}, {true, 0, element("0", "10.0.0.6", "10.0.0.201")},
        {true, 0, element("1", "10.0.0.7", "10.0.0.202")}},
       "The NVR did not confirm the new address of 10.0.0.5. The request could not be sent. "
       "The NVR did not confirm the new address of 10.0.0.6."},
  };
  for (const Case& c : cases) {
    search({searchAnswer("10.0.0.5"), searchAnswer("10.0.0.6"), searchAnswer("10.0.0.7")});
    std::vector<ChannelModifyIPInfo> changes(3);
    for (int i = 0; i < 3; ++i) {
      const std::string address = "10.0.0." + std::to_string(5 + i);
      for (const SearchDevInfo* r : widget->searchRecords())
        if (address == r->ipAddress) chChangeFromSearch(*r, &changes[i]);
      ASSERT_EQ(std::string(changes[i].ipAddress), address) << c.name;
      std::snprintf(changes[i].newIPAddress, sizeof changes[i].newIPAddress, "10.0.0.%d", 200 + i);
    }
    // The parts the device layer refuses to send.
    size_t call = 0;
    RemoteCfgRequest::sdk().localSet = [&](int, int code, const char* text, int channel) {
      sdk.requests.push_back({"set", code, text ? text : "", channel});
      return c.parts[call++].sent ? 0 : -1;
    };
    sdk.requests.clear();
    widget->sendBatchModifyIP(changes.data(), 3, 400);  // room for one camera a request
    ASSERT_EQ(sdk.of(3810).size(), 3u) << c.name;
    for (const Part& p : c.parts)
      if (p.sent) answer(3810, p.result, p.answer);
    EXPECT_EQ(widget->m_lblSaveStatus->text().toStdString(), c.status) << c.name;
    sdk.install();
  }
}

TEST_F(ManageTest, ChangeAnswersUpdateRowAndRecord) {
  open();
  search({searchAnswer("192.168.1.64"), searchAnswer("192.168.1.65"), searchAnswer("192.168.1.66")});
  check(0);
  const char* answer = "<REQUEST_PARAM IsChangIP=\"1\" IPAddressOld=\"192.168.1.64\" IPAddressNew=\"192.168.1.70\" "
                       "Netmask=\"255.255.0.0\" Gateway=\"192.168.1.254\"/>";
  EXPECT_EQ(widget->onModifyIPResponse(&nvr, QByteArray(answer).replace("\"1\"", "\"0\"").constData()), 0);
  EXPECT_EQ(searchColumn().first(), "192.168.1.64");
  EXPECT_EQ(widget->onModifyIPResponse(&nvr, answer), 0);
  EXPECT_EQ(searchColumn().first(), "192.168.1.70");
  EXPECT_EQ(widget->searchModel()->item(0, 0)->checkState(), Qt::Checked);
  const SearchDevInfo* r = widget->searchRecords().first();
  EXPECT_STREQ(r->ipAddress, "192.168.1.70");
  EXPECT_STREQ(r->netmask, "255.255.0.0");
  EXPECT_STREQ(r->gateway, "192.168.1.254");
  EXPECT_EQ(widget->onModifyIPResponse(nullptr, answer), -1);
  EXPECT_EQ(widget->onModifyIPResponse(&nvr, "<RESPONSE_PARAM/>"), -1);
  // A new address that is no address is not taken.
  widget->onModifyIPResponse(&nvr, "<REQUEST_PARAM IsChangIP=\"1\" IPAddressOld=\"192.168.1.70\" "
                                   "IPAddressNew=\"192.168.1.70.1.2.3.4\"/>");
  EXPECT_STREQ(r->ipAddress, "192.168.1.70");

  EXPECT_EQ(widget->onBatchModifyIPResponse(0, "<REQUEST_PARAM IsChangIP=\"1\" IPAddressOld=\"192.168.1.65\" "
                                               "IPAddressNew=\"192.168.1.80\"/><REQUEST_PARAM IsChangIP=\"0\" "
                                               "IPAddressOld=\"192.168.1.66\" IPAddressNew=\"192.168.1.81\"/>"),
            0);
  EXPECT_EQ(searchColumn(), (QStringList{"192.168.1.70", "192.168.1.80", "192.168.1.66"}));
  EXPECT_EQ(widget->onBatchModifyIPResponse(0, nullptr), 0);
}

TEST_F(ManageTest, EditUpdateFollowsTheProtocol) {
  open();
  search({searchAnswer("192.168.1.64", "ONVIF")});
  ChannelModifyIPInfo c;
  std::memset(&c, 0, sizeof c);
  chCopyText(c.ipAddress, "192.168.1.64");
  chCopyText(c.newIPAddress, "192.168.1.64");
  c.protocol = 2;
  c.rtspMainResPort = 555;
  chCopyText(c.rtspMainResPath, "main");
  widget->updateSearchedCamera(&c);
  const SearchDevInfo* r = widget->searchRecords().first();
  EXPECT_EQ(r->protocol, 2);
  EXPECT_EQ(r->rtspMainResPort, 555);
  EXPECT_STREQ(r->rtspMainResPath, "main");
  c.protocol = 1;
  c.onvifPort = 81;
  widget->updateSearchedCamera(&c);
  EXPECT_EQ(r->rtspMainResPort, 0);
  EXPECT_STREQ(r->rtspMainResPath, "");
  EXPECT_EQ(r->onvifPort, 81);
  EXPECT_EQ(searchColumn(), QStringList{"192.168.1.64"});
}

TEST_F(ManageTest, AddressAvailability) {
  open();
  answerChannels({{1, "192.168.1.11"}});
  search({searchAnswer("192.168.1.64")});
  struct Case {
    const char* address;
    int result;
    const char* normal;
  };
  const Case cases[] = {{"192.168.1.011", -1, ""},
                        {"192.168.1.64", -1, ""},
                        {"192.168.1.300", -2, ""},
                        {"192.168.1.012", 0, "192.168.1.12"},
                        {"192.168.1.99", 0, "192.168.1.99"}};
  for (const Case& c : cases) {
    char out[64] = {};
    EXPECT_EQ(widget->checkIPAvailable(out, c.address), c.result) << c.address;
    EXPECT_STREQ(out, c.normal) << c.address;
  }
  char out[64];
  EXPECT_EQ(widget->checkIPAvailable(nullptr, "1.1.1.1"), -1);
  EXPECT_EQ(widget->checkIPAvailable(out, nullptr), -1);
}

}  // namespace
