/*
 * Keeps one process-wide table from domain to address behind a mutex: a forward look-up goes by
 * key, a reverse one also walks the values. Look-ups copy the result out under the lock and leave
 * the output argument as it was on a miss.
 */
#include "zelrtc_dns_cache.h"

namespace zelrtc {

DnsCache* DnsCache::Instance() {
  static DnsCache* c = new DnsCache;  // process lifetime
  return c;
}

void DnsCache::Cache(const std::string& domain, const std::string& ip) {
  if (domain.empty() || ip.empty()) return;
  MutexLock g(mutex_);
  entries_[domain] = ip;
}

bool DnsCache::Verify(const std::string& domain, std::string& ip) {
  MutexLock g(mutex_);
  auto it = entries_.find(domain);
  if (it == entries_.end()) return false;
  ip = it->second;
  return true;
}

bool DnsCache::Reverse(const std::string& ip, std::string& domain) {
  MutexLock g(mutex_);
  if (entries_.count(ip)) {
    domain = ip;
    return true;
  }
  // Map order decides between domains that share an address: with a and b both at it, a is
  // returned.
  for (const auto& e : entries_) {
    if (e.second == ip) {
      domain = e.first;
      return true;
    }
  }
  return false;
}

void DnsCache::Iterate(void (*callback)(const char*, const char*, bool, void*), void* user) {
  if (!callback) return;
  MutexLock g(mutex_);
  size_t i = 0;
  for (const auto& e : entries_) {
    ++i;
    callback(e.first.c_str(), e.second.c_str(), i == entries_.size(), user);
  }
}

void DnsCache::ClearForTests() {
  MutexLock g(mutex_);
  entries_.clear();
}

}  // namespace zelrtc
