/*
 * Runs the drive-away countdown of a device and shares it among the panes that show the device.
 * DriveAwayManagement hands out one counted manager per device key; the manager first asks the
 * device for its remaining time and, from the answer, joins a running count or sends a start. A
 * tick timer then counts down and queries again now and then, while panes repaint on
 * signalUpdateDriveAwayStatus and draw through paintStatus. A query or start left unanswered ends
 * in stop(). A manager without users, pending work or a notice is deleted after a delay.
 */
#include "liveview/drive_away_manager.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFont>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "core/error_texts.h"
#include "core/globals.h"
#include "core/module_signal_ctrl.h"
#include "device/device_host.h"
#include "device/live/pane_commands.h"
#include "liveview/pane_pictures.h"

namespace {

// The codes serve both ways: commands are sent with them and the answer slots compare replies
// against the same values.
constexpr int kSetCode = 1528;
constexpr int kQueryCode = 1529;

DeviceRegistry* registry() { return DeviceHost::instance().registry(); }

}  // namespace

DriveAwayManager::DriveAwayManager(ORV_DEV_INFO* device, QObject* parent) : QObject(parent) {
  rebind(device);
  // Single shot throughout, so the countdown goes on only because each tick starts m_remainTimer
  // again.
  for (QTimer* t : {&m_remainTimer, &m_responseTimer, &m_deleteTimer, &m_refusalTimer}) t->setSingleShot(true);
  // maybeScheduleDelete holds off while the refusal notice is up, so it has to be asked again
  // here, or an unused manager would stay.
  connect(&m_refusalTimer, &QTimer::timeout, this, [this] {
    emit signalUpdateDriveAwayStatus();
    maybeScheduleDelete();
  });
  connect(&m_remainTimer, &QTimer::timeout, this, &DriveAwayManager::slotRemainingCheckTimeout);
  connect(&m_responseTimer, &QTimer::timeout, this, &DriveAwayManager::slotConnectDevResponseSignalTimeout);
  connect(&m_deleteTimer, &QTimer::timeout, this, &DriveAwayManager::signalDelectDriveAwayMgrTimeout);
}

DriveAwayManager::~DriveAwayManager() { m_answers.reset(); }

// Either the weak handle or the raw pointer is in use, not both. device() looks at the raw one
// first, so it must be cleared before a registered record is bound.
void DriveAwayManager::rebind(ORV_DEV_INFO* device) {
  m_weakDevice.reset();
  m_rawDevice = nullptr;
  if (DeviceRegistry* reg = registry()) m_weakDevice = reg->weakDevInfo(device);
  if (m_weakDevice.expired()) m_rawDevice = device;  // not registered: the caller keeps it alive
}

// Unlike stop(), this sends no stop command, because the record is about to go. Users keep their
// count, and the manager answers device() with null until getManager binds a new record.
void DriveAwayManager::detachDevice() {
  m_active = false;
  m_remainTimer.stop();
  m_startRequested = m_startedHere = m_queryPending = m_startSent = false;
  listenForResponse(false);
  m_weakDevice.reset();
  m_rawDevice = nullptr;
  emit signalUpdateDriveAwayStatus();
  maybeScheduleDelete();
}

// Fetch the record anew for each use and check for null. The strong reference taken here ends on
// return, so a pointer kept by the caller may outlive the record.
ORV_DEV_INFO* DriveAwayManager::device() const {
  if (m_rawDevice) return m_rawDevice;
  DevInfoPtr p = m_weakDevice.lock();
  // The registry keeps the record alive while it holds it; a record that
  // left the registry is no longer ours to use.
  if (!p) return nullptr;
  DeviceRegistry* reg = registry();
  if (reg && !reg->isValidDevInfo(p.get())) return nullptr;
  return p.get();
}

bool DriveAwayManager::canDriveAway() const {
  const ORV_DEV_INFO* d = device();
  if (!d || !d->capIotDriveAway || d->devIsOnline != 1 || (d->feature & DEV_FEATURE_SUPER_LOW_POWER)) return false;
  if (!isCloudDevice(d)) return true;
  // Only a cloud device that meets all three conditions is held to its data plan. With isVrnCard
  // 1, NetWorkMode 2 and devSubType 3, a comboType of 1 denies the drive-away; with devSubType 4
  // the plan is not looked at.
  if (d->isVrnCard == 0 || d->NetWorkMode != 2 || (d->devSubType != 3 && d->devSubType != 6)) return true;
  return !(d->comboType == 1 || needDataPlanRemindByState(d->remind, d->comboType));
}

// Finds out whether a drive-away already runs on the device, so that a newly attached pane can
// show it. m_queryPending keeps further panes from asking again while the first query is out.
void DriveAwayManager::syncOnAttach() {
  const ORV_DEV_INFO* d = device();
  if (!d || !canDriveAway() || (d->FunctionLimt & 2) || m_active || m_queryPending) return;
  m_queryPending = true;
  queryRemainTime();
}

// Sends no start yet: it notes the wish and asks for the remaining time, and handleResponse then
// joins a running count or sends the start. Further clicks are dropped while m_startRequested is
// set.
void DriveAwayManager::requestStart() {
  ORV_DEV_INFO* d = device();
  if (!d || d->devIsOnline != 1) return;
  const QString restriction = getDriveRestrictionText(d);
  if (!restriction.isEmpty()) {
    QMessageBox::warning(nullptr, tr("Tips"), restriction, QMessageBox::Ok);
    return;
  }
  if (canDriveAway() && !m_active && !m_startRequested) {
    m_startRequested = true;
    queryRemainTime();
  }
}

// True means only that the send call returned 0, not that the device has started. The route
// depends on the device: login handle for a local one, key and channel for a cloud NVR, key alone
// otherwise. channelNo counts from 1 and the command from 0, so channel 3 is sent as 2.
bool DriveAwayManager::sendDriveAwayCommand(bool start) {
  ORV_DEV_INFO* d = device();
  if (!d) return false;
  char buf[1024] = {};
  std::snprintf(buf, sizeof(buf), "<IotDriveAway IotAlarmStart=\"%d\"/>", start ? 1 : 0);
  int r;
  if (!isCloudDevice(d))
    r = paneCommands().locSendIotCommand(d->loginHandle, kSetCode, 0, buf, -1);
  else if (d->type == DEV_KIND_CLOUD_NVR)
    r = paneCommands().sendIotCommandByChannel(d->key, kSetCode, buf, d->channelNo - 1);
  else
    r = paneCommands().sendIotCommand(d->key, kSetCode, buf);
  return r == 0;
}

// The send results are not looked at; a query that fails or gets lost is caught by the response
// timer, which calls stop().
void DriveAwayManager::queryRemainTime() {
  ORV_DEV_INFO* d = device();
  if (!d) return;
  if (!isCloudDevice(d))
    paneCommands().locSendIotCommand(d->loginHandle, kQueryCode, 0, "", -1);
  else if (d->type == DEV_KIND_CLOUD_NVR)
    paneCommands().sendIotCommandByChannel(d->key, kQueryCode, "", d->channelNo - 1);
  else
    paneCommands().sendIotCommand(d->key, kQueryCode, "");
  listenForResponse(true);
}

// Each call with true restarts the time limit but subscribes only once. With false, both the limit
// and the subscription end.
void DriveAwayManager::listenForResponse(bool on) {
  m_responseTimer.stop();
  ORV_DEV_INFO* d = device();
  if (on) {
    if (!d) return;
    if (!m_listening) {
      m_listening = true;
      // The device's answers to the drive-away commands, from the answer router.
      const bool cloud = isCloudDevice(d);
      // The slots match the answering device themselves (by login handle, or
      // by the DevId without a channel suffix).
      m_answers = AnswerRouter::instance().subscribe(
          QString(), cloud ? QList<int>{kQueryCode} : QList<int>{kSetCode, kQueryCode},
          [this, cloud](const DeviceAnswer& a) {
            if (a.cloud != cloud) return;
            // A cloud answer that names its device separately is put into the same form as one
            // that carries the DevId element in its text, so the slot has one layout to parse.
            if (!cloud)
              slotDeviceAUXResponse(a.loginHandle, a.packedCode, a.text);
            else if (a.cloudId.isEmpty())
              slotCloundDeviceAUXResponse(a.packedCode, a.text);
            else
              slotCloundDeviceAUXResponse(a.packedCode, "<DevId>" + a.cloudId.toUtf8() + "</DevId>" + a.text);
          });
    }
    const bool slow = (d->feature & DEV_FEATURE_BATTERY) || d->NetWorkMode == 2;
    m_responseTimer.start(slow ? kSlowAnswerTimeoutMs : kAnswerTimeoutMs);
  } else if (m_listening) {
    m_listening = false;
    m_answers.reset();
  }
}

namespace {
// Gives an empty name for text that does not parse, which callers treat like a wrong element. QDom
// nodes are reference counted, so the element handed out stays usable after the local document is
// gone.
QString rootName(const QByteArray& xml, QDomElement* root = nullptr) {
  QDomDocument doc;
  if (!doc.setContent(xml)) return QString();
  QDomElement e = doc.documentElement();
  if (root) *root = e;
  return e.tagName();
}
}  // namespace

void DriveAwayManager::slotDeviceAUXResponse(int devLoginId, int responseType, QByteArray response) {
  ORV_DEV_INFO* d = device();
  if (!d || devLoginId != d->loginHandle || d->loginHandle == 0) return;
  // The low 24 bits are the command code and the top byte a signed result: 0xFF0005F8 is code 1528
  // with result -1.
  const int code = responseType & 0xFFFFFF;
  if (code == kSetCode) {
    listenForResponse(false);
    if (m_startSent) {
      onStartAnswer(static_cast<int8_t>(static_cast<uint32_t>(responseType) >> 24), response);
      return;
    }
    if (rootName(response) != QLatin1String("RESPONSE_PARAM")) {
      m_queryPending = false;
      m_startRequested = false;
      maybeScheduleDelete();
    }
  } else if (code == kQueryCode) {
    listenForResponse(false);
    handleResponse(response);
  }
}

void DriveAwayManager::slotCloundDeviceAUXResponse(int responseType, QByteArray response) {
  ORV_DEV_INFO* d = device();
  if (!d || (responseType != kSetCode && responseType != kQueryCode)) return;
  // The answer is a DevId element followed by the answer element: read the
  // first element on its own.
  const int end = response.indexOf("</DevId>");
  // The two elements together have no single root and would not parse as one document. The 8 is
  // the length of the closing tag.
  const QByteArray head = end >= 0 ? response.left(end + 8) : response;
  QDomElement root;
  if (rootName(head, &root) != QLatin1String("DevId")) {
    m_startRequested = false;
    return;
  }
  // Channel records carry "<id>-CH-<n>" in their key; the device answers with its id.
  const QString own = getDevIdWithoutChannel(d->key);
  const QString answering = getDevIdWithoutChannel(root.text().trimmed().toUtf8().constData());
  // Another device's answer leaves the subscription and the time limit as they are, so the wait
  // for our own goes on.
  if (answering.compare(own, Qt::CaseInsensitive) != 0) return;
  listenForResponse(false);
  const int at = response.indexOf("<RESPONSE_PARAM");
  if (responseType == kSetCode) {
    if (at < 0) {
      m_queryPending = false;
      m_startRequested = false;
      maybeScheduleDelete();
    }
    return;
  }
  // Without the answer element an empty text is passed on, which handleResponse takes as a failed
  // query.
  handleResponse(at >= 0 ? response.mid(at) : QByteArray());
}

// Takes over a count that was already running. m_startedHere stays false, so stop() will not send
// a stop command for it and paintStatus draws its text in red rather than white.
void DriveAwayManager::join(int seconds) {
  m_remainSeconds = seconds;
  m_startRequested = false;
  m_startedHere = false;
  m_active = true;
  m_remainTimer.start(kTickMs);
  emit signalUpdateDriveAwayStatus();
}

void DriveAwayManager::handleResponse(const QByteArray& xml) {
  QDomElement root;
  if (rootName(xml, &root) != QLatin1String("RESPONSE_PARAM")) {
    m_startRequested = false;
    // An attach-time query answered with something else ends too.
    m_queryPending = false;
    maybeScheduleDelete();
    return;
  }
  // A missing or unreadable time counts as 0, which ends a running count and otherwise means that
  // nothing runs.
  const int r = root.attribute(QStringLiteral("IotRemainTime"), QStringLiteral("0")).toInt();
  if (m_active) {
    // The device can only shorten the shown time: at 40, an answer of 37 sets 37, while 45 changes
    // nothing.
    if (r < m_remainSeconds) m_remainSeconds = r;
    if (m_remainSeconds <= 0) stop();
    return;
  }
  if (m_queryPending) {
    m_queryPending = false;
    if (r > 1) {
      join(r);
      return;
    }
    if (!m_startRequested) {
      maybeScheduleDelete();
      return;
    }
    // A start was asked for while the attach query ran: carry it out below.
  } else if (m_startRequested && r > 1) {
    join(r);
    return;
  }
  if (!m_startRequested) return;
  bool ok = false;
  const int alarm = root.attribute(QStringLiteral("IotAlarmTime")).toInt(&ok);
  m_remainSeconds = ok && root.hasAttribute(QStringLiteral("IotAlarmTime")) ? alarm : kDefaultSeconds;
  if (sendDriveAwayCommand(true)) {
    m_startRequested = false;
    // A cloud start counts as running once it is sent. A local device must confirm it first, so
    // m_startSent routes its next set answer to onStartAnswer, under a new time limit.
    if (!isCloudDevice(device())) {
      // Shown once the device took it: its answer to the start decides.
      m_startSent = true;
      listenForResponse(true);
      return;
    }
    m_startedHere = true;
    m_active = true;
    m_remainTimer.start(kTickMs);
    emit signalUpdateDriveAwayStatus();
  } else {
    // The device refused the start: back to idle, so the next Open is heard.
    m_startRequested = false;
    maybeScheduleDelete();
  }
}

QString DriveAwayManager::refusalText() { return tr("The device did not start the drive-away. Try again."); }

// Only result 0 together with a RESPONSE_PARAM element starts the count. m_startSent is cleared
// first, since it would otherwise block deletion after a refusal.
void DriveAwayManager::onStartAnswer(int result, const QByteArray& text) {
  m_startSent = false;
  if (result == 0 && rootName(text) == QLatin1String("RESPONSE_PARAM")) {
    m_startedHere = true;
    m_active = true;
    m_refusalTimer.stop();
    m_remainTimer.start(kTickMs);
    emit signalUpdateDriveAwayStatus();
    return;
  }
  // Refused (or answered with something else): nothing runs; back to idle,
  // so the next Open is heard, and the pane says the start did not take.
  m_refusalTimer.start(kRefusalNoticeMs);
  emit signalUpdateDriveAwayStatus();
  maybeScheduleDelete();
}

void DriveAwayManager::stop() {
  m_active = false;
  m_startSent = false;
  m_remainTimer.stop();
  // Must run before m_startedHere is cleared below. A count joined from elsewhere is only dropped
  // here and goes on at the device.
  if (m_startedHere) sendDriveAwayCommand(false);
  m_startRequested = false;
  m_startedHere = false;
  m_queryPending = false;
  m_responseTimer.stop();
  if (m_listening) {
    m_answers.reset();
    m_listening = false;
  }
  emit signalUpdateDriveAwayStatus();
  maybeScheduleDelete();
}

// Call it after any change that may leave the manager idle. It only starts the delay, which
// addUser cancels when a pane returns in time.
void DriveAwayManager::maybeScheduleDelete() {
  if (m_userCount <= 0 && !m_active && !m_queryPending && !m_startRequested && !m_startSent &&
      !m_refusalTimer.isActive())
    m_deleteTimer.start(kDeleteDelayMs);
}

void DriveAwayManager::slotRemainingCheckTimeout() {
  m_remainTimer.stop();
  --m_remainSeconds;
  if (m_remainSeconds > 0 && canDriveAway()) {
    // Checks the count against the device at each multiple of ten: from 30, after ten ticks at 20
    // and again at 10. If such a query goes unanswered, the response timer stops the whole count.
    if (m_remainSeconds % 10 == 0) queryRemainTime();
    m_remainTimer.start(kTickMs);
  } else {
    stop();
  }
  emit signalUpdateDriveAwayStatus();
}

void DriveAwayManager::slotConnectDevResponseSignalTimeout() { stop(); }

void DriveAwayManager::addUser() {
  ++m_userCount;
  m_deleteTimer.stop();
}

void DriveAwayManager::releaseUser() {
  --m_userCount;
  maybeScheduleDelete();
}

void DriveAwayManager::paintStatus(QPainter* painter, QWidget* pane) {
  if (!painter || (!m_active && !showsRefusal())) return;
  // The banner runs along the top of the pane, a quarter of its height at
  // most 55 pixels.
  QRect area = painter->viewport();
  if ((area.right() < area.left() || area.bottom() < area.top()) && pane) area = pane->rect();
  // A pane 400 high gets a banner of 55, one 120 high gets 30, and below 4 pixels nothing is
  // drawn.
  const int h = qMin(area.height() / 4, 55);
  if (h <= 0) return;
  if (!m_active) {
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPointSize(qMax(1, h / 4));
    painter->setFont(font);
    painter->setPen(QPen(Qt::red));
    painter->drawText(QRect(QPoint(0, 5), QPoint(area.width() - 1, h + 4)), Qt::AlignCenter,
                      refusalText());
    return;
  }
  painter->setRenderHint(QPainter::Antialiasing, true);
  QFont font(QStringLiteral("Microsoft YaHei"));
  font.setPointSize(qMax(1, h / 3));
  font.setWeight(50);
  painter->setFont(font);
  QPen pen(m_startedHere ? Qt::white : Qt::red);
  pen.setWidth(2);
  painter->setPen(pen);
  const QString text = tr("driving away");
  painter->drawText(QRect(QPoint(0, 5), QPoint(area.width() - 1, h + 4)), Qt::AlignCenter, text);
  const QFontMetricsF fm(font);
  const int w = static_cast<int>(fm.horizontalAdvance(text));
  // The text is centred and the rest is placed around it. In a pane 400 wide with h 55 and a text
  // of 100, the text starts at 149, the icon at 102 and the frame at 97, while the number starts
  // at 268.
  const int textLeft = (0 + area.width() - 1) / 2 - w / 2;
  const int textRight = textLeft + w - 1;
  const int s = h / 2;
  const QPixmap icon = panePicture(QStringLiteral("drive_away_status.png"));
  if (!icon.isNull() && s > 0)
    painter->drawPixmap(textLeft - s - 20, (h + 9) / 2 - s / 2,
                        icon.scaled(s, s, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  const QString number = QString::number(m_remainSeconds);
  const int numberW = static_cast<int>(fm.horizontalAdvance(number));
  const int numberRight = textRight + 20 + numberW - 1;
  painter->drawText(QRect(QPoint(textRight + 20, 5), QPoint(numberRight, h + 4)), Qt::AlignCenter, number);
  pen.setColor(Qt::white);
  painter->setPen(pen);
  painter->drawRect(QRect(QPoint(textLeft - s - 25, 5), QPoint(numberRight + 4, h + 4)));
}

// ---------------------------------------------------------------------------

DriveAwayManagement* DriveAwayManagement::getInstance() {
  static DriveAwayManagement instance;
  // The static makes the connection happen once. The first call should come after the application
  // object exists, as the hook is not tried again.
  static const bool hooked = [] {
    // The managers' timers belong to the event loop: let them go with it.
    if (QCoreApplication* app = QCoreApplication::instance())
      QObject::connect(app, &QCoreApplication::aboutToQuit, &instance, &DriveAwayManagement::clear);
    return true;
  }();
  (void)hooked;
  return &instance;
}

DriveAwayManagement::~DriveAwayManagement() { clear(); }

QString DriveAwayManagement::managerKey(const ORV_DEV_INFO* device) {
  if (!device) return QString();
  return isNVRDevice(device) ? fieldText(device->key) : fieldText(device->devId);
}

// Each non-null result counts as one user and must be matched by one releaseUser, or the manager
// is never deleted. A null device or an empty key gives null.
DriveAwayManager* DriveAwayManagement::getManager(ORV_DEV_INFO* device) {
  if (!device) return nullptr;
  const QString key = managerKey(device);
  if (key.isEmpty()) return nullptr;
  DriveAwayManager* m = m_managers.value(key, nullptr);
  if (m && !m->device()) m->rebind(device);  // the record it served is gone
  if (!m) {
    m = new DriveAwayManager(device, this);
    connect(m, &DriveAwayManager::signalDelectDriveAwayMgrTimeout, this,
            &DriveAwayManagement::slotDelectDriveAwayMgrTimeout);
    m_managers.insert(key, m);
  }
  m->addUser();
  return m;
}

void DriveAwayManagement::removeDevice(const ORV_DEV_INFO* device) {
  const QString key = managerKey(device);
  // Panes may still hold the manager: it stays, without a device, until the
  // last of them lets go and its deletion delay runs out.
  if (DriveAwayManager* m = m_managers.value(key, nullptr)) m->detachDevice();
}

void DriveAwayManagement::slotDelectDriveAwayMgrTimeout() {
  auto* m = qobject_cast<DriveAwayManager*>(sender());
  if (!m) return;
  const QString key = m_managers.key(m);
  if (key.isNull() || !m_managers.contains(key)) return;
  m_managers.remove(key);
  // The manager is still emitting the signal that led here, so it is taken out of the map now but
  // deleted only later.
  m->deleteLater();
}

void DriveAwayManagement::clear() {
  const QList<DriveAwayManager*> all = m_managers.values();
  // The map is emptied before the managers are destroyed, so no lookup can find one that is
  // already going.
  m_managers.clear();
  qDeleteAll(all);
}
