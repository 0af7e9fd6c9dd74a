// The log writer's line format and level rules, and the log folder clean-up.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <thread>

#include "log.h"

namespace {

// The six fields come out in this order as "05/03 14:07:09.042": the first five padded to two
// digits, the last to three.
LogClock fixedClock() { return {5, 3, 14, 7, 9, 42}; }

// The writer is set through free functions and so keeps its state between tests. SetUp points it
// at a file in a new temporary folder at level 2, and TearDown puts back the clock, level 0 and an
// empty path, so the next test inherits nothing.
class LogWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    LogSetClockForTest(&fixedClock);
    path = QDir(dir.path()).filePath("day.log");
    LogInit(2, path.toUtf8().constData());
  }
  void TearDown() override {
    LogSetClockForTest(nullptr);
    LogInit(0, "");
  }
  // Empty for a missing file as well as for an empty one, so the tests that mean "no file" ask
  // QFile::exists instead.
  QByteArray content() {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QTemporaryDir dir;
  QString path;
};

// A failed ASSERT here leaves only this helper; the calling test goes on.
void touch(const QString& p) {
  QFile f(p);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

}  // namespace

TEST_F(LogWriter, LinesCarryLevelNameDayMonthAndMilliseconds) {
  LogPrint(LOG_LEVEL_DEBUG, "VideoWnd:: StartPlay() Enter");
  LogPrint(LOG_LEVEL_ERROR, "x = %d", 7);
  LogPrint(LOG_LEVEL_ALLLOG, "dropped at level 2");
  EXPECT_EQ(content(), QByteArray(" [DEBUG][05/03 14:07:09.042]VideoWnd:: StartPlay() Enter\r\n"
                                  " [ERROR][05/03 14:07:09.042]x = 7\r\n"));
}

TEST_F(LogWriter, LevelRules) {
  LogSetLevel(7);  // ignored
  EXPECT_EQ(LogGetLevel(), 2);
  LogSetLevel(3);
  LogPrint(LOG_LEVEL_ALLLOG, "trace");
  EXPECT_TRUE(content().contains("[ALLLOG]"));
  // Level 4 is refused even at level 3, the setting that lets ALLLOG through.
  LogPrint(4, "never");
  EXPECT_FALSE(content().contains("never"));
  LogSetLevel(0);
  // The file exists from the lines above; it must go first, or the check could not show that a
  // switched-off writer creates none.
  QFile::remove(path);
  LogPrint(LOG_LEVEL_ERROR, "off");
  EXPECT_FALSE(QFile::exists(path));  // nothing written, no file created
  LogSetLevel(-1);                    // negative turns logging off as well
  LogPrint(LOG_LEVEL_ERROR, "off");
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(LogWriter, NothingIsWrittenBeforeAPathIsSet) {
  // SetUp has already set a path, so this also shows that an empty one replaces it.
  LogInit(3, "");
  LogPrint(LOG_LEVEL_ERROR, "lost");
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(LogWriter, LongPathsAreCutAt259Bytes) {
  // The limit covers the whole path: with a 20-byte folder, the slash and 238 of the 400 letters
  // remain.
  std::string longPath = dir.path().toStdString() + "/" + std::string(400, 'a');
  LogInit(2, longPath.c_str());
  EXPECT_EQ(LogGetPath().toUtf8().size(), 259);
  LogPrint(LOG_LEVEL_DEBUG, "to the cut name");
  EXPECT_TRUE(QFile::exists(LogGetPath()));
}

TEST_F(LogWriter, ConcurrentLinesStayWhole) {
  auto writer = [](char c) {
    std::string text(2000, c);
    for (int i = 0; i < 200; ++i) LogPrint(LOG_LEVEL_DEBUG, "%s", text.c_str());
  };
  std::thread a(writer, 'a'), b(writer, 'b');
  a.join();
  b.join();
  const QList<QByteArray> lines = content().split('\n');
  int whole = 0;
  for (const QByteArray& l : lines) {
    // Splitting at the last line's newline leaves an empty piece at the end.
    if (l.isEmpty()) continue;
    ASSERT_TRUE(l.endsWith('\r'));
    // The prefix " [DEBUG][05/03 14:07:09.042]" is 28 bytes and the '\r' one more, so a whole line
    // of 2029 bytes leaves a body of 2000. Mixed letters or another length would mean two threads'
    // lines ran into each other.
    const QByteArray body = l.mid(28, l.size() - 29);
    ASSERT_EQ(body.size(), 2000);
    ASSERT_TRUE(body == QByteArray(2000, 'a') || body == QByteArray(2000, 'b'));
    ++whole;
  }
  EXPECT_EQ(whole, 400);
}

TEST_F(LogWriter, OverlongLinesAreCut) {
  std::string text(60000, 'z');
  LogPrint(LOG_LEVEL_DEBUG, "%s", text.c_str());
  // The cut counts the prefix but spares the line end: 28 + 51170 letters + "\r\n" = 51200 bytes.
  EXPECT_EQ(content().size(), 51198 + 2);
}

TEST(LogCleanUp, KeepsTheTwoNewestLogsAndDeletesEverythingElse) {
  QTemporaryDir root;
  const QString d = QDir(root.path()).filePath("Log_Dir/");
  QDir().mkpath(d + "sub/deeper");
  // old.LOG sorts after the dated names and is made after them, yet it must go: the upper-case
  // ending does not count as a log.
  for (const char* n : {"2024-01-01.log", "2024-01-02.log", "2024-01-03.log", "notes.txt", "old.LOG", ".hidden"})
    touch(d + n);
  touch(d + "sub/deeper/x.log");
  CleanLogDir(d);
  // Without the Hidden flag a surviving .hidden would go unnoticed.
  EXPECT_EQ(QDir(d).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
            QStringList({"2024-01-02.log", "2024-01-03.log"}));
}

TEST(LogCleanUp, CreatesTheFolderAndNeverFollowsLinks) {
  QTemporaryDir root;
  const QString d = QDir(root.path()).filePath("Log_Dir/");
  CleanLogDir(d);
  EXPECT_TRUE(QDir(d).exists());

  // Links inside the folder: neither followed nor removed.
  const QString outside = QDir(root.path()).filePath("precious");
  QDir().mkpath(outside);
  touch(outside + "/keep.txt");
  touch(outside + "/a.log");
  ASSERT_TRUE(QFile::link(outside, d + "linkdir"));
  ASSERT_TRUE(QFile::link(outside + "/keep.txt", d + "linkfile.txt"));
  CleanLogDir(d);
  EXPECT_TRUE(QFile::exists(outside + "/keep.txt"));
  EXPECT_TRUE(QFile::exists(outside + "/a.log"));
  EXPECT_TRUE(QFileInfo(d + "linkdir").isSymLink());

  // A log folder that is itself a link is left alone.
  const QString linked = QDir(root.path()).filePath("Log_Link");
  ASSERT_TRUE(QFile::link(outside, linked));
  // With the slash at the end, the system resolves the path to the link's target, so the link is
  // easily missed in this form.
  CleanLogDir(linked + "/");
  EXPECT_TRUE(QFile::exists(outside + "/keep.txt"));
}

// What is at the day's log name and is not a log file of the tool's own
// stays as it is (a user's file behind it unchanged, nothing made behind a
// dangling link); the lines go to the first free name beside it, said once.
TEST_F(LogWriter, WhatIsAtTheDaysNameAndIsNotALogOfItsOwnStays) {
  const QString user = QDir(dir.path()).filePath("letter.txt");
  const QString nowhere = QDir(dir.path()).filePath("nowhere.txt");
  const QByteArray letter = "Dear user\n";
  struct Case {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"a link to a user's file", [&] { ASSERT_TRUE(QFile::link(user, path)); }},
      {"a dangling link", [&] { ASSERT_TRUE(QFile::link(nowhere, path)); }},
      {"a hard link of a user's file", [&] { ASSERT_EQ(::link(user.toUtf8().constData(), path.toUtf8().constData()), 0); }},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.toUtf8().constData(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The System flag is needed to list FIFOs and dangling links. Removing a link leaves its
    // target alone, and a day_2.log left from the case before would no longer be a free name.
    for (const QString& n : QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
      ASSERT_TRUE(QFile::remove(QDir(dir.path()).filePath(n)));
    {
      // The inner block closes the file, so the letter is on disk before make() links to it.
      QFile f(user);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(letter);
    }
    c.make();
    struct stat before {};
    // lstat looks at the link itself; stat would fail on the dangling one. A hard link shows up as
    // a regular file, so its type alone does not tell it from a log.
    ASSERT_EQ(::lstat(path.toUtf8().constData(), &before), 0);
    // A new writer's run: the day's log named as at a start.
    LogInit(2, path.toUtf8().constData());
    ::testing::internal::CaptureStderr();
    // An ordinary open of a FIFO for writing waits for a reader, and there is none here, so a
    // writer that simply opened the name would hang.
    LogPrint(LOG_LEVEL_DEBUG, "first");
    LogPrint(LOG_LEVEL_DEBUG, "second");
    const std::string told = ::testing::internal::GetCapturedStderr();

    const QString free = QDir(dir.path()).filePath("day_2.log");
    EXPECT_NE(told.find(path.toStdString()), std::string::npos) << told;
    EXPECT_NE(told.find(free.toStdString()), std::string::npos) << told;
    // The first and last positions agree only if the prefix occurs no more than once, though two
    // lines were written.
    EXPECT_EQ(told.find("clipvane:"), told.rfind("clipvane:")) << "told more than once: " << told;
    QFile f(free);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(" [DEBUG][05/03 14:07:09.042]first\r\n [DEBUG][05/03 14:07:09.042]second\r\n"));
    struct stat after {};
    ASSERT_EQ(::lstat(path.toUtf8().constData(), &after), 0);
    // The same inode means that the entry itself is still there, not a new one under its name.
    EXPECT_EQ(after.st_ino, before.st_ino) << "what was at the name was replaced";
    QFile u(user);
    ASSERT_TRUE(u.open(QIODevice::ReadOnly));
    EXPECT_EQ(u.readAll(), letter) << "the user's file was written";
    EXPECT_FALSE(QFileInfo::exists(nowhere)) << "a file was made behind the link";
  }
}
