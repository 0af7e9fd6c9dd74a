#pragma once
// ModeTips: the warning shown before the login when the client starts in
// repair mode. "Repair mode" keeps the mode (and, with "Do not remind again",
// stores the no-prompt bit in configuration item 14); "Return to normal mode"
// stores 0 in item 14. Both accept the dialog; Escape rejects it and changes
// nothing.
#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

class ModeTips : public QDialog {
  Q_OBJECT
 public:
  explicit ModeTips(int mode, QWidget* parent = nullptr);

  QCheckBox* remindBox() const { return m_remind; }
  QPushButton* repairButton() const { return m_repair; }
  QPushButton* ordinaryButton() const { return m_ordinary; }

 public slots:
  void SetCheckedData(int state);
  void OnBtnFactoryMode();
  void OnBtnOrdinaryMode();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int m_mode = 2;
  bool m_doNotRemind = false;
  QLabel* m_tip = nullptr;
  QCheckBox* m_remind = nullptr;
  QPushButton* m_repair = nullptr;
  QPushButton* m_ordinary = nullptr;
};
