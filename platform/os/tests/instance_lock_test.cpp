#include <filesystem>
#include "os/instance_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <string>

#include "os/process.h"
#include "testenv/temp_path.h"

namespace {

class InstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmplPath = testenv::tempPath("kalmora-lock-test-XXXXXX");
    char* tmpl = &tmplPath[0];
    dir_ = ::mkdtemp(tmpl);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

// A forked child that takes the lock, tells the parent, and waits to be killed.
pid_t holdInChild(const std::string& dir) {
  int p[2];
  if (::pipe(p) != 0) return -1;
  pid_t child = ::fork();
  if (child == 0) {
    ::close(p[0]);
    os::InstanceLock lock("Kalwatch", dir);
    char ok = lock.tryLock() ? '1' : '0';
    if (::write(p[1], &ok, 1) != 1) ::_exit(2);
    for (;;) ::pause();
  }
  ::close(p[1]);
  char ok = 0;
  ssize_t n = ::read(p[0], &ok, 1);
  ::close(p[0]);
  if (n != 1 || ok != '1') {
    os::signalChild(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return -1;
  }
  return child;
}

}  // namespace

TEST_F(InstanceLockTest, SecondHolderIsRefusedUntilTheFirstReleases) {
  os::InstanceLock a("Kalwatch", dir_);
  os::InstanceLock b("Kalwatch", dir_);
  EXPECT_EQ(a.path(), dir_ + "/Kalwatch.lock");
  ASSERT_TRUE(a.tryLock());
  EXPECT_TRUE(a.tryLock());  // holding already
  EXPECT_FALSE(b.tryLock());
  EXPECT_EQ(b.lastError(), EWOULDBLOCK);
  EXPECT_EQ(b.holderPid(), ::getpid());
  a.unlock();
  EXPECT_FALSE(a.isLocked());
  EXPECT_TRUE(b.tryLock());
}

TEST_F(InstanceLockTest, OtherNamesDoNotConflict) {
  os::InstanceLock a("Kalwatch", dir_);
  os::InstanceLock b("Kalmora", dir_);
  EXPECT_TRUE(a.tryLock());
  EXPECT_TRUE(b.tryLock());
}

TEST_F(InstanceLockTest, KilledHolderLeavesNoStaleLock) {
  pid_t child = holdInChild(dir_);
  ASSERT_GT(child, 0);
  os::InstanceLock mine("Kalwatch", dir_);
  EXPECT_FALSE(mine.tryLock());
  EXPECT_EQ(mine.holderPid(), child);

  os::signalChild(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // The lock file is still there, but it no longer locks.
  struct stat st {};
  EXPECT_EQ(::stat(mine.path().c_str(), &st), 0);
  EXPECT_EQ(mine.holderPid(), 0);
  EXPECT_TRUE(mine.tryLock());
}

TEST_F(InstanceLockTest, ProgramsStartedByTheHolderDoNotKeepTheLock) {
  os::InstanceLock a("Kalwatch", dir_);
  ASSERT_TRUE(a.tryLock());
  auto r = os::spawnDetached("/bin/sleep", {"30"});
  ASSERT_GT(r.pid, 0);
  // fork+exec without closing descriptors: close-on-exec alone must drop it.
  pid_t forked = ::fork();
  if (forked == 0) {
    ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  a.unlock();
  os::InstanceLock b("Kalwatch", dir_);
  EXPECT_TRUE(b.tryLock());
  os::signalChild(r.pid, SIGKILL);
  os::signalChild(forked, SIGKILL);
  ::waitpid(r.pid, nullptr, 0);
  ::waitpid(forked, nullptr, 0);
}

TEST_F(InstanceLockTest, RefusesUnsafeNames) {
  for (const char* name : {"", "..", "../x", "a/b"}) {
    os::InstanceLock lock(name, dir_);
    EXPECT_EQ(lock.path(), "") << name;
    EXPECT_FALSE(lock.tryLock()) << name;
  }
}

TEST_F(InstanceLockTest, DefaultFolderFollowsTheEnvironment) {
  std::string saved = std::getenv("KALMORA_LOCK_DIR") ? std::getenv("KALMORA_LOCK_DIR") : "";
  std::string sub = dir_ + "/locks";
  ::setenv("KALMORA_LOCK_DIR", sub.c_str(), 1);
  EXPECT_EQ(os::InstanceLock::defaultFolder(), sub);
  os::InstanceLock lock("Kalwatch");
  EXPECT_EQ(lock.path(), sub + "/Kalwatch.lock");
  EXPECT_TRUE(lock.tryLock());

  ::unsetenv("KALMORA_LOCK_DIR");
  std::string savedRuntime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
  ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
  EXPECT_EQ(os::InstanceLock::defaultFolder(), dir_);
  ::setenv("XDG_RUNTIME_DIR", "relative/path", 1);
  std::string fallback = "/tmp/kalmora-" + std::to_string(::geteuid());
  EXPECT_EQ(os::InstanceLock::defaultFolder(), fallback);
  struct stat st {};
  ASSERT_EQ(::lstat(fallback.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  if (savedRuntime.empty())
    ::unsetenv("XDG_RUNTIME_DIR");
  else
    ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
  if (!saved.empty()) ::setenv("KALMORA_LOCK_DIR", saved.c_str(), 1);
}

// The folder rules with their inputs given: a folder chosen on purpose is used
// or refused, never swapped; a shared /tmp folder another user made first (or
// opened up) gives way to the data root; nothing usable names the refused
// folder and why.
TEST_F(InstanceLockTest, LockFoldersOfOthersAreRefused) {
  const std::string tmpBase = dir_ + "/tmp", root = dir_ + "/root", file = dir_ + "/file";
  ASSERT_EQ(::mkdir(tmpBase.c_str(), 0777), 0);
  ASSERT_EQ(::mkdir(root.c_str(), 0700), 0);
  { FILE* f = std::fopen(file.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
  const std::string shared = tmpBase + "/kalmora-" + std::to_string(::geteuid());

  // Explicit: made when missing; below a file or open to others: refused.
  os::LockFolder f = os::resolveLockFolder((dir_ + "/mine").c_str(), nullptr, tmpBase, root);
  EXPECT_EQ(f.path, dir_ + "/mine");
  EXPECT_EQ(f.problem, "");
  f = os::resolveLockFolder((file + "/locks").c_str(), nullptr, tmpBase, root);
  EXPECT_EQ(f.path, file + "/locks");
  EXPECT_NE(f.problem, "");
  ASSERT_EQ(::mkdir((dir_ + "/open").c_str(), 0700), 0);
  ASSERT_EQ(::chmod((dir_ + "/open").c_str(), 0777), 0);
  f = os::resolveLockFolder((dir_ + "/open").c_str(), nullptr, tmpBase, root);
  EXPECT_EQ(f.problem, "other users have access to it");

  // The shared folder when it is private, made 0700.
  f = os::resolveLockFolder(nullptr, nullptr, tmpBase, root);
  EXPECT_EQ(f.path, shared);
  EXPECT_EQ(f.problem, "");
  // Opened up by someone: the data root, with a note why.
  ASSERT_EQ(::chmod(shared.c_str(), 0755), 0);
  f = os::resolveLockFolder(nullptr, nullptr, tmpBase, root);
  EXPECT_EQ(f.path, root);
  EXPECT_EQ(f.problem, "");
  EXPECT_NE(f.note.find(shared), std::string::npos) << f.note;
  if (::geteuid() == 0) {
    // Made first by another user.
    ASSERT_EQ(::chmod(shared.c_str(), 0700), 0);
    ASSERT_EQ(::chown(shared.c_str(), 65534, 65534), 0);
    f = os::resolveLockFolder(nullptr, nullptr, tmpBase, root);
    EXPECT_EQ(f.path, root);
    EXPECT_NE(f.note.find("belongs to another user"), std::string::npos) << f.note;
    // XDG_RUNTIME_DIR of another user is passed over too.
    f = os::resolveLockFolder(nullptr, shared.c_str(), tmpBase, root);
    EXPECT_EQ(f.path, root);
  }
  // And no data root to fall back to: the shared folder is named as refused.
  f = os::resolveLockFolder(nullptr, nullptr, tmpBase, "");
  EXPECT_EQ(f.path, shared);
  EXPECT_NE(f.problem, "");
}

// The wait for a lock held elsewhere ends as the holder lets it go, not at
// the next try: the tries here are 30 s apart, so only the wake on the
// holder's close can end it within the 10 s the test waits.
TEST_F(InstanceLockTest, AWaitTakesTheLockAsTheHolderEnds) {
  pid_t child = holdInChild(dir_);
  ASSERT_GT(child, 0);
  os::InstanceLock mine("Kalwatch", dir_);
  auto waited = std::async(std::launch::async, [&] { return mine.lockWithin(30000, 30000); });
  os::signalChild(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ASSERT_EQ(waited.wait_for(std::chrono::seconds(10)), std::future_status::ready)
      << "the wait did not wake when the holder ended";
  EXPECT_TRUE(waited.get());
  EXPECT_TRUE(mine.isLocked());
  EXPECT_EQ(mine.holderPid(), ::getpid());
}

TEST_F(InstanceLockTest, AWaitEndsAtItsDeadlineOrAtAnotherError) {
  // A holder in this process that releases during the wait: taken then.
  os::InstanceLock first("Kalwatch", dir_);
  ASSERT_TRUE(first.tryLock());
  os::InstanceLock second("Kalwatch", dir_);
  auto waited = std::async(std::launch::async, [&] { return second.lockWithin(30000, 30000); });
  first.unlock();
  ASSERT_EQ(waited.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_TRUE(waited.get());

  // A holder that stays: refused at the deadline, and told why.
  os::InstanceLock third("Kalwatch", dir_);
  EXPECT_FALSE(third.lockWithin(50, 10));
  EXPECT_EQ(third.lastError(), EWOULDBLOCK);
  EXPECT_FALSE(third.isLocked());

  // A lock file that cannot be made: no wait at all.
  os::InstanceLock nowhere("Kalwatch", dir_ + "/missing/folder");
  EXPECT_FALSE(nowhere.lockWithin(30000, 30000));
  EXPECT_NE(nowhere.lastError(), EWOULDBLOCK);
}

namespace {

std::string readAll(const std::string& path) {
  std::string out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "<none>";
  char buf[256];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  std::fclose(f);
  return out;
}

bool writeAll(const std::string& path, const std::string& text, mode_t mode = 0644) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok && ::chmod(path.c_str(), mode) == 0;
}

}  // namespace

// What is at the lock file's name and is not a lock file of an earlier run
// stays as it is, and the lock is refused with what it is; an earlier run's
// lock file (a pid, or nothing yet) is taken again.
TEST_F(InstanceLockTest, OnlyALockFileOfAnEarlierRunIsTakenAtItsName) {
  const std::string user = dir_ + "/letter.txt", lockPath = dir_ + "/Kalwatch.lock";
  const std::string letter = "Dear user,\nkeep this.\n";
  struct Case {
    const char* name;
    std::function<void()> make;
    int error;  // 0: taken
  } cases[] = {
      {"a user's file", [&] { ASSERT_TRUE(writeAll(lockPath, letter)); }, EEXIST},
      {"a user's file of digits without a line end first", [&] { ASSERT_TRUE(writeAll(lockPath, "12\n34\n")); },
       EEXIST},
      {"a link to a user's file", [&] { ASSERT_EQ(::symlink(user.c_str(), lockPath.c_str()), 0); }, ELOOP},
      {"a dangling link", [&] { ASSERT_EQ(::symlink((dir_ + "/nowhere").c_str(), lockPath.c_str()), 0); }, ELOOP},
      {"a hard link of a user's file", [&] { ASSERT_EQ(::link(user.c_str(), lockPath.c_str()), 0); }, EEXIST},
      {"a hard link of a lock file", [&] {
         ASSERT_TRUE(writeAll(dir_ + "/other.lock", "4242\n", 0600));
         ASSERT_EQ(::link((dir_ + "/other.lock").c_str(), lockPath.c_str()), 0);
       }, EEXIST},
      {"a folder", [&] { ASSERT_EQ(::mkdir(lockPath.c_str(), 0700), 0); }, EISDIR},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(lockPath.c_str(), 0600), 0); }, EEXIST},
      {"an earlier run's lock file", [&] { ASSERT_TRUE(writeAll(lockPath, "4242\n", 0600)); }, 0},
      {"an earlier run's empty lock file", [&] { ASSERT_TRUE(writeAll(lockPath, "", 0600)); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_);
    ASSERT_EQ(::mkdir(dir_.c_str(), 0700), 0);
    ASSERT_TRUE(writeAll(user, letter));
    c.make();
    struct stat before {};
    ASSERT_EQ(::lstat(lockPath.c_str(), &before), 0);
    const std::string held = S_ISREG(before.st_mode) ? readAll(lockPath) : "";

    os::InstanceLock lock("Kalwatch", dir_);
    EXPECT_EQ(lock.tryLock(), c.error == 0);
    EXPECT_EQ(lock.lastError(), c.error) << std::strerror(lock.lastError());
    EXPECT_FALSE(lock.lockWithin(20, 5) && c.error != 0) << "a wait took it";
    struct stat after {};
    ASSERT_EQ(::lstat(lockPath.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "what was at the name was replaced";
    EXPECT_EQ(readAll(user), letter) << "the user's file was written";
    struct stat userSt {};
    ASSERT_EQ(::stat(user.c_str(), &userSt), 0);
    EXPECT_EQ(userSt.st_mode & 0777, 0644u);
    if (c.error != 0) {
      if (S_ISREG(before.st_mode)) EXPECT_EQ(readAll(lockPath), held) << "the file at the name was written";
    } else {
      EXPECT_EQ(readAll(lockPath), std::to_string(::getpid()) + "\n");
      EXPECT_EQ(lock.holderPid(), ::getpid());
    }
  }
}

// A lock folder a user names is taken only when no one else can enter it:
// KALMORA_LOCK_DIR open to others is refused (never another folder), an
// XDG_RUNTIME_DIR open to others is passed over for the program's own folder
// in /tmp.
TEST_F(InstanceLockTest, ANamedLockFolderOthersCanEnterIsNotTaken) {
  const std::string tmpBase = dir_ + "/tmp", root = dir_ + "/root";
  ASSERT_EQ(::mkdir(tmpBase.c_str(), 0777), 0);
  ASSERT_EQ(::mkdir(root.c_str(), 0700), 0);
  const std::string shared = tmpBase + "/kalmora-" + std::to_string(::geteuid());
  for (const mode_t mode : {0755, 0750, 0711, 0701}) {
    SCOPED_TRACE(mode);
    const std::string named = dir_ + "/named-" + std::to_string(mode);
    ASSERT_EQ(::mkdir(named.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(named.c_str(), mode), 0);
    os::LockFolder f = os::resolveLockFolder(named.c_str(), nullptr, tmpBase, root);
    EXPECT_EQ(f.path, named);
    EXPECT_EQ(f.problem, "other users have access to it");
    f = os::resolveLockFolder(nullptr, named.c_str(), tmpBase, root);
    EXPECT_EQ(f.path, shared);
    EXPECT_EQ(f.problem, "");
    struct stat st {};
    ASSERT_EQ(::lstat(shared.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  const std::string privateOne = dir_ + "/private";
  ASSERT_EQ(::mkdir(privateOne.c_str(), 0700), 0);
  EXPECT_EQ(os::resolveLockFolder(privateOne.c_str(), nullptr, tmpBase, root).problem, "");
  EXPECT_EQ(os::resolveLockFolder(nullptr, privateOne.c_str(), tmpBase, root).path, privateOne);
}
