#pragma once
// Plays the preview's decoded PCM on the default output device through Qt
// Multimedia in pull mode. The decoding thread appends to a buffer that the
// output drains; an underrun repeats the last chunk. Only calls that carry the
// current identity take effect. Without an output device every call fails
// cleanly and the preview runs without sound.
#include <QAudio>
#include <QAudioFormat>
#include <QIODevice>
#include <QMutex>
#include <QObject>
#include <atomic>

struct YuvFrameInfo;
class QAudioOutput;
class AudioPlayer;

class Generator : public QIODevice {
  Q_OBJECT
 public:
  explicit Generator(AudioPlayer* player);
  ~Generator() override;
  qint64 bytesAvailable() const override;

 protected:
  qint64 readData(char* data, qint64 maxlen) override;
  qint64 writeData(const char* data, qint64 len) override;

 private:
  AudioPlayer* m_player;
};

class AudioPlayer : public QObject {
  Q_OBJECT
 public:
  static AudioPlayer* getInstance();

  void setIdentity(int identity);
  // Prepares the output format: signed 16-bit samples at the true rate with
  // the given channel count (rates outside 4000..48000 become 8000). False
  // without an output device or when it refuses the format.
  bool setFormat(int sampleRate, int sampleSize, int channels);
  void inputData(int identity, const YuvFrameInfo* pFrameInfo);
  void pausePlay(bool pause);
  void stopPlay(int identity);
  void setVolumeEnable(bool enable);
  qint64 readData(char* data, qint64 maxlen);
  double volume() const;
  void setVolume(double volume);
  bool isVolumeEnabled() const { return m_enable_volume; }
  qint64 bufferedBytes() const;
  QAudioFormat format() const { return m_format; }
  bool hasOutput() const { return m_audio != nullptr; }
  bool isPaused() const { return m_pause_play; }

 signals:
  void startPlay(int identity);

 protected slots:
  void onStartPlay(int identity);
  void onVolumeChanged(int volume);
  void handleStateChanged(QAudio::State state);

 private:
  AudioPlayer();
  void suspendOutput();
  void resumeOutput();
  void closeOutput(QAudioOutput* output);

  QAudioFormat m_format;
  QByteArray m_buffers;
  QByteArray m_last_buf;
  mutable QMutex m_bufferMutex;
  std::atomic<bool> m_reset{false};
  std::atomic<bool> m_pause_play{false};
  std::atomic<bool> m_enable_volume{true};
  std::atomic<int> m_identity{-1};
  double m_volume = 1.0;
  std::atomic<QAudioOutput*> m_audio{nullptr};
  Generator* m_device = nullptr;
};
