#include "liveview/live_pane.h"

#include <QFileInfo>

#include <cerrno>
#include <QHash>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QReadLocker>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "app/client_config.h"
#include "core/dev_info.h"
#include "core/device_registry.h"
#include "core/error_texts.h"
#include "core/globals.h"
#include "core/log_categories.h"
#include "core/module_signal_ctrl.h"
#include "core/record_stop_text.h"
#include "core/recording_journal.h"
#include "core/sys_utils.h"
#include "core/text_utils.h"
#include "device/device_host.h"
#include "device/device_request.h"
#include "device/live/pane_commands.h"
#include "device/live/video_management.h"
#include "device/playback/global.h"
#include "device/playback/player_device.h"
#include "function/kalmora_client_function.h"
#include "orvalink/orvalink.h"
#include "liveview/combo_remind_widget.h"
#include "liveview/drive_away_manager.h"
#include "liveview/pane_pictures.h"
#include "liveview/real_play_menu.h"
#include "liveview/video_form_console.h"
#include "liveview/video_record_status.h"
#include "os/time_text.h"
#include "render/frame_slot.h"
#include "render/live/d3d_render.h"
#include "render/live/opengl_render.h"
#include "widgets/message_box.h"
#include "widgets/skin.h"

namespace {

LivePane::Clock& clockFn() {
  static LivePane::Clock c;
  return c;
}

VideoManagement* g_paneVideoManager = nullptr;
PTZControl* g_panePtz = nullptr;

// The live-stream manager while the client core runs and is not closing.
VideoManagement* videoManager() {
  if (g_paneVideoManager) return DeviceHost::instance().exiting() ? nullptr : g_paneVideoManager;
  KalmoraClientFunction* core = g_clientFunction;
  if (!core || core->m_bExit.load() || DeviceHost::instance().exiting()) return nullptr;
  return core->m_pVideoManagement;
}

DeviceRegistry* registry() {
  if (DeviceRegistry* r = DeviceHost::instance().registry()) return r;
  KalmoraClientFunction* core = g_clientFunction;
  return core ? core->m_pDeviceRegistry : nullptr;
}

// Refuses sound, talk-back and snapshots without a message when the 4G data
// plan calls for its reminder.
bool dataPlanGate(const ORV_DEV_INFO* d) {
  return (d->devIsOnline == 0 || d->NetWorkMode == 2) && d->isVrnCard == 1 &&
         needDataPlanRemindByState(d->remind, d->comboType);
}

bool lowBattery(const ORV_DEV_INFO* d) { return (d->feature & DEV_FEATURE_SUPER_LOW_POWER) != 0; }

bool previewLimit(int r) { return r == -101 || r == -14 || r == -8 || r == -7; }

// A battery camera's answer to the stream request that says it sleeps (its
// low-power state) or that it was not reached: a sleeping camera answers so
// while the cloud, whose word lags it, may still call it online.
constexpr int kAsleepStatus = -304;
bool answeredAsleep(const ORV_DEV_INFO* d, int result) {
  return isCloudDevice(d) && isLowPowerDevice(d) &&
         (result == kAsleepStatus || result == OL_ERR_UNREACHABLE || result == OL_ERR_TIMEOUT);
}
// Restarts of the replay timer (10 s each) after which a cloud camera's pane
// that still has no picture says that none comes: the renderer's own wait.
constexpr int kNoPictureTellRestarts = 2;
// Polls of the wake (300 ms each) between two requests of the stream while
// a camera that answered asleep is woken.
constexpr int kAskAgainPolls = 7;

// The pane's texts, translated in the context of the pane's class (VideoForm
// or VideoForm_D3D); listed here for the translation tools.
[[maybe_unused]] const char* const kPaneTexts[] = {
    QT_TRANSLATE_NOOP("VideoForm", "Hint"), QT_TRANSLATE_NOOP("VideoForm_D3D", "Hint"),
    QT_TRANSLATE_NOOP("VideoForm", "Tips"), QT_TRANSLATE_NOOP("VideoForm_D3D", "Tips"),
    QT_TRANSLATE_NOOP("VideoForm", "Error"), QT_TRANSLATE_NOOP("VideoForm_D3D", "Error"),
    QT_TRANSLATE_NOOP("VideoForm", "The device does not support audio!"), QT_TRANSLATE_NOOP("VideoForm_D3D", "The device does not support audio!"),
    QT_TRANSLATE_NOOP("VideoForm", "No sound output device: the sound cannot be played."), QT_TRANSLATE_NOOP("VideoForm_D3D", "No sound output device: the sound cannot be played."),
    QT_TRANSLATE_NOOP("VideoForm", "No intercom permission"), QT_TRANSLATE_NOOP("VideoForm_D3D", "No intercom permission"),
    QT_TRANSLATE_NOOP("VideoForm", "The device does not support intercom!"), QT_TRANSLATE_NOOP("VideoForm_D3D", "The device does not support intercom!"),
    QT_TRANSLATE_NOOP("VideoForm", "Enable talkback failure!"), QT_TRANSLATE_NOOP("VideoForm_D3D", "Enable talkback failure!"),
    QT_TRANSLATE_NOOP("VideoForm", "Close the talkback failed!"), QT_TRANSLATE_NOOP("VideoForm_D3D", "Close the talkback failed!"),
    QT_TRANSLATE_NOOP("VideoForm", "Failed to open the talkback!"), QT_TRANSLATE_NOOP("VideoForm_D3D", "Failed to open the talkback!"),
    QT_TRANSLATE_NOOP("VideoForm", "Failed to create file directory"), QT_TRANSLATE_NOOP("VideoForm_D3D", "Failed to create file directory"),
    QT_TRANSLATE_NOOP("VideoForm", "The recording time is too short. Please stop after 10 seconds"), QT_TRANSLATE_NOOP("VideoForm_D3D", "The recording time is too short. Please stop after 10 seconds"),
    QT_TRANSLATE_NOOP("VideoForm", "Device wake up failure"), QT_TRANSLATE_NOOP("VideoForm_D3D", "Device wake up failure"),
    QT_TRANSLATE_NOOP("VideoForm", "The device has not answered the last intercom request yet; please try again in a moment."), QT_TRANSLATE_NOOP("VideoForm_D3D", "The device has not answered the last intercom request yet; please try again in a moment."),
    QT_TRANSLATE_NOOP("VideoForm", "Too many requests are waiting for the cloud; this one was not sent."), QT_TRANSLATE_NOOP("VideoForm_D3D", "Too many requests are waiting for the cloud; this one was not sent."),
    QT_TRANSLATE_NOOP("VideoForm", "the device refused to open the stream; it is asked again"), QT_TRANSLATE_NOOP("VideoForm_D3D", "the device refused to open the stream; it is asked again"),
    QT_TRANSLATE_NOOP("VideoForm", "it could not be started again after the device came back"), QT_TRANSLATE_NOOP("VideoForm_D3D", "it could not be started again after the device came back"),
    QT_TRANSLATE_NOOP("VideoForm", "Recording interrupted: the device is offline. The file so far is saved; recording goes on in a new file when the device is back."), QT_TRANSLATE_NOOP("VideoForm_D3D", "Recording interrupted: the device is offline. The file so far is saved; recording goes on in a new file when the device is back."),
    QT_TRANSLATE_NOOP("VideoForm", "Recording interrupted: the connection to the device was lost. The file so far is saved; recording goes on in a new file when the device is back."), QT_TRANSLATE_NOOP("VideoForm_D3D", "Recording interrupted: the connection to the device was lost. The file so far is saved; recording goes on in a new file when the device is back."),
    QT_TRANSLATE_NOOP("VideoForm", "Recording interrupted: no picture comes from the device. The file so far is saved; recording goes on in a new file when pictures come back."), QT_TRANSLATE_NOOP("VideoForm_D3D", "Recording interrupted: no picture comes from the device. The file so far is saved; recording goes on in a new file when pictures come back."),
};

}  // namespace

QString skinPicture(const QString& name) {
  return skin::file(installDirPath(), QString::fromLatin1(skin::kMainWindow), name);
}

// ---------------------------------------------------------------------------

LivePane::LivePane(int viewIndex) : m_viewIndex(viewIndex) {}

LivePane::~LivePane() {
  detachSink();
  VideoManagement::setWindowShown(streamWindow(), true);
}

int LivePane::takePicture(const VideoPicture& picture) {
  displayFrame(picture.frame, picture.format);
  if (m_noVideo.exchange(StreamNote::None) != StreamNote::None) {
    QWidget* w = widget();
    QMetaObject::invokeMethod(w, [this] { updateNoVideoMessage(); }, Qt::QueuedConnection);
  }
  if (m_recordResumes.load(std::memory_order_relaxed))
    QMetaObject::invokeMethod(widget(), [this] { resumeManualRecord(); }, Qt::QueuedConnection);
  // The layer's recording cut at a gap goes on with this picture's stream.
  if (m_recordCutWaits.load(std::memory_order_relaxed) && m_recordCutWaits.exchange(false))
    QMetaObject::invokeMethod(widget(), [this] { recordingGoesOn(); }, Qt::QueuedConnection);
  return 0;
}

void LivePane::resumeManualRecord() {
  ORV_DEV_INFO* d = m_device;
  // A picture of the stream before the cut can be queued here after it, while
  // the device is away and the pane's picture stopped: the resume then waits
  // for a picture of the stream that came back (taking the flag here lost the
  // resume for good, or tried it on a device that was not there).
  if (!m_recordResumes.load() || !d || !m_realPlay) return;
  if ((d->devIsOnline != 1 && d->onlineStatus4g != 1) || renderIsStopped()) return;
  if (!m_recordResumes.exchange(false)) return;  // queued more than once, or stopped meanwhile
  m_recordResumeTimer->stop();
  // A pane not drawn decoded its stream for this picture only (a recording
  // that goes on decodes it anyway).
  struct Decoding {
    LivePane* pane;
    ~Decoding() { pane->setShownForDecoding(pane->widget()->isVisible()); }
  } decoding{this};
  if (d->stream[m_streamIndex].bManualRecord) return;
  QString folder;
  const int listed = m_recordFilesListed;
  m_resumingRecord = true;
  const int resumed = manualRecord(true, &folder, m_recordHint);
  m_resumingRecord = false;
  if (resumed == 0) {
    // One recording for the user: it keeps its start time (the stop's
    // ten-second rule and the red dot's clock), and its files listed.
    m_recordFilesListed = listed;
    if (m_recordResumeStart > 0) {
      d->recordStartTime = m_recordResumeStart;
      m_recordStatus->setStatus(1, true, d->recordStartTime);
    }
    return;
  }
  d->recordStartTime = 0;
  m_recordStatus->setStatus(1, false, 0);
  refreshDeviceStatus();
  // The recording ends here: its parts before the outage go to the results,
  // and the console's record button learns that this pane records no more.
  emitManualRecord(QString(), m_viewIndex, m_recordHint);
  emit ModuleSignalCtrl::getInstance()->signalStopManualRecord();
  showHint(QCoreApplication::translate(debugName(), "Hint"),
           recordStopMessage(fieldText(d->devName),
                             QCoreApplication::translate(debugName(),
                                                         "it could not be started again after the device came back"),
                             true));
}

QString LivePane::recordCutNote() const {
  return QCoreApplication::translate(
      debugName(),
      "Recording interrupted: the device is offline. The file so far is saved; recording goes on in a new file "
      "when the device is back.");
}

void LivePane::watchRecordResume() {
  if (!m_recordResumes.load() || !m_realPlay || !m_device) {
    m_recordResumeTimer->stop();
    return;
  }
  // A pane that is drawn runs these checks when it paints.
  if (widget()->isVisible()) return;
  if (!checkDataPlan()) checkPlayState();
}

QString LivePane::recordCutByStreamNote() const {
  if (m_recordCut == RecordCut::Silent)
    return QCoreApplication::translate(debugName(),
                                       "Recording interrupted: no picture comes from the device. The file so far is "
                                       "saved; recording goes on in a new file when pictures come back.");
  return QCoreApplication::translate(debugName(),
                                     "Recording interrupted: the connection to the device was lost. The file so far "
                                     "is saved; recording goes on in a new file when the device is back.");
}

void LivePane::recordingCutByStream(RecordCut why) {
  ORV_DEV_INFO* d = m_device;
  VideoManagement* vm = videoManager();
  // Only a recording the layer goes on with: one the pane stopped for an
  // outage (it waits to start again) was listed and told then; and only the
  // pane that started it (its watch runs), not another showing its stream.
  if (!d || !vm || !m_realPlay || !d->stream[m_streamIndex].bManualRecord || !m_recordWatchTimer->isActive()) return;
  // The layer closed the file at the gap and goes on in "<name>_<n>.mp4" at
  // the stream's next picture: the file so far goes to the results now, as
  // a part of the recording, whether the pane is drawn or not.
  VideoManagement::RecordStop stop;
  vm->recordState(d, m_streamIndex, &stop);
  listRecordParts(unlistedRecordParts(stop));
  const bool toldBefore = m_recordCut != RecordCut::None;
  m_recordCut = why;
  m_recordCutWaits.store(true);
  qCInfo(lcLiveView, "manual recording of %s cut by the stream (%s); it goes on in a new file",
         fieldText(d->devName).toUtf8().constData(), why == RecordCut::Silent ? "no picture" : "connection lost");
  showStreamNotes();
  widget()->update();
  // A pane not drawn (another page shown, another page of the grid) cannot
  // say it: the grid tells it, once for all the panes cut while not drawn.
  if (!toldBefore && !widget()->isVisible() && m_grid)
    m_grid->tellRecordingInterrupted(m_viewIndex, fieldText(d->devName), why == RecordCut::Silent);
}

void LivePane::recordingGoesOn() {
  if (m_recordCut == RecordCut::None) return;
  m_recordCut = RecordCut::None;
  showStreamNotes();
  widget()->update();
}

void LivePane::endRecordCut() {
  m_recordCutWaits.store(false);
  if (m_recordCut == RecordCut::None) return;
  m_recordCut = RecordCut::None;
  showStreamNotes();
}

void LivePane::showStreamNotes() {
  QStringList lines;
  if (m_noteShown == StreamNote::Refused)
    lines << QCoreApplication::translate(debugName(), "the device refused to open the stream; it is asked again");
  if (m_recordCut != RecordCut::None) lines << recordCutByStreamNote();
  if (lines.isEmpty())
    hideMonitorMessage();
  else
    showMonitorMessage(lines.join(QLatin1Char('\n')));
}

QStringList LivePane::unlistedRecordParts(const VideoManagement::RecordStop& stop) {
  const QStringList kept = stop.keptParts();
  const QStringList fresh = m_recordPartsListed < kept.size() ? kept.mid(m_recordPartsListed) : QStringList();
  m_recordPartsListed = std::max(m_recordPartsListed, static_cast<int>(kept.size()));
  return fresh;
}

void LivePane::listRecordParts(const QStringList& files) {
  for (const QString& f : files) {
    ++m_recordFilesListed;
    emitManualRecordPart(f, m_viewIndex);
  }
}

QString LivePane::listRecordEnd(const VideoManagement::RecordStop& stop, bool hint) {
  QStringList fresh = unlistedRecordParts(stop);
  const QString last = fresh.isEmpty() ? QString() : fresh.takeLast();
  listRecordParts(fresh);
  if (!last.isEmpty()) ++m_recordFilesListed;
  emitManualRecord(last, m_viewIndex, hint);
  return last;
}

void LivePane::streamStateChanged(VideoStreamState state) {
  if (state == VideoStreamState::Lost || state == VideoStreamState::NoVideo) {
    // A gap of the stream: a manual recording on it was cut by the layer.
    const RecordCut why = state == VideoStreamState::Lost ? RecordCut::Lost : RecordCut::Silent;
    QMetaObject::invokeMethod(widget(), [this, why] { recordingCutByStream(why); }, Qt::QueuedConnection);
  }
  if (state != VideoStreamState::NoVideo && state != VideoStreamState::Refused) return;
  // The stream's thread, under its sink list's lock: the message goes up on
  // the GUI thread. The pane outlives this call (it detaches first when it
  // goes), and a queued call dies with its widget.
  m_noVideo.store(state == VideoStreamState::Refused ? StreamNote::Refused : StreamNote::NoVideo);
  QMetaObject::invokeMethod(widget(), [this] { updateNoVideoMessage(); }, Qt::QueuedConnection);
}

void LivePane::updateNoVideoMessage() {
  const StreamNote want = m_realPlay && m_device ? m_noVideo.load() : StreamNote::None;
  if (want == m_noteShown) return;
  m_noteShown = want;
  // One word in the pane: a stream that gives no pictures is told by the
  // renderer's wait and its message; a refusal by the pane's note, the wait's
  // message held back meanwhile.
  renderHoldNetworkMessage(want == StreamNote::Refused);
  showStreamNotes();
  if (want == StreamNote::NoVideo) renderShowNoPictures();
}

void LivePane::setShownForDecoding(bool shown) { VideoManagement::setWindowShown(streamWindow(), shown); }

LivePane* LivePane::fromWidget(QWidget* w) { return dynamic_cast<LivePane*>(w); }

void LivePane::setClock(Clock clock) { clockFn() = std::move(clock); }

namespace {
LivePane::CloudWake& cloudWakeHook() {
  static LivePane::CloudWake hook;
  return hook;
}

int coreCloudWake(const QList<int>& ids, QString& msg) {
  QReadLocker lock(&KalmoraClientFunction::callbackLock());
  KalmoraClientFunction* core = g_clientFunction;
  return core ? core->wakeLowPowerDevices(ids, msg) : -1;
}

// Starts the wake request on a pool thread; the pane does not wait for it.
void requestCloudWake(const QList<int>& ids, const char* who) {
  LivePane::CloudWake wake = cloudWakeHook();
  if (!wake) {
    if (!g_clientFunction) return;
    wake = coreCloudWake;
  }
  const QString name = QLatin1String(who);
  QThreadPool::globalInstance()->start([wake, ids, name] {
    QString msg;
    if (wake(ids, msg) == -1)
      qCWarning(lcLiveView).noquote() << QStringLiteral("%1::onWakeLowPowerTimeOut").arg(name) << msg;
  });
}
}  // namespace

void LivePane::setCloudWake(CloudWake wake) { cloudWakeHook() = std::move(wake); }

void LivePane::setServices(VideoManagement* videoManager, PTZControl* ptz) {
  g_paneVideoManager = videoManager;
  g_panePtz = ptz;
}

VideoManagement* paneVideoManager() { return videoManager(); }

PTZControl* panePtzControl() {
  if (g_panePtz) return g_panePtz;
  KalmoraClientFunction* core = g_clientFunction;
  return core ? core->m_pPTZControl : nullptr;
}

qint64 LivePane::nowMs() {
  const Clock& c = clockFn();
  return c ? c() : QDateTime::currentMSecsSinceEpoch();
}

void LivePane::buildCommon(bool topLevel) {
  QWidget* self = widget();
  if (!m_grid) m_grid = dynamic_cast<LivePaneGrid*>(self->parentWidget());

  QPalette pal = self->palette();
  pal.setColor(QPalette::All, QPalette::Window, QColor(0, 0, 0, 255));
  self->setAutoFillBackground(true);
  self->setPalette(pal);

  const Qt::WindowFlags overlayFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;
  auto makeOverlay = [&](QWidget* w, bool filter) {
    if (!topLevel) return;
    if (filter) w->installEventFilter(self);
    w->setWindowFlags(overlayFlags);
    w->setAttribute(Qt::WA_TranslucentBackground);
  };

  m_console = new VideoFormConsole(self);
  QObject::connect(m_console, SIGNAL(signalDriveAwayBtnClicked()), self, SLOT(slotConsoleDriveAwayBtnClicked()));
  makeOverlay(m_console, true);
  m_console->hide();

  m_recordStatus = new VideoRecordStatus(self);
  makeOverlay(m_recordStatus, true);
  m_recordStatus->hide();

  m_lblDriveAway = new QLabel(self);
  m_lblDriveAway->setAttribute(Qt::WA_TranslucentBackground);
  m_lblDriveAway->setAttribute(Qt::WA_TransparentForMouseEvents);
  makeOverlay(m_lblDriveAway, true);

  m_logoPixmap = new QPixmap();

  m_comboRemind = new ComboRemindWidget(self);
  QObject::connect(m_comboRemind, SIGNAL(signalPurchaseBtnClicked()), self, SLOT(slotPurchaseBtnClicked()));
  m_comboRemind->hide();

  m_replayTimer = new QTimer(self);
  m_replayTimer->setSingleShot(true);
  QObject::connect(m_replayTimer, &QTimer::timeout, self, [this] { replayTimeout(); });

  m_talkTimer = new QTimer(self);
  m_talkTimer->setSingleShot(true);
  QObject::connect(m_talkTimer, &QTimer::timeout, self, [this] { talkTimeout(); });

  m_recordWatchTimer = new QTimer(self);
  m_recordWatchTimer->setInterval(1000);
  QObject::connect(m_recordWatchTimer, &QTimer::timeout, self, [this] { checkManualRecord(); });

  m_recordResumeTimer = new QTimer(self);
  m_recordResumeTimer->setInterval(1000);
  QObject::connect(m_recordResumeTimer, &QTimer::timeout, self, [this] { watchRecordResume(); });

  m_lblMonitorMessage = new QLabel(self);
  makeOverlay(m_lblMonitorMessage, false);
  m_lblMonitorMessage->setStyleSheet(
      QStringLiteral("background: rgba(0, 0, 0, 40%);color: #a86f0c;font-size: 12px;font-weight: Bold;"));
  m_lblMonitorMessage->setAlignment(Qt::AlignCenter);
  // Two lines in a narrow pane rather than a cut sentence.
  m_lblMonitorMessage->setWordWrap(true);
  m_lblMonitorMessage->setVisible(false);

  QObject::connect(ModuleSignalCtrl::getInstance(), SIGNAL(signalLowPowerDeviceSleep(QString)), self,
                   SLOT(slotLowPowerDeviceSleep(QString)));
}

void LivePane::destroyCommon() {
  // Children first handed over to Qt are deleted here in the pane's order.
  delete m_logoPixmap;
  m_logoPixmap = nullptr;
  delete m_console;
  m_console = nullptr;
  delete m_recordStatus;
  m_recordStatus = nullptr;
  m_sysTimeRequest.reset();  // its answer would be told in the box that goes now
  delete m_messageBox;
  m_messageBox = nullptr;
  if (m_driveAwayManager) {
    QObject::disconnect(m_driveAwayConnection);
    m_driveAwayManager->releaseUser();
    m_driveAwayManager = nullptr;
  }
}

QNvrWebMessageBox* LivePane::messageBox() const {
  if (!m_messageBox && m_console) {  // built (buildCommon), not yet torn down
    auto* self = const_cast<LivePane*>(this);
    self->m_messageBox = new QNvrWebMessageBox(self->widget());
  }
  return m_messageBox;
}

void LivePane::showHint(const QString& title, const QString& text) {
  QNvrWebMessageBox* box = messageBox();
  if (!box) return;
  box->setTitle(title);
  box->setText(text);
  box->show();
}

void LivePane::refreshDeviceStatus() {
  if (!m_device) return;
  if (m_grid) m_grid->updateDeviceStatus(m_device);
}

// ---------------------------------------------------------------------------
// Device binding and real play

int LivePane::startRealPlay(ORV_DEV_INFO* device, int stream) {
  VideoManagement* vm = videoManager();
  if (!vm || !device || stream < 0 || stream > 1) return -1;
  setDevId(device->key);
  renderSetStop(false);
  hideLogoLabel();
  if (m_wakeTimer) m_wakeTimer->stop();
  if (m_waitWakeTimer) m_waitWakeTimer->stop();
  m_wakeOnAnswer = false;
  m_noPictureRestarts = 0;
  m_device = device;
  renderSetDevice(device);
  device->stream[stream].bPreviewing = true;
  bool woken = false;
  int result = -1;
  if (!checkDataPlan() && !lowBattery(device)) {
    device->stream[stream].iRealPlayResult = 0;
    if (isLowPowerDeviceSleeping(device)) {
      woken = true;
      m_streamIndex = stream;
      startWakeLowPower();
    } else {
      // A recording that waits for the stream takes its first picture also
      // in a pane that is not drawn.
      setShownForDecoding((widget() && widget()->isVisible()) || m_recordResumes.load());
      result = vm->startVideo(device, streamWindow(), stream);
    }
  }
  renderStartStatistics(woken);
  m_streamIndex = stream;
  setRealPlay(true);
  if (isCloudDevice(device) && result == 0) renderStartWaiting();
  emitIsRealPlaying(false);
  attachDriveAway(true);
  if (m_grid) {
    m_grid->requestPtzLists(device);
    m_grid->updateDeviceStatus(device);
  }
  if (isDirect3D()) widget()->update();
  return 0;
}

int LivePane::stopRealPlay(int flag) {
  if (!m_realPlay || !m_device) return -1;
  ORV_DEV_INFO* dev = m_device;
  renderFinishStatistics();
  attachDriveAway(false);
  if (m_soundOn) {
    closeSound();
    if (m_grid) m_grid->setGridSoundOn(false);
  }
  if (dev->talkState == 3) {
    if (m_grid) m_grid->stopTalkAudioInput();
    stopTalk();
  }
  releaseTalk();
  resetZoom();
  m_recordStatus->setStatus(0, false, 0);
  m_recordStatus->hide();
  setLogoPixmap(skinPicture(QStringLiteral("video_logo.png")));
  m_replayTimer->stop();
  if (m_wakeTimer) m_wakeTimer->stop();
  if (m_waitWakeTimer) m_waitWakeTimer->stop();
  m_wakeOnAnswer = false;
  VideoManagement* vm = videoManager();
  // A manual recording ends with the pane's play: its file (and the parts it
  // left before an outage) go to the results, never left unlisted.
  const bool recordEnds = dev->stream[m_streamIndex].bManualRecord || m_recordResumes.load();
  VideoManagement::RecordStop recordLeft;
  for (int s = 0; s < 2; ++s) {
    if (dev->stream[s].bManualRecord && vm) {
      if (vm->stopRecord(dev, s) == 0) m_recordStatus->hide();
      dev->recordStartTime = 0;
      // Read before the stream goes: every file it left.
      if (s == m_streamIndex) vm->recordState(dev, s, &recordLeft);
    }
    dev->stream[s].bPreviewing = false;
    if (vm) vm->stopVideo(dev, streamWindow(), s, flag != 0);
  }
  if (m_grid) m_grid->updateDeviceStatus(dev);
  endRecordCut();
  if (recordEnds) {
    m_recordResumes.store(false);
    m_recordWatchTimer->stop();
    if (m_recordFile.isEmpty()) recordLeft = VideoManagement::RecordStop{};
    listRecordEnd(recordLeft, false);
  }
  emitIsRealPlaying(false);
  setRealPlay(false);
  if (m_wakeTimer) m_wakeTimer->stop();
  if (m_waitWakeTimer) m_waitWakeTimer->stop();
  m_device = nullptr;
  renderSetDevice(nullptr);
  renderSetStop(true);
  if (m_grid) m_grid->setPlayStateChanged();
  widget()->update();
  return 0;
}

void LivePane::endManualRecordWithStream() {
  VideoManagement* vm = videoManager();
  const bool waited = m_recordResumes.exchange(false);
  endRecordCut();
  if (m_device->stream[m_streamIndex].bManualRecord && vm) {
    vm->stopRecord(m_device, m_streamIndex);
    m_device->recordStartTime = 0;
    m_recordWatchTimer->stop();
    VideoManagement::RecordStop stop;
    vm->recordState(m_device, m_streamIndex, &stop);
    listRecordEnd(stop, false);
  } else if (waited) {
    emitManualRecord(QString(), m_viewIndex, false);
  }
}

int LivePane::stopCurrentStream() {
  if (!m_realPlay || !m_device) return -1;
  VideoManagement* vm = videoManager();
  endManualRecordWithStream();
  if (m_soundOn) {
    closeSound();
    if (m_grid) m_grid->setGridSoundOn(false);
  }
  renderSetStop(true);
  setLogoPixmap(skinPicture(QStringLiteral("video_logo.png")));
  m_replayTimer->stop();
  if (vm) vm->stopVideo(m_device, streamWindow(), m_streamIndex, true);
  refreshDeviceStatus();
  widget()->update();
  setRealPlay(false);
  return 0;
}

int LivePane::switchStream(int stream) {
  if (!m_device || stream == m_streamIndex || stream < 0 || stream > 1) return -1;
  if ((m_device->feature & DEV_FEATURE_MAIN_STREAM_ONLY) && stream != 0) return -1;
  endManualRecordWithStream();
  menuTalkClose();
  if (m_soundOn) {
    closeSound();
    if (m_grid) m_grid->setGridSoundOn(false);
  }
  resetZoom();
  m_recordStatus->setStatus(0, false, 0);
  m_recordStatus->hide();
  if (checkDataPlan() || lowBattery(m_device)) return 0;
  renderSetStop(false);
  hideLogoLabel();
  m_streamIndex = stream;
  setRealPlay(true);
  QPointer<QWidget> self(widget());
  ORV_DEV_INFO* dev = m_device;
  QTimer::singleShot(300, widget(), [this, self, dev, stream] {
    if (!self || m_device != dev || !dev) return;
    if (VideoManagement* v = videoManager()) {
      v->switchStream(dev, streamWindow(), stream);
      refreshDeviceStatus();
    }
  });
  return 0;
}

int LivePane::moveRenderTo(LivePane* target) {
  if (!m_device) return -1;
  if (target && !target->isRealPlay()) {
    setRealPlay(false);
    renderSetStop(true);
    target->renderSetStop(false);
  }
  if (VideoManagement* vm = videoManager())
    vm->replaceStreamWnd(m_device, streamWindow(), target ? target->streamWindow() : nullptr, m_streamIndex);
  return 0;
}

void LivePane::exchangeWith(LivePane* other) {
  if (!other) return;
  QObject::disconnect(m_driveAwayConnection);
  QObject::disconnect(other->m_driveAwayConnection);
  std::swap(m_driveAwayManager, other->m_driveAwayManager);
  for (LivePane* p : {this, other}) {
    if (!p->m_driveAwayManager) continue;
    p->m_driveAwayChanged = true;
    p->m_driveAwayConnection = QObject::connect(p->m_driveAwayManager, SIGNAL(signalUpdateDriveAwayStatus()),
                                                p->widget(), SLOT(slotUpdateDriveAwayStatus()));
  }
  m_lblDriveAway->clear();
  swapZoom(other);
}

void LivePane::requestReplay() {
  m_replayTimer->stop();
  m_replayTimer->start(1);
}

void LivePane::replayTimeout() {
  if (renderHasFrame() || !m_device) return;
  ORV_DEV_INFO* dev = m_device;
  const int stream = m_streamIndex;
  const int restarts = m_noPictureRestarts + 1;
  stopRealPlay(0);
  startRealPlay(dev, stream);
  m_noPictureRestarts = restarts;
  // A cloud camera that never gives a picture is said to, as the renderer's
  // wait says it after 20 s, while the pane goes on asking: each restart
  // began that wait anew, and the pane spun without a word for as long as it
  // asked.
  if (isCloudDevice(dev) && m_realPlay && restarts >= kNoPictureTellRestarts) renderShowNoPictures();
}

int LivePane::setDevice(ORV_DEV_INFO* device) {
  if (m_wakeTimer) m_wakeTimer->stop();
  if (m_waitWakeTimer) m_waitWakeTimer->stop();
  m_wakeOnAnswer = false;
  m_device = device;
  renderSetDevice(device);
  return 0;
}

int LivePane::getDevice(ORV_DEV_INFO** out) const {
  if (out) *out = m_device;
  return 0;
}

int LivePane::setStreamIndex(int stream) {
  if (stream == 0 || stream == 1) m_streamIndex = stream;
  return 0;
}

int LivePane::setRealPlay(bool on) {
  m_realPlay = on;
  m_lblMonitorMessage->clear();
  m_lblMonitorMessage->hide();
  m_noVideo.store(StreamNote::None);
  m_noteShown = StreamNote::None;
  if (!on) m_recordResumes.store(false);
  if (!on) endRecordCut();
  if (!on) {
    if (m_grid) m_grid->stopIdleMonitor(widget());
  } else if (isIdleStopDevice()) {
    if (m_grid) m_grid->startIdleMonitor(widget(), kIdleStopMs);
  }
  return 0;
}

void LivePane::setTalkState(int state) {
  if (m_device) m_device->talkState = state;
  if (state == 3) {
    m_talkTimer->stop();
    if (m_device) m_device->talkState = 3;
    m_recordStatus->setStatus(3, true, 0);
    m_recordStatus->show();
  } else if (state == 0) {
    m_talkTimer->stop();
    m_talkChannel = -1;
    if (m_device) m_device->talkState = 0;
    m_recordStatus->setStatus(3, false, 0);
  }
}

int LivePane::getTalkState() const { return m_device ? m_device->talkState : 0; }

bool LivePane::isTalking() const { return m_device && m_device->talkState != 0; }

void LivePane::setDevId(const char* text) {
  // The pane's device text: the grid finds a device's panes by it.
  m_devIdText = text && *text ? QString::fromUtf8(text) : QString();
}

bool LivePane::checkDataPlan() {
  if (m_device && needDataPlanReminder(m_device)) {
    if (m_realPlay && !renderIsStopped()) {
      renderSetStop(true);
      suspendMedia(true);
    }
    return true;
  }
  ORV_DEV_INFO* d = m_device;
  if (d && d->stream[m_streamIndex].iRealPlayResult == 0 && !lowBattery(d) &&
      (d->devIsOnline == 1 || d->onlineStatus4g == 1) && m_realPlay && renderIsStopped()) {
    renderSetStop(false);
    d->stream[m_streamIndex].iRealPlayResult = 0;
    if (isLowPowerDeviceSleeping(d)) {
      startWakeLowPower();
    } else if (VideoManagement* vm = videoManager()) {
      // A recording that waits for the stream takes its first picture also
      // in a pane that is not drawn.
      setShownForDecoding((widget() && widget()->isVisible()) || m_recordResumes.load());
      vm->startVideo(d, streamWindow(), m_streamIndex);
      // The device list shows the device played again (it was last drawn
      // while the pane was off the stream).
      refreshDeviceStatus();
    }
  }
  return false;
}

void LivePane::restartTimerIfNeeded(int r) {
  const bool noFrameYet = m_realPlay && !renderHasFrame() && m_device && m_device->supportPlatform == 6;
  if (r != 0 || noFrameYet) {
    if (!m_replayTimer->isActive()) m_replayTimer->start(10000);
  } else {
    m_replayTimer->stop();
  }
}

int LivePane::checkPlayState() {
  ORV_DEV_INFO* d = m_device;
  if (!m_realPlay || !d) {
    m_replayTimer->stop();
    return 0;
  }
  const bool reachable = d->devIsOnline == 1 || d->onlineStatus4g == 1;
  if (!reachable || lowBattery(d)) {
    if (!renderIsStopped()) {
      renderSetStop(true);
      suspendMedia(true);
    }
    // A camera known asleep is away too: it is told asleep, not offline.
    if (d->devIsOnline == 2) return d->isBindVersion ? -305 : -301;
    if (lowBattery(d)) return -304;
    if (d->devIsOnline == 0 && d->onlineStatus4g == 0) return -302;
  } else {
    if (wakeOnAnswer(d)) return 0;
    if (d->eWatchError != 0) return d->eWatchError;
    if (d->stream[m_streamIndex].iRealPlayResult == 0 && renderIsStopped()) {
      startRealPlay(d, m_streamIndex);
      d = m_device;
      if (!d) return 0;
    }
  }
  const int r = d->stream[m_streamIndex].iRealPlayResult;
  restartTimerIfNeeded(r);
  if (previewLimit(r)) {
    if (!renderIsStopped()) {
      renderSetStop(true);
      suspendMedia(false);
    }
    return r;
  }
  if (renderIsStopped()) renderSetStop(false);
  return 0;
}

void LivePane::suspendMedia(bool stopStream) {
  ORV_DEV_INFO* d = m_device;
  if (!d) return;
  VideoManagement* vm = videoManager();
  if (d->stream[m_streamIndex].bManualRecord && vm) {
    // The file written so far is finished and goes to the results; the
    // recording the user started goes on in a new file once the stream is
    // back (or says why it cannot).
    // Waiting before the file is reported: the grid keeps it as a part of
    // a recording that goes on, and the console's record button, told of
    // the stop, still counts this pane as recording.
    m_recordResumes.store(true);
    if (vm->stopRecord(d, m_streamIndex) == 0) m_recordStatus->hide();
    m_recordResumeStart = d->recordStartTime;
    d->recordStartTime = 0;
    m_recordWatchTimer->stop();
    // The files not listed yet (one the layer cut at the stream's gap was
    // listed then; the one it went on in holds nothing while the device is
    // away).
    VideoManagement::RecordStop stop;
    vm->recordState(d, m_streamIndex, &stop);
    listRecordParts(unlistedRecordParts(stop));
    endRecordCut();  // the reminder tells it from here
    m_recordResumeTimer->start();
    widget()->update();  // the pane's reminder tells the cut (applyReminder)
  }
  if (m_soundOn) {
    closeSound();
    if (m_grid) m_grid->setGridSoundOn(false);
  }
  if (d->talkState == 3) {
    if (m_grid) m_grid->stopTalkAudioInput();
    stopTalk();
  }
  m_recordStatus->setStatus(0, false, 0);
  m_recordStatus->hide();
  m_console->hide();
  if (stopStream) {
    m_replayTimer->stop();
    if (vm) vm->stopVideo(d, streamWindow(), m_streamIndex, true);
  }
}

// ---------------------------------------------------------------------------
// Painting decisions (no stream work inside a paint)

void LivePane::queueStreamJob(std::function<void()> job) {
  m_streamJob = std::move(job);
  if (m_streamJobQueued) return;
  m_streamJobQueued = true;
  QPointer<QWidget> self(widget());
  QTimer::singleShot(0, widget(), [this, self] {
    if (!self) return;
    m_streamJobQueued = false;
    std::function<void()> job = std::move(m_streamJob);
    m_streamJob = nullptr;
    if (job) job();
  });
}

LivePane::PaintDecision LivePane::paintChecks() {
  // What the two state checks would decide, worked out without acting on it;
  // the checks themselves run right after the paint (queued) when they would
  // change something, and their result repaints the pane.
  PaintDecision out;
  ORV_DEV_INFO* d = m_device;
  bool act = false;
  if (d && needDataPlanReminder(d)) {
    out.dataPlan = true;
    act = m_realPlay && !renderIsStopped();
  } else if (m_realPlay && d) {
    const bool reachable = d->devIsOnline == 1 || d->onlineStatus4g == 1;
    const int r = d->stream[m_streamIndex].iRealPlayResult;
    if (!reachable || lowBattery(d)) {
      if (d->devIsOnline == 2) out.playCode = d->isBindVersion ? -305 : -301;
      else if (lowBattery(d)) out.playCode = -304;
      else if (d->devIsOnline == 0 && d->onlineStatus4g == 0) out.playCode = -302;
      else if (previewLimit(r)) out.playCode = r;
      act = !renderIsStopped() || out.playCode == 0;
    } else if (m_wakeOnAnswer || answeredAsleep(d, r)) {
      act = !m_wakeOnAnswer;  // the checks start the wake
    } else if (d->eWatchError != 0) {
      out.playCode = d->eWatchError;
    } else {
      if (previewLimit(r)) out.playCode = r;
      act = renderIsStopped() != (out.playCode != 0) || (r == 0 && renderIsStopped());
      const bool timerWanted = r != 0 || (!renderHasFrame() && d->supportPlatform == 6);
      act = act || timerWanted != m_replayTimer->isActive();
    }
  }
  if (act) {
    queueStreamJob([this] {
      // Repaint only when the checks changed something, so a start that is
      // refused (no stream manager) does not repaint in a loop.
      const auto state = [this] {
        return std::make_tuple(m_device, m_realPlay, renderIsStopped(), m_replayTimer->isActive(),
                               m_device ? m_device->stream[m_streamIndex].iRealPlayResult : 0);
      };
      const auto before = state();
      const bool plan = checkDataPlan();
      if (!plan) checkPlayState();
      if (state() != before) widget()->update();
    });
  }
  return out;
}

void LivePane::applyReminder(const PaintDecision& d) {
  if (d.playCode != 0) {
    m_comboRemind->setRemindVisible(false);
    QString text = getPlayErrorText(d.playCode, m_device ? deviceSleepTime(m_device) : 0);
    // A manual recording cut by it says so under the reason, until it goes on.
    if (m_recordResumes.load())
      text += QLatin1Char('\n') + recordCutNote();
    else if (m_recordCut != RecordCut::None)
      text += QLatin1Char('\n') + recordCutByStreamNote();
    m_comboRemind->setRemindText(text);
  } else if (m_device) {
    m_comboRemind->setRemindVisible(m_device->isLifeFree);
    m_comboRemind->setRemindText(
        getDataPlanStatusText(m_device->remind, m_device->isBinder, m_device->comboType, m_device->isLifeFree));
  }
  m_comboRemind->show();
  m_comboRemind->updatePosition();
  m_comboRemind->raise();
}

void LivePane::paintDriveAway() {
  if (!m_driveAwayManager || !m_driveAwayChanged || !m_lblDriveAway) return;
  m_driveAwayChanged = false;
  const QSize size = m_lblDriveAway->size();
  if (size.isEmpty()) return;
  QImage img(size, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  {
    QPainter p(&img);
    m_driveAwayManager->paintStatus(&p, widget());
  }
  m_lblDriveAway->setPixmap(QPixmap::fromImage(img));
}

// ---------------------------------------------------------------------------
// Battery devices and the purchase reminder

bool LivePane::startWakeLowPower() {
  if (!m_device) return false;
  QWidget* self = widget();
  if (!m_wakeTimer) {
    m_wakeTimer = new QTimer(self);
    m_wakeTimer->setSingleShot(true);
    QObject::connect(m_wakeTimer, SIGNAL(timeout()), self, SLOT(onWakeLowPowerTimeOut()));
  }
  if (!m_wakeTimer->isActive()) {
    m_wakeCount = 0;
    m_device->wakeState = 1;
    m_wakeTimer->start(10);
  }
  // A network message the wait showed before the camera was known to sleep
  // goes; none shows while it is woken (the renderer asks wakesCamera).
  renderHoldNetworkMessage(m_noteShown == StreamNote::Refused);
  return true;
}

bool LivePane::wakesCamera() const {
  if (!m_realPlay || !m_device) return false;
  const auto running = [](const QTimer* t) { return t && t->isActive(); };
  return m_wakeOnAnswer || running(m_wakeTimer) || running(m_waitWakeTimer);
}

void LivePane::wakeLowPowerTimeOut() {
  ORV_DEV_INFO* d = m_device;
  if (!d) return;
  // A camera that answered asleep is awake once it opens the stream (the
  // poll sees it), whatever the cloud says.
  if (d->devIsOnline == 1 && !m_wakeOnAnswer) {
    d->wakeState = 2;
    return;
  }
  if (m_wakeCount >= 3) {
    if (m_waitWakeTimer) m_waitWakeTimer->stop();
    d->wakeState = 3;
    stopRealPlay(1);
    showMonitorMessage(QCoreApplication::translate(debugName(), "Device wake up failure"));
    return;
  }
  ++m_wakeCount;
  // The device ID of a channel record is its device's.
  const QString id = getDevIdWithoutChannel(d->key);
  bool ok = false;
  const int numeric = id.toInt(&ok);
  requestCloudWake(QList<int>{ok ? numeric : 0}, debugName());
  m_wakeTimer->start(m_wakeCount * 6000);
  if (m_wakeCount == 1) {
    paneCommands().wakeLowPowerDevice(d->devId);
    QWidget* self = widget();
    if (!m_waitWakeTimer) {
      m_waitWakeTimer = new QTimer(self);
      m_waitWakeTimer->setSingleShot(true);
      QObject::connect(m_waitWakeTimer, SIGNAL(timeout()), self, SLOT(onWaitWakeUpTimeOut()));
    }
    m_waitWakeTimer->start(300);
  }
}

void LivePane::waitWakeUpTimeOut() {
  ORV_DEV_INFO* d = m_device;
  if (!d) return;
  if (m_wakeOnAnswer) {
    waitAnswerWake(d);
    return;
  }
  if (d->devIsOnline == 0) {
    m_waitWakeTimer->start(300);
    return;
  }
  if (m_wakeTimer) m_wakeTimer->stop();
  setShownForDecoding(widget() && widget()->isVisible());
  if (VideoManagement* vm = videoManager()) vm->startVideo(d, streamWindow(), m_streamIndex);
}

bool LivePane::wakeOnAnswer(ORV_DEV_INFO* d) {
  if (m_wakeOnAnswer) return true;
  if (!m_realPlay || !answeredAsleep(d, d->stream[m_streamIndex].iRealPlayResult)) return false;
  qCInfo(lcLiveView, "%s: %s answered the stream asleep (%d); it is woken", debugName(), d->key,
         d->stream[m_streamIndex].iRealPlayResult);
  // Asked again by the wake, not every 10 s without end.
  m_replayTimer->stop();
  m_wakeOnAnswer = true;
  m_wakeAskTicks = 0;
  if (m_wakeTimer) m_wakeTimer->stop();  // a sequence the cloud's word ended: a new one
  startWakeLowPower();
  return true;
}

void LivePane::waitAnswerWake(ORV_DEV_INFO* d) {
  LiveStreamSession& s = d->stream[m_streamIndex];
  const int r = s.iRealPlayResult;
  if (r == 0 && s.bPortStarted) {
    // The stream opened: awake.
    if (m_wakeTimer) m_wakeTimer->stop();
    d->wakeState = 2;
    m_wakeOnAnswer = false;
    return;
  }
  if (r != 0 && !answeredAsleep(d, r)) {
    // Refused for another reason (a password, no stream free): told as any
    // refusal, by the checks of the next paint.
    if (m_wakeTimer) m_wakeTimer->stop();
    d->wakeState = 0;
    m_wakeOnAnswer = false;
    widget()->update();
    return;
  }
  if (r != 0 && ++m_wakeAskTicks >= kAskAgainPolls) {
    m_wakeAskTicks = 0;
    if (VideoManagement* vm = videoManager()) {
      // Not released: the camera is being woken for this stream.
      vm->stopVideo(d, streamWindow(), m_streamIndex, false);
      s.iRealPlayResult = 0;
      setShownForDecoding((widget() && widget()->isVisible()) || m_recordResumes.load());
      vm->startVideo(d, streamWindow(), m_streamIndex);
    }
  }
  m_waitWakeTimer->start(300);
}

void LivePane::lowPowerDeviceSleep(const QString& devId) {
  if (!m_realPlay || !m_device) return;
  if (devId.toUtf8() != fieldBytes(m_device->key)) return;
  startRealPlay(m_device, m_streamIndex);
}

bool LivePane::isIdleStopDevice() const {
  const ORV_DEV_INFO* d = m_device;
  return m_realPlay && d && (isLowPowerDevice(d) || is4GDevice(d)) && !d->stream[m_streamIndex].bManualRecord &&
         !needDataPlanRemindByState(d->remind, d->comboType);
}

void LivePane::purchaseClicked() {
  if (!m_device) return;
  QString name;
  if (isMultiChannelDevice(m_device)) {
    // The device's entry of the playback registry names the whole camera.
    if (PlayerDevicePtr entry = Global::getInstance()->findDevice(m_device->devId))
      name = QString::fromStdString(entry->name);
  } else
    name = fieldText(m_device->devName);
  emitPurchase(m_viewIndex, name, fieldText(m_device->devSn), fieldText(m_device->devId));
}

// ---------------------------------------------------------------------------
// Sound and talk-back

int LivePane::openSound() {
  ORV_DEV_INFO* d = m_device;
  if (!d) return -1;
  if (m_grid && m_grid->isGridSoundOn()) m_grid->closeSound();
  if (dataPlanGate(d)) return -1;
  if (d->talkState != 0) return -1;  // talk-back and sound exclude each other
  if (!d->capAudioSupport) {
    showHint(QCoreApplication::translate(debugName(), "Hint"),
             QCoreApplication::translate(debugName(), "The device does not support audio!"));
    return 0;
  }
  if (d->stream[m_streamIndex].bSound) return 0;
  VideoManagement* vm = videoManager();
  if (vm && !vm->canPlayAudio()) {
    // Nothing could be heard: the pane does not show its sound on.
    showHint(QCoreApplication::translate(debugName(), "Hint"),
             QCoreApplication::translate(debugName(), "No sound output device: the sound cannot be played."));
    return -1;
  }
  m_soundOn = true;
  d->stream[m_streamIndex].bSound = true;
  if (vm) {
    vm->stopAudioPlay();
    vm->setAudioFormat(d);
    vm->startAudioPlay();
  }
  if (m_grid) m_grid->setGridSoundOn(true);
  m_recordStatus->setStatus(2, true, 0);
  m_recordStatus->show();
  return 0;
}

int LivePane::closeSound() {
  ORV_DEV_INFO* d = m_device;
  if (!d) return -1;
  if (!d->capAudioSupport || !d->stream[m_streamIndex].bSound) {
    m_soundOn = false;
    m_recordStatus->setStatus(2, false, 0);
    return 0;
  }
  m_soundOn = false;
  d->stream[m_streamIndex].bSound = false;
  if (m_grid) m_grid->setGridSoundOn(false);
  if (VideoManagement* vm = videoManager()) vm->stopAudioPlay();
  m_recordStatus->setStatus(2, false, 0);
  return 0;
}

void LivePane::setSoundStatus(bool on) {
  m_soundOn = on;
  if (on && m_grid) m_grid->setGridSoundOn(true);
  if (!m_device) {
    if (m_grid) m_grid->setGridSoundOn(on);
    m_recordStatus->setStatus(1, false, 0);
    m_recordStatus->setStatus(2, false, 0);
    m_recordStatus->hide();
  } else if (m_device->stream[m_streamIndex].bManualRecord) {
    m_recordStatus->setStatus(1, true, m_device->recordStartTime);
    m_recordStatus->setStatus(2, m_soundOn, 0);
    m_recordStatus->show();
  } else {
    m_recordStatus->setStatus(1, false, 0);
    m_recordStatus->setStatus(2, m_soundOn, 0);
  }
}

namespace {

// The record a talk-back is opened with; null when there is none. *channel
// receives the channel number for channels of NVRs and multi-channel devices.
ORV_DEV_INFO* talkRecord(ORV_DEV_INFO* d, int* channel, bool* isChannel) {
  *isChannel = false;
  const bool channelKind = d->type == DEV_KIND_LOCAL_NVR || d->type == DEV_KIND_CLOUD_NVR ||
                           (d->type == DEV_KIND_CLOUD && (d->feature & DEV_FEATURE_MULTI_CHANNEL));
  if (channelKind && d->channelNo != 0) {
    *isChannel = true;
    DeviceRegistry* reg = registry();
    ORV_DEV_INFO* rec = nullptr;
    if (!reg || reg->getDevInfo(fieldText(d->key), &rec) != 0 || !rec) return nullptr;
    *channel = d->channelNo;
    return rec;
  }
  if (d->type == DEV_KIND_LOCAL || d->type == DEV_KIND_CLOUD) return d;
  return nullptr;
}

int speakStart(ORV_DEV_INFO* rec) {
  return isCloudDevice(rec) ? paneCommands().startSpeak(rec->key, 0) : paneCommands().locStartSpeak(rec->loginHandle, 0);
}
int speakStop(ORV_DEV_INFO* rec) {
  return isCloudDevice(rec) ? paneCommands().stopSpeak(rec->key, 0) : paneCommands().locStopSpeak(rec->loginHandle, 0);
}

}  // namespace

int LivePane::talkOpenTimeoutMs() {
  int layerMs = 0;
  if (paneCommands().getSetting("talk.answer_ms", &layerMs) != 0 || layerMs < 0) layerMs = 0;
  return layerMs + kTalkAnswerGraceMs;
}

int LivePane::startTalk() {
  ORV_DEV_INFO* d = m_device;
  if (!d) return -1;
  if (d->talkState != 0) return 0;
  if (dataPlanGate(d)) return -1;
  const QString restriction = getIntercomRestrictionText(d);
  if (!restriction.isEmpty()) {
    QMessageBox::warning(widget(), QCoreApplication::translate(debugName(), "Tips"), restriction, QMessageBox::Ok);
    return -2;
  }
  int channel = 0;
  bool isChannel = false;
  ORV_DEV_INFO* rec = talkRecord(d, &channel, &isChannel);
  if (!rec) return -1;
  if (isChannel) {
    m_talkChannel = channel;
    rec->capAudioSupport = true;
  }
  if (isCloudDevice(rec) && !hasSharePermission(rec, QStringLiteral("004")) && rec->isBinder == 0) {
    QMessageBox::information(widget(), QCoreApplication::translate(debugName(), "Error"),
                             QCoreApplication::translate(debugName(), "No intercom permission"), QMessageBox::Ok);
    return -1;
  }
  if (!rec->capAudioSupport) {
    showHint(QCoreApplication::translate(debugName(), "Hint"),
             QCoreApplication::translate(debugName(), "The device does not support intercom!"));
    return -1;
  }
  if (VideoManagement* vm = videoManager()) {
    vm->stopAudioPlay();
    vm->setAudioFormat(d);
    vm->startAudioPlay();
  }
  const int r = speakStart(rec);
  if (r == 0) {
    d->talkState = 2;
    // A device that never answers must not keep the talk-back requested.
    m_talkTimer->start(talkOpenTimeoutMs());
    return 0;
  }
  if (r == OL_ERR_STATE) {
    // The device has not answered an earlier request yet (a start or a stop
    // a pane gave up on): its answer names no request, so no start is sent
    // until it comes or the layer gives it up.
    // Both roads hold it back, by address and by cloud ID alike.
    qCWarning(lcLiveView, "%s: the device has not answered the last talk-back request",
              isCloudDevice(rec) ? "OL_StartSpeak" : "OL_Loc_StartSpeak");
    setTalkStatus(false);
    showHint(QCoreApplication::translate(debugName(), "Hint"),
             QCoreApplication::translate(debugName(), "The device has not answered the last intercom request yet; "
                                                      "please try again in a moment."));
    return r;
  }
  if (r == OL_ERR_QUEUE_FULL) {
    // Not sent at all: there is nothing at the device to close.
    qCWarning(lcLiveView, "OL_StartSpeak: too many requests wait for the cloud; the talk-back start was not sent");
    setTalkStatus(false);
    showHint(QCoreApplication::translate(debugName(), "Hint"), queueFullText());
    return r;
  }
  speakStop(rec);
  setTalkStatus(false);
  qCWarning(lcLiveView, "OL_Loc_StartSpeak return error code=%d,", r);
  showHint(QCoreApplication::translate(debugName(), "Hint"),
           QCoreApplication::translate(debugName(), "Enable talkback failure!"));
  return r;
}

int LivePane::stopTalk() {
  ORV_DEV_INFO* d = m_device;
  if (!d) return -1;
  if (d->talkState != 3) return 0;
  int channel = 0;
  bool isChannel = false;
  ORV_DEV_INFO* rec = talkRecord(d, &channel, &isChannel);
  if (!rec) return -1;
  if (!rec->capAudioSupport) return -1;
  d->stream[m_streamIndex].bSound = false;
  rec->stream[m_streamIndex].bSound = false;
  if (VideoManagement* vm = videoManager()) vm->stopAudioPlay();
  const int r = speakStop(rec);
  if (r == OL_ERR_STATE) {
    // A stop is out to the device already (the layer awaits its answer, which
    // names no request): this talk closes with that answer. Nothing failed.
    qCInfo(lcLiveView, "talk-back stop: the device has not answered the last one yet; closing with it");
  } else if (r != 0) {
    qCWarning(lcLiveView, "OL_Loc_StopSpeak return error code=%d,", r);
    showHint(QCoreApplication::translate(debugName(), "Hint"),
             r == OL_ERR_QUEUE_FULL ? queueFullText()
                                    : QCoreApplication::translate(debugName(), "Close the talkback failed!"));
    return r;
  }
  // Closing (the microphone is off already) until the device's answer, for
  // kTalkStopWaitMs at most: then the talk ends here, while the layer may
  // still hold the stop (until its own time, at which it tells it unanswered).
  d->talkState = 1;
  m_talkTimer->start(std::min(talkOpenTimeoutMs(), kTalkStopWaitMs));
  return 0;
}

QString LivePane::queueFullText() const {
  return QCoreApplication::translate(debugName(), "Too many requests are waiting for the cloud; this one was not sent.");
}

void LivePane::releaseTalk() {
  // The pane lets its device go: a talk-back request or close it waits for
  // must not stay pending in the record, or no pane could talk to it again.
  ORV_DEV_INFO* d = m_device;
  if (!d || (d->talkState != 1 && d->talkState != 2)) return;
  if (d->talkState == 2) {
    int channel = 0;
    bool isChannel = false;
    if (ORV_DEV_INFO* rec = talkRecord(d, &channel, &isChannel)) speakStop(rec);
  }
  m_talkTimer->stop();
  m_talkChannel = -1;
  d->talkState = 0;
  m_recordStatus->setStatus(3, false, 0);
}

void LivePane::setTalkStatus(bool on) {
  m_talkTimer->stop();
  if (on) {
    if (m_device) m_device->talkState = 3;
    m_recordStatus->setStatus(3, true, 0);
    m_recordStatus->show();
  } else {
    m_talkChannel = -1;
    if (m_device) m_device->talkState = 0;
    m_recordStatus->setStatus(3, false, 0);
  }
}

void LivePane::talkTimeout() {
  m_talkTimer->stop();
  ORV_DEV_INFO* d = m_device;
  const bool unanswered = d && d->talkState == 2;
  if (unanswered) {
    // The device never confirmed the talk-back: close its side and say so.
    int channel = 0;
    bool isChannel = false;
    if (ORV_DEV_INFO* rec = talkRecord(d, &channel, &isChannel)) speakStop(rec);
  }
  m_talkChannel = -1;
  if (d) d->talkState = 0;
  m_recordStatus->setStatus(3, false, 0);
  if (unanswered)
    showHint(QCoreApplication::translate(debugName(), "Hint"),
             QCoreApplication::translate(debugName(), "Failed to open the talkback!"));
}

// ---------------------------------------------------------------------------
// Snapshot and manual recording

namespace {

QString dateText() {
  const QDate t = QDateTime::fromMSecsSinceEpoch(LivePane::nowMs()).date();
  char buf[16];
  std::snprintf(buf, sizeof(buf), "%04d%02d%02d", t.year(), t.month(), t.day());
  return QLatin1String(buf);
}

// The device, date and channel part of the snapshot and recording folders.
QString devicePart(const ORV_DEV_INFO* d) {
  if (isNVRDevice(d) || isMultiChannelDevice(d)) {
    char ch[16];
    std::snprintf(ch, sizeof(ch), "%s%02d", "CH_", d->channelNo);
    return safeFolderName(getDevIdWithoutChannel(d->key)) + QLatin1Char('/') + dateText() + QLatin1Char('/') +
           QLatin1String(ch);
  }
  return safeFolderName(fieldText(d->key)) + QLatin1Char('/') + dateText();
}

ClientConfigPaths configuredPaths() {
  ClientConfigPaths p{};
  if (getConfigItem(2, &p) != 0) std::memset(&p, 0, sizeof(p));
  p.videoPath[sizeof(p.videoPath) - 1] = 0;
  p.picturePath[sizeof(p.picturePath) - 1] = 0;
  return p;
}

QString withSlash(QString base) {
  if (!base.endsWith(QLatin1Char('\\')) && !base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
  return base;
}

}  // namespace

QString LivePane::pictureRoot() {
  const ClientConfigPaths paths = configuredPaths();
  QString base = QString::fromUtf8(paths.picturePath).left(1023);
  if (base.isEmpty()) base = g_appDirPath + QStringLiteral("/picture");
  return base;
}

QString LivePane::snapshotFolder() const {
  if (!m_device) return QString();
  return withSlash(pictureRoot()) + devicePart(m_device) + QLatin1Char('/');
}

QString LivePane::snapshotFileName() const {
  const ClientConfigPaths paths = configuredPaths();
  static const char* const kExt[] = {".jpg", ".bmp", ".yuv"};
  const int fmt = paths.reserved >= 0 && paths.reserved <= 2 ? paths.reserved : 0;
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs());
  return QStringLiteral("Capture%1_").arg(m_viewIndex + 1) + os::timeText(now, QStringLiteral("yyyyMMddHHmmsszzz")) +
         QLatin1String(kExt[fmt]);
}

int LivePane::snapShot(bool hintResult, QString* asked, int* failure) {
  if (failure) *failure = static_cast<int>(SnapshotFailure::Unknown);
  if (!m_device) return -1;
  if (dataPlanGate(m_device)) return -1;
  // A snapshot is taken of the next picture. A pane that says no video comes
  // from the device, or whose stream is stopped (the device offline), would
  // wait for one that does not come: the snapshot is not taken, and the one
  // who asked is told.
  const auto refuse = [&](SnapshotFailure why) {
    if (failure) *failure = static_cast<int>(why);
    if (hintResult) emitCaptured(false, QString(), m_viewIndex, true, static_cast<int>(why), SavedFile());
    return -1;
  };
  if (showsNoVideo() || renderIsStopped()) return refuse(SnapshotFailure::NoPicture);
  const QString folder = snapshotFolder();
  // The root is the user's, links and all; the day folder below it is
  // reached from it one name at a time, never through a link, and the
  // renderer writes into that very folder by its descriptor.
  const QString root = pictureRoot();
  errno = 0;
  int error = makeDir(root.toUtf8().constData()) ? 0 : (errno != 0 ? errno : EIO);
  QString why;
  os::ownfiles::Fd day;
  if (error == 0) day = os::ownfiles::openBelow(root, devicePart(m_device), true, &why, &error);
  if (!day.ok()) {
    if (why.isEmpty()) why = os::ownfiles::errorText(error);
    qCWarning(lcLiveView, "snapshot not taken: %s", qUtf8Printable(why));
    // A link (or another drive) in place of a folder of the program's is
    // told as a folder that may not be written to: nothing goes behind it.
    if (os::ownfiles::notOwnFolder(error)) return refuse(SnapshotFailure::NotWritable);
    if (failure) *failure = static_cast<int>(snapshotFailureOf(error != 0 ? error : EIO));
    // Without a hint the one who asked lists the failure (one-click capture)
    // or needs none (a recording's preview).
    if (hintResult)
      showHint(QCoreApplication::translate(debugName(), "Hint"),
               QCoreApplication::translate(debugName(), "Failed to create file directory"));
    return -1;
  }
  QString name = snapshotFileName();
  if (name != m_lastSnapshotName) {
    m_lastSnapshotName = name;
    m_sameSnapshotNames = 0;
  } else {
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    name = name.left(dot) + QStringLiteral("_%1").arg(++m_sameSnapshotNames) + name.mid(dot);
  }
  const QString path = folder + name;
  // A raw dump is never answered (the renderer sends no result for it).
  const bool answered = !SnapshotRequests::isRawDump(path);
  if (answered) m_snapshotHints[path].append(hintResult);
  if (renderCapture(path, std::make_shared<const os::ownfiles::Fd>(std::move(day)))) {
    if (asked) *asked = path;
    return 1;
  }
  if (answered) takeSnapshotHint(path, true);
  return refuse(SnapshotFailure::NoPicture);
}

bool LivePane::takeSnapshotHint(const QString& path, bool latest) {
  const auto it = m_snapshotHints.find(path);
  if (it == m_snapshotHints.end() || it->isEmpty()) return true;
  const bool hint = latest ? it->takeLast() : it->takeFirst();
  if (it->isEmpty()) m_snapshotHints.erase(it);
  return hint;
}

void LivePane::showCaptureResult(bool success, const QString& path, int viewIndex, int failure,
                                 const SavedFile& saved) {
  // The renderer answers only what snapShot asked of it, so a request is
  // waiting for every answer.
  emitCaptured(success, path, viewIndex, takeSnapshotHint(path, false), success ? 0 : failure, saved);
}

int LivePane::manualRecord(bool start, QString* outPath, bool hint) {
  ORV_DEV_INFO* d = m_device;
  if (!d) return -1;
  if (!start && !d->stream[m_streamIndex].bManualRecord && m_recordResumes.exchange(false)) {
    // Stopped while it waited for the stream: it wrote nothing since its
    // last part, and its parts go to the results now.
    endRecordCut();
    m_recordResumeTimer->stop();
    setShownForDecoding(widget()->isVisible());
    if (outPath) *outPath = m_recordFolder;
    widget()->update();  // the reminder no longer tells a recording that waits
    m_recordStatus->setStatus(1, false, 0);
    refreshDeviceStatus();
    emitManualRecord(QString(), m_viewIndex, hint);
    emit ModuleSignalCtrl::getInstance()->signalStopManualRecord();
    return 0;
  }
  if (!start && d->recordStartTime != 0) {
    const qint64 elapsed = nowMs() - d->recordStartTime;
    if (elapsed <= 10000) {
      QMessageBox::information(
          widget(), QCoreApplication::translate(debugName(), "Error"),
          QCoreApplication::translate(debugName(), "The recording time is too short. Please stop after 10 seconds"),
          QMessageBox::Ok);
      return -1;
    }
  }
  if (dataPlanGate(d)) return -1;
  const ClientConfigPaths paths = configuredPaths();
  QString base = QString::fromUtf8(paths.videoPath);
  if (base.isEmpty()) base = g_appDirPath + QStringLiteral("/Video");
  // The day is part of the folder: a recording stopped after midnight names
  // the folder it was started in, where its files are.
  QString folder = withSlash(base) + devicePart(d) + QLatin1Char('/');
  if (!start && d->stream[m_streamIndex].bManualRecord && !m_recordFolder.isEmpty()) folder = m_recordFolder;
  if (outPath) *outPath = folder;
  VideoManagement* vm = videoManager();
  int result = -1;
  QString file;  // the file a start names
  LiveStreamSession& slot = d->stream[m_streamIndex];
  if (start) {
    if (!slot.bManualRecord) {
      // The root is the user's, links and all; the day folder below it is
      // reached from it one name at a time, never through a link.
      errno = 0;
      int error = makeDir(base.toUtf8().constData()) ? 0 : (errno != 0 ? errno : EIO);
      QString why;
      os::ownfiles::Fd day;
      if (error == 0) day = os::ownfiles::openBelow(base, devicePart(d), true, &why, &error);
      if (!day.ok() && os::ownfiles::notOwnFolder(error)) {
        // A link (or another drive) in place of a folder of the program's:
        // nothing is recorded behind it, and the start is told so.
        qCWarning(lcLiveView, "manual recording of %s not started: %s", fieldText(d->devName).toUtf8().constData(),
                  qUtf8Printable(why));
        const QString cause = recordNotOwnFolderCause();
        if (!hint && m_grid &&
            m_grid->tellRecordingStopped(m_viewIndex, fieldText(d->devName), kRecordWriteFailed, false, cause))
          return -1;
        showHint(QCoreApplication::translate(debugName(), "Hint"),
                 recordStopMessage(fieldText(d->devName), cause, false));
        return -1;
      }
      if (!day.ok()) {
        if (!why.isEmpty()) qCWarning(lcLiveView, "manual recording not started: %s", qUtf8Printable(why));
        // A one-click start fails on every pane the folder serves: the grid
        // tells them in one message, not a box per pane.
        // The device layer's one rule: a quota reached is a full disk too.
        const bool diskFull = OL_IsDiskFullError(error) != 0;
        if (!hint && m_grid &&
            m_grid->tellRecordingStopped(m_viewIndex, fieldText(d->devName), diskFull ? kRecordDiskFull : kRecordWriteFailed,
                                         false))
          return -1;
        showHint(QCoreApplication::translate(debugName(), "Hint"),
                 QCoreApplication::translate(debugName(), "Failed to create file directory"));
        return -1;
      }
      if (!isCloudDevice(d)) {
        const int subFlag = d->stream[0].iPlayPort > 0 ? 0 : 1;
        paneCommands().locMakeKeyFrame(d->loginHandle, subFlag, d->channelNo - 1, 0);
      }
      // The recording layer writes one MP4 file; the pane names it in the folder.
      const QString stem = folder + QStringLiteral("Record%1_").arg(m_viewIndex + 1) +
                           os::timeText(QDateTime::fromMSecsSinceEpoch(nowMs()), QStringLiteral("yyyyMMddHHmmss"));
      // A recording resumed within the same second never writes over the file
      // before it, nor through a link at the name (a dangling one too): a
      // name where anything is counts as taken. The layer's writer makes the
      // file exclusively, so it decides: a name taken since the look (the
      // writer refused it as there) gives the next one.
      VideoManagement::RecordStop refused;
      // Every name taken: told as the writer would tell one.
      refused.cause = VideoManagement::RecordStop::WriteFailed;
      refused.err = EEXIST;
      for (int n = 0; n < 100; ++n) {
        file = n == 0 ? stem + QStringLiteral(".mp4") : stem + QStringLiteral("_%1.mp4").arg(n);
        struct stat st {};
        if (os::ownfiles::statIn(day.get(), QFileInfo(file).fileName(), &st)) continue;
        if (!vm) {
          refused = VideoManagement::RecordStop{};
          break;
        }
        recjournal::noteFile(file);
        result = vm->startRecord(d, m_streamIndex, file.toUtf8().constData(), &refused, day.get());
        if (result == 0) break;
        recjournal::forgetFile(file);
        if (refused.err != EEXIST) break;
      }
      if (result != 0) {
        tellRecordRefused(refused, result, hint);
        refreshDeviceStatus();
        return result;
      }
      // The preview is in the journal before it is written, and what it is
      // once it is (the grid notes that): the next start after a process
      // that ended while it recorded removes that very picture, and leaves
      // one it did not see written. It is taken once the recording runs: a
      // start that is refused leaves no picture behind.
      QString preview;
      snapShot(false, &preview);
      recjournal::notePreview(preview);
    }
  } else if (slot.bManualRecord) {
    result = vm ? vm->stopRecord(d, m_streamIndex) : -1;
    if (result != 0 && !slot.bManualRecord) {
      // The stop was refused but the recording counts as ended: keep the
      // start time and the icon in step with that.
      d->recordStartTime = 0;
      m_recordStatus->setStatus(1, false, 0);
    }
  }
  if (result == 0) {
    if (start) {
      m_recordStatus->show();
      d->recordStartTime = nowMs();
      m_recordStatus->setStatus(1, true, d->recordStartTime);
      m_recordFolder = folder;
      m_recordFile = file;
      m_recordHint = hint;
      m_recordPartsListed = 0;
      m_recordFilesListed = 0;  // a resume gives its count back
      endRecordCut();
      m_recordWatchTimer->start();
    } else {
      d->recordStartTime = 0;
      m_recordStatus->setStatus(1, false, 0);
      m_recordWatchTimer->stop();
      endRecordCut();
      VideoManagement::RecordStop stop;
      if (vm) vm->recordState(d, m_streamIndex, &stop);
      listRecordEnd(stop, hint);
      // Files listed before (an outage's parts) are the recording's files.
      if (m_recordFilesListed == 0 && hint)
        showHint(QCoreApplication::translate(debugName(), "Hint"),
                 QCoreApplication::translate(debugName(),
                                             "Recording of %1 ended without a file: no picture to record came from "
                                             "the device.")
                     .arg(fieldText(d->devName)));
    }
  }
  refreshDeviceStatus();
  return result;
}

void LivePane::tellRecordRefused(const VideoManagement::RecordStop& refused, int result, bool hint) {
  ORV_DEV_INFO* d = m_device;
  if (!d) return;
  // A start that is told here is the one that was asked: a recording that
  // goes on after its device came back says so itself.
  if (m_resumingRecord) return;
  const bool diskFull = refused.cause == VideoManagement::RecordStop::DiskFull;
  // The layer's note of the file it could not make, in the system's words;
  // a start it refused before any file (no open stream) says that.
  const QString why = refused.cause == VideoManagement::RecordStop::None
                          ? QCoreApplication::translate(debugName(), "the stream could not be recorded (error %1)")
                                .arg(result)
                          : recordRefusedCause(diskFull, refused.err);
  qCWarning(lcLiveView, "manual recording of %s not started: %s", fieldText(d->devName).toUtf8().constData(),
            refused.reason.isEmpty() ? qPrintable(why) : refused.reason.toUtf8().constData());
  // A one-click start is told by the grid, once for every pane that did not start.
  if (!hint && m_grid &&
      m_grid->tellRecordingStopped(m_viewIndex, fieldText(d->devName), diskFull ? kRecordDiskFull : kRecordWriteFailed,
                                   false, why))
    return;
  showHint(QCoreApplication::translate(debugName(), "Hint"), recordStopMessage(fieldText(d->devName), why, false));
}

void LivePane::checkManualRecord() {
  ORV_DEV_INFO* d = m_device;
  VideoManagement* vm = videoManager();
  if (!d || !vm || !d->stream[m_streamIndex].bManualRecord) {
    m_recordWatchTimer->stop();
    return;
  }
  VideoManagement::RecordStop stop;
  const int state = vm->recordState(d, m_streamIndex, &stop);
  if (state == 1) return;
  if (state == 0) {
    // Nothing records this stream any more, with no write error: the file
    // reached its length limit (or its stream is gone). The pane's
    // recording ends with it and its file goes to the results.
    m_recordWatchTimer->stop();
    qCInfo(lcLiveView, "manual recording of %s ended by itself", fieldText(d->devName).toUtf8().constData());
    vm->stopRecord(d, m_streamIndex);
    d->recordStartTime = 0;
    m_recordStatus->setStatus(1, false, 0);
    refreshDeviceStatus();
    endRecordCut();
    vm->recordState(d, m_streamIndex, &stop);
    listRecordEnd(stop, m_recordHint);
    return;
  }
  // The recording layer has stopped this recording and closed its file at
  // its last whole fragment; the pane's recording ends with it.
  m_recordWatchTimer->stop();
  qCWarning(lcLiveView, "manual recording of %s stopped: %s", fieldText(d->devName).toUtf8().constData(),
            stop.reason.toUtf8().constData());
  vm->stopRecord(d, m_streamIndex);
  d->recordStartTime = 0;
  m_recordStatus->setStatus(1, false, 0);
  refreshDeviceStatus();
  endRecordCut();
  const bool folderGone = stop.cause == VideoManagement::RecordStop::FolderGone;
  // The file it stopped in is its last (the layer's parts before it, cut at
  // gaps of the stream, were listed then or are listed now).
  const VideoManagement::RecordStop::Part last =
      stop.parts.isEmpty() ? VideoManagement::RecordStop::Part{} : stop.parts.last();
  const bool lastKept = stop.parts.isEmpty() ? stop.fileKept : last.kept;
  bool fileKept = stop.fileKept;
  QString keptFile = stop.keptFile;
  if (folderGone && !lastKept && !m_recordFile.isEmpty()) {
    // Its folder went to another drive or was removed while it wrote: the
    // results name the file that went with it, never "no file was written".
    listRecordParts(unlistedRecordParts(stop));
    const QString gone = last.path.isEmpty() ? m_recordFile : last.path;
    emitManualRecord(gone, m_viewIndex, m_recordHint);
    fileKept = false;
  } else if (folderGone) {
    // The layer names each file where it is now (a rename on its drive took
    // them along). The last one is named again when it was listed at a cut
    // of the stream (the recording then waited for pictures): the results
    // list it once, where it is now, with the files before it.
    QStringList fresh = m_recordFile.isEmpty() ? QStringList() : unlistedRecordParts(stop);
    QString end = fresh.isEmpty() ? QString() : fresh.takeLast();
    listRecordParts(fresh);
    if (!end.isEmpty())
      ++m_recordFilesListed;
    else if (!m_recordFile.isEmpty() && !stop.keptParts().isEmpty())
      end = stop.keptParts().last();
    emitManualRecord(end, m_viewIndex, m_recordHint);
    // Told as kept where it is only: one whose folder went to another drive
    // or was removed is not at the path the layer last knew.
    fileKept = !end.isEmpty() && QFileInfo(end).isFile();
    keptFile = fileKept ? end : QString();
  } else {
    listRecordEnd(m_recordFile.isEmpty() ? VideoManagement::RecordStop{} : stop, m_recordHint);
    fileKept = fileKept || m_recordFilesListed > 0;  // the recording left files
  }
  const int kind = folderGone                                              ? kRecordFolderGone
                   : stop.cause == VideoManagement::RecordStop::DiskFull ? kRecordDiskFull
                                                                           : kRecordWriteFailed;
  // A one-click recording stops on every pane the disk (or the folder)
  // serves: the grid tells them all at once.
  if (!m_recordHint && m_grid && m_grid->tellRecordingStopped(m_viewIndex, fieldText(d->devName), kind, fileKept))
    return;
  showHint(QCoreApplication::translate(debugName(), "Hint"),
           recordStopNotice(fieldText(d->devName), kind, fileKept, keptFile));
}

int LivePane::toggleManualRecord() {
  if (!m_device) return -1;
  const bool start = !m_device->stream[m_streamIndex].bManualRecord;
  // A start with no picture yet records nothing, and says so; a stop goes
  // on whatever the stream does.
  if (start && !renderHasFrame()) {
    showHint(QCoreApplication::translate(debugName(), "Hint"),
             recordStopMessage(fieldText(m_device->devName), recordNotPlayingCause(), false));
    return -1;
  }
  QString scratch;
  return manualRecord(start, &scratch, true);
}

// ---------------------------------------------------------------------------
// Idle picture and results

namespace {

// The logo scaled for a pane. The panes of a grid are of a few sizes and
// share one picture: each scaling is made once (GUI thread only) instead of
// once for each of up to 64 panes at every layout.
QPixmap scaledLogo(const QPixmap& logo, bool byHeight, int size) {
  static QHash<QString, QPixmap> cache;
  const QString key = QStringLiteral("%1:%2:%3").arg(logo.cacheKey()).arg(byHeight).arg(size);
  auto it = cache.constFind(key);
  if (it != cache.constEnd()) return *it;
  if (cache.size() >= 64) cache.clear();
  const QPixmap scaled = byHeight ? logo.scaledToHeight(size, Qt::SmoothTransformation)
                                  : logo.scaledToWidth(size, Qt::SmoothTransformation);
  cache.insert(key, scaled);
  return scaled;
}

}  // namespace

void LivePane::setLogoPixmap(const QString& path) {
  if (!m_logoPixmap) return;
  if (path != m_logoPath) {
    m_logoPath = path;
    if (!path.isEmpty()) {
      QPixmap loaded(path);
      // A skin without the picture: the pane's own picture of that name.
      if (loaded.isNull()) loaded = panePicture(QFileInfo(path).fileName());
      if (loaded.width() <= 0 || loaded.height() <= 0) return;
      *m_logoPixmap = loaded;
    }
  }
  if (m_logoPixmap->width() <= 0 || m_logoPixmap->height() <= 0) return;
  const int w = widget()->width(), h = widget()->height();
  if (w <= 0 || h <= 0) return;
  const QRect box((w - w / 3) / 2, (h - h / 3) / 2, w / 3, h / 3);
  const float paneRatio = static_cast<float>(w) / static_cast<float>(h);
  const float picRatio = static_cast<float>(m_logoPixmap->width()) / static_cast<float>(m_logoPixmap->height());
  const bool byHeight = paneRatio > picRatio;
  applyLogo(box, scaledLogo(*m_logoPixmap, byHeight, byHeight ? box.height() : box.width()));
}

void LivePane::setLogo(const QString& fileName) { setLogoPixmap(skinPicture(fileName)); }

void LivePane::initLogo() {
  setLogoPixmap(skinPicture(QStringLiteral("video_logo.png")));
  widget()->update();
  renderSetStop(false);
  hideLogoLabel();
}

void LivePane::setRealPlayResult(int code) {
  if (m_device) m_device->stream[m_streamIndex].iRealPlayResult = code;
  if (code == -12) {
    renderSetStop(true);
    setLogoPixmap(skinPicture(QStringLiteral("No_Authority.png")));
  }
  widget()->update();
}

void LivePane::hidePurchaseButton(bool hide) { m_comboRemind->setShowAllowed(!hide); }

// ---------------------------------------------------------------------------
// Drive-away

void LivePane::attachDriveAway(bool on) {
  if (on) {
    if (m_driveAwayManager || !m_device) return;
    m_driveAwayChanged = false;
    m_driveAwayManager = DriveAwayManagement::getInstance()->getManager(m_device);
    if (m_driveAwayManager) {
      m_driveAwayConnection = QObject::connect(m_driveAwayManager, SIGNAL(signalUpdateDriveAwayStatus()), widget(),
                                               SLOT(slotUpdateDriveAwayStatus()));
      m_driveAwayManager->syncOnAttach();
    }
    return;
  }
  if (!m_driveAwayManager) return;
  QObject::disconnect(m_driveAwayConnection);
  m_driveAwayManager->releaseUser();
  m_driveAwayManager = nullptr;
  m_lblDriveAway->clear();
}

void LivePane::driveAwayOpen() {
  if (m_driveAwayManager) m_driveAwayManager->requestStart();
}

void LivePane::driveAwayClose() {
  if (m_driveAwayManager) m_driveAwayManager->stop();
  m_lblDriveAway->clear();
}

void LivePane::driveAwayConsole() {
  if (!m_driveAwayManager) return;
  if (m_driveAwayManager->isActive())
    m_driveAwayManager->stop();
  else
    m_driveAwayManager->requestStart();
}

void LivePane::driveAwayUpdate() {
  m_driveAwayChanged = true;
  widget()->update();
}

// ---------------------------------------------------------------------------
// 3D positioning

QByteArray LivePane::manualLocateXml(int sx, int sy, int ex, int ey, int w, int h) {
  int left, right, top, bottom, status;
  if (ex > sx) {
    left = sx;
    right = ex > w ? w : ex;
  } else {
    left = ex < 0 ? 0 : ex;
    right = sx;
  }
  if (ey > sy) {
    top = sy;
    bottom = ey > h ? h : ey;
    status = 1;
  } else {
    top = ey < 0 ? 0 : ey;
    bottom = sy;
    status = 2;
  }
  char buf[256] = {};
  std::snprintf(buf, sizeof(buf),
                "\t\t<xml>\t\t<ManualLocate\n\t\tstatus=\"%d\"\t\tleft_top_x=\"%d\"\t\tleft_top_y=\"%d\"\t\tright_down_x="
                "\"%d\"\t\tright_down_y=\"%d\"\t\twidth=\"%d\"\t\theight=\"%d\"\t\t/>\t\t</xml>",
                status, left, top, right, bottom, w, h);
  return QByteArray(buf);
}
