#include "render/live/opengl_render.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QResizeEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>
#include <exception>

#include "core/dev_info.h"
#include "core/log_writer.h"
#include "core/memory_ctrl.h"
#include "render/gl_yuv_converter.h"
#include "render/live/live_render_scheduler.h"
#include "render/placement.h"
#include "render/yuv_image.h"
#include "render/render_switches.h"
#include "widgets/skin.h"

namespace {
constexpr qint64 kStallMs = 10000;
constexpr int kNetworkMessageMs = 20000;
}  // namespace

OpenglRender::OpenglRender(QWidget* parent) : QWidget(parent) {
  registerFrameBufferMetaType();
  qRegisterMetaType<QWidget*>("QWidget*");
  registerSavedFileType();
  LiveRenderScheduler::instance();  // made on the GUI thread
  setContextMenuPolicy(Qt::CustomContextMenu);
  auto* layout = new QVBoxLayout(this);
  layout->addSpacerItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Expanding));
  waitLabel = new QLabel(this);
  waitLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  waitLabel->setStyleSheet(QStringLiteral("QLabel {background: transparent; border:none}"));
  waitMovie = new QMovie(waitMoviePath(skin::kMainWindow), QByteArray(), this);
  waitMovie->setScaledSize(QSize(32, 32));
  waitLabel->setMovie(waitMovie);
  waitLabel->setAlignment(Qt::AlignHCenter);
  waitLabel->hide();
  layout->addWidget(waitLabel);
  messageLabel = new QLabel(this);
  messageLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  messageLabel->setStyleSheet(
      QStringLiteral("QLabel {color: #FFFFFF; font-size: 14pt; font-weight: Bold;border:none}"));
  messageLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  messageLabel->hide();
  layout->addWidget(messageLabel);

  timeoutTimer = new QTimer(this);
  timeoutTimer->setSingleShot(true);
  connect(timeoutTimer, &QTimer::timeout, this, [this] { showNetworkMessage(); });

  setAttribute(Qt::WA_DontCreateNativeAncestors);
  // Every paint covers the whole pane (picture, black around it, or black when
  // stopped), so no background is erased first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  QPalette pal = palette();
  pal.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::black));
  setPalette(pal);
  setStyleSheet(QStringLiteral("QOpenGLWidget {border:0px solid red}"));
  setAttribute(Qt::WA_MouseTracking);
}

OpenglRender::~OpenglRender() {
  GlYuvConverter::instance().forget(this);
  LiveRenderScheduler::instance().forget(this);
  if (glInitialized) cleanup();
  m_lastImage = QImage();
}

QSize OpenglRender::shownSize(int w, int h) const {
  const Placement p = placePicture(m_placeMode, m_placeW, m_placeH, w, h, m_placeZoom);
  return p.placed ? p.rect().size() : QSize();
}

void OpenglRender::storeReady(const FrameBufferPtr& picture, const QImage& image, bool shader) {
  QMutexLocker lock(&m_readyMutex);
  if (!picture) {
    m_ready = ReadyImage();
    m_waiting.clear();
    return;
  }
  // A picture that comes before the one ready was painted waits behind it
  // (a decoder that was kept from running hands in a few pictures a few
  // milliseconds apart, closer than the repaint passes): each is painted in
  // its own pass. Beyond kMaxWaiting the oldest waiting one gives way.
  if (m_ready.source && !m_ready.drawn && m_ready.shader == shader && !m_ready.image.isNull()) {
    m_waiting.push_back(ReadyImage{picture, image, shader, false});
    if (m_waiting.size() > kMaxWaiting) m_waiting.pop_front();
  } else {
    // Pictures waiting behind the one it replaces are older than this one.
    m_ready = ReadyImage{picture, image, shader, false};
    m_waiting.clear();
  }
}

int OpenglRender::picturesWaiting() {
  int waiting = 0;
  {
    QMutexLocker lock(&m_readyMutex);
    if (m_ready.source && !m_ready.drawn) waiting += 1 + static_cast<int>(m_waiting.size());
  }
  return waiting > 0 ? waiting : frameSlot.hasNew() ? 1 : 0;
}

void OpenglRender::DisplayYuvBuffer(YuvFrameInfo* frame, int style) {
  if (!frame || !glReady) return;
  playStatistics.onFrame(stopped);
  if (stopped) return;
  if (m_gridOn || renderWithDirect3D || !m_shown) {
    // The grid is burnt in on the GUI thread before the picture is made; a
    // hidden pane makes the image of its newest picture when shown.
    FrameBufferPtr copy = makeFrameBuffer(frame, style);
    if (!copy) return;
    ++framesReceived;
    frameSlot.put(std::move(copy));
    LiveRenderScheduler::instance().schedule(this);
    return;
  }
  const QSize size = shownSize(frame->width, frame->height);
  // A pane showing the picture at a fraction of its size keeps only the
  // pixels it can show, so what is copied here (and converted, or uploaded
  // to the texture) is that much smaller. A snapshot is taken of the whole
  // picture.
  const int step = snapshotRequests.waiting() ? 1 : pictureStep(frame->width, frame->height, size.width(), size.height());
  if (renderFrameImage) {
    FrameBufferPtr copy = makeFrameBuffer(frame, style, step);
    if (!copy) return;
    ++framesReceived;
    storeReady(copy, yuvToScaledImage(*copy, size), false);
    frameSlot.put(std::move(copy));
    LiveRenderScheduler::instance().schedule(this);
    return;
  }
  FrameBufferPtr copy = makeFrameBuffer(frame, style, step);
  if (!copy) return;
  ++framesReceived;
  if (size.isValid() && size.width() <= copy->width && size.height() <= copy->height) {
    // Shown no larger than it is kept: converted and scaled here, on this
    // decoder thread, into an image of the shown size, with the filter the
    // shader would sample it with (the nearest texel below half the size,
    // else the linear mix). Through the render thread the picture would be
    // uploaded whole, shaded and read back for the same pixels, one pane
    // after the other.
    const bool nearest = size.width() * 2 < copy->width && size.height() * 2 < copy->height;
    storeReady(copy, nearest ? yuvToScaledImage(*copy, size) : yuvToSmoothImage(*copy, size), true);
    frameSlot.put(std::move(copy));
    LiveRenderScheduler::instance().schedule(this);
    return;
  }
  // Queued before it is stored, so that a repaint never finds it new with
  // nothing drawing it.
  GlYuvConverter::instance().submit(this, copy, size, [this](const FrameBufferPtr& p, const QImage& image) {
    if (stopped) return;  // stopped meanwhile: the picture is not shown
    storeReady(p, image, true);
    LiveRenderScheduler::instance().schedule(this);
  });
  frameSlot.put(std::move(copy));
}

void OpenglRender::initializeGL() {
  glInitialized = true;
  clearToBlack();
}

void OpenglRender::clearToBlack() {
  if (!glInitialized) return;
  m_havePicture = false;
  m_lastImage = QImage();
}

void OpenglRender::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  resizeGL(width(), height());
}

void OpenglRender::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  m_shown = true;
}

void OpenglRender::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  m_shown = false;
}

void OpenglRender::resizeGL(int w, int h) {
  viewWidth = w - 1;
  viewHeight = h - 1;
  m_placeW = viewWidth;
  m_placeH = viewHeight;
  if (!glInitialized) initializeGL();
  setupGraphics(w, h);
}

bool OpenglRender::setupGraphics(int w, int h) {
  if (glReady) {
    writeLog(3, "setupGraphics:m_program already exists");
    return true;
  }
  setupWidth = w;
  setupHeight = h;
  // The frame image (mode 2) is converted on the decoder threads: its panes
  // need no render thread, whose start (an OpenGL context and its shaders
  // built while the GUI thread waits) cost 20-40 ms on the way to the first
  // picture. The shader's panes start it here, or at the first paint that
  // needs it after a change of mode.
  if (!renderFrameImage && !GlYuvConverter::instance().start()) {
    writeLog(3, "setupGraphics:m_program createProgram failed");
    return false;
  }
  glReady = true;
  return true;
}

void OpenglRender::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!painter.isActive()) return;
  m_placeMode = displayMode;
  m_placeZoom = zoomScale;
  m_gridOn = motionGridEnabled;
  if (!glReady || stopped || !m_havePicture) painter.fillRect(rect(), Qt::black);
  if (!glReady) return;
  if (!renderFrameImage) GlYuvConverter::instance().start();  // running already but after a change of mode
  onUpdateSurface(painter);
  drawOverlays(painter);
}

bool OpenglRender::drewPictureWithin(int ms) const {
  if (stopped || lastFrameMs == 0) return false;
  const qint64 since = renderNowMs() - lastFrameMs;
  return since >= 0 && since < ms;
}

QImage OpenglRender::grabFramebuffer() { return grab().toImage(); }

void OpenglRender::onUpdateSurface(QPainter& painter) {
  if (stopped) return;
  const qint64 now = renderNowMs();
  const qint64 elapsed = now - lastFrameMs;
  bool isNew = false;
  FrameBufferPtr picture;
  if (!motionGridEnabled) {
    // The oldest picture whose image was made off the GUI thread for this
    // mode and not painted yet is the new one. In mode 0 one the render
    // thread is still drawing stays new in the slot (the render thread asks
    // for a repaint when its image is ready). Only a picture that got no
    // image is drawn here at once.
    FrameBufferPtr ready;
    {
      QMutexLocker lock(&m_readyMutex);
      if (!m_ready.drawn && m_ready.shader == !renderFrameImage && !m_ready.image.isNull()) ready = m_ready.source;
    }
    if (ready && ready != m_drawnSource) {
      picture = ready;
      isNew = true;
      if (frameSlot.current() == ready) frameSlot.clearNew();
    } else if (!GlYuvConverter::instance().busy(this)) {
      picture = frameSlot.take(&isNew);
      if (picture == m_drawnSource) isNew = false;  // drawn already, from its image
    }
  } else {
    picture = frameSlot.take(&isNew);
  }
  if (isNew && picture) {
    if (!realPlaying) {
      realPlaying = true;
      emit sigIsRealPlaying(this, true);
    }
    if (!waitLabel->isHidden()) {
      waitMovie->stop();
      waitLabel->hide();
      messageLabel->hide();
      messageLabel->clear();
      timeoutTimer->stop();
    }
    lastFrameMs = now;
    try {
      drawFrame(painter, picture);
    } catch (const std::exception& e) {
      writeLog(0, "OpenglRender::onUpdateSurface, exception, msg=%s", e.what());
    }
    return;
  }
  if (waitLabel->isHidden() && elapsed > kStallMs) {
    realPlaying = false;
    emit sigIsRealPlaying(this, false);
    waitMovie->start();
    waitLabel->show();
    messageLabel->show();
    timeoutTimer->start(kNetworkMessageMs);
  }
  if (lastFrameMs != 0 && elapsed > kStallMs) {
    lastFrameMs = 0;
    emit renderTimeout(viewIndex);
  }
  drawLastPicture(painter);
}

QImage OpenglRender::makeImage(const FrameBufferPtr& picture, QSize size, bool burnGrid) {
  if (!picture) return QImage();
  if (burnGrid && picture->data) {
    // No conversion of this picture may read the planes while they change.
    GlYuvConverter::instance().waitFor(this, 1000);
    YuvPlanes planes;
    const int64_t luma = int64_t(picture->width) * picture->height;
    planes.width = picture->width;
    planes.height = picture->height;
    planes.y = reinterpret_cast<uint8_t*>(picture->data);
    planes.yPitch = picture->width;
    if (picture->format == 0) {
      planes.u = planes.y + luma;
      planes.uPitch = picture->width;
      planes.interleaved = true;
    } else {
      planes.v = planes.y + luma;
      planes.u = planes.y + ((luma * 5) >> 2);
      planes.uPitch = planes.vPitch = picture->width / 2;
    }
    const int64_t need =
        picture->format == 0 ? luma + luma / 2 : luma + 2 * (picture->width / 2) * (picture->height / 2);
    if (need <= picture->used) burnGridInto(planes);
  }
  if (renderFrameImage) return yuvToScaledImage(*picture, size);
  return GlYuvConverter::instance().convertNow(picture, size);
}

void OpenglRender::drawFrame(QPainter& painter, const FrameBufferPtr& held) {
  FrameBuffer& picture = *held;
  if (!glReady) return;
  // A picture kept at a step is not the whole picture: the snapshot is taken
  // of the next one, which is handed in whole.
  if (snapshotRequests.waiting() && picture.step == 1) saveCapture(painter, held);
  yuvStyle = picture.format;
  frameWidth = picture.pictureWidth;
  frameHeight = picture.pictureHeight;
  const Placement p = placePicture(displayMode, viewWidth, viewHeight, frameWidth, frameHeight, zoomScale);
  if (p.placed) viewRect = p.rect();
  const QSize size = p.placed ? viewRect.size() : QSize();
  const bool shader = !renderFrameImage;
  QImage image;
  if (!motionGridEnabled) {
    // The image made off the GUI thread, when it is this picture's in this mode.
    QMutexLocker lock(&m_readyMutex);
    if (m_ready.source == held && m_ready.shader == shader) image = m_ready.image;
  }
  if (image.isNull()) image = makeImage(held, shader ? size : conversionSize(picture.width, picture.height, size), motionGridEnabled);
  m_lastImage = image;
  m_drawnSource = held;
  m_lastWasImage = renderFrameImage;
  m_havePicture = !m_lastImage.isNull();
  drawPlaced(painter);
  ++framesDrawn;
  bool another = false;
  {
    // Painted: the picture waiting behind it is the next to paint.
    QMutexLocker lock(&m_readyMutex);
    if (m_ready.source == held) {
      m_ready.drawn = true;
      if (!m_waiting.empty()) {
        m_ready = std::move(m_waiting.front());
        m_waiting.pop_front();
        another = true;
      }
    }
  }
  if (another) LiveRenderScheduler::instance().schedule(this);
}

void OpenglRender::drawPlaced(QPainter& painter) {
  const Placement p = placePicture(displayMode, viewWidth, viewHeight, frameWidth, frameHeight, zoomScale);
  if (p.placed) viewRect = p.rect();
  if (m_lastImage.isNull()) {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  // Black only where the picture does not cover the pane (the bars of a kept
  // aspect ratio, and the last row and column the view leaves free): a fill
  // of the whole pane under every picture costs as much as the picture.
  if (!viewRect.contains(rect())) {
    for (const QRect& bar : QRegion(rect()).subtracted(QRegion(viewRect)))
      painter.fillRect(bar, Qt::black);
  }
  if (m_lastImage.size() == viewRect.size())
    painter.drawImage(viewRect.topLeft(), m_lastImage);
  else
    painter.drawImage(viewRect, m_lastImage);
}

void OpenglRender::drawLastPicture(QPainter& painter) {
  if (!m_havePicture || frameWidth <= 0 || frameHeight <= 0) return;
  if (m_lastWasImage != renderFrameImage) {
    // The render mode changed: draw the kept picture the new way.
    FrameBufferPtr picture = frameSlot.current();
    if (picture) drawFrame(painter, picture);
    return;
  }
  drawPlaced(painter);
}

void OpenglRender::saveCapture(QPainter&, const FrameBufferPtr& held) {
  const FrameBuffer& picture = *held;
  const QList<SnapshotRequests::Request> requests = snapshotRequests.takeRequests();
  QImage image;  // the shader's own picture, read back once for every request
  for (const SnapshotRequests::Request& request : requests) {
    const QString& path = request.path;
    const int folderFd = request.folder ? request.folder->get() : -1;
    if (SnapshotRequests::isRawDump(path)) {
      saveSnapshot(picture, path, nullptr, nullptr, nullptr, folderFd);
      continue;
    }
    SnapshotFailure failure = SnapshotFailure::Unknown;
    SavedFile saved;
    if (renderFrameImage) {
      const bool ok = saveSnapshot(picture, path, nullptr, &failure, &saved, folderFd);
      emit captured(ok, path, viewIndex, ok ? 0 : static_cast<int>(failure), saved);
      continue;
    }
    // The shader's own picture at the picture's size, read back.
    if (image.isNull())
      image = GlYuvConverter::instance().convertNow(held, QSize(picture.width, picture.height), true);
    const bool ok = saveImageWhole(image, path, &failure, nullptr, &saved, folderFd);
    emit captured(ok, path, viewIndex, ok ? 0 : static_cast<int>(failure), saved);
  }
}

void OpenglRender::drawOverlays(QPainter& painter) {
  if (anyShapeVisible()) {
    QPen pen(Qt::yellow, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    for (const OverlayStroke& s : shapeStrokes()) {
      pen.setColor(s.color);
      painter.setPen(pen);
      painter.drawPolyline(s.points);
    }
  } else {
    // The pane's frame: the pixels a one-pixel pen gives the rectangle from
    // (1, 0) to (width - 2, height - 2), filled as four lines. Every pane
    // draws its frame at every repaint, and the raster engine's stroke of
    // it into the window's backing store took about 90 µs (30x the fills):
    // a fifth of the process at 64 panes.
    const QColor color = paneChecked ? Qt::green : Qt::black;
    const int w = width(), h = height();
    painter.fillRect(QRect(1, 0, w - 1, 1), color);
    painter.fillRect(QRect(1, h - 1, w - 1, 1), color);
    painter.fillRect(QRect(1, 1, 1, h - 2), color);
    painter.fillRect(QRect(w - 1, 1, 1, h - 2), color);
  }
  for (const OverlayStroke& s : locateStrokes()) {
    painter.setPen(QPen(Qt::green, 1));
    painter.drawPolyline(s.points);
  }
  for (const OverlayStroke& s : maskStrokes()) {
    painter.setPen(QPen(Qt::green, 4));
    painter.drawPolyline(s.points);
  }
}

void OpenglRender::setStopRender(bool stop) {
  realPlaying = false;
  stopped = stop;
  if (stop) {
    waitMovie->stop();
    waitLabel->hide();
    messageLabel->hide();
    messageLabel->clear();
    timeoutTimer->stop();
    frameWidth = 0;
    frameHeight = 0;
    m_havePicture = false;
  }
  frameSlot.clearNew();
  storeReady(nullptr, QImage(), false);
  if (stop) answerPendingCapture();
  update();
}

void OpenglRender::answerPendingCapture() {
  // A snapshot is taken of the next picture; a pane stopped before one came
  // took none. Its request is answered now, so that it is neither lost for
  // the one who asked nor taken later of the next stream's picture.
  for (const QString& path : snapshotRequests.takeAllUnanswered())
    emit captured(false, path, viewIndex, static_cast<int>(SnapshotFailure::NoPicture), SavedFile());
}

// The message of a wait without pictures, for an online device; none while
// the pane tells another cause.
void OpenglRender::showNetworkMessage() {
  networkMessage.show(messageLabel, device, tr("Play failed, the current network is not strong"));
}

void OpenglRender::showNoPictures() {
  startWaiting();
  timeoutTimer->stop();
  showNetworkMessage();
}

void OpenglRender::holdNetworkMessage(bool held) { networkMessage.hold(messageLabel, held); }

void OpenglRender::startWaiting() {
  if (!waitLabel->isHidden()) return;
  waitMovie->start();
  waitLabel->show();
  messageLabel->show();
  timeoutTimer->start(kNetworkMessageMs);
}

bool OpenglRender::isWaitHidden() const { return waitLabel->isHidden(); }

void OpenglRender::setChecked(bool v) {
  paneChecked = v;
  update();
}

bool OpenglRender::capture(const char* path, SnapshotFolder folder) {
  // A stopped pane gets no picture to take.
  if (stopped) return false;
  snapshotRequests.ask(path ? QString::fromUtf8(path) : QString(), std::move(folder));
  return true;
}

void OpenglRender::cleanup() {
  frameWidth = 0;
  frameHeight = 0;
  stopped = true;
  answerPendingCapture();
  if (glReady) {
    clearToBlack();
    GlYuvConverter::instance().forget(this);
    glReady = false;
  }
}

void OpenglRender::timerEvent(QTimerEvent*) { update(); }

void OpenglRender::overlaySelect() {
  paneChecked = true;
  update();
  emit checked();
}

bool OpenglRender::maskPictureSize(int* w, int* h) const {
  FrameBufferPtr picture = frameSlot.current();
  if (!picture || picture->pictureWidth <= 0 || picture->pictureHeight <= 0) return false;
  *w = picture->pictureWidth;
  *h = picture->pictureHeight;
  return true;
}

void OpenglRender::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    overlayLeftPress(event->pos());
  else if (event->button() == Qt::RightButton)
    overlayRightPress();
  update();
}

void OpenglRender::mouseDoubleClickEvent(QMouseEvent*) {
  overlayDoubleClick();
  update();
}

void OpenglRender::keyPressEvent(QKeyEvent* event) { event->accept(); }
