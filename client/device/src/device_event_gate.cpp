#include "device/device_event_gate.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutexLocker>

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

int DeviceEventGate::stateKind(int eventCode) {
  switch (eventCode) {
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

bool DeviceEventGate::postState(int loginHandle, int eventCode, void* payload, Deliver deliver, Release release) {
  const int kind = stateKind(eventCode);
  QCoreApplication* app = QCoreApplication::instance();
  if (kind < 0 || !app || !deliver) {
    if (release) release(payload);
    return false;
  }
  {
    QMutexLocker l(&m_lock);
    const QPair<int, int> key(loginHandle, kind);
    auto it = m_states.find(key);
    if (it != m_states.end()) {
      // One of this kind waits: the newest takes its place.
      State& s = it.value();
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
    s.latest = payload;
    s.latestCode = eventCode;
    s.deliver = deliver;
    s.release = release;
    m_states.insert(key, s);
    ++m_devices[loginHandle].waiting;
  }
  QMetaObject::invokeMethod(app, [this, loginHandle, kind] { deliverState(loginHandle, kind); }, Qt::QueuedConnection);
  return true;
}

void DeviceEventGate::deliverState(int loginHandle, int kind) {
  State s;
  {
    QMutexLocker l(&m_lock);
    auto it = m_states.find(QPair<int, int>(loginHandle, kind));
    if (it == m_states.end()) return;
    s = it.value();
    m_states.erase(it);
    releaseLocked(loginHandle);
  }
  if (s.lost) s.deliver(loginHandle, OL_EVENT_OFFLINE, s.lost);
  s.deliver(loginHandle, s.latestCode, s.latest);
}

bool DeviceEventGate::admit(int loginHandle, int eventCode) {
  QMutexLocker l(&m_lock);
  Device& d = m_devices[loginHandle];
  if (d.waiting >= kMaxWaitingEvents && !answersRequest(eventCode)) {
    ++d.dropped;
    ++d.droppedInRun;
    if (!d.dropping) {
      d.dropping = true;
      qCWarning(lcDevice,
                "device of login %d: %d of its events wait for the window; its further events are dropped until "
                "they are handled (event %d first)",
                loginHandle, d.waiting, eventCode);
    }
    return false;
  }
  ++d.waiting;
  return true;
}

QEvent* DeviceEventGate::makeEvent(int loginHandle, int type, qint64 param1) {
  return new GatedEvent(loginHandle, type, param1);
}

void DeviceEventGate::release(int loginHandle) {
  QMutexLocker l(&m_lock);
  releaseLocked(loginHandle);
}

void DeviceEventGate::releaseLocked(int loginHandle) {
  auto it = m_devices.find(loginHandle);
  if (it == m_devices.end()) return;
  Device& d = it.value();
  if (d.waiting > 0) --d.waiting;
  if (d.dropping && d.waiting <= kMaxWaitingEvents / 2) {
    d.dropping = false;
    qCWarning(lcDevice, "device of login %d: %llu of its events were dropped while the window was behind", loginHandle,
              static_cast<unsigned long long>(d.droppedInRun));
    d.droppedInRun = 0;
  }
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
