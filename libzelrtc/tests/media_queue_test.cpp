// The RTP reorder queue: in-order, reordered, late and jump rules, give-up,
// missing list, loss ratio and key-frame search.
#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "media_util.h"
#include "zelrtc_rtp_queue.h"

using namespace zelrtc;
using media_test::Bytes;

namespace {

// Exercises the RTP reorder queue with three-byte packets whose sequence number, timestamp, marker
// and first payload byte are chosen per test. The pool owns packets and payloads for the whole
// test while the queue works on pointers to them, and the free callback only counts, which shows
// what the queue discarded. Many tests write one packet and drain it first: that fixes the next
// expected number, so a later gap makes reads wait until it is filled or given up.
struct Pool {
  // A deque keeps its elements in place when it grows at the end, so pointers already given to the
  // queue stay valid. A vector could move the packets.
  std::deque<rtp_packet> packets;
  std::deque<Bytes> payloads;
  int freed = 0;
  rtp_packet* Make(uint16_t seq, uint32_t ts = 0, int marker = 0, uint8_t firstByte = 0x41) {
    payloads.push_back(Bytes{firstByte, 1, 2});
    packets.emplace_back();
    rtp_packet* p = &packets.back();
    p->seq = seq;
    p->timestamp = ts;
    p->marker = uint8_t(marker);
    p->payload = payloads.back().data();
    p->payload_length = 3;
    return p;
  }
  static void Free(void* param, rtp_packet*) { ++static_cast<Pool*>(param)->freed; }
};

struct Queue {
  // Members outlive the destructor body, so a free callback made during rtp_queue_destroy still
  // finds a live pool.
  Pool pool;
  rtp_queue* q;
  explicit Queue(int threshold = 3000, int clock = 1000)
      : q(rtp_queue_create(threshold, clock, &Pool::Free, &pool)) {}
  ~Queue() { rtp_queue_destroy(q); }
  int Write(uint16_t seq, uint32_t ts = 0, int marker = 0, uint8_t b = 0x41) {
    return rtp_queue_write(q, pool.Make(seq, ts, marker, b));
  }
  std::vector<int> ReadAll() {
    std::vector<int> out;
    // A null read ends the loop both when the queue is empty and when it waits for a missing
    // number, so an empty result does not prove an empty queue.
    for (rtp_packet* p = rtp_queue_read(q); p; p = rtp_queue_read(q)) out.push_back(p->seq);
    return out;
  }
  // The list comes back as big-endian 16-bit numbers, so 200 bytes hold up to 100 of them. The
  // limit must not exceed the 400-byte buffer.
  std::vector<int> Missing(int bytes = 200, rtp_queue_filter f = nullptr, void* fp = nullptr) {
    uint8_t buf[400];
    const int n = rtp_queue_missing(q, buf, bytes, f, fp);
    std::vector<int> out;
    for (int i = 0; i + 1 < n; i += 2) out.push_back(buf[i] << 8 | buf[i + 1]);
    return out;
  }
};

}  // namespace

TEST(RtpQueue, FirstPacketIsReadAtOnceThenOrder) {
  Queue t;
  EXPECT_EQ(t.Write(500), 1);
  EXPECT_EQ(t.ReadAll(), std::vector<int>({500}));
  EXPECT_EQ(t.Write(503), 1);
  EXPECT_EQ(t.Write(502), 1);
  EXPECT_EQ(t.Write(501), 1);
  EXPECT_EQ(t.ReadAll(), std::vector<int>({501, 502, 503}));
}

TEST(RtpQueue, DuplicatesAndLatePacketsAreRefused) {
  Queue t;
  t.Write(10);
  t.ReadAll();
  t.Write(14);
  EXPECT_EQ(t.Write(14), -1);  // queued already
  EXPECT_EQ(t.Write(10), -1);  // read already (late)
  // The cast wraps to 65248, which is 299 behind the expected 11 and so counts as late, not as a
  // jump ahead.
  EXPECT_EQ(t.Write(uint16_t(10 - 298)), -1);
  EXPECT_EQ(t.Write(12), 1);   // between expected and last
}

TEST(RtpQueue, JumpRunOfFourAndWrap) {
  Queue t;
  t.Write(100);
  EXPECT_EQ(t.Write(1099), 1);  // gap 998: in order
  EXPECT_EQ(t.q->last_seq, 1099);
  // The step from 1099 is 1001, against 999 for the accepted one before. A held packet also
  // returns 1 but stays out of count until its run is complete.
  EXPECT_EQ(t.Write(2100), 1);  // a jump: held
  EXPECT_EQ(t.q->count, 2);
  EXPECT_EQ(t.Write(2101), 1);
  EXPECT_EQ(t.Write(2102), 1);
  EXPECT_EQ(t.q->pending_count, 3);
  EXPECT_EQ(t.Write(2103), 1);  // the fourth joins all of them to the queue
  EXPECT_EQ(t.q->pending_count, 0);
  EXPECT_EQ(t.q->count, 6);
  EXPECT_EQ(t.q->last_seq, 2103);

  Queue w;
  w.Write(30000);
  // 65533 is far ahead of 30000, so a run starts; 0 continues it after 65535 and is its fourth
  // packet.
  for (uint16_t s : {65533, 65534, 65535, 0}) EXPECT_EQ(w.Write(s), 1);
  EXPECT_EQ(w.q->last_seq, 0);
  EXPECT_EQ(w.q->count, 5);
}

TEST(RtpQueue, OrdinaryPacketDiscardsAHeldRun) {
  Queue t;
  t.Write(100);
  t.Write(5000);
  t.Write(5001);
  EXPECT_EQ(t.q->pending_count, 2);
  EXPECT_EQ(t.Write(101), 1);
  EXPECT_EQ(t.q->pending_count, 0);
  EXPECT_EQ(t.pool.freed, 2);
  t.Write(7000);
  t.Write(9000);  // does not continue the run: a new one
  EXPECT_EQ(t.pool.freed, 3);
  EXPECT_EQ(t.q->pending_count, 1);
}

TEST(RtpQueue, GiveUpUsesTheStreamClock) {
  // Host time base of 1000 units a second: a 3000 ms threshold is 3000 units.
  Queue t(3000, 1000);
  t.Write(1, 0);
  t.ReadAll();
  t.Write(3, 100);
  t.Write(4, 2999);
  // The span runs from the oldest waiting timestamp to the newest, 2999 - 100. With 3100 it is
  // exactly 3000, and reaching the threshold is enough.
  EXPECT_TRUE(t.ReadAll().empty());  // 2899 ms span: keep waiting for 2
  t.Write(5, 3100);
  EXPECT_EQ(t.ReadAll(), std::vector<int>({3, 4, 5}));  // 3000 ms: 2 is given up
  EXPECT_EQ(t.q->expected_seq, 6);

  // The same timestamps on a 90 kHz clock are only 34 ms of media.
  Queue v(3000, 90000);
  v.Write(1, 0);
  v.ReadAll();
  v.Write(3, 100);
  v.Write(5, 3100);
  EXPECT_TRUE(v.ReadAll().empty());
}

TEST(RtpQueue, GiveUpAt995Packets) {
  Queue t(3000, 1000);
  t.Write(0);
  t.ReadAll();
  // All timestamps are 0, so the time rule cannot fire and the number of waiting packets alone
  // decides: 994 wait, the 995th releases them.
  for (int s = 2; s < 2 + 994; ++s) t.Write(uint16_t(s));
  EXPECT_TRUE(t.ReadAll().empty());
  t.Write(996);
  EXPECT_EQ(t.ReadAll().size(), 995u);
}

TEST(RtpQueue, TenThousandQueuedPackets) {
  Queue t(3000000, 1000);
  t.Write(0);
  t.ReadAll();
  int last = 0;
  for (int s = 2; s < 2 + 10000; ++s) last = t.Write(uint16_t(s));
  EXPECT_EQ(t.q->count, 10000);
  EXPECT_EQ(last, 1);
  // 10003 is new and close to the last number, so the refusal comes from the full queue. Nothing
  // was read meanwhile, so the missing 1 was not given up.
  EXPECT_EQ(t.Write(10003), -7);
}

TEST(RtpQueue, MissingListWrapsAndStopsWhenFull) {
  Queue t;
  t.Write(65533);
  t.ReadAll();
  EXPECT_EQ(t.q->expected_seq, 65534);
  t.Write(2);
  t.Write(3);
  t.Write(6);
  EXPECT_EQ(t.Missing(), std::vector<int>({65534, 65535, 0, 1, 4, 5}));
  EXPECT_EQ(t.Missing(6), std::vector<int>({65534, 65535, 0}));
  // A negative result leaves that number out, and the search goes on behind it.
  auto refuseEven = [](uint16_t s, void*) { return s % 2 == 0 ? -1 : 0; };
  EXPECT_EQ(t.Missing(200, refuseEven), std::vector<int>({65535, 1, 5}));
  Queue one;
  one.Write(1);
  EXPECT_TRUE(one.Missing().empty());
}

TEST(RtpQueue, LossRatio) {
  Queue t;
  t.Write(100);
  t.ReadAll();
  rtp_queue_reset_stats(t.q);  // base 101
  // Moves the base back by one so that the distance to 200 is a round 100.
  t.q->stats_base_seq = 100;
  t.Write(150);
  t.Write(200);
  EXPECT_FLOAT_EQ(rtp_queue_stats(t.q, 10), 0.1f);
  EXPECT_FLOAT_EQ(rtp_queue_stats(t.q, 100), 0.0f);
  Queue empty;
  EXPECT_FLOAT_EQ(rtp_queue_stats(empty.q, 1), 0.0f);
}

TEST(RtpQueue, KeyFrameSearchH264) {
  Queue t;
  t.Write(9);
  t.ReadAll();
  t.Write(11, 500, 0, 0x41);
  t.Write(12, 500, 0, 0x41);
  t.Write(13, 900, 0, 0x67);  // SPS
  t.Write(14, 900, 0, 0x68);  // PPS
  t.Write(15, 900, 0, 0x65);
  t.Write(16, 900, 0, 0x65);
  EXPECT_EQ(rtp_find_keyframe_h264(t.q), -1);  // not complete yet
  t.Write(17, 900, 1, 0x65);
  // The result is a position in the queue, not a sequence number: 11 and 12 are 0 and 1, the SPS
  // in 13 is 2. The missing 10 in front does not matter, unlike a gap inside the frame as below.
  EXPECT_EQ(rtp_find_keyframe_h264(t.q), 2);

  Queue gap;
  gap.Write(9);
  gap.ReadAll();
  gap.Write(13, 900, 0, 0x67);
  gap.Write(14, 900, 0, 0x68);
  gap.Write(15, 900, 0, 0x65);
  gap.Write(17, 900, 1, 0x65);  // 16 missing
  EXPECT_EQ(rtp_find_keyframe_h264(gap.q), -1);

  Queue newer;  // a PPS with another timestamp than its SPS is a resume point itself
  newer.Write(9);
  newer.ReadAll();
  newer.Write(13, 900, 0, 0x67);
  newer.Write(14, 1000, 0, 0x68);
  EXPECT_EQ(rtp_find_keyframe_h264(newer.q), 1);
}

TEST(RtpQueue, KeyFrameSearchHevc) {
  Queue t;
  t.Write(0);
  t.ReadAll();
  t.Write(2, 5, 0, 0x02);
  t.Write(3, 9, 0, 0x40);  // VPS
  t.Write(4, 9, 0, 0x42);  // SPS
  t.Write(5, 9, 0, 0x44);  // PPS
  t.Write(6, 9, 0, 0x26);
  t.Write(7, 9, 1, 0x26);
  EXPECT_EQ(rtp_find_keyframe_hevc(t.q), 1);
  // HEVC keeps the NAL type in bits 1 to 6 (0x40 is 32), H.264 in the low five. Read as H.264,
  // these bytes give types 2, 0, 2, 4 and 6, none of them SPS, PPS or IDR.
  EXPECT_EQ(rtp_find_keyframe_h264(t.q), -1);
}
