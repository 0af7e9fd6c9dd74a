#pragma once
// The names made in a folder (created, or moved in) since the watch began,
// as the system tells them when they come: a file made and removed again is
// seen too. For tests that check that nothing was ever made behind a link.
#include <sys/inotify.h>
#include <unistd.h>

#include <string>

namespace testenv {

class MadeIn {
 public:
  explicit MadeIn(const std::string& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0 && ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~MadeIn() {
    if (fd_ >= 0) ::close(fd_);
  }
  MadeIn(const MadeIn&) = delete;
  MadeIn& operator=(const MadeIn&) = delete;
  bool ok() const { return fd_ >= 0; }
  // The names made so far, in the order made, joined by ", ".
  std::string names() {
    alignas(struct inotify_event) char buf[8192];
    for (ssize_t n; fd_ >= 0 && (n = ::read(fd_, buf, sizeof buf)) > 0;) {
      for (char* p = buf; p < buf + n;) {
        const auto* e = reinterpret_cast<const struct inotify_event*>(p);
        if (e->len > 0) names_ += (names_.empty() ? "" : ", ") + std::string(e->name);
        p += sizeof(struct inotify_event) + e->len;
      }
    }
    return names_;
  }

 private:
  int fd_;
  std::string names_;
};

}  // namespace testenv
