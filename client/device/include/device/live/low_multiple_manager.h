#pragma once
// LowMultipleManager: the slow-motion pacer of one decoder port.
//
// At a speed of -m (1/m of real time) the device keeps sending at its own
// pace; the pacer queues the video frames and a detached thread of its own
// feeds them to the decoder with the gaps between their arrivals stretched m
// times (at most m seconds). When the queue holds more than 4000/m frames it
// asks the playback side to pause the device (ModuleSignalCtrl::signalPausePlay
// (port, true)) and to resume (false) once fewer than 1000/m are left.
//
// Beyond the plain rules:
//  - the frame rate is kept within 3..120, and the loop sleeps at least 1 ms,
//    so a header with a bogus rate cannot make it spin;
//  - the queue has a hard limit (kHardLimitFrames frames or kHardLimitBytes
//    bytes): a device that ignores the pause loses its oldest frames, whole
//    groups of pictures at a time (up to the next key frame), never memory;
//  - the thread's running mark lives in a small block the thread shares
//    (RunState): the thread decides to end and clears the mark under that
//    block's lock and touches nothing of the pacer afterwards, so stop() and
//    the destructor, which wait for the mark, never free what it still reads.
#include <QByteArray>
#include <QMutex>
#include <QObject>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class LowMultipleManager : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMinFrameRate = 3;
  static constexpr int kMaxFrameRate = 120;
  static constexpr int kHardLimitFrames = 4096;
  static constexpr int64_t kHardLimitBytes = 96LL * 1024 * 1024;

  LowMultipleManager();
  ~LowMultipleManager() override;

  void setPort(int port) { m_port.store(port); }
  int port() const { return m_port.load(); }
  // Clamped to 3..120.
  void setFrameRate(int fps);
  int frameRate() const { return m_frameRate.load(); }

  void setSpeed(int speed);
  int speed() const { return m_speed.load(); }
  // True when the pacer took the frame; false when the caller feeds it itself.
  bool queueFrame(const char *data, int length, int frameType, double timeStamp);
  void reset();
  void stop();

  // Inspection (tests and statistics).
  int queuedFrames() const;
  int highMark() const { return m_highMark.load(); }
  int lowMark() const { return m_lowMark.load(); }
  int sleepMs() const { return m_sleepMs.load(); }
  int maxGapMs() const { return m_maxGapMs.load(); }
  bool running() const;
  bool feedPaused() const { return m_feedPaused.load(); }
  int64_t droppedFrames() const { return m_dropped.load(); }
  int threadsStarted() const { return m_threadsStarted.load(); }

  // Where paced frames go (default: the player SDK's video input).
  using FeedFn = std::function<int(int port, const void *data, int length, int frameType, uint32_t ts)>;
  void setFeed(FeedFn fn);

 private:
  struct QueuedFrame {
    int frameType;
    double timeStamp;
    QByteArray data;
    int64_t arrivalTime;
  };

  struct RunState {
    std::mutex mutex;
    bool running = false;  // a pacer thread runs (or is starting)
  };

  void loop(const std::shared_ptr<RunState> &run);
  void clearQueue();
  void emitPause(bool pause);

  std::atomic<int> m_port{-1};
  std::atomic<int> m_speed{0};
  std::atomic<int> m_frameRate{25};
  std::atomic<int> m_highMark{0};
  std::atomic<int> m_lowMark{0};
  std::atomic<int> m_sleepMs{20};
  std::atomic<int> m_maxGapMs{0};
  mutable QMutex m_queueMutex;
  const std::shared_ptr<RunState> m_run = std::make_shared<RunState>();
  std::atomic<bool> m_feedPaused{false};
  std::deque<QueuedFrame> m_queue;
  int64_t m_queuedBytes = 0;
  std::atomic<int64_t> m_lastFeedTime{-1};
  std::atomic<int64_t> m_lastArrivalTime{-1};
  std::atomic<int64_t> m_dropped{0};
  std::atomic<int> m_threadsStarted{0};
  FeedFn m_feed;
};
