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

AL_FaceRec_Widget::AL_FaceRec_Widget(ORV_DEV_INFO* dev, QWidget* parent) : AL_AnalysisPage(dev, parent, true) {}

void AL_FaceRec_Widget::sendRequests() {
  if (m_capability->FaceAnalysis) readSettings(1407);
}

bool AL_FaceRec_Widget::hasControls() const {
  const AL_ItemWidgetFactory* p = m_panel;
  return p && p->m_enableCombo && p->hasSensitivity() && p->m_lightAlarmCombo && p->m_audioAlarmCombo &&
         p->m_alarmDurationSlider && p->m_showBoxCheck && p->m_showLineCheck;
}

void AL_FaceRec_Widget::parseAreaCoordinates(const QString& text, int) {
  an::parseArea(text, &m_areaX1, &m_areaY1, &m_areaX2, &m_areaY2);
}

void AL_FaceRec_Widget::resetAreaToFullFrame() {
  m_areaX1 = 1;
  m_areaY1 = 1;
  m_areaX2 = an::kFrameW - 1;
  m_areaY2 = an::kFrameH - 1;
}

void AL_FaceRec_Widget::showConfig() {
  if (!m_panel) return;
  const RcFaceRecognition& f = RemoteCfgData::getInstance()->humanFaceRecognition;
  if (an::num(f.LineCoordinatesNum) == 2) parseAreaCoordinates(f.LineCoordinates, 2);
  const struct {
    const QString& count;
    const QString& text;
    int column;
  } periods[] = {{f.AnalysisPeriodNum, f.AnalysisPeriod, 1},
                 {f.LightAlarmPeriodNum, f.LightAlarmPeriod, 2},
                 {f.AudioAlarmPeriodNum, f.AudioAlarmPeriod, 3}};
  for (const auto& p : periods)
    if (an::num(p.count) > 0) fillTimeSlotsFromText(m_panel, p.text, an::num(p.count), p.column);
  if (!hasControls()) return;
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
  QWidget* viewWidget = m_panel->previewView();
  if (!view || !viewWidget) return;
  const int stored[4] = {m_areaX1, m_areaY1, m_areaX2, m_areaY2};
  int area[4];
  an::areaToSend(view->faceAreaStart, view->faceAreaEnd, viewWidget->width(), viewWidget->height(), stored, area);
  const QString coordinates = QStringLiteral("[%1,%2],[%3,%4]").arg(area[0]).arg(area[1]).arg(area[2]).arg(area[3]);
  parseAreaCoordinates(coordinates, 2);

  int counts[3] = {0, 0, 0};
  QString periods[3];
  for (int c = 0; c < 3; ++c) periods[c] = m_panel->timeSlotText(c + 1, &counts[c]);
  const an::Element e{"HumanFaceRecognition",
                      {{"Enable", m_panel->m_enableCombo->currentIndex()},
                       {"DetectionSens", m_panel->sensitivity()},
                       {"AnalysisPeriodNum", counts[0]},
                       {"AnalysisPeriod", periods[0]},
                       {"LightAlarmEnable", m_panel->m_lightAlarmCombo->currentIndex()},
                       {"LightAlarmPeriodNum", counts[1]},
                       {"LightAlarmPeriod", periods[1]},
                       {"AudioAlarmEnable", m_panel->m_audioAlarmCombo->currentIndex()},
                       {"AudioAlarmPeriodNum", counts[2]},
                       {"AudioAlarmPeriod", periods[2]},
                       {"AlarmTime", m_panel->m_alarmDurationSlider->value()},
                       {"ShowFaceBox", m_panel->m_showBoxCheck->isChecked() ? 1 : 0},
                       {"ShowAlarmLine", m_panel->m_showLineCheck->isChecked() ? 1 : 0},
                       {"VideoResolution", an::kVideoResolution},
                       {"MaxCoordinateCapability", 4},
                       {"LineCoordinatesNum", 2},
                       {"LineCoordinates", coordinates}}};
  const QString text = an::joinLines(an::elementLines(e), QStringLiteral("\r\n"), true);
  if (saveSettings(1408, text.toUtf8(), saveTexts()) >= 0) view->clearFaceArea();
}
