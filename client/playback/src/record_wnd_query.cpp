// RecordWnd: device checks, device and view selection, battery devices,
// record queries and the answers of the searches and of the disk check.
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDomDocument>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <cstring>

#include "core/dev_info.h"
#include "core/error_texts.h"
#include "device/answer_router.h"
#include "device/playback/global.h"
#include "device/playback/orvalink_impl.h"
#include "device/playback/orvalink_task.h"
#include "devicelist/device_tree.h"
#include "liveview/multiple_list_widget.h"
#include "orvalink/orvalink.h"
#include "orvalink/orvalink_cloud.h"
#include "os/time_text.h"
#include "playback/my_calendar.h"
#include "playback/record_wnd.h"
#include "playback/time_line.h"
#include "playback/video_wnd.h"
#include "render/audio/audio_player.h"
#include "playback_ui.h"
#include "core/log_categories.h"

namespace recordwnd {

int parseDiskCount(const QString &answer) {
  QDomDocument doc;
  if (answer.isEmpty() || !doc.setContent(answer)) return -1;
  const QDomElement root = doc.documentElement();
  if (root.tagName() != "RESPONSE_PARAM" || !root.hasAttribute("DiskNum")) return -1;
  bool ok = false;
  const int n = root.attribute("DiskNum").trimmed().toInt(&ok, 10);
  return ok && n >= 0 ? n : -1;
}

}  // namespace recordwnd

using namespace recordwnd;

namespace {

bool isCloudKind(int t) { return t == 2 || t == 3; }

// Cloud month searches kept until their answers (a page asks one at a
// choice of a device, a day or a month page).
constexpr int kCloudMonthAsksMax = 256;

// The XML root of an answer read as Latin-1; null when not RESPONSE_PARAM.
QDomElement responseRoot(const QString &text) {
  QDomDocument doc;
  if (text.isEmpty() || !doc.setContent(QString::fromLatin1(text.toLatin1()))) return QDomElement();
  QDomElement root = doc.documentElement();
  return root.tagName() == "RESPONSE_PARAM" ? root : QDomElement();
}

}  // namespace

// ---------------------------------------------------------------------------
// Checks

bool RecordWnd::isDeviceAvailable(const PlayerDevice *dev) const {
  if (!dev) return false;
  if (dev->isNvrChannel()) {
    if (dev->online) return true;
    if (dev->parentDevice) return dev->parentDevice->online;
    const size_t at = dev->id.find("-CH-");
    if (at == std::string::npos) return false;
    if (PlayerDevicePtr nvr = Global::getInstance()->findDevice(dev->id.substr(0, at).c_str())) return nvr->online;
  }
  return dev->online || (isLowPowerPlayerDeviceObj(dev) && dev->online4g);
}

bool RecordWnd::canPlay(PlayerDevicePtr dev, QString *reason) const {
  if (!dev) {
    if (reason) *reason = tr("invalid device");
    return false;
  }
  // A camera reached by address that sleeps is no offline one: it is told
  // asleep (its road has no wake).
  if ((dev->feature & 8u) && !isCloudPlayerDevicePtr(dev)) {
    if (reason) *reason = getPlayErrorText(-304, dev->sleepTimeMs());
    return false;
  }
  if (!isDeviceAvailable(dev.get())) {
    if (reason) *reason = getPlayErrorText(-302, dev->sleepTimeMs());
    return false;
  }
  if (dev->feature & 8u) {
    if (reason) *reason = getPlayErrorText(-304, dev->sleepTimeMs());
    return false;
  }
  if (needDataPlanReminderForPlayer(dev)) {
    if (reason) *reason = getDataPlanStatusText(dev->remind, dev->isBinder, dev->comboType, dev->isLifeFree);
    return false;
  }
  return true;
}

bool RecordWnd::canDownload(PlayerDevicePtr dev) const { return downloadRefusal(dev).isEmpty(); }

QString RecordWnd::downloadRefusal(const PlayerDevicePtr &dev) const {
  if (!dev) return tr("Choose a camera or a channel in the list to download its recordings");
  if ((dev->type == 0 || dev->type == 2) && !dev->isMultiChannelChannel() &&
      dev->capabilityText().find("iot_support_replay_down") == std::string::npos)
    return tr("This camera does not offer the download of its recordings");
  if (needDataPlanReminderForPlayer(dev))
    return getDataPlanStatusText(dev->remind, dev->isBinder, dev->comboType, dev->isLifeFree);
  if (isCloudKind(dev->type) && !dev->isBinder && !hasSharePermissionForPlayer(dev, "002"))
    return tr("The device's owner has not shared the download of its recordings with you");
  return QString();
}

bool RecordWnd::isShownInView(PlayerDevicePtr dev) {
  std::lock_guard<std::mutex> l(m_viewMutex);
  for (const auto &kv : m_viewDevices)
    if (kv.second == dev) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Selection

void RecordWnd::setDeviceLabel(const PlayerDevicePtr &dev) {
  if (!dev) {
    m_lblCurrentDevice->clear();
    m_lblCurrentDevice->setToolTip(QString());
    return;
  }
  QString text = QString::fromStdString(dev->name);
  if (dev->parentDevice && (dev->isNvrChannel() || dev->isMultiChannelChannel()))
    text += "(" + QString::fromStdString(dev->getDisplayName()) + ")";
  m_lblCurrentDevice->setText(elidedText(text, 150));
  m_lblCurrentDevice->setToolTip(text);
}

void RecordWnd::refreshSpeedWidgets() {
  QString text = "1X";
  if (m_curDevice) {
    if (m_speedList) m_speedList->setSpeedMode(isCloudKind(m_curDevice->type) ? 2 : 3);
    text = speedText(m_curDevice->speed.load());
  }
  onUpdatePlayButtons();
  m_btnMultiple->setText(text);
}

void RecordWnd::onDeviceItemClicked(const QModelIndex &index) {
  PlayerDevice *raw = m_deviceTree->deviceData(index);
  if (!raw) return;
  // The tree's entry is looked up by id again: the row holds no ownership.
  PlayerDevicePtr dev = Global::getInstance()->findDevice(raw->id.c_str(), isCloudPlayerDevice(raw));
  if (!dev) return;
  clickDevice(dev);
}

void RecordWnd::clickDevice(PlayerDevicePtr dev) {
  if (!dev) return;
  if (dev->isNvr() || dev->isMultiChannelDevice()) return;
  if (dev->isOnvifOrRtsp()) {
    auto *box = new QMessageBox(QMessageBox::Critical, tr("Error"), tr("ONVIF devices do not support remote playback"),
                                QMessageBox::Ok, this);
    box->setObjectName("record_onvif_refused");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    setDownloadControlsEnabled(false, tr("ONVIF devices do not support remote playback"));
    return;
  }
  if (!dev->passwordCorrect || !isDeviceAvailable(dev.get())) m_calendar->setRecordMarks(std::string(), std::string());
  // A cloud replay's data comes through the SDK's plain watch callback: it is
  // handed to the playback module, and the host stops what the live view and
  // local playback play (the live view gets the callback back when it is
  // shown again).
  if (isCloudKind(dev->type)) {
    OL_SetWatchDataCallBack(&OrvalinkImpl::RealData_CB_Cloud);
    emit cloudPlaybackChosen();
  }
  m_calendar->setCurrentPage(m_calendar->selectedDate().year(), m_calendar->selectedDate().month());
  m_curDevId = dev->id;
  dev = Global::getInstance()->findDevice(m_curDevId.c_str(), isCloudPlayerDevicePtr(dev));
  if (!dev) return;
  setDeviceLabel(dev);
  m_cbxSource->setCurrentIndex(0);
  for (QComboBox *c : {m_cbxRecordType, m_cbxMediaType, m_cbxStream}) c->setEnabled(false);
  // Already playing in its view: nothing to start (a stopped replay's last
  // picture does not count). Its download controls are its own already, and
  // so are the calendar's marks (turning the controls off clears them).
  if (dev == m_curDevice && dev->playState.load() == 0 && dev->pictureShown.load()) return;
  // A device chosen here is the one Start Download acts on: its right is
  // checked now, also when no view can take it below.
  showDownloadControlsFor(dev);
  const int own = dev->viewIndex.load();
  // A view that shows why the device could not play (asleep, away) keeps
  // it; chosen again once it can play, its day is opened there.
  const bool refusedBefore = m_refusedShown.count(dev->id) > 0;
  if ((dev->isLive.load() || dev->isReplay.load()) && own >= 0 && own < 4 && viewWidget(own) &&
      !(refusedBefore && canPlay(dev))) {
    selectView(own);
    return;
  }
  m_refusedShown.erase(dev->id);
  int v = -1;
  bool took = false;
  if (own >= 0) {
    v = own;
  } else {
    // The view the user selected, when it is free; else the first free one.
    if (m_curViewIndex >= 0 && m_curViewIndex < 4 && !viewDevice(m_curViewIndex)) v = m_curViewIndex;
    for (int i = 0; i < 4 && v < 0; ++i)
      if (!viewDevice(i)) v = i;
    if (v < 0 && m_curDevice) {
      took = true;
      PlayerDevicePtr cur = m_curDevice;
      if (cur->isLive.load()) {
        OrvalinkImpl::getInstance()->stopRealPlay(cur);
        unbindView(cur->viewIndex.load());
      }
      v = cur->viewIndex.load();
      if (v < 0) v = m_curViewIndex;
      stopDeviceReplay(cur);
      detachViews(cur);
    }
  }
  if (!took && v >= 0 && v != m_curViewIndex) setViewChecked(m_curViewIndex, false);
  if (!viewWidget(v)) return;
  // The calendar's marks were the previous device's: the new one's come from
  // its own month search (or its cache).
  if (dev != m_curDevice) m_calendar->setRecordMarks(std::string(), std::string());
  m_curDevice = dev;
  dev->viewIndex.store(v);
  dev->isReplay.store(false);
  dev->setPlaySpeed(0);
  refreshSpeedWidgets();
  m_timeLine->clearRecords();
  m_curViewIndex = v;
  attachView(dev, v);
  setViewOsd(dev, QString());
  if (auto *vw = qobject_cast<VideoWnd *>(m_videoArea)) vw->setRenderDevId(v, QString::fromStdString(dev->id));
  setViewChecked(v, true);
  QString why;
  if (canPlay(dev, &why)) {
    openDeviceRecords(dev);
  } else {
    if (QWidget *w = viewWidget(v)) w->repaint();
    dev->isReplay.store(true);
    m_refusedShown.insert(dev->id);
    bindViewDevice(m_curViewIndex, dev);
    setDownloadControlsEnabled(false, why);
    onUpdatePlayButtons();
  }
}

void RecordWnd::selectView(int index) {
  if (index < 0 || index > 3) return;
  if (index != m_curViewIndex) setViewChecked(m_curViewIndex, false);
  setViewChecked(index, true);
  m_curViewIndex = index;
  onRenderChecked();
}

void RecordWnd::onRenderChecked() {
  setFocus(Qt::OtherFocusReason);
  if (m_fullScreen) return;
  if (auto *vw = qobject_cast<VideoWnd *>(m_videoArea)) {
    const int idx = sender() ? vw->renderIndex(sender()) : -1;
    if (idx >= 0) {
      setViewChecked(m_curViewIndex, false);
      setViewChecked(idx, true);
      m_curViewIndex = idx;
    }
  }
  m_calendar->setRecordMarks(std::string(), std::string());
  m_timeLine->clearRecords();
  m_timeLine->setCurrentTime(0);
  if (m_curDevice) m_curDevice->stopAudio();
  AudioPlayer::getInstance()->setIdentity(m_curViewIndex);
  PlayerDevicePtr dev = viewDevice(m_curViewIndex);
  m_curDevice = dev;
  refreshSpeedWidgets();
  // Before the month below: disabling the download controls clears the marks.
  if (dev) refreshDownloadControls(dev);
  if (dev) {
    copyTypeFilterToButtons(dev);
    m_curDevId = dev->id;
    setDeviceLabel(dev);
    m_deviceTree->selectDevice(dev);
    const QDate day = os::dateFromText(QString::fromStdString(dev->currentDay), "yyyyMMdd");
    if (isDeviceAvailable(dev.get()) && day.isValid()) m_timeLine->setRecords(dev->getDayRecords(), day);
    if (day.isValid()) {
      m_calendar->setSelectedDate(day);
      dev->setAudioParam(nullptr);
      queryMonth(dev, day.year(), day.month());
    }
  } else {
    auto q = m_viewQueryDevices.find(m_curViewIndex);
    if (q != m_viewQueryDevices.end() && q->second) {
      m_curDevice = q->second;
      m_curDevId = q->second->id;
      m_deviceTree->selectDevice(q->second);
      const QDate day = os::dateFromText(QString::fromStdString(q->second->currentDay), "yyyyMMdd");
      if (day.isValid()) {
        m_calendar->setSelectedDate(day);
        queryMonth(q->second, day.year(), day.month());
      }
    } else {
      m_curDevId.clear();
      m_deviceTree->selectDevice(nullptr);
    }
  }
  onUpdatePlayButtons();
}

void RecordWnd::onCbxSourceIndexChanged(int index) {
  const int source = m_cbxSource->itemData(index).toInt();
  PlayerDevicePtr d = entryOf(m_curDevId);
  if (!d) return;
  const bool off = d->isNvrChannel() || source == 0;
  for (QComboBox *c : {m_cbxRecordType, m_cbxMediaType, m_cbxStream}) c->setEnabled(!off);
}

// ---------------------------------------------------------------------------
// Opening a device, the device runner and battery devices

void RecordWnd::openDeviceRecords(PlayerDevicePtr dev) {
  if (!dev) return;
  if (!dev->isOnline()) dev->login();
  onUpdatePlayButtons();
  const bool mayPlay = dev->isBinder || !isCloudKind(dev->type) || hasSharePermissionForPlayer(dev, "002");
  if (mayPlay) {
    startQueryRecordTimer(dev);
  } else {
    auto *box = new QMessageBox(QMessageBox::Information, tr("Error"), tr("No video playback permission"),
                                QMessageBox::Ok, this);
    box->setObjectName("record_no_permission");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
  }
  Global::getInstance()->notifyDevStatusChange(dev);
  if (dev == m_curDevice) showDownloadControlsFor(dev);
}

void RecordWnd::stopDevice(PlayerDevicePtr dev) {
  if (!dev) return;
  if (dev == m_curDevice)
    stopDeviceReplay(dev);
  else
    stopReplay(dev);
}

void RecordWnd::runDeviceProc(PlayerDevicePtr dev, DeviceProc proc, bool wakeFirst, QVariant param) {
  if (!dev || !proc) return;
  if (!isLowPowerPlayerDevice(dev)) {
    proc(this, dev, param);
    return;
  }
  if (dev->online && !(dev->feature & 8u)) {
    if (wakeFirst && m_sdk.wakeLowPower) m_sdk.wakeLowPower(dev->id.c_str());
    proc(this, dev, param);
    return;
  }
  if (!dev->online4g) return;  // asleep and not reachable: nothing runs
  dev->wakeState = 1;
  goOnWaking(dev);
  setViewOsd(dev, tr("Waking up the device..."));
  // One waiting procedure per device: a newer call replaces the older one.
  // The poll belongs to the window (the device's own wake timer is the
  // views' wake cycle's).
  if (QPointer<QTimer> old = m_wakePolls[dev->id]) delete old.data();
  auto *timer = new QTimer(this);
  timer->setSingleShot(true);
  m_wakePolls[dev->id] = timer;
  std::weak_ptr<PlayerDevice> weak = dev;
  connect(timer, &QTimer::timeout, this, [this, weak, proc, param, timer] {
    PlayerDevicePtr d = weak.lock();
    if (!d) return;
    if (d->online && !(d->feature & 8u)) {
      d->wakeState = 2;
      setViewOsd(d, QString());
      proc(this, d, param);
      return;
    }
    if (d->wakeState == 3 || goOnWaking(d) < 0) {
      d->wakeState = 3;
      d->failReason = QString::fromUtf8("设备唤醒失败");
      d->setStatusText(d->failReason);
      setViewOsd(d, tr("Failed to wake up the device"));
      unbindView(d->viewIndex.load());
      return;
    }
    if (d->wakeState == 1) timer->start(m_timing.wakePollMs);
  });
  timer->start(m_timing.wakePollMs);
}

namespace {

// A refusal that says the camera sleeps (its login answered "asleep"), or
// that it was not reached or did not answer: what the live view wakes a
// camera for.
bool refusedAsleep(int status) { return status == -304 || status == OL_ERR_UNREACHABLE || status == OL_ERR_TIMEOUT; }

// When the wake is asked, from its start (ms): as the live view asks it.
constexpr qint64 kWakeAsksAtMs[] = {0, 6000, 18000};

}  // namespace

qint64 RecordWnd::goOnWaking(const PlayerDevicePtr &dev) {
  if (!dev) return -1;
  auto it = m_cameraWakes.find(dev->id);
  // A wake whose time ended a while ago, which no request waited on to its
  // end (they were stopped or went elsewhere), is over: a new request starts
  // another. One that requests wait on is given up at its end (below, and at
  // their deadlines).
  if (it != m_cameraWakes.end() &&
      it->second.since.elapsed() > m_timing.wakeLimitMs + 2 * qint64(m_timing.wakeAskAgainMs)) {
    m_cameraWakes.erase(it);
    it = m_cameraWakes.end();
  }
  if (it == m_cameraWakes.end()) {
    it = m_cameraWakes.emplace(dev->id, CameraWake()).first;
    it->second.since.start();
    qCInfo(lcPlayback) << "battery camera" << dev->id.c_str() << "is woken for the page's requests";
  }
  CameraWake &w = it->second;
  const qint64 spent = w.since.elapsed();
  if (spent >= m_timing.wakeLimitMs) {
    qCWarning(lcPlayback) << "battery camera" << dev->id.c_str() << "did not wake in" << spent << "ms";
    m_cameraWakes.erase(it);
    return -1;
  }
  constexpr int kAsks = static_cast<int>(sizeof kWakeAsksAtMs / sizeof kWakeAsksAtMs[0]);
  int due = 0;
  while (due < kAsks && spent >= kWakeAsksAtMs[due]) ++due;
  if (w.asked < due) {
    w.asked = due;
    if (m_sdk.wakeLowPower) m_sdk.wakeLowPower(dev->id.c_str());
  }
  return spent;
}

bool RecordWnd::waitForWake(const PlayerDevicePtr &dev, int status, std::function<void()> again) {
  if (!dev || !again || !isLowPowerPlayerDevice(dev) || !refusedAsleep(status)) return false;
  if (goOnWaking(dev) < 0) {
    setViewOsd(dev, tr("Failed to wake up the device"));
    return false;
  }
  qCInfo(lcPlayback) << "a request of battery camera" << dev->id.c_str() << "refused asleep (" << status
                     << ") waits for its wake";
  setViewOsd(dev, tr("Waking up the device..."));
  const std::string id = dev->id;
  QTimer::singleShot(m_timing.wakeAskAgainMs, this, [this, id, again] {
    if (entryOf(id)) again();  // the request checks itself that it is still wanted
  });
  return true;
}

bool RecordWnd::deadlineWaitsForWake(const PlayerDevicePtr &dev, std::function<void()> again) {
  auto it = dev ? m_cameraWakes.find(dev->id) : m_cameraWakes.end();
  if (it == m_cameraWakes.end()) return false;
  const qint64 left = m_timing.wakeLimitMs - it->second.since.elapsed();
  if (left <= 0) {
    // The wake's time is spent: it gave up, and what waited for it is told.
    qCWarning(lcPlayback) << "battery camera" << dev->id.c_str() << "did not wake in" << it->second.since.elapsed()
                          << "ms";
    m_cameraWakes.erase(it);
    setViewOsd(dev, tr("Failed to wake up the device"));
    return false;
  }
  QTimer::singleShot(left, this, std::move(again));
  return true;
}

void RecordWnd::cameraAnswered(const PlayerDevicePtr &dev, bool monthShown) {
  if (!dev) return;
  if (m_cameraWakes.erase(dev->id) > 0) setViewOsd(dev, QString());
  // A failure told for this device before it answered holds no longer.
  const QString id = QString::fromStdString(dev->id);
  if (m_searchFailBox && m_searchFailBox->property("devId").toString() == id) m_searchFailBox->close();
  if (monthShown && m_monthFailBox && m_monthFailBox->property("devId").toString() == id) m_monthFailBox->close();
}

void RecordWnd::releaseWokenDevices() {
  if (m_wakeTimer) m_wakeTimer->stop();
  for (const std::string &id : m_wokenDevices)
    if (m_sdk.releaseLowPower) m_sdk.releaseLowPower(id.c_str());
  m_wokenDevices.clear();
}

void RecordWnd::releaseWokenNow() {
  // A device that a view replays again is kept awake; the others are
  // released once and forgotten.
  QList<std::string> keep;
  for (const std::string &id : m_wokenDevices) {
    PlayerDevicePtr d = entryOf(id);
    if (d && isShownInView(d)) {
      keep.append(id);
      continue;
    }
    if (m_sdk.releaseLowPower) m_sdk.releaseLowPower(id.c_str());
  }
  m_wokenDevices = keep;
}

void RecordWnd::slotLowPowerDeviceSleep(QString devId) {
  for (int i = 0; i < 4; ++i) {
    PlayerDevicePtr d = viewDevice(i);
    if (!d || d->id != devId.toStdString()) continue;
    if (!d->getDayRecords().empty())
      onRenderTimeout(i);
    else
      openDeviceRecords(d);
  }
}

// ---------------------------------------------------------------------------
// Queries

void RecordWnd::startQueryRecordTimer(PlayerDevicePtr dev) {
  if (!dev || (dev->feature & 8u)) return;
  copyTypeButtonsInto(dev);
  prepareDayQuery(dev);
  static const DeviceProc proc = [](void *context, PlayerDevicePtr d, QVariant) {
    auto *w = static_cast<RecordWnd *>(context);
    if (!w || !d) return;
    qCDebug(lcPlayback, "[%s]RecordWnd::startQueryRecordTimer.proc,devId=%s,", playbackui::nowText().toUtf8().constData(), d->id.c_str());
    const int id = w->startTimer(w->m_timing.queryDelayMs, Qt::CoarseTimer);
    w->m_queryRecordTimers.insert(id, d->id);
  };
  runDeviceProc(dev, proc, false, QVariant(0));
}

void RecordWnd::prepareDayQuery(PlayerDevicePtr dev) {
  if (!canPlay(dev)) return;
  const int source = m_cbxSource->currentData().toInt();
  const QDate day = m_calendar->selectedDate();
  dev->localSource.store(source == 0);
  dev->currentDay = os::timeText(day, "yyyyMMdd").toStdString();
  dev->dayStartTime = QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch();
  dev->channelFilter = m_cbxMediaType->currentIndex();
  dev->streamFilter = m_cbxStream->currentIndex();
  bindViewDevice(dev->viewIndex.load(), dev);
}

void RecordWnd::queryDeviceForDate(PlayerDevicePtr dev, const QDate &date) {
  if (!dev || !canPlay(dev)) return;
  if (isCloudKind(dev->type) && !dev->isBinder && !hasSharePermissionForPlayer(dev, "002")) return;
  if (dev == m_curDevice) {
    const std::string month = os::timeText(date, "yyyyMM").toStdString();
    m_calendar->setRecordMarks(month, dev->getMonthRecordFlags(month.c_str()));
  }
  startQueryRecordTimer(dev);
}

void RecordWnd::queryDevice(const std::string &devId) {
  PlayerDevicePtr dev = entryOf(devId);
  if (!dev || !canPlay(dev)) return;
  const QDate day = os::dateFromText(QString::fromStdString(dev->currentDay), "yyyyMMdd");
  if (dev->localSource.load()) {
    dev->streamFilter = 10;
    dev->channelFilter = 0;
    dev->searchLocalDayRecords();
  } else {
    searchSent(dev);
    if (dev->searchRemoteDayRecords() < 0) searchFailed(dev);
  }
  if (day.isValid()) queryMonth(dev, day.year(), day.month());
}

void RecordWnd::searchSent(const PlayerDevicePtr &dev) {
  const QString id = QString::fromStdString(dev->id);
  const quint64 order = ++m_searchOrder;
  m_searchesOut.insert(id, order);
  // Silence ends at the deadline like a refusal.
  QTimer::singleShot(m_timing.searchAnswerMs, this, [this, id, order] { searchDeadline(id, order); });
}

void RecordWnd::searchDeadline(const QString &id, quint64 order) {
  if (m_searchesOut.value(id) != order) return;  // answered, or asked again since
  PlayerDevicePtr d = entryOf(id.toStdString());
  if (!d) {
    m_searchesOut.remove(id);
    return;
  }
  // A battery camera being woken has until its wake's end.
  const bool waking = m_cameraWakes.count(d->id) != 0;
  if (deadlineWaitsForWake(d, [this, id, order] { searchDeadline(id, order); })) return;
  // One that was not being woken and did not answer may have fallen asleep
  // since it last answered (let go after its replay, its login still up):
  // woken and asked again, as a search refused for want of an answer is.
  if (!waking && searchDayWhenAwake(d, OL_ERR_TIMEOUT)) return;
  searchFailed(d);
}

bool RecordWnd::searchAnswered(const PlayerDevicePtr &dev) {
  return dev && m_searchesOut.remove(QString::fromStdString(dev->id)) > 0;
}

PlayerDevicePtr RecordWnd::oldestSearchOn(int loginHandle) const {
  PlayerDevicePtr best;
  quint64 bestOrder = 0;
  for (auto it = m_searchesOut.cbegin(); it != m_searchesOut.cend(); ++it) {
    PlayerDevicePtr d = entryOf(it.key().toStdString());
    if (!d) continue;
    const PlayerDevicePtr &login = d->parentDevice ? d->parentDevice : d;
    if (login->loginHandle.load() != loginHandle) continue;
    if (!best || it.value() < bestOrder) {
      best = d;
      bestOrder = it.value();
    }
  }
  return best;
}

bool RecordWnd::searchDayWhenAwake(const PlayerDevicePtr &dev, int status) {
  if (!dev) return false;
  const QString id = QString::fromStdString(dev->id);
  const quint64 order = m_searchesOut.value(id);
  if (order == 0) return false;
  return waitForWake(dev, status, [this, id, order] {
    PlayerDevicePtr d = entryOf(id.toStdString());
    if (!d || m_searchesOut.value(id) != order) return;  // answered, stopped or asked again since
    searchSent(d);
    if (d->searchRemoteDayRecords() < 0) searchFailed(d);
  });
}

void RecordWnd::searchFailed(PlayerDevicePtr dev) {
  if (!dev) return;
  m_searchesOut.remove(QString::fromStdString(dev->id));
  m_pendingQueries.removeAll(dev->id);
  // The view waits no more; the query, the calendar and the time line stay usable.
  const int v = dev->viewIndex.load();
  if (v >= 0 && v < 4 && viewDevice(v) == dev) unbindView(v);
  dev->isReplay.store(false);
  m_calendar->setEnabled(true);
  if (QPushButton *b = button("btn_query")) b->setEnabled(true);
  if (dev == m_curDevice) onUpdatePlayButtons();
  qCWarning(lcPlayback) << "record search of" << dev->id.c_str() << "failed";
  const std::string id = dev->id;
  showRetryBox(m_searchFailBox, "record_search_failed", tr("The recordings could not be read"), [this, id] {
    PlayerDevicePtr d = entryOf(id);
    if (!d) return;
    if (d == m_curDevice) d->viewIndex.store(m_curViewIndex);
    startQueryRecordTimer(d);
  });
  m_searchFailBox->setProperty("devId", QString::fromStdString(id));
}

void RecordWnd::sendMonthSearch(const PlayerDevicePtr &dev, const std::string &month, const QByteArray &firstDay) {
  const QString key = QString::fromStdString(dev->id + ' ' + month);
  const quint64 order = ++m_searchOrder;
  m_monthSearchesOut.insert(key, order);
  const bool cloud = isCloudKind(dev->type);
  if (cloud) {
    if (m_cloudMonthAsks.size() >= kCloudMonthAsksMax) m_cloudMonthAsks.removeFirst();
    m_cloudMonthAsks.append(CloudMonthAsk{dev->id, QByteArray::fromStdString(month), order, false});
  }
  const std::string id = dev->id;
  // Silence ends at the deadline like a refusal: told for the device and
  // month shown.
  QTimer::singleShot(m_timing.searchAnswerMs, this, [this, key, order, id, month] { monthDeadline(key, order, id, month); });
  if (dev->searchMonthRecords(firstDay.constData()) < 0) {
    m_monthSearchesOut.remove(key);
    if (cloud) m_cloudMonthAsks.removeLast();  // never sent: no answer comes
    if (dev == m_curDevice) monthSearchFailed(dev);
  }
}

void RecordWnd::monthDeadline(const QString &key, quint64 order, const std::string &id, const std::string &month) {
  if (m_monthSearchesOut.value(key) != order) return;  // answered, or asked again since
  PlayerDevicePtr d = entryOf(id);
  // A battery camera being woken has until its wake's end.
  if (d && deadlineWaitsForWake(d, [this, key, order, id, month] { monthDeadline(key, order, id, month); })) return;
  m_monthSearchesOut.remove(key);
  // Its answer may still come: it is this search's, told now.
  for (CloudMonthAsk &a : m_cloudMonthAsks)
    if (a.order == order) a.told = true;
  if (d && d == m_curDevice && isShownMonth(QByteArray::fromStdString(month))) monthSearchFailed(d);
}

void RecordWnd::monthSearchAnswered(const PlayerDevicePtr &dev, const QByteArray &month) {
  if (!dev) return;
  const QString prefix = QString::fromStdString(dev->id + ' ');
  if (!month.isEmpty()) {
    m_monthSearchesOut.remove(prefix + QString::fromLatin1(month));
    return;
  }
  // An answer that names no month ends the device's searches.
  for (auto it = m_monthSearchesOut.begin(); it != m_monthSearchesOut.end();)
    it = it.key().startsWith(prefix) ? m_monthSearchesOut.erase(it) : std::next(it);
}

void RecordWnd::monthSearchFailed(PlayerDevicePtr dev) {
  if (!dev) return;
  qCWarning(lcPlayback) << "month search of" << dev->id.c_str() << "failed";
  const std::string id = dev->id;
  showRetryBox(m_monthFailBox, "record_month_failed", tr("The recordings of this month could not be read"),
               [this, id] {
                 PlayerDevicePtr d = entryOf(id);
                 // The month shown then, for the device shown then.
                 if (d && d == m_curDevice) queryMonth(d, m_calendar->yearShown(), m_calendar->monthShown());
               });
  m_monthFailBox->setProperty("devId", QString::fromStdString(id));
}

void RecordWnd::showRetryBox(QPointer<QMessageBox> &slot, const char *objectName, const QString &text,
                             std::function<void()> retry) {
  if (slot) slot->close();
  auto *box = new QMessageBox(QMessageBox::Warning, tr("Hint"), text, QMessageBox::Retry | QMessageBox::Cancel, this);
  box->setObjectName(objectName);
  box->setAttribute(Qt::WA_DeleteOnClose);
  connect(box, &QMessageBox::finished, this, [box, retry = std::move(retry)](int) {
    if (box->clickedButton() == box->button(QMessageBox::Retry)) retry();
  });
  slot = box;
  // Not modal: the page stays usable (another device, the calendar, the query).
  box->setWindowModality(Qt::NonModal);
  box->show();
}

void RecordWnd::queryNvrChannel(const std::string &devId) {
  PlayerDevicePtr dev = entryOf(devId);
  if (!dev) return;
  m_pendingQueries.append(devId);
  searchSent(dev);  // the disk check is the search's first step
  const QString key = QString::fromStdString(devId);
  quint32 requestId = 0;
  if (!m_sdk.sendDiskCheck || m_sdk.sendDiskCheck(dev, &requestId) < 0) {
    // A check that could not be sent is told at once, as a search is.
    m_diskChecks.remove(key);
    searchFailed(dev);
    return;
  }
  if (requestId)
    m_diskChecks.insert(key, requestId);
  else
    m_diskChecks.remove(key);
}

std::string RecordWnd::takePendingQuery(const std::string &nvrId) {
  // Exactly the channels of this NVR: "<nvr>-CH-", never a longer NVR id
  // that merely begins with it.
  const std::string prefix = nvrId + "-CH-";
  for (int i = 0; i < m_pendingQueries.size(); ++i) {
    const std::string &id = m_pendingQueries[i];
    if (id.compare(0, prefix.size(), prefix) == 0) {
      std::string out = id;
      m_pendingQueries.removeAt(i);
      return out;
    }
  }
  return std::string();
}

void RecordWnd::queryMonth(PlayerDevicePtr dev, int year, int month) {
  if (!dev || !canPlay(dev)) return;
  const QDate first(year, month, 1);
  if (!first.isValid()) return;
  const std::string key = os::timeText(first, "yyyyMM").toStdString();
  if (!dev->isOnline()) dev->login();
  const std::string flags = dev->getMonthRecordFlags(key.c_str());
  const QByteArray firstDay = os::timeText(first, "yyyyMMdd").toUtf8();
  if (flags.empty()) {
    if (dev == m_curDevice) m_calendar->setRecordMarks(std::string(), std::string());
    sendMonthSearch(dev, key, firstDay);
    return;
  }
  const QDate today = QDate::currentDate();
  if (today.year() == year && today.month() == month) {
    const size_t i = static_cast<size_t>(today.day() - 1);
    if (i < flags.size() && flags[i] == '0') {
      if (dev == m_curDevice) m_calendar->setRecordMarks(std::string(), std::string());
      sendMonthSearch(dev, key, firstDay);
      return;
    }
    if (dev == m_curDevice) m_calendar->setRecordMarks(key, flags);
    return;
  }
  if (dev == m_curDevice) m_calendar->setRecordMarks(key, flags);
}

void RecordWnd::onCalendarClicked(const QDate &dt) {
  const std::map<qint64, PlayerDevicePtr> targets = widerTargets();
  for (const auto &kv : targets) {
    const PlayerDevicePtr &dev = kv.second;
    if (!dev) continue;
    const int v = static_cast<int>(kv.first);
    if (v >= 0 && v <= 3) m_viewQueryDevices.emplace(v, dev);
    stopDeviceReplay(dev);
    dev->viewIndex.store(v);
    m_selectedTime = 0;
    queryDeviceForDate(dev, dt);
  }
  if (m_synchronous) {
    button("btn_play")->setChecked(false);
    onUpdatePlayButtons();
    m_timeLine->clearRecords();
    m_timeLine->setCurrentTime(0);
  }
}

std::map<qint64, PlayerDevicePtr> RecordWnd::widerTargets() {
  std::map<qint64, PlayerDevicePtr> out;
  if (m_synchronous) {
    {
      std::lock_guard<std::mutex> l(m_viewMutex);
      out = m_viewDevices;
    }
    for (const auto &kv : m_viewQueryDevices) out.emplace(kv.first, kv.second);
  } else if (m_curViewIndex >= 0 && m_curViewIndex <= 3) {
    if (m_curDevice) {
      out[m_curViewIndex] = m_curDevice;
    } else {
      auto q = m_viewQueryDevices.find(m_curViewIndex);
      if (q != m_viewQueryDevices.end() && q->second) out[m_curViewIndex] = q->second;
    }
  }
  return out;
}

void RecordWnd::onCalendarCurrentPageChanged(int year, int month) {
  if (!m_curDevice) return;
  if (isCloudKind(m_curDevice->type) && !m_curDevice->isBinder && !hasSharePermissionForPlayer(m_curDevice, "002"))
    return;
  const std::string key = QString("%1%2").arg(year, 4, 10, QChar('0')).arg(month, 2, 10, QChar('0')).toStdString();
  const std::string flags = m_curDevice->getMonthRecordFlags(key.c_str());
  if (!flags.empty())
    m_calendar->setRecordMarks(key, flags);
  else
    queryMonth(m_curDevice, year, month);
}

void RecordWnd::onBtnQueryClicked(bool) {
  if (m_curDevId.empty() || !m_curDevice) {
    showHint(tr("prompt"), tr("Please select the device to operate"));
    return;
  }
  if (!canPlay(m_curDevice)) return;
  stopDeviceReplay(m_curDevice);
  m_selectedTime = 0;
  if (PlayerDevicePtr d = entryOf(m_curDevId)) {
    d->viewIndex.store(m_curViewIndex);
    startQueryRecordTimer(d);
  }
}

void RecordWnd::onDayRecordsReady(PlayerDevicePtr dev) {
  if (!dev) return;
  searchAnswered(dev);
  cameraAnswered(dev, false);
  // A cloud camera's right to download is in its second capability list,
  // which no other road asks it for. It is asked once the camera answered
  // its day (reached, awake: the ask logs in no sleeping camera); until its
  // answer the controls stay off (the answer sets them, handleCloudAnswer).
  if (dev->type == 2 && !dev->isMultiChannelChannel() && dev->capabilityText().empty() && m_sdk.askCapabilities)
    m_sdk.askCapabilities(dev);
  const int v = dev->viewIndex.load();
  if (v < 0 || v > 3) return;
  m_calendar->setEnabled(true);
  const std::vector<ArchiveRecordPtr> records = dev->getDayRecords();
  if (records.empty()) {
    dev->setStatusText(QString::fromUtf8("此段时间没有录像"));
    unbindView(v);
    dev->isReplay.store(false);
    Global::getInstance()->notifyDevStatusChange(dev);
    showHint(tr("prompt"), tr("No record!"));
  } else {
    if (m_selectedTime <= 0) {
      m_selectedTime = records.front()->startTime;
      dev->setCurrentRecord(records.front(), 0);
    }
    const QDate firstDay = QDateTime::fromMSecsSinceEpoch(records.front()->startTime).date();
    const QTime tod = QDateTime::fromMSecsSinceEpoch(m_selectedTime).time();
    const qint64 target = QDateTime(firstDay, tod).toMSecsSinceEpoch();
    int idx = -1;
    for (size_t i = 0; i < records.size(); ++i)
      if (records[i]->contains(target)) {
        idx = static_cast<int>(i);
        break;
      }
    if (idx >= 0)
      dev->setCurrentRecord(records[static_cast<size_t>(idx)], idx);
    else if (!dev->getCurrentRecord())
      dev->setCurrentRecord(records.front(), 0);
    startReplay(v, dev->getCurrentRecord(), target);
    if (dev == m_curDevice) prefillDownloadRange(records, target);
  }
  if (v == m_curViewIndex) {
    m_timeLine->clearRecords();
    m_timeLine->setRecords(records, os::dateFromText(QString::fromStdString(dev->currentDay), "yyyyMMdd"));
  }
}

// ---------------------------------------------------------------------------
// Answers

void RecordWnd::handleDeviceAnswer(QOrvalinkEvent *ev) {
  const int lh = static_cast<int>(ev->param1);
  PlayerDevicePtr dev = OrvalinkImpl::getInstance()->getDeviceByLoginHandle(lh);
  if (!dev) return;
  const int code = OL_CODE_OF(static_cast<int>(ev->param2));
  const int r = OL_STATUS_OF(static_cast<int>(ev->param2));
  const QString text = ev->data1.toString();
  const bool isDownloadDevice = m_downloadDevice && m_downloadDevice->loginHandle.load() == lh;
  auto stopRefresh = [&](const QString &msg) {
    stopDeviceReplay(dev);
    if (dev == m_curDevice) onUpdatePlayButtons();
    showHint(tr("Hint"), msg);
  };
  switch (code) {
    case 1021: onArchiveQueryAnswer(static_cast<int>(ev->result), lh, text); break;
    case 3001:
    case 3017: {
      // The download's own login answers the list asked for the download:
      // it is the download's copy's (never a replay's).
      if (isDownloadDevice) {
        onDownloadRecordsAnswer(r == 0 && ev->result == 0);
        break;
      }
      // The answer is read once: its channel names the entry, its Time the day.
      const QDomElement root = responseRoot(text);
      const PlayerDevicePtr named = entryForAnswer(dev, root);
      // An answer for a day the entry no longer shows (asked before another
      // day was chosen) is not this search's: the search waits on.
      if (named) {
        const QString day = root.attribute("Time").left(8);
        if (!day.isEmpty() && day.toStdString() != named->currentDay) break;
      }
      // The answer names its channel; one that cannot be read (or a
      // refusal) is taken for the oldest search out on this login.
      PlayerDevicePtr entry = r == 0 ? named : nullptr;
      if (entry && !m_searchesOut.contains(QString::fromStdString(entry->id))) entry = nullptr;
      PlayerDevicePtr asked = entry ? entry : oldestSearchOn(lh);
      if (r == -12) {
        searchAnswered(asked);
        stopRefresh(tr("No remote permissions, the logged in user does not have corresponding remote permissions"));
      } else if (r != 0 || !named) {
        if (asked) searchFailed(asked);
      } else {
        onDayRecordsReady(named);  // the entry's search is answered there
      }
      break;
    }
    case 3002:
    case 3010: {
      // A replay's start answer and its end are the layer's own word on that
      // replay's stream, naming its handle: one the device sends on the login
      // (an answer no request of ours asked for, or the answer to an NVR's
      // restart) stops nothing, nor does that of a replay stopped or started
      // anew since.
      const qint64 own = ev->attributes.value(QLatin1String(QOrvalinkEvent::kOwnReplay)).toLongLong();
      PlayerDevicePtr entry = own != 0 ? OrvalinkImpl::getInstance()->deviceByStream(own) : nullptr;
      if (!entry || entry->replayHandle.load() != own) break;
      if (code == 3002) {
        // A start the device refused has been told and stopped where it
        // returned; its answer comes after, maybe after the next search or
        // start, and must not stop that one.
        if (entry->playState.load() == 0) replayStartFailure(entry, r);
      } else if (r != 0)
        onReplayStreamFailed(entry, r);
      else
        onReplayStreamEnded(entry);
      break;
    }
    case 3013:
      // The download logs in on its own: only its login's answers are its
      // (another login's is that of a download ended there).
      if (!isDownloadDevice) break;
      onDownloadAnswer(r, text);
      break;
    case 3016: onMonthFlagsAnswer(dev, r, text); break;
    case 3500: onDiskAnswer(dev, text, static_cast<quint32>(ev->param3)); break;
    default: break;
  }
}

void RecordWnd::replayStartFailure(PlayerDevicePtr dev, int r) {
  if (!dev) return;
  // The answer of a start refused at once, which waits for the camera's
  // wake: that start goes on by itself.
  if (m_replayStarts.count(dev->id) && dev->playState.load() != 0) return;
  // A battery camera that took the start and then refused it asleep: started
  // again as after a stall, which waits for its wake.
  const int view = dev->viewIndex.load();
  if (r == -304 && isLowPowerPlayerDevice(dev) && dev->isReplay.load() && view >= 0 && view < 4 &&
      viewDevice(view) == dev) {
    onRenderTimeout(view);
    return;
  }
  const QString msg = replayFailureText(dev, r);
  if (msg.isEmpty()) return;
  stopDeviceReplay(dev);
  if (dev == m_curDevice) onUpdatePlayButtons();
  showHint(tr("Hint"), msg);
}

QString RecordWnd::replayFailureText(const PlayerDevicePtr &dev, int r) const {
  QString msg;
  switch (r) {
    case -16:
      msg = tr("The playback data has ended and the video has been broadcast to the last time / latest time of the "
               "video on that day");
      break;
    case -15:
      msg = tr("Failed to get playback data, locate and play a video at a certain time on a certain day, no video at "
               "that time and no video at subsequent times.");
      break;
    case -14:
      msg = dev->isNvrChannel() ? tr("The total number of playback channels is full. The number of remote playback "
                                     "channels supported by the current NVR model has reached the upper limit.")
                                : tr("The maximum number of connections has been reached");
      break;
    case -12: msg = tr("No remote permissions, the logged in user does not have corresponding remote permissions"); break;
    case -8: msg = tr("The device support simultaneous playback channels number is full"); break;
    case -7: msg = tr("The current number of previews is full"); break;
    // Asleep, and not woken (or not to be woken on its road).
    case -304: msg = getPlayErrorText(-304, dev->sleepTimeMs()); break;
    default: break;
  }
  return msg;
}

void RecordWnd::handleDeviceEvent(QOrvalinkEvent *ev) {
  const int lh = static_cast<int>(ev->param1);
  PlayerDevicePtr dev = OrvalinkImpl::getInstance()->getDeviceByLoginHandle(lh);
  if (!dev) return;
  const int code = static_cast<int>(ev->param2);
  const bool isDownloadDevice = m_downloadDevice && m_downloadDevice->loginHandle.load() == lh;
  switch (code) {
    case 3:
      if (isCloudKind(dev->type) && isDownloadDevice) endDownload(DownloadEnd::Failed, QStringLiteral("logged out"));
      break;
    case OL_EVENT_LOGGED_IN:
      if (isDownloadDevice) onDownloadLoggedIn();
      break;
    case 55:
      if (isDownloadDevice || (m_downloadDevice && dev == m_downloadDevice)) onDownloadProgress(ev->data1.toString());
      break;
    case 80:
      if (isDownloadDevice) finishDownloadOk();
      break;
    default: break;
  }
}

PlayerDevicePtr RecordWnd::entryForAnswer(PlayerDevicePtr dev, const QString &text) {
  return entryForAnswer(dev, responseRoot(text));
}

PlayerDevicePtr RecordWnd::entryForAnswer(PlayerDevicePtr dev, const QDomElement &root) {
  if (root.isNull() || !dev) return nullptr;
  const int ch = root.attribute("ChannelId").toInt();
  if (dev->type == 0 && !(dev->feature & 1u) && !dev->parentDevice) return dev;
  PlayerDevicePtr base = dev->parentDevice ? dev->parentDevice : dev;
  if (base->isMultiChannelDevice()) return base->getChannel(ch);
  if (base->isNvr()) return ch >= 1 ? base->getChannel(ch - 1) : nullptr;
  return dev;
}

void RecordWnd::onArchiveQueryAnswer(int result, int loginHandle, const QString &text) {
  PlayerDevicePtr dev = OrvalinkImpl::getInstance()->getDeviceByLoginHandle(loginHandle);
  if (!dev) return;
  if (result != -2) dev->continueRecordFileSearch(result, text.toUtf8());
  if (dev->viewIndex.load() == m_curViewIndex) {
    m_timeLine->clearRecords();
    m_timeLine->setRecords(dev->getDayRecords(), os::dateFromText(QString::fromStdString(dev->currentDay), "yyyyMMdd"));
  }
}

void RecordWnd::onMonthFlagsAnswer(PlayerDevicePtr dev, int result, const QString &text) {
  const QDomElement root = responseRoot(text);
  const QString month = root.isNull() ? QString() : root.attribute("Time");
  const QString flags = root.isNull() ? QString() : root.attribute("RecordData");
  PlayerDevicePtr e = root.isNull() ? nullptr : entryForAnswer(dev, root);
  if (result != 0 || month.isEmpty() || flags.isEmpty() || !e) {
    // Refused, or not readable: the month keeps no marks. An answer that
    // names no channel is taken for the device shown when it is of this
    // login; the user is told when it concerns the month shown (or one the
    // answer does not name) of the device shown.
    if (!root.hasAttribute("ChannelId")) e = nullptr;
    if (!e && m_curDevice && dev && (m_curDevice == dev || m_curDevice->parentDevice == dev)) e = m_curDevice;
    monthSearchAnswered(e, month.left(6).toLatin1());
    if (e && e == m_curDevice && (month.isEmpty() || isShownMonth(month.left(6).toLatin1()))) monthSearchFailed(e);
    return;
  }
  const QByteArray m = month.left(6).toLatin1(), f = flags.toLatin1();
  monthSearchAnswered(e, m);
  e->setMonthRecordFlags(m.constData(), f.constData());
  if (e == m_curDevice && isShownMonth(m)) m_calendar->setRecordMarks(m.toStdString(), f.toStdString());
}

bool RecordWnd::isShownMonth(const QByteArray &month) const {
  // A month's answer that comes after the page moved on is kept for its
  // month; the marks of the page shown stay.
  const QByteArray shown = QString("%1%2")
                               .arg(m_calendar->yearShown(), 4, 10, QChar('0'))
                               .arg(m_calendar->monthShown(), 2, 10, QChar('0'))
                               .toLatin1();
  return month.left(6) == shown;
}

void RecordWnd::onDiskAnswer(PlayerDevicePtr dev, const QString &text, quint32 requestId) {
  if (!dev) return;
  PlayerDevicePtr nvr = dev->parentDevice ? dev->parentDevice : dev;
  const int n = parseDiskCount(text);
  // No disk count: 3500 answers other requests too (the NVR's disk page).
  // One that names this page's disk check is its refusal; one that names
  // none of them leaves the checks to their answers or their deadline.
  if (n < 0) {
    diskCheckRefused(requestId);
    return;
  }
  // The answer comes from the NVR's login: its waiting channels go on.
  onDiskCount(nvr->id, n);
}

void RecordWnd::onDiskCount(const std::string &nvrId, int n) {
  if (n > 0) {
    for (std::string id = takePendingQuery(nvrId); !id.empty(); id = takePendingQuery(nvrId)) {
      m_diskChecks.remove(QString::fromStdString(id));
      queryDevice(id);
    }
    return;
  }
  // No disk: every channel of this NVR that waited stops.
  for (std::string id = takePendingQuery(nvrId); !id.empty(); id = takePendingQuery(nvrId)) {
    m_diskChecks.remove(QString::fromStdString(id));
    PlayerDevicePtr ch = entryOf(id);
    if (!ch) continue;
    searchAnswered(ch);
    stopDeviceReplay(ch);
    if (ch == m_curDevice) onUpdatePlayButtons();
  }
  if (isVisible()) showHint(tr("prompt"), tr("The device is not connected to a hard disk"));
}

void RecordWnd::diskCheckRefused(quint32 requestId) {
  if (requestId == 0) return;
  for (auto it = m_diskChecks.begin(); it != m_diskChecks.end(); ++it) {
    if (it.value() != requestId) continue;
    const std::string id = it.key().toStdString();
    m_diskChecks.erase(it);
    if (!m_pendingQueries.contains(id)) return;
    if (PlayerDevicePtr ch = entryOf(id))
      searchFailed(ch);  // told as a search refused: Retry asks again
    else
      m_pendingQueries.removeAll(id);
    return;
  }
}

void RecordWnd::onCloudDiskAnswer(const QString &text, quint32 requestId) {
  QDomDocument doc;
  // "<DevId>id</DevId>" followed by the RESPONSE_PARAM element (none in a
  // refusal the layer answers for the device).
  const int end = text.indexOf("</DevId>");
  if (end < 0 || !doc.setContent(text.left(end + 8))) return;
  const QString id = doc.documentElement().text();
  if (doc.documentElement().tagName() != "DevId" || id.isEmpty()) return;
  const int n = parseDiskCount(text.mid(end + 8).trimmed());
  if (n < 0) {
    diskCheckRefused(requestId);
    return;
  }
  // The answer names the key the check went to: a channel's ("<nvr>-CH-n").
  onDiskCount(AnswerRouter::deviceKey(id).toStdString(), n);
}

void RecordWnd::handleCloudAnswer(QOrvalinkEvent *ev) {
  const int code = static_cast<int>(ev->param2 & 0xFFFFFF);
  const QByteArray bytes = ev->data1.toByteArray();
  auto idOf = [](const QByteArray &p) { return QString::fromUtf8(p.left(32).constData()); };
  auto resultOf = [](const QByteArray &p) {
    int32_t v = 0;
    if (p.size() >= 36) std::memcpy(&v, p.constData() + 32, 4);
    return v;
  };
  switch (code) {
    case 3500: {
      // A refusal's record names the check it answers behind the text.
      QByteArray record = ev->data1.toByteArray();
      const quint32 requestId = AnswerRouter::takeRequestId(record);
      onCloudDiskAnswer(QString::fromUtf8(record.constData()), requestId);
      break;
    }
    case 8217:
    case 8249: {
      const QString id = code == 8249 ? ev->data2.toString() : idOf(bytes);
      const int result = static_cast<int>(ev->result);
      // The list the download asked for is its own (read into its copy):
      // it ends that ask, and no entry is answered by it.
      if (result == OrvalinkTask::kAnswerForCopy || result == OrvalinkTask::kCopyAnswerUnread) {
        if (m_downloadDevice && m_cloudDownload && id.toStdString() == m_downloadDevId)
          onDownloadRecordsAnswer(result == OrvalinkTask::kAnswerForCopy);
        break;
      }
      PlayerDevicePtr d = Global::getInstance()->findDevice(id.toUtf8().constData(), true);
      // The answer names its device; it is applied to that device only, and
      // only when it answers the day the device shows (the search of that
      // day waits on otherwise).
      if (!d || result == OrvalinkTask::kAnswerForAnotherDay) break;
      if (result == OrvalinkTask::kDaySearchRefused) {
        // Refused, not a day without recordings. A battery camera asleep
        // while the cloud still calls it online refuses every login: it is
        // woken and asked again. Otherwise (or once its wake gave up) told
        // as a search that failed, with Retry.
        const int status = code == 8249 ? ev->attributes.value(QStringLiteral("status")).toInt() : resultOf(bytes);
        if (!searchDayWhenAwake(d, status)) searchFailed(d);
        break;
      }
      onDayRecordsReady(d);
      break;
    }
    case 8227: {
      if (bytes.size() < 36) break;
      // The answer of the entry's last start only: one of a start before it
      // (refused and told where it returned, or of an entry since removed)
      // stops nothing the user asked for since.
      PlayerDevicePtr d = Global::getInstance()->findDevice(idOf(bytes).toUtf8().constData(), true);
      const quint64 own = ev->attributes.value(QLatin1String(QOrvalinkEvent::kOwnStart)).toULongLong();
      if (d && own != 0 && d->cloudStartOrder.load() == own) replayStartFailure(d, resultOf(bytes));
      break;
    }
    case 1800: {
      // A cloud device's second capability list, kept in its entry already:
      // the download controls of the device chosen follow it.
      const QString text = QString::fromUtf8(bytes.constData());
      const int open = text.indexOf("<DevId>"), close = text.indexOf("</DevId>");
      if (open != 0 || close < 7) break;
      PlayerDevicePtr d = Global::getInstance()->findDevice(text.mid(7, close - 7).toUtf8().constData(), true);
      // Only a right that came is shown: turning the controls off again would
      // clear the month's marks read meanwhile.
      if (d && d == m_curDevice && canDownload(d)) setDownloadControlsEnabled(true);
      break;
    }
    case 8229: onMonthRecordFlags(bytes); break;
    case 8236: {
      if (bytes.size() < 36) break;
      const QString id = idOf(bytes);
      // Only the answer of the download that runs ends it.
      if (id.isEmpty() || !m_downloadDevice || !m_cloudDownload || id.toStdString() != m_downloadDevId) break;
      if (m_cloudDownloadTimer) m_cloudDownloadTimer->stop();
      // Told as the download by address tells its answers, in the same
      // words: the cloud's "no video" (-10) and "no free channel" (-8) are
      // the device's -15 and -14.
      const int r = resultOf(bytes);
      onDownloadAnswer(r == -10 ? -15 : r == -8 ? -14 : r, QString::fromUtf8(bytes.mid(36).constData()));
      break;
    }
    case 8237: {
      if (bytes.size() < 36 || !m_cloudDownload) break;
      if (idOf(bytes).toStdString() != m_downloadDevId) break;
      const QString t = QString::fromLatin1(bytes.mid(36).constData());
      if (t.isEmpty()) break;
      if (m_cloudDownloadTimer && m_cloudDownloadTimer->isActive()) m_cloudDownloadTimer->start();
      onDownloadProgress(t);
      break;
    }
    default: break;
  }
}

void RecordWnd::onMonthRecordFlags(const QByteArray &payload) {
  const QString id = QString::fromUtf8(payload.left(32).constData());
  if (id.isEmpty() || payload.size() < 36) return;
  PlayerDevicePtr d = Global::getInstance()->findDevice(id.toUtf8().constData(), true);
  if (!d) return;
  int32_t result = 0;
  std::memcpy(&result, payload.constData() + 32, 4);
  const QString text = payload.size() > 36 ? QString::fromLatin1(payload.mid(36).constData()) : QString();
  const int colon = text.indexOf(':');
  const QByteArray month = colon > 0 ? text.left(colon).toLatin1() : QByteArray();
  const QByteArray flags = colon > 0 ? text.mid(colon + 1).toLatin1() : QByteArray();
  const bool read = result == 0 && !month.isEmpty() && !flags.isEmpty();
  // The search it answers: the device's oldest out (of the month it names,
  // when it names one; a refusal names none).
  int at = -1;
  for (int i = 0; i < m_cloudMonthAsks.size() && at < 0; ++i)
    if (m_cloudMonthAsks[i].devId == d->id && (!read || m_cloudMonthAsks[i].month == month.left(6))) at = i;
  CloudMonthAsk asked;
  if (at >= 0) asked = m_cloudMonthAsks.takeAt(at);
  const QString key = QString::fromStdString(d->id + ' ') + QString::fromLatin1(asked.month);
  if (read) {
    monthSearchAnswered(d, month.left(6));
    d->setMonthRecordFlags(month.constData(), flags.constData());
    const bool shown = d == m_curDevice && isShownMonth(month);
    if (shown) m_calendar->setRecordMarks(month.toStdString(), flags.toStdString());
    // The camera answered: told as failed before (at its deadline, or
    // refused while it slept), the month came after all: the box no longer holds.
    cameraAnswered(d, shown);
    return;
  }
  // Refused, or not readable. Nothing asked, or a search told at its
  // deadline already: nothing more to tell.
  if (at < 0 || asked.told) return;
  // Its own deadline is spent with it (a newer search of that month waits on).
  if (m_monthSearchesOut.value(key) == asked.order) m_monthSearchesOut.remove(key);
  // A month that is read is no failure (an earlier search of it answered).
  if (!d->getMonthRecordFlags(asked.month.constData()).empty()) return;
  // A battery camera refused it asleep: woken, and the month asked again
  // while it is shown and no other search of it is out.
  const std::string devId = d->id;
  const QByteArray askedMonth = asked.month;
  const bool waits = waitForWake(d, result, [this, devId, askedMonth, key] {
    PlayerDevicePtr e = entryOf(devId);
    if (!e || e != m_curDevice || !isShownMonth(askedMonth) || m_monthSearchesOut.contains(key)) return;
    if (!e->getMonthRecordFlags(askedMonth.constData()).empty()) return;
    sendMonthSearch(e, askedMonth.toStdString(), askedMonth + "01");
  });
  if (waits) return;
  if (d == m_curDevice && isShownMonth(asked.month)) monthSearchFailed(d);
}

// ---------------------------------------------------------------------------
// Record-type filter

bool RecordWnd::applyTypeFilter(PlayerDevicePtr dev, int code, bool on) {
  if (!dev || code < 0 || code > 10) return false;
  if (!isCloudKind(dev->type) && dev->capabilityText().find("AlarmRecType_Set") == std::string::npos) return false;
  dev->recordTypeSwitches[code] = on;
  if (dev == m_curDevice) m_timeLine->clearRecords();
  const int v = dev->viewIndex.load();
  if (v >= 0 && v <= 3) m_viewQueryDevices.emplace(v, dev);
  stopDeviceReplay(dev);
  dev->viewIndex.store(v);
  prepareDayQuery(dev);
  runQueryNow(dev->id);
  return true;
}

void RecordWnd::applyTypeFilterToViews(int code, bool on) {
  bool changed = false;
  for (const auto &kv : widerTargets()) {
    if (!kv.second) continue;
    kv.second->viewIndex.store(static_cast<int>(kv.first));
    changed = applyTypeFilter(kv.second, code, on) || changed;
  }
  if (changed) onUpdatePlayButtons();
}
