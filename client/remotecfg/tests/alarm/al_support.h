#pragma once
// Shared pieces of the alarm page tests: a catcher of the message boxes a
// slot shows, a recorder of the requests and SET texts, preview stream
// stand-ins, and a cached capability record that goes with its scope.
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <string>

#include "core/dev_info.h"
#include "device/remote_cfg_request.h"
#include "remotecfg/device_capability.h"
#include "remotecfg/rmcfg_video_view.h"

namespace alt {

// Accepts every message box while it lives and keeps "title|text" of each.
class MessageCatcher {
 public:
  MessageCatcher() {
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown << box->windowTitle() + "|" + box->text();
        box->accept();
      }
    });
    m_timer.start();
  }
  QStringList shown;

 private:
  QTimer m_timer;
};

// Every GET and SET of the request layer; SETs answer result.
struct RequestLog {
  RequestLog() {
    auto& s = RemoteCfgRequest::sdk();
    s.localGet = [this](int, int code, const char* param, int ch) {
      gets << QString("get %1 ch%2").arg(code).arg(ch);
      getParams << QString::fromUtf8(param ? param : "");
      return 0;
    };
    s.localSet = [this](int, int code, const char* text, int ch) {
      sets << QString("set %1 ch%2").arg(code).arg(ch);
      texts << QString::fromUtf8(text ? text : "");
      return result;
    };
    s.localIot = [this](int, int code, int, const char*, int ch) {
      gets << QString("iot %1 ch%2").arg(code).arg(ch);
      return 0;
    };
  }
  ~RequestLog() { RemoteCfgRequest::resetSdk(); }
  QStringList gets, getParams, sets, texts;
  int result = 0;
};

// The live-stream manager's calls, answered without a stream.
struct StreamStub {
  StreamStub() {
    auto& s = RmCfgPreviewStreams::get();
    s.startVideo = [this](ORV_DEV_INFO*, VideoSink*, int stream) {
      calls << QString("start %1").arg(stream);
      return 0;
    };
    s.stopVideo = [this](ORV_DEV_INFO*, VideoSink*, int stream, bool) {
      calls << QString("stop %1").arg(stream);
      return 0;
    };
  }
  ~StreamStub() { RmCfgPreviewStreams::reset(); }
  QStringList calls;
};

// A capability record cached for the device (by its login handle) for the
// scope's life.
struct CachedCapability {
  CachedCapability(ORV_DEV_INFO* dev, const QString& tokens) : m_dev(dev) {
    record = DeviceCapabilityCache::getInstance()->update(
        dev, "<RESPONSE_PARAM SystemConfigString=\"" + tokens.toHtmlEscaped() + "\"/>");
  }
  ~CachedCapability() {
    DeviceCapabilityCache::getInstance()->handleMap.remove(m_dev->loginHandle);
  }
  DeviceCapability record;

 private:
  ORV_DEV_INFO* m_dev;
};

// A device record reached by address with a login handle.
inline DevInfoPtr camera(int handle) {
  DevInfoPtr d = makeDevInfo();
  d->type = 0;
  d->loginHandle = handle;
  fitText(d->devId, "CAMAL");
  fitText(d->devName, "CAMAL");
  fitText(d->key, "CAMAL");  // the device its requests are filed under
  return d;
}

}  // namespace alt
