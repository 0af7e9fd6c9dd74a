// The login dialog's modes, the local login (first run included), the stored
// choices of a Login press, one login at a time, and the automatic logins.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSemaphore>
#include <QThread>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTranslator>
#include <QValidator>

#include <atomic>
#include <memory>
#include <mutex>

#include "app/client_config.h"
#include "clienttesting/refused_table.h"
#include "core/store_notices.h"
#include "login/login_error_text.h"
#include "core/globals.h"
#include "core/module_signal_ctrl.h"
#include "login/login_config.h"
#include "login/login_widget.h"
#include "login/qr_code_widget.h"
#include "login_test_support.h"
#include "widgets/line_edit_password.h"
#include "widgets/logo_tagline.h"
#include "testenv/wait_until.h"

namespace {

template <typename T>
T* child(QWidget* w, const char* name) {
  T* c = w->findChild<T*>(QLatin1String(name));
  EXPECT_NE(c, nullptr) << name;
  return c;
}

}  // namespace

using LoginDialog = LoginStateTest;

TEST_F(LoginDialog, FirstRunAdminLogsInWithThePrefilledPassword) {
  LoginWidget w;
  EXPECT_EQ(w.loginMode(), LOGIN_MODE_LOCAL);
  EXPECT_EQ(child<QComboBox>(&w, "m_UserNameCmbBox")->currentText(), "admin");
  EXPECT_EQ(child<QLineEditPassword>(&w, "m_PasswordlineEdit")->text(), LoginWidget::adminInitialPassword());
  EXPECT_TRUE(child<QCheckBox>(&w, "m_RememberPwdChk")->isChecked());
  QTest::mouseClick(child<QPushButton>(&w, "m_LoginBtn"), Qt::LeftButton);
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_TRUE(g_isLocalLogin);
  EXPECT_STREQ(g_localUserName, "admin");
  EXPECT_STREQ(g_localUserPassword, "907315");
  EXPECT_FALSE(databaseHolds("907315"));
}

// The logo above the modes comes from the skin installed beside the
// program, not from the data root (the dialog showed an empty band).
TEST_F(LoginDialog, ShowsTheLogoFromTheInstalledSkin) {
  g_installDirPath = QStringLiteral(KALMORA_BIN_DIR);
  {
    LoginWidget w;
    auto* title = child<QLabel>(&w, "m_lblTextTitle");
    ASSERT_NE(title, nullptr);
    const QPixmap* logo = title->pixmap();
    ASSERT_NE(logo, nullptr);
    EXPECT_FALSE(logo->isNull());
    EXPECT_GT(logo->width(), 100);
  }
  // The line under the name is painted in the user's language: the skin's
  // picture leaves its room empty.
  const QImage bare = QPixmap(QStringLiteral(KALMORA_BIN_DIR "/Skin/Default/Login/login_logo")).toImage();
  ASSERT_FALSE(bare.isNull());
  auto inkUnderTheName = [](const QImage& img) {
    int ink = 0;
    const QRgb background = img.pixel(img.width() - 2, img.height() - 2);
    for (int y = 48 * img.height() / 80; y < 68 * img.height() / 80; ++y)
      for (int x = 78 * img.width() / 230; x < img.width() - 4; ++x) ink += img.pixel(x, y) != background;
    return ink;
  };
  EXPECT_EQ(inkUnderTheName(bare), 0) << "the skin's logo carries no text under the name";
  QTranslator russian;
  ASSERT_TRUE(russian.load(QStringLiteral(KALMORA_BIN_DIR "/translations/kalmora_ru.qm")));
  QCoreApplication::installTranslator(&russian);
  EXPECT_EQ(LogoTagline::text(), QString::fromUtf8("Видеонаблюдение"));
  {
    LoginWidget w;
    const QPixmap* logo = child<QLabel>(&w, "m_lblTextTitle")->pixmap();
    ASSERT_NE(logo, nullptr);
    EXPECT_GT(inkUnderTheName(logo->toImage()), 50) << "the translated line is painted";
  }
  QCoreApplication::removeTranslator(&russian);
  g_installDirPath.clear();
}

// The cloud mode's hints show whole in their fields (they were cut at the
// fields' narrow width); the local mode has no hints and narrow fields.
TEST_F(LoginDialog, CloudHintsShowWholeInTheirFields) {
  // In English, through the English catalogue the English choice installs.
  QTranslator english;
  ASSERT_TRUE(english.load(QStringLiteral(KALMORA_BIN_DIR "/translations/kalmora_en.qm")));
  QCoreApplication::installTranslator(&english);
  LoginWidget w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QTest::mouseClick(child<QPushButton>(&w, "m_LoginTypeCloudBtn"), Qt::LeftButton);
  QApplication::processEvents();
  auto* name = child<QComboBox>(&w, "m_UserNameCmbBox");
  auto* password = child<QLineEditPassword>(&w, "m_PasswordlineEdit");
  ASSERT_TRUE(name && password);
  for (QLineEdit* e : {name->lineEdit(), static_cast<QLineEdit*>(password)}) {
    SCOPED_TRACE(e->placeholderText().toStdString());
    ASSERT_FALSE(e->placeholderText().isEmpty());
    const QMargins m = e->textMargins();
    const int shown = e->width() - m.left() - m.right() - 4;
    EXPECT_GE(shown, e->fontMetrics().horizontalAdvance(e->placeholderText()))
        << "field " << e->width() << " px";
    EXPECT_LE(e->mapTo(&w, QPoint(e->width(), 0)).x(), w.width()) << "inside the dialog";
  }
  QCoreApplication::removeTranslator(&english);
  // The source text is longer than the dialog leaves: the field stays inside
  // the dialog and the whole hint is its tool tip.
  QTest::mouseClick(child<QPushButton>(&w, "m_LoginTypeLocalBtn"), Qt::LeftButton);
  QTest::mouseClick(child<QPushButton>(&w, "m_LoginTypeCloudBtn"), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(name->toolTip(), "Please enter the cloud platform registration account");
  EXPECT_LE(password->mapTo(&w, QPoint(password->width(), 0)).x(), w.width());
  QTest::mouseClick(child<QPushButton>(&w, "m_LoginTypeLocalBtn"), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(name->lineEdit()->placeholderText().isEmpty());
}

// A failed login stores its last user but never arms the automatic login:
// the next start would otherwise log in to the account with its stored
// password, for someone who did not know it.
TEST_F(LoginDialog, AWrongLocalPasswordOrLetterCaseFailsAndArmsNoAutoLogin) {
  ASSERT_EQ(accounts::saveUserRow(0, "admin", "Secret1", true, true), 0);
  for (const char* pair : {"admin|secret1", "Admin|Secret1"}) {
    {
      LoginWidget w;
      const QStringList p = QString(pair).split('|');
      child<QComboBox>(&w, "m_UserNameCmbBox")->setEditText(p[0]);
      child<QLineEditPassword>(&w, "m_PasswordlineEdit")->setText(p[1]);
      child<QCheckBox>(&w, "m_AutoLoginChk")->setChecked(true);
      QTest::mouseClick(child<QPushButton>(&w, "m_LoginBtn"), Qt::LeftButton);
      EXPECT_NE(w.result(), QDialog::Accepted) << pair;
      EXPECT_FALSE(g_isLocalLogin);
      EXPECT_EQ(child<QLabel>(&w, "m_lblTextInfo")->text(), "Login failed and the password was incorrect");
      LoginSettings s;
      loadLoginSettings(&s);
      EXPECT_EQ(s.localLastUser, p[0]);
      EXPECT_FALSE(s.localAutoLogin) << pair;
    }
    LoginWidget next;  // the next start
    EXPECT_NE(next.autoLogin(), 0) << pair;
    EXPECT_FALSE(g_isLocalLogin) << pair;
  }
  // The right password arms it.
  LoginWidget w;
  child<QComboBox>(&w, "m_UserNameCmbBox")->setEditText("admin");
  child<QLineEditPassword>(&w, "m_PasswordlineEdit")->setText("Secret1");
  child<QCheckBox>(&w, "m_AutoLoginChk")->setChecked(true);
  QTest::mouseClick(child<QPushButton>(&w, "m_LoginBtn"), Qt::LeftButton);
  EXPECT_EQ(w.result(), QDialog::Accepted);
  LoginSettings s;
  loadLoginSettings(&s);
  EXPECT_TRUE(s.localAutoLogin);
}

// Accounts the database cannot read are no wrong password: the login says
// they could not be read (and why), arms nothing, and the same password logs
// in once they can be read again.
TEST_F(LoginDialog, AccountsThatCannotBeReadAreNotToldAsAWrongPassword) {
  ASSERT_EQ(accounts::saveUserRow(0, "admin", "Secret1", true, true), 0);
  LoginWidget w;
  child<QComboBox>(&w, "m_UserNameCmbBox")->setEditText("admin");
  child<QLineEditPassword>(&w, "m_PasswordlineEdit")->setText("Secret1");
  child<QCheckBox>(&w, "m_AutoLoginChk")->setChecked(true);
  {
    clienttesting::UnreadableTable unreadable(ClientConfig::getInstance()->databasePath(), "users");
    ASSERT_TRUE(unreadable.ok());
    QTest::mouseClick(child<QPushButton>(&w, "m_LoginBtn"), Qt::LeftButton);
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_FALSE(g_isLocalLogin);
    const QString told = child<QLabel>(&w, "m_lblTextInfo")->text();
    EXPECT_EQ(told.toStdString(), accountsUnreadText(CMS_DB_ERR_IO).toStdString());
    EXPECT_TRUE(told.contains("the database file could not be read")) << told.toStdString();
    EXPECT_FALSE(told.contains("incorrect")) << told.toStdString();
    LoginSettings s;
    loadLoginSettings(&s);
    EXPECT_FALSE(s.localAutoLogin);
  }
  QTest::mouseClick(child<QPushButton>(&w, "m_LoginBtn"), Qt::LeftButton);
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_TRUE(g_isLocalLogin);
}

// The same for a cloud password login, whose outcome comes later from the
// worker: the automatic login is stored once the cloud took the password.
TEST_F(LoginDialog, ACloudPasswordLoginArmsTheAutoLoginOnlyWhenItSucceeds) {
  ASSERT_EQ(accounts::saveUserRow(1, "c@x", "cloud-pw", true, true), 0);
  for (const int answer : {10040001, 0}) {
    std::atomic<int> calls{0};
    {
      LoginWidget w;
      w.setLoginCall([&](int, const QString&, const QString& pw, QString&) {
        ++calls;
        return pw == "cloud-pw" ? 0 : answer;
      });
      w.show();
      QTest::mouseClick(child<QPushButton>(&w, "m_LoginTypeCloudBtn"), Qt::LeftButton);
      child<QComboBox>(&w, "m_UserNameCmbBox")->setEditText("c@x");
      child<QLineEditPassword>(&w, "m_PasswordlineEdit")->setText(answer == 0 ? "cloud-pw" : "guess");
      child<QCheckBox>(&w, "m_AutoLoginChk")->setChecked(true);
      w.onLoginBtnClickedResult();
      ASSERT_TRUE(waitUntil([&] { return calls.load() == 1 && child<QPushButton>(&w, "m_LoginBtn")->isEnabled(); }))
          << "answer " << answer;
      LoginSettings s;
      loadLoginSettings(&s);
      EXPECT_EQ(s.cloudLastUser, "c@x");
      EXPECT_EQ(s.cloudAutoLogin, answer == 0) << "answer " << answer;
      EXPECT_EQ(w.result() == QDialog::Accepted, answer == 0);
    }
    g_isCloudLogin = false;
    LoginWidget next;  // the next start asks the cloud only when armed
    next.setLoginCall([&](int, const QString&, const QString&, QString&) {
      ++calls;
      return 0;
    });
    EXPECT_EQ(next.autoLogin() == 0, answer == 0) << "answer " << answer;
    EXPECT_EQ(calls.load(), answer == 0 ? 2 : 1) << "answer " << answer;
  }
}

// Login pressed on the QR page, where the scan of a code logs in: the press
// arms no start-up login with the stored token of the last scan.
TEST_F(LoginDialog, ALoginPressOnTheQrPageArmsNoScanAutoLogin) {
  LoginSettings before;
  before.loginMode = LOGIN_MODE_SCAN;
  before.scanLastUser = "scanned@x";
  before.scanRefreshToken = LogSecret(QStringLiteral("rt-of-the-last-scan"));
  ASSERT_TRUE(saveLoginSettings(before));
  std::atomic<int> calls{0};
  {
    LoginWidget w;
    w.setLoginCall([&](int, const QString&, const QString&, QString&) {
      ++calls;
      return 10040001;
    });
    w.show();
    ASSERT_EQ(w.loginMode(), LOGIN_MODE_SCAN);
    child<QCheckBox>(&w, "scanAutoLoginBox")->setChecked(true);
    w.onLoginBtnClickedResult();
    ASSERT_TRUE(waitUntil([&] { return calls.load() == 1 && child<QPushButton>(&w, "m_LoginBtn")->isEnabled(); }));
    LoginSettings s;
    loadLoginSettings(&s);
    EXPECT_FALSE(s.scanAutoLogin);
  }
  LoginWidget next;
  next.setLoginCall([&](int, const QString&, const QString&, QString&) {
    ++calls;
    return 0;
  });
  EXPECT_NE(next.autoLogin(), 0);
  EXPECT_EQ(calls.load(), 1);
}

// A password the dialog filled in from the store (remembered, or the first
// run's built-in one) logs in but is never shown in clear: the eye shows only
// what the user typed into an emptied field.
TEST_F(LoginDialog, ARememberedPasswordIsNeverShownInClear) {
  ASSERT_EQ(accounts::saveUserRow(0, "admin", "Secret1", true, true), 0);
  ASSERT_EQ(accounts::saveUserRow(1, "c@x", "cloud-pw", true, true), 0);
  LoginWidget w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  auto* pw = child<QLineEditPassword>(&w, "m_PasswordlineEdit");
  QPushButton* eye = pw->getEyeButton();
  ASSERT_NE(eye, nullptr);
  const auto clickEye = [&] { QTest::mouseClick(eye, Qt::LeftButton, Qt::NoModifier, eye->rect().center()); };
  ASSERT_EQ(pw->text(), "Secret1");
  clickEye();
  EXPECT_EQ(pw->echoMode(), QLineEdit::Password) << "the remembered local password was shown";
  eye->setChecked(false);
  QTest::mouseClick(child<QPushButton>(&w, "m_LoginTypeCloudBtn"), Qt::LeftButton);
  auto* name = child<QComboBox>(&w, "m_UserNameCmbBox");
  name->setCurrentIndex(name->findText("c@x"));
  ASSERT_EQ(pw->text(), "cloud-pw");
  clickEye();
  EXPECT_EQ(pw->echoMode(), QLineEdit::Password) << "the remembered cloud password was shown";
  // Emptied and typed anew, the field is the user's own.
  pw->setFocus();
  pw->selectAll();
  QTest::keyClick(pw, Qt::Key_Backspace);
  QTest::keyClicks(pw, "typed");
  clickEye();
  EXPECT_EQ(pw->echoMode(), QLineEdit::Normal);
  clickEye();
  EXPECT_EQ(pw->echoMode(), QLineEdit::Password);
}

TEST_F(LoginDialog, ThreeModesByTabAndToggle) {
  LoginWidget w;
  w.show();
  auto* stack = child<QStackedWidget>(&w, "stackedWidget");
  EXPECT_EQ(stack->currentIndex(), 1);
  QTest::mouseClick(child<QPushButton>(&w, "m_LoginTypeCloudBtn"), Qt::LeftButton);
  EXPECT_EQ(w.loginMode(), LOGIN_MODE_ACCOUNT);
  EXPECT_EQ(child<QLabel>(&w, "scanCodeModeLb")->text(), "<u>Scan the code to log in using the APP</u>");
  QTest::mouseClick(child<QLabel>(&w, "scanCodeModeLb"), Qt::LeftButton);
  EXPECT_EQ(w.loginMode(), LOGIN_MODE_SCAN);
  EXPECT_EQ(stack->currentIndex(), 0);
  EXPECT_EQ(child<QRCodeWidget>(&w, "qrCodeWt")->status(), 1);
  EXPECT_EQ(child<QLabel>(&w, "scanCodeModeLb")->text(), "<u>Login with account and password</u>");
  QTest::mouseClick(child<QPushButton>(&w, "m_LoginTypeLocalBtn"), Qt::LeftButton);
  EXPECT_EQ(w.loginMode(), LOGIN_MODE_LOCAL);
  EXPECT_EQ(stack->currentIndex(), 1);
}

// Esc does what the close button does: the cloud sign-in opened from the main
// window (switch account) closes and leaves the client running; the dialog
// shown at start asks the client to close, as its close button does.
TEST_F(LoginDialog, EscClosesLikeTheCloseButton) {
  QSignalSpy closeApp(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalCloseApp);
  {
    LoginWidget w;
    w.setSwitchAccountMode(1);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(closeApp.count(), 0);
  }
  {
    LoginWidget w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // From the password field too (the key reaches the dialog).
    auto* pw = child<QLineEditPassword>(&w, "m_PasswordlineEdit");
    pw->setFocus();
    QTest::keyClick(pw, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(closeApp.count(), 1);
  }
}

TEST_F(LoginDialog, TheNameFieldsRefuseIdeographs) {
  LoginWidget w;
  auto* pw = child<QLineEditPassword>(&w, "m_PasswordlineEdit");
  auto* name = child<QComboBox>(&w, "m_UserNameCmbBox");
  for (const QValidator* v : {pw->validator(), name->validator()}) {
    ASSERT_NE(v, nullptr);
    QString bad = QString::fromUtf8("ab\xe4\xb8\xad"), good = QString::fromUtf8("ab\xc3\xa9!"), empty;
    int pos = 0;
    EXPECT_EQ(v->validate(bad, pos), QValidator::Invalid);
    EXPECT_EQ(v->validate(good, pos), QValidator::Acceptable);
    EXPECT_EQ(v->validate(empty, pos), QValidator::Acceptable);
  }
  EXPECT_EQ(pw->maxLength(), 31);
}

TEST_F(LoginDialog, TwoPressesDuringACloudLoginStartOneAndTheFirstAccountIsStored) {
  QSemaphore gate;
  std::atomic<int> calls{0};
  LoginWidget w;
  w.setLoginCall([&](int, const QString&, const QString&, QString&) {
    ++calls;
    gate.acquire();
    return 0;
  });
  w.show();
  QTest::mouseClick(child<QPushButton>(&w, "m_LoginTypeCloudBtn"), Qt::LeftButton);
  auto* user = child<QComboBox>(&w, "m_UserNameCmbBox");
  auto* pw = child<QLineEditPassword>(&w, "m_PasswordlineEdit");
  user->setEditText("first@x");
  pw->setText("first-pw");
  child<QCheckBox>(&w, "m_RememberPwdChk")->setChecked(true);
  w.onLoginBtnClickedResult();
  ASSERT_TRUE(waitUntil([&] { return calls.load() == 1; }));
  user->setEditText("second@x");
  pw->setText("second-pw");
  w.onLoginBtnClickedResult();
  gate.release();
  ASSERT_TRUE(waitUntil([&] { return w.result() == QDialog::Accepted; }));
  EXPECT_EQ(calls.load(), 1);
  EXPECT_STREQ(g_cloudUserName, "first@x");
  EXPECT_STREQ(g_cloudUserPassword, "first-pw");
  const QList<DbUserInfo> rows = accounts::loadUsers();
  ASSERT_NE(accounts::findUser(rows, "first@x", 1), nullptr);
  EXPECT_EQ(accounts::rowPassword(*accounts::findUser(rows, "first@x", 1)), "first-pw");
  EXPECT_EQ(accounts::findUser(rows, "second@x", 1), nullptr);
  EXPECT_FALSE(databaseHolds("first-pw"));
}

// The database refuses the dialog's choices: the dialog says they were not
// kept beside what else it shows (its own messages go on), the notice after
// the login says it too, and a later store that succeeds ends the remark.
TEST_F(LoginDialog, ChoicesTheDatabaseRefusesAreToldAsNotKept) {
  const std::string db = (qEnvironmentVariable("KALMORA_HOME") + "/Kalmora.db").toStdString();
  clearStoreNotices();
  LoginWidget w;
  w.setLoginCall([](int, const QString&, const QString&, QString&) { return 10040001; });
  w.show();
  QTest::mouseClick(child<QPushButton>(&w, "m_LoginTypeCloudBtn"), Qt::LeftButton);
  child<QComboBox>(&w, "m_UserNameCmbBox")->setEditText("c@x");
  child<QLineEditPassword>(&w, "m_PasswordlineEdit")->setText("guess");
  auto* info = child<QLabel>(&w, "m_lblTextInfo");
  auto* login = child<QPushButton>(&w, "m_LoginBtn");
  const QString notKept = QStringLiteral("Your login choices could not be saved; the next start does not know them.");
  {
    auto refused = std::make_unique<clienttesting::RefusedTable>(db, "json_data");
    ASSERT_TRUE(refused->ok());
    EXPECT_NE(w.onLoginBtnClickedResult(), 0);
    EXPECT_TRUE(info->text().contains(notKept)) << info->text().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !w.loginThread().isRunning() && login->isEnabled(); }));
    ASSERT_TRUE(waitUntil([&] { return info->text() != notKept && !info->text().startsWith("Logining"); }));
    EXPECT_TRUE(info->text().contains(notKept)) << "the failure's text hid the remark: " << info->text().toStdString();
    EXPECT_TRUE(info->text().contains(getCloudLoginFailureText(LoginPassword, 10040001))) << info->text().toStdString();
  }
  EXPECT_TRUE(storeNotices().contains(notKept));
  EXPECT_EQ(w.onLoginBtnClickedResult(), 0);
  EXPECT_FALSE(info->text().contains(notKept)) << info->text().toStdString();
  LoginSettings s;
  loadLoginSettings(&s);
  EXPECT_EQ(s.cloudLastUser, "c@x");
  ASSERT_TRUE(waitUntil([&] { return !w.loginThread().isRunning() && login->isEnabled(); }));
  clearStoreNotices();
}

TEST_F(LoginDialog, LocalAutoLoginSucceedsByTheLoginItself) {
  ASSERT_EQ(accounts::saveUserRow(0, "admin", "auto-pw", true, true), 0);
  LoginSettings s;
  s.localAutoLogin = true;
  s.localLastUser = "admin";
  ASSERT_TRUE(saveLoginSettings(s));
  LoginWidget w;
  EXPECT_EQ(w.autoLogin(), 0);
  EXPECT_TRUE(g_isLocalLogin);
  EXPECT_STREQ(g_localUserPassword, "auto-pw");
}

TEST_F(LoginDialog, ACloudAutoLoginThatSucceedsOnTheRetryKeepsItsAutoLogin) {
  ASSERT_EQ(accounts::saveUserRow(1, "c@x", "cloud-pw", true, true), 0);
  LoginSettings s;
  s.cloudAutoLogin = true;
  s.cloudLastUser = "c@x";
  s.loginMode = LOGIN_MODE_ACCOUNT;
  ASSERT_TRUE(saveLoginSettings(s));
  std::atomic<int> calls{0};
  LoginWidget w;
  w.setLoginCall([&](int method, const QString& user, const QString& pw, QString&) {
    EXPECT_NE(QThread::currentThread(), qApp->thread()) << "the cloud login ran on the GUI thread";
    EXPECT_EQ(method, 1);
    EXPECT_EQ(user, "c@x");
    EXPECT_EQ(pw, "cloud-pw");
    return ++calls == 1 ? -108 : 0;  // a transient failure, then success
  });
  EXPECT_NE(w.autoLogin(), 0);
  LoginSettings mid;
  loadLoginSettings(&mid);
  EXPECT_FALSE(mid.cloudAutoLogin);
  ASSERT_TRUE(waitUntil([&] { return w.result() == QDialog::Accepted; }));
  LoginSettings back;
  loadLoginSettings(&back);
  EXPECT_TRUE(back.cloudAutoLogin);
  EXPECT_TRUE(g_isCloudLogin);
}

TEST_F(LoginDialog, ACloudMessageIsShownAsPlainText) {
  LoginWidget w;
  w.show();
  QTest::mouseClick(child<QPushButton>(&w, "m_LoginTypeCloudBtn"), Qt::LeftButton);
  w.slotLoginResult(LoginPassword, 10040001, "<a href=\"http://evil\">x</a>");
  EXPECT_EQ(child<QLabel>(&w, "m_lblTextInfo")->textFormat(), Qt::PlainText);
  w.slotLoginResult(LoginPassword, -228, QString());
  EXPECT_EQ(child<QLabel>(&w, "m_lblTextInfo")->textFormat(), Qt::RichText);
}

TEST_F(LoginDialog, WithoutADocumentTheLegacyItemsGiveTheLastUserAndAutoLogin) {
  ASSERT_EQ(accounts::saveUserRow(0, "admin", "legacy-pw", true, true), 0);
  int autoFlag = 1;
  ASSERT_EQ(setConfigItem(CFG_ITEM_AUTO_LOGIN, &autoFlag), 0);
  LoginWidget w;  // the first run stores item 13 = "admin"; no "SystemConfig" text exists
  EXPECT_EQ(w.loginMode(), LOGIN_MODE_LOCAL);
  EXPECT_EQ(w.settings().localLastUser, "admin");
  EXPECT_TRUE(w.settings().localAutoLogin);
  EXPECT_EQ(child<QLineEditPassword>(&w, "m_PasswordlineEdit")->text(), "legacy-pw");
  EXPECT_EQ(w.autoLogin(), 0);
  EXPECT_TRUE(g_isLocalLogin);
  autoFlag = 0;
  setConfigItem(CFG_ITEM_AUTO_LOGIN, &autoFlag);
}

// Pictures of the dialog's three modes in each language, for a look by eye
// (GRAB_DIR).
TEST_F(LoginDialog, PicturesOfTheModesInEachLanguage) {
  if (!qEnvironmentVariableIsSet("GRAB_DIR")) GTEST_SKIP() << "GRAB_DIR not set";
  g_installDirPath = QStringLiteral(KALMORA_BIN_DIR);
  for (const char* lang : {"zh", "en", "turkey", "ru"}) {
    QTranslator t;
    ASSERT_TRUE(t.load(QStringLiteral(KALMORA_BIN_DIR "/translations/kalmora_%1.qm").arg(lang)));
    QCoreApplication::installTranslator(&t);
    {
      LoginWidget w;
      w.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
      const QString out = qEnvironmentVariable("GRAB_DIR") + QStringLiteral("/login_%1_%2.png");
      w.grab().save(out.arg(lang, "local"));
      QTest::mouseClick(child<QPushButton>(&w, "m_LoginTypeCloudBtn"), Qt::LeftButton);
      QApplication::processEvents();
      w.grab().save(out.arg(lang, "cloud"));
      QTest::mouseClick(child<QLabel>(&w, "scanCodeModeLb"), Qt::LeftButton);
      QApplication::processEvents();
      w.grab().save(out.arg(lang, "qr"));
    }
    QCoreApplication::removeTranslator(&t);
  }
  g_installDirPath.clear();
}

namespace {

// The cloud tab's password page with a name and password typed.
void typeCloudAccount(LoginWidget& w, const char* user, const char* password) {
  QTest::mouseClick(child<QPushButton>(&w, "m_LoginTypeCloudBtn"), Qt::LeftButton);
  child<QComboBox>(&w, "m_UserNameCmbBox")->setEditText(QString::fromUtf8(user));
  child<QLineEditPassword>(&w, "m_PasswordlineEdit")->setText(QString::fromUtf8(password));
}

// The QR page with the code of token on show, as the cloud's answer brings it.
QRCodeWidget* showScanCode(LoginWidget& w, const QString& token) {
  QTest::mouseClick(child<QLabel>(&w, "scanCodeModeLb"), Qt::LeftButton);
  auto* qr = child<QRCodeWidget>(&w, "qrCodeWt");
  EXPECT_EQ(w.loginMode(), LOGIN_MODE_SCAN);
  QMetaObject::invokeMethod(&w, "slotGetLoginQRCodeResult", Q_ARG(int, 0), Q_ARG(QString, QString()),
                            Q_ARG(QString, QStringLiteral("kalmora://scan-login?token=")), Q_ARG(QString, token));
  EXPECT_EQ(qr->status(), 2);
  return qr;
}

void scanStatus(LoginWidget& w, int code, const QString& msg, int status, const QString& encrypt, const QString& token) {
  QMetaObject::invokeMethod(&w, "slotCheckScanQRCodeResult", Q_ARG(int, code), Q_ARG(QString, msg),
                            Q_ARG(ScanQRCodeStatus, static_cast<ScanQRCodeStatus>(status)), Q_ARG(QString, encrypt),
                            Q_ARG(QString, token));
}

}  // namespace

// The result of a cloud sign-in the user left is delivered while its worker
// still ends (held here right after it emits): Login comes back all the same
// once the worker has ended, so the local login the user chose can be pressed.
TEST_F(LoginDialog, LoginComesBackWhenALeftSignInEndsAfterItsResult) {
  QSemaphore gate, posted, hold;
  LoginWidget w;
  w.setLoginCall([&](int, const QString&, const QString&, QString&) {
    gate.acquire();
    return 10040001;
  });
  QObject::connect(&w.loginThread(), &LoginThread::signalLoginResult, &w.loginThread(),
          [&](int, LoginMethod, int ret, QString) {
            if (ret == 999) return;
            posted.release();
            hold.acquire();
          },
          Qt::DirectConnection);
  w.show();
  typeCloudAccount(w, "c@x", "pw");
  auto* login = child<QPushButton>(&w, "m_LoginBtn");
  w.onLoginBtnClickedResult();
  ASSERT_TRUE(w.loginThread().isRunning());
  EXPECT_FALSE(login->isEnabled());
  QTest::mouseClick(child<QPushButton>(&w, "m_LoginTypeLocalBtn"), Qt::LeftButton);
  gate.release();
  ASSERT_TRUE(posted.tryAcquire(1, 10000)) << "the left sign-in gave no result";
  QCoreApplication::sendPostedEvents(&w, QEvent::MetaCall);  // its result, taken while the worker still runs
  hold.release();
  EXPECT_TRUE(waitUntil([&] { return !w.loginThread().isRunning() && login->isEnabled(); }))
      << "thread running: " << w.loginThread().isRunning() << ", Login enabled: " << login->isEnabled();
  EXPECT_EQ(w.loginMode(), LOGIN_MODE_LOCAL);
  EXPECT_NE(w.result(), QDialog::Accepted);
}

// A password sign-in pressed before the user turned to the QR page fails
// there: its text is shown, and the code on show stays valid (it was marked
// "Login failed" and its polling ended, though no scan had failed).
TEST_F(LoginDialog, APasswordSignInThatFailsOnTheQrPageLeavesTheCodeAsItIs) {
  QSemaphore gate;
  LoginWidget w;
  w.setLoginCall([&](int, const QString&, const QString&, QString&) {
    gate.acquire();
    return 30100204;
  });
  w.show();
  typeCloudAccount(w, "c@x", "wrong");
  w.onLoginBtnClickedResult();
  ASSERT_TRUE(w.loginThread().isRunning());
  QRCodeWidget* qr = showScanCode(w, QStringLiteral("tok-a"));
  gate.release();
  auto* info = child<QLabel>(&w, "m_lblTextInfo");
  const QString failure = getCloudLoginFailureText(LoginPassword, 30100204);
  ASSERT_TRUE(waitUntil([&] { return !w.loginThread().isRunning() && info->text() == failure; }))
      << info->text().toStdString();
  EXPECT_EQ(qr->status(), 2) << qr->statusText().toStdString();
  EXPECT_EQ(child<QLabel>(&w, "refrushLb")->text().toStdString(), "");
  EXPECT_NE(w.result(), QDialog::Accepted);
}

// A code confirmed on the phone while a password sign-in still holds the
// worker: the password sign-in is left (its success names no account) and
// the scan signs in once the worker is free (it was never started, and the
// code said "Logining..." until the password sign-in ended).
TEST_F(LoginDialog, AScanConfirmedWhileAnotherSignInRunsSignsInAfterIt) {
  QSemaphore gate;
  std::mutex m;
  QList<QPair<int, QString>> calls;
  LoginWidget w;
  w.setLoginCall([&](int method, const QString&, const QString& password, QString&) {
    {
      std::lock_guard<std::mutex> lock(m);
      calls.append({method, password});
    }
    if (method == LoginPassword) gate.acquire();
    return 0;
  });
  w.show();
  typeCloudAccount(w, "pw@x", "pw");
  w.onLoginBtnClickedResult();
  ASSERT_TRUE(w.loginThread().isRunning());
  QRCodeWidget* qr = showScanCode(w, QStringLiteral("tok-a"));
  scanStatus(w, 0, QString(), 3, QStringLiteral("enc-a"), QStringLiteral("tok-a"));
  EXPECT_EQ(qr->status(), 5);
  gate.release();
  ASSERT_TRUE(waitUntil([&] { return w.result() == QDialog::Accepted; }))
      << "QR state " << qr->status() << ", calls " << calls.size();
  std::lock_guard<std::mutex> lock(m);
  const QList<QPair<int, QString>> expected{{LoginPassword, QStringLiteral("pw")}, {LoginQRCode, QStringLiteral("enc-a")}};
  EXPECT_EQ(calls, expected) << "calls: " << calls.size() << ", the first by method " << (calls.isEmpty() ? -1 : calls.first().first);
  EXPECT_STRNE(g_cloudUserName, "pw@x") << "the left password sign-in named the account";
  EXPECT_STREQ(g_cloudUserPassword, "");
  EXPECT_EQ(accounts::findUser(accounts::loadUsers(), "pw@x", 1), nullptr);
}

// The code on show is replaced only by one the user asks for: a code answer
// that comes while a code is shown, scanned or signing in is that of an
// earlier request (asked before a page toggle, answered late) and is dropped;
// after a refresh the new answer shows.
TEST_F(LoginDialog, ALateCodeAnswerDoesNotReplaceTheCodeInUse) {
  QSemaphore gate;
  LoginWidget w;
  w.setLoginCall([&](int, const QString&, const QString&, QString&) {
    gate.acquire();
    return 0;
  });
  w.show();
  QTest::mouseClick(child<QPushButton>(&w, "m_LoginTypeCloudBtn"), Qt::LeftButton);
  QRCodeWidget* qr = showScanCode(w, QStringLiteral("tok-a"));
  const QString shown = qr->qrCodeText();
  auto lateAnswer = [&](const char* token) {
    QMetaObject::invokeMethod(&w, "slotGetLoginQRCodeResult", Q_ARG(int, 0), Q_ARG(QString, QString()),
                              Q_ARG(QString, QStringLiteral("kalmora://scan-login?token=")),
                              Q_ARG(QString, QString::fromLatin1(token)));
  };
  const struct {
    int scan;  // the scan status the cloud reported before the late answer (-1: none)
    int state;
  } table[] = {{-1, 2}, {2, 3}, {3, 5}};
  for (const auto& row : table) {
    if (row.scan >= 0) scanStatus(w, 0, QString(), row.scan, QStringLiteral("enc-a"), QStringLiteral("tok-a"));
    ASSERT_EQ(qr->status(), row.state);
    lateAnswer("tok-late");
    EXPECT_EQ(qr->status(), row.state) << "in state " << row.state;
    EXPECT_EQ(qr->qrCodeText().toStdString(), shown.toStdString()) << "in state " << row.state;
  }
  gate.release();
  ASSERT_TRUE(waitUntil([&] { return w.result() == QDialog::Accepted; }));
}

TEST_F(LoginDialog, ARefreshTakesTheNewCodeAndQrFailuresSayWhy) {
  LoginWidget w;
  w.show();
  QTest::mouseClick(child<QPushButton>(&w, "m_LoginTypeCloudBtn"), Qt::LeftButton);
  QRCodeWidget* qr = showScanCode(w, QStringLiteral("tok-a"));
  auto* info = child<QLabel>(&w, "m_lblTextInfo");
  auto* refresh = child<QLabel>(&w, "refrushLb");
  qr->expireNow();
  ASSERT_EQ(refresh->text(), "<u>Click to refresh</u>");
  QTest::mouseClick(refresh, Qt::LeftButton);
  ASSERT_EQ(qr->status(), 1);
  QMetaObject::invokeMethod(&w, "slotGetLoginQRCodeResult", Q_ARG(int, 0), Q_ARG(QString, QString()),
                            Q_ARG(QString, QStringLiteral("kalmora://scan-login?token=")),
                            Q_ARG(QString, QStringLiteral("tok-b")));
  EXPECT_EQ(qr->status(), 2);
  EXPECT_TRUE(qr->qrCodeText().endsWith("tok-b"));

  // A code request that failed: the cloud's words, else the cause its code names.
  const struct {
    int code;
    const char* msg;
    QString told;
  } loads[] = {{-4, "", getLoginErrorText(-4, true)},
               {0, "", getLoginErrorText(-200, true)},  // an answer without a token
               {10040301, "Busy now", QStringLiteral("Busy now")}};
  for (const auto& row : loads) {
    QTest::mouseClick(child<QLabel>(&w, "scanCodeModeLb"), Qt::LeftButton);
    QTest::mouseClick(child<QLabel>(&w, "scanCodeModeLb"), Qt::LeftButton);
    ASSERT_EQ(qr->status(), 1);
    QMetaObject::invokeMethod(&w, "slotGetLoginQRCodeResult", Q_ARG(int, row.code), Q_ARG(QString, row.msg),
                              Q_ARG(QString, QString()), Q_ARG(QString, QString()));
    EXPECT_EQ(qr->status(), 6) << row.code;
    EXPECT_EQ(info->text().toStdString(), row.told.toStdString()) << row.code;
    EXPECT_EQ(refresh->text().toStdString(), "<u>Click to refresh</u>");
  }
  // A code too long for a QR code (it showed as an empty square, valid and
  // polled) cannot be used either.
  QTest::mouseClick(refresh, Qt::LeftButton);
  QMetaObject::invokeMethod(&w, "slotGetLoginQRCodeResult", Q_ARG(int, 0), Q_ARG(QString, QString()),
                            Q_ARG(QString, QStringLiteral("kalmora://scan-login?token=")),
                            Q_ARG(QString, QString(4000, QChar('t'))));
  EXPECT_EQ(qr->status(), 6);
  EXPECT_EQ(info->text().toStdString(), getLoginErrorText(-200, true).toStdString());
  // A refused status check of the code on show says why too.
  QTest::mouseClick(refresh, Qt::LeftButton);
  QMetaObject::invokeMethod(&w, "slotGetLoginQRCodeResult", Q_ARG(int, 0), Q_ARG(QString, QString()),
                            Q_ARG(QString, QStringLiteral("kalmora://scan-login?token=")),
                            Q_ARG(QString, QStringLiteral("tok-c")));
  ASSERT_EQ(qr->status(), 2);
  scanStatus(w, -200, QString(), -200, QString(), QStringLiteral("tok-c"));
  EXPECT_EQ(info->text().toStdString(), getLoginErrorText(-200, true).toStdString());
  EXPECT_EQ(qr->status(), 2);
}

// A cloud sign-in left for the local page gives Login back at once; back on
// the cloud page a new press waits for the left sign-in to end ("Logining..."
// meanwhile) and then signs in with what was typed the second time; the left
// one's success names no account. (The press was ignored, with nothing said,
// until the left sign-in ended.)
TEST_F(LoginDialog, ALoginPressedAfterLeavingASlowSignInStartsWhenTheWorkerIsFree) {
  QSemaphore gate;
  std::mutex m;
  QStringList users;
  LoginWidget w;
  w.setLoginCall([&](int, const QString& user, const QString&, QString&) {
    {
      std::lock_guard<std::mutex> lock(m);
      users.append(user);
    }
    if (user == "left@x") gate.acquire();
    return 0;
  });
  w.show();
  typeCloudAccount(w, "left@x", "pw-1");
  auto* login = child<QPushButton>(&w, "m_LoginBtn");
  w.onLoginBtnClickedResult();
  ASSERT_TRUE(w.loginThread().isRunning());
  EXPECT_FALSE(login->isEnabled());
  QTest::mouseClick(child<QPushButton>(&w, "m_LoginTypeLocalBtn"), Qt::LeftButton);
  EXPECT_TRUE(login->isEnabled()) << "nothing the user waits for runs";
  typeCloudAccount(w, "next@x", "pw-2");
  QTest::mouseClick(login, Qt::LeftButton);
  EXPECT_EQ(child<QLabel>(&w, "m_lblTextInfo")->text(), "Logining...");
  EXPECT_FALSE(login->isEnabled());
  gate.release();
  ASSERT_TRUE(waitUntil([&] { return w.result() == QDialog::Accepted; }))
      << child<QLabel>(&w, "m_lblTextInfo")->text().toStdString();
  std::lock_guard<std::mutex> lock(m);
  EXPECT_EQ(users, (QStringList{"left@x", "next@x"}));
  EXPECT_STREQ(g_cloudUserName, "next@x");
  EXPECT_STREQ(g_cloudUserPassword, "pw-2");
  EXPECT_EQ(accounts::findUser(accounts::loadUsers(), "left@x", 1), nullptr);
}

// A first run whose database refuses the built-in account: the dialog says so
// and why, at once and at the login with the pre-filled password (which was
// told "Login failed and the password was incorrect", a password the user
// never typed).
TEST_F(LoginDialog, AFirstRunWhoseBuiltInAccountIsNotStoredSaysWhy) {
  const std::string db = (qEnvironmentVariable("KALMORA_HOME") + "/Kalmora.db").toStdString();
  clienttesting::RefusedTable refused(db, "users");
  ASSERT_TRUE(refused.ok());
  LoginWidget w;
  auto* info = child<QLabel>(&w, "m_lblTextInfo");
  ASSERT_TRUE(accounts::loadUsers().isEmpty());
  const std::string told = info->text().toStdString();
  EXPECT_EQ(told.rfind("The built-in account could not be stored (", 0), 0u) << told;
  QTest::mouseClick(child<QPushButton>(&w, "m_LoginBtn"), Qt::LeftButton);
  EXPECT_NE(w.result(), QDialog::Accepted);
  EXPECT_FALSE(g_isLocalLogin);
  EXPECT_EQ(info->text().toStdString(), told);
  // Another name is checked as ever.
  child<QComboBox>(&w, "m_UserNameCmbBox")->setEditText("someone");
  child<QLineEditPassword>(&w, "m_PasswordlineEdit")->setText("pw");
  QTest::mouseClick(child<QPushButton>(&w, "m_LoginBtn"), Qt::LeftButton);
  EXPECT_EQ(info->text(), "Login failed and the password was incorrect");
}
