#pragma once
// Records the events of an IoT link, copying each event's data and record
// (pointers in event data are valid only during the callback).

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "vovare.h"

namespace iottest {

struct Event {
  void* handle = nullptr;
  int event = -1;
  int code = 0;
  unsigned len = 0;
  std::string data;     // raw data (texts, server messages)
  // Message records (events 9, 10, 16), the send failure (18).
  bool hasUser = false, hasGateway = false, hasSn = false, hasPeer = false;
  std::string user, gateway, sn, peer, payload, messageId;
  bool gturn = false;
  unsigned feedback = 0;
  int call = 0, result = 0;
};

class EventLog {
 public:
  static void Callback(void* handle, int event, int code, const unsigned char* data,
                       unsigned len, void* user) {
    static_cast<EventLog*>(user)->Add(handle, event, code, data, len);
  }

  void Add(void* handle, int event, int code, const unsigned char* data, unsigned len) {
    Event e;
    e.handle = handle;
    e.event = event;
    e.code = code;
    e.len = len;
    auto text = [](const char* s, bool& has) {
      has = s != nullptr;
      return s ? std::string(s) : std::string();
    };
    if (event == VOVARE_EVENT_APP_MESSAGE && data) {
      const IotAppMessage* m = reinterpret_cast<const IotAppMessage*>(data);
      e.user = text(m->userId, e.hasUser);
      e.gateway = text(m->appGatewayId, e.hasGateway);
      e.gturn = m->gturn;
      e.payload.assign(reinterpret_cast<const char*>(m->data), m->data ? m->len : 0);
      e.feedback = m->feedback;
    } else if (event == VOVARE_EVENT_DEVICE_MESSAGE && data) {
      const IotDeviceMessage* m = reinterpret_cast<const IotDeviceMessage*>(data);
      e.sn = text(m->deviceSN, e.hasSn);
      e.payload.assign(reinterpret_cast<const char*>(m->data), m->data ? m->len : 0);
      e.feedback = m->feedback;
    } else if (event == VOVARE_EVENT_PEER_MESSAGE && data) {
      const IotPeerMessage* m = reinterpret_cast<const IotPeerMessage*>(data);
      e.peer = text(m->peerId, e.hasPeer);
      e.gateway = text(m->gatewayId, e.hasGateway);
      e.payload.assign(reinterpret_cast<const char*>(m->data), m->data ? m->len : 0);
      e.feedback = m->feedback;
    } else if (event == VOVARE_EVENT_SEND_FAILED && data) {
      const IotSendFailure* f = reinterpret_cast<const IotSendFailure*>(data);
      bool has = false;
      e.messageId = text(f->messageId, has);
      e.call = f->call;
      e.result = f->result;
    } else if (data) {
      e.data.assign(reinterpret_cast<const char*>(data), len);
    }
    std::lock_guard<std::mutex> g(lock_);
    events_.push_back(e);
    cv_.notify_all();
  }

  std::vector<Event> All() {
    std::lock_guard<std::mutex> g(lock_);
    return events_;
  }
  std::vector<int> Numbers() {
    std::lock_guard<std::mutex> g(lock_);
    std::vector<int> v;
    for (const Event& e : events_) v.push_back(e.event);
    return v;
  }
  void Clear() {
    std::lock_guard<std::mutex> g(lock_);
    events_.clear();
    next_ = 0;
  }
  size_t Count(int event) {
    std::lock_guard<std::mutex> g(lock_);
    size_t n = 0;
    for (const Event& e : events_) n += e.event == event;
    return n;
  }

  // The next event (after those already waited for) that matches, within the
  // time; false at the deadline.
  bool Wait(const std::function<bool(const Event&)>& match, Event* out = nullptr,
            int timeoutMs = 10000) {
    std::unique_lock<std::mutex> g(lock_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      while (next_ < events_.size()) {
        const Event& e = events_[next_++];
        if (match(e)) {
          if (out) *out = e;
          return true;
        }
      }
      if (cv_.wait_until(g, deadline) == std::cv_status::timeout && next_ >= events_.size())
        return false;
    }
  }
  bool WaitEvent(int event, Event* out = nullptr, int timeoutMs = 10000) {
    return Wait([event](const Event& e) { return e.event == event; }, out, timeoutMs);
  }
  bool WaitEventCode(int event, int code, int timeoutMs = 10000) {
    return Wait([event, code](const Event& e) { return e.event == event && e.code == code; },
                nullptr, timeoutMs);
  }

 private:
  std::mutex lock_;
  std::condition_variable cv_;
  std::vector<Event> events_;
  size_t next_ = 0;
};

}  // namespace iottest
