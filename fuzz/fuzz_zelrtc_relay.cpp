// libzelrtc's relay link as a relay server's frames reach it: heartbeats,
// relay data, metadata, media control, RTP, NACK / ACK, transport changes,
// stop-P2P and reports, handed to a relay connection of a peer connection
// with a pulling and a pushing video channel, the handshake answer first when
// the input starts with one (the library is set to TCP only, so the UDP leg
// it offers is not opened). A relay change goes to its handler too, which
// may connect to the relay it names: every connect is refused at the
// engine's call, and one to this host while allow-loopback-peers is off
// aborts (fuzz_destinations.h).
#include <cstring>

#include "dbg.h"
#include "fuzz_destinations.h"
#include "fuzz_input.h"
#include "tmr.h"
#include "zelrtc_config.h"
#include "zelrtc_link_answers.h"
#include "zelrtc_relay_connection.h"
#include "zelrtc_rtc_connection.h"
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

// A relay change whose host is an address (a name would go to the system's
// resolver): handed to the relay's handler.
bool HostIsAddress(const unsigned char *payload, unsigned length) {
  RelayChange c;
  return ParseRelayChange(payload, length, c) && zelrtc_engine_sa_family(c.host.c_str()) != EINVAL;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  dbg_handler_set(quiet, nullptr);
  test_clock_enable(1000000);
  Config::Instance().SetProperty(46, "1");  // TCP only: no UDP leg is opened
  fuzz::guardDestinations();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  {
    const ZELRTC_MediaMetadata m[2] = {video("cam0", 0), video("cam1", 1)};
    RtcConnection conn(7, nullptr, &onData, nullptr, m, 2);
    conn.MediaControl("cam0", 0);
    conn.MediaControl("cam1", 0);
    RelayConnection relay(&conn, "127.0.0.1", 9, 1, "token", 1, false);
    size_t pos = 0;
    while (pos < size) {
      FrameView f;
      if (ParseFrame(data + pos, size - pos, f) != 1) break;
      if (f.type != 10 || HostIsAddress(f.payload, f.payloadLength))
        relay.OnTcpConnectionPacketReceived(uint16_t(f.type), f.ext, f.extLength, f.payload, f.payloadLength);
      if (f.totalSize == 0 || f.totalSize > size - pos) break;
      pos += size_t(f.totalSize);
      test_clock_advance(5);
      tmr_poll();
    }
  }
  tmr_poll();
  return 0;
}
