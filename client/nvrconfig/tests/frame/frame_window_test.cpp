// The NVR configuration window: pages, navigation and its requests, taking a
// device, sizing and opening, closing, and the answers to the window's reads.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

#include "core/device_registry.h"
#include "core/kalmora_event.h"
#include "device/answer_router.h"
#include "device/device_host.h"
#include "device/remote_cfg_request.h"
#include "function/client_types.h"
#include "nvrconfig/nvr_page_guard.h"
#include "frame_support.h"
#include "widgets/sys_config_label.h"

using namespace nvrt;

namespace {

struct ScreenGuard {
  ScreenGuard(QRect full, QRect available) {
    CNVRConfig::setScreenReader([full, available](QRect* f, QRect* a) {
      *f = full;
      *a = available;
    });
  }
  ~ScreenGuard() { CNVRConfig::setScreenReader(nullptr); }
};

class NvrFrameTest : public ::testing::Test {
 protected:
  NvrFrameTest() : screen(QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)), requests(&pages.log) {
    window = std::make_unique<CNVRConfig>(nullptr);
    window->updateLayout();
    pages.log.clear();
  }
  ~NvrFrameTest() override {}

  void hover(int type, int id) {
    QCoreApplication::postEvent(window.get(), new KalmoraEvent(type, id, 0));
    QCoreApplication::sendPostedEvents(window.get());
  }
  QStringList visibleItems() const {
    QStringList out;
    for (int i = 0; i < 6; ++i)
      if (!window->itemLabel(i)->isHidden()) out << window->itemLabel(i)->getText();
    return out;
  }
  QString centreColour(QSysConfigLabel* l) const {
    // The centre label is the one that shows the label's text.
    for (QLabel* c : l->findChildren<QLabel*>())
      if (c->text() == l->getText() && !l->getText().isEmpty())
        return c->palette().color(QPalette::WindowText).name();
    return QString();
  }

  ScreenGuard screen;
  RecordingPages pages;
  Requests requests;
  std::unique_ptr<CNVRConfig> window;
};

TEST_F(NvrFrameTest, PagesAreBuiltOnceInStackOrderAndMissingOnesGetAPlaceholder) {
  EXPECT_EQ(pages.created, (QList<int>{1, 2, 3, 5, 6, 8, 9, 11, 13, 14, 16}));
  ASSERT_EQ(window->pageStack()->count(), 11);
  EXPECT_EQ(window->pageStack()->widget(3), window->page(NVR_PAGE_STREAM)->pageWidget());
  EXPECT_EQ(window->page(NVR_PAGE_GENERAL)->pageWidget()->parent(), window->pageStack());
  EXPECT_EQ(window->page(4), nullptr);
  EXPECT_NE(window->messageBox(), nullptr);

  CNVRConfig::clearPageFactories();
  CNVRConfig bare(nullptr);
  EXPECT_EQ(bare.pageStack()->count(), 11);
  ASSERT_NE(bare.page(NVR_PAGE_DISK), nullptr);
  EXPECT_NE(bare.page(NVR_PAGE_DISK)->pageWidget(), nullptr);
}

TEST_F(NvrFrameTest, WithoutDeviceTheFirstLayoutShowsTheGeneralPageAndSendsNothing) {
  pages.log.clear();
  CNVRConfig fresh(nullptr);
  EXPECT_EQ(fresh.currentGroupIndex(), -1);
  fresh.updateLayout();
  EXPECT_EQ(fresh.currentGroupIndex(), NVR_GROUP_GENERAL);
  EXPECT_EQ(fresh.currentPageId(), NVR_PAGE_GENERAL);
  EXPECT_TRUE(requestsOnly(pages.log).isEmpty());
  EXPECT_EQ(window->currentPageId(), NVR_PAGE_GENERAL);
}

// Each item's page: the window's requests (only with a device) between the
// page's two steps, then the page comes to the front.
TEST_F(NvrFrameTest, ShowingAnItemSendsItsRequestsBetweenThePageSteps) {
  struct Case {
    int kind;
    int item;
    QStringList log;
  };
  const QString cloudInfo = "cmd 1012 ch-1 <REQUEST_PARAM ChannelId=\"\"/>";
  const std::vector<Case> cases = {
      {1, 1, {"1:before dev ch3", "get 2500 ch-1", "1:after dev ch3"}},
      {1, 2, {"2:before dev ch3", "get 2510 ch-1", "2:after dev ch3"}},
      {1, 3, {"3:before dev ch3", "get 2505 ch-1", "3:after dev ch3"}},
      {1, 5, {"5:before dev ch3", "5:after dev ch3"}},
      {1, 6, {"6:before dev ch3", "6:after dev ch3"}},
      {1, 8, {"8:before dev ch3", "get 2005 ch-1", "8:after dev ch3"}},
      {1, 9, {"9:before dev ch3", "get 2015 ch-1", "9:after dev ch3"}},
      {1, 11, {"11:before dev ch3", "get 3600 ch-1", "11:after dev ch3"}},
      {1, 13, {"13:before dev ch3", "get 2515 ch-1", "pause 50", "cmd 3000 ch-1", "13:after dev ch3"}},
      {3, 13, {"13:before dev ch3", "get 2515 ch-1", "pause 50", cloudInfo, "13:after dev ch3"}},
      {1, 14, {"14:before dev ch3", "cmd 3020 ch-1", "14:after dev ch3"}},
      {1, 16, {"16:before dev ch3", "cmd 3500 ch-1", "pause 50", "get 3502 ch-1", "16:after dev ch3"}},
  };
  for (const Case& c : cases) {
    DevInfoPtr nvr = nvrRecord(c.kind, "NVR1");
    window->setDevice(nvr.get(), 3);
    window->setCloudPassword("old");
    pages.log.clear();
    hover(EVENT_NAV_ITEM_HOVER, c.item);
    EXPECT_EQ(pages.log, c.log) << "kind " << c.kind << " item " << c.item;
    EXPECT_EQ(window->currentPageId(), c.item);
    if (c.item == 13) {
      EXPECT_TRUE(window->cloudPassword().isEmpty());
    } else {
      EXPECT_EQ(window->cloudPassword(), "old");
    }
  }
  // The cloud NVR's 1012 parameter text is the 29-character one-liner.
  EXPECT_EQ(QString("<REQUEST_PARAM ChannelId=\"\"/>").size(), 29);
}

// The pause between a page's two requests is a timer, not a sleep: the
// window's events run during it, the rest of that page switch follows it, a
// page switch asked for meanwhile waits for it, and taking another NVR drops
// what is still held for the one left.
TEST_F(NvrFrameTest, ThePauseBetweenAPagesRequestsLetsEventsRunAndHoldsWhatFollows) {
  std::vector<int> asked;
  CNVRConfig::setPauseLength([&asked](int ms) {
    asked.push_back(ms);
    return 20;
  });
  auto settle = [this](const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
  };
  DevInfoPtr nvr = nvrRecord(1, "NVR1");
  window->setDevice(nvr.get(), 3);
  const int shown = window->currentPageId();
  pages.log.clear();
  hover(EVENT_NAV_ITEM_HOVER, 13);
  EXPECT_EQ(pages.log, QStringList({"13:before dev ch3", "get 2515 ch-1"}));
  EXPECT_TRUE(window->pauseTimer()->isActive());
  EXPECT_EQ(window->currentPageId(), shown) << "shown before its second request";
  hover(EVENT_NAV_ITEM_HOVER, 16);  // held until the pause ends
  EXPECT_EQ(pages.log.size(), 2);
  QTimer::singleShot(0, window.get(), [this] { pages.log << "event"; });
  ASSERT_TRUE(settle([this] { return window->currentPageId() == 16 && !window->pauseTimer()->isActive(); }));
  EXPECT_EQ(pages.log, QStringList({"13:before dev ch3", "get 2515 ch-1", "event", "cmd 3000 ch-1", "13:after dev ch3",
                                    "16:before dev ch3", "cmd 3500 ch-1", "get 3502 ch-1", "16:after dev ch3"}));
  EXPECT_EQ(asked, (std::vector<int>{50, 50}));

  // Another NVR: the second request and the held switch were the old one's.
  pages.log.clear();
  hover(EVENT_NAV_ITEM_HOVER, 13);
  hover(EVENT_NAV_ITEM_HOVER, 1);
  ASSERT_EQ(pages.log, QStringList({"13:before dev ch3", "get 2515 ch-1"}));
  pages.log.clear();
  DevInfoPtr other = nvrRecord(1, "NVR2");
  window->setDevice(other.get(), 1);
  EXPECT_FALSE(window->pauseTimer()->isActive());
  QCoreApplication::processEvents();
  for (const QString& line : pages.log) {
    EXPECT_FALSE(line.contains("ch3")) << line.toStdString();
    EXPECT_NE(line, "cmd 3000 ch-1");
  }
}

// A save waiting when the window takes another NVR is dropped: nothing of
// it runs (nothing is told of the NVR left); the save controls then follow
// the new NVR's read; a late answer of the NVR left ends nothing.
TEST(NvrPageGuardTest, AnotherNvrDropsTheSaveWaiting) {
  RemoteCfgRequest::sdk().localSet = [](int, int, const char*, int) { return 0; };
  DevInfoPtr nvr = makeDevInfo();
  nvr->type = DEV_KIND_LOCAL_NVR;
  nvr->loginHandle = 5;
  fitText(nvr->key, "127.0.0.1:9100");
  auto answer = [&](int code, int result) {
    DeviceAnswer a;
    a.device = AnswerRouter::deviceKey(nvr.get());
    a.code = a.packedCode = code;
    a.result = result;
    AnswerRouter::instance().deliver(a);
  };
  NvrPageGuard guard;
  QPushButton apply;
  guard.addSaveControl(&apply);
  QStringList told;
  guard.setMessenger([&told](const QString& t) { told << t; });
  guard.markRead();
  std::vector<RequestOutcome::Kind> results;
  ASSERT_EQ(guard.io().save(nvr.get(), nvrSet(2520, "<GeneralConfig/>"),
                            [&results](const RequestOutcome& o) { results.push_back(o.kind); }),
            PageExchange::SaveStart::Sent);
  guard.updateControls();
  EXPECT_FALSE(apply.isEnabled());
  EXPECT_FALSE(guard.mayApply()) << "a second save while the first waits";
  guard.reset();
  EXPECT_TRUE(results.empty());
  EXPECT_FALSE(guard.saving());
  EXPECT_FALSE(apply.isEnabled()) << "nothing read of the new NVR yet";
  EXPECT_FALSE(guard.mayApply());
  EXPECT_EQ(told, QStringList{NvrPageGuard::notReadYetText()});
  told.clear();
  // The late answers of the NVR left end nothing.
  answer(2520, 0);
  answer(2500, -1);
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(told.isEmpty());
  guard.markRead();
  EXPECT_TRUE(apply.isEnabled());
  EXPECT_TRUE(guard.mayApply());
  RemoteCfgRequest::resetSdk();
}

// A read, and a page's own failure text, give the reason the NVR did not
// answer: the connection lost before it answered (the loss ends the read at
// once), or no answer by the deadline; a refusal or a text that is not the
// page's answer adds nothing.
TEST(NvrPageGuardTest, AnUnansweredRequestSaysWhyItWasNotAnswered) {
  struct Case {
    const char* name;
    RequestOutcome::Kind kind;
    int result;
    bool lost;
    int nvrResult;
    QString reason;  // the line under the page's text (none: nothing added)
  };
  const Case cases[] = {
      {"refused", RequestOutcome::Refused, -5, false, -5, QString()},
      {"garbled", RequestOutcome::Garbled, 0, false, -1, QString()},
      {"no answer by the deadline", RequestOutcome::NoAnswer, 0, false, kNvrNoAnswer, NvrPageGuard::noAnswerText()},
      {"connection lost", RequestOutcome::NoAnswer, 0, true, kNvrConnectionLost,
       RequestOutcome::connectionLostText()},
  };
  const QString page = QStringLiteral("Config Fail");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RequestOutcome o;
    o.kind = c.kind;
    o.result = c.result;
    o.connectionLost = c.lost;
    EXPECT_EQ(nvrResultOf(o), c.nvrResult);
    EXPECT_EQ(nvrUnanswered(c.nvrResult), !c.reason.isEmpty());
    const QString withReason = c.reason.isEmpty() ? page : page + "\n" + c.reason;
    EXPECT_EQ(NvrPageGuard::failureText(page, c.nvrResult), withReason);
    NvrPageGuard guard;
    QStringList told;
    guard.setMessenger([&told](const QString& t) { told << t; });
    guard.readFailed(c.nvrResult);
    EXPECT_EQ(told, QStringList{NvrPageGuard::failureText(NvrPageGuard::notReadText(), c.nvrResult)});
  }

  // The read of an NVR whose connection is lost while it waits ends at the
  // loss, and the page is told so.
  RemoteCfgRequest::sdk().localGet = [](int, int, const char*, int) { return 0; };
  DevInfoPtr nvr = makeDevInfo();
  nvr->type = DEV_KIND_LOCAL_NVR;
  nvr->loginHandle = 5;
  fitText(nvr->key, "127.0.0.1:9100");
  NvrPageGuard guard;
  QPushButton apply;
  guard.addSaveControl(&apply);
  QStringList told;
  guard.setMessenger([&told](const QString& t) { told << t; });
  bool parsed = false;
  guard.read(nvr.get(), nvrGet(2500), [&parsed](const char*) { parsed = true; });
  ASSERT_TRUE(guard.reading());
  DeviceAnswer lost;
  lost.event = true;
  lost.device = AnswerRouter::deviceKey(nvr.get());
  lost.loginHandle = 5;
  lost.code = lost.packedCode = OL_EVENT_OFFLINE;
  AnswerRouter::instance().deliver(lost);
  EXPECT_FALSE(guard.reading());
  EXPECT_FALSE(parsed);
  EXPECT_EQ(told, QStringList{NvrPageGuard::notReadText() + "\n" + RequestOutcome::connectionLostText()});
  EXPECT_FALSE(apply.isEnabled());
  RemoteCfgRequest::resetSdk();
}

TEST_F(NvrFrameTest, WithoutDeviceThePageStepsRunButNothingIsSent) {
  for (int item : {1, 2, 9, 13, 16}) {
    pages.log.clear();
    hover(EVENT_NAV_ITEM_HOVER, item);
    EXPECT_EQ(pages.log, (QStringList{QString("%1:before null ch0").arg(item), QString("%1:after null ch0").arg(item)}));
    EXPECT_EQ(window->currentPageId(), item);
  }
  // An id without a page changes nothing.
  pages.log.clear();
  hover(EVENT_NAV_ITEM_HOVER, 4);
  EXPECT_TRUE(pages.log.isEmpty());
  EXPECT_EQ(window->currentPageId(), 16);
}

TEST_F(NvrFrameTest, HoveringItemsSendsTheirRequestsEveryTimeAndTheCurrentGroupNothing) {
  DevInfoPtr nvr = nvrRecord(1, "10.0.0.5");
  window->setDevice(nvr.get(), 1);
  pages.log.clear();
  hover(EVENT_NAV_ITEM_HOVER, 2);
  hover(EVENT_NAV_ITEM_HOVER, 3);
  hover(EVENT_NAV_ITEM_HOVER, 2);
  EXPECT_EQ(requestsOnly(pages.log), (QStringList{"get 2510 ch-1", "get 2505 ch-1", "get 2510 ch-1"}));
  EXPECT_EQ(window->currentGroupIndex(), NVR_GROUP_GENERAL);

  pages.log.clear();
  hover(EVENT_NAV_GROUP_HOVER, NVR_GROUP_GENERAL);
  EXPECT_TRUE(pages.log.isEmpty());

  hover(EVENT_NAV_GROUP_HOVER, NVR_GROUP_SYSTEM);
  EXPECT_EQ(window->currentGroupIndex(), NVR_GROUP_SYSTEM);
  EXPECT_EQ(window->currentPageId(), NVR_PAGE_SYSTEM_INFO);
  EXPECT_EQ(visibleItems(), (QStringList{"Information", "Maintain"}));
  EXPECT_EQ(centreColour(window->groupLabel(NVR_GROUP_SYSTEM)), QColor(236, 108, 0).name());
  EXPECT_EQ(centreColour(window->groupLabel(NVR_GROUP_GENERAL)), QColor(28, 169, 54).name());
  EXPECT_EQ(centreColour(window->itemLabel(0)), QColor(236, 108, 0).name());
  EXPECT_EQ(centreColour(window->itemLabel(1)), QColor(28, 169, 54).name());
  // Other event types are not navigation.
  pages.log.clear();
  hover(1014, NVR_PAGE_USER);
  EXPECT_TRUE(pages.log.isEmpty());
}

TEST_F(NvrFrameTest, GroupsFillTheItemColumnAndSelectTheirFirstItem) {
  struct Case {
    int group;
    QStringList items;
    int page;
  };
  const std::vector<Case> cases = {
      {NVR_GROUP_CHANNEL, {"Stream Config", "Preview Config"}, NVR_PAGE_STREAM},
      {NVR_GROUP_NETWORK, {"Network Config"}, NVR_PAGE_ETHERNET},
      {NVR_GROUP_RECORD, {"Record Config"}, NVR_PAGE_RECORD_PLAN},
      {NVR_GROUP_PERIPHERALS, {"Disk Browse"}, NVR_PAGE_DISK},
      {NVR_GROUP_GENERAL, {"General", "User", "Time"}, NVR_PAGE_GENERAL},
  };
  for (const Case& c : cases) {
    window->selectGroup(c.group);
    EXPECT_EQ(visibleItems(), c.items) << c.group;
    EXPECT_EQ(window->currentPageId(), c.page) << c.group;
  }
  // Group 10 has no label: every group label is unselected.
  window->selectGroup(NVR_GROUP_RECORD);
  for (int g : {0, 4, 7, 12, 15})
    EXPECT_EQ(centreColour(window->groupLabel(g)), QColor(28, 169, 54).name()) << g;

  // A number outside the groups keeps the labels and shows that item's page.
  window->selectGroup(NVR_GROUP_GENERAL);
  window->selectGroup(NVR_PAGE_STREAM);
  EXPECT_EQ(window->currentGroupIndex(), NVR_PAGE_STREAM);
  EXPECT_EQ(window->currentPageId(), NVR_PAGE_STREAM);
  EXPECT_EQ(visibleItems(), (QStringList{"General", "User", "Time"}));
  window->selectGroup(99);
  EXPECT_EQ(window->currentPageId(), NVR_PAGE_STREAM);
}

TEST_F(NvrFrameTest, TheGB28181ItemFollowsTheDeviceFlagAndIsNeverAddedTwice) {
  DevInfoPtr withGb = nvrRecord(1, "10.0.0.5");
  withGb->GB28181_NVR = true;
  DevInfoPtr without = nvrRecord(1, "10.0.0.6");
  auto ids = [this] {
    QList<int> out;
    for (const NvrNavItem& i : window->groupItems(NVR_GROUP_NETWORK)) out << i.id;
    return out;
  };
  window->prepareOpen(withGb.get(), 1, NVR_GROUP_NETWORK);
  EXPECT_EQ(visibleItems(), (QStringList{"Network Config", "GB28181"}));
  window->prepareOpen(without.get(), 1, NVR_GROUP_NETWORK);
  EXPECT_EQ(ids(), (QList<int>{8}));
  EXPECT_EQ(visibleItems(), (QStringList{"Network Config"}));
  window->prepareOpen(withGb.get(), 1, NVR_GROUP_NETWORK);
  window->prepareOpen(withGb.get(), 1, NVR_GROUP_NETWORK);
  EXPECT_EQ(ids(), (QList<int>{8, 9}));
}

TEST_F(NvrFrameTest, TheDeviceFlagsReachTheTimeAndGB28181Pages) {
  DevInfoPtr nvr = nvrRecord(1, "10.0.0.5");
  nvr->Multiple_IP = true;
  nvr->DateFormat_V2 = true;
  window->setDevice(nvr.get(), 1);
  EXPECT_TRUE(pages.log.contains("9:multiIPSupported 1"));
  EXPECT_TRUE(pages.log.contains("3:dateFormat 1"));

  pages.log.clear();
  DevInfoPtr plain = nvrRecord(1, "10.0.0.6");
  window->setDevice(plain.get(), 1);
  EXPECT_FALSE(pages.log.filter("multiIPSupported").size());  // false is never passed
  EXPECT_TRUE(pages.log.contains("3:dateFormat 0"));

  pages.log.clear();
  window->setMultipleIPEnabled(true);
  EXPECT_EQ(pages.log, (QStringList{"9:multiIPEnabled 1"}));

  // A null device is stored and nothing more happens.
  pages.log.clear();
  window->setDevice(nullptr, 2);
  EXPECT_TRUE(pages.log.isEmpty());
  EXPECT_EQ(window->device(), nullptr);
}

TEST_F(NvrFrameTest, ACloudNvrHidesGeneralAndNetworkAndOpensOnTheStreamPage) {
  DevInfoPtr cloud = nvrRecord(3, "CLOUDNVR0001");
  window->prepareOpen(cloud.get(), 1, NVR_GROUP_CHANNEL);
  EXPECT_TRUE(window->groupLabel(NVR_GROUP_GENERAL)->isHidden());
  EXPECT_TRUE(window->groupLabel(NVR_GROUP_NETWORK)->isHidden());
  EXPECT_FALSE(window->groupLabel(NVR_GROUP_CHANNEL)->isHidden());
  EXPECT_EQ(window->currentGroupIndex(), NVR_GROUP_CHANNEL);
  EXPECT_EQ(window->currentPageId(), NVR_PAGE_STREAM);

  // A live pane opens group 0 even for a cloud NVR, whose label is hidden.
  window->prepareOpen(cloud.get(), 2, NVR_GROUP_GENERAL);
  EXPECT_EQ(window->currentPageId(), NVR_PAGE_GENERAL);
  EXPECT_EQ(visibleItems(), (QStringList{"General", "User", "Time"}));
}

TEST_F(NvrFrameTest, OpeningRunsTheDefaultGroupFirstThenTheOpenersGroupInFull) {
  DevInfoPtr nvr = nvrRecord(1, "10.0.0.5");
  window->selectGroup(NVR_GROUP_SYSTEM);
  pages.log.clear();
  window->prepareOpen(nvr.get(), 1, NVR_GROUP_SYSTEM);
  // setDevice's layout selects group 0 (GET 2500), then the opener's group
  // is selected again in full although it was current before.
  EXPECT_EQ(requestsOnly(pages.log), (QStringList{"get 2500 ch-1", "get 2515 ch-1", "cmd 3000 ch-1"}));
  pages.log.clear();
  window->prepareOpen(nvr.get(), 1, NVR_GROUP_GENERAL);
  EXPECT_EQ(requestsOnly(pages.log), (QStringList{"get 2500 ch-1", "get 2500 ch-1"}));
}

TEST_F(NvrFrameTest, TheOpenersGroupSurvivesTheFirstShow) {
  DevInfoPtr nvr = nvrRecord(1, "10.0.0.5");
  window->prepareOpen(nvr.get(), 1, NVR_GROUP_NETWORK);
  window->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(window->currentGroupIndex(), NVR_GROUP_NETWORK);
  EXPECT_EQ(window->currentPageId(), NVR_PAGE_ETHERNET);
  window->resize(900, 700);
  QCoreApplication::processEvents();
  EXPECT_EQ(window->currentPageId(), NVR_PAGE_ETHERNET);
  window->hide();
}

TEST(NvrFrameSize, TheSizeRuleAndTheCloseButtonFollowTheScreenUnderTheCursor) {
  struct Case {
    QRect full, available;
    QSize size;
    int button;
    QPoint topLeft;
  };
  const std::vector<Case> cases = {
      {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, {1152, 810}, 20, {384, 115}},
      {{0, 0, 2560, 1440}, {0, 0, 2560, 1400}, {1280, 840}, 25, {640, 280}},
      {{0, 0, 2559, 1440}, {0, 0, 2559, 1440}, {1535, 1080}, 20, {512, 180}},
      {{1920, 0, 1280, 1024}, {1920, 24, 1280, 1000}, {768, 768}, 20, {2176, 140}},
  };
  RecordingPages pages;
  for (const Case& c : cases) {
    ScreenGuard screen(c.full, c.available);
    CNVRConfig w(nullptr);
    w.updateLayout();
    EXPECT_EQ(w.ruleSize(), c.size) << c.full.width();
    EXPECT_EQ(w.findChild<QPushButton*>("m_closeBtn")->size(), QSize(c.button, c.button)) << c.full.width();
    w.prepareOpen(nullptr, 0, NVR_GROUP_GENERAL);
    EXPECT_EQ(w.geometry(), QRect(c.topLeft, c.size)) << c.full.width();
  }
}

TEST(NvrFrameSize, AnOpeningOnAWiderScreenIsNotHeldToTheLastScreensSize) {
  RecordingPages pages;
  auto screen = std::make_unique<ScreenGuard>(QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080));
  CNVRConfig w(nullptr);
  w.prepareOpen(nullptr, 0, NVR_GROUP_GENERAL);
  w.show();
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), w.mapToGlobal(QPoint(5, 5)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&w, &move);  // fixes 1152 x 810
  w.hide();
  screen.reset();
  screen = std::make_unique<ScreenGuard>(QRect(0, 0, 2560, 1440), QRect(0, 0, 2560, 1440));
  w.prepareOpen(nullptr, 0, NVR_GROUP_GENERAL);
  EXPECT_EQ(w.geometry(), QRect(640, 300, 1280, 840));
}

TEST(NvrFrameSize, AMouseMoveTakesTheSizeOfTheScreenItIsOn) {
  RecordingPages pages;
  auto screen = std::make_unique<ScreenGuard>(QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080));
  CNVRConfig w(nullptr);
  w.prepareOpen(nullptr, 0, NVR_GROUP_GENERAL);
  w.show();
  screen.reset();
  screen = std::make_unique<ScreenGuard>(QRect(0, 0, 2560, 1440), QRect(0, 0, 2560, 1440));
  // The user drags the window by its title strip onto the larger screen.
  QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
  QMouseEvent move(QEvent::MouseMove, QPointF(60, 12), w.mapToGlobal(QPoint(60, 12)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&w, &move);
  QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, QPoint(60, 12));
  EXPECT_EQ(w.size(), QSize(1280, 840));
}

TEST_F(NvrFrameTest, OpenRunsTheOpeningSequenceThenTheWindowAndTheFirstWindowIsTheInstance) {
  EXPECT_EQ(CNVRConfig::instance(), window.get());
  CNVRConfig second(nullptr);
  EXPECT_EQ(CNVRConfig::instance(), window.get());
  QList<int> pagesAtExec;
  CNVRConfig::setExecHook([&pagesAtExec](CNVRConfig* w) {
    pagesAtExec << w->currentPageId();
    return 7;
  });
  DevInfoPtr nvr = nvrRecord(1, "10.0.0.5");
  EXPECT_EQ(window->open(nvr.get(), 2, NVR_GROUP_PERIPHERALS), 7);
  CNVRConfig::setExecHook(nullptr);
  EXPECT_EQ(pagesAtExec, (QList<int>{NVR_PAGE_DISK}));
  EXPECT_EQ(window->channel(), 2);
}

TEST_F(NvrFrameTest, TheCloseButtonClearsTheGridsFlagAndRejects) {
  QList<bool> told;
  window->setRemoteDialogShownHandler([&told](bool shown) { told << shown; });
  DevInfoPtr nvr = nvrRecord(1, "10.0.0.5");
  window->prepareOpen(nvr.get(), 1, NVR_GROUP_SYSTEM);
  window->show();
  window->findChild<QPushButton*>("m_closeBtn")->click();
  EXPECT_EQ(told, (QList<bool>{false}));
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->result(), QDialog::Rejected);
  // The window keeps its device and page until the next opening.
  EXPECT_EQ(window->device(), nvr.get());
  EXPECT_EQ(window->currentPageId(), NVR_PAGE_SYSTEM_INFO);
}

// ---- the answers to the window's reads ----

// The NVR's answer to the read the window sent for a page reaches that page
// (the GB28181 page lays its tables out again after it); a null text is
// handed on as it is.
TEST_F(NvrFrameTest, TheAnswerToAReadReachesThePageItWasSentFor) {
  DevInfoPtr nvr = nvrRecord(1, "10.0.0.5");
  window->setDevice(nvr.get(), 1);
  struct Case {
    int item;  // the page brought to the front first (0: the one before)
    int code;
    const char* text;
    QStringList log;
  };
  const std::vector<Case> cases = {
      {1, 2500, "<X/>", {"1:answer 2500 <X/>"}},
      {1, 2500, nullptr, {"1:answer 2500 (null)"}},
      {2, 2510, "<X/>", {"2:answer 2510 <X/>"}},
      {3, 2505, "<X/>", {"3:answer 2505 <X/>"}},
      {8, 2005, "<X/>", {"8:answer 2005 <X/>"}},
      {9, 2015, "not xml <", {"9:answer 2015 not xml <", "9:layout"}},
      // The information page's cloud password is the LAN page's read.
      {13, 2515, "<X/>", {"8:answer 2515 <X/>"}},
      {0, 3000, "<X/>", {"13:answer 3000 <X/>"}},  // the same page's second read
      {14, 3020, "<X/>", {"14:answer 3020 <X/>"}},
      {16, 3500, "<X/>", {"16:answer 3500 <X/>"}},
      {0, 3502, "<X/>", {"16:answer 3502 <X/>"}},
      {11, 3600, "<X/>", {"11:answer 3600 <X/>"}},
  };
  for (const Case& c : cases) {
    if (c.item) hover(EVENT_NAV_ITEM_HOVER, c.item);
    pages.log.clear();
    nvrHears(nvr.get(), c.code, 0, c.text);
    EXPECT_EQ(pages.log, c.log) << c.code;
    // Taken once: the same answer again reaches nobody.
    pages.log.clear();
    nvrHears(nvr.get(), c.code, 0, c.text);
    EXPECT_TRUE(pages.log.isEmpty()) << c.code << ": " << pages.log.join(" | ").toStdString();
  }
  EXPECT_FALSE(window->readsPending());
}

// An answer that no read of the window awaits reaches no page: another
// NVR's (also one with the same address as its key's), a refused one, an
// answer to a save's code, and, once the window took another NVR, the NVR
// left's.
TEST_F(NvrFrameTest, AnswersNoReadAwaitsReachNoPage) {
  DevInfoPtr a = nvrRecord(1, "10.0.0.5");
  DevInfoPtr b = nvrRecord(1, "10.0.0.6");
  window->setDevice(a.get(), 1);
  hover(EVENT_NAV_ITEM_HOVER, 1);  // the general page's read
  pages.log.clear();
  nvrHears(b.get(), 2500, 0, "<X/>");
  nvrHears(a.get(), 2500, -1, "<X/>");  // refused: the read ended
  for (int code : {2520, 2525, 2555, 525, 3501, 2565, 2550, 501, 2560, 2561})
    nvrHears(a.get(), code, 0, "<X/>");
  nvrHears(a.get(), 2500, 0, "<X/>");
  EXPECT_TRUE(pages.log.isEmpty()) << pages.log.join(" | ").toStdString();

  hover(EVENT_NAV_ITEM_HOVER, 1);
  EXPECT_TRUE(window->readsPending());
  window->setDevice(b.get(), 1);
  EXPECT_FALSE(window->readsPending());
  hover(EVENT_NAV_ITEM_HOVER, 1);
  pages.log.clear();
  nvrHears(a.get(), 2500, 0, "<X/>");
  EXPECT_TRUE(pages.log.isEmpty()) << pages.log.join(" | ").toStdString();
  nvrHears(b.get(), 2500, 0, "<B/>");
  EXPECT_EQ(pages.log, QStringList({"1:answer 2500 <B/>"}));
}

// A cloud NVR's answers are cut after the DevId that opens them and taken
// by the read of the NVR that DevId names; its device information (1012) is
// the information page's 3030.
TEST_F(NvrFrameTest, CloudAnswersAreCutAfterTheirDevIdAndTakenByTheirNvrsRead) {
  DevInfoPtr nvr = nvrRecord(3, "CLOUDNVR0001");
  nvr->loginHandle = 0;
  window->setDevice(nvr.get(), 1);
  struct Case {
    int item;
    QString text;
    int code;
    QStringList log;
  };
  const std::vector<Case> cases = {
      {1, "<DevId>CLOUDNVR0001</DevId><GeneralConfig Language=\"1\"/>", 2500,
       {"1:answer 2500 <GeneralConfig Language=\"1\"/>"}},
      {3, "<DevId>CLOUDNVR0001</DevId>", 2505, {"3:answer 2505 "}},
      {13, "<DevId>CLOUDNVR0001</DevId><A/></DevId><B/>", 1012, {"13:answer 3030 <A/></DevId><B/>"}},
      {1, "<DevId>CLOUDNVR0001</DevId><RESPONSE_PARAM Result=\"-3\"/>", 2500, {}},
      {1, "<A/><DevId>CLOUDNVR0001</DevId><B/>", 2500, {}},
      {1, "<DevId>CLOUDNVR0001</DevId ><B/>", 2500, {}},
      {1, "<DevId></DevId><B/>", 2500, {}},
      {1, "<DevId>OTHER0002</DevId><B/>", 2500, {}},
      {1, "garbage", 2500, {}},
      {2, QString::fromUtf8("<DevId>CLOUDNVR0001</DevId><Ü/>"), 2510, {QString::fromUtf8("2:answer 2510 <Ü/>")}},
  };
  for (const Case& c : cases) {
    window->setDevice(nvr.get(), 1);  // a fresh set of reads for each case
    hover(EVENT_NAV_ITEM_HOVER, c.item);
    pages.log.clear();
    AnswerRouter::instance().deliverCloudAnswer(c.code, c.text.toUtf8());
    EXPECT_EQ(pages.log, c.log) << c.text.toStdString() << " " << c.code;
  }
}

// The window takes its NVR's answers from the answer router by login handle
// or cloud ID; once the window is gone a late answer reaches nothing.
TEST_F(NvrFrameTest, TheWindowsReadsTakeTheirAnswersFromTheAnswerRouter) {
  DeviceRegistry registry;
  DeviceRegistry* before = DeviceHost::instance().registry();
  DeviceHost::instance().setRegistry(&registry);
  DevInfoPtr nvr = nvrRecord(1, "10.0.0.5");
  DevInfoPtr other = nvrRecord(1, "10.0.0.6");
  other->loginHandle = 8;
  DevInfoPtr cloud = nvrRecord(3, "CLOUDNVR0001");
  cloud->loginHandle = 0;
  for (const DevInfoPtr& d : {nvr, other, cloud}) ASSERT_EQ(registry.addDevInfo(fieldText(d->key), d), 0);
  AnswerRouter& router = AnswerRouter::instance();
  window->setDevice(nvr.get(), 1);
  hover(EVENT_NAV_ITEM_HOVER, 1);
  pages.log.clear();
  router.deliverDeviceAnswer(8, 2500, "<Other/>");
  router.deliverCloudAnswer(2500, "<DevId>CLOUDNVR0001</DevId><Cloud/>");
  router.deliverDeviceAnswer(7, 2500, "<X/>");
  EXPECT_EQ(pages.log, QStringList({"1:answer 2500 <X/>"}));
  window->setDevice(cloud.get(), 1);
  hover(EVENT_NAV_ITEM_HOVER, 1);
  pages.log.clear();
  router.deliverDeviceAnswer(7, 2500, "<X/>");
  router.deliverCloudAnswer(2500, "<DevId>CLOUDNVR0001</DevId><Cloud/>");
  EXPECT_EQ(pages.log, QStringList({"1:answer 2500 <Cloud/>"}));
  hover(EVENT_NAV_ITEM_HOVER, 1);
  window.reset();
  router.deliverCloudAnswer(2500, "<DevId>CLOUDNVR0001</DevId><X/>");
  EXPECT_EQ(DeviceRequest::awaitingCount(), 0);
  DeviceHost::instance().setRegistry(before);
}

}  // namespace
