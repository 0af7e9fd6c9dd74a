// The demuxer core and the receive side: RTCP and length checks, key-frame
// skips, frame assembly and ADTS, the start cache, ACK bitmaps, NACK rounds
// with their pacing, loss ratio and the stream clock.
#include <gtest/gtest.h>

#include "media_util.h"
#include "zelrtc_rtp_demuxer.h"

using namespace zelrtc;
using namespace media_test;

namespace {

struct CoreUnits {
  std::vector<Bytes> units;
  static int On(void* p, const void* u, int n, uint32_t, int) {
    const unsigned char* b = static_cast<const unsigned char*>(u);
    static_cast<CoreUnits*>(p)->units.emplace_back(b, b + n);
    return 0;
  }
};

struct Frame {
  Bytes data;
  uint32_t ts;
  int flags;
  int key;
};

// A receive side with its frames and feedback recorded.
struct Receiver {
  std::vector<Frame> frames;
  std::vector<Feedback> feedback;
  RtpDemuxer d;
  explicit Receiver(bool video) : d(&OnFrame, &OnFeedback, this, video ? 1 : 0) {}
  static void OnFrame(const unsigned char* f, int n, uint32_t ts, int flags, uint8_t key, uint8_t,
                      void* u) {
    static_cast<Receiver*>(u)->frames.push_back(Frame{Bytes(f, f + n), ts, flags, key});
  }
  static void OnFeedback(int kind, const unsigned char* b, int n, int pt, void* u) {
    static_cast<Receiver*>(u)->feedback.push_back(Feedback{kind, Bytes(b, b + n), pt});
  }
  int In(const Bytes& p, uint8_t re = 0) { return d.InputRtpPacket(p.data(), uint32_t(p.size()), re); }
  std::vector<int> Nacks() const {
    std::vector<int> out;
    for (const Feedback& f : feedback)
      if (f.kind == 0)
        for (size_t i = 0; i + 1 < f.body.size(); i += 2) out.push_back(f.body[i] << 8 | f.body[i + 1]);
    return out;
  }
  std::vector<Feedback> Acks() const {
    std::vector<Feedback> out;
    for (const Feedback& f : feedback)
      if (f.kind == 1) out.push_back(f);
    return out;
  }
};

Bytes Record(uint16_t base, uint32_t mask) {
  return Bytes{uint8_t(base >> 8), uint8_t(base), uint8_t(mask >> 24), uint8_t(mask >> 16),
               uint8_t(mask >> 8), uint8_t(mask)};
}

const Bytes kTrailer{0, 0, 1, 0, 0};  // a frame trailer with no header part

}  // namespace

class DemuxerTest : public MediaFixture {};

TEST_F(DemuxerTest, CoreRefusesShortPacketsIgnoresRtcpAndRecyclesDuplicates) {
  CoreUnits u;
  rtp_demuxer* d = rtp_demuxer_create(3000, 1000, 8, "", &CoreUnits::On, &u);
  ASSERT_TRUE(d);
  const Bytes eleven(11, 0x80);
  EXPECT_EQ(rtp_demuxer_input(d, eleven.data(), 11, nullptr, nullptr), -22);
  Bytes rtcp = Rtp(8, 1, 0, 0, Filler(20));
  rtcp[1] = 200;
  EXPECT_EQ(rtp_demuxer_input(d, rtcp.data(), int(rtcp.size()), nullptr, nullptr), 0);
  EXPECT_TRUE(u.units.empty());
  const Bytes p = Rtp(8, 1, 0, 0, Filler(160));
  EXPECT_EQ(rtp_demuxer_input(d, p.data(), int(p.size()), nullptr, nullptr), 0);
  EXPECT_EQ(rtp_demuxer_input(d, p.data(), int(p.size()), nullptr, nullptr), -1);
  ASSERT_EQ(u.units.size(), 1u);  // a plain payload is one unit
  EXPECT_EQ(u.units[0].size(), 160u);
  Bytes bad = p;
  bad[0] = 0x40;  // version 1
  EXPECT_EQ(rtp_demuxer_input(d, bad.data(), int(bad.size()), nullptr, nullptr), -12);
  rtp_demuxer_destroy(&d);
  EXPECT_EQ(d, nullptr);
  EXPECT_EQ(rtp_demuxer_destroy(&d), 0);
}

TEST_F(DemuxerTest, CoreSkipsToACompleteKeyFrame) {
  CoreUnits u;
  rtp_demuxer* d = rtp_demuxer_create(3000, 1000, 96, "H264", &CoreUnits::On, &u);
  const Bytes p9 = Rtp(96, 9, 100, 1, Nal(1, 20));
  rtp_demuxer_input(d, p9.data(), int(p9.size()), nullptr, nullptr);
  ASSERT_EQ(u.units.size(), 1u);
  // 10 lost; 11 SPS, 12 PPS, 13 slice (marked) arrive.
  for (const Bytes& p : {Rtp(96, 11, 200, 0, Nal(7, 10)), Rtp(96, 12, 200, 0, Nal(8, 4)),
                         Rtp(96, 13, 200, 1, Nal(5, 50))})
    rtp_demuxer_input(d, p.data(), int(p.size()), nullptr, nullptr);
  EXPECT_EQ(u.units.size(), 1u);                       // skipped to 11 ...
  EXPECT_EQ(rtp_demuxer_queue(d)->expected_seq, 11);
  const Bytes p14 = Rtp(96, 14, 300, 1, Nal(1, 20));
  rtp_demuxer_input(d, p14.data(), int(p14.size()), nullptr, nullptr);
  EXPECT_EQ(u.units.size(), 5u);                       // ... and decoded without waiting for 10
  rtp_demuxer_destroy(&d);

  // Packets in front of a complete key frame while an older one is missing go.
  CoreUnits v;
  d = rtp_demuxer_create(3000, 1000, 96, "H264", &CoreUnits::On, &v);
  const Bytes p18 = Rtp(96, 18, 100, 1, Nal(1, 20));
  rtp_demuxer_input(d, p18.data(), int(p18.size()), nullptr, nullptr);
  for (const Bytes& p : {Rtp(96, 20, 150, 0, Nal(1, 20)), Rtp(96, 21, 150, 1, Nal(1, 20)),
                         Rtp(96, 22, 200, 0, Nal(7, 10)), Rtp(96, 23, 200, 0, Nal(8, 4)),
                         Rtp(96, 24, 200, 1, Nal(5, 50))})
    rtp_demuxer_input(d, p.data(), int(p.size()), nullptr, nullptr);
  EXPECT_EQ(rtp_demuxer_queue(d)->expected_seq, 22);
  EXPECT_EQ(rtp_demuxer_queue(d)->count, 3);
  rtp_demuxer_destroy(&d);

  // "HEVC" decodes H.265 but never skips.
  CoreUnits h;
  d = rtp_demuxer_create(3000, 1000, 98, "HEVC", &CoreUnits::On, &h);
  ASSERT_TRUE(d);
  const Bytes a = Rtp(98, 1, 1, 1, Bytes{0x02, 0x01, 5, 5});
  rtp_demuxer_input(d, a.data(), int(a.size()), nullptr, nullptr);
  for (const Bytes& p : {Rtp(98, 3, 9, 0, Bytes{0x40, 1, 1}), Rtp(98, 4, 9, 0, Bytes{0x42, 1, 1}),
                         Rtp(98, 5, 9, 0, Bytes{0x44, 1, 1}), Rtp(98, 6, 9, 1, Bytes{0x26, 1, 1})})
    rtp_demuxer_input(d, p.data(), int(p.size()), nullptr, nullptr);
  EXPECT_EQ(rtp_demuxer_queue(d)->expected_seq, 2);
  rtp_demuxer_destroy(&d);
}

TEST_F(DemuxerTest, ClockRateFollowsTheHostTimeBase) {
  Receiver v(true), a(false);
  ASSERT_EQ(v.d.Init(96, "H264", 3000), 0);
  ASSERT_EQ(a.d.Init(8, "PCMA", 3000), 0);
  EXPECT_EQ(v.d.ClockRate(), 1000);
  EXPECT_EQ(a.d.ClockRate(), 1000);
  Set(48, "90000");
  Receiver v2(true), a2(false);
  ASSERT_EQ(v2.d.Init(96, "H264", 3000), 0);
  ASSERT_EQ(a2.d.Init(8, "PCMA", 3000), 0);
  EXPECT_EQ(v2.d.ClockRate(), 90000);
  // The host's stamps count its time base whatever the medium.
  EXPECT_EQ(a2.d.ClockRate(), 90000);
  Set(48, "8000");
  Receiver v3(true), a3(false);
  ASSERT_EQ(v3.d.Init(96, "H264", 3000), 0);
  ASSERT_EQ(a3.d.Init(8, "PCMA", 3000), 0);
  EXPECT_EQ(v3.d.ClockRate(), 8000);
  EXPECT_EQ(a3.d.ClockRate(), 8000);
  Receiver bad(false);
  EXPECT_EQ(bad.d.Init(8, "", 3000), -1);
  EXPECT_EQ(bad.d.InputRtpPacket(nullptr, 0, 0), -1);
  EXPECT_EQ(v.d.Init(96, "H264", 3000), -1);  // once only
}

TEST_F(DemuxerTest, AnnexBFramesAndTheLossFlagOnTheRightFrame) {
  Receiver r(true);
  ASSERT_EQ(r.d.Init(96, "H264", 3000), 0);
  r.In(Rtp(96, 0, 10, 0, Nal(7, 8)));  // sequence 0 ends the start cache at once
  EXPECT_FALSE(r.d.IsCaching());
  r.In(Rtp(96, 1, 10, 0, Nal(8, 4)));
  r.In(Rtp(96, 2, 20, 1, Nal(1, 6)));
  ASSERT_EQ(r.frames.size(), 1u);  // two units of one timestamp, delivered by the third
  EXPECT_EQ(r.frames[0].data, Cat({Bytes{0, 0, 0, 1}, Nal(7, 8), Bytes{0, 0, 1}, Nal(8, 4)}));
  EXPECT_EQ(r.frames[0].key, 1);
  // A frame that carries its trailer leaves at once.
  r.In(Rtp(96, 3, 30, 1, Cat({Nal(1, 6), kTrailer})));
  ASSERT_EQ(r.frames.size(), 3u);
  EXPECT_EQ(r.frames[2].ts, 30u);
  EXPECT_EQ(r.frames[2].flags, 0);
  // Frame 40 loses its last packet (5); frame 50 arrives whole. The damage
  // lands on 40 and the loss mark on 50.
  r.In(Rtp(96, 4, 40, 0, Nal(1, 6)));
  r.In(Rtp(96, 6, 50, 1, Cat({Nal(1, 6), kTrailer})));
  Advance(3100);  // 5 is given up
  r.In(Rtp(96, 7, 3200, 1, Cat({Nal(1, 6), kTrailer})));
  ASSERT_EQ(r.frames.size(), 6u);
  EXPECT_EQ(r.frames[3].ts, 40u);
  EXPECT_TRUE(r.frames[3].flags & RTP_PAYLOAD_FLAG_PACKET_CORRUPT);
  EXPECT_EQ(r.frames[4].ts, 50u);
  EXPECT_EQ(r.frames[4].flags, RTP_PAYLOAD_FLAG_PACKET_LOST);
  EXPECT_EQ(r.frames[5].flags, 0);
}

TEST_F(DemuxerTest, AdtsHeaderCountsTheAacBytesOnly) {
  Receiver r(false);
  ASSERT_EQ(r.d.Init(97, "mpeg4-generic", 3000), 0);
  ASSERT_EQ(r.d.SetADTS(48000, 2), 0);
  EXPECT_EQ(r.d.SetADTS(12345, 1), -1);
  EXPECT_EQ(r.d.SetADTS(48000, 0), -1);
  ASSERT_EQ(r.d.SetADTS(48000, 2), 0);
  const Bytes au = Filler(100);
  Bytes pl = Cat({Bytes{0, 16, uint8_t(100 >> 5), uint8_t((100 & 31) << 3)}, au});
  r.In(Rtp(97, 1, 1024, 1, pl));
  r.In(Rtp(97, 2, 2048, 1, pl));
  ASSERT_GE(r.frames.size(), 1u);
  EXPECT_EQ(Bytes(r.frames[0].data.begin(), r.frames[0].data.begin() + 7),
            Bytes({0xff, 0xf1, 0x4c, 0x80, 0x0d, 0x7f, 0xfc}));
  // 100 AAC bytes behind a 3-byte host header part and the trailer: the ADTS
  // length is still 107.
  Receiver t(false);
  ASSERT_EQ(t.d.Init(97, "mpeg4-generic", 3000), 0);
  const Bytes wire = Cat({au, Bytes{9, 9, 9}, Bytes{0, 0, 1, 0, 3}});
  const size_t n = wire.size();
  t.In(Rtp(97, 1, 1024, 1, Cat({Bytes{0, 16, uint8_t(n >> 5), uint8_t((n & 31) << 3)}, wire})));
  ASSERT_EQ(t.frames.size(), 1u);
  const Bytes& f = t.frames[0].data;
  const int len = (f[3] & 3) << 11 | f[4] << 3 | f[5] >> 5;
  EXPECT_EQ(len, 107);
}

TEST_F(DemuxerTest, AckBitmaps) {
  Receiver r(false);
  ASSERT_EQ(r.d.Init(8, "PCMA", 3000), 0);
  for (int s = 100; s < 132; ++s) r.In(Rtp(8, uint16_t(s), uint32_t(s), 0, Filler(10)));
  EXPECT_TRUE(r.Acks().empty());  // 32 received: nothing yet
  r.In(Rtp(8, 132, 132, 0, Filler(10)));
  std::vector<Feedback> acks = r.Acks();
  ASSERT_EQ(acks.size(), 2u);  // sent twice unless acknowledgements go over TCP
  EXPECT_EQ(acks[0].body, Record(100, 0xffffffff));
  EXPECT_EQ(acks[0].pt, 8);

  Set(28, "1");
  Receiver t(false);
  ASSERT_EQ(t.d.Init(8, "PCMA", 3000), 0);
  t.In(Rtp(8, 100, 1, 0, Filler(10)));
  t.In(Rtp(8, 101, 2, 0, Filler(10)));
  for (int s = 140; s <= 170; ++s) t.In(Rtp(8, uint16_t(s), uint32_t(s), 0, Filler(10)));
  acks = t.Acks();
  ASSERT_EQ(acks.size(), 1u);
  EXPECT_EQ(acks[0].body, Cat({Record(100, 0x00000001), Record(140, 0x3fffffff)}));
}

TEST_F(DemuxerTest, StartCacheFlushes) {
  {  // flushed by a packet with sequence number 0: only its SSRC survives
    Receiver r(true);
    ASSERT_EQ(r.d.Init(96, "H264", 3000), 0);
    r.In(Rtp(96, 3, 5, 1, Cat({Nal(1, 9), kTrailer}), 11));
    r.In(Rtp(96, 0, 1, 1, Cat({Nal(1, 9), kTrailer}), 22));
    EXPECT_FALSE(r.d.IsCaching());
    EXPECT_EQ(r.d.GetCachedSsrc(), 22u);
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.frames[0].ts, 1u);
  }
  {  // by an SPS
    Receiver r(true);
    ASSERT_EQ(r.d.Init(96, "H264", 3000), 0);
    EXPECT_EQ(r.In(Rtp(96, 3, 5, 1, Cat({Nal(1, 9), kTrailer}))), 0);
    EXPECT_TRUE(r.d.IsCaching());
    EXPECT_EQ(r.In(Rtp(96, 4, 6, 0, Nal(7, 9))), 0);
    EXPECT_FALSE(r.d.IsCaching());
    EXPECT_EQ(r.d.CachedPackets(), 0u);
  }
  {  // by the 100th packet, which asks for a key frame
    Receiver r(true);
    ASSERT_EQ(r.d.Init(96, "H264", 3000), 0);
    int last = 0;
    for (int s = 1000; s < 1100; ++s) last = r.In(Rtp(96, uint16_t(s), uint32_t(s), 1, Nal(1, 9)));
    EXPECT_EQ(last, 100);
    EXPECT_FALSE(r.d.IsCaching());
  }
  {  // a cache across the wrap is fed oldest first: nothing is refused as late
    Receiver r(true);
    ASSERT_EQ(r.d.Init(96, "H264", 3000), 0);
    for (int s : {65533, 65534, 65535, 1})
      r.In(Rtp(96, uint16_t(s), uint32_t(s + 10), 1, Cat({Nal(1, 9), kTrailer})));
    r.In(Rtp(96, 2, 20, 0, Nal(7, 9)));
    EXPECT_EQ(r.frames.size(), 3u);  // 65533..65535 delivered; 1 waits for 0
    EXPECT_EQ(r.frames[0].ts, 65543u);
  }
}

TEST_F(DemuxerTest, StartCacheNacks) {
  Receiver r(true);
  ASSERT_EQ(r.d.Init(96, "H264", 3000), 0);
  for (int s = 1; s <= 12; ++s)
    if (s != 4 && s != 7) r.In(Rtp(96, uint16_t(s), 1, 0, Nal(1, 9)));
  EXPECT_EQ(r.Nacks(), std::vector<int>({0, 4, 7}));

  // A subscriber joining mid-way asks only for the gaps it has seen.
  Receiver j(true);
  ASSERT_EQ(j.d.Init(96, "H264", 3000), 0);
  for (int s = 5000; s <= 5010; ++s)
    if (s != 5004) j.In(Rtp(96, uint16_t(s), 1, 0, Nal(1, 9)));
  EXPECT_EQ(j.Nacks(), std::vector<int>({5004}));
}

TEST_F(DemuxerTest, NackRoundsArePacedAndLimited) {
  Receiver r(false);
  ASSERT_EQ(r.d.Init(8, "PCMA", 3000), 0);
  r.In(Rtp(8, 1, 1, 0, Filler(10)));
  r.In(Rtp(8, 3, 3, 0, Filler(10)));
  r.In(Rtp(8, 4, 4, 0, Filler(10)));
  Advance(60, 10);  // the first round after the 50 ms interval
  EXPECT_EQ(r.Nacks(), std::vector<int>({2}));
  r.feedback.clear();
  r.d.UpdateRTT(200);  // requests at least 200 ms apart
  EXPECT_EQ(r.d.GetRtt(), 200u);
  Advance(150, 10);
  EXPECT_TRUE(r.Nacks().empty());
  Advance(3000, 10);
  // At most 1 + 10 requests in all while the record lives.
  EXPECT_EQ(r.Nacks().size(), 10u);
  r.feedback.clear();
  Advance(2000, 10);
  EXPECT_TRUE(r.Nacks().empty());
  EXPECT_EQ(r.d.LostInfoCount(), 1u);
  Advance(4000, 10);  // the record expires (3000 ms lifetime) and 2 may be asked again
  EXPECT_FALSE(r.Nacks().empty());
  r.d.UpdateRTT(10);
  r.d.UpdateRTT(10000);
  EXPECT_EQ(r.d.GetRtt(), 200u);
}

TEST_F(DemuxerTest, LossRatioExtremes) {
  Set(29, "1");
  Receiver r(false);
  ASSERT_EQ(r.d.Init(8, "PCMA", 3000), 0);
  r.In(Rtp(8, 0, 0, 0, Filler(10)));
  r.d.ResetStat();  // base 1
  r.In(Rtp(8, 10, 10, 0, Filler(10)));
  r.In(Rtp(8, 11, 11, 0, Filler(10)));
  for (int s = 1; s <= 5; ++s) r.d.AddLossSeq(uint16_t(s));
  float mn = 0, mx = 0;
  EXPECT_FLOAT_EQ(r.d.StatLossRate(mn, mx), 0.5f);
  EXPECT_FLOAT_EQ(mn, 0.5f);  // a minimum of 0 is replaced
  EXPECT_FLOAT_EQ(mx, 0.5f);
  r.d.ResetStat();
  r.d.AddLossSeq(3);
  r.In(Rtp(8, 12, 12, 0, Filler(10)));
  r.In(Rtp(8, 13, 13, 0, Filler(10)));
  // base 1 (the reader still waits for 1), newest 13: 1 / 12
  const float ratio = r.d.StatLossRate(mn, mx);
  EXPECT_LT(ratio, 0.5f);
  EXPECT_FLOAT_EQ(mn, ratio);
  EXPECT_FLOAT_EQ(mx, 0.5f);
}
