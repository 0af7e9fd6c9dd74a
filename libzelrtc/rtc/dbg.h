#pragma once
// The library's log: levels 0 alert .. 5 trace, -1 off.
//
// A message passes the level filter and goes two ways: to the console (the
// error stream, with time stamp and ANSI colour when the flags ask) unless a
// host handler is installed, and to the host handler and the daily log file
// ("<base>.YYYYMMDD.log", then "<base>.YYYYMMDD.<n>.log" past 128 MiB).
// Any thread may log. The file-and-handler path is serialised by one lock; a
// handler that logs back from inside the call is not re-entered: its nested
// lines are dropped.

#include <cstdarg>
#include <cstdint>
#include <string>

namespace zelrtc {

enum {
  DBG_LV_OFF = -1,
  DBG_LV_ALERT = 0,
  DBG_LV_ERROR = 1,
  DBG_LV_WARNING = 2,
  DBG_LV_INFO = 3,
  DBG_LV_DEBUG = 4,
  DBG_LV_TRACE = 5,
};

enum { DBG_FLAG_TIME = 1, DBG_FLAG_ANSI = 2 };

typedef void (*dbg_handler_fn)(int level, const char* text, int length, void* arg);

void dbg_printf(int level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void dbg_alert(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void dbg_error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void dbg_warning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void dbg_info(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void dbg_debug(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void dbg_trace(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
inline void dbg_noprintf(const char*, ...) {}

void dbg_init(int level, int flags);
int dbg_level();
int dbg_flags();
// Closes the current file and opens today's file under the first base path
// the process gave ("<base>.<yyyymmdd>.log", made new, or appended to when it
// is an earlier run's log: a plain file of one name). Where something else is
// at that name (a link, a FIFO, a folder, a file hard-linked from elsewhere)
// it is left as it is and the next numbered name is taken. Null only closes.
// 0 or the errno of the failed open.
int dbg_logfile_set(const char* path);
void dbg_close();
void dbg_handler_set(dbg_handler_fn handler, void* arg);
void dbg_console(int level, const char* fmt, va_list ap);
void dbg_file(int level, const char* fmt, va_list ap);
const char* dbg_level_str(int level);

// Every line, to the console, the handler and the file, first has its
// secrets masked: the string value of a JSON member whose key ends in "pwd",
// "passwd", "password", "token", "secret", "sessionId" or "key" (at any
// escape depth: a description is a JSON text inside a JSON string), and the
// value of name=value for those names, become "***". In place; returns s.
std::string& dbg_mask_secrets(std::string& s);

// True when a message of this level would be written somewhere.
inline bool dbg_enabled(int level) { return level <= dbg_level(); }

// Tests only: forget the base path, counter and file; set the rotation size.
void dbg_reset_for_tests();
void dbg_set_rotate_size_for_tests(uint64_t bytes);
// The name of the file currently open ("" when none).
const char* dbg_current_file_for_tests();

}  // namespace zelrtc
