// The crash and hang report against cloudsim's analytics endpoint.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "testenv/file_size_limit.h"
#include "analytics/staging_file.h"
#include "app_report.h"
#include "cloudsim/testing/cloudsim_process.h"
#include "testenv/link_kinds.h"

using namespace std::chrono_literals;

namespace {

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kalwatch-report-test-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    ini_path_ = dir_ + "/kalmora.ini";
    std::string error;
    ASSERT_TRUE(cloud_.Start(&error)) << error;
    settings_.stagingFile = dir_ + "/staging_file/sensors_cached_data.json";
    settings_.analyticsBase = cloud_.BaseUrl();
    settings_.connectTimeoutMs = 500;
    settings_.transferTimeoutMs = 800;
    settings_.flushDeadlineMs = 1500;
    start_ = QDateTime::currentDateTime().addSecs(-90).toString("yyyy-MM-dd HH:mm:ss");
    writeIni({{"DataAcquision/RecordAppCrash", "0"},
              {"DataAcquision/AppStartTime", start_},
              {"DataAcquision/DistinctId", "00:11:22:33:44:55_SN1"},
              {"DataAcquision/LocalLogin", "0"},
              {"DataAcquision/UserName", "user@example.com"},
              {"DataAcquision/Version", "1.0.0 build 2026-01-26"},
              {"DataAcquision/PatrolCount", "3"},
              {"DataAcquision/TurnPageCount", "4"},
              {"UI_CONFIG/TestMode", "1"}});
  }
  void TearDown() override {
    cloud_.Stop();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  void writeIni(std::initializer_list<std::pair<QString, QString>> values) {
    QSettings s(QString::fromStdString(ini_path_), QSettings::IniFormat);
    s.setIniCodec("UTF-8");
    for (const auto& v : values) s.setValue(v.first, v.second);
    s.sync();
  }
  QString iniValue(const QString& key) {
    QSettings s(QString::fromStdString(ini_path_), QSettings::IniFormat);
    return s.value(key).toString();
  }

  QJsonObject received() {
    auto reply = cloud_.Get("/_control/analytics");
    return QJsonDocument::fromJson(QByteArray::fromStdString(reply.body)).object();
  }

  kalwatch::ReportOutcome report(const std::string& reason, int flags) {
    kalwatch::IniFile ini(ini_path_);
    return kalwatch::reportAppEvent(ini, settings_, reason, flags, nullptr);
  }

  std::string dir_;
  std::string ini_path_;
  QString start_;
  kalwatch::ReportSettings settings_;
  cloudsim_testing::CloudSimProcess cloud_;
};

}  // namespace

TEST_F(ReportTest, VanishedClientSendsCrashThenEndAndMarksTheRun) {
  auto out = report("程序未知原因闪退", kalwatch::kReportCrash | kalwatch::kReportEnd);
  EXPECT_TRUE(out.tracked);
  EXPECT_TRUE(out.uploaded);
  EXPECT_NEAR(out.runSeconds, 90, 5);

  QJsonObject r = received();
  QJsonArray batches = r["batches"].toArray();
  ASSERT_EQ(batches.size(), 1);
  EXPECT_EQ(batches[0].toObject()["project"].toString(), "default");  // TestMode 1
  QJsonArray records = r["records"].toArray();
  ASSERT_EQ(records.size(), 2);
  QJsonObject crash = records[0].toObject();
  QJsonObject end = records[1].toObject();
  EXPECT_EQ(crash["event"].toString(), "QVCrashed");
  EXPECT_EQ(end["event"].toString(), "QVEnd");
  EXPECT_EQ(crash["distinct_id"].toString(), "user@example.com");  // cloud login: the kit logged in
  EXPECT_EQ(crash["anonymous_id"].toString(), "00:11:22:33:44:55_SN1");

  QJsonObject cp = crash["properties"].toObject();
  EXPECT_EQ(cp["$app_crashed_reason"].toString(), "程序未知原因闪退");
  EXPECT_EQ(cp["app_used_memery"].toInt(), -1);
  EXPECT_EQ(cp["free_memery_size"].toInt(), -1);
  EXPECT_EQ(cp["qv_version"].toString(), "1.0.0 build 2026-01-26");
  EXPECT_EQ(cp["is_local_login"].toInt(), 0);
  QJsonObject ep = end["properties"].toObject();
  EXPECT_EQ(ep["method"].toString(), "程序未知原因闪退");
  EXPECT_EQ(ep["patrol_count"].toInt(), 3);
  EXPECT_EQ(ep["turn_page_count"].toInt(), 4);
  EXPECT_DOUBLE_EQ(ep["$event_duration"].toDouble(), cp["$event_duration"].toDouble());
  EXPECT_NEAR(ep["$event_duration"].toDouble(), 90, 5);

  EXPECT_EQ(iniValue("DataAcquision/RecordAppCrash"), "1");
  // The same run is not reported twice.
  auto again = report("程序未知原因闪退", 3);
  EXPECT_TRUE(again.skippedAlreadyReported);
  EXPECT_EQ(received()["records"].toArray().size(), 2);
}

TEST_F(ReportTest, HangSendsOnlyTheEndEvent) {
  writeIni({{"DataAcquision/LocalLogin", "1"}, {"UI_CONFIG/TestMode", "0"}});
  report("程序长时间未响应", kalwatch::kReportEnd);
  QJsonObject r = received();
  EXPECT_EQ(r["batches"].toArray()[0].toObject()["project"].toString(), "production");
  QJsonArray records = r["records"].toArray();
  ASSERT_EQ(records.size(), 1);
  QJsonObject end = records[0].toObject();
  EXPECT_EQ(end["event"].toString(), "QVEnd");
  EXPECT_EQ(end["properties"].toObject()["method"].toString(), "程序长时间未响应");
  EXPECT_EQ(end["properties"].toObject()["is_local_login"].toInt(), 1);
  // A local login: no kit login, the distinct ID stays.
  EXPECT_EQ(end["distinct_id"].toString(), "00:11:22:33:44:55_SN1");
  EXPECT_FALSE(end.contains("login_id"));
}

TEST_F(ReportTest, NothingIsDoneWhenAlreadyReportedOrNotStarted) {
  struct Case {
    const char* key;
    const char* value;
    bool already;
  } cases[] = {
      {"DataAcquision/RecordAppCrash", "1", true},
      {"DataAcquision/AppStartTime", "", false},
  };
  for (const auto& c : cases) {
    writeIni({{"DataAcquision/RecordAppCrash", "0"}, {"DataAcquision/AppStartTime", start_}});
    writeIni({{c.key, c.value}});
    struct stat before {};
    ::stat(ini_path_.c_str(), &before);
    auto out = report("x", 3);
    EXPECT_EQ(out.skippedAlreadyReported, c.already) << c.key;
    EXPECT_EQ(out.skippedNoStartTime, !c.already) << c.key;
    struct stat after {};
    ::stat(ini_path_.c_str(), &after);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec) << "the ini must not be written";
    EXPECT_EQ(received()["records"].toArray().size(), 0) << c.key;
    struct stat st {};
    EXPECT_NE(::stat(settings_.stagingFile.c_str(), &st), 0) << "the kit is not even set up";
  }
}

TEST_F(ReportTest, DeadEndpointCostsBoundedTimeKeepsEventsAndStillMarksTheRun) {
  ASSERT_EQ(cloud_.Post("/_control/script", R"({"path":"/sa","action":"hang","times":-1})").status, 200);
  auto t0 = std::chrono::steady_clock::now();
  auto out = report("程序未知原因闪退", 3);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 4s);
  EXPECT_FALSE(out.uploaded);
  EXPECT_EQ(iniValue("DataAcquision/RecordAppCrash"), "1");
  std::vector<std::string> staged;
  ASSERT_TRUE(sensors_analytics::StagingFile(settings_.stagingFile).Load(&staged, 1000));
  EXPECT_EQ(staged.size(), 2u);
}

// Another process holds the staging file's lock (the client staging or
// flushing on a slow disk): every wait for it counts against the report's one
// limit, so the report ends near that limit, says its events could not be
// staged, and still marks the run. Each event waited the kit's own lock time
// (10 s) on top of the limit before.
TEST_F(ReportTest, AHeldStagingLockKeepsTheReportWithinItsLimit) {
  std::filesystem::create_directories(dir_ + "/staging_file");
  sensors_analytics::FileLock held(sensors_analytics::StagingFile(settings_.stagingFile).lockPath(), 0);
  ASSERT_TRUE(held.locked());
  const std::string tracePath = dir_ + "/Kalcrash.txt";
  kalwatch::ReportOutcome out;
  const auto t0 = std::chrono::steady_clock::now();
  {
    kalwatch::TraceLog trace(tracePath);
    kalwatch::IniFile ini(ini_path_);
    out = kalwatch::reportAppEvent(ini, settings_, "gone", kalwatch::kReportCrash | kalwatch::kReportEnd, &trace);
  }
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
  // The limit is 1.5 s; the slack is for a loaded machine, far below one
  // lock wait of the kit's.
  EXPECT_LT(took.count(), 6000) << "the report took " << took.count() << " ms under a held lock";
  EXPECT_FALSE(out.tracked);
  EXPECT_FALSE(out.uploaded);
  EXPECT_TRUE(out.marked);
  EXPECT_EQ(iniValue("DataAcquision/RecordAppCrash"), "1");
  EXPECT_EQ(received()["records"].toArray().size(), 0);
  std::ifstream in(tracePath);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("could not be staged in " + settings_.stagingFile), std::string::npos) << text;
}

// The mark that keeps the next check from reporting the run again cannot be
// written (a full disk: here a file size limit of 0 in a child): the trace,
// which then goes to the standard error as well, says so.
TEST_F(ReportTest, AMarkTheIniDoesNotTakeIsSaid) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  // The child's standard error goes to the pipe (what it writes there is a
  // few lines, well within the pipe's room, read once it has ended).
  const int marked = testenv::inChildWithFileSizeLimit(0, [&] {
    ::dup2(pipeFds[1], 2);
    ::close(pipeFds[0]);
    kalwatch::TraceLog trace(dir_ + "/Kalcrash.txt");
    kalwatch::IniFile ini(ini_path_);
    const kalwatch::ReportOutcome out = kalwatch::reportAppEvent(ini, settings_, "gone", kalwatch::kReportEnd, &trace);
    return out.marked ? 3 : 0;
  });
  ::close(pipeFds[1]);
  std::string err;
  char buf[512];
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) err.append(buf, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  EXPECT_EQ(marked, 0) << "the mark was taken as written";
  EXPECT_NE(err.find("Kalwatch RecordAppCrash could not be written to " + ini_path_), std::string::npos) << err;
  EXPECT_EQ(iniValue("DataAcquision/RecordAppCrash"), "0");
}

// The events cannot be staged (here the staging folder's place is taken by a
// file): the trace says they are lost, not that they stay staged.
TEST_F(ReportTest, EventsThatCannotBeStagedAreNotToldAsStaged) {
  std::ofstream(dir_ + "/staging_file") << "not a folder";
  const std::string tracePath = dir_ + "/Kalcrash.txt";
  {
    kalwatch::TraceLog trace(tracePath);
    kalwatch::IniFile ini(ini_path_);
    const kalwatch::ReportOutcome out =
        kalwatch::reportAppEvent(ini, settings_, "gone", kalwatch::kReportCrash | kalwatch::kReportEnd, &trace);
    EXPECT_FALSE(out.tracked);
    EXPECT_FALSE(out.uploaded);
  }
  std::ifstream in(tracePath);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("stay staged"), std::string::npos) << text;
  EXPECT_NE(text.find("could not be staged in " + settings_.stagingFile), std::string::npos) << text;
}

// A user's file at the ini's name, by a symbolic link or a hard link, is
// never written by the watchdog's mark: the write fails and the user's file
// keeps its bytes.
TEST(IniMark, AUsersFileLinkedAtTheInisNameIsNeverWritten) {
  char tmpl[] = "/tmp/kalwatch-ini-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string root = tmpl;
  const std::string users = root + "/notes.txt", ini = root + "/kalmora.ini";
  const std::string letter = "[DataAcquision]\nRecordAppCrash=0\nmy own notes\n";
  std::ofstream(users) << letter;
  for (const testenv::LinkKind& c : testenv::kLinkKinds) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.make(users.c_str(), ini.c_str()), 0);
    EXPECT_FALSE(kalwatch::IniFile(ini).writeInt("DataAcquision", "RecordAppCrash", 1));
    std::ifstream in(users);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), letter);
    ASSERT_EQ(::unlink(ini.c_str()), 0);
  }
  EXPECT_TRUE(kalwatch::IniFile(ini).writeInt("DataAcquision", "RecordAppCrash", 1));
  EXPECT_EQ(kalwatch::IniFile(ini).readInt("DataAcquision", "RecordAppCrash", 0), 1);
  std::filesystem::remove_all(root);
}

TEST(RunTime, ParsesTheClientsStartTime) {
  const QDateTime now = QDateTime::currentDateTime();
  EXPECT_NEAR(kalwatch::runSecondsSince(now.addSecs(-3600).toString("yyyy-MM-dd HH:mm:ss").toStdString()), 3600, 5);
  EXPECT_EQ(kalwatch::runSecondsSince("garbage"), 0);
  EXPECT_EQ(kalwatch::runSecondsSince("2026/01/26 10:00:00"), 0);
  EXPECT_EQ(kalwatch::runSecondsSince(now.addSecs(3600).toString("yyyy-MM-dd HH:mm:ss").toStdString()), 0);
}
