#pragma once
// The remote configuration dialog against devsim, opened as the device list
// opens it: the main window, told of the GET 300 sent, shows the dialog
// modally on the device's answer, and
// a step runs on it every 20 ms until it returns true (the dialog is then
// closed) or stepMs pass. Needs the main window's test fixture
// (hub_fixture.h, client/mainwindow/tests) for waitFor and the window.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <string>

#include "core/globals.h"
#include "core/kalmora_event.h"
#include "device/remote_cfg_request.h"
#include "function/client_types.h"
#include "devsim_process.h"  // platform/orvalink/tests
#include "hub_fixture.h"
#include "orvalink/orvalink.h"
#include "remotecfg/device_capability.h"
#include "remotecfg/remote_cfg_widget.h"
#include "remotecfg/remote_config_setting.h"
#include "testenv/modal_guard.h"

namespace rcwalk {

// The save outcomes the pages reported during the last walk ("title|text"):
// they come with the device's answer, while the dialog runs.
inline QStringList& outcomes() {
  static QStringList list;
  return list;
}

// Asks for the device's remote configuration as the device tree's menu does:
// GET 300, then the main window told which record the request went to (none
// when it did not leave); the window opens the dialog on that device's
// answer. Returns what the GET returned.
inline int askForRemoteConfig(ORV_DEV_INFO* dev) {
  const int sent = RemoteCfgRequest::getInstance()->getConfig(dev, 300, nullptr, -1);
  if (QWidget* window = g_mainWindow.load()) {
    KalmoraEvent told(EVENT_REMOTE_CONFIG_CHANNEL, -1, sent == 0 ? payloadParam(dev) : 0);
    QCoreApplication::sendEvent(window, &told);
  }
  return sent;
}

inline bool openAndRun(ORV_DEV_INFO* dev, const std::function<bool(RemoteConfigSetting*)>& step, int stepMs) {
  // The dialog is walked step by step for up to stepMs.
  testenv::ModalAllowed walking;
  outcomes().clear();
  RemoteCfg_Widget::setNotifier([](QWidget*, const QString& t, const QString& x) { outcomes() << t + "|" + x; });
  struct Restore {
    ~Restore() { RemoteCfg_Widget::setNotifier(nullptr); }
  } restore;
  bool done = false, ok = false, busy = false;
  QElapsedTimer clock;
  clock.start();
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dlg = qobject_cast<RemoteConfigSetting*>(QApplication::activeModalWidget());
    if (!dlg || done || busy) return;
    busy = true;  // a step that waits for an answer runs the event loop
    ok = step(dlg);
    busy = false;
    if (ok || clock.elapsed() > stepMs) {
      done = true;
      dlg->onCloseBtnClick();
    }
  });
  poll.start();
  // devsim counts the login before the layer has taken its answer: until
  // then the request is refused as not logged in (-2) and nothing is sent.
  int sent = -1;
  EXPECT_TRUE(waitUntil([&] { return (sent = askForRemoteConfig(dev)) != -2; }, 10000));
  EXPECT_EQ(sent, 0);
  EXPECT_TRUE(waitUntil([&] { return done; }, stepMs + 5000));
  return ok;
}

// Logs in to devsim's camera id as admin and waits until the login is up;
// the capability cache forgets the handle, so the dialog asks devsim.
inline int loginCamera(oltest::Devsim& sim, const std::string& id, const char* password) {
  const long long before = sim.stat(id, "logins_ok");
  const int h = OL_Loc_LoginEx("127.0.0.1", sim.port(id), "admin", password, 0, "", 0);
  EXPECT_GT(h, 0);
  // devsim counts the login before its answer reaches the client.
  EXPECT_TRUE(waitUntil([&] { return sim.stat(id, "logins_ok") > before && OL_Loc_IsLoggedIn(h) == 1; }, 10000));
  DeviceCapabilityCache::getInstance()->handleMap.remove(h);
  return h;
}

// Selects page id once the tree has filed it (and the first group); true
// from the step after the selection on.
inline bool selectOnce(RemoteConfigSetting* dlg, int id, bool* selected) {
  if (*selected) return true;
  if (!dlg->isFiled(105) || !dlg->isFiled(id)) return false;
  *selected = dlg->selectPage(id);
  return false;
}

// The pages the dialog files, walked one after another from the steps of
// openAndRun: pages[at] is the one walked now. The walk starts once the tree
// has filed the first group, and pages filed later (a capability the device
// reported since) are walked too.
struct FiledPageWalk {
  QList<int> pages;
  int at = -1;
  // False until the tree has filed the first group; then the pages it filed.
  bool started(RemoteConfigSetting* dlg) {
    if (at >= 0) return true;
    if (!dlg->isFiled(105)) return false;
    pages = dlg->filedPages();
    at = 0;
    return true;
  }
  // Takes in the pages filed since; whether every page has been walked.
  bool finished(RemoteConfigSetting* dlg) {
    for (int later : dlg->filedPages())
      if (!pages.contains(later)) pages.append(later);
    return at == pages.size();
  }
  // "walked 3 of 40 pages, stopped at page 204".
  std::string walked() const {
    std::string s = "walked " + std::to_string(at) + " of " + std::to_string(pages.size()) + " pages";
    if (at >= 0 && at < pages.size()) s += ", stopped at page " + std::to_string(pages[at]);
    return s;
  }
};

}  // namespace rcwalk
