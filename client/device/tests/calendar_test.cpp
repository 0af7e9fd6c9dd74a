// The record-file query, the answer parsers of the record calendar, the
// queued requests and the device-event rules, fed with answer texts.
#include <cstring>

#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>

#include "device_test_support.h"

using namespace dt;

namespace {

qint64 at(const char *day, int h, int m, int s = 0) {
  return QDateTime(QDate::fromString(day, "yyyyMMdd"), QTime(h, m, s)).toMSecsSinceEpoch();
}

std::vector<std::string> g_cmds;
int fSend(int h, int code, int, const char *text, int ch) {
  g_cmds.push_back(std::to_string(h) + " " + std::to_string(code) + " " + std::to_string(ch));
  return 0;
}

// A registry with a device entry D logged in under handle 11 and its twin.
class CalendarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OrvalinkCalls c{};
    c.locSendCommand = fSend;
    setOrvalinkCalls(c);
    g_cmds.clear();
    g = Global::getInstance();
    // Its own folder: init() makes the data folders in the application
    // folder, which would otherwise be the one an earlier test set and removed.
    ASSERT_TRUE(appDir.isValid());
    g->setAppDir(appDir.path().toStdString());
    g->setRecordWnd(&page);
    g->setLocalVideoReplayWnd(&localPage);
    g->init();
  }
  void TearDown() override {
    g->shutdown();
    g->setRecordWnd(nullptr);
    g->setLocalVideoReplayWnd(nullptr);
    resetSdkCalls();
  }
  // The two entries of a device record, as the main window registers it.
  PlayerDevicePtr add(const char *id, int kind, uint64_t feature, int handle, int channels = 0,
                      const char *states = "") {
    DevInfoPtr rec = makeRecord(id, kind, 9000, "pw");
    rec->feature = feature;
    rec->loginHandle = handle;
    rec->channelCount = channels;
    rec->devChannelStates = states;
    g->addDevice(rec.get());
    return g->findDevice(id);
  }
  QTemporaryDir appDir;
  std::shared_ptr<Global> g;
  FakePage page, localPage;
  OrvalinkTask *task() { return g->firstTask(); }
};

}  // namespace

TEST(ArchiveQueryTest, RequestTextAndAnswers) {
  ArchiveQuery q;
  const QByteArray today = QDate::currentDate().toString("yyyyMMdd").toLatin1();
  EXPECT_EQ(q.requestText(), "<REQUEST_PARAM\nRecordMode=\"ALL\"\nStartTime=\"" + today + " 00:00:00\"\nEndTime=\"" +
                                 today + " 23:59:59\"\nMediaType=\"AUDIOVIDEO\"\nStreamIndex=\"0\"\nMinSize=\"-1\"\n"
                                 "MaxSize=\"-1\"\nPage=\"0\"\n/>");
  struct Case {
    const char *answer;
    int result;
    int entries;
  } cases[] = {
      {"<RESPONSE_PARAM FileCount=\"3\"><F FilePath=\"/a/1\" FileDuration=\"10\"/><F FilePath=\"/a/2\"/>"
       "<G FilePath=\"/a/3\" FileDuration=\"abc\"/></RESPONSE_PARAM>",
       0, 3},
      {"<RESPONSE_PARAM FileCount=\"0\"/>", -2, 0},
      {"<OTHER><F FilePath=\"/x\"/></OTHER>", -1, 0},
      {"not xml at all", -1, 0},
  };
  for (const Case &c : cases) {
    q.clearResults();
    EXPECT_EQ(q.parseResponse(c.answer), c.result) << c.answer;
    EXPECT_EQ(q.results.size(), c.entries) << c.answer;
  }
  q.clearResults();
  q.parseResponse(cases[0].answer);
  EXPECT_EQ(q.results[0].durationMs, 10000);
  EXPECT_EQ(q.results[1].durationMs, 1800000);
  EXPECT_EQ(q.results[2].durationMs, 0);
  EXPECT_EQ(q.results[2].fileCount, "3");
  EXPECT_EQ(q.results[0].filePath, "/a/1");
  // Durations the millisecond field cannot hold count as 0 (6840000 s once
  // overflowed the multiplication).
  const struct {
    const char *seconds;
    int ms;
  } durations[] = {{"6840000", 0}, {"-5", 0}, {"99999999999", 0}, {"2147483", 2147483000}, {"0", 0}};
  for (const auto &d : durations) {
    q.clearResults();
    const std::string answer = std::string("<RESPONSE_PARAM FileCount=\"1\"><F FilePath=\"/a\" FileDuration=\"") +
                               d.seconds + "\"/></RESPONSE_PARAM>";
    ASSERT_EQ(q.parseResponse(answer.c_str()), 0) << d.seconds;
    ASSERT_EQ(q.results.size(), 1u);
    EXPECT_EQ(q.results[0].durationMs, d.ms) << d.seconds;
  }
}

TEST(ArchiveQueryTest, PagingEndsOnEmptyForeignRepeatedOrEndlessAnswers) {
  ArchiveQuery q;
  EXPECT_TRUE(q.nextPage(0, "page0"));
  EXPECT_EQ(q.Page, 1);
  EXPECT_TRUE(q.nextPage(0, "page1"));
  EXPECT_FALSE(q.nextPage(-2, ""));
  q.restartPaging();
  EXPECT_FALSE(q.nextPage(-1, "<OTHER/>"));  // a device answering another root
  q.restartPaging();
  EXPECT_TRUE(q.nextPage(0, "same"));
  EXPECT_FALSE(q.nextPage(0, "same"));  // the same page again
  q.restartPaging();
  int pages = 0;
  while (q.nextPage(0, QByteArray::number(pages))) ++pages;
  EXPECT_EQ(pages, ArchiveQuery::kMaxPages - 1);
  ArchiveRecord r;
  r.startTime = 1000;
  r.duration = 500;
  EXPECT_TRUE(r.contains(1000));
  EXPECT_FALSE(r.contains(1500));
  EXPECT_EQ(r.colour, 255);
}

TEST_F(CalendarTest, MinuteMapsBecomeColouredSlices) {
  PlayerDevicePtr d = add("CAM9", 0, 0, 11);
  d->currentDay = "20240105";
  struct Case {
    std::string map;
    std::vector<std::tuple<int, int, std::string, int>> expect;  // start minute, length, type, colour
  };
  auto mapOf = [](std::vector<std::pair<int, char>> runs) {
    std::string m(1440, 'C');
    int at = 0;
    for (auto &r : runs) {
      for (int i = 0; i < r.first; ++i) m[static_cast<size_t>(at + i)] = r.second;
      at += r.first;
    }
    return m;
  };
  const std::vector<Case> cases = {
      {std::string(1440, 'C'), {}},
      {mapOf({{60, 'A'}}), {{0, 60, "0", 0x0000FF}}},
      {mapOf({{10, 'A'}, {10, 'B'}, {10, 'A'}}), {{0, 10, "0", 0x0000FF}, {10, 10, "1", 0x00FF00}, {20, 10, "0", 0x0000FF}}},
      {mapOf({{1380, 'C'}, {60, 'D'}}), {{1380, 60, "3", 0xFF0000}}},
      {mapOf({{5, 'K'}, {5, 'M'}, {5, 'J'}}), {{0, 5, ":", 0x808000}, {5, 5, ";", 0xF08080}, {10, 5, "8", 0xFF00FF}}},
  };
  for (const Case &c : cases) {
    const std::string xml = "<RESPONSE_PARAM ChannelId=\"0\" Time=\"20240105\" Stream=\"" + c.map + "\"/>";
    ASSERT_EQ(task()->parseDayMinuteMap(11, xml.c_str()), 0);
    const auto recs = d->getDayRecords();
    ASSERT_EQ(recs.size(), c.expect.size());
    for (size_t i = 0; i < recs.size(); ++i) {
      EXPECT_EQ(recs[i]->startTime, at("20240105", 0, 0) + std::get<0>(c.expect[i]) * 60000LL);
      EXPECT_EQ(recs[i]->duration, std::get<1>(c.expect[i]) * 60000LL);
      EXPECT_EQ(recs[i]->typeCode, std::get<2>(c.expect[i]));
      EXPECT_EQ(recs[i]->colour, std::get<3>(c.expect[i]));
      EXPECT_EQ(recs[i]->getMarkEndTime(), recs[i]->startTime + recs[i]->duration);
    }
  }
  // The move filter off: a 'B' run gives nothing and ends the 'A' record.
  d->recordTypeSwitches[1] = false;
  const std::string xml = "<RESPONSE_PARAM ChannelId=\"0\" Time=\"20240105\" Stream=\"" +
                          mapOf({{10, 'A'}, {10, 'B'}}) + "\"/>";
  ASSERT_EQ(task()->parseDayMinuteMap(11, xml.c_str()), 0);
  ASSERT_EQ(d->getDayRecords().size(), 1u);
  EXPECT_EQ(d->getDayRecords()[0]->duration, 10 * 60000);
  // Short maps, foreign roots and unknown handles change nothing.
  EXPECT_EQ(task()->parseDayMinuteMap(11, "<RESPONSE_PARAM ChannelId=\"0\" Time=\"20240105\" Stream=\"AAA\"/>"), -1);
  EXPECT_EQ(task()->parseDayMinuteMap(11, "<NOPE/>"), -1);
  EXPECT_EQ(task()->parseDayMinuteMap(99, xml.c_str()), -1);
  EXPECT_EQ(d->getDayRecords().size(), 1u);
}

TEST_F(CalendarTest, SlicesAndChannelSelection) {
  PlayerDevicePtr nvr = add("NVR9", 1, 0, 12);
  ASSERT_EQ(task()->handleDeviceEvent(12, 51, "111"), 0);  // channel entries
  PlayerDevicePtr ch1 = g->findDevice("NVR9-CH-1");
  ASSERT_TRUE(ch1);
  ch1->currentDay = "20240105";
  ASSERT_EQ(task()->parseDaySlices(
                12, "<RESPONSE_PARAM ChannelId=\"1\" Time=\"20240105\" "
                    "TimeSliceInfo=\"000000-013000-A,,013000-240000-D,020000-030000-C,bad\"/>"),
            0);
  auto recs = ch1->getDayRecords();
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0]->startTime, at("20240105", 0, 0));
  EXPECT_EQ(recs[0]->duration, 90 * 60000);
  EXPECT_EQ(recs[0]->typeCode, "A");
  EXPECT_EQ(recs[1]->typeCode, "D");
  EXPECT_EQ(recs[1]->colour, 0xFF0000);
  EXPECT_EQ(recs[1]->startTime + recs[1]->duration, at("20240106", 0, 0));
  // Listed in another order, and two of one start: by start, the later
  // listed first.
  ASSERT_EQ(task()->parseDaySlices(
                12, "<RESPONSE_PARAM ChannelId=\"1\" Time=\"20240105\" "
                    "TimeSliceInfo=\"120000-130000-A,010000-020000-B,050000-060000-A,050000-053000-D\"/>"),
            0);
  recs = ch1->getDayRecords();
  ASSERT_EQ(recs.size(), 4u);
  EXPECT_EQ(recs[0]->startTime, at("20240105", 1, 0));
  EXPECT_EQ(recs[1]->typeCode, "D");
  EXPECT_EQ(recs[2]->typeCode, "A");
  EXPECT_EQ(recs[2]->startTime, at("20240105", 5, 0));
  EXPECT_EQ(recs[3]->startTime, at("20240105", 12, 0));

  // Multi-channel device: ChannelId counts from 0.
  PlayerDevicePtr multi = add("DUO9", 0, DEV_FEATURE_MULTI_CHANNEL, 13, 2, "11");
  PlayerDevicePtr second = g->findDevice("DUO9-CH-2");
  ASSERT_TRUE(second);
  second->currentDay = "20240105";
  ASSERT_EQ(task()->parseDaySlices(13, "<RESPONSE_PARAM ChannelId=\"1\" Time=\"20240105\" "
                                       "TimeSliceInfo=\"100000-110000-B\"/>"),
            0);
  EXPECT_EQ(second->getDayRecords().size(), 1u);
}

// A slice's times come from the device: one that cannot be read as a time
// of the day, or that ends where it starts or before, is no recording.
TEST(TimeSliceTest, OnlySlicesWithinTheDayAreRead) {
  struct Case {
    const char *slice;
    int result;
    qint64 startMin, lengthMin;
  };
  const Case cases[] = {
      {"000000-013000-A", 0, 0, 90},
      {"230000-240000-D", 0, 23 * 60, 60},
      {"120000-110000-B", -1, 0, 0},  // ends before it starts
      {"120000-120000-B", -1, 0, 0},  // no length
      {"250000-260000-A", -1, 0, 0},  // no time of a day
      {"1200-1300-A", -1, 0, 0},
      {"xx0000-130000-A", -1, 0, 0},
      {"120000-24000x-A", -1, 0, 0},
      {"-130000-A", -1, 0, 0},
  };
  const qint64 midnight = QDateTime(QDate(2024, 1, 5), QTime(0, 0)).toMSecsSinceEpoch();
  for (const Case &c : cases) {
    qint64 start = -7, length = -7;
    EXPECT_EQ(OrvalinkTask::parseTimeSlice("20240105", c.slice, &start, &length), c.result) << c.slice;
    if (c.result != 0) continue;
    EXPECT_EQ(start, midnight + c.startMin * 60000) << c.slice;
    EXPECT_EQ(length, c.lengthMin * 60000) << c.slice;
  }
  qint64 start = 0, length = 0;
  EXPECT_EQ(OrvalinkTask::parseTimeSlice("2024010", "000000-013000-A", &start, &length), -1) << "no day";
}

TEST_F(CalendarTest, CloudRecordsAreCheckedAgainstTheirLength) {
  DevInfoPtr rec = makeRecord("C1", DEV_KIND_CLOUD, 0, "pw");
  g->addDevice(rec.get());
  PlayerDevicePtr c = g->findDevice("C1");
  ASSERT_TRUE(c);
  c->currentDay = "20240105";
  // 8217: id at 0, the minute map at 36.
  std::vector<char> r8217(36 + 1441, 0);
  std::memcpy(r8217.data(), "C1", 2);
  std::string map(1440, 'C');
  std::fill(map.begin() + 60, map.begin() + 120, 'B');
  std::memcpy(r8217.data() + 36, map.data(), map.size());
  EXPECT_EQ(task()->parseCloudDayMinuteMap(r8217.data(), static_cast<int>(r8217.size())), 0);
  ASSERT_EQ(c->getDayRecords().size(), 1u);
  EXPECT_EQ(task()->parseCloudDayMinuteMap(r8217.data(), 100), -2);  // map cut short by the length
  EXPECT_EQ(task()->parseCloudDayMinuteMap(r8217.data(), 20), -1);

  // 8249 through the request path, with a 40-character id cut to 31.
  std::vector<char> r8249(296 + 40, 0);
  std::memcpy(r8249.data(), "C1", 2);
  const int32_t v = 5;
  std::memcpy(r8249.data() + 32, &v, 4);
  const char slices[] = "010000-020000-A";
  std::memcpy(r8249.data() + 296, slices, sizeof slices);
  task()->postCloudResponse(8249, r8249.data(), static_cast<int>(r8249.size()));
  ASSERT_TRUE(waitUntil([&] { return page.countAnswers(2105, 8249) == 1; }));
  EXPECT_EQ(page.answers.back().result, 0);
  ASSERT_EQ(c->getDayRecords().size(), 1u);
  EXPECT_EQ(c->getDayRecords()[0]->typeCode, "A");
  // A record too short to hold the id and the integer is dropped unposted.
  task()->postCloudResponse(8249, r8249.data(), 20);
  settle(50);
  EXPECT_EQ(page.countAnswers(2105, 8249), 1);
  // 3500 text relayed; unknown types answered -1.
  task()->postCloudResponse(3500, "hello", 5);
  ASSERT_TRUE(waitUntil([&] { return page.countAnswers(2105, 3500) == 1; }));
  EXPECT_EQ(page.answers.back().text, "hello");
  EXPECT_EQ(page.answers.back().result, -1);
}

// The cloud answers a device's day searches in the order they were asked,
// naming neither the day nor who asked: a download's copy of the entry (a
// list of its own) asks for today while the entry's search of yesterday is
// out. Yesterday's answer fills the entry's yesterday, today's the copy's
// today, and the entry's today is left as it was; an answer for a copy that
// is gone fills nothing.
TEST_F(CalendarTest, CloudDayAnswersGoToWhoAskedInTheirOrder) {
  OrvalinkCalls calls{};
  calls.locSendCommand = fSend;
  calls.searchDayRecords = [](const char *, const char *) { return 0; };
  setOrvalinkCalls(calls);
  DevInfoPtr rec = makeRecord("C1", DEV_KIND_CLOUD, 0, "pw");
  g->addDevice(rec.get());
  PlayerDevicePtr entry = g->findDevice("C1", true);
  ASSERT_TRUE(entry);
  auto slicesAnswer = [](const char *slices) {
    std::vector<char> r(296 + std::strlen(slices) + 1, 0);
    std::memcpy(r.data(), "C1", 2);
    std::memcpy(r.data() + 296, slices, std::strlen(slices));
    return r;
  };
  const std::vector<char> kept = slicesAnswer("000000-013000-A");
  entry->currentDay = "20240105";  // today, as loaded before
  ASSERT_EQ(task()->parseCloudDaySlices(kept.data(), static_cast<int>(kept.size())), 0);
  entry->currentDay = "20240104";  // then yesterday shown
  ASSERT_EQ(entry->searchRemoteDayRecords(), 0);
  PlayerDevicePtr copy = PlayerDevice::create();
  copy->id = "C1";
  copy->type = 2;
  copy->ownLoginSearches.store(true);
  copy->currentDay = "20240105";
  ASSERT_EQ(copy->searchRemoteDayRecords(), 0);

  const std::vector<char> yesterday = slicesAnswer("080000-090000-B"), today = slicesAnswer("000000-014000-A");
  EXPECT_EQ(task()->parseCloudDaySlices(yesterday.data(), static_cast<int>(yesterday.size())), 0);
  EXPECT_EQ(task()->parseCloudDaySlices(today.data(), static_cast<int>(today.size())), OrvalinkTask::kAnswerForCopy);
  auto span = [](const std::vector<ArchiveRecordPtr> &l) {
    return l.size() == 1 ? l[0]->startTime + l[0]->duration : -1;
  };
  EXPECT_EQ(span(entry->getDayRecords("20240104")), at("20240104", 9, 0));
  EXPECT_EQ(span(copy->getDayRecords("20240105")), at("20240105", 1, 40));
  EXPECT_EQ(span(entry->getDayRecords("20240105")), at("20240105", 1, 30)) << "the copy's answer filled the entry";

  // A copy gone before its answer: nothing is filled, and the entry's day is not taken for it.
  PlayerDevicePtr gone = PlayerDevice::create();
  gone->id = "C1";
  gone->type = 2;
  gone->ownLoginSearches.store(true);
  gone->currentDay = "20240104";
  ASSERT_EQ(gone->searchRemoteDayRecords(), 0);
  gone.reset();
  EXPECT_EQ(task()->parseCloudDaySlices(today.data(), static_cast<int>(today.size())),
            OrvalinkTask::kAnswerForAnotherDay);
  EXPECT_EQ(span(entry->getDayRecords("20240104")), at("20240104", 9, 0));
}

TEST_F(CalendarTest, RecordFileAnswersAddSlicesOnTheSearchDay) {
  PlayerDevicePtr d = add("CAM8", 0, 0, 14);
  d->currentDay = "20240105";
  task()->postDeviceResponse(14, OL_PACK_CODE(0, 1021),
                             "<RESPONSE_PARAM FileCount=\"2\"><F FilePath=\"/mnt/sd0/20240105/083015-090000-A.h264\" "
                             "FileDuration=\"60\"/><F FilePath=\"nopath\"/></RESPONSE_PARAM>");
  ASSERT_TRUE(waitUntil([&] { return page.countAnswers(2102, 1021) == 1; }));
  EXPECT_EQ(page.answers.back().result, 0);
  ASSERT_EQ(d->getDayRecords().size(), 1u);
  EXPECT_EQ(d->getDayRecords()[0]->startTime, at("20240105", 8, 30, 15));
  EXPECT_EQ(d->getDayRecords()[0]->duration, 60000);
  // Unknown handle: -1 and nothing changes.
  task()->postDeviceResponse(77, OL_PACK_CODE(0, 1021), "<RESPONSE_PARAM><F FilePath=\"/a/010101\"/></RESPONSE_PARAM>");
  ASSERT_TRUE(waitUntil([&] { return page.countAnswers(2102, 1021) == 2; }));
  EXPECT_EQ(page.answers.back().result, -1);
  // Configuration texts replace only from a RESPONSE_PARAM root.
  task()->postDeviceResponse(14, OL_PACK_CODE(0, 1020), "<RESPONSE_PARAM SystemConfigString=\"replay_support_sec\"/>");
  task()->postDeviceResponse(14, OL_PACK_CODE(0, 1020), "<OTHER SystemConfigString=\"x\"/>");
  ASSERT_TRUE(waitUntil([&] { return page.countAnswers(2102, 1020) == 2; }));
  EXPECT_EQ(d->systemConfigText(), "replay_support_sec");
  // A stopped task answers nothing; resumed, it does again.
  task()->stop();
  task()->postDeviceResponse(14, OL_PACK_CODE(0, 1800), "<RESPONSE_PARAM CapabilityV2List=\"iot_ptz_control\"/>");
  settle(50);
  EXPECT_EQ(page.countAnswers(2102, 1800), 0);
  task()->resume();
  task()->postDeviceResponse(14, OL_PACK_CODE(0, 1800), "<RESPONSE_PARAM CapabilityV2List=\"iot_ptz_control\"/>");
  ASSERT_TRUE(waitUntil([&] { return page.countAnswers(2102, 1800) == 1; }));
  EXPECT_EQ(d->capabilityText(), "iot_ptz_control");
  // Other event types get result 0.
  QCoreApplication::postEvent(task(), new QOrvalinkEvent(2101));
  ASSERT_TRUE(waitUntil([&] { return page.countAnswers(2101) == 1; }));
  EXPECT_EQ(page.answers.back().result, 0);
}

TEST_F(CalendarTest, DeviceEventsReachBothTwinsAndBuildChannelEntries) {
  PlayerDevicePtr d = add("NVR7", 1, 0, 21);
  PlayerDevicePtr l = g->findLocalDevice("NVR7");
  ASSERT_TRUE(l);
  ASSERT_NE(d, l);
  EXPECT_EQ(OrvalinkImpl::getInstance()->getDeviceByLoginHandle(21), d);  // kept after the twin's reset
  d->online = false;
  l->online = false;

  EXPECT_EQ(task()->handleDeviceEvent(21, 4, ""), 0);
  EXPECT_TRUE(d->online);
  EXPECT_TRUE(l->online);
  EXPECT_EQ(g_cmds, (std::vector<std::string>{"21 1020 -1", "21 1800 -1"}));
  EXPECT_GE(page.count("status1"), 1);
  EXPECT_GE(localPage.count("status1"), 1);

  EXPECT_EQ(task()->handleDeviceEvent(21, 51, "101"), 0);
  ASSERT_EQ(d->getChannels().size(), 3u);
  EXPECT_TRUE(g->findDevice("NVR7-CH-1")->online);
  EXPECT_FALSE(g->findDevice("NVR7-CH-2")->online);
  EXPECT_TRUE(g->findDevice("NVR7-CH-3")->online);
  ASSERT_TRUE(g->findLocalDevice("NVR7-CH-3"));  // mirrored into the twin
  EXPECT_TRUE(g->findLocalDevice("NVR7-CH-3")->online);
  EXPECT_EQ(g->findDevice("NVR7-CH-2")->getRecordFolderName(), "127.0.0.1:9000-CH-2");

  // The same text again changes nothing; a count past the limit is ignored.
  EXPECT_EQ(task()->handleDeviceEvent(21, 51, "101"), 0);
  EXPECT_EQ(task()->handleDeviceEvent(21, 50, "100000"), 0);
  EXPECT_EQ(d->getChannels().size(), 3u);
  EXPECT_EQ(task()->handleDeviceEvent(21, 51, std::string(300, '1').c_str()), 0);
  EXPECT_EQ(d->getChannels().size(), 3u);
  EXPECT_EQ(task()->handleDeviceEvent(21, 50, "5"), 0);
  EXPECT_EQ(d->getChannels().size(), 5u);

  // 31 refuses both twins; 5 changes nothing once the password is refused.
  EXPECT_EQ(task()->handleDeviceEvent(21, 31, ""), 0);
  EXPECT_FALSE(d->online);
  EXPECT_FALSE(l->passwordCorrect);
  d->online = true;
  EXPECT_EQ(task()->handleDeviceEvent(21, 5, ""), 0);
  EXPECT_TRUE(d->online);
  EXPECT_EQ(task()->handleDeviceEvent(99, 1, ""), -1);

  // A single ONVIF device ignores a channel count.
  PlayerDevicePtr onvif = add("ONV1", 4, 0, 22);
  EXPECT_EQ(task()->handleDeviceEvent(22, 50, "4"), 0);
  EXPECT_TRUE(onvif->getChannels().empty());
}

TEST_F(CalendarTest, CloudNvrRecordBuildsItsChannelsFromTheStates) {
  DevInfoPtr rec = makeRecord("CNVR", DEV_KIND_CLOUD_NVR, 0, "pw");
  rec->channelCount = 4;
  rec->devChannelStates = "1011";
  g->addDevice(rec.get());
  PlayerDevicePtr d = g->findDevice("CNVR");
  ASSERT_TRUE(d);
  ASSERT_EQ(d->getChannels().size(), 4u);
  const bool expect[4] = {true, false, true, true};
  for (int i = 0; i < 4; ++i) {
    PlayerDevicePtr c = g->findDevice(("CNVR-CH-" + std::to_string(i + 1)).c_str());
    ASSERT_TRUE(c) << i;
    EXPECT_EQ(c->online, expect[i]) << i;
    EXPECT_EQ(c->parentDevice, d);
  }
  // A bogus channel count from a record builds nothing.
  DevInfoPtr bad = makeRecord("CNVR2", DEV_KIND_CLOUD_NVR, 0, "pw");
  bad->channelCount = 1 << 20;
  g->addDevice(bad.get());
  EXPECT_TRUE(g->findDevice("CNVR2")->getChannels().empty());
}

TEST_F(CalendarTest, CloudDescriptionAnswersFillTheEntryNamedByTheirKey) {
  DevInfoPtr rec = makeRecord("CNV3", DEV_KIND_CLOUD_NVR, 0, "pw");
  rec->channelCount = 2;
  g->addDevice(rec.get());
  PlayerDevicePtr nvr = g->findDevice("CNV3"), ch = g->findDevice("CNV3-CH-2");
  ASSERT_TRUE(nvr && ch);
  auto answer = [](const std::string &s) { return std::vector<char>(s.begin(), s.end()); };
  struct Case {
    int code;
    std::string record;
    int result;
  };
  const Case refused[] = {
      {1020, "<RESPONSE_PARAM SystemConfigString=\"x\"/>", -1},                       // no key in front
      {1020, "<DevId>CNV3-CH-9</DevId><RESPONSE_PARAM SystemConfigString=\"x\"/>", -1},  // no such entry
      {1020, "<DevId>CNV3-CH-2</DevId><ANSWER SystemConfigString=\"x\"/>", -1},          // not a RESPONSE_PARAM
      {1020, "<DevId>CNV3-CH-2<RESPONSE_PARAM SystemConfigString=\"x\"/>", -1},          // key never closed
  };
  for (const Case &c : refused) {
    const auto r = answer(c.record);
    EXPECT_EQ(task()->handleCloudResponse(c.code, r.data(), static_cast<int>(r.size())), c.result) << c.record;
  }
  EXPECT_TRUE(ch->systemConfigText().empty());
  EXPECT_TRUE(nvr->systemConfigText().empty());

  // A channel's system text also becomes its NVR's while that has none.
  auto sys = answer("<DevId>CNV3-CH-2</DevId><RESPONSE_PARAM SystemConfigString=\"replay_support_sec,x\"/>");
  sys.push_back('\0');
  sys.push_back('Z');  // past the NUL: not read
  EXPECT_EQ(task()->handleCloudResponse(1020, sys.data(), static_cast<int>(sys.size())), 0);
  EXPECT_EQ(ch->systemConfigText(), "replay_support_sec,x");
  EXPECT_EQ(nvr->systemConfigText(), "replay_support_sec,x");
  const auto other = answer("<DevId>CNV3-CH-1</DevId><RESPONSE_PARAM SystemConfigString=\"y\"/>");
  EXPECT_EQ(task()->handleCloudResponse(1020, other.data(), static_cast<int>(other.size())), 0);
  EXPECT_EQ(nvr->systemConfigText(), "replay_support_sec,x");  // kept
  // The capability text stays the channel's own; the length bounds the text.
  const auto cap = answer("<DevId>CNV3-CH-2</DevId><RESPONSE_PARAM CapabilityV2List=\"iot_ptz_control\"/>");
  EXPECT_EQ(task()->handleCloudResponse(1800, cap.data(), 20), -1);
  EXPECT_EQ(task()->handleCloudResponse(1800, cap.data(), static_cast<int>(cap.size())), 0);
  EXPECT_EQ(ch->capabilityText(), "iot_ptz_control");
  EXPECT_TRUE(nvr->capabilityText().empty());
}
