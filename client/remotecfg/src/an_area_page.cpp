/*
 * Keeps one rectangle in reference frame coordinates and builds the SET text of a page that
 * watches it. A received record, a reset and a save all write the same four members, so a save
 * without a new drawing sends whatever was stored last. The element is put together from the
 * panel's controls and the attribute groups the concrete page supplies.
 */
#include "an_area_page.h"

#include <QComboBox>
#include <QSlider>

#include "al_edit_time_slot_widget.h"
#include "al_item_widget_factory.h"

AN_AreaPage::AN_AreaPage(ORV_DEV_INFO* dev, QWidget* parent) : AL_AnalysisPage(dev, parent, true) {}

void AN_AreaPage::parseAreaCoordinates(const QString& text, int) {
  an::parseArea(text, &m_areaX1, &m_areaY1, &m_areaX2, &m_areaY2);
}

void AN_AreaPage::resetAreaToFullFrame() {
  m_areaX1 = 1;
  m_areaY1 = 1;
  m_areaX2 = an::kFrameW - 1;
  m_areaY2 = an::kFrameH - 1;
}

// Column i + 1 takes list entry i; the shorter list ends the loop, so a missing count or text
// leaves its column untouched.
void AN_AreaPage::showSchedules(const QStringList& counts, const QStringList& texts) {
  for (int i = 0; i < 3 && i < counts.size() && i < texts.size(); ++i)
    showScheduleColumn(m_panel, counts[i], texts[i], i + 1);
}

bool AN_AreaPage::saveArea(const AreaSave& s, QPoint start, QPoint end) {
  QWidget* viewWidget = m_panel->previewView();
  // Copied before the members are overwritten below, as the fallback when nothing was drawn.
  const int stored[4] = {m_areaX1, m_areaY1, m_areaX2, m_areaY2};
  int area[4];
  an::areaToSend(start, end, viewWidget->width(), viewWidget->height(), stored, area);
  const QString coordinates = QStringLiteral("[%1,%2],[%3,%4]").arg(area[0]).arg(area[1]).arg(area[2]).arg(area[3]);
  // The members take the new area before the SET goes out, so they hold it even when saveSet
  // returns a negative value.
  parseAreaCoordinates(coordinates, 2);

  int counts[3] = {0, 0, 0};
  QString periods[3];
  // timeSlotText also writes the count, so this must run before the attributes that read counts.
  for (int c = 0; c < 3; ++c) periods[c] = m_panel->timeSlotText(c + 1, &counts[c]);
  an::Element e{s.element, {{"Enable", m_panel->m_enableCombo->currentIndex()}}};
  auto add = [&e](const an::Attrs& attrs) { e.attrs.insert(e.attrs.end(), attrs.begin(), attrs.end()); };
  add(s.afterEnable);
  add({{"AnalysisPeriodNum", counts[0]},
       {"AnalysisPeriod", periods[0]},
       {"LightAlarmEnable", m_panel->m_lightAlarmCombo->currentIndex()},
       {"LightAlarmPeriodNum", counts[1]},
       {"LightAlarmPeriod", periods[1]},
       {"AudioAlarmEnable", m_panel->m_audioAlarmCombo->currentIndex()},
       {"AudioAlarmPeriodNum", counts[2]},
       {"AudioAlarmPeriod", periods[2]},
       {"AlarmTime", m_panel->m_alarmDurationSlider->value()}});
  add(s.afterAlarmTime);
  add({{"VideoResolution", an::kVideoResolution},
       {"MaxCoordinateCapability", 4},
       {"LineCoordinatesNum", 2},
       {"LineCoordinates", coordinates}});
  add(s.last);
  const QString text = an::joinLines(an::elementLines(e), QStringLiteral("\r\n"), true);
  return m_io.saveSet(m_device, s.code, m_channel, text.toUtf8(), saveTexts()) >= 0;
}
