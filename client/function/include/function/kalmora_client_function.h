#pragma once
// KalmoraClientFunction: the client core. One per process.
//
// It owns the live-stream manager, the device registry (not its records), the
// PTZ command sender and the push link; it starts the device SDK and the
// player SDK and registers the SDK callbacks; it runs the worker loop that
// serves every queued or periodic cloud request off the GUI thread; and it
// holds the cloud account session. Results reach the user interface as Qt
// signals (emitted on the worker, delivered queued) and as KalmoraEvents
// posted to the main window.
//
// Choices beyond the plain core (each mends a fault of the plain form):
//  - the worker's future is kept and waited for by the destructor, so a worker
//    that the thread pool had not started yet can never run on a dead object;
//  - the destructor clears the SDK callbacks (the SDK's setters return only
//    when no call of the old callback is running) and clears g_clientFunction
//    under the callbacks' lock before anything is freed, so a callback in
//    flight never reads a freed core;
//  - the session texts are guarded by their own mutex (a login thread, the GUI
//    thread and the worker all read or write them);
//  - a token answer without a positive "expires_in" leaves the refresh period
//    as it is (it used to collapse to 1 s for good) and a short lifetime is
//    clamped to 60 s;
//  - every online-status poll posts event 1025, also when the answer failed,
//    so the main window's live-view restore never waits for ever;
//  - the logout closes the push link, so no link stays signed in with the old
//    account's token;
//  - the device list's page count is not trusted: paging stops after an empty
//    page, at ceil(total / 100) and at 1000 pages;
//  - the 4G queue holds each serial number once a session and at most
//    kMaxQueued4G of them, and the 4G request runs without the request mutex
//    held;
//  - tokens, QR tokens and serial numbers are percent-encoded where they are
//    inserted into a query or form body (values of the unreserved characters
//    come out unchanged).
//
// Hosts. The environment (ini UI_CONFIG/TestMode: 2 development, 1 test, else
// production) chooses built-in hosts for the account service (and its backup)
// and the upgrade service. The ini keys UI_CONFIG/CloudAuthHost,
// UI_CONFIG/CloudAuthHostBackup and UI_CONFIG/CloudUpgradeHost replace them,
// and the environment variable KALMORA_CLOUD_URL (a base URL such as
// http://127.0.0.1:18080) replaces all three.
#include <QByteArray>
#include <QElapsedTimer>
#include <QFuture>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>

#include "core/local_ip_info.h"
#include "core/log_secret.h"
#include "function/client_types.h"

class DeviceRegistry;
class PTZControl;
class QWidget;
class RecordEngine;
class TTimer;
class VideoManagement;
class WebSocketClient;

class KalmoraClientFunction : public QObject {
  Q_OBJECT
 public:
  explicit KalmoraClientFunction(QWidget* mainWindow);
  ~KalmoraClientFunction() override;

  void removeSdkCallbacks();

  // ---- worker requests (any thread; they do not wait for the cloud) ----
  void requestCheckUpgradeVersion();
  void requestLoginQRCode();
  void requestCheckScanQRCode(const QString& token);
  void query4GService(const QStringList& devSns);
  int queryDevice4GService(const QString& devSn, QString& msg);
  void requestNetworkCheck(const QString& host, int pingCount);
  void requestAnalyticsUpload();
  void requestPurchaseQRCode(const QString& devSn);
  void requestFreeIPList(int maxCount);
  void refreshCloudDataNow();
  // A cloud request for the worker: job runs there (msg: the cloud's text);
  // done takes its result on the core's thread (the GUI thread), unless
  // context (an object of that thread) went meanwhile. A job of a session that ended before it ran is not run: done
  // gets OL_HTTP_ERR_NO_HOST; one whose session ended before done ran gets kJobCancelled (OL_HTTP_ERR_CANCELLED,
  // and no text), never the ended session's result. The job's requests carry the token of its session (taken
  // with the check when it starts), not that of a session begun while it runs. False when the queue is full
  // (nothing runs).
  static constexpr int kJobCancelled = -10;
  using CloudJob = std::function<int(QString& msg)>;
  using CloudJobDone = std::function<void(int result, const QString& msg)>;
  bool runOnWorker(QObject* context, CloudJob job, CloudJobDone done);
  // Wake-up requests of low-power devices, on the worker (a failure is logged).
  void requestWakeLowPowerDevices(const QList<int>& devIds, const QString& who);
  void requestSharePermission();

  // Runs call on a thread of its own while the calling thread's event loop
  // goes on (user input held back), and returns its value: a cloud request
  // whose result the GUI thread needs before it goes on (a login at start)
  // does not freeze the window.
  static int callOffThread(const std::function<int()>& call);

  // ---- account session (block the caller for their requests) ----
  int login(int loginMethod, const QString& user, const QString& password, QString& msg);
  // Blocks for the server's answer: for threads other than the GUI thread.
  int logout(QString& msg);
  // The sign-out of the GUI thread: the session ends here and now, in the
  // SDK too (its answers are no longer taken, no request carries its token,
  // nothing renews its tokens); the worker
  // tells the server, and signalSignOutAnswered brings its answer, which
  // changes nothing. Returns at once.
  void signOut();
  int requestToken(int loginMethod, const QString& user, const QString& password, QString& msg);
  int parseTokenResponse(const char* answer, QString& msg);
  // The account session's generation: a sign-out starts the next one.
  uint64_t sessionGeneration() const { return m_sessionGeneration.load(); }
  // A renewed token the SDK handed over in session generation: taken only
  // while that session stands (one that ended is not signed back in), and
  // as the SDK holds it (OL_GetCloudSession: the tokens it took, the business
  // domains it kept), never handed back to it. -1 when dropped.
  int takeRenewedToken(const char* answer, uint64_t generation);
  int getUserInfo(const QString& user, QString& msg);
  // The cloud refused the renewal of the session that stands (the SDK's
  // AUX 8240, on its thread, before the window hears of it): nothing of that
  // session goes out any more. Its requests are not sent (cloudreq::request
  // answers them OL_HTTP_ERR_NO_HOST), the refresh and low-power ticks stop,
  // the push link closes and no sign-out is sent for it (the cloud ended it
  // already). A sign-out or the next sign-in ends it here as any session.
  void noteSessionRefused();
  // Whether the session of generation is the one the cloud refused.
  bool sessionRefused(uint64_t generation) const {
    return generation != 0 && m_refusedGeneration.load() == generation;
  }
  // Whether a request of mode made now on the calling thread would carry the
  // token of a refused session (its step's or job's session, else the one
  // that stands).
  bool requestOfRefusedSession(int mode) const;

  // ---- IoT token pair ----
  // The IoT token the SDK fetched for this client ID: the session's from now
  // on, and stored with the client ID for the next start by the worker (at
  // once; any thread may call this, it does not wait for the database): 0,
  // or CMS_DB_ERR_PARAM for an empty token. While the database refuses, the pair stays
  // pending: the worker stores it again (every setPendingSaveRetryMs
  // interval, and once more at the end), the client ID first, since a token
  // is only stored with its client ID.
  int storeIotToken(const char* token);
  // True while the client ID or the token waits to be stored.
  bool iotSavePending() const;
  // True while the tokens a refresh-token sign-in got wait to be stored for
  // the next automatic QR-code sign-in (the database refused them; the
  // worker stores the newest again, as it does the IoT pair).
  bool scanTokensSavePending() const { return m_scanSave.waiting(); }
  // Milliseconds between the worker's tries of a pending save (30 s; tests
  // shorten it).
  static void setPendingSaveRetryMs(int ms);

  // ---- QR-code login (worker steps) ----
  void getLoginQRCode();
  void checkScanQRCode(const QString& token);

  // ---- upgrade and network checks ----
  void checkUpgradeVersion();
  static int checkVersionMaintenance(QString& msg);
  bool checkNetwork();

  // ---- cloud device list, groups, names, sharing ----
  // The account's device list, every page. 0 when the list is whole; else
  // the failure, and *partial tells whether the pages that answered were
  // posted as a partial list (one that removes nothing).
  int getCloudDevList(QString& msg, bool* partial = nullptr);
  int getDevGroupList(QString& msg);
  int getSharePermission(QString& msg);
  int modifyCloudDeviceName(const QString& devId, const QString& name, QString& msg);
  void refreshCloudDevices();

  // ---- low-power devices, data plans, purchase codes ----
  int getLowPowerStatus(QString& msg);
  int wakeLowPowerDevices(QList<int> devIds, QString& msg);
  void fetch4GService(QString devSn);
  void getPurchaseQRCode(QString devSn);
  // The generation of the session the calling thread's requests belong to:
  // that of the worker's step or job it runs in, else the session's now.
  uint64_t requestGeneration() const;

  // ---- push link ----
  int connectPushServer(QString& msg);
  void requestNVRChannelNames(const QStringList& deviceIds);
  void modifyNVRChannelName(const TNVR_ChannelInfo& info);
  // modifyNVRChannelName whose outcome reaches done on context's thread:
  // true once the cloud took the name; false with the reason when it refused,
  // the link dropped or no answer came in time. False, with nothing sent,
  // without a push link.
  using ChannelRenameDone = std::function<void(bool taken, const QString& msg)>;
  bool renameNVRChannel(const TNVR_ChannelInfo& info, QObject* context, ChannelRenameDone done);

  // ---- whether the cloud answers ----
  // While a session stands: false from the first account or business
  // request that got no answer (no connection, or none in time) until the
  // next one that got any. The push link dropping asks the cloud for a push
  // server at once (at most once in kPushReaskMs), so a cloud that went away
  // is told within that request's connect time-out; while it is away the
  // status tick asks again every 15 s, and the first answer brings the
  // link and a refresh of the account's lists back.
  bool cloudReachable() const { return m_cloudReachable.load(); }
  // From cloudreq::request, on the thread that made the request.
  void noteCloudAnswer(int mode, int rc, bool answered);
  static constexpr int kPushReaskMs = 10000;

  // ---- read access ----
  const ClientInfo& clientInfo() const { return m_clientInfo; }
  bool hasCloudSession() const;
  QString refreshToken() const;
  QString bizDomain() const;
  QString userId() const;
  int refreshPeriod() const { return m_refreshPeriod.load(); }
  int loginMethod() const { return m_loginMethod.load(); }
  WebSocketClient* webSocketClient() const { return m_pWebSocketClient; }
  TTimer* refreshTimer() const { return m_pRefreshTimer; }
  TTimer* lowPowerTimer() const { return m_pLowPowerTimer; }
  bool workerRunning() const { return m_bWorkThreadRunning.load(); }
  int queued4GCount();
  QStringList queued4G();

  // The hosts of one environment (before the ini and environment overrides).
  struct Hosts {
    QString auth;
    QString authBackup;
    QString upgrade;
  };
  static Hosts builtInHosts(int testMode);
  // The hosts in force now (overrides applied).
  static Hosts currentHosts();
  // The production account host (the network status tick pings it).
  static QString productionAuthHost();

  // The network check's probe: true when the host answered; Linux ping with
  // an argument list by default. Tests install their own.
  using Pinger = std::function<bool(const QString& host, int count)>;
  static void setPinger(Pinger pinger);
  // Told of every cloud request the core makes, on the thread that makes it
  // (the tests check that none runs on the GUI thread). Empty: none.
  using RequestObserver = std::function<void(const char* path)>;
  static void setRequestObserver(RequestObserver observer);
  // The default probe's parts (exposed for tests).
  static bool pingOutputAnswered(const QString& output);
  static QString pingTarget(const QString& host);  // host of a URL, "" for an unsafe text

  // Most serial numbers the 4G queue holds.
  static constexpr int kMaxQueued4G = 1024;
  // Most cloud jobs (runOnWorker) waiting for the worker.
  static constexpr int kMaxQueuedJobs = 256;
  // Application version code sent to the upgrade service and the push link.
  static constexpr int kAppVersionCode = 6;

  // Members other subsystems read directly.
  VideoManagement* m_pVideoManagement = nullptr;
  DeviceRegistry* m_pDeviceRegistry = nullptr;
  PTZControl* m_pPTZControl = nullptr;
  RecordEngine* m_pRecordEngine = nullptr;  // the recording engine installs itself here
  std::atomic<bool> m_bExit{false};

  // The SDK callbacks hold this lock (shared) while they use g_clientFunction;
  // the destructor takes it exclusively to clear g_clientFunction.
  static QReadWriteLock& callbackLock();

 signals:
  void signalUpdateDevListResult(int code, QString msg);
  void signalGetLoginQRCodeResult(int code, QString msg, QString fixedCode, QString strToken);
  // strToken: the QR code the status was asked for (requestCheckScanQRCode).
  void signalCheckScanQRCodeResult(int code, QString msg, ScanQRCodeStatus scanStatus, QString strLoginEncrypt,
                                   QString strToken);
  void signalScanCodeLoginedUserName(QString userName, QString accessToken, QString refreshToken);
  void signalGetPurchaseGuidanceQRCodeResult(int code, QString msg, QString strH5PurchaseQRCode,
                                             int effectiveDuration);
  void signalCheckUpgradeVersionResult(int code, QString msg, TUpgradeInfo upgradeVerInfo);
  void signalGetFreeIPListResult(QVector<TLocalIPInfo> vecIpInfoList);
  void signalGetNVRChannelNameResult(QList<TNVR_ChannelInfo> nvrChannelInfoList);
  void signalSignOutAnswered(int result, QString msg);
  // The cloud stopped or started answering again (cloudReachable), on the
  // core's thread, only while a session stands.
  void signalCloudReachChanged(bool reachable);
  void signalModifyNVRChannelNameResult(TNVR_ChannelInfo nvrChannelInfoList, bool bSuccess, QString msg);

 protected slots:
  void slotUpdateNetworkStatusTimeout();
  void slotRefreshLowPowerStatusTimeout();

 private:
  // A token answer: a sign-in's is handed to the SDK (OL_SetCloudSession),
  // a renewal's the SDK made itself is its already; either way the session
  // then held here is the one the SDK holds.
  int takeTokenAnswer(const char* answer, QString& msg, bool renewedBySdk);
  // The session the SDK holds becomes the core's: its tokens and business
  // domains (an address goes with its domain). False when the SDK holds none.
  bool adoptSdkSession(const QString& answerDomain, const QString& answerDomainBackup, const QString& bizIp,
                       const QString& bizIpBackup, QString* access, QString* refresh);
  void initSdk();
  void buildClientInfo();
  bool queryOsInfo(QString& osName, QString& osVersion);
  void workThread();
  void closePushLink();
  // Ends the session here; returns the body of the server's logout request.
  QByteArray endSessionLocally();
  int sendLogout(const QByteArray& body, QString& msg);
  // Sends the queued sign-outs (worker, a sign-in, the worker's end).
  void sendPendingSignOuts();
  // False when nothing was posted: the caller still owns a payload in param1.
  bool postToMainWindow(int type, qint64 param1, qint64 param2, bool evenWhileExiting);
  // postToMainWindow for an answer to a request made in the session of
  // generation: false, with nothing posted, once that session has ended.
  // Posted under the session lock, so nothing of an ended session is posted
  // after the window signed out.
  bool postSessionAnswer(uint64_t generation, int type, qint64 param1, qint64 param2, bool evenWhileExiting);
  bool mayPost() const;
  // Whether the session of generation still stands; *token is its access
  // token, read with the check (empty when the core holds none).
  bool sessionToken(uint64_t generation, QByteArray* token) const;
  // The session now: its generation, and *token read with it.
  uint64_t currentSession(QByteArray* token) const;
  class SessionStep;
  // The purchase code's answer, told on the core's thread; one of a session
  // that ended meanwhile is told as cancelled (every request gets one answer).
  void tellPurchaseAnswer(uint64_t generation, int code, const QString& msg, const QString& content,
                          int effectiveDuration);

  QWidget* m_pMainWnd = nullptr;
  ClientInfo m_clientInfo{};

  // Session (guarded by m_sessionMutex).
  mutable QMutex m_sessionMutex;
  std::atomic<uint64_t> m_sessionGeneration{1};
  // The generation of the session the cloud refused (0: none).
  std::atomic<uint64_t> m_refusedGeneration{0};
  QString m_strUserId;
  // The tokens print as *** in a log; reveal() gives them to a request.
  LogSecret m_strAccessToken;
  LogSecret m_strRefreshToken;
  QString m_strBizDomain;
  QString m_strBizDomainBackup;
  QString m_strBizIp;
  QString m_strBizIpBackup;
  LogSecret m_strIotToken;
  QString m_strIotInstanceId;
  QString m_strIotClientId;
  // A store the database refused, which the worker tries again: every
  // setPendingSaveRetryMs interval, and once more at the end. The owner's
  // mutex guards the time of the next try; whether one waits is read
  // without it.
  class PendingSave {
   public:
    bool waiting() const { return m_waiting.load(); }
    // After a try, under the owner's mutex: whether the store still waits
    // (tried again one interval from now).
    void settle(bool waiting);
    // Under the owner's mutex: something new waits, for the next try at once.
    void storeNow();
    // The worker's try: store runs under mutex when the store waits and its
    // time has come, or now.
    void retry(QMutex& mutex, bool now, const std::function<void()>& store);

   private:
    std::atomic<bool> m_waiting{false};
    int64_t m_nextTryMs = 0;  // the worker's own clock (steady ms)
  };
  // The IoT pair as the database holds it: the client ID made at start is
  // not stored yet; a token waits to be stored. Its own mutex, never
  // m_sessionMutex, is held across the database calls, so that a database
  // another program holds locked keeps no session look-up waiting (taken
  // after m_sessionMutex where both are held).
  QMutex m_iotSaveMutex;
  QString m_iotClientIdUnsaved;  // m_iotSaveMutex; empty: stored
  LogSecret m_iotTokenUnsaved;   // m_iotSaveMutex
  PendingSave m_iotSave;         // m_iotSaveMutex
  // Stores what is pending, under m_iotSaveMutex (any thread; the database
  // calls are serialised).
  int saveIotPairLocked();
  // The worker's tries of what waits to be stored: when its time has come,
  // or now.
  void retryPendingSaves(bool now);
  // The tokens of a refresh-token sign-in into "ScanCodeUser", or pending.
  void keepScanTokens(const QString& access, const QString& refresh);
  void saveScanTokensLocked();
  // Orders the stores of the refreshed scan tokens (taken before the
  // document's own lock, never with m_sessionMutex held).
  QMutex m_scanSaveMutex;
  LogSecret m_scanAccessUnsaved;   // m_scanSaveMutex
  LogSecret m_scanRefreshUnsaved;  // m_scanSaveMutex
  PendingSave m_scanSave;          // m_scanSaveMutex
  std::atomic<int> m_loginMethod{0};
  std::atomic<int> m_refreshPeriod{1800};

  WebSocketClient* m_pWebSocketClient = nullptr;
  std::atomic<bool> m_bWorkThreadRunning{false};
  QFuture<void> m_workFuture;

  // Worker requests.
  QMutex m_requestMutex;
  TTimer* m_pRefreshTimer = nullptr;
  std::atomic<bool> m_bRefreshCloud{false};
  // The worker's thread while its refresh step runs: the device list fetch
  // reports its result (signalUpdateDevListResult, a list read not at all)
  // only from there, not from a fetch another thread makes meanwhile.
  std::atomic<Qt::HANDLE> m_refreshStepThread{nullptr};
  bool inRefreshStep() const;
  // A serial asked about in the session of generation (4G plans, purchase
  // codes): sent only while that session stands, with its token.
  struct QueuedSerial {
    QString sn;
    uint64_t generation = 0;
  };
  QList<QueuedSerial> m_query4GQueue;
  std::atomic<bool> m_bCheckUpgrade{false};
  std::atomic<bool> m_bCheckNetwork{false};
  // Raised with a request someone waits for (the start-up's version check,
  // the QR code login): the worker's pause between passes ends at once.
  std::atomic<bool> m_workerWake{false};
  void wakeWorker();
  QString m_strPingHost;
  int m_pingCount = 1;
  std::atomic<bool> m_bUploadAnalytics{false};
  TTimer* m_pLowPowerTimer = nullptr;
  TTimer* m_pNetworkTimer = nullptr;
  std::atomic<bool> m_bLowPowerStatus{false};
  // The push link is down: the worker asks for a push server (a cloud
  // request never runs on the GUI thread) and the GUI thread opens the link.
  std::atomic<bool> m_bConnectPush{false};
  std::atomic<bool> m_cloudReachable{true};
  // The push link dropped while the session stood: the push server is asked
  // for at once, unless that was done less than kPushReaskMs ago.
  void pushLinkDropped();
  QElapsedTimer m_pushReasked;
  QList<QueuedSerial> m_purchaseQueue;
  // Logout bodies of sessions ended here, for the worker (m_requestMutex);
  // m_signOutSendMutex is held while one is taken and sent.
  QList<QByteArray> m_signOutQueue;
  QMutex m_signOutSendMutex;
  static constexpr int kMaxQueuedSignOuts = 8;
  struct QueuedJob {
    QPointer<QObject> context;
    CloudJob job;
    CloudJobDone done;
    uint64_t generation = 0;
  };
  QList<QueuedJob> m_jobQueue;  // m_requestMutex
  std::atomic<bool> m_bGetSharePermission{false};
  void runQueuedJobs();
  std::atomic<bool> m_bGetLoginQRCode{false};
  std::atomic<bool> m_bCheckScanQRCode{false};
  LogSecret m_strQRToken;
  std::atomic<bool> m_bGetFreeIP{false};
  std::atomic<int> m_freeIPMaxCount{0};
  std::atomic<bool> m_freeIPStop{false};  // the free-IP scan's stop flag, raised by the destructor
};

// The one client core; null before it exists and after the shutdown.
extern KalmoraClientFunction* g_clientFunction;

// Engineer status of the signed-in cloud user (1: an engineer whose status is 1).
extern std::atomic<int> cloudEngineerStatus;

// The SDK callbacks (registered by the client core).
int funDevMessageCallBack(int loginHandle, int code, const char* text, void* user);
int funDevEventCallBack(int loginHandle, int eventCode, const void* data, void* user);
int funAuxResponseCallBack(int responseType, const char* data, int len);
int funSearchDevCallBack(void* user, int devIdx);
void funSdkLogCallBack(int level, const char* text);
void funPlayLogCallBack(int level, const char* text, void* user);

// The cloud answer envelope: true when the text is a JSON object with both
// "code" and "msg"; then code and msg are filled ("code" 0 when not a number).
bool judgeCloudAnswer(const char* answer, int* code, QString* msg, class QJsonObject* root = nullptr);
