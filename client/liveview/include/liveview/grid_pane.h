#pragma once
// GridPane: what the video grid needs of one live pane.
//
// The grid holds its 64 panes through this interface, so one code path serves
// both pane twins (the OpenGL VideoForm and the Direct3D VideoForm_D3D) and
// tests can hand the grid panes of their own. The adapter of the twins
// (video_form_pane.h) forwards every call to the pane of the same name.
//
// Two play flags are kept apart: isRealPlay (a stream was requested and not
// stopped) and isRenderingFrames (the renderer has shown a frame since play
// began, the renderer's isRealPlaying).
#include <QString>

class MainviewVideoWidget;
class QWidget;
struct ORV_DEV_INFO;

class GridPane {
 public:
  virtual ~GridPane() = default;

  virtual QWidget* widget() = 0;
  // Connects the pane's sigIsRealPlaying, sigCaptured (queued), sigManualRecord
  // and signalPurchaseBtnClicked to the grid's slots.
  virtual void connectToGrid(MainviewVideoWidget* grid) = 0;

  virtual ORV_DEV_INFO* device() = 0;
  virtual int streamIndex() = 0;
  virtual bool isRealPlay() = 0;
  virtual bool isRenderingFrames() = 0;
  // The pane drew a new picture less than ms milliseconds ago: it was
  // painted then, with all it draws over the picture, and the grid's
  // periodic repaint would only draw the same picture again.
  virtual bool drewPictureWithin(int ms) { (void)ms; return false; }
  virtual bool isChecked() = 0;
  virtual void setChecked(bool checked) = 0;

  virtual int startRealPlay(ORV_DEV_INFO* device, int stream) = 0;
  virtual int stopRealPlay(int releaseFlag) = 0;
  virtual int stopCurrentStream() = 0;
  virtual int switchStream(int stream) = 0;
  virtual void requestReplay() = 0;
  virtual void relayoutOverlays() = 0;
  virtual void hidePurchaseButton(bool hide) = 0;
  virtual void setDisplayMode(int mode) = 0;  // 3 paved, 4 aspect kept

  virtual bool isIdleStopDevice() = 0;
  virtual void showMonitorMessage(const QString& text) = 0;
  virtual void hideMonitorMessage() = 0;

  virtual int talkChannel() = 0;
  virtual bool isTalking() = 0;
  virtual int setTalkStatus(bool on) = 0;
  virtual int stopTalk() = 0;
  virtual bool isSoundOn() = 0;
  virtual int closeSound() = 0;
  virtual void initLogo() = 0;
  virtual void setRealPlayResult(int code) = 0;

  // 0 when the picture was asked for; *path (when given) then names the
  // file, as the pane's sigCaptured will name it when the picture is taken.
  // Refused, *failure (when given) is the SnapshotFailure that says why.
  virtual int snapShot(bool hintResult, QString* path = nullptr, int* failure = nullptr) = 0;
  virtual int manualRecord(bool start, QString* outPath, int hint) = 0;
  // The folder the pane's snapshot folders are below (the picture root):
  // the grid reaches a preview's folder from there. Empty: none known.
  virtual QString pictureRoot() { return QString(); }
  // The stream the pane shows is being recorded manually.
  virtual bool isManualRecording() = 0;

  // Direct3D twin only; the OpenGL twin does nothing.
  virtual void repaintSurface() {}
  virtual void setPresentSuspended(bool) {}
  virtual void setOverlaysOnTop(bool) {}
  virtual void setDigitalZoom(bool) {}
};
