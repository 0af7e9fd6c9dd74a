/*
 * Keeps one process-wide, lock-guarded table from a relay's BGP address to its carrier addresses,
 * which Cache fills and Get reads.
 */
#include "zelrtc_ip_mapping.h"

namespace zelrtc {

IpMapping* IpMapping::Instance() {
  static IpMapping* m = new IpMapping;  // process lifetime
  return m;
}

void IpMapping::Cache(const std::string& bgpIp, const std::string& carrier1,
                      const std::string& carrier2, const std::string& carrier3) {
  if (bgpIp.empty()) return;
  MutexLock g(mutex_);
  // Creates the entry or reuses the one there, so caching the same address again overwrites all
  // three carrier texts, even with empty ones.
  IspIp& e = entries_[bgpIp];
  e.carrier1 = carrier1;
  e.carrier2 = carrier2;
  e.carrier3 = carrier3;
}

std::string IpMapping::Get(const std::string& bgpIp, int operatorCode) {
  MutexLock g(mutex_);
  auto it = entries_.find(bgpIp);
  if (it == entries_.end()) return std::string();
  switch (operatorCode) {
    case 1: return it->second.carrier1;
    case 2: return it->second.carrier2;
    case 3: return it->second.carrier3;
    default: return bgpIp;
  }
}

void IpMapping::ClearForTests() {
  MutexLock g(mutex_);
  entries_.clear();
}

}  // namespace zelrtc
