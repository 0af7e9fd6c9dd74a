#pragma once
// D3DRender2: the Direct3D twin of OpenglRender2 (render mode 1) on our
// software Direct3D 9. Each picture is drawn and presented at once on the
// decoder thread; the presented picture reaches the screen through the view's
// paint event. While paused, the first picture after the pause is kept as a
// copy of its pixels (never as the decoder's plane pointers, which are only
// valid during the callback) and shown again by repaints. Digital zoom
// presents a part of the back buffer. The view is abstract: VideoWidget_D3D
// implements setOsdText.
#include <QMutex>
#include <QPixmap>
#include <QWidget>

#include <atomic>
#include <string>

#include "core/frame_buffer.h"
#include "device/playback/playback_view.h"
#include "render/d3d_presenter.h"
#include "render/frame_slot.h"
#include "function/play_statistics.h"

class QLabel;
class QPainter;
class QMovie;
class QTimer;

class D3DRender2 : public QWidget, public PlaybackView {
  Q_OBJECT
 public:
  explicit D3DRender2(QWidget* parent = nullptr);
  ~D3DRender2() override;

  // Decoder thread: -1 no picture or stopped, -2 paused, else the drawing result
  // (0 shown, -1 empty picture, -2 no surface, -3 lock failed, -4 no device,
  // -5 lost present, -6 device lost, -7 re-creation failed).
  int displayFrame(YuvFrameInfo* frame, int yuvStyle) override;
  bool capture(const char* path) override;
  QString getDevId() const;
  void setDevId(const char* id);
  void setDevId(const QString& id) override { setDevId(id.toStdString().c_str()); }
  bool isPaused() const { return paused; }
  bool isPlaying() const { return !stopped && !paused; }
  void setPaused(bool p) override;
  void setStopRender(bool stop) override;
  void setCheckWaitEnabled(bool on) override;
  void setChecked(bool on);
  bool isChecked() const { return paneChecked; }
  void setFullScreen(bool on);
  void recordPlayVideo() override;
  void recordStopVideo(std::string devId, QString failReason) override;
  void setOsdText(const QString& text) override = 0;

  PlayStatistics playStatistics;
  std::atomic<bool> stopped{true};
  std::atomic<bool> paused{false};
  std::atomic<bool> checkWaitEnabled{true};
  int viewIndex = -1;
  std::atomic<bool> paneChecked{false};
  std::atomic<int> displayMode{4};
  std::atomic<float> zoomScale{1.0f};
  // The snapshot requests waiting for the next picture shown (a paused view
  // shows none until it plays again); each gets its own captured signal.
  SnapshotRequests snapshotRequests;
  std::string dataFolder;
  std::atomic<qint64> lastFrameMs{0};
  int pageKind = -1;  // 0 local-file playback, 1 device playback

  // The zoom state, written by VideoWidget_D3D on the GUI thread.
  std::atomic<bool> digitalZoom{false};
  QMutex zoomMutex;
  double zoomFactor = 1.0;
  int zoomPointX = 0, zoomPointY = 0;
  double zoomFramePointX = 0, zoomFramePointY = 0;
  double zoomRect[4] = {0, 0, 0, 0};  // x, y, w, h in picture pixels

  std::atomic<bool> paintOnScreen{false};
  std::atomic<bool> pauseFrameKept{false};
  std::atomic<int> viewWidth{0}, viewHeight{0};
  d3d9::RECT destRect;
  std::atomic<bool> showPending{false};
  d3d9::HWND hwnd = 0;
  D3dPresenter presenter;
  std::atomic<int64_t> framesDrawn{0};
  int lastWidth() const { return presenter.surfaceWidth(); }
  int lastHeight() const { return presenter.surfaceHeight(); }

  QLabel* waitLabel = nullptr;
  QMovie* waitMovie = nullptr;
  QLabel* messageLabel = nullptr;
  QLabel* osdLabel = nullptr;
  QTimer* replayTimeoutTimer = nullptr;
  QTimer* waitCheckTimer = nullptr;

 signals:
  void checked();
  // A snapshot request answered: frameBuf is the picture for path, or null
  // when the view stopped before it had one (the snapshot was not taken).
  void captured(QString path, FrameBufferPtr frameBuf, int viewIndex);
  void renderTimeout(int index);
  void fullScreen(bool val);
  void mouseDoubleClick();
  void mousePress(QMouseEvent* e);

 public slots:
  void onCheckWiatTimer();
  void cleanup();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

  int DisplayYuvBuffer(const YuvFrameInfo* frame, int yuvStyle);
  // Drawn over the picture at every paint (the playback views' border and overlays).
  virtual void paintOverlays(QPainter& painter) { (void)painter; }

 private:
  void hideWait();
  void setScreenPainting(bool on);

  std::string m_devId;
  mutable QMutex m_devIdMutex;
  FrameBuffer m_pauseFrame;  // pixels of the first picture while paused
  int m_pauseStyle = 1;
  bool m_pausePresented = false;
  bool m_fullScreen = false;
};
