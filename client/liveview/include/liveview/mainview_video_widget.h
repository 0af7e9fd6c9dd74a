#pragma once
// MainviewVideoWidget: the live view's video grid.
//
// 64 live panes, shown page by page in one of fourteen split layouts (see
// grid_layout.h). The grid picks the pane and the stream when a device or
// channel is opened, keeps the selection in step with the device list, turns
// pages (PageTurnManager), remembers what played where across runs (the
// recently played state of the device rows, the page in "SystemConfig" and
// the live view switches of configuration item 5), keeps one talk-back and
// one sounding pane at a time, collects snapshot and recording results and
// runs timed patrols over the devices of a patrol scheme.
//
// Choices beyond the plain grid, each mending a fault of it:
//  - saving: the panes' state is collected on the GUI thread; the save thread
//    only writes the play-state columns of the device rows, all rows of one
//    owner in one transaction (passwords and other columns are never
//    rewritten); the page goes into "SystemConfig" on the GUI thread, so that
//    document has one writing thread; the destructor waits for a running save;
//  - stopSaveTimers ends a running patrol properly instead of leaving the grid
//    patrolling without a timer, and a second startPatrol replaces the timer;
//  - a patrol step that keeps its devices restarts a pane of them that was
//    stopped meanwhile (idle stop, user, device change);
//  - screen numbers, pane indices and intervals from stored data are checked:
//    only the fourteen layouts are applied, pane indices outside 0-63 and
//    busy panes are skipped on restore, the patrol interval is kept within
//    10-3600 s and the repaint interval within 10-1000 ms (40 otherwise);
//  - a layout change or page turn does not switch the stream of a pane that
//    is being recorded manually (the switch would end the recording);
//  - a cloud talk answer is accepted only for a pane whose device asked for
//    talk-back (talk state opening), and its record is read with its length;
//    talk events are searched in all 64 panes; a malformed or unusable talk
//    parameter text ends the talk instead of showing talk without capture;
//  - snapshots are tagged by purpose: a late one-click picture is shown, never
//    taken as a recording preview and deleted; results that arrive while the
//    result dialog is open are shown after it, never in a nested run of it.
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <array>
#include <memory>

#include "liveview/grid_services.h"
#include "liveview/live_pane_grid.h"
#include "liveview/page_turn_manager.h"
#include "liveview/play_status_save_thread.h"
#include "render/frame_slot.h"

class AudioInput;
class GridPane;
class QMessageBox;
struct TAuxResponseInfo;
struct DeviceEventRecord;

// A recording's preview picture as the grid keeps it: the file written
// (path), the picture root its folder is reached from, and the identity the
// descriptor that made it gave. It is removed, and shown in the results,
// only where the file at its name, in its folder reached from the root (no
// link followed, no other drive entered), is that very file.
struct RecordPreview {
  QString path;
  QString root;
  quint64 dev = 0;
  quint64 ino = 0;
};
struct ORV_DEV_INFO;

// The grid's form: no widgets of its own; object name "MainviewVideoWidget",
// first size 400 x 300, drops refused (channels are dropped on the live view
// page, which finds the pane under the cursor), title "Form".
class Ui_MainviewVideoWidget {
 public:
  void setupUi(QWidget* w);
  void retranslateUi(QWidget* w);
};

class CNVRConfig;

class MainChannelManageWidget;

class MainviewVideoWidget : public QWidget, public LivePaneGrid {
  Q_OBJECT
 public:
  static constexpr int kPaneCount = 64;

  // page: the live view page (parent, receiver of the full-screen request).
  // services null: the process defaults. d3d: VideoForm_D3D panes (render
  // mode 1) instead of VideoForm panes; by default from g_renderMode.
  explicit MainviewVideoWidget(QWidget* page, std::shared_ptr<GridServices> services = nullptr);
  MainviewVideoWidget(QWidget* page, std::shared_ptr<GridServices> services, bool d3d);
  ~MainviewVideoWidget() override;

  // ---- panes and layouts ----
  // The panes are made when first asked for (pane()): the start makes those
  // of the layout it shows and those the restore plays in.
  void setSplitScreen(int screenNumber, bool adjustStream);
  void refreshLayout(bool adjustStream);
  void relayoutPaneOverlays();
  int getScreenNumber() const override { return m_screenNumber; }
  int getPaneCount() const { return m_paneCount; }
  bool isSingleScreen() const override { return m_singleScreen; }
  // The pane at index, made now when it was not yet (null outside 0-63).
  GridPane* pane(int index) const;
  // The pane at index only when it was made (null otherwise).
  GridPane* existingPane(int index) const;
  bool isD3D() const { return m_d3d; }

  // ---- selection and input ----
  void setSelectedPane(int index) override;
  int getSelectedPane(QWidget** pane, int* index);
  int selectPaneOfDevice(ORV_DEV_INFO* device);
  int paneAt(QWidget** pane, int* index, int x, int y);
  void setDragging(bool dragging) override;
  void swapRecordSnapshots(int indexA, int indexB);
  void repaintPaneOfDevice(const char* key);
  bool isRemoteDialogShown() const override { return m_remoteDialogShown; }
  void setRemoteDialogShown(bool shown) { m_remoteDialogShown = shown; }
  // The program's one NVR configuration window, made hidden when first asked for.
  CNVRConfig* nvrConfig();
  void setScreenNumberBeforeSingle(int n) { m_screenNumberBeforeSingle = n; }
  // The pane's view of it (LivePaneGrid).
  int savedScreenNumber() const override { return m_screenNumberBeforeSingle; }
  void setSavedScreenNumber(int n) override { m_screenNumberBeforeSingle = n; }

  // ---- Direct3D control ----
  void setD3DUpdatesSuspended(bool suspend);
  void setOverlaysOnTop(bool onTop);
  void startElectZoom();
  void stopElectZoom();

  // ---- live preview ----
  int startPreview(ORV_DEV_INFO* device);
  bool findPaneOfDevice(ORV_DEV_INFO* device, int* index);
  int findIdlePane(QWidget** pane, int* index);
  int getIdleOrSelectedPane(QWidget** pane, int* index);
  int stopAllPreview(const QString& groupName, int releaseFlag);
  int stopDevicePreview(ORV_DEV_INFO* device);
  int getRealPlayCount();
  // The stream a new preview of the device takes in that pane.
  int chooseStream(const ORV_DEV_INFO* device, int paneIndex) const;

  // ---- patrol ----
  void startPatrol(const QVector<ORV_DEV_INFO*>& devices, int screenNumber);
  void patrolNext(const QVector<ORV_DEV_INFO*>& devices);
  void patrolNext(const QList<ORV_DEV_INFO*>& devices) { patrolNext(devices.toVector()); }
  void stopPatrol();
  bool isPatrolling() const { return m_patrolling; }
  void resetPatrolPosition() { m_lastPatrolDevice = nullptr; }
  int patrolTimerId() const { return m_patrolTimerId; }
  QList<ORV_DEV_INFO*> patrolDevices() const { return m_patrolDevices; }
  // The patrol interval in force: the enabled scheme's, kept within 10-3600 s.
  static int patrolIntervalSeconds(int schemeInterval);

  // ---- the channel management window ----
  // The program's one NVR channel management dialog, created hidden with the
  // panes (grid_channel_manager.cpp); the openers prepare and run it.
  void createChannelManager();
  MainChannelManageWidget* channelManager() const { return m_channelManager; }
  QDialog* prepareChannelManager(ORV_DEV_INFO* device) override;
  void onCloudReplayRequest(const char* devKey);

  // ---- recently played state and live view settings ----
  void markPlayStateChanged() { m_playStateChanged = 1; }
  void markPageChanged() { m_pageChanged = 1; }
  void SaveRecentlyPlayStatus(bool force);
  void saveVideoPageConfig();
  void saveViewConfig();
  void setDisplayMode(bool custom);
  // Forgets the state of devices (kinds bit 0 local, bit 1 cloud; mode 2 in
  // memory only), for every group or one group.
  static void clearRecentlyPlayStatus(int mode, int kinds, const QString& groupName);
  void clearPlayStatus(int mode, int kinds, const QString& groupName);
  void restoreLocalPlayStatus(bool unused);
  void restoreCloudPlayStatus(bool unused);
  // While the cloud is not signed in: each pane the stored state of these
  // cloud accounts names, and that nothing else plays, says so ("Sign in to
  // the cloud to play this channel") instead of staying blank. The cloud's
  // restore, a device started in the pane, or a stop of all panes takes the
  // note away.
  // The stored panes of one record (a camera, or an NVR's channels), started
  // again: a pane that shows another device is left as it is.
  // A LAN NVR's channels are known only once it reported them: a stored
  // pane whose channel has no record yet says why it does not play (the NVR
  // is offline, refused the login, has not reported its channels, or no
  // longer has that channel) until its channel starts there. Such a pane
  // is saved as the NVR's still, so that the next start waits for it again.
  void restoreDevicePlayStatus(ORV_DEV_INFO* record);
  bool hasChannelNote(int paneIndex) const { return m_channelNotes.contains(paneIndex); }
  // The notes of the NVRs of these keys (deleted): none waits for them now.
  void clearChannelNotesOf(const QStringList& parentKeys);
  void showCloudSignInNotes(const QList<QByteArray>& owners);
  void clearCloudSignInNotes();
  // A device starts in the pane (opened, dropped or restored there): the
  // note that said why it stayed empty goes, whichever it was.
  void clearPaneNotes(int paneIndex);
  bool hasCloudSignInNote(int paneIndex) const { return m_signInNotes.contains(paneIndex); }
  // Every pane that plays a cloud device shared without the preview right
  // stops and shows note until another device starts there; the count
  // stopped.
  int stopPanesWithoutPreviewRight(const QString& note);
  bool hasRightNote(int paneIndex) const { return m_rightNotes.contains(paneIndex); }
  int restoreLocalChannels(ORV_DEV_INFO* parent, bool unused);
  int restoreCloudChannels(ORV_DEV_INFO* parent, bool unused);
  void stopSaveTimers();
  // Starts the periodic save check again after stopSaveTimers (no second timer).
  void startSaveTimer() {
    if (m_saveCheckTimerId == 0) m_saveCheckTimerId = startTimer(1000, Qt::CoarseTimer);
  }
  void repaintCurrentPage();
  int playStateChangedFlag() const { return m_playStateChanged; }
  int pageChangedFlag() const { return m_pageChanged; }
  bool customDisplay() const { return m_customDisplay; }
  // Waits for a write still running on the save thread.
  void waitForSave();
  PlayStatusSaveThread& saveThread() { return m_saveThread; }

  // ---- talk-back, sound and device events ----
  int onDeviceEvent(ORV_DEV_INFO* device, DeviceEventRecord* event);
  // The cloud talk answer (1018 types 8198, 8199); its record is read within response->length.
  int onCloudTalkResponse(const TAuxResponseInfo* response);
  // Starts the talk-back capture with the parameters of a talk-opened event:
  // 0 started, -1 no text, -2 malformed or unusable parameters, -3 the
  // capture could not start (no microphone, or it could not be opened).
  int parseTalkAudioParams(ORV_DEV_INFO* device, const char* text, int paneIndex);
  void showMessage(const QString& text);
  void stopAllTalk() override;
  void closeSound() override;
  ORV_DEV_INFO* getTalkingDevice() override;
  bool isAnyTalking() override;
  bool soundOn() const { return m_soundOn; }
  void setSoundOn(bool on) { m_soundOn = on; }

  // ---- LivePaneGrid: what the panes ask of the grid ----
  bool isGridSoundOn() const override { return m_soundOn; }
  void setGridSoundOn(bool on) override { m_soundOn = on; }
  void stopTalkAudioInput() override;
  void setPlayStateChanged() override { markPlayStateChanged(); }
  void requestStopAllPreview() override { emit sig_stop_all_preview(); }
  bool isFullScreenMode() const override;
  QObject* liveViewPage() const override { return m_mainView; }
  void requestPtzLists(ORV_DEV_INFO* device) override;
  void updateDeviceStatus(ORV_DEV_INFO* device) override;
  void startIdleMonitor(QWidget* pane, int ms) override;
  void stopIdleMonitor(QWidget* pane) override;
  bool tellRecordingStopped(int viewIndex, const QString& deviceName, int cause, bool fileKept,
                            const QString& why = QString()) override;
  bool tellRecordingInterrupted(int viewIndex, const QString& deviceName, bool silent) override;
  QMessageBox* messageBox() const { return m_messageBox; }

  // ---- snapshot and recording results ----
  void oneClickCapture();
  void oneClickRecord(bool start);
  // The panes a one-click start leaves out although asked to play (shown,
  // with a device, not recording, no picture shown yet: the device wakes,
  // its stream opens) are told in the grid's message. How many were.
  int tellLeftOutOfRecording();
  int getManualRecordCount();
  int getRenderingPaneCount();
  // The one-click collection window in ms (1500; tests shorten it).
  void setResultWindowMs(int ms) { m_resultWindowMs = ms; }
  const QMap<int, RecordPreview>& recordSnapshots() const { return m_recordSnapshots; }
  const QList<BatchPathInfo>& recordResults() const { return m_recordResults; }
  // The files already left by the pane's recording that goes on.
  QList<BatchPathInfo> recordParts(int viewIndex) const { return m_recordParts.value(viewIndex); }

  // ---- timers ----
  int saveCheckTimerId() const { return m_saveCheckTimerId; }
  int aliveTimerId() const { return m_aliveTimerId; }
  // The repaint interval in force for a configured value.
  static int repaintIntervalMs(int configured);

  GridServices* services() const { return m_services.get(); }
  const QMap<int, QVector<QRect>>& layoutRects() const { return m_layoutRects; }

 signals:
  void sig_stop_all_preview();
  void signalUpdatePageInfo(int currentPage, int pageCount);
  // The one-click capture's results are in: how many pictures were written
  // whole, and how many panes asked failed to write theirs.
  void oneClickCaptureFinished(int taken, int failed);

 public slots:
  void onShowMouseMonitorMessage(QString message, bool isStopPlaying);
  void onClearMonitorMessage();
  void onVideoFormRealPlayingChanged(QWidget* videoForm, bool isRealPlaying);
  // failure: the SnapshotFailure of a picture not taken (0: no reason known).
  // path: the file the pane asked for (what the grid's requests know it
  // by); saved: the file written, its name (path's, or the next free one)
  // and its identity.
  void onCaptured(bool success, QString path, int viewIndex, bool hintSnapShotResult, int failure = 0,
                  SavedFile saved = SavedFile());
  void onManualRecordFinished(QString path, int viewIndex, bool hintSnapShotResult);
  // A file of the pane's recording that goes on (or of one that ends, all
  // but its last): listed with the recording's other files when it ends.
  void onManualRecordPart(QString path, int viewIndex);
  void onPreviousPage();
  void onNextPage();
  void onSkipPage(int pageNumber);

 protected slots:
  void slotPurchaseBtnClicked(int viewIndex, const QString& devName, const QString& devSN, const QString& devId);

 protected:
  void timerEvent(QTimerEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  friend struct MainviewVideoWidgetTestAccess;
  // Starts the talk-back capture of pane index for param: 0, or -3 when it
  // could not start.
  int startPaneTalkCapture(const TalkAudioParam& param);
  // A talk the device opened that cannot run here: the capture is stopped,
  // the device's side closed, the pane's talk turned off and text shown.
  void endTalkThatCannotRun(GridPane* pane, const QString& text);
  // The control connection of dev's login was lost (device event 2): every
  // pane of that login that talks, or waits for its talk to open or close,
  // ends its talk; one that talked or waited to talk says why.
  void endTalksOfLostConnection(ORV_DEV_INFO* dev);

  friend class PlayStatusSaveThread;
  friend class VideoFormPaneAccess;

  void init(bool d3d);
  void applyLayout(int screenNumber, const QList<int>& paneIndices, bool adjustStream);
  void placeGrid(int n, const QList<int>& page, bool adjustStream);
  void placeSingle(const QList<int>& page, bool adjustStream);
  void placeTwo(int n, const QList<int>& page, bool adjustStream);
  void showPageAndSwitch(int n, const QList<int>& page, bool adjustStream);
  void updateLayoutCache();
  void propagateSelection(int index);
  bool sameDevice(const ORV_DEV_INFO* a, const ORV_DEV_INFO* b) const;
  QList<ORV_DEV_INFO*> patrolWalk(const QVector<ORV_DEV_INFO*>& devices, int from);
  int screenNumberToSave() const;
  ORV_DEV_INFO* channelParent(ORV_DEV_INFO* channel);
  void applyRestoredLayout(int screenNumber, bool* applied);
  void startRestoredPane(ORV_DEV_INFO* record, int pane, int stream);
  int restoreChannels(ORV_DEV_INFO* parent, bool cloud);
  void showChannelNote(const ORV_DEV_INFO* parent, int paneIndex, int channel, int stream);
  void clearChannelNote(int paneIndex);
  void clearCloudSignInNote(int paneIndex);
  void restorePlayStatus(bool cloud);
  void collectClear(int mode, int kinds, const QString& groupName, PlayStatusJob* job,
                    QList<ORV_DEV_INFO*>* awaited);
  // The panes that play a device or wait for their NVR's channel.
  QSet<int> panesInUse();
  bool startSave();
  void showResults(int kind, const QList<BatchPathInfo>& items);
  void finishOneClickCapture();
  void finishOneClickRecord();
  // The one-click results come as soon as every pane asked has answered (its
  // picture, its recording's end), the collection window only bounding the
  // wait for one that does not; meanwhile the pointer over the grid says they
  // are coming.
  void finishCaptureWhenAnswered();
  void finishRecordWhenEnded();
  void showResultsComing(bool coming);
  // Shows the list of recordings that all ended, after the collection
  // window, while the grid is visible.
  void showEndedRecordingsLater();

  Ui_MainviewVideoWidget ui;
  std::shared_ptr<GridServices> m_services;
  bool m_d3d = false;
  int m_paneCount = 9;
  int m_screenNumber = 9;
  int m_multiScreenNumber = 9;
  int m_selectedIndex = 0;
  bool m_singleScreen = false;
  bool m_remoteDialogShown = false;
  CNVRConfig* m_nvrConfig = nullptr;
  QWidget* m_mainView = nullptr;
  // The panes made so far (a pane not made yet has no device and plays nothing).
  std::array<GridPane*, kPaneCount> m_panes{};
  GridPane* makePane(int index);
  void createGridParts();
  // What the grid set on every pane, for the panes made after it.
  bool m_d3dUpdatesSuspended = false;
  bool m_overlaysOnTop = false;
  bool m_digitalZoom = false;
  bool m_layoutApplied = false;
  QList<int> m_layoutShown;  // the panes the last layout showed
  bool m_soundOn = false;
  int m_screenNumberBeforeSingle = 0;
  MainChannelManageWidget* m_channelManager = nullptr;
  AudioInput* m_audioInput = nullptr;
  QMessageBox* m_messageBox = nullptr;
  ORV_DEV_INFO* m_lastPatrolDevice = nullptr;
  PageTurnManager m_pageTurnManager;
  int m_playStateChanged = 0;
  int m_pageChanged = 0;
  PlayStatusSaveThread m_saveThread;
  QSet<int> m_signInNotes;  // panes that say the cloud is not signed in
  QSet<int> m_rightNotes;   // panes stopped for want of the preview right
  // Panes that say why an NVR's stored channel does not play: the NVR's key,
  // the channel and the stream it is stored with.
  struct ChannelWait {
    QByteArray parentKey;
    int channel = 0;
    int stream = 0;
  };
  QHash<int, ChannelWait> m_channelNotes;
  int m_refreshTimerId = 0;
  int m_refreshIntervalMs = 40;
  int m_saveCheckTimerId = 0;
  int m_patrolTimerId = 0;
  int m_aliveTimerId = 0;
  QList<ORV_DEV_INFO*> m_patrolDevices;
  int m_layoutWidth = -1;
  int m_layoutHeight = -1;
  QMap<int, QVector<QRect>> m_layoutRects;
  QList<BatchPathInfo> m_recordResults;
  // The files of recordings cut by an outage that go on once the device is
  // back, by pane: listed with the recording's last file when it ends.
  QMap<int, QList<BatchPathInfo>> m_recordParts;
  // The one-click recordings the recording layer stopped that the message
  // shown (m_recordStopText) tells of: pane -> device name and why.
  struct RecordingStop {
    QString deviceName;
    int cause = 0;  // RecordStopKind
    bool fileKept = false;
    QString why;  // the words of the cause (empty: the kind's own)
  };
  QMap<int, RecordingStop> m_recordStops;
  QString m_recordStopText;
  // The recordings cut while their panes were not drawn that the message
  // shown (m_recordCutText) tells of: pane -> device name, and whether no
  // picture came (else the connection was lost).
  QMap<int, QPair<QString, bool>> m_recordCuts;
  QString m_recordCutText;
  QMap<int, RecordPreview> m_recordSnapshots;
  QMap<int, QString> m_captureResults;
  QMap<int, int> m_captureFailures;  // panes whose one-click picture was not written, and why
  bool m_oneClickCapturing = false;
  bool m_patrolling = false;
  bool m_customDisplay = false;
  // The files of the one-click pictures asked for and not yet answered. A
  // picture is taken for the request that named its file: one never answered
  // (its stream stopped sending) takes no other picture for its own.
  QSet<QString> m_oneClickPaths;
  QSet<QString> m_oneClickAsked;  // of the collection running, not yet answered
  bool m_oneClickStopping = false;  // the user's stop of the one-click recordings, until listed
  QSet<int> m_oneClickStopAsked;    // its panes whose recording's end has not come yet
  bool m_resultsComing = false;
  QList<BatchPathInfo> m_lateCaptures;
  bool m_showingResults = false;
  QList<QPair<int, QList<BatchPathInfo>>> m_queuedResults;
  int m_resultWindowMs = 1500;
};
