// Cloud requests of the signed-in account: the paged device list, groups,
// share permissions and renames; low-power devices, the 4G data service and
// purchase codes; the notification server; and the upgrade and maintenance
// checks.
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSet>
#include <QThread>
#include <QWidget>

#include <memory>

#include "cloud_request.h"
#include "core/device_registry.h"
#include "core/ttimer.h"
#include "core/json_number.h"
#include "core/globals.h"
#include "function/cloud_limits.h"
#include "function/kalmora_client_function.h"
#include "function/push_json.h"
#include "function/system_info_probe.h"
#include "function/websocket_client.h"

using cloudreq::encoded;
using cloudreq::hasAnswer;
using cloudreq::request;

namespace {

QByteArray compact(const QJsonArray& a) { return QJsonDocument(a).toJson(QJsonDocument::Compact); }
QByteArray compact(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// A cloud device ID of an answer (a number, or its decimal text); 0 when it
// is neither.
int cloudIdOf(const QJsonValue& v) {
  int id = 0;
  if (json::readInteger(v, &id)) return id > 0 ? id : 0;
  bool ok = false;
  id = v.toString().toInt(&ok);
  return ok && id > 0 ? id : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Device list, groups, share permissions, rename

bool KalmoraClientFunction::inRefreshStep() const {
  return m_refreshStepThread.load() == QThread::currentThreadId();
}

int KalmoraClientFunction::getCloudDevList(QString& msg, bool* partial) {
  if (partial) *partial = false;
  const uint64_t generation = requestGeneration();
  QJsonArray collected;
  // Pages of kPageSize records asked; a page of more is not the page asked
  // for (it fails), so a list holds at most the pager's pages of them. A
  // cloud that pages by fewer is asked on until the list holds its total.
  constexpr int kPageSize = 100;
  orvalink::cloud::DeviceListPager pager(kMaxCloudListPages);
  int result = 0;
  int failure = 0;  // the first failed page's result
  bool ended = false;
  for (;;) {
    QByteArray answer;
    result = request(OL_HTTP_GET, OL_MODE_BUSINESS, "/kalmora-member-device/device/list",
                     QStringLiteral("current=%1&size=%2").arg(pager.page()).arg(kPageSize).toUtf8(), &answer);
    if (!hasAnswer(answer)) break;
    int code = 0;
    QJsonObject root;
    if (!judgeCloudAnswer(answer.constData(), &code, &msg, &root)) {
      result = -200;
      break;
    }
    result = code;
    bool ok = false;
    long long pages = 0, total = 0;
    bool haveTotal = false;
    int records = 0;
    const QJsonObject data = root.value(QLatin1String("data")).toObject();
    const QJsonArray page = data.value(QLatin1String("records")).toArray();
    if (code == 200 && page.size() > kPageSize) {
      qWarning("cloud device list: page %d holds %d records, more than the %d asked for; taken as failed", pager.page(),
               static_cast<int>(page.size()), kPageSize);
      result = -200;
      if (failure == 0) failure = -200;
    } else if (code == 200) {
      result = 0;
      ok = true;
      pages = json::integer<long long>(data.value(QLatin1String("pages")));
      const QJsonValue totalValue = data.value(QLatin1String("total"));
      haveTotal = json::readInteger(totalValue, &total);
      records = page.size();
      for (const QJsonValue& r : page) collected.append(r);
    } else if (failure == 0) {
      failure = code != 0 ? code : -200;
    }
    if (!pager.next(ok, pages, total, haveTotal, records)) {
      ended = true;
      break;
    }
    if (m_bExit) break;
  }
  // Only a list of every page the cloud counted, holding every device it
  // counted, stands for the account's list (the window removes what it does
  // not name). A partial one is posted as such when it holds devices: they
  // may be added and updated, nothing is removed for it.
  if (ended && pager.counted() >= 0 && pager.held() < pager.counted())
    qWarning("cloud device list: %lld records of the %lld the cloud counted, in %d pages", pager.held(),
             pager.counted(), pager.page() - 1);
  const bool whole = ended && pager.whole();
  if (!whole) {
    if (result == 0) result = failure != 0 ? failure : -200;
    if (collected.isEmpty()) {
      if (inRefreshStep()) {
        // The window tells that the devices it shows were not refreshed.
        qWarning("cloud device list: not read (result %d)", result);
        if (mayPost()) {
          TAuxResponseInfo* info = makeAuxResponseInfo(AUX_CLOUD_DEVICE_LIST_FAILED, nullptr, -1);
          if (!postSessionAnswer(generation, EVENT_CLOUD_DEVICE_AUX_RESPONSE, payloadParam(info), 0, false))
            freeAuxResponseInfo(info);
        }
        emit signalUpdateDevListResult(result, msg);
      }
      return result;
    }
    qWarning("cloud device list: partial (result %d, %d devices); no device is removed for it", result,
             static_cast<int>(collected.size()));
    if (partial) *partial = true;
  }
  if (mayPost()) {
    const QByteArray text = compact(collected);
    TAuxResponseInfo* info =
        makeAuxResponseInfo(whole ? AUX_CLOUD_DEVICE_LIST : AUX_CLOUD_DEVICE_LIST_PARTIAL, text.constData(), text.size());
    if (!postSessionAnswer(generation, EVENT_CLOUD_DEVICE_AUX_RESPONSE, payloadParam(info), 0, false))
      freeAuxResponseInfo(info);
  }
  if (inRefreshStep()) emit signalUpdateDevListResult(result, msg);
  return result;
}

// An answer read as push bodies are (an empty object when it is not one
// well-formed object): Qt's own parser leaks on a repeated key.
static QJsonObject strictObject(const QByteArray& json) {
  QJsonObject o;
  parsePushJson(json, &o, nullptr);
  return o;
}

int KalmoraClientFunction::getDevGroupList(QString& msg) {
  const uint64_t generation = requestGeneration();
  QByteArray answer;
  const int r = request(OL_HTTP_GET, OL_MODE_BUSINESS, "/kalmora-member-device/device/group/list", "", &answer);
  if (!hasAnswer(answer)) return r;
  const QJsonObject root = strictObject(answer.left(answer.size() - 1));
  if (!root.value(QLatin1String("data")).isArray()) return -200;
  const int code = root.value(QLatin1String("code")).toInt(0);
  if (root.contains(QLatin1String("msg"))) msg = root.value(QLatin1String("msg")).toString();
  if (code == 200 && root.value(QLatin1String("data")).toArray().size() > kMaxCloudGroups) {
    qWarning("cloud groups: the answer lists %d groups, more than the %d taken; the groups shown stay",
             static_cast<int>(root.value(QLatin1String("data")).toArray().size()), kMaxCloudGroups);
    return -200;
  }
  if (code == 200 && g_mainWindow) {
    auto* groups = new QJsonArray(root.value(QLatin1String("data")).toArray());
    if (!postSessionAnswer(generation, EVENT_CLOUD_GROUPS, payloadParam(groups), 1, true)) delete groups;
  }
  return code;
}

int KalmoraClientFunction::getSharePermission(QString& msg) {
  const uint64_t generation = requestGeneration();
  QByteArray answer;
  const int r = request(OL_HTTP_GET, OL_MODE_BUSINESS, "/kalmora-member-device/device/share/permission", "", &answer);
  if (!hasAnswer(answer)) return r;
  int code = 0;
  QJsonObject root;
  if (!judgeCloudAnswer(answer.constData(), &code, &msg, &root)) return -200;
  if (code != 200) return code;
  if (mayPost()) {
    const QByteArray text = compact(root.value(QLatin1String("data")).toArray());
    TAuxResponseInfo* info = makeAuxResponseInfo(AUX_SHARE_PERMISSION, text.constData(), text.size());
    if (!postSessionAnswer(generation, EVENT_CLOUD_DEVICE_AUX_RESPONSE, payloadParam(info), 0, false))
      freeAuxResponseInfo(info);
  }
  return 0;
}

int KalmoraClientFunction::modifyCloudDeviceName(const QString& devId, const QString& name, QString& msg) {
  QJsonObject body;
  body.insert(QStringLiteral("devId"), devId);
  body.insert(QStringLiteral("name"), name);
  QByteArray answer;
  const int r =
      request(OL_HTTP_POST, OL_MODE_BUSINESS, "/kalmora-member-device/device/modify/name", compact(body), &answer);
  if (!hasAnswer(answer)) return r;
  int code = 0;
  if (!judgeCloudAnswer(answer.constData(), &code, &msg)) return -200;
  return code == 200 ? 0 : code;
}

// The worker loop's cloud refresh: groups, devices and share permissions, in
// that order, then the next refresh is armed.
void KalmoraClientFunction::refreshCloudDevices() {
  QString msg;
  m_refreshStepThread = QThread::currentThreadId();
  getDevGroupList(msg);
  getCloudDevList(msg);
  getSharePermission(msg);
  m_refreshStepThread = nullptr;
  // A session the cloud refused meanwhile is not refreshed again.
  if (m_pRefreshTimer && !sessionRefused(requestGeneration())) m_pRefreshTimer->start(m_refreshPeriod.load() * 1000);
}

// ---------------------------------------------------------------------------
// Low-power devices, 4G data service, purchase codes

int KalmoraClientFunction::getLowPowerStatus(QString& msg) {
  const uint64_t generation = requestGeneration();
  const QList<int> ids = m_pDeviceRegistry ? m_pDeviceRegistry->getLowPowerCloudIds() : QList<int>();
  if (ids.isEmpty()) {
    postToMainWindow(EVENT_CLOUD_ONLINE_STATUS, 0, 0, true);
    return 0;
  }
  QString idText;
  for (int id : ids)
    if (id != 0) idText += QString::number(id) + QLatin1Char(',');
  idText.chop(1);
  QByteArray answer;
  request(OL_HTTP_GET, OL_MODE_BUSINESS, "/kalmora-member-device/device/low/power/online/status",
          (QStringLiteral("devIds=") + idText).toUtf8(), &answer);
  if (!hasAnswer(answer)) {
    postToMainWindow(EVENT_CLOUD_ONLINE_STATUS, 0, 0, true);
    return 0;
  }
  int code = 0;
  QJsonObject root;
  if (!judgeCloudAnswer(answer.constData(), &code, &msg, &root)) {
    // Settled for now, so that nothing waits for this poll.
    postToMainWindow(EVENT_CLOUD_ONLINE_STATUS, 0, 0, true);
    return -200;
  }
  if (code == 200) {
    // The answer of this request: only the devices it asked about, each once
    // (an entry naming another device, or one already named, is not taken).
    QSet<int> asked(ids.cbegin(), ids.cend());
    asked.remove(0);
    QSet<int> named;
    auto* status = new QJsonArray;
    for (const QJsonValue& v : root.value(QLatin1String("data")).toArray()) {
      const QJsonObject o = v.toObject();
      const int id = cloudIdOf(o.value(QLatin1String("devId")));
      if (!asked.contains(id) || named.contains(id)) continue;
      named.insert(id);
      status->append(o);
    }
    if (!postSessionAnswer(generation, EVENT_CLOUD_ONLINE_STATUS, payloadParam(status), 1, true)) {
      delete status;
      postToMainWindow(EVENT_CLOUD_ONLINE_STATUS, 0, 0, true);
    }
  } else {
    postToMainWindow(EVENT_CLOUD_ONLINE_STATUS, 0, 0, true);
  }
  return code;
}

int KalmoraClientFunction::wakeLowPowerDevices(QList<int> devIds, QString& msg) {
  QJsonArray ids;
  for (int id : devIds) ids.append(id);
  QJsonObject body;
  body.insert(QStringLiteral("devIds"), ids);
  QByteArray answer;
  const int r =
      request(OL_HTTP_POST, OL_MODE_BUSINESS, "/kalmora-member-device/device/wake/low/power", compact(body), &answer);
  if (!hasAnswer(answer)) return r;
  int code = 0;
  QJsonObject root;
  if (!judgeCloudAnswer(answer.constData(), &code, &msg, &root)) return -200;
  const bool success = root.value(QLatin1String("success")).toBool(false);
  return (code == 200 && success) ? 200 : -200;
}

void KalmoraClientFunction::fetch4GService(QString devSn) {
  const uint64_t generation = requestGeneration();
  QByteArray answer;
  request(OL_HTTP_GET, OL_MODE_BUSINESS, "/kalmora-mall/device/va_service",
          (QStringLiteral("type=4g&devSn=") + encoded(devSn)).toUtf8(), &answer);
  if (!hasAnswer(answer)) return;
  int code = 0;
  QString msg;
  QJsonObject root;
  if (!judgeCloudAnswer(answer.constData(), &code, &msg, &root) || code != 200) return;
  if (!mayPost()) return;
  // The plan of the device asked about: one that names another serial is not
  // this request's answer.
  const QJsonObject data = root.value(QLatin1String("data")).toObject();
  if (data.value(QLatin1String("devSn")).toString() != devSn) {
    qWarning("data plan: the answer names another device than the one asked about; dropped");
    return;
  }
  const QByteArray text = compact(data);
  TAuxResponseInfo* info = makeAuxResponseInfo(AUX_4G_SERVICE, text.constData(), text.size());
  if (!postSessionAnswer(generation, EVENT_CLOUD_DEVICE_AUX_RESPONSE, payloadParam(info), 0, false))
    freeAuxResponseInfo(info);
}

void KalmoraClientFunction::getPurchaseQRCode(QString devSn) {
  const uint64_t generation = requestGeneration();
  QString msg, content;
  int effectiveDuration = 0;
  QByteArray answer;
  int code = request(OL_HTTP_GET, OL_MODE_BUSINESS, "/kalmora-mall/iot/pc/commodity/purchase/qr_code",
                     (QStringLiteral("deviceSn=") + encoded(devSn)).toUtf8(), &answer);
  if (hasAnswer(answer)) {
    effectiveDuration = -200;
    QJsonObject root;
    int c = 0;
    if (!judgeCloudAnswer(answer.constData(), &c, &msg, &root)) {
      code = -200;
    } else {
      code = c;
      if (code == 200) {
        code = 0;
        const QJsonObject data = root.value(QLatin1String("data")).toObject();
        effectiveDuration = data.value(QLatin1String("effectiveDuration")).toInt(0);
        content = data.value(QLatin1String("content")).toString();
      }
    }
  }
  tellPurchaseAnswer(generation, code, msg, content, effectiveDuration);
}

void KalmoraClientFunction::tellPurchaseAnswer(uint64_t generation, int code, const QString& msg,
                                               const QString& content, int effectiveDuration) {
  // Looked at on the core's thread, where the sign-out ends the session: an
  // answer of the session that ended is not the next account's code.
  QMetaObject::invokeMethod(
      this,
      [this, generation, code, msg, content, effectiveDuration] {
        if (generation != m_sessionGeneration.load()) {
          qInfo("purchase code answer (%d) of an ended session taken as cancelled", code);
          emit signalGetPurchaseGuidanceQRCodeResult(kJobCancelled, QString(), QString(), 0);
          return;
        }
        emit signalGetPurchaseGuidanceQRCodeResult(code, msg, content, effectiveDuration);
      },
      Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------
// Push link

int KalmoraClientFunction::connectPushServer(QString& msg) {
  if (!m_pWebSocketClient) return -1;
  QByteArray answer;
  const int r = request(OL_HTTP_GET, OL_MODE_BUSINESS,
                        "/kalmora-netty-manager/netty/manager/get/available/netty/server", "", &answer);
  if (!hasAnswer(answer)) return r;
  int result = -200;
  const QJsonObject root = strictObject(answer.left(answer.size() - 1));
  if (!root.value(QLatin1String("data")).isObject()) return result;
  result = root.value(QLatin1String("code")).toInt(0);
  msg = root.value(QLatin1String("msg")).toString();
  if (result == 200) {
    const QJsonObject data = root.value(QLatin1String("data")).toObject();
    const QString ip = data.value(QLatin1String("ip")).toString();
    const int port = data.value(QLatin1String("port")).toString().toInt();
    const QString token = data.value(QLatin1String("token")).toString();
    WebSocketClient* link = m_pWebSocketClient;
    if (QThread::currentThread() == link->thread()) {
      link->Open(ip, port, token, &m_clientInfo);
    } else {
      // Asked on the worker: the link, which lives on the GUI thread, opens
      // there (and not once the account signed out meanwhile).
      QMetaObject::invokeMethod(
          link,
          [this, link, ip, port, token] {
            if (hasCloudSession() && !link->isValid()) link->Open(ip, port, token, &m_clientInfo);
          },
          Qt::QueuedConnection);
    }
  }
  return result;
}

void KalmoraClientFunction::requestNVRChannelNames(const QStringList& deviceIds) {
  if (m_pWebSocketClient) m_pWebSocketClient->getDeviceChannelInfo(deviceIds);
}

void KalmoraClientFunction::modifyNVRChannelName(const TNVR_ChannelInfo& info) {
  if (m_pWebSocketClient) m_pWebSocketClient->modifyDeviceChannelInfo(info);
}

bool KalmoraClientFunction::renameNVRChannel(const TNVR_ChannelInfo& info, QObject* context, ChannelRenameDone done) {
  if (!m_pWebSocketClient || !context || !done) return false;
  // The link answers every change it was handed (the cloud's answer, or a
  // failure when the link drops or the answer is overdue), with the change's
  // own fields: the first outcome of these fields is this change's.
  // Queued: done runs after the caller returned, even for a failure the
  // link tells at once.
  auto connection = std::make_shared<QMetaObject::Connection>();
  auto ended = std::make_shared<bool>(false);
  *connection = connect(
      m_pWebSocketClient, &WebSocketClient::signalModifyNVRChannelNameResult, context,
      [connection, ended, info, done](TNVR_ChannelInfo answered, bool taken, QString msg) {
        if (*ended || answered.deviceId != info.deviceId || answered.name != info.name ||
            answered.cloudId != info.cloudId)
          return;
        *ended = true;
        QObject::disconnect(*connection);
        done(taken, msg);
      },
      Qt::QueuedConnection);
  modifyNVRChannelName(info);
  return true;
}

// ---------------------------------------------------------------------------
// Upgrade and maintenance checks

void KalmoraClientFunction::checkUpgradeVersion() {
  QString msg;
  TUpgradeInfo offer;
  SystemInfoProbe* probe = SystemInfoProbe::instance();
  QString osText = probe->getOsVersionByWmic();
  if (osText.isEmpty()) osText = probe->getOsVersion();
  const int osCode = osText.isEmpty() ? 0 : osText.split(QLatin1Char('.')).first().toInt();
  const QString query = QStringLiteral("appVersionCode=%1&osVersionCode=%2").arg(kAppVersionCode).arg(osCode);
  QByteArray answer;
  int code = request(OL_HTTP_GET, OL_MODE_UPGRADE, "/kalmora-upgrade/app/upgrade/get/version", query.toUtf8(),
                     &answer);
  if (hasAnswer(answer)) {
    code = -200;
    QJsonObject root;
    int c = 0;
    if (judgeCloudAnswer(answer.constData(), &c, &msg, &root)) {
      code = c;
      if (code == 200) {
        const QJsonObject data = root.value(QLatin1String("data")).toObject();
        if (!data.isEmpty()) {
          offer.version = data.value(QLatin1String("version")).toString();
          offer.versionCode = data.value(QLatin1String("versionCode")).toInt(0);
          offer.isForceUpgrade = data.value(QLatin1String("isForceUpgrade")).toBool(false);
          offer.upgradeStrategy = data.value(QLatin1String("upgradeStrategy")).toInt(0);
          offer.releaseNotes = data.value(QLatin1String("releaseNotes")).toString();
          offer.fileSize = data.value(QLatin1String("fileSize")).toDouble(0.0);
          offer.fileMd5 = data.value(QLatin1String("fileMd5")).toString();
          offer.downloadUrl = data.value(QLatin1String("downloadUrl")).toString();
        }
        code = 0;
      }
    }
  }
  emit signalCheckUpgradeVersionResult(code, msg, offer);
}

int KalmoraClientFunction::checkVersionMaintenance(QString& msg) {
  QByteArray answer;
  const int r = request(OL_HTTP_GET, OL_MODE_ACCOUNT, "/kalmora-resource/version/upgrade/check", "", &answer);
  if (!hasAnswer(answer)) return r;
  int code = 0;
  QJsonObject root;
  if (!judgeCloudAnswer(answer.constData(), &code, &msg, &root)) return -200;
  if (code != 200) return code;
  const QJsonObject data = root.value(QLatin1String("data")).toObject();
  if (data.value(QLatin1String("forceUpgrade")).toInt(0) != 1) return 0;
  const QString url = data.value(QLatin1String("downloadUrl")).toString();
  if (!url.isEmpty()) {
    // The link is quoted and escaped: it comes from the server.
    msg = QCoreApplication::translate("QObject",
                                      "The version has stopped maintenance. Please go to <a href=%1>the official "
                                      "website</a> to download the latest version")
              .arg(QLatin1Char('"') + url.toHtmlEscaped() + QLatin1Char('"'));
  }
  return -228;
}
