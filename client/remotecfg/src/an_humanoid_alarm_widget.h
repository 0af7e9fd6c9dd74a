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
// of model type 101, AudioAlarm always, IoAlarm with "SUPPORT_IOALARM".
//
// The page offers only what a save writes: without the offline push (the
// flag, or a model type other than 101) the humanoid alarm, sensitivity,
// humanoid trace and alarm push rows (HumanAlarm), the light alarm rows with
// their "Light alarm period" column (LightAlarm) and the push arming row
// (AlarmPushTime) are hidden, so that a save that leaves them out never
// reports a change of them as saved. The rows follow the model type also
// when answer 1030 comes after the page was built.
//
// A schedule column the panel lacks (a model type or capability that changed
// after the panel was built) is written with the times the device gave in
// its last answer, so that a save never clears a schedule the user could
// not see.
#include "al_analysis_page.h"

class AL_HumanoidAlarm_Widget : public AL_AnalysisPage {
  Q_OBJECT
 public:
  AL_HumanoidAlarm_Widget(ORV_DEV_INFO* dev, QWidget* parent);

  // Also shows or hides the offline push rows of a built page.
  void setDevModelType(int type) override;
  // Whether a save writes HumanAlarm, LightAlarm and AlarmPushTime: the
  // "OfflinePushMsg" flag on a device of model type 101.
  bool writesOfflinePush() const;

 public slots:
  void onSaveBtnClicked() override;
  void onDefaultBtnClicked() override {}

 protected:
  void sendRequests() override;
  int panelKind() const override { return 7; }
  QString groupTitle() const override { return tr("Humanoid detection"); }
  void initUI() override;
  void showConfig() override;

 private:
  // The rows of HumanAlarm, LightAlarm and AlarmPushTime shown exactly when
  // a save writes them.
  void showOfflinePushRows();
  // A hidden IoT row gives up its height (its empty third cell goes too).
  void closeHiddenIotRows();
};
