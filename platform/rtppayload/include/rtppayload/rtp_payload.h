#pragma once
// RTP payload kit: packers (frame -> RTP packets) and unpackers (RTP packets
// -> media units) for
//   H.264  RFC 6184: single NAL unit packets and FU-A; STAP-A also on receive
//   H.265  RFC 7798: single NAL unit packets and FUs; APs also on receive
//   AAC    RFC 3640 "mpeg4-generic" AAC-hbr (13-bit size, 3-bit index)
//   G.711  plain payloads (RFC 3550 / RFC 3551 PCMU 0, PCMA 8)
//
// Choice of format, by payload type and encoding name (names compared
// without regard to case): a payload type below 96, or no name, selects the
// plain format and is accepted only for types 0 and 8; types 96 and above
// select by name: "H264", "H265" or "HEVC", "mpeg4-generic". Anything else
// is refused (create returns null).
//
// Packing. Each input frame carries one timestamp for all its packets;
// sequence numbers grow by one a packet. H.264/H.265 frames are Annex B byte
// streams cut at start codes (00 00 01; the zero before it in 00 00 00 01
// belongs to the start code, further zeros stay with the unit before). The
// last `protected_tail` bytes of a frame are never split off: a start code
// whose unit would begin there is no cut, so the last unit runs to the end of
// the frame. Trailing zero bytes are never trimmed. A unit that fits the
// maximum packet size (with its 12-byte header) goes as one packet, others
// as fragmentation units. The marker goes on the last packet of the last
// unit; an unfragmented last unit gets it only when it is a coded slice
// (H.264 type < 6, H.265 type < 32). AAC: one AU header per packet, a frame
// larger than a packet is fragmented (each AU header carries the whole
// size), marker on the last packet. G.711: cut into packets of at most the
// maximum payload, the last packet carrying at least the protected tail (so
// a frame trailer is never split), no marker.
//
// Unpacking. Packets are expected in sequence order (the caller reorders).
// Units are handed to the handler's packet function: a NAL unit without start
// code (H.264/H.265), one AU (AAC) or one payload (G.711), with the packet's
// timestamp and flags:
//   RTP_PAYLOAD_FLAG_PACKET_LOST    (0x100) sequence numbers were missing
//                                   before this unit (set on the first unit
//                                   handed out after a gap)
//   RTP_PAYLOAD_FLAG_PACKET_CORRUPT (0x200) the unit's data is known to be
//                                   incomplete or malformed (a fragment run
//                                   broken by a gap, a bad aggregation or AU
//                                   header); what was received is handed out
//
// All objects belong to one thread.

#include <cstdint>

enum {
  RTP_PAYLOAD_FLAG_PACKET_LOST = 0x100,
  RTP_PAYLOAD_FLAG_PACKET_CORRUPT = 0x200,
};

enum rtp_payload_kind {
  RTP_PAYLOAD_NONE = 0,
  RTP_PAYLOAD_H264 = 1,
  RTP_PAYLOAD_H265 = 2,
  RTP_PAYLOAD_AAC = 3,
  RTP_PAYLOAD_PLAIN = 4,
};

struct rtp_payload_handler {
  // Packers: the buffer for one packet of `bytes` bytes (null stops the frame).
  void* (*alloc)(void* param, int bytes);
  // Packers: the buffer handed out by alloc is no longer used.
  void (*free)(void* param, void* packet);
  // Packers: one RTP packet; unpackers: one unit. A negative result stops the
  // input call, which returns it.
  int (*packet)(void* param, const void* data, int bytes, uint32_t timestamp, int flags);
};

// The format for a payload type and name (RTP_PAYLOAD_NONE when refused).
rtp_payload_kind rtp_payload_find(int payload_type, const char* encoding);

// Process-wide maximum RTP packet size in bytes (header included) that each
// packer takes when it is created. Values below 64 are refused (-1).
int rtp_packet_setsize(int bytes);
int rtp_packet_getsize();

struct rtp_payload_encoder;
rtp_payload_encoder* rtp_payload_encode_create(int payload_type, const char* encoding,
                                               uint16_t first_seq, uint32_t ssrc,
                                               const rtp_payload_handler* handler, void* param);
void rtp_payload_encode_destroy(rtp_payload_encoder* encoder);
// 0, -1 for bad arguments, -12 when a buffer was refused, or the handler's
// negative result. protected_tail is clamped to the frame length.
int rtp_payload_encode_input(rtp_payload_encoder* encoder, const void* frame, int bytes,
                             uint32_t timestamp, int protected_tail);
// The next sequence number and the last timestamp.
void rtp_payload_encode_getinfo(const rtp_payload_encoder* encoder, uint16_t* seq,
                                uint32_t* timestamp);
uint32_t rtp_payload_encode_get_ssrc(const rtp_payload_encoder* encoder);
void rtp_payload_encode_set_ssrc(rtp_payload_encoder* encoder, uint32_t ssrc);
rtp_payload_kind rtp_payload_encode_kind(const rtp_payload_encoder* encoder);
int rtp_payload_encode_max_size(const rtp_payload_encoder* encoder);

struct rtp_payload_decoder;
// Only handler->packet is used.
rtp_payload_decoder* rtp_payload_decode_create(int payload_type, const char* encoding,
                                               const rtp_payload_handler* handler, void* param);
void rtp_payload_decode_destroy(rtp_payload_decoder* decoder);
// One raw RTP packet. 0 handled (also a packet of another payload type,
// which is ignored), -1 unparsable, or the handler's negative result.
int rtp_payload_decode_input(rtp_payload_decoder* decoder, const void* packet, int bytes);
