#pragma once
// What the device access layer needs of the parts of the client above it,
// installed at start-up by the client core and the main window:
//
//  - the client core's exiting flag and its DeviceRegistry (every live
//    callback tests both before it touches a record);
//  - the recording engine, which takes the frames of the streams it holds;
//  - the device list refresh the main window offers (posted KalmoraEvents go
//    to g_mainWindow, the main window's own pointer);
//  - the audio outputs (the live manager's own, identity 1, and the
//    process-wide one of the playback module). Pictures go to the streams'
//    sinks (device/video_sink.h), which the pages give the layer themselves.
//
// Every setter may be called again (tests, reconfiguration); the getters are
// safe on any thread. Nothing is owned.
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <string>

#include "core/dev_info.h"
#include "orvalink/orvalink.h"
#include "vidaplay/vidaplay.h"

class DeviceRegistry;

// Event types posted to the main window, and their heap payloads (the
// receiver deletes them).
constexpr int kEventNvrChannels = 1006;      // DeviceEventRecord
constexpr int kEventPlayerException = 1023;  // PlayerExceptionRecord

struct DeviceEventRecord {
  int loginHandle;
  int eventCode;
  void *data;
  int value;
};

// The value of the record VideoManagement::login posts (event code 2) as it
// starts a login: the device shows off line until its login is answered.
// The device layer's session may answer before that record is posted (a
// device on the same machine, a busy GUI thread): such a record is older
// than the answer behind it in the queue and changes nothing
// (DeviceEventGate::connectionStateSeen).
constexpr int kLoginStartedValue = 1;

// A decoder event of a live stream, posted from the decoder thread. It names
// its device by the record's key and channel, never
// by pointer: by the time the GUI thread reads it the record may have been
// removed. device() looks the record up again (null when it is gone); channel
// is the record's channelNo (0 for a device record).
struct PlayerExceptionRecord {
  int port = 0;
  int event = 0;
  int value1 = 0;
  int value2 = 0;
  QString key;
  int channel = 0;

  DevInfoPtr device() const;
};

// The recording engine's frame intake (dataType 0 video, 1 audio).
class RecordStreamSink {
 public:
  virtual ~RecordStreamSink() = default;
  virtual void inputRealStreamData(ORV_DEV_INFO *dev, int dataType, const void *data, int length,
                                   const OL_FRAME_INFO *info) = 0;
  // The stream stopped (no frame for a while, or its connection ended): the
  // device layer opens it again, and its next frames follow a new header.
  virtual void realStreamGap(ORV_DEV_INFO *dev, const OL_STREAM_GAP &gap) {}
};

// An audio output the layer feeds with decoded PCM. Identity filtering is the
// output's own business: inputData carries the identity of the stream.
class AudioSink {
 public:
  virtual ~AudioSink() = default;
  virtual void setIdentity(int identity) {}
  virtual void setAudioFormat(int sampleRate, int sampleSize, int channels) = 0;
  // False when the computer has no sound output device to play on.
  virtual bool canPlay() const { return true; }
  virtual void startPlay(int identity) = 0;
  virtual void stopPlay(int identity) = 0;
  virtual void setPause(bool pause) = 0;
  virtual void inputData(int identity, const YuvFrameInfo *frame) = 0;
};

class DeviceHost {
 public:
  static DeviceHost &instance();

  // The client core.
  void setExiting(bool exiting) { m_exiting.store(exiting); }
  bool exiting() const { return m_exiting.load(); }
  void setRegistry(DeviceRegistry *registry) { m_registry.store(registry); }
  DeviceRegistry *registry() const { return m_registry.load(); }
  void setRecordEngine(RecordStreamSink *engine) { m_recordEngine.store(engine); }
  RecordStreamSink *recordEngine() const { return m_recordEngine.load(); }

  // The main window (receiver of posted events: g_mainWindow, which the
  // window sets and clears itself) and its device list refresh.
  QObject *mainWindow() const;
  void setDeviceStatusUpdater(std::function<void(ORV_DEV_INFO *)> fn);
  void updateDeviceStatus(ORV_DEV_INFO *dev);
  // Posts a KalmoraEvent (type, param1, param2) to the main window; false
  // (and nothing posted) when there is none.
  bool postToMainWindow(int type, qint64 param1, qint64 param2);

  // Direct3D views in force: the process's render mode (g_renderMode).
  bool renderWithDirect3D() const;

  // Audio: the live manager's player and the playback module's shared one.
  void setLiveAudio(AudioSink *sink) { m_liveAudio.store(sink); }
  AudioSink *liveAudio() const { return m_liveAudio.load(); }
  void setPlaybackAudio(AudioSink *sink) { m_playbackAudio.store(sink); }
  AudioSink *playbackAudio() const { return m_playbackAudio.load(); }

  // Configuration: the patrol switch of the live view (item 5). Defaults to
  // the application's configuration item when it is built in, else off.
  void setPatrolSource(std::function<bool()> fn);
  bool patrolOn();

 private:
  DeviceHost() = default;
  std::atomic<bool> m_exiting{false};
  std::atomic<DeviceRegistry *> m_registry{nullptr};
  std::atomic<RecordStreamSink *> m_recordEngine{nullptr};
  std::atomic<AudioSink *> m_liveAudio{nullptr};
  std::atomic<AudioSink *> m_playbackAudio{nullptr};
  std::function<void(ORV_DEV_INFO *)> m_statusUpdater;
  std::function<bool()> m_patrol;
};

// The built-in device login of new playback entries: a setting (environment
// KALMORA_DEFAULT_DEVICE_USER / KALMORA_DEFAULT_DEVICE_PASSWORD, or the
// setter), with the historical defaults "admin" / "907315".
void setDefaultDeviceCredentials(const std::string &user, const std::string &password);
std::string defaultDeviceUser();
std::string defaultDevicePassword();
