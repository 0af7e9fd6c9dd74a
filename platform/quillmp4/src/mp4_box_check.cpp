#include "mp4_box_check.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace quillmp4 {
namespace {

// Entries a table inside a box cut by the end of the file may state beyond
// what its bytes hold (a crash cuts the last fragment; its tables are small).
constexpr uint64_t kCutAllowance = 4096;
// Samples the track runs of a file may state beyond one per byte.
constexpr uint64_t kSampleAllowance = 65536;
constexpr int kMaxDepth = 16;

uint32_t fourcc(const char *s) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
         uint32_t(uint8_t(s[3]));
}

std::string typeText(uint32_t t) {
  std::string s;
  for (int i = 3; i >= 0; --i) {
    const char c = char((t >> (8 * i)) & 0xFF);
    s += (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  return s;
}

class Walker {
 public:
  Walker(FILE *f, uint64_t size) : f_(f), fileSize_(size) {}

  bool run(std::string *error) {
    walk(0, fileSize_, 0, true);
    if (!fault_.empty()) {
      *error = fault_;
      return false;
    }
    return true;
  }

 private:
  FILE *f_;
  uint64_t fileSize_;
  uint64_t runSamples_ = 0;
  uint32_t handler_ = 0;  // the handler type of the track walked last (its hdlr)
  std::string fault_;

  bool refuse(const std::string &why) {
    if (fault_.empty()) fault_ = why;
    return false;
  }

  // Up to n bytes at offset (fewer at the end of the file).
  std::vector<uint8_t> read(uint64_t offset, size_t n) {
    std::vector<uint8_t> b;
    if (offset >= fileSize_) return b;
    if (n > fileSize_ - offset) n = size_t(fileSize_ - offset);
    b.resize(n);
    if (fseeko(f_, off_t(offset), SEEK_SET) != 0) return {};
    b.resize(fread(b.data(), 1, n, f_));
    return b;
  }
  static uint64_t less(uint64_t a, uint64_t b) { return a > b ? a - b : 0; }
  static uint32_t be32(const uint8_t *p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
  }
  static uint64_t be64(const uint8_t *p) { return (uint64_t(be32(p)) << 32) | be32(p + 4); }

  // The children of [begin, end); top is true for the file itself.
  bool walk(uint64_t begin, uint64_t end, int depth, bool top) {
    if (depth > kMaxDepth) return true;  // the demuxer stops descending too
    uint64_t pos = begin;
    while (end - pos >= 8) {
      const std::vector<uint8_t> h = read(pos, 16);
      if (h.size() < 8) return true;  // cut inside a box header: the demuxer stops there
      uint64_t size = be32(h.data());
      const uint32_t type = be32(h.data() + 4);
      uint64_t header = 8;
      if (size == 1) {
        if (h.size() < 16) return true;
        size = be64(h.data() + 8);
        header = 16;
      } else if (size == 0) {
        size = (top ? fileSize_ : end) - pos;
      }
      if (size < header) return true;  // not a box; the demuxer gives up on the rest here
      if (size > end - pos) {
        if (!top) size = end - pos;  // cut to the parent, as the demuxer does
      }
      // May lie past the file's end at the top; a 64-bit size near 2^64
      // would wrap around to before pos (and walk the same boxes for ever).
      const uint64_t boxEnd = size > UINT64_MAX - pos ? UINT64_MAX : pos + size;
      const bool cut = boxEnd > fileSize_;
      if (cut && top && !mayRunPastEnd(type))
        return refuse("box '" + typeText(type) + "' runs past the end of the file");
      if (!box(type, pos + header, boxEnd, cut, depth)) return false;
      if (cut) return true;
      pos = boxEnd;
    }
    return true;
  }

  static bool mayRunPastEnd(uint32_t type) {
    return type == fourcc("moof") || type == fourcc("mdat") || type == fourcc("mfra") || type == fourcc("free") ||
           type == fourcc("skip");
  }

  bool box(uint32_t type, uint64_t begin, uint64_t end, bool cut, int depth) {
    static const char *const containers[] = {"moov", "trak", "mdia", "minf", "stbl", "edts", "mvex",
                                             "moof", "traf", "mfra", "dinf", "udta", "sinf", "schi"};
    if (type == fourcc("trak")) handler_ = 0;  // until this track's hdlr
    for (const char *c : containers)
      if (type == fourcc(c)) return walk(begin, end, depth + 1, false);
    if (type == fourcc("stsd")) return sampleDescriptions(begin, end, cut, depth);
    if (type == fourcc("hdlr")) {
      // Version and flags, pre-defined, then the handler type; the demuxer
      // takes a track's sample entries as video or sound by it.
      const std::vector<uint8_t> b = read(begin, 12);
      if (b.size() == 12) handler_ = be32(b.data() + 8);
      return true;
    }
    return table(type, begin, end, cut);
  }

  // Bytes of [begin, end) the file holds.
  uint64_t held(uint64_t begin, uint64_t end) const {
    const uint64_t e = end < fileSize_ ? end : fileSize_;
    return e > begin ? e - begin : 0;
  }

  bool checkCount(uint32_t type, uint64_t count, uint64_t entryBits, uint64_t room, bool cut) {
    const uint64_t need = (count * entryBits + 7) / 8;  // count < 2^32, entryBits small: no overflow
    if (need <= room) return true;
    if (cut && count <= kCutAllowance) return true;
    return refuse("box '" + typeText(type) + "' states " + std::to_string(count) +
                  " entries, more than its bytes hold");
  }

  bool table(uint32_t type, uint64_t begin, uint64_t end, bool cut) {
    struct Simple {
      const char *type;
      unsigned bits;
    };
    static const Simple simple[] = {{"stts", 64}, {"ctts", 64}, {"stss", 32}, {"stps", 32},
                                    {"stco", 32}, {"co64", 64}, {"stsc", 96}, {"dref", 64}};
    const uint64_t room = held(begin, end);
    // The demuxer reads a table's fields and count even where its box is too
    // short to hold them: from the bytes after it, and as zeros past the end
    // of the file. So does the check, which then finds no room for the entries.
    std::vector<uint8_t> b = read(begin, 64);
    b.resize(64, 0);
    const uint8_t version = b[0];
    const uint32_t flags = be32(b.data()) & 0xFFFFFF;
    const uint8_t *p = b.data() + 4;
    const uint64_t left = less(room, 4);
    for (const Simple &s : simple)
      if (type == fourcc(s.type)) return checkCount(type, be32(p), s.bits, less(left, 4), cut);
    if (type == fourcc("stsz")) {
      if (be32(p) != 0) return true;  // one size for every sample: no table
      return checkCount(type, be32(p + 4), 32, less(left, 8), cut);
    }
    if (type == fourcc("stz2")) {
      return checkCount(type, be32(p + 4), p[3], less(left, 8), cut);
    }
    if (type == fourcc("elst")) return checkCount(type, be32(p), version == 1 ? 160 : 96, less(left, 4), cut);
    if (type == fourcc("sbgp")) {
      const uint64_t at = version == 1 ? 8 : 4;
      return checkCount(type, be32(p + at), 64, less(left, at + 4), cut);
    }
    if (type == fourcc("trun")) {
      uint64_t fixed = 4;
      if (flags & 0x1) fixed += 4;
      if (flags & 0x4) fixed += 4;
      unsigned entryBits = 0;
      for (uint32_t f : {0x100u, 0x200u, 0x400u, 0x800u})
        if (flags & f) entryBits += 32;
      const uint64_t count = be32(p);
      runSamples_ += count;
      if (runSamples_ > fileSize_ + kSampleAllowance)
        return refuse("track runs state " + std::to_string(runSamples_) + " samples, more than the file can hold");
      return entryBits == 0 || checkCount(type, count, entryBits, less(left, fixed), cut);
    }
    if (type == fourcc("tfra")) {
      const uint32_t lengths = be32(p + 4);
      const unsigned entryBytes = (version == 1 ? 16 : 8) + ((lengths >> 4) & 3) + 1 + ((lengths >> 2) & 3) + 1 +
                                  (lengths & 3) + 1;
      return checkCount(type, be32(p + 8), entryBytes * 8, less(left, 12), cut);
    }
    if (type == fourcc("sidx")) {
      const uint64_t at = version == 0 ? 20 : 28;
      const uint64_t count = (uint64_t(p[at]) << 8) | p[at + 1];
      return checkCount(type, count, 96, less(left, at + 2), cut);
    }
    return true;
  }

  // stsd: the count of sample entries, then each entry's boxes after its
  // fixed part (decoder configuration, esds descriptors). The demuxer reads
  // each of the stated entries by its own size, even where that runs past the
  // end of the stsd box (it seeks back to that end afterwards), so the
  // entries are walked as far as the file holds them, not only to the box's end.
  bool sampleDescriptions(uint64_t begin, uint64_t end, bool cut, int depth) {
    const uint64_t room = held(begin, end);
    const std::vector<uint8_t> b = read(begin, 8);
    if (b.size() < 8) return true;
    const uint32_t count = be32(b.data() + 4);
    if (!checkCount(fourcc("stsd"), count, 64, less(room, 8), cut)) return false;
    uint64_t pos = begin + 8;
    for (uint32_t n = 0; n < count && pos < fileSize_ && fileSize_ - pos >= 8; ++n) {
      const std::vector<uint8_t> h = read(pos, 8);
      if (h.size() < 8) break;
      uint64_t size = be32(h.data());
      if (size < 8) break;  // the demuxer refuses the entry
      if (size > fileSize_ - pos) size = fileSize_ - pos;
      // Video sample entries have 78 bytes before their boxes, audio ones 28
      // (36 or 52 in QuickTime versions 1 and 2; their extra fields are walked
      // as boxes that fail to parse and stop the walk, which is harmless). The
      // demuxer tells them apart by the track's handler first, by the entry's
      // code where the handler is neither.
      const bool video = handler_ == fourcc("vide") ||
                         (handler_ != fourcc("soun") && isVideoEntry(be32(h.data() + 4)));
      const uint64_t fixed = video ? 78 : 28;
      if (size > 8 + fixed && !entryBoxes(pos + 8 + fixed, pos + size, depth + 1)) return false;
      pos += size;
    }
    return true;
  }

  static bool isVideoEntry(uint32_t t) {
    for (const char *v : {"avc1", "avc3", "hvc1", "hev1", "mp4v", "encv"})
      if (t == fourcc(v)) return true;
    return false;
  }

  // The boxes after a sample entry's fixed part. The demuxer reads them as it
  // reads any box, so a table box found there (an stco, stsz, ...) sizes its
  // table from its count as it would in its place: it is checked alike.
  bool entryBoxes(uint64_t begin, uint64_t end, int depth) {
    if (depth > kMaxDepth) return true;
    uint64_t pos = begin;
    while (end - pos >= 8) {
      const std::vector<uint8_t> h = read(pos, 8);
      if (h.size() < 8) return true;
      uint64_t size = be32(h.data());
      if (size < 8) return true;
      const bool cut = size > fileSize_ - pos;
      if (size > end - pos) size = end - pos;
      const uint32_t type = be32(h.data() + 4);
      if (type == fourcc("esds")) {
        if (!descriptors(pos + 12, pos + size, 0)) return false;
      } else if (type == fourcc("hvcC")) {
        if (!hevcConfig(pos + 8, pos + size)) return false;
      } else if (type == fourcc("wave")) {
        if (!entryBoxes(pos + 8, pos + size, depth + 1)) return false;
      } else if (!box(type, pos + 8, pos + size, cut, depth + 1)) {
        return false;
      }
      pos += size;
    }
    return true;
  }

  // HEVC decoder configuration: after 22 fixed bytes, arrays of NAL units,
  // each unit with a 16-bit length. Every stated unit must lie within the
  // box: the bitstream filter that turns them into Annex B grows its buffer
  // once per unit, so a short box stating 255 x 65535 empty units would keep
  // it busy for seconds.
  bool hevcConfig(uint64_t begin, uint64_t end) {
    const uint64_t room = held(begin, end);
    if (room < 23 || room > (1u << 20)) return true;  // too short for arrays (read as Annex B), or huge but in the file
    const std::vector<uint8_t> b = read(begin, size_t(room));
    std::string why;
    return hevcConfigHolds(b.data(), b.size(), &why) || refuse(why);
  }

  // MPEG-4 descriptors: tag, a length in up to four 7-bit groups, then the
  // body; the length must lie within the enclosing bytes.
  bool descriptors(uint64_t begin, uint64_t end, int depth) {
    if (depth > 8 || end <= begin) return true;
    const uint64_t room = end - begin;
    const std::vector<uint8_t> b = read(begin, size_t(room < (1u << 20) ? room : (1u << 20)));
    size_t i = 0;
    while (i + 2 <= b.size()) {
      const uint8_t tag = b[i++];
      uint64_t len = 0;
      for (int n = 0; n < 4 && i < b.size(); ++n) {
        const uint8_t c = b[i++];
        len = (len << 7) | (c & 0x7F);
        if (!(c & 0x80)) break;
      }
      if (len > room - i)
        return refuse("esds descriptor states " + std::to_string(len) + " bytes, more than its box holds");
      // ES (3) and decoder config (4) descriptors hold further descriptors
      // after their own fields.
      size_t fields = len;
      if (tag == 3 && i + 3 <= b.size()) {
        const uint8_t flags = b[i + 2];
        fields = 3;
        if (flags & 0x80) fields += 2;
        if ((flags & 0x40) && i + fields < b.size()) fields += 1 + b[i + fields];
        if (flags & 0x20) fields += 2;
      } else if (tag == 4) {
        fields = 13;
      }
      if (fields < len && i + len <= b.size() && !descriptors(begin + i + fields, begin + i + len, depth + 1))
        return false;
      i += size_t(len);
    }
    return true;
  }
};

}  // namespace

bool hevcConfigHolds(const uint8_t *b, size_t n, std::string *why) {
  if (n < 23 || (n >= 4 && b[0] == 0 && b[1] == 0 && (b[2] == 1 || (b[2] == 0 && b[3] == 1)))) return true;
  size_t i = 22;
  const unsigned arrays = b[i++];
  for (unsigned a = 0; a < arrays; ++a) {
    if (n - i < 3) {
      *why = "hvcC states more NAL unit arrays than it holds";
      return false;
    }
    const unsigned count = (unsigned(b[i + 1]) << 8) | b[i + 2];
    i += 3;
    for (unsigned k = 0; k < count; ++k) {
      if (n - i < 2) {
        *why = "hvcC states more NAL units than it holds";
        return false;
      }
      const size_t len = (size_t(b[i]) << 8) | b[i + 1];
      i += 2;
      if (len > n - i) {
        *why = "hvcC NAL unit runs past its box";
        return false;
      }
      i += len;
    }
  }
  return true;
}

bool checkMp4Boxes(const std::string &path, std::string *error) {
  std::unique_ptr<FILE, int (*)(FILE *)> f(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!f) return true;  // the demuxer's own open says why
  if (fseeko(f.get(), 0, SEEK_END) != 0) return true;
  const off_t size = ftello(f.get());
  if (size < 0) return true;
  return Walker(f.get(), uint64_t(size)).run(error);
}

}  // namespace quillmp4
