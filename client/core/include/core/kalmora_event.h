#pragma once
// The client's own event: a QEvent whose type is the given number, carrying two
// 64-bit parameters. The poster allocates it with new and hands it to
// QCoreApplication::postEvent, which takes ownership; the receiver reads type and
// parameters in customEvent.
#include <QEvent>
#include <QtGlobal>

class KalmoraEvent : public QEvent {
 public:
  KalmoraEvent(int type, qint64 param1, qint64 param2)
      : QEvent(static_cast<QEvent::Type>(type)), m_type(type), m_param1(param1), m_param2(param2) {}

  qint64 eventType() const { return m_type; }
  qint64 param1() const { return m_param1; }
  qint64 param2() const { return m_param2; }

 private:
  qint64 m_type;
  qint64 m_param1;
  qint64 m_param2;
};
