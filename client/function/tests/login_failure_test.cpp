// A cloud login that fails says why: a cloud whose certificate is not trusted,
// one that answers too slowly, one whose answer is too large, and a refused
// password each end with their own result code (the login dialog gives each
// its own words).
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "function/client_types.h"
#include "function/kalmora_client_function.h"
#include "orvalink/orvalink_cloud.h"
#include "test_support.h"

namespace {

const char kTokenPath[] = "/kalmora-member-auth/oauth/token";

class LoginFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(cert.make(&error)) << error;
    env = std::make_unique<CloudEnv>(demoSeed(), std::vector<std::string>{"--tls-cert", cert.cert, "--tls-key", cert.key});
    ASSERT_TRUE(env->ok()) << env->error();
    ASSERT_GT(env->sim().tlsPort(), 0);
    KalmoraClientFunction::setPinger([](const QString&, int) { return true; });
  }
  void TearDown() override {
    delete core;
    delete sink;
    KalmoraClientFunction::setPinger(nullptr);
    OL_SetCloudSetting("http.ca_file", "");
    OL_SetCloudSetting("http.timeout_ms", "15000");
    env.reset();
  }

  int login(const std::string& baseUrl, const char* password = kDemoPassword) {
    ::setenv("KALMORA_CLOUD_URL", baseUrl.c_str(), 1);
    delete core;
    delete sink;
    sink = new EventSink();
    core = new KalmoraClientFunction(sink);
    QString msg;
    return core->login(LoginPassword, kDemoUser, password, msg);
  }

  void script(const QJsonObject& entry) {
    const auto reply = env->sim().Post("/_control/script", QJsonDocument(entry).toJson().toStdString());
    ASSERT_EQ(reply.status, 200) << reply.body;
  }

  cloudsim_testing::TestCertificate cert;
  std::unique_ptr<CloudEnv> env;
  EventSink* sink = nullptr;
  KalmoraClientFunction* core = nullptr;
};

TEST_F(LoginFailureTest, EachFailureHasItsOwnCode) {
  const std::string https = "https://127.0.0.1:" + std::to_string(env->sim().tlsPort());

  // The certificate is not trusted (no CA file names it): a TLS failure.
  EXPECT_EQ(login(https), OL_HTTP_ERR_TLS);
  // Trusted, the same cloud logs in: the failure was the certificate's.
  ASSERT_EQ(OL_SetCloudSetting("http.ca_file", cert.cert.c_str()), 0);
  EXPECT_EQ(login(https), 0);
  ASSERT_EQ(OL_SetCloudSetting("http.ca_file", ""), 0);

  // A cloud slower than the layer's time-out (the main host and the backup,
  // which is the same cloud here).
  ASSERT_EQ(OL_SetCloudSetting("http.timeout_ms", "400"), 0);
  script({{"method", "POST"}, {"path", kTokenPath}, {"action", "delay"}, {"delayMs", 3000}, {"times", -1}, {"json", QJsonObject{{"code", 200}, {"msg", "late"}}}});
  EXPECT_EQ(login(env->sim().BaseUrl()), OL_HTTP_ERR_TIMEOUT);
  ASSERT_EQ(OL_SetCloudSetting("http.timeout_ms", "15000"), 0);
  env->sim().Delete("/_control/script");

  // An answer larger than the layer takes.
  script({{"method", "POST"}, {"path", kTokenPath}, {"times", -1},
          {"body", QString(17 * 1024 * 1024, QLatin1Char('x'))}});
  EXPECT_EQ(login(env->sim().BaseUrl()), OL_HTTP_ERR_TOO_LARGE);
  env->sim().Delete("/_control/script");

  // A wrong password: the token service's refusal.
  EXPECT_EQ(login(env->sim().BaseUrl(), "wrong"), 10040101);
}

}  // namespace
