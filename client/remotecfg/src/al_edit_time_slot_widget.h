#pragma once
// The analysis time slots: up to four daily slots per schedule column of the
// analysis panel's time-slot table, "hh:mm:ss" start and end each; a slot of
// 00:00:00 to 00:00:00 is empty.
//
// EditTimeSlotWidget: the small modal dialog a click on a time-slot cell
// opens. OK checks the slot (start before end, no overlap with the other rows
// of the same column, boundaries included) and writes it into the cell;
// "Close time slot" empties the cell; the title-bar button closes it and
// changes nothing.
//
// fillTimeSlotsFromLists / fillTimeSlotsFromText: load a schedule column
// from the device's texts (no validation: what the device sent is shown).
#include <QString>
#include <QStringList>

#include "widgets/drop_shadow_widget.h"

class QLabel;
class QPaintEvent;
class QPushButton;
class QTimeEdit;
class AL_ItemWidgetFactory;

class EditTimeSlotWidget : public DropShadowWidget {
  Q_OBJECT
 public:
  EditTimeSlotWidget(QWidget* slotCell, AL_ItemWidgetFactory* panel);

  QTimeEdit* startEdit() const { return m_timeEditStart; }
  QTimeEdit* endEdit() const { return m_timeEditEnd; }
  QPushButton* okButton() const { return m_btnOk; }
  QPushButton* closeSlotButton() const { return m_btnCloseSlot; }
  QPushButton* closeButton() const { return m_btnClose; }

 public slots:
  void onbtnOkClicked();
  void onbtnCloseSlotClicked();
  void onbtnCloseclicked();

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void warn(const QString& text);

  QLabel* m_lblTitle = nullptr;
  QTimeEdit* m_timeEditStart = nullptr;
  QLabel* m_lblSeparator = nullptr;
  QTimeEdit* m_timeEditEnd = nullptr;
  QPushButton* m_btnOk = nullptr;
  QPushButton* m_btnCloseSlot = nullptr;
  QPushButton* m_btnClose = nullptr;
  QWidget* m_slotCell = nullptr;
  AL_ItemWidgetFactory* m_ownerPanel = nullptr;
};

// Rows 0..3 of the column from parallel "hh:mm:ss" lists of the filled slots
// only; count (at most the lists' length) rows are filled, the rest emptied.
void fillTimeSlotsFromLists(AL_ItemWidgetFactory* panel, const QStringList& startTimes, const QStringList& endTimes,
                            int count, int column);
// Rows 0..3 of the column from a period text "[h:m:s-h:m:s],..." and its
// count. Parsing stops at the first malformed entry: that row and the later
// ones keep what they showed.
void fillTimeSlotsFromText(AL_ItemWidgetFactory* panel, QString periodText, int count, int column);
// The column of one schedule of an answer: countText slots of periodText (a
// count of 0 empties the column); an answer that carries no count for the
// schedule (countText empty), or one that is no decimal number or negative,
// leaves the column as it is.
void showScheduleColumn(AL_ItemWidgetFactory* panel, const QString& countText, const QString& periodText, int column);
