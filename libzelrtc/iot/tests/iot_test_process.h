#pragma once
// A child process driven through its stdin, with its stdout read line by line
// on a reader thread (tests of the IoT link: stub server and peer programs).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace iottest {

class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Stop(); }

  bool Start(const std::vector<std::string>& argv) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC)) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int r = posix_spawn(&pid_, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    close(out[1]);
    if (r != 0) {
      close(in[1]);
      close(out[0]);
      pid_ = -1;
      return false;
    }
    stdin_ = in[1];
    stdout_ = out[0];
    reader_ = std::thread([this] { Read(); });
    return true;
  }

  bool Send(const std::string& line) {
    if (stdin_ < 0) return false;
    const std::string l = line + "\n";
    size_t off = 0;
    while (off < l.size()) {
      const ssize_t n = write(stdin_, l.data() + off, l.size() - off);
      if (n <= 0) return false;
      off += size_t(n);
    }
    return true;
  }

  // Waits for the next line (after those already taken) that matches; returns
  // it, or "" at the deadline or when the child ended.
  std::string Wait(const std::function<bool(const std::string&)>& match,
                   int timeoutMs = 10000) {
    std::unique_lock<std::mutex> g(lock_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      while (next_ < lines_.size()) {
        const std::string& l = lines_[next_++];
        if (match(l)) return l;
      }
      if (eof_) return "";
      if (cv_.wait_until(g, deadline) == std::cv_status::timeout && next_ >= lines_.size())
        return "";
    }
  }
  std::string WaitPrefix(const std::string& prefix, int timeoutMs = 10000) {
    return Wait([&](const std::string& l) { return l.compare(0, prefix.size(), prefix) == 0; },
                timeoutMs);
  }
  // Every line so far (including those already taken).
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> g(lock_);
    return std::vector<std::string>(lines_.begin(), lines_.end());
  }
  // Forgets the lines read so far (keeps memory flat in long runs).
  void Drop() {
    std::lock_guard<std::mutex> g(lock_);
    lines_.clear();
    next_ = 0;
  }

  // Closes stdin and waits for the exit (kills after the grace time).
  int Stop(int graceMs = 5000) {
    if (pid_ <= 0) return -1;
    if (stdin_ >= 0) close(stdin_);
    stdin_ = -1;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
    for (;;) {
      const pid_t r = waitpid(pid_, &status, WNOHANG);
      if (r == pid_) break;
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    if (reader_.joinable()) reader_.join();
    if (stdout_ >= 0) close(stdout_);
    stdout_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  void Read() {
    std::string partial;
    char buf[65536];
    for (;;) {
      const ssize_t n = read(stdout_, buf, sizeof buf);
      if (n <= 0) break;
      partial.append(buf, size_t(n));
      size_t nl;
      std::lock_guard<std::mutex> g(lock_);
      while ((nl = partial.find('\n')) != std::string::npos) {
        lines_.push_back(partial.substr(0, nl));
        partial.erase(0, nl + 1);
      }
      cv_.notify_all();
    }
    std::lock_guard<std::mutex> g(lock_);
    eof_ = true;
    cv_.notify_all();
  }

  pid_t pid_ = -1;
  int stdin_ = -1;
  int stdout_ = -1;
  std::thread reader_;
  std::mutex lock_;
  std::condition_variable cv_;
  std::deque<std::string> lines_;
  size_t next_ = 0;
  bool eof_ = false;
};

// The stub access server with its listening ports.
struct Stub {
  Child proc;
  std::vector<int> ports;
  bool Start(int count = 1) {
    if (!proc.Start({std::string(KALMORA_BIN_DIR) + "/iot_stub_server", "--ports",
                     std::to_string(count)}))
      return false;
    const std::string l = proc.WaitPrefix("PORTS ");
    if (l.empty()) return false;
    size_t pos = 6;
    while (pos < l.size()) {
      const size_t sp = l.find(' ', pos);
      ports.push_back(std::stoi(l.substr(pos, sp == std::string::npos ? sp : sp - pos)));
      if (sp == std::string::npos) break;
      pos = sp + 1;
    }
    return int(ports.size()) == count;
  }
  std::string Addr(int i = 0) const { return "127.0.0.1:" + std::to_string(ports.at(size_t(i))); }
};

}  // namespace iottest
