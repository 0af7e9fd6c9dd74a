#include "an_humanoid_alarm_widget.h"

#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QTableWidget>

#include "al_item_widget_factory.h"
#include "an_common.h"
#include "remotecfg/device_capability.h"
#include "remotecfg/remote_cfg_data.h"
#include "remotecfg/remote_cfg_request.h"
#include "widgets/push_button.h"

namespace {
void setIndex(QComboBox* box, int index) {
  if (box) box->setCurrentIndex(index);
}
int indexOf(const QComboBox* box) { return box ? box->currentIndex() : 0; }
void setShown(std::initializer_list<QWidget*> widgets, bool shown) {
  for (QWidget* w : widgets)
    if (w) w->setVisible(shown);
}
void setSlider(QSlider* s, int lo, int hi, int value) {
  if (!s) return;
  s->setRange(lo, hi);
  s->setValue(value);
}
}  // namespace

AL_HumanoidAlarm_Widget::AL_HumanoidAlarm_Widget(ORV_DEV_INFO* dev, QWidget* parent)
    : AL_AnalysisPage(dev, parent, false) {}

void AL_HumanoidAlarm_Widget::sendRequests() {
  if (m_capability->iot_humanoid_alarm)
    RemoteCfgRequest::getInstance()->sendIotCommand(m_device, 1522, 0, nullptr, m_channel);
}

void AL_HumanoidAlarm_Widget::initUI() {
  AL_AnalysisPage::initUI();
  if (m_panel && m_capability) m_panel->setTrackRowsVisible(m_capability->iot_ptz_track);
  if (m_btnDefault) m_btnDefault->hide();
}

void AL_HumanoidAlarm_Widget::showConfig() {
  AL_ItemWidgetFactory* p = m_panel;
  if (!p) return;
  const RemoteCfgData* d = RemoteCfgData::getInstance();
  setIndex(p->m_enableCombo, d->humanAlarm.Enable);
  p->setSensitivity(d->humanAlarm.DetectionSens);

  setIndex(p->m_lightAlarmCombo, d->lightAlarm.Enable);
  setSlider(p->m_lightDurationSlider, 0, 60, d->lightAlarm.duration);
  setIndex(p->m_lightArmingCombo, d->lightAlarm.ScheduleMode);
  an::fillColumnFromPairs(p, d->lightAlarm, 1);

  setIndex(p->m_audioAlarmCombo, d->audioAlarm.Enable);
  setSlider(p->m_audioTimesSlider, 0, 10, d->audioAlarm.AlarmTimes);
  setIndex(p->m_audioArmingCombo, d->audioAlarm.ScheduleMode);
  an::fillColumnFromPairs(p, d->audioAlarm, 2);

  setIndex(p->m_iotTrackCombo, d->trackAlarm.Enable);
  setIndex(p->m_iotTraceCombo, d->humanAlarm.AlarmShow);
  setIndex(p->m_iotPushCombo, d->humanAlarm.OfflinePush);
  setIndex(p->m_pushArmingCombo, d->alarmPushTime.ScheduleMode);
  an::fillColumnFromPairs(p, d->alarmPushTime, p->m_pushColumn);

  const bool io = m_capability && m_capability->SUPPORT_IOALARM;
  setShown({p->m_redBlueArmingLabel, p->m_redBlueArmingCombo, p->m_iotRedBlueLabel, p->m_iotRedBlueCombo}, io);
  if (io) {
    setIndex(p->m_redBlueArmingCombo, d->ioAlarm.ScheduleMode);
    setIndex(p->m_iotRedBlueCombo, d->ioAlarm.Enable);
    an::fillColumnFromPairs(p, d->ioAlarm, p->m_ioColumn);
  }

  const bool track = m_capability && m_capability->iot_ptz_track;
  if (!track) {
    setShown({p->m_iotTrackLabel, p->m_iotTrackCombo, p->m_trackArmingLabel, p->m_trackArmingCombo}, false);
    return;
  }
  // A device with a track schedule sends all eight of its times.
  const bool schedule = an::allTimesPresent(d->trackAlarm);
  setShown({p->m_trackArmingLabel, p->m_trackArmingCombo}, schedule);
  if (p->m_timeSlotTable && p->m_trackColumn >= 0) p->m_timeSlotTable->setColumnHidden(p->m_trackColumn, !schedule);
  if (schedule) {
    setIndex(p->m_trackArmingCombo, d->trackAlarm.ScheduleMode);
    an::fillColumnFromPairs(p, d->trackAlarm, p->m_trackColumn);
  }
}

void AL_HumanoidAlarm_Widget::onSaveBtnClicked() {
  AL_ItemWidgetFactory* p = m_panel;
  if (!p || !m_capability) return;
  auto slotList = [p](int column) { return an::slotTimes(column >= 0 ? p->timeSlotValues(column, 4) : QString()); };
  std::vector<an::Element> elements;
  if (m_capability->iot_ptz_track) {
    an::Element track{"TrackAlarm", {{"Enable", indexOf(p->m_iotTrackCombo)}}};
    if (p->m_trackArmingLabel && p->m_trackArmingCombo && p->m_trackArmingLabel->isVisibleTo(p) &&
        p->m_trackArmingCombo->isVisibleTo(p)) {
      track.attrs.emplace_back("ScheduleMode", indexOf(p->m_trackArmingCombo));
      an::addSlotAttrs(track.attrs, slotList(p->m_trackColumn), false);
    }
    elements.push_back(track);
  }
  const bool push = m_capability->OfflinePushMsg && m_devModelType == 101;
  if (push) {
    elements.push_back({"HumanAlarm",
                        {{"Enable", indexOf(p->m_enableCombo)},
                         {"DetectionSens", p->sensitivity()},
                         {"OfflinePush", indexOf(p->m_iotPushCombo)},
                         {"AlarmShow", indexOf(p->m_iotTraceCombo)}}});
    an::Element light{"LightAlarm",
                      {{"Enable", indexOf(p->m_lightAlarmCombo)},
                       {"duration", p->m_lightDurationSlider ? p->m_lightDurationSlider->value() : 0},
                       {"ScheduleMode", indexOf(p->m_lightArmingCombo)}}};
    an::addSlotAttrs(light.attrs, slotList(1), true);
    elements.push_back(light);
  }
  an::Element audio{"AudioAlarm",
                    {{"Enable", indexOf(p->m_audioAlarmCombo)},
                     {"AlarmTimes", p->m_audioTimesSlider ? p->m_audioTimesSlider->value() : 0},
                     {"ScheduleMode", indexOf(p->m_audioArmingCombo)}}};
  an::addSlotAttrs(audio.attrs, slotList(2), true);
  elements.push_back(audio);
  if (push) {
    an::Element times{"AlarmPushTime", {{"ScheduleMode", indexOf(p->m_pushArmingCombo)}}};
    an::addSlotAttrs(times.attrs, slotList(p->m_pushColumn), false);
    elements.push_back(times);
  }
  if (m_capability->SUPPORT_IOALARM) {
    an::Element io{"IoAlarm",
                   {{"Enable", indexOf(p->m_iotRedBlueCombo)}, {"ScheduleMode", indexOf(p->m_redBlueArmingCombo)}}};
    an::addSlotAttrs(io.attrs, slotList(p->m_ioColumn), true);
    elements.push_back(io);
  }
  const QString doc = an::humanAlarmDocument(elements);
  const int ret = RemoteCfgRequest::getInstance()->sendIotCommand(m_device, 1523, 0, doc.toUtf8().constData(), m_channel);
  showSaveResult(ret);
}
