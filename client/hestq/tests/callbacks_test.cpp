// How stored callbacks reach a response: callables by type name, receiver
// entries by their method's arguments, the warnings for entries that fit
// nothing, and a blocking request.
#include <gtest/gtest.h>

#include <QTest>

#include "hestq/http_client.h"
#include "hestq/http_response.h"
#include "test_http_server.h"

using namespace Hestq;

namespace {

class Receiver : public QObject {
  Q_OBJECT
 public:
  QStringList calls;
 public slots:
  void onAny() { calls << "any"; }
  void onText(QString t) { calls << "text:" + t; }
  void onCode(QNetworkReply::NetworkError) { calls << "code"; }
};

// Collects Qt's warnings while it lives.
struct Warnings {
  static QStringList *sink;
  QStringList lines;
  QtMessageHandler previous;
  Warnings() {
    sink = &lines;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &m) {
      if (type == QtWarningMsg && sink) sink->append(m);
    });
  }
  ~Warnings() {
    qInstallMessageHandler(previous);
    sink = nullptr;
  }
};
QStringList *Warnings::sink = nullptr;

class HestqCallbacks : public ::testing::Test {
 protected:
  void SetUp() override {
    server.setRoute([](const TestHttpRequest &r) {
      if (r.target == "/bad") return TestHttpReply{500, "no", {}, false, false};
      return TestHttpReply{200, "body", {}, false, false};
    });
  }
  bool finish(HttpRequest &r) {
    bool done = false;
    r.onResponse(Repeated, callableVariant(CbVoid([&done] { done = true; })));
    r.exec();
    return QTest::qWaitFor([&] { return done; }, 10000);
  }
  TestHttpServer server;
  HttpClient client;
  Receiver receiver;
};

TEST_F(HestqCallbacks, ReceiverEntriesConnectToTheFormsTheirArgumentsFit) {
  HttpRequest r = client.get(server.url("/ok"));
  r.onResponse(Finished, &receiver, SLOT(onText(QString)));
  r.onResponse(Error, &receiver, SLOT(onAny()));  // never at a success
  CbBytes first = [this](QByteArray b) { receiver.calls << "bytes1:" + QString::fromUtf8(b); };
  CbBytes second = [this](QByteArray b) { receiver.calls << "bytes2:" + QString::fromUtf8(b); };
  r.onSuccess(first).onSuccess(second);
  ASSERT_TRUE(finish(r));
  EXPECT_EQ(receiver.calls, (QStringList{"bytes1:body", "bytes2:body", "text:body"}));
}

TEST_F(HestqCallbacks, ErrorFormsAndWarningsForEntriesThatFitNothing) {
  Warnings w;
  HttpRequest r = client.get(server.url("/bad"));
  r.onResponse(Error, &receiver, SLOT(onCode(QNetworkReply::NetworkError)));
  r.onResponse(Error, callableVariant(CbBytes([this](QByteArray) { receiver.calls << "error-bytes"; })));
  r.onResponse(Timeout, callableVariant(CbString([](QString) {})));  // no timeout form takes text
  r.onResponse(Finished, &receiver, "onAny()");                      // no code digit: not a method text
  r.onResponse(21, &receiver, SLOT(onAny()));
  ASSERT_TRUE(finish(r));
  EXPECT_EQ(receiver.calls, (QStringList{"code", "error-bytes"}));
  EXPECT_TRUE(w.lines.contains("4 method[std::function<void(QString)>] is invalid")) << w.lines.join("\n").toStdString();
  EXPECT_TRUE(w.lines.contains("0 method[onAny()] is invalid")) << w.lines.join("\n").toStdString();
  EXPECT_TRUE(w.lines.contains("21 unsupported"));
  EXPECT_TRUE(w.lines.contains("21 method[onAny()] is invalid"));
}

TEST_F(HestqCallbacks, QuietBelowLevelThreeAndBlockingWaits) {
  Warnings w;
  HttpRequest r = client.get(server.url("/ok"));
  r.logLevelSet(2).onResponse(21, &receiver, SLOT(onAny()));
  QByteArray got;
  r.onSuccess([&got](QByteArray b) { got = b; }).block(true);
  r.exec();
  EXPECT_EQ(got, QByteArray("body"));  // exec came back after the answer
  EXPECT_TRUE(w.lines.isEmpty()) << w.lines.join("\n").toStdString();
}

TEST_F(HestqCallbacks, RepeatPerformsTheRequestAgain) {
  HttpRequest r = client.get(server.url("/ok"));
  int finished = 0;
  r.repeat(3).onSuccess([&finished](QByteArray) { ++finished; });
  ASSERT_TRUE(finish(r));
  EXPECT_EQ(finished, 3);
  EXPECT_EQ(server.requests().size(), 3);
}

// A failed request is repeated too. A repetition starts from the request as
// the last response held it: after a used-up retry that one has no retry
// left, so the second round is a single attempt.
TEST_F(HestqCallbacks, RepeatOfAFailingRequestAfterItsRetries) {
  HttpRequest r = client.get(server.url("/bad"));
  int errors = 0, retried = 0;
  r.repeat(2).retry(1).onFailed([&errors](QByteArray) { ++errors; });
  r.onResponse(Retried, callableVariant(CbVoid([&retried] { ++retried; })));
  ASSERT_TRUE(finish(r));
  EXPECT_EQ(server.requests().size(), 3);
  EXPECT_EQ(errors, 2);   // once per round, not per attempt
  EXPECT_EQ(retried, 2);  // the retry's answer, and the round sent from it
}

}  // namespace

#include "callbacks_test.moc"
