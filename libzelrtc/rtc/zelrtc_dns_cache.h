#pragma once
// Domain -> address pairs that the host and the signalling exchange fill;
// the framed TCP client prefers a cached address for a domain. Any thread;
// each operation holds the table's lock (Iterate's callback runs under it).

#include <map>
#include <string>

#include "zelrtc_mutex.h"

namespace zelrtc {

class DnsCache {
 public:
  static DnsCache* Instance();
  void Cache(const std::string& domain, const std::string& ip);
  bool Verify(const std::string& domain, std::string& ip);
  bool Reverse(const std::string& ip, std::string& domain);
  void Iterate(void (*callback)(const char* domain, const char* ip, bool last, void* user),
               void* user);
  void ClearForTests();

 private:
  Mutex mutex_;
  std::map<std::string, std::string> entries_;
};

}  // namespace zelrtc
