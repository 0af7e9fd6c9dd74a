#include "device/device_event_gate.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutexLocker>

#include <algorithm>

#include "core/kalmora_event.h"
#include "core/log_categories.h"
#include "orvalink/orvalink.h"

// A posted device event that ends its wait in the gate when it goes: once
// handled, or discarded with its receiver.
class GatedEvent : public KalmoraEvent {
 public:
  GatedEvent(int loginHandle, int type, qint64 param1) : KalmoraEvent(type, param1, 0), m_loginHandle(loginHandle) {}
  ~GatedEvent() override { DeviceEventGate::instance().release(m_loginHandle); }

 private:
  int m_loginHandle;
};

// A device's answer, waiting: it ends its wait in the gate when the last
// copy of its ticket goes.
class AnswerWait {
 public:
  explicit AnswerWait(QString device) : m_device(std::move(device)) {}
  ~AnswerWait() { DeviceEventGate::instance().releaseAnswer(m_device); }

 private:
  const QString m_device;
};

namespace {

// The window's event for a device answer; it holds the answer's ticket.
class AnswerEvent : public KalmoraEvent {
 public:
  AnswerEvent(DeviceEventGate::AnswerTicket ticket, int type, qint64 param1)
      : KalmoraEvent(type, param1, 0), m_ticket(std::move(ticket)) {}

 private:
  DeviceEventGate::AnswerTicket m_ticket;
};

}  // namespace

bool DeviceEventGate::Tally::take(int bound) {
  if (waiting >= bound) {
    ++dropped;
    ++droppedInRun;
    return false;
  }
  ++waiting;
  return true;
}

quint64 DeviceEventGate::Tally::leave(int bound) {
  if (waiting > 0) --waiting;
  if (droppedInRun == 0 || waiting > bound / 2) return 0;
  const quint64 run = droppedInRun;
  droppedInRun = 0;
  return run;
}

int DeviceEventGate::stateKind(int eventCode) {
  switch (eventCode) {
    case OL_EVENT_ONLINE:
    case OL_EVENT_OFFLINE:
    case 3:
    case 4:
    case 5:
    case 31: return 0;
    case 50: return 1;
    case 51: return 2;
    default: return -1;
  }
}

bool DeviceEventGate::answersRequest(int eventCode) {
  switch (eventCode) {
    case 6:
    case 7:
    case 8:
    case 9:
    case 21:
    case 24:
    case 76: return true;
    default: return false;
  }
}

DeviceEventGate& DeviceEventGate::instance() {
  static DeviceEventGate gate;
  return gate;
}

DeviceEventGate::~DeviceEventGate() {
  QMutexLocker l(&m_lock);
  for (QList<State>& places : m_states)
    for (State& s : places) {
      if (!s.release) continue;
      if (s.lost) s.release(s.lost);
      if (s.latest) s.release(s.latest);
    }
  m_states.clear();
}

bool DeviceEventGate::postState(int loginHandle, int eventCode, void* payload, Deliver deliver, Release release) {
  const int kind = stateKind(eventCode);
  QCoreApplication* app = QCoreApplication::instance();
  if (kind < 0 || !app || !deliver) {
    if (release) release(payload);
    return false;
  }
  quint64 seq = 0;
  {
    QMutexLocker l(&m_lock);
    if (kind == 0) m_devices[loginHandle].connectionSeen = true;
    QList<State>& waiting = m_states[QPair<int, int>(loginHandle, kind)];
    // A lost connection never takes the place of a state before it: what
    // came between (the answers of the connection it ends) would be handled
    // after the loss. It waits on its own, after them; a run of losses waits
    // once.
    const bool ownPlace = eventCode == OL_EVENT_OFFLINE && !waiting.isEmpty() &&
                          waiting.last().latestCode != OL_EVENT_OFFLINE && waiting.size() < kMaxStatePlaces;
    if (!waiting.isEmpty() && !ownPlace) {
      // One of this kind waits: the newest takes its place.
      State& s = waiting.last();
      if (s.latestCode == OL_EVENT_OFFLINE && !s.lost) {
        s.lost = s.latest;
      } else if (s.release) {
        s.release(s.latest);
      }
      ++m_devices[loginHandle].replaced;
      s.latest = payload;
      s.latestCode = eventCode;
      s.deliver = deliver;
      s.release = release;
      return true;
    }
    State s;
    s.seq = seq = ++m_stateSeq;
    s.latest = payload;
    s.latestCode = eventCode;
    s.deliver = deliver;
    s.release = release;
    waiting.append(s);
    ++m_devices[loginHandle].waiting;
  }
  QMetaObject::invokeMethod(
      app, [this, loginHandle, kind, seq] { deliverState(loginHandle, kind, seq); }, Qt::QueuedConnection);
  return true;
}

void DeviceEventGate::deliverState(int loginHandle, int kind, quint64 seq) {
  State s;
  quint64 run = 0;
  {
    QMutexLocker l(&m_lock);
    auto it = m_states.find(QPair<int, int>(loginHandle, kind));
    if (it == m_states.end()) return;
    QList<State>& waiting = it.value();
    const auto at = std::find_if(waiting.begin(), waiting.end(), [seq](const State& w) { return w.seq == seq; });
    if (at == waiting.end()) return;
    s = *at;
    waiting.erase(at);
    if (waiting.isEmpty()) m_states.erase(it);
    run = releaseLocked(loginHandle);
  }
  logDropRun(loginHandle, run);
  if (s.lost) s.deliver(loginHandle, OL_EVENT_OFFLINE, s.lost);
  s.deliver(loginHandle, s.latestCode, s.latest);
}

// The gate logs with its lock let go: a log sink that blocks (a slow disk)
// or asks the gate for its counts holds back no SDK thread and no window.
bool DeviceEventGate::admit(int loginHandle, int eventCode) {
  int waiting = 0;
  {
    QMutexLocker l(&m_lock);
    Device& d = m_devices[loginHandle];
    if (d.take(kMaxWaitingEvents)) return true;
    if (!d.runBegan()) return false;
    waiting = d.waiting;
  }
  qCWarning(lcDevice,
            "device of login %d: %d of its events wait for the window; its further events are dropped until "
            "they are handled (event %d first)",
            loginHandle, waiting, eventCode);
  return false;
}

QEvent* DeviceEventGate::makeEvent(int loginHandle, int type, qint64 param1) {
  return new GatedEvent(loginHandle, type, param1);
}

void DeviceEventGate::release(int loginHandle) {
  quint64 run = 0;
  {
    QMutexLocker l(&m_lock);
    run = releaseLocked(loginHandle);
  }
  logDropRun(loginHandle, run);
}

quint64 DeviceEventGate::releaseLocked(int loginHandle) {
  auto it = m_devices.find(loginHandle);
  if (it == m_devices.end()) return 0;
  return it.value().leave(kMaxWaitingEvents);
}

void DeviceEventGate::logDropRun(int loginHandle, quint64 run) {
  if (run)
    qCWarning(lcDevice, "device of login %d: %llu of its events were dropped while the window was behind", loginHandle,
              static_cast<unsigned long long>(run));
}

DeviceEventGate::Counts DeviceEventGate::counts(int loginHandle) const {
  QMutexLocker l(&m_lock);
  Counts c;
  const auto it = m_devices.constFind(loginHandle);
  if (it == m_devices.constEnd()) return c;
  c.waiting = it->waiting;
  c.dropped = it->dropped;
  c.replaced = it->replaced;
  return c;
}

bool DeviceEventGate::connectionStateSeen(int loginHandle) const {
  QMutexLocker l(&m_lock);
  const auto it = m_devices.constFind(loginHandle);
  return it != m_devices.constEnd() && it->connectionSeen;
}

QString DeviceEventGate::answerKey(int loginHandle) { return QStringLiteral("login %1").arg(loginHandle); }

QString DeviceEventGate::cloudAnswerKey(const QString& devId) {
  if (devId.isEmpty()) return QStringLiteral("cloud");
  QString id = devId;
  const int channel = id.lastIndexOf(QLatin1String("-CH-"));
  if (channel > 0) id.truncate(channel);
  return QStringLiteral("cloud ") + id;
}

DeviceEventGate::AnswerTicket DeviceEventGate::admitAnswer(const QString& device, int code) {
  int waiting = 0;
  {
    QMutexLocker l(&m_lock);
    Tally& t = m_answers[device];
    if (t.take(kMaxWaitingAnswers)) return std::make_shared<const AnswerWait>(device);
    if (!t.runBegan()) return nullptr;
    waiting = t.waiting;
  }
  qCWarning(lcDevice,
            "answers of %s: %d wait for the window; its further answers are dropped until they are handled "
            "(code 0x%x first)",
            qUtf8Printable(device), waiting, static_cast<unsigned>(code));
  return nullptr;
}

QEvent* DeviceEventGate::makeAnswerEvent(AnswerTicket ticket, int type, qint64 param1) {
  return new AnswerEvent(std::move(ticket), type, param1);
}

void DeviceEventGate::releaseAnswer(const QString& device) {
  quint64 run = 0;
  {
    QMutexLocker l(&m_lock);
    auto it = m_answers.find(device);
    if (it == m_answers.end()) return;
    Tally& t = it.value();
    run = t.leave(kMaxWaitingAnswers);
    // The names come from the peers: only a device with answers waiting, or
    // one that lost some, keeps its place.
    if (t.waiting == 0 && t.dropped == 0) m_answers.erase(it);
  }
  if (run)
    qCWarning(lcDevice, "answers of %s: %llu were dropped before the window caught up", qUtf8Printable(device),
              static_cast<unsigned long long>(run));
}

DeviceEventGate::Counts DeviceEventGate::answerCounts(const QString& device) const {
  QMutexLocker l(&m_lock);
  Counts c;
  const auto it = m_answers.constFind(device);
  if (it == m_answers.constEnd()) return c;
  c.waiting = it->waiting;
  c.dropped = it->dropped;
  return c;
}
