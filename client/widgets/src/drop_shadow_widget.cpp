/*
 * Gives dialogs a frameless grey window that can be dragged by its own surface, since there is no
 * title bar to hold. A left press starts the drag, moves shift the window, and a release ends it.
 */
#include "widgets/drop_shadow_widget.h"

#include <QMouseEvent>
#include <QPalette>

DropShadowWidget::DropShadowWidget(QWidget* parent) : QDialog(parent), m_dragOffset(0, 0), m_bDragging(false) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  QPalette pal;
  pal.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(235, 235, 235, 255)));
  setAutoFillBackground(true);
  setPalette(pal);
}

void DropShadowWidget::paintEvent(QPaintEvent*) {
  // The grey background comes from the palette; derived dialogs paint their decoration.
}

void DropShadowWidget::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) m_bDragging = true;
  // The distance from the window's corner to the pointer stays constant during the drag. Pressed
  // at (500, 300) with the window at (400, 250) it is (100, 50); a move to (520, 310) then puts
  // the window at (420, 260).
  m_dragOffset = e->globalPos() - pos();
}

void DropShadowWidget::mouseMoveEvent(QMouseEvent* e) {
  if (m_bDragging) move(e->globalPos() - m_dragOffset);
}

void DropShadowWidget::mouseReleaseEvent(QMouseEvent*) { m_bDragging = false; }
