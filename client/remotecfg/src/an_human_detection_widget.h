#pragma once
// AL_HumanDetection_Widget: the "Humanoid detection" page of cameras with
// humanoid form detection ("HumanFormDet_V1"). It reads the settings with
// GET 1417 (SmartConfig: HumanFormDetection and, on devices with alarm push,
// HumanDetectAlarmPushTime), shows them in an analysis panel of kind 4 and
// writes them with SET 1416. No preview; the Default button stays hidden.
#include "al_analysis_page.h"

class AL_HumanDetection_Widget : public AL_AnalysisPage {
  Q_OBJECT
 public:
  AL_HumanDetection_Widget(ORV_DEV_INFO* dev, QWidget* parent);

 public slots:
  void onSaveBtnClicked() override;
  void onDefaultBtnClicked() override {}

 protected:
  void sendRequests() override;
  int panelKind() const override { return 4; }
  QString groupTitle() const override { return tr("Humanoid detection"); }
  void initUI() override;
  void showConfig() override;
};
