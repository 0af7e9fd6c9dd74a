#include "zelrtc_thread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "dbg.h"

namespace zelrtc {

Thread::Thread(const char* name, unsigned int stackSize)
    : name_(name && *name ? name : "ZELRTC_THREAD_DEF"), stackSize_(stackSize) {}

Thread::~Thread() {
  if (thread_.joinable()) {
    running_.store(false);
    if (IsCurrentThread())
      Detach();
    else
      thread_.join();
  }
}

bool Thread::Start(Function fn, void* arg, bool highest, int priority) {
  if (running_.load() || thread_.joinable()) return false;
  fn_ = fn;
  arg_ = arg;
  priorityWanted_ = highest ? 2 : (priority > 0 ? 1 : 0);
  running_.store(true);
  std::lock_guard<std::mutex> started(startMutex_);
  try {
    thread_ = std::thread(&Thread::Body, this);
  } catch (const std::system_error& e) {
    running_.store(false);
    dbg_printf(DBG_LV_ERROR, "Thread: cannot start %s: %s", name_.c_str(), e.what());
    return false;
  }
  pthread_setname_np(thread_.native_handle(), name_.substr(0, 15).c_str());
  return true;
}

void Thread::Body() {
  id_.store(std::this_thread::get_id());
  // A Stop from the function itself must find thread_ naming this thread.
  { std::lock_guard<std::mutex> started(startMutex_); }
  // Best-effort priority, set by the thread on itself; a refusal only warns.
  if (priorityWanted_ == 2) {
    sched_param sp{};
    sp.sched_priority = sched_get_priority_max(SCHED_RR);
    const int err = pthread_setschedparam(pthread_self(), SCHED_RR, &sp);
    if (err)
      dbg_printf(DBG_LV_WARNING, "Thread: %s runs at normal priority (highest refused: %s)",
                 name_.c_str(), strerror(err));
  } else if (priorityWanted_ == 1) {
    if (setpriority(PRIO_PROCESS, 0, -5) != 0)
      dbg_printf(DBG_LV_WARNING, "Thread: %s runs at normal priority (above normal refused: %s)",
                 name_.c_str(), strerror(errno));
  }
  while (running_.load() && fn_ && fn_(arg_)) {
  }
}

void Thread::Stop() {
  running_.store(false);
  if (!thread_.joinable()) return;
  if (IsCurrentThread()) {
    Detach();
    return;
  }
  thread_.join();
  id_.store(std::thread::id());
}

void Thread::Detach() {
  if (thread_.joinable()) thread_.detach();
}

unsigned int Thread::GetThreadId() { return unsigned(syscall(SYS_gettid)); }

namespace {
// The kernel's struct sched_attr (its first version, 48 bytes; glibc has no
// wrapper and linux/sched/types.h clashes with sched.h).
struct SchedAttr {
  uint32_t size;
  uint32_t policy;
  uint64_t flags;
  int32_t nice;
  uint32_t priority;
  uint64_t runtime;
  uint64_t deadline;
  uint64_t period;
};
constexpr uint64_t kResetOnFork = 0x01;
}  // namespace

namespace {
// ns 0: the kernel's default slice.
bool set_slice(unsigned long long ns) {
#if defined(SYS_sched_getattr) && defined(SYS_sched_setattr)
  SchedAttr a;
  memset(&a, 0, sizeof a);
  if (syscall(SYS_sched_getattr, 0, &a, unsigned(sizeof a), 0u) != 0) return false;
  if (a.policy != SCHED_OTHER && a.policy != SCHED_BATCH) return false;
  a.size = sizeof a;
  a.flags &= kResetOnFork;
  a.runtime = ns;  // the slice of a normal thread (its nice value is kept)
  return syscall(SYS_sched_setattr, 0, &a, 0u) == 0;
#else
  (void)ns;
  return false;
#endif
}
}  // namespace

bool Thread::RequestShortSlices(unsigned long long ns) {
#if defined(SYS_sched_getattr) && defined(SYS_sched_setattr)
  if (!ns || !set_slice(ns)) return false;
  // A kernel without slice requests accepts the call and ignores the value.
  SchedAttr a;
  memset(&a, 0, sizeof a);
  return syscall(SYS_sched_getattr, 0, &a, unsigned(sizeof a), 0u) == 0 && a.runtime == ns;
#else
  (void)ns;
  return false;
#endif
}

// A thread's short slice and the holds taken on it; shared with the holds,
// which may be released after the thread ended.
struct SliceHold::State {
  unsigned long long ns = 0;  // 0: no short slices on this thread
  std::atomic<unsigned> holds{0};
};

namespace {
std::shared_ptr<SliceHold::State>& thread_slices() {
  static thread_local std::shared_ptr<SliceHold::State> s = std::make_shared<SliceHold::State>();
  return s;
}
}  // namespace

bool Thread::TakeShortSlices(unsigned long long ns) {
  if (!RequestShortSlices(ns)) return false;
  thread_slices()->ns = ns;
  return true;
}

void SliceHold::Take() {
  if (state_) return;
  const std::shared_ptr<State>& s = thread_slices();
  if (!s->ns) return;
  state_ = s;
  if (s->holds.fetch_add(1) == 0) set_slice(0);
}

void SliceHold::Release() {
  if (!state_) return;
  std::shared_ptr<State> s = std::move(state_);
  state_.reset();
  if (s->holds.fetch_sub(1) == 1 && s == thread_slices()) set_slice(s->ns);
}

bool Thread::IsCurrentThread() const { return id_.load() == std::this_thread::get_id(); }

}  // namespace zelrtc
