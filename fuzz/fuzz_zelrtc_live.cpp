// libzelrtc's live link as a live server's frames reach a client connection
// that has asked to publish one stream and subscribe another: heartbeats,
// data, metadata records, RTP, NACK / ACK, reports, publish and subscribe
// answers, streamer events and key-frame requests, and the login answer and
// transport changes (the connection is TCP only, so the UDP leg they offer
// is not opened). The connection is never connected; what it sends goes
// nowhere.
#include <cstring>
#include <string>

#include "dbg.h"
#include "fuzz_input.h"
#include "tmr.h"
#include "zelrtc_live_connection.h"
#include "zelrtc_utils.h"

using namespace zelrtc;

namespace {

void quiet(int, const char *, int, void *) {}
void onEvent(void *, int, int, const unsigned char *d, unsigned n, void *) {
  if (d && n) {
    volatile unsigned char last = d[n - 1];
    (void)last;
  }
}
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  dbg_handler_set(quiet, nullptr);
  test_clock_enable(1000000);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  {
    LiveConnection c(9, "127.0.0.1", 9, "t", 1, &onEvent, &onData, nullptr, true, false, "", "", "");
    ZelrtcFsm::Initialize(c.GetFsm(), &LiveConnection::InitState, nullptr, &c);
    c.FeedFsm(5);  // logged in over TCP
    const ZELRTC_MediaMetadata pub = video("cam1", 1);
    c.Publish(&pub, "", "", "");
    c.Subscribe("cam0", "", "");
    size_t pos = 0;
    while (pos < size) {
      FrameView f;
      if (ParseFrame(data + pos, size - pos, f) != 1) break;
      c.OnTcpConnectionPacketReceived(uint16_t(f.type), f.ext, f.extLength, f.payload, f.payloadLength);
      if (f.totalSize == 0 || f.totalSize > size - pos) break;
      pos += size_t(f.totalSize);
      test_clock_advance(5);
      tmr_poll();
    }
    c.CloseMediaChannels();
  }
  tmr_poll();
  return 0;
}
