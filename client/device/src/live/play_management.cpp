/*
 * Pools player ports so that a stream can take over one that is already open. getPlayPort() turns
 * the SDK's stream descriptions into headers, and openPlayPort() looks for an idle port whose
 * headers match byte for byte before it asks the player for a new one. freePlayPort() only marks a
 * pooled port idle; releaseIdlePorts() and stopAll() give ports back to the player. mtxPorts
 * guards the map and the idle marks, while the shared records let a caller go on using one after
 * the lock is released.
 */
#include "device/live/play_management.h"

#include <QMutexLocker>
#include <QThread>

#include <cstring>
#include <vector>

#include "core/log_writer.h"
#include "device/sdk/sdk_calls.h"

bool videoHeaderFromPart(const OL_STREAM_VIDEO_DESC *part, VideoStreamHeader *out) {
  // The whole struct is cleared, padding and unused array tails too, because openPlayPort()
  // compares headers with memcmp: a leftover byte would make two equal streams look different.
  std::memset(out, 0, sizeof *out);
  if (!part) return false;
  // The length comes from the caller's description and sizes the memcpy below, so a negative or
  // too large one is refused before anything is copied.
  if (part->codecDataLength < 0 || part->codecDataLength > static_cast<int>(sizeof out->codecData)) return false;
  out->streamIndex = 0;
  // Copies only up to the terminator, so bytes behind it in the source cannot spoil a later match.
  // A name that fills the array is stored without a terminator.
  std::memcpy(out->codec, part->codec, strnlen(part->codec, sizeof out->codec));
  out->width = part->width;
  out->height = part->height;
  out->frameRate = part->frameRate;
  out->frameRateX4 = part->frameRate * 4;
  out->bitRate = part->bitRate;
  std::memcpy(out->codecData, part->codecData, static_cast<size_t>(part->codecDataLength));
  out->codecDataLength = part->codecDataLength;
  return true;
}

void audioHeaderFromPart(const OL_STREAM_AUDIO_DESC *part, AudioStreamHeader *out) {
  std::memset(out, 0, sizeof *out);
  if (!part) return;
  std::memcpy(out->codec, part->codec, strnlen(part->codec, sizeof out->codec));
  out->sampleRate = part->sampleRate;
  out->bitsPerSample = part->bitsPerSample;
  out->channels = part->channels;
  out->bitRate = part->bitRate;
  out->extra = part->frameSamples;
}

PlayPortRecord::PlayPortRecord() : pPacer(new LowMultipleManager) {}

PlayManagement *PlayManagement::getInstance() {
  static PlayManagement pool;
  return &pool;
}

PlayManagement::~PlayManagement() { stopAll(); }

// A null part means that stream is not wanted. 0 stands for failure, as usable ports start at 1.
int PlayManagement::getPlayPort(const OL_STREAM_VIDEO_DESC *videoPart, const OL_STREAM_AUDIO_DESC *audioPart) {
  VideoStreamHeader v;
  AudioStreamHeader a;
  if (videoPart && !videoHeaderFromPart(videoPart, &v)) {
    writeLog(0, "getPlayPort: refused a video description with codec data of %d bytes\n",
             videoPart->codecDataLength);
    return 0;
  }
  if (audioPart) audioHeaderFromPart(audioPart, &a);
  return openPlayPort(videoPart ? &v : nullptr, audioPart ? &a : nullptr);
}

// Works in three steps: choose and claim a record under the lock, talk to the player without it,
// then publish the record under the lock again.
int PlayManagement::openPlayPort(const VideoStreamHeader *video, const AudioStreamHeader *audio) {
  std::shared_ptr<PlayPortRecord> rec;
  bool openVideo = video != nullptr;
  bool openAudio = audio != nullptr;
  {
    QMutexLocker l(&mtxPorts);
    std::vector<std::shared_ptr<PlayPortRecord>> V, A, O;
    for (auto &kv : mapPorts) {
      auto &r = kv.second;
      if (!r->bIdle) continue;
      // A header counts as a match only if its stream opened without error; a port whose open
      // failed may still be reused, but that stream is opened again.
      const bool vm = video && r->iVideoOpenResult == 0 &&
                      std::memcmp(&r->stVideoHeader, video, sizeof(VideoStreamHeader)) == 0;
      const bool am = audio && r->iAudioOpenResult == 0 &&
                      std::memcmp(&r->stAudioHeader, audio, sizeof(AudioStreamHeader)) == 0;
      if (vm && am) {
        rec = r;
        openVideo = openAudio = false;
        break;
      }
      if (vm)
        V.push_back(r);
      else if (am)
        A.push_back(r);
      else
        O.push_back(r);
    }
    // The less there is to reopen the better: a match of both streams ended the loop above, then
    // comes a video match, then an audio match, then any idle port. If only the video matches,
    // openVideo turns false and just the audio is opened anew.
    if (!rec) {
      if (!V.empty()) {
        rec = V.front();
        openVideo = false;
      } else if (!A.empty()) {
        rec = A.front();
        openAudio = false;
      } else if (!O.empty()) {
        rec = O.front();
      }
    }
    // Claimed before the lock is released, so that a second caller cannot pick the same port.
    if (rec) rec->bIdle = false;
  }
  if (rec && vp().resetPort(rec->iPort) != 0) {
    // The player no longer has the port (it was cleaned up under the pool):
    // the record goes and the stream gets a port of its own.
    QMutexLocker l(&mtxPorts);
    mapPorts.erase(rec->iPort);
    rec.reset();
    openVideo = video != nullptr;
    openAudio = audio != nullptr;
  }
  if (!rec) {
    rec = std::make_shared<PlayPortRecord>();
    rec->bIdle = false;
    rec->iPort = vp().getPort();
    rec->pPacer->setPort(rec->iPort);
  }
  // What stays open keeps its result; a reopened stream gets a new one.
  if (openVideo || !video) rec->iVideoOpenResult = 0;
  if (openAudio || !audio) rec->iAudioOpenResult = 0;
  if (video && openVideo) {
    rec->stVideoHeader = *video;
    rec->iVideoOpenResult = vp().openStream(rec->iPort, &rec->stVideoHeader, sizeof(VideoStreamHeader), 0, 40);
  }
  // Audio is tried only when the video has no error. Its own failure does not fail the call: the
  // port is returned and plays without it.
  if (rec->iVideoOpenResult == 0 && audio && openAudio) {
    rec->stAudioHeader = *audio;
    rec->iAudioOpenResult = vp().openStream(rec->iPort, &rec->stAudioHeader, sizeof(AudioStreamHeader), 1, 40);
  }
  int result = rec->iPort;
  if (rec->iVideoOpenResult != 0 || rec->iPort < 1) result = 0;
  // Set for a reused port too, whose pacer may still have another stream's rate.
  if (video) rec->pPacer->setFrameRate(video->frameRate);
  {
    QMutexLocker l(&mtxPorts);
    // A port whose video failed goes back to the pool as idle instead of being freed. One below 1
    // was never a port and is not stored.
    if (result == 0) rec->bIdle = true;
    if (rec->iPort >= 1) mapPorts[rec->iPort] = rec;
  }
  return result;
}

std::shared_ptr<PlayPortRecord> PlayManagement::record(int port) {
  QMutexLocker l(&mtxPorts);
  auto it = mapPorts.find(port);
  return it == mapPorts.end() ? nullptr : it->second;
}

// A pooled port stays open with its headers, ready for the next match. One the pool does not know
// is freed in the player at once.
void PlayManagement::freePlayPort(int port) {
  if (port <= 0) return;
  stopPlayPort(port);
  bool found = false;
  {
    QMutexLocker l(&mtxPorts);
    auto it = mapPorts.find(port);
    if (it != mapPorts.end()) {
      it->second->bIdle = true;
      found = true;
    }
  }
  if (!found) vp().freePort(port);
}

void PlayManagement::stopPlayPort(int port) {
  QMutexLocker l(&mtxPorts);
  auto it = mapPorts.find(port);
  if (it != mapPorts.end()) it->second->pPacer->stop();
}

int PlayManagement::startPlay(int port, int window) {
  QMutexLocker l(&mtxPorts);
  auto it = mapPorts.find(port);
  if (it == mapPorts.end()) return vp().play(port, nullptr);
  // freePlayPort() leaves bStarted set, so a reused port is not played a second time and its new
  // window argument has no effect.
  if (it->second->bStarted) return 0;
  it->second->bStarted = true;
  return vp().play(port, reinterpret_cast<void *>(static_cast<intptr_t>(window)));
}

// The pacer gets the frame first. If it takes the frame, the call is done; otherwise, or for a
// port outside the pool, the frame goes straight to the player.
int PlayManagement::inputVideoData(int port, const void *data, int length, int frameType, double timeStamp) {
  auto rec = record(port);
  if (rec && rec->pPacer &&
      rec->pPacer->queueFrame(static_cast<const char *>(data), length, frameType, timeStamp))
    return 0;
  // Going through int64_t makes a large time wrap to 32 bits: 4294967301.0 becomes 5. A direct
  // cast of such a double to uint32_t would be undefined.
  return vp().inputVideoData(port, data, length, frameType,
                             static_cast<uint32_t>(static_cast<int64_t>(timeStamp)));
}

void PlayManagement::setSpeed(int port, int speed) {
  auto rec = record(port);
  if (rec) rec->pPacer->setSpeed(speed);
}

void PlayManagement::resetPacer(int port) {
  auto rec = record(port);
  if (rec) rec->pPacer->reset();
}

void PlayManagement::stopAll() {
  QMutexLocker l(&mtxPorts);
  for (auto &kv : mapPorts) {
    const int port = kv.first;
    // The pacer is stopped and both callbacks are cleared before the port is freed, as the player
    // may give the freed number to another stream.
    kv.second->pPacer->stop();
    vp().setDecodeCallBack(port, nullptr, nullptr);
    vp().setPlayEventCallBack(port, nullptr, nullptr);
    vp().stop(port);
    vp().freePort(port);
  }
  // The records themselves go with the last holder (a callback may still
  // hold one it has just looked up).
  mapPorts.clear();
}

int PlayManagement::portCount() {
  QMutexLocker l(&mtxPorts);
  return static_cast<int>(mapPorts.size());
}

// Holds the lock throughout, so openPlayPort() cannot claim a port that is being closed here.
// Returns how many were closed.
int PlayManagement::releaseIdlePorts() {
  QMutexLocker l(&mtxPorts);
  int closed = 0;
  for (auto it = mapPorts.begin(); it != mapPorts.end();) {
    if (!it->second->bIdle) {
      ++it;
      continue;
    }
    const int port = it->first;
    it->second->pPacer->stop();
    vp().setDecodeCallBack(port, nullptr, nullptr);
    vp().setPlayEventCallBack(port, nullptr, nullptr);
    vp().stop(port);
    vp().freePort(port);
    // The record goes with its last holder, as in stopAll().
    it = mapPorts.erase(it);
    ++closed;
  }
  return closed;
}

int PlayManagement::idleCount() {
  QMutexLocker l(&mtxPorts);
  int n = 0;
  for (auto &kv : mapPorts) n += kv.second->bIdle ? 1 : 0;
  return n;
}
