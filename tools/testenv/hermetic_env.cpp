// The environment of a test run, set before main() of every test program.
//
// Several copies of the suite, or the demo, may run on one machine (several
// checkouts, CI runners sharing a host). A test reaches only what it started
// itself, so whatever the shell that started it holds:
//  - KALMORA_HOME and KALMORA_LOCK_DIR are folders of this process (removed
//    when it ends): its database, ini, logs, instance guard and socket are its
//    own; a run of the program that it starts itself (a death test's) keeps
//    its folder inside this one's (KALMORA_TEST_RUN_DIR, KALMORA_TEST_RUN_PID);
//  - TMPDIR is a folder of that one too: what a test or a program it starts
//    writes to the temporary folder goes when the run ends, and two copies of
//    a suite never meet there;
//  - the LAN search has no target (ORVALINK_SEARCH_TARGETS empty): a test that
//    searches names its own devsim's search port;
//  - the cloud, upgrade and analytics hosts are a closed port of 127.0.0.1
//    (KALMORA_CLOUD_URL, KALMORA_ANALYTICS_URL), never the built-in internet
//    hosts or another run's cloud; a test that needs a cloud sets its own;
//  - the log lines go to the discard port (KALMORA_LOG_PORT=9), not to a log
//    viewer that another run may have open;
//  - the demo's device login and the stand-in cloud login are not inherited.
// A test or fixture may set any of these again for what it starts.
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string g_runDir;
pid_t g_owner = -1;

int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

void removeRunDir() {
  // Only the process that made the folder removes it (not a forked child).
  if (g_runDir.empty() || ::getpid() != g_owner) return;
  ::nftw(g_runDir.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// A test program started by another one (gtest's "threadsafe" death tests
// run the program again for the case) makes its folder inside the starting
// program's: such a child ends with _exit and never removes its own, the
// starting program's removal takes it along. Only the folder of the process
// that started this one is taken, never one a shell passed on.
std::string runDirIn(const char* parent, const char* parentPid) {
  if (!parent || *parent != '/' || !parentPid || std::atol(parentPid) != long(::getppid())) return std::string();
  struct stat st {};
  if (::stat(parent, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return std::string();
  std::string pattern = std::string(parent) + "/kalmora-test-XXXXXX";
  return ::mkdtemp(&pattern[0]) ? pattern : std::string();
}

struct HermeticEnvironment {
  HermeticEnvironment() {
    std::string made = runDirIn(std::getenv("KALMORA_TEST_RUN_DIR"), std::getenv("KALMORA_TEST_RUN_PID"));
    if (made.empty()) {
      const char* tmp = std::getenv("TMPDIR");
      std::string pattern = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/kalmora-test-XXXXXX";
      if (::mkdtemp(&pattern[0])) made = pattern;
    }
    if (!made.empty()) {
      g_runDir = made;
      g_owner = ::getpid();
      ::setenv("KALMORA_TEST_RUN_DIR", g_runDir.c_str(), 1);
      ::setenv("KALMORA_TEST_RUN_PID", std::to_string(long(g_owner)).c_str(), 1);
      const std::string home = g_runDir + "/home", locks = g_runDir + "/locks";
      ::mkdir(home.c_str(), 0700);
      ::mkdir(locks.c_str(), 0700);
      ::setenv("KALMORA_HOME", home.c_str(), 1);
      ::setenv("KALMORA_LOCK_DIR", locks.c_str(), 1);
      // Scratch files, pictures and logs of the run (QDir::tempPath, mkstemp
      // under TMPDIR, the programs it starts) go with the rest of it.
      const std::string scratch = g_runDir + "/tmp";
      if (::mkdir(scratch.c_str(), 0700) == 0) ::setenv("TMPDIR", scratch.c_str(), 1);
      std::atexit(removeRunDir);
    }
    ::setenv("ORVALINK_SEARCH_TARGETS", "", 1);
    ::setenv("KALMORA_CLOUD_URL", "http://127.0.0.1:1", 1);
    ::setenv("KALMORA_ANALYTICS_URL", "http://127.0.0.1:1", 1);
    ::setenv("KALMORA_LOG_PORT", "9", 1);
    for (const char* name : {"KALMORA_DEFAULT_DEVICE_USER", "KALMORA_DEFAULT_DEVICE_PASSWORD", "KALMORA_CLOUD_LOGIN_USER",
                             "KALMORA_CLOUD_LOGIN_PASSWORD_FILE", "KALMORA_DRIVES"})
      ::unsetenv(name);
  }
};

const HermeticEnvironment g_environment;

}  // namespace
