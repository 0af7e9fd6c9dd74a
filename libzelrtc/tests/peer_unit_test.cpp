// In-process tests of the peer-connection pieces that need no network:
// reliable data segmenting, acknowledgements, checks and resend pacing; port
// sampling; the punch credential; media channels between two connections.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine_clock_test.h"
#include "tmr.h"
#include "zelrtc_config.h"
#include "zelrtc_datapack.h"
#include "zelrtc_p2p_transport.h"
#include "zelrtc_relay_connection.h"
#include "zelrtc_rtc_nat.h"
#include "zelrtc_rtc_connection.h"
#include "zelrtc_rtc_p2p.h"
#include "zelrtc_rtp_stream.h"
#include "zelrtc_test_access.h"
#include "thread_slice_test.h"
#include "zelrtc_thread.h"
#include "zelrtc_utils.h"
#include "vidaplay/test_source.h"

using namespace zelrtc;

namespace {

uint16_t get16(const unsigned char* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t get32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

struct Link : ReliableLink {
  std::vector<std::vector<unsigned char>> sent;
  int SendReliable(const unsigned char* d, unsigned n) override {
    sent.emplace_back(d, d + n);
    return 0;
  }
};

struct Host : ReliableHost {
  bool pnp = false;
  bool relay = false;
  std::vector<std::vector<unsigned char>> handed, delivered;
  unsigned ReliableConnId() const override { return 1; }
  bool ReliableIsPNP() const override { return pnp; }
  int room = -1;  // segments the relay's queue takes before it is full (-1: any)
  int ReliableHandOver(const unsigned char* s, unsigned n) override {
    if (!relay) return -1;
    if (room == 0) return 16;
    if (room > 0) --room;
    handed.emplace_back(s, s + n);
    return 0;
  }
  void ReliableDeliver(const unsigned char* d, unsigned n) override { delivered.emplace_back(d, d + n); }
  std::vector<unsigned> lost;
  void ReliableLost(uint32_t, unsigned n) override { lost.push_back(n); }
  std::vector<std::vector<unsigned char>> given;  // buffers the sender was done with
  void ReliableBufferDone(std::vector<unsigned char>& b) override {
    given.emplace_back();
    given.back().swap(b);
  }
};

std::vector<unsigned char> Bytes(size_t n, unsigned seed = 1) {
  std::vector<unsigned char> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i * 31 + seed);
  return v;
}

// A segment as a peer could send it.
std::vector<unsigned char> Segment(uint8_t kind, uint16_t len, uint32_t off, uint16_t count,
                                   uint32_t total, uint32_t msg, uint16_t seg, size_t actual = SIZE_MAX) {
  std::vector<unsigned char> s(19 + (actual == SIZE_MAX ? len : actual), 0xAB);
  s[0] = kind;
  s[1] = uint8_t(len >> 8);
  s[2] = uint8_t(len);
  for (int i = 0; i < 4; ++i) s[3 + i] = uint8_t(off >> (24 - 8 * i));
  s[7] = uint8_t(count >> 8);
  s[8] = uint8_t(count);
  for (int i = 0; i < 4; ++i) s[9 + i] = uint8_t(total >> (24 - 8 * i));
  for (int i = 0; i < 4; ++i) s[13 + i] = uint8_t(msg >> (24 - 8 * i));
  s[17] = uint8_t(seg >> 8);
  s[18] = uint8_t(seg);
  return s;
}

class Reliable : public ::testing::Test {
 protected:
  void SetUp() override { zelrtc::test_clock_enable(1000000); }
  void TearDown() override { zelrtc::test_clock_disable(); }
  Host host;
  Link link;
};

TEST_F(Reliable, MessagesAreCutIntoSegmentsOfTheRightKinds) {
  struct Case {
    unsigned length;
    std::vector<uint8_t> kinds;
    std::vector<unsigned> sizes;
  };
  for (const Case& c : {Case{1280, {13}, {1280}}, Case{1281, {12, 15}, {1280, 1}},
                        Case{3000, {12, 8, 15}, {1280, 1280, 440}}}) {
    DataPack p(&host, 262144);
    Link l;
    const auto data = Bytes(c.length);
    ASSERT_EQ(p.Input(data.data(), c.length, &l), 0);
    ASSERT_EQ(l.sent.size(), c.kinds.size()) << c.length;
    for (size_t i = 0; i < l.sent.size(); ++i) {
      EXPECT_EQ(l.sent[i][0], c.kinds[i]);
      EXPECT_EQ(get16(&l.sent[i][1]), c.sizes[i]);
      EXPECT_EQ(get32(&l.sent[i][3]), 1280u * i);
      EXPECT_EQ(get16(&l.sent[i][7]), c.kinds.size());
      EXPECT_EQ(get32(&l.sent[i][9]), c.length);
      EXPECT_EQ(get16(&l.sent[i][17]), i);
    }
  }
}

std::vector<unsigned char> Ack1(uint32_t msg, uint16_t seg) {
  std::vector<unsigned char> a(19, 0);
  a[0] = 23;
  for (int i = 0; i < 4; ++i) a[13 + i] = uint8_t(msg >> (24 - 8 * i));
  a[17] = uint8_t(seg >> 8);
  a[18] = uint8_t(seg);
  return a;
}

std::vector<unsigned char> AckMap(uint32_t msg, std::vector<std::pair<uint16_t, uint32_t>> e) {
  std::vector<unsigned char> a(19 + 6 * e.size(), 0);
  a[0] = 23;
  a[2] = uint8_t(6 * e.size());
  a[8] = 1;
  a[12] = uint8_t(6 * e.size());
  for (int i = 0; i < 4; ++i) a[13 + i] = uint8_t(msg >> (24 - 8 * i));
  for (size_t k = 0; k < e.size(); ++k) {
    a[19 + 6 * k] = uint8_t(e[k].first >> 8);
    a[20 + 6 * k] = uint8_t(e[k].first);
    for (int i = 0; i < 4; ++i) a[21 + 6 * k + size_t(i)] = uint8_t(e[k].second >> (24 - 8 * i));
  }
  return a;
}

TEST_F(Reliable, OneMessageInFlightOfAnySizeUpToTheLimit) {
  DataPack p(&host, 262144);
  // Larger than the send buffer: carried, not refused.
  const auto a = Bytes(400 * 1280 + 1);
  EXPECT_EQ(p.Input(a.data(), unsigned(a.size()), &link), 0);
  EXPECT_EQ(p.Input(a.data(), 10, &link), 16);  // the first is not acknowledged
  EXPECT_EQ(p.Input(nullptr, 10, &link), -1);
  DataPack q(&host, 262144);
  // Beyond what a receiver takes: refused at once (nothing is read).
  EXPECT_EQ(q.Input(a.data(), DataPack::kMaxMessage + 1, &link), -1);
  EXPECT_TRUE(q.IsFinished());
  DataPack none(&host, 0);
  EXPECT_EQ(none.Input(a.data(), 10, &link), 0);
  // Bytes handed over whole: left as they were while busy or refused, taken
  // when accepted, and sent exactly as a copy would be.
  std::vector<unsigned char> moved = Bytes(3 * 1280 + 7);
  EXPECT_EQ(p.Input(moved, &link), 16);
  EXPECT_EQ(moved, Bytes(3 * 1280 + 7));
  std::vector<unsigned char> empty;
  EXPECT_EQ(q.Input(empty, &link), -1);
  Link viaCopy, viaMove;
  DataPack c(&host, 262144), m(&host, 262144);
  ASSERT_EQ(c.Input(moved.data(), unsigned(moved.size()), &viaCopy), 0);
  ASSERT_EQ(m.Input(moved, &viaMove), 0);
  EXPECT_TRUE(moved.empty());
  EXPECT_EQ(viaMove.sent, viaCopy.sent);
}

TEST_F(Reliable, AcknowledgementsFreeTheSenderOnlyForTheMessageInFlight) {
  DataPack p(&host, 262144);
  const auto d = Bytes(5000);
  ASSERT_EQ(p.Input(d.data(), 5000, &link), 0);  // message 0, segments 0..3
  // Another message's acknowledgement of the same numbers frees nothing.
  auto other = AckMap(7, {{0, 0x7}});
  p.Feedback(other.data(), unsigned(other.size()));
  EXPECT_EQ(p.Pending(), 4u);
  auto one = Ack1(0, 2);
  p.Feedback(one.data(), 19);
  EXPECT_EQ(p.Pending(), 3u);
  auto map = AckMap(0, {{0, 0x5}});  // 0, and bits 0 and 2: segments 1 and 3
  p.Feedback(map.data(), unsigned(map.size()));
  EXPECT_TRUE(p.IsFinished());
  EXPECT_EQ(p.Input(d.data(), 100, &link), 0);
  EXPECT_EQ(get32(&link.sent.back()[13]), 1u);
  EXPECT_EQ(get16(&link.sent.back()[17]), 4u);  // segment numbers run on
}

TEST_F(Reliable, ReceiverAcknowledgesWithBitmapsAndDeliversOnce) {
  DataUnPack u(&host);
  // Segments 5, 6, 9 and 40 of one 41-piece message starting at segment 0.
  const uint32_t total = 41 * 1280;
  for (uint16_t s : {5, 6, 9, 40}) {
    auto seg = Segment(8, 1280, 1280u * s, 41, total, 0, s);
    ASSERT_EQ(u.Input(seg.data(), unsigned(seg.size()), &link), 0);
  }
  // Together the acknowledgements name exactly what is held; each is a
  // bitmap acknowledgement of message 0.
  std::set<uint16_t> named;
  for (const auto& ack : link.sent) {
    ASSERT_EQ(ack[0], 23);
    ASSERT_EQ(get32(&ack[13]), 0u);
    const unsigned area = get16(&ack[1]);
    ASSERT_EQ(area % 6, 0u);
    ASSERT_EQ(ack.size(), 19u + area);
    for (unsigned off = 19; off < ack.size(); off += 6) {
      const uint16_t base = get16(&ack[off]);
      named.insert(base);
      for (unsigned b = 0; b < 32; ++b)
        if (get32(&ack[off + 2]) & (1u << b)) named.insert(uint16_t(base + 1 + b));
    }
  }
  EXPECT_EQ(named, (std::set<uint16_t>{5, 6, 9, 40}));
  // A duplicate is acknowledged again, not stored twice.
  auto dup = Segment(8, 1280, 1280u * 5, 41, total, 0, 5);
  const size_t acks = link.sent.size();
  EXPECT_EQ(u.Input(dup.data(), unsigned(dup.size()), &link), 0);
  EXPECT_GT(link.sent.size(), acks);
  EXPECT_EQ(DataUnPackTestAccess::Held(u), 4u);
  // The rest completes the message: delivered once, the next one expected.
  for (uint16_t s = 0; s < 41; ++s) {
    auto seg = Segment(8, 1280, 1280u * s, 41, total, 0, s);
    u.Input(seg.data(), unsigned(seg.size()), &link);
  }
  ASSERT_EQ(host.delivered.size(), 1u);
  EXPECT_EQ(host.delivered[0].size(), total);
  EXPECT_EQ(u.ExpectedMessage(), 1u);
  // A resent segment of the delivered message gets a single acknowledgement.
  auto old = Segment(8, 1280, 0, 41, total, 0, 0);
  EXPECT_EQ(u.Input(old.data(), unsigned(old.size()), &link), -1);
  EXPECT_EQ(get16(&link.sent.back()[1]), 0u);
  EXPECT_EQ(get16(&link.sent.back()[17]), 0u);
  EXPECT_EQ(host.delivered.size(), 1u);
}

TEST_F(Reliable, InOrderSegmentsAreAcknowledgedEverySecondAndAHoleAtOnce) {
  DataUnPack u(&host);
  const uint32_t total = 10 * 1280;
  auto in = [&](uint16_t s) {
    auto seg = Segment(8, 1280, 1280u * s, 10, total, 0, s);
    return u.Input(seg.data(), unsigned(seg.size()), &link);
  };
  ASSERT_EQ(in(0), 0);
  EXPECT_EQ(link.sent.size(), 1u);  // the first at once
  in(1);
  EXPECT_EQ(link.sent.size(), 1u);
  in(2);
  EXPECT_EQ(link.sent.size(), 2u);  // every second
  in(5);
  EXPECT_EQ(link.sent.size(), 3u);  // a hole: at once
  // The acknowledgement starts at the end of the complete prefix.
  EXPECT_EQ(get16(&link.sent.back()[19]), 2u);
  EXPECT_EQ(get32(&link.sent.back()[21]), 0x4u);  // 5 = 2 + 1 + bit 2
  in(6);
  u.FlushAck(&link);  // what is owed goes out on the tick
  EXPECT_EQ(link.sent.size(), 4u);
  u.FlushAck(&link);
  EXPECT_EQ(link.sent.size(), 4u);
}

// On a tunnel whose reads end with EndBatch, the in-order segments of one read
// are acknowledged once at its end (and every kBatchAckEvery within a long
// read); the first piece, a hole and the last piece still go at once.
TEST_F(Reliable, BatchedReceiverAcknowledgesAReadAtItsEnd) {
  DataUnPack u(&host);
  u.SetBatched(true);
  const uint16_t k = DataUnPack::kBatchAckEvery + 200;  // longer than a read acknowledged within it
  const uint32_t total = k * 1280u;
  auto in = [&](uint16_t s) {
    auto seg = Segment(s + 1 == k ? 15 : 8, 1280, 1280u * s, k, total, 0, s);
    return u.Input(seg.data(), unsigned(seg.size()), &link);
  };
  ASSERT_EQ(in(0), 0);
  EXPECT_EQ(link.sent.size(), 1u);  // the first at once
  for (uint16_t s = 1; s <= 10; ++s) in(s);
  EXPECT_EQ(link.sent.size(), 1u);  // in order: nothing within the read
  u.EndBatch(&link);
  ASSERT_EQ(link.sent.size(), 2u);
  EXPECT_EQ(get16(&link.sent.back()[19]), 10u);  // the whole prefix
  u.EndBatch(&link);
  EXPECT_EQ(link.sent.size(), 2u);  // nothing new, nothing sent
  in(11);
  u.EndBatch(&link);
  EXPECT_EQ(link.sent.size(), 2u);  // one owed waits for the tick
  u.FlushAck(&link);
  EXPECT_EQ(link.sent.size(), 3u);
  in(13);
  EXPECT_EQ(link.sent.size(), 4u);  // a gap: at once
  in(12);
  EXPECT_EQ(link.sent.size(), 5u);  // the hole filled: at once
  for (uint16_t s = 14; s < 14 + DataUnPack::kBatchAckEvery - 1; ++s) in(s);
  EXPECT_EQ(link.sent.size(), 5u);
  in(uint16_t(14 + DataUnPack::kBatchAckEvery - 1));
  EXPECT_EQ(link.sent.size(), 6u);  // a long read is acknowledged within it
  for (uint16_t s = 14 + DataUnPack::kBatchAckEvery; s < k; ++s) in(s);
  EXPECT_EQ(host.delivered.size(), 1u);
  EXPECT_EQ(get16(&link.sent.back()[19]), k - 1u);  // the last piece: at once
}

TEST_F(Reliable, AReceiverMovesOnWhenTheSenderGaveAMessageUp) {
  DataUnPack u(&host);
  // Two of three pieces of message 0, then message 1 begins: message 0 was
  // given up by the sender (it sends the next only when done).
  auto a0 = Segment(12, 1280, 0, 3, 3000, 0, 0);
  auto a1 = Segment(8, 1280, 1280, 3, 3000, 0, 1);
  ASSERT_EQ(u.Input(a0.data(), unsigned(a0.size()), &link), 0);
  ASSERT_EQ(u.Input(a1.data(), unsigned(a1.size()), &link), 0);
  const size_t acks = link.sent.size();
  auto b0 = Segment(13, 500, 0, 1, 500, 1, 3);
  ASSERT_EQ(u.Input(b0.data(), unsigned(b0.size()), &link), 0);
  ASSERT_EQ(host.delivered.size(), 1u);
  EXPECT_EQ(host.delivered[0].size(), 500u);
  EXPECT_EQ(u.Skipped(), 1u);
  EXPECT_EQ(u.ExpectedMessage(), 2u);
  // Acknowledged as message 1, after it was taken.
  ASSERT_GT(link.sent.size(), acks);
  EXPECT_EQ(get32(&link.sent.back()[13]), 1u);
  // The last piece of message 0 arriving late is not taken.
  auto a2 = Segment(15, 440, 2560, 3, 3000, 0, 2);
  EXPECT_EQ(u.Input(a2.data(), unsigned(a2.size()), &link), -1);
  EXPECT_EQ(host.delivered.size(), 1u);
}

TEST_F(Reliable, ReceiverChecksLengthsAndOffsetsBeforeAllocatingOrDelivering) {
  struct Case {
    const char* what;
    std::vector<unsigned char> seg;
  };
  const std::vector<Case> cases = {
      {"length field disagrees with the datagram", Segment(13, 100, 0, 1, 100, 0, 0, 90)},
      {"total of 4 GB", Segment(12, 1280, 0, 0xFFFF, 0xFFFFFFF0u, 0, 0)},
      {"segment count does not match the total", Segment(12, 1280, 0, 5, 3000, 0, 0)},
      {"offset not on a piece boundary", Segment(8, 1280, 100, 3, 3000, 0, 1)},
      {"short middle piece", Segment(8, 100, 1280, 3, 3000, 0, 1)},
      {"zero total", Segment(13, 1, 0, 1, 0, 0, 0)},
      {"offset beyond the total", Segment(15, 440, 3000, 3, 3000, 0, 12)},
      {"a later message that does not fit", Segment(12, 1280, 0, 5, 3000, 9, 0)},
  };
  for (const Case& c : cases) {
    DataUnPack u(&host);
    Link l;
    EXPECT_EQ(u.Input(c.seg.data(), unsigned(c.seg.size()), &l), -1) << c.what;
    EXPECT_EQ(DataUnPackTestAccess::Capacity(u), 0u) << c.what << ": nothing allocated";
    EXPECT_EQ(u.ExpectedMessage(), 0u) << c.what;
    EXPECT_TRUE(l.sent.empty()) << c.what << ": nothing acknowledged";
  }
  // Pieces that disagree on the message's shape are dropped, so a message
  // is delivered only when every byte of it arrived.
  DataUnPack u(&host);
  auto first = Segment(12, 1280, 0, 3, 3000, 0, 10);
  ASSERT_EQ(u.Input(first.data(), unsigned(first.size()), &link), 0);
  auto otherBase = Segment(8, 1280, 1280, 3, 3000, 0, 20);  // first segment would be 19
  EXPECT_EQ(u.Input(otherBase.data(), unsigned(otherBase.size()), &link), -1);
  auto otherTotal = Segment(15, 440, 2560, 3, 3001, 0, 12);
  EXPECT_EQ(u.Input(otherTotal.data(), unsigned(otherTotal.size()), &link), -1);
  EXPECT_TRUE(host.delivered.empty());
}

// Runs what p sent to u and u's acknowledgements back until p is done, over
// two lossless links.
void Exchange(DataPack& p, DataUnPack& u, Link& toRx, Link& toTx) {
  for (int round = 0; round < 100000 && !p.IsFinished(); ++round) {
    std::vector<std::vector<unsigned char>> segments, acks;
    segments.swap(toRx.sent);
    for (const auto& s : segments) u.Input(s.data(), unsigned(s.size()), &toTx);
    u.FlushAck(&toTx);
    acks.swap(toTx.sent);
    for (const auto& a : acks) p.Feedback(a.data(), unsigned(a.size()));
    p.Retransmit(&toRx);
  }
}

// On an engine thread with short time slices, a message of more than
// kBulkSegments is sent and reassembled with the default slice, which both
// ends give back when it is through; a smaller one leaves the short slice.
TEST_F(Reliable, ALargeMessageHoldsTheDefaultSliceUntilItIsThrough) {
  const unsigned long long kShort = 100000;
  bool taken = false;
  long long small = -1, smallDone = -1, sending = -1, bothHold = -1, done = -1;
  long long receiving = -1, received = -1;
  std::vector<unsigned char> got;
  std::thread([&] {
    taken = Thread::TakeShortSlices(kShort);
    if (!taken) return;
    Host rx;
    DataPack p(&host, 262144);
    DataUnPack u(&rx);
    Link toRx, toTx;
    const auto few = Bytes(DataPack::kBulkSegments * 1280);
    p.Input(few.data(), unsigned(few.size()), &toRx);
    small = ThreadSlice();
    Exchange(p, u, toRx, toTx);
    smallDone = ThreadSlice();
    const auto many = Bytes((DataPack::kBulkSegments + 1) * 1280, 7);
    p.Input(many.data(), unsigned(many.size()), &toRx);
    sending = ThreadSlice();
    // The receiver takes its first segment: both hold it now.
    u.Input(toRx.sent[0].data(), unsigned(toRx.sent[0].size()), &toTx);
    toRx.sent.erase(toRx.sent.begin());
    bothHold = ThreadSlice();
    Exchange(p, u, toRx, toTx);
    done = ThreadSlice();
    if (rx.delivered.size() == 2) got = rx.delivered[1];
    // The receiver alone, with a segment of a large message; a later
    // message's segment drops what is held of it.
    DataUnPack alone(&rx);
    const uint16_t k = uint16_t(DataPack::kBulkSegments + 1);
    auto first = Segment(12, 1280, 0, k, k * 1280u, 0, 0);
    alone.Input(first.data(), unsigned(first.size()), &toTx);
    receiving = ThreadSlice();
    auto later = Segment(13, 100, 0, 1, 100, 1, 500);
    alone.Input(later.data(), unsigned(later.size()), &toTx);
    received = ThreadSlice();
  }).join();
  if (!taken) GTEST_SKIP() << "this kernel takes no time slice request";
  if (small < 0) GTEST_SKIP() << "this kernel does not report a thread's slice";
  EXPECT_EQ(small, (long long)kShort) << "a message of kBulkSegments took the default slice";
  EXPECT_EQ(smallDone, (long long)kShort);
  EXPECT_GT(sending, (long long)kShort) << "the sender of a large message kept the short slice";
  EXPECT_EQ(bothHold, sending);
  EXPECT_EQ(done, (long long)kShort) << "the short slice did not come back";
  EXPECT_EQ(got, Bytes((DataPack::kBulkSegments + 1) * 1280, 7));
  EXPECT_GT(receiving, (long long)kShort) << "the receiver of a large message kept the short slice";
  EXPECT_EQ(received, (long long)kShort);
}

TEST_F(Reliable, TheSenderHandsTheBufferOfALargeMessageToItsHost) {
  Host rx;
  DataPack p(&host, 262144);
  DataUnPack u(&rx);
  Link toRx, toTx;
  // Above the send buffer: the message's own buffer goes to the host once
  // it is acknowledged, so that the host can fill it again.
  std::vector<unsigned char> large = Bytes(300000);
  const unsigned char* where = large.data();
  ASSERT_EQ(p.Input(large, &toRx), 0);
  EXPECT_TRUE(host.given.empty());
  Exchange(p, u, toRx, toTx);
  ASSERT_TRUE(p.IsFinished());
  ASSERT_EQ(rx.delivered.size(), 1u);
  EXPECT_TRUE(rx.delivered[0] == Bytes(300000));
  ASSERT_EQ(host.given.size(), 1u);
  EXPECT_EQ(host.given[0].data(), where);
  // Within the send buffer: kept by the sender for its next message.
  ASSERT_EQ(p.Input(Bytes(1000).data(), 1000, &toRx), 0);
  Exchange(p, u, toRx, toTx);
  ASSERT_EQ(rx.delivered.size(), 2u);
  EXPECT_EQ(host.given.size(), 1u);
  // A large message given up without a relay hands its buffer over too.
  DataPack q(&host, 262144);
  EXPECT_TRUE(large.empty());  // taken over
  const auto again = Bytes(300000);
  ASSERT_EQ(q.Input(again.data(), 300000, &toRx), 0);
  uint64_t now = zelrtc::tmr_jiffies();
  for (int i = 0; i < 200 && !q.IsFinished(); ++i) {
    now += DataPack::kMaxTimeout + 1;
    zelrtc::test_clock_set(now);
    q.Retransmit(&toRx);
  }
  ASSERT_TRUE(q.IsFinished());
  EXPECT_EQ(host.lost.size(), 1u);
  EXPECT_EQ(host.given.size(), 2u);
}

// A link that queues its sends as the engine's batch does: a lent payload
// is read only when the queue goes out (Flush, the host's ReliableFlushLent).
struct LendingLink : ReliableLink {
  struct Queued {
    std::vector<unsigned char> header;
    const unsigned char* payload;
    unsigned length;
  };
  std::vector<Queued> queued;
  std::vector<std::vector<unsigned char>> sent;
  unsigned lent = 0;     // segments queued with a lent payload
  unsigned flushes = 0;  // Flush calls
  // The number of datagrams that had gone out at each Flush call.
  std::vector<size_t> sentAtFlush;
  int SendReliable(const unsigned char* d, unsigned n) override {
    sent.emplace_back(d, d + n);
    return 0;
  }
  int SendSegmentLent(const unsigned char* h, unsigned hn, const unsigned char* d,
                      unsigned n) override {
    queued.push_back(Queued{std::vector<unsigned char>(h, h + hn), d, n});
    ++lent;
    return 0;
  }
  void Flush() override {
    ++flushes;
    sentAtFlush.push_back(sent.size() + queued.size());
    for (const Queued& q : queued) {
      sent.push_back(q.header);
      sent.back().insert(sent.back().end(), q.payload, q.payload + q.length);
    }
    queued.clear();
  }
};

// A host that fills a buffer it is handed again at once, as one copying in
// its next large message does.
struct RefillingHost : Host {
  LendingLink* link = nullptr;
  int flushes = 0;
  void ReliableFlushLent() override {
    ++flushes;
    link->Flush();
  }
  void ReliableBufferDone(std::vector<unsigned char>& b) override {
    std::fill(b.begin(), b.end(), 0xEE);
    Host::ReliableBufferDone(b);
  }
};

// Segments that wait in the link's queue with lent payloads leave before
// the sender lets go of the message's bytes: when it is acknowledged while
// resends wait, given up, or destroyed with sends queued. Every segment
// that goes out carries the message's own bytes.
TEST_F(Reliable, LentPayloadsLeaveBeforeTheSenderLetsGoOfTheirBytes) {
  enum End { kAcknowledged, kGivenUp, kDestroyed };
  const struct {
    const char* what;
    End end;
  } cases[] = {{"acknowledged while resends wait", kAcknowledged},
               {"given up", kGivenUp},
               {"destroyed", kDestroyed}};
  const unsigned kLength = 100000;  // one initial window, above the send buffer
  const auto message = Bytes(kLength, 7);
  for (const auto& c : cases) {
    RefillingHost h;
    LendingLink link;
    h.link = &link;
    Host rx;
    DataUnPack u(&rx);
    Link toTx;
    std::unique_ptr<DataPack> p(new DataPack(&h, 1000));
    ASSERT_EQ(p->Input(message.data(), kLength, &link), 0) << c.what;
    EXPECT_GE(link.lent, kLength / kSegmentPayload) << c.what << ": the payloads are lent, not copied";
    // The whole message went out (its last segment is handed to the
    // network at once); the tail is resent before the acknowledgements come
    // in, and those resends wait in the link's queue.
    const std::vector<std::vector<unsigned char>> first = link.sent;
    uint64_t now = zelrtc::tmr_jiffies() + DataPack::kMaxTimeout + 1;
    zelrtc::test_clock_set(now);
    p->Retransmit(&link);
    ASSERT_FALSE(link.queued.empty()) << c.what;
    if (c.end == kAcknowledged) {
      for (const auto& seg : first) u.Input(seg.data(), unsigned(seg.size()), &toTx);
      u.FlushAck(&toTx);
      ASSERT_EQ(rx.delivered.size(), 1u) << c.what;
      for (const auto& a : toTx.sent) p->Feedback(a.data(), unsigned(a.size()));
      ASSERT_TRUE(p->IsFinished()) << c.what;
    } else if (c.end == kGivenUp) {
      for (int i = 0; i < 200 && !p->IsFinished(); ++i) {
        now += DataPack::kMaxTimeout + 1;
        zelrtc::test_clock_set(now);
        p->Retransmit(&link);
      }
      ASSERT_TRUE(p->IsFinished()) << c.what;
      EXPECT_EQ(h.lost.size(), 1u) << c.what;
    } else {
      p.reset();
    }
    EXPECT_GE(h.flushes, 1) << c.what;
    EXPECT_TRUE(link.queued.empty()) << c.what;
    if (c.end != kDestroyed) EXPECT_EQ(h.given.size(), 1u) << c.what << ": the buffer was handed back";
    link.Flush();  // the end of the turn
    size_t checked = 0;
    for (const auto& seg : link.sent) {
      ASSERT_GE(seg.size(), size_t(kSegmentHeader)) << c.what;
      const uint32_t off = get32(seg.data() + 3);
      const size_t n = seg.size() - kSegmentHeader;
      ASSERT_LE(off + n, size_t(kLength)) << c.what;
      EXPECT_TRUE(std::equal(seg.begin() + kSegmentHeader, seg.end(), message.begin() + off))
          << c.what << ": segment at " << off;
      ++checked;
    }
    EXPECT_GE(checked, size_t(kLength / kSegmentPayload)) << c.what;
  }
}

// A message's first run and its last segment are handed to the network
// (the link's Flush) as soon as they are queued, not only at the end of the
// engine's turn; what the window holds back leaves later, and its last
// segment again at once. Every message still arrives whole.
TEST_F(Reliable, AMessagesFirstRunAndLastSegmentLeaveAtOnce) {
  const size_t run = DataPack::kFirstRun;
  const size_t window = DataPack::kInitialWindow;
  const struct {
    const char* what;
    unsigned length;
    std::vector<size_t> flushedAt;  // datagrams out at each Flush of the first pass
    size_t waiting;                 // then left in the link's queue (the end of the turn)
  } cases[] = {
      {"a message of one datagram", 64, {1}, 0},
      {"exactly the first run", unsigned(run * kSegmentPayload), {run}, 0},
      {"one segment more than the first run", unsigned(run * kSegmentPayload + 1), {run, run + 1}, 0},
      {"within the first window", 100 * kSegmentPayload - 7, {run, 100}, 0},
      {"beyond the first window", 300 * kSegmentPayload, {run}, window - run},
  };
  for (const auto& c : cases) {
    Host tx, rx;
    LendingLink link;
    DataPack p(&tx, 262144);
    DataUnPack u(&rx);
    Link toTx;
    const auto message = Bytes(c.length, 3);
    ASSERT_EQ(p.Input(message.data(), c.length, &link), 0) << c.what;
    EXPECT_EQ(link.sentAtFlush, c.flushedAt) << c.what;
    EXPECT_EQ(link.queued.size(), c.waiting) << c.what;
    // The end of the turn, then the receiver's acknowledgements open the
    // window for the rest (if any); its last segment leaves at once.
    link.Flush();
    const size_t count = (c.length + kSegmentPayload - 1) / kSegmentPayload;
    size_t taken = 0;
    for (int round = 0; round < 4 && rx.delivered.empty(); ++round) {
      for (; taken < link.sent.size(); ++taken)
        u.Input(link.sent[taken].data(), unsigned(link.sent[taken].size()), &toTx);
      u.FlushAck(&toTx);
      for (const auto& a : toTx.sent) p.Feedback(a.data(), unsigned(a.size()));
      toTx.sent.clear();
      const size_t flushes = link.flushes;
      p.Retransmit(&link);
      if (link.sent.size() + link.queued.size() == count && taken < count) {
        ASSERT_EQ(link.flushes, flushes + 1) << c.what << ": the rest of the message";
        EXPECT_EQ(link.sentAtFlush.back(), count) << c.what;
        EXPECT_TRUE(link.queued.empty()) << c.what;
      }
    }
    ASSERT_EQ(rx.delivered.size(), 1u) << c.what;
    EXPECT_EQ(rx.delivered[0], message) << c.what;
    EXPECT_TRUE(p.IsFinished()) << c.what;
    EXPECT_EQ(link.sent.size(), count) << c.what << ": nothing sent twice";
  }
}

// A message the host is still copying in: segments leave as their bytes
// arrive, the sender waits (and asks to be woken) when it has sent all that
// is in, and the buffer changes hands only once the host is done with it.
TEST_F(Reliable, AMessageBeingCopiedInLeavesAsItsBytesArrive) {
  Host rx;
  DataPack p(&host, 262144);
  DataUnPack u(&rx);
  Link toRx, toTx;
  const auto d = Bytes(300000);
  auto filling = std::make_shared<FillingBytes>(std::vector<unsigned char>(), unsigned(d.size()));
  const unsigned char* where = filling->base;
  auto mine = filling;
  ASSERT_EQ(p.Input(mine, &toRx), 0);
  EXPECT_FALSE(mine);  // taken
  EXPECT_TRUE(toRx.sent.empty());
  // Ten whole pieces and part of the eleventh: only the ten go; the sender
  // waited, so the host is told to wake it.
  EXPECT_TRUE(filling->Append(d.data(), 10 * 1280 + 100));
  p.Retransmit(&toRx);
  ASSERT_EQ(toRx.sent.size(), 10u);
  for (unsigned i = 0; i < 10; ++i) EXPECT_EQ(get32(&toRx.sent[i][3]), 1280u * i);
  // Acknowledged while nothing more is in: still busy, nothing resent.
  Exchange(p, u, toRx, toTx);
  EXPECT_FALSE(p.IsFinished());
  EXPECT_EQ(p.Resends(), 0u);
  EXPECT_TRUE(rx.delivered.empty());
  EXPECT_EQ(p.NextDue(zelrtc::tmr_jiffies()), 0u);  // no time-out runs meanwhile
  // A piece that completes no segment sends nothing; the sender waits again.
  EXPECT_TRUE(filling->Append(d.data() + 10 * 1280 + 100, 100));
  p.Retransmit(&toRx);
  EXPECT_TRUE(toRx.sent.empty());
  EXPECT_TRUE(filling->Append(d.data() + 10 * 1280 + 200, unsigned(d.size()) - 10 * 1280 - 200));
  // Once the sender was woken, the host's further pieces wake no one until
  // it waits again.
  EXPECT_FALSE(filling->Append(d.data(), 0));
  Exchange(p, u, toRx, toTx);
  ASSERT_TRUE(p.IsFinished());
  ASSERT_EQ(rx.delivered.size(), 1u);
  EXPECT_TRUE(rx.delivered[0] == d);
  ASSERT_EQ(host.given.size(), 1u);
  EXPECT_EQ(host.given[0].data(), where);
  EXPECT_EQ(p.Resends(), 0u);
}

// A message copied in with room before each piece of 1280 bytes: the
// message's bytes land where StoredOffset says, in whatever pieces the host
// appends them, and Compact gives the plain message back.
TEST_F(Reliable, RoomBeforeEachPieceKeepsTheMessageBytesInPlace) {
  const auto d = Bytes(5 * 1280 + 77);
  FillingBytes f(std::vector<unsigned char>(), unsigned(d.size()), 47, kSegmentPayload);
  EXPECT_EQ(f.stored, unsigned(d.size()) + 6 * 47);
  const unsigned chunks[] = {1, 1279, 1280, 2000, 500, 1};
  unsigned at = 0;
  for (unsigned n : chunks) {
    f.Append(d.data() + at, n);
    at += n;
    EXPECT_EQ(f.Ready(), f.StoredOffset(at - 1) + 1) << "after " << at << " bytes";
  }
  f.Append(d.data() + at, unsigned(d.size()) - at);
  ASSERT_TRUE(f.Complete());
  for (uint32_t off = 0; off < d.size(); ++off)
    ASSERT_EQ(f.base[f.StoredOffset(off)], d[off]) << "byte " << off;
  EXPECT_EQ(f.StoredOffset(1280), 1280u + 2 * 47);
  f.Compact();
  EXPECT_TRUE(f.store == d);
}

// The sender writes each segment's headers into the room before its payload
// and hands the datagram on as one piece; a link whose headers need another
// room gets the segment in two pieces. The segments on the wire are the same
// either way and the message arrives whole.
TEST_F(Reliable, ASegmentWithRoomForItsHeadersLeavesAsOnePiece) {
  // A link with a frame prefix of its own in front of each segment.
  struct FlushingHost : Host {
    int flushes = 0;
    void ReliableFlushLent() override { ++flushes; }
  };
  struct PlacingLink : Link {
    unsigned prefix = 28;  // the room it fills: prefix + 19 bytes
    unsigned placed = 0, pieces = 0;
    std::vector<const unsigned char*> rooms;
    const int* flushes = nullptr;
    int flushesAtFirst = -1;  // the host's flushes when it first wrote in place
    int SendSegmentInPlace(const unsigned char* h, unsigned hn, unsigned char* room,
                           unsigned roomLength, unsigned payload, bool& done) override {
      done = roomLength == prefix + hn;
      if (!done) return 0;
      if (flushesAtFirst < 0 && flushes) flushesAtFirst = *flushes;
      memset(room, 0xEE, prefix);
      memcpy(room + prefix, h, hn);
      ++placed;
      rooms.push_back(room);
      sent.emplace_back(room + prefix, room + roomLength + payload);
      return 0;
    }
    int SendSegmentLent(const unsigned char* h, unsigned hn, const unsigned char* p,
                        unsigned n) override {
      ++pieces;
      return SendSegment(h, hn, p, n);
    }
  };
  struct Case {
    const char* what;
    unsigned gap;  // room the host left before each piece
    bool placed;
  };
  for (const Case c : {Case{"room that fits", 28 + kSegmentHeader, true},
                       Case{"room of another transport", 40, false}}) {
    FlushingHost tx;
    Host rx;
    DataPack p(&tx, 262144);
    DataUnPack u(&rx);
    PlacingLink toRx;
    Link toTx;
    const auto d = Bytes(300 * 1280 + 500);
    auto filling = std::make_shared<FillingBytes>(std::vector<unsigned char>(), unsigned(d.size()),
                                                  c.gap, kSegmentPayload);
    auto mine = filling;
    ASSERT_EQ(p.Input(mine, &toRx), 0) << c.what;
    filling->Append(d.data(), unsigned(d.size()));
    p.Retransmit(&toRx);
    ASSERT_FALSE(toRx.sent.empty()) << c.what;
    for (const auto& seg : toRx.sent) {
      const uint32_t off = get32(seg.data() + 3);
      ASSERT_EQ(get16(seg.data() + 1), seg.size() - kSegmentHeader) << c.what;
      EXPECT_TRUE(std::equal(seg.begin() + kSegmentHeader, seg.end(), d.begin() + off))
          << c.what << ": segment at " << off;
    }
    if (c.placed) {
      EXPECT_EQ(toRx.pieces, 0u) << c.what;
      ASSERT_GE(toRx.rooms.size(), 2u) << c.what;
      // One datagram right behind the other in the host's buffer.
      EXPECT_EQ(toRx.rooms[1] - toRx.rooms[0], long(c.gap + kSegmentPayload)) << c.what;
      // A resend through another link (another transport) writes the
      // headers of that link only once what was queued through the first
      // one went out.
      PlacingLink other;
      other.flushes = &tx.flushes;
      const int before = tx.flushes;
      zelrtc::test_clock_set(zelrtc::tmr_jiffies() + DataPack::kMaxTimeout + 1);
      p.Retransmit(&other);
      ASSERT_GE(other.placed, 1u) << c.what;  // the oldest segment probed, new ones
      EXPECT_GT(other.flushesAtFirst, before) << c.what;
      toRx.sent.insert(toRx.sent.end(), other.sent.begin(), other.sent.end());
    } else {
      EXPECT_EQ(toRx.placed, 0u) << c.what;
    }
    Exchange(p, u, toRx, toTx);
    ASSERT_TRUE(p.IsFinished()) << c.what;
    ASSERT_EQ(rx.delivered.size(), 1u) << c.what;
    EXPECT_TRUE(rx.delivered[0] == d) << c.what;
    EXPECT_EQ(p.Resends(), c.placed ? 1u : 0u) << c.what;  // the probe through the other link
  }
}

TEST_F(Reliable, AMessageGivenUpWhileBeingCopiedInLeavesTheBytesToTheHost) {
  struct Case {
    const char* what;
    bool relay;
  };
  for (const Case c : {Case{"no relay: lost", false}, Case{"to the relay once in", true}}) {
    Host h;
    h.relay = c.relay;
    Link l;
    DataPack p(&h, 262144);
    const auto d = Bytes(40 * 1280);
    auto filling = std::make_shared<FillingBytes>(std::vector<unsigned char>(), unsigned(d.size()));
    auto mine = filling;
    ASSERT_EQ(p.Input(mine, &l), 0) << c.what;
    filling->Append(d.data(), 5 * 1280);
    uint64_t now = zelrtc::tmr_jiffies();
    for (int i = 0; i < 200 && !p.IsFinished() && !p.HandingOver(); ++i) {
      now += DataPack::kMaxTimeout + 1;
      zelrtc::test_clock_set(now);
      p.Retransmit(&l);
    }
    if (!c.relay) {
      ASSERT_TRUE(p.IsFinished()) << c.what;
      EXPECT_EQ(h.lost.size(), 1u) << c.what;
      // The sender let go: the host's copy goes on into memory it still owns.
      EXPECT_EQ(filling.use_count(), 1) << c.what;
      filling->Append(d.data() + 5 * 1280, unsigned(d.size()) - 5 * 1280);
      EXPECT_TRUE(filling->Complete()) << c.what;
      EXPECT_TRUE(h.given.empty()) << c.what;
      continue;
    }
    // Only what is in goes to the relay; the rest once the host copied it.
    ASSERT_TRUE(p.HandingOver()) << c.what;
    EXPECT_EQ(h.handed.size(), 5u) << c.what;
    p.ContinueHandover();
    EXPECT_EQ(h.handed.size(), 5u) << c.what;
    filling->Append(d.data() + 5 * 1280, unsigned(d.size()) - 5 * 1280);
    p.ContinueHandover();
    ASSERT_TRUE(p.IsFinished()) << c.what;
    EXPECT_TRUE(h.lost.empty()) << c.what;
    DataUnPack u(&h);
    for (const auto& s : h.handed) u.Input(s.data(), unsigned(s.size()), nullptr);
    ASSERT_EQ(h.delivered.size(), 1u) << c.what;
    EXPECT_TRUE(h.delivered[0] == d) << c.what;
  }
}

TEST_F(Reliable, ALargeReassemblyBufferIsKeptForTheNextMessageThenReleased) {
  Host rx;
  DataPack p(&host, 262144);
  DataUnPack u(&rx);
  Link toRx, toTx;
  const unsigned large = 2u << 20;
  ASSERT_EQ(p.Input(Bytes(large).data(), large, &toRx), 0);
  Exchange(p, u, toRx, toTx);
  ASSERT_EQ(rx.delivered.size(), 1u);
  const uint32_t capacity = DataUnPackTestAccess::Capacity(u);
  EXPECT_GE(capacity, large);
  uint64_t now = zelrtc::tmr_jiffies();
  // The next large message is reassembled in the same buffer.
  ASSERT_EQ(p.Input(Bytes(large, 2).data(), large, &toRx), 0);
  Exchange(p, u, toRx, toTx);
  ASSERT_EQ(rx.delivered.size(), 2u);
  EXPECT_TRUE(rx.delivered[1] == Bytes(large, 2));
  EXPECT_EQ(DataUnPackTestAccess::Capacity(u), capacity);
  now = zelrtc::tmr_jiffies();
  u.ReleaseIdle(now + DataUnPack::kKeepMs);
  EXPECT_EQ(DataUnPackTestAccess::Capacity(u), capacity);
  // Small messages meanwhile do not keep it.
  ASSERT_EQ(p.Input(Bytes(5000).data(), 5000, &toRx), 0);
  Exchange(p, u, toRx, toTx);
  ASSERT_EQ(rx.delivered.size(), 3u);
  // Not while a message is reassembled in it.
  ASSERT_EQ(p.Input(Bytes(large, 3).data(), large, &toRx), 0);
  ASSERT_FALSE(toRx.sent.empty());
  u.Input(toRx.sent[0].data(), unsigned(toRx.sent[0].size()), &toTx);
  u.ReleaseIdle(now + DataUnPack::kKeepMs + 1);
  EXPECT_EQ(DataUnPackTestAccess::Capacity(u), capacity);
  Exchange(p, u, toRx, toTx);
  ASSERT_EQ(rx.delivered.size(), 4u);
  EXPECT_TRUE(rx.delivered[3] == Bytes(large, 3));
  now = zelrtc::tmr_jiffies();
  u.ReleaseIdle(now + DataUnPack::kKeepMs + 1);
  EXPECT_EQ(DataUnPackTestAccess::Capacity(u), 0u);
  // A buffer within the kept size stays.
  ASSERT_EQ(p.Input(Bytes(5000).data(), 5000, &toRx), 0);
  Exchange(p, u, toRx, toTx);
  u.ReleaseIdle(now + 10 * DataUnPack::kKeepMs);
  EXPECT_GE(DataUnPackTestAccess::Capacity(u), 5000u);
}

TEST_F(Reliable, TheTimeOutFollowsTheMeasuredRoundTrip) {
  DataPack p(&host, 262144);
  // Before any data acknowledgement: 3 x the echo average on public paths,
  // whatever its size, 20 ms in a private network.
  p.UpdateRTT(120);
  EXPECT_EQ(p.TimeoutFor(0), 360u);
  host.pnp = true;
  EXPECT_EQ(p.TimeoutFor(0), 20u);
  host.pnp = false;
  const auto d = Bytes(4 * 1280);
  ASSERT_EQ(p.Input(d.data(), unsigned(d.size()), &link), 0);
  const uint64_t t0 = zelrtc::tmr_jiffies();
  // RFC 6298: first sample R: SRTT R, RTTVAR R / 2, RTO = SRTT + 4 RTTVAR.
  zelrtc::test_clock_set(t0 + 200);
  auto a0 = Ack1(0, 0);
  p.Feedback(a0.data(), 19);
  EXPECT_DOUBLE_EQ(p.SmoothedRtt(), 200.0);
  EXPECT_DOUBLE_EQ(p.RttVariance(), 100.0);
  EXPECT_EQ(p.TimeoutFor(0), 600u);
  // Next sample 280: RTTVAR 3/4 100 + 1/4 80 = 95, SRTT 7/8 200 + 1/8 280 = 210.
  zelrtc::test_clock_set(t0 + 280);
  auto a1 = Ack1(0, 1);
  p.Feedback(a1.data(), 19);
  EXPECT_DOUBLE_EQ(p.RttVariance(), 95.0);
  EXPECT_DOUBLE_EQ(p.SmoothedRtt(), 210.0);
  EXPECT_EQ(p.TimeoutFor(0), 590u);
  EXPECT_EQ(p.TimeoutFor(1), 1000u);  // doubled, capped
  // Karn: a resent segment gives no sample. (Nothing new is left to send:
  // the time-out probes both segments still out.)
  zelrtc::test_clock_set(t0 + 280 + 600);
  p.Retransmit(&link);
  EXPECT_EQ(p.Resends(), 2u);
  zelrtc::test_clock_set(t0 + 280 + 700);
  auto a2 = Ack1(0, 2);
  p.Feedback(a2.data(), 19);
  EXPECT_DOUBLE_EQ(p.SmoothedRtt(), 210.0);
}

TEST_F(Reliable, ASegmentIsResentAtOnceWhenLaterOnesAreAcknowledged) {
  DataPack p(&host, 262144);
  const auto d = Bytes(8 * 1280);
  ASSERT_EQ(p.Input(d.data(), unsigned(d.size()), &link), 0);
  ASSERT_EQ(link.sent.size(), 8u);
  // 1, 2 and 3 acknowledged, 0 not: three later sends got through.
  auto map = AckMap(0, {{1, 0x3}});
  p.Feedback(map.data(), unsigned(map.size()));
  EXPECT_EQ(p.Resends(), 0u);
  auto three = Ack1(0, 3);
  p.Feedback(three.data(), 19);
  p.Retransmit(&link);  // no time has passed
  ASSERT_EQ(p.Resends(), 1u);
  EXPECT_EQ(get16(&link.sent.back()[17]), 0u);
  // Not again until later sends are acknowledged once more.
  p.Retransmit(&link);
  EXPECT_EQ(p.Resends(), 1u);
}

// A lost tail has no later acknowledgement to reveal it: after two smoothed
// round trips of silence the oldest outstanding segments are probed, without
// a time-out (the window stays), a few times at most; NextDue names the
// moment, well before the time-out.
TEST_F(Reliable, ALostTailIsProbedAfterTwoRoundTripsNotAfterTheTimeOut) {
  DataPack p(&host, 262144);
  const unsigned w = DataPack::kInitialWindow;
  const auto d = Bytes((w + 8) * 1280);
  ASSERT_EQ(p.Input(d.data(), unsigned(d.size()), &link), 0);
  ASSERT_EQ(link.sent.size(), size_t(w));  // the initial window
  const uint64_t t0 = zelrtc::tmr_jiffies();
  zelrtc::test_clock_set(t0 + 1);
  // The window acknowledged (a round trip of 1 ms); it sends the last 8.
  std::vector<std::pair<uint16_t, uint32_t>> window;
  for (unsigned base = 0; base < w; base += 33)
    window.push_back({uint16_t(base), w - base >= 33 ? 0xFFFFFFFFu : (1u << (w - base - 1)) - 1u});
  auto first = AckMap(0, window);
  p.Feedback(first.data(), unsigned(first.size()));
  p.Retransmit(&link);
  ASSERT_EQ(link.sent.size(), size_t(w + 8));
  // All but the last three arrive.
  zelrtc::test_clock_set(t0 + 2);
  auto more = AckMap(0, {{uint16_t(w), 0xFu}});
  p.Feedback(more.data(), unsigned(more.size()));
  const unsigned cwnd = p.Window();
  const uint64_t due = p.NextDue(t0 + 2);
  EXPECT_EQ(due, DataPack::kMinProbe);
  EXPECT_LT(due, p.TimeoutFor(0));
  zelrtc::test_clock_set(t0 + 2 + due - 1);
  p.Retransmit(&link);
  EXPECT_EQ(p.Resends(), 0u);  // not yet
  zelrtc::test_clock_set(t0 + 2 + due);
  p.Retransmit(&link);
  ASSERT_EQ(p.Resends(), 3u);  // the last three
  EXPECT_EQ(get16(&link.sent.back()[17]), w + 7);
  EXPECT_EQ(p.Probes(), 1u);
  EXPECT_EQ(p.Window(), cwnd);
  // Still nothing back: probed again up to the limit, then only the
  // time-out is left.
  uint64_t now = t0 + 2 + due;
  for (unsigned k = 0; k < DataPack::kMaxProbes + 1; ++k) {
    now += p.NextDue(now);
    zelrtc::test_clock_set(now);
    p.Retransmit(&link);
  }
  EXPECT_EQ(p.Probes(), uint64_t(DataPack::kMaxProbes));
  // The acknowledgement of the resent tail ends the message.
  auto tail = AckMap(0, {{uint16_t(w + 5), 0x3u}});
  p.Feedback(tail.data(), unsigned(tail.size()));
  EXPECT_TRUE(p.IsFinished());
  EXPECT_EQ(p.NextDue(now), 0u);
}

TEST_F(Reliable, ResendsBackOffAndTheMessageIsHandedToTheRelayAtTheLimit) {
  host.relay = true;
  DataPack p(&host, 262144);
  const auto d = Bytes(1000);
  ASSERT_EQ(p.Input(d.data(), 1000, &link), 0);
  ASSERT_EQ(link.sent.size(), 1u);
  p.UpdateRTT(30);
  EXPECT_EQ(p.TimeoutFor(0), 90u);
  EXPECT_EQ(p.TimeoutFor(5), 1000u);
  std::vector<uint64_t> at;
  uint64_t now = zelrtc::tmr_jiffies();
  for (int i = 0; i < 40000 && !p.IsFinished(); i += 10) {
    zelrtc::test_clock_set(now + uint64_t(i));
    const size_t before = link.sent.size();
    p.Retransmit(&link);
    if (link.sent.size() > before) at.push_back(uint64_t(i));
  }
  ASSERT_EQ(at.size(), DataPack::kMaxResends);
  for (size_t i = 1; i < at.size(); ++i) EXPECT_GE(at[i] - at[i - 1], at[0]) << i;
  // Given up: handed to the relay, the sender is free again.
  EXPECT_TRUE(p.IsFinished());
  EXPECT_EQ(host.handed.size(), 1u);
  EXPECT_EQ(p.LostMessages(), 0u);
  EXPECT_TRUE(host.lost.empty());
}

// A hand-over that meets the relay's full queue is neither reported as done
// nor lost: it goes on where it stopped as the queue takes segments, each
// segment handed once and in order, and the tunnel sends nothing of the
// message meanwhile. A relay gone in the middle makes the message lost.
TEST_F(Reliable, AHandOverThatMeetsAFullRelayQueueGoesOnWhereItStopped) {
  struct Case {
    bool relayGoes;
  };
  for (const Case c : {Case{false}, Case{true}}) {
    Host h;
    h.relay = true;
    h.room = 5;
    Link l;
    DataPack p(&h, 262144);
    const unsigned kPieces = 40;
    const auto d = Bytes(kPieces * 1280 - 7);
    ASSERT_EQ(p.Input(d.data(), unsigned(d.size()), &l), 0);
    EXPECT_EQ(p.TaskHandover(), 16);
    EXPECT_FALSE(p.IsFinished());
    EXPECT_TRUE(p.HandingOver());
    ASSERT_EQ(h.handed.size(), 5u);
    const size_t onTunnel = l.sent.size();
    zelrtc::test_clock_set(zelrtc::tmr_jiffies() + 5000);  // every time-out long due
    p.Retransmit(&l);
    EXPECT_EQ(l.sent.size(), onTunnel);
    EXPECT_EQ(h.handed.size(), 5u);
    if (c.relayGoes) {
      h.relay = false;
      p.ContinueHandover();
      EXPECT_TRUE(p.IsFinished());
      EXPECT_EQ(p.LostMessages(), 1u);
      ASSERT_EQ(h.lost.size(), 1u);
      EXPECT_EQ(h.lost[0], unsigned(d.size()));
      continue;
    }
    for (int tick = 0; tick < 100 && !p.IsFinished(); ++tick) {
      h.room = 4;
      p.ContinueHandover();
    }
    EXPECT_TRUE(p.IsFinished());
    EXPECT_TRUE(h.lost.empty());
    EXPECT_EQ(p.LostMessages(), 0u);
    ASSERT_EQ(h.handed.size(), kPieces);
    for (unsigned i = 0; i < kPieces; ++i) EXPECT_EQ(get32(&h.handed[i][3]), 1280u * i) << i;
    // What the relay carried is the message, whole.
    DataUnPack u(&h);
    for (const auto& s : h.handed) u.Input(s.data(), unsigned(s.size()), nullptr);
    ASSERT_EQ(h.delivered.size(), 1u);
    EXPECT_EQ(h.delivered[0], d);
  }
}

// The tunnel gives up while the relay's queue is full: the message waits for
// the queue instead of being reported lost.
TEST_F(Reliable, AGiveUpMeetingAFullRelayQueueIsNotALoss) {
  host.relay = true;
  host.room = 0;
  DataPack p(&host, 262144);
  const auto d = Bytes(3000);
  ASSERT_EQ(p.Input(d.data(), 3000, &link), 0);
  const uint64_t now = zelrtc::tmr_jiffies();
  for (int i = 0; i < 40000 && !p.HandingOver(); i += 10) {
    zelrtc::test_clock_set(now + uint64_t(i));
    p.Retransmit(&link);
  }
  ASSERT_TRUE(p.HandingOver());
  EXPECT_TRUE(host.lost.empty());
  host.room = -1;
  p.Retransmit(&link);
  EXPECT_TRUE(p.IsFinished());
  EXPECT_EQ(host.handed.size(), 3u);
  EXPECT_TRUE(host.lost.empty());
}

TEST_F(Reliable, WithoutRelayAGivenUpMessageIsReportedLost) {
  DataPack p(&host, 262144);
  const auto d = Bytes(300 * 1280);
  ASSERT_EQ(p.Input(d.data(), unsigned(d.size()), &link), 0);
  const uint64_t now = zelrtc::tmr_jiffies();
  int i = 0;
  for (; i < 40000 && !p.IsFinished(); i += 10) {
    zelrtc::test_clock_set(now + uint64_t(i));
    p.Retransmit(&link);
  }
  EXPECT_TRUE(p.IsFinished());
  // A whole window on the wire is one silent round trip per time-out, not
  // one time-out per segment: several seconds, not a few ticks.
  EXPECT_GT(i, 5000);
  EXPECT_EQ(p.LostMessages(), 1u);
  ASSERT_EQ(host.lost.size(), 1u);
  EXPECT_EQ(host.lost[0], 300u * 1280u);
}

TEST_F(Reliable, TheWindowBoundsTheWireAndGrowsWithAcknowledgements) {
  DataPack p(&host, 262144);
  const auto d = Bytes(1024 * 1024);
  ASSERT_EQ(p.Input(d.data(), unsigned(d.size()), &link), 0);
  EXPECT_EQ(link.sent.size(), DataPack::kInitialWindow);
  // Acknowledging the first 33 lets more than 33 go out.
  auto map = AckMap(0, {{0, 0xFFFFFFFFu}});
  p.Feedback(map.data(), unsigned(map.size()));
  EXPECT_GT(p.Window(), DataPack::kInitialWindow);
  p.Retransmit(&link);
  EXPECT_EQ(p.InFlight(), p.Window());
  EXPECT_GT(link.sent.size(), DataPack::kInitialWindow + 33);
}

// A message of one segment read from a tunnel (batched) reaches the host
// before its acknowledgement is sent: the acknowledgement goes at the end of
// that read (or on the tick), in the single form naming the segment. Larger
// messages, and a receiver without batched reads, acknowledge the last piece
// before the delivery, as the sender's next message waits for it.
TEST_F(Reliable, OneSegmentMessageReachesTheHostBeforeItsAcknowledgement) {
  struct CountingLink : Link {
    int flushes = 0;
    void Flush() override { ++flushes; }
  };
  struct Case {
    const char* name;
    bool batched;
    uint32_t length;
    bool ackFirst;  // acknowledged before the delivery
  };
  for (const Case& c : {Case{"batched, one segment", true, 64, false},
                        Case{"batched, one full segment", true, 1280, false},
                        Case{"batched, two segments", true, 1281, true},
                        Case{"not batched, one segment", false, 64, true}}) {
    struct SeeingHost : Host {
      CountingLink* link = nullptr;
      std::vector<size_t> sentAtDelivery;
      void ReliableDeliver(const unsigned char* d, unsigned n) override {
        sentAtDelivery.push_back(link->sent.size());
        Host::ReliableDeliver(d, n);
      }
    } rx;
    CountingLink l, other;
    rx.link = &l;
    DataUnPack u(&rx);
    u.SetBatched(c.batched);
    const uint16_t count = uint16_t((c.length + 1279) / 1280);
    for (uint32_t m = 0; m < 2; ++m) {
      const uint16_t first = uint16_t(40 + 10 * m);
      for (uint16_t i = 0; i < count; ++i) {
        const uint32_t off = 1280u * i;
        const uint16_t len = uint16_t(c.length - off < 1280 ? c.length - off : 1280);
        const uint8_t kind = count == 1 ? 13 : i == 0 ? 12 : i + 1 == count ? 15 : 8;
        auto seg = Segment(kind, len, off, count, c.length, m, uint16_t(first + i));
        ASSERT_EQ(u.Input(seg.data(), unsigned(seg.size()), &l), 0) << c.name;
      }
      ASSERT_EQ(rx.delivered.size(), m + 1) << c.name;
      EXPECT_EQ(rx.delivered.back().size(), c.length) << c.name;
      const size_t before = l.sent.size();
      if (c.ackFirst) {
        EXPECT_GT(rx.sentAtDelivery.back(), m == 0 ? 0u : rx.sentAtDelivery[0]) << c.name;
        continue;
      }
      EXPECT_EQ(rx.sentAtDelivery.back(), before) << c.name << ": acknowledged first";
      // The second message is answered on the tick, the first at the end of
      // its read (another link's read end does not send it).
      const int flushes = l.flushes;
      if (m == 0) {
        u.EndBatch(&other);
        EXPECT_TRUE(other.sent.empty()) << c.name;
        u.EndBatch(&l);
      } else {
        u.FlushAck(&l);
      }
      ASSERT_EQ(l.sent.size(), before + 1) << c.name;
      const std::vector<unsigned char>& a = l.sent.back();
      ASSERT_EQ(a.size(), 19u) << c.name;
      EXPECT_EQ(a[0], 23);
      EXPECT_EQ(a[1], 0);
      EXPECT_EQ(a[2], 0);
      EXPECT_EQ(get32(&a[13]), m) << c.name;
      EXPECT_EQ(get16(&a[17]), first) << c.name;
      EXPECT_GT(l.flushes, flushes) << c.name << ": the acknowledgement waits for another send";
      // Owed once: nothing more at the next read end or tick.
      u.EndBatch(&l);
      u.FlushAck(&l);
      EXPECT_EQ(l.sent.size(), before + 1) << c.name;
    }
  }
}

// Sender and receiver joined by links that lose datagrams by a fixed
// pattern and deliver after a delay of the test clock.
struct Wire : ReliableLink {
  struct Datagram {
    uint64_t at;
    std::vector<unsigned char> bytes;
  };
  std::deque<Datagram> queue;
  unsigned lossEvery = 0, n = 0, delay = 5;
  int SendReliable(const unsigned char* d, unsigned len) override {
    ++n;
    if (lossEvery && n % lossEvery == 0) return 0;
    queue.push_back(Datagram{zelrtc::tmr_jiffies() + delay, std::vector<unsigned char>(d, d + len)});
    return 0;
  }
};

struct PairCase {
  const char* name;
  unsigned loss;
  unsigned messages;
  unsigned length;
  bool batched = false;  // the receiver acknowledges at the end of each step's read
};

class ReliablePair : public Reliable, public ::testing::WithParamInterface<PairCase> {};

TEST_P(ReliablePair, EveryMessageArrivesWholeAndInOrder) {
  const PairCase& c = GetParam();
  Host rx;
  DataPack p(&host, 262144);
  DataUnPack u(&rx);
  u.SetBatched(c.batched);
  Wire toRx, toTx;
  toRx.lossEvery = c.loss;
  toTx.lossEvery = c.loss ? c.loss + 2 : 0;
  std::vector<std::vector<unsigned char>> sent;
  unsigned next = 0;
  uint64_t now = zelrtc::tmr_jiffies();
  const uint64_t end = now + 120000;
  while (rx.delivered.size() < c.messages && now < end) {
    if (next < c.messages && p.IsFinished()) {
      sent.push_back(Bytes(c.length, next));
      ASSERT_EQ(p.Input(sent.back().data(), c.length, &toRx), 0);
      ++next;
    }
    now += 1;
    zelrtc::test_clock_set(now);
    while (!toRx.queue.empty() && toRx.queue.front().at <= now) {
      const auto b = std::move(toRx.queue.front().bytes);
      toRx.queue.pop_front();
      u.Input(b.data(), unsigned(b.size()), &toTx);
    }
    if (c.batched) u.EndBatch(&toTx);
    while (!toTx.queue.empty() && toTx.queue.front().at <= now) {
      const auto b = std::move(toTx.queue.front().bytes);
      toTx.queue.pop_front();
      p.Feedback(b.data(), unsigned(b.size()));
    }
    p.Retransmit(&toRx);
    if (now % 10 == 0) u.FlushAck(&toTx);
  }
  ASSERT_EQ(rx.delivered.size(), c.messages) << c.name;
  for (unsigned i = 0; i < c.messages; ++i) EXPECT_TRUE(rx.delivered[i] == sent[i]) << i;
  EXPECT_EQ(p.LostMessages(), 0u);
  // Resends stay near the loss: nothing is sent many times over.
  const double segments = double(c.messages) * ((c.length + 1279) / 1280);
  EXPECT_LT(double(p.Resends()), segments * (c.loss ? 3.0 / c.loss : 0.01) + 10) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Pair, ReliablePair,
    ::testing::Values(PairCase{"clean_small", 0, 50, 3000}, PairCase{"clean_8MiB", 0, 1, 8u << 20},
                      PairCase{"lossy_1MiB", 20, 3, 1u << 20},
                      PairCase{"lossy_wrapping_numbers", 7, 3, 40000u * 1280u},
                      PairCase{"batched_clean_8MiB", 0, 1, 8u << 20, true},
                      PairCase{"batched_lossy_1MiB", 20, 3, 1u << 20, true}),
    [](const ::testing::TestParamInfo<PairCase>& i) { return std::string(i.param.name); });

TEST(PortSampling, NeighboursStayWithinTheRange) {
  struct Case {
    uint16_t port;
    std::vector<uint16_t> first, upper;
  };
  for (const Case& c :
       {Case{1030, {1029, 1028, 1027, 1026, 1025, 65535, 65534, 65533, 65532, 65531},
             {1031, 1032, 1033, 1034, 1035, 1036, 1037, 1038, 1039, 1040}},
        Case{500, {65010, 65009, 65008, 65007, 65006, 65005, 65004, 65003, 65002, 65001},
             {1526, 1527, 1528, 1529, 1530, 1531, 1532, 1533, 1534, 1535}},
        Case{65530, {65529, 65528, 65527, 65526, 65525, 65524, 65523, 65522, 65521, 65520},
             {65531, 65532, 65533, 65534, 65535, 1025, 1026, 1027, 1028, 1029}}}) {
    const std::vector<uint16_t> n = P2PTransport::Neighbourhood(c.port);
    ASSERT_EQ(n.size(), 21u);
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(n[size_t(i)], c.first[size_t(i)]) << c.port << " below " << i;
      EXPECT_EQ(n[size_t(10 + i)], c.upper[size_t(i)]) << c.port << " above " << i;
    }
    EXPECT_EQ(n[20], c.port);
    for (size_t i = 0; i < 20; ++i) EXPECT_GE(n[i], 1025);
  }
}

// A tunnel stays up while the punched peer's packets come (whether they are
// handed over in a read or alone) and times out after the data time-out of
// silence; packets from any other address do not keep it up.
class TunnelAlive : public zelrtc_test::EngineClockTest {};

TEST_F(TunnelAlive, ThePeersPacketsKeepItUpAndSilenceTimesItOut) {
  RtcConnection rtc(31, nullptr, nullptr, nullptr, nullptr, 0);
  P2PConnection p2p(&rtc);
  P2PTransport* t = new P2PTransport(&rtc, &p2p, "192.0.2.10", 1);
  ASSERT_EQ(p2p.AttachTransport(t), 0);
  t->PunchSuccessed("198.51.100.7", 4000);
  const uint64_t timeout = Config::Instance().GetP2PDataTimeout();
  ASSERT_GT(timeout, 100u);
  unsigned char frame[16];
  unsigned len = 0;
  Header(frame, len, 0);
  struct sa peer, other;
  sa_set_str(&peer, "198.51.100.7", 4000);
  sa_set_str(&other, "198.51.100.8", 4000);
  const struct {
    const char* what;
    const struct sa* from;
    bool read;  // handed over in a read (with its end), or alone
    bool keeps;
  } cases[] = {{"the peer's, in a read", &peer, true, true},
               {"the peer's, alone", &peer, false, true},
               {"another address's, in a read", &other, true, false}};
  for (const auto& c : cases) {
    t->OnPacket(&peer, frame, len);  // the time-out counts from here
    t->OnReadBatchEnd();
    Advance(timeout - 50, 10);
    EXPECT_FALSE(t->IsReceivedTimeout()) << c.what;
    t->OnPacket(c.from, frame, len);
    if (c.read) t->OnReadBatchEnd();
    Advance(100, 10);  // past the time-out counted from the packet before
    EXPECT_EQ(t->IsReceivedTimeout(), !c.keeps) << c.what;
  }
  t->OnPacket(&peer, frame, len);
  t->OnReadBatchEnd();
  Advance(timeout - 10, 10);
  EXPECT_FALSE(t->IsReceivedTimeout());
  Advance(20, 10);
  EXPECT_TRUE(t->IsReceivedTimeout()) << "silent for the time-out";
}

TEST(PortSampling, PassesNeverRepeatAPortAndFillInOrderNearTheEnd) {
  Config::Instance().ResetForTests();
  Config::Instance().SetUserId("sampler");
  P2PTransport t(nullptr, nullptr, "127.0.0.1", 1);
  t.CollectRandomSamples(0, 460);
  std::set<uint16_t> first(t.Samples().begin(), t.Samples().end());
  EXPECT_EQ(first.size(), 460u);
  t.CollectRandomSamples(0, 460);
  for (uint16_t p : t.Samples()) {
    EXPECT_EQ(first.count(p), 0u) << p;
    EXPECT_GE(p, 1025);
  }
  // With 64000 ports used, the 511 free ones are taken in ascending order.
  std::set<uint16_t>& used = t.MutableUsedPorts();
  used.clear();
  for (uint32_t p = 1025; used.size() < 64000; ++p) used.insert(uint16_t(p));
  t.CollectRandomSamples(0, 460);
  for (size_t i = 0; i < 460; ++i) EXPECT_EQ(t.Samples()[i], 65025 + i);
  Config::Instance().ResetForTests();
}

TEST(PunchCredential, TheMacCoversEveryItemTheNonceTheAddressAndTheKey) {
  unsigned char a[20], b[20];
  P2PTransport::PunchMac("key", 49, 7, "session", "relay", "nonce-01", "203.0.113.20:4000", a);
  struct Case {
    std::string key, session, relay;
    uint8_t type;
    uint16_t seq;
    std::string nonce, target;
  };
  for (const Case& c :
       {Case{"kez", "session", "relay", 49, 7, "nonce-01", "203.0.113.20:4000"},
        Case{"key", "sessioN", "relay", 49, 7, "nonce-01", "203.0.113.20:4000"},
        Case{"key", "session", "relaY", 49, 7, "nonce-01", "203.0.113.20:4000"},
        Case{"key", "session", "relay", 50, 7, "nonce-01", "203.0.113.20:4000"},
        Case{"key", "session", "relay", 49, 8, "nonce-01", "203.0.113.20:4000"},
        Case{"key", "session", "relay", 49, 7, "nonce-02", "203.0.113.20:4000"},
        Case{"key", "session", "relay", 49, 7, "nonce-01", "203.0.113.21:4000"},
        Case{"key", "session", "relay", 49, 7, "nonce-01", "203.0.113.20:4001"}}) {
    P2PTransport::PunchMac(c.key, c.type, c.seq, c.session, c.relay, c.nonce, c.target, b);
    EXPECT_NE(memcmp(a, b, 20), 0) << c.key << c.session << c.relay << int(c.type) << c.seq
                                   << c.nonce << c.target;
  }
  P2PTransport::PunchMac("key", 49, 7, "session", "relay", "nonce-01", "203.0.113.20:4000", b);
  EXPECT_EQ(memcmp(a, b, 20), 0);
  EXPECT_TRUE(P2PTransport::IsPrivateIPv4("10.1.2.3"));
  EXPECT_TRUE(P2PTransport::IsPrivateIPv4("172.31.0.1"));
  EXPECT_TRUE(P2PTransport::IsPrivateIPv4("192.168.0.1"));
  for (const char* s : {"172.15.0.1", "172.32.0.1", "192.169.0.1", "10.1.2", "203.0.113.1"})
    EXPECT_FALSE(P2PTransport::IsPrivateIPv4(s)) << s;
}

// A peer connection's media channels are RtpStreams: a pushing channel turns
// the host's coded frames into RTP that the connection sends, a pulling
// channel of the peer joins them into the same frames again. The "leg" here
// hands each packet straight to the other connection's channel.
struct TapConnection : RtcConnection {
  TapConnection(unsigned id, const ZELRTC_MediaMetadata* m, int count)
      : RtcConnection(id, nullptr, &TapConnection::OnData, this, m, count) {}
  static void OnData(void*, const char* streamId, int kind, const unsigned char* d, unsigned n,
                     void* user) {
    TapConnection* self = static_cast<TapConnection*>(user);
    self->kinds.push_back(kind);
    if (kind == ZELRTC_DATA_FRAME && streamId) self->frames.emplace_back(d, d + n);
  }
  void RtpPacket(const std::string& streamId, const unsigned char* p, int n, uint32_t,
                 int retransmitted, bool parameterSet) override {
    sizes.push_back(size_t(n));
    if (parameterSet) ++parameterSets;
    if (drop.count(sizes.size() - 1)) return;
    RtpStream* ch = peer ? peer->GetMediaChannel(streamId) : nullptr;
    if (ch) ch->DecodeRtpPacket(p, unsigned(n), uint8_t(retransmitted));
  }
  TapConnection* peer = nullptr;
  std::set<size_t> drop;  // indexes of sent packets that get lost
  std::vector<size_t> sizes;
  int parameterSets = 0;
  std::vector<int> kinds;
  std::vector<std::vector<unsigned char>> frames;
};

ZELRTC_MediaMetadata Video(const char* id, int direction) {
  ZELRTC_MediaMetadata m;
  memset(&m, 0, sizeof m);
  strncpy(m.streamId, id, 35);
  m.direction = uint8_t(direction);
  m.videoEnable = 1;
  m.videoCodec = 1;
  m.videoPt = 96;
  m.ssrc = 4000;
  return m;
}

// Real H.264 (Annex B, parameter sets before each key frame) behind an
// 8-byte host header that travels with the frame.
std::vector<std::vector<unsigned char>> CodedFrames(int count, int gop) {
  vidaplay::testsrc::TestVideoEncoder enc(vidaplay::VideoCodec::H264, 320, 240, 25, gop);
  std::vector<std::vector<unsigned char>> out;
  if (!enc.ok()) return out;
  for (const auto& f : enc.encode(count)) {
    std::vector<unsigned char> b(8, 0);
    b[3] = uint8_t(f.index);
    b[4] = f.key ? 1 : 0;
    b.insert(b.end(), f.data.begin(), f.data.end());
    out.push_back(std::move(b));
  }
  return out;
}

std::vector<unsigned char> Header(const std::vector<unsigned char>& f) {
  return std::vector<unsigned char>(f.begin(), f.begin() + std::min<size_t>(8, f.size()));
}

// The NAL units of an Annex B frame behind the 8-byte header.
std::vector<std::vector<unsigned char>> Nals(const std::vector<unsigned char>& f) {
  std::vector<std::vector<unsigned char>> out;
  size_t i = 8, start = 0;
  bool in = false;
  while (i + 2 < f.size()) {
    if (f[i] == 0 && f[i + 1] == 0 && f[i + 2] == 1) {
      if (in) {
        size_t end = i;
        while (end > start && f[end - 1] == 0) --end;
        out.emplace_back(f.begin() + long(start), f.begin() + long(end));
      }
      i += 3;
      start = i;
      in = true;
    } else {
      ++i;
    }
  }
  if (in) out.emplace_back(f.begin() + long(start), f.end());
  return out;
}

class PeerMedia : public zelrtc_test::EngineClockTest {
 protected:
  // Sends the frames through alice's channel, 40 ms apart.
  static void Send(TapConnection& alice, const std::vector<std::vector<unsigned char>>& frames) {
    RtpStream* tx = alice.GetMediaChannel("cam0");
    ASSERT_NE(tx, nullptr);
    for (size_t i = 0; i < frames.size(); ++i) {
      const int type = frames[i][4] ? 1 : 2;
      ASSERT_EQ(tx->EncodeMediaPacket(type, frames[i].data(), unsigned(frames[i].size()), 8, 0,
                                      uint32_t(i * 40)),
                0)
          << i;
      Advance(40);
    }
    Advance(1000);
  }
};

TEST_F(PeerMedia, CodedFramesCrossBetweenConnectionsWhole) {
  const auto frames = CodedFrames(12, 6);
  if (frames.empty()) GTEST_SKIP() << "no H.264 encoder in libavcodec";
  const ZELRTC_MediaMetadata a = Video("cam0", 1), b = Video("cam0", 0);
  TapConnection alice(1, &a, 1), bob(2, &b, 1);
  alice.peer = &bob;
  // Channels given at construction wait for the host's start.
  ASSERT_NE(alice.GetMediaChannel("cam0"), nullptr);
  EXPECT_EQ(alice.GetMediaChannel("cam0")->GetState(), RtpStream::kStopped);
  ASSERT_EQ(alice.MediaControl("cam0", 0), 0);
  ASSERT_EQ(bob.MediaControl("cam0", 0), 0);
  EXPECT_TRUE(alice.GetMediaChannel("cam0")->IsPushingStream());
  EXPECT_TRUE(bob.GetMediaChannel("cam0")->IsPullingStream());
  Send(alice, frames);
  ASSERT_EQ(bob.frames.size(), frames.size());
  // The host header and every NAL unit arrive unchanged (the start codes in
  // front of them may be written shorter or longer).
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(Header(bob.frames[i]), Header(frames[i])) << i;
    EXPECT_EQ(Nals(bob.frames[i]), Nals(frames[i])) << i;
  }
  for (size_t n : alice.sizes) EXPECT_LE(n, size_t(Config::Instance().GetMaxsizePerRtpPacket()));
  EXPECT_GT(alice.sizes.size(), frames.size());  // key frames take several packets
  EXPECT_GT(alice.parameterSets, 0);
  // The first video packet was announced to the host before the first frame.
  auto first = std::find(bob.kinds.begin(), bob.kinds.end(), int(ZELRTC_DATA_FIRST_VIDEO));
  auto frame = std::find(bob.kinds.begin(), bob.kinds.end(), int(ZELRTC_DATA_FRAME));
  EXPECT_TRUE(first < frame);
}

TEST_F(PeerMedia, AFrameWithALostPacketStopsVideoUntilTheNextKeyFrame) {
  const auto frames = CodedFrames(12, 6);
  if (frames.empty()) GTEST_SKIP() << "no H.264 encoder in libavcodec";
  const ZELRTC_MediaMetadata a = Video("cam0", 1), b = Video("cam0", 0);
  TapConnection alice(1, &a, 1), bob(2, &b, 1);
  alice.peer = &bob;
  ASSERT_EQ(alice.MediaControl("cam0", 0), 0);
  ASSERT_EQ(bob.MediaControl("cam0", 0), 0);
  // Send the first key frame alone to learn its packet count, then lose the
  // first packet of the frame after it.
  Send(alice, {frames[0]});
  ASSERT_EQ(bob.frames.size(), 1u);
  alice.drop.insert(alice.sizes.size());
  Send(alice, std::vector<std::vector<unsigned char>>(frames.begin() + 1, frames.end()));
  // Frames 1..5 are lost (a hole, then no key frame); from the key frame 6 on
  // everything arrives.
  ASSERT_EQ(bob.frames.size(), 7u);
  EXPECT_EQ(Header(bob.frames[1]), Header(frames[6]));
  EXPECT_EQ(Nals(bob.frames[1]), Nals(frames[6]));
  EXPECT_EQ(Nals(bob.frames.back()), Nals(frames.back()));
}

TEST_F(PeerMedia, OpeningAnExistingStreamIdAndClosingRetainedOrNot) {
  const ZELRTC_MediaMetadata a = Video("cam0", 1);
  TapConnection alice(1, &a, 1);
  RtpStream* ch = alice.GetMediaChannel("cam0");
  ASSERT_NE(ch, nullptr);
  // Same metadata: nothing changes.
  EXPECT_EQ(alice.OpenMediaChannel(&a, false), 0);
  EXPECT_EQ(alice.GetMediaChannel("cam0"), ch);
  // Other metadata: the same channel takes it.
  ZELRTC_MediaMetadata other = a;
  other.videoBitrate = 777;
  EXPECT_EQ(alice.OpenMediaChannel(&other, false), 0);
  EXPECT_EQ(alice.GetMediaChannel("cam0"), ch);
  const int bitrate = ch->GetMediaMetadata().videoBitrate;  // the record is packed
  EXPECT_EQ(bitrate, 777);
  // A channel opened without start is retained: closing only stops it.
  EXPECT_EQ(alice.CloseMediaChannel("cam0", false), 0);
  ASSERT_EQ(alice.GetMediaChannel("cam0"), ch);
  EXPECT_EQ(ch->GetState(), RtpStream::kStopped);
  // One opened and started goes away on close.
  const ZELRTC_MediaMetadata c = Video("cam1", 1);
  ASSERT_EQ(alice.OpenMediaChannel(&c, true), 0);
  ASSERT_NE(alice.GetMediaChannel("cam1"), nullptr);
  EXPECT_TRUE(alice.GetMediaChannel("cam1")->IsPushingStream());
  EXPECT_EQ(alice.CloseMediaChannel("cam1", false), 0);
  EXPECT_EQ(alice.GetMediaChannel("cam1"), nullptr);
  EXPECT_EQ(alice.CloseMediaChannel("cam1", false), -1);
}

}  // namespace

namespace {

// A relay change arrives from the peer. One without a token of its own is
// followed with this connection's relay token, so only to a relay this
// connection was given; any other host it names is refused before a connect.
TEST(PeerRelayChange, OurTokenGoesOnlyToARelayWeWereGiven) {
  TapConnection c(9, nullptr, 0);
  ASSERT_EQ(c.SetRelayAuthInfo("our-relay-token", 1), 0);
  EXPECT_EQ(c.ChangeRelayConnection("127.0.0.1", 9, 1, "", 0), -1);
  EXPECT_TRUE(c.RelayConnections().empty());
}

// Packets of streams the connection does not know yet wait in its
// pre-cache; the stream ids come from the wire, so only so many are kept.
TEST(PeerPreCache, StreamIdsFromTheWireAreBounded) {
  TapConnection c(7, nullptr, 0);
  std::vector<unsigned char> rtp(40, 0);
  rtp[0] = 0x80;
  for (size_t i = 0; i < RtcConnection::kMaxRtpCacheStreams + 50; ++i)
    c.PutRtpCache("wire-" + std::to_string(i), rtp.data(), unsigned(rtp.size()), 0);
  EXPECT_EQ(c.RtpCacheEntries(), RtcConnection::kMaxRtpCacheStreams);
  // A stream already held still takes packets.
  c.PutRtpCache("wire-0", rtp.data(), unsigned(rtp.size()), 0);
  EXPECT_EQ(c.RtpCacheLength("wire-0"), 2u);
  EXPECT_EQ(c.RtpCacheLength("wire-200"), 0u);
}

}  // namespace

// Host calls ask for a sending run once until it has run; a run that finds
// the connection not connected yet must still take the request back, or no
// later entry would ever ask again and each would wait for the loop tick.
// What was queued stays queued for the connection's own sending.
TEST_F(PeerMedia, PumpRequestsCoalesceUntilTheRunAndKeepWhatWasQueued) {
  const ZELRTC_MediaMetadata a = Video("cam0", 1);
  TapConnection alice(1, &a, 1);
  const unsigned char data[] = {1, 2, 3, 4};
  ASSERT_EQ(alice.SendData(data, sizeof data, 0, nullptr), 0);
  EXPECT_TRUE(alice.RequestPump());
  EXPECT_FALSE(alice.RequestPump());
  alice.PumpQueued();
  EXPECT_TRUE(alice.RequestPump());
  EXPECT_GT(alice.QueuedBytesForTests(), 0u);
}

TEST_F(PeerMedia, AGivenBackSendBufferIsKeptOnlyWhileMessagesMayFollow) {
  struct Connection : TapConnection {
    using TapConnection::TapConnection;
    using RtcConnection::IdleRelease;
  };
  const ZELRTC_MediaMetadata a = Video("cam0", 1);
  Connection c(1, &a, 1);
  const size_t large = 8u << 20;
  const uint64_t t0 = zelrtc::tmr_jiffies();
  std::vector<unsigned char> b(large);
  c.GiveBackSendBuffer(b);
  EXPECT_GE(c.SpareBytesForTests(), large);
  // The queue is idle from t0 on: kept up to kSpareKeepMs, then dropped.
  c.IdleRelease(t0);
  c.IdleRelease(t0 + RtcConnection::kSpareKeepMs);
  EXPECT_GE(c.SpareBytesForTests(), large);
  c.IdleRelease(t0 + RtcConnection::kSpareKeepMs + 1);
  EXPECT_EQ(c.SpareBytesForTests(), 0u);
  // One given back long after the queue went idle counts from its own time.
  const uint64_t t1 = t0 + 20000;
  test_clock_set(t1);
  std::vector<unsigned char> again(large);
  c.GiveBackSendBuffer(again);
  c.IdleRelease(t1 + 10);
  EXPECT_GE(c.SpareBytesForTests(), large);
  // Not while the queue holds a message.
  const unsigned char data[] = {1, 2, 3, 4};
  ASSERT_EQ(c.SendData(data, sizeof data, 0, nullptr), 0);
  c.IdleRelease(t1 + 10 * RtcConnection::kSpareKeepMs);
  EXPECT_GE(c.SpareBytesForTests(), large);
}

namespace {

// A relay's transport notice (type 8) comes from the relay server: one that
// arrives before the login's answer changes nothing, it does not make the
// link ready.
TEST(PeerRelayNotice, ATransportNoticeBeforeTheLoginIsIgnored) {
  TapConnection c(11, nullptr, 0);
  RelayConnection r(&c, "127.0.0.1", 9, 1, "token", 0, false);
  for (unsigned char v : {0, 1}) {
    const unsigned char notice[1] = {v};
    r.OnTcpConnectionPacketReceived(8, nullptr, 0, notice, 1);
    EXPECT_FALSE(r.IsReady()) << int(v);
  }
}

}  // namespace

namespace {

int g_natAnswers = 0;
void CountNatAnswer(void* arg) {
  OperationCB* op = static_cast<OperationCB*>(arg);
  if (op->state == 1) {
    ++g_natAnswers;
    op->state = 2;  // as the test's own branches leave it
  }
}

// The NAT server answers one request twice (or an answer is replayed): the
// request's branch runs once, for the first answer only.
TEST(NatAnswers, ASecondAnswerToTheSameRequestIsIgnored) {
  Config::Instance().ResetForTests();
  test_clock_enable(1000000);
  {
    NatTypeDetector d("127.0.0.1:3478");
    ASSERT_EQ(d.Servers().size(), 1u);
    g_natAnswers = 0;
    d.CreateRequest(&CountNatAnswer, 0, 0, 1000, 0);
    struct sa from;
    ASSERT_EQ(sa_set_str(&from, "127.0.0.1", 3478), 0);
    const std::string mapped = "203.0.113.7";
    for (int copy = 0; copy < 2; ++copy)
      for (unsigned id = 1; id <= 0xFFFF; ++id) {  // the request's id is random
        std::vector<unsigned char> ext = {161, 2, uint8_t(id >> 8), uint8_t(id), 164,
                                          uint8_t(mapped.size())};
        ext.insert(ext.end(), mapped.begin(), mapped.end());
        ext.insert(ext.end(), {165, 2, 0x1f, 0x90});
        d.HandleMessage(&from, 50, ext.data(), unsigned(ext.size()), nullptr, 0);
      }
    EXPECT_EQ(g_natAnswers, 1);
  }
  test_clock_disable();
  Config::Instance().ResetForTests();
}

}  // namespace
