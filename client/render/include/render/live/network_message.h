#pragma once
// The wait message both live renderers show over a pane without pictures
// ("Play failed, the current network is not strong", translated under each
// renderer's own context), which the pane holds back while it tells another
// cause (a refused stream).
#include <QLabel>
#include <QString>

#include "core/dev_info.h"

struct NetworkMessage {
  bool held = false;

  // `text` in `label` for an online device; the label cleared while held.
  void show(QLabel* label, const ORV_DEV_INFO* device, const QString& text) const {
    if (held) {
      label->clear();
      return;
    }
    if (device && device->devIsOnline == 1) label->setText(text);
  }
  void hold(QLabel* label, bool hold) {
    held = hold;
    if (hold) label->clear();
  }
};
