#pragma once
// AL_HumanoidAlarm_Widget: the "Humanoid detection" page of IoT cameras
// ("iot_humanoid_alarm"). It reads the humanoid alarm document
// HumanAlarmConfig with the IoT command 1522 and writes it with the IoT
// command 1523: humanoid alarm and sensitivity, light alarm, audible alarm,
// humanoid track and trace, offline alarm push and the red and blue lights
// (IO) alarm, each with an arming mode and four daily slots. An analysis
// panel of kind 7; no preview; Save only.
//
// Which elements a save writes follows the capability record: TrackAlarm
// with "iot_ptz_track" (its schedule only when the device announced one),
// HumanAlarm, LightAlarm and AlarmPushTime with "OfflinePushMsg" on a device
// of model type 101, AudioAlarm always, IoAlarm with "SUPPORT_IOALARM". A
// schedule column the panel lacks (a capability that changed after the panel
// was built) is written as eight "00:00:00".
#include "al_analysis_page.h"

class AL_HumanoidAlarm_Widget : public AL_AnalysisPage {
  Q_OBJECT
 public:
  AL_HumanoidAlarm_Widget(ORV_DEV_INFO* dev, QWidget* parent);

 public slots:
  void onSaveBtnClicked() override;
  void onDefaultBtnClicked() override {}

 protected:
  void sendRequests() override;
  int panelKind() const override { return 7; }
  QString groupTitle() const override { return tr("Humanoid detection"); }
  void initUI() override;
  void showConfig() override;
};
