/*
 * Keeps a window on top of others and has the video widget lay itself out again shortly after a
 * move or resize, at most one relayout pending at a time.
 */
#include "liveview/floating_window.h"

#include <QCloseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "liveview/mainview_video_widget.h"

FloatingWindow::FloatingWindow(MainviewVideoWidget* videoWidget, QWidget* parent)
    : QWidget(parent), m_videoWidget(videoWidget) {
  setWindowFlags(Qt::WindowStaysOnTopHint);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  setWindowTitle(tr("Kalmora - Floating Window"));
}

QPoint FloatingWindow::framePosition(const QRect& screen, bool* valid) {
  *valid = screen.isValid();
  if (!*valid) return QPoint();
  // QRect::right() is left + width - 1, so a 1920-wide screen at 0,0 gives x 930, y 40.
  return QPoint(screen.right() - 989, screen.top() + 40);
}

void FloatingWindow::scheduleRelayout(int ms) {
  if (!m_ready) return;
  m_ready = false;
  QTimer::singleShot(ms, Qt::PreciseTimer, this, [this] {
    // Reopened before the refresh, so a resize it causes can schedule another.
    m_ready = true;
    if (m_videoWidget) m_videoWidget->refreshLayout(false);
  });
}

void FloatingWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  scheduleRelayout(kMoveRelayoutMs);
}

void FloatingWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  scheduleRelayout(kResizeRelayoutMs);
}

void FloatingWindow::closeEvent(QCloseEvent* event) {
  emit sigShowNormal();
  event->accept();
}
