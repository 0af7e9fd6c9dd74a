#include "render/playback/opengl_render2.h"

#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "render/gl_yuv_converter.h"
#include "render/live/live_render_scheduler.h"
#include "render/placement.h"
#include "render/yuv_image.h"
#include "render/render_switches.h"
#include "widgets/skin.h"
#include "core/log_categories.h"

namespace {
constexpr qint64 kWaitMs = 6000;
constexpr qint64 kTimeoutMs = 60000;
}  // namespace

OpenglRender2::OpenglRender2(QWidget* parent) : QWidget(parent) {
  registerFrameBufferMetaType();
  LiveRenderScheduler::instance();  // made on the GUI thread
  qRegisterMetaType<char*>("char*");
  setContextMenuPolicy(Qt::CustomContextMenu);
  auto* layout = new QVBoxLayout(this);
  layout->addStretch();
  waitLabel = new QLabel(this);
  waitLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
  waitLabel->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  waitLabel->setStyleSheet(QStringLiteral("QLabel {background: transparent; border:none}"));
  waitMovie = new QMovie(waitMoviePath(skin::kPlayback), QByteArray(), this);
  waitMovie->setScaledSize(QSize(32, 32));
  waitLabel->setMovie(waitMovie);
  waitLabel->hide();
  layout->addWidget(waitLabel);
  messageLabel = new QLabel(this);
  messageLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
  messageLabel->setStyleSheet(
      QStringLiteral("QLabel {color: #FFFFFF; font-size: 14pt; font-weight: Bold;border:none}"));
  messageLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  messageLabel->hide();
  layout->addWidget(messageLabel);
  layout->addStretch();
  osdLabel = new QLabel(this);
  osdLabel->setStyleSheet(QStringLiteral("QLabel{color:white;font:bold 14px;}"));
  osdLabel->setFont(font());
  layout->addWidget(osdLabel);

  replayTimeoutTimer = new QTimer(this);
  replayTimeoutTimer->setSingleShot(true);
  connect(replayTimeoutTimer, &QTimer::timeout, this,
          [this] { messageLabel->setText(tr("Replay failed, unknown reasons")); });

  setAttribute(Qt::WA_DontCreateNativeAncestors);
  // Every paint covers the whole view (the picture and black around it, or
  // black), so no background is erased first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  QPalette pal = palette();
  pal.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::black));
  setPalette(pal);
}

OpenglRender2::~OpenglRender2() {
  retireView();  // no decoder thread draws into this view from here on
  LiveRenderScheduler::instance().forget(this);
}

void OpenglRender2::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The view as the placement keeps it: one pixel less each way.
  viewWidth = width() - 1;
  viewHeight = height() - 1;
  m_placeW = viewWidth;
  m_placeH = viewHeight;
  // The shader of mode 0 runs on the shared render thread, started here on
  // the GUI thread; without OpenGL the pictures are converted as images.
  if (!renderFrameImage) GlYuvConverter::instance().start();
  glReady = true;
}

void OpenglRender2::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  m_shown = true;
}

void OpenglRender2::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  m_shown = false;
}

QSize OpenglRender2::shownSize(int w, int h) const {
  if (m_placeW <= 0 || m_placeH <= 0) return QSize();
  const Placement p = placePicture(m_placeMode, m_placeW, m_placeH, w, h, m_placeZoom, m_placeX, m_placeY);
  return p.placed ? p.rect().size() : QSize();
}

QImage OpenglRender2::makeImage(const FrameBufferPtr& picture, QSize size, bool shader) {
  if (!picture) return QImage();
  // Frame image: converted at the shown size (at the picture's own when it
  // is shown larger; the painter enlarges it).
  if (!shader) return yuvToScaledImage(*picture, size);
  if (size.isValid() && size.width() <= picture->width && size.height() <= picture->height) {
    // Shown no larger than it is kept: the filter the shader would sample it
    // with (the nearest texel below half the size, else the linear mix).
    const bool nearest = size.width() * 2 < picture->width && size.height() * 2 < picture->height;
    return nearest ? yuvToScaledImage(*picture, size) : yuvToSmoothImage(*picture, size);
  }
  // Shown larger: the playback shader enlarges it on the render thread.
  if (size.isValid() && GlYuvConverter::instance().ready()) {
    QImage image = GlYuvConverter::instance().convertNow(picture, size, false, GlYuvConverter::Shader::Playback);
    if (!image.isNull()) return image;
  }
  return yuvToScaledImage(*picture, size);
}

void OpenglRender2::storeReady(FrameBufferPtr picture, QImage image, bool shader) {
  QMutexLocker lock(&m_readyMutex);
  if (!picture) {
    m_ready = Ready();
    return;
  }
  m_ready.source = std::move(picture);
  m_ready.image = std::move(image);
  m_ready.shader = shader;
  m_ready.drawn = false;
}

int OpenglRender2::displayFrame(YuvFrameInfo* frame, int style, bool dump) {
  (void)dump;
  if (!frame || !glReady) return -1;
  const bool isStopped = stopped, isPaused = paused;
  playStatistics.onFrame(isStopped || isPaused);
  if (isStopped) return -1;
  if (isPaused) return -2;
  if (!m_shown) {
    // Hidden: the newest picture is kept whole; its image is made when the
    // view is shown again.
    FrameBufferPtr copy = makeFrameBuffer(frame, style);
    if (!copy) return -1;
    ++framesReceived;
    storeReady(nullptr, QImage(), false);
    frameSlot.put(std::move(copy));
    return 0;
  }
  const QSize size = shownSize(frame->width, frame->height);
  // Only the pixels the view can show are kept (a snapshot takes the whole picture).
  const int step = snapshotRequests.waiting() ? 1 : pictureStep(frame->width, frame->height, size.width(), size.height());
  FrameBufferPtr copy = makeFrameBuffer(frame, style, step);
  if (!copy) return -1;
  ++framesReceived;
  const bool shader = !renderFrameImage;
  QImage image = makeImage(copy, size, shader);
  // Stored before it is put: a repaint never finds the picture new without its image.
  storeReady(copy, std::move(image), shader);
  frameSlot.put(std::move(copy));
  LiveRenderScheduler::instance().schedule(this);
  return 0;
}

void OpenglRender2::paintEvent(QPaintEvent*) {
  // What a paint sets off (a stop, a restart) must not paint this view again
  // inside this paint.
  const bool nested = m_inPaint;
  m_inPaint = true;
  {
    QPainter painter(this);
    if (painter.isActive()) {
      m_placeMode = displayMode;
      m_placeZoom = zoomScale;
      m_placeX = zoomOffsetX;
      m_placeY = zoomOffsetY;
      drawPendingFrame(painter);
      if (painter.isActive()) paintOverlays(painter);
    }
  }
  m_inPaint = nested;
}

void OpenglRender2::hideWait() {
  waitMovie->stop();
  waitLabel->hide();
  messageLabel->hide();
  messageLabel->clear();
  replayTimeoutTimer->stop();
}

bool OpenglRender2::takeNew(FrameBufferPtr* picture, QImage* image) {
  const bool shader = !renderFrameImage;
  {
    // The image made off the GUI thread, when it is of the mode now.
    QMutexLocker lock(&m_readyMutex);
    if (m_ready.source && !m_ready.drawn && m_ready.shader == shader && m_ready.source != m_drawnSource) {
      *picture = m_ready.source;
      *image = m_ready.image;
      m_ready.drawn = true;
      if (frameSlot.current() == *picture) frameSlot.clearNew();
      return true;
    }
  }
  // A picture that got no image (the view was hidden, or the mode changed):
  // its image is made here, once.
  bool isNew = false;
  FrameBufferPtr p = frameSlot.take(&isNew);
  if (!isNew || !p || p == m_drawnSource) return false;
  *picture = p;
  *image = makeImage(p, shownSize(p->pictureWidth, p->pictureHeight), shader);
  return true;
}

void OpenglRender2::drawPendingFrame(QPainter& painter) {
  if (stopped) {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  if (paused) {
    drawShown(painter);  // the previous picture stays
    return;
  }
  const qint64 now = renderNowMs();
  const qint64 elapsed = now - lastFrameMs;
  FrameBufferPtr picture;
  QImage image;
  if (takeNew(&picture, &image)) {
    if (!waitLabel->isHidden()) hideWait();
    lastFrameMs = now;
    m_lastDrawnMs = now;
    drawFrame(painter, picture, image);
    return;
  }
  if (checkWaitEnabled) {
    if (waitLabel->isHidden() && elapsed > kWaitMs) {
      waitMovie->start();
      waitLabel->show();
      messageLabel->show();
    }
    if (lastFrameMs != 0 && elapsed > kTimeoutMs) {
      lastFrameMs = 0;
      // Handed over after this paint: the handler stops or restarts the replay.
      QMetaObject::invokeMethod(this, [this] { emit renderTimeout(viewIndex); }, Qt::QueuedConnection);
    }
  }
  drawShown(painter);
}

void OpenglRender2::drawFrame(QPainter& painter, const FrameBufferPtr& picture, const QImage& image) {
  // A picture kept at a step is not the whole picture: the snapshot is taken
  // of the next one, which is handed in whole.
  if (snapshotRequests.waiting() && picture->step == 1)
    for (const QString& path : snapshotRequests.takeAll()) emit captured(path, picture, viewIndex);
  yuvStyle = picture->format;
  m_frameWidth = picture->pictureWidth > 0 ? picture->pictureWidth : picture->width;
  m_frameHeight = picture->pictureHeight > 0 ? picture->pictureHeight : picture->height;
  m_drawnSource = picture;
  m_lastImage = image;
  m_lastShader = !renderFrameImage;
  m_havePicture = !m_lastImage.isNull();
  drawShown(painter);
  ++framesDrawn;
}

void OpenglRender2::drawShown(QPainter& painter) {
  if (m_havePicture && m_lastShader != !renderFrameImage && m_drawnSource) {
    // The render mode changed: the kept picture the new way.
    m_lastShader = !renderFrameImage;
    m_lastImage = makeImage(m_drawnSource, shownSize(m_frameWidth, m_frameHeight), m_lastShader);
    m_havePicture = !m_lastImage.isNull();
  }
  if (!m_havePicture) {
    painter.fillRect(rect(), Qt::black);  // nothing shown yet
    return;
  }
  const Placement p =
      placePicture(displayMode, viewWidth, viewHeight, m_frameWidth, m_frameHeight, zoomScale, zoomOffsetX, zoomOffsetY);
  if (p.placed) viewRect = p.rect();
  // Black only where the picture leaves the view uncovered (the bars of a
  // kept aspect ratio, the last row and column): a fill of the whole view
  // under every picture costs as much as the picture.
  if (!viewRect.contains(rect()))
    for (const QRect& bar : QRegion(rect()).subtracted(QRegion(viewRect))) painter.fillRect(bar, Qt::black);
  if (m_lastImage.size() == viewRect.size())
    painter.drawImage(viewRect.topLeft(), m_lastImage);
  else
    painter.drawImage(viewRect, m_lastImage);
}

bool OpenglRender2::drewPictureWithin(int ms) const {
  if (stopped || m_lastDrawnMs == 0) return false;
  const qint64 since = renderNowMs() - m_lastDrawnMs;
  return since >= 0 && since < ms;
}

bool OpenglRender2::capture(const char* path) {
  // A stopped view shows no replay: the next picture it gets is another
  // replay's, so a snapshot is refused until one plays.
  if (stopped) return false;
  snapshotRequests.ask(path ? QString::fromUtf8(path) : QString());
  return true;
}

void OpenglRender2::setPaused(bool p) {
  paused = p;
  if (p)
    hideWait();
  else if (checkWaitEnabled)
    lastFrameMs = renderNowMs();
}

void OpenglRender2::setStopRender(bool stop) {
  stopped = stop;
  if (stop) {
    // The requests still waiting asked for this replay's picture; the next
    // replay's is none of theirs. Each is answered now as not taken (no
    // picture), so the one who asked is not left waiting.
    for (const QString& path : snapshotRequests.takeAll()) emit captured(path, FrameBufferPtr(), viewIndex);
    hideWait();
    m_havePicture = false;
    m_lastImage = QImage();
    m_drawnSource.reset();
    m_lastDrawnMs = 0;
  } else if (checkWaitEnabled) {
    lastFrameMs = renderNowMs();
  }
  frameSlot.clearNew();
  storeReady(nullptr, QImage(), false);
  if (m_inPaint)
    update();
  else
    repaint();
}

void OpenglRender2::setCheckWaitEnabled(bool on) {
  checkWaitEnabled = on;
  if (on) lastFrameMs = renderNowMs();
}

void OpenglRender2::setChecked(bool on) {
  paneChecked = on;
  update();
}

void OpenglRender2::setFullScreen(bool on) {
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

void OpenglRender2::setOsdText(const QString& text) {
  if (osdLabel) osdLabel->setText(text);
}

void OpenglRender2::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && m_fullScreen) {
    m_fullScreen = false;
    emit fullScreen(false);
    update();
  }
}

void OpenglRender2::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit checked();
  QWidget::mousePressEvent(event);
}

void OpenglRender2::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit mouseDoubleClick();
}

void OpenglRender2::cleanup() {
  stopped = true;
  paused = false;
  storeReady(nullptr, QImage(), false);
  m_havePicture = false;
  m_lastImage = QImage();
  m_drawnSource.reset();
}

void OpenglRender2::onUpdate() {
  if (!stopped && !paused) update();
}

void OpenglRender2::ctrlMessageLabel(QString message) { messageLabel->setText(message); }

void OpenglRender2::recordPlayVideo() { playStatistics.start(0); }

void OpenglRender2::recordStopVideo(std::string id, QString failReason) { playStatistics.finishPlayBack(id, failReason); }

void OpenglRender2::timerEvent(QTimerEvent*) { update(); }
