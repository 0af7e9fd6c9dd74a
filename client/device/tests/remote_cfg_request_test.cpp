// The request layer's routing: by login handle or by cloud ID, per request
// kind, with the channel, argument and text each route carries.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/dev_info.h"
#include "device/remote_cfg_request.h"

namespace {

std::string show(const char* t) { return t ? "'" + std::string(t) + "'" : "null"; }

// Records every SDK call as one line; each returns `result`.
struct SdkRecorder {
  explicit SdkRecorder(int result) {
    auto& s = RemoteCfgRequest::sdk();
    s.localGet = [this, result](int h, int code, const char* t, int ch) {
      return note("localGet " + std::to_string(h) + " " + std::to_string(code) + " " + show(t) + " ch" + std::to_string(ch), result);
    };
    s.localSet = [this, result](int h, int code, const char* t, int ch) {
      return note("localSet " + std::to_string(h) + " " + std::to_string(code) + " " + show(t) + " ch" + std::to_string(ch), result);
    };
    s.cloudGet = [this, result](const char* id, int code, const char* t, int ch) {
      return note("cloudGet " + std::string(id) + " " + std::to_string(code) + " " + show(t) + " ch" + std::to_string(ch), result);
    };
    s.cloudSet = [this, result](const char* id, int code, const char* t, int ch) {
      return note("cloudSet " + std::string(id) + " " + std::to_string(code) + " " + show(t) + " ch" + std::to_string(ch), result);
    };
    s.localCommand = [this, result](int h, int code, int arg, const char* t, int ch) {
      return note("localCommand " + std::to_string(h) + " " + std::to_string(code) + " arg" + std::to_string(arg) + " " +
                      show(t) + " ch" + std::to_string(ch),
                  result);
    };
    s.localIot = [this, result](int h, int code, int arg, const char* t, int ch) {
      return note("localIot " + std::to_string(h) + " " + std::to_string(code) + " arg" + std::to_string(arg) + " " +
                      show(t) + " ch" + std::to_string(ch),
                  result);
    };
    s.cloudCommand = [this, result](const char* id, int code, const char* t) {
      return note("cloudCommand " + std::string(id) + " " + std::to_string(code) + " " + show(t), result);
    };
    s.cloudIot = [this, result](const char* id, int code, const char* t) {
      return note("cloudIot " + std::string(id) + " " + std::to_string(code) + " " + show(t), result);
    };
    s.localHardware = [this, result](int h, int code, int arg, const char* t) {
      return note("localHardware " + std::to_string(h) + " " + std::to_string(code) + " arg" + std::to_string(arg) + " " +
                      show(t),
                  result);
    };
  }
  ~SdkRecorder() { RemoteCfgRequest::resetSdk(); }
  int note(const std::string& line, int result) {
    calls.push_back(line);
    return result;
  }
  std::vector<std::string> calls;
};

DevInfoPtr device(int kind) {
  DevInfoPtr d = makeDevInfo();
  d->type = kind;
  d->loginHandle = 77;
  fitText(d->devId, "CLOUD1");
  return d;
}

enum Op { Get, Set, Command, Iot, Hardware };

int send(Op op, ORV_DEV_INFO* dev, const char* text) {
  RemoteCfgRequest* rq = RemoteCfgRequest::getInstance();
  switch (op) {
    case Get: return rq->getConfig(dev, 300, text, 2);
    case Set: return rq->setConfig(dev, 325, text, 2);
    case Command: return rq->sendCommand(dev, 1027, 5, text, 2);
    case Iot: return rq->sendIotCommand(dev, 1522, 5, text, 2);
    case Hardware: return rq->sendHardwareCommand(dev, 1201, 5, text);
  }
  return -99;
}

}  // namespace

TEST(RemoteCfgRequestRouting, EachKindAndRequestTakesItsRoute) {
  struct Case {
    int kind;
    Op op;
    const char* text;
    const char* expected;  // the one SDK call, or "" for none
    int result;            // what the layer returns (the SDK answers 7)
  } cases[] = {
      // Devices reached by address: by login handle, channel and argument unchanged.
      {0, Get, nullptr, "localGet 77 300 null ch2", 7},
      {0, Get, "<REQUEST_PARAM/>", "localGet 77 300 '<REQUEST_PARAM/>' ch2", 7},
      {1, Set, "<LANConfig/>", "localSet 77 325 '<LANConfig/>' ch2", 7},
      {4, Command, "", "localCommand 77 1027 arg5 '' ch2", 7},
      {8, Iot, nullptr, "localIot 77 1522 arg5 null ch2", 7},
      {0, Hardware, nullptr, "localHardware 77 1201 arg5 null", 7},
      {1, Hardware, "", "localHardware 77 1201 arg5 ''", 7},
      // A cloud camera: by ID, channel -1 whatever the caller gave.
      {2, Get, nullptr, "cloudGet CLOUD1 300 '' ch-1", 7},
      {2, Set, "<x/>", "cloudSet CLOUD1 325 '<x/>' ch-1", 7},
      // A cloud NVR passes the caller's channel.
      {3, Get, nullptr, "cloudGet CLOUD1 300 '' ch2", 7},
      {3, Set, "<x/>", "cloudSet CLOUD1 325 '<x/>' ch2", 7},
      // Cloud commands drop the argument and the channel.
      {2, Command, "", "cloudCommand CLOUD1 1027 ''", 7},
      {3, Iot, "<d/>", "cloudIot CLOUD1 1522 '<d/>'", 7},
      // Hardware commands never go to cloud devices: nothing is sent, and
      // the caller is told it was not.
      {2, Hardware, "", "", -1},
      {3, Hardware, "", "", -1},
  };
  for (const Case& c : cases) {
    SdkRecorder rec(7);
    DevInfoPtr d = device(c.kind);
    EXPECT_EQ(send(c.op, d.get(), c.text), c.result) << "kind " << c.kind << " op " << c.op;
    if (*c.expected) {
      ASSERT_EQ(rec.calls.size(), 1u) << "kind " << c.kind << " op " << c.op;
      EXPECT_EQ(rec.calls[0], c.expected);
    } else {
      EXPECT_TRUE(rec.calls.empty()) << rec.calls[0];
    }
  }
}

TEST(RemoteCfgRequestRouting, NullDeviceAndSdkFailures) {
  SdkRecorder rec(-5);
  for (Op op : {Get, Set, Command, Iot, Hardware}) EXPECT_EQ(send(op, nullptr, ""), -1) << op;
  EXPECT_TRUE(rec.calls.empty()) << "a null device reaches no SDK call";
  // A refused request is reported as the SDK reported it, on both routes.
  DevInfoPtr local = device(0), cloud = device(2);
  EXPECT_EQ(send(Get, local.get(), nullptr), -5);
  EXPECT_EQ(send(Command, cloud.get(), ""), -5);
  EXPECT_EQ(RemoteCfgRequest::getInstance(), RemoteCfgRequest::getInstance());
}

// The identity the SDK gave a cloud request is handed out once, and only for
// the device and code of the call that sent it: a later call of the class,
// one that noted none, or another device or code get 0 (a request never
// takes another's identity).
TEST(RemoteCfgRequestRouting, ACloudRequestsIdentityIsHandedOutOnceForItsCall) {
  SdkRecorder rec(0);
  quint32 next = 40;
  auto& sdk = RemoteCfgRequest::sdk();
  sdk.cloudGet = [&](const char*, int, const char*, int) {
    RemoteCfgRequest::noteCloudRequestId(++next);
    return 0;
  };
  DevInfoPtr cloud = device(DEV_KIND_CLOUD), other = device(DEV_KIND_CLOUD), local = device(DEV_KIND_LOCAL);
  fitText(other->devId, "CLOUD2");
  RemoteCfgRequest* rq = RemoteCfgRequest::getInstance();
  struct Case {
    const char* name;
    std::function<void()> between;  // after the GET 300 of cloud
    ORV_DEV_INFO* asked;
    int code;
    quint32 expected;  // 0, or the GET's identity
  } cases[] = {
      {"its own", [] {}, cloud.get(), 300, 1},
      {"another code", [] {}, cloud.get(), 301, 0},
      {"another device", [] {}, other.get(), 300, 0},
      {"a device reached by address", [] {}, local.get(), 300, 0},
      {"after a call by address", [&] { rq->getConfig(local.get(), 300, "", -1); }, cloud.get(), 300, 0},
      {"after a by-ID call that noted none", [&] { rq->setConfig(cloud.get(), 300, "", -1); }, cloud.get(), 300, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(rq->getConfig(cloud.get(), 300, "", -1), 0);
    const quint32 given = next;
    c.between();
    EXPECT_EQ(RemoteCfgRequest::takeCloudRequestId(c.asked, c.code), c.expected ? given : 0u) << c.name;
    EXPECT_EQ(RemoteCfgRequest::takeCloudRequestId(cloud.get(), 300), 0u) << c.name << ": handed out twice";
  }
}

// A request another table of calls sent (a pane's menu, the device list)
// and noted: its identity goes to a request awaited for that device (a
// channel's key names its device) and code, by either road, once.
TEST(RemoteCfgRequestRouting, ARequestNotedByAnotherTableIsHandedOutForItsDeviceAndCode) {
  DevInfoPtr cloud = device(DEV_KIND_CLOUD), local = device(DEV_KIND_LOCAL);
  struct Case {
    const char* name;
    std::function<void()> note;
    ORV_DEV_INFO* asked;
    int code;
    quint32 expected;
  } cases[] = {
      {"cloud, by its ID", [] { RemoteCfgRequest::noteCloudSent("CLOUD1", 300, 51); }, cloud.get(), 300, 51},
      {"cloud, by a channel's key", [] { RemoteCfgRequest::noteCloudSent("CLOUD1-CH-2", 300, 52); }, cloud.get(), 300, 52},
      {"cloud, another device", [] { RemoteCfgRequest::noteCloudSent("CLOUD2", 300, 53); }, cloud.get(), 300, 0},
      {"cloud, another code", [] { RemoteCfgRequest::noteCloudSent("CLOUD1", 3803, 54); }, cloud.get(), 300, 0},
      {"cloud, not sent", [] { RemoteCfgRequest::noteCloudSent("CLOUD1", 300, 0); }, cloud.get(), 300, 0},
      {"by address", [] { RemoteCfgRequest::noteLocalSent(77, 300, 55); }, local.get(), 300, 55},
      {"by address, another login", [] { RemoteCfgRequest::noteLocalSent(78, 300, 56); }, local.get(), 300, 0},
      {"by address, asked as cloud", [] { RemoteCfgRequest::noteLocalSent(77, 300, 57); }, cloud.get(), 300, 0},
  };
  for (const Case& c : cases) {
    c.note();
    EXPECT_EQ(RemoteCfgRequest::takeRequestId(c.asked, c.code), c.expected) << c.name;
    EXPECT_EQ(RemoteCfgRequest::takeRequestId(c.asked, c.code), 0u) << c.name << ": handed out twice";
  }
}
