// The video grid: live preview and the patrol run.
#include <QCoreApplication>

#include <cstring>

#include "core/dev_info.h"
#include "liveview/grid_layout.h"
#include "liveview/grid_pane.h"
#include "liveview/mainview_video_widget.h"

#include <QTimer>

#include "core/memory_ctrl.h"
#include "device/live/play_management.h"
#include "os/memory.h"
#include "liveview/patrol_scheme_manager.h"

// ---- live preview -----------------------------------------------------------------

bool MainviewVideoWidget::findPaneOfDevice(ORV_DEV_INFO* device, int* index) {
  if (device == nullptr) return false;
  for (int i = 0; i < kPaneCount; ++i) {
    GridPane* p = existingPane(i);
    // A pane that holds a device record but is not playing does not count. patrolNext relies on
    // this: a stopped pane reads as "not found", so its device is started again.
    if (p == nullptr || !p->isRealPlay()) continue;
    ORV_DEV_INFO* d = p->device();
    // Key and channel must both match, since the channels of one recorder are told apart by
    // channelNo. The length limit keeps the comparison inside the fixed-size key field.
    if (d && std::strncmp(d->key, device->key, sizeof d->key) == 0 && d->channelNo == device->channelNo) {
      if (index) *index = i;
      return true;
    }
  }
  return false;
}

// Looks only at the panes of the current page, in page order. When none is idle it returns -1 and
// leaves both outputs untouched, so the caller's values survive.
int MainviewVideoWidget::findIdlePane(QWidget** paneOut, int* index) {
  for (int i : m_pageTurnManager.getCurrentPageIndices()) {
    GridPane* p = pane(i);
    if (p && !p->isRealPlay()) {
      if (paneOut) *paneOut = p->widget();
      if (index) *index = i;
      return 0;
    }
  }
  return -1;
}

// Falls back to the selected pane even when that one is playing, and still returns 0. The caller
// has to stop what plays there, as startPreview does.
int MainviewVideoWidget::getIdleOrSelectedPane(QWidget** paneOut, int* index) {
  if (findIdlePane(paneOut, index) == 0) return 0;
  GridPane* p = pane(m_selectedIndex);
  if (paneOut) *paneOut = p ? p->widget() : nullptr;
  if (index) *index = m_selectedIndex;
  return 0;
}

// Returns the stream number handed to startRealPlay, 0 or 1. The order of the tests matters: a
// device limited to its main stream gets 0 before the cloud and layout rules are looked at.
int MainviewVideoWidget::chooseStream(const ORV_DEV_INFO* device, int idx) const {
  if (device->feature & DEV_FEATURE_MAIN_STREAM_ONLY) return 0;
  if (isCloudDevice(device)) return m_paneCount == 1 ? 0 : 1;
  // In the 6 and 8 pane layouts the first pane of each page gets stream 0: with 6 panes, indices
  // 0, 6 and 12 do and 1 to 5 get 1. Otherwise up to 4 panes use 0 and larger layouts use 1.
  if ((m_paneCount == 6 && idx % 6 == 0) || (m_paneCount == 8 && idx % 8 == 0)) return 0;
  return m_paneCount > 4 ? 1 : 0;
}

int MainviewVideoWidget::startPreview(ORV_DEV_INFO* device) {
  if (device == nullptr) return -1;
  int idx = -1;
  // A device that already plays is only selected, not started a second time in another pane.
  if (findPaneOfDevice(device, &idx)) {
    m_selectedIndex = idx;
    update();
    return 0;
  }
  getIdleOrSelectedPane(nullptr, &idx);
  GridPane* p = pane(idx);
  if (p == nullptr) return 0;
  if (p->isRealPlay()) p->stopRealPlay(1);
  clearPaneNotes(idx);  // the pane plays this device now, not what it waited for
  p->startRealPlay(device, chooseStream(device, idx));
  m_playStateChanged = 1;
  return 0;
}

int MainviewVideoWidget::stopAllPreview(const QString& groupName, int releaseFlag) {
  // Every pane's note goes with it: no pane waits for an NVR's channel or
  // the cloud's sign-in now.
  if (groupName.isEmpty()) {
    m_channelNotes.clear();
    m_signInNotes.clear();
    m_rightNotes.clear();
  }
  for (GridPane* p : m_panes) {
    if (p == nullptr) continue;
    if (groupName.isEmpty()) {
      if (p->isRealPlay()) {
        p->stopRealPlay(releaseFlag);
        p->widget()->update();
      }
      p->hideMonitorMessage();
    } else {
      ORV_DEV_INFO* d = p->device();
      if (d == nullptr) continue;
      if (fieldText(d->groupName) == groupName && p->isRealPlay()) {
        p->stopRealPlay(releaseFlag);
        p->widget()->update();
      }
      p->hideMonitorMessage();
    }
  }
  // What the stopped streams held goes back to the system: their idle play
  // ports, the picture pool's free blocks (it keeps up to its cap for the
  // next pictures, which do not come now), then what the allocator holds
  // free, again once the decoder threads ended.
  if (groupName.isEmpty()) {
    PlayManagement::getInstance()->releaseIdlePorts();
    // Runs now and once more after a second. It captures nothing, so the delayed run does not
    // depend on this widget still existing.
    const auto release = [] {
      CMemoryCtrl::getInstance()->releaseFreeBlocks();
      os::releaseFreeMemory();
    };
    release();
    QTimer::singleShot(1000, release);
  }
  return 0;
}

namespace {

// The pane plays the device (its kind, key and channel).
bool panePlays(GridPane* p, const ORV_DEV_INFO* device) {
  // Stricter than findPaneOfDevice: the device type has to match as well.
  if (p == nullptr || !p->isRealPlay()) return false;
  const ORV_DEV_INFO* d = p->device();
  return d && d->type == device->type && std::strncmp(d->key, device->key, sizeof d->key) == 0 &&
         d->channelNo == device->channelNo;
}

}  // namespace

// Every pane playing the device stops: one device (or an NVR channel) may
// be shown in several.
int MainviewVideoWidget::stopDevicePreview(ORV_DEV_INFO* device) {
  if (device == nullptr) return -1;
  bool stopped = false;
  for (int i = 0; i < kPaneCount; ++i) {
    GridPane* p = existingPane(i);
    if (!panePlays(p, device)) continue;
    p->stopRealPlay(1);
    p->widget()->update();
    stopped = true;
  }
  // 0 means at least one pane was stopped, -2 that no pane was playing the device, and -1 above
  // that no device was given.
  return stopped ? 0 : -2;
}

int MainviewVideoWidget::getRealPlayCount() {
  int n = 0;
  for (GridPane* p : m_panes) {
    if (p && p->isRealPlay()) ++n;
  }
  return n;
}

void MainviewVideoWidget::onVideoFormRealPlayingChanged(QWidget* videoForm, bool isRealPlaying) {
  GridPane* sel = pane(m_selectedIndex);
  // Only the selected pane drives the PTZ panel; a change in another pane is ignored.
  if (videoForm == nullptr || sel == nullptr || sel->widget() != videoForm) return;
  if (ORV_DEV_INFO* dev = sel->device()) m_services->updatePtzPanel(dev, isRealPlaying);
}

// ---- patrol -------------------------------------------------------------------------

int MainviewVideoWidget::patrolIntervalSeconds(int schemeInterval) {
  // Keeps the interval within 10 to 3600 seconds: 5 becomes 10, 60 stays and 7200 becomes 3600.
  // The product with 1000 in startPatrol therefore fits an int.
  if (schemeInterval < 10) return 10;
  if (schemeInterval > 3600) return 3600;
  return schemeInterval;
}

void MainviewVideoWidget::startPatrol(const QVector<ORV_DEV_INFO*>& devices, int screenNumber) {
  m_patrolling = true;
  for (GridPane* p : m_panes) {
    if (p) p->hidePurchaseButton(true);
  }
  // An invalid number keeps the present layout. Layout and page are settled before patrolNext
  // runs, because startPreview looks for idle panes on the current page.
  if (screenNumber >= 1 && grid_layout::isValidScreenNumber(screenNumber)) m_screenNumber = screenNumber;
  m_pageTurnManager.setPageSize(grid_layout::panesPerPage(m_screenNumber));
  m_pageTurnManager.setCurrentPage(m_pageTurnManager.getPageOfIndex(m_selectedIndex));
  applyLayout(m_screenNumber, m_pageTurnManager.getCurrentPageIndices(), true);
  // With no last device, patrolNext begins at the head of the list.
  m_lastPatrolDevice = nullptr;
  patrolNext(devices);
  // A second start replaces the running timer instead of adding one.
  if (m_patrolTimerId != 0) killTimer(m_patrolTimerId);
  const int seconds = patrolIntervalSeconds(m_services->enabledSchemeInterval());
  m_patrolTimerId = startTimer(seconds * 1000, Qt::CoarseTimer);
  saveViewConfig();
}

// Collects up to m_paneCount online devices from the given index to the end, without wrapping. As
// it goes it moves m_lastPatrolDevice, from which the next patrolNext continues.
QList<ORV_DEV_INFO*> MainviewVideoWidget::patrolWalk(const QVector<ORV_DEV_INFO*>& devices, int from) {
  QList<ORV_DEV_INFO*> taken;
  for (int i = from; i < devices.size(); ++i) {
    ORV_DEV_INFO* e = devices[i];
    if (e == nullptr) continue;
    if (!hasSharePermission(e, QStringLiteral("001"))) {
      m_lastPatrolDevice = e;
      continue;
    }
    // Either a single-channel device, or one channel of a recorder or multi-channel device. The
    // recorder's own record, with channelNo 0, is passed over and does not move the resume point.
    const bool playable = (isSingleDevice(e) && !(e->feature & DEV_FEATURE_MULTI_CHANNEL)) ||
                          (e->channelNo != 0 && (isNVRDevice(e) || isMultiChannelDevice(e)));
    if (!playable) continue;
    m_lastPatrolDevice = e;
    // An offline device has already moved the resume point but takes no pane, so the next round
    // does not begin with it again.
    if (e->devIsOnline == 1 || e->onlineStatus4g == 1) {
      taken.append(e);
      if (taken.size() >= m_paneCount) break;
    }
  }
  return taken;
}

void MainviewVideoWidget::patrolNext(const QVector<ORV_DEV_INFO*>& devices) {
  if (devices.isEmpty()) return;
  int start = 0;
  if (m_lastPatrolDevice != nullptr) {
    int found = -1;
    for (int i = 0; i < devices.size(); ++i) {
      // The last device is compared by pointer and not dereferenced, so a record that has left the
      // list simply is not found.
      if (devices[i] != nullptr && devices[i] == m_lastPatrolDevice) {
        found = i;
        break;
      }
    }
    if (found >= 0) {
      // With 10 online, playable devices and 4 panes the rounds take indices 0-3, 4-7 and 8-9; the
      // last index then leads back to 0.
      start = found == devices.size() - 1 ? 0 : found + 1;
    } else {
      start = devices.size() == 1 ? 0 : 1;
    }
  }
  QList<ORV_DEV_INFO*> taken = patrolWalk(devices, start);
  // Nothing playable was left up to the end, so the walk wraps to the head. From start 0 this
  // would only repeat the same walk.
  if (taken.isEmpty() && start != 0) taken = patrolWalk(devices, 0);
  // With no device online, the panes keep what they show.
  if (taken.isEmpty()) return;
  if (taken != m_patrolDevices) {
    // Stopping everything first leaves the panes idle, so the new devices fill the page in order
    // instead of replacing the selected pane.
    stopAllPreview(QString(), 1);
    m_patrolDevices = taken;
    for (ORV_DEV_INFO* d : taken) startPreview(d);
    m_services->setPatrolState(m_patrolling);
    return;
  }
  // The same devices: nothing is interrupted, but a pane of them that was
  // stopped meanwhile plays again.
  for (ORV_DEV_INFO* d : taken) {
    int idx = -1;
    if (!findPaneOfDevice(d, &idx)) startPreview(d);
  }
}

void MainviewVideoWidget::stopPatrol() {
  // Without a running patrol there is no timer to kill. The pictures of the last round go on
  // playing.
  if (!m_patrolling) return;
  m_patrolling = false;
  m_services->setPatrolState(false);
  for (GridPane* p : m_panes) {
    if (p) p->hidePurchaseButton(false);
  }
  killTimer(m_patrolTimerId);
  m_patrolTimerId = 0;
  // An empty list differs from whatever the next patrol takes first, so that patrol begins by
  // restarting the panes.
  m_patrolDevices.clear();
  saveViewConfig();
}
