/*
 * Draws replay pictures into a Direct3D surface and shows the result through ordinary Qt painting.
 * A decoder hands pictures to displayFrame, which refuses, keeps or snapshots them and otherwise
 * passes them to DisplayYuvBuffer to be converted and drawn. The present window's callback then
 * asks the shared scheduler for a repaint, and paintEvent copies the window's image and draws the
 * overlays on top. Decoder and GUI thread meet at presenter.lock, which guards the surface and the
 * kept pause picture, while zoomMutex guards the zoom rectangle. Stop and pause are flags that
 * both sides read, and a one-second timer puts up the waiting image when pictures stop coming.
 */
#include "render/playback/d3d_render2.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "render/frame_slot.h"
#include "render/live/live_render_scheduler.h"
#include "render/placement.h"
#include "widgets/skin.h"

using namespace d3d9;

namespace {
// Longest gap between pictures, in milliseconds, before the waiting image comes up.
constexpr qint64 kWaitMs = 6000;

// A decoder-like description of a packed FrameBuffer copy.
YuvFrameInfo describe(const FrameBuffer& b) {
  // Zeroed first, so planes and pitches the format does not use stay null and 0. The planes point
  // into b, which has to outlive the description.
  YuvFrameInfo f{};
  f.width = b.width;
  f.height = b.height;
  f.mediaKind = VP_MEDIA_VIDEO;
  auto* base = reinterpret_cast<uint8_t*>(b.data);
  // Computed in 64 bits, so a large width times height does not overflow an int.
  const int64_t luma = int64_t(b.width) * b.height;
  f.plane[0] = base;
  f.pitch[0] = b.width;
  // Format 0 has one chroma plane with the pitch of the luma; the other has two planes of half the
  // width. For 1920x1080 the luma takes 2073600 bytes, so V starts at 2073600 and U a quarter of
  // the luma later, at 2592000, both with a pitch of 960.
  if (b.format == 0) {
    f.plane[1] = base + luma;
    f.pitch[1] = b.width;
  } else {
    f.plane[2] = base + luma;              // V is stored first
    f.plane[1] = base + ((luma * 5) >> 2);  // then U
    f.pitch[1] = f.pitch[2] = b.width / 2;
  }
  return f;
}
}  // namespace

D3DRender2::D3DRender2(QWidget* parent) : QWidget(parent) {
  registerFrameBufferMetaType();
  qRegisterMetaType<char*>("char*");
  setContextMenuPolicy(Qt::CustomContextMenu);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  waitLabel = new QLabel(this);
  waitLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  waitLabel->setStyleSheet(QStringLiteral("QLabel {background: #000000; border:none}"));
  waitMovie = new QMovie(waitMoviePath(skin::kMainWindow), QByteArray(), this);
  waitMovie->setScaledSize(QSize(32, 32));
  waitLabel->setMovie(waitMovie);
  waitLabel->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  waitLabel->hide();
  layout->addWidget(waitLabel);
  messageLabel = new QLabel(this);
  messageLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  messageLabel->setStyleSheet(QStringLiteral(
      "QLabel {background: #000000; color: #FFFFFF; font-size: 14pt; font-weight: Bold;border:none}"));
  messageLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  messageLabel->hide();
  layout->addWidget(messageLabel);
  osdLabel = new QLabel(this);
  osdLabel->setStyleSheet(QStringLiteral("QLabel{color:white;font:bold 14px;}"));
  osdLabel->setFont(font());

  replayTimeoutTimer = new QTimer(this);
  replayTimeoutTimer->setSingleShot(true);
  connect(replayTimeoutTimer, &QTimer::timeout, this,
          [this] { messageLabel->setText(tr("Replay failed, unknown reasons")); });
  waitCheckTimer = new QTimer(this);
  connect(waitCheckTimer, &QTimer::timeout, this, &D3DRender2::onCheckWiatTimer);
  waitCheckTimer->start(1000);

  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::black));
  setPalette(pal);
  // Presents of all views are shown in one repaint pass, with the live panes'.
  LiveRenderScheduler::instance();  // made on the GUI thread
  // Presenting does not paint directly: the callback puts this view in the scheduler's next pass,
  // which leads to paintEvent.
  hwnd = CreatePresentWindow([this] { LiveRenderScheduler::instance().schedule(this); });
  presenter.setWindow(hwnd);
}

D3DRender2::~D3DRender2() {
  retireView();  // no decoder thread draws into this view from here on
  {
    std::lock_guard<std::recursive_mutex> guard(presenter.lock);
    presenter.releaseDevice();
    DestroyPresentWindow(hwnd);
    m_pauseFrame.releaseData();
  }
  // Comes after the present window is destroyed, as that window's callback is what schedules this
  // view.
  LiveRenderScheduler::instance().forget(this);
}

QString D3DRender2::getDevId() const {
  // The ID is read and written under its own mutex and returned as a copy, so a caller holds no
  // reference into m_devId.
  QMutexLocker lock(&m_devIdMutex);
  return QString::fromStdString(m_devId);
}

void D3DRender2::setDevId(const char* id) {
  QMutexLocker lock(&m_devIdMutex);
  m_devId = id ? id : "";
}

void D3DRender2::setScreenPainting(bool on) {
  // The flag changes at once, but the widget attribute may be changed on the GUI thread alone,
  // hence the queued call. The lambda reads the flag when it runs, so after several quick changes
  // the last value wins.
  paintOnScreen = on;
  QMetaObject::invokeMethod(
      this, [this] { setAttribute(Qt::WA_OpaquePaintEvent, paintOnScreen.load()); }, Qt::QueuedConnection);
}

int D3DRender2::displayFrame(YuvFrameInfo* frame, int yuvStyle) {
  if (!frame) return -1;
  // Pictures that are refused below are counted too, marked as arriving while stopped or paused.
  playStatistics.onFrame(stopped || paused);
  if (stopped) return -1;
  if (!paintOnScreen) setScreenPainting(true);
  std::lock_guard<std::recursive_mutex> guard(presenter.lock);
  // The first picture after a pause is copied and later ones are dropped with -2. If the copy
  // yields no data, pauseFrameKept stays false and the next picture is tried instead.
  if (paused) {
    if (!pauseFrameKept) {
      // Keep the pixels: the decoder's planes are gone after this call.
      m_pauseFrame.copyFrame(frame, yuvStyle == 0 ? 0 : 1);
      m_pauseStyle = yuvStyle;
      m_pausePresented = false;
      pauseFrameKept = m_pauseFrame.data != nullptr && m_pauseFrame.used > 0;
      // Queued because this may be a decoder thread; the repaint makes paintEvent draw the copy.
      if (pauseFrameKept) QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
    }
    return -2;
  }
  pauseFrameKept = false;
  if (snapshotRequests.waiting()) {
    // A new copy of the picture for every picture taken (the receiver may
    // still be writing the last one), handed to each request waiting for it,
    // in the order asked; the receivers only read it.
    const QStringList paths = snapshotRequests.takeAll();
    FrameBufferPtr shot = makeFrameBuffer(frame, yuvStyleOf(frame));
    for (const QString& path : paths) emit captured(path, shot, viewIndex);
  }
  return DisplayYuvBuffer(frame, yuvStyle);
}

int D3DRender2::DisplayYuvBuffer(const YuvFrameInfo* frame, int yuvStyle) {
  // The mutex is recursive: displayFrame and paintEvent already hold it when they call this.
  std::lock_guard<std::recursive_mutex> guard(presenter.lock);
  // A picture has come since the view was shown, so paintEvent must not clear the surface to black
  // any more.
  showPending = false;
  if (frame->width <= 0 || frame->height <= 0) return -1;
  // A view showing the picture at under half its size keeps only the pixels
  // it can show, as the live panes do (fewer to convert and scale on this
  // thread); a digitally zoomed picture keeps them all.
  bool zoomed = false;
  if (digitalZoom) {
    QMutexLocker zoom(&zoomMutex);
    zoomed = zoomFactor != 1.0;
  }
  const int step = zoomed ? 1 : pictureStep(frame->width, frame->height, viewWidth, viewHeight);
  presenter.ensureFormat(frame->width, frame->height, yuvStyle, step, viewWidth, viewHeight);
  if (!presenter.ensureSurface()) return D3dPresenter::kNoSurface;
  // Restarts the waiting clock as soon as there is a surface to draw on, whatever drawFrame
  // returns.
  lastFrameMs = renderNowMs();
  const BackBufferRect r = placeInBackBuffer(displayMode, viewWidth, viewHeight, frame->width, frame->height, zoomScale);
  // When no place can be worked out, the previous rectangle stays in use.
  if (r.placed) destRect = {r.left, r.top, r.right, r.bottom};
  RECT source;
  const RECT* src = nullptr;
  if (digitalZoom) {
    QMutexLocker zoom(&zoomMutex);
    // The exact comparison works because zooming back out sets the factor to exactly 1.0. zoomRect
    // holds left, top, width and height in picture pixels, while RECT wants edges: {100, 50, 1720,
    // 970} becomes 100, 50, 1820, 1020.
    if (zoomFactor != 1.0) {
      source = {static_cast<long>(zoomRect[0]), static_cast<long>(zoomRect[1]),
                static_cast<long>(zoomRect[0] + zoomRect[2]), static_cast<long>(zoomRect[1] + zoomRect[3])};
      src = &source;
    }
  }
  const int result = presenter.drawFrame(
      frame, yuvStyle, destRect,
      [this](ID3DXLine* line, int w, int h) {
        // The line is as thick as one view pixel measured in surface pixels, so it survives the
        // scaling down. With w and h of 1920x1080 and a view of 640x480 the ratios are 3 and 2.25,
        // and the larger is taken. The inner max avoids a division by zero before the first
        // resize.
        const float width = std::max(static_cast<float>(w) / std::max(1, viewWidth.load()),
                                     static_cast<float>(h) / std::max(1, viewHeight.load()));
        // Five points, as the first is repeated to close the rectangle.
        const D3DXVECTOR2 border[5] = {{1, 1}, {float(w - 2), 1}, {float(w - 2), float(h - 2)}, {1, float(h - 2)}, {1, 1}};
        line->SetWidth(width);
        line->SetAntialias(true);
        line->Begin();
        line->Draw(border, 5, paneChecked ? 0xFF00FF00u : 0xFF000000u);
        line->End();
      },
      src);
  if (result == 0) ++framesDrawn;
  return result;
}

void D3DRender2::paintEvent(QPaintEvent*) {
  // The kept picture is drawn once per pause and again after a resize, which clears
  // m_pausePresented; other paints reuse the window's image.
  if (paused && pauseFrameKept && !m_pausePresented) {
    // Show the kept picture again (from our own copy).
    std::lock_guard<std::recursive_mutex> guard(presenter.lock);
    const YuvFrameInfo f = describe(m_pauseFrame);
    m_pausePresented = true;
    DisplayYuvBuffer(&f, m_pauseStyle);
  } else if (showPending && !stopped) {
    showPending = false;
    paintOnScreen = false;
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    presenter.clearToBlack(false);
    ClearWindowImage(hwnd);
  }
  QPainter painter(this);
  // A stopped view gets a null image and is filled with black, whatever the window still holds.
  const QImage shown = stopped ? QImage() : WindowImage(hwnd);
  if (!shown.isNull())
    painter.drawImage(rect(), shown);
  else
    painter.fillRect(rect(), Qt::black);
  paintOverlays(painter);
}

// Touches widgets and a timer, so it belongs on the GUI thread.
void D3DRender2::hideWait() {
  waitMovie->stop();
  waitLabel->hide();
  messageLabel->hide();
  messageLabel->clear();
  replayTimeoutTimer->stop();
}

void D3DRender2::onCheckWiatTimer() {
  if (stopped || paused) {
    hideWait();
    return;
  }
  const qint64 last = lastFrameMs;
  if (checkWaitEnabled && last != 0 && renderNowMs() - last > kWaitMs) {
    // Marks the wait as running until a new picture writes a real time. It is 1 and not 0, because
    // 0 fails the test above and the next tick would hide the waiting image again.
    lastFrameMs = 1;
    if (waitLabel->isHidden()) {
      waitMovie->start();
      waitLabel->show();
      messageLabel->show();
      update();
    }
  } else if (!waitLabel->isHidden()) {
    hideWait();
  }
}

bool D3DRender2::capture(const char* path) {
  // A stopped view shows no replay: the next picture it gets is another
  // replay's, so a snapshot is refused until one plays.
  if (stopped) return false;
  // True means queued, not taken: the answer comes through captured, from the next picture drawn
  // or from a stop. While paused, displayFrame returns before it looks at the requests, so they
  // wait for the resume.
  snapshotRequests.ask(path ? QString::fromUtf8(path) : QString());
  return true;
}

void D3DRender2::setPaused(bool p) {
  {
    // The lock keeps the flags from changing while displayFrame is keeping or drawing a picture.
    std::lock_guard<std::recursive_mutex> guard(presenter.lock);
    paused = p;
    if (p) {
      pauseFrameKept = false;
      m_pausePresented = false;
    }
  }
  if (p) {
    hideWait();
  } else if (checkWaitEnabled) {
    // Without this the time spent paused would count as a gap, and a pause of 10 seconds would
    // bring up the waiting image on resume.
    lastFrameMs = renderNowMs();
  }
  update();
}

void D3DRender2::setStopRender(bool stop) {
  QStringList unanswered;
  {
    std::lock_guard<std::recursive_mutex> guard(presenter.lock);
    stopped = stop;
    // The requests still waiting asked for this replay's picture; the next
    // replay's is none of theirs. Each is answered (below, outside the lock)
    // as not taken, so the one who asked is not left waiting.
    if (stop) unanswered = snapshotRequests.takeAll();
    showPending = false;
    pauseFrameKept = false;
    m_pauseFrame.releaseData();
    if (stop) {
      // Cleared so that the first picture of the next replay turns screen painting on again.
      paintOnScreen = false;
      presenter.clearToBlack(false);
      ClearWindowImage(hwnd);
    }
  }
  if (stop) {
    hideWait();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
  }
  for (const QString& path : unanswered) emit captured(path, FrameBufferPtr(), viewIndex);
  // Paints at once rather than later, so a stopped view is black when this returns.
  repaint();
}

void D3DRender2::setCheckWaitEnabled(bool on) {
  checkWaitEnabled = on;
  if (on) lastFrameMs = renderNowMs();
}

void D3DRender2::setChecked(bool on) {
  paneChecked = on;
  update();
}

void D3DRender2::setFullScreen(bool on) {
  // Acts on a change of state alone, so repeated calls emit nothing.
  if (on && !m_fullScreen) {
    m_fullScreen = true;
    setWindowFlags(Qt::SplashScreen);
    showFullScreen();
    emit fullScreen(true);
    update();
  } else if (!on && m_fullScreen) {
    m_fullScreen = false;
    emit fullScreen(false);
    update();
  }
}

void D3DRender2::recordPlayVideo() { playStatistics.start(0); }

void D3DRender2::recordStopVideo(std::string id, QString failReason) {
  {
    QMutexLocker lock(&zoomMutex);
    zoomFactor = 1.0;
    zoomPointX = zoomPointY = 0;
    zoomFramePointX = zoomFramePointY = 0;
    // A rectangle of zero size means not set; the next zoom step replaces it with the whole
    // picture.
    for (double& v : zoomRect) v = 0;
  }
  playStatistics.finishPlayBack(id, failReason);
}

void D3DRender2::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && m_fullScreen) {
    m_fullScreen = false;
    emit fullScreen(false);
    update();
  }
}

void D3DRender2::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit checked();
}

void D3DRender2::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit mouseDoubleClick();
}

void D3DRender2::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The size is copied into atomics because DisplayYuvBuffer reads it off the GUI thread.
  viewWidth = width();
  viewHeight = height();
  SetWindowSize(hwnd, width(), height());
  m_pausePresented = false;
}

void D3DRender2::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Has the next paint clear what the window showed before, unless a picture arrives first.
  if (!stopped && !paused) showPending = true;
}

void D3DRender2::cleanup() {
  stopped = true;
  paused = false;
  presenter.clearToBlack(false);
}
