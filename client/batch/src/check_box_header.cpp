/*
 * Draws a check box over section 0 of a header view and flips it on a click. The state sits in
 * m_checked, which a click or setChecked changes before requesting a repaint, and paintSection
 * turns it into the drawn mark.
 */
#include "batch/check_box_header.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

CheckBoxHeader::CheckBoxHeader(Qt::Orientation orientation, QWidget *parent) : QHeaderView(orientation, parent) {}

void CheckBoxHeader::setChecked(bool checked) {
  m_checked = checked;
  // Emits no checkStateChanged; only a click does, so syncing the box from a slot on that signal
  // cannot loop.
  updateSection(0);
}

QRect CheckBoxHeader::boxRect() const { return QRect(sectionViewportPosition(0), 0, 16, 16); }

void CheckBoxHeader::mousePressEvent(QMouseEvent *event) {
  if (orientation() == Qt::Horizontal && logicalIndexAt(event->pos()) == 0 &&
      boxRect().adjusted(2, 2, -2, -2).contains(event->pos())) {
    m_checked = !m_checked;
    updateSection(0);
    emit checkStateChanged(m_checked);
    event->accept();
    return;
  }
  QHeaderView::mousePressEvent(event);
}

void CheckBoxHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const {
  painter->save();
  QHeaderView::paintSection(painter, rect, logicalIndex);
  painter->restore();
  if (logicalIndex != 0) return;
  QStyleOptionButton option;
  option.rect = QRect(rect.x() + 2, rect.y() + 2, 16, 16);
  option.state = QStyle::State_Enabled | (m_checked ? QStyle::State_On : QStyle::State_Off);
  style()->drawControl(QStyle::CE_CheckBox, &option, painter, this);
}
