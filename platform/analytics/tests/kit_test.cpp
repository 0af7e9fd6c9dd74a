/*
 * Checks the analytics kit by what it leaves in its staging file and by what a simulated local
 * server receives. Tests that need the server start it first, then script its answers and read its
 * records through its /_control paths. Cases with several processes or a full disk run in children
 * that report through exit codes, which the parent turns into expectations. The staging parser and
 * the gzip functions are also tested directly, without a kit or a server.
 */
#include <arpa/inet.h>
#include <cjson/cJSON.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testenv/file_size_limit.h"
#include "analytics/sensors_analytics.h"
#include "analytics/staging_file.h"
#include "analytics/upload.h"
#include "cloudsim/testing/cloudsim_process.h"
#include "testenv/temp_path.h"

using namespace std::chrono_literals;
using sensors_analytics::Kit;
using sensors_analytics::Limits;
using sensors_analytics::PropertiesNode;
using sensors_analytics::StagingFile;

namespace {

struct JsonDeleter {
  void operator()(cJSON* p) const { cJSON_Delete(p); }
};
using Json = std::unique_ptr<cJSON, JsonDeleter>;

// Text that cJSON cannot parse gives a null pointer. Lookups on a null object return null as well,
// so str() then answers "<missing>".
Json parse(const std::string& text) { return Json(cJSON_Parse(text.c_str())); }

// An absent key and a value that is not a string both give "<missing>", so a comparison fails with
// readable text instead of reading through null.
std::string str(const cJSON* o, const char* key) {
  const cJSON* v = cJSON_GetObjectItemCaseSensitive(o, key);
  return cJSON_IsString(v) ? v->valuestring : std::string("<missing>");
}

const cJSON* item(const cJSON* o, const char* key) { return cJSON_GetObjectItemCaseSensitive(o, key); }

// Gives each test its own directory, so staging files of different tests cannot mix. The server
// member is idle until a test calls startCloud(), and url() is meant for use after that.
class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing X characters in place, so it needs a writable buffer that
    // outlives the call.
    std::string tmplPath = testenv::tempPath("kalmora-analytics-test-XXXXXX");
    char* tmpl = &tmplPath[0];
    dir_ = ::mkdtemp(tmpl);
    staging_ = dir_ + "/staging_file/sensors_cached_data.json";
  }
  void TearDown() override {
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Reads the file through a fresh StagingFile, so the result reflects the disk and not the state
  // of a kit under test. The outcome of Load is not reported: a failed read can look like empty
  // staging.
  std::vector<std::string> staged() const {
    std::vector<std::string> records;
    StagingFile(staging_).Load(&records, 5000);
    return records;
  }

  // ASSERT macros return without a value, so this helper has to be void.
  void startCloud() {
    std::string error;
    ASSERT_TRUE(cloud_.Start(&error)) << error;
  }
  std::string url() const { return cloud_.Url("/sa?project=default"); }

  // Records received by cloudsim's analytics endpoint.
  Json received() const {
    auto reply = cloud_.Get("/_control/analytics");
    return parse(reply.body);
  }
  // -1 marks a reply that is not JSON, so it cannot pass for a server that received nothing.
  int receivedCount() const {
    Json r = received();
    return r ? cJSON_GetArraySize(item(r.get(), "records")) : -1;
  }

  // The index identifies a record later, so tests can tell which ones survived and in which order.
  static PropertiesNode indexed(int i) {
    PropertiesNode p;
    p.SetNumber("index", i);
    return p;
  }

  std::string dir_;
  std::string staging_;
  cloudsim_testing::CloudSimProcess cloud_;
};

}  // namespace

// Eight calls set seven distinct keys: the second "s" replaces the value but keeps its first
// position, which both the size and the JSON text confirm.
TEST(PropertiesNodeTest, KeepsKindsAndOrderAndReplacesInPlace) {
  PropertiesNode p;
  p.SetString("s", "程序未知原因闪退");
  p.SetNumber("i32", static_cast<int32_t>(-1));
  // A double has 53 bits of precision and would turn this value into 1152921504606846976.
  p.SetNumber("i64", static_cast<int64_t>(1152921504606846977LL));  // 2^60 + 1: must not round
  p.SetNumber("d", 2.5);
  p.SetBool("b", true);
  p.SetList("l", {"a", "b"});
  // JSON has no notation for NaN, so the expected text holds null.
  p.SetNumber("nan", std::numeric_limits<double>::quiet_NaN());
  p.SetString("s", "replaced");
  EXPECT_EQ(p.Size(), 7u);
  EXPECT_EQ(p.Entries().front().first, "s");
  EXPECT_EQ(p.Get("i32")->kind, PropertiesNode::Kind::Int);
  EXPECT_EQ(p.Get("i32")->integer, -1);
  EXPECT_EQ(p.ToJson(),
            "{\"s\":\"replaced\",\"i32\":-1,\"i64\":1152921504606846977,\"d\":2.5,\"b\":true,"
            "\"l\":[\"a\",\"b\"],\"nan\":null}");
}

TEST_F(KitTest, NothingHappensBeforeInit) {
  Kit kit;
  EXPECT_FALSE(kit.IsInitialized());
  EXPECT_FALSE(kit.Track("QVStart", PropertiesNode()));
  EXPECT_FALSE(kit.Flush());
  // An empty staging path and an empty URL are each refused, even though the other arguments are
  // usable.
  EXPECT_FALSE(kit.Init("", "http://127.0.0.1:1/sa", "id", false, 200));
  EXPECT_FALSE(kit.Init(staging_, "", "id", false, 200));
  EXPECT_TRUE(staged().empty());
}

// Covers precedence and identity. For a key set in several places, the event's own property beats
// a super property, and a later registration beats an earlier one.
TEST_F(KitTest, RecordCarriesSuperPropertiesEventPropertiesAndIdentity) {
  Kit kit;
  ASSERT_TRUE(kit.Init(staging_, "http://127.0.0.1:1/sa", "mac_disk", false, 200));
  PropertiesNode super;
  super.SetString("qv_version", "1.0.0");
  super.SetNumber("is_local_login", 0);
  kit.RegisterSuperProperties(super);
  PropertiesNode more;
  more.SetNumber("is_local_login", 1);  // a later registration replaces the key
  kit.RegisterSuperProperties(more);

  PropertiesNode p;
  p.SetString("method", "程序长时间未响应");
  p.SetNumber("$event_duration", 12.5);
  p.SetString("qv_version", "event wins");
  ASSERT_TRUE(kit.Track("QVEnd", p));
  // The login falls between two events, and each record keeps the identity that held when it was
  // tracked. The first has distinct_id "mac_disk"; the second has the login there and "mac_disk"
  // as anonymous_id.
  kit.Login("user@example.com");
  ASSERT_TRUE(kit.TrackInstallation("QVInstall", PropertiesNode()));
  // An event without a name is refused, so exactly two records are expected below.
  EXPECT_FALSE(kit.Track("", p));

  auto records = staged();
  ASSERT_EQ(records.size(), 2u);
  Json first = parse(records[0]);
  ASSERT_TRUE(first);
  EXPECT_EQ(str(first.get(), "event"), "QVEnd");
  EXPECT_EQ(str(first.get(), "type"), "track");
  EXPECT_EQ(str(first.get(), "distinct_id"), "mac_disk");
  // Before a login the key is absent, not present with an empty value.
  EXPECT_EQ(item(first.get(), "login_id"), nullptr);
  EXPECT_TRUE(cJSON_IsNumber(item(first.get(), "_track_id")));
  EXPECT_TRUE(cJSON_IsNumber(item(first.get(), "time")));
  const cJSON* props = item(first.get(), "properties");
  EXPECT_EQ(str(props, "method"), "程序长时间未响应");
  EXPECT_EQ(str(props, "qv_version"), "event wins");
  EXPECT_EQ(item(props, "is_local_login")->valuedouble, 1);
  EXPECT_DOUBLE_EQ(item(props, "$event_duration")->valuedouble, 12.5);
  EXPECT_TRUE(cJSON_IsFalse(item(props, "$is_login_id")));

  Json second = parse(records[1]);
  EXPECT_EQ(str(second.get(), "type"), "track_installation");
  EXPECT_EQ(str(second.get(), "distinct_id"), "user@example.com");
  EXPECT_EQ(str(second.get(), "anonymous_id"), "mac_disk");
  EXPECT_EQ(str(second.get(), "login_id"), "user@example.com");
  EXPECT_TRUE(cJSON_IsTrue(item(item(second.get(), "properties"), "$is_login_id")));
}

TEST_F(KitTest, CapDropsTheOldestAndStagingSurvivesRestart) {
  {
    Kit kit;
    // The last argument caps staging at 200 records. Of indexes 0 to 204 the five oldest, 0 to 4,
    // are dropped, which leaves 5 as the first and 204 as the last.
    ASSERT_TRUE(kit.Init(staging_, "http://127.0.0.1:1/sa", "id", false, 200));
    for (int i = 0; i < 205; ++i) ASSERT_TRUE(kit.Track("E", indexed(i)));
    EXPECT_EQ(kit.StagedCount(), 200u);
    kit.Shutdown();
  }
  // A second kit on the same path has to find the records of the first, so Init must not clear an
  // existing staging file.
  Kit again;
  ASSERT_TRUE(again.Init(staging_, "http://127.0.0.1:1/sa", "id", false, 200));
  auto records = staged();
  ASSERT_EQ(records.size(), 200u);
  Json oldest = parse(records.front());
  Json newest = parse(records.back());
  EXPECT_EQ(item(item(oldest.get(), "properties"), "index")->valuedouble, 5);
  EXPECT_EQ(item(item(newest.get(), "properties"), "index")->valuedouble, 204);
}

TEST_F(KitTest, FlushSendsGzipBatchesAndEmptiesStaging) {
  startCloud();
  Kit kit;
  ASSERT_TRUE(kit.Init(staging_, url(), "id", false, 200));
  std::vector<std::string> logged;
  kit.EnableLog(true);
  kit.SetLogSink([&](const std::string& line) { logged.push_back(line); });
  for (int i = 0; i < 120; ++i) ASSERT_TRUE(kit.Track("E", indexed(i)));
  ASSERT_TRUE(kit.Flush());
  EXPECT_EQ(kit.StagedCount(), 0u);

  Json r = received();
  ASSERT_TRUE(r);
  const cJSON* batches = item(r.get(), "batches");
  ASSERT_EQ(cJSON_GetArraySize(batches), 3);  // 50 + 50 + 20
  EXPECT_EQ(str(cJSON_GetArrayItem(batches, 0), "project"), "default");
  const cJSON* records = item(r.get(), "records");
  ASSERT_EQ(cJSON_GetArraySize(records), 120);
  // Record i must carry index i, so order is checked within batches and across their borders at 50
  // and 100.
  for (int i = 0; i < 120; ++i)
    EXPECT_EQ(item(item(cJSON_GetArrayItem(records, i), "properties"), "index")->valuedouble, i);
  // One line for each tracked event: the flush and its three batches add none.
  EXPECT_EQ(logged.size(), 120u);

  // The requests really were gzip-compressed.
  auto reqs = parse(cloud_.Get("/_control/requests?path=/sa").body);
  const cJSON* first = cJSON_GetArrayItem(item(reqs.get(), "requests"), 0);
  // The lookup is case-sensitive, and the simulator's reply is read with lower-case header names.
  EXPECT_EQ(str(item(first, "headers"), "content-encoding"), "gzip");
  EXPECT_NE(item(first, "bodyBase64"), nullptr);
}

// The cases share one kit and run in order. Each of the first four must leave all 120 records for
// the next, and the last one lets 50 go, so a new case has to fit the count at its position.
TEST_F(KitTest, BatchStaysUnlessTheAnswerIs2xx) {
  startCloud();
  Kit kit;
  ASSERT_TRUE(kit.Init(staging_, url(), "id", false, 200));
  for (int i = 0; i < 120; ++i) ASSERT_TRUE(kit.Track("E", indexed(i)));

  // The scripts cover a server error, a redirect, a client error and a dropped connection. In the
  // last one a zero delay serves as a normal accepting answer, so only the second batch meets the
  // 503 and 120 - 50 = 70 records stay.
  struct Case {
    const char* script;
    size_t stagedAfter;
  } cases[] = {
      {R"({"path":"/sa","status":500})", 120},
      {R"({"path":"/sa","status":302,"headers":{"Location":"http://127.0.0.1:1/"}})", 120},
      {R"({"path":"/sa","status":404})", 120},
      {R"({"path":"/sa","action":"close"})", 120},
      // first batch accepted, second refused: only the first leaves
      {R"([{"path":"/sa","action":"delay","delayMs":0},{"path":"/sa","status":503}])", 70},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(cloud_.Post("/_control/script", c.script).status, 200) << c.script;
    EXPECT_FALSE(kit.Flush()) << c.script;
    EXPECT_EQ(kit.StagedCount(), c.stagedAfter) << c.script;
    // Removes what is left of the script, so that it cannot answer requests of the next case.
    cloud_.Delete("/_control/script");
  }
  // Only the accepted batch counts as received. The final flush sends the other 70, and a total of
  // 120 shows that the first 50 were not sent again.
  EXPECT_EQ(receivedCount(), 50);
  ASSERT_TRUE(kit.Flush());
  EXPECT_EQ(kit.StagedCount(), 0u);
  EXPECT_EQ(receivedCount(), 120);
}

TEST_F(KitTest, TimeOutsBoundAFlushToADeadServer) {
  startCloud();
  // A server that never answers, and a listener that never accepts.
  int quiet = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, so the kernel picks a free one at bind, and getsockname reads it back for
  // the URL.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(quiet, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  // The kernel completes handshakes for a listening socket even when nobody calls accept.
  // Connecting therefore succeeds, and it is the transfer limit that has to end the request.
  ASSERT_EQ(::listen(quiet, 1), 0);
  socklen_t len = sizeof(addr);
  ::getsockname(quiet, reinterpret_cast<sockaddr*>(&addr), &len);
  const std::string silentUrl = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/sa";

  // The hang has to last for more than one request: the loop flushes to this server once, and the
  // last part of the test flushes to it again.
  ASSERT_EQ(cloud_.Post("/_control/script", R"({"path":"/sa","action":"hang","times":-1})").status, 200);
  for (const std::string& target : {url(), silentUrl}) {
    Kit kit;
    ASSERT_TRUE(kit.Init(staging_, target, "id", false, 200));
    Limits limits;
    limits.connectTimeoutMs = 300;
    limits.transferTimeoutMs = 400;
    kit.SetLimits(limits);
    ASSERT_TRUE(kit.Track("E", indexed(1)));
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(kit.Flush()) << target;
    // The bound is far above the 300 and 400 ms limits to allow for a slow machine, yet still
    // shows that the flush does not wait without end.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << target;
    // Both passes use the same staging file, so the second also finds the record the first could
    // not send.
    EXPECT_GE(kit.StagedCount(), 1u);
  }
  ::close(quiet);

  // The whole flush has a deadline too, however many batches are left.
  Kit kit;
  ASSERT_TRUE(kit.Init(staging_, url(), "id", false, 200));
  Limits limits;
  // With 5000 ms for a transfer, only the 500 ms flush deadline can end this within the 3 s
  // checked below. The two records left by the loop make two batches of one.
  limits.transferTimeoutMs = 5000;
  limits.flushDeadlineMs = 500;
  limits.batchSize = 1;
  kit.SetLimits(limits);
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(kit.Flush());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
}

// The first target fails at connecting. The other two are turned away by the scheme check in
// HttpPost, before a curl handle exists.
TEST_F(KitTest, RefusedConnectionAndForeignSchemesFailFast) {
  for (const char* target : {"http://127.0.0.1:1/sa", "file:///etc/passwd", "ftp://127.0.0.1/sa"}) {
    Kit kit;
    // Init accepts these URLs, so the refusal only shows when flushing.
    ASSERT_TRUE(kit.Init(staging_, target, "id", false, 200));
    ASSERT_TRUE(kit.Track("E", indexed(1)));
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(kit.Flush()) << target;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << target;
  }
  // Each pass adds one record to the same file, and no failed flush may remove any.
  EXPECT_EQ(staged().size(), 3u);
}

TEST_F(KitTest, TwoProcessesStagingAtOnceLoseNothing) {
  const int perProcess = 150;
  {
    // The parent has made IDs before: its children must not repeat its
    // generator's sequence.
    Kit parent;
    // The cap of 1000 is well above the 301 records written in total, so a missing record cannot
    // be explained by the cap.
    ASSERT_TRUE(parent.Init(staging_, "http://127.0.0.1:1/sa", "parent", false, 1000));
    ASSERT_TRUE(parent.Track("E", indexed(-1)));
  }
  // The pipe is a starting gate. A child's read returns 0 only once every write end is closed, so
  // each child closes its own copy and the parent closes the last one after both forks.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> children;
  for (int c = 0; c < 2; ++c) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(go[1]);
      char b;
      if (::read(go[0], &b, 1) != 0) ::_exit(3);  // wait for the start signal (EOF)
      Kit kit;
      // Distinct exit codes tell which step failed. _exit also skips exit handlers and destructors
      // that the child inherited from the test process.
      if (!kit.Init(staging_, "http://127.0.0.1:1/sa", "child" + std::to_string(c), false, 1000)) ::_exit(4);
      for (int i = 0; i < perProcess; ++i) {
        PropertiesNode p;
        p.SetNumber("index", i);
        p.SetNumber("child", c);
        if (!kit.Track("E", p)) ::_exit(5);
      }
      ::_exit(0);
    }
    children.push_back(pid);
  }
  ::close(go[0]);
  ::close(go[1]);  // both start together
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  auto records = staged();
  // Two children with 150 records each, plus the one from the parent, make 301.
  ASSERT_EQ(records.size(), 2u * perProcess + 1);
  std::set<std::pair<int, int>> seen;
  std::set<int64_t> ids;
  for (const auto& r : records) {
    Json j = parse(r);
    const cJSON* p = item(j.get(), "properties");
    // A set drops duplicates, so 301 distinct ids prove that no two records share one, across all
    // three writers.
    ids.insert(StagingFile::TrackIdOf(r));
    // The id is taken before this skip, which is why ids is expected to hold one entry more than
    // seen.
    if (!item(p, "child")) continue;  // the parent's record
    seen.insert({static_cast<int>(item(p, "child")->valuedouble), static_cast<int>(item(p, "index")->valuedouble)});
  }
  EXPECT_EQ(seen.size(), 2u * perProcess);
  EXPECT_EQ(ids.size(), 2u * perProcess + 1);
}

// Four threads share one kit and write 4 x 50 = 200 records, far below the cap of 1000. The result
// of Track is not checked inside the threads; a lost record shows in the final count.
TEST_F(KitTest, ThreadsOfOneProcessLoseNothing) {
  Kit kit;
  ASSERT_TRUE(kit.Init(staging_, "http://127.0.0.1:1/sa", "id", false, 1000));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&kit, t] {
      for (int i = 0; i < 50; ++i) kit.Track("E" + std::to_string(t), indexed(i));
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(kit.StagedCount(), 200u);
}

TEST_F(KitTest, TwoProcessesFlushingTogetherSendEachRecordOnce) {
  startCloud();
  {
    // This kit is gone before the fork, so the children take the records from the file and share
    // no kit object.
    Kit kit;
    ASSERT_TRUE(kit.Init(staging_, url(), "id", false, 200));
    for (int i = 0; i < 150; ++i) ASSERT_TRUE(kit.Track("E", indexed(i)));
  }
  std::vector<pid_t> children;
  for (int c = 0; c < 2; ++c) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Kit kit;
      if (!kit.Init(staging_, url(), "id", false, 200)) ::_exit(4);
      ::_exit(kit.Flush() ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Both flushes must report success, also for a process that finds some or all records already
    // taken by the other.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // More than 150 would mean a batch was sent twice, fewer that one was lost.
  EXPECT_EQ(receivedCount(), 150);
  EXPECT_TRUE(staged().empty());
}

TEST_F(KitTest, UnreadableStagingIsKeptAsideNotLost) {
  Kit kit;
  // Init comes first so that the directory exists when the test writes the file behind the kit's
  // back.
  ASSERT_TRUE(kit.Init(staging_, "http://127.0.0.1:1/sa", "id", false, 200));
  // One good entry and one broken one. The next Track has to keep Old, move the broken line to the
  // ".corrupt" file and add New, which makes two records.
  std::ofstream(staging_) << "[\n{\"event\":\"Old\",\"_track_id\":7},\n{broken\n]\n";
  ASSERT_TRUE(kit.Track("New", PropertiesNode()));
  auto records = staged();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(str(parse(records[0]).get(), "event"), "Old");
  std::ifstream aside(staging_ + ".corrupt");
  std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
  EXPECT_NE(kept.find("{broken"), std::string::npos);

  // A file that is no JSON at all.
  std::ofstream(staging_) << "garbage";
  ASSERT_TRUE(kit.Track("New2", PropertiesNode()));
  // Overwriting the file removed Old and New, and the garbage is no record, so only New2 remains.
  EXPECT_EQ(staged().size(), 1u);
}

namespace {

// Returns the raw bytes, so a test can compare the exact file and not just its parsed records. A
// missing file reads as an empty string.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// The disk fills: what was staged stays as it was, and the caller hears that
// the new event was not staged.
TEST_F(KitTest, AFullDiskLosesNothingAlreadyStaged) {
  {
    Kit kit;
    ASSERT_TRUE(kit.Init(staging_, "http://127.0.0.1:1/sa", "id", false, 200));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(kit.Track("E", indexed(i)));
  }
  const std::string before = readAll(staging_);
  // Sixteen spare bytes cannot hold another record, so writing the grown file must fail. The child
  // returns 0 when Track reports that failure, 1 when it claims success and 4 when Init fails.
  const int r = testenv::inChildWithFileSizeLimit(before.size() + 16, [this] {
    Kit kit;
    if (!kit.Init(staging_, "http://127.0.0.1:1/sa", "id", false, 200)) return 4;
    return kit.Track("E", indexed(3)) ? 1 : 0;
  });
  EXPECT_EQ(r, 0) << "the event was reported staged";
  EXPECT_EQ(readAll(staging_), before);
  // A failed write must also clear away its temporary file.
  EXPECT_FALSE(std::filesystem::exists(staging_ + ".tmp"));
}

// A damaged entry is set aside before the staging file is rewritten without
// it; when setting it aside fails (the disk is full), it must not vanish.
TEST_F(KitTest, ADamagedEntryThatCannotBeSetAsideStaysStaged) {
  {
    // Init alone prepares the directory that the plain file writes below rely on.
    Kit kit;
    ASSERT_TRUE(kit.Init(staging_, "http://127.0.0.1:1/sa", "id", false, 200));
  }
  std::ofstream(staging_) << "[\n{\"event\":\"Old\",\"_track_id\":7},\n{damaged entry\n]\n";
  // The limit applies to each file separately. The ".corrupt" file already fills it to the last
  // byte while the staging file stays tiny, so only the step that sets the entry aside can fail.
  const rlim_t limit = 64 * 1024;
  std::ofstream(staging_ + ".corrupt") << std::string(limit, 'x');  // no room left in it
  const int r = testenv::inChildWithFileSizeLimit(limit, [this] {
    Kit kit;
    if (!kit.Init(staging_, "http://127.0.0.1:1/sa", "id", false, 200)) return 4;
    return kit.Track("New", PropertiesNode()) ? 1 : 0;
  });
  EXPECT_EQ(r, 0) << "the event was reported staged";
  // The entry may be in either file, as long as it is in one of them.
  const bool aside = readAll(staging_ + ".corrupt").find("{damaged entry") != std::string::npos;
  const bool staged = readAll(staging_).find("{damaged entry") != std::string::npos;
  EXPECT_TRUE(aside || staged) << "the damaged entry is gone";
  EXPECT_NE(readAll(staging_).find("\"Old\""), std::string::npos);

  // With room again it is set aside, and staging goes on.
  std::filesystem::resize_file(staging_ + ".corrupt", 0);
  Kit kit;
  ASSERT_TRUE(kit.Init(staging_, "http://127.0.0.1:1/sa", "id", false, 200));
  EXPECT_TRUE(kit.Track("Later", PropertiesNode()));
  EXPECT_NE(readAll(staging_ + ".corrupt").find("{damaged entry"), std::string::npos);
  EXPECT_EQ(readAll(staging_).find("{damaged entry"), std::string::npos);
}

// A full disk while flushing: a batch the server accepted has to leave the
// staging file, or every later flush sends it again. A batch is sent only
// when its removal is sure to be written.
TEST_F(KitTest, AFullDiskDuringAFlushSendsNoBatchTwice) {
  startCloud();
  const std::string u = url();
  // No file size limit is set here. The helper only supplies the child process, and the small file
  // system provides the shortage.
  const int r = testenv::inChildWithFileSizeLimit(RLIM_INFINITY, [&] {
    // A small file system of its own, seen by this child only.
    if (::unshare(CLONE_NEWNS) != 0) return 77;
    // Without private propagation the tmpfs mount could spread to the mount namespace of the
    // parent.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
    const std::string root = dir_ + "/small";
    ::mkdir(root.c_str(), 0700);
    // 77 means that the environment does not permit the mount, and the parent turns it into a
    // skipped test instead of a failure.
    if (::mount("tmpfs", root.c_str(), "tmpfs", 0, "size=64k") != 0) return 77;
    const std::string file = root + "/staging_file/sensors_cached_data.json";
    Kit kit;
    if (!kit.Init(file, u, "id", false, 200)) return 4;
    for (int i = 0; i < 40; ++i)
      if (!kit.Track("E", indexed(i))) return 5;
    // Fill what is left.
    {
      // Writes blocks until the stream fails. The flush after each write pushes the block out, so
      // a full disk is noticed by the next loop check.
      std::ofstream fill(root + "/fill", std::ios::binary);
      const std::string block(4096, 'f');
      while (fill.write(block.data(), block.size())) fill.flush();
    }
    const bool first = kit.Flush();
    const bool second = kit.Flush();
    if (first || second) return 6;  // nothing can leave the file: no flush may pass
    if (kit.StagedCount() != 40) return 7;
    // Room again: the records go, once.
    ::unlink((root + "/fill").c_str());
    if (!kit.Flush()) return 8;
    return kit.StagedCount() == 0 ? 0 : 9;
  });
  if (r == 77) GTEST_SKIP() << "no private tmpfs here (needs a mount namespace)";
  EXPECT_EQ(r, 0);
  // The two failed flushes and the successful one together delivered 40 records, so nothing had
  // gone out while the disk was full.
  EXPECT_EQ(receivedCount(), 40);
}

// Another process holds the staging file's lock (a hung writer): the flush
// gives up at its own deadline, not after the longer wait for the lock.
// A user's file hard-linked at a name the staging writes (its new text, the
// side file of a removal) is never written: the step fails, the user's file
// keeps its bytes, and what was staged stays.
TEST_F(KitTest, AUsersFileHardLinkedAtAStagingNameIsLeftAsItIs) {
  // No kit runs in this test, so the directory is made by hand.
  ASSERT_EQ(::mkdir((dir_ + "/staging_file").c_str(), 0700), 0);
  const std::string users = dir_ + "/notes.txt";
  const std::string letter = "a user's own lines\n";
  std::ofstream(users) << letter;
  StagingFile file(staging_);
  ASSERT_TRUE(file.Append({"{\"_track_id\":1}"}, 100, 5000));
  // Pairs a file name suffix with the operation that would write to that name.
  struct Case {
    const char* name;
    std::function<bool()> step;
  };
  const Case cases[] = {
      {".tmp", [&] { return file.Append({"{\"_track_id\":2}"}, 100, 5000); }},
      {".flush.tmp",
       [&] {
         std::vector<std::string> prepared;
         return file.PrepareRemoval({"{\"_track_id\":1}"}, 5000, &prepared);
       }},
  };
  for (const Case& c : cases) {
    const std::string at = staging_ + c.name;
    // A hard link shares its content with notes.txt, so opening this name and truncating it would
    // destroy the user's text.
    ASSERT_EQ(::link(users.c_str(), at.c_str()), 0) << c.name;
    EXPECT_FALSE(c.step()) << c.name;
    std::ifstream in(users);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), letter) << c.name;
    EXPECT_EQ(staged(), std::vector<std::string>{"{\"_track_id\":1}"}) << c.name;
    // Frees the name again, so the next case meets only its own obstacle.
    ASSERT_EQ(::unlink(at.c_str()), 0) << c.name;
  }
}

TEST_F(KitTest, AStagingLockHeldElsewhereEndsTheFlushAtItsDeadline) {
  startCloud();
  Kit kit;
  ASSERT_TRUE(kit.Init(staging_, url(), "id", false, 200));
  ASSERT_TRUE(kit.Track("E", indexed(1)));
  Limits limits;
  // The numbers are far apart on purpose: the lock may be awaited for 20 s, the flush ends after
  // 300 ms, and the 10 s bound below shows which limit took effect.
  limits.lockTimeoutMs = 20000;
  limits.flushDeadlineMs = 300;
  kit.SetLimits(limits);
  // The lock is held by a separate object until the test ends, so the flush cannot obtain it at
  // any point.
  sensors_analytics::FileLock held(StagingFile(staging_).lockPath(), 1000);
  ASSERT_TRUE(held.locked());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(kit.Flush());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << "the flush waited out the lock, past its deadline";
  // Without the lock no batch may leave, because its removal could not be written afterwards.
  EXPECT_EQ(receivedCount(), 0);
}

// Another process stages a record while a batch is on its way, and the disk
// is full by the time the batch is taken out: the batch still leaves the file
// (the room was set aside when it was prepared), the new record stays.
TEST_F(KitTest, ARecordStagedDuringTheSendOfABatchOnAFullDiskKeepsTheBatchFromGoingTwice) {
  const int r = testenv::inChildWithFileSizeLimit(RLIM_INFINITY, [&] {
    if (::unshare(CLONE_NEWNS) != 0) return 77;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
    const std::string root = dir_ + "/small";
    ::mkdir(root.c_str(), 0700);
    if (::mount("tmpfs", root.c_str(), "tmpfs", 0, "size=256k") != 0) return 77;
    const std::string file = root + "/sensors_cached_data.json";
    // Two objects on one path play the two processes: one sends a batch, the other stages a record
    // in between.
    StagingFile flusher(file), other(file);
    std::vector<std::string> all;
    for (int i = 1; i <= 30; ++i)
      all.push_back("{\"_track_id\":" + std::to_string(i) + ",\"event\":\"E\",\"pad\":\"" + std::string(200, 'p') +
                    "\"}");
    if (!flusher.Append(all, 200, 1000)) return 4;
    // The first 10 of 30 records form the batch, so the expected rest is records 11 to 30 followed
    // by the late one.
    const std::vector<std::string> batch(all.begin(), all.begin() + 10);
    // Carries the result of PrepareRemoval over to CommitRemoval, with the send taking place
    // between the two calls.
    std::vector<std::string> prepared;
    if (!flusher.PrepareRemoval(batch, 1000, &prepared)) return 5;
    // Staged by the other process while the batch is sent.
    // Larger than what the side file's last page leaves over.
    const std::string later = "{\"_track_id\":99,\"event\":\"Later\",\"pad\":\"" + std::string(5000, 'q') + "\"}";
    if (!other.Append({later}, 200, 1000)) return 6;
    {
      const int fd = ::open((root + "/fill").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const std::string block(4096, 'f');
      // Halving the block from 4096 down to 1 byte fills the gaps that larger writes no longer fit
      // into, so the commit finds no free space.
      for (size_t n = block.size(); n > 0; n /= 2)
        while (::write(fd, block.data(), n) == ssize_t(n)) {
        }
      ::close(fd);
    }
    // Must succeed on the full disk by using only the room reserved during preparation.
    if (!flusher.CommitRemoval(batch, prepared, 1000)) return 7;  // the batch would go again
    std::vector<std::string> left;
    if (!other.Load(&left, 1000)) return 8;
    std::vector<std::string> expected(all.begin() + 10, all.end());
    expected.push_back(later);
    if (left != expected) return 9;
    struct stat st {};
    // The side file must be gone after the commit; 10 reports that it was left behind.
    return ::stat((file + ".flush.tmp").c_str(), &st) == 0 ? 10 : 0;
  });
  if (r == 77) GTEST_SKIP() << "no private tmpfs here (needs a mount namespace)";
  EXPECT_EQ(r, 0);
}

TEST(StagingFileTest, ReadsOtherJsonLayouts) {
  // Gives the expected number of records and of rejected pieces. An empty file counts as neither;
  // in "[1,{...}]" the number is rejected and the object kept; text that is not JSON counts as one
  // rejected piece.
  struct Case {
    const char* content;
    size_t records;
    size_t bad;
  } cases[] = {
      {"", 0, 0},
      {"[]", 0, 0},
      {"[{\"event\":\"A\"},{\"event\":\"B\"}]", 2, 0},
      {"[\n  {\"event\": \"A\",\n   \"x\": 1},\n  {\"event\": \"B\"}\n]", 2, 0},  // indented
      {"{\"event\":\"A\"}", 1, 0},
      {"[1,{\"event\":\"A\"}]", 1, 1},
      {"not json", 0, 1},
  };
  for (const auto& c : cases) {
    std::vector<std::string> bad;
    auto records = StagingFile::Parse(c.content, &bad);
    EXPECT_EQ(records.size(), c.records) << c.content;
    EXPECT_EQ(bad.size(), c.bad) << c.content;
  }
  std::vector<std::string> two = {"{\"a\":1}", "{\"b\":2}"};
  // Parse accepts a null list when the caller does not want the rejected pieces. Serializing and
  // parsing must give back the same texts.
  EXPECT_EQ(StagingFile::Parse(StagingFile::Serialize(two), nullptr), two);
  // Blanks before a line's comma are not part of the record: written back and
  // read again it is the same text (records without a track id are removed
  // by their text).
  const auto spaced = StagingFile::Parse("[\n{\"a\":1}\t \t,\n{}\n]", nullptr);
  EXPECT_EQ(spaced, (std::vector<std::string>{"{\"a\":1}", "{}"}));
  EXPECT_EQ(StagingFile::Parse(StagingFile::Serialize(spaced), nullptr), spaced);
}

// A staged line goes into the upload batch as it stands: a damaged line with
// more than one object in it would make every batch carrying it unreadable,
// so the server refuses each flush and nothing is ever sent again.
TEST(StagingFileTest, ALineThatIsNotExactlyOneObjectIsKeptAside) {
  const std::string good = "{\"event\":\"A\",\"_track_id\":1}";
  // Each line starts with a complete object, so a parser that stops after the first one would
  // accept it. The last needs an explicit length, 7 + 1 + 7 = 15, because the zero byte would
  // otherwise end the string.
  const std::string lines[] = {
      "{\"a\":1} junk",
      "{\"a\":1},{\"b\":2}",
      "{\"a\":1}]",
      std::string("{\"a\":1}\0{\"b\":2}", 15),
  };
  for (const std::string& line : lines) {
    std::vector<std::string> bad;
    // The damaged line sits between two good ones, so losing either neighbour would show.
    const auto records = StagingFile::Parse("[\n" + good + ",\n" + line + ",\n" + good + "\n]\n", &bad);
    EXPECT_EQ(records, (std::vector<std::string>{good, good})) << line;
    EXPECT_EQ(bad, std::vector<std::string>{line}) << line;
    std::string batch = "[";
    for (size_t i = 0; i < records.size(); ++i) batch += (i ? "," : "") + records[i];
    batch += "]";
    const char* end = nullptr;
    // The last argument makes cJSON reject text after the array, which a plain parse would ignore.
    Json doc(cJSON_ParseWithOpts(batch.c_str(), &end, 1));
    EXPECT_TRUE(doc && cJSON_IsArray(doc.get())) << batch;
  }
}

TEST(StagingFileTest, TrackIdsOutsideSixtyFourBitsCountAsNone) {
  // 0 stands for no usable id: numbers beyond 64 bits and quoted digits give it, while negative
  // ids are kept.
  const std::pair<const char*, int64_t> cases[] = {
      {"{\"_track_id\":42}", 42},
      {"{\"_track_id\":-7}", -7},
      {"{\"_track_id\":1e300}", 0},
      {"{\"_track_id\":-1e300}", 0},
      {"{\"_track_id\":\"42\"}", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(StagingFile::TrackIdOf(c.first), c.second) << c.first;
}

TEST(GzipTest, RoundTripAndRejectsDamage) {
  std::string data(10000, 'x');
  // Every seventh byte becomes a letter that depends on its position, so misplaced output would
  // not compare equal.
  for (size_t i = 0; i < data.size(); i += 7) data[i] = static_cast<char>('a' + i % 26);
  std::string gz = sensors_analytics::GzipCompress(data);
  // Guards the two index accesses below, which check the magic bytes that open every gzip stream.
  ASSERT_GE(gz.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(gz[0]), 0x1f);
  EXPECT_EQ(static_cast<unsigned char>(gz[1]), 0x8b);
  std::string back;
  ASSERT_TRUE(sensors_analytics::GzipDecompress(gz, &back));
  EXPECT_EQ(back, data);
  // Half a stream runs out of input before its end marker, so it must count as damaged even though
  // some output was produced.
  EXPECT_FALSE(sensors_analytics::GzipDecompress(gz.substr(0, gz.size() / 2), &back));
  EXPECT_FALSE(sensors_analytics::GzipDecompress("plain text", &back));
  // All 10000 bytes fit into one 16384-byte buffer, so the stream is already complete when the
  // limit of 100 is checked, and the call must still fail.
  EXPECT_FALSE(sensors_analytics::GzipDecompress(gz, &back, 100));  // over the output limit
}
