/*
 * Builds the form that changes the local account's password and carries out the change. The
 * confirm button leads to onConfirmClicked, which hands the three typed passwords to modify and
 * shows its answer through showMessage. An empty string from modify means success, and other text
 * is the reason to display. The account is the one named in g_localUserName, read when the form is
 * built and again at each attempt.
 */
#include "login/password_modify_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

#include "core/globals.h"
#include "login/account_store.h"
#include "login/login_config.h"
#include "login/login_error_text.h"
#include "login/login_globals.h"

PasswordModifyDlg::PasswordModifyDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("PasswordModifyDlg"));
  setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
  resize(359, 196);
  auto* grid = new QGridLayout();
  grid->setObjectName(QStringLiteral("gridLayout"));
  grid->setSpacing(6);
  grid->setVerticalSpacing(12);
  grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 2);
  grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
  grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 3);
  // Labels go in column 1 and fields in column 2, while the expanding spacers in columns 0 and 3
  // share the spare width and keep the form centred.
  const auto addRow = [this, grid](int row, const char* labelName, const QString& text, QLineEdit* edit) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QLatin1String(labelName));
    edit->setMinimumWidth(150);  // room for a password, beside the longest label
    grid->addWidget(label, row, 1);
    grid->addWidget(edit, row, 2);
  };
  m_userName = new QLineEdit(QString::fromUtf8(g_localUserName), this);
  m_userName->setObjectName(QStringLiteral("le_UseName"));
  // Display only: modify takes the name from the global, so this field's text never decides whose
  // password changes.
  m_userName->setEnabled(false);
  m_userName->setStyleSheet(QStringLiteral("font: 75 10pt \"Arial\";"));
  m_oldPassword = new QLineEdit(this);
  m_oldPassword->setObjectName(QStringLiteral("le_OldPassword"));
  m_newPassword = new QLineEdit(this);
  m_newPassword->setObjectName(QStringLiteral("le_NewPassword"));
  m_confirmPassword = new QLineEdit(this);
  m_confirmPassword->setObjectName(QStringLiteral("le_NewPasswordSure"));
  // No length limit: a password that does not fit the account row is refused
  // when confirmed, never cut silently by the field.
  for (QLineEdit* e : {m_oldPassword, m_newPassword, m_confirmPassword}) e->setEchoMode(QLineEdit::Password);
  addRow(1, "label_4", tr("User Name:"), m_userName);
  addRow(2, "label", tr("Old Password:"), m_oldPassword);
  addRow(3, "label_2", tr("New Password:"), m_newPassword);
  addRow(4, "label_3", tr("Confirm New Password:"), m_confirmPassword);
  m_btnConfirm = new QPushButton(tr("Confirm"), this);
  m_btnConfirm->setObjectName(QStringLiteral("btn_Sure"));
  m_btnCancel = new QPushButton(tr("Cancel"), this);
  m_btnCancel->setObjectName(QStringLiteral("btn_Cancle"));
  auto* buttons = new QHBoxLayout();
  buttons->setObjectName(QStringLiteral("horizontalLayout"));
  buttons->setSpacing(22);
  buttons->addStretch();
  buttons->addWidget(m_btnConfirm);
  buttons->addWidget(m_btnCancel);
  buttons->addStretch();
  auto* v = new QVBoxLayout(this);
  v->setObjectName(QStringLiteral("verticalLayout"));
  v->setSpacing(6);
  // Only top and bottom become 12; left and right keep the margins the style gave the layout.
  v->setContentsMargins(v->contentsMargins().left(), 12, v->contentsMargins().right(), 12);
  v->addLayout(grid);
  v->addStretch();
  v->addLayout(buttons);
  // Each call places its second widget right after its first, so the pairs must be chained in this
  // order.
  setTabOrder(m_oldPassword, m_newPassword);
  setTabOrder(m_newPassword, m_confirmPassword);
  setTabOrder(m_confirmPassword, m_btnConfirm);
  setTabOrder(m_btnConfirm, m_btnCancel);
  setTabOrder(m_btnCancel, m_userName);
  connect(m_btnConfirm, &QPushButton::clicked, this, &PasswordModifyDlg::onConfirmClicked);
  connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // exec() blocks until the box is dismissed, so whatever follows a showMessage call waits for the
  // user.
  showMessage = [this](const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, this);
    box.button(QMessageBox::Ok)->setText(tr("OK"));
    box.exec();
  };
}

// The first failing check decides the text, and nothing is written before all have passed. With
// old "a", new "a" and confirmation "b", the answer is that the password is unchanged, not that
// the two entries differ.
QString PasswordModifyDlg::modify(const QString& oldPassword, const QString& newPassword, const QString& confirm) {
  const QString user = QString::fromUtf8(g_localUserName);
  const int checked = accounts::checkLocalUser(user, oldPassword);
  // A non-zero result is either a wrong password or another failure of the check, and the two get
  // different texts.
  if (checked != 0) return accounts::isWrongPasswordResult(checked) ? tr("old password input error") : accountsUnreadText(checked);
  if (newPassword.isEmpty()) return tr("new password can't is empty");
  if (newPassword == oldPassword) return tr("The new password is the same as the old one");
  if (confirm != newPassword) return tr("twice new password is different");
  if (accounts::changeLocalPassword(user, newPassword) != 0) return tr("modify password failed");
  // Reached only after the account change returned 0, so a failed change touches neither the
  // auto-login nor the password held in memory.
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
  // The timer is tied to this dialog and cannot fire once it is destroyed. QDialog treats close()
  // as a rejection, so the result code does not tell a successful change from a cancel.
  QTimer::singleShot(100, this, &QDialog::close);
}
