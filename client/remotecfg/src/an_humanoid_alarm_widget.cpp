/*
 * Maps the IoT alarm settings in RemoteCfgData to the panel and builds one document of alarm
 * elements from it on save. The device's capabilities and model type decide which rows appear and,
 * by the same tests, which elements are written. Visibility is settled in steps: the
 * push-dependent rows, then the track schedule, then the empty filler labels that follow their
 * rows. The save relies on this, because it looks at the visible track schedule row to decide
 * whether to write that schedule.
 */
#include "an_humanoid_alarm_widget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QTableWidget>

#include "al_item_widget_factory.h"
#include "an_common.h"
#include "device/remote_cfg_request.h"
#include "remotecfg/device_capability.h"
#include "remotecfg/remote_cfg_data.h"
#include "widgets/push_button.h"

namespace {
void setIndex(QComboBox* box, int index) {
  if (box) box->setCurrentIndex(index);
}
// A missing combo box counts as 0, so its attribute is still written. An existing box with nothing
// selected gives -1.
int indexOf(const QComboBox* box) { return box ? box->currentIndex() : 0; }
void setShown(std::initializer_list<QWidget*> widgets, bool shown) {
  for (QWidget* w : widgets)
    if (w) w->setVisible(shown);
}
void setSlider(QSlider* s, int lo, int hi, int value) {
  if (!s) return;
  // The range must precede the value, since QSlider clamps to the range in force; with 0 to 60 a
  // device value of 75 shows as 60.
  s->setRange(lo, hi);
  s->setValue(value);
}
// The row box that holds a slider and its edit (the slider's parent, unless
// the slider sits on the panel itself).
QWidget* sliderBox(const QSlider* s, const QWidget* panel) {
  QWidget* box = s ? s->parentWidget() : nullptr;
  // Returning null for the panel matters because setShown would otherwise hide the whole page
  // content; it skips null entries.
  return box == panel ? nullptr : box;
}
// The eight times of a schedule as the device gave them (a missing one as
// "00:00:00").
QStringList deviceTimes(const QString (&times)[8]) {
  QStringList out;
  // The order is start, end, start, end, so pair n sits at items 2n and 2n+1, as addSlotAttrs
  // reads them.
  for (const QString& t : times) out << (t.isEmpty() ? QStringLiteral("00:00:00") : t);
  return out;
}
QStringList deviceTimes(const RcPeriods& p) {
  const QString t[8] = {p.AlarmStartTime,  p.AlarmEndTime,  p.AlarmStartTime1, p.AlarmEndTime1,
                        p.AlarmStartTime2, p.AlarmEndTime2, p.AlarmStartTime3, p.AlarmEndTime3};
  // The array argument selects the overload above, so this is not a recursive call.
  return deviceTimes(t);
}
// Differs from the RcPeriods version only in the first pair, whose names end in 0 here.
QStringList deviceTimes(const RcPeriods0& p) {
  const QString t[8] = {p.AlarmStartTime0, p.AlarmEndTime0, p.AlarmStartTime1, p.AlarmEndTime1,
                        p.AlarmStartTime2, p.AlarmEndTime2, p.AlarmStartTime3, p.AlarmEndTime3};
  return deviceTimes(t);
}
}  // namespace

AL_HumanoidAlarm_Widget::AL_HumanoidAlarm_Widget(ORV_DEV_INFO* dev, QWidget* parent)
    : AL_AnalysisPage(dev, parent, false) {}

void AL_HumanoidAlarm_Widget::setDevModelType(int type) {
  AL_AnalysisPage::setDevModelType(type);
  // A type set before the controls exist needs no refresh, because initUI calls
  // showOfflinePushRows itself.
  if (m_uiBuilt) showOfflinePushRows();
}

bool AL_HumanoidAlarm_Widget::writesOfflinePush() const {
  // Both the capability and the model type must match. The same answer drives the visible rows and
  // the elements saved, so a row the user cannot see is not written by accident.
  return m_capability && m_capability->OfflinePushMsg && m_devModelType == 101;
}

void AL_HumanoidAlarm_Widget::showOfflinePushRows() {
  AL_ItemWidgetFactory* p = m_panel;
  if (!p) return;
  const bool push = writesOfflinePush();
  setShown({p->m_enableLabel, p->m_enableCombo, p->m_sensitivityLabel, sliderBox(p->m_sensitivitySlider, p),
            p->m_iotPushLabel, p->m_iotPushCombo, p->m_lightAlarmLabel, p->m_lightAlarmCombo,
            p->m_lightDurationLabel, sliderBox(p->m_lightDurationSlider, p), p->m_lightArmingLabel,
            p->m_lightArmingCombo, p->m_pushArmingLabel, p->m_pushArmingCombo},
           push);
  // The humanoid trace travels in HumanAlarm: it needs the track rows and the push.
  const bool track = m_capability && m_capability->iot_ptz_track;
  // Needs both conditions: a tracking camera without push shows the track switch but not the trace
  // row.
  setShown({p->m_iotTraceLabel, p->m_iotTraceCombo}, track && push);
  // Column 1 holds the light schedule, so it is hidden together with the light rows.
  if (p->m_timeSlotTable) p->m_timeSlotTable->setColumnHidden(1, !push);
  // The humanoid alarm switch locks the other rows only while the user sees
  // it: a switch the page does not offer (nor write) leaves them free.
  if (p->m_enableCombo) p->onCrossBroundaryEnable_currentindexChanged(push ? p->m_enableCombo->currentIndex() : 1);
  // Has to come last, as it copies the visibility the labels have just been given.
  closeHiddenIotRows();
}

void AL_HumanoidAlarm_Widget::sendRequests() {
  if (m_capability->iot_humanoid_alarm)
    readByIot(1522);
}

void AL_HumanoidAlarm_Widget::initUI() {
  AL_AnalysisPage::initUI();
  if (m_panel && m_capability) m_panel->setTrackRowsVisible(m_capability->iot_ptz_track);
  if (m_btnDefault) m_btnDefault->hide();
  // Runs after setTrackRowsVisible so that it has the final say on the trace row, which depends on
  // push as well as tracking.
  showOfflinePushRows();
}

void AL_HumanoidAlarm_Widget::showConfig() {
  AL_ItemWidgetFactory* p = m_panel;
  if (!p) return;
  const RemoteCfgData* d = RemoteCfgData::getInstance();
  setIndex(p->m_enableCombo, d->humanAlarm.Enable);
  p->setSensitivity(d->humanAlarm.DetectionSens);

  setIndex(p->m_lightAlarmCombo, d->lightAlarm.Enable);
  // The ranges of this page are fixed here, 0 to 60 and 0 to 10 below, not taken from the device;
  // values outside them are clamped.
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
  // Without IO alarm support the rows are hidden and their controls keep their earlier values,
  // which the save does not write.
  setShown({p->m_redBlueArmingLabel, p->m_redBlueArmingCombo, p->m_iotRedBlueLabel, p->m_iotRedBlueCombo}, io);
  if (io) {
    setIndex(p->m_redBlueArmingCombo, d->ioAlarm.ScheduleMode);
    setIndex(p->m_iotRedBlueCombo, d->ioAlarm.Enable);
    an::fillColumnFromPairs(p, d->ioAlarm, p->m_ioColumn);
  }

  // Must follow the setting of the enable combo, because it passes that combo's index to the
  // handler that locks the other rows.
  showOfflinePushRows();

  const bool track = m_capability && m_capability->iot_ptz_track;
  if (!track) {
    setShown({p->m_iotTrackLabel, p->m_iotTrackCombo, p->m_trackArmingLabel, p->m_trackArmingCombo}, false);
  } else {
    // A device with a track schedule sends all eight of its times.
    const bool schedule = an::allTimesPresent(d->trackAlarm);
    // One empty time out of the eight is enough to hide the arming row and its column. The save
    // tests this row's visibility, so hiding it also keeps ScheduleMode and the slot times out of
    // TrackAlarm.
    setShown({p->m_trackArmingLabel, p->m_trackArmingCombo}, schedule);
    if (p->m_timeSlotTable && p->m_trackColumn >= 0) p->m_timeSlotTable->setColumnHidden(p->m_trackColumn, !schedule);
    if (schedule) {
      setIndex(p->m_trackArmingCombo, d->trackAlarm.ScheduleMode);
      an::fillColumnFromPairs(p, d->trackAlarm, p->m_trackColumn);
    }
  }
  // Repeated because the track label may have been hidden after showOfflinePushRows made its own
  // pass.
  closeHiddenIotRows();
}

void AL_HumanoidAlarm_Widget::closeHiddenIotRows() {
  AL_ItemWidgetFactory* p = m_panel;
  if (!p || !p->m_iotRedBlueLabel) return;
  // The grid that holds the four IoT rows, each with an empty label in column 2.
  QGridLayout* grid = nullptr;
  // The search covers nested layouts and finds the grid by its content, since the panel offers no
  // direct pointer to it here.
  for (QGridLayout* g : p->findChildren<QGridLayout*>())
    if (g->indexOf(p->m_iotRedBlueLabel) >= 0) grid = g;
  if (!grid) return;
  for (QLabel* label : {p->m_iotTrackLabel, p->m_iotTraceLabel, p->m_iotPushLabel, p->m_iotRedBlueLabel}) {
    const int at = label ? grid->indexOf(label) : -1;
    // A label that is missing or sits in another layout gives -1 and is skipped.
    if (at < 0) continue;
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(at, &row, &column, &rows, &columns);
    QLayoutItem* filler = grid->itemAtPosition(row, 2);
    // isVisibleTo tells whether the label would show once the panel is shown. Plain isVisible
    // would be false for every label while the page is hidden, and all the fillers would be
    // closed.
    if (filler && filler->widget()) filler->widget()->setVisible(label->isVisibleTo(p));
  }
}

void AL_HumanoidAlarm_Widget::onSaveBtnClicked() {
  AL_ItemWidgetFactory* p = m_panel;
  if (!p || !m_capability) return;
  const RemoteCfgData* d = RemoteCfgData::getInstance();
  // A column the panel lacks keeps the device's own times.
  auto slotList = [p](int column, const QStringList& device) {
    // A negative column means the panel has no such column. Otherwise up to four rows are read and
    // missing times become "00:00:00", so both branches give eight items.
    return column >= 0 ? an::slotTimes(p->timeSlotValues(column, 4)) : device;
  };
  std::vector<an::Element> elements;
  if (m_capability->iot_ptz_track) {
    an::Element track{"TrackAlarm", {{"Enable", indexOf(p->m_iotTrackCombo)}}};
    // The visibility test is relative to the panel, so the result does not depend on whether the
    // page is on screen.
    if (p->m_trackArmingLabel && p->m_trackArmingCombo && p->m_trackArmingLabel->isVisibleTo(p) &&
        p->m_trackArmingCombo->isVisibleTo(p)) {
      track.attrs.emplace_back("ScheduleMode", indexOf(p->m_trackArmingCombo));
      // false names the first pair AlarmStartTime and AlarmEndTime; the light, audio and IO
      // elements below pass true for the names ending in 0.
      an::addSlotAttrs(track.attrs, slotList(p->m_trackColumn, deviceTimes(d->trackAlarm)), false);
    }
    elements.push_back(track);
  }
  const bool push = writesOfflinePush();
  if (push) {
    // AlarmShow is written even when the trace row is hidden for lack of tracking; the combo then
    // still carries the value showConfig loaded into it.
    elements.push_back({"HumanAlarm",
                        {{"Enable", indexOf(p->m_enableCombo)},
                         {"DetectionSens", p->sensitivity()},
                         {"OfflinePush", indexOf(p->m_iotPushCombo)},
                         {"AlarmShow", indexOf(p->m_iotTraceCombo)}}});
    an::Element light{"LightAlarm",
                      {{"Enable", indexOf(p->m_lightAlarmCombo)},
                       {"duration", p->m_lightDurationSlider ? p->m_lightDurationSlider->value() : 0},
                       {"ScheduleMode", indexOf(p->m_lightArmingCombo)}}};
    an::addSlotAttrs(light.attrs, slotList(1, deviceTimes(d->lightAlarm)), true);
    elements.push_back(light);
  }
  // The audio element has no condition, so the document holds at least this one.
  an::Element audio{"AudioAlarm",
                    {{"Enable", indexOf(p->m_audioAlarmCombo)},
                     {"AlarmTimes", p->m_audioTimesSlider ? p->m_audioTimesSlider->value() : 0},
                     {"ScheduleMode", indexOf(p->m_audioArmingCombo)}}};
  an::addSlotAttrs(audio.attrs, slotList(2, deviceTimes(d->audioAlarm)), true);
  elements.push_back(audio);
  // Tested a second time to place the push schedule after the audio element. With every feature
  // present the order is TrackAlarm, HumanAlarm, LightAlarm, AudioAlarm, AlarmPushTime, IoAlarm.
  if (push) {
    an::Element times{"AlarmPushTime", {{"ScheduleMode", indexOf(p->m_pushArmingCombo)}}};
    an::addSlotAttrs(times.attrs, slotList(p->m_pushColumn, deviceTimes(d->alarmPushTime)), false);
    elements.push_back(times);
  }
  // Uses the same capability that shows the IO rows in showConfig, so the values written are ones
  // the user could see.
  if (m_capability->SUPPORT_IOALARM) {
    an::Element io{"IoAlarm",
                   {{"Enable", indexOf(p->m_iotRedBlueCombo)}, {"ScheduleMode", indexOf(p->m_redBlueArmingCombo)}}};
    an::addSlotAttrs(io.attrs, slotList(p->m_ioColumn, deviceTimes(d->ioAlarm)), true);
    elements.push_back(io);
  }
  const QString doc = an::humanAlarmDocument(elements);
  saveIotDocument(1523, doc.toUtf8());
}
