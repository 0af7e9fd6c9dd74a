#pragma once
// One reader: a delivery thread that walks the frames of a time range, merged
// over the selected channels, and hands them to the callback.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <map>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "card.h"
#include "zelrecord/zelrecord.h"

namespace zelrecord {

class ChannelCursor;

// What a reader could not read, in show-time stretches clipped to its range.
// Filled on the delivery thread, read from any thread.
class ReadLoss {
 public:
  ReadLoss(int32_t begin, int32_t end) : m_begin(begin), m_end(end) {}
  // One damaged place (channel, file, offset) that loses from..to.
  void add(int channel, uint32_t fileNo, uint64_t offset, int32_t from, int32_t to);
  RecReadLoss report() const;

 private:
  static constexpr size_t kMaxPlaces = 100000;
  const int32_t m_begin, m_end;
  mutable std::mutex m_mutex;
  std::set<std::tuple<int, uint32_t, uint64_t>> m_places;
  std::map<int32_t, int32_t> m_spans;  // first -> last missing second
  size_t m_damaged = 0;
};

class Reader : public std::enable_shared_from_this<Reader> {
 public:
  Reader(std::shared_ptr<const Card> card, RecReaderHandle handle, int begin, int end, int channel,
         RecFrameCallback callback);
  ~Reader();

  void start();
  void seek(int time);
  void pause();
  void resume();
  // Ends delivery; joins the thread unless called from it.
  void release();
  RecReadLoss readLoss() const;

 private:
  void run();
  bool onDeliveryThread() const;
  void waitIdleCallback(std::unique_lock<std::mutex>& lock);
  // Positions all cursors at t. Runs on the delivery thread.
  void position(int t);
  // Next frame in merged order; returns the callback status to deliver.
  int next(RecFrameInfo* info, ChannelCursor** from);

  std::shared_ptr<const Card> m_card;
  RecReaderHandle m_handle;
  int m_begin, m_end;
  RecFrameCallback m_callback;
  ReadLoss m_loss;
  std::vector<std::unique_ptr<ChannelCursor>> m_cursors;

  std::mutex m_mutex;
  std::condition_variable m_cv;
  std::thread m_thread;
  std::thread::id m_threadId;
  bool m_released = false;
  bool m_paused = false;
  bool m_running = false;  // delivering frames (after a seek, until a non-zero status)
  bool m_seekPending = false;
  int m_seekTarget = 0;
  bool m_positioned = false;  // a seek has run at least once
  bool m_inCallback = false;
  bool m_deliveredSinceSeek = false;
};

}  // namespace zelrecord
