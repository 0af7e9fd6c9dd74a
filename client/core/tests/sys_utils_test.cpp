/*
 * Exercises the file, folder, autostart and process helpers against real files and processes,
 * inside temporary directories that vanish with each case. The helpers report through return
 * values, out parameters, globals such as autoStartEnabled, or replaceable callbacks, so the cases
 * read those back after a call. Cases that need an install folder share the Watchdog fixture,
 * which points g_installDirPath at its own directory before the test body runs.
 */
#include "core/sys_utils.h"

#include "core/globals.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The assertion returns from this helper only, so the failure is recorded but the calling test
// goes on. The data reaches the disk when f closes itself at the end of the scope.
void writeFile(const QString& path, const QByteArray& data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

TEST(SysUtils, Md5DiskAndFolders) {
  QTemporaryDir dir;
  writeFile(dir.path() + "/empty", "");
  EXPECT_EQ(getFileMd5(dir.path() + "/empty"), "d41d8cd98f00b204e9800998ecf8427e");
  writeFile(dir.path() + "/big", QByteArray(20000, 'a'));
  EXPECT_EQ(getFileMd5(dir.path() + "/big").size(), 32);
  EXPECT_EQ(getFileMd5(dir.path() + "/missing"), "");

  qint64 gb = -1;
  EXPECT_TRUE(getDiskFreeSpaceGB(dir.path(), &gb));
  EXPECT_GE(gb, 0);
  // 77 is a marker: a failed query has to leave the caller's value as it was.
  qint64 untouched = 77;
  EXPECT_FALSE(getDiskFreeSpaceGB("/nonexistent/x", &untouched));
  EXPECT_EQ(untouched, 77);

  EXPECT_TRUE(makeDir((dir.path() + "/a/b/c").toUtf8().constData()));
  EXPECT_TRUE(QDir(dir.path() + "/a/b/c").exists());
  EXPECT_TRUE(makeDir((dir.path() + "/big").toUtf8().constData()));  // an existing file: true, nothing made
  EXPECT_FALSE(makeDir(nullptr));
}

TEST(SysUtils, ListFilesStopsAtLinkCycles) {
  QTemporaryDir dir;
  QDir().mkpath(dir.path() + "/sub/deeper");
  writeFile(dir.path() + "/old", "1");
  const QDateTime since = QDateTime::currentDateTime().addSecs(-3600);
  writeFile(dir.path() + "/sub/deeper/new", "2");
  // The link sub/deeper/loop points back to sub, so a walk that follows it would go round through
  // loop/deeper/loop without end. The single expected entry also shows that "new" is not listed
  // again under a path through the link.
  ASSERT_EQ(symlink((dir.path() + "/sub").toUtf8().constData(), (dir.path() + "/sub/deeper/loop").toUtf8().constData()),
            0);
  QFile old(dir.path() + "/old");
  old.open(QIODevice::ReadWrite);
  // Writing the file gave it the current time, so it is moved two days back, well before the
  // one-hour limit in since. setFileTime works only on an open file, hence the open above.
  old.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime);
  old.close();
  const QStringList files = listFilesModifiedAfter(dir.path(), since);
  EXPECT_EQ(files, QStringList{dir.path() + "/sub/deeper/new"});
  EXPECT_TRUE(listFilesModifiedAfter(dir.path() + "/none", since).isEmpty());
}

TEST(SysUtils, OpenInExplorerMessages) {
  QStringList messages;
  QStringList opened;
  setFailureMessageHandler([&](const QString& m) { messages << m; });
  setFolderOpener([&](const QString& f) {
    opened << f;
    return 0;
  });
  QTemporaryDir dir;
  writeFile(dir.path() + "/clip.mp4", "x");
  openInExplorer("");
  openInExplorer(dir.path() + "/missing");
  // Blanks and quotes around a pasted path are stripped before the path is looked up.
  openInExplorer("  \"" + dir.path() + "/clip.mp4\" ");
  openInExplorer(dir.path());
  EXPECT_EQ(messages, (QStringList{"Path is empty", "Path does not exist:" + dir.path() + "/missing"}));
  EXPECT_EQ(opened, (QStringList{dir.path(), dir.path()}));  // a file shows its folder
  // Both callbacks hold references to this test's local lists, so they are removed before those go
  // out of scope.
  setFolderOpener(nullptr);
  setFailureMessageHandler(nullptr);
}

class Watchdog : public ::testing::Test {
 protected:
  void SetUp() override {
    // A stand-in watchdog in a temporary install folder.
    g_installDirPath = dir.path();
    const QString script = dir.path() + "/kalwatch";
    writeFile(script, "#!/bin/sh\nexec sleep 30\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  QTemporaryDir dir;
};

TEST_F(Watchdog, AutostartEntry) {
  // Points the configuration folder at the temporary directory, which keeps the entry out of the
  // user's own autostart folder.
  setenv("XDG_CONFIG_HOME", dir.path().toUtf8().constData(), 1);
  autoStartEnabled = false;
  readAutoStart();
  EXPECT_FALSE(autoStartEnabled);
  setAutoStart();
  readAutoStart();
  EXPECT_TRUE(autoStartEnabled);
  removeAutoStart();
  // Set by hand to show that reading a missing entry does not clear the flag.
  autoStartEnabled = true;
  readAutoStart();  // no entry: unchanged
  EXPECT_TRUE(autoStartEnabled);
}

TEST_F(Watchdog, KillByPidOnlyOurs) {
  EXPECT_EQ(killProcessById(1), -1);
  EXPECT_EQ(killProcessById(999999), -1);
  pid_t child = fork();
  if (child == 0) {
    execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit skips the exit handlers and stdio buffers that the child
    // copied from the test program.
    _exit(1);
  }
  ASSERT_GT(child, 0);
  EXPECT_EQ(killProcessById(static_cast<uint32_t>(child)), 0);
  int status = 0;
  // Reaps the child, and the status then tells a death by signal from sleep ending by itself or
  // the _exit(1) above.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
}

}  // namespace
