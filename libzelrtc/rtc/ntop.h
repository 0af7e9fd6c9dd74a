#pragma once
// Name resolution.
//
// sa_domain_resolv asks the system resolver and blocks its caller; it serves
// ZELRTC_DomainResolv on the host's thread. Code on the engine thread must
// not block the loop, so it uses AsyncResolver: the lookup runs on a worker
// thread and the answer comes back on the engine thread through the loop
// (an eventfd registered in the loop's table).

#include <cstdint>
#include <string>

namespace zelrtc {

// 0, or 101 when the name did not resolve. The last IPv4 and the last IPv6
// address win; a family without address leaves its buffer as it was.
int sa_domain_resolv(const char* host, const char* service, char* ipv4, char* ipv6, int length);

class AsyncResolver {
 public:
  // ok false when the name did not resolve. Runs on the engine thread.
  typedef void (*Callback)(uint64_t id, bool ok, const std::string& ipv4,
                           const std::string& ipv6, void* arg);

  static AsyncResolver& Instance();
  // Engine thread. Returns a request id (never 0); 0 when the request could
  // not be started.
  uint64_t Resolve(const std::string& host, Callback cb, void* arg);
  // Engine thread. The callback of a cancelled request is never called.
  void Cancel(uint64_t id);

 private:
  AsyncResolver();
  struct Impl;
  Impl* impl_;
};

}  // namespace zelrtc
