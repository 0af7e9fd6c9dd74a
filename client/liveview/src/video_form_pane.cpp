// The grid's adapter of the two live pane twins: every call goes to the pane's
// operation of the same meaning (LivePane, and the renderer for the selection
// mark, the frame state and the display mode).
#include "liveview/video_form_pane.h"

#include "core/dev_info.h"
#include "liveview/grid_pane.h"
#include "liveview/mainview_video_widget.h"
#if __has_include("liveview/video_form.h") && __has_include("liveview/video_form_d3d.h")
// Set only when both renderer headers can be found, so the adapter is compiled where the panes
// exist and a stub factory takes its place elsewhere.
#define KALMORA_HAVE_VIDEO_FORMS 1
#include "liveview/video_form.h"
#include "liveview/video_form_d3d.h"
#endif

#ifdef KALMORA_HAVE_VIDEO_FORMS

// One template wires both renderer twins, so they cannot drift apart: a form that lacks one of
// these signals, or whose arguments do not fit the grid's slot, fails to compile. Call it once per
// form, since a second call would add a second set of connections and run each slot twice per
// signal.
class VideoFormPaneAccess {
 public:
  template <class Form>
  static void connect(Form* form, MainviewVideoWidget* grid) {
    QObject::connect(form, &Form::sigIsRealPlaying, grid, &MainviewVideoWidget::onVideoFormRealPlayingChanged);
    // Forced to be queued: the grid's slot runs later from its thread's event loop, not inside the
    // emit, whichever thread the picture was finished on. The other connections use Qt's default
    // and run at once when emitted on the grid's thread.
    QObject::connect(form, &Form::sigCaptured, grid, &MainviewVideoWidget::onCaptured, Qt::QueuedConnection);
    QObject::connect(form, &Form::sigManualRecord, grid, &MainviewVideoWidget::onManualRecordFinished);
    QObject::connect(form, &Form::sigManualRecordPart, grid, &MainviewVideoWidget::onManualRecordPart);
    QObject::connect(form, &Form::signalPurchaseBtnClicked, grid, &MainviewVideoWidget::slotPurchaseBtnClicked);
  }
};

namespace {

template <class Form>
class VideoFormPane : public GridPane {
 public:
  explicit VideoFormPane(Form* form) : m_form(form) {}

  QWidget* widget() override { return m_form; }
  void connectToGrid(MainviewVideoWidget* grid) override { VideoFormPaneAccess::connect(m_form, grid); }
  // The upcast starts the name lookup in LivePane, so a device() in the form or another of its
  // bases can neither hide this one nor make the call ambiguous.
  ORV_DEV_INFO* device() override { return static_cast<LivePane*>(m_form)->device(); }
  int streamIndex() override { return m_form->streamIndex(); }
  bool isRealPlay() override { return m_form->isRealPlay(); }
  // Mapped to isRealPlaying(), not to the isRealPlay() used just above; both return bool, so
  // swapping them would compile unnoticed.
  bool isRenderingFrames() override { return m_form->isRealPlaying(); }
  bool drewPictureWithin(int ms) override { return drewPictureWithinOf(m_form, ms); }
  bool isChecked() override { return m_form->isChecked(); }
  void setChecked(bool checked) override { m_form->setChecked(checked); }
  int startRealPlay(ORV_DEV_INFO* device, int stream) override { return m_form->startRealPlay(device, stream); }
  int stopRealPlay(int releaseFlag) override { return m_form->stopRealPlay(releaseFlag); }
  int stopCurrentStream() override { return m_form->stopCurrentStream(); }
  int switchStream(int stream) override { return m_form->switchStream(stream); }
  void requestReplay() override { m_form->requestReplay(); }
  void relayoutOverlays() override { m_form->relayoutOverlays(); }
  void hidePurchaseButton(bool hide) override { m_form->hidePurchaseButton(hide); }
  // The mode is written straight into the form's field, so nothing is redrawn until update()
  // schedules a paint.
  void setDisplayMode(int mode) override {
    m_form->displayMode = mode;
    m_form->update();
  }
  bool isIdleStopDevice() override { return m_form->isIdleStopDevice(); }
  void showMonitorMessage(const QString& text) override { m_form->showMonitorMessage(text); }
  void hideMonitorMessage() override { m_form->hideMonitorMessage(); }
  int talkChannel() override { return m_form->talkChannel(); }
  bool isTalking() override { return m_form->isTalking(); }
  // The answer is 0 whatever the form did, so a caller learns nothing from it.
  int setTalkStatus(bool on) override {
    m_form->setTalkStatus(on);
    return 0;
  }
  int stopTalk() override { return m_form->stopTalk(); }
  bool isSoundOn() override { return m_form->isSoundOn(); }
  int closeSound() override { return m_form->closeSound(); }
  void initLogo() override { m_form->initLogo(); }
  void setRealPlayResult(int code) override { m_form->setRealPlayResult(code); }
  // Translates the form's result, where 1 alone means success, into 0 or -1: a form result of 0
  // becomes -1. Path and failure reason go through unchanged.
  int snapShot(bool hintResult, QString* path, int* failure) override {
    return m_form->snapShot(hintResult, path, failure) == 1 ? 0 : -1;
  }
  int manualRecord(bool start, QString* outPath, int hint) override {
    return m_form->manualRecord(start, outPath, hint != 0);
  }
  QString pictureRoot() override { return LivePane::pictureRoot(); }
  // A recording that was cut and waits to go on counts as running, so the grid does not take the
  // pane as idle meanwhile. The device and the index range are tested first because the index goes
  // straight into the stream array; an index of -1 gives false.
  bool isManualRecording() override {
    ORV_DEV_INFO* d = static_cast<LivePane*>(m_form)->device();
    const int s = m_form->streamIndex();
    return d != nullptr && s >= 0 && s <= 1 &&
           (d->stream[s].bManualRecord || static_cast<LivePane*>(m_form)->manualRecordResumes());
  }
  void repaintSurface() override { repaintSurfaceOf(m_form); }
  void setPresentSuspended(bool suspend) override { setPresentSuspendedOf(m_form, suspend); }
  void setOverlaysOnTop(bool on) override { m_form->setOverlaysOnTop(on); }
  void setDigitalZoom(bool on) override { m_form->setDigitalZoom(on); }

 private:
  // These pairs of overloads are chosen at compile time by the form's type. A plain branch inside
  // the template would need both forms to have the members called.
  static void repaintSurfaceOf(VideoForm*) {}
  static void repaintSurfaceOf(VideoForm_D3D* f) { f->repaintSurface(); }
  // Only the Direct3D renderer presents on the decoder thread.
  static void setPresentSuspendedOf(VideoForm*, bool) {}
  // Sets a flag for the drawing side and does not wait for it, so a picture already being drawn
  // may still end after this returns.
  static void setPresentSuspendedOf(VideoForm_D3D* f, bool suspend) { f->presentSuspended = suspend; }
  static bool drewPictureWithinOf(VideoForm* f, int ms) { return f->drewPictureWithin(ms); }
  // False here means "not known", whatever the time asked for; it does not prove that the pane is
  // dark.
  static bool drewPictureWithinOf(VideoForm_D3D*, int) { return false; }

  // Not owned: deleting the adapter leaves the widget alive, and the adapter must not be used once
  // the widget is gone.
  Form* m_form;
};

}  // namespace

// The caller receives a new adapter around a new form built with the grid; the renderer is fixed
// here for the pane's life.
GridPane* makeVideoFormPane(MainviewVideoWidget* grid, int index, bool d3d) {
  if (d3d) return new VideoFormPane<VideoForm_D3D>(new VideoForm_D3D(grid, index));
  return new VideoFormPane<VideoForm>(new VideoForm(grid, index));
}
#else
// Keeps the same signature so that callers still link, but they must be ready for a null pane.
GridPane* makeVideoFormPane(MainviewVideoWidget*, int, bool) { return nullptr; }
#endif
