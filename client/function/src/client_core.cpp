// The client core: construction, SDK start-up, the client description, the
// hosts of the environments, the worker loop with its requests and timers,
// and the shutdown.
#include "function/kalmora_client_function.h"

#include "core/build_tag.h"
#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QMutexLocker>
#include <QThread>
#include <QUrl>
#include <QUuid>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "app/client_config.h"
#include "cloud_request.h"
#include "core/device_registry.h"
#include "core/frame_buffer.h"
#include "core/globals.h"
#include "core/log_writer.h"
#include "core/module_signal_ctrl.h"
#include "core/net_utils.h"
#include "core/system_config_doc.h"
#include "core/ttimer.h"
#include "device/device_host.h"
#include "device/device_record_answers.h"
#include "device/live/play_management.h"
#include "device/live/ptz_control.h"
#include "device/live/video_management.h"
#include "function/data_acquision_ctrl.h"
#include "function/system_info_probe.h"
#include "function/websocket_client.h"
#include "orvalink/orvalink.h"
#include "orvalink/orvalink_cloud.h"
#include "os/net_adapters.h"
#include "os/run_program.h"
#include "ostradb/cms_db.h"
#include "vidaplay/vidaplay.h"
#include "core/log_categories.h"

KalmoraClientFunction* g_clientFunction = nullptr;
std::atomic<int> cloudEngineerStatus{0};

namespace {

// Wakes the worker's pause early when the core is being destroyed or a
// request that someone waits for was raised.
std::mutex g_pauseMutex;
std::condition_variable g_pauseWake;

KalmoraClientFunction::Pinger& pingerSlot() {
  static KalmoraClientFunction::Pinger p;
  return p;
}
std::mutex g_pingerMutex;

KalmoraClientFunction::RequestObserver& requestObserverSlot() {
  static KalmoraClientFunction::RequestObserver o;
  return o;
}
std::mutex g_requestObserverMutex;

QString newHexId() {
  return QUuid::createUuid().toString().remove(QLatin1Char('-')).remove(QLatin1Char('{')).remove(QLatin1Char('}'));
}

}  // namespace

void copyClientInfoText(char* field, size_t capacity, const QString& text) {
  fitText(field, capacity, text.toUtf8());
}

QReadWriteLock& KalmoraClientFunction::callbackLock() {
  static QReadWriteLock lock;
  return lock;
}

// ---------------------------------------------------------------------------
// Construction

KalmoraClientFunction::KalmoraClientFunction(QWidget* mainWindow) : QObject(nullptr) {
  qRegisterMetaType<LoginMethod>("LoginMethod");
  qRegisterMetaType<TLocalIPInfo>("TLocalIPInfo");
  qRegisterMetaType<TUpgradeInfo>("TUpgradeInfo");
  qRegisterMetaType<FrameBufferPtr>("FrameBufferPtr");
  qRegisterMetaType<TNVR_ChannelInfo>("TNVR_ChannelInfo");
  qRegisterMetaType<ScanQRCodeStatus>("ScanQRCodeStatus");
  qRegisterMetaType<QVector<TLocalIPInfo>>("QVector<TLocalIPInfo>");
  qRegisterMetaType<QList<TNVR_ChannelInfo>>("QList<TNVR_ChannelInfo>");

  m_pMainWnd = mainWindow;
  {
    QWriteLocker lock(&callbackLock());
    if (!g_clientFunction) g_clientFunction = this;
  }

  m_pVideoManagement = new VideoManagement();
  m_pDeviceRegistry = new DeviceRegistry();
  m_pPTZControl = new PTZControl();
  m_pWebSocketClient = new WebSocketClient(this);

  DeviceHost& host = DeviceHost::instance();
  host.setRegistry(m_pDeviceRegistry);
  host.setExiting(false);
  // The records follow what the devices report of themselves.
  DeviceRecordAnswers::instance().start();

  // A client closed before in this process ended the timer thread.
  TTimerManager::getInstance().resume();
  m_pRefreshTimer = new TTimer(1, this);
  m_refreshPeriod = 1800;
  m_bRefreshCloud = m_bCheckUpgrade = m_bCheckNetwork = m_bUploadAnalytics = false;
  m_bLowPowerStatus = m_bGetLoginQRCode = m_bCheckScanQRCode = m_bGetFreeIP = false;
  connect(
      m_pRefreshTimer, &TTimer::signalTimeout, m_pRefreshTimer, [this](int) { m_bRefreshCloud = true; },
      Qt::DirectConnection);

  m_pLowPowerTimer = new TTimer(1, this);
  connect(m_pLowPowerTimer, &TTimer::signalTimeout, this, &KalmoraClientFunction::slotRefreshLowPowerStatusTimeout);

  m_pNetworkTimer = new TTimer(1, this);
  connect(m_pNetworkTimer, &TTimer::signalTimeout, this, &KalmoraClientFunction::slotUpdateNetworkStatusTimeout);

  if (m_pWebSocketClient) {
    connect(m_pWebSocketClient, &WebSocketClient::signalGetNVRChannelNameResult, this,
            &KalmoraClientFunction::signalGetNVRChannelNameResult);
    connect(m_pWebSocketClient, &WebSocketClient::signalModifyNVRChannelNameResult, this,
            &KalmoraClientFunction::signalModifyNVRChannelNameResult);
    connect(m_pWebSocketClient, &WebSocketClient::signalLinkDropped, this, &KalmoraClientFunction::pushLinkDropped);
  }

  initSdk();
}

void KalmoraClientFunction::initSdk() {
  OL_Cleanup();
  {
    QMutexLocker lock(&m_sessionMutex);
    m_strUserId.clear();
  }
  const int level = ClientConfig::getInstance()->getLogLevel();
  setLogLevel(level);
  OL_SetLogCallBack(funSdkLogCallBack, level);
  VP_SetLogCallBack(funPlayLogCallBack, nullptr);

  buildClientInfo();
  OL_Start176();
  OL_SetClientInfo(&m_clientInfo, "", "");
  OL_SetUpgradeHost(currentHosts().upgrade.toUtf8().constData());
  OL_SetOption106(0);

  OL_SetSearchCallBack(funSearchDevCallBack, this);
  OL_SetDevEventCallBack(funDevEventCallBack, m_pMainWnd);
  OL_SetDevMessageCallBack(funDevMessageCallBack, m_pMainWnd);
  OL_SetAuxResponseCallBack(funAuxResponseCallBack);
  OL_SetWatchDataCallBack(VideoManagement::funWatchDataCallBack);

  VP_Init();
  m_bExit = false;
  m_bWorkThreadRunning = false;
  m_workFuture = QtConcurrent::run([this]() { workThread(); });
  m_pNetworkTimer->start(1000);
}

bool KalmoraClientFunction::queryOsInfo(QString& osName, QString& osVersion) {
  osName.clear();
  osVersion.clear();
  QString out;
  if (!SystemInfoProbe::instance()->runCommand(QStringLiteral("wmic os get Caption,Version,InstallDate,LastBootUpTime"),
                                                &out))
    return false;
  return SystemInfoProbe::parseOsCaptionLine(out, &osName, &osVersion);
}

void KalmoraClientFunction::buildClientInfo() {
  std::memset(&m_clientInfo, 0, sizeof m_clientInfo);
  copyClientInfoText(m_clientInfo.platform, QStringLiteral("win"));

  int language = 0;
  getConfigItem(CFG_ITEM_LANGUAGE, &language);
  switch (language) {
    case 0: copyClientInfoText(m_clientInfo.language, QStringLiteral("zh_CN")); break;
    case 1: copyClientInfoText(m_clientInfo.language, QStringLiteral("en")); break;
    case 2: copyClientInfoText(m_clientInfo.language, QStringLiteral("tr_TR")); break;
    default: break;
  }

  QString osName, osVersion;
  if (!queryOsInfo(osName, osVersion)) {
    // The system's own description: the distribution's name and major
    // version ("Debian12"), and the kernel's version.
    SystemInfoProbe* probe = SystemInfoProbe::instance();
    const QString release = probe->osReleaseText();
    const QString name = SystemInfoProbe::osReleaseValue(release, "NAME").section(QLatin1Char(' '), 0, 0);
    const QString version = SystemInfoProbe::osReleaseValue(release, "VERSION_ID").section(QLatin1Char('.'), 0, 0);
    if (osName.isEmpty()) osName = name + version;
    osVersion = probe->getOsVersion();
  }
  if (osName.isEmpty()) osName = QStringLiteral("Linux");
  if (osVersion.isEmpty()) osVersion = QStringLiteral("none");
  copyClientInfoText(m_clientInfo.osName, osName);
  copyClientInfoText(m_clientInfo.osVersion, osVersion);

  const QStringList tag = clientBuildTag().split(QLatin1Char('_'), Qt::KeepEmptyParts);
  copyClientInfoText(m_clientInfo.appType, QStringLiteral("kalmora-pc-") + tag.value(0));
  copyClientInfoText(m_clientInfo.appVersion, tag.value(1));

  {
    QMutexLocker lock(&m_sessionMutex);
    if (m_strIotClientId.isEmpty()) {
      const char* token = nullptr;
      const char* clientId = nullptr;
      if (cms_db_loadSiotTokenInfo(&token, &clientId) == 0) {
        m_strIotToken = LogSecret(token ? token : "");
        m_strIotClientId = QString::fromUtf8(clientId ? clientId : "");
      }
      if (m_strIotClientId.isEmpty()) {
        m_strIotClientId = newHexId();
        // A refused save leaves the ID this run's only: the worker stores it
        // again, and no token is stored without it.
        QMutexLocker saveLock(&m_iotSaveMutex);
        m_iotClientIdUnsaved = m_strIotClientId;
        saveIotPairLocked();
      }
    }
    copyClientInfoText(m_clientInfo.clientId, m_strIotClientId);
    if (m_strIotInstanceId.isEmpty()) m_strIotInstanceId = newHexId();
  }

  const Hosts hosts = currentHosts();
  copyClientInfoText(m_clientInfo.authHost, hosts.auth);
  copyClientInfoText(m_clientInfo.authHostBackup, hosts.authBackup);
}

// ---------------------------------------------------------------------------
// What waits to be stored: the IoT token pair, the refreshed sign-in tokens

namespace {

std::atomic<int>& pendingSaveRetryMs() {
  static std::atomic<int> ms{30000};
  return ms;
}

int64_t steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void KalmoraClientFunction::setPendingSaveRetryMs(int ms) { pendingSaveRetryMs() = ms > 0 ? ms : 30000; }

void KalmoraClientFunction::PendingSave::settle(bool waiting) {
  if (waiting) m_nextTryMs = steadyMs() + pendingSaveRetryMs().load();
  m_waiting = waiting;
}

void KalmoraClientFunction::PendingSave::storeNow() {
  m_nextTryMs = 0;
  m_waiting = true;
}

void KalmoraClientFunction::PendingSave::retry(QMutex& mutex, bool now, const std::function<void()>& store) {
  if (!waiting()) return;
  QMutexLocker lock(&mutex);
  if (waiting() && (now || steadyMs() >= m_nextTryMs)) store();
}

int KalmoraClientFunction::saveIotPairLocked() {
  int rc = 0;
  if (!m_iotClientIdUnsaved.isEmpty()) {
    rc = cms_db_saveSiotClientId(m_iotClientIdUnsaved.toUtf8().constData());
    if (rc == 0) {
      m_iotClientIdUnsaved.clear();
    } else {
      qCWarning(lcFunction, "the IoT client ID could not be stored (%d); it is stored again later", rc);
    }
  }
  if (rc == 0 && !m_iotTokenUnsaved.isEmpty()) {
    rc = cms_db_saveSiotToken(m_iotTokenUnsaved.reveal().toUtf8().constData());
    if (rc == 0)
      m_iotTokenUnsaved = LogSecret();
    else
      qCWarning(lcFunction, "the IoT token could not be stored (%d); it is stored again later", rc);
  }
  m_iotSave.settle(!m_iotClientIdUnsaved.isEmpty() || !m_iotTokenUnsaved.isEmpty());
  return rc;
}

int KalmoraClientFunction::storeIotToken(const char* token) {
  if (!token || !*token) return CMS_DB_ERR_PARAM;
  const LogSecret taken(QString::fromUtf8(token));
  {
    QMutexLocker lock(&m_sessionMutex);
    m_strIotToken = taken;
  }
  {
    // Stored by the worker, at once: a database another program holds
    // locked makes a store wait out its busy time, which the window's
    // thread (where the token arrives) must not.
    QMutexLocker lock(&m_iotSaveMutex);
    m_iotTokenUnsaved = taken;
    m_iotSave.storeNow();
  }
  wakeWorker();
  return 0;
}

bool KalmoraClientFunction::iotSavePending() const { return m_iotSave.waiting(); }

void KalmoraClientFunction::keepScanTokens(const QString& access, const QString& refresh) {
  QMutexLocker lock(&m_scanSaveMutex);
  m_scanAccessUnsaved = LogSecret(access);
  m_scanRefreshUnsaved = LogSecret(refresh);
  saveScanTokensLocked();
}

void KalmoraClientFunction::saveScanTokensLocked() {
  long rc = 0;
  // False with 0: nothing to change (no QR-code sign-in is kept).
  const bool stored = storeRefreshedScanTokens(m_scanAccessUnsaved.reveal(), m_scanRefreshUnsaved.reveal(), &rc);
  if (!stored && rc != 0) {
    qCWarning(lcFunction, "the refreshed sign-in tokens could not be stored (%ld); they are stored again later", rc);
    m_scanSave.settle(true);
    return;
  }
  m_scanAccessUnsaved.clear();
  m_scanRefreshUnsaved.clear();
  m_scanSave.settle(false);
}

void KalmoraClientFunction::retryPendingSaves(bool now) {
  m_iotSave.retry(m_iotSaveMutex, now, [this] { saveIotPairLocked(); });
  m_scanSave.retry(m_scanSaveMutex, now, [this] { saveScanTokensLocked(); });
}

// ---------------------------------------------------------------------------
// Hosts

KalmoraClientFunction::Hosts KalmoraClientFunction::builtInHosts(int testMode) {
  switch (testMode) {
    case 2:
      return {QStringLiteral("dev-account.kalmora-cloud.com"), QStringLiteral("dev-account-bk.kalmora-cloud.com"),
              QStringLiteral("dev-upgrade.kalmora-cloud.com")};
    case 1:
      return {QStringLiteral("test-account.kalmora-cloud.com"), QStringLiteral("test-account-bk.kalmora-cloud.com"),
              QStringLiteral("test-upgrade.kalmora-cloud.com")};
    default:
      return {QStringLiteral("account.kalmora-cloud.com"), QStringLiteral("account-bk.kalmora-cloud.com"),
              QStringLiteral("upgrade.kalmora-cloud.com")};
  }
}

KalmoraClientFunction::Hosts KalmoraClientFunction::currentHosts() {
  ClientConfig* config = ClientConfig::getInstance();
  Hosts h = builtInHosts(config->getTestMode());
  const QString auth = config->textValue(QStringLiteral("UI_CONFIG/CloudAuthHost")).trimmed();
  const QString backup = config->textValue(QStringLiteral("UI_CONFIG/CloudAuthHostBackup")).trimmed();
  const QString upgrade = config->textValue(QStringLiteral("UI_CONFIG/CloudUpgradeHost")).trimmed();
  if (!auth.isEmpty()) h.auth = auth;
  if (!backup.isEmpty()) h.authBackup = backup;
  if (!upgrade.isEmpty()) h.upgrade = upgrade;
  const QString url = qEnvironmentVariable("KALMORA_CLOUD_URL").trimmed();
  if (!url.isEmpty()) h.auth = h.authBackup = h.upgrade = url;
  return h;
}

QString KalmoraClientFunction::productionAuthHost() {
  const Hosts current = currentHosts();
  const Hosts builtIn = builtInHosts(ClientConfig::getInstance()->getTestMode());
  // A configured host replaces the built-in production one too.
  if (current.auth != builtIn.auth) return current.auth;
  return builtInHosts(0).auth;
}

// ---------------------------------------------------------------------------
// Shutdown

KalmoraClientFunction::~KalmoraClientFunction() {
  m_bExit = true;
  m_freeIPStop = true;
  DeviceHost::instance().setExiting(true);
  g_pauseWake.notify_all();
  // Waits for a running worker, and runs (and so ends at once) one that the
  // pool had not started yet.
  m_workFuture.waitForFinished();

  // The SDK's setters return only when no call of the old callback runs.
  OL_SetSearchCallBack(nullptr, this);
  OL_SetDevEventCallBack(nullptr, m_pMainWnd);
  OL_SetDevMessageCallBack(nullptr, m_pMainWnd);
  OL_SetAuxResponseCallBack(nullptr);
  OL_SetWatchDataCallBack(nullptr);
  OL_SetLogCallBack(nullptr, -1);
  VP_SetLogCallBack(nullptr, nullptr);
  {
    QWriteLocker lock(&callbackLock());
    if (g_clientFunction == this) g_clientFunction = nullptr;
  }

  if (DeviceHost::instance().registry() == m_pDeviceRegistry) DeviceHost::instance().setRegistry(nullptr);
  delete m_pVideoManagement;
  m_pVideoManagement = nullptr;
  delete m_pDeviceRegistry;
  m_pDeviceRegistry = nullptr;
  delete m_pPTZControl;
  m_pPTZControl = nullptr;

  delete m_pRefreshTimer;
  m_pRefreshTimer = nullptr;
  if (m_pLowPowerTimer) m_pLowPowerTimer->stop();
  delete m_pLowPowerTimer;
  m_pLowPowerTimer = nullptr;

  WebSocketClient* link = m_pWebSocketClient;
  m_pWebSocketClient = nullptr;
  if (link) {
    link->Close();
    delete link;
  }

  OL_Cleanup();
  // The decoder pool outlives the core: its ports go with the player's, or
  // it would hand a later core's stream a port the player no longer has (a
  // preview of the same size as one shown before would get no picture).
  PlayManagement::getInstance()->stopAll();
  VP_Cleanup();
  qCDebug(lcFunction) << "end KalmoraClientFunction::~KalmoraClientFunction()";
}

void KalmoraClientFunction::removeSdkCallbacks() {
  OL_SetSearchCallBack(nullptr, this);
  OL_SetDevEventCallBack(nullptr, m_pMainWnd);
  OL_SetDevMessageCallBack(nullptr, m_pMainWnd);
  OL_SetAuxResponseCallBack(nullptr);
  OL_SetWatchDataCallBack(nullptr);
}

// ---------------------------------------------------------------------------
// Requests

void KalmoraClientFunction::wakeWorker() {
  {
    // Under the pause's lock, so that a worker between its check and its
    // wait still sees the flag.
    std::lock_guard<std::mutex> lock(g_pauseMutex);
    m_workerWake = true;
  }
  g_pauseWake.notify_all();
}

// The login waits for the first version answer: the worker takes the request
// now, not at the end of its pause (up to 100 ms at every start).
void KalmoraClientFunction::requestCheckUpgradeVersion() {
  m_bCheckUpgrade = true;
  wakeWorker();
}
void KalmoraClientFunction::requestLoginQRCode() {
  m_bGetLoginQRCode = true;
  wakeWorker();
}

void KalmoraClientFunction::requestCheckScanQRCode(const QString& token) {
  {
    QMutexLocker lock(&m_requestMutex);
    m_strQRToken = LogSecret(token);
  }
  m_bCheckScanQRCode = true;
  wakeWorker();
}

void KalmoraClientFunction::query4GService(const QStringList& devSns) {
  const uint64_t generation = m_sessionGeneration.load();
  QMutexLocker lock(&m_requestMutex);
  for (const QString& sn : devSns) {
    if (sn.isEmpty()) continue;
    const bool queued = std::any_of(m_query4GQueue.cbegin(), m_query4GQueue.cend(), [&](const QueuedSerial& q) {
      return q.sn == sn && q.generation == generation;
    });
    if (queued) continue;
    if (m_query4GQueue.size() >= kMaxQueued4G) break;
    m_query4GQueue.append(QueuedSerial{sn, generation});
  }
}

int KalmoraClientFunction::queryDevice4GService(const QString& devSn, QString& msg) {
  query4GService(QStringList{devSn});
  return 0;
}

int KalmoraClientFunction::queued4GCount() {
  QMutexLocker lock(&m_requestMutex);
  return m_query4GQueue.size();
}

QStringList KalmoraClientFunction::queued4G() {
  QMutexLocker lock(&m_requestMutex);
  QStringList out;
  for (const QueuedSerial& q : m_query4GQueue) out.append(q.sn);
  return out;
}

void KalmoraClientFunction::requestNetworkCheck(const QString& host, int pingCount) {
  {
    QMutexLocker lock(&m_requestMutex);
    m_strPingHost = host;
    m_pingCount = pingCount;
  }
  m_bCheckNetwork = true;
}

void KalmoraClientFunction::requestAnalyticsUpload() { m_bUploadAnalytics = true; }

void KalmoraClientFunction::requestPurchaseQRCode(const QString& devSn) {
  const uint64_t generation = m_sessionGeneration.load();
  QMutexLocker lock(&m_requestMutex);
  m_purchaseQueue.append(QueuedSerial{devSn, generation});
}

void KalmoraClientFunction::requestFreeIPList(int maxCount) {
  m_freeIPMaxCount = maxCount;
  m_bGetFreeIP = true;
}

static_assert(KalmoraClientFunction::kJobCancelled == OL_HTTP_ERR_CANCELLED, "a cancelled job ends as the layer's");

bool KalmoraClientFunction::runOnWorker(QObject* context, CloudJob job, CloudJobDone done) {
  if (!job) return false;
  QMutexLocker lock(&m_requestMutex);
  if (m_jobQueue.size() >= kMaxQueuedJobs) {
    qCWarning(lcFunction, "cloud request queue full: a request refused");
    return false;
  }
  m_jobQueue.append(QueuedJob{QPointer<QObject>(context), std::move(job), std::move(done), m_sessionGeneration.load()});
  return true;
}

// While it lives, the worker's requests belong to one session: they carry
// its token, and their answers are posted as its own (a sign-out and the
// next sign-in meanwhile lend them neither). The token is read with the
// check that the session stands.
class KalmoraClientFunction::SessionStep {
 public:
  // The session that stands now (a step that begins).
  explicit SessionStep(const KalmoraClientFunction* core) {
    QByteArray token;
    const uint64_t generation = core->currentSession(&token);
    pin(&token, generation);
  }
  // The session of generation (a request queued in it), if it still stands.
  SessionStep(const KalmoraClientFunction* core, uint64_t generation) {
    QByteArray token;
    if (core->sessionToken(generation, &token)) pin(&token, generation);
  }
  bool stands() const { return m_pin.has_value(); }

 private:
  void pin(QByteArray* token, uint64_t generation) {
    m_pin.emplace(*token, generation);
    token->fill('\0');
  }
  std::optional<cloudreq::SessionPin> m_pin;
};

void KalmoraClientFunction::runQueuedJobs() {
  for (;;) {
    QueuedJob q;
    {
      QMutexLocker lock(&m_requestMutex);
      if (m_jobQueue.isEmpty()) return;
      q = m_jobQueue.takeFirst();
    }
    QString msg;
    int result = OL_HTTP_ERR_NO_HOST;
    // The job's requests belong to the session it was queued in.
    bool ran = false;
    {
      const SessionStep session(this, q.generation);
      ran = session.stands();
      if (ran) result = q.job(msg);
    }
    if (!ran) qInfo("cloud request of an ended session not sent");
    if (m_bExit) return;
    if (!q.done) continue;
    // Posted to the core (the context may go on its thread meanwhile, so it
    // is looked at there only). An answer of a session that ended while the
    // job ran or its result waited here is not that of the session now: its
    // caller gets it as cancelled, never the old account's result.
    QMetaObject::invokeMethod(
        this,
        [this, context = std::move(q.context), done = std::move(q.done), generation = q.generation, ran, result, msg] {
          if (!context) return;
          if (ran && generation != m_sessionGeneration.load()) {
            qInfo("cloud request answer (%d) of an ended session taken as cancelled", result);
            done(kJobCancelled, QString());
            return;
          }
          done(result, msg);
        },
        Qt::QueuedConnection);
  }
}

void KalmoraClientFunction::requestWakeLowPowerDevices(const QList<int>& devIds, const QString& who) {
  runOnWorker(
      this, [this, devIds](QString& msg) { return wakeLowPowerDevices(devIds, msg); },
      [who](int result, const QString& msg) {
        if (result != 200) qCWarning(lcFunction).noquote() << who << "wake-up failed" << result << msg;
      });
}

int KalmoraClientFunction::callOffThread(const std::function<int()>& call) {
  int result = -1;
  QEventLoop loop;
  std::thread t([&] {
    result = call();
    // Posted: taken by the loop below even when it starts later.
    QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
  });
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  t.join();
  return result;
}

void KalmoraClientFunction::requestSharePermission() { m_bGetSharePermission = true; }

void KalmoraClientFunction::refreshCloudDataNow() {
  if (!m_pRefreshTimer) return;
  // The request itself, not a timer of 1 ms: a refresh still running
  // restarts the timer for the whole period as it ends, which swallowed a
  // start not yet due. A refresh running now leaves the request to the next
  // pass; its end starts the period again.
  m_pRefreshTimer->stop();
  m_bRefreshCloud = true;
  wakeWorker();
}

// ---------------------------------------------------------------------------
// Worker loop

void KalmoraClientFunction::workThread() {
  m_bWorkThreadRunning = true;
  while (!m_bExit) {
    // One pass: the steps in their fixed order; m_bExit skips the rest. Each
    // step takes its request flag with an exchange before it runs, so a
    // request raised while the step runs is served by the next pass.
    const std::function<void()> steps[] = {
        [this] { sendPendingSignOuts(); },
        [this] { retryPendingSaves(false); },
        [this] { runQueuedJobs(); },
        [this] {
          if (m_bGetSharePermission.exchange(false) && hasCloudSession()) {
            const SessionStep session(this);
            QString msg;
            getSharePermission(msg);
          }
        },
        [this] {
          if (m_bCheckUpgrade.exchange(false)) {
            checkUpgradeVersion();
          }
        },
        [this] {
          if (m_bGetLoginQRCode.exchange(false)) {
            getLoginQRCode();
          }
        },
        [this] {
          if (m_bCheckScanQRCode.exchange(false)) {
            QString token;
            {
              QMutexLocker lock(&m_requestMutex);
              token = m_strQRToken.reveal();
            }
            checkScanQRCode(token);
          }
        },
        [this] {
          QueuedSerial q;
          {
            QMutexLocker lock(&m_requestMutex);
            if (!m_query4GQueue.isEmpty()) q = m_query4GQueue.takeFirst();
          }
          if (q.sn.isEmpty()) return;
          const SessionStep session(this, q.generation);
          if (!session.stands()) {
            qInfo("data plan query of an ended session not sent");
            return;
          }
          fetch4GService(q.sn);
        },
        [this] {
          if (m_bRefreshCloud.exchange(false)) {
            const SessionStep session(this);
            refreshCloudDevices();
          }
        },
        [this] {
          if (m_bCheckNetwork.exchange(false)) {
            checkNetwork();
          }
        },
        [this] {
          if (m_bUploadAnalytics.exchange(false)) {
            if (checkNetwork()) DataAcquisionCtrl::getInstance()->uploadEvents();
          }
        },
        [this] {
          if (m_bConnectPush.exchange(false) && hasCloudSession()) {
            const SessionStep session(this);
            QString msg;
            connectPushServer(msg);
          }
        },
        [this] {
          if (m_bLowPowerStatus.exchange(false)) {
            const SessionStep session(this);
            QString msg;
            getLowPowerStatus(msg);
          }
        },
        [this] {
          QueuedSerial q;
          bool have = false;
          {
            QMutexLocker lock(&m_requestMutex);
            if (!m_purchaseQueue.isEmpty()) {
              q = m_purchaseQueue.takeFirst();
              have = true;
            }
          }
          if (!have) return;
          const SessionStep session(this, q.generation);
          if (!session.stands()) {
            // Answered all the same: the asker counts one answer a request.
            qInfo("purchase code request of an ended session not sent");
            tellPurchaseAnswer(q.generation, kJobCancelled, QString(), QString(), 0);
            return;
          }
          getPurchaseQRCode(q.sn);
        },
        [this] {
          if (m_bGetFreeIP.exchange(false)) {
            QVector<TLocalIPInfo> list;
            getFreeIPList(m_freeIPMaxCount.load(), &list, &m_freeIPStop);
            if (!m_bExit) emit signalGetFreeIPListResult(list);
          }
        },
    };
    for (const auto& step : steps) {
      step();
      if (m_bExit) break;
    }
    if (m_bExit) break;
    std::unique_lock<std::mutex> lock(g_pauseMutex);
    g_pauseWake.wait_for(lock, std::chrono::milliseconds(100),
                         [this] { return m_bExit.load() || m_workerWake.exchange(false); });
  }
  // A sign-out of the closing window still goes out (the destructor waits).
  sendPendingSignOuts();
  // And what waits to be stored gets its last try before the next start
  // needs it.
  retryPendingSaves(true);
  m_bWorkThreadRunning = false;
}

// ---------------------------------------------------------------------------
// Timer slots

void KalmoraClientFunction::slotUpdateNetworkStatusTimeout() {
  {
    QMutexLocker lock(&m_requestMutex);
    m_strPingHost = productionAuthHost();
    m_pingCount = 3;
  }
  m_bCheckNetwork = true;
  if (m_pNetworkTimer) m_pNetworkTimer->start(15000);
}

void KalmoraClientFunction::slotRefreshLowPowerStatusTimeout() {
  // While the cloud does not answer, the push server's request is the probe
  // that finds it back (a link that stands is not opened again).
  if (sessionRefused(m_sessionGeneration.load())) return;  // the cloud ended the session
  if ((m_pWebSocketClient && !m_pWebSocketClient->isValid()) || !m_cloudReachable) m_bConnectPush = true;
  m_bLowPowerStatus = true;
  if (m_pLowPowerTimer) m_pLowPowerTimer->start(15000);
}

// ---------------------------------------------------------------------------
// Read access

bool KalmoraClientFunction::sessionToken(uint64_t generation, QByteArray* token) const {
  QMutexLocker lock(&m_sessionMutex);
  // A session the cloud refused stands no more for what was queued in it.
  if (generation != m_sessionGeneration.load() || sessionRefused(generation)) return false;
  *token = m_strAccessToken.reveal().toUtf8();
  return true;
}

uint64_t KalmoraClientFunction::currentSession(QByteArray* token) const {
  QMutexLocker lock(&m_sessionMutex);
  *token = m_strAccessToken.reveal().toUtf8();
  return m_sessionGeneration.load();
}

uint64_t KalmoraClientFunction::requestGeneration() const {
  const cloudreq::PinnedSession* pinned = cloudreq::pinnedSessionSlot();
  return pinned ? pinned->generation : m_sessionGeneration.load();
}

bool KalmoraClientFunction::hasCloudSession() const {
  QMutexLocker lock(&m_sessionMutex);
  return !m_strAccessToken.isEmpty();
}

QString KalmoraClientFunction::refreshToken() const {
  QMutexLocker lock(&m_sessionMutex);
  return m_strRefreshToken.reveal();
}

QString KalmoraClientFunction::bizDomain() const {
  QMutexLocker lock(&m_sessionMutex);
  return m_strBizDomain;
}

QString KalmoraClientFunction::userId() const {
  QMutexLocker lock(&m_sessionMutex);
  return m_strUserId;
}

bool KalmoraClientFunction::mayPost() const { return g_clientFunction && !m_bExit && g_mainWindow; }

bool KalmoraClientFunction::postToMainWindow(int type, qint64 param1, qint64 param2, bool evenWhileExiting) {
  if (!evenWhileExiting && !mayPost()) return false;
  return ::postToMainWindow(new KalmoraEvent(type, param1, param2));
}

bool KalmoraClientFunction::postSessionAnswer(uint64_t generation, int type, qint64 param1, qint64 param2,
                                              bool evenWhileExiting) {
  QMutexLocker lock(&m_sessionMutex);
  if (generation != m_sessionGeneration.load()) {
    qInfo("cloud session: an answer (event %d) of an ended session dropped", type);
    return false;
  }
  return postToMainWindow(type, param1, param2, evenWhileExiting);
}

void KalmoraClientFunction::closePushLink() {
  WebSocketClient* link = m_pWebSocketClient;
  if (!link) return;
  if (QThread::currentThread() == link->thread())
    link->endSession();
  else
    QMetaObject::invokeMethod(link, "endSession", Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------
// Network probe

void KalmoraClientFunction::setRequestObserver(RequestObserver observer) {
  std::lock_guard<std::mutex> lock(g_requestObserverMutex);
  requestObserverSlot() = std::move(observer);
}

void cloudreq::noteAnswer(int mode, int rc, bool answered) {
  // Not waited for: a core that is going away (its destructor holds or waits
  // for the lock) learns nothing more, and a caller that holds the lock
  // already (an SDK callback) does not wait behind that writer.
  QReadWriteLock& lock = KalmoraClientFunction::callbackLock();
  if (!lock.tryLockForRead()) return;
  if (g_clientFunction) g_clientFunction->noteCloudAnswer(mode, rc, answered);
  lock.unlock();
}

bool cloudreq::ofRefusedSession(int mode) {
  if (mode != OL_MODE_ACCOUNT && mode != OL_MODE_BUSINESS) return false;
  QReadWriteLock& lock = KalmoraClientFunction::callbackLock();
  if (!lock.tryLockForRead()) return false;
  const bool refused = g_clientFunction && g_clientFunction->requestOfRefusedSession(mode);
  lock.unlock();
  return refused;
}

bool KalmoraClientFunction::requestOfRefusedSession(int mode) const {
  if (mode != OL_MODE_ACCOUNT && mode != OL_MODE_BUSINESS) return false;
  return sessionRefused(requestGeneration());
}

void KalmoraClientFunction::noteSessionRefused() {
  uint64_t generation;
  {
    QMutexLocker lock(&m_sessionMutex);
    if (m_strAccessToken.isEmpty()) return;
    generation = m_sessionGeneration.load();
    m_refusedGeneration = generation;
  }
  qCWarning(lcFunction, "cloud session: the cloud refused the session; nothing more of it is sent");
  m_bRefreshCloud = false;
  m_bConnectPush = false;
  m_bLowPowerStatus = false;
  m_bGetSharePermission = false;
  // The ticks and the push link live on the core's thread.
  QMetaObject::invokeMethod(
      this,
      [this, generation] {
        if (generation != m_sessionGeneration.load()) return;
        if (m_pRefreshTimer) m_pRefreshTimer->stop();
        if (m_pLowPowerTimer) m_pLowPowerTimer->stop();
        closePushLink();
      },
      Qt::QueuedConnection);
}

void KalmoraClientFunction::noteCloudAnswer(int mode, int rc, bool answered) {
  if (mode != OL_MODE_ACCOUNT && mode != OL_MODE_BUSINESS) return;
  bool reachable;
  if (answered)
    reachable = true;
  else if (rc == OL_HTTP_ERR_CONNECT || rc == OL_HTTP_ERR_TIMEOUT)
    reachable = false;
  else
    return;  // no request went out, or one that was stopped: nothing learnt
  if (!hasCloudSession()) return;
  if (m_cloudReachable.exchange(reachable) == reachable) return;
  if (reachable)
    qCInfo(lcFunction, "cloud: the cloud answers again");
  else
    qCWarning(lcFunction, "cloud: the cloud cannot be reached (%d)", rc);
  const uint64_t generation = m_sessionGeneration.load();
  QMetaObject::invokeMethod(
      this,
      [this, generation, reachable] {
        if (generation != m_sessionGeneration.load() || m_bExit) return;
        // What the cloud said meanwhile may have changed it back.
        if (m_cloudReachable.load() != reachable) return;
        emit signalCloudReachChanged(reachable);
        if (!reachable) return;
        // Back: the lists and the push link are brought up to date.
        refreshCloudDataNow();
        if (m_pWebSocketClient && !m_pWebSocketClient->isValid()) {
          m_bConnectPush = true;
          wakeWorker();
        }
      },
      Qt::QueuedConnection);
}

void KalmoraClientFunction::pushLinkDropped() {
  if (!hasCloudSession() || m_bExit) return;
  if (m_pushReasked.isValid() && m_pushReasked.elapsed() < kPushReaskMs) return;
  m_pushReasked.start();
  m_bConnectPush = true;
  wakeWorker();
}

void cloudreq::noteRequest(const char* path) {
  std::lock_guard<std::mutex> lock(g_requestObserverMutex);
  if (requestObserverSlot()) requestObserverSlot()(path);
}

void KalmoraClientFunction::setPinger(Pinger pinger) {
  std::lock_guard<std::mutex> lock(g_pingerMutex);
  pingerSlot() = std::move(pinger);
}

bool KalmoraClientFunction::pingOutputAnswered(const QString& output) {
  if (output.contains(QStringLiteral("TTL="))) return true;
  return output.contains(QLatin1Char('=')) && output.contains(QStringLiteral("ms"));
}

QString KalmoraClientFunction::pingTarget(const QString& host) {
  QString h = host.trimmed();
  if (h.contains(QStringLiteral("://"))) h = QUrl(h).host();
  if (h.isEmpty() || h.startsWith(QLatin1Char('-'))) return QString();
  for (const QChar c : h) {
    const bool ok = c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char(':');
    if (!ok || c.unicode() > 127) return QString();
  }
  return h;
}

namespace {

bool defaultPing(const QString& host, int count) {
  const QString target = KalmoraClientFunction::pingTarget(host);
  if (target.isEmpty()) return false;
  const std::string ping = os::findProgram("ping");
  if (ping.empty()) return false;
  const int n = qBound(1, count, 10);
  const os::RunResult r = os::runProgram(
      ping, {"-n", "-c", std::to_string(n), "-W", "2", target.toStdString()}, 10000);
  if (!r.started) return false;
  const int replies = os::parsePingReplies(r.output);
  if (replies >= 0) return replies > 0;
  return KalmoraClientFunction::pingOutputAnswered(QString::fromUtf8(r.output.c_str()));
}

}  // namespace

bool KalmoraClientFunction::checkNetwork() {
  QString host;
  int count = 1;
  {
    QMutexLocker lock(&m_requestMutex);
    host = m_strPingHost;
    count = m_pingCount;
  }
  if (host.isEmpty()) host = QStringLiteral("1.1.1.1");
  Pinger pinger;
  {
    std::lock_guard<std::mutex> lock(g_pingerMutex);
    pinger = pingerSlot();
  }
  bool result = pinger ? pinger(host, count) : defaultPing(host, count);
  if (!result) {
    qCDebug(lcFunction).noquote() << "Ping failed, trying HTTP request to verify network...";
    struct Try {
      int mode;
      const char* before;
      const char* success;
    };
    static const Try tries[] = {
        {OL_MODE_UPGRADE, nullptr, "HTTP request to upgrade server succeeded, network is available"},
        {OL_MODE_ACCOUNT, "Trying HTTP request to user center domain...",
         "HTTP request to user center succeeded, network is available"},
        {OL_MODE_BUSINESS, "Trying HTTP request to biz domain...",
         "HTTP request to biz domain succeeded, network is available"},
    };
    for (const Try& t : tries) {
      if (t.before) qCDebug(lcFunction).noquote() << t.before;
      // A probe of the account's services carries the session too: none
      // goes for a session the cloud refused.
      if (!cloudreq::mayGo(t.mode, "/")) continue;
      char* answer = nullptr;
      const int rc = OL_HttpRequest(OL_HTTP_GET, t.mode, "/", "", &answer);
      cloudreq::noteAnswer(t.mode, rc, answer != nullptr);
      if (answer) {
        OL_Free(answer);
        qCDebug(lcFunction).noquote() << t.success;
        result = true;
        break;
      }
    }
    if (!result) qCDebug(lcFunction).noquote() << "All network check methods failed, network is unavailable";
  }
  emit ModuleSignalCtrl::getInstance()->signalPingUserCenterDomainResult(result);
  return result;
}
