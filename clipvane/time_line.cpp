/*
 * Maps one day, in epoch seconds, onto a strip that may be wider than the widget: m_offset is the
 * strip's left edge on screen and m_contentWidth its length, with 16 pixels kept free at each end.
 * Painting and mouse handling both convert through TimeToX and XToTime, so they agree on where a
 * time lies. Wheel and left drag change the strip, while right drag moves the clip ends.
 * DrawPlayPos stores where it drew the play line, and dragging and zooming read that to stay
 * within reach of it. The chosen time or clip range is signalled when the button is released.
 */
#include "time_line.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "log.h"
#include "os/time_text.h"

// Each row must keep labelEvery / ticksPerHour * 60 equal to labelMinutes, or the labels drift
// from their ticks: 6 / 12 * 60 gives 30.
TimeScale GetTimeScale(double p) {
  if (p >= 0 && p < 0.5) return {1, 2, 0, 4, 240};
  if (p >= 0.5 && p < 1.5) return {2, 4, 2, 4, 120};
  if (p >= 1.5 && p < 4) return {6, 6, 3, 6, 60};
  if (p >= 4 && p < 8) return {12, 6, 3, 6, 30};
  if (p >= 8 && p < 30) return {60, 10, 5, 10, 10};
  if (p >= 30 && p < 75) return {120, 10, 2, 10, 5};
  return {360, 6, 3, 6, 1};
}

TimeLine::TimeLine(QWidget* parent) : QWidget(parent), m_date(QDateTime::currentDateTime()) {
  setAttribute(Qt::WA_MouseTracking);
}

int TimeLine::DayStartTime() const {
  QDateTime d = m_date;
  d.setTime(QTime(0, 0, 0, 0));
  return int(d.toSecsSinceEpoch());
}

int TimeLine::DayEndTime() const {
  QDateTime d = m_date;
  d.setTime(QTime(23, 59, 59, 0));
  return int(d.toSecsSinceEpoch());
}

// With offset 0 and width 832 the day spans x 16 to 816, so noon falls at about 416. Times outside
// the day give positions beyond the margins and are not clamped.
double TimeLine::TimeToX(int t) const {
  const double x0 = float(m_offset + 16);
  const double x1 = float(m_offset + m_contentWidth - 16);
  const int ds = DayStartTime(), de = DayEndTime();
  return double(t - ds) / double(de - ds) * (x1 - x0) + x0;
}

// Inverse of TimeToX, cut to whole seconds: in the same example x 416 gives 43199.5, hence
// 11:59:59.
int TimeLine::XToTime(double x) const {
  const double x0 = float(m_offset + 16);
  const double x1 = float(m_offset + m_contentWidth - 16);
  const int ds = DayStartTime(), de = DayEndTime();
  // A strip of 32 pixels is all margin, and the division below would be by zero.
  if (x1 == x0) return ds;
  return int((x - x0) / (x1 - x0) * double(de - ds) + ds);
}

void TimeLine::SetRecords(std::vector<ArchiveRecordPtr> records) {
  m_records = std::move(records);
  if (!m_records.empty()) {
    // This replaces a play time set earlier, using the first record in list order. An empty list
    // leaves the play time alone.
    m_playTime = m_records.front()->startTime;
    update();
  }
  update();
}

void TimeLine::SetDate(QDateTime date) { m_date = date; }

void TimeLine::SetPlayTime(int time) {
  m_playTime = time;
  update();
}

void TimeLine::SetClip(bool isClip) {
  LogPrint(LOG_LEVEL_DEBUG, "TimeLine:: SetClip(), isClip = %d", int(isClip));
  if (isClip) {
    m_isClip = true;
    if (!m_records.empty()) {
      int lo = m_records.front()->startTime, hi = lo + m_records.front()->duration;
      // The records need not be in order, and a long one may outlast a later one: 100 to 160 and
      // 140 to 150 give 100 to 160.
      for (const auto& r : m_records) {
        lo = std::min(lo, r->startTime);
        hi = std::max(hi, r->startTime + r->duration);
      }
      m_clipStart = lo;
      m_clipEnd = hi;
    }
  } else {
    m_isClip = false;
    // -1 marks the absence of a range, which DrawClipRange tests for.
    m_clipStart = m_clipEnd = -1;
  }
  update();
}

void TimeLine::Clear() {
  m_records.clear();
  // Zero lies before the start of any day after 1970, so no play line is drawn.
  m_playTime = 0;
  update();
  m_zoom = 1.0f;
  m_offset = 0;
  m_contentWidth = m_width;
  update();
}

void TimeLine::SetPlayPosColor(QRgb color) { m_playPosColor = color; }

bool TimeLine::OnScreen(double xa, double xb) const {
  // The last case is a bar that covers the whole widget with both ends outside, common at high
  // zoom.
  return (xa >= 0 && xa < m_width) || (xb > 0 && xb <= m_width) || (xa <= 0 && xb >= m_width);
}

// The end second is excluded, so where two records touch, that second belongs to the later one.
// Where they overlap, the first in the list wins.
int TimeLine::FindRecordIndex(int t) const {
  for (size_t i = 0; i < m_records.size(); ++i)
    if (m_records[i]->startTime <= t && t < m_records[i]->startTime + m_records[i]->duration) return int(i);
  return -1;
}

// Looks forward only: with records 100 to 200 and 300 to 400, time 250 finds the second and time
// 400 finds none, giving -1.
int TimeLine::FindNearestRecordIndex(int t) const {
  int idx = FindRecordIndex(t);
  if (idx >= 0) return idx;
  int best = -1;
  for (size_t i = 0; i < m_records.size(); ++i) {
    int s = m_records[i]->startTime;
    if (s > t && (best < 0 || s < m_records[size_t(best)]->startTime)) best = int(i);
  }
  return best;
}

// Keeps the play line between the strip's margins: with the line at 400 and a width of 832, the
// offset stays from -416 to 384. At 384 the start of the day is right under the line.
void TimeLine::ClampToPlayLine() {
  if (m_offset > m_playPosX - 16) m_offset = int(m_playPosX - 16);
  if (m_playPosX + 16 > m_offset + m_contentWidth) m_offset = int(m_playPosX + 16 - m_contentWidth);
}

void TimeLine::ZoomStep(bool zoomIn) {
  const int W = m_width;
  const float Z = m_zoom;
  const float mx = float(m_wheelX);
  const double s = zoomIn ? 0.125 : -0.125;
  if (!((s > 0 && Z >= 240) || (s < 0 && Z <= 1))) {
    // A step is 12.5 percent at zoom 1 and grows to 62.5 percent at zoom 240.
    double f = 1 + s * (1 + 4 * (Z - 1) / 239.0);
    float znew = float(Z * f);
    if (znew > 240) {
      m_zoom = 240;
      // The factor is cut to what was really applied, so that width and zoom grow alike: from 200
      // to 240 it becomes 1.2.
      f = f * 240 / znew;
    } else if (znew < 1) {
      m_zoom = 1;
      f = f / znew;
    } else {
      m_zoom = znew;
    }
    m_contentWidth = int(m_contentWidth * f);
    // Keeps the time under the pointer in place: pointer 400, offset 0 and factor 1.125 give
    // offset -50.
    m_offset = int(mx - (mx - m_offset) * f);
    if (mx <= 20)
      m_offset += 16;
    else if (mx >= W - 20)
      m_offset -= 16;
    ClampToPlayLine();
  }
  // Drops the rounding left by earlier steps, and any drag offset, even when the step itself was
  // refused.
  if (m_zoom == 1.0f) {
    m_offset = 0;
    m_contentWidth = W;
  }
}

void TimeLine::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Later layers cover earlier ones, so the ticks stay visible over bars, clip range and play
  // line.
  p.fillRect(rect(), QColor(m_backgroundColor));
  DrawRecords(p);
  DrawClipRange(p);
  DrawPlayPos(p);
  DrawScale(p);
}

void TimeLine::DrawRecords(QPainter& p) {
  for (const auto& r : m_records) {
    double xa = TimeToX(r->startTime), xb = TimeToX(r->startTime + r->duration);
    if (!OnScreen(xa, xb)) continue;
    const bool own = r->markStart != 0 && r->markStart + r->markLength != 0;
    // The extra pixel keeps a very short record visible.
    p.fillRect(QRect(int(xa), 0, int(xb - xa + 1), m_height), QColor(own ? QRgb(r->color) : m_recordColor));
  }
}

void TimeLine::DrawClipRange(QPainter& p) {
  if (!m_isClip || m_clipStart == -1 || m_clipEnd == -1) return;
  int a = std::min(m_clipStart, m_clipEnd), b = std::max(m_clipStart, m_clipEnd);
  double xa = TimeToX(a), xb = TimeToX(b);
  if (OnScreen(xa, xb)) p.fillRect(QRect(int(xa), 0, int(xb - xa + 1), m_height), QColor(QRgb(0xFF8040)));
}

void TimeLine::DrawPlayPos(QPainter& p) {
  if (m_playTime < DayStartTime() || m_playTime > DayEndTime()) return;
  // During a drag the line stands still and the day slides beneath it.
  double x = m_dragged ? m_playPosX : TimeToX(m_playTime);
  if (x >= 0 && x <= m_width) {
    p.fillRect(QRect(int(x), 0, 1, m_height), QColor(m_playPosColor));
    m_playPosX = x;
  }
}

void TimeLine::DrawScale(QPainter& p) {
  const TimeScale sc = GetTimeScale(ZoomPercent());
  const double step = double(float(m_contentWidth - 32)) / 24.0 / sc.ticksPerHour;
  if (step <= 0) return;
  double x = float(m_offset + 16);
  // The small addition absorbs the error of the repeated sums, so the 24:00 tick is not lost.
  const double xEnd = double(float(m_offset + m_contentWidth - 16)) + 0.001;
  QFont font = p.font();
  font.setWeight(75);
  p.setFont(font);
  QFontMetrics fm(font);
  QDateTime clock = QDateTime::currentDateTime();
  clock.setTime(QTime(0, 0, 0));
  for (int i = 0; int(x) <= int(xEnd); ++i) {
    if (x >= 0 && x <= m_width) {
      int len = 6;
      if (i == 0 || i % sc.longTickEvery == 0)
        len = 12;
      else if (sc.midTickEvery == 0 || i % sc.midTickEvery == 0)
        len = 9;
      p.drawLine(int(x), 0, int(x), len);
      if (i % sc.labelEvery == 0) {
        QString label = os::shownTime(clock.time(), "HH:mm");
        // By the last tick the clock has wrapped round to 00:00.
        if (x + step > xEnd - 16) label = "24:00";
        const int w = fm.horizontalAdvance(label);
        // Centred on its tick, but whole within the line's ends: the ticks of
        // 00:00 and 24:00 stand 16 pixels in, less than half a label.
        const int left = std::max(std::min(int(x - w * 0.5), m_offset + m_contentWidth - w - 1), m_offset + 1);
        p.drawText(left, 24, label);
      }
    }
    x += step;
    // Advances for ticks off screen too, or the visible labels would be wrong.
    if (i % sc.labelEvery == 0) clock = clock.addSecs(sc.labelMinutes * 60);
  }
}

void TimeLine::mousePressEvent(QMouseEvent* e) {
  setFocus(Qt::OtherFocusReason);
  if (e->button() == Qt::LeftButton) {
    m_leftPressed = true;
    m_lastMouseX = e->localPos().x();
    setCursor(Qt::PointingHandCursor);
  } else if (e->button() == Qt::RightButton) {
    m_lastMouseX = e->localPos().x();
    m_rightPressed = true;
  }
}

void TimeLine::mouseMoveEvent(QMouseEvent* e) {
  const int px = e->pos().x();
  if (m_leftPressed) {
    setCursor(Qt::ClosedHandCursor);
    m_offset = int(m_offset + px - m_lastMouseX);
    m_lastMouseX = px;
    ClampToPlayLine();
    m_dragged = true;
  } else if (m_rightPressed) {
    if (m_isClip) {
      const double xs = TimeToX(m_clipStart), xe = TimeToX(m_clipEnd);
      // Each grip is 20 pixels wide around its end. The start is tested first and wins where the
      // two overlap.
      const int sLo = int(xs - 10), eLo = int(xe - 10);
      if (px >= sLo && px <= sLo + 19) {
        setCursor(Qt::SizeHorCursor);
        double nx = int(px - m_lastMouseX) + xs;
        // The ends stay at least 10 pixels apart, so they cannot cross.
        if (nx > xe - 10)
          nx = xe - 10;
        else if (nx < 0)
          nx = 0;
        m_clipStart = std::max(XToTime(nx), DayStartTime());
        m_lastMouseX = px;
      } else if (px >= eLo && px <= eLo + 19) {
        setCursor(Qt::SizeHorCursor);
        double nx = int(px - m_lastMouseX) + xe;
        if (nx < xs + 10)
          nx = xs + 10;
        else if (nx > m_width)
          nx = m_width;
        m_clipEnd = std::min(XToTime(nx), DayEndTime());
        m_lastMouseX = px;
      } else {
        setCursor(Qt::ArrowCursor);
        m_lastMouseX = px;
      }
    }
  } else {
    const int t = XToTime(e->localPos().x());
    setToolTipDuration(1500);
    setToolTip(os::shownTime(QDateTime::fromSecsSinceEpoch(t).time(), "hh:mm:ss"));
    if (m_isClip) {
      const double xs = TimeToX(m_clipStart), xe = TimeToX(m_clipEnd);
      const bool nearStart = px >= int(xs) && px <= int(xs) + 9;
      const bool nearEnd = px >= int(xe - 10) && px <= int(xe - 10) + 9;
      setCursor(nearStart || nearEnd ? Qt::SizeHorCursor : Qt::ArrowCursor);
    }
  }
  update();
}

void TimeLine::mouseReleaseEvent(QMouseEvent* e) {
  setFocus(Qt::OtherFocusReason);
  if (e->button() == Qt::LeftButton) {
    setCursor(Qt::ArrowCursor);
    m_leftPressed = false;
    const double x = m_dragged ? m_playPosX : e->localPos().x();
    int t = XToTime(x);
    // A drag that ends in a gap moves on to the next record, while a click in a gap selects
    // nothing.
    const int idx = m_dragged ? FindNearestRecordIndex(t) : FindRecordIndex(t);
    m_dragged = false;
    if (idx >= 0) {
      const ArchiveRecordPtr& r = m_records[size_t(idx)];
      if (!(r->startTime <= t && t < r->startTime + r->duration)) t = r->startTime;
      // A connected slot may replace m_records, so r must not be used after this signal.
      emit recordSelected(long(t));
      m_playTime = t;
    }
  } else if (e->button() == Qt::RightButton) {
    m_rightPressed = false;
    if (m_isClip) emit sig_ClipSelectTime(long(m_clipStart), long(m_clipEnd));
  }
}

void TimeLine::wheelEvent(QWheelEvent* e) {
  // ZoomStep reads this as its fixed point, so it is set first.
  m_wheelX = e->position().x();
  const int delta = e->angleDelta().y();
  ZoomStep(delta / 8 / 15 > 0);
  update();
  e->accept();
}

void TimeLine::resizeEvent(QResizeEvent* e) {
  m_width = e->size().width();
  m_height = e->size().height();
  // At zoom 1 the strip is exactly as wide as the widget, so a resize returns to the whole day.
  m_offset = 0;
  m_contentWidth = m_width;
  m_zoom = 1.0f;
}
