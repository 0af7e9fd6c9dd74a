#pragma once
// The wait message both live renderers show over a pane without pictures
// ("Play failed, the current network is not strong", translated under each
// renderer's own context), which the pane holds back while it tells another
// cause (a refused stream) and while the message would be untrue of what it
// does (it wakes a battery camera, which sleeps rather than being ill
// connected).
#include <QLabel>
#include <QString>

#include <functional>

#include "core/dev_info.h"

struct NetworkMessage {
  bool held = false;
  // Asked each time the message would show: true while the pane's own state
  // makes it untrue.
  std::function<bool()> untrueNow;

  bool holds() const { return held || (untrueNow && untrueNow()); }
  // `text` in `label` for an online device; the label cleared while held.
  void show(QLabel* label, const ORV_DEV_INFO* device, const QString& text) const {
    if (holds()) {
      label->clear();
      return;
    }
    if (device && device->devIsOnline == 1) label->setText(text);
  }
  // Also takes back a message already shown that has become untrue.
  void hold(QLabel* label, bool hold) {
    held = hold;
    if (holds()) label->clear();
  }
};
