#pragma once
// The sound devices talk-back capture and audio output use.
//
// AudioBackend hands out capture sources (the default input device) and
// playback sinks (the default output device). The default backend is Qt
// Multimedia (QAudioInput / QAudioOutput in pull mode); tests install their
// own with setDefaultBackend. When there is no sound device (a build machine,
// a server) the Qt backend reports it: has*Device() is false and creating a
// source or sink gives null, which the callers log and survive.
#include <QAudio>
#include <QAudioFormat>
#include <QObject>

#include <memory>

class QIODevice;

class AudioSource : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~AudioSource() override;
  // Starts capturing; the device to read from (valid until stop), or null.
  virtual QIODevice* start() = 0;
  virtual void stop() = 0;
  virtual int bytesReady() const = 0;
  virtual qint64 elapsedUSecs() const = 0;
  virtual qint64 processedUSecs() const = 0;
 signals:
  void notify();
};

class AudioOutputDevice : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~AudioOutputDevice() override;
  // Starts playing by pulling from source (open for reading); false on failure.
  virtual bool start(QIODevice* source) = 0;
  virtual void stop() = 0;
  virtual void suspend() = 0;
  virtual void resume() = 0;
  virtual void setVolume(qreal volume) = 0;
  virtual qreal volume() const = 0;
  virtual QAudio::State state() const = 0;
  // Why the output stopped on its own (a device unplugged: IOError or FatalError).
  virtual QAudio::Error error() const { return QAudio::NoError; }
 signals:
  void stateChanged(QAudio::State state);
};

class AudioBackend {
 public:
  virtual ~AudioBackend();

  // Qt Multimedia unless a test replaced it.
  static AudioBackend* defaultBackend();
  // Replaces the default (not owned); null restores Qt Multimedia.
  static void setDefaultBackend(AudioBackend* backend);

  virtual bool hasInputDevice() const = 0;
  virtual bool hasOutputDevice() const = 0;
  virtual bool inputSupports(const QAudioFormat& format) const = 0;
  virtual QAudioFormat inputNearest(const QAudioFormat& format) const = 0;
  virtual bool outputSupports(const QAudioFormat& format) const = 0;
  virtual QAudioFormat outputNearest(const QAudioFormat& format) const = 0;
  // Null when there is no such device.
  virtual std::unique_ptr<AudioSource> createSource(const QAudioFormat& format, QObject* parent) = 0;
  virtual std::unique_ptr<AudioOutputDevice> createSink(const QAudioFormat& format, QObject* parent) = 0;
};

// Interleaved signed 16-bit little-endian PCM in the given rate and channels.
QAudioFormat pcm16Format(int sampleRate, int channels);
