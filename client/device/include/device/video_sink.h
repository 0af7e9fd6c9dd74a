#pragma once
// VideoSink: what takes the decoded pictures of a stream. The live panes, the
// playback views and the configuration previews implement it; the device
// layer keeps sinks (typed) in its stream lists and hands them pictures and
// the changes of their stream's state from the decoder threads.
//
// Delivery is guarded per sink: deliver() and deliverState() reach a sink
// only while it is attached (from construction until detachSink()), and
// detachSink() returns only once no call into that sink is running on
// another thread; calls that come later are dropped. A call running on the
// detaching thread itself (a sink that goes from inside its own call) is not
// waited for. So a sink may be deleted while its decoder still delivers: a
// class implementing it calls detachSink() on the first line of its
// destructor (the base destructor calls it too, but by then the derived
// parts a call would use are gone).
//
// A pointer that is not attached (never was, or a sink since deleted) is
// only compared, never followed: deliver() returns -1 for it.
//
// Stream lists hold VideoSinkRef (core/dev_info.h): the address with the
// serial number the sink got when it was made. An entry a sink left behind
// when it was deleted without leaving its stream stays inert: a sink made
// later at the same address has another serial, so the entry neither
// delivers to it nor matches it, and the device layer drops such entries at
// the list's next change.
#include "core/dev_info.h"
#include "vidaplay/vidaplay.h"

// One decoded picture. frame holds the planes and is valid only during the
// call; the other fields are read from it for sinks that need no more.
struct VideoPicture {
  YuvFrameInfo *frame = nullptr;
  int width = 0;
  int height = 0;
  // 1 three planes (I420), 0 luma plus interleaved chroma (NV12): the
  // renderers' yuvStyle.
  int format = 1;
  // The time stamp given with the stream's frame (milliseconds of the stream).
  unsigned timeStamp = 0;

  // The picture of a decoded video frame; format from its pitches.
  static VideoPicture of(YuvFrameInfo *frame);
};

// A change of the stream a sink is attached to.
enum class VideoStreamState {
  Joined,  // the sink was added to a stream; pictures follow once it decodes
  Left,    // the sink was taken off its stream; no picture of it follows
  NoVideo, // the device sent no picture for a while; the layer opens the
           // stream again, and the next picture shows it is back
  Refused, // the device refused to open the stream; the layer asks again,
           // and the next picture shows it was opened
  Lost,    // the stream's connection ended after pictures came (the device
           // went away); the layer opens it again, and the next picture
           // shows it is back
};

class VideoSink {
 public:
  VideoSink();
  virtual ~VideoSink();
  VideoSink(const VideoSink &) = delete;
  VideoSink &operator=(const VideoSink &) = delete;

  // A picture of the sink's stream, on a decoder thread. 0 when the picture
  // was taken, negative when it was dropped (stopped, paused, not ready).
  virtual int takePicture(const VideoPicture &picture) = 0;
  // The sink's stream changed state; the thread of the change (the caller
  // of the live manager). Nothing by default.
  //
  // For a live stream both calls run under its sink-list lock: they must not
  // call the live manager (start, stop, switch) themselves.
  virtual void streamStateChanged(VideoStreamState state) {}

  // The device layer's entry points: -1 (and no call) when sink is null or
  // not attached, else the sink's answer (0 for a state change).
  static int deliver(VideoSink *sink, const VideoPicture &picture);
  static int deliverState(VideoSink *sink, VideoStreamState state);
  // The same for a listed sink: -1 too when the sink it names is gone (the
  // address now holds another sink, or none).
  static int deliver(const VideoSinkRef &sink, const VideoPicture &picture);
  static int deliverState(const VideoSinkRef &sink, VideoStreamState state);
  // Whether the sink a reference names still exists (attached or not): false
  // once it is destroyed, also when another sink now has its address.
  static bool exists(const VideoSinkRef &sink);

 protected:
  // Ends delivery: waits for a call running on another thread, drops later
  // ones. Idempotent.
  void detachSink();
};
