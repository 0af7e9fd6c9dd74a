#include "zelrtc_thread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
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
      thread_.detach();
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
    thread_.detach();
    return;
  }
  thread_.join();
  id_.store(std::thread::id());
}

void Thread::Detach() {
  if (thread_.joinable()) thread_.detach();
}

unsigned int Thread::GetThreadId() { return unsigned(syscall(SYS_gettid)); }

bool Thread::IsCurrentThread() const { return id_.load() == std::this_thread::get_id(); }

}  // namespace zelrtc
