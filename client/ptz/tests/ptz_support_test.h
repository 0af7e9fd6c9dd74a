// Shared pieces of the PTZ tests: a registry the pages resolve their devices
// in, the message boxes replaced by recorders, and a count of the PTZ texts
// the client sent.
#pragma once

#include <QApplication>

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "device/device_host.h"
#include "device/sdk/sdk_calls.h"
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

// The PTZ texts the client handed to the device layer for devices reached by
// address, counted by login handle (those the layer took). devsim reads each
// connection on a thread of its own: a count of what it received, read just
// after a send, may not hold it yet. A case that counts the camera's
// commands first waits until the camera has all the client sent
// (devsim's "ptz" in stats equal to sent()), then takes its count.
// One at a time, over the real layer's call (installed in set-up, before
// any send).
class PtzSends {
 public:
  PtzSends() {
    OrvalinkCalls c = ol();
    previous() = c.locSendPTZXml;
    c.locSendPTZXml = &send;
    setOrvalinkCalls(c);
  }
  ~PtzSends() {
    OrvalinkCalls c = ol();
    c.locSendPTZXml = previous();
    setOrvalinkCalls(c);
    std::lock_guard<std::mutex> l(m());
    counts().clear();
  }
  PtzSends(const PtzSends&) = delete;
  PtzSends& operator=(const PtzSends&) = delete;
  long long sent(int loginHandle) const {
    std::lock_guard<std::mutex> l(m());
    const auto it = counts().find(loginHandle);
    return it == counts().end() ? 0 : it->second;
  }

 private:
  static int send(int loginHandle, const char* text) {
    const int rc = previous()(loginHandle, text);
    if (rc >= 0) {
      std::lock_guard<std::mutex> l(m());
      ++counts()[loginHandle];
    }
    return rc;
  }
  using Send = int (*)(int, const char*);
  static Send& previous() {
    static Send p = nullptr;
    return p;
  }
  static std::mutex& m() {
    static std::mutex x;
    return x;
  }
  static std::map<int, long long>& counts() {
    static std::map<int, long long> c;
    return c;
  }
};

}  // namespace ptztest
