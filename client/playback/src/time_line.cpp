/*
 * Shows one local day as a horizontal strip with recorded slices, an hour scale and a playback
 * cursor, and turns clicks and drags into a chosen record and time. The strip's left edge and
 * pixel length (m_offset, m_length) are the shared geometry: wheel and drag change them, and
 * xOfTime and timeAtX convert through them and the cached day bounds. Painting also changes state,
 * because drawCursor settles which time the cursor holds and records its pixel for the next drag
 * or zoom. Two hold timers keep the cursor still for a moment after a click or a move, while
 * playback times keep arriving.
 */
#include "playback/time_line.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "os/time_text.h"

TimeLine::TimeLine(QWidget *parent) : QWidget(parent), m_date(QDateTime::currentDateTime()) {
  // The signal's argument types, for queued connections and signal spies.
  qRegisterMetaType<ArchiveRecordPtr>("ArchiveRecordPtr");
  qRegisterMetaType<int64_t>("int64_t");
  m_clickHoldTimer = new QTimer(this);
  m_moveHoldTimer = new QTimer(this);
  connect(m_clickHoldTimer, &QTimer::timeout, this, &TimeLine::onTimeout1);
  connect(m_moveHoldTimer, &QTimer::timeout, this, &TimeLine::onTimeout2);
  // Delivers move events with no button held, which the hover tooltip depends on.
  setAttribute(Qt::WA_MouseTracking);
  setMinimumHeight(40);
  updateDayBounds();
}

// ---- data ---------------------------------------------------------------------

void TimeLine::setRecords(const std::vector<ArchiveRecordPtr> &records) {
  // Order and null entries are kept as given, so the lookups below test each pointer before using
  // it.
  m_records = records;
  if (!m_records.empty() && m_records.front()) m_currentTime = m_records.front()->getStartTime();
  update();
}

void TimeLine::setRecords(const std::vector<ArchiveRecordPtr> &records, const QDate &day) {
  m_records.clear();
  for (const ArchiveRecordPtr &r : records)
    if (r) m_records.push_back(r);
  // Signals report a record by its index in this sorted order. Records with equal starts keep the
  // order they came in.
  std::stable_sort(m_records.begin(), m_records.end(),
                   [](const ArchiveRecordPtr &a, const ArchiveRecordPtr &b) { return a->startTime < b->startTime; });
  // An invalid day leaves the shown day as it was.
  if (day.isValid()) setDate(QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch());
  update();
}

void TimeLine::clear() {
  m_records.clear();
  // Zero lies outside every shown day but the one holding the epoch, so drawCursor paints no
  // cursor.
  m_currentTime = 0;
  update();
}

void TimeLine::setDate(qint64 ms) {
  m_date = QDateTime::fromMSecsSinceEpoch(ms);
  updateDayBounds();
}

void TimeLine::setCurrentTime(qint64 ms) {
  if (ms == m_currentTime) return;
  const qint64 before = m_currentTime;
  m_currentTime = ms;
  // A playing replay sets its time 25 times a second; the line is painted
  // again only when that shows. While the cursor is held, a paint draws it
  // where it is held, as it stands (a paint for another cause still takes
  // the held time back); a time in the cursor's pixel column draws nothing
  // new either.
  const bool inDay = ms >= dayStart() && ms <= dayEnd();
  if (inDay && (m_clickHold || m_moveHold)) return;
  const bool wasInDay = before >= dayStart() && before <= dayEnd();
  if (inDay && wasInDay && !m_moved && static_cast<int>(xOfTime(before)) == static_cast<int>(xOfTime(ms))) return;
  update();
}

void TimeLine::updateDayBounds() {
  // Local-time conversions are slow; painting needs the bounds once per pixel column.
  m_dayStart = QDateTime(m_date.date(), QTime(0, 0, 0, 0)).toMSecsSinceEpoch();
  // The end is the day's last millisecond, so range checks include it and ticks() adds 1 to get
  // the full length.
  m_dayEnd = QDateTime(m_date.date(), QTime(23, 59, 59, 999)).toMSecsSinceEpoch();
}

ArchiveRecordPtr TimeLine::firstRecord() const { return m_records.empty() ? nullptr : m_records.front(); }

ArchiveRecordPtr TimeLine::nextRecord(int index) const {
  // An index of -1, the "not found" value, yields the first record.
  const unsigned pos = static_cast<unsigned>(index + 1);
  return pos < m_records.size() ? m_records[pos] : nullptr;
}

ArchiveRecordPtr TimeLine::prevRecord(int index) const {
  // For index 0 the subtraction gives -1, which becomes a huge unsigned value and fails the bound
  // check, so the result is null.
  const unsigned pos = static_cast<unsigned>(index - 1);
  return pos < m_records.size() ? m_records[pos] : nullptr;
}

int TimeLine::findRecord(qint64 t) const {
  for (size_t i = 0; i < m_records.size(); ++i)
    if (m_records[i] && m_records[i]->contains(t)) return static_cast<int>(i);
  return -1;
}

// A record containing t wins at once, wherever it stands; otherwise the nearest later start is
// taken, and the lower index on a tie. With t = 100 and starts at 400 and 250, the distances are
// 300 and 150, so the second is chosen. Returns -1 when no record contains t or starts after it.
int TimeLine::findRecordFrom(qint64 t) const {
  int best = -1;
  qint64 bestDistance = 0;
  for (size_t i = 0; i < m_records.size(); ++i) {
    const ArchiveRecordPtr &r = m_records[i];
    if (!r) continue;
    if (r->contains(t)) return static_cast<int>(i);
    const qint64 d = r->getStartTime() - t;
    if (d > 0 && (best < 0 || d < bestDistance)) {
      best = static_cast<int>(i);
      bestDistance = d;
    }
  }
  return best;
}

void TimeLine::selectTime(qint64 t) {
  const int i = findRecord(t);
  if (i >= 0 && m_records[static_cast<size_t>(i)]) {
    emit recordSelected(m_records[static_cast<size_t>(i)], i, t);
    return;
  }
  emit recordNotFound();
}

// Unlike selectTime, a time in a gap moves on to the next record's start, and failure is told by
// the return value alone, with no signal.
bool TimeLine::selectRecordAt(qint64 time) {
  const int i = findRecordFrom(time);
  if (i < 0) return false;
  ArchiveRecordPtr r = m_records[static_cast<size_t>(i)];
  emit recordSelected(r, i, r->contains(time) ? time : r->getStartTime());
  return true;
}

// Does nothing while t is inside a record or the list is empty. In a gap it jumps to the next
// record, storing the new time before the signal so that slots already see it.
void TimeLine::checkTimestamp(qint64 t) {
  if (m_records.empty() || findRecord(t) >= 0) return;
  const int i = findRecordFrom(t);
  if (i < 0) {
    emit timestampOverAllRecord();
    return;
  }
  ArchiveRecordPtr r = m_records[static_cast<size_t>(i)];
  m_currentTime = r->getStartTime();
  emit recordSelected(r, i, r->getStartTime());
}

void TimeLine::onTimeout1() {
  // QTimer repeats by default; stopping it here makes the hold end once.
  m_clickHoldTimer->stop();
  m_clickHold = false;
}

void TimeLine::onTimeout2() {
  m_moveHoldTimer->stop();
  m_moveHold = false;
}

// ---- geometry -------------------------------------------------------------------

ScaleStep TimeLine::scaleStepFor(double p) {
  // The bands are half open, so 0.5 belongs to the second row. Anything that matches no band, such
  // as 75 and above, gets the last row.
  if (p >= 0 && p < 0.5) return {1, 2, 0, -1, 4, 240};
  if (p >= 0.5 && p < 1.5) return {2, 4, 2, 0, 4, 120};
  if (p >= 1.5 && p < 4) return {6, 6, 3, 0, 6, 60};
  if (p >= 4 && p < 8) return {12, 6, 3, 0, 6, 30};
  if (p >= 8 && p < 30) return {60, 10, 5, 0, 10, 10};
  if (p >= 30 && p < 75) return {120, 10, 2, 0, 10, 5};
  return {360, 6, 3, 0, 6, 1};
}

// Maps zoom 1 to 0 percent and zoom 240 to 100; zoom 120.5 gives 50, which selects the 30 to 75
// row.
ScaleStep TimeLine::currentScaleStep() const { return scaleStepFor((m_zoom - 1.0) / 239.0 * 100.0); }

// Linear and not clamped: a time outside the day lands beyond the strip's inner edges. With x0 =
// 20 and x1 = 1020, noon of a 24-hour day falls at about 520.
double TimeLine::xOfTime(qint64 t) const {
  const double x0 = m_offset + margin();
  const double x1 = m_offset + m_length - margin();
  const double span = static_cast<double>(dayEnd() - dayStart());
  return x0 + static_cast<double>(t - dayStart()) / span * (x1 - x0);
}

qint64 TimeLine::timeAtX(double x) const {
  const double x0 = m_offset + margin();
  const double x1 = m_offset + m_length - margin();
  // A strip with no inner width would divide by zero.
  if (x1 == x0) return dayStart();
  const double span = static_cast<double>(dayEnd() - dayStart());
  return dayStart() + static_cast<qint64>((x - x0) / (x1 - x0) * span);
}

// Keeps at least 16 pixels of strip on both sides of the cursor. With the cursor at 300, an offset
// of 290 is pulled back to 284. On a strip shorter than 32 pixels the second test has the last
// word.
void TimeLine::clampToCursor() {
  if (m_offset > m_cursorX - 16) m_offset = m_cursorX - 16;
  if (m_offset + m_length < m_cursorX + 16) m_offset = m_cursorX + 16 - m_length;
}

void TimeLine::zoom(bool in) {
  const int s = in ? 1 : -1;
  if ((s == 1 && m_zoom < kMaxZoom) || (s == -1 && m_zoom > 1.0f)) {
    // The step grows with the zoom: 12.5 percent at zoom 1, 37.5 percent at zoom 120.5.
    float f = 1.0f + s * 0.125f * (1.0f + 4.0f * (m_zoom - 1.0f) / 239.0f);
    const float old = m_zoom;
    const float z = m_zoom * f;
    if (z > kMaxZoom) {
      m_zoom = kMaxZoom;
      // The factor is recomputed from the zoom really reached, so the length and offset below
      // scale by the same amount.
      f = kMaxZoom / old;
    } else if (z < 1.0f) {
      m_zoom = 1.0f;
      f = 1.0f / old;
    } else {
      m_zoom = z;
    }
    m_length = static_cast<int>(m_length * f);
    // Keeps the time under the wheel in place: with the wheel at 400, offset 0 and f = 1.125, the
    // offset becomes -50.
    m_offset = static_cast<int>(m_wheelX - (m_wheelX - m_offset) * f);
    if (m_wheelX <= 20)
      m_offset += 16;
    else if (m_wheelX >= m_width - 20)
      m_offset -= 16;
    clampToCursor();
  }
  // Runs even when the step was refused, so zooming out at 1 also puts a dragged strip back in
  // place and drops rounding left in the length.
  if (m_zoom == 1.0f) {
    m_offset = 0;
    m_length = m_width;
  }
}

void TimeLine::zoomAt(int x, bool in) {
  m_wheelX = x;
  zoom(in);
  update();
}

std::vector<TimeLine::Tick> TimeLine::ticks() const {
  std::vector<Tick> out;
  const ScaleStep st = currentScaleStep();
  const double M = margin();
  const double x0 = m_offset + M;
  const double x1 = m_offset + m_length - M;
  // The day's real length: 23 or 25 hours on the days the clocks change.
  // Ticks stand at real time steps from midnight, and a label reads the
  // local clock time at its place.
  const qint64 day0 = dayStart();
  const qint64 dayLen = dayEnd() + 1 - day0;
  // The lower limit of 1 guards the division.
  const qint64 tickMs = 3600000LL / std::max(1, st.ticksPerHour);
  if (x1 <= x0 || dayLen <= 0 || tickMs <= 0) return out;
  const int count = static_cast<int>(dayLen / tickMs);
  const double s = (x1 - x0) * static_cast<double>(tickMs) / static_cast<double>(dayLen);
  // The font must match the one drawScale uses, or the measured widths would not fit the drawn
  // labels.
  const QFontMetrics fm = [this] {
    QFont f = font();
    f.setWeight(75);
    f.setPointSize(14);
    return QFontMetrics(f);
  }();
  for (int i = 0; i <= count; ++i) {
    const qint64 t = day0 + i * tickMs;
    // When the ticks divide the day evenly, the last one is set exactly on x1 instead of relying
    // on rounding.
    const double x = i == count && dayLen % tickMs == 0 ? x1 : x0 + static_cast<double>(t - day0) / dayLen * (x1 - x0);
    if (static_cast<int>(x) > static_cast<int>(x1 + 0.001)) break;
    if (x < 0 || x > m_width) continue;
    const bool label = i % st.labelEvery == 0;
    Tick tk;
    tk.x = static_cast<int>(x);
    // The longest matching rule wins, so a tick that fits several is drawn once at the greater
    // length.
    if (i == 0 || i % st.majorEvery == 0)
      tk.length = 12;
    else if (st.middleEvery == 0 || i % st.middleEvery == 0)
      tk.length = 9;
    else if (st.minorEvery == 0 || (st.minorEvery > 0 && i % st.minorEvery == 0))
      tk.length = 6;
    if (label) {
      if (x + s > x1 + 0.001 - 16)
        tk.label = QStringLiteral("24:00");
      else
        tk.label = os::shownTime(QDateTime::fromMSecsSinceEpoch(t).time(), "HH:mm");
      tk.labelWidth = fm.horizontalAdvance(tk.label);
      // Labels are centred on the tick, then pushed inside the widget: a 40-pixel label at x = 5
      // would start at -15 and is moved to 0.
      const int centred = static_cast<int>(tk.x - tk.labelWidth / 2.0);
      tk.labelLeft = std::max(0, std::min(centred, m_width - tk.labelWidth));
    }
    out.push_back(tk);
  }
  return out;
}

// ---- painting ---------------------------------------------------------------------

int TimeLine::recordsTop() const {
  QFont f = font();
  f.setWeight(75);
  f.setPointSize(14);
  const int band = kLabelBaseline + QFontMetrics(f).descent() + 2;
  // A strip too low for both keeps a few rows of slices.
  return std::max(0, std::min(band, m_height - 6));
}

void TimeLine::drawRecords(QPainter &p) {
  // The slices stand below the hour labels, which stay readable on the
  // background.
  const int top = recordsTop();
  const std::vector<ArchiveRecordPtr> copy = m_records;
  for (const ArchiveRecordPtr &r : copy) {
    if (!r) continue;
    const double xs = xOfTime(r->getStartTime());
    const double xe = xOfTime(r->getStartTime() + r->getDuration());
    // Three ways to be in view: the start is visible, the end is visible, or the slice spans the
    // whole widget.
    const bool visible = (xs >= 0 && xs < m_width) || (xe > 0 && xe <= m_width) || (xs <= 0 && xe >= m_width);
    if (!visible) continue;
    const bool marked = r->getMarkStartTime() != 0 && r->getMarkEndTime() != 0;
    const QRgb c = marked ? static_cast<QRgb>(r->colour) : m_recordColor;
    // The extra 1 keeps very short records visible: from 10.2 to 10.4 the width is still one
    // pixel.
    p.fillRect(QRectF(static_cast<int>(xs), top, static_cast<int>(xe - xs + 1), m_height - top),
               QColor::fromRgb(c | 0xff000000u));
  }
}

void TimeLine::drawCursor(QPainter &p) {
  if (m_currentTime < dayStart() || m_currentTime > dayEnd()) return;
  // During a hold the pending time overrides whatever setCurrentTime stored. Otherwise a new time
  // is accepted and starts a hold of its own, so the cursor moves at most once per kHoldMs during
  // steady playback.
  if (m_clickHold || m_moveHold) {
    m_currentTime = m_pendingTime;
  } else if (m_currentTime != m_pendingTime) {
    m_pendingTime = m_currentTime;
    m_moveHoldTimer->start(kHoldMs);
    m_moveHold = true;
  }
  double x = xOfTime(m_currentTime);
  // During a drag the cursor keeps its pixel and the strip slides beneath it.
  if (m_moved) x = m_cursorX;
  if (x < 0 || x > m_width) return;
  p.fillRect(QRect(static_cast<int>(x), 0, 3, m_height), QColor::fromRgb(m_cursorColor | 0xff000000u));
  m_cursorX = static_cast<int>(x);
}

void TimeLine::drawScale(QPainter &p) {
  QFont f = p.font();
  f.setWeight(75);
  f.setPointSize(14);
  for (const Tick &t : ticks()) {
    if (t.length > 0) p.drawLine(t.x, 0, t.x, t.length);
    if (!t.label.isEmpty()) {
      p.save();
      p.setFont(f);
      p.drawText(t.labelLeft, kLabelBaseline, t.label);
      p.restore();
    }
  }
}

void TimeLine::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), QColor::fromRgb(m_backgroundColor | 0xff000000u));
  // The order is the stacking: the cursor covers the slices, and ticks and labels stay on top of
  // both.
  drawRecords(p);
  drawCursor(p);
  drawScale(p);
}

void TimeLine::resizeEvent(QResizeEvent *e) {
  m_width = e->size().width();
  m_height = e->size().height();
  // Offset and length are in pixels of the old width, so a resize returns to the whole day
  // unzoomed.
  m_offset = 0;
  m_length = m_width;
  m_zoom = 1.0f;
  m_wheelRest = 0;
  QWidget::resizeEvent(e);
}

// ---- mouse ------------------------------------------------------------------------

void TimeLine::wheelEvent(QWheelEvent *e) {
  m_wheelX = static_cast<int>(e->position().x());
  // Small deltas from fine-grained devices add up until a full 120 is reached: three events of 50
  // make one step and leave 30.
  m_wheelRest += e->angleDelta().y();
  while (m_wheelRest >= 120 || m_wheelRest <= -120) {
    const bool in = m_wheelRest > 0;
    m_wheelRest += in ? -120 : 120;
    zoom(in);
  }
  update();
  e->accept();
}

void TimeLine::mousePressEvent(QMouseEvent *e) {
  setFocus();
  if (e->button() != Qt::LeftButton) return;
  m_pressed = true;
  m_lastDragX = e->pos().x();
  setCursor(Qt::PointingHandCursor);
}

void TimeLine::mouseMoveEvent(QMouseEvent *e) {
  if (m_pressed) {
    setCursor(Qt::ClosedHandCursor);
    // Moves by the distance since the last event, so a clamped strip responds as soon as the mouse
    // turns back.
    m_offset += e->pos().x() - m_lastDragX;
    m_lastDragX = e->pos().x();
    clampToCursor();
    m_moved = true;
    update();
    return;
  }
  const qint64 t = timeAtX(e->pos().x());
  setToolTip(os::shownTime(QDateTime::fromMSecsSinceEpoch(t), "hh:mm:ss"));
  setToolTipDuration(1000);
  update();
}

void TimeLine::mouseReleaseEvent(QMouseEvent *e) {
  setFocus();
  if (e->button() != Qt::LeftButton) return;
  setCursor(Qt::ArrowCursor);
  // Read before m_moved is cleared below. A drag selects the time under the cursor and may go on
  // to a later record; a click uses the mouse position and must hit a record.
  const bool dragged = m_moved;
  const double x = dragged ? m_cursorX : e->pos().x();
  m_pressed = false;
  qint64 t = timeAtX(x);
  const int i = dragged ? findRecordFrom(t) : findRecord(t);
  m_moved = false;
  if (i < 0) return;
  ArchiveRecordPtr r = m_records[static_cast<size_t>(i)];
  if (!r->contains(t)) t = r->getStartTime();
  emit recordSelected(r, i, t);
  // Both times are set alike so that the next paint keeps the chosen place. The click hold then
  // shields it from playback times that still belong to the old position.
  m_currentTime = t;
  m_pendingTime = t;
  m_clickHoldTimer->start(kHoldMs);
  m_clickHold = true;
  update();
}
