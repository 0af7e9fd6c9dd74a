#include "core/log_writer.h"

#include "core/memory_ctrl.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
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

struct SecretKey {
  const char* word;
  int length;
  bool toLineEnd;  // the value may contain blanks ("Bearer abc")
};
const SecretKey kSecretKeys[] = {
    {"password", 8, false}, {"passwd", 6, false}, {"pwd", 3, false},
    {"token", 5, false},    {"secret", 6, false}, {"authorization", 13, true},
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
bool findValue(const char* t, int length, int nameBegin, int keyEnd, bool toLineEnd, int* valueBegin,
               int* valueEnd) {
  int j = keyEnd;
  while (j < length && isIdentChar(t[j])) ++j;  // rest of a longer name (tokenValue)
  if (nameBegin > 0 && t[nameBegin - 1] == '<') {
    if (j >= length || t[j] != '>') return false;
    int b = j + 1, e = b;
    while (e < length && t[e] != '<') ++e;
    *valueBegin = b;
    *valueEnd = e;
    return e > b;
  }
  if (j < length && (t[j] == '"' || t[j] == '\'')) ++j;
  while (j < length && t[j] == ' ') ++j;
  if (j >= length || (t[j] != '=' && t[j] != ':')) return false;
  ++j;
  while (j < length && t[j] == ' ') ++j;
  char quote = 0;
  if (j < length && (t[j] == '"' || t[j] == '\'')) quote = t[j++];
  int b = j, e = j;
  if (quote) {
    while (e < length && t[e] != quote && t[e] != '\n') ++e;
  } else if (toLineEnd) {
    while (e < length && t[e] != '\n' && t[e] != '\r' && t[e] != '"' && t[e] != '&') ++e;
  } else {
    while (e < length && !std::strchr("& ,;}\"'<\n\r\t", t[e])) ++e;
  }
  *valueBegin = b;
  *valueEnd = e;
  return e > b;
}

}  // namespace

int maskLogSecretsInPlace(char* t, int length, int capacity) {
  static const char kMask[] = "***";
  int i = 0;
  while (i < length) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(t[i])));
    if (c != 'p' && c != 't' && c != 's' && c != 'a') {
      ++i;
      continue;
    }
    bool replaced = false;
    for (const SecretKey& k : kSecretKeys) {
      if (!matchesAt(t, length, i, k)) continue;
      int nameBegin = i;
      while (nameBegin > 0 && isIdentChar(t[nameBegin - 1])) --nameBegin;
      int vb = 0, ve = 0;
      if (!findValue(t, length, nameBegin, i + k.length, k.toLineEnd, &vb, &ve)) break;
      const int oldLen = ve - vb;
      const int newLen = 3;
      if (length - oldLen + newLen >= capacity) {
        // No room to grow (a one- or two-character value at the very end): blank it.
        std::memset(t + vb, '*', static_cast<size_t>(oldLen));
      } else {
        std::memmove(t + vb + newLen, t + ve, static_cast<size_t>(length - ve));
        std::memcpy(t + vb, kMask, newLen);
        length = length - oldLen + newLen;
        t[length] = '\0';
      }
      i = vb + (oldLen < newLen ? oldLen : newLen);
      replaced = true;
      break;
    }
    if (!replaced) ++i;
  }
  return length;
}

std::string maskLogSecrets(const std::string& text) {
  std::string buf(text);
  buf.resize(text.size() + text.size() * 3 + 8);
  int n = maskLogSecretsInPlace(&buf[0], static_cast<int>(text.size()), static_cast<int>(buf.size()));
  buf.resize(static_cast<size_t>(n));
  return buf;
}

uint32_t logLevelMask() { return g_mask.load(std::memory_order_relaxed); }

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
