// libzelrtc media channels fed from a peer: RTP packets into a pulling
// stream (H.264 video, G.711 audio), NACK / ACK bodies into a pushing stream
// that holds sent packets, and the peer's report texts. Records of the input:
// a kind byte, a 2-byte length, then that many bytes. Timers run on the
// library's test clock.
#include <cstring>
#include <string>
#include <vector>

#include "dbg.h"
#include "fuzz_input.h"
#include "tmr.h"
#include "zelrtc_config.h"
#include "zelrtc_rtp_stream.h"

using namespace zelrtc;

namespace {

void quiet(int, const char *, int, void *) {}

struct Owner : ConnectionContext, RtpStream::StreamChannel {
  void NotifyReceiveData(const unsigned char *data, uint32_t length, int, const char *) override {
    if (data && length) {
      volatile unsigned char last = data[length - 1];
      (void)last;
    }
  }
  void RtpPacket(const std::string &, const unsigned char *, int, uint32_t, int, bool) override {}
  void RtpFeedback(int, const std::string &, const unsigned char *, int, int) override {}
};

ZELRTC_MediaMetadata meta(const char *id, int direction) {
  ZELRTC_MediaMetadata m;
  std::memset(&m, 0, sizeof m);
  std::strncpy(m.streamId, id, 35);
  m.direction = uint8_t(direction);
  m.ssrc = 1000;
  m.videoEnable = 1;
  m.videoCodec = 1;
  m.videoPt = 96;
  m.videoBitrate = 2000;
  m.audioEnable = 1;
  m.audioCodec = 1;
  m.audioPt = 8;
  m.audioFreq = 8000;
  m.audioChannels = 1;
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  dbg_handler_set(quiet, nullptr);
  test_clock_enable(1000000);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Owner owner;
  {
    RtpStream pull(&owner, &owner, meta("cam", 0), false);
    RtpStream push(&owner, &owner, meta("cam", 1), false);
    pull.Start();
    push.Start();
    // A few sent frames, so NACKs find packets to resend.
    std::vector<unsigned char> frame(3000, 0x11);
    const unsigned char start[] = {0, 0, 0, 1, 0x65};
    std::memcpy(frame.data(), start, sizeof start);
    for (uint32_t t = 0; t < 3; ++t) push.EncodeMediaPacket(1, frame.data(), uint32_t(frame.size()), 0, 0, t * 40);
    fuzz::Input in(data, size);
    while (in.left() > 0) {
      const uint8_t kind = in.byte();
      std::vector<uint8_t> b = in.chunk();
      switch (kind % 5) {
        case 0:
        case 1:
          pull.DecodeRtpPacket(b.data(), uint32_t(b.size()), kind & 1);
          break;
        case 2:
          push.ParseRtpFeedback((kind >> 3) & 1, b.data(), uint32_t(b.size()), (kind & 0x10) ? 8 : 96);
          break;
        case 3: {
          const std::string text(b.begin(), b.end());
          pull.ParseReport(text.c_str(), kind & 0x10);
          push.ParseReport(text.c_str(), kind & 0x20);
          break;
        }
        default: {
          pull.CheckStreamHealth();
          std::string stat;
          pull.StatLossRate(stat);
          test_clock_advance(int64_t(kind) * 10);
          tmr_poll();
          break;
        }
      }
    }
    pull.Stop();
    push.Stop();
  }
  tmr_poll();
  return 0;
}
