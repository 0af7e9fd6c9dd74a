#pragma once
// DataAcquisionCtrl: the client's usage-analytics reporter.
//
// It sets up the analytics kit when the client starts, turns what the rest of
// the client tells it (start, login attempts, page turns, patrol, split
// layouts, replay speeds, live previews, playbacks, downloads, exit, crash)
// into named events with typed properties, lets the kit stage them in
// <data root>/staging_file/sensors_cached_data.json and has the staged events
// uploaded every 600000 ms (through the client core's worker, after a network
// check) and at exit.
//
// It writes the keys of the ini section DataAcquision that the watchdog reads;
// AppStartTime is written as "yyyy-MM-dd hh:mm:ss", the form the watchdog
// parses.
//
// Choices beyond the plain reporter:
//  - durations come from a 64-bit monotonic clock, so a long uptime never
//    turns them negative (the clock can be replaced for tests);
//  - the crash report only stages its records (the crash is reported on the
//    start after it, by the crash dumper); they go out with the next upload;
//  - shutdown() releases the timer and the kit while the application object
//    still exists (main() calls it before it returns), instead of leaving it
//    to the static destructors.
//
// Host of the endpoint: $KALMORA_ANALYTICS_URL, else the ini key
// UI_CONFIG/AnalyticsHost, else the kit's built-in host; path and query
// "/sa?project=default" in test mode (UI_CONFIG/TestMode non-zero), else
// "/sa?project=production".
#include <QDateTime>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "analytics/sensors_analytics.h"

class TTimer;
class PlayStatistics;
class DownloadStatistics;
struct ORV_DEV_INFO;

struct LoginAnalyticsInfo {
  bool isLocalLogin = false;
  bool rememberPassword = false;
  bool autoLogin = false;
  bool success = false;
  int loginSeconds = 0;
  QString failReason;
  QString userName;
};

class DataAcquisionCtrl : public QObject {
  Q_OBJECT
 public:
  static DataAcquisionCtrl* getInstance();

  // A reporter on its own kit (tests); getInstance() uses the process-wide kit.
  // stagingFolder empty: <data root>/staging_file.
  explicit DataAcquisionCtrl(sensors_analytics::Kit* kit, const QString& stagingFolder = QString(),
                             QObject* parent = nullptr);
  ~DataAcquisionCtrl() override;

  void recordStart();
  void recordLogin(const LoginAnalyticsInfo& info);
  void setScreenMode(int screenNumber);
  void setPatrolState(bool patrolling);
  void addTurnPageCount();
  void setReplayMultiplier(int speed);
  void reportRealPlay(PlayStatistics* stats, ORV_DEV_INFO* device, int stream, const QString& failReason);
  void reportPlayBack(PlayStatistics* stats, std::string devId, const QString& failReason);
  void reportDownload(DownloadStatistics* stats, std::string devId);
  void recordExit();
  void recordCrash(const QString& crashText);
  void uploadEvents();
  void shutdown();

  // Clocks (tests): a monotonic millisecond clock and the wall clock.
  static void setClocks(std::function<qint64()> monotonicMs, std::function<QDateTime()> now);
  static qint64 monotonicMs();
  static QDateTime now();

  // The texts of some properties (exposed for tests).
  static QString screenModeText(int mode);
  static QString multiplierText(int speed);

  QString distinctId() const { return m_distinctId; }
  QString serverUrl() const { return m_serverUrl; }
  QString stagingFile() const { return m_stagingFile; }
  int patrolCount() const { return m_patrolCount; }
  // The device look-up of the play and download events (a local login splits
  // "ID-CH-n"; a cloud login looks up the key).
  ORV_DEV_INFO* findDevice(const std::string& devId);

 public slots:
  void slotUploadEventDataTimeout();

 private:
  QString makeDistinctId();
  void reportStartEvents();
  void reportLogin();
  void recordEnd(const QString& method);
  void reportScreenPeriod();
  void reportReplayMultiplier();
  bool addConnectType(const char* deviceKey, sensors_analytics::PropertiesNode& properties);
  void addOsProperties(sensors_analytics::PropertiesNode& p);
  void addCpuProperties(sensors_analytics::PropertiesNode& p);
  void addMemoryProperties(sensors_analytics::PropertiesNode& p);
  void addGpuProperties(sensors_analytics::PropertiesNode& p);
  void addScreenProperties(sensors_analytics::PropertiesNode& p);
  bool track(const char* event, const sensors_analytics::PropertiesNode& p);
  // Work on the kit, in the order asked for. Staging an event syncs its file
  // to the disk, which a busy disk makes last up to seconds: the start's
  // events are staged by a thread of the reporter's own (beside), and while
  // that thread has work, all other work on the kit waits behind it there
  // instead of on this thread. Otherwise it runs here and now.
  bool onKit(std::function<bool(sensors_analytics::Kit*)> work, bool beside = false);
  void runKitWork();
  // Returns once the work handed to the thread is done.
  void waitForKitWork();

  sensors_analytics::Kit* m_kit = nullptr;
  std::mutex m_kitMutex;
  std::condition_variable m_kitIdle;
  std::deque<std::function<bool(sensors_analytics::Kit*)>> m_kitWork;
  bool m_kitWorkerBusy = false;
  std::thread m_kitWorker;
  TTimer* m_uploadTimer = nullptr;
  int m_uploadInterval = 600000;
  bool m_firstRun = false;
  QDateTime m_appStartTime;
  LoginAnalyticsInfo m_currentLogin;
  LoginAnalyticsInfo m_firstSuccessLogin;
  bool m_haveFirstSuccess = false;
  bool m_haveLogin = false;
  int m_screenMode = 0;
  QDateTime m_screenPeriodStart;
  int m_replayMultiplier = 0;
  qint64 m_speedPeriodStart = -1;
  int m_patrolCount = 0;
  int m_turnPageCount = 0;
  bool m_patrolling = false;
  QString m_distinctId;
  QString m_serverUrl;
  QString m_stagingFile;
};
