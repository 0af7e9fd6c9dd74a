#pragma once
// AudioPlayer: plays the decoded PCM of one stream at a time on the default
// output device; Generator is the device its output pulls samples from.
//
// The live view manager owns one player (identity 1); the playback module
// shares the process-wide getInstance(), whose identity is the pane index of
// the playback view whose sound is wanted. Decoder threads call inputData;
// everything else runs on the GUI thread. AudioPlayer is a QThread for the
// callers' sake but its thread is never started.
//
// Cycle: onStartPlay opens the output suspended ("starved"); the first frame
// accepted resumes it (queued resumePlay); a read that finds the buffer empty
// suspends it again. The buffer holds at most about one second of sound: when
// the output falls behind, the oldest samples are dropped.
//
// With no output device (a build machine) the start is logged and nothing
// plays; input is then refused.
//
// An output that stops on its own while playing (its device unplugged or
// gone) is opened again once on the device that is now the default; when
// that fails too, outputLost() says so and input is refused until the next
// start.
#include <QAudio>
#include <QAudioFormat>
#include <QByteArray>
#include <QIODevice>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <memory>

#include "vidaplay/vidaplay.h"

class AudioBackend;
class AudioOutputDevice;
class AudioPlayer;

class Generator : public QIODevice {
  Q_OBJECT
 public:
  explicit Generator(AudioPlayer* player);
  qint64 readData(char* data, qint64 maxlen) override;
  qint64 writeData(const char* data, qint64 len) override;
  qint64 bytesAvailable() const override;

 private:
  AudioPlayer* m_player;
};

class AudioPlayer : public QThread {
  Q_OBJECT
 public:
  explicit AudioPlayer(QObject* parent = nullptr, AudioBackend* backend = nullptr);
  ~AudioPlayer() override;

  // The playback module's player, made on first use (on the GUI thread).
  static AudioPlayer* getInstance();

  void setIdentity(int identity) { m_identity = identity; }
  int identity() const { return m_identity; }
  // Sets the format for the next start; input is refused until then. A rate
  // outside 4000..48000 becomes 8000. False when there is no output device or
  // the device only offers a nearest format (which is then used).
  bool setAudioFormat(int sampleRate, int sampleSize, int channels);
  QAudioFormat format() const { return m_format; }

  // Decoder threads: the PCM of a decoded audio frame (media kind 0).
  void inputData(int identity, const YuvFrameInfo* frame);
  // The same with raw bytes (tests, other sources).
  void inputPcm(int identity, const char* data, int length);

  void setPause(bool pause);
  bool isPaused() const { return m_paused; }
  void setVolume(double volume);
  double volume() const { return m_volume; }
  void setVolumeEnable(bool enable);
  bool isVolumeEnabled() const { return m_volumeEnabled; }
  void stopPlay(int identity);

  bool isStarved() const { return m_starved; }
  bool isStopping() const { return m_stopping; }
  bool hasOutput() const { return m_hasOutput; }
  // Whether the backend has an output device to open at all.
  bool hasOutputDevice() const;
  AudioOutputDevice* output() const { return m_output.get(); }
  int bufferedBytes() const;
  // The most the buffer holds: one second of the current format.
  int bufferCap() const;
  int64_t droppedBytes() const { return m_dropped; }

 signals:
  void startPlay(int identity);
  void resumePlay();
  void volumeEnable(bool enable);
  // The output device went away mid-play and no other could be opened.
  void outputLost();

 public slots:
  void onStartPlay(int identity);
  void onResumePlay();
  void onVolumeChanged(int volume);
  void handleStateChanged(QAudio::State state);

 private:
  friend class Generator;
  qint64 readBuffer(char* data, qint64 maxlen);
  void applyVolume();
  void reopenLostOutput();

  AudioBackend* m_backend;
  std::atomic<bool> m_stopping{false};
  std::atomic<bool> m_paused{false};
  std::atomic<bool> m_volumeEnabled{true};
  std::atomic<bool> m_starved{false};
  std::atomic<int> m_identity{-1};
  std::atomic<bool> m_hasOutput{false};
  std::atomic<int> m_bufferCap{0};
  std::atomic<int64_t> m_dropped{0};
  // Reopens since the last start the user asked for; one per loss.
  int m_reopens = 0;
  double m_volume = 1.0;
  std::unique_ptr<AudioOutputDevice> m_output;
  Generator* m_generator;
  QAudioFormat m_format;
  QByteArray m_buffer;
  mutable QMutex m_bufferMutex;
};
