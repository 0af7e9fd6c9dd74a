/*
 * Shows the humanoid detection settings and writes them back, with light and audio schedules in
 * table columns 1 and 2 and an optional push schedule in its own column. The store keeps the
 * values as texts, so showing converts them to numbers and saving builds attributes from the
 * controls. Whether the stored push settings are marked present decides both if the push controls
 * are filled and if the saved text carries one element or two.
 */
#include "an_human_detection_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSlider>
#include <QTableWidget>

#include "al_edit_time_slot_widget.h"
#include "al_item_widget_factory.h"
#include "an_common.h"
#include "device/remote_cfg_request.h"
#include "remotecfg/device_capability.h"
#include "remotecfg/remote_cfg_data.h"
#include "widgets/push_button.h"

AL_HumanDetection_Widget::AL_HumanDetection_Widget(ORV_DEV_INFO* dev, QWidget* parent)
    : AL_AnalysisPage(dev, parent, false) {}

void AL_HumanDetection_Widget::sendRequests() {
  if (m_capability->HumanFormDet_V1) readSettings(1417);
}

void AL_HumanDetection_Widget::initUI() {
  // The base class runs first, because the panel and the button adjusted below are skipped while
  // they are null.
  AL_AnalysisPage::initUI();
  if (m_panel && m_capability) m_panel->setAlarmActionRowsVisible(m_capability->LightBoard_DoublePWM_IPC);
  // This page offers Save only.
  if (m_btnDefault) m_btnDefault->hide();
}

namespace {
// A slider's range from a "min,max" text, then its value.
void setSlider(QSlider* s, const std::string& range, const std::string& value) {
  if (!s) return;
  int lo = 0, hi = 0;
  // The range goes first because QSlider clamps a value to its current range: with 0 to 10 still
  // set, a value of 30 would become 10 and stay there after widening to "5,60". A text with fewer
  // than two parts leaves the range as it was.
  if (an::splitRange(range, &lo, &hi)) s->setRange(lo, hi);
  s->setValue(an::num(value));
}
}  // namespace

void AL_HumanDetection_Widget::showConfig() {
  AL_ItemWidgetFactory* p = m_panel;
  if (!p) return;
  RemoteCfgData* store = RemoteCfgData::getInstance();
  const RcHumanFormDetection& h = store->humanFormDetection;
  if (p->m_enableCombo) p->m_enableCombo->setCurrentIndex(an::num(h.Enable));
  p->setSensitivity(an::num(h.DetectionSens));
  if (p->m_lightAlarmCombo) p->m_lightAlarmCombo->setCurrentIndex(an::num(h.LightAlarmEnable));
  setSlider(p->m_lightDurationSlider, h.DefLightdurationRange, h.Lightduration);
  if (p->m_lightArmingCombo) p->m_lightArmingCombo->setCurrentIndex(an::num(h.LightScheduleMode));
  if (p->m_audioAlarmCombo) p->m_audioAlarmCombo->setCurrentIndex(an::num(h.AudioAlarmEnable));
  setSlider(p->m_audioTimesSlider, h.DefAudioAlarmTimesRange, h.AudioAlarmTimes);
  if (p->m_audioArmingCombo) p->m_audioArmingCombo->setCurrentIndex(an::num(h.AudioScheduleMode));
  if (p->m_showBoxCheck) {
    // An empty text means the device gave no such setting, which differs from "0": the box is
    // hidden rather than unchecked, and the two schedule columns widen from 180 to 230.
    const bool absent = h.ShowAlarmCount.empty();
    p->m_showBoxCheck->setVisible(!absent);
    if (!absent) p->m_showBoxCheck->setChecked(an::num(h.ShowAlarmCount) != 0);
    if (p->m_timeSlotTable)
      for (int c : {1, 2}) p->m_timeSlotTable->setColumnWidth(c, absent ? 230 : 180);
  }
  // The column numbers must match the ones onSaveBtnClicked reads: 1 for light, 2 for audio.
  showScheduleColumn(p, an::q(h.LightAlarmPeriodNum), an::q(h.LightAlarmPeriod), 1);
  showScheduleColumn(p, an::q(h.AudioAlarmPeriodNum), an::q(h.AudioAlarmPeriod), 2);
  const RcHumanDetectAlarmPushTime& push = store->humanDetectAlarmPushTime;
  // Without push settings from the device the push controls keep their state, and the save leaves
  // their element out.
  if (push.present && p->m_alarmPushCheck && p->m_pushArmingCombo) {
    p->m_alarmPushCheck->setChecked(an::num(push.OfflinePush) != 0);
    p->m_pushArmingCombo->setCurrentIndex(an::num(push.ScheduleMode));
    // Empty pairs are dropped before filling, so a device with only its first and third pairs set
    // shows them in rows one and two, and a later save writes them as the first two pairs.
    an::fillColumnFromPairs(p, push, p->m_pushColumn);
  }
}

void AL_HumanDetection_Widget::onSaveBtnClicked() {
  AL_ItemWidgetFactory* p = m_panel;
  // The controls dereferenced unconditionally below must all exist, otherwise nothing is sent. The
  // count box and the push controls are optional and tested where they are used.
  if (!p || !p->m_enableCombo || !p->hasSensitivity() || !p->m_lightAlarmCombo || !p->m_lightDurationSlider ||
      !p->m_lightArmingCombo || !p->m_audioAlarmCombo || !p->m_audioTimesSlider || !p->m_audioArmingCombo)
    return;
  int lightCount = 0, audioCount = 0;
  // The call also sets the count through its pointer, so it has to run before the element below
  // copies lightCount.
  const QString lightPeriod = p->timeSlotText(1, &lightCount);
  const QString audioPeriod = p->timeSlotText(2, &audioCount);
  const QString crlf = QStringLiteral("\r\n");
  const an::Element a{"HumanFormDetection",
                      {{"Enable", p->m_enableCombo->currentIndex()},
                       {"ShowAlarmCount", p->m_showBoxCheck && p->m_showBoxCheck->isChecked() ? 1 : 0},
                       {"DetectionSens", p->sensitivity()},
                       {"LightAlarmEnable", p->m_lightAlarmCombo->currentIndex()},
                       {"Lightduration", p->m_lightDurationSlider->value()},
                       {"LightScheduleMode", p->m_lightArmingCombo->currentIndex()},
                       {"LightAlarmPeriodNum", lightCount},
                       {"LightAlarmPeriod", lightPeriod},
                       {"AudioAlarmEnable", p->m_audioAlarmCombo->currentIndex()},
                       {"AudioAlarmTimes", p->m_audioTimesSlider->value()},
                       {"AudioScheduleMode", p->m_audioArmingCombo->currentIndex()},
                       {"AudioAlarmPeriodNum", audioCount},
                       {"AudioAlarmPeriod", audioPeriod}}};
  // The trailing line end puts whatever follows on a new line. Without push settings this single
  // element is the whole text, with no root around it.
  QString text = an::joinLines(an::elementLines(a), crlf, true);
  if (RemoteCfgData::getInstance()->humanDetectAlarmPushTime.present && p->m_pushArmingCombo && p->m_alarmPushCheck) {
    // Missing items are filled with "00:00:00", so indexes 0 to 7 are valid even with few rows
    // set: "08:00:00,12:00:00," gives t[0] and t[1] those times and the other six "00:00:00".
    const QStringList t = an::slotTimes(p->timeSlotValues(p->m_pushColumn, 4));
    const an::Element b{"HumanDetectAlarmPushTime",
                        {{"OfflinePush", p->m_alarmPushCheck->isChecked() ? 1 : 0},
                         {"ScheduleMode", p->m_pushArmingCombo->currentIndex()},
                         {"AlarmStartTime", t[0]},
                         {"AlarmEndTime", t[1]},
                         {"AlarmStartTime1", t[2]},
                         {"AlarmEndTime1", t[3]},
                         {"AlarmStartTime2", t[4]},
                         {"AlarmEndTime2", t[5]},
                         {"AlarmStartTime3", t[6]},
                         {"AlarmEndTime3", t[7]}}};
    // Two elements need a common root. No line end follows the opening tag, so the first element
    // starts on the same line.
    text = "<SmartConfig>" + text + an::joinLines(an::elementLines(b), crlf, true) + "</SmartConfig>";
  }
  m_io.saveSet(m_device, 1416, m_channel, text.toUtf8(), saveTexts());
}
