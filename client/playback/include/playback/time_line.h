#pragma once
// TimeLine: the 24-hour strip under the playback views. It shows one day's
// recordings as coloured slices (a record's own colour when it carries a
// marked range, else the record colour), a scale of hour and minute ticks
// with "HH:mm" labels and a cursor bar at the playing time. The wheel zooms
// (1 to 240 times, about the mouse), a drag moves the strip under the
// cursor, hovering shows the time under the mouse, and a click or the end of
// a drag picks a record and a play time (recordSelected). The owner gives
// the day, the records and the playing time and repaints it from its own
// refresh timer; setting the time does not repaint.
//
// Geometry: 00:00:00.000 of the shown day lies at offset + 16, 23:59:59.999
// at offset + length - 16; times outside the day are simply not drawn. The
// ticks and labels take the top of the strip, the record slices the rest.
// After a pick the cursor holds the chosen time for 2 s while the player
// seeks; a new playing time moves the cursor, which then holds for 2 s too,
// so it advances in steps of about two seconds.
//
// Choices beyond the plain strip:
//  - wheel steps are summed until a whole notch (120) in either direction:
//    a fine-grained wheel or touch pad zooms the way it is turned instead of
//    zooming out on every small step;
//  - the labels count from 00:00 of the shown day.
#include <QDate>
#include <QDateTime>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "device/playback/archive.h"

class QTimer;

// The tick layout of a zoom level: ticks per hour; a major tick every n
// ticks, a middle one every n (0: every tick), a minor one every n (0: every
// tick); a label every n ticks, the minutes between labels.
struct ScaleStep {
  int ticksPerHour = 1;
  int majorEvery = 2;
  int middleEvery = 0;
  int minorEvery = -1;
  int labelEvery = 4;
  int minutesPerLabel = 240;
  bool operator==(const ScaleStep &o) const {
    return ticksPerHour == o.ticksPerHour && majorEvery == o.majorEvery && middleEvery == o.middleEvery &&
           minorEvery == o.minorEvery && labelEvery == o.labelEvery && minutesPerLabel == o.minutesPerLabel;
  }
};

class TimeLine : public QWidget {
  Q_OBJECT
 public:
  static constexpr float kMaxZoom = 240.0f;
  static constexpr int kHoldMs = 2000;
  // The hour labels' baseline; the record slices are drawn below them.
  static constexpr int kLabelBaseline = 24;

  explicit TimeLine(QWidget *parent = nullptr);

  // The day's records in the owner's order; when not empty the current time
  // becomes the first one's start. Repaints.
  void setRecords(const std::vector<ArchiveRecordPtr> &records);
  // Empties the list; the current time becomes 0. Repaints.
  void clear();
  void setDate(qint64 ms);
  void setCurrentTime(qint64 ms);
  qint64 currentTime() const { return m_currentTime; }
  qint64 dayStart() const { return m_dayStart; }
  qint64 dayEnd() const { return m_dayEnd; }
  const std::vector<ArchiveRecordPtr> &records() const { return m_records; }

  ArchiveRecordPtr firstRecord() const;
  ArchiveRecordPtr nextRecord(int index) const;
  ArchiveRecordPtr prevRecord(int index) const;
  // The record holding t -> recordSelected(record, index, t); else recordNotFound.
  void selectTime(qint64 t);
  // The playing time: in a gap the next record is picked (its start); past
  // every record's start timestampOverAllRecord.
  void checkTimestamp(qint64 t);

  void setCursorColor(QRgb rgb) { m_cursorColor = rgb; }

  // ---- the local playback page's forms ----
  // Sorted by start, and the day shown; the current time is kept.
  void setRecords(const std::vector<ArchiveRecordPtr> &records, const QDate &day);
  void clearRecords() { clear(); }
  void setMarkerColor(QRgb rgb) { setCursorColor(rgb); }
  ArchiveRecordPtr getFirstRecord() const { return firstRecord(); }
  ArchiveRecordPtr getPrevRecord(int index) const { return prevRecord(index); }
  ArchiveRecordPtr getNextRecord(int index) const { return nextRecord(index); }
  // The record holding time, else the first starting after it; emits
  // recordSelected; false when there is none.
  bool selectRecordAt(qint64 time);

  // ---- geometry and state (painting, tests) ----
  static ScaleStep scaleStepFor(double p);
  ScaleStep currentScaleStep() const;
  double xOfTime(qint64 t) const;  // not clamped
  qint64 timeAtX(double x) const;  // truncated toward zero, not clamped
  float zoomFactor() const { return m_zoom; }
  int stripOffset() const { return m_offset; }
  int stripLength() const { return m_length; }
  int cursorX() const { return m_cursorX; }
  bool clickHold() const { return m_clickHold; }
  bool moveHold() const { return m_moveHold; }
  bool dragging() const { return m_moved; }
  // One whole wheel notch at x (in: zoom in), as the wheel does it.
  void zoomAt(int x, bool in);
  // The ticks a paint draws: x, length, label ("" when none) and where the
  // label's text goes: centred on the tick, moved inwards where that would cut
  // it at the strip's ends (the "00:00" and "24:00" labels).
  struct Tick {
    int x = 0;
    int length = 0;
    QString label;
    int labelLeft = 0;
    int labelWidth = 0;
  };
  std::vector<Tick> ticks() const;

  QSize sizeHint() const override { return QSize(600, 56); }
  QSize minimumSizeHint() const override { return QSize(100, 40); }

 signals:
  void recordSelected(ArchiveRecordPtr record, int index, int64_t time);
  void recordNotFound();
  void timestampOverAllRecord();

 public slots:
  void onTimeout1();
  void onTimeout2();

 protected:
  void mousePressEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void wheelEvent(QWheelEvent *e) override;
  void paintEvent(QPaintEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;

 private:
  int findRecord(qint64 t) const;
  int findRecordFrom(qint64 t) const;
  void zoom(bool in);
  void clampToCursor();
  // Where the record slices begin: under the labels' band.
  int recordsTop() const;
  void drawRecords(QPainter &p);
  void drawCursor(QPainter &p);
  void drawScale(QPainter &p);
  double margin() const { return 16.0 * m_marginFactor; }
  void updateDayBounds();

  int m_width = 0;
  int m_height = 0;
  int m_offset = 0;
  int m_length = 0;
  QRgb m_backgroundColor = qRgb(240, 240, 240);
  QRgb m_recordColor = qRgb(0, 0, 255);
  QRgb m_cursorColor = qRgb(182, 39, 22);
  qint64 m_currentTime = 0;
  float m_zoom = 1.0f;
  float m_marginFactor = 1.0f;
  int m_wheelX = 0;
  int m_lastDragX = 0;
  int m_cursorX = 16;
  qint64 m_pendingTime = 0;
  bool m_pressed = false;
  bool m_moved = false;
  bool m_clickHold = false;
  bool m_moveHold = false;
  QDateTime m_date;
  QTimer *m_clickHoldTimer = nullptr;
  QTimer *m_moveHoldTimer = nullptr;
  std::vector<ArchiveRecordPtr> m_records;
  int m_wheelRest = 0;  // wheel delta not yet a whole notch
  qint64 m_dayStart = 0, m_dayEnd = 0;
};
