// AAC-LC helpers shared by the talk-back encoder and the MP4 writer:
// an encoder for s16 PCM (FFmpeg's native "aac") and ADTS headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vidaplay {

// Index of a sample rate in the MPEG-4 audio table; -1 when not in it.
int aacSampleRateIndex(int sampleRate);
// The 2-byte AudioSpecificConfig of AAC-LC.
std::vector<uint8_t> aacLcAudioSpecificConfig(int sampleRate, int channels);
// Writes a 7-byte ADTS header (no CRC) for an AAC-LC frame of payloadSize bytes.
bool writeAdtsHeader(uint8_t *out, int sampleRate, int channels, size_t payloadSize);

struct AdtsHeader {
  int profile = 0;         // audio object type - 1 (1 = LC)
  int sampleRate = 0;
  int channels = 0;
  size_t headerSize = 0;   // 7 or 9
  size_t frameSize = 0;    // header + payload
};
// Parses an ADTS header at the start of data; false when there is none or it is malformed.
bool parseAdtsHeader(const uint8_t *data, size_t size, AdtsHeader *out);

class AacEncoder {
 public:
  AacEncoder();
  ~AacEncoder();
  AacEncoder(const AacEncoder &) = delete;
  AacEncoder &operator=(const AacEncoder &) = delete;

  // bitRate 0 chooses one from the rate and channel count.
  bool open(int sampleRate, int channels, int bitRate = 0);
  bool isOpen() const;
  void close();  // drops any samples not yet encoded
  int sampleRate() const;
  int channels() const;
  int frameSize() const;  // samples per channel per AAC frame (1024)
  // AudioSpecificConfig of the stream.
  std::vector<uint8_t> extradata() const;

  // Called for each finished raw AAC frame (no ADTS header) with its
  // presentation time in samples from the first sample given.
  using PacketFn = std::function<void(const uint8_t *data, size_t size, int64_t ptsSamples)>;

  // Takes interleaved s16 samples (count = samples per channel), keeps the
  // remainder below one frame for the next call. False on an encoder error.
  bool encode(const int16_t *pcm, size_t count, const PacketFn &fn);
  // Encodes what is left (padded with silence) and drains the encoder.
  bool flush(const PacketFn &fn);
  const std::string &lastError() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace vidaplay
