#include "login/password_modify_dlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/globals.h"
#include "login/account_store.h"
#include "login/login_config.h"
#include "login/login_globals.h"

PasswordModifyDlg::PasswordModifyDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("PasswordModifyDlg"));
  setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
  setFixedSize(359, 196);
  auto* form = new QFormLayout();
  m_userName = new QLineEdit(QString::fromUtf8(g_localUserName), this);
  m_userName->setEnabled(false);
  m_oldPassword = new QLineEdit(this);
  m_newPassword = new QLineEdit(this);
  m_confirmPassword = new QLineEdit(this);
  for (QLineEdit* e : {m_oldPassword, m_newPassword, m_confirmPassword}) {
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(accounts::kMaxTextBytes);
  }
  form->addRow(tr("User Name:"), m_userName);
  form->addRow(tr("Old Password:"), m_oldPassword);
  form->addRow(tr("New Password:"), m_newPassword);
  form->addRow(tr("Confirm New Password:"), m_confirmPassword);
  m_btnConfirm = new QPushButton(tr("Confirm"), this);
  m_btnCancel = new QPushButton(tr("Cancel"), this);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  buttons->addWidget(m_btnConfirm);
  buttons->addWidget(m_btnCancel);
  buttons->addStretch();
  auto* v = new QVBoxLayout(this);
  v->addLayout(form);
  v->addLayout(buttons);
  connect(m_btnConfirm, &QPushButton::clicked, this, &PasswordModifyDlg::onConfirmClicked);
  connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::close);
  showMessage = [this](const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, this);
    box.button(QMessageBox::Ok)->setText(tr("OK"));
    box.exec();
  };
}

QString PasswordModifyDlg::modify(const QString& oldPassword, const QString& newPassword, const QString& confirm) {
  const QString user = QString::fromUtf8(g_localUserName);
  if (accounts::checkLocalUser(user, oldPassword) != 0) return tr("old password input error");
  if (newPassword.isEmpty()) return tr("new password can't is empty");
  if (newPassword == oldPassword) return tr("The new password is the same as the old one");
  if (confirm != newPassword) return tr("twice new password is different");
  if (accounts::changeLocalPassword(user, newPassword) != 0) return tr("modify password failed");
  clearStoredAutoLogin("LocalUser", false);
  setLoginPassword(g_localUserPassword, newPassword.toUtf8().constData());
  return QString();
}

void PasswordModifyDlg::onConfirmClicked() {
  const QString error = modify(m_oldPassword->text(), m_newPassword->text(), m_confirmPassword->text());
  if (!error.isEmpty()) {
    showMessage(tr("error"), error);
    return;
  }
  showMessage(tr("tips"), tr("modify password succeed"));
  QTimer::singleShot(100, this, &QDialog::close);
}
