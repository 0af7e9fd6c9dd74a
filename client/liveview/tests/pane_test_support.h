// Shared pieces of the pane tests: a fake grid that records what the panes
// ask of it, recording device commands, a settable clock, polls with a
// deadline, and a closer for the modal message boxes the pane raises.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/dev_info.h"
#include "device/live/pane_commands.h"
#include "liveview/drive_away_manager.h"
#include "liveview/live_pane.h"
#include "liveview/live_pane_grid.h"
#include "testenv/wait_until.h"

// What the pane and its drive-away keep to themselves: the pane's control
// strip, and whether the drive-away running on the device was started here.
struct LivePaneTestAccess {
  // A template on the holder, not on the pane's class: anything with -> will do, so tests pass
  // their unique_ptr as it is.
  template <class Pane>
  static VideoFormConsole* console(const Pane& pane) { return pane->m_console; }
};
struct DriveAwayManagerTestAccess {
  template <class Manager>
  static bool startedHere(const Manager& m) { return m->m_startedHere; }
};

namespace pt {

// Runs the event loop for a fixed time with no condition to end it early, which suits proving that
// something does not happen, such as endless repaints. Time is checked between passes, so a slow
// handler can overrun ms.
inline void settle(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // processEvents returns at once when nothing is pending; the sleep keeps the wait from
    // spinning.
    QThread::msleep(2);
  }
}

// Closes every modal box the code under test opens and keeps its text.
class ModalCloser : public QObject {
 public:
  ModalCloser() {
    // Polling works because a modal exec() runs its own event loop, where this timer still fires
    // and can end the box that blocks the caller.
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      // QMessageBox is itself a QDialog, so it has to be tried first or its text would be lost.
      // With no modal widget both casts give null and the tick does nothing.
      if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        texts.push_back(box->text().toStdString());
        box->done(QMessageBox::Ok);
      } else if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
        // Other dialogs are dismissed without an entry in texts.
        d->reject();
      }
    });
    m_timer.start();
  }
  // In closing order. Nothing here empties it, so a test with several cases clears it before each
  // one.
  std::vector<std::string> texts;

 private:
  QTimer m_timer;
};

// A grid that records the panes' requests.
class FakeGrid : public LivePaneGrid {
 public:
  void closeSound() override {
    ++closeSoundCalls;
    for (LivePane *p : panes)
      if (p->isSoundOn()) p->closeSound();
    // Cleared even if no listed pane had sound on, since a test can set the grid's flag by itself.
    m_gridSoundOn = false;
  }
  // Talk state is read from the panes at each call, not stored, so it cannot drift from what they
  // report.
  bool isAnyTalking() override {
    for (LivePane *p : panes)
      if (p->isTalking()) return true;
    return false;
  }
  void stopAllTalk() override {
    ++stopAllTalkCalls;
    for (LivePane *p : panes)
      if (p->isTalking()) p->stopTalk();
  }
  ORV_DEV_INFO *getTalkingDevice() override {
    for (LivePane *p : panes)
      if (p->isTalking()) return p->device();
    return nullptr;
  }
  void stopTalkAudioInput() override { ++audioInputStops; }
  void setSelectedPane(int i) override { selected = i; }
  bool isFullScreenMode() const override { return fullScreen; }
  void setPlayStateChanged() override { ++playStateChanges; }
  void requestStopAllPreview() override { ++stopAllRequests; }
  // One value serves all panes, as the widget is ignored: the last interval asked for, or 0 once
  // stopped.
  void startIdleMonitor(QWidget *, int ms) override { idleMonitorMs = ms; }
  void stopIdleMonitor(QWidget *) override { idleMonitorMs = 0; }
  void updateDeviceStatus(ORV_DEV_INFO *d) override {
    ++statusUpdates;
    if (onStatusUpdate) onStatusUpdate(d);
  }
  std::function<void(ORV_DEV_INFO *)> onStatusUpdate;  // what the device list would draw, read at the call
  struct RecordingStop {
    int viewIndex;
    QString deviceName;
    bool diskFull, fileKept;
    int cause;  // RecordStopKind
    QString why;
  };
  bool tellRecordingStopped(int viewIndex, const QString &deviceName, int cause, bool fileKept,
                            const QString &why) override {
    // Filled by position, so the order must match RecordingStop's fields. Cause 1 is also kept as
    // diskFull: cause 1 with no file left gives diskFull true, fileKept false, cause 1.
    recordingStops.push_back({viewIndex, deviceName, cause == 1, fileKept, cause, why});
    return true;
  }
  std::vector<RecordingStop> recordingStops;

  // Not owned. The fixture adds its pane by hand; the sound and talk methods see only the panes
  // listed here.
  std::vector<LivePane *> panes;
  // selected starts at -1 because 0 is a real pane index.
  int closeSoundCalls = 0, stopAllTalkCalls = 0, audioInputStops = 0, selected = -1, playStateChanges = 0,
      stopAllRequests = 0, idleMonitorMs = 0, statusUpdates = 0;
  bool fullScreen = false;
};

// Recording device commands; results are set per test.
struct Commands {
  // Fields a command does not have stay 0 or empty. Calls addressed by device id record handle 0
  // and put the id in text.
  struct Call {
    std::string what;
    int handle;
    int code;
    std::string text;
    int channel;
  };
  // The recorders capture nothing, so they reach their state through this single instance. It
  // outlives each test, which is why install() has to clear it.
  static Commands &get() {
    static Commands c;
    return c;
  }
  std::vector<Call> calls;
  int speakResult = 0, stopResult = 0, iotResult = 0, configResult = 0;
  int count(const std::string &what, int code = -1) const {
    int n = 0;
    // The conditional covers the whole && expression, so each call adds 1 or 0. A negative code
    // matches any: count("iot") counts every such call, count("iot", 1528) just those with that
    // code.
    for (const Call &c : calls) n += c.what == what && (code < 0 || c.code == code) ? 1 : 0;
    return n;
  }
  // Set results after this call, not before, because it zeroes them along with the recorded calls.
  void install() {
    calls.clear();
    speakResult = stopResult = iotResult = configResult = 0;
    PaneCommandCalls t{};
    t.locStartSpeak = [](int h, int) {
      get().calls.push_back({"locStartSpeak", h, 0, "", 0});
      return get().speakResult;
    };
    t.locStopSpeak = [](int h, int) {
      get().calls.push_back({"locStopSpeak", h, 0, "", 0});
      return get().stopResult;
    };
    t.startSpeak = [](const char *id, int) {
      get().calls.push_back({"startSpeak", 0, 0, id, 0});
      return get().speakResult;
    };
    t.stopSpeak = [](const char *id, int) {
      get().calls.push_back({"stopSpeak", 0, 0, id, 0});
      return get().stopResult;
    };
    t.locSendIotCommand = [](int h, int code, int, const char *data, int ch) {
      get().calls.push_back({"locIot", h, code, data ? data : "", ch});
      // Only code 1528 answers with iotResult. The call is recorded first, so a command made to
      // fail is still counted.
      return code == 1528 ? get().iotResult : 0;
    };
    t.sendIotCommand = [](const char *id, int code, const char *data) {
      get().calls.push_back({"iot", 0, code, std::string(id) + "|" + (data ? data : ""), 0});
      // Id and data share one text: id "DEV1" with data "x" is recorded as "DEV1|x", and null data
      // as "DEV1|".
      return code == 1528 ? get().iotResult : 0;
    };
    t.sendIotCommandByChannel = [](const char *id, int code, const char *data, int ch) {
      get().calls.push_back({"iotCh", 0, code, std::string(id) + "|" + (data ? data : ""), ch});
      return code == 1528 ? get().iotResult : 0;
    };
    t.wakeLowPowerDevice = [](const char *id) {
      get().calls.push_back({"wake", 0, 0, id, 0});
      return 0;
    };
    t.locSendCommand = [](int h, int code, int, const char *text, int ch) {
      get().calls.push_back({"locCommand", h, code, text ? text : "", ch});
      return 0;
    };
    t.locGetConfig = [](int h, int code, int, int ch) {
      get().calls.push_back({"locGetConfig", h, code, "", ch});
      return get().configResult;
    };
    // The stream number is recorded in the code field.
    t.locMakeKeyFrame = [](int h, int stream, int ch, int) {
      get().calls.push_back({"keyFrame", h, stream, "", ch});
      return 0;
    };
    t.getConfig = [](const char *id, int code, const char *, int ch) {
      get().calls.push_back({"getConfig", 0, code, id, ch});
      return get().configResult;
    };
    setPaneCommandCalls(t);
  }
};

// A settable clock for the panes.
struct TestClock {
  qint64 now = 1709474709042;  // 2024-03-03 14:05:09.042 UTC
  TestClock() {
    // The lambda reads now at each call, so assigning to it moves the panes' time at once.
    LivePane::setClock([this] { return now; });
  }
  // The clock is usually a test's local while the pane belongs to the fixture and lives longer;
  // left set, the lambda would read a destroyed object.
  ~TestClock() { LivePane::setClock(nullptr); }
};

// A device record of a kind (not registered).
inline DevInfoPtr device(int kind, const char *key, const char *id = "DEV1") {
  DevInfoPtr d = makeDevInfo();
  d->type = kind;
  fitText(d->key, key);
  // The same id also fills the serial number and name, so tests that check a shown name overwrite
  // devName.
  fitText(d->devId, id);
  fitText(d->devSn, id);
  fitText(d->devName, id);
  // Online with a nonzero login handle by default; tests of offline behaviour change this
  // themselves.
  d->devIsOnline = 1;
  d->loginHandle = 7;
  // Tests bind the raw pointer from get(), so they keep this one alive until setDevice(nullptr).
  return d;
}

}  // namespace pt
