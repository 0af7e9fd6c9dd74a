// A file the program made, removed or renamed while another program
// exchanges it with its own file at full rate (RENAME_EXCHANGE): the other
// program's file is never removed or renamed, whatever instant the act
// falls on; the program's file is acted on only when it is the one taken.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QStringList>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "os/own_files.h"
#include "testenv/killed_act.h"
#include "testenv/temp_path.h"

namespace {

namespace fs = std::filesystem;

// Where the file of that inode is below folder (its path), or empty.
std::string pathOfInode(const fs::path &folder, ino_t ino) {
  for (const fs::directory_entry &e : fs::recursive_directory_iterator(folder)) {
    struct stat st {};
    if (::lstat(e.path().c_str(), &st) == 0 && st.st_ino == ino) return e.path().string();
  }
  return std::string();
}

std::string textOf(const std::string &path) {
  std::ifstream in(path);
  std::string s;
  std::getline(in, s);
  return s;
}

}  // namespace

TEST(OwnFiles, AnExchangerRacingTheActNeverTouchesTheOtherFile) {
  std::string t = testenv::tempPath("own-files-XXXXXX");
  ASSERT_NE(::mkdtemp(&t[0]), nullptr);
  const fs::path dir(t);
  int error = 0;
  const os::ownfiles::Fd at = os::ownfiles::openFolder(QString::fromStdString(t), &error);
  ASSERT_TRUE(at.ok()) << error;
  int done = 0, left = 0;
  for (const bool rename : {false, true}) {
    for (int i = 0; i < 300; ++i) {
      std::ofstream((dir / "made.mp4").string()) << "the program's";
      std::ofstream((dir / "users.mp4").string()) << "the user's";
      struct stat made {}, users {};
      ASSERT_EQ(::lstat((dir / "made.mp4").c_str(), &made), 0);
      ASSERT_EQ(::lstat((dir / "users.mp4").c_str(), &users), 0);
      std::atomic<bool> stop{false};
      std::thread exchanger([&] {
        while (!stop.load(std::memory_order_relaxed))
          ::renameat2(at.get(), "made.mp4", at.get(), "users.mp4", RENAME_EXCHANGE);
      });
      const os::ownfiles::OwnAct act = os::ownfiles::actOnOwnFile(
          at.get(), QStringLiteral("made.mp4"), made.st_dev, made.st_ino,
          rename ? QStringList{QStringLiteral("made_incomplete.mp4")} : QStringList());
      stop = true;
      exchanger.join();
      const std::string userNow = pathOfInode(dir, users.st_ino);
      ASSERT_FALSE(userNow.empty()) << "the user's file was removed (" << i << ")";
      EXPECT_EQ(textOf(userNow), "the user's");
      EXPECT_NE(fs::path(userNow).filename(), "made_incomplete.mp4") << "the user's file was renamed";
      const std::string madeNow = pathOfInode(dir, made.st_ino);
      if (act.result == os::ownfiles::OwnAct::Done) {
        ++done;
        if (rename)
          EXPECT_EQ(fs::path(madeNow).filename(), "made_incomplete.mp4");
        else
          EXPECT_TRUE(madeNow.empty()) << madeNow;
      } else {
        ++left;
        EXPECT_FALSE(madeNow.empty()) << "a file not acted on is gone";
      }
      for (const fs::directory_entry &e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    }
  }
  fs::remove_all(dir);
  std::cout << done << " acts done, " << left << " files left as the exchanger moved them\n";
}

// What an act killed between its take and its act leaves in the folder's own
// folder is brought back: under its name at the next act there, else (its
// name taken meanwhile) under a free numbered name, the other file as it
// was; left while its process still acts.
namespace {

struct Folder {
  fs::path dir;
  os::ownfiles::Fd at;
  Folder() {
    std::string t = testenv::tempPath("own-restore-XXXXXX");
    if (::mkdtemp(&t[0])) dir = t;
    int error = 0;
    at = os::ownfiles::openFolder(QString::fromStdString(t), &error);
  }
  ~Folder() { fs::remove_all(dir); }
  fs::path own() const { return dir / os::ownfiles::kOwnFolder; }
  void write(const std::string &name, const std::string &text) const { std::ofstream((dir / name).string()) << text; }
  ino_t inode(const fs::path &p) const {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_ino : 0;
  }
  std::vector<std::string> ownNames() const {
    std::vector<std::string> names;
    if (fs::is_directory(fs::symlink_status(own())))
      for (const fs::directory_entry &e : fs::directory_iterator(own())) names.push_back(e.path().filename().string());
    return names;
  }
};

// A pid that runs no process: a child's, reaped.
pid_t deadPid() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

}  // namespace

TEST(OwnFiles, WhatAKilledActTookComesBackAtTheNextAct) {
  Folder f;
  ASSERT_TRUE(f.at.ok());
  f.write("users.mp4", "the user's");
  f.write("made.mp4", "the program's");
  const ino_t users = f.inode(f.dir / "users.mp4");
  const pid_t child = testenv::startActStoppedAfterTake(f.dir.string(), "users.mp4");
  ASSERT_GT(child, 0) << "the child took nothing";
  ASSERT_EQ(f.ownNames().size(), 1u);
  // While the act runs, what it took is its own; nothing in the folder is
  // moved while an act holds it, not even what a dead process left.
  const std::string earlier = std::to_string(deadPid()) + "-1-earlier.mp4";
  std::ofstream((f.own() / earlier).string()) << "left earlier";
  EXPECT_TRUE(os::ownfiles::restoreLeftovers(f.at.get()).isEmpty());
  EXPECT_EQ(f.ownNames().size(), 2u);
  testenv::killAct(child);
  ASSERT_FALSE(fs::exists(f.dir / "users.mp4"));

  struct stat made {};
  ASSERT_EQ(::lstat((f.dir / "made.mp4").c_str(), &made), 0);
  const os::ownfiles::OwnAct act =
      os::ownfiles::actOnOwnFile(f.at.get(), QStringLiteral("made.mp4"), made.st_dev, made.st_ino);
  EXPECT_EQ(act.result, os::ownfiles::OwnAct::Done) << act.why.toStdString();
  EXPECT_EQ(f.inode(f.dir / "users.mp4"), users) << "the user's file is not back under its name";
  EXPECT_EQ(textOf((f.dir / "users.mp4").string()), "the user's");
  EXPECT_EQ(act.restored.size(), 2);
  EXPECT_EQ(textOf((f.dir / "earlier.mp4").string()), "left earlier");
  EXPECT_FALSE(fs::exists(f.own())) << "the program's folder is left, empty or not";
}

TEST(OwnFiles, WhatAKilledActTookComesBackUnderAFreeNameWhereItsNameIsTaken) {
  Folder f;
  ASSERT_TRUE(f.at.ok());
  f.write("users.mp4", "the user's");
  f.write("users-2.mp4", "the user's second");
  const ino_t users = f.inode(f.dir / "users.mp4");
  ASSERT_TRUE(testenv::leaveTakenByKilledAct(f.dir.string(), "users.mp4"));
  f.write("users.mp4", "made meanwhile");
  const ino_t meanwhile = f.inode(f.dir / "users.mp4");
  const QList<os::ownfiles::Restored> back = os::ownfiles::restoreLeftovers(f.at.get());
  ASSERT_EQ(back.size(), 1);
  EXPECT_EQ(back.first().name.toStdString(), "users.mp4");
  EXPECT_EQ(back.first().as.toStdString(), "users-3.mp4");
  EXPECT_EQ(back.first().path.toStdString(), (f.dir / "users-3.mp4").string());
  EXPECT_EQ(f.inode(f.dir / "users-3.mp4"), users);
  EXPECT_EQ(textOf((f.dir / "users-3.mp4").string()), "the user's");
  EXPECT_EQ(f.inode(f.dir / "users.mp4"), meanwhile) << "the file made meanwhile was replaced";
  EXPECT_EQ(textOf((f.dir / "users.mp4").string()), "made meanwhile");
  EXPECT_EQ(textOf((f.dir / "users-2.mp4").string()), "the user's second");
  EXPECT_FALSE(fs::exists(f.own()));
}

// Entries no dead process left: of a process that runs and started before
// them (this one, as a program that takes without the lock would leave
// them), and names of any other form, stay as they are; beside them, a dead
// process's link and FIFO go back as they are, neither followed nor opened.
TEST(OwnFiles, OnlyWhatADeadProcessLeftIsMovedAndNothingIsFollowed) {
  Folder f;
  ASSERT_TRUE(f.at.ok());
  ASSERT_EQ(::mkdir(f.own().c_str(), 0700), 0);
  const std::string live = std::to_string(::getpid()) + "-7-live.mp4";
  const std::string dead = std::to_string(deadPid());
  const std::vector<std::string> leftAlone = {live,         "kept.mp4",      "0-1-zero.mp4", "12-x-letters.mp4",
                                              "12--empty", "12-3-",          "-3-nopid",     "012-3-leading.mp4",
                                              "99999999999999999999-1-big"};
  for (const std::string &n : leftAlone) std::ofstream((f.own() / n).string()) << n;
  fs::create_directory(f.dir / "elsewhere");
  std::ofstream((f.dir / "elsewhere" / "target").string()) << "the link's target";
  ASSERT_EQ(::symlink("elsewhere/target", (f.own() / (dead + "-1-link.mp4")).c_str()), 0);
  ASSERT_EQ(::mkfifo((f.own() / (dead + "-2-fifo.mp4")).c_str(), 0600), 0);

  static QStringList logged;
  logged.clear();
  const QtMessageHandler before =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) { logged << text; });
  const QList<os::ownfiles::Restored> back = os::ownfiles::restoreLeftovers(f.at.get());
  EXPECT_TRUE(os::ownfiles::restoreLeftovers(f.at.get()).isEmpty());
  qInstallMessageHandler(before);
  EXPECT_EQ(back.size(), 2);
  // Each name left is said once, however often the folder is looked at.
  EXPECT_EQ(logged.filter("/kept.mp4 is left").size(), 1) << logged.join('\n').toStdString();
  EXPECT_EQ(logged.filter("/12-x-letters.mp4 is left").size(), 1);
  struct stat st {};
  ASSERT_EQ(::lstat((f.dir / "link.mp4").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link is not back as a link";
  EXPECT_EQ(textOf((f.dir / "elsewhere" / "target").string()), "the link's target");
  ASSERT_EQ(::lstat((f.dir / "fifo.mp4").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  for (const std::string &n : leftAlone) EXPECT_EQ(textOf((f.own() / n).string()), n) << n << " was moved";
  EXPECT_EQ(f.ownNames().size(), leftAlone.size());
}

// The program's folder itself a link (to a folder a dead process's entry is
// in): nothing is moved through it.
TEST(OwnFiles, AProgramFolderThatIsALinkIsNeverFollowed) {
  Folder f;
  ASSERT_TRUE(f.at.ok());
  fs::create_directory(f.dir / "other");
  const std::string entry = std::to_string(deadPid()) + "-1-users.mp4";
  std::ofstream((f.dir / "other" / entry).string()) << "elsewhere";
  ASSERT_EQ(::symlink("other", f.own().c_str()), 0);
  EXPECT_TRUE(os::ownfiles::restoreLeftovers(f.at.get()).isEmpty());
  EXPECT_EQ(os::ownfiles::restoreLeftoversOf(QString::fromStdString(f.dir.string())).size(), 0);
  EXPECT_EQ(textOf((f.dir / "other" / entry).string()), "elsewhere");
  EXPECT_FALSE(fs::exists(f.dir / "users.mp4"));
  EXPECT_TRUE(fs::is_symlink(f.own()));
}

// A folder with more left than one call puts back is emptied over calls, a
// bounded number each.
TEST(OwnFiles, ARestoreReadsABoundedNumberOfNames) {
  Folder f;
  ASSERT_TRUE(f.at.ok());
  ASSERT_EQ(::mkdir(f.own().c_str(), 0700), 0);
  const std::string dead = std::to_string(deadPid());
  const int n = os::ownfiles::kRestoreMax + 10;
  for (int i = 0; i < n; ++i) std::ofstream((f.own() / (dead + "-" + std::to_string(i + 1) + "-f" + std::to_string(i))).string());
  EXPECT_EQ(os::ownfiles::restoreLeftovers(f.at.get()).size(), os::ownfiles::kRestoreMax);
  EXPECT_EQ(os::ownfiles::restoreLeftovers(f.at.get()).size(), 10);
  EXPECT_FALSE(fs::exists(f.own()));
}

// A new file takes a free name: whatever is at a name (a file, a dangling
// link, a folder) counts as taken and is left as it was; a publish never
// replaces a name taken after the check.
TEST(OwnFiles, ANewFileTakesAFreeNameAndNeverReplacesOrFollows) {
  std::string t = testenv::tempPath("own-files-new-XXXXXX");
  ASSERT_NE(::mkdtemp(&t[0]), nullptr);
  const fs::path dir(t);
  std::ofstream((dir / "shot.jpg").string()) << "the user's";
  fs::create_symlink(dir / "elsewhere.jpg", dir / "shot_2.jpg");  // dangling
  fs::create_directory(dir / "shot_3.jpg");
  QString why;
  const os::ownfiles::Fd at = os::ownfiles::openBelow(QString::fromStdString(t), QString(), false, &why);
  ASSERT_TRUE(at.ok()) << why.toStdString();

  os::ownfiles::NewFile made = os::ownfiles::createFree(at.get(), os::ownfiles::numbered(QStringLiteral("shot.jpg")));
  ASSERT_TRUE(made.fd.ok()) << made.why.toStdString();
  EXPECT_EQ(made.name.toStdString(), "shot_4.jpg");
  EXPECT_EQ(textOf((dir / "shot.jpg").string()), "the user's");
  EXPECT_FALSE(fs::exists(dir / "elsewhere.jpg")) << "a dangling link was written through";

  // A publish whose first choice is taken between the pick and the rename.
  int tries = 0;
  const os::ownfiles::NameFor racing = [&](int n) {
    ++tries;
    const QString name = os::ownfiles::numbered(QStringLiteral("late.jpg"))(n);
    if (n == 1) std::ofstream((dir / name.toStdString()).string()) << "put there meanwhile";
    return name;
  };
  struct stat id {};
  const QString published = os::ownfiles::publishNew(at.get(), racing, QByteArrayLiteral("picture"), &why, &id);
  EXPECT_EQ(published.toStdString(), "late_2.jpg") << why.toStdString();
  EXPECT_EQ(textOf((dir / "late.jpg").string()), "put there meanwhile");
  EXPECT_EQ(textOf((dir / "late_2.jpg").string()), "picture");
  struct stat st {};
  ASSERT_EQ(::lstat((dir / "late_2.jpg").c_str(), &st), 0);
  EXPECT_EQ(st.st_ino, id.st_ino);
  for (const fs::directory_entry &e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".part"), std::string::npos) << e.path() << " was left behind";

  // A folder below the root reached through a link is refused.
  fs::create_directory(dir / "real");
  fs::create_symlink(dir / "real", dir / "day");
  EXPECT_FALSE(os::ownfiles::openBelow(QString::fromStdString(t), QStringLiteral("day"), false, &why).ok());
  EXPECT_NE(why.indexOf(QStringLiteral("not a folder of its own")), -1) << why.toStdString();
  EXPECT_TRUE(os::ownfiles::openBelow(QString::fromStdString(t), QStringLiteral("new/sub"), true, &why).ok())
      << why.toStdString();
  EXPECT_TRUE(fs::is_directory(dir / "new" / "sub"));
  fs::remove_all(dir);
}

// What is below a root, by the names as written: never above it, never
// through "." or "..".
TEST(OwnFiles, RelBelowTable) {
  struct Case {
    const char *root, *path;
    bool below;
    const char *rel;
  } cases[] = {
      {"/r", "/r", true, ""},
      {"/r/", "/r/a/b/", true, "a/b"},
      {"/r", "/r//a", true, "a"},
      {"/r", "/rx/a", false, ""},
      {"/r/a", "/r", false, ""},
      {"/r", "/r/../etc", false, ""},
      {"/r", "/r/./a", false, ""},
      {"/r", "r/a", false, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.root) + " " + c.path);
    QString rel = QStringLiteral("unset");
    EXPECT_EQ(os::ownfiles::relBelow(QString::fromUtf8(c.root), QString::fromUtf8(c.path), &rel), c.below);
    if (c.below) EXPECT_EQ(rel.toStdString(), c.rel);
  }
}

// A link (dangling too) or a file in place of a name below the root is told
// as not a folder of its own; a root that is not there is the root's own
// failure; what is made below is made one name at a time from a descriptor.
TEST(OwnFiles, OpenBelowTellsANameThatIsNotAFolderOfItsOwn) {
  std::string t = testenv::tempPath("own-files-below-XXXXXX");
  ASSERT_NE(::mkdtemp(&t[0]), nullptr);
  const fs::path dir(t);
  fs::create_directory(dir / "users");
  fs::create_symlink(dir / "users", dir / "link");
  fs::create_symlink(dir / "gone", dir / "dangling");
  { std::ofstream(dir / "file") << "x"; }
  const QString root = QString::fromStdString(t);
  struct Case {
    QString root, rel;
    bool notOwn;
  } cases[] = {
      {root, QStringLiteral("link/day"), true},
      {root, QStringLiteral("dangling/day"), true},
      {root, QStringLiteral("file"), true},
      {root + QStringLiteral("/absent-root"), QStringLiteral("day"), false},
      {root + QStringLiteral("/file"), QStringLiteral("day"), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE((c.root + " " + c.rel).toStdString());
    QString why;
    int error = 0;
    EXPECT_FALSE(os::ownfiles::openBelow(c.root, c.rel, true, &why, &error).ok());
    EXPECT_EQ(os::ownfiles::notOwnFolder(error), c.notOwn) << why.toStdString();
  }
  EXPECT_TRUE(fs::is_empty(dir / "users")) << "made behind the link";
  EXPECT_FALSE(fs::exists(dir / "gone")) << "made at the dangling link's target";
  int error = 0;
  const os::ownfiles::Fd top = os::ownfiles::openFolder(root, &error);
  ASSERT_TRUE(top.ok());
  QString why;
  const os::ownfiles::Fd made = os::ownfiles::openBelowAt(top.get(), QStringLiteral("a/b"), true, &why, &error);
  ASSERT_TRUE(made.ok()) << why.toStdString();
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(fs::is_directory(dir / "a" / "b"));
  EXPECT_FALSE(os::ownfiles::openBelowAt(top.get(), QStringLiteral("link"), false, &why, &error).ok());
  EXPECT_TRUE(os::ownfiles::notOwnFolder(error));
  fs::remove_all(dir);
}

// A folder reached one name at a time never crosses into another mount, the
// kernel refusing it at the open itself (not only a later rename): /proc is
// always a mount of its own below /, and a bind mount made by the test where
// it may.
TEST(OwnFiles, AFolderOfAnotherMountIsRefusedAtItsOpen) {
  int error = 0;
  const os::ownfiles::Fd root = os::ownfiles::openFolder(QStringLiteral("/"), &error);
  ASSERT_TRUE(root.ok()) << error;
  struct stat rootSt {}, procSt {};
  ASSERT_EQ(::fstat(root.get(), &rootSt), 0);
  ASSERT_EQ(::stat("/proc/self", &procSt), 0);
  ASSERT_NE(rootSt.st_dev, procSt.st_dev) << "/proc is no mount of its own here";
  EXPECT_FALSE(os::ownfiles::openFolderIn(root.get(), QStringLiteral("proc"), &error).ok());
  EXPECT_EQ(error, EXDEV) << os::ownfiles::errorText(error).toStdString();
  QString why;
  EXPECT_FALSE(os::ownfiles::openBelow(QStringLiteral("/"), QStringLiteral("proc/self"), false, &why).ok());
  EXPECT_NE(why.indexOf(QStringLiteral("not a folder of its own")), -1) << why.toStdString();

  // A link to a folder, at the one name opened: refused too.
  std::string t = testenv::tempPath("own-files-mount-XXXXXX");
  ASSERT_NE(::mkdtemp(&t[0]), nullptr);
  const fs::path dir(t);
  fs::create_directory(dir / "real");
  fs::create_symlink(dir / "real", dir / "link");
  const os::ownfiles::Fd at = os::ownfiles::openFolder(QString::fromStdString(t), &error);
  ASSERT_TRUE(at.ok());
  EXPECT_FALSE(os::ownfiles::openFolderIn(at.get(), QStringLiteral("link"), &error).ok());
  EXPECT_TRUE(os::ownfiles::openFolderIn(at.get(), QStringLiteral("real"), &error).ok());
  fs::remove_all(dir);
}
