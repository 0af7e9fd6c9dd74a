#include "playback/my_calendar.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

#include <cstdlib>

MyCalendar::MyCalendar(QWidget *parent) : QCalendarWidget(parent) { applyCellSize(); }

void MyCalendar::setRecordMarks(const std::string &month, const std::string &dayFlags) {
  m_month = month;
  m_dayFlags = dayFlags;
  updateCells();
}

void MyCalendar::setCellSize(int width, int height) {
  m_cellWidth = width;
  m_cellHeight = height;
  applyCellSize();
}

void MyCalendar::applyCellSize() {
  auto *view = findChild<QTableView *>("qt_calendar_calendarview");
  if (!view) return;
  if (QHeaderView *v = view->verticalHeader()) {
    v->setMinimumSectionSize(m_cellHeight);
    v->setDefaultSectionSize(m_cellHeight);
  }
  if (QHeaderView *h = view->horizontalHeader()) {
    h->setMinimumSectionSize(m_cellWidth);
    h->setDefaultSectionSize(m_cellWidth);
  }
  view->updateGeometry();
  updateGeometry();
}

void MyCalendar::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  applyCellSize();
}

bool MyCalendar::isMarked(const QDate &date) const {
  if (m_dayFlags.empty() || m_month.size() < 6) return false;
  const int year = std::atoi(m_month.substr(0, 4).c_str());
  const int month = std::atoi(m_month.substr(4, 2).c_str());
  if (date.year() != year || date.month() != month) return false;
  const size_t i = static_cast<size_t>(date.day() - 1);
  return i < m_dayFlags.size() && m_dayFlags[i] == '1';
}

void MyCalendar::paintCell(QPainter *painter, const QRect &rect, const QDate &date) const {
  QCalendarWidget::paintCell(painter, rect, date);
  if (!isMarked(date)) return;
  painter->setBrush(QBrush(Qt::red, Qt::SolidPattern));
  painter->drawEllipse(QPoint(rect.right() - 4, rect.top() + 5), 3, 3);
}
