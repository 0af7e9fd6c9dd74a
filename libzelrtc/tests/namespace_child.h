// A test's network namespace of its own: its work runs in a forked child
// that unshares the network, and reports one line per result through a pipe.
// The parent reads until the child's end closes (nothing the child started
// outlives it) or a deadline passes, then reaps it.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace nschild {

// Runs a shell command with its output dropped; its exit status, or -1.
inline int Sh(const std::string& command) {
  const int r = system(("(" + command + ") >/dev/null 2>&1").c_str());
  return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
}

// Why this host cannot give a test a network namespace of its own (not root,
// no ip(8)); nullptr when it can.
inline const char* WhyNoNamespace() {
  if (geteuid() != 0) return "a network namespace of its own needs root";
  if (Sh("ip -V") != 0) return "ip(8) (iproute2) is not installed";
  return nullptr;
}

// Writes one line of the child's report; a pipe that cannot take it ends the child.
inline void Say(int out, const std::string& line) {
  const std::string l = line + "\n";
  if (write(out, l.data(), l.size()) < 0) _exit(3);
}

struct Report {
  bool ended = false;  // the child closed its end before the deadline
  std::string text;    // what it wrote
  int status = 0;      // its wait status
  bool exitedCleanly() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

// Forks, runs child(out) in the child and reads what it writes to out.
// A child still running at the deadline is killed.
template <typename ChildFn>
Report Run(ChildFn child, std::chrono::seconds limit) {
  Report r;
  int fds[2];
  if (pipe(fds) != 0) {
    r.text = "pipe failed";
    return r;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    r.text = "fork failed";
    return r;
  }
  if (pid == 0) {
    close(fds[0]);
    child(fds[1]);
    _exit(0);
  }
  close(fds[1]);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, int(left)) < 0 && errno != EINTR) break;
    if (!p.revents) continue;
    char buf[512];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      r.ended = n == 0;
      break;
    }
    r.text.append(buf, size_t(n));
  }
  close(fds[0]);
  if (!r.ended) kill(pid, SIGKILL);
  waitpid(pid, &r.status, 0);
  return r;
}

// A report's lines: each "run <fields>" line's fields, the reason of a
// "skip <why>" line, and the first line that is neither.
struct Lines {
  std::vector<std::string> runs;
  std::string skip;
  std::string other;
};

inline Lines ReadLines(const std::string& text) {
  Lines out;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("skip ", 0) == 0) {
      if (out.skip.empty()) out.skip = line.substr(5);
    } else if (line.rfind("run ", 0) == 0) {
      out.runs.push_back(line.substr(4));
    } else if (out.other.empty()) {
      out.other = line.empty() ? "(an empty line)" : line;
    }
  }
  return out;
}

}  // namespace nschild
