/*
 * Turns the card's records into fixed-size little-endian blocks and back. An encoder and its
 * decoder share the same offsets, so a field moved in one must move in the other. Except for key
 * entries, a block ends in a CRC-32 of the bytes before it: the encoder zeroes the block, fills it
 * and adds the CRC last, and the decoder checks length and CRC before it reads a field.
 */
#include "format.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdio>

namespace zelrecord {

uint32_t crc32(const void* data, size_t length, uint32_t crc) {
  // The CRC-32 of zlib and gzip (IEEE, reflected), continued from crc.
  return libdeflate_crc32(crc, data, length);
}

void encodeRoot(const RootIndex& r, uint8_t out[kRootSize]) {
  std::memset(out, 0, kRootSize);
  std::memcpy(out, kRootMagic, 8);
  put32(out + 8, r.version);
  put32(out + 12, r.state);
  put32(out + 16, r.channels);
  put32(out + 20, r.flags);
  put64(out + 24, uint64_t(r.created));
  std::memcpy(out + 32, r.deviceId, sizeof(r.deviceId));
  put32(out + 60, crc32(out, 60));
}

bool decodeRoot(const uint8_t* in, size_t length, RootIndex* r) {
  if (length < kRootSize || std::memcmp(in, kRootMagic, 8) != 0) return false;
  if (get32(in + 60) != crc32(in, 60)) return false;
  r->version = get32(in + 8);
  r->state = get32(in + 12);
  r->channels = get32(in + 16);
  r->flags = get32(in + 20);
  r->created = int64_t(get64(in + 24));
  std::memcpy(r->deviceId, in + 32, sizeof(r->deviceId));
  // The stored id may fill all 24 bytes without a terminator; this cuts it to 23 characters at
  // most.
  r->deviceId[sizeof(r->deviceId) - 1] = 0;
  return true;
}

void encodeFileHeader(const char magic[8], uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                      uint8_t out[kFileHeaderSize]) {
  std::memset(out, 0, kFileHeaderSize);
  std::memcpy(out, magic, 8);
  put32(out + 8, kVersion);
  put32(out + 12, a);
  put32(out + 16, b);
  put32(out + 20, c);
  put32(out + 24, d);
  put32(out + 28, crc32(out, 28));
}

// The version is handed back unjudged for the caller to compare. On false the outputs stay
// untouched.
bool decodeFileHeader(const uint8_t* in, size_t length, const char magic[8], uint32_t* version,
                      uint32_t* a, uint32_t* b, uint32_t* c, uint32_t* d) {
  if (length < kFileHeaderSize || std::memcmp(in, magic, 8) != 0) return false;
  if (get32(in + 28) != crc32(in, 28)) return false;
  *version = get32(in + 8);
  *a = get32(in + 12);
  *b = get32(in + 16);
  *c = get32(in + 20);
  *d = get32(in + 24);
  return true;
}

void encodeSegment(const SegmentEntry& s, uint8_t out[kSegmentEntrySize]) {
  std::memset(out, 0, kSegmentEntrySize);
  put32(out + 0, s.fileNo);
  put32(out + 4, uint32_t(s.first));
  put32(out + 8, uint32_t(s.last));
  put16(out + 12, s.type);
  out[14] = s.video;
  out[15] = s.audio;
  put32(out + 16, s.frames);
  put32(out + 20, s.keys);
  put64(out + 24, s.fileBytes);
  put32(out + 32, s.closed);
  put32(out + 44, crc32(out, 44));
}

bool decodeSegment(const uint8_t* in, size_t length, SegmentEntry* s) {
  if (length < kSegmentEntrySize || get32(in + 44) != crc32(in, 44)) return false;
  s->fileNo = get32(in + 0);
  s->first = int32_t(get32(in + 4));
  s->last = int32_t(get32(in + 8));
  s->type = get16(in + 12);
  s->video = in[14];
  s->audio = in[15];
  s->frames = get32(in + 16);
  s->keys = get32(in + 20);
  s->fileBytes = get64(in + 24);
  s->closed = get32(in + 32);
  // A matching CRC does not make the values sensible, so they are checked too: first equal to last
  // passes, a reversed range does not. *s is already filled here, so callers must drop it on
  // false.
  if (s->last < s->first || (s->video != 1 && s->video != 2)) return false;
  return true;
}

void encodeFrameRecord(const FrameRecord& f, uint8_t out[kFrameRecordSize]) {
  std::memset(out, 0, kFrameRecordSize);
  put32(out + 0, kFrameRecordMagic);
  out[4] = f.type;
  out[5] = f.subType;
  // Channel -1 is stored as 0xFF, and the int8_t cast in decodeFrameRecord restores it.
  out[6] = uint8_t(f.channel);
  put32(out + 8, f.frameNo);
  put32(out + 12, f.length);
  put64(out + 16, f.timestamp);
  put32(out + 24, uint32_t(f.showTime));
  put32(out + 28, f.dataCrc);
  put32(out + 36, crc32(out, 36));
}

bool decodeFrameRecord(const uint8_t* in, size_t length, FrameRecord* f) {
  if (length < kFrameRecordSize || get32(in) != kFrameRecordMagic) return false;
  if (get32(in + 36) != crc32(in, 36)) return false;
  f->type = in[4];
  f->subType = in[5];
  f->channel = int8_t(in[6]);
  f->frameNo = get32(in + 8);
  f->length = get32(in + 12);
  f->timestamp = get64(in + 16);
  f->showTime = int32_t(get32(in + 24));
  f->dataCrc = get32(in + 28);
  // Exactly 16 MiB still passes. The cap bounds the buffer a reader allocates from a length found
  // on the card.
  return f->length <= 16u * 1024u * 1024u;
}

void encodeKeyEntry(const KeyEntry& k, uint8_t out[kKeyEntrySize]) {
  put32(out + 0, uint32_t(k.showTime));
  put32(out + 4, k.frameNo);
  put64(out + 8, k.offset);
  put64(out + 16, k.timestamp);
}

// Key entries carry no CRC and no length is passed: the caller must supply 24 readable bytes and
// check the values, as ChannelCursor::keyList does against the frame file.
void decodeKeyEntry(const uint8_t* in, KeyEntry* k) {
  k->showTime = int32_t(get32(in + 0));
  k->frameNo = get32(in + 4);
  k->offset = get64(in + 8);
  k->timestamp = get64(in + 16);
}

// Subtype 2 counts for type 2 alone: (2, 2) is a key frame, (1, 2) is not.
bool isKeyFrame(int type, int subType) {
  return (type == 1 && subType == 1) || (type == 2 && (subType == 1 || subType == 2));
}

std::string channelDirName(int channel) { return "REC/CH" + std::to_string(channel); }

std::string frameFileName(uint32_t fileNo) {
  char b[32];
  std::snprintf(b, sizeof b, "%08u.ZFR", fileNo);
  return b;
}

std::string keyIndexName(uint32_t fileNo) {
  char b[32];
  std::snprintf(b, sizeof b, "%08u.ZKI", fileNo);
  return b;
}

}  // namespace zelrecord
