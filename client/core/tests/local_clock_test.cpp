// The cheap local clock gives what Qt's own local time gives, in zones with
// and without daylight saving and with offsets that are not whole hours.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>

#include <ctime>

#include "testenv/clock_zone.h"
#include "core/local_clock.h"

namespace {

using testenv::ClockZone;

}  // namespace

TEST(LocalClock, MatchesQtsLocalTime) {
  for (const char *zone : {"UTC", "Europe/Berlin", "America/New_York", "Asia/Kathmandu", "Australia/Lord_Howe",
                           "Pacific/Kiritimati"}) {
    SCOPED_TRACE(zone);
    ClockZone z(zone);
    bool compared = false;
    for (int attempt = 0; attempt < 3 && !compared; ++attempt) {  // a second may turn between the two reads
      const QDateTime qt = QDateTime::currentDateTime();
      const QDateTime ours = localNow();
      if (qt.toSecsSinceEpoch() != ours.toSecsSinceEpoch()) continue;
      EXPECT_EQ(ours.date(), qt.date());
      EXPECT_EQ(ours.time().toString("HH:mm:ss"), qt.time().toString("HH:mm:ss"));
      EXPECT_EQ(ours.offsetFromUtc(), qt.offsetFromUtc());
      EXPECT_EQ(localToday(), ours.date());
      compared = true;
    }
    EXPECT_TRUE(compared);
  }
}
