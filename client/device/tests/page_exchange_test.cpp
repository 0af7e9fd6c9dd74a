// A page's reads and saves through PageExchange: it shows only a read taken
// and parsed, reports each save once from the device's answer, sends no save
// built on a failed read, reads back after a save when asked, and a page that
// goes or changes device hears nothing more.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "answer_test_support.h"
#include "testenv/wait_until.h"
#include "core/device_registry.h"
#include "device/answer_router.h"
#include "device/device_host.h"
#include "device/device_request.h"
#include "device/remote_cfg_request.h"

namespace {



const PageExchange::Reasons kReasons{QStringLiteral("refused %1"), QStringLiteral("garbled"),
                                     QStringLiteral("no answer"), QStringLiteral("not sent")};

// A page: what it showed and reported, one line each.
struct Page {
  PageExchange io;
  QStringList heard;
  Page() {
    io.onRead = [this](const QByteArray& t) { heard << "read " + QString::fromUtf8(t); };
    io.onReadFailed = [this](const RequestOutcome& o) { heard << "read failed: " + PageExchange::reasonOf(o, kReasons); };
    io.onSaved = [this](const RequestOutcome& o) {
      heard << (o.taken() ? QStringLiteral("saved") : "save failed: " + PageExchange::reasonOf(o, kReasons));
    };
  }
};

bool parsesAsA(const QByteArray& text) { return text.startsWith("<A"); }

// A page whose exchange reports its saves itself: the messages it was asked
// to show and the save reports, one line each.
struct ReportingPage : ExchangePresenter {
  PageExchange io;
  QStringList shown;
  std::function<void()> onMessage;
  ReportingPage() {
    io.setSavesNeedRead(false);
    io.setPresenter(this, {QStringLiteral("refused %1"), QStringLiteral("garbled"), QStringLiteral("no answer"), QString()});
  }
  void showSaveMessage(const QString& title, const QString& text) override {
    shown << title + ": " + text;
    if (onMessage) onMessage();
  }
  void saveReported(int code, bool succeeded) override {
    shown << QStringLiteral("reported %1 %2").arg(code).arg(succeeded ? "taken" : "not taken");
  }
};
const PageExchange::SaveTexts kSaveTexts{QStringLiteral("Error"), QStringLiteral("Failed"), QStringLiteral("Done"),
                                         QStringLiteral("Saved")};

class PageExchangeTest : public ::testing::Test {
 public:
  void answer(int handle, int code, int result, const QByteArray& text) {
    AnswerRouter::instance().deliverDeviceAnswer(handle, packedAnswer(code, result), text);
  }

 protected:
  void SetUp() override {
    before_ = DeviceHost::instance().registry();
    DeviceHost::instance().setRegistry(&registry_);
    camera_ = add("127.0.0.1:7001", 11);
    other_ = add("127.0.0.1:7002", 12);
    auto& sdk = RemoteCfgRequest::sdk();
    sdk.localGet = [this](int handle, int code, const char*, int channel) {
      sent << QStringLiteral("get %1 %2 %3").arg(handle).arg(code).arg(channel);
      return sendResult;
    };
    sdk.localSet = [this](int handle, int code, const char* text, int channel) {
      sent << QStringLiteral("set %1 %2 %3 %4").arg(handle).arg(code).arg(QString::fromUtf8(text)).arg(channel);
      return sendResult;
    };
    sdk.localCommand = [this](int handle, int code, int arg, const char* text, int channel) {
      sent << QStringLiteral("command %1 %2 %3 %4 %5").arg(handle).arg(code).arg(arg).arg(QString::fromUtf8(text)).arg(channel);
      return sendResult;
    };
  }
  void TearDown() override {
    RemoteCfgRequest::resetSdk();
    setDeviceAnswerDeadlineMs(0);
    QCoreApplication::processEvents();
    DeviceHost::instance().setRegistry(before_);
    EXPECT_EQ(DeviceRequest::awaitingCount(), 0) << "a request outlived its page";
  }
  DevInfoPtr add(const char* key, int handle) {
    DevInfoPtr d = makeDevInfo();
    d->type = DEV_KIND_LOCAL;
    fitText(d->key, key);
    fitText(d->devId, key);
    d->loginHandle = handle;
    EXPECT_EQ(registry_.addDevInfo(key, d), 0);
    return d;
  }
  static PageExchange::Params get(int code, int channel = -1) { return {DeviceRequest::Kind::Get, code, channel, {}, 0, 0}; }
  static PageExchange::Params set(int code, const char* text, int channel = -1) {
    return {DeviceRequest::Kind::Set, code, channel, text, 0, 0};
  }
  DeviceRegistry registry_;
  DeviceRegistry* before_ = nullptr;
  DevInfoPtr camera_, other_;
  QStringList sent;
  int sendResult = 0;
};

// The fault table of a read: what the page hears of each answer (or none),
// and whether it may save afterwards.
TEST_F(PageExchangeTest, AReadEndsAsOneOutcomeAndOnlyATakenOneAllowsASave) {
  struct Case {
    const char* name;
    std::function<void(PageExchangeTest&)> answer;
    const char* heard;  // null: still reading
    bool read;
  } cases[] = {
      {"taken", [](PageExchangeTest& t) { t.answer(11, 202, 0, "<A v=\"1\"/>"); }, "read <A v=\"1\"/>", true},
      {"refused", [](PageExchangeTest& t) { t.answer(11, 202, -2, "<A/>"); }, "read failed: refused -2", false},
      {"garbled", [](PageExchangeTest& t) { t.answer(11, 202, 0, "<B/>"); }, "read failed: garbled", false},
      {"another device's answer", [](PageExchangeTest& t) { t.answer(12, 202, 0, "<A/>"); }, nullptr, false},
      {"another code's answer", [](PageExchangeTest& t) { t.answer(11, 203, 0, "<A/>"); }, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Page page;
    sent.clear();
    page.io.read(camera_.get(), get(202), parsesAsA);
    EXPECT_EQ(sent, QStringList("get 11 202 -1"));
    c.answer(*this);
    EXPECT_EQ(page.heard, c.heard ? QStringList(c.heard) : QStringList());
    EXPECT_EQ(page.io.reading(), c.heard == nullptr);
    EXPECT_EQ(page.io.isRead(), c.read);
    // A save is sent only on what was read.
    sent.clear();
    const PageExchange::SaveStart s = page.io.save(camera_.get(), set(222, "<S/>"));
    EXPECT_EQ(s, c.read ? PageExchange::SaveStart::Sent : PageExchange::SaveStart::NotRead);
    EXPECT_EQ(sent.size(), c.read ? 1 : 0);
  }
}

TEST_F(PageExchangeTest, ASilentReadFailsByTheDeadlineAndRetryAsksAgain) {
  setDeviceAnswerDeadlineMs(30);
  Page page;
  page.io.read(camera_.get(), get(305), parsesAsA);
  ASSERT_TRUE(waitUntil([&] { return !page.heard.isEmpty(); })) << "the deadline did not end the read";
  EXPECT_EQ(page.heard, QStringList("read failed: no answer"));
  setDeviceAnswerDeadlineMs(0);
  ASSERT_TRUE(page.io.retry());
  EXPECT_EQ(sent, QStringList({"get 11 305 -1", "get 11 305 -1"}));
  answer(11, 305, 0, "<A/>");
  EXPECT_EQ(page.heard.last(), "read <A/>");
  EXPECT_TRUE(page.io.isRead());

  // A read that cannot leave fails at once.
  Page unsent;
  sendResult = -5;
  unsent.io.read(camera_.get(), get(305));
  EXPECT_EQ(unsent.heard, QStringList("read failed: not sent"));
  EXPECT_FALSE(unsent.io.reading());
  Page none;
  EXPECT_FALSE(none.io.retry()) << "nothing was read: nothing to send again";
}

TEST_F(PageExchangeTest, APageWithSeveralReadsHearsEachAndIsReadOnlyWhenAllWereTaken) {
  Page page;
  QStringList heard;
  page.io.onReadOf = [&](int code, const RequestOutcome& o) {
    heard << QStringLiteral("%1 %2").arg(code).arg(o.taken() ? "taken" : PageExchange::reasonOf(o, kReasons));
  };
  page.io.read(camera_.get(), get(700));
  page.io.read(camera_.get(), get(800));
  answer(11, 700, 0, "<R/>");
  EXPECT_FALSE(page.io.isRead()) << "read with one answer of two";
  answer(11, 800, -1, {});
  EXPECT_EQ(heard, QStringList({"700 taken", "800 refused -1"}));
  EXPECT_FALSE(page.io.isRead());
  // Retry sends both again; both taken now.
  sent.clear();
  EXPECT_TRUE(page.io.retry());
  EXPECT_EQ(sent, QStringList({"get 11 700 -1", "get 11 800 -1"}));
  answer(11, 700, 0, "<R/>");
  answer(11, 800, 0, "<M/>");
  EXPECT_TRUE(page.io.isRead());
  // The same read sent again while waiting replaces the waiting one.
  page.io.read(camera_.get(), get(800));
  page.io.read(camera_.get(), get(800));
  EXPECT_EQ(DeviceRequest::awaitingCount(), 1);
  answer(11, 800, 0, "<M/>");
  EXPECT_EQ(heard.size(), 5);
}

// One read of a round refused while the other still waits: a fresh round
// drops the waiting read (its late answer runs nothing), no longer counts
// that failure, and is read once its own reads were taken. A save in flight
// is not touched.
TEST_F(PageExchangeTest, AFreshRoundForgetsTheRoundBeforeAndItsWaitingReads) {
  Page page;
  QStringList heard;
  page.io.onReadOf = [&](int code, const RequestOutcome& o) {
    heard << QStringLiteral("%1 %2").arg(code).arg(o.taken() ? "taken" : PageExchange::reasonOf(o, kReasons));
  };
  page.io.setSavesNeedRead(false);
  page.io.read(camera_.get(), get(700));
  page.io.read(camera_.get(), get(800));
  answer(11, 700, -1, {});
  ASSERT_EQ(page.io.save(camera_.get(), set(222, "<S/>")), PageExchange::SaveStart::Sent);
  page.io.newRound();
  EXPECT_FALSE(page.io.reading());
  EXPECT_TRUE(page.io.saving());
  heard.clear();
  answer(11, 800, 0, "<M old/>");
  EXPECT_TRUE(heard.isEmpty()) << "the dropped read's answer: " << heard.join(", ").toStdString();
  page.io.read(camera_.get(), get(700));
  page.io.read(camera_.get(), get(800));
  answer(11, 800, 0, "<M/>");
  EXPECT_FALSE(page.io.isRead()) << "read with one answer of two";
  answer(11, 700, 0, "<R/>");
  EXPECT_TRUE(page.io.isRead());
  EXPECT_EQ(heard, QStringList({"800 taken", "700 taken"}));
  answer(11, 222, 0, {});
  EXPECT_EQ(page.heard, QStringList("saved"));
}

TEST_F(PageExchangeTest, ASaveIsReportedOnceFromTheDevicesAnswer) {
  struct Case {
    const char* name;
    int sendResult;
    std::function<void(PageExchangeTest&)> answer;
    PageExchange::SaveStart start;
    const char* heard;
  } cases[] = {
      {"taken", 0, [](PageExchangeTest& t) { t.answer(11, 222, 0, {}); }, PageExchange::SaveStart::Sent, "saved"},
      {"refused", 0, [](PageExchangeTest& t) { t.answer(11, 222, -1, {}); }, PageExchange::SaveStart::Sent,
       "save failed: refused -1"},
      {"not sent", -3, [](PageExchangeTest&) {}, PageExchange::SaveStart::NotSent, "save failed: not sent"},
      {"not taken, too many waiting", OL_ERR_QUEUE_FULL, [](PageExchangeTest&) {}, PageExchange::SaveStart::NotSent,
       "save failed: Too many requests are waiting for the cloud; this one was not sent."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Page page;
    page.io.setSavesNeedRead(false);
    sendResult = c.sendResult;
    EXPECT_EQ(page.io.save(camera_.get(), set(222, "<S/>")), c.start);
    if (c.start == PageExchange::SaveStart::Sent) {
      EXPECT_TRUE(page.heard.isEmpty()) << "a save reported before its answer";
      EXPECT_TRUE(page.io.saving());
      answer(12, 222, 0, {});  // another device's answer is not this save's
      EXPECT_TRUE(page.heard.isEmpty());
    }
    c.answer(*this);
    EXPECT_EQ(page.heard, QStringList(c.heard));
    EXPECT_FALSE(page.io.saving());
    answer(11, 222, 0, {});
    EXPECT_EQ(page.heard.size(), 1) << "a second answer made a second report";
  }
}

// A save the exchange reports itself: the message comes from the device's
// answer (or its absence), never from the send call, and is shown once.
TEST_F(PageExchangeTest, AReportedSaveShowsTheDevicesOutcomeThroughThePresenter) {
  struct Case {
    const char* name;
    int sendResult;
    PageExchange::SaveTexts texts;
    std::function<void(PageExchangeTest&)> answer;
    int returned;
    QStringList shown;
  } cases[] = {
      {"taken", 0, kSaveTexts, [](PageExchangeTest& t) { t.answer(11, 222, 0, {}); }, 0,
       {"Done: Saved", "reported 222 taken"}},
      {"taken, the page shows no success text", 0, {QStringLiteral("Error"), QStringLiteral("Failed"), {}, {}},
       [](PageExchangeTest& t) { t.answer(11, 222, 0, {}); }, 0, {"reported 222 taken"}},
      {"refused", 0, kSaveTexts, [](PageExchangeTest& t) { t.answer(11, 222, -3, {}); }, 0,
       {"Error: Failed\nrefused -3", "reported 222 not taken"}},
      {"silent (a short deadline)", 0, kSaveTexts, [](PageExchangeTest&) {}, 0,
       {"Error: Failed\nno answer", "reported 222 not taken"}},
      {"not sent", -4, kSaveTexts, [](PageExchangeTest&) {}, -1, {"Error: Failed", "reported 222 not taken"}},
      {"not taken, too many waiting", OL_ERR_QUEUE_FULL, kSaveTexts, [](PageExchangeTest&) {}, -1,
       {"Error: Failed\nToo many requests are waiting for the cloud; this one was not sent.", "reported 222 not taken"}},
      // With the answer parse: a torn text is not the device taking it; no
      // text, or a whole element, is.
      {"torn (parsed)", 0, kSaveTexts, [](PageExchangeTest& t) { t.answer(11, 222, 0, "<RESPONSE_PARAM Result=\"0\" \xff<&"); },
       0, {"Error: Failed\ngarbled", "reported 222 not taken"}},
      // Without one, the same: whatever road a save takes, a torn answer
      // is not taken.
      {"torn", 0, kSaveTexts, [](PageExchangeTest& t) { t.answer(11, 222, 0, "<RESPONSE_PARAM Result=\"0\" \xff<&"); },
       0, {"Error: Failed\ngarbled", "reported 222 not taken"}},
      // A cloud answer keeps its ending NUL; a result may come with more
      // elements beside it.
      {"an element ended by a NUL", 0, kSaveTexts,
       [](PageExchangeTest& t) { t.answer(11, 222, 0, QByteArray("<RESPONSE_PARAM Result=\"0\"/>\0", 30)); }, 0,
       {"Done: Saved", "reported 222 taken"}},
      {"two elements", 0, kSaveTexts,
       [](PageExchangeTest& t) { t.answer(11, 222, 0, "<RESPONSE_PARAM Result=\"0\"/>\r\n<Extra A=\"1\"/>"); }, 0,
       {"Done: Saved", "reported 222 taken"}},
      {"no text (parsed)", 0, kSaveTexts, [](PageExchangeTest& t) { t.answer(11, 222, 0, {}); }, 0,
       {"Done: Saved", "reported 222 taken"}},
      {"an element (parsed)", 0, kSaveTexts, [](PageExchangeTest& t) { t.answer(11, 222, 0, "<RESPONSE_PARAM Result=\"0\"/>"); },
       0, {"Done: Saved", "reported 222 taken"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setDeviceAnswerDeadlineMs(QByteArray(c.name).startsWith("silent") ? 30 : 0);
    ReportingPage page;
    sendResult = c.sendResult;
    const bool parsed = QByteArray(c.name).contains("(parsed)");
    EXPECT_EQ(page.io.saveSet(camera_.get(), 222, 2, "<S/>", c.texts,
                              parsed ? PageExchange::Parse(PageExchange::isAnswerDocument) : PageExchange::Parse()),
              c.returned);
    if (c.returned == 0) {
      EXPECT_TRUE(page.shown.isEmpty()) << "a save reported before its answer";
      answer(12, 222, 0, {});  // another device's answer is not this save's
      answer(11, 223, 0, {});  // nor another code's
      EXPECT_TRUE(page.shown.isEmpty());
    }
    c.answer(*this);
    ASSERT_TRUE(waitUntil([&] { return page.shown.size() >= c.shown.size(); })) << page.shown.join(" | ").toStdString();
    EXPECT_EQ(page.shown, c.shown);
    answer(11, 222, 0, {});
    EXPECT_EQ(page.shown, c.shown) << "a second answer made a second report";
  }
}

TEST_F(PageExchangeTest, AReportedCommandOrGroupHasOneReportAndAPageMayGoFromItsMessage) {
  ReportingPage page;
  sent.clear();
  EXPECT_EQ(page.io.saveCommand(camera_.get(), 1002, -1, kSaveTexts), 0);
  EXPECT_EQ(sent, QStringList("command 11 1002 0  -1"));
  answer(11, 1002, 0, {});
  EXPECT_EQ(page.shown, QStringList({"Done: Saved", "reported 1002 taken"}));

  // Two requests, one report, under the code the page gave.
  page.shown.clear();
  EXPECT_EQ(page.io.saveWith(1403, [&](DeviceRequestGroup& g) {
    for (int ch = 0; ch < 2; ++ch)
      g.add([&](DeviceRequest::Done d) { return DeviceRequest::set(camera_.get(), 1403, ch, "<a/>", std::move(d)); });
  }, kSaveTexts), 0);
  answer(11, 1403, 0, {});
  EXPECT_TRUE(page.shown.isEmpty()) << "one answer of two reported the save";
  answer(11, 1403, 0, {});
  EXPECT_EQ(page.shown, QStringList({"Done: Saved", "reported 1403 taken"}));

  // The page goes while its message is up: nothing more runs.
  auto going = std::make_unique<ReportingPage>();
  QStringList* shown = &going->shown;
  QStringList seen;
  going->onMessage = [&] { seen = *shown; going.reset(); };
  going->io.saveSet(camera_.get(), 222, -1, "<S/>", kSaveTexts);
  answer(11, 222, -1, {});
  EXPECT_FALSE(going);
  EXPECT_EQ(seen, QStringList("Error: Failed\nrefused -1"));
}

TEST_F(PageExchangeTest, ASaveWhileAnotherWaitsLeavesOnceThatOneWasAnswered) {
  // A page saves again (a slider released while the save of another waits):
  // nothing more leaves before the device answered the first; then the
  // second leaves, and each is told in turn; the page hears that its save
  // waits until none waits any more.
  Page page;
  page.io.setSavesNeedRead(false);
  page.io.onSaveWaiting = [&](bool waiting) { page.heard << (waiting ? "waiting" : "no longer waiting"); };
  EXPECT_EQ(page.io.save(camera_.get(), set(222, "<S a=\"1\"/>")), PageExchange::SaveStart::Sent);
  EXPECT_EQ(page.io.save(camera_.get(), set(222, "<S a=\"2\"/>")), PageExchange::SaveStart::Queued);
  EXPECT_EQ(sent, QStringList("set 11 222 <S a=\"1\"/> -1"));
  EXPECT_EQ(page.io.savingCodes(), QList<int>{222});
  answer(11, 222, -1, {});
  EXPECT_EQ(sent, QStringList({"set 11 222 <S a=\"1\"/> -1", "set 11 222 <S a=\"2\"/> -1"}));
  EXPECT_EQ(page.heard, QStringList({"waiting", "save failed: refused -1"}));
  EXPECT_TRUE(page.io.saving());
  answer(11, 222, 0, {});
  EXPECT_EQ(page.heard, QStringList({"waiting", "save failed: refused -1", "no longer waiting", "saved"}));
  EXPECT_FALSE(page.io.saving());

  // A device changed drops the wait and what was remembered: nothing of
  // either leaves or is told.
  page.io.save(camera_.get(), set(222, "<S/>"));
  page.io.save(camera_.get(), set(222, "<S b=\"1\"/>"));
  page.heard.clear();
  sent.clear();
  page.io.reset();
  EXPECT_EQ(page.heard, QStringList("no longer waiting"));
  answer(11, 222, 0, {});
  EXPECT_TRUE(sent.isEmpty());
  EXPECT_EQ(page.heard, QStringList("no longer waiting"));
}

TEST_F(PageExchangeTest, AReportedSaveOfTheSameSettingsTellsOnlyTheNewestValues) {
  // Three saves of code 224 while the first waits: the second is replaced by
  // the third before it leaves; the first is not told, the third is, and a
  // success only when the device took it. A third refused after the device
  // took the first says that the settings saved before are in force.
  struct Case {
    const char* name;
    int first, last;  // the device's results
    QStringList shown;
  } cases[] = {
      {"both taken", 0, 0, {"Done: Saved", "reported 224 taken"}},
      {"the first refused, the newest taken", -1, 0, {"Done: Saved", "reported 224 taken"}},
      {"the first taken, the newest refused", 0, -3,
       {"Error: Failed\nThe settings saved before are in force; the device did not take the last change.\nrefused -3",
        "reported 224 not taken"}},
      {"both refused", -1, -3, {"Error: Failed\nrefused -3", "reported 224 not taken"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportingPage page;
    sent.clear();
    EXPECT_EQ(page.io.saveSet(camera_.get(), 224, -1, "<L v=\"1\"/>", kSaveTexts), 0);
    EXPECT_EQ(page.io.saveSet(camera_.get(), 224, -1, "<L v=\"2\"/>", kSaveTexts), 0);
    EXPECT_EQ(page.io.saveSet(camera_.get(), 224, -1, "<L v=\"3\"/>", kSaveTexts), 0);
    EXPECT_EQ(sent, QStringList("set 11 224 <L v=\"1\"/> -1"));
    answer(11, 224, c.first, {});
    EXPECT_TRUE(page.shown.isEmpty()) << "the save the newest replaces was told: " << page.shown.join(" | ").toStdString();
    EXPECT_EQ(sent, QStringList({"set 11 224 <L v=\"1\"/> -1", "set 11 224 <L v=\"3\"/> -1"}));
    EXPECT_TRUE(page.io.saving());
    answer(11, 224, c.last, {});
    EXPECT_EQ(page.shown, c.shown);
    EXPECT_FALSE(page.io.saving());
  }

  // Another code's save remembered is sent and told in its turn, after the
  // one waiting was told.
  ReportingPage page;
  sent.clear();
  page.io.saveSet(camera_.get(), 224, -1, "<L/>", kSaveTexts);
  EXPECT_EQ(page.io.saveCommand(camera_.get(), 1046, -1, kSaveTexts), 0);
  answer(11, 224, 0, {});
  EXPECT_EQ(sent, QStringList({"set 11 224 <L/> -1", "command 11 1046 0  -1"}));
  EXPECT_EQ(page.shown, QStringList({"Done: Saved", "reported 224 taken"}));
  answer(11, 1046, 0, {});
  EXPECT_EQ(page.shown, QStringList({"Done: Saved", "reported 224 taken", "Done: Saved", "reported 1046 taken"}));

  // A save the page makes of its own requests cannot wait: it is told that
  // it was not sent, and nothing of it leaves.
  page.shown.clear();
  sent.clear();
  page.io.saveSet(camera_.get(), 224, -1, "<L/>", kSaveTexts);
  EXPECT_EQ(page.io.saveWith(1403, [&](DeviceRequestGroup& g) {
    g.add([&](DeviceRequest::Done d) { return DeviceRequest::set(camera_.get(), 1403, 0, "<a/>", std::move(d)); });
  }, kSaveTexts), -1);
  EXPECT_EQ(page.shown, QStringList({"Error: Failed\n" + RequestOutcome::waitingText(), "reported 1403 not taken"}));
  answer(11, 224, 0, {});
  EXPECT_EQ(sent, QStringList("set 11 224 <L/> -1"));
}

TEST_F(PageExchangeTest, AStepLeavesOnlyOnceTheRequestBeforeItWasTaken) {
  // A save of two writes in steps: the second is not sent until the device
  // took the first; a refused first write sends nothing more and decides;
  // a refused second write says how many parts were in force.
  ReportingPage page;
  PageExchange::SaveTexts texts = kSaveTexts;
  texts.partlySaved = QStringLiteral("the first part is in force");
  auto save = [&] {
    return page.io.saveWith(1403, [&](DeviceRequestGroup& g) {
      ORV_DEV_INFO* dev = camera_.get();
      g.add([&](DeviceRequest::Done d) { return DeviceRequest::set(dev, 1403, -1, "<R/>", std::move(d)); });
      g.then([dev](DeviceRequest::Done d) { return DeviceRequest::set(dev, 1523, -1, "<I/>", std::move(d)); });
    }, texts);
  };
  ASSERT_EQ(save(), 0);
  EXPECT_EQ(sent, QStringList("set 11 1403 <R/> -1")) << "the second write left before the first was taken";
  EXPECT_EQ(page.io.savingCodes(), QList<int>{1403});
  answer(11, 1403, -1, {});
  EXPECT_EQ(sent.size(), 1) << "a refused first write was followed by the second";
  EXPECT_EQ(page.shown, QStringList({"Error: Failed\nrefused -1", "reported 1403 not taken"}));
  EXPECT_EQ(DeviceRequest::awaitingCount(), 0);

  sent.clear();
  page.shown.clear();
  ASSERT_EQ(save(), 0);
  answer(11, 1403, 0, {});
  EXPECT_EQ(sent, QStringList({"set 11 1403 <R/> -1", "set 11 1523 <I/> -1"}));
  EXPECT_TRUE(page.shown.isEmpty()) << "one answer of two reported the save";
  answer(11, 1523, -2, {});
  EXPECT_EQ(page.shown, QStringList({"Error: Failed\nthe first part is in force\nrefused -2", "reported 1403 not taken"}));

  sent.clear();
  page.shown.clear();
  ASSERT_EQ(save(), 0);
  answer(11, 1403, 0, {});
  answer(11, 1523, 0, {});
  EXPECT_EQ(page.shown, QStringList({"Done: Saved", "reported 1403 taken"}));

  // A torn answer to the first write is no sign the device took it: the
  // second does not leave.
  sent.clear();
  page.shown.clear();
  ASSERT_EQ(save(), 0);
  answer(11, 1403, 0, "<RESPONSE_PARAM Result=\"0\" \xff<&");
  EXPECT_EQ(sent, QStringList("set 11 1403 <R/> -1"));
  EXPECT_EQ(page.shown.value(0), QStringLiteral("Error: Failed\ngarbled"));

  // Unanswered, the first write decides at its deadline: the second never
  // leaves.
  sent.clear();
  page.shown.clear();
  setDeviceAnswerDeadlineMs(100);
  ASSERT_EQ(save(), 0);
  EXPECT_TRUE(waitUntil([&] { return !page.shown.isEmpty(); }, 3000));
  EXPECT_EQ(sent, QStringList("set 11 1403 <R/> -1"));
  EXPECT_EQ(page.shown.value(0), QStringLiteral("Error: Failed\nno answer"));
}

TEST_F(PageExchangeTest, ASaveOfSeveralRequestsHasOneOutcome) {
  Page page;
  page.io.setSavesNeedRead(false);
  EXPECT_EQ(page.io.save(camera_.get(), QList<PageExchange::Params>{set(1403, "<a/>", 0), set(1403, "<b/>", 1)}),
            PageExchange::SaveStart::Sent);
  EXPECT_EQ(sent.size(), 2);
  answer(11, 1403, 0, {});
  EXPECT_TRUE(page.heard.isEmpty()) << "one answer of two reported the save";
  answer(11, 1403, 0, {});
  EXPECT_EQ(page.heard, QStringList("saved"));

  // The first refusal decides at once; the other answer is nobody's.
  page.heard.clear();
  page.io.save(camera_.get(), QList<PageExchange::Params>{set(1403, "<a/>", 0), set(1403, "<b/>", 1)});
  answer(11, 1403, -4, {});
  EXPECT_EQ(page.heard, QStringList("save failed: refused -4"));
  EXPECT_EQ(DeviceRequest::awaitingCount(), 0);
}

TEST_F(PageExchangeTest, ASaveTakenIsReadBack) {
  Page page;
  page.io.setReloadAfterSave(true);
  page.io.read(camera_.get(), get(202), parsesAsA);
  answer(11, 202, 0, "<A v=\"1\"/>");
  sent.clear();
  page.io.save(camera_.get(), set(222, "<S v=\"2\"/>"));
  answer(11, 222, 0, {});
  EXPECT_EQ(sent, QStringList({"set 11 222 <S v=\"2\"/> -1", "get 11 202 -1"}));
  answer(11, 202, 0, "<A v=\"2\"/>");
  EXPECT_EQ(page.heard, QStringList({"read <A v=\"1\"/>", "saved", "read <A v=\"2\"/>"}));

  // A refused save is not read back.
  sent.clear();
  page.io.save(camera_.get(), set(222, "<S/>"));
  answer(11, 222, -1, {});
  EXPECT_EQ(sent.size(), 1);

  // A save that leaves while the read back of the one before waits: that
  // read's answer (the values from before this save) shows nothing; the
  // read back follows this save.
  sent.clear();
  page.heard.clear();
  page.io.save(camera_.get(), set(222, "<S v=\"3\"/>"));
  answer(11, 222, 0, {});
  page.io.save(camera_.get(), set(222, "<S v=\"4\"/>"));
  answer(11, 202, 0, "<A v=\"3\"/>");
  EXPECT_EQ(page.heard, QStringList("saved"));
  answer(11, 222, 0, {});
  EXPECT_EQ(sent, QStringList({"set 11 222 <S v=\"3\"/> -1", "get 11 202 -1", "set 11 222 <S v=\"4\"/> -1",
                               "get 11 202 -1"}));
  answer(11, 202, 0, "<A v=\"4\"/>");
  EXPECT_EQ(page.heard, QStringList({"saved", "saved", "read <A v=\"4\"/>"}));
}

TEST_F(PageExchangeTest, APageThatGoesOrChangesDeviceHearsNothingMore) {
  {
    auto page = std::make_unique<Page>();
    page->io.setSavesNeedRead(false);
    page->io.read(camera_.get(), get(202));
    page->io.save(camera_.get(), set(222, "<S/>"));
    page.reset();
    answer(11, 202, 0, "<A/>");
    answer(11, 222, 0, {});
  }
  {
    Page page;
    page.io.read(camera_.get(), get(202));
    answer(11, 202, 0, "<A/>");
    page.io.save(camera_.get(), set(222, "<S/>"));
    page.io.reset();
    EXPECT_FALSE(page.io.isRead());
    EXPECT_FALSE(page.io.retry()) << "the old device's read was sent again";
    // The late answer of the old save is no later request's.
    Page next;
    next.io.read(other_.get(), get(202));
    answer(11, 222, 0, {});
    answer(12, 202, 0, "<A o=\"1\"/>");
    EXPECT_EQ(page.heard, QStringList("read <A/>"));
    EXPECT_EQ(next.heard, QStringList("read <A o=\"1\"/>"));
  }
  {
    // A page may go from its own outcome's function.
    auto page = std::make_unique<Page>();
    page->io.setSavesNeedRead(false);
    page->io.onSaved = [&](const RequestOutcome&) { page.reset(); };
    page->io.save(camera_.get(), set(222, "<S/>"));
    answer(11, 222, 0, {});
    EXPECT_FALSE(page);
    sendResult = -1;  // and from the function of a save that could not leave
    page = std::make_unique<Page>();
    page->io.setSavesNeedRead(false);
    page->io.onSaved = [&](const RequestOutcome&) { page.reset(); };
    EXPECT_EQ(page->io.save(camera_.get(), QList<PageExchange::Params>{set(222, "<S/>"), set(223, "<U/>")}),
              PageExchange::SaveStart::NotSent);
    EXPECT_FALSE(page);
  }
}


// Saves remembered while another waits leave one after the other in the
// order the page made them, and their outcomes are told in that order: a
// newer save of a code remembered takes the older one's place; one of the
// code of the save in flight waits behind the saves remembered before it;
// one that cannot leave is told after the save it waited for.
TEST_F(PageExchangeTest, RememberedSavesLeaveAndAreToldInThePagesOrder) {
  // The page's steps: "S<code> <v>" a reported save of that code, "answer
  // <code> <result>" the camera's answer, "refuse" the layer refuses every
  // send from then on (the login went).
  struct Case {
    const char* name;
    QStringList steps;
    QStringList sent;   // what reached the layer, after the first save
    QStringList shown;  // what the page was asked to show and report
  } cases[] = {
      {"a newer save of a remembered code takes its place",
       {"S224 1", "S1046 1", "S225 1", "S1046 2", "answer 224 0", "answer 1046 0", "answer 225 0"},
       {"command 11 1046 2 <c v=\"2\"/> -1", "set 11 225 <L v=\"1\"/> -1"},
       {"Done: Saved", "reported 224 taken", "Done: Saved", "reported 1046 taken", "Done: Saved", "reported 225 taken"}},
      {"a newer save of the code in flight waits behind the saves remembered before it",
       {"S224 1", "S225 1", "S224 2", "answer 224 0", "answer 225 0", "answer 224 0"},
       {"set 11 225 <L v=\"1\"/> -1", "set 11 224 <L v=\"2\"/> -1"},
       {"Done: Saved", "reported 225 taken", "Done: Saved", "reported 224 taken"}},
      {"the newer one refused after the one in flight was taken says what is in force",
       {"S224 1", "S225 1", "S224 2", "answer 224 0", "answer 225 0", "answer 224 -3"},
       {"set 11 225 <L v=\"1\"/> -1", "set 11 224 <L v=\"2\"/> -1"},
       {"Done: Saved", "reported 225 taken",
        "Error: Failed\nThe settings saved before are in force; the device did not take the last change.\nrefused -3",
        "reported 224 not taken"}},
      {"a remembered save that cannot leave is told after the one it waited for",
       {"S224 1", "S225 1", "refuse", "answer 224 -3"},
       {"set 11 225 <L v=\"1\"/> -1"},
       {"Error: Failed\nrefused -3", "reported 224 not taken", "Error: Failed", "reported 225 not taken"}},
      {"several that cannot leave are told in their order",
       {"S224 1", "S225 1", "S1046 1", "refuse", "answer 224 0"},
       {"set 11 225 <L v=\"1\"/> -1", "command 11 1046 1 <c v=\"1\"/> -1"},
       {"Done: Saved", "reported 224 taken", "Error: Failed", "reported 225 not taken", "Error: Failed",
        "reported 1046 not taken"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportingPage page;
    sendResult = 0;
    sent.clear();
    for (const QString& step : c.steps) {
      const bool first = &step == &c.steps.first();
      const QStringList w = step.split(' ');
      if (w[0] == "refuse") {
        sendResult = -1;
      } else if (w[0] == "answer") {
        answer(11, w[1].toInt(), w[2].toInt(), {});
      } else {
        const int code = w[0].mid(1).toInt();
        if (code == 1046) {
          EXPECT_EQ(page.io.saveCommand(camera_.get(), code, -1, kSaveTexts, w[1].toInt(), "<c v=\"" + w[1].toUtf8() + "\"/>"), 0);
        } else {
          EXPECT_EQ(page.io.saveSet(camera_.get(), code, -1, "<L v=\"" + w[1].toUtf8() + "\"/>", kSaveTexts), 0);
        }
      }
      if (first) {
        EXPECT_EQ(sent.size(), 1);
        sent.clear();  // the first save, sent at once
      }
    }
    EXPECT_EQ(sent, c.sent);
    EXPECT_EQ(page.shown, c.shown);
    EXPECT_FALSE(page.io.saving());
  }
}

// A save told while the page's message waits for the user (its box runs an
// event loop) holds back the next outcome until that message was answered:
// the boxes come one after the other, in the saves' order.
TEST_F(PageExchangeTest, AnOutcomeThatEndsWhileAnotherIsToldIsToldAfterIt) {
  ReportingPage page;
  int depth = 0, deepest = 0;
  bool answered = false;
  page.onMessage = [&] {
    ++depth;
    deepest = std::max(deepest, depth);
    // The message of the first save: the answer to the second comes while
    // it is shown.
    if (!answered) {
      answered = true;
      answer(11, 225, 0, {});
    }
    --depth;
  };
  page.io.saveSet(camera_.get(), 224, -1, "<L/>", kSaveTexts);
  page.io.saveSet(camera_.get(), 225, -1, "<M/>", kSaveTexts);
  answer(11, 224, 0, {});
  EXPECT_EQ(deepest, 1) << "a message was shown inside another";
  EXPECT_EQ(page.shown, QStringList({"Done: Saved", "reported 224 taken", "Done: Saved", "reported 225 taken"}));
  EXPECT_FALSE(page.io.saving());
}

// The roads on which the exchange reaches a device after the call that
// named it (a save remembered while another waits, a read sent again by
// Retry): the device removed meanwhile (its record freed) is not reached,
// nothing is sent, and the page is told so. A save's step sent once the step
// before was taken is each page's own: the pages that save in steps are
// tested through themselves (client/remotecfg/tests, the step saves of a
// removed device).
TEST_F(PageExchangeTest, ADeviceRemovedWhileTheExchangeHoldsItIsNotReached) {
  setDeviceAnswerDeadlineMs(100);
  // A record only the registry holds: removed, it is freed at once.
  auto addGone = [this] {
    ORV_DEV_INFO* raw = add("127.0.0.1:7003", 13).get();
    return raw;
  };
  auto remove = [this] { registry_.delDevInfo(QStringLiteral("127.0.0.1:7003")); };
  {
    SCOPED_TRACE("a save remembered");
    ReportingPage page;
    ORV_DEV_INFO* dev = addGone();
    EXPECT_EQ(page.io.saveSet(dev, 224, -1, "<L/>", kSaveTexts), 0);
    EXPECT_EQ(page.io.saveSet(dev, 225, -1, "<M/>", kSaveTexts), 0);
    sent.clear();
    remove();
    // The first one ends unanswered at its deadline; the one remembered
    // would leave then.
    EXPECT_TRUE(waitUntil([&] { return !page.io.saving(); }, 5000)) << page.shown.join(" | ").toStdString();
    EXPECT_TRUE(sent.isEmpty()) << sent.join(" | ").toStdString();
    EXPECT_EQ(page.shown, QStringList({"Error: Failed\nno answer", "reported 224 not taken",
                                       "Error: Failed\n" + RequestOutcome::deviceGoneText(), "reported 225 not taken"}));
  }
  {
    SCOPED_TRACE("a read sent again");
    Page page;
    ORV_DEV_INFO* dev = addGone();
    page.io.read(dev, get(202));
    answer(13, 202, -1, {});
    remove();
    sent.clear();
    page.heard.clear();
    EXPECT_TRUE(page.io.retry());
    EXPECT_TRUE(sent.isEmpty()) << sent.join(" | ").toStdString();
    EXPECT_EQ(page.heard, QStringList("read failed: " + RequestOutcome::deviceGoneText()));
  }
}

}  // namespace
