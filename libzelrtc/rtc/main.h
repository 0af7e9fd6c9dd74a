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
// Engine thread only, except re_cancel, libre_running, re_async_send and
// loop_is_engine_thread. A socket handler or timer must not block the loop;
// one that runs longer than 100 ms is logged with its name.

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
int loop_nfds();
int loop_maxfds();
bool loop_fd_registered(int fd);
// True on the thread that runs the current (or last) loop.
bool loop_is_engine_thread();

}  // namespace zelrtc
