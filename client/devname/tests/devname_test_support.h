// Shared pieces of the title tests: a main-window stand-in that turns device
// answers (event 1010) into the hub's AUX signal, as the main window does,
// and records the renames it is sent (event 1009); a recorder of the
// parameter requests; polls with deadlines.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QJsonArray>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "core/dev_info.h"
#include "core/globals.h"
#include "core/kalmora_event.h"
#include "core/module_signal_ctrl.h"
#include "device/remote_cfg_request.h"
#include "function/client_types.h"
#include "testenv/wait_until.h"

namespace dnt {

inline void settle(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(2);
  }
}

struct Rename {
  std::string key;
  int channel;
  QString name;
};

class HubSink : public QWidget {
 public:
  HubSink() { g_mainWindow = this; }
  ~HubSink() override {
    if (g_mainWindow.load() == this) g_mainWindow = nullptr;
    QCoreApplication::sendPostedEvents(this);  // queued payloads are freed by event()
  }
  std::vector<Rename> renames;

 protected:
  bool event(QEvent* e) override {
    const int t = static_cast<int>(e->type());
    if (t == EVENT_DEVICES_CHANGED) {
      auto* k = static_cast<KalmoraEvent*>(e);
      const ORV_DEV_INFO* rec = eventPayload<ORV_DEV_INFO>(k);
      for (int i = 0; rec && i < k->param2(); ++i)
        renames.push_back({fieldBytes(rec[i].key).toStdString(), rec[i].channelNo, fieldText(rec[i].devName)});
      return true;
    }
    if (t == EVENT_DEVICE_AUX_RESPONSE) {
      auto* info = eventPayload<TDevMessageInfo>(static_cast<KalmoraEvent*>(e));
      // The answer router has it from the SDK callback: the payload is ours to free.
      freeDevMessageInfo(info);
      return true;
    }
    if (t == EVENT_CLOUD_DEVICE_AUX_RESPONSE) {  // the cloud core's answers (a refresh's failure among them)
      freeAuxResponseInfo(eventPayload<TAuxResponseInfo>(static_cast<KalmoraEvent*>(e)));
      return true;
    }
    if (t == EVENT_NVR_CHANNELS) {  // device events: not this test's, but their payloads are ours to free
      freeDevEventInfo(eventPayload<TDevEventInfo>(static_cast<KalmoraEvent*>(e)));
      return true;
    }
    // The cloud core's lists (a refresh's groups and online states): not this
    // test's either, freed as the main window frees them.
    if (t == EVENT_CLOUD_GROUPS || t == EVENT_CLOUD_ONLINE_STATUS) {
      delete eventPayload<QJsonArray>(static_cast<KalmoraEvent*>(e));
      return true;
    }
    if (t > QEvent::User) return true;  // other client events are not this test's
    return QWidget::event(e);
  }
};

// Every parameter request, with its exact text; each answers `result`.
// With ids on, each request sent gets an identity, as the SDK gives one that
// a device echoes in its answer.
struct Request {
  bool cloud;
  bool set;
  std::string target;  // login handle or cloud key
  int code;
  std::string text;
  int channel;
  quint32 id;  // 0: none given
};

class RequestRecorder {
 public:
  explicit RequestRecorder(int result = 0) : result_(result) {
    auto& s = RemoteCfgRequest::sdk();
    s.localGet = [this](int h, int code, const char* text, int ch) { return note(false, false, std::to_string(h), code, text, ch); };
    s.localSet = [this](int h, int code, const char* text, int ch) { return note(false, true, std::to_string(h), code, text, ch); };
    s.cloudGet = [this](const char* id, int code, const char* text, int ch) { return note(true, false, id, code, text, ch); };
    s.cloudSet = [this](const char* id, int code, const char* text, int ch) { return note(true, true, id, code, text, ch); };
  }
  ~RequestRecorder() { RemoteCfgRequest::resetSdk(); }
  void setResult(int r) { result_ = r; }
  void giveIds(bool on) { ids_ = on; }
  std::vector<Request> requests;

 private:
  int note(bool cloud, bool set, const std::string& target, int code, const char* text, int ch) {
    const quint32 id = ids_ && result_ >= 0 ? ++nextId_ : 0;
    requests.push_back({cloud, set, target, code, text ? text : "", ch, id});
    if (id && cloud)
      RemoteCfgRequest::noteCloudRequestId(id);
    else if (id)
      RemoteCfgRequest::noteLocalSent(std::stoi(target), code, id);
    return result_;
  }
  int result_;
  bool ids_ = false;
  quint32 nextId_ = 7000;
};

// The packed code of an answer of a device reached by address.
inline int packed(int code, int result = 0) {
  return static_cast<int>((static_cast<unsigned>(result) & 0xFFu) << 24 | (static_cast<unsigned>(code) & 0xFFFFFFu));
}

}  // namespace dnt
