#pragma once
// OpenglRender: one live stream in a pane (render modes 0 and 2).
//
// Decoder threads hand pictures in through DisplayYuvBuffer; the pane keeps
// only the newest (FrameSlot) and its owner's repaint draws it on the GUI
// thread: converted by the YUV shader (mode 0) or as an RGB QImage painted
// with QPainter (mode 2, renderFrameImage). Over the picture it draws the
// overlay editors, the selection frame, the positioning rectangle and the
// masks. It shows a wait animation when pictures stop, reports the start and
// loss of pictures (sigIsRealPlaying), a render time-out after 10 s without a
// picture (renderTimeout), and saves snapshots (captured).
//
// How it draws: the picture is made into an image of the size it is shown
// at before the repaint, off the GUI thread, and the repaint paints that
// image into the window's backing store like any widget. Mode 2 converts on
// the decoder thread that hands the picture in (yuvToScaledImage); mode 0
// hands it to the shared render thread (GlYuvConverter), which draws the
// pictures of all panes with the shader in one batch, unless the picture is
// shown no larger than it is kept: that one is converted and scaled on the
// decoder thread too, with the filter the shader would use. When the image is
// ready the pane asks LiveRenderScheduler for a repaint, so all panes with
// new pictures are painted in one pass; a picture that comes before the
// one ready was painted waits behind it and is painted in the next pass (a
// decoder can hand in two pictures a few milliseconds apart, closer than the
// passes). (One QOpenGLWidget per pane made
// every repaint an OpenGL composition of the whole window with one context
// and framebuffer per pane: more than a 40 ms tick at 64 panes on a software
// rasteriser.) Pictures with the motion grid, and snapshots, are still made
// on the GUI thread from the stored planes.
//
// Every repaint draws the last picture again (its image is kept), so
// overlays never smear over an old picture.
#include <QOpenGLFunctions>
#include <QImage>
#include <QMutex>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <deque>

#include "core/frame_buffer.h"
#include "render/frame_slot.h"
#include "render/live/network_message.h"
#include "render/live/overlay_editors.h"
#include "function/play_statistics.h"

class QLabel;
class QMovie;
class QTimer;
struct ORV_DEV_INFO;

class OpenglRender : public QWidget, protected QOpenGLFunctions, public OverlayEditors {
  Q_OBJECT
 public:
  explicit OpenglRender(QWidget* parent = nullptr);
  ~OpenglRender() override;

  // Decoder threads: one call per picture (under the stream's pane-list mutex).
  void DisplayYuvBuffer(YuvFrameInfo* frame, int yuvStyle);

  void setStopRender(bool stop);
  void startWaiting();
  // The device layer says the stream gives no pictures: the wait shows, with
  // its message at once (the one a wait shows after its time).
  void showNoPictures();
  // While held, the wait shows no message of its own (the pane tells the
  // cause: the device refused the stream).
  void holdNetworkMessage(bool held);
  // Asked before the wait's message shows: true holds it back (see NetworkMessage).
  void setNetworkMessageUntrue(std::function<bool()> untrueNow) { networkMessage.untrueNow = std::move(untrueNow); }
  bool isWaitHidden() const;
  bool isRealPlaying() const { return realPlaying; }
  // A new picture was drawn less than ms milliseconds ago (renderNowMs).
  bool drewPictureWithin(int ms) const;
  void setChecked(bool v);
  bool isChecked() const { return paneChecked; }
  // The next drawn picture is saved to path (".yuv": raw planes, no signal);
  // every request waiting for it gets it in a file of its own.
  // folder: the folder the snapshot goes into (see SnapshotFolder).
  bool capture(const char* path, SnapshotFolder folder = SnapshotFolder());
  // What the pane shows now (painted afresh).
  QImage grabFramebuffer();
  // Pictures handed in and not painted yet (two at most: one waits behind
  // the other), for the benchmark and tests.
  int picturesWaiting();

  // Written directly by the owners.
  int displayMode = 3;
  float zoomScale = 1.0f;
  ORV_DEV_INFO* device = nullptr;
  int viewIndex = -1;

  // Read by the owners and tests.
  PlayStatistics playStatistics;
  int viewWidth = 0, viewHeight = 0;
  QRect viewRect;
  std::atomic<bool> stopped{true};
  std::atomic<bool> glReady{false};
  int setupWidth = 0, setupHeight = 0;
  int yuvStyle = 1;
  bool paneChecked = false;  // the selected pane (the signal checked() announces a selecting click)
  // The snapshot requests waiting for the next picture (read by the decoder
  // threads too: a picture to be taken is kept whole); each gets its own file
  // of that picture.
  SnapshotRequests snapshotRequests;
  qint64 lastFrameMs = 0;
  bool realPlaying = false;
  bool glInitialized = false;
  int frameWidth = 0, frameHeight = 0;
  FrameSlot frameSlot;  // pendingFrame / hasNewFrame
  // Counters for the benchmark and tests.
  std::atomic<int64_t> framesReceived{0};
  int64_t framesDrawn = 0;

  QLabel* waitLabel = nullptr;
  QMovie* waitMovie = nullptr;
  QLabel* messageLabel = nullptr;
  QTimer* timeoutTimer = nullptr;
  NetworkMessage networkMessage;

 signals:
  void updateSurface();
  void checked();
  // path: the file asked for; failure: a SnapshotFailure, why the picture
  // was not written; saved: written, the file it is (the name it got, which
  // is path's, or the next free one when that was taken, and its identity).
  void captured(bool success, QString path, int viewIndex, int failure, SavedFile saved);
  void renderTimeout(int index);
  void sigIsRealPlaying(QWidget* videoForm, bool isRealPlaying);

 public slots:
  void cleanup();

 protected:
  void timerEvent(QTimerEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void initializeGL();
  void resizeGL(int w, int h);

  // OverlayEditors
  int overlayWidth() const override { return width(); }
  int overlayHeight() const override { return height(); }
  void overlaySelect() override;
  void overlayRepaint() override { update(); }
  bool maskPictureSize(int* w, int* h) const override;
  bool overlayViewKnown() const override { return setupWidth != 0 && setupHeight != 0; }
  bool gridLetterboxed() const override { return true; }
  bool gridSizeKnown(int* w, int* h) const override { return maskPictureSize(w, h); }

 private:
  void showNetworkMessage();
  bool setupGraphics(int w, int h);
  void onUpdateSurface(QPainter& painter);
  void drawFrame(QPainter& painter, const FrameBufferPtr& picture);
  void drawLastPicture(QPainter& painter);
  void drawPlaced(QPainter& painter);
  void saveCapture(QPainter& painter, const FrameBufferPtr& picture);
  // Answers a snapshot request no picture came for (the pane stopped) as not taken.
  void answerPendingCapture();
  void clearToBlack();
  void drawOverlays(QPainter& painter);
  // The image of a picture for the current mode, made now on this thread.
  QImage makeImage(const FrameBufferPtr& picture, QSize size, bool burnGrid);
  QSize shownSize(int w, int h) const;
  void storeReady(const FrameBufferPtr& picture, const QImage& image, bool shader);

  QImage m_lastImage;  // the last picture drawn, as shown
  FrameBufferPtr m_drawnSource;  // and the picture it was made of
  bool m_lastWasImage = false;
  bool m_havePicture = false;
  // The images made off the GUI thread: the oldest picture not painted yet
  // (or the last painted), and up to kMaxWaiting that came before it was
  // painted, oldest first.
  struct ReadyImage {
    FrameBufferPtr source;
    QImage image;
    bool shader = false;  // made for mode 0 (by the shader, or on the decoder thread for a picture shown smaller)
    bool drawn = false;
  };
  QMutex m_readyMutex;
  static constexpr size_t kMaxWaiting = 3;
  ReadyImage m_ready;
  std::deque<ReadyImage> m_waiting;
  // Placement inputs as last seen on the GUI thread, for the decoder threads.
  std::atomic<int> m_placeMode{3};
  std::atomic<float> m_placeZoom{1.0f};
  std::atomic<int> m_placeW{0}, m_placeH{0};
  std::atomic<bool> m_gridOn{false};
  std::atomic<bool> m_shown{false};  // hidden panes' pictures are made when shown
};
