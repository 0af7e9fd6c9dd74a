#include "playback/time_line.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
constexpr qint64 kDayMs = 24LL * 3600 * 1000;
constexpr int kMargin = 12;
}  // namespace

TimeLine::TimeLine(QWidget *parent) : QWidget(parent) {
  setMinimumHeight(48);
  setMouseTracking(false);
  m_day = QDate::currentDate();
}

void TimeLine::setRecords(const std::vector<ArchiveRecordPtr> &records, const QDate &day) {
  m_records.clear();
  for (const ArchiveRecordPtr &r : records)
    if (r) m_records.push_back(r);
  std::stable_sort(m_records.begin(), m_records.end(),
                   [](const ArchiveRecordPtr &a, const ArchiveRecordPtr &b) { return a->startTime < b->startTime; });
  if (day.isValid()) m_day = day;
  update();
}

void TimeLine::clearRecords() {
  m_records.clear();
  update();
}

void TimeLine::setCurrentTime(qint64 ms) {
  if (m_current == ms) return;
  m_current = ms;
  update();
}

qint64 TimeLine::getDayStart() const { return QDateTime(m_day, QTime(0, 0)).toMSecsSinceEpoch(); }

ArchiveRecordPtr TimeLine::getFirstRecord() const { return m_records.empty() ? nullptr : m_records.front(); }

ArchiveRecordPtr TimeLine::getPrevRecord(int index) const {
  if (index <= 0 || index > static_cast<int>(m_records.size())) return nullptr;
  return m_records[static_cast<size_t>(index - 1)];
}

ArchiveRecordPtr TimeLine::getNextRecord(int index) const {
  if (index < -1 || index + 1 >= static_cast<int>(m_records.size())) return nullptr;
  return m_records[static_cast<size_t>(index + 1)];
}

bool TimeLine::selectRecordAt(qint64 time) {
  for (size_t i = 0; i < m_records.size(); ++i) {
    const ArchiveRecordPtr &r = m_records[i];
    if (r->contains(time) || (r->duration <= 0 && r->startTime == time)) {
      emit recordSelected(r, static_cast<int>(i), time);
      return true;
    }
  }
  for (size_t i = 0; i < m_records.size(); ++i) {
    if (m_records[i]->startTime > time) {
      emit recordSelected(m_records[i], static_cast<int>(i), m_records[i]->startTime);
      return true;
    }
  }
  return false;
}

qint64 TimeLine::timeAtX(int x) const {
  const int w = std::max(1, width() - 2 * kMargin);
  const int px = std::min(std::max(x - kMargin, 0), w);
  return getDayStart() + static_cast<qint64>(static_cast<double>(px) / w * kDayMs);
}

int TimeLine::xOfTime(qint64 t) const {
  const int w = std::max(1, width() - 2 * kMargin);
  const double f = static_cast<double>(t - getDayStart()) / kDayMs;
  return kMargin + static_cast<int>(std::min(std::max(f, 0.0), 1.0) * w);
}

void TimeLine::mousePressEvent(QMouseEvent *e) {
  if (e->button() == Qt::LeftButton) selectRecordAt(timeAtX(e->pos().x()));
  QWidget::mousePressEvent(e);
}

void TimeLine::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), QColor(52, 56, 64));
  const int barTop = 8, barHeight = 16;
  const QRect bar(kMargin, barTop, width() - 2 * kMargin, barHeight);
  p.fillRect(bar, QColor(80, 86, 96));
  for (const ArchiveRecordPtr &r : m_records) {
    const int x0 = xOfTime(r->startTime);
    const int x1 = std::max(x0 + 3, xOfTime(r->startTime + r->duration));  // short records stay visible
    p.fillRect(QRect(x0, barTop, x1 - x0, barHeight), QColor::fromRgb(static_cast<QRgb>(r->colour)).lighter(130));
  }
  p.setPen(QColor(200, 200, 200));
  QFont f = p.font();
  f.setPixelSize(10);
  p.setFont(f);
  for (int h = 0; h <= 24; ++h) {
    const int x = xOfTime(getDayStart() + h * 3600000LL);
    p.drawLine(x, barTop + barHeight, x, barTop + barHeight + (h % 2 == 0 ? 6 : 3));
    if (h % 2 == 0 && h < 24)
      p.drawText(QRect(x - 15, barTop + barHeight + 6, 30, 14), Qt::AlignCenter, QString("%1:00").arg(h, 2, 10, QChar('0')));
  }
  if (m_current > 0) {
    const int x = xOfTime(m_current);
    p.setPen(QPen(QColor::fromRgb(m_marker), 2));
    p.drawLine(x, 2, x, barTop + barHeight + 4);
    p.drawText(QRect(x + 4, 0, 120, 10), Qt::AlignLeft | Qt::AlignVCenter,
               QDateTime::fromMSecsSinceEpoch(m_current).toString("HH:mm:ss"));
  }
}
