/*
 * Puts Qt Multimedia behind the interfaces through which AudioInput and AudioPlayer reach the
 * microphone and the loudspeaker. defaultBackend() hands out the backend, its queries tell whether
 * a format fits the system's default device, and createSource() or createSink() then wraps a
 * QAudioInput or QAudioOutput. Recording reads from the QIODevice that start() returns; playback
 * lets the output pull from the QIODevice given to start(). The default device is looked up anew
 * in each call, so a changed default shows at the next one.
 */
#include "render/audio/audio_backend.h"

#include <QAudioDeviceInfo>
#include <QAudioInput>
#include <QAudioOutput>

#include <atomic>

AudioSource::~AudioSource() = default;
AudioOutputDevice::~AudioOutputDevice() = default;
AudioBackend::~AudioBackend() = default;

// Sets the whole description, because QAudioFormat::isValid() needs it complete and
// AudioInput::stop() relies on that test. At 8000 Hz mono the format carries 8000 * 1 * 2 = 16000
// bytes a second.
QAudioFormat pcm16Format(int sampleRate, int channels) {
  QAudioFormat f;
  f.setSampleRate(sampleRate);
  f.setChannelCount(channels);
  f.setSampleSize(16);
  f.setSampleType(QAudioFormat::SignedInt);
  f.setByteOrder(QAudioFormat::LittleEndian);
  f.setCodec(QStringLiteral("audio/pcm"));
  return f;
}

namespace {

class QtSource : public AudioSource {
 public:
  QtSource(const QAudioDeviceInfo& device, const QAudioFormat& format, QObject* parent)
      : AudioSource(parent), m_input(new QAudioInput(device, format, this)) {
    connect(m_input, &QAudioInput::notify, this, &AudioSource::notify);
  }
  // The returned device belongs to the QAudioInput: callers must not delete it, nor use it once
  // this source is gone.
  QIODevice* start() override { return m_input->start(); }
  void stop() override { m_input->stop(); }
  int bytesReady() const override { return m_input->bytesReady(); }
  qint64 elapsedUSecs() const override { return m_input->elapsedUSecs(); }
  qint64 processedUSecs() const override { return m_input->processedUSecs(); }

 private:
  QAudioInput* m_input;
};

class QtSink : public AudioOutputDevice {
 public:
  QtSink(const QAudioDeviceInfo& device, const QAudioFormat& format, QObject* parent)
      : AudioOutputDevice(parent), m_output(new QAudioOutput(device, format, this)) {
    connect(m_output, &QAudioOutput::stateChanged, this, &AudioOutputDevice::stateChanged);
  }
  // QAudioOutput::start() returns nothing, so success is read from error() afterwards. The source
  // is not owned and has to stay alive until stop().
  bool start(QIODevice* source) override {
    m_output->start(source);
    return m_output->error() == QAudio::NoError;
  }
  void stop() override { m_output->stop(); }
  void suspend() override { m_output->suspend(); }
  void resume() override { m_output->resume(); }
  void setVolume(qreal v) override { m_output->setVolume(v); }
  qreal volume() const override { return m_output->volume(); }
  QAudio::State state() const override { return m_output->state(); }
  QAudio::Error error() const override { return m_output->error(); }

 private:
  QAudioOutput* m_output;
};

class QtBackend : public AudioBackend {
 public:
  bool hasInputDevice() const override { return !QAudioDeviceInfo::defaultInputDevice().isNull(); }
  bool hasOutputDevice() const override { return !QAudioDeviceInfo::defaultOutputDevice().isNull(); }
  bool inputSupports(const QAudioFormat& f) const override {
    const QAudioDeviceInfo d = QAudioDeviceInfo::defaultInputDevice();
    return !d.isNull() && d.isFormatSupported(f);
  }
  // Without a device the request comes back unchanged; the missing microphone then shows when
  // createSource() returns null.
  QAudioFormat inputNearest(const QAudioFormat& f) const override {
    const QAudioDeviceInfo d = QAudioDeviceInfo::defaultInputDevice();
    return d.isNull() ? f : d.nearestFormat(f);
  }
  bool outputSupports(const QAudioFormat& f) const override {
    const QAudioDeviceInfo d = QAudioDeviceInfo::defaultOutputDevice();
    return !d.isNull() && d.isFormatSupported(f);
  }
  QAudioFormat outputNearest(const QAudioFormat& f) const override {
    const QAudioDeviceInfo d = QAudioDeviceInfo::defaultOutputDevice();
    return d.isNull() ? f : d.nearestFormat(f);
  }
  // The result is held by the unique_ptr and also has a QObject parent. Releasing the pointer
  // first is fine, since a QObject leaves its parent when deleted; the parent must not be
  // destroyed while the pointer still holds the object.
  std::unique_ptr<AudioSource> createSource(const QAudioFormat& f, QObject* parent) override {
    const QAudioDeviceInfo d = QAudioDeviceInfo::defaultInputDevice();
    if (d.isNull()) return nullptr;
    return std::make_unique<QtSource>(d, f, parent);
  }
  std::unique_ptr<AudioOutputDevice> createSink(const QAudioFormat& f, QObject* parent) override {
    const QAudioDeviceInfo d = QAudioDeviceInfo::defaultOutputDevice();
    if (d.isNull()) return nullptr;
    return std::make_unique<QtSink>(d, f, parent);
  }
};

// Not owned: a backend set here has to outlive its users. Null selects the Qt backend.
std::atomic<AudioBackend*> g_override{nullptr};

}  // namespace

// AudioInput and AudioPlayer ask for this once, in their constructors, so an override set later
// does not reach existing objects.
AudioBackend* AudioBackend::defaultBackend() {
  if (AudioBackend* b = g_override.load()) return b;
  static QtBackend qt;
  return &qt;
}

void AudioBackend::setDefaultBackend(AudioBackend* backend) { g_override = backend; }
