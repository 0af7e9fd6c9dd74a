// The record frame buffer: the queue limit, dropping to the next key frame,
// the record pools, and the consumer's wait that leaves the producer free.
#include <QElapsedTimer>

#include <thread>

#include "recording/record_frame_buffer.h"
#include "recording_test_support.h"

// The write loop's current wait while the queue is empty.
struct RecordFrameBufferTestAccess {
  static int emptyWaitMs(const RecordFrameBuffer& b) {
    QMutexLocker l(&b.m_mutex);
    return b.m_emptyWaitMs;
  }
};

namespace {

OL_FRAME_INFO info(bool key, double ts = 0) {
  OL_FRAME_INFO i{};
  i.frameType = key ? 1 : 0;
  i.timeStamp = ts;
  return i;
}

bool put(RecordFrameBuffer &b, int type, bool key, int n = 0) {
  const OL_FRAME_INFO i = info(key, n);
  const char byte[8] = {static_cast<char>(n)};
  return b.input(type, byte, sizeof byte, &i);
}

void freeAll(RecordFrameList &l) {
  for (RecordFrame *f : l) delete f;
  l.clear();
}

}  // namespace

TEST(RecordFrameBuffer, FullQueueDropsUntilTheNextKeyFrame) {
  RecordFrameBuffer b(0, 75);
  ASSERT_TRUE(put(b, 0, true));
  for (int i = 1; i < 75; ++i) ASSERT_TRUE(put(b, 0, false, i));
  ASSERT_EQ(b.queued(), 75);
  // Exactly 75 queued: a key frame still goes in (76), one more of anything
  // needing a new record does not.
  EXPECT_TRUE(put(b, 0, true));
  EXPECT_EQ(b.queued(), 76);
  EXPECT_FALSE(put(b, 0, false));
  EXPECT_EQ(b.lostCount(), 1);
  // Dropping: audio and non-key video are refused without a new record.
  EXPECT_FALSE(put(b, 1, false));
  EXPECT_FALSE(put(b, 0, false));
  EXPECT_EQ(b.lostCount(), 1);
  RecordFrameList batch;
  EXPECT_EQ(b.takeFrames(batch, "cam-0"), 76);
  EXPECT_EQ(b.queued(), 0);
  // Still dropping after the batch was taken, until a key frame arrives.
  EXPECT_FALSE(put(b, 0, false));
  EXPECT_TRUE(put(b, 0, true, 200));
  EXPECT_EQ(b.lostCount(), 0);
  EXPECT_TRUE(put(b, 1, false, 201));
  freeAll(batch);
}

TEST(RecordFrameBuffer, TakingAnOverlongQueueStartsDropping) {
  RecordFrameBuffer b(0, 3);
  ASSERT_TRUE(put(b, 0, true));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(put(b, 0, false));
  ASSERT_EQ(b.queued(), 4);
  RecordFrameList batch;
  EXPECT_EQ(b.takeFrames(batch, "cam-0"), 4);  // all of them are taken
  EXPECT_EQ(b.lostCount(), 1);
  EXPECT_FALSE(put(b, 1, false));
  freeAll(batch);
}

TEST(RecordFrameBuffer, RecyclingKeepsTheRecordsHeldLongest) {
  struct Case {
    const char *what;
    int keysBefore;  // key-frame pool size before (1 at creation)
    int keys;
    int others;
    int keyPoolAfter;
    int otherPoolAfter;
  } cases[] = {
      {"10 key frames into the start pool", 1, 10, 0, 4, 0},
      {"30 other frames", 1, 0, 30, 1, 26},
      {"3 key frames into a pool of 2", 2, 3, 0, 4, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RecordFrameBuffer b(0, 75);
    RecordFrameList extra;
    for (int i = 1; i < c.keysBefore; ++i) extra.push_back(new RecordFrame);
    RecordFrameList none;
    b.recycleFrames(extra, none);
    ASSERT_EQ(b.keyPoolSize(), c.keysBefore);
    RecordFrameList keys, others;
    std::vector<RecordFrame *> given;
    for (int i = 0; i < c.keys; ++i) given.push_back(new RecordFrame), keys.push_back(given.back());
    for (int i = 0; i < c.others; ++i) others.push_back(new RecordFrame);
    b.recycleFrames(keys, others);
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(others.empty());
    EXPECT_EQ(b.keyPoolSize(), c.keyPoolAfter);
    EXPECT_EQ(b.otherPoolSize(), c.otherPoolAfter);
  }
  // The pool hands out its front first: a new key frame reuses the oldest record.
  RecordFrameBuffer b(0, 75);
  ASSERT_TRUE(put(b, 0, true, 1));
  RecordFrameList batch;
  ASSERT_EQ(b.takeFrames(batch, "cam-0"), 1);
  RecordFrame *first = batch.front();
  RecordFrameList none;
  b.recycleFrames(batch, none);
  ASSERT_TRUE(put(b, 0, true, 2));
  RecordFrameList again;
  ASSERT_EQ(b.takeFrames(again, "cam-0"), 1);
  EXPECT_EQ(again.front(), first);
  EXPECT_EQ(again.front()->data[0], 2);
  b.recycleFrames(again, none);
}

TEST(RecordFrameBuffer, ClosedBufferTakesNothingAndWakesItsConsumer) {
  RecordFrameBuffer b(1, 75);
  std::atomic<bool> returned{false};
  std::thread consumer([&] {
    b.waitForFrames(30000, 30000, "cam-0");
    returned = true;
  });
  ASSERT_TRUE(waitUntil([&] { return RecordFrameBufferTestAccess::emptyWaitMs(b) == 30000; }, 10000));
  b.close();
  consumer.join();
  EXPECT_TRUE(returned.load());
  EXPECT_FALSE(put(b, 0, true));
}

// The consumer's wait on an empty queue does not hold the buffer: the live
// stream thread queues at once and the waiting consumer wakes for the frame
// (a wait that slept with the lock held would stall the stream thread, which
// also feeds the live decoders, for the whole wait).
TEST(RecordFrameBuffer, WaitForFramesReleasesTheLockAndWakesOnAFrame) {
  RecordFrameBuffer b(0, 75);
  std::atomic<int> result{-1};
  std::thread consumer([&] { result = b.waitForFrames(60000, 60000, "cam-0") ? 1 : 0; });
  ASSERT_TRUE(waitUntil([&] { return RecordFrameBufferTestAccess::emptyWaitMs(b) == 60000; }, 10000));
  QElapsedTimer t;
  t.start();
  EXPECT_TRUE(put(b, 0, true));
  consumer.join();
  EXPECT_EQ(result.load(), 1);
  EXPECT_LT(t.elapsed(), 30000);  // woken by the frame, long before the wait's end
  // Empty waits grow by their step up to the limit and start again after a take.
  RecordFrameList batch;
  ASSERT_EQ(b.takeFrames(batch, "cam-0"), 1);
  EXPECT_EQ(RecordFrameBufferTestAccess::emptyWaitMs(b), 0);
  b.waitForFrames(1, 3, "cam-0");
  b.waitForFrames(1, 3, "cam-0");
  b.waitForFrames(1, 3, "cam-0");
  b.waitForFrames(1, 3, "cam-0");
  EXPECT_EQ(RecordFrameBufferTestAccess::emptyWaitMs(b), 3);
  freeAll(batch);
}

// After a pass the consumer lets frames gather: the producer does not wake it
// for each frame but once half of the queue's limit waits, and wake() and
// close() end the wait at once. Each case's wait is far longer than the test.
TEST(RecordFrameBuffer, WaitForBatchEndsAtHalfFullOrWhenWokenOrClosed) {
  struct Case {
    const char *name;
    int frames;  // put while the consumer waits
    bool wake, close;
  };
  for (const Case &c : {Case{"half full", 4, false, false}, Case{"woken", 1, true, false},
                        Case{"closed", 1, false, true}}) {
    SCOPED_TRACE(c.name);
    RecordFrameBuffer b(0, 8);
    std::atomic<bool> waiting{false}, returned{false};
    std::atomic<int> queuedAtReturn{-1};
    std::thread consumer([&] {
      waiting = true;
      b.waitForBatch(600000);
      queuedAtReturn = b.queued();
      returned = true;
    });
    ASSERT_TRUE(waitUntil([&] { return waiting.load(); }, 10000));
    for (int i = 0; i < c.frames; ++i) ASSERT_TRUE(put(b, 0, i == 0, i));
    if (c.wake) b.wake();
    if (c.close) b.close();
    ASSERT_TRUE(waitUntil([&] { return returned.load(); }, 30000)) << "queued " << b.queued();
    consumer.join();
    // Not woken by the first frame: the whole batch was there when it returned.
    EXPECT_EQ(queuedAtReturn.load(), c.frames);
    RecordFrameList batch;
    b.takeFrames(batch, "cam-0");
    freeAll(batch);
  }
}
