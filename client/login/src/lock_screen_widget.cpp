#include "login/lock_screen_widget.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>

#include <cstring>

#include "core/globals.h"
#include "login/account_store.h"
#include "login/login_config.h"
#include "login/login_globals.h"

namespace {

// The local account last used on this computer, for a lock after a token-only sign-in.
QString rememberedLocalUser() {
  LoginSettings s;
  loadLoginSettings(&s);
  return s.localLastUser.isEmpty() ? QStringLiteral("admin") : s.localLastUser;
}

}  // namespace

LockScreenWidget::LockScreenWidget(QWidget* parent) : QDialog(parent) {
  setFixedSize(385, 187);
  setWindowTitle(QStringLiteral("LockScreenWidget"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setModal(true);
  m_title = new QLabel(tr("Please enter a password"), this);
  m_title->setGeometry(80, 40, 231, 21);
  m_password = new QLineEdit(this);
  m_password->setGeometry(90, 70, 211, 20);
  m_password->setEchoMode(QLineEdit::Password);
  m_password->setMaxLength(31);
  m_btnOk = new QPushButton(tr("OK"), this);
  m_btnOk->setGeometry(150, 110, 75, 23);
  m_btnClose = new QPushButton(this);
  m_btnClose->setGeometry(360, 0, 20, 21);
  m_btnClose->hide();
  connect(m_btnOk, &QPushButton::clicked, this, &LockScreenWidget::onBtnOkClicked);
  connect(m_password, &QLineEdit::returnPressed, this, &LockScreenWidget::onBtnOkClicked);
}

bool LockScreenWidget::canUnlock() {
  if (g_cloudUserPassword[0] || g_localUserPassword[0]) return true;
  return accounts::findUser(accounts::loadUsers(), rememberedLocalUser(), 0) != nullptr;
}

bool LockScreenWidget::checkPassword(const QString& password) {
  if (password.isEmpty()) return false;
  const QByteArray typed = password.toUtf8();
  if (g_cloudUserPassword[0] && typed == QByteArray(g_cloudUserPassword)) return true;
  if (g_localUserPassword[0] && typed == QByteArray(g_localUserPassword)) return true;
  // After a token-only sign-in nothing typed is in memory: the local account checks it.
  if (!g_cloudUserPassword[0] && !g_localUserPassword[0])
    return accounts::checkLocalUser(rememberedLocalUser(), password) == 0;
  return false;
}

void LockScreenWidget::onBtnOkClicked() {
  if (checkPassword(m_password->text())) {
    m_unlocked = true;
    close();
    accept();
    return;
  }
  m_password->clear();
  shake();
}

void LockScreenWidget::shake() {
  auto* a = new QPropertyAnimation(this, "geometry", this);
  const QRect g = geometry();
  a->setDuration(500);
  a->setEasingCurve(QEasingCurve::Linear);
  a->setKeyValueAt(0, g);
  for (int i = 1; i <= 9; ++i) a->setKeyValueAt(i / 10.0, g.translated(i % 2 ? -4 : 4, 0));
  a->setKeyValueAt(1, g);
  a->start(QAbstractAnimation::DeleteWhenStopped);
}

void LockScreenWidget::keyPressEvent(QKeyEvent* event) {
  // Every key stays with the lock (Escape does not end it).
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) onBtnOkClicked();
  event->accept();
}

void LockScreenWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(236, 236, 236));
  const QPixmap band(g_appDirPath + QStringLiteral("/Skin/Default/MainWindow/drop_title.png"));
  if (!band.isNull())
    p.drawPixmap(QRect(0, 0, width(), 27), band);
  else
    p.fillRect(QRect(0, 0, width(), 27), QColor(29, 168, 56));
}

void LockScreenWidget::closeEvent(QCloseEvent* event) {
  if (m_unlocked)
    event->accept();
  else
    event->ignore();
}

void LockScreenWidget::reject() {
  if (m_unlocked) QDialog::reject();
}
