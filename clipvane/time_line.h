#pragma once
// The time line of the preview's control bar: one day of one channel's
// recordings as coloured bars, a tick scale that refines with the zoom (1 to
// 240 times), the play position and, in clip mode, the orange clip range with
// two grips dragged by the right mouse button. GUI thread only.
#include <QDateTime>
#include <QWidget>
#include <vector>

#include "archive_record.h"

struct TimeScale {
  int ticksPerHour;
  int longTickEvery;
  int midTickEvery;
  int labelEvery;
  int labelMinutes;
};

// The scale row for a zoom percentage p (0 at zoom 1, 100 at zoom 240).
TimeScale GetTimeScale(double p);

class TimeLine : public QWidget {
  Q_OBJECT
 public:
  explicit TimeLine(QWidget* parent = nullptr);

  void SetRecords(std::vector<ArchiveRecordPtr> records);
  void SetDate(QDateTime date);
  void SetPlayTime(int time);
  void SetClip(bool isClip);
  void Clear();
  void SetPlayPosColor(QRgb color);

  // Geometry, public for tests.
  int DayStartTime() const;
  int DayEndTime() const;
  double TimeToX(int t) const;
  int XToTime(double x) const;
  double ZoomPercent() const { return (m_zoom - 1.0) / 239.0 * 100.0; }
  void ZoomStep(bool zoomIn);
  int FindRecordIndex(int t) const;
  int FindNearestRecordIndex(int t) const;

  float zoom() const { return m_zoom; }
  int offset() const { return m_offset; }
  int contentWidth() const { return m_contentWidth; }
  int clipStart() const { return m_clipStart; }
  int clipEnd() const { return m_clipEnd; }
  bool isClip() const { return m_isClip; }
  double playPosX() const { return m_playPosX; }

 signals:
  void recordSelected(long time);
  void sig_ClipSelectTime(long time1, long time2);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  friend struct TimeLineTestAccess;
  bool OnScreen(double xa, double xb) const;
  void ClampToPlayLine();
  void DrawRecords(QPainter& p);
  void DrawClipRange(QPainter& p);
  void DrawPlayPos(QPainter& p);
  void DrawScale(QPainter& p);

  int m_width = 0;
  int m_height = 0;
  int m_offset = 0;
  int m_contentWidth = 0;
  QRgb m_backgroundColor = 0xF0F0F0;
  QRgb m_recordColor = 0x0000FF;
  QRgb m_playPosColor = 0xB62716;
  int m_playTime = 0;
  float m_zoom = 1.0f;
  QDateTime m_date;
  double m_wheelX = 0;
  double m_lastMouseX = 0;
  double m_playPosX = 16.0;
  bool m_leftPressed = false;
  bool m_dragged = false;
  std::vector<ArchiveRecordPtr> m_records;
  bool m_rightPressed = false;
  bool m_isClip = false;
  int m_clipStart = -1;
  int m_clipEnd = -1;
};
