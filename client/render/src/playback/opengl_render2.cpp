#include "render/playback/opengl_render2.h"

#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QOpenGLContext>
#include <QPainter>
#include <QSurfaceFormat>
#include <QTimer>
#include <QVBoxLayout>

#include "core/log_writer.h"
#include "core/memory_ctrl.h"
#include "render/placement.h"
#include "render/render_switches.h"
#include "widgets/skin.h"
#include "core/log_categories.h"

namespace {
constexpr qint64 kWaitMs = 6000;
constexpr qint64 kTimeoutMs = 60000;
}  // namespace

OpenglRender2::OpenglRender2(QWidget* parent) : QOpenGLWidget(parent) {
  registerFrameBufferMetaType();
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
  // No auto-filled background (see OpenglRender).
  QPalette pal = palette();
  pal.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::black));
  setPalette(pal);
  setStyleSheet(QStringLiteral("QOpenGLWidget {border:0px solid red}"));
  setUpdateBehavior(QOpenGLWidget::PartialUpdate);
  QSurfaceFormat fmt;
  fmt.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  fmt.setDepthBufferSize(24);
  fmt.setStencilBufferSize(8);
  fmt.setVersion(2, 0);  // the shader uses luminance textures: a compatibility context
  setFormat(fmt);
}

OpenglRender2::~OpenglRender2() {
  retireView();  // no decoder thread draws into this view from here on
  if (glInitialized && context()) {
    makeCurrent();
    cleanup();
    doneCurrent();
  }
  // The base class destroys the context after this body: its
  // aboutToBeDestroyed must not call cleanup() of a view that is gone.
  if (context()) disconnect(context(), nullptr, this, nullptr);
  m_lastImage = QImage();
  if (m_lastImageRgb) CMemoryCtrl::getInstance()->freeMem(m_lastImageRgb);
}

void OpenglRender2::initializeGL() {
  glInitialized = true;
  initializeOpenGLFunctions();
  if (const GLubyte* s = glGetString(GL_VERSION)) writeLog(3, "OpenGL:GL_VERSION %s.", reinterpret_cast<const char*>(s));
  if (const GLubyte* s = glGetString(GL_VENDOR)) writeLog(3, "OpenGL:GL_VENDOR %s.", reinterpret_cast<const char*>(s));
  if (const GLubyte* s = glGetString(GL_RENDERER))
    writeLog(3, "OpenGL:GL_RENDERER %s.", reinterpret_cast<const char*>(s));
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &OpenglRender2::releaseGlResources,
          Qt::DirectConnection);
  clearToBlack();
  // Qt may make a view's context anew (at a change of its window or at its
  // show, when the application does not share its contexts) and calls
  // initializeGL again, but resizeGL only when the size changed: the program
  // is built for each context here, or the view would refuse every picture.
  initGlResources();
}

void OpenglRender2::clearToBlack() {
  if (!glInitialized) return;
  // Opaque: the view's frame buffer is composed into its window with its
  // alpha, and a clear alpha of 0 let whatever lies behind the view show
  // through the bars beside or above a fitted picture.
  glClearColor(0, 0, 0, 1);
  glDisable(GL_SCISSOR_TEST);  // a painter's clip must not leave parts uncleared
  glClear(GL_COLOR_BUFFER_BIT);
}

void OpenglRender2::initGlResources() {
  if (m_program.ready()) return;
  for (GLenum name : {GL_VERSION, GL_VENDOR, GL_RENDERER, GL_EXTENSIONS}) {
    const GLubyte* s = glGetString(name);
    const char* label = name == GL_VERSION ? "Version" : name == GL_VENDOR ? "Vendor" : name == GL_RENDERER ? "Renderer" : "Extensions";
    qCDebug(lcRender, "GL %s = %s", label, s ? reinterpret_cast<const char*>(s) : "");
  }
  if (m_program.build(this, kPlaybackYuvFragmentShader)) glReady = true;
}

void OpenglRender2::resizeGL(int w, int h) {
  viewWidth = w - 1;
  viewHeight = h - 1;
  initGlResources();
  setViewport(zoomOffsetX, zoomOffsetY, viewWidth, viewHeight);
}

void OpenglRender2::setViewport(int x, int y, int w, int h) {
  if (!renderFrameImage) {
    const qreal dpr = devicePixelRatioF();
    glViewport(static_cast<int>(x * dpr), static_cast<int>((height() - (y + h)) * dpr), static_cast<int>(w * dpr),
               static_cast<int>(h * dpr));
  }
  viewRect = QRect(x, y, w, h);
}

void OpenglRender2::fitViewport(int fw, int fh, int mode) {
  const Placement p = placePicture(mode, viewWidth, viewHeight, fw, fh, zoomScale, zoomOffsetX, zoomOffsetY);
  if (p.placed) setViewport(p.x, p.y, p.width, p.height);
}

int OpenglRender2::displayFrame(YuvFrameInfo* frame, int style, bool dump) {
  (void)dump;
  if (!frame || !glReady) return -1;
  const bool isStopped = stopped, isPaused = paused;
  playStatistics.onFrame(isStopped || isPaused);
  if (isStopped) return -1;
  if (isPaused) return -2;
  FrameBufferPtr copy = makeFrameBuffer(frame, style);
  if (!copy) return -1;
  ++framesReceived;
  frameSlot.put(std::move(copy));
  return 0;
}

void OpenglRender2::paintEvent(QPaintEvent*) {
  // What a paint sets off (a stop, a restart) must not paint this view again
  // inside this paint: a nested painter ends the view's one paint engine
  // under the outer painter.
  const bool nested = m_inPaint;
  m_inPaint = true;
  {
    QPainter painter(this);
    if (painter.isActive()) {
      // The whole frame buffer black first, by GL: it is kept between paints,
      // and the painter's fillRect after the green selection frame of the
      // last paint filled with the frame's colour (the bars came out green).
      painter.beginNativePainting();
      clearToBlack();
      painter.endNativePainting();
      drawPendingFrame(painter);
      if (painter.isActive() && painter.paintEngine()) paintOverlays(painter);
    }
  }
  m_inPaint = nested;
  QOpenGLWidget::paintEvent(nullptr);
}

void OpenglRender2::hideWait() {
  waitMovie->stop();
  waitLabel->hide();
  messageLabel->hide();
  messageLabel->clear();
  replayTimeoutTimer->stop();
}

void OpenglRender2::drawPendingFrame(QPainter& painter) {
  if (stopped) return;  // black already
  if (paused) {
    drawPicture(painter, false, nullptr);  // the previous picture stays
    return;
  }
  const qint64 now = renderNowMs();
  const qint64 elapsed = now - lastFrameMs;
  bool isNew = false;
  FrameBufferPtr picture = frameSlot.take(&isNew);
  if (isNew && picture) {
    if (!waitLabel->isHidden()) hideWait();
    lastFrameMs = now;
    drawFrame(painter, picture);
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
  drawPicture(painter, false, nullptr);
}

void OpenglRender2::drawFrame(QPainter& painter, const FrameBufferPtr& picture) {
  if (!glReady) return;
  if (snapshotRequests.waiting())
    for (const QString& path : snapshotRequests.takeAll()) emit captured(path, picture, viewIndex);
  yuvStyle = picture->format;
  m_frameWidth = picture->width;
  m_frameHeight = picture->height;
  drawPicture(painter, true, picture.get());
  ++framesDrawn;
}

void OpenglRender2::drawPicture(QPainter& painter, bool upload, const FrameBuffer* picture) {
  if (!upload && !m_havePicture) return;  // nothing shown yet: black already
  if (upload) {
    m_lastImage = QImage();
    if (m_lastImageRgb) {
      CMemoryCtrl::getInstance()->freeMem(m_lastImageRgb);
      m_lastImageRgb = nullptr;
    }
    m_lastWasImage = renderFrameImage;
    if (m_lastWasImage) m_lastImage = picture->toImage(&m_lastImageRgb, true);
  } else if (m_lastWasImage != renderFrameImage) {
    FrameBufferPtr current = frameSlot.current();
    if (current) drawPicture(painter, true, current.get());
    return;
  }
  fitViewport(m_frameWidth, m_frameHeight, displayMode);
  if (m_lastWasImage) {
    if (!m_lastImage.isNull()) painter.drawImage(viewRect, m_lastImage);
    m_havePicture = !m_lastImage.isNull();
    return;
  }
  painter.beginNativePainting();
  clearToBlack();
  setViewport(viewRect.x(), viewRect.y(), viewRect.width(), viewRect.height());
  if (upload)
    m_program.drawPicture(this, *picture);
  else
    m_program.redraw(this);
  painter.endNativePainting();
  m_havePicture = true;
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
  } else if (checkWaitEnabled) {
    lastFrameMs = renderNowMs();
  }
  frameSlot.clearNew();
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
  QOpenGLWidget::mousePressEvent(event);
}

void OpenglRender2::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit mouseDoubleClick();
}

void OpenglRender2::cleanup() {
  stopped = true;
  paused = false;
  releaseGlResources();
}

void OpenglRender2::releaseGlResources() {
  // The context goes: what it held goes with it. The view stays as it was
  // (playing, paused or stopped); the next context builds the program again
  // and the next picture is uploaded into it.
  if (context() && QOpenGLContext::currentContext() != context()) makeCurrent();
  clearToBlack();
  if (glReady) {
    m_program.destroy(this);
    glReady = false;
  }
  m_havePicture = false;
}

void OpenglRender2::onUpdate() {
  if (!stopped && !paused) update();
}

void OpenglRender2::ctrlMessageLabel(QString message) { messageLabel->setText(message); }

void OpenglRender2::recordPlayVideo() { playStatistics.start(0); }

void OpenglRender2::recordStopVideo(std::string id, QString failReason) { playStatistics.finishPlayBack(id, failReason); }

void OpenglRender2::timerEvent(QTimerEvent*) { update(); }
