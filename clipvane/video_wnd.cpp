/*
 * Plays a recorded range across several threads. VideoWnd takes calls on the GUI thread and emits
 * queued signals; PlayThreadWorkFunc, living on m_playThread, opens, seeks, pauses and releases
 * the record reader. The reader's callback feeds a decoder port, and the decoder's callback passes
 * pictures to the picture widget and sound to AudioPlayer. End and error come back as events
 * posted to the window. Both callbacks are static, so their state sits in the anonymous namespace,
 * and the reader has to be released before that state is reset.
 */
#include "video_wnd.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "audio_player.h"
#include "globals.h"
#include "log.h"
#include "my_event.h"
#include "video_control_widget.h"
#include "video_widget_rgb.h"

namespace {

// Preview state shared by the two callbacks; one preview per process. The
// record callback writes it, OnStopPlay resets it after the reader has been
// released (no callback can run then).
int lPlayPort = 0;
// True from the video frame that opened the port until closePort(); while it is false, frames
// other than video are dropped.
bool s_isPlayInit = false;
// 0 until a video frame has opened the port, then 1 or 2. A switch between the two makes the
// callback reopen the port.
int s_lastVideoFrameType = 0;
// The previous frame's timestamp at 90 ticks per millisecond; 0 means there was none, so the next
// frame is not paced.
uint64_t s_lastFramePts = 0;
std::atomic<int> s_lastPlayTime{0};
// Set by the reader's callback on end or error, and consumed by OnResumePlay() on the worker's
// thread, hence atomic.
std::atomic<bool> s_playEnded{false};
// The number of the running preview (the window's, given with its start),
// which the events carry.
std::atomic<int> s_playNumber{0};
// Set by the window's constructor and cleared by its destructor; the callbacks have no other way
// to the window.
VideoWnd* s_videoWnd = nullptr;

// Works from the reader's thread as well as the worker's, since postEvent() may be called from any
// thread and takes ownership of the event. The number is stamped at posting time, which lets
// customEvent() recognise an event from an earlier preview.
void postToWindow(int type) {
  if (!s_videoWnd) return;
  auto* ev = new MyEvent(type, 0, 0);
  ev->m_playId = s_playNumber;
  QCoreApplication::postEvent(s_videoWnd, ev, 0);
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Detaches the decoder callback before stopping and freeing the port. With lPlayPort back at 0 a
// second call does nothing to the port, and with s_isPlayInit false the next video frame opens a
// new one.
void closePort() {
  if (lPlayPort > 0) {
    VP_SetDecCallBack(lPlayPort, nullptr, nullptr);
    VP_Stop(lPlayPort);
    VP_FreePort(lPlayPort);
  }
  lPlayPort = 0;
  s_isPlayInit = false;
}

}  // namespace

// ---------------------------------------------------------------- worker

PlayThreadWorkFunc::~PlayThreadWorkFunc() { OnStopPlay(); }

// The video codec is the one value taken from the frame; the rest are constants. The picture
// widget does not depend on the size and rate given here, as it reads both from the decoded
// frames.
void PlayThreadWorkFunc::BuildMediaHeaders(VideoMediaHeader& video, AudioMediaHeader& audio, const RecFrameInfo* f) {
  std::memset(&video, 0, sizeof video);
  std::memset(&audio, 0, sizeof audio);
  std::strcpy(video.codec, f->iFrameType == 2 ? "H265" : "H264");
  video.width = 2304;
  video.height = 1296;
  video.reserved = 8;
  video.frameRate = 15;
  video.bitRate = 2000;
  std::strcpy(audio.codec, "G711U");
  audio.sampleRate = 8000;
  // G.711 carries 8 bits per sample, hence 8000 * 8 = 64000 bit/s below; 16 is the size of an
  // expanded sample and matches the setFormat() call for the audio output.
  audio.bitsPerSample = 16;
  audio.channels = 1;
  audio.extra = 20;
  audio.bitRate = 64000;
}

unsigned PlayThreadWorkFunc::PacingDelayMs(uint64_t last, uint64_t timestamp) {
  if (last == 0) return 0;
  const uint64_t d = (timestamp - last) / 90;  // a step back wraps to a huge value
  // 6000 ticks give 66 ms, while 22500 give 250 and so no wait at all. A long jump forward or
  // back, as after a seek, therefore does not stall the reader's thread.
  return d < 250 ? unsigned(d) : 0;
}

// On failure m_playHandle stays null, which the pause, resume and seek slots check before they
// touch the reader.
int PlayThreadWorkFunc::CreatePlayHandle(long start, long end) {
  LogPrint(LOG_LEVEL_DEBUG, "PlayThreadWorkFunc:: CreatePlayHandle() Enter");
  m_playHandle = RecLibOpenReader(int(start), int(end), -1, &PlayCallBackFunc);
  if (!m_playHandle) {
    LogPrint(LOG_LEVEL_ERROR, "PlayThreadWorkFunc:: CreatePlayHandle() Exit, handle creation failed");
    return -1;
  }
  LogPrint(LOG_LEVEL_DEBUG, "PlayThreadWorkFunc:: CreatePlayHandle() Exit");
  return 0;
}

void PlayThreadWorkFunc::ReleasePlayHandle() {
  if (!m_playHandle) return;
  RecLibReleaseReader(m_playHandle);
  m_playHandle = nullptr;
}

// Replaces a running preview. The number is stored before the new reader is opened, because its
// callback may post events at once and a failed open posts one too.
void PlayThreadWorkFunc::OnStartPlay(long start, long end, int playNumber) {
  LogPrint(LOG_LEVEL_DEBUG, "PlayThreadWorkFunc:: OnStartPlay() Enter");
  if (m_playHandle) OnStopPlay();
  s_playNumber = playNumber;  // no callback of the previous reader runs any more
  if (CreatePlayHandle(start, end) != 0) {
    LogPrint(LOG_LEVEL_ERROR, "PlayThreadWorkFunc:: OnStartPlay() Exit, ret = %d", -1);
    // The window must not keep showing a preview that never started.
    postToWindow(MYEVENT_DATA_ERROR);
    return;
  }
  m_startSeekTime = start;
  m_endSeekTime = end;
  s_playEnded = false;
  // The seek also resumes the reader and takes the audio output out of pause, where the end of an
  // earlier preview may have left it.
  OnPlaySeek(start);
  LogPrint(LOG_LEVEL_DEBUG, "PlayThreadWorkFunc:: OnStartPlay() Exit");
}

// Can run repeatedly: with no handle and no port the first two steps do nothing. That happens when
// the worker is deleted after the window's destructor has already stopped it.
void PlayThreadWorkFunc::OnStopPlay() {
  LogPrint(LOG_LEVEL_DEBUG, "PlayThreadWorkFunc:: OnStopPlay() Enter");
  // The reader first: once released no frame callback runs, so nothing
  // reaches the port while it closes and nothing reopens it afterwards.
  ReleasePlayHandle();
  closePort();
  // Zero type and timestamp keep the next preview's first frame from being taken for a codec
  // change or paced against an old frame.
  s_lastVideoFrameType = 0;
  s_lastFramePts = 0;
  s_lastPlayTime = 0;
  s_playEnded = false;
  AudioPlayer::getInstance()->stopPlay(1);
  LogPrint(LOG_LEVEL_DEBUG, "PlayThreadWorkFunc:: OnStopPlay() Exit");
}

// The port and the shared state stay as they are, so a resume carries on with the same decoder.
// The picture is held separately, by setPaused() in the window.
void PlayThreadWorkFunc::OnPausePlay() {
  LogPrint(LOG_LEVEL_DEBUG, "PlayThreadWorkFunc:: OnPausePlay() Enter");
  if (!m_playHandle) {
    LogPrint(LOG_LEVEL_ERROR, "PlayThreadWorkFunc:: OnPausePlay() Exit, m_playHandle is NULL");
    return;
  }
  RecLibPause(m_playHandle);
  AudioPlayer::getInstance()->pausePlay(true);
  LogPrint(LOG_LEVEL_DEBUG, "PlayThreadWorkFunc:: OnPausePlay() Exit");
}

void PlayThreadWorkFunc::OnResumePlay() {
  LogPrint(LOG_LEVEL_DEBUG, "PlayThreadWorkFunc:: OnResumePlay() Enter");
  if (!m_playHandle) {
    LogPrint(LOG_LEVEL_ERROR, "PlayThreadWorkFunc:: OnResumePlay() Exit, m_playHandle = NULL");
    return;
  }
  RecLibResume(m_playHandle);
  // Play again from the range's start once it has ended.
  if (s_playEnded.exchange(false)) RecLibSeek(m_playHandle, int(m_startSeekTime));
  AudioPlayer::getInstance()->pausePlay(false);
  LogPrint(LOG_LEVEL_DEBUG, "PlayThreadWorkFunc:: OnResumePlay() Exit");
}

void PlayThreadWorkFunc::OnPlaySeek(long time) {
  LogPrint(LOG_LEVEL_DEBUG, "PlayThreadWorkFunc:: OnPlaySeek() Enter");
  if (!m_playHandle) {
    LogPrint(LOG_LEVEL_ERROR, "PlayThreadWorkFunc:: OnPlaySeek() Exit, m_playHandle = NULL");
    return;
  }
  AudioPlayer::getInstance()->pausePlay(false);
  sleepMs(10);
  // Cleared before the seek, so an end reported from the new position is not wiped out, and a
  // resume that follows does not jump back to the range's start.
  s_playEnded = false;
  RecLibSeek(m_playHandle, int(time));
  RecLibResume(m_playHandle);
  LogPrint(LOG_LEVEL_DEBUG, "PlayThreadWorkFunc:: OnPlaySeek() Exit");
}

// Runs on the reader's thread, once per frame or status; the sleep at its end is what slows
// reading down to real time. It returns 0 in every case, so failures show up through the log and
// the posted events.
int PlayThreadWorkFunc::PlayCallBackFunc(RecReaderHandle hDataPopper, const RecFrameInfo* f, int status) {
  if (!hDataPopper) {
    LogPrint(LOG_LEVEL_ALLLOG, "PlayThreadWorkFunc:: PlayCallBackFunc() Exit, hDataPopper is NULL");
    return 0;
  }
  if (status == ZELREC_CB_END) {
    LogPrint(LOG_LEVEL_ALLLOG, "PlayThreadWorkFunc:: PlayCallBackFunc(), Play end");
    s_playEnded = true;
    postToWindow(MYEVENT_END);
    return 0;
  }
  if (status != ZELREC_CB_FRAME || !f) {
    LogPrint(LOG_LEVEL_ALLLOG, "PlayThreadWorkFunc:: PlayCallBackFunc(), Play error");
    s_playEnded = true;
    postToWindow(MYEVENT_DATA_ERROR);
    return 0;
  }
  LogPrint(LOG_LEVEL_ALLLOG,
           "PlayThreadWorkFunc:: PlayCallBackFunc() , [ iFrameChnid=%d, iFrameType=%d, iFrameNo=%d, iShowTime=%ld]",
           int(f->iFrameChnid), int(f->iFrameType), int(f->iFrameNo), long(f->iShowTime));
  // Filtered before any shared state is touched, so frames of other channels neither open the port
  // nor disturb the pacing.
  if (f->iFrameChnid != g_selectedChannel) return 0;
  const bool isVideo = f->iFrameType == 1 || f->iFrameType == 2;
  // Both types must be known video types: after a stop the last one is 0, and there is no port to
  // close.
  if (isVideo && (s_lastVideoFrameType == 1 || s_lastVideoFrameType == 2) && f->iFrameType != s_lastVideoFrameType) {
    // This also clears s_isPlayInit, so the same frame goes on to open a new port below. A frame
    // of type 2 after type 1 reopens it as H265.
    closePort();
    LogPrint(LOG_LEVEL_ALLLOG,
             "PlayThreadWorkFunc:: PlayCallBackFunc(), Video frame data type changes, s_lastVideoFrameType = %d, "
             "pFrameInfo->iFrameType = %d",
             s_lastVideoFrameType, int(f->iFrameType));
  }
  if (!s_isPlayInit) {
    // The port's codec is derived from a video frame, so audio that arrives earlier is dropped
    // without waiting.
    if (!isVideo) return 0;
    LogPrint(LOG_LEVEL_ALLLOG, "PlayThreadWorkFunc:: PlayCallBackFunc(), Initialize playback parameters");
    VideoMediaHeader video;
    AudioMediaHeader audio;
    BuildMediaHeaders(video, audio, f);
    lPlayPort = VP_GetPort();
    VP_OpenStream(lPlayPort, &video, sizeof video, VP_STREAM_VIDEO, 40);
    AudioPlayer::getInstance()->setFormat(8000, 16, 1);
    // The 1 is the same index that the decoder callback gives to inputData() and OnStopPlay() to
    // stopPlay().
    emit AudioPlayer::getInstance()->startPlay(1);
    VP_OpenStream(lPlayPort, &audio, sizeof audio, VP_STREAM_AUDIO, 40);
    // Registered before VP_Play(), so the callback is in place when the port starts.
    VP_SetDecCallBack(lPlayPort, &DecDataCallBackFunc, nullptr);
    VP_SetPlayMode(lPlayPort, 2);
    VP_Play(lPlayPort, nullptr);
    s_isPlayInit = true;
    // Storing the type here is enough, because a change of type always passes through this block
    // again.
    s_lastVideoFrameType = f->iFrameType;
  }
  if (isVideo) {
    // Type 1 has one key subtype, 1; type 2 has two, 1 and 2. Other video frames are fed with flag
    // 0.
    const bool key = (f->iFrameType == 1 && f->iFrameSubType == 1) ||
                     (f->iFrameType == 2 && (f->iFrameSubType == 1 || f->iFrameSubType == 2));
    // The decoder gets the show time, not the 90-per-millisecond timestamp used for pacing;
    // DecDataCallBackFunc() treats the decoded frame's timeStamp as the play time.
    int r = VP_InputVideoData(lPlayPort, f->pFrameData, f->iFrameLen, key ? 1 : 0, uint32_t(f->iShowTime));
    if (r != 0)
      LogPrint(LOG_LEVEL_ALLLOG,
               "PlayThreadWorkFunc:: PlayCallBackFunc(), VP_InputVideoData return error code=%d\xEF\xBC\x8ClPlayPort=%d", r,
               lPlayPort);
  } else if (f->iFrameType == 3) {
    int r = VP_InputAudioData(lPlayPort, f->pFrameData, f->iFrameLen, uint32_t(f->iShowTime));
    if (r != 0)
      LogPrint(LOG_LEVEL_ALLLOG,
               "PlayThreadWorkFunc:: PlayCallBackFunc(), VP_InputAudioData return error code=%d\xEF\xBC\x8ClPlayPort=%d", r,
               lPlayPort);
  } else {
    LogPrint(LOG_LEVEL_ALLLOG, "PlayThreadWorkFunc:: PlayCallBackFunc(), Not supported in other cases, pFrameInfo->iFrameType = %d",
             int(f->iFrameType));
  }
  // The wait follows the feeding and covers the step from the previous frame to this one. Video
  // and audio share s_lastFramePts, so interleaved steps add up: 9000, 10800 and 15000 wait 20 ms,
  // then 46 ms.
  const unsigned d = PacingDelayMs(s_lastFramePts, f->iTimeStamp);
  if (d) sleepMs(int(d));
  s_lastFramePts = f->iTimeStamp;
  return 0;
}

// Called by the decoder. displayFrame() copies the planes before it returns, so the picture widget
// keeps no pointer into f.
int PlayThreadWorkFunc::DecDataCallBackFunc(int port, YuvFrameInfo* f, void* user) {
  if (!f) {
    LogPrint(LOG_LEVEL_ALLLOG, "PlayThreadWorkFunc:: DecDataCallBackFunc() Exit, pFrameInfo is NULL");
    return 0;
  }
  if (!f->data[0]) {
    LogPrint(LOG_LEVEL_ALLLOG, "PlayThreadWorkFunc:: DecDataCallBackFunc() Exit, pFrameInfo->data[0] is NULL");
    return 0;
  }
  VideoWnd* wnd = s_videoWnd;
  if (f->mediaKind == VP_MEDIA_VIDEO) {
    // Two planes are recognised by a zero third stride: 1920, 1920, 0 is two-plane, and 1920, 960,
    // 960 is three-plane.
    const bool threePlane = !(f->lineSize[0] > 0 && f->lineSize[1] > 0 && f->lineSize[2] == 0);
    if (wnd) wnd->videoWidget()->displayFrame(f, threePlane);
    const int t = int(f->timeStamp);
    // The exchange stores the new time and yields the old one, so a run of pictures with the same
    // time queues a single update.
    if (t != s_lastPlayTime.exchange(t) && wnd) {
      VideoControlWidget* bar = wnd->controlWidget();
      // Widgets may be used on the GUI thread only, so the call is queued there with t copied.
      // Having bar as its context, it is discarded if the bar is destroyed first.
      QMetaObject::invokeMethod(bar, [bar, t] { bar->SetPlayTime(t); }, Qt::QueuedConnection);
    }
  } else {
    AudioPlayer::getInstance()->inputData(1, f);
  }
  return 0;
}

// ---------------------------------------------------------------- window

VideoWnd::VideoWnd(QWidget* parent) : QWidget(parent) {
  if (objectName().isEmpty()) setObjectName("VideoWnd");
  resize(650, 410);
  setWindowTitle(QCoreApplication::translate("VideoWnd", "VideoWnd"));
  s_videoWnd = this;
  m_videoWidget = new VideoWidget_RGB(this);
  connect(m_videoWidget, &VideoWidget_RGB::sig_mouseMove, this, &VideoWnd::OnRenderMouseMove);
  connect(m_videoWidget, &VideoWidget_RGB::sig_fullScreen, this, &VideoWnd::OnFullScreen);
  m_controlWidget = new VideoControlWidget(this);
  connect(m_controlWidget, &VideoControlWidget::sig_PausePlay, this, &VideoWnd::OnPausePlay);
  connect(m_controlWidget, &VideoControlWidget::sig_ResumePlay, this, &VideoWnd::OnResumePlay);
  connect(m_controlWidget, &VideoControlWidget::sig_FullScreen, this, &VideoWnd::OnFullScreen);
  connect(m_controlWidget, &VideoControlWidget::sig_PlaySeek, this, &VideoWnd::OnPlaySeek);
  connect(m_controlWidget, &VideoControlWidget::sig_ClipSelectTime, this, &VideoWnd::OnClipSelectTime);
  m_playThread = new QThread(this);
  // Created without a parent, because Qt does not move an object that has one to another thread;
  // the destructor therefore deletes it by hand.
  m_playWorker = new PlayThreadWorkFunc;
  m_playWorker->moveToThread(m_playThread);
  // Queued signals run the slots on m_playThread in the order they were emitted, so a stop
  // followed by a start is carried out in that order.
  connect(this, &VideoWnd::sig_StartPlay, m_playWorker, &PlayThreadWorkFunc::OnStartPlay, Qt::QueuedConnection);
  connect(this, &VideoWnd::sig_StopPlay, m_playWorker, &PlayThreadWorkFunc::OnStopPlay, Qt::QueuedConnection);
  connect(this, &VideoWnd::sig_PausePlay, m_playWorker, &PlayThreadWorkFunc::OnPausePlay, Qt::QueuedConnection);
  connect(this, &VideoWnd::sig_ResumePlay, m_playWorker, &PlayThreadWorkFunc::OnResumePlay, Qt::QueuedConnection);
  connect(this, &VideoWnd::sig_PlaySeek, m_playWorker, &PlayThreadWorkFunc::OnPlaySeek, Qt::QueuedConnection);
  m_playThread->start();
  m_playEndTimer = new QTimer(this);
  connect(m_playEndTimer, &QTimer::timeout, this, &VideoWnd::OnPlayEndTimeout);
  m_fullShowTimer = new QTimer(this);
  connect(m_fullShowTimer, &QTimer::timeout, this, &VideoWnd::OnFullShowTimeout);
  LogPrint(LOG_LEVEL_DEBUG, "VideoWnd:: The video playback window is initialized");
}

VideoWnd::~VideoWnd() {
  // Stop the reader and the port on the worker's thread, then end the thread.
  QMetaObject::invokeMethod(m_playWorker, "OnStopPlay", Qt::BlockingQueuedConnection);
  // The blocking call has returned, so the reader and port are closed. The worker may be deleted
  // only after wait(), when its thread has ended.
  m_playThread->quit();
  m_playThread->wait();
  delete m_playWorker;
  if (s_videoWnd == this) s_videoWnd = nullptr;
}

void VideoWnd::StartPlay(long s, long e) {
  LogPrint(LOG_LEVEL_DEBUG, "VideoWnd:: StartPlay() Enter");
  m_videoWidget->setPaused(false);
  // Raising the number makes events of earlier previews mismatch in customEvent().
  emit sig_StartPlay(s, e, ++m_playNumber);
  m_controlWidget->SetPlayTime(int(s));
  m_controlWidget->SetPlayButtonStatus(true);
  // Set before control returns to the event loop, so an error the worker posts meanwhile is still
  // accepted by customEvent().
  m_isPlaying = true;
  sleepMs(50);
  LogPrint(LOG_LEVEL_DEBUG, "VideoWnd:: StartPlay() Exit");
}

void VideoWnd::StopPlay() {
  LogPrint(LOG_LEVEL_DEBUG, "VideoWnd:: StopPlay() Enter");
  // Pausing comes before clearing, because the stop is merely queued for the worker and frames
  // that still arrive would fill the emptied buffers.
  m_videoWidget->setPaused(true);
  m_videoWidget->clearFrames();
  m_controlWidget->Clear();
  m_controlWidget->SetPlayButtonStatus(false);
  emit sig_StopPlay();
  m_isPlaying = false;
  // A pending end timer would otherwise fire into the next preview and pause its picture and
  // sound.
  m_playEndTimer->stop();
  sleepMs(200);
  LogPrint(LOG_LEVEL_DEBUG, "VideoWnd:: StopPlay() Exit");
}

void VideoWnd::SetClip(bool isClip) { m_controlWidget->SetClip(isClip); }

void VideoWnd::SetRecords(std::vector<ArchiveRecordPtr> records, QDate date) {
  m_controlWidget->SetRecords(std::move(records), date);
}

void VideoWnd::Retranslate() {
  setWindowTitle(QCoreApplication::translate("VideoWnd", "VideoWnd"));
  m_controlWidget->Retranslate();
}

// Unlike StopPlay() this leaves buffers and pixmap alone, so a picture stays visible during the
// pause.
void VideoWnd::PausePlay() {
  m_videoWidget->setPaused(true);
  emit sig_PausePlay();
}

void VideoWnd::ResumePlay() {
  emit sig_ResumePlay();
  m_videoWidget->setPaused(false);
}

// The flag is held in three places that must agree: here for the layout, in the picture widget for
// Escape, double click and mouse moves, and in the bar.
void VideoWnd::SetFullScreenValue(bool value) {
  m_isFullScreen = value;
  m_videoWidget->setFullScreen(value);
  m_controlWidget->SetFullScreenValue(value);
}

// In a normal window the layout is left to the receiver of sig_RefreshUI. In full screen the
// picture fills the window and the bar lies over its lower edge until the timer hides it.
void VideoWnd::RefreshUI() {
  LogPrint(LOG_LEVEL_DEBUG, "VideoWnd:: RefreshUI(), m_isFullScreen = %d", int(m_isFullScreen));
  if (!m_isFullScreen) {
    emit sig_RefreshUI();
    return;
  }
  const int w = width(), h = height();
  m_videoWidget->setGeometry(0, 0, w, h);
  m_videoWidget->show();
  m_videoWidget->setFocus();
  const int cw = m_controlWidget->width(), ch = m_controlWidget->height();
  // The bar keeps its size and is centred: 1200 x 75 in a 1920 x 1080 window goes to x = 360, y =
  // 1005.
  m_controlWidget->move((w - cw) / 2, h - ch);
  m_controlWidget->show();
  m_fullShowTimer->start(2000);
  update();
}

// Fits a 16:10 box into the window, nine tenths picture and one tenth bar, which makes the picture
// 16:9. A 2000 x 1000 window has ratio 2.0, so the height decides: the box is 1600 wide at x =
// 200, with a 900 high picture and a 100 high bar.
void VideoWnd::ComputeLayout(int W, int H, QRect* bar, QRect* picture) {
  const float ratio = float(double(W) / double(H));
  if (double(ratio) > 1.6) {
    const int CW = int(H / 10.0 * 16.0);
    const int L = (W - CW) / 2;
    *bar = QRect(L, H - int(H / 10.0), CW, int(H / 10.0));
    *picture = QRect(L, 0, CW, int(H / 10.0 * 9.0));
  } else {
    // Here the width decides. 800 x 600 gives B = 50, a bar at y = 550 and an 800 x 450 picture at
    // y = 50, while the bar stays at the window's bottom edge.
    const int B = int(W * 0.0625);
    *bar = QRect(0, H - B, W, B);
    *picture = QRect(0, int((H - W * 0.0625 * 10.0) * 0.5), W, int(W * 0.0625 * 9.0));
  }
}

void VideoWnd::AdjustLayout() {
  QRect bar, picture;
  ComputeLayout(width(), height(), &bar, &picture);
  m_controlWidget->setGeometry(bar);
  m_controlWidget->AdjustLayout();
  m_videoWidget->setGeometry(picture);
  m_videoWidget->setFocus();
  update();
}

void VideoWnd::customEvent(QEvent* e) {
  if (e->type() != QEvent::Type(MYEVENT_END) && e->type() != QEvent::Type(MYEVENT_DATA_ERROR)) return;
  // The end or error of a preview stopped meanwhile (the window is busy while
  // it changes the day) is stale, also once the next preview runs.
  if (!m_isPlaying || static_cast<MyEvent*>(e)->m_playId != m_playNumber) return;
  if (e->type() == QEvent::Type(MYEVENT_END)) {
    // start() restarts a running timer, so an end and an error in quick succession lead to one
    // timeout.
    m_playEndTimer->start(300);
  } else if (e->type() == QEvent::Type(MYEVENT_DATA_ERROR)) {
    m_playEndTimer->start(300);
    emit sig_PlayError();
  }
}

// m_isPlaying stays true after an end, so the play button still works: OnResumePlay() reaches the
// worker, which finds s_playEnded set and replays the range.
void VideoWnd::OnPlayEndTimeout() {
  LogPrint(LOG_LEVEL_DEBUG, "VideoWnd:: OnPlayEndTimeout()");
  // A QTimer repeats unless it is stopped, so this makes it fire once.
  m_playEndTimer->stop();
  m_videoWidget->setPaused(true);
  m_videoWidget->clearFrames();
  m_controlWidget->SetPlayButtonStatus(false);
  AudioPlayer::getInstance()->pausePlay(true);
}

void VideoWnd::OnRenderMouseMove() {
  if (!m_isFullScreen) return;
  m_controlWidget->show();
  m_fullShowTimer->start(2000);
}

void VideoWnd::OnFullScreen(bool value) {
  LogPrint(LOG_LEVEL_DEBUG, "VideoWnd:: OnFullScreen() Enter, value = %d", int(value));
  if (value) {
    QRect target(QPoint(0, 0), QPoint(-1, -1));
    // The target is assigned before the test, so if no screen contains the cursor the last one in
    // the list is used.
    for (QScreen* s : QGuiApplication::screens()) {
      target = s->availableGeometry();
      if (s->geometry().contains(QCursor::pos())) break;
    }
    setGeometry(target);
    // Full screen applies to top-level windows, so the widget is made one first. Changing the
    // flags hides it, which is why a show call follows here and in the other branch.
    setWindowFlags(Qt::Window);
    showFullScreen();
    // The flag must change before RefreshUI(), which picks its layout by it.
    SetFullScreenValue(true);
    RefreshUI();
  } else {
    setWindowFlags(Qt::SubWindow);
    showNormal();
    SetFullScreenValue(false);
    RefreshUI();
  }
}

void VideoWnd::OnPausePlay() {
  m_controlWidget->SetPlayButtonStatus(false);
  if (m_isPlaying) PausePlay();
}

void VideoWnd::OnResumePlay() {
  if (m_isPlaying) {
    m_controlWidget->SetPlayButtonStatus(true);
    ResumePlay();
  } else {
    // Nothing is playing, so the button is put back to its stopped look.
    m_controlWidget->SetPlayButtonStatus(false);
  }
}

// The seek is queued ahead of the resume. The worker clears s_playEnded while seeking, so the
// resume continues from the chosen time even after the range had ended.
void VideoWnd::OnPlaySeek(long time) {
  emit sig_PlaySeek(time);
  m_videoWidget->setPaused(false);
  m_controlWidget->SetPlayButtonStatus(true);
  OnResumePlay();
}

void VideoWnd::OnFullShowTimeout() {
  m_fullShowTimer->stop();
  // If full screen was left while the timer was running, the bar must stay visible.
  if (m_isFullScreen) m_controlWidget->hide();
}

void VideoWnd::OnClipSelectTime(long time1, long time2) { emit sig_ClipSelectTime(time1, time2); }
