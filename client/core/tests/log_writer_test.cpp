#include "core/log_writer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <string>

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
  EXPECT_EQ(logLevelMask(), 0x0FFFFFFFu);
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
  EXPECT_EQ(logLevelMask(), 0u);
  writeLog(0, "no");
  EXPECT_TRUE(nothingWaiting());

  setLogLevel(2);
  EXPECT_EQ(logLevelMask(), 7u);
  writeLog(35, "no");  // level 3
  EXPECT_TRUE(nothingWaiting());
  writeLog(2, "yes");
  EXPECT_NE(receive().find(",yes\n"), std::string::npos);

  setLogLevel(31);
  EXPECT_EQ(logLevelMask(), 0xFFFFFFFFu);
  setLogLevel(40);
  EXPECT_EQ(logLevelMask(), 0xFFFFFFFFu);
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
  struct { const char* in; const char* out; } cases[] = {
      {"nothing here", "nothing here"},
      {"password=", "password="},
      {"Pwd: x1 next", "Pwd: *** next"},
      {"secret='a b'", "secret='***'"},
      {"token", "token"},
      {"tokens are fine", "tokens are fine"},
      {"refresh_token=r1;token=t2", "refresh_token=***;token=***"},
      {"</Password> tail", "</Password> tail"},
  };
  for (const auto& c : cases) EXPECT_EQ(maskLogSecrets(c.in), c.out) << c.in;
}

TEST(LogPort, DefaultIs3000) {
  // The process-wide port was changed by the fixture tests in other processes only.
  setLogPort(-1);
  unsetenv("KALMORA_LOG_PORT");
  EXPECT_EQ(logPort(), 3000);
}

}  // namespace
