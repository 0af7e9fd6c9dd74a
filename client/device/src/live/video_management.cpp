#include "device/live/video_management.h"

#include <QSet>

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/decoder_options.h"
#include "core/device_registry.h"
#include "core/log_categories.h"
#include "core/log_writer.h"
#include "core/module_signal_ctrl.h"
#include "device/device_host.h"
#include "device/live/play_management.h"
#include "device/playback/global.h"
#include "device/playback/player_device.h"
#include "device/sdk/sdk_calls.h"
#include "device/video_sink.h"

namespace {

// A registered record kept alive for the duration of a callback; null when the
// client core is exiting, has no registry, or the record is gone.
DevInfoPtr guardRecord(const ORV_DEV_INFO *dev) {
  DeviceHost &host = DeviceHost::instance();
  if (host.exiting() || !dev) return nullptr;
  DeviceRegistry *reg = host.registry();
  if (!reg) return nullptr;
  return reg->acquireDevInfo(dev);
}

int paneCount(LiveStreamSession &s) {
  QMutexLocker l(&s.mtxStreamWnd);
  return s.lstStreamWnd.size();
}

// The recording engine's place in a stream's sink list: it keeps the stream
// open but takes no pictures (the engine reads the stream's packets).
class EngineHold : public VideoSink {
 public:
  int takePicture(const VideoPicture &) override { return -1; }
};
VideoSink *engineHold() {
  static EngineHold *hold = new EngineHold;  // decoder threads compare with it until the process ends
  return hold;
}

// Sinks that are not shown, and the decoder ports that wait for a key frame
// since their sinks were hidden.
struct ShownState {
  QMutex lock;
  QSet<VideoSinkRef> hidden;  // by serial: a later sink at a hidden one's address is shown
  QSet<int> waitingForKey;
};
ShownState &shownState() {
  static ShownState s;
  return s;
}

// Entries of sinks deleted while still listed: they take nothing, but would
// keep the stream counted as watched. Caller holds the list's lock.
void dropGoneSinks(LiveStreamSession &s) {
  for (int i = s.lstStreamWnd.size() - 1; i >= 0; --i)
    if (!VideoSink::exists(s.lstStreamWnd.at(i))) s.lstStreamWnd.removeAt(i);
}

// The sink lists change, and their sinks hear of it, under the list's lock,
// which the decoder holds while it hands a picture out: a sink is told Joined
// before its first picture and Left after its last, and once removePane
// returns no picture of the stream reaches it.
bool removePane(LiveStreamSession &s, const VideoSinkRef &wnd) {
  QMutexLocker l(&s.mtxStreamWnd);
  const bool removed = s.lstStreamWnd.removeAll(wnd) > 0;
  if (removed) VideoSink::deliverState(wnd, VideoStreamState::Left);
  dropGoneSinks(s);
  return removed;
}

void appendPaneOnce(LiveStreamSession &s, const VideoSinkRef &wnd) {
  QMutexLocker l(&s.mtxStreamWnd);
  dropGoneSinks(s);
  if (s.lstStreamWnd.contains(wnd)) return;
  s.lstStreamWnd.append(wnd);
  VideoSink::deliverState(wnd, VideoStreamState::Joined);
}

int cloudHandleOf(const ORV_DEV_INFO *dev) {
  const long v = std::strtol(fieldBytes(dev->key).constData(), nullptr, 10);
  return v > 0 && v <= 0x7fffffff ? static_cast<int>(v) : 1;
}

// Configures and starts a freshly opened live port.
void startLivePort(ORV_DEV_INFO *dev, int port, bool withEvents) {
  applyHwaccelMode(port);
  applyMultiThreadDecode(port);
  vp().setDecodeCallBack(port, &VideoManagement::funDecodeCallBack, dev);
  if (withEvents) vp().setPlayEventCallBack(port, &VideoManagement::funPlayEventCallBack, dev);
  applyPlayMode(port, isCloudDevice(dev));
  PlayManagement::getInstance()->startPlay(port, 0);
}

// Releases the slot's port (callback cleared first); caller holds the slot lock.
void releasePortLocked(LiveStreamSession &s) {
  const int port = s.iPlayPort;
  if (port > 0) {
    vp().setDecodeCallBack(port, nullptr, nullptr);
    PlayManagement::getInstance()->stopPlayPort(port);
    PlayManagement::getInstance()->freePlayPort(port);
  }
  s.iPlayPort = 0;
  s.bPortStarted = false;
}

// Opens the slot's port from a media header (saved or just received).
int openPortFromMediaHeader(ORV_DEV_INFO *dev, int stream, const OL_MEDIA_HEADER *h, bool withEvents,
                            const char *who) {
  LiveStreamSession &s = dev->stream[stream];
  QMutexLocker l(VideoManagement::slotLock(dev, stream));
  releasePortLocked(s);
  const int port = PlayManagement::getInstance()->getPlayPort(h->videoPresent ? &h->video : nullptr,
                                                              h->audioPresent ? &h->audio : nullptr);
  if (port < 1) {
    writeLog(0, "%s getPlayPort failed portId=%d \n", who, port);
    return -1;
  }
  s.iPlayPort = port;
  startLivePort(dev, port, withEvents);
  s.bPortStarted = true;
  return 0;
}

// Closes a slot whatever panes it still holds (the other stream of a switch).
void closeSlot(ORV_DEV_INFO *dev, int o) {
  LiveStreamSession &s = dev->stream[o];
  int handle;
  {
    QMutexLocker l(VideoManagement::slotLock(dev, o));
    releasePortLocked(s);
    handle = s.iStreamHandle;
    s.iStreamHandle = 0;
    s.bStarted = false;
  }
  if (isCloudDevice(dev)) {
    if (handle != 0) ol().stopWatchStream(dev->key, o);
  } else {
    ol().locStopRealPlay(handle);
  }
}

// Feeds one cloud frame to slot idx of dev. forward: audio of channel 1 of a
// multi-channel device whose sound is off goes on to channel 2's record.
int feedWatchFrame(ORV_DEV_INFO *dev, int idx, int dataType, const void *data, int length,
                   const OL_WATCH_FRAME_INFO *info, bool forward) {
  LiveStreamSession &s = dev->stream[idx];
  if (paneCount(s) == 0) return -3;
  if (dataType == OL_DATA_VIDEO) {
    // No pane of this stream is shown: nothing to decode or draw.
    if (!VideoManagement::takeVideoFrame(s, info->frameType == 1)) return 0;
    const int port = s.iPlayPort;
    const int code = PlayManagement::getInstance()->inputVideoData(port, data, length, info->frameType, info->timeStamp);
    if (code != 0) writeLog(0, "VP_InputVideoData return error code=%d,lPlayPort=%d\n", code, port);
  } else if (dataType == OL_DATA_AUDIO) {
    if (s.bSound) {
      const int code =
          vp().inputAudioData(s.iPlayPort, data, length, static_cast<uint32_t>(static_cast<int64_t>(info->timeStamp)));
      if (code != 0) writeLog(0, "VP_InputAudioData return error code=%d,", code);
    } else if (forward && dev->channelNo == 1 && isMultiChannelDevice(dev)) {
      char key[100];
      std::snprintf(key, sizeof key, "%s-CH-2", dev->devId);
      DeviceRegistry *reg = DeviceHost::instance().registry();
      DevInfoPtr ch2 = reg ? reg->devInfo(QString::fromLatin1(key)) : nullptr;
      if (!ch2) return -1;
      // Channel 2's stream of the same kind, else the one it has open.
      int to = ch2->stream[idx].iStreamHandle > 0 ? idx : (ch2->stream[1 - idx].iStreamHandle > 0 ? 1 - idx : -1);
      if (to < 0) return -2;
      return feedWatchFrame(ch2.get(), to, dataType, data, length, info, false);
    }
  }
  return 0;
}

// The stream-aware watch route: installed by the first manager, removed by
// the last one.
QMutex g_routeMutex;
int g_managers = 0;
std::atomic<bool> g_streamRoute{false};

}  // namespace

bool VideoManagement::watchStreamRouteInstalled() { return g_streamRoute.load(); }

QMutex *VideoManagement::slotLock(const ORV_DEV_INFO *dev, int stream) {
  static QMutex locks[64];
  const uintptr_t h = (reinterpret_cast<uintptr_t>(dev) >> 4) * 2 + static_cast<uintptr_t>(stream & 1);
  return &locks[h % 64];
}

VideoManagement::VideoManagement() {
  if (AudioSink *a = DeviceHost::instance().liveAudio()) a->setIdentity(1);
  QMutexLocker l(&g_routeMutex);
  if (g_managers++ == 0)
    g_streamRoute.store(ol().setWatchStreamCallBack(&VideoManagement::funWatchStreamCallBack, nullptr) == 0);
}

VideoManagement::~VideoManagement() {
  QMutexLocker l(&g_routeMutex);
  if (--g_managers == 0) {
    // Returns once no call of the route is running.
    ol().setWatchStreamCallBack(nullptr, nullptr);
    g_streamRoute.store(false);
  }
}

VideoManagement::PlayTarget VideoManagement::playTarget(const ORV_DEV_INFO *dev, int stream) {
  PlayTarget t;
  const QByteArray key = fieldBytes(dev->key);
  if (dev->type == DEV_KIND_LOCAL_NVR && dev->channelNo > 0) {
    t.url = "zel://" + key;
    t.streamCode = (dev->channelNo - 1) | (stream << 8) | OL_STREAM_CODE_NVR;
    return t;
  }
  t.url = dev->type == DEV_KIND_LOCAL ? "zel://" + key : key;
  t.streamCode = stream;
  if (dev->type == DEV_KIND_LOCAL && isMultiChannelDevice(dev) && dev->channelNo > 0) t.channelIndex = dev->channelNo - 1;
  return t;
}

// Stores a slot's stream handle; caller holds the slot lock.
static void setStreamHandleLocked(ORV_DEV_INFO *dev, int stream, int handle) {
  if (DeviceRegistry *reg = DeviceHost::instance().registry())
    reg->setStreamHandle(dev, stream, handle);
  else
    dev->stream[stream].iStreamHandle = handle;
}

// Asks the cloud for the watch of a slot whose handle is set.
static void openWatch(ORV_DEV_INFO *dev, int stream) {
  dev->eWatchError = ol().addWatch(dev->key, stream, 0, 1);
  qCDebug(lcDevice, "OL_AddWatch, devID=%s, stream=%ld, pDevInfo->eWatchError=%d", dev->key,
          static_cast<long>(dev->stream[stream].iStreamHandle), dev->eWatchError);
  if (dev->type == DEV_KIND_CLOUD_NVR) {
    PlayerDevicePtr entry = Global::getInstance()->findDevice(dev->key);
    if (entry && entry->systemConfigText().empty()) {
      ol().sendCommandByChannel(dev->key, 1020, "", dev->channelNo - 1);
      ol().sendCommand(dev->key, 1800, "");
    }
  }
}

int VideoManagement::addWatch(ORV_DEV_INFO *dev, int stream) {
  if (!dev || stream < 0 || stream > 1) return -1;
  {
    // The handle first: the start answer and the first frames, which come on
    // other threads, find the slot open.
    QMutexLocker l(slotLock(dev, stream));
    setStreamHandleLocked(dev, stream, cloudHandleOf(dev));
  }
  openWatch(dev, stream);
  return 0;
}

// Opening, joining, leaving and closing a stream are each one step under the
// slot's lock: the first caller sets the handle (the stream is opening from
// then on) and every later caller, on any thread, joins that stream; no
// second SDK stream is opened beside it.
int VideoManagement::startVideo(ORV_DEV_INFO *dev, VideoSink *wnd, int stream) {
  if (!dev || !wnd || stream < 0 || stream > 1) return -1;
  LiveStreamSession &s = dev->stream[stream];
  bool watch = false;
  bool opened = false;
  int handle = 0;
  {
    QMutexLocker l(slotLock(dev, stream));
    if (s.iStreamHandle == 0) {
      s.bStarted = true;
      // The pane joins before the open, so the first packets find it.
      appendPaneOnce(s, wnd);
      if (isCloudDevice(dev)) {
        // The start answer and the first frames, which come on other
        // threads, find the slot open.
        setStreamHandleLocked(dev, stream, cloudHandleOf(dev));
        watch = true;
      } else {
        // The lock is held across the open (which does not wait for
        // callbacks): a packet that arrives before the handle is stored
        // waits for it.
        const PlayTarget t = playTarget(dev, stream);
        OL_REALPLAY_PARAM p{dev->rtspPort, 1, t.streamCode, dev, t.channelIndex};
        handle = ol().locRealPlayEx(dev->loginHandle, t.url.constData(), dev->user, dev->password,
                                    &VideoManagement::funRealDataCallBack, &p, "");
        // Through the registry, so that a look-up by this handle finds the record.
        setStreamHandleLocked(dev, stream, handle);
        opened = true;
        qCDebug(lcDevice, "startVideo: loginHandle=%d, url=%s, user=%s, stream=%d, handle=%d", dev->loginHandle,
                t.url.constData(), dev->user, stream, handle);
      }
    } else if (!s.bPortStarted) {
      PlayManagement::getInstance()->freePlayPort(s.iPlayPort);
      s.iPlayPort = 0;
      OL_MEDIA_HEADER h;
      std::memcpy(&h, s.mediaHeader, sizeof h);
      const int port = PlayManagement::getInstance()->getPlayPort(h.videoPresent ? &h.video : nullptr,
                                                                  h.audioPresent ? &h.audio : nullptr);
      if (port < 1) return -1;
      s.iPlayPort = port;
      applyHwaccelMode(port);
      applyMultiThreadDecode(port);
      vp().setDecodeCallBack(port, &VideoManagement::funDecodeCallBack, dev);
      applyPlayMode(port, isCloudDevice(dev));
      PlayManagement::getInstance()->startPlay(port, 0);
      s.bPortStarted = true;
    }
    appendPaneOnce(s, wnd);
  }
  if (watch) openWatch(dev, stream);
  // The registered record of that key too, when dev is a copy of it.
  if (opened)
    if (DeviceRegistry *reg = DeviceHost::instance().registry())
      reg->setStreamHandle(fieldText(dev->key), dev, stream, handle);
  return 0;
}

int VideoManagement::stopVideo(ORV_DEV_INFO *dev, VideoSink *wnd, int stream, bool mayRelease) {
  if (!dev || stream < 0 || stream > 1) return -1;
  LiveStreamSession &s = dev->stream[stream];
  const int entryHandle = s.iStreamHandle;
  qCDebug(lcDevice) << "[stopVideo] ENTER: dev=" << dev->key << " type=" << stream << " widget=" << wnd
                    << " lstStreamWnd.size=" << paneCount(s) << " iStreamHandle=" << entryHandle;
  int handle = 0;
  {
    // The last pane's leave and the close are one step: a start that joins
    // meanwhile either comes before it (and the stream stays) or after it
    // (and opens anew).
    QMutexLocker l(slotLock(dev, stream));
    removePane(s, wnd);
    if (paneCount(s) == 0) {
      s.bStarted = false;
      if (s.iPlayPort > 0) {
        qCDebug(lcDevice) << "PlayManagementSingleton.stop" << s.iPlayPort;
        releasePortLocked(s);
        s.iRealPlayResult = 0;
      }
      handle = s.iStreamHandle;
      s.iStreamHandle = 0;
      s.bPortStarted = false;
    }
  }
  if (handle != 0) {
    if (isCloudDevice(dev)) {
      qCDebug(lcDevice) << "OL_StopWatch" << dev->key << stream;
      ol().stopWatchStream(dev->key, stream);
      // A battery device sleeps again only once neither stream plays.
      const bool otherOpen = dev->stream[1 - stream].iStreamHandle != 0;
      const bool netOk = dev->NetWorkMode == 0 || (dev->NetWorkMode == 2 && dev->onlineStatus4g == 1);
      if (mayRelease && !otherOpen && isLowPowerDevice(dev) && !DeviceHost::instance().patrolOn() && netOk)
        ol().releaseLowPowerDevice(dev->devId);
    } else {
      ol().locStopRealPlay(handle);
    }
  }
  qCDebug(lcDevice) << "[stopVideo] EXIT: lstStreamWnd.size=" << paneCount(s) << " iStreamHandle=" << entryHandle
                    << " OL_Loc_StopRealPlay/OL_StopWatch called=" << (s.iStreamHandle == 0);
  return 0;
}

int VideoManagement::switchStream(ORV_DEV_INFO *dev, VideoSink *wnd, int stream) {
  if (!dev || !wnd || stream < 0 || stream > 1) return -1;
  const int o = stream == 1 ? 0 : 1;
  removePane(dev->stream[o], wnd);
  closeSlot(dev, o);
  return startVideo(dev, wnd, stream);
}

int VideoManagement::switchAllStream(ORV_DEV_INFO *dev, int stream) {
  if (!dev || stream < 0 || stream > 1) return -1;
  const int o = stream == 1 ? 0 : 1;
  QList<VideoSinkRef> moved;
  {
    QMutexLocker l(&dev->stream[o].mtxStreamWnd);
    dropGoneSinks(dev->stream[o]);
    moved = dev->stream[o].lstStreamWnd;
    dev->stream[o].lstStreamWnd.clear();
    for (const VideoSinkRef &p : moved) VideoSink::deliverState(p, VideoStreamState::Left);
  }
  closeSlot(dev, o);
  int r = 0;
  for (const VideoSinkRef &p : moved) {
    // A sink deleted meanwhile (from its Left) starts nothing.
    if (VideoSink::exists(p)) r = startVideo(dev, p.sink, stream);
  }
  return r;
}

int VideoManagement::replaceStreamWnd(ORV_DEV_INFO *dev, VideoSink *oldWnd, VideoSink *newWnd, int stream) {
  if (!dev || !oldWnd || !newWnd || stream < 0 || stream > 1) return -1;
  LiveStreamSession &s = dev->stream[stream];
  const VideoSinkRef oldRef(oldWnd), newRef(newWnd);
  QMutexLocker l(&s.mtxStreamWnd);
  dropGoneSinks(s);
  const int at = s.lstStreamWnd.indexOf(oldRef);
  const bool removed = s.lstStreamWnd.removeAll(oldRef) > 0;
  if (removed && oldWnd != newWnd) VideoSink::deliverState(oldRef, VideoStreamState::Left);
  if (!s.lstStreamWnd.contains(newRef)) {
    if (at >= 0 && at <= s.lstStreamWnd.size())
      s.lstStreamWnd.insert(at, newRef);
    else
      s.lstStreamWnd.append(newRef);
    if (!removed || oldWnd != newWnd) VideoSink::deliverState(newRef, VideoStreamState::Joined);
  }
  return 0;
}

int VideoManagement::startRecordStream(ORV_DEV_INFO *dev, int stream) {
  // Set first, so a media header arriving meanwhile sees the engine's hold.
  const bool wasHeld = dev && stream >= 0 && stream <= 1 && dev->stream[stream].bEngineRecord;
  if (dev && stream >= 0 && stream <= 1) dev->stream[stream].bEngineRecord = true;
  const int r = startVideo(dev, engineHold(), stream);
  if (r != 0 && dev && stream >= 0 && stream <= 1 && !wasHeld) dev->stream[stream].bEngineRecord = false;
  if (dev) DeviceHost::instance().updateDeviceStatus(dev);
  return r;
}

int VideoManagement::stopRecordStream(ORV_DEV_INFO *dev, int stream) {
  const int r = stopVideo(dev, engineHold(), stream, true);
  if (dev && stream >= 0 && stream <= 1) dev->stream[stream].bEngineRecord = false;
  if (dev) DeviceHost::instance().updateDeviceStatus(dev);
  return r;
}

int VideoManagement::startRecord(ORV_DEV_INFO *dev, int stream, const char *pathUtf8, RecordStop *refused,
                                 int folderFd) {
  if (refused) *refused = RecordStop{};
  if (!pathUtf8 || !dev || stream < 0 || stream > 1) return -1;
  int r;
  if (isCloudDevice(dev)) {
    if (folderFd >= 0 && !ol().startRecordAt) return -1;
    r = folderFd >= 0 ? ol().startRecordAt(dev->key, folderFd, pathUtf8, 10) : ol().startRecord(dev->key, pathUtf8, 10);
    ol().makeKeyFrame(dev->key, 0);
  } else if (folderFd >= 0) {
    // Every file of the recording is made in the folder the caller reached,
    // never in what its path leads to later.
    if (!ol().locStartRecordAt) return -1;
    r = ol().locStartRecordAt(dev->stream[stream].iStreamHandle, folderFd, pathUtf8, 1800, 6000);
    ol().locRecordKeyFrame(dev->loginHandle, stream, dev->channelNo);
  } else {
    r = ol().locStartRecord(dev->stream[stream].iStreamHandle, pathUtf8, 1800, 6000);
    ol().locRecordKeyFrame(dev->loginHandle, stream, dev->channelNo);
  }
  if (r == 0) dev->stream[stream].bManualRecord = true;
  // A file that could not be made is noted by the layer as a recording that
  // stopped at once and wrote nothing.
  if (r != 0 && refused && recordState(dev, stream, refused) != -1) *refused = RecordStop{};
  return r;
}

int VideoManagement::stopRecord(ORV_DEV_INFO *dev, int stream) {
  if (!dev || stream < 0 || stream > 1) return -1;
  const int r = isCloudDevice(dev) ? ol().stopRecord(dev->key) : ol().locStopRecord(dev->stream[stream].iStreamHandle);
  dev->stream[stream].bManualRecord = false;
  emit ModuleSignalCtrl::getInstance()->signalStopManualRecord();
  return r;
}

int VideoManagement::recordState(ORV_DEV_INFO* dev, int stream, RecordStop* stop) {
  if (!dev || stream < 0 || stream > 1) return 0;
  OL_RECORD_STOP layer{};
  // A cloud device's recording is the key's; a local one's the stream's.
  const int r = isCloudDevice(dev) ? ol().getRecordStop(dev->key, &layer)
                                   : ol().locGetRecordStop(dev->stream[stream].iStreamHandle, &layer);
  layer.keptPath[sizeof layer.keptPath - 1] = '\0';
  if (stop && r != OL_ERR_ARG) stop->keptFile = QString::fromUtf8(layer.keptPath);
  if (stop) {
    stop->parts.clear();
    if (!isCloudDevice(dev) && ol().locGetRecordPart) {
      char path[4096];
      const int handle = dev->stream[stream].iStreamHandle;
      const int count = ol().locGetRecordPart(handle, 0, nullptr, 0, nullptr);
      for (int i = 0; i < count && i < 10000; ++i) {
        int state = 0;
        if (ol().locGetRecordPart(handle, i, path, static_cast<int>(sizeof path), &state) <= i) break;
        stop->parts.append({QString::fromUtf8(path), state == 1, state == 0});
      }
    }
    // A cloud stream's recording is one file (its gaps are inside it): the
    // one the layer names, as a layer does that names only its first file.
    if (stop->parts.isEmpty() && r != OL_ERR_ARG && !stop->keptFile.isEmpty())
      stop->parts.append({stop->keptFile, true, false});
  }
  if (r == 1) return 1;
  if (r == OL_ERR_IO) {
    if (stop) readRecordStop(layer, stop);
    return -1;
  }
  return 0;
}

QStringList VideoManagement::RecordStop::keptParts() const {
  QStringList out;
  for (const Part &p : parts)
    if (p.kept && !p.path.isEmpty()) out << p.path;
  return out;
}

void VideoManagement::readRecordStop(const OL_RECORD_STOP &layer, RecordStop *stop) {
  stop->cause = layer.cause == OL_RECORD_STOP_DISK_FULL     ? RecordStop::DiskFull
                : layer.cause == OL_RECORD_STOP_FOLDER_GONE ? RecordStop::FolderGone
                                                            : RecordStop::WriteFailed;
  stop->fileKept = layer.fileKept != 0;
  stop->err = layer.err;
  stop->reason = QString::fromUtf8(layer.reason, static_cast<int>(qstrnlen(layer.reason, sizeof layer.reason - 1)));
}

int VideoManagement::login(ORV_DEV_INFO *dev) {
  if (!dev) return -1;
  if (isCloudDevice(dev)) return 0;
  OL_LOGIN_INFO info{dev->key, dev->devPort, dev->user, dev->password, isOnvifOrRtspDevice(dev) ? 1 : 0, 0};
  const int h = ol().locLogin(&info);
  if (DeviceRegistry *reg = DeviceHost::instance().registry())
    reg->setLoginHandle(dev, h > 0 ? h : 0);
  else
    dev->loginHandle = h > 0 ? h : 0;
  auto *rec = new DeviceEventRecord{dev->loginHandle, 2, nullptr, kLoginStartedValue};
  if (!DeviceHost::instance().postToMainWindow(kEventNvrChannels, reinterpret_cast<qint64>(rec), 0)) delete rec;
  return 0;
}

int VideoManagement::logout(ORV_DEV_INFO *dev) {
  if (!dev) return -1;
  if (isCloudDevice(dev)) return 0;
  if (dev->loginHandle > 0) {
    ol().locLogout(dev->loginHandle);
    dev->loginHandle = 0;
  }
  return 0;
}

int VideoManagement::setTimeSync(ORV_DEV_INFO *dev, bool enable, int interval, int maxError) {
  if (!dev) return -1;
  if (isCloudDevice(dev)) return 0;
  ol().locSetTimeSync(dev->loginHandle, enable ? 1 : 0, interval, maxError);
  return 0;
}

int VideoManagement::setAudioFormat(ORV_DEV_INFO *dev) {
  if (!dev) return -1;
  AudioSink *a = DeviceHost::instance().liveAudio();
  if (a && dev->audioSampleRate != 0) a->setAudioFormat(dev->audioSampleRate, dev->audioSampleSize, dev->audioChannels);
  return 0;
}

bool VideoManagement::canPlayAudio() const {
  AudioSink *a = DeviceHost::instance().liveAudio();
  return a == nullptr || a->canPlay();
}

int VideoManagement::startAudioPlay() {
  if (AudioSink *a = DeviceHost::instance().liveAudio()) a->startPlay(1);
  return 0;
}

int VideoManagement::stopAudioPlay() {
  if (AudioSink *a = DeviceHost::instance().liveAudio()) a->stopPlay(1);
  return 0;
}

// ---------------------------------------------------------------------------
// The data path.

int VideoManagement::funRealDataCallBack(int streamHandle, int dataType, const void *data, int length,
                                         OL_FRAME_INFO *info) {
  if (!info || !data) return -1;
  auto *dev = static_cast<ORV_DEV_INFO *>(info->user);
  DevInfoPtr keep = guardRecord(dev);
  if (!keep) return -1;
  int idx = -1;
  if (streamHandle != 0) {
    if (dev->stream[0].iStreamHandle == streamHandle)
      idx = 0;
    else if (dev->stream[1].iStreamHandle == streamHandle)
      idx = 1;
  }
  if (idx < 0 && streamHandle != 0) {
    // A stream being opened right now: its handle is stored under the slot lock.
    for (int i = 0; i < 2 && idx < 0; ++i) {
      if (!dev->stream[i].bStarted) continue;
      QMutexLocker l(slotLock(dev, i));
      if (dev->stream[i].iStreamHandle == streamHandle) idx = i;
    }
  }
  if (idx < 0) return -2;
  LiveStreamSession &s = dev->stream[idx];
  const int panes = paneCount(s);
  if (panes == 0) return -3;
  switch (dataType) {
    case OL_DATA_MEDIA_HEADER: {
      if (length < static_cast<int>(sizeof(OL_MEDIA_HEADER))) return -1;
      OL_MEDIA_HEADER h;
      std::memcpy(&h, data, sizeof h);
      {
        QMutexLocker l(slotLock(dev, idx));
        std::memcpy(s.mediaHeader, &h, sizeof h);
      }
      if (s.bEngineRecord && panes == 1) return 0;
      if (h.audioPresent) {
        dev->audioSampleRate = h.audio.sampleRate;
        dev->audioSampleSize = h.audio.bitsPerSample;
        dev->audioChannels = h.audio.channels;
        dev->capAudioSupport = true;
      }
      return openPortFromMediaHeader(dev, idx, &h, true, "funRealDataCallBack");
    }
    case OL_DATA_VIDEO: {
      if (s.bEngineRecord) {
        if (RecordStreamSink *e = DeviceHost::instance().recordEngine()) e->inputRealStreamData(dev, 0, data, length, info);
        if (panes == 1) return 0;
      }
      // No pane of this stream is shown: nothing to decode or draw.
      if (!VideoManagement::takeVideoFrame(s, info->frameType == 1)) return 0;
      const int port = s.iPlayPort;
      const int code = PlayManagement::getInstance()->inputVideoData(port, data, length, info->frameType, info->timeStamp);
      if (code != 0)
        writeLog(0, "funRealDataCallBack() VP_InputVideoData return error code=%d\xEF\xBC\x8ClPlayPort=%d\n", code, port);
      return 0;
    }
    case OL_DATA_AUDIO: {
      if (s.bEngineRecord) {
        if (RecordStreamSink *e = DeviceHost::instance().recordEngine()) e->inputRealStreamData(dev, 1, data, length, info);
        if (panes == 1) return 0;
      }
      if (s.bSound) {
        const int port = s.iPlayPort;
        const int code = vp().inputAudioData(port, data, length, static_cast<uint32_t>(static_cast<int64_t>(info->timeStamp)));
        if (code != 0) writeLog(0, "funRealDataCallBack() VP_InputAudioData return error code=%d,lPlayPort=%d,", code, port);
      }
      return 0;
    }
    case OL_DATA_STREAM_GAP: {
      if (length < static_cast<int>(sizeof(OL_STREAM_GAP))) return -1;
      OL_STREAM_GAP gap;
      std::memcpy(&gap, data, sizeof gap);
      writeLog(0, "funRealDataCallBack() stream gap, dev=%s, stream=%d, reason=%d, silentMs=%d\n",
               fieldBytes(dev->key).constData(), idx, gap.reason, gap.silentMs);
      if (s.bEngineRecord)
        if (RecordStreamSink *e = DeviceHost::instance().recordEngine()) e->realStreamGap(dev, gap);
      {
        // The panes hear of every gap, drawn or not: a manual recording the
        // layer cut there goes on in a new file, and its pane tells it.
        const VideoStreamState state = gap.reason == OL_GAP_SILENCE ? VideoStreamState::NoVideo : VideoStreamState::Lost;
        QMutexLocker l(&s.mtxStreamWnd);
        VideoSink *const hold = engineHold();
        for (const VideoSinkRef &sink : qAsConst(s.lstStreamWnd))
          if (sink.sink != hold) VideoSink::deliverState(sink, state);
      }
      return 0;
    }
    case OL_DATA_STREAM_REFUSED: {
      if (length < static_cast<int>(sizeof(OL_STREAM_REFUSAL))) return -1;
      OL_STREAM_REFUSAL refusal;
      std::memcpy(&refusal, data, sizeof refusal);
      writeLog(0, "funRealDataCallBack() the device refused to open the stream, dev=%s, stream=%d, status=%d, "
                  "asked again in %d ms\n",
               fieldBytes(dev->key).constData(), idx, refusal.status, refusal.retryMs);
      QMutexLocker l(&s.mtxStreamWnd);
      VideoSink *const hold = engineHold();
      for (const VideoSinkRef &sink : qAsConst(s.lstStreamWnd))
        if (sink.sink != hold) VideoSink::deliverState(sink, VideoStreamState::Refused);
      return 0;
    }
    default:
      return 0;
  }
}

int VideoManagement::funWatchDataCallBack(const char *devId, int dataType, const void *data, int length,
                                          OL_WATCH_FRAME_INFO *info) {
  if (!devId || !data || !info) return -1;
  // The stream-aware route has these frames, with their stream.
  if (g_streamRoute.load()) return 0;
  DeviceHost &host = DeviceHost::instance();
  if (host.exiting() || !host.registry()) return -1;
  DevInfoPtr keep = host.registry()->devInfo(QString::fromLatin1(devId, static_cast<int>(strnlen(devId, 64))));
  if (!keep) return -1;
  ORV_DEV_INFO *dev = keep.get();
  const int idx = dev->stream[0].iStreamHandle > 0 ? 0 : (dev->stream[1].iStreamHandle > 0 ? 1 : -1);
  if (idx < 0) return -2;
  return feedWatchFrame(dev, idx, dataType, data, length, info, true);
}

int VideoManagement::funWatchStreamCallBack(const char *devId, int stream, int dataType, const void *data,
                                            int length, const OL_WATCH_FRAME_INFO *info, void *) {
  if (!devId || !data || !info) return -1;
  if (stream != 0 && stream != 1) return 0;  // a replay or a download
  DeviceHost &host = DeviceHost::instance();
  if (host.exiting() || !host.registry()) return -1;
  DevInfoPtr keep = host.registry()->devInfo(QString::fromLatin1(devId, static_cast<int>(strnlen(devId, 64))));
  if (!keep) return -1;
  ORV_DEV_INFO *dev = keep.get();
  if (dev->stream[stream].iStreamHandle <= 0) return -2;
  return feedWatchFrame(dev, stream, dataType, data, length, info, true);
}

int VideoManagement::onStreamStartInfo(const char *data, int length) {
  if (!data || length < kStreamStartInfoSize) return -1;
  DeviceHost &host = DeviceHost::instance();
  if (!host.registry()) return -1;
  char devId[33] = {};
  std::memcpy(devId, data, 32);
  DevInfoPtr keep = host.registry()->devInfo(QString::fromLatin1(devId));
  if (!keep) return -1;
  ORV_DEV_INFO *dev = keep.get();
  int32_t err, kind;
  std::memcpy(&err, data + 32, 4);
  std::memcpy(&kind, data + 52, 4);
  VideoStreamHeader v;
  AudioStreamHeader a;
  std::memcpy(&v, data + 76, sizeof v);
  std::memcpy(&a, data + 392, sizeof a);
  // The stream the answer is about, for a failure too: a sub stream's
  // failure is its own (its pane retries), never the main stream's.
  if (v.streamIndex != 0 && v.streamIndex != 1) return -2;
  if (err != 0) {
    dev->stream[v.streamIndex].iRealPlayResult = err;
    return err;
  }
  if (v.codecDataLength < 0 || v.codecDataLength > static_cast<int>(sizeof v.codecData)) return -1;
  const int idx = v.streamIndex;
  LiveStreamSession &s = dev->stream[idx];
  const int panes = paneCount(s);
  if (s.iStreamHandle <= 0 || panes == 0) return -3;
  if (s.bEngineRecord && panes == 1) return 0;
  s.iRealPlayResult = 0;
  const bool audio = kind == 256 || kind == 257;
  if (audio) {
    dev->audioSampleRate = a.sampleRate;
    dev->audioSampleSize = a.bitsPerSample;
    dev->audioChannels = a.channels;
    dev->capAudioSupport = true;
  }
  QMutexLocker l(slotLock(dev, idx));
  releasePortLocked(s);
  const int port = PlayManagement::getInstance()->openPlayPort(&v, audio ? &a : nullptr);
  if (port < 1) return -1;
  s.iPlayPort = port;
  startLivePort(dev, port, true);
  s.bPortStarted = true;
  return 0;
}

int VideoManagement::funDecodeCallBack(int port, YuvFrameInfo *frame, void *user) {
  auto *dev = static_cast<ORV_DEV_INFO *>(user);
  DevInfoPtr keep = guardRecord(dev);
  if (!keep || !frame) return -1;
  if (frame->mediaKind == VP_MEDIA_AUDIO) {
    if (AudioSink *a = DeviceHost::instance().liveAudio()) a->inputData(1, frame);
    return 0;
  }
  int idx = dev->stream[0].iPlayPort == port ? 0 : (dev->stream[1].iPlayPort == port ? 1 : -1);
  if (idx < 0 || port <= 0) return -1;
  const VideoPicture picture = VideoPicture::of(frame);
  LiveStreamSession &s = dev->stream[idx];
  VideoSink *const hold = engineHold();
  // Under the list's lock: a sink taken off the stream gets no later picture.
  QMutexLocker l(&s.mtxStreamWnd);
  for (const VideoSinkRef &sink : qAsConst(s.lstStreamWnd)) {
    if (sink.sink == hold) continue;
    VideoSink::deliver(sink, picture);
  }
  return 0;
}

int VideoManagement::funPlayEventCallBack(int port, int event, int value1, int value2, void *user) {
  auto *dev = static_cast<ORV_DEV_INFO *>(user);
  DevInfoPtr keep = guardRecord(dev);
  if (!keep) return -1;
  if (port <= 0 || (dev->stream[0].iPlayPort != port && dev->stream[1].iPlayPort != port)) return -1;
  auto *rec = new PlayerExceptionRecord;
  rec->port = port;
  rec->event = event;
  rec->value1 = value1;
  rec->value2 = value2;
  rec->key = fieldText(dev->key);
  rec->channel = dev->channelNo;
  if (!DeviceHost::instance().postToMainWindow(kEventPlayerException, reinterpret_cast<qint64>(rec), 0)) delete rec;
  return 0;
}

void VideoManagement::setWindowShown(const VideoSink *wnd, bool shown) {
  if (!wnd) return;
  const VideoSinkRef ref(const_cast<VideoSink *>(wnd));  // only its serial is read
  ShownState &st = shownState();
  QMutexLocker l(&st.lock);
  if (shown)
    st.hidden.remove(ref);
  else
    st.hidden.insert(ref);
}

bool VideoManagement::isWindowShown(const VideoSink *wnd) {
  const VideoSinkRef ref(const_cast<VideoSink *>(wnd));
  ShownState &st = shownState();
  QMutexLocker l(&st.lock);
  return !st.hidden.contains(ref);
}

bool VideoManagement::takeVideoFrame(LiveStreamSession &s, bool keyFrame) {
  QList<VideoSinkRef> panes;
  {
    QMutexLocker l(&s.mtxStreamWnd);
    panes = s.lstStreamWnd;
  }
  ShownState &st = shownState();
  QMutexLocker l(&st.lock);
  bool shown = s.bManualRecord;
  for (const VideoSinkRef &w : panes) shown = shown || !st.hidden.contains(w);
  const int port = s.iPlayPort;
  if (!shown) {
    st.waitingForKey.insert(port);
    return false;
  }
  if (st.waitingForKey.contains(port)) {
    if (!keyFrame) return false;
    st.waitingForKey.remove(port);
  }
  return true;
}
