// Usage analytics: events and their property kinds at cloudsim's endpoint,
// records kept across a restart when the upload failed, two processes
// staging at once, the period thresholds, the login-method matrix, the ini
// values the watchdog reads, and the play and download measurements.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "analytics/staging_file.h"
#include "app/client_config.h"
#include "core/device_registry.h"
#include "function/data_acquision_ctrl.h"
#include "function/kalmora_client_function.h"
#include "function/play_statistics.h"
#include "test_support.h"

using sensors_analytics::Kit;

namespace {

// A clock the test moves by hand.
struct ManualClock {
  // `ms` drives measured durations and `wall` the date and time. A test that sets `ms` directly
  // moves the first alone; advance() moves both.
  qint64 ms = 1000000;
  QDateTime wall = QDateTime(QDate(2026, 3, 5), QTime(12, 0, 0));
  // The lambdas capture `this` and are set process-wide, so a ManualClock is declared first in a
  // test: it must outlive whatever still asks for the time.
  ManualClock() {
    DataAcquisionCtrl::setClocks([this] { return ms; }, [this] { return wall; });
  }
  // Takes the lambdas back before the object they point into is gone.
  ~ManualClock() { DataAcquisionCtrl::setClocks(nullptr, nullptr); }
  void advance(qint64 d) {
    ms += d;
    wall = wall.addMSecs(d);
  }
};

// A file that is absent, cannot be opened or holds no JSON array gives an empty array, so callers
// assert the size before they index into it.
QJsonArray stagedRecords(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return QJsonArray();
  return QJsonDocument::fromJson(f.readAll()).array();
}

// Keeps the order of the file, which the login matrix below relies on when it matches events to
// attempts by index.
QJsonArray eventsNamed(const QJsonArray& records, const QString& name) {
  QJsonArray out;
  for (const QJsonValue& v : records)
    if (v.toObject().value("event").toString() == name) out.append(v);
  return out;
}

QJsonObject props(const QJsonValue& record) { return record.toObject().value("properties").toObject(); }

// gtest builds a new fixture for each test, so each starts with its own empty directory and no
// records left by another test.
class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString staging() const { return dir.path() + "/staging_file"; }
  QTemporaryDir dir;
};

TEST_F(AnalyticsTest, EventsWithTheirPropertyKindsReachTheEndpoint) {
  CloudEnv env;
  ASSERT_TRUE(env.ok()) << env.error();
  ::setenv("KALMORA_ANALYTICS_URL", env.baseUrl().toUtf8().constData(), 1);
  {
    // The kit is declared before the controller that holds a pointer to it, so it is destroyed
    // after it. The other tests keep the same order.
    Kit kit;
    DataAcquisionCtrl ctrl(&kit, staging());
    EXPECT_EQ(ctrl.serverUrl(), env.baseUrl() + "/sa?project=production");
    ctrl.recordStart();
    LoginAnalyticsInfo login;
    login.isLocalLogin = false;
    login.success = true;
    login.rememberPassword = true;
    login.loginSeconds = 2;
    login.userName = kDemoUser;
    ctrl.recordLogin(login);
    ctrl.recordExit();
    // Nothing left staged shows only that the records went out; what arrived is checked below from
    // the endpoint's own record.
    EXPECT_EQ(kit.StagedCount(), 0u) << "the exit flushed everything";
  }
  ::unsetenv("KALMORA_ANALYTICS_URL");
  const QJsonObject got = env.controlGet("/_control/analytics");
  const QJsonArray records = got.value("records").toArray();
  EXPECT_EQ(got.value("batches").toArray().at(0).toObject().value("project").toString(), "production");

  const QJsonArray start = eventsNamed(records, "QVStart");
  ASSERT_EQ(start.size(), 1);
  const QJsonObject s = props(start.at(0));
  // These values depend on the machine, so mostly their JSON kind is checked. JSON has one number
  // type, so isDouble() holds for whole numbers too.
  EXPECT_TRUE(s.value("$is_first_time").isBool());
  EXPECT_TRUE(s.value("$os").isString());
  EXPECT_TRUE(s.value("os_bits").isDouble());
  EXPECT_TRUE(s.value("$os_version").isString());
  EXPECT_FALSE(s.value("$os_version").toString().isEmpty());
  EXPECT_TRUE(s.value("core_num").isDouble());
  EXPECT_GT(s.value("total_memery_size").toInt(), 0);
  EXPECT_TRUE(s.value("gpu_size").isDouble());
  EXPECT_TRUE(s.value("gpu_info").isArray());
  EXPECT_TRUE(s.value("screen_count").isDouble());
  EXPECT_TRUE(s.value("screen_resolution").isArray());
  EXPECT_TRUE(s.value("qv_version").toString().startsWith("x32_1.0.12.3 "));

  const QJsonArray loginEvents = eventsNamed(records, "QVLogin");
  ASSERT_EQ(loginEvents.size(), 1);
  const QJsonObject l = props(loginEvents.at(0));
  // Comparing with a QJsonValue checks kind and presence as well: toBool() would turn a missing
  // property into false and pass.
  EXPECT_EQ(l.value("is_local_login"), QJsonValue(false));
  EXPECT_EQ(l.value("is_success"), QJsonValue(true));
  EXPECT_EQ(l.value("is_remember_pwd"), QJsonValue(true));
  EXPECT_EQ(l.value("login_time").toInt(), 2);
  EXPECT_EQ(l.value("login_method"), QJsonValue(0));
  EXPECT_EQ(l.value("fail_reason").toString(), "");
  // The signed-in user's name becomes the record's distinct_id, which stands beside "properties",
  // not inside it.
  EXPECT_EQ(loginEvents.at(0).toObject().value("distinct_id").toString(), kDemoUser);

  const QJsonArray end = eventsNamed(records, "QVEnd");
  ASSERT_EQ(end.size(), 1);
  EXPECT_EQ(props(end.at(0)).value("method").toString(), QStringLiteral("正常退出"));
  EXPECT_TRUE(props(end.at(0)).value("$event_duration").isDouble());

  // The ini values the watchdog reads.
  ClientConfig* config = ClientConfig::getInstance();
  const QString startTime = config->value("DataAcquision/AppStartTime").toString();
  // fromString() gives an invalid date for empty text or another layout, so this pins the exact
  // format in the ini file.
  EXPECT_TRUE(QDateTime::fromString(startTime, "yyyy-MM-dd hh:mm:ss").isValid()) << startTime.toStdString();
  EXPECT_EQ(config->value("DataAcquision/RecordAppCrash").toInt(), 0);
  EXPECT_EQ(config->value("DataAcquision/LocalLogin").toInt(), 0);
  EXPECT_EQ(config->value("DataAcquision/UserName").toString(), kDemoUser);
  EXPECT_TRUE(config->value("DataAcquision/DistinctId").toString().contains('_'));
}

// The start's events are staged by the reporter's own thread: a staging
// file that another program holds locked does not hold the start (a login
// meanwhile waits behind them there), and once it is free they are staged in
// the order they came. Staged on this thread, each would have waited for the
// lock until it gave up, and been lost.
TEST_F(AnalyticsTest, TheStartsEventsAreStagedBesideItInTheOrderTheyCame) {
  Kit kit;
  DataAcquisionCtrl ctrl(&kit, staging());
  // The lock is taken on a file of its own beside the staging file, not on the staging file
  // itself.
  const std::string lockPath = ctrl.stagingFile().toStdString() + ".lock";
  // flock() locks belong to the open file description, so this separate open() conflicts with the
  // reporter's even within one process and can stand in for another program.
  const int held = ::open(lockPath.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  // The lock is released further down on this same thread, so recordStart() and recordLogin() have
  // to return while it is still held.
  ctrl.recordStart();
  LoginAnalyticsInfo login;
  login.isLocalLogin = true;
  login.success = true;
  ctrl.recordLogin(login);
  ::flock(held, LOCK_UN);
  ::close(held);
  ASSERT_TRUE(waitUntil([&] { return kit.StagedCount() >= 2; }, 30000)) << kit.StagedCount();
  std::vector<std::string> staged;
  // Reads the file through StagingFile itself; each loaded string is one record as JSON text.
  ASSERT_TRUE(sensors_analytics::StagingFile(ctrl.stagingFile().toStdString()).Load(&staged, 10000));
  QStringList events;
  for (const std::string& r : staged)
    events << QJsonDocument::fromJson(QByteArray::fromStdString(r)).object().value("event").toString();
  EXPECT_EQ(events, (QStringList{"QVStart", "QVLogin"}));
  ctrl.shutdown();
}

TEST_F(AnalyticsTest, RecordsSurviveARestartWhenTheUploadFailed) {
  CloudEnv env;
  ASSERT_TRUE(env.ok()) << env.error();
  ::setenv("KALMORA_ANALYTICS_URL", env.baseUrl().toUtf8().constData(), 1);
  // The scripted 500 stands until clearScripts() below, so the upload at exit fails as well.
  env.controlPost("/_control/script", QJsonObject{{"method", "POST"}, {"path", "/sa"}, {"status", 500}, {"times", -1}});
  {
    // The inner scope is the first run: once kit and controller are destroyed, only the files
    // under staging() carry over to the second.
    Kit kit;
    DataAcquisionCtrl ctrl(&kit, staging());
    ctrl.recordStart();
    ctrl.recordExit();
    EXPECT_GE(kit.StagedCount(), 2u);
  }
  // A refused batch is not kept by the endpoint, so what is found there later came from the second
  // run.
  EXPECT_TRUE(env.controlGet("/_control/analytics").value("records").toArray().isEmpty());
  env.clearScripts();
  {
    Kit kit;
    DataAcquisionCtrl ctrl(&kit, staging());
    // No event is recorded in this run, so what it uploads can only have come from the staging
    // file.
    ctrl.uploadEvents();
    EXPECT_EQ(kit.StagedCount(), 0u);
  }
  ::unsetenv("KALMORA_ANALYTICS_URL");
  const QJsonArray records = env.controlGet("/_control/analytics").value("records").toArray();
  // Exactly one of each: the failed upload neither lost the records nor made the retry deliver
  // them twice.
  EXPECT_EQ(eventsNamed(records, "QVStart").size(), 1);
  EXPECT_EQ(eventsNamed(records, "QVEnd").size(), 1);
}

TEST_F(AnalyticsTest, TwoProcessesStagingAtOnceLoseNothing) {
  const std::string file = (staging() + "/sensors_cached_data.json").toStdString();
  // The kit is used here without a controller, so the test makes the directory itself.
  QDir().mkpath(staging());
  constexpr int kPerProcess = 60;
  pid_t children[2];
  for (pid_t& child : children) {
    child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Each child builds its own kit after the fork, so the two share nothing but the file.
      Kit kit;
      kit.Init(file, "http://127.0.0.1:1/sa?project=default", "child", false, 200);
      sensors_analytics::PropertiesNode p;
      p.SetNumber("n", static_cast<int32_t>(::getpid()));
      bool ok = true;
      // Track() stands left of && so that it still runs after an earlier failure; the other way
      // round, the first failure would skip the remaining records.
      for (int i = 0; i < kPerProcess; ++i) ok = kit.Track("QVStart", p) && ok;
      ::_exit(ok ? 0 : 1);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WEXITSTATUS means something only when WIFEXITED holds, so a child killed by a signal fails
    // here too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // 2 * 60 = 120 records. If one process wrote back a list it had read before the other's append,
  // there would be fewer.
  EXPECT_EQ(stagedRecords(QString::fromStdString(file)).size(), 2 * kPerProcess);
}

TEST_F(AnalyticsTest, PeriodsLoginMethodsAndCrash) {
  ManualClock clock;
  Kit kit;
  DataAcquisionCtrl ctrl(&kit, staging());
  const QString file = ctrl.stagingFile();

  ctrl.setScreenMode(4);  // the first period opens, nothing sent
  clock.advance(5000);
  ctrl.setScreenMode(9);  // 5 s: nothing
  clock.advance(6000);
  ctrl.setPatrolState(true);  // closes a 6 s period of 9 panes, not patrolling
  ctrl.setPatrolState(true);  // counted again, no period
  // Repeating the same state raises the count to 2 but closes no period, hence the single screen
  // event below.
  EXPECT_EQ(ctrl.patrolCount(), 2);
  QJsonArray screens = eventsNamed(stagedRecords(file), "QVRealPlayScreenResult");
  ASSERT_EQ(screens.size(), 1);
  // The 9-pane period runs from 5 s to 11 s, so 6 s are reported, while the 5 s period before it
  // was dropped: 5 s is not enough, 6 s is.
  EXPECT_EQ(props(screens.at(0)).value("preview_duration").toInt(), 6);
  EXPECT_EQ(props(screens.at(0)).value("screen_mode").toString(), QStringLiteral("9分屏"));
  // The event carries the patrol state that held during the closed period, not the new one that
  // closed it.
  EXPECT_EQ(props(screens.at(0)).value("is_patrol"), QJsonValue(false));
  EXPECT_EQ(DataAcquisionCtrl::screenModeText(2), QStringLiteral("上下2分屏"));
  EXPECT_EQ(DataAcquisionCtrl::screenModeText(3), QStringLiteral("左右2分屏"));

  ctrl.setReplayMultiplier(-4);
  clock.advance(1000);
  ctrl.setReplayMultiplier(2);  // 1 s: nothing
  clock.advance(10000);
  // Changing the multiplier closes the period of the one before: -4 lasted 1 s and is dropped, 2
  // lasted 10 s and is reported.
  ctrl.setReplayMultiplier(0);
  const QJsonArray speeds = eventsNamed(stagedRecords(file), "QVReplayMultiplierResult");
  ASSERT_EQ(speeds.size(), 1);
  EXPECT_EQ(props(speeds.at(0)).value("playback_duration").toInt(), 10);
  EXPECT_EQ(props(speeds.at(0)).value("multiplier").toString(), QStringLiteral("2倍数"));
  // A negative multiplier is slow motion: -4 reads as 1/4, where 2 reads as 2.
  EXPECT_EQ(DataAcquisionCtrl::multiplierText(-4), QStringLiteral("1/4倍数"));

  // login_method against the first successful login of the run.
  struct Attempt {
    bool local, success;
    int method;
  };
  // Method is 0 until a login succeeds. Row 2, a local success, sets the reference; after it a
  // login of the other kind gives 1, even a failed one (row 3), and the cloud success of row 4
  // does not move the reference, so the local login of row 5 gives 0 again.
  const Attempt attempts[] = {{false, false, 0}, {true, true, 0}, {false, false, 1}, {false, true, 1}, {true, true, 0}};
  for (const Attempt& a : attempts) {
    LoginAnalyticsInfo info;
    info.isLocalLogin = a.local;
    info.success = a.success;
    info.failReason = a.success ? QString() : QString("error code=5,error msg is empty");
    ctrl.recordLogin(info);
  }
  const QJsonArray logins = eventsNamed(stagedRecords(file), "QVLogin");
  ASSERT_EQ(logins.size(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(props(logins.at(i)).value("login_method").toInt(), attempts[i].method) << i;
  EXPECT_EQ(props(logins.at(0)).value("fail_reason").toString(), "error code=5,error msg is empty");
  EXPECT_EQ(props(logins.at(1)).value("is_local_login"), QJsonValue(true));

  ctrl.recordCrash("Call stack:\n#0 f");
  const QJsonArray all = stagedRecords(file);
  int crashed = -1, ended = -1;
  for (int i = 0; i < all.size(); ++i) {
    const QString e = all.at(i).toObject().value("event").toString();
    if (e == "QVCrashed") crashed = i;
    if (e == "QVEnd") ended = i;
  }
  ASSERT_GE(crashed, 0);
  // Since crashed is at least 0, this also fails when no QVEnd was found and ended is still -1.
  EXPECT_LT(crashed, ended);
  EXPECT_EQ(props(all.at(ended)).value("method").toString(), QStringLiteral("程序崩溃"));
  EXPECT_EQ(props(all.at(crashed)).value("$app_crashed_reason").toString(), "Call stack:\n#0 f");
  EXPECT_TRUE(props(all.at(crashed)).value("app_used_memery").isDouble());
  EXPECT_EQ(ClientConfig::getInstance()->value("DataAcquision/RecordAppCrash").toInt(), 1);
  // ClientConfig is one instance for the whole process, so the crash flag is put back for tests
  // that run later and expect 0.
  ClientConfig::getInstance()->setRecordAppCrash(0);
}

TEST(PlayStatisticsTest, FirstFrameGapsAndFinish) {
  ManualClock clock;
  PlayStatistics stats;
  stats.start(false);
  const qint64 t0 = clock.ms;
  // The gaps between these frames are 150, 250 and 600 ms. The last two count as long, the first
  // does not, and the longest is 600.
  for (qint64 at : {100, 250, 500, 1100}) {
    clock.ms = t0 + at;
    stats.onFrame(false);
  }
  EXPECT_EQ(stats.firstFrameTime(), 100);
  EXPECT_EQ(stats.longGapCount(), 2);
  EXPECT_EQ(stats.longestGap(), 600);

  // A gap spanning a suspended frame is not counted.
  clock.ms = t0 + 2000;
  stats.onFrame(true);
  clock.ms = t0 + 3000;
  // Neither the 900 ms up to the suspended frame nor the 1000 ms after it is counted, so the total
  // stays 2.
  stats.onFrame(false);
  EXPECT_EQ(stats.longGapCount(), 2);

  // A first frame after 750 ms counts as one long gap.
  PlayStatistics late;
  late.start(true);
  clock.advance(750);
  late.onFrame(false);
  EXPECT_EQ(late.firstFrameTime(), 750);
  EXPECT_EQ(late.longGapCount(), 1);
  EXPECT_EQ(late.longestGap(), 750);
  // Reflects the argument of start(), true for this block.
  EXPECT_TRUE(late.wakeEntered());

  // The finish closes the last gap; a short view reports nothing but ends.
  late.finishPlayBack("nothing", QString());
  EXPECT_FALSE(late.running());

  // Stopped while paused: nothing, and the block keeps running.
  PlayStatistics paused;
  paused.start(false);
  paused.onFrame(true);
  clock.advance(10000);
  paused.finishPlayBack("x", QString());
  // Unlike the finish above, this one leaves the block running, although 10 s have passed.
  EXPECT_TRUE(paused.running());

  // A 64-bit clock: a start near 2^32 ms gives the same durations.
  clock.ms = (qint64(1) << 32) - 50;
  PlayStatistics wrap;
  wrap.start(false);
  // Moves from 50 ms before 2^32 to 50 ms after it, so the 100 ms measured span the boundary.
  clock.ms += 100;
  wrap.onFrame(false);
  EXPECT_EQ(wrap.firstFrameTime(), 100);
}

TEST(PlayStatisticsTest, LivePreviewReportsThroughTheReporter) {
  ManualClock clock;
  EventSink sink;
  ::setenv("KALMORA_CLOUD_URL", "http://127.0.0.1:1", 1);
  KalmoraClientFunction core(&sink);
  DevInfoPtr dev = makeDevInfo();
  dev->type = DEV_KIND_LOCAL_NVR;
  dev->devType = 200;
  dev->channelNo = 3;
  dev->loginHandle = 5;
  // The device id and the key differ on purpose of the check below: the report's device_id has to
  // be the key, which names the channel.
  fitText(dev->devId, "NVR42");
  fitText(dev->key, "NVR42-CH-3");

  const QString file = DataAcquisionCtrl::getInstance()->stagingFile();
  // The reporter is a process-wide instance whose file may already hold such events, so the test
  // counts from what is there.
  const int before = eventsNamed(stagedRecords(file), "QVRealPlayResult").size();

  PlayStatistics stats;
  stats.start(false);
  clock.advance(5000);
  stats.finishRealPlay(dev.get(), 0);  // 5 s: nothing
  // The finish ended the short view, so the same object is started afresh for the next.
  stats.start(false);
  clock.advance(300);
  stats.onFrame(false);
  // The view lasts 6.3 s from its start and 6 s from its first frame; either way 6 whole seconds
  // are reported.
  clock.advance(6000);
  stats.finishRealPlay(dev.get(), 1);
  // Without frames: a device that never logged in reports nothing.
  dev->loginHandle = 0;
  // This view lasts 7 s, long enough to be reported, so the missing login handle alone is what
  // keeps it out.
  stats.start(false);
  clock.advance(7000);
  stats.finishRealPlay(dev.get(), 0);
  ::unsetenv("KALMORA_CLOUD_URL");

  const QJsonArray reports = eventsNamed(stagedRecords(file), "QVRealPlayResult");
  // One more than before: only the second of the three views was reported. Asserted first because
  // last() needs a non-empty array.
  ASSERT_EQ(reports.size(), before + 1);
  const QJsonObject p = props(reports.last());
  EXPECT_EQ(p.value("device_id").toString(), "NVR42-CH-3");
  EXPECT_EQ(p.value("connect_type").toString(), "LOCAL");
  EXPECT_EQ(p.value("is_local_dev"), QJsonValue(true));
  EXPECT_EQ(p.value("device_type").toString(), "200");
  EXPECT_EQ(p.value("stream_type").toString(), QStringLiteral("标清"));
  EXPECT_EQ(p.value("first_frame_time").toInt(), 300);
  EXPECT_EQ(p.value("preview_duration").toInt(), 6);
  EXPECT_EQ(p.value("is_success"), QJsonValue(true));
}

TEST(DownloadStatisticsTest, FinishMeasuresTheFile) {
  ManualClock clock;
  QTemporaryDir dir;
  const QString path = dir.path() + "/clip.mp4";
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(1234, 'x'));
  // Closing flushes Qt's buffer, so the file has its full size on disk before the download is
  // finished.
  f.close();

  DownloadStatistics d;
  d.setProgress(50);  // not running: ignored
  // -1 is the progress while nothing has been started; the 50 set above left no trace.
  EXPECT_EQ(d.progress(), -1.0);
  d.start("dev", 60000, path);
  d.setProgress(100);
  clock.advance(2500);
  EXPECT_TRUE(d.isTargetReadable());
  d.finish();
  EXPECT_FALSE(d.running());
  EXPECT_EQ(d.deviceId(), "dev");
  // finish() puts the size back to -1 but keeps the device id, which can still be read afterwards.
  EXPECT_EQ(d.fileSize(), -1) << "reset after the report";

  // The same object is reused after finish(), this time for a target that does not exist.
  d.start("dev", 1000, dir.path() + "/missing.mp4");
  d.setFailReason(QStringLiteral("用户取消下载"));
  EXPECT_FALSE(d.isTargetReadable());
  d.finish();
  // The reason is cleared with the finish, so it cannot carry over into the next download.
  EXPECT_TRUE(d.failReason().isEmpty());
}

}  // namespace
