#pragma once
// What the playback module needs of a playback view (OpenglRender2 and its
// Direct3D twin D3DRender2 implement it, and so the playback pages' views
// VideoWidget and VideoWidget_D3D) and of a playback page (the device playback
// page and the local playback page implement it). The module reaches a view
// only through this interface, so it does not depend on the renderers.
#include <QObject>
#include <QString>

#include <memory>
#include <string>

#include "device/video_sink.h"
#include "vidaplay/vidaplay.h"

class PlayerDevice;
using PlayerDevicePtr = std::shared_ptr<PlayerDevice>;
class QTimer;
struct PlayerDeviceFields;

// One device or channel of the playback registries as a playback view reads
// and writes it (status overlay, purchase button, low-power wake-up).
// PlayerDevice implements it; the views find entries through
// PlaybackViewServices (render/playback/playback_view_services.h).
class PlaybackViewDevice {
 public:
  virtual ~PlaybackViewDevice() = default;
  // Kind, online flags, feature bits, data-plan fields.
  virtual const PlayerDeviceFields *fields() const = 0;
  virtual QString deviceName() const = 0;
  virtual QString serialNumber() const = 0;
  virtual QString deviceId() const = 0;
  virtual QString cloudIdText() const = 0;  // the numeric cloud id as decimal text
  virtual bool cloudOnline() const = 0;
  virtual bool loggedIn() const = 0;
  virtual bool factoryRestored() const = 0;
  virtual qint64 sleepTimeMs() const = 0;    // when it fell asleep (ms since the epoch)
  virtual bool remindFlag() const = 0;       // the purchase button shows
  virtual QString dataPlanText() const = 0;  // the data-plan status message
  virtual void setStatusText(const QString &text) = 0;

  // Wake-up state, kept in the device so another view can take a wake over
  // (GUI thread).
  QTimer *wakeTimer = nullptr;  // made on demand, lives as long as the application
  int wakeState = 0;            // 1 waking, 2 awake, 3 failed
  int wakeAttempts = 0;
};
using PlaybackViewDevicePtr = std::shared_ptr<PlaybackViewDevice>;

// A playback view is a video sink: frames reach it only through
// deliverFrame (VideoSink::deliver), which draws while holding the view
// alive: a class implementing the view calls retireView() first in its
// destructor, which returns once no frame is being drawn into it; frames that
// come later are dropped. So a page may delete a view while its decoder still
// delivers pictures (the live panes and the previews are guarded the same
// way).
class PlaybackView : public VideoSink {
 public:
  PlaybackView() = default;
  ~PlaybackView() override;

  // Decoder threads: displayFrame of an attached view; -1 (nothing drawn)
  // for a null or retired view.
  static int deliverFrame(PlaybackView *view, YuvFrameInfo *frame, int yuvStyle);
  // The sink's picture goes to displayFrame.
  int takePicture(const VideoPicture &picture) final { return displayFrame(picture.frame, picture.format); }

  // Called on the decoder thread; the frame is valid only during the call.
  // 0 when the picture was taken, negative when it was dropped (stopped,
  // paused, not ready).
  virtual int displayFrame(YuvFrameInfo *frame, int yuvStyle) = 0;
  // GUI thread.
  virtual void setStopRender(bool stop) = 0;
  virtual void recordPlayVideo() {}
  virtual void recordStopVideo(std::string devId, QString failReason) {}
  virtual void setDevId(const QString &devId) {}
  virtual void setOsdText(const QString &text) {}
  virtual void setPaused(bool paused) {}
  virtual void setCheckWaitEnabled(bool enabled) {}
  // Asks for a snapshot of the next picture into path; false when refused.
  virtual bool capture(const char *path) { return false; }

 protected:
  // Ends frame delivery: waits for a frame being drawn, drops later ones.
  // Idempotent; the base destructor calls it too (too late for a derived
  // class whose members displayFrame uses, hence the first-line call).
  void retireView() { detachSink(); }
};

// A playback page as the registry tells it of changes. Every call runs on the
// GUI thread; a page emits its own signals from them.
class PlaybackPage {
 public:
  virtual ~PlaybackPage() = default;
  // The object that receives the answer copies of the page's request task.
  virtual QObject *answerReceiver() = 0;
  virtual void devDataChange(PlayerDevicePtr oldDev, PlayerDevicePtr dev) {}
  virtual void devDataChange() {}
  virtual void devStatusChange(PlayerDevicePtr dev) {}
  virtual void devStatusChange() {}
  virtual void devSNChange(const QString &oldDevSN, PlayerDevicePtr dev) {}
  virtual void addTreeGroup(const QString &name, int seq, bool isCloud) {}
  virtual void delTreeGroup(const QString &name, bool isCloud) {}
  virtual int removeDevice(PlayerDevicePtr dev) { return 0; }
};
