/*
 * Hands recorded frames from a producer to a consumer through one queue and reuses frame records
 * through two pools, one for key frames and one for the rest. input and inputGap take a record,
 * fill it and queue it; the consumer waits in waitForFrames or waitForBatch, takes the whole queue
 * with takeFrames and gives the records back through recycleFrames. One mutex guards the queue,
 * the pools, the counters and the flags. Once a frame is lost, a non-zero m_lostCount makes input
 * drop what follows until a key frame comes.
 */
#include "recording/record_frame_buffer.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>
#include <new>

#include "core/log_writer.h"

RecordFrameBuffer::RecordFrameBuffer(int streamType, int maxBuffer, std::string logName)
    : m_streamType(streamType), m_maxBuffer(maxBuffer), m_name(std::move(logName)) {
  // One empty key-frame record to start with.
  m_keyPool.push_back(new RecordFrame);
}

// Frees what the queue and the pools hold. Frames taken out by the consumer are not known here, so
// it must recycle or delete them itself.
RecordFrameBuffer::~RecordFrameBuffer() {
  QMutexLocker l(&m_mutex);
  for (RecordFrameList *list : {&m_queue, &m_keyPool, &m_otherPool}) {
    for (RecordFrame *f : *list) delete f;
    list->clear();
  }
}

// Called with m_mutex held. The limit test is "greater than": with m_maxBuffer 100 a key frame
// still gets a record at 100 queued frames and none at 101. Other frames look in the pool first
// and at the limit only when it is empty.
RecordFrame *RecordFrameBuffer::takeRecord(bool key) {
  RecordFrameList &pool = key ? m_keyPool : m_otherPool;
  if (key) {
    if (static_cast<int>(m_queue.size()) > m_maxBuffer) return nullptr;
    if (!pool.empty()) {
      RecordFrame *f = pool.front();
      pool.pop_front();
      return f;
    }
  } else {
    if (!pool.empty()) {
      RecordFrame *f = pool.front();
      pool.pop_front();
      return f;
    }
    if (static_cast<int>(m_queue.size()) > m_maxBuffer) return nullptr;
  }
  return new (std::nothrow) RecordFrame;
}

bool RecordFrameBuffer::input(int frameType, const void *data, int length, const OL_FRAME_INFO *info, QMutex *outer) {
  // The buffer's own lock is taken before outer is released, so producers coming through outer
  // keep their order. The caller must hold outer; it is released for a refused frame too.
  QMutexLocker l(&m_mutex);
  if (outer) outer->unlock();
  if (!data || length <= 0 || !info || (frameType != 0 && frameType != 1)) return false;
  const bool key = frameType == 0 && info->frameType != 0;
  const char *logName = m_name.c_str();
  if (m_closing) return false;
  if (m_lostCount != 0) {
    if (!key) {
      ++m_droppedTotal;
      return false;
    }
    m_lostCount = 0;
  }
  const bool full = static_cast<int>(m_queue.size()) > m_maxBuffer;
  RecordFrame *f = takeRecord(key);
  if (!f) {
    ++m_lostCount;
    ++m_droppedTotal;
    if (full)
      writeLog(0, "%s, buffer is full, lost frame, count=%d, max_buffer=%d", logName ? logName : "", m_lostCount,
               m_maxBuffer);
    else
      writeLog(0, "%s, alloc I-frame buffer failed", logName ? logName : "");
    return false;
  }
  try {
    // The buffer only grows, and length says how much of it is valid. A pooled record of 40000
    // bytes given 3000 keeps its 40000 and needs no new allocation.
    if (f->data.size() < static_cast<size_t>(length)) f->data.resize(static_cast<size_t>(length));
  } catch (const std::bad_alloc &) {
    // The record goes back to its pool; the frame is lost like a full queue's.
    (key ? m_keyPool : m_otherPool).push_front(f);
    ++m_lostCount;
    ++m_droppedTotal;
    writeLog(0, "%s, alloc I-frame buffer failed", logName ? logName : "");
    return false;
  }
  std::memcpy(f->data.data(), data, static_cast<size_t>(length));
  f->length = length;
  f->frameType = frameType;
  f->info = *info;
  const bool wasEmpty = m_queue.empty();
  m_queue.push_back(f);
  wakeConsumer(wasEmpty);
  return true;
}

// A gap is queued even when the queue is over its limit. Its data buffer may hold old bytes, so a
// reader must go by length, which is 0.
void RecordFrameBuffer::inputGap(const OL_FRAME_INFO *info, int silentMs, QMutex *outer) {
  QMutexLocker l(&m_mutex);
  if (outer) outer->unlock();
  if (m_closing) return;
  RecordFrame *f = nullptr;
  if (!m_otherPool.empty()) {
    f = m_otherPool.front();
    m_otherPool.pop_front();
  } else {
    f = new (std::nothrow) RecordFrame;
    if (!f) return;
  }
  f->frameType = RecordFrame::kGap;
  f->length = 0;
  f->gapMs = silentMs;
  f->info = info ? *info : OL_FRAME_INFO{};
  // The frames after the gap start from a key frame, like after a drop.
  m_lostCount = m_lostCount > 0 ? m_lostCount : 1;
  const bool wasEmpty = m_queue.empty();
  m_queue.push_back(f);
  wakeConsumer(wasEmpty);
}

void RecordFrameBuffer::wakeConsumer(bool wasEmpty) {
  // A consumer waiting on an empty queue wakes for the first frame; one that
  // lets a batch gather wakes only when the queue is half full.
  if (m_batching ? static_cast<int>(m_queue.size()) == std::max(1, m_maxBuffer / 2) : wasEmpty) m_frames.wakeAll();
}

// Ends at half the limit (50 frames for m_maxBuffer 100), at the deadline, on wake or on close.
// The loop waits again after a wake-up that met none of these.
void RecordFrameBuffer::waitForBatch(int ms) {
  if (ms <= 0) return;
  QMutexLocker l(&m_mutex);
  const QDeadlineTimer deadline(ms);
  m_batching = true;
  while (!m_closing && !m_woken && static_cast<int>(m_queue.size()) < std::max(1, m_maxBuffer / 2) &&
         !deadline.hasExpired())
    m_frames.wait(&m_mutex, deadline);
  m_batching = false;
  m_woken = false;
}

void RecordFrameBuffer::wake() {
  QMutexLocker l(&m_mutex);
  m_woken = true;
  m_frames.wakeAll();
}

int RecordFrameBuffer::takeFrames(RecordFrameList &out, const char *logName) {
  QMutexLocker l(&m_mutex);
  if (m_queue.empty()) return 0;
  m_emptyWaitMs = 0;
  const int n = static_cast<int>(m_queue.size());
  if (n > m_maxBuffer) {
    writeLog(1, "%s, buffer is full, lost frame, valid_count_p=%d, max_buffer=%d", logName ? logName : "", n,
             m_maxBuffer);
    // Counted as a loss, so that input drops frames until the next key frame.
    ++m_lostCount;
  }
  // The swap puts what out held into the queue, so the caller must pass an empty list.
  out.swap(m_queue);
  return n;
}

// Each call that finds nothing waits longer: with stepMs 10 and maxMs 40 the waits are 10, 20, 30,
// 40, 40, until takeFrames gets frames and sets the wait back to 0.
bool RecordFrameBuffer::waitForFrames(int stepMs, int maxMs, const char *logName) {
  QMutexLocker l(&m_mutex);
  if (!m_queue.empty()) return true;
  if (m_closing) return false;
  if (m_woken) {
    m_woken = false;
    return false;
  }
  const int before = m_emptyWaitMs;
  if (m_emptyWaitMs < maxMs) m_emptyWaitMs += stepMs;
  if (m_emptyWaitMs > maxMs) m_emptyWaitMs = maxMs;
  // One line when the stream has stalled (the waits have grown to their
  // longest), not one for every gap between two frames of a running stream.
  if (before < maxMs && m_emptyWaitMs >= maxMs)
    writeLog(3, "recordSchedule:%s, buffer is empty", logName ? logName : "");
  // The lock is released while waiting: the producer queues on.
  m_frames.wait(&m_mutex, static_cast<unsigned long>(m_emptyWaitMs));
  m_woken = false;
  return !m_queue.empty();
}

void RecordFrameBuffer::recycleFrames(RecordFrameList &keyFrames, RecordFrameList &otherFrames) {
  RecordFrameList doomed;
  {
    QMutexLocker l(&m_mutex);
    auto give = [&](RecordFrameList &list, RecordFrameList &pool, int limit) {
      if (list.empty()) return;
      for (RecordFrame *f : list) pool.push_back(f);
      list.clear();
      while (static_cast<int>(pool.size()) > limit) {
        doomed.push_back(pool.back());
        pool.pop_back();
      }
    };
    give(keyFrames, m_keyPool, kKeyPoolLimit);
    give(otherFrames, m_otherPool, kOtherPoolLimit);
  }
  // Deleted after the lock is released, so that the producer does not wait for the freeing.
  for (RecordFrame *f : doomed) delete f;
}

void RecordFrameBuffer::close() {
  QMutexLocker l(&m_mutex);
  m_closing = true;
  m_frames.wakeAll();
}

bool RecordFrameBuffer::closing() const {
  QMutexLocker l(&m_mutex);
  return m_closing;
}

int RecordFrameBuffer::queued() const {
  QMutexLocker l(&m_mutex);
  return static_cast<int>(m_queue.size());
}
int RecordFrameBuffer::keyPoolSize() const {
  QMutexLocker l(&m_mutex);
  return static_cast<int>(m_keyPool.size());
}
int RecordFrameBuffer::otherPoolSize() const {
  QMutexLocker l(&m_mutex);
  return static_cast<int>(m_otherPool.size());
}
int RecordFrameBuffer::lostCount() const {
  QMutexLocker l(&m_mutex);
  return m_lostCount;
}
