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
//
// A run that ends without its removal (killed by a signal, a crash) leaves
// its folder: the next run of the same program removes the folders of its
// own runs whose owner has gone (testenv/run_folders.h).
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "testenv/run_folders.h"

namespace {

std::string g_runDir;
pid_t g_owner = -1;

constexpr char kRunPrefix[] = "kalmora-test-";
constexpr char kOwnerFile[] = "owner";

int openUp(const char* path, const struct stat* st, int type, struct FTW*) {
  // A folder a test made read-only still has its entries removed.
  if (type == FTW_D && st->st_uid == ::getuid()) ::chmod(path, 0700);
  return 0;
}
int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

void removeTree(const std::string& path) {
  ::nftw(path.c_str(), openUp, 16, FTW_PHYS);
  ::nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void removeRunDir() {
  // Only the process that made the folder removes it (not a forked child).
  if (g_runDir.empty() || ::getpid() != g_owner) return;
  removeTree(g_runDir);
}

std::string programName() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  const std::string exe(buf, size_t(n));
  return exe.substr(exe.rfind('/') + 1);
}

// The owner file of a run folder: this process's ID and program name, under
// an flock that this process holds until it ends (the kernel lets it go
// however the process ends; a forked child shares it, a started program does
// not get it). Made under another name and renamed, so that the owner file
// is never seen unlocked while its owner lives.
void markOwner(const std::string& runDir) {
  const std::string made = runDir + "/" + kOwnerFile + ".new", owner = runDir + "/" + kOwnerFile;
  const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    ::unlink(made.c_str());
    return;
  }
  const std::string text = "pid=" + std::to_string(long(::getpid())) + "\nprogram=" + programName() + "\n";
  const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
  if (!written || ::rename(made.c_str(), owner.c_str()) != 0) {
    ::close(fd);
    ::unlink(made.c_str());
    return;
  }
  // Kept open (and locked) for the life of the process.
}

}  // namespace

namespace testenv {

std::vector<std::string> removeLeftRunFolders(const std::string& parent, const std::string& program) {
  std::vector<std::string> removed;
  if (parent.empty() || program.empty()) return removed;
  DIR* dir = ::opendir(parent.c_str());
  if (!dir) return removed;
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir))
    if (std::strncmp(e->d_name, kRunPrefix, sizeof kRunPrefix - 1) == 0) names.emplace_back(e->d_name);
  ::closedir(dir);
  for (const std::string& name : names) {
    const std::string path = parent + "/" + name;
    struct stat st {};
    // Only real folders of this user; a link named so is not followed.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) continue;
    const std::string owner = path + "/" + kOwnerFile;
    const int fd = ::open(owner.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;  // no owner file (yet): not known to be left
    char text[512] = {0};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    const std::string want = "\nprogram=" + program + "\n";
    // A run of another program is that program's to clean; one whose owner
    // still holds the lock is running.
    if (n > 0 && std::strstr(text, want.c_str()) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      removeTree(path);
      removed.push_back(path);
    }
    ::close(fd);
  }
  return removed;
}

}  // namespace testenv

namespace {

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
      const std::string parent = tmp && *tmp == '/' ? tmp : "/tmp";
      // What runs of this program killed before their end left there.
      testenv::removeLeftRunFolders(parent, programName());
      std::string pattern = parent + "/" + kRunPrefix + "XXXXXX";
      if (::mkdtemp(&pattern[0])) {
        made = pattern;
        markOwner(made);
      }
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
