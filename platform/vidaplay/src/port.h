// Internal: one decoder port with its input queue and decode thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "vidaplay/media_params.h"
#include "vidaplay/vidaplay.h"

struct AVPacket;

namespace vidaplay {

class Decoders;  // the decode thread's codec state (port.cpp)

class Port : public std::enable_shared_from_this<Port> {
 public:
  explicit Port(int id);
  ~Port();

  int id() const { return id_; }

  int openStream(const void *header, int length, int kind, int bufferFrames);
  int reset();
  int play();
  int stop();
  int inputVideo(const void *data, int length, int frameType, uint32_t timeStamp);
  int inputAudio(const void *data, int length, uint32_t timeStamp);
  int queued(int kind);

  int setDecodeCallback(VP_DecodeCallBack cb, void *user);
  int setEventCallback(VP_PlayEventCallBack cb, void *user);
  int setHwAccel(int mode);
  int setThreads(int threads);
  int setPlayMode(int mode);
  int playMode();
  int injectFault(int afterPackets);
  // The threads of the open video decoder (0: none open).
  int videoThreads() const { return videoThreads_.load(); }

 private:
  friend class Decoders;

  struct Item {
    int kind = 0;             // VP_STREAM_VIDEO / VP_STREAM_AUDIO
    AVPacket *pkt = nullptr;  // null for an end-of-stream mark
    int frameType = 0;
    uint32_t timeStamp = 0;
    uint64_t generation = 0;
    uint64_t config = 0;      // stream configuration the item belongs to
  };

  struct Snapshot {  // options and stream configuration seen by the decode thread
    VideoParams video;
    AudioParams audio;
    bool videoOpen = false;
    bool audioOpen = false;
    uint64_t videoConfig = 0;
    uint64_t audioConfig = 0;
    int hwaccel = VP_HWACCEL_OFF;
    int threads = 1;
  };

  int input(int kind, const void *data, int length, int frameType, uint32_t timeStamp);
  // Whether an input of length bytes of kind finds no room; false for a
  // stream not open (the input says so). Caller holds mutex_.
  bool fullLocked(int kind, int length) const;
  void run();
  bool onDecodeThread() const;
  void freeItem(Item &item);
  void clearQueueLocked(int kind);  // kind -1: both
  // A packet of length bytes for input: one whose buffer was handed back by
  // the decode thread when it is large enough, else a new one; null when
  // out of memory.
  AVPacket *takePacket(int length);
  // The decode thread is done with the item's packet: kept for a later input.
  void recycle(Item &item);

  // Delivery from the decode thread; drops frames of an old generation.
  void deliverFrame(YuvFrameInfo *frame, uint64_t generation);
  void deliverEvent(int event, int v1, int v2);

  const int id_;

  std::mutex mutex_;  // everything below up to the callbacks
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Item> queue_;
  int queuedVideo_ = 0;
  int queuedAudio_ = 0;
  size_t queuedBytes_ = 0;  // payload bytes waiting, both kinds
  int capVideo_ = 40;
  int capAudio_ = 40;
  Snapshot config_;
  bool waitKey_ = true;
  bool running_ = false;
  bool stopRequested_ = false;
  bool busy_ = false;               // the decode thread is working on an item
  uint64_t busyGeneration_ = 0;
  std::thread thread_;
  std::atomic<std::thread::id> threadId_{};
  int playMode_ = 1;

  // Packets whose buffers wait for the next inputs (at most kPooledPackets,
  // none larger than kPooledBytes): no allocation per frame once a stream runs.
  static constexpr size_t kPooledPackets = 16;
  static constexpr int kPooledBytes = 4 * 1024 * 1024;
  std::mutex poolMutex_;
  std::vector<AVPacket *> pool_;

  std::atomic<uint64_t> generation_{1};
  std::atomic<int> faultAfter_{-1};
  std::atomic<int> videoThreads_{0};  // written by the decode thread

  // Callbacks: cbMutex_ is held while one runs, so a setter that returns knows
  // no old call is still running.
  std::mutex cbMutex_;
  VP_DecodeCallBack decodeCb_ = nullptr;
  void *decodeUser_ = nullptr;
  VP_PlayEventCallBack eventCb_ = nullptr;
  void *eventUser_ = nullptr;
  int frameCounter_ = 0;  // pictures and PCM blocks handed out (decode thread)
};

}  // namespace vidaplay
