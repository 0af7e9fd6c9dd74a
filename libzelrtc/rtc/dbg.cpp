// The library's log.
#include "dbg.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include "tmr.h"

namespace zelrtc {

namespace {

const size_t kMaxMessage = 10240;
const uint64_t kDefaultRotate = 134217728ull;  // 128 MiB

std::atomic<int> g_level{3};
std::atomic<int> g_flags{DBG_FLAG_ANSI};

struct FileState {
  std::recursive_mutex lock;
  dbg_handler_fn handler = nullptr;
  void* handlerArg = nullptr;
  FILE* file = nullptr;
  std::string base;         // first base path of the process
  std::string current;      // name of the open file
  int mday = -1;
  unsigned counter = 0;
  uint64_t rotate = kDefaultRotate;
};

FileState& fs() {
  static FileState* s = new FileState;  // lives for the whole process (loggers run at exit)
  return *s;
}

thread_local bool t_inFilePath = false;

const char* const kPrefix[] = {"[ALERT] ", "[ERROR] ", "[WARN] ", "[INFO] ", "[DEBUG] ", "[TRACE] "};
const char* const kColour[] = {"\033[34m", "\033[31m", "\033[33m", "\033[32m", "", ""};

void local_time_text(char* out, size_t size, struct tm* tmOut) {
  const uint64_t ms = tmr_unix_timestamp();
  time_t secs = time_t(ms / 1000);
  struct tm tmv;
  localtime_r(&secs, &tmv);
  char date[32];
  strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &tmv);
  snprintf(out, size, "%s.%03llu", date, (unsigned long long)(ms % 1000));
  if (tmOut) *tmOut = tmv;
}

bool handler_set() {
  FileState& s = fs();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  return s.handler != nullptr;
}

// Opens today's file; lock held by the caller.
int open_locked(const char* path) {
  FileState& s = fs();
  if (s.file) {
    fclose(s.file);
    s.file = nullptr;
    s.current.clear();
  }
  if (!path) return 0;
  time_t now = time(nullptr);
  struct tm tmv;
  localtime_r(&now, &tmv);
  char date[16];
  strftime(date, sizeof date, "%Y%m%d", &tmv);
  const std::string base = s.base.empty() ? std::string(path) : s.base;
  char name[512];
  if (s.counter == 0)
    snprintf(name, sizeof name, "%s.%s.log", base.c_str(), date);
  else
    snprintf(name, sizeof name, "%s.%s.%u.log", base.c_str(), date, s.counter);
  FILE* f = fopen(name, "a+");
  if (!f) return errno ? errno : EIO;
  s.file = f;
  s.current = name;
  s.mday = tmv.tm_mday;
  if (s.base.empty()) s.base = std::string(path).substr(0, 255);
  char ct[64];
  ctime_r(&now, ct);
  fprintf(f, "===== Log Started: %s", ct);
  fflush(f);
  return 0;
}

}  // namespace

const char* dbg_level_str(int level) {
  static const char* const names[] = {"ALERT", "ERROR", "WARNING", "INFO", "DEBUG", "TRACE"};
  if (level < 0 || level > 5) return "???";
  return names[level];
}

void dbg_init(int level, int flags) {
  g_level.store(level, std::memory_order_relaxed);
  g_flags.store(flags, std::memory_order_relaxed);
}
int dbg_level() { return g_level.load(std::memory_order_relaxed); }
int dbg_flags() { return g_flags.load(std::memory_order_relaxed); }

int dbg_logfile_set(const char* path) {
  FileState& s = fs();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  return open_locked(path);
}

void dbg_close() {
  FileState& s = fs();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  if (s.file) fclose(s.file);
  s.file = nullptr;
  s.current.clear();
}

void dbg_handler_set(dbg_handler_fn handler, void* arg) {
  FileState& s = fs();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  s.handler = handler;
  s.handlerArg = arg;
}

void dbg_console(int level, const char* fmt, va_list ap) {
  if (level > dbg_level() || level < 0) return;
  if (handler_set()) return;
  const int flags = dbg_flags();
  std::string line;
  const char* prefix = "";
  if (flags & DBG_FLAG_ANSI) {
    if (level <= 5) {
      line += kColour[level];
      prefix = kPrefix[level];
    }
  }
  if (flags & DBG_FLAG_TIME) {
    char when[64];
    local_time_text(when, sizeof when, nullptr);
    line += "[";
    line += when;
    line += "] ";
    line += prefix;
  } else {
    line += prefix;
  }
  va_list cp;
  va_copy(cp, ap);
  char small[1024];
  const int n = vsnprintf(small, sizeof small, fmt, cp);
  va_end(cp);
  if (n >= int(sizeof small)) {
    std::string big(size_t(n) + 1, '\0');
    va_copy(cp, ap);
    vsnprintf(&big[0], big.size(), fmt, cp);
    va_end(cp);
    big.resize(size_t(n));
    line += big;
  } else if (n > 0) {
    line.append(small, size_t(n));
  }
  if ((flags & DBG_FLAG_ANSI) && level < 5) line += "\033[;m";
  const size_t fl = strlen(fmt);
  if (fl == 0 || fmt[fl - 1] != '\n') line += "\n";
  fwrite(line.data(), 1, line.size(), stderr);
}

void dbg_file(int level, const char* fmt, va_list ap) {
  if (level > dbg_level() || level < 0) return;
  if (t_inFilePath) return;  // logged from inside the host handler: dropped
  FileState& s = fs();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  if (!s.handler && !s.file) return;
  t_inFilePath = true;

  char when[64];
  struct tm tmv;
  local_time_text(when, sizeof when, &tmv);
  if (s.file && tmv.tm_mday != s.mday) {
    s.counter = 0;
    const std::string base = s.base;
    open_locked(base.c_str());
  }
  s.mday = tmv.tm_mday;

  char text[kMaxMessage];
  va_list cp;
  va_copy(cp, ap);
  const int n = vsnprintf(text, sizeof text, fmt, cp);
  va_end(cp);
  if (n <= 0 || size_t(n) >= sizeof text) {
    t_inFilePath = false;
    return;
  }
  if (s.handler) s.handler(level, text, n, s.handlerArg);
  if (s.file) {
    fprintf(s.file, "[%s] %s", when, level <= 5 ? kPrefix[level] : "");
    fwrite(text, 1, size_t(n), s.file);
    if (text[n - 1] != '\n') fputc('\n', s.file);
    fflush(s.file);
    const long pos = ftell(s.file);
    if (pos > 0 && uint64_t(pos) > s.rotate) {
      ++s.counter;
      const std::string base = s.base;
      open_locked(base.c_str());
    }
  }
  t_inFilePath = false;
}

void dbg_printf(int level, const char* fmt, ...) {
  if (level > dbg_level() || level < 0) return;
  va_list ap;
  va_start(ap, fmt);
  dbg_console(level, fmt, ap);
  va_end(ap);
  va_start(ap, fmt);
  dbg_file(level, fmt, ap);
  va_end(ap);
}

#define ZELRTC_DBG_LEVEL_FN(fn, lv)            \
  void fn(const char* fmt, ...) {              \
    if (lv > dbg_level()) return;              \
    va_list ap;                                \
    va_start(ap, fmt);                         \
    dbg_console(lv, fmt, ap);                  \
    va_end(ap);                                \
    va_start(ap, fmt);                         \
    dbg_file(lv, fmt, ap);                     \
    va_end(ap);                                \
  }
ZELRTC_DBG_LEVEL_FN(dbg_alert, DBG_LV_ALERT)
ZELRTC_DBG_LEVEL_FN(dbg_error, DBG_LV_ERROR)
ZELRTC_DBG_LEVEL_FN(dbg_warning, DBG_LV_WARNING)
ZELRTC_DBG_LEVEL_FN(dbg_info, DBG_LV_INFO)
ZELRTC_DBG_LEVEL_FN(dbg_debug, DBG_LV_DEBUG)
ZELRTC_DBG_LEVEL_FN(dbg_trace, DBG_LV_TRACE)
#undef ZELRTC_DBG_LEVEL_FN

void dbg_reset_for_tests() {
  FileState& s = fs();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  if (s.file) fclose(s.file);
  s.file = nullptr;
  s.current.clear();
  s.base.clear();
  s.counter = 0;
  s.mday = -1;
  s.rotate = kDefaultRotate;
}

void dbg_set_rotate_size_for_tests(uint64_t bytes) {
  FileState& s = fs();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  s.rotate = bytes;
}

const char* dbg_current_file_for_tests() {
  FileState& s = fs();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  static thread_local std::string copy;
  copy = s.current;
  return copy.c_str();
}

}  // namespace zelrtc
