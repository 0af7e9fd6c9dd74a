#pragma once
// Recursive lock of the engine, the caches and the connections.
// (libre's own lock is a non-recursive rwlock on Linux and is not used.)

#include <mutex>

namespace zelrtc {

class Mutex {
 public:
  Mutex() = default;
  ~Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;
  void enter() { m_.lock(); }
  void leave() { m_.unlock(); }
  // BasicLockable, for std::lock_guard.
  void lock() { m_.lock(); }
  void unlock() { m_.unlock(); }

 private:
  std::recursive_mutex m_;
};

class MutexLock {
 public:
  explicit MutexLock(Mutex& m) : m_(m) { m_.enter(); }
  ~MutexLock() {
    if (held_) m_.leave();
  }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;
  // Leaves the lock before the end of the scope.
  void Unlock() {
    if (held_) m_.leave();
    held_ = false;
  }

 private:
  Mutex& m_;
  bool held_ = true;
};

}  // namespace zelrtc
