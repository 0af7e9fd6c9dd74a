/*
 * Supports the client core tests with a widget that records the core's events, a cloudsim child
 * process and a fixture joining the two. A static start step sets the plain-WebSocket variable
 * before the application exists. CloudEnv writes its seed to a file, starts cloudsim on it and
 * publishes the address through KALMORA_CLOUD_URL. A core made by startCore() gets the EventSink,
 * whose customEvent() copies each event into a ReceivedEvent for tests to query. The environment
 * variable, g_mainWindow and the pinger are process-wide, so the destructors and TearDown() put
 * them back or clear them.
 */
#include "test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cstdlib>

#include "core/globals.h"
#include "function/client_types.h"
#include "function/kalmora_client_function.h"
#include "testenv/test_main.h"

// The program's start: the local cloud's push link is plain WebSocket, as
// cloudsim serves it in these tests.
static const testenv::StartStep kPlainPush(testenv::StartPhase::BeforeApplication,
                                           [](int&, char**) { ::setenv("ORVALINK_CLOUD_PUSH_PLAIN_WS", "1", 1); });

// Must equal the userName and password of the account in demoSeed().
const char kDemoUser[] = "demo+1@example.com";
const char kDemoPassword[] = "s3cret/pass";

EventSink::EventSink() { g_mainWindow = this; }

EventSink::~EventSink() {
  // A sink created later may have taken the pointer over; then it stays.
  if (g_mainWindow == this) g_mainWindow = nullptr;
  // Events still queued for this receiver carry payloads only its handler
  // frees: take them in before going (Qt would drop them with their payloads).
  QCoreApplication::sendPostedEvents(this);
}

// Returns copies in order of arrival. A responseType of 0 matches every event of the type, so it
// cannot select events whose own responseType is 0.
QList<ReceivedEvent> EventSink::ofType(int type, int responseType) const {
  QList<ReceivedEvent> out;
  for (const ReceivedEvent& e : events)
    if (e.type == type && (responseType == 0 || e.responseType == responseType)) out.append(e);
  return out;
}

void EventSink::customEvent(QEvent* event) {
  // The cast is unchecked: a custom event sent to this widget has to be a KalmoraEvent.
  auto* e = static_cast<KalmoraEvent*>(event);
  ReceivedEvent r;
  r.type = static_cast<int>(event->type());
  r.param2 = e->param2();
  // Tells an event without payload from one whose payload was empty, since both leave data and
  // array empty.
  r.nullPayload = e->param1() == 0;
  switch (r.type) {
    case EVENT_CLOUD_DEVICE_AUX_RESPONSE: {
      TAuxResponseInfo* info = eventPayload<TAuxResponseInfo>(e);
      if (info) {
        r.responseType = info->responseType;
        r.sessionGeneration = info->sessionGeneration;
        // Copies the text up to its first zero byte; the copy has to exist before the payload is
        // freed below.
        if (info->data) r.data = QByteArray(info->data);
      }
      freeAuxResponseInfo(info);
      break;
    }
    case EVENT_CLOUD_ONLINE_STATUS:
    case EVENT_CLOUD_GROUPS: {
      QJsonArray* a = eventPayload<QJsonArray>(e);
      if (a) r.array = *a;
      delete a;
      break;
    }
    case EVENT_NVR_CHANNELS: {
      TDevEventInfo* info = eventPayload<TDevEventInfo>(e);
      // These two codes carry a fixed block of 168 bytes, copied by length because a text copy
      // would end at the first zero byte.
      if (info && info->data && (info->eventCode == 23 || info->eventCode == 79))
        r.data = QByteArray(static_cast<const char*>(info->data), 168);
      else if (info && info->data)
        r.data = QByteArray(static_cast<const char*>(info->data));
      if (info) {
        r.eventCode = info->eventCode;
        r.loginHandle = info->loginHandle;
      }
      freeDevEventInfo(info);
      break;
    }
    case EVENT_DEVICE_AUX_RESPONSE: {
      TDevMessageInfo* info = eventPayload<TDevMessageInfo>(e);
      if (info) {
        // The code is kept as responseType so that ofType() can filter these events too.
        r.responseType = info->code;
        r.loginHandle = info->loginHandle;
        if (info->text) r.data = QByteArray(info->text);
      }
      freeDevMessageInfo(info);
      break;
    }
    default:
      break;
  }
  events.append(r);
}

// Entries refer to each other by key: device 1002 recurs in sharePermissions and channelNames,
// SN1003 in vaServices, and groupName names an entry of groups. Change such a key everywhere. A
// JSON syntax error would yield an empty object, not a failure here.
QJsonObject demoSeed() {
  const QJsonObject seed = QJsonDocument::fromJson(R"({
    "accounts": [{"userId": "10001", "userName": "demo+1@example.com", "password": "s3cret/pass",
                  "nickName": "Demo", "engineer": {"identity": 1, "engineerStatus": 1}}],
    "tokenLifetime": 3600,
    "groups": [{"groupName": "Home", "seq": 1}, {"groupName": "Shop", "seq": 2}],
    "devices": [
      {"devId": 1001, "devSn": "SN1001", "devName": "Door", "devType": 1, "devSubType": 0,
       "devChannelCount": 1, "devIsOnline": 1, "groupName": "Home", "supportPlatform": 1, "feature": 0,
       "ownerId": "10001"},
      {"devId": 1002, "devSn": "SN1002", "devName": "Yard NVR", "devType": 200, "devSubType": 0,
       "devChannelCount": 4, "devIsOnline": 1, "groupName": "Home", "supportPlatform": 1, "feature": 0,
       "ownerId": "10001"},
      {"devId": 1003, "devSn": "SN1003", "devName": "Garden", "devType": 1, "devSubType": 3,
       "devChannelCount": 1, "devIsOnline": 0, "groupName": "Shop", "supportPlatform": 1, "feature": 2,
       "NetWorkMode": 2, "isLowPower": 1, "onlineStatus4g": 0, "ownerId": "10001"}],
    "sharePermissions": [{"devId": 1002, "sharePermission": "004,005", "devTypeId": 200,
                          "devChannelCount": 4, "channelPermissions": "1111"}],
    "vaServices": {"SN1003": {"comboType": 1, "remind": 2, "isTstCard": 0, "isLifeFree": false}},
    "channelNames": {"1002": [{"devId": "1002-CH-1", "devChName": "Gate"},
                              {"devId": "1002-CH-2", "devChName": "Drive"}]},
    "appUpgrade": {"version": "1.0.13.0", "versionCode": 7, "isForceUpgrade": false,
                   "upgradeStrategy": 0, "releaseNotes": "Fixes", "file": "app/setup.bin",
                   "content": "installer bytes"},
    "maintenance": {"forceUpgrade": 0, "downloadUrl": ""}
  })").object();
  return seed;
}

// Malformed text, or JSON whose top level is not an object, gives an empty object.
QJsonObject toObject(const std::string& text) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

QJsonArray toArray(const std::string& text) { return QJsonDocument::fromJson(QByteArray::fromStdString(text)).array(); }

CloudEnv::CloudEnv(const QJsonObject& seed, const std::vector<std::string>& extraArgs) {
  // Saved before anything can fail, because the destructor restores from it even when the start
  // did not succeed.
  if (const char* previous = std::getenv("KALMORA_CLOUD_URL")) {
    hadUrl_ = true;
    previousUrl_ = previous;
  }
  const QString dir = qEnvironmentVariable("KALMORA_HOME");
  // The object's address keeps the seed files of environments alive together in one process apart.
  seedPath_ = dir + QStringLiteral("/cloud-seed-%1.json").arg(reinterpret_cast<quintptr>(this));
  QFile f(seedPath_);
  if (!f.open(QIODevice::WriteOnly)) {
    error_ = "cannot write the seed";
    return;
  }
  f.write(QJsonDocument(seed).toJson());
  // Closing flushes the seed to disk before the child process is told to read it.
  f.close();
  std::vector<std::string> args{"--seed", seedPath_.toStdString()};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  // Kept for restart(), which passes the same seed path; the seed file therefore stays until the
  // destructor.
  args_ = args;
  ok_ = sim_.Start(&error_, args);
  // After a failed start the variable keeps its earlier value, and ok() and error() tell the
  // caller.
  if (ok_) ::setenv("KALMORA_CLOUD_URL", sim_.BaseUrl().c_str(), 1);
}

CloudEnv::~CloudEnv() {
  sim_.Stop();
  if (hadUrl_)
    ::setenv("KALMORA_CLOUD_URL", previousUrl_.c_str(), 1);
  else
    ::unsetenv("KALMORA_CLOUD_URL");
  QFile::remove(seedPath_);
}

int CloudEnv::wsPort() const { return toObject(sim_.readyJson()).value("ws_port").toInt(); }

// Accepts either a bare array or an object holding it under "requests"; any other answer gives an
// empty array. The path enters the query string as given, without escaping.
QJsonArray CloudEnv::requests(const QString& path) {
  const auto r = sim_.Get("/_control/requests?path=" + path.toStdString());
  const QJsonDocument d = QJsonDocument::fromJson(QByteArray::fromStdString(r.body));
  if (d.isArray()) return d.array();
  return d.object().value("requests").toArray();
}

void CloudEnv::clearRequests() { sim_.Delete("/_control/requests"); }

QJsonObject CloudEnv::controlGet(const QString& path) { return toObject(sim_.Get(path.toStdString()).body); }

// A body that is neither object nor array is sent as an empty array, "[]". An answer that is not a
// JSON object comes back as an array, empty if it could not be parsed.
QJsonValue CloudEnv::controlPost(const QString& path, const QJsonValue& body) {
  const QByteArray text = body.isObject() ? QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact)
                                          : QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
  const auto r = sim_.Post(path.toStdString(), text.toStdString());
  const QJsonDocument d = QJsonDocument::fromJson(QByteArray::fromStdString(r.body));
  return d.isObject() ? QJsonValue(d.object()) : QJsonValue(d.array());
}

// With the defaults, path "/x" posts method GET, status 200 and times 1, with the answer under
// "json"; scriptText() puts raw text under "body" instead, which allows answers that are not JSON.
void CloudEnv::script(const QString& path, const QJsonValue& json, int times, const QString& method, int status) {
  QJsonObject o{{"method", method}, {"path", path}, {"status", status}, {"times", times}};
  o.insert("json", json);
  controlPost("/_control/script", o);
}

void CloudEnv::scriptText(const QString& path, const QString& body, int times, const QString& method) {
  controlPost("/_control/script",
              QJsonObject{{"method", method}, {"path", path}, {"status", 200}, {"times", times}, {"body", body}});
}

void CloudEnv::clearScripts() { sim_.Delete("/_control/script"); }

CloudEnv* CloudCoreTest::env = nullptr;

// The process outlives the single tests, and the fixture does not clear recorded requests or
// scripts between them; a test that counts requests should call clearRequests() first.
void CloudCoreTest::SetUpTestSuite() {
  env = new CloudEnv();
  ASSERT_TRUE(env->ok()) << env->error();
}

void CloudCoreTest::TearDownTestSuite() {
  delete env;
  env = nullptr;
}

// A test calls this itself, after any scripts the core must meet at its start. The pinger is set
// before the core is constructed, so it is already in place then.
void CloudCoreTest::startCore() {
  KalmoraClientFunction::setPinger([](const QString&, int) { return true; });
  sink = new EventSink();
  core = new KalmoraClientFunction(sink);
}

void CloudCoreTest::TearDown() {
  // The core goes first: its receiver must outlive it, and the sink's destructor then takes in
  // events still queued. Both pointers are null, and deleting them does nothing, if the test never
  // called startCore().
  delete core;
  delete sink;
  KalmoraClientFunction::setPinger(nullptr);
}
