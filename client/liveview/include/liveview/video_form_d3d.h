#pragma once
// VideoForm_D3D: the Direct3D live pane (render mode 1), on D3DRender. Its
// behaviour is LivePane's; this class adds the renderer base, the digital
// zoom (mouse wheel, under the renderer's zoom mutex) and overlays that are
// separate frameless tool windows kept over the pane in screen coordinates
// (shown once the pane is really on screen, hidden with it). It has no form
// and draws its idle picture itself.
#include "liveview/live_pane.h"
#include "render/live/d3d_render.h"

class VideoForm_D3D : public D3DRender, public LivePane {
  Q_OBJECT
 public:
  VideoForm_D3D(QWidget* parent, int viewIndex);
  ~VideoForm_D3D() override;

  // The pane's device and index (the renderer's fields of the same names are
  // reached through the renderer).
  using LivePane::device;
  using LivePane::viewIndex;

  QWidget* widget() override { return this; }
  void displayFrame(YuvFrameInfo* frame, int yuvStyle) override { DisplayYuvBuffer(frame, yuvStyle); }
  bool isDirect3D() const override { return true; }

  bool isLogoHidden() const override { return m_logoHidden; }
  void relayoutOverlays() override;
  void showMonitorMessage(const QString& text) override;
  void hideMonitorMessage() override;
  void setDigitalZoom(bool on) override;
  void setOverlaysOnTop(bool on) override;
  void updateOverlays() override;

  // One zoom step at (x, y) in pane pixels; in > 0 zooms in, < 0 out.
  void zoomStep(int x, int y, int direction);
  // The zoom state (read under the renderer's mutex).
  double zoomLevel();
  QRectF zoomRect();
  const QRect& logoRect() const { return m_logoRect; }
  const QPixmap& scaledLogo() const { return m_scaledLogo; }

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
  void slotCheckShown();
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
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // LivePane hooks.
  void renderSetStop(bool stop) override;
  void renderSetDevice(ORV_DEV_INFO* d) override { D3DRender::device = d; }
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
  void applyLogo(const QRect& box, const QPixmap& scaled) override;
  void resetZoom() override;
  void swapZoom(LivePane* other) override;
  const char* debugName() const override { return "VideoForm_D3D"; }

 private:
  // True when the pane's centre is not covered by another top-level window.
  bool paneOnScreen() const;
  void showDriveAwayWindow();

  QPixmap m_scaledLogo;
  QRect m_logoRect{0, 0, -1, -1};
  bool m_logoHidden = true;
  QTimer* m_checkShownTimer = nullptr;
};
