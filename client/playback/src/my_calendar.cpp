/*
 * Draws a month calendar with fixed-size cells and a red dot on the days that have a flag.
 * setRecordMarks keeps the flags of one month and asks for a repaint; paintCell then lets the base
 * class draw the day and adds the dot where isMarked agrees. applyCellSize turns the cell size
 * into header sections and a fixed height, and runs again on each show and size change.
 */
#include "playback/my_calendar.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QTableView>

#include <cstdlib>

MyCalendar::MyCalendar(QWidget *parent) : QCalendarWidget(parent) {
  // Weeks start on the day the language's locale starts them.
  setFirstDayOfWeek(locale().firstDayOfWeek());
  applyCellSize();
}

void MyCalendar::changeEvent(QEvent *event) {
  QCalendarWidget::changeEvent(event);
  if (event->type() == QEvent::LocaleChange) setFirstDayOfWeek(locale().firstDayOfWeek());
}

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
  // The calendar is as high as its month bar, the day names and six weeks of
  // cells need: squeezed, the day names and the last week were cut.
  const QWidget *bar = findChild<QWidget *>("qt_calendar_navigationbar");
  const int frame = 2 * view->frameWidth();
  // Seven rows are the day names and six weeks: 30-pixel cells give 210, plus bar and frame.
  setFixedHeight((bar ? bar->sizeHint().height() : 0) + 7 * m_cellHeight + frame);
  updateGeometry();
}

void MyCalendar::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  applyCellSize();
}

bool MyCalendar::isMarked(const QDate &date) const {
  // The month is text such as "202403", read as 2024 and 3; shorter text or empty flags mark
  // nothing.
  if (m_dayFlags.empty() || m_month.size() < 6) return false;
  const int year = std::atoi(m_month.substr(0, 4).c_str());
  const int month = std::atoi(m_month.substr(4, 2).c_str());
  if (date.year() != year || date.month() != month) return false;
  // Flags start at day 1, so "0100" marks the 2nd; days beyond the text have no mark.
  const size_t i = static_cast<size_t>(date.day() - 1);
  return i < m_dayFlags.size() && m_dayFlags[i] == '1';
}

void MyCalendar::paintCell(QPainter *painter, const QRect &rect, const QDate &date) const {
  QCalendarWidget::paintCell(painter, rect, date);
  if (!isMarked(date)) return;
  painter->setBrush(QBrush(Qt::red, Qt::SolidPattern));
  painter->drawEllipse(QPoint(rect.right() - 4, rect.top() + 5), 3, 3);
}
