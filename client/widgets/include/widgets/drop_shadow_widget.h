#pragma once

#include <QDialog>
#include <QPoint>

class QMouseEvent;
class QPaintEvent;

// Frameless dialog base: a flat light-grey dialog without native title bar,
// moved by dragging it with the left mouse button. Derived dialogs build their
// own title strip and close button; dialogs that want a shadow add one themselves.
class DropShadowWidget : public QDialog {
  Q_OBJECT
 public:
  explicit DropShadowWidget(QWidget* parent = nullptr);

  // Whether a left-button drag moves the dialog now.
  bool isDragging() const { return m_bDragging; }

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  friend struct DropShadowWidgetTestAccess;
  QPoint m_dragOffset;
  bool m_bDragging = false;
};
