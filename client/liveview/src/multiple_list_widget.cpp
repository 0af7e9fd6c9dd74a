/*
 * Fills a drop-down style list with either playback speeds or page numbers, and reports the
 * clicked row by its text and number. Both fill methods build rows through addEntry and fix the
 * widget's size to fit them; showEvent applies that size again.
 */
#include "liveview/multiple_list_widget.h"

#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

MultipleListWidget::MultipleListWidget(QWidget* parent, bool d3d) : QListWidget(parent) {
  setObjectName(QStringLiteral("listWt_multiple"));
  // These flags turn the list into a frameless window of its own instead of a child drawn inside
  // its parent.
  if (d3d) setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
  setSelectionMode(QAbstractItemView::NoSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void MultipleListWidget::addEntry(const QString& text, int value) {
  auto* item = new QListWidgetItem(text);
  item->setData(Qt::UserRole, value);
  item->setTextAlignment(Qt::AlignCenter);
  item->setSizeHint(QSize(0, kRowHeight));
  addItem(item);
}

void MultipleListWidget::setSpeedMode(int mode) {
  struct Speed { const char* text; int value; };
  // A negative value is the divisor of a slow speed, so -8 means 1/8X; normal speed is 0, not 1.
  static const Speed kAll[] = {{"1/8X", -8}, {"1/4X", -4}, {"1/2X", -2}, {"1X", 0}, {"2X", 2},
                               {"4X", 4},    {"8X", 8},    {"16X", 16},  {"32X", 32}};
  int first = 0, last = 8;
  // Mode 1 leaves out the slow speeds and lists 1X to 32X, six rows; mode 2 ends at 16X; other
  // modes list all nine.
  if (mode == 1) first = 3;
  else if (mode == 2) last = 7;
  clear();
  for (int i = first; i <= last; ++i) addEntry(QString::fromLatin1(kAll[i].text), kAll[i].value);
  const int rowH = count() > 0 ? sizeHintForRow(0) : kRowHeight;
  m_width = width();
  m_height = rowH * count() + 2 * frameWidth();
  setFixedSize(m_width, m_height);
}

void MultipleListWidget::setPageCount(int pageCount, int w) {
  // The same count keeps the existing rows and only takes over the width.
  if (pageCount == m_pageCount) {
    if (pageCount <= kMaxVisibleRows)
      QTimer::singleShot(100, Qt::PreciseTimer, this, [this] { setCurrentRow(0); });
    m_width = w;
    setFixedWidth(w);
    return;
  }
  m_pageCount = pageCount;
  clear();
  for (int i = 1; i <= pageCount; ++i) addEntry(QString::number(i), i);
  const int rowH = count() > 0 ? sizeHintForRow(0) : kRowHeight;
  m_width = w;
  // Rows beyond kMaxVisibleRows are reached by scrolling.
  m_height = frameWidth() + std::min(pageCount, kMaxVisibleRows) * rowH;
  setFixedSize(m_width, m_height);
}

void MultipleListWidget::selectItemByText(const QString& text) {
  for (int i = 0; i < count(); ++i) {
    if (item(i)->text() == text) { setCurrentRow(i); return; }
  }
}

void MultipleListWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (QListWidgetItem* it = itemAt(event->pos())) {
    emit signalMultipleItemClicked(it->text(), it->data(Qt::UserRole).toInt());
    return;
  }
  QAbstractItemView::mousePressEvent(event);
}

void MultipleListWidget::showEvent(QShowEvent*) { resize(m_width, m_height); }
