// A request and its answer: the answer to that request, matched by identity,
// comes back once as taken, refused, garbled or no answer; a dropped request
// runs nothing and its late answer is no other request's; a group has one
// outcome.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "answer_test_support.h"
#include "testenv/wait_until.h"
#include "core/device_registry.h"
#include "device/answer_router.h"
#include "device/device_host.h"
#include "device/device_request.h"
#include "request_heard.h"
#include "device/remote_cfg_request.h"

namespace {

using requesttest::Heard;
using requesttest::kindName;

bool parsesAsA(const QByteArray& text) { return text.startsWith("<A"); }



class DeviceRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    before_ = DeviceHost::instance().registry();
    DeviceHost::instance().setRegistry(&registry_);
    camera_ = add("127.0.0.1:7001", DEV_KIND_LOCAL, 11);
    other_ = add("127.0.0.1:7002", DEV_KIND_LOCAL, 12);
    cloud_ = add("C100", DEV_KIND_CLOUD, 0);
  }
  void TearDown() override {
    setDeviceAnswerDeadlineMs(0);
    QCoreApplication::processEvents();
    DeviceHost::instance().setRegistry(before_);
    EXPECT_EQ(DeviceRequest::awaitingCount(), 0) << "a request outlived its holder";
  }
  DevInfoPtr add(const char* key, int kind, int handle) { return addAnsweringRecord(registry_, key, kind, handle); }
  DeviceRegistry registry_;
  DeviceRegistry* before_ = nullptr;
  DevInfoPtr camera_, other_, cloud_;
};

// The fault table: what comes back of each answer (or none) to a request of
// the camera's code 305 on its channel -1.
TEST_F(DeviceRequestTest, EachAnswerEndsTheRequestAsOneOutcome) {
  AnswerRouter& router = AnswerRouter::instance();
  struct Case {
    const char* name;
    std::function<void()> answer;
    const char* outcome;  // null: still waiting
  } cases[] = {
      {"taken", [&] { router.deliverDeviceAnswer(11, 305, "<A x=\"1\"/>"); }, "taken/0/<A x=\"1\"/>"},
      {"refused", [&] { router.deliverDeviceAnswer(11, packedAnswer(305, -3), "<A/>"); }, "refused/-3/<A/>"},
      {"garbled", [&] { router.deliverDeviceAnswer(11, 305, "not xml"); }, "garbled/0/not xml"},
      {"refused on the cloud road by its Result", [&] {
         router.deliverCloudAnswer(305, "<DevId>127.0.0.1:7001</DevId><RESPONSE_PARAM Result=\"-2\"/>");
       }, "refused/-2/<RESPONSE_PARAM Result=\"-2\"/>"},
      {"another device", [&] { router.deliverDeviceAnswer(12, 305, "<A/>"); }, nullptr},
      {"an unknown login", [&] { router.deliverDeviceAnswer(99, 305, "<A/>"); }, nullptr},
      {"another code", [&] { router.deliverDeviceAnswer(11, 306, "<A/>"); }, nullptr},
      {"an event of the code", [&] { router.deliverDeviceEvent(11, 305, "<A/>"); }, nullptr},
      {"silent", [] {}, nullptr},
  };
  for (const Case& c : cases) {
    Heard heard;
    std::unique_ptr<DeviceRequest> r = DeviceRequest::await(QStringLiteral("127.0.0.1:7001"), 305, -1, heard.fn(), parsesAsA);
    c.answer();
    if (c.outcome) {
      EXPECT_EQ(heard.lines, QStringList(c.outcome)) << c.name;
      EXPECT_FALSE(r->pending()) << c.name;
      // A second answer is no second outcome.
      router.deliverDeviceAnswer(11, 305, "<A/>");
      EXPECT_EQ(heard.lines.size(), 1) << c.name;
    } else {
      EXPECT_TRUE(heard.lines.isEmpty()) << c.name << ": " << heard.lines.join(' ').toStdString();
      EXPECT_TRUE(r->pending()) << c.name;
    }
    r.reset();
  }
}

TEST_F(DeviceRequestTest, NoAnswerByTheDeadline) {
  setDeviceAnswerDeadlineMs(30);
  Heard heard;
  auto r = DeviceRequest::await(QStringLiteral("127.0.0.1:7001"), 305, -1, heard.fn());
  ASSERT_TRUE(waitUntil([&] { return !heard.lines.isEmpty(); })) << "the deadline did not end the request";
  EXPECT_EQ(heard.lines, QStringList("no answer/0/"));
  EXPECT_EQ(DeviceRequest::awaitingCount(), 0) << "an expired request still awaits";
  // The next request of the code takes the next answer; the expired one
  // runs no second time.
  setDeviceAnswerDeadlineMs(0);
  Heard next;
  auto r2 = DeviceRequest::await(QStringLiteral("127.0.0.1:7001"), 305, -1, next.fn());
  AnswerRouter::instance().deliverDeviceAnswer(11, 305, "<own/>");
  EXPECT_EQ(next.lines, QStringList("taken/0/<own/>"));
  EXPECT_EQ(heard.lines.size(), 1);
}

TEST_F(DeviceRequestTest, ADroppedRequestRunsNothing) {
  AnswerRouter& router = AnswerRouter::instance();
  Heard first, second;
  auto a = DeviceRequest::await(QStringLiteral("127.0.0.1:7001"), 2520, -1, first.fn());
  auto b = DeviceRequest::await(QStringLiteral("127.0.0.1:7001"), 2520, -1, second.fn());
  a.reset();  // the page went
  EXPECT_EQ(DeviceRequest::awaitingCount(), 1);
  router.deliverDeviceAnswer(11, packedAnswer(2520, -1), QByteArray());
  EXPECT_TRUE(first.lines.isEmpty()) << "a dropped request ran";
  EXPECT_EQ(second.lines, QStringList("refused/-1/"));
}

TEST_F(DeviceRequestTest, AnswersGoInSendingOrderAndByTheCloudRequestId) {
  AnswerRouter& router = AnswerRouter::instance();
  {
    Heard one, two;
    auto a = DeviceRequest::await(QStringLiteral("127.0.0.1:7001"), 305, -1, one.fn());
    auto b = DeviceRequest::await(QStringLiteral("127.0.0.1:7001"), 305, -1, two.fn());
    router.deliverDeviceAnswer(11, 305, "<1/>");
    router.deliverDeviceAnswer(11, 305, "<2/>");
    EXPECT_EQ(one.lines, QStringList("taken/0/<1/>"));
    EXPECT_EQ(two.lines, QStringList("taken/0/<2/>"));
  }
  {
    // The cloud road names its request: the second request's answer first.
    Heard one, two;
    auto a = DeviceRequest::await(QStringLiteral("C100"), 2560, 0, one.fn());
    auto b = DeviceRequest::await(QStringLiteral("C100"), 2560, 0, two.fn());
    a->setRequestId(41);
    b->setRequestId(42);
    DeviceAnswer answer;
    answer.cloud = true;
    answer.device = QStringLiteral("C100");
    answer.code = answer.packedCode = 2560;
    answer.requestId = 42;
    answer.text = "<b/>";
    router.deliver(answer);
    EXPECT_TRUE(one.lines.isEmpty());
    EXPECT_EQ(two.lines, QStringList("taken/0/<b/>"));
    answer.requestId = 99;  // no request of this client
    router.deliver(answer);
    EXPECT_TRUE(one.lines.isEmpty());
    answer.requestId = 0;  // the device speaking of itself: no named request's answer
    router.deliver(answer);
    EXPECT_TRUE(one.lines.isEmpty()) << "an answer naming no request took one whose identity is known";
    answer.requestId = 41;
    answer.text = "<a/>";
    router.deliver(answer);
    EXPECT_EQ(one.lines, QStringList("taken/0/<a/>"));
  }
}

// A cloud answer that names its request (the SDK's record: the identity
// behind the text's NUL). The late answer of a request that ended
// unanswered is nobody's: not a Retry's, not that of a read sent again, not
// one whose identity is unknown. One naming a request sent another way is
// the oldest request's whose identity is unknown, as by order.
TEST_F(DeviceRequestTest, ALateCloudAnswerIsNoOtherRequestsAnswer) {
  using namespace std::string_literals;
  AnswerRouter& router = AnswerRouter::instance();
  auto answer = [&](quint32 id, const std::string& text, int type = 2560) {
    router.deliverCloudAnswer(type, QByteArray::fromStdString("<DevId>C100</DevId>" + text + "\0RequestId="s +
                                                              std::to_string(id) + "\0"s));
  };
  Heard dropped, expired, named, unnamed;
  auto d = DeviceRequest::await(QStringLiteral("C100"), 2560, -1, dropped.fn());
  d->setRequestId(51);
  d.reset();  // the page read the code again
  setDeviceAnswerDeadlineMs(30);
  auto e = DeviceRequest::await(QStringLiteral("C100"), 2560, -1, expired.fn());
  e->setRequestId(52);
  ASSERT_TRUE(waitUntil([&] { return !expired.lines.isEmpty(); })) << "the deadline did not end the request";
  setDeviceAnswerDeadlineMs(0);
  auto n = DeviceRequest::await(QStringLiteral("C100"), 2560, -1, named.fn());
  n->setRequestId(53);
  auto u = DeviceRequest::await(QStringLiteral("C100"), 2560, -1, unnamed.fn());

  answer(51, "<late/>");
  answer(52, "", packedAnswer(2560, -4));  // the SDK's own time-out: its status, no text
  EXPECT_TRUE(named.lines.isEmpty()) << named.lines.join(' ').toStdString();
  EXPECT_TRUE(unnamed.lines.isEmpty()) << unnamed.lines.join(' ').toStdString();
  EXPECT_TRUE(dropped.lines.isEmpty());
  EXPECT_EQ(expired.lines, QStringList("no answer/0/"));

  answer(60, "<other/>");
  EXPECT_EQ(unnamed.lines, QStringList("taken/0/<other/>"));
  EXPECT_TRUE(named.lines.isEmpty());
  answer(53, "<own/>");
  EXPECT_EQ(named.lines, QStringList("taken/0/<own/>"));
}

// send() takes the identity the SDK gave the cloud request it sent, and so
// does sentBy() after a by-ID call: each hears the answer naming its own,
// whatever the order the answers come in.
TEST_F(DeviceRequestTest, ACloudRequestIsAnsweredByItsIdentity) {
  using namespace std::string_literals;
  quint32 next = 70;
  auto& sdk = RemoteCfgRequest::sdk();
  sdk.cloudGet = [&](const char*, int, const char*, int) {
    RemoteCfgRequest::noteCloudRequestId(++next);
    return 0;
  };
  sdk.cloudIot = [&](const char*, int, const char*) {
    RemoteCfgRequest::noteCloudRequestId(++next);
    return 0;
  };
  Heard one, two, three;
  auto a = DeviceRequest::get(cloud_.get(), 2560, -1, QByteArray(), one.fn());
  auto b = DeviceRequest::get(cloud_.get(), 2560, -1, QByteArray(), two.fn());
  const int sent = RemoteCfgRequest::getInstance()->sendIotCommand(cloud_.get(), 2560, 0, "", -1);
  auto c = DeviceRequest::sentBy(cloud_.get(), 2560, -1, sent, three.fn());
  RemoteCfgRequest::resetSdk();
  ASSERT_EQ(next, 73u);
  for (quint32 id : {73u, 71u, 72u})
    AnswerRouter::instance().deliverCloudAnswer(
        2560, QByteArray::fromStdString("<DevId>C100</DevId><R n=\"" + std::to_string(id) + "\"/>\0RequestId="s +
                                        std::to_string(id) + "\0"s));
  EXPECT_EQ(one.lines, QStringList("taken/0/<R n=\"71\"/>"));
  EXPECT_EQ(two.lines, QStringList("taken/0/<R n=\"72\"/>"));
  EXPECT_EQ(three.lines, QStringList("taken/0/<R n=\"73\"/>"));
}

TEST_F(DeviceRequestTest, SendGoesThroughTheRequestLayerAndAFailedSendEndsAtOnce) {
  QStringList sent;
  int result = 0;
  auto& sdk = RemoteCfgRequest::sdk();
  sdk.localSet = [&](int handle, int code, const char* text, int channel) {
    sent.append(QStringLiteral("set %1 %2 %3 %4").arg(handle).arg(code).arg(QString::fromUtf8(text)).arg(channel));
    return result;
  };
  sdk.localGet = [&](int handle, int code, const char*, int channel) {
    sent.append(QStringLiteral("get %1 %2 %3").arg(handle).arg(code).arg(channel));
    return result;
  };
  Heard heard;
  auto r = DeviceRequest::set(camera_.get(), 325, 2, "<S/>", heard.fn());
  EXPECT_EQ(sent, QStringList("set 11 325 <S/> 2"));
  EXPECT_TRUE(r->pending());
  AnswerRouter::instance().deliverDeviceAnswer(11, 325, QByteArray());
  EXPECT_EQ(heard.lines, QStringList("taken/0/"));

  result = -7;
  Heard failed;
  bool sentFlag = true;
  auto f = DeviceRequest::get(camera_.get(), 305, -1, QByteArray(), [&](const RequestOutcome& o) {
    failed.fn()(o);
    sentFlag = o.sent;
  });
  EXPECT_EQ(failed.lines, QStringList("refused/-7/")) << "a request that did not leave ends at once";
  EXPECT_FALSE(sentFlag);
  EXPECT_FALSE(f->pending());
  EXPECT_EQ(DeviceRequest::awaitingCount(), 0) << "a request that did not leave awaits an answer";

  Heard none;
  auto n = DeviceRequest::set(nullptr, 325, -1, "<S/>", none.fn());
  EXPECT_EQ(none.lines, QStringList("refused/-1/"));
  RemoteCfgRequest::resetSdk();
}

TEST_F(DeviceRequestTest, AGroupHasOneOutcome) {
  AnswerRouter& router = AnswerRouter::instance();
  const QString cam = QStringLiteral("127.0.0.1:7001");
  {
    Heard heard;
    QList<QByteArray> texts;
    DeviceRequestGroup g([&](const RequestOutcome& o) {
      heard.fn()(o);
      texts = o.texts;
    });
    g.add([&](DeviceRequest::Done d) { return DeviceRequest::await(cam, 2560, 0, std::move(d)); });
    g.add([&](DeviceRequest::Done d) { return DeviceRequest::await(cam, 2560, 1, std::move(d)); });
    g.close();
    router.deliverDeviceAnswer(11, 2560, "<c0/>");
    EXPECT_TRUE(heard.lines.isEmpty()) << "one answer of two is no outcome";
    router.deliverDeviceAnswer(11, 2560, "<c1/>");
    EXPECT_EQ(heard.lines, QStringList("taken/0/<c1/>"));
    EXPECT_EQ(texts, (QList<QByteArray>{"<c0/>", "<c1/>"}));
    EXPECT_FALSE(g.pending());
  }
  {
    // The first refusal decides; the rest of the group runs nothing more.
    Heard heard;
    DeviceRequestGroup g(heard.fn());
    for (int i = 0; i < 3; ++i)
      g.add([&](DeviceRequest::Done d) { return DeviceRequest::await(cam, 2565, i, std::move(d)); });
    g.close();
    router.deliverDeviceAnswer(11, packedAnswer(2565, -4), QByteArray());
    EXPECT_EQ(heard.lines, QStringList("refused/-4/"));
    EXPECT_EQ(DeviceRequest::awaitingCount(), 0) << "the group's other requests still await";
    router.deliverDeviceAnswer(11, 2565, QByteArray());
    EXPECT_EQ(heard.lines.size(), 1);
    EXPECT_FALSE(g.pending());
  }
  {
    // A group dropped by its holder runs nothing.
    Heard heard;
    auto g = std::make_unique<DeviceRequestGroup>(heard.fn());
    g->add([&](DeviceRequest::Done d) { return DeviceRequest::await(cam, 2525, -1, std::move(d)); });
    g->close();
    g.reset();
    router.deliverDeviceAnswer(11, 2525, QByteArray());
    EXPECT_TRUE(heard.lines.isEmpty());
  }
  {
    // A holder may drop its request from the outcome's function.
    std::unique_ptr<DeviceRequest> r;
    int runs = 0;
    r = DeviceRequest::await(cam, 2500, -1, [&](const RequestOutcome&) {
      ++runs;
      r.reset();
    });
    router.deliverDeviceAnswer(11, 2500, "<A/>");
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(r);
  }
}

}  // namespace
