#pragma once
// The clock zone of the test process for one scope: TZ set (and the C
// library told), then put back as it was.
#include <cstdlib>
#include <ctime>
#include <string>

namespace testenv {

class ClockZone {
 public:
  explicit ClockZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) {
      had_ = true;
      old_ = old;
    }
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ClockZone() {
    if (had_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  ClockZone(const ClockZone&) = delete;
  ClockZone& operator=(const ClockZone&) = delete;

 private:
  bool had_ = false;
  std::string old_;
};

}  // namespace testenv
