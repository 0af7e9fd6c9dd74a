// RTP from the network: the packet parser and the H.264, H.265, AAC and
// G.711 unpackers, fed a run of packets (each with a 2-byte length prefix).
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "rtppayload/rtp_packet.h"
#include "rtppayload/rtp_payload.h"

namespace {

int onUnit(void *, const void *data, int bytes, uint32_t, int) {
  if (bytes < 0) __builtin_trap();
  if (bytes > 0) {
    volatile uint8_t first = static_cast<const uint8_t *>(data)[0];
    volatile uint8_t last = static_cast<const uint8_t *>(data)[bytes - 1];
    (void)first;
    (void)last;
  }
  return 0;
}

struct Format {
  int payloadType;
  const char *name;
};
const Format kFormats[] = {{96, "H264"}, {98, "H265"}, {99, "HEVC"}, {97, "mpeg4-generic"}, {0, nullptr}, {8, nullptr}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Input in(data, size);
  const Format &f = kFormats[in.byte() % (sizeof kFormats / sizeof kFormats[0])];
  rtp_payload_handler handler{};
  handler.packet = onUnit;
  rtp_payload_decoder *d = rtp_payload_decode_create(f.payloadType, f.name, &handler, nullptr);
  if (!d) return 0;
  while (in.left() > 0) {
    std::vector<uint8_t> packet = in.chunk();
    // Packets of the run carry the decoder's payload type, so they reach the
    // unpacker instead of being ignored.
    if (packet.size() >= 2) packet[1] = uint8_t((packet[1] & 0x80) | f.payloadType);
    rtp_packet p;
    if (rtp_packet_deserialize(&p, packet.data(), static_cast<int>(packet.size())) == 0 && p.payload_length > 0) {
      volatile uint8_t last = p.payload[p.payload_length - 1];
      (void)last;
    }
    (void)rtp_payload_decode_input(d, packet.data(), static_cast<int>(packet.size()));
  }
  rtp_payload_decode_destroy(d);
  return 0;
}
