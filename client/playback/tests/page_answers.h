// The layer's answers to a playback page in its tests.
#pragma once

#include "device/playback/orvalink_task.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>

#include <functional>

namespace pbtest {

// The layer's answers to the page, each as the page is about to take it: a
// hook may act first, hand it on itself (deliver), or keep it (true).
class PageAnswers : public QObject {
 public:
  explicit PageAnswers(QObject *page) : page_(page) { page->installEventFilter(this); }
  ~PageAnswers() override {
    if (page_) page_->removeEventFilter(this);
  }
  std::function<bool(QOrvalinkEvent *)> hook;
  // The answer taken by the page now, past the hook.
  void deliver(QEvent *e) {
    passing_ = true;
    QCoreApplication::sendEvent(page_, e);
    passing_ = false;
  }

 protected:
  bool eventFilter(QObject *watched, QEvent *e) override {
    if (passing_ || watched != page_ || !hook) return false;
    auto *ev = dynamic_cast<QOrvalinkEvent *>(e);
    return ev && hook(ev);
  }

 private:
  QPointer<QObject> page_;
  bool passing_ = false;
};

}  // namespace pbtest
