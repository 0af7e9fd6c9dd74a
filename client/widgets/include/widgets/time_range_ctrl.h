#pragma once

#include <QDateTime>
#include <QRgb>
#include <QFontMetrics>
#include <QSize>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

// One time range of a day, shared between the control and its owner.
// Times are seconds on the control's axis (dayStartSecs() is 00:00:00 of its
// day); `end` is the last second. The axis counts wall-clock time: its day
// always has 86400 seconds, whatever the clock zone does on that date, so
// 08:00 is always 8 hours after the day's start.
struct _TimeRangeRecord {
  bool active = true;
  bool resizing = false;
  uint64_t start = 0;
  uint64_t end = 0;
  QRgb auxColor = 0;
  QRgb fillColor = 0;
};

using TimeRangePtr = std::shared_ptr<_TimeRangeRecord>;

// A horizontal axis of one day with an hour ruler, holding a few time ranges
// drawn as bars. Ranges are drawn, moved, resized and removed with the mouse;
// the owner fills and reads them through the operations below.
class TimeRangeCtrl : public QWidget {
  Q_OBJECT
 public:
  static constexpr uint64_t kMinRangeSecs = 180;
  static constexpr int kMaxMouseRanges = 8;
  static constexpr int kAxisMargin = 16;
  // The ruler's tick at every second hour (the others are 3 pixels shorter).
  static constexpr int kLongTick = 12;

  explicit TimeRangeCtrl(QWidget* parent = nullptr);

  void setIdentify(int identify);
  int identify() const { return m_identify; }
  void setRangeLimit(int count);

  // The date the axis stands for (today when the control is made). A new date
  // moves the ranges with it, keeping their times of day.
  void setDay(const QDate& day);
  QDate day() const { return m_date; }
  int64_t dayStartSecs() const;
  int64_t dayEndSecs() const;
  int64_t timeToSecs(int h, int m, int s) const;

  void addTimeRange(TimeRangePtr range);
  void addWholeDayRange(QRgb auxColor, QRgb fillColor);
  void clearTimeRanges();
  // The day's finished ranges in the order they entered. A range still being
  // drawn with the mouse is not part of it.
  std::vector<TimeRangePtr> timeRanges() const;

  static bool isValidRange(const _TimeRangeRecord& r);

  // Mapping between widget x coordinates and times, as the mouse handlers use it.
  int64_t secsAtX(double px) const;
  double xOfSecs(uint64_t t) const;
  // The "HH:mm--HH:mm" label of the range being drawn or edited; empty when none.
  QString editLabelText() const;
  TimeRangePtr creatingRange() const { return m_creating; }
  TimeRangePtr editingRange() const { return m_editing; }
  QRgb defaultFillColor() const { return m_defaultFillColor; }

  // The hour ruler's labels on an axis width pixels wide: every 4 hours where
  // they have room, else every 8, 12 or 24 hours, "24:00" at the end; each
  // centred on its tick but inside the axis, none touching the next.
  struct HourLabel {
    QString text;
    int left;
    int width;
  };
  static std::vector<HourLabel> hourLabels(int width, const QFontMetrics& fm);
  // Tall enough for the ticks and the labels below them.
  QSize minimumSizeHint() const override;

 signals:
  void timeRangeChanged(int identify);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  TimeRangePtr rangeAt(uint64_t t) const;
  TimeRangePtr rangeCovering(uint64_t a, uint64_t b) const;
  void removeRange(const TimeRangePtr& r);
  void normalize(const TimeRangePtr& r);
  void mergeOverlaps();
  bool mouseAxisUsable() const { return m_width > 2 * kAxisMargin + 1; }

  int m_identify = -1;
  QRgb m_defaultAuxColor = 0;
  QRgb m_defaultFillColor = 0xFFB9CC88;
  int m_rangeLimit = 8;
  int m_width = 0;
  int m_height = 0;
  int64_t m_lastMouseSecs = 0;
  int64_t m_resizeEnd = 0;
  QDate m_date;
  TimeRangePtr m_creating;
  TimeRangePtr m_editing;
  std::vector<TimeRangePtr> m_ranges;
};
