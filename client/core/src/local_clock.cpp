#include "core/local_clock.h"

#include <atomic>
#include <ctime>
#include <limits>

namespace {
// 0: the first call (any time after 1970) reads the zone; the lowest value
// would overflow the subtraction below.
std::atomic<qint64> g_zoneReadAt{0};
}

QDateTime localNow() {
  const qint64 ms = QDateTime::currentMSecsSinceEpoch();
  const qint64 last = g_zoneReadAt.load(std::memory_order_relaxed);
  if (ms - last >= 60000 || ms < last) {
    g_zoneReadAt.store(ms, std::memory_order_relaxed);
    tzset();
  }
  const time_t secs = static_cast<time_t>(ms / 1000);
  struct tm lt {};
  if (!localtime_r(&secs, &lt)) return QDateTime::currentDateTime();
  return QDateTime(QDate(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday),
                   QTime(lt.tm_hour, lt.tm_min, lt.tm_sec, static_cast<int>(ms % 1000)), Qt::OffsetFromUTC,
                   static_cast<int>(lt.tm_gmtoff));
}

QDate localToday() { return localNow().date(); }
