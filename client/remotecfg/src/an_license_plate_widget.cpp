#include "an_license_plate_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>

#include "al_edit_time_slot_widget.h"
#include "al_item_widget_factory.h"
#include "an_common.h"
#include "device/remote_cfg_request.h"
#include "remotecfg/device_capability.h"
#include "remotecfg/remote_cfg_data.h"
#include "render/live/overlay_editors.h"

AL_LicensePlate_Widget::AL_LicensePlate_Widget(ORV_DEV_INFO* dev, QWidget* parent)
    : AL_AnalysisPage(dev, parent, true) {}

void AL_LicensePlate_Widget::sendRequests() {
  if (m_capability->VehicleAnalysis) readSettings(1404);
}

bool AL_LicensePlate_Widget::hasControls() const {
  const AL_ItemWidgetFactory* p = m_panel;
  return p && p->m_enableCombo && p->m_detectModeCombo && p->m_lightAlarmCombo && p->m_audioAlarmCombo &&
         p->m_alarmDurationSlider && p->m_showLineCheck && p->m_strongLightSlider;
}

void AL_LicensePlate_Widget::parseAreaCoordinates(const QString& text, int) {
  an::parseArea(text, &m_areaX1, &m_areaY1, &m_areaX2, &m_areaY2);
}

void AL_LicensePlate_Widget::resetAreaToFullFrame() {
  m_areaX1 = 1;
  m_areaY1 = 1;
  m_areaX2 = an::kFrameW - 1;
  m_areaY2 = an::kFrameH - 1;
}

void AL_LicensePlate_Widget::resizeEvent(QResizeEvent* e) { QWidget::resizeEvent(e); }

void AL_LicensePlate_Widget::showConfig() {
  if (!m_panel) return;
  const RcVehicleAnalysis& v = RemoteCfgData::getInstance()->vehicleAnalysis;
  const QStringList range = v.StrongLightSupprSensRange.split(QLatin1Char(','));
  if (an::num(v.LineCoordinatesNum) == 2) parseAreaCoordinates(v.LineCoordinates, 2);
  const struct {
    const QString& count;
    const QString& text;
    int column;
  } periods[] = {{v.AnalysisPeriodNum, v.AnalysisPeriod, 1},
                 {v.LightAlarmPeriodNum, v.LightAlarmPeriod, 2},
                 {v.AudioAlarmPeriodNum, v.AudioAlarmPeriod, 3}};
  for (const auto& p : periods)
    if (an::num(p.count) > 0) fillTimeSlotsFromText(m_panel, p.text, an::num(p.count), p.column);
  if (!hasControls()) return;
  m_panel->m_enableCombo->setCurrentIndex(an::num(v.Enable));
  m_panel->m_detectModeCombo->setCurrentIndex(an::num(v.VirtualLoopEnable));
  m_panel->m_lightAlarmCombo->setCurrentIndex(an::num(v.LightAlarmEnable));
  m_panel->m_audioAlarmCombo->setCurrentIndex(an::num(v.AudioAlarmEnable));
  m_panel->m_alarmDurationSlider->setValue(an::num(v.AlarmTime));
  m_panel->m_showLineCheck->setChecked(an::num(v.ShowAlarmLine) != 0);
  if (range.size() >= 2) m_panel->m_strongLightSlider->setRange(an::num(range.at(0)), an::num(range.at(1)));
  m_panel->m_strongLightSlider->setValue(an::num(v.StrongLightSupprSens));
}

void AL_LicensePlate_Widget::onDefaultBtnClicked() {
  if (!hasControls()) return;
  const RcVehicleAnalysis& v = RemoteCfgData::getInstance()->vehicleAnalysis;
  m_panel->m_enableCombo->setCurrentIndex(0);
  m_panel->m_detectModeCombo->setCurrentIndex(1);
  m_panel->m_lightAlarmCombo->setCurrentIndex(0);
  m_panel->m_audioAlarmCombo->setCurrentIndex(0);
  m_panel->m_alarmDurationSlider->setValue(30);
  if (m_panel->m_alarmDurationEdit) m_panel->m_alarmDurationEdit->setText(QStringLiteral("30"));
  m_panel->m_showLineCheck->setChecked(true);
  m_panel->m_strongLightSlider->setValue(v.DefStrongLightSupprSens.isEmpty() ? 50 : an::num(v.DefStrongLightSupprSens));
  if (OverlayEditors* view = m_panel->previewOverlay()) view->setDefaultPlateArea();
}

void AL_LicensePlate_Widget::onSaveBtnClicked() {
  if (!hasControls()) return;
  OverlayEditors* view = m_panel->previewOverlay();
  QWidget* viewWidget = m_panel->previewView();
  if (!view || !viewWidget) return;
  const int stored[4] = {m_areaX1, m_areaY1, m_areaX2, m_areaY2};
  int area[4];
  an::areaToSend(view->plateAreaStart, view->plateAreaEnd, viewWidget->width(), viewWidget->height(), stored, area);
  const QString coordinates = QStringLiteral("[%1,%2],[%3,%4]").arg(area[0]).arg(area[1]).arg(area[2]).arg(area[3]);
  parseAreaCoordinates(coordinates, 2);

  int counts[3] = {0, 0, 0};
  QString periods[3];
  for (int c = 0; c < 3; ++c) periods[c] = m_panel->timeSlotText(c + 1, &counts[c]);
  const an::Element e{"VehicleAnalysis",
                      {{"Enable", m_panel->m_enableCombo->currentIndex()},
                       {"VirtualLoopEnable", m_panel->m_detectModeCombo->currentIndex()},
                       {"AnalysisPeriodNum", counts[0]},
                       {"AnalysisPeriod", periods[0]},
                       {"LightAlarmEnable", m_panel->m_lightAlarmCombo->currentIndex()},
                       {"LightAlarmPeriodNum", counts[1]},
                       {"LightAlarmPeriod", periods[1]},
                       {"AudioAlarmEnable", m_panel->m_audioAlarmCombo->currentIndex()},
                       {"AudioAlarmPeriodNum", counts[2]},
                       {"AudioAlarmPeriod", periods[2]},
                       {"AlarmTime", m_panel->m_alarmDurationSlider->value()},
                       {"ShowAlarmLine", m_panel->m_showLineCheck->isChecked() ? 1 : 0},
                       {"VideoResolution", an::kVideoResolution},
                       {"MaxCoordinateCapability", 4},
                       {"LineCoordinatesNum", 2},
                       {"LineCoordinates", coordinates},
                       {"StrongLightSupprSens", m_panel->m_strongLightSlider->value()}}};
  const QString text = an::joinLines(an::elementLines(e), QStringLiteral("\r\n"), true);
  if (saveSettings(1405, text.toUtf8(), saveTexts()) >= 0) view->clearPlateArea();
}
