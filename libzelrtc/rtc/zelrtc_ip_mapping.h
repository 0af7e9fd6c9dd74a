#pragma once
// BGP relay address -> the same relay's address on carrier networks 1..3.
// Any thread; each operation holds the table's lock.

#include <map>
#include <string>

#include "zelrtc_mutex.h"

namespace zelrtc {

struct IspIp {
  std::string carrier1;
  std::string carrier2;
  std::string carrier3;
};

class IpMapping {
 public:
  static IpMapping* Instance();
  void Cache(const std::string& bgpIp, const std::string& carrier1, const std::string& carrier2,
             const std::string& carrier3);
  // Empty without entry; operator 1..3 its carrier text; other codes bgpIp.
  std::string Get(const std::string& bgpIp, int operatorCode);
  void ClearForTests();

 private:
  Mutex mutex_;
  std::map<std::string, IspIp> entries_;
};

}  // namespace zelrtc
