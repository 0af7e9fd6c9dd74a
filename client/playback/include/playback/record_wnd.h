#pragma once
// RecordWnd: playback of the recordings kept on devices, NVRs and in the
// cloud. The user picks a device or NVR channel in the device tree and a day
// in the calendar; the day's recordings fill the time line and play in one of
// four views. Several views can replay in step ("synchronous replay"), at a
// chosen speed, and a time range of one day can be downloaded to the PC.
//
// CDeviceVideoPlayback is the main window's device playback page that hosts
// the window.
//
// Choices beyond the plain behaviour (each marked where it is built):
//  - a pending record-query timer keeps the device id, not a pointer; the
//    device is looked up again when the timer fires;
//  - the surface update (seek follow-up, reference time, time line cursor)
//    runs from the 40 ms refresh timer, never from a paint event; a paint
//    neither seeks nor stops a replay nor opens a dialog;
//  - the waits around a download start and a stall restart, and the pause
//    before a render time-out restart, are single-shot continuations, not
//    sleeps of the GUI thread;
//  - a download ends through one path that names its reason: only the user's
//    End Download is reported as cancelled; failures report what failed, and
//    every end finishes the measurement;
//  - the progress of a download reads its position only against a range
//    that was set for that download ("nan%" and a deleted file are impossible);
//  - a download (by address or by cloud ID: one stall watch for both) that
//    stalls where the device's recordings in its range end (or at the
//    range's end) is finished there, never
//    restarted; one that stalls before is restarted at the second of the
//    last picture its files hold (not ten seconds before it), at most
//    Timing::maxStallRestarts times without getting further, then ended with
//    a failure message that says up to when the files hold the video and
//    what is missing; a restart's file that holds nothing new is removed;
//  - cloud download answers count only for the device being downloaded;
//  - Start Download checks the download right again;
//  - folder names made of device keys and ids are reduced to safe names;
//  - a woken battery device is released only when no view replays it, and is
//    forgotten once released;
//  - a disk answer (command 3500) is read as XML: the whole DiskNum value is
//    the disk count, and it releases the waiting queries of exactly that
//    NVR's channels ("<nvr>-CH-").
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <string>

#include "core/frame_buffer.h"
#include "device/playback/archive.h"
#include "device/playback/orvalink_impl.h"
#include "orvalink/orvalink.h"
#include "device/playback/playback_view.h"
#include "device/playback/player_device.h"
#include "function/play_statistics.h"
#include "pageif/main_window_views.h"
#include "playback/batch_path_dlg.h"

class BatchPathDlg;
class DeviceTree;
class MouseMonitor;
class MultipleListWidget;
class MyCalendar;
class QCheckBox;
class QComboBox;
class QMessageBox;
class QDateTimeEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QNvrWebMessageBox;
class QPushButton;
class QSlider;
class QTimer;
class QVBoxLayout;
class TimeLine;
class QOrvalinkEvent;
class QDomElement;

namespace recordwnd {

// "1X", "%1X" (n > 0) or "1/%1X" (n < 0, with -n).
QString speedText(int speed);
// The disk count of a 3500 answer: the whole DiskNum attribute of its
// RESPONSE_PARAM root; -1 when the answer is not such a document or has no
// number there.
int parseDiskCount(const QString &answer);
// A folder name made of outside text (a device key or id): separators,
// drive colons, control characters and reserved characters become '_', a
// name of dots alone becomes '_', and it is cut to maxBytes of UTF-8.
QString safeFolderName(const QString &text, int maxBytes = 63);
// The seek follow-up's next target: elapsed wall time turned into play time
// by the speed code (divided for negative codes, multiplied for positive).
qint64 advanceBySpeed(qint64 target, qint64 elapsedMs, int speed);

}  // namespace recordwnd

class RecordWnd : public QWidget, public PlaybackPage {
  Q_OBJECT
 public:
  // What became of a download's file acted on (actOnOwnDownloadFile).
  enum class OwnFileAct { Done, Kept, NotOurs };
  explicit RecordWnd(QWidget *parent = nullptr);
  ~RecordWnd() override;

  // The device calls the window makes for battery devices and downloads.
  // Wake and release default to the Orvalink calls of the same name, the
  // download start and stop to the device layer's (by address or by ID by
  // the entry's kind); tests may replace them.
  struct Sdk {
    std::function<int(const char *devId)> wakeLowPower;
    std::function<int(const char *devId)> releaseLowPower;
    std::function<int(PlayerDevicePtr dev, const char *start, const char *end, const char *path)> startDownload;
    // closed (never null) gets what the download's file holds once the
    // layer closed it (closed->closed 0: the layer knows no such download).
    std::function<int(PlayerDevicePtr dev, OL_DOWNLOAD_CLOSED *closed)> stopDownload;
    // The NVR's disk check for a channel; *requestId the identity its answer
    // will name (0: none known).
    std::function<int(PlayerDevicePtr dev, quint32 *requestId)> sendDiskCheck;
    // Asks a cloud camera for its second capability list (command 1800),
    // which says whether its recordings may be downloaded.
    std::function<int(PlayerDevicePtr dev)> askCapabilities;
  };
  Sdk &sdk() { return m_sdk; }

  // Delays and limits (ms unless named otherwise).
  struct Timing {
    int queryDelayMs = 300;
    int restartPauseMs = 300;
    int wakePollMs = 300;
    int downloadWaitMs = 1000;
    int stallCheckMs = 10000;
    int stallRestartWaitMs = 500;
    int cloudWatchdogMs = 180000;
    int releaseDelayMs = 300000;
    int seekFollowMs = 5000;
    int maxStallRestarts = 3;
    int firstPictureWaitMs = 30000;  // how long a cloud camera may take to wake and send its download's first picture
    int searchAnswerMs = 15000;  // a record search (disk check, day) unanswered by then has failed
    int recordWatchMs = 1000;    // how often a running replay recording is checked for a stop by the layer
    // A battery camera's wake, as the live view waits for it: asked at
    // once, again after 6 s and 18 s, given up after wakeLimitMs; a request
    // the camera refused asleep meanwhile is asked again every wakeAskAgainMs.
    int wakeLimitMs = 36000;
    int wakeAskAgainMs = 2100;
  };
  Timing &timing() { return m_timing; }
  // The tick source of the seek follow-up (ms since the system started).
  void setTickSource(std::function<qint64()> tick) { m_tick = std::move(tick); }
  // The wall clock that names snapshot files (default: the current time).
  void setWallClock(std::function<QDateTime()> now) { m_wallClock = std::move(now); }
  // The question "Stop playback and start downloading videos?"; the default
  // runs the message box modally. true = go on.
  void setConfirmHandler(std::function<bool(const QString &)> confirm) { m_confirm = std::move(confirm); }
  // The idle monitor: the views of battery and 4G devices register with it
  // while they replay, and its countdown and stop reach the views (default:
  // the process's MouseMonitor).
  void setIdleMonitor(MouseMonitor *monitor);

  // ---- PlaybackPage (the registry's notifications) ----
  QObject *answerReceiver() override { return this; }
  void devDataChange(PlayerDevicePtr oldDev, PlayerDevicePtr dev) override;
  void devDataChange() override;
  void devStatusChange(PlayerDevicePtr dev) override;
  void devStatusChange() override;
  void devSNChange(const QString &oldDevSN, PlayerDevicePtr dev) override;
  void addTreeGroup(const QString &name, int seq, bool isCloud) override;
  void delTreeGroup(const QString &name, bool isCloud) override;
  int removeDevice(PlayerDevicePtr dev) override;
  // The client deleted the device of that ID (and its channels, "<id>-CH-n")
  // on one side (cloud or LAN): its download ends as stopped, its searches
  // still out, waiting queries, wake polls and seek follow-ups are dropped,
  // and the page forgets it as the selected device. The registry's entries
  // are gone (or going) already.
  void deviceRemoved(const std::string &devId, bool cloud);
  void addGroup(const char *name, int seq, bool isCloud);

  // ---- teardown (the page) ----
  void stopAllReplay();
  void releaseWokenDevices();
  void shutdown();

  // ---- checks ----
  bool canPlay(PlayerDevicePtr dev, QString *reason = nullptr) const;
  bool canDownload(PlayerDevicePtr dev) const;
  // Why Start Download is off for dev, in the user's words (empty: it may
  // download).
  QString downloadRefusal(const PlayerDevicePtr &dev) const;
  bool isDeviceAvailable(const PlayerDevice *dev) const;
  bool isShownInView(PlayerDevicePtr dev);

  // ---- selection and queries ----
  // The device click of the tree, by entry (tests and the tree's slot).
  void clickDevice(PlayerDevicePtr dev);
  void selectView(int index);
  void openDeviceRecords(PlayerDevicePtr dev);
  void refreshDevice(PlayerDevicePtr dev) { openDeviceRecords(dev); }
  void stopDevice(PlayerDevicePtr dev);
  void startQueryRecordTimer(PlayerDevicePtr dev);
  void queryDeviceForDate(PlayerDevicePtr dev, const QDate &date);
  void prepareDayQuery(PlayerDevicePtr dev);
  void queryDevice(const std::string &devId);
  void queryNvrChannel(const std::string &devId);
  void queryMonth(PlayerDevicePtr dev, int year, int month);
  void onDayRecordsReady(PlayerDevicePtr dev);
  void seekDeviceToTime(PlayerDevicePtr dev, qint64 timeMs);
  // Takes the first waiting channel query of the NVR nvrId.
  std::string takePendingQuery(const std::string &nvrId);
  const QList<std::string> &pendingQueries() const { return m_pendingQueries; }
  int pendingQueryTimers() const { return m_queryRecordTimers.size(); }
  bool applyTypeFilter(PlayerDevicePtr dev, int code, bool on);
  void applyTypeFilterToViews(int code, bool on);

  // ---- the four views ----
  void startReplay(int view, ArchiveRecordPtr record, qint64 time);
  int stopReplay(PlayerDevicePtr dev);
  void stopDeviceReplay(PlayerDevicePtr dev);
  int bindViewDevice(int view, PlayerDevicePtr dev);
  int unbindView(int view);
  PlayerDevicePtr viewDevice(int view);
  // The registry's entry of that ID as this page means it: a LAN camera and
  // a cloud camera may have one ID, and the one the page shows or plays is
  // the one its own look-ups by ID are for (then the registry's by ID).
  PlayerDevicePtr entryOf(const std::string &id) const;
  // Pauses or resumes dev's replay; false when it did not (nothing to play,
  // the end of the day, or the command not sent: *refused set). A command the
  // device layer did not send leaves the entry, its view and its speed as
  // they were.
  bool pauseOrResume(PlayerDevicePtr dev, bool play, bool *refused = nullptr);
  // Sets dev's replay speed; false when the command was not sent (the entry
  // keeps its speed) or dev cannot play.
  bool setDeviceSpeed(PlayerDevicePtr dev, int speed);
  void alignNewReplaySpeed(PlayerDevicePtr dev);
  void applySpeedToSiblingChannels(PlayerDevicePtr dev);
  void stopSiblingChannels(PlayerDevicePtr dev);
  // Ends the recording of a replayed stream to the PC; -1 when none ran.
  int stopReplayRecording(PlayerDevicePtr dev);
  bool isRecording(const PlayerDevicePtr &dev) const;
  // The files of the last manual recording (view order), for the browser.
  const QList<BatchPathInfo> &recordedFiles() const { return m_recordedFiles; }
  // Digital zoom of the four views (Direct3D views only; nothing with OpenGL).
  void startElectronicZoom();
  void stopElectronicZoom();
  // The device runner: proc at once, or after a battery device woke.
  using DeviceProc = std::function<void(void *context, PlayerDevicePtr dev, QVariant param)>;
  void runDeviceProc(PlayerDevicePtr dev, DeviceProc proc, bool wakeFirst, QVariant param);
  // The one wait of the page's requests (searches of the day and month, a
  // download) for a battery camera's wake. A request the camera refused
  // because it sleeps (status: its answer's) waits for the wake: the wake is
  // asked (or goes on) and `again` runs after a pause, while the wake's time
  // lasts; true then, and nothing is told. false: not a battery camera, not
  // refused asleep, or its wake's time is spent (the caller tells it).
  bool waitForWake(const PlayerDevicePtr &dev, int status, std::function<void()> again);
  // Seek follow-up: true while a seek of dev is still being followed.
  bool followSeek(PlayerDevicePtr dev);
  bool seekPending(const PlayerDevicePtr &dev) const;
  int seekAttempts(const PlayerDevicePtr &dev) const;
  qint64 seekTarget(const PlayerDevicePtr &dev) const;
  // Off, Start Download's tool tip says why (empty: no device is chosen).
  void setDownloadControlsEnabled(bool on, const QString &why = QString());
  void refreshDownloadControls(PlayerDevicePtr dev);
  // The download panel for the device chosen: the controls as its right
  // allows (the tool tip says why not), and, while no download runs, the
  // device named with no other device's progress.
  void showDownloadControlsFor(const PlayerDevicePtr &dev);

  // ---- download ----
  void onDownloadProgress(const QString &text);
  bool downloading() const { return m_downloadDevice != nullptr; }
  QString downloadPath() const { return m_downloadPath; }
  QStringList downloadFiles() const { return m_downloadFiles; }
  QString downloadFolderFor(const PlayerDevice &dev) const;
  // What the last ended download reported: its fail reason (empty for a
  // completed one) and its progress.
  QString lastDownloadReason() const { return m_lastEndReason; }
  double lastDownloadProgress() const { return m_lastEndProgress; }
  int stallRestarts() const { return m_stallRestarts; }

  // ---- parts (tests, the page) ----
  TimeLine *timeLine() const { return m_timeLine; }
  DeviceTree *deviceTree() const { return m_deviceTree; }
  QWidget *viewWidget(int index) const;
  PlaybackView *playbackView(int index) const;
  QPushButton *button(const char *name) const;
  QDateTimeEdit *downloadStartEdit() const { return m_dteDownloadStart; }
  QDateTimeEdit *downloadEndEdit() const { return m_dteDownloadEnd; }
  QLabel *downloadProgressLabel() const { return m_lblDownloadProgress; }
  QLabel *backupDeviceLabel() const { return m_lblBackupDevice; }
  QLabel *currentDeviceLabel() const { return m_lblCurrentDevice; }
  PlayerDevicePtr currentDevice() const { return m_curDevice; }
  std::string currentDeviceId() const { return m_curDevId; }
  int currentView() const { return m_curViewIndex; }
  qint64 selectedTime() const { return m_selectedTime; }
  // The text of the message box while it is shown (empty otherwise).
  QString hintText() const;
  void hideHint();
  QString elidedText(const QString &text, int width) const;

 signals:
  void MenuAscOrder();
  void MenuDesOrder();
  void sigDevDataChange();
  void sigDevDataChange(PlayerDevicePtr oldDev, PlayerDevicePtr dev);
  void sigDevSNChange(QString oldDevSN, PlayerDevicePtr dev);
  void sigDevStatusChange();
  void sigDevStatusChange(PlayerDevicePtr dev);
  void removeDev(PlayerDevicePtr dev);
  void addTreeGroupSignal(QString name, int seq, bool isCloud);
  void delTreeGroupSignal(QString name, bool isCloud);
  // The user chose a cloud device: its replay takes the cloud stream data,
  // so the page's host stops the live panes (and a patrol) and local
  // playback before the device is bound to a view.
  void cloudPlaybackChosen();

 public slots:
  void showUp();
  void onMenuAscOrder() { emit MenuAscOrder(); }
  void onMenuDesOrder() { emit MenuDesOrder(); }
  void onGroupMenu(const QPoint &pos);
  void onDeviceItemClicked(const QModelIndex &index);
  void onTxtFilterChanged(const QString &text);
  void onShowMouseMonitorMessage(QString message, bool isStopPlaying);
  void onClearMonitorMessage();
  void onRenderChecked();
  void onRenderCustomContextMenuRequested(const QPoint &pos);
  void onRenderTimeout(int index);
  void onRenderMouseDoubleClick();
  void onUpdateSurface();
  void onCaptured(QString path, FrameBufferPtr frameData, int viewIndex);
  void onBtnQueryClicked(bool = false);
  void onTimeLineRecordSelected(ArchiveRecordPtr record, int index, int64_t time);
  void onTimestampOverAllRecord();
  // The end of the day's recordings: the view stops with its notice.
  void endReplayAtEndOfDay(PlayerDevicePtr dev);
  // The entry whose replay the layer says ended (by the replay's handle, an
  // NVR's channel among them).
  void onReplayStreamEnded(PlayerDevicePtr entry);
  // The layer says the entry's replay ended with a failure: it is started
  // again where it was, a few times; a replay that keeps failing stops and
  // says why.
  void onReplayStreamFailed(PlayerDevicePtr entry, int status);
  // Record searches: out, answered, failed ("The recordings could not be
  // read" with Retry; the query stays usable).
  void searchSent(const PlayerDevicePtr &dev);
  bool searchAnswered(const PlayerDevicePtr &dev);
  PlayerDevicePtr oldestSearchOn(int loginHandle) const;
  void searchFailed(PlayerDevicePtr dev);
  // A month search refused, answered unreadably or not at all: the calendar keeps no
  // marks and the page says so, with Retry.
  void monthSearchFailed(PlayerDevicePtr dev);
  // Sends the month search of dev for month ("yyyyMM"), whose first day is
  // firstDay; one left unanswered past the search deadline has failed.
  void sendMonthSearch(const PlayerDevicePtr &dev, const std::string &month, const QByteArray &firstDay);
  void monthSearchAnswered(const PlayerDevicePtr &dev, const QByteArray &month);
  // A non-modal warning with Retry and Cancel, in place of the one slot holds;
  // Retry runs retry.
  void showRetryBox(QPointer<QMessageBox> &slot, const char *objectName, const QString &text,
                    std::function<void()> retry);
  void markIncompleteDownload();
  // ---- the download's own files ----
  // A name is taken only where nothing is (numbered when taken), and only a
  // file the download itself made (the layer's report says so; known from
  // then on by device and inode) is removed or renamed, every time through
  // actOnOwnDownloadFile.
  // What an earlier run, ended half-way through an act on a file there, left
  // in the folder's hidden own folder is brought back first
  // (os::ownfiles::restoreLeftoversOf); a file put back under another name
  // (its own taken) is told at once.
  QString claimDownloadPath(const QString &folder, const QString &stem);
  // Files brought back under another name, told with the next hint shown
  // (each once): where they are now.
  void noteRestoredAside(const QStringList &paths);
  QString restoredAsideText();
  // The running part's file, as the layer's writer made it (its device and
  // inode from the descriptor that made it, never a look at the path).
  void adoptDownloadFile(quint64 dev, quint64 ino);
  bool isOwnDownloadFile(const QString &path) const;
  // What the layer closed of the running part (its stop's answer): the file
  // it made, where that is now, and its last picture. True when the device
  // ended the part whole (its file kept).
  bool takeClosedPart(const OL_DOWNLOAD_CLOSED &closed);
  // Stops the running part and takes what the layer closed of it; false
  // when the layer told nothing of it. localFailure gets the layer's own
  // failure to keep the part's file (OL_DOWNLOAD_LOCAL_*, 0: none).
  bool stopRunningPart(bool *complete = nullptr, int *localFailure = nullptr);
  // The download's file at path removed (names empty), or renamed to the
  // first of names (in its folder) that is free, never over a file there:
  // proved to be the file the download made in the program's own folder
  // first (os::ownfiles::actOnOwnFile). Done: removed or renamed; Kept: it
  // keeps its name, or (its name taken meanwhile) is kept where *now says;
  // NotOurs: the file at path is not the download's (another was put at its
  // name), and stays as it is.
  OwnFileAct actOnOwnDownloadFile(const QString &path, const QStringList &names, QString *now = nullptr);
  // The layer's answer to the download (by address: its 3013 status; by
  // cloud ID: its 8236 result, read as the same status): the end told in
  // the same words on both roads.
  void onDownloadAnswer(int status, const QString &text);
  // The download ended without its files holding the range (a failure, a
  // stall, a stop): the files that hold video named, or that none does.
  QString keptFilesText() const;
  // The layer's own finding that the download's file could not be kept
  // (OL_DOWNLOAD_LOCAL_*, from what its stop closed): the download ends as
  // failed, and the user is told why and, for a folder gone, where the file
  // is now.
  void failDownloadWrite(int localFailure);
  // The download range: pre-filled from the day's recordings where the view
  // plays; a range without any recording of the searched day is said so.
  void prefillDownloadRange(const std::vector<ArchiveRecordPtr> &records, qint64 at);
  bool rangeHoldsNoRecording(const PlayerDevicePtr &dev, const QDateTime &start, const QDateTime &end) const;
  void onBtnPlayClicked(bool checked);
  void onBtnStopClicked(bool = false);
  void onBtnFrameSkipClicked(bool = false);
  void onBtnPrevClicked(bool = false);
  void onBtnNextClicked(bool = false);
  void onBtnCaptureClicked(bool = false);
  void onBtnManualRecordClicked(bool = false);
  void onBtnFullScreenClicked(bool = false);
  // The four views alone on the whole screen (the columns and bars hidden).
  void setViewsFullScreen(bool on);
  bool viewsFullScreen() const { return m_fullScreen; }
  void onBtnVolumeClicked(bool checked);
  void onVolumeChanged(int value);
  void onVolumeEnable(bool enable);
  void slotSynchronousCheckBoxClicked(bool checked);
  void onUpdatePlayButtons();
  void onCalendarClicked(const QDate &dt);
  void onCalendarCurrentPageChanged(int year, int month);
  void onCbxSourceIndexChanged(int index);
  void onBtnStartDownloadClicked(bool = false);
  void onBtnEndDownoadClicked(bool = false);
  void onBtnOpenDownoadClicked();
  void slotMultipleItemClicked(QString name, int speed);
  void slotLowPowerDeviceSleep(QString devId);

 private slots:
  void onStartDownloadTimeout();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void timerEvent(QTimerEvent *e) override;
  void customEvent(QEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void closeEvent(QCloseEvent *e) override;
  void showEvent(QShowEvent *e) override;

 private:
  // Why a download ended: what the analytics report and what the user sees.
  enum class DownloadEnd { UserCancelled, Completed, Failed, NoVideo, Stopped };
  struct SeekFollow {
    qint64 startTick = 0;
    qint64 attempts = 0;
    qint64 target = 0;
  };

  void buildForm();
  void initGroupMenu();
  void applyScreenSizes(int screenWidth);
  void showHint(const QString &title, const QString &text);
  // A replay command the device layer did not send: the page says so.
  void showControlRefused();
  void showWarning(const QString &title, const QString &text);
  void setDeviceLabel(const PlayerDevicePtr &dev);
  // The "Record Backup" label: the device a download was started for (null:
  // none), remembered by ID and side.
  void setBackupLabel(const PlayerDevicePtr &dev);
  // The download's status line and the device its download is of (null:
  // none, the line is cleared).
  void setDownloadStatus(const PlayerDevicePtr &dev, const QString &text);
  void refreshSpeedWidgets();
  std::map<qint64, PlayerDevicePtr> controlTargets();
  std::map<qint64, PlayerDevicePtr> widerTargets();
  void setViewChecked(int index, bool on);
  void attachView(const PlayerDevicePtr &dev, int index);
  void detachViews(const PlayerDevicePtr &dev);
  void setViewOsd(const PlayerDevicePtr &dev, const QString &text);
  void captureDevices(const std::vector<PlayerDevicePtr> &devs);
  // Shows the batch of snapshots once every view asked has answered.
  void presentCapturedWhenComplete();
  // Starts dev's recording; one the recording layer refused is not shown
  // as recording, and *refused (when given) gets its notice.
  bool startRecordingFor(const PlayerDevicePtr &dev, QString *refused = nullptr);
  // Why the recording layer refused to start a recording (result, its
  // answer; why, its own note of the file it could not make).
  QString recordRefusedReason(const VideoManagement::RecordStop &why, int result) const;
  // The notice of dev's recording that could not go on in a new part after
  // a cut (why), with the file written last before it.
  QString cannotGoOnText(const PlayerDevicePtr &dev, const QString &why, const QString &written) const;
  // Ends, with a word of why, the recordings the recording layer has stopped.
  void checkReplayRecordings();
  // dev's replay is cut (silent, or its stream lost) and started again: its
  // recording closes the file written so far as one of its parts and says
  // so; it goes on in a new file once the replay plays again
  // (resumeReplayRecording). False when dev records nothing.
  bool cutReplayRecording(const PlayerDevicePtr &dev);
  // The replay of a cut recording plays again: the recording goes on in a
  // new file, <first part's name>_<n>.mp4 in its folder; one that cannot
  // ends with its notice.
  void resumeReplayRecording(const PlayerDevicePtr &dev);
  // Ends dev's recording with its replay (the user's stop, the replay's) and
  // lists every file it wrote; for a cut one, returns the notice that it
  // stopped and where its files are (empty otherwise, or when none ran).
  QString finishReplayRecording(const PlayerDevicePtr &dev);
  // Adds the files of a recording that ended to the results; they are shown
  // once no recording runs any more (or at once, for the user's stop).
  void listRecordedFiles(const QList<BatchPathInfo> &files);
  void presentRecordedFiles();
  // Stops dev's replay; its recording ends with it unless it is cut for a
  // restart of the replay.
  int endReplay(PlayerDevicePtr dev, bool endRecording);
  void copyTypeButtonsInto(const PlayerDevicePtr &dev);
  void copyTypeFilterToButtons(const PlayerDevicePtr &dev);
  void runQueryNow(const std::string &devId);
  void releaseWokenNow();
  qint64 tick() const;

  // answers
  void handleDeviceAnswer(QOrvalinkEvent *ev);
  void handleDeviceEvent(QOrvalinkEvent *ev);
  void handleCloudAnswer(QOrvalinkEvent *ev);
  void onArchiveQueryAnswer(int result, int loginHandle, const QString &text);
  void onMonthFlagsAnswer(PlayerDevicePtr dev, int result, const QString &text);
  bool isShownMonth(const QByteArray &month) const;
  void onDiskAnswer(PlayerDevicePtr dev, const QString &text, quint32 requestId);
  void onCloudDiskAnswer(const QString &text, quint32 requestId);
  // The disk count n (0 or more) of the NVR nvrId: its waiting channels go
  // on to their day search, or stop without a disk.
  void onDiskCount(const std::string &nvrId, int n);
  // An answer naming the disk check requestId that holds no disk count (a
  // refusal): the channel that waited for it fails now.
  void diskCheckRefused(quint32 requestId);
  void onMonthRecordFlags(const QByteArray &payload);
  void onCloudDayAnswer(const QByteArray &payload, bool slices);
  void replayStartFailure(PlayerDevicePtr dev, int r);
  // The message of a replay failure status; empty for a status without one.
  QString replayFailureText(const PlayerDevicePtr &dev, int r) const;
  PlayerDevicePtr entryForAnswer(PlayerDevicePtr dev, const QString &text);
  PlayerDevicePtr entryForAnswer(PlayerDevicePtr dev, const QDomElement &root);

  // download
  void endDownload(DownloadEnd why, const QString &reason = QString());
  void beginDownload(PlayerDevicePtr dl, QString start, QString end, QString path, bool cloud, quint64 generation);
  void restartStalledDownload(quint64 generation);
  // The download's day list asked of the device on the download's own login;
  // its answer (read: the layer filled the copy's list) sets where the
  // recordings in the range end.
  void askDownloadRecords(const PlayerDevicePtr &dl);
  void onDownloadLoggedIn();
  void onDownloadRecordsAnswer(bool read);
  void finishDownloadOk();
  // Where the download has all there is: the end of the device's last
  // recording in the range when that is known, else the range's end.
  qint64 downloadTargetEndMs() const;
  // The running part of a restarted download that holds no picture past the
  // parts before it is a copy of what they hold: its file goes and is not named.
  void dropCopyPart();
  // The device has nothing of the range ("There is no video in this time
  // period.", its files go), or, once a picture of the range was written,
  // nothing more from where it was asked from (finished, the files kept).
  void endWithNoVideo();
  // The files of the download that exist (one for each start and restart;
  // the last one marked incomplete when it failed), and the lines that name
  // them when there is more than one (empty otherwise).
  QStringList downloadParts() const;
  QString downloadPartsText() const;
  // "Download success!" (with its files when there are several), once.
  void tellDownloadSuccess();
  void ensureCloudWatchdog();
  // A stalled part, once the layer let go of it and its last reports were
  // taken: finished, restarted or given up.
  void judgeStalledPart(quint64 generation);

  // form
  QWidget *m_leftPanel = nullptr;
  MyCalendar *m_calendar = nullptr;
  QLineEdit *m_filterEdit = nullptr;
  DeviceTree *m_deviceTree = nullptr;
  QLabel *m_lblCurrentDevice = nullptr;
  QComboBox *m_cbxSource = nullptr, *m_cbxRecordType = nullptr, *m_cbxMediaType = nullptr, *m_cbxStream = nullptr;
  QDateTimeEdit *m_dteDownloadStart = nullptr, *m_dteDownloadEnd = nullptr;
  QLabel *m_lblBackupDevice = nullptr, *m_lblDownloadProgress = nullptr;
  // The device (entry ID and side) that the "Record Backup" label and the
  // download's status line name: each goes when that device is deleted.
  struct LabelOwner {
    std::string id;
    bool cloud = false;
  };
  LabelOwner m_backupLabelOwner, m_statusLabelOwner;
  QVBoxLayout *m_rightLayout = nullptr;
  QWidget *m_videoArea = nullptr;
  QGridLayout *m_viewGrid = nullptr;
  QWidget *m_views[4] = {nullptr, nullptr, nullptr, nullptr};
  TimeLine *m_timeLine = nullptr;
  QWidget *m_recordTypeBar = nullptr;
  QWidget *m_controlBar = nullptr;
  bool m_windowWasFullScreen = false;
  QPushButton *m_btnMultiple = nullptr;
  QSlider *m_volume = nullptr;
  QCheckBox *m_synBox = nullptr;
  MultipleListWidget *m_speedList = nullptr;
  QNvrWebMessageBox *m_msgBox = nullptr;
  BatchPathDlg *m_batchPathDlg = nullptr;
  QMenu *m_groupMenu = nullptr;
  QAction *m_actAscOrder = nullptr, *m_actDesOrder = nullptr, *m_actCloudOrder = nullptr;

  // state
  QMap<int, std::string> m_queryRecordTimers;  // timer id -> device id
  int m_refreshTimerId = 0;
  int m_curViewIndex = 0;
  qint64 m_selectedTime = 0;
  std::string m_curDevId;
  PlayerDevicePtr m_curDevice;
  PlayerDevicePtr m_menuDevice;
  bool m_synchronous = false;
  bool m_fullScreen = false;
  bool m_d3d = false;
  bool m_shutDown = false;
  std::map<qint64, PlayerDevicePtr> m_viewDevices;
  std::map<qint64, PlayerDevicePtr> m_viewQueryDevices;
  mutable std::mutex m_viewMutex;
  std::map<std::string, SeekFollow> m_seeks;
  int m_captureExpected = 0;
  QList<BatchPathInfo> m_capturedFiles;
  // The snapshot requests the views still hold: file path -> the capture
  // request (m_captureRequest at its click) that asked for it. A picture
  // counts only into the results of its own request, and a path waiting
  // here is not handed out again.
  QHash<QString, quint64> m_snapshotsWaiting;
  quint64 m_captureRequest = 0;
  struct ReplayRecording {
    QString folder;
    QString base;       // the videos' root the folder is below (the parts after a cut reach it from there)
    QDateTime started;  // the running part's start
    int view = -1;
    OrvalinkImpl::ReplayRecordFile file;  // the running part's file, as the layer that made it knows it
    QString stem;  // the first part's name: the parts after a cut are <stem>_<n>.mp4
    QList<BatchPathInfo> parts;  // the files written before the cuts
    QList<OrvalinkImpl::ReplayRecordFile> partFiles;  // each of them as its writer made it
    bool cut = false;            // its replay was cut: nothing records until it plays again
  };
  // The file the running part of dev's recording rec writes (or wrote), as
  // its writer names it, once the file at that name is the very one the
  // writer made (its identity); empty when it wrote nothing (or another file
  // is at its name). Asks the layer again first (a stop closes the file).
  QString writtenPart(const PlayerDevicePtr &dev, ReplayRecording &rec);
  std::map<std::string, ReplayRecording> m_recordings;  // device id -> its running recording
  // Ends dev's running recording (*ended: which one): off the watch, stopped
  // in the recording layer (which also clears the layer's note of a stop it
  // made itself) and its view's mark off. The layer's answer to the stop.
  int endReplayRecording(const PlayerDevicePtr &dev, ReplayRecording *ended = nullptr);
  // Watches the running recordings: the recording layer stops one whose file
  // the disk cannot take, and the view ends it.
  QTimer *m_recordWatchTimer = nullptr;
  QList<BatchPathInfo> m_recordedFiles;
  bool m_recordedShown = false;    // m_recordedFiles were shown: the next ended recording starts a new list
  bool m_recordedWaiting = false;  // ended while the page was not shown: shown with it
  QTimer *m_wakeTimer = nullptr;
  QList<std::string> m_wokenDevices;
  std::map<std::string, QPointer<QTimer>> m_wakePolls;  // device id -> its wake poll (one waiting procedure)
  // The battery cameras being woken, by device id: since when, and how many
  // of the wake's requests went out.
  struct CameraWake {
    QElapsedTimer since;
    int asked = 0;
  };
  std::map<std::string, CameraWake> m_cameraWakes;
  // The replay start of each device that waits for its wake (by its order):
  // a stop or a newer start ends the wait.
  std::map<std::string, quint64> m_replayStarts;
  // Devices whose view shows why they could not play when chosen.
  std::set<std::string> m_refusedShown;
  quint64 m_replayStartOrder = 0;
  // Starts dev's wake (asks it) unless one runs; the wake's time spent, or
  // -1 when it is over (it is forgotten then: the next request starts anew).
  qint64 goOnWaking(const PlayerDevicePtr &dev);
  // dev answered a request: awake. Its wake ends, and a failure of it told
  // meanwhile (a box of the day's or the month's search) is taken back.
  void cameraAnswered(const PlayerDevicePtr &dev, bool monthShown);
  // A deadline of dev's request that comes while dev's wake runs waits for
  // the wake's end (again runs then): true. false: no wake runs, or its time
  // is spent (it gave up: the deadline is told).
  bool deadlineWaitsForWake(const PlayerDevicePtr &dev, std::function<void()> again);
  void searchDeadline(const QString &id, quint64 order);
  void monthDeadline(const QString &key, quint64 order, const std::string &id, const std::string &month);
  // The day search out of dev, refused with status: asked again once the
  // battery camera woke (true), or not (the caller tells it).
  bool searchDayWhenAwake(const PlayerDevicePtr &dev, int status);
  QList<std::string> m_pendingQueries;
  // The identity of each waiting channel's disk check (channel entry id ->
  // request identity), for the checks whose identity the layer gave.
  QHash<QString, quint32> m_diskChecks;
  // The record searches out (the NVR's disk check, then the day), by entry
  // id, with the order they were sent in; an answer that cannot be read is
  // taken for the oldest one out on its login.
  QHash<QString, quint64> m_searchesOut;
  // The failed ends of each entry's replay in the last few seconds (steady
  // clock, ms), by entry id: the restarts they are allowed.
  QHash<QString, QList<qint64>> m_replayFailures;
  quint64 m_searchOrder = 0;
  // The month searches out, by entry id and month ("id yyyyMM"), with the
  // order they were sent in (of m_searchOrder).
  QHash<QString, quint64> m_monthSearchesOut;
  // The month searches sent to cloud devices, oldest first, until their
  // answer: the layer answers every one, in the order sent (a late one with
  // its refusal, which names no month), so each answer is taken for the
  // search it answers, also one told as failed at the deadline (told), and
  // never shifts to a later one. Bounded by kCloudMonthAsksMax.
  struct CloudMonthAsk {
    std::string devId;
    QByteArray month;  // "yyyyMM"
    quint64 order = 0;
    bool told = false;
  };
  QList<CloudMonthAsk> m_cloudMonthAsks;
  QPointer<QMessageBox> m_searchFailBox;
  QPointer<QMessageBox> m_monthFailBox;
  bool m_prefillingRange = false;
  bool m_downloadRangeChosen = false;

  // download
  PlayerDevicePtr m_downloadDevice;
  std::string m_downloadDevId;
  bool m_cloudDownload = false;
  bool m_downloadRangeSet = false;
  qint64 m_downloadStartMs = 0, m_downloadEndMs = 0, m_downloadPosMs = 0, m_downloadSeenPosMs = 0;
  // The latest picture the download's files hold (0: none yet), and that of
  // the parts before the running one (a part that gets no further holds
  // nothing they do not: a copy).
  qint64 m_downloadHeldMs = 0, m_partFromHeldMs = 0;
  // The running part: where it was asked from and its earliest picture
  // (none yet: the largest value); whether any part wrote a picture of the
  // range (the only thing that makes "no video" untrue).
  qint64 m_partResumeMs = 0, m_partLowMs = 0;
  bool m_rangePictureWritten = false;
  // The last recording in the download's range ends there, as the device's
  // list asked for by the download tells it (0: not known).
  qint64 m_downloadRecordsEndMs = 0;
  // A cloud download waits for its first picture (a camera may wake first)
  // up to the wake's limit from its start; the stall watch counts after it.
  bool m_downloadPictureSeen = false;
  QElapsedTimer m_downloadBegun;
  // The device's list of the range's day: not asked (or answered), to be
  // asked once the download's login is up, or asked.
  enum class RecordsAsk { None, AtLogin, Sent };
  RecordsAsk m_downloadRecordsAsk = RecordsAsk::None;
  QString m_downloadPath;
  QStringList m_downloadFiles;
  // The files the download made (device, inode), and whether the running
  // part's file was taken as one.
  QSet<QPair<quint64, quint64>> m_ownDownloadFiles;
  // The files of the parts the layer closed (a late report naming one is of
  // a part that is over), and those that were moved from their names while
  // they were written (each stays where it went).
  QSet<QPair<quint64, quint64>> m_closedPartFiles;
  QSet<QPair<quint64, quint64>> m_movedPartFiles;
  QStringList m_restoredAside;
  bool m_partFileAdopted = false;
  int m_stallRestarts = 0;
  quint64 m_downloadGeneration = 0;
  QTimer *m_downloadStartTimer = nullptr;
  QTimer *m_cloudDownloadTimer = nullptr;
  DownloadStatistics m_downloadStats;
  QString m_lastEndReason;
  double m_lastEndProgress = -1.0;

  QPointer<MouseMonitor> m_idleMonitor;
  Sdk m_sdk;
  Timing m_timing;
  std::function<qint64()> m_tick;
  std::function<QDateTime()> m_wallClock;
  std::function<bool(const QString &)> m_confirm;
};

// The main window's device playback page (page 3): hosts RecordWnd and
// forwards to it while it exists.
class CDeviceVideoPlayback : public QWidget, public PlaybackPageIf {
  Q_OBJECT
 public:
  explicit CDeviceVideoPlayback(QWidget *parent = nullptr);
  ~CDeviceVideoPlayback() override;

  RecordWnd *replayWindow() const { return m_wnd; }

  void stopAllPlayback() override;
  void closeReplayWindow() override;
  bool isDownloading() override;
  void endDownload() override;
  void sortGroupItems(bool cloud) override;
  void updateDataPlanState(ORV_DEV_INFO *dev) override;
  void onCapabilityChanged(const QString &devId) override;
  void syncDeviceState(ORV_DEV_INFO *dev) override;
  void deviceRemoved(ORV_DEV_INFO *dev) override;
  void startDigitalZoom() override;
  void stopDigitalZoom() override;

 signals:
  // Passed on from the window (RecordWnd::cloudPlaybackChosen): the main
  // window suspends its live view on it.
  void cloudPlaybackChosen();

 private:
  QPointer<RecordWnd> m_wnd;
};
