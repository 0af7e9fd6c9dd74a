#include "core/log_writer.h"

#include "core/memory_ctrl.h"

#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace {

std::atomic<uint32_t> g_mask{0x0FFFFFFFu};
std::atomic<int> g_port{-1};
std::mutex g_socketMutex;
int g_socket = -1;
thread_local bool t_inWriteLog = false;

int defaultPort() {
  const char* env = std::getenv("KALMORA_LOG_PORT");
  if (env && *env) {
    char* end = nullptr;
    long v = std::strtol(env, &end, 10);
    if (end && *end == '\0' && v > 0 && v < 65536) return static_cast<int>(v);
  }
  return 3000;
}

enum SecretForm {
  kValue = 0,         // key=value, key: value, "key":"value", <Key>value</Key>
  kToLineEnd = 1,     // the value may contain blanks ("Bearer abc")
  kExactEnd = 2,      // the name ends with the word (devPass, not passed)
  kElementOnly = 4,   // only <Key>value</Key> (key=3 is no secret)
  kUserSlashSecret = 8,  // user=admin/secret: what follows the slash
};
struct SecretKey {
  const char* word;
  int length;
  int form;
};
// Longer words first: the first word that matches at a place decides.
const SecretKey kSecretKeys[] = {
    {"password", 8, kValue},       {"passwd", 6, kValue},           {"passphrase", 10, kToLineEnd},
    {"passcode", 8, kValue},       {"pass", 4, kExactEnd},          {"pwd", 3, kValue},
    {"psk", 3, kExactEnd},         {"token", 5, kValue},            {"secret", 6, kValue},
    {"authorization", 13, kToLineEnd}, {"cookie", 6, kToLineEnd},   {"keyvalue", 8, kValue},
    {"apikey", 6, kValue},         {"key", 3, kExactEnd | kElementOnly},
    {"credentials", 11, kUserSlashSecret}, {"creds", 5, kUserSlashSecret}, {"username", 8, kUserSlashSecret},
    {"user", 4, kUserSlashSecret | kExactEnd}, {"login", 5, kUserSlashSecret | kExactEnd},
    {"account", 7, kUserSlashSecret | kExactEnd},
};

bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool matchesAt(const char* text, int length, int pos, const SecretKey& k) {
  if (pos + k.length > length) return false;
  for (int i = 0; i < k.length; ++i)
    if (std::tolower(static_cast<unsigned char>(text[pos + i])) != k.word[i]) return false;
  return true;
}

// Finds the value that belongs to a secret key ending at keyEnd (exclusive);
// on success [*valueBegin, *valueEnd) is the value.
bool findValue(const char* t, int length, int nameBegin, int keyEnd, int form, int* valueBegin, int* valueEnd) {
  int j = keyEnd;
  while (j < length && isIdentChar(t[j])) ++j;  // rest of a longer name (tokenValue)
  if ((form & kExactEnd) && j != keyEnd) return false;
  if (nameBegin > 0 && t[nameBegin - 1] == '<') {
    if (form & kUserSlashSecret) return false;
    if (j >= length || t[j] != '>') return false;
    int b = j + 1, e = b;
    while (e < length && t[e] != '<') ++e;
    *valueBegin = b;
    *valueEnd = e;
    return e > b;
  }
  if (form & kElementOnly) return false;
  if (j < length && (t[j] == '"' || t[j] == '\'')) ++j;
  const int blanksFrom = j;
  while (j < length && t[j] == ' ') ++j;
  if (j < length && (t[j] == '=' || t[j] == ':')) {
    ++j;
  } else if (!(form & kUserSlashSecret) || j == blanksFrom) {
    return false;  // "credentials admin/secret" may go without a sign
  }
  while (j < length && t[j] == ' ') ++j;
  char quote = 0;
  if (j < length && (t[j] == '"' || t[j] == '\'')) quote = t[j++];
  int b = j, e = j;
  if (quote) {
    while (e < length && t[e] != quote && t[e] != '\n') ++e;
  } else if (form & kToLineEnd) {
    while (e < length && t[e] != '\n' && t[e] != '\r' && t[e] != '"' && t[e] != '&') ++e;
  } else {
    while (e < length && !std::strchr("& ,;}\"'<\n\r\t", t[e])) ++e;
  }
  if (form & kUserSlashSecret) {
    // One slash between a user and a secret; a path or a bare user is not one.
    const char* slash = static_cast<const char*>(std::memchr(t + b, '/', static_cast<size_t>(e - b)));
    if (!slash || slash == t + b || slash + 1 >= t + e) return false;
    if (std::memchr(slash + 1, '/', static_cast<size_t>(t + e - slash - 1))) return false;
    b = static_cast<int>(slash - t) + 1;
  }
  *valueBegin = b;
  *valueEnd = e;
  return e > b;
}

// Replaces [b, e) of a NUL-terminated text of the given length by "***";
// returns the new length. Without room to grow the value is blanked instead.
int replaceWithMask(char* t, int length, int capacity, int b, int e, int* next) {
  static const char kMask[] = "***";
  const int oldLen = e - b;
  const int newLen = 3;
  if (length - oldLen + newLen >= capacity) {
    std::memset(t + b, '*', static_cast<size_t>(oldLen));
    *next = e;
    return length;
  }
  std::memmove(t + b + newLen, t + e, static_cast<size_t>(length - e));
  std::memcpy(t + b, kMask, newLen);
  length = length - oldLen + newLen;
  t[length] = '\0';
  *next = b + newLen;
  return length;
}

// "scheme://user:password@host": the password becomes "***".
int maskUrlPasswords(char* t, int length, int capacity) {
  int i = 0;
  while (i + 3 <= length) {
    if (!(t[i] == ':' && t[i + 1] == '/' && t[i + 2] == '/')) {
      ++i;
      continue;
    }
    const int userBegin = i + 3;
    int colon = -1, at = -1;
    for (int j = userBegin; j < length; ++j) {
      const char c = t[j];
      if (c == '@') {
        at = j;
        break;
      }
      if (c == '/' || c == '?' || c == '#' || c == ' ' || c == '"' || c == '\'' || c == '<' || c == '>' ||
          static_cast<unsigned char>(c) < 0x20)
        break;
      if (c == ':' && colon < 0) colon = j;
    }
    if (colon >= 0 && at > colon + 1) {
      length = replaceWithMask(t, length, capacity, colon + 1, at, &i);
    } else {
      i = userBegin;
    }
  }
  return length;
}

}  // namespace

int maskLogSecretsInPlace(char* t, int length, int capacity) {
  int i = 0;
  while (i < length) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(t[i])));
    if (!std::strchr("ptsakcul", c) || c == '\0') {
      ++i;
      continue;
    }
    bool replaced = false;
    for (const SecretKey& k : kSecretKeys) {
      if (!matchesAt(t, length, i, k)) continue;
      int nameBegin = i;
      while (nameBegin > 0 && isIdentChar(t[nameBegin - 1])) --nameBegin;
      int vb = 0, ve = 0;
      if (!findValue(t, length, nameBegin, i + k.length, k.form, &vb, &ve)) break;
      length = replaceWithMask(t, length, capacity, vb, ve, &i);
      replaced = true;
      break;
    }
    if (!replaced) ++i;
  }
  return maskUrlPasswords(t, length, capacity);
}

std::string maskLogSecrets(const std::string& text) {
  std::string buf(text);
  buf.resize(text.size() + text.size() * 3 + 8);
  int n = maskLogSecretsInPlace(&buf[0], static_cast<int>(text.size()), static_cast<int>(buf.size()));
  buf.resize(static_cast<size_t>(n));
  return buf;
}

int setLogLevel(int level) {
  uint32_t mask = 0;
  if (level >= 0) {
    uint32_t word = 1;
    for (int i = 0; i <= level && i < 32; ++i) {
      mask |= word;
      word = (word << 1) | (word >> 31);
    }
  }
  g_mask.store(mask, std::memory_order_relaxed);
  return 0;
}

void setLogPort(int port) { g_port.store(port); }

int logPort() {
  int p = g_port.load();
  if (p <= 0) {
    p = defaultPort();
    int expected = -1;
    g_port.compare_exchange_strong(expected, p);
    p = g_port.load();
  }
  return p;
}

void writeLog(int level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  writeLogV(level, format, args);
  va_end(args);
}

void writeLogV(int level, const char* format, va_list args) {
  const uint32_t bit = 1u << (static_cast<unsigned>(level) & 31u);
  if (!(g_mask.load(std::memory_order_relaxed) & bit)) return;
  // The pool logs its own failures through here; a nested call on the same
  // thread drops its message instead of asking the pool again.
  if (t_inWriteLog) return;
  t_inWriteLog = true;

  CMemoryCtrl* pool = CMemoryCtrl::getInstance();
  char* text = pool->allocMem(kLogBufferSize);
  if (!text) {
    t_inWriteLog = false;
    return;
  }
  char* datagram = pool->allocMem(kLogBufferSize);
  if (!datagram) {
    pool->freeMem(text);
    t_inWriteLog = false;
    return;
  }

  int ret = format ? vsnprintf(text, kLogBufferSize, format, args) : -1;
  // glibc reports an overflow with the length it would have needed; the log form
  // treats every text that does not fit its 10599 characters as a failure (-1).
  if (ret >= kLogBufferSize) ret = -1;
  if (ret >= 0) ret = maskLogSecretsInPlace(text, ret, kLogBufferSize);

  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm lt {};
  localtime_r(&ts.tv_sec, &lt);
  const int ms = static_cast<int>(ts.tv_nsec / 1000000);

  int len;
  if (ret >= 0) {
    // 30 fixed characters; cut the text so the datagram fits the buffer.
    const int room = kLogBufferSize - 1 - 30;
    if (ret > room) text[room] = '\0';
    len = snprintf(datagram, kLogBufferSize, "[Kalmora]:%02d-%02d %02d:%02d:%02d:%03d,%s\n",
                   lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec, ms, text);
  } else {
    len = snprintf(datagram, kLogBufferSize,
                   "[Kalmora]:%02d-%02d %02d:%02d:%02d:%03d,LOG ERROR: encoding failed,ret=%d\n",
                   lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec, ms, ret);
  }
  if (len >= kLogBufferSize) len = kLogBufferSize - 1;

  if (len > 0) {
    struct sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(logPort()));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::lock_guard<std::mutex> lock(g_socketMutex);
    if (g_socket < 0) g_socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (g_socket >= 0) {
      ssize_t sent = ::sendto(g_socket, datagram, static_cast<size_t>(len), MSG_NOSIGNAL,
                              reinterpret_cast<const sockaddr*>(&to), sizeof(to));
      if (sent != len) {
        ::shutdown(g_socket, SHUT_RDWR);
        ::close(g_socket);
        g_socket = -1;
      }
    }
  }
  pool->freeMem(datagram);
  pool->freeMem(text);
  t_inWriteLog = false;
}

// ---------------------------------------------------------------------------
// Qt's messages: standard error, the data root's log and the datagrams.

namespace {

struct LogFile {
  std::mutex lock;
  std::string folder;
  int fd = -1;
  long long size = 0;
  bool failing = false;  // the last line did not reach the file (told once on standard error)
};

LogFile& logFile() {
  static LogFile* f = new LogFile;  // messages may come while statics are destroyed
  return *f;
}

const char* levelName(int level) {
  switch (level) {
    case 0: return "critical";
    case 1: return "warning";
    case 2: return "info";
    default: return "debug";
  }
}

int levelOf(QtMsgType type) {
  switch (type) {
    case QtFatalMsg:
    case QtCriticalMsg: return 0;
    case QtWarningMsg: return 1;
    case QtInfoMsg: return 2;
    default: return 3;
  }
}

// 0 when all of s was written, else the errno of the write that stopped.
int writeAll(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    done += static_cast<size_t>(n);
  }
  return 0;
}

// A log file that does not take the lines is said once on standard error
// (which still gets every line), with the file and the reason; it is said
// again after the file took lines once more. Lock held by the caller.
void tellLogFileFailing(LogFile& f, int error) {
  if (f.failing) return;
  f.failing = true;
  const std::string why = error == EMLINK ? std::string("it is a file of other names too, left as it is")
                                          : std::string(std::strerror(error));
  const std::string note =
      "The log file " + f.folder + "/kalmora.log cannot be written (" + why + "): messages go to the standard error only.\n";
  writeAll(STDERR_FILENO, note);
}

void closeLocked(LogFile& f);

// Lock held by the caller.
bool openLocked(LogFile& f) {
  if (f.fd >= 0) return true;
  if (f.folder.empty()) return false;
  const std::string path = f.folder + "/kalmora.log";
  // Never through a link: O_NOFOLLOW refuses a symbolic one, and what opens
  // as a file of other names too (a user's file hard-linked at the name) or
  // as anything but a plain file is closed before a line is written.
  f.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (f.fd < 0) return false;
  struct stat st {};
  if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
    const int error = !S_ISREG(st.st_mode) ? EINVAL : EMLINK;
    closeLocked(f);
    errno = error;
    return false;
  }
  f.size = static_cast<long long>(st.st_size);
  return true;
}

void closeLocked(LogFile& f) {
  if (f.fd >= 0) ::close(f.fd);
  f.fd = -1;
  f.size = 0;
}

void appendToFile(const std::string& line) {
  LogFile& f = logFile();
  std::lock_guard<std::mutex> g(f.lock);
  if (f.folder.empty()) return;
  if (!openLocked(f)) {
    tellLogFileFailing(f, errno);
    return;
  }
  if (f.size > 0 && f.size + static_cast<long long>(line.size()) > kLogFileLimit) {
    const std::string path = f.folder + "/kalmora.log";
    closeLocked(f);
    ::rename(path.c_str(), (path + ".1").c_str());
    if (!openLocked(f)) {
      tellLogFileFailing(f, errno);
      return;
    }
  }
  if (const int error = writeAll(f.fd, line)) {
    // A line the disk took in part is taken back: the file holds whole lines.
    const int takenBack = ::ftruncate(f.fd, f.size);
    (void)takenBack;
    tellLogFileFailing(f, error);
    return;
  }
  f.failing = false;
  f.size += static_cast<long long>(line.size());
}

void qtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const QByteArray text = message.toUtf8();
  const char* category = context.category;
  if (category && std::strcmp(category, "default") == 0) category = nullptr;
  writeLogMessage(levelOf(type), category, text.constData());
}

}  // namespace

std::string logMessageLine(int level, const char* category, const char* text) {
  std::string raw;
  if (category && *category) {
    raw += category;
    raw += ": ";
  }
  if (text) raw += text;
  raw = maskLogSecrets(raw);
  std::string line = levelName(level);
  line += ' ';
  line.reserve(line.size() + raw.size() + 16);
  for (size_t i = 0; i < raw.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(raw[i]);
    if (c == '\n') {
      if (i + 1 < raw.size()) line += "\n    ";
    } else if (c == '\t') {
      line += '\t';
    } else if (c < 0x20 || c == 0x7f) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\x%02x", c);
      line += esc;
    } else {
      line += static_cast<char>(c);
    }
  }
  return line;
}

void writeLogMessage(int level, const char* category, const char* text, bool datagram) {
  const std::string body = logMessageLine(level, category, text);
  if (datagram) writeLog(level, "%s", body.c_str() + std::strlen(levelName(level)) + 1);

  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm lt {};
  localtime_r(&ts.tv_sec, &lt);
  char when[96];
  std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d.%03d ", lt.tm_year + 1900, lt.tm_mon + 1,
                lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec, static_cast<int>(ts.tv_nsec / 1000000));
  std::string line = when;
  line += body;
  line += '\n';
  writeAll(STDERR_FILENO, line);
  appendToFile(line);
}

void setLogFolder(const std::string& folder) {
  LogFile& f = logFile();
  std::lock_guard<std::mutex> g(f.lock);
  closeLocked(f);
  f.folder = folder;
}

void installLogMessageHandler() {
  QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\ndefault.info=false"));
  qInstallMessageHandler(qtMessage);
}
