#pragma once
// The frame buffer of one recorded channel: the live stream thread queues
// copies of the frames (RecordEngine::inputRealStreamData), the channel's
// device thread takes the whole queue in one step and gives the records back
// for reuse.
//
//  - The queue holds at most maxBuffer frames (75) before it drops: a key
//    frame is refused when more than maxBuffer are queued; any other frame
//    is refused when no pooled record is free and more than maxBuffer are
//    queued. After a drop every frame but a video key frame is refused until
//    one is accepted, so the writer never gets a frame whose reference is
//    missing.
//  - Records are pooled: up to 4 key-frame records and 26 others are kept
//    after each batch, so steady recording allocates nothing per frame.
//  - The consumer waits for frames with the buffer's lock released
//    (waitForFrames): the producer, which also feeds the live decoders, is
//    never held up by an idle consumer.
//  - After a pass the consumer lets frames gather (waitForBatch) instead of
//    waking for every frame: one pass a batch keeps the writer's per-pass
//    work and the wake-ups off the live stream thread and the CPU. The
//    producer wakes it early only when the queue is half full.
#include <QMutex>
#include <QWaitCondition>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "orvalink/orvalink.h"

struct RecordFrame {
  static constexpr int kGap = 2;
  int frameType = -1;  // 0 video, 1 audio, kGap a gap in the stream; -1 an unused record
  int gapMs = 0;       // a gap's length so far (since the last frame before it)
  int length = 0;
  std::vector<char> data;  // keeps its storage across reuse
  OL_FRAME_INFO info{};    // as the stream callback gave it

  bool isKeyFrame() const { return frameType == 0 && info.frameType != 0; }
};

using RecordFrameList = std::deque<RecordFrame *>;

class RecordFrameBuffer {
 public:
  static constexpr int kKeyPoolLimit = 4;
  static constexpr int kOtherPoolLimit = 26;

  // logName names the channel in log lines ("<key>-<channel>").
  explicit RecordFrameBuffer(int streamType, int maxBuffer = 75, std::string logName = std::string());
  ~RecordFrameBuffer();  // frees every record
  RecordFrameBuffer(const RecordFrameBuffer &) = delete;
  RecordFrameBuffer &operator=(const RecordFrameBuffer &) = delete;

  // Producer. Queues a copy; false when the frame was dropped (closing, full,
  // waiting for a key frame, no memory). outer, when given, is a lock the
  // caller holds to reach the buffer: it is released as soon as the buffer's
  // own lock is held (hand over hand), so other channels' frames do not wait
  // for this copy.
  bool input(int frameType, const void *data, int length, const OL_FRAME_INFO *info, QMutex *outer = nullptr);
  // Queues a gap (the stream stopped and is opened again) in frame order, so
  // the writer ends its file where the gap is; never dropped. Until the next
  // video key frame every frame is refused. info->timeStamp: the last frame's.
  void inputGap(const OL_FRAME_INFO *info, int silentMs, QMutex *outer = nullptr);

  // Consumer. Moves the whole queue into out (empty on entry); the count.
  // A queue longer than maxBuffer is logged and makes the producer drop up to
  // the next key frame; its frames are still all taken.
  int takeFrames(RecordFrameList &out, const char *logName);
  // Waits until a frame is queued, the buffer closes, or waitMs pass, with
  // the lock released meanwhile. The wait grows by stepMs per empty call up to
  // maxMs and starts again after frames were taken. True when frames wait.
  bool waitForFrames(int stepMs, int maxMs, const char *logName);
  // Lets frames gather for up to ms (none when ms <= 0), with the lock
  // released: returns early when half of maxBuffer is queued, the buffer
  // closes, or wake() is called. The producer does not wake it for every frame.
  void waitForBatch(int ms);
  // Ends the consumer's current (or next) wait at once: its thread is being
  // stopped.
  void wake();
  // Gives a batch back: the key-frame records and the others, each list in
  // batch order. Both lists are empty afterwards.
  void recycleFrames(RecordFrameList &keyFrames, RecordFrameList &otherFrames);

  // Set when the buffer leaves the engine: no frame is accepted after it and
  // a waiting consumer wakes.
  void close();
  bool closing() const;

  int streamType() const { return m_streamType; }
  void setStreamType(int s) { m_streamType = s; }

  // For tests and statistics.
  int queued() const;
  int keyPoolSize() const;
  int otherPoolSize() const;
  int lostCount() const;

 private:
  friend struct RecordFrameBufferTestAccess;
  RecordFrame *takeRecord(bool key);
  void wakeConsumer(bool wasEmpty);  // the lock held

  mutable QMutex m_mutex;
  QWaitCondition m_frames;
  RecordFrameList m_queue;
  RecordFrameList m_keyPool;
  RecordFrameList m_otherPool;
  bool m_closing = false;
  bool m_batching = false;  // the consumer is in waitForBatch
  bool m_woken = false;     // wake() was called and no wait has ended on it yet
  int m_streamType = 0;
  const int m_maxBuffer;
  const std::string m_name;
  int m_lostCount = 0;
  int m_emptyWaitMs = 0;
  int64_t m_droppedTotal = 0;
};
