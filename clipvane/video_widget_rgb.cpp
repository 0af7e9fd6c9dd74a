/*
 * Moves decoded pictures from the decoding thread to the screen. displayFrame() packs the planes
 * into a pool buffer under m_frameMutex and marks it taken; onUpdateSurface(), driven by
 * m_updateTimer on the GUI thread, converts the front buffer to RGB, frees it and sets the scaled
 * pixmap. The timer first starts when a frame brings a rate. Double click, Escape and mouse moves
 * leave as signals for the window to act on.
 */
#include "video_widget_rgb.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>

#include <cstring>

#include "vidaplay/vidaplay.h"

VideoWidget_RGB::VideoWidget_RGB(QWidget* parent) : QLabel(parent) {
  for (int i = 0; i < 3; ++i) m_frameBuffers.push_back(std::make_shared<FrameBuffer>());
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::All, QPalette::Window, QColor(75, 75, 75));
  setPalette(pal);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAlignment(Qt::AlignCenter);
  setScaledContents(false);
  m_updateTimer = new QTimer;
  connect(m_updateTimer, &QTimer::timeout, this, &VideoWidget_RGB::onUpdateSurface);
  // Queued, because displayFrame() emits this on the decoding thread with m_frameMutex held: a
  // timer must be started on its own thread, and the lock below would deadlock in a direct call. A
  // rate of 15 gives 1000 / 15 = 66 ms; 0 leaves the timer as it is.
  connect(this, &VideoWidget_RGB::sig_frameRateChanged, this, [this] {
    int rate;
    {
      QMutexLocker lock(&m_frameMutex);
      rate = m_frameRate;
    }
    if (rate > 0) m_updateTimer->start(1000 / rate);
  }, Qt::QueuedConnection);
}

VideoWidget_RGB::~VideoWidget_RGB() {
  m_updateTimer->stop();
  delete m_updateTimer;
}

std::vector<std::shared_ptr<FrameBuffer>> VideoWidget_RGB::buffersForTest() {
  QMutexLocker lock(&m_frameMutex);
  return m_frameBuffers;
}

int VideoWidget_RGB::frameRate() {
  QMutexLocker lock(&m_frameMutex);
  return m_frameRate;
}

void VideoWidget_RGB::displayFrame(const YuvFrameInfo* f, bool threePlane) {
  if (m_isPaused || !f) return;
  const int W = f->width, H = f->height;
  const int P0 = f->lineSize[0], P1 = f->lineSize[1], P2 = f->lineSize[2];
  // Rows are copied W bytes wide, or W / 2 for separate chroma planes, so a frame with a shorter
  // stride is dropped.
  if (W <= 0 || H <= 0 || P0 < W || !f->data[0]) return;
  if (threePlane && (!f->data[1] || !f->data[2] || P1 < W / 2 || P2 < W / 2)) return;
  if (!threePlane && (!f->data[1] || P1 < W)) return;
  QMutexLocker lock(&m_frameMutex);
  std::shared_ptr<FrameBuffer> target = m_frameBuffers.back();
  for (auto& b : m_frameBuffers)
    if (b->isFree) {
      target = b;
      break;
    }
  target->isThreePlane = threePlane;
  target->width = W;
  target->height = H;
  for (int i = 0; i < 4; ++i) target->lineSize[i] = f->lineSize[i];
  std::string& d = target->data;
  d.clear();
  auto rows = [&d](const uint8_t* plane, int stride, int count, int bytes) {
    for (int r = 0; r < count; ++r) d.append(reinterpret_cast<const char*>(plane + size_t(r) * size_t(stride)), size_t(bytes));
  };
  if (!threePlane) {
    // An unpadded picture is copied in whole planes, a padded one row by row without its padding.
    // A two-plane 1920 x 1080 picture with stride 1984 is stored as 1920 * 1080 + 1920 * 540 =
    // 3110400 bytes.
    if (P0 == W) {
      d.append(reinterpret_cast<const char*>(f->data[0]), size_t(P0) * size_t(H));
      d.append(reinterpret_cast<const char*>(f->data[1]), size_t(P1) * size_t(H / 2));
    } else {
      rows(f->data[0], P0, H, W);
      rows(f->data[1], P1, H / 2, W);
    }
  } else {
    if (P0 == W) {
      d.append(reinterpret_cast<const char*>(f->data[0]), size_t(P0) * size_t(H));
      d.append(reinterpret_cast<const char*>(f->data[2]), size_t(P2) * size_t(H / 2));
      d.append(reinterpret_cast<const char*>(f->data[1]), size_t(P1) * size_t(H / 2));
    } else {
      rows(f->data[0], P0, H, W);
      rows(f->data[2], P2, H / 2, W / 2);
      rows(f->data[1], P1, H / 2, W / 2);
    }
  }
  target->isFree = false;
  if (f->frameRate != m_frameRate) {
    m_frameRate = f->frameRate;
    emit sig_frameRateChanged();
  }
}

void VideoWidget_RGB::setPaused(bool paused) {
  if (paused == m_isPaused) return;
  m_isPaused = paused;
  if (!paused) {
    {
      QMutexLocker lock(&m_frameMutex);
      // With the rate back at 0, the next frame's rate counts as a change, so displayFrame()
      // signals and the timer stopped below runs again.
      m_frameRate = 0;
    }
    m_updateTimer->stop();
  }
}

void VideoWidget_RGB::clearFrames() {
  {
    QMutexLocker lock(&m_frameMutex);
    for (auto& b : m_frameBuffers) {
      b->isFree = true;
      b->data.clear();
    }
  }
  setPixmap(QPixmap());
}

long VideoWidget_RGB::YUV2RGB(int width, int height, int* pLineSize, char* pYuvBuffer, char* pRgbBuffer, int nBits) {
  // A stride above the width means displayFrame() removed the padding, so the sizes must describe
  // the packed lines: width 1280 gives 1280, 640 and 640.
  if (pLineSize[0] > width) {
    pLineSize[0] = width;
    pLineSize[3] = 0;
    pLineSize[1] = pLineSize[2] = width / 2;
  }
  return VP_ConvertToRGBEx(width, height, pLineSize, pYuvBuffer, pRgbBuffer, nBits);
}

void VideoWidget_RGB::onUpdateSurface() {
  QMutexLocker lock(&m_frameMutex);
  FrameBuffer& b = *m_frameBuffers.front();
  if (b.isFree) return;
  const int W = b.width, H = b.height;
  std::vector<uint8_t> rgb(size_t(W) * size_t(H) * 3);
  if (b.isThreePlane) {
    // Stored as plane 0, plane 2, plane 1; padded lines were packed.
    YUV2RGB(W, H, b.lineSize, &b.data[0], reinterpret_cast<char*>(rgb.data()), 24);
  } else {
    VP_ConvertToRGB24(W, H, b.data.data(), rgb.data());
  }
  b.isFree = true;
  // QImage borrows rgb without copying it, and needs the W * 3 because it would otherwise assume
  // lines aligned to 4 bytes.
  QImage img(rgb.data(), W, H, W * 3, QImage::Format_RGB888);
  QPixmap pix = QPixmap::fromImage(img);
  if (width() >= 1 && height() >= 1) pix = pix.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  setPixmap(pix);
  ++m_shown;
}

bool VideoWidget_RGB::event(QEvent* e) {
  // m_fullScreen changes through setFullScreen() alone, so this signal is a request for the
  // opposite state.
  if (e->type() == QEvent::MouseButtonDblClick) emit sig_fullScreen(!m_fullScreen);
  return QLabel::event(e);
}

void VideoWidget_RGB::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && m_fullScreen) emit sig_fullScreen(false);
}

void VideoWidget_RGB::mouseMoveEvent(QMouseEvent* e) {
  if (m_fullScreen) emit sig_mouseMove();
  QLabel::mouseMoveEvent(e);
}
