#pragma once
// ModuleSignalCtrl: the process-wide broadcast object. It holds no state; a
// module emits one of its signals and every interested object, connected once,
// hears it without knowing the emitter. (Device answers are not broadcast:
// they reach who asked through the device layer's answer router.) Signals emitted on other threads reach
// receivers in the GUI thread queued (automatic connections).
#include <QByteArray>
#include <QObject>
#include <QString>

class ModuleSignalCtrl : public QObject {
  Q_OBJECT
 public:
  // The one instance, created on first use (safe when two threads race) and kept
  // until process exit. It lives in the application's main thread.
  static ModuleSignalCtrl* getInstance();

 signals:
  void signalSetDevNameSynDevOSD(bool bEnable);
  void signalSDKSearchDeviceCallback(int devIdx);
  void signalStopManualRecord();
  void signalPingUserCenterDomainResult(bool result);
  void signalPausePlay(int port, bool bPausePlay);
  void signalSkipPlay(int port, double timestamp);
  void signalDevice4GPurchased(QString devSN, QString devId);
  void signalCloseApp(bool bRestart, const QString& upgradeFile);
  void signalLowPowerDeviceSleep(const QString& devId);

 private:
  ModuleSignalCtrl() = default;
};
