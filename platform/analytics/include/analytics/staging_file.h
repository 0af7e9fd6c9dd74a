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

  // A removal in two steps, for records about to be sent: PrepareRemoval
  // writes what the file holds without them to a side file (so that taking
  // them out later needs no room on the disk; it also keeps room for records
  // staged meanwhile, up to as much again as the file held); false when that
  // cannot be written, and then they are not to be sent. CommitRemoval takes
  // them out, putting the side file in place (rewritten in its own room when
  // something else changed meanwhile);
  // DiscardRemoval drops the side file. The caller holds the upload lock.
  bool PrepareRemoval(const std::vector<std::string>& records, long lockTimeoutMs,
                      std::vector<std::string>* prepared);
  bool CommitRemoval(const std::vector<std::string>& records, const std::vector<std::string>& prepared,
                     long lockTimeoutMs);
  void DiscardRemoval() const;

  // The "_track_id" of a record, 0 when it has none.
  static int64_t TrackIdOf(const std::string& record);

  // Parses file content into records. *bad receives the text of every element
  // that is not a JSON object (or the whole content when it is not readable at all).
  static std::vector<std::string> Parse(const std::string& content, std::vector<std::string>* bad);
  static std::string Serialize(const std::vector<std::string>& records);

 private:
  bool ReadLocked(std::vector<std::string>* records) const;
  bool WriteLocked(const std::vector<std::string>& records) const;
  bool WriteFile(const std::string& path, const std::vector<std::string>& records) const;
  // The side file of a removal, with reserve bytes of room kept past its end;
  // RewriteSideFile puts other records into it in place.
  bool WriteSideFile(const std::vector<std::string>& records, size_t reserve) const;
  bool RewriteSideFile(const std::vector<std::string>& records) const;
  std::string removalPath() const { return path_ + ".flush.tmp"; }
  std::string path_;
};

}  // namespace sensors_analytics
