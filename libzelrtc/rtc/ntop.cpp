/*
 * Turns host names into numeric address text, either blocking in the caller or through a single
 * detached worker thread. An asynchronous request goes into a job queue; the worker looks it up,
 * queues the answer and writes an eventfd registered with the event loop, whose handler then runs
 * the callback on the loop's side. The mutex covers just the two queues, so requesting, cancelling
 * and delivering must all stay on the engine thread.
 */
#include "ntop.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "dbg.h"
#include "main.h"

namespace zelrtc {

// Each address found overwrites the previous one of its family, so the last in the list wins. A
// family without an address leaves its buffer untouched, so callers clear both buffers first;
// length is the size of each.
int sa_domain_resolv(const char* host, const char* service, char* ipv4, char* ipv6, int length) {
  struct addrinfo hints;
  memset(&hints, 0, sizeof hints);
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  struct addrinfo* res = nullptr;
  const int err = getaddrinfo(host, service, &hints, &res);
  if (err) {
    dbg_printf(DBG_LV_ERROR, "net_ntop: getaddrinfo failed: %s", gai_strerror(err));
    return 101;
  }
  if (!res) {
    dbg_printf(DBG_LV_ERROR, "net_ntop: No valid address found for %s", host ? host : "");
    return 101;
  }
  for (struct addrinfo* ai = res; ai; ai = ai->ai_next) {
    if (ai->ai_family == AF_INET) {
      const unsigned char* b =
          reinterpret_cast<const unsigned char*>(&reinterpret_cast<sockaddr_in*>(ai->ai_addr)->sin_addr);
      if (ipv4 && length > 0) {
        const int n = snprintf(ipv4, size_t(length), "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
        if (n >= length) {
          errno = ENOSPC;
          ipv4[length - 1] = 0;
        }
      }
    } else if (ai->ai_family == AF_INET6) {
      if (ipv6 && length > 0) {
        char buf[INET6_ADDRSTRLEN] = {0};
        inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(ai->ai_addr)->sin6_addr, buf,
                  sizeof buf);
        snprintf(ipv6, size_t(length), "%s", buf);
      }
    } else {
      dbg_printf(DBG_LV_ERROR, "net_ntop: inet_ntop: unknown address family %d", ai->ai_family);
    }
  }
  freeaddrinfo(res);
  return 0;
}

struct AsyncResolver::Impl {
  struct Job {
    uint64_t id;
    std::string host;
  };
  struct Done {
    uint64_t id;
    bool ok;
    std::string v4, v6;
  };
  struct Pending {
    Callback cb;
    void* arg;
  };

  std::mutex lock;
  std::condition_variable cv;
  std::deque<Job> jobs;
  std::deque<Done> done;
  std::map<uint64_t, Pending> pending;  // engine thread only
  uint64_t next = 1;
  int efd = -1;
  bool registered = false;
  bool workerStarted = false;

  static void OnReadable(int, void* arg) {
    Impl* self = static_cast<Impl*>(arg);
    uint64_t v;
    // One read resets the counter however many answers were signalled, which is why Deliver
    // empties the whole queue.
    if (read(self->efd, &v, sizeof v) < 0) {
      // nothing to read: deliver what is there anyway
    }
    self->Deliver();
  }

  void Deliver() {
    std::deque<Done> ready;
    {
      std::lock_guard<std::mutex> g(lock);
      // Swapping lets the callbacks run without the lock, which Resolve takes again if a callback
      // starts another lookup.
      ready.swap(done);
    }
    for (const Done& d : ready) {
      auto it = pending.find(d.id);
      if (it == pending.end()) continue;  // cancelled
      Pending p = it->second;
      // Erased before the call, so an id is answered at most once and the callback may change the
      // map freely.
      pending.erase(it);
      p.cb(d.id, d.ok, d.v4, d.v6, p.arg);
    }
  }

  void Worker() {
    for (;;) {
      Job job;
      {
        std::unique_lock<std::mutex> g(lock);
        cv.wait(g, [&] { return !jobs.empty(); });
        job = jobs.front();
        jobs.pop_front();
      }
      char v4[65] = {0}, v6[65] = {0};
      // Runs outside the lock, so a slow lookup doesn't hold up Resolve or Deliver.
      const int r = sa_domain_resolv(job.host.c_str(), nullptr, v4, v6, 65);
      {
        std::lock_guard<std::mutex> g(lock);
        done.push_back(Done{job.id, r == 0 && (v4[0] || v6[0]), v4, v6});
      }
      const uint64_t one = 1;
      if (write(efd, &one, sizeof one) < 0) {
        // the loop will still find the answer at its next wake-up
      }
    }
  }
};

AsyncResolver::AsyncResolver() : impl_(new Impl) {}

AsyncResolver& AsyncResolver::Instance() {
  static AsyncResolver* r = new AsyncResolver;  // process lifetime (its worker never ends)
  return *r;
}

// Returns 0 on failure; ids start at 1, so 0 never names a request.
uint64_t AsyncResolver::Resolve(const std::string& host, Callback cb, void* arg) {
  Impl& m = *impl_;
  if (!cb) return 0;
  if (m.efd < 0) {
    m.efd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m.efd < 0) return 0;
  }
  // fd_setsize(0) discards the loop's table, so the flag alone can't prove that the descriptor is
  // still registered.
  if (!m.registered || !loop_fd_registered(m.efd)) {
    if (fd_listen(m.efd, FDF_READ, &Impl::OnReadable, &m, "AsyncResolver::OnReadable")) return 0;
    m.registered = true;
  }
  if (!m.workerStarted) {
    try {
      std::thread(&Impl::Worker, &m).detach();
    } catch (...) {
      return 0;
    }
    m.workerStarted = true;
  }
  const uint64_t id = m.next++;
  m.pending[id] = Impl::Pending{cb, arg};
  {
    std::lock_guard<std::mutex> g(m.lock);
    m.jobs.push_back(Impl::Job{id, host});
  }
  m.cv.notify_one();
  return id;
}

// The lookup itself still runs; Deliver drops its answer because the id is gone.
void AsyncResolver::Cancel(uint64_t id) { impl_->pending.erase(id); }

}  // namespace zelrtc
