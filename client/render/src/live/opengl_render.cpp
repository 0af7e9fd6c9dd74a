#include "render/live/opengl_render.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QOpenGLContext>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>
#include <exception>

#include "core/dev_info.h"
#include "core/log_writer.h"
#include "core/memory_ctrl.h"
#include "render/placement.h"
#include "render/render_switches.h"
#include "widgets/skin.h"

namespace {
constexpr qint64 kStallMs = 10000;
constexpr int kNetworkMessageMs = 20000;
}  // namespace

OpenglRender::OpenglRender(QWidget* parent) : QOpenGLWidget(parent) {
  registerFrameBufferMetaType();
  qRegisterMetaType<QWidget*>("QWidget*");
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
  connect(timeoutTimer, &QTimer::timeout, this, [this] {
    if (device && device->devIsOnline == 1)
      messageLabel->setText(tr("Play failed, the current network is not strong"));
  });

  setAttribute(Qt::WA_DontCreateNativeAncestors);
  // No auto-filled background: it would clear the picture at every QPainter
  // begin; the paint fills black itself where nothing is drawn.
  QPalette pal = palette();
  pal.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::black));
  setPalette(pal);
  setStyleSheet(QStringLiteral("QOpenGLWidget {border:0px solid red}"));
  setUpdateBehavior(QOpenGLWidget::PartialUpdate);
  setAttribute(Qt::WA_MouseTracking);
}

OpenglRender::~OpenglRender() {
  if (glInitialized && context()) {
    makeCurrent();
    cleanup();
    doneCurrent();
  }
  m_lastImage = QImage();
  if (m_lastImageRgb) CMemoryCtrl::getInstance()->freeMem(m_lastImageRgb);
}

void OpenglRender::DisplayYuvBuffer(YuvFrameInfo* frame, int style) {
  if (!frame || !glReady) return;
  playStatistics.onFrame(stopped);
  if (stopped) return;
  FrameBufferPtr copy = makeFrameBuffer(frame, style);
  if (!copy) return;
  ++framesReceived;
  frameSlot.put(std::move(copy));
}

void OpenglRender::initializeGL() {
  glInitialized = true;
  initializeOpenGLFunctions();
  if (const GLubyte* s = glGetString(GL_VERSION)) writeLog(3, "GL_VERSION:%s.", reinterpret_cast<const char*>(s));
  if (const GLubyte* s = glGetString(GL_VENDOR)) writeLog(3, "GL_VENDOR:%s.", reinterpret_cast<const char*>(s));
  if (const GLubyte* s = glGetString(GL_RENDERER)) writeLog(3, "GL_RENDERER:%s.", reinterpret_cast<const char*>(s));
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &OpenglRender::cleanup, Qt::DirectConnection);
  clearToBlack();
}

void OpenglRender::clearToBlack() {
  if (!glInitialized) return;
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
}

void OpenglRender::resizeGL(int w, int h) {
  viewWidth = w - 1;
  viewHeight = h - 1;
  setupGraphics(w, h);
  if (!glReady) glViewport(0, 0, w, h);
}

bool OpenglRender::setupGraphics(int w, int h) {
  if (m_program.ready()) {
    writeLog(3, "setupGraphics:m_program already exists");
    return true;
  }
  setupWidth = w;
  setupHeight = h;
  if (!m_program.build(this, kLiveYuvFragmentShader)) {
    writeLog(3, "setupGraphics:m_program createProgram failed");
    return false;
  }
  glReady = true;
  return true;
}

void OpenglRender::paintEvent(QPaintEvent*) {
  if (!glReady) return;
  QPainter painter(this);
  if (!painter.isActive()) return;
  if (stopped) {
    painter.beginNativePainting();
    clearToBlack();
    glFlush();
    painter.endNativePainting();
  }
  onUpdateSurface(painter);
  drawOverlays(painter);
}

void OpenglRender::onUpdateSurface(QPainter& painter) {
  if (stopped) return;
  const qint64 now = renderNowMs();
  const qint64 elapsed = now - lastFrameMs;
  bool isNew = false;
  FrameBufferPtr picture = frameSlot.take(&isNew);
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
      drawFrame(painter, *picture);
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

void OpenglRender::drawFrame(QPainter& painter, FrameBuffer& picture) {
  if (!glReady) return;
  if (captureRequested) saveCapture(painter, picture);
  yuvStyle = picture.format;
  frameWidth = picture.width;
  frameHeight = picture.height;
  if (motionGridEnabled && picture.data) {
    YuvPlanes planes;
    const int64_t luma = int64_t(picture.width) * picture.height;
    planes.width = picture.width;
    planes.height = picture.height;
    planes.y = reinterpret_cast<uint8_t*>(picture.data);
    planes.yPitch = picture.width;
    if (picture.format == 0) {
      planes.u = planes.y + luma;
      planes.uPitch = picture.width;
      planes.interleaved = true;
    } else {
      planes.v = planes.y + luma;
      planes.u = planes.y + ((luma * 5) >> 2);
      planes.uPitch = planes.vPitch = picture.width / 2;
    }
    const int64_t need = picture.format == 0 ? luma + luma / 2 : luma + 2 * (picture.width / 2) * (picture.height / 2);
    if (need <= picture.used) burnGridInto(planes);
  }
  m_lastImage = QImage();
  if (m_lastImageRgb) {
    CMemoryCtrl::getInstance()->freeMem(m_lastImageRgb);
    m_lastImageRgb = nullptr;
  }
  m_lastWasImage = renderFrameImage;
  if (renderFrameImage) {
    m_lastImage = picture.toImage(&m_lastImageRgb, true);
    m_havePicture = !m_lastImage.isNull();
    drawPlaced(painter);
  } else {
    const Placement p = placePicture(displayMode, viewWidth, viewHeight, frameWidth, frameHeight, zoomScale);
    if (p.placed) viewRect = p.rect();
    painter.beginNativePainting();
    clearToBlack();
    const qreal dpr = devicePixelRatioF();
    glViewport(static_cast<int>(viewRect.x() * dpr), static_cast<int>((height() - viewRect.bottom() - 1) * dpr),
               static_cast<int>(viewRect.width() * dpr), static_cast<int>(viewRect.height() * dpr));
    m_program.drawPicture(this, picture);
    painter.endNativePainting();
    m_havePicture = true;
  }
  ++framesDrawn;
}

void OpenglRender::drawPlaced(QPainter& painter) {
  const Placement p = placePicture(displayMode, viewWidth, viewHeight, frameWidth, frameHeight, zoomScale);
  if (p.placed) viewRect = p.rect();
  if (m_lastWasImage) {
    if (rect() != viewRect) painter.fillRect(rect(), Qt::black);
    if (!m_lastImage.isNull()) painter.drawImage(viewRect, m_lastImage);
    return;
  }
  painter.beginNativePainting();
  clearToBlack();
  const qreal dpr = devicePixelRatioF();
  glViewport(static_cast<int>(viewRect.x() * dpr), static_cast<int>((height() - viewRect.bottom() - 1) * dpr),
             static_cast<int>(viewRect.width() * dpr), static_cast<int>(viewRect.height() * dpr));
  m_program.redraw(this);
  painter.endNativePainting();
}

void OpenglRender::drawLastPicture(QPainter& painter) {
  if (!m_havePicture || frameWidth <= 0 || frameHeight <= 0) return;
  if (m_lastWasImage != renderFrameImage) {
    // The render mode changed: draw the kept picture the new way.
    FrameBufferPtr picture = frameSlot.current();
    if (picture) drawFrame(painter, *picture);
    return;
  }
  drawPlaced(painter);
}

void OpenglRender::saveCapture(QPainter& painter, const FrameBuffer& picture) {
  captureRequested = false;
  bool raw = false;
  const QString path = capturePath;
  if (QFileInfo(path).suffix().compare(QLatin1String("yuv"), Qt::CaseInsensitive) == 0) {
    saveSnapshot(picture, path, &raw);
    return;
  }
  if (renderFrameImage) {
    const bool ok = saveSnapshot(picture, path, &raw);
    emit captured(ok, path, viewIndex);
    return;
  }
  const int w = picture.width, h = picture.height;
  bool ok = false;
  painter.beginNativePainting();
  GLuint fbo = 0, texture = 0;
  glGenFramebuffers(1, &fbo);
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    m_program.drawPicture(this, picture, true);
    glFinish();
    char* pixels = CMemoryCtrl::getInstance()->allocMem(4 * w * h);
    char* row = CMemoryCtrl::getInstance()->allocMem(4 * w);
    if (pixels && row) {
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
      for (int j = 0; j < h / 2; ++j) {
        char* a = pixels + static_cast<size_t>(j) * 4 * w;
        char* b = pixels + static_cast<size_t>(h - 1 - j) * 4 * w;
        memcpy(row, a, 4 * w);
        memcpy(a, b, 4 * w);
        memcpy(b, row, 4 * w);
      }
      QImage image(reinterpret_cast<const uchar*>(pixels), w, h, 4 * w, QImage::Format_RGBA8888);
      ok = image.save(path);
    }
    if (pixels) CMemoryCtrl::getInstance()->freeMem(pixels);
    if (row) CMemoryCtrl::getInstance()->freeMem(row);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
  glViewport(0, 0, viewWidth, viewHeight);
  glDeleteFramebuffers(1, &fbo);
  glDeleteTextures(1, &texture);
  painter.endNativePainting();
  emit captured(ok, path, viewIndex);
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
    painter.setPen(QPen(paneChecked ? Qt::green : Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(QPoint(1, 0), QPoint(width() - 2, height() - 2)));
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
  update();
}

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

bool OpenglRender::capture(const char* path) {
  capturePath = path ? QString::fromUtf8(path) : QString();
  captureRequested = true;
  return true;
}

void OpenglRender::cleanup() {
  frameWidth = 0;
  frameHeight = 0;
  stopped = true;
  if (glReady) {
    if (context() && QOpenGLContext::currentContext() != context()) makeCurrent();
    clearToBlack();
    m_program.destroy(this);
    glReady = false;
  }
}

void OpenglRender::onUpdate() {
  if (!stopped) update();
}

void OpenglRender::timerEvent(QTimerEvent*) { update(); }

void OpenglRender::overlaySelect() {
  paneChecked = true;
  update();
  emit checked();
}

bool OpenglRender::maskPictureSize(int* w, int* h) const {
  FrameBufferPtr picture = frameSlot.current();
  if (!picture || picture->width <= 0 || picture->height <= 0) return false;
  *w = picture->width;
  *h = picture->height;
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
