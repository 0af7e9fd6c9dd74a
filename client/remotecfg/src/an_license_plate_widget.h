#pragma once
// AL_LicensePlate_Widget: the "License Plate Recognition" page. It reads the
// camera's licence plate recognition settings (GET 1404, VehicleAnalysis),
// shows them in an analysis panel of kind 3 (detection mode, strong-light
// suppression, alarms, three schedules) beside a live preview on which the
// user draws the plate detection area, and writes them with SET 1405.
// The area and the schedules are AN_AreaPage's.
#include "an_area_page.h"

class AL_LicensePlate_Widget : public AN_AreaPage {
  Q_OBJECT
 public:
  AL_LicensePlate_Widget(ORV_DEV_INFO* dev, QWidget* parent);

 public slots:
  void onSaveBtnClicked() override;
  void onDefaultBtnClicked() override;

 protected:
  void sendRequests() override;
  int panelKind() const override { return 3; }
  QString groupTitle() const override { return tr("License Plate Recognition"); }
  void showConfig() override;
  // The buttons keep the size their row gives them.
  void resizeEvent(QResizeEvent* e) override;

 private:
  bool hasControls() const;
};
