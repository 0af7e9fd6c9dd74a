#pragma once
// Shared pieces of the video page tests: a recorder of the requests with
// their texts, the message sink, a recorder of the previews' stream calls,
// capability records from token lists and the store filled from answers.
#include <QStringList>

#include <atomic>
#include <memory>

#include "core/globals.h"
#include "dialog_support.h"
#include "md_page_frame.h"
#include "remotecfg/remote_cfg_data.h"
#include "remotecfg/rmcfg_video_view.h"

namespace mdt {

// Every request as "get 501 ch3", "set 524 ch3", "cmd 1031 ch3"; the texts
// apart. result is what each call answers.
struct Sent {
  Sent() {
    auto& s = RemoteCfgRequest::sdk();
    s.localGet = [this](int, int code, const char* t, int ch) { return note("get", code, t, ch); };
    s.localSet = [this](int, int code, const char* t, int ch) { return note("set", code, t, ch); };
    s.localCommand = [this](int, int code, int, const char* t, int ch) { return note("cmd", code, t, ch); };
    s.localIot = [this](int, int code, int, const char* t, int ch) { return note("iot", code, t, ch); };
  }
  ~Sent() { RemoteCfgRequest::resetSdk(); }
  int note(const char* kind, int code, const char* text, int ch) {
    lines << QString("%1 %2 ch%3").arg(kind).arg(code).arg(ch);
    texts << (text ? QString::fromUtf8(text) : QStringLiteral("(null)"));
    return result;
  }
  void clear() {
    lines.clear();
    texts.clear();
  }
  QStringList lines, texts;
  int result = 0;
};

// Every message a page shows, as "title|text".
struct Messages {
  Messages() {
    MD_MediaPage::setMessageSink([this](QWidget*, const QString& t, const QString& x) { shown << t + "|" + x; });
  }
  ~Messages() { MD_MediaPage::setMessageSink(nullptr); }
  QStringList shown;
};

// The previews' stream calls, as "start 1", "stop 0".
struct Streams {
  Streams() {
    RmCfgPreviewStreams& s = RmCfgPreviewStreams::get();
    s.startVideo = [this](ORV_DEV_INFO*, VideoSink*, int stream) {
      calls << QString("start %1").arg(stream);
      return 0;
    };
    s.stopVideo = [this](ORV_DEV_INFO*, VideoSink*, int stream, bool) {
      calls << QString("stop %1").arg(stream);
      return 0;
    };
    s.switchAllStream = [](ORV_DEV_INFO*, int) { return 0; };
  }
  ~Streams() { RmCfgPreviewStreams::reset(); }
  QStringList calls;
};

// The render switch for one test (offscreen tests use the Direct3D views,
// which need no GL context).
struct RenderMode {
  explicit RenderMode(int mode) : saved(g_renderMode.load()) { g_renderMode = mode; }
  ~RenderMode() { g_renderMode = saved; }
  int saved;
};

inline std::unique_ptr<DeviceCapability> caps(const QString& tokens) {
  auto c = std::make_unique<DeviceCapability>();
  if (!tokens.isEmpty()) c->parseSystemConfigString(nullptr, rct::capAnswer(tokens));
  return c;
}

// A device answer parsed into the store as the dialog parses it.
inline int answer(const QString& xml, int code) {
  return RemoteCfgData::getInstance()->parseResponse(xml.toUtf8().constData(), code);
}

}  // namespace mdt
