// The push WebSocket of cloudsim as a program: the connection checks, the
// frames recorded byte for byte, the answers to the two requests, pushes on
// cue (binary and text) and a dropped link.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <cstdio>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <QWebSocket>
#include <fstream>
#include <functional>

#include "MessageProto.pb.h"
#include "cloudsim/testing/cloudsim_process.h"
#include "testenv/wait_until.h"
#include "testenv/temp_path.h"

namespace {

// Drives the push link end to end against a cloud process started for each test. The fixture signs
// in over HTTP, asks for the push address with the access token and gets a second token that opens
// the WebSocket. Frames then go out over the socket, and results come back two ways: as messages
// collected by signal handlers, and as the server's own record read over its HTTP control paths.
// Both arrive with a delay, so the tests wait for a condition before they read a result.
QJsonObject json(const std::string& body) { return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object(); }

// Type 0 is the protobuf default and is left off the wire. A heartbeat is therefore 2 + 36 bytes
// of id and 2 + 2 bytes of body, 42 in all, while a type 1 frame carries two bytes more.
QByteArray frame(const QString& id, int type, const QByteArray& body) {
  MessageData m;
  m.set_msgid(id.toStdString());
  m.set_msgtype(static_cast<MessageData::Type>(type));
  m.set_msgbody(body.toStdString());
  std::string out;
  m.SerializeToString(&out);
  return QByteArray::fromStdString(out);
}

// The braces are left out to give 36 characters. With them the id would have 38 and the 42 byte
// heartbeat check would fail.
QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Every test gets its own process and seed, so the recorded frames start empty and can be checked
// by index.
class PushTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run side by side from writing the same seed file.
    seed = testenv::tempPath("push-seed-" + std::to_string(::getpid()) + ".json");
    // The stream is a temporary, closed at the end of this statement, so the seed is completely
    // written before the process starts.
    std::ofstream(seed) << R"({"accounts":[{"userId":"7","userName":"u","password":"p"}],
      "channelNames":{"1002":[{"devId":"1002-CH-1","devChName":"Gate"},{"devId":"1002-CH-2","devChName":"Yard"}]}})";
    std::string error;
    ASSERT_TRUE(cloud.Start(&error, {"--seed", seed})) << error;
    // A missing port reads as 0, which the next line catches before a test tries to connect.
    wsPort = json(cloud.readyJson()).value("ws_port").toInt();
    ASSERT_GT(wsPort, 0);
    // The seed holds the plain password, but the login sends its SHA-256 as hex.
    const std::string hash = QCryptographicHashHex("p");
    auto tok = cloud.Post("/kalmora-member-auth/oauth/token", "grant_type=kalmora_password&username=u&password=" + hash,
                          "application/x-www-form-urlencoded");
    access = json(tok.body).value("access_token").toString();
    ASSERT_FALSE(access.isEmpty()) << tok.body;
  }
  // GoogleTest runs this even when an assertion in SetUp failed, so the seed file does not stay
  // behind.
  void TearDown() override {
    cloud.Stop();
    std::remove(seed.c_str());
  }
  static std::string QCryptographicHashHex(const char* s);

  // The server's address answer, as the client asks it.
  QJsonObject pushServer() {
    // The answer depends on the access token from SetUp. Its own "token" is a different one and
    // good for a single connection, so a test asks again for a new link.
    auto r = cloudsim_testing::Request("GET", cloud.Url("/kalmora-netty-manager/netty/manager/get/available/netty/server"),
                                       "", "application/json", 5000,
                                       {"Authorization: Bearer " + access.toStdString()});
    return json(r.body).value("data").toObject();
  }
  // The token is percent-encoded so that a character such as '&' or '+' in it cannot change the
  // query. The client id goes in as it is, so callers must pass plain letters and digits.
  QUrl url(const QString& token, const QString& clientId) {
    return QUrl("ws://127.0.0.1:" + QString::number(wsPort) + "?token=" + QUrl::toPercentEncoding(token) +
                "&clientId=" + clientId);
  }
  // Each call fetches a new snapshot. An unreadable answer gives an empty array, so a wait on the
  // size simply goes on.
  QJsonArray frames() { return json(cloud.Get("/_control/push/frames").body).value("frames").toArray(); }

  cloudsim_testing::CloudSimProcess cloud;
  std::string seed;
  int wsPort = 0;
  QString access;
};

std::string PushTest::QCryptographicHashHex(const char* s) {
  return QCryptographicHash::hash(QByteArray(s), QCryptographicHash::Sha256).toHex().toStdString();
}

TEST_F(PushTest, TheLinkNeedsAnIssuedTokenAndAClientId) {
  const QJsonObject server = pushServer();
  EXPECT_EQ(server.value("ip").toString(), "127.0.0.1");
  // The port comes as a JSON string here, though the ready message carries it as a number.
  EXPECT_TRUE(server.value("port").isString());
  EXPECT_EQ(server.value("port").toString().toInt(), wsPort);
  struct Case {
    const char* name;
    QString token, clientId;
    bool accepted;
  } cases[] = {
      {"issued token, 32 hex digits", server.value("token").toString(), "0123456789abcdef0123456789abcdef", true},
      {"unknown token", "forged", "0123456789abcdef0123456789abcdef", false},
      {"the access token instead", access, "0123456789abcdef0123456789abcdef", false},
      {"bad client id", server.value("token").toString(), "ABC", false},
      {"the issued token a second time", server.value("token").toString(), "0123456789abcdef0123456789abcdef",
       false},  // a token serves one connection
  };
  // The order of the rows matters: the first one uses up the issued token, which the last one
  // tries again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWebSocket ws(QString(), QWebSocketProtocol::Version13);
    bool closed = false;
    QObject::connect(&ws, &QWebSocket::disconnected, [&] { closed = true; });
    ws.open(url(c.token, c.clientId));
    // A refused link can be connected for a moment before it is closed, so either event ends this
    // wait and the branches below decide.
    ASSERT_TRUE(waitUntil([&] { return ws.state() == QAbstractSocket::ConnectedState || closed; }));
    if (c.accepted) {
      // Nothing announces that a link stays open, so the wait has to run out for this check to
      // pass.
      EXPECT_FALSE(waitUntil([&] { return closed; }, 300));
    } else {
      ASSERT_TRUE(waitUntil([&] { return closed; }));
      // The refusal comes as close code 1008 on an open WebSocket, not as a failed handshake.
      EXPECT_EQ(ws.closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
    }
  }
}

TEST_F(PushTest, FramesAreRecordedAndAnsweredByteForByte) {
  QWebSocket ws(QString(), QWebSocketProtocol::Version13);
  // Binary and text messages are kept apart, so the last push can be shown to come as text. The
  // indexes into this list hold because each answer is awaited before the next request goes out.
  QList<QByteArray> got;
  QStringList texts;
  bool closed = false;
  QObject::connect(&ws, &QWebSocket::binaryMessageReceived, [&](const QByteArray& m) { got << m; });
  QObject::connect(&ws, &QWebSocket::textMessageReceived, [&](const QString& m) { texts << m; });
  QObject::connect(&ws, &QWebSocket::disconnected, [&] { closed = true; });
  ws.open(url(pushServer().value("token").toString(), "0123456789abcdef0123456789abcdef"));
  ASSERT_TRUE(waitUntil([&] { return ws.state() == QAbstractSocket::ConnectedState; }));

  // Login with the access token, the session report, a heartbeat.
  const QByteArray login = frame(newId(), 1,
                                 QJsonDocument(QJsonObject{{"biz", "kalmora_app_login"},
                                                           {"data", QJsonObject{{"token", access}, {"reconn", 0}}}})
                                     .toJson(QJsonDocument::Compact));
  ws.sendBinaryMessage(login);
  const QString pingId = newId();
  const QByteArray ping = frame(pingId, 0, "{}");
  ASSERT_EQ(ping.size(), 42);
  ws.sendBinaryMessage(ping);
  const QByteArray big = frame(newId(), 1, QByteArray(300, 'q'));
  ws.sendBinaryMessage(big);
  // One socket keeps its messages in order, so once three are recorded, 0 is the login, 1 the
  // heartbeat and 2 the large frame.
  ASSERT_TRUE(waitUntil([&] { return frames().size() >= 3; }));
  const QJsonArray f = frames();
  EXPECT_EQ(f.at(0).toObject().value("biz").toString(), "kalmora_app_login");
  EXPECT_TRUE(f.at(0).toObject().value("loginAccepted").toBool());
  EXPECT_EQ(f.at(1).toObject().value("size").toInt(), 42);
  EXPECT_EQ(f.at(1).toObject().value("hex").toString(), QString::fromLatin1(ping.toHex()));
  EXPECT_EQ(f.at(1).toObject().value("msgId").toString(), pingId);
  EXPECT_EQ(f.at(1).toObject().value("msgType").toInt(), 0);
  EXPECT_EQ(f.at(1).toObject().value("msgBody").toString(), "{}");
  // Two hex digits make a byte, so digit 80 is byte 40, after 38 bytes of id and 2 of type. There
  // stand the body tag 1a and the length 300 as ac 02: 0x2c + 2 * 128 = 44 + 256.
  EXPECT_EQ(f.at(2).toObject().value("hex").toString().mid(80, 6), "1aac02");
  const QJsonArray clients = json(cloud.Get("/_control/push/clients").body).value("clients").toArray();
  EXPECT_TRUE(clients.at(0).toObject().value("loggedIn").toBool());
  EXPECT_EQ(clients.at(0).toObject().value("reconn").toInt(), 0);

  // The channel names, then a change answered under the request's id.
  ws.sendBinaryMessage(frame(newId(), 1,
                             R"({"biz":"req_get_device_channel_info","data":{"deviceIds":["1002"]}})"));
  // The first binary message must be the answer to this request, which also shows that the login,
  // the heartbeat and the large frame got none.
  ASSERT_TRUE(waitUntil([&] { return got.size() >= 1; }));
  MessageData a;
  ASSERT_TRUE(a.ParseFromString(got[0].toStdString()));
  QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(a.msgbody())).object();
  EXPECT_EQ(body.value("biz").toString(), "res_get_device_channel_info");
  const QJsonArray channels = body.value("data").toObject().value("deviceChannels").toArray();
  ASSERT_EQ(channels.size(), 2);
  EXPECT_EQ(channels.at(1).toObject().value("devChName").toString(), "Yard");
  const QString modifyId = newId();
  ws.sendBinaryMessage(frame(
      modifyId, 1,
      R"({"biz":"req_modify_device_channel_info","data":{"deviceId":"1002-CH-2","deviceSn":"SN1002","cloudId":"1002","name":"Garden"}})"));
  ASSERT_TRUE(waitUntil([&] { return got.size() >= 2; }));
  ASSERT_TRUE(a.ParseFromString(got[1].toStdString()));
  EXPECT_EQ(QString::fromStdString(a.msgid()), modifyId);
  body = QJsonDocument::fromJson(QByteArray::fromStdString(a.msgbody())).object();
  EXPECT_EQ(body.value("biz").toString(), "res_modify_device_channel_info");
  EXPECT_EQ(body.value("data").toObject().value("code").toInt(), 200);
  // The state is read back to show that the new name was stored and not just acknowledged.
  const QJsonObject state = json(cloud.Get("/_control/state").body);
  EXPECT_EQ(state.value("channelNames").toObject().value("1002").toArray().at(1).toObject().value("devChName").toString(),
            "Garden");
  // A refused change.
  cloud.Post("/_control/push/config", R"({"modifyCode":500})");
  // The control call has returned by now, so the configured code is in force when this request
  // arrives.
  ws.sendBinaryMessage(frame(newId(), 1, R"({"biz":"req_modify_device_channel_info","data":{"deviceId":"x"}})"));
  ASSERT_TRUE(waitUntil([&] { return got.size() >= 3; }));
  ASSERT_TRUE(a.ParseFromString(got[2].toStdString()));
  EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(a.msgbody())).object().value("data").toObject().value("code").toInt(), 500);

  // The server's own messages on cue: binary, then as a text message.
  auto sent = json(cloud.Post("/_control/push/send",
                              R"({"biz":"pc_flow_commodity_purchase_notice","data":{"deviceSn":"SN1001","deviceId":"1001"}})")
                       .body);
  EXPECT_EQ(sent.value("sent").toInt(), 1);
  ASSERT_TRUE(waitUntil([&] { return got.size() >= 4; }));
  // The server makes up the id of its own message, so the test compares with the bytes the server
  // reports having sent.
  EXPECT_EQ(QString::fromLatin1(got[3].toHex()), sent.value("frameHex").toString());
  ASSERT_TRUE(a.ParseFromString(got[3].toStdString()));
  EXPECT_EQ(a.msgtype(), MessageData::MSG);
  cloud.Post("/_control/push/send", R"({"biz":"res_get_device_channel_info","data":{"deviceChannels":[]},"as":"text"})");
  ASSERT_TRUE(waitUntil([&] { return texts.size() >= 1; }));
  // The text message holds the same protobuf bytes. They survive as text because this body is
  // under 128 bytes and its length fits one ASCII byte; a length such as 80 01 would not be valid
  // UTF-8.
  ASSERT_TRUE(a.ParseFromString(texts[0].toUtf8().toStdString()));
  EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(a.msgbody())).object().value("biz").toString(),
            "res_get_device_channel_info");

  // The link dropped on cue.
  EXPECT_EQ(json(cloud.Post("/_control/push/drop", "{}").body).value("dropped").toInt(), 1);
  ASSERT_TRUE(waitUntil([&] { return closed; }));
}

// A request sent before the login and a login with an unknown token are both recorded, but neither
// gets an answer.
TEST_F(PushTest, NoAnswersBeforeTheLogin) {
  QWebSocket ws(QString(), QWebSocketProtocol::Version13);
  int got = 0;
  QObject::connect(&ws, &QWebSocket::binaryMessageReceived, [&](const QByteArray&) { ++got; });
  ws.open(url(pushServer().value("token").toString(), "0123456789abcdef0123456789abcdef"));
  ASSERT_TRUE(waitUntil([&] { return ws.state() == QAbstractSocket::ConnectedState; }));
  ws.sendBinaryMessage(frame(newId(), 1, R"({"biz":"req_get_device_channel_info","data":{"deviceIds":["1002"]}})"));
  ws.sendBinaryMessage(frame(newId(), 1,
                             R"({"biz":"kalmora_app_login","data":{"token":"not-a-token","reconn":1}})"));
  // Waiting for both records first proves the frames have arrived, so the quiet period below
  // measures silence and not a slow delivery.
  ASSERT_TRUE(waitUntil([&] { return frames().size() >= 2; }));
  EXPECT_FALSE(frames().at(1).toObject().value("loginAccepted").toBool());
  EXPECT_FALSE(waitUntil([&] { return got > 0; }, 300));
}

}  // namespace
