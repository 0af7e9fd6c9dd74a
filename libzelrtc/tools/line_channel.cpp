/*
 * Opens TCP connections and listeners and carries newline-terminated text over their blocking
 * sockets. A writer uses write_line. A reader calls Fill to append received bytes to a buffer,
 * then Next until it returns false, since one read may bring several lines or part of one. Calling
 * Fill again too early could block while finished lines wait.
 */
#include "line_channel.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zrtc_tools {

int tcp_connect_to(const std::string& host, unsigned short port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  // The host must be a numeric IPv4 address; a name such as localhost fails in inet_pton, and the
  // socket is closed before returning.
  if (inet_pton(AF_INET, host.c_str(), &a.sin_addr) != 1 ||
      connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int tcp_listen_on(unsigned short port, unsigned short* chosen) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 16) != 0) {
    close(fd);
    return -1;
  }
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  if (chosen) *chosen = ntohs(a.sin_port);
  return fd;
}

bool write_line(int fd, const std::string& line) {
  std::string out = line;
  out += '\n';
  size_t off = 0;
  // send may take only part of the line, so off advances until the newline has gone too.
  while (off < out.size()) {
    const ssize_t n = send(fd, out.data() + off, out.size() - off, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    off += size_t(n);
  }
  return true;
}

bool LineReader::Fill(int fd) {
  char buf[4096];
  for (;;) {
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    buf_.append(buf, size_t(n));
    return true;
  }
}

bool LineReader::Next(std::string& line) {
  const size_t nl = buf_.find('\n');
  if (nl == std::string::npos) return false;
  line = buf_.substr(0, nl);
  buf_.erase(0, nl + 1);
  return true;
}

}  // namespace zrtc_tools
