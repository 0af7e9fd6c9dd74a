// The library's log.
#include "dbg.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A log file at name, for appending: made new (never through a link), or
// an earlier run's log of this name (a plain file of one name, opened
// without following a link or waiting on a FIFO). -1 with errno; EEXIST
// when what is at the name is something else.
int open_log(const char* name) {
  int fd = ::open(name, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd >= 0 || errno != EEXIST) return fd;
  fd = ::open(name, O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ELOOP || errno == ENXIO || errno == EISDIR) errno = EEXIST;
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
    close(fd);
    errno = EEXIST;
    return -1;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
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
  FILE* f = nullptr;
  // Where something other than this log is at the day's name (a link, a
  // FIFO, a file of more than one name) it stays as it is, and the log takes
  // the next numbered name.
  for (int tries = 0; !f && tries < 100; ++tries) {
    if (s.counter == 0)
      snprintf(name, sizeof name, "%s.%s.log", base.c_str(), date);
    else
      snprintf(name, sizeof name, "%s.%s.%u.log", base.c_str(), date, s.counter);
    const int fd = open_log(name);
    if (fd < 0) {
      if (errno != EEXIST) return errno ? errno : EIO;
      ++s.counter;
      continue;
    }
    f = fdopen(fd, "a");
    if (!f) {
      const int error = errno;
      close(fd);
      return error ? error : EIO;
    }
  }
  if (!f) return EEXIST;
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

// ---- secrets ------------------------------------------------------------------

namespace {

// Key names (or their endings) whose values are secrets: the punch
// credential, relay and live tokens, passwords, session ids and keys.
const char* const kSecretWords[] = {"pwd", "passwd", "password", "token", "secret", "sessionid",
                                    "key"};

inline char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
inline bool key_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}
bool word_at(const std::string& s, size_t at, const char* w) {
  for (size_t i = 0; w[i]; ++i)
    if (at + i >= s.size() || lower(s[at + i]) != w[i]) return false;
  return true;
}
size_t backslashes_before(const std::string& s, size_t at) {
  size_t n = 0;
  while (at > n && s[at - n - 1] == '\\') ++n;
  return n;
}

// A JSON member "<...word>":"value" at any escape depth (a description is
// itself a JSON string inside a message): the key ends in the word and its
// string value is replaced. Returns where to go on.
size_t mask_json_member(std::string& s, size_t keyEnd) {
  // keyEnd is at the key's closing quote.
  const size_t depth = backslashes_before(s, keyEnd);
  size_t v = keyEnd + 1;
  while (v < s.size() && s[v] == ' ') ++v;
  if (v >= s.size() || s[v] != ':') return keyEnd + 1;
  ++v;
  while (v < s.size() && s[v] == ' ') ++v;
  size_t q = v;
  while (q < s.size() && s[q] == '\\') ++q;
  if (q >= s.size() || s[q] != '"' || q - v != depth) return keyEnd + 1;
  // The value ends at the first quote escaped no deeper than the key's.
  size_t e = q + 1;
  while (e < s.size() && !(s[e] == '"' && backslashes_before(s, e) <= depth)) ++e;
  const size_t valueEnd = e < s.size() ? e - depth : s.size();
  if (valueEnd <= q + 1) return q + 1;  // empty: nothing to hide
  s.replace(q + 1, valueEnd - (q + 1), "***");
  return q + 4;
}

}  // namespace

std::string& dbg_mask_secrets(std::string& s) {
  if (s.find('"') == std::string::npos && s.find('=') == std::string::npos) return s;
  for (size_t i = 0; i < s.size(); ++i) {
    for (const char* w : kSecretWords) {
      if (!word_at(s, i, w)) continue;
      const size_t end = i + strlen(w);
      // The key's start: key characters back to a quote (so "relay_token"
      // and "accessToken" are keys of the word too).
      size_t k = i;
      while (k > 0 && key_char(s[k - 1])) --k;
      size_t close = end;
      while (close < s.size() && s[close] == '\\') ++close;
      if (k > 0 && s[k - 1] == '"' && close < s.size() && s[close] == '"' &&
          close - end == backslashes_before(s, k - 1)) {
        i = mask_json_member(s, close) - 1;
        break;
      }
      // name=value (a query or a text of settings).
      if (end < s.size() && s[end] == '=' && (k == 0 || !key_char(s[k - 1]))) {
        size_t e = end + 1;
        while (e < s.size() && s[e] != '&' && s[e] != '"' && s[e] != '\\' && s[e] != ' ' &&
               s[e] != ',' && s[e] != ';' && s[e] != '\n' && s[e] != '\t')
          ++e;
        if (e > end + 1) s.replace(end + 1, e - end - 1, "***");
        i = end + 3;
        break;
      }
    }
  }
  return s;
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
  std::string message;
  if (n >= int(sizeof small)) {
    message.assign(size_t(n) + 1, '\0');
    va_copy(cp, ap);
    vsnprintf(&message[0], message.size(), fmt, cp);
    va_end(cp);
    message.resize(size_t(n));
  } else if (n > 0) {
    message.assign(small, size_t(n));
  }
  line += dbg_mask_secrets(message);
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
  std::string message(text, size_t(n));
  dbg_mask_secrets(message);
  if (s.handler) s.handler(level, message.c_str(), int(message.size()), s.handlerArg);
  if (s.file) {
    fprintf(s.file, "[%s] %s", when, level <= 5 ? kPrefix[level] : "");
    fwrite(message.data(), 1, message.size(), s.file);
    if (message.back() != '\n') fputc('\n', s.file);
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
