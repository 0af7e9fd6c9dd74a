#pragma once
// MyCalendar: the month calendar of the playback windows. Days of the shown
// month on which the selected device has recordings carry a small red dot in
// the top right corner of their cell; the window hands it the month key
// "yyyyMM" and one flag character per day ('1' marks the day).
#include <QCalendarWidget>

#include <string>

class MyCalendar : public QCalendarWidget {
  Q_OBJECT
 public:
  explicit MyCalendar(QWidget *parent = nullptr);

  // Two empty strings clear every mark.
  void setRecordMarks(const std::string &month, const std::string &dayFlags);
  // The cells' size; the calendar takes the height its month bar, day names
  // and six weeks need.
  void setCellSize(int width, int height);
  // True when the date carries a mark.
  bool isMarked(const QDate &date) const;
  const std::string &month() const { return m_month; }
  const std::string &dayFlags() const { return m_dayFlags; }

 protected:
  void showEvent(QShowEvent *event) override;
  void changeEvent(QEvent *event) override;
  void paintCell(QPainter *painter, const QRect &rect, const QDate &date) const override;

 private:
  void applyCellSize();

  std::string m_month;
  std::string m_dayFlags;
  int m_cellWidth = 40;
  int m_cellHeight = 40;
};
