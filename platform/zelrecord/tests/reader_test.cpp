// Reader order, seek, pause and release guarantees over generated cards.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>
#include <algorithm>

#include "card.h"
#include "format.h"
#include "test_util.h"
#include "zelrecord/test_card.h"

using namespace zelrecord;
using zeltest::Collector;
using zeltest::Delivered;
using zeltest::TempDir;

namespace {

const int32_t kDay = localTime(2026, 5, 20, 0, 0, 0);
const int32_t kA = kDay + 8 * 3600;           // 08:00:00, 60 s, H.264
const int32_t kB = kDay + 8 * 3600 + 120;     // 08:02:00, 30 s, H.265 (after a gap)

TestCardPlan readerPlan(int channels) {
  TestCardPlan cardPlan;
  cardPlan.channels = channels;
  cardPlan.width = 64;
  cardPlan.height = 64;
  cardPlan.fps = 5;
  cardPlan.gopSeconds = 2;
  cardPlan.distinctGops = 2;
  TestSegment a;
  a.start = kA;
  a.seconds = 60;
  cardPlan.segments.push_back(a);
  TestSegment b;
  b.codec = 2;
  b.start = kB;
  b.seconds = 30;
  cardPlan.segments.push_back(b);
  if (channels == 2) {
    TestSegment c = a;
    c.channel = 1;
    c.audio = false;
    cardPlan.segments.push_back(c);
  }
  return cardPlan;
}

class ZelReader : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string err;
    ASSERT_TRUE(makeTestCard(dir.path(), readerPlan(channels()), &err)) << err;
    ASSERT_EQ(RecLibInit(dir.path().c_str(), 0), 0);
  }
  void TearDown() override {
    if (handle) RecLibReleaseReader(handle);
    RecLibUninit();
  }
  virtual int channels() const { return 1; }
  RecReaderHandle open(int begin, int end, int channel = -1) {
    handle = RecLibOpenReader(begin, end, channel, &Collector::callback);
    return handle;
  }
  static std::vector<Delivered> frames(const std::vector<Delivered>& v) {
    std::vector<Delivered> out;
    for (const auto& d : v)
      if (d.status == 0) out.push_back(d);
    return out;
  }

  TempDir dir;
  Collector col;
  RecReaderHandle handle = nullptr;
};

class ZelReaderDual : public ZelReader {
 protected:
  int channels() const override { return 2; }
};

}  // namespace

TEST_F(ZelReader, NothingIsDeliveredBeforeTheFirstSeek) {
  ASSERT_TRUE(open(kA, kB + 40));
  // A seek on another reader proves the library runs; ours stays silent.
  EXPECT_TRUE(col.snapshot().empty());
  ASSERT_EQ(RecLibSeek(handle, kA), 0);
  ASSERT_TRUE(col.waitStatus(ZELREC_CB_END));
}

TEST_F(ZelReader, DeliversTheWholeRangeInStreamOrderThenEndsOnce) {
  ASSERT_TRUE(open(kA, kB + 40));
  ASSERT_EQ(RecLibSeek(handle, kA), 0);
  ASSERT_TRUE(col.waitStatus(ZELREC_CB_END));
  auto all = col.snapshot();
  ASSERT_EQ(all.back().status, ZELREC_CB_END);
  auto f = frames(all);
  ASSERT_EQ(f.size() + 1, all.size());
  // 90 s of video at 5 fps, 25 audio frames a second.
  size_t video = 0, audio = 0;
  for (const auto& d : f) (d.type == 3 ? audio : video)++;
  EXPECT_EQ(video, 90u * 5);
  EXPECT_EQ(audio, 90u * 25);
  EXPECT_EQ(f.front().type, 1);
  EXPECT_EQ(f.front().subType, 1);
  for (size_t i = 1; i < f.size(); ++i) {
    ASSERT_LE(f[i - 1].showTime, f[i].showTime);
    ASSERT_LT(f[i - 1].frameNo, f[i].frameNo);
  }
  // The codec changes at the second segment.
  auto firstH265 = std::find_if(f.begin(), f.end(), [](const Delivered& d) { return d.type == 2; });
  ASSERT_NE(firstH265, f.end());
  EXPECT_EQ(firstH265->showTime, kB);
  EXPECT_EQ(firstH265->subType, 1);
  // The end status comes once; the reader then waits for a seek.
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const Delivered& d) { return d.status != 0; }), 1);
}

TEST_F(ZelReader, RangeEndIsInclusiveOfItsSecond) {
  ASSERT_TRUE(open(kA + 10, kA + 19));
  ASSERT_EQ(RecLibSeek(handle, kA + 10), 0);
  ASSERT_TRUE(col.waitStatus(ZELREC_CB_END));
  auto f = frames(col.snapshot());
  ASSERT_FALSE(f.empty());
  EXPECT_EQ(f.front().showTime, kA + 10);  // key frame every 2 s at even offsets
  EXPECT_EQ(f.back().showTime, kA + 19);
}

TEST_F(ZelReader, SeekLandsOnTheKeyFrameAtOrBeforeTheTime) {
  struct Case { int32_t target; int32_t landing; int type; } cases[] = {
      {kA + 5, kA + 4, 1},     // inside a GOP: the key two seconds back
      {kA + 6, kA + 6, 1},     // exactly on a key frame
      {kA + 70, kB, 2},        // in the gap: the next segment's first key frame
      {kA - 100, kA, 1},       // before the range: clamped to its begin
  };
  ASSERT_TRUE(open(kA, kB + 40));
  for (const auto& c : cases) {
    // Seek while paused: nothing runs until the resume, so the first frame
    // collected is the landing frame.
    RecLibPause(handle);
    col.clear();
    ASSERT_EQ(RecLibSeek(handle, c.target), 0);
    ASSERT_EQ(RecLibResume(handle), 0);
    ASSERT_TRUE(col.waitFor([](const std::vector<Delivered>& v) { return !v.empty(); }));
    auto first = col.snapshot().front();
    EXPECT_EQ(first.status, 0) << c.target - kA;
    EXPECT_EQ(first.type, c.type) << c.target - kA;
    EXPECT_EQ(first.subType, 1) << c.target - kA;
    EXPECT_EQ(first.showTime, c.landing) << c.target - kA;
  }
}

TEST_F(ZelReader, SeekOnAPausedReaderWaitsForTheResume) {
  ASSERT_TRUE(open(kA, kB + 40));
  ASSERT_EQ(RecLibPause(handle), 0);
  ASSERT_EQ(RecLibSeek(handle, kA + 10), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_TRUE(col.snapshot().empty());
  ASSERT_EQ(RecLibResume(handle), 0);
  ASSERT_TRUE(col.waitFor([](const std::vector<Delivered>& v) { return !v.empty(); }));
  EXPECT_EQ(col.snapshot().front().showTime, kA + 10);
}

TEST_F(ZelReader, SeekPastTheLastFrameReportsNoData) {
  ASSERT_TRUE(open(kB + 31, kB + 100));
  ASSERT_EQ(RecLibSeek(handle, kB + 31), 0);
  ASSERT_TRUE(col.waitStatus(ZELREC_CB_NO_DATA));
  EXPECT_EQ(col.snapshot().size(), 1u);
}

TEST_F(ZelReader, SeekFlushesFramesReadBeforeIt) {
  // The callback is slow, so frames are always waiting when the seek comes.
  // Once the seek is called, at most the one callback already running may
  // still carry a frame from before it; the next frame is the landing frame.
  std::atomic<bool> seekCalled{false};
  std::mutex m;
  std::vector<int64_t> afterCall;
  col.hook = [&](RecReaderHandle, const RecFrameInfo* f, int) {
    if (seekCalled && f) {
      std::lock_guard<std::mutex> lock(m);
      afterCall.push_back(int64_t(f->iShowTime) * 4 + (f->iFrameSubType == 1 && f->iFrameType == 1 ? 1 : 0));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  };
  ASSERT_TRUE(open(kA, kB + 40));
  ASSERT_EQ(RecLibSeek(handle, kA + 30), 0);
  ASSERT_TRUE(col.waitFor([](const std::vector<Delivered>& v) { return v.size() >= 20; }));
  seekCalled = true;
  ASSERT_EQ(RecLibSeek(handle, kA + 1), 0);
  ASSERT_TRUE(col.waitFor([&](const std::vector<Delivered>&) {
    std::lock_guard<std::mutex> lock(m);
    return afterCall.size() > 6;
  }));
  RecLibPause(handle);
  std::lock_guard<std::mutex> lock(m);
  size_t landing = afterCall[0] / 4 >= kA + 30 ? 1 : 0;  // one callback may have been running
  ASSERT_LT(landing, afterCall.size());
  EXPECT_EQ(afterCall[landing], int64_t(kA) * 4 + 1);  // the key frame at 08:00:00
  for (size_t i = landing; i < afterCall.size(); ++i) EXPECT_LT(afterCall[i] / 4, kA + 30);
}

TEST_F(ZelReader, NoCallbackRunsAfterPauseReturnsAndResumeLosesNothing) {
  col.hook = [](RecReaderHandle, const RecFrameInfo*, int) {
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  };
  ASSERT_TRUE(open(kA, kB + 40));
  ASSERT_EQ(RecLibSeek(handle, kA), 0);
  ASSERT_TRUE(col.waitFor([](const std::vector<Delivered>& v) { return v.size() >= 30; }));
  ASSERT_EQ(RecLibPause(handle), 0);
  EXPECT_FALSE(col.inCallback.load());
  size_t n = col.snapshot().size();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(col.snapshot().size(), n);
  ASSERT_EQ(RecLibResume(handle), 0);
  ASSERT_TRUE(col.waitStatus(ZELREC_CB_END));
  auto f = frames(col.snapshot());
  for (size_t i = 1; i < f.size(); ++i) ASSERT_EQ(f[i].frameNo, f[i - 1].frameNo + 1) << i;
}

TEST_F(ZelReader, NoCallbackRunsAfterReleaseAndHandlesAreNotReused) {
  std::atomic<int> calls{0};
  col.hook = [&calls](RecReaderHandle, const RecFrameInfo*, int) {
    ++calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  RecReaderHandle first = open(kA, kB + 40);
  ASSERT_TRUE(first);
  ASSERT_EQ(RecLibSeek(first, kA), 0);
  ASSERT_TRUE(col.waitFor([](const std::vector<Delivered>& v) { return v.size() >= 5; }));
  ASSERT_EQ(RecLibReleaseReader(first), 0);
  handle = nullptr;
  EXPECT_FALSE(col.inCallback.load());
  int n = calls;
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(calls.load(), n);
  EXPECT_EQ(RecLibSeek(first, kA), -1);
  EXPECT_EQ(RecLibPause(first), -1);
  EXPECT_EQ(RecLibReleaseReader(first), -1);
  RecReaderHandle second = open(kA, kB);
  EXPECT_NE(second, first);
}

TEST_F(ZelReader, ReleaseFromInsideTheCallbackDoesNotDeadlock) {
  std::atomic<bool> released{false};
  col.hook = [&released](RecReaderHandle h, const RecFrameInfo*, int) {
    if (!released.exchange(true)) RecLibReleaseReader(h);
  };
  ASSERT_TRUE(open(kA, kB + 40));
  ASSERT_EQ(RecLibSeek(handle, kA), 0);
  ASSERT_TRUE(col.waitFor([](const std::vector<Delivered>& v) { return !v.empty(); }));
  handle = nullptr;
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(col.snapshot().size(), 1u);
}

TEST_F(ZelReader, UninitReleasesOpenReaders) {
  ASSERT_TRUE(open(kA, kB + 40));
  ASSERT_EQ(RecLibSeek(handle, kA), 0);
  RecLibUninit();
  EXPECT_FALSE(col.inCallback.load());
  EXPECT_EQ(RecLibSeek(handle, kA), -1);
  handle = nullptr;
}

// The records of a frame file: offset and header, in file order.
std::vector<std::pair<long, FrameRecord>> recordsOf(const std::string& file) {
  std::vector<std::pair<long, FrameRecord>> out;
  FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return out;
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  std::vector<uint8_t> all(static_cast<size_t>(size));
  const size_t got = std::fread(all.data(), 1, all.size(), f);
  std::fclose(f);
  long off = long(kFileHeaderSize);
  while (got == all.size() && off + long(kFrameRecordSize) <= size) {
    FrameRecord r;
    if (!decodeFrameRecord(all.data() + off, kFrameRecordSize, &r)) break;
    out.emplace_back(off, r);
    off += long(kFrameRecordSize + r.length);
  }
  return out;
}

void poke(const std::string& file, long at, uint8_t value) {
  FILE* f = std::fopen(file.c_str(), "r+b");
  ASSERT_TRUE(f);
  std::fseek(f, at, SEEK_SET);
  std::fputc(value, f);
  std::fclose(f);
}

TEST_F(ZelReader, DamageIsSkippedToTheNextWholeRecordAndReported) {
  RecLibUninit();
  const std::string file = dir.sub("REC/CH0/00000001.ZFR");
  const auto recs = recordsOf(file);
  ASSERT_GT(recs.size(), 10u);
  // Frame data of the second record (first audio frame) damaged: that frame goes.
  poke(file, recs[1].first + long(kFrameRecordSize) + 3, uint8_t(~0x00));
  poke(file, recs[1].first + long(kFrameRecordSize) + 4, 0x11);
  // 64 bytes of a record header and the data after it in the middle of the
  // segment damaged: the walk resumes at the next whole record.
  size_t cut = 0;
  for (size_t k = 0; k < recs.size(); ++k)
    if (recs[k].second.showTime >= kA + 40 && recs[k].second.type == 1) {
      cut = k;
      break;
    }
  ASSERT_GT(cut, 0u);
  for (long b = 0; b < 64; ++b) poke(file, recs[cut].first + 4 + b, uint8_t(0xA5 ^ b));
  ASSERT_EQ(RecLibInit(dir.path().c_str(), 0), 0);
  ASSERT_TRUE(open(kA, kB + 40));
  RecReadLoss loss{};
  ASSERT_EQ(RecLibGetReadLoss(handle, &loss), 0);
  EXPECT_EQ(loss.spans, 0) << "nothing read yet, nothing lost";
  ASSERT_EQ(RecLibSeek(handle, kA), 0);
  ASSERT_TRUE(col.waitStatus(ZELREC_CB_END));
  auto fr = frames(col.snapshot());
  ASSERT_GE(fr.size(), 2u);
  EXPECT_EQ(fr[1].frameNo, 3);  // frame 2 (damaged data) skipped
  // Frames after the damaged record are read on, up to the segment's end.
  int32_t lastInA = 0;
  bool sawB = false;
  for (const auto& d : fr) {
    if (d.showTime < kB) lastInA = std::max(lastInA, d.showTime);
    if (d.showTime >= kB) sawB = true;
  }
  EXPECT_EQ(lastInA, kA + 59);
  EXPECT_TRUE(sawB);
  ASSERT_EQ(RecLibGetReadLoss(handle, &loss), 0);
  EXPECT_EQ(loss.damagedPlaces, 2);
  EXPECT_EQ(loss.spans, 2);
  EXPECT_EQ(loss.firstMissing, recs[1].second.showTime);
  EXPECT_GE(loss.lastMissing, recs[cut].second.showTime);
  EXPECT_LE(loss.lastMissing, recs[cut].second.showTime + 1);
  // Read again after a seek, the same damage counts once.
  RecLibPause(handle);
  col.clear();
  ASSERT_EQ(RecLibSeek(handle, kA), 0);
  ASSERT_EQ(RecLibResume(handle), 0);
  ASSERT_TRUE(col.waitStatus(ZELREC_CB_END));
  RecReadLoss again{};
  ASSERT_EQ(RecLibGetReadLoss(handle, &again), 0);
  EXPECT_EQ(again.damagedPlaces, loss.damagedPlaces);
  EXPECT_EQ(again.missingSeconds, loss.missingSeconds);
  EXPECT_EQ(RecLibGetReadLoss(handle, nullptr), -1);
  EXPECT_EQ(RecLibGetReadLoss(reinterpret_cast<RecReaderHandle>(uintptr_t(0x7777777)), &again), -1);
}

// A walk that reaches the next segment reads it from its start: a damaged
// first record there is reported, and the whole records after it come. Entered
// at its first whole key frame instead, the seconds before that key were
// dropped without a word.
TEST_F(ZelReader, TheDamagedStartOfTheNextSegmentIsReportedAndTheRestRead) {
  RecLibUninit();
  const std::string file = dir.sub("REC/CH0/00000002.ZFR");
  const auto recs = recordsOf(file);
  ASSERT_GT(recs.size(), 10u);
  ASSERT_EQ(recs[0].second.showTime, kB);
  ASSERT_EQ(recs[0].second.subType, 1) << "a segment begins with its key frame";
  for (long b = 0; b < 16; ++b) poke(file, recs[0].first + 4 + b, uint8_t(0x5A ^ b));
  ASSERT_EQ(RecLibInit(dir.path().c_str(), 0), 0);
  ASSERT_TRUE(open(kA, kB + 40));
  ASSERT_EQ(RecLibSeek(handle, kA), 0);
  ASSERT_TRUE(col.waitStatus(ZELREC_CB_END));
  size_t video = 0, audio = 0;
  for (const auto& d : frames(col.snapshot()))
    if (d.showTime >= kB) (d.type == 3 ? audio : video)++;
  EXPECT_EQ(audio, 30u * 25);
  EXPECT_EQ(video, 30u * 5 - 1) << "only the damaged key frame is lost";
  RecReadLoss loss{};
  ASSERT_EQ(RecLibGetReadLoss(handle, &loss), 0);
  EXPECT_EQ(loss.damagedPlaces, 1);
  EXPECT_EQ(loss.firstMissing, kB);
  EXPECT_EQ(loss.lastMissing, kB);
}

// A frame file cut short, or missing, loses its time; the loss names it and
// counts only what lies inside the reader's range.
TEST_F(ZelReader, ACutOrMissingFrameFileIsReportedAsMissingTime) {
  struct Case {
    const char* what;
    bool remove;
    int begin, end;
    int32_t first, last;
  } cases[] = {
      {"segment A cut to 40 %", false, kA, kB + 40, kA + 24, kA + 59},
      {"segment A missing", true, kA, kB + 40, kA, kA + 59},
      {"segment A missing, range from its 50th second", true, kA + 50, kB + 40, kA + 50, kA + 59},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecLibUninit();
    TempDir fresh;
    std::string err;
    ASSERT_TRUE(makeTestCard(fresh.path(), readerPlan(1), &err)) << err;
    const std::string file = fresh.path() + "/REC/CH0/00000001.ZFR";
    if (c.remove) {
      ASSERT_EQ(std::remove(file.c_str()), 0);
    } else {
      FILE* f = std::fopen(file.c_str(), "rb");
      ASSERT_TRUE(f);
      std::fseek(f, 0, SEEK_END);
      const long size = std::ftell(f);
      std::fclose(f);
      ASSERT_EQ(::truncate(file.c_str(), size * 2 / 5), 0);
    }
    ASSERT_EQ(RecLibInit(fresh.path().c_str(), 0), 0);
    col.clear();
    handle = RecLibOpenReader(c.begin, c.end, -1, &Collector::callback);
    ASSERT_TRUE(handle);
    ASSERT_EQ(RecLibSeek(handle, c.begin), 0);
    ASSERT_TRUE(col.waitStatus(ZELREC_CB_END));
    RecReadLoss loss{};
    ASSERT_EQ(RecLibGetReadLoss(handle, &loss), 0);
    EXPECT_EQ(loss.spans, 1);
    if (c.remove) {
      EXPECT_EQ(loss.firstMissing, c.first);
    } else {
      // The last whole record of the cut file lies near 40 % of its minute.
      EXPECT_NEAR(loss.firstMissing, c.first, 2);
    }
    EXPECT_EQ(loss.lastMissing, c.last);
    EXPECT_EQ(loss.missingSeconds, loss.lastMissing - loss.firstMissing + 1);
    RecLibReleaseReader(handle);
    handle = nullptr;
  }
}

// The segment the camera is still writing: its table entry lags the frame
// file (the table is rewritten now and then), and the file ends in the part
// of the record being written. The frames the file holds are read, and the
// live end is no damage: nothing is reported lost (the stale entry made the
// frames past its last time count as missing although they were delivered).
TEST_F(ZelReader, ASegmentStillBeingWrittenIsReadToItsLastWholeRecordWithoutLoss) {
  RecLibUninit();
  const std::string table = dir.sub("REC/CH0/SEGMENTS.ZST");
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(readWholeFile(table, 1 << 20, &bytes));
  ASSERT_EQ(bytes.size(), kFileHeaderSize + 2 * kSegmentEntrySize);
  uint8_t* entry = bytes.data() + kFileHeaderSize + kSegmentEntrySize;  // segment B
  SegmentEntry b;
  ASSERT_TRUE(decodeSegment(entry, kSegmentEntrySize, &b));
  b.closed = 0;
  b.last = kB + 10;
  b.frames = b.frames / 3;
  encodeSegment(b, entry);
  FILE* t = std::fopen(table.c_str(), "wb");
  ASSERT_TRUE(t);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), t), bytes.size());
  std::fclose(t);
  // The record being written: its header, a tenth of its data.
  const std::string file = dir.sub("REC/CH0/00000002.ZFR");
  const auto recs = recordsOf(file);
  ASSERT_FALSE(recs.empty());
  FrameRecord next = recs.back().second;
  next.frameNo += 1;
  next.length = 4000;
  uint8_t header[kFrameRecordSize];
  encodeFrameRecord(next, header);
  FILE* f = std::fopen(file.c_str(), "ab");
  ASSERT_TRUE(f);
  ASSERT_EQ(std::fwrite(header, 1, sizeof header, f), sizeof header);
  const std::vector<uint8_t> part(400, 0x5A);
  ASSERT_EQ(std::fwrite(part.data(), 1, part.size(), f), part.size());
  std::fclose(f);

  ASSERT_EQ(RecLibInit(dir.path().c_str(), 0), 0);
  ASSERT_TRUE(open(kA, kB + 40));
  ASSERT_EQ(RecLibSeek(handle, kA), 0);
  ASSERT_TRUE(col.waitStatus(ZELREC_CB_END));
  const auto fr = frames(col.snapshot());
  ASSERT_FALSE(fr.empty());
  EXPECT_EQ(fr.back().showTime, kB + 29) << "the frames the file holds past its stale entry";
  RecReadLoss loss{};
  ASSERT_EQ(RecLibGetReadLoss(handle, &loss), 0);
  EXPECT_EQ(loss.spans, 0) << loss.firstMissing - kB << ".." << loss.lastMissing - kB;
  EXPECT_EQ(loss.damagedPlaces, 0);
}

TEST_F(ZelReader, MissingOrDamagedKeyIndexIsRebuilt) {
  RecLibUninit();
  std::remove(dir.sub("REC/CH0/00000001.ZKI").c_str());
  FILE* f = std::fopen(dir.sub("REC/CH0/00000002.ZKI").c_str(), "r+b");
  ASSERT_TRUE(f);
  std::fseek(f, long(kFileHeaderSize + 8), SEEK_SET);  // first entry's offset
  std::fputc(0x7F, f);
  std::fclose(f);
  ASSERT_EQ(RecLibInit(dir.path().c_str(), 0), 0);
  ASSERT_TRUE(open(kA, kB + 40));
  for (int32_t t : {kA + 9, kB + 3}) {
    RecLibPause(handle);
    col.clear();
    ASSERT_EQ(RecLibSeek(handle, t), 0);
    ASSERT_EQ(RecLibResume(handle), 0);
    ASSERT_TRUE(col.waitFor([](const std::vector<Delivered>& v) { return !v.empty(); }));
    auto first = col.snapshot().front();
    EXPECT_EQ(first.showTime, t - 1);
    EXPECT_EQ(first.subType, 1);
  }
}

// The camera's clock set back: a second recording of a stretch already
// recorded. A range that ends inside that stretch holds both recordings'
// frames of it; the walk ended at the first frame past the range in the
// earlier segment, and the later recording was left out without a word.
TEST_F(ZelReader, ARangeInAStretchRecordedTwiceHoldsBothRecordings) {
  RecLibUninit();
  TempDir fresh;
  TestCardPlan plan = readerPlan(1);
  plan.segments.clear();
  TestSegment first;
  first.start = kA;
  first.seconds = 60;
  first.audio = false;
  TestSegment again = first;  // the clock went back 30 s at kA + 60
  again.start = kA + 30;
  plan.segments = {first, again};
  std::string err;
  ASSERT_TRUE(makeTestCard(fresh.path(), plan, &err)) << err;
  ASSERT_EQ(RecLibInit(fresh.path().c_str(), 0), 0);
  struct Case {
    int begin, end;
    int firstCount, againCount;  // frames of each recording (5 fps)
  } cases[] = {
      {kA + 40, kA + 49, 50, 50},   // both hold 40..49 (the second from its key at 40)
      {kA + 10, kA + 35, 130, 30},  // the second begins at 30: its 30..35
      {kA + 70, kA + 80, 0, 55},    // past the first: the second alone
      // Reached at the first's file end, the second goes on from its key at
      // 40 too, not from its own start at 30.
      {kA + 40, kA + 70, 100, 155},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.begin - kA) + ".." + std::to_string(c.end - kA));
    col.clear();
    ASSERT_TRUE(open(c.begin, c.end));
    ASSERT_EQ(RecLibSeek(handle, c.begin), 0);
    ASSERT_TRUE(col.waitStatus(ZELREC_CB_END));
    int counts[2] = {0, 0};
    int lastFrameNo = 0;
    for (const auto& d : frames(col.snapshot())) {
      EXPECT_LE(d.showTime, c.end);
      EXPECT_GT(d.frameNo, lastFrameNo) << "each recording once, in stream order";
      lastFrameNo = d.frameNo;
      ++counts[d.frameNo > 300 ? 1 : 0];  // frame numbers run on over the card
    }
    EXPECT_EQ(counts[0], c.firstCount);
    EXPECT_EQ(counts[1], c.againCount);
    RecLibReleaseReader(handle);
    handle = nullptr;
  }
}

TEST_F(ZelReaderDual, MergesBothChannelsInTimeOrderAndFiltersByChannel) {
  ASSERT_TRUE(open(kA, kA + 20));
  ASSERT_EQ(RecLibSeek(handle, kA), 0);
  ASSERT_TRUE(col.waitStatus(ZELREC_CB_END));
  auto f = frames(col.snapshot());
  size_t ch1 = 0;
  for (size_t i = 0; i < f.size(); ++i) {
    if (f[i].channel == 1) ++ch1;
    if (i) {
      ASSERT_LE(f[i - 1].showTime, f[i].showTime);
      if (f[i - 1].showTime == f[i].showTime) {
        ASSERT_LE(f[i - 1].ts, f[i].ts);
      }
    }
  }
  EXPECT_EQ(ch1, 21u * 5);
  RecLibReleaseReader(handle);
  col.clear();
  ASSERT_TRUE(open(kA, kA + 20, 1));
  ASSERT_EQ(RecLibSeek(handle, kA), 0);
  ASSERT_TRUE(col.waitStatus(ZELREC_CB_END));
  for (const auto& d : frames(col.snapshot())) ASSERT_EQ(d.channel, 1);
}
