#pragma once
// A named system thread that calls one function again and again while it
// runs and the function returns true.
//
// Priority is best effort: when the system refuses a higher priority (no
// CAP_SYS_NICE), a warning is logged and the thread runs at normal priority.
// The stack size is a hint that std::thread cannot apply; 0 (system default)
// is what the engine uses.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace zelrtc {

class Thread {
 public:
  typedef bool (*Function)(void* arg);

  Thread(const char* name, unsigned int stackSize);
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // false when already running or the thread cannot be created.
  bool Start(Function fn, void* arg, bool highest, int priority);
  // Clears the running flag and waits for the thread to end. Called on the
  // thread itself it only clears the flag and detaches (waiting would never end).
  void Stop();
  void Detach();
  bool IsRunning() const { return running_.load(); }
  // The calling thread's system id.
  static unsigned int GetThreadId();
  // Asks the scheduler to give the calling thread time slices of ns
  // nanoseconds (a thread of normal or batch policy; the kernel clamps the
  // value). A thread that runs briefly whenever it is woken then takes a
  // processor from a task in the middle of a longer slice at once, instead
  // of waiting for that slice to end. False where the kernel does not take
  // the request (the thread's scheduling is left as it was).
  static bool RequestShortSlices(unsigned long long ns);
  // The same, remembered for the calling thread: a SliceHold taken on it
  // then gives it the default slice until the hold is released.
  static bool TakeShortSlices(unsigned long long ns);
  // True when called on this Thread's own system thread.
  bool IsCurrentThread() const;
  const std::string& Name() const { return name_; }

 private:
  void Body();

  std::string name_;
  unsigned int stackSize_;
  Function fn_ = nullptr;
  void* arg_ = nullptr;
  int priorityWanted_ = 0;  // 0 normal, 1 above normal, 2 highest
  std::atomic<bool> running_{false};
  std::thread thread_;
  // Held by Start until thread_ names the new thread: its function (which may
  // stop it) runs only after that.
  std::mutex startMutex_;
  std::atomic<std::thread::id> id_{};
};

// Held by what carries a large transfer on a thread that took short time
// slices (Thread::TakeShortSlices): while any hold is taken there, the thread
// runs with the kernel's default slice, and gets its short one back when the
// last is released. With short slices each wake-up of such a thread (a run of
// datagrams arriving, an acknowledgement) took the processor from whatever
// ran there at once, the other end of the transfer too when both share a
// processor: the two then took turns for every run of datagrams instead of
// running side by side. Taken on a thread without short slices it does
// nothing. A hold released on another thread than its own leaves that
// thread's slice as it is until its next hold ends there.
class SliceHold {
 public:
  SliceHold() = default;
  ~SliceHold() { Release(); }
  SliceHold(const SliceHold&) = delete;
  SliceHold& operator=(const SliceHold&) = delete;
  // On the calling thread (again while taken: nothing).
  void Take();
  void Release();
  bool Taken() const { return state_ != nullptr; }
  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace zelrtc
