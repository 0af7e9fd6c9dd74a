// Shared pieces of the PTZ tests: a registry the pages resolve their devices
// in, and the message boxes replaced by recorders.
#pragma once

#include <QApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "device/device_host.h"
#include "ptz/ptz_support.h"

namespace ptztest {

struct Boxes {
  std::vector<std::pair<QString, QString>> warnings;
  std::vector<QString> questions;
  bool answerYes = true;
  void install() {
    ptzui::setWarningFn([this](const QString& t, const QString& x) { warnings.push_back({t, x}); });
    ptzui::setQuestionFn([this](const QString&, const QString& x) {
      questions.push_back(x);
      return answerYes;
    });
  }
  static void uninstall() {
    ptzui::setWarningFn(nullptr);
    ptzui::setQuestionFn(nullptr);
  }
};

inline DevInfoPtr addDevice(DeviceRegistry& reg, const char* key, int kind, int channelNo, int handle) {
  DevInfoPtr d = makeDevInfo();
  d->type = kind;
  fitText(d->key, key);
  fitText(d->devId, key);
  d->channelNo = channelNo;
  d->loginHandle = handle;
  d->isBinder = 1;
  reg.addDevInfo(QString::fromLatin1(key), d);
  return d;
}

}  // namespace ptztest
