// Runs a journey and reads everything it logged:
//   journey_log_check [--all-categories] <program> [arguments...]
//
// The program's standard output and error are passed through as they come
// and kept; the log viewer's datagrams go to a port of this run
// (KALMORA_LOG_PORT, and KALMORA_JOURNEY_LOG_PORT for a journey whose test
// environment set the former to the discard port) and are kept too; with --all-categories
// a passing journey that sent none, or left no log, fails the check. The journey leaves, in the folder
// named by KALMORA_JOURNEY_LOG_DIR, the secrets of its run (secrets: one a
// line, hex-encoded: the passwords of the devices, of their accounts and of
// the cloud account, the local administrator's password, every token the
// cloud made, the data root's key) and copies of its data roots' logs (logs/). Afterwards:
//   - no secret, raw or percent-encoded, is in any of those outputs;
//   - standard output holds only the test framework's lines and the
//     journey's own "[ journey ]" notes, no log line.
// The result is the program's own when it failed, else 1 when a check
// failed, else 0. --all-categories turns every category's debug and info
// output on (QT_LOGGING_RULES) and the client's log level up to 5
// (KALMORA_JOURNEY_LOG_LEVEL), so that no category or level is left unread.
// A listing of the cases (--gtest_list_tests) runs the program as it is.
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

volatile sig_atomic_t g_child = 0;

void forwardSignal(int sig) {
  if (g_child > 0) ::kill(g_child, sig);
}

void writeAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    data += w;
    n -= static_cast<size_t>(w);
  }
}

bool readFile(const std::string& path, std::string* out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[65536];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) out->append(buf, static_cast<size_t>(n));
  ::close(fd);
  return true;
}

std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> out;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') out.push_back(dir + "/" + e->d_name);
    ::closedir(d);
  }
  return out;
}

void removeTree(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    for (const std::string& f : filesIn(path)) removeTree(f);
    ::rmdir(path.c_str());
  } else {
    ::unlink(path.c_str());
  }
}

std::string fromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

std::string percentEncoded(const std::string& s) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

// The line of text around position pos, with the secret shown as <secret>.
std::string lineAround(const std::string& text, size_t pos, size_t length) {
  const size_t b = text.rfind('\n', pos);
  const size_t begin = b == std::string::npos ? 0 : b + 1;
  size_t end = text.find('\n', pos + length);
  if (end == std::string::npos) end = text.size();
  std::string line = text.substr(begin, pos - begin) + "<secret>" + text.substr(pos + length, end - pos - length);
  if (line.size() > 300) line = line.substr(0, 300) + "...";
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') c = '?';
  return line;
}

bool startsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

// Standard output of a passing run: the test framework's lines and the
// journey's notes only.
bool frameworkLine(const std::string& l) {
  if (l.empty()) return true;
  static const char* const kPrefixes[] = {"[==========]",
                                          "[----------]",
                                          "[ RUN      ]",
                                          "[       OK ]",
                                          "[  PASSED  ]",
                                          "[  SKIPPED ]",
                                          "[  FAILED  ]",
                                          "[ DISABLED ]",
                                          "[ journey ]",
                                          "Note: Google Test filter",
                                          "Note: Randomizing tests' orders",
                                          "Running main() from",
                                          "YOU HAVE ",
                                          "Repeating all tests"};
  for (const char* p : kPrefixes)
    if (startsWith(l, p)) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  bool allCategories = false;
  if (first < argc && std::strcmp(argv[first], "--all-categories") == 0) {
    allCategories = true;
    ++first;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: journey_log_check [--all-categories] <program> [arguments...]\n");
    return 2;
  }
  for (int i = first; i < argc; ++i)
    if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0) {
      ::execvp(argv[first], argv + first);
      std::perror("journey_log_check");
      return 127;
    }

  std::string base = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
  std::string dirTemplate = base + "/kalmora-journey-log.XXXXXX";
  if (!::mkdtemp(&dirTemplate[0])) {
    std::perror("journey_log_check: mkdtemp");
    return 2;
  }
  const std::string dir = dirTemplate;

  // The log viewer's port of this run.
  const int udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t addrLen = sizeof addr;
  if (udp < 0 || ::bind(udp, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(udp, reinterpret_cast<sockaddr*>(&addr), &addrLen) != 0) {
    std::perror("journey_log_check: udp");
    return 2;
  }
  int big = 4 << 20;
  ::setsockopt(udp, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
  ::setenv("KALMORA_LOG_PORT", std::to_string(ntohs(addr.sin_port)).c_str(), 1);
  // The test environment points KALMORA_LOG_PORT at the discard port before
  // a test's main(); the journey takes this port from here instead.
  ::setenv("KALMORA_JOURNEY_LOG_PORT", std::to_string(ntohs(addr.sin_port)).c_str(), 1);
  ::setenv("KALMORA_JOURNEY_LOG_DIR", dir.c_str(), 1);
  if (allCategories) {
    ::setenv("QT_LOGGING_RULES", "kalmora.*.debug=true;kalmora.*.info=true;default.debug=true;default.info=true", 1);
    // The client's log level: the SDKs' lines of every level, and every datagram.
    ::setenv("KALMORA_JOURNEY_LOG_LEVEL", "5", 1);
  }

  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
    std::perror("journey_log_check: pipe");
    return 2;
  }
  const pid_t child = ::fork();
  if (child < 0) {
    std::perror("journey_log_check: fork");
    return 2;
  }
  if (child == 0) {
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::execvp(argv[first], argv + first);
    std::perror("journey_log_check: exec");
    ::_exit(127);
  }
  g_child = child;
  struct sigaction sa {};
  sa.sa_handler = forwardSignal;
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGHUP, &sa, nullptr);
  ::close(out[1]);
  ::close(err[1]);

  std::string stdoutText, stderrText, datagrams;
  auto readDatagrams = [&] {
    char buf[65536];
    ssize_t n;
    while ((n = ::recv(udp, buf, sizeof buf, 0)) > 0) datagrams.append(buf, static_cast<size_t>(n));
  };
  bool outOpen = true, errOpen = true;
  while (outOpen || errOpen) {
    pollfd p[3] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}, {udp, POLLIN, 0}};
    const int r = ::poll(p, 3, 1000);
    if (r < 0 && errno == EINTR) continue;
    char buf[65536];
    for (int i = 0; i < 2; ++i) {
      if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = ::read(p[i].fd, buf, sizeof buf);
      if (n > 0) {
        writeAll(i == 0 ? 1 : 2, buf, static_cast<size_t>(n));
        (i == 0 ? stdoutText : stderrText).append(buf, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        (i == 0 ? outOpen : errOpen) = false;
      }
    }
    if (p[2].revents & POLLIN) readDatagrams();
  }
  // Waited for without reaping first: a signal passed on meanwhile still
  // reaches our child, never a process that got its number after the reap.
  siginfo_t ended {};
  while (::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  g_child = 0;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  readDatagrams();
  const int programResult = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

  // What the journey left: its secrets and its data roots' logs.
  std::vector<std::string> secrets;
  {
    std::string text;
    readFile(dir + "/secrets", &text);
    size_t pos = 0;
    while (pos < text.size()) {
      size_t end = text.find('\n', pos);
      if (end == std::string::npos) end = text.size();
      const std::string secret = fromHex(text.substr(pos, end - pos));
      if (secret.size() >= 4) secrets.push_back(secret);
      pos = end + 1;
    }
  }
  struct Output {
    std::string name;
    std::string text;
  };
  std::vector<Output> outputs = {
      {"standard output", stdoutText}, {"standard error", stderrText}, {"log datagrams", datagrams}};
  for (const std::string& f : filesIn(dir + "/logs")) {
    Output o{"the data root's log " + f.substr(f.rfind('/') + 1), std::string()};
    readFile(f, &o.text);
    outputs.push_back(o);
  }

  bool failed = false;
  auto fail = [&](const std::string& what) {
    std::fprintf(stderr, "journey_log_check: %s\n", what.c_str());
    failed = true;
  };
  const bool skipped = stdoutText.find("[  SKIPPED ]") != std::string::npos;
  if (secrets.empty() && programResult == 0 && !skipped)
    fail("the journey left no list of its secrets: nothing was checked");
  for (size_t k = 0; k < secrets.size(); ++k) {
    for (const std::string& form : {secrets[k], percentEncoded(secrets[k])}) {
      for (const Output& o : outputs) {
        const size_t pos = o.text.find(form);
        if (pos == std::string::npos) continue;
        fail("secret #" + std::to_string(k + 1) + " (" + std::to_string(secrets[k].size()) + " bytes) is in " + o.name +
             ": " + lineAround(o.text, pos, form.size()));
      }
      if (form == percentEncoded(form)) break;
    }
  }
  // Every output was read: a journey that passed with every category on sent
  // datagrams and wrote its log (at the default level a quiet run may do neither).
  if (allCategories && programResult == 0 && !skipped && !secrets.empty()) {
    if (datagrams.empty()) fail("no log datagram reached the check: the datagrams were not checked");
    if (outputs.size() < 4) fail("the journey left no copy of its data root's log: kalmora.log was not checked");
  }
  // The rules took: the areas' debug lines are on standard error and none on
  // standard output.
  if (allCategories && programResult == 0 && !skipped) {
    for (const char* area : {" debug kalmora.device: ", " debug kalmora.liveview: ", " debug kalmora.sdk: "})
      if (stderrText.find(area) == std::string::npos)
        fail(std::string("QT_LOGGING_RULES turned no debug output on: no line with \"") + area + "\"");
  }
  // A failed or skipped journey has the framework's reasons on standard output.
  if (programResult == 0 && !skipped) {
    size_t pos = 0, shown = 0, count = 0;
    while (pos < stdoutText.size()) {
      size_t end = stdoutText.find('\n', pos);
      if (end == std::string::npos) end = stdoutText.size();
      const std::string line = stdoutText.substr(pos, end - pos);
      if (!frameworkLine(line)) {
        ++count;
        if (shown++ < 10) fail("standard output holds a line that is not the test framework's: " + line.substr(0, 200));
      }
      pos = end + 1;
    }
    if (count > shown) fail(std::to_string(count - shown) + " more such lines");
  }
  std::fprintf(stderr,
               "journey_log_check: %zu secrets looked for in %zu outputs (%zu bytes of standard output, %zu of "
               "standard error, %zu of datagrams)%s\n",
               secrets.size(), outputs.size(), stdoutText.size(), stderrText.size(), datagrams.size(),
               failed    ? ""
               : skipped ? ": none found (the journey was skipped)"
                         : ": none found, no log line on standard output");
  removeTree(dir);
  if (programResult != 0) return programResult;
  return failed ? 1 : 0;
}
