// The login dialog's behaviour: accounts and stored choices, tabs and pages,
// the login sequence, the QR-code login, keys, mouse and painting.
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

#include <algorithm>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <cstring>

#include "app/client_config.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "core/login_state.h"
#include "core/module_signal_ctrl.h"
#include "core/store_notices.h"
#include "function/data_acquision_ctrl.h"
#include "function/kalmora_client_function.h"
#include "login/account_store.h"
#include "login/login_error_text.h"
#include "login/login_globals.h"
#include "login/login_widget.h"
#include "login/qr_code_widget.h"
#include "widgets/line_edit_password.h"
#include "widgets/view_help_dlg.h"

namespace {
// The skin pictures are installed beside the program (the data root holds
// only what the program writes).
QString loginSkin(const QString& file) { return installDirPath() + QStringLiteral("/Skin/Default/Login/") + file; }
}  // namespace

// ---------------------------------------------------------------------------
// Accounts and stored choices

void LoginWidget::loadUsers() { m_userList = accounts::loadUsers(); }

void LoginWidget::initAccounts() {
  if (!isConfigLoadedFromDatabase()) {
    firstRunAccount();
  } else {
    getConfigItem(CFG_ITEM_LANGUAGE, &m_language);
    LoginConfigBlock block;
    std::memset(&block, 0, sizeof block);
    getConfigItem(CFG_ITEM_LOGIN, &block);
    loadLoginConfig();
    if (block.runModeFlags & kRunModeFactoryMask) {
      emit m_LoginTypeLocalBtn->clicked();
      m_LoginTypeLocalBtn->setEnabled(false);
      m_LoginTypeCloudBtn->setEnabled(false);
      if (g_factoryRepairMode == 2)
        showInfo(tr("Repair mode"), false);
      else if (g_factoryRepairMode == 1)
        showInfo(tr("Factory mode"), false);
    }
  }
  for (QObject* o : std::initializer_list<QObject*>{m_UserNameCmbBox, m_PasswordlineEdit, m_LoginBtn, m_CancelBtn,
                                                    m_RememberPwdChk, m_AutoLoginChk, scanAutoLoginBox,
                                                    m_LoginTypeLocalBtn, m_LoginTypeCloudBtn, m_btnViewHelp,
                                                    m_btnClose})
    o->installEventFilter(this);
  if (m_PasswordlineEdit->getEyeButton()) m_PasswordlineEdit->getEyeButton()->installEventFilter(this);
}

// The first run: the built-in "admin" account is stored, and the list is read
// again so that the pre-filled password logs in at once.
void LoginWidget::firstRunAccount() {
  ClientConfig* cfg = ClientConfig::getInstance();
  if (cfg->isInstall()) {
    int language = cfg->value(QStringLiteral("UI_CONFIG/LanguageType"), 0).toInt();
    setConfigItemNoSave(CFG_ITEM_LANGUAGE, &language);
    m_language = language;
  }
  const QString admin = QStringLiteral("admin");
  const QString password = adminInitialPassword();
  char last[32] = "admin";
  setConfigItem(CFG_ITEM_LAST_USER, last);
  int stored = 0;
  if (!accounts::findUser(m_userList, admin, 0)) stored = accounts::saveUserRow(LoginLocal, admin, password, true, true);
  loadUsers();
  loadLoginConfig();
  if (stored != 0) {
    // Said now and at every login with it: its check would call the
    // pre-filled password wrong.
    qWarning("login: the built-in account could not be stored (database code %d)", stored);
    m_builtInNotStored = builtInAccountNotStoredText(stored);
    showInfo(m_builtInNotStored, false);
  }
  if (m_loginMode == LOGIN_MODE_LOCAL && m_UserNameCmbBox->currentText() == admin && m_PasswordlineEdit->text().isEmpty()) {
    fillStoredPassword(password);
    m_RememberPwdChk->setChecked(true);
  }
}

void LoginWidget::loadLoginConfig() {
  const LoginConfigRead r = loadLoginSettings(&m_settings);
  if (r == LoginConfigRead::NotObject) return;
  if (r == LoginConfigRead::Missing) {
    // The items of the client before the document existed.
    char last[32] = {};
    m_settings = LoginSettings();
    m_settings.localLastUser = QStringLiteral("admin");
    if (getConfigItem(CFG_ITEM_LAST_USER, last) == 0 && last[0]) {
      const QString name = QString::fromUtf8(last, static_cast<int>(strnlen(last, 32)));
      bool matched = false;
      for (const DbUserInfo& row : m_userList) {
        if (accounts::rowName(row) != name) continue;
        matched = true;
        m_settings.loginMode = row.loginMode;
        if (row.loginMode == 0) {
          m_settings.localLastUser = name;
        } else {
          m_accountPage = row.loginMode == 1;
          m_settings.cloudLastUser = name;
        }
      }
      if (matched) {
        int autoFlag = 0;
        getConfigItem(CFG_ITEM_AUTO_LOGIN, &autoFlag);
        if (m_settings.loginMode == 0) m_settings.localAutoLogin = autoFlag != 0;
        if (m_settings.loginMode == 1) m_settings.cloudAutoLogin = autoFlag != 0;
      }
    }
  } else {
    scanAutoLoginBox->setChecked(m_settings.scanAutoLogin);
    m_accountPage = m_settings.loginMode != LOGIN_MODE_SCAN;
  }
  m_loginMode = m_settings.loginMode;
  if (m_loginMode == LOGIN_MODE_LOCAL)
    emit m_LoginTypeLocalBtn->clicked();
  else if (m_loginMode == LOGIN_MODE_ACCOUNT || m_loginMode == LOGIN_MODE_SCAN)
    emit m_LoginTypeCloudBtn->clicked();
}

int LoginWidget::saveLoginConfig() {
  m_settings.loginMode = m_loginMode;
  return keepChoices(saveLoginSettings(m_settings)) ? 0 : -1;
}

// A refused store of the choices is told: beside every text the dialog shows
// while it stays open, and in the notice after the login (the dialog closes
// with a successful one). A later store that succeeds ends it.
bool LoginWidget::keepChoices(bool stored) {
  if (stored) {
    if (!m_choicesNotKept.isEmpty()) {
      m_choicesNotKept.clear();
      showInfo(m_shownInfo, m_shownRich);
    }
    return true;
  }
  m_choicesNotKept = tr("Your login choices could not be saved; the next start does not know them.");
  noteStoreNotice(m_choicesNotKept);
  showInfo(m_shownInfo, m_shownRich);
  return false;
}

void LoginWidget::refreshUserCombo(const QString& selectName) {
  m_UserNameCmbBox->blockSignals(true);
  m_UserNameCmbBox->clear();
  int select = -1;
  for (const DbUserInfo& row : m_userList) {
    if (!accounts::sameKind(row.loginMode, m_loginMode)) continue;
    const QString name = accounts::rowName(row);
    if (m_UserNameCmbBox->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) continue;
    m_UserNameCmbBox->addItem(name);
    if (name == selectName) select = m_UserNameCmbBox->count() - 1;
  }
  m_UserNameCmbBox->blockSignals(false);
  if (select >= 0) {
    m_UserNameCmbBox->setCurrentIndex(select);
  } else {
    m_UserNameCmbBox->setCurrentIndex(-1);
    m_UserNameCmbBox->setEditText(selectName);
  }
  fillPassword(m_UserNameCmbBox->currentText());
  const bool autoOn = m_loginMode == LOGIN_MODE_LOCAL ? m_settings.localAutoLogin : m_settings.cloudAutoLogin;
  if (autoOn && !m_UserNameCmbBox->currentText().isEmpty()) m_AutoLoginChk->setChecked(true);
}

void LoginWidget::fillPassword(const QString& name) {
  UserNameCmbBoxTextChanged();
  const DbUserInfo* row = accounts::findUser(m_userList, name, m_loginMode);
  if (!row) return;
  m_userInfo = *row;
  if (row->rememberPassword != 0) {
    m_RememberPwdChk->setChecked(true);
    fillStoredPassword(accounts::rowPassword(*row));
  }
}

// A password from the store logs in but is never shown in clear: the eye
// stays masked and unusable until the field is emptied, and then shows only
// what the user types.
void LoginWidget::fillStoredPassword(const QString& password) {
  m_PasswordlineEdit->setText(password);
  if (QPushButton* eye = m_PasswordlineEdit->getEyeButton()) {
    eye->setChecked(false);
    eye->setEnabled(password.isEmpty());
  }
}

void LoginWidget::UserNameCmbBoxValueChanged() { fillPassword(m_UserNameCmbBox->currentText()); }
// A name typed or changed: nothing of another account's stays filled in.
void LoginWidget::UserNameCmbBoxTextChanged() {
  m_RememberPwdChk->setChecked(false);
  m_PasswordlineEdit->clear();
  m_AutoLoginChk->setChecked(false);
}

void LoginWidget::deleteUser(int index) {
  const QString name = m_UserNameCmbBox->itemText(index);
  if (name.isEmpty()) return;
  QMessageBox box(QMessageBox::Question, tr("Kalmora"), tr("Whether to delete the user information?"),
                  QMessageBox::Yes | QMessageBox::Cancel, this);
  box.button(QMessageBox::Yes)->setText(tr("Yes"));
  box.button(QMessageBox::Cancel)->setText(tr("Cancel"));
  if (box.exec() != QMessageBox::Yes) return;
  m_UserNameCmbBox->removeItem(index);
  accounts::deleteUser(name, m_loginMode);
  loadUsers();
}

// ---------------------------------------------------------------------------
// Tabs and pages

void LoginWidget::setTabStyle(QPushButton* b, bool selected, bool rounded) {
  const QString colours = selected ? QStringLiteral("background-color:rgb(29,168,56);color:rgb(234,245,235);")
                                   : QStringLiteral("background-color:rgb(236,236,236);color:black;");
  const QString radius = rounded ? QStringLiteral("border-radius:0.5em;")
                                 : (b == m_LoginTypeLocalBtn ? QStringLiteral("border-top-left-radius:0.5em;")
                                                             : QStringLiteral("border-top-right-radius:0.5em;"));
  b->setStyleSheet(QStringLiteral("QPushButton{") + colours +
                   QStringLiteral("border:2px solid rgb(170,170,170);padding:10px 5px;") + radius +
                   (m_language == 0 ? QStringLiteral("font: bold 12pt;}") : QStringLiteral("font: bold;}")));
}

void LoginWidget::onLoginTypeLocalBtnClicked() {
  leaveLoginAttempt();
  m_loginMode = LOGIN_MODE_LOCAL;
  stackedWidget->setCurrentIndex(1);
  m_btnViewHelp->hide();
  scanCodeModeLb->clear();
  m_lblUserName->setText(tr("UserName"));
  m_lblPassword->setText(tr("Password"));
  m_UserNameCmbBox->lineEdit()->setPlaceholderText(QString());
  m_PasswordlineEdit->setPlaceholderText(QString());
  fitFieldsToPlaceholders();
  m_UserNameCmbBox->setEnabled(true);
  refreshUserCombo(m_settings.localLastUser);
  if (!m_switchAccountMode) {
    setTabStyle(m_LoginTypeCloudBtn, false, false);
    setTabStyle(m_LoginTypeLocalBtn, true, false);
  }
}

void LoginWidget::onLoginTypeCloudBtnClicked() {
  m_loginMode = LOGIN_MODE_ACCOUNT;
  m_lblUserName->setText(tr("Cloud UserName"));
  m_lblPassword->setText(tr("Cloud Password"));
  m_UserNameCmbBox->lineEdit()->setPlaceholderText(tr("Please enter the cloud platform registration account"));
  m_PasswordlineEdit->setPlaceholderText(tr("Please enter your password"));
  m_btnViewHelp->show();
  fitFieldsToPlaceholders();
  const int page = m_accountPage ? 1 : 0;
  if (stackedWidget->currentIndex() != page || qrCodeWt->status() == 2)
    stackedWidget->setCurrentIndex(page);
  if (stackedWidget->currentIndex() == page && !(page == 0 && qrCodeWt->status() == 2)) slotCloudLoginModeChanged();
  else if (page == 0)
    m_loginMode = LOGIN_MODE_SCAN;
  m_UserNameCmbBox->setEnabled(true);
  refreshUserCombo(m_settings.cloudLastUser);
  if (!m_switchAccountMode) {
    setTabStyle(m_LoginTypeCloudBtn, true, false);
    setTabStyle(m_LoginTypeLocalBtn, false, false);
  }
}

void LoginWidget::setSwitchAccountMode(int mode) {
  m_switchAccountMode = true;
  if (mode == 1) {
    m_LoginTypeLocalBtn->hide();
    emit m_LoginTypeCloudBtn->clicked();
    m_AutoLoginChk->setChecked(m_settings.localAutoLogin && m_RememberPwdChk->isChecked());
    setTabStyle(m_LoginTypeCloudBtn, true, true);
  } else {
    m_LoginTypeCloudBtn->hide();
    emit m_LoginTypeLocalBtn->clicked();
    m_AutoLoginChk->setChecked(m_settings.cloudAutoLogin || m_settings.scanAutoLogin);
    setTabStyle(m_LoginTypeLocalBtn, true, true);
  }
}

void LoginWidget::AutoLoginChkStateChanged() {
  if (m_AutoLoginChk->isChecked()) m_RememberPwdChk->setChecked(true);
}

void LoginWidget::onViewHelpBtnClicked() {
  ViewHelpDlg dlg(this);
  dlg.exec();
}

void LoginWidget::waitForLoginThread() {
  m_loginThread.setStop(true);
  m_loginThread.wait();
  // What the worker posted is taken now: the dialog may close and go before
  // its event loop runs again, and a sign-in the user left that succeeded
  // must still end its session.
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void LoginWidget::onCancelBtnClicked() {
  leaveLoginAttempt();
  if (m_switchAccountMode) {
    waitForLoginThread();
    QDialog::reject();
    return;
  }
  waitForLoginThread();
  emit ModuleSignalCtrl::getInstance()->signalCloseApp(false, QString());
  QDialog::reject();
}

void LoginWidget::onbtnCloseclicked() { onCancelBtnClicked(); }

void LoginWidget::closeEvent(QCloseEvent* event) {
  if (result() == QDialog::Accepted) {
    event->accept();
    return;
  }
  event->ignore();
  onCancelBtnClicked();
}

// ---------------------------------------------------------------------------
// The login sequence

void LoginWidget::setLoginCall(LoginThread::LoginCall call) {
  m_loginCall = call;
  m_loginThread.setLoginCall(std::move(call));
}

int LoginWidget::callLogin(int method, const QString& user, const QString& password, QString& msg) {
  if (m_loginCall) return m_loginCall(method, user, password, msg);
  if (!g_clientFunction) return -1;
  return g_clientFunction->login(method, user, password, msg);
}

int LoginWidget::onLoginBtnClicked() {
  // One login at a time: a press while the cloud login the user waits for
  // runs changes nothing.
  if (signInUnderWay()) return 0;
  const QString password = m_PasswordlineEdit->text();
  const QString user = m_UserNameCmbBox->currentText();
  // The page's choices are stored whatever the outcome, but an automatic
  // login only for a login that succeeded: armed by a failed one, the next
  // start would log in to the account with its stored password or token.
  switch (m_loginMode) {
    case LOGIN_MODE_ACCOUNT:
      // Armed by the worker's success (slotLoginResult).
      m_settings.scanAutoLogin = false;
      m_settings.cloudLastUser = user;
      m_settings.cloudAutoLogin = false;
      m_autoLoginOnSuccess = m_AutoLoginChk->isChecked();
      break;
    case LOGIN_MODE_SCAN:
      // Armed by the token login's account name (slotScanCodeLoginedUserName).
      m_settings.cloudAutoLogin = false;
      m_settings.scanAutoLogin = false;
      break;
    default: break;
  }
  const int result = doLogin(m_loginMode, user, password);
  if (m_loginMode == LOGIN_MODE_LOCAL) {
    m_settings.localLastUser = user;
    m_settings.localAutoLogin = result == 0 && m_AutoLoginChk->isChecked();
  }
  return saveLoginConfig();
}

bool LoginWidget::signInUnderWay() const {
  return m_pendingMethod >= 0 || (m_loginThread.isRunning() && m_startedAttempt == m_loginAttempt);
}

void LoginWidget::dropPendingSignIn() {
  m_pendingMethod = -1;
  m_pendingUser.clear();
  m_pendingSecret.clear();
}

void LoginWidget::startLoginThread(int method, const QString& user, const QString& password) {
  if (m_loginThread.isRunning()) {
    if (m_startedAttempt == m_loginAttempt) return;  // the one the user waits for runs
    m_pendingMethod = method;
    m_pendingUser = user;
    m_pendingSecret = LogSecret(password);
    m_LoginBtn->setEnabled(false);
    if (method != LoginQRCode) showInfo(tr("Logining..."), false);
    return;
  }
  m_loginThread.setParams(method, user, password);
  m_startedAttempt = ++m_loginAttempt;
  m_loginThread.setAttempt(m_startedAttempt);
  m_LoginBtn->setEnabled(false);
  m_loginThread.start();
}

int LoginWidget::doLogin(int mode, const QString& user, const QString& password) {
  m_loginStartTime = QDateTime::currentDateTime();
  if (mode == LOGIN_MODE_LOCAL) {
    waitForLoginThread();
    const int checked = accounts::checkLocalUser(user, password);
    if (checked == 0) {
      setOwnerKey(g_localUserName, sizeof g_localUserName, user.toUtf8().constData());
      g_isLocalLogin = true;
      if (g_clientFunction && g_clientFunction->m_pDeviceRegistry) g_clientFunction->m_pDeviceRegistry->load(false);
      QDialog::accept();
      accounts::saveUserRow(LoginLocal, user, password, m_RememberPwdChk->isChecked(), true);
      loadUsers();
      setLoginPassword(g_localUserPassword, password.toUtf8().constData());
      reportLoginEvent(0, QString());
      return 0;
    }
    if (!accounts::isWrongPasswordResult(checked)) {
      // Not a wrong password: the user's password was never compared.
      const QString text = accountsUnreadText(checked);
      qWarning("login: the local accounts could not be read (database code %d)", checked);
      showInfo(text, false);
      reportLoginEvent(checked, text);
      return -4;
    }
    if (!m_builtInNotStored.isEmpty() && user == QLatin1String("admin") && checked == CMS_DB_ERR_NOT_FOUND) {
      showInfo(m_builtInNotStored, false);
      reportLoginEvent(checked, m_builtInNotStored);
      return -4;
    }
    const QString text = tr("Login failed and the password was incorrect");
    showInfo(text, false);
    reportLoginEvent(-1, text);
    return -3;
  }
  if (mode == LOGIN_MODE_ACCOUNT) {
    if (isVisible()) {
      startLoginThread(LoginPassword, user, password);
      return 0;
    }
    if (m_loginThread.isRunning()) return 0;
    const int result = loginSync(LoginPassword, user, password);
    if (result != 0) {
      // Tried once more while the dialog opens; a success there stores the
      // auto-login choice again.
      m_autoLoginOnSuccess = true;
      startLoginThread(LoginPassword, user, password);
    }
    return result;
  }
  if (mode == LOGIN_MODE_SCAN) {
    if (isVisible()) {
      startLoginThread(LoginQRCode, QString(), password);
      return 0;
    }
    if (m_loginThread.isRunning()) return 0;
    return loginSync(LoginRefreshToken, QString(), m_settings.scanRefreshToken.reveal());
  }
  return -1;
}

int LoginWidget::loginSync(int method, const QString& user, const QString& password) {
  showInfo(tr("Logining..."), false);
  QString msg;
  m_loginThread.setParams(method, user, password);
  // The login asks the cloud: off this thread, whose event loop goes on.
  m_syncLoginRunning = true;
  const int result =
      KalmoraClientFunction::callOffThread([&] { return callLogin(method, user, password, msg); });
  m_syncLoginRunning = false;
  slotLoginResult(static_cast<LoginMethod>(method), result, msg);
  return result;
}

void LoginWidget::leaveLoginAttempt() {
  ++m_loginAttempt;
  dropPendingSignIn();
  // Nothing the user waits for runs: Login is theirs again (a local login
  // waits for the worker, a cloud one starts when the worker is free).
  m_LoginBtn->setEnabled(true);
}

void LoginWidget::slotLoginThreadFinished() {
  if (m_loginThread.isRunning()) return;
  const int method = m_pendingMethod;
  const QString user = m_pendingUser;
  const LogSecret secret = m_pendingSecret;
  dropPendingSignIn();
  // A scan only while its confirmed code still waits for it.
  const bool scanWaits = stackedWidget->currentIndex() == 0 && m_loginMode == LOGIN_MODE_SCAN && qrCodeWt->status() == 5;
  if (method >= 0 && (method != LoginQRCode || scanWaits)) {
    startLoginThread(method, user, secret.reveal());
    return;
  }
  m_LoginBtn->setEnabled(true);
}

void LoginWidget::slotAttemptResult(int attempt, LoginMethod method, int ret, QString msg) {
  if (attempt == m_loginAttempt) {
    slotLoginResult(method, ret, msg);
    return;
  }
  // The button comes back when the worker has ended (slotLoginThreadFinished).
  if (ret != 0) return;
  // A sign-in the user left is not kept: no global, row or choice names its
  // account, and the session it opened ends (unless a later sign-in, which
  // ended it first, stands now).
  qInfo("login: a cloud sign-in the user left succeeded; its session is ended");
  if (attempt == m_startedAttempt && !m_loginCall && g_clientFunction) {
    // Here and in the SDK, which holds the session's tokens and renews them.
    g_clientFunction->signOut();
  }
}

void LoginWidget::slotLoginResult(LoginMethod method, int ret, QString msg) {
  if (ret == 0) {
    // The attempt that succeeded names the account.
    const QString user = method == LoginPassword ? m_loginThread.user() : QString::fromUtf8(g_cloudUserName);
    if (method == LoginPassword) {
      setOwnerKey(g_cloudUserName, sizeof g_cloudUserName, user.toUtf8().constData());
      setLoginPassword(g_cloudUserPassword, m_loginThread.password().toUtf8().constData());
    } else {
      setLoginPassword(g_cloudUserPassword, "");
    }
    g_isCloudLogin = true;
    const bool keep = m_RememberPwdChk->isChecked() || m_AutoLoginChk->isChecked() || m_settings.cloudAutoLogin;
    accounts::saveUserRow(method, user, m_loginThread.password(), m_RememberPwdChk->isChecked(), keep);
    if (m_autoLoginOnSuccess && method == LoginPassword && m_AutoLoginChk->isChecked()) {
      m_settings.cloudAutoLogin = true;
      saveLoginConfig();
    }
    m_autoLoginOnSuccess = false;
    // The worker fetches the share permissions.
    if (g_clientFunction && !m_loginCall) g_clientFunction->requestSharePermission();
    m_LoginBtn->setEnabled(true);
    QDialog::accept();
    reportLoginEvent(0, QString());
    return;
  }
  if (ret == 999 || ret == 10040102 || ret == 10040103) {
    showInfo(tr("Logining..."), false);
    return;
  }
  // While the worker still ends, the button comes back with its end
  // (slotLoginThreadFinished): a press now would be ignored.
  if (!m_loginThread.isRunning()) m_LoginBtn->setEnabled(true);
  m_autoLoginOnSuccess = false;
  reportLoginEvent(ret, msg);
  // A failed scan sign-in marks the code it came from; a password sign-in
  // that fails while the QR page shows leaves the code on show as it is.
  if (method == LoginQRCode && stackedWidget->currentIndex() == 0 && m_loginMode == LOGIN_MODE_SCAN &&
      qrCodeWt->status() == 5) {
    refrushLb->setText(tr("<u>Rescan QR code</u>"));
    qrCodeWt->setStatus(9);
  }
  const QString text = getCloudLoginFailureText(method, ret);
  showInfo(text, loginTextHasLink(text));
}

void LoginWidget::showInfo(const QString& text, bool rich) {
  m_shownInfo = text;
  m_shownRich = rich;
  QString shown = text;
  if (!m_choicesNotKept.isEmpty()) {
    const QString note = rich ? m_choicesNotKept.toHtmlEscaped() : m_choicesNotKept;
    shown = text.isEmpty() ? note : text + (rich ? QStringLiteral("<br/>") : QStringLiteral("\n")) + note;
  }
  m_lblTextInfo->setTextFormat(rich ? Qt::RichText : Qt::PlainText);
  m_lblTextInfo->setOpenExternalLinks(rich);
  m_lblTextInfo->setText(shown);
}

int LoginWidget::autoLogin() {
  int result = -1;
  m_autoLoginRunning = true;
  if (m_settings.localAutoLogin) {
    const DbUserInfo* row = accounts::findUser(m_userList, m_settings.localLastUser, 0);
    const QString pw = row ? accounts::rowPassword(*row) : QString();
    result = doLogin(LOGIN_MODE_LOCAL, m_settings.localLastUser, pw);
  }
  if (g_factoryRepairMode != 0) {
    m_autoLoginRunning = false;
    return result;
  }
  if (m_settings.cloudAutoLogin) {
    const DbUserInfo* row = accounts::findUser(m_userList, m_settings.cloudLastUser, 1);
    const QString pw = row ? accounts::rowPassword(*row) : QString();
    result = doLogin(LOGIN_MODE_ACCOUNT, m_settings.cloudLastUser, pw);
    if (result != 0) {
      m_AutoLoginChk->setChecked(true);
      m_settings.cloudAutoLogin = false;
      clearStoredAutoLogin("CloudUser", true);
    }
  }
  if (m_settings.scanAutoLogin && !m_loginThread.isRunning()) {
    m_loginStartTime = QDateTime::currentDateTime();
    result = loginSync(LoginRefreshToken, QString(), m_settings.scanRefreshToken.reveal());
    if (result != 0) {
      scanAutoLoginBox->setChecked(true);
      m_settings.scanAutoLogin = false;
      clearStoredAutoLogin("ScanCodeUser", true);
    }
  }
  m_autoLoginRunning = false;
  return result;
}

void LoginWidget::reportLoginEvent(int code, const QString& msg) {
  LoginAnalyticsInfo info;
  info.isLocalLogin = m_loginMode == LOGIN_MODE_LOCAL;
  info.rememberPassword = m_RememberPwdChk->isChecked();
  info.autoLogin = m_AutoLoginChk->isChecked();
  info.success = code == 0;
  info.loginSeconds = static_cast<int>(m_loginStartTime.secsTo(QDateTime::currentDateTime()));
  if (code != 0)
    info.failReason = msg.isEmpty() ? QStringLiteral("error code=%1,error msg is empty").arg(code) : msg;
  info.userName = g_clientFunction ? g_clientFunction->userId() : QString();
  if (DataAcquisionCtrl* a = DataAcquisionCtrl::getInstance()) a->recordLogin(info);
}

// ---------------------------------------------------------------------------
// QR-code login

void LoginWidget::slotCloudLoginModeChanged() {
  refrushLb->clear();
  showInfo(QString(), false);
  // A scan that waited for the worker is of the code that goes now.
  if (m_pendingMethod == LoginQRCode) dropPendingSignIn();
  if (m_loginMode == LOGIN_MODE_LOCAL) return;
  if (stackedWidget->currentIndex() == 1) {
    scanCodeModeLb->setText(tr("<u>Scan the code to log in using the APP</u>"));
    m_loginMode = LOGIN_MODE_ACCOUNT;
    qrCodeWt->setStatus(0);
  } else {
    scanCodeModeLb->setText(tr("<u>Login with account and password</u>"));
    m_loginMode = LOGIN_MODE_SCAN;
    qrCodeWt->setQRCodeText(QString());
    qrCodeWt->setStatus(1);
    if (g_clientFunction) g_clientFunction->requestLoginQRCode();
  }
}

void LoginWidget::slotGetLoginQRCodeResult(int code, QString msg, QString fixedCode, QString strToken) {
  if (stackedWidget->currentIndex() != 0) return;
  // A code in use (shown, scanned or signing in) is replaced only by the one
  // the user asks for: an answer that comes now is that of an earlier request.
  const int s = qrCodeWt->status();
  if (s == 2 || s == 3 || s == 4 || s == 5) return;
  // A code too long for a QR code would show as an empty square: the
  // answer cannot be used.
  if (!strToken.isEmpty() && !QRCodeWidget::canEncode(fixedCode + strToken)) {
    qWarning("login: the cloud's login code (%d characters) does not fit in a QR code", int(fixedCode.size() + strToken.size()));
    strToken.clear();
    code = -200;
    msg.clear();
  }
  if (!strToken.isEmpty()) {
    m_qrToken = LogSecret(strToken);
    m_qrRefusedChecks = 0;
    refrushLb->clear();
    qrCodeWt->setQRCodeText(fixedCode + strToken);
    qrCodeWt->setStatus(2);
    m_qrStatusTimer->start(1000);
  } else {
    // The cloud's own words, else the cause the code names (an answer
    // without a token is one that could not be used).
    showInfo(msg.isEmpty() ? getLoginErrorText(code == 0 ? -200 : code, true) : msg, false);
    refrushLb->setText(tr("<u>Click to refresh</u>"));
    qrCodeWt->setStatus(6);
  }
}

void LoginWidget::slotScanQRCodeCheckTimeout() {
  if (stackedWidget->currentIndex() != 0) {
    refrushLb->setText(tr("<u>Rescan QR code</u>"));
    qrCodeWt->setStatus(7);
    return;
  }
  const int s = qrCodeWt->status();
  if ((s == 2 || s == 3) && g_clientFunction) g_clientFunction->requestCheckScanQRCode(m_qrToken.reveal());
}

void LoginWidget::slotCheckScanQRCodeResult(int code, QString msg, ScanQRCodeStatus scanStatus,
                                            QString strLoginEncrypt, QString strToken) {
  if (stackedWidget->currentIndex() != 0) return;
  if (qrCodeWt->status() != 2 && qrCodeWt->status() != 3) return;  // an answer for a code no longer on show
  // The status of an earlier code (asked before a refresh, answered after the
  // new code came) says nothing of the code on show.
  if (strToken != m_qrToken.reveal()) return;
  if (code != 0) {
    showInfo(msg.isEmpty() ? getLoginErrorText(code, true) : msg, false);
    // A refused check says nothing about the code: ask again; after several
    // refusals in a row the code is shown as expired, with its refresh link.
    if (++m_qrRefusedChecks < kMaxRefusedQrChecks) {
      m_qrStatusTimer->start(1000);
    } else {
      m_qrRefusedChecks = 0;
      qrCodeWt->setStatus(7);
      refrushLb->setText(tr("<u>Click to refresh</u>"));
    }
    return;
  }
  m_qrRefusedChecks = 0;
  switch (static_cast<int>(scanStatus)) {
    case 2:
      refrushLb->setText(tr("<u>Rescan QR code</u>"));
      qrCodeWt->setStatus(3);
      m_qrStatusTimer->start(1000);
      break;
    case 3:
      refrushLb->clear();
      qrCodeWt->setStatus(5);
      m_loginStartTime = QDateTime::currentDateTime();
      // Confirmed after another sign-in was started: that one is left, and
      // this one starts once the worker has ended.
      if (signInUnderWay()) leaveLoginAttempt();
      startLoginThread(LoginQRCode, QString(), strLoginEncrypt);
      break;
    case 4:
      refrushLb->setText(tr("<u>Rescan QR code</u>"));
      qrCodeWt->setStatus(8);
      break;
    default: m_qrStatusTimer->start(1000); break;
  }
}

void LoginWidget::slotQRCodeTimeout() { refrushLb->setText(tr("<u>Click to refresh</u>")); }

void LoginWidget::slotScanCodeLoginedUserName(QString userName, QString accessToken, QString refreshToken) {
  // The account of a token sign-in under way (the thread's attempt the user
  // still waits for, or the automatic one): a sign-in the user left names
  // no account and keeps no token.
  if (!m_syncLoginRunning && m_startedAttempt != m_loginAttempt) {
    qInfo("login: the account of a token sign-in the user left is not taken");
    return;
  }
  m_UserNameCmbBox->setEditText(userName);
  setOwnerKey(g_cloudUserName, sizeof g_cloudUserName, userName.toUtf8().constData());
  // New tokens are kept after every token login (the cloud may rotate them).
  m_settings.scanAccessToken = LogSecret(accessToken);
  m_settings.scanRefreshToken = LogSecret(refreshToken);
  if (m_loginMode != LOGIN_MODE_SCAN) {
    if (m_settings.scanAutoLogin) keepChoices(saveLoginSettings(m_settings));
    return;
  }
  m_settings.cloudAutoLogin = false;
  m_PasswordlineEdit->clear();
  m_AutoLoginChk->setChecked(false);
  m_RememberPwdChk->setChecked(false);
  m_settings.scanAutoLogin = scanAutoLoginBox->isChecked();
  m_settings.scanLastUser = userName;
  saveLoginConfig();
}

// ---------------------------------------------------------------------------
// Events

bool LoginWidget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (stackedWidget->currentIndex() == 0) return false;
      if (m_UserNameCmbBox->hasFocus() &&
          m_UserNameCmbBox->findText(m_UserNameCmbBox->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        UserNameCmbBoxValueChanged();
      onLoginBtnClicked();
      return true;
    }
  }
  if (m_loginMode == LOGIN_MODE_ACCOUNT || m_loginMode == LOGIN_MODE_SCAN) {
    if (watched == m_UserNameCmbBox) {
      if (event->type() == QEvent::FocusIn) m_UserNameCmbBox->lineEdit()->setPlaceholderText(QString());
      if (event->type() == QEvent::FocusOut)
        m_UserNameCmbBox->lineEdit()->setPlaceholderText(tr("Please enter the cloud platform registration account"));
    } else if (watched == m_PasswordlineEdit) {
      if (event->type() == QEvent::FocusIn) m_PasswordlineEdit->setPlaceholderText(QString());
      if (event->type() == QEvent::FocusOut) m_PasswordlineEdit->setPlaceholderText(tr("Please enter your password"));
    } else if (watched == scanCodeModeLb || (watched == refrushLb && !refrushLb->text().isEmpty())) {
      auto* label = static_cast<QLabel*>(watched);
      if (event->type() == QEvent::Enter) label->setStyleSheet(QStringLiteral("color:rgb(29,168,56);font-weight:bold"));
      if (event->type() == QEvent::Leave) label->setStyleSheet(QStringLiteral("color:rgb(29,168,56)"));
      if (event->type() == QEvent::MouseButtonPress) {
        if (watched == scanCodeModeLb) {
          m_accountPage = !m_accountPage;
          stackedWidget->setCurrentIndex(m_accountPage ? 1 : 0);
        } else {
          slotCloudLoginModeChanged();
        }
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void LoginWidget::keyPressEvent(QKeyEvent* event) {
  // Esc does what the close button does.
  if (event->key() == Qt::Key_Escape) {
    onbtnCloseclicked();
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    onLoginBtnClicked();
    return;
  }
  QWidget::keyPressEvent(event);
}

void LoginWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && event->pos().y() <= 80) {
    m_dragging = true;
    m_dragPos = event->pos();
  }
  QDialog::mousePressEvent(event);
}

void LoginWidget::mouseMoveEvent(QMouseEvent* event) {
  if (m_dragging) move(pos() + event->pos() - m_dragPos);
  QDialog::mouseMoveEvent(event);
}

void LoginWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_dragging = false;
  QDialog::mouseReleaseEvent(event);
}

void LoginWidget::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const int titleH = m_lblTextTitle->height();
  const QPixmap title(loginSkin(QStringLiteral("login_title.png")));
  if (!title.isNull()) p.drawPixmap(QRect(5, 5, width() - 10, titleH + 5), title);
  const QPixmap scene(loginSkin(QStringLiteral("login_scene.png")));
  if (!scene.isNull()) p.drawPixmap(QRect(5, titleH + 5, width() - 10, height() - 75), scene);
  QDialog::paintEvent(event);
}

void LoginWidget::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  setFixedSize(size());
  const int side = stackedWidget->height();
  if (side > 0) qrCodeWt->setFixedSize(side, side);
}

// The cloud mode's hints fill their fields: each field is as wide as its hint
// needs (the combo box's arrow and the password's eye button beside it), up to
// what the dialog's fixed width leaves beside the captions.
void LoginWidget::fitFieldsToPlaceholders() {
  const int caption = std::max(m_lblUserName->sizeHint().width(), m_lblPassword->sizeHint().width());
  // Once laid out, the pages' own width bounds the row (the dialog's margins
  // and the mode buttons' spacers take more than a fixed guess).
  int area = width() - 2 * 48;
  if (stackedWidget->isVisible()) area = std::min(area, stackedWidget->width());
  const int room = std::max(160, area - caption - m_btnViewHelp->width() - 3 * 6);
  auto need = [](QLineEdit* e, int beside) {
    const QString hint = e->placeholderText();
    if (hint.isEmpty()) return 160;
    const QMargins m = e->textMargins();
    return e->fontMetrics().horizontalAdvance(hint) + m.left() + m.right() + 12 + beside;
  };
  const int arrow = m_UserNameCmbBox->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
  const int width = std::min(room, std::max({160, need(m_UserNameCmbBox->lineEdit(), arrow), need(m_PasswordlineEdit, 0)}));
  m_UserNameCmbBox->setMinimumWidth(width);
  m_PasswordlineEdit->setMinimumWidth(width);
  // A hint still longer than its field is there in full as the tool tip.
  m_UserNameCmbBox->setToolTip(need(m_UserNameCmbBox->lineEdit(), arrow) > width ? m_UserNameCmbBox->lineEdit()->placeholderText()
                                                                                  : QString());
}
