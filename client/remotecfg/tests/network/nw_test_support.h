#pragma once
// Pieces the network page tests share: a recorder of every request with its
// text, a capability record from a token list, and a catcher of the
// information box an action shows.
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

#include <gtest/gtest.h>

#include "core/dev_info.h"
#include "device/device_request.h"
#include "core/text_utils.h"
#include "device/remote_cfg_request.h"
#include "dialog_support.h"
#include "save_answer.h"
#include "remotecfg/device_capability.h"
#include "remotecfg/remote_cfg_data.h"
#include "remotecfg/remote_cfg_widget.h"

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

// How a save ends: the send's result, then the device's answer to the SET
// (kNoAnswer: none comes, the page gives up after a short deadline).
constexpr int kNoAnswer = 1000;
struct SaveEnd {
  const char* name;
  int sendResult;
  int answer;
  const char* failure;  // the message after "Error|"; null: the page's success message
};
inline const SaveEnd kSaveEnds[] = {
    {"taken", 0, 0, nullptr},
    {"refused", 0, -1, "Configuration failure\nThe device refused the settings (error -1)."},
    {"refused, other error", 0, -7, "Configuration failure\nThe device refused the settings (error -7)."},
    {"unanswered", 0, kNoAnswer, "Configuration failure\nThe device did not answer.\nThe change may or may not be in force."},
    {"not sent", -1, kNoAnswer, "Configuration failure"},
};

// Clicks save with the send returning e.sendResult, checks that nothing is
// reported before the device answers, hands the page the answer to code and
// returns every message shown as "title|text", joined by ';'.
inline QString saveEnding(RemoteCfg_Widget* page, QAbstractButton* save, Sent& sent, int code, const SaveEnd& e) {
  QStringList shown;
  RemoteCfg_Widget::setNotifier([&shown](QWidget*, const QString& t, const QString& x) { shown << t + "|" + x; });
  setDeviceAnswerDeadlineMs(50);
  sent.result = e.sendResult;
  save->click();
  if (e.sendResult >= 0) {
    EXPECT_TRUE(shown.isEmpty()) << e.name << ": reported before the answer: " << shown.join(";").toStdString();
    EXPECT_EQ(page->savingCodes().value(0), code) << e.name;
    EXPECT_FALSE(rcsave::answerSave(page, code + 1, 0)) << e.name << ": another code's answer is not this save's";
  }
  if (e.answer != kNoAnswer) {
    EXPECT_TRUE(rcsave::answerSave(page, code, e.answer)) << e.name;
  } else {
    QElapsedTimer t;
    t.start();
    while (page->saving() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  EXPECT_FALSE(page->saving()) << e.name;
  setDeviceAnswerDeadlineMs(0);
  RemoteCfg_Widget::setNotifier(nullptr);
  return shown.join(";");
}

inline void parse(const char* xml, int code) { RemoteCfgData::getInstance()->parseResponse(xml, code); }

}  // namespace nwt
