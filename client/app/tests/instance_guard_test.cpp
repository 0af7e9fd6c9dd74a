// The single-instance guard and its link, within one process.
#include <gtest/gtest.h>

#include <QFile>
#include <QLocalServer>
#include <QSignalSpy>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <cstring>
#include <thread>

#include "app/instance_guard.h"
#include "test_util.h"

namespace {

// A stem is the key made fit for a file name, then a dash and eight characters that depend on the
// key: "OndrixKalmora" gives 13 + 1 + 8 = 22 characters. The space in "Ondrix Kalmora" becomes an
// underscore, so its readable part reads like the key "Ondrix_Kalmora", and only the last eight
// characters keep the two apart.
TEST(InstanceGuardTest, FileStemIsAPlainNameThatTellsKeysApart) {
  const QString a = InstanceGuard::fileStem("OndrixKalmora");
  EXPECT_TRUE(a.startsWith("OndrixKalmora-"));
  EXPECT_EQ(a.size(), QString("OndrixKalmora-").size() + 8);
  const QString b = InstanceGuard::fileStem("Ondrix Kalmora");
  const QString c = InstanceGuard::fileStem("Ondrix_Kalmora");
  EXPECT_TRUE(b.startsWith("Ondrix_Kalmora-"));
  EXPECT_NE(b, c);
  const QString d = InstanceGuard::fileStem(QString::fromUtf8("Ондрикс.."));
  EXPECT_FALSE(d.contains('/'));
  EXPECT_FALSE(d.contains(".."));
}

// Two guards of one key in one directory stand in for two started programs. The directory is
// declared first because both guards take its path when they are made, and it must outlive them.
class InstanceGuardPair : public ::testing::Test {
 protected:
  TempDir dir;
  InstanceGuard first{"OndrixKalmora", dir.qpath()};
  InstanceGuard second{"OndrixKalmora", dir.qpath()};
};

TEST_F(InstanceGuardPair, OneHolderAtATime) {
  ASSERT_TRUE(first.tryAcquire());
  EXPECT_FALSE(second.tryAcquire());
  EXPECT_FALSE(second.acquireWithin(120, 20));
  // Both guards live in this process, so the holder's pid is the test's own.
  EXPECT_EQ(second.holderPid(), ::getpid());
  // Another key is another guard.
  InstanceGuard other("OndrixKalmora Pro", dir.qpath());
  EXPECT_TRUE(other.tryAcquire());
  first.release();
  EXPECT_TRUE(second.tryAcquire());
}

TEST_F(InstanceGuardPair, AContactMakesTheHolderShowUpOnce) {
  ASSERT_TRUE(first.tryAcquire());
  ASSERT_TRUE(first.listen());
  QSignalSpy shown(&first, &InstanceGuard::showUp);
  QSignalSpy quit(&first, &InstanceGuard::quitRequested);
  EXPECT_TRUE(second.contactRunning(100));
  ASSERT_TRUE(waitUntil([&] { return shown.count() > 0; }, 3000));
  // The condition is never true, so this waits out its 100 ms and gives a second showUp time to
  // arrive before the count is checked.
  waitUntil([] { return false; }, 100);
  EXPECT_EQ(shown.count(), 1);
  EXPECT_EQ(quit.count(), 0);
}

TEST_F(InstanceGuardPair, QuitRequestIsAnsweredWithThePid) {
  ASSERT_TRUE(first.tryAcquire());
  ASSERT_TRUE(first.listen());
  QSignalSpy quit(&first, &InstanceGuard::quitRequested);
  QSignalSpy shown(&first, &InstanceGuard::showUp);
  bool answered = false;
  pid_t pid = 0;
  // The request waits for its answer while the holder needs this thread's events to give one, so
  // it is made from a thread of its own. The plain variables are read only after the join.
  std::thread asker([&] { answered = second.requestQuit(3000, &pid); });
  const bool got = waitUntil([&] { return quit.count() > 0; }, 3000);
  // No events run here during the join, so the holder's answer must be on its way by the time
  // quitRequested is counted.
  asker.join();
  EXPECT_TRUE(got);
  EXPECT_TRUE(answered);
  EXPECT_EQ(pid, ::getpid());
  EXPECT_EQ(shown.count(), 0);
}

// The holder tells the language it shows, or -1 before it named one; asking
// neither makes it show up nor quit.
TEST_F(InstanceGuardPair, TheHolderTellsItsLanguageAndNothingElseHappens) {
  ASSERT_TRUE(first.tryAcquire());
  ASSERT_TRUE(first.listen());
  QSignalSpy quit(&first, &InstanceGuard::quitRequested);
  QSignalSpy shown(&first, &InstanceGuard::showUp);
  // The round with -1 comes first and skips setLanguage, since it needs a holder that has not
  // named a language yet.
  for (const int language : {-1, 0, 3}) {
    if (language >= 0) first.setLanguage(language);
    // Starts at -2 because -1 is a real answer; atomic because this thread polls it while the
    // other writes it.
    std::atomic<int> told{-2};
    std::thread asker([&] { told = second.askLanguage(3000); });
    waitUntil([&] { return told != -2; }, 3000);
    asker.join();
    EXPECT_EQ(told.load(), language);
  }
  waitUntil([] { return false; }, 100);
  EXPECT_EQ(shown.count(), 0);
  EXPECT_EQ(quit.count(), 0);
}

TEST_F(InstanceGuardPair, NothingToContactWithoutAHolder) {
  EXPECT_FALSE(second.contactRunning(100));
  // A value other than 0 shows that a failed request leaves the caller's pid untouched.
  pid_t pid = 1;
  EXPECT_FALSE(second.requestQuit(200, &pid));
  EXPECT_EQ(pid, 1);
  EXPECT_EQ(second.askLanguage(200), -1);
  // Holding the guard but not listening: a contact finds no one either.
  ASSERT_TRUE(first.tryAcquire());
  EXPECT_FALSE(second.contactRunning(100));
}

TEST_F(InstanceGuardPair, ASocketLeftByAnEndedHolderIsReplaced) {
  // A bound socket file with no listener, as a killed holder leaves it.
  const QByteArray path = first.serverPath().toUtf8();
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The address is zeroed and one byte is left out of the copy, so the path stays null-terminated.
  std::strncpy(addr.sun_path, path.constData(), sizeof(addr.sun_path) - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  ::close(fd);
  ASSERT_TRUE(QFile::exists(first.serverPath()));

  // Holding the guard is what shows that the socket's former owner has ended; without it,
  // listening could displace a live holder's socket.
  EXPECT_FALSE(first.listen()) << "only the holder listens";
  ASSERT_TRUE(first.tryAcquire());
  ASSERT_TRUE(first.listen());
  EXPECT_TRUE(second.contactRunning(100));
  first.release();
  EXPECT_FALSE(QFile::exists(first.serverPath()));
  EXPECT_FALSE(first.isHeld());
}


// What is at the socket's name and is not a socket an ended holder left
// stays as it is: the holder does not listen and says what is there; a file
// put at the name while it listened stays at its release.
TEST_F(InstanceGuardPair, WhatIsAtTheSocketsNameAndIsNotOursStays) {
  const QString user = dir.qpath() + "/letter.txt";
  const QByteArray letter = "Dear user,\nkeep this.\n";
  const QString sock = first.serverPath();
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* told;
  } cases[] = {
      {"a user's file", [&] { ASSERT_TRUE(writeFileBytes(sock, letter)); }, "a file that is not the program's"},
      {"a link to a user's file", [&] { ASSERT_TRUE(QFile::link(user, sock)); }, "a link that is not the program's"},
      {"a dangling link", [&] { ASSERT_TRUE(QFile::link(dir.qpath() + "/nowhere", sock)); },
       "a link that is not the program's"},
      {"a hard link of a user's file", [&] {
         ASSERT_EQ(::link(user.toUtf8().constData(), sock.toUtf8().constData()), 0);
       }, "a file that is not the program's"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    first.release();
    ::unlink(sock.toUtf8().constData());
    ASSERT_TRUE(writeFileBytes(user, letter));
    // A failed ASSERT inside make leaves only the lambda; the lstat check below then ends the test
    // if nothing was put at the name.
    c.make();
    struct stat before {};
    // lstat looks at the link itself; stat would follow it and fail on the dangling one.
    ASSERT_EQ(::lstat(sock.toUtf8().constData(), &before), 0);
    // The guard is still acquired: what lies at the socket's name stops only the listening.
    ASSERT_TRUE(first.tryAcquire());
    EXPECT_FALSE(first.listen());
    EXPECT_FALSE(first.isListening());
    EXPECT_TRUE(first.listenProblem().contains(c.told)) << first.listenProblem().toStdString();
    EXPECT_FALSE(second.contactRunning(100));
    first.release();
    struct stat after {};
    ASSERT_EQ(::lstat(sock.toUtf8().constData(), &after), 0) << "what was at the name was removed";
    // The same inode means the entry was left alone, not removed and made again.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_TRUE(readFileBytes(user) == letter) << "the user's file was written";
  }

  // Listening, then a user's file in place of the socket: kept at release.
  first.release();
  ::unlink(sock.toUtf8().constData());
  ASSERT_TRUE(first.tryAcquire());
  ASSERT_TRUE(first.listen()) << first.listenProblem().toStdString();
  // Unlinking frees the name while the server still listens, so release meets a file it did not
  // create.
  ASSERT_EQ(::unlink(sock.toUtf8().constData()), 0);
  ASSERT_TRUE(writeFileBytes(sock, letter));
  first.release();
  EXPECT_TRUE(readFileBytes(sock) == letter) << "the file put at the socket's name went at release";
}

}  // namespace
