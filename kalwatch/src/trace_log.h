#pragma once
// The watchdog's trace file (Kalcrash.txt): one time-stamped line per message,
// "YYYY/MM/DD hh:mm:ss <message>", at most 199 characters, the file opened for
// appending and closed again for every message. Messages of a level above the
// threshold are dropped (the default threshold 0 keeps level-0 messages only).
// When the file cannot be opened, "Kalwatch Open logCrash.txt failured!" goes
// to the standard output instead. A line the file does not take (it cannot be
// opened, or the disk is full) goes to the standard error, the first of a run
// of them with the file's path and the reason; the file never keeps part of a
// line, and once it takes lines again its first one counts those it missed.
// Past 1 MiB the file is moved to
// "Kalcrash.txt.1" (one old copy kept), so it cannot grow without bound. A
// link at the file's name is not written through, nor a file of more than
// one name (a user's file hard-linked there): their lines go to the standard
// error. A FIFO without a reader is not waited on, and the file is made only
// where nothing is at its name. The old copy it
// replaces must be a plain file of one name too; anything else at that name
// stays, and the file then grows on.
#include <cstdarg>
#include <string>

namespace kalwatch {

class TraceLog {
 public:
  explicit TraceLog(std::string path, int threshold = 0) : path_(std::move(path)), threshold_(threshold) {}
  void setThreshold(int threshold) { threshold_ = threshold; }
  const std::string& path() const { return path_; }

  void write(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
  void vwrite(int level, const char* format, va_list args);

  static const long kMaxBytes = 1024 * 1024;

 private:
  void lost(const char* line, int error);
  // The trace opened for appending (turned to its old copy first when past
  // its size and mayTurn); -1 with errno when it cannot be.
  int openTrace(bool mayTurn);

  std::string path_;
  int threshold_;
  long lostLines_ = 0;  // lines the file has not taken since it last did
};

}  // namespace kalwatch
