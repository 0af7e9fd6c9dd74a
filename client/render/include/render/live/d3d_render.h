#pragma once
// D3DRender: the Direct3D twin of OpenglRender (render mode 1), on our
// software Direct3D 9 (platform/d3d9).
//
// Each picture is drawn at once on the decoder thread that delivers it: copied
// into a YV12 or NV12 surface, stretched into the back buffer (the picture's
// size) at the placement rectangle, overlays and frame drawn with the line
// drawer, and presented over the whole pane (a source rectangle for the
// digital zoom). The presented picture reaches the screen through the pane's
// paint event. A one-second timer watches for missing pictures (6 s), lost
// devices are re-created, and lock and present failures are counted.
//
// Differences from the Windows form, on purpose:
//  - the pane's attribute changes happen on the GUI thread (queued); the
//    decoder thread only sets an atomic flag;
//  - drawing, presenting and releasing the Direct3D objects are serialised
//    (D3dPresenter::lock), so a stop or destruction never races a draw;
//  - a stopped pane that still receives a late picture does not report
//    itself playing;
//  - the motion grid is burnt into the pane's own surface copy, never into
//    the decoder's picture (which the decoder may still use as a reference).
#include <QMutex>
#include <QStringList>
#include <QWidget>

#include <atomic>

#include "render/d3d_presenter.h"
#include "render/frame_slot.h"
#include "render/live/network_message.h"
#include "render/live/overlay_editors.h"
#include "function/play_statistics.h"

class QLabel;
class QMovie;
class QTimer;
struct ORV_DEV_INFO;

class D3DRender : public QWidget, public OverlayEditors {
  Q_OBJECT
 public:
  explicit D3DRender(QWidget* parent = nullptr);
  ~D3DRender() override;

  // Decoder threads. 0 drawn; -1 no picture or stopped; -2 no surface; -3 lock
  // failed; -4 no device; -5 present reported a lost device; -6 device lost;
  // -7 device could not be re-created.
  int DisplayYuvBuffer(YuvFrameInfo* frame, int yuvStyle);
  // Presents the current surface again (after a geometry change).
  void repaintSurface();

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
  void setChecked(bool v);
  bool isChecked() const { return paneChecked; }
  // folder: the folder the snapshot goes into (see SnapshotFolder).
  bool capture(const char* path, SnapshotFolder folder = SnapshotFolder());

  // Written directly by the owners.
  std::atomic<int> displayMode{3};
  // The suspend flag: while set, DisplayYuvBuffer drops each picture it is
  // handed (-1) and presents nothing. The grid sets it around a change of its layout
  // (GUI thread), so no picture is drawn at the old geometry; it is read once
  // per picture on the decoder thread.
  std::atomic<bool> presentSuspended{false};
  std::atomic<float> zoomScale{1.0f};
  ORV_DEV_INFO* device = nullptr;
  std::atomic<int> viewIndex{-1};

  // The digital zoom block, written by the live pane under zoomMutex.
  QMutex zoomMutex;
  bool zoomEnabled = false;
  double zoomFactor = 1.0;
  double zoomWork[3] = {0, 0, 0};
  double zoomSourceRect[4] = {0, 0, 0, 0};  // x, y, width, height in picture pixels

  PlayStatistics playStatistics;
  std::atomic<bool> stopped{true};
  std::atomic<bool> paneChecked{false};
  // The snapshot requests waiting for the next picture; each gets its own
  // file of that picture.
  SnapshotRequests snapshotRequests;
  std::atomic<qint64> lastFrameMs{0};
  std::atomic<bool> realPlaying{false};
  std::atomic<bool> paintOnScreenSet{false};
  std::atomic<int> viewWidth{0}, viewHeight{0};
  d3d9::RECT destRect;
  // Counters for the benchmark and tests: pictures the decoder handed over
  // while playing, and those drawn.
  std::atomic<int64_t> framesReceived{0};
  std::atomic<int64_t> framesDrawn{0};

  D3dPresenter presenter;
  d3d9::HWND windowHandle = 0;

  QLabel* noticeLabel = nullptr;
  QLabel* waitLabel = nullptr;
  QMovie* waitMovie = nullptr;
  QLabel* messageLabel = nullptr;
  QTimer* timeoutTimer = nullptr;
  NetworkMessage networkMessage;
  QTimer* waitCheckTimer = nullptr;

 signals:
  // path: the file asked for; failure: a SnapshotFailure, why the picture
  // was not written; saved: written, the file it is (the name it got, which
  // is path's, or the next free one when that was taken, and its identity).
  void captured(bool success, QString path, int viewIndex, int failure, SavedFile saved);
  void renderTimeout(int index);
  void sigIsRealPlaying(QWidget* videoForm, bool isRealPlaying);

 public slots:
  void onCheckWiatTimer();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  // OverlayEditors
  int overlayWidth() const override { return width(); }
  int overlayHeight() const override { return height(); }
  void overlaySelect() override;
  void overlayRepaint() override { update(); }
  bool maskPictureSize(int* w, int* h) const override;
  bool overlayViewKnown() const override { return viewWidth > 0 && viewHeight > 0; }
  bool gridLetterboxed() const override { return false; }
  bool gridSizeKnown(int* w, int* h) const override;

 private:
  void showNetworkMessage();
  void takeCapture(const YuvFrameInfo* frame);
  void drawLines(d3d9::ID3DXLine* line, int backW, int backH);
  void setScreenPainting(bool on);
  void hideWait();
};
