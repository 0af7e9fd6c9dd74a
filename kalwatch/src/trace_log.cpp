#include "trace_log.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>

namespace kalwatch {

void TraceLog::write(int level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  vwrite(level, format, args);
  va_end(args);
}

void TraceLog::vwrite(int level, const char* format, va_list args) {
  char message[200];
  std::vsnprintf(message, sizeof(message), format, args);

  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char line[256];
  std::snprintf(line, sizeof(line), "%04d/%02d/%02d %02d:%02d:%02d %s", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, message);
  line[199] = '\0';  // a line holds at most 199 characters

  if (level > threshold_) return;
  struct stat st {};
  if (::stat(path_.c_str(), &st) == 0 && st.st_size > kMaxBytes)
    std::rename(path_.c_str(), (path_ + ".1").c_str());
  FILE* f = std::fopen(path_.c_str(), "a+");
  if (!f) {
    std::fputs("Kalwatch Open logCrash.txt failured!\n", stdout);
    std::fflush(stdout);
    return;
  }
  std::fputs(line, f);
  std::fclose(f);
}

}  // namespace kalwatch
