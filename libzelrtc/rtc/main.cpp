// The engine's event loop: poll() over the descriptor table, the cross-thread
// ring and the timers.
#include "main.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "dbg.h"
#include "tmr.h"
#include "zelrtc_engine_impl.h"

#define DEBUG_MODULE "zelrtc"
#define DEBUG_LEVEL 0
extern "C" {
#include <re_dbg.h>
}

namespace zelrtc {

namespace {

const int kMaxFds = 20000;
const unsigned kLongBlockingMs = 100;

struct fd_entry {
  int flags = 0;
  fd_handler* fh = nullptr;
  void* arg = nullptr;
  const char* name = "NULL";
};

struct async_entry {
  std::atomic<async_h*> fn{nullptr};
  std::atomic<void*> arg{nullptr};
  std::atomic<uint8_t> taken{1};
  std::atomic<uint8_t> valid{0};
};

struct Loop {
  fd_entry* table = nullptr;
  int maxfds = 0;
  int nfds = 0;
  int method = METHOD_NONE;
  bool update = false;
  std::atomic<bool> running{false};
  std::vector<struct pollfd> pfds;
  std::atomic<std::thread::id> engineThread{};

  // Ring: five slots; write and read positions as slot numbers (-1: none).
  async_entry ring[5];
  std::atomic<int> wpos{0};
  std::atomic<int> rpos{-1};
  std::atomic<bool> ringActive{false};
  std::mutex ringLifecycle;  // ring start/end against a writer

  // Written by re_async_send after it queued an entry, so that a call from
  // another thread ends the current poll() at once instead of waiting for
  // the poll time-out. Open while a run of re_main lasts.
  int wakeFd = -1;

  // Held by the engine thread while a run of re_main lasts, except inside
  // its poll() wait: a host thread that takes it (loop_try_enter) runs as
  // the engine meanwhile. entered: the loop may be entered (a run is on).
  std::mutex engine;
  bool entered = false;  // under engine
  // When the current wait ends by itself (tmr_jiffies), and whether the
  // descriptor table changed since the wait's list was built: a thread
  // that entered ends the wait when it started an earlier timer or changed
  // the table.
  std::atomic<uint64_t> waitUntil{0};
  std::atomic<bool> tableChanged{false};
};

// The thread (host or engine) that holds the engine lock; a host thread that
// entered.
thread_local bool t_inEngine = false;
thread_local bool t_hostEntered = false;

Loop& L() {
  static Loop* l = new Loop;
  return *l;
}

int alloc_table(int n) {
  Loop& l = L();
  if (l.table) return 0;
  const size_t bytes = sizeof(fd_entry) * size_t(n);
  dbg_printf(DBG_LV_INFO, "main: fd_setsize: maxfds=%d, allocating %u bytes", n, unsigned(bytes));
  l.table = new (std::nothrow) fd_entry[size_t(n)];
  if (!l.table) {
    dbg_printf(DBG_LV_DEBUG, "main: poll close");
    return ENOMEM;
  }
  l.maxfds = n;
  return 0;
}

int poll_setup() {
  Loop& l = L();
  if (l.maxfds == 0) l.maxfds = kMaxFds;
  if (!l.table) {
    const int err = alloc_table(l.maxfds);
    if (err) {
      l.maxfds = 0;
      return err;
    }
  }
  if (l.method == METHOD_NONE) {
    const int err = poll_method_set(poll_method_best());
    if (err) return err;
    dbg_printf(DBG_LV_INFO, "main: poll setup: poll method not set - set to `%s'",
               poll_method_name(l.method));
  }
  dbg_printf(DBG_LV_DEBUG, "main: poll init (maxfds=%d)", l.maxfds);
  if (l.maxfds == 0) {
    dbg_printf(DBG_LV_ERROR, "main: poll init: maxfds is 0");
    return EINVAL;
  }
  return 0;
}

void ring_reset() {
  Loop& l = L();
  for (auto& e : l.ring) {
    e.fn.store(nullptr, std::memory_order_relaxed);
    e.arg.store(nullptr, std::memory_order_relaxed);
    e.taken.store(1, std::memory_order_relaxed);
    e.valid.store(0, std::memory_order_relaxed);
  }
  l.wpos.store(0, std::memory_order_release);
  l.rpos.store(-1, std::memory_order_release);
}

// Reader side: moves the read position as the writer left it.
void ring_move() {
  Loop& l = L();
  const int r = l.rpos.load(std::memory_order_acquire);
  if (r < 0) return;
  const int w = l.wpos.load(std::memory_order_acquire);
  if (r < w) {
    if (r + 1 < w) l.rpos.store(r + 1, std::memory_order_release);
  } else if (r > w) {
    if (r + 1 <= 4 && l.ring[r + 1].valid.load(std::memory_order_acquire))
      l.rpos.store(r + 1, std::memory_order_release);
    else if (w > 0 && l.ring[0].valid.load(std::memory_order_acquire))
      l.rpos.store(0, std::memory_order_release);
  }
}

// Reader side: at most one entry a turn. When the entry under the read
// position ran already (the last one stays there until a newer arrives),
// the position moves on first, so a new entry runs in the turn that finds it.
void ring_step() {
  Loop& l = L();
  int r = l.rpos.load(std::memory_order_acquire);
  if (r < 0) return;
  if (l.ring[r].valid.load(std::memory_order_acquire) &&
      l.ring[r].taken.load(std::memory_order_acquire)) {
    ring_move();
    r = l.rpos.load(std::memory_order_acquire);
  }
  async_h* fn = nullptr;
  void* arg = nullptr;
  async_entry& e = l.ring[r];
  if (e.valid.load(std::memory_order_acquire) && !e.taken.load(std::memory_order_acquire)) {
    fn = e.fn.load(std::memory_order_relaxed);
    arg = e.arg.load(std::memory_order_relaxed);
    e.taken.store(1, std::memory_order_release);
    ring_move();
  }
  if (fn) fn(arg);
}

// Empties the wake-up counter, so the next poll waits again.
void wake_drain() {
  Loop& l = L();
  if (l.wakeFd < 0) return;
  uint64_t v;
  while (read(l.wakeFd, &v, sizeof v) == ssize_t(sizeof v)) {
  }
}

// Whether an entry is still waiting under the read position (a turn runs
// one; the next turn must not wait for the others).
bool ring_pending() {
  Loop& l = L();
  const int r = l.rpos.load(std::memory_order_acquire);
  if (r < 0) return false;
  for (int i = 0; i < 5; ++i) {
    const async_entry& e = l.ring[i];
    if (e.valid.load(std::memory_order_acquire) && !e.taken.load(std::memory_order_acquire))
      return true;
  }
  return false;
}

// One poll pass. Returns 0 or an errno value. idleMs, when not negative,
// replaces the timer time-out (the idle wait of a loop with nothing to do).
int fd_poll(int idleMs) {
  Loop& l = L();
  if (l.method != METHOD_SEL) {
    dbg_printf(DBG_LV_ERROR, "main: no polling method set");
    return EINVAL;
  }
  uint64_t to = idleMs >= 0 ? uint64_t(idleMs) : zelrtc::tmr_next_timeout(tmrl_get());
  l.pfds.clear();
  for (int fd = 0; fd < l.nfds && fd < kMaxFds; ++fd) {
    const fd_entry& e = l.table[fd];
    if (!e.fh || !e.flags) continue;
    short ev = 0;
    if (e.flags & FDF_READ) ev |= POLLIN;
    if (e.flags & FDF_WRITE) ev |= POLLOUT;
    if (e.flags & FDF_EXCEPT) ev |= POLLPRI;
    l.pfds.push_back(pollfd{fd, ev, 0});
  }
  const size_t sockets = l.pfds.size();
  // Entries but none active, and no timer: the idle wait.
  if (sockets == 0 && idleMs < 0 && list_isempty(tmrl_get())) to = 10;
  // The wake-up descriptor goes last, so a ready socket is never missed for it.
  if (l.wakeFd >= 0) l.pfds.push_back(pollfd{l.wakeFd, POLLIN, 0});
  int n = 0;
  int err = 0;
  l.tableChanged.store(false, std::memory_order_relaxed);
  l.waitUntil.store(tmr_jiffies() + to, std::memory_order_relaxed);
  {
    // The wait is the only time a host thread may enter the loop.
    t_inEngine = false;
    l.engine.unlock();
    if (!l.pfds.empty()) {
      n = poll(l.pfds.data(), nfds_t(l.pfds.size()), int(to));
    } else if (to > 0) {
      poll(nullptr, 0, int(to));
    }
    if (n < 0) err = errno;
    l.engine.lock();
    t_inEngine = true;
  }
  if (n < 0) return err;
  if (l.wakeFd >= 0 && sockets < l.pfds.size()) {
    if (l.pfds[sockets].revents) {
      wake_drain();
      --n;
    }
    l.pfds.pop_back();
  }
  if (n <= 0) return 0;
  int left = n;
  uint64_t t0 = 0;
  for (size_t i = 0; i < l.pfds.size() && left > 0; ++i) {
    const struct pollfd p = l.pfds[i];
    if (!p.revents) continue;
    --left;
    if (l.method != METHOD_SEL) return EINVAL;
    const fd_entry& e = l.table[p.fd];
    if (!e.fh) continue;  // closed by an earlier handler of this pass
    int flags = 0;
    if ((e.flags & FDF_READ) && (p.revents & (POLLIN | POLLHUP | POLLERR))) flags |= FDF_READ;
    if ((e.flags & FDF_WRITE) && (p.revents & (POLLOUT | POLLHUP | POLLERR))) flags |= FDF_WRITE;
    if ((e.flags & FDF_EXCEPT) && (p.revents & POLLPRI)) flags |= FDF_EXCEPT;
    if (!flags) continue;
    fd_handler* fh = e.fh;
    void* arg = e.arg;
    const char* name = e.name ? e.name : "null";
    // One clock reading a handler: its end is the next one's start.
    if (!t0) t0 = tmr_jiffies();
    fh(flags, arg);
    const uint64_t t1 = tmr_jiffies();
    const uint32_t elapsed = uint32_t(t1 - t0);
    t0 = t1;
    if (elapsed > kLongBlockingMs)
      dbg_printf(DBG_LV_WARNING, "main: long async blocking: %u>%u ms (h=%s)", elapsed,
                 kLongBlockingMs, name);
    if (l.update) {
      l.update = false;
      break;
    }
  }
  return 0;
}

}  // namespace

int poll_method_best() { return METHOD_SEL; }

const char* poll_method_name(int method) {
  switch (method) {
    case METHOD_POLLING: return "poll";
    case METHOD_SEL: return "select";
    case METHOD_EPOLLING: return "epoll";
    case METHOD_KQ: return "kqueue";
    default: return "???";
  }
}

int poll_method_set(int method) {
  Loop& l = L();
  if (l.maxfds == 0) l.maxfds = kMaxFds;
  int err = alloc_table(l.maxfds);
  if (err) return err;
  if (method != METHOD_SEL) {
    dbg_printf(DBG_LV_ERROR, "main: poll method not supported: '%s'", poll_method_name(method));
    return EINVAL;
  }
  if (l.maxfds > kMaxFds) {
    dbg_printf(DBG_LV_ERROR, "main: SELECT: maxfds > FD_SETSIZE");
    return EMFILE;
  }
  l.method = method;
  l.update = true;
  dbg_printf(DBG_LV_INFO, "main: Setting async I/O polling method to '%s'", poll_method_name(method));
  dbg_printf(DBG_LV_DEBUG, "main: poll init (maxfds=%d)", l.maxfds);
  if (l.maxfds == 0) {
    dbg_printf(DBG_LV_ERROR, "main: poll init: maxfds is 0");
    return EINVAL;
  }
  dbg_printf(DBG_LV_DEBUG, "main: rebuilding fds (nfds=%d)", l.nfds);
  return 0;
}

bool fd_is_registered(int fd, fd_handler* fh, void* arg) {
  Loop& l = L();
  if (fd < 0 || fd >= l.maxfds || !l.table) return false;
  const fd_entry& e = l.table[fd];
  return e.fh == fh && e.arg == arg;
}

int fd_listen_real(int fd, int flags, fd_handler* fh, void* arg, const char* name) {
  Loop& l = L();
  dbg_printf(DBG_LV_DEBUG, "main: fd_listen: fd=%d flags=0x%02x", fd, unsigned(flags));
  if (fd < 0) {
    dbg_printf(DBG_LV_ERROR, "main: fd_listen: corrupt fd %d", fd);
    return EBADF;
  }
  if (flags || fh) {
    const int err = poll_setup();
    if (err) return err;
  }
  if (fd >= l.maxfds) {
    if (flags)
      dbg_printf(DBG_LV_ERROR, "main: fd_listen: fd=%d flags=0x%02x - Max %d fds", fd,
                 unsigned(flags), l.maxfds);
    return EMFILE;
  }
  fd_entry& e = l.table[fd];
  l.tableChanged.store(true, std::memory_order_relaxed);
  e.flags = flags;
  e.fh = fh;
  e.arg = arg;
  e.name = name ? name : "null";
  if (fd + 1 > l.nfds) l.nfds = fd + 1;
  return 0;
}

void fd_close(int fd) {
  Loop& l = L();
  dbg_printf(DBG_LV_DEBUG, "main: fd_listen: fd=%d flags=0x%02x", fd, 0u);
  if (fd < 0) {
    dbg_printf(DBG_LV_ERROR, "main: fd_listen: corrupt fd %d", fd);
    return;
  }
  if (fd >= l.maxfds || !l.table) return;
  fd_entry& e = l.table[fd];
  l.tableChanged.store(true, std::memory_order_relaxed);
  e.flags = 0;
  e.fh = nullptr;
  e.arg = nullptr;
  e.name = "NULL";
  if (fd + 1 > l.nfds) l.nfds = fd + 1;
}

int fd_setsize(int n) {
  Loop& l = L();
  if (n > 0) {
    if (l.maxfds == 0) l.maxfds = n;
    return alloc_table(l.maxfds);
  }
  fd_debug();
  dbg_printf(DBG_LV_DEBUG, "main: poll close");
  delete[] l.table;
  l.table = nullptr;
  l.maxfds = 0;
  l.nfds = 0;
  return 0;
}

void fd_debug() {
  Loop& l = L();
  if (!l.table) return;
  for (int i = 0; i < l.nfds; ++i) {
    const fd_entry& e = l.table[i];
    if (!e.flags) continue;
    fprintf(stderr, "fd %d in use: flags=%x fh=%p arg=%p\n", i, unsigned(e.flags),
            (void*)e.fh, e.arg);
  }
}

int re_main(loop_start_h* start, void* arg) {
  Loop& l = L();
  if (l.running.load()) {
    dbg_printf(DBG_LV_ERROR, "main: main loop already polling");
    return EALREADY;
  }
  int err = poll_setup();
  if (err) {
    l.running.store(false);
    return err;
  }
  dbg_printf(DBG_LV_INFO, "main: Using async I/O polling method: `%s'", poll_method_name(l.method));
  l.engineThread.store(std::this_thread::get_id());
  l.engine.lock();
  t_inEngine = true;
  l.entered = true;
  {
    std::lock_guard<std::mutex> g(l.ringLifecycle);
    ring_reset();
    if (l.wakeFd < 0) l.wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    l.ringActive.store(true, std::memory_order_release);
  }
  l.running.store(true);
  tmr_cancel_all(false);
  if (start) start(arg);

  // Datagrams sent by a turn's handlers go out together at its end (and
  // before the loop waits).
  zelrtc_engine_udp_batch_begin();
  for (;;) {
    ring_step();
    zelrtc_engine_udp_batch_flush();
    if (!l.running.load()) break;
    // Nothing registered and no timer: wait 10 ms, or less when a call comes.
    const bool idle = l.nfds == 0 && list_isempty(tmrl_get());
    err = fd_poll(ring_pending() ? 0 : idle ? 10 : -1);
    if (err == 0 || err == ENOENT || err == EINTR || err == EBADF) {
      err = 0;
    } else {
      break;
    }
    zelrtc::tmr_poll(tmrl_get());
    zelrtc_engine_udp_batch_flush();
  }
  zelrtc_engine_udp_batch_end();
  l.entered = false;
  t_inEngine = false;
  l.engine.unlock();
  {
    std::lock_guard<std::mutex> g(l.ringLifecycle);
    l.ringActive.store(false, std::memory_order_release);
    if (l.wakeFd >= 0) close(l.wakeFd);
    l.wakeFd = -1;
  }
  l.running.store(false);
  return err;
}

namespace {
// Ends the loop's current wait; any thread. Callers hold ringLifecycle, so
// the descriptor cannot close under them.
void wake_loop() {
  Loop& l = L();
  if (l.wakeFd < 0) return;
  const uint64_t one = 1;
  ssize_t r;
  do {
    r = write(l.wakeFd, &one, sizeof one);
  } while (r < 0 && errno == EINTR);
}
}  // namespace

void re_cancel() {
  L().running.store(false);
  tmr_cancel_all(true);
  std::lock_guard<std::mutex> g(L().ringLifecycle);
  wake_loop();
}

bool libre_running() { return L().running.load(); }

int re_async_send(async_h* fn, void* arg) {
  Loop& l = L();
  if (!fn) return -1;
  std::lock_guard<std::mutex> g(l.ringLifecycle);
  if (!l.ringActive.load(std::memory_order_acquire)) return -1;
  int w = l.wpos.load(std::memory_order_acquire);
  const int r = l.rpos.load(std::memory_order_acquire);
  if (r < 0 || r < w) {
    if (w > 2) {
      if (r < 0 || r == 0 || r == 1) return 1;
      l.ring[3].valid.store(0, std::memory_order_release);
      l.ring[4].valid.store(0, std::memory_order_release);
      w = 0;
    }
  } else if (r > w) {
    if (r - w < 2) return 1;
  } else {
    return 1;
  }
  async_entry& e = l.ring[w];
  e.fn.store(fn, std::memory_order_relaxed);
  e.arg.store(arg, std::memory_order_relaxed);
  e.taken.store(0, std::memory_order_relaxed);
  e.valid.store(1, std::memory_order_release);
  l.wpos.store(w + 1, std::memory_order_release);
  if (r < 0) l.rpos.store(w, std::memory_order_release);
  wake_loop();
  return 0;
}

namespace {
void libre_log_forward(int level, const char* p, size_t len, void*) {
  // libre levels: 3 error, 4 warning, 5-6 notice/info, 7 debug.
  int lv = DBG_LV_DEBUG;
  if (level <= 3) lv = DBG_LV_ERROR;
  else if (level == 4) lv = DBG_LV_WARNING;
  else if (level <= 6) lv = DBG_LV_INFO;
  dbg_printf(lv, "%.*s", int(len), p);
}
}  // namespace

int libre_init() {
  ::rand_init();
  ::dbg_init(DBG_DEBUG, (enum dbg_flags)0);
  ::dbg_handler_set(libre_log_forward, nullptr);
  const int err = ::net_sock_init();
  if (err) {
    ::net_sock_close();
    return err;
  }
  return 0;
}

void libre_close() {
  fd_setsize(0);
  ::net_sock_close();
}

int re_debug(struct re_printf* pf, void*) {
  Loop& l = L();
  int err = re_hprintf(pf, "re main loop:\n");
  err |= re_hprintf(pf, "  maxfds:  %d\n", l.maxfds);
  err |= re_hprintf(pf, "  nfds:    %d\n", l.nfds);
  err |= re_hprintf(pf, "  method:  %d (%s)\n", l.method, poll_method_name(l.method));
  return err;
}

int re_thread_init() { return ENOSYS; }
void re_thread_close() {}
void re_thread_enter() {}
void re_thread_leave() {}
void re_set_mutex(void*) {}

bool loop_fd_registered(int fd) {
  Loop& l = L();
  return l.table && fd >= 0 && fd < l.maxfds && l.table[fd].fh != nullptr;
}
bool loop_is_engine_thread() {
  return t_inEngine || L().engineThread.load() == std::this_thread::get_id();
}

bool loop_try_enter() {
  Loop& l = L();
  if (t_inEngine) return false;  // the engine itself, or a thread inside already
  if (!l.engine.try_lock()) return false;
  if (!l.entered || !l.running.load()) {
    l.engine.unlock();
    return false;
  }
  t_inEngine = true;
  t_hostEntered = true;
  return true;
}

bool loop_entered_by_host() { return t_hostEntered; }

void loop_leave() {
  Loop& l = L();
  if (!t_hostEntered) return;
  // A timer started inside that is due before the loop's wait ends, or a
  // socket entered or changed inside: the loop builds its wait anew.
  bool wake = l.tableChanged.load(std::memory_order_relaxed);
  if (!wake) {
    struct le* le = list_head(tmrl_get());
    if (le && static_cast<const tmr*>(le->data)->jfs < l.waitUntil.load(std::memory_order_relaxed))
      wake = true;
  }
  t_inEngine = false;
  t_hostEntered = false;
  l.engine.unlock();
  if (wake) {
    std::lock_guard<std::mutex> g(l.ringLifecycle);
    wake_loop();
  }
}

}  // namespace zelrtc

// libre's sockets register in our loop.
extern "C" int fd_listen(int fd, int flags, fd_h* fh, void* arg) {
  return zelrtc::fd_listen_real(fd, flags, fh, arg, "libre_socket_handler");
}
extern "C" void fd_close(int fd) { zelrtc::fd_close(fd); }
extern "C" int fd_setsize(int maxfds) { return zelrtc::fd_setsize(maxfds); }
