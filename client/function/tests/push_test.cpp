// The push link against cloudsim's WebSocket: login, session report,
// heartbeat, reconnection with reconn 1, pending requests merged and flushed,
// channel names (only for keys asked for), change answers by msgId, the
// purchase notice, and the link closed by the logout.
#include <QJsonDocument>
#include <QMetaObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "core/log_categories.h"
#include "core/module_signal_ctrl.h"
#include "core/ttimer.h"
#include "function/kalmora_client_function.h"
#include "function/websocket_client.h"
#include "orvalink/orvalink_cloud.h"
#include "test_support.h"

// The link's reconnection count and the channel requests that wait for it.
struct WebSocketClientTestAccess {
  static int reconn(const WebSocketClient& c) { return c.m_reconn; }
  static QStringList pendingChannelIds(const WebSocketClient& c) { return c.m_pendingChannelIds; }
};

namespace {

QStringList g_lines;
void captureMessages(QtMsgType, const QMessageLogContext&, const QString& text) { g_lines.append(text); }

class PushTest : public CloudCoreTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(env && env->ok());
    env->controlPost("/_control/push/config", QJsonObject{{"autoAnswer", true}, {"modifyCode", 200}});
    startCore();
    QString msg;
    ASSERT_EQ(core->login(LoginPassword, kDemoUser, kDemoPassword, msg), 0) << msg.toStdString();
    link = core->webSocketClient();
    ASSERT_NE(link, nullptr);
    seq = lastSeq();
  }
  double lastSeq() {
    const QJsonArray f = env->controlGet("/_control/push/frames").value("frames").toArray();
    return f.isEmpty() ? 0 : f.last().toObject().value("seq").toDouble();
  }
  // Frames received by the server since the test began.
  QJsonArray frames() {
    return env->controlGet(QString("/_control/push/frames?since=%1").arg(static_cast<qint64>(seq))).value("frames").toArray();
  }
  QJsonArray framesOf(const QString& biz) {
    QJsonArray out;
    for (const QJsonValue& v : frames())
      if (v.toObject().value("biz").toString() == biz) out.append(v);
    return out;
  }
  static QJsonObject dataOf(const QJsonValue& frame) {
    return QJsonDocument::fromJson(frame.toObject().value("msgBody").toString().toUtf8()).object().value("data").toObject();
  }
  // The test opens the link itself: the low-power tick (3 s after the
  // login, then every 15 s) would open it too, at a time of its own.
  bool connectLink() {
    core->lowPowerTimer()->stop();
    QString msg;
    if (core->connectPushServer(msg) != 200) return false;
    return waitUntil([&] { return link->isValid() && framesOf("report_client_session").size() > 0; });
  }
  void push(const QString& biz, const QJsonObject& data, const QString& msgId = QString(), bool text = false) {
    QJsonObject o{{"client", -1}, {"biz", biz}, {"data", data}, {"as", text ? "text" : "binary"}};
    if (!msgId.isEmpty()) o.insert("msgId", msgId);
    env->controlPost("/_control/push/send", o);
  }

  WebSocketClient* link = nullptr;
  double seq = 0;
};

// With the link down the low-power tick only raises the worker's step: the
// push-server request (answered late here) runs on the worker, and the GUI
// thread opens the link once the answer is in. Signed out, nothing is asked.
TEST_F(PushTest, TheLowPowerTickAsksForThePushServerOffTheGuiThread) {
  const QString path = "/kalmora-netty-manager/netty/manager/get/available/netty/server";
  env->controlPost("/_control/script",
                   QJsonObject{{"method", "GET"}, {"path", path}, {"action", "delay"}, {"delayMs", 1500}, {"times", 1}});
  core->lowPowerTimer()->stop();  // this test ticks by hand
  env->clearRequests();
  ASSERT_FALSE(link->isValid());
  std::mutex m;
  QStringList onGui;
  KalmoraClientFunction::setRequestObserver([&](const char* p) {
    std::lock_guard<std::mutex> l(m);
    if (QThread::currentThread() == qApp->thread()) onGui << QString::fromUtf8(p);
  });
  struct ObserverOff {
    ~ObserverOff() { KalmoraClientFunction::setRequestObserver(nullptr); }
  } observerOff;
  QMetaObject::invokeMethod(core, "slotRefreshLowPowerStatusTimeout", Qt::DirectConnection);
  core->lowPowerTimer()->stop();
  EXPECT_TRUE(link->lastUrl().isEmpty()) << "the tick waited for the push server's answer";
  EXPECT_FALSE(link->isValid()) << "the tick opened nothing itself";
  ASSERT_TRUE(waitUntil([&] { return link->isValid(); }, 15000)) << env->requests(path).size() << " asked";
  EXPECT_EQ(env->requests(path).size(), 1);
  env->clearScripts();
  KalmoraClientFunction::setRequestObserver(nullptr);
  {
    std::lock_guard<std::mutex> l(m);
    EXPECT_TRUE(onGui.isEmpty()) << "on the GUI thread: " << onGui.join(' ').toStdString();
  }

  link->Close();
  ASSERT_TRUE(waitUntil([&] { return !link->isValid(); }));
  QString msg;
  core->logout(msg);
  env->clearRequests();
  sink->clear();
  QMetaObject::invokeMethod(core, "slotRefreshLowPowerStatusTimeout", Qt::DirectConnection);
  core->lowPowerTimer()->stop();
  // The worker's pass (every 100 ms) has run when the low-power request is settled.
  waitUntil([&] { return !sink->ofType(EVENT_CLOUD_ONLINE_STATUS).isEmpty(); }, 3000);
  EXPECT_TRUE(env->requests(path).isEmpty()) << "signed out: no push server asked";
  EXPECT_FALSE(link->isValid());
}

// An access token of 1024 bytes or more still logs the link in.
TEST_F(PushTest, ALongAccessTokenLogsTheLinkIn) {
  const QJsonObject state = env->controlGet("/_control/state");
  QJsonObject longTokens = state;
  longTokens.insert("tokenBytes", 1500);  // 2000 characters of base64
  env->sim().Put("/_control/state", QJsonDocument(longTokens).toJson(QJsonDocument::Compact).toStdString());
  QString msg;
  const int signedIn = core->login(LoginPassword, kDemoUser, kDemoPassword, msg);
  env->sim().Put("/_control/state", QJsonDocument(state).toJson(QJsonDocument::Compact).toStdString());
  ASSERT_EQ(signedIn, 0) << msg.toStdString();
  ASSERT_GE(OL_GetAccessTokenSized(nullptr, 0), 1024);
  seq = lastSeq();
  ASSERT_TRUE(connectLink());
  const QJsonArray logins = framesOf("kalmora_app_login");
  ASSERT_EQ(logins.size(), 1);
  EXPECT_TRUE(logins.at(0).toObject().value("loginAccepted").toBool());
}

// A link that comes up when its login cannot be sent (no token any more) is
// closed, not left up without a login and a heartbeat.
TEST_F(PushTest, ALinkThatCannotLogInIsClosed) {
  core->lowPowerTimer()->stop();
  auto clients = [&] { return env->controlGet("/_control/push/clients").value("clients").toArray(); };
  // This link's connection: the first the server lists after those before.
  int before = -1;
  for (const QJsonValue& c : clients()) before = std::max(before, c.toObject().value("index").toInt());
  auto ours = [&] {
    for (const QJsonValue& c : clients())
      if (c.toObject().value("index").toInt() > before) return c.toObject();
    return QJsonObject();
  };
  QString msg;
  ASSERT_EQ(core->connectPushServer(msg), 200) << msg.toStdString();
  OL_CloudLogout();  // before the link's connected slot runs
  ASSERT_TRUE(waitUntil([&] { return !ours().isEmpty(); })) << "the link never reached the server";
  ASSERT_TRUE(waitUntil([&] { return !ours().value("open").toBool() && !link->isValid(); }))
      << QJsonDocument(ours()).toJson().toStdString();
  EXPECT_FALSE(ours().value("loggedIn").toBool());
  EXPECT_TRUE(framesOf("kalmora_app_login").isEmpty());
}

TEST_F(PushTest, LoginSessionReportAndHeartbeat) {
  DebugLinesOn debug(lcFunction());
  g_lines.clear();
  QtMessageHandler previous = qInstallMessageHandler(captureMessages);
  ASSERT_TRUE(connectLink());
  qInstallMessageHandler(previous);

  const QJsonArray all = frames();
  ASSERT_GE(all.size(), 2);
  const QJsonObject login = all.at(0).toObject();
  EXPECT_EQ(login.value("biz").toString(), "kalmora_app_login");
  EXPECT_EQ(login.value("msgType").toInt(), 1);
  EXPECT_TRUE(login.value("loginAccepted").toBool());
  EXPECT_EQ(dataOf(login).value("reconn").toInt(), 0);
  EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$")
                  .match(login.value("msgId").toString())
                  .hasMatch());
  const QJsonObject report = dataOf(all.at(1));
  EXPECT_EQ(all.at(1).toObject().value("biz").toString(), "report_client_session");
  EXPECT_EQ(report.value("appVersionCode").toInt(), 6);
  EXPECT_EQ(report.value("osVersion").toString(), "win");
  EXPECT_EQ(report.value("applicationType").toString(), "kalmora-pc-x32");
  EXPECT_EQ(report.value("appVersion").toString(), "1.0.12.3");
  EXPECT_FALSE(report.value("deviceName").toString().isEmpty());

  const QJsonArray clients = env->controlGet("/_control/push/clients").value("clients").toArray();
  ASSERT_FALSE(clients.isEmpty());
  EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(clients.last().toObject().value("clientId").toString()).hasMatch());

  // No debug line carries the access token or the connection token.
  char token[1024];
  std::memset(token, 0, sizeof token);
  ASSERT_GT(OL_GetAccessToken(token), 0);
  const QString access = QString::fromUtf8(token);
  const QString connection = QUrlQuery(link->lastUrl()).queryItemValue("token", QUrl::FullyDecoded);
  ASSERT_FALSE(connection.isEmpty());
  bool sawOpen = false;
  for (const QString& l : g_lines) {
    EXPECT_FALSE(l.contains(access)) << l.toStdString();
    EXPECT_FALSE(l.contains(connection)) << l.toStdString();
    sawOpen = sawOpen || l.contains(" WebSocketClient::Open:ws://127.0.0.1:");
  }
  EXPECT_TRUE(sawOpen);

  // Heartbeat: a PING frame of 42 bytes with the body "{}" and a fresh id.
  QMetaObject::invokeMethod(link, "slotWebSocketHeartBeatTimeout");
  QMetaObject::invokeMethod(link, "slotWebSocketHeartBeatTimeout");
  ASSERT_TRUE(waitUntil([&] {
    int n = 0;
    for (const QJsonValue& v : frames()) n += v.toObject().value("msgType").toInt() == 0 ? 1 : 0;
    return n == 2;
  }));
  QStringList ids;
  for (const QJsonValue& v : frames()) {
    const QJsonObject f = v.toObject();
    if (f.value("msgType").toInt() != 0) continue;
    EXPECT_EQ(f.value("size").toInt(), 42);
    EXPECT_EQ(f.value("msgBody").toString(), "{}");
    ids << f.value("msgId").toString();
  }
  EXPECT_NE(ids.value(0), ids.value(1));
}

TEST_F(PushTest, TheLowPowerTickOpensTheLinkThreeSecondsAfterLogin) {
  ASSERT_FALSE(link->isValid());
  ASSERT_TRUE(waitUntil([&] { return link->isValid() && framesOf("report_client_session").size() == 1; }, 8000));
  EXPECT_EQ(core->lowPowerTimer()->interval(), 15000) << "re-armed by its slot";
}

// A dropped link asks for its server again at once, so it may be up again
// before a poll sees it down: the drop is watched by its signal, and the login
// that follows it (by itself, else on the next open) says reconn 1.
TEST_F(PushTest, ReconnectsWithReconn1AfterADrop) {
  ASSERT_TRUE(connectLink());
  seq = lastSeq();
  QSignalSpy dropped(link, &WebSocketClient::signalLinkDropped);
  env->controlPost("/_control/push/drop", QJsonObject{{"client", -1}});
  ASSERT_TRUE(waitUntil([&] { return dropped.count() == 1; })) << "the link never reported its drop";
  EXPECT_EQ(WebSocketClientTestAccess::reconn(*link), 1);
  if (!waitUntil([&] { return link->isValid() && framesOf("kalmora_app_login").size() == 1; }, 5000))
    ASSERT_TRUE(connectLink());
  const QJsonArray logins = framesOf("kalmora_app_login");
  ASSERT_EQ(logins.size(), 1);
  EXPECT_EQ(dataOf(logins.at(0)).value("reconn").toInt(), 1);
}

TEST_F(PushTest, PendingRequestsMergeAndFlushEvenWhenTheServerSendsNothing) {
  core->lowPowerTimer()->stop();  // it would open the link 3 s after the login
  env->controlPost("/_control/push/config", QJsonObject{{"autoAnswer", false}});
  ASSERT_FALSE(link->isValid());
  core->requestNVRChannelNames({"A", "B"});
  core->requestNVRChannelNames({"B", "C"});
  EXPECT_EQ(WebSocketClientTestAccess::pendingChannelIds(*link), (QStringList{"A", "B", "C"}));
  TNVR_ChannelInfo one{"1002-CH-1", "Gate 2", "SN1002", "1002"};
  TNVR_ChannelInfo two{"1002-CH-2", "Drive 2", "SN1002", "1002"};
  core->modifyNVRChannelName(one);
  core->modifyNVRChannelName(two);
  EXPECT_EQ(link->pendingModificationCount(), 2);

  ASSERT_TRUE(connectLink());
  ASSERT_TRUE(waitUntil([&] { return framesOf("req_modify_device_channel_info").size() == 2; }));
  const QJsonArray gets = framesOf("req_get_device_channel_info");
  ASSERT_EQ(gets.size(), 1);
  EXPECT_EQ(dataOf(gets.at(0)).value("deviceIds").toArray(), (QJsonArray{"A", "B", "C"}));
  const QJsonArray mods = framesOf("req_modify_device_channel_info");
  EXPECT_EQ(dataOf(mods.at(0)).value("name").toString(), "Gate 2");
  EXPECT_EQ(dataOf(mods.at(1)).value("name").toString(), "Drive 2");
  EXPECT_EQ(dataOf(mods.at(0)).value("cloudId").toString(), "1002");
  EXPECT_NE(mods.at(0).toObject().value("msgId").toString(), mods.at(1).toObject().value("msgId").toString());
  EXPECT_TRUE(WebSocketClientTestAccess::pendingChannelIds(*link).isEmpty());
  EXPECT_EQ(link->pendingModificationCount(), 0);
  EXPECT_EQ(link->awaitingModificationCount(), 2);
}

TEST_F(PushTest, ChannelNamesOnlyForKeysAskedFor) {
  QSignalSpy names(core, &KalmoraClientFunction::signalGetNVRChannelNameResult);
  ASSERT_TRUE(connectLink());
  core->requestNVRChannelNames({"1002"});
  ASSERT_TRUE(waitUntil([&] { return names.count() == 1; }));
  const QList<TNVR_ChannelInfo> list = names.at(0).at(0).value<QList<TNVR_ChannelInfo>>();
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list.at(0).deviceId, "1002-CH-1");
  EXPECT_EQ(list.at(0).name, "Gate");
  EXPECT_TRUE(list.at(0).deviceSn.isEmpty());

  // Answered: the key is no longer asked for. A frame naming a device nobody
  // asked for, or a late one for the answered key, renames nothing.
  ASSERT_TRUE(waitUntil([&] { return link->askedChannelIds().isEmpty(); }));
  env->controlPost("/_control/push/config", QJsonObject{{"autoAnswer", false}});
  push("res_get_device_channel_info",
       QJsonObject{{"deviceChannels", QJsonArray{QJsonObject{{"devId", "1001"}, {"devChName", "Owned"}}}}});
  push("res_get_device_channel_info", QJsonObject{{"deviceChannels", QJsonArray()}});
  push("res_get_device_channel_info",
       QJsonObject{{"deviceChannels", QJsonArray{QJsonObject{{"devId", "1002-CH-3"}, {"devChName", "Stale"}}}}});
  // Frames arrive in order: once the notice after them is in, they were handled.
  QSignalSpy notice(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalDevice4GPurchased);
  push("pc_flow_commodity_purchase_notice", QJsonObject{{"deviceSn", "SN-MARK"}});
  ASSERT_TRUE(waitUntil([&] { return notice.count() == 1; }));
  EXPECT_EQ(names.count(), 1);
  // Asked again: its channel's answer (as a text message) is taken.
  core->requestNVRChannelNames({"1002"});
  ASSERT_TRUE(waitUntil([&] { return framesOf("req_get_device_channel_info").size() == 2; }));
  push("res_get_device_channel_info",
       QJsonObject{{"deviceChannels", QJsonArray{QJsonObject{{"devId", "1002-CH-3"}, {"devChName", "Back"}}}}}, QString(),
       true);
  ASSERT_TRUE(waitUntil([&] { return names.count() == 2; }));
  QTest::qWait(200);
  EXPECT_EQ(names.count(), 2);
  const QList<TNVR_ChannelInfo> later = names.at(1).at(0).value<QList<TNVR_ChannelInfo>>();
  ASSERT_EQ(later.size(), 1);
  EXPECT_EQ(later.at(0).name, "Back");
  EXPECT_TRUE(link->askedChannelIds().isEmpty());

  // A channel the answer names twice is taken once (its first entry); a
  // channel number the client cannot have is no channel of the key.
  core->requestNVRChannelNames({"1002"});
  ASSERT_TRUE(waitUntil([&] { return framesOf("req_get_device_channel_info").size() == 3; }));
  QJsonArray channels{QJsonObject{{"devId", "1002-CH-3"}, {"devChName", "Back"}}};
  for (const char* beyond : {"1002-CH-0", "1002-CH-257", "1002-CH-03", "1002-CH-", "1002-CH-2x"})
    channels.append(QJsonObject{{"devId", beyond}, {"devChName", "Beyond"}});
  channels.append(QJsonObject{{"devId", "1002-CH-4"}, {"devChName", "Shed"}});
  channels.append(QJsonObject{{"devId", "1002-CH-3"}, {"devChName", "Again"}});
  push("res_get_device_channel_info", QJsonObject{{"deviceChannels", channels}});
  ASSERT_TRUE(waitUntil([&] { return names.count() == 3; }));
  const QList<TNVR_ChannelInfo> repeated = names.at(2).at(0).value<QList<TNVR_ChannelInfo>>();
  ASSERT_EQ(repeated.size(), 2);
  EXPECT_EQ(repeated.at(0).name, "Back");
  EXPECT_EQ(repeated.at(1).name, "Shed");
}

// Changes and name requests that get no answer end: a dropped link fails the
// changes sent on it and forgets the keys asked on it; the time-out does the
// same for what stays unanswered, and for a change that could not be sent.
TEST_F(PushTest, UnansweredRequestsFailOnDropAndTimeOut) {
  // Only this test opens the link (the low-power tick opens it 3 s after the login).
  core->lowPowerTimer()->stop();
  QSignalSpy result(core, &KalmoraClientFunction::signalModifyNVRChannelNameResult);
  env->controlPost("/_control/push/config", QJsonObject{{"autoAnswer", false}});
  ASSERT_TRUE(connectLink());
  TNVR_ChannelInfo info{"1002-CH-1", "Gate 2", "SN1002", "1002"};
  core->modifyNVRChannelName(info);
  core->requestNVRChannelNames({"1002"});
  ASSERT_TRUE(waitUntil([&] { return framesOf("req_modify_device_channel_info").size() == 1; }));
  EXPECT_EQ(link->awaitingModificationCount(), 1);
  EXPECT_EQ(link->askedChannelIds(), QStringList{"1002"});
  env->controlPost("/_control/push/drop", QJsonObject{{"client", -1}});
  ASSERT_TRUE(waitUntil([&] { return result.count() == 1; }));
  EXPECT_EQ(result.at(0).at(0).value<TNVR_ChannelInfo>(), info);
  EXPECT_FALSE(result.at(0).at(1).toBool());
  EXPECT_EQ(link->awaitingModificationCount(), 0);
  EXPECT_TRUE(link->askedChannelIds().isEmpty());

  // A dropped link asks for its server again at once and comes back by
  // itself: once it is back, it is closed here (which asks for nothing), so
  // that the change below finds it down.
  ASSERT_TRUE(waitUntil([&] { return link->isValid(); }, 15000)) << "the dropped link did not come back";
  link->Close();
  ASSERT_TRUE(waitUntil([&] { return !link->isValid(); }));

  // Unconnected: the change waits in the queue until the time-out.
  link->setAnswerTimeoutMs(300);
  core->modifyNVRChannelName(info);
  EXPECT_EQ(link->pendingModificationCount(), 1);
  ASSERT_TRUE(waitUntil([&] { return result.count() == 2; }));
  EXPECT_FALSE(result.at(1).at(1).toBool());
  EXPECT_EQ(link->pendingModificationCount(), 0);

  // Connected, no answer: the change fails and the key is forgotten.
  seq = lastSeq();
  ASSERT_TRUE(connectLink());
  core->modifyNVRChannelName(info);
  core->requestNVRChannelNames({"1002"});
  ASSERT_TRUE(waitUntil([&] { return result.count() == 3; }));
  EXPECT_FALSE(result.at(2).at(1).toBool());
  EXPECT_EQ(link->awaitingModificationCount(), 0);
  ASSERT_TRUE(waitUntil([&] { return link->askedChannelIds().isEmpty(); }));
  link->setAnswerTimeoutMs(WebSocketClient::kAnswerTimeoutMs);
}

TEST_F(PushTest, ChangeAnswersAreMatchedByMsgId) {
  QSignalSpy result(core, &KalmoraClientFunction::signalModifyNVRChannelNameResult);
  ASSERT_TRUE(connectLink());
  TNVR_ChannelInfo info{"1002-CH-1", "Gate 2", "SN1002", "1002"};
  core->modifyNVRChannelName(info);
  ASSERT_TRUE(waitUntil([&] { return result.count() == 1; }));
  EXPECT_EQ(result.at(0).at(0).value<TNVR_ChannelInfo>(), info);
  EXPECT_TRUE(result.at(0).at(1).toBool());
  EXPECT_EQ(result.at(0).at(2).toString(), "success");

  env->controlPost("/_control/push/config", QJsonObject{{"modifyCode", 500}});
  core->modifyNVRChannelName(info);
  ASSERT_TRUE(waitUntil([&] { return result.count() == 2; }));
  EXPECT_FALSE(result.at(1).at(1).toBool());
  EXPECT_EQ(result.at(1).at(2).toString(), "modify refused");

  // An answer without "msg", and one with an unknown id.
  env->controlPost("/_control/push/config", QJsonObject{{"autoAnswer", false}});
  core->modifyNVRChannelName(info);
  ASSERT_TRUE(waitUntil([&] { return framesOf("req_modify_device_channel_info").size() == 3; }));
  const QString id = framesOf("req_modify_device_channel_info").last().toObject().value("msgId").toString();
  push("res_modify_device_channel_info", QJsonObject{{"code", 200}}, "00000000-0000-0000-0000-000000000000");
  push("res_modify_device_channel_info", QJsonObject{{"code", 200}}, id);
  ASSERT_TRUE(waitUntil([&] { return result.count() == 3; }));
  EXPECT_TRUE(result.at(2).at(1).toBool());
  EXPECT_EQ(result.at(2).at(2).toString(), "unknown error(200),modify failed");
  QTest::qWait(100);
  EXPECT_EQ(result.count(), 3);
  EXPECT_EQ(link->awaitingModificationCount(), 0);

  // The cloud is shared by the suite: give the channel its seed name back.
  env->controlPost("/_control/push/config", QJsonObject{{"autoAnswer", true}, {"modifyCode", 200}});
  core->modifyNVRChannelName(TNVR_ChannelInfo{"1002-CH-1", "Gate", "SN1002", "1002"});
  ASSERT_TRUE(waitUntil([&] { return result.count() == 4; }));
  EXPECT_TRUE(result.at(3).at(1).toBool());
}

TEST_F(PushTest, PurchaseNoticeReachesTheHub) {
  QSignalSpy bought(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalDevice4GPurchased);
  ASSERT_TRUE(connectLink());
  push("pc_flow_commodity_purchase_notice", QJsonObject{{"deviceSn", ""}});
  push("pc_flow_commodity_purchase_notice", QJsonObject{{"deviceId", "1003"}});
  push("pc_flow_commodity_purchase_notice", QJsonObject{{"deviceSn", "SN1003"}, {"deviceId", "1003"}}, QString(), true);
  ASSERT_TRUE(waitUntil([&] { return bought.count() == 2; }));
  EXPECT_EQ(bought.at(0).at(0).toString(), "");
  EXPECT_EQ(bought.at(0).at(1).toString(), "1003");
  EXPECT_EQ(bought.at(1).at(0).toString(), "SN1003");
}

// The debug lines of the messages the link sends and receives show a
// bounded part of each body and no credential in it, whatever its depth.
TEST_F(PushTest, DebugLinesAreBoundedAndShowNoCredential) {
  QSignalSpy bought(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalDevice4GPurchased);
  core->lowPowerTimer()->stop();
  DebugLinesOn debug(lcFunction());
  g_lines.clear();
  QtMessageHandler previous = qInstallMessageHandler(captureMessages);
  struct Restore {
    QtMessageHandler h;
    ~Restore() { qInstallMessageHandler(h); }
  } restore{previous};
  ASSERT_TRUE(connectLink());
  const QString pad(2 * 1024 * 1024, QLatin1Char('x'));
  push("pc_flow_commodity_purchase_notice",
       QJsonObject{{"deviceSn", "SN-LOGGED"},
                   {"deviceId", "1003"},
                   {"accessToken", "secret-access-1"},
                   {"owner", QJsonObject{{"password", "secret-pw-2"}, {"list", QJsonArray{QJsonObject{{"pushToken", "secret-push-3"}}}}}},
                   {"pad", pad}});
  ASSERT_TRUE(waitUntil([&] { return bought.count() == 1; }, 15000));
  qInstallMessageHandler(previous);
  bool sawReceived = false;
  for (const QString& l : g_lines) {
    EXPECT_LT(l.size(), 4096) << l.left(200).toStdString();
    for (const char* secret : {"secret-access-1", "secret-pw-2", "secret-push-3"})
      EXPECT_FALSE(l.contains(QLatin1String(secret))) << l.left(400).toStdString();
    if (l.contains("slotWebSocketTextMessageReceived") && l.contains("SN-LOGGED")) sawReceived = true;
  }
  EXPECT_TRUE(sawReceived) << "the received message's line is missing";
}

// What the server sends is taken only as a whole frame within the link's
// bound: a frame that does not parse (its notice read whole, a field after
// it cut short) and a message past kMaxPushMessageBytes bring nothing; the
// one past the bound ends the connection, which the next tick opens anew.
TEST_F(PushTest, OnlyWholeFramesWithinTheBoundAreTaken) {
  QSignalSpy bought(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalDevice4GPurchased);
  core->lowPowerTimer()->stop();
  ASSERT_TRUE(connectLink());
  auto notice = [](const QString& sn, const QString& pad) {
    QJsonObject data{{"deviceSn", sn}, {"deviceId", "1003"}};
    if (!pad.isEmpty()) data.insert("pad", pad);
    return QJsonDocument(QJsonObject{{"biz", "pc_flow_commodity_purchase_notice"}, {"data", data}})
        .toJson(QJsonDocument::Compact);
  };
  // Field 1 announced with 100 bytes, three of them sent.
  const QByteArray cut = WebSocketClient::encodeFrame("id-1", 1, notice("SN-CUT", QString())) + QByteArray("\x0a\x64" "abc", 5);
  env->controlPost("/_control/push/send", QJsonObject{{"client", -1}, {"raw", QString::fromLatin1(cut.toBase64())}});
  push("pc_flow_commodity_purchase_notice", QJsonObject{{"deviceSn", "SN-WHOLE"}, {"deviceId", "1003"}});
  auto serials = [&] {
    QStringList out;
    for (const QList<QVariant>& a : bought) out << a.at(0).toString();
    return out;
  };
  ASSERT_TRUE(waitUntil([&] { return serials().contains("SN-WHOLE"); }));
  EXPECT_EQ(serials(), QStringList{"SN-WHOLE"}) << "the frame cut short was taken";

  bought.clear();
  const QString pad(WebSocketClient::kMaxPushMessageBytes, QLatin1Char('x'));
  env->controlPost("/_control/push/send",
                   QJsonObject{{"client", -1},
                               {"raw", QString::fromLatin1(WebSocketClient::encodeFrame("id-2", 1, notice("SN-HUGE", pad)).toBase64())}});
  ASSERT_TRUE(waitUntil([&] { return !link->isValid() || bought.count() > 0; }, 15000));
  EXPECT_TRUE(serials().isEmpty()) << "a message past the bound was taken";
  EXPECT_FALSE(link->isValid());
  // Just within the bound still comes through on the next connection.
  ASSERT_TRUE(connectLink());
  const QString fits(WebSocketClient::kMaxPushMessageBytes - 200, QLatin1Char('x'));
  env->controlPost("/_control/push/send",
                   QJsonObject{{"client", -1},
                               {"raw", QString::fromLatin1(WebSocketClient::encodeFrame("id-3", 1, notice("SN-FITS", fits)).toBase64())}});
  ASSERT_TRUE(waitUntil([&] { return bought.count() > 0; }, 15000)) << "link up: " << link->isValid();
  EXPECT_EQ(serials(), QStringList{"SN-FITS"});
}

// A link the server refuses (a connection token it does not know) says why
// in a warning: the close code and the server's reason.
TEST_F(PushTest, ARefusedLinkSaysWhy) {
  core->lowPowerTimer()->stop();
  ASSERT_TRUE(connectLink());
  const QUrl url = link->lastUrl();
  link->Close();
  ASSERT_TRUE(waitUntil([&] { return !link->isValid(); }));
  g_lines.clear();
  QtMessageHandler previous = qInstallMessageHandler(captureMessages);
  struct Restore {
    QtMessageHandler h;
    ~Restore() { qInstallMessageHandler(h); }
  } restore{previous};
  ASSERT_TRUE(link->Open(url.host(), url.port(), "not-a-token-of-this-cloud", nullptr));
  auto said = [&] {
    for (const QString& l : g_lines)
      if (l.contains("1008") && l.contains("bad token")) return true;
    return false;
  };
  ASSERT_TRUE(waitUntil(said, 15000)) << "lines: " << g_lines.join(" | ").toStdString();
  for (const QString& l : g_lines) EXPECT_FALSE(l.contains("not-a-token-of-this-cloud")) << l.toStdString();
}

// Channel-name requests still queued at the sign-out are the signed-out
// account's: none goes out on the next account's link, and a queued change
// fails at the sign-out.
TEST_F(PushTest, RequestsQueuedAtTheSignOutDoNotReachTheNextSession) {
  core->lowPowerTimer()->stop();
  ASSERT_FALSE(link->isValid());
  QSignalSpy result(core, &KalmoraClientFunction::signalModifyNVRChannelNameResult);
  core->requestNVRChannelNames({"1002"});
  core->modifyNVRChannelName(TNVR_ChannelInfo{"1002-CH-1", "Signed out", "SN1002", "1002"});
  ASSERT_EQ(WebSocketClientTestAccess::pendingChannelIds(*link), QStringList{"1002"});
  ASSERT_EQ(link->pendingModificationCount(), 1);
  QString msg;
  core->logout(msg);
  QCoreApplication::processEvents();
  EXPECT_EQ(result.count(), 1) << "the queued change was not told at the sign-out";
  if (!result.isEmpty()) EXPECT_FALSE(result.at(0).at(1).toBool());
  EXPECT_TRUE(WebSocketClientTestAccess::pendingChannelIds(*link).isEmpty());
  EXPECT_TRUE(link->askedChannelIds().isEmpty());
  EXPECT_EQ(link->pendingModificationCount(), 0);

  ASSERT_EQ(core->login(LoginPassword, kDemoUser, kDemoPassword, msg), 0) << msg.toStdString();
  core->lowPowerTimer()->stop();
  seq = lastSeq();
  ASSERT_TRUE(connectLink());
  // A frame from the server runs the flush too.
  push("pc_flow_commodity_purchase_notice", QJsonObject{{"deviceSn", "SN1003"}});
  QMetaObject::invokeMethod(link, "slotWebSocketHeartBeatTimeout");
  ASSERT_TRUE(waitUntil([&] {
    int pings = 0;
    for (const QJsonValue& v : frames()) pings += v.toObject().value("msgType").toInt() == 0 ? 1 : 0;
    return pings > 0;
  }));
  EXPECT_TRUE(framesOf("req_get_device_channel_info").isEmpty());
  EXPECT_TRUE(framesOf("req_modify_device_channel_info").isEmpty());
  EXPECT_EQ(result.count(), 1);
}

TEST_F(PushTest, LogoutSignsTheLinkOut) {
  ASSERT_TRUE(connectLink());
  QString msg;
  core->logout(msg);
  ASSERT_TRUE(waitUntil([&] { return !link->isValid(); }));
  ASSERT_TRUE(waitUntil([&] { return framesOf("kalmora_app_logout").size() == 1; }));
  ASSERT_TRUE(waitUntil([&] {
    const QJsonArray clients = env->controlGet("/_control/push/clients").value("clients").toArray();
    return !clients.isEmpty() && !clients.last().toObject().value("open").toBool();
  }));
}

}  // namespace
