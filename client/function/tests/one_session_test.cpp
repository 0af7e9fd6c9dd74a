// One account session, held alike by the client core and the SDK, against a
// cloud reached over https: the SDK's own renewals (AUX 8272) become the
// core's as the SDK holds them, also when the cloud's answer names a business
// domain the SDK refuses or when an older answer is taken after a later
// renewal; and a session the cloud refused (AUX 8240) sends nothing more.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "clienttesting/cloud_over_tls.h"
#include "core/module_signal_ctrl.h"
#include "core/ttimer.h"
#include "function/client_types.h"
#include "function/kalmora_client_function.h"
#include "orvalink/orvalink_cloud.h"
#include "test_support.h"

namespace {

// The session the SDK holds now (empty when none).
QJsonObject sdkSession() {
  const int length = OL_GetCloudSession(nullptr, 0);
  if (length < 0) return QJsonObject();
  QByteArray text(length + 1, '\0');
  if (OL_GetCloudSession(text.data(), text.size()) != length) return QJsonObject();
  text.chop(1);
  return QJsonDocument::fromJson(text).object();
}

class OneSession : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    cert_ = new cloudsim_testing::TestCertificate();
    std::string error;
    if (!cert_->make(&error)) return;
    env_ = new CloudEnv(demoSeed(), {"--tls-cert", cert_->cert, "--tls-key", cert_->key});
    if (env_->ok()) seedState_ = env_->controlGet("/_control/state");
  }
  static void TearDownTestSuite() {
    delete env_;
    env_ = nullptr;
    delete cert_;
    cert_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(env_ && env_->ok()) << (env_ ? env_->error() : std::string("no certificate"));
    env_->clearScripts();
    putState(seedState_);
    ASSERT_TRUE(clienttesting::useCloudOverTls(env_->sim(), cert_->cert, &https_));
    // The cases' requests are the core's: the SDK's own online poll is off.
    ASSERT_EQ(OL_SetCloudSetting("presence.poll_ms", "0"), 0);
    KalmoraClientFunction::setPinger([](const QString&, int) { return true; });
    OL_CloudLogout();  // the SDK is the process's: a session an earlier case left ends here
    sink = new EventSink();
    core = new KalmoraClientFunction(sink);
  }
  void TearDown() override {
    delete core;
    delete sink;
    KalmoraClientFunction::setPinger(nullptr);
    OL_CloudLogout();
    OL_SetCloudSetting("http.ca_file", "");
    OL_SetCloudSetting("presence.poll_ms", "5000");
    OL_SetCloudSetting("session.refresh_margin_s", "120");
    OL_SetCloudSetting("session.min_renew_gap_s", "10");
    if (env_) ::setenv("KALMORA_CLOUD_URL", env_->sim().BaseUrl().c_str(), 1);
  }

  static void putState(const QJsonObject& state) {
    const auto r = env_->sim().Put("/_control/state", QJsonDocument(state).toJson().toStdString());
    EXPECT_EQ(r.status, 200) << r.body;
  }
  // Tokens living `lifetime` seconds, renewed by the SDK 3 s before their end
  // (at half of their life when that comes sooner), at most once a second.
  static void shortTokens(int lifetime) {
    QJsonObject state = seedState_;
    state["tokenLifetime"] = lifetime;
    putState(state);
    ASSERT_EQ(OL_SetCloudSetting("session.refresh_margin_s", "3"), 0);
    ASSERT_EQ(OL_SetCloudSetting("session.min_renew_gap_s", "1"), 0);
  }
  void signIn() {
    QString msg;
    ASSERT_EQ(core->login(LoginPassword, kDemoUser, kDemoPassword, msg), 0) << msg.toStdString();
    sink->clear();
  }
  // The SDK's token answers handed to the window so far.
  QList<ReceivedEvent> tokenAnswers() const { return sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE, AUX_TOKEN_ANSWER); }
  // A cloud request as a page queues it, run by the worker; its result.
  int onWorker(const KalmoraClientFunction::CloudJob& job) {
    bool done = false;
    int result = 1;
    EXPECT_TRUE(core->runOnWorker(sink, job, [&](int r, const QString&) {
      result = r;
      done = true;
    }));
    EXPECT_TRUE(waitUntil([&] { return done; }, 20000)) << "the worker did not run the job";
    return result;
  }
  // The last sequence number of the cloud's request log.
  static double lastSeq() {
    const QJsonArray all = env_->requests(QString());
    return all.isEmpty() ? 0 : all.last().toObject().value("seq").toDouble();
  }
  static QStringList requestsSince(double seq) {
    QStringList out;
    for (const QJsonValue& v : env_->requests(QString())) {
      const QJsonObject r = v.toObject();
      if (r.value("seq").toDouble() > seq && !r.value("path").toString().startsWith("/_control"))
        out << r.value("method").toString() + " " + r.value("path").toString();
    }
    return out;
  }

  static cloudsim_testing::TestCertificate* cert_;
  static CloudEnv* env_;
  static QJsonObject seedState_;
  std::string https_;
  EventSink* sink = nullptr;
  KalmoraClientFunction* core = nullptr;
};

cloudsim_testing::TestCertificate* OneSession::cert_ = nullptr;
CloudEnv* OneSession::env_ = nullptr;
QJsonObject OneSession::seedState_;

// The SDK renews the session; the cloud's answer names its plain http://
// listener as the business domain, which the SDK refuses (the cloud is
// reached over https), keeping its own. The window hands the answer to the
// core, which then holds the SDK's new tokens and https domain. Once the old
// access token has ended, a request the core's worker runs carries the new
// one and is answered, and nothing went over plain http.
TEST_F(OneSession, ARenewalNamingAPlainHttpDomainLeavesBothSidesTheSameSession) {
  ASSERT_NO_FATAL_FAILURE(shortTokens(8));
  ASSERT_NO_FATAL_FAILURE(signIn());
  const QString oldAccess = sdkSession().value("access_token").toString();
  const QString domain = core->bizDomain();
  ASSERT_TRUE(domain.startsWith("https://")) << domain.toStdString();
  QJsonObject state = seedState_;
  state["tokenLifetime"] = 8;
  state["bizDomain"] = env_->baseUrl();
  putState(state);

  ASSERT_TRUE(waitUntil([&] { return !tokenAnswers().isEmpty(); }, 15000)) << "the SDK renewed nothing";
  const ReceivedEvent renewal = tokenAnswers().first();
  const QByteArray renewalText = renewal.data;
  ASSERT_EQ(QJsonDocument::fromJson(renewalText).object().value("bizDomain").toString(),
            env_->baseUrl())
      << "the renewal's answer names the plain listener: " << renewalText.toStdString();
  // As the main window does with the SDK's token answer.
  core->takeRenewedToken(renewal.data.constData(), renewal.sessionGeneration);
  const QJsonObject held = sdkSession();
  const QString access = held.value("access_token").toString();
  ASSERT_FALSE(access.isEmpty());
  EXPECT_NE(access, oldAccess) << "the SDK took the renewal's token";
  EXPECT_EQ(held.value("bizDomain").toString(), domain) << "the SDK kept its https domain";
  EXPECT_EQ(core->refreshToken(), held.value("refresh_token").toString()) << "the core kept another session";
  EXPECT_EQ(core->bizDomain(), domain);

  // The old access token ends at the cloud.
  QJsonObject sessions = env_->controlGet("/_control/sessions");
  QJsonArray kept;
  for (const QJsonValue& v : sessions.value("access").toArray()) {
    QJsonObject o = v.toObject();
    if (o.value("token").toString() == oldAccess) o["expiresAt"] = 0;
    kept.append(o);
  }
  sessions["access"] = kept;
  ASSERT_EQ(env_->sim().Put("/_control/sessions", QJsonDocument(sessions).toJson().toStdString()).status, 200);

  const double mark = lastSeq();
  EXPECT_EQ(onWorker([this](QString& m) { return core->getDevGroupList(m); }), 200) << "refused after the old token's end";
  const QJsonArray asked = env_->requests("/kalmora-member-device/device/group/list");
  ASSERT_FALSE(asked.isEmpty());
  const QJsonObject last = asked.last().toObject();
  EXPECT_GT(last.value("seq").toDouble(), mark);
  EXPECT_EQ(last.value("headers").toObject().value("authorization").toString(), "Bearer " + access);
  for (const QJsonValue& v : env_->requests(QString())) {
    const QJsonObject r = v.toObject();
    if (!r.value("path").toString().startsWith("/_control")) {
      EXPECT_TRUE(r.value("tls").toBool()) << "in the clear: " << r.value("path").toString().toStdString();
    }
  }
}

// Two renewals before the window takes the first answer (a busy GUI
// thread): the core takes the session the SDK holds, the later one, and the
// SDK keeps it (the older answer's refresh token, spent already, would have
// the next renewal refused).
TEST_F(OneSession, AnOlderRenewalTakenLateLeavesTheLaterSessionOnBothSides) {
  ASSERT_NO_FATAL_FAILURE(shortTokens(4));
  ASSERT_NO_FATAL_FAILURE(signIn());
  ASSERT_TRUE(waitUntil([&] { return tokenAnswers().size() >= 2; }, 15000))
      << "renewals: " << tokenAnswers().size();
  const QList<ReceivedEvent> answers = tokenAnswers();
  auto refreshOf = [](const ReceivedEvent& e) {
    return QJsonDocument::fromJson(e.data).object().value("refresh_token").toString();
  };
  core->takeRenewedToken(answers.at(0).data.constData(), answers.at(0).sessionGeneration);
  const QString held = sdkSession().value("refresh_token").toString();
  ASSERT_FALSE(refreshOf(answers.at(1)).isEmpty());
  EXPECT_NE(held, refreshOf(answers.at(0))) << "the SDK went back to the older answer's session";
  EXPECT_EQ(core->refreshToken(), held);
  core->takeRenewedToken(answers.at(1).data.constData(), answers.at(1).sessionGeneration);
  EXPECT_EQ(core->refreshToken(), sdkSession().value("refresh_token").toString());
  // The SDK goes on renewing: its session was not spent.
  const int seen = tokenAnswers().size();
  ASSERT_TRUE(waitUntil([&] { return tokenAnswers().size() > seen; }, 15000));
  EXPECT_TRUE(sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE, AUX_SESSION_ENDED).isEmpty())
      << "the cloud refused a renewal";
}

// The cloud forgets the session: the low-power tick's request is refused,
// the SDK's renewal too (AUX 8240, "Login status is invalid"). From then on
// nothing goes out, whatever asks: the ticks, the push server's request, a
// refresh, queued pages' requests, data plans, purchase codes, wake-ups, a
// request made on the GUI thread, and the sign-out.
TEST_F(OneSession, ASessionTheCloudRefusedSendsNothingMore) {
  ASSERT_NO_FATAL_FAILURE(signIn());
  ASSERT_EQ(env_->sim().Put("/_control/sessions", R"({"access":[],"refresh":[]})").status, 200);
  QMetaObject::invokeMethod(core, "slotRefreshLowPowerStatusTimeout");
  ASSERT_TRUE(waitUntil([&] { return !sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE, AUX_SESSION_ENDED).isEmpty(); },
                        20000))
      << "the cloud's refusal was not told";
  // What was on its way as the refusal came has arrived: a pass of the worker.
  onWorker([](QString&) { return 0; });
  const double mark = lastSeq();
  // The core's own requests from now on, as it makes them (the SDK, which
  // refuses a session it ended, would keep them from the cloud all the same).
  std::mutex madeLock;
  QStringList made;
  KalmoraClientFunction::setRequestObserver([&](const char* path) {
    std::lock_guard<std::mutex> lock(madeLock);
    made << QString::fromUtf8(path);
  });
  struct ObserverOff {
    ~ObserverOff() { KalmoraClientFunction::setRequestObserver(nullptr); }
  } observerOff;

  for (int tick = 0; tick < 3; ++tick) QMetaObject::invokeMethod(core, "slotRefreshLowPowerStatusTimeout");
  core->refreshCloudDataNow();
  core->requestSharePermission();
  core->query4GService({"SN1001"});
  core->requestPurchaseQRCode("SN1001");
  core->requestWakeLowPowerDevices({1001}, "test");
  EXPECT_EQ(onWorker([this](QString& m) { return core->getCloudDevList(m); }), OL_HTTP_ERR_NO_HOST);
  QString msg;
  EXPECT_EQ(core->getDevGroupList(msg), OL_HTTP_ERR_NO_HOST);
  // Two passes: every step the requests above raised has run.
  onWorker([](QString&) { return 0; });
  onWorker([](QString&) { return 0; });
  EXPECT_FALSE(core->lowPowerTimer()->isActive());
  EXPECT_FALSE(core->refreshTimer()->isActive());

  // The network check with the ping failing and neither the upgrade server
  // nor the account service answering: its probes of the account's and the
  // business services are the refused session's and are not made; the
  // upgrade server's, which no session carries, is.
  {
    std::lock_guard<std::mutex> lock(madeLock);
    EXPECT_TRUE(made.isEmpty()) << "the core made after the refusal: " << made.join(", ").toStdString();
    made.clear();
  }
  QSignalSpy checks(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalPingUserCenterDomainResult);
  ASSERT_EQ(OL_SetUpgradeHost("127.0.0.1:1"), 0);
  ClientInfo info = core->clientInfo();
  std::snprintf(info.authHost, sizeof info.authHost, "%s", "127.0.0.1:1");
  info.authHostBackup[0] = 0;
  ASSERT_EQ(OL_SetClientInfo(&info, "", ""), 0);
  KalmoraClientFunction::setPinger([](const QString&, int) { return false; });
  core->requestNetworkCheck(QStringLiteral("127.0.0.1"), 1);
  ASSERT_TRUE(waitUntil([&] { return !checks.isEmpty(); }, 20000)) << "no network check ran";
  {
    std::lock_guard<std::mutex> lock(madeLock);
    // One probe a check; the core's own timers may have started one more
    // check that has made its probe and not yet ended.
    EXPECT_GE(made.size(), checks.size());
    EXPECT_LE(made.size(), checks.size() + 1)
        << "the network check made " << made.size() << " probe(s) after the refusal in " << checks.size()
        << " check(s): only the upgrade server's goes, none of the refused session's";
    made.clear();
  }

  core->signOut();
  onWorker([](QString&) { return 0; });
  EXPECT_FALSE(core->hasCloudSession());
  const QStringList sent = requestsSince(mark);
  EXPECT_TRUE(sent.isEmpty()) << "sent after the refusal: " << sent.join(", ").toStdString();
  KalmoraClientFunction::setRequestObserver(nullptr);
  std::lock_guard<std::mutex> lock(madeLock);
  EXPECT_TRUE(made.isEmpty()) << "the core made after the refusal: " << made.join(", ").toStdString();
}

}  // namespace
