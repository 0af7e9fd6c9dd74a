#pragma once
// What the playback video widgets need from the rest of the client:
//  - PlaybackViewDevice (device/playback/playback_view.h): one device or
//    channel of the playback registries; the playback module's PlayerDevice
//    implements it;
//  - PlaybackViewServices: the registry look-ups (Global's device-playback and
//    local-playback registries), the wake request of the client core and the
//    idle monitor. The built-in services are the real ones (the registries,
//    the client core; the idle monitor is whatever the live view installs
//    with setIdleMonitor); tests install their own with setInstance.
#include <QList>
#include <QString>

#include <functional>
#include <memory>

#include "core/dev_info.h"
#include "device/playback/playback_view.h"

class QTimer;
class QWidget;

class PlaybackViewServices {
 public:
  virtual ~PlaybackViewServices();
  // The installed services, else the built-in ones.
  static PlaybackViewServices* instance();
  static void setInstance(PlaybackViewServices* services);  // not owned; null: the built-in ones

  virtual PlaybackViewDevicePtr findDevice(const QString& id) = 0;       // device playback registry
  virtual PlaybackViewDevicePtr findLocalDevice(const QString& id) = 0;  // local playback registry
  // The device-playback entry of that ID for what view shows: a LAN camera
  // and a cloud camera may have one ID, and the one bound to the view (or
  // whose local-playback twin is) is meant; else findDevice(id).
  virtual PlaybackViewDevicePtr findDeviceShownIn(const QString& id, const PlaybackView* view) {
    (void)view;
    return findDevice(id);
  }
  // 200 ok, -200 refused, -1 no answer; msg: the answer's message.
  virtual int wakeLowPowerDevices(const QList<int>& cloudIds, QString& msg) = 0;
  virtual void startMonitor(QWidget* view, int msec) = 0;
  virtual void stopMonitor(QWidget* view, bool all) = 0;
};

// The status overlay code of a device: 0 data plan, -304 asleep, -305 factory
// restored, -301 bad password, -302 offline; 1 means nothing to show.
int playbackStatusCode(const PlaybackViewDevice& device);

// The built-in services: Global::findDevice / findLocalDevice, the client
// core's wakeLowPowerDevices (-1 without a client core), and the idle monitor
// hooks below (nothing without them).
class ClientPlaybackViewServices : public PlaybackViewServices {
 public:
  using MonitorStart = std::function<void(QWidget* view, int msec)>;
  using MonitorStop = std::function<void(QWidget* view, bool all)>;
  static ClientPlaybackViewServices* builtIn();
  // The live view's idle monitor (MouseMonitor); GUI thread.
  void setIdleMonitor(MonitorStart start, MonitorStop stop);

  PlaybackViewDevicePtr findDevice(const QString& id) override;
  PlaybackViewDevicePtr findLocalDevice(const QString& id) override;
  PlaybackViewDevicePtr findDeviceShownIn(const QString& id, const PlaybackView* view) override;
  int wakeLowPowerDevices(const QList<int>& cloudIds, QString& msg) override;
  void startMonitor(QWidget* view, int msec) override;
  void stopMonitor(QWidget* view, bool all) override;

 private:
  MonitorStart m_start;
  MonitorStop m_stop;
};
