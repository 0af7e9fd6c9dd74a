#pragma once
// Test support for the MP4 writer's tests and the recording tests that check
// its files: a scratch folder, running ffmpeg and ffprobe (argument lists, no
// shell), the packets of a stream as ffprobe reads them, and the muxer's own
// warnings while a test writes.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}
#include "testenv/temp_path.h"

extern char** environ;

namespace mp4test {

// A flat scratch folder in the run's temporary folder, removed with what the test wrote in it.
class TempDir {
 public:
  explicit TempDir(const char* prefix = "quillmp4-test") {
    std::string tmpl = testenv::tempPath(std::string(prefix) + "-XXXXXX");
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    const char* made = mkdtemp(buf.data());
    path_ = made ? made : "";
  }
  ~TempDir() {
    if (path_.empty()) return;
    if (auto* d = opendir(path_.c_str())) {
      while (auto* e = readdir(d))
        if (e->d_name[0] != '.') unlink((path_ + "/" + e->d_name).c_str());
      closedir(d);
    }
    rmdir(path_.c_str());
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Runs a program with an argument list: its standard output (with its
// standard error too when withErrors), and in *ran whether it ran and exited
// with 0.
inline std::string run(const std::vector<std::string>& args, bool* ran, bool withErrors = true) {
  int fds[2];
  *ran = false;
  if (args.empty() || pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  if (withErrors)
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  else
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  const int r = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string out;
  if (r == 0) {
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    int st = 0;
    waitpid(pid, &st, 0);
    *ran = WIFEXITED(st) && WEXITSTATUS(st) == 0;
  }
  close(fds[0]);
  return out;
}

struct Packet {
  long long pts, dts;  // ms
};

// One stream's packets ("v:0", "a:0") as ffprobe reads them, in file
// (decoding) order; false when ffprobe could not read the file.
inline bool probePackets(const std::string& path, const char* stream, std::vector<Packet>& out) {
  bool ran = false;
  const std::string text = run({"ffprobe", "-v", "error", "-select_streams", stream, "-show_entries",
                                "packet=pts_time,dts_time", "-of", "csv=p=0", path},
                               &ran, false);
  if (!ran) return false;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t comma = line.find(',');
    if (comma == std::string::npos) continue;
    out.push_back({std::llround(std::strtod(line.substr(0, comma).c_str(), nullptr) * 1000),
                   std::llround(std::strtod(line.substr(comma + 1).c_str(), nullptr) * 1000)});
  }
  return true;
}

// Every complaint ffmpeg has when it decodes the whole file (empty: none);
// "ffmpeg missing" when it cannot run.
inline std::string decodeComplaints(const std::string& path) {
  bool ran = false;
  const std::string out = run({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-f", "null", "-"}, &ran);
  if (!ran && out.empty()) return "ffmpeg missing";
  return out;
}

// The muxer's own warnings and errors (it runs in this process) while alive.
class MuxerLog {
 public:
  MuxerLog() {
    std::lock_guard<std::mutex> l(mutex());
    text().clear();
    av_log_set_callback(&MuxerLog::collect);
  }
  ~MuxerLog() { av_log_set_callback(av_log_default_callback); }
  MuxerLog(const MuxerLog&) = delete;
  MuxerLog& operator=(const MuxerLog&) = delete;
  std::string lines() const {
    std::lock_guard<std::mutex> l(mutex());
    return text();
  }

 private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static std::string& text() {
    static std::string t;
    return t;
  }
  static void collect(void*, int level, const char* fmt, va_list args) {
    if (level > AV_LOG_WARNING) return;
    char buf[1024];
    vsnprintf(buf, sizeof buf, fmt, args);
    std::lock_guard<std::mutex> l(mutex());
    text() += buf;
  }
};

}  // namespace mp4test
