#pragma once
// Byte layouts of the card files (documented in zelrecord.h) and their checked
// parsers. Nothing here trusts a value read from a card: every parser takes the
// byte count it may read and says whether the bytes are valid.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace zelrecord {

uint32_t crc32(const void* data, size_t length, uint32_t crc = 0);

constexpr char kRootMagic[8] = {'Z', 'E', 'L', 'C', 'A', 'R', 'D', '1'};
constexpr char kTableMagic[8] = {'Z', 'E', 'L', 'S', 'E', 'G', 'T', '1'};
constexpr char kFrameFileMagic[8] = {'Z', 'E', 'L', 'F', 'R', 'A', 'M', '1'};
constexpr char kKeyIndexMagic[8] = {'Z', 'E', 'L', 'K', 'I', 'D', 'X', '1'};
constexpr uint32_t kFrameRecordMagic = 0x4D52465Au;  // "ZFRM"
constexpr uint32_t kVersion = 1;

constexpr size_t kRootSize = 64;
constexpr size_t kFileHeaderSize = 32;
constexpr size_t kSegmentEntrySize = 48;
constexpr size_t kFrameRecordSize = 40;
constexpr size_t kKeyEntrySize = 24;

constexpr const char* kRootName = "record.zel";
constexpr const char* kFormatMarkerName = "FORMAT.FLG";
constexpr const char* kTableName = "SEGMENTS.ZST";

inline void put16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
inline void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline void put64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t get32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint64_t get64(const uint8_t* p) { return uint64_t(get32(p)) | (uint64_t(get32(p + 4)) << 32); }

struct RootIndex {
  uint32_t version = kVersion;
  uint32_t state = 1;
  uint32_t channels = 1;
  uint32_t flags = 0;
  int64_t created = 0;
  char deviceId[24] = {};
};

struct SegmentEntry {
  uint32_t fileNo = 0;
  int32_t first = 0;
  int32_t last = 0;
  uint16_t type = 0;
  uint8_t video = 1;
  uint8_t audio = 0;
  uint32_t frames = 0;
  uint32_t keys = 0;
  uint64_t fileBytes = 0;
  uint32_t closed = 0;
};

struct FrameRecord {
  uint8_t type = 0;
  uint8_t subType = 0;
  int8_t channel = 0;
  uint32_t frameNo = 0;
  uint32_t length = 0;
  uint64_t timestamp = 0;
  int32_t showTime = 0;
  uint32_t dataCrc = 0;
};

struct KeyEntry {
  int32_t showTime = 0;
  uint32_t frameNo = 0;
  uint64_t offset = 0;
  uint64_t timestamp = 0;
};

void encodeRoot(const RootIndex& r, uint8_t out[kRootSize]);
// False when the magic or the CRC does not match.
bool decodeRoot(const uint8_t* in, size_t length, RootIndex* r);

// A file header of a table, frame file or key index: magic, version, three
// values and the CRC.
void encodeFileHeader(const char magic[8], uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                      uint8_t out[kFileHeaderSize]);
bool decodeFileHeader(const uint8_t* in, size_t length, const char magic[8], uint32_t* version,
                      uint32_t* a, uint32_t* b, uint32_t* c, uint32_t* d);

void encodeSegment(const SegmentEntry& s, uint8_t out[kSegmentEntrySize]);
bool decodeSegment(const uint8_t* in, size_t length, SegmentEntry* s);

void encodeFrameRecord(const FrameRecord& f, uint8_t out[kFrameRecordSize]);
bool decodeFrameRecord(const uint8_t* in, size_t length, FrameRecord* f);

void encodeKeyEntry(const KeyEntry& k, uint8_t out[kKeyEntrySize]);
void decodeKeyEntry(const uint8_t* in, KeyEntry* k);

bool isKeyFrame(int type, int subType);

std::string channelDirName(int channel);         // "REC/CH0"
std::string frameFileName(uint32_t fileNo);      // "00000001.ZFR"
std::string keyIndexName(uint32_t fileNo);       // "00000001.ZKI"

}  // namespace zelrecord
