#pragma once
// DeviceRecordAnswers: keeps the device records (and the playback module's
// entries) in step with what the devices report about themselves. It hears,
// from the answer router and before any page (stage Records):
//
//   1012  system information: versionText, fileSystemId, deviceIdentify
//   1020  capability list: the cap* flags (a cloud device's also its playback
//         entry's SystemConfigString; one that announces "capability_v2" is
//         asked for its second list, 1800)
//   1800  second capability list: capDistributorSimpleRestore (a cloud
//         device's also its playback entry's CapabilityV2List)
//   1112  network mode and function limit of a cloud device
//   3902  super-low-power report of a cloud device: feature bit 3 and
//         lastHeartTime
//
// A multi-channel device's flags go to its existing channel records as well.
// An answer the device refused (a negative result), one that does not parse
// or has another root element, or one of a device the registry does not hold
// changes nothing. Once a record has changed, the signals below say so; the
// views that show a device's state refresh from them.
//
// GUI thread only.
#include <QObject>
#include <QString>

#include <functional>

#include "device/answer_router.h"

class DeviceRecordAnswers : public QObject {
  Q_OBJECT
 public:
  static DeviceRecordAnswers& instance();

  // Starts hearing the router (again after stop()); a second start changes nothing.
  void start();
  void stop();
  bool started() const { return m_answers.active(); }

  // The cloud command that asks for the second capability list (the device
  // SDK's, replaceable for tests).
  using CloudCommand = std::function<int(const char* devId, int code, const char* text)>;
  void setCloudCommand(CloudCommand command);

  // One answer as the router delivers it.
  void apply(const DeviceAnswer& answer);

 signals:
  // The record's version, file-system identity or device identity was read.
  void versionRead(const QString& key);
  // A cloud device's capability list reached its playback entry.
  void cloudCapabilitiesRead(const QString& cloudId);
  // A cloud device's network mode and function limit were read (changed: the
  // network mode is not what it was).
  void networkModeRead(const QString& key, bool changed);
  // A cloud device reported its super-low-power state.
  void lowPowerReported(const QString& key, bool superLow);

 private:
  DeviceRecordAnswers();
  void onSystemInfo(const DeviceAnswer& a);
  void onCapabilities(const DeviceAnswer& a);
  void onCloudCapabilities(const DeviceAnswer& a);
  void onSecondCapabilities(const DeviceAnswer& a);
  void onNetworkMode(const DeviceAnswer& a);
  void onLowPower(const DeviceAnswer& a);

  AnswerSubscription m_answers;
  CloudCommand m_cloudCommand;
};
