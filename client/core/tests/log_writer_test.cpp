#include "testenv/file_size_limit.h"
#include "core/log_writer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>

#include "core/log_categories.h"
#include "core/log_secret.h"

namespace {

// A UDP receiver on 127.0.0.1 at a port chosen by the system; the log writer
// is pointed at it.
class LogReceiver : public ::testing::Test {
 protected:
  void SetUp() override {
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd_, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
    socklen_t len = sizeof(a);
    ASSERT_EQ(::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len), 0);
    int big = 1 << 20;
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &big, sizeof(big));
    setLogPort(ntohs(a.sin_port));
    setLogLevel(27);
  }
  void TearDown() override {
    if (fd_ >= 0) ::close(fd_);
    setLogLevel(27);
  }
  // The next datagram, or "" after the deadline.
  std::string receive(int timeoutMs = 2000) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) != 1) return std::string();
    std::string buf(20000, '\0');
    ssize_t n = ::recv(fd_, &buf[0], buf.size(), 0);
    if (n < 0) return std::string();
    buf.resize(static_cast<size_t>(n));
    return buf;
  }
  bool nothingWaiting() { return receive(50).empty(); }
  // The levels the viewer receives at the current level: one line for each
  // of 0 to 31, then an end mark sent with every level let through.
  uint32_t levelsReceived() {
    for (int level = 0; level < 32; ++level) writeLog(level, "level=%d", level);
    setLogLevel(31);
    writeLog(0, "end of levels");
    uint32_t seen = 0;
    for (;;) {
      const std::string d = receive();
      if (d.empty()) {
        ADD_FAILURE() << "the end mark did not come";
        return seen;
      }
      if (d.find(",end of levels") != std::string::npos) return seen;
      const size_t at = d.find(",level=");
      if (at != std::string::npos) seen |= 1u << std::stoi(d.substr(at + 7));
    }
  }
  int fd_ = -1;
};

const QRegularExpression kForm("^\\[Kalmora\\]:(\\d\\d)-(\\d\\d) (\\d\\d):(\\d\\d):(\\d\\d):(\\d\\d\\d),(.*)\\n$",
                               QRegularExpression::DotMatchesEverythingOption);

TEST_F(LogReceiver, DatagramForm) {
  writeLog(0, "disk space, path=%s, space=%lld", "D:/record", 120LL);
  const std::string d = receive();
  auto m = kForm.match(QString::fromStdString(d));
  ASSERT_TRUE(m.hasMatch()) << d;
  EXPECT_EQ(m.captured(7), "disk space, path=D:/record, space=120");
  EXPECT_EQ(d.size(), 67u);
  EXPECT_GE(m.captured(1).toInt(), 1);
  EXPECT_LE(m.captured(1).toInt(), 12);
  EXPECT_EQ(d.find('\0'), std::string::npos);
}

TEST_F(LogReceiver, TrailingLineFeedIsDoubled) {
  writeLog(0, "line\n");
  const std::string d = receive();
  ASSERT_GE(d.size(), 2u);
  EXPECT_EQ(d.substr(d.size() - 6), "line\n\n");
}

TEST_F(LogReceiver, LevelMask) {
  // Initial mask: levels 0 to 27.
  setLogLevel(27);
  EXPECT_EQ(levelsReceived(), 0x0FFFFFFFu);
  setLogLevel(27);
  writeLog(28, "no");
  writeLog(31, "no");
  EXPECT_TRUE(nothingWaiting());

  setLogLevel(0);
  writeLog(1, "no");
  writeLog(3, "no");
  EXPECT_TRUE(nothingWaiting());
  writeLog(32, "level 32 is level 0");
  EXPECT_NE(receive().find("level 32 is level 0"), std::string::npos);

  setLogLevel(-1);
  EXPECT_EQ(levelsReceived(), 0u);
  setLogLevel(-1);
  writeLog(0, "no");
  EXPECT_TRUE(nothingWaiting());

  setLogLevel(2);
  EXPECT_EQ(levelsReceived(), 7u);
  setLogLevel(2);
  writeLog(35, "no");  // level 3
  EXPECT_TRUE(nothingWaiting());
  writeLog(2, "yes");
  EXPECT_NE(receive().find(",yes\n"), std::string::npos);

  setLogLevel(31);
  EXPECT_EQ(levelsReceived(), 0xFFFFFFFFu);
  setLogLevel(40);
  EXPECT_EQ(levelsReceived(), 0xFFFFFFFFu);
  writeLog(-1, "level -1 is level 31");
  EXPECT_NE(receive().find("level -1 is level 31"), std::string::npos);
}

TEST_F(LogReceiver, LargestTextAndOverflow) {
  const std::string text(10569, 'x');
  writeLog(0, "%s", text.c_str());
  EXPECT_EQ(receive().size(), 10599u);

  // 10570..10599 characters fit the text buffer but not the datagram: cut to fit.
  const std::string longer(10590, 'y');
  writeLog(0, "%s", longer.c_str());
  const std::string cut = receive();
  EXPECT_EQ(cut.size(), 10599u);
  EXPECT_EQ(cut.back(), '\n');

  // More than 10599 characters: the error form with -1.
  const std::string tooLong(10600, 'z');
  writeLog(0, "%s", tooLong.c_str());
  const std::string err = receive();
  auto m = kForm.match(QString::fromStdString(err));
  ASSERT_TRUE(m.hasMatch()) << err.substr(0, 80);
  EXPECT_EQ(m.captured(7), "LOG ERROR: encoding failed,ret=-1");
}

TEST_F(LogReceiver, SecretsAreMasked) {
  writeLog(0, "login user=admin password=hunter2 port=8091");
  EXPECT_NE(receive().find("user=admin password=*** port=8091"), std::string::npos);
  writeLog(0, "url http://h/api?access_token=abc.def&x=1");
  EXPECT_NE(receive().find("access_token=***&x=1"), std::string::npos);
  writeLog(0, "{\"devLoginPassword\":\"s3cr3t\",\"devName\":\"cam\"}");
  EXPECT_NE(receive().find("{\"devLoginPassword\":\"***\",\"devName\":\"cam\"}"), std::string::npos);
  writeLog(0, "<Login><User>u</User><Password>pw</Password></Login>");
  EXPECT_NE(receive().find("<Password>***</Password>"), std::string::npos);
  writeLog(0, "Authorization: Bearer abc def");
  const std::string auth = receive();
  EXPECT_EQ(auth.find("abc"), std::string::npos) << auth;
}

TEST(LogMasking, Table) {
  struct { const char* in; const char* out;
  } cases[] = {
      {"nothing here", "nothing here"},
      {"password=", "password="},
      {"Pwd: x1 next", "Pwd: *** next"},
      {"secret='a b'", "secret='***'"},
      {"token", "token"},
      {"tokens are fine", "tokens are fine"},
      {"refresh_token=r1;token=t2", "refresh_token=***;token=***"},
      {"</Password> tail", "</Password> tail"},
      {"rtsp://admin:pa55@10.0.0.1:554/live", "rtsp://admin:***@10.0.0.1:554/live"},
      {"from ftp://a:b@h and http://c:d@k/", "from ftp://a:***@h and http://c:***@k/"},
      {"zel://127.0.0.1:36885 stream=1", "zel://127.0.0.1:36885 stream=1"},
      {"http://host:8080/x?y=a@b", "http://host:8080/x?y=a@b"},
      {"http://user@host/", "http://user@host/"},
      {"ws://h:1?clientId=c&token=t0k", "ws://h:1?clientId=c&token=***"},
      {"<WIFIConfig ESSID=\"home\" KeyValue=\"wpa-secret\"", "<WIFIConfig ESSID=\"home\" KeyValue=\"***\""},
      {"psk passphrase: open sesame", "psk passphrase: ***"},
      {"devKey=127.0.0.1:8091 key=3", "devKey=127.0.0.1:8091 key=3"},
      // The short spellings: pass and psk as the end of a name, a <Key>
      // element, a user/secret pair, cookies and API keys.
      {"login pass=s3cret port=1", "login pass=*** port=1"},
      {"devPass: \"s3cret\"", "devPass: \"***\""},
      {"3 tests passed: 4 bypassed", "3 tests passed: 4 bypassed"},
      {"wifi psk=wpa-s3cret ssid=home", "wifi psk=*** ssid=home"},
      {"{\"wifiPsk\":\"wpa-s3cret\"}", "{\"wifiPsk\":\"***\"}"},
      {"<Wifi><Key>wpa-s3cret</Key><KeyIndex>1</KeyIndex></Wifi>", "<Wifi><Key>***</Key><KeyIndex>1</KeyIndex></Wifi>"},
      {"<WifiKey>wpa-s3cret</WifiKey>", "<WifiKey>***</WifiKey>"},
      {"user=admin/s3cret host=h", "user=admin/*** host=h"},
      {"credentials admin/s3cret", "credentials admin/***"},
      {"login: admin/s3cret", "login: admin/***"},
      {"user=admin host=h/x", "user=admin host=h/x"},
      {"login %d from /usr/lib/x", "login %d from /usr/lib/x"},
      {"<User>admin/x</User>", "<User>admin/x</User>"},
      {"Cookie: sid=abc; lang=en", "Cookie: ***"},
      {"x_apikey=k3y&y=1", "x_apikey=***&y=1"},
      {"passcode=1234", "passcode=***"},
  };
  for (const auto& c : cases) EXPECT_EQ(maskLogSecrets(c.in), c.out) << c.in;
}

// What a body writes to a file descriptor (standard output or error) while it runs.
std::string captureFd(int fd, const std::function<void()>& body) {
  std::fflush(nullptr);
  char path[] = "/tmp/kalmora-log-capture-XXXXXX";
  const int file = ::mkstemp(path);
  if (file < 0) return "<no capture file>";
  ::unlink(path);
  const int saved = ::dup(fd);
  ::dup2(file, fd);
  body();
  std::fflush(nullptr);
  ::dup2(saved, fd);
  ::close(saved);
  std::string out;
  ::lseek(file, 0, SEEK_SET);
  char buf[65536];
  ssize_t n;
  while ((n = ::read(file, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  ::close(file);
  return out;
}

std::string readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::string();
  return f.readAll().toStdString();
}

TEST(LogMessageLine, Form) {
  struct {
    int level;
    const char* category;
    const char* text;
    const char* line;
  } cases[] = {
      {1, "kalmora.device", "stream lost", "warning kalmora.device: stream lost"},
      {0, nullptr, "no category", "critical no category"},
      {2, "kalmora.app", "", "info kalmora.app: "},
      {3, "kalmora.sdk", "first\nsecond\n", "debug kalmora.sdk: first\n    second"},
      {1, "kalmora.devname", "title=\x1b[31mred\rend\x7f", "warning kalmora.devname: title=\\x1b[31mred\\x0dend\\x7f"},
      {1, "kalmora.device", "login user=admin password=pw1", "warning kalmora.device: login user=admin password=***"},
      {9, "kalmora.x", "t", "debug kalmora.x: t"},
  };
  for (const auto& c : cases) EXPECT_EQ(logMessageLine(c.level, c.category, c.text), c.line) << c.text;
}

// Qt's messages through the log writer: standard error, the data root's log
// and the datagrams; nothing on standard output.
class LogHandler : public LogReceiver {
 protected:
  void SetUp() override {
    LogReceiver::SetUp();
    ASSERT_TRUE(dir.isValid());
    installLogMessageHandler();
    setLogFolder(dir.path().toStdString());
  }
  void TearDown() override {
    qInstallMessageHandler(nullptr);
    QLoggingCategory::setFilterRules(QString());
    setLogFolder(std::string());
    LogReceiver::TearDown();
  }
  QString logPath() const { return dir.filePath("kalmora.log"); }
  QTemporaryDir dir;
};

const QRegularExpression kLine("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} (.*)$");

TEST_F(LogHandler, WarningsAndErrorsAreWrittenDebugAndInfoAreNot) {
  std::string out, err;
  out = captureFd(1, [&] {
    err = captureFd(2, [] {
      qCDebug(lcDevice, "startVideo: loginHandle=%d", 1);
      qCInfo(lcDevice) << "cloud device list";
      qDebug("without a category");
      qInfo("without a category either");
      qCWarning(lcDevice, "stream of %s lost", "CAM1");
      qCCritical(lcRender) << "no GL context";
      qWarning("plain warning");
    });
  });
  EXPECT_EQ(out, "");
  const std::string expected =
      "warning kalmora.device: stream of CAM1 lost\ncritical kalmora.render: no GL context\nwarning plain warning\n";
  std::string withoutTimes;
  for (const QString& l : QString::fromStdString(err).split('\n', Qt::SkipEmptyParts)) {
    const auto m = kLine.match(l);
    ASSERT_TRUE(m.hasMatch()) << l.toStdString();
    withoutTimes += m.captured(1).toStdString() + "\n";
  }
  EXPECT_EQ(withoutTimes, expected);
  EXPECT_EQ(readFile(logPath()), err) << "the data root's log holds the same lines";
  // The critical line is sent under the level mask (the warnings too at 27).
  EXPECT_NE(receive().find(",kalmora.device: stream of CAM1 lost\n"), std::string::npos);
  EXPECT_NE(receive().find(",kalmora.render: no GL context\n"), std::string::npos);
  EXPECT_NE(receive().find(",plain warning\n"), std::string::npos);
  EXPECT_TRUE(nothingWaiting());
}

TEST_F(LogHandler, RulesTurnOneAreasDebugOn) {
  QLoggingCategory::setFilterRules(QStringLiteral("kalmora.device.debug=true"));
  const std::string err = captureFd(2, [] {
    qCDebug(lcDevice, "stopVideo: dev=%s", "CAM1");
    qCDebug(lcRender, "GL Version = 4.5");
  });
  EXPECT_NE(err.find("debug kalmora.device: stopVideo: dev=CAM1\n"), std::string::npos) << err;
  EXPECT_EQ(err.find("GL Version"), std::string::npos) << err;
  EXPECT_EQ(readFile(logPath()), err);
}

TEST_F(LogHandler, SecretsAndControlCharactersNeverReachTheOutputs) {
  setLogLevel(0);
  const std::string err = captureFd(2, [] {
    qCCritical(lcDevice, "login password=%s url=rtsp://admin:%s@h/x", "hunter2", "hunter3");
    qCCritical(lcFunction) << "forged\n2026-01-01 00:00:00.000 critical kalmora.app: \x1b]0;title\x07";
  });
  const std::string file = readFile(logPath());
  const std::string datagrams = receive() + receive();
  for (const std::string* s : {&err, &file, &datagrams}) {
    EXPECT_EQ(s->find("hunter"), std::string::npos) << *s;
    EXPECT_EQ(s->find('\x1b'), std::string::npos) << *s;
    EXPECT_EQ(s->find('\x07'), std::string::npos) << *s;
  }
  EXPECT_NE(err.find("password=*** url=rtsp://admin:***@h/x"), std::string::npos) << err;
  // The forged line is a continuation of the message, never a line of its own.
  EXPECT_NE(err.find("forged\n    2026-01-01"), std::string::npos) << err;
  EXPECT_EQ(QString::fromStdString(err).count('\n'), 3) << err;
}

// A secret held as LogSecret prints as *** on every path into a log: the
// stream operator (quoted or not), a format argument, a text put together
// with QString::arg, a standard stream; reveal() alone gives the value.
TEST_F(LogHandler, LogSecretPrintsAsStarsOnEveryPath) {
  // A value no keyword mask would find: a positional argument.
  const LogSecret secret(QStringLiteral("positional-7Qz"));
  EXPECT_EQ(secret.reveal(), QStringLiteral("positional-7Qz"));
  EXPECT_EQ(secret.revealUtf8(), "positional-7Qz");
  setLogLevel(0);
  const std::string err = captureFd(2, [&] {
    qCCritical(lcDevice) << "login" << QStringLiteral("CAM1") << secret;  // quoted texts
    qCCritical(lcDevice).noquote() << "login" << secret;
    qCCritical(lcDevice, "login(%s, %s)", "admin", secret.logText());
    qCCritical(lcDevice).noquote() << QStringLiteral("login(%1, %2)").arg(QStringLiteral("admin"), secret.toLogString());
    std::ostringstream text;
    text << "login(admin, " << secret << ")";
    qCCritical(lcDevice, "%s", text.str().c_str());
  });
  const std::string file = readFile(logPath());
  std::string datagrams;
  for (int i = 0; i < 5; ++i) datagrams += receive();
  for (const std::string* s : {&err, &file, static_cast<const std::string*>(&datagrams)})
    EXPECT_EQ(s->find("7Qz"), std::string::npos) << *s;
  for (const char* shown : {"login \"CAM1\" ***\n", "login ***\n", "login(admin, ***)\n"})
    EXPECT_NE(err.find(shown), std::string::npos) << shown << " in " << err;
  EXPECT_EQ(QString::fromStdString(err).count(QStringLiteral("login(admin, ***)")), 3) << err;
  EXPECT_EQ(QString::fromStdString(datagrams).count(QStringLiteral("***")), 5) << datagrams;
}

TEST_F(LogHandler, FileIsPrivateAppendedAndTurnedOverPastItsLimit) {
  captureFd(2, [] { qCWarning(lcCore, "first"); });
  struct stat st {};
  ASSERT_EQ(::stat(logPath().toLocal8Bit().constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A new start on the same data root appends.
  setLogFolder(dir.path().toStdString());
  captureFd(2, [] { qCWarning(lcCore, "second"); });
  std::string text = readFile(logPath());
  EXPECT_NE(text.find("first"), std::string::npos);
  EXPECT_NE(text.find("second"), std::string::npos);

  // Past the limit the file becomes kalmora.log.1 and a new one begins.
  const std::string big(1024 * 1024, 'x');
  captureFd(2, [&] {
    for (int i = 0; i < 9; ++i) writeLogMessage(1, "kalmora.core", big.c_str(), false);
    writeLogMessage(1, "kalmora.core", "after the turn", false);
  });
  const QFileInfo current(logPath()), old(logPath() + ".1");
  ASSERT_TRUE(old.exists());
  EXPECT_LE(old.size(), kLogFileLimit);
  EXPECT_LT(current.size(), kLogFileLimit);
  text = readFile(logPath());
  EXPECT_NE(text.find("after the turn"), std::string::npos);
  EXPECT_EQ(text.find("first"), std::string::npos);
  EXPECT_NE(readFile(logPath() + ".1").find("first"), std::string::npos) << "the older lines went with the turn";
}

TEST_F(LogHandler, FolderThatCannotBeWrittenLeavesStandardError) {
  setLogFolder(dir.filePath("missing/folder").toStdString());
  const std::string err = captureFd(2, [] { qCWarning(lcCore, "still shown"); });
  EXPECT_NE(err.find("warning kalmora.core: still shown"), std::string::npos);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing/folder/kalmora.log")));
  // The file is tried again once the folder exists.
  ASSERT_TRUE(QDir(dir.path()).mkpath("missing/folder"));
  captureFd(2, [] { qCWarning(lcCore, "now written"); });
  EXPECT_NE(readFile(dir.filePath("missing/folder/kalmora.log")).find("now written"), std::string::npos);
}

// A log file that does not take the lines (it cannot be made, the disk is
// full) is said once on standard error, with the file and the reason, and
// never keeps part of a line.
TEST_F(LogHandler, ALogFileThatTakesNoLinesIsToldOnceAndKeepsWholeLines) {
  ASSERT_TRUE(QDir(dir.path()).mkpath("kalmora.log"));  // a folder where the file should be
  std::string err = captureFd(2, [] {
    qCWarning(lcCore, "one");
    qCWarning(lcCore, "two");
  });
  const std::string told = "The log file " + logPath().toStdString() + " cannot be written (" +
                           std::strerror(EISDIR) + "): messages go to the standard error only.";
  EXPECT_NE(err.find(told), std::string::npos) << err;
  EXPECT_EQ(err.find("cannot be written"), err.rfind("cannot be written")) << "told more than once: " << err;
  EXPECT_NE(err.find("kalmora.core: two"), std::string::npos) << err;

  // A full disk: room for a few bytes only (the file size limit of a child).
  ASSERT_TRUE(QDir(logPath()).removeRecursively());
  captureFd(2, [] { qCWarning(lcCore, "whole"); });
  const std::string before = readFile(logPath());
  ASSERT_NE(before.find("whole"), std::string::npos);
  ASSERT_EQ(testenv::inChildWithFileSizeLimit(before.size() + 10,
                                              [] {
                                                qCWarning(lcCore, "a line the disk takes only in part");
                                                return 0;
                                              }),
            0);
  EXPECT_EQ(readFile(logPath()), before) << "a line was left in part";
}

// A user's file at the log's name, by a symbolic link or a hard link, never
// takes a line: it keeps its bytes, the name stays, the lines still reach
// standard error and the log file's failure is told there. Once the name is
// free again the log is written.
TEST_F(LogHandler, AUsersFileLinkedAtTheLogsNameIsNeverWritten) {
  const QString users = dir.filePath("notes.txt");
  const std::string letter = "Dear me, remember the milk.\n";
  {
    QFile f(users);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::NewOnly));
    ASSERT_EQ(f.write(letter.data(), static_cast<qint64>(letter.size())), static_cast<qint64>(letter.size()));
  }
  struct Case {
    const char* what;
    int (*make)(const char* target, const char* name);
    const char* told;
  };
  const Case cases[] = {{"a symbolic link", &::symlink, "cannot be written ("},
                        {"a hard link", &::link, "cannot be written (it is a file of other names too, left as it is)"}};
  for (const Case& c : cases) {
    const QByteArray name = QFile::encodeName(logPath());
    ASSERT_EQ(c.make(QFile::encodeName(users).constData(), name.constData()), 0) << c.what;
    setLogFolder(dir.path().toStdString());
    const std::string err = captureFd(2, [] { qCWarning(lcCore, "not for the letter"); });
    EXPECT_EQ(readFile(users), letter) << c.what;
    EXPECT_NE(err.find("kalmora.core: not for the letter"), std::string::npos) << c.what << ": " << err;
    EXPECT_NE(err.find(c.told), std::string::npos) << c.what << ": " << err;
    struct stat st {};
    ASSERT_EQ(::lstat(name.constData(), &st), 0) << c.what << ": the name is gone";
    ASSERT_EQ(::unlink(name.constData()), 0);
    // The name free again: the log takes the lines (and the next failure is told anew).
    captureFd(2, [] { qCWarning(lcCore, "in the log"); });
    EXPECT_NE(readFile(logPath()).find("in the log"), std::string::npos) << c.what;
    ASSERT_EQ(::unlink(name.constData()), 0);
  }
}

TEST(LogPort, DefaultIs3000) {
  // The process-wide port was changed by the fixture tests in other processes only.
  setLogPort(-1);
  unsetenv("KALMORA_LOG_PORT");
  EXPECT_EQ(logPort(), 3000);
}

}  // namespace
