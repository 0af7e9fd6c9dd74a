#pragma once
// Shared pieces of the NVR system page tests: a window stand-in (device,
// message box, cloud password), a recorder of the request layer whose result
// a test chooses, and widget look-ups by object name.
#include <QByteArray>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/dev_info.h"
#include "nvrconfig/nvr_page_guard.h"
#include "nvrconfig/nvr_config.h"
#include "device/remote_cfg_request.h"
#include "../nvr_sdk_stub.h"
#include "sys_page_host.h"
#include "widgets/message_box.h"
#include "testenv/wait_until.h"

namespace nvrsys {

struct FakeHost : NvrSysPageHost {
  FakeHost() : box(new QNvrWebMessageBox(nullptr)) {
    dev = makeDevInfo();
    dev->type = DEV_KIND_LOCAL_NVR;
    dev->loginHandle = 7;
    fitText(dev->user, "admin");
    fitText(dev->password, "Admin123");
    fitText(dev->key, "127.0.0.1:9000");
  }
  ~FakeHost() override { delete box; }
  ORV_DEV_INFO* nvrDevice() const override { return hasDevice ? dev.get() : nullptr; }
  QNvrWebMessageBox* nvrMessageBox() const override { return box; }
  QString nvrCloudPassword() const override { return cloudPassword; }
  // The box's text, then the box emptied and closed (so that the next
  // message of a test is its own).
  QString takeMessage() {
    const QString t = box->isVisible() ? box->text() : QString();
    box->setText(QString());
    box->hide();
    return t;
  }
  DevInfoPtr dev;
  bool hasDevice = true;
  QNvrWebMessageBox* box;
  QString cloudPassword;
};

// Every request of the layer; each answers `result`.
struct Requests {
  struct Sent {
    QString kind;
    int code;
    QByteArray text;
    int channel;
  };
  Requests() {
    nvrtest::stubSdk([this](const char* kind, int code, const char* t, int ch) { return note(kind, code, t, ch); });
  }
  ~Requests() { RemoteCfgRequest::resetSdk(); }
  int note(const char* kind, int code, const char* text, int ch) {
    sent.push_back({QString::fromLatin1(kind), code, QByteArray(text ? text : ""), ch});
    return result;
  }
  std::vector<Sent> sent;
  int result = 0;
};

template <typename W>
W* child(QWidget* page, const char* name) {
  W* w = page->findChild<W*>(QLatin1String(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

inline void click(QWidget* page, const char* name) {
  if (QPushButton* b = child<QPushButton>(page, name)) b->click();
}

// CR LF between the lines, none after the last.
inline QByteArray lines(std::initializer_list<const char*> parts, const char* sep = "\r\n") {
  QByteArray out;
  bool first = true;
  for (const char* p : parts) {
    if (!first) out += sep;
    out += p;
    first = false;
  }
  return out;
}

// A picture of a page for a person to look at (KALMORA_SCREENSHOT_DIR).
inline void saveShot(QWidget* w, const QString& name) {
  const QString dir = qEnvironmentVariable("KALMORA_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  w->grab().save(dir + "/" + name);
}

// What the NVR does with a page's save in a test.
enum class Nvr { Takes, Refuses, Silent };

// The NVR's answer to a request as the answer router hands it on: the
// request it answers takes it.
inline void nvrAnswers(const ORV_DEV_INFO* dev, int code, int result, const char* text) {
  const int packed = static_cast<int>((static_cast<unsigned>(result) & 0xFFu) << 24 | static_cast<unsigned>(code));
  AnswerRouter::instance().deliverDeviceAnswerOf(AnswerRouter::deviceKey(dev), dev ? dev->loginHandle : 0, packed,
                                                 QByteArray(text));
}
// An answer of dev (packed code) as the answer router hands it on.
inline void windowHears(ORV_DEV_INFO* dev, const char* text, int packed) {
  AnswerRouter::instance().deliverDeviceAnswerOf(AnswerRouter::deviceKey(dev), dev ? dev->loginHandle : 0, packed,
                                                 QByteArray(text));
}
// A cloud answer (its text with the DevId element) as the router hands it on.
inline void windowHearsCloud(const QString& text, int code) {
  AnswerRouter::instance().deliverCloudAnswer(code, text.toUtf8());
}
// Takes: the NVR answers the save `code` with result 0; Refuses: -1; Silent:
// nothing.
inline void answerSave(int code, Nvr nvr) {
  if (nvr == Nvr::Silent) return;
  DevInfoPtr dev = makeDevInfo();
  fitText(dev->key, "127.0.0.1:9000");  // FakeHost's NVR
  nvrAnswers(dev.get(), code, nvr == Nvr::Takes ? 0 : -1, "<RESPONSE_PARAM/>");
}

// A short answer deadline for the cases in which the NVR stays silent.
struct ShortDeadline {
  explicit ShortDeadline(int ms = 40) { setDeviceAnswerDeadlineMs(ms); }
  ~ShortDeadline() { setDeviceAnswerDeadlineMs(0); }
};

// The page's message once the NVR's answer (or its absence) has been
// taken: a silent NVR's deadline is waited for.
inline QString outcome(FakeHost& host, Nvr nvr) {
  if (nvr == Nvr::Silent) waitUntil([&] { return host.box->isVisible(); }, 3000);
  return host.takeMessage();
}

// The text shown when the NVR did not answer a save whose failure text is t.
inline QString silentFailure(const QString& t) { return t + "\nThe NVR did not answer."; }

}  // namespace nvrsys
