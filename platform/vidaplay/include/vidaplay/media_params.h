// Stream descriptions in C++ form, parsed from the fixed stream headers.
// Shared by the decoder ports, the MP4 writer and reader, and the test source.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vidaplay/stream_headers.h"

namespace vidaplay {

enum class VideoCodec { None, H264, H265, MJPEG };
enum class AudioCodec { None, G711A, G711U, AAC, PCM };

// Largest picture side accepted from a header or a parameter set.
constexpr int kMaxPictureSide = 16384;

struct VideoParams {
  VideoCodec codec = VideoCodec::None;
  int width = 0;       // hint; 0 = unknown
  int height = 0;      // hint; 0 = unknown
  int frameRate = 0;   // 0 = unknown
  int bitRate = 0;
  std::vector<uint8_t> codecData;  // Annex B parameter sets, may be empty
};

struct AudioParams {
  AudioCodec codec = AudioCodec::None;
  int sampleRate = 8000;
  int bitsPerSample = 16;
  int channels = 1;
  int bitRate = 0;
};

// Names as written into headers: "H264", "H265", "MJPEG", "G711A", "G711U", "AAC", "PCM".
const char *videoCodecName(VideoCodec codec);
const char *audioCodecName(AudioCodec codec);
// Accepts the names above and their common aliases, any case; None when unknown.
VideoCodec videoCodecFromName(const std::string &name);
AudioCodec audioCodecFromName(const std::string &name);

// Parses a video header of 316 bytes (VideoStreamHeader) or 536 bytes
// (VideoMediaHeader). Returns false with a reason in *error for an unknown
// length or codec, or absurd values.
bool parseVideoHeader(const void *header, int length, VideoParams *out, std::string *error);
// Parses an audio header of 56 bytes (AudioStreamHeader) or 276 bytes (AudioMediaHeader).
bool parseAudioHeader(const void *header, int length, AudioParams *out, std::string *error);

// Checks values that came from outside (also used for parameters built in code).
bool validateVideoParams(const VideoParams &params, std::string *error);
bool validateAudioParams(const AudioParams &params, std::string *error);

// Builds the fixed headers from parameters (codec data longer than 256 bytes is refused).
bool makeVideoMediaHeader(const VideoParams &params, VideoMediaHeader *out);
bool makeAudioMediaHeader(const AudioParams &params, AudioMediaHeader *out);
bool makeVideoStreamHeader(const VideoParams &params, VideoStreamHeader *out);
bool makeAudioStreamHeader(const AudioParams &params, AudioStreamHeader *out);

}  // namespace vidaplay
