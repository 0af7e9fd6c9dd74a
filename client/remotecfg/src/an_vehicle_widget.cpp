#include "an_vehicle_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>

#include "al_edit_time_slot_widget.h"
#include "al_item_widget_factory.h"
#include "an_common.h"
#include "device/remote_cfg_request.h"
#include "remotecfg/device_capability.h"
#include "remotecfg/remote_cfg_data.h"
#include "render/live/overlay_editors.h"

AL_VehicleDetRegionCoss_Widget::AL_VehicleDetRegionCoss_Widget(ORV_DEV_INFO* dev, QWidget* parent)
    : AN_TwoPanelPage(dev, parent) {}

void AL_VehicleDetRegionCoss_Widget::sendRequests() {
  readSettings(1412);
}

void AL_VehicleDetRegionCoss_Widget::initUI() {
  buildTabs(VehicleRegion, m_capability && m_capability->VehicleRegionDet, VehicleCrossLine,
            m_capability && m_capability->VehicleCrossDet);
}

void AL_VehicleDetRegionCoss_Widget::onRefreshUI(int part) {
  ensureUI();
  const RemoteCfgData* d = RemoteCfgData::getInstance();
  if (part == 10) showPart(m_regionPanel, d->vehicleRegion, true);
  if (part == 11) showPart(m_crossPanel, d->vehicleCrossBoundary, false);
}

void AL_VehicleDetRegionCoss_Widget::showPart(AL_ItemWidgetFactory* p, const VehicleShapeConfig& v, bool region) {
  if (!p) return;
  if (p->m_enableCombo) p->m_enableCombo->setCurrentIndex(an::num(v.Enable));
  if (p->m_directionCombo) p->m_directionCombo->setCurrentIndex(an::num(v.DetectionAttr));
  if (an::hasRangeParts(v.DefDetectionSensRange) && an::hasRangeParts(v.DefLightdurationRange) &&
      an::hasRangeParts(v.DefAudioAlarmTimesRange)) {
    const QStringList light = an::q(v.DefLightdurationRange).split(QLatin1Char(','));
    const QStringList audio = an::q(v.DefAudioAlarmTimesRange).split(QLatin1Char(','));
    if (p->m_lightDurationSlider) p->m_lightDurationSlider->setRange(an::num(light[0]), an::num(light[1]));
    if (p->m_audioTimesSlider) p->m_audioTimesSlider->setRange(an::num(audio[0]), an::num(audio[1]));
  }
  p->setSensitivity(an::num(v.DetectionSens));
  if (p->m_lightAlarmCombo) p->m_lightAlarmCombo->setCurrentIndex(an::num(v.LightAlarmEnable));
  if (p->m_lightDurationSlider) p->m_lightDurationSlider->setValue(an::num(v.Lightduration));
  if (p->m_lightArmingCombo) p->m_lightArmingCombo->setCurrentIndex(an::num(v.LightScheduleMode));
  if (p->m_audioAlarmCombo) p->m_audioAlarmCombo->setCurrentIndex(an::num(v.AudioAlarmEnable));
  if (p->m_audioTimesSlider) p->m_audioTimesSlider->setValue(an::num(v.AudioAlarmTimes));
  if (p->m_audioArmingCombo) p->m_audioArmingCombo->setCurrentIndex(an::num(v.AudioScheduleMode));
  if (p->m_showBoxCheck) p->m_showBoxCheck->setChecked(an::num(v.ShowAlarmCount) != 0);
  if (p->m_showLineCheck) p->m_showLineCheck->setChecked(an::num(v.ShowAlarmLine) != 0);

  OverlayEditors* view = p->previewOverlay();
  if (region) {
    int n = an::num(v.MaxCoordinateCapability);
    if (n < 3 || n > 8) n = 3;
    if (view) {
      view->setRegionMaxPoints(n);
      view->clearRegion();
    }
    if (an::num(v.LineCoordinatesNum) > 0) parseRegionCoordinates(an::q(v.LineCoordinates), an::num(v.LineCoordinatesNum));
  } else {
    if (an::num(v.LineCoordinatesNum) == 2) parseLineCoordinates(an::q(v.LineCoordinates));
    if (view) view->clearCrossLine();
  }

  showScheduleColumn(p, an::q(v.LightAlarmPeriodNum), an::q(v.LightAlarmPeriod), 1);
  showScheduleColumn(p, an::q(v.AudioAlarmPeriodNum), an::q(v.AudioAlarmPeriod), 2);

  const RcVehicleShapePushTime& push = RemoteCfgData::getInstance()->vehicleShapePushTime;
  const bool hasPush = !push.OfflinePush.isEmpty();
  for (QWidget* w : {static_cast<QWidget*>(p->m_alarmPushCheck), static_cast<QWidget*>(p->m_pushArmingLabel),
                     static_cast<QWidget*>(p->m_pushArmingCombo)})
    if (w) w->setVisible(hasPush);
  if (p->m_timeSlotTable && p->m_pushColumn >= 0) p->m_timeSlotTable->setColumnHidden(p->m_pushColumn, !hasPush);
  if (!hasPush) return;
  if (p->m_pushArmingCombo) p->m_pushArmingCombo->setCurrentIndex(an::num(push.ScheduleMode));
  if (p->m_alarmPushCheck) p->m_alarmPushCheck->setChecked(an::num(push.OfflinePush) != 0);
  const QString starts[4] = {push.AlarmStartTime, push.AlarmStartTime1, push.AlarmStartTime2, push.AlarmStartTime3};
  const QString ends[4] = {push.AlarmEndTime, push.AlarmEndTime1, push.AlarmEndTime2, push.AlarmEndTime3};
  an::fillColumnFromPairs(p, starts, ends, p->m_pushColumn);
}

int AL_VehicleDetRegionCoss_Widget::currentPart() const {
  if (!m_tabWidget || !m_capability) return 0;
  const int t = m_tabWidget->currentIndex();
  if (t >= 0 && t == m_regionTabIndex && m_capability->VehicleRegionDet && m_regionPanel) return 1;
  if (t >= 0 && t == m_crossTabIndex && m_capability->VehicleCrossDet && m_crossPanel) return 2;
  return 0;
}

namespace {
int index(const QComboBox* b) { return b ? b->currentIndex() : 0; }
int ticked(const QCheckBox* c) { return c && c->isChecked() ? 1 : 0; }
}  // namespace

void AL_VehicleDetRegionCoss_Widget::onSaveBtnClicked() {
  const int part = currentPart();
  if (!part) return;
  AL_ItemWidgetFactory* p = part == 1 ? m_regionPanel : m_crossPanel;
  int max = 2, written = 0;
  const QVector<QPoint> pts = pointsToWrite(part == 1, &max, &written);
  const an::Element e =
      an::detectionElement(part == 1 ? "VehicleRegion" : "VehicleCrossBoundary", p, part == 1 ? max : 2, pts, written);
  QStringList lines{QStringLiteral("<SmartConfig>")};
  lines << an::elementLines(e);
  if (p->m_alarmPushCheck && p->m_alarmPushCheck->isVisibleTo(p)) {
    an::Element push{"VehicleShapeAlarmPushTime",
                     {{"OfflinePush", ticked(p->m_alarmPushCheck)}, {"ScheduleMode", index(p->m_pushArmingCombo)}}};
    an::addSlotAttrs(push.attrs, an::slotTimes(p->timeSlotValues(p->m_pushColumn, 4)), false);
    lines << an::elementLines(push);
  }
  lines << QStringLiteral("</SmartConfig>");
  const QString text = an::joinLines(lines, QStringLiteral("\n"), false);
  if (m_io.saveSet(m_device, 1413, m_channel, text.toUtf8(), saveTexts()) >= 0) {
    if (OverlayEditors* view = p->previewOverlay()) {
      if (part == 1)
        view->clearRegion();
      else
        view->clearCrossLine();
    }
  }
}

void AL_VehicleDetRegionCoss_Widget::onDefaultBtnClicked() {
  const int part = currentPart();
  if (!part) return;
  AL_ItemWidgetFactory* p = part == 1 ? m_regionPanel : m_crossPanel;
  const VehicleShapeConfig& v =
      part == 1 ? RemoteCfgData::getInstance()->vehicleRegion : RemoteCfgData::getInstance()->vehicleCrossBoundary;
  auto orDefault = [](const std::string& t, int fallback) { return an::num(t) != 0 ? an::num(t) : fallback; };
  if (p->m_enableCombo) p->m_enableCombo->setCurrentIndex(an::num(v.DefEnable));
  if (p->m_directionCombo) p->m_directionCombo->setCurrentIndex(0);
  p->setSensitivity(orDefault(v.DefDetectionSens, 80));
  if (p->m_lightDurationSlider) p->m_lightDurationSlider->setValue(orDefault(v.DefLightduration, 30));
  if (p->m_audioTimesSlider) p->m_audioTimesSlider->setValue(orDefault(v.DefAudioAlarmTimes, 5));
  if (p->m_lightAlarmCombo) p->m_lightAlarmCombo->setCurrentIndex(an::num(v.DefLightAlarmEnable));
  if (p->m_lightArmingCombo) p->m_lightArmingCombo->setCurrentIndex(an::num(v.DefLightScheduleMode));
  if (p->m_audioAlarmCombo) p->m_audioAlarmCombo->setCurrentIndex(an::num(v.DefAudioAlarmEnable));
  if (p->m_audioArmingCombo) p->m_audioArmingCombo->setCurrentIndex(an::num(v.DefAudioScheduleMode));
  if (p->m_showBoxCheck) p->m_showBoxCheck->setChecked(true);
  if (p->m_showLineCheck) p->m_showLineCheck->setChecked(true);
  if (OverlayEditors* view = p->previewOverlay()) {
    if (part == 1) {
      view->setDefaultRegion();
      view->setRegionFullFrame(true);
    } else {
      view->setDefaultCrossLine();
    }
  }
}
