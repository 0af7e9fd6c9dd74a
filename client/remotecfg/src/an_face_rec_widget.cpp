/*
 * Moves the face settings between the shared RemoteCfgData store, the panel's controls and the
 * device. Showing copies the stored texts into the controls, while the default button changes only
 * the controls and the preview drawing. Saving gathers the controls and the drawn rectangle into
 * an AreaSave, which the base class's saveArea completes and sends.
 */
#include "an_face_rec_widget.h"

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

AL_FaceRec_Widget::AL_FaceRec_Widget(ORV_DEV_INFO* dev, QWidget* parent) : AN_AreaPage(dev, parent) {}

void AL_FaceRec_Widget::sendRequests() {
  if (m_capability->FaceAnalysis) readSettings(1407);
}

// Callers dereference these controls without further tests once this returns true. The duration
// edit is not covered, so it needs its own null test.
bool AL_FaceRec_Widget::hasControls() const {
  const AL_ItemWidgetFactory* p = m_panel;
  return p && p->m_enableCombo && p->hasSensitivity() && p->m_lightAlarmCombo && p->m_audioAlarmCombo &&
         p->m_alarmDurationSlider && p->m_showBoxCheck && p->m_showLineCheck;
}

void AL_FaceRec_Widget::showConfig() {
  if (!m_panel) return;
  const RcFaceRecognition& f = RemoteCfgData::getInstance()->humanFaceRecognition;
  // Runs before the control test, so the area and schedules are shown even when a control is
  // missing.
  showAreaAndSchedules(f);
  if (!hasControls()) return;
  // The stored values are texts; an empty one reads as 0, which selects the first entry here and
  // clears a check box below.
  m_panel->m_enableCombo->setCurrentIndex(an::num(f.Enable));
  m_panel->setSensitivity(an::num(f.DetectionSens));
  m_panel->m_lightAlarmCombo->setCurrentIndex(an::num(f.LightAlarmEnable));
  m_panel->m_audioAlarmCombo->setCurrentIndex(an::num(f.AudioAlarmEnable));
  m_panel->m_alarmDurationSlider->setValue(an::num(f.AlarmTime));
  m_panel->m_showBoxCheck->setChecked(an::num(f.ShowFaceBox) != 0);
  m_panel->m_showLineCheck->setChecked(an::num(f.ShowAlarmLine) != 0);
}

void AL_FaceRec_Widget::onDefaultBtnClicked() {
  if (!hasControls()) return;
  const RcFaceRecognition& f = RemoteCfgData::getInstance()->humanFaceRecognition;
  m_panel->m_enableCombo->setCurrentIndex(0);
  const int sens = an::num(f.DefDetectionSens);
  // A default that is empty, non-numeric or 0 falls back to 80, while "65" gives 65.
  m_panel->setSensitivity(sens != 0 ? sens : 80);
  m_panel->m_lightAlarmCombo->setCurrentIndex(0);
  m_panel->m_audioAlarmCombo->setCurrentIndex(0);
  m_panel->m_alarmDurationSlider->setValue(10);
  if (m_panel->m_alarmDurationEdit) m_panel->m_alarmDurationEdit->setText(QStringLiteral("10"));
  m_panel->m_showBoxCheck->setChecked(true);
  m_panel->m_showLineCheck->setChecked(true);
  if (OverlayEditors* view = m_panel->previewOverlay()) view->setDefaultFaceArea();
}

void AL_FaceRec_Widget::onSaveBtnClicked() {
  if (!hasControls()) return;
  OverlayEditors* view = m_panel->previewOverlay();
  if (!view || !m_panel->previewView()) return;
  const AreaSave s{"HumanFaceRecognition",
                   1408,
                   {{"DetectionSens", m_panel->sensitivity()}},
                   {{"ShowFaceBox", m_panel->m_showBoxCheck->isChecked() ? 1 : 0},
                    {"ShowAlarmLine", m_panel->m_showLineCheck->isChecked() ? 1 : 0}},
                   {}};
  // A save that returns false leaves the rectangle on the preview, so the user can try again
  // without redrawing.
  if (saveArea(s, view->faceAreaStart, view->faceAreaEnd)) view->clearFaceArea();
}
