// The channel management dialog against devsim's NVR: the channel list, a
// camera search, binding a found camera, an address change, an edit with a
// wrong password and a deletion, each seen in the NVR's own answers; and a
// deletion the NVR refuses, never answers, or that only another NVR answers;
// a refused search and an address change the NVR did not carry out.
#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>

#include "ch_edit_dev_dlg.h"
#include "ch_modify_ip_dlg.h"
#include "ch_test_support.h"
#include "suite_devsim.h"  // platform/orvalink/tests

using namespace chtest;

namespace {

class ChannelDevsim : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(sim.start("pw-ch", [](const std::string& pw) {
      const std::string common = ",type=nvr,channels=4,states=1100,remote-config=1,main=256x144,sub=256x144,"
                                 "audio=none,password-file=" + pw;
      return std::vector<std::string>{"--device", "id=NVRCH" + common, "--device", "id=NVRCX" + common};
    }));
  }
  static void TearDownTestSuite() { sim.stop(); }
  void SetUp() override {
    oltest::fastSettings();
    RemoteCfgRequest::resetSdk();
    oltest::Recorder::instance().install();
    oltest::Recorder::instance().clear();
    MainChannelManageWidget::setPauseLength([](int) { return 0; });
    MainChannelManageWidget::setRegistry(&registry);
    handle = OL_Loc_LoginEx("127.0.0.1", sim->port("NVRCH"), "admin", "pw-ch", 0, "", -1);
    ASSERT_GT(handle, 0);
    ASSERT_TRUE(waitUntil([&] { return oltest::Recorder::instance().hasEvent(handle, OL_EVENT_LOGGED_IN); }));
    nvr.type = DEV_KIND_LOCAL_NVR;
    nvr.loginHandle = handle;
    nvr.channelCount = 4;
    setKey(&nvr, "127.0.0.1");
    widget = std::make_unique<MainChannelManageWidget>(nullptr, &grid);
    widget->setDevice(&nvr);
    widget->initView();
    widget->channelListTimer()->start(24 * 3600 * 1000);  // polled by hand (channelShows)
  }
  void TearDown() override {
    // The rest of a search's answers, pushed by the NVR after its first one,
    // would reach the next test's login (the NVR names no request in them).
    if (searching)
      EXPECT_TRUE(takeWholeSearch()) << "the NVR's search answers stopped at " << searchAnswersTaken();
    widget.reset();
    RemoteCfgRequest::resetSdk();
    setDeviceAnswerDeadlineMs(0);
    sim->clearAnswerFaults("NVRCH");
    OL_Loc_Logout(handle);
    MainChannelManageWidget::setPauseLength(nullptr);
    MainChannelManageWidget::setRegistry(nullptr);
  }
  // Hands the NVR's answers to the dialog as the answer router does.
  void deliverAnswers() {
    const std::vector<oltest::Message> all = oltest::Recorder::instance().messages(handle);
    for (; seen < all.size(); ++seen) {
      const oltest::Message& m = all[seen];
      DeviceAnswer a;
      a.device = QStringLiteral("127.0.0.1");
      a.loginHandle = handle;
      a.packedCode = m.packed;
      a.code = OL_CODE_OF(m.packed);
      a.result = static_cast<signed char>(static_cast<unsigned>(m.packed) >> 24);
      a.text = QByteArray(m.text.c_str());
      AnswerRouter::instance().deliver(a);
      if (a.code == 3801) ++searchAnswers;
    }
  }
  // A camera search through the dialog, counted from its start: the answers
  // the dialog takes from then on are this search's.
  void startSearch() {
    deliverAnswers();
    searchFrom = searchAnswers;
    searching = true;
    widget->onSearchDevBtnClicked();
  }
  size_t searchAnswersTaken() const { return searchAnswers - searchFrom; }
  // Waits until the dialog took every answer the NVR gives the search: one
  // per camera of its LAN and protocol (two bound cameras, four spare ones,
  // .153 in both protocols). The records alone do not say it: .153's second
  // answer makes no record of its own.
  bool takeWholeSearch() {
    const bool whole = pumpUntil([&] { return searchAnswersTaken() >= kSearchAnswers; });
    if (whole) searching = false;
    return whole;
  }
  static constexpr size_t kSearchAnswers = 7;
  // Waits until pred holds, handing the answers over meanwhile.
  bool pumpUntil(const std::function<bool()>& pred, int timeoutMs = 10000) {
    return waitUntil([&] {
      deliverAnswers();
      return pred();
    }, timeoutMs);
  }
  QString cell(int row, int column) const {
    const QTableWidgetItem* it = widget->m_AddDevTableWidget->item(row, column);
    return it ? it->text() : QString();
  }
  bool channelShows(int row, const QString& address, const QString& state) {
    widget->OnGetNVRListTimer();
    return pumpUntil([&] { return cell(row, 1) == address && cell(row, 4) == state; }, 3000);
  }
  int searchRow(const QString& address) {
    int row = -1;
    widget->findSearchRow(address.toUtf8().constData(), &row);
    return row;
  }

  static inline oltest::SuiteDevsim sim;
  FakeGrid grid;
  DeviceRegistry registry;
  ORV_DEV_INFO nvr;
  int handle = 0;
  size_t seen = 0;
  size_t searchAnswers = 0;  // 3801 answers handed to the dialog
  size_t searchFrom = 0;     // ... when the running search began
  bool searching = false;    // a search began and not all its answers were taken
  std::unique_ptr<MainChannelManageWidget> widget;
};

TEST_F(ChannelDevsim, SearchBindChangeAddressEditAndDelete) {
  ASSERT_TRUE(channelShows(0, "127.0.0.101", "connection succeed"));
  EXPECT_EQ(cell(1, 1), "127.0.0.102");
  EXPECT_EQ(cell(2, 1), "");

  // The search: two bound cameras and four spare ones, one of them answering twice.
  startSearch();
  ASSERT_TRUE(takeWholeSearch()) << "the dialog took " << searchAnswersTaken() << " of the NVR's answers";
  ASSERT_EQ(widget->searchRecords().size(), 6u);
  widget->OnDevSearchTimer();
  widget->OnCheckDevSearchRecvFinshTimer();
  widget->OnCheckDevSearchRecvFinshTimer();
  ASSERT_EQ(widget->searchModel()->rowCount(), 4);
  EXPECT_EQ(widget->searchModel()->item(0, 0)->text(), "127.0.0.150");
  EXPECT_EQ(widget->searchModel()->item(3, 1)->text(), "ZEL");  // .153 speaks both: the maker's wins

  if (!qEnvironmentVariable("KALMORA_SCREENSHOT_DIR").isEmpty()) {
    QDir().mkpath(qEnvironmentVariable("KALMORA_SCREENSHOT_DIR"));
    widget->setGeometry(widget->openingGeometry());
    widget->show();
    widget->grab().save(qEnvironmentVariable("KALMORA_SCREENSHOT_DIR") + "/channel_manage_devsim.png");
  }

  // Bind the ONVIF camera by a double click: it connects, and leaves the search table.
  const int onvifRow = searchRow("127.0.0.152");
  ASSERT_GE(onvifRow, 0);
  widget->onSearchDevTableViewDoubleClicked(widget->searchModel()->index(onvifRow, 0));
  ASSERT_TRUE(channelShows(2, "127.0.0.152", "connection succeed"));
  EXPECT_EQ(cell(2, 2), "ONVIF");
  EXPECT_LT(searchRow("127.0.0.152"), 0);

  // Give .150 a new address through the NVR.
  widget->m_SearchDevTableView->selectRow(searchRow("127.0.0.150"));
  widget->onModifyIPBtnClicked();
  ChannelModifyIPDlg* m = widget->modifyIPDialog();
  ASSERT_TRUE(m->isVisible());
  m->m_IPAddrlineEdit->setText("127.0.0.160");
  m->m_NetmasklineEdit->setText("255.255.255.0");
  m->m_GatewaylineEdit->setText("127.0.0.1");
  m->m_OKBtn->click();
  EXPECT_EQ(m->m_lblTextInfo->text(), "");
  ASSERT_TRUE(pumpUntil([&] { return searchRow("127.0.0.160") >= 0; }));
  EXPECT_LT(searchRow("127.0.0.150"), 0);

  // A wrong password through the channel editor: the NVR reports it.
  widget->m_AddDevTableWidget->selectRow(2);
  widget->onEditDevBtnClicked();
  ChannelEditDevDlg* e = widget->editDevDialog();
  ASSERT_TRUE(e->isVisible());
  e->m_PassWdlineEdit->setText("wrong");
  e->m_OKBtn->click();
  ASSERT_TRUE(channelShows(2, "127.0.0.152", "Connection failed: username or password is error"));

  // Delete it: the channel is free again and the camera back in the search table.
  widget->m_AddDevTableWidget->item(2, 0)->setCheckState(Qt::Checked);
  widget->onDelDevBtnClicked();
  EXPECT_TRUE(pumpUntil([&] { return searchRow("127.0.0.152") >= 0; })) << "back once the NVR took the deletion";
  ASSERT_TRUE(channelShows(2, "", "not connected"));
  EXPECT_EQ(widget->m_AddDevTableWidget->cellWidget(2, 5), nullptr);
}

// What the NVR did not carry out is told: a camera search it refuses ends at
// once with a word, and an address change it answers with IsChangIP 0 (an
// ONVIF camera's wrong password) names the camera, whose row stays as it was.
TEST_F(ChannelDevsim, ASearchOrAnAddressChangeTheNvrDidNotCarryOutIsTold) {
  ASSERT_TRUE(sim->failAnswer("NVRCH", "get", 3801, oltest::Devsim::Answer::Refuse));
  widget->onSearchDevBtnClicked();
  ASSERT_TRUE(pumpUntil([&] { return !widget->m_lblSaveStatus->text().isEmpty(); }))
      << "the refused search was never told";
  EXPECT_TRUE(widget->m_lblSaveStatus->text().startsWith("The NVR did not search for cameras. It answered with error"))
      << widget->m_lblSaveStatus->text().toStdString();
  EXPECT_TRUE(widget->m_SearchDevBtn->isEnabled());
  EXPECT_FALSE(widget->searchTimer()->isActive());

  ASSERT_TRUE(sim->clearAnswerFaults("NVRCH"));
  startSearch();
  // The ONVIF camera is one of the last answers.
  ASSERT_TRUE(pumpUntil([&] {
    for (const SearchDevInfo* r : widget->searchRecords())
      if (QByteArray(r->ipAddress) == "127.0.0.152") return true;
    return false;
  }));
  widget->OnDevSearchTimer();
  widget->OnCheckDevSearchRecvFinshTimer();
  widget->OnCheckDevSearchRecvFinshTimer();
  EXPECT_EQ(widget->m_lblSaveStatus->text(), "");
  const int row = searchRow("127.0.0.152");
  ASSERT_GE(row, 0);
  widget->m_SearchDevTableView->selectRow(row);
  widget->onModifyIPBtnClicked();
  ChannelModifyIPDlg* m = widget->modifyIPDialog();
  ASSERT_TRUE(m->isVisible());
  m->m_IPAddrlineEdit->setText("127.0.0.170");
  m->m_NetmasklineEdit->setText("255.255.255.0");
  m->m_GatewaylineEdit->setText("127.0.0.1");
  m->m_PassWdlineEdit->setText("wrong");
  const long long sent = sim->received("NVRCH", "set", 3809);
  m->m_OKBtn->click();
  ASSERT_TRUE(waitUntil([&] { return sim->received("NVRCH", "set", 3809) > sent; })) << "the change never left";
  ASSERT_TRUE(pumpUntil([&] { return !widget->m_lblSaveStatus->text().isEmpty(); })) << "the refusal was never told";
  EXPECT_EQ(widget->m_lblSaveStatus->text(), "The NVR did not confirm the new address of 127.0.0.152.");
  EXPECT_TRUE(m->isVisible()) << "the address dialog closed on a change the NVR did not make";
  EXPECT_EQ(m->m_lblTextInfo->text(), widget->m_lblSaveStatus->text());
  m->m_CancelBtn->click();
  EXPECT_GE(searchRow("127.0.0.152"), 0);
  EXPECT_LT(searchRow("127.0.0.170"), 0);
}

// A deletion is judged by its own NVR's answer only: refused, unanswered by
// the deadline, or answered only by another NVR sent the very request, it
// changes nothing (the channel stays bound on the NVR and in the list, the
// camera stays off the search table) and the status line says why.
TEST_F(ChannelDevsim, AFailedDeletionChangesNothingAndSaysWhy) {
  constexpr int kDeadlineMs = 1500;
  setDeviceAnswerDeadlineMs(kDeadlineMs);
  const int other = OL_Loc_LoginEx("127.0.0.1", sim->port("NVRCX"), "admin", "pw-ch", 0, "", -1);
  ASSERT_GT(other, 0);
  ASSERT_TRUE(waitUntil([&] { return oltest::Recorder::instance().hasEvent(other, OL_EVENT_LOGGED_IN); }));
  const QString otherKey = QString("127.0.0.1:%1").arg(sim->port("NVRCX"));
  size_t otherSeen = 0;
  // The other NVR's answers, as the answer router hands them on.
  auto deliverOthers = [&] {
    const std::vector<oltest::Message> all = oltest::Recorder::instance().messages(other);
    for (; otherSeen < all.size(); ++otherSeen)
      AnswerRouter::instance().deliverDeviceAnswerOf(otherKey, other, all[otherSeen].packed,
                                                     QByteArray(all[otherSeen].text.c_str()));
  };
  const QString what = "The NVR did not delete the channel.";
  struct Case {
    const char* name;
    oltest::Devsim::Answer how;
    bool mirrored;  // the deletion goes to the other NVR as well
    QString status;  // empty: starts with what + " It answered with error"
  } cases[] = {
      {"refused", oltest::Devsim::Answer::Refuse, false, QString()},
      {"garbled", oltest::Devsim::Answer::Garble, false, QString()},
      {"silent", oltest::Devsim::Answer::Silent, false, what + " It did not answer."},
      {"another NVR's answer", oltest::Devsim::Answer::Silent, true, what + " It did not answer."},
  };
  ASSERT_TRUE(channelShows(0, "127.0.0.101", "connection succeed"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(sim->clearAnswerFaults("NVRCH"));
    ASSERT_TRUE(sim->failAnswer("NVRCH", "set", 3811, c.how));
    RemoteCfgRequest::resetSdk();
    if (c.mirrored) {
      const RemoteCfgRequest::Sdk real = RemoteCfgRequest::sdk();
      const int from = handle;
      RemoteCfgRequest::sdk().localSet = [real, from, other](int h, int code, const char* t, int ch) {
        const int r = real.localSet(h, code, t, ch);
        if (h == from && code == 3811) real.localSet(other, code, t, ch);
        return r;
      };
    }
    const size_t otherAnswers = oltest::Recorder::instance().messages(other, 3811).size();
    const long long sent = sim->received("NVRCH", "set", 3811);
    widget->m_AddDevTableWidget->item(0, 0)->setCheckState(Qt::Checked);
    widget->onDelDevBtnClicked();
    ASSERT_TRUE(waitUntil([&] { return sim->received("NVRCH", "set", 3811) > sent; })) << "the deletion never left";
    if (c.mirrored) {
      ASSERT_TRUE(waitUntil([&] {
        deliverOthers();
        return oltest::Recorder::instance().messages(other, 3811).size() > otherAnswers;
      })) << "the other NVR did not answer";
      deliverOthers();
      QCoreApplication::processEvents();
      EXPECT_TRUE(widget->m_lblSaveStatus->text().isEmpty()) << "the other NVR's answer judged the deletion";
    }
    EXPECT_TRUE(pumpUntil([&] { return !widget->m_lblSaveStatus->text().isEmpty(); }, kDeadlineMs + 5000));
    if (c.status.isEmpty())
      EXPECT_TRUE(widget->m_lblSaveStatus->text().startsWith(what + " It answered with error"))
          << widget->m_lblSaveStatus->text().toStdString();
    else
      EXPECT_EQ(widget->m_lblSaveStatus->text(), c.status);
    EXPECT_TRUE(grid.stopped.empty()) << "a channel the NVR kept was stopped";
    EXPECT_LT(searchRow("127.0.0.101"), 0) << "the kept channel's camera was put back for binding";
    EXPECT_TRUE(channelShows(0, "127.0.0.101", "connection succeed")) << "the channel left the NVR";
    widget->m_AddDevTableWidget->item(0, 0)->setCheckState(Qt::Unchecked);
  }
  OL_Loc_Logout(other);
}

}  // namespace
