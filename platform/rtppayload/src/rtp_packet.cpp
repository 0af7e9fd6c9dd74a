/*
 * Converts between raw bytes and the fields of an RTP header. Parsing moves one offset past the
 * fixed header, CSRC list and extension, checking each against the packet's length before reading
 * it, then takes padding off the end.
 */
#include "rtppayload/rtp_packet.h"

int rtp_packet_deserialize(rtp_packet* pkt, const void* data, int bytes) {
  if (!pkt || !data || bytes < RTP_FIXED_HEADER) return -1;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  // Fields are gathered in a local record, so *pkt stays untouched when parsing fails.
  rtp_packet r;
  r.version = p[0] >> 6;
  r.padding = (p[0] >> 5) & 1;
  r.extension = (p[0] >> 4) & 1;
  r.csrc_count = p[0] & 0x0f;
  r.marker = p[1] >> 7;
  r.payload_type = p[1] & 0x7f;
  r.seq = rtp_be16(p + 2);
  r.timestamp = rtp_be32(p + 4);
  r.ssrc = rtp_be32(p + 8);
  if (r.version != RTP_PACKET_VERSION) return -1;
  int off = RTP_FIXED_HEADER;
  if (off + 4 * r.csrc_count > bytes) return -1;
  for (int i = 0; i < r.csrc_count; ++i) r.csrc[i] = rtp_be32(p + off + 4 * i);
  off += 4 * r.csrc_count;
  if (r.extension) {
    if (off + 4 > bytes) return -1;
    r.ext_profile = rtp_be16(p + off);
    const uint32_t words = rtp_be16(p + off + 2);
    off += 4;
    if (uint64_t(off) + uint64_t(words) * 4 > uint64_t(bytes)) return -1;
    r.ext_data = p + off;
    r.ext_length = words * 4;
    off += int(words * 4);
  }
  int end = bytes;
  if (r.padding) {
    const int pad = p[bytes - 1];
    // The last byte counts the padding, itself included, so zero is invalid. With 20 bytes, off 12
    // and pad 4, the payload is 4 bytes; it may also be empty.
    if (pad == 0 || off + pad > bytes) return -1;
    end -= pad;
  }
  r.payload = p + off;
  r.payload_length = end - off;
  *pkt = r;
  return 0;
}

int rtp_packet_write_header(uint8_t* out, int payload_type, int marker, uint16_t seq,
                            uint32_t timestamp, uint32_t ssrc) {
  out[0] = uint8_t(RTP_PACKET_VERSION << 6);
  out[1] = uint8_t((marker ? 0x80 : 0) | (payload_type & 0x7f));
  rtp_put_be16(out + 2, seq);
  rtp_put_be32(out + 4, timestamp);
  rtp_put_be32(out + 8, ssrc);
  return RTP_FIXED_HEADER;
}
