/*
 * Runs the payload packer and unpacker with handlers that store each result in a list, so that a
 * test can work on plain byte vectors. Pack and Unpack each create an object, feed it, destroy it
 * and return the list. The handler functions are static and find their collector through the user
 * pointer given at creation, so the collector has to outlive the encoder or decoder. The remaining
 * helpers build repeatable test input.
 */
#pragma once
// Helpers of the payload kit tests: a packer and an unpacker that collect
// what they produce.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "rtppayload/rtp_packet.h"
#include "rtppayload/rtp_payload.h"

namespace kit_test {

typedef std::vector<uint8_t> Bytes;

// Alloc hands out the same buffer for every packet, and a resize may move it. Out therefore has to
// copy the bytes into the list before the next Alloc.
struct Packets {
  std::vector<Bytes> list;
  Bytes buffer;
  static void* Alloc(void* p, int n) {
    Packets* s = static_cast<Packets*>(p);
    s->buffer.resize(size_t(n));
    return s->buffer.data();
  }
  // Nothing to release: the buffer belongs to Packets and is used again.
  static void Free(void*, void*) {}
  static int Out(void* p, const void* d, int n, uint32_t, int) {
    const uint8_t* b = static_cast<const uint8_t*>(d);
    static_cast<Packets*>(p)->list.emplace_back(b, b + n);
    return 0;
  }
};

struct Unit {
  Bytes data;
  uint32_t ts;
  int flags;
};
struct Units {
  std::vector<Unit> list;
  static int Out(void* p, const void* d, int n, uint32_t ts, int flags) {
    const uint8_t* b = static_cast<const uint8_t*>(d);
    static_cast<Units*>(p)->list.push_back(Unit{Bytes(b, b + n), ts, flags});
    return 0;
  }
};

inline rtp_payload_handler PacketHandler() {
  rtp_payload_handler h{&Packets::Alloc, &Packets::Free, &Packets::Out};
  return h;
}
inline rtp_payload_handler UnitHandler() {
  rtp_payload_handler h{nullptr, nullptr, &Units::Out};
  return h;
}

// Deterministic bytes without start codes (no two zero bytes in a row).
inline Bytes Filler(size_t n, uint8_t seed) {
  Bytes b(n);
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    // Setting the low bit makes every byte odd, so no byte is zero and filler can never look like
    // a start code.
    b[i] = uint8_t((x >> 16) | 1);
  }
  return b;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A NAL unit: header byte(s) then filler.
inline Bytes Nal264(uint8_t type, size_t size, uint8_t seed = 1) {
  Bytes b = Filler(size, seed);
  // Overwrites the first filler byte, so size must be at least 1. Type 5 gives 0x65.
  b[0] = uint8_t(0x60 | type);
  return b;
}
inline Bytes Nal265(uint8_t type, size_t size, uint8_t seed = 1) {
  Bytes b = Filler(size, seed);
  // The H.265 header takes two bytes, so size must be at least 2.
  b[0] = uint8_t(type << 1);
  b[1] = 1;
  return b;
}

inline const Bytes kStart4{0, 0, 0, 1};
inline const Bytes kStart3{0, 0, 1};

// Packs a frame and returns the packets.
inline std::vector<Bytes> Pack(int pt, const char* name, const Bytes& frame, int tail,
                               uint32_t ts = 9000, uint16_t seq = 100, uint32_t ssrc = 77) {
  Packets out;
  rtp_payload_handler h = PacketHandler();
  rtp_payload_encoder* e = rtp_payload_encode_create(pt, name, seq, ssrc, &h, &out);
  // A refused format gives an empty list, as does a frame that yields no packets, so callers check
  // the count.
  if (!e) return {};
  rtp_payload_encode_input(e, frame.data(), int(frame.size()), ts, tail);
  rtp_payload_encode_destroy(e);
  return out.list;
}

inline std::vector<Unit> Unpack(int pt, const char* name, const std::vector<Bytes>& packets) {
  Units out;
  rtp_payload_handler h = UnitHandler();
  rtp_payload_decoder* d = rtp_payload_decode_create(pt, name, &h, &out);
  if (!d) return {};
  // Results are ignored on purpose of the loop: one refused packet does not keep the later ones
  // from being fed.
  for (const Bytes& p : packets) rtp_payload_decode_input(d, p.data(), int(p.size()));
  rtp_payload_decode_destroy(d);
  return out.list;
}

}  // namespace kit_test
