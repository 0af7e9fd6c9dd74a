#pragma once
// LivePane: the behaviour the two live panes share.
//
// A live pane shows one channel of one device in the video grid: it binds a
// device record, asks the live-stream manager (VideoManagement) for the
// stream, and offers sound, talk-back, snapshots, manual recording, battery
// wake-up, drive-away, 3D positioning and its context menu. The OpenGL pane
// (VideoForm, on OpenglRender) and the Direct3D pane (VideoForm_D3D, on
// D3DRender) derive from QWidget through their renderer and from this class;
// everything that is the same in both lives here, the differences are the
// virtual hooks at the end.
//
// Pane states (from the flags below and the renderer's):
//   idle       no device, not in real play, rendering stopped (idle picture)
//   starting   device bound, in real play, rendering, no frame yet
//   waking     starting, a sleeping battery device is being woken first
//   playing    starting and a frame has been drawn
//   suspended  in real play with rendering stopped: a reminder or an error
//              text is shown instead of video (the stream may be closed)
//   parked     device bound, not in real play (stream stopped or handed over)
// Recording, sound and talk-back are flags of the device record, so every pane
// showing the same device sees them.
//
// Differences from the plain pane, on purpose:
//  - painting never starts or stops streams: a paint only works out what to
//    show and queues the stream work (one queued job per pane at a time);
//  - a talk-back request the device never answers ends after a time-out
//    (talk state 2 is not a dead end);
//  - closing the talk-back closes the talk-back (and the sound when it is on);
//  - device keys are reduced to safe folder names in snapshot and recording
//    paths, which stay inside their configured folder;
//  - a stop that the device refuses leaves the record start time and the
//    record icon consistent with the recording flag.
//
// GUI thread only.
#include <QMetaObject>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

#include "device/live/video_management.h"
#include "device/video_sink.h"
#include "liveview/live_pane_grid.h"
#include "render/frame_slot.h"

class QDateTime;
class QDialog;
class QEvent;
class QLabel;
class QMouseEvent;
class QObject;
class QPainter;
class QTimer;
class QWidget;
class ComboRemindWidget;
class DeviceRequest;
class DriveAwayManager;
class PTZControl;
class QNvrWebMessageBox;
class RealPlayMenu;
class VideoFormConsole;
class VideoRecordStatus;
struct ORV_DEV_INFO;
struct RequestOutcome;
struct YuvFrameInfo;

class LivePane : public VideoSink {
  friend struct LivePaneTestAccess;

 public:
  explicit LivePane(int viewIndex);
  ~LivePane() override;
  LivePane(const LivePane&) = delete;
  LivePane& operator=(const LivePane&) = delete;

  // The pane behind a widget of the grid (null when it is none).
  static LivePane* fromWidget(QWidget* w);
  virtual QWidget* widget() = 0;
  // What the live-stream manager lists as this pane in a stream's sink list:
  // the pane itself, whose pictures reach displayFrame (on the decoder's
  // thread) whatever the render mode in force says. The two panes call
  // detachSink() on the first line of their destructors.
  VideoSink* streamWindow() { return this; }
  int takePicture(const VideoPicture& picture) final;
  // The device stopped sending pictures, or refused to open the stream (the
  // device layer opens or asks again): the pane says so until the next
  // picture.
  void streamStateChanged(VideoStreamState state) override;
  // Whether the pane tells of a stream without pictures now, for either
  // reason (GUI thread).
  bool showsNoVideo() const { return m_noteShown != StreamNote::None; }
  // Whether what it tells is the device's refusal to open the stream.
  bool showsStreamRefused() const { return m_noteShown == StreamNote::Refused; }
  virtual void displayFrame(YuvFrameInfo* frame, int yuvStyle) = 0;
  virtual bool isDirect3D() const = 0;

  int viewIndex() const { return m_viewIndex; }
  LivePaneGrid* grid() const { return m_grid; }
  void setGrid(LivePaneGrid* grid) { m_grid = grid; }

  // ---- device binding and real play ----
  int startRealPlay(ORV_DEV_INFO* device, int stream);
  int stopRealPlay(int flag);
  int stopCurrentStream();
  int switchStream(int stream);
  int moveRenderTo(LivePane* target);
  void exchangeWith(LivePane* other);
  void requestReplay();
  int setDevice(ORV_DEV_INFO* device);
  int getDevice(ORV_DEV_INFO** out) const;
  ORV_DEV_INFO* device() const { return m_device; }
  int setStreamIndex(int stream);
  int streamIndex() const { return m_streamIndex; }
  int setRealPlay(bool on);
  bool isRealPlay() const { return m_realPlay; }
  void setTalkState(int state);
  int getTalkState() const;
  bool isSoundOn() const { return m_soundOn; }
  bool isTalking() const;
  void setDevId(const char* text);
  bool checkDataPlan();
  int checkPlayState();
  void suspendMedia(bool stopStream);

  // ---- battery devices and the purchase reminder ----
  bool startWakeLowPower();
  bool isIdleStopDevice() const;
  int wakeCount() const { return m_wakeCount; }

  // ---- sound and talk-back ----
  int openSound();
  int closeSound();
  void setSoundStatus(bool on);
  int startTalk();
  int stopTalk();
  void setTalkStatus(bool on);
  int talkChannel() const { return m_talkChannel; }

  // ---- snapshot and manual recording ----
  // -1 refused or folder not creatable, 1 requested (result by sigCaptured).
  // 1 when the renderer takes the next picture (path, when given, gets the
  // name asked for, which the result names again; the file written, which
  // the result names too, has the next free name where that one is taken by
  // then), -1 when refused (failure, when given, then gets the
  // SnapshotFailure that says why).
  int snapShot(bool hintResult, QString* path = nullptr, int* failure = nullptr);
  int manualRecord(bool start, QString* outPath, bool hint);
  int toggleManualRecord();
  // While a manual recording runs, a timer asks the recording layer every
  // second whether it still writes; a recording it stopped (its file could
  // not be written: a full disk) ends here as well: the pane stops showing
  // REC, the file goes to the result list and the pane says why.
  void checkManualRecord();
  QTimer* recordWatchTimer() const { return m_recordWatchTimer; }
  // The folder and file name of a snapshot taken now (exposed for tests).
  // The name is the one asked for: the file written takes the next free
  // name where that one is taken, and the result names the file written.
  QString snapshotFolder() const;
  QString snapshotFileName() const;
  // The picture root as configured now (the program's own "picture" folder
  // when none is): every snapshot folder is below it.
  static QString pictureRoot();

  // ---- menu, stream toggle ----
  RealPlayMenu* createMenu();
  RealPlayMenu* menu() const { return m_menu; }
  int toggleStreamFromMenu();
  // Shows the context menu at a global position (what a right press does).
  void showContextMenu(const QPoint& globalPos);
  // The console bar goes when the pointer is no longer over the pane: after
  // a context menu or a dialog, which took the pointer's leave away.
  void hideConsoleIfPointerOutside();
  // A pane that is not shown (another page of the grid, one pane enlarged)
  // has its stream decode nothing until it shows again.
  void setShownForDecoding(bool shown);

  // ---- drive-away ----
  void attachDriveAway(bool on);
  DriveAwayManager* driveAwayManager() const { return m_driveAwayManager; }

  // ---- painting, idle picture, reminders, overlays ----
  void setLogoPixmap(const QString& path);
  void setLogo(const QString& fileName);
  void initLogo();
  void setRealPlayResult(int code);
  virtual bool isLogoHidden() const = 0;
  void hidePurchaseButton(bool hide);
  virtual void relayoutOverlays() = 0;
  virtual void showMonitorMessage(const QString& text) = 0;
  virtual void hideMonitorMessage() = 0;
  // Direct3D pane only; nothing on the OpenGL pane.
  virtual void setDigitalZoom(bool) {}
  virtual void setOverlaysOnTop(bool) {}
  virtual void updateOverlays() {}

  // ---- 3D positioning ----
  // The positioning command for a dragged rectangle in a w x h pane.
  static QByteArray manualLocateXml(int sx, int sy, int ex, int ey, int w, int h);
  // The time-setting request of "Sync.time" for a local time.
  static QByteArray syncTimeText(const QDateTime& local);

  // ---- inspection ----
  VideoRecordStatus* recordStatus() const { return m_recordStatus; }
  // Made when first needed (a pane rarely shows a hint; 64 are made at the start).
  QNvrWebMessageBox* messageBox() const;
  QLabel* driveAwayLabel() const { return m_lblDriveAway; }
  QLabel* monitorMessageLabel() const { return m_lblMonitorMessage; }
  ComboRemindWidget* comboRemind() const { return m_comboRemind; }
  QTimer* replayTimer() const { return m_replayTimer; }
  QTimer* talkTimer() const { return m_talkTimer; }
  QTimer* wakeTimer() const { return m_wakeTimer; }
  // A battery camera of this pane is being woken (from the first wake request
  // until its stream opens, or the wake gives up): it sleeps, so a wait
  // without pictures says nothing of the network.
  bool wakesCamera() const;
  bool doubleClickArmed() const { return m_doubleClickArmed; }
  const QString& logoPath() const { return m_logoPath; }
  bool renderStopped() const { return renderIsStopped(); }
  // Starts or stops the renderer without touching the stream.
  void setRendering(bool on) { renderSetStop(!on); }

  // Time source of the pane (milliseconds since the epoch): record start
  // time, the 10-second rule and snapshot names. Tests install their own;
  // null restores the system clock.
  using Clock = std::function<qint64()>;
  static void setClock(Clock clock);
  // The live-stream manager and PTZ sender the panes use; by default the
  // client core's (null while it is missing or closing). Hosts without a
  // client core (tests, tools) install their own; null restores the default.
  static void setServices(VideoManagement* videoManager, PTZControl* ptz);
  // The cloud's wake request for battery devices (cloud device IDs). It runs
  // on a worker thread, never on the GUI thread; the default asks the client
  // core under its callback lock (so the core cannot go while it runs) and
  // does nothing without one. Tests install their own; null restores it.
  using CloudWake = std::function<int(const QList<int>& ids, QString& msg)>;
  static void setCloudWake(CloudWake wake);
  static qint64 nowMs();
  // How long a talk-back start, or a stop, waits for the device's answer:
  // the device layer's talk.answer_ms, at which it answers one the device
  // left unanswered itself ("no answer"), and kTalkAnswerGraceMs more, so
  // that the pane gives up only on what the layer did not tell. Giving up
  // before it would leave the layer holding the request while the user tries
  // again (a second stop was then told "Close the talkback failed!"). A
  // closing talk has let its microphone go already.
  static int talkOpenTimeoutMs();
  static constexpr int kTalkAnswerGraceMs = 2000;
  // How long a closing talk waits for the device's answer to its stop
  // before it ends here (at most talkOpenTimeoutMs()). The layer holds that
  // stop for its own time still, and logs the connection in again if the
  // device never answers: until then no new talk with that device starts
  // from this pane (it would be cut), and the stop's late answer finds the
  // talk ended and changes nothing.
  static constexpr int kTalkStopWaitMs = 5000;
  static constexpr int kIdleStopMs = 900000;

 protected:
  // ---- hooks of the two panes ----
  virtual void renderSetStop(bool stop) = 0;
  // The record the renderer reads for its own messages (null when unbound).
  virtual void renderSetDevice(ORV_DEV_INFO* device) = 0;
  virtual bool renderIsStopped() const = 0;
  virtual bool renderHasFrame() const = 0;  // isRealPlaying of the renderer
  virtual void renderStartWaiting() = 0;
  // The renderer's wait without pictures, and its message (held back while
  // the pane tells another cause).
  virtual void renderShowNoPictures() = 0;
  virtual void renderHoldNetworkMessage(bool held) = 0;
  // folder: the folder the snapshot goes into, reached by the pane.
  virtual bool renderCapture(const QString& path, SnapshotFolder folder) = 0;
  virtual void renderStartStatistics(bool woken) = 0;
  virtual void renderFinishStatistics() = 0;
  virtual void renderLocateStart(QMouseEvent* e) = 0;
  virtual void renderLocateEnd(QMouseEvent* e) = 0;
  virtual void renderLocateVisible(bool on) = 0;
  virtual QPoint renderLocateStartPoint() const = 0;
  virtual void renderClearLocate() = 0;
  virtual void emitIsRealPlaying(bool on) = 0;
  // path: the file asked for; failure: the SnapshotFailure of a picture not
  // taken; saved: the file written (its name, its identity).
  virtual void emitCaptured(bool success, const QString& path, int viewIndex, bool hint, int failure,
                            const SavedFile& saved) = 0;
  virtual void emitManualRecord(const QString& path, int viewIndex, bool hint) = 0;
  // A file of a manual recording that goes on, or of one that ends (all but
  // its last): the results list it with the recording's other files.
  virtual void emitManualRecordPart(const QString& path, int viewIndex) = 0;
  virtual void emitPurchase(int viewIndex, const QString& name, const QString& sn, const QString& id) = 0;
  virtual void hideLogoLabel() {}
  // Applies a scaled idle picture: box and picture (the pane draws or shows it).
  virtual void applyLogo(const QRect& box, const QPixmap& scaled) = 0;
  // Resets the Direct3D zoom to the whole frame (no-op on OpenGL).
  virtual void resetZoom() {}
  virtual void swapZoom(LivePane*) {}
  virtual const char* debugName() const = 0;

  // ---- shared pieces the panes call ----
  // Builds the children and timers (called by each pane's constructor).
  void buildCommon(bool topLevelOverlays);
  void destroyCommon();
  // The state checks of a paint: what is shown when rendering is stopped.
  // Stream work is queued, never run inside the paint.
  struct PaintDecision {
    bool dataPlan = false;
    int playCode = 0;
  };
  PaintDecision paintChecks();
  void applyReminder(const PaintDecision& d);
  void paintDriveAway();
  void queueStreamJob(std::function<void()> job);
  void handleMousePress(QMouseEvent* e, bool* callBase);
  void handleMouseMove(QMouseEvent* e);
  void handleMouseRelease(QMouseEvent* e);
  bool handleDoubleClick();  // true: the renderer's handler follows
  void handleEnter(QEvent* e);
  void showCaptureResult(bool success, const QString& path, int viewIndex, int failure, const SavedFile& saved);
  // The hint of a snapshot request to path, no longer waiting: the one asked
  // first, or the latest (a request the renderer refused). True when none waits.
  bool takeSnapshotHint(const QString& path, bool latest);
  void showHint(const QString& title, const QString& text);
  // Menu and console slots (the panes' slots forward here).
  void menuStop();
  void menuStopAll();
  void menuMainStream();
  void menuSubStream();
  void menuRecordOpen();
  void menuRecordClose();
  void menuTalkOpen();
  void menuTalkClose();
  void menuVoiceOpen();
  void menuVoiceClose();
  void menuSnap();
  void menuRemote();
  void menuSysTime();
  // The device's answer to the time the pane sent it ("Sync.time").
  void showSysTimeOutcome(const RequestOutcome& outcome);
  void menuChannel();
  void driveAwayOpen();
  void driveAwayClose();
  void driveAwayConsole();
  void driveAwayUpdate();
  void purchaseClicked();
  void lowPowerDeviceSleep(const QString& devId);
  void waitWakeUpTimeOut();
  void wakeLowPowerTimeOut();
  // A battery camera the cloud calls online but whose answer to the stream
  // says it sleeps (or that it was not reached): the wake sequence runs all
  // the same (once; true while it runs). The cloud's online word cannot tell
  // when it is awake, the camera's answer can: waitAnswerWake asks for the
  // stream again until it opens, the camera refuses it for another reason,
  // or the attempts run out ("Device wake up failure").
  bool wakeOnAnswer(ORV_DEV_INFO* d);
  void waitAnswerWake(ORV_DEV_INFO* d);
  void replayTimeout();
  void talkTimeout();
  void releaseTalk();
  // A request the layer did not take, too many waiting for the cloud.
  QString queueFullText() const;
  void refreshDeviceStatus();
  void restartTimerIfNeeded(int r);

  // Members (names as the pane's developers know them).
  int m_viewIndex;
  LivePaneGrid* m_grid = nullptr;
  ORV_DEV_INFO* m_device = nullptr;
  bool m_realPlay = false;
  int m_streamIndex = 0;
  bool m_soundOn = false;
  int m_talkChannel = 0;
  bool m_doubleClickArmed = true;
  // Snapshot requests waiting for their answer, by path: each answer carries
  // the hint of its own request (several may wait for the same picture; a
  // clock set back can give a later one the path of one still waiting, and
  // the answers come in the order asked).
  QHash<QString, QVector<bool>> m_snapshotHints;
  // Requests within one millisecond share a time stamp: the later ones get a
  // number, so that each has its own file.
  QString m_lastSnapshotName;
  int m_sameSnapshotNames = 0;
  DriveAwayManager* m_driveAwayManager = nullptr;
  bool m_driveAwayChanged = false;
  VideoFormConsole* m_console = nullptr;
  VideoRecordStatus* m_recordStatus = nullptr;
  QNvrWebMessageBox* m_messageBox = nullptr;
  QLabel* m_lblDriveAway = nullptr;
  RealPlayMenu* m_menu = nullptr;
  QString m_logoPath;
  QPixmap* m_logoPixmap = nullptr;
  ComboRemindWidget* m_comboRemind = nullptr;
  QTimer* m_replayTimer = nullptr;
  QTimer* m_talkTimer = nullptr;
  QTimer* m_recordWatchTimer = nullptr;
  QString m_recordFolder;     // folder of the running manual recording
  QString m_recordFile;       // the file it was started in
  bool m_recordHint = false;  // the running recording shows its own result at its end
  bool m_resumingRecord = false;  // a cut recording starts again: it tells its own failure
  QLabel* m_lblMonitorMessage = nullptr;
  QTimer* m_wakeTimer = nullptr;
  QTimer* m_waitWakeTimer = nullptr;
  int m_wakeCount = 0;
  bool m_wakeOnAnswer = false;  // the running sequence was started by the camera's answer
  int m_wakeAskTicks = 0;       // polls since the stream was last asked for in it
  // Restarts of the replay timer since the pane asked for the stream it
  // still waits for (each restart begins the renderer's wait, and its
  // message, anew).
  int m_noPictureRestarts = 0;
  QString m_devIdText;
  bool m_streamJobQueued = false;
  std::function<void()> m_streamJob;
  QMetaObject::Connection m_driveAwayConnection;
  // Set on the stream's thread when it went silent or its open was refused,
  // cleared by the next picture; m_noteShown is the GUI thread's (the
  // message that is up).
  enum class StreamNote { None, NoVideo, Refused };
  std::atomic<StreamNote> m_noVideo{StreamNote::None};
  StreamNote m_noteShown = StreamNote::None;
  void updateNoVideoMessage();
  // A manual recording cut by an outage (the device went offline): its file
  // was finished and listed, and the recording goes on in a new file at the
  // stream's first picture (m_recordResumes, read on the decoder thread).
  std::atomic<bool> m_recordResumes{false};
  qint64 m_recordResumeStart = 0;  // the cut recording's start time
  void resumeManualRecord();
  // A start of a manual recording that the recording layer refused (result,
  // and why as it noted it) is told where it was asked: in the pane (hint),
  // else in the grid's one message of a one-click start.
  void tellRecordRefused(const VideoManagement::RecordStop& refused, int result, bool hint);
  // While it waits, a pane that is not drawn (another page shown, another
  // page of the grid) runs the state checks of a paint once a second, and
  // decodes its stream once it is open again: its recording goes on when
  // the device is back, not when the pane is next drawn.
  QTimer* m_recordResumeTimer = nullptr;
  void watchRecordResume();
  // The pane's word of a recording cut by an outage, shown under the
  // reminder's reason until it goes on (or ends).
  QString recordCutNote() const;
  // A manual recording the layer cut at a gap of the stream and goes on in
  // a new file at the next picture (m_recordCutWaits, taken on the decoder
  // thread by that picture). GUI thread.
  enum class RecordCut { None, Lost, Silent };
  RecordCut m_recordCut = RecordCut::None;
  std::atomic<bool> m_recordCutWaits{false};
  void recordingCutByStream(RecordCut why);
  void recordingGoesOn();
  void endRecordCut();
  QString recordCutByStreamNote() const;
  // The pane's monitor line: the stream's refusal, the recording's cut.
  void showStreamNotes();
  // The files of the layer's recording that went to the results (the
  // layer's current recording), and of the user's recording (all its
  // files, those before an outage too).
  int m_recordPartsListed = 0;
  int m_recordFilesListed = 0;
  // The files of the layer's recording (its state in stop) not listed yet,
  // marked listed.
  QStringList unlistedRecordParts(const VideoManagement::RecordStop& stop);
  // Lists files as parts of the recording (it goes on, or more follow).
  void listRecordParts(const QStringList& files);
  // The layer's recording ended (its state after the stop in stop): its
  // files not listed yet go to the results, the last as the recording's end.
  // The file named at the end (empty: none new).
  QString listRecordEnd(const VideoManagement::RecordStop& stop, bool hint);
  // The pane's stream stops or changes: its manual recording ends, and its
  // file (with the parts before an outage) goes to the results.
  void endManualRecordWithStream();
  // The time sent to a device by "Sync.time", awaiting the device's answer
  // (one at a time), and the key of the record it went to.
  std::unique_ptr<DeviceRequest> m_sysTimeRequest;
  QString m_sysTimeTarget;

 public:
  // The user's manual recording waits for the stream to come back.
  bool manualRecordResumes() const { return m_recordResumes.load(); }
  // A time sent by "Sync.time" still awaits the device's answer.
  bool sysTimePending() const;
};
