#include "device/video_sink.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// One attached sink: the calls into it running now, and whether a detach
// waits for them.
struct Gate {
  int active = 0;
  bool detaching = false;
  std::condition_variable done;
};

// The attached sinks. One lock, held only to look a sink up and to count its
// calls, never across a call.
struct Sinks {
  std::mutex mutex;
  std::unordered_map<const VideoSink *, std::shared_ptr<Gate>> gates;
};

Sinks &sinks() {
  static Sinks *s = new Sinks;  // decoder threads may deliver until the process ends
  return *s;
}

// The gates whose calls run on this thread (innermost last).
std::vector<const Gate *> &runningHere() {
  thread_local std::vector<const Gate *> stack;
  return stack;
}

int ownCalls(const Gate *g) {
  const std::vector<const Gate *> &stack = runningHere();
  return static_cast<int>(std::count(stack.begin(), stack.end(), g));
}

template <class Call>
int callGuarded(VideoSink *sink, Call &&call) {
  if (!sink) return -1;
  Sinks &s = sinks();
  std::shared_ptr<Gate> gate;
  {
    std::lock_guard<std::mutex> l(s.mutex);
    const auto it = s.gates.find(sink);
    if (it == s.gates.end()) return -1;
    gate = it->second;
    ++gate->active;
  }
  runningHere().push_back(gate.get());
  const int r = call(sink);
  runningHere().pop_back();
  {
    std::lock_guard<std::mutex> l(s.mutex);
    --gate->active;
    if (gate->detaching) gate->done.notify_all();
  }
  return r;
}

}  // namespace

VideoPicture VideoPicture::of(YuvFrameInfo *frame) {
  VideoPicture p;
  p.frame = frame;
  if (!frame) return p;
  p.width = frame->width;
  p.height = frame->height;
  p.format = (frame->pitch[0] > 0 && frame->pitch[1] > 0 && frame->pitch[2] == 0) ? 0 : 1;
  p.timeStamp = frame->timeStamp;
  return p;
}

VideoSink::VideoSink() {
  Sinks &s = sinks();
  std::lock_guard<std::mutex> l(s.mutex);
  s.gates[this] = std::make_shared<Gate>();
}

VideoSink::~VideoSink() { detachSink(); }

void VideoSink::detachSink() {
  Sinks &s = sinks();
  std::unique_lock<std::mutex> l(s.mutex);
  const auto it = s.gates.find(this);
  if (it == s.gates.end()) return;
  std::shared_ptr<Gate> gate = it->second;
  s.gates.erase(it);
  gate->detaching = true;
  const int own = ownCalls(gate.get());
  gate->done.wait(l, [&] { return gate->active <= own; });
}

int VideoSink::deliver(VideoSink *sink, const VideoPicture &picture) {
  return callGuarded(sink, [&](VideoSink *v) { return v->takePicture(picture); });
}

int VideoSink::deliverState(VideoSink *sink, VideoStreamState state) {
  return callGuarded(sink, [&](VideoSink *v) {
    v->streamStateChanged(state);
    return 0;
  });
}

bool VideoSink::attached(const VideoSink *sink) {
  Sinks &s = sinks();
  std::lock_guard<std::mutex> l(s.mutex);
  return s.gates.count(sink) != 0;
}
