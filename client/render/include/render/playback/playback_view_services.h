#pragma once
// What the playback video widgets need from the rest of the client, behind
// small interfaces so the device layer and the playback pages plug in:
//  - PlaybackViewDevice: one device or channel of the playback registries as
//    a view reads and writes it (the playback module's PlayerDevice implements
//    it or is adapted to it);
//  - PlaybackViewServices: the registry look-ups, the wake request of the
//    client core and the idle monitor. Installed once by the application; a
//    view without services finds no device and does nothing device-related.
#include <QList>
#include <QString>

#include <memory>

#include "core/dev_info.h"

class QTimer;
class QWidget;

class PlaybackViewDevice {
 public:
  virtual ~PlaybackViewDevice();
  // Kind, online flags, feature bits, data-plan fields.
  virtual const PlayerDeviceFields* fields() const = 0;
  virtual QString name() const = 0;
  virtual QString serialNumber() const = 0;
  virtual QString deviceId() const = 0;
  virtual QString cloudIdText() const = 0;  // the numeric cloud id as decimal text
  virtual bool cloudOnline() const = 0;
  virtual bool loggedIn() const = 0;
  virtual bool factoryRestored() const = 0;
  virtual qint64 sleepTimeMs() const = 0;   // when it fell asleep
  virtual bool remindFlag() const = 0;      // the purchase button shows
  virtual QString dataPlanText() const = 0; // the data-plan status message
  virtual void setStatusText(const QString& text) = 0;

  // Wake-up state, kept in the device so another view can take a wake over.
  QTimer* wakeTimer = nullptr;  // made on demand; parent: the view that made it
  int wakeState = 0;            // 1 waking, 2 awake, 3 failed
  int wakeAttempts = 0;
};
using PlaybackViewDevicePtr = std::shared_ptr<PlaybackViewDevice>;

class PlaybackViewServices {
 public:
  virtual ~PlaybackViewServices();
  static PlaybackViewServices* instance();
  static void setInstance(PlaybackViewServices* services);  // not owned

  virtual PlaybackViewDevicePtr findDevice(const QString& id) = 0;       // device playback registry
  virtual PlaybackViewDevicePtr findLocalDevice(const QString& id) = 0;  // local playback registry
  // 200 ok, -200 refused, -1 no answer; msg: the answer's message.
  virtual int wakeLowPowerDevices(const QList<int>& cloudIds, QString& msg) = 0;
  virtual void startMonitor(QWidget* view, int msec) = 0;
  virtual void stopMonitor(QWidget* view, bool all) = 0;
};

// The status overlay code of a device: 0 data plan, -304 asleep, -305 factory
// restored, -301 bad password, -302 offline; 1 means nothing to show.
int playbackStatusCode(const PlaybackViewDevice& device);
