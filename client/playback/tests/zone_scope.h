#pragma once
// The process's local time zone (TZ) for one test case, restored afterwards.
#include <cstdlib>
#include <ctime>
#include <string>

namespace pbtest {

class ZoneScope {
 public:
  explicit ZoneScope(const char *zone) {
    const char *old = std::getenv("TZ");
    m_had = old != nullptr;
    if (old) m_old = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ZoneScope() {
    if (m_had)
      ::setenv("TZ", m_old.c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  ZoneScope(const ZoneScope &) = delete;
  ZoneScope &operator=(const ZoneScope &) = delete;

 private:
  bool m_had = false;
  std::string m_old;
};

// The days the clocks change in two zones, and an ordinary day beside them.
struct DstDay {
  const char *zone;
  int year, month, day;
  int hours;  // the day's real length
};
constexpr DstDay kDstDays[] = {
    {"Europe/Berlin", 2026, 3, 29, 23},   {"Europe/Berlin", 2026, 10, 25, 25}, {"America/New_York", 2026, 3, 8, 23},
    {"America/New_York", 2026, 11, 1, 25}, {"Europe/Berlin", 2026, 7, 1, 24},
};

}  // namespace pbtest
