#pragma once
// Test helpers: known YUV pictures, colour checks, polls with a deadline and a
// fake sound backend.
#include <QAudioFormat>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QIODevice>
#include <QImage>
#include <QThread>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "render/audio/audio_backend.h"
#include "testenv/wait_until.h"
#include "vidaplay/vidaplay.h"

namespace rt {

// The shared polling wait, also as rt::waitUntil.
using ::waitUntil;

struct Yuv {
  int y, u, v;
};
// Limited-range BT.601 values of a few colours.
constexpr Yuv kRed{81, 90, 240};
constexpr Yuv kBlue{41, 240, 110};
constexpr Yuv kGreen{145, 54, 34};

// A decoder-like picture: the left half one colour, the right half another,
// in I420 (three planes, padded pitches) or NV12 (luma + interleaved chroma).
class TestPicture {
 public:
  TestPicture(int w, int h, bool nv12, Yuv left, Yuv right, int padding = 16) : w_(w), h_(h), nv12_(nv12) {
    const int yPitch = w + padding;
    y_.assign(static_cast<size_t>(yPitch) * h, 0);
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) y_[j * yPitch + i] = static_cast<uint8_t>(i < w / 2 ? left.y : right.y);
    std::memset(&info, 0, sizeof info);
    info.width = w;
    info.height = h;
    info.mediaKind = VP_MEDIA_VIDEO;
    info.pitch[0] = yPitch;
    info.plane[0] = y_.data();
    if (nv12) {
      const int cPitch = w + padding;
      u_.assign(static_cast<size_t>(cPitch) * (h / 2), 0);
      for (int j = 0; j < h / 2; ++j)
        for (int i = 0; i < w / 2; ++i) {
          const Yuv& c = 2 * i < w / 2 ? left : right;
          u_[j * cPitch + 2 * i] = static_cast<uint8_t>(c.u);
          u_[j * cPitch + 2 * i + 1] = static_cast<uint8_t>(c.v);
        }
      info.pitch[1] = cPitch;
      info.pitch[2] = 0;
      info.plane[1] = u_.data();
      info.yuvStyle = 0;
    } else {
      const int cPitch = w / 2 + padding / 2;
      u_.assign(static_cast<size_t>(cPitch) * (h / 2), 0);
      v_.assign(static_cast<size_t>(cPitch) * (h / 2), 0);
      for (int j = 0; j < h / 2; ++j)
        for (int i = 0; i < w / 2; ++i) {
          const Yuv& c = 2 * i < w / 2 ? left : right;
          u_[j * cPitch + i] = static_cast<uint8_t>(c.u);
          v_[j * cPitch + i] = static_cast<uint8_t>(c.v);
        }
      info.pitch[1] = info.pitch[2] = cPitch;
      info.plane[1] = u_.data();
      info.plane[2] = v_.data();
      info.yuvStyle = 1;
    }
  }
  YuvFrameInfo* frame() { return &info; }
  int style() const { return nv12_ ? 0 : 1; }
  // Writes poison into the planes (a decoder reusing its buffers).
  void scribble() {
    std::fill(y_.begin(), y_.end(), 0xEB);
    std::fill(u_.begin(), u_.end(), 0x10);
    std::fill(v_.begin(), v_.end(), 0x10);
  }
  YuvFrameInfo info;

 private:
  int w_, h_;
  bool nv12_;
  std::vector<uint8_t> y_, u_, v_;
};

inline bool near(QRgb got, int r, int g, int b, int tol = 12) {
  return std::abs(qRed(got) - r) <= tol && std::abs(qGreen(got) - g) <= tol && std::abs(qBlue(got) - b) <= tol;
}
inline bool isRedish(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
inline bool isBlueish(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60; }
inline bool isBlack(QRgb c) { return qRed(c) < 16 && qGreen(c) < 16 && qBlue(c) < 16; }

// ---- fake sound devices -------------------------------------------------------------

// A readable device the test fills; readyRead is emitted by push().
class PushDevice : public QIODevice {
 public:
  PushDevice() { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
  void push(const QByteArray& bytes) {
    data_.append(bytes);
    emit readyRead();
  }
  void pushQuiet(const QByteArray& bytes) { data_.append(bytes); }
  qint64 bytesAvailable() const override { return data_.size() + QIODevice::bytesAvailable(); }
  qint64 consumed = 0;

 protected:
  qint64 readData(char* d, qint64 max) override {
    const qint64 n = std::min<qint64>(max, data_.size());
    std::memcpy(d, data_.constData(), static_cast<size_t>(n));
    data_.remove(0, static_cast<int>(n));
    consumed += n;
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QByteArray data_;
};

class FakeSource : public AudioSource {
 public:
  FakeSource(PushDevice* device, QObject* parent) : AudioSource(parent), device_(device) {}
  QIODevice* start() override {
    started = true;
    return device_;
  }
  void stop() override { stopped = true; }
  int bytesReady() const override { return static_cast<int>(device_->bytesAvailable()); }
  qint64 elapsedUSecs() const override { return 0; }
  qint64 processedUSecs() const override { return 0; }
  bool started = false, stopped = false;

 private:
  PushDevice* device_;
};

class FakeSink : public AudioOutputDevice {
 public:
  using AudioOutputDevice::AudioOutputDevice;
  bool start(QIODevice* source) override {
    source_ = source;
    state_ = QAudio::ActiveState;
    return true;
  }
  void stop() override { state_ = QAudio::StoppedState; }
  void suspend() override {
    ++suspends;
    state_ = QAudio::SuspendedState;
  }
  void resume() override {
    ++resumes;
    state_ = QAudio::ActiveState;
  }
  void setVolume(qreal v) override { volume_ = v; }
  qreal volume() const override { return volume_; }
  QAudio::State state() const override { return state_; }
  QAudio::Error error() const override { return error_; }
  // The device goes away, as an unplugged one does: stopped with an error.
  void lose() {
    state_ = QAudio::StoppedState;
    error_ = QAudio::FatalError;
    emit stateChanged(state_);
  }
  // What the output device would pull now.
  QByteArray pull(int n) {
    QByteArray b(n, 0);
    const qint64 got = source_ ? source_->read(b.data(), n) : 0;
    b.resize(static_cast<int>(std::max<qint64>(0, got)));
    return b;
  }
  int suspends = 0, resumes = 0;

 private:
  QIODevice* source_ = nullptr;
  QAudio::State state_ = QAudio::StoppedState;
  QAudio::Error error_ = QAudio::NoError;
  qreal volume_ = 1.0;
};

class FakeBackend : public AudioBackend {
 public:
  bool inputDevice = true, outputDevice = true;
  // The formats the devices take; an invalid one means "any".
  QAudioFormat inputFormat, outputFormat;
  PushDevice mic;
  FakeSource* lastSource = nullptr;
  FakeSink* lastSink = nullptr;

  bool hasInputDevice() const override { return inputDevice; }
  bool hasOutputDevice() const override { return outputDevice; }
  bool inputSupports(const QAudioFormat& f) const override { return !inputFormat.isValid() || f == inputFormat; }
  QAudioFormat inputNearest(const QAudioFormat& f) const override { return inputFormat.isValid() ? inputFormat : f; }
  bool outputSupports(const QAudioFormat& f) const override { return !outputFormat.isValid() || f == outputFormat; }
  QAudioFormat outputNearest(const QAudioFormat& f) const override {
    return outputFormat.isValid() ? outputFormat : f;
  }
  std::unique_ptr<AudioSource> createSource(const QAudioFormat&, QObject* parent) override {
    if (!inputDevice) return nullptr;
    auto s = std::make_unique<FakeSource>(&mic, parent);
    lastSource = s.get();
    return s;
  }
  std::unique_ptr<AudioOutputDevice> createSink(const QAudioFormat&, QObject* parent) override {
    if (!outputDevice) return nullptr;
    auto s = std::make_unique<FakeSink>(parent);
    lastSink = s.get();
    return s;
  }
};

// s16 little-endian bytes of samples.
inline QByteArray pcmBytes(const std::vector<int16_t>& samples) {
  return QByteArray(reinterpret_cast<const char*>(samples.data()), static_cast<int>(samples.size() * 2));
}

}  // namespace rt
