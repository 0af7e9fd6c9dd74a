// Test helper: collects what a port's decode callback hands out.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "vidaplay/test_source.h"
#include "vidaplay/vidaplay.h"

namespace vptest {

// Copies what a decode callback shows it into records that stay valid after the callback returns,
// and lets a test thread wait for them. The static callbacks find their Collector through the user
// pointer; take() and eventCallback() append under mutex_ and notify, and waitFor() rechecks its
// condition under the same mutex. The vectors are public, so a test that reads them without the
// lock must first make sure no callback can still append.
struct Picture {
  int width = 0, height = 0;
  uint32_t timeStamp = 0;
  int frameNumber = 0;   // the port's count
  int patternNumber = -1;  // read from the picture
  int yuvStyle = -1;
  int pitch[4] = {0, 0, 0, 0};
  bool hasPlane2 = false;
  int frameRate = 0;
  // Y, U, V at the centre of each colour patch.
  uint8_t patchY[4] = {}, patchU[4] = {}, patchV[4] = {};
};

struct Pcm {
  uint32_t timeStamp = 0;
  int sampleRate = 0, channels = 0;
  std::vector<int16_t> samples;
};

class Collector {
 public:
  static int callback(int port, YuvFrameInfo *f, void *user) {
    static_cast<Collector *>(user)->take(port, f);
    return -1;
  }
  static int eventCallback(int port, int event, int v1, int v2, void *user) {
    auto *c = static_cast<Collector *>(user);
    std::lock_guard<std::mutex> lock(c->mutex_);
    c->events.push_back({port, event, v1, v2});
    c->cv_.notify_all();
    return -1;
  }

  void take(int port, YuvFrameInfo *f) {
    if (onFrame) onFrame(port, f);
    if (f->mediaKind == VP_MEDIA_AUDIO) {
      Pcm p;
      p.timeStamp = f->timeStamp;
      p.sampleRate = f->sampleRate;
      p.channels = f->channels;
      const int16_t *s = reinterpret_cast<const int16_t *>(f->plane[0]);
      // pcmLength counts bytes and a sample has two, so 640 bytes become 320 samples.
      p.samples.assign(s, s + f->pcmLength / 2);
      std::lock_guard<std::mutex> lock(mutex_);
      audio.push_back(std::move(p));
      cv_.notify_all();
      return;
    }
    Picture pic;
    pic.width = f->width;
    pic.height = f->height;
    pic.timeStamp = f->timeStamp;
    pic.frameNumber = f->frameNumber;
    pic.yuvStyle = f->yuvStyle;
    pic.frameRate = f->frameRate;
    for (int i = 0; i < 4; ++i) pic.pitch[i] = f->pitch[i];
    pic.hasPlane2 = f->plane[2] != nullptr;
    pic.patternNumber = vidaplay::testsrc::readFrameNumber(f->plane[0], f->pitch[0], f->width, f->height);
    for (int i = 0; i < 4; ++i) {
      int x, y;
      vidaplay::testsrc::patchCentre(i, f->width, f->height, &x, &y);
      pic.patchY[i] = f->plane[0][y * f->pitch[0] + x];
      if (f->pitch[2] == 0) {  // NV12
        // Chroma is halved both ways and U and V alternate. For x = 101, y = 51 this is row 25,
        // byte 100: halving and doubling x lands on an even offset, so uv[0] is U and not V.
        const uint8_t *uv = f->plane[1] + (y / 2) * f->pitch[1] + (x / 2) * 2;
        pic.patchU[i] = uv[0];
        pic.patchV[i] = uv[1];
      } else {
        pic.patchU[i] = f->plane[1][(y / 2) * f->pitch[1] + x / 2];
        pic.patchV[i] = f->plane[2][(y / 2) * f->pitch[2] + x / 2];
      }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    pictures.push_back(pic);
    cv_.notify_all();
  }

  // Waits until pred() holds (checked under the lock) or the deadline passes.
  bool waitFor(const std::function<bool()> &pred, int ms = 10000) {
    std::unique_lock<std::mutex> lock(mutex_);
    // pred runs with mutex_ held, so it must read the vectors directly; calling pictureCount() in
    // it would lock the mutex twice. On a timeout the result is pred's last answer.
    return cv_.wait_for(lock, std::chrono::milliseconds(ms), pred);
  }
  bool waitPictures(size_t n, int ms = 10000) {
    return waitFor([&] { return pictures.size() >= n; }, ms);
  }
  size_t pictureCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return pictures.size();
  }

  struct Event {
    int port, event, v1, v2;
  };
  std::vector<Picture> pictures;
  std::vector<Pcm> audio;
  std::vector<Event> events;
  // Called before mutex_ is taken, so it may block or call port functions without stalling a
  // waiting test. It is read without a lock: set it before registering the callback.
  std::function<void(int, YuvFrameInfo *)> onFrame;  // runs first, on the decode thread

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
};

}  // namespace vptest
