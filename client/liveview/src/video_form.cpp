/*
 * Joins the OpenGL renderer with the pane logic of LivePane in one widget whose overlays are
 * ordinary child widgets. Qt events generally go to a base handler and to a LivePane handler, and
 * the small render methods give the pane logic access to the renderer. At each paint the renderer
 * draws first, then paintChecks decides whether logo, reminder or picture is shown. Decoder
 * threads draw into the pane as well, so destruction starts by detaching it from them.
 */
#include "liveview/video_form.h"

#include <algorithm>

#include <QHideEvent>
#include <QShowEvent>

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QSizePolicy>

#include "core/dev_info.h"
#include "liveview/combo_remind_widget.h"
#include "liveview/video_form_console.h"
#include "liveview/video_record_status.h"

QString skinPicture(const QString& name);

VideoForm::VideoForm(QWidget* parent, int viewIndex) : OpenglRender(parent), LivePane(viewIndex) {
  // The parameter hides the renderer's member of the same name, hence the qualified name.
  OpenglRender::viewIndex = viewIndex;
  // The wait's network message is untrue of a battery camera being woken.
  setNetworkMessageUntrue([this] { return wakesCamera(); });
  // The pane's form.
  if (objectName().isEmpty()) setObjectName(QStringLiteral("VideoForm"));
  resize(198, 129);
  setAcceptDrops(true);
  setWindowTitle(tr("Form"));
  m_lbTips = new QLabel(this);
  m_lbTips->setObjectName(QStringLiteral("lb_tips"));
  m_lbTips->setGeometry(QRect(40, 60, 120, 20));
  QSizePolicy sp(QSizePolicy::Fixed, QSizePolicy::Fixed);
  sp.setHeightForWidth(m_lbTips->sizePolicy().hasHeightForWidth());
  m_lbTips->setSizePolicy(sp);

  m_lblLogo = new QLabel(this);
  // Clicks on the logo pass through to the pane, so pressing and double-clicking work on an idle
  // pane too.
  m_lblLogo->setAttribute(Qt::WA_TransparentForMouseEvents);
  buildCommon(false);
  setLogoPixmap(skinPicture(QStringLiteral("video_logo.png")));
  m_lblLogo->hide();
  // Queued, so the result is shown from the pane's event loop and not from inside the code that
  // emits the signal. The arguments are copied for this, so Qt's meta-type system has to know each
  // of their types.
  connect(this, &OpenglRender::captured, this,
          [this](bool success, QString path, int index, int failure, SavedFile saved) {
            showCaptureResult(success, path, index, failure, saved);
          },
          Qt::QueuedConnection);
}

VideoForm::~VideoForm() {
  detachSink();  // no decoder thread draws into this pane from here on
  setNetworkMessageUntrue(nullptr);  // the renderer outlives the pane's part
  destroyCommon();
}

// isHidden reports whether the label itself was hidden; it stays false for a shown label in a pane
// that is not on screen, where isVisible would be false as well.
bool VideoForm::isLogoHidden() const { return !m_lblLogo || m_lblLogo->isHidden(); }

void VideoForm::hideLogoLabel() {
  if (m_lblLogo && !m_lblLogo->isHidden()) m_lblLogo->hide();
}

void VideoForm::applyLogo(const QRect& box, const QPixmap& scaled) {
  if (!m_lblLogo) return;
  m_lblLogo->setGeometry(box);
  m_lblLogo->setPixmap(scaled);
  m_lblLogo->setAlignment(Qt::AlignCenter);
}

void VideoForm::relayoutOverlays() {
  const int w = width(), h = height();
  m_console->setGeometry(0, h - 20, w, 20);
  m_recordStatus->setGeometry(0, 3, w, 20);
  m_recordStatus->updateLayout();
  // A hidden message needs no place now, because showMonitorMessage works out its geometry again.
  // In a pane 300 high, a message of the minimum height 36 starts at 300 - 20 - 36 = 244 and ends
  // at 280, where the console begins.
  if (m_lblMonitorMessage->isVisible()) {
    // As high as its text needs (a recording's cut says more than a line).
    const int lh = std::max(36, m_lblMonitorMessage->heightForWidth(w - 12));
    m_lblMonitorMessage->setGeometry(6, h - 20 - lh, w - 12, lh);
  }
  if (m_lblDriveAway) {
    m_driveAwayChanged = true;
    // The banner ends above the console so that it does not cover the buttons.
    m_lblDriveAway->setGeometry(0, 0, w, h - m_console->height());
  }
  if (m_comboRemind) m_comboRemind->updatePosition();
  setLogoPixmap(QString());
}

void VideoForm::showMonitorMessage(const QString& text) {
  m_lblMonitorMessage->setText(text);
  // Measured after the text is set, since the height depends on it; the 12 is a margin of 6 on
  // each side.
  const int lh = std::max(36, m_lblMonitorMessage->heightForWidth(width() - 12));
  m_lblMonitorMessage->setGeometry(6, height() - 20 - lh, width() - 12, lh);
  m_lblMonitorMessage->show();
  m_lblMonitorMessage->raise();
}

void VideoForm::hideMonitorMessage() { m_lblMonitorMessage->hide(); }

void VideoForm::renderSetStop(bool stop) { setStopRender(stop); }
bool VideoForm::renderIsStopped() const { return stopped.load(); }
bool VideoForm::renderCapture(const QString& path, SnapshotFolder folder) {
  // The UTF-8 buffer lives only until capture returns, so a path needed after that has to be
  // copied there.
  return capture(path.toUtf8().constData(), std::move(folder));
}
void VideoForm::renderStartStatistics(bool woken) { playStatistics.start(woken); }
void VideoForm::renderFinishStatistics() {
  // Has to run while m_device is still set; without a device nothing is recorded for the play.
  if (m_device) playStatistics.finishRealPlay(m_device, m_streamIndex);
}
void VideoForm::renderLocateStart(QMouseEvent* e) { setLocateStart(e); }
void VideoForm::renderLocateEnd(QMouseEvent* e) { setLocateEnd(e); }
void VideoForm::renderLocateVisible(bool on) { setLocateRectVisible(on); }
QPoint VideoForm::renderLocateStartPoint() const { return locateStart; }
void VideoForm::renderClearLocate() { clearLocateRect(); }

void VideoForm::paintEvent(QPaintEvent* event) {
  OpenglRender::paintEvent(event);
  const PaintDecision d = paintChecks();
  if (renderIsStopped()) {
    // Stopped with no data-plan notice and play code 0 means an idle pane, which shows the logo.
    // Any other stopped state shows the reminder, and the message line is hidden in its favour.
    if (!d.dataPlan && d.playCode == 0) {
      m_comboRemind->hide();
      if (m_lblLogo->isHidden()) m_lblLogo->show();
    } else {
      m_lblLogo->hide();
      applyReminder(d);
      m_lblMonitorMessage->hide();
    }
  } else {
    hideLogoLabel();
    // The renderer is running again although the reminder is still up, so the reminder is taken
    // down here, and a pane that is playing gets its stream restarted once.
    if (m_comboRemind->isVisible()) {
      m_comboRemind->hide();
      if (m_realPlay && m_device) {
        // The reminder went away while playing: restart the stream, after the paint.
        ORV_DEV_INFO* dev = m_device;
        const int stream = m_streamIndex;
        queueStreamJob([this, dev, stream] {
          // The job runs later, when the pane may have stopped or changed to another device. The
          // copied pointer is therefore only compared until it is known to be the current device.
          if (m_device != dev || !m_realPlay) return;
          stopRealPlay(1);
          startRealPlay(dev, stream);
        });
      }
    }
  }
  paintDriveAway();
}

void VideoForm::resizeEvent(QResizeEvent* event) {
  OpenglRender::resizeEvent(event);
  relayoutOverlays();
}

void VideoForm::enterEvent(QEvent* event) {
  OpenglRender::enterEvent(event);
  handleEnter(event);
}

void VideoForm::showEvent(QShowEvent* event) {
  OpenglRender::showEvent(event);
  // Spontaneous events come from the window system, for example when a window is minimised or
  // restored. Only showing and hiding done by the program switches decoding.
  if (!event->spontaneous()) setShownForDecoding(true);
}

void VideoForm::hideEvent(QHideEvent* event) {
  OpenglRender::hideEvent(event);
  if (!event->spontaneous()) setShownForDecoding(false);
}

void VideoForm::changeEvent(QEvent* event) {
  OpenglRender::changeEvent(event);
  // A dialog closed (the window is active again): the pointer may have left.
  if (event->type() == QEvent::ActivationChange) hideConsoleIfPointerOutside();
}

void VideoForm::leaveEvent(QEvent* event) {
  OpenglRender::leaveEvent(event);
  if (event->type() == QEvent::Leave) m_console->hide();
}

void VideoForm::mousePressEvent(QMouseEvent* event) {
  // handleMousePress can clear this flag to keep the press from the renderer.
  bool callBase = true;
  handleMousePress(event, &callBase);
  if (callBase) OpenglRender::mousePressEvent(event);
}

void VideoForm::mouseMoveEvent(QMouseEvent* event) {
  // Calls QWidget's handler directly, passing over the renderer's own; the release handler below
  // does the same.
  QWidget::mouseMoveEvent(event);
  handleMouseMove(event);
}

void VideoForm::mouseReleaseEvent(QMouseEvent* event) {
  handleMouseRelease(event);
  QWidget::mouseReleaseEvent(event);
}

void VideoForm::mouseDoubleClickEvent(QMouseEvent* event) {
  // The renderer sees the double click only if the pane logic returns true.
  if (handleDoubleClick()) OpenglRender::mouseDoubleClickEvent(event);
}
