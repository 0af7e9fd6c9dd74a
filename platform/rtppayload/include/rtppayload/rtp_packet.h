#pragma once
// RTP packets (RFC 3550): the fixed header and the parser of received packets.
//
// The parser keeps pointers into the caller's bytes (extension, payload); the
// record is valid only as long as those bytes are. Padding is stripped from
// the payload.

#include <cstdint>

enum { RTP_FIXED_HEADER = 12, RTP_PACKET_VERSION = 2, RTP_PACKET_MAX_CSRC = 16 };

struct rtp_packet {
  uint8_t version = 0;
  uint8_t padding = 0;
  uint8_t extension = 0;
  uint8_t csrc_count = 0;
  uint8_t marker = 0;
  uint8_t payload_type = 0;
  uint16_t seq = 0;
  uint32_t timestamp = 0;
  uint32_t ssrc = 0;
  uint32_t csrc[RTP_PACKET_MAX_CSRC] = {};
  const uint8_t* ext_data = nullptr;  // extension words after its 4-byte header
  uint16_t ext_profile = 0;
  uint32_t ext_length = 0;            // bytes of ext_data
  const uint8_t* payload = nullptr;
  int payload_length = 0;
};

// 0 when data holds one well-formed RTP packet of version 2; -1 otherwise
// (too short, wrong version, CSRC list, extension or padding past the end).
int rtp_packet_deserialize(rtp_packet* pkt, const void* data, int bytes);

// Writes the 12-byte fixed header (version 2, no padding, extension or
// CSRC); returns 12.
int rtp_packet_write_header(uint8_t* out, int payload_type, int marker, uint16_t seq,
                            uint32_t timestamp, uint32_t ssrc);

inline uint16_t rtp_be16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
inline uint32_t rtp_be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
inline void rtp_put_be16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
}
inline void rtp_put_be32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

// Raw-packet field access for packets of at least 12 bytes.
inline uint16_t rtp_packet_seq(const uint8_t* p) { return rtp_be16(p + 2); }
inline uint32_t rtp_packet_timestamp(const uint8_t* p) { return rtp_be32(p + 4); }
inline uint32_t rtp_packet_ssrc(const uint8_t* p) { return rtp_be32(p + 8); }
inline int rtp_packet_pt(const uint8_t* p) { return p[1] & 0x7f; }
inline int rtp_packet_marker(const uint8_t* p) { return p[1] >> 7; }
// SSRC replacement in a ready packet.
inline void rtp_packet_set_ssrc(uint8_t* p, uint32_t ssrc) { rtp_put_be32(p + 8, ssrc); }
