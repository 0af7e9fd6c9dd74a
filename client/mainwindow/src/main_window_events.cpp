// The main window's event hub: the dispatch of every KalmoraEvent, who frees
// each payload, the group-record flow, the patrol step, suspending the live
// view for device playback, and the shutdown sequence.
#include <QCoreApplication>
#include <QDebug>
#include <QMessageBox>
#include <QPushButton>

#include "core/globals.h"
#include "core/login_state.h"
#include "device/live/play_management.h"
#include "device/live/video_management.h"
#include "device/playback/global.h"
#include "function/data_acquision_ctrl.h"
#include "hub_util.h"
#include "main_window_factories.h"
#include "mainwindow/main_window.h"
#include "orvalink/orvalink.h"
#include "orvalink/orvalink_cloud.h"
#include "ui_mainwindow.h"
#include "core/log_categories.h"

// Holds the device mutex for one handler. The mutex is taken only here, on the
// GUI thread; a handler that re-enters the hub from a nested event loop while
// it is held would deadlock a plain lock, so a second entry is refused and
// logged instead.
class MainWindow::DeviceMutexGuard {
 public:
  explicit DeviceMutexGuard(MainWindow* w) : m_w(w) {
    if (w->m_deviceMutex.tryLock()) {
      m_locked = true;
      w->m_deviceMutexHeld = true;
    } else {
      qCWarning(lcMainWindow, "MainWindow: the device mutex is already held; the nested event is handled without it");
    }
  }
  ~DeviceMutexGuard() {
    if (!m_locked) return;
    m_w->m_deviceMutexHeld = false;
    m_w->m_deviceMutex.unlock();
  }
  DeviceMutexGuard(const DeviceMutexGuard&) = delete;
  DeviceMutexGuard& operator=(const DeviceMutexGuard&) = delete;

 private:
  MainWindow* m_w;
  bool m_locked = false;
};

namespace {

// Frees the payload of a posted event the hub does not handle (closing).
// Sent events (1008, 1009, 1014, 1021, 1024) keep their payloads with the
// sender.
void releasePostedPayload(int type, KalmoraEvent* e) {
  switch (type) {
    case EVENT_NVR_CHANNELS: freeDevEventInfo(eventPayload<TDevEventInfo>(e)); break;
    case EVENT_DEVICE_AUX_RESPONSE: freeDevMessageInfo(eventPayload<TDevMessageInfo>(e)); break;
    case EVENT_CLOUD_DEVICE_AUX_RESPONSE: freeAuxResponseInfo(eventPayload<TAuxResponseInfo>(e)); break;
    case EVENT_PLAYER_EXCEPTION: delete eventPayload<TPlayerEventInfo>(e); break;
    case EVENT_CLOUD_ONLINE_STATUS:
    case EVENT_CLOUD_GROUPS: delete eventPayload<QJsonArray>(e); break;
    case EVENT_DEVICES_ADDED: delete[] eventPayload<ORV_DEV_INFO>(e); break;
    default: break;
  }
}

}  // namespace

void MainWindow::customEvent(QEvent* event) {
  const int type = static_cast<int>(event->type());
  if (type < EVENT_SWITCH_PAGE || type > EVENT_CLOUD_GROUPS) {
    QMainWindow::customEvent(event);
    return;
  }
  auto* e = static_cast<KalmoraEvent*>(event);
  if (m_closing) {
    releasePostedPayload(type, e);
    return;
  }
  switch (type) {
    case EVENT_SWITCH_PAGE: switchPage(static_cast<int>(e->param1())); break;
    case EVENT_NVR_CHANNELS:
      onNvrChannelsEvent(eventPayload<TDevEventInfo>(e));
      runDueRestore();
      break;
    case EVENT_DEVICES_ADDED: {
      DeviceMutexGuard lock(this);
      ORV_DEV_INFO* records = eventPayload<ORV_DEV_INFO>(e);
      onDevicesAdded(records, static_cast<int>(e->param2()));
      delete[] records;
      if (LiveViewPageIf* lv = liveView()) lv->resetPatrolPosition();
      break;
    }
    case EVENT_DEVICES_REMOVED: {
      DeviceMutexGuard lock(this);
      ORV_DEV_INFO* records = eventPayload<ORV_DEV_INFO>(e);
      onDevicesRemoved(records, static_cast<int>(e->param2()));
      if (LiveViewPageIf* lv = liveView()) lv->resetPatrolPosition();
      break;
    }
    case EVENT_DEVICES_CHANGED: {
      DeviceMutexGuard lock(this);
      onDevicesChanged(eventPayload<ORV_DEV_INFO>(e), static_cast<int>(e->param2()));
      break;
    }
    case EVENT_DEVICE_AUX_RESPONSE: onDeviceAuxResponse(eventPayload<TDevMessageInfo>(e)); break;
    case EVENT_GROUP_RECORD: {
      const char* name = eventPayload<const char>(e);
      // The device list marks the group as recorded only when the request went through.
      if (!groupRecordFlow(name ? QString::fromUtf8(name) : QString(), e->param2())) e->ignore();
      break;
    }
    case EVENT_CLOUD_DEVICE_AUX_RESPONSE: onCloudDeviceAuxResponse(eventPayload<TAuxResponseInfo>(e)); break;
    case EVENT_PATROL_TICK: patrolStep(); break;
    case EVENT_AUTO_ADD_DEVICES: onAutoAddDevicesEvent(); break;
    case EVENT_PLAYER_EXCEPTION: onPlayerEvent(eventPayload<TPlayerEventInfo>(e)); break;
    case EVENT_REMOTE_CONFIG_CHANNEL:
      // param2: the record the request went to (see askRemoteConfig).
      askRemoteConfig(reinterpret_cast<ORV_DEV_INFO*>(static_cast<quintptr>(e->param2())),
                      static_cast<int>(e->param1()));
      break;
    case EVENT_CLOUD_ONLINE_STATUS: {
      QJsonArray* list = eventPayload<QJsonArray>(e);
      m_cloudOnlineStatusReceived = true;
      if (e->param2() == 1 && m_signOutMarks == 0)
        onCloudOnlineStatus(list);  // frees the list
      else
        delete list;
      playDueCloudPanes();
      break;
    }
    case EVENT_CLOUD_GROUPS: {
      QJsonArray* groups = eventPayload<QJsonArray>(e);
      if (e->param2() == 1 && groups && m_signOutMarks == 0) {
        m_cloudGroups = *groups;
        if (liveView()) onCloudGroupList(m_cloudGroups);
      }
      delete groups;
      break;
    }
    default: break;  // addressed to other receivers
  }
}

// ---------------------------------------------------------------------------
// Group recording (1014)

bool MainWindow::groupRecordFlow(const QString& group, qint64 selector) {
  RecordSchedulePageIf* rs = recordSchedule();
  if (!rs || group.isEmpty()) return false;
  if (selector != 1) {
    DeviceMutexGuard lock(this);
    rs->stopGroupStrategies(group);
    return true;
  }
  QStringList names;
  {
    DeviceMutexGuard lock(this);
    names = rs->recordSchemeNames();
  }
  QString strategy;
  if (!chooseFromList(tr("Strategy Choice"), tr("Please select a strategy:"), names, &strategy)) return false;
  int conflicts = 0;
  {
    DeviceMutexGuard lock(this);
    conflicts = rs->countInOtherStrategies(group, strategy);
  }
  if (conflicts > 0) {
    QMessageBox box(QMessageBox::Information, tr("Hint"),
                    tr("%1 devices in the group already exist in other policies. ").arg(conflicts) + QLatin1Char('\n') +
                        tr("If you continue to enable all videos, conflicting devices in other policies will be removed"),
                    QMessageBox::Yes | QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(tr("Continue"));
    box.button(QMessageBox::No)->setText(tr("Cancel"));
    if (box.exec() != QMessageBox::Yes) return false;
    DeviceMutexGuard lock(this);
    rs->removeFromOtherStrategies(group, strategy);
  }
  QPair<int, int> result;
  {
    DeviceMutexGuard lock(this);
    rs->onRecordScheduleToStop(strategy, 0);
    rs->selectStrategy(strategy);
    result = rs->addGroupToStrategy(group);
  }
  if (result.second > result.first)
    infoBox(tr("Hint"), tr("The device in the policy has reached the upper limit(%1)").arg(20));
  return true;
}

// ---------------------------------------------------------------------------
// Patrol step (1020)

void MainWindow::patrolStep() {
  if (m_currentPage != PAGE_MAIN_VIEW) return;
  LiveViewPageIf* lv = liveView();
  if (!lv) return;
  DeviceMutexGuard lock(this);
  // Every step walks the enabled scheme, as the first one did.
  lv->patrolNext(lv->patrolDevices());
}

// ---------------------------------------------------------------------------
// Device playback takes the cloud streams

void MainWindow::suspendLiveViewForPlayback(int mayRelease) {
  Q_UNUSED(mayRelease);
  // The cloud stream data now go to the playback module (its task owns the
  // watch callback while it plays); switchPage(0) gives them back.
  if (auto* lp = builtPage<PlaybackPageIf>(PAGE_LOCAL_PLAYBACK)) lp->stopAllPlayback();
  if (LiveViewPageIf* lv = liveView()) {
    m_liveViewSuspended = true;
    lv->stopAllPreview(QString(), mayRelease);
    if (lv->isPatrolling()) lv->togglePatrol();
  }
}

// ---------------------------------------------------------------------------
// Shutdown

void MainWindow::shutdown() {
  // Raised first: queued answers are dropped (and freed) from here on.
  m_closing = true;
  hide();
  // The live view saves what plays where before any stream is stopped.
  if (LiveViewPageIf* lv = liveView()) lv->stopLiveView();
  PlayManagement::getInstance()->stopAll();
  QCoreApplication::processEvents();
  KalmoraClientFunction* core = g_clientFunction;
  if (mw::factories().nameSync.stopAll) mw::factories().nameSync.stopAll();
  if (core) core->removeSdkCallbacks();
  OL_StopAll();
  // A page that was never made has nothing to end.
  if (auto* p = builtPage<PlaybackPageIf>(PAGE_LOCAL_PLAYBACK)) p->closeReplayWindow();
  QCoreApplication::processEvents();
  if (auto* p = builtPage<PlaybackPageIf>(PAGE_DEVICE_PLAYBACK)) p->closeReplayWindow();
  QCoreApplication::processEvents();
  if (auto* r = builtPage<RecordSchedulePageIf>(PAGE_RECORD_SCHEDULE)) r->stopAllStrategies();
  QCoreApplication::processEvents();
  if (LiveViewPageIf* lv = liveView()) lv->stopAllPreview(QString(), 0);
  QCoreApplication::processEvents();
  for (int* id : {&m_restoreTimerId, &m_loginTimerId, &m_deferredPagesTimerId, &m_watchdogTimerId, &m_groupPreviewTimerId,
                  &m_autoPatrolTimerId, &m_upgradeCheckTimerId, &m_devNameSyncTimerId, &m_loginFallbackTimerId})
    killTimerId(id);
  QCoreApplication::processEvents();
  if (g_isCloudLogin || (core && core->hasCloudSession())) {
    OL_Call198();
    killTimerId(&m_dataPlanTimerId);
    // The worker tells the server before it ends (the core's deletion waits).
    if (core) core->signOut();
  }
  QCoreApplication::processEvents();
  if (g_isLocalLogin) OL_Loc_Exit();
  DataAcquisionCtrl::getInstance()->recordExit();
  delete core;
  g_clientFunction = nullptr;
  QCoreApplication::processEvents();
}
