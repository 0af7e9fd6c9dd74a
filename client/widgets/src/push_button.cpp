/*
 * Button that paints itself from picture files and handles the mouse on its own, without the base
 * class handlers. Mouse events set a state (0 idle, 1 hovered, 2 pressed) and request a repaint,
 * which picks the picture for that state and draws the text over it.
 */
#include "widgets/push_button.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTextOption>

PushButton::PushButton(QWidget* parent) : QPushButton(parent) {}

// The base setText is not virtual, so a call through a base pointer would miss m_text, the copy
// that paintEvent draws.
void PushButton::setText(const QString& text) {
  QAbstractButton::setText(text);
  m_text = text;
}

void PushButton::setImageName(const QString& name) { m_imageName = name; }

QString PushButton::currentImageFile() const {
  return m_imageName + ((m_state == 1 || m_state == 2) ? QStringLiteral("A.png") : QStringLiteral(".png"));
}

void PushButton::enterEvent(QEvent*) {
  m_state = 1;
  update();
}

void PushButton::leaveEvent(QEvent*) {
  m_state = 0;
  update();
}

void PushButton::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  m_bPressed = true;
  m_state = 2;
  update();
}

void PushButton::mouseReleaseEvent(QMouseEvent* e) {
  // Only the release of the left press counts; a left press released outside
  // is given up, so a later release (of any button) inside is no click.
  if (e->button() != Qt::LeftButton || !m_bPressed) return;
  m_bPressed = false;
  const bool inside = rect().contains(e->pos());
  m_state = inside ? 1 : 0;
  update();
  // The base handlers are bypassed, so the click has to be emitted here.
  if (inside) emit clicked(false);
}

void PushButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!painter.isActive()) return;
  const QFontMetrics fm = painter.fontMetrics();
  const int tw = fm.horizontalAdvance(m_text);
  const int th = fm.ascent() + fm.descent();
  const QPixmap pixmap(currentImageFile());
  const QRect r = rect();
  if (!pixmap.isNull()) painter.drawPixmap(r, pixmap);
  QRect textRect(0, 0, r.width(), r.height());
  // Centres by shifting: width 100 and text 40 start the text at 30.
  textRect.translate((r.width() - tw) / 2, (r.height() - th) / 2);
  painter.drawText(QRectF(textRect), m_text, QTextOption());
}
