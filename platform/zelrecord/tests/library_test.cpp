// Card statuses, month and day queries over generated cards.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "card.h"
#include "format.h"
#include "test_util.h"
#include "zelrecord/card_writer.h"
#include "zelrecord/test_card.h"

using namespace zelrecord;
using zeltest::TempDir;

namespace {

// Passes null for the three outputs the caller doesn't want; other tests ask for the channel or
// segment count in the same way.
int status() {
  int s = -1;
  RecLibGetStatus(&s, nullptr, nullptr, nullptr);
  return s;
}

// XOR with 0x5A undoes itself, so a second call at the same offset restores the file: 0x01 becomes
// 0x5B, then 0x01 again. The second fseek is needed because fgetc has moved on by one byte, and
// because C wants a reposition between a read and a write on one stream.
void flipByte(const std::string& path, long offset) {
  FILE* f = std::fopen(path.c_str(), "r+b");
  ASSERT_TRUE(f);
  std::fseek(f, offset, SEEK_SET);
  int c = std::fgetc(f);
  std::fseek(f, offset, SEEK_SET);
  std::fputc(c ^ 0x5A, f);
  std::fclose(f);
}

// March 2026: channel 0 on the 3rd (two segments with a gap) and across the
// night from the 5th to the 6th; channel 1 on the 10th.
TestCardPlan monthPlan(int channels) {
  TestCardPlan cardPlan;
  cardPlan.channels = channels;
  cardPlan.width = 64;
  cardPlan.height = 64;
  cardPlan.fps = 5;
  cardPlan.distinctGops = 1;
  auto seg = [](int ch, int codec, int32_t start, int seconds, uint16_t type) {
    TestSegment s;
    s.channel = ch;
    s.codec = codec;
    s.start = start;
    s.seconds = seconds;
    s.recordType = type;
    s.audio = false;
    return s;
  };
  // Each segment gets a type with a different single bit, so a query by type bits can pick out one
  // of them. The order matters too: a test changes segments[1], the 09:00 one, by its index.
  cardPlan.segments.push_back(seg(0, 1, localTime(2026, 3, 3, 8, 0, 0), 20, 1));
  cardPlan.segments.push_back(seg(0, 2, localTime(2026, 3, 3, 9, 0, 0), 20, 2));
  // Twenty seconds from 23:59:50 run to 00:00:09, ten on each side of midnight.
  cardPlan.segments.push_back(seg(0, 1, localTime(2026, 3, 5, 23, 59, 50), 20, 8));
  if (channels == 2) cardPlan.segments.push_back(seg(1, 1, localTime(2026, 3, 10, 12, 0, 0), 20, 0x10));
  return cardPlan;
}

// The library keeps its state for the whole process rather than in a handle, so each test has to
// end with RecLibUninit, or the next would start with this one's card loaded. TearDown runs before
// dir is destroyed, so the library lets go of the card first.
class ZelLibrary : public ::testing::Test {
 protected:
  void TearDown() override { RecLibUninit(); }
  TempDir dir;
};

}  // namespace

TEST_F(ZelLibrary, StatusOfFoldersThatAreNoReadyCard) {
  EXPECT_EQ(status(), ZELREC_STATUS_UNINIT);
  // A failed init still changes the status: it moves from UNINIT to NO_DATA.
  EXPECT_EQ(RecLibInit(dir.sub("missing").c_str(), 0), -1);
  EXPECT_EQ(status(), ZELREC_STATUS_NO_DATA);
  EXPECT_EQ(RecLibInit(dir.path().c_str(), 0), -1);  // empty folder
  EXPECT_EQ(status(), ZELREC_STATUS_NO_DATA);
  EXPECT_EQ(RecLibInit("", 0), -1);
  EXPECT_EQ(status(), ZELREC_STATUS_NO_DATA);

  // A card whose writer never closed it is still "formatting".
  CardWriter w(dir.sub("half"), 1);
  ASSERT_TRUE(w.open());
  RecLibInit(dir.sub("half").c_str(), 0);
  EXPECT_EQ(status(), ZELREC_STATUS_FORMATTING);
  ASSERT_TRUE(w.close());
  EXPECT_EQ(RecLibInit(dir.sub("half").c_str(), 0), 0);
  EXPECT_EQ(status(), ZELREC_STATUS_READY);
  // The marker outweighs the finished state that close() has just left on the card.
  ASSERT_TRUE(w.setFormattingMarker(true));
  RecLibInit(dir.sub("half").c_str(), 0);
  EXPECT_EQ(status(), ZELREC_STATUS_FORMATTING);
  // Taken off first, so that the state set next is what decides the status.
  ASSERT_TRUE(w.setFormattingMarker(false));
  ASSERT_TRUE(w.setState(4));
  RecLibInit(dir.sub("half").c_str(), 0);
  EXPECT_EQ(status(), ZELREC_STATUS_ABNORMAL);
  EXPECT_EQ(RecLibUninit(), 0);
  EXPECT_EQ(status(), ZELREC_STATUS_UNINIT);
}

TEST_F(ZelLibrary, DamagedIndexFilesMakeTheCardAbnormal) {
  std::string err;
  ASSERT_TRUE(makeTestCard(dir.path(), monthPlan(1), &err)) << err;
  ASSERT_EQ(RecLibInit(dir.path().c_str(), 0), 0);

  flipByte(dir.sub("record.zel"), 20);
  RecLibInit(dir.path().c_str(), 0);
  EXPECT_EQ(status(), ZELREC_STATUS_ABNORMAL);
  flipByte(dir.sub("record.zel"), 20);  // back
  // Success here shows that the flipped byte alone made the card abnormal, and that an abnormal
  // result doesn't stick to the next init.
  ASSERT_EQ(RecLibInit(dir.path().c_str(), 0), 0);

  // A table whose count claims more entries than the file holds.
  std::string table = dir.sub("REC/CH0/SEGMENTS.ZST");
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(readWholeFile(table, 1 << 20, &bytes));
  uint8_t header[kFileHeaderSize];
  encodeFileHeader(kTableMagic, 0, 1000, uint32_t(kSegmentEntrySize), 0, header);
  // Only the header is replaced; the three real entries stay behind it, against a claimed count of
  // 1000.
  std::copy(header, header + kFileHeaderSize, bytes.begin());
  { std::ofstream(table, std::ios::binary).write(reinterpret_cast<char*>(bytes.data()), bytes.size()); }
  // The stream above is a temporary that closes at the end of its statement, so the new table is
  // on file before init reads it.
  RecLibInit(dir.path().c_str(), 0);
  EXPECT_EQ(status(), ZELREC_STATUS_ABNORMAL);

  // A root index of an unknown version.
  RootIndex r;
  r.version = 2;
  uint8_t b[kRootSize];
  encodeRoot(r, b);
  { std::ofstream(dir.sub("record.zel"), std::ios::binary).write(reinterpret_cast<char*>(b), sizeof b); }
  RecLibInit(dir.path().c_str(), 0);
  EXPECT_EQ(status(), ZELREC_STATUS_ABNORMAL);
}

TEST_F(ZelLibrary, DamagedTableEntryIsSkipped) {
  std::string err;
  ASSERT_TRUE(makeTestCard(dir.path(), monthPlan(1), &err)) << err;
  flipByte(dir.sub("REC/CH0/SEGMENTS.ZST"), long(kFileHeaderSize + 4));  // first entry's start
  ASSERT_EQ(RecLibInit(dir.path().c_str(), 0), 0);
  int segments = 0;
  RecLibGetStatus(nullptr, nullptr, &segments, nullptr);
  // A bad entry costs only itself, unlike a bad table header: init succeeds and two of the plan's
  // three segments remain.
  EXPECT_EQ(segments, 2);
}

TEST_F(ZelLibrary, MonthMaskCoversEveryChannelAndNightlySegments) {
  std::string err;
  ASSERT_TRUE(makeTestCard(dir.path(), monthPlan(2), &err)) << err;
  // Starts at a value that is not an empty mask, to prove that the failing query clears it to 0.
  int mask = -1;
  EXPECT_EQ(RecLibQueryMonth(2026, 3, &mask), -1);  // before init
  EXPECT_EQ(mask, 0);
  ASSERT_EQ(RecLibInit(dir.path().c_str(), 0), 0);
  int channels = 0;
  RecLibGetStatus(nullptr, &channels, nullptr, nullptr);
  EXPECT_EQ(channels, 2);
  EXPECT_EQ(RecLibIsDualChannel(), 1);
  ASSERT_EQ(RecLibQueryMonth(2026, 3, &mask), 0);
  // Bit n stands for day n + 1: the 3rd is bit 2, the night segment sets bits 4 and 5, and channel
  // 1 alone supplies bit 9 for the 10th.
  EXPECT_EQ(mask, (1 << 2) | (1 << 4) | (1 << 5) | (1 << 9));
  // A valid month without recordings succeeds with an empty mask; month 13 is an error.
  ASSERT_EQ(RecLibQueryMonth(2026, 4, &mask), 0);
  EXPECT_EQ(mask, 0);
  EXPECT_EQ(RecLibQueryMonth(2026, 13, &mask), -1);
  EXPECT_EQ(RecLibQueryMonth(2026, 3, nullptr), -1);
}

TEST_F(ZelLibrary, DayQueryClipsToTheDayNewestFirstWithTypeInTheChannelHalf) {
  std::string err;
  ASSERT_TRUE(makeTestCard(dir.path(), monthPlan(2), &err)) << err;
  ASSERT_EQ(RecLibInit(dir.path().c_str(), 0), 0);

  RecSegInfo* head = nullptr;
  int count = -1;
  // A type mask of -1 has every bit set and so lets all types through. The list belongs to the
  // caller, who must free it before head is used for the next query.
  ASSERT_EQ(RecLibQueryDay(0, 2026, 3, 3, -1, &head, &count), 0);
  ASSERT_EQ(count, 2);
  ASSERT_TRUE(head && head->pNext && !head->pNext->pNext);
  EXPECT_EQ(head->iStartTime, localTime(2026, 3, 3, 9, 0, 0));  // newest first
  EXPECT_EQ(head->iRecordType, 2u);
  EXPECT_EQ(head->pNext->iStartTime, localTime(2026, 3, 3, 8, 0, 0));
  // End times are inclusive: 20 seconds from 08:00:00 end at 08:00:19.
  EXPECT_EQ(head->pNext->iEndTime, localTime(2026, 3, 3, 8, 0, 19));
  RecLibFreeSegments(head);

  // Only the type bits asked for.
  ASSERT_EQ(RecLibQueryDay(0, 2026, 3, 3, 2, &head, &count), 0);
  EXPECT_EQ(count, 1);
  RecLibFreeSegments(head);

  // A segment across midnight is cut at both days' edges.
  ASSERT_EQ(RecLibQueryDay(0, 2026, 3, 5, -1, &head, &count), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(head->iEndTime, localTime(2026, 3, 5, 23, 59, 59));
  RecLibFreeSegments(head);
  ASSERT_EQ(RecLibQueryDay(0, 2026, 3, 6, -1, &head, &count), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(head->iStartTime, localTime(2026, 3, 6, 0, 0, 0));
  RecLibFreeSegments(head);

  // Channel 1 carries its type in the high half.
  ASSERT_EQ(RecLibQueryDay(1, 2026, 3, 10, -1, &head, &count), 0);
  ASSERT_EQ(count, 1);
  // Type 0x10 comes back as 0x100000; on channel 0 the type stays in the low half, as with the 2
  // above.
  EXPECT_EQ(head->iRecordType, 0x10u << 16);
  RecLibFreeSegments(head);
  // Channel 0 has recordings on this day, but they must not show up here. An empty day is a
  // success with a null list, not an error.
  ASSERT_EQ(RecLibQueryDay(1, 2026, 3, 3, -1, &head, &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(head, nullptr);

  // Bad arguments.
  EXPECT_EQ(RecLibQueryDay(2, 2026, 3, 3, -1, &head, &count), -1);
  EXPECT_EQ(RecLibQueryDay(0, 2026, 2, 30, -1, &head, &count), -1);
  EXPECT_EQ(RecLibQueryDay(0, 2026, 3, 3, -1, nullptr, &count), -1);
  // An empty result is a null head, so callers may free it without checking.
  RecLibFreeSegments(nullptr);
}

TEST_F(ZelLibrary, SingleChannelCardIsNotDual) {
  std::string err;
  ASSERT_TRUE(makeTestCard(dir.path(), monthPlan(1), &err)) << err;
  ASSERT_EQ(RecLibInit(dir.path().c_str(), 0), 0);
  EXPECT_EQ(RecLibIsDualChannel(), 0);
  EXPECT_EQ(RecLibOpenReader(0, 10, 1, &zeltest::Collector::callback), nullptr);  // no channel 1
}

TEST_F(ZelLibrary, StreamInfoNamesTheSegmentsCodecs) {
  std::string err;
  TestCardPlan cardPlan = monthPlan(1);
  // Audio on the 09:00 segment only, so that both outputs differ between the two segments queried
  // below.
  cardPlan.segments[1].audio = true;
  ASSERT_TRUE(makeTestCard(dir.path(), cardPlan, &err)) << err;
  int v = 0, a = 0;
  EXPECT_EQ(RecLibGetStreamInfo(0, localTime(2026, 3, 3, 8, 0, 5), &v, &a), -1);  // not initialised
  ASSERT_EQ(RecLibInit(dir.path().c_str(), 0), 0);
  ASSERT_EQ(RecLibGetStreamInfo(0, localTime(2026, 3, 3, 8, 0, 5), &v, &a), 0);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(a, 0);
  ASSERT_EQ(RecLibGetStreamInfo(0, localTime(2026, 3, 3, 8, 30, 0), &v, &a), 0);  // in the gap: the next one
  EXPECT_EQ(v, 2);
  EXPECT_EQ(a, 1);
  // Past the last segment there is no next one to fall back on, so the query fails.
  EXPECT_EQ(RecLibGetStreamInfo(0, localTime(2026, 4, 1, 0, 0, 0), &v, &a), -1);
  EXPECT_EQ(RecLibGetStreamInfo(1, localTime(2026, 3, 3, 8, 0, 5), &v, &a), -1);
}
