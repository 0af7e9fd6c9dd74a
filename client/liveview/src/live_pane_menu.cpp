// The live pane's context menu, its slots and its mouse handling.
#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QDebug>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "core/kalmora_event.h"
#include "core/screen_utils.h"
#include "device/device_host.h"
#include "device/device_request.h"
#include "device/live/pane_commands.h"
#include "device/live/ptz_control.h"
#include "device/live/video_management.h"
#include "function/client_types.h"
#include "function/kalmora_client_function.h"
#include "liveview/drive_away_manager.h"
#include "liveview/live_pane.h"
#include "liveview/real_play_menu.h"
#include "liveview/video_form_console.h"
#include "liveview/video_record_status.h"
#include "core/log_categories.h"

VideoManagement* paneVideoManager();
PTZControl* panePtzControl();

namespace {

VideoManagement* liveManager() { return paneVideoManager(); }

// The device host's registry comes first and the client core's is the fallback. The result is null
// when neither has one, so callers must test it.
DeviceRegistry* deviceRegistry() {
  if (DeviceRegistry* r = DeviceHost::instance().registry()) return r;
  KalmoraClientFunction* core = g_clientFunction;
  return core ? core->m_pDeviceRegistry : nullptr;
}

}  // namespace

// The menu is built anew on each call, so its entries and marks match the device at that moment.
// The previous menu is deleted first, so a pointer returned earlier is dead from then on.
RealPlayMenu* LivePane::createMenu() {
  delete m_menu;
  QWidget* self = widget();
  m_menu = new RealPlayMenu(self, m_device && !isCloudDevice(m_device));
  struct Pair {
    const char* signal;
    const char* slot;
  };
  // SIGNAL and SLOT are strings matched at run time against the meta-objects. A renamed slot still
  // compiles, but its entry then does nothing beyond a warning when connected.
  static const Pair pairs[] = {
      {SIGNAL(signalMainStreamTriggered()), SLOT(onMenuActMainStream())},
      {SIGNAL(signalSubStreamTriggered()), SLOT(onMenuActSubStream())},
      {SIGNAL(signalStopRealPlayTriggered()), SLOT(onMenuActStop())},
      {SIGNAL(signalStopAllRealPlayTriggered()), SLOT(onMenuActStopAllPreview())},
      {SIGNAL(signalOpenManualRecordTriggered()), SLOT(onMenuActRecordOpen())},
      {SIGNAL(signalCloseManualRecordTriggered()), SLOT(onMenuActRecordClose())},
      {SIGNAL(signalOpenVoiceTriggered()), SLOT(onMenuActVoiceOpen())},
      {SIGNAL(signalCloseVoiceTriggered()), SLOT(onMenuActVoiceClose())},
      {SIGNAL(signalOpenTalkTriggered()), SLOT(onMenuActTalkOpen())},
      {SIGNAL(signalCloseTalkTriggered()), SLOT(onMenuActTalkClose())},
      {SIGNAL(signalSnapTriggered()), SLOT(onMenuActSnap())},
      {SIGNAL(signalRemoteConfigTriggered()), SLOT(onMenuActRemote())},
      {SIGNAL(signalSysTimeTriggered()), SLOT(onMenuSysTime())},
      {SIGNAL(signalNVRVideoManageTriggered()), SLOT(onMenuChannel())},
      {SIGNAL(signalOpenDriveAwayTriggered()), SLOT(slotOpenDriveAwayTriggered())},
      {SIGNAL(signalCloseDriveAwayTriggered()), SLOT(slotCloseDriveAwayTriggered())},
  };
  for (const Pair& p : pairs) QObject::connect(m_menu, p.signal, self, p.slot);

  ORV_DEV_INFO* d = m_device;
  m_menu->setActionVisible(RealPlayMenu::VideoManage, isNVRDevice(d));
  m_menu->setActionVisible(RealPlayMenu::DriveAway, d && supportsDriveAway(d));
  // A cloud device must pass three more tests: engineer status 1, no data plan reminder due, and
  // share permission 003. One failing hides the entry.
  bool remote = isSingleDevice(d) && !isOnvifOrRtspDevice(d);
  if (remote && isCloudDevice(d))
    remote = cloudEngineerStatus.load() == 1 && !needDataPlanReminder(d) &&
             hasSharePermission(d, QStringLiteral("003"));
  m_menu->setActionVisible(RealPlayMenu::RemoteSetting, remote);
  m_menu->setActionVisible(RealPlayMenu::Intercom, !isOnvifOrRtspDevice(d));
  // A channel that is offline has no stream: nothing that needs one is offered.
  if (d && d->devIsOnline != 1 && d->onlineStatus4g != 1) {
    // Runs after the choices above and overrides them: an Intercom entry just shown is hidden
    // again.
    for (unsigned e : {RealPlayMenu::Stream, RealPlayMenu::ManualRecording, RealPlayMenu::Capture,
                       RealPlayMenu::Intercom})
      m_menu->setActionVisible(e, false);
  }

  // Index 0 is the main stream and 1 the sub stream; 2 is neither and stands for a pane without a
  // device.
  m_menu->setStreamChecked(d ? m_streamIndex : 2);
  m_menu->setRecordChecked(d && d->stream[m_streamIndex].bManualRecord);
  m_menu->setVoiceChecked(d && m_soundOn);
  m_menu->setTalkChecked(d && isTalking());
  m_menu->setDriveAwayChecked(d && m_driveAwayManager && m_driveAwayManager->isActive());
  return m_menu;
}

void LivePane::showContextMenu(const QPoint& globalPos) {
  createMenu()->exec(globalPos);
  hideConsoleIfPointerOutside();
}

// Tests where the pointer is now, as leave events can be missed. It is called after the menu and
// the channel manager close, and by the timer started in handleEnter.
void LivePane::hideConsoleIfPointerOutside() {
  QWidget* w = widget();
  if (!w || !m_console || !m_console->isVisible()) return;
  const QPoint at = QCursor::pos();
  if (w->rect().contains(w->mapFromGlobal(at))) return;
  if (m_console->frameGeometry().contains(at)) return;  // on the bar itself
  m_console->hide();
}

// ---- slots ----

void LivePane::menuMainStream() {
  qCDebug(lcLiveView) << m_viewIndex << " on Menu onStream";
  // toggleStreamFromMenu flips between 0 and 1, so without this test choosing the stream already
  // shown would switch away from it.
  if (m_streamIndex != 0) toggleStreamFromMenu();
}

void LivePane::menuSubStream() {
  qCDebug(lcLiveView) << m_viewIndex << " on Menu onStream";
  if (m_streamIndex != 1) toggleStreamFromMenu();
}

void LivePane::menuStop() {
  stopRealPlay(1);
  hideMonitorMessage();
}

void LivePane::menuStopAll() {
  if (m_grid) m_grid->requestStopAllPreview();
}

void LivePane::menuRecordOpen() {
  // The flag is read at the click, since toggleManualRecord only flips: it would stop a recording
  // begun while the menu was open.
  if (m_device && !m_device->stream[m_streamIndex].bManualRecord) toggleManualRecord();
}

void LivePane::menuRecordClose() {
  if (m_device && m_device->stream[m_streamIndex].bManualRecord) toggleManualRecord();
}

void LivePane::menuTalkOpen() {
  if (m_device && m_device->talkState != 0) return;
  if (m_grid) {
    if (m_grid->isGridSoundOn()) m_grid->closeSound();
    // Fetched before stopAllTalk, as it is compared afterwards. Two multi-channel entries with one
    // login handle are channels of the same device: there the old talk ends and no new one begins
    // in this call.
    if (ORV_DEV_INFO* talking = m_grid->getTalkingDevice()) {
      m_grid->stopAllTalk();
      if (isMultiChannelDevice(talking) && isMultiChannelDevice(m_device) &&
          talking->loginHandle == m_device->loginHandle)
        return;
    }
  }
  startTalk();
}

// State 0 has nothing to end, and 2 is a request still unanswered, which is only released.
// Otherwise the grid ends all its talks; if it reports none and the state is 3, the pane ends its
// own.
void LivePane::menuTalkClose() {
  if (!m_device || m_device->talkState == 0) return;
  // Closing the talk-back closes the talk-back, and the sound with it when on.
  if (m_grid && m_grid->isGridSoundOn()) m_grid->closeSound();
  if (m_device->talkState == 2) {
    // The unanswered request ends now, as the user asked: no failure to tell.
    releaseTalk();
    return;
  }
  if (m_grid && m_grid->isAnyTalking()) {
    m_grid->stopAllTalk();
  } else if (m_device->talkState == 3) {
    if (m_grid) m_grid->stopTalkAudioInput();
    stopTalk();
  }
}

void LivePane::menuVoiceOpen() {
  qCDebug(lcLiveView) << m_viewIndex << " on Menu onVoice";
  if (!m_soundOn) openSound();
}

void LivePane::menuVoiceClose() {
  qCDebug(lcLiveView) << m_viewIndex << " on Menu onVoice";
  if (m_soundOn) closeSound();
}

void LivePane::menuSnap() {
  qCDebug(lcLiveView) << m_viewIndex << " on Menu onSnap";
  snapShot(true);
}

void LivePane::menuRemote() {
  ORV_DEV_INFO* d = m_device;
  if (!d || (m_grid && m_grid->isRemoteDialogShown())) return;
  if (!isSingleDevice(d)) return;
  // channelNo counts from 1 and the request from 0: channel 3 is sent as 2. For a device that is
  // not multi-channel, -1 goes out.
  const int channel = isMultiChannelDevice(d) ? d->channelNo - 1 : -1;
  // The configuration request; the main window awaits its answer (code 300)
  // and opens the dialog on it or says why not. A request that did not leave
  // is one it awaits no longer.
  const int rc = isCloudDevice(d) ? paneCommands().getConfig(d->key, 300, "", channel)
                                  : paneCommands().locGetConfig(d->loginHandle, 300, 0, channel);
  if (QWidget* mw = g_mainWindow.load()) {
    KalmoraEvent e(EVENT_REMOTE_CONFIG_CHANNEL, channel, rc < 0 ? 0 : payloadParam(d));
    QCoreApplication::sendEvent(mw, &e);
  }
}

// Fields are padded with zeros to a fixed width: 5 March 2024, 7:08:09 gives Time="20240305
// 07:08:09". The whole text is about 60 characters, well inside the buffer.
QByteArray LivePane::syncTimeText(const QDateTime& local) {
  const QDate dt = local.date();
  const QTime tm = local.time();
  char buf[128];
  std::snprintf(buf, sizeof(buf), "<REQUEST_PARAM\r\nTime=\"%04d%02d%02d %02d:%02d:%02d\"\r\nTimeZone=\"1200\"\n/>",
                dt.year(), dt.month(), dt.day(), tm.hour(), tm.minute(), tm.second());
  return QByteArray(buf);
}

void LivePane::menuSysTime() {
  ORV_DEV_INFO* d = m_device;
  if (!d) return;
  ORV_DEV_INFO* target = d;
  if (isNVRDevice(d)) {
    // The command for an NVR's channel goes to the entry registered under the key the channel
    // carries. target is cleared first, so that a lookup reporting success without filling it is
    // caught.
    target = nullptr;
    DeviceRegistry* reg = deviceRegistry();
    if (!reg || reg->getDevInfo(fieldText(d->key), &target) != 0 || !target) return;
  }
  // The key's text is kept for the later comparison and not the device pointer, which may be gone
  // when the answer comes.
  const QString key = fieldText(target->key);
  // One time at a time for a device: a second press while the device has not
  // answered the first sends nothing (its answer could not be told apart).
  if (sysTimePending() && m_sysTimeTarget == key) {
    showHint(QCoreApplication::translate(debugName(), "Hint"),
             QCoreApplication::translate(debugName(), "Synchronizing system time..."));
    return;
  }
  m_sysTimeRequest.reset();  // another device's, still waiting: its answer is no longer told here
  m_sysTimeTarget = key;
  const QByteArray text = syncTimeText(QDateTime::fromMSecsSinceEpoch(nowMs()));
  // The device's answer decides what the pane says; a clock the device did
  // not take is never shown as set.
  m_sysTimeRequest = DeviceRequest::command(target, 1005, -1, text,
                                            [this](const RequestOutcome& o) { showSysTimeOutcome(o); });
  if (sysTimePending())
    showHint(QCoreApplication::translate(debugName(), "Hint"),
             QCoreApplication::translate(debugName(), "Synchronizing system time..."));
}

bool LivePane::sysTimePending() const { return m_sysTimeRequest && m_sysTimeRequest->pending(); }

void LivePane::showSysTimeOutcome(const RequestOutcome& o) {
  const auto tr = [this](const char* text) { return QCoreApplication::translate(debugName(), text); };
  qCInfo(lcLiveView, "time sync of %s: outcome %d, result %d%s", m_sysTimeTarget.toUtf8().constData(), o.kind,
         o.result, o.sent ? "" : " (not sent)");
  // The pane tells the outcome while it shows that device (an NVR's channel
  // carries its NVR's key); bound to another since, it would name the wrong one.
  if (!m_device || fieldText(m_device->key) != m_sysTimeTarget) return;
  if (o.taken()) {
    showHint(tr("Hint"), tr("Successful synchronization time"));
    return;
  }
  // Stays empty for outcomes without a known reason, and then only the general failure line is
  // shown. A refusal with result 5 adds a second line that ends in (error 5).
  QString why;
  if (o.kind == RequestOutcome::NoAnswer)
    why = o.unansweredText(tr("The device did not answer in time"));
  else if (o.queueFull())
    why = RequestOutcome::queueFullText();
  else if (o.kind == RequestOutcome::Refused && o.sent)
    why = tr("The device refused the time (error %1).").arg(o.result);
  const QString failed = tr("Synchronization system time failed");
  showHint(tr("Hint"), why.isEmpty() ? failed : failed + QLatin1Char('\n') + why);
}

void LivePane::menuChannel() {
  ORV_DEV_INFO* d = m_device;
  if (!d || !m_grid) return;
  // The answer is not awaited here: MainView::onRoutedAnswer hands code 3803 to the device list,
  // and the dialog opens after the delay whether or not it has come.
  paneCommands().locGetConfig(d->loginHandle, 3803, 0, -1);
  QPointer<QWidget> self(widget());
  // The channel list is asked for first; the manager opens a moment later.
  QTimer::singleShot(100, widget(), [this, self, d] {
    // During the delay the pane may be destroyed or bound to another device. d is only compared,
    // not read, until it is known to be the pane's device still.
    if (!self || m_device != d || !m_grid) return;
    QDialog* dlg = m_grid->prepareChannelManager(d);
    if (!dlg) return;
    // Three fifths of the width and three quarters of the height: a 1920 by 1080 screen gives 1152
    // by 810.
    int w = getCursorScreenWidth() * 3 / 5;
    int h = getCursorScreenHeight() * 3 / 4;
    if (w >= 2560) {
      w = 1530;
      h = 1220;
    }
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    dlg->setGeometry(area.left() + (area.width() - w) / 2, area.top() + (area.height() - h) / 2, w, h);
    // exec runs an event loop of its own, so the pane can be gone when it returns; self is tested
    // again before a member is touched.
    dlg->exec();
    if (self) hideConsoleIfPointerOutside();
  });
}

// Talk, sound and manual recording are ended before the data plan and feature checks, so they stay
// ended even when the stream is then not switched. The result is -1 without a device and 0
// otherwise, so 0 does not prove a switch.
int LivePane::toggleStreamFromMenu() {
  ORV_DEV_INFO* d = m_device;
  if (!d) return -1;
  if (d->talkState != 0) {
    if (m_grid && m_grid->isGridSoundOn()) m_grid->closeSound();
    if (m_grid && m_grid->isAnyTalking()) m_grid->stopAllTalk();
  }
  if (m_soundOn) {
    closeSound();
    if (m_grid) m_grid->setGridSoundOn(false);
  }
  VideoManagement* vm = liveManager();
  // Must run while m_streamIndex still names the stream being left, since the recording belongs to
  // that one.
  if (d->stream[m_streamIndex].bManualRecord && vm) {
    vm->stopRecord(d, m_streamIndex);
    d->recordStartTime = 0;
  }
  m_recordStatus->setStatus(0, false, 0);
  m_recordStatus->hide();
  if (checkDataPlan()) return 0;
  if (d->feature & DEV_FEATURE_SUPER_LOW_POWER) return 0;
  const int next = m_streamIndex == 1 ? 0 : 1;
  if ((d->feature & DEV_FEATURE_MAIN_STREAM_ONLY) && next != 0) return 0;
  resetZoom();
  if (vm) vm->switchStream(d, streamWindow(), next);
  m_streamIndex = next;
  refreshDeviceStatus();
  return 0;
}

// ---- mouse ----

void LivePane::handleMousePress(QMouseEvent* e, bool* callBase) {
  *callBase = true;
  if (e->button() == Qt::LeftButton) {
    if (m_grid) {
      // Arms a possible pane drag and names its source: on release, MainView::handlePaneRelease
      // takes the selected pane as the one being dragged.
      m_grid->setDragging(true);
      m_grid->setSelectedPane(m_viewIndex);
    }
    if (m_device && m_device->locateStatus == 1) {
      renderLocateStart(e);
      renderLocateVisible(true);
    }
  } else if (e->button() == Qt::RightButton) {
    if (m_grid && m_grid->isFullScreenMode()) {
      *callBase = false;
      return;
    }
    showContextMenu(e->globalPos());
  }
}

void LivePane::handleMouseMove(QMouseEvent* e) {
  if (m_device && m_device->locateStatus == 1) renderLocateEnd(e);
}

void LivePane::handleMouseRelease(QMouseEvent* e) {
  if (!m_device || m_device->locateStatus != 1) return;
  // The start point is read before renderClearLocate ends the drawing, and the pane's size goes
  // along because both points are in its pixels.
  const QPoint s = renderLocateStartPoint();
  const QByteArray xml =
      manualLocateXml(s.x(), s.y(), e->pos().x(), e->pos().y(), widget()->width(), widget()->height());
  renderClearLocate();
  renderLocateVisible(false);
  if (PTZControl* ptz = panePtzControl()) ptz->sendActionCommand(m_device, xml.constData());
}

bool LivePane::handleDoubleClick() {
  if (!m_doubleClickArmed) return false;
  // Disarmed for one second, so a further double-click in that time returns false and changes
  // nothing.
  m_doubleClickArmed = false;
  QPointer<QWidget> self(widget());
  QTimer::singleShot(1000, widget(), [this, self] {
    if (self) m_doubleClickArmed = true;
  });
  if (!m_grid) return false;
  m_grid->setDragging(false);
  QObject* page = m_grid->liveViewPage();
  if (m_grid->isFullScreenMode()) {
    // Posted and not sent, so the page reshapes the grid only after this mouse handler has
    // returned. The event queue owns the event and deletes it.
    if (page) QCoreApplication::postEvent(page, new KalmoraEvent(EVENT_FULL_SCREEN, 0, 0));
    return false;
  }
  // From nine panes, 9 is saved and 1 is asked for; the next double-click on the single pane asks
  // for 9 again and clears the saved number. With nothing saved, the single pane stays.
  if (!m_grid->isSingleScreen()) {
    m_grid->setSavedScreenNumber(m_grid->getScreenNumber());
    if (page) QCoreApplication::postEvent(page, new KalmoraEvent(EVENT_SPLIT_SCREEN, 1, 0));
  } else if (m_grid->savedScreenNumber() > 0) {
    if (page) QCoreApplication::postEvent(page, new KalmoraEvent(EVENT_SPLIT_SCREEN, m_grid->savedScreenNumber(), 0));
    m_grid->setSavedScreenNumber(0);
  }
  return true;
}

void LivePane::handleEnter(QEvent* e) {
  if (e->type() != QEvent::Enter || !m_realPlay) return;
  if (checkDataPlan() || checkPlayState() != 0) return;
  if (!m_device) return;
  m_console->setTalkBtnVisible(!isOnvifOrRtspDevice(m_device));
  m_console->setDriveAwayBtnVisible(supportsDriveAway(m_device));
  m_console->show();
  m_console->raise();
  // A leave can be lost (a context menu or a dialog holds the pointer, a
  // window manager moves focus): while the bar shows, the pointer's place is
  // looked at, so that the bar never stays over a pane the pointer left.
  auto* watch = m_console->findChild<QTimer*>(QStringLiteral("consolePointerWatch"));
  // One timer serves each console: later enters find it by its object name, and as the console's
  // child it is deleted with it.
  if (!watch) {
    watch = new QTimer(m_console);
    watch->setObjectName(QStringLiteral("consolePointerWatch"));
    watch->setInterval(250);
    QObject::connect(watch, &QTimer::timeout, m_console, [this, watch] {
      hideConsoleIfPointerOutside();
      if (!m_console->isVisible()) watch->stop();
    });
  }
  watch->start();
}
