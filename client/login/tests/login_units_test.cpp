// The error texts, the "LoginConfig" document, the account rows by name and
// kind, the lock-screen check and the password change, and what reaches the
// database file.
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>

#include "app/client_config.h"
#include "login/lock_screen_widget.h"
#include "login/login_config.h"
#include "login/login_error_text.h"
#include "login/password_modify_dlg.h"
#include "login_test_support.h"

TEST(LoginErrorText, EveryCodeHasItsText) {
  const struct {
    int code;
    const char* text;
  } table[] = {
      {-122, "ipc_err_user_not_find"},
      {-119, "ipc_err_rsp_timeout"},
      {-118, "ipc_err_invalid_random_data"},
      {-117, "ipc_err_invalid_session"},
      {-116, "ipc_err_auth_code_null"},
      {-108, "ipc_err_login_server_timeout"},
      {-105, "ipc_err_user_password"},
      {-104, "ipc_err_dev_lock"},
      {-103, "ipc_err_not_find_dev"},
      {-102, "ipc_err_socket"},
      {-101, "ipc_err_invalid_addr"},
      {-100, "ipc_err_outoff_memory"},
      {10040001, "Parameter verification exception, please try again later"},
      {10040101, "Login has expired,please login again"},
      {10040111, "Login has expired,please login again"},
      {10040112, "Long time unused, please login again"},
      {10040113, "Your password has been changed. To confirm account security,please login again"},
      {10040114, "Account cancelled, please reapply"},
      {30000611, "Account cancelled, please reapply"},
      {10040301, "Service unavailable, please try again later"},
      {10040302, "Access is too frequent, please try again later"},
      {10040401, "Wrong request, please try again later"},
      {10040501, "Method not allowed, please try again later"},
      {10040601, "Request cannot be accepted, please try again later"},
      {10050097, "Status has changed,please login again"},
      {10050098, "Server error,please try again later"},
      {10050099, "Server error,please try again later"},
      {30100204, "Account or password error, please try again"},
      {30100205, "Account locked, please try again later"},
      {30100206, "Account frozen, please handle through mobile app"},
      {30100207, "Too many incorrect account or password attempts, please try again another day"},
      {-150, "ipc_err_unkown(-150)"},
      {999, "ipc_err_unkown(999)"},
      {0, "ipc_err_unkown"},
  };
  for (const auto& row : table) {
    EXPECT_EQ(getLoginErrorText(row.code, true), QString::fromUtf8(row.text)) << row.code;
    EXPECT_FALSE(loginTextHasLink(getLoginErrorText(row.code, true))) << row.code;
  }
  EXPECT_EQ(getLoginErrorText(-150, false), "ipc_err_unkown");
  const QString retired = getLoginErrorText(-228, true);
  EXPECT_TRUE(loginTextHasLink(retired));
  EXPECT_TRUE(retired.contains("https://")) << retired.toStdString();
  EXPECT_TRUE(retired.contains("/cient-software.html"));
}

using LoginConfigDoc = LoginStateTest;

TEST_F(LoginConfigDoc, WritesOnlyLoginConfigAndReadsItBack) {
  ASSERT_EQ(cms_db_saveJsonData("SystemConfig", R"({"VideoPageConfig":{"page":3}})"), 0);
  LoginSettings s;
  s.localAutoLogin = true;
  s.localLastUser = "admin";
  s.cloudLastUser = "demo@kalmora.test";
  s.scanAutoLogin = true;
  s.scanLastUser = "scan@x";
  s.scanAccessToken = "acc-token";
  s.scanRefreshToken = "ref-token";
  s.loginMode = LOGIN_MODE_SCAN;
  ASSERT_TRUE(saveLoginSettings(s));
  const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(storedDocument())).object();
  EXPECT_EQ(root.value("VideoPageConfig").toObject().value("page").toInt(), 3);
  const QJsonObject login = root.value("LoginConfig").toObject();
  EXPECT_EQ(login.value("ScanCodeUser").toObject().value("refreshToken").toString(), "ref-token");
  EXPECT_EQ(login.value("ScanCodeUser").toObject().value("AccessToken").toString(), "acc-token");
  EXPECT_TRUE(login.value("CloudUser").toObject().contains("AutoLogin"));
  EXPECT_EQ(login.value("UserWithoutAutoLogin").toInt(), 2);
  LoginSettings back;
  ASSERT_EQ(loadLoginSettings(&back), LoginConfigRead::Read);
  EXPECT_TRUE(back.localAutoLogin);
  EXPECT_EQ(back.scanLastUser, "scan@x");
  EXPECT_EQ(back.scanRefreshToken, "ref-token");
  EXPECT_EQ(back.loginMode, LOGIN_MODE_SCAN);
  // The tokens are sealed at rest with the document.
  EXPECT_FALSE(databaseHolds("ref-token"));
  EXPECT_FALSE(databaseHolds("acc-token"));
}

TEST_F(LoginConfigDoc, ATextThatIsNotAnObjectIsNeitherReadNorOverwritten) {
  ASSERT_EQ(cms_db_saveJsonData("SystemConfig", "[1,2]"), 0);
  LoginSettings s;
  s.localLastUser = "kept";
  EXPECT_EQ(loadLoginSettings(&s), LoginConfigRead::NotObject);
  EXPECT_EQ(s.localLastUser, "kept");
  EXPECT_FALSE(saveLoginSettings(s));
  EXPECT_EQ(storedDocument(), "[1,2]");
  // The auto-login edit writes even then: the document holds only "LoginConfig".
  EXPECT_TRUE(clearStoredAutoLogin("CloudUser", true));
  const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(storedDocument())).object();
  EXPECT_FALSE(root.value("LoginConfig").toObject().value("CloudUser").toObject().value("AutoLogin").toBool(true));
}

TEST_F(LoginConfigDoc, MissingMembersKeepTheirDefaults) {
  LoginSettings s;
  EXPECT_EQ(parseLoginSettings("", &s), LoginConfigRead::Missing);
  EXPECT_EQ(parseLoginSettings(R"({"LoginConfig":{"CloudUser":{"LastLoginUser":"c"}}})", &s), LoginConfigRead::Read);
  EXPECT_EQ(s.cloudLastUser, "c");
  EXPECT_FALSE(s.cloudAutoLogin);
  EXPECT_EQ(s.loginMode, 0);
}

using Accounts = LoginStateTest;

TEST_F(Accounts, ACloudAccountNamedLikeALocalOneNeitherReplacesNorDeletesIt) {
  ASSERT_EQ(accounts::saveUserRow(0, "admin", "local-pw", true, true), 0);
  EXPECT_NE(accounts::saveUserRow(1, "admin", "cloud-pw", true, true), 0);
  EXPECT_EQ(accounts::checkLocalUser("admin", "local-pw"), 0);
  EXPECT_EQ(accounts::deleteUser("admin", 1), 0);
  const QList<DbUserInfo> rows = accounts::loadUsers();
  ASSERT_NE(accounts::findUser(rows, "admin", 0), nullptr);
  EXPECT_EQ(accounts::findUser(rows, "admin", 1), nullptr);
  EXPECT_EQ(accounts::checkLocalUser("admin", "local-pw"), 0);
}

TEST_F(Accounts, CloudRowsKeepAPasswordOnlyWhenItMustBeGivenBack) {
  ASSERT_EQ(accounts::saveUserRow(1, "a@x", "pw-kept", true, true), 0);
  ASSERT_EQ(accounts::saveUserRow(1, "b@x", "pw-not-kept", false, false), 0);
  ASSERT_EQ(accounts::saveUserRow(2, "c@x", "scan-token-value", false, true), 0);
  const QList<DbUserInfo> rows = accounts::loadUsers();
  EXPECT_EQ(accounts::rowPassword(*accounts::findUser(rows, "a@x", 1)), "pw-kept");
  EXPECT_EQ(accounts::rowPassword(*accounts::findUser(rows, "b@x", 1)), "");
  EXPECT_EQ(accounts::rowPassword(*accounts::findUser(rows, "c@x", 2)), "");
  EXPECT_EQ(accounts::findUser(rows, "c@x", 2)->loginMode, 2);
  // A cloud row never checks as a local account.
  EXPECT_NE(accounts::checkLocalUser("a@x", "pw-kept"), 0);
  EXPECT_FALSE(databaseHolds("pw-kept"));
  EXPECT_FALSE(databaseHolds("scan-token-value"));
}

TEST_F(Accounts, OverLongTextsAreRefusedNotCut) {
  const QString longText(32, QChar('x'));
  EXPECT_NE(accounts::saveUserRow(0, longText, "pw", true, true), 0);
  EXPECT_NE(accounts::saveUserRow(0, "admin", longText, true, true), 0);
  EXPECT_TRUE(accounts::loadUsers().isEmpty());
}

using LockScreen = LoginStateTest;

TEST_F(LockScreen, UnlocksOnlyWithAPasswordTheUserKnows) {
  setLoginPassword(g_cloudUserPassword, "CloudPw");
  setLoginPassword(g_localUserPassword, "LocalPw");
  const struct {
    const char* typed;
    bool ok;
  } table[] = {{"", false}, {"CloudPw", true}, {"LocalPw", true}, {"cloudpw", false}, {"other", false}};
  for (const auto& row : table) EXPECT_EQ(LockScreenWidget::checkPassword(row.typed), row.ok) << row.typed;
}

TEST_F(LockScreen, AfterATokenOnlySignInTheRememberedLocalAccountUnlocks) {
  EXPECT_FALSE(LockScreenWidget::canUnlock());
  ASSERT_EQ(accounts::saveUserRow(0, "admin", "local-pw", false, true), 0);
  EXPECT_TRUE(LockScreenWidget::canUnlock());
  EXPECT_TRUE(LockScreenWidget::checkPassword("local-pw"));
  EXPECT_FALSE(LockScreenWidget::checkPassword("wrong"));
}

TEST_F(LockScreen, CloseAndEscapeDoNotEndTheLock) {
  setLoginPassword(g_localUserPassword, "LocalPw");
  LockScreenWidget lock;
  lock.show();
  lock.close();  // Alt+F4 or the window manager
  EXPECT_TRUE(lock.isVisible());
  lock.reject();
  EXPECT_TRUE(lock.isVisible());
  auto* edit = lock.findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  edit->setText("LocalPw");
  lock.onBtnOkClicked();
  EXPECT_FALSE(lock.isVisible());
  EXPECT_TRUE(lock.unlocked());
}

using PasswordChange = LoginStateTest;

TEST_F(PasswordChange, EachCheckHasItsMessageAndASuccessStoresTheNewPassword) {
  ASSERT_EQ(accounts::saveUserRow(0, "admin", "old-pw", true, true), 0);
  setOwnerKey(g_localUserName, sizeof g_localUserName, "admin");
  LoginSettings s;
  s.localAutoLogin = true;
  ASSERT_TRUE(saveLoginSettings(s));
  PasswordModifyDlg dlg;
  const struct {
    const char *oldPw, *newPw, *confirm, *message;
  } table[] = {
      {"bad", "n1", "n1", "old password input error"},
      {"old-pw", "", "", "new password can't is empty"},
      {"old-pw", "old-pw", "old-pw", "The new password is the same as the old one"},
      {"old-pw", "n1", "n2", "twice new password is different"},
      {"old-pw", "0123456789012345678901234567890123", "0123456789012345678901234567890123",
       "modify password failed"},
  };
  for (const auto& row : table) EXPECT_EQ(dlg.modify(row.oldPw, row.newPw, row.confirm), row.message) << row.message;
  EXPECT_EQ(accounts::checkLocalUser("admin", "old-pw"), 0);  // nothing changed so far
  EXPECT_EQ(dlg.modify("old-pw", "new-secret", "new-secret"), "");
  EXPECT_EQ(accounts::checkLocalUser("admin", "new-secret"), 0);
  EXPECT_NE(accounts::checkLocalUser("admin", "old-pw"), 0);
  EXPECT_STREQ(g_localUserPassword, "new-secret");
  LoginSettings back;
  loadLoginSettings(&back);
  EXPECT_FALSE(back.localAutoLogin);
  EXPECT_EQ(accounts::loadUsers().front().rememberPassword, 0);
  EXPECT_FALSE(databaseHolds("new-secret"));
}

TEST_F(PasswordChange, AMissingAccountIsRefusedAndNoNamelessRowAppears) {
  setOwnerKey(g_localUserName, sizeof g_localUserName, "ghost");
  PasswordModifyDlg dlg;
  EXPECT_EQ(dlg.modify("", "new", "new"), "old password input error");
  g_localUserName[0] = '\0';
  EXPECT_EQ(dlg.modify("", "new", "new"), "old password input error");
  DbUserInfo rows[8];
  int count = 8;
  ASSERT_EQ(cms_db_loadUser(rows, &count), 0);
  EXPECT_EQ(count, 0);
}
