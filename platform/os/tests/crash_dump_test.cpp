#include <filesystem>
#include "os/crash_dump.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>
#include "testenv/temp_path.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAsan = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAsan = true;
#else
constexpr bool kAsan = false;
#endif
#else
constexpr bool kAsan = false;
#endif

std::vector<std::string> listDir(const std::string& dir) {
  std::vector<std::string> out;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return out;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") out.push_back(n);
  }
  ::closedir(d);
  return out;
}

std::string readFile(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Every .dmp file below the crash folder's day folders.
std::vector<std::string> dumpsBelow(const std::string& crashDir) {
  std::vector<std::string> out;
  for (const auto& day : listDir(crashDir)) {
    struct stat st {};
    std::string dayPath = crashDir + "/" + day;
    if (::stat(dayPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    for (const auto& f : listDir(dayPath)) out.push_back(dayPath + "/" + f);
  }
  return out;
}

// What the compiler places in the vtable slot of a pure virtual function.
// Called directly: an optimiser may see through any C++ way of reaching it.
extern "C" void __cxa_pure_virtual();

#pragma GCC diagnostic ignored "-Winfinite-recursion"
#pragma GCC diagnostic ignored "-Wterminate"
__attribute__((noinline)) int recurse(int depth) {
  volatile char pad[512];
  pad[0] = static_cast<char>(depth);
  return recurse(depth + 1) + pad[0];
}

volatile int g_zero = 0;
volatile int g_one = 7;
volatile int g_sink = 0;
char* volatile g_keep = nullptr;
volatile int* volatile g_nowhere = nullptr;

// Not instrumented: the sanitizers would stop these faults before they happen.
__attribute__((noinline, no_sanitize_undefined)) int divide(int a, int b) { return a / b; }
__attribute__((noinline, no_sanitize_undefined, no_sanitize_address)) void writeNull(int value) {
  *g_nowhere = value;
}

void throwInNoexcept() noexcept { throw std::runtime_error("no one catches this"); }

class CrashDumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmplPath = testenv::tempPath("kalmora-crash-test-XXXXXX");
    char* tmpl = &tmplPath[0];
    root_ = ::mkdtemp(tmpl);
    crashDir_ = root_ + "/CrashDir";
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // Runs fn in a child that installed the handlers; returns the wait status.
  int crashInChild(const std::function<void()>& fn, std::time_t fixedTime = 0) {
    pid_t pid = ::fork();
    if (pid == 0) {
      if (!os::installCrashHandlers(crashDir_)) ::_exit(90);
      if (fixedTime) os::setCrashDumpTimeForTests(fixedTime);
      fn();
      ::_exit(91);  // the failure did not end the process
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
  }

  std::string root_;
  std::string crashDir_;
};

struct CrashCase {
  const char* name;
  const char* kind;
  std::function<void()> fn;
};

TEST_F(CrashDumpTest, EachFailureLeavesOneDumpOfItsKindAndTheFlag) {
  const std::vector<CrashCase> cases = {
      {"null pointer write", "Unhandled", [] { writeNull(1); }},
      {"raised SIGSEGV", "signal_11", [] { ::raise(SIGSEGV); }},
      {"abort", "signal_6", [] { std::abort(); }},
      {"SIGBUS sent by kill", "signal_7", [] { ::kill(::getpid(), SIGBUS); }},
#if defined(__x86_64__)
      {"integer division by zero", "Unhandled",
       [] {
         g_sink = divide(g_one, g_zero);
       }},
#endif
      {"uncaught exception", "terminate", [] { throwInNoexcept(); }},
      {"pure virtual call", "purecall", [] { __cxa_pure_virtual(); }},
      {"fault on another thread", "Unhandled",
       [] {
         std::thread t([] { writeNull(2); });
         t.join();
       }},
      {"stack overflow", "overflow", [] { recurse(0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(crashDir_);
    int status = crashInChild(c.fn);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);

    std::vector<std::string> dumps = dumpsBelow(crashDir_);
    ASSERT_EQ(dumps.size(), 1u);
    const std::string& dump = dumps[0];
    std::string file = dump.substr(dump.rfind('/') + 1);
    // <kind>-<yyyyMMdd>_<HHmmss>.dmp in the day folder <yyyy-MM-dd>.
    EXPECT_EQ(file.rfind(std::string(c.kind) + "-", 0), 0u) << file;
    std::string stamp = file.substr(std::strlen(c.kind) + 1);
    ASSERT_EQ(stamp.size(), std::string("20240517_143045.dmp").size()) << file;
    std::string day = dump.substr(crashDir_.size() + 1, 10);
    EXPECT_EQ(day.substr(0, 4) + day.substr(5, 2) + day.substr(8, 2), stamp.substr(0, 8));
    struct stat st {};
    ASSERT_EQ(::stat(dump.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    std::string text = readFile(dump);
    EXPECT_NE(text.find("kind: " + std::string(c.kind) + "\n"), std::string::npos);
    EXPECT_NE(text.find("\nCall stack:\n"), std::string::npos);
    EXPECT_NE(text.find("\nMemory maps:\n"), std::string::npos);
    EXPECT_NE(text.find("End of dump\n"), std::string::npos) << "dump not complete";

    std::vector<os::PendingCrash> pending = os::readPendingCrashes(crashDir_);
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].kind, c.kind);
    EXPECT_EQ(pending[0].dumpPath, dump);
  }
}

TEST_F(CrashDumpTest, FailedAllocationIsDumpedAsNewFailed) {
  if (kAsan) GTEST_SKIP() << "the address sanitizer reports failed allocations itself";
  int status = crashInChild([] {
    volatile size_t huge = static_cast<size_t>(1) << 62;
    g_keep = new char[huge];
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::vector<std::string> dumps = dumpsBelow(crashDir_);
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_NE(dumps[0].find("/new_failed-"), std::string::npos);
}

TEST_F(CrashDumpTest, TwoCrashesInOneSecondKeepBothDumps) {
  const std::time_t t = 1715956245;  // one fixed second for both
  for (int i = 0; i < 2; ++i) {
    int status = crashInChild([] { std::abort(); }, t);
    ASSERT_TRUE(WIFEXITED(status));
  }
  std::vector<std::string> dumps = dumpsBelow(crashDir_);
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_NE(dumps[0], dumps[1]);
  std::vector<os::PendingCrash> pending = os::takePendingCrashes(crashDir_);
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_NE(pending[0].dumpPath, pending[1].dumpPath);
  // The second one carries a counter before the extension.
  EXPECT_NE(pending[1].dumpPath.find("-2.dmp"), std::string::npos) << pending[1].dumpPath;
  // Taken: the flag is gone and a second take finds nothing.
  EXPECT_TRUE(os::readPendingCrashes(crashDir_).empty());
  EXPECT_TRUE(os::takePendingCrashes(crashDir_).empty());
}

TEST_F(CrashDumpTest, SignalDumpHoldsRegistersAndResolvedLibraryFrames) {
  int status = crashInChild([] { std::abort(); });
  ASSERT_TRUE(WIFEXITED(status));
  std::vector<std::string> dumps = dumpsBelow(crashDir_);
  ASSERT_EQ(dumps.size(), 1u);
  std::string text = readFile(dumps[0]);
  EXPECT_NE(text.find("signal: 6 (SIGABRT)"), std::string::npos);
#if defined(__x86_64__)
  EXPECT_NE(text.find("\nrip 0x"), std::string::npos);
  EXPECT_NE(text.find("\nrsp 0x"), std::string::npos);
#endif
  std::string stack = os::callStackText(dumps[0]);
  EXPECT_EQ(stack.rfind("Call stack:\n0: ", 0), 0u) << stack;
  // abort() lives in the C library, whose symbols the dynamic table resolves.
  EXPECT_NE(stack.find(": abort (0x"), std::string::npos) << stack;
  EXPECT_NE(stack.back(), '\n');
}

TEST_F(CrashDumpTest, CallStackTextFormat) {
  ::mkdir(crashDir_.c_str(), 0700);
  const std::string path = crashDir_ + "/synthetic.dmp";
  std::ofstream(path) << "Kalmora crash dump\nkind: Unhandled\nCall stack:\n"
                         "/opt/k/kalmora(_ZN3foo3barEv+0x10)[0x1010]\n"
                         "/lib/libc.so.6(abort+0x1f) [0x7f00000000af]\n"
                         "/opt/k/kalmora(+0x1234) [0x55550001234]\n"
                         "garbage without a counter\n"
                         "[0xdeadbeef]\n"
                         "Memory maps:\n00400000-00401000 r-xp 0 0:0 0 /x(+0x1) [0x9]\nEnd of dump\n";
  EXPECT_EQ(os::callStackText(path),
            "Call stack:\n"
            "0: foo::bar() (0x1000)\n"
            "1: abort (0x7f0000000090)\n"
            "2: Unknown function (0x55550001234)\n"
            "3: Unknown function (0xdeadbeef)");
  EXPECT_EQ(os::callStackText(crashDir_ + "/missing.dmp"), "Call stack:");
}

TEST(CrashDumpParse, FrameLines) {
  struct Case {
    const char* line;
    bool ok;
    const char* symbol;
    unsigned long offset;
    unsigned long pc;
  } cases[] = {
      {"/a/b.so(func+0x2a) [0x7f12]", true, "func", 0x2a, 0x7f12},
      {"/a/b(+0x10) [0x1010]", true, "", 0x10, 0x1010},
      {"/a/b() [0x20]", true, "", 0, 0x20},
      {"[0xabc]", true, "", 0, 0xabc},
      {"/a/b(f+0x1)", false, "", 0, 0},
      {"/a/b(f+0x1) [0xzz]", false, "", 0, 0},
      {"", false, "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::string sym = "?";
    unsigned long off = 99, pc = 99;
    EXPECT_EQ(os::parseFrameLine(c.line, &sym, &off, &pc), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(sym, c.symbol);
    EXPECT_EQ(off, c.offset);
    EXPECT_EQ(pc, c.pc);
  }
}

TEST_F(CrashDumpTest, DumpWrittenOnRequestKeepsTheProcessAndFlagsIt) {
  // In a child, so the handlers stay out of the test program.
  pid_t pid = ::fork();
  if (pid == 0) {
    if (!os::installCrashHandlers(crashDir_)) ::_exit(90);
    std::string a = os::writeCrashDump("watch dog/hang");
    std::string b = os::writeCrashDump("");
    ::_exit(!a.empty() && b.empty() && a.find("/watch_dog_hang-") != std::string::npos ? 0 : 92);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::vector<os::PendingCrash> pending = os::takePendingCrashes(crashDir_);
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].kind, "watch_dog_hang");
  EXPECT_FALSE(os::exceptionInfoKind(pending[0].kind));
  EXPECT_TRUE(os::exceptionInfoKind("Unhandled"));
  EXPECT_TRUE(os::exceptionInfoKind("overflow"));
  EXPECT_FALSE(os::exceptionInfoKind("signal_11"));
}

// A user's file hard-linked at the flag's name takes no line: the dump is
// still written and its path given, the user's file keeps its bytes.
TEST_F(CrashDumpTest, AUsersFileHardLinkedAtTheFlagsNameIsLeftAsItIs) {
  const std::string users = root_ + "/notes.txt";
  const std::string letter = "a user's own lines\n";
  std::ofstream(users) << letter;
  ASSERT_EQ(::mkdir(crashDir_.c_str(), 0700), 0);
  ASSERT_EQ(::link(users.c_str(), (crashDir_ + "/crash.flag").c_str()), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    if (!os::installCrashHandlers(crashDir_)) ::_exit(90);
    ::_exit(os::writeCrashDump("watch dog/hang").empty() ? 92 : 0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the dump itself was not written";
  std::ifstream in(users);
  const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(now, letter);
}

TEST_F(CrashDumpTest, RefusesAnEmptyOrOverlongFolder) {
  pid_t pid = ::fork();
  if (pid == 0) {
    bool empty = os::installCrashHandlers("");
    bool longOne = os::installCrashHandlers("/tmp/" + std::string(2000, 'x'));
    ::_exit(!empty && !longOne && !os::crashHandlersInstalled() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A crash folder that cannot be made (a file of its name is in the way) is
// told with its reason, the handlers being installed all the same; one that
// can be made is told as in place.
TEST_F(CrashDumpTest, SaysWhetherTheFolderIsInPlace) {
  std::ofstream(crashDir_) << "in the way";
  pid_t pid = ::fork();
  if (pid == 0) {
    int blocked = -1, made = -1;
    const bool first = os::installCrashHandlers(crashDir_, &blocked);
    const bool second = os::installCrashHandlers(crashDir_ + "2/day", &made);
    struct stat st {};
    const bool there = ::stat((crashDir_ + "2/day").c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    ::_exit(first && second && blocked == ENOTDIR && made == 0 && there && os::crashHandlersInstalled() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(CrashDumpTest, FlagLinesThatDoNotParseAreSkipped) {
  ::mkdir(crashDir_.c_str(), 0700);
  std::ofstream(crashDir_ + "/crash.flag") << "Unhandled\t/x/a.dmp\nno tab here\n\t/x/b.dmp\nsignal_6\trelative.dmp\n";
  std::vector<os::PendingCrash> pending = os::takePendingCrashes(crashDir_);
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].kind, "Unhandled");
  EXPECT_EQ(pending[0].dumpPath, "/x/a.dmp");
}

}  // namespace
