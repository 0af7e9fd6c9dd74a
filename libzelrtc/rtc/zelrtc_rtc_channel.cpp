/*
 * Cuts media frames into RTP packets that go to the sink, and joins received packets back into
 * frames that go to the same sink. Both directions rely on the descriptor byte at offset 12, whose
 * low two bits mark the first and last packet of a frame. They work only while the state is
 * kRunning, which Start or a resume sets. Receiving also feeds the sequence counters from which
 * StatLossRate builds its report.
 */
#include "zelrtc_rtc_channel.h"

#include <re.h>

#include <cstdio>
#include <cstring>

#include "dbg.h"
#include "mem.h"
#include "zelrtc_config.h"

namespace zelrtc {

namespace {
// The casts come before the shifts because a byte of 0x80 or more, promoted to int, would be
// shifted into the sign bit.
inline uint32_t get32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
inline void put32(unsigned char* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}
}  // namespace

// A zero ssrc in the metadata means a random one is used; meta_ itself keeps the zero, so
// CompareMetadata still compares what was given.
RtcChannel::RtcChannel(Sink* sink, const ZELRTC_MediaMetadata* metadata, bool retain)
    : sink_(sink), retain_(retain) {
  memset(&meta_, 0, sizeof meta_);
  if (metadata) meta_ = *metadata;
  meta_.streamId[sizeof meta_.streamId - 1] = 0;
  streamId_ = meta_.streamId;
  ssrc_ = meta_.ssrc ? meta_.ssrc : rand_u32();
  seq_ = rand_u16();
}

int RtcChannel::Start() {
  state_ = kRunning;
  inFrame_ = false;
  frame_.clear();
  return 0;
}

void RtcChannel::Stop() {
  state_ = kStopped;
  inFrame_ = false;
  frame_.clear();
  frame_.shrink_to_fit();
}

// Pausing works from any state but kStopped, and resuming only from kPaused. Resuming clears the
// loss counters, while command 0 leaves them alone. Command 4 is accepted without effect.
int RtcChannel::MediaControl(unsigned char command) {
  switch (command) {
    case 0:
      return Start();
    case 1:
      Stop();
      return 0;
    case 2:
      if (state_ == kStopped) return -1;
      state_ = kPaused;
      return 0;
    case 3:
      if (state_ != kPaused) return -1;
      ResetDemuxerStat();
      state_ = kRunning;
      return 0;
    case 4:
      return 0;
    default:
      return -1;
  }
}

void RtcChannel::SetMediaMetadata(const ZELRTC_MediaMetadata* m) {
  if (!m) return;
  meta_ = *m;
  meta_.streamId[sizeof meta_.streamId - 1] = 0;
  streamId_ = meta_.streamId;
  // A zero ssrc keeps the current one, so the outgoing stream does not change its identity.
  if (meta_.ssrc) ssrc_ = meta_.ssrc;
}

int RtcChannel::CompareMetadata(const ZELRTC_MediaMetadata* m) const {
  if (!m) return -1;
  ZELRTC_MediaMetadata a = meta_, b = *m;
  // meta_ had its last byte terminated when stored, so the copy gets the same treatment; otherwise
  // an overlong id would never compare equal.
  b.streamId[sizeof b.streamId - 1] = 0;
  return memcmp(&a, &b, sizeof a) == 0 ? 0 : 1;
}

void RtcChannel::ResetDemuxerStat() {
  statReceived_ = 0;
  statExpected_ = 0;
}

void RtcChannel::UpdateRTT(unsigned int average, unsigned int sample) {
  rttAvg_ = average;
  // A minimum of 0 stands for no sample yet.
  if (!rttMin_ || sample < rttMin_) rttMin_ = sample;
  if (sample > rttMax_) rttMax_ = sample;
}

int RtcChannel::EncodeMediaPacket(int type, const unsigned char* frame, unsigned int length,
                                  unsigned short a, unsigned short, unsigned int timestamp) {
  if (type < 1 || type > 4 || !frame || length == 0 || length < a) return -1;
  if (state_ != kRunning || meta_.direction != 1) return -1;
  const uint8_t pt = uint8_t((type == 4 ? meta_.audioPt : meta_.videoPt) & 0x7f);
  uint32_t maxPacket = Config::Instance().GetMaxsizePerRtpPacket();
  // The lower bound keeps chunk at 16 or more, so the subtraction cannot wrap and the loop always
  // advances; the upper bound is the size of packet.
  if (maxPacket < kHeader + kDescriptor + 16) maxPacket = kHeader + kDescriptor + 16;
  if (maxPacket > 1400) maxPacket = 1400;
  const unsigned chunk = maxPacket - kHeader - kDescriptor;
  unsigned char packet[1400];
  unsigned off = 0;
  while (off < length) {
    const unsigned n = length - off < chunk ? length - off : chunk;
    // With a chunk of 1000, a frame of 2500 bytes goes out as 1000, 1000 and 500. A frame that
    // fits one packet is both first and last: type 4 then gives the descriptor 1 + 2 + 16 = 19.
    const bool first = off == 0, last = off + n == length;
    packet[0] = 0x80;
    packet[1] = uint8_t((last ? 0x80 : 0) | pt);
    packet[2] = uint8_t(seq_ >> 8);
    packet[3] = uint8_t(seq_);
    put32(packet + 4, timestamp);
    put32(packet + 8, ssrc_);
    packet[12] = uint8_t((first ? 1 : 0) | (last ? 2 : 0) | ((type & 7) << 2));
    memcpy(packet + kHeader + kDescriptor, frame + off, n);
    ++seq_;
    ++packetsSent_;
    sink_->RtpPacket(streamId_.c_str(), packet, int(kHeader + kDescriptor + n), timestamp, 0,
                     false);
    off += n;
  }
  return 0;
}

int RtcChannel::DecodeRtpPacket(const unsigned char* packet, unsigned int length,
                                unsigned char) {
  if (!packet || length < kHeader + kDescriptor) return 0;
  if (state_ != kRunning) return 0;
  ++packetsReceived_;
  const uint16_t seq = uint16_t(packet[2] << 8 | packet[3]);
  const uint32_t ssrc = get32(packet + 8);
  const uint8_t pt = packet[1] & 0x7f;
  const uint8_t desc = packet[12];
  // A new sender numbers its packets independently, so the partial frame and the sequence base are
  // discarded. The first ssrc seen is adopted silently; only a later change is reported, as four
  // big-endian bytes.
  if (!haveSsrc_ || ssrc != peerSsrc_) {
    const bool changed = haveSsrc_;
    haveSsrc_ = true;
    peerSsrc_ = ssrc;
    inFrame_ = false;
    frame_.clear();
    haveSeq_ = false;
    if (changed) {
      unsigned char v[4];
      put32(v, ssrc);
      sink_->NotifyReceiveData(v, 4, ZELRTC_DATA_SSRC, streamId_.c_str());
    }
  }
  // Loss statistics from the sequence numbers.
  ++statReceived_;
  if (!haveSeq_) {
    haveSeq_ = true;
    highestSeq_ = seq;
    ++statExpected_;
  } else {
    // The 16-bit difference survives wrap-around: from 65535 to 2 gives 3, so three packets were
    // expected. Duplicates give 0 and late packets 0x8000 or more, and neither moves the highest
    // number.
    const uint16_t d = uint16_t(seq - highestSeq_);
    if (d != 0 && d < 0x8000) {
      statExpected_ += d;
      highestSeq_ = seq;
    }
  }
  if (!firstVideo_ && pt == (meta_.videoPt & 0x7f)) {
    firstVideo_ = true;
    sink_->NotifyReceiveData(nullptr, 0, ZELRTC_DATA_FIRST_VIDEO, streamId_.c_str());
  }
  const bool first = desc & 1, last = desc & 2;
  const unsigned char* body = packet + kHeader + kDescriptor;
  const unsigned n = length - kHeader - kDescriptor;
  // A first packet starts a frame whatever its number; the others must follow without a gap, as
  // nothing is reordered. After a break, packets are ignored until the next first one, and the
  // lost frame is counted once.
  if (first) {
    if (inFrame_) ++framesDropped_;
    frame_.assign(body, body + n);
    inFrame_ = true;
  } else if (inFrame_ && seq == nextSeq_) {
    frame_.insert(frame_.end(), body, body + n);
  } else {
    if (inFrame_) ++framesDropped_;
    inFrame_ = false;
    frame_.clear();
    return 0;
  }
  nextSeq_ = uint16_t(seq + 1);
  if (last) {
    inFrame_ = false;
    ++framesDelivered_;
    std::vector<unsigned char> f;
    // The swap empties frame_ before the sink runs and keeps the bytes in a local, so they stay
    // valid during the call even if it stops this channel.
    f.swap(frame_);
    sink_->NotifyReceiveData(f.data(), unsigned(f.size()), ZELRTC_DATA_FRAME, streamId_.c_str());
    sink_->FeedbackConnectionState();
  }
  return 0;
}

int RtcChannel::ParseRtpFeedback(int, const unsigned char*, unsigned int, unsigned char) {
  return 0;
}

int RtcChannel::ParseReport(const std::string& report, bool) {
  dbg_printf(DBG_LV_DEBUG, "RtpStream: [%u] Recv report: %s, streamId: %s",
             sink_->GetConnectionIdForChannels(), report.c_str(), streamId_.c_str());
  return 0;
}

// Returns -1 with text untouched while paused or before any packet was counted. Ten expected and
// eight received give 0.2000, used for avg, min and max alike. Late or duplicate packets can push
// received above expected, which is reported as 0.
int RtcChannel::StatLossRate(std::string& text) const {
  if (state_ == kPaused || statExpected_ == 0) return -1;
  const double loss =
      statExpected_ > statReceived_ ? double(statExpected_ - statReceived_) / statExpected_ : 0.0;
  char buf[256];
  snprintf(buf, sizeof buf,
           "{\"loss\":[{\"type\":0,\"payload\":%u,\"avg\":%.4f,\"min\":%.4f,\"max\":%.4f}],"
           "\"RTT\":{\"avg\":%u,\"min\":%u,\"max\":%u}}",
           unsigned(meta_.videoPt), loss, loss, loss, rttAvg_, rttMin_, rttMax_);
  text = buf;
  return 0;
}

}  // namespace zelrtc
