// The client core without a signed-in account: construction and teardown,
// the client description, hosts, the SDK callbacks, and the network check.
#include <QMetaType>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>

#include <sqlite3.h>

#include <sys/mman.h>
#include <unistd.h>

#include "app/client_config.h"
#include "core/log_categories.h"
#include "core/module_signal_ctrl.h"
#include "device/answer_router.h"
#include "device/live/play_management.h"
#include "core/net_utils.h"
#include "function/kalmora_client_function.h"
#include "clienttesting/refused_table.h"
#include "ostradb/cms_db.h"
#include "test_support.h"
#include "testenv/wait_until.h"
#include "vidaplay/vidaplay.h"

namespace {

QStringList g_lines;
void captureMessages(QtMsgType, const QMessageLogContext&, const QString& text) { g_lines.append(text); }

QString text(const char* field, size_t n) { return QString::fromUtf8(field, static_cast<int>(strnlen(field, n))); }
#define FIELD(info, f) text((info).f, sizeof (info).f)

// Every test here runs without a reachable cloud.
class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("KALMORA_CLOUD_URL", "http://127.0.0.1:1", 1);
    KalmoraClientFunction::setPinger([](const QString&, int) { return false; });
    sink = new EventSink();
  }
  void TearDown() override {
    delete sink;
    ::unsetenv("KALMORA_CLOUD_URL");
    KalmoraClientFunction::setPinger(nullptr);
  }
  EventSink* sink = nullptr;
};

TEST_F(CoreTest, DestroyedRightAfterConstructionTheWorkerNeverOutlivesIt) {
  for (int i = 0; i < 20; ++i) {
    auto* core = new KalmoraClientFunction(sink);
    EXPECT_EQ(g_clientFunction, core);
    delete core;
    EXPECT_EQ(g_clientFunction, nullptr);
  }
}

// The decoders go with the core: the process-wide pool keeps none of the
// ports the core's end freed in the player, so the next core's stream of
// the same kind (a preview shown before) gets a port the player has.
TEST_F(CoreTest, DecoderPortsGoWithTheCore) {
  VideoStreamHeader v{};
  std::strncpy(v.codec, "H264", sizeof v.codec);
  v.width = 320;
  v.height = 180;
  v.frameRate = 25;
  v.frameRateX4 = 100;
  PlayManagement* pool = PlayManagement::getInstance();
  auto* core = new KalmoraClientFunction(sink);
  const int first = pool->openPlayPort(&v, nullptr);
  ASSERT_GT(first, 0);
  pool->freePlayPort(first);  // idle, kept for the next stream of this kind
  delete core;
  EXPECT_EQ(pool->portCount(), 0);
  core = new KalmoraClientFunction(sink);
  const int next = pool->openPlayPort(&v, nullptr);
  ASSERT_GT(next, 0);
  EXPECT_GE(VP_GetQueuedFrames(next, VP_STREAM_VIDEO), 0) << "port " << next << " is not the player's";
  pool->freePlayPort(next);
  delete core;
}

TEST_F(CoreTest, CallbacksInFlightDuringTeardown) {
  for (int round = 0; round < 5; ++round) {
    auto* core = new KalmoraClientFunction(sink);
    std::atomic<bool> stop{false};
    std::atomic<int> calls{0};
    std::thread sdk([&] {
      const char data[] = "0123456789";
      while (!stop) {
        funAuxResponseCallBack(8217, data, 10);
        funDevMessageCallBack(7, 0x1000001, "<xml/>", nullptr);
        funDevEventCallBack(7, 5, "text", nullptr);
        funSearchDevCallBack(nullptr, 3);
        ++calls;
      }
    });
    waitUntil([&] { return calls > 50; }, 2000);
    delete core;
    // After the teardown every callback refuses at once.
    EXPECT_EQ(funAuxResponseCallBack(525, "x", 1), -1);
    EXPECT_EQ(funDevMessageCallBack(1, 1, "x", nullptr), -1);
    EXPECT_EQ(funDevEventCallBack(1, 1, nullptr, nullptr), -1);
    EXPECT_EQ(funSearchDevCallBack(nullptr, 1), -1);
    stop = true;
    sdk.join();
    QCoreApplication::processEvents();
  }
}

// Events 23 and 79 carry a 168-byte block; a device text shorter than that
// is copied up to its end and the rest is zero. The text sits at the end of
// a page whose next page cannot be read, so any read past it crashes.
TEST_F(CoreTest, ChannelEventBlocksNeverReadPastAShortDeviceText) {
  auto* core = new KalmoraClientFunction(sink);
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  void* mapped = ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  char* area = static_cast<char*>(mapped);
  ASSERT_EQ(::mprotect(area + page, page, PROT_NONE), 0);
  char* text = area + page - 4;
  std::memcpy(text, "abc", 4);
  EXPECT_EQ(funDevEventCallBack(7, 23, text, nullptr), 0);
  EXPECT_EQ(funDevEventCallBack(7, 79, text, nullptr), 0);
  ASSERT_TRUE(waitUntil([&] { return sink->ofType(EVENT_NVR_CHANNELS).size() == 2; }));
  const QByteArray expected = QByteArray("abc") + QByteArray(165, '\0');
  for (const ReceivedEvent& r : sink->ofType(EVENT_NVR_CHANNELS)) EXPECT_EQ(r.data, expected);
  delete core;
  ::munmap(mapped, 2 * page);
}

TEST_F(CoreTest, AuxCallbackRoutesCopiesAndStopsWhileExiting) {
  auto* core = new KalmoraClientFunction(sink);
  QList<DeviceAnswer> routed;
  AnswerSubscription hub =
      AnswerRouter::instance().subscribe(QString(), {525}, [&](const DeviceAnswer& a) { routed << a; });
  const char data[10] = {'a', 'b', 'c', 0, 'e', 'f', 'g', 'h', 'i', 'j'};
  EXPECT_EQ(funAuxResponseCallBack(525, data, 10), 0);
  ASSERT_TRUE(waitUntil([&] { return routed.size() == 1; }));
  EXPECT_TRUE(routed[0].cloud);
  EXPECT_EQ(routed[0].code, 525);
  EXPECT_EQ(routed[0].text, QByteArray(data, 10)) << "the whole answer, past its first NUL";
  EXPECT_EQ(funAuxResponseCallBack(9999, nullptr, 0), 0);
  ASSERT_TRUE(waitUntil([&] { return sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE).size() == 2; }));
  EXPECT_EQ(sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE).at(0).responseType, 525);
  EXPECT_EQ(sink->ofType(EVENT_CLOUD_DEVICE_AUX_RESPONSE).at(0).data, QByteArray("abc"));

  core->m_bExit = true;
  EXPECT_EQ(funAuxResponseCallBack(525, data, 10), -1);
  QCoreApplication::processEvents();
  EXPECT_EQ(routed.size(), 1);
  core->m_bExit = false;
  delete core;
}

// A request raised while its own step runs is served by the next pass of the
// worker, not cleared away when the step ends.
TEST_F(CoreTest, ARequestRaisedWhileItsStepRunsIsNotLost) {
  setLocalAdapterSource([] {
    return QVector<TLocalIPInfo>{{"192.0.2.1", "255.255.255.248", "192.0.2.6", "eth0"}};
  });
  std::atomic<KalmoraClientFunction*> running{nullptr};
  std::atomic<int> probes{0};
  setPingProber([&](uint32_t) {
    // The first probe of the first scan asks for another scan.
    if (probes++ == 0)
      if (KalmoraClientFunction* c = running.load()) c->requestFreeIPList(1);
    return 1;
  });
  setNeighbourLookup([](uint32_t) { return false; });
  auto* core = new KalmoraClientFunction(sink);
  running = core;
  QSignalSpy result(core, &KalmoraClientFunction::signalGetFreeIPListResult);
  core->requestFreeIPList(1);
  EXPECT_TRUE(waitUntil([&] { return result.count() >= 2; }));
  running = nullptr;
  delete core;
  setLocalAdapterSource(nullptr);
  setPingProber(nullptr);
  setNeighbourLookup(nullptr);
}

TEST_F(CoreTest, FreeAddressScanRunsOnTheWorker) {
  setLocalAdapterSource([] {
    return QVector<TLocalIPInfo>{{"192.0.2.1", "255.255.255.248", "192.0.2.6", "eth0"}};
  });
  setPingProber([](uint32_t) { return 1; });
  setNeighbourLookup([](uint32_t) { return false; });
  auto* core = new KalmoraClientFunction(sink);
  QSignalSpy result(core, &KalmoraClientFunction::signalGetFreeIPListResult);
  core->requestFreeIPList(2);
  ASSERT_TRUE(waitUntil([&] { return result.count() == 1; }));
  const auto list = result.at(0).at(0).value<QVector<TLocalIPInfo>>();
  EXPECT_EQ(list.size(), 2);
  for (const TLocalIPInfo& ip : list) EXPECT_TRUE(ip.ipAddress.startsWith("192.0.2."));

  // A scan still running when the core goes stops early and reports nothing.
  setPingProber([](uint32_t) {
    QThread::msleep(20);
    return 1;
  });
  core->requestFreeIPList(100000);
  QThread::msleep(100);
  delete core;
  QCoreApplication::processEvents();
  EXPECT_EQ(result.count(), 1);
  setLocalAdapterSource(nullptr);
  setPingProber(nullptr);
  setNeighbourLookup(nullptr);
}

TEST_F(CoreTest, ClientDescription) {
  int language = 1;
  ASSERT_EQ(setConfigItem(CFG_ITEM_LANGUAGE, &language), 0);
  auto* core = new KalmoraClientFunction(sink);
  const ClientInfo info = core->clientInfo();
  EXPECT_EQ(FIELD(info, platform), "win");
  EXPECT_EQ(FIELD(info, language), "en");
  EXPECT_EQ(FIELD(info, appType), "kalmora-pc-x32");
  EXPECT_EQ(FIELD(info, appVersion), "1.0.12.3");
  EXPECT_FALSE(FIELD(info, osName).isEmpty());
  EXPECT_FALSE(FIELD(info, osVersion).isEmpty());
  EXPECT_EQ(FIELD(info, authHost), "http://127.0.0.1:1");
  const QString clientId = FIELD(info, clientId);
  EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(clientId).hasMatch());
  for (size_t i = 0; i < sizeof info.reserved; ++i) ASSERT_EQ(info.reserved[i], 0);
  delete core;

  // The stored client ID is reused; the language codes follow item 15.
  const struct {
    int language;
    const char* code;
  } languages[] = {{0, "zh_CN"}, {2, "tr_TR"}, {3, ""}};
  for (const auto& l : languages) {
    int value = l.language;
    ASSERT_EQ(setConfigItem(CFG_ITEM_LANGUAGE, &value), 0);
    core = new KalmoraClientFunction(sink);
    EXPECT_EQ(FIELD(core->clientInfo(), clientId), clientId);
    EXPECT_EQ(FIELD(core->clientInfo(), language), l.code);
    delete core;
  }
  const char* token = nullptr;
  const char* stored = nullptr;
  ASSERT_EQ(cms_db_loadSiotTokenInfo(&token, &stored), 0);
  EXPECT_EQ(QString::fromUtf8(stored), clientId);

  for (const char* name : {"LoginMethod", "TLocalIPInfo", "TUpgradeInfo", "FrameBufferPtr", "TNVR_ChannelInfo",
                           "ScanQRCodeStatus", "QVector<TLocalIPInfo>", "QList<TNVR_ChannelInfo>"})
    EXPECT_NE(QMetaType::type(name), 0) << name;
}

// Counts the warnings of stores the database refused, on any thread, while
// it lives.
class StoreRefusals {
 public:
  StoreRefusals() {
    current() = this;
    m_previous = qInstallMessageHandler(&StoreRefusals::handle);
  }
  ~StoreRefusals() {
    qInstallMessageHandler(m_previous);
    current() = nullptr;
  }
  int count() const { return m_count.load(); }

 private:
  static StoreRefusals*& current() {
    static StoreRefusals* c = nullptr;
    return c;
  }
  static void handle(QtMsgType, const QMessageLogContext&, const QString& text) {
    if (current() && text.contains(QLatin1String("could not be stored"))) ++current()->m_count;
  }
  std::atomic<int> m_count{0};
  QtMessageHandler m_previous = nullptr;
};

// The IoT pair while the database refuses it: the core keeps the client ID
// and the token for its run and stores them once the database takes them
// (its worker tries again), the client ID before the token; a core that
// ends first makes its last try then. Nothing is taken as stored before it is.
TEST_F(CoreTest, AnIotPairTheDatabaseRefusesIsStoredOnceItTakesIt) {
  const std::string db = (qEnvironmentVariable("KALMORA_HOME") + "/Kalmora.db").toStdString();
  auto storedPair = [] {
    DbSiotTokenInfo info;
    std::memset(&info, 0, sizeof info);
    cms_db_getSiotTokenInfo(&info);
    return std::make_pair(QString::fromUtf8(info.clientId), QString::fromUtf8(info.token));
  };
  auto forget = [&db] {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    sqlite3_busy_timeout(h, 5000);
    EXPECT_EQ(sqlite3_exec(h, "DELETE FROM siot", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(h);
  };
  struct Case {
    const char* what;
    bool endFirst;  // the core ends before its worker tries again: its last try
  };
  StoreRefusals refusals;
  for (const Case c : {Case{"the worker tries again", false}, Case{"the last try at the end", true}}) {
    SCOPED_TRACE(c.what);
    KalmoraClientFunction::setPendingSaveRetryMs(c.endFirst ? 3600 * 1000 : 20);
    forget();
    auto refused = std::make_unique<clienttesting::RefusedTable>(db, "siot");
    ASSERT_TRUE(refused->ok());
    auto* core = new KalmoraClientFunction(sink);
    const QString clientId = FIELD(core->clientInfo(), clientId);
    ASSERT_FALSE(clientId.isEmpty());
    EXPECT_TRUE(core->iotSavePending());
    const int refusedBefore = refusals.count();
    EXPECT_EQ(core->storeIotToken("iot-token-1"), 0);
    // The worker's try at once, refused.
    ASSERT_TRUE(waitUntil([&] { return refusals.count() > refusedBefore; })) << "the worker did not try";
    EXPECT_EQ(storedPair(), std::make_pair(QString(), QString())) << "nothing is stored yet";
    if (c.endFirst) {
      refused.reset();
      EXPECT_TRUE(core->iotSavePending()) << "no try before its time";
      delete core;
    } else {
      refused.reset();
      ASSERT_TRUE(waitUntil([core] { return !core->iotSavePending(); }, 10000))
          << "the pair is still pending";
      delete core;
    }
    EXPECT_EQ(storedPair(), std::make_pair(clientId, QString("iot-token-1")));
    // The next start uses the stored pair.
    core = new KalmoraClientFunction(sink);
    EXPECT_EQ(FIELD(core->clientInfo(), clientId), clientId);
    EXPECT_FALSE(core->iotSavePending());
    delete core;
  }
  KalmoraClientFunction::setPendingSaveRetryMs(0);
}

// The IoT token arrives (on the window's thread) while another program holds
// the database locked: it is taken at once, not refused after the database's
// busy time, and the worker stores it once the lock is gone.
TEST_F(CoreTest, AnIotTokenArrivingWhileTheDatabaseIsLockedIsTakenAndStoredLater) {
  const std::string db = (qEnvironmentVariable("KALMORA_HOME") + "/Kalmora.db").toStdString();
  KalmoraClientFunction::setPendingSaveRetryMs(20);
  auto* core = new KalmoraClientFunction(sink);
  const QString clientId = FIELD(core->clientInfo(), clientId);
  {
    clienttesting::LockedDatabase locked(db);
    ASSERT_TRUE(locked.ok());
    EXPECT_EQ(core->storeIotToken("iot-token-locked"), 0) << "the token was refused while the database was locked";
    EXPECT_TRUE(core->iotSavePending());
  }
  ASSERT_TRUE(waitUntil([core] { return !core->iotSavePending(); }, 30000)) << "the token is still pending";
  DbSiotTokenInfo info;
  std::memset(&info, 0, sizeof info);
  cms_db_getSiotTokenInfo(&info);
  EXPECT_EQ(QString::fromUtf8(info.token), "iot-token-locked");
  EXPECT_EQ(QString::fromUtf8(info.clientId), clientId);
  EXPECT_EQ(core->storeIotToken(""), CMS_DB_ERR_PARAM);
  delete core;
  KalmoraClientFunction::setPendingSaveRetryMs(0);
}

TEST_F(CoreTest, HostsPerEnvironmentAndOverrides) {
  const auto prod = KalmoraClientFunction::builtInHosts(0);
  const auto test = KalmoraClientFunction::builtInHosts(1);
  const auto dev = KalmoraClientFunction::builtInHosts(2);
  EXPECT_NE(prod.auth, test.auth);
  EXPECT_NE(test.auth, dev.auth);
  EXPECT_NE(prod.upgrade, dev.upgrade);
  EXPECT_EQ(KalmoraClientFunction::builtInHosts(7).auth, prod.auth);

  ::unsetenv("KALMORA_CLOUD_URL");
  ClientConfig* config = ClientConfig::getInstance();
  EXPECT_EQ(KalmoraClientFunction::currentHosts().auth, prod.auth);
  config->setValue("UI_CONFIG/TestMode", 2);
  EXPECT_EQ(KalmoraClientFunction::currentHosts().auth, dev.auth);
  EXPECT_EQ(KalmoraClientFunction::productionAuthHost(), prod.auth) << "the network tick pings production";
  config->setValue("UI_CONFIG/CloudAuthHost", "http://127.0.0.1:5000");
  EXPECT_EQ(KalmoraClientFunction::currentHosts().auth, "http://127.0.0.1:5000");
  EXPECT_EQ(KalmoraClientFunction::currentHosts().upgrade, dev.upgrade);
  EXPECT_EQ(KalmoraClientFunction::productionAuthHost(), "http://127.0.0.1:5000");
  ::setenv("KALMORA_CLOUD_URL", "http://127.0.0.1:6000", 1);
  EXPECT_EQ(KalmoraClientFunction::currentHosts().upgrade, "http://127.0.0.1:6000");
  config->setValue("UI_CONFIG/TestMode", 0);
  config->setValue("UI_CONFIG/CloudAuthHost", "");
}

TEST_F(CoreTest, PingTargetsAndMarkers) {
  EXPECT_EQ(KalmoraClientFunction::pingTarget("http://127.0.0.1:8080/x"), "127.0.0.1");
  EXPECT_EQ(KalmoraClientFunction::pingTarget("account.example.com"), "account.example.com");
  EXPECT_EQ(KalmoraClientFunction::pingTarget("-c 1 x"), "");
  EXPECT_EQ(KalmoraClientFunction::pingTarget("host;reboot"), "");
  EXPECT_EQ(KalmoraClientFunction::pingTarget(""), "");
  EXPECT_TRUE(KalmoraClientFunction::pingOutputAnswered("Reply from 1.2.3.4: bytes=32 time=3ms TTL=57\r\nLost = 1"));
  EXPECT_TRUE(KalmoraClientFunction::pingOutputAnswered("bytes=32 time<1ms"));
  EXPECT_FALSE(KalmoraClientFunction::pingOutputAnswered("Request timed out."));
  EXPECT_FALSE(KalmoraClientFunction::pingOutputAnswered("ttl=64 only lower case, no equals sign here? no"));
}

TEST_F(CoreTest, NetworkCheckFallsBackToTheServicesInOrder) {
  DebugLinesOn debug(lcFunction());
  auto* core = new KalmoraClientFunction(sink);
  QSignalSpy hub(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalPingUserCenterDomainResult);
  g_lines.clear();
  QtMessageHandler previous = qInstallMessageHandler(captureMessages);
  core->requestNetworkCheck("127.0.0.1", 1);
  const bool done = waitUntil([&] { return hub.count() >= 1; }, 20000);
  qInstallMessageHandler(previous);
  ASSERT_TRUE(done);
  EXPECT_FALSE(hub.at(0).at(0).toBool());
  QStringList order;
  for (const QString& l : g_lines)
    if (l.contains("HTTP") || l.contains("Ping failed") || l.contains("network")) order << l;
  EXPECT_EQ(order, (QStringList{"Ping failed, trying HTTP request to verify network...",
                                "Trying HTTP request to user center domain...", "Trying HTTP request to biz domain...",
                                "All network check methods failed, network is unavailable"}));
  delete core;

  // With the cloud up, the upgrade service answers first.
  CloudEnv env;
  ASSERT_TRUE(env.ok()) << env.error();
  core = new KalmoraClientFunction(sink);
  hub.clear();
  g_lines.clear();
  previous = qInstallMessageHandler(captureMessages);
  core->requestNetworkCheck(QString(), 1);
  const bool up = waitUntil([&] { return hub.count() >= 1; }, 20000);
  qInstallMessageHandler(previous);
  ASSERT_TRUE(up);
  EXPECT_TRUE(hub.at(0).at(0).toBool());
  EXPECT_TRUE(g_lines.contains("HTTP request to upgrade server succeeded, network is available"));
  delete core;
}

}  // namespace

