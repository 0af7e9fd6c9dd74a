#include "vidaplay/annexb.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VIDAPLAY_AVX2_WALK 1
#endif

namespace vidaplay {
namespace {

// Reads bits from an RBSP (emulation prevention bytes already removed).
class BitReader {
 public:
  BitReader(const uint8_t *data, size_t size) : data_(data), size_(size) {}

  bool ok() const { return ok_; }

  uint32_t bits(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 1) | bit();
    return v;
  }
  uint32_t bit() {
    if (pos_ >= size_ * 8) {
      ok_ = false;
      return 0;
    }
    uint32_t b = (data_[pos_ / 8] >> (7 - pos_ % 8)) & 1u;
    ++pos_;
    return b;
  }
  void skip(size_t n) {
    if (pos_ + n > size_ * 8) {
      ok_ = false;
      pos_ = size_ * 8;
    } else {
      pos_ += n;
    }
  }
  // Exp-Golomb unsigned; values above 2^31 - 2 mark the stream broken.
  uint32_t ue() {
    int zeros = 0;
    while (ok_ && bit() == 0) {
      if (++zeros > 31) {
        ok_ = false;
        return 0;
      }
    }
    if (!ok_) return 0;
    if (zeros == 0) return 0;
    uint64_t v = (uint64_t{1} << zeros) - 1 + bits(zeros);
    if (v > 0x7FFFFFFEu) {
      ok_ = false;
      return 0;
    }
    return static_cast<uint32_t>(v);
  }
  int32_t se() {
    uint32_t k = ue();
    return (k & 1) ? static_cast<int32_t>((k + 1) / 2) : -static_cast<int32_t>(k / 2);
  }

 private:
  const uint8_t *data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

std::vector<uint8_t> toRbsp(const uint8_t *nal, size_t size, size_t headerBytes) {
  std::vector<uint8_t> out;
  if (size <= headerBytes) return out;
  out.reserve(size);
  int zeros = 0;
  for (size_t i = headerBytes; i < size; ++i) {
    uint8_t b = nal[i];
    if (zeros >= 2 && b == 0x03) {
      zeros = 0;
      continue;
    }
    zeros = (b == 0) ? zeros + 1 : 0;
    out.push_back(b);
  }
  return out;
}

int nalType(const uint8_t *nal, size_t size, VideoCodec codec) {
  if (size < 1) return -1;
  if (codec == VideoCodec::H265) return (nal[0] >> 1) & 0x3F;
  return nal[0] & 0x1F;
}

bool sizeInRange(int64_t w, int64_t h) {
  return w > 0 && h > 0 && w <= kMaxPictureSide && h <= kMaxPictureSide;
}

void skipScalingList(BitReader &br, int count) {
  int last = 8, next = 8;
  for (int j = 0; j < count && br.ok(); ++j) {
    if (next != 0) {
      int delta = br.se();
      next = (last + delta + 256) % 256;
    }
    last = (next == 0) ? last : next;
  }
}

}  // namespace

namespace {

// The byte-by-byte end of the walk (and the whole of it on machines without
// vector compares).
size_t nextStartCodeTail(const uint8_t *data, size_t size, size_t pos, size_t *codeStart) {
  for (; pos + 2 < size; ++pos) {
    if (data[pos] == 0 && data[pos + 1] == 0 && data[pos + 2] == 1) {
      *codeStart = pos;
      return pos + 3;
    }
  }
  *codeStart = size;
  return size;
}

// Coded slices are nearly random bytes: a 1 (or a 0) comes every 256 bytes or
// so, two zeros in a row only every 64 KiB. So the walk looks 16 (or 32)
// bytes at a time for two zeros in a row and checks the byte after them only
// there.
size_t nextStartCodeSse2(const uint8_t *data, size_t size, size_t pos, size_t *codeStart) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  while (pos + 17 <= size) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + pos));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + pos + 1));
    unsigned pairs = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, zero), _mm_cmpeq_epi8(b, zero))));
    while (pairs) {
      const size_t at = pos + static_cast<size_t>(__builtin_ctz(pairs));
      if (at + 2 < size && data[at + 2] == 1) {
        *codeStart = at;
        return at + 3;
      }
      pairs &= pairs - 1;
    }
    pos += 16;
  }
#endif
  return nextStartCodeTail(data, size, pos, codeStart);
}

#if defined(VIDAPLAY_AVX2_WALK)
// 64 bytes a turn: one test of the whole turn for a zero pair, the bit walk
// only where there is one. The last bytes go to the 16-byte walk.
__attribute__((target("avx2"))) size_t nextStartCodeAvx2(const uint8_t *data, size_t size, size_t pos,
                                                         size_t *codeStart) {
  const __m256i zero = _mm256_setzero_si256();
  while (pos + 65 <= size) {
    const uint8_t *p = data + pos;
    const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 1));
    const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 32));
    const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 33));
    const __m256i z0 = _mm256_and_si256(_mm256_cmpeq_epi8(a0, zero), _mm256_cmpeq_epi8(b0, zero));
    const __m256i z1 = _mm256_and_si256(_mm256_cmpeq_epi8(a1, zero), _mm256_cmpeq_epi8(b1, zero));
    if (_mm256_testz_si256(_mm256_or_si256(z0, z1), _mm256_or_si256(z0, z1))) {
      pos += 64;
      continue;
    }
    uint64_t pairs = uint64_t(uint32_t(_mm256_movemask_epi8(z0))) |
                     (uint64_t(uint32_t(_mm256_movemask_epi8(z1))) << 32);
    while (pairs) {
      const size_t at = pos + static_cast<size_t>(__builtin_ctzll(pairs));
      if (at + 2 < size && data[at + 2] == 1) {
        *codeStart = at;
        return at + 3;
      }
      pairs &= pairs - 1;
    }
    pos += 64;
  }
  return nextStartCodeSse2(data, size, pos, codeStart);
}
#endif

using StartCodeWalk = size_t (*)(const uint8_t *, size_t, size_t, size_t *);

StartCodeWalk chooseStartCodeWalk() {
#if defined(VIDAPLAY_AVX2_WALK)
  if (__builtin_cpu_supports("avx2")) return &nextStartCodeAvx2;
#endif
  return &nextStartCodeSse2;
}

// Offset of the first byte after the next start code at or after pos, or size.
size_t nextStartCode(const uint8_t *data, size_t size, size_t pos, size_t *codeStart) {
  static const StartCodeWalk walk = chooseStartCodeWalk();
  return walk(data, size, pos, codeStart);
}

// Calls fn for each NAL unit in order until it returns false.
template <typename Fn>
void forEachNal(const uint8_t *data, size_t size, VideoCodec codec, Fn fn) {
  if (!data || size < 3) return;
  size_t codeStart = 0;
  size_t start = nextStartCode(data, size, 0, &codeStart);
  while (start < size) {
    size_t nextCode = 0;
    size_t next = nextStartCode(data, size, start, &nextCode);
    size_t end = nextCode;
    while (end > start && data[end - 1] == 0) --end;
    if (end > start) {
      NalUnit u{data + start, end - start, nalType(data + start, end - start, codec)};
      if (!fn(u)) return;
    }
    start = next;
  }
}

// Calls fn with the type of each NAL unit in order until it returns false,
// as forEachNal would, but reads a unit's type from its first byte without
// walking to its end first: a caller that stops at a unit never reads the
// rest of the buffer. (A unit whose first byte is zero may be empty, which
// only its end tells; there the walk goes on first.)
template <typename Fn>
void forEachNalType(const uint8_t *data, size_t size, VideoCodec codec, Fn fn) {
  if (!data || size < 3) return;
  size_t codeStart = 0;
  size_t start = nextStartCode(data, size, 0, &codeStart);
  while (start < size) {
    if (data[start] != 0 && !fn(nalType(data + start, size - start, codec))) return;
    size_t nextCode = 0;
    const size_t next = nextStartCode(data, size, start, &nextCode);
    if (data[start] == 0) {
      size_t end = nextCode;
      while (end > start && data[end - 1] == 0) --end;
      if (end > start && !fn(nalType(data + start, end - start, codec))) return;
    }
    start = next;
  }
}

bool isVclNal(VideoCodec codec, int type) {
  if (codec == VideoCodec::H264) return type >= 1 && type <= 5;
  if (codec == VideoCodec::H265) return type >= 0 && type <= 31;
  return false;
}

}  // namespace

std::vector<NalUnit> splitAnnexB(const uint8_t *data, size_t size, VideoCodec codec) {
  std::vector<NalUnit> units;
  forEachNal(data, size, codec, [&](const NalUnit &u) {
    units.push_back(u);
    return true;
  });
  return units;
}

bool isParameterSetNal(VideoCodec codec, int type) {
  if (codec == VideoCodec::H264) return type == 7 || type == 8;
  if (codec == VideoCodec::H265) return type == 32 || type == 33 || type == 34;
  return false;
}

bool isSpsNal(VideoCodec codec, int type) {
  if (codec == VideoCodec::H264) return type == 7;
  if (codec == VideoCodec::H265) return type == 33;
  return false;
}

bool isKeyPictureNal(VideoCodec codec, int type) {
  if (codec == VideoCodec::H264) return type == 5;
  if (codec == VideoCodec::H265) return type >= 16 && type <= 21;
  return false;
}

bool isKeyFrame(const uint8_t *data, size_t size, VideoCodec codec) {
  if (codec == VideoCodec::MJPEG) return data && size > 0;
  // The first slice decides; parameter sets and SEI come before it.
  bool key = false;
  forEachNalType(data, size, codec, [&](int type) {
    if (!isVclNal(codec, type)) return true;
    key = isKeyPictureNal(codec, type);
    return false;
  });
  return key;
}

std::vector<uint8_t> extractParameterSets(const uint8_t *data, size_t size, VideoCodec codec) {
  std::vector<uint8_t> out;
  for (const auto &n : splitAnnexB(data, size, codec)) {
    if (!isParameterSetNal(codec, n.type)) continue;
    // An H.265 parameter set of another layer (nuh_layer_id not 0) is one
    // the decoder ignores and the check of the sets never reads; handed to
    // the MP4 muxer, a garbled one kept its header writing busy for minutes.
    if (codec == VideoCodec::H265 && (n.size < 2 || (((n.data[0] & 1) << 5) | (n.data[1] >> 3)) != 0)) continue;
    static const uint8_t kStart[4] = {0, 0, 0, 1};
    out.insert(out.end(), kStart, kStart + 4);
    out.insert(out.end(), n.data, n.data + n.size);
  }
  return out;
}

bool hasCompleteParameterSets(const uint8_t *data, size_t size, VideoCodec codec) {
  bool vps = false, sps = false, pps = false;
  for (const auto &n : splitAnnexB(data, size, codec)) {
    if (codec == VideoCodec::H264) {
      sps |= n.type == 7;
      pps |= n.type == 8;
    } else if (codec == VideoCodec::H265) {
      vps |= n.type == 32;
      sps |= n.type == 33;
      pps |= n.type == 34;
    }
  }
  if (codec == VideoCodec::H264) return sps && pps;
  if (codec == VideoCodec::H265) return vps && sps && pps;
  return false;
}

namespace {

// The header bytes of the buffer's first NAL unit read as codec, past one
// access unit delimiter; false when it has none of two bytes.
bool leadingNalHeader(const uint8_t *data, size_t size, VideoCodec codec, uint8_t *b0, uint8_t *b1) {
  if (!data || size < 5) return false;
  size_t codeStart = 0;
  size_t start = nextStartCode(data, size, 0, &codeStart);
  for (int i = 0; i < 2 && start + 1 < size; ++i) {
    const int type = nalType(data + start, size - start, codec);
    const bool delimiter = codec == VideoCodec::H264 ? type == 9 : type == 35;
    if (!delimiter) {
      *b0 = data[start];
      *b1 = data[start + 1];
      return true;
    }
    start = nextStartCode(data, size, start, &codeStart);
  }
  return false;
}

// The buffer opens with a parameter set of codec: an H.264 SPS (forbidden
// bit clear, a reference idc), or the VPS of an H.265 base layer (layer 0,
// temporal id 0). Neither reads so from the other codec's usual units.
bool opensWithParameterSetOf(const uint8_t *data, size_t size, VideoCodec codec) {
  uint8_t b0 = 0, b1 = 0;
  if (!leadingNalHeader(data, size, codec, &b0, &b1)) return false;
  if (codec == VideoCodec::H264) return (b0 & 0x9F) == 0x07 && (b0 & 0x60) != 0;
  if (codec == VideoCodec::H265) return b0 == 0x40 && b1 == 0x01;
  return false;
}

}  // namespace

VideoCodec codecChangeOf(const uint8_t *data, size_t size, VideoCodec opened) {
  const VideoCodec other = opened == VideoCodec::H264   ? VideoCodec::H265
                           : opened == VideoCodec::H265 ? VideoCodec::H264
                                                        : VideoCodec::None;
  if (other == VideoCodec::None || !opensWithParameterSetOf(data, size, other)) return VideoCodec::None;
  int w = 0, h = 0;
  if (!hasCompleteParameterSets(data, size, other) || !pictureSizeFromAnnexB(data, size, other, &w, &h))
    return VideoCodec::None;
  if (pictureSizeFromAnnexB(data, size, opened, &w, &h)) return VideoCodec::None;
  return other;
}

bool parseH264SpsSize(const uint8_t *nal, size_t size, int *width, int *height) {
  if (!nal || size < 4 || (nal[0] & 0x1F) != 7) return false;
  std::vector<uint8_t> rbsp = toRbsp(nal, size, 1);
  BitReader br(rbsp.data(), rbsp.size());
  uint32_t profile = br.bits(8);
  br.skip(8);  // constraint flags
  br.skip(8);  // level
  if (br.ue() > 31) return false;  // sps id
  uint32_t chroma = 1;
  bool separate = false;
  switch (profile) {
    case 100: case 110: case 122: case 244: case 44: case 83: case 86:
    case 118: case 128: case 138: case 139: case 134: case 135: {
      chroma = br.ue();
      if (chroma > 3) return false;
      if (chroma == 3) separate = br.bit() != 0;
      if (br.ue() > 6) return false;  // bit depth luma - 8
      if (br.ue() > 6) return false;  // bit depth chroma - 8
      br.skip(1);  // qpprime_y_zero_transform_bypass
      if (br.bit()) {  // seq_scaling_matrix_present
        int lists = (chroma != 3) ? 8 : 12;
        for (int i = 0; i < lists && br.ok(); ++i)
          if (br.bit()) skipScalingList(br, i < 6 ? 16 : 64);
      }
      break;
    }
    default:
      break;
  }
  if (br.ue() > 12) return false;  // log2_max_frame_num - 4
  uint32_t pocType = br.ue();
  if (pocType == 0) {
    if (br.ue() > 12) return false;
  } else if (pocType == 1) {
    br.skip(1);
    br.se();
    br.se();
    uint32_t cycle = br.ue();
    if (cycle > 255) return false;
    for (uint32_t i = 0; i < cycle && br.ok(); ++i) br.se();
  } else if (pocType != 2) {
    return false;
  }
  br.ue();     // max_num_ref_frames
  br.skip(1);  // gaps_in_frame_num_allowed
  int64_t mbsW = int64_t{br.ue()} + 1;
  int64_t mapH = int64_t{br.ue()} + 1;
  bool frameMbsOnly = br.bit() != 0;
  if (!frameMbsOnly) br.skip(1);
  br.skip(1);  // direct_8x8_inference
  int64_t w = mbsW * 16;
  int64_t h = (frameMbsOnly ? 1 : 2) * mapH * 16;
  if (br.bit()) {  // frame_cropping
    int64_t l = br.ue(), r = br.ue(), t = br.ue(), b = br.ue();
    int64_t unitX = 1, unitY = frameMbsOnly ? 1 : 2;
    if (!separate && chroma != 0) {
      unitX = (chroma == 3) ? 1 : 2;
      unitY *= (chroma == 1) ? 2 : 1;
    }
    w -= (l + r) * unitX;
    h -= (t + b) * unitY;
  }
  if (!br.ok() || !sizeInRange(w, h)) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

bool parseH265SpsSize(const uint8_t *nal, size_t size, int *width, int *height) {
  if (!nal || size < 4 || ((nal[0] >> 1) & 0x3F) != 33) return false;
  std::vector<uint8_t> rbsp = toRbsp(nal, size, 2);
  BitReader br(rbsp.data(), rbsp.size());
  br.skip(4);  // vps id
  uint32_t maxSubLayers = br.bits(3);
  br.skip(1);  // temporal id nesting
  // profile_tier_level: general part, 96 bits.
  br.skip(96);
  bool subProfile[8] = {}, subLevel[8] = {};
  for (uint32_t i = 0; i < maxSubLayers; ++i) {
    subProfile[i] = br.bit() != 0;
    subLevel[i] = br.bit() != 0;
  }
  if (maxSubLayers > 0)
    for (uint32_t i = maxSubLayers; i < 8; ++i) br.skip(2);
  for (uint32_t i = 0; i < maxSubLayers; ++i) {
    if (subProfile[i]) br.skip(88);
    if (subLevel[i]) br.skip(8);
  }
  if (br.ue() > 15) return false;  // sps id
  uint32_t chroma = br.ue();
  if (chroma > 3) return false;
  bool separate = false;
  if (chroma == 3) separate = br.bit() != 0;
  int64_t w = br.ue();
  int64_t h = br.ue();
  if (br.bit()) {  // conformance window
    int64_t l = br.ue(), r = br.ue(), t = br.ue(), b = br.ue();
    int64_t subW = 1, subH = 1;
    if (!separate) {
      subW = (chroma == 1 || chroma == 2) ? 2 : 1;
      subH = (chroma == 1) ? 2 : 1;
    }
    w -= subW * (l + r);
    h -= subH * (t + b);
  }
  if (!br.ok() || !sizeInRange(w, h)) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

bool pictureSizeFromAnnexB(const uint8_t *data, size_t size, VideoCodec codec, int *width, int *height) {
  for (const auto &n : splitAnnexB(data, size, codec)) {
    if (!isSpsNal(codec, n.type)) continue;
    if (codec == VideoCodec::H264) return parseH264SpsSize(n.data, n.size, width, height);
    if (codec == VideoCodec::H265) return parseH265SpsSize(n.data, n.size, width, height);
  }
  return false;
}

size_t annexBToLengthPrefixed(const uint8_t *data, size_t size, VideoCodec codec, std::vector<uint8_t> *out) {
  out->clear();
  // A 4-byte size takes the place of a start code of 3 or 4 bytes: room for
  // the whole buffer and a few 3-byte codes; more grows the vector.
  out->reserve(size + 64);
  size_t units = 0;
  forEachNal(data, size, codec, [&](const NalUnit &u) {
    const uint32_t n = static_cast<uint32_t>(u.size);
    const uint8_t length[4] = {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
    out->insert(out->end(), length, length + 4);
    out->insert(out->end(), u.data, u.data + u.size);
    ++units;
    return true;
  });
  return units;
}

namespace {

// Chroma format and bit depths of an H.264 SPS of a High profile (the
// defaults, 4:2:0 at 8 bits, for the others).
bool h264SpsFormat(const uint8_t *nal, size_t size, uint32_t *chroma, uint32_t *lumaDepth, uint32_t *chromaDepth) {
  *chroma = 1;
  *lumaDepth = 8;
  *chromaDepth = 8;
  if (size < 4) return false;
  std::vector<uint8_t> rbsp = toRbsp(nal, size, 1);
  BitReader br(rbsp.data(), rbsp.size());
  const uint32_t profile = br.bits(8);
  br.skip(16);  // constraint flags, level
  if (br.ue() > 31) return false;
  switch (profile) {
    case 100: case 110: case 122: case 244: case 44: case 83: case 86:
    case 118: case 128: case 138: case 139: case 134: case 135:
      *chroma = br.ue();
      if (*chroma > 3) return false;
      if (*chroma == 3) br.skip(1);  // separate_colour_plane
      *lumaDepth = br.ue() + 8;
      *chromaDepth = br.ue() + 8;
      if (*lumaDepth > 14 || *chromaDepth > 14) return false;
      break;
    default:
      break;
  }
  return br.ok();
}

}  // namespace

bool h264DecoderConfiguration(const uint8_t *data, size_t size, std::vector<uint8_t> *out) {
  std::vector<NalUnit> sps, pps, ext;
  bool fits = true;
  forEachNal(data, size, VideoCodec::H264, [&](const NalUnit &u) {
    std::vector<NalUnit> *list = u.type == 7 ? &sps : u.type == 8 ? &pps : u.type == 13 ? &ext : nullptr;
    if (!list) return true;
    list->push_back(u);
    fits = u.size <= 0xFFFF && sps.size() <= 31 && pps.size() <= 255 && ext.size() <= 255;
    return fits;
  });
  if (!fits || sps.empty() || pps.empty() || sps.front().size < 4) return false;
  const NalUnit &first = sps.front();
  auto units = [&](const std::vector<NalUnit> &list) {
    for (const NalUnit &u : list) {
      out->push_back(uint8_t(u.size >> 8));
      out->push_back(uint8_t(u.size));
      out->insert(out->end(), u.data, u.data + u.size);
    }
  };
  out->clear();
  out->push_back(1);              // configuration version
  out->push_back(first.data[1]);  // profile
  out->push_back(first.data[2]);  // profile compatibility
  out->push_back(first.data[3]);  // level
  out->push_back(0xFF);           // 4-byte sizes
  out->push_back(uint8_t(0xE0 | sps.size()));
  units(sps);
  out->push_back(uint8_t(pps.size()));
  units(pps);
  const uint8_t profile = first.data[1];
  if (profile != 66 && profile != 77 && profile != 88) {
    uint32_t chroma, luma, chromaDepth;
    if (!h264SpsFormat(first.data, first.size, &chroma, &luma, &chromaDepth)) return false;
    out->push_back(uint8_t(0xFC | chroma));
    out->push_back(uint8_t(0xF8 | (luma - 8)));
    out->push_back(uint8_t(0xF8 | (chromaDepth - 8)));
    out->push_back(uint8_t(ext.size()));
    units(ext);
  }
  return true;
}

}  // namespace vidaplay
