#pragma once
// Page tests without a device: the device's answer to a page's save, given
// by the test as the dialog hands it on, and the messages a save shows.
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

#include "remotecfg/remote_cfg_widget.h"

namespace rcsave {

// Answers every save pending on page with result.
inline void answer(RemoteCfg_Widget* page, int result = 0) {
  while (page && page->savePending()) page->takeSaveAnswer(page->pendingSaveCode(), result);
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
