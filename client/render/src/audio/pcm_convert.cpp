/*
 * Turns a stream of PCM chunks into 16-bit little-endian samples at another rate and channel
 * count, interpolating linearly between frames. The constructor settles whether the source format
 * is supported and whether the bytes can pass unchanged. Between calls of convert the object keeps
 * the bytes of an unfinished frame, the last mapped frame and the read position, so chunks may be
 * cut anywhere. These belong to one stream: call reset before feeding another.
 */
#include "render/audio/pcm_convert.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

PcmConverter::PcmConverter(const QAudioFormat& from, int toRate, int toChannels)
    : m_from(from), m_toRate(toRate), m_toChannels(toChannels) {
  const int size = from.sampleSize();
  const bool typeOk = (size == 8 && from.sampleType() != QAudioFormat::Float) ||
                      (size == 16 && from.sampleType() != QAudioFormat::Float) ||
                      (size == 32 && from.sampleType() != QAudioFormat::Unknown);
  m_valid = typeOk && from.channelCount() > 0 && from.sampleRate() > 0 && toRate > 0 && toChannels > 0;
  // For an unsupported format these sizes may be 0; convert checks m_valid before it divides by
  // m_frameBytes.
  m_bytesPerSample = size / 8;
  m_frameBytes = m_bytesPerSample * std::max(1, from.channelCount());
  m_passThrough = m_valid && size == 16 && from.sampleType() == QAudioFormat::SignedInt &&
                  from.byteOrder() == QAudioFormat::LittleEndian && from.sampleRate() == toRate &&
                  from.channelCount() == toChannels;
  m_prev.assign(static_cast<size_t>(std::max(1, toChannels)), 0.0f);
}

void PcmConverter::reset() {
  m_partial.clear();
  // m_prev keeps its old values, which are not read while this flag is false.
  m_havePrev = false;
  m_pos = 0.0;
}

// Scales one sample to -1.0 up to about 1.0. Unsigned 8-bit 0, 128 and 255 give -1.0, 0.0 and
// 0.992.
float PcmConverter::sampleAt(const unsigned char* p) const {
  const bool le = m_from.byteOrder() == QAudioFormat::LittleEndian;
  switch (m_from.sampleSize()) {
    case 8:
      return m_from.sampleType() == QAudioFormat::UnSignedInt ? (p[0] - 128) / 128.0f
                                                               : static_cast<int8_t>(p[0]) / 128.0f;
    case 16: {
      const uint16_t raw = le ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
      return m_from.sampleType() == QAudioFormat::UnSignedInt ? (static_cast<int>(raw) - 32768) / 32768.0f
                                                               : static_cast<int16_t>(raw) / 32768.0f;
    }
    default: {
      const uint32_t raw = le ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
      if (m_from.sampleType() == QAudioFormat::Float) {
        float f;
        std::memcpy(&f, &raw, 4);
        // A NaN or infinity would spread through the channel mix and the interpolation, so it
        // becomes silence.
        return std::isfinite(f) ? f : 0.0f;
      }
      if (m_from.sampleType() == QAudioFormat::UnSignedInt)
        return static_cast<float>((static_cast<double>(raw) - 2147483648.0) / 2147483648.0);
      return static_cast<float>(static_cast<int32_t>(raw) / 2147483648.0);
    }
  }
}

QByteArray PcmConverter::convert(const char* data, int length) {
  if (!m_valid || !data || length <= 0) return QByteArray();
  if (m_passThrough) return QByteArray(data, length);
  // With 4-byte frames, 10 bytes give 2 frames, and the last 2 bytes wait for the next call.
  QByteArray in = m_partial + QByteArray(data, length);
  const int frames = in.size() / m_frameBytes;
  m_partial = in.mid(frames * m_frameBytes);
  if (frames == 0) return QByteArray();

  const int inCh = m_from.channelCount(), outCh = m_toChannels;
  // Channel mapping into a frame array with the previous frame in front.
  std::vector<float> a;
  a.reserve(static_cast<size_t>(frames + 1) * outCh);
  // The last frame of the previous chunk becomes index 0, so that interpolation runs across the
  // seam.
  if (m_havePrev) a.insert(a.end(), m_prev.begin(), m_prev.end());
  const auto* base = reinterpret_cast<const unsigned char*>(in.constData());
  for (int f = 0; f < frames; ++f) {
    const unsigned char* fp = base + static_cast<size_t>(f) * m_frameBytes;
    if (outCh == 1) {
      float sum = 0;
      for (int c = 0; c < inCh; ++c) sum += sampleAt(fp + c * m_bytesPerSample);
      a.push_back(sum / inCh);
    } else {
      // Missing channels repeat the last input channel, so mono fills both sides of stereo;
      // surplus input channels are dropped.
      for (int c = 0; c < outCh; ++c) a.push_back(sampleAt(fp + std::min(c, inCh - 1) * m_bytesPerSample));
    }
  }
  const int count = static_cast<int>(a.size()) / outCh;
  const double step = static_cast<double>(m_from.sampleRate()) / m_toRate;
  QByteArray out;
  out.reserve(static_cast<int>((count / step + 2) * outCh * 2));
  double pos = m_pos;
  // A position needs a frame after it, so the last frame is left for the next call. At 48000 to
  // 16000 the step is 3: four frames give output at 0, and position 3 becomes 0 of the next chunk.
  // A lone first frame is output as it is.
  while (pos < count - 1 || (count == 1 && pos < 1e-9)) {
    const int i = static_cast<int>(pos);
    const double frac = pos - i;
    for (int c = 0; c < outCh; ++c) {
      const float x0 = a[static_cast<size_t>(i) * outCh + c];
      const float x1 = i + 1 < count ? a[static_cast<size_t>(i + 1) * outCh + c] : x0;
      const double v = (x0 + (x1 - x0) * frac) * 32767.0;
      // Float input may lie beyond 1.0; without the clamp the cast to 16 bits would be undefined.
      const int16_t s = static_cast<int16_t>(std::max(-32768.0, std::min(32767.0, std::round(v))));
      char b[2];
      qToLittleEndian<qint16>(s, b);
      out.append(b, 2);
    }
    pos += step;
    if (count == 1) break;
  }
  m_pos = pos - (count - 1);
  if (m_pos < 0) m_pos = 0;
  std::copy(a.end() - outCh, a.end(), m_prev.begin());
  m_havePrev = true;
  return out;
}
