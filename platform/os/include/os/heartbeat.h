#pragma once
// The client's heartbeat: a small file in the data root that the client's GUI
// thread rewrites every few seconds, and by which the watchdog tells a client
// that answers from one that hangs.
//
// The file holds one fixed-size line, "<pid> <beat>\n" (the PID in 10 digits,
// the beat counter in 20), and is rewritten in place at offset 0: it never
// grows, so a full disk does not stop a beat once the file exists. A hung GUI
// thread, or a stopped process, leaves the counter where it was.
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace os {

constexpr size_t kHeartbeatSize = 32;

// dataRoot + "/kalmora.alive".
std::string heartbeatPath(const std::string& dataRoot);

class HeartbeatWriter {
 public:
  HeartbeatWriter() = default;
  ~HeartbeatWriter();
  HeartbeatWriter(const HeartbeatWriter&) = delete;
  HeartbeatWriter& operator=(const HeartbeatWriter&) = delete;

  // Writes the next beat of this process into path (opened, or created, on
  // the first call and kept open). False when the file cannot be opened or
  // the write failed; the next call tries again.
  bool beat(const std::string& path);

 private:
  int m_fd = -1;
  std::string m_path;
  uint64_t m_count = 0;
};

// The last beat in path: true with the PID and counter when the file holds a
// well-formed line.
bool readHeartbeat(const std::string& path, pid_t* pid, uint64_t* count);

}  // namespace os
