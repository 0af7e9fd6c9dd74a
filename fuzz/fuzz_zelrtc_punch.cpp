// libzelrtc's P2P transport as datagrams reach its socket: hole-punch
// requests (49) and responses (50), gather answers, and, once the tunnel is
// up, echo messages (type 1, request and reply with the round-trip time) and
// the tunnel's other traffic, each from the peer, the P2P server or a
// stranger. The transport is never bound: what it answers goes nowhere.
//
// Input: one byte of mode (bit 0: the tunnel is up to the peer first; bit 1:
// hole-punch requests are signed with the transport's own credential, so the
// checks after the HMAC are reached), then per datagram one byte naming its
// source (0 the peer, 1 the P2P server, 2 a stranger) and one "$ZEL" frame.
#include <re.h>

#include <cstring>
#include <string>
#include <vector>

#include "dbg.h"
#include "fuzz_input.h"
#include "tmr.h"
#include "zelrtc_config.h"
#include "zelrtc_p2p_transport.h"
#include "zelrtc_rtc_connection.h"
#include "zelrtc_rtc_p2p.h"
#include "zelrtc_utils.h"

using namespace zelrtc;

namespace {

void quiet(int, const char *, int, void *) {}

void onData(void *, const char *, int, const unsigned char *d, unsigned n, void *) {
  if (d && n) {
    volatile unsigned char last = d[n - 1];
    (void)last;
  }
}

ZELRTC_MediaMetadata video(const char *id, int direction) {
  ZELRTC_MediaMetadata m;
  std::memset(&m, 0, sizeof m);
  std::strncpy(m.streamId, id, 35);
  m.direction = uint8_t(direction);
  m.videoEnable = 1;
  m.videoCodec = 1;
  m.videoPt = 96;
  m.ssrc = 4000;
  return m;
}

// Rewrites the HMAC item of a hole-punch request in place so that it checks
// against key.
void sign(std::vector<unsigned char> &frame, const FrameView &f, const std::string &key) {
  if (!f.ext || !f.extLength) return;
  ExtHelper::Items items;
  ExtHelper::ParseExtHeader(f.ext, f.extLength, items);
  auto mac = items.find(P2PTransport::kTagMac);
  if (mac == items.end() || mac->second.length != P2PTransport::kMacLength || !mac->second.data) return;
  unsigned short seq = 0;
  std::string session, relayId, nonce, target;
  ExtHelper::Read(&items, kTagSequence, seq);
  ExtHelper::Read(&items, kTagRequesterSession, session);
  ExtHelper::Read(&items, kTagRelayPeerId, relayId);
  ExtHelper::Read(&items, P2PTransport::kTagNonce, nonce);
  ExtHelper::Read(&items, P2PTransport::kTagTarget, target);
  unsigned char out[P2PTransport::kMacLength];
  P2PTransport::PunchMac(key, uint8_t(f.type), seq, session, relayId, nonce, target, out);
  std::memcpy(frame.data() + (mac->second.data - frame.data()), out, sizeof out);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  dbg_handler_set(quiet, nullptr);
  test_clock_enable(1000000);
  Config::Instance().SetNatTraversalServer("127.0.0.1:3478");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  struct sa from[3];
  sa_set_str(&from[0], "127.0.0.1", 40001);
  sa_set_str(&from[1], "127.0.0.1", 3478);
  sa_set_str(&from[2], "127.0.0.2", 40001);
  {
    const ZELRTC_MediaMetadata m[2] = {video("cam0", 0), video("cam1", 1)};
    RtcConnection conn(7, nullptr, &onData, nullptr, m, 2);
    conn.MediaControl("cam0", 0);
    conn.MediaControl("cam1", 0);
    P2PConnection p2p(&conn);
    auto *t = new P2PTransport(&conn, &p2p, "127.0.0.1", 1);
    p2p.AttachTransport(t);  // the connection deletes it
    if (mode & 1) t->PunchSuccessed("127.0.0.1", 40001);
    size_t pos = 1;
    std::vector<unsigned char> frame;
    while (pos + 1 < size) {
      const struct sa *src = &from[data[pos] % 3];
      ++pos;
      FrameView f;
      if (ParseFrame(data + pos, size - pos, f) != 1) break;
      if (f.totalSize == 0 || f.totalSize > size - pos) break;
      frame.assign(data + pos, data + pos + size_t(f.totalSize));
      pos += size_t(f.totalSize);
      if ((mode & 2) && f.type == 49) {
        FrameView copy;
        if (ParseFrame(frame.data(), frame.size(), copy) == 1) sign(frame, copy, p2p.LocalCredential());
      }
      t->OnPacket(src, frame.data(), unsigned(frame.size()));
      test_clock_advance(5);
      tmr_poll();
    }
  }
  tmr_poll();
  return 0;
}
