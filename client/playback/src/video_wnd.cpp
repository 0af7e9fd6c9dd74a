/*
 * Puts four video views in a two by two grid and lets the page reach them by index. The
 * constructor picks Direct3D or the other widget once for all four, and m_d3d then tells which
 * pointer of each m_renders pair is set. getRender, glRender, d3dRender and playbackView turn an
 * index into a view, and the per-view setters and state getters go through them: without a view at
 * the index a setter does nothing and a getter gives false, -1 or an empty string. Signals run the
 * other way, from the views to those owner slots that exist.
 */
#include "playback/video_wnd.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPaintEvent>
#include <QResizeEvent>

#include "device/device_host.h"
#include "device/playback/global.h"
#include "render/playback/video_widget.h"

namespace {

// One runner serves all VideoWnd objects of the process. As a local static it is built on first
// use, so it can be set before any window exists.
VideoWnd::PurchaseRunner &purchaseRunner() {
  static VideoWnd::PurchaseRunner runner;
  return runner;
}

// The owner's slot of that signature exists.
bool ownerHas(const QObject *owner, const char *signature) {
  if (!owner) return false;
  // indexOfSlot() compares exact text, so spacing has to be normalized first: "onRenderTimeout(
  // int )" becomes "onRenderTimeout(int)". Inherited slots are found too.
  const QByteArray norm = QMetaObject::normalizedSignature(signature);
  return owner->metaObject()->indexOfSlot(norm.constData()) >= 0;
}

// Connects by signature text because the owner is known only as a QObject. An owner without the
// slot is skipped silently, so a misspelt slot name shows up only as a signal that never arrives.
void relay(QObject *view, const char *signal, QObject *owner, const char *slotSignature,
           Qt::ConnectionType type = Qt::AutoConnection) {
  if (!ownerHas(owner, slotSignature)) return;
  // SIGNAL()/SLOT() texts: the codes 2 and 1 followed by the signature.
  const QByteArray sig = QByteArray("2") + QMetaObject::normalizedSignature(signal);
  const QByteArray slot = QByteArray("1") + QMetaObject::normalizedSignature(slotSignature);
  QObject::connect(view, sig.constData(), owner, slot.constData(), type);
}

}  // namespace

// The owner is the Qt parent, which deletes this window, and also the receiver of the relays. With
// a null owner ownerHas() is false and nothing is relayed.
VideoWnd::VideoWnd(QWidget *owner, int playbackKind, int renderCount)
    : QWidget(owner), m_owner(owner), m_playbackKind(playbackKind) {
  (void)renderCount;  // always four views
  // Has to come before connectRelays(): captured() is connected queued with a FrameBufferPtr
  // argument, and Qt refuses a queued connection whose argument types are not registered.
  registerFrameBufferMetaType();
  m_d3d = DeviceHost::instance().renderWithDirect3D();
  m_layout = new QGridLayout(this);
  m_layout->setContentsMargins(0, 0, 0, 0);
  // The one pixel gap lets the grey background set below show as lines between the views.
  m_layout->setSpacing(1);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(75, 75, 75)));
  setPalette(pal);

  const std::string folder = Global::getInstance()->pictureFolder();
  for (int i = 0; i < 4; ++i) {
    QWidget *w;
    if (m_d3d) {
      auto *v = new VideoWidget_D3D(this);
      v->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      v->pageKind = m_playbackKind;
      v->viewIndex = i;
      v->dataFolder = folder;
      v->pageWindow = owner;
      // Exactly one pointer of the pair is set, the Direct3D one second. renderIndex() and the
      // typed getters rely on this.
      m_renders[i] = {nullptr, v};
      connect(v, &VideoWidget_D3D::signalPurchaseBtnClicked, this, &VideoWnd::slotPurchaseBtnClicked);
      w = v;
    } else {
      auto *v = new VideoWidget(this);
      v->viewIndex = i;
      v->dataFolder = folder;
      v->pageWindow = owner;
      m_renders[i] = {v, nullptr};
      connect(v, &VideoWidget::signalPurchaseBtnClicked, this, &VideoWnd::slotPurchaseBtnClicked);
      w = v;
    }
    w->setObjectName(QString("playback_view_%1").arg(i));
    // Row is i / 2 and column i % 2, so view 2 goes to row 1, column 0. Adding in index order also
    // makes layout item k view k, which showSingleRender() relies on.
    m_layout->addWidget(w, i >> 1, i & 1);
    connectRelays(w);
  }
  // Escape ends in the same owner slot as a double click on a view.
  if (ownerHas(m_owner, "onRenderMouseDoubleClick()"))
    connect(this, SIGNAL(escPressed()), m_owner, SLOT(onRenderMouseDoubleClick()));
}

VideoWnd::~VideoWnd() = default;

void VideoWnd::connectRelays(QWidget *view) {
  relay(view, "checked()", m_owner, "onRenderChecked()");
  // Queued, so the owner handles the picture from its event loop after the emitting code has gone
  // on.
  relay(view, "captured(QString,FrameBufferPtr,int)", m_owner, "onCaptured(QString,FrameBufferPtr,int)",
        Qt::QueuedConnection);
  // The event lives only while its handler runs, so this relay must stay a direct call and never
  // become queued.
  relay(view, "mousePress(QMouseEvent*)", m_owner, "onRenderMousePress(QMouseEvent*)");
  relay(view, "renderTimeout(int)", m_owner, "onRenderTimeout(int)");
  relay(view, "fullScreen(bool)", m_owner, "onRenderFullScreen(bool)");
  relay(view, "mouseDoubleClick()", m_owner, "onRenderMouseDoubleClick()");
}

QWidget *VideoWnd::getRender(int index) const {
  auto it = m_renders.find(index);
  if (it == m_renders.end()) return nullptr;
  if (m_d3d) return it->second.second;
  return it->second.first;
}

VideoWidget *VideoWnd::glRender(int index) const {
  auto it = m_renders.find(index);
  // The condition groups as (no entry || m_d3d). For one index at most one of glRender() and
  // d3dRender() is non-null, so callers can try both in turn.
  return it == m_renders.end() || m_d3d ? nullptr : it->second.first;
}

VideoWidget_D3D *VideoWnd::d3dRender(int index) const {
  auto it = m_renders.find(index);
  return it == m_renders.end() || !m_d3d ? nullptr : it->second.second;
}

PlaybackView *VideoWnd::playbackView(int index) const {
  if (VideoWidget *g = glRender(index)) return g;
  if (VideoWidget_D3D *d = d3dRender(index)) return d;
  return nullptr;
}

int VideoWnd::renderIndex(const QObject *view) const {
  // Each pair holds one null pointer, so without this check a null view would match the first
  // entry and be reported as view 0.
  if (!view) return -1;
  for (const auto &e : m_renders)
    if (static_cast<const QObject *>(e.second.first) == view || static_cast<const QObject *>(e.second.second) == view)
      return e.first;
  return -1;
}

void VideoWnd::setRenderChecked(int index, bool checked) {
  if (index < 0 || index >= static_cast<int>(m_renderCount)) return;
  if (VideoWidget *g = glRender(index)) g->setChecked(checked);
  if (VideoWidget_D3D *d = d3dRender(index)) d->setChecked(checked);
}

bool VideoWnd::isRenderChecked(int index) const {
  if (VideoWidget *g = glRender(index)) return g->isChecked();
  if (VideoWidget_D3D *d = d3dRender(index)) return d->isChecked();
  return false;
}

void VideoWnd::showSingleRender(int index) {
  m_singleIndex = index;
  for (int k = 0; k < 4; ++k) {
    QLayoutItem *item = m_layout->itemAt(k);
    if (!item || !item->widget()) continue;
    // -1 shows all four. With index 2, views 0, 1 and 3 are hidden and the grid gives their room
    // to view 2.
    item->widget()->setVisible(k == index || index == -1);
  }
}

void VideoWnd::resetRenders() {
  for (int i = 0; i < 4; ++i) {
    if (VideoWidget *g = glRender(i)) {
      g->hideMonitorMessage();
      g->setDevId(QString());
      g->setChecked(false);
      if (g->isPlaying()) {
        // The flag goes first because repaint() paints a visible widget before it returns, while
        // update() would only queue the paint.
        g->setStopRender(true);
        g->repaint();
      }
    } else if (VideoWidget_D3D *d = d3dRender(i)) {
      d->hideMonitorMessage();
      d->setDevId(QString());
      d->setChecked(false);
      if (d->isPlaying()) {
        d->setStopRender(true);
        d->repaint();
      }
    }
  }
}

void VideoWnd::refreshRenders() {
  for (int i = 0; i < 4; ++i)
    if (QWidget *w = getRender(i)) w->update();
}

bool VideoWnd::isRenderPlaying(int index) const {
  if (VideoWidget *g = glRender(index)) return g->isPlaying();
  if (VideoWidget_D3D *d = d3dRender(index)) return d->isPlaying();
  return false;
}

bool VideoWnd::isRenderPaused(int index) const {
  if (VideoWidget *g = glRender(index)) return g->isPaused();
  if (VideoWidget_D3D *d = d3dRender(index)) return d->isPaused();
  return false;
}

int VideoWnd::displayMode(int index) const {
  if (VideoWidget *g = glRender(index)) return g->displayMode;
  // The Direct3D widget holds its mode in an atomic, hence load(); the other widget has a plain
  // field.
  if (VideoWidget_D3D *d = d3dRender(index)) return d->displayMode.load();
  return -1;
}

void VideoWnd::setDisplayMode(int index, int mode) {
  if (VideoWidget *g = glRender(index)) {
    g->displayMode = mode;
    g->update();
  } else if (VideoWidget_D3D *d = d3dRender(index)) {
    d->displayMode = mode;
    d->update();
  }
}

void VideoWnd::setRenderDevId(int index, const QString &devId) {
  if (PlaybackView *v = playbackView(index)) v->setDevId(devId);
}

QString VideoWnd::renderDevId(int index) const {
  if (VideoWidget *g = glRender(index)) return g->getDevId();
  if (VideoWidget_D3D *d = d3dRender(index)) return d->getDevId();
  return QString();
}

void VideoWnd::setRenderOsdText(int index, const QString &text) {
  if (PlaybackView *v = playbackView(index)) v->setOsdText(text);
}

void VideoWnd::setRenderManualRecord(int index, bool on) {
  if (VideoWidget *g = glRender(index)) g->setManualRecord(on);
  if (VideoWidget_D3D *d = d3dRender(index)) d->setManualRecord(on);
}

bool VideoWnd::renderManualRecord(int index) const {
  if (VideoWidget *g = glRender(index)) return g->manualRecord;
  if (VideoWidget_D3D *d = d3dRender(index)) return d->manualRecord;
  return false;
}

bool VideoWnd::captureRender(int index, const QString &path) {
  PlaybackView *v = playbackView(index);
  if (!v) return false;
  const QByteArray p = path.toUtf8();
  // The pointer leads into p, which is gone when this function returns, so a capture that needs
  // the path later must copy it.
  return v->capture(p.constData());
}

// Passing an empty runner brings back the default dialog in slotPurchaseBtnClicked().
void VideoWnd::setPurchaseRunner(PurchaseRunner runner) { purchaseRunner() = std::move(runner); }

void VideoWnd::timerEvent(QTimerEvent *) {}

void VideoWnd::keyPressEvent(QKeyEvent *e) {
  // Every key that reaches the container stops here.
  if (e->key() == Qt::Key_Escape) emit escPressed();
  // Qt offers an ignored key to the parent widget next, so accepting it leaves escPressed() as the
  // owner's notice of Escape.
  e->accept();
}

void VideoWnd::paintEvent(QPaintEvent *e) {
  if (!m_d3d)
    for (int i = 0; i < 4; ++i)
      if (QWidget *w = getRender(i)) w->update();
  QWidget::paintEvent(e);
}

void VideoWnd::resizeEvent(QResizeEvent *e) {
  if (m_d3d)
    for (int i = 0; i < 4; ++i)
      if (VideoWidget_D3D *d = d3dRender(i)) d->updateOverlays();
  QWidget::resizeEvent(e);
}

void VideoWnd::slotPurchaseBtnClicked(int viewIndex, QString devName, QString devSN, QString devId) {
  (void)viewIndex;
  // A runner that is set replaces the dialog entirely. Neither way is told which view was clicked.
  if (purchaseRunner()) {
    purchaseRunner()(this, devName, devSN, devId);
    return;
  }
  // The purchase guidance dialog the program installs for every video view.
  GridServices().runPurchaseDialog(this, devName, devSN, devId);
}
