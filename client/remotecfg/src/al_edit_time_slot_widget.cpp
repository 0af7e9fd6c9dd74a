#include "al_edit_time_slot_widget.h"

#include <algorithm>

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "al_item_widget_factory.h"
#include "core/globals.h"
#include "core/screen_utils.h"
#include "core/text_number.h"
#include "os/time_text.h"

namespace {

const char* const kTimeFormat = "hh:mm:ss";

// Writes one row of a schedule column: the slot's texts, then filled or empty.
void writeRow(AL_ItemWidgetFactory* panel, int row, int column, const QTime& start, const QTime& end, bool filled) {
  QWidget* cell = panel->timeSlotCell(row, column);
  if (!cell) return;
  AL_ItemWidgetFactory::setTimeSlotLabel(cell, 0, os::timeText(start, QLatin1String(kTimeFormat)));
  AL_ItemWidgetFactory::setTimeSlotLabel(cell, 2, os::timeText(end, QLatin1String(kTimeFormat)));
  if (filled)
    AL_ItemWidgetFactory::showTimeSlotFilled(cell);
  else
    AL_ItemWidgetFactory::showTimeSlotEmpty(cell);
}

// "[h:m:s-h:m:s]" into start and end; false when the entry is malformed.
bool parsePeriod(const QString& part, QTime* start, QTime* end) {
  const int open = part.indexOf(QLatin1Char('['));
  const int dash = part.indexOf(QLatin1Char('-'));
  const int close = part.indexOf(QLatin1Char(']'));
  if (open < 0 || dash < 0 || close < 0 || !(open < dash && dash < close)) return false;
  const QStringList a = part.mid(open + 1, dash - open - 1).split(QLatin1Char(':'), Qt::KeepEmptyParts);
  const QStringList b = part.mid(dash + 1, close - dash - 1).split(QLatin1Char(':'), Qt::KeepEmptyParts);
  if (a.size() != 3 || b.size() != 3) return false;
  *start = os::timeFromText(a.join(QLatin1Char(':')), QStringLiteral("h:m:s"));
  *end = os::timeFromText(b.join(QLatin1Char(':')), QStringLiteral("h:m:s"));
  return true;
}

}  // namespace

void fillTimeSlotsFromLists(AL_ItemWidgetFactory* panel, const QStringList& startTimes, const QStringList& endTimes,
                            int count, int column) {
  if (!panel || !panel->m_timeSlotTable) return;
  for (int i = 0; i < 4; ++i) {
    // A count beyond the lists is read as far as they go (never past them).
    const bool filled = i < count && i < startTimes.size() && i < endTimes.size();
    const QTime start = filled ? os::timeFromText(startTimes[i], QLatin1String(kTimeFormat)) : QTime(0, 0, 0);
    const QTime end = filled ? os::timeFromText(endTimes[i], QLatin1String(kTimeFormat)) : QTime(0, 0, 0);
    writeRow(panel, i, column, start, end, filled);
  }
}

void fillTimeSlotsFromText(AL_ItemWidgetFactory* panel, QString periodText, int count, int column) {
  if (!panel || !panel->m_timeSlotTable) return;
  const QStringList parts = periodText.split(QLatin1Char(','), Qt::KeepEmptyParts);
  for (int i = 0; i < 4; ++i) {
    QTime start(0, 0, 0), end(0, 0, 0);
    bool filled = false;
    if (i < count && i < parts.size()) {
      if (!parsePeriod(parts[i], &start, &end)) return;  // this row and the later ones keep their display
      filled = true;
    }
    writeRow(panel, i, column, start, end, filled);
  }
}

void showScheduleColumn(AL_ItemWidgetFactory* panel, const QString& countText, const QString& periodText, int column) {
  // No count leaves the column as it is; a count that is no number is not 0:
  // taken as one, the column would show empty and a save would write the
  // schedule back without its slots.
  int count = 0;
  if (!textnum::readDecimal(countText, &count) || count < 0) return;
  fillTimeSlotsFromText(panel, periodText, count, column);
}

// ---------------------------------------------------------------------------
// EditTimeSlotWidget

EditTimeSlotWidget::EditTimeSlotWidget(QWidget* slotCell, AL_ItemWidgetFactory* panel)
    : DropShadowWidget(panel), m_slotCell(slotCell), m_ownerPanel(panel) {
  resize(300, 200);

  auto* titleBar = new QWidget(this);
  titleBar->setGeometry(0, 0, 300, 27);
  auto* titleLayout = new QHBoxLayout(titleBar);
  titleLayout->setContentsMargins(0, 0, 0, 0);
  titleLayout->setSpacing(0);
  m_lblTitle = new QLabel(tr("Time Slot"), titleBar);
  m_lblTitle->setAlignment(Qt::AlignCenter);
  m_lblTitle->setFixedSize(273, 27);
  m_btnClose = new QPushButton(titleBar);
  m_btnClose->setFixedSize(27, 27);
  setButtonStyleSheet(m_btnClose, SKIN_MAINWINDOW, QStringLiteral("mw_close.png"), QStringLiteral("mw_closeA.png"),
                      QStringLiteral("mw_closeA.png"), QString(), QString());
  titleLayout->addWidget(m_lblTitle);
  titleLayout->addWidget(m_btnClose);

  auto* body = new QWidget(this);
  body->setGeometry(0, 27, 300, 173);
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(10, 0, 10, 10);

  auto* timeRow = new QHBoxLayout();
  m_timeEditStart = new QTimeEdit(body);
  m_lblSeparator = new QLabel(QStringLiteral("-"), body);
  m_lblSeparator->setAlignment(Qt::AlignCenter);
  m_timeEditEnd = new QTimeEdit(body);
  const int pixelSize = m_timeEditStart->height() * 4 / 5;
  for (QTimeEdit* e : {m_timeEditStart, m_timeEditEnd}) {
    e->setDisplayFormat(QLatin1String(kTimeFormat));
    e->setTime(QTime(0, 0, 0));
    e->setMaximumSize(180, 50);
    e->setAlignment(Qt::AlignCenter);
    QFont f = e->font();
    f.setPixelSize(pixelSize > 0 ? pixelSize : 24);
    e->setFont(f);
  }
  timeRow->addWidget(m_timeEditStart, 1);
  timeRow->addWidget(m_lblSeparator);
  timeRow->addWidget(m_timeEditEnd, 1);

  auto* buttonRow = new QHBoxLayout();
  buttonRow->setSpacing(10);
  m_btnOk = new QPushButton(tr("OK"), body);
  m_btnCloseSlot = new QPushButton(tr("Close time slot"), body);
  m_btnOk->setFixedSize(100, 30);
  m_btnCloseSlot->setFixedSize(100, 30);
  buttonRow->addWidget(m_btnOk);
  buttonRow->addWidget(m_btnCloseSlot);

  bodyLayout->addLayout(timeRow, 6);
  bodyLayout->addLayout(buttonRow, 1);

  connect(m_btnOk, &QPushButton::clicked, this, &EditTimeSlotWidget::onbtnOkClicked);
  connect(m_btnCloseSlot, &QPushButton::clicked, this, &EditTimeSlotWidget::onbtnCloseSlotClicked);
  connect(m_btnClose, &QPushButton::clicked, this, &EditTimeSlotWidget::onbtnCloseclicked);

  if (m_slotCell && m_ownerPanel) {
    m_timeEditStart->setTime(
        os::timeFromText(AL_ItemWidgetFactory::timeSlotLabel(m_slotCell, 0), QLatin1String(kTimeFormat)));
    m_timeEditEnd->setTime(
        os::timeFromText(AL_ItemWidgetFactory::timeSlotLabel(m_slotCell, 2), QLatin1String(kTimeFormat)));
  }
}

void EditTimeSlotWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPixmap title(g_appDirPath + "/Skin/Default/MainWinodw/" + "drop_title.png");
  if (!title.isNull()) painter.drawPixmap(QRect(0, 0, width(), 27), title);
}

void EditTimeSlotWidget::warn(const QString& text) {
  QMessageBox::information(this, tr("warning"), text, QMessageBox::Ok);
}

void EditTimeSlotWidget::onbtnCloseSlotClicked() {
  if (m_slotCell && m_ownerPanel) {
    AL_ItemWidgetFactory::setTimeSlotLabel(m_slotCell, 0, QStringLiteral("00:00:00"));
    AL_ItemWidgetFactory::setTimeSlotLabel(m_slotCell, 2, QStringLiteral("00:00:00"));
    AL_ItemWidgetFactory::showTimeSlotEmpty(m_slotCell);
  }
  close();
}

void EditTimeSlotWidget::onbtnOkClicked() {
  if (!m_slotCell || !m_ownerPanel || !m_timeEditStart || !m_timeEditEnd || !m_ownerPanel->m_timeSlotTable) return;
  const QTime start = m_timeEditStart->time();
  const QTime end = m_timeEditEnd->time();
  const QTime zero(0, 0, 0);
  if (start == zero && end == zero) {
    onbtnCloseSlotClicked();
    return;
  }
  if (start > end) {
    warn(tr("Time input error: Start time is later than end time, please re-enter!"));
    return;
  }
  if (start == end) {
    warn(tr("Each time period cannot be crossed or included!"));
    return;
  }
  QTableWidget* table = m_ownerPanel->m_timeSlotTable;
  int row = -1, column = -1;
  for (int r = 0; r < table->rowCount() && row < 0; ++r)
    for (int c = 0; c < table->columnCount(); ++c)
      if (table->cellWidget(r, c) == m_slotCell) {
        row = r;
        column = c;
        break;
      }
  if (column >= 0) {
    for (int r = 0; r < table->rowCount(); ++r) {
      if (r == row) continue;
      QWidget* other = table->cellWidget(r, column);
      if (!other) continue;
      const QTime s = os::timeFromText(AL_ItemWidgetFactory::timeSlotLabel(other, 0), QLatin1String(kTimeFormat));
      const QTime e = os::timeFromText(AL_ItemWidgetFactory::timeSlotLabel(other, 2), QLatin1String(kTimeFormat));
      if (s == zero && e == zero) continue;
      const bool conflict = (s <= start && start <= e) || (s <= end && end <= e) || (start < s && end > e);
      if (conflict) {
        warn(tr("Each time period cannot be crossed or included!"));
        return;
      }
    }
  }
  AL_ItemWidgetFactory::setTimeSlotLabel(m_slotCell, 0, os::timeText(start, QLatin1String(kTimeFormat)));
  AL_ItemWidgetFactory::setTimeSlotLabel(m_slotCell, 2, os::timeText(end, QLatin1String(kTimeFormat)));
  AL_ItemWidgetFactory::showTimeSlotFilled(m_slotCell);
  close();
}

void EditTimeSlotWidget::onbtnCloseclicked() { close(); }
