#pragma once
// AN_AreaPage: an analysis page that watches one rectangle the user draws on
// its preview (Face recognition, License Plate Recognition). Each page gives
// its record's own fields; the area, the three schedules (analysis, light
// alarm, audio alarm) and the element's order are written here once.
//
// The area travels in the 1600 x 900 reference frame as "[x1,y1],[x2,y2]";
// the page keeps the last one received or sent, which a save without a new
// drawing sends again. The drawn corners are converted on a copy, so the
// view keeps the user's drawing after a refused save.
#include <QPoint>

#include "al_analysis_page.h"
#include "an_common.h"

class AN_AreaPage : public AL_AnalysisPage {
  Q_OBJECT
 public:
  void resetAreaToFullFrame() override;
  // "[x1,y1],[x2,y2]" into the stored area (count is not used).
  void parseAreaCoordinates(const QString& text, int count);
  // The stored area: x1, y1, x2, y2.
  QVector<int> storedArea() const { return {m_areaX1, m_areaY1, m_areaX2, m_areaY2}; }

 protected:
  AN_AreaPage(ORV_DEV_INFO* dev, QWidget* parent);

  // The record's area (when it has two corners) and its three schedules
  // into the panel's time slot columns 1 to 3.
  template <class Record>
  void showAreaAndSchedules(const Record& r) {
    if (an::num(r.LineCoordinatesNum) == 2) parseAreaCoordinates(r.LineCoordinates, 2);
    showSchedules({r.AnalysisPeriodNum, r.LightAlarmPeriodNum, r.AudioAlarmPeriodNum},
                  {r.AnalysisPeriod, r.LightAlarmPeriod, r.AudioAlarmPeriod});
  }

  // A save of the page's element: Enable, `afterEnable`, the schedules with
  // the alarm switches, AlarmTime, `afterAlarmTime`, the area (drawn from
  // start to end on the preview, else the stored one), then `last`. True
  // when the SET left (the drawing may be cleared).
  struct AreaSave {
    const char* element;
    int code;
    an::Attrs afterEnable, afterAlarmTime, last;
  };
  bool saveArea(const AreaSave& s, QPoint start, QPoint end);

 private:
  void showSchedules(const QStringList& counts, const QStringList& texts);

  int m_areaX1 = 0, m_areaY1 = 0, m_areaX2 = 0, m_areaY2 = 0;
};
