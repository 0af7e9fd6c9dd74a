#pragma once
// Page tests without a device: the device's answer to a page's save, given
// by the test as the dialog hands it on, and the messages a save shows.
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

#include "core/device_registry.h"
#include "device/answer_router.h"
#include "remotecfg/remote_cfg_widget.h"

namespace rcsave {

// The device's answer (result, no text) to code, as the answer router hands
// it to the request awaiting it.
inline void deliver(ORV_DEV_INFO* dev, int code, int result) {
  const int packed = static_cast<int>((static_cast<unsigned>(result) & 0xFFu) << 24 | static_cast<unsigned>(code));
  AnswerRouter::instance().deliverDeviceAnswerOf(AnswerRouter::deviceKey(dev), dev ? dev->loginHandle : 0, packed,
                                                 QByteArray());
}

// The device's answer to code for page's device: true when the page's save
// awaited it (the save then heard it).
inline bool answerSave(RemoteCfg_Widget* page, int code, int result) {
  const bool awaited = page && page->savingCodes().contains(code);
  if (awaited && page->readingCodes().contains(code)) deliver(page->device(), code, 0);
  if (page) deliver(page->device(), code, result);
  return awaited;
}

// Answers every save pending on page with result. The device answers in
// order: a read of the same code the test fed by hand (onRefreshUI) is
// answered first, as taken.
inline void answer(RemoteCfg_Widget* page, int result = 0) {
  for (int guard = 0; page && page->saving() && guard < 16; ++guard) {
    const QList<int> codes = page->savingCodes();
    if (codes.isEmpty()) break;
    if (page->readingCodes().contains(codes.first())) deliver(page->device(), codes.first(), 0);
    deliver(page->device(), codes.first(), result);
  }
}

// Answers every save pending on any page with result (the device took
// them, or refused them).
inline void answerAll(int result = 0) {
  for (QWidget* w : QApplication::allWidgets())
    if (auto* page = qobject_cast<RemoteCfg_Widget*>(w)) answer(page, result);
}

// Runs act (a click on Save), answers the page's save with result, and
// returns every message shown meanwhile as "title|text", joined by ';':
// message boxes (closed at once) and save outcomes.
inline QString messagesOf(const std::function<void()>& act, RemoteCfg_Widget* page, int result = 0) {
  auto shown = std::make_shared<QStringList>();
  QTimer poll;
  poll.setInterval(0);
  QObject::connect(&poll, &QTimer::timeout, [shown] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      *shown << box->windowTitle() + "|" + box->text();
      box->accept();
    }
  });
  poll.start();
  RemoteCfg_Widget::setNotifier([shown](QWidget*, const QString& t, const QString& x) { *shown << t + "|" + x; });
  act();
  answer(page, result);
  RemoteCfg_Widget::setNotifier(nullptr);
  return shown->join(";");
}

}  // namespace rcsave
