// Against the local cloud: a cloud password login, a refused one, and the
// QR-code login with the cloud moving the scan status.
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QThread>

#include <cstdlib>
#include <string>

#include "cloudsim/testing/cloudsim_process.h"
#include "clienttesting/cloud_over_tls.h"
#include "function/kalmora_client_function.h"
#include "login/login_config.h"
#include "login/login_widget.h"
#include "login/qr_code_widget.h"
#include "login_test_support.h"
#include "orvalink/orvalink_cloud.h"
#include "process_connections.h"
#include "widgets/line_edit_password.h"
#include "testenv/wait_until.h"

namespace {

// A login test with the client core the main window holds, its pinger
// finding every host, and the demo account's cloud seed.
class LoginCoreTest : public LoginStateTest {
 protected:
  static std::string demoSeed() { return std::string(KALMORA_SOURCE_DIR) + "/tools/cloudsim/seeds/demo.json"; }
  void makeCore() {
    KalmoraClientFunction::setPinger([](const QString&, int) { return true; });
    sink_ = new QWidget();
    core_ = new KalmoraClientFunction(sink_);
  }
  void dropCore() {
    delete core_;
    core_ = nullptr;
    delete sink_;
    sink_ = nullptr;
    KalmoraClientFunction::setPinger(nullptr);
  }

  QWidget* sink_ = nullptr;
  KalmoraClientFunction* core_ = nullptr;
};

class LoginCloud : public LoginCoreTest {
 protected:
  static void SetUpTestSuite() {
    sim_ = new cloudsim_testing::CloudSimProcess();
    std::string error;
    started_ = sim_->Start(&error, {"--seed", demoSeed()});
    if (started_) ::setenv("KALMORA_CLOUD_URL", sim_->BaseUrl().c_str(), 1);
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
    ::unsetenv("KALMORA_CLOUD_URL");
  }
  void SetUp() override {
    LoginStateTest::SetUp();
    ASSERT_TRUE(started_);
    makeCore();
  }
  void TearDown() override {
    sim_->Delete("/_control/script");  // what a case scripted ends with it
    dropCore();
    LoginStateTest::TearDown();
  }
  // The cloud answers its next `times` password or scan sign-ins (-1: every
  // one) 1.5 s late, until the case ends.
  static void delaySignIns(int times) {
    const auto r = sim_->Post("/_control/script", R"({"method":"POST","path":"/kalmora-member-auth/oauth/token",)"
                                                  R"("action":"delay","delayMs":1500,"times":)" +
                                                      std::to_string(times) + "}");
    ASSERT_EQ(r.status, 200) << r.body;
  }
  static void scan(int status) {
    const auto r = sim_->Post("/_control/scan", QJsonDocument(QJsonObject{{"status", status}}).toJson().toStdString());
    EXPECT_EQ(r.status, 200) << r.body;
  }

  // The cloud tab's QR page as the user opens it, once the code shows
  // (nullptr, with what it showed, when it does not).
  static QRCodeWidget* openScanCode(LoginWidget& w, bool autoLogin = false);

  static cloudsim_testing::CloudSimProcess* sim_;
  static bool started_;
};

cloudsim_testing::CloudSimProcess* LoginCloud::sim_ = nullptr;
bool LoginCloud::started_ = false;

template <typename T>
T* child(QWidget* w, const char* name) {
  return w->findChild<T*>(QLatin1String(name));
}

// The cloud tab's password sign-in of the demo account, as the user asks it.
void askPasswordSignIn(LoginWidget& w, const char* password = "demo1234") {
  QTest::mouseClick(child<QPushButton>(&w, "m_LoginTypeCloudBtn"), Qt::LeftButton);
  child<QComboBox>(&w, "m_UserNameCmbBox")->setEditText("demo@kalmora.test");
  child<QLineEditPassword>(&w, "m_PasswordlineEdit")->setText(password);
  QTest::mouseClick(child<QPushButton>(&w, "m_LoginBtn"), Qt::LeftButton);
}

// Whether the sign-in asked ended within 15 s: the dialog accepted, or the
// sign-in over with words shown that are not the waiting text.
bool signInEnded(LoginWidget& w) {
  auto* info = child<QLabel>(&w, "m_lblTextInfo");
  return waitUntil(
      [&] {
        return w.result() == QDialog::Accepted ||
               (!w.loginThread().isRunning() && info->text() != "Logining..." && !info->text().isEmpty());
      },
      15000);
}

QRCodeWidget* LoginCloud::openScanCode(LoginWidget& w, bool autoLogin) {
  QTest::mouseClick(child<QPushButton>(&w, "m_LoginTypeCloudBtn"), Qt::LeftButton);
  if (autoLogin) child<QCheckBox>(&w, "scanAutoLoginBox")->setChecked(true);
  QTest::mouseClick(child<QLabel>(&w, "scanCodeModeLb"), Qt::LeftButton);
  auto* qr = child<QRCodeWidget>(&w, "qrCodeWt");
  const bool shown = waitUntil([&] { return qr->status() == 2; }, 15000);
  EXPECT_TRUE(shown) << "QR state " << qr->status() << ": " << qr->statusText().toStdString();
  return shown ? qr : nullptr;
}

}  // namespace

TEST_F(LoginCloud, APasswordLoginSucceedsAndKeepsNoPasswordWithoutRemember) {
  LoginWidget w;
  w.show();
  askPasswordSignIn(w);
  ASSERT_TRUE(waitUntil([&] { return w.result() == QDialog::Accepted; }, 15000))
      << child<QLabel>(&w, "m_lblTextInfo")->text().toStdString();
  EXPECT_TRUE(g_isCloudLogin);
  EXPECT_STREQ(g_cloudUserName, "demo@kalmora.test");
  const QList<DbUserInfo> users = accounts::loadUsers();  // row points into it
  const DbUserInfo* row = accounts::findUser(users, "demo@kalmora.test", 1);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(accounts::rowPassword(*row), "");
  EXPECT_FALSE(databaseHolds("demo1234"));
  LoginSettings s;
  loadLoginSettings(&s);
  EXPECT_EQ(s.cloudLastUser, "demo@kalmora.test");
  EXPECT_EQ(s.loginMode, LOGIN_MODE_ACCOUNT);
}

// The business domain of the cloud's token answer, as the cloud writes it:
// spaces around it are no part of it and the sign-in goes on; one that is
// no address ("//host:port" without a scheme) stops the sign-in with words
// that say so, never the unknown-error text, and leaves no session.
TEST_F(LoginCloud, ABusinessDomainIsTakenWithoutItsSpacesAndOneThatIsNoAddressIsToldInWords) {
  const std::string base = sim_->BaseUrl();
  const std::string hostPort = base.substr(base.find("://") + 1);  // "//127.0.0.1:port"
  const QString noAddress = QObject::tr(
      "The cloud server gave an invalid address for the account's services, so the sign-in was stopped. Please "
      "check the server settings");
  // A domain that is empty, null or missing, or that holds a NUL, is no
  // address either (taken cut at the NUL, or as none, it was told "No cloud
  // server is set up" or "could not be reached").
  const QString port = QString::fromStdString(base.substr(base.rfind(':') + 1));
  const QString local = QString::fromStdString(base.substr(0, base.rfind(':') + 1));  // "https://127.0.0.1:"
  struct Row {
    QJsonValue domain;
    bool signsIn;
    QString told;
  } rows[] = {
      {QString::fromStdString(hostPort), false, noAddress},
      {QString(), false, noAddress},
      {QJsonValue::Null, false, noAddress},
      {QJsonObject{{"omit", true}}, false, noAddress},
      {QString(QChar(0)) + QString::fromStdString(base), false, noAddress},
      {local + QChar(0) + port, false, noAddress},
      {QString::fromStdString("  " + base + " \t"), true, QString()},
  };
  const QJsonObject before = QJsonDocument::fromJson(QByteArray::fromStdString(sim_->Get("/_control/state").body)).object();
  ASSERT_FALSE(before.isEmpty());
  struct StateBack {
    ~StateBack() { sim_->Put("/_control/state", QJsonDocument(state).toJson().toStdString()); }
    QJsonObject state;
  } back{before};
  for (const Row& r : rows) {
    SCOPED_TRACE(QJsonDocument(QJsonArray{r.domain}).toJson(QJsonDocument::Compact).toStdString());
    OL_CloudLogout();  // the layer is the process's: a session an earlier case left ends here
    QJsonObject state = before;
    state["bizDomainAnswer"] = r.domain;
    ASSERT_EQ(sim_->Put("/_control/state", QJsonDocument(state).toJson().toStdString()).status, 200);
    LoginWidget w;
    w.show();
    askPasswordSignIn(w);
    auto* info = child<QLabel>(&w, "m_lblTextInfo");
    ASSERT_TRUE(signInEnded(w)) << info->text().toStdString();
    EXPECT_EQ(w.result() == QDialog::Accepted, r.signsIn) << info->text().toStdString();
    EXPECT_EQ(g_isCloudLogin, r.signsIn);
    EXPECT_EQ(core_->hasCloudSession(), r.signsIn);
    if (!r.signsIn) {
      EXPECT_EQ(info->text().toStdString(), r.told.toStdString());
      char token[1024];
      EXPECT_EQ(OL_GetAccessToken(token), -1) << "the layer holds no session";
    }
  }
}

// A cloud sign-in the user left for the local login (here answered late)
// changes nothing when it comes: the dialog stays open, no global or row
// names its account, the session it opened ends, and the local login that
// follows is the one that counts.
TEST_F(LoginCloud, ASignInTheUserLeftForTheLocalLoginChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(delaySignIns(1));
  LoginWidget w;
  w.show();
  askPasswordSignIn(w);
  ASSERT_TRUE(w.loginThread().isRunning());
  QTest::mouseClick(child<QPushButton>(&w, "m_LoginTypeLocalBtn"), Qt::LeftButton);
  auto* login = child<QPushButton>(&w, "m_LoginBtn");
  ASSERT_TRUE(waitUntil([&] { return !w.loginThread().isRunning() && login->isEnabled(); }, 20000))
      << "thread running: " << w.loginThread().isRunning();
  QCoreApplication::processEvents();
  EXPECT_NE(w.result(), QDialog::Accepted);
  EXPECT_FALSE(g_isCloudLogin);
  EXPECT_STREQ(g_cloudUserName, "");
  EXPECT_FALSE(core_->hasCloudSession()) << "the left sign-in's session stands";
  EXPECT_EQ(OL_GetAccessTokenSized(nullptr, 0), -1) << "the SDK still holds (and renews) the left sign-in's session";
  EXPECT_EQ(accounts::findUser(accounts::loadUsers(), "demo@kalmora.test", 1), nullptr);
  EXPECT_EQ(w.loginMode(), LOGIN_MODE_LOCAL);
  EXPECT_NE(child<QLabel>(&w, "m_lblTextInfo")->text(), QStringLiteral("Logining..."));
  // The local login the user chose goes on as ever.
  child<QComboBox>(&w, "m_UserNameCmbBox")->setEditText("admin");
  child<QLineEditPassword>(&w, "m_PasswordlineEdit")->setText(LoginWidget::adminInitialPassword());
  QTest::mouseClick(login, Qt::LeftButton);
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_TRUE(g_isLocalLogin);
  EXPECT_FALSE(g_isCloudLogin);
}

// A slow cloud sign-in the user left, by the local login pressed while it
// still ran or by Cancel (which both wait for it), and that then succeeded:
// its session ends although the dialog goes at once, as the main window
// destroys it as soon as its exec() returns (the result was still queued).
TEST_F(LoginCloud, ALeftSignInThatSucceedsWhileTheDialogClosesLeavesNoSession) {
  ASSERT_NO_FATAL_FAILURE(delaySignIns(-1));
  for (const bool byCancel : {false, true}) {
    SCOPED_TRACE(byCancel ? "left by Cancel" : "left by the local login");
    {
      LoginWidget w;
      if (byCancel) w.setLoginTypeOnly(true);  // the main window's "sign in to the cloud"
      w.show();
      askPasswordSignIn(w);
      ASSERT_TRUE(w.loginThread().isRunning());
      if (byCancel) {
        QTest::mouseClick(child<QPushButton>(&w, "m_CancelBtn"), Qt::LeftButton);
        EXPECT_EQ(w.result(), QDialog::Rejected);
      } else {
        QTest::mouseClick(child<QPushButton>(&w, "m_LoginTypeLocalBtn"), Qt::LeftButton);
        child<QComboBox>(&w, "m_UserNameCmbBox")->setEditText("admin");
        child<QLineEditPassword>(&w, "m_PasswordlineEdit")->setText(LoginWidget::adminInitialPassword());
        QTest::mouseClick(child<QPushButton>(&w, "m_LoginBtn"), Qt::LeftButton);
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_TRUE(g_isLocalLogin);
      }
      EXPECT_FALSE(w.loginThread().isRunning());
    }
    EXPECT_FALSE(g_isCloudLogin);
    EXPECT_STREQ(g_cloudUserName, "");
    EXPECT_FALSE(core_->hasCloudSession()) << "the left sign-in's session stands";
    EXPECT_EQ(OL_GetAccessTokenSized(nullptr, 0), -1) << "the SDK still holds (and renews) the left sign-in's session";
    g_isLocalLogin = false;
  }
}

// The same for a QR-code sign-in the user left once the code was scanned: the
// account it names and its tokens are not taken, so the kept scan sign-in of
// an earlier session stays as it was.
TEST_F(LoginCloud, AScanSignInTheUserLeftKeepsNoAccountAndNoToken) {
  LoginSettings earlier;
  earlier.scanAutoLogin = true;
  earlier.scanLastUser = QStringLiteral("earlier@x");
  earlier.scanRefreshToken = LogSecret(QStringLiteral("earlier-refresh"));
  ASSERT_TRUE(saveLoginSettings(earlier));
  LoginWidget w;
  w.show();
  QRCodeWidget* qr = openScanCode(w);
  ASSERT_NE(qr, nullptr);
  ASSERT_NO_FATAL_FAILURE(delaySignIns(1));
  scan(3);
  ASSERT_TRUE(waitUntil([&] {
    if (qr->status() == 2) QMetaObject::invokeMethod(&w, "slotScanQRCodeCheckTimeout");
    return w.loginThread().isRunning();
  }, 15000)) << "QR state " << qr->status();
  QTest::mouseClick(child<QPushButton>(&w, "m_LoginTypeLocalBtn"), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !w.loginThread().isRunning(); }, 20000));
  QCoreApplication::processEvents();
  EXPECT_NE(w.result(), QDialog::Accepted);
  EXPECT_FALSE(g_isCloudLogin);
  EXPECT_STREQ(g_cloudUserName, "");
  EXPECT_FALSE(core_->hasCloudSession());
  EXPECT_EQ(OL_GetAccessTokenSized(nullptr, 0), -1) << "the SDK still holds (and renews) the left sign-in's session";
  LoginSettings s;
  loadLoginSettings(&s);
  EXPECT_EQ(s.scanLastUser, "earlier@x");
  EXPECT_EQ(s.scanRefreshToken.reveal(), "earlier-refresh") << "the left sign-in's token was kept";
}

TEST_F(LoginCloud, ARefusedPasswordShowsTheCloudsText) {
  LoginWidget w;
  w.show();
  askPasswordSignIn(w, "wrong-one");
  auto* info = child<QLabel>(&w, "m_lblTextInfo");
  ASSERT_TRUE(waitUntil([&] { return !w.loginThread().isRunning() && info->text() != "Logining..." && !info->text().isEmpty(); }, 15000));
  EXPECT_NE(w.result(), QDialog::Accepted);
  EXPECT_FALSE(g_isCloudLogin);
  EXPECT_TRUE(child<QPushButton>(&w, "m_LoginBtn")->isEnabled());
  EXPECT_EQ(accounts::findUser(accounts::loadUsers(), "demo@kalmora.test", 1), nullptr);
}

TEST_F(LoginCloud, TheQrCodeLoginFollowsTheScanStatus) {
  LoginWidget w;
  w.show();
  QRCodeWidget* qr = openScanCode(w, true);
  ASSERT_NE(qr, nullptr);
  EXPECT_TRUE(qr->qrCodeText().startsWith("kalmora://scan-login?token="));
  // Not scanned yet: polling goes on and the code stays valid.
  QMetaObject::invokeMethod(&w, "slotScanQRCodeCheckTimeout");
  scan(2);
  ASSERT_TRUE(waitUntil([&] {
    QMetaObject::invokeMethod(&w, "slotScanQRCodeCheckTimeout");
    return qr->status() == 3;
  }, 15000));
  EXPECT_EQ(child<QLabel>(&w, "refrushLb")->text(), "<u>Rescan QR code</u>");
  scan(3);
  ASSERT_TRUE(waitUntil([&] {
    if (qr->status() == 3) QMetaObject::invokeMethod(&w, "slotScanQRCodeCheckTimeout");
    return w.result() == QDialog::Accepted;
  }, 15000)) << child<QLabel>(&w, "m_lblTextInfo")->text().toStdString();
  EXPECT_TRUE(g_isCloudLogin);
  EXPECT_STRNE(g_cloudUserName, "");
  EXPECT_STREQ(g_cloudUserPassword, "");  // a token login leaves no password
  LoginSettings s;
  loadLoginSettings(&s);
  EXPECT_TRUE(s.scanAutoLogin);
  EXPECT_FALSE(s.cloudAutoLogin);
  EXPECT_EQ(s.scanLastUser, QString::fromUtf8(g_cloudUserName));
  EXPECT_FALSE(s.scanRefreshToken.isEmpty());
  EXPECT_FALSE(databaseHolds(s.scanRefreshToken.reveal().toUtf8()));
  const QList<DbUserInfo> users = accounts::loadUsers();  // row points into it
  const DbUserInfo* row = accounts::findUser(users, s.scanLastUser, 2);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(accounts::rowPassword(*row), "");
}

TEST_F(LoginCloud, AnExpiredOrCancelledCodeAsksForANewOne) {
  LoginWidget w;
  w.show();
  QRCodeWidget* qr = openScanCode(w);
  ASSERT_NE(qr, nullptr);
  auto* refresh = child<QLabel>(&w, "refrushLb");
  qr->expireNow();
  EXPECT_EQ(qr->status(), 7);
  EXPECT_EQ(qr->statusText(), "The QR code has expired");
  EXPECT_EQ(refresh->text(), "<u>Click to refresh</u>");
  QTest::mouseClick(refresh, Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return qr->status() == 2; }, 15000));
  scan(4);
  ASSERT_TRUE(waitUntil([&] {
    if (qr->status() == 2) QMetaObject::invokeMethod(&w, "slotScanQRCodeCheckTimeout");
    return qr->status() == 8;
  }, 15000));
  EXPECT_EQ(qr->statusText(), "User cancels login");
  // An answer for the QR page that comes while the password page shows is dropped.
  QTest::mouseClick(child<QLabel>(&w, "scanCodeModeLb"), Qt::LeftButton);
  EXPECT_EQ(w.loginMode(), LOGIN_MODE_ACCOUNT);
  QMetaObject::invokeMethod(&w, "slotGetLoginQRCodeResult", Q_ARG(int, 0), Q_ARG(QString, QString()),
                            Q_ARG(QString, QString("x")), Q_ARG(QString, QString("tok")));
  EXPECT_EQ(qr->status(), 0);
}

namespace {

// The status checks of the shown code the cloud refuses, times times.
void refuseStatusChecks(cloudsim_testing::CloudSimProcess* sim, int times) {
  const QJsonObject entry{{"method", "GET"},
                          {"path", "/kalmora-client/scan/login/authorization/status"},
                          {"status", 503},
                          {"body", "busy"},
                          {"times", times}};
  const auto r = sim->Post("/_control/script", QJsonDocument(entry).toJson().toStdString());
  EXPECT_EQ(r.status, 200) << r.body;
}

}  // namespace

TEST_F(LoginCloud, OneRefusedStatusCheckIsAskedAgainAndTheScanStillLogsIn) {
  LoginWidget w;
  w.show();
  QRCodeWidget* qr = openScanCode(w);
  ASSERT_NE(qr, nullptr);
  sim_->Delete("/_control/script");
  refuseStatusChecks(sim_, 1);
  scan(3);
  // The widget's own poll goes on past the refusal: no test call drives it.
  ASSERT_TRUE(waitUntil([&] { return w.result() == QDialog::Accepted; }, 20000))
      << "QR state " << qr->status() << ", info "
      << child<QLabel>(&w, "m_lblTextInfo")->text().toStdString();
  EXPECT_TRUE(g_isCloudLogin);
  // The refusal was used: one check was refused before the one that logged in.
  const auto left = sim_->Get("/_control/script");
  EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(left.body)).object().value("scripts").toArray().size(), 0)
      << left.body;
  sim_->Delete("/_control/script");
}

TEST_F(LoginCloud, StatusChecksRefusedAgainAndAgainShowTheCodeExpiredWithItsRefreshLink) {
  LoginWidget w;
  w.show();
  QRCodeWidget* qr = openScanCode(w);
  ASSERT_NE(qr, nullptr);
  auto* refresh = child<QLabel>(&w, "refrushLb");
  sim_->Delete("/_control/script");
  refuseStatusChecks(sim_, -1);
  ASSERT_TRUE(waitUntil([&] { return qr->status() == 7; }, 20000)) << "QR state " << qr->status();
  EXPECT_EQ(qr->statusText(), "The QR code has expired");
  EXPECT_EQ(refresh->text(), "<u>Click to refresh</u>");
  sim_->Delete("/_control/script");
  // The link gets a new code that the cloud checks again.
  QTest::mouseClick(refresh, Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return qr->status() == 2; }, 15000));
  scan(3);
  ASSERT_TRUE(waitUntil([&] { return w.result() == QDialog::Accepted; }, 20000)) << "QR state " << qr->status();
}

namespace {

// The requests cloudsim received on path, oldest first.
QJsonArray cloudRequests(cloudsim_testing::CloudSimProcess* sim, const char* path) {
  const auto r = sim->Get(std::string("/_control/requests?path=") + path);
  return QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object().value("requests").toArray();
}

// The log number of the first request whose query is query (0: none).
double seqOf(const QJsonArray& requests, const QString& query) {
  for (const QJsonValue& v : requests)
    if (v.toObject().value("query").toString() == query) return v.toObject().value("seq").toDouble();
  return 0;
}

double lastSeq(const QJsonArray& requests) {
  return requests.isEmpty() ? 0 : requests.last().toObject().value("seq").toDouble();
}

// The token of the code on show.
QString tokenShown(const QRCodeWidget* qr) {
  const QString text = qr->qrCodeText();
  const int at = text.indexOf(QLatin1String("token="));
  return at < 0 ? QString() : text.mid(at + 6);
}

const char* const kQrPath = "/kalmora-client/scan/login/qr_code";
const char* const kStatusPath = "/kalmora-client/scan/login/authorization/status";

}  // namespace

// The cloud worker is held by a slow answer (the upgrade check) while a
// status check of the code on show is asked and the user then takes a new
// code: the new code is fetched first and the old code's status (cancelled
// on the phone) comes back after it. That status is the old code's: the new
// code stays on show, and its own scan logs in.
TEST_F(LoginCloud, TheStatusOfTheCodeBeforeARefreshIsNotTakenForTheNewOne) {
  LoginWidget w;
  w.show();
  QRCodeWidget* qr = openScanCode(w);
  ASSERT_NE(qr, nullptr);
  auto* refresh = child<QLabel>(&w, "refrushLb");
  sim_->Delete("/_control/script");
  scan(2);  // scanned, not yet confirmed: the code keeps its rescan link
  ASSERT_TRUE(waitUntil([&] { return qr->status() == 3; }, 15000)) << "QR state " << qr->status();
  ASSERT_EQ(refresh->text(), "<u>Rescan QR code</u>");
  const QString first = tokenShown(qr);
  ASSERT_FALSE(first.isEmpty());

  const QJsonObject hold{{"method", "GET"},
                         {"path", "/kalmora-upgrade/app/upgrade/get/version"},
                         {"action", "delay"},
                         {"delayMs", 4000}};
  ASSERT_EQ(sim_->Post("/_control/script", QJsonDocument(hold).toJson().toStdString()).status, 200);
  const char* const upgradePath = "/kalmora-upgrade/app/upgrade/get/version";
  const double before = lastSeq(cloudRequests(sim_, upgradePath));
  core_->requestCheckUpgradeVersion();
  ASSERT_TRUE(waitUntil([&] { return lastSeq(cloudRequests(sim_, upgradePath)) > before; }, 10000))
      << "the upgrade check never reached the cloud";

  scan(4);  // the first code is cancelled on the phone
  QMetaObject::invokeMethod(&w, "slotScanQRCodeCheckTimeout");  // its check waits for the worker
  QTest::mouseClick(refresh, Qt::LeftButton);
  EXPECT_EQ(qr->status(), 1);

  ASSERT_TRUE(waitUntil([&] { return qr->status() == 2 && tokenShown(qr) != first; }, 15000))
      << "QR state " << qr->status();
  const QString second = tokenShown(qr);
  // The new code was fetched before the old code's status was asked: the
  // case made the order it is about.
  const double newCode = lastSeq(cloudRequests(sim_, kQrPath));
  ASSERT_TRUE(waitUntil([&] {
    const QJsonArray r = cloudRequests(sim_, kStatusPath);
    for (const QJsonValue& v : r)
      if (v.toObject().value("query").toString() == "token=" + first && v.toObject().value("seq").toDouble() > newCode)
        return true;
    return false;
  }, 10000)) << "the first code's status was not asked after the new code";
  // The old code's answer has been delivered once the new code's own check
  // is asked (the checks run one after the other), or it ended the wait.
  waitUntil([&] { return qr->status() != 2 || seqOf(cloudRequests(sim_, kStatusPath), "token=" + second) > 0; },
            10000);
  ASSERT_EQ(qr->status(), 2) << "the first code's status shown for the new code: " << qr->statusText().toStdString();
  EXPECT_EQ(tokenShown(qr), second);

  scan(3);  // the new code confirmed on the phone
  ASSERT_TRUE(waitUntil([&] { return w.result() == QDialog::Accepted; }, 20000)) << "QR state " << qr->status();
  sim_->Delete("/_control/script");
}

namespace {

// A cloud reached over https (its certificate trusted for the case) whose
// token answer names the plain http:// listener as the business domain.
class LoginCloudOverTls : public LoginCoreTest {
 protected:
  void SetUp() override {
    LoginStateTest::SetUp();
    std::string error;
    ASSERT_TRUE(cert_.make(&error)) << error;
    ASSERT_TRUE(sim_.Start(&error, {"--seed", demoSeed(), "--tls-cert", cert_.cert, "--tls-key", cert_.key})) << error;
    ASSERT_TRUE(clienttesting::useCloudOverTls(sim_, cert_.cert, &https_));
    QJsonObject state = QJsonDocument::fromJson(QByteArray::fromStdString(sim_.Get("/_control/state").body)).object();
    ASSERT_FALSE(state.isEmpty());
    state["bizDomain"] = QString::fromStdString(sim_.BaseUrl());
    ASSERT_EQ(sim_.Put("/_control/state", QJsonDocument(state).toJson().toStdString()).status, 200);
    // The layer is the process's: a session an earlier case left ends here.
    OL_CloudLogout();
    makeCore();
  }
  void TearDown() override {
    dropCore();
    OL_CloudLogout();
    ::unsetenv("KALMORA_CLOUD_URL");
    OL_SetCloudSetting("http.ca_file", "");
    LoginStateTest::TearDown();
  }
  // The requests the cloud received in the clear (not on its TLS listener).
  QStringList plainRequests() {
    QStringList out;
    const QJsonObject log =
        QJsonDocument::fromJson(QByteArray::fromStdString(sim_.Get("/_control/requests").body)).object();
    for (const QJsonValue& r : log.value("requests").toArray())
      if (!r.toObject().value("tls").toBool()) out << r.toObject().value("path").toString();
    return out;
  }

  cloudsim_testing::TestCertificate cert_;
  cloudsim_testing::CloudSimProcess sim_;
  std::string https_;
};

}  // namespace

// The sign-in went over https: a business domain of plain http:// would send
// the device list and every business request, with the user's token, in the
// clear. The sign-in fails with its own words, nothing reaches the plain
// listener, and no session is left.
TEST_F(LoginCloudOverTls, APlainHttpBusinessDomainFailsTheSignIn) {
  LoginWidget w;
  w.show();
  askPasswordSignIn(w);
  auto* info = child<QLabel>(&w, "m_lblTextInfo");
  ASSERT_TRUE(signInEnded(w)) << info->text().toStdString();
  EXPECT_NE(w.result(), QDialog::Accepted);
  EXPECT_FALSE(g_isCloudLogin);
  EXPECT_EQ(info->text().toStdString(),
            QObject::tr("The cloud server gave an unencrypted (http) address for the account's services, so the "
                        "sign-in was stopped to keep the account safe. Please check the server settings")
                .toStdString());
  EXPECT_EQ(plainRequests().join(' ').toStdString(), "") << "requests in the clear";
  EXPECT_FALSE(core_->hasCloudSession());
  char token[1024];
  EXPECT_EQ(OL_GetAccessToken(token), -1) << "the layer holds no session";
  EXPECT_TRUE(child<QPushButton>(&w, "m_LoginBtn")->isEnabled());

  // The same cloud handing out its https address signs in.
  QJsonObject state = QJsonDocument::fromJson(QByteArray::fromStdString(sim_.Get("/_control/state").body)).object();
  state.remove("bizDomain");
  ASSERT_EQ(sim_.Put("/_control/state", QJsonDocument(state).toJson().toStdString()).status, 200);
  QTest::mouseClick(child<QPushButton>(&w, "m_LoginBtn"), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return w.result() == QDialog::Accepted; }, 15000)) << info->text().toStdString();
  EXPECT_TRUE(g_isCloudLogin);
  EXPECT_EQ(plainRequests().join(' ').toStdString(), "") << "requests in the clear";
}

namespace {

// A cloud that closes a kept-alive connection after 1 s without a request
// (its idle close, shortened), and the client core pointed at it.
class LoginCloudIdleClose : public LoginCoreTest {
 protected:
  void SetUp() override {
    LoginStateTest::SetUp();
    std::string error;
    ASSERT_TRUE(sim_.Start(&error, {"--seed", demoSeed(), "--keep-alive-s", "1"})) << error;
    const char* url = std::getenv("KALMORA_CLOUD_URL");
    previousUrl_ = url ? url : "";
    ::setenv("KALMORA_CLOUD_URL", sim_.BaseUrl().c_str(), 1);
    makeCore();
  }
  void TearDown() override {
    dropCore();
    if (previousUrl_.empty())
      ::unsetenv("KALMORA_CLOUD_URL");
    else
      ::setenv("KALMORA_CLOUD_URL", previousUrl_.c_str(), 1);
    sim_.Stop();
    LoginStateTest::TearDown();
  }

  cloudsim_testing::CloudSimProcess sim_;
  std::string previousUrl_;
};

}  // namespace

// At the sign-in dialog, once the user left the QR page for the password
// page, nothing asks the cloud: the connection its requests kept, which the
// cloud then closes, is closed here too at once, not left half-closed until
// the next request (which may come minutes later, or never).
TEST_F(LoginCloudIdleClose, AConnectionTheCloudClosesAtTheDialogIsClosedHereToo) {
  LoginWidget w;
  w.show();
  QTest::mouseClick(child<QPushButton>(&w, "m_LoginTypeCloudBtn"), Qt::LeftButton);
  QTest::mouseClick(child<QLabel>(&w, "scanCodeModeLb"), Qt::LeftButton);
  auto* qr = child<QRCodeWidget>(&w, "qrCodeWt");
  ASSERT_TRUE(waitUntil([&] { return qr->status() == 2; }, 15000)) << "QR state " << qr->status();
  const int port = sim_.port();
  ASSERT_TRUE(waitUntil([&] { return cloudtest::connectionsTo(port).open() > 0; }, 15000))
      << "the QR page's requests kept no connection";
  QTest::mouseClick(child<QLabel>(&w, "scanCodeModeLb"), Qt::LeftButton);
  ASSERT_EQ(w.loginMode(), LOGIN_MODE_ACCOUNT);
  // The cloud's idle close comes 1 s after the last request.
  cloudtest::Connections held;
  EXPECT_TRUE(waitUntil(
      [&] {
        held = cloudtest::connectionsTo(port);
        return held.open() == 0;
      },
      10000))
      << "at the dialog: " << held.text();
}
