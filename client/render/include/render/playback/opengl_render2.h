#pragma once
// OpenglRender2: one decoded playback stream in a QOpenGLWidget (render modes
// 0 and 2). Pictures arrive on a decoder thread through displayFrame; the
// view keeps the newest and draws it when its page repaints it (every 40 ms).
// States: stopped (nothing shown), playing, paused (the last picture stays).
// A stall shows the wait animation after 6 s and reports renderTimeout once
// after 60 s. Snapshots hand the drawn picture out through captured.
#include <QOpenGLFunctions>
#include <QOpenGLWidget>

#include <atomic>
#include <string>

#include "core/frame_buffer.h"
#include "device/playback/playback_view.h"
#include "render/frame_slot.h"
#include "function/play_statistics.h"
#include "render/yuv_gl_program.h"

class QLabel;
class QPainter;
class QMovie;
class QTimer;

class OpenglRender2 : public QOpenGLWidget, protected QOpenGLFunctions, public PlaybackView {
  Q_OBJECT
 public:
  explicit OpenglRender2(QWidget* parent = nullptr);
  ~OpenglRender2() override;

  // Decoder thread. dump is not supported (no caller asks for it). -1 not
  // ready or stopped, -2 paused, 0 taken.
  int displayFrame(YuvFrameInfo* frame, int yuvStyle, bool dump);
  int displayFrame(YuvFrameInfo* frame, int yuvStyle) override { return displayFrame(frame, yuvStyle, false); }
  bool capture(const char* path) override;
  QString getDevId() const { return QString::fromStdString(devId); }
  void setDevId(const char* id) { devId = id ? id : ""; }
  void setDevId(const QString& id) override { devId = id.toStdString(); }
  bool isPaused() const { return paused; }
  bool isPlaying() const { return !stopped && !paused; }
  void setPaused(bool p) override;
  void setStopRender(bool stop) override;
  void setCheckWaitEnabled(bool on) override;
  void setChecked(bool on);
  bool isChecked() const { return paneChecked; }
  void setFullScreen(bool on);
  bool isFullScreenView() const { return m_fullScreen; }
  void setOsdText(const QString& text) override;

  PlayStatistics playStatistics;
  std::atomic<bool> stopped{true};
  std::atomic<bool> paused{false};
  bool checkWaitEnabled = true;
  std::atomic<bool> glReady{false};
  int viewIndex = -1;
  int yuvStyle = 1;
  bool paneChecked = false;
  int displayMode = 4;
  float zoomScale = 1.0f;
  int zoomOffsetX = 0, zoomOffsetY = 0;
  int viewWidth = 0, viewHeight = 0;
  QRect viewRect;
  std::string devId;
  FrameSlot frameSlot;
  // The snapshot requests waiting for the next picture drawn (a paused view
  // draws none until it plays again); each gets its own captured signal.
  SnapshotRequests snapshotRequests;
  std::string dataFolder;
  qint64 lastFrameMs = 0;
  bool glInitialized = false;
  std::atomic<int64_t> framesReceived{0};
  int64_t framesDrawn = 0;

  QLabel* waitLabel = nullptr;
  QMovie* waitMovie = nullptr;
  QLabel* messageLabel = nullptr;
  QLabel* osdLabel = nullptr;
  QTimer* replayTimeoutTimer = nullptr;

 signals:
  void updateSurface();
  void checked();
  // A snapshot request answered: frameBuf is the picture for path, or null
  // when the view stopped before it had one (the snapshot was not taken).
  void captured(QString path, FrameBufferPtr frameBuf, int viewIndex);
  void renderTimeout(int index);
  void fullScreen(bool val);
  void mouseDoubleClick();
  void mousePress(QMouseEvent* e);

 public slots:
  void cleanup();
  void onUpdate();
  void ctrlMessageLabel(QString message);
  void recordPlayVideo() override;
  void recordStopVideo(std::string devId, QString failReason) override;

 protected:
  void timerEvent(QTimerEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void initializeGL() override;
  void resizeGL(int w, int h) override;
  // Drawn over the picture at every paint (the playback views' border and overlays).
  virtual void paintOverlays(QPainter& painter) { (void)painter; }

 private:
  void initGlResources();
  // The context is about to go (or the view): its program and textures.
  void releaseGlResources();
  void setViewport(int x, int y, int w, int h);
  void fitViewport(int fw, int fh, int mode);
  void drawPendingFrame(QPainter& painter);
  void drawFrame(QPainter& painter, const FrameBufferPtr& picture);
  void drawPicture(QPainter& painter, bool upload, const FrameBuffer* picture);
  void hideWait();
  void clearToBlack();

  YuvGlProgram m_program{false};
  QImage m_lastImage;
  char* m_lastImageRgb = nullptr;
  bool m_lastWasImage = false;
  bool m_havePicture = false;
  int m_frameWidth = 0, m_frameHeight = 0;
  bool m_fullScreen = false;
  bool m_inPaint = false;
};
