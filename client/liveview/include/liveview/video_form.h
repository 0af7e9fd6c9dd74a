#pragma once
// VideoForm: the OpenGL live pane (render modes 0 and 2), one of the 64 panes
// of the video grid. Its behaviour is LivePane's; this class adds the
// OpenglRender base, the pane's form, the child overlays (console bar, status
// strip, labels) in pane coordinates and the logo label.
//
// The grid builds it with itself as parent and the pane's index (0 to 63) and
// connects sigIsRealPlaying (of the renderer), sigCaptured (queued),
// sigManualRecord and signalPurchaseBtnClicked.
#include "liveview/live_pane.h"
#include "render/live/opengl_render.h"

class QLabel;

class VideoForm : public OpenglRender, public LivePane {
  Q_OBJECT
 public:
  VideoForm(QWidget* parent, int viewIndex);
  ~VideoForm() override;

  // The pane's device and index (the renderer's fields of the same names are
  // reached through the renderer).
  using LivePane::device;
  using LivePane::viewIndex;

  QWidget* widget() override { return this; }
  void displayFrame(YuvFrameInfo* frame, int yuvStyle) override { DisplayYuvBuffer(frame, yuvStyle); }
  bool isDirect3D() const override { return false; }

  bool isLogoHidden() const override;
  void relayoutOverlays() override;
  void showMonitorMessage(const QString& text) override;
  void hideMonitorMessage() override;

 signals:
  // failure: the SnapshotFailure of a picture not taken (0 taken, or no reason known).
  // path: the file asked for; saved: the file written, when it was.
  void sigCaptured(bool success, QString path, int viewIndex, bool hintSnapShotResult, int failure = 0,
                   SavedFile saved = SavedFile());
  void sigManualRecord(QString path, int viewIndex, bool hintSnapShotResult);
  // A file of a manual recording that goes on (or of one that ends, all but its last).
  void sigManualRecordPart(QString path, int viewIndex);
  void signalPurchaseBtnClicked(int viewIndex, QString devName, QString devSN, QString devId);

 private slots:
  void onMenuActStop() { menuStop(); }
  void onMenuActStopAllPreview() { menuStopAll(); }
  void onMenuActMainStream() { menuMainStream(); }
  void onMenuActSubStream() { menuSubStream(); }
  void onMenuActRecordOpen() { menuRecordOpen(); }
  void onMenuActRecordClose() { menuRecordClose(); }
  void onMenuActTalkOpen() { menuTalkOpen(); }
  void onMenuActTalkClose() { menuTalkClose(); }
  void onMenuActVoiceOpen() { menuVoiceOpen(); }
  void onMenuActVoiceClose() { menuVoiceClose(); }
  void onMenuActSnap() { menuSnap(); }
  void onMenuActRemote() { menuRemote(); }
  void onMenuSysTime() { menuSysTime(); }
  void onMenuChannel() { menuChannel(); }
  void slotOpenDriveAwayTriggered() { driveAwayOpen(); }
  void slotCloseDriveAwayTriggered() { driveAwayClose(); }
  void slotConsoleDriveAwayBtnClicked() { driveAwayConsole(); }
  void slotUpdateDriveAwayStatus() { driveAwayUpdate(); }
  void slotPurchaseBtnClicked() { purchaseClicked(); }
  void slotLowPowerDeviceSleep(QString devId) { lowPowerDeviceSleep(devId); }

 protected slots:
  void onWaitWakeUpTimeOut() { waitWakeUpTimeOut(); }
  void onWakeLowPowerTimeOut() { wakeLowPowerTimeOut(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

  // LivePane hooks.
  void renderSetStop(bool stop) override;
  void renderSetDevice(ORV_DEV_INFO* d) override { OpenglRender::device = d; }
  bool renderIsStopped() const override;
  bool renderHasFrame() const override { return isRealPlaying(); }
  void renderStartWaiting() override { startWaiting(); }
  void renderShowNoPictures() override { showNoPictures(); }
  void renderHoldNetworkMessage(bool held) override { holdNetworkMessage(held); }
  bool renderCapture(const QString& path, SnapshotFolder folder) override;
  void renderStartStatistics(bool woken) override;
  void renderFinishStatistics() override;
  void renderLocateStart(QMouseEvent* e) override;
  void renderLocateEnd(QMouseEvent* e) override;
  void renderLocateVisible(bool on) override;
  QPoint renderLocateStartPoint() const override;
  void renderClearLocate() override;
  void emitIsRealPlaying(bool on) override { emit sigIsRealPlaying(this, on); }
  void emitCaptured(bool s, const QString& p, int v, bool h, int f, const SavedFile& saved) override {
    emit sigCaptured(s, p, v, h, f, saved);
  }
  void emitManualRecord(const QString& p, int v, bool h) override { emit sigManualRecord(p, v, h); }
  void emitManualRecordPart(const QString& p, int v) override { emit sigManualRecordPart(p, v); }
  void emitPurchase(int v, const QString& n, const QString& sn, const QString& id) override {
    emit signalPurchaseBtnClicked(v, n, sn, id);
  }
  void hideLogoLabel() override;
  void applyLogo(const QRect& box, const QPixmap& scaled) override;
  const char* debugName() const override { return "VideoForm"; }

 private:
  QLabel* m_lblLogo = nullptr;
  QLabel* m_lbTips = nullptr;
};
