#pragma once
// The tool's log writer: one text file per start-up day under Log_Dir in the
// application folder, one line per message:
//   " [LEVEL][dd/MM hh:mm:ss.zzz]message" CR LF
// Any thread may log; lines of different threads never mix.
#include <QString>

enum LogLevel {
  LOG_LEVEL_NONE = 0,
  LOG_LEVEL_ERROR = 1,
  LOG_LEVEL_DEBUG = 2,
  LOG_LEVEL_ALLLOG = 3,
};

// Sets the level (values of 4 or more are ignored) and, when path is not null,
// the log file (at most 259 bytes are kept).
void LogInit(int level, const char* path);
void LogSetLevel(int level);
int LogGetLevel();
QString LogGetPath();
void LogPrint(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Appends length bytes and CR LF to path; the byte count of the last write
// (2 after a complete line), or 0 when the file could not be opened. Never
// through a link: what is at path and is not a plain file of one name (a
// link, a hard link of another file, a folder, a FIFO) stays as it is, and
// the lines go to a new file at the first free name beside it
// ("<name>_2.log", ...), said once on standard error.
int LogWriteFile(const char* path, const char* data, int length);

// Housekeeping of the log folder `dir` (created when missing): removes its
// sub-folders and every file not ending in ".log", and keeps the two last log
// files by name. Symbolic links are never followed, counted or removed, and a
// log folder that is itself a link is left alone.
void CleanLogDir(const QString& dir);

// Test hook: the clock the prefix is taken from (null restores the real one).
struct LogClock {
  int day, month, hour, minute, second, millisecond;
};
void LogSetClockForTest(LogClock (*clock)());
