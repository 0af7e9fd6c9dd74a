/*
 * Shows one day as a horizontal axis and lets the user draw, stretch, move and delete time ranges
 * on it with the mouse. Ranges are shared records whose start and end are seconds since the epoch,
 * with days laid out in UTC; secsAtX and xOfSecs translate between pixels and those seconds. A
 * press picks either m_creating or m_editing, a move changes that record in place, and the release
 * puts it through normalize and emits timeRangeChanged. Ranges added by code pass through the same
 * normalize, so finished ranges end up merged whichever way they came in.
 */
#include "widgets/time_range_ctrl.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

#include "os/time_text.h"

namespace {

// The axis counts wall-clock seconds: a day is always 24 hours long, also on
// the days the clock zone moves the clock (see the header).
QString hhmm(uint64_t secs) {
  // The text must be made in UTC because dayStartSecs and timeToSecs build their seconds in UTC; a
  // local zone here would shift the shown hours.
  return os::shownTime(QDateTime::fromSecsSinceEpoch(static_cast<qint64>(secs), Qt::UTC), QStringLiteral("HH:mm"));
}

// Tells whether t lies less than kMinRangeSecs from either end. A range shorter than twice that
// length has no point outside this zone, so it can be stretched but not grabbed for moving.
bool nearEdge(const _TimeRangeRecord& r, int64_t t) {
  const int64_t s = static_cast<int64_t>(r.start), e = static_cast<int64_t>(r.end);
  return std::llabs(s - t) < static_cast<int64_t>(TimeRangeCtrl::kMinRangeSecs) ||
         std::llabs(e - t) < static_cast<int64_t>(TimeRangeCtrl::kMinRangeSecs);
}

}  // namespace

TimeRangeCtrl::TimeRangeCtrl(QWidget* parent) : QWidget(parent), m_date(QDate::currentDate()) {
  // Tracking delivers moves with no button held. The hover cursor needs them, and so does
  // m_lastMouseSecs: it is written in mouseMoveEvent alone, so without hover moves the first step
  // of a drag would be measured from the end of the previous one.
  setAttribute(Qt::WA_MouseTracking);
}

void TimeRangeCtrl::setIdentify(int identify) { m_identify = identify; }
void TimeRangeCtrl::setRangeLimit(int count) { m_rangeLimit = count; }

// Moves the ranges along to the new day, keeping their times of day. Going from the 1st to the 3rd
// of a month adds 172800 seconds to each bound. The records are changed in place, so other holders
// of the pointers see the new values.
void TimeRangeCtrl::setDay(const QDate& day) {
  if (!day.isValid() || day == m_date) return;
  // Must be worked out before m_date changes, since dayStartSecs reads m_date.
  const int64_t shift = QDateTime(day, QTime(0, 0), Qt::UTC).toSecsSinceEpoch() - dayStartSecs();
  m_date = day;
  for (const TimeRangePtr& r : m_ranges) {
    r->start = static_cast<uint64_t>(static_cast<int64_t>(r->start) + shift);
    // An end of 0 marks a range that was just begun and has no end yet; shifting it would turn the
    // mark into a time.
    if (r->end != 0) r->end = static_cast<uint64_t>(static_cast<int64_t>(r->end) + shift);
  }
  update();
}

int64_t TimeRangeCtrl::timeToSecs(int h, int m, int s) const {
  return QDateTime(m_date, QTime(h, m, s, 0), Qt::UTC).toSecsSinceEpoch();
}
int64_t TimeRangeCtrl::dayStartSecs() const { return QDateTime(m_date, QTime(0, 0, 0, 0), Qt::UTC).toSecsSinceEpoch(); }
// The last second of the day, not the next midnight, so the axis spans 86399 seconds and a
// whole-day range ends at 23:59:59.
int64_t TimeRangeCtrl::dayEndSecs() const { return QDateTime(m_date, QTime(23, 59, 59, 0), Qt::UTC).toSecsSinceEpoch(); }

bool TimeRangeCtrl::isValidRange(const _TimeRangeRecord& r) {
  // The first comparison guards the unsigned subtraction: with start 500 and end 400 the
  // difference would wrap to a huge length. It also rejects an unfinished range, whose end is 0.
  return r.end > r.start && r.end - r.start >= kMinRangeSecs;
}

// Both ends count as inside. Inactive records are skipped, which is how normalize hides records
// from this search, and the earliest match in the list wins.
TimeRangePtr TimeRangeCtrl::rangeAt(uint64_t t) const {
  for (const TimeRangePtr& r : m_ranges)
    if (r->active && r->start <= t && t <= r->end) return r;
  return nullptr;
}

TimeRangePtr TimeRangeCtrl::rangeCovering(uint64_t a, uint64_t b) const {
  for (const TimeRangePtr& r : m_ranges)
    if (r->active && r->start <= a && r->end >= b) return r;
  return nullptr;
}

// Compares pointers, not times, and does nothing if r is not listed, so normalize may call it
// twice for one record. Pass a pointer held outside m_ranges: after the erase, a reference into
// the list would name a different record.
void TimeRangeCtrl::removeRange(const TimeRangePtr& r) {
  auto it = std::find(m_ranges.begin(), m_ranges.end(), r);
  if (it != m_ranges.end()) m_ranges.erase(it);
}

// Fits r into the finished ranges: it is dropped if one range already covers it, swallows those
// lying inside it, and otherwise lends its length to a neighbour it overlaps. The caller's record
// may therefore leave the list while the neighbour's survives.
void TimeRangeCtrl::normalize(const TimeRangePtr& r) {
  // A range still being drawn is not part of the day yet: keep it out of the searches.
  const bool creatingWasActive = m_creating && m_creating != r && m_creating->active;
  if (creatingWasActive) m_creating->active = false;
  // Hides r from rangeAt, rangeCovering and the erase below, which would otherwise find r itself.
  r->active = false;
  if (rangeCovering(r->start, r->end)) {
    removeRange(r);
  } else {
    m_ranges.erase(std::remove_if(m_ranges.begin(), m_ranges.end(),
                                  [&](const TimeRangePtr& s) {
                                    return s->active && r->start <= s->start && s->end <= r->end;
                                  }),
                   m_ranges.end());
    // The range holding r's start grows to r's end and replaces r. With 08:00-10:00 listed and r
    // at 09:00-12:00, the listed one becomes 08:00-12:00.
    if (TimeRangePtr a = rangeAt(r->start); a && a->end < r->end) {
      a->end = r->end;
      removeRange(r);
    }
    // The same at r's end. If r bridged 08:00-10:00 and 11:00-13:00 as 09:00-12:00, the first has
    // already grown to 08:00-12:00 and still overlaps the second; mergeOverlaps then makes
    // 08:00-13:00.
    if (TimeRangePtr b = rangeAt(r->end); b && b->start > r->start) {
      b->start = r->start;
      removeRange(r);
    }
  }
  r->active = true;
  if (creatingWasActive) m_creating->active = true;
  mergeOverlaps();
}

// The steps above can leave two ranges overlapping (a range that bridged two
// neighbours grows one of them into the other). Coalesce until no two finished
// ranges share a second; the range earlier in the list absorbs the later one,
// so the list keeps its entry order.
void TimeRangeCtrl::mergeOverlaps() {
  bool merged = true;
  while (merged) {
    merged = false;
    for (size_t i = 0; i < m_ranges.size() && !merged; ++i) {
      const TimeRangePtr& a = m_ranges[i];
      if (a == m_creating) continue;
      for (size_t j = i + 1; j < m_ranges.size(); ++j) {
        const TimeRangePtr& b = m_ranges[j];
        if (b == m_creating) continue;
        // Touching counts as overlapping: 08:00-09:00 and 09:00-10:00 join, while a second range
        // starting at 09:00:01 stays separate.
        if (a->start <= b->end && b->start <= a->end) {
          a->start = std::min(a->start, b->start);
          a->end = std::max(a->end, b->end);
          // Keeps a drag going on the surviving record when its own is absorbed. This must precede
          // the erase, because b refers to the slot being removed.
          if (m_editing == b) m_editing = a;
          m_ranges.erase(m_ranges.begin() + static_cast<std::ptrdiff_t>(j));
          // The erase shifts the list, so the scan starts afresh. Every restart has removed one
          // range, which bounds the loop.
          merged = true;
          break;
        }
      }
    }
  }
}

// Stores the caller's record itself, not a copy, so its bounds can change later through merging or
// dragging. Null and too short ranges are ignored without notice, and no signal is emitted.
void TimeRangeCtrl::addTimeRange(TimeRangePtr range) {
  if (!range || !isValidRange(*range)) return;
  // Zero stands for "no colour given". Opaque black stays possible, since its alpha byte makes it
  // non-zero.
  if (range->auxColor == 0) range->auxColor = m_defaultAuxColor;
  if (range->fillColor == 0) range->fillColor = m_defaultFillColor;
  m_ranges.push_back(range);
  normalize(range);
  update();
}

// Ranges inside the day are swallowed by the new one. If a whole-day range is already there,
// normalize drops the new one and the old colours stay; the signal goes out in both cases.
void TimeRangeCtrl::addWholeDayRange(QRgb auxColor, QRgb fillColor) {
  auto r = std::make_shared<_TimeRangeRecord>();
  r->start = static_cast<uint64_t>(dayStartSecs());
  r->end = static_cast<uint64_t>(dayEndSecs());
  r->auxColor = auxColor;
  r->fillColor = fillColor;
  addTimeRange(r);
  emit timeRangeChanged(m_identify);
}

void TimeRangeCtrl::clearTimeRanges() {
  m_ranges.clear();
  update();
}

// The vector is new but the records are shared with the control. A range still being drawn is left
// out.
std::vector<TimeRangePtr> TimeRangeCtrl::timeRanges() const {
  std::vector<TimeRangePtr> out;
  out.reserve(m_ranges.size());
  for (const TimeRangePtr& r : m_ranges)
    if (r != m_creating) out.push_back(r);
  return out;
}

void TimeRangeCtrl::resizeEvent(QResizeEvent* e) {
  m_width = e->size().width();
  m_height = e->size().height();
}

// Day start maps to kAxisMargin and day end to m_width - kAxisMargin. The signed casts let a time
// before the day give a position left of the axis instead of wrapping.
double TimeRangeCtrl::xOfSecs(uint64_t t) const {
  const int64_t ds = dayStartSecs();
  const double D = static_cast<double>(dayEndSecs() - ds);
  const double dt = static_cast<double>(static_cast<int64_t>(t) - ds);
  return kAxisMargin + dt / D * (m_width - 2 * kAxisMargin);
}

// The divisor is one pixel less than in xOfSecs, so that the last axis pixel, m_width -
// kAxisMargin - 1, yields the day's last second. Positions in the margins give times outside the
// day, which callers must check or clamp.
int64_t TimeRangeCtrl::secsAtX(double px) const {
  const int64_t ds = dayStartSecs();
  const double D = static_cast<double>(dayEndSecs() - ds);
  return static_cast<int64_t>(std::trunc(ds + (px - kAxisMargin) / (m_width - 2 * kAxisMargin - 1) * D));
}

QString TimeRangeCtrl::editLabelText() const {
  const TimeRangePtr r = m_creating ? m_creating : m_editing;
  if (!r) return QString();
  return hhmm(r->start) + QStringLiteral("--") + hhmm(r->end);
}

// Tries a label every 4, 8, 12 and then 24 hours until neighbours keep kGap pixels apart. With 5
// pixels per hour and labels 30 wide, inner labels 4 hours apart sit 20 pixels apart where 34 are
// needed, so 8 hours (40 pixels) is tried next.
std::vector<TimeRangeCtrl::HourLabel> TimeRangeCtrl::hourLabels(int W, const QFontMetrics& fm) {
  std::vector<HourLabel> out;
  if (W <= 2 * kAxisMargin) return out;
  const double step = (W - 2.0 * kAxisMargin) / 24.0;
  constexpr int kGap = 4;
  // Centred on its tick, but whole: the first and last labels stay inside.
  const auto place = [&](int hour) {
    const QString text = os::shownTime(QTime(0, 0).addSecs(3600 * (hour % 24)), QStringLiteral("HH:mm"));
    // A QTime cannot hold 24:00; hour 24 wraps to 00:00, so its text is given literally.
    const QString shown = hour == 24 ? QStringLiteral("24:00") : text;
    const int w = fm.horizontalAdvance(shown);
    const double xi = kAxisMargin + hour * step;
    return HourLabel{shown, std::max(0, std::min(W - w, static_cast<int>(xi - w / 2.0))), w};
  };
  const HourLabel last = place(24);
  for (int every : {4, 8, 12, 24}) {
    out.clear();
    bool fits = true;
    for (int hour = 0; hour < 24; hour += every) {
      const HourLabel l = place(hour);
      if (!out.empty() && l.left < out.back().left + out.back().width + kGap) fits = false;
      out.push_back(l);
    }
    if (out.back().left + out.back().width + kGap > last.left) {
      // The label before 24:00 gives way to it when they would meet.
      if (every < 24) fits = false;
      else out.pop_back();
    }
    if (fits || every == 24) break;
  }
  // The list is empty when even 00:00 had to make way for 24:00; testing that first keeps back()
  // off an empty vector.
  if (out.empty() || out.back().left + out.back().width + kGap <= last.left) out.push_back(last);
  return out;
}

// The width keeps at least one pixel in the divisor of secsAtX, and the height leaves room for the
// ticks and one line of text.
QSize TimeRangeCtrl::minimumSizeHint() const {
  return QSize(std::max(2 * kAxisMargin + 2, fontMetrics().horizontalAdvance(QStringLiteral("24:00"))),
               kLongTick + 2 + fontMetrics().height());
}

void TimeRangeCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int W = m_width, H = m_height;
  for (const TimeRangePtr& r : m_ranges) {
    // A range being drawn stays unpainted until it reaches the minimum length.
    if (!isValidRange(*r)) continue;
    const double x1 = xOfSecs(r->start), x2 = xOfSecs(r->end);
    if (!((x1 >= 0 && x1 < W) || (x2 > 0 && x2 <= W))) continue;
    QColor c(r->fillColor);
    c.setAlpha(255);
    painter.fillRect(QRect(static_cast<int>(x1), 0, static_cast<int>(x2 - x1), H), c);
  }

  const QFontMetrics fm = painter.fontMetrics();
  // Ticks and labels stand out from what lies under them: light over a dark
  // range, the text colour elsewhere (black labels vanished in dark bars).
  const QColor text = palette().color(QPalette::WindowText);
  // Picks the ink from the first listed range under x. Pure blue has a grey value of 39 and gets
  // white ink; yellow has 215 and gets black.
  auto inkAt = [&](double x) -> QColor {
    for (const TimeRangePtr& r : m_ranges) {
      if (!isValidRange(*r)) continue;
      if (x >= xOfSecs(r->start) && x <= xOfSecs(r->end)) return qGray(r->fillColor) < 128 ? QColor(Qt::white) : QColor(Qt::black);
    }
    return text;
  };
  // Beyond the two margins step is positive, which the tick loop needs in order to reach its
  // break.
  if (W > 2 * kAxisMargin) {
    const double step = (W - 2.0 * kAxisMargin) / 24.0;
    for (int i = 0;; ++i) {
      const double xi = kAxisMargin + i * step;
      if (xi > W - 15.5) break;
      if (xi < 0 || xi > W) continue;
      const int x = static_cast<int>(xi);
      painter.setPen(inkAt(xi));
      painter.drawLine(x, 0, x, (i % 2 == 0) ? kLongTick : kLongTick - 3);
    }
    // Below the ticks, the whole line of text inside the control.
    const int baseline = kLongTick + 1 + fm.ascent();
    for (const HourLabel& l : hourLabels(W, fm)) {
      painter.setPen(inkAt(l.left + l.width / 2.0));
      painter.drawText(l.left, baseline, l.text);
    }
  }

  const QString label = editLabelText();
  if (!label.isEmpty()) {
    const int w = fm.horizontalAdvance(label);
    painter.setPen(inkAt(W / 2.0));
    painter.drawText(static_cast<int>(W / 2 - w / 2.0), H - 11, label);
  }
}

void TimeRangeCtrl::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !mouseAxisUsable()) return;
  const int64_t t = secsAtX(e->localPos().x());
  if (t < dayStartSecs() || t > dayEndSecs()) return;
  const TimeRangePtr r = rangeAt(static_cast<uint64_t>(t));
  if (!r) {
    // This limit applies to drawing by mouse; addTimeRange does not check it.
    if (m_ranges.size() >= static_cast<size_t>(kMaxMouseRanges)) return;
    auto n = std::make_shared<_TimeRangeRecord>();
    n->start = static_cast<uint64_t>(t);
    n->end = 0;
    n->auxColor = m_defaultAuxColor;
    n->fillColor = m_defaultFillColor;
    m_creating = n;
    // Listed at once so that paintEvent can show it growing; timeRanges and mergeOverlaps leave it
    // out by comparing with m_creating.
    m_ranges.push_back(n);
    return;
  }
  m_editing = r;
  if (nearEdge(*r, t)) {
    r->resizing = true;
    // The nearer end is chosen by halves, since a short range can be near both. For 600 to 1000
    // the middle is 800, so a press at 820 takes the end (1) and one at 700 the start (0).
    m_resizeEnd = (static_cast<uint64_t>(t) >= r->start + (r->end - r->start) / 2) ? 1 : 0;
    setCursor(Qt::SizeHorCursor);
  } else {
    r->resizing = false;
    setCursor(Qt::ClosedHandCursor);
  }
  update();
}

void TimeRangeCtrl::mouseMoveEvent(QMouseEvent* e) {
  if (!mouseAxisUsable()) return;
  const int64_t t = secsAtX(e->localPos().x());
  // Drags go by the step since the last move, so the grabbed point stays under the cursor. Zero
  // means that no position has been seen yet.
  const int64_t delta = (m_lastMouseSecs == 0) ? 0 : t - m_lastMouseSecs;
  m_lastMouseSecs = t;
  const int64_t ds = dayStartSecs(), de = dayEndSecs();
  const int64_t minLen = static_cast<int64_t>(kMinRangeSecs);

  if (m_editing) {
    _TimeRangeRecord& r = *m_editing;
    int64_t s = static_cast<int64_t>(r.start), en = static_cast<int64_t>(r.end);
    if (r.resizing && m_resizeEnd == 0) {
      // Shrinking stops at the minimum length, so the start cannot pass the end.
      if (delta > 0 && s + delta > en - minLen)
        s = en - minLen;
      else if (s + delta > ds)
        s += delta;
    } else if (r.resizing) {
      if (delta < 0 && en + delta < s + minLen)
        en = s + minLen;
      else if (en + delta < de)
        en += delta;
    } else if (delta < 0) {
      // A step that would leave the day is dropped whole, because clamping one bound would change
      // the length of a range that is only being moved.
      if (s + delta > ds) {
        s += delta;
        en += delta;
      }
    } else if (delta > 0) {
      if (en + delta <= de) {
        s += delta;
        en += delta;
      }
    }
    r.start = static_cast<uint64_t>(s);
    r.end = static_cast<uint64_t>(en);
  } else {
    setCursor(Qt::ArrowCursor);
    if (m_creating) {
      // Drawing goes rightwards: left of the start the range is empty, and on the right it stops
      // at the day's end.
      m_creating->end = (t <= static_cast<int64_t>(m_creating->start)) ? m_creating->start
                                                                        : static_cast<uint64_t>(std::min(t, de));
    } else if (t >= 0) {
      if (const TimeRangePtr r = rangeAt(static_cast<uint64_t>(t)))
        setCursor(nearEdge(*r, t) ? Qt::SizeHorCursor : Qt::OpenHandCursor);
    }
  }
  update();
}

void TimeRangeCtrl::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !mouseAxisUsable()) return;
  const int64_t t = secsAtX(e->localPos().x());
  const int64_t tc = std::min(t, dayEndSecs());
  const double py = e->localPos().y();
  if (m_editing) {
    // Keeps the record alive: removeRange, normalize and the reset below may release the other
    // references, and resizing is still written afterwards.
    const TimeRangePtr r = m_editing;
    // Releasing more than 10 pixels above the control deletes the range.
    if (py < -10) {
      removeRange(r);
    } else {
      normalize(r);
      setCursor(Qt::OpenHandCursor);
    }
    r->resizing = false;
    m_editing.reset();
    update();
    emit timeRangeChanged(m_identify);
  } else if (m_creating) {
    const TimeRangePtr n = m_creating;
    // Cleared before normalize, because mergeOverlaps skips m_creating and would leave this range
    // unmerged.
    m_creating.reset();
    // A negative time becomes 0 before the unsigned cast, so it fails isValidRange instead of
    // turning into a huge end.
    n->end = static_cast<uint64_t>(std::max<int64_t>(tc, 0));
    if (isValidRange(*n))
      normalize(n);
    else
      removeRange(n);
    update();
    emit timeRangeChanged(m_identify);
  }
}
