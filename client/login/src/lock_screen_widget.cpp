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
#include "core/login_state.h"
#include "login/account_store.h"
#include "login/login_config.h"
#include "login/login_error_text.h"
#include "login/login_globals.h"
#include "widgets/skin.h"

namespace {

// The local account last used on this computer, for a lock after a token-only sign-in.
QString rememberedLocalUser() {
  LoginSettings s;
  loadLoginSettings(&s);
  return s.localLastUser.isEmpty() ? QStringLiteral("admin") : s.localLastUser;
}

// The cloud password counts while its sign-in stands: once the user signed
// out of the cloud account (the main window keeps the local sign-in), it
// unlocks nothing.
QByteArray cloudPassword() { return g_isCloudLogin ? QByteArray(g_cloudUserPassword) : QByteArray(); }
QByteArray localPassword() { return QByteArray(g_localUserPassword); }

// The skins stand beside the installed program (the data root otherwise).
QString skinDir() { return g_installDirPath.isEmpty() ? g_appDirPath : g_installDirPath; }

}  // namespace

LockScreenWidget::LockScreenWidget(QWidget* parent) : DropShadowWidget(parent) {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("LockScreenWidget"));
  setFixedSize(385, 187);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setWindowTitle(QStringLiteral("LockScreenWidget"));
  setModal(true);
  m_title = new QLabel(tr("Please enter a password"), this);
  m_title->setObjectName(QStringLiteral("m_title"));
  m_title->setGeometry(80, 40, 231, 21);
  m_title->setAlignment(Qt::AlignCenter);
  m_password = new QLineEdit(this);
  m_password->setObjectName(QStringLiteral("m_password"));
  m_password->setGeometry(90, 70, 211, 20);
  m_password->setEchoMode(QLineEdit::Password);
  m_password->setMaxLength(31);
  m_btnOk = new QPushButton(tr("OK"), this);
  m_btnOk->setObjectName(QStringLiteral("m_btnOk"));
  m_btnOk->setGeometry(150, 110, 75, 23);
  // Return and Enter are taken by the lock itself (they check as OK does),
  // never by the button with the focus (the close button presses nothing).
  m_btnOk->setAutoDefault(false);
  m_btnOk->setDefault(false);
  // Says why OK did not unlock; the field shakes too.
  m_message = new QLabel(this);
  m_message->setObjectName(QStringLiteral("m_message"));
  m_message->setGeometry(10, 136, 365, 40);
  m_message->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  m_message->setWordWrap(true);
  m_message->setStyleSheet(QStringLiteral("color: #d43030;"));
  connect(m_password, &QLineEdit::textEdited, m_message, &QLabel::clear);
  m_btnClose = new QPushButton(this);
  m_btnClose->setObjectName(QStringLiteral("m_btnClose"));
  m_btnClose->setGeometry(360, 0, 20, 21);
  const QString mw = QLatin1String(skin::kMainWindow);
  m_btnClose->setStyleSheet(
      QStringLiteral("QPushButton{border-image:url(%1);}QPushButton:hover{border-image:url(%2);}"
                     "QPushButton:pressed{border-image:url(%3);}")
          .arg(skin::file(skinDir(), mw, QStringLiteral("mw_close.png")),
               skin::file(skinDir(), mw, QStringLiteral("mw_closeA.png")),
               skin::file(skinDir(), mw, QStringLiteral("mw_closA.png"))));
  m_btnClose->hide();
  setTabOrder(m_password, m_btnOk);
  connect(m_btnOk, &QPushButton::clicked, this, &LockScreenWidget::onBtnOkClicked);
  connect(m_btnClose, &QPushButton::clicked, this, &LockScreenWidget::onbtnCloseclicked);
}

bool LockScreenWidget::canUnlock() {
  if (!cloudPassword().isEmpty() || !localPassword().isEmpty()) return true;
  return accounts::findUser(accounts::loadUsers(), rememberedLocalUser(), 0) != nullptr;
}

bool LockScreenWidget::checkPassword(const QString& password, int* unreadCode) {
  if (unreadCode) *unreadCode = 0;
  if (password.isEmpty()) return false;
  const QByteArray typed = password.toUtf8();
  const QByteArray cloud = cloudPassword();
  const QByteArray local = localPassword();
  if (!cloud.isEmpty() && typed == cloud) return true;
  if (!local.isEmpty() && typed == local) return true;
  // After a token-only sign-in nothing typed is in memory: the local account checks it.
  if (cloud.isEmpty() && local.isEmpty()) {
    const int rc = accounts::checkLocalUser(rememberedLocalUser(), password);
    if (rc != 0 && !accounts::isWrongPasswordResult(rc) && unreadCode) *unreadCode = rc;
    return rc == 0;
  }
  return false;
}

void LockScreenWidget::onBtnOkClicked() {
  int unread = 0;
  if (checkPassword(m_password->text(), &unread)) {
    m_unlocked = true;
    close();
    accept();
    return;
  }
  if (unread != 0)
    m_message->setText(accountsUnreadText(unread));
  else
    m_message->setText(m_password->text().isEmpty() ? tr("Please enter a password")
                                                    : tr("Wrong password, please try again"));
  shake();  // what was typed stays in the field
}

QString LockScreenWidget::message() const { return m_message->text(); }

void LockScreenWidget::onbtnCloseclicked() { reject(); }

// The password field moves 4 pixels left and right in turn for 500 ms and
// ends where it stood when the shake began.
void LockScreenWidget::shake() {
  auto* a = new QPropertyAnimation(m_password, "geometry", this);
  const QRect g = m_password->geometry();
  a->setDuration(500);
  a->setEasingCurve(QEasingCurve::Linear);
  a->setKeyValueAt(0, g);
  for (int i = 1; i <= 9; ++i) a->setKeyValueAt(i / 10.0, g.translated(i % 2 ? -4 : 4, 0));
  a->setKeyValueAt(1, g);
  ++m_shakes;
  a->start(QAbstractAnimation::DeleteWhenStopped);
}

void LockScreenWidget::keyPressEvent(QKeyEvent* event) {
  // Return and the keypad's Enter check the password as OK does; every other
  // key stays with the lock (Escape does not end it).
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) onBtnOkClicked();
  event->accept();
}

void LockScreenWidget::paintEvent(QPaintEvent* event) {
  DropShadowWidget::paintEvent(event);
  QPainter p(this);
  if (!p.isActive()) return;
  const QPixmap band(skin::file(skinDir(), QLatin1String(skin::kMainWindow), QStringLiteral("drop_title.png")));
  if (!band.isNull()) p.drawPixmap(QRect(0, 0, width(), 27), band);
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
