/*
 * Draws a QR code scaled to the widget and covers it with a status message unless the state is 2.
 * Entering state 2 starts the validity timer, states 3 and 4 let it run on, and other states stop
 * it. When it runs out, the state becomes 7 and signalQRCodeTimeout is emitted.
 */
#include "login/qr_code_widget.h"

#include <QPainter>

#include <qrencode.h>

QRCodeWidget::QRCodeWidget(QWidget* parent) : QWidget(parent) {
  m_validTimer.setSingleShot(true);
  connect(&m_validTimer, &QTimer::timeout, this, &QRCodeWidget::onValidTimeout);
}

void QRCodeWidget::setQRCodeText(const QString& text) {
  m_text = text;
  update();
}

// Uses the same encoder settings as paintEvent, and the two must stay alike for this answer to
// hold when drawing.
bool QRCodeWidget::canEncode(const QString& text) {
  const QByteArray data = text.toUtf8();
  QRcode* code = QRcode_encodeString8bit(data.constData(), 0, QR_ECLEVEL_M);
  const bool ok = code && code->width > 0;
  if (code) QRcode_free(code);
  return ok;
}

void QRCodeWidget::setStatus(int state) {
  m_state = state;
  if (state == 2) {
    // Fires 50 ms before the validity ends: 60000 gives 59950, while 30 is clamped to 0 and
    // expires on the next event loop pass.
    m_validTimer.start(std::max(0, m_validMs - 50));
  } else if (state != 3 && state != 4) {
    m_validTimer.stop();
  }
  update();
}

void QRCodeWidget::expireNow() {
  // Without a running timer this does nothing, so no second timeout signal follows an expiry.
  if (m_validTimer.isActive()) {
    m_validTimer.stop();
    onValidTimeout();
  }
}

void QRCodeWidget::onValidTimeout() {
  if (m_state != 2 && m_state != 3 && m_state != 4) return;
  m_state = 7;
  update();
  emit signalQRCodeTimeout();
}

QString QRCodeWidget::statusText() const {
  switch (m_state) {
    case 3:
    case 4: return tr("Scan code successfully, please confirm login in the app");
    case 5: return tr("Logining...");
    case 6: return tr("QR code loading failed");
    case 7: return tr("The QR code has expired");
    case 8: return tr("User cancels login");
    case 9: return tr("Login failed");
    default: return QString();
  }
}

void QRCodeWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  // The encoder yields no code for empty text, so the state number is drawn as a placeholder
  // pattern.
  const QByteArray data = (m_text.isEmpty() ? QString::number(m_state) : m_text).toUtf8();
  QRcode* code = QRcode_encodeString8bit(data.constData(), 0, QR_ECLEVEL_M);
  const int side = std::min(width(), height());
  if (code && code->width > 0 && side > 0) {
    // A 21-module code gives 23 cells; on a 230-pixel square each cell is 10 wide and drawing
    // starts at 10.
    const int modules = code->width + 2;  // one module of quiet zone each side
    const double cell = static_cast<double>(side) / modules;
    const double x0 = (width() - side) / 2.0 + cell;
    const double y0 = (height() - side) / 2.0 + cell;
    const QColor ink = m_state == 2 ? Qt::black : QColor(128, 128, 128);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // Modules are stored row by row, one byte each, and only the lowest bit says dark.
    for (int y = 0; y < code->width; ++y)
      for (int x = 0; x < code->width; ++x)
        if (code->data[y * code->width + x] & 1) p.drawRect(QRectF(x0 + x * cell, y0 + y * cell, cell, cell));
  }
  if (code) QRcode_free(code);
  if (m_state == 2) return;
  p.setOpacity(0.9);
  p.fillRect(rect(), Qt::white);
  p.setOpacity(1.0);
  const QString text = statusText();
  if (text.isEmpty()) return;
  const bool good = m_state == 3 || m_state == 4 || m_state == 5;
  p.setPen(good ? QColor(29, 168, 56) : QColor(200, 40, 40));
  QFont f = font();
  f.setBold(true);
  p.setFont(f);
  p.drawText(rect().adjusted(6, 6, -6, -6), Qt::AlignCenter | Qt::TextWordWrap, text);
}
