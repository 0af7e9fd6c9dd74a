#pragma once
// PasswordModifyDlg: changes the password of the local account in force
// (g_localUserName). The old password is checked by the database; the new one
// is at most 31 characters and 31 bytes (longer input is refused, never cut),
// and a missing account row is refused rather than creating a nameless one. A
// failed store leaves the old password in force.
#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class PasswordModifyDlg : public QDialog {
  Q_OBJECT
 public:
  explicit PasswordModifyDlg(QWidget* parent = nullptr);

  // The checks and the store without the message boxes: "" on success, else
  // the message shown (tests, and the Confirm button).
  QString modify(const QString& oldPassword, const QString& newPassword, const QString& confirm);
  // Shows a message (title, text); replaced by tests.
  std::function<void(const QString&, const QString&)> showMessage;

 private slots:
  void onConfirmClicked();

 private:
  QLineEdit* m_userName = nullptr;
  QLineEdit* m_oldPassword = nullptr;
  QLineEdit* m_newPassword = nullptr;
  QLineEdit* m_confirmPassword = nullptr;
  QPushButton* m_btnConfirm = nullptr;
  QPushButton* m_btnCancel = nullptr;
};
