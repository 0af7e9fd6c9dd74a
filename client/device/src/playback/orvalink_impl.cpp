/*
 * Runs live view, replay, recording, downloads and record searches through the SDK tables ol() and
 * vp(); the device's type decides whether a call goes by device ID or by login and handle. A start
 * registers the handle the SDK gave, data callbacks turn that handle into a device, the media
 * header opens a play port, and later packets are fed to it. Decoded frames come back by port and
 * go to the view or the audio sink. The maps of streams, ports, replay keys and cloud starts share
 * one mutex, while logins have another. Stopping lets go of the handle, so late callbacks find no
 * device.
 */
#include "device/playback/orvalink_impl.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstring>
#include <functional>
#include <map>

#include "core/decoder_options.h"
#include "core/log_categories.h"
#include "device/device_host.h"
#include "device/live/play_management.h"
#include "device/playback/global.h"
#include "device/sdk/sdk_calls.h"
#include "ostradb/cms_db.h"

namespace {

// Set by uninit and cleared by init. The SDK callbacks return 0 while it is set, and the replay
// retry loops look at it before each attempt, so a full queue does not hold a thread through the
// exit.
std::atomic<bool> g_moduleExiting{false};
// Taken by stream starts alone, one start at a time; a callback never waits
// for it (see OrvalinkImpl::streamOfCallback).
QMutex g_startMutex;

void wait50() { QThread::msleep(50); }

// Traces of a device whose trace counter is set.
struct TraceScope {
  // Whether to log is decided once, here, so the end line is written exactly when the start line
  // was, even if the counter changes in between. The format check counts the hidden this as
  // argument 1, which makes fmt number 3.
  TraceScope(const PlayerDevice &dev, const char *fmt, ...) __attribute__((format(printf, 3, 4))) : on(dev.traceFlag.load() != 0) {
    if (!on) return;
    // Longer text is cut to 511 characters; vsnprintf still ends it.
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    qCDebug(lcDevice, "start-%s:%s", "OrvalinkImpl", buf);
  }
  ~TraceScope() {
    if (on) qCDebug(lcDevice, "end-%s", "OrvalinkImpl");
  }
  bool on;
};

// Codec data is compared over its stated length, held to 0 to 256: a length of -1 compares no
// bytes and 300 compares 256. The lengths were found equal before that, so one of them serves for
// both.
bool sameVideo(const VideoStreamHeader &a, const VideoStreamHeader &b) {
  return a.streamIndex == b.streamIndex && a.width == b.width && a.height == b.height && a.frameRate == b.frameRate &&
         a.frameRateX4 == b.frameRateX4 && a.bitRate == b.bitRate && a.codecDataLength == b.codecDataLength &&
         strncmp(a.codec, b.codec, sizeof a.codec) == 0 &&
         std::memcmp(a.codecData, b.codecData, static_cast<size_t>(std::max(0, std::min(a.codecDataLength, 256)))) == 0;
}

bool sameAudio(const AudioStreamHeader &a, const AudioStreamHeader &b) {
  return a.reserved == b.reserved && a.sampleRate == b.sampleRate && a.bitsPerSample == b.bitsPerSample &&
         a.channels == b.channels && a.bitRate == b.bitRate && a.extra == b.extra &&
         strncmp(a.codec, b.codec, sizeof a.codec) == 0;
}

// The kinds that log out and stop live view through the loc calls; types 2 and 3 take the cloud
// branches further down.
bool isLocalKind(int t) { return t == 0 || t == 1 || t == 4 || t == 8; }
// The SDK call counts channels from 1 and the device from 0: channel 3 is asked for as 4.
int channelNumber(const PlayerDevice &d) { return d.channel + 1; }
// Counted from 0, unlike channelNumber, and -1 when bit 0 of feature is clear. Channel 3 with the
// bit set gives the pair 4 and 3, without it 4 and -1.
int channelArg(const PlayerDevice &d) { return (d.feature & 1u) ? d.channel : -1; }
// The device's own login, or its parent's when it has none; 0 when neither has one.
int effectiveLogin(const PlayerDevice &d) {
  qint64 h = d.loginHandle.load();
  if (h == 0 && d.parentDevice) h = d.parentDevice->loginHandle.load();
  return static_cast<int>(h);
}
// A double outside the int range must not be cast straight to int, which is undefined. By way of
// 64 bits the low 32 bits remain: 4294967301.0 becomes 5.
int truncTs(double ts) { return static_cast<int>(static_cast<int64_t>(ts)); }

}  // namespace

// Brackets one SDK start that hands back a stream handle. It holds g_startMutex for its lifetime,
// so startsBegun is one ahead of startsEnded during a start and equal to it otherwise.
// streamOfCallback reads both counters to tell whether an unknown handle may still be registered.
class OrvalinkImpl::StreamStart {
 public:
  // The map mutex is held for the count alone. The start itself must run without it, because
  // callbacks that arrive meanwhile need it to look up their streams.
  explicit StreamStart(OrvalinkImpl &impl) : m_impl(impl), m_lock(&g_startMutex) {
    QMutexLocker l(&m_impl.mutex);
    ++m_impl.startsBegun;
  }
  // Runs on each way out of a start, failed ones included, so a callback waiting for a handle that
  // was not registered is woken and gives up. The next start can begin only after this body, when
  // m_lock is released.
  ~StreamStart() {
    {
      QMutexLocker l(&m_impl.mutex);
      ++m_impl.startsEnded;
    }
    m_impl.streamsChanged.wakeAll();
  }
  StreamStart(const StreamStart &) = delete;
  StreamStart &operator=(const StreamStart &) = delete;

 private:
  OrvalinkImpl &m_impl;
  QMutexLocker m_lock;
};

// Empty until a test sets it, so both places that use it check it before calling.
std::function<void(OrvalinkImpl::StreamPoint, qint64)> &OrvalinkImpl::streamHookForTest() {
  static std::function<void(StreamPoint, qint64)> hook;
  return hook;
}

// Built on the first call, which the language makes thread-safe for a local static. The static
// callbacks reach the object through here and not through the user pointer handed to the SDK.
std::shared_ptr<OrvalinkImpl> OrvalinkImpl::getInstance() {
  static std::shared_ptr<OrvalinkImpl> instance(new OrvalinkImpl);
  return instance;
}

bool OrvalinkImpl::moduleExiting() { return g_moduleExiting.load(); }

int OrvalinkImpl::init() {
  // Cleared before the callback is set: after an earlier uninit, the flag would make ReplayData_CB
  // drop the first packets.
  g_moduleExiting.store(false);
  // The database is opened once, by the configuration at start; a database
  // that is not open here was refused there and is not opened behind its back.
  if (cms_db_isOpen(Global::getInstance()->dbPath().c_str()) != 0) return -1;
  ol().setReplayDataCallBack(&OrvalinkImpl::ReplayData_CB, this);
  Global::getInstance()->postDevicePlaybackRequest(1, 0, 0, 0);
  return 0;
}

int OrvalinkImpl::uninit() {
  // Raised before the callback is taken away, so one that still comes in between returns at once.
  g_moduleExiting.store(true);
  ol().setReplayDataCallBack(nullptr, this);
  return 0;
}

// ---------------------------------------------------------------------------
// Login

int OrvalinkImpl::login(PlayerDevicePtr dev) {
  // Returns the login handle, 0 when the SDK gave none, and -1 for a null device or a kind that
  // does not log in here. Type 1 is accepted only with a key text.
  if (!dev) return -1;
  int arg;
  if (dev->type == 0 || dev->type == 4 || dev->type == 8)
    arg = dev->isMultiChannelChannel() ? dev->channel : -1;
  else if (dev->type == 1 && !dev->loginInfo.keyText().empty())
    arg = -1;
  else
    return -1;
  PlayerLoginInfo copy = dev->loginInfo;
  // The texts behind these pointers need to last only until the call returns; temporaries live to
  // the end of the whole expression.
  const int h = ol().locLoginEx(copy.keyText().c_str(), copy.devicePort(), copy.user().c_str(),
                                copy.password().c_str(), 0, "", arg);
  if (h > 0) {
    // The device carries its handle before the map does, so whoever finds it through
    // getDeviceByLoginHandle sees it logged in.
    dev->loginHandle.store(h);
    QMutexLocker l(&loginMutex);
    loginDevices[h] = dev;
  }
  return h > 0 ? h : 0;
}

int OrvalinkImpl::logout(PlayerDevicePtr dev) {
  // Forgets the login whatever the SDK answers; the answer is only returned. Types 2 and 3 make no
  // SDK call and get -1, yet their handle is cleared as well.
  if (!dev) return -1;
  const qint64 h = dev->loginHandle.load();
  const int r = isLocalKind(dev->type) ? ol().locLogout(static_cast<int>(h)) : -1;
  {
    QMutexLocker l(&loginMutex);
    loginDevices.erase(h);
  }
  dev->loginHandle.store(0);
  return r;
}

void OrvalinkImpl::setLoginHandle(int loginHandle, PlayerDevicePtr dev) {
  // Gives the device a login made elsewhere and marks it as borrowed. If another device is already
  // filed under the handle it is replaced, so a lookup by handle finds the one set last.
  if (!dev) return;
  dev->loginHandle.store(loginHandle);
  dev->borrowedLogin.store(true);
  if (loginHandle == 0) return;  // 0 is "no handle"
  QMutexLocker l(&loginMutex);
  loginDevices[loginHandle] = dev;
}

void OrvalinkImpl::clearLoginHandle(PlayerDevicePtr dev) {
  // Takes back what setLoginHandle gave, without logging out at the SDK.
  if (!dev) return;
  {
    QMutexLocker l(&loginMutex);
    auto it = loginDevices.find(dev->loginHandle.load());
    // Another device may have been set for the same handle since; its entry must stay, so only
    // this device's own is erased.
    if (it != loginDevices.end() && it->second == dev) loginDevices.erase(it);
  }
  dev->loginHandle.store(0);
  dev->borrowedLogin.store(false);
}

PlayerDevicePtr OrvalinkImpl::getDeviceByLoginHandle(int loginHandle) {
  if (loginHandle == 0) return nullptr;
  QMutexLocker l(&loginMutex);
  auto it = loginDevices.find(loginHandle);
  return it == loginDevices.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------------------
// Live view and replay

int OrvalinkImpl::startRealPlay(PlayerDevicePtr dev) {
  // Returns the play handle, 0 when the SDK gave none, and -1 for a null device or type 3. Type 2
  // returns the answer of addWatch and registers no stream, because its packets come by device ID
  // to RealData_CB_Cloud.
  if (!dev) return -1;
  if (dev->type == 2) return ol().addWatch(dev->id.c_str(), dev->streamIndex, dev->watchOption, 1);
  if (dev->type == 3) return -1;
  // Lives until after registerStream. A callback that arrives with the new handle before the SDK
  // call returns waits for the registration; without this it would be taken for a stranger's and
  // dropped, the media header perhaps with it.
  const StreamStart start(*this);
  int h;
  dev->surfaceAcked.store(false);
  const int lh = effectiveLogin(*dev);
  // Type 1 is opened by a URL made from its key text, and the third field of its parameters holds
  // the channel combined with OL_STREAM_CODE_NVR. The other kinds put the stream index there and
  // need no URL.
  if (dev->type == 1) {
    const std::string url = "zel://" + dev->loginInfo.keyText();
    OL_REALPLAY_PARAM p{dev->loginInfo.rtspPort(), 1, dev->channel | OL_STREAM_CODE_NVR, this, -1};
    h = ol().locRealPlayEx(lh, url.c_str(), dev->loginInfo.user().c_str(), dev->loginInfo.password().c_str(),
                           &OrvalinkImpl::RealData_CB, &p, "");
  } else {
    OL_REALPLAY_PARAM p{dev->loginInfo.rtspPort(), 1, dev->streamIndex, this, -1};
    h = ol().locRealPlay(lh, &OrvalinkImpl::RealData_CB, &p);
  }
  if (h <= 0) return 0;
  // Must come before registerStream, which wakes the callbacks waiting for this handle:
  // RealData_CB drops video while isLive is false.
  dev->isLive.store(true);
  dev->liveStopPosted.store(false);
  dev->playHandle.store(h);
  registerStream(h, dev);
  return h;
}

// After this decodedFrameCallBack finds no device for the port. It takes the map mutex itself, so
// the caller must not hold it.
void OrvalinkImpl::erasePort(qint64 port) {
  QMutexLocker l(&mutex);
  portDevices.erase(port);
}

int OrvalinkImpl::stopRealPlay(PlayerDevicePtr dev) {
  // Returns 0 also when nothing is live: a play handle below 0 means stopped. When the SDK refuses
  // the stop its code is returned and nothing is changed, so the stop can be tried again.
  if (!dev) return -1;
  const qint64 ph = dev->playHandle.load();
  if (ph < 0) return 0;
  if (!dev->isLive.load() && ph == 0) return 0;  // a replay holds the handle field: nothing live
  int r;
  if (isLocalKind(dev->type))
    r = ol().locStopRealPlay(static_cast<int>(ph));
  else if (dev->type == 2)
    r = ol().stopWatchStream(dev->id.c_str(), dev->streamIndex);  // the live view's other stream plays on
  else
    return -1;
  if (r != 0) return r;
  // The SDK has accepted the stop by now. Callbacks that still come with this handle get no device
  // and return 0.
  letGoStream(ph);
  const qint64 port = dev->livePort.load();
  if (port >= 0) {
    PlayManagement::getInstance()->freePlayPort(static_cast<int>(port));
    erasePort(port);
    dev->livePort.store(-1);
  }
  dev->stopAudio();
  dev->isLive.store(false);
  dev->pictureShown.store(false);
  dev->surfaceAcked.store(false);
  // With -1 here a second stopRealPlay returns 0 without calling the SDK, and so does stopReplay.
  dev->playHandle.store(-1);
  return 0;
}

int OrvalinkImpl::recordTypeFlags(const PlayerDevice &dev) {
  // Switch i adds bits[i], so switches 0 and 2 together give 0x5. Entries 3 and 4 are 0, and their
  // switches change nothing.
  static const int bits[11] = {0x1, 0x8, 0x4, 0, 0, 0x200, 0x100, 0x40, 0x80, 0x400, 0x1000};
  int f = 0;
  for (int i = 0; i < 11; ++i)
    if (dev.recordTypeSwitches[i]) f |= bits[i];
  return f;
}

int OrvalinkImpl::startReplay(PlayerDevicePtr dev, const char *time) {
  // Returns 0 once the replay is started, -1 for a missing argument, and otherwise the SDK's code.
  // Cloud kinds are started by ID and get no stream handle; the others are started by login and
  // channel and do.
  if (!dev || !time) return -1;
  dev->surfaceAcked.store(false);
  dev->replayMarker = 0;
  const int flags = recordTypeFlags(*dev);
  // The first packets (the media header among them) can arrive before the
  // start call returns: mark the replay first so they are not dropped.
  const bool wasReplay = dev->isReplay.exchange(true);
  const bool wasActive = dev->isReplayActive.exchange(true);
  int r;
  if (dev->type == 2 || dev->type == 3) {
    // The media record (8218) may arrive before the start returns: the entry
    // counts as replaying from before the call, or that record is dropped.
    const bool was = dev->isReplay.exchange(true);
    // The layer's answer to this start (8227) comes while the start is on
    // its way, and is named this start's; one that comes after it names none.
    quint64 order;
    {
      QMutexLocker l(&mutex);
      // Each start gets a number of its own, and a later start for the same ID overwrites the
      // entry. The check after the call erases only its own number: if start 5 returns after start
      // 6 was noted, 6 stays.
      order = ++cloudStartOrders;
      cloudStartsOnTheWay[dev->id] = order;
    }
    // The same number that onAuxResponse passes on with an 8227 answer arriving during the call.
    dev->cloudStartOrder.store(order);
    r = ol().startReplay(dev->id.c_str(), time, flags, 1);
    {
      QMutexLocker l(&mutex);
      auto it = cloudStartsOnTheWay.find(dev->id);
      if (it != cloudStartsOnTheWay.end() && it->second == order) cloudStartsOnTheWay.erase(it);
    }
    if (r == 0)
      dev->replayHandle.store(0);
    else
      dev->isReplay.store(was);
  } else {
    // Made of the very values given to the SDK's start, so two equal keys mean the same login and
    // channel.
    const ReplayKey key{effectiveLogin(*dev), channelNumber(*dev), channelArg(*dev)};
    // The replay this start replaces (the SDK keeps one per login and
    // channel) is let go of and ended here, before the start and outside
    // every lock: its callbacks return at once whenever they come, and the
    // start waits for no stream's thread while it is on its way.
    for (const qint64 old : letGoReplaysOf(key))
      ol().locControlReplayEx(static_cast<int>(old), OL_REPLAY_STOP, 0, 0, nullptr);
    // Begun only after the old replays are ended. From here until it goes out of scope, callbacks
    // with an unknown handle wait in streamOfCallback.
    const StreamStart start(*this);
    int rh = 0;
    r = ol().locStartReplayEx(key.login, key.channel1, time, flags, key.channelArg, &rh);
    if (r == 0) {
      // Stored before registerStream lets waiting callbacks go on, so they meet a device that
      // already knows its handle.
      dev->replayHandle.store(rh);
      if (auto &hook = streamHookForTest()) hook(StreamPoint::ReplayStartReturned, rh);
      registerStream(rh, dev);
      QMutexLocker l(&mutex);
      // From here on the next start with an equal key finds this replay through letGoReplaysOf and
      // ends it.
      replayKeys[rh] = key;
    }
  }
  if (r == 0) {
    // 0 and not -1, since stopReplay takes a negative play handle as nothing to stop. With isLive
    // false, stopRealPlay reads the 0 as a replay's and leaves it alone.
    dev->playHandle.store(0);
  } else {
    // A refused start must not leave the device marked as replaying unless it was so before.
    dev->isReplay.store(wasReplay);
    dev->isReplayActive.store(wasActive);
  }
  return r;
}

// Codes 1 to 7 are the program's own numbering. Any other value is passed on unchanged.
int OrvalinkImpl::sdkControlCode(int code) {
  switch (code) {
    case 1: return OL_REPLAY_PAUSE;
    case 2: return OL_REPLAY_RESUME;
    case 3: return OL_REPLAY_FASTER;
    case 4: return OL_REPLAY_SLOWER;
    case 5: return OL_REPLAY_SEEK;
    case 6: return OL_REPLAY_SINGLE_FRAME;
    case 7: return OL_REPLAY_STOP;
    default: return code;
  }
}

int OrvalinkImpl::controlReplay(PlayerDevicePtr dev, int code, int param, const char *seekTime) {
  // Sends one control to the replay, by ID for cloud kinds and by replay handle for the rest. Only
  // code 5, the seek, uses seekTime, and it sends 0 in place of param; the other codes send param
  // and no time.
  if (!dev) return -1;
  if (code == 1 || code == 7) dev->surfaceAcked.store(false);
  const int sdk = sdkControlCode(code);
  const bool cloud = dev->type == 2 || dev->type == 3;
  int r;
  if (code == 5) {
    // At a negative speed the port's pacer is reset before the SDK is told to jump; seekLocalFile
    // keeps the same order.
    if (dev->speed.load() < 0) PlayManagement::getInstance()->resetPacer(static_cast<int>(dev->replayPort.load()));
    r = cloud ? ol().controlReplay(dev->id.c_str(), OL_REPLAY_SEEK, 0, seekTime)
              : ol().locControlReplayEx(dev->replayHandle.load(), OL_REPLAY_SEEK, 0, dev->fastFrame.load(), seekTime);
  } else {
    r = cloud ? ol().controlReplay(dev->id.c_str(), sdk, param, nullptr)
              : ol().locControlReplayEx(dev->replayHandle.load(), sdk, param, dev->fastFrame.load(), nullptr);
  }
  qCDebug(lcDevice, "ControlReplay ret=%d", r);
  return r;
}

void OrvalinkImpl::releaseReplayPort(PlayerDevice &dev) {
  // Gives back the port, if there is one, and forgets the headers it was opened from. stopReplay
  // and closeLocalFile both end here.
  const qint64 port = dev.replayPort.load();
  if (port != -1) {
    PlayManagement::getInstance()->freePlayPort(static_cast<int>(port));
    erasePort(port);
    dev.replayPort.store(-1);
  }
  // The headers have to go with the port: with headerPresence at 0, openPortFromHeader cannot take
  // the next header for an unchanged one and opens a new port.
  std::memset(&dev.savedAudioHeader, 0, sizeof dev.savedAudioHeader);
  std::memset(&dev.savedVideoHeader, 0, sizeof dev.savedVideoHeader);
  dev.headerPresence.store(0);
}

int OrvalinkImpl::stopReplay(PlayerDevicePtr dev) {
  if (!dev) return -1;
  // A negative handle is what stopRealPlay leaves behind; a started replay puts 0 here and an
  // opened file its own handle, which is above 0.
  if (dev->playHandle.load() < 0) return 0;
  if (!dev->isReplay.load() && dev->replayHandle.load() == 0 && dev->replayPort.load() < 0) return 0;
  const int r = controlReplay(dev, 7, 0);
  // A refusal counts only while the device is marked as replaying, and then everything is kept for
  // another try. Otherwise the clean-up goes on, so that a leftover handle or port is still given
  // back.
  if (r != 0 && dev->isReplay.load()) return r;
  const qint64 rh = dev->replayHandle.load();
  if (rh != 0) letGoStream(rh);
  dev->replayHandle.store(0);
  releaseReplayPort(*dev);
  // playHandle is left as it is. A repeated stop ends at the check of isReplay, replayHandle and
  // replayPort above, which by then are false, 0 and -1.
  dev->isReplay.store(false);
  dev->isReplayActive.store(false);
  dev->surfaceAcked.store(false);
  dev->replayMarker = 0;
  return 0;
}

int OrvalinkImpl::startReplayRecord(PlayerDevicePtr dev, const char *folder, VideoManagement::RecordStop *refused,
                                    int folderFd) {
  // Emptied before anything can fail, so the caller does not read the note of an earlier attempt.
  // It is filled only when the start fails with OL_ERR_IO.
  if (refused) *refused = VideoManagement::RecordStop{};
  if (!dev || !folder || !*folder) return -1;
  int r = -1;
  if (dev->type == 2 || dev->type == 3) {
    // Entries of the SDK table can be null. A missing recording call is answered with -1, like any
    // other refusal.
    if (folderFd >= 0 ? !ol().startRecordAt : !ol().startRecord) return -1;
    r = folderFd >= 0 ? ol().startRecordAt(dev->id.c_str(), folderFd, folder, 60000)
                      : ol().startRecord(dev->id.c_str(), folder, 60000);
    if (ol().makeKeyFrame) ol().makeKeyFrame(dev->id.c_str(), 1);
  } else {
    // Two choices give four calls: by descriptor or by path alone, and by replay handle or, when
    // that is 0, by login. Descriptor 7 with handle 12, for example, goes to
    // locStartReplayRecordExAt(12, 7, folder).
    const int rh = dev->replayHandle.load();
    if (folderFd >= 0 && rh != 0)
      r = ol().locStartReplayRecordExAt ? ol().locStartReplayRecordExAt(rh, folderFd, folder) : -1;
    else if (folderFd >= 0)
      r = ol().locStartReplayRecordAt ? ol().locStartReplayRecordAt(effectiveLogin(*dev), folderFd, folder) : -1;
    else if (rh != 0)
      r = ol().locStartReplayRecordEx ? ol().locStartReplayRecordEx(rh, folder) : -1;
    else
      r = ol().locStartReplayRecord ? ol().locStartReplayRecord(effectiveLogin(*dev), folder) : -1;
  }
  // The layer's own note of the file it could not make (fields of its own,
  // never a device's text).
  if (r == OL_ERR_IO && refused) {
    VideoManagement::RecordStop note;
    // Only -1 means that the details of a failed write were read into the note; after any other
    // answer refused stays empty.
    if (replayRecordState(dev, &note) == -1) *refused = note;
  }
  return r;
}

bool OrvalinkImpl::replayRecordFile(PlayerDevicePtr dev, ReplayRecordFile *file) {
  // True only when the layer answers 1 and gives a path that is not empty. The result is reset
  // once the arguments are checked, so a failure leaves no values of an earlier file in it.
  if (!dev || !file) return false;
  *file = ReplayRecordFile{};
  OL_RECORD_FILE layer{};
  int r = 0;
  if (dev->type == 2 || dev->type == 3) {
    r = ol().getRecordFile ? ol().getRecordFile(dev->id.c_str(), &layer) : 0;
  } else {
    const int rh = dev->replayHandle.load();
    if (rh == 0 || !ol().locGetReplayRecordFile) return false;  // a replay by login: not known
    r = ol().locGetReplayRecordFile(rh, &layer);
  }
  if (r != 1) return false;
  // The path is a buffer of fixed size. With its last byte set to zero, fromUtf8 stops inside it
  // even if it came back full.
  layer.path[sizeof layer.path - 1] = '\0';
  file->path = QString::fromUtf8(layer.path);
  file->made = layer.made != 0;
  file->dev = layer.dev;
  file->ino = layer.ino;
  file->state = layer.state;
  return !file->path.isEmpty();
}

int OrvalinkImpl::stopReplayRecord(PlayerDevicePtr dev) {
  // Chooses the call as startReplayRecord does: by ID, by replay handle, or by login when the
  // handle is 0. Stop the recording before the replay, because stopReplay clears the handle and
  // the call would then go out by login.
  if (!dev) return -1;
  if (dev->type == 2 || dev->type == 3) return ol().stopRecord ? ol().stopRecord(dev->id.c_str()) : -1;
  const int rh = dev->replayHandle.load();
  if (rh != 0) return ol().locStopReplayRecordEx ? ol().locStopReplayRecordEx(rh) : -1;
  return ol().locStopReplayRecord ? ol().locStopReplayRecord(effectiveLogin(*dev)) : -1;
}

int OrvalinkImpl::replayRecordState(PlayerDevicePtr dev, VideoManagement::RecordStop *stop) {
  OL_RECORD_STOP layer{};
  // Returns 1 while the layer answers 1 or when the replay has no handle to ask by, -1 when the
  // layer reports OL_ERR_IO, and 0 for everything else, a null device included.
  if (!dev) return 0;
  const int rh = dev->replayHandle.load();
  const bool cloud = dev->type == 2 || dev->type == 3;
  int r;
  if (cloud)
    r = ol().getRecordStop(dev->id.c_str(), &layer);
  else if (rh != 0)
    r = ol().locGetReplayRecordStop(rh, &layer);
  else
    return 1;  // a replay by login: its recording is not watched
  layer.keptPath[sizeof layer.keptPath - 1] = '\0';
  // The kept file is handed on with every answer except OL_ERR_ARG, so the caller may find it set
  // although 0 or 1 is returned.
  if (stop && r != OL_ERR_ARG) stop->keptFile = QString::fromUtf8(layer.keptPath);
  if (r == 1) return 1;
  if (r != OL_ERR_IO) return 0;
  if (stop) VideoManagement::readRecordStop(layer, stop);
  return -1;
}

int OrvalinkImpl::startDownload(PlayerDevicePtr dev, const char *start, const char *end, const char *path) {
  // Cloud kinds download by ID, the others by login with the channel in both its forms. The time
  // texts go to the SDK unchanged, and a call the table lacks gives -1.
  if (!dev || !start || !end || !path) return -1;
  if (dev->type == 2 || dev->type == 3) return ol().startDownload ? ol().startDownload(dev->id.c_str(), start, end, path) : -1;
  if (!ol().locStartDownload) return -1;
  return ol().locStartDownload(effectiveLogin(*dev), channelNumber(*dev), start, end, path, channelArg(*dev));
}

int OrvalinkImpl::stopDownload(PlayerDevicePtr dev, OL_DOWNLOAD_CLOSED *closed) {
  // Zeroed first, for the plain stop calls below do not fill it: the caller then reads zeros and
  // not stale values.
  if (closed) std::memset(closed, 0, sizeof *closed);
  if (!dev) return -1;
  if (dev->type == 2 || dev->type == 3) {
    // The longer form is used only if the caller wants the closing details and the table has the
    // call; otherwise the plain stop does the work.
    if (closed && ol().stopDownloadEx) return ol().stopDownloadEx(dev->id.c_str(), closed);
    return ol().stopDownload ? ol().stopDownload(dev->id.c_str()) : -1;
  }
  if (closed && ol().locStopDownloadEx)
    return ol().locStopDownloadEx(effectiveLogin(*dev), channelNumber(*dev), channelArg(*dev), closed);
  if (!ol().locStopDownload) return -1;
  return ol().locStopDownload(effectiveLogin(*dev), channelNumber(*dev), channelArg(*dev));
}

// ---------------------------------------------------------------------------
// Searches and commands

int OrvalinkImpl::searchDayRecords(PlayerDevicePtr dev) {
  // Sends a search for the records of currentDay. The return value tells only how the request went
  // out; the records arrive later in an answer.
  if (!dev) return -1;
  // Points into currentDay, so that string must not change until the SDK call has returned.
  const char *day = dev->currentDay.c_str();
  const PlayerDevicePtr parent = dev->parentDevice.lock();  // held while it is read
  if (dev->type == 2 || dev->type == 3) {
    // A copy's answer can reach it only through the registry's entry of its ID.
    if (dev->ownLoginSearches.load() && !Global::getInstance()->findDevice(dev->id.c_str(), true)) return -1;
    const PlayerDevice *cfg = dev.get();
    // For type 3 the parent's configuration decides which search is used, and without a parent
    // none is sent.
    if (dev->type == 3) {
      if (!parent) return -1;
      cfg = parent.get();
    }
    const std::string asked = dev->currentDay;
    // The word is looked for anywhere in the configuration text. Its presence is enough; a value
    // beside it is not read.
    const int r = cfg->systemConfigText().find("replay_support_sec") != std::string::npos
                      ? ol().searchDayRecordsSec(dev->id.c_str(), day)
                      : ol().searchDayRecords(dev->id.c_str(), day);
    // Its answer, which names no day and comes to the ID, is read for this
    // day (GUI thread, before the answer's event is handled). A copy with a
    // list of its own (a download's) notes its search with the registry's
    // entry of its ID, where the cloud's answers arrive in the order asked.
    if (r == 0) {
      if (!dev->ownLoginSearches.load()) {
        dev->noteCloudDaySearch(asked);
      } else if (PlayerDevicePtr entry = Global::getInstance()->findDevice(dev->id.c_str(), true)) {
        entry->noteCloudDaySearch(asked, dev);
      }
    }
    return r;
  }
  // Devices reached by address: the second-precision search when the
  // device (or its parent) says it supports it.
  const PlayerDevice *cfg = parent ? parent.get() : dev.get();
  const bool sec = cfg->systemConfigText().find("replay_support_sec") != std::string::npos;
  // Both calls take the same arguments, so the choice is made once, and the returns below differ
  // only in login and channel argument.
  auto search = sec ? ol().locSearchDayRecordsSec : ol().locSearchDayRecords;
  // A copy with a login of its own (a download's) asks on that login: the
  // answer comes back to it, not to the registry's entries.
  if (dev->ownLoginSearches.load()) {
    if (dev->loginHandle.load() == 0) return -1;
    const bool single = dev->type == 0 && !(dev->feature & 1u);
    return search(static_cast<int>(dev->loginHandle.load()), channelNumber(*dev), day, single ? -1 : channelArg(*dev));
  }
  // Type 0 with feature bit 0 clear searches on its own login. Everything else that gets here goes
  // through the parent's login and is refused without a parent.
  if (dev->type == 0 && !(dev->feature & 1u))
    return search(static_cast<int>(dev->loginHandle.load()), channelNumber(*dev), day, -1);
  if (!dev->parentDevice) return -1;
  return search(static_cast<int>(dev->parentDevice->loginHandle.load()), channelNumber(*dev), day, channelArg(*dev));
}

int OrvalinkImpl::searchMonthRecords(PlayerDevicePtr dev, const char *month) {
  // Picks the login as the day search does for a registry entry. There is one form of the call for
  // these devices, so their configuration is not read.
  if (!dev || !month) return -1;
  if (dev->type == 2 || dev->type == 3) return ol().searchMonthRecords(dev->id.c_str(), month);
  if (dev->type == 0 && !(dev->feature & 1u))
    return ol().locSearchMonthRecords(static_cast<int>(dev->loginHandle.load()), channelNumber(*dev), month, -1);
  if (!dev->parentDevice) return -1;
  return ol().locSearchMonthRecords(static_cast<int>(dev->parentDevice->loginHandle.load()), channelNumber(*dev), month,
                                    channelArg(*dev));
}

int OrvalinkImpl::searchLocalDayRecords(PlayerDevicePtr dev) {
  if (!dev) return -1;
  // The day goes with the request (and comes back with its answer): the
  // entry's day may change before the scan runs. So does the entry's side:
  // a LAN camera and a cloud camera may have one ID.
  Global::getInstance()->postLocalPlaybackRequest(2, dev->id.c_str(), 0, Global::localSideOf(*dev),
                                                   dev->currentDay.c_str());
  return 0;
}

int OrvalinkImpl::searchLocalMonthRecords(PlayerDevicePtr dev, const char *month) {
  if (!dev) return -1;
  // The day search's request with 1 in place of 0, and with the month as its text. The 0 returned
  // means posted; whether records exist is not known yet.
  Global::getInstance()->postLocalPlaybackRequest(2, dev->id.c_str(), 1, Global::localSideOf(*dev), month);
  return 0;
}

int OrvalinkImpl::sendXmlCommand(PlayerDevicePtr dev, int code, const char *xml) {
  if (!dev) return -1;
  // A null text is sent as an empty one, so the SDK is not handed a null pointer.
  return ol().locSendCommand(effectiveLogin(*dev), code, 0, xml ? xml : "", -1);
}

int OrvalinkImpl::sendRequest3500(PlayerDevicePtr dev, quint32 *requestId) {
  if (requestId) *requestId = 0;
  // Type 3 is asked by its own ID, type 1 on its parent's login with the channel named. Any other
  // device gets -1, and the request ID stays 0.
  if (!dev) return -1;
  int r = -1;
  if (dev->type == 3) {
    r = ol().sendCommand(dev->id.c_str(), 3500, "");
    // Must be read straight after the send: it is the ID of the last control, and another command
    // in between would replace it.
    if (r >= 0 && requestId) *requestId = OL_LastControlId();
  } else if (dev->type == 1 && dev->parentDevice) {
    r = ol().locSendCommand(static_cast<int>(dev->parentDevice->loginHandle.load()), 3500, 0, "", channelArg(*dev));
    if (r >= 0 && requestId) *requestId = OL_Loc_LastControlId();
  }
  return r;
}

// ---------------------------------------------------------------------------
// Local record files

int OrvalinkImpl::openLocalFile(PlayerDevicePtr dev, const char *path) {
  // Opens a record file and sends it down the same path as a replay. The file handle is registered
  // as a stream, and a media header built from the file's descriptions goes to ReplayData_CB,
  // which opens the port. The return value is -1 if the file does not open, otherwise the answer
  // to that header.
  if (!dev || !path) return -1;
  OL_STREAM_VIDEO_DESC v;
  OL_STREAM_AUDIO_DESC a;
  std::memset(&v, 0, sizeof v);
  std::memset(&a, 0, sizeof a);
  const int fh = ol().locOpenRecordFile(path, &v, &a);
  if (fh == 0 || fh < 0) return -1;
  dev->fileHandle.store(fh);
  dev->filePath = path;
  dev->stopRequested.store(false);
  dev->surfaceAcked.store(false);
  registerStream(fh, dev);
  // Has to be set, and the stream registered, before the header is handed over at the end:
  // ReplayData_CB drops data of an unknown handle or of a device that is not replaying.
  dev->isReplay.store(true);
  dev->isReplayActive.store(true);
  dev->playHandle.store(fh);
  dev->localReplayState.store(0);
  MediaSourceInfo info;
  std::memset(&info, 0, sizeof info);
  // Copies one byte less than the field holds. The struct was zeroed, so a text that is cut still
  // ends in a zero.
  std::strncpy(info.deviceId, dev->id.c_str(), sizeof info.deviceId - 1);
  std::strncpy(info.sourcePath, path, sizeof info.sourcePath - 1);
  // An empty codec name in the file's description counts as having no track of that kind.
  info.header.videoPresent = v.codec[0] ? 1 : 0;
  info.header.audioPresent = a.codec[0] ? 1 : 0;
  info.header.video = v;
  info.header.audio = a;
  dev->setMediaSourceInfo(&info);
  unsigned char buf[sizeof(OL_MEDIA_HEADER)];
  std::memcpy(buf, &info.header, sizeof buf);
  return ReplayData_CB(fh, OL_DATA_MEDIA_HEADER, buf, sizeof buf, nullptr);
}

int OrvalinkImpl::readLocalFrame(PlayerDevicePtr dev) {
  // Reads one frame and passes it to ReplayData_CB. Returns 1 for a frame read, even if it was
  // skipped, and 0 or less when reading is over. A full decoder queue is waited for inside that
  // callback, which holds the reading thread back.
  if (!dev) return -1;
  const int fh = dev->fileHandle.load();
  // After frames were skipped at high speed, the return to speed 0 resets the reader before the
  // next read. The flag is cleared first, so this happens once.
  if (dev->keyFramesOnly.load() && dev->speed.load() == 0) {
    dev->keyFramesOnly.store(false);
    ol().locResetRecordFile(fh);
  }
  int frameType = 0, length = 0, key = 0;
  unsigned char *data = nullptr;
  int64_t ts = 0, dur = 0;
  const int r = ol().locReadRecordFrame(fh, &frameType, &data, &length, &ts, &dur, &key);
  // 1 is kept for a frame read, so a positive code is turned round: 5 is returned as -5, while -3
  // stays -3.
  if (r != 0) return r > 0 ? -r : r;  // the end of the file or a read error: 0 or less
  dev->lastKeyFlag.store(key);
  dev->lastFrameType.store(frameType);
  dev->lastFrameDuration.store(dur);
  dev->lastFrameTime.store(ts);
  OL_FRAME_INFO info;
  std::memset(&info, 0, sizeof info);
  // This field carries the key flag and not the frame type just read. The type is used only to
  // choose between audio and video in dataType.
  info.frameType = key;
  info.timeStamp = static_cast<double>(ts);
  info.user = this;
  info.channel = dev->channel < 0 ? 0 : dev->channel;
  const int dataType = frameType == 0 ? OL_DATA_AUDIO : OL_DATA_VIDEO;
  bool handOn = true;
  // At speed 5, for example, only frames with the key flag are handed on; at 4 all of them are.
  // The flag set here leads to the reader's reset above once the speed is 0 again.
  if (dev->speed.load() > 4) {
    dev->keyFramesOnly.store(true);
    handOn = key != 0;
  }
  if (handOn) ReplayData_CB(fh, dataType, data, length, &info);
  // The SDK allocated the buffer, so the SDK frees it, for skipped frames as well. ReplayData_CB
  // has returned by then, and the data must not be used after this.
  ol().freeData(data);
  return 1;
}

int OrvalinkImpl::seekLocalFile(PlayerDevicePtr dev, int seconds) {
  if (!dev) return -1;
  if (dev->speed.load() < 0) PlayManagement::getInstance()->resetPacer(static_cast<int>(dev->replayPort.load()));
  return ol().locSeekRecordFile(dev->fileHandle.load(), seconds);
}

int OrvalinkImpl::localFileNextKeyFrame(PlayerDevicePtr dev) {
  if (!dev) return -1;
  return ol().locFileNextKeyFrame(dev->fileHandle.load());
}

int OrvalinkImpl::closeLocalFile(PlayerDevicePtr dev) {
  if (!dev) return -1;
  const int fh = dev->fileHandle.load();
  dev->localReplayState.store(7);
  // Done before the port and the file go, so that ReplayData_CB returns at once for this handle
  // while they are taken down. A handle of 0 means no file is open; the state is reset all the
  // same.
  if (fh != 0) letGoStream(fh);
  releaseReplayPort(*dev);
  dev->stopAudio();
  dev->isReplay.store(false);
  dev->isReplayActive.store(false);
  dev->surfaceAcked.store(false);
  if (fh != 0) ol().locCloseRecordFile(fh);
  dev->fileHandle.store(0);
  return 0;
}

int OrvalinkImpl::getRecordTimeFromFile(const char *path) {
  if (!path) return -1;
  return ol().locSearchHelper(path);
}

// ---------------------------------------------------------------------------
// The data path

PlayerDevicePtr OrvalinkImpl::deviceByStream(qint64 handle, bool *found) {
  // found tells an unknown handle from a known one that has a null device: callbacks answer 0 to
  // the first and -1 to the second.
  QMutexLocker l(&mutex);
  auto it = streamDevices.find(handle);
  if (found) *found = it != streamDevices.end();
  return it == streamDevices.end() ? nullptr : it->second;
}

bool OrvalinkImpl::streamLetGo(qint64 handle) {
  // Handles of ended streams are remembered so that their late callbacks need not wait for a
  // start. registerStream takes a number out again when it comes back into use.
  QMutexLocker l(&mutex);
  return streamsLetGo.count(handle) != 0;
}

PlayerDevicePtr OrvalinkImpl::deviceByPort(qint64 port) {
  // The caller gets its own shared pointer, which keeps the device alive after the mutex is
  // released.
  QMutexLocker l(&mutex);
  auto it = portDevices.find(port);
  return it == portDevices.end() ? nullptr : it->second;
}

// Opens and starts a play port for the streams the header describes and stores it as the device's
// live or replay port. Opening and starting are each tried twice, 50 ms apart. Returns -1 when the
// video part cannot be used or no port could be started.
int OrvalinkImpl::openPortFromHeader(PlayerDevicePtr dev, const OL_MEDIA_HEADER *h, PortKind kind, bool compare) {
  const bool replay = kind == PortKind::Replay;
  std::atomic<qint64> &field = replay ? dev->replayPort : dev->livePort;
  VideoStreamHeader v;
  if (!videoHeaderFromPart(&h->video, &v)) return -1;
  const bool audio = h->audioPresent != 0;
  AudioStreamHeader a;
  std::memset(&a, 0, sizeof a);
  if (audio) audioHeaderFromPart(&h->audio, &a);
  // With compare set, a repeated header that describes the same streams keeps the running port. A
  // port must be open and a header saved, or there is nothing to compare with.
  if (compare && field.load() > 0 && dev->headerPresence.load() != 0) {
    const bool sameV = sameVideo(v, dev->savedVideoHeader);
    // headerPresence is 0 with no header saved, 1 with video alone and 257 with video and audio.
    const bool hadAudio = dev->headerPresence.load() == 257;
    // Audio matches if both sides have none, or if both have it with equal fields. Audio that
    // appears or disappears therefore opens a new port.
    const bool sameA = audio == hadAudio && (!audio || sameAudio(a, dev->savedAudioHeader));
    if (sameV && sameA) return 0;
  }
  dev->savedVideoHeader = v;
  dev->headerPresence.store(1);
  if (audio) {
    dev->savedAudioHeader = a;
    dev->headerPresence.store(257);
    dev->setAudioParam(&a);
  }
  if (replay) dev->listenForReplayControls();
  PlayManagement *pool = PlayManagement::getInstance();
  const qint64 old = field.load();
  // The map entry and the decode callback go before the port is freed, so frames of the old port
  // no longer reach this device, nor do those of a later owner of the same number.
  if (old > 0) {
    erasePort(old);
    vp().setDecodeCallBack(static_cast<int>(old), nullptr, nullptr);
    pool->freePlayPort(static_cast<int>(old));
  }
  int port = pool->openPlayPort(&v, audio ? &a : nullptr);
  if (port < 1) {
    wait50();
    port = pool->openPlayPort(&v, audio ? &a : nullptr);
  }
  if (port < 1) {
    field.store(-1);
    return -1;
  }
  if (replay) {
    applyHwaccelMode(port);
    applyMultiThreadDecode(port);
  }
  // Set, like the play mode, before startPlay, so that the port does not begin decoding without a
  // receiver.
  vp().setDecodeCallBack(port, &OrvalinkImpl::decodedFrameCallBack, this);
  applyPlayMode(port, isCloudPlayerDevicePtr(dev));
  if (pool->startPlay(port, 0) != 0) {
    wait50();
    if (pool->startPlay(port, 0) != 0) {
      field.store(-1);
      pool->freePlayPort(port);
      return -1;
    }
  }
  // Stored only once the port plays. The callbacks feed packets through this field, so none
  // reaches the new port before it is ready.
  field.store(port);
  if (replay) pool->setSpeed(port, dev->localSource.load() ? 0 : dev->speed.load());
  QMutexLocker l(&mutex);
  portDevices[port] = dev;
  return 0;
}

// Feeds one packet and blocks the calling thread between attempts, which slows a replay to the
// decoder's pace. With 300 attempts there are at most 299 waits of 50 ms, about 15 seconds. Every
// way out returns 0: a packet given up is logged for a replay but not reported to the SDK.
int OrvalinkImpl::inputVideoWithRetries(PlayerDevicePtr dev, int port, const void *data, int length, int frameType,
                                        double ts, int attempts, bool onlyQueueFull, bool replay) {
  int r = 0;
  int n = 0;
  for (;;) {
    ++n;
    // Checked again on each round, like isReplay below, because either may change during a wait;
    // otherwise a stopped replay would keep the thread for all remaining attempts.
    if (moduleExiting()) return 0;
    if (replay) {
      if (!dev->isReplay.load() || port < 0) return 0;
    } else if (port < 0) {
      return 0;
    }
    r = PlayManagement::getInstance()->inputVideoData(port, data, length, frameType, truncTs(ts));
    if (r == 0) return 0;
    // Waiting can only help against a full queue, so with onlyQueueFull any other error drops the
    // packet at once.
    if (onlyQueueFull && r != VP_ERR_QUEUE_FULL) return 0;
    if (n >= attempts) break;
    wait50();
  }
  if (replay && n >= attempts)
    qCDebug(lcDevice, "ReplayData_CB:Video, ret=%d,port=%d,dwBufSize=%d,isKey=%d,timestamp=%f", r, port, length,
            frameType, ts);
  return 0;
}

// Files the device under the handle and, in the same locked step, takes the handle off the ended
// ones, since the SDK may use a number again. The wake is for callbacks waiting in
// streamOfCallback.
void OrvalinkImpl::registerStream(qint64 handle, PlayerDevicePtr dev) {
  {
    QMutexLocker l(&mutex);
    streamDevices[handle] = std::move(dev);
    streamsLetGo.erase(handle);
  }
  streamsChanged.wakeAll();
}

// Ends the way from the handle to its device. Only a handle that was registered is remembered as
// let go of. It does not wait for callbacks that already have the device; those go on with their
// own shared pointer.
void OrvalinkImpl::letGoStream(qint64 handle) {
  {
    QMutexLocker l(&mutex);
    replayKeys.erase(handle);
    if (streamDevices.erase(handle)) streamsLetGo.insert(handle);
  }
  streamsChanged.wakeAll();
}

std::vector<qint64> OrvalinkImpl::letGoReplaysOf(const ReplayKey &key) {
  // Collects the handles and removes them from the maps under one lock. The caller stops them at
  // the SDK afterwards, when the lock is free.
  std::vector<qint64> out;
  {
    QMutexLocker l(&mutex);
    for (auto it = replayKeys.begin(); it != replayKeys.end();) {
      if (!(it->second == key)) {
        ++it;
        continue;
      }
      out.push_back(it->first);
      if (streamDevices.erase(it->first)) streamsLetGo.insert(it->first);
      // erase returns the next entry, which is why the loop head has no step of its own.
      it = replayKeys.erase(it);
    }
  }
  if (!out.empty()) streamsChanged.wakeAll();
  return out;
}

// Finds the device of a callback's handle and waits if the handle may belong to a start whose SDK
// call has not returned yet. Known handles, ended ones, and unknown ones with no start on its way
// are answered without waiting.
PlayerDevicePtr OrvalinkImpl::streamOfCallback(qint64 handle, bool *found) {
  PlayerDevicePtr d = deviceByStream(handle, found);
  if (*found) return d;
  // A stream let go of is over.
  if (streamLetGo(handle)) return nullptr;
  // The two lookups above each took the lock on their own, so things may have changed since. What
  // decides about waiting must be read under the same lock the wait uses.
  QMutexLocker l(&mutex);
  auto it = streamDevices.find(handle);  // registered meanwhile
  *found = it != streamDevices.end();
  if (*found) return it->second;
  // One no start is on its way for is no entry's.
  if (streamsLetGo.count(handle) != 0 || startsEnded == startsBegun) return nullptr;
  // It may be the stream of the start on its way, which registers it once
  // the SDK hands its handle back; a later start's it is not. That start
  // waits for no stream's thread: a stream it replaces was let go of before
  // (and is woken here by that).
  const quint64 awaited = startsBegun;
  if (auto &hook = streamHookForTest()) {
    // The hook runs with the mutex free, so it may register or let go of streams itself; the loop
    // below looks everything up anew.
    l.unlock();
    hook(StreamPoint::CallbackOfUnregistered, handle);
    l.relock();
  }
  for (;;) {
    it = streamDevices.find(handle);
    if (it != streamDevices.end()) {
      *found = true;
      return it->second;
    }
    // With 4 starts begun and 3 ended, awaited is 4. If start 4 ends without registering this
    // handle, startsEnded becomes 4 and the callback gives up, even when start 5 has already
    // begun.
    if (streamsLetGo.count(handle) != 0 || startsEnded >= awaited) return nullptr;
    // Gives up the mutex while it sleeps and has it again on return. The wake may be about another
    // stream, so each condition is tested again.
    streamsChanged.wait(&mutex);
  }
}

int OrvalinkImpl::RealData_CB(int playHandle, int dataType, const void *data, int length, OL_FRAME_INFO *info) {
  if (moduleExiting()) return 0;
  auto self = getInstance();
  bool found = false;
  PlayerDevicePtr dev = self->streamOfCallback(playHandle, &found);
  if (!found) return 0;
  if (!dev) return -1;
  TraceScope t(*dev, "RealData_CB: devId=%s, dataType=%d, len=%d", dev->id.c_str(), dataType, length);
  switch (dataType) {
    case OL_DATA_VIDEO: {
      if (length == 0 || !data) return -1;
      if (!dev->isLive.load()) return 0;
      if (!dev->view()) return -1;
      // Three attempts with two waits hold the thread for about 100 ms at most, then the packet is
      // dropped with 0. The port is read anew each time because a stop may have set it to -1.
      for (int attempt = 0; attempt < 3; ++attempt) {
        const qint64 port = dev->livePort.load();
        if (!dev->isLive.load() || port < 0) return 0;
        if (PlayManagement::getInstance()->inputVideoData(static_cast<int>(port), data, length,
                                                          info ? info->frameType : 0,
                                                          truncTs(info ? info->timeStamp : 0)) == 0)
          return 0;
        if (attempt < 2) wait50();
      }
      return 0;
    }
    case OL_DATA_AUDIO:
      if (length == 0 || !data) return -1;
      return vp().inputAudioData(static_cast<int>(dev->livePort.load()), data, length,
                                 static_cast<uint32_t>(truncTs(info ? info->timeStamp : 0))) == 0
                 ? 0
                 : -1;
    case OL_DATA_MEDIA_HEADER:
      if (!data || length < static_cast<int>(sizeof(OL_MEDIA_HEADER))) return -1;
      // No comparison for live view: each header opens a new port, even one equal to the last.
      return self->openPortFromHeader(dev, static_cast<const OL_MEDIA_HEADER *>(data), PortKind::Live, false);
    default:
      return 0;
  }
}

int OrvalinkImpl::RealData_CB_Cloud(const char *devId, int dataType, const void *data, int length,
                                    OL_WATCH_FRAME_INFO *info) {
  if (moduleExiting() || !devId) return 0;
  char id[64] = {};
  // Takes at most 63 characters; the zeroed array supplies the ending.
  std::memcpy(id, devId, strnlen(devId, sizeof id - 1));
  PlayerDevicePtr dev = Global::getInstance()->findDevice(id, true);  // a cloud watch or replay
  if (!dev) return -1;
  // Packets of one ID may belong to several channels. Those of another channel are not this
  // device's and count as handled; without info there is no channel to check.
  if (dev->isMultiChannelChannel() && info && dev->channel != info->channel) return 0;
  TraceScope t(*dev, "RealData_CB: devId=%s, dataType=%d, len=%d", dev->id.c_str(), dataType, length);
  if (dataType == OL_DATA_VIDEO) {
    if (length == 0 || !data) return -1;
    if (!dev->view()) return -1;
    for (int attempt = 0; attempt < 3; ++attempt) {
      // Cloud packets go to the replay port, the one ReplayData_CB_Cloud opens from the media
      // record.
      const qint64 port = dev->replayPort.load();
      if (port < 0) return 0;
      if (PlayManagement::getInstance()->inputVideoData(static_cast<int>(port), data, length,
                                                        info ? info->frameType : 0,
                                                        truncTs(info ? info->timeStamp : 0)) == 0)
        return 0;
      if (attempt < 2) wait50();
    }
    return 0;
  }
  if (dataType == OL_DATA_AUDIO) {
    if (length == 0 || !data) return -1;
    return vp().inputAudioData(static_cast<int>(dev->replayPort.load()), data, length,
                               static_cast<uint32_t>(truncTs(info ? info->timeStamp : 0))) == 0
               ? 0
               : -1;
  }
  // A media header needs nothing here, since for cloud devices it comes as message 8218 through
  // onAuxResponse.
  return 0;
}

// Takes the packets of replays by handle, and those of record files, which openLocalFile and
// readLocalFrame pass in directly. Data of a device not marked as replaying is dropped with 0.
int OrvalinkImpl::ReplayData_CB(int handle, int dataType, const void *data, int length, OL_FRAME_INFO *info) {
  if (moduleExiting()) return 0;
  auto self = getInstance();
  bool found = false;
  PlayerDevicePtr dev = self->streamOfCallback(handle, &found);
  if (!found) return 0;
  if (!dev) return -1;
  // Skips packets of other channels unless the device accepts any. A packet without info cannot be
  // checked and is let through.
  if (info && dev->isMultiChannelChannel() && info->channel != dev->channel && !dev->acceptAnyChannel.load()) return 0;
  TraceScope t(*dev, "ReplayData_CB: devId=%s, dataType=%d, len=%d", dev->id.c_str(), dataType, length);
  if (!dev->isReplay.load()) return 0;
  const int port = static_cast<int>(dev->replayPort.load());
  switch (dataType) {
    case OL_DATA_VIDEO:
      if (length == 0 || !data) return -1;
      if (!dev->view()) return -1;
      return self->inputVideoWithRetries(dev, port, data, length, info ? info->frameType : 0,
                                         info ? info->timeStamp : 0, 300, true, true);
    case OL_DATA_AUDIO: {
      if (length == 0 || !data) return -1;
      int r = 0;
      const double ts = info ? info->timeStamp : 0;
      // Audio is tried three times whatever the error and then dropped with 0, where video waits
      // through up to 300 attempts for a full queue.
      for (int attempt = 0; attempt < 3; ++attempt) {
        if (moduleExiting()) return 0;
        r = vp().inputAudioData(port, data, length, static_cast<uint32_t>(truncTs(ts)));
        if (r == 0) return 0;
        if (attempt < 2) wait50();
      }
      qCDebug(lcDevice, "ReplayData_CB:Audio, ret=%d,port=%d,dwBufSize=%d,isKey=%d,timestamp=%f", r, port, length, 1,
              ts);
      return 0;
    }
    case OL_DATA_MEDIA_HEADER:
    // Type 3 is read as a media header too and must have at least its size.
    case 3:
      if (!data || length < static_cast<int>(sizeof(OL_MEDIA_HEADER))) return -1;
      return self->openPortFromHeader(dev, static_cast<const OL_MEDIA_HEADER *>(data), PortKind::Replay, true);
    default:
      return 0;
  }
}

int OrvalinkImpl::ReplayData_CB_Cloud(int messageType, const char *data, int length) {
  if (moduleExiting()) return 0;
  // The cloud record (OL_MEDIA_SOURCE_INFO) holds the media header up to and
  // including its audio part; nothing past that is read.
  if (!data || length < static_cast<int>(sizeof(OL_MEDIA_SOURCE_INFO))) return -1;
  char id[33] = {};
  // The 33rd byte stays zero, so an ID that fills all 32 characters still ends.
  std::memcpy(id, data, 32);
  PlayerDevicePtr dev = Global::getInstance()->findDevice(id, true);  // a cloud watch or replay
  if (!dev) return -1;
  TraceScope t(*dev, "ReplayData_CB_Cloud: devId=%s, nMsgType=%d, nDataLen=%d", dev->id.c_str(), messageType, length);
  if (!dev->isReplay.load()) return 0;
  OL_MEDIA_HEADER h;
  std::memset(&h, 0, sizeof h);
  const int at = static_cast<int>(offsetof(OL_MEDIA_SOURCE_INFO, header));
  // Copies no more than the record holds: were the header to start at 100 in a record of 180
  // bytes, at most 80 would be taken. What is missing stays zero from the memset, and the copy is
  // aligned, which the raw bytes need not be.
  std::memcpy(&h, data + at, std::min(sizeof h, static_cast<size_t>(length - at)));
  return getInstance()->openPortFromHeader(dev, &h, PortKind::Replay, false);
}

// Receives decoded frames by port number. Pictures go to the device's view and sound to the
// playback sink, while a port that was erased has no device and gives -1.
int OrvalinkImpl::decodedFrameCallBack(int port, YuvFrameInfo *frame, void *user) {
  if (moduleExiting() || !frame) return 0;
  PlayerDevicePtr dev = getInstance()->deviceByPort(port);
  if (!dev) return -1;
  if (!dev->isLive.load() && dev->livePort.load() >= 0) {
    // The live view has stopped but its port still decodes: stop the cloud
    // watch once, on the GUI thread (devices reached by address have none).
    if (dev->type == 2 && !dev->liveStopPosted.exchange(true) && QCoreApplication::instance()) {
      // ID and stream are copied because the call runs later, on the GUI thread; it then depends
      // neither on the device's lifetime nor on later changes to it.
      const std::string id = dev->id;
      const int stream = dev->streamIndex;
      QMetaObject::invokeMethod(QCoreApplication::instance(), [id, stream] { ol().stopWatchStream(id.c_str(), stream); },
                                Qt::QueuedConnection);
    }
    return 0;
  }
  // The replay has stopped but its port is not released yet, so its remaining frames are dropped.
  if (!dev->isReplay.load() && dev->replayPort.load() >= 0) return 0;
  if (frame->mediaKind == VP_MEDIA_VIDEO && frame->width > 0 && frame->height > 0) {
    PlaybackView *v = dev->view();
    if (!v) return -1;
    // The page may be deleting the view right now: delivery draws only into
    // a view that is not retired and keeps it alive while it draws.
    const int taken = VideoSink::deliver(v, VideoPicture::of(frame));
    // Read as signed 32 bits, to match the int that truncTs gave the decoder: 0xFFFFFFFF becomes
    // -1 and not 4294967295.
    dev->onFrameTime(static_cast<double>(static_cast<int32_t>(frame->timeStamp)));
    // Shown once the view took a picture; one it dropped (not ready to draw,
    // stopped) shows nothing, and a paused view keeps what it showed.
    // A picture that lands after the replay or live view stopped shows
    // nothing of it.
    if (taken == 0 && (dev->isReplay.load() || dev->isLive.load())) dev->pictureShown.store(true);
    return 0;
  }
  if (frame->mediaKind == VP_MEDIA_AUDIO) {
    // Sound is sorted by view index, not by device. Without a sink it is dropped and still counts
    // as handled.
    if (AudioSink *a = DeviceHost::instance().playbackAudio()) a->inputData(dev->viewIndex.load(), frame);
    return 0;
  }
  return 0;
}

int OrvalinkImpl::handleDeviceStatus(int loginHandle, int packedCode, const char *text) {
  // Called inside the device-message callback: the answer's request ID and
  // the replay the layer tells of are the ones in hand.
  Global::getInstance()->postDeviceResponse(loginHandle, packedCode, text, OL_Loc_AnswerRequestId(),
                                            OL_Loc_MessageReplay());
  return 0;
}

int OrvalinkImpl::onDeviceStatus(int loginHandle, int packedCode, const char *text, void *) {
  if (moduleExiting()) return 0;
  return getInstance()->handleDeviceStatus(loginHandle, packedCode, text);
}

int OrvalinkImpl::onAuxResponse(int type, const char *data, int length) {
  if (moduleExiting()) return 0;
  // The media record is handled inside the callback, so its port is opened before this returns.
  // All other messages are only posted.
  if (type == 8218) return ReplayData_CB_Cloud(type, data, length);
  quint64 ownStart = 0;
  // 0 means that no start for this ID was on its way. The length is checked first, because up to
  // 32 bytes are read for the ID.
  if (type == 8227 && data && length >= 32) {
    const std::string id(data, strnlen(data, 32));
    auto self = getInstance();
    // Held for the lookup only; it is released at the end of this block, before the answer is
    // posted.
    QMutexLocker l(&self->mutex);
    auto it = self->cloudStartsOnTheWay.find(id);
    if (it != self->cloudStartsOnTheWay.end()) ownStart = it->second;
  }
  Global::getInstance()->postCloudResponse(type, data, length, ownStart);
  return 0;
}

int OrvalinkImpl::onDeviceEvent(int loginHandle, int eventCode, const char *text, void *) {
  if (moduleExiting()) return 0;
  // The event keeps its login handle and no device is looked up here, so one for a login already
  // forgotten is posted as well.
  Global::getInstance()->postDeviceEvent(loginHandle, eventCode, text);
  return 0;
}
