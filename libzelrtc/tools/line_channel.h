#pragma once
// JSON lines over TCP, shared by the test peer and the broker.

#include <string>

namespace zrtc_tools {

// Connects to host:port; -1 on failure.
int tcp_connect_to(const std::string& host, unsigned short port);
// Listens on 127.0.0.1:port (0 = any); writes the chosen port.
int tcp_listen_on(unsigned short port, unsigned short* chosen);
// Writes the whole line plus "\n". false on failure.
bool write_line(int fd, const std::string& line);

// Splits a byte stream into lines.
class LineReader {
 public:
  // Reads what is there; false at end of stream or error.
  bool Fill(int fd);
  // Takes the next complete line; false when none is complete yet.
  bool Next(std::string& line);

 private:
  std::string buf_;
};

}  // namespace zrtc_tools
