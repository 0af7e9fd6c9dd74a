// The video grid: recently played state, the page and the live view switches.
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <vector>
#include <string>

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "core/stored_rows.h"
#include "core/globals.h"
#include "core/system_config_doc.h"
#include "liveview/grid_layout.h"
#include "liveview/grid_pane.h"
#include "liveview/mainview_video_widget.h"
#include "liveview/play_status.h"
#include "ostradb/cms_db.h"
#include "core/log_categories.h"

namespace {

// A channel's play state lives on its parent's record, so the loops over device records skip what
// this matches. Single devices match neither this nor isParentRecord.
bool isChannelOfParent(const ORV_DEV_INFO* d) {
  return d->channelNo != 0 && (isNVRDevice(d) || isMultiChannelDevice(d));
}

bool isParentRecord(const ORV_DEV_INFO* d) {
  return d->channelNo == 0 && (isNVRDevice(d) || isMultiChannelDevice(d));
}

// A stored state the save keeps (its device's panes are still to be
// played) loses what names a pane in use now: a channel item of an NVR or a
// multi-channel device, the one pane of a single device. The rest stays as
// stored; nothing left is no state. True when something was dropped.
bool dropPanesInUse(ORV_DEV_INFO* r, const QSet<int>& inUse) {
  const QByteArray text = QByteArray::fromStdString(r->playStatusText);
  if (isParentRecord(r)) {
    QList<play_status::ChannelItem> items;
    play_status::parseChannelList(text, &items);
    // The text is rebuilt from the items that stay, which keeps their order.
    QByteArray kept;
    bool dropped = false;
    for (const play_status::ChannelItem& it : items) {
      if (inUse.contains(it.pane))
        dropped = true;
      else
        kept = play_status::appendChannelItem(kept, it.channel, it.pane, it.stream);
    }
    if (!dropped) return false;
    // With no item left the split number goes too, so restorePlayStatus does not take a layout
    // from this record.
    if (kept.isEmpty()) r->playStatus = 0;
    r->playStatusText = kept.toStdString();
    return true;
  }
  // A single device has one state for its one pane, so a match clears the whole state instead of a
  // part of it.
  for (int pane : play_status::savedPanes(r->playStatus, text)) {
    if (!inUse.contains(pane)) continue;
    r->playStatus = 0;
    r->playStatusText.clear();
    return true;
  }
  return false;
}

}  // namespace

int MainviewVideoWidget::screenNumberToSave() const {
  // A non-zero m_screenNumberBeforeSingle wins: with 16 there and a current split of 1, 16 is
  // stored, and the next restore brings back the 16-pane split.
  return m_screenNumberBeforeSingle != 0 ? m_screenNumberBeforeSingle : m_screenNumber;
}

ORV_DEV_INFO* MainviewVideoWidget::channelParent(ORV_DEV_INFO* channel) {
  DeviceRegistry* reg = m_services->registry();
  if (reg == nullptr) return nullptr;
  // A channel record's key is "<parent key>-CH-<n>" for local and cloud
  // records alike; the parent key is not cut to any length.
  QByteArray key = fieldBytes(channel->key);
  // "A1-CH-3" is looked up as "A1"; a key without the marker is looked up unchanged.
  const int cut = key.indexOf("-CH-");
  if (cut >= 0) key = key.left(cut);
  ORV_DEV_INFO* parent = nullptr;
  reg->getDevInfo(QString::fromUtf8(key), &parent);
  return parent;
}

// Clears the state of the selected records in memory; unless mode is 2 the
// rows to write go into job. With awaited (the grid's own save) a record
// whose stored panes the main window still owes is left as it is and listed
// there instead.
void MainviewVideoWidget::collectClear(int mode, int kinds, const QString& groupName, PlayStatusJob* job,
                                       QList<ORV_DEV_INFO*>* awaited) {
  DeviceRegistry* reg = m_services->registry();
  if (reg == nullptr) return;
  // Bit 1 of kinds selects local records and bit 2 cloud ones, so 3 takes both. The map is keyed
  // by device key: if both sets hold the same key, the cloud record, inserted later, replaces the
  // local one.
  QMap<QString, ORV_DEV_INFO*> records;
  if (kinds & 1) {
    DeviceRegistry::DevInfoMap local;
    reg->getDevInfoMap(&local, false);
    for (auto it = local.begin(); it != local.end(); ++it) records.insert(it.key(), it.value());
  }
  if (kinds & 2) {
    DeviceRegistry::DevInfoMap cloud;
    reg->getDevInfoMap(&cloud, true);
    for (auto it = cloud.begin(); it != cloud.end(); ++it) records.insert(it.key(), it.value());
  }
  // Until the stored panes have been replayed the records still hold what is to be restored, so
  // nothing is cleared in memory or queued.
  if (m_services->liveRestorePending()) return;
  for (ORV_DEV_INFO* r : records) {
    if (r == nullptr) continue;
    if (!groupName.isEmpty() && fieldText(r->groupName) != groupName) continue;
    if (isChannelOfParent(r)) continue;
    if (awaited != nullptr && m_services->restoreAwaited(r)) {
      awaited->append(r);
      continue;
    }
    // Memory is cleared even when no row is to be written. SaveRecentlyPlayStatus relies on it: it
    // appends channel items to these texts and would otherwise add to the items of the previous
    // save.
    r->playStatus = 0;
    r->playStatusText.clear();
    if (mode == 2 || job == nullptr) continue;
    const QByteArray owner = isCloudDevice(r) ? m_services->cloudOwner() : m_services->localOwner();
    job->set(owner, r->key, r->devId, 0, QByteArray());
  }
}

void MainviewVideoWidget::clearPlayStatus(int mode, int kinds, const QString& groupName) {
  PlayStatusJob job;
  collectClear(mode, kinds, groupName, &job, nullptr);
  // Mode 2 clears memory only and leaves the job empty, so it ends here without waiting for the
  // save thread.
  if (job.isEmpty()) return;
  // A save already running holds older states; written after this job, they would undo the
  // clearing.
  waitForSave();
  PlayStatusSaveThread::writeJob(job);
}

void MainviewVideoWidget::clearRecentlyPlayStatus(int mode, int kinds, const QString& groupName) {
  // Without a grid: the process defaults, written on the calling thread.
  GridServices services;
  DeviceRegistry* reg = services.registry();
  if (reg == nullptr) return;
  PlayStatusJob job;
  QMap<QString, ORV_DEV_INFO*> records;
  // Bit 0 stands for the local records and bit 1 for the cloud ones, the same meaning kinds has in
  // collectClear.
  for (int bit = 0; bit < 2; ++bit) {
    if (!(kinds & (1 << bit))) continue;
    DeviceRegistry::DevInfoMap m;
    reg->getDevInfoMap(&m, bit == 1);
    for (auto it = m.begin(); it != m.end(); ++it) records.insert(it.key(), it.value());
  }
  if (services.liveRestorePending()) return;
  for (ORV_DEV_INFO* r : records) {
    if (r == nullptr) continue;
    if (!groupName.isEmpty() && fieldText(r->groupName) != groupName) continue;
    if (isChannelOfParent(r)) continue;
    r->playStatus = 0;
    r->playStatusText.clear();
    if (mode == 2) continue;
    job.set(isCloudDevice(r) ? services.cloudOwner() : services.localOwner(), r->key, r->devId, 0, QByteArray());
  }
  PlayStatusSaveThread::writeJob(job);
}

// Rebuilds the stored state from scratch: collectClear empties the records, then the playing panes
// and the panes waiting for a channel are written back, and the result goes to the save thread or,
// when forced, straight to storage. A device that no longer plays anywhere therefore ends up with
// state 0.
void MainviewVideoWidget::SaveRecentlyPlayStatus(bool force) {
  if (!m_playStateChanged && !force) return;
  m_playStateChanged = 0;
  if (m_services->liveRestorePending()) return;
  qCDebug(lcLiveView) << "SaveRecentlyPlayStatus start...";
  PlayStatusJob job;
  // A device whose stored panes are still to be played keeps them, but for
  // the panes in use now: those are the user's (or its own, stored below).
  QList<ORV_DEV_INFO*> awaited;
  collectClear(1, 3, QString(), &job, &awaited);
  // Taken before any item is appended. Removing the panes in use from the awaited records first
  // keeps the loops below from storing a second item for the same pane.
  const QSet<int> inUse = panesInUse();
  for (ORV_DEV_INFO* r : awaited) {
    if (!dropPanesInUse(r, inUse)) continue;
    const QByteArray owner = isCloudDevice(r) ? m_services->cloudOwner() : m_services->localOwner();
    job.set(owner, r->key, r->devId, r->playStatus, QByteArray::fromStdString(r->playStatusText));
  }
  const int screen = screenNumberToSave();
  // A channel of an NVR or a multi-channel camera is stored on its parent's
  // record, as one item of its text.
  auto storeOnParent = [screen](ORV_DEV_INFO* parent, int channel, int pane, int stream) {
    // On a parent record playStatus holds the split number and the text holds the channel items; a
    // single device has it the other way round, with the split in the text and the pane and stream
    // in playStatus.
    parent->playStatus = screen;
    parent->playStatusText =
        play_status::appendChannelItem(QByteArray::fromStdString(parent->playStatusText), channel, pane, stream)
            .toStdString();
  };
  for (int i = 0; i < kPaneCount; ++i) {
    GridPane* p = existingPane(i);
    if (p == nullptr || !p->isRealPlay() || p->device() == nullptr) continue;
    ORV_DEV_INFO* d = p->device();
    const int s = p->streamIndex();
    ORV_DEV_INFO* r = d;
    int newStatus = 0;
    if (isNVRDevice(d) || isMultiChannelDevice(d)) {
      // A parent record that plays itself is its own parent, stored as channel 0. A channel whose
      // parent cannot be found is left out of the save.
      ORV_DEV_INFO* parent = isParentRecord(d) ? d : channelParent(d);
      if (parent == nullptr) continue;
      storeOnParent(parent, d->channelNo, i, s);
      r = parent;
      newStatus = screen;
    } else {
      r->playStatusText = std::to_string(screen);
      const bool single = isSingleDevice(r) && !(r->feature & DEV_FEATURE_MULTI_CHANNEL);
      // A single device has room for one pane. If it plays in panes 2 and 5, its record ends with
      // pane 5, since the loop goes upwards.
      newStatus = single ? play_status::singleState(i, s) : r->playStatus;
    }
    r->playStatus = newStatus;
    const QByteArray owner = isCloudDevice(r) ? m_services->cloudOwner() : m_services->localOwner();
    job.set(owner, r->key, r->devId, newStatus, QByteArray::fromStdString(r->playStatusText));
  }
  // A pane that still waits for its NVR's channel keeps it stored: its item
  // follows those of the panes that play, the waiting panes in their order.
  QList<int> waiting = m_channelNotes.keys();
  std::sort(waiting.begin(), waiting.end());
  for (int index : waiting) {
    GridPane* p = existingPane(index);
    // A playing pane was stored by the loop above; storing it here as well would give it two
    // items.
    if (p == nullptr || p->isRealPlay()) continue;
    const ChannelWait& w = m_channelNotes[index];
    ORV_DEV_INFO* parent = nullptr;
    DeviceRegistry* reg = m_services->registry();
    // The parent is looked up again by key, because the record may have gone since the note was
    // made; without it there is nothing to store the item on.
    if (reg == nullptr || reg->getDevInfo(QString::fromUtf8(w.parentKey), &parent) != 0 || parent == nullptr ||
        !isParentRecord(parent))
      continue;
    storeOnParent(parent, w.channel, index, w.stream);
    // Local owner, since channel notes are made for local parents alone. The text passed on also
    // carries the items the playing panes added to this parent.
    job.set(m_services->localOwner(), parent->key, parent->devId, screen,
            QByteArray::fromStdString(parent->playStatusText));
  }
  if (!job.isEmpty()) {
    if (force) {
      // The forced save at shutdown: after a running save, on this thread.
      waitForSave();
      PlayStatusSaveThread::writeJob(job);
    } else if (!m_saveThread.setJob(std::move(job))) {
      m_playStateChanged = 1;  // a save still runs: the next check takes it
    } else {
      m_saveThread.start(QThread::InheritPriority);
    }
  }
  // The view's own settings wait for the start's restore as the panes do.
  if (!m_services->restoreAwaited(nullptr)) saveViewConfig();
  qCDebug(lcLiveView) << "SaveRecentlyPlayStatus end...";
}

// Waiting panes count as used although nothing plays in them: their old stored item must be
// dropped because the save appends a fresh one.
QSet<int> MainviewVideoWidget::panesInUse() {
  QSet<int> used;
  for (int i = 0; i < kPaneCount; ++i) {
    GridPane* p = existingPane(i);
    if (p != nullptr && p->isRealPlay() && p->device() != nullptr) used.insert(i);
  }
  for (auto it = m_channelNotes.cbegin(); it != m_channelNotes.cend(); ++it) used.insert(it.key());
  return used;
}

// Returns false when a patrol or a running save postpones the work, with both marks kept for a
// later call. True is also returned when nothing was marked as changed.
bool MainviewVideoWidget::startSave() {
  // While a patrol runs nothing is saved; the marks stay for later.
  if (m_patrolling) return false;
  if (m_saveThread.isRunning()) return false;
  if (m_playStateChanged) SaveRecentlyPlayStatus(false);
  if (m_pageChanged) saveVideoPageConfig();
  return true;
}

// Returns at once if the thread is not running. It must not be called on the save thread, which
// would be waiting for itself.
void MainviewVideoWidget::waitForSave() { m_saveThread.wait(); }

void MainviewVideoWidget::saveVideoPageConfig() {
  if (!m_pageChanged) return;
  m_pageChanged = 0;
  // The document is shared with the login settings and the cloud session.
  const int lastPage = m_pageTurnManager.currentPage() + 1;
  const int pageCount = m_pageTurnManager.getPageCount();
  // Only the two page values are replaced. Other members of VideoPageConfig and the rest of the
  // document are carried over, and a missing object starts out empty.
  updateSystemConfig([&](QJsonObject& root) {
    QJsonObject page = root.value("VideoPageConfig").toObject();
    page.insert("LastPageIndex", lastPage);
    page.insert("PageCount", pageCount);
    root.insert("VideoPageConfig", page);
    return true;
  });
}

void MainviewVideoWidget::saveViewConfig() {
  LiveViewConfig cfg{};
  // Without a readable configuration there is nothing to compare with, and writing the zeroed cfg
  // would wipe its other fields.
  if (!m_services->readLiveViewConfig(&cfg) || m_mainView == nullptr) return;
  bool differs = false;
  const int full = m_services->isFullScreenMode() ? 1 : 0;
  const int custom = m_customDisplay ? 1 : 0;
  const int patrol = m_patrolling ? 1 : 0;
  if (cfg.fullScreen != full) { cfg.fullScreen = full; differs = true; }
  if (cfg.customDisplay != custom) { cfg.customDisplay = custom; differs = true; }
  if (cfg.patrolOn != patrol) { cfg.patrolOn = patrol; differs = true; }
  // Written only on a difference, so calling this after every save costs one read when the
  // switches have not moved.
  if (differs) m_services->writeLiveViewConfig(cfg);
}

void MainviewVideoWidget::setDisplayMode(bool custom) {
  // Set before saveViewConfig, which reads this member to decide what to store.
  m_customDisplay = custom;
  for (GridPane* p : m_panes) {
    if (p) p->setDisplayMode(custom ? 4 : 3);
  }
  saveViewConfig();
}

void MainviewVideoWidget::stopSaveTimers() {
  // With the mark gone, an unforced SaveRecentlyPlayStatus returns at once; a forced one still
  // saves.
  m_playStateChanged = 0;
  killTimer(m_saveCheckTimerId);
  m_saveCheckTimerId = 0;
  // A running patrol is ended properly, not left patrolling without a timer.
  if (m_patrolling) stopPatrol();
  killTimer(m_patrolTimerId);
  m_patrolTimerId = 0;
}

void MainviewVideoWidget::repaintCurrentPage() {
  // Does nothing while m_d3d is set. Otherwise repaint() draws immediately, where update() would
  // wait for the event loop.
  if (m_d3d) return;
  for (int i : m_pageTurnManager.getCurrentPageIndices()) {
    if (GridPane* p = pane(i)) p->widget()->repaint();
  }
}

// ---- restore ---------------------------------------------------------------------

void MainviewVideoWidget::applyRestoredLayout(int screenNumber, bool* applied) {
  if (*applied) return;
  // An unusable number leaves *applied false, so a later record can still set the layout. With
  // stored splits 5, 16 and 9, 5 is refused, 16 is applied and 9 is ignored.
  if (!grid_layout::isValidScreenNumber(screenNumber)) return;
  *applied = true;
  setSplitScreen(screenNumber, true);
  relayoutPaneOverlays();
}

void MainviewVideoWidget::startRestoredPane(ORV_DEV_INFO* record, int paneIndex, int stream) {
  GridPane* p = pane(paneIndex);
  if (p == nullptr) return;  // an index outside 0-63 from a damaged row
  if (p->isRealPlay()) return;  // the pane was claimed by another record
  // The notes go before play starts. A channel note left behind would make the pane count as
  // waiting again once play stops, and the next save would store the old channel for it.
  clearPaneNotes(paneIndex);
  p->startRealPlay(record, stream);
}

void MainviewVideoWidget::showChannelNote(const ORV_DEV_INFO* parent, int paneIndex, int channel, int stream) {
  // Other multi-channel parents get no note, so their missing channels are not kept as waiting
  // panes either.
  if (!isNVRDevice(parent)) return;
  GridPane* p = pane(paneIndex);
  if (p == nullptr || p->isRealPlay()) return;
  QString note;
  // The order matters: a refused login (2) has to be tested before "not online" (anything but 1),
  // which would also match it. The channel count is looked at only for an NVR that is online.
  if (parent->devIsOnline == 2)
    note = tr("The NVR refused the login: this channel cannot play");
  else if (parent->devIsOnline != 1)
    note = tr("The NVR is offline: this channel plays once it is online");
  else if (parent->channelCount <= 0)
    note = tr("Waiting for the NVR to report its channels");
  else
    note = tr("The NVR no longer has this channel");
  p->showMonitorMessage(note);
  // Keeps the parent's key, not its pointer: the save looks the record up again, and
  // clearChannelNotesOf matches on the key. An earlier entry for the same pane is replaced.
  m_channelNotes.insert(paneIndex, ChannelWait{fieldBytes(parent->key), channel, stream});
}

void MainviewVideoWidget::clearChannelNote(int paneIndex) {
  // Without an entry the pane's message belongs to something else, such as a sign-in note, and
  // stays up.
  if (!m_channelNotes.remove(paneIndex)) return;
  if (GridPane* p = pane(paneIndex)) p->hideMonitorMessage();
}

void MainviewVideoWidget::clearChannelNotesOf(const QStringList& parentKeys) {
  QList<int> panes;
  for (auto it = m_channelNotes.cbegin(); it != m_channelNotes.cend(); ++it)
    if (parentKeys.contains(QString::fromUtf8(it->parentKey))) panes.append(it.key());
  // The panes are collected first because clearChannelNote removes entries from the map the loop
  // above walks through.
  for (int index : panes) clearChannelNote(index);
}

// Replays the panes of one record, leaving the split as it is. Unlike restorePlayStatus, it
// restarts a pane that already plays the same record; a pane playing another record is left alone.
void MainviewVideoWidget::restoreDevicePlayStatus(ORV_DEV_INFO* record) {
  DeviceRegistry* reg = m_services->registry();
  if (record == nullptr || reg == nullptr || isChannelOfParent(record)) return;
  const bool cloud = isCloudDevice(record);
  const auto again = [&](ORV_DEV_INFO* r, int index, int stream) {
    GridPane* p = pane(index);
    if (p == nullptr) return;
    if (p->isRealPlay()) {
      if (p->device() != r) return;  // the user put another channel there
      // startRestoredPane gives up on a pane that is playing, so the old play has to stop first.
      p->stopRealPlay(1);
    }
    startRestoredPane(r, index, stream);
  };
  if (isParentRecord(record)) {
    QList<play_status::ChannelItem> items;
    play_status::parseChannelList(QByteArray::fromStdString(record->playStatusText), &items);
    for (const play_status::ChannelItem& it : items) {
      ORV_DEV_INFO* ch = nullptr;
      reg->getDevInfoByDevIdAndChannel(record->devId, it.channel, &ch);
      // For a local parent a missing channel leaves a note, which also keeps its item for the next
      // save. A cloud channel that is missing or lacks the permission is passed over silently.
      if (ch == nullptr && !cloud) showChannelNote(record, it.pane, it.channel, it.stream);
      if (ch == nullptr || (cloud && !hasSharePermission(ch, QStringLiteral("001")))) continue;
      again(ch, it.pane, it.stream);
    }
    return;
  }
  if (cloud && !hasSharePermission(record, QStringLiteral("001"))) return;
  int index = 0, stream = 0;
  // False means the record has no saved pane, and nothing is started.
  if (getDevSplitInfo(record, &index, &stream)) again(record, index, stream);
}

void MainviewVideoWidget::showCloudSignInNotes(const QList<QByteArray>& owners) {
  const QString note = tr("Sign in to the cloud to play this channel");
  for (const QByteArray& owner : owners) {
    if (owner.isEmpty()) continue;
    std::vector<DbDevInfo> rows;
    const char* key = owner.constData();
    // The rows come from the database by owner, not from the registry. An owner whose rows cannot
    // be read is skipped and the next one is tried.
    if (storedrows::readAllRows([key](DbDevInfo* buf, int* n) { return cms_db_getDevices(key, buf, n, 0); }, &rows,
                                storedrows::kMaxDeviceRows, storedrows::deviceReadCapacity(key))
            .rc != 0)
      continue;
    for (const DbDevInfo& row : rows) {
      // The column is a fixed array that may be full without a terminator, hence the bounded
      // length.
      const QByteArray text(row.playStatusText, static_cast<int>(strnlen(row.playStatusText, sizeof row.playStatusText)));
      for (int index : play_status::savedPanes(row.playStatus, text)) {
        GridPane* p = pane(index);
        if (p == nullptr || p->isRealPlay()) continue;
        p->showMonitorMessage(note);
        // Remembered so that signing in, or a new play in this pane, takes down exactly this
        // message.
        m_signInNotes.insert(index);
      }
    }
  }
}

void MainviewVideoWidget::clearCloudSignInNotes() {
  // values() is a copy, which lets clearCloudSignInNote remove from the set during the loop.
  for (int index : m_signInNotes.values()) clearCloudSignInNote(index);
}

void MainviewVideoWidget::clearCloudSignInNote(int paneIndex) {
  if (!m_signInNotes.remove(paneIndex)) return;
  if (GridPane* p = pane(paneIndex)) p->hideMonitorMessage();
}

// Each kind of note has its own container, and a message is hidden only if its container lists the
// pane. All three must be emptied before a pane plays again.
void MainviewVideoWidget::clearPaneNotes(int paneIndex) {
  clearCloudSignInNote(paneIndex);
  clearChannelNote(paneIndex);
  if (m_rightNotes.remove(paneIndex))
    if (GridPane* p = pane(paneIndex)) p->hideMonitorMessage();
}

int MainviewVideoWidget::stopPanesWithoutPreviewRight(const QString& note) {
  int stopped = 0;
  for (int i = 0; i < kPaneCount; ++i) {
    GridPane* p = existingPane(i);
    ORV_DEV_INFO* d = p != nullptr && p->isRealPlay() ? p->device() : nullptr;
    // Local devices are passed over: only cloud records carry the share permission tested here.
    if (d == nullptr || !isCloudDevice(d) || hasSharePermission(d, QStringLiteral("001"))) continue;
    p->stopRealPlay(1);
    p->showMonitorMessage(note);
    // The entry lets clearPaneNotes hide the note when the pane is next used.
    m_rightNotes.insert(i);
    p->widget()->update();
    ++stopped;
  }
  return stopped;
}

int MainviewVideoWidget::restoreChannels(ORV_DEV_INFO* parent, bool cloud) {
  if (parent == nullptr) return -1;
  DeviceRegistry* reg = m_services->registry();
  QList<play_status::ChannelItem> items;
  const int rc = play_status::parseChannelList(QByteArray::fromStdString(parent->playStatusText), &items);
  // A bad parse result does not stop the replay: the items that were read are still started, and
  // the code goes back to the caller. A null parent gives -1.
  for (const play_status::ChannelItem& it : items) {
    ORV_DEV_INFO* ch = nullptr;
    if (reg) reg->getDevInfoByDevIdAndChannel(parent->devId, it.channel, &ch);
    if (ch == nullptr) {
      // Also reached without a registry, since ch then stays null.
      if (!cloud) showChannelNote(parent, it.pane, it.channel, it.stream);
      continue;
    }
    if (cloud && !hasSharePermission(ch, QStringLiteral("001"))) continue;
    startRestoredPane(ch, it.pane, it.stream);
  }
  return rc;
}

int MainviewVideoWidget::restoreLocalChannels(ORV_DEV_INFO* parent, bool) { return restoreChannels(parent, false); }
int MainviewVideoWidget::restoreCloudChannels(ORV_DEV_INFO* parent, bool) { return restoreChannels(parent, true); }

// Replays all stored records of one kind. The layout is set before the first pane of a record
// starts, and the first usable split number decides it for the whole run.
void MainviewVideoWidget::restorePlayStatus(bool cloud) {
  DeviceRegistry* reg = m_services->registry();
  if (reg == nullptr) return;
  // Signed in: the cloud's panes play again or are free.
  if (cloud) clearCloudSignInNotes();
  DeviceRegistry::DevInfoMap map;
  reg->getDevInfoMap(&map, cloud);
  bool applied = false;
  for (ORV_DEV_INFO* r : map) {
    if (r == nullptr) continue;
    if (isParentRecord(r)) {
      // For a parent, playStatus is the split number itself; for a single device further down it
      // is read from the text.
      if (r->playStatus > 0) applyRestoredLayout(r->playStatus, &applied);
      if (cloud)
        restoreCloudChannels(r, false);
      else
        restoreLocalChannels(r, false);
      continue;
    }
    if (isChannelOfParent(r)) continue;
    if (cloud && !hasSharePermission(r, QStringLiteral("001"))) continue;
    int paneIndex = 0;
    int stream = 0;
    // Records without a saved pane stop here, before they can influence the layout.
    if (!getDevSplitInfo(r, &paneIndex, &stream)) continue;
    int screen = 0;
    if (play_status::screenNumberFromText(QByteArray::fromStdString(r->playStatusText), &screen)) {
      applyRestoredLayout(screen, &applied);
    }
    startRestoredPane(r, paneIndex, stream);
  }
  // The saved page.
  std::string text;
  // Panes are already playing at this point. A failed read, an empty document or one without
  // VideoPageConfig merely leaves the page as it is; text that is not JSON parses to an empty
  // object and ends the same way.
  if (cms_db_loadJsonData("SystemConfig", text) != 0 || text.empty()) return;
  const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
  if (!root.contains("VideoPageConfig")) return;
  const int page = root.value("VideoPageConfig").toObject().value("LastPageIndex").toInt(0);
  applyLayout(m_screenNumber, m_pageTurnManager.getPageIndices(page), true);
  m_pageTurnManager.setCurrentPage(page);
}

void MainviewVideoWidget::restoreLocalPlayStatus(bool) { restorePlayStatus(false); }
void MainviewVideoWidget::restoreCloudPlayStatus(bool) { restorePlayStatus(true); }
