#pragma once
// Shared pieces of the media and storage page tests: a recorder of the
// request layer that keeps the texts sent, the message box a click shows,
// and media records parsed from answer texts as the dialog parses them.
#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include "save_answer.h"
#include "devname/media_config_info.h"
#include "remotecfg/remote_cfg_data.h"
#include "device/remote_cfg_request.h"

#include <ostream>

// Readable texts in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace mst {

// Every request as "kind code chN" (lines) and the texts of SETs and IoT
// requests as "code|text" (texts); each call returns result.
struct Sent {
  Sent() {
    auto& s = RemoteCfgRequest::sdk();
    s.localGet = [this](int, int code, const char*, int ch) { return note("get", code, ch); };
    s.localSet = [this](int, int code, const char* t, int ch) { return keep("set", code, t, ch); };
    s.localCommand = [this](int, int code, int, const char*, int ch) { return note("cmd", code, ch); };
    s.localIot = [this](int, int code, int, const char* t, int ch) { return keep("iot", code, t, ch); };
  }
  ~Sent() { RemoteCfgRequest::resetSdk(); }
  int note(const char* kind, int code, int ch) {
    lines.append(QString("%1 %2 ch%3").arg(kind).arg(code).arg(ch));
    return code == getFails ? -1 : result;
  }
  int keep(const char* kind, int code, const char* t, int ch) {
    texts.append(QString::number(code) + "|" + QString::fromUtf8(t ? t : ""));
    return note(kind, code, ch);
  }
  // The text of the last request with this code ("" when none).
  QString last(int code) const {
    for (int i = texts.size() - 1; i >= 0; --i)
      if (texts[i].startsWith(QString::number(code) + "|")) return texts[i].mid(QString::number(code).size() + 1);
    return QString();
  }
  QStringList lines, texts;
  int result = 0;
  int getFails = 0;  // a code whose requests return -1
};

// Runs the action and answers the message box it shows: "title|text", or
// "" when no box came up.
inline QString boxShownBy(const std::function<void()>& action) {
  QString shown;
  QTimer answer;
  answer.setInterval(0);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->windowTitle() + "|" + box->text();
      box->accept();
    }
  });
  answer.start();
  action();
  answer.stop();
  return shown;
}

// Clicks the button, the device takes what was sent, and the message box
// shown is answered.
inline QString clickShows(QAbstractButton* button) {
  return boxShownBy([button] {
    button->click();
    rcsave::answerAll();
  });
}

// A media record from the Video and Audio children of a GET 500 answer.
inline MediaConfigInfo media(const QString& video, const QString& audio = QString()) {
  MediaConfigInfo m;
  const QByteArray xml = ("<MediaConfig><Video>" + video + "</Video><Audio>" + audio + "</Audio></MediaConfig>").toUtf8();
  RemoteCfgData::getInstance()->dealMediaPrivateHideConfigXml(xml.constData(), &m);
  return m;
}

}  // namespace mst
