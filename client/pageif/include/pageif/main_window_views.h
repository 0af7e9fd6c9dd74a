#pragma once
// What the main window needs of the pages it hosts.
//
// The main window hosts six pages in its page area (ids of MainWindowPage in
// widgets/tool_page.h). A page is a QWidget made by the factory registered
// for its id (MainWindow::registerPageFactory); the window makes it once,
// after the first login, and keeps it until the process ends. Besides being a
// widget, a page implements the interface of its id below; the window reaches
// it only through that interface (a dynamic_cast of the page widget), so a
// page that is not built yet is simply absent: its tile is not shown and no
// step that needs it runs.
//
// Records handed to these calls are the registry's own records, valid for the
// call; a view that keeps a device beyond the call keeps its key (or a
// std::weak_ptr from DeviceRegistry::weakDevInfo), never the raw pointer.
//
// The header names no client library: the records below are only passed by
// pointer, so they are declared here and defined where they always were
// (core/dev_info.h, device/device_host.h, function/client_types.h).
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QWidget;
struct ORV_DEV_INFO;
struct DeviceEventRecord;
struct TDevMessageInfo;
struct TAuxResponseInfo;
using TDevEventInfo = DeviceEventRecord;  // as in function/client_types.h

// The window that hosts the pages, as the pages ask it (the main window,
// found as g_mainWindow).
class PageHostIf {
 public:
  virtual ~PageHostIf() = default;
  // True from the moment the window stopped the live view for the device
  // playback page's replay of a cloud device until its return to the live
  // view page has started the stopped panes again: meanwhile the live view's
  // play state is neither saved nor cleared, so that return (or the next
  // start) plays the same panes.
  virtual bool liveRestorePending() const = 0;
  // True while the window still owes this record (a device, or an NVR's or
  // multi-channel device's own record) the play of its stored panes: before
  // the start's restore ran, for a device that had not answered its login
  // when it ran (or an NVR whose channels were not known yet), and for the
  // devices of a cloud account signed in later until they were listed and
  // played. Meanwhile the live view's own save keeps that record's stored
  // panes, but for those another device plays in now. Null asks for the
  // view's own settings (full screen, patrol, display mode), owed until the
  // start's restore ran.
  virtual bool restoreAwaited(const ORV_DEV_INFO* dev) const = 0;
};

// Page 0, the live view: the page itself, its device tree, its video grid
// (with the NVR configuration window and the NVR channel manager it holds),
// its console bar and its PTZ panel.
class LiveViewPageIf {
 public:
  virtual ~LiveViewPageIf() = default;

  // ---- the page ----
  virtual void updateDeviceStatus(ORV_DEV_INFO* dev) = 0;
  virtual void updateLayout() = 0;
  virtual void setFullScreen(bool on) = 0;
  // Decoder failure: stop every pane, start the saved play again, show the hint.
  virtual void onDecoderFailure(int event) = 0;
  // At shutdown: ends the timers, saves what plays where, stops every pane.
  virtual void stopLiveView() {}
  virtual void copyStateToChannels(ORV_DEV_INFO* dev) = 0;
  virtual void repaintDevicePane(const QString& key) = 0;
  virtual void repaintDevicePanes(ORV_DEV_INFO* dev) = 0;

  // ---- the device tree ----
  virtual void addGroupItem(const QString& name, qint64 seq, bool cloud) = 0;
  virtual void removeGroupItem(const QString& name, bool cloud) = 0;
  virtual QStringList groupNames(bool cloud) = 0;
  // The groups under a root in their order (seq), and each group's devices
  // in theirs.
  virtual void sortGroupRows(bool cloud) = 0;
  virtual void sortGroupItems(bool cloud) = 0;
  virtual void addDeviceItem(ORV_DEV_INFO* dev) = 0;
  virtual void removeDeviceItem(ORV_DEV_INFO* dev) = 0;
  virtual void updateDeviceName(ORV_DEV_INFO* dev) = 0;
  virtual void addChannelItems(ORV_DEV_INFO* dev) = 0;
  virtual void refreshChannelItems(ORV_DEV_INFO* dev) = 0;
  virtual int channelItemCount(ORV_DEV_INFO* dev) = 0;
  // The records that a removal is about, before the window removes them.
  virtual void onDevicesRemoved(const QStringList& keys) = 0;
  virtual QList<ORV_DEV_INFO*> allDevices() = 0;
  // The devices a patrol walks: the enabled scheme's, or the tree's while the
  // default scheme is enabled.
  virtual QList<ORV_DEV_INFO*> patrolDevices() = 0;
  virtual void setTreeEnabled(bool enabled) = 0;
  virtual void showHint(const QString& text) = 0;
  virtual void onAccountLoggedIn(bool cloud) = 0;
  virtual void resetCloudSection() = 0;
  virtual void openGroupPreview(const QString& group) = 0;
  // (The NVR channel lists, the PTZ results and the cloud talk-back answers
  // reach the page from the answer router.)

  // ---- the video grid ----
  // Stops every pane that shows dev (all of them, not only the first).
  virtual void stopDevicePreview(ORV_DEV_INFO* dev) = 0;
  virtual void stopAllPreview(const QString& group, int flag) = 0;
  virtual void resetPatrolPosition() = 0;
  virtual void patrolNext(const QList<ORV_DEV_INFO*>& devices) = 0;
  virtual bool isPatrolling() = 0;
  virtual void restoreLocalPlayStatus(bool force) = 0;
  virtual void restoreCloudPlayStatus(bool force) = 0;
  // The panes the stored state of these cloud accounts names say that the
  // cloud is not signed in (a start whose cloud login did not come).
  virtual void showCloudSignInNotes(const QList<QByteArray>& owners) = 0;
  // The last session's panes of one device, started again once the device
  // logged in after the restore's deadline (they were started before it
  // could play and stayed black).
  virtual void restoreDevicePlayStatus(ORV_DEV_INFO* dev) = 0;
  // The cloud's share permissions came: a pane that plays a cloud device the
  // account may not preview stops and says so.
  virtual void stopPanesWithoutPreviewRight() {}
  virtual void repaintVisiblePanes() = 0;
  // True while panes were started and none shows a picture yet (the main
  // window makes its other pages once the first picture is there).
  virtual bool firstPicturePending() { return false; }
  // A device event the grid handles (talk-back answers 6 to 9, stream events
  // 24 and 76, the loss of the connection 2), with the event's text (null
  // when it has none): the talk-opened answer's text is the format the
  // capture runs with.
  virtual void onDeviceTalkEvent(ORV_DEV_INFO* dev, int eventCode, const char* text) = 0;
  virtual void replayDevicePane(const QString& key) = 0;
  // (The NVR configuration window and the NVR channel manager the grid holds
  // hear their NVR's answers from the answer router.)

  // ---- the console bar ----
  // The patrol toggle: starts patrol when it is off, ends it when it runs.
  virtual void togglePatrol() = 0;
  virtual void setPatrolRunningFlag(bool running) = 0;
  virtual void toggleDisplayMode() = 0;
};

// Page 1, device management.
class DeviceManagePageIf {
 public:
  virtual ~DeviceManagePageIf() = default;
  virtual void onDeviceAuxResponse(const TDevMessageInfo* answer) = 0;
  virtual void onDeviceEvent(const TDevEventInfo* event) = 0;
  virtual void refreshDevList() = 0;
  virtual void updateDevConnectState(ORV_DEV_INFO* dev) = 0;
  virtual void updateLayout() = 0;
  virtual void updateDeviceId(const QByteArray& newId, const QString& key) = 0;
  virtual void updateDeviceName(ORV_DEV_INFO* dev) = 0;
  virtual void updateDeviceVersion(ORV_DEV_INFO* dev) = 0;
  // Devices the window removed (their keys; the registry no longer holds
  // them): their rows go at once, not only when the page is shown again.
  virtual void devicesRemoved(const QStringList& keys) { (void)keys; }
};

// Pages 2 and 3, local and device playback.
class PlaybackPageIf {
 public:
  virtual ~PlaybackPageIf() = default;
  virtual void stopAllPlayback() = 0;
  virtual void closeReplayWindow() = 0;
  virtual bool isDownloading() = 0;
  virtual void endDownload() = 0;
  virtual void sortGroupItems(bool cloud) = 0;
  virtual void updateDataPlanState(ORV_DEV_INFO* dev) = 0;
  virtual void onCapabilityChanged(const QString& devId) = 0;
  virtual void syncDeviceState(ORV_DEV_INFO* dev) = 0;
  // The device (and its channels) was deleted from the client, after the
  // playback registry let go of its entries: whatever the page still runs
  // for it (a download, record searches, the calendar and time line of the
  // selected device) ends, so that nothing answers for a device added again
  // at its address.
  virtual void deviceRemoved(ORV_DEV_INFO* dev) { (void)dev; }
  // The live view console's electronic zoom: every view of the page enters
  // or leaves digital zoom (only Direct3D views have one).
  virtual void startDigitalZoom() {}
  virtual void stopDigitalZoom() {}
};

// Page 4, the recording schedule.
class RecordSchedulePageIf {
 public:
  virtual ~RecordSchedulePageIf() = default;
  virtual QStringList recordSchemeNames() = 0;
  virtual void stopGroupStrategies(const QString& group) = 0;
  virtual int countInOtherStrategies(const QString& group, const QString& strategy) = 0;
  virtual void removeFromOtherStrategies(const QString& group, const QString& strategy) = 0;
  virtual void onRecordScheduleToStop(const QString& strategy, int reason) = 0;
  virtual void selectStrategy(const QString& strategy) = 0;
  // Adds the group's devices; returns (added, groupSize).
  virtual QPair<int, int> addGroupToStrategy(const QString& group) = 0;
  virtual void reloadStrategies() = 0;
  virtual void stopAllStrategies() = 0;
  virtual void deviceRemoved(ORV_DEV_INFO* dev) = 0;
};

// Page 5, the local settings.
class SystemConfigPageIf {
 public:
  virtual ~SystemConfigPageIf() = default;
  virtual void updateLayout() = 0;
  virtual void updateLoginModeView() = 0;
  virtual void disableHardwareDecoding() = 0;
};

// The login dialog (the login page builds it). The main window asks for one
// through the factory registered with MainWindow::setLoginDialogFactory.
class LoginDialogIf {
 public:
  virtual ~LoginDialogIf() = default;
  // Tries the stored automatic login without showing anything; true on success.
  virtual bool tryAutoLogin() = 0;
  // Offers only this kind of account (cloud or local).
  virtual void setLoginTypeOnly(bool cloud) = 0;
  // Runs the dialog modally; true when a login succeeded.
  virtual bool execLogin() = 0;
};

// The remote configuration dialog of one device.
class RemoteConfigDialogIf {
 public:
  virtual ~RemoteConfigDialogIf() = default;
  virtual QWidget* widget() = 0;
  virtual void initPages() = 0;
  virtual int execDialog() = 0;
  virtual void updateDeviceCapability(ORV_DEV_INFO* dev, const QString& capabilityText) = 0;
};
