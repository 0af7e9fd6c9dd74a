// RtpStream and RtpMuxer: SSRC rules, the wire form of host frames, key-frame
// gating, media control, health checks, pacing and the retransmission cache,
// NACK / ACK packing and parsing, reports and smoothness statistics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <memory>

#include "media_util.h"
#include "zelrtc_paced_sender.h"
#include "zelrtc_peer_limits.h"
#include "zelrtc_rtp_demuxer.h"
#include "tmr.h"
#include "zelrtc_rtp_muxer.h"

using namespace zelrtc;
using namespace media_test;

namespace {

Bytes Record(uint16_t base, uint32_t mask) {
  return Bytes{uint8_t(base >> 8), uint8_t(base), uint8_t(mask >> 24), uint8_t(mask >> 16),
               uint8_t(mask >> 8), uint8_t(mask)};
}

// A host video frame: Annex B with a start code.
Bytes KeyFrame(size_t n = 400) { return Cat({Bytes{0, 0, 0, 1}, Nal(7, 10), Bytes{0, 0, 1}, Nal(8, 4), Bytes{0, 0, 1}, Nal(5, n)}); }
Bytes PFrame(size_t n = 200) { return Cat({Bytes{0, 0, 0, 1}, Nal(1, n)}); }

struct MuxerSink {
  std::vector<SentPacket> packets;
  static void On(const unsigned char* p, int n, uint32_t ts, int re, void* u, RtpMuxer*, Packet*) {
    static_cast<MuxerSink*>(u)->packets.push_back(SentPacket{Bytes(p, p + n), ts, re, false});
  }
};

Bytes PacketWithSeq(uint16_t seq, uint32_t ts = 0) { return Rtp(96, seq, ts, 0, Filler(20)); }

}  // namespace

class StreamTest : public MediaFixture {};

TEST_F(StreamTest, PushingChannelAdvancesItsSsrcPerCreation) {
  FakeOwner o;
  RtpStream s(&o, &o, Meta("cam", 1, true, true, 1000), false);
  ASSERT_EQ(s.Start(), 0);
  EXPECT_EQ(uint32_t(s.GetMediaMetadata().ssrc), 1001u);
  EXPECT_TRUE(s.IsPushingStream());
  EXPECT_FALSE(s.IsPullingStream());
  s.EncodeMediaPacket(1, PFrame().data(), uint32_t(PFrame().size()), 0, 0, 40);
  s.EncodeMediaPacket(4, Filler(160).data(), 160, 0, 0, 40);
  ASSERT_GE(o.sent.size(), 2u);
  for (const SentPacket& p : o.sent) EXPECT_EQ(rtp_packet_ssrc(p.data.data()), 1001u);
  ASSERT_EQ(s.MediaControl(0), 0);
  EXPECT_EQ(uint32_t(s.GetMediaMetadata().ssrc), 1002u);
  EXPECT_EQ(s.GetStreamChannel(), &o);
}

TEST_F(StreamTest, FrameTypesAndWireForm) {
  FakeOwner o;
  RtpStream s(&o, &o, Meta("cam", 1, true, false), false);
  s.Start();
  const Bytes f = Filler(10);
  EXPECT_EQ(s.EncodeMediaPacket(0, f.data(), 10, 0, 0, 1), -1);
  EXPECT_EQ(s.EncodeMediaPacket(5, f.data(), 10, 0, 0, 1), -1);
  EXPECT_EQ(s.EncodeMediaPacket(4, f.data(), 10, 0, 0, 1), -1);  // no audio
  EXPECT_EQ(s.EncodeMediaPacket(1, f.data(), 0, 0, 0, 1), -1);
  EXPECT_EQ(s.EncodeMediaPacket(1, f.data(), 10, 11, 0, 1), -1);
  ASSERT_EQ(s.EncodeMediaPacket(2, f.data(), 10, 4, 0, 1), 0);
  ASSERT_EQ(o.sent.size(), 1u);
  const Bytes& p = o.sent[0].data;
  EXPECT_EQ(Bytes(p.begin() + 12, p.end()),
            Cat({Bytes(f.begin() + 4, f.end()), Bytes(f.begin(), f.begin() + 4),
                 Bytes{0, 0, 1, 0, 4}}));
}

TEST_F(StreamTest, LoopbackDeliversHostFramesAsSubmitted) {
  FakeOwner tx, rx;
  RtpStream sender(&tx, &tx, Meta("cam", 1, true, true, 1000), false);
  RtpStream receiver(&rx, &rx, Meta("cam", 0, true, true, 1001), false);
  ASSERT_EQ(sender.Start(), 0);
  ASSERT_EQ(receiver.Start(), 0);
  tx.peer = &receiver;
  const Bytes header{0xaa, 0x00, 0x00, 0x01};  // a header part that holds a start code
  const Bytes key = Cat({header, KeyFrame(3000)});
  const Bytes p1 = Cat({header, PFrame()});
  const Bytes audio = Cat({Bytes{7, 7}, Filler(160)});
  ASSERT_EQ(sender.EncodeMediaPacket(1, key.data(), uint32_t(key.size()), 4, 0, 1000), 0);
  ASSERT_EQ(sender.EncodeMediaPacket(4, audio.data(), uint32_t(audio.size()), 2, 0, 1000), 0);
  ASSERT_EQ(sender.EncodeMediaPacket(2, p1.data(), uint32_t(p1.size()), 4, 0, 1040), 0);
  const std::vector<Bytes> frames = rx.Frames();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0], key);
  EXPECT_EQ(frames[1], audio);
  EXPECT_EQ(frames[2], p1);
  EXPECT_EQ(rx.Count(kNotifyVideoStarted), 1);
  EXPECT_EQ(rx.stateFeedbacks, 1);
  // The 10-byte example: header 4 of 10 bytes.
  const Bytes ten = Filler(10);
  tx.peer = nullptr;
  RtpStream asender(&tx, &tx, Meta("a", 1, false, true, 5), false);
  RtpStream areceiver(&rx, &rx, Meta("a", 0, false, true, 6), false);
  asender.Start();
  areceiver.Start();
  tx.peer = &areceiver;
  rx.notes.clear();
  asender.EncodeMediaPacket(4, ten.data(), 10, 4, 0, 1);
  ASSERT_EQ(rx.Frames().size(), 1u);
  EXPECT_EQ(rx.Frames()[0], ten);
}

TEST_F(StreamTest, PullingChannelSsrcRules) {
  FakeOwner o;
  RtpStream s(&o, &o, Meta("cam", 0, true, false, 1001), false);
  ASSERT_EQ(s.Start(), 0);
  const Bytes key = Cat({Nal(5, 20), Bytes{0, 0, 1, 0, 0}});
  s.DecodeRtpPacket(Rtp(96, 1, 1, 1, key, 1000).data(), 12 + uint32_t(key.size()), 0);
  EXPECT_EQ(s.FirstPacketMs(), 0u);  // older SSRC: dropped
  s.DecodeRtpPacket(Rtp(96, 2, 2, 1, key, 0).data(), 12 + uint32_t(key.size()), 0);
  EXPECT_NE(s.FirstPacketMs(), 0u);  // SSRC 0: taken
  EXPECT_EQ(o.Count(kNotifyVideoStarted), 1);
  s.DecodeRtpPacket(Rtp(96, 3, 3, 1, key, 1002).data(), 12 + uint32_t(key.size()), 0);
  EXPECT_EQ(uint32_t(s.GetMediaMetadata().ssrc), 1002u);
  ASSERT_EQ(o.Count(kNotifySsrcChanged), 1);
  for (const Notification& n : o.notes)
    if (n.type == kNotifySsrcChanged) {
      uint32_t v;
      memcpy(&v, n.data.data(), 4);
      EXPECT_EQ(v, 1002u);
    }
  EXPECT_EQ(o.Count(kNotifyVideoStarted), 2);
}

// A sender that restarts with a new SSRC after the video demuxer took the old
// one out of its start cache: the video demuxer is made anew (nothing of the
// old stream's reassembly is kept), the audio demuxer goes on delivering.
TEST_F(StreamTest, NewSsrcReplacesOnlyTheVideoDemuxer) {
  FakeOwner o;
  RtpStream s(&o, &o, Meta("cam", 0, true, true, 1001), false);
  ASSERT_EQ(s.Start(), 0);
  const Bytes key = Cat({Nal(5, 20), Bytes{0, 0, 1, 0, 0}});
  const Bytes audio = Cat({Filler(160), Bytes{0, 0, 1, 0, 0}});
  // Sequence number 0 ends the start cache: the demuxer keeps this SSRC.
  s.DecodeRtpPacket(Rtp(96, 0, 1, 1, key, 1001).data(), 12 + uint32_t(key.size()), 0);
  ASSERT_NE(s.VideoDemuxer(), nullptr);
  ASSERT_EQ(s.VideoDemuxer()->GetCachedSsrc(), 1001u);
  s.DecodeRtpPacket(Rtp(8, 1, 1, 0, audio, 1001).data(), 12 + uint32_t(audio.size()), 0);
  const size_t framesBefore = o.Frames().size();
  ASSERT_GE(framesBefore, 1u);

  s.DecodeRtpPacket(Rtp(96, 7, 2, 1, key, 1002).data(), 12 + uint32_t(key.size()), 0);
  EXPECT_EQ(uint32_t(s.GetMediaMetadata().ssrc), 1002u);
  EXPECT_EQ(o.Count(kNotifySsrcChanged), 1);
  ASSERT_NE(s.VideoDemuxer(), nullptr);
  // A fresh demuxer: it caches the new stream's first packet and has taken
  // no SSRC yet (the old one would still report 1001).
  EXPECT_EQ(s.VideoDemuxer()->GetCachedSsrc(), 0u);
  EXPECT_TRUE(s.VideoDemuxer()->IsCaching());
  s.DecodeRtpPacket(Rtp(8, 2, 2, 0, audio, 1001).data(), 12 + uint32_t(audio.size()), 0);
  EXPECT_EQ(o.Frames().size(), framesBefore + 1);
}

TEST_F(StreamTest, KeyFrameGatingAndRequests) {
  FakeOwner o;
  RtpStream s(&o, &o, Meta("cam", 0, true, false), false);
  s.Start();
  const Bytes trailer{0, 0, 1, 0, 0};
  // P frames before the first key frame: dropped, the first asks for a key frame.
  const Bytes p = Cat({Bytes{0, 0, 0, 1}, Nal(1, 9), trailer});
  RtpStream::OnFrame(p.data(), int(p.size()), 1, 0, 0, 1, &s);
  RtpStream::OnFrame(p.data(), int(p.size()), 2, 0, 0, 1, &s);
  EXPECT_EQ(o.Count(kNotifyKeyFrameNeeded), 1);
  EXPECT_TRUE(o.Frames().empty());
  const Bytes key = Cat({Bytes{0, 0, 0, 1}, Nal(5, 9), trailer});
  RtpStream::OnFrame(key.data(), int(key.size()), 3, 0, 1, 1, &s);
  ASSERT_EQ(o.Frames().size(), 1u);
  EXPECT_TRUE(s.KeyFrameReceived());
  // A P frame after a loss is dropped; delivery resumes with the next key frame.
  RtpStream::OnFrame(p.data(), int(p.size()), 4, RTP_PAYLOAD_FLAG_PACKET_LOST, 0, 1, &s);
  RtpStream::OnFrame(p.data(), int(p.size()), 5, 0, 0, 1, &s);
  EXPECT_EQ(o.Frames().size(), 1u);
  EXPECT_EQ(s.ErrorCount(), 1u);
  // The request after the loss falls within 2000 ms of the first: not repeated.
  EXPECT_EQ(o.Count(kNotifyKeyFrameNeeded), 1);
  Advance(2001, 2001);
  RtpStream::OnFrame(p.data(), int(p.size()), 6, RTP_PAYLOAD_FLAG_PACKET_LOST, 0, 1, &s);
  RtpStream::OnFrame(key.data(), int(key.size()), 7, 0, 1, 1, &s);
  RtpStream::OnFrame(p.data(), int(p.size()), 8, 0, 0, 1, &s);
  EXPECT_EQ(o.Frames().size(), 3u);
  // Damaged frames are dropped and counted.
  RtpStream::OnFrame(p.data(), int(p.size()), 9, RTP_PAYLOAD_FLAG_PACKET_CORRUPT, 0, 1, &s);
  EXPECT_EQ(o.Frames().size(), 3u);
  EXPECT_EQ(s.ErrorCount(), 1u);
}

TEST_F(StreamTest, MediaControlCommands) {
  FakeOwner o;
  RtpStream s(&o, &o, Meta("cam", 0, true, false), true);
  EXPECT_EQ(s.GetState(), RtpStream::kStopped);
  s.Start();
  EXPECT_EQ(s.MediaControl(3), -1);  // not paused
  EXPECT_EQ(s.MediaControl(7), -1);
  EXPECT_EQ(s.MediaControl(2), 0);
  EXPECT_EQ(s.GetState(), RtpStream::kPaused);
  std::string text;
  EXPECT_EQ(s.StatLossRate(text), -1);
  EXPECT_EQ(s.CheckStreamHealth(), 0);
  EXPECT_EQ(s.MediaControl(3), 0);
  EXPECT_EQ(s.GetState(), RtpStream::kRunning);
  EXPECT_EQ(s.MediaControl(1), 0);
  EXPECT_EQ(s.GetState(), RtpStream::kStopped);
  EXPECT_EQ(s.VideoDemuxer(), nullptr);
  EXPECT_TRUE(s.IsRetain());
  EXPECT_EQ(s.MediaControl(0), 0);
  EXPECT_NE(s.VideoDemuxer(), nullptr);
  ZELRTC_MediaMetadata m = s.GetMediaMetadata();
  EXPECT_EQ(s.CompareMetadata(m), 0);
  m.videoBitrate = 1;
  EXPECT_NE(s.CompareMetadata(m), 0);
  RtpStream wrong(&o, &o, Meta("x", 5, true, false), false);
  EXPECT_EQ(wrong.Start(), 0);
  EXPECT_EQ(wrong.CreateMuxer(), -1);
  EXPECT_EQ(wrong.CreateDemuxer(false), -1);
}

TEST_F(StreamTest, HealthChecks) {
  FakeOwner o;
  RtpStream s(&o, &o, Meta("cam", 0, true, false), false);
  s.Start();
  EXPECT_EQ(s.CheckStreamHealth(), 0);  // not armed
  s.MediaControl(4);
  Advance(3000, 3000);
  EXPECT_EQ(s.CheckStreamHealth(), 0);   // waiting for the first packet, not yet 4000 ms
  EXPECT_EQ(o.Count(kNotifyKeyFrameNeeded), 1);  // no key frame for 3000 ms
  Advance(1001, 1001);
  EXPECT_EQ(s.CheckStreamHealth(), -1);  // no first packet after 4000 ms
  const Bytes key = Cat({Nal(5, 20), Bytes{0, 0, 1, 0, 0}});
  s.DecodeRtpPacket(Rtp(96, 0, 1, 1, key, 1000).data(), 12 + uint32_t(key.size()), 0);
  EXPECT_EQ(s.CheckStreamHealth(), 0);
  Advance(5001, 5001);
  EXPECT_EQ(s.CheckStreamHealth(), -1);  // nothing unpacked for over 5000 ms
  EXPECT_EQ(s.CheckStreamHealth(), 0);
}

TEST_F(StreamTest, MuxerInitAndCache) {
  MuxerSink sink;
  RtpMuxer plain(&MuxerSink::On, &sink, 10);
  EXPECT_EQ(plain.Init(8, "", 0, 5, 1200), 0);
  EXPECT_EQ(plain.GetCodecKind(), RtpMuxer::kNone);
  RtpMuxer bad(&MuxerSink::On, &sink, 10);
  EXPECT_EQ(bad.Init(9, "", 0, 5, 1200), -1);
  RtpMuxer lower(&MuxerSink::On, &sink, 10);
  EXPECT_EQ(lower.Init(96, "h264", 0, 5, 1200), 0);
  EXPECT_EQ(lower.GetCodecKind(), RtpMuxer::kNone);
  const Bytes sps = Rtp(96, 1, 1, 0, Nal(7, 9));
  EXPECT_FALSE(lower.Is_VPS_SPS_PPS(sps.data(), int(sps.size())));
  RtpMuxer h264(&MuxerSink::On, &sink, 3);
  EXPECT_EQ(h264.Init(96, "H264", 0, 5, 200), 0);
  EXPECT_TRUE(h264.Is_VPS_SPS_PPS(sps.data(), int(sps.size())));
  // A maximum of 200 is raised to 564.
  const Bytes big = Cat({Bytes{0, 0, 0, 1}, Nal(5, 2000)});
  sink.packets.clear();
  h264.InputFrame(big.data(), uint32_t(big.size()), 0, 9);
  ASSERT_GT(sink.packets.size(), 1u);
  EXPECT_EQ(sink.packets[0].data.size(), 564u);
  uint32_t ssrc = 0;
  h264.IncSSRC(ssrc);
  EXPECT_EQ(ssrc, 6u);
  // Capacity 3: caching 1, 2, 3, 4 leaves 2, 3, 4.
  for (uint16_t s = 1; s <= 4; ++s) {
    const Bytes p = PacketWithSeq(s);
    EXPECT_EQ(h264.CacheRtpPacket(p.data(), int(p.size()), 0, 0, &h264, false, nullptr), 0);
  }
  EXPECT_FALSE(h264.IsCached(1));
  EXPECT_TRUE(h264.IsCached(4));
  const Bytes dup = PacketWithSeq(4);
  EXPECT_EQ(h264.CacheRtpPacket(dup.data(), int(dup.size()), 0, 0, &h264, false, nullptr), -1);
  RtpMuxer none(&MuxerSink::On, &sink, 0);
  EXPECT_EQ(none.CacheRtpPacket(dup.data(), int(dup.size()), 0, 0, &none, false, nullptr), -1);
}

TEST_F(StreamTest, MuxerNackAndAck) {
  MuxerSink sink;
  RtpMuxer m(&MuxerSink::On, &sink, 100);
  ASSERT_EQ(m.Init(96, "H264", 0, 5, 1200), 0);
  const Bytes p6 = PacketWithSeq(6, 6000);
  m.CacheRtpPacket(p6.data(), int(p6.size()), 6000, 0, &m, false, nullptr);
  EXPECT_EQ(m.HandleRtpFeedback(0, {5, 6}, 0), 1);
  ASSERT_EQ(sink.packets.size(), 1u);
  EXPECT_EQ(sink.packets[0].retransmitted, 1);
  EXPECT_EQ(m.HandleRtpFeedback(0, {}, 0), 0);
  const Bytes p3 = PacketWithSeq(3, 3000);
  m.CacheRtpPacket(p3.data(), int(p3.size()), 3000, 0, &m, false, nullptr);
  EXPECT_EQ(m.HandleRtpFeedback(1, {3, 6}, 9000), 3000);
  EXPECT_EQ(m.LastAckedTimestamp(), 6000u);
  EXPECT_EQ(m.CacheSize(), 0u);
  EXPECT_EQ(m.CacheOrderSize(), 0u);
  const Bytes q6 = PacketWithSeq(7, 6000);
  m.CacheRtpPacket(q6.data(), int(q6.size()), 6000, 0, &m, false, nullptr);
  EXPECT_EQ(m.HandleRtpFeedback(1, {7}, 9000), -1);  // not newer than 6000
  EXPECT_EQ(m.HandleRtpFeedback(1, {}, 9000), -1);
  EXPECT_EQ(m.HandleRtpFeedback(3, {7}, 9000), 0);
}

TEST_F(StreamTest, MuxerNacksResendEachPacketOncePerIntervalAndAcksSurviveTheWrap) {
  zelrtc::test_clock_enable(500000);
  MuxerSink sink;
  RtpMuxer m(&MuxerSink::On, &sink, 100);
  ASSERT_EQ(m.Init(96, "H264", 0, 5, 1200), 0);
  const Bytes p6 = PacketWithSeq(6, 6000);
  m.CacheRtpPacket(p6.data(), int(p6.size()), 6000, 0, &m, false, nullptr);
  // The same number many times in one feedback: one resend.
  EXPECT_EQ(m.HandleRtpFeedback(0, {6, 6, 6, 6, 6}, 0), 1);
  // Asked again at once: not resent; after the interval: resent.
  EXPECT_EQ(m.HandleRtpFeedback(0, {6}, 0), 0);
  zelrtc::test_clock_advance(int64_t(RtpMuxer::kMinReplayInterval));
  EXPECT_EQ(m.HandleRtpFeedback(0, {6}, 0), 1);
  EXPECT_EQ(sink.packets.size(), 2u);
  // Acknowledgement delays across the 32-bit wrap of RTP timestamps.
  const Bytes a = PacketWithSeq(10, 0xFFFFFF00u), b = PacketWithSeq(11, 0x100u);
  m.CacheRtpPacket(a.data(), int(a.size()), 0xFFFFFF00u, 0, &m, false, nullptr);
  m.CacheRtpPacket(b.data(), int(b.size()), 0x100u, 0, &m, false, nullptr);
  EXPECT_EQ(m.HandleRtpFeedback(1, {10}, 0xFFFFFF80u), 0x80);
  EXPECT_EQ(m.HandleRtpFeedback(1, {11}, 0x180u), 0x80);  // newer although smaller
  EXPECT_EQ(m.LastAckedTimestamp(), 0x100u);
  zelrtc::test_clock_disable();
}

TEST_F(StreamTest, PacedRetransmissionLeavesNoStaleCacheOrder) {
  Set(34, "1");  // pacing on
  FakeOwner o;
  RtpStream s(&o, &o, Meta("cam", 1, true, true), false);
  ASSERT_EQ(s.Start(), 0);
  ASSERT_TRUE(s.IsPacerRunning());
  // Audio bypasses the pacer; video waits for its turn.
  s.EncodeMediaPacket(4, Filler(160).data(), 160, 0, 0, 1);
  EXPECT_EQ(o.sent.size(), 1u);
  const Bytes p = PFrame(100);
  s.EncodeMediaPacket(1, p.data(), uint32_t(p.size()), 0, 0, 2);
  s.EncodeMediaPacket(1, p.data(), uint32_t(p.size()), 0, 0, 3);
  EXPECT_EQ(o.sent.size(), 1u);
  EXPECT_EQ(s.QueueSize(), 2u);
  Advance(10);
  EXPECT_EQ(o.sent.size(), 3u);
  RtpMuxer* v = s.VideoMuxer();
  EXPECT_EQ(v->CacheSize(), 2u);
  // A NACK moves the cached packet to the front of the pacer queue; once
  // sent it returns to the cache with a single order entry.
  s.EncodeMediaPacket(1, p.data(), uint32_t(p.size()), 0, 0, 4);
  s.ParseRtpFeedback(0, Record(0, 0).data(), 6, 96);
  EXPECT_EQ(v->CacheSize(), 1u);
  EXPECT_EQ(v->CacheOrderSize(), 1u);
  EXPECT_EQ(s.QueueSize(), 2u);
  EXPECT_EQ(s.NackRecordCount(), 1u);
  EXPECT_EQ(s.NackedTotal(), 1);
  EXPECT_EQ(s.RetransmittedTotal(), 1);
  Advance(10);
  ASSERT_EQ(o.sent.size(), 5u);
  EXPECT_EQ(o.sent[3].retransmitted, 1);  // ahead of the waiting first transmission
  EXPECT_EQ(rtp_packet_seq(o.sent[3].data.data()), 0);
  EXPECT_EQ(v->CacheSize(), 3u);
  EXPECT_EQ(v->CacheOrderSize(), 3u);
}

// A peer sends NACKs, 2,000 a second for 20 s, for a paced stream that has
// nothing waiting (made-up sequence numbers, wide masks): the pacer's records
// stay within their bound all along and their totals with them.
TEST_F(StreamTest, ANackFloodAgainstAnIdlePacedStreamHoldsTheRecordsAtTheirBound) {
  Set(34, "1");
  FakeOwner o;
  RtpStream s(&o, &o, Meta("cam", 1, true, false), false);
  ASSERT_EQ(s.Start(), 0);
  ASSERT_TRUE(s.IsPacerRunning());
  uint32_t most = 0;
  for (int ms = 0; ms < 20000; ++ms) {
    for (int k = 0; k < 2; ++k)
      s.ParseRtpFeedback(0, Record(uint16_t(ms * 2 + k), 0xFFFFFFFFu).data(), 6, 96);
    most = std::max(most, s.NackRecordCount());
    Advance(1);
  }
  EXPECT_EQ(s.QueueSize(), 0u);
  EXPECT_LE(most, limits::kMaxNackRecords);
  EXPECT_GT(most, 0u);
  EXPECT_LE(s.NackedTotal(), int64_t(limits::kMaxNackRecords) * 33);
  // Once they stop, the records age out.
  Advance(int(PacedSender::kNackWindowMs) + 10);
  s.ParseRtpFeedback(0, Record(1, 0).data(), 6, 96);
  EXPECT_EQ(s.NackRecordCount(), 1u);
}

TEST_F(StreamTest, NackPacking) {
  FakeOwner o;
  RtpStream s(&o, &o, Meta("cam", 0, true, false), false);
  auto pack = [&](std::vector<int> seqs, int outSize = 1024) {
    Bytes list;
    for (int x : seqs) {
      list.push_back(uint8_t(x >> 8));
      list.push_back(uint8_t(x));
    }
    unsigned char out[1024];
    const int n = s.MakeNACK(list.data(), int(list.size()), 96, out, outSize);
    return n < 0 ? Bytes() : Bytes(out, out + n);
  };
  EXPECT_EQ(pack({100, 101, 105, 133, 134}), Cat({Record(100, 17), Record(133, 1)}));
  EXPECT_EQ(pack({65535, 0, 1}), Record(65535, 3));
  EXPECT_EQ(pack({7, 39}), Record(7, 0x80000000u));
  EXPECT_EQ(pack({7, 40}), Cat({Record(7, 0), Record(40, 0)}));
  EXPECT_EQ(pack({7, 7, 8}), Record(7, 1));
  EXPECT_EQ(pack({1, 100, 200}, 12), Cat({Record(1, 0), Record(100, 0)}));
  unsigned char out[8];
  EXPECT_EQ(s.MakeNACK(out, 0, 96, out, 8), -1);
}

TEST_F(StreamTest, FeedbackDecodingAndDelaySamples) {
  FakeOwner o;
  RtpStream s(&o, &o, Meta("cam", 1, true, false), false);
  s.Start();
  RtpMuxer* v = s.VideoMuxer();
  for (uint16_t q : {7, 8, 39, 40}) {
    const Bytes p = PacketWithSeq(q, 100);
    v->CacheRtpPacket(p.data(), int(p.size()), 100, 0, v, false, nullptr);
  }
  s.ParseRtpFeedback(0, Record(7, 0x80000001u).data(), 6, 96);
  ASSERT_EQ(o.sent.size(), 3u);  // 7, 8, 39 replayed
  EXPECT_EQ(rtp_packet_seq(o.sent[2].data.data()), 39);
  s.ParseRtpFeedback(0, Record(7, 1).data(), 5, 96);  // a short remainder is ignored
  s.ParseRtpFeedback(0, Record(40, 0).data(), 6, 97);  // another payload type
  EXPECT_EQ(o.sent.size(), 3u);
  // ACK of the newest packet: the send delay sample.
  o.sent.clear();
  const Bytes f = PFrame(50);
  s.EncodeMediaPacket(1, f.data(), uint32_t(f.size()), 0, 0, 500);
  const uint16_t seq = rtp_packet_seq(o.sent.back().data.data());
  s.UpdateRTT(40, 40);
  s.ParseRtpFeedback(1, Record(uint16_t(seq - 1), 1).data(), 6, 96);
  EXPECT_EQ(s.GetQoS().send_delay_ms, 20u);  // 0 ms behind + 40 / 2
  EXPECT_EQ(s.DelaySamples().size(), 1u);
}

TEST_F(StreamTest, ReportParsingOverRelayAndP2P) {
  Set(48, "90000");
  FakeOwner o;
  RtpStream s(&o, &o, Meta("cam", 1, true, false), false);
  s.Start();
  const char* relay =
      "{\"loss\":[{\"type\":0,\"payload\":96,\"avg\":2.5}],\"relay\":{\"loss\":1.0,"
      "\"jitter\":3.0,\"delay\":9000},\"RTT\":{\"avg\":40},\"fps\":{\"stallingRate\":1.5,"
      "\"stallingFreq\":2.5}}";
  s.ParseReport(relay, false);
  EXPECT_DOUBLE_EQ(s.GetQoS().receiver_loss, 2.5);
  EXPECT_DOUBLE_EQ(s.GetQoS().path_loss, 1.0);
  EXPECT_DOUBLE_EQ(s.GetQoS().path_jitter, 3.0);
  EXPECT_EQ(s.GetQoS().relay_delay_ms, 120u);
  EXPECT_DOUBLE_EQ(s.GetQoS().stalling_rate, 1.5);
  EXPECT_EQ(o.qosFeedbacks, 1);
  s.ParseReport("{\"loss\":[{\"payload\":96,\"avg\":7}],\"relay\":{\"loss\":50},"
                "\"jitter\":{\"cur\":4}}",
                true);
  EXPECT_DOUBLE_EQ(s.GetQoS().path_loss, 7.0);  // over P2P "relay" is ignored
  EXPECT_DOUBLE_EQ(s.GetQoS().path_jitter, 4.0);
  s.ParseReport("not json", true);
  EXPECT_EQ(o.qosFeedbacks, 2);
}

TEST_F(StreamTest, SmoothnessStatistics) {
  Set(49, "100");
  FakeOwner o;
  RtpStream s(&o, &o, Meta("cam", 0, true, false), false);
  s.Start();
  s.VideoSmoothnessAnalyzer(0);
  for (int i = 1; i <= 5; ++i) {
    Advance(40, 40);
    s.VideoSmoothnessAnalyzer(uint32_t(i * 40));
  }
  Advance(400, 400);
  s.VideoSmoothnessAnalyzer(640);
  EXPECT_DOUBLE_EQ(s.MeanIntervalMs(), 100.0);
  // Intervals 40 x5 and 400: population deviation sqrt(5 * 60^2 + 300^2) / sqrt(6).
  EXPECT_NEAR(s.IntervalStdMs(), std::sqrt((5.0 * 3600 + 90000) / 6), 1e-9);
  EXPECT_EQ(s.StalledFrames(), 1);
  EXPECT_EQ(s.StallTotalMs(), 300u);

  // The deviation follows the window as it slides (50 intervals by default):
  // once the 400 ms interval has left it, only equal intervals remain.
  for (int i = 0; i < 49; ++i) {
    Advance(40, 40);
    s.VideoSmoothnessAnalyzer(uint32_t(680 + i * 40));
  }
  EXPECT_GT(s.IntervalStdMs(), 0.0);
  Advance(40, 40);
  s.VideoSmoothnessAnalyzer(680 + 49 * 40);
  EXPECT_DOUBLE_EQ(s.MeanIntervalMs(), 40.0);
  EXPECT_DOUBLE_EQ(s.IntervalStdMs(), 0.0);

  RtpStream t(&o, &o, Meta("cam", 0, true, false), false);
  t.Start();
  t.VideoSmoothnessAnalyzer(0);
  for (int i = 1; i <= 3; ++i) {
    Advance(40, 40);
    t.VideoSmoothnessAnalyzer(uint32_t(i * 40));
  }
  Advance(150, 150);
  t.VideoSmoothnessAnalyzer(270);
  EXPECT_EQ(t.StalledFrames(), 1);
  EXPECT_EQ(t.StallTotalMs(), 0u);

  RtpStream w(&o, &o, Meta("cam", 0, true, false), false);
  for (int i = 0; i < 126; ++i) {
    Advance(20, 20);
    w.VideoSmoothnessAnalyzer(uint32_t(i * 20));
  }
  EXPECT_EQ(w.FrameWindowSize(), 125u);
}

TEST_F(StreamTest, StatisticsReportText) {
  FakeOwner tx, rx;
  RtpStream sender(&tx, &tx, Meta("cam", 1, true, false, 1000), false);
  RtpStream receiver(&rx, &rx, Meta("cam", 0, true, false, 1001), false);
  sender.Start();
  receiver.Start();
  std::string text;
  EXPECT_EQ(receiver.StatLossRate(text), -1);  // no video packet yet
  tx.peer = &receiver;
  const Bytes key = KeyFrame();
  sender.EncodeMediaPacket(1, key.data(), uint32_t(key.size()), 0, 0, 40);
  receiver.UpdateRTT(30, 35);
  ASSERT_EQ(receiver.StatLossRate(text), 0);
  EXPECT_EQ(text.rfind("{\"loss\":[{\"type\":0,\"payload\":96,\"avg\":0.00", 0), 0u) << text;
  EXPECT_NE(text.find("\"RTT\":{\"avg\":30,\"min\":35,\"max\":35}"), std::string::npos) << text;
  EXPECT_NE(text.find("\"fps\":{"), std::string::npos);
  EXPECT_NE(text.find("\"jitter\":{\"cur\":"), std::string::npos);
  cJSON* j = cJSON_Parse(text.c_str());
  EXPECT_TRUE(j) << text;
  cJSON_Delete(j);
}
