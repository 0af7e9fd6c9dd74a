#pragma once
// OpenglRender2: one decoded playback stream in a view of the OpenGL render
// modes (0 and 2). Pictures arrive on a decoder thread through displayFrame,
// which keeps only the pixels the view can show and makes, on that thread,
// the image of the picture at the size it is shown at (the frame image's
// conversion; in mode 0 the same for a picture shown smaller than it is, and
// the playback shader on the shared render thread for one shown larger). The
// view paints that image with the window's own painter: no whole picture is
// copied or converted on the GUI thread, and the window is not composed by
// OpenGL at every repaint (see GlYuvConverter), as the live panes do it.
// New pictures are painted in one pass with the other views' (see
// LiveRenderScheduler). A hidden view keeps its newest picture and makes its
// image when it is shown.
// States: stopped (nothing shown), playing, paused (the last picture stays).
// A stall shows the wait animation after 6 s and reports renderTimeout once
// after 60 s. Snapshots hand the drawn picture out through captured.
#include <QImage>
#include <QMutex>
#include <QWidget>

#include <atomic>
#include <string>

#include "core/frame_buffer.h"
#include "device/playback/playback_view.h"
#include "render/frame_slot.h"
#include "function/play_statistics.h"

class QLabel;
class QPainter;
class QMovie;
class QTimer;

class OpenglRender2 : public QWidget, public PlaybackView {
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
  // What the view shows now (picture and overlays), as the screen has it.
  QImage grabFramebuffer() { return grab().toImage(); }
  // True when the view drew a new picture in the last ms milliseconds.
  bool drewPictureWithin(int ms) const;

  PlayStatistics playStatistics;
  std::atomic<bool> stopped{true};
  std::atomic<bool> paused{false};
  bool checkWaitEnabled = true;
  // The view takes pictures once it has its size (it was shown).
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
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  // Drawn over the picture at every paint (the playback views' border and overlays).
  virtual void paintOverlays(QPainter& painter) { (void)painter; }

 private:
  // A picture with the image made of it for the mode it was made in.
  struct Ready {
    FrameBufferPtr source;
    QImage image;
    bool shader = false;
    bool drawn = false;
  };
  // The size a picture of w x h is shown at now (empty when unknown).
  QSize shownSize(int w, int h) const;
  // The image of a picture at the shown size, in the mode now (see the top).
  QImage makeImage(const FrameBufferPtr& picture, QSize size, bool shader);
  void storeReady(FrameBufferPtr picture, QImage image, bool shader);
  // The picture to draw that was not drawn yet and its image; false when none.
  bool takeNew(FrameBufferPtr* picture, QImage* image);
  void drawPendingFrame(QPainter& painter);
  void drawFrame(QPainter& painter, const FrameBufferPtr& picture, const QImage& image);
  void drawShown(QPainter& painter);
  void hideWait();

  QMutex m_readyMutex;
  Ready m_ready;
  // What the painting last placed the picture with, read by decoder threads.
  std::atomic<int> m_placeMode{4}, m_placeW{0}, m_placeH{0}, m_placeX{0}, m_placeY{0};
  std::atomic<float> m_placeZoom{1.0f};
  std::atomic<bool> m_shown{false};
  FrameBufferPtr m_drawnSource;  // the picture m_lastImage was made of
  QImage m_lastImage;
  bool m_lastShader = false;
  bool m_havePicture = false;
  qint64 m_lastDrawnMs = 0;  // when a new picture was last drawn
  int m_frameWidth = 0, m_frameHeight = 0;
  bool m_fullScreen = false;
  bool m_inPaint = false;
};
