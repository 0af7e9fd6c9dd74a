#pragma once
// The QR code of the QR-scan login, with an overlay naming its state:
// 0 and 1 plain (1 loading), 2 valid (drawn in black), 3 and 4 scanned,
// 5 logging in, 6 loading failed, 7 expired, 8 cancelled in the app, 9 login
// failed. State 2 arms the validity timer (the validity period less 50 ms);
// when it runs out the widget goes to state 7 and emits signalQRCodeTimeout.
#include <QString>
#include <QTimer>
#include <QWidget>

class QRCodeWidget : public QWidget {
  Q_OBJECT
 public:
  explicit QRCodeWidget(QWidget* parent = nullptr);

  void setValidTime(int ms) { m_validMs = ms; }
  int validTime() const { return m_validMs; }
  void setQRCodeText(const QString& text);
  // True when text fits in a QR code (a QR code holds at most a few
  // thousand bytes; a longer text would draw nothing).
  static bool canEncode(const QString& text);
  QString qrCodeText() const { return m_text; }
  void setStatus(int state);
  int status() const { return m_state; }
  // The overlay text of the current state (empty for 0, 1 and 2).
  QString statusText() const;
  // Fires the validity timer now (tests).
  void expireNow();

 signals:
  void signalQRCodeTimeout();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void onValidTimeout();

  QString m_text;
  int m_state = 0;
  int m_validMs = 120000;
  QTimer m_validTimer;
};
