#pragma once

#include <QWidget>

#include <functional>

class QGridLayout;
class QPushButton;

// Popup with one picture button per layout of the video grid. Releasing a
// button emits signalSwitchSplitScreen with the number of views of its layout
// (3 stands for two views side by side). On screens 2560 pixels wide or more
// the buttons, spacing and margins grow by half.
class SplitScreenConsoleWidget : public QWidget {
  Q_OBJECT
 public:
  explicit SplitScreenConsoleWidget(QWidget* parent = nullptr);

  // Size the popup takes once shown.
  int getPopupWidth() const;
  int getPopupHeight() const;
  // 1.5 on a screen of 2560 pixels or more, else 1.0.
  double scale() const;

  // The screen width the scale is chosen from; by default the width of the
  // screen holding the main window. Tests and odd set-ups may replace it.
  static void setScreenWidthProbe(std::function<int()> probe);

 signals:
  void signalSwitchSplitScreen(int ScreenNumber);

 public slots:
  void slotSplitBtnClicked();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void setupUi();
  void scaledSizes(int* button, int* spacing, int* margin) const;

  QGridLayout* gridLayout = nullptr;
  QWidget* widget = nullptr;
  QGridLayout* gridLayout_2 = nullptr;
  QPushButton* m_btn1 = nullptr;
  QPushButton* m_btn2 = nullptr;
  QPushButton* m_btn2LR = nullptr;
  QPushButton* m_btn4 = nullptr;
  QPushButton* m_btn6 = nullptr;
  QPushButton* m_btn8 = nullptr;
  QPushButton* m_btn9 = nullptr;
  QPushButton* m_btn10 = nullptr;
  QPushButton* m_btn13 = nullptr;
  QPushButton* m_btn16 = nullptr;
  QPushButton* m_btn25 = nullptr;
  QPushButton* m_btn36 = nullptr;
  QPushButton* m_btn49 = nullptr;
  QPushButton* m_btn64 = nullptr;
  int m_baseButtonSize = 32;
  int m_baseSpacing = 12;
  int m_baseMargin = 12;
};
