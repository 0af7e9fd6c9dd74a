#include "analytics/staging_file.h"

#include <cjson/cJSON.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include "json_util.h"

namespace sensors_analytics {

namespace {

bool readWhole(const std::string& path, std::string* out, bool* missing) {
  *missing = false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *missing = errno == ENOENT;
    return *missing;
  }
  out->clear();
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof(buf));
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out->append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool writeAll(int fd, const std::string& data) {
  size_t off = 0;
  while (off < data.size()) {
    ssize_t n = ::write(fd, data.data() + off, data.size() - off);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    off += static_cast<size_t>(n);
  }
  return true;
}

// Opens a file of the staging's own for writing (flags without O_TRUNC;
// truncate cuts it once it is known): never through a link (O_NOFOLLOW), and
// what opens as a file of other names too (a user's file hard-linked at the
// name) or as anything but a plain file is closed again untouched (EMLINK).
int openOwnForWrite(const std::string& path, int flags, bool truncate) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
    ::close(fd);
    errno = EMLINK;
    return -1;
  }
  if (truncate && ::ftruncate(fd, 0) != 0) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

// Appends data to path and makes it durable; on failure the file is cut back
// to its old length, so that no torn entry is left in it.
bool appendAside(const std::string& path, const std::string& data) {
  int fd = openOwnForWrite(path, O_WRONLY | O_CREAT | O_APPEND, false);
  if (fd < 0) return false;
  struct stat st {};
  const off_t before = ::fstat(fd, &st) == 0 ? st.st_size : -1;
  bool ok = before >= 0 && writeAll(fd, data) && ::fsync(fd) == 0;
  if (!ok && before >= 0) {
    const int saved = errno;
    if (::ftruncate(fd, before) != 0) {
      // Nothing more can be done; the entries are appended whole next time.
    }
    errno = saved;
  }
  const int saved = errno;
  ok = ::close(fd) == 0 && ok;
  if (!ok && errno == 0) errno = saved;
  return ok;
}

// One JSON object and nothing else: a staged line goes into an upload batch
// as it stands, so text after the object (or a NUL inside the line) would
// make every batch that carries it unreadable for the server.
bool isObjectText(const std::string& text) {
  if (std::strlen(text.c_str()) != text.size()) return false;
  const char* end = nullptr;
  JsonPtr doc(cJSON_ParseWithOpts(text.c_str(), &end, 1));
  return doc && cJSON_IsObject(doc.get());
}

std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
  return s.substr(b, e - b);
}

}  // namespace

FileLock::FileLock(const std::string& path, long timeoutMs) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  auto pause = std::chrono::microseconds(200);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      return;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(5000));
  }
  ::close(fd);
}

FileLock::~FileLock() {
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }
}

StagingFile::StagingFile(std::string path) : path_(std::move(path)) {}

int64_t StagingFile::TrackIdOf(const std::string& record) {
  JsonPtr doc(cJSON_Parse(record.c_str()));
  if (!doc) return 0;
  const cJSON* id = cJSON_GetObjectItemCaseSensitive(doc.get(), "_track_id");
  if (!cJSON_IsNumber(id)) return 0;
  // Only ids a 64-bit integer holds (a damaged file may say 1e300).
  const double v = id->valuedouble;
  if (!std::isfinite(v) || v < -9.2e18 || v > 9.2e18) return 0;
  return static_cast<int64_t>(v);
}

std::vector<std::string> StagingFile::Parse(const std::string& content, std::vector<std::string>* bad) {
  std::vector<std::string> records;
  std::string body = trim(content);
  if (body.empty()) return records;

  // Our own layout first: "[", one object per line (with a trailing comma), "]".
  if (body.size() >= 2 && body.front() == '[' && body.back() == ']' && body.find('\n') != std::string::npos) {
    std::vector<std::string> lines;
    std::vector<std::string> rejects;
    size_t pos = 0;
    bool ok = true;
    while (pos <= body.size()) {
      size_t nl = body.find('\n', pos);
      std::string line = trim(body.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos));
      pos = nl == std::string::npos ? body.size() + 1 : nl + 1;
      if (line.empty() || line == "[" || line == "]") continue;
      if (line.back() == ',') line = trim(line.substr(0, line.size() - 1));
      if (line.empty()) continue;
      if (line.front() != '{') {
        ok = false;
        break;
      }
      if (isObjectText(line))
        lines.push_back(line);
      else
        rejects.push_back(line);
    }
    if (ok) {
      if (bad) bad->insert(bad->end(), rejects.begin(), rejects.end());
      return lines;
    }
  }

  // Any other JSON array (or a single object).
  JsonPtr doc(cJSON_Parse(body.c_str()));
  if (doc && cJSON_IsArray(doc.get())) {
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, doc.get()) {
      std::string text = detail::printCompact(item);
      if (cJSON_IsObject(item))
        records.push_back(text);
      else if (bad)
        bad->push_back(text);
    }
    return records;
  }
  if (doc && cJSON_IsObject(doc.get())) {
    records.push_back(detail::printCompact(doc.get()));
    return records;
  }
  if (bad) bad->push_back(content);
  return records;
}

std::string StagingFile::Serialize(const std::vector<std::string>& records) {
  std::string out = "[\n";
  for (size_t i = 0; i < records.size(); ++i) {
    out += records[i];
    out += i + 1 < records.size() ? ",\n" : "\n";
  }
  out += "]\n";
  return out;
}

bool StagingFile::ReadLocked(std::vector<std::string>* records) const {
  std::string content;
  bool missing = false;
  if (!readWhole(path_, &content, &missing)) return false;
  records->clear();
  if (missing) return true;
  std::vector<std::string> bad;
  *records = Parse(content, &bad);
  if (!bad.empty()) {
    // Keep what we cannot read next to the file instead of dropping it. The
    // staging file is rewritten without it only once it is kept whole; until
    // then (a full disk) the file stays as it is and is not used, since any
    // rewrite would drop the unreadable entries.
    std::string keep;
    for (const auto& b : bad) keep += b + "\n";
    if (!appendAside(path_ + ".corrupt", keep)) {
      std::fprintf(stderr, "analytics: %zu unreadable staged entries could not be kept in %s.corrupt (%s); "
                   "staging waits\n", bad.size(), path_.c_str(), std::strerror(errno));
      return false;
    }
    std::fprintf(stderr, "analytics: %zu unreadable staged entries kept in %s.corrupt\n", bad.size(),
                 path_.c_str());
    WriteLocked(*records);
  }
  return true;
}

bool StagingFile::WriteFile(const std::string& path, const std::vector<std::string>& records) const {
  int fd = openOwnForWrite(path, O_WRONLY | O_CREAT, true);
  if (fd < 0) return false;
  bool ok = writeAll(fd, Serialize(records)) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok) ::unlink(path.c_str());
  return ok;
}

bool StagingFile::WriteSideFile(const std::vector<std::string>& records, size_t reserve) const {
  const std::string path = removalPath();
  int fd = openOwnForWrite(path, O_WRONLY | O_CREAT, true);
  if (fd < 0) return false;
  const std::string content = Serialize(records);
  bool ok = writeAll(fd, content);
  if (ok && reserve > 0) {
    // Room beyond the end, kept for the file as it may stand at the commit.
    // A file system that cannot set room aside, or a disk without that much
    // room, goes without it: the commit then needs fresh room, as a batch
    // always did; a send is never held back for the room.
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(content.size() + reserve)) != 0)
      ok = errno == EOPNOTSUPP || errno == ENOSYS || errno == ENOSPC;
  }
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok) ::unlink(path.c_str());
  return ok;
}

bool StagingFile::RewriteSideFile(const std::vector<std::string>& records) const {
  int fd = openOwnForWrite(removalPath(), O_WRONLY, false);
  if (fd < 0) return false;
  const std::string content = Serialize(records);
  bool ok = writeAll(fd, content) && ::ftruncate(fd, static_cast<off_t>(content.size())) == 0 && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  return ok;
}

bool StagingFile::WriteLocked(const std::vector<std::string>& records) const {
  const std::string tmp = path_ + ".tmp";
  if (!WriteFile(tmp, records)) return false;
  if (::rename(tmp.c_str(), path_.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

bool StagingFile::Append(const std::vector<std::string>& records, size_t cap, long lockTimeoutMs,
                         size_t* dropped) {
  if (dropped) *dropped = 0;
  FileLock lock(lockPath(), lockTimeoutMs);
  if (!lock.locked()) return false;
  std::vector<std::string> all;
  if (!ReadLocked(&all)) return false;
  all.insert(all.end(), records.begin(), records.end());
  if (cap > 0 && all.size() > cap) {
    size_t extra = all.size() - cap;
    all.erase(all.begin(), all.begin() + static_cast<long>(extra));
    if (dropped) *dropped = extra;
  }
  return WriteLocked(all);
}

bool StagingFile::Load(std::vector<std::string>* records, long lockTimeoutMs) const {
  FileLock lock(lockPath(), lockTimeoutMs);
  if (!lock.locked()) return false;
  return ReadLocked(records);
}

namespace {

// all without records (matched as Remove documents); *count: how many went.
std::vector<std::string> without(std::vector<std::string> all, const std::vector<std::string>& records,
                                 size_t* count);

}  // namespace

bool StagingFile::Remove(const std::vector<std::string>& records, long lockTimeoutMs, size_t* removed) {
  if (removed) *removed = 0;
  FileLock lock(lockPath(), lockTimeoutMs);
  if (!lock.locked()) return false;
  std::vector<std::string> all;
  if (!ReadLocked(&all)) return false;
  size_t count = 0;
  std::vector<std::string> keep = without(std::move(all), records, &count);
  if (removed) *removed = count;
  if (count == 0) return true;
  return WriteLocked(keep);
}

bool StagingFile::PrepareRemoval(const std::vector<std::string>& records, long lockTimeoutMs,
                                 std::vector<std::string>* prepared) {
  prepared->clear();
  FileLock lock(lockPath(), lockTimeoutMs);
  if (!lock.locked()) return false;
  std::vector<std::string> all;
  if (!ReadLocked(&all)) return false;
  size_t count = 0;
  *prepared = without(std::move(all), records, &count);
  // Records staged during the send make the file at the commit larger than
  // the one prepared; room for as much again as the file holds now is kept
  // in the side file, so taking the batch out needs no more of the disk.
  size_t size = 0;
  for (const auto& r : *prepared) size += r.size() + 2;
  for (const auto& r : records) size += r.size() + 2;
  return WriteSideFile(*prepared, size + 8);
}

bool StagingFile::CommitRemoval(const std::vector<std::string>& records, const std::vector<std::string>& prepared,
                                long lockTimeoutMs) {
  FileLock lock(lockPath(), lockTimeoutMs);
  if (!lock.locked()) {
    DiscardRemoval();
    return false;
  }
  std::vector<std::string> all;
  if (!ReadLocked(&all)) {
    DiscardRemoval();
    return false;
  }
  size_t count = 0;
  const std::vector<std::string> keep = without(std::move(all), records, &count);
  if (keep == prepared && ::rename(removalPath().c_str(), path_.c_str()) == 0) return true;
  // Staged meanwhile (or gone by the cap): the side file takes the new
  // content in the room it holds; failing that, the file is written anew.
  if (keep != prepared && RewriteSideFile(keep) && ::rename(removalPath().c_str(), path_.c_str()) == 0)
    return true;
  DiscardRemoval();
  return count == 0 || WriteLocked(keep);
}

void StagingFile::DiscardRemoval() const { ::unlink(removalPath().c_str()); }

namespace {

std::vector<std::string> without(std::vector<std::string> all, const std::vector<std::string>& records,
                                 size_t* countOut) {
  std::vector<int64_t> pendingIds;
  std::vector<std::string> pendingTexts;
  for (const auto& r : records) {
    int64_t id = StagingFile::TrackIdOf(r);
    if (id != 0)
      pendingIds.push_back(id);
    else
      pendingTexts.push_back(r);
  }
  std::vector<std::string> keep;
  keep.reserve(all.size());
  size_t count = 0;
  for (auto& r : all) {
    int64_t id = StagingFile::TrackIdOf(r);
    bool gone = false;
    if (id != 0) {
      auto it = std::find(pendingIds.begin(), pendingIds.end(), id);
      if (it != pendingIds.end()) {
        pendingIds.erase(it);
        gone = true;
      }
    } else {
      auto it = std::find(pendingTexts.begin(), pendingTexts.end(), r);
      if (it != pendingTexts.end()) {
        pendingTexts.erase(it);
        gone = true;
      }
    }
    if (gone)
      ++count;
    else
      keep.push_back(std::move(r));
  }
  *countOut = count;
  return keep;
}

}  // namespace

}  // namespace sensors_analytics
