// RecordWnd: replay of the four views, play controls, speed, synchronous
// replay, the seek follow-up, render time-outs and snapshots.
#include <sys/stat.h>

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QDebug>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <cerrno>
#include <chrono>

#include "app/client_config.h"
#include "core/dev_info.h"
#include "device/playback/global.h"
#include "device/playback/orvalink_impl.h"
#include "function/data_acquision_ctrl.h"
#include "liveview/multiple_list_widget.h"
#include "os/own_files.h"
#include "os/time_text.h"
#include "playback/batch_path_dlg.h"
#include "playback/capture_files.h"
#include "playback/my_calendar.h"
#include "playback/record_wnd.h"
#include "playback/time_line.h"
#include "playback/video_wnd.h"
#include "render/audio/audio_player.h"
#include "render/playback/video_widget.h"
#include "playback_ui.h"
#include "core/log_categories.h"
#include "core/record_stop_text.h"

using namespace recordwnd;

namespace {

bool isCloudKind(int t) { return t == 2 || t == 3; }

// A replay the device ends with a failure is started again at most this many
// times within the window; one more failure in it stops the view.
constexpr int kReplayRestartsInWindow = 3;
constexpr qint64 kReplayFailureWindowMs = 10000;

qint64 steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// ---------------------------------------------------------------------------
// Views

PlayerDevicePtr RecordWnd::viewDevice(int view) {
  std::lock_guard<std::mutex> l(m_viewMutex);
  auto it = m_viewDevices.find(view);
  return it == m_viewDevices.end() ? nullptr : it->second;
}

PlayerDevicePtr RecordWnd::entryOf(const std::string &id) const {
  auto g = Global::getInstance();
  std::vector<PlayerDevicePtr> shown{m_curDevice};
  {
    std::lock_guard<std::mutex> l(m_viewMutex);
    for (const auto &kv : m_viewDevices) shown.push_back(kv.second);
  }
  // Only while the registry still holds it on its side.
  for (const PlayerDevicePtr &d : shown)
    if (d && d->id == id && g->findDevice(id.c_str(), isCloudPlayerDevicePtr(d)) == d) return d;
  return g->findDevice(id.c_str());
}

int RecordWnd::unbindView(int view) {
  std::lock_guard<std::mutex> l(m_viewMutex);
  m_viewDevices.erase(view);
  return 0;
}

int RecordWnd::bindViewDevice(int view, PlayerDevicePtr dev) {
  if (!dev) return 0;
  if (static_cast<unsigned>(view) > 3u) {
    stopReplay(dev);
    return 0;
  }
  PlayerDevicePtr other = viewDevice(view);
  if (other && other != dev) stopReplay(other);
  bool reselect = false;
  {
    std::lock_guard<std::mutex> l(m_viewMutex);
    m_viewDevices[view] = dev;
    auto q = m_viewQueryDevices.find(view);
    if (q != m_viewQueryDevices.end() && q->second != dev) m_viewQueryDevices.erase(q);
    reselect = view == m_curViewIndex && m_curDevice != dev;
  }
  if (reselect) QTimer::singleShot(1, Qt::PreciseTimer, this, [this] { onRenderChecked(); });
  // In use again: the delayed release leaves it awake.
  if (isLowPowerPlayerDevice(dev)) m_wokenDevices.removeAll(dev->id);
  attachView(dev, view);
  return 0;
}

void RecordWnd::attachView(const PlayerDevicePtr &dev, int index) {
  auto *vw = qobject_cast<VideoWnd *>(m_videoArea);
  if (!vw || !dev) return;
  dev->glView.store(vw->glRender(index));
  dev->d3dView.store(vw->d3dRender(index));
}

void RecordWnd::detachViews(const PlayerDevicePtr &dev) {
  if (!dev) return;
  auto *vw = qobject_cast<VideoWnd *>(m_videoArea);
  if (!vw) return;
  for (int i = 0; i < 4; ++i) {
    PlaybackView *gl = vw->glRender(i);
    PlaybackView *d3d = vw->d3dRender(i);
    PlaybackView *e = gl;
    if (gl) dev->glView.compare_exchange_strong(e, nullptr);
    e = d3d;
    if (d3d) dev->d3dView.compare_exchange_strong(e, nullptr);
  }
}

void RecordWnd::setViewOsd(const PlayerDevicePtr &dev, const QString &text) {
  if (!dev) return;
  if (PlaybackView *v = dev->view()) v->setOsdText(text);
}

// ---------------------------------------------------------------------------
// Start and stop

void RecordWnd::startReplay(int view, ArchiveRecordPtr record, qint64 time) {
  if (!record) return;
  PlayerDevicePtr dev = entryOf(record->deviceId);
  if (!dev || !canPlay(dev)) return;
  if (m_downloadDevice && m_downloadDevice->id == dev->id && m_downloadDevice->channel == dev->channel) {
    showHint(tr("Hint"), tr("Video is downloading, please stop downloading video first."));
    return;
  }
  dev->viewIndex.store(view);
  attachView(dev, view);
  dev->pictureShown.store(false);
  dev->replayBaseTime = static_cast<double>(record->startTime);
  const QByteArray t = os::timeText(QDateTime::fromMSecsSinceEpoch(time), "yyyyMMddHHmmss").toUtf8();
  qCDebug(lcPlayback, "[%s]startReplay:devId=%s,time=%s", playbackui::nowText().toUtf8().constData(), dev->id.c_str(), t.constData());
  const int r = dev->startReplay(t.constData());
  alignNewReplaySpeed(dev);
  refreshSpeedWidgets();
  // A battery camera that refused because it sleeps: the replay's start
  // waits for its wake, as the searches do, and goes on once it answers
  // (the view stays the camera's meanwhile). A stop, another choice in the
  // view or a newer start ends the wait.
  const quint64 startOrder = ++m_replayStartOrder;
  m_replayStarts[dev->id] = startOrder;
  if (r != 0) {
    const std::string id = dev->id;
    const bool waits = waitForWake(dev, r, [this, id, view, record, time, startOrder] {
      PlayerDevicePtr d = entryOf(id);
      const auto it = m_replayStarts.find(id);
      if (!d || it == m_replayStarts.end() || it->second != startOrder || viewDevice(view) != d) return;
      startReplay(view, record, time);
    });
    if (waits) {
      bindViewDevice(view, dev);
      dev->playState.store(7);
      onUpdatePlayButtons();
      qCInfo(lcPlayback, "replay of %s at %s waits for the camera's wake (%d)", dev->id.c_str(), t.constData(), r);
      return;
    }
  }
  if (r == 0) cameraAnswered(dev, false);
  m_replayStarts.erase(dev->id);
  if (r != 0) {
    unbindView(dev->viewIndex.load());
    dev->viewIndex.store(-1);
    dev->playState.store(7);
    onUpdatePlayButtons();
    // The device refused the replay (or never opened it): the view is free
    // and the page says so.
    qCWarning(lcPlayback, "replay of %s at %s refused: %d", dev->id.c_str(), t.constData(), r);
    QString msg = replayFailureText(dev, r);
    if (msg.isEmpty()) msg = tr("Replay failed, unknown reasons");
    // A recording cut with the replay this start was to go on with ends here.
    const QString recordNote = finishReplayRecording(dev);
    if (!recordNote.isEmpty()) msg += QLatin1Char('\n') + recordNote;
    showHint(tr("Hint"), msg);
    return;
  }
  bindViewDevice(view, dev);
  dev->playState.store(0);
  resumeReplayRecording(dev);
  if (dev->viewIndex.load() == m_curViewIndex) {
    AudioPlayer::getInstance()->setIdentity(m_curViewIndex);
    AudioPlayer::getInstance()->setPause(false);
    m_timeLine->setCurrentTime(time);
    onUpdatePlayButtons();
  }
  if (PlaybackView *v = dev->view()) {
    v->setDevId(QString::fromStdString(dev->id));
    // A battery or 4G camera's replay is stopped when the user leaves it
    // unattended: its view registers with the idle monitor.
    if (auto *gl = dynamic_cast<VideoWidget *>(v))
      gl->watchIdle();
    else if (auto *d3d = dynamic_cast<VideoWidget_D3D *>(v))
      d3d->watchIdle();
  }
}

int RecordWnd::stopReplay(PlayerDevicePtr dev) { return endReplay(dev, true); }

int RecordWnd::endReplay(PlayerDevicePtr dev, bool endRecording) {
  if (!dev) return 0;
  m_replayStarts.erase(dev->id);  // a start waiting for a wake waits no more
  qCDebug(lcPlayback, "stopReplay:devId=%s", dev->id.c_str());
  unbindView(dev->viewIndex.load());
  if (endRecording) stopReplayRecording(dev);
  dev->playState.store(7);
  dev->stopReplay();
  dev->pictureShown.store(false);
  dev->isReplay.store(false);
  m_seeks.erase(dev->id);
  dev->setPlaySpeed(0);
  Global::getInstance()->notifyDevStatusChange(dev);
  if (PlaybackView *v = dev->view()) {
    v->setDevId(QString());
    v->setOsdText(QString());
  }
  dev->viewIndex.store(-1);
  if (isLowPowerPlayerDevice(dev) && (dev->NetWorkMode == 0 || (dev->NetWorkMode == 2 && dev->online4g))) {
    if (!m_wakeTimer) {
      m_wakeTimer = new QTimer(this);
      m_wakeTimer->setSingleShot(true);
      connect(m_wakeTimer, &QTimer::timeout, this, &RecordWnd::releaseWokenNow);
    }
    if (!m_wokenDevices.contains(dev->id)) m_wokenDevices.append(dev->id);
    m_wakeTimer->start(m_timing.releaseDelayMs);
  }
  return 0;
}

void RecordWnd::stopSiblingChannels(PlayerDevicePtr dev) {
  if (!dev || dev->type != 3 || !dev->parentDevice) return;
  for (const auto &ch : dev->parentDevice->getChannels())
    if (ch.second && ch.second != dev && ch.second->isReplay.load()) stopReplay(ch.second);
}

void RecordWnd::stopDeviceReplay(PlayerDevicePtr dev) {
  if (!dev) return;
  searchAnswered(dev);  // a search still out is no longer waited for
  if (dev->type == 3 && dev->parentDevice &&
      dev->parentDevice->capabilityText().find("RemotePbStopCtrl") == std::string::npos)
    stopSiblingChannels(dev);
  PlaybackView *view = dev->view();
  stopReplay(dev);
  if (dev == m_curDevice) {
    if (QPushButton *b = button("btn_play")) b->setChecked(false);
    onUpdatePlayButtons();
    m_timeLine->clearRecords();
    m_timeLine->setCurrentTime(0);
  }
  dev->setPlaySpeed(0);
  if (view) {
    view->setDevId(QString());
    view->setOsdText(QString());
  }
}

// ---------------------------------------------------------------------------
// Controls

std::map<qint64, PlayerDevicePtr> RecordWnd::controlTargets() {
  std::map<qint64, PlayerDevicePtr> out;
  if (m_synchronous) {
    std::lock_guard<std::mutex> l(m_viewMutex);
    out = m_viewDevices;
  } else {
    out[m_curViewIndex] = m_curDevice;
  }
  return out;
}

bool RecordWnd::pauseOrResume(PlayerDevicePtr dev, bool play, bool *refused) {
  if (!dev || !canPlay(dev)) return false;
  // The entry, its view and the sound follow only a command that went out:
  // one the device layer did not send leaves the replay as it was.
  const auto notSent = [refused] {
    if (refused) *refused = true;
    return false;
  };
  if (dev->speed.load() != 0) {
    if (!setDeviceSpeed(dev, 0)) return notSent();
    applySpeedToSiblingChannels(dev);
  }
  PlaybackView *view = dev->view();
  // A recording of the replay counts the time the picture moves: its
  // counter stands while the replay is paused.
  const auto pauseRecordTime = [this, &dev, view](bool paused) {
    if (!view || !isRecording(dev)) return;
    if (auto *gl = dynamic_cast<VideoWidget *>(view))
      gl->setRecordTimePaused(paused);
    else if (auto *d3d = dynamic_cast<VideoWidget_D3D *>(view))
      d3d->setRecordTimePaused(paused);
  };
  if (!play) {
    if (dev->controlReplay(1, 0) != 0) return notSent();
    dev->playState.store(1);
    if (view) view->setPaused(true);
    pauseRecordTime(true);
    AudioPlayer::getInstance()->setPause(true);
    return true;
  }
  if (dev->isReplayAboutToFinish()) return false;
  if (dev->controlReplay(2, 0) != 0) return notSent();
  dev->playState.store(0);
  if (view) view->setPaused(false);
  pauseRecordTime(false);
  AudioPlayer::getInstance()->setPause(false);
  return true;
}

void RecordWnd::showControlRefused() {
  showHint(tr("Hint"), tr("The device could not be sent the playback command; the replay stays as it was."));
}

void RecordWnd::onBtnPlayClicked(bool checked) {
  bool any = false, refused = false;
  for (const auto &kv : controlTargets()) any = pauseOrResume(kv.second, checked, &refused) || any;
  if (refused) showControlRefused();
  if (!any) {
    if (QPushButton *b = button("btn_play")) b->setChecked(!checked);
    return;
  }
  refreshSpeedWidgets();
}

void RecordWnd::onBtnStopClicked(bool) {
  std::map<qint64, PlayerDevicePtr> targets;
  if (m_synchronous) {
    m_selectedTime = 0;
    targets = controlTargets();
    m_viewQueryDevices.clear();
  } else {
    {
      std::lock_guard<std::mutex> l(m_viewMutex);
      if (m_viewDevices.size() == 1) m_selectedTime = 0;
    }
    m_viewQueryDevices.erase(m_curViewIndex);
    targets[m_curViewIndex] = m_curDevice;
  }
  for (const auto &kv : targets) stopDeviceReplay(kv.second);
  if (m_synchronous) {
    button("btn_play")->setChecked(false);
    onUpdatePlayButtons();
    m_timeLine->clearRecords();
    m_timeLine->setCurrentTime(0);
  }
  onUpdatePlayButtons();
}

void RecordWnd::onBtnFrameSkipClicked(bool) {
  if (!m_curDevice || !canPlay(m_curDevice)) return;
  // The step first: the entry's speed and the sound follow only a step the
  // device was sent.
  if (m_curDevice->controlReplay(6, 0) != 0) {
    showControlRefused();
    return;
  }
  m_curDevice->setPlaySpeed(0);
  AudioPlayer::getInstance()->setPause(true);
  onUpdatePlayButtons();
}

void RecordWnd::onBtnPrevClicked(bool) {
  if (!m_curDevice || m_curDevice->type != 0) return;
  const int idx = m_curDevice->indexOfRecordAt(m_curDevice->getPlayTime());
  if (ArchiveRecordPtr r = m_timeLine->prevRecord(idx)) m_timeLine->selectTime(r->startTime);
}

void RecordWnd::onBtnNextClicked(bool) {
  if (!m_curDevice || m_curDevice->type != 0) return;
  const int idx = m_curDevice->indexOfRecordAt(m_curDevice->getPlayTime());
  if (ArchiveRecordPtr r = m_timeLine->nextRecord(idx)) m_timeLine->selectTime(r->startTime);
}

bool RecordWnd::setDeviceSpeed(PlayerDevicePtr dev, int speed) {
  if (!dev || !canPlay(dev)) return false;
  if (isCloudKind(dev->type) && speed > 16) speed = 16;
  if (speed == dev->speed.load()) return true;
  // The fast-frame switch goes with the command; the entry takes the new
  // speed only once the command went out.
  const int fastBefore = dev->fastFrame.load();
  if (!isCloudKind(dev->type)) {
    BasicConfig basic{};
    const int fast = getConfigItem(3, &basic) == 0 ? basic.nvrFastFrame : 0;
    dev->fastFrame.store(speed >= 4 ? 1 : fast);
  }
  if (dev->controlReplay(3, speed) != 0) {
    dev->fastFrame.store(fastBefore);
    return false;
  }
  dev->setPlaySpeed(speed);
  setViewOsd(dev, speed == 0 ? QString() : speedText(speed));
  AudioPlayer::getInstance()->setPause(speed != 0);
  return true;
}

void RecordWnd::alignNewReplaySpeed(PlayerDevicePtr dev) {
  if (!dev) return;
  bool found = false;
  int speed = 0;
  if (m_synchronous) {
    std::lock_guard<std::mutex> l(m_viewMutex);
    for (const auto &kv : m_viewDevices)
      if (kv.second && kv.second != dev && kv.second->pictureShown.load()) {
        speed = kv.second->speed.load();
        found = true;
        break;
      }
  } else if (dev->type == 3 && dev->parentDevice) {
    for (const auto &ch : dev->parentDevice->getChannels())
      if (ch.second && ch.second != dev && ch.second->isReplay.load()) {
        speed = ch.second->speed.load();
        found = true;
        break;
      }
  }
  if (found) setDeviceSpeed(dev, speed);
}

void RecordWnd::applySpeedToSiblingChannels(PlayerDevicePtr dev) {
  if (!dev || dev->type != 3 || !dev->parentDevice) return;
  for (const auto &ch : dev->parentDevice->getChannels())
    if (ch.second && ch.second != dev && ch.second->isReplay.load()) setDeviceSpeed(ch.second, dev->speed.load());
}

void RecordWnd::slotMultipleItemClicked(QString name, int speed) {
  m_btnMultiple->setText(name);
  m_speedList->hide();
  bool changed = false, refused = false;
  for (const auto &kv : controlTargets()) {
    const PlayerDevicePtr &d = kv.second;
    if (!d || !canPlay(d) || d->playState.load() != 0 || d->speed.load() == speed) continue;
    if (setDeviceSpeed(d, speed))
      changed = true;
    else
      refused = true;
  }
  if (changed) {
    DataAcquisionCtrl::getInstance()->setReplayMultiplier(speed);
    if (!m_synchronous) applySpeedToSiblingChannels(m_curDevice);
  }
  if (refused) {
    // The speed button shows the speed the current replay has.
    refreshSpeedWidgets();
    showControlRefused();
  }
  onUpdatePlayButtons();
  // Slow playback is never recorded.
  if (speed < 0)
    for (const auto &kv : controlTargets())
      if (kv.second && isRecording(kv.second)) stopReplayRecording(kv.second);
}

void RecordWnd::slotSynchronousCheckBoxClicked(bool checked) {
  if (checked == m_synchronous) return;
  m_synchronous = checked;
  if (m_synBox->isChecked() != checked) m_synBox->setChecked(checked);
  BasicConfig basic{};
  if (getConfigItem(3, &basic) == 0) {
    basic.synchronousReplay = checked;
    setConfigItem(3, &basic);
  }
  size_t views = 0;
  {
    std::lock_guard<std::mutex> l(m_viewMutex);
    views = m_viewDevices.size();
  }
  if (checked && views > 1) {
    QString caption = "1X";
    int speed = 0;
    qint64 time = m_selectedTime;
    if (m_curDevice && m_curDevice->playState.load() != 7) {
      time = m_curDevice->getPlayTime();
      caption = m_btnMultiple->text();
      speed = m_curDevice->speed.load();
    }
    slotMultipleItemClicked(caption, speed);
    onTimeLineRecordSelected(nullptr, -1, time);
  }
  onUpdatePlayButtons();
}

void RecordWnd::onUpdatePlayButtons() {
  bool active = false, stoppable = false, playing = false;
  for (const auto &kv : controlTargets()) {
    const PlayerDevicePtr &d = kv.second;
    if (!d) continue;
    const int s = d->playState.load();
    if (s == 0 || s == 1) active = true;
    if (s == 0) playing = true;
    if (s == 0 || s == 1 || ((s == 7 || s < 0) && d->isReplay.load())) stoppable = true;
  }
  auto set = [this](const char *name, bool on) {
    if (QPushButton *b = button(name)) b->setEnabled(on);
  };
  if (QPushButton *p = button("btn_play")) {
    p->setEnabled(active);
    p->setChecked(playing);
    p->setToolTip(playing ? tr("Pause") : tr("Play"));
  }
  for (const char *n : {"btn_frame_skip", "btn_prev", "btn_next", "btn_full_screen"}) set(n, active);
  if (QPushButton *v = button("btn_volume")) {
    v->setEnabled(active);
    v->setChecked(!AudioPlayer::getInstance()->isVolumeEnabled());
  }
  set("btn_stop", stoppable);
  set("btn_capture", playing);
  set("btn_multiple", playing);
  if (QPushButton *r = button("btn_manual_record")) {
    const bool slow = m_curDevice && m_curDevice->speed.load() < 0;
    r->setEnabled(playing && m_curDevice && !slow);
    r->setToolTip(playing && slow ? tr("Slow playback does not support recording") : tr("Record"));
  }
}

// ---------------------------------------------------------------------------
// Time line, seeks and the surface update

void RecordWnd::onTimeLineRecordSelected(ArchiveRecordPtr, int, int64_t time) {
  m_selectedTime = time;
  std::map<qint64, PlayerDevicePtr> targets;
  if (m_synchronous) {
    std::lock_guard<std::mutex> l(m_viewMutex);
    targets = m_viewDevices;
  }
  if (m_curDevice && m_curViewIndex >= 0 && m_curViewIndex <= 3) targets.emplace(m_curViewIndex, m_curDevice);
  const qint64 now = tick();
  for (const auto &kv : targets) {
    if (!kv.second) continue;
    SeekFollow &f = m_seeks[kv.second->id];
    f.startTick = now ? now : 1;
    f.attempts = 1;
    f.target = time;
    seekDeviceToTime(kv.second, time);
  }
}

void RecordWnd::seekDeviceToTime(PlayerDevicePtr dev, qint64 timeMs) {
  if (!dev || !canPlay(dev)) return;
  if (m_downloadDevice && m_downloadDevice->id == dev->id) return;
  int v = dev->viewIndex.load();
  if (v < 0 || v > 3) return;
  int i = dev->indexOfRecordAt(timeMs);
  if (i < 0) {
    const QString day = os::timeText(QDateTime::fromMSecsSinceEpoch(timeMs), "yyyyMMdd");
    if (m_synchronous && day.toStdString() != dev->currentDay) {
      auto kept = m_seeks.find(dev->id);
      SeekFollow f = kept != m_seeks.end() ? kept->second : SeekFollow();
      m_calendar->setSelectedDate(os::dateFromText(day, "yyyyMMdd"));
      stopDeviceReplay(dev);
      dev->viewIndex.store(v);
      m_seeks[dev->id] = f;
      queryDeviceForDate(dev, os::dateFromText(day, "yyyyMMdd"));
      return;
    }
    i = dev->findRecordIndex(timeMs);
    if (i < 0) {
      stopDeviceReplay(dev);
      return;
    }
  }
  ArchiveRecordPtr rec = dev->getDayRecord(i);
  if (!rec) return;
  dev->setCurrentRecord(rec, i);
  dev->replayBaseTime = static_cast<double>(rec->startTime);
  const int s = dev->playState.load();
  if (s >= 0 && s != 7) {
    if (s == 1) pauseOrResume(dev, true);
    const QByteArray t =
        os::timeText(QDateTime::fromMSecsSinceEpoch(std::max<qint64>(timeMs, rec->startTime)), "yyyyMMddHHmmss")
            .toUtf8();
    dev->seekReplayTo(t.constData());
  } else {
    // Not replaying (stopped or never started): start at the chosen time.
    startReplay(v, rec, std::max<qint64>(timeMs, rec->startTime));
  }
}

bool RecordWnd::seekPending(const PlayerDevicePtr &dev) const {
  if (!dev) return false;
  auto it = m_seeks.find(dev->id);
  return it != m_seeks.end() && it->second.startTick != 0;
}

int RecordWnd::seekAttempts(const PlayerDevicePtr &dev) const {
  auto it = dev ? m_seeks.find(dev->id) : m_seeks.end();
  return it == m_seeks.end() ? 0 : static_cast<int>(it->second.attempts);
}

qint64 RecordWnd::seekTarget(const PlayerDevicePtr &dev) const {
  auto it = dev ? m_seeks.find(dev->id) : m_seeks.end();
  return it == m_seeks.end() ? 0 : it->second.target;
}

bool RecordWnd::followSeek(PlayerDevicePtr dev) {
  if (!dev) return false;
  auto it = m_seeks.find(dev->id);
  if (it == m_seeks.end() || it->second.startTick == 0) return false;
  SeekFollow &f = it->second;
  // Whether the device followed shows in its pictures (until one of the
  // sought position comes, the play time is the target itself).
  const qint64 play = dev->pictureTime();
  if (std::llabs(play - f.target) <= m_timing.seekFollowMs) {
    m_seeks.erase(it);
    return false;
  }
  const qint64 now = tick();
  if (now < f.startTick || now - f.startTick <= m_timing.seekFollowMs) return true;
  if (++f.attempts > 4) {
    m_seeks.erase(it);
    // The device plays on where it is; the time line follows its pictures.
    showHint(tr("Hint"), tr("The device did not move the replay to the chosen time; it plays on from where it is."));
    return false;
  }
  f.target = advanceBySpeed(f.target, now - f.startTick, dev->speed.load());
  f.startTick = now;
  const SeekFollow keep = f;
  seekDeviceToTime(dev, keep.target);
  m_seeks[dev->id] = keep;  // a restart in between must not end the follow-up
  return true;
}

void RecordWnd::onUpdateSurface() {
  // Run by the refresh timer, never by a paint: what it sets off (seeks,
  // stops, recordings, messages) must not happen inside painting.
  std::map<qint64, PlayerDevicePtr> targets;
  if (m_synchronous) {
    std::lock_guard<std::mutex> l(m_viewMutex);
    targets = m_viewDevices;
  } else if (m_curDevice) {
    targets[m_curViewIndex] = m_curDevice;
  }
  bool pending = false;
  int shown = 0, recording = 0;
  qint64 earliest = 0, cur = 0;
  for (const auto &kv : targets) {
    const PlayerDevicePtr &d = kv.second;
    if (!d || !d->pictureShown.load()) continue;
    const qint64 p = d->getPlayTime();
    if (d == m_curDevice) cur = p;
    ++shown;
    if (isRecording(d)) ++recording;
    if (earliest == 0 || p < earliest) earliest = p;
    pending = followSeek(d) || pending;
  }
  if (shown == 0) return;
  if (!pending) {
    m_selectedTime = earliest;
    // In synchronous replay, once one view records every showing view does.
    if (m_synchronous && recording > 0 && recording < shown)
      for (const auto &kv : targets)
        if (kv.second && kv.second->pictureShown.load() && !isRecording(kv.second)) startRecordingFor(kv.second);
  }
  if (m_curDevice && m_curDevice->pictureShown.load() && m_curDevice->playState.load() == 0 && cur > 0 &&
      m_timeLine->currentTime() != cur) {
    m_timeLine->setCurrentTime(cur);
    m_timeLine->checkTimestamp(cur);  // a gap moves on to the next record; past the last, the replay ends
  }
}

void RecordWnd::onTimestampOverAllRecord() {
  if (!m_curDevice) return;
  stopDeviceReplay(m_curDevice);
  showHint(tr("Hint"), tr("The playback data has ended and the video has been broadcast to the last time / latest "
                          "time of the video on that day"));
}

void RecordWnd::endReplayAtEndOfDay(PlayerDevicePtr dev) {
  if (!dev || !dev->isReplay.load()) return;
  // The view stops with the notice; the day's time line stays for a new choice.
  dev->setPlaySpeed(0);
  setViewOsd(dev, QString());
  stopReplay(dev);
  if (dev == m_curDevice) {
    if (QPushButton *b = button("btn_play")) b->setChecked(false);
    m_timeLine->setCurrentTime(0);
    refreshSpeedWidgets();  // back to 1X
  } else {
    onUpdatePlayButtons();
  }
  showHint(tr("Hint"), tr("The playback data has ended and the video has been broadcast to the last time / latest "
                          "time of the video on that day"));
}

void RecordWnd::onReplayStreamEnded(PlayerDevicePtr entry) {
  // The device ends a replay's stream by itself once it has sent the last
  // picture of the day's recordings.
  if (!entry || !entry->isReplay.load()) return;
  endReplayAtEndOfDay(entry);
}

void RecordWnd::onReplayStreamFailed(PlayerDevicePtr entry, int status) {
  if (!entry || !entry->isReplay.load()) return;  // stopped meanwhile: nothing to start again
  // A device that ends every replay at once would otherwise be asked again
  // tens of times a second, with the view waiting for ever.
  const QString key = QString::fromStdString(entry->id);
  QList<qint64> &failures = m_replayFailures[key];
  const qint64 now = steadyMs();
  while (!failures.isEmpty() && now - failures.front() > kReplayFailureWindowMs) failures.removeFirst();
  failures.append(now);
  // The file of a recording ends with the stream: it is one part of the
  // recording, which goes on in a new file with the new replay.
  const bool recording = cutReplayRecording(entry);
  if (failures.size() <= kReplayRestartsInWindow) {
    const int r = entry->restartReplay();
    if (r == 0) {
      if (recording) resumeReplayRecording(entry);
      return;
    }
    // A battery camera that fell asleep: started again as after a stall,
    // which waits for its wake.
    const int view = entry->viewIndex.load();
    if (isLowPowerPlayerDevice(entry) && r == -304 && view >= 0 && view < 4 && viewDevice(view) == entry) {
      qCInfo(lcPlayback, "device replay of %s ended with status %d; the camera sleeps (%d): started again once awake",
              entry->id.c_str(), status, r);
      m_replayFailures.remove(key);
      onRenderTimeout(view);
      return;
    }
    // Not started again (the device is away): the view stops and says why.
    qCWarning(lcPlayback, "device replay of %s ended with status %d and could not be started again: %d",
              entry->id.c_str(), status, r);
    status = r;
  } else {
    qCWarning(lcPlayback, "device replay of %s ended with status %d %d times in %lld s; stopped", entry->id.c_str(),
              status, kReplayRestartsInWindow + 1, static_cast<long long>(kReplayFailureWindowMs / 1000));
  }
  m_replayFailures.remove(key);
  const QString recordNote = finishReplayRecording(entry);
  stopDeviceReplay(entry);
  if (entry == m_curDevice) onUpdatePlayButtons();
  QString msg = replayFailureText(entry, status);
  if (msg.isEmpty()) msg = tr("Replay failed, unknown reasons");
  if (!recordNote.isEmpty()) msg += QLatin1Char('\n') + recordNote;
  showHint(tr("Hint"), msg);
}

void RecordWnd::onRenderTimeout(int index) {
  PlayerDevicePtr dev = viewDevice(index);
  if (!dev || !canPlay(dev) || !dev->isReplay.load()) return;
  if (dev->type == 3 && dev->parentDevice) return;
  ArchiveRecordPtr cur = dev->getCurrentRecord();
  qint64 resume = 0;
  if (dev->isReplayAboutToFinish()) {
    const int i = dev->indexOfRecordAt(dev->getPlayTime());
    ArchiveRecordPtr next = dev->getDayRecord(i + 1);
    if (!next) {
      endReplayAtEndOfDay(dev);
      return;
    }
    dev->setCurrentRecord(next, i + 1);
    resume = next->startTime;
  } else {
    resume = dev->getPlayTime();
  }
  const int view = dev->viewIndex.load();
  // A recording of the silent replay goes on in a new file once it plays again.
  cutReplayRecording(dev);
  endReplay(dev, false);
  dev->viewIndex.store(view);
  static const DeviceProc proc = [](void *context, PlayerDevicePtr d, QVariant param) {
    auto *w = static_cast<RecordWnd *>(context);
    if (!w || !d) return;
    qCDebug(lcPlayback, "[%s]RecordWnd::onRenderTimeout.proc,devId=%s,", playbackui::nowText().toUtf8().constData(), d->id.c_str());
    const qint64 t = static_cast<qint64>(param.toDouble());
    w->startReplay(d->viewIndex.load(), d->getCurrentRecord(), t);
    // The new replay starts at 1X: the speed is asked of it again (and stays
    // 1X when that command is not sent).
    const int s = d->speed.load();
    if (s != 0) {
      d->setPlaySpeed(0);
      w->setDeviceSpeed(d, s);
    }
  };
  // The pause between stop and start is a continuation, not a sleep.
  std::weak_ptr<PlayerDevice> weak = dev;
  QTimer::singleShot(m_timing.restartPauseMs, this, [this, weak, view, resume] {
    PlayerDevicePtr d = weak.lock();
    if (!d) return;
    if (viewDevice(view)) {
      // The view was taken meanwhile: the replay is not started again, and
      // its cut recording ends.
      stopReplayRecording(d);
      return;
    }
    d->viewIndex.store(view);
    runDeviceProc(d, proc, true, QVariant(static_cast<qint64>(resume)));
  });
}

void RecordWnd::onRenderMouseDoubleClick() {
  if (m_fullScreen) {
    setViewsFullScreen(false);
    return;
  }
  auto *vw = qobject_cast<VideoWnd *>(m_videoArea);
  if (!vw) return;
  vw->showSingleRender(vw->singleRenderIndex() < 0 ? m_curViewIndex : -1);
}

void RecordWnd::onBtnFullScreenClicked(bool) { setViewsFullScreen(!m_fullScreen); }

void RecordWnd::setViewsFullScreen(bool on) {
  if (on == m_fullScreen) return;
  m_fullScreen = on;
  // The views stay where they are (no new window for the OpenGL views); the
  // rest of the window steps aside and the window takes the screen.
  for (QWidget *w : std::initializer_list<QWidget *>{m_leftPanel, m_controlBar, m_timeLine, m_recordTypeBar})
    w->setVisible(!on);
  if (m_speedList) m_speedList->hide();
  QWidget *top = window();
  if (on) {
    m_windowWasFullScreen = top->isFullScreen();
    if (!m_windowWasFullScreen) top->showFullScreen();
  } else if (!m_windowWasFullScreen) {
    top->showNormal();
  }
  m_videoArea->setFocus();
}

void RecordWnd::onBtnVolumeClicked(bool checked) {
  AudioPlayer::getInstance()->setVolumeEnable(!checked);
  onUpdatePlayButtons();
}

void RecordWnd::onVolumeChanged(int value) { AudioPlayer::getInstance()->setVolume(value / 100.0); }

void RecordWnd::onVolumeEnable(bool) { onUpdatePlayButtons(); }

// ---------------------------------------------------------------------------
// Snapshots

void RecordWnd::onBtnCaptureClicked(bool) {
  std::vector<PlayerDevicePtr> devs;
  for (const auto &kv : controlTargets())
    if (kv.second && kv.second->pictureShown.load() && kv.second->playState.load() == 0) devs.push_back(kv.second);
  captureDevices(devs);
}

void RecordWnd::onRenderCustomContextMenuRequested(const QPoint &pos) {
  auto *vw = qobject_cast<VideoWnd *>(m_videoArea);
  QWidget *view = qobject_cast<QWidget *>(sender());
  const int index = vw && view ? vw->renderIndex(view) : -1;
  if (index < 0) return;
  m_menuDevice = viewDevice(index);
  // A view without a replay, or a device no view shows, has no menu.
  const int devView = m_menuDevice ? m_menuDevice->viewIndex.load() : -1;
  if (!m_menuDevice || !vw->getRender(devView)) return;
  const int mode = vw->displayMode(devView);
  QMenu menu;
  // The entry offers the other display mode: 4 keeps the picture's aspect
  // ratio, 3 fills the view. "Browse the catalog" belongs to recordings on
  // the PC; this window replays the device's own, so it is never offered.
  QAction *switchMode = menu.addAction(mode == 4 ? tr("Full screen display") : tr("Standard display"));
  QAction *capture = menu.addAction(tr("Capture"));
  capture->setEnabled(m_menuDevice->playState.load() == 0 && m_menuDevice->pictureShown.load());
  QAction *chosen = menu.exec(view->mapToGlobal(pos));
  PlayerDevicePtr d = m_menuDevice;
  if (!chosen || !d) return;
  if (chosen == switchMode) {
    vw->setDisplayMode(d->viewIndex.load(), mode == 4 ? 3 : 4);
  } else if (chosen == capture) {
    captureDevices({d});
  }
}

void RecordWnd::captureDevices(const std::vector<PlayerDevicePtr> &devs) {
  auto *vw = qobject_cast<VideoWnd *>(m_videoArea);
  if (!vw) return;
  // A new request: the pictures of one still waiting are saved when they
  // come, but count no more (into this request's results least of all).
  ++m_captureRequest;
  m_captureExpected = static_cast<int>(devs.size());
  m_capturedFiles.clear();
  const QDateTime now = m_wallClock ? m_wallClock() : QDateTime::currentDateTime();
  // The day folder is made by the write, reached from the base one name at
  // a time (never through a link).
  const QString base = viewcapture::configuredPictureBase();
  for (const PlayerDevicePtr &d : devs) {
    const viewcapture::DeviceFolderInfo info = viewcapture::folderInfoOf(*d);
    const QString folder =
        viewcapture::dayFolder(base, info, QDateTime::fromMSecsSinceEpoch(d->getPlayTime()).date());
    // A name handed out to a snapshot that is not written yet is not
    // handed out again (two requests in one second).
    const QSet<QString> taken(m_snapshotsWaiting.keyBegin(), m_snapshotsWaiting.keyEnd());
    const QString path = viewcapture::snapshotPath(folder, now, 0, taken);
    if (vw->captureRender(d->viewIndex.load(), path)) {
      m_snapshotsWaiting.insert(path, m_captureRequest);
    } else {
      // A view that takes no request (its replay stopped meanwhile) is
      // answered at once, so the batch still comes to its count.
      BatchPathInfo refused;
      refused.viewIndex = d->viewIndex.load();
      refused.errorText = tr("Capture failed");
      m_capturedFiles.append(refused);
    }
  }
  presentCapturedWhenComplete();
}

void RecordWnd::onCaptured(QString path, FrameBufferPtr frameData, int viewIndex) {
  const auto waiting = m_snapshotsWaiting.find(path);
  const quint64 request = waiting == m_snapshotsWaiting.end() ? 0 : waiting.value();
  if (waiting != m_snapshotsWaiting.end()) m_snapshotsWaiting.erase(waiting);
  if (request != m_captureRequest) {
    // A picture of an earlier request: saved as asked, not counted.
    if (request != 0 && frameData)
      viewcapture::writeSnapshot(path, *frameData, nullptr, nullptr, viewcapture::configuredPictureBase());
    return;
  }
  BatchPathInfo info;
  info.viewIndex = viewIndex;
  // No picture: the view stopped before it drew the one asked for.
  SnapshotFailure failure = SnapshotFailure::NoPicture;
  SavedFile saved;
  if (frameData &&
      viewcapture::writeSnapshot(path, *frameData, &failure, &saved, viewcapture::configuredPictureBase())) {
    info.filePath = saved.path;  // the name it got: path's, or the next free one
    info.preview = QPixmap::fromImage(viewcapture::frameImage(*frameData));
  } else {
    info.errorText = capturefiles::captureFailedText("RecordWnd", failure);
  }
  m_capturedFiles.append(info);
  presentCapturedWhenComplete();
}

void RecordWnd::presentCapturedWhenComplete() {
  if (m_batchPathDlg && m_captureExpected > 0 && m_capturedFiles.size() == m_captureExpected) {
    m_batchPathDlg->setPathList(0, m_capturedFiles);
    m_batchPathDlg->setBaseSize(360, 270);
    m_batchPathDlg->present();
  }
}

// ---------------------------------------------------------------------------
// Manual recording of replays to the PC

bool RecordWnd::isRecording(const PlayerDevicePtr &dev) const {
  return dev && m_recordings.count(dev->id) != 0;
}

QString RecordWnd::writtenPart(const PlayerDevicePtr &dev, ReplayRecording &rec) {
  // The layer's word on the part it writes: once closed, whether it kept it
  // and where it is now. Only for the part this recording started (the file
  // it named at the start), never another recording's.
  OrvalinkImpl::ReplayRecordFile now;
  if (!rec.file.path.isEmpty() && OrvalinkImpl::getInstance()->replayRecordFile(dev, &now) &&
      (!rec.file.made || (now.made && now.dev == rec.file.dev && now.ino == rec.file.ino)))
    rec.file = now;
  const OrvalinkImpl::ReplayRecordFile &f = rec.file;
  if (f.path.isEmpty() || !f.made || f.state == -1) return QString();
  // Named only while the file at that name is the very one the writer made:
  // another put there (a user's file, a link) is no part of the recording.
  struct stat st {};
  if (::lstat(QFile::encodeName(f.path).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<quint64>(st.st_dev) != f.dev || static_cast<quint64>(st.st_ino) != f.ino)
    return QString();
  return f.path;
}

QString RecordWnd::cannotGoOnText(const PlayerDevicePtr &dev, const QString &why, const QString &written) const {
  return tr("Recording of %1 stopped: it could not go on in a new file because %2. The file written so far is at %3.")
      .arg(QString::fromStdString(dev->name), why, QDir::toNativeSeparators(written));
}

QString RecordWnd::recordRefusedReason(const VideoManagement::RecordStop &why, int result) const {
  // The layer's own note of the file it could not make (its fields, never
  // a device's text), in the words of the live pane's recordings.
  return why.cause == VideoManagement::RecordStop::None
             ? tr("the replay could not be recorded (error %1)").arg(result)
             : recordRefusedCause(why.cause == VideoManagement::RecordStop::DiskFull, why.err);
}

int RecordWnd::stopReplayRecording(PlayerDevicePtr dev) {
  if (!isRecording(dev)) return -1;
  const bool cut = m_recordings[dev->id].cut;
  const QString note = finishReplayRecording(dev);
  if (!note.isEmpty()) showHint(tr("Hint"), note);
  return cut ? -1 : 0;
}

QString RecordWnd::finishReplayRecording(const PlayerDevicePtr &dev) {
  if (!isRecording(dev)) return QString();
  ReplayRecording rec;
  // Nothing records after a stop, whatever it answered: one refused found
  // the recording ended already (its file could not be written).
  const int r = endReplayRecording(dev, &rec);
  QList<BatchPathInfo> files = rec.parts;
  QString note;
  if (rec.cut) {
    // Its replay never played again: the parts written are all it has.
    const QString where = files.isEmpty() ? QString() : QDir::toNativeSeparators(files.last().filePath);
    note = where.isEmpty()
               ? tr("Recording of %1 stopped: its replay did not start again. No file was written.")
                     .arg(QString::fromStdString(dev->name))
               : tr("Recording of %1 stopped: its replay did not start again. The file written so far is at %2.")
                     .arg(QString::fromStdString(dev->name), where);
  } else {
    BatchPathInfo info;
    info.viewIndex = rec.view;
    const QString last = writtenPart(dev, rec);
    if (r == 0 && !last.isEmpty())
      info.filePath = last;
    else
      info.errorText = tr("Recording failed");
    // A part begun after a cut that got no picture before the stop left no
    // file; the parts before it are the recording.
    if (!info.filePath.isEmpty() || files.isEmpty()) files.append(info);
  }
  listRecordedFiles(files);
  onUpdatePlayButtons();
  return note;
}

bool RecordWnd::cutReplayRecording(const PlayerDevicePtr &dev) {
  auto it = dev ? m_recordings.find(dev->id) : m_recordings.end();
  if (it == m_recordings.end()) return false;
  ReplayRecording &rec = it->second;
  if (rec.cut) return true;
  OrvalinkImpl::getInstance()->stopReplayRecord(dev);
  const QString part = writtenPart(dev, rec);
  if (!part.isEmpty()) {
    BatchPathInfo info;
    info.viewIndex = rec.view;
    info.filePath = part;
    rec.parts.append(info);
    rec.partFiles.append(rec.file);
  }
  // The parts after a cut are named after the first, as its writer named it.
  if (rec.stem.isEmpty())
    rec.stem = !rec.file.path.isEmpty() ? QFileInfo(rec.file.path).completeBaseName()
                                        : os::timeText(rec.started, "yyyyMMddHHmmss");
  rec.cut = true;
  rec.file = OrvalinkImpl::ReplayRecordFile{};
  qCWarning(lcPlayback, "replay recording of %s cut with its replay; %d parts so far", dev->id.c_str(),
            static_cast<int>(rec.parts.size()));
  showHint(tr("Hint"),
           tr("Recording of %1 interrupted: its replay stopped. The file so far is saved; recording goes on in a new "
              "file when the replay plays again.")
               .arg(QString::fromStdString(dev->name)));
  return true;
}

void RecordWnd::resumeReplayRecording(const PlayerDevicePtr &dev) {
  auto it = dev ? m_recordings.find(dev->id) : m_recordings.end();
  if (it == m_recordings.end() || !it->second.cut) return;
  ReplayRecording &rec = it->second;
  // A new file beside the first, never over anything there: a name where
  // anything is (a link, a dangling one too) counts as taken, and the
  // layer's exclusive create decides (a name taken since the look gives
  // the next one).
  QString why;
  // The folder is reached again from the root one name at a time (never
  // through a link) and not made again: one moved or removed meanwhile, or
  // a link put in its place, is told; the part is made in that very folder.
  QString rel, whyNot;
  int error = ENOENT;
  os::ownfiles::Fd folder;
  if (os::ownfiles::relBelow(rec.base, rec.folder, &rel))
    folder = os::ownfiles::openBelow(rec.base, rel, false, &whyNot, &error);
  const bool folderThere = folder.ok();
  if (!folderThere) {
    if (!whyNot.isEmpty()) qCWarning(lcPlayback, "replay recording folder: %s", qUtf8Printable(whyNot));
    why = os::ownfiles::notOwnFolder(error) ? recordNotOwnFolderCause() : recordStopCauseOf(kRecordFolderGone);
  }
  VideoManagement::RecordStop refused;
  refused.cause = VideoManagement::RecordStop::WriteFailed;
  refused.err = EEXIST;  // every name taken: told as the writer tells one
  int result = OL_ERR_IO;
  for (int n = 1; folderThere && n < 1000; ++n) {
    const QString file = QDir(rec.folder).filePath(QStringLiteral("%1_%2.mp4").arg(rec.stem).arg(n));
    struct stat st {};
    if (os::ownfiles::statIn(folder.get(), QFileInfo(file).fileName(), &st)) continue;
    result = OrvalinkImpl::getInstance()->startReplayRecord(dev, file.toUtf8().constData(), &refused, folder.get());
    if (result == 0) {
      rec.cut = false;
      rec.file = OrvalinkImpl::ReplayRecordFile{};
      if (!OrvalinkImpl::getInstance()->replayRecordFile(dev, &rec.file)) rec.file.path = file;
      rec.started = QDateTime::currentDateTime();
      qCInfo(lcPlayback, "replay recording of %s goes on in %s", dev->id.c_str(),
             rec.file.path.toUtf8().constData());
      return;
    }
    if (refused.cause == VideoManagement::RecordStop::None || refused.err != EEXIST) break;
  }
  if (why.isEmpty()) why = recordRefusedReason(refused, result);
  qCWarning(lcPlayback, "replay recording of %s could not go on in a new file: %s", dev->id.c_str(),
            refused.reason.isEmpty() ? why.toUtf8().constData() : refused.reason.toUtf8().constData());
  const QString where = rec.parts.isEmpty() ? QString() : QDir::toNativeSeparators(rec.parts.last().filePath);
  finishReplayRecording(dev);
  const QString name = QString::fromStdString(dev->name);
  // Nothing written at all: told as a recording that could not start.
  showHint(tr("Hint"), where.isEmpty() ? recordStopMessage(name, why, false) : cannotGoOnText(dev, why, where));
}

void RecordWnd::listRecordedFiles(const QList<BatchPathInfo> &files) {
  if (m_recordedShown) {
    m_recordedFiles.clear();
    m_recordedShown = false;
  }
  m_recordedFiles.append(files);
  // Shown once every recording has ended (the user's stop shows its own).
  if (m_recordings.empty()) presentRecordedFiles();
}

void RecordWnd::presentRecordedFiles() {
  if (m_recordedFiles.isEmpty() || m_recordedShown || !m_batchPathDlg || m_shutDown) return;
  if (!isVisible()) {
    m_recordedWaiting = true;  // the page shows them when it is shown again
    return;
  }
  m_recordedWaiting = false;
  m_recordedShown = true;
  m_batchPathDlg->setPathList(1, m_recordedFiles);
  m_batchPathDlg->setBaseSize(360, 270);
  m_batchPathDlg->present();
}

void RecordWnd::onBtnManualRecordClicked(bool) {
  auto *vw = qobject_cast<VideoWnd *>(m_videoArea);
  if (!vw) return;
  std::vector<PlayerDevicePtr> recording, playing;
  for (const auto &kv : controlTargets()) {
    const PlayerDevicePtr &d = kv.second;
    if (!d) continue;
    if (isRecording(d)) recording.push_back(d);
    else if (d->playState.load() == 0 && d->pictureShown.load() && d->speed.load() >= 0) playing.push_back(d);
  }
  if (!recording.empty()) {
    // A second press ends the recordings (no folder is made for a stop);
    // their files are shown with those of the recordings that ended before.
    for (const PlayerDevicePtr &d : recording) stopReplayRecording(d);
    presentRecordedFiles();
    return;
  }
  if (m_recordings.empty()) {
    m_recordedFiles.clear();
    m_recordedShown = false;
    m_recordedWaiting = false;
  }
  QStringList refusals;
  for (const PlayerDevicePtr &d : playing) {
    QString refused;
    if (!startRecordingFor(d, &refused) && !refused.isEmpty()) refusals << refused;
  }
  onUpdatePlayButtons();
  if (!refusals.isEmpty()) showHint(tr("Hint"), refusals.join(QLatin1Char('\n')));
}

bool RecordWnd::startRecordingFor(const PlayerDevicePtr &d, QString *refused) {
  auto *vw = qobject_cast<VideoWnd *>(m_videoArea);
  if (!vw || !d || isRecording(d) || d->speed.load() < 0) return false;
  ClientConfigPaths paths{};
  getConfigItem(2, &paths);
  const QString base = viewcapture::videoBase(QString::fromUtf8(paths.videoPath),
                                              QString::fromStdString(Global::getInstance()->appDir()));
  const viewcapture::RecordToggle t = viewcapture::toggleReplayRecording(
      d, false, d->speed.load(), base, QDateTime::fromMSecsSinceEpoch(d->getPlayTime()).date());
  if (!t.errorText.isEmpty()) {
    showHint(tr("Hint"), t.errorText);
    return false;
  }
  if (!t.started) {
    // Refused by the recording layer: told with its reason, and no
    // recording is shown.
    VideoManagement::RecordStop why;
    OrvalinkImpl::getInstance()->replayRecordState(d, &why);
    const QString text = recordStopMessage(QString::fromStdString(d->name), recordRefusedReason(why, t.result), false);
    qCWarning(lcPlayback, "replay recording of %s not started (%d): %s", d->id.c_str(), t.result,
              why.reason.isEmpty() ? text.toUtf8().constData() : why.reason.toUtf8().constData());
    if (refused)
      *refused = text;
    else
      showHint(tr("Hint"), text);
    return false;
  }
  ReplayRecording rec;
  rec.folder = t.folder;
  rec.base = base;
  rec.started = QDateTime::currentDateTime();
  rec.view = d->viewIndex.load();
  // The file as the layer that made it names it: the results name this one.
  OrvalinkImpl::getInstance()->replayRecordFile(d, &rec.file);
  qCInfo(lcPlayback, "replay recording of %s into %s", d->id.c_str(), rec.file.path.toUtf8().constData());
  m_recordings[d->id] = rec;
  vw->setRenderManualRecord(d->viewIndex.load(), true);
  m_recordWatchTimer->setInterval(m_timing.recordWatchMs);
  if (!m_recordWatchTimer->isActive()) m_recordWatchTimer->start();
  return true;
}

int RecordWnd::endReplayRecording(const PlayerDevicePtr &dev, ReplayRecording *ended) {
  auto it = dev ? m_recordings.find(dev->id) : m_recordings.end();
  if (it == m_recordings.end()) return -1;
  const ReplayRecording rec = it->second;
  m_recordings.erase(it);
  if (m_recordings.empty()) m_recordWatchTimer->stop();
  const int r = OrvalinkImpl::getInstance()->stopReplayRecord(dev);
  if (auto *vw = qobject_cast<VideoWnd *>(m_videoArea)) vw->setRenderManualRecord(rec.view, false);
  if (ended) *ended = rec;
  return r;
}

void RecordWnd::checkReplayRecordings() {
  std::vector<std::pair<PlayerDevicePtr, VideoManagement::RecordStop>> stopped;
  for (const auto &kv : m_recordings) {
    const PlayerDevicePtr d = viewDevice(kv.second.view);
    VideoManagement::RecordStop stop;
    if (d && d->id == kv.first && !kv.second.cut && OrvalinkImpl::getInstance()->replayRecordState(d, &stop) == -1)
      stopped.emplace_back(d, stop);
  }
  QStringList told;
  QList<BatchPathInfo> files;
  for (const auto &[d, stop] : stopped) {
    // The recording layer has stopped this recording and closed its file at
    // its last whole fragment: the view's recording ends with it.
    qCWarning(lcPlayback, "replay recording of %s stopped: %s", d->id.c_str(), stop.reason.toUtf8().constData());
    ReplayRecording rec;
    endReplayRecording(d, &rec);
    // Its files go to the results: the parts before its cuts (moved with
    // their folder, or gone with it to another drive or removed), then the
    // one it wrote last.
    const bool folderGone = stop.cause == VideoManagement::RecordStop::FolderGone;
    const QString movedTo = stop.fileKept && !stop.keptFile.isEmpty() ? QFileInfo(stop.keptFile).absolutePath() : QString();
    for (int i = 0; i < rec.parts.size(); ++i) {
      BatchPathInfo part = rec.parts[i];
      if (folderGone && QFileInfo(part.filePath).absolutePath() == QDir(rec.folder).absolutePath()) {
        const QString moved = movedTo.isEmpty() ? QString() : QDir(movedTo).filePath(QFileInfo(part.filePath).fileName());
        // Named where it is now only when the file there is that very part.
        struct stat st {};
        const OrvalinkImpl::ReplayRecordFile made =
            i < rec.partFiles.size() ? rec.partFiles[i] : OrvalinkImpl::ReplayRecordFile{};
        if (!moved.isEmpty() && made.made && ::lstat(QFile::encodeName(moved).constData(), &st) == 0 &&
            S_ISREG(st.st_mode) && static_cast<quint64>(st.st_dev) == made.dev &&
            static_cast<quint64>(st.st_ino) == made.ino) {
          part.filePath = moved;
        } else {
          part.errorText = tr("%1 is no longer there: its folder was moved to another drive or removed while it was "
                              "written.")
                               .arg(QDir::toNativeSeparators(part.filePath));
          part.filePath.clear();
        }
      }
      files.append(part);
    }
    if (stop.fileKept && !stop.keptFile.isEmpty()) {
      BatchPathInfo last;
      last.viewIndex = rec.view;
      last.filePath = stop.keptFile;
      files.append(last);
    }
    const int kind = stop.cause == VideoManagement::RecordStop::FolderGone ? kRecordFolderGone
                     : stop.cause == VideoManagement::RecordStop::DiskFull ? kRecordDiskFull
                                                                           : kRecordWriteFailed;
    // A part begun after a cut whose file could not be made (its create
    // waits for the replay's first picture): the parts before it are the
    // recording, and the notice says it could not go on, and why.
    if (kind != kRecordFolderGone && !stop.fileKept && !rec.parts.isEmpty()) {
      told << cannotGoOnText(d, recordRefusedCause(kind == kRecordDiskFull, stop.err), rec.parts.last().filePath);
      continue;
    }
    told << recordStopNotice(QString::fromStdString(d->name), kind, stop.fileKept, stop.keptFile);
  }
  if (m_recordings.empty()) m_recordWatchTimer->stop();
  if (told.isEmpty()) return;
  onUpdatePlayButtons();
  showHint(tr("Hint"), told.join(QLatin1Char('\n')));
  if (!files.isEmpty()) listRecordedFiles(files);
}

// ---------------------------------------------------------------------------
// Download controls

void RecordWnd::setDownloadControlsEnabled(bool on, const QString &why) {
  m_dteDownloadStart->setEnabled(on);
  m_dteDownloadEnd->setEnabled(on);
  if (QPushButton *b = button("btn_Start_Download")) {
    b->setEnabled(on);
    // A button that is off says why (a disabled button still shows its tip).
    b->setToolTip(on ? QString() : why.isEmpty() ? downloadRefusal(nullptr) : why);
  }
  if (QPushButton *b = button("btn_End_Download")) b->setEnabled(on);
  if (!on) m_calendar->setRecordMarks(std::string(), std::string());
}

void RecordWnd::refreshDownloadControls(PlayerDevicePtr dev) {
  if (m_curDevice && m_curDevice == dev) showDownloadControlsFor(m_curDevice);
}
