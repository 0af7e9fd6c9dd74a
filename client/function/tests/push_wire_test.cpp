// The push link on the wire: over wss:// it trusts exactly the certificates of
// the layer's http.ca_file (the system store when none is set), so a local
// cloud with a certificate made at test time is refused until the file names
// that certificate, and refused again with another one; and the bytes the
// link sends, as the cloud received them, decode with the MessageData schema.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <google/protobuf/message.h>
#include <google/protobuf/unknown_field_set.h>

#include <cstdlib>
#include <string>

#include "MessageProto.pb.h"
#include "function/kalmora_client_function.h"
#include "function/websocket_client.h"
#include "orvalink/orvalink_cloud.h"
#include "test_support.h"

namespace {

QStringList g_lines;
void captureMessages(QtMsgType, const QMessageLogContext&, const QString& text) { g_lines.append(text); }

// A local cloud with the demo seed listening with TLS beside its plain
// ports; the core logs in over plain HTTP, and the push-server answer hands
// out the wss:// port.
class PushWireTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(cert.make(&error)) << error;
    ASSERT_TRUE(other.make(&error)) << error;
    env = std::make_unique<CloudEnv>(demoSeed(), std::vector<std::string>{"--tls-cert", cert.cert, "--tls-key", cert.key});
    ASSERT_TRUE(env->ok()) << env->error();
    ASSERT_GT(env->sim().wssPort(), 0);
    env->sim().Post("/_control/push/config", R"({"autoAnswer":true,"modifyCode":200})");

    KalmoraClientFunction::setPinger([](const QString&, int) { return true; });
    sink = new EventSink();
    core = new KalmoraClientFunction(sink);
    QString msg;
    ASSERT_EQ(core->login(LoginPassword, kDemoUser, kDemoPassword, msg), 0) << msg.toStdString();
    link = core->webSocketClient();
    ASSERT_NE(link, nullptr);
  }
  void TearDown() override {
    qInstallMessageHandler(nullptr);
    delete core;
    delete sink;
    KalmoraClientFunction::setPinger(nullptr);
    OL_SetCloudSetting("http.ca_file", "");
    OL_SetCloudSetting("push.plain_ws", "1");
    env.reset();
  }

  // Opens the link through the push-server answer; true once it is up, false
  // once the link reported an error (a refused certificate) or nothing
  // happened in time. *sslFailure: the error was the TLS handshake.
  bool open(bool* sslFailure) {
    g_lines.clear();
    qInstallMessageHandler(captureMessages);
    QString msg;
    const int r = core->connectPushServer(msg);
    const QString handshake = QStringLiteral(" WebSocketClient::slotWebSocketError: %1 ")
                                  .arg(static_cast<int>(QAbstractSocket::SslHandshakeFailedError));
    auto failed = [&] {
      for (const QString& l : g_lines)
        if (l.contains(QStringLiteral(" WebSocketClient::slotWebSocketError: "))) return true;
      return false;
    };
    waitUntil([&] { return link->isValid() || failed(); }, 8000);
    *sslFailure = false;
    for (const QString& l : g_lines) *sslFailure = *sslFailure || l.contains(handshake);
    qInstallMessageHandler(nullptr);
    EXPECT_EQ(r, 200) << msg.toStdString();
    return link->isValid();
  }

  QJsonObject controlGet(const std::string& path) { return toObject(env->sim().Get(path).body); }
  int pushClients() { return controlGet("/_control/push/clients").value("clients").toArray().size(); }

  cloudsim_testing::TestCertificate cert, other;
  std::unique_ptr<CloudEnv> env;
  EventSink* sink = nullptr;
  KalmoraClientFunction* core = nullptr;
  WebSocketClient* link = nullptr;
};

TEST_F(PushWireTest, WssIsRefusedUntilTheCaFileNamesTheServersCertificate) {
  ASSERT_EQ(OL_SetCloudSetting("push.plain_ws", "0"), 0);
  const struct {
    const char* name;
    std::string caFile;
    bool connects;
  } cases[] = {
      {"system trust store", "", false},
      {"another certificate", other.cert, false},
      {"a file that is no certificate", cert.key, false},
      {"the server's certificate", cert.cert, true},
      {"another certificate again", other.cert, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(OL_SetCloudSetting("http.ca_file", c.caFile.c_str()), 0);
    const int clientsBefore = pushClients();
    bool sslFailure = false;
    EXPECT_EQ(open(&sslFailure), c.connects);
    EXPECT_EQ(sslFailure, !c.connects);
    EXPECT_TRUE(link->lastUrl().toString().startsWith(QStringLiteral("wss://127.0.0.1:%1?").arg(env->sim().wssPort())))
        << link->lastUrl().toString().toStdString();
    // A refused handshake never reaches the push server.
    if (c.connects) {
      EXPECT_GT(pushClients(), clientsBefore);
      // Trusted: the link logs in and is answered over TLS.
      QSignalSpy names(core, &KalmoraClientFunction::signalGetNVRChannelNameResult);
      core->requestNVRChannelNames({"1002"});
      EXPECT_TRUE(waitUntil([&] { return names.count() == 1; }));
    } else {
      EXPECT_EQ(pushClients(), clientsBefore);
    }
  }
}

// The bytes cloudsim received from the client's link, decoded here with the
// protobuf schema (not with the link's own decoder), over the trusted wss://.
TEST_F(PushWireTest, TheLinksFramesDecodeWithTheMessageDataSchema) {
  ASSERT_EQ(OL_SetCloudSetting("push.plain_ws", "0"), 0);
  ASSERT_EQ(OL_SetCloudSetting("http.ca_file", cert.cert.c_str()), 0);
  bool sslFailure = false;
  ASSERT_TRUE(open(&sslFailure));
  ASSERT_TRUE(waitUntil([&] {
    for (const QJsonValue& v : controlGet("/_control/push/frames").value("frames").toArray())
      if (v.toObject().value("biz").toString() == "report_client_session") return true;
    return false;
  }));
  QSignalSpy names(core, &KalmoraClientFunction::signalGetNVRChannelNameResult);
  QSignalSpy changed(core, &KalmoraClientFunction::signalModifyNVRChannelNameResult);
  core->requestNVRChannelNames({"1002"});
  core->modifyNVRChannelName(TNVR_ChannelInfo{"1002-CH-1", "Gate \xE2\x80\x94 North", "SN1002", "1002"});
  QMetaObject::invokeMethod(link, "slotWebSocketHeartBeatTimeout");
  QMetaObject::invokeMethod(link, "slotWebSocketHeartBeatTimeout");
  ASSERT_TRUE(waitUntil([&] { return names.count() == 1 && changed.count() == 1; }));
  ASSERT_TRUE(waitUntil([&] {
    int pings = 0;
    for (const QJsonValue& v : controlGet("/_control/push/frames").value("frames").toArray())
      pings += v.toObject().value("msgType").toInt() == 0 ? 1 : 0;
    return pings >= 2;  // two heartbeats
  }));

  const QRegularExpression uuid("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
  QStringList bizSeen, ids;
  int pings = 0;
  const QJsonArray frames = controlGet("/_control/push/frames").value("frames").toArray();
  ASSERT_GE(frames.size(), 5);
  for (const QJsonValue& v : frames) {
    const QJsonObject captured = v.toObject();
    SCOPED_TRACE(captured.value("hex").toString().toStdString());
    const QByteArray bytes = QByteArray::fromHex(captured.value("hex").toString().toLatin1());
    ASSERT_EQ(bytes.size(), captured.value("size").toInt());
    EXPECT_FALSE(captured.value("text").toBool()) << "frames go as binary messages";

    MessageData m;
    ASSERT_TRUE(m.ParseFromArray(bytes.constData(), bytes.size()));
    // Nothing outside the schema, and the canonical encoding of its fields.
    EXPECT_EQ(m.GetReflection()->GetUnknownFields(m).field_count(), 0);
    EXPECT_EQ(QByteArray::fromStdString(m.SerializeAsString()), bytes);
    EXPECT_TRUE(uuid.match(QString::fromStdString(m.msgid())).hasMatch()) << m.msgid();
    ids << QString::fromStdString(m.msgid());

    if (m.msgtype() == MessageData::PING) {
      ++pings;
      EXPECT_EQ(m.msgbody(), "{}");
      continue;
    }
    ASSERT_EQ(m.msgtype(), MessageData::MSG);
    QJsonParseError error;
    const QJsonDocument body = QJsonDocument::fromJson(QByteArray::fromStdString(m.msgbody()), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << m.msgbody();
    ASSERT_TRUE(body.isObject());
    const QString biz = body.object().value("biz").toString();
    const QJsonObject data = body.object().value("data").toObject();
    bizSeen << biz;
    if (biz == "kalmora_app_login") {
      char token[1024] = {0};
      ASSERT_GT(OL_GetAccessToken(token), 0);
      EXPECT_EQ(data.value("token").toString(), QString::fromUtf8(token));
      if (!bizSeen.mid(0, bizSeen.size() - 1).contains(biz)) EXPECT_EQ(data.value("reconn").toInt(-1), 0);
    } else if (biz == "req_get_device_channel_info") {
      EXPECT_EQ(data.value("deviceIds").toArray(), QJsonArray{"1002"});
    } else if (biz == "req_modify_device_channel_info") {
      EXPECT_EQ(data.value("name").toString(), QString::fromUtf8("Gate \xE2\x80\x94 North"));
      EXPECT_EQ(data.value("deviceId").toString(), "1002-CH-1");
      EXPECT_EQ(data.value("cloudId").toString(), "1002");
    }
  }
  EXPECT_GE(pings, 2);
  EXPECT_EQ(bizSeen.mid(0, 2), (QStringList{"kalmora_app_login", "report_client_session"}));
  EXPECT_TRUE(bizSeen.contains("req_get_device_channel_info"));
  EXPECT_TRUE(bizSeen.contains("req_modify_device_channel_info"));
  EXPECT_EQ(ids.removeDuplicates(), 0) << "every frame has its own id";
}

}  // namespace
