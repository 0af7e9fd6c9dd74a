#pragma once
// TimeLine: the day of the playback windows from 00:00 to 24:00, with the
// day's recordings as coloured bars, hour marks and the play cursor. A click
// (or selectRecordAt) picks the recording under the time, or the next one
// after a gap, and emits recordSelected with the time to play from.
#include <QDate>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "device/playback/archive.h"

class TimeLine : public QWidget {
  Q_OBJECT
 public:
  explicit TimeLine(QWidget *parent = nullptr);

  void setRecords(const std::vector<ArchiveRecordPtr> &records, const QDate &day);
  void clearRecords();
  const std::vector<ArchiveRecordPtr> &records() const { return m_records; }
  void setCurrentTime(qint64 ms);  // 0 hides the cursor
  qint64 currentTime() const { return m_current; }
  void setMarkerColor(QRgb rgb) { m_marker = rgb; update(); }
  qint64 getDayStart() const;

  ArchiveRecordPtr getFirstRecord() const;
  ArchiveRecordPtr getPrevRecord(int index) const;
  ArchiveRecordPtr getNextRecord(int index) const;
  // Selects the record holding time (else the first starting after it) and
  // emits recordSelected; false when there is none.
  bool selectRecordAt(qint64 time);
  // The time of a point of the bar (ms since the epoch).
  qint64 timeAtX(int x) const;
  int xOfTime(qint64 t) const;

  QSize sizeHint() const override { return QSize(600, 56); }

 signals:
  void recordSelected(ArchiveRecordPtr record, int index, int64_t time);

 protected:
  void paintEvent(QPaintEvent *) override;
  void mousePressEvent(QMouseEvent *e) override;

 private:
  std::vector<ArchiveRecordPtr> m_records;
  QDate m_day;
  qint64 m_current = 0;
  QRgb m_marker = 0xff0000;
};
