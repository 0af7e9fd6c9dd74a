#include "function/data_acquision_ctrl.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMutex>
#include <QScreen>

#include <cstring>
#include <mutex>

#include "app/client_config.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "core/ttimer.h"
#include "function/kalmora_client_function.h"
#include "function/play_statistics.h"
#include "function/system_info_probe.h"
#include "orvalink/orvalink_cloud.h"
#include "os/data_root.h"

using sensors_analytics::Kit;
using sensors_analytics::PropertiesNode;

namespace {

std::mutex g_clockMutex;
std::function<qint64()> g_monotonic;
std::function<QDateTime()> g_now;

qint64 steadyMs() {
  static QElapsedTimer timer = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return timer.elapsed();
}

std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }

bool isCloudKind(const ORV_DEV_INFO* d) { return d->type == 2 || d->type == 3; }

}  // namespace

void DataAcquisionCtrl::setClocks(std::function<qint64()> monotonicMs, std::function<QDateTime()> now) {
  std::lock_guard<std::mutex> lock(g_clockMutex);
  g_monotonic = std::move(monotonicMs);
  g_now = std::move(now);
}

qint64 DataAcquisionCtrl::monotonicMs() {
  std::function<qint64()> f;
  {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    f = g_monotonic;
  }
  return f ? f() : steadyMs();
}

QDateTime DataAcquisionCtrl::now() {
  std::function<QDateTime()> f;
  {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    f = g_now;
  }
  return f ? f() : QDateTime::currentDateTime();
}

DataAcquisionCtrl* DataAcquisionCtrl::getInstance() {
  static DataAcquisionCtrl* instance = new DataAcquisionCtrl(&sensors_analytics::Sdk::Instance());
  return instance;
}

DataAcquisionCtrl::DataAcquisionCtrl(sensors_analytics::Kit* kit, const QString& stagingFolder, QObject* parent)
    : QObject(parent), m_kit(kit) {
  m_uploadTimer = new TTimer(m_uploadInterval, this);
  m_appStartTime = now();

  QString folder = stagingFolder;
  if (folder.isEmpty()) {
    const QString root = g_appDirPath.isEmpty() ? QString::fromStdString(os::dataRoot()) : g_appDirPath;
    folder = root + QStringLiteral("/staging_file");
  }
  QDir().mkpath(folder);
  m_stagingFile = folder + QStringLiteral("/sensors_cached_data.json");

  ClientConfig* config = ClientConfig::getInstance();
  const bool testMode = config->getTestMode() != 0;
  const std::string base =
      sensors_analytics::AnalyticsBase(utf8(config->textValue(QStringLiteral("UI_CONFIG/AnalyticsHost"))));
  m_serverUrl = QString::fromStdString(sensors_analytics::ProjectUrl(base, testMode));

  m_distinctId = makeDistinctId();
  if (m_kit) {
    m_kit->Init(utf8(m_stagingFile), utf8(m_serverUrl), utf8(m_distinctId), false, 200);
    if (testMode) m_kit->EnableLog(true);
  }
  config->setDistinctId(m_distinctId);

  PropertiesNode super;
  super.SetString("qv_version", utf8(SystemInfoProbe::getBuildVersion()));
  if (m_kit) m_kit->RegisterSuperProperties(super);

  connect(m_uploadTimer, &TTimer::signalTimeout, this, &DataAcquisionCtrl::slotUploadEventDataTimeout);
  m_uploadTimer->start(m_uploadInterval);

  m_patrolCount = 0;
  m_patrolling = false;
  m_turnPageCount = 0;
  config->setPatrolCount(0);
  config->setTurnPageCount(0);
}

DataAcquisionCtrl::~DataAcquisionCtrl() { shutdown(); }

void DataAcquisionCtrl::shutdown() {
  waitForKitWork();
  if (m_uploadTimer) {
    m_uploadTimer->stop();
    delete m_uploadTimer;
    m_uploadTimer = nullptr;
  }
  if (m_kit) {
    m_kit->Shutdown();
    m_kit = nullptr;
  }
}

QString DataAcquisionCtrl::makeDistinctId() {
  SystemInfoProbe* probe = SystemInfoProbe::instance();
  QString serial;
  const QString systemDrive = qEnvironmentVariable("SystemDrive");
  if (!systemDrive.isEmpty())
    serial = probe->getDiskSerialNumber(systemDrive.split(QLatin1Char(':'), Qt::KeepEmptyParts).first());
  else
    serial = probe->getAppDiskSerialNumber();
  return probe->getMacAddress() + QLatin1Char('_') + serial;
}

bool DataAcquisionCtrl::track(const char* event, const PropertiesNode& p) {
  const std::string name(event);
  return onKit([name, p](Kit* kit) { return kit->Track(name.c_str(), p); });
}

bool DataAcquisionCtrl::onKit(std::function<bool(Kit*)> work, bool beside) {
  if (!m_kit) return false;
  std::unique_lock<std::mutex> lock(m_kitMutex);
  if (!beside && !m_kitWorkerBusy) {
    lock.unlock();
    return work(m_kit);
  }
  m_kitWork.push_back(std::move(work));
  if (m_kitWorkerBusy) return true;
  // The thread that ran before has let the mutex go for good: it only ends.
  if (m_kitWorker.joinable()) m_kitWorker.join();
  m_kitWorkerBusy = true;
  m_kitWorker = std::thread([this] { runKitWork(); });
  return true;
}

void DataAcquisionCtrl::runKitWork() {
  for (;;) {
    std::function<bool(Kit*)> work;
    {
      std::lock_guard<std::mutex> lock(m_kitMutex);
      if (m_kitWork.empty()) {
        m_kitWorkerBusy = false;
        m_kitIdle.notify_all();
        return;
      }
      work = std::move(m_kitWork.front());
      m_kitWork.pop_front();
    }
    work(m_kit);
  }
}

void DataAcquisionCtrl::waitForKitWork() {
  std::unique_lock<std::mutex> lock(m_kitMutex);
  m_kitIdle.wait(lock, [this] { return !m_kitWorkerBusy; });
  std::thread worker = std::move(m_kitWorker);
  lock.unlock();
  if (worker.joinable()) worker.join();
}

// ---------------------------------------------------------------------------
// Start

void DataAcquisionCtrl::recordStart() {
  ClientConfig* config = ClientConfig::getInstance();
  m_firstRun = config->isInstall();
  // The crash mark at once: the next start reads it to know whether the
  // watchdog reported this run's crash (it is 0 already but after a crash,
  // so it is seldom written). The others are written beside the start (the
  // watchdog reads them once it runs, a minute later), off the way to the
  // first picture: the start time changes every start.
  config->setRecordAppCrash(0);
  config->setValuesInBackground({{QStringLiteral("DataAcquision/AppStartTime"), ClientConfig::iniTimeText(m_appStartTime)},
                                 {QStringLiteral("DataAcquision/LocalLogin"), -1},
                                 {QStringLiteral("DataAcquision/Version"), SystemInfoProbe::getBuildVersion()}});
  reportStartEvents();
}

void DataAcquisionCtrl::reportStartEvents() {
  PropertiesNode p;
  p.SetBool("$is_first_time", m_firstRun);
  addOsProperties(p);
  addCpuProperties(p);
  addMemoryProperties(p);
  addGpuProperties(p);
  addScreenProperties(p);
  // Staged beside the start, off the way to the first picture.
  const bool firstRun = m_firstRun;
  onKit(
      [firstRun, p](Kit* kit) {
        if (firstRun) kit->TrackInstallation("QVInstall", PropertiesNode());
        return kit->Track("QVStart", p);
      },
      true);
}

void DataAcquisionCtrl::addOsProperties(PropertiesNode& p) {
  SystemInfoProbe* probe = SystemInfoProbe::instance();
  QString os = probe->getOsNameByWmic();
  if (os.isEmpty()) os = probe->getOsName();
  p.SetString("$os", utf8(os));
  int bits = probe->getOsBits();
  if (bits < 0) bits = probe->getOsBitsByWmic();
  p.SetNumber("os_bits", static_cast<int32_t>(bits));
  QString version = probe->getOsVersionByWmic();
  if (version.isEmpty()) version = probe->getOsVersion();
  if (version.isEmpty()) version = QStringLiteral("Unkwon");
  p.SetString("$os_version", utf8(version));
  p.SetString("os_language", utf8(QLocale::system().nativeLanguageName()));
}

void DataAcquisionCtrl::addCpuProperties(PropertiesNode& p) {
  SystemInfoProbe* probe = SystemInfoProbe::instance();
  int cores = probe->getCpuCoreCount();
  if (cores < 0) cores = probe->getCpuCoreCountByWmic();
  p.SetNumber("core_num", static_cast<int32_t>(cores));
  QString cpu = probe->getCpuName();
  if (cpu.isEmpty()) cpu = probe->getCpuNameByWmic();
  p.SetString("cpu_info", utf8(cpu));
}

void DataAcquisionCtrl::addMemoryProperties(PropertiesNode& p) {
  SystemInfoProbe* probe = SystemInfoProbe::instance();
  int total = probe->getTotalMemory();
  if (total < 0) total = probe->getTotalMemoryByWmic();
  p.SetNumber("total_memery_size", static_cast<int32_t>(total));
  int free = probe->getFreeMemory();
  if (free < 0) free = probe->getFreeMemoryByWmic();
  p.SetNumber("free_memery_size", static_cast<int32_t>(free));
}

void DataAcquisionCtrl::addGpuProperties(PropertiesNode& p) {
  SystemInfoProbe* probe = SystemInfoProbe::instance();
  QStringList names;
  int size = probe->getGpuInfo(&names);
  if (size < 0) size = probe->getGpuInfoByWmic(&names);
  p.SetNumber("gpu_size", static_cast<int32_t>(size));
  std::vector<std::string> list;
  for (const QString& n : names) list.push_back(utf8(n));
  p.SetList("gpu_info", list);
}

void DataAcquisionCtrl::addScreenProperties(PropertiesNode& p) {
  const QList<QScreen*> screens = qGuiApp ? QGuiApplication::screens() : QList<QScreen*>();
  p.SetNumber("screen_count", static_cast<int32_t>(screens.size()));
  std::vector<std::string> list;
  for (QScreen* s : screens)
    list.push_back(utf8(QStringLiteral("%1x%2").arg(s->geometry().width()).arg(s->geometry().height())));
  p.SetList("screen_resolution", list);
}

// ---------------------------------------------------------------------------
// Login

void DataAcquisionCtrl::recordLogin(const LoginAnalyticsInfo& info) {
  m_currentLogin = info;
  m_haveLogin = true;
  ClientConfig* config = ClientConfig::getInstance();
  // The login mark, as the start values: beside the login.
  QVector<QPair<QString, QVariant>> marks{{QStringLiteral("DataAcquision/LocalLogin"), info.isLocalLogin ? 1 : 0}};
  if (info.success && !info.isLocalLogin) marks.append({QStringLiteral("DataAcquision/UserName"), info.userName});
  config->setValuesInBackground(marks);
  PropertiesNode super;
  super.SetBool("is_local_login", info.isLocalLogin);
  onKit([super](Kit* kit) {
    kit->RegisterSuperProperties(super);
    return true;
  });
  if (info.success) {
    OL_Call154();
    if (!info.isLocalLogin) {
      const std::string user = utf8(info.userName);
      onKit([user](Kit* kit) {
        kit->Login(user);
        return true;
      });
    }
  }
  reportLogin();
}

void DataAcquisionCtrl::reportLogin() {
  const LoginAnalyticsInfo& cur = m_currentLogin;
  int method = 0;
  if (!m_haveFirstSuccess) {
    if (cur.success) {
      m_firstSuccessLogin = cur;
      m_haveFirstSuccess = true;
    }
  } else if (m_firstSuccessLogin.isLocalLogin) {
    method = cur.isLocalLogin ? 0 : 1;
  } else {
    method = cur.isLocalLogin ? 2 : 0;
  }
  PropertiesNode p;
  p.SetBool("is_remember_pwd", cur.rememberPassword);
  p.SetBool("is_auto_login", cur.autoLogin);
  p.SetNumber("login_time", static_cast<int32_t>(cur.loginSeconds));
  p.SetBool("is_success", cur.success);
  p.SetString("fail_reason", cur.success ? std::string() : utf8(cur.failReason));
  p.SetNumber("login_method", static_cast<int32_t>(method));
  track("QVLogin", p);
}

// ---------------------------------------------------------------------------
// Page turns, patrol, screen and speed periods

void DataAcquisionCtrl::addTurnPageCount() {
  ++m_turnPageCount;
  ClientConfig::getInstance()->setTurnPageCount(m_turnPageCount);
}

void DataAcquisionCtrl::setPatrolState(bool patrolling) {
  if (patrolling) {
    ++m_patrolCount;
    ClientConfig::getInstance()->setPatrolCount(m_patrolCount);
  }
  if (patrolling == m_patrolling) return;
  if (m_screenPeriodStart.isValid()) reportScreenPeriod();
  m_patrolling = patrolling;
}

void DataAcquisionCtrl::setScreenMode(int screenNumber) {
  if (m_screenPeriodStart.isValid()) reportScreenPeriod();
  m_screenMode = screenNumber;
  m_screenPeriodStart = now();
}

QString DataAcquisionCtrl::screenModeText(int mode) {
  QString text;
  if (mode == 2)
    text = QStringLiteral("上下2");
  else if (mode == 3)
    text = QStringLiteral("左右2");
  else
    text = QString::number(mode);
  return text + QStringLiteral("分屏");
}

QString DataAcquisionCtrl::multiplierText(int m) {
  return (m < 1 ? QStringLiteral("1/%1").arg(-m) : QStringLiteral("%1").arg(m)) + QStringLiteral("倍数");
}

void DataAcquisionCtrl::reportScreenPeriod() {
  if (!m_screenPeriodStart.isValid()) return;
  const qint64 d = m_screenPeriodStart.secsTo(now());
  if (d <= 5) return;
  PropertiesNode p;
  p.SetNumber("preview_duration", static_cast<int64_t>(d));
  p.SetString("screen_mode", utf8(screenModeText(m_screenMode)));
  p.SetBool("is_patrol", m_patrolling);
  track("QVRealPlayScreenResult", p);
}

void DataAcquisionCtrl::setReplayMultiplier(int speed) {
  if (m_replayMultiplier != 0) reportReplayMultiplier();
  m_replayMultiplier = speed;
  if (speed != 0) m_speedPeriodStart = monotonicMs();
}

void DataAcquisionCtrl::reportReplayMultiplier() {
  const qint64 d = (monotonicMs() - m_speedPeriodStart) / 1000;
  if (d <= 1) return;
  PropertiesNode p;
  p.SetNumber("playback_duration", static_cast<int64_t>(d));
  p.SetString("multiplier", utf8(multiplierText(m_replayMultiplier)));
  track("QVReplayMultiplierResult", p);
}

// ---------------------------------------------------------------------------
// End, exit, crash

void DataAcquisionCtrl::recordEnd(const QString& method) {
  PropertiesNode p;
  p.SetNumber("$event_duration", static_cast<int64_t>(m_appStartTime.secsTo(now())));
  p.SetString("method", utf8(method));
  p.SetNumber("patrol_count", static_cast<int32_t>(m_patrolCount));
  p.SetNumber("turn_page_count", static_cast<int32_t>(m_turnPageCount));
  track("QVEnd", p);
}

void DataAcquisionCtrl::recordExit() {
  recordEnd(QStringLiteral("正常退出"));
  reportScreenPeriod();
  waitForKitWork();
  if (m_kit) m_kit->Flush();
  if (m_uploadTimer) m_uploadTimer->start();
}

void DataAcquisionCtrl::recordCrash(const QString& crashText) {
  SystemInfoProbe* probe = SystemInfoProbe::instance();
  PropertiesNode p;
  p.SetString("$app_crashed_reason", utf8(crashText));
  p.SetNumber("$event_duration", static_cast<int64_t>(m_appStartTime.secsTo(now())));
  p.SetNumber("app_used_memery", static_cast<int32_t>(probe->getAppUsedMemory()));
  p.SetNumber("free_memery_size", static_cast<int32_t>(probe->getFreeMemory()));
  track("QVCrashed", p);
  recordEnd(QStringLiteral("程序崩溃"));
  reportScreenPeriod();
  // Staged only: the next upload sends them.
  if (m_uploadTimer) m_uploadTimer->start();
  ClientConfig::getInstance()->setRecordAppCrash(1);
}

// ---------------------------------------------------------------------------
// Device events

ORV_DEV_INFO* DataAcquisionCtrl::findDevice(const std::string& devId) {
  KalmoraClientFunction* core = g_clientFunction;
  if (!core || !core->m_pDeviceRegistry) return nullptr;
  DeviceRegistry* reg = core->m_pDeviceRegistry;
  ORV_DEV_INFO* dev = nullptr;
  const QString id = QString::fromStdString(devId);
  if (m_haveLogin && m_currentLogin.isLocalLogin) {
    const QStringList parts = id.split(QStringLiteral("-CH-"), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() == 2)
      reg->getDevInfoByDevIdAndChannel(parts.at(0).toUtf8().constData(), parts.at(1).toInt(), &dev);
    else
      reg->getDevInfoByDevId(parts.at(0).toUtf8().constData(), &dev);
  } else {
    reg->getDevInfo(id, &dev);
  }
  return dev;
}

bool DataAcquisionCtrl::addConnectType(const char* deviceKey, PropertiesNode& properties) {
  char buffer[2048];
  std::memset(buffer, 0, sizeof buffer);
  if (OL_GetConnectInfo(deviceKey, buffer, sizeof buffer) != 0 || buffer[0] == 0) return false;
  buffer[sizeof buffer - 1] = 0;
  const QJsonObject o = QJsonDocument::fromJson(QByteArray(buffer)).object();
  properties.SetString("connect_type", utf8(o.value(QLatin1String("connect_type")).toString()));
  return true;
}

void DataAcquisionCtrl::reportRealPlay(PlayStatistics* stats, ORV_DEV_INFO* device, int stream,
                                       const QString& failReason) {
  if (!device || !stats) return;
  const bool cloud = isCloudKind(device);
  const bool success = stats->firstFrameTime() > 0;
  PropertiesNode p;
  p.SetNumber("device_subtype", static_cast<int32_t>(device->devSubType));
  p.SetString("device_type", std::to_string(device->devType));
  p.SetString("stream_type", stream == 0 ? "高清" : stream == 1 ? "标清" : "未知");
  p.SetBool("is_success", success);
  p.SetString("fail_reason", success ? std::string() : utf8(failReason));
  p.SetNumber("first_frame_time", static_cast<int32_t>(stats->firstFrameTime()));
  p.SetNumber("preview_duration", static_cast<int64_t>(stats->duration()));
  p.SetNumber("long_time_no_frame_cnt", static_cast<int32_t>(stats->longGapCount()));
  p.SetNumber("long_time_frame", static_cast<int32_t>(stats->longestGap()));
  p.SetBool("is_awake_enter", stats->wakeEntered());
  if (cloud)
    addConnectType(fieldBytes(device->key).constData(), p);
  else
    p.SetString("connect_type", "LOCAL");
  p.SetBool("is_local_dev", !cloud);
  p.SetNumber("support_platform", static_cast<int32_t>(device->supportPlatform));
  std::string id;
  if (cloud) {
    id = fieldBytes(device->key).toStdString();
  } else {
    id = fieldBytes(device->devId).toStdString();
    if (device->channelNo >= 1) id += "-CH-" + std::to_string(device->channelNo);
  }
  p.SetString("device_id", id);
  track("QVRealPlayResult", p);
}

void DataAcquisionCtrl::reportPlayBack(PlayStatistics* stats, std::string devId, const QString& failReason) {
  ORV_DEV_INFO* device = findDevice(devId);
  if (!device || !stats) return;
  const bool success = stats->firstFrameTime() > 0;
  PropertiesNode p;
  p.SetString("device_id", devId);
  p.SetNumber("device_subtype", static_cast<int32_t>(device->devSubType));
  p.SetString("device_type", std::to_string(device->devType));
  p.SetBool("is_success", success);
  p.SetString("fail_reason", success ? std::string() : utf8(failReason));
  p.SetNumber("first_frame_time", static_cast<int32_t>(stats->firstFrameTime()));
  p.SetNumber("playback_duration", static_cast<int64_t>(stats->duration()));
  p.SetNumber("long_time_no_frame_cnt", static_cast<int32_t>(stats->longGapCount()));
  p.SetNumber("long_time_frame", static_cast<int32_t>(stats->longestGap()));
  p.SetBool("is_awake_enter", stats->wakeEntered());
  p.SetString("connect_type", "unknown");
  p.SetNumber("is_local_dev", static_cast<int32_t>(isCloudKind(device) ? 0 : 1));
  p.SetNumber("support_platform", static_cast<int32_t>(device->supportPlatform));
  track("QVPlayBackResult", p);
}

void DataAcquisionCtrl::reportDownload(DownloadStatistics* stats, std::string devId) {
  ORV_DEV_INFO* device = findDevice(devId);
  if (!device || !stats) return;
  const bool success = stats->progress() >= 100.0;
  PropertiesNode p;
  p.SetString("device_id", devId);
  p.SetNumber("device_subtype", static_cast<int32_t>(device->devSubType));
  p.SetString("device_type", std::to_string(device->devType));
  p.SetNumber("download_progress", stats->progress());
  p.SetNumber("file_size", static_cast<int32_t>(stats->fileSize()));
  p.SetNumber("download_span", static_cast<int32_t>(stats->span()));
  p.SetNumber("download_duration", static_cast<int64_t>(stats->duration()));
  p.SetBool("is_success", success);
  p.SetString("fail_reason", success ? std::string() : utf8(stats->failReason()));
  p.SetNumber("is_local_dev", static_cast<int32_t>(isCloudKind(device) ? 0 : 1));
  p.SetNumber("support_platform", static_cast<int32_t>(device->supportPlatform));
  track("QVRecordDownloadResult", p);
}

// ---------------------------------------------------------------------------
// Upload cycle

void DataAcquisionCtrl::slotUploadEventDataTimeout() {
  if (m_uploadTimer) m_uploadTimer->stop();
  if (g_clientFunction) g_clientFunction->requestAnalyticsUpload();
  if (m_uploadTimer) m_uploadTimer->start(m_uploadInterval);
}

void DataAcquisionCtrl::uploadEvents() {
  if (m_kit) m_kit->Flush();
  if (m_uploadTimer) m_uploadTimer->start();
}
