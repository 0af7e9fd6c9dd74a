/*
 * Holds one playback entry, a device or one of its channels, and drives its live view, its replay
 * and its record calendar. Device work goes through OrvalinkImpl with self(), and localSource
 * decides whether replay, its control and the month search take the device path or the one for
 * files on this PC. Local files are read on the entry's own thread in localReplayLoop, which other
 * methods steer through replayMutex, m_wakeCount and replayWake. recordsMutex guards the day lists
 * and the current record, from which pictureTime and position give the play time.
 */
#include "device/playback/player_device.h"

#include "core/record_folders.h"

#include "core/error_texts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "core/module_signal_ctrl.h"
#include "device/device_host.h"
#include "device/live/play_management.h"
#include "device/playback/global.h"
#include "device/playback/orvalink_impl.h"
#include "device/sdk/sdk_calls.h"
#include "core/log_categories.h"
#include "os/time_text.h"

// ---------------------------------------------------------------------------
// PlayerLoginInfo

std::string PlayerLoginInfo::text(int offset, int size) const {
  // Stops at the first zero byte or at size, so a field filled to its last byte is read without
  // running into the next one.
  const char *p = reinterpret_cast<const char *>(bytes + offset);
  return std::string(p, strnlen(p, static_cast<size_t>(size)));
}

// Clears the whole field first, so no tail of a longer old value remains, then copies at most size
// - 1 bytes to keep a closing zero: a value of 10 bytes in a field of 8 keeps its first 7. size
// must be at least 1.
void PlayerLoginInfo::setText(int offset, int size, const std::string &value) {
  std::memset(bytes + offset, 0, static_cast<size_t>(size));
  std::memcpy(bytes + offset, value.data(), std::min(value.size(), static_cast<size_t>(size - 1)));
}

int32_t PlayerLoginInfo::word(int offset) const {
  int32_t v;
  // Copied rather than read through a cast pointer, since offset need not be aligned for an
  // int32_t.
  std::memcpy(&v, bytes + offset, 4);
  return v;
}

void PlayerLoginInfo::setWord(int offset, int32_t value) { std::memcpy(bytes + offset, &value, 4); }

// ---------------------------------------------------------------------------
// Construction and ownership

namespace {

// Deleter of the shared pointer, run on whichever thread drops the last reference. The choice of
// thread matters because the destructor waits for the replay thread to end.
void deleteOnOwnThread(PlayerDevice *d) {
  QThread *here = QThread::currentThread();
  if (here == d->thread()) {
    delete d;
  } else if (QCoreApplication::instance() && d->thread() == QCoreApplication::instance()->thread()) {
    // Queued, so the delete runs later from the main thread's event loop. This also covers the
    // replay thread letting go last.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [d] { delete d; }, Qt::QueuedConnection);
  } else if (here == d) {
    // The replay thread itself let go last, as it can when its short hold in localReplayLoop ends.
    // A QThread must not be destroyed while it runs, so a helper thread deletes it and waits there
    // for run() to return.
    std::thread([d] { delete d; }).detach();
  } else {
    delete d;
  }
}

// Null stands for currentDay; an empty string does not, it is a key of its own.
std::string dayText(const std::string &currentDay, const char *day) { return day ? std::string(day) : currentDay; }

}  // namespace

// The deleter travels with the pointer, so the last release goes through deleteOnOwnThread
// wherever it happens. localReplayLoop also needs this shared ownership, as weak_from_this() finds
// no owner without it.
PlayerDevicePtr PlayerDevice::create() { return PlayerDevicePtr(new PlayerDevice(), &deleteOnOwnThread); }

// An entry is made for every device of a list (two for each: the device
// playback's and the local replay's), most of which never replay: what only
// a replay or a record search needs is made when it is first used.
PlayerDevice::PlayerDevice() {
  loginInfo.setRtspPort(554);
  loginInfo.setDevicePort(8091);
  user = defaultDeviceUser();
  password = defaultDevicePassword();
}

void PlayerDevice::listenForReplayControls() {
  // The pause and skip requests name a replay port; before its first replay
  // port an entry has none of them to answer.
  if (m_replayControlsHeard.exchange(true)) return;
  // The exchange above lets only the first call through, even if two threads come at once. A
  // second connect would run each slot twice for one signal.
  connect(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalSkipPlay, this, &PlayerDevice::slotSkipPlay);
  connect(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalPausePlay, this, &PlayerDevice::slotPausePlay);
}

// Made by the first search and then reused, which lets continueRecordFileSearch go on from the
// paging state that searchRecordFiles left.
ArchiveQuery &PlayerDevice::recordQuery() {
  if (!archiveQuery) archiveQuery = std::make_unique<ArchiveQuery>();
  return *archiveQuery;
}

PlayerDevice::~PlayerDevice() {
  glView.store(nullptr);
  d3dView.store(nullptr);
  {
    std::lock_guard<std::mutex> l(replayMutex);
    stopRequested.store(true);
    // Changed under the mutex, so a loop that has just tested its condition but is not yet asleep
    // cannot miss the notify.
    ++m_wakeCount;
  }
  replayWake.notify_all();
  // The loop must have ended before the members it uses are destroyed. A thread waiting for itself
  // would never return, hence the test.
  if (QThread::currentThread() != this) wait();
  m_channels.clear();
  parentDevice.reset();
}

// ---------------------------------------------------------------------------
// Identity and kinds

std::string PlayerDevice::getDisplayName() const {
  // A channel goes by its own name, cut to 511 bytes of UTF-8, or by a number counted from 1:
  // channel 0 without a name gives CH_01.
  if (parentDevice || channel >= 0) {
    if (!channelName.isEmpty()) {
      QByteArray u = channelName.toUtf8();
      return std::string(u.constData(), static_cast<size_t>(std::min(u.size(), 511)));
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "CH_%02d", channel + 1);
    return buf;
  }
  return name.empty() ? loginInfo.keyText() : name;
}

std::string PlayerDevice::getRecordFolderName() const {
  const std::string key = loginInfo.keyText();
  if (!parentDevice) return key;
  // A device's folder is its key alone; a channel's also depends on its number and this flag. For
  // the second group of types bit 0 of feature decides: type 2 with feature 3 sets the flag, with
  // feature 2 it does not.
  const bool nvrKind = type == 1 || type == 3;
  const bool multiKind = (type == 0 || type == 2 || type == 4 || type == 8) && (feature & 1u);
  return recfolder::deviceFolderName(QString::fromStdString(key), nvrKind || multiKind, channel).toStdString();
}

// Channels count from 0 but the id from 1: device ABC with channel 0 gives ABC-CH-1. getChannel
// compares this text, so a channel must be added under an id of this form to be found.
std::string PlayerDevice::makeChannelId(const char *devId, int channel) {
  return std::string(devId ? devId : "") + "-CH-" + std::to_string(channel + 1);
}

void PlayerDevice::setMediaSourceInfo(const MediaSourceInfo *info) {
  if (!info) return;
  if (!mediaSourceInfo) mediaSourceInfo = std::make_unique<MediaSourceInfo>();
  // A flat byte copy, so MediaSourceInfo must stay trivially copyable. The caller's object need
  // not outlive the call.
  std::memcpy(mediaSourceInfo.get(), info, sizeof(MediaSourceInfo));
}

static bool singleKind(int t) { return t == 0 || t == 2 || t == 4 || t == 8; }

bool PlayerDevice::isMultiChannelDevice() const { return !parentDevice && singleKind(type) && (feature & 1u); }
bool PlayerDevice::isMultiChannelChannel() const { return parentDevice && singleKind(type) && (feature & 1u); }
// Bit 0 of feature is not looked at, so this also holds for an entry that isMultiChannelDevice
// accepts.
bool PlayerDevice::isSingleDevice() const { return !parentDevice && singleKind(type); }
bool PlayerDevice::isNvr() const { return !parentDevice && (type == 1 || type == 3); }
bool PlayerDevice::isNvrChannel() const { return parentDevice && (type == 1 || type == 3); }
bool PlayerDevice::isOnvifOrRtsp() const { return type == 4 || type == 8; }
// A cloud entry counts as online whatever its login. For the others only the entry's own handle
// counts, not its parent's as in loggedIn().
bool PlayerDevice::isOnline() const { return isCloudPlayerDevice(this) || loginHandle.load() != 0; }

// ---------------------------------------------------------------------------
// Channels

void PlayerDevice::addChannel(PlayerDevicePtr ch) {
  if (!ch) return;
  for (auto &kv : m_channels)
    if (kv.first == ch->id) return;
  // Device and channel now hold each other, so neither is freed by dropping outside references
  // alone. release() breaks the ring by clearing m_channels. A channel whose id is already listed
  // never gets here and keeps its parent.
  ch->parentDevice = self();
  m_channels.emplace_back(ch->id, ch);
}

PlayerDevicePtr PlayerDevice::getChannel(int ch) const {
  const std::string cid = makeChannelId(id.c_str(), ch);
  for (auto &kv : m_channels)
    if (kv.first == cid) return kv.second;
  return nullptr;
}

std::vector<std::pair<std::string, PlayerDevicePtr>> PlayerDevice::getChannels() const { return m_channels; }

// channelStates holds one digit for each channel number: with 102, channel 0 is online, channel 1
// is offline and channel 2 has a wrong password, its online flag left as it was. A channel past
// the end of the text counts as 0. State 1 marks the password right only if the caller says the
// device is logged in.
void PlayerDevice::applyChannelStatus(bool loggedIn) {
  for (size_t i = 0; i < m_channels.size(); ++i) {
    PlayerDevicePtr c = getChannel(static_cast<int>(i));
    if (!c) continue;
    const int d = i < channelStates.size() ? channelStates[i] - '0' : 0;
    if (d == 0) {
      c->online = false;
    } else if (d == 1) {
      c->online = true;
      if (loggedIn) c->passwordCorrect = true;
    } else if (d == 2) {
      c->passwordCorrect = false;
    }
  }
}

// The ids are rebuilt from this entry's own id and the place in the list, so the third channel
// ends in -CH-3 whatever it had before. newId goes only into the serial and the login info.
void PlayerDevice::renameChannels(const std::string &newId) {
  std::vector<std::pair<std::string, PlayerDevicePtr>> rebuilt;
  for (size_t p = 0; p < m_channels.size(); ++p) {
    PlayerDevicePtr c = m_channels[p].second;
    c->id = makeChannelId(id.c_str(), static_cast<int>(p));
    c->serial = newId;
    c->loginInfo.setDeviceId(newId);
    rebuilt.emplace_back(c->id, c);
  }
  m_channels.swap(rebuilt);
}

void PlayerDevice::release() {
  auto g = Global::getInstance();
  // A copy keeps the channels alive and the loop valid even if m_channels changes while they are
  // removed.
  auto chans = m_channels;
  for (auto &kv : chans) {
    if (localSource.load())
      g->removeLocalDevice(kv.second);
    else
      g->removeDevice(kv.second);
  }
  m_channels.clear();
  stopRealPlay();
  stopReplay();
  // For a local entry stopReplay has already done this. The call also ends a replay thread still
  // running in an entry that a search has since switched to the device.
  stopLocalReplay();
  logout();
  // Cleared last, because the stop calls above still reach the view through view().
  glView.store(nullptr);
  d3dView.store(nullptr);
}

// ---------------------------------------------------------------------------
// Login, live view, sound

QString PlayerDevice::deviceName() const {
  // A channel carries its device's name: it is shown by its own.
  if (parentDevice) return QString::fromStdString(getDisplayName());
  if (!name.empty()) return QString::fromStdString(name);
  return QString::fromStdString(getDisplayName());
}

bool PlayerDevice::loggedIn() const {
  // A cloud entry counts as logged in while the cloud accepts its password; an
  // entry reached by address while it (or its device entry) holds a login.
  if (isCloudPlayerDevice(this)) return passwordCorrect;
  if (loginHandle.load() != 0) return true;
  return parentDevice && parentDevice->loginHandle.load() != 0;
}

QString PlayerDevice::dataPlanText() const { return getDataPlanStatusText(remind, isBinder, comboType, isLifeFree); }

// The result can be null, as it is after release(), so callers test it before use.
PlaybackView *PlayerDevice::view() const {
  return DeviceHost::instance().renderWithDirect3D() ? d3dView.load() : glView.load();
}

int PlayerDevice::login() {
  if (loginHandle.load() != 0) return static_cast<int>(loginHandle.load());
  return OrvalinkImpl::getInstance()->login(self());
}

int PlayerDevice::logout() {
  // Without a handle of its own, or with borrowedLogin set, no logout is sent and the result is 0.
  if (loginHandle.load() == 0 || borrowedLogin.load()) return 0;
  return OrvalinkImpl::getInstance()->logout(self());
}

int PlayerDevice::startRealPlay() {
  // The view is let render before the stream starts, to be ready for the first picture;
  // stopRealPlay takes the reverse order.
  if (PlaybackView *v = view()) v->setStopRender(false);
  return OrvalinkImpl::getInstance()->startRealPlay(self());
}

int PlayerDevice::stopRealPlay() {
  const int r = OrvalinkImpl::getInstance()->stopRealPlay(self());
  if (PlaybackView *v = view()) v->setStopRender(true);
  return r;
}

// Gives 0 with or without a view, so the result does not tell whether a picture was taken.
int PlayerDevice::capture(const char *path) {
  if (PlaybackView *v = view()) v->capture(path);
  return 0;
}

// header must point to at least sizeof audioParam bytes in that layout. A null header keeps the
// last format and starts the sound with it; a sample rate of 0 means there is none yet, and
// nothing starts.
void PlayerDevice::setAudioParam(const void *header) {
  if (header) std::memcpy(&audioParam, header, sizeof audioParam);
  AudioSink *a = DeviceHost::instance().playbackAudio();
  if (a && audioParam.sampleRate != 0) {
    a->setAudioFormat(audioParam.sampleRate, audioParam.bitsPerSample, audioParam.channels);
    a->startPlay(viewIndex.load());
  }
}

void PlayerDevice::stopAudio() {
  if (AudioSink *a = DeviceHost::instance().playbackAudio()) a->stopPlay(viewIndex.load());
}

void PlayerDevice::setAudioPaused(bool pause) {
  if (AudioSink *a = DeviceHost::instance().playbackAudio()) a->setPause(pause);
}

// ---------------------------------------------------------------------------
// Searches

int PlayerDevice::searchLocalDayRecords() {
  {
    std::lock_guard<std::mutex> l(recordsMutex);
    // Switched under recordsMutex, so pictureTime, which chooses its base by this flag under the
    // same lock, does not see it change halfway.
    localSource.store(true);
  }
  return OrvalinkImpl::getInstance()->searchLocalDayRecords(self());
}

int PlayerDevice::searchRemoteDayRecords() {
  {
    std::lock_guard<std::mutex> l(recordsMutex);
    // Emptied together with the switch to the device, so records of local files are not taken for
    // the device's while its answer is awaited.
    dayListLocked(currentDay).clear();
    localSource.store(false);
  }
  return OrvalinkImpl::getInstance()->searchDayRecords(self());
}

int PlayerDevice::searchRecordFiles(const char *startTime, const char *endTime, const char *mediaType, int stream,
                                    int page) {
  {
    std::lock_guard<std::mutex> l(recordsMutex);
    dayListLocked(currentDay).clear();
    localSource.store(false);
  }
  ArchiveQuery &q = recordQuery();
  q.StartTime = startTime ? startTime : "";
  q.EndTime = endTime ? endTime : "";
  q.MediaType = mediaType ? mediaType : "";
  q.StreamIndex = stream;
  // Page 0 begins a new search; a later page keeps the paging state built up so far.
  if (page == 0) q.restartPaging();
  q.Page = page;
  q.clearResults();
  return q.send(self());
}

// True only if a further page was asked for; false means that there is none to fetch or that the
// send failed. Unlike searchRecordFiles it leaves the day's list alone, so records from earlier
// pages stay.
bool PlayerDevice::continueRecordFileSearch(int parseResult, const QByteArray &answer) {
  ArchiveQuery &q = recordQuery();
  if (!q.nextPage(parseResult, answer)) return false;
  q.clearResults();
  return q.send(self()) >= 0;
}

int PlayerDevice::searchMonthRecords(const char *month) {
  const std::string key = month ? std::string(month) : currentDay;
  {
    // The list emptied is the month's own ("yyyyMM"), never the list of a
    // day named to ask for its month: on the 1st that is the day shown, and
    // its recordings went from the time line and its replay at every month
    // search.
    std::lock_guard<std::mutex> l(recordsMutex);
    // A day such as 20240315 gives 202403, and a key of six characters stays as it is. The search
    // below still gets the whole key.
    dayListLocked(key.substr(0, 6)).clear();
  }
  auto impl = OrvalinkImpl::getInstance();
  return localSource.load() ? impl->searchLocalMonthRecords(self(), key.c_str())
                            : impl->searchMonthRecords(self(), key.c_str());
}

int PlayerDevice::sendRequest3500(quint32 *requestId) {
  return OrvalinkImpl::getInstance()->sendRequest3500(self(), requestId);
}

// ---------------------------------------------------------------------------
// Replay control

static std::string timeText(qint64 ms) {
  // The text holds whole seconds, so a time passed through it loses its milliseconds.
  return os::timeText(QDateTime::fromMSecsSinceEpoch(ms), "yyyyMMddHHmmss").toStdString();
}

// Pictures of the old position that may still arrive after a seek (the
// socket's, the stream's and the decoder's queues) before the play time is
// taken from the pictures again whatever they show.
static constexpr int kMaxStaleFrames = 75;

// Starts the wait for a sought position: until onFrameTime sees a picture of it, getPlayTime on a
// device entry answers with the sought time. m_seekFrom keeps the play time before the seek, or -1
// for a new stream, whose first picture already counts. A null or unreadable time stores 0, which
// means no wait.
void PlayerDevice::expectPosition(const char *time, bool newStream) {
  const QDateTime at = time ? os::dateTimeFromText(QString::fromLatin1(time), "yyyyMMddHHmmss") : QDateTime();
  m_seekFrom.store(newStream ? -1 : pictureTime());
  m_staleFrames.store(0);
  // Stored last: onFrameTime tests this value before it reads the other two, so they must be in
  // place by then.
  m_soughtTime.store(at.isValid() ? at.toMSecsSinceEpoch() : 0);
}

void PlayerDevice::noteAsleep(qint64 layerTimeMs) {
  if (layerTimeMs > 0) {
    m_sleepTime.store(layerTimeMs);
    return;
  }
  qint64 none = 0;
  // Stores the present time only if none is held yet, so finding the device asleep again keeps the
  // first moment. A time given by the caller replaces the held one.
  m_sleepTime.compare_exchange_strong(none, QDateTime::currentMSecsSinceEpoch());
}

int PlayerDevice::startReplay(const char *time) {
  aboutToFinish.store(false);
  m_endNoticePosted.store(false);
  replayTime = time ? time : "";
  // Position and sought time are set before the start goes out, so a picture that arrives during
  // the call is measured against the new replay.
  position.store(0);
  expectPosition(time, true);
  if (PlaybackView *v = view()) {
    v->recordPlayVideo();
    v->setStopRender(false);
  }
  const int r = OrvalinkImpl::getInstance()->startReplay(self(), time);
  if (r == -304) noteAsleep();  // found asleep by the replay's own start
  Global::getInstance()->notifyDevStatusChange(self());
  return r;
}

int PlayerDevice::startRecordReplay(const char *recordPath) {
  if (!recordPath) return -1;
  aboutToFinish.store(false);
  m_endNoticePosted.store(false);
  // A path names a file on this PC: only a local-playback entry replays it.
  if (!localSource.load()) return -1;
  return startLocalReplay(recordPath);
}

int PlayerDevice::restartReplay() {
  auto impl = OrvalinkImpl::getInstance();
  // Calls the SDK layer's stop, not this class's stopReplay, so the view keeps its text and
  // recording and the sound is not stopped between the two streams.
  impl->stopReplay(self());
  // Again from the last picture's time of day (positions of a device replay
  // are times of the day, not offsets into the record).
  if (position.load() != 0) replayTime = timeText(pictureTime());
  expectPosition(replayTime.c_str(), true);
  const int r = impl->startReplay(self(), replayTime.c_str());
  if (r == -304) noteAsleep();  // fell asleep while it replayed: found so now
  return r;
}

int PlayerDevice::stopReplay() {
  if (localSource.load()) return stopLocalReplay();
  if (PlaybackView *v = view()) {
    v->setDevId(QString());
    v->setOsdText(QString());
    v->recordStopVideo(id, failReason);
    v->setPaused(false);
    v->setStopRender(true);
  }
  stopAudio();
  // Ends any wait for a sought position, so the play time comes from the pictures again.
  m_soughtTime.store(0);
  return OrvalinkImpl::getInstance()->stopReplay(self());
}

// How value is read depends on code. For a seek (5) on a device entry it is a pointer to
// yyyyMMddHHmmss text cast to an integer, which must stay valid during the call; on a local entry
// it is the number given to seekLocalFile. For other codes it is a plain number, raised to 0 if
// negative for codes 3 and 4.
int PlayerDevice::controlReplay(int code, intptr_t value) {
  if ((code == 3 || code == 4) && value < 0) value = 0;
  const char *seek = code == 5 && !localSource.load() ? reinterpret_cast<const char *>(value) : nullptr;
  // A seek that does not go out leaves the play time and the resume point as
  // they were (they are set first: the sought pictures may come at once).
  const std::string replayTimeBefore = replayTime;
  const qint64 soughtBefore = m_soughtTime.load(), seekFromBefore = m_seekFrom.load();
  const int staleBefore = m_staleFrames.load();
  // Only type 1 moves the resume point here; restartReplay falls back on it when no picture has
  // come.
  if (code == 5 && type == 1 && !localSource.load() && seek) replayTime = seek;
  if (seek) expectPosition(seek, false);
  // The view's wait for pictures and the sound follow the command: a device
  // command that did not go out leaves them as they were.
  const auto follow = [this, code] {
    if (PlaybackView *v = view()) v->setCheckWaitEnabled(code != 6);
    if (AudioSink *a = DeviceHost::instance().playbackAudio()) a->setPause(code == 6);
  };
  if (localSource.load()) {
    follow();
    return controlLocalReplay(code, value);
  }
  // The position of a seek travels as text in seek, so the number is 0 rather than a pointer cut
  // to an int.
  const int param = code == 5 ? 0 : static_cast<int>(value);
  const int r = OrvalinkImpl::getInstance()->controlReplay(self(), code, param, seek);
  if (r == 0) {
    follow();
  } else if (seek) {
    replayTime = replayTimeBefore;
    m_seekFrom.store(seekFromBefore);
    m_staleFrames.store(staleBefore);
    // Put back last, in the order expectPosition uses, so a picture arriving meanwhile does not
    // meet the old sought time with the new start or count.
    m_soughtTime.store(soughtBefore);
  }
  return r;
}

int PlayerDevice::seekReplayTo(const char *time) { return controlReplay(5, reinterpret_cast<intptr_t>(time)); }

void PlayerDevice::setPlaySpeed(int s) {
  // The local loop reads the speed afresh at each picture, so a change takes hold without waking
  // it.
  speed.store(s);
  // A file on this PC is paced by the replay loop itself; only a device's
  // stream, which keeps its own pace, goes through the port's pacer.
  PlayManagement::getInstance()->setSpeed(static_cast<int>(replayPort.load()), localSource.load() ? 0 : s);
}

void PlayerDevice::slotPausePlay(int port, bool bPausePlay) {
  // The signal reaches each listening entry, and only the one with this port answers. Ports below
  // 1 are refused first, so an entry whose replayPort is 0 does not react to a request for port 0.
  if (port < 1 || port != replayPort.load()) return;
  controlReplay(bPausePlay ? 1 : 2, 0);
}

void PlayerDevice::slotSkipPlay(int port, double timestamp) {
  if (port < 1 || port != replayPort.load()) return;
  qint64 base = 0;
  {
    std::lock_guard<std::mutex> l(recordsMutex);
    auto &list = dayListLocked(currentDay);
    if (!list.empty()) base = list.front()->startTime;
  }
  // timestamp is in milliseconds from the start of the day's first record: with that at 08:00:00,
  // 90000 seeks to 08:01:30. The lock must be free by now, because the seek reaches pictureTime,
  // which takes recordsMutex again.
  const std::string t = timeText(static_cast<qint64>(base + timestamp));
  qCDebug(lcDevice, "replay seek: time=%s", t.c_str());
  seekReplayTo(t.c_str());
}

void PlayerDevice::onFrameTime(double t) {
  // Position 0 is kept to mean that no picture has come yet, so such times are not stored.
  if (t <= 0) return;
  position.store(t);
  if (const qint64 sought = m_soughtTime.load()) {
    // The first picture of the sought position ends the wait: one of a new
    // stream, or one at (or past) the position that the old one had not
    // reached (a seek back: the old pictures lie beyond the old play time).
    const qint64 from = m_seekFrom.load();
    const qint64 shown = dayStartTime + static_cast<qint64>(t);
    // For a seek back from 10:00:00 to 09:00:00, an old picture of 10:00:01 is past the sought
    // time but not before the old one, so it is stale; one of 09:00:00 is fresh. For a seek
    // forward to 11:00:00, the first picture from 10:59:59 on is fresh, the 1000 being one second
    // of slack.
    const bool fresh = from < 0 || (shown >= sought - 1000 && (sought >= from || shown < from));
    if (fresh || m_staleFrames.fetch_add(1) + 1 >= kMaxStaleFrames) m_soughtTime.store(0);
  }
  ArchiveRecordPtr rec;
  {
    std::lock_guard<std::mutex> l(recordsMutex);
    rec = m_currentRecord;
  }
  if (!localSource.load() || !rec || !singleKind(type)) return;
  // Milliseconds left in the record, as a local file's picture times count from the record's
  // start.
  const qint64 left = static_cast<qint64>(rec->duration - t);
  if (left <= 0) {
    // The exchange lets one notice out for each end, though more pictures may follow. playState is
    // tested first, so a nonzero state does not use the notice up. A picture back inside the
    // record, or setCurrentRecord, arms it again.
    if (playState.load() == 0 && !m_endNoticePosted.exchange(true)) {
      Global::getInstance()->postLocalPlaybackRequest(3, id.c_str(), 0, Global::localSideOf(*this), nullptr);
      aboutToFinish.store(true);
    }
    return;
  }
  m_endNoticePosted.store(false);
  if (left < 3000) {
    if (!aboutToFinish.exchange(true))
      qCDebug(lcDevice, "name=%s, replay about finish, diff=%lld", getDisplayName().c_str(), static_cast<long long>(left));
    return;
  }
  // A seek back out of the last three seconds withdraws the flag.
  aboutToFinish.store(false);
}

qint64 PlayerDevice::getPlayTime() {
  if (!localSource.load()) {
    if (const qint64 sought = m_soughtTime.load()) return sought;
  }
  return pictureTime();
}

qint64 PlayerDevice::pictureTime() {
  std::lock_guard<std::mutex> l(recordsMutex);
  if (localSource.load()) {
    const double start = m_currentRecord ? static_cast<double>(m_currentRecord->startTime) : 0.0;
    return static_cast<qint64>(start + position.load());
  }
  double base = static_cast<double>(dayStartTime);
  auto &list = dayListLocked(currentDay);
  // Before the first picture the play time is the start of the day's first record; after it,
  // positions count from dayStartTime.
  if (position.load() == 0 && !list.empty()) base = static_cast<double>(list.front()->startTime);
  return static_cast<qint64>(base + position.load());
}

bool PlayerDevice::isReplayAboutToFinish() {
  std::lock_guard<std::mutex> l(recordsMutex);
  auto &list = dayListLocked(currentDay);
  // Only the day's last record can be about to finish: with 5 records, index 3 still has one after
  // it, as 3 + 1 < 5.
  if (list.empty() || m_currentRecordIndex + 1 < static_cast<int>(list.size()) || !m_currentRecord) return false;
  if (type == 0 || type == 2 || isOnvifOrRtsp())
    return static_cast<qint64>(m_currentRecord->duration - position.load()) < 3000;
  if (isNvrChannel()) {
    const auto &last = list.back();
    return static_cast<qint64>(last->startTime + last->duration - position.load()) < 74000;
  }
  return false;
}

bool PlayerDevice::playNextRecord() {
  std::lock_guard<std::mutex> l(recordsMutex);
  auto &list = dayListLocked(currentDay);
  // At the last record nothing changes. An index of -1 moves on to the first one. No file is
  // opened here, only the current record and the position change.
  if (m_currentRecordIndex + 1 >= static_cast<int>(list.size())) return false;
  ++m_currentRecordIndex;
  m_currentRecord = list[static_cast<size_t>(m_currentRecordIndex)];
  position.store(0);
  return true;
}

// ---------------------------------------------------------------------------
// Record calendar

std::vector<ArchiveRecordPtr> &PlayerDevice::dayListLocked(const std::string &day) { return m_dayRecords[day]; }

void PlayerDevice::noteCloudDaySearch(const std::string &day, const PlayerDevicePtr &copy) {
  CloudDaySearch ask;
  ask.day = day;
  ask.forCopy = copy != nullptr;
  ask.copy = copy;
  std::lock_guard<std::mutex> l(recordsMutex);
  // Searches are taken back oldest first. Past kMaxCloudDaySearches the oldest are dropped, so
  // those that never get an answer cannot make the queue grow without end.
  m_cloudDaysAsked.push_back(std::move(ask));
  while (m_cloudDaysAsked.size() > kMaxCloudDaySearches) m_cloudDaysAsked.pop_front();
}

PlayerDevice::CloudDaySearch PlayerDevice::takeCloudDaySearch() {
  std::lock_guard<std::mutex> l(recordsMutex);
  if (m_cloudDaysAsked.empty()) return CloudDaySearch();
  CloudDaySearch ask = std::move(m_cloudDaysAsked.front());
  m_cloudDaysAsked.pop_front();
  return ask;
}

void PlayerDevice::addDayRecord(ArchiveRecordPtr rec, const char *day) {
  if (!rec) return;
  std::lock_guard<std::mutex> l(recordsMutex);
  auto &list = dayListLocked(dayText(currentDay, day));
  // Kept by start, the place found by halving: records placed one by one in
  // time order each go in at once. Before the first of an equal start, so of
  // two with one start the later given comes first.
  auto it = std::lower_bound(list.begin(), list.end(), rec->startTime,
                             [](const ArchiveRecordPtr &r, int64_t start) { return r->startTime < start; });
  list.insert(it, std::move(rec));
}

void PlayerDevice::setDayRecords(std::vector<ArchiveRecordPtr> recs, const char *day) {
  // Nulls go first, since the sort reads startTime through every pointer.
  recs.erase(std::remove(recs.begin(), recs.end(), nullptr), recs.end());
  // By start; of two with one start, the later given first (as addDayRecord).
  std::reverse(recs.begin(), recs.end());
  // Given A then B with one start, the reversal makes it B, A, and a stable sort keeps that order;
  // a plain sort might not.
  std::stable_sort(recs.begin(), recs.end(),
                   [](const ArchiveRecordPtr &a, const ArchiveRecordPtr &b) { return a->startTime < b->startTime; });
  // The sorting is done on the caller's list before this, so the lock is held only while the list
  // is replaced.
  std::lock_guard<std::mutex> l(recordsMutex);
  dayListLocked(dayText(currentDay, day)) = std::move(recs);
}

void PlayerDevice::clearDayRecords(const char *day) {
  std::lock_guard<std::mutex> l(recordsMutex);
  dayListLocked(dayText(currentDay, day)).clear();
}

std::vector<ArchiveRecordPtr> PlayerDevice::getDayRecords(const char *day) {
  std::lock_guard<std::mutex> l(recordsMutex);
  // Returns a copy of the list, so callers can walk it without the lock, while the records
  // themselves are shared. Asking for an unknown day enters an empty list for it in the map.
  return dayListLocked(dayText(currentDay, day));
}

ArchiveRecordPtr PlayerDevice::getDayRecord(int index) {
  std::lock_guard<std::mutex> l(recordsMutex);
  auto &list = dayListLocked(currentDay);
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<size_t>(index)];
}

int PlayerDevice::indexOfRecordAt(qint64 time) {
  const auto list = getDayRecords();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]->contains(time)) return static_cast<int>(i);
  return -1;
}

// Unlike indexOfRecordAt, a time in a gap gives the next record. With records from 08:00 to 09:00
// and from 10:00 to 11:00, 09:30 gives index 1, while 11:30 gives -1 as nothing starts later.
int PlayerDevice::findRecordIndex(qint64 time) {
  const auto list = getDayRecords();
  int best = -1;
  qint64 bestDist = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i]->contains(time)) return static_cast<int>(i);
    const qint64 d = list[i]->startTime - time;
    if (d > 0 && (best < 0 || d < bestDist)) {
      best = static_cast<int>(i);
      bestDist = d;
    }
  }
  return best;
}

void PlayerDevice::setMonthRecordFlags(const char *month, const char *dayFlags) {
  // An empty answer leaves the flags already held for the month. The month text is the key as
  // given, so getMonthRecordFlags must be asked with the same form.
  if (!month || !dayFlags || !*dayFlags) return;
  m_monthFlags[month] = dayFlags;
}

std::string PlayerDevice::getMonthRecordFlags(const char *month) const {
  if (!month) return {};
  auto it = m_monthFlags.find(month);
  return it == m_monthFlags.end() ? std::string() : it->second;
}

void PlayerDevice::setCurrentRecord(ArchiveRecordPtr rec, int index) {
  // Record and index change under one lock, so methods that read both under it get a matching
  // pair.
  std::lock_guard<std::mutex> l(recordsMutex);
  m_currentRecord = std::move(rec);
  m_currentRecordIndex = index;
  m_endNoticePosted.store(false);
}

ArchiveRecordPtr PlayerDevice::getCurrentRecord() {
  std::lock_guard<std::mutex> l(recordsMutex);
  return m_currentRecord;
}

// ---------------------------------------------------------------------------
// Local-file replay

int PlayerDevice::startLocalReplay(const char *file) {
  if (PlaybackView *v = view()) v->setStopRender(false);
  const int r = OrvalinkImpl::getInstance()->openLocalFile(self(), file);
  // If the file does not open, the replay thread is neither woken nor started.
  if (r != 0) return r;
  vp().setPlayMode(static_cast<int>(replayPort.load()), speed.load() != 0 ? 1 : 0);
  Global::getInstance()->notifyDevStatusChange(self());
  m_endNoticePosted.store(false);
  bool wokeLoop = false;
  {
    std::lock_guard<std::mutex> l(replayMutex);
    // A running loop is reused: the raised count ends its sleep at the end of the old file or in a
    // pause, and it reads on from the file just opened. Testing under replayMutex keeps a stop
    // from coming between the test and the count.
    if (isRunning() && !stopRequested.load()) {
      ++m_wakeCount;
      wokeLoop = true;
    }
  }
  if (wokeLoop) {
    replayWake.notify_all();
  } else {
    wait();  // a loop that has just ended finishes first
    if (objectName().isEmpty()) setObjectName(QStringLiteral("PlayerDevice"));  // the replay thread's name
    // QThread::start() does nothing on a thread that still runs, which is why the wait above comes
    // first.
    start(QThread::InheritPriority);
  }
  return 0;
}

int PlayerDevice::stopLocalReplay() {
  if (PlaybackView *v = view()) v->setStopRender(true);
  {
    std::lock_guard<std::mutex> l(replayMutex);
    stopRequested.store(true);
    ++m_wakeCount;
  }
  replayWake.notify_all();
  // The loop must have ended before the file is closed, as it may be in the middle of reading a
  // frame. replayMutex must be free here, because the loop needs it to leave its own wait.
  if (QThread::currentThread() != this) wait();
  const int r = OrvalinkImpl::getInstance()->closeLocalFile(self());
  lastPaceTime.store(0);
  return r;
}

int PlayerDevice::controlLocalReplay(int code, intptr_t value) {
  {
    std::lock_guard<std::mutex> l(replayMutex);
    // Keeps the last command of whatever kind: 1 and 6 hold the loop at its next picture, 7 ends
    // it and others let it run. Only 2, 5 and 6 raise the count, so codes 3 and 4 do not wake a
    // paused loop.
    localReplayState.store(code);
    if (code == 2 || code == 6 || code == 5) ++m_wakeCount;
  }
  switch (code) {
    case 3:
    case 4:
      vp().setPlayMode(static_cast<int>(replayPort.load()), speed.load() != 0 ? 1 : 0);
      return 0;
    case 5: {
      const int r = OrvalinkImpl::getInstance()->seekLocalFile(self(), static_cast<int>(value));
      replayWake.notify_all();
      return r;
    }
    case 2:
    case 6:
      replayWake.notify_all();
      return 0;
    default:
      return 0;
  }
}

void PlayerDevice::run() { localReplayLoop(); }

// Reads one frame a turn, holds each picture until it is due, and sleeps on replayWake at the end
// of the file or in a pause. It ends on stopRequested, on code 7 or when the entry has no owner
// left.
void PlayerDevice::localReplayLoop() {
  using Clock = std::chrono::steady_clock;
  auto impl = OrvalinkImpl::getInstance();
  // The loop holds the entry only while it works on a frame, so an entry that
  // nobody holds any more can go (its destructor then ends this thread).
  std::weak_ptr<PlayerDevice> weak = weak_from_this();
  {
    PlayerDevicePtr me = weak.lock();
    if (!me) return;
    lastPaceTime.store(QDateTime::currentMSecsSinceEpoch());
    // Reading starts at a key frame, since the pictures after it are decoded from it.
    impl->localFileNextKeyFrame(me);
  }
  Clock::time_point deadline{};
  bool haveDeadline = false;
  uint64_t seenPacing = 0;
  // Sleeps until a stop or until the count differs from seen, and returns at once if it already
  // does. False means stop.
  auto waitWake = [&](uint64_t seen) {
    std::unique_lock<std::mutex> l(replayMutex);
    replayWake.wait(l, [&] { return stopRequested.load() || m_wakeCount != seen; });
    return !stopRequested.load();
  };
  while (!stopRequested.load()) {
    uint64_t seen;
    {
      std::lock_guard<std::mutex> l(replayMutex);
      // Noted before the frame is read, so a command given during the read still shows as a change
      // when the loop comes to wait.
      seen = m_wakeCount;
    }
    if (seen != seenPacing) {  // a seek, resume or new file: pace afresh
      haveDeadline = false;
      seenPacing = seen;
    }
    int r;
    {
      PlayerDevicePtr me = weak.lock();
      if (!me) break;
      r = impl->readLocalFrame(me);
    }
    if (r <= 0) {
      // With no frame to be had, the loop reports it and sleeps instead of ending, so a seek or a
      // newly opened file goes on in the same thread.
      Global::getInstance()->postLocalPlaybackRequest(3, id.c_str(), 0, Global::localSideOf(*this), nullptr);
      if (!waitWake(seen)) break;
      haveDeadline = false;
      continue;
    }
    if (lastFrameType.load() == 0) continue;  // audio is not paced
    lastPaceTime.store(QDateTime::currentMSecsSinceEpoch());
    const int state = localReplayState.load();
    // Tested after a picture was read, so a pause takes hold one picture later. Code 6 given again
    // while the loop sleeps here raises the count, lets it read one more picture and brings it
    // back: a single step.
    if (state == 1 || state == 6) {
      if (!waitWake(seen)) break;
      haveDeadline = false;
      continue;
    }
    if (state == 7) break;
    // Deadline pacing: each picture is due one (speed-scaled) duration after
    // the previous one was due, whatever reading and decoding took.
    qint64 wait = lastFrameDuration.load();
    // Speed 0 keeps the duration, a positive speed divides it and a negative one multiplies it: 40
    // ms becomes 10 ms at speed 4 and 80 ms at speed -2.
    const int s = speed.load();
    if (s > 0)
      wait /= s;
    else if (s < 0)
      wait *= -s;
    const Clock::time_point now = Clock::now();
    // More than a second late, the pacing starts again from now instead of rushing through
    // pictures to catch up. A smaller delay is made good, as a deadline already past does not
    // wait.
    if (!haveDeadline || now - deadline > std::chrono::seconds(1)) {
      deadline = now;
      haveDeadline = true;
    }
    // Added to the last deadline, not to now, so small delays do not add up: pictures of 40 ms are
    // due at 1000, 1040 and 1080 even if one was handled at 1047. A negative duration counts as 0.
    deadline += std::chrono::milliseconds(std::max<qint64>(0, wait));
    {
      std::unique_lock<std::mutex> l(replayMutex);
      // The wait ends early on a stop or a new count, so a seek is not held up by a long picture
      // at slow speed.
      replayWake.wait_until(l, deadline, [&] { return stopRequested.load() || m_wakeCount != seen; });
    }
    // Above speed 4 the loop moves to the next key frame after each picture and does not read the
    // pictures between.
    if (s > 4) {
      PlayerDevicePtr me = weak.lock();
      if (!me) break;
      impl->localFileNextKeyFrame(me);
    }
  }
}
