#include "an_region_cross_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>

#include "al_edit_time_slot_widget.h"
#include "al_item_widget_factory.h"
#include "al_page_shared.h"
#include "an_common.h"
#include "core/dev_info.h"
#include "device/remote_cfg_request.h"
#include "os/time_text.h"
#include "remotecfg/device_capability.h"
#include "remotecfg/remote_cfg_data.h"
#include "render/live/overlay_editors.h"

namespace {
int index(const QComboBox* b) { return b ? b->currentIndex() : 0; }
int value(const QSlider* s) { return s ? s->value() : 0; }
int ticked(const QCheckBox* c) { return c && c->isChecked() ? 1 : 0; }
void setIndex(QComboBox* b, int i) {
  if (b) b->setCurrentIndex(i);
}
void setValue(QSlider* s, int v) {
  if (s) s->setValue(v);
}
void setTicked(QCheckBox* c, bool on) {
  if (c) c->setChecked(on);
}
void setShown(std::initializer_list<QWidget*> widgets, bool shown) {
  for (QWidget* w : widgets)
    if (w) w->setVisible(shown);
}
void setColumnShown(AL_ItemWidgetFactory* p, int column, bool shown) {
  if (p->m_timeSlotTable && column >= 0) p->m_timeSlotTable->setColumnHidden(column, !shown);
}
}  // namespace

AL_HumanDetRegionCross_Widget::AL_HumanDetRegionCross_Widget(ORV_DEV_INFO* dev, QWidget* parent)
    : AN_TwoPanelPage(dev, parent) {}

void AL_HumanDetRegionCross_Widget::sendRequests() {
  readSettings(1402);
  const DeviceCapability& c = *m_capability;
  if (c.iot_ptz_track || c.SUPPORT_IOALARM || (c.OfflinePushMsg && m_devModelType == 101))
    readByIot(1522);
}

void AL_HumanDetRegionCross_Widget::initUI() {
  const DeviceCapability* c = m_capability;
  const bool regionV1 = c && c->RegionDet_V1, crossV1 = c && c->CrossDet_V1;
  buildTabs(regionV1 ? HumanRegionV1 : HumanRegion, c && (c->RegionDetection || regionV1),
            crossV1 ? HumanCrossLineV1 : HumanCrossLine, c && (c->CrossBoundaryDetection || crossV1));
}

void AL_HumanDetRegionCross_Widget::onRefreshUI(int part) {
  ensureUI();
  const RemoteCfgData* d = RemoteCfgData::getInstance();
  if (part == 0) showPart(m_regionPanel, d->regionDetection, true);
  if (part == 1) showPart(m_crossPanel, d->crossBoundaryDetection, false);
}

void AL_HumanDetRegionCross_Widget::showPart(AL_ItemWidgetFactory* p, const SmartDetectionConfig& c, bool region) {
  if (region) {
    if (an::num(c.LineCoordinatesNum) > 0) parseRegionCoordinates(an::q(c.LineCoordinates), an::num(c.LineCoordinatesNum));
  } else if (an::num(c.LineCoordinatesNum) == 2) {
    parseLineCoordinates(an::q(c.LineCoordinates));
  }
  if (!p || !m_capability) return;
  const bool newForm = region ? m_capability->RegionDet_V1 : m_capability->CrossDet_V1;
  const bool oldForm = region ? m_capability->RegionDetection : m_capability->CrossBoundaryDetection;
  if (!newForm && !oldForm) return;
  setIndex(p->m_enableCombo, an::num(c.Enable));
  setIndex(p->m_directionCombo, an::num(c.DetectionAttr));
  if (newForm && an::hasRangeParts(c.DefDetectionSensRange) && an::hasRangeParts(c.DefLightdurationRange) &&
      an::hasRangeParts(c.DefAudioAlarmTimesRange)) {
    const QStringList light = an::q(c.DefLightdurationRange).split(QLatin1Char(','));
    const QStringList audio = an::q(c.DefAudioAlarmTimesRange).split(QLatin1Char(','));
    if (p->m_lightDurationSlider) p->m_lightDurationSlider->setRange(an::num(light[0]), an::num(light[1]));
    if (p->m_audioTimesSlider) p->m_audioTimesSlider->setRange(an::num(audio[0]), an::num(audio[1]));
  }
  p->setSensitivity(an::num(c.DetectionSens));
  setIndex(p->m_lightAlarmCombo, an::num(c.LightAlarmEnable));
  setIndex(p->m_audioAlarmCombo, an::num(c.AudioAlarmEnable));
  if (newForm) {
    setValue(p->m_lightDurationSlider, an::num(c.Lightduration));
    setIndex(p->m_lightArmingCombo, an::num(c.LightScheduleMode));
    setValue(p->m_audioTimesSlider, an::num(c.AudioAlarmTimes));
    setIndex(p->m_audioArmingCombo, an::num(c.AudioScheduleMode));
  } else {
    for (auto [edit, text] : {std::make_pair(p->m_alarmStartTimeEdit, c.LightAudioAlarmStartTime),
                              std::make_pair(p->m_alarmEndTimeEdit, c.LightAudioAlarmEndTime)}) {
      if (!edit) continue;
      QString t = an::q(text);
      normalizeTimeText(t);
      edit->setTime(os::timeFromText(t, QStringLiteral("hh:mm:ss")));
    }
    setValue(p->m_alarmDurationSlider, an::num(c.AlarmTime));
  }
  setTicked(p->m_showBoxCheck, an::num(c.ShowAlarmCount) != 0);
  setTicked(p->m_showLineCheck, an::num(c.ShowAlarmLine) != 0);
  if (OverlayEditors* view = p->previewOverlay()) {
    if (region) {
      int m = an::num(c.MaxCoordinateCapability);
      if (m < 3 || m > 8) m = 3;
      view->setRegionMaxPoints(m);
      view->clearRegion();
    } else {
      view->clearCrossLine();
    }
  }
  if (!newForm) return;
  showScheduleColumn(p, an::q(c.LightAlarmPeriodNum), an::q(c.LightAlarmPeriod), 1);
  showScheduleColumn(p, an::q(c.AudioAlarmPeriodNum), an::q(c.AudioAlarmPeriod), 2);
  showIotSection(p);
}

bool AL_HumanDetRegionCross_Widget::pushShown() const {
  return m_capability && m_capability->OfflinePushMsg && m_devModelType == 101;
}

void AL_HumanDetRegionCross_Widget::showIotSection(AL_ItemWidgetFactory* p) {
  const RemoteCfgData* d = RemoteCfgData::getInstance();
  const bool push = pushShown();
  setShown({p->m_alarmPushCheck, p->m_pushArmingLabel, p->m_pushArmingCombo}, push);
  if (push) {
    setIndex(p->m_pushArmingCombo, d->alarmPushTime.ScheduleMode);
    setTicked(p->m_alarmPushCheck, d->humanAlarm.OfflinePush != 0);
    an::fillColumnFromPairs(p, d->alarmPushTime, p->m_pushColumn);
  }
  const bool io = m_capability->SUPPORT_IOALARM;
  setShown({p->m_redBlueLightCheck, p->m_redBlueArmingLabel, p->m_redBlueArmingCombo}, io);
  if (io) {
    setIndex(p->m_redBlueArmingCombo, d->ioAlarm.ScheduleMode);
    setTicked(p->m_redBlueLightCheck, d->ioAlarm.Enable != 0);
    an::fillColumnFromPairs(p, d->ioAlarm, p->m_ioColumn);
  }
  bool fullTrack = m_capability->SupportHCM;  // the save writes TrackAlarm with CenterMode
  if (m_capability->iot_ptz_track) {
    setShown({p->m_humanoidTrackCheck}, true);
    setTicked(p->m_humanoidTrackCheck, d->trackAlarm.Enable != 0);
    // A device with a track schedule sends all eight of its times.
    const bool schedule = an::allTimesPresent(d->trackAlarm);
    fullTrack = fullTrack || schedule;
    setShown({p->m_trackArmingLabel, p->m_trackArmingCombo}, schedule);
    setColumnShown(p, p->m_trackColumn, schedule);
    if (schedule) {
      setIndex(p->m_trackArmingCombo, d->trackAlarm.ScheduleMode);
      an::fillColumnFromPairs(p, d->trackAlarm, p->m_trackColumn);
    }
  } else {
    setShown({p->m_humanoidTrackCheck, p->m_trackArmingLabel, p->m_trackArmingCombo}, false);
  }
  // The centring box is offered only when a save writes it (the short
  // TrackAlarm element, or none, would drop a change of it).
  setShown({p->m_humanoidCenterCheck}, d->trackAlarm.hasCenterMode && fullTrack);
  setTicked(p->m_humanoidCenterCheck, d->trackAlarm.CenterMode != 0);
}

QStringList AL_HumanDetRegionCross_Widget::newFormElement(AL_ItemWidgetFactory* p, bool region) {
  int max = 2, written = 0;
  const QVector<QPoint> pts = pointsToWrite(region, &max, &written);
  return an::elementLines(
      an::detectionElement(region ? "RegionDetection" : "CrossBoundaryDetection", p, region ? max : 2, pts, written));
}

QStringList AL_HumanDetRegionCross_Widget::oldFormElement(AL_ItemWidgetFactory* p, bool region) {
  int max = 2, written = 0;
  const QVector<QPoint> pts = pointsToWrite(region, &max, &written);
  // The device takes the edit's value in its own form, whatever the edit shows.
  auto timeText = [](const QTimeEdit* e) { return e ? os::timeText(e->time(), QStringLiteral("hh:mm:ss")) : QString(); };
  return an::elementLines({region ? "RegionDetection" : "CrossBoundaryDetection",
                           {{"Enable", index(p->m_enableCombo)},
                            {"DetectionAttr", index(p->m_directionCombo)},
                            {"DetectionSens", p->sensitivity()},
                            {"LightAudioAlarmStartTime", timeText(p->m_alarmStartTimeEdit)},
                            {"LightAudioAlarmEndTime", timeText(p->m_alarmEndTimeEdit)},
                            {"LightAlarmEnable", index(p->m_lightAlarmCombo)},
                            {"AudioAlarmEnable", index(p->m_audioAlarmCombo)},
                            {"AlarmTime", value(p->m_alarmDurationSlider)},
                            {"ShowAlarmCount", ticked(p->m_showBoxCheck)},
                            {"ShowAlarmLine", ticked(p->m_showLineCheck)},
                            {"VideoResolution", an::kVideoResolution},
                            {"MaxCoordinateCapability", region ? max : 2},
                            {"LineCoordinatesNum", written},
                            {"LineCoordinates", an::pointList(pts)}}});
}

void AL_HumanDetRegionCross_Widget::onSaveBtnClicked() {
  if (!m_tabWidget || !m_capability || !m_regionPanel || !m_crossPanel) return;
  const int t = m_tabWidget->currentIndex();
  if (t < 0) return;
  const bool newRegion = t == m_regionTabIndex && m_capability->RegionDet_V1;
  const bool newLine = !newRegion && t == m_crossTabIndex && m_capability->CrossDet_V1;
  QStringList lines{QStringLiteral("<SmartConfig>")};
  AL_ItemWidgetFactory* saved = nullptr;
  if (newRegion || newLine) {
    saved = newRegion ? m_regionPanel : m_crossPanel;
    lines << newFormElement(saved, newRegion);
  } else {
    // The old form writes each analysis of the old form the device has; an
    // analysis of the new form on the other tab keeps its own settings.
    if (m_regionTabIndex >= 0 && !m_capability->RegionDet_V1) lines << oldFormElement(m_regionPanel, true);
    if (m_crossTabIndex >= 0 && !m_capability->CrossDet_V1) lines << oldFormElement(m_crossPanel, false);
  }
  lines << QStringLiteral("</SmartConfig>");
  const QString text = an::joinLines(lines, QStringLiteral("\n"), false);
  // The new form's save is the SET and, once the camera took it, the IoT
  // document of its alarms: a refused SET sends no document,
  // so the camera never holds the alarms of a save it refused. One outcome;
  // a document refused after the SET was taken says the rules are in force.
  const QByteArray iot = saved ? iotDocument(saved) : QByteArray();
  ORV_DEV_INFO* const dev = m_device;
  const int channel = m_channel;
  SaveTexts texts = saveTexts();
  texts.partlySaved = tr("The detection rules were saved; the alarm settings were not.");
  texts.partlyUnanswered =
      tr("The detection rules were saved; the alarm settings went unanswered and may or may not be in force.");
  m_io.saveWith(1403, [&](DeviceRequestGroup& g) {
    if (!g.add([&](DeviceRequest::Done done) {
          // The drawing the camera took leaves the preview; one it refused stays.
          return DeviceRequest::set(dev, 1403, channel, text.toUtf8(), [this, newRegion, newLine, done](const RequestOutcome& o) {
            if (o.taken()) clearSavedDrawing(newRegion, newLine);
            done(o);
          });
        }))
      return;
    if (!saved) return;
    // The step leaves later: the device is held, not its record's address.
    g.then([held = DeviceHold(dev), channel, iot](DeviceRequest::Done done) {
      const DevInfoPtr to = held.lock();
      if (!to) return DeviceRequest::deviceGone(std::move(done));
      const int sent = RemoteCfgRequest::getInstance()->sendIotCommand(to.get(), 1523, 0, iot.constData(), channel);
      return DeviceRequest::sentBy(to.get(), 1523, channel, sent, std::move(done));
    });
  }, texts);
}

void AL_HumanDetRegionCross_Widget::clearSavedDrawing(bool newRegion, bool newLine) {
  OverlayEditors* regionView = m_regionPanel ? m_regionPanel->previewOverlay() : nullptr;
  OverlayEditors* lineView = m_crossPanel ? m_crossPanel->previewOverlay() : nullptr;
  if (newRegion || newLine) {
    if (newRegion && regionView) regionView->clearRegion();
    if (newLine && lineView) lineView->clearCrossLine();
    return;
  }
  if (regionView) regionView->clearRegion();
  if (lineView) lineView->clearCrossLine();
}

QByteArray AL_HumanDetRegionCross_Widget::iotDocument(AL_ItemWidgetFactory* p) const {
  const DeviceCapability& c = *m_capability;
  auto times = [p](int column) { return an::slotTimes(column >= 0 ? p->timeSlotValues(column, 4) : QString()); };
  const bool push = pushShown();
  std::vector<an::Element> elements;
  if (push) elements.push_back({"HumanAlarm", {{"OfflinePush", ticked(p->m_alarmPushCheck)}}});
  if (c.iot_ptz_track || c.SupportHCM) {
    const bool schedule = (p->m_trackArmingLabel && p->m_trackArmingCombo && p->m_trackArmingLabel->isVisibleTo(p) &&
                           p->m_trackArmingCombo->isVisibleTo(p)) ||
                          c.SupportHCM;
    an::Element track{"TrackAlarm", {{"Enable", ticked(p->m_humanoidTrackCheck)}}};
    if (schedule) {
      track.attrs.emplace_back("CenterMode", ticked(p->m_humanoidCenterCheck));
      track.attrs.emplace_back("ScheduleMode", index(p->m_trackArmingCombo));
      an::addSlotAttrs(track.attrs, times(p->m_trackColumn), false);
    }
    elements.push_back(track);
  }
  if (push) {
    an::Element e{"AlarmPushTime", {{"ScheduleMode", index(p->m_pushArmingCombo)}}};
    an::addSlotAttrs(e.attrs, times(p->m_pushColumn), false);
    elements.push_back(e);
  }
  if (c.SUPPORT_IOALARM) {
    an::Element e{"IoAlarm", {{"Enable", ticked(p->m_redBlueLightCheck)}, {"ScheduleMode", index(p->m_redBlueArmingCombo)}}};
    an::addSlotAttrs(e.attrs, times(p->m_ioColumn), true);
    elements.push_back(e);
  }
  return an::humanAlarmDocument(elements).toUtf8();
}

void AL_HumanDetRegionCross_Widget::setDefaults(AL_ItemWidgetFactory* p, const SmartDetectionConfig& c, bool region,
                                                bool newForm) {
  auto orDefault = [](const std::string& t, int fallback) { return an::num(t) != 0 ? an::num(t) : fallback; };
  setIndex(p->m_directionCombo, 0);
  if (newForm) {
    setIndex(p->m_enableCombo, an::num(c.DefEnable));
    p->setSensitivity(orDefault(c.DefDetectionSens, 80));
    setValue(p->m_lightDurationSlider, orDefault(c.DefLightduration, 30));
    setValue(p->m_audioTimesSlider, orDefault(c.DefAudioAlarmTimes, 5));
    setIndex(p->m_lightAlarmCombo, an::num(c.DefLightAlarmEnable));
    setIndex(p->m_lightArmingCombo, an::num(c.DefLightScheduleMode));
    setIndex(p->m_audioAlarmCombo, an::num(c.DefAudioAlarmEnable));
    setIndex(p->m_audioArmingCombo, an::num(c.DefAudioScheduleMode));
  } else {
    setIndex(p->m_enableCombo, 0);
    p->setSensitivity(80);
    if (p->m_alarmStartTimeEdit) p->m_alarmStartTimeEdit->setTime(QTime(0, 0, 0));
    if (p->m_alarmEndTimeEdit) p->m_alarmEndTimeEdit->setTime(QTime(23, 59, 59));
    setIndex(p->m_lightAlarmCombo, 0);
    setIndex(p->m_audioAlarmCombo, 0);
    setValue(p->m_alarmDurationSlider, 30);
  }
  setTicked(p->m_showBoxCheck, true);
  setTicked(p->m_showLineCheck, true);
  if (OverlayEditors* view = p->previewOverlay()) {
    if (region) {
      view->setDefaultRegion();
      view->setRegionFullFrame(true);
    } else {
      view->setDefaultCrossLine();
    }
  }
}

void AL_HumanDetRegionCross_Widget::onDefaultBtnClicked() {
  if (!m_tabWidget || !m_capability) return;
  const int t = m_tabWidget->currentIndex();
  const RemoteCfgData* d = RemoteCfgData::getInstance();
  if (t >= 0 && t == m_regionTabIndex && m_regionPanel)
    setDefaults(m_regionPanel, d->regionDetection, true, m_capability->RegionDet_V1);
  else if (t >= 0 && t == m_crossTabIndex && m_crossPanel)
    setDefaults(m_crossPanel, d->crossBoundaryDetection, false, m_capability->CrossDet_V1);
}
