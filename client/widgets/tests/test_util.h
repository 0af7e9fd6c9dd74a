#pragma once
// Small helpers shared by the widget tests.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <ostream>
#include <vector>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace wtest {

// Sends a mouse event with an exact (sub-pixel) local position.
inline bool sendMouse(QWidget* w, QEvent::Type type, QPointF local, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  const QPointF global = w->mapToGlobal(QPoint(0, 0)) + local;
  QMouseEvent e(type, local, local, global, button, buttons, mods);
  return QApplication::sendEvent(w, &e);
}

inline void press(QWidget* w, QPointF p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier) {
  sendMouse(w, QEvent::MouseButtonPress, p, b, b, m);
}
inline void release(QWidget* w, QPointF p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier) {
  sendMouse(w, QEvent::MouseButtonRelease, p, b, Qt::NoButton, m);
}
inline void move(QWidget* w, QPointF p, Qt::MouseButtons held = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier) {
  sendMouse(w, QEvent::MouseMove, p, Qt::NoButton, held, m);
}
inline void doubleClick(QWidget* w, QPointF p) {
  sendMouse(w, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
}

// Collects the custom events posted to it.
class EventSink : public QWidget {
 public:
  struct Seen {
    int type;
    qint64 p1, p2;
  };
  std::vector<Seen> seen;

 protected:
  void customEvent(QEvent* e) override;
};

}  // namespace wtest
