#pragma once
// AL_LicensePlate_Widget: the "License Plate Recognition" page. It reads the
// camera's licence plate recognition settings (GET 1404, VehicleAnalysis),
// shows them in an analysis panel of kind 3 (detection mode, strong-light
// suppression, alarms, three schedules) beside a live preview on which the
// user draws the plate detection area, and writes them with SET 1405.
//
// The area travels in the 1600 x 900 reference frame as "[x1,y1],[x2,y2]";
// the page keeps the last one received or sent. The drawn corners are
// converted on a copy, so the view keeps the drawing after a refused save.
#include "al_analysis_page.h"

class AL_LicensePlate_Widget : public AL_AnalysisPage {
  Q_OBJECT
 public:
  AL_LicensePlate_Widget(ORV_DEV_INFO* dev, QWidget* parent);

  void resetAreaToFullFrame() override;
  void parseAreaCoordinates(const QString& text, int count);
  QVector<int> storedArea() const { return {m_areaX1, m_areaY1, m_areaX2, m_areaY2}; }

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

  int m_areaX1 = 0, m_areaY1 = 0, m_areaX2 = 0, m_areaY2 = 0;
};
