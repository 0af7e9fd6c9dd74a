#include "my_calendar.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cstdlib>

MyCalendar::MyCalendar(QWidget* parent) : QCalendarWidget(parent) {}

void MyCalendar::SetRecordDays(const std::string& month, const std::string& recordDays) {
  m_month = month;
  m_recordDays = recordDays;
  updateCells();
  update();
}

bool MyCalendar::HasRecordDot(const QDate& date) const {
  if (m_recordDays.empty() || m_month.empty()) return false;
  const int year = std::atoi(m_month.substr(0, 4).c_str());
  const int month = m_month.size() > 4 ? std::atoi(m_month.substr(4, 2).c_str()) : 0;
  const size_t i = size_t(date.day() - 1);
  return date.year() == year && date.month() == month && i < m_recordDays.size() && m_recordDays[i] == '1';
}

void MyCalendar::paintCell(QPainter* painter, const QRect& rect, const QDate& date) const {
  QCalendarWidget::paintCell(painter, rect, date);
  if (!HasRecordDot(date)) return;
  painter->setBrush(QBrush(Qt::red, Qt::SolidPattern));
  painter->drawEllipse(QPoint(rect.right() - 4, rect.top() + 5), 3, 3);
}

void MyCalendar::changeEvent(QEvent* event) {
  QCalendarWidget::changeEvent(event);
  // A locale whose week starts on another day moves the days under the
  // highlight, which stays on its cell (showing the day before or after):
  // selecting the day again puts the highlight back on it.
  if (event->type() == QEvent::LocaleChange) setSelectedDate(selectedDate());
}

MySlider::MySlider(QWidget* parent) : QSlider(parent) {}

void MySlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && width() > 0)
    setValue(int(minimum() + double(maximum() - minimum()) * event->pos().x() / width()));
  QSlider::mousePressEvent(event);
}
