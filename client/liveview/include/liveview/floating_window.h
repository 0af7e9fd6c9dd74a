#pragma once
// FloatingWindow: the top-level window that holds the live view's video grid
// while it floats (always on top, its own title). Closing it hands the grid
// back (sigShowNormal); the object stays until the page makes the next one or
// is destroyed, and the page takes the grid out before deleting it.
#include <QPointer>
#include <QRect>
#include <QWidget>

class MainviewVideoWidget;

class FloatingWindow : public QWidget {
  Q_OBJECT
 public:
  FloatingWindow(MainviewVideoWidget* videoWidget, QWidget* parent);

  MainviewVideoWidget* videoWidget() const { return m_videoWidget; }
  // The frame's top-left for a window floating on screen: 989 px left of the
  // screen's right edge, 40 px below its top; null for an invalid screen.
  static QPoint framePosition(const QRect& screen, bool* valid);
  // Coalescing delays of the grid's relayout after a move and a resize.
  static constexpr int kMoveRelayoutMs = 20;
  static constexpr int kResizeRelayoutMs = 50;

 signals:
  void sigShowNormal();

 protected:
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void scheduleRelayout(int ms);

  QPointer<MainviewVideoWidget> m_videoWidget;
  bool m_ready = true;
};
