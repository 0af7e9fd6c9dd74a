#pragma once
// PcmConverter: turns PCM of one format into interleaved signed 16-bit PCM of
// another rate and channel count. Talk-back uses it when the microphone only
// offers a nearest format, so that the encoders always get the format they
// were set up for. Sample sizes 8, 16 and 32 (signed, unsigned or float),
// either byte order; channels are mixed down to mono, copied up from mono, or
// the first ones kept; the rate is changed by linear interpolation, keeping
// its position across calls.
#include <QAudioFormat>
#include <QByteArray>

#include <vector>

class PcmConverter {
 public:
  PcmConverter() = default;
  PcmConverter(const QAudioFormat& from, int toRate, int toChannels);

  // False when the input format is not one this converter reads.
  bool valid() const { return m_valid; }
  // True when the input already is the output format (conversion copies).
  bool passThrough() const { return m_passThrough; }
  // Converts the bytes; a partial sample frame at the end is kept for the next call.
  QByteArray convert(const char* data, int length);
  void reset();

 private:
  float sampleAt(const unsigned char* p) const;

  QAudioFormat m_from;
  int m_toRate = 0, m_toChannels = 0;
  bool m_valid = false, m_passThrough = false;
  int m_bytesPerSample = 0, m_frameBytes = 0;
  QByteArray m_partial;
  std::vector<float> m_prev;  // last input frame (output channels) for interpolation
  bool m_havePrev = false;
  double m_pos = 0.0;  // position of the next output sample, in input frames after m_prev
};
