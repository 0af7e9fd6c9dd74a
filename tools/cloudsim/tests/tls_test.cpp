// The TLS listeners: a certificate made at test time (openssl), the HTTPS
// REST port and the wss:// push link, refused by a client that does not trust
// the certificate (or trusts another) and accepted once it trusts this one.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QWebSocket>
#include <functional>

#include "cloudsim/testing/cloudsim_process.h"
#include "testenv/wait_until.h"

namespace {

QJsonObject json(const std::string& body) { return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object(); }

class TlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(cert.make(&error)) << error;
    ASSERT_TRUE(other.make(&error)) << error;
    ASSERT_TRUE(cloud.Start(&error, {"--tls-cert", cert.cert, "--tls-key", cert.key})) << error;
    ASSERT_GT(cloud.tlsPort(), 0);
    ASSERT_GT(cloud.wssPort(), 0);
  }
  cloudsim_testing::TestCertificate cert, other;
  cloudsim_testing::CloudSimProcess cloud;
};

enum class Trust { System, Other, This };

// Opens a wss:// link trusting the given certificate; true when it connected.
bool openWss(int port, const std::string& caFile, bool* sslError) {
  QWebSocket ws;
  if (!caFile.empty()) {
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setCaCertificates(QSslCertificate::fromPath(QString::fromStdString(caFile)));
    ws.setSslConfiguration(c);
  }
  bool connected = false, failed = false;
  *sslError = false;
  QObject::connect(&ws, &QWebSocket::connected, [&] { connected = true; });
  QObject::connect(&ws, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error),
                   [&](QAbstractSocket::SocketError) { failed = true; });
  QObject::connect(&ws, &QWebSocket::sslErrors, [&](const QList<QSslError>&) { *sslError = true; });
  ws.open(QUrl("wss://127.0.0.1:" + QString::number(port) + "?token=x&clientId=0123456789abcdef0123456789abcdef"));
  waitUntil([&] { return connected || failed; });
  ws.abort();
  return connected;
}

TEST_F(TlsTest, WssIsRefusedUntilTheClientTrustsThisCertificate) {
  const struct {
    Trust trust;
    bool connects;
  } cases[] = {{Trust::System, false}, {Trust::Other, false}, {Trust::This, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.trust));
    const std::string ca = c.trust == Trust::This ? cert.cert : c.trust == Trust::Other ? other.cert : "";
    bool sslError = false;
    EXPECT_EQ(openWss(cloud.wssPort(), ca, &sslError), c.connects);
    EXPECT_EQ(sslError, !c.connects);
  }
  // The plain ws:// port is still there beside it.
  EXPECT_GT(json(cloud.readyJson()).value("ws_port").toInt(), 0);
}

TEST_F(TlsTest, ThePushServerAnswerHandsOutTheSecurePort) {
  // The same REST answers on both listeners; the plain one serves the test.
  auto health = cloud.Get("/_control/health");
  ASSERT_EQ(health.status, 200);
  const std::string hash(64, 'a');  // the password as the client sends it (hex SHA-256)
  ASSERT_EQ(
      cloud.Put("/_control/state", R"({"accounts":[{"userId":"7","userName":"u","passwordSha256":")" + hash + R"("}]})")
          .status,
      200);
  auto tok = cloud.Post("/kalmora-member-auth/oauth/token", "grant_type=kalmora_password&username=u&password=" + hash,
                        "application/x-www-form-urlencoded");
  const QString access = json(tok.body).value("access_token").toString();
  ASSERT_FALSE(access.isEmpty()) << tok.body;
  auto r =
      cloudsim_testing::Request("GET", cloud.Url("/kalmora-netty-manager/netty/manager/get/available/netty/server"), "",
                                "application/json", 5000, {"Authorization: Bearer " + access.toStdString()});
  const QJsonObject data = json(r.body).value("data").toObject();
  EXPECT_EQ(data.value("scheme").toString(), "wss");
  EXPECT_EQ(data.value("port").toString().toInt(), cloud.wssPort());
}

TEST(TlsStart, ABadCertificateStopsTheStart) {
  cloudsim_testing::TestCertificate cert;
  std::string error;
  ASSERT_TRUE(cert.make(&error)) << error;
  cloudsim_testing::CloudSimProcess cloud;
  EXPECT_FALSE(cloud.Start(&error, {"--tls-cert", cert.key, "--tls-key", cert.key}));  // a key is no certificate
  EXPECT_FALSE(cloud.Start(&error, {"--tls-cert", cert.cert}));                        // no key
}

}  // namespace
