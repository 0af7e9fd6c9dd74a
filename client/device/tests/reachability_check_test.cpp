// The device check by address: each check reports once, and only its own
// outcome, also when the one before it ended in the same turn.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>

#include <utility>
#include <vector>

#include "device/reachability_check.h"

namespace {

// Runs the event loop until pred holds or 10 s passed.
template <class Pred>
bool spinUntil(Pred pred) {
  QElapsedTimer t;
  t.start();
  while (!pred() && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return pred();
}

// Queued reports (the invalid address's) are delivered by the next turns.
void drainQueued() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

TEST(ReachabilityCheck, EachCheckReportsOnlyItsOwnOutcome) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  const int port = server.serverPort();

  struct Case {
    const char* what;
    QString firstHost;
    int firstPort;
    enum Then { SecondCheck, Cancel, Nothing } then;
    int reports;
    bool reachable;
    const char* reason;
  };
  const Case cases[] = {
      {"an invalid address, then a device that answers", "", 0, Case::SecondCheck, 1, true, ""},
      {"an invalid port, then a device that answers", "127.0.0.1", 70000, Case::SecondCheck, 1, true, ""},
      {"an invalid address cancelled", "", 0, Case::Cancel, 0, false, ""},
      {"an invalid address alone", "", 0, Case::Nothing, 1, false, "The address is not valid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReachabilityCheck check;
    std::vector<std::pair<bool, QString>> spy;
    QObject::connect(&check, &ReachabilityCheck::finished,
                     [&spy](bool reachable, const QString& reason) { spy.emplace_back(reachable, reason); });
    check.start(c.firstHost, c.firstPort);
    if (c.then == Case::SecondCheck) check.start("127.0.0.1", port);
    if (c.then == Case::Cancel) check.cancel();
    if (c.reports > 0) {
      ASSERT_TRUE(spinUntil([&] { return static_cast<int>(spy.size()) >= c.reports; })) << "reports seen: " << static_cast<int>(spy.size());
    }
    drainQueued();
    ASSERT_EQ(static_cast<int>(spy.size()), c.reports);
    if (c.reports == 0) continue;
    EXPECT_EQ(spy[0].first, c.reachable);
    EXPECT_EQ(spy[0].second, QString::fromUtf8(c.reason));
  }
}

}  // namespace
