// The longest stall of the GUI thread's event loop while cloudsim answers
// every account and business request 4 s late and the push link is down.
//
//   tick:   the low-power tick (as its timer fires it), then the event loop
//           runs until the push link is up again: the worker asks for the
//           push server, the GUI thread only opens the link.
//   anchor: the same push-server request made on the GUI thread, as the
//           tick made it before (the event loop stands still meanwhile).
//   sign-out: the window's sign-out (OL_CloudLogout, signOut) while the
//           worker's low-power request is under way, then the event loop runs
//           until the server's answer is in: the worker sends the logout.
//   anchor: OL_CloudLogout and the blocking logout on the GUI thread, as the
//           window's sign-out made them before.
//
// A 1 ms timer on the GUI thread notes the longest gap between its ticks.
// Goal: the longest stall of the tick and of the sign-out under 50 ms.
//
//   QT_QPA_PLATFORM=offscreen function_push_stall_bench [--delay-ms N]
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench_event_loop.h"
#include "cloudsim/testing/cloudsim_process.h"
#include "core/ttimer.h"
#include "function/kalmora_client_function.h"
#include "function/websocket_client.h"
#include "orvalink/orvalink_cloud.h"

namespace {

const char kSeed[] = R"({
  "accounts": [{"userId": "10001", "userName": "bench@example.com", "password": "bench-pass"}],
  "tokenLifetime": 3600, "groups": [], "devices": []
})";

// The longest gap between the ticks of a 1 ms timer while it runs.
class StallMeter {
 public:
  StallMeter() {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      if (now - last_ > longest_) longest_ = now - last_;
      last_ = now;
    });
  }
  void start() {
    longest_ = 0;
    last_ = 0;  // a stall right at the start counts too
    clock_.start();
    timer_.start(1);
  }
  double stop() {
    timer_.stop();
    return longest_ / 1e6;
  }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 longest_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  int delayMs = 4000;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--delay-ms") == 0) delayMs = std::atoi(argv[i + 1]);
  QTemporaryDir home;
  ::setenv("KALMORA_HOME", home.path().toUtf8().constData(), 1);
  QApplication app(argc, argv);

  const QString seedPath = home.path() + "/seed.json";
  QFile seed(seedPath);
  if (!seed.open(QIODevice::WriteOnly)) return 2;
  seed.write(kSeed);
  seed.close();
  cloudsim_testing::CloudSimProcess cloud;
  std::string error;
  if (!cloud.Start(&error, {"--seed", seedPath.toStdString()})) {
    std::fprintf(stderr, "cloudsim: %s\n", error.c_str());
    return 2;
  }
  ::setenv("KALMORA_CLOUD_URL", cloud.BaseUrl().c_str(), 1);
  OL_SetCloudSetting("push.plain_ws", "1");
  KalmoraClientFunction::setPinger([](const QString&, int) { return true; });

  QWidget sink;
  auto* core = new KalmoraClientFunction(&sink);
  QString msg;
  if (core->login(LoginPassword, "bench@example.com", "bench-pass", msg) != 0) {
    std::fprintf(stderr, "login failed: %s\n", msg.toUtf8().constData());
    return 2;
  }
  // The tick is driven by hand below; the link is down.
  core->lowPowerTimer()->stop();
  WebSocketClient* link = core->webSocketClient();

  // Every account and business request answered delayMs late.
  const std::string script = "{\"path\":\"/kalmora*\",\"action\":\"delay\",\"delayMs\":" + std::to_string(delayMs) +
                             ",\"times\":-1}";
  cloud.Post("/_control/script", script);

  StallMeter meter;
  const int waitMs = delayMs * 3 + 5000;

  // The tick: the worker asks, the GUI thread opens the link.
  meter.start();
  bench::runEventLoopFor(50);
  QElapsedTimer whole;
  whole.start();
  QMetaObject::invokeMethod(core, "slotRefreshLowPowerStatusTimeout", Qt::DirectConnection);
  const bool up = bench::runEventLoopUntil([&] { return link->isValid(); }, waitMs, 1);
  const double tickStall = meter.stop();
  const qint64 tickMs = whole.elapsed();
  link->Close();
  bench::runEventLoopUntil([&] { return !link->isValid(); }, 3000, 1);
  // The worker's low-power status request still under way is let through.
  bench::runEventLoopFor(delayMs + 500);

  // The anchor: the push-server request on the GUI thread.
  meter.start();
  bench::runEventLoopFor(50);
  whole.start();
  QTimer::singleShot(0, [&] {
    QString m;
    core->connectPushServer(m);
  });
  const bool anchorUp = bench::runEventLoopUntil([&] { return link->isValid(); }, waitMs, 1);
  const double anchorStall = meter.stop();
  const qint64 anchorMs = whole.elapsed();

  // The sign-out: signed in again at once (the cloud answering in time), then
  // every request late again.
  link->Close();
  bench::runEventLoopUntil([&] { return !link->isValid(); }, 3000, 1);
  auto signInAgain = [&] {
    cloud.Delete("/_control/script");
    bench::runEventLoopFor(delayMs + 500);  // requests still held are let through
    QString m;
    const bool in = core->login(LoginPassword, "bench@example.com", "bench-pass", m) == 0;
    core->lowPowerTimer()->stop();
    cloud.Post("/_control/script", script);
    return in;
  };
  bool signedIn = signInAgain();
  int answers = 0;
  QObject::connect(core, &KalmoraClientFunction::signalSignOutAnswered, [&](int, const QString&) { ++answers; });
  meter.start();
  QMetaObject::invokeMethod(core, "slotRefreshLowPowerStatusTimeout", Qt::DirectConnection);
  core->lowPowerTimer()->stop();
  bench::runEventLoopFor(200);  // the worker's requests are under way
  whole.start();
  // As the window signs out: the SDK's session, then the core's.
  QTimer::singleShot(0, [&] {
    OL_CloudLogout();
    core->signOut();
  });
  const bool answered = bench::runEventLoopUntil([&] { return answers > 0; }, waitMs, 1);
  const double signOutStall = meter.stop();
  const qint64 signOutMs = whole.elapsed();

  signedIn = signInAgain() && signedIn;
  meter.start();
  bench::runEventLoopFor(50);
  whole.start();
  bool anchorDone = false;
  QTimer::singleShot(0, [&] {
    QString m;
    OL_CloudLogout();
    core->logout(m);
    anchorDone = true;
  });
  bench::runEventLoopUntil([&] { return anchorDone; }, waitMs, 1);
  const double logoutStall = meter.stop();
  const qint64 logoutMs = whole.elapsed();

  std::printf("cloud answers %d ms late (every account and business request)\n", delayMs);
  std::printf("tick (worker asks, GUI opens): longest GUI stall %.1f ms; link %s after %lld ms\n", tickStall,
              up ? "up" : "NOT up", static_cast<long long>(tickMs));
  std::printf("anchor (request on the GUI thread): longest GUI stall %.1f ms; link %s after %lld ms\n", anchorStall,
              anchorUp ? "up" : "NOT up", static_cast<long long>(anchorMs));
  std::printf("ratio tick/anchor: %.4f; goal: tick under 50 ms: %s\n", anchorStall > 0 ? tickStall / anchorStall : 0.0,
              tickStall < 50.0 ? "met" : "NOT met");
  std::printf("sign-out (worker tells the server): longest GUI stall %.1f ms; answer %s after %lld ms%s\n",
              signOutStall, answered ? "in" : "NOT in", static_cast<long long>(signOutMs),
              signedIn ? "" : " (a sign-in failed)");
  std::printf("anchor (logout on the GUI thread): longest GUI stall %.1f ms; done after %lld ms\n", logoutStall,
              static_cast<long long>(logoutMs));
  std::printf("ratio sign-out/anchor: %.4f; goal: sign-out under 50 ms: %s\n",
              logoutStall > 0 ? signOutStall / logoutStall : 0.0, signOutStall < 50.0 ? "met" : "NOT met");
  link->Close();
  delete core;
  cloud.Stop();
  return up && tickStall < 50.0 && signedIn && answered && signOutStall < 50.0 ? 0 : 1;
}
