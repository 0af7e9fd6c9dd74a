// The log: level filter, host handler, files, rotation and re-entry.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "dbg.h"
#include "zelrtc.h"
#include "testenv/temp_path.h"

using namespace zelrtc;

namespace {
// Drives the logger through its public calls and checks what reaches a host handler or a file on
// disk. Each fixture test gets its own temporary folder and a reset logger, since level, handler,
// base path and open file belong to the whole process. File tests log, close the logger and read
// the file back; handler tests collect lines in a static list. The last test needs neither and
// checks the masking of secrets on plain strings.
std::string slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

class DbgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmplPath = testenv::tempPath("zelrtc-dbg-XXXXXX");
    // mkdtemp writes the final name over the X characters, so it needs a writable buffer and not a
    // literal.
    char* tmpl = &tmplPath[0];
    dir = mkdtemp(tmpl);
    dbg_reset_for_tests();
    dbg_handler_set(nullptr, nullptr);
    lines().clear();
  }
  void TearDown() override {
    // The logger is reset and the handler removed before the folder is deleted, so nothing later
    // logs into this test's folder or list.
    dbg_reset_for_tests();
    dbg_handler_set(nullptr, nullptr);
    dbg_init(3, DBG_FLAG_ANSI);
    std::error_code ec;
    // The error_code form reports a failed removal without throwing out of TearDown.
    std::filesystem::remove_all(dir, ec);
  }
  // Static because the handler is a plain function without access to the fixture object. SetUp
  // clears the list, as it outlives each test.
  static std::vector<std::pair<int, std::string>>& lines() {
    static std::vector<std::pair<int, std::string>> l;
    return l;
  }
  static void handler(int level, const char* text, int len, void*) {
    // The text is taken by its given length and not by looking for a terminator.
    lines().emplace_back(level, std::string(text, size_t(len)));
  }
  std::string dir;
};
}  // namespace

TEST_F(DbgTest, LevelFilterAndFilePrefix) {
  dbg_init(3, DBG_FLAG_TIME | DBG_FLAG_ANSI);
  const std::string base = dir + "/zelrtc";
  ASSERT_EQ(dbg_logfile_set(base.c_str()), 0);
  // The name is copied while the file is open, since it is needed after dbg_close.
  const std::string file = dbg_current_file_for_tests();
  // rfind with position 0 tests whether the name starts with the base path.
  EXPECT_EQ(file.rfind(base + ".", 0), 0u);
  EXPECT_NE(file.find(".log"), std::string::npos);
  // Level 4 is above the limit of 3, so this line must not reach the file.
  dbg_printf(4, "RTCMGR: hidden debug line");
  dbg_printf(2, "RTCMGR: a warning %d", 42);
  dbg_printf(3, "RTCMGR: ends in newline\n");
  dbg_close();
  const std::string text = slurp(file);
  EXPECT_NE(text.find("===== Log Started: "), std::string::npos);
  EXPECT_EQ(text.find("hidden debug line"), std::string::npos);
  EXPECT_NE(text.find("] [WARN] RTCMGR: a warning 42\n"), std::string::npos);
  // A newline is added only where the message has none. The 16 characters compared are the 15 of
  // the text and a single newline.
  EXPECT_EQ(text.substr(text.size() - 16), "ends in newline\n") << text;
  EXPECT_EQ(text.find("ends in newline\n\n"), std::string::npos);
}

TEST_F(DbgTest, OffDropsEverything) {
  dbg_init(-1, 3);
  dbg_handler_set(&DbgTest::handler, nullptr);
  dbg_printf(0, "alert");
  EXPECT_TRUE(lines().empty());
}

TEST_F(DbgTest, HandlerGetsTheBareTextAndMayNotReenter) {
  dbg_init(5, 3);
  // The handler lambda has no captures, so the counter is static and zeroed for each run.
  static int nested = 0;
  nested = 0;
  dbg_handler_set(
      [](int level, const char* text, int len, void* arg) {
        handler(level, text, len, arg);
        // A handler that logs back: the nested line is dropped, no deadlock.
        ++nested;
        dbg_printf(3, "from inside the handler");
        ZELRTC_WriteLog(3, "also from inside");
      },
      nullptr);
  dbg_printf(3, "TcpClient: [%u] hello", 7u);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0].first, 3);
  EXPECT_EQ(lines()[0].second, "TcpClient: [7] hello");
  // The handler ran once: neither dbg_printf nor ZELRTC_WriteLog called from inside it led back to
  // it.
  EXPECT_EQ(nested, 1);
}

TEST_F(DbgTest, WriteLogMapsLevelsAndLongMessagesAreDropped) {
  dbg_init(5, 3);
  dbg_handler_set(&DbgTest::handler, nullptr);
  ZELRTC_WriteLog(0, "zero");
  ZELRTC_WriteLog(9, "nine");
  ZELRTC_WriteLog(5, "five");
  ASSERT_EQ(lines().size(), 3u);
  // Levels 0 and 9 are both mapped to 3, while 5 is kept.
  EXPECT_EQ(lines()[0].first, 3);
  EXPECT_EQ(lines()[1].first, 3);
  EXPECT_EQ(lines()[2].first, 5);
  lines().clear();
  // A message of 10240 characters is dropped whole, not cut; 10239 is the longest that gets
  // through.
  const std::string big(10240, 'x');
  dbg_printf(3, "%s", big.c_str());
  EXPECT_TRUE(lines().empty());
  dbg_printf(3, "%s", big.substr(0, 10239).c_str());
  EXPECT_EQ(lines().size(), 1u);
}

TEST_F(DbgTest, RotationAndTheFirstBasePathSticks) {
  dbg_init(3, 3);
  // Ten lines of 29 characters and a newline make 300 bytes even without a prefix, enough to pass
  // a limit of 200 and force a new file.
  dbg_set_rotate_size_for_tests(200);
  const std::string base = dir + "/first";
  ASSERT_EQ(dbg_logfile_set(base.c_str()), 0);
  const std::string f0 = dbg_current_file_for_tests();
  for (int i = 0; i < 10; ++i) dbg_printf(3, "line %d with some padding text", i);
  const std::string f1 = dbg_current_file_for_tests();
  EXPECT_NE(f0, f1);
  // A rotated name ends in the eight-digit date, a number counted from 1 and ".log".
  EXPECT_TRUE(std::regex_search(f1, std::regex("\\.[0-9]{8}\\.[1-9][0-9]*\\.log$"))) << f1;
  // A second, different path still writes under the first base.
  ASSERT_EQ(dbg_logfile_set((dir + "/second").c_str()), 0);
  EXPECT_EQ(std::string(dbg_current_file_for_tests()).rfind(base, 0), 0u);
  // A directory that does not exist is not created.
  dbg_reset_for_tests();
  // The reset just above makes the logger forget its first base. Without it this call would stay
  // with "/first" and succeed.
  EXPECT_NE(dbg_logfile_set((dir + "/missing/dir/zelrtc").c_str()), 0);
}

// The day's name of the log is where another program or the user may have
// put something: a link to a user's file, a file hard-linked from elsewhere,
// a FIFO or a folder there stays as it is (the link's file keeps its text,
// nothing waits on the FIFO) and the log goes to the next numbered name. An
// earlier run's log at the name is appended to.
TEST_F(DbgTest, WhatIsAtTheDaysNameIsLeftAndTheLogTakesTheNextName) {
  dbg_init(3, 3);
  const std::string users = "the user's own text\n";
  const std::string notes = dir + "/notes.txt";
  enum Thing { Link, HardLink, Fifo, Folder, EarlierLog };
  const struct {
    const char* what;
    Thing thing;
  } cases[] = {{"a link to a user's file", Link},
               {"a user's file hard-linked there", HardLink},
               {"a FIFO", Fifo},
               {"a folder", Folder},
               {"an earlier run's log", EarlierLog}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dbg_reset_for_tests();
    std::error_code ec;
    // Each case starts from an empty folder, so a numbered log left by the case before cannot
    // shift the expected name.
    for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(e.path(), ec);
    { std::ofstream(notes) << users; }
    const std::string base = dir + "/zelrtc";
    char date[16];
    const time_t now = time(nullptr);
    struct tm tmv;
    // The expected name is built from the local date, so it must be worked out just before the
    // logger opens its file.
    localtime_r(&now, &tmv);
    strftime(date, sizeof date, "%Y%m%d", &tmv);
    const std::string day = base + "." + date + ".log";
    switch (c.thing) {
      case Link:
        ASSERT_EQ(::symlink(notes.c_str(), day.c_str()), 0);
        break;
      case HardLink:
        ASSERT_EQ(::link(notes.c_str(), day.c_str()), 0);
        break;
      case Fifo:
        ASSERT_EQ(::mkfifo(day.c_str(), 0600), 0);
        break;
      case Folder:
        ASSERT_EQ(::mkdir(day.c_str(), 0700), 0);
        break;
      case EarlierLog:
        // An ordinary file with one name, unlike the hard-linked case, where the same file also
        // has the name notes.txt.
        std::ofstream(day) << "an earlier run\n";
        break;
    }
    ASSERT_EQ(dbg_logfile_set(base.c_str()), 0);
    const std::string file = dbg_current_file_for_tests();
    // If midnight passes between building the name and opening the log, the prepared obstacle sits
    // at yesterday's name and the case proves nothing.
    if (file.find(date) == std::string::npos) GTEST_SKIP() << "the day turned meanwhile";
    dbg_printf(3, "RTCMGR: a line of this run");
    dbg_close();
    EXPECT_EQ(slurp(notes), users);
    if (c.thing == EarlierLog) {
      EXPECT_EQ(file, day);
      const std::string text = slurp(day);
      EXPECT_EQ(text.rfind("an earlier run\n", 0), 0u) << text;
      EXPECT_NE(text.find("a line of this run"), std::string::npos) << text;
      // An earlier log is reused under the day's own name, so the checks for a ".1" file do not
      // apply.
      continue;
    }
    EXPECT_EQ(file, base + "." + date + ".1.log");
    EXPECT_NE(slurp(file).find("a line of this run"), std::string::npos);
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and report the user's file.
    ASSERT_EQ(::lstat(day.c_str(), &st), 0);
    // A link count of 2 shows that the hard link still shares its file with notes.txt and was not
    // replaced by a new file.
    const bool same = c.thing == Link       ? S_ISLNK(st.st_mode)
                      : c.thing == HardLink ? S_ISREG(st.st_mode) && st.st_nlink == 2
                      : c.thing == Fifo     ? S_ISFIFO(st.st_mode)
                                            : S_ISDIR(st.st_mode);
    EXPECT_TRUE(same) << "what was at the day's name stays";
  }
}

// Secrets are masked in every line, at any escape depth, whatever the case of
// the key; what is not a secret stays as it was.
TEST(DbgMask, SecretValuesBecomeStarsAndNothingElseChanges) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Whole keys are matched, so "tokens" and "relay_key_index" keep their values. Numbers, null and
  // empty strings stay too. An escaped quote does not end a value, and an unterminated value is
  // masked to the end of the text.
  const Case cases[] = {
      {R"({"pwd":"abc","nat":2})", R"({"pwd":"***","nat":2})"},
      {R"({"relay_token":"se\"cret","n":1})", R"({"relay_token":"***","n":1})"},
      {R"({"sdp":"{\"candidates\":[],\"pwd\":\"abc\"}","x":"y"})",
       R"({"sdp":"{\"candidates\":[],\"pwd\":\"***\"}","x":"y"})"},
      {R"({"a":"{\"b\":\"{\\\"Password\\\":\\\"p\\\\\\\"w\\\"}\"}"})",
       R"({"a":"{\"b\":\"{\\\"Password\\\":\\\"***\\\"}\"}"})"},
      {R"({"accessToken": "t1", "sessionId":"s1","payloadKey":"k"})",
       R"({"accessToken": "***", "sessionId":"***","payloadKey":"***"})"},
      {"GET /x?user=a&token=abc&n=1 done", "GET /x?user=a&token=***&n=1 done"},
      {R"({"relay_key_index":1,"tokens":"keep","pwd":""})",
       R"({"relay_key_index":1,"tokens":"keep","pwd":""})"},
      {R"({"pwd":12,"token":null})", R"({"pwd":12,"token":null})"},
      {"Add candidate: 10.0.0.1:4000", "Add candidate: 10.0.0.1:4000"},
      {R"({"pwd":"unterminated)", R"({"pwd":"***)"},
  };
  for (const Case& c : cases) {
    std::string s = c.in;
    EXPECT_EQ(dbg_mask_secrets(s), c.out) << c.in;
  }
}
