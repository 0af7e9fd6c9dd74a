/*
 * Joins the two playback renderers to the device records and puts status, recording and message
 * overlays on them. Both widgets share PlaybackViewCore, which finds the device through a
 * replaceable PlaybackViewServices object, turns its state into a status code on each paint and
 * shows the matching reminder. The same core runs the wake-up retries for sleeping devices, with a
 * timer and state kept in the device record rather than in the view. The Direct3D widget also
 * works out the digital zoom rectangle, which its renderer reads under zoomMutex, and holds its
 * overlays back until the view is really on top.
 */
#include "render/playback/video_widget.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <atomic>

#include "core/error_texts.h"
#include "device/playback/global.h"
#include "device/playback/player_device.h"
#include "function/kalmora_client_function.h"
#include "core/log_categories.h"

// ---- services ------------------------------------------------------------------------

PlaybackViewServices::~PlaybackViewServices() = default;

namespace {
// Not owned: whoever sets it keeps it alive for as long as views may use it. Null selects the
// built-in services.
std::atomic<PlaybackViewServices*> g_services{nullptr};
const char* const kMonitorStyle =
    "background: rgba(0, 0, 0, 40%);color: #a86f0c;font-size: 14px;font-weight: Bold;";
}  // namespace

PlaybackViewServices* PlaybackViewServices::instance() {
  PlaybackViewServices* s = g_services.load();
  // Never null because of the fallback, so passing null to setInstance brings the built-in
  // services back.
  return s ? s : ClientPlaybackViewServices::builtIn();
}
void PlaybackViewServices::setInstance(PlaybackViewServices* services) { g_services = services; }

ClientPlaybackViewServices* ClientPlaybackViewServices::builtIn() {
  // Built on the first call, which the language makes thread-safe.
  static ClientPlaybackViewServices services;
  return &services;
}

void ClientPlaybackViewServices::setIdleMonitor(MonitorStart start, MonitorStop stop) {
  // Either function may be empty; startMonitor and stopMonitor then do nothing.
  m_start = std::move(start);
  m_stop = std::move(stop);
}

PlaybackViewDevicePtr ClientPlaybackViewServices::findDevice(const QString& id) {
  if (id.isEmpty()) return nullptr;
  // The temporary byte array lives until the end of this statement, so the pointer is valid during
  // the call and no longer.
  return Global::getInstance()->findDevice(id.toUtf8().constData());
}

PlaybackViewDevicePtr ClientPlaybackViewServices::findLocalDevice(const QString& id) {
  if (id.isEmpty()) return nullptr;
  return Global::getInstance()->findLocalDevice(id.toUtf8().constData());
}

PlaybackViewDevicePtr ClientPlaybackViewServices::findDeviceShownIn(const QString& id, const PlaybackView* view) {
  if (id.isEmpty()) return nullptr;
  auto g = Global::getInstance();
  const QByteArray key = id.toUtf8();
  // The usual case first (one look-up per paint): the entry of that ID
  // the registry gives is the one bound to the view.
  PlayerDevicePtr first = g->findDevice(key.constData());
  // Without a view there is nothing to tell entries of the same ID apart, so the first one is the
  // answer.
  if (!view || (first && first->view() == view)) return first;
  // Runs on every paint: a plain loop, no copies. The entry bound to the
  // view, or whose local-playback twin is, is meant.
  for (bool cloud : {true, false}) {
    // Cloud entries are tried before the others, and for each kind the device before its local
    // twin.
    PlayerDevicePtr d = g->findDevice(key.constData(), cloud);
    if (d && d->view() == view) return d;
    PlayerDevicePtr l = g->findLocalDevice(key.constData(), cloud);
    // The twin only identifies the entry: the device itself is returned, not the twin.
    if (d && l && l->view() == view) return d;
  }
  // No entry is bound to the view: fall back to the first find, which may be null.
  return first;
}

int ClientPlaybackViewServices::wakeLowPowerDevices(const QList<int>& cloudIds, QString& msg) {
  if (!g_clientFunction) {
    msg = QStringLiteral("no client core");
    return -1;
  }
  // The worker asks the cloud; a failure is logged there.
  g_clientFunction->requestWakeLowPowerDevices(cloudIds, QStringLiteral("PlaybackView"));
  // 0 says that the request was handed over, not that a device woke up.
  return 0;
}

void ClientPlaybackViewServices::startMonitor(QWidget* view, int msec) {
  if (m_start) m_start(view, msec);
}

void ClientPlaybackViewServices::stopMonitor(QWidget* view, bool all) {
  if (m_stop) m_stop(view, all);
}

int playbackStatusCode(const PlaybackViewDevice& device) {
  const PlayerDeviceFields* f = device.fields();
  // The result 1 means nothing to report, 0 a data plan reminder, and the negative codes are
  // turned into text by getPlayErrorText. The order of the tests below is the order of precedence:
  // data plan, asleep, not logged in, offline.
  if (!f) return 1;
  const bool online = f->online || device.cloudOnline();
  if (needDataPlanReminderForPlayerObj(f)) return 0;
  // Asleep: a cloud camera stays online; one reached by address is away
  // until it wakes.
  if ((f->feature & 8u) && (online || !isCloudPlayerDevice(f))) return -304;
  if (!device.loggedIn()) return device.factoryRestored() ? -305 : -301;
  // An NVR that is logged in counts as fine even when it is not marked online.
  if (online || isNVRPlayerDeviceObj(f)) return 1;
  return -302;
}

// ---- overlays ------------------------------------------------------------------------

PlaybackRemindWidget::PlaybackRemindWidget(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 4, 8, 4);
  m_label = new QLabel(this);
  m_label->setStyleSheet(QStringLiteral("color: #FFFFFF; font-size: 14px; font-weight: Bold;"));
  m_label->setWordWrap(true);
  m_label->setAlignment(Qt::AlignCenter);
  m_button = new QPushButton(tr("Purchase"), this);
  m_button->setObjectName(QStringLiteral("buyBtn"));
  m_button->hide();
  layout->addWidget(m_label, 1);
  layout->addWidget(m_button);
  connect(m_button, &QPushButton::clicked, this, &PlaybackRemindWidget::signalPurchaseBtnClicked);
}

void PlaybackRemindWidget::setRemindVisible(bool on) {
  // isHidden tells whether the button itself was hidden; isVisible would also be false whenever
  // the parent is hidden. The early return spares a new layout on each paint that changes nothing.
  if (on == !m_button->isHidden()) return;
  m_button->setVisible(on);
  updatePosition();
}

void PlaybackRemindWidget::setRemindText(const QString& text) {
  m_label->setText(text);
  updatePosition();
}

void PlaybackRemindWidget::updatePosition() {
  QWidget* p = parentWidget();
  if (!p) return;
  adjustSize();
  // As wide as the content asks, but no wider than the parent, then centred. A hint of 300 in a
  // parent of 640 is placed at x 170; in a parent of 200 it is cut to 200 and placed at 0.
  const int w = std::min(std::max(sizeHint().width(), m_button->sizeHint().width()), p->width());
  resize(w, sizeHint().height());
  move((p->width() - width()) / 2, (p->height() - height()) / 2);
}

PlaybackRecordStrip::PlaybackRecordStrip(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 0, 4, 0);
  m_label = new QLabel(this);
  m_label->setStyleSheet(QStringLiteral("color: #FF3030; font-size: 12px; font-weight: Bold;"));
  layout->addWidget(m_label);
  layout->addStretch();
  m_timer = new QTimer(this);
  // Two ticks a second; the elapsed time is therefore counted in half seconds.
  m_timer->setInterval(500);
  connect(m_timer, &QTimer::timeout, this, &PlaybackRecordStrip::tick);
  m_label->hide();
}

void PlaybackRecordStrip::setStatus(int kind, bool on, qint64 startMs) {
  // Kind 0 ends the display whatever the other arguments say, kind 1 starts or ends it by the
  // flag, and other kinds are ignored.
  if (kind == 0) {
    m_on = false;
    m_timer->stop();
    m_label->hide();
    return;
  }
  if (kind != 1) return;
  m_on = on;
  if (on) {
    // A recording starts on a moving picture: a pause of an earlier one
    // does not hold its counter.
    m_paused = false;
    // A start time in the past continues its count: 10 seconds ago gives 20 half seconds. Zero or
    // less starts from nothing.
    m_elapsedHalfSeconds = startMs > 0 ? static_cast<int>((renderNowMs() - startMs) / 500) : 0;
    // Called before the timer is started, so on a fresh start it writes the text without counting
    // a step.
    tick();
    m_label->show();
    m_timer->start();
  } else {
    m_timer->stop();
    m_label->hide();
  }
}

// The timer keeps running through a pause; tick just stops adding.
void PlaybackRecordStrip::setPaused(bool paused) { m_paused = paused; }

void PlaybackRecordStrip::tick() {
  if (!m_paused && m_timer->isActive()) ++m_elapsedHalfSeconds;
  // 7323 half seconds are 3661 seconds, shown as 01:01:01.
  const int s = m_elapsedHalfSeconds / 2;
  m_label->setText(QStringLiteral("\u25CF REC %1:%2:%3")
                       .arg(s / 3600, 2, 10, QLatin1Char('0'))
                       .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(s % 60, 2, 10, QLatin1Char('0')));
}

// ---- shared view logic ---------------------------------------------------------------------

PlaybackViewDevicePtr PlaybackViewCore::device(const QString& id) const {
  PlaybackViewServices* s = PlaybackViewServices::instance();
  if (!s || id.isEmpty()) return nullptr;
  // Passing the view picks the right record when several share one ID.
  return s->findDeviceShownIn(id, m_self);
}

void PlaybackViewCore::setupOverlays(QWidget* view) {
  // A cast across from QWidget to the view's other base. It gives null for a widget that is no
  // PlaybackView, and look-ups then take the first record of an ID.
  m_self = dynamic_cast<const PlaybackView*>(view);
  // The parent at construction time; moving the view to another parent later does not change it
  // here.
  pageWindow = view->parentWidget();
  recordStatus = new PlaybackRecordStrip(view);
  remindWidget = new PlaybackRemindWidget(view);
  remindWidget->hide();
  monitorLabel = new QLabel(view);
  monitorLabel->setStyleSheet(QString::fromLatin1(kMonitorStyle));
  monitorLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  monitorLabel->hide();
}

void PlaybackViewCore::paintStatus(const QString& id, bool d3d) {
  if (id.isEmpty()) {
    remindWidget->hide();
    return;
  }
  PlaybackViewDevicePtr dev = device(id);
  // With no record for the ID, the overlays stay as they were.
  if (!dev) return;
  const int code = playbackStatusCode(*dev);
  if (code == 1) {
    remindWidget->hide();
    return;
  }
  QString text;
  if (code == 0) {
    // This switches the purchase button, not the whole reminder, which is shown further down.
    remindWidget->setRemindVisible(dev->remindFlag());
    text = dev->dataPlanText();
  } else {
    remindWidget->setRemindVisible(false);
    text = getPlayErrorText(code, dev->sleepTimeMs());
  }
  dev->setStatusText(text);
  remindWidget->setRemindText(text);
  remindWidget->show();
  // A wake-up failure stays over the status until the user plays again.
  if (dev->wakeState == 3) return;
  monitorLabel->hide();
  // For the Direct3D view an empty text is the sign that there is no message: slotCheckShown would
  // otherwise show the label again.
  if (d3d) monitorLabel->clear();
}

bool PlaybackViewCore::startWake(QWidget* view, const QString& id, const char* slot) {
  PlaybackViewDevicePtr dev = device(id);
  if (!dev) return false;
  if (!dev->wakeTimer) {
    // Kept as long as the application: the device record may outlive any view.
    dev->wakeTimer = new QTimer(QCoreApplication::instance());
    dev->wakeTimer->setSingleShot(true);
  }
  // A wake-up already under way is left alone, also when another view began it, and the result is
  // still true.
  if (!dev->wakeTimer->isActive()) {
    // The timer belongs to the device, so the slot of the view that used it before has to go, or
    // both would run on a timeout.
    QObject::disconnect(dev->wakeTimer, SIGNAL(timeout()), nullptr, nullptr);
    QObject::connect(dev->wakeTimer, SIGNAL(timeout()), view, slot);
    dev->wakeState = 1;
    dev->wakeAttempts = 0;
    // The first attempt comes from the event loop shortly after, not inside this call.
    dev->wakeTimer->start(10);
  }
  return true;
}

void PlaybackViewCore::wakeTimeout(QWidget* view, const QString& id, const char* logName) {
  PlaybackViewDevicePtr dev = device(id);
  if (!dev || !dev->fields()) return;
  // Awake is online and not asleep: a sleeping battery device stays online
  // with its sleep bit set (status -304) until a wake request reaches it.
  if (dev->fields()->online && !(dev->fields()->feature & 8u)) {
    // wakeState is 1 while trying, 2 once awake and 3 after giving up. Waking is noticed at the
    // next timeout, as nothing polls in between.
    dev->wakeState = 2;
    return;
  }
  // Three requests are sent, followed by waits of 6, 12 and 18 seconds, so failure is reported
  // about 36 seconds after the first one.
  if (dev->wakeAttempts >= 3) {
    dev->wakeState = 3;
    showMessage(view, QObject::tr("Device wake up failure"), false);
    return;
  }
  ++dev->wakeAttempts;
  QList<int> ids;
  ids << dev->cloudIdText().toInt(nullptr, 10);
  QString msg;
  PlaybackViewServices* s = PlaybackViewServices::instance();
  // A request that could not be handed over is logged, still counts as an attempt and is retried
  // after the same wait.
  if (s && s->wakeLowPowerDevices(ids, msg) == -1) qCWarning(lcRender) << logName << msg;
  if (dev->wakeTimer) dev->wakeTimer->start(dev->wakeAttempts * 6000);
}

void PlaybackViewCore::showMessage(QWidget* view, const QString& text, bool) {
  monitorLabel->setText(text);
  // A strip 80 high that ends 20 above the bottom edge: in a view 400 high it runs from 300 to
  // 380. The width is kept from going negative in a very narrow view.
  monitorLabel->setGeometry(10, view->height() - 100, std::max(0, view->width() - 20), 80);
  monitorLabel->show();
  monitorLabel->raise();
}

// ---- VideoWidget -----------------------------------------------------------------------

VideoWidget::VideoWidget(QWidget* parent) : OpenglRender2(parent) {
  setupOverlays(this);
  connect(remindWidget, &PlaybackRemindWidget::signalPurchaseBtnClicked, this, &VideoWidget::slotPurchaseBtnClicked);
}

// Retired here as well as in the base destructor, because this class's own part is destroyed
// before the base destructor runs.
VideoWidget::~VideoWidget() { retireView(); }

void VideoWidget::setPlayPaused(bool p) {
  // The user's choice is kept apart from the renderer's paused flag, which setPaused changes.
  userPaused = p;
  setPaused(p);
}

void VideoWidget::setStopRender(bool stop) {
  // The renderer is stopped or restarted first; monitor and overlays follow its new state.
  OpenglRender2::setStopRender(stop);
  if (stop) {
    if (PlaybackViewServices* s = PlaybackViewServices::instance()) s->stopMonitor(this, false);
  } else {
    monitorLabel->hide();
    remindWidget->hide();
  }
}

void VideoWidget::setManualRecord(bool on) {
  manualRecord = on;
  if (on) {
    // A start time of 0 makes the counter begin at 00:00:00.
    recordStatus->setStatus(1, true, 0);
    recordStatus->show();
  } else {
    recordStatus->setStatus(1, false, 0);
  }
}

void VideoWidget::setRecordTimePaused(bool paused) { recordStatus->setPaused(paused); }

void VideoWidget::showMonitorMessage(const QString& text) { showMessage(this, text, false); }

void VideoWidget::hideMonitorMessage() { monitorLabel->hide(); }

bool VideoWidget::isLowPowerDevice() const {
  PlaybackViewDevicePtr dev = device(getDevId());
  // The answer is false while nothing plays, so idle watching is not started for a still view.
  if (!dev || !isPlaying()) return false;
  return isLowPowerPlayerDeviceObj(dev->fields()) || is4GPlayerDeviceObj(dev->fields());
}

bool VideoWidget::watchIdle() {
  if (!isLowPowerDevice()) return false;
  // 900000 ms are 15 minutes. The result tells whether the device is of the kind to be watched,
  // not whether a monitor function was set.
  if (PlaybackViewServices* s = PlaybackViewServices::instance()) s->startMonitor(this, 900000);
  return true;
}

// The slot is looked up by its name at run time: renaming it without changing this text still
// compiles, but the connection then fails.
bool VideoWidget::startWakeLowPower() { return startWake(this, getDevId(), SLOT(onWakeLowPowerTimeOut())); }

void VideoWidget::onWakeLowPowerTimeOut() { wakeTimeout(this, getDevId(), "VideoWidget::onWakeLowPowerTimeOut"); }

void VideoWidget::slotPurchaseBtnClicked() {
  // Looked up at the click, so the signal carries the data of the device the view shows now.
  PlaybackViewDevicePtr dev = device(getDevId());
  if (!dev) return;
  emit signalPurchaseBtnClicked(viewIndex, dev->deviceName(), dev->serialNumber(), dev->deviceId());
}

void VideoWidget::paintOverlays(QPainter& painter) {
  // The inside is painted already (the picture and black around it): only
  // the frame's outline is drawn.
  painter.setPen(QPen(isChecked() ? Qt::green : Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(1, 0, width() - 1, height() - 1);
  paintStatus(getDevId(), false);
}

void VideoWidget::relayoutOverlays() {
  recordStatus->setGeometry(0, 3, width(), 20);
  recordStatus->updateLayout();
  // A hidden label is not moved here, since showMessage places it anew when it is shown.
  if (monitorLabel->isVisible()) monitorLabel->setGeometry(10, height() - 90, width() - 20, 80);
  remindWidget->updatePosition();
}

void VideoWidget::moveEvent(QMoveEvent* event) {
  OpenglRender2::moveEvent(event);
  relayoutOverlays();
}

void VideoWidget::resizeEvent(QResizeEvent* event) {
  OpenglRender2::resizeEvent(event);
  // Placed after the resize has been handled. With this view as the context, the call is dropped
  // if the view is destroyed first.
  QTimer::singleShot(1, this, [this] { relayoutOverlays(); });
}

// ---- VideoWidget_D3D --------------------------------------------------------------------

VideoWidget_D3D::VideoWidget_D3D(QWidget* parent) : D3DRender2(parent) {
  setupOverlays(this);
  recordStatus->hide();
  remindWidget->setAttribute(Qt::WA_TranslucentBackground);
  connect(remindWidget, &PlaybackRemindWidget::signalPurchaseBtnClicked, this,
          &VideoWidget_D3D::slotPurchaseBtnClicked);
  // Repeats slotCheckShown until the view is found on top.
  checkShownTimer = new QTimer(this);
  checkShownTimer->setSingleShot(true);
  connect(checkShownTimer, &QTimer::timeout, this, &VideoWidget_D3D::slotCheckShown);
}

VideoWidget_D3D::~VideoWidget_D3D() { retireView(); }

void VideoWidget_D3D::setPlayPaused(bool p) {
  userPaused = p;
  setPaused(p);
}

void VideoWidget_D3D::setStopRender(bool stop) {
  D3DRender2::setStopRender(stop);
  if (stop) {
    if (PlaybackViewServices* s = PlaybackViewServices::instance()) s->stopMonitor(this, false);
  } else {
    monitorLabel->hide();
    monitorLabel->clear();
    remindWidget->hide();
  }
}

void VideoWidget_D3D::setManualRecord(bool on) {
  manualRecord = on;
  if (on) {
    // The strip is placed before it is shown, so it does not flash up at an old position.
    relayoutOverlays();
    recordStatus->setStatus(1, true, 0);
    recordStatus->show();
  } else {
    recordStatus->setStatus(1, false, 0);
    recordStatus->hide();
    checkShownTimer->stop();
  }
}

void VideoWidget_D3D::setRecordTimePaused(bool paused) { recordStatus->setPaused(paused); }

void VideoWidget_D3D::showMonitorMessage(const QString& text) { showMessage(this, text, true); }

void VideoWidget_D3D::hideMonitorMessage() {
  monitorLabel->hide();
  // The text goes too, or slotCheckShown would bring the message back.
  monitorLabel->clear();
}

bool VideoWidget_D3D::isLowPowerDevice() const {
  PlaybackViewDevicePtr dev = device(getDevId());
  if (!dev || !isPlaying()) return false;
  return isLowPowerPlayerDeviceObj(dev->fields()) || is4GPlayerDeviceObj(dev->fields());
}

bool VideoWidget_D3D::watchIdle() {
  if (!isLowPowerDevice()) return false;
  if (PlaybackViewServices* s = PlaybackViewServices::instance()) s->startMonitor(this, 900000);
  return true;
}

bool VideoWidget_D3D::startWakeLowPower() { return startWake(this, getDevId(), SLOT(onWakeLowPowerTimeOut())); }

void VideoWidget_D3D::onWakeLowPowerTimeOut() {
  wakeTimeout(this, getDevId(), "VideoWidget_D3D::onWakeLowPowerTimeOut");
}

void VideoWidget_D3D::slotPurchaseBtnClicked() {
  PlaybackViewDevicePtr dev = device(getDevId());
  if (!dev) return;
  emit signalPurchaseBtnClicked(viewIndex, dev->deviceName(), dev->serialNumber(), dev->deviceId());
}

void VideoWidget_D3D::setOsdText(const QString& text) {
  if (osdLabel) osdLabel->setText(text);
  osdText = text;
}

void VideoWidget_D3D::updateOverlays() {
  if (isVisible()) relayoutOverlays();
}

void VideoWidget_D3D::relayoutOverlays() {
  recordStatus->setGeometry(0, 3, width(), 20);
  recordStatus->updateLayout();
  // The label is in no layout in this renderer, so it is placed by hand at the lower left.
  osdLabel->setGeometry(9, height() - 29, 100, 20);
  // Tests the text and not the visibility, so a message held back while the view is covered is in
  // place when it appears.
  if (!monitorLabel->text().isEmpty()) monitorLabel->setGeometry(10, height() - 90, width() - 20, 80);
  remindWidget->updatePosition();
}

void VideoWidget_D3D::paintOverlays(QPainter& painter) {
  painter.setPen(QPen(isChecked() ? Qt::green : Qt::black, 1));
  // A stopped view is filled black inside the outline; otherwise the picture must stay visible.
  painter.setBrush(stopped ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
  // A one-pixel pen draws one column beyond the given width, so in a view 640 wide the outline
  // runs from column 1 to 639, the last one.
  painter.drawRect(1, 0, width() - 2, height() - 1);
  painter.setBrush(Qt::NoBrush);
  paintStatus(getDevId(), true);
}

void VideoWidget_D3D::moveEvent(QMoveEvent* event) {
  D3DRender2::moveEvent(event);
  relayoutOverlays();
}

void VideoWidget_D3D::resizeEvent(QResizeEvent* event) {
  D3DRender2::resizeEvent(event);
  QTimer::singleShot(1, this, [this] { relayoutOverlays(); });
}

void VideoWidget_D3D::showEvent(QShowEvent* event) {
  D3DRender2::showEvent(event);
  slotCheckShown();
}

void VideoWidget_D3D::hideEvent(QHideEvent* event) {
  D3DRender2::hideEvent(event);
  // The overlays are hidden but the message text is kept, so slotCheckShown can restore it at the
  // next show.
  osdLabel->hide();
  recordStatus->hide();
  monitorLabel->hide();
  checkShownTimer->stop();
}

void VideoWidget_D3D::slotCheckShown() {
  checkShownTimer->stop();
  const QPoint centre = mapToGlobal(QPoint(width() / 2, height() / 2));
  bool onTop = false;
  // Walks up from the widget found at the centre, so a label of this view lying there still counts
  // as the view.
  for (QWidget* w = QApplication::widgetAt(centre); w; w = w->parentWidget())
    if (w == this) {
      onTop = true;
      break;
    }
  if (onTop) {
    osdLabel->show();
    if (manualRecord) recordStatus->show();
    if (!monitorLabel->text().isEmpty()) monitorLabel->show();
  } else {
    // Covered or not yet on the screen: look again in 100 ms.
    checkShownTimer->start(100);
  }
}

void VideoWidget_D3D::setDigitalZoom(bool on) {
  digitalZoom = on;
  if (on) {
    setCursor(Qt::CrossCursor);
    return;
  }
  setCursor(Qt::ArrowCursor);
  PlaybackViewServices* s = PlaybackViewServices::instance();
  if (s && s->findLocalDevice(getDevId())) {
    // The renderer reads these values while drawing, possibly on another thread.
    QMutexLocker lock(&zoomMutex);
    zoomRect[0] = zoomRect[1] = 0;
    zoomRect[2] = lastWidth();
    zoomRect[3] = lastHeight();
    zoomFactor = 1.0;
  }
}

void VideoWidget_D3D::wheelEvent(QWheelEvent* event) {
  if (!digitalZoom || !isPlaying()) return;
  const int delta = event->angleDelta().y();
  if (delta == 0) return;
  const QPoint p = event->position().toPoint();
  // One step for each wheel event, whatever the size of its delta.
  zoomStep(p.x(), p.y(), delta > 0);
}

void VideoWidget_D3D::zoomStep(int x, int y, bool in) {
  PlaybackViewServices* s = PlaybackViewServices::instance();
  if (!s) return;
  PlaybackViewDevicePtr dev;
  // The kind of page decides which look-up is used; any other kind finds no device and does not
  // zoom.
  if (pageKind == 0)
    dev = s->findLocalDevice(getDevId());
  else if (pageKind == 1)
    dev = s->findDevice(getDevId());
  if (!dev) return;
  const double W = std::max(1, width()), H = std::max(1, height());
  const double fw = lastWidth(), fh = lastHeight();
  if (fw <= 0 || fh <= 0) return;
  const double fx = x / W, fy = y / H;
  QMutexLocker lock(&zoomMutex);
  zoomPointX = x;
  zoomPointY = y;
  // The pointer scaled to the whole picture, without regard to the current zoom: x 320 in a view
  // 640 wide is 960 in a picture 1920 wide.
  zoomFramePointX = x * fw / W;
  zoomFramePointY = y * fh / H;
  // Not set yet or reset by recordStopVideo: start from the whole picture.
  if (zoomRect[2] <= 0 || zoomRect[3] <= 0) {
    zoomRect[0] = zoomRect[1] = 0;
    zoomRect[2] = fw;
    zoomRect[3] = fh;
  }
  const double rx = zoomRect[0], ry = zoomRect[1], rw = zoomRect[2], rh = zoomRect[3];
  double left, top, right, bottom;
  if (in) {
    zoomFactor += 0.1;
    // Nine steps in are allowed, up to 1.9. Each takes a tenth of the full picture off the
    // rectangle, so a tenth step would leave nothing. The small margin allows for the rounding
    // error of adding 0.1 repeatedly.
    if (zoomFactor >= 2.0 - 1e-9) {
      zoomFactor -= 0.1;
      return;
    }
    // The cut is shared out by the pointer's position, which keeps the point under it in place. In
    // a 1000x500 picture with the pointer in the middle, the first step gives edges 50, 25, 950
    // and 475.
    left = rx + fx * fw / 10;
    top = ry + fy * fh / 10;
    right = (rx + rw) - (1 - fx) * fw / 10;
    bottom = (ry + rh) - (1 - fy) * fh / 10;
  } else {
    zoomFactor -= 0.1;
    if (zoomFactor <= 1.0 + 1e-9) {
      // Set to exactly 1.0, which the renderer compares with to tell whether the picture is
      // zoomed.
      zoomFactor = 1.0;
      zoomRect[0] = zoomRect[1] = 0;
      zoomRect[2] = fw;
      zoomRect[3] = fh;
      return;
    }
    left = rx - fx * fw / 10;
    top = ry - fy * fh / 10;
    right = (rx + rw) + (1 - fx) * fw / 10;
    bottom = (ry + rh) + (1 - fy) * fh / 10;
    // An edge beyond the picture is moved back and the opposite one by the same amount, so the
    // size is kept: left -20 and right 180 become 0 and 200.
    if (left < 0) {
      right -= left;
      left = 0;
    }
    if (top < 0) {
      bottom -= top;
      top = 0;
    }
    if (right > fw) {
      left -= right - fw;
      right = fw;
    }
    if (bottom > fh) {
      top -= bottom - fh;
      bottom = fh;
    }
  }
  left = static_cast<float>(left);
  top = static_cast<float>(top);
  right = static_cast<float>(right);
  bottom = static_cast<float>(bottom);
  // Stored as position and size, not as edges; the renderer adds them up again for its source
  // rectangle.
  zoomRect[0] = left;
  zoomRect[1] = top;
  zoomRect[2] = right - left;
  zoomRect[3] = bottom - top;
}
