// The client core against cloudsim: the account session (password, QR code,
// refresh token, logout), the refresh period, device-list paging, groups,
// renames and share permissions, low-power devices, data plans, purchase
// codes, and the upgrade and maintenance checks.
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <cstring>
#include <mutex>

#include <gtest/gtest.h>

#include "clienttesting/refused_table.h"
#include "core/device_registry.h"
#include "core/ttimer.h"
#include "function/cloud_limits.h"
#include "function/kalmora_client_function.h"
#include "orvalink/orvalink_cloud.h"
#include "ostradb/cms_db.h"
#include "test_support.h"

namespace {

QString enc(const QString& s) {
  return QString::fromStdString(orvalink::cloud::percentEncode(s.toUtf8().toStdString()));
}

QString sha256(const QString& s) {
  return QString::fromLatin1(QCryptographicHash::hash(s.toUtf8(), QCryptographicHash::Sha256).toHex());
}

class CloudTest : public CloudCoreTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(env && env->ok());
    env->clearScripts();
    startCore();
  }

  // Signs the demo account in; the events of the login are dropped.
  void signIn() {
    QString msg;
    ASSERT_EQ(core->login(LoginPassword, kDemoUser, kDemoPassword, msg), 0) << msg.toStdString();
    waitUntil([&] { return !sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE, AUX_CLOUD_DEVICE_LIST).isEmpty(); });
    sink->clear();
    env->clearRequests();
  }

  // The access token the SDK holds now.
  static QString accessToken() {
    QByteArray token(OL_GetAccessTokenSized(nullptr, 0) + 1, '\0');
    if (token.size() <= 1 || OL_GetAccessTokenSized(token.data(), token.size()) != token.size() - 1) return QString();
    token.chop(1);
    return QString::fromUtf8(token);
  }

  static QString authorization(const QJsonValue& request) {
    return request.toObject().value("headers").toObject().value("authorization").toString();
  }

  QJsonObject lastRequest(const QString& path) {
    const QJsonArray r = env->requests(path);
    return r.isEmpty() ? QJsonObject() : r.last().toObject();
  }
};

TEST_F(CloudTest, PasswordLoginSendsTheExactRequestsAndDeliversGroupsAndDevices) {
  env->clearRequests();
  QString msg;
  ASSERT_EQ(core->login(LoginPassword, kDemoUser, kDemoPassword, msg), 0) << msg.toStdString();

  const QJsonObject token = lastRequest("/kalmora-member-auth/oauth/token");
  EXPECT_EQ(token.value("method").toString(), "POST");
  EXPECT_EQ(token.value("body").toString(),
            "grant_type=kalmora_password&username=demo%2B1%40example.com&password=" + sha256(kDemoPassword));
  EXPECT_EQ(lastRequest("/kalmora-client/user/info").value("query").toString(), "refreshServer=1");
  EXPECT_EQ(env->requests("/kalmora-member-device/device/group/list").size(), 1);
  EXPECT_EQ(lastRequest("/kalmora-member-device/device/list").value("query").toString(), "current=1&size=100");

  ASSERT_TRUE(waitUntil([&] {
    return !sink->ofType(EVENT_CLOUD_GROUPS).isEmpty() &&
           !sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE, AUX_CLOUD_DEVICE_LIST).isEmpty();
  }));
  const ReceivedEvent groups = sink->ofType(EVENT_CLOUD_GROUPS).first();
  EXPECT_EQ(groups.param2, 1);
  EXPECT_EQ(groups.array.size(), 2);
  const QJsonArray devices =
      QJsonDocument::fromJson(sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE, AUX_CLOUD_DEVICE_LIST).first().data).array();
  ASSERT_EQ(devices.size(), 3);
  EXPECT_EQ(devices.at(1).toObject().value("devChannelCount").toInt(), 4);

  EXPECT_TRUE(core->hasCloudSession());
  EXPECT_EQ(cloudEngineerStatus.load(), 1);
  EXPECT_EQ(core->refreshPeriod(), 1800);
  EXPECT_TRUE(core->refreshTimer()->isActive());
  EXPECT_EQ(core->refreshTimer()->interval(), 1800 * 1000);
  EXPECT_TRUE(core->lowPowerTimer()->isActive());
  EXPECT_EQ(core->lowPowerTimer()->interval(), 3000);
}

// A cloud that stops answering while nothing of the user asks it (no
// battery camera, the list's refresh far off) is told by the SDK's online
// poll: its request without an answer makes the core say the cloud cannot
// be reached, and its next answer that the cloud answers again; then the
// lists are read again, as after any request answered again.
TEST_F(CloudTest, TheOnlinePollTellsACloudThatStopsAnsweringAndComesBack) {
  struct PollSettings {
    PollSettings() {
      OL_SetCloudSetting("presence.poll_ms", "100");
      OL_SetCloudSetting("http.timeout_ms", "700");
    }
    ~PollSettings() {
      OL_SetCloudSetting("presence.poll_ms", "5000");
      OL_SetCloudSetting("http.timeout_ms", "15000");
    }
  } settings;
  signIn();
  core->lowPowerTimer()->stop();
  core->refreshTimer()->stop();
  QSignalSpy reach(core, &KalmoraClientFunction::signalCloudReachChanged);
  const QString events = "/kalmora-member-device/device/online/events";
  env->controlPost("/_control/script", QJsonObject{{"path", events}, {"action", "hang"}, {"times", -1}});
  ASSERT_TRUE(waitUntil([&] { return reach.count() == 1; }, 10000)) << "nothing told the cloud gone";
  EXPECT_FALSE(reach.at(0).at(0).toBool());
  EXPECT_FALSE(core->cloudReachable());
  EXPECT_TRUE(env->requests("/kalmora-member-device/device/list").isEmpty()) << "only the poll asked meanwhile";
  env->clearScripts();
  ASSERT_TRUE(waitUntil([&] { return reach.count() == 2; }, 10000)) << "nothing told the cloud back";
  EXPECT_TRUE(reach.at(1).at(0).toBool());
  EXPECT_TRUE(core->cloudReachable());
  EXPECT_TRUE(waitUntil([&] { return !env->requests("/kalmora-member-device/device/list").isEmpty(); }))
      << "the lists were not read again";
}

// A real restart of the cloud (its process ended with SIGTERM and started
// again on the same ports from its seed, its sessions gone): the window hears
// that the session ended, and the session signed in after it in this process
// (signed out, then in, as a local user's cloud sign-in does) polls the new
// cloud and hands the window the states the new cloud has: the camera set
// offline on the old cloud online, the NVR set offline on the new one
// offline.
TEST_F(CloudTest, AfterARealRestartOfTheCloudTheNextSessionShowsTheNewCloudsStates) {
  struct PollSettings {
    PollSettings() { OL_SetCloudSetting("presence.poll_ms", "100"); }
    ~PollSettings() { OL_SetCloudSetting("presence.poll_ms", "5000"); }
  } settings;
  const QString events = "/kalmora-member-device/device/online/events";
  // The state last handed to the window for id: '+', '-', or 0.
  auto lastState = [&](const QByteArray& id) {
    char state = 0;
    for (const ReceivedEvent& e : sink->events) {
      if (e.type != EVENT_CLOUD_DEVICE_AUX_RESPONSE || e.data != id) continue;
      if (e.responseType == OL_AUX_DEVICE_ONLINE) state = '+';
      if (e.responseType == OL_AUX_DEVICE_OFFLINE) state = '-';
    }
    return state;
  };
  auto states = [&] {
    QStringList out;
    for (const ReceivedEvent& e : sink->events)
      if (e.type == EVENT_CLOUD_DEVICE_AUX_RESPONSE &&
          (e.responseType == OL_AUX_DEVICE_ONLINE || e.responseType == OL_AUX_DEVICE_OFFLINE))
        out << (e.responseType == OL_AUX_DEVICE_ONLINE ? "+" : "-") + QString::fromUtf8(e.data);
    return out.join(' ').toStdString();
  };
  // A sign-in as the window makes it: the account's list handed to the SDK.
  auto signInAndHandTheList = [&] {
    sink->clear();
    QString msg;
    ASSERT_EQ(core->login(LoginPassword, kDemoUser, kDemoPassword, msg), 0) << msg.toStdString();
    ASSERT_TRUE(
        waitUntil([&] { return !sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE, AUX_CLOUD_DEVICE_LIST).isEmpty(); }));
    ASSERT_EQ(OL_SetCloudDeviceList(sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE, AUX_CLOUD_DEVICE_LIST)
                                        .last()
                                        .data.constData()),
              0);
  };
  auto pollsOfTheSession = [&] {
    int n = 0;
    for (const QJsonValue& r : env->requests(events)) n += authorization(r) == "Bearer " + accessToken();
    return n;
  };
  ASSERT_NO_FATAL_FAILURE(signInAndHandTheList());
  env->controlPost("/_control/device/online", QJsonObject{{"devId", "1001"}, {"online", 0}});
  ASSERT_TRUE(waitUntil([&] { return lastState("1001") == '-'; }, 10000)) << states();

  std::string error;
  ASSERT_TRUE(env->restart(&error)) << error;
  ASSERT_TRUE(waitUntil([&] { return !sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE, AUX_SESSION_ENDED).isEmpty(); },
                        20000))
      << "the window was not told that the session ended; polls on the new cloud: "
      << env->requests(events).size();
  core->signOut();
  ASSERT_NO_FATAL_FAILURE(signInAndHandTheList());
  EXPECT_TRUE(waitUntil([&] { return pollsOfTheSession() >= 2; }, 10000))
      << "polls of the new session: " << pollsOfTheSession() << " of " << env->requests(events).size();
  EXPECT_TRUE(waitUntil([&] { return lastState("1001") == '+'; }, 10000))
      << "the camera, online at the new cloud, was not told so: " << states();
  env->controlPost("/_control/device/online", QJsonObject{{"devId", "1002"}, {"online", 0}});
  EXPECT_TRUE(waitUntil([&] { return lastState("1002") == '-'; }, 10000))
      << "the NVR set offline on the new cloud was not told so: " << states();
}

TEST_F(CloudTest, RefreshNowRunsTheWorkersRefreshStepAndRearmsThePeriod) {
  signIn();
  QSignalSpy updated(core, &KalmoraClientFunction::signalUpdateDevListResult);
  core->refreshCloudDataNow();
  ASSERT_TRUE(waitUntil([&] { return updated.count() == 1; }));
  EXPECT_EQ(updated.at(0).at(0).toInt(), 0);
  // The list is told before the step's last request: the step has ended
  // when the period's timer runs again.
  ASSERT_TRUE(waitUntil([&] {
    return core->refreshTimer()->isActive() && core->refreshTimer()->interval() == 1800 * 1000;
  })) << "timer active " << core->refreshTimer()->isActive() << ", interval "
      << core->refreshTimer()->interval();
  EXPECT_EQ(env->requests("/kalmora-member-device/device/group/list").size(), 1);
  EXPECT_EQ(env->requests("/kalmora-member-device/device/list").size(), 1);
  EXPECT_EQ(env->requests("/kalmora-member-device/device/share/permission").size(), 1);
  // A fetch outside the refresh step reports nothing.
  QString msg;
  core->getCloudDevList(msg);
  QCoreApplication::processEvents();
  EXPECT_EQ(updated.count(), 1);
}

// "Refresh now" asked just as a running refresh ends (which starts the
// period's timer again) is still served: the request was a timer of 1 ms,
// which that restart took back before it was due.
TEST_F(CloudTest, ARefreshAskedAsTheRunningOneEndsIsServed) {
  signIn();
  QSignalSpy updated(core, &KalmoraClientFunction::signalUpdateDevListResult);
  core->refreshCloudDataNow();
  core->refreshTimer()->start(1800 * 1000);  // what the end of a running refresh does
  ASSERT_TRUE(waitUntil([&] { return updated.count() >= 1; })) << "the refresh asked for never ran";
  EXPECT_EQ(updated.at(0).at(0).toInt(), 0);
}

// A refresh that reads no device at all is told to the window (a partial
// one posts what it read); a fetch outside the refresh step, as a sign-in's,
// is its caller's to tell.
TEST_F(CloudTest, ARefreshThatReadNothingIsPosted) {
  signIn();
  QSignalSpy updated(core, &KalmoraClientFunction::signalUpdateDevListResult);
  sink->clear();
  env->script("/kalmora-member-device/device/list", QJsonObject{{"code", 500}, {"msg", "busy"}, {"data", QJsonObject()}});
  // The step's last request waits at the cloud: the fetch below is made
  // while the step still runs on the worker (the wait is long enough for a
  // loaded machine; the guard below says when it was not).
  env->controlPost("/_control/script", QJsonObject{{"path", "/kalmora-member-device/device/share/permission"},
                                                   {"action", "delay"},
                                                   {"delayMs", 15000}});
  core->refreshCloudDataNow();
  ASSERT_TRUE(waitUntil([&] { return updated.count() == 1; }));
  QElapsedTimer inStep;
  inStep.start();
  EXPECT_EQ(updated.at(0).at(0).toInt(), 500);
  ASSERT_TRUE(waitUntil([&] { return !sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE, AUX_CLOUD_DEVICE_LIST_FAILED).isEmpty(); }))
      << "the failed refresh was not posted";
  EXPECT_TRUE(sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE, AUX_CLOUD_DEVICE_LIST).isEmpty());
  EXPECT_TRUE(sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE, AUX_CLOUD_DEVICE_LIST_PARTIAL).isEmpty());

  sink->clear();
  env->script("/kalmora-member-device/device/list", QJsonObject{{"code", 500}, {"msg", "busy"}, {"data", QJsonObject()}});
  QString msg;
  EXPECT_EQ(core->getCloudDevList(msg), 500);
  ASSERT_LT(inStep.elapsed(), 12000) << "the fetch came after the refresh step had ended";
  QCoreApplication::processEvents();
  EXPECT_TRUE(sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE, AUX_CLOUD_DEVICE_LIST_FAILED).isEmpty())
      << "a fetch of this thread was taken for the worker's refresh";
  EXPECT_EQ(updated.count(), 1);
}

TEST_F(CloudTest, WrongPasswordGivesTheServiceCodeAndMessage) {
  QString msg;
  EXPECT_EQ(core->login(LoginPassword, kDemoUser, "wrong", msg), 10040101);
  EXPECT_EQ(msg, "incorrect user name or password");
  EXPECT_FALSE(core->hasCloudSession());
  EXPECT_FALSE(core->refreshTimer()->isActive());
}

TEST_F(CloudTest, QrCodeLoginScanStatusesAndEncryptGrant) {
  QSignalSpy qr(core, &KalmoraClientFunction::signalGetLoginQRCodeResult);
  QSignalSpy scan(core, &KalmoraClientFunction::signalCheckScanQRCodeResult);
  QSignalSpy user(core, &KalmoraClientFunction::signalScanCodeLoginedUserName);
  core->requestLoginQRCode();
  ASSERT_TRUE(waitUntil([&] { return qr.count() == 1; }));
  EXPECT_EQ(qr.at(0).at(0).toInt(), 0);
  EXPECT_EQ(qr.at(0).at(2).toString(), "kalmora://scan-login?token=");
  const QString qrToken = qr.at(0).at(3).toString();
  ASSERT_FALSE(qrToken.isEmpty());

  core->requestCheckScanQRCode(qrToken);
  ASSERT_TRUE(waitUntil([&] { return scan.count() == 1; }));
  EXPECT_EQ(scan.at(0).at(0).toInt(), 0);
  EXPECT_EQ(scan.at(0).at(2).value<ScanQRCodeStatus>(), ScanStatusNotScanned);
  EXPECT_EQ(scan.at(0).at(4).toString(), qrToken);  // the answer names the code it was asked for
  EXPECT_EQ(lastRequest("/kalmora-client/scan/login/authorization/status").value("query").toString(),
            "token=" + qrToken);  // the log shows the decoded query: the token arrived intact

  env->controlPost("/_control/scan", QJsonObject{{"status", 2}});
  core->requestCheckScanQRCode(qrToken);
  ASSERT_TRUE(waitUntil([&] { return scan.count() == 2; }));
  EXPECT_EQ(scan.at(1).at(2).value<ScanQRCodeStatus>(), ScanStatusScanned);

  env->controlPost("/_control/scan", QJsonObject{{"status", 3}});
  core->requestCheckScanQRCode(qrToken);
  ASSERT_TRUE(waitUntil([&] { return scan.count() == 3; }));
  EXPECT_EQ(scan.at(2).at(2).value<ScanQRCodeStatus>(), ScanStatusConfirmed);
  const QString encrypt = scan.at(2).at(3).toString();
  ASSERT_FALSE(encrypt.isEmpty());

  QString msg;
  ASSERT_EQ(core->login(LoginQRCode, QString(), encrypt, msg), 0) << msg.toStdString();
  EXPECT_EQ(lastRequest("/kalmora-member-auth/oauth/token").value("body").toString(),
            "grant_type=kalmora_encrypt&encrypt=" + enc(encrypt));
  ASSERT_EQ(user.count(), 1);
  EXPECT_EQ(user.at(0).at(0).toString(), kDemoUser);
  EXPECT_EQ(user.at(0).at(2).toString(), core->refreshToken());

  // The logout of a QR-code login sends the empty object.
  env->clearRequests();
  EXPECT_EQ(core->logout(msg), 0);
  EXPECT_EQ(lastRequest("/kalmora-member-auth/logout").value("body").toString(), "{}");

  // An unknown code: the service's code, status -200.
  core->requestCheckScanQRCode("no-such-code");
  ASSERT_TRUE(waitUntil([&] { return scan.count() == 4; }));
  EXPECT_EQ(scan.at(3).at(0).toInt(), 10050404);
  EXPECT_EQ(scan.at(3).at(2).value<ScanQRCodeStatus>(), ScanStatusNoAnswer);
}

TEST_F(CloudTest, RefreshTokenLoginRewritesTheScanCodeUser) {
  signIn();
  const QString refresh = core->refreshToken();
  // A later start: no session held, the kept refresh token signs in.
  delete core;
  core = new KalmoraClientFunction(sink);
  env->clearRequests();
  const QJsonObject doc{{"LoginConfig", QJsonObject{{"ScanCodeUser", QJsonObject{{"userName", kDemoUser},
                                                                               {"AccessToken", "old"},
                                                                               {"refreshToken", "old"}}}}},
                        {"Other", 1}};
  ASSERT_EQ(cms_db_saveJsonData("SystemConfig", QJsonDocument(doc).toJson().toStdString()), 0);

  QString msg;
  ASSERT_EQ(core->login(LoginRefreshToken, QString(), refresh, msg), 0) << msg.toStdString();
  const QJsonArray tokens = env->requests("/kalmora-member-auth/oauth/token");
  ASSERT_FALSE(tokens.isEmpty());
  EXPECT_EQ(tokens.last().toObject().value("body").toString(),
            "grant_type=kalmora_refresh_token&refresh_token=" + enc(refresh));
  EXPECT_TRUE(env->requests("/kalmora-member-auth/logout").isEmpty()) << "no session was held";

  std::string stored;
  ASSERT_EQ(cms_db_loadJsonData("SystemConfig", stored), 0);
  EXPECT_NE(stored.find("\n    "), std::string::npos) << "stored as indented JSON";
  const QJsonObject user = QJsonDocument::fromJson(QByteArray::fromStdString(stored))
                               .object()
                               .value("LoginConfig")
                               .toObject()
                               .value("ScanCodeUser")
                               .toObject();
  EXPECT_EQ(user.value("refreshToken").toString(), core->refreshToken());
  EXPECT_NE(user.value("AccessToken").toString(), "old");
  EXPECT_EQ(user.value("userName").toString(), kDemoUser);
  cms_db_saveJsonData("SystemConfig", "{}");
}

// The tokens of a refresh-token sign-in that the database refuses to store
// stay pending, and the worker stores them once it takes them: the next
// automatic sign-in gets the newest refresh token, not the one used up here.
TEST_F(CloudTest, RefreshedScanTokensTheDatabaseRefusesAreStoredLater) {
  signIn();
  const QString refresh = core->refreshToken();
  delete core;
  KalmoraClientFunction::setPendingSaveRetryMs(20);
  core = new KalmoraClientFunction(sink);
  const QJsonObject doc{{"LoginConfig", QJsonObject{{"ScanCodeUser", QJsonObject{{"userName", kDemoUser},
                                                                               {"AccessToken", "old"},
                                                                               {"refreshToken", "old"}}}}}};
  const std::string text = QJsonDocument(doc).toJson().toStdString();
  ASSERT_EQ(cms_db_saveJsonData("SystemConfig", text), 0);
  auto storedScanUser = [] {
    std::string stored;
    cms_db_loadJsonData("SystemConfig", stored);
    return QJsonDocument::fromJson(QByteArray::fromStdString(stored))
        .object()
        .value("LoginConfig")
        .toObject()
        .value("ScanCodeUser")
        .toObject();
  };
  {
    clienttesting::RefusedTable refused((qEnvironmentVariable("KALMORA_HOME") + "/Kalmora.db").toStdString(),
                                        "json_data");
    ASSERT_TRUE(refused.ok());
    QString msg;
    ASSERT_EQ(core->login(LoginRefreshToken, QString(), refresh, msg), 0) << msg.toStdString();
    EXPECT_TRUE(core->scanTokensSavePending());
    EXPECT_EQ(storedScanUser().value("refreshToken").toString(), "old");
  }
  ASSERT_TRUE(waitUntil([this] { return !core->scanTokensSavePending(); })) << "the tokens are still pending";
  const QJsonObject user = storedScanUser();
  EXPECT_EQ(user.value("refreshToken").toString(), core->refreshToken());
  EXPECT_NE(user.value("AccessToken").toString(), "old");
  EXPECT_EQ(user.value("userName").toString(), kDemoUser);
  KalmoraClientFunction::setPendingSaveRetryMs(0);
  cms_db_saveJsonData("SystemConfig", "{}");
}

TEST_F(CloudTest, LogoutSendsTheRefreshTokenAndEndsTheSession) {
  signIn();
  const QString refresh = core->refreshToken();
  QString msg;
  EXPECT_EQ(core->logout(msg), 0);
  EXPECT_EQ(lastRequest("/kalmora-member-auth/logout").value("body").toString(),
            QJsonDocument(QJsonObject{{"refreshToken", refresh}}).toJson(QJsonDocument::Compact));
  EXPECT_FALSE(core->hasCloudSession());
  EXPECT_TRUE(core->refreshToken().isEmpty());
  EXPECT_TRUE(core->bizDomain().isEmpty());
  EXPECT_FALSE(core->userId().isEmpty()) << "the user id is kept";
  EXPECT_FALSE(core->refreshTimer()->isActive());
  EXPECT_FALSE(core->lowPowerTimer()->isActive());

  // A login while a session is held signs that session out first.
  signIn();
  const QString held = core->refreshToken();
  ASSERT_EQ(core->login(LoginPassword, kDemoUser, kDemoPassword, msg), 0);
  EXPECT_EQ(lastRequest("/kalmora-member-auth/logout").value("body").toString(),
            QJsonDocument(QJsonObject{{"refreshToken", held}}).toJson(QJsonDocument::Compact));
  EXPECT_NE(core->refreshToken(), held);
}

// Where the core's cloud requests run, while it lives.
class RequestThreads {
 public:
  RequestThreads() {
    KalmoraClientFunction::setRequestObserver([this](const char* path) {
      std::lock_guard<std::mutex> l(m_);
      (QThread::currentThread() == qApp->thread() ? onGui_ : offGui_) << QString::fromUtf8(path);
    });
  }
  ~RequestThreads() { KalmoraClientFunction::setRequestObserver(nullptr); }
  QStringList onGui() {
    std::lock_guard<std::mutex> l(m_);
    return onGui_;
  }
  QStringList offGui() {
    std::lock_guard<std::mutex> l(m_);
    return offGui_;
  }

 private:
  std::mutex m_;
  QStringList onGui_, offGui_;
};

// The window's sign-out: the session ends at once, the worker tells the
// server (its answer, held back here, changes nothing), and a sign-in right
// after sends the queued sign-out first, so it cannot end the new session.
TEST_F(CloudTest, SignOutEndsTheSessionAtOnceAndTheWorkerTellsTheServer) {
  signIn();
  const QString refresh = core->refreshToken();
  const QString path = "/kalmora-member-auth/logout";
  env->controlPost("/_control/script",
                   QJsonObject{{"method", "POST"}, {"path", path}, {"action", "delay"}, {"delayMs", 1500}, {"times", 1}});
  QSignalSpy answered(core, &KalmoraClientFunction::signalSignOutAnswered);
  RequestThreads threads;
  core->signOut();
  EXPECT_FALSE(core->hasCloudSession());
  EXPECT_TRUE(core->refreshToken().isEmpty());
  EXPECT_FALSE(core->refreshTimer()->isActive());
  EXPECT_FALSE(core->lowPowerTimer()->isActive());
  EXPECT_TRUE(answered.isEmpty()) << "the sign-out waited for the server";
  ASSERT_TRUE(waitUntil([&] { return answered.count() == 1; }, 15000)) << env->requests(path).size() << " sent";
  EXPECT_EQ(answered.at(0).at(0).toInt(), 0);
  EXPECT_FALSE(core->hasCloudSession()) << "the answer revived the session";
  EXPECT_EQ(lastRequest(path).value("body").toString(),
            QJsonDocument(QJsonObject{{"refreshToken", refresh}}).toJson(QJsonDocument::Compact));
  EXPECT_TRUE(threads.onGui().isEmpty()) << threads.onGui().join(' ').toStdString();
  EXPECT_EQ(threads.offGui().count(path), 1);
  env->clearScripts();

  // Signed out and at once in again: the sign-out goes out before the token
  // request, and the new session stands.
  signIn();
  const QString second = core->refreshToken();
  env->clearRequests();
  core->signOut();
  QString msg;
  ASSERT_EQ(core->login(LoginPassword, kDemoUser, kDemoPassword, msg), 0) << msg.toStdString();
  ASSERT_EQ(env->requests(path).size(), 1);
  EXPECT_EQ(lastRequest(path).value("body").toString(),
            QJsonDocument(QJsonObject{{"refreshToken", second}}).toJson(QJsonDocument::Compact));
  EXPECT_TRUE(core->hasCloudSession());
  EXPECT_EQ(core->getUserInfo(kDemoUser, msg), 0) << "the new session was ended: " << msg.toStdString();
  EXPECT_EQ(env->requests(path).size(), 1) << "a second sign-out went out";
}

// Cloud requests for the worker: the result reaches a context that still
// stands, in order; none reaches one that went; a job of a session that
// ended before it ran is not sent and is answered as such.
TEST_F(CloudTest, WorkerJobsAnswerTheirContextOnTheGuiThread) {
  signIn();
  RequestThreads threads;
  auto rename = [this](const char* id, const char* name) {
    return [this, id, name](QString& msg) { return core->modifyCloudDeviceName(id, name, msg); };
  };
  QStringList got;
  auto note = [&](const char* tag) {
    return [&got, tag](int rc, const QString&) {
      EXPECT_EQ(QThread::currentThread(), qApp->thread());
      got << QString("%1:%2").arg(tag).arg(rc);
    };
  };
  auto* gone = new QObject;
  QObject kept;
  ASSERT_TRUE(core->runOnWorker(gone, rename("1001", "Gone"), note("gone")));
  ASSERT_TRUE(core->runOnWorker(&kept, rename("999", "x"), note("refused")));
  delete gone;
  ASSERT_TRUE(core->runOnWorker(&kept, rename("1001", "Front door"), note("kept")));
  ASSERT_TRUE(waitUntil([&] { return got.size() == 2; })) << got.join(' ').toStdString();
  EXPECT_EQ(got, (QStringList{"refused:30400404", "kept:0"}));
  EXPECT_EQ(threads.offGui().count("/kalmora-member-device/device/modify/name"), 3);

  // Queued, then signed out before the worker took it: not sent. (The busy
  // job's request would be answered long after the sign-out, which cancels
  // it: it holds the worker until then however slow this machine is.)
  env->controlPost("/_control/script", QJsonObject{{"method", "GET"},
                                                  {"path", "/kalmora-member-device/device/share/permission"},
                                                  {"action", "delay"},
                                                  {"delayMs", 10000},
                                                  {"times", 1}});
  got.clear();
  env->clearRequests();
  ASSERT_TRUE(core->runOnWorker(&kept, [this](QString& msg) { return core->getSharePermission(msg); }, note("busy")));
  ASSERT_TRUE(waitUntil([&] { return threads.offGui().contains("/kalmora-member-device/device/share/permission"); }));
  ASSERT_TRUE(core->runOnWorker(&kept, rename("1001", "Late"), note("late")));
  core->signOut();
  ASSERT_TRUE(waitUntil([&] { return got.size() == 2; })) << got.join(' ').toStdString();
  // Not sent: the SDK has no session for it (no host), or the core's session
  // had ended by the time it answered (cancelled) -- the sign-out cancels the
  // busy request at once, so the late job may run while the core ends its
  // own half of the session.
  EXPECT_TRUE(got.at(1) == QString("late:%1").arg(OL_HTTP_ERR_NO_HOST) ||
              got.at(1) == QString("late:%1").arg(OL_HTTP_ERR_CANCELLED))
      << got.at(1).toStdString();
  EXPECT_TRUE(env->requests("/kalmora-member-device/device/modify/name").isEmpty());
  EXPECT_TRUE(threads.onGui().isEmpty()) << threads.onGui().join(' ').toStdString();
  env->clearScripts();

  // Sent, and answered once the session ended and a new one began: the
  // answer is the ended session's, and its caller gets it as cancelled (a
  // rename the old account asked for is not taken into the new one's list).
  signIn();
  env->controlPost("/_control/script", QJsonObject{{"method", "POST"},
                                                  {"path", "/kalmora-member-device/device/modify/name"},
                                                  {"action", "delay"},
                                                  {"delayMs", 1500},
                                                  {"times", 1}});
  got.clear();
  env->clearRequests();
  ASSERT_TRUE(core->runOnWorker(&kept, rename("1001", "Old account's"), note("ended")));
  ASSERT_TRUE(waitUntil([&] { return !env->requests("/kalmora-member-device/device/modify/name").isEmpty(); }));
  core->signOut();
  signIn();
  ASSERT_TRUE(waitUntil([&] { return got.size() == 1; }, 15000)) << got.join(' ').toStdString();
  EXPECT_EQ(got.at(0), QString("ended:%1").arg(OL_HTTP_ERR_CANCELLED));
  // The new session's own jobs are answered as before.
  ASSERT_TRUE(core->runOnWorker(&kept, rename("1001", "Front door"), note("new")));
  ASSERT_TRUE(waitUntil([&] { return got.size() == 2; })) << got.join(' ').toStdString();
  EXPECT_EQ(got.at(1), "new:0");
  env->clearScripts();
}

// A job that passed its session's check and only then makes its request
// (here held between the two while the account signs out and in again) sends
// it with its own session's token, never the next session's; its caller
// hears it cancelled.
TEST_F(CloudTest, AWorkerJobsRequestCarriesItsOwnSessionsToken) {
  signIn();
  const QString first = accessToken();
  ASSERT_FALSE(first.isEmpty());
  QSemaphore started, go;
  QStringList got;
  QObject kept;
  const char* path = "/kalmora-member-device/device/modify/name";
  ASSERT_TRUE(core->runOnWorker(
      &kept,
      [&](QString& msg) {
        started.release();
        go.tryAcquire(1, 30000);
        return core->modifyCloudDeviceName("1001", "Old account's", msg);
      },
      [&got](int rc, const QString&) { got << QString::number(rc); }));
  ASSERT_TRUE(started.tryAcquire(1, 15000)) << "the job did not start";
  core->signOut();
  signIn();
  const QString second = accessToken();
  ASSERT_FALSE(second.isEmpty());
  ASSERT_NE(first, second);
  go.release();
  ASSERT_TRUE(waitUntil([&] { return got.size() == 1; }, 15000));
  EXPECT_EQ(got.at(0), QString::number(KalmoraClientFunction::kJobCancelled));
  const QJsonArray sent = env->requests(path);
  ASSERT_EQ(sent.size(), 1);
  const QString authorization = sent.at(0).toObject().value("headers").toObject().value("authorization").toString();
  EXPECT_FALSE(authorization == "Bearer " + second) << "the job went out under the next session's token";
  EXPECT_TRUE(authorization == "Bearer " + first) << "the job went out without its session's token";
}

// Data plans and purchase codes asked for in one session and still queued
// when it ends and the next begins are not sent under the next account's
// token; the purchase request is still answered once (its asker counts the
// answers), as cancelled.
TEST_F(CloudTest, QueuedRequestsOfAnEndedSessionAreNotSent) {
  signIn();
  QSemaphore started, go;
  QObject kept;
  ASSERT_TRUE(core->runOnWorker(
      &kept,
      [&](QString&) {
        started.release();
        go.tryAcquire(1, 30000);
        return 0;
      },
      nullptr));
  ASSERT_TRUE(started.tryAcquire(1, 15000)) << "the job holding the worker did not start";
  QSignalSpy purchase(core, &KalmoraClientFunction::signalGetPurchaseGuidanceQRCodeResult);
  core->query4GService({"SN1003"});
  core->requestPurchaseQRCode("SN1003");
  core->signOut();
  signIn();
  go.release();
  ASSERT_TRUE(waitUntil([&] { return purchase.count() == 1; }, 15000)) << "answers: " << purchase.count();
  EXPECT_EQ(purchase.at(0).at(0).toInt(), KalmoraClientFunction::kJobCancelled);
  EXPECT_TRUE(purchase.at(0).at(2).toString().isEmpty()) << "a purchase code of the ended session was shown";
  EXPECT_TRUE(env->requests("/kalmora-mall/iot/pc/commodity/purchase/qr_code").isEmpty());
  EXPECT_TRUE(env->requests("/kalmora-mall/device/va_service").isEmpty());
  // The next session's own query goes out and is answered.
  core->query4GService({"SN1001"});
  ASSERT_TRUE(waitUntil([&] { return !sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE, AUX_4G_SERVICE).isEmpty(); }));
  EXPECT_TRUE(authorization(env->requests("/kalmora-mall/device/va_service").at(0)) == "Bearer " + accessToken())
      << "the next session's query went out without its token";
}

// The refresh step's requests after one the cloud answers late (the account
// signs out and in again meanwhile) carry the token of the session the step
// began in, never the next one's.
TEST_F(CloudTest, TheRefreshStepsLaterRequestsCarryTheTokenOfTheSessionItBeganIn) {
  signIn();
  const QString first = accessToken();
  ASSERT_FALSE(first.isEmpty());
  const char* late = "/kalmora-member-device/device/group/list";
  const char* after = "/kalmora-member-device/device/share/permission";
  env->controlPost("/_control/script", QJsonObject{{"method", "GET"}, {"path", late}, {"action", "delay"},
                                                   {"delayMs", 1500}, {"times", 1}});
  // The step's later request is seen where it starts (on the worker): the
  // sign-out cancels the late request at once, so it may start before the
  // next sign-in stands (and then finds no host: nothing goes out) or after.
  std::atomic<bool> stepWentOn{false};
  KalmoraClientFunction::setRequestObserver([&](const char* p) {
    if (QThread::currentThread() != qApp->thread() && std::strcmp(p, after) == 0) stepWentOn = true;
  });
  struct ObserverOff {
    ~ObserverOff() { KalmoraClientFunction::setRequestObserver(nullptr); }
  } observerOff;
  core->refreshCloudDataNow();
  ASSERT_TRUE(waitUntil([&] { return !env->requests(late).isEmpty(); }, 15000)) << "the refresh did not ask";
  core->signOut();
  QString msg;
  ASSERT_EQ(core->login(LoginPassword, kDemoUser, kDemoPassword, msg), 0) << msg.toStdString();
  const QString second = accessToken();
  ASSERT_NE(first, second);
  ASSERT_TRUE(waitUntil([&] { return stepWentOn.load(); }, 15000)) << "the step did not go on";
  for (const QJsonValue& r : env->requests(after)) {
    EXPECT_FALSE(authorization(r) == "Bearer " + second) << "the step's request went out under the next session's token";
    EXPECT_TRUE(authorization(r) == "Bearer " + first) << "the step's request went out without its session's token";
  }
}

// The refresh period after a sequence of token answers.
TEST_F(CloudTest, RefreshPeriodTable) {
  struct Row {
    const char* name;
    std::vector<QJsonValue> lifetimes;  // Undefined: no "expires_in"
    int period;
  };
  const Row rows[] = {
      {"one hour", {3600}, 1800},
      {"1000 s", {1000}, 940},
      {"61 s is clamped", {61}, 60},
      {"30 s is clamped", {30}, 60},
      {"missing lifetime is ignored", {QJsonValue(QJsonValue::Undefined)}, 1800},
      {"lifetime as text is ignored", {QJsonValue("1000")}, 1800},
      {"zero is ignored", {0}, 1800},
      {"never grows", {1000, 3600}, 940},
      {"missing after short", {1000, QJsonValue(QJsonValue::Undefined)}, 940},
      {"beyond 64 bits is ignored", {1e300}, 1800},
      {"negative beyond 64 bits is ignored", {-1e300}, 1800},
      {"the largest 64-bit double is clamped", {9223372036854774784.0}, 1800},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    delete core;
    core = new KalmoraClientFunction(sink);
    for (const QJsonValue& life : row.lifetimes) {
      QJsonObject answer{{"code", 200},        {"msg", "success"},     {"user_id", "10001"},
                         {"access_token", "a"}, {"refresh_token", "r"}, {"bizDomain", env->baseUrl()}};
      if (!life.isUndefined()) answer.insert("expires_in", life);
      QString msg;
      EXPECT_EQ(core->parseTokenResponse(QJsonDocument(answer).toJson().constData(), msg), 0);
    }
    EXPECT_EQ(core->refreshPeriod(), row.period);
  }
}

TEST_F(CloudTest, TokenAnswerConvention) {
  struct Row {
    const char* name;
    const char* answer;
    int result;
    bool session;
  };
  const Row rows[] = {
      {"not JSON", "oops", -200, false},
      {"an array", "[1,2]", -200, false},
      {"no msg", R"({"code":200,"access_token":"a"})", -200, false},
      {"code 401", R"({"code":401,"msg":"no"})", 401, false},
      {"code as text", R"({"code":"200","msg":"x"})", 0 /* code 0, not 200 */, false},
      {"no access token", R"({"code":200,"msg":"success","refresh_token":"r"})", -200, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QString msg = "kept";
    EXPECT_EQ(core->parseTokenResponse(row.answer, msg), row.result);
    EXPECT_EQ(core->hasCloudSession(), row.session);
  }
}

// Paging scenarios: scripted page answers, the pages asked and what is posted.
TEST_F(CloudTest, DeviceListPagingTable) {
  auto page = [](int pages, QJsonArray records, int code = 200, bool msg = true, QJsonValue total = QJsonValue()) {
    QJsonObject data{{"records", records}, {"pages", pages}, {"size", 100}};
    if (!total.isUndefined() && !total.isNull()) data.insert("total", total);
    QJsonObject o{{"code", code}, {"data", data}};
    if (msg) o.insert("msg", code == 200 ? "success" : "failed");
    return o;
  };
  auto withNumber = [](QJsonObject answer, const char* key, double value) {
    QJsonObject data = answer.value("data").toObject();
    data.insert(key, value);
    answer.insert("data", data);
    return answer;
  };
  auto recs = [](std::initializer_list<int> ids) {
    QJsonArray a;
    for (int id : ids) a.append(QJsonObject{{"devId", id}});
    return a;
  };
  auto many = [](int first, int n) {
    QJsonArray a;
    for (int id = first; id < first + n; ++id) a.append(QJsonObject{{"devId", id}});
    return a;
  };
  auto ids = [](int first, int last) {
    std::vector<int> v;
    for (int id = first; id <= last; ++id) v.push_back(id);
    return v;
  };
  auto both = [](std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // What is posted: nothing, the whole list, or a partial one (which the
  // window never takes as the account's list: it removes nothing).
  enum Posted { None, Whole, Partial };
  struct Row {
    const char* name;
    std::vector<QJsonObject> answers;
    int requests;
    int result;
    Posted posted;
    std::vector<int> ids;
  };
  const Row rows[] = {
      {"no devices", {page(0, {})}, 1, 0, Whole, {}},
      {"three pages", {page(3, recs({1, 2})), page(3, recs({3})), page(3, recs({4}))}, 3, 0, Whole, {1, 2, 3, 4}},
      {"first page 401", {page(0, {}, 401)}, 1, 401, None, {}},
      {"page 2 of 3 fails, page 3 succeeds", {page(3, recs({1})), page(3, {}, 500), page(3, recs({3}))}, 3, 500,
       Partial, {1, 3}},
      {"page 2 and 3 fail", {page(3, recs({1})), page(3, {}, 500), page(3, {}, 500)}, 3, 500, Partial, {1}},
      {"page 2 without msg", {page(3, recs({1})), page(3, recs({2}), 200, false)}, 2, -200, Partial, {1}},
      {"bogus page count bounded by the total",
       {page(1000000000, many(1, 100), 200, true, 150), page(1000000000, many(101, 50), 200, true, 150)}, 2, 0, Whole,
       ids(1, 150)},
      // The cloud counts 150 devices but pages by 50: it is asked on until
      // the list holds them all, whatever page count it gave.
      {"pages that hold fewer devices than asked",
       {page(3, many(1, 50), 200, true, 150), page(3, many(51, 50), 200, true, 150),
        page(3, many(101, 50), 200, true, 150)},
       3, 0, Whole, ids(1, 150)},
      {"pages of fewer devices than asked, beyond the page count",
       {page(1, many(1, 50), 200, true, 150), page(1, many(51, 50), 200, true, 150),
        page(1, many(101, 50), 200, true, 150)},
       3, 0, Whole, ids(1, 150)},
      {"an empty page short of the total", {page(1, recs({1, 2}), 200, true, 3), page(1, {}, 200, true, 3)}, 2, -200,
       Partial, {1, 2}},
      {"a failed page short of the total asks no further than the pages",
       {page(3, many(1, 50), 200, true, 150), page(3, {}, 500), page(3, many(101, 50), 200, true, 150)}, 3, 500,
       Partial, both(ids(1, 50), ids(101, 150))},
      {"failed pages short of the total end after total + 1 pages",
       {page(9, recs({1}), 200, true, 2), page(9, {}, 500), page(9, {}, 500)}, 3, 500, Partial, {1}},
      {"an empty page before the last ends the paging", {page(5, recs({1})), page(5, {})}, 2, -200, Partial, {1}},
      {"an empty last page", {page(2, recs({1})), page(2, {})}, 2, 0, Whole, {1}},
      {"a page count beyond 64 bits is none", {withNumber(page(1, recs({1})), "pages", 1e300), page(1, recs({2}))},
       1, -200, Partial, {1}},
      {"a total beyond 64 bits is none",
       {withNumber(page(2, recs({1})), "total", 1e300), withNumber(page(2, recs({2})), "total", -1e300)}, 2, 0, Whole,
       {1, 2}},
      {"a page of more records than asked fails", {page(3, recs({1})), page(3, many(2, 101)), page(3, recs({300}))}, 3,
       -200, Partial, {1, 300}},
      {"a single page of more records than asked", {page(1, many(1, 101))}, 1, -200, None, {}},
      {"a page of as many records as asked", {page(1, many(1, 100))}, 1, 0, Whole, ids(1, 100)},
  };
  signIn();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    env->clearScripts();
    env->clearRequests();
    sink->clear();
    for (const QJsonObject& a : row.answers) env->script("/kalmora-member-device/device/list", a);
    QString msg;
    bool partial = true;
    EXPECT_EQ(core->getCloudDevList(msg, &partial), row.result);
    EXPECT_EQ(partial, row.posted == Partial);
    const QJsonArray asked = env->requests("/kalmora-member-device/device/list");
    ASSERT_EQ(asked.size(), row.requests);
    for (int i = 0; i < asked.size(); ++i)
      EXPECT_EQ(asked.at(i).toObject().value("query").toString(), QString("current=%1&size=100").arg(i + 1));
    QCoreApplication::processEvents();
    waitUntil([&] { return !sink->events.isEmpty(); }, row.posted != None ? 3000 : 200);
    const QList<ReceivedEvent> whole = sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE, AUX_CLOUD_DEVICE_LIST);
    const QList<ReceivedEvent> part = sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE, AUX_CLOUD_DEVICE_LIST_PARTIAL);
    ASSERT_EQ(whole.size(), row.posted == Whole ? 1 : 0);
    ASSERT_EQ(part.size(), row.posted == Partial ? 1 : 0);
    if (row.posted != None) {
      const ReceivedEvent& list = row.posted == Whole ? whole.first() : part.first();
      std::vector<int> ids;
      for (const QJsonValue& v : QJsonDocument::fromJson(list.data).array())
        ids.push_back(v.toObject().value("devId").toInt());
      EXPECT_EQ(ids, row.ids);
      if (row.ids.empty()) EXPECT_EQ(list.data, QByteArray("[]"));
    }
  }
}

// The cloud itself pages by 40 records: every refresh reads the whole list
// (it was partial at every refresh, the window telling so each time).
TEST_F(CloudTest, ACloudPagingByFewerRecordsThanAskedGivesTheWholeListAtEachRefresh) {
  const QJsonObject before = env->controlGet("/_control/state");
  struct Restore {
    CloudEnv* env;
    QJsonObject state;
    ~Restore() { env->sim().Put("/_control/state", QJsonDocument(state).toJson(QJsonDocument::Compact).toStdString()); }
  } restore{env, before};
  QJsonObject state = before;
  QJsonArray devices;
  for (int id = 2001; id <= 2130; ++id)
    devices.append(QJsonObject{{"devId", id}, {"devSn", QString("SN%1").arg(id)}, {"ownerId", "10001"}});
  state.insert("devices", devices);
  state.insert("listPageLimit", 40);
  ASSERT_EQ(env->sim().Put("/_control/state", QJsonDocument(state).toJson(QJsonDocument::Compact).toStdString()).status,
            200);
  signIn();
  QSignalSpy updated(core, &KalmoraClientFunction::signalUpdateDevListResult);
  for (int refresh = 1; refresh <= 2; ++refresh) {
    SCOPED_TRACE(refresh);
    sink->clear();
    env->clearRequests();
    core->refreshCloudDataNow();
    ASSERT_TRUE(waitUntil([&] { return updated.count() == refresh; })) << "refreshes told: " << updated.count();
    EXPECT_EQ(updated.last().at(0).toInt(), 0);
    const QJsonArray asked = env->requests("/kalmora-member-device/device/list");
    ASSERT_EQ(asked.size(), 4);
    for (int i = 0; i < asked.size(); ++i)
      EXPECT_EQ(asked.at(i).toObject().value("query").toString(), QString("current=%1&size=100").arg(i + 1));
    ASSERT_TRUE(waitUntil([&] {
      return !sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE, AUX_CLOUD_DEVICE_LIST).isEmpty();
    })) << "events: "
        << sink->events.size();
    EXPECT_TRUE(sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE, AUX_CLOUD_DEVICE_LIST_PARTIAL).isEmpty());
    const QJsonArray list =
        QJsonDocument::fromJson(sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE, AUX_CLOUD_DEVICE_LIST).first().data)
            .array();
    ASSERT_EQ(list.size(), 130);
    EXPECT_EQ(list.first().toObject().value("devId").toInt(), 2001);
    EXPECT_EQ(list.last().toObject().value("devId").toInt(), 2130);
  }
}

// A partial list on sign-in still signs in (its devices are shown, as a
// partial list).
TEST_F(CloudTest, APartialListOnSignInKeepsTheSession) {
  env->script("/kalmora-member-device/device/list", QJsonObject{{"code", 200}, {"msg", "success"},
                                                               {"data", QJsonObject{{"records", QJsonArray{QJsonObject{{"devId", 7}}}},
                                                                                    {"pages", 2}}}});
  env->script("/kalmora-member-device/device/list", QJsonObject{{"code", 500}, {"msg", "failed"}});
  QString msg;
  EXPECT_EQ(core->login(LoginPassword, kDemoUser, kDemoPassword, msg), 0) << msg.toStdString();
  EXPECT_TRUE(core->hasCloudSession());
  ASSERT_TRUE(waitUntil([&] { return !sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE, AUX_CLOUD_DEVICE_LIST_PARTIAL).isEmpty(); }));
  EXPECT_TRUE(sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE, AUX_CLOUD_DEVICE_LIST).isEmpty());
}

// A sign-in that fails leaves no session: neither when the SDK refuses the
// token answer's session (a business domain that is not https) nor when a
// step after the token fails; a renewal the SDK refuses keeps the session
// that stands, in the core and the SDK alike.
TEST_F(CloudTest, AFailedSignInOrRefusedRenewalLeavesTheCoreAndTheSdkAgreeing) {
  const QJsonObject plainHttp{{"code", 200},          {"msg", "success"},          {"user_id", "10001"},
                              {"access_token", "t1"}, {"refresh_token", "r1"},     {"expires_in", 3600},
                              {"bizDomain", "http://cloud.example"}};
  struct Case {
    const char* name;
    const char* path;
    QJsonObject answer;
    const char* method;
  } cases[] = {
      {"the SDK refuses the session", "/kalmora-member-auth/oauth/token", plainHttp, "POST"},
      {"the user information fails", "/kalmora-client/user/info", QJsonObject{{"code", 500}, {"msg", "failed"}}, "GET"},
      {"the device list fails", "/kalmora-member-device/device/list", QJsonObject{{"code", 500}, {"msg", "failed"}},
       "GET"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No session stands before the sign-in, as after the window's sign-out
    // (the SDK's, then the core's): an earlier case or test may have left
    // the SDK signed in.
    OL_CloudLogout();
    env->clearScripts();
    env->script(c.path, c.answer, 1, c.method);
    QString msg;
    EXPECT_NE(core->login(LoginPassword, kDemoUser, kDemoPassword, msg), 0);
    EXPECT_FALSE(core->hasCloudSession()) << "a failed sign-in left a session";
    char token[1024] = {};
    EXPECT_LE(OL_GetAccessToken(token), 0) << "the SDK kept a session: " << token;
    // The next sign-in works.
    env->clearScripts();
    signIn();
    EXPECT_TRUE(core->hasCloudSession());
    QString out;
    OL_CloudLogout();
    core->logout(out);
  }
  // A token answer the SDK did not take (it holds its own session) changes
  // neither side: the core keeps the session the SDK holds.
  env->clearScripts();
  signIn();
  char before[1024] = {};
  ASSERT_GT(OL_GetAccessToken(before), 0);
  const QString refreshBefore = core->refreshToken();
  const QByteArray renewal = QJsonDocument(plainHttp).toJson(QJsonDocument::Compact);
  core->takeRenewedToken(renewal.constData(), core->sessionGeneration());
  char after[1024] = {};
  ASSERT_GT(OL_GetAccessToken(after), 0);
  EXPECT_STREQ(after, before);
  EXPECT_TRUE(core->hasCloudSession());
  EXPECT_EQ(core->refreshToken(), refreshBefore) << "the core took a session the SDK does not hold";
  EXPECT_EQ(core->bizDomain(), env->baseUrl());
}

// A token answer (8272) handed over by the SDK and handled after the sign-out
// does not sign the account back in, neither here nor in the SDK; while the
// session stands it is taken.
TEST_F(CloudTest, ATokenAnswerOfAnEndedSessionIsDropped) {
  signIn();
  auto tokenAnswer = [&](const char* token) {
    const QByteArray text = QJsonDocument(QJsonObject{{"code", 200},
                                                       {"msg", "success"},
                                                       {"user_id", "10001"},
                                                       {"access_token", token},
                                                       {"refresh_token", "r2"},
                                                       {"expires_in", 3600},
                                                       {"bizDomain", env->baseUrl()}})
                                .toJson(QJsonDocument::Compact);
    sink->clear();
    funAuxResponseCallBack(AUX_TOKEN_ANSWER, text.constData(), text.size() + 1);
    EXPECT_TRUE(waitUntil([&] { return !sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE, AUX_TOKEN_ANSWER).isEmpty(); }));
    const QList<ReceivedEvent> got = sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE, AUX_TOKEN_ANSWER);
    return got.isEmpty() ? ReceivedEvent() : got.first();
  };
  // Taken while its session stands: the core holds what the SDK holds (an
  // answer the SDK did not renew itself leaves the SDK's tokens in place).
  char token[1024] = {};
  ASSERT_GT(OL_GetAccessToken(token), 0);
  const std::string signedIn = token;
  const ReceivedEvent current = tokenAnswer("renewed-1");
  EXPECT_EQ(core->takeRenewedToken(current.data.constData(), current.sessionGeneration), 0);
  ASSERT_GT(OL_GetAccessToken(token), 0);
  EXPECT_EQ(token, signedIn);
  EXPECT_NE(core->refreshToken(), QStringLiteral("r2"));

  const ReceivedEvent late = tokenAnswer("renewed-2");
  OL_CloudLogout();
  QString msg;
  core->logout(msg);
  EXPECT_EQ(core->takeRenewedToken(late.data.constData(), late.sessionGeneration), -1);
  EXPECT_FALSE(core->hasCloudSession());
  EXPECT_EQ(OL_GetAccessToken(token), -1) << "the SDK's session stays ended";

  // Signed in anew, the old session's answer is still not taken.
  ASSERT_EQ(core->login(LoginPassword, kDemoUser, kDemoPassword, msg), 0) << msg.toStdString();
  EXPECT_EQ(core->takeRenewedToken(late.data.constData(), late.sessionGeneration), -1);
  ASSERT_GT(OL_GetAccessToken(token), 0);
  EXPECT_STRNE(token, "renewed-2");
}

TEST_F(CloudTest, GroupsSharingAndRenames) {
  signIn();
  QString msg;
  EXPECT_EQ(core->getDevGroupList(msg), 200);
  ASSERT_TRUE(waitUntil([&] { return sink->ofType(EVENT_CLOUD_GROUPS).size() == 1; }));
  EXPECT_EQ(sink->ofType(EVENT_CLOUD_GROUPS).first().array.at(0).toObject().value("groupName").toString(), "Home");

  env->script("/kalmora-member-device/device/group/list", QJsonObject{{"code", 200}, {"msg", "ok"}, {"data", QJsonObject()}});
  EXPECT_EQ(core->getDevGroupList(msg), -200);
  env->script("/kalmora-member-device/device/group/list", QJsonObject{{"data", QJsonArray()}});
  EXPECT_EQ(core->getDevGroupList(msg), 0) << "an array without a code is usable, code 0";
  // Groups past the bound: the answer is refused whole, nothing posted (a
  // cut list would take the groups past the cut as gone).
  for (int n : {kMaxCloudGroups, kMaxCloudGroups + 1}) {
    QJsonArray groups;
    for (int i = 0; i < n; ++i) groups.append(QJsonObject{{"groupName", QString("G%1").arg(i)}, {"seq", i}});
    env->script("/kalmora-member-device/device/group/list",
                QJsonObject{{"code", 200}, {"msg", "ok"}, {"data", groups}});
    EXPECT_EQ(core->getDevGroupList(msg), n > kMaxCloudGroups ? -200 : 200) << n;
  }
  ASSERT_TRUE(waitUntil([&] { return sink->ofType(EVENT_CLOUD_GROUPS).size() == 2; }));
  EXPECT_EQ(sink->ofType(EVENT_CLOUD_GROUPS).last().array.size(), kMaxCloudGroups);

  EXPECT_EQ(core->getSharePermission(msg), 0);
  env->script("/kalmora-member-device/device/share/permission", QJsonObject{{"code", 200}, {"msg", "ok"}});
  EXPECT_EQ(core->getSharePermission(msg), 0);
  ASSERT_TRUE(waitUntil([&] { return sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE, AUX_SHARE_PERMISSION).size() == 2; }));
  const QList<ReceivedEvent> shares = sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE, AUX_SHARE_PERMISSION);
  EXPECT_EQ(QJsonDocument::fromJson(shares.at(0).data).array().at(0).toObject().value("sharePermission").toString(),
            "004,005");
  EXPECT_EQ(shares.at(1).data, QByteArray("[]"));
  EXPECT_EQ(sink->ofType(EVENT_CLOUD_GROUPS).size(), 2) << "only code 200 posts groups, within the bound";

  EXPECT_EQ(core->modifyCloudDeviceName("1001", "Front door", msg), 0);
  EXPECT_EQ(lastRequest("/kalmora-member-device/device/modify/name").value("body").toString(),
            R"({"devId":"1001","name":"Front door"})");
  const QJsonObject state = env->controlGet("/_control/state");
  EXPECT_EQ(state.value("devices").toArray().at(0).toObject().value("devName").toString(), "Front door");
  EXPECT_EQ(core->modifyCloudDeviceName("999", "x", msg), 30400404);
  EXPECT_FALSE(msg.isEmpty());
}

TEST_F(CloudTest, LowPowerStatusAndWake) {
  signIn();
  QString msg;
  // No low-power device known: no request, the status counts as settled.
  EXPECT_EQ(core->getLowPowerStatus(msg), 0);
  EXPECT_TRUE(env->requests("/kalmora-member-device/device/low/power/online/status").isEmpty());
  ASSERT_TRUE(waitUntil([&] { return sink->ofType(EVENT_CLOUD_ONLINE_STATUS).size() == 1; }));
  EXPECT_TRUE(sink->ofType(EVENT_CLOUD_ONLINE_STATUS).first().nullPayload);

  for (const char* key : {"1003", "0"}) {
    DevInfoPtr d = makeDevInfo();
    d->type = DEV_KIND_CLOUD;
    d->feature = DEV_FEATURE_BATTERY;
    d->NetWorkMode = 2;
    fitText(d->key, key);
    fitText(d->devSn, QByteArray("SN") + key);
    ASSERT_EQ(core->m_pDeviceRegistry->addDevInfo(key, d), 0);
  }
  sink->clear();
  EXPECT_EQ(core->getLowPowerStatus(msg), 200);
  EXPECT_EQ(lastRequest("/kalmora-member-device/device/low/power/online/status").value("query").toString(),
            "devIds=1003");
  ASSERT_TRUE(waitUntil([&] { return sink->ofType(EVENT_CLOUD_ONLINE_STATUS).size() == 1; }));
  ReceivedEvent status = sink->ofType(EVENT_CLOUD_ONLINE_STATUS).first();
  EXPECT_EQ(status.param2, 1);
  ASSERT_EQ(status.array.size(), 1);
  EXPECT_EQ(status.array.at(0).toObject().value("devSn").toString(), "SN1003");

  // A failing answer still settles the status (nothing waits for ever).
  for (const QJsonObject& bad : {QJsonObject{{"code", 500}, {"msg", "busy"}}, QJsonObject{{"code", 200}}}) {
    sink->clear();
    env->script("/kalmora-member-device/device/low/power/online/status", bad);
    EXPECT_EQ(core->getLowPowerStatus(msg), bad.contains("msg") ? 500 : -200);
    ASSERT_TRUE(waitUntil([&] { return sink->ofType(EVENT_CLOUD_ONLINE_STATUS).size() == 1; }));
    EXPECT_TRUE(sink->ofType(EVENT_CLOUD_ONLINE_STATUS).first().nullPayload);
    EXPECT_EQ(sink->ofType(EVENT_CLOUD_ONLINE_STATUS).first().param2, 0);
  }

  EXPECT_EQ(core->wakeLowPowerDevices({1003, 1001}, msg), 200);
  EXPECT_EQ(lastRequest("/kalmora-member-device/device/wake/low/power").value("body").toString(),
            R"({"devIds":[1003,1001]})");
  EXPECT_EQ(core->wakeLowPowerDevices({1003, 0}, msg), -200) << "the cloud knows no device 0";
  EXPECT_EQ(lastRequest("/kalmora-member-device/device/wake/low/power").value("body").toString(),
            R"({"devIds":[1003,0]})");
  env->script("/kalmora-member-device/device/wake/low/power", QJsonObject{{"code", 200}, {"msg", "ok"}, {"success", false}},
              1, "POST");
  EXPECT_EQ(core->wakeLowPowerDevices({1003}, msg), -200);
  env->script("/kalmora-member-device/device/wake/low/power", QJsonObject{{"code", 401}, {"msg", "who"}}, 1, "POST");
  EXPECT_EQ(core->wakeLowPowerDevices({1003}, msg), -200);
  EXPECT_EQ(msg, "who");
}

// The online-status answer is passed on for the devices it asked about only,
// each once: an entry naming another device of the account, or the asked one
// again, is not this request's.
TEST_F(CloudTest, TheOnlineStatusNamesOnlyTheDevicesAskedAbout) {
  signIn();
  DevInfoPtr d = makeDevInfo();
  d->type = DEV_KIND_CLOUD;
  d->feature = DEV_FEATURE_BATTERY;
  d->NetWorkMode = 2;
  fitText(d->key, "1003");
  fitText(d->devId, "1003");
  fitText(d->devSn, "SN1003");
  ASSERT_EQ(core->m_pDeviceRegistry->addDevInfo("1003", d), 0);
  const QString path = "/kalmora-member-device/device/low/power/online/status";
  env->script(path, QJsonObject{{"code", 200},
                                {"msg", "ok"},
                                {"data", QJsonArray{QJsonObject{{"devId", 1001}, {"devSn", "SN1001"}, {"onlineStatus4g", 0}},
                                                    QJsonObject{{"devSn", "SN1003"}, {"onlineStatus4g", 0}},
                                                    QJsonObject{{"devId", 1003}, {"devSn", "SN1003"}, {"onlineStatus4g", 1}},
                                                    QJsonObject{{"devId", "1003"}, {"devSn", "SN1003"}, {"onlineStatus4g", 0}},
                                                    QJsonObject{{"devId", 1003}, {"devSn", "SN1003"}, {"onlineStatus4g", 0}}}}});
  QString msg;
  EXPECT_EQ(core->getLowPowerStatus(msg), 200);
  EXPECT_EQ(lastRequest(path).value("query").toString(), "devIds=1003");
  ASSERT_TRUE(waitUntil([&] { return sink->ofType(EVENT_CLOUD_ONLINE_STATUS).size() == 1; }));
  const ReceivedEvent status = sink->ofType(EVENT_CLOUD_ONLINE_STATUS).first();
  ASSERT_EQ(status.array.size(), 1) << QJsonDocument(status.array).toJson().constData();
  EXPECT_EQ(status.array.at(0).toObject().value("devId").toInt(), 1003);
  EXPECT_EQ(status.array.at(0).toObject().value("onlineStatus4g").toInt(), 1) << "the first entry of the device";
}

TEST_F(CloudTest, DataPlanQueriesAndPurchaseCodes) {
  signIn();
  core->query4GService({"SN1003", "SN1003", "SN1001"});
  EXPECT_EQ(core->queued4G(), (QStringList{"SN1003", "SN1001"})) << "a serial is queued once";
  ASSERT_TRUE(waitUntil([&] { return sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE, AUX_4G_SERVICE).size() == 2; }));
  const QJsonArray asked = env->requests("/kalmora-mall/device/va_service");
  ASSERT_EQ(asked.size(), 2);
  EXPECT_EQ(asked.at(0).toObject().value("query").toString(), "type=4g&devSn=SN1003");
  const QJsonObject first =
      QJsonDocument::fromJson(sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE, AUX_4G_SERVICE).first().data).object();
  EXPECT_EQ(first.value("devSn").toString(), "SN1003");
  EXPECT_EQ(first.value("vaService").toObject().value("remind").toInt(), 2);

  // An answer naming another device than the one asked about is not passed
  // on; the query after it is (the worker asks in order).
  sink->clear();
  env->script("/kalmora-mall/device/va_service",
              QJsonObject{{"code", 200},
                          {"msg", "ok"},
                          {"data", QJsonObject{{"devSn", "SN1001"}, {"vaService", QJsonObject{{"comboType", 9}}}}}});
  core->query4GService({"SN1003", "SN1001"});
  ASSERT_TRUE(waitUntil([&] { return env->requests("/kalmora-mall/device/va_service").size() == 4; }));
  ASSERT_TRUE(waitUntil([&] { return !sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE, AUX_4G_SERVICE).isEmpty(); }));
  QCoreApplication::processEvents();
  const QList<ReceivedEvent> plans = sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE, AUX_4G_SERVICE);
  ASSERT_EQ(plans.size(), 1);
  EXPECT_NE(QJsonDocument::fromJson(plans.first().data).object().value("vaService").toObject().value("comboType").toInt(),
            9)
      << "the plan the cloud gave for the query of SN1003 was taken";

  // The queue is bounded.
  QStringList many;
  for (int i = 0; i < KalmoraClientFunction::kMaxQueued4G + 50; ++i) many << QString("X%1").arg(i);
  env->script("/kalmora-mall/device/va_service", QJsonObject{{"code", 404}, {"msg", "none"}}, -1);
  core->query4GService(many);
  EXPECT_LE(core->queued4GCount(), KalmoraClientFunction::kMaxQueued4G);
  env->clearScripts();

  QSignalSpy purchase(core, &KalmoraClientFunction::signalGetPurchaseGuidanceQRCodeResult);
  env->script("/kalmora-mall/iot/pc/commodity/purchase/qr_code",
              QJsonObject{{"code", 200}, {"msg", "ok"},
                          {"data", QJsonObject{{"content", "https://shop.example/p?d=SN1003"}, {"effectiveDuration", 30}}}});
  env->script("/kalmora-mall/iot/pc/commodity/purchase/qr_code", QJsonObject{{"code", 30600406}, {"msg", "bought"}});
  core->requestPurchaseQRCode("SN1003");
  core->requestPurchaseQRCode("SN1003");
  ASSERT_TRUE(waitUntil([&] { return purchase.count() == 2; }, 20000));
  EXPECT_EQ(purchase.at(0).at(0).toInt(), 0);
  EXPECT_EQ(purchase.at(0).at(2).toString(), "https://shop.example/p?d=SN1003");
  EXPECT_EQ(purchase.at(0).at(3).toInt(), 30);
  EXPECT_EQ(purchase.at(1).at(0).toInt(), 30600406);
  EXPECT_EQ(purchase.at(1).at(1).toString(), "bought");
  EXPECT_TRUE(purchase.at(1).at(2).toString().isEmpty());
  EXPECT_EQ(purchase.at(1).at(3).toInt(), -200);
}

TEST_F(CloudTest, UpgradeAndMaintenanceAnswers) {
  QSignalSpy upgrade(core, &KalmoraClientFunction::signalCheckUpgradeVersionResult);
  core->requestCheckUpgradeVersion();
  ASSERT_TRUE(waitUntil([&] { return upgrade.count() == 1; }));
  EXPECT_EQ(upgrade.at(0).at(0).toInt(), 0);
  TUpgradeInfo offer = upgrade.at(0).at(2).value<TUpgradeInfo>();
  EXPECT_EQ(offer.versionCode, 7);
  EXPECT_EQ(offer.version, "1.0.13.0");
  EXPECT_FALSE(offer.downloadUrl.isEmpty());
  EXPECT_FALSE(offer.fileMd5.isEmpty());
  const QString query = lastRequest("/kalmora-upgrade/app/upgrade/get/version").value("query").toString();
  EXPECT_TRUE(query.startsWith("appVersionCode=6&osVersionCode=")) << query.toStdString();

  env->script("/kalmora-upgrade/app/upgrade/get/version",
              QJsonObject{{"code", 200}, {"msg", "ok"},
                          {"data", QJsonObject{{"versionCode", "7"}, {"isForceUpgrade", 1}, {"downloadUrl", "u"}}}});
  env->script("/kalmora-upgrade/app/upgrade/get/version", QJsonObject{{"code", 200}, {"msg", "ok"}, {"data", QJsonObject()}});
  env->scriptText("/kalmora-upgrade/app/upgrade/get/version", "not json");
  core->requestCheckUpgradeVersion();
  ASSERT_TRUE(waitUntil([&] { return upgrade.count() == 2; }));
  core->requestCheckUpgradeVersion();
  ASSERT_TRUE(waitUntil([&] { return upgrade.count() == 3; }));
  core->requestCheckUpgradeVersion();
  ASSERT_TRUE(waitUntil([&] { return upgrade.count() == 4; }));
  offer = upgrade.at(1).at(2).value<TUpgradeInfo>();
  EXPECT_EQ(offer.versionCode, 0);
  EXPECT_FALSE(offer.isForceUpgrade);
  EXPECT_EQ(upgrade.at(2).at(0).toInt(), 0);
  EXPECT_TRUE(upgrade.at(2).at(2).value<TUpgradeInfo>().downloadUrl.isEmpty());
  EXPECT_EQ(upgrade.at(3).at(0).toInt(), -200);

  QString msg;
  EXPECT_EQ(KalmoraClientFunction::checkVersionMaintenance(msg), 0);
  env->script("/kalmora-resource/version/upgrade/check",
              QJsonObject{{"code", 200}, {"msg", "m"},
                          {"data", QJsonObject{{"forceUpgrade", 1}, {"downloadUrl", "https://x.example/?a=1&b=2"}}}});
  EXPECT_EQ(KalmoraClientFunction::checkVersionMaintenance(msg), -228);
  EXPECT_TRUE(msg.contains("<a href=\"https://x.example/?a=1&amp;b=2\">")) << msg.toStdString();
  env->script("/kalmora-resource/version/upgrade/check",
              QJsonObject{{"code", 200}, {"msg", "service text"}, {"data", QJsonObject{{"forceUpgrade", 1}}}});
  EXPECT_EQ(KalmoraClientFunction::checkVersionMaintenance(msg), -228);
  EXPECT_EQ(msg, "service text");
}

}  // namespace
