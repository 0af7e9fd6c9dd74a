/*
 * Translates between binary stream or media headers and plain parameter structs. The parsers pick
 * one of two layouts by the header's length, copy the fields out, turn the codec name into an enum
 * value and run the validators before the result is written. The make functions go the other way
 * and fill a header without validating the parameters. Failure is a false return; parsers and
 * validators also put a text in the error string if one is given.
 */
#include "vidaplay/media_params.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>

namespace vidaplay {

// Headers are read and written as raw bytes, so a field that moved would be taken from the wrong
// place with no sign at run time; these checks stop the build instead. They also show the room for
// codec data: 312 - 56 and 532 - 276 both leave 256 bytes.
static_assert(offsetof(VideoStreamHeader, codec) == 4, "layout");
static_assert(offsetof(VideoStreamHeader, width) == 36, "layout");
static_assert(offsetof(VideoStreamHeader, frameRate) == 44, "layout");
static_assert(offsetof(VideoStreamHeader, bitRate) == 52, "layout");
static_assert(offsetof(VideoStreamHeader, codecData) == 56, "layout");
static_assert(offsetof(VideoStreamHeader, codecDataLength) == 312, "layout");
static_assert(offsetof(AudioStreamHeader, sampleRate) == 36, "layout");
static_assert(offsetof(AudioStreamHeader, channels) == 44, "layout");
static_assert(offsetof(AudioStreamHeader, extra) == 52, "layout");
static_assert(offsetof(VideoMediaHeader, width) == 256, "layout");
static_assert(offsetof(VideoMediaHeader, frameRate) == 268, "layout");
static_assert(offsetof(VideoMediaHeader, codecData) == 276, "layout");
static_assert(offsetof(VideoMediaHeader, codecDataLength) == 532, "layout");
static_assert(offsetof(AudioMediaHeader, sampleRate) == 256, "layout");
static_assert(offsetof(AudioMediaHeader, channels) == 264, "layout");
static_assert(offsetof(AudioMediaHeader, bitRate) == 272, "layout");

namespace {

// Stops at maxLen because a name that fills its field has no zero after it. For example, " h264 "
// becomes "H264".
std::string upperName(const char *text, size_t maxLen) {
  size_t n = 0;
  while (n < maxLen && text[n] != '\0') ++n;
  std::string s(text, n);
  // Trim spaces some senders pad with.
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  size_t start = 0;
  while (start < s.size() && std::isspace(static_cast<unsigned char>(s[start]))) ++start;
  s = s.substr(start);
  // toupper is undefined for negative values other than EOF, which a plain char can hold, hence
  // the cast.
  for (auto &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void setError(std::string *error, const std::string &text) {
  if (error) *error = text;
}

// memcpy lets the header start at an unaligned address, where reading through a cast pointer would
// be undefined behaviour.
template <typename T>
T readStruct(const void *p) {
  T v;
  std::memcpy(&v, p, sizeof(T));
  return v;
}

// Bytes after the name are zero. With terminate, a name that is too long loses its end so that the
// last byte stays zero; without it, the name may use every byte.
void copyName(char *dst, size_t dstSize, const char *name, bool terminate) {
  std::memset(dst, 0, dstSize);
  size_t n = std::strlen(name);
  if (terminate && n >= dstSize) n = dstSize - 1;
  if (n > dstSize) n = dstSize;
  std::memcpy(dst, name, n);
}

// The two video layouts (stream and media header) carry the same fields at
// different offsets; so do the two audio layouts.
template <typename H>
VideoParams videoFields(const void *header, int32_t *dataLength, const uint8_t **data) {
  // The data pointer handed back points into the caller's header, not into this local copy, which
  // is gone after the return. The length is passed on unchecked; parseVideoHeader tests it before
  // it reads the data.
  auto h = readStruct<H>(header);
  VideoParams p;
  p.codec = videoCodecFromName(upperName(h.codec, sizeof(h.codec)));
  p.width = h.width;
  p.height = h.height;
  p.frameRate = h.frameRate;
  p.bitRate = h.bitRate;
  *dataLength = h.codecDataLength;
  *data = static_cast<const uint8_t *>(header) + offsetof(H, codecData);
  return p;
}

template <typename H>
AudioParams audioFields(const void *header) {
  auto h = readStruct<H>(header);
  AudioParams p;
  p.codec = audioCodecFromName(upperName(h.codec, sizeof(h.codec)));
  p.sampleRate = h.sampleRate;
  p.bitsPerSample = h.bitsPerSample;
  p.channels = h.channels;
  p.bitRate = h.bitRate;
  return p;
}

// terminateName: the media header's name field is zero-terminated, the
// stream header's may fill its whole width.
template <typename H>
bool fillVideoHeader(const VideoParams &p, H *out, bool terminateName) {
  // Checked before the memset, so a refused call leaves the header as it was. An unknown codec is
  // not refused: its name is empty and the field stays zero.
  if (!out || p.codecData.size() > sizeof(out->codecData)) return false;
  std::memset(out, 0, sizeof(*out));
  copyName(out->codec, sizeof(out->codec), videoCodecName(p.codec), terminateName);
  out->width = p.width;
  out->height = p.height;
  out->frameRate = p.frameRate;
  out->bitRate = p.bitRate;
  // An empty vector may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!p.codecData.empty()) std::memcpy(out->codecData, p.codecData.data(), p.codecData.size());
  out->codecDataLength = static_cast<int32_t>(p.codecData.size());
  return true;
}

template <typename H>
bool fillAudioHeader(const AudioParams &p, H *out, bool terminateName) {
  if (!out) return false;
  std::memset(out, 0, sizeof(*out));
  copyName(out->codec, sizeof(out->codec), audioCodecName(p.codec), terminateName);
  out->sampleRate = p.sampleRate;
  out->bitsPerSample = p.bitsPerSample;
  out->channels = p.channels;
  out->bitRate = p.bitRate;
  return true;
}

}  // namespace

const char *videoCodecName(VideoCodec codec) {
  switch (codec) {
    case VideoCodec::H264: return "H264";
    case VideoCodec::H265: return "H265";
    case VideoCodec::MJPEG: return "MJPEG";
    default: return "";
  }
}

const char *audioCodecName(AudioCodec codec) {
  switch (codec) {
    case AudioCodec::G711A: return "G711A";
    case AudioCodec::G711U: return "G711U";
    case AudioCodec::AAC: return "AAC";
    case AudioCodec::PCM: return "PCM";
    default: return "";
  }
}

// Cleans up the name itself, so callers may pass it in either case and with spaces around it. A
// name without a match gives None, which validateVideoParams turns down.
VideoCodec videoCodecFromName(const std::string &name) {
  std::string n = upperName(name.c_str(), name.size());
  if (n == "H264" || n == "H.264" || n == "AVC" || n == "AVC1") return VideoCodec::H264;
  if (n == "H265" || n == "H.265" || n == "HEVC" || n == "HVC1" || n == "HEV1") return VideoCodec::H265;
  if (n == "MJPEG" || n == "MJPG" || n == "JPEG") return VideoCodec::MJPEG;
  return VideoCodec::None;
}

AudioCodec audioCodecFromName(const std::string &name) {
  std::string n = upperName(name.c_str(), name.size());
  // A bare "G711" is taken as A-law; mu-law has to be named.
  if (n == "G711A" || n == "G711" || n == "G.711A" || n == "PCMA" || n == "ALAW") return AudioCodec::G711A;
  if (n == "G711U" || n == "G.711U" || n == "PCMU" || n == "ULAW" || n == "MULAW") return AudioCodec::G711U;
  if (n == "AAC" || n == "MPEG4-GENERIC" || n == "MP4A") return AudioCodec::AAC;
  if (n == "PCM" || n == "L16" || n == "S16LE") return AudioCodec::PCM;
  return AudioCodec::None;
}

// Stops at the first problem and reports that one. Zero is accepted for width, height and frame
// rate, so a header that leaves them blank still passes.
bool validateVideoParams(const VideoParams &p, std::string *error) {
  if (p.codec == VideoCodec::None) {
    setError(error, "unknown video codec");
    return false;
  }
  if (p.width < 0 || p.height < 0 || p.width > kMaxPictureSide || p.height > kMaxPictureSide) {
    setError(error, "picture size out of range: " + std::to_string(p.width) + "x" + std::to_string(p.height));
    return false;
  }
  if (p.frameRate < 0 || p.frameRate > 1000) {
    setError(error, "frame rate out of range: " + std::to_string(p.frameRate));
    return false;
  }
  if (p.codecData.size() > 256) {
    setError(error, "codec data longer than 256 bytes");
    return false;
  }
  return true;
}

bool validateAudioParams(const AudioParams &p, std::string *error) {
  if (p.codec == AudioCodec::None) {
    setError(error, "unknown audio codec");
    return false;
  }
  // Unlike the video fields, the rate and the channel count may not be left at zero: G.711 and PCM
  // data carry neither, and the decode thread takes both from here.
  if (p.sampleRate < 1000 || p.sampleRate > 192000) {
    setError(error, "sample rate out of range: " + std::to_string(p.sampleRate));
    return false;
  }
  if (p.channels < 1 || p.channels > 8) {
    setError(error, "channel count out of range: " + std::to_string(p.channels));
    return false;
  }
  // G.711 is 8-bit on the wire and 16-bit decoded; senders write 8 or 16 here.
  if (p.bitsPerSample != 0 && p.bitsPerSample != 8 && p.bitsPerSample != 16) {
    setError(error, "bits per sample must be 8 or 16: " + std::to_string(p.bitsPerSample));
    return false;
  }
  // For PCM this leaves 0 (not stated) and 16, matching the decode path, which reads two bytes per
  // sample.
  if (p.codec == AudioCodec::PCM && p.bitsPerSample == 8) {
    setError(error, "PCM audio must be 16-bit");
    return false;
  }
  return true;
}

// Works on a local copy and moves it out at the end, so a rejected header leaves *out untouched.
bool parseVideoHeader(const void *header, int length, VideoParams *out, std::string *error) {
  if (!header || !out) {
    setError(error, "null header");
    return false;
  }
  VideoParams p;
  int32_t dataLength = 0;
  const uint8_t *data = nullptr;
  if (length == static_cast<int>(sizeof(VideoStreamHeader))) {
    p = videoFields<VideoStreamHeader>(header, &dataLength, &data);
  } else if (length == static_cast<int>(sizeof(VideoMediaHeader))) {
    p = videoFields<VideoMediaHeader>(header, &dataLength, &data);
  } else {
    setError(error, "video header length must be 316 or 536, got " + std::to_string(length));
    return false;
  }
  // Must come before the assign: the length is the sender's word, and a value above 256 would read
  // past the codec data field.
  if (dataLength < 0 || dataLength > 256) {
    setError(error, "codec data length out of range: " + std::to_string(dataLength));
    return false;
  }
  p.codecData.assign(data, data + dataLength);
  if (!validateVideoParams(p, error)) return false;
  *out = std::move(p);
  return true;
}

// Same order as for video: pick the layout by length, validate, then write *out. There is no codec
// data to bound here.
bool parseAudioHeader(const void *header, int length, AudioParams *out, std::string *error) {
  if (!header || !out) {
    setError(error, "null header");
    return false;
  }
  AudioParams p;
  if (length == static_cast<int>(sizeof(AudioStreamHeader))) {
    p = audioFields<AudioStreamHeader>(header);
  } else if (length == static_cast<int>(sizeof(AudioMediaHeader))) {
    p = audioFields<AudioMediaHeader>(header);
  } else {
    setError(error, "audio header length must be 56 or 276, got " + std::to_string(length));
    return false;
  }
  if (!validateAudioParams(p, error)) return false;
  *out = p;
  return true;
}

bool makeVideoMediaHeader(const VideoParams &p, VideoMediaHeader *out) { return fillVideoHeader(p, out, true); }

bool makeAudioMediaHeader(const AudioParams &p, AudioMediaHeader *out) { return fillAudioHeader(p, out, true); }

bool makeVideoStreamHeader(const VideoParams &p, VideoStreamHeader *out) {
  if (!fillVideoHeader(p, out, false)) return false;
  // The stream layout repeats the frame rate times four, so 25 is stored as 100. It is set after
  // the shared fill, which zeroes the whole header first.
  out->frameRateX4 = p.frameRate * 4;
  return true;
}

bool makeAudioStreamHeader(const AudioParams &p, AudioStreamHeader *out) { return fillAudioHeader(p, out, false); }

}  // namespace vidaplay
