// The local playback window on a generated record tree: the day and month
// searches through the playback module (off the GUI thread, answered by
// event), record types from record.idx, filters, and the controls around a
// search that is never sent.
#include <QPushButton>
#include <QTreeWidget>

#include "device/playback/orvalink_task.h"
#include "playback/local_video_replay_wnd.h"
#include "playback/my_calendar.h"
#include "playback/time_line.h"
#include "playback_test_support.h"
#include "zone_scope.h"

using namespace pbtest;

namespace {

class LocalSearch : public RecordTree {};

TEST_F(LocalSearch, DayAndMonthOverTwoRootsWithTypesAndMarks) {
  PlayerDevicePtr cam = addCamera("CAMS", 9201);
  ASSERT_TRUE(cam);
  const QDate day = today.day() > 1 ? today.addDays(-1) : today.addDays(1);  // another day of this month
  ASSERT_FALSE(addRecording(cam, 'C', day, QTime(8, 30, 15), 50, true, 0, 'A').isEmpty());
  ASSERT_FALSE(addRecording(cam, 'D', day, QTime(10, 15, 0), 50, false, 1, 0).isEmpty());  // no index: 'C'
  ASSERT_FALSE(addRecording(cam, 'D', today, QTime(1, 0, 0), 5).isEmpty());

  LocalVideoReplayWnd wnd;
  wnd.setRestartDelayMs(0);
  wnd.findChild<MyCalendar *>()->setSelectedDate(day);
  wnd.onTreeDeviceClicked("CAMS");
  EXPECT_FALSE(wnd.tree()->isEnabled()) << "waits for the day answer";
  ASSERT_TRUE(waitUntil([&] { return wnd.tree()->isEnabled(); }));
  const auto &recs = wnd.timeLine()->records();
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0]->startTime, at(day, QTime(8, 30, 15)));
  EXPECT_EQ(recs[0]->typeCode, "0");  // 'A'
  EXPECT_EQ(recs[1]->startTime, at(day, QTime(10, 15, 0)));
  EXPECT_EQ(recs[1]->typeCode, "3");  // no record.idx on that root
  EXPECT_GT(recs[0]->duration, 0);

  // Month marks: the day with recordings and today. The calendar takes the
  // month's key with the marks read before (none) at once; the marks come
  // with the month's answer, which is what is waited for.
  const MyCalendar *calendar = wnd.findChild<MyCalendar *>();
  ASSERT_TRUE(waitUntil([&] { return static_cast<int>(calendar->dayFlags().size()) == day.daysInMonth(); }))
      << "no marks for the month: month '" << calendar->month() << "', flags '" << calendar->dayFlags() << "'";
  EXPECT_EQ(calendar->month(), day.toString("yyyyMM").toStdString());
  const std::string flags = calendar->dayFlags();
  ASSERT_EQ(static_cast<int>(flags.size()), day.daysInMonth());
  for (int i = 1; i <= day.daysInMonth(); ++i)
    EXPECT_EQ(flags[static_cast<size_t>(i - 1)] == '1', i == day.day() || i == today.day()) << i;
  EXPECT_TRUE(calendar->isMarked(day));
  wnd.stopAllReplay();
}

TEST_F(LocalSearch, FiltersOfTheReader) {
  PlayerDevicePtr cam = addCamera("CAMF", 9202);
  ASSERT_TRUE(cam);
  addRecording(cam, 'C', today, QTime(1, 0, 0), 5, true, 0);
  addRecording(cam, 'C', today, QTime(2, 0, 0), 5, false, 0);
  addRecording(cam, 'C', today, QTime(3, 0, 0), 5, false, 1);
  struct Case {
    int media, stream;
    std::vector<int> hours;
  } cases[] = {{10, 0, {1, 2, 3}}, {0, 0, {1}}, {1, 0, {2, 3}}, {10, 1, {1, 2}}, {10, 2, {3}}, {1, 2, {3}}};
  const QByteArray dayText = today.toString("yyyyMMdd").toUtf8();
  for (const Case &c : cases) {
    cam->streamFilter = c.media;
    cam->channelFilter = c.stream;
    OrvalinkTask task;
    ASSERT_EQ(task.scanLocalDay("CAMF", dayText.constData()), 0);
    std::vector<int> hours;
    for (const ArchiveRecordPtr &r : cam->getDayRecords(dayText.constData()))
      hours.push_back(QDateTime::fromMSecsSinceEpoch(r->startTime).time().hour());
    EXPECT_EQ(hours, c.hours) << c.media << "/" << c.stream;
  }
}

TEST_F(LocalSearch, ControlsComeBackWhenNoSearchIsSent) {
  LocalVideoReplayWnd wnd;
  wnd.onTreeDeviceClicked("NO-SUCH-DEVICE");
  EXPECT_TRUE(wnd.tree()->isEnabled());
  EXPECT_TRUE(wnd.findChild<MyCalendar *>()->isEnabled());
  EXPECT_FALSE(wnd.queryRecords());
  EXPECT_TRUE(wnd.tree()->isEnabled());
  EXPECT_TRUE(wnd.findChild<MyCalendar *>()->isEnabled());
}

TEST_F(LocalSearch, AnEmptyDayLeavesTheButtonsOff) {
  PlayerDevicePtr cam = addCamera("CAME", 9203);
  LocalVideoReplayWnd wnd;
  wnd.onTreeDeviceClicked("CAME");
  ASSERT_TRUE(waitUntil([&] { return wnd.tree()->isEnabled(); }));
  EXPECT_TRUE(wnd.timeLine()->records().empty());
  for (const char *n : {"btn_play", "btn_stop", "btn_capture", "btn_multiple"})
    EXPECT_FALSE(wnd.button(n)->isEnabled()) << n;
}

TEST_F(LocalSearch, DestroyedWindowLeavesTheRegistry) {
  auto *wnd = new LocalVideoReplayWnd;
  EXPECT_EQ(g->localVideoReplayWnd(), wnd);
  delete wnd;
  EXPECT_EQ(g->localVideoReplayWnd(), nullptr);
}

}  // namespace

// A recording's start on the days the clocks change: the local date and
// clock time of its name (midnight plus the clock time is an hour off after
// the change).
TEST_F(LocalSearch, StartsAreLocalTimesOnTheDaysTheClocksChange) {
  PlayerDevicePtr cam = addCamera("CAMD", 9203);
  ASSERT_TRUE(cam);
  for (const pbtest::DstDay &c : pbtest::kDstDays) {
    pbtest::ZoneScope zone(c.zone);
    const QDate day(c.year, c.month, c.day);
    SCOPED_TRACE(std::string(c.zone) + " " + day.toString(Qt::ISODate).toStdString());
    for (const QTime &t : {QTime(0, 30), QTime(10, 0), QTime(23, 30)})
      ASSERT_FALSE(addRecording(cam, 'C', day, t, 5).isEmpty());
    const QByteArray dayText = day.toString("yyyyMMdd").toUtf8();
    cam->streamFilter = 10;
    cam->channelFilter = 0;
    OrvalinkTask task;
    ASSERT_EQ(task.scanLocalDay("CAMD", dayText.constData()), 0);
    std::vector<qint64> starts;
    for (const ArchiveRecordPtr &r : cam->getDayRecords(dayText.constData())) starts.push_back(r->startTime);
    const std::vector<qint64> expected = {QDateTime(day, QTime(0, 30)).toMSecsSinceEpoch(),
                                          QDateTime(day, QTime(10, 0)).toMSecsSinceEpoch(),
                                          QDateTime(day, QTime(23, 30)).toMSecsSinceEpoch()};
    EXPECT_EQ(starts, expected);
    // Ten o'clock is 10 h from midnight less the hour lost, or plus the hour gained.
    EXPECT_EQ(expected[1] - QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch(), (10 + (c.hours - 24)) * 3600000LL);
  }
}
