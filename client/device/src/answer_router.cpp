#include "device/answer_router.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "device/device_host.h"
#include "device/live/ptz_control.h"
#include "orvalink/orvalink.h"

int answerOutcome(const DeviceAnswer& answer) {
  if (!answer.cloud || answer.result != 0) return answer.result;
  static const QRegularExpression result(QStringLiteral("^\\s*<RESPONSE_PARAM\\b[^>]*\\bResult=\"(-?\\d+)\""));
  const QRegularExpressionMatch m = result.match(QString::fromUtf8(answer.text));
  bool ok = false;
  const int r = m.hasMatch() ? m.captured(1).toInt(&ok) : 0;
  return ok && r < 0 && r >= -128 ? r : 0;
}

QByteArray answerFrom(const DeviceAnswer& answer, const char* marker) {
  const int at = answer.text.indexOf(marker);
  return at < 0 ? QByteArray() : answer.text.mid(at);
}

AnswerSubscription& AnswerSubscription::operator=(AnswerSubscription&& other) noexcept {
  if (this != &other) {
    reset();
    m_id = other.m_id;
    other.m_id = 0;
  }
  return *this;
}

void AnswerSubscription::reset() {
  if (!m_id) return;
  const quint64 id = m_id;
  m_id = 0;
  AnswerRouter::instance().unsubscribe(id);
}

AnswerRouter& AnswerRouter::instance() {
  static AnswerRouter router;
  return router;
}

AnswerSubscription AnswerRouter::subscribe(const QString& device, QList<int> codes, Handler handler,
                                           AnswerStage stage) {
  return add(device, std::move(codes), std::move(handler), stage, false);
}

AnswerSubscription AnswerRouter::add(const QString& device, QList<int> codes, Handler handler, AnswerStage stage,
                                     bool events) {
  Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
  if (!handler) return AnswerSubscription();
  auto entry = std::make_shared<Entry>();
  entry->device = deviceKey(device);
  entry->codes = std::move(codes);
  entry->handler = std::move(handler);
  entry->stage = stage;
  entry->events = events;
  const quint64 id = m_nextId++;
  m_entries.emplace(id, std::move(entry));
  return AnswerSubscription(id);
}

AnswerSubscription AnswerRouter::subscribe(const ORV_DEV_INFO* device, QList<int> codes, Handler handler,
                                           AnswerStage stage) {
  // A subscription for a device that is not there would hear every device.
  if (!device) return AnswerSubscription();
  const QString key = deviceKey(device);
  if (key.isEmpty()) return AnswerSubscription();
  return subscribe(key, std::move(codes), std::move(handler), stage);
}

AnswerSubscription AnswerRouter::subscribeEvents(const QString& device, QList<int> events, Handler handler) {
  return add(device, std::move(events), std::move(handler), AnswerStage::Pages, true);
}

void AnswerRouter::unsubscribe(quint64 id) {
  auto it = m_entries.find(id);
  if (it == m_entries.end()) return;
  it->second->alive = false;
  m_entries.erase(it);
}

namespace {
// Runs work on the GUI thread, queued; nothing without an application object.
template <class Work>
void onGuiThread(Work work) {
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}
}  // namespace

void AnswerRouter::postDeviceAnswer(int loginHandle, int packedCode, QByteArray text, std::shared_ptr<const void> hold) {
  const quint32 requestId = OL_Loc_AnswerRequestId();
  onGuiThread([loginHandle, packedCode, text = std::move(text), requestId, hold = std::move(hold)]() {
    AnswerRouter::instance().deliverDeviceAnswer(loginHandle, packedCode, text, requestId);
  });
}

void AnswerRouter::postCloudAnswer(int responseType, QByteArray text, std::shared_ptr<const void> hold) {
  onGuiThread([responseType, text = std::move(text), hold = std::move(hold)]() {
    AnswerRouter::instance().deliverCloudAnswer(responseType, text);
  });
}

namespace {
std::mutex g_lossMutex;
std::map<int, quint64>& lossCounts() {
  static auto* m = new std::map<int, quint64>;
  return *m;
}
}  // namespace

quint64 AnswerRouter::lossesOf(int loginHandle) {
  std::lock_guard<std::mutex> l(g_lossMutex);
  auto it = lossCounts().find(loginHandle);
  return it == lossCounts().end() ? 0 : it->second;
}

quint64 AnswerRouter::noteConnectionLoss(int loginHandle) {
  std::lock_guard<std::mutex> l(g_lossMutex);
  return ++lossCounts()[loginHandle];
}

void AnswerRouter::postDeviceEvent(int loginHandle, int eventCode, QByteArray text) {
  onGuiThread([loginHandle, eventCode, text = std::move(text)]() {
    AnswerRouter::instance().deliverDeviceEvent(loginHandle, eventCode, text);
  });
}

void AnswerRouter::deliverDeviceEvent(int loginHandle, int eventCode, const QByteArray& text) {
  // The PTZ list requests still waiting went with the connection (in order:
  // an answer that came before the loss was taken already).
  if (eventCode == OL_EVENT_OFFLINE) PtzRequestLog::instance().forgetTarget(PtzRequestLog::localTarget(loginHandle));
  DeviceAnswer a;
  a.event = true;
  a.loginHandle = loginHandle;
  a.code = a.packedCode = eventCode;
  a.text = text;
  if (eventCode == OL_EVENT_OFFLINE) a.connectionLosses = lossesOf(loginHandle);
  a.device = keyOfHandle(loginHandle);
  deliver(a);
}

void AnswerRouter::deliverDeviceAnswer(int loginHandle, int packedCode, const QByteArray& text, quint32 requestId) {
  deliverDeviceAnswerOf(keyOfHandle(loginHandle), loginHandle, packedCode, text, requestId);
}

void AnswerRouter::deliverDeviceAnswerOf(const QString& device, int loginHandle, int packedCode,
                                         const QByteArray& text, quint32 requestId) {
  DeviceAnswer a;
  a.requestId = requestId;
  a.loginHandle = loginHandle;
  a.packedCode = packedCode;
  a.code = packedCode & 0xFFFFFF;
  a.result = static_cast<signed char>((static_cast<unsigned>(packedCode) >> 24) & 0xFF);
  a.text = text;
  a.device = deviceKey(device);
  deliver(a);
}

void AnswerRouter::deliverCloudAnswer(int responseType, const QByteArray& record) {
  DeviceAnswer a;
  a.cloud = true;
  a.packedCode = responseType;
  a.code = responseType & 0xFFFFFF;
  a.result = static_cast<signed char>((static_cast<unsigned>(responseType) >> 24) & 0xFF);
  QByteArray text = record;
  a.requestId = takeRequestId(text);
  const QString id = cloudDevId(text);
  if (!id.isEmpty()) {
    a.cloudId = id;
    a.device = keyOfCloudId(id);
    a.text = afterDevId(text);
  } else {
    a.text = text;
  }
  deliver(a);
}

void AnswerRouter::deliver(const DeviceAnswer& answer) {
  Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
  // The handlers may subscribe and unsubscribe: walk a copy, and skip an
  // entry that ended meanwhile.
  std::vector<std::shared_ptr<Entry>> hits;
  for (const auto& kv : m_entries) {
    const Entry& e = *kv.second;
    if (e.events != answer.event) continue;
    if (!e.device.isEmpty() && e.device != answer.device) continue;
    if (!e.codes.isEmpty() && !e.codes.contains(answer.code)) continue;
    hits.push_back(kv.second);
  }
  // The record keepers first; within a stage, subscription order (the map's).
  std::stable_sort(hits.begin(), hits.end(), [](const std::shared_ptr<Entry>& a, const std::shared_ptr<Entry>& b) {
    return a->stage < b->stage;
  });
  // Events reach the requests too (the loss of a connection ends those
  // awaiting an answer over it), before any page hears of them.
  bool offered = false;
  for (const std::shared_ptr<Entry>& e : hits) {
    if (!offered && e->stage != AnswerStage::Records) {
      offered = true;
      if (m_requestTaker) m_requestTaker(answer);
    }
    if (e->alive) e->handler(answer);
  }
  if (!offered && m_requestTaker) m_requestTaker(answer);
}

QString AnswerRouter::deviceKey(const QString& key) {
  static const QRegularExpression channel(QStringLiteral("-CH-\\d+$"));
  QString k = key.trimmed();
  k.remove(channel);
  return k;
}

QString AnswerRouter::deviceKey(const ORV_DEV_INFO* device) {
  return device ? deviceKey(QString::fromUtf8(fieldBytes(device->key))) : QString();
}

QString AnswerRouter::cloudDevId(const QByteArray& text) {
  static const QByteArray open("<DevId>");
  static const QByteArray close("</DevId>");
  const int start = text.indexOf(open);
  if (start < 0) return QString();
  const int end = text.indexOf(close, start);
  if (end < 0) return QString();
  // Only a DevId element that opens the answer (after an XML declaration at
  // most) names its device.
  const QByteArray before = text.left(start).trimmed();
  const bool declarationOnly = before.startsWith("<?xml") && before.indexOf("?>") == before.size() - 2;
  if (!before.isEmpty() && !declarationOnly) return QString();
  return QString::fromUtf8(text.mid(start + open.size(), end - start - open.size())).trimmed();
}

quint32 AnswerRouter::takeRequestId(QByteArray& record) {
  // "...text\0RequestId=N\0": the identity is the last NUL-ended part.
  static const QByteArray mark("RequestId=");
  if (!record.endsWith('\0') || record.size() < mark.size() + 3) return 0;
  const int start = record.lastIndexOf('\0', record.size() - 2);
  if (start < 0) return 0;
  const QByteArray part = record.mid(start + 1, record.size() - start - 2);
  if (!part.startsWith(mark)) return 0;
  const QByteArray digits = part.mid(mark.size());
  if (digits.isEmpty() || digits.size() > 10 || digits[0] == '0') return 0;
  for (char c : digits)
    if (c < '0' || c > '9') return 0;
  const qulonglong id = digits.toULongLong();
  if (id == 0 || id > 0xFFFFFFFFull) return 0;
  // The text keeps the NUL that ends it, as it came without an identity.
  record.truncate(start + 1);
  return static_cast<quint32>(id);
}

QByteArray AnswerRouter::afterDevId(const QByteArray& text) {
  const int end = text.indexOf("</DevId>");
  return end < 0 ? text : text.mid(end + 8);
}

QString AnswerRouter::keyOfHandle(int loginHandle) const {
  DeviceRegistry* reg = DeviceHost::instance().registry();
  if (!reg || loginHandle <= 0) return QString();
  DevInfoPtr dev = reg->devInfoByHandle(loginHandle, true);
  return dev ? deviceKey(dev.get()) : QString();
}

QString AnswerRouter::keyOfCloudId(const QString& id) const {
  const QString key = deviceKey(id);
  if (DeviceRegistry* reg = DeviceHost::instance().registry()) {
    if (DevInfoPtr dev = reg->devInfo(key)) return deviceKey(dev.get());
    if (DevInfoPtr dev = reg->devInfoByDevId(key.toUtf8().constData())) return deviceKey(dev.get());
  }
  return key;
}
