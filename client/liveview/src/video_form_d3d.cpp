/*
 * Joins the Direct3D renderer with the pane logic of LivePane. The overlays are separate windows
 * placed in screen coordinates, so moving, resizing, showing and hiding the pane must each place
 * or hide them explicitly, and a short timer holds them back until the pane can really be seen.
 * Wheel events drive a digital zoom whose factor and source rectangle are shared under zoomMutex.
 * The logo is painted by the pane itself.
 */
#include "liveview/video_form_d3d.h"

#include <algorithm>

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include "core/dev_info.h"
#include "liveview/combo_remind_widget.h"
#include "liveview/drive_away_manager.h"
#include "liveview/video_form_console.h"
#include "liveview/video_record_status.h"

QString skinPicture(const QString& name);

VideoForm_D3D::VideoForm_D3D(QWidget* parent, int viewIndex) : D3DRender(parent), LivePane(viewIndex) {
  D3DRender::viewIndex = viewIndex;
  // The wait's network message is untrue of a battery camera being woken.
  setNetworkMessageUntrue([this] { return wakesCamera(); });
  buildCommon(true);
  setLogoPixmap(skinPicture(QStringLiteral("video_logo.png")));
  m_checkShownTimer = new QTimer(this);
  // Single shot, because slotCheckShown starts it again itself as long as the pane is covered.
  m_checkShownTimer->setSingleShot(true);
  connect(m_checkShownTimer, SIGNAL(timeout()), this, SLOT(slotCheckShown()));
  connect(this, &D3DRender::captured, this,
          [this](bool success, QString path, int index, int failure, SavedFile saved) {
            showCaptureResult(success, path, index, failure, saved);
          },
          Qt::QueuedConnection);
}

VideoForm_D3D::~VideoForm_D3D() {
  detachSink();  // no decoder thread draws into this pane from here on
  setNetworkMessageUntrue(nullptr);  // the renderer outlives the pane's part
  destroyCommon();
}

void VideoForm_D3D::applyLogo(const QRect& box, const QPixmap& scaled) {
  m_scaledLogo = scaled;
  // Centres the scaled logo in the box: a 60 by 20 logo in a 200 by 100 box at the origin lands at
  // (70, 40). It is only stored here; paintEvent draws it.
  m_logoRect = QRect(box.left() + (box.width() - scaled.width()) / 2, box.top() + (box.height() - scaled.height()) / 2,
                     scaled.width(), scaled.height());
}

void VideoForm_D3D::relayoutOverlays() {
  const int w = width(), h = height();
  m_console->setFixedSize(w, 20);
  // A window is positioned on the screen, not in the pane, so this has to be repeated whenever the
  // pane moves.
  m_console->move(mapToGlobal(QPoint(0, h - 20)));
  m_recordStatus->setFixedSize(w, 20);
  m_recordStatus->move(mapToGlobal(QPoint(0, 3)));
  m_recordStatus->updateLayout();
  // The text, not the visibility, tells whether a message is wanted: one that was hidden along
  // with the pane keeps its text and comes back.
  if (!m_lblMonitorMessage->text().isEmpty()) {
    // As high as its text needs (a recording's cut says more than a line).
    const int lh = std::max(36, m_lblMonitorMessage->heightForWidth(w - 12));
    m_lblMonitorMessage->setFixedSize(w - 12, lh);
    m_lblMonitorMessage->move(mapToGlobal(QPoint(6, h - 20 - lh)));
    if (isVisible()) m_lblMonitorMessage->show();
  }
  if (m_lblDriveAway) {
    m_lblDriveAway->resize(w, h);
    m_driveAwayChanged = true;
    m_lblDriveAway->move(mapToGlobal(QPoint(0, 0)));
  }
  if (m_comboRemind) m_comboRemind->updatePosition();
  setLogoPixmap(QString());
}

void VideoForm_D3D::updateOverlays() {
  // Qt sends a child widget no move event when its whole window moves, so the overlays would stay
  // behind unless this is called then.
  if (isVisible()) relayoutOverlays();
}

void VideoForm_D3D::showMonitorMessage(const QString& text) {
  m_lblMonitorMessage->setText(text);
  const int lh = std::max(36, m_lblMonitorMessage->heightForWidth(width() - 12));
  m_lblMonitorMessage->setFixedSize(width() - 12, lh);
  m_lblMonitorMessage->move(mapToGlobal(QPoint(6, height() - 20 - lh)));
  // In a hidden pane the message is only prepared; slotCheckShown shows it once the pane is on
  // screen.
  if (isVisible()) m_lblMonitorMessage->show();
}

void VideoForm_D3D::hideMonitorMessage() {
  // Hiding alone is not enough: relayoutOverlays and slotCheckShown show the label again as long
  // as it has text.
  m_lblMonitorMessage->clear();
  m_lblMonitorMessage->hide();
}

bool VideoForm_D3D::paneOnScreen() const {
  // Only the centre point is tested, so a pane covered just at its edges counts as visible. The
  // parent chain is followed because the hit may be a child of the pane.
  const QPoint centre = mapToGlobal(QPoint(width() / 2, height() / 2));
  QWidget* at = QApplication::widgetAt(centre);
  for (QWidget* w = at; w; w = w->parentWidget())
    if (w == this) return true;
  // Our own overlay windows lie over the pane; they do not cover it.
  for (QWidget* w = at; w; w = w->parentWidget())
    if (w == m_lblDriveAway || w == m_console || w == m_recordStatus || w == m_lblMonitorMessage) return true;
  return false;
}

void VideoForm_D3D::slotCheckShown() {
  // showEvent calls this directly, so a check that is still pending is cancelled to keep a single
  // one running.
  m_checkShownTimer->stop();
  // Ends the polling for a hidden pane; the next showEvent starts it again.
  if (!isVisible()) return;
  if (paneOnScreen()) {
    // The strip is wanted while talking, while sound is on, or while the current stream is
    // recorded manually.
    const bool strip = (m_device && m_device->talkState != 0) || m_soundOn ||
                       (m_device && m_device->stream[m_streamIndex].bManualRecord);
    // The strip lies at the top, the message line at the bottom: both show.
    if (strip) m_recordStatus->show();
    if (!m_lblMonitorMessage->text().isEmpty()) m_lblMonitorMessage->show();
    showDriveAwayWindow();
    return;
  }
  // Still covered: look again in 100 ms.
  m_checkShownTimer->start(100);
}

void VideoForm_D3D::moveEvent(QMoveEvent* event) {
  D3DRender::moveEvent(event);
  relayoutOverlays();
}

void VideoForm_D3D::showEvent(QShowEvent* event) {
  D3DRender::showEvent(event);
  if (!event->spontaneous()) setShownForDecoding(true);
  slotCheckShown();
}

void VideoForm_D3D::hideEvent(QHideEvent* event) {
  D3DRender::hideEvent(event);
  if (!event->spontaneous()) setShownForDecoding(false);
  // Separate windows do not disappear with the pane, so each one is hidden by hand. The message
  // text is kept for the next show.
  m_recordStatus->hide();
  m_console->hide();
  m_lblMonitorMessage->hide();
  m_checkShownTimer->stop();
  if (m_lblDriveAway) m_lblDriveAway->hide();
}

void VideoForm_D3D::setOverlaysOnTop(bool on) {
  if (!m_console || !m_recordStatus || !m_lblMonitorMessage) return;
  m_console->hide();
  // Qt hides a window when its flags are set, so an overlay reappears only when later code shows
  // it, as slotCheckShown does for the strip and the message and the next paint does for the
  // banner.
  auto flagged = [on](Qt::WindowFlags f) { return on ? (f | Qt::WindowStaysOnTopHint) : (f & ~Qt::WindowStaysOnTopHint); };
  if (m_lblDriveAway) m_lblDriveAway->setWindowFlags(flagged(m_console->windowFlags()));
  m_console->setWindowFlags(flagged(m_console->windowFlags()));
  m_recordStatus->setWindowFlags(flagged(m_recordStatus->windowFlags()));
  m_lblMonitorMessage->setWindowFlags(flagged(m_lblMonitorMessage->windowFlags()));
  if (m_comboRemind) m_comboRemind->setWindowFlags(flagged(m_comboRemind->windowFlags()));
}

// ---- renderer hooks ----

void VideoForm_D3D::renderSetStop(bool stop) { setStopRender(stop); }
bool VideoForm_D3D::renderIsStopped() const { return stopped.load(); }
bool VideoForm_D3D::renderCapture(const QString& path, SnapshotFolder folder) {
  return capture(path.toUtf8().constData(), std::move(folder));
}
void VideoForm_D3D::renderStartStatistics(bool woken) { playStatistics.start(woken); }
void VideoForm_D3D::renderFinishStatistics() {
  if (m_device) playStatistics.finishRealPlay(m_device, m_streamIndex);
}
void VideoForm_D3D::renderLocateStart(QMouseEvent* e) { setLocateStart(e); }
void VideoForm_D3D::renderLocateEnd(QMouseEvent* e) { setLocateEnd(e); }
void VideoForm_D3D::renderLocateVisible(bool on) { setLocateRectVisible(on); }
QPoint VideoForm_D3D::renderLocateStartPoint() const { return locateStart; }
void VideoForm_D3D::renderClearLocate() { clearLocateRect(); }

// ---- digital zoom ----

void VideoForm_D3D::setDigitalZoom(bool on) {
  QMutexLocker lock(&zoomMutex);
  zoomEnabled = on;
  // Released here because switching off takes the same mutex again below.
  lock.unlock();
  setCursor(on ? Qt::CrossCursor : Qt::ArrowCursor);
  if (!on && m_device) {
    QMutexLocker l(&zoomMutex);
    int fw = 0, fh = 0;
    maskPictureSize(&fw, &fh);
    // Back to the whole picture. If its size is not known the rectangle stays empty, which
    // zoomStep also reads as the whole picture.
    zoomSourceRect[0] = 0;
    zoomSourceRect[1] = 0;
    zoomSourceRect[2] = fw;
    zoomSourceRect[3] = fh;
    zoomFactor = 1.0;
  }
}

void VideoForm_D3D::resetZoom() {
  QMutexLocker lock(&zoomMutex);
  // With zoom off there is nothing to do, since setDigitalZoom has already restored the full view.
  if (!zoomEnabled) return;
  zoomFactor = 1.0;
  for (double& v : zoomSourceRect) v = 0;
  for (double& v : zoomWork) v = 0;
}

// Exchanges factor and rectangle, but not whether zoom is on. The two mutexes are never held
// together, so two panes swapping with each other at the same moment cannot block one another. A
// null pane or one with another renderer is ignored.
void VideoForm_D3D::swapZoom(LivePane* other) {
  auto* o = dynamic_cast<VideoForm_D3D*>(other);
  if (!o || o == this) return;
  double mineF, theirsF;
  double mine[4], theirs[4];
  {
    QMutexLocker l(&zoomMutex);
    mineF = zoomFactor;
    std::copy(zoomSourceRect, zoomSourceRect + 4, mine);
  }
  {
    QMutexLocker l(&o->zoomMutex);
    theirsF = o->zoomFactor;
    std::copy(o->zoomSourceRect, o->zoomSourceRect + 4, theirs);
    o->zoomFactor = mineF;
    std::copy(mine, mine + 4, o->zoomSourceRect);
  }
  QMutexLocker l(&zoomMutex);
  zoomFactor = theirsF;
  std::copy(theirs, theirs + 4, zoomSourceRect);
}

double VideoForm_D3D::zoomLevel() {
  QMutexLocker l(&zoomMutex);
  return zoomFactor;
}

QRectF VideoForm_D3D::zoomRect() {
  QMutexLocker l(&zoomMutex);
  // Left, top, width and height in picture pixels; after resetZoom all four are zero.
  return QRectF(zoomSourceRect[0], zoomSourceRect[1], zoomSourceRect[2], zoomSourceRect[3]);
}

void VideoForm_D3D::zoomStep(int x, int y, int direction) {
  if (direction == 0) return;
  const int W = width(), H = height();
  if (W <= 0 || H <= 0) return;
  int FW = 0, FH = 0;
  // Without a known picture size the pane's own size stands in, so the arithmetic below still
  // works.
  if (!maskPictureSize(&FW, &FH) || FW <= 0 || FH <= 0) {
    FW = W;
    FH = H;
  }
  // The pointer's place as a fraction of the pane. It divides each step between the two sides, and
  // the step is a tenth of the full picture whatever the current zoom.
  const float fx = static_cast<float>(x) / W, fy = static_cast<float>(y) / H;
  const double stepX = static_cast<float>(FW) / 10.0f, stepY = static_cast<float>(FH) / 10.0f;
  double level, x0, y0, w0, h0;
  {
    QMutexLocker l(&zoomMutex);
    level = zoomFactor;
    x0 = zoomSourceRect[0];
    y0 = zoomSourceRect[1];
    w0 = zoomSourceRect[2];
    h0 = zoomSourceRect[3];
  }
  // An empty rectangle stands for the whole picture.
  if (w0 <= 0 || h0 <= 0) {
    x0 = 0;
    y0 = 0;
    w0 = FW;
    h0 = FH;
  }
  double left, top, right, bottom;
  if (direction > 0) {
    const double next = level + 0.1;
    // Nine steps lead from the full picture to about 1.9, where a tenth of the width and height is
    // left; one more would leave nothing. The factor therefore counts steps and is not the
    // magnification.
    if (next >= 2.0) return;
    level = next;
    // The point under the pointer keeps its place. For a 1920 by 1080 picture with the pointer in
    // the middle, the first step cuts 96 pixels left and right and 54 at top and bottom, giving
    // 1728 by 972 at (96, 54).
    left = x0 + stepX * fx;
    top = y0 + stepY * fy;
    right = (x0 + w0) - stepX * (1 - fx);
    bottom = (y0 + h0) - stepY * (1 - fy);
  } else {
    level -= 0.1;
    // At the lowest level the full picture is set outright, so rounding left over from earlier
    // steps does not remain.
    if (level <= 1.0) {
      level = 1.0;
      left = 0;
      top = 0;
      right = FW;
      bottom = FH;
    } else {
      left = x0 - stepX * fx;
      top = y0 - stepY * fy;
      right = x0 + w0 + stepX * (1 - fx);
      bottom = y0 + h0 + stepY * (1 - fy);
      // A side that passes the picture's edge shifts the rectangle instead of shrinking it. With
      // left 0, width 1536, a step of 192 and the pointer in the middle, the sides become -96 and
      // 1632, then 0 and 1728, so the full step is kept.
      if (left < 0) {
        right -= left;
        left = 0;
      }
      if (top < 0) {
        bottom -= top;
        top = 0;
      }
      if (right > FW) {
        left -= right - FW;
        right = FW;
      }
      if (bottom > FH) {
        top -= bottom - FH;
        bottom = FH;
      }
    }
  }
  // Written in one go, so that whoever reads under the mutex gets a factor and a rectangle that
  // belong together.
  QMutexLocker l(&zoomMutex);
  zoomFactor = level;
  zoomWork[0] = x;
  // The pointer scaled to picture pixels: x = 200 in a pane 400 wide gives 960 for a picture 1920
  // wide.
  zoomWork[1] = x * static_cast<double>(FW) / W;
  zoomWork[2] = y * static_cast<double>(FH) / H;
  zoomSourceRect[0] = left;
  zoomSourceRect[1] = top;
  zoomSourceRect[2] = right - left;
  zoomSourceRect[3] = bottom - top;
}

void VideoForm_D3D::wheelEvent(QWheelEvent* event) {
  bool on;
  {
    // Held only for this read, since zoomStep locks the same mutex.
    QMutexLocker l(&zoomMutex);
    on = zoomEnabled;
  }
  if (!on || !m_device || !m_realPlay) return;
  const int delta = event->angleDelta().y();
  if (delta == 0) return;
  // Only the sign of the movement counts, so each event makes one step however far the wheel
  // turned.
  zoomStep(event->pos().x(), event->pos().y(), delta > 0 ? 1 : -1);
  update();
}

bool VideoForm_D3D::eventFilter(QObject* watched, QEvent* event) {
  // The overlay windows lie over the pane and receive the wheel in its place, so their wheel
  // events are handed to the zoom here.
  if (event->type() == QEvent::Wheel && (watched == m_console || watched == m_recordStatus || watched == m_lblDriveAway))
    wheelEvent(static_cast<QWheelEvent*>(event));
  return D3DRender::eventFilter(watched, event);
}

// ---- paint and input ----

void VideoForm_D3D::paintEvent(QPaintEvent* event) {
  D3DRender::paintEvent(event);
  const PaintDecision d = paintChecks();
  if (renderIsStopped()) {
    if (!d.dataPlan && d.playCode == 0) {
      m_comboRemind->hide();
      if (!m_scaledLogo.isNull()) {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.drawPixmap(m_logoRect, m_scaledLogo);
      }
      // There is no logo label to ask here, so this flag records whether the logo is showing.
      m_logoHidden = false;
    } else {
      m_logoHidden = true;
      applyReminder(d);
      // Clearing the text as well keeps later layout and visibility checks from bringing the
      // message back over the reminder.
      m_lblMonitorMessage->clear();
      m_lblMonitorMessage->hide();
    }
  } else {
    m_logoHidden = true;
    if (m_comboRemind->isVisible()) m_comboRemind->hide();
  }
  paintDriveAway();
  showDriveAwayWindow();
}

void VideoForm_D3D::showDriveAwayWindow() {
  // The banner window lies over the whole pane: it is shown only while it has
  // a banner to show (a window system without translucency would cover the
  // picture with it otherwise).
  if (!m_lblDriveAway) return;
  const bool want = isVisible() && m_driveAwayManager && m_driveAwayManager->isActive();
  // This runs at every paint, so the window is touched only when its state has to change.
  if (m_lblDriveAway->isVisible() != want) m_lblDriveAway->setVisible(want);
}

void VideoForm_D3D::resizeEvent(QResizeEvent* event) {
  D3DRender::resizeEvent(event);
  // Run from the event loop a moment later, so that mapToGlobal reads the pane's position after
  // the current resize is over.
  QTimer::singleShot(1, this, [this] { relayoutOverlays(); });
}

void VideoForm_D3D::enterEvent(QEvent* event) {
  D3DRender::enterEvent(event);
  handleEnter(event);
}

void VideoForm_D3D::changeEvent(QEvent* event) {
  D3DRender::changeEvent(event);
  // A dialog closed (the window is active again): the pointer may have left.
  if (event->type() == QEvent::ActivationChange) hideConsoleIfPointerOutside();
}

void VideoForm_D3D::leaveEvent(QEvent* event) {
  D3DRender::leaveEvent(event);
  // The console is a window of its own, so moving onto it also makes the pointer leave the pane.
  // It is hidden only when the pointer is really outside the pane's area; otherwise it would
  // vanish as soon as one reached for a button.
  if (event->type() == QEvent::Leave && !rect().contains(mapFromGlobal(QCursor::pos()))) m_console->hide();
}

void VideoForm_D3D::mousePressEvent(QMouseEvent* event) {
  bool callBase = true;
  handleMousePress(event, &callBase);
  if (callBase) D3DRender::mousePressEvent(event);
}

void VideoForm_D3D::mouseMoveEvent(QMouseEvent* event) {
  // As with the release below, the event goes to QWidget and to the pane logic, not to the
  // renderer's own handler.
  QWidget::mouseMoveEvent(event);
  handleMouseMove(event);
}

void VideoForm_D3D::mouseReleaseEvent(QMouseEvent* event) {
  handleMouseRelease(event);
  QWidget::mouseReleaseEvent(event);
}

void VideoForm_D3D::mouseDoubleClickEvent(QMouseEvent* event) {
  // A false result means the pane logic keeps the double click to itself.
  if (handleDoubleClick()) D3DRender::mouseDoubleClickEvent(event);
}
