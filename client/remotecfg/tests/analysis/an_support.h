#pragma once
// Shared pieces of the analysis page tests: the request layer recorded with
// the texts it was given, the message box a save shows, capability records.
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

#include "save_answer.h"
#include "../dialog_support.h"
#include "core/globals.h"
#include "render/live/overlay_editors.h"

#include <gtest/gtest.h>

#include "al_item_widget_factory.h"
#include "device/remote_cfg_request.h"
#include "remotecfg/device_capability.h"
#include "remotecfg/remote_cfg_data.h"
#include "remotecfg/rmcfg_video_view.h"

namespace ant {

// Every GET, SET and IoT command as "kind code chN" with its text; each
// returns `result`.
struct Sent {
  Sent() {
    auto& s = RemoteCfgRequest::sdk();
    s.localGet = [this](int, int code, const char* t, int ch) { return note("get", code, t, ch); };
    s.localSet = [this](int, int code, const char* t, int ch) { return note("set", code, t, ch); };
    s.localIot = [this](int, int code, int, const char* t, int ch) { return note("iot", code, t, ch); };
    s.localCommand = [this](int, int code, int, const char* t, int ch) { return note("cmd", code, t, ch); };
  }
  ~Sent() { RemoteCfgRequest::resetSdk(); }
  int note(const char* kind, int code, const char* text, int ch) {
    lines << QString("%1 %2 ch%3").arg(kind).arg(code).arg(ch);
    texts << (text ? QString::fromUtf8(text) : QString());
    return resultOf ? resultOf(code) : result;
  }
  void clear() {
    lines.clear();
    texts.clear();
  }
  QStringList lines, texts;
  int result = 0;
  std::function<int(int code)> resultOf;  // per code, when set
};

// Runs action and answers the message box it opens; "title|text" of the box
// (empty when none opened).
inline QString answerBox(const std::function<void()>& action) {
  QString shown;
  QTimer::singleShot(0, [&shown] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->windowTitle() + "|" + box->text();
      box->accept();
    }
  });
  action();
  return shown;
}

// A capability record of the given SystemConfigString tokens.
inline DeviceCapability caps(const QString& tokens) {
  DeviceCapability c;
  c.parseSystemConfigString(nullptr, "<RESPONSE_PARAM SystemConfigString=\"" + tokens.toHtmlEscaped() + "\"/>");
  return c;
}

// The answer parsed into the store as the dialog parses it.
inline int answer(int code, const QString& xml) {
  return RemoteCfgData::getInstance()->parseResponse(xml.toUtf8().constData(), code);
}

// A page of the given class opened as the dialog opens it: capability copy,
// model type, channel, device (which sends the GET). The previews are the
// Direct3D twins, which work offscreen; the store starts empty.
template <class Page>
class PageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_renderMode = g_renderMode.load();
    g_renderMode = 1;
    RemoteCfgData::getInstance()->clear();
    dev = rct::record(0, 7, "CAMAN");
  }
  void TearDown() override {
    page.reset();
    RemoteCfgData::getInstance()->clear();
    g_renderMode = m_renderMode;
  }
  Page* open(const QString& tokens, int modelType = 100,
             const std::function<void(DeviceCapability&)>& adjust = nullptr) {
    cap = caps(tokens);
    if (adjust) adjust(cap);
    page = std::make_unique<Page>(dev.get(), nullptr);
    page->setDevMType(modelType);
    page->setDeviceInfo(&cap);
    page->setChannel(-1);
    page->setDevice(dev.get());
    return page.get();
  }
  // The page's answer parsed, then the refresh the dialog makes.
  void refresh(int code, const QString& xml) {
    answer(code, xml);
    page->onRefreshUI();
  }
  // Save pressed: the box's "title|text".
  QString save() {
    // The save, and the device taking it.
    return answerBox([this] {
      page->onSaveBtnClicked();
      rcsave::answer(page.get());
    });
  }
  // The last text sent with code.
  QString textOf(const QString& line) const {
    const int i = sent.lines.lastIndexOf(line);
    return i < 0 ? QString() : sent.texts.at(i);
  }

  Sent sent;
  DevInfoPtr dev;
  DeviceCapability cap;
  std::unique_ptr<Page> page;

 private:
  int m_renderMode = 0;
};

// The preview starts and stops, as "start <stream>" / "stop <stream>".
struct Previews {
  Previews() {
    RmCfgPreviewStreams& s = RmCfgPreviewStreams::get();
    s.startVideo = [this](ORV_DEV_INFO*, VideoSink* view, int stream) {
      calls << QString("start %1").arg(stream);
      views << view;
      return 0;
    };
    s.stopVideo = [this](ORV_DEV_INFO*, VideoSink* view, int stream, bool) {
      calls << QString("stop %1").arg(stream);
      views << view;
      return 0;
    };
  }
  ~Previews() { RmCfgPreviewStreams::reset(); }
  QStringList calls;
  QList<VideoSink*> views;
};

// A panel's preview view given a fixed size (what the user sees it as).
inline OverlayEditors* viewOf(AL_ItemWidgetFactory* panel, int w, int h) {
  if (QWidget* v = panel->previewView()) v->setFixedSize(w, h);
  return panel->previewOverlay();
}

}  // namespace ant
