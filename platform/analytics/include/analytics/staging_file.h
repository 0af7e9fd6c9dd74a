#pragma once
// The staging file of the analytics kit and its cross-process lock.
//
// Format: a JSON array with one record (a compact JSON object) per line:
//   [
//   {...},
//   {...}
//   ]
// so that the file is plain JSON and records can be handled as opaque lines.
// A file in another shape (for example an array on one line) is read too.
// Records that do not parse are kept aside in "<file>.corrupt" (appended)
// before the file is rewritten, so nothing is silently thrown away.
//
// Every read-modify-write holds an flock on "<file>.lock" (released by the
// kernel when a holder dies), and the new content replaces the old by rename.
#include <cstdint>
#include <string>
#include <vector>

namespace sensors_analytics {

// An exclusive flock on a lock file, taken with a deadline, released on destruction.
class FileLock {
 public:
  FileLock(const std::string& path, long timeoutMs);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool locked() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

class StagingFile {
 public:
  explicit StagingFile(std::string path);
  const std::string& path() const { return path_; }
  std::string lockPath() const { return path_ + ".lock"; }

  // Appends records; when more than cap are staged afterwards, the oldest are
  // dropped (*dropped says how many). False when the lock or the write failed.
  bool Append(const std::vector<std::string>& records, size_t cap, long lockTimeoutMs,
              size_t* dropped = nullptr);

  // All staged records, oldest first. A missing file is an empty list.
  bool Load(std::vector<std::string>* records, long lockTimeoutMs) const;

  // Removes these records (matched by "_track_id", or by their exact text when
  // they have none; one staged record per listed record).
  bool Remove(const std::vector<std::string>& records, long lockTimeoutMs, size_t* removed = nullptr);

  // The "_track_id" of a record, 0 when it has none.
  static int64_t TrackIdOf(const std::string& record);

  // Parses file content into records. *bad receives the text of every element
  // that is not a JSON object (or the whole content when it is not readable at all).
  static std::vector<std::string> Parse(const std::string& content, std::vector<std::string>* bad);
  static std::string Serialize(const std::vector<std::string>& records);

 private:
  bool ReadLocked(std::vector<std::string>* records) const;
  bool WriteLocked(const std::vector<std::string>& records) const;
  std::string path_;
};

}  // namespace sensors_analytics
