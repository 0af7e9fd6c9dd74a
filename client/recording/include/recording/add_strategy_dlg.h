#pragma once
// The name of a new recording strategy: a frameless dialog with one line
// edit of at most 10 characters. It only collects the text; trimming, the
// test for an empty or used name and the creation are the page's.
#include "widgets/drop_shadow_widget.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPaintEvent;
class QPushButton;

class AddstrategyDlg : public DropShadowWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxNameLength = 10;

  // name receives the typed text when the dialog is accepted; it must stay
  // valid while the dialog runs.
  AddstrategyDlg(QString *name, QWidget *parent = nullptr);
  ~AddstrategyDlg() override;

  QLineEdit *nameEdit() const { return m_edtStrategyName; }

 private slots:
  void on_m_btnOK_clicked();
  void on_m_btnCancle_clicked();
  void on_m_btnClose_clicked();

 protected:
  void keyPressEvent(QKeyEvent *e) override;
  void paintEvent(QPaintEvent *e) override;

 private:
  void setupUi();
  void retranslateUi();

  QString *m_pStrategyName;
  QLabel *m_lblTitle = nullptr;
  QPushButton *m_btnClose = nullptr;
  QLabel *m_lblStrategyName = nullptr;
  QLineEdit *m_edtStrategyName = nullptr;
  QPushButton *m_btnOK = nullptr;
  QPushButton *m_btnCancle = nullptr;
};
