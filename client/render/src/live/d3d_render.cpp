/*
 * Draws live pictures with Direct3D into an off-screen present target, which the widget's paint
 * event then shows. A picture enters through DisplayYuvBuffer on the caller's thread, is drawn
 * under presenter.lock together with the overlay lines, and its present asks LiveRenderScheduler
 * for a repaint on the GUI thread. The same lock orders drawing against stopping, snapshot
 * requests and destruction. A one-second timer compares the time of the last picture with the
 * clock and switches the wait labels on or off.
 */
#include "render/live/d3d_render.h"

#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "core/dev_info.h"
#include "render/frame_slot.h"
#include "render/live/live_render_scheduler.h"
#include "render/placement.h"
#include "widgets/skin.h"

using namespace d3d9;

namespace {
// A gap has to exceed this, and it is tested once a second: with the last picture at 10000, a tick
// at 16000 does nothing and one at 17000 reports the stall.
constexpr qint64 kStallMs = 6000;
constexpr int kNetworkMessageMs = 20000;
const char* const kOpaqueBlack = "QLabel {background: #000000; color: #FFFFFF; font-size: 14pt; font-weight: Bold;border:none}";
}  // namespace

D3DRender::D3DRender(QWidget* parent) : QWidget(parent) {
  // sigIsRealPlaying carries a QWidget* and is also emitted from the thread that hands in
  // pictures; a queued connection can deliver only registered types.
  qRegisterMetaType<QWidget*>("QWidget*");
  registerSavedFileType();
  setContextMenuPolicy(Qt::CustomContextMenu);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  noticeLabel = new QLabel(this);
  noticeLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  noticeLabel->setStyleSheet(QString::fromLatin1(kOpaqueBlack));
  noticeLabel->hide();
  layout->addWidget(noticeLabel);
  waitLabel = new QLabel(this);
  waitLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  waitLabel->setStyleSheet(QStringLiteral("QLabel {background: #000000; border:none}"));
  waitMovie = new QMovie(waitMoviePath(skin::kMainWindow), QByteArray(), this);
  waitMovie->setScaledSize(QSize(32, 32));
  waitLabel->setMovie(waitMovie);
  waitLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  waitLabel->hide();
  layout->addWidget(waitLabel);
  messageLabel = new QLabel(this);
  messageLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  messageLabel->setStyleSheet(QString::fromLatin1(kOpaqueBlack));
  messageLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  messageLabel->hide();
  layout->addWidget(messageLabel);

  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::black));
  setPalette(pal);

  waitCheckTimer = new QTimer(this);
  connect(waitCheckTimer, &QTimer::timeout, this, &D3DRender::onCheckWiatTimer);
  waitCheckTimer->start(1000);

  timeoutTimer = new QTimer(this);
  timeoutTimer->setSingleShot(true);
  connect(timeoutTimer, &QTimer::timeout, this, [this] { showNetworkMessage(); });

  // The pane's "native window": the present target its paint event shows.
  // Presents of all panes are shown in one repaint pass (LiveRenderScheduler).
  LiveRenderScheduler::instance();  // made on the GUI thread
  windowHandle = CreatePresentWindow([this] { LiveRenderScheduler::instance().schedule(this); });
  presenter.setWindow(windowHandle);
  setAttribute(Qt::WA_MouseTracking);
}

D3DRender::~D3DRender() {
  {
    // Waits for a picture that is being drawn. The scheduler forgets the pane last, because a
    // present made before that would enter it again.
    std::lock_guard<std::recursive_mutex> guard(presenter.lock);
    presenter.releaseDevice();
    DestroyPresentWindow(windowHandle);
  }
  LiveRenderScheduler::instance().forget(this);
}

// paintOnScreenSet changes at once, the widget attribute only when the GUI thread gets to it. The
// queued call tests the flag again, so a pane stopped in between does not get the attribute back.
void D3DRender::setScreenPainting(bool on) {
  paintOnScreenSet = on;
  // The attribute belongs to the GUI thread: change it there.
  QMetaObject::invokeMethod(
      this, [this, on] { setAttribute(Qt::WA_OpaquePaintEvent, on && paintOnScreenSet); }, Qt::QueuedConnection);
}

// Runs inside DisplayYuvBuffer with presenter.lock held. The requests leave the queue first and
// the frame is copied once, so every request waiting now is answered from the same picture.
void D3DRender::takeCapture(const YuvFrameInfo* frame) {
  const QList<SnapshotRequests::Request> requests = snapshotRequests.takeRequests();
  FrameBuffer picture;
  picture.copyFrame(frame, yuvStyleOf(frame));
  for (const SnapshotRequests::Request& request : requests) {
    const QString& path = request.path;
    bool raw = false;
    SnapshotFailure failure = SnapshotFailure::Unknown;
    SavedFile saved;
    // A request without a folder passes -1 in place of a descriptor.
    const bool ok = saveSnapshot(picture, path, &raw, &failure, &saved, request.folder ? request.folder->get() : -1);
    // A raw dump sends no signal. For the others the code is 0 on success, else the
    // SnapshotFailure value.
    if (!raw) emit captured(ok, path, viewIndex, ok ? 0 : static_cast<int>(failure), saved);
  }
  picture.releaseData();
}

// Takes one picture from the decoder's side to the present target. The cheap tests come before the
// lock, so that a stopped or suspended pane does not wait for it; stopped is tested again once the
// lock is held, because setStopRender changes it there.
int D3DRender::DisplayYuvBuffer(YuvFrameInfo* frame, int yuvStyle) {
  if (!frame) return D3dPresenter::kNoPicture;
  playStatistics.onFrame(stopped);
  if (stopped) return D3dPresenter::kNoPicture;
  // Counted before the suspension test, so pictures dropped for the grid show up as received but
  // not drawn.
  ++framesReceived;
  if (presentSuspended) return D3dPresenter::kNoPicture;  // dropped, as the grid asked
  if (!realPlaying) {
    realPlaying = true;
    emit sigIsRealPlaying(this, true);
  }
  if (!paintOnScreenSet) setScreenPainting(true);

  std::lock_guard<std::recursive_mutex> guard(presenter.lock);
  if (stopped) return D3dPresenter::kNoPicture;  // stopped meanwhile
  // A pane showing the picture at under half its size keeps only the pixels
  // it can show (fewer to convert and scale on this thread).
  const int step = pictureStep(frame->width, frame->height, viewWidth, viewHeight);
  presenter.ensureFormat(frame->width, frame->height, yuvStyle, step, viewWidth, viewHeight);
  // Taken before the surface is asked for, so a snapshot does not depend on there being one.
  if (snapshotRequests.waiting()) takeCapture(frame);
  if (!presenter.ensureSurface()) return D3dPresenter::kNoSurface;
  // Set only once there is a surface: pictures that cannot be drawn do not hold off the stall
  // test.
  lastFrameMs = renderNowMs();
  const BackBufferRect r = placeInBackBuffer(displayMode, viewWidth, viewHeight, frame->width, frame->height, zoomScale);
  // When no place can be worked out, the rectangle of the previous picture stays in use.
  if (r.placed) destRect = {r.left, r.top, r.right, r.bottom};

  RECT source;
  const RECT* src = nullptr;
  {
    // The zoom rectangle is copied out under its mutex, which is released before the drawing
    // starts. It holds left, top, width and height: 100, 50, 320, 240 becomes the edges 100, 50,
    // 420, 290.
    QMutexLocker zoom(&zoomMutex);
    if (zoomEnabled && zoomFactor != 1.0) {
      source = {static_cast<long>(zoomSourceRect[0]), static_cast<long>(zoomSourceRect[1]),
                static_cast<long>(zoomSourceRect[0] + zoomSourceRect[2]),
                static_cast<long>(zoomSourceRect[1] + zoomSourceRect[3])};
      src = &source;
    }
  }
  const int result = presenter.drawFrame(
      frame, yuvStyle, destRect, [this](ID3DXLine* line, int w, int h) { drawLines(line, w, h); }, src,
      [this](const YuvPlanes& planes) { burnGridInto(planes); });
  if (result == D3dPresenter::kOk) ++framesDrawn;
  return result;
}

// Overlay points are in view pixels and are scaled to the w by h target. A 400x300 view on an
// 800x600 target gives a factor of 2: point (10, 20) lands on (20, 40) and a shape line is 4 wide.
// With unequal factors the larger one sets the line width.
void D3DRender::drawLines(ID3DXLine* line, int w, int h) {
  // At least 1, since the view size is a divisor below.
  const int vw = std::max(1, viewWidth.load()), vh = std::max(1, viewHeight.load());
  const float sx = static_cast<float>(w) / vw, sy = static_cast<float>(h) / vh;
  const float unit = std::max(sx, sy);
  line->SetAntialias(true);
  auto draw = [&](const OverlayStroke& s, float width) {
    std::vector<D3DXVECTOR2> pts;
    for (const QPointF& p : s.points) pts.push_back({static_cast<float>(p.x()) * sx, static_cast<float>(p.y()) * sy});
    // A single point makes no line.
    if (pts.size() < 2) return;
    line->SetWidth(width);
    line->Begin();
    line->Draw(pts.data(), static_cast<unsigned>(pts.size()), s.color.rgba());
    line->End();
  };
  if (anyShapeVisible()) {
    for (const OverlayStroke& s : shapeStrokes()) draw(s, 2 * unit);
  } else {
    // Five points, the last equal to the first, close the rectangle. This frame shows the checked
    // state and gives way to shapes when there are some.
    const D3DXVECTOR2 frame[5] = {{1, 1}, {float(w - 2), 1}, {float(w - 2), float(h - 2)}, {1, float(h - 2)}, {1, 1}};
    line->SetWidth(2 * unit);
    line->Begin();
    line->Draw(frame, 5, paneChecked ? 0xFF00FF00u : 0xFF000000u);
    line->End();
  }
  for (const OverlayStroke& s : locateStrokes()) draw(s, 3 * unit);
  if (maskEditMode == 1)
    for (const OverlayStroke& s : maskStrokes()) draw(s, 3 * unit);
}

// Shows the presenter's picture again at the last placement, without a new frame.
void D3DRender::repaintSurface() {
  std::lock_guard<std::recursive_mutex> guard(presenter.lock);
  if (presenter.ready()) presenter.repaint(destRect);
}

void D3DRender::hideWait() {
  waitMovie->stop();
  waitLabel->hide();
  messageLabel->hide();
  messageLabel->clear();
  noticeLabel->hide();
  // Left running, it would bring up the network message after the wait has ended.
  timeoutTimer->stop();
}

void D3DRender::onCheckWiatTimer() {
  // Read once, as the thread that hands in pictures may change it during the tests.
  const qint64 last = lastFrameMs;
  if (!stopped && last != 0 && renderNowMs() - last > kStallMs) {
    // Not 0, which means that no picture has come yet, and old enough to count as stalled: later
    // ticks enter this branch again and leave the labels up until a picture sets a real time.
    lastFrameMs = 1;
    realPlaying = false;
    if (waitLabel->isHidden()) {
      emit sigIsRealPlaying(this, false);
      waitMovie->start();
      waitLabel->show();
      messageLabel->show();
      noticeLabel->show();
      timeoutTimer->start(kNetworkMessageMs);
      update();
    }
    return;
  }
  // A running pane gets past this only if a recent picture ended a wait. With last at 0 the labels
  // stay, because the first picture is still to come.
  if (!stopped && (waitLabel->isHidden() || last == 0)) return;
  hideWait();
}

// The message of a wait without pictures, for an online device; none while
// the pane tells another cause.
void D3DRender::showNetworkMessage() {
  networkMessage.show(messageLabel, device, tr("Play failed, the current network is not strong"));
}

// Tells the cause at once instead of after the 20 seconds; the timer is stopped so that it does
// not tell it again.
void D3DRender::showNoPictures() {
  startWaiting();
  timeoutTimer->stop();
  showNetworkMessage();
}

void D3DRender::holdNetworkMessage(bool held) { networkMessage.hold(messageLabel, held); }

void D3DRender::startWaiting() {
  // A second call during a wait must not start the 20 seconds anew.
  if (!waitLabel->isHidden()) return;
  // With the time of an earlier, recent picture left here, the next tick would take the wait for
  // ended and hide the labels.
  lastFrameMs = 0;
  waitMovie->start();
  waitLabel->show();
  messageLabel->show();
  noticeLabel->show();
  timeoutTimer->start(kNetworkMessageMs);
}

bool D3DRender::isWaitHidden() const { return waitLabel->isHidden(); }

// Stopping empties the target and turns screen painting off, so the repaint at the end shows
// black. Starting only clears the flags; the first picture turns screen painting on again.
void D3DRender::setStopRender(bool stop) {
  realPlaying = false;
  QStringList unanswered;
  {
    // Once this is held no picture is half drawn, and one waiting for the lock finds stopped set
    // and gives up.
    std::lock_guard<std::recursive_mutex> guard(presenter.lock);
    stopped = stop;
    if (stop) {
      presenter.forgetFormat();
      paintOnScreenSet = false;
      ClearWindowImage(windowHandle);
      // A snapshot is taken of the next picture; a pane stopped before one
      // came took none. The request is answered now, so that it is neither
      // lost for the one who asked nor taken later of the next stream's picture.
      unanswered = snapshotRequests.takeAllUnanswered();
    }
  }
  if (stop) {
    hideWait();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
  }
  // Emitted after the lock is released, so that a directly connected slot does not run while
  // holding it.
  for (const QString& path : unanswered)
    emit captured(false, path, viewIndex, static_cast<int>(SnapshotFailure::NoPicture), SavedFile());
  repaint();
}

void D3DRender::setChecked(bool v) {
  paneChecked = v;
  // While pictures come, drawLines puts the new frame colour into the next one. A stopped or
  // waiting pane has to ask for a repaint.
  if (stopped || !waitLabel->isHidden()) update();
}

// Only queues the request: true means accepted, not saved, and the outcome comes later through
// captured. The lock makes the stopped test and the queueing one step, so that setStopRender
// cannot empty the queue between them.
bool D3DRender::capture(const char* path, SnapshotFolder folder) {
  std::lock_guard<std::recursive_mutex> guard(presenter.lock);
  // A stopped pane gets no picture to take.
  if (stopped) return false;
  snapshotRequests.ask(path ? QString::fromUtf8(path) : QString(), std::move(folder));
  return true;
}

// The target's image already contains the overlay lines and is stretched over the whole pane.
// Without an image the pane is black, with its frame drawn here.
void D3DRender::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (paintOnScreenSet) {
    const QImage shown = WindowImage(windowHandle);
    if (!shown.isNull()) {
      painter.drawImage(rect(), shown);
      return;
    }
  }
  painter.fillRect(rect(), Qt::black);
  if (!anyShapeVisible()) {
    painter.setPen(QPen(paneChecked ? Qt::green : Qt::black, 1));
    // The pen adds one pixel to the right and below: at 400x300 the rectangle ends at (398, 298)
    // and the line runs in column 399 and row 299.
    painter.drawRect(QRect(QPoint(1, 0), QPoint(width() - 2, height() - 2)));
  }
}

void D3DRender::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Kept as copies because the drawing thread needs the size and must not ask the widget for it.
  viewWidth = width();
  viewHeight = height();
  SetWindowSize(windowHandle, width(), height());
}

void D3DRender::overlaySelect() {
  paneChecked = true;
  update();
}

// Without a surface it returns false and leaves both outputs untouched, whereas gridSizeKnown
// writes them in either case.
bool D3DRender::maskPictureSize(int* w, int* h) const {
  const int sw = presenter.surfaceWidth(), sh = presenter.surfaceHeight();
  if (sw <= 0 || sh <= 0) return false;
  *w = sw;
  *h = sh;
  return true;
}

bool D3DRender::gridSizeKnown(int* w, int* h) const {
  *w = width();
  *h = height();
  return *w > 0 && *h > 0;
}

void D3DRender::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    overlayLeftPress(event->pos());
  else if (event->button() == Qt::RightButton)
    overlayRightPress();
}

void D3DRender::mouseDoubleClickEvent(QMouseEvent*) { overlayDoubleClick(); }
