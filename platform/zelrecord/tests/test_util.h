/*
 * Gives reader tests a scratch folder that lives as long as its object, and a recorder for reader
 * callbacks. The callback copies a frame's header fields into a list under a mutex and wakes
 * waiters, so a test can block until the list meets a condition. Callbacks must have ended before
 * the collector is destroyed, because they reach it through a plain pointer.
 */
#pragma once
#include <filesystem>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "zelrecord/zelrecord.h"
#include "testenv/temp_path.h"

namespace zeltest {

// A folder under /tmp removed at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::string tmplPath = testenv::tempPath("zelrec-XXXXXX");
    char* tmpl = &tmplPath[0];
    // mkdtemp overwrites the X characters in place, so it needs a writable buffer. On failure
    // path_ stays empty and the destructor removes nothing.
    char* p = ::mkdtemp(tmpl);
    path_ = p ? p : "";
  }
  ~TempDir() {
    if (!path_.empty()) std::filesystem::remove_all(path_);
  }
  const std::string& path() const { return path_; }
  std::string sub(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct Delivered {
  int status;
  int type, subType, channel, frameNo, length, showTime;
  uint64_t ts;
};

// Collects what a reader delivers; the callback is a free function, so one
// collector per process is reached through a global.
class Collector {
 public:
  static Collector*& current() {
    static Collector* c = nullptr;
    return c;
  }
  Collector() { current() = this; }
  ~Collector() { current() = nullptr; }

  static int callback(RecReaderHandle h, const RecFrameInfo* f, int status) {
    Collector* c = current();
    if (!c) return 0;
    c->inCallback = true;
    // Runs before the mutex is taken, so a hook may call snapshot() or clear() without deadlock.
    // Waiters see the item only after the hook returns.
    if (c->hook) c->hook(h, f, status);
    {
      std::lock_guard<std::mutex> lock(c->mutex);
      Delivered d{status, 0, 0, 0, 0, 0, 0, 0};
      // A null frame keeps the zeros and records the status alone.
      if (f) d = {status, f->iFrameType, f->iFrameSubType, f->iFrameChnid, f->iFrameNo, f->iFrameLen,
                  f->iShowTime, f->iTimeStamp};
      c->items.push_back(d);
    }
    c->cv.notify_all();
    c->inCallback = false;
    return 0;
  }

  // Waits until pred(items) holds or 20 s pass.
  bool waitFor(const std::function<bool(const std::vector<Delivered>&)>& pred) {
    std::unique_lock<std::mutex> lock(mutex);
    // pred runs with the mutex held, so it must not call snapshot() or clear(). Items already
    // collected count.
    return cv.wait_for(lock, std::chrono::seconds(20), [&] { return pred(items); });
  }
  bool waitStatus(int status) {
    return waitFor([status](const std::vector<Delivered>& v) {
      for (const auto& d : v)
        if (d.status == status) return true;
      return false;
    });
  }
  std::vector<Delivered> snapshot() {
    std::lock_guard<std::mutex> lock(mutex);
    return items;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(mutex);
    items.clear();
  }

  std::mutex mutex;
  std::condition_variable cv;
  std::vector<Delivered> items;
  std::atomic<bool> inCallback{false};
  std::function<void(RecReaderHandle, const RecFrameInfo*, int)> hook;
};

}  // namespace zeltest
