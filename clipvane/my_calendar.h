#pragma once
// The month calendar with a red dot on every day that holds recordings, and a
// slider that jumps to the clicked position.
#include <QCalendarWidget>
#include <QSlider>
#include <string>

class MyCalendar : public QCalendarWidget {
  Q_OBJECT
 public:
  explicit MyCalendar(QWidget* parent = nullptr);
  void SetRecordDays(const std::string& month, const std::string& recordDays);
  // True when the cell of `date` carries the dot.
  bool HasRecordDot(const QDate& date) const;

 protected:
  void paintCell(QPainter* painter, const QRect& rect, const QDate& date) const override;
  void changeEvent(QEvent* event) override;

 private:
  std::string m_month;
  std::string m_recordDays;
};

class MySlider : public QSlider {
  Q_OBJECT
 public:
  explicit MySlider(QWidget* parent = nullptr);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};
