// The VP_ C functions: the port registry and the talk-back encoders.
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "decode_threads.h"
#include "log.h"
#include "port.h"
#include "vidaplay/aac.h"
#include "vidaplay/g711.h"
#include "vidaplay/vidaplay.h"

// The integer part of the decoded-frame record keeps the offsets its readers know.
static_assert(offsetof(YuvFrameInfo, width) == 0, "YuvFrameInfo layout");
static_assert(offsetof(YuvFrameInfo, height) == 4, "YuvFrameInfo layout");
static_assert(offsetof(YuvFrameInfo, timeStamp) == 8, "YuvFrameInfo layout");
static_assert(offsetof(YuvFrameInfo, frameRate) == 16, "YuvFrameInfo layout");
static_assert(offsetof(YuvFrameInfo, mediaKind) == 20, "YuvFrameInfo layout");
static_assert(offsetof(YuvFrameInfo, pitch) == 24, "YuvFrameInfo layout");
static_assert(offsetof(YuvFrameInfo, pcmLength) == 40, "YuvFrameInfo layout");
// The plane pointers must sit on their natural alignment; their exact offset is not pinned, since
// it can differ with the pointer size.
static_assert(offsetof(YuvFrameInfo, plane) % alignof(uint8_t *) == 0, "YuvFrameInfo layout");

namespace vidaplay {
namespace {

// The mutex covers both the map and the counter. It is held only to look up, add or remove an
// entry, never while a port does its work, so a slow call on one port does not hold up the others.
struct Registry {
  std::mutex mutex;
  std::map<int, std::shared_ptr<Port>> ports;
  // Counts up from 1 and is not set back, even by VP_Cleanup, so a number kept after its port was
  // freed finds nothing instead of a newer port.
  int nextPort = 1;
};

// Never destroyed: decode threads may still run while the process exits.
Registry &registry() {
  static Registry *r = new Registry;
  return *r;
}

// Hands out a shared reference, not a bare pointer: if another thread frees the port meanwhile,
// the object lives on until the caller's use of it ends. Null for an unknown number.
std::shared_ptr<Port> findPort(int port) {
  if (port < 1) return nullptr;
  Registry &r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.ports.find(port);
  return it == r.ports.end() ? nullptr : it->second;
}

// One talk-back slot. Its own mutex lets calls on the same slot take turns, since the encoder
// carries state from call to call, while different slots encode side by side.
struct TalkEncoder {
  std::mutex mutex;
  AacEncoder encoder;
  int channels = 1;
};

struct Encoders {
  std::mutex mutex;
  std::map<int, std::shared_ptr<TalkEncoder>> slots;
};

// Like the registry, created at first use and never destroyed.
Encoders &encoders() {
  static Encoders *e = new Encoders;
  return *e;
}

constexpr int kMaxEncoderPort = 1023;

}  // namespace

// An unknown port gives 0, the same answer as a port with no open video decoder.
int videoDecodeThreadsOf(int port) {
  auto p = findPort(port);
  return p ? p->videoThreads() : 0;
}

}  // namespace vidaplay

using vidaplay::findPort;

extern "C" {

int VP_Init(void) { return VP_OK; }

int VP_Cleanup(void) {
  std::map<int, std::shared_ptr<vidaplay::Port>> ports;
  {
    // The map is emptied in one step under the lock; the ports are then stopped without it, so
    // lookups from other threads go on and simply find nothing.
    auto &r = vidaplay::registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    ports.swap(r.ports);
  }
  for (auto &p : ports) {
    // Callbacks go first: once a setter returns, no old call is still running, so the caller's
    // user pointers are no longer used while the port stops.
    p.second->setDecodeCallback(nullptr, nullptr);
    p.second->setEventCallback(nullptr, nullptr);
    p.second->stop();
  }
  ports.clear();
  auto &e = vidaplay::encoders();
  std::lock_guard<std::mutex> lock(e.mutex);
  e.slots.clear();
  return VP_OK;
}

int VP_GetPort(void) {
  auto &r = vidaplay::registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Checked before the increment, so the counter cannot overflow.
  if (r.nextPort >= 0x7FFFFFFF) return VP_ERR_STATE;
  int id = r.nextPort++;
  try {
    r.ports[id] = std::make_shared<vidaplay::Port>(id);
  } catch (const std::exception &) {
    return VP_ERR_NOMEM;
  }
  return id;
}

int VP_ResetPort(int port) {
  auto p = findPort(port);
  return p ? p->reset() : VP_ERR_PARAM;
}

// The entry leaves the map first, so no new call can find the port; stop() then runs outside the
// lock on the reference held here. A second free of the same number gives VP_ERR_PARAM.
int VP_FreePort(int port) {
  std::shared_ptr<vidaplay::Port> p;
  {
    auto &r = vidaplay::registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.ports.find(port);
    if (it == r.ports.end()) return VP_ERR_PARAM;
    p = it->second;
    r.ports.erase(it);
  }
  p->stop();
  return VP_OK;
}

int VP_OpenStream(int port, const void *header, int length, int kind, int bufferFrames) {
  auto p = findPort(port);
  return p ? p->openStream(header, length, kind, bufferFrames) : VP_ERR_PARAM;
}

int VP_SetDecodeCallBack(int port, VP_DecodeCallBack callback, void *user) {
  auto p = findPort(port);
  return p ? p->setDecodeCallback(callback, user) : VP_ERR_PARAM;
}

// A second name for VP_SetDecodeCallBack: both set the same callback, so the later call wins.
int VP_SetDecCallBack(int port, VP_DecodeCallBack callback, void *user) {
  return VP_SetDecodeCallBack(port, callback, user);
}

int VP_SetPlayEventCallBack(int port, VP_PlayEventCallBack callback, void *user) {
  auto p = findPort(port);
  return p ? p->setEventCallback(callback, user) : VP_ERR_PARAM;
}

int VP_SetHwAccel(int port, int mode) {
  auto p = findPort(port);
  return p ? p->setHwAccel(mode) : VP_ERR_PARAM;
}

int VP_SetDecodeThreads(int port, int threads) {
  auto p = findPort(port);
  return p ? p->setThreads(threads) : VP_ERR_PARAM;
}

int VP_SetPlayMode(int port, int mode) {
  auto p = findPort(port);
  return p ? p->setPlayMode(mode) : VP_ERR_PARAM;
}

int VP_GetPlayMode(int port) {
  auto p = findPort(port);
  return p ? p->playMode() : VP_ERR_PARAM;
}

int VP_Play(int port, void *window) {
  (void)window;
  auto p = findPort(port);
  return p ? p->play() : VP_ERR_PARAM;
}

int VP_Stop(int port) {
  auto p = findPort(port);
  return p ? p->stop() : VP_ERR_PARAM;
}

int VP_InputVideoData(int port, const void *data, int length, int frameType, uint32_t timeStamp) {
  auto p = findPort(port);
  return p ? p->inputVideo(data, length, frameType, timeStamp) : VP_ERR_PARAM;
}

int VP_InputAudioData(int port, const void *data, int length, uint32_t timeStamp) {
  auto p = findPort(port);
  return p ? p->inputAudio(data, length, timeStamp) : VP_ERR_PARAM;
}

int VP_GetQueuedFrames(int port, int kind) {
  auto p = findPort(port);
  return p ? p->queued(kind) : VP_ERR_PARAM;
}

int VP_InjectDecodeFault(int port, int afterPackets) {
  auto p = findPort(port);
  return p ? p->injectFault(afterPackets) : VP_ERR_PARAM;
}

int VP_InitAACEncode(int sampleRate, int bitsPerSample, int channels, int encoderPort) {
  if (encoderPort < 0 || encoderPort > vidaplay::kMaxEncoderPort) return VP_ERR_PARAM;
  if (bitsPerSample != 16 || channels < 1 || channels > 2 || vidaplay::aacSampleRateIndex(sampleRate) < 0)
    return VP_ERR_PARAM;
  auto enc = std::make_shared<vidaplay::TalkEncoder>();
  // Opened before the slot table is touched, so a failure leaves an encoder already in that slot
  // working.
  if (!enc->encoder.open(sampleRate, channels)) {
    vidaplay::logMessage(VP_LOG_ERROR, "AAC encoder %d: %s", encoderPort, enc->encoder.lastError().c_str());
    return VP_ERR_CODEC;
  }
  enc->channels = channels;
  auto &e = vidaplay::encoders();
  std::lock_guard<std::mutex> lock(e.mutex);
  // Replaces any earlier encoder of the slot; an encode still running on the old one finishes with
  // its own reference.
  e.slots[encoderPort] = enc;
  return VP_OK;
}

// Returns the bytes written to out, as ADTS frames one after another. 0 is a valid result: the
// encoder may hold samples back until a later call. The size of out is not passed, so the caller
// must leave room for each finished packet plus its 7-byte header.
int VP_EncodeAAC(void *out, const void *in, int inLength, int encoderPort) {
  if (!out || !in || inLength <= 0 || inLength > 16 * 1024 * 1024) return VP_ERR_PARAM;
  std::shared_ptr<vidaplay::TalkEncoder> enc;
  {
    auto &e = vidaplay::encoders();
    std::lock_guard<std::mutex> lock(e.mutex);
    auto it = e.slots.find(encoderPort);
    if (it == e.slots.end()) return VP_ERR_NOT_OPEN;
    enc = it->second;
  }
  // Taken after the table lock is released, so a long encode blocks only its own slot.
  std::lock_guard<std::mutex> lock(enc->mutex);
  // Samples per channel: 4096 bytes are 2048 in mono and 1024 in stereo. Bytes short of a whole
  // sample for every channel are dropped.
  const size_t samples = static_cast<size_t>(inLength) / 2 / static_cast<size_t>(enc->channels);
  std::vector<int16_t> pcm(samples * enc->channels);
  // Copied because the caller's buffer need not be aligned for int16_t.
  std::memcpy(pcm.data(), in, pcm.size() * 2);
  uint8_t *dst = static_cast<uint8_t *>(out);
  size_t written = 0;
  const int rate = enc->encoder.sampleRate();
  const int ch = enc->encoder.channels();
  bool headerOk = true;
  // The lambda runs once per finished packet, perhaps not at all. A 100-byte packet takes 107
  // bytes in out, and written moves on by that much.
  bool ok = enc->encoder.encode(pcm.data(), samples, [&](const uint8_t *data, size_t size, int64_t) {
    if (!vidaplay::writeAdtsHeader(dst + written, rate, ch, size)) {
      // The lambda cannot stop the encoder, so the failure is kept in a flag and turns the whole
      // call into VP_ERR_CODEC.
      headerOk = false;
      return;
    }
    std::memcpy(dst + written + 7, data, size);
    written += size + 7;
  });
  if (!ok || !headerOk) return VP_ERR_CODEC;
  return static_cast<int>(written);
}

// Only the table's reference goes; an encode in progress on the slot still completes. An empty
// slot gives VP_ERR_PARAM.
int VP_FreeAACEncode(int encoderPort) {
  auto &e = vidaplay::encoders();
  std::lock_guard<std::mutex> lock(e.mutex);
  return e.slots.erase(encoderPort) ? VP_OK : VP_ERR_PARAM;
}

int VP_EncodeG711Ex(void *out, const void *in, int inLength, int law) {
  if (!out || !in || inLength < 2) return VP_ERR_PARAM;
  if (law != VP_G711_ALAW && law != VP_G711_ULAW) return VP_ERR_PARAM;
  // Each 16-bit sample becomes one byte, so 2048 bytes give 1024; an odd last byte is ignored.
  const size_t n = static_cast<size_t>(inLength) / 2;
  const uint8_t *src = static_cast<const uint8_t *>(in);
  uint8_t *dst = static_cast<uint8_t *>(out);
  for (size_t i = 0; i < n; ++i) {
    int16_t s;
    std::memcpy(&s, src + 2 * i, 2);  // the caller's buffer need not be aligned
    dst[i] = law == VP_G711_ALAW ? vidaplay::linearToAlaw(s) : vidaplay::linearToUlaw(s);
  }
  return static_cast<int>(n);
}

int VP_EncodeG711(void *out, const void *in, int inLength) { return VP_EncodeG711Ex(out, in, inLength, VP_G711_ALAW); }

}  // extern "C"
