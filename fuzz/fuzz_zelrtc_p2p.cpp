// libzelrtc's P2P tunnel messages as a punched peer's frames reach the P2P
// connection: reliable data and its acknowledgements, metadata, media
// control, RTP, NACK / ACK and reports. The frame header and its items are
// read as the tunnel reads them; the echo (type 1) and the punch messages
// need a transport: fuzz_zelrtc_punch feeds them to an unbound one.
#include <cstring>
#include <string>

#include "dbg.h"
#include "fuzz_input.h"
#include "tmr.h"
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  dbg_handler_set(quiet, nullptr);
  test_clock_enable(1000000);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  {
    const ZELRTC_MediaMetadata m[2] = {video("cam0", 0), video("cam1", 1)};
    RtcConnection conn(7, nullptr, &onData, nullptr, m, 2);
    conn.MediaControl("cam0", 0);
    conn.MediaControl("cam1", 0);
    P2PConnection p2p(&conn);
    size_t pos = 0;
    while (pos < size) {
      FrameView f;
      if (ParseFrame(data + pos, size - pos, f) != 1) break;
      if (f.type != 1 && f.type != 49 && f.type != 50) {
        ExtHelper::Items items;
        ExtHelper::ParseExtHeader(f.ext, f.extLength, items);
        std::string streamId;
        unsigned char pt = 0, enc = 0, retransmit = 0;
        ExtHelper::Read(&items, kTagStreamId, streamId);
        ExtHelper::Read(&items, kTagFeedbackPt, pt);
        ExtHelper::Read(&items, kTagEnciphered, enc);
        ExtHelper::Read(&items, kTagRetransmit, retransmit);
        p2p.HandleMessage(nullptr, uint16_t(f.type), streamId, pt, f.payload, f.payloadLength, enc, retransmit);
      }
      if (f.totalSize == 0 || f.totalSize > size - pos) break;
      pos += size_t(f.totalSize);
      test_clock_advance(5);
      tmr_poll();
    }
  }
  tmr_poll();
  return 0;
}
