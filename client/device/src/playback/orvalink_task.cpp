/*
 * Takes answers, events and playback requests as Qt events, handles them on the task's thread and
 * posts each outcome to the object receiver() names. The post methods copy their arguments into a
 * QOrvalinkEvent; customEvent sends it to the matching handler, and the handlers update the shared
 * PlayerDevice entries with settings, online state and day or month recording lists. Searches of
 * recordings on local drives run on a one-thread pool and come back as a second event. Once
 * stopped() is true, posting, dispatching and searching all give up early.
 */
#include "device/playback/orvalink_task.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QUdpSocket>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/log_writer.h"
#include "device/playback/global.h"
#include "device/playback/local_record_drives.h"
#include "device/playback/orvalink_impl.h"
#include "core/record_folders.h"
#include "core/log_categories.h"
#include "os/time_text.h"

// ---------------------------------------------------------------------------
// Helpers

QOrvalinkEvent *QOrvalinkEvent::clone() const {
  // Qt deletes an event after delivering it, so an answer has to be a new object. A field added to
  // the event must be copied here too, or it is lost between the request and its answer.
  auto *e = new QOrvalinkEvent(static_cast<int>(type()));
  e->context = context;
  e->result = result;
  e->param1 = param1;
  e->param2 = param2;
  e->param3 = param3;
  e->data1 = data1;
  e->data2 = data2;
  e->attributes = attributes;
  return e;
}

// Sends one time-stamped line by UDP to the logging port on this machine. The datagram is sent
// without a check, so with no listener the text is simply lost. The first argument is not used.
void sendDebugDatagram(int, const char *fmt, ...) {
  char msg[2120];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(msg, sizeof msg, fmt, ap);
  va_end(ap);
  const QDateTime now = QDateTime::currentDateTime();
  char line[2140];
  const int n = std::snprintf(line, sizeof line, "[Kalmora]:%02d-%02d %02d:%02d:%02d,%s\n", now.date().month(),
                              now.date().day(), now.time().hour(), now.time().minute(), now.time().second(), msg);
  // snprintf returns the length it wanted, not what it wrote. A full msg of 2119 characters plus
  // the 25 of the prefix and the newline wants 2145, so len becomes 2139, the last place before
  // the terminator.
  int len = n < 0 ? 0 : std::min(n, static_cast<int>(sizeof line) - 1);
  if (n >= static_cast<int>(sizeof line)) line[len - 1] = '\n';  // cut, still one line
  QUdpSocket socket;
  socket.writeDatagram(line, len, QHostAddress::LocalHost, static_cast<quint16>(logPort()));
}

namespace {

// Selects which fields buildEntries takes over from the parent: after a reported channel count,
// after a reported state string, or when the channels are set up by createChannelDevices.
enum Variant { kCount, kStatus, kAdd };

// Makes sure that channels 0 to count - 1 of p exist and refreshes their fields. Existing entries
// are updated in place, so pointers held elsewhere stay good. Entries at or above count are not
// touched here, and callers follow up with syncChannels.
void buildEntries(PlayerDevicePtr p, int count, Variant variant, const std::string &states) {
  for (int i = 0; i < count; ++i) {
    PlayerDevicePtr c = p->getChannel(i);
    const bool isNew = !c;
    if (isNew) c = PlayerDevice::create();
    Global::copyChannelFields(*c, *p);
    c->id = PlayerDevice::makeChannelId(p->id.c_str(), i);
    c->channel = i;
    switch (variant) {
      case kCount:
        c->feature = p->feature;
        c->lastHeartTime = p->lastHeartTime;
        c->devSubType = p->devSubType;
        c->isBindVersion = p->isBindVersion;
        break;
      case kStatus:
        c->passwordCorrect = p->passwordCorrect;
        c->isBindVersion = p->isBindVersion;
        break;
      case kAdd:
        // Channel 0 of a multi-channel device shares the parent's login handle; the other channels
        // do not get one here.
        if (p->isMultiChannelDevice() && i == 0) c->loginHandle.store(p->loginHandle.load());
        c->isBinder = p->isBinder;
        c->feature = p->feature;
        c->lastHeartTime = p->lastHeartTime;
        c->devSubType = p->devSubType;
        // A channel past the end of the parent's state string counts as offline: with "10" and
        // four channels, channel 0 is online and 1 to 3 are not.
        c->online = i < static_cast<int>(p->channelStates.size()) && p->channelStates[static_cast<size_t>(i)] == '1';
        c->isBindVersion = p->isBindVersion;
        break;
    }
    // A new entry joins the parent after its fields are filled in, so the parent is not given a
    // channel without an id.
    if (isNew) p->addChannel(c);
    // Only '1' and '0' decide the state. With any other character, or none for this channel,
    // online keeps the value it had.
    if (variant == kStatus && i < static_cast<int>(states.size())) {
      if (states[static_cast<size_t>(i)] == '1') c->online = true;
      if (states[static_cast<size_t>(i)] == '0') c->online = false;
    }
  }
}

// Gives a null element for null input, for text that does not parse and for another root tag, so
// callers need just one isNull() check. The element belongs to doc, which the caller must keep
// while reading it.
QDomElement parseResponseRoot(const char *xml, QDomDocument *doc) {
  if (!xml) return QDomElement();
  doc->setContent(QString::fromLatin1(xml));
  QDomElement root = doc->documentElement();
  if (root.tagName() != "RESPONSE_PARAM") return QDomElement();
  return root;
}

// Local midnight of a "yyyyMMdd" day in milliseconds since the epoch, the base from which minute
// maps are counted.
qint64 dayStartMs(const QString &day) {
  const QDate d = os::dateFromText(day, "yyyyMMdd");
  return QDateTime(d, QTime(0, 0)).toMSecsSinceEpoch();
}

// Reads a text field that may fill its space without a terminator: it stops at the first zero byte
// or after maxLen bytes, whichever comes first.
QString boundedText(const char *p, int maxLen) {
  if (maxLen <= 0) return QString();
  return QString::fromUtf8(p, static_cast<int>(strnlen(p, static_cast<size_t>(maxLen))));
}

}  // namespace

int createChannelDevices(PlayerDevicePtr dev, int count) {
  if (!dev) return 0;
  if (!isNVRPlayerDevice(dev) && !isMultiChannelPlayerDevice(dev)) return 0;
  // A count out of range builds no channels, but the sync below still runs.
  if (count < 0 || count > OrvalinkTask::kMaxChannels) count = 0;
  buildEntries(dev, count, kAdd, std::string());
  Global::getInstance()->syncChannels(dev);
  return 0;
}

// ---------------------------------------------------------------------------
// Requests

namespace {
// A finished local search's answer, back on the task's thread.
class LocalSearchDone : public QEvent {
 public:
  // The type number is registered once, on first use, and then stays the same, so the sender and
  // customEvent compare equal values.
  static QEvent::Type kind() {
    static const int t = QEvent::registerEventType();
    return static_cast<QEvent::Type>(t);
  }
  explicit LocalSearchDone(QOrvalinkEvent *a) : QEvent(kind()), answer(a) {}
  // Owns the answer until customEvent passes it on and sets the pointer to null. If the event is
  // dropped because the task stopped or has no receiver, the answer is freed here.
  ~LocalSearchDone() override { delete answer; }
  QOrvalinkEvent *answer;
};
}  // namespace

// One thread makes local searches run one after another, so two scans cannot clear and fill the
// same day list at once.
OrvalinkTask::OrvalinkTask() { m_searchPool.setMaxThreadCount(1); }

// The order matters: stop() makes a running scan return at its next check, and the wait then keeps
// this object alive until the queued jobs, which use its pointer, are done.
OrvalinkTask::~OrvalinkTask() {
  stop();
  m_searchPool.waitForDone();
}

// Moves a local search off the task's thread, since it reads folders and files. All that the job
// needs is copied out of the request first, because Qt deletes the request once customEvent
// returns. The job looks the entry up again by devId and side.
void OrvalinkTask::startLocalSearch(const QOrvalinkEvent &request) {
  QOrvalinkEvent *answer = request.clone();
  const std::string devId = request.attributes.value("devId").toString().toStdString();
  const int side = static_cast<int>(request.param3);
  PlayerDevicePtr entry = Global::getInstance()->findLocalDeviceOnSide(devId.c_str(), side);
  const bool hasEntry = entry != nullptr;
  const bool isDay = request.param2 == 0;
  const std::string day = entry ? entry->currentDay : std::string();  // read on the thread that sets it
  const std::string month = request.data1.toString().toStdString();
  // A request without text has a null data1. For a month search that means failure (-1); a day
  // search ignores the text and uses the entry's current day.
  const bool monthNull = request.data1.isNull();
  m_searchPool.start([this, answer, devId, side, day, isDay, hasEntry, month, monthNull]() {
    int result = -1;
    if (!stopped() && hasEntry) {
      if (isDay)
        result = scanLocalDay(devId.c_str(), day.c_str(), side);
      else
        result = monthNull ? -1 : searchLocalMonth(devId.c_str(), month.c_str(), side);
    }
    // An answer is posted even when the search failed or was stopped, so the clone always has an
    // owner.
    answer->result = result;
    QCoreApplication::postEvent(this, new LocalSearchDone(answer));
  });
}

// May be called from any thread, as postEvent takes the event over and handles it later on the
// task's thread. It returns 0 whether or not the event was queued, so the result says nothing
// about delivery.
int OrvalinkTask::postDeviceEvent(int loginHandle, int eventCode, const char *text) {
  if (stopped()) return 0;
  auto *e = new QOrvalinkEvent(QOrvalinkEvent::kDeviceEvent);
  e->param1 = loginHandle;
  e->param2 = eventCode;
  e->data1 = QString::fromUtf8(text ? text : "");
  QCoreApplication::postEvent(this, e);
  return 0;
}

int OrvalinkTask::postDeviceResponse(int loginHandle, int packedCode, const char *xml, quint32 requestId, int replay) {
  if (stopped()) return 0;
  auto *e = new QOrvalinkEvent(QOrvalinkEvent::kDeviceResponse);
  e->param1 = loginHandle;
  e->param2 = packedCode;
  e->param3 = requestId;
  // The mark is added just for a non-zero replay. Since clone() copies the attributes, the
  // receiver finds it on the answer as well.
  if (replay != 0) e->attributes.insert(QLatin1String(QOrvalinkEvent::kOwnReplay), replay);
  e->data1 = QString::fromUtf8(xml ? xml : "");
  QCoreApplication::postEvent(this, e);
  return 0;
}

int OrvalinkTask::postPlaybackRequest(int kind, const char *devId, int param2, int param3, const char *text) {
  if (stopped()) return 0;
  auto *e = new QOrvalinkEvent(QOrvalinkEvent::kPlaybackRequest);
  e->context = kind;
  e->param2 = param2;
  e->param3 = param3;
  // Null text leaves data1 null rather than empty; customEvent relies on this to hand null on to
  // the handler.
  if (text) e->data1 = QString::fromUtf8(text);
  e->attributes["devId"] = QString::fromUtf8(devId ? devId : "");
  QCoreApplication::postEvent(this, e);
  return 0;
}

// Copies the record into an event, so the caller's buffer is not needed after the return. Type
// 8249 is taken apart into device id (from byte 0), status (from byte 32) and text (from byte
// 296); customEvent puts it together again. Type 3500 is kept as text, and the others as raw
// bytes.
int OrvalinkTask::postCloudResponse(int responseType, const void *record, int length, quint64 ownStart) {
  if (stopped() || !record || length <= 0) return 0;
  const char *r = static_cast<const char *>(record);
  auto *e = new QOrvalinkEvent(QOrvalinkEvent::kCloudResponse);
  e->param1 = length;
  e->param2 = responseType;
  // The low 24 bits choose the handling, here as in customEvent and handleCloudResponse; bits
  // above them pass through in param2.
  if ((responseType & 0xFFFFFF) == 8249) {
    if (length < 36) {
      delete e;
      return 0;  // too short to name a device
    }
    e->data2 = boundedText(r, std::min(32, length));
    // memcpy reads the four bytes without asking for an aligned address, which a cast to an int
    // pointer would need.
    int32_t v;
    std::memcpy(&v, r + 32, 4);
    e->result = v;
    // The result is the handling's once handled: the device's status stays
    // readable (a battery camera's "asleep" has the page wake it).
    e->attributes.insert(QStringLiteral("status"), v);
    // A record of up to 296 bytes carries no text, which is valid: a day without recordings.
    e->data1 = length > 296 ? boundedText(r + 296, length - 296) : QString();
  } else if (responseType == 3500) {
    e->data1 = boundedText(r, length);
  } else {
    // Stored with its length and not as text, because the status at byte 32 may contain zero
    // bytes.
    e->data1 = QByteArray(r, length);
  }
  if (ownStart != 0) e->attributes.insert(QLatin1String(QOrvalinkEvent::kOwnStart), ownStart);
  QCoreApplication::postEvent(this, e);
  return 0;
}

// ---------------------------------------------------------------------------
// Dispatch

void OrvalinkTask::customEvent(QEvent *e) {
  // Runs on the task's thread. A finished local search is only passed on, a local search request
  // goes to the pool and is answered later, and the rest is handled at once, with the outcome
  // written into a clone for the receiver.
  if (stopped()) return;
  if (e->type() == LocalSearchDone::kind()) {
    auto *done = static_cast<LocalSearchDone *>(e);
    QObject *to = receiver();
    if (!to) return;
    QCoreApplication::postEvent(to, done->answer);
    // postEvent now owns the answer; without this line the destructor of done would delete it a
    // second time.
    done->answer = nullptr;
    return;
  }
  const int type = static_cast<int>(e->type());
  auto *ev = dynamic_cast<QOrvalinkEvent *>(e);
  if (ev && type == QOrvalinkEvent::kPlaybackRequest && ev->context == 2) {
    startLocalSearch(*ev);
    return;
  }
  int result = 0;
  if (ev) {
    switch (type) {
      case QOrvalinkEvent::kDeviceEvent:
        // The temporary byte array lives until the end of the full call, so the handler may read
        // the text but must not keep the pointer.
        result = handleDeviceEvent(static_cast<int>(ev->param1), static_cast<int>(ev->param2),
                                   ev->data1.toString().toUtf8().constData());
        break;
      case QOrvalinkEvent::kDeviceResponse:
        result = handleDeviceResponse(static_cast<int>(ev->param1), static_cast<int>(ev->param2),
                                      ev->data1.toString().toUtf8().constData());
        break;
      case QOrvalinkEvent::kUnused2103:
        result = static_cast<int32_t>(ev->param3) != 0 ? -1 : 0;
        break;
      case QOrvalinkEvent::kPlaybackRequest: {
        const QByteArray id = ev->attributes.value("devId").toString().toUtf8();
        const QByteArray text = ev->data1.toString().toUtf8();
        result = handlePlaybackRequest(static_cast<int>(ev->context), id.constData(), static_cast<int>(ev->param2),
                                       static_cast<int>(ev->param3), ev->data1.isNull() ? nullptr : text.constData());
        break;
      }
      case QOrvalinkEvent::kCloudResponse:
        if ((ev->param2 & 0xFFFFFF) == 8249) {
          const QByteArray id = ev->data2.toString().toUtf8();
          const QByteArray text = ev->data1.toString().toUtf8();
          // Rebuilds the layout that parseCloudDaySlices reads, zero-filled so that id and text
          // end in a zero byte. Ten bytes of text give a buffer of 310: the text lies at 296 to
          // 305 and four zeros follow.
          std::vector<char> buf(static_cast<size_t>(text.size()) + 300, '\0');
          std::memcpy(buf.data(), id.constData(), static_cast<size_t>(std::min(31, id.size())));
          const int32_t v = static_cast<int32_t>(ev->result);
          std::memcpy(&buf[32], &v, sizeof v);
          std::memcpy(&buf[296], text.constData(), static_cast<size_t>(text.size()));
          result = handleCloudResponse(8249, buf.data(), static_cast<int>(buf.size()));
        } else {
          const QByteArray bytes = ev->data1.toByteArray();
          result = handleCloudResponse(static_cast<int>(ev->param2), bytes.constData(), bytes.size());
        }
        break;
      default:
        result = 0;
        break;
    }
  }
  QObject *to = receiver();
  if (!to) return;
  // An event that is no QOrvalinkEvent is still answered, with its type and result 0.
  QOrvalinkEvent *answer = ev ? ev->clone() : new QOrvalinkEvent(type);
  answer->result = result;
  QCoreApplication::postEvent(to, answer);
}

// ---------------------------------------------------------------------------
// Device answers

int OrvalinkTask::handleDeviceResponse(int loginHandle, int packedCode, const char *xml) {
  // Returns what the receiver sees as the result. A -1 does not have to mean trouble: codes
  // without a handler return it too, and the answer still goes on with its data.
  if (stopped()) return 0;
  PlayerDevicePtr entry = OrvalinkImpl::getInstance()->getDeviceByLoginHandle(loginHandle);
  if (!entry) return -1;
  const int code = OL_CODE_OF(packedCode);
  switch (code) {
    case 1020: return storeDeviceConfig(loginHandle, xml, SystemConfig);
    case 1800: return storeDeviceConfig(loginHandle, xml, Capability);
    case 1021: return storeRecordFiles(loginHandle, xml);
    case 1031: return 0;
    case 3001: return parseDayMinuteMap(loginHandle, xml);
    case 3017: return parseDaySlices(loginHandle, xml);
    case 3010:
      // A replay the device ended with a failure is started again by the
      // page the answer goes on to (which knows when to give up), once.
      return -1;
    // Both notifications go out before the -1, so listeners are told of the change even though
    // nothing is stored.
    case 3803:
      Global::getInstance()->notifyDevStatusChange(entry);
      Global::getInstance()->notifyLocalDevStatusChange(entry);
      return -1;
    default:
      return -1;
  }
}

// Reads one attribute of the answer into the entry. An absent attribute reads as empty text, and
// that is stored as well, replacing the former value.
int OrvalinkTask::storeDeviceConfig(int loginHandle, const char *xml, ConfigKind kind) {
  if (stopped()) return 0;
  if (!xml) return -1;
  PlayerDevicePtr entry = OrvalinkImpl::getInstance()->getDeviceByLoginHandle(loginHandle);
  if (!entry) return -1;
  QDomDocument doc;
  QDomElement root = parseResponseRoot(xml, &doc);
  if (root.isNull()) return -1;
  if (kind == SystemConfig)
    entry->setSystemConfigText(root.attribute("SystemConfigString").toStdString());
  else
    entry->setCapabilityText(root.attribute("CapabilityV2List").toStdString());
  return 0;
}

// The cloud form of storeDeviceConfig: the device is named in front of the XML instead of by login
// handle. For "<DevId>abc</DevId><RESPONSE_PARAM .../>" end is 10, the key is "abc" and the XML
// starts at byte 18.
int OrvalinkTask::storeCloudConfig(const char *record, int length, ConfigKind kind) {
  if (stopped()) return 0;
  if (!record || length <= 0) return -1;
  // Cut at the first zero byte or at length, so the record need not be terminated.
  const QByteArray all(record, static_cast<int>(strnlen(record, static_cast<size_t>(length))));
  static const QByteArray open("<DevId>"), close("</DevId>");
  if (!all.startsWith(open)) return -1;
  const int end = all.indexOf(close, open.size());
  if (end < 0 || end - open.size() > 63) return -1;
  const QByteArray key = all.mid(open.size(), end - open.size());
  PlayerDevicePtr entry = Global::getInstance()->findDevice(key.constData(), true);
  if (!entry) return -1;
  QDomDocument doc;
  const QByteArray xml = all.mid(end + close.size());
  QDomElement root = parseResponseRoot(xml.constData(), &doc);
  if (root.isNull()) return -1;
  const char *name = kind == SystemConfig ? "SystemConfigString" : "CapabilityV2List";
  const std::string text = root.attribute(name).toStdString();
  if (kind == Capability) {
    entry->setCapabilityText(text);
    return 0;
  }
  entry->setSystemConfigText(text);
  // A channel's system config also serves its parent, but only while the parent has none of its
  // own; the capability text is not passed up.
  if (entry->parentDevice && entry->parentDevice->systemConfigText().empty())
    entry->parentDevice->setSystemConfigText(text);
  return 0;
}

// Turns a list of files on the device into records of the entry's current day. They are added to
// the list as it stands; nothing is cleared here.
int OrvalinkTask::storeRecordFiles(int loginHandle, const char *xml) {
  if (stopped() || !xml) return -1;
  ArchiveQuery q;
  const int r = q.parseResponse(xml);
  if (r != 0) return r;
  PlayerDevicePtr entry = OrvalinkImpl::getInstance()->getDeviceByLoginHandle(loginHandle);
  if (!entry) return -1;
  const QDate day = os::dateFromText(QString::fromStdString(entry->currentDay), "yyyyMMdd");
  for (const RecordFileEntry &f : q.results) {
    const size_t slash = f.filePath.rfind('/');
    // A path without a slash gives no file name to read a start time from, so the file is left
    // out.
    if (slash == std::string::npos) continue;
    const std::string name = f.filePath.substr(slash + 1);
    // The name starts with the clock time as hhmmss: "081530" gives 08:15:30. Digits missing at
    // the end count as 0, so "0815" gives 08:15:00.
    auto num = [&](size_t at) { return name.size() >= at + 2 ? std::atoi(name.substr(at, 2).c_str()) : 0; };
    auto rec = std::make_shared<ArchiveRecord>();
    rec->deviceId = entry->id;
    rec->duration = static_cast<uint32_t>(f.durationMs);
    rec->path = f.filePath;
    rec->startTime = QDateTime(day, QTime(num(0), num(2), num(4))).toMSecsSinceEpoch();
    entry->addDayRecord(rec, entry->currentDay.c_str());
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Record calendar

OrvalinkTask::RecordType OrvalinkTask::recordTypeOf(char letter) {
  // Maps a recording letter to its type number, colour and the index of its filter switch. The two
  // numbers differ for several letters: 'J' is type 8 but switch 5. 'E', 'F' and 'G' share one
  // row, and an unlisted letter is treated like 'A'.
  switch (letter) {
    case 'A': return {0, 0x0000FF, 0};
    case 'B': return {1, 0x00FF00, 1};
    // 'C' marks time without a recording. Its negative values make letterShown refuse it before
    // the switch array is indexed.
    case 'C': return {-1, 0, -1};
    case 'D': return {3, 0xFF0000, 2};
    case 'E':
    case 'F':
    case 'G': return {7, 0xFFFF00, 6};
    case 'H': return {9, 0x008080, 8};
    case 'I': return {6, 0x800000, 7};
    case 'J': return {8, 0xFF00FF, 5};
    case 'K': return {10, 0x808000, 9};
    case 'M': return {11, 0xF08080, 10};
    default: return {0, 0x0000FF, 0};
  }
}

static bool letterShown(const PlayerDevice &e, char letter) {
  const OrvalinkTask::RecordType t = OrvalinkTask::recordTypeOf(letter);
  return t.type >= 0 && t.filterIndex >= 0 && e.recordTypeSwitches[t.filterIndex];
}

// Finds the entry whose day list an answer belongs to, and fills attrs on the way so that callers
// can read the day and the data without parsing again. Null means no known device, unusable XML or
// no matching channel.
PlayerDevicePtr OrvalinkTask::entryForDayAnswer(int loginHandle, const QByteArray &xml, QMap<QString, QString> *attrs) {
  PlayerDevicePtr d = OrvalinkImpl::getInstance()->getDeviceByLoginHandle(loginHandle);
  if (!d) return nullptr;
  QDomDocument doc;
  QDomElement root = parseResponseRoot(xml.constData(), &doc);
  if (root.isNull()) return nullptr;
  const QDomNamedNodeMap map = root.attributes();
  for (int i = 0; i < map.count(); ++i) {
    const QDomAttr a = map.item(i).toAttr();
    (*attrs)[a.name()] = a.value();
  }
  QString ch = attrs->value("ChannelId");
  if (ch.size() < 2) ch.prepend('0');
  if (d->ownLoginSearches.load()) {
    // A copy's own login (a download's) answers its own search: the day list
    // is the copy's when the answer names its channel.
    if (d->type == 0 && !(d->feature & 1u)) return d;
    int n = ch.toInt();
    // Without feature bit 1 the answer counts channels from 1, while entries count from 0:
    // ChannelId "3" means channel 2. With the bit set the number is used as it is.
    if (!(d->feature & 1u)) n -= 1;
    return n == d->channel ? d : nullptr;
  }
  std::string key;
  // A type 0 device without feature bit 1 has no channel entries of its own for this purpose; the
  // device's own id is the key.
  if (d->type == 0 && !(d->feature & 1u)) {
    key = d->id;
  } else {
    int n = ch.toInt();
    if (!(d->feature & 1u)) n -= 1;
    key = PlayerDevice::makeChannelId(d->id.c_str(), n);
  }
  return Global::getInstance()->findDevice(key.c_str(), isCloudPlayerDevicePtr(d));
}

// Replaces the day's records by runs of equal letters, one letter per minute. The map must hold at
// least 1440 characters, which the callers check. For "CCAAAC..." from base 0, the 'A' opens a
// record at 120000 and the next 'C' closes it at 300000, so it lasts 180000 ms, three minutes.
int OrvalinkTask::applyMinuteMap(PlayerDevicePtr e, const QByteArray &map, qint64 base) {
  e->clearDayRecords(e->currentDay.c_str());
  qint64 t = base;
  char run = 'C';
  ArchiveRecordPtr open;
  auto close = [&] {
    // Does nothing when no record is open, so it can be called at each change of letter, also
    // after a gap or a hidden type.
    if (!open) return;
    open->duration = t - open->startTime;
    open->markStart = open->startTime;
    open->markLength = open->duration;
    e->addDayRecord(open, e->currentDay.c_str());
    open.reset();
  };
  for (int i = 0; i < 1440; ++i) {
    const char x = map[i];
    if (x == run) {
      t += 60000;
      continue;
    }
    // Runs are split by letter, not by type: an 'E' followed by an 'F' gives two records although
    // both map to type 7.
    run = x;
    close();
    // A hidden type opens no record, but t still moves on, so later records keep their proper
    // times.
    if (x != 'C' && letterShown(*e, x)) {
      const RecordType rt = recordTypeOf(x);
      open = std::make_shared<ArchiveRecord>();
      open->deviceId = e->id;
      open->startTime = t;
      open->colour = rt.colour;
      // The type is stored as one character counted from '0'. Types above 9 run past the digits:
      // 10 becomes ':' and 11 becomes ';'.
      open->typeCode = std::string(1, static_cast<char>('0' + rt.type));
    }
    t += 60000;
  }
  // Stores a recording that runs up to midnight, where no change of letter follows to close it.
  close();
  return 0;
}

int OrvalinkTask::applySlices(PlayerDevicePtr e, const QString &day, const QString &text) {
  // The device's slices, in whatever order it lists them, sorted once.
  std::vector<ArchiveRecordPtr> recs;
  // Skipping empty parts lets a trailing comma pass and guarantees that each slice has a last
  // character to read.
  for (const QString &slice : text.split(',', Qt::SkipEmptyParts)) {
    const char x = slice.at(slice.size() - 1).toLatin1();
    if (x == 'C' || !letterShown(*e, x)) continue;
    qint64 start = 0, length = 0;
    if (parseTimeSlice(day, slice, &start, &length) != 0) continue;
    auto rec = std::make_shared<ArchiveRecord>();
    rec->deviceId = e->id;
    rec->startTime = start;
    rec->duration = length;
    // Here typeCode is the letter itself, whereas applyMinuteMap and scanLocalDay store '0' plus
    // the type number. Code reading it must know which source filled the list.
    rec->typeCode = std::string(1, x);
    rec->colour = recordTypeOf(x).colour;
    rec->markStart = start;
    rec->markLength = length;
    recs.push_back(std::move(rec));
  }
  // Replaces the whole list in one call, so text without a usable slice leaves the day empty.
  e->setDayRecords(std::move(recs), e->currentDay.c_str());
  return 0;
}

// Reads "hhmmss-hhmmss-letter" into a start and a length in milliseconds. "080000-093000-A" gives
// 08:00 and 5400000 on a day without a clock change. The outputs are written just on success, with
// 0 returned.
int OrvalinkTask::parseTimeSlice(const QString &day, const QString &slice, qint64 *start, qint64 *length) {
  if (day.isEmpty() || slice.isEmpty()) return -1;
  const QStringList parts = slice.split('-');
  if (parts.size() < 3) return -1;
  // The times are the device's: a slice lies within the day and runs forward,
  // or it is no recording.
  const QDate d = os::dateFromText(day.left(8), "yyyyMMdd");
  const QTime from = os::timeFromText(parts[0], "hhmmss");
  // "240000" is no valid QTime, so it is read as 00:00 of the next day: "230000-240000-A" is the
  // last hour of the day.
  const bool toMidnight = parts[1] == "240000";
  const QTime to = toMidnight ? QTime(0, 0) : os::timeFromText(parts[1], "hhmmss");
  if (!d.isValid() || !from.isValid() || !to.isValid()) return -1;
  const qint64 s = QDateTime(d, from).toMSecsSinceEpoch();
  const qint64 e = QDateTime(toMidnight ? d.addDays(1) : d, to).toMSecsSinceEpoch();
  if (e <= s) return -1;
  *start = s;
  *length = e - s;
  return 0;
}

// A day answer names the day it was asked for; one for another day (a search
// asked before the day was changed) leaves the entry's list alone.
static bool answersCurrentDay(const PlayerDevice &e, const QString &time) {
  return time.isEmpty() || time.left(8).toStdString() == e.currentDay;
}

int OrvalinkTask::parseDayMinuteMap(int loginHandle, const char *xml) {
  if (stopped() || !xml) return -1;
  QMap<QString, QString> attrs;
  PlayerDevicePtr e = entryForDayAnswer(loginHandle, QByteArray(xml), &attrs);
  // Rejected before applyMinuteMap clears anything, so a late or unknown answer leaves the shown
  // list as it was; the length check below does the same for a short map.
  if (!e || !answersCurrentDay(*e, attrs.value("Time"))) return -1;
  const QByteArray map = attrs.value("Stream").toLatin1();
  if (map.size() < 1440) return -1;
  return applyMinuteMap(e, map, dayStartMs(attrs.value("Time")));
}

int OrvalinkTask::parseDaySlices(int loginHandle, const char *xml) {
  if (stopped() || !xml) return -1;
  QMap<QString, QString> attrs;
  PlayerDevicePtr e = entryForDayAnswer(loginHandle, QByteArray(xml), &attrs);
  if (!e || !answersCurrentDay(*e, attrs.value("Time"))) return -1;
  return applySlices(e, attrs.value("Time"), attrs.value("TimeSliceInfo"));
}

// The device's result in a cloud day answer: negative when the search was
// refused or dropped (the layer's and the devices' failure codes).
static int32_t answerStatus(const char *record) {
  int32_t v = 0;
  // Bytes 32 to 35 follow the 32-byte device id. Callers must have checked that length is at least
  // 36.
  std::memcpy(&v, record + 32, sizeof v);
  return v;
}

// A cloud day answer is for the oldest day search noted on its entry (a
// search asked before the day was changed answers first): the entry's, read
// for the day it shows (one for another day leaves its list alone; without a
// noted search it is taken for the day shown), or a copy's with a list of
// its own (a download's), read into that copy for its day, and the entry's
// list is left alone. list is where the answer is read into (null: nowhere);
// the result is what the answer is then.
static int cloudDayTarget(PlayerDevice &e, PlayerDevicePtr *list) {
  const PlayerDevice::CloudDaySearch asked = e.takeCloudDaySearch();
  list->reset();
  if (asked.forCopy) {
    // The search holds its copy weakly. When the copy is gone there is nowhere to read the answer
    // into, and it counts as one for another day.
    PlayerDevicePtr copy = asked.copy.lock();
    if (!copy || asked.day != copy->currentDay) return OrvalinkTask::kAnswerForAnotherDay;
    *list = copy;
    return OrvalinkTask::kAnswerForCopy;
  }
  if (!asked.day.empty() && asked.day != e.currentDay) return OrvalinkTask::kAnswerForAnotherDay;
  return 0;
}

// The record holds the id in bytes 0 to 31, the status in 32 to 35 and the minute map from 36, so
// a full one has at least 1476 bytes. Results for a copy use their own codes, so the receiver can
// tell them from answers for the shown list.
int OrvalinkTask::parseCloudDayMinuteMap(const char *record, int length) {
  if (stopped() || !record || length < 36) return -1;
  // One byte longer than the field, so an id that uses all 32 bytes is still terminated.
  char id[33] = {};
  std::memcpy(id, record, strnlen(record, 32));
  PlayerDevicePtr e = Global::getInstance()->findDevice(id, true);
  if (!e) return -1;
  PlayerDevicePtr copy;
  // The search is taken before the status is looked at, so a refused answer is matched to its
  // search too and not left for the next answer.
  const int target = cloudDayTarget(*e, &copy);
  if (target == kAnswerForAnotherDay) return target;
  if (answerStatus(record) < 0) return copy ? kCopyAnswerUnread : kDaySearchRefused;
  PlayerDevicePtr into = copy ? copy : e;
  const QByteArray map(record + 36, static_cast<int>(strnlen(record + 36, static_cast<size_t>(length - 36))));
  if (map.size() < 1440) return copy ? kCopyAnswerUnread : -2;
  const int r = applyMinuteMap(into, map, dayStartMs(QString::fromStdString(into->currentDay)));
  return copy ? (r == 0 ? kAnswerForCopy : kCopyAnswerUnread) : r;
}

// Works like parseCloudDayMinuteMap, but reads slices from byte 296. A record of 36 to 296 bytes
// with a good status is a day without recordings: it empties the list and succeeds.
int OrvalinkTask::parseCloudDaySlices(const char *record, int length) {
  if (stopped() || !record || length < 36) return -1;
  char id[33] = {};
  std::memcpy(id, record, strnlen(record, 32));
  PlayerDevicePtr e = Global::getInstance()->findDevice(id, true);
  if (!e) return -1;
  PlayerDevicePtr copy;
  const int target = cloudDayTarget(*e, &copy);
  if (target == kAnswerForAnotherDay) return target;
  if (answerStatus(record) < 0) return copy ? kCopyAnswerUnread : kDaySearchRefused;
  PlayerDevicePtr into = copy ? copy : e;
  const QString text = length > 296 ? boundedText(record + 296, length - 296) : QString();
  const int r = applySlices(into, QString::fromStdString(into->currentDay), text);
  return copy ? (r == 0 ? kAnswerForCopy : kCopyAnswerUnread) : r;
}

// Results go back through customEvent to the receiver. The target codes of the two day parsers
// pass through unchanged.
int OrvalinkTask::handleCloudResponse(int responseType, const char *data, int length) {
  if (stopped()) return 0;
  switch (responseType & 0xFFFFFF) {
    case 1031:
    case 8218: return 0;
    case 8217: return parseCloudDayMinuteMap(data, length);
    case 8249: return parseCloudDaySlices(data, length);
    case 1020: return storeCloudConfig(data, length, SystemConfig);
    case 1800: return storeCloudConfig(data, length, Capability);
    default: return -1;
  }
}

// ---------------------------------------------------------------------------
// Playback requests and the local record search

int OrvalinkTask::handlePlaybackRequest(int kind, const char *devId, int param2, int param3, const char *text) {
  // Kind 2 searches right here on the caller's thread; customEvent sends such requests to the pool
  // before they get this far. The result is 0 whatever the search found.
  auto impl = OrvalinkImpl::getInstance();
  if (kind == 1) {
    impl->onDevGroupChange();
    impl->onDevListChange();
    impl->onRecordConfigChange();
  } else if (kind == 2) {
    if (param2 == 0)
      searchLocalDay(devId, text, param3);
    else
      searchLocalMonth(devId, text, param3);
  }
  return 0;
}

int OrvalinkTask::searchLocalDay(const char *devId, const char *day, int side) {
  if (stopped() || !devId) return -1;
  PlayerDevicePtr entry = Global::getInstance()->findLocalDeviceOnSide(devId, side);
  if (!entry) return -1;
  // An empty or null day means the one the entry currently shows.
  const std::string which = day && *day ? std::string(day) : entry->currentDay;
  return scanLocalDay(devId, which.c_str(), side);
}

// Rebuilds the entry's list for one day from the files on the local drives. It checks stopped()
// between folders and files so that shutdown need not wait for a long scan; a stopped scan returns
// -1 and leaves the list partly filled.
int OrvalinkTask::scanLocalDay(const char *devId, const char *day, int side) {
  if (stopped() || !devId || !day) return -1;
  PlayerDevicePtr entry = Global::getInstance()->findLocalDeviceOnSide(devId, side);
  if (!entry) return -1;
  entry->clearDayRecords(day);
  // Zeroed at the start and set to the total only at the end, so during a scan it does not show
  // the count of the previous one.
  entry->unreadableLocalFiles.store(0);
  int unreadable = 0;
  const QString folder = QString::fromStdString(entry->getRecordFolderName());
  const QString dayText = QString::fromUtf8(day);
  const QDate date = os::dateFromText(dayText, "yyyyMMdd");
  // The folder name becomes part of a path, so an unsuitable one is not searched. The list has
  // already been cleared, and the result is an empty day, not a failure.
  if (!recfolder::isSafeFolderName(folder) || !date.isValid()) return 0;
  auto impl = OrvalinkImpl::getInstance();
  // The day's folder, and any an earlier run named in other digits.
  QStringList dayPaths;
  for (const auto &drive : localRecordDrives())
    dayPaths << recfolder::dayFolders(drive.second, folder).value(recfolder::dayFolderName(date));
  for (const QString &dayPath : dayPaths) {
    if (stopped()) return -1;
    const QVector<int> minutes = recfolder::readMinuteTypes(dayPath);
    for (const QString &name : recfolder::recordFilesOfDay(dayPath)) {
      if (stopped()) return -1;
      recfolder::RecordFileName parsed;
      if (!recfolder::parseRecordFileName(name, &parsed)) {
        ++unreadable;  // not named as a recording: its start is unknown
        continue;
      }
      // Filters need just the file name, so they come before the file is examined for its length.
      // Filtered files do not count as unreadable.
      if (!recfolder::passesFilters(parsed, entry->streamFilter, entry->channelFilter)) continue;
      const QTime t = parsed.start;
      const QString path = dayPath + "/" + name;
      const QByteArray pathBytes = path.toUtf8();
      const int seconds = impl->getRecordTimeFromFile(pathBytes.constData());
      if (seconds < 0) {
        // Empty, cut before its first picture, or no recording at all: skipped, the others play
        // (a recording shorter than a second is one).
        qCDebug(lcDevice, "GetRecordTimeFromFile: fname=%s, ret=%d", pathBytes.constData(), seconds);
        ++unreadable;
        continue;
      }
      // Minute of the day, an index into the folder's types: 08:15:30 is 29730000 ms and gives
      // 495.
      const int minute = t.msecsSinceStartOfDay() / 60000;
      const int type = recfolder::minuteTypeAt(minutes, minute);
      auto rec = std::make_shared<ArchiveRecord>();
      rec->deviceId = entry->id;
      rec->path = pathBytes.toStdString();
      // The local date and clock time of its name: on a day the clocks
      // change, midnight plus the clock time is an hour off after the change.
      rec->startTime = QDateTime(date, t).toMSecsSinceEpoch();
      rec->duration = static_cast<int64_t>(seconds) * 1000;
      rec->typeCode = std::string(1, static_cast<char>('0' + type));
      // Only types 0 and 1 set a colour here; for others the record keeps the one it was created
      // with.
      if (type == 0) rec->colour = 0x0000FF;
      if (type == 1) rec->colour = 0x00FF00;
      rec->markStart = rec->startTime;
      rec->markLength = rec->duration;
      entry->addDayRecord(rec, day);
    }
  }
  entry->unreadableLocalFiles.store(unreadable);
  return 0;
}

// Builds one flag per day, '1' where some drive has recordings, and stores the string under
// "yyyyMM". The first character stands for the day passed in, so that has to be the first of the
// month.
int OrvalinkTask::searchLocalMonth(const char *devId, const char *firstDay, int side) {
  if (stopped() || !devId || !firstDay) return -1;
  PlayerDevicePtr entry = Global::getInstance()->findLocalDeviceOnSide(devId, side);
  if (!entry) return -1;
  // The month as "yyyyMM" or as its first day "yyyyMMdd".
  QString monthText = QString::fromUtf8(firstDay).left(8);
  // "202405" becomes "20240501", after which both forms are read alike.
  if (monthText.size() == 6) monthText += QLatin1String("01");
  const QDate first = os::dateFromText(monthText, "yyyyMMdd");
  if (!first.isValid()) return -1;
  const QString folder = QString::fromStdString(entry->getRecordFolderName());
  const bool folderOk = recfolder::isSafeFolderName(folder);
  // Each drive's day folders listed once: by name, also those an earlier
  // run named in other digits.
  QList<QHash<QString, QStringList>> days;
  // With an unsuitable folder name the list stays empty, and the month is stored with '0' for each
  // day.
  if (folderOk)
    for (const auto &drive : localRecordDrives()) days << recfolder::dayFolders(drive.second, folder);
  std::string flags;
  for (QDate d = first; d.month() == first.month() && d.year() == first.year(); d = d.addDays(1)) {
    // Leaves before anything is stored, so a stopped search cannot put a half month in place.
    if (stopped()) return -1;
    bool found = false;
    for (const auto &drive : days) {
      for (const QString &dayPath : drive.value(recfolder::dayFolderName(d)))
        if (recfolder::dayHasRecords(dayPath)) found = true;
      if (found) break;
    }
    flags.push_back(found ? '1' : '0');
  }
  entry->setMonthRecordFlags(os::timeText(first, "yyyyMM").toUtf8().constData(), flags.c_str());
  return 0;
}

// ---------------------------------------------------------------------------
// Device events

int OrvalinkTask::handleDeviceEvent(int loginHandle, int eventCode, const char *text) {
  // Applies a login or status event to two entries: d, which owns the login handle, and l, its
  // counterpart among the local devices. Both must exist, or nothing changes and -1 is returned.
  // For multi-channel devices the state string is changed along with the online flag and then
  // applied to the channels.
  if (stopped()) return 0;
  PlayerDevicePtr d = OrvalinkImpl::getInstance()->getDeviceByLoginHandle(loginHandle);
  if (!d) return -1;
  PlayerDevicePtr l = Global::getInstance()->findLocalDevice(d->id.c_str(), isCloudPlayerDevicePtr(d));
  if (!l) return -1;
  auto g = Global::getInstance();
  const bool channelLike = d->isNvrChannel() || d->isMultiChannelChannel();
  const bool multi = d->isMultiChannelDevice();
  auto notify = [&](const PlayerDevicePtr &e) {
    if (e == d)
      g->notifyDevStatusChange(e);
    else
      g->notifyLocalDevStatusChange(e);
  };
  const std::string t = text ? text : "";
  switch (eventCode) {
    case 1:
    case 2: {
      const bool on = eventCode == 1;
      for (const PlayerDevicePtr &e : {d, l}) {
        // An entry already in the reported state is passed over, so a repeated event does not
        // notify again.
        if (e->online == on) continue;
        e->online = on;
        if (channelLike) return 0;
        if (multi) {
          e->channelStates = on ? "11" : "00";
          e->applyChannelStatus(false);
        }
        notify(e);
      }
      return 0;
    }
    case 4: {
      for (const PlayerDevicePtr &e : {d, l}) {
        e->passwordCorrect = true;
        // A battery camera reached by address that slept is awake: it logged in.
        if (!isCloudPlayerDevicePtr(e)) {
          e->feature &= ~8u;
          e->noteAwake();
        }
        if (e->online) continue;
        e->online = true;
        if (channelLike) return 0;
        if (multi) {
          e->channelStates = "11";
          e->applyChannelStatus(true);
        }
        notify(e);
      }
      auto impl = OrvalinkImpl::getInstance();
      // The answers come back through handleDeviceResponse under the same two codes, which store
      // the system config and the capability text.
      impl->sendXmlCommand(d, 1020, "");
      impl->sendXmlCommand(d, 1800, "");
      return 0;
    }
    case 5:
      for (const PlayerDevicePtr &e : {d, l}) {
        // Entries that were not logged in and online keep their state, so a wrong-password mark
        // set by case 31 is not overwritten.
        if (!(e->passwordCorrect && e->online)) continue;
        e->online = false;
        if (multi) {
          e->channelStates = "00";
          e->applyChannelStatus(false);
        }
        notify(e);
      }
      return 0;
    case 31:
      if (t == "-304" && !isCloudPlayerDevicePtr(d)) {
        // A battery camera reached by address that sleeps: not a wrong
        // password, asleep (since it was first found so) until it logs in.
        for (const PlayerDevicePtr &e : {d, l}) {
          // Worked out before the fields change: listeners are told on the step from online or
          // awake to asleep, not for each further failed login.
          const bool was = e->online || !(e->feature & 8u);
          e->online = false;
          e->feature |= 8u;
          e->noteAsleep();
          if (was && !channelLike) notify(e);
        }
        return 0;
      }
      for (const PlayerDevicePtr &e : {d, l}) {
        // Marks the password as wrong on both entries. Case 4, a successful login, sets it right
        // again.
        e->passwordCorrect = false;
        e->online = false;
        if (multi) {
          e->channelStates = "22";
          e->applyChannelStatus(false);
        }
      }
      return 0;
    case 50: {
      if (channelLike) return 0;
      if (d->type != 1 && !multi) return 0;
      // Text that is no number reads as 0, so no channels are built, but the sync still runs.
      const int count = QString::fromStdString(t).toInt();
      if (count < 0 || count > kMaxChannels) {
        writeLog(0, "device %s reported %d channels, ignored\n", d->id.c_str(), count);
        return 0;
      }
      buildEntries(d, count, kCount, std::string());
      g->syncChannels(d);
      return 0;
    }
    case 51: {
      // An unchanged state string ends here, which spares the rebuild and the sync on repeated
      // reports.
      if (t == d->channelStates) {
        sendDebugDatagram(0, "OrvalinkTask====11111111111111======EVENT_NVR_CHANNELS===========%s====\n", t.c_str());
        return 0;
      }
      if (t.size() > static_cast<size_t>(kMaxChannels)) {
        writeLog(0, "device %s reported %d channel states, ignored\n", d->id.c_str(), static_cast<int>(t.size()));
        return 0;
      }
      d->channelStates = t;
      sendDebugDatagram(0, "OrvalinkTask====22222222222222======EVENT_NVR_CHANNELS===========%s====\n", t.c_str());
      PlayerDevicePtr p = d->parentDevice ? d->parentDevice : d;
      // The length of the string is the number of channels: "101" gives three, with channels 0 and
      // 2 online and channel 1 offline.
      buildEntries(p, static_cast<int>(t.size()), kStatus, t);
      g->syncChannels(p);
      return 0;
    }
    default:
      return 0;
  }
}
