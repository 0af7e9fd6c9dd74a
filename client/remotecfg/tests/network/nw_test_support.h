#pragma once
// Pieces the network page tests share: a recorder of every request with its
// text, a capability record from a token list, and a catcher of the
// information box an action shows.
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <functional>

#include "core/dev_info.h"
#include "core/text_utils.h"
#include "dialog_support.h"
#include "remotecfg/device_capability.h"
#include "remotecfg/remote_cfg_data.h"
#include "remotecfg/remote_cfg_request.h"

namespace nwt {

// Every request as "<kind> <code> ch<channel>" and its text; each answers result.
struct Sent {
  Sent() {
    auto& s = RemoteCfgRequest::sdk();
    s.localGet = [this](int, int code, const char* t, int ch) { return note("get", code, t, ch); };
    s.localSet = [this](int, int code, const char* t, int ch) { return note("set", code, t, ch); };
    s.localCommand = [this](int h, int code, int, const char* t, int ch) {
      handles << h;
      return note("cmd", code, t, ch);
    };
    s.localHardware = [this](int, int code, int, const char* t) { return note("hw", code, t, -1); };
  }
  ~Sent() { RemoteCfgRequest::resetSdk(); }
  int note(const char* kind, int code, const char* t, int ch) {
    lines << QString("%1 %2 ch%3").arg(kind).arg(code).arg(ch);
    raw << QByteArray(t ? t : "");
    texts << QString::fromUtf8(t ? t : "");
    return result;
  }
  void clear() {
    lines.clear();
    texts.clear();
    raw.clear();
    handles.clear();
  }
  QStringList lines, texts;
  QList<QByteArray> raw;
  QList<int> handles;
  int result = 0;
};

inline DeviceCapability capability(ORV_DEV_INFO* dev, const QString& tokens) {
  DeviceCapability cap;
  cap.parseSystemConfigString(dev, rct::capAnswer(tokens.isEmpty() ? QStringLiteral("none") : tokens));
  return cap;
}

// Runs action and returns "title|text" of the information box it showed
// (closed at once), or "" when it showed none.
inline QString boxOf(const std::function<void()>& action) {
  QString shown;
  QTimer closer;
  closer.setInterval(0);
  QObject::connect(&closer, &QTimer::timeout, [&shown] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->windowTitle() + "|" + box->text();
      box->accept();
    }
  });
  closer.start();
  action();
  closer.stop();
  return shown;
}

inline void parse(const char* xml, int code) { RemoteCfgData::getInstance()->parseResponse(xml, code); }

}  // namespace nwt
