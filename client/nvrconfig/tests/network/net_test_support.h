#pragma once
// Shared pieces of the NVR network page tests: the NVR window with the
// network pages (every other item a placeholder), an NVR record, and a
// recorder of every request with its text.
#include <QCoreApplication>
#include <QStringList>

#include <memory>

#include "core/dev_info.h"
#include "core/kalmora_event.h"
#include "function/client_types.h"
#include "device/answer_router.h"
#include "device/remote_cfg_request.h"
#include "net_ethernet_setting.h"
#include "net_gb28181_setting.h"
#include "nvrconfig/nvr_config.h"
#include "widgets/message_box.h"

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace nett {

struct Sent {
  Sent() {
    auto& s = RemoteCfgRequest::sdk();
    s.localGet = [this](int, int code, const char* t, int ch) { return note("get", code, t, ch); };
    s.localSet = [this](int, int code, const char* t, int ch) { return note("set", code, t, ch); };
    s.localCommand = [this](int, int code, int, const char* t, int ch) { return note("cmd", code, t, ch); };
  }
  ~Sent() { RemoteCfgRequest::resetSdk(); }
  int note(const char* kind, int code, const char* t, int ch) {
    lines << QString("%1 %2 ch%3").arg(kind).arg(code).arg(ch);
    texts << QString::fromUtf8(t ? t : "");
    return result;
  }
  void clear() {
    lines.clear();
    texts.clear();
  }
  QStringList lines, texts;
  int result = 0;
};

inline DevInfoPtr nvr(int handle = 7, int channels = 4) {
  DevInfoPtr d = makeDevInfo();
  d->type = 1;
  d->loginHandle = handle;
  d->channelCount = channels;
  fitText(d->devId, "NVR7");
  fitText(d->key, "NVR7");
  return d;
}

// The window with the two network pages, for one NVR.
struct Window {
  explicit Window(ORV_DEV_INFO* dev) {
    CNVRConfig::clearPageFactories();
    registerNvrNetworkPages();
    CNVRConfig::setPauseLength([](int) { return 0; });
    window = std::make_unique<CNVRConfig>(nullptr);
    window->setDevice(dev, 0);
    lan = dynamic_cast<QSysCnfEthernetSetting*>(window->page(NVR_PAGE_ETHERNET));
    gb = dynamic_cast<QSysCnfGB28181Setting*>(window->page(NVR_PAGE_GB28181));
  }
  ~Window() {
    window.reset();
    CNVRConfig::clearPageFactories();
    CNVRConfig::setPauseLength(nullptr);
  }
  QString box() const {
    QNvrWebMessageBox* b = window->getMessageBox();
    return b->isVisible() ? b->windowTitle() + "|" + b->text() : QString();
  }
  void hideBox() { window->getMessageBox()->hide(); }
  // Brings an item's page to the front as the mouse does (the window's
  // reads leave, unrecorded), then the NVR's answer `code` to them.
  void readAnswer(int item, int code, const char* xml) {
    const RemoteCfgRequest::Sdk kept = RemoteCfgRequest::sdk();
    auto& s = RemoteCfgRequest::sdk();
    s.localGet = [](int, int, const char*, int) { return 0; };
    s.localCommand = [](int, int, int, const char*, int) { return 0; };
    QCoreApplication::postEvent(window.get(), new KalmoraEvent(EVENT_NAV_ITEM_HOVER, item, 0));
    QCoreApplication::sendPostedEvents(window.get());
    RemoteCfgRequest::sdk() = kept;
    handOn(window.get(), window->getDevice(), xml, code);
  }
  // The NVR's answer to a request, routed by the window as the main window
  // hands it on: result 0 taken, negative refused (in the packed code).
  void nvrAnswers(int code, int result) {
    const int packed = static_cast<int>((static_cast<unsigned>(result) & 0xFFu) << 24 | static_cast<unsigned>(code));
    handOn(window.get(), window->getDevice(), "<RESPONSE_PARAM/>", packed);
  }
  // An answer as the answer router hands it on: the request it answers
  // takes it.
  static void handOn(CNVRConfig*, ORV_DEV_INFO* dev, const char* text, int packed) {
    AnswerRouter::instance().deliverDeviceAnswerOf(AnswerRouter::deviceKey(dev), dev ? dev->loginHandle : 0, packed,
                                                   QByteArray(text));
  }
  std::unique_ptr<CNVRConfig> window;
  QSysCnfEthernetSetting* lan = nullptr;
  QSysCnfGB28181Setting* gb = nullptr;
};

}  // namespace nett
