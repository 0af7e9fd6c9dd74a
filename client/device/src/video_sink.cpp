#include "device/video_sink.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// One sink from its construction to its destruction: its serial, the calls
// into it running now, and whether it is detached (no call reaches it, a
// detach waits for the running ones).
struct Gate {
  uint64_t serial = 0;
  int active = 0;
  bool detaching = false;
  std::condition_variable done;
};

// The sinks that exist. One lock, held only to look a sink up and to count
// its calls, never across a call. Serials start at 1 and are never reused.
struct Sinks {
  std::mutex mutex;
  std::unordered_map<const VideoSink *, std::shared_ptr<Gate>> gates;
  uint64_t lastSerial = 0;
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

// serial 0: whichever sink is at that address now.
template <class Call>
int callGuarded(VideoSink *sink, uint64_t serial, Call &&call) {
  if (!sink) return -1;
  Sinks &s = sinks();
  std::shared_ptr<Gate> gate;
  {
    std::lock_guard<std::mutex> l(s.mutex);
    const auto it = s.gates.find(sink);
    if (it == s.gates.end() || it->second->detaching) return -1;
    if (serial != 0 && it->second->serial != serial) return -1;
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

VideoSinkRef::VideoSinkRef(VideoSink *s) : sink(s) {
  if (!s) return;
  Sinks &all = sinks();
  std::lock_guard<std::mutex> l(all.mutex);
  const auto it = all.gates.find(s);
  if (it != all.gates.end()) serial = it->second->serial;
}

VideoSink::VideoSink() {
  Sinks &s = sinks();
  std::lock_guard<std::mutex> l(s.mutex);
  auto gate = std::make_shared<Gate>();
  gate->serial = ++s.lastSerial;
  s.gates[this] = std::move(gate);
}

VideoSink::~VideoSink() {
  detachSink();
  // From here the address may be reused: what still names this sink (a
  // stream list entry) keeps a serial no later sink has.
  Sinks &s = sinks();
  std::lock_guard<std::mutex> l(s.mutex);
  s.gates.erase(this);
}

void VideoSink::detachSink() {
  Sinks &s = sinks();
  std::unique_lock<std::mutex> l(s.mutex);
  const auto it = s.gates.find(this);
  if (it == s.gates.end() || it->second->detaching) return;
  std::shared_ptr<Gate> gate = it->second;
  gate->detaching = true;
  const int own = ownCalls(gate.get());
  gate->done.wait(l, [&] { return gate->active <= own; });
}

int VideoSink::deliver(VideoSink *sink, const VideoPicture &picture) {
  return callGuarded(sink, 0, [&](VideoSink *v) { return v->takePicture(picture); });
}

int VideoSink::deliverState(VideoSink *sink, VideoStreamState state) {
  return callGuarded(sink, 0, [&](VideoSink *v) {
    v->streamStateChanged(state);
    return 0;
  });
}

int VideoSink::deliver(const VideoSinkRef &sink, const VideoPicture &picture) {
  if (sink.serial == 0) return -1;
  return callGuarded(sink.sink, sink.serial, [&](VideoSink *v) { return v->takePicture(picture); });
}

int VideoSink::deliverState(const VideoSinkRef &sink, VideoStreamState state) {
  if (sink.serial == 0) return -1;
  return callGuarded(sink.sink, sink.serial, [&](VideoSink *v) {
    v->streamStateChanged(state);
    return 0;
  });
}

bool VideoSink::exists(const VideoSinkRef &sink) {
  if (!sink.sink || sink.serial == 0) return false;
  Sinks &s = sinks();
  std::lock_guard<std::mutex> l(s.mutex);
  const auto it = s.gates.find(sink.sink);
  return it != s.gates.end() && it->second->serial == sink.serial;
}
