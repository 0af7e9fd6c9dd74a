// The paced sender: budget arithmetic, rate bounds, the explicit bandwidth,
// the bandwidth decision table and the queue threshold.
#include <gtest/gtest.h>

#include "media_util.h"
#include "zelrtc_paced_sender.h"
#include "zelrtc_rtp_muxer.h"

using namespace zelrtc;
using namespace media_test;

namespace {

// Checks how the paced sender spends its byte budget, bounds and adjusts its rate, and reports a
// full queue. The subclass records the length of what is sent and writes inherited state directly,
// so a test can choose delay, loss and start time. The timing tests fix the start, queue packets,
// move the test clock and call SenderHandler themselves; rate times elapsed time then decides what
// leaves.
class TestPacer : public PacedSender {
 public:
  int PacedSend(Packet* p) override {
    sent.push_back(p->length);
    return -1;  // the pacer deletes it
  }
  void Gradients(std::vector<int> g) { delay_gradients_ = g; }
  // The whole nacked total goes on the first record and zero on the rest, so record count and
  // totals can be chosen apart: Nacks(11, 30, 20) gives 11 records, 30 nacked, 20 retransmitted. A
  // count of 0 adds nothing.
  void Nacks(int count, int nacked, int retransmitted) {
    for (int i = 0; i < count; ++i) {
      AddNackRecord(zelrtc::tmr_jiffies(), i == 0 ? uint32_t(nacked) : 0);
      if (i == 0) AddRetransmitted(uint32_t(retransmitted));
    }
  }
  void Qos(uint32_t delay, double loss) {
    qos_.send_delay_ms = delay;
    qos_.path_loss = loss;
  }
  void Queue(int bytes) { QueueBack(new Packet(Filler(size_t(bytes)).data(), bytes, 0, nullptr, false)); }
  void StartAt(uint64_t ms) { last_send_ms_ = ms; }
  std::vector<int> sent;
};

}  // namespace

class PacerTest : public MediaFixture {};

TEST_F(PacerTest, BudgetOfATurn) {
  Set(30, "100,8000,3000");
  TestPacer p;
  p.SetBitrate(1000);
  p.StartAt(Now());
  p.Queue(600);
  p.Queue(600);
  zelrtc::test_clock_advance(5);
  // A kilobit counts as 1024 bits here: 1000 x 1024 / 8 x 0.005 s = 640. The second packet would
  // need 1200.
  p.SenderHandler();  // 1000 kbit/s over 5 ms: 640 bytes
  EXPECT_EQ(p.sent, std::vector<int>({600}));
  EXPECT_EQ(p.LastSendMs(), Now());  // the 40 bytes left are not carried over
  zelrtc::test_clock_advance(5);
  p.SenderHandler();
  EXPECT_EQ(p.sent.size(), 2u);
}

TEST_F(PacerTest, LargePacketWaitsForTheBudgetToGrow) {
  TestPacer p;
  p.SetBitrate(1000);
  p.StartAt(Now());
  const uint64_t start = Now();
  p.Queue(1200);
  zelrtc::test_clock_advance(5);
  // If a turn that sends nothing moved the start, every 5 ms turn would have 640 bytes again and
  // this packet would never leave.
  p.SenderHandler();  // 640 < 1200: nothing, and the start stays
  EXPECT_TRUE(p.sent.empty());
  EXPECT_EQ(p.LastSendMs(), start);
  zelrtc::test_clock_advance(5);
  p.SenderHandler();  // 10 ms: 1280
  EXPECT_EQ(p.sent, std::vector<int>({1200}));
}

TEST_F(PacerTest, RateIsBoundedAndExplicitBandwidthWins) {
  Set(30, "200,4000");
  TestPacer p;
  p.SetBitrate(100);
  p.StartAt(Now());
  p.Queue(100);
  p.Queue(100);
  p.Queue(100);
  zelrtc::test_clock_advance(5);
  p.SenderHandler();  // paced at 200: 128 bytes
  EXPECT_EQ(p.sent.size(), 1u);

  Set(50, "800");
  TestPacer e;
  e.SetBitrate(100);
  e.StartAt(Now());
  for (int i = 0; i < 10; ++i) e.Queue(100);
  zelrtc::test_clock_advance(5);
  e.SenderHandler();  // 800 x 1.25 = 1000 kbit/s: 640 bytes
  EXPECT_EQ(e.sent.size(), 6u);
  zelrtc::test_clock_advance(2000);
  e.SenderHandler();
  // The explicit bandwidth changes the pacing rate only; the stored bitrate keeps the value from
  // SetBitrate.
  EXPECT_EQ(e.GetBitrate(), 100u);  // no estimation with an explicit bandwidth
}

TEST_F(PacerTest, BandwidthDecisions) {
  Set(30, "100,8000");
  // From 1000, a rise is 5 percent, a cut 15 percent. Some rows differ in a single input: at loss
  // 15, gradients {200, 200} cut while {50, 50} hold, and the last two rows differ only in delay.
  struct Case {
    const char* what;
    std::vector<int> gradients;
    int nackRecords, nacked, retransmitted;
    uint32_t delay;
    double loss;
    uint32_t expect;  // from 1000
  } cases[] = {
      {"no gradients, quiet", {}, 0, 0, 0, 0, 0, 1050},
      {"no gradients, lossy and NACKed", {}, 11, 30, 30, 0, 25, 850},
      {"M > 80, N > 10, D 500, R < Q", {50, 50}, 11, 30, 20, 500, 0, 850},
      {"M > 80, N > 10, D 2500, low loss", {50, 50}, 11, 30, 30, 2500, 0, 1050},
      {"M > 300, loss 15", {200, 200}, 11, 30, 30, 500, 15, 850},
      {"M > 300, no loss, D 500: hold", {200, 200}, 11, 30, 30, 500, 0, 1000},
      {"M 100, loss 15: hold", {50, 50}, 11, 30, 30, 500, 15, 1000},
      {"quiet, S = 0", {10, -10}, 0, 0, 0, 500, 0, 1050},
      {"few NACKs, S != 0, D 500: hold", {10, 10}, 5, 5, 5, 500, 0, 1000},
      {"few NACKs, S != 0, D 0", {10, 10}, 5, 5, 5, 0, 0, 1050},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestPacer p;
    p.SetBitrate(1000);
    p.Gradients(c.gradients);
    p.Nacks(c.nackRecords, c.nacked, c.retransmitted);
    p.Qos(c.delay, c.loss);
    p.BandwidthEstimation();
    EXPECT_EQ(p.GetBitrate(), c.expect);
  }
  // 85 percent of 110 is 93.5, so the lower bound applies.
  TestPacer low;
  low.SetBitrate(110);
  low.Nacks(11, 30, 30);
  low.Qos(0, 25);
  low.BandwidthEstimation();
  EXPECT_EQ(low.GetBitrate(), 100u);  // not below the minimum
  TestPacer high;
  // A 5 percent rise would give 8295, above the upper bound.
  high.SetBitrate(7900);
  high.BandwidthEstimation();
  EXPECT_EQ(high.GetBitrate(), 8000u);
}

TEST_F(PacerTest, QueueThresholdAndTimer) {
  Set(35, "100");
  TestPacer p;
  for (int i = 0; i < 90; ++i) p.Queue(10);
  EXPECT_FALSE(p.PacerQueueFull());
  // The 91st packet tips it, so the mark lies below the configured 100.
  p.Queue(10);
  EXPECT_TRUE(p.PacerQueueFull());
  p.Release();
  EXPECT_EQ(p.QueueSize(), 0u);
  p.SetBitrate(0);
  EXPECT_FALSE(p.IsPacerRunning());
  p.SetBitrate(500);
  EXPECT_FALSE(p.IsPacerRunning());  // pacing is off
  Set(34, "1");
  TestPacer q;
  q.SetBitrate(0);
  EXPECT_FALSE(q.IsPacerRunning());
  q.SetBitrate(500);
  EXPECT_TRUE(q.IsPacerRunning());
  EXPECT_EQ(q.GetBitrate(), 500u);
}

TEST_F(PacerTest, InitialRate) {
  TestPacer p;
  EXPECT_EQ(p.GetBitrate(), 3750u);
}
