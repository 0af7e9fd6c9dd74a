#pragma once
// The engine's event loop.
//
// One loop per process runs on the engine thread: each turn it runs at most
// one function handed over by another thread through a five-slot ring
// (re_async_send), waits for socket readiness with poll() (the outward
// behaviour of the original select loop is kept: method "select", at most
// 20000 descriptors, the timer time-out rule), calls the handlers of ready
// sockets and runs the due timers.
//
// libre's TCP and UDP objects register their sockets here: the library links
// libre statically and defines libre's fd_listen / fd_close / fd_setsize and
// tmr_jiffies itself, so libre's own loop is never linked.
//
// Engine thread only, except re_cancel, libre_running, re_async_send,
// loop_is_engine_thread and loop_try_enter. A socket handler or timer must
// not block the loop; one that runs longer than 100 ms is logged with its
// name.
//
// The engine thread holds the loop's lock while a run lasts, except while
// it waits in poll(). A host thread that finds the loop waiting may enter
// it (loop_try_enter) and do engine work at once, such as sending what it
// just queued, instead of waking the engine thread and waiting for it to be
// scheduled; while it is inside, it counts as the engine thread.

#include <re.h>

#include <cstdint>

namespace zelrtc {

enum {
  METHOD_NONE = 0,
  METHOD_POLLING = 1,  // "poll"
  METHOD_SEL = 2,      // "select" (the only accepted method)
  METHOD_EPOLLING = 3, // "epoll"
  METHOD_KQ = 4,       // "kqueue"
};

enum { FDF_READ = 1, FDF_WRITE = 2, FDF_EXCEPT = 4 };

typedef void(fd_handler)(int flags, void* arg);
typedef void(loop_start_h)(void* arg);
typedef void(async_h)(void* arg);

// Registers, changes or (flags 0, no handler) clears a socket's entry.
// name: the handler's name as static text (shown in warnings).
int fd_listen_real(int fd, int flags, fd_handler* fh, void* arg, const char* name);
// Whether fd is still registered with this handler and argument (a handler
// may close its own or other descriptors while it runs).
bool fd_is_registered(int fd, fd_handler* fh, void* arg);
inline int fd_listen(int fd, int flags, fd_handler* fh, void* arg, const char* name) {
  return fd_listen_real(fd, flags, fh, arg, name);
}
void fd_close(int fd);
// n > 0: sets maxfds (if still 0) and allocates the table; 0 frees it.
int fd_setsize(int n);
void fd_debug();

// Runs the loop on the calling thread until re_cancel or a fatal poll error.
// start is called once the loop is set up, before the first turn.
int re_main(loop_start_h* start, void* arg);
void re_cancel();
bool libre_running();
// -1 null function or no loop run active; 1 ring full; 0 queued. Any thread,
// but callers serialise their calls (one writer at a time).
int re_async_send(async_h* fn, void* arg);

int poll_method_set(int method);
int poll_method_best();
const char* poll_method_name(int method);

int libre_init();
void libre_close();
int re_debug(struct re_printf* pf, void* unused);

int re_thread_init();  // ENOSYS: the loop has one thread
void re_thread_close();
void re_thread_enter();
void re_thread_leave();
void re_set_mutex(void* mutexp);

// Diagnostics and tests.
bool loop_fd_registered(int fd);
// True on the thread that runs the current (or last) loop, and on a thread
// that entered the loop (until it leaves).
bool loop_is_engine_thread();
// Any thread: true when the loop of a run was waiting and this thread now
// holds it (it then runs as the engine thread until loop_leave); false when
// the loop is busy, no run is on, or this thread is the engine already.
// Never blocks.
bool loop_try_enter();
// True on a host thread between loop_try_enter and loop_leave. Work done
// there never calls the host's callbacks (they may take locks the caller
// holds): what would, is left to the engine thread.
bool loop_entered_by_host();
// Gives the loop back (a host thread that entered); when the work inside started a timer due before the
// loop's wait ends or changed a socket's entry, the wait is cut short.
void loop_leave();

}  // namespace zelrtc
