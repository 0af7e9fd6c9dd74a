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

AL_LicensePlate_Widget::AL_LicensePlate_Widget(ORV_DEV_INFO* dev, QWidget* parent) : AN_AreaPage(dev, parent) {}

void AL_LicensePlate_Widget::sendRequests() {
  if (m_capability->VehicleAnalysis) readSettings(1404);
}

bool AL_LicensePlate_Widget::hasControls() const {
  const AL_ItemWidgetFactory* p = m_panel;
  return p && p->m_enableCombo && p->m_detectModeCombo && p->m_lightAlarmCombo && p->m_audioAlarmCombo &&
         p->m_alarmDurationSlider && p->m_showLineCheck && p->m_strongLightSlider;
}

void AL_LicensePlate_Widget::resizeEvent(QResizeEvent* e) { QWidget::resizeEvent(e); }

void AL_LicensePlate_Widget::showConfig() {
  if (!m_panel) return;
  const RcVehicleAnalysis& v = RemoteCfgData::getInstance()->vehicleAnalysis;
  const QStringList range = v.StrongLightSupprSensRange.split(QLatin1Char(','));
  showAreaAndSchedules(v);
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
  if (!view || !m_panel->previewView()) return;
  const AreaSave s{"VehicleAnalysis",
                   1405,
                   {{"VirtualLoopEnable", m_panel->m_detectModeCombo->currentIndex()}},
                   {{"ShowAlarmLine", m_panel->m_showLineCheck->isChecked() ? 1 : 0}},
                   {{"StrongLightSupprSens", m_panel->m_strongLightSlider->value()}}};
  if (saveArea(s, view->plateAreaStart, view->plateAreaEnd)) view->clearPlateArea();
}
