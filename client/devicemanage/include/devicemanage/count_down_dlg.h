#pragma once
// CCountDownDlg: the small modal dialog shown while the automatic LAN add's
// search collects answers. It counts ten one-second ticks down to zero
// ("Searching devices, please wait.....9" ... "0") and then accepts itself;
// its close button rejects it. It neither starts nor reads the search.
#include "widgets/drop_shadow_widget.h"

class QLabel;
class QPushButton;
class QTimer;

class CCountDownDlg : public DropShadowWidget {
  Q_OBJECT
 public:
  explicit CCountDownDlg(QWidget* parent = nullptr);
  ~CCountDownDlg() override;

  // The tick (1000 ms; tests make it shorter). Restarts the count-down.
  void setTickInterval(int ms);
  QTimer* timer() const { return m_timer; }

  QPushButton* m_btnClose = nullptr;
  QLabel* m_lblTextInfo = nullptr;

 private slots:
  void onbtnCloseclicked();
  void OnTimeCountTimer();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QTimer* m_timer = nullptr;
  int m_timeCount = 10;
};
