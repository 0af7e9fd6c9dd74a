// The error texts, the "LoginConfig" document, the account rows by name and
// kind, the lock-screen check and the password change, and what reaches the
// database file.
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTranslator>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "app/client_config.h"
#include "login/lock_screen_widget.h"
#include "login/login_config.h"
#include "login/login_error_text.h"
#include <QSet>
#include "login/password_modify_dlg.h"
#include "clienttesting/refused_table.h"
#include "login_test_support.h"

#include <sqlite3.h>

// Each row pairs a code with its exact text, so rewording a text in the lookup means changing its
// row here. Some codes share one, such as 10040114 and 30000611. The last three rows cover the
// fallback: unlisted codes -150 and 999 are shown with their number in brackets, while 0 gives the
// bare word.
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
  // EXPECT checks go on after a failure, and the streamed code names the row, so one run reports
  // every bad row.
  for (const auto& row : table) {
    EXPECT_EQ(getLoginErrorText(row.code, true), QString::fromUtf8(row.text)) << row.code;
    EXPECT_FALSE(loginTextHasLink(getLoginErrorText(row.code, true))) << row.code;
  }
  // With false as the second argument the same unlisted code loses its number: "ipc_err_unkown"
  // instead of "ipc_err_unkown(-150)".
  EXPECT_EQ(getLoginErrorText(-150, false), "ipc_err_unkown");
  // In contrast to the codes in the table, which must give a text without a link, -228 must give
  // one with a link. Parts of the text are matched here, not the whole.
  const QString retired = getLoginErrorText(-228, true);
  EXPECT_TRUE(loginTextHasLink(retired));
  EXPECT_TRUE(retired.contains("https://")) << retired.toStdString();
  EXPECT_TRUE(retired.contains("/cient-software.html"));
}

// Each way a cloud login fails has its own words: the network, the server's
// certificate, the server, the password. None of them is the unknown-error
// text or another class's text.
TEST(LoginErrorText, FailureClassesNameTheirCause) {
  struct Row {
    const char* what;
    // The first argument of getCloudLoginFailureText. It matters because one code can mean
    // different things: 10040101 blames the password for method 1 but an expired login for methods
    // 2 and 3, as the last checks of this test show.
    int method;
    int code;
  } rows[] = {
      {"no host", 1, -2},          {"not reached", 1, -3},      {"slow cloud", 1, -4},
      {"refused certificate", 1, -8}, {"empty answer", 1, -9},  {"too large", 1, -11},
      {"unreadable answer", 1, -200}, {"wrong password", 1, 10040101}, {"plain http business domain", 1, -12},
      {"business domain that is no address", 1, -13},
  };
  // Holds the texts of the rows already passed, so each row is compared with all those before it.
  // When two classes share their words, the later one fails.
  QSet<QString> seen;
  for (const Row& r : rows) {
    const QString text = getCloudLoginFailureText(r.method, r.code);
    EXPECT_FALSE(text.startsWith("ipc_err_unkown")) << r.what << ": " << text.toStdString();
    EXPECT_NE(text, "Login failed and the password was incorrect") << r.what;
    // The wrong-password row is exempt because its own text names the password. For the other rows
    // the word would send the user after the wrong cause.
    if (r.code != 10040101) EXPECT_FALSE(text.contains("password")) << r.what;
    EXPECT_FALSE(seen.contains(text)) << r.what << " shares its text: " << text.toStdString();
    seen.insert(text);
  }
  EXPECT_TRUE(getCloudLoginFailureText(1, -8).contains("certificate"));
  EXPECT_TRUE(getCloudLoginFailureText(1, -4).contains("network"));
  // getLoginErrorText gives "Login has expired,please login again" for this code. For method 1 the
  // text has to be the one that code 30100204 has there.
  EXPECT_EQ(getCloudLoginFailureText(1, 10040101), "Account or password error, please try again");
  // A scan or refresh-token login refused with 10040101 has expired indeed.
  EXPECT_EQ(getCloudLoginFailureText(3, 10040101), "Login has expired,please login again");
  EXPECT_EQ(getCloudLoginFailureText(2, 10040101), "Login has expired,please login again");
}

using LoginConfigDoc = LoginStateTest;

// The settings are checked twice after the save: first in the raw JSON, then through
// loadLoginSettings. A member name changed in both the writer and the reader would survive a round
// trip but lose what is already stored, and the raw check catches that.
TEST_F(LoginConfigDoc, WritesOnlyLoginConfigAndReadsItBack) {
  // Another owner's member goes in first, so a save that replaced the whole document instead of
  // merging into it would lose page 3.
  ASSERT_EQ(cms_db_saveJsonData("SystemConfig", R"({"VideoPageConfig":{"page":3}})"), 0);
  LoginSettings s;
  s.localAutoLogin = true;
  s.localLastUser = "admin";
  s.cloudLastUser = "demo@kalmora.test";
  s.scanAutoLogin = true;
  s.scanLastUser = "scan@x";
  s.scanAccessToken = LogSecret("acc-token");
  s.scanRefreshToken = LogSecret("ref-token");
  s.loginMode = LOGIN_MODE_SCAN;
  ASSERT_TRUE(saveLoginSettings(s));
  const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(storedDocument())).object();
  EXPECT_EQ(root.value("VideoPageConfig").toObject().value("page").toInt(), 3);
  const QJsonObject login = root.value("LoginConfig").toObject();
  EXPECT_EQ(login.value("ScanCodeUser").toObject().value("refreshToken").toString(), "ref-token");
  EXPECT_EQ(login.value("ScanCodeUser").toObject().value("AccessToken").toString(), "acc-token");
  EXPECT_TRUE(login.value("CloudUser").toObject().contains("AutoLogin"));
  // The literal 2 pins the number stored after a save with LOGIN_MODE_SCAN. Giving the constant
  // another value would change the meaning of documents already stored, and would fail here.
  EXPECT_EQ(login.value("UserWithoutAutoLogin").toInt(), 2);
  LoginSettings back;
  ASSERT_EQ(loadLoginSettings(&back), LoginConfigRead::Read);
  EXPECT_TRUE(back.localAutoLogin);
  EXPECT_EQ(back.scanLastUser, "scan@x");
  EXPECT_EQ(back.scanRefreshToken.reveal(), "ref-token");
  EXPECT_EQ(back.loginMode, LOGIN_MODE_SCAN);
  // The tokens are sealed at rest with the document.
  EXPECT_FALSE(databaseHolds("ref-token"));
  // databaseHolds searches the raw bytes of the files named Kalmora.db*, so a token left in plain
  // text in the journal counts as well as one in the main file.
  EXPECT_FALSE(databaseHolds("acc-token"));
}

// "[1,2]" is valid JSON but has no members to merge into. The load reports NotObject and leaves
// the caller's struct alone, so "kept" stays, and the save returns false with the stored text
// unchanged.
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
  // The default passed to toBool is true, so a missing AutoLogin would read as true and fail. The
  // check passes when the member is really stored as false.
  EXPECT_FALSE(root.value("LoginConfig").toObject().value("CloudUser").toObject().value("AutoLogin").toBool(true));
}

// A stored document that cannot be read now (its sealed value damaged) is no
// missing one: the login choices are not stored over the other owners' members.
TEST_F(LoginConfigDoc, ADocumentThatCannotBeReadIsNotWrittenOver) {
  ASSERT_EQ(cms_db_saveJsonData("SystemConfig", R"({"VideoPageConfig":{"page":3}})"), 0);
  const std::string db = ClientConfig::getInstance()->databasePath();
  // Runs one statement on a connection of its own, past the cms_db functions, to damage and read
  // the sealed value directly. One step is enough for both uses: the UPDATE ends with SQLITE_DONE,
  // the SELECT gives its row with SQLITE_ROW.
  auto sql = [&db](const char* text, std::string* blob) {
    sqlite3* h = nullptr;
    bool ok = sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    // Waits up to five seconds for a lock held by another connection instead of failing at once as
    // busy.
    sqlite3_busy_timeout(h, 5000);
    sqlite3_stmt* st = nullptr;
    ok = ok && sqlite3_prepare_v2(h, text, -1, &st, nullptr) == SQLITE_OK;
    const int step = ok ? sqlite3_step(st) : SQLITE_ERROR;
    ok = ok && (step == SQLITE_ROW || step == SQLITE_DONE);
    // The bytes are copied before the statement is finalized, because the column pointer is no
    // longer valid after that. The length is passed along since a sealed value may contain zero
    // bytes.
    if (blob && step == SQLITE_ROW)
      blob->assign(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
    // Finalizing a null statement does nothing, so the failed paths can share this cleanup. It
    // comes before the close, as sqlite3_close refuses while a statement is still open.
    sqlite3_finalize(st);
    sqlite3_close(h);
    return ok;
  };
  // Sixty-four zero bytes take the place of the sealed value while the row itself stays. The key
  // is cast because SQLite never treats a text and a blob as equal. An UPDATE that matches no row
  // still ends with SQLITE_DONE, so the load below is what proves the damage.
  ASSERT_TRUE(sql("UPDATE json_data SET secret=CAST(zeroblob(64) AS BLOB) WHERE jkey=CAST('SystemConfig' AS BLOB)",
                  nullptr));
  std::string text, before, after;
  const long rc = cms_db_loadJsonData("SystemConfig", text);
  ASSERT_NE(rc, 0);
  // The error must differ from "not found". With a document that merely seemed absent, the refusal
  // checked below would say nothing about an unreadable one.
  ASSERT_NE(rc, CMS_DB_ERR_NOT_FOUND);
  const char kSealed[] = "SELECT secret FROM json_data WHERE jkey=CAST('SystemConfig' AS BLOB)";
  ASSERT_TRUE(sql(kSealed, &before));
  LoginSettings s;
  s.localLastUser = "admin";
  s.localAutoLogin = true;
  EXPECT_FALSE(saveLoginSettings(s));
  // The sealed bytes are compared before and after, since the document can no longer be loaded as
  // text. Equal bytes mean that the save wrote nothing to this value.
  ASSERT_TRUE(sql(kSealed, &after));
  EXPECT_EQ(after, before) << "the document was replaced by the login choices alone";
}

// An empty text is Missing, which is a different result from NotObject. A "LoginConfig" with a
// single member still counts as Read: cloudLastUser becomes "c", while cloudAutoLogin stays false
// and loginMode stays 0.
TEST_F(LoginConfigDoc, MissingMembersKeepTheirDefaults) {
  LoginSettings s;
  EXPECT_EQ(parseLoginSettings("", &s), LoginConfigRead::Missing);
  EXPECT_EQ(parseLoginSettings(R"({"LoginConfig":{"CloudUser":{"LastLoginUser":"c"}}})", &s), LoginConfigRead::Read);
  EXPECT_EQ(s.cloudLastUser, "c");
  EXPECT_FALSE(s.cloudAutoLogin);
  EXPECT_EQ(s.loginMode, 0);
}

// "SystemConfig" has three owners that read, change and store the whole
// document: the cloud session refreshing the QR login's tokens on its worker
// thread, the live view counting its page, the login settings. Running at
// the same time none of them may store a document read before another's
// change (a lost update).
TEST_F(LoginConfigDoc, OwnersWritingAtOnceLoseNoChange) {
  // The "ScanCodeUser" member has to exist beforehand, because storeRefreshedScanTokens writes
  // nothing without a stored scan login. The token thread would otherwise run its rounds without a
  // single write.
  ASSERT_EQ(cms_db_saveJsonData("SystemConfig", R"({"LoginConfig":{"ScanCodeUser":{"AccessToken":"a0"}}})"), 0);
  // Being constexpr, it can be read inside the thread lambdas without a capture.
  constexpr int kRounds = 150;
  std::thread tokens([] {
    for (int i = 1; i <= kRounds; ++i)
      storeRefreshedScanTokens(QStringLiteral("acc-%1").arg(i), QStringLiteral("ref-%1").arg(i));
  });
  std::thread pages([] {
    for (int i = 0; i < kRounds; ++i)
      updateSystemConfig([](QJsonObject& root) {
        QJsonObject page = root.value("VideoPageConfig").toObject();
        page.insert("Count", page.value("Count").toInt() + 1);
        // toObject() returned a copy, so the raised count reaches the document only through this
        // insert.
        root.insert("VideoPageConfig", page);
        return true;
      });
  });
  // The main thread is the third writer. Even rounds edit "CloudUser" and odd ones "LocalUser", 75
  // each, so both members must exist at the end.
  for (int i = 0; i < kRounds; ++i) clearStoredAutoLogin(i % 2 ? "LocalUser" : "CloudUser", false);
  // Both threads are joined before the document is read, so their last writes are in it. A
  // std::thread destroyed while still joinable would also end the program.
  tokens.join();
  pages.join();
  const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(storedDocument())).object();
  // Each round adds one to the count it has just read. If two writers both started from a document
  // with count 10, one stored change would overwrite the other and the total would end below 150.
  EXPECT_EQ(root.value("VideoPageConfig").toObject().value("Count").toInt(), kRounds) << "no page count was lost";
  const QJsonObject login = root.value("LoginConfig").toObject();
  // One thread writes the tokens in rising order, so the last pair must be number 150. A lower
  // number would mean that another owner stored an older document over it.
  EXPECT_EQ(login.value("ScanCodeUser").toObject().value("AccessToken").toString(), QStringLiteral("acc-%1").arg(kRounds));
  EXPECT_EQ(login.value("ScanCodeUser").toObject().value("refreshToken").toString(), QStringLiteral("ref-%1").arg(kRounds));
  EXPECT_TRUE(login.value("LocalUser").toObject().contains("AutoLogin"));
  EXPECT_TRUE(login.value("CloudUser").toObject().contains("AutoLogin"));
}

// The token refresh changes only the tokens of a stored QR-login member.
TEST_F(LoginConfigDoc, RefreshedTokensAreStoredOnlyForAStoredScanLogin) {
  const struct {
    const char* stored;
    bool written;
  } table[] = {
      {"", false},
      {R"({"VideoPageConfig":{"page":3}})", false},
      {R"({"LoginConfig":{"LocalUser":{"AutoLogin":true}}})", false},
      {"[1,2]", false},
      {R"({"LoginConfig":{"ScanCodeUser":{"LastLoginUser":"scan@x","AccessToken":"old"}},"Other":1})", true},
  };
  // Of the five stored texts only the last has a "ScanCodeUser" member, and only there is a write
  // expected. The others stand for no document, no "LoginConfig", a login of another kind, and a
  // text that is not an object.
  for (const auto& row : table) {
    ASSERT_EQ(cms_db_saveJsonData("SystemConfig", row.stored), 0);
    EXPECT_EQ(storeRefreshedScanTokens("new-acc", "new-ref"), row.written) << row.stored;
    if (!row.written) {
      // Compared as text, so a refused refresh may not even store the same content in another
      // format.
      EXPECT_EQ(storedDocument(), row.stored);
      continue;
    }
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(storedDocument())).object();
    const QJsonObject scan = root.value("LoginConfig").toObject().value("ScanCodeUser").toObject();
    EXPECT_EQ(scan.value("AccessToken").toString(), "new-acc");
    EXPECT_EQ(scan.value("refreshToken").toString(), "new-ref");
    // The user name beside the tokens and the "Other" member beside "LoginConfig" must both come
    // through the refresh unchanged.
    EXPECT_EQ(scan.value("LastLoginUser").toString(), "scan@x");
    EXPECT_EQ(root.value("Other").toInt(), 1);
  }
}

using Accounts = LoginStateTest;

// The first argument of saveUserRow is the kind of account: 0 local, 1 cloud, 2 scan login. A name
// can be held by one kind at a time, so the cloud save is refused. Deleting "admin" as kind 1
// returns 0 although no such row exists, and leaves the local row alone.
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

// All three saves pass a secret. It comes back for a@x, saved with both flags true, but not for
// b@x with both false, nor for c@x, a kind 2 row with only the second flag true.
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
  // The password of a@x was just read back, so it is stored, yet it may not stand in the files as
  // plain text. The scan token was not kept and may not appear either.
  EXPECT_FALSE(databaseHolds("pw-kept"));
  EXPECT_FALSE(databaseHolds("scan-token-value"));
}

// Every stored account is read, however many the cloud logins left behind: a
// local account stored after the first few hundred rows still logs in, and a
// cloud login of its name still does not replace it.
TEST_F(Accounts, AnAccountAfterManyOthersIsStillFound) {
  // The 300 rows go in with one cms_db_saveUser call instead of 300 saveUserRow calls. They get
  // the distinct names c000@x to c299@x and carry no password, since the remaining fields are
  // zero.
  std::vector<DbUserInfo> cloudRows(300);
  for (size_t i = 0; i < cloudRows.size(); ++i) {
    DbUserInfo& r = cloudRows[i];
    std::memset(&r, 0, sizeof r);
    std::snprintf(r.name, sizeof r.name, "c%03zu@x", i);
    r.loginMode = 1;
  }
  ASSERT_EQ(cms_db_saveUser(cloudRows.data(), static_cast<int>(cloudRows.size())), 0);
  ASSERT_EQ(accounts::saveUserRow(0, "late-local", "late-pw", true, true), 0);
  // 300 cloud rows and the local one. A loader with a fixed limit of 300 or fewer would leave out
  // the account this test is about.
  EXPECT_EQ(accounts::loadUsers().size(), 301);
  EXPECT_EQ(accounts::checkLocalUser("late-local", "late-pw"), 0);
  // The exact code matters here: the clash with a row beyond the first 300 has to be recognised as
  // a duplicate, not fail for some other reason.
  EXPECT_EQ(accounts::saveUserRow(1, "late-local", "cloud-pw", true, true), CMS_DB_ERR_DUPLICATE);
  EXPECT_EQ(accounts::checkLocalUser("late-local", "late-pw"), 0);
}

// 32 characters are too many for the name and for the password alike. The empty list at the end
// shows that neither attempt left a row with a shortened text.
TEST_F(Accounts, OverLongTextsAreRefusedNotCut) {
  const QString longText(32, QChar('x'));
  EXPECT_NE(accounts::saveUserRow(0, longText, "pw", true, true), 0);
  EXPECT_NE(accounts::saveUserRow(0, "admin", longText, true, true), 0);
  EXPECT_TRUE(accounts::loadUsers().isEmpty());
}

using LockScreen = LoginStateTest;

// Signed in to a local and a cloud account, then signed out of the cloud one
// (the main window keeps the local sign-in): the signed-out account's
// password no longer unlocks (it did, held in memory after the sign-out).
TEST_F(LockScreen, UnlocksOnlyWithAPasswordTheUserKnows) {
  g_isLocalLogin = g_isCloudLogin = true;
  setLoginPassword(g_cloudUserPassword, "CloudPw");
  setLoginPassword(g_localUserPassword, "LocalPw");
  // Both passwords stay in memory for the whole table and only g_isCloudLogin changes. "CloudPw"
  // unlocks in the second row and fails in the sixth, so the flag decides, not the password still
  // held. "cloudpw" shows that case counts.
  const struct {
    bool cloudSignedIn;
    const char* typed;
    bool ok;
  } table[] = {{true, "", false},       {true, "CloudPw", true},  {true, "LocalPw", true}, {true, "cloudpw", false},
               {true, "other", false},  {false, "CloudPw", false}, {false, "LocalPw", true}};
  for (const auto& row : table) {
    g_isCloudLogin = row.cloudSignedIn;
    EXPECT_EQ(LockScreenWidget::checkPassword(row.typed), row.ok) << row.typed << (row.cloudSignedIn ? "" : " signed out");
  }
}

// The fixture has emptied both passwords in memory, so the stored local row is all there is to
// check against. canUnlock turns from false to true once that row exists.
TEST_F(LockScreen, AfterATokenOnlySignInTheRememberedLocalAccountUnlocks) {
  EXPECT_FALSE(LockScreenWidget::canUnlock());
  ASSERT_EQ(accounts::saveUserRow(0, "admin", "local-pw", false, true), 0);
  EXPECT_TRUE(LockScreenWidget::canUnlock());
  EXPECT_TRUE(LockScreenWidget::checkPassword("local-pw"));
  EXPECT_FALSE(LockScreenWidget::checkPassword("wrong"));
}

// Accounts that cannot be read: the lock and the password change say so
// instead of "wrong password", and nothing is stored in the meantime.
TEST_F(LockScreen, AccountsThatCannotBeReadAreNoWrongPassword) {
  ASSERT_EQ(accounts::saveUserRow(0, "admin", "local-pw", false, true), 0);
  const QString told = accountsUnreadText(CMS_DB_ERR_IO);
  {
    // The table is unreadable while this object lives. The checks after the block need it readable
    // again, so they must stay outside.
    clienttesting::UnreadableTable unreadable(ClientConfig::getInstance()->databasePath(), "users");
    ASSERT_TRUE(unreadable.ok());
    const int checked = accounts::checkLocalUser("admin", "local-pw");
    EXPECT_NE(checked, 0);
    // A nonzero result can mean a wrong password or a failed read, and isWrongPasswordResult tells
    // them apart. Callers that test for nonzero alone would blame the user's typing.
    EXPECT_FALSE(accounts::isWrongPasswordResult(checked)) << checked;

    // checkPassword returns false in both cases, so the reason comes back through this second
    // argument.
    int unread = 0;
    EXPECT_FALSE(LockScreenWidget::checkPassword("local-pw", &unread));
    EXPECT_EQ(unread, CMS_DB_ERR_IO);
    LockScreenWidget lock;
    auto* edit = lock.findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setText("local-pw");
    lock.onBtnOkClicked();
    EXPECT_NE(lock.result(), QDialog::Accepted);
    EXPECT_EQ(lock.message().toStdString(), told.toStdString());

    // The dialog changes the account named in g_localUserName. No login has run in this test, so
    // the name is set by hand.
    setOwnerKey(g_localUserName, sizeof g_localUserName, "admin");
    PasswordModifyDlg dlg;
    EXPECT_EQ(dlg.modify("local-pw", "new-pw", "new-pw").toStdString(), told.toStdString());
    // A cloud account of the name is not stored over a row that could not be read.
    EXPECT_NE(accounts::saveUserRow(1, "admin", "cloud-pw", true, true), 0);
  }
  EXPECT_TRUE(LockScreenWidget::checkPassword("local-pw"));
  // The counterpart to the check in the block: once the table can be read, a wrong password must
  // be classified as one.
  EXPECT_TRUE(accounts::isWrongPasswordResult(accounts::checkLocalUser("admin", "wrong")));
  ASSERT_NE(accounts::findUser(accounts::loadUsers(), "admin", 0), nullptr);
}

TEST_F(LockScreen, CloseAndEscapeDoNotEndTheLock) {
  setLoginPassword(g_localUserPassword, "LocalPw");
  LockScreenWidget lock;
  lock.show();
  lock.close();  // Alt+F4 or the window manager
  EXPECT_TRUE(lock.isVisible());
  // QDialog calls reject() when Esc is pressed, so this covers the key without sending it.
  lock.reject();
  EXPECT_TRUE(lock.isVisible());
  auto* edit = lock.findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  edit->setText("LocalPw");
  lock.onBtnOkClicked();
  EXPECT_FALSE(lock.isVisible());
  EXPECT_EQ(lock.result(), QDialog::Accepted);
}

// Return and the keypad's Enter check the typed password as OK does, from
// the field or from the button with the focus: a wrong one is refused with
// its shake and its words, the right one unlocks. Esc never ends the lock,
// even with the right password typed. Return pressed nothing at all before.
TEST_F(LockScreen, ReturnAndEnterCheckAsOkDoesAndEscapeEndsNothing) {
  // g_isLocalLogin is still false from the fixture. The local password in memory is expected to
  // unlock without it, unlike the cloud password, which needs its flag.
  setLoginPassword(g_localUserPassword, "LocalPw");
  const struct {
    const char* what;
    // Qt has separate codes for the main Return key and the keypad's Enter, so code that handles
    // one does not thereby handle the other.
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* focus;
  } cases[] = {
      {"Return in the field", Qt::Key_Return, Qt::NoModifier, "m_password"},
      {"the keypad's Enter in the field", Qt::Key_Enter, Qt::KeypadModifier, "m_password"},
      {"Return on OK", Qt::Key_Return, Qt::NoModifier, "m_btnOk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new dialog for each case, because an accepted one is closed and the shake count has to
    // start at zero.
    LockScreenWidget lock;
    lock.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lock));
    auto* edit = lock.findChild<QLineEdit*>("m_password");
    ASSERT_NE(edit, nullptr);
    QWidget* focus = lock.findChild<QWidget*>(c.focus);
    ASSERT_NE(focus, nullptr);
    edit->setFocus();
    // The right password is in the field when Esc arrives, so the test would notice if Esc
    // submitted the form as well as if it closed it.
    QTest::keyClicks(edit, "LocalPw");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_TRUE(lock.isVisible()) << "Esc ended the lock";
    edit->setText("wrong");
    focus->setFocus();
    QTest::keyClick(focus, c.key, c.modifiers);
    EXPECT_TRUE(lock.isVisible());
    // Exactly one shake for one key press. A press handled twice, say by the field and again by
    // the default button, would count 2.
    EXPECT_EQ(lock.shakesStarted(), 1);
    EXPECT_EQ(lock.message(), "Wrong password, please try again");
    edit->setText("LocalPw");
    focus->setFocus();
    QTest::keyClick(focus, c.key, c.modifiers);
    EXPECT_FALSE(lock.isVisible());
    EXPECT_EQ(lock.result(), QDialog::Accepted);
  }
}

// A wrong password shakes the field (not the dialog), keeps what was typed
// and leaves the field where it stood.
TEST_F(LockScreen, AWrongPasswordShakesTheField) {
  setLoginPassword(g_localUserPassword, "LocalPw");
  LockScreenWidget lock;
  lock.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&lock));
  auto* edit = lock.findChild<QLineEdit*>("m_password");
  auto* ok = lock.findChild<QPushButton*>("m_btnOk");
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(lock.size(), QSize(385, 187));
  EXPECT_TRUE(lock.findChild<QLabel*>("m_title")->alignment() & Qt::AlignHCenter);

  // Taken before the first click, as the place the field must return to when the shaking is over.
  const QRect field = edit->geometry();
  const QPoint where = lock.pos();
  edit->setText("localpw");
  QTest::mouseClick(ok, Qt::LeftButton);
  // The second click can land while the first shake is still running. It must count as a shake of
  // its own, and a shake that took the field's momentary position as its resting place would leave
  // it displaced at the end.
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(lock.shakesStarted(), 2) << "each failure shakes";
  EXPECT_EQ(edit->text(), "localpw") << "the typed text stays";
  EXPECT_TRUE(lock.isVisible());
  EXPECT_EQ(lock.pos(), where) << "the dialog itself stays";
  bool moved = false;
  // The field may pass through its resting place while it swings, so a single sample could miss
  // the movement. The flag stays set once any poll has seen the field elsewhere.
  QTest::qWaitFor([&] {
    moved = moved || edit->geometry() != field;
    return moved;
  }, 1000);
  EXPECT_TRUE(moved) << "the field shakes";
  // An animation counts as over when the dialog no longer has it as a child, so the dialog must
  // drop each one when it ends. One kept for reuse would make this wait run out.
  EXPECT_TRUE(QTest::qWaitFor([&] { return lock.findChildren<QPropertyAnimation*>().isEmpty(); }, 3000));
  EXPECT_EQ(edit->geometry(), field) << "and ends where it stood";
  // The refusal says why, in words the user sees below OK, whole.
  auto* message = lock.findChild<QLabel*>("m_message");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(lock.message(), "Wrong password, please try again");
  EXPECT_TRUE(message->isVisible());
  // Three limits keep the message readable: wide enough for the whole text on one line, high
  // enough for its height at that width, and ending inside the dialog.
  EXPECT_GE(message->width(), message->fontMetrics().horizontalAdvance(message->text()));
  EXPECT_GE(message->height(), message->heightForWidth(message->width())) << "no line of it cut";
  EXPECT_LE(message->geometry().bottom(), lock.height());
  // Typing again clears it; an empty field has its own reason.
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(lock.message(), "");
  edit->clear();
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(lock.message(), "Please enter a password");

  edit->setText("LocalPw");
  // Two wrong tries and an empty one came before, and the right password still unlocks.
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(lock.result(), QDialog::Accepted);
  EXPECT_FALSE(lock.isVisible());
}

// Pictures of the lock screen's refusal in each language (GRAB_DIR).
TEST_F(LockScreen, PicturesOfTheRefusalWhenAsked) {
  if (!qEnvironmentVariableIsSet("GRAB_DIR")) GTEST_SKIP() << "GRAB_DIR not set";
  setLoginPassword(g_localUserPassword, "LocalPw");
  for (const char* lang : {"zh", "en", "turkey", "ru"}) {
    QTranslator t;
    ASSERT_TRUE(t.load(QStringLiteral(KALMORA_BIN_DIR "/translations/kalmora_%1.qm").arg(lang)));
    // Installed before the dialog is built, so that texts translated during construction come out
    // in this language.
    QCoreApplication::installTranslator(&t);
    {
      LockScreenWidget lock;
      lock.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&lock));
      lock.findChild<QLineEdit*>("m_password")->setText("wrong");
      lock.onBtnOkClicked();
      // Waits for the shake to end, so the picture shows the field at rest.
      QTest::qWaitFor([&] { return lock.findChildren<QPropertyAnimation*>().isEmpty(); }, 3000);
      lock.grab().save(qEnvironmentVariable("GRAB_DIR") + QStringLiteral("/lock_refusal_%1.png").arg(lang));
    }
    QCoreApplication::removeTranslator(&t);
  }
}

using PasswordChange = LoginStateTest;

// A success has effects in four places, all checked at the end: the account row, the password in
// memory, the automatic login, and the row's rememberPassword flag.
TEST_F(PasswordChange, EachCheckHasItsMessageAndASuccessStoresTheNewPassword) {
  ASSERT_EQ(accounts::saveUserRow(0, "admin", "old-pw", true, true), 0);
  setOwnerKey(g_localUserName, sizeof g_localUserName, "admin");
  LoginSettings s;
  s.localAutoLogin = true;
  ASSERT_TRUE(saveLoginSettings(s));
  PasswordModifyDlg dlg;
  // Each row passes the checks before its own and fails at one. The 34-character password is not
  // empty, is new and is confirmed correctly, so it gets as far as the store and is refused there
  // with the general message.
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
  // The lock screen compares with this copy in memory, so it has to follow the stored password.
  // Otherwise the old one would go on unlocking.
  EXPECT_STREQ(g_localUserPassword, "new-secret");
  LoginSettings back;
  loadLoginSettings(&back);
  EXPECT_FALSE(back.localAutoLogin);
  EXPECT_EQ(accounts::loadUsers().front().rememberPassword, 0);
  EXPECT_FALSE(databaseHolds("new-secret"));
}

// Through the form as a user types: a password too long for the account row
// reaches the check whole and is refused, instead of being cut by the field
// and stored cut; Tab walks the fields in order; a valid change is stored.
TEST_F(PasswordChange, TheFormPassesWhatWasTypedWhole) {
  ASSERT_EQ(accounts::saveUserRow(0, "admin", "old-pw", true, true), 0);
  setOwnerKey(g_localUserName, sizeof g_localUserName, "admin");
  PasswordModifyDlg dlg;
  QStringList shown;
  // Collects the text of each message in place of showing it, so the checks can read what the user
  // would be told and in which order.
  dlg.showMessage = [&shown](const QString&, const QString& text) { shown.append(text); };
  dlg.show();
  dlg.activateWindow();
  // Tab and focusWidget() depend on the window being active, not merely visible, hence
  // activateWindow() and this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
  auto* oldPw = dlg.findChild<QLineEdit*>("le_OldPassword");
  auto* newPw = dlg.findChild<QLineEdit*>("le_NewPassword");
  auto* confirm = dlg.findChild<QLineEdit*>("le_NewPasswordSure");
  auto* sure = dlg.findChild<QPushButton*>("btn_Sure");
  ASSERT_TRUE(oldPw && newPw && confirm && sure);
  EXPECT_EQ(dlg.findChild<QLineEdit*>("le_UseName")->text(), "admin");
  oldPw->setFocus();
  QTest::keyClicks(oldPw, "old-pw");
  QTest::keyClick(oldPw, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), newPw);
  const QString tooLong(40, QChar('p'));
  QTest::keyClicks(newPw, tooLong);
  QTest::keyClick(newPw, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), confirm);
  QTest::keyClicks(confirm, tooLong);
  QTest::mouseClick(sure, Qt::LeftButton);
  // The whole list is compared, so the refusal must have produced exactly one message.
  EXPECT_EQ(shown, QStringList{"modify password failed"});
  EXPECT_EQ(accounts::checkLocalUser("admin", "old-pw"), 0) << "the old password stays";
  // Tries the first 31 of the 40 characters, the password that would be in force if the text had
  // been cut to fit.
  EXPECT_NE(accounts::checkLocalUser("admin", tooLong.left(31)), 0) << "no cut password was stored";
  // A refusal leaves the dialog open, and the second attempt goes on in the same one.
  EXPECT_TRUE(dlg.isVisible());

  newPw->setText("fresh-pw");
  confirm->setText("fresh-pw");
  QTest::mouseClick(sure, Qt::LeftButton);
  EXPECT_EQ(shown.last(), "modify password succeed");
  EXPECT_EQ(accounts::checkLocalUser("admin", "fresh-pw"), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg.isVisible(); }, 3000)) << "the dialog closes after the success";
}

// An empty old password must not match an account that does not exist, nor an empty account name.
// Both get the message for a wrong old password, and neither attempt may create a row.
TEST_F(PasswordChange, AMissingAccountIsRefusedAndNoNamelessRowAppears) {
  setOwnerKey(g_localUserName, sizeof g_localUserName, "ghost");
  PasswordModifyDlg dlg;
  EXPECT_EQ(dlg.modify("", "new", "new"), "old password input error");
  g_localUserName[0] = '\0';
  EXPECT_EQ(dlg.modify("", "new", "new"), "old password input error");
  DbUserInfo rows[8];
  // Goes in as the room in the array and comes back as the number of rows read, so 0 means that
  // the table is empty.
  int count = 8;
  ASSERT_EQ(cms_db_loadUser(rows, &count), 0);
  EXPECT_EQ(count, 0);
}

// The database refuses the new password: the change is told as failed, the
// old password stays in force for the login and the lock, and the automatic
// login stays as it was.
TEST_F(PasswordChange, ARefusedStoreIsNotShownDoneAndTheOldPasswordStays) {
  ASSERT_EQ(accounts::saveUserRow(0, "admin", "old-pw", true, true), 0);
  setOwnerKey(g_localUserName, sizeof g_localUserName, "admin");
  // The lock screen reads this copy, so it is set as it would be after a login. The last checks
  // can then tell whether the failed change touched it.
  setLoginPassword(g_localUserPassword, "old-pw");
  LoginSettings s;
  s.localAutoLogin = true;
  ASSERT_TRUE(saveLoginSettings(s));
  PasswordModifyDlg dlg;
  QStringList shown;
  dlg.showMessage = [&shown](const QString&, const QString& text) { shown.append(text); };
  {
    // Only updates of the table are refused; reading still works. The old password is therefore
    // checked as usual and the change fails at the store itself, not earlier.
    clienttesting::RefusedTable refused(ClientConfig::getInstance()->databasePath(), "users", {"update"});
    ASSERT_TRUE(refused.ok());
    dlg.findChild<QLineEdit*>("le_OldPassword")->setText("old-pw");
    dlg.findChild<QLineEdit*>("le_NewPassword")->setText("new-pw");
    dlg.findChild<QLineEdit*>("le_NewPasswordSure")->setText("new-pw");
    QTest::mouseClick(dlg.findChild<QPushButton*>("btn_Sure"), Qt::LeftButton);
  }
  EXPECT_EQ(shown, QStringList{"modify password failed"});
  EXPECT_EQ(accounts::checkLocalUser("admin", "old-pw"), 0);
  EXPECT_NE(accounts::checkLocalUser("admin", "new-pw"), 0);
  EXPECT_TRUE(LockScreenWidget::checkPassword("old-pw"));
  // Would fail if the password in memory were replaced before the store had succeeded. The row
  // must be written first, and the copy in memory and the automatic login changed after that.
  EXPECT_FALSE(LockScreenWidget::checkPassword("new-pw"));
  LoginSettings back;
  loadLoginSettings(&back);
  EXPECT_TRUE(back.localAutoLogin);
}
