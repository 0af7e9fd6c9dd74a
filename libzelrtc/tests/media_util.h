#pragma once
// Helpers of the media tests: a test clock for the engine timers, RTP packet
// builders, a fake owning connection that records what a media channel hands
// out, and a Config guard.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <cjson/cJSON.h>

#include "rtppayload/rtp_packet.h"
#include "rtppayload/rtp_payload.h"
#include "engine_clock_test.h"
#include "tmr.h"
#include "zelrtc.h"
#include "zelrtc_config.h"
#include "zelrtc_rtp_stream.h"

namespace media_test {

typedef std::vector<unsigned char> Bytes;

// Config values and the manual clock for one test; everything goes back after
// (timers of objects that are gone must not fire in the next test).
class MediaFixture : public zelrtc_test::EngineClockTest {
 protected:
  static void Set(unsigned prop, const char* v) {
    ASSERT_EQ(zelrtc::Config::Instance().SetProperty(prop, v), 0) << prop;
  }
  static uint64_t Now() { return zelrtc::tmr_jiffies(); }
};

inline Bytes Rtp(int pt, uint16_t seq, uint32_t ts, int marker, const Bytes& payload,
                 uint32_t ssrc = 1) {
  Bytes b(12);
  rtp_packet_write_header(b.data(), pt, marker, seq, ts, ssrc);
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

inline Bytes Filler(size_t n, uint8_t seed = 1) {
  Bytes b(n);
  uint32_t x = seed * 2654435761u + 7;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    b[i] = uint8_t((x >> 16) | 1);
  }
  return b;
}

inline Bytes Nal(uint8_t type, size_t n, uint8_t seed = 1) {
  Bytes b = Filler(n, seed);
  b[0] = uint8_t(0x60 | type);
  return b;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline ZELRTC_MediaMetadata Meta(const char* id, int direction, bool video = true,
                                 bool audio = false, uint32_t ssrc = 1000) {
  ZELRTC_MediaMetadata m;
  memset(&m, 0, sizeof m);
  strncpy(m.streamId, id, 35);
  m.direction = uint8_t(direction);
  m.ssrc = ssrc;
  m.videoEnable = video;
  m.videoCodec = 1;
  m.videoPt = 96;
  m.videoBitrate = 2000;
  m.audioEnable = audio;
  m.audioCodec = 1;
  m.audioPt = 8;
  m.audioFreq = 8000;
  m.audioChannels = 1;
  return m;
}

struct Notification {
  int type;
  Bytes data;
};
struct SentPacket {
  Bytes data;
  uint32_t ts;
  int retransmitted;
  bool parameterSet;
};
struct Feedback {
  int kind;
  Bytes body;
  int pt;
};

// An owner of media channels that records everything; optionally forwards
// packets and feedback to a peer channel (loopback).
class FakeOwner : public zelrtc::ConnectionContext, public zelrtc::RtpStream::StreamChannel {
 public:
  FakeOwner() : ConnectionContext(7) {}
  bool EnableRtpCache() override { return cache; }
  void NotifyReceiveData(const unsigned char* d, uint32_t n, int type, const char*) override {
    notes.push_back(Notification{type, d ? Bytes(d, d + n) : Bytes()});
  }
  void FeedbackConnectionState() override { ++stateFeedbacks; }
  void FeedbackQoS() override { ++qosFeedbacks; }
  void RtpPacket(const std::string&, const unsigned char* p, int n, uint32_t ts, int re,
                 bool ps) override {
    sent.push_back(SentPacket{Bytes(p, p + n), ts, re, ps});
    if (peer) peer->DecodeRtpPacket(p, uint32_t(n), uint8_t(re));
  }
  void RtpFeedback(int kind, const std::string&, const unsigned char* m, int n, int pt) override {
    feedback.push_back(Feedback{kind, Bytes(m, m + n), pt});
    if (feedbackPeer) feedbackPeer->ParseRtpFeedback(kind, m, uint32_t(n), uint8_t(pt));
  }
  int Count(int type) const {
    int n = 0;
    for (const Notification& x : notes) n += x.type == type;
    return n;
  }
  std::vector<Bytes> Frames() const {
    std::vector<Bytes> f;
    for (const Notification& x : notes)
      if (x.type == zelrtc::kNotifyFrame) f.push_back(x.data);
    return f;
  }

  bool cache = true;
  zelrtc::RtpStream* peer = nullptr;
  zelrtc::RtpStream* feedbackPeer = nullptr;
  std::vector<Notification> notes;
  std::vector<SentPacket> sent;
  std::vector<Feedback> feedback;
  int stateFeedbacks = 0;
  int qosFeedbacks = 0;
};

}  // namespace media_test
