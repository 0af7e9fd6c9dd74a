#pragma once
// LoginWidget: the frameless, modal login dialog. Three ways in: a local
// account of the local database, a cloud account by user name and password,
// and a cloud account by scanning a QR code with the phone app. The main
// window asks it for the stored automatic logins first (tryAutoLogin) and
// shows it only when they did not succeed.
//
// Choices beyond the plain dialog:
//  - the local password is checked by the database (a slow hash), never
//    against a copy in memory, so the first-run "admin" row stored a moment
//    earlier logs in at once;
//  - one login at a time: Login is ignored while the cloud login the user
//    waits for runs, and the attempt's name and password travel with the
//    worker, so the globals and the stored row name the account that
//    actually logged in; a cloud login the user left (for the local page,
//    Cancel, or a scan confirmed meanwhile) changes nothing when it ends, and
//    a cloud login asked for while it still ends starts after it;
//  - accounts are identified by (name, kind) (login/account_store.h);
//  - a failed automatic cloud login that then succeeds on the retry stores
//    its AutoLogin choice again;
//  - texts that come from the cloud are shown as plain text; only the
//    dialog's own texts that hold a link are rich.
#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QPoint>

#include "function/client_types.h"
#include "login/login_config.h"
#include "login/login_thread.h"
#include "pageif/main_window_views.h"
#include "ostradb/cms_db.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEditPassword;
class QPushButton;
class QRCodeWidget;
class QStackedWidget;
class QTimer;

class LoginWidget : public QDialog, public LoginDialogIf {
  Q_OBJECT
 public:
  explicit LoginWidget(QWidget* parent = nullptr);
  ~LoginWidget() override;

  // LoginDialogIf
  bool tryAutoLogin() override { return autoLogin() == 0; }
  void setLoginTypeOnly(bool cloud) override { setSwitchAccountMode(cloud ? 1 : 0); }
  bool execLogin() override { return exec() == QDialog::Accepted; }

  int autoLogin();
  void setSwitchAccountMode(int mode);
  int onLoginBtnClickedResult() { return onLoginBtnClicked(); }
  int loginMode() const { return m_loginMode; }
  const LoginSettings& settings() const { return m_settings; }
  // Replaces the client core's login for both the worker and the hidden
  // dialog's synchronous login (tests).
  void setLoginCall(LoginThread::LoginCall call);
  LoginThread& loginThread() { return m_loginThread; }
  // The initial password of the built-in "admin" account: the ini key
  // UI_CONFIG/AdminInitialPassword, default "907315".
  static QString adminInitialPassword();

 public slots:
  void slotLoginResult(LoginMethod method, int ret, QString msg);

 private slots:
  // A result of the login thread: taken only for the attempt the user still
  // waits for (slotLoginResult).
  void slotAttemptResult(int attempt, LoginMethod method, int ret, QString msg);
  int onLoginBtnClicked();
  void onCancelBtnClicked();
  void UserNameCmbBoxValueChanged();
  void UserNameCmbBoxTextChanged();
  void onbtnCloseclicked();
  void AutoLoginChkStateChanged();
  void onViewHelpBtnClicked();
  void onLoginTypeLocalBtnClicked();
  void onLoginTypeCloudBtnClicked();
  void slotQRCodeTimeout();
  void slotCloudLoginModeChanged();
  void slotGetLoginQRCodeResult(int code, QString msg, QString fixedCode, QString strToken);
  // The status of the QR code strToken: taken only for the code on show.
  void slotCheckScanQRCodeResult(int code, QString msg, ScanQRCodeStatus scanStatus, QString strLoginEncrypt,
                                 QString strToken);
  void slotScanQRCodeCheckTimeout();
  void slotScanCodeLoginedUserName(QString userName, QString accessToken, QString refreshToken);
  // The worker has ended: a sign-in that waited for it starts, else Login
  // is offered again.
  void slotLoginThreadFinished();
  void deleteUser(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void fitFieldsToPlaceholders();
  friend class LoginWidgetTestPeer;
  void setupForm();
  void initAccounts();
  void firstRunAccount();
  void loadUsers();
  void loadLoginConfig();
  int saveLoginConfig();
  // Tells a refused store of the choices (stored false); returns stored.
  bool keepChoices(bool stored);
  void refreshUserCombo(const QString& selectName);
  void fillPassword(const QString& name);
  void fillStoredPassword(const QString& password);
  int doLogin(int mode, const QString& user, const QString& password);
  int loginSync(int method, const QString& user, const QString& password);
  int callLogin(int method, const QString& user, const QString& password, QString& msg);
  // Starts the sign-in on the worker, or, while the worker still ends a
  // sign-in the user left, once it has ended.
  void startLoginThread(int method, const QString& user, const QString& password);
  // True while the sign-in the user waits for runs or waits for the worker.
  bool signInUnderWay() const;
  void dropPendingSignIn();
  void reportLoginEvent(int code, const QString& msg);
  void showInfo(const QString& text, bool rich);
  void setTabStyle(QPushButton* b, bool selected, bool rounded);
  void waitForLoginThread();
  // The user left the cloud login under way (chose the local login, closed
  // the dialog): what it brings changes nothing.
  void leaveLoginAttempt();

  // form
  QLabel* m_lblTextTitle = nullptr;
  QPushButton* m_btnClose = nullptr;
  QPushButton* m_LoginTypeLocalBtn = nullptr;
  QPushButton* m_LoginTypeCloudBtn = nullptr;
  QStackedWidget* stackedWidget = nullptr;
  QWidget* qrcodeLogin = nullptr;
  QWidget* accountLogin = nullptr;
  QRCodeWidget* qrCodeWt = nullptr;
  QLabel* qrcodeHintLb = nullptr;
  QLabel* versionHintLb = nullptr;
  QLabel* refrushLb = nullptr;
  QCheckBox* scanAutoLoginBox = nullptr;
  QLabel* m_lblUserName = nullptr;
  QComboBox* m_UserNameCmbBox = nullptr;
  QPushButton* m_btnViewHelp = nullptr;
  QLabel* m_lblPassword = nullptr;
  QLineEditPassword* m_PasswordlineEdit = nullptr;
  QCheckBox* m_RememberPwdChk = nullptr;
  QCheckBox* m_AutoLoginChk = nullptr;
  QPushButton* m_LoginBtn = nullptr;
  QPushButton* m_CancelBtn = nullptr;
  QLabel* scanCodeModeLb = nullptr;
  QLabel* m_lblTextInfo = nullptr;

  QList<DbUserInfo> m_userList;
  DbUserInfo m_userInfo;
  int m_language = 0;
  bool m_accountPage = true;
  LogSecret m_qrToken;  // prints as *** in a log
  // A sign-in asked for while one the user left still held the worker: it
  // starts when the worker has ended (method -1: none waits).
  int m_pendingMethod = -1;
  QString m_pendingUser;
  LogSecret m_pendingSecret;  // the password or scan token; prints as *** in a log
  QTimer* m_qrStatusTimer = nullptr;
  // Status checks of the code on show the cloud refused in a row: the check
  // is asked again until kMaxRefusedQrChecks, then the code counts as expired.
  static constexpr int kMaxRefusedQrChecks = 3;
  int m_qrRefusedChecks = 0;
  LoginSettings m_settings;
  int m_loginMode = LOGIN_MODE_LOCAL;
  bool m_switchAccountMode = false;
  bool m_autoLoginRunning = false;
  // A cloud password login under way stores its automatic login when it succeeds.
  bool m_autoLoginOnSuccess = false;
  bool m_dragging = false;
  QPoint m_dragPos;
  LoginThread m_loginThread;
  // The attempt whose result is taken, and the last one started.
  int m_loginAttempt = 0;
  int m_startedAttempt = 0;
  bool m_syncLoginRunning = false;  // loginSync waits for its login
  LoginThread::LoginCall m_loginCall;
  QDateTime m_loginStartTime;
  // The text showInfo was last given (the label shows it with the note of
  // choices not kept, while that stands).
  QString m_shownInfo;
  bool m_shownRich = false;
  QString m_choicesNotKept;
  // Why the first run's built-in account is not stored (empty when it is).
  QString m_builtInNotStored;
};
