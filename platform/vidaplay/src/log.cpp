#include "log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "vidaplay/vidaplay.h"

extern "C" {
#include <libavutil/log.h>
}

namespace vidaplay {
namespace {

std::mutex g_logMutex;
VP_LogCallBack g_logCallback = nullptr;
void *g_logUser = nullptr;

void deliver(int level, const char *text) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  if (g_logCallback) {
    g_logCallback(level, text, g_logUser);
  } else if (level <= VP_LOG_WARNING) {
    std::fprintf(stderr, "vidaplay: %s\n", text);
  }
}

void ffmpegLog(void *avcl, int level, const char *fmt, va_list vl) {
  if (level > AV_LOG_WARNING) return;
  char line[1024];
  int prefix = 1;
  av_log_format_line(avcl, level, fmt, vl, line, sizeof(line), &prefix);
  // Drop the trailing newline FFmpeg puts on each line.
  for (char *p = line; *p; ++p)
    if (*p == '\n' && p[1] == '\0') *p = '\0';
  deliver(level <= AV_LOG_ERROR ? VP_LOG_ERROR : VP_LOG_WARNING, line);
}

}  // namespace

void logMessage(int level, const char *fmt, ...) {
  char text[1024];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(text, sizeof(text), fmt, ap);
  va_end(ap);
  deliver(level, text);
}

}  // namespace vidaplay

extern "C" int VP_SetLogCallBack(VP_LogCallBack callback, void *user) {
  {
    std::lock_guard<std::mutex> lock(vidaplay::g_logMutex);
    vidaplay::g_logCallback = callback;
    vidaplay::g_logUser = user;
  }
  // FFmpeg's messages follow ours while a callback is set; without one FFmpeg
  // keeps its own default output.
  av_log_set_callback(callback ? vidaplay::ffmpegLog : av_log_default_callback);
  return VP_OK;
}
