#pragma once
// Talk-back capture: the PC microphone, encoded (AAC or G.711) and sent to
// the device being talked to, one 20-byte talk frame per encoded block.
//
// The video grid makes one AudioInput (a hidden child widget), starts a
// capture with initializeAudio and the audio parameters the device reported
// when talk-back opened, and ends it with stop. Everything runs on the GUI
// thread: the capture source's readyRead drives readMore, which reads 640-byte
// chunks, cuts them into 2048-byte (G.711) or 4096-byte (AAC) blocks, encodes
// each block and sends it to every device of the list.
//
// When the microphone does not offer the device's format, its nearest format
// is captured and converted (rate, channels, sample size) to the device's
// format before encoding: the encoders always get what they were set up for.
// The talk frames go out through a TalkSender, by default the device layer.
#include <QAudioFormat>
#include <QIODevice>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

#include "render/audio/pcm_convert.h"

struct ORV_DEV_INFO;
class AudioBackend;
class AudioSource;

// The talk-back audio parameters a device reports.
struct TalkAudioParam {
  ORV_DEV_INFO* devices = nullptr;  // the first of count consecutive records
  int count = 0;
  int audioType = 0;  // 1 AAC, 0 G.711
  int sampleRate = 8000;
  int bitsPerSample = 16;
  int channels = 1;
  int encoderPort = 0;  // the encoder slot of this capture (the pane index)
};

// One encoded block as the device layer takes it (20 bytes on the original
// 32-bit layout; the data pointer makes it 24 here, it never leaves the process).
struct TalkFrame {
  int32_t length = 0;
  uint32_t timeStamp = 0;  // low 32 bits of the epoch in ms
  uint16_t sequence16 = 0;
  uint16_t reserved = 0;
  int32_t sequence = 0;
  const unsigned char* data = nullptr;  // valid only during the send
};

// Where talk frames go. The default goes through the Orvalink layer: by login
// handle for devices reached by address (OL_Loc_StartSpeak, OL_Loc_SendTalkData,
// OL_Loc_StopSpeak), by the record's key text for cloud devices (OL_StartSpeak,
// OL_SendTalkData, OL_StopSpeak; a cloud NVR channel's key "ID-CH-n" names
// its channel). startTalk / stopTalk open and close the device's side; the
// answer comes later (device events 6-9, cloud answers 8198 / 8199).
class TalkSender {
 public:
  virtual ~TalkSender();
  virtual int sendTalkData(const ORV_DEV_INFO* device, const TalkFrame& frame) = 0;
  // The SDK's result; -1 for a null record or a sender without a device side.
  virtual int startTalk(const ORV_DEV_INFO* device);
  virtual int stopTalk(const ORV_DEV_INFO* device);
  static TalkSender* defaultSender();
};

// The write-only device the capture keeps open while it runs; it takes and
// drops whatever is written.
class AudioInfo : public QIODevice {
  Q_OBJECT
 public:
  AudioInfo(const QAudioFormat& format, QObject* parent);
  qint64 readData(char* data, qint64 maxlen) override;
  qint64 writeData(const char* data, qint64 len) override;
  const QAudioFormat& format() const { return m_format; }
 signals:
  void update();

 private:
  QAudioFormat m_format;
};

class AudioInput : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kChunkBytes = 640;
  static constexpr int kBufferBytes = 10240;
  static constexpr int kG711BlockBytes = 2048;
  static constexpr int kAacBlockBytes = 4096;

  // backend / sender null: the defaults.
  explicit AudioInput(QWidget* parent = nullptr, AudioBackend* backend = nullptr, TalkSender* sender = nullptr);
  ~AudioInput() override;

  // Starts a capture (a running one is stopped first). 0, or -1 when the audio
  // type is neither 0 (G.711) nor 1 (AAC), the AAC encoder cannot be opened
  // for the format, or no capture could be started (logged).
  int initializeAudio(TalkAudioParam param);
  void stop();
  bool isCapturing() const { return m_source != nullptr; }

  // The format captured and the format the encoder gets.
  QAudioFormat captureFormat() const { return m_format; }
  QAudioFormat encoderFormat() const { return m_encoderFormat; }
  int fillLevel() const { return m_fill; }
  int encoderPort() const { return m_encoderPort; }
  // The process-wide block sequence: blocks encoded so far.
  static int32_t sequenceCounter();

 public slots:
  void notified();
  void readMore();

 private:
  void encodeBlocks();

  AudioBackend* m_backend;
  TalkSender* m_sender;
  ORV_DEV_INFO* m_devices = nullptr;
  int m_count = 0;
  AudioInfo* m_audioInfo = nullptr;
  QAudioFormat m_format;         // what the microphone delivers
  QAudioFormat m_encoderFormat;  // what the encoder takes
  std::unique_ptr<AudioSource> m_source;
  QIODevice* m_ioDevice = nullptr;
  std::vector<char> m_inBuffer;
  std::vector<char> m_outBuffer;
  int m_fill = 0;
  int m_audioType = 0;
  int m_encoderPort = -1;
  PcmConverter m_converter;
};
