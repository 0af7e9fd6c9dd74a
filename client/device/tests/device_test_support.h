// Shared pieces of the device layer's tests: devsim as a child process (the
// launcher of the device layer's own tests), polls that keep the Qt event
// loop running, recording panes and views, and the SDK callback wiring that
// the client core does at start-up.
#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "device/device_host.h"
#include "device/live/play_management.h"
#include "device/live/video_management.h"
#include "device/playback/global.h"
#include "device/playback/orvalink_impl.h"
#include "device/playback/orvalink_task.h"
#include "device/playback/player_device.h"
#include "device/sdk/sdk_calls.h"
#include "device/video_sink.h"
#include "devsim_process.h"  // platform/orvalink/tests
#include "ostradb/cms_db.h"
#include "media.h"  // tools/devsim: the test pattern's frame numbers
#include "vidaplay/test_source.h"
#include "testenv/wait_until.h"

namespace dt {

// Runs the event loop for a while (only where the absence of something is checked).
inline void settle(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(2);
  }
}

// A live pane: counts pictures and reads their frame numbers.
struct FakePane : VideoSink {
  std::mutex m;
  int pictures = 0;
  int width = 0, height = 0;
  std::vector<int> numbers;
  ~FakePane() override { detachSink(); }
  int count() {
    std::lock_guard<std::mutex> l(m);
    return pictures;
  }
  int takePicture(const VideoPicture &p) override {
    YuvFrameInfo *f = p.frame;
    std::lock_guard<std::mutex> l(m);
    ++pictures;
    width = p.width;
    height = p.height;
    numbers.push_back(devsim::readFrameNumber(f->plane[0], f->pitch[0], f->width, f->height));
    return 0;
  }
};

// A playback view: counts pictures and keeps their time stamps.
class FakeView : public PlaybackView {
 public:
  ~FakeView() override { retireView(); }
  int displayFrame(YuvFrameInfo *f, int) override {
    std::lock_guard<std::mutex> l(m);
    ++pictures;
    stamps.push_back(f->timeStamp);
    times.push_back(QDateTime::currentMSecsSinceEpoch());
    // devsim's pattern, or the one of the fixture files.
    int n = devsim::readFrameNumber(f->plane[0], f->pitch[0], f->width, f->height);
    if (n < 0) n = vidaplay::testsrc::readFrameNumber(f->plane[0], f->pitch[0], f->width, f->height);
    numbers.push_back(n);
    return 0;
  }
  void setStopRender(bool s) override { stopped = s; }
  int count() {
    std::lock_guard<std::mutex> l(m);
    return pictures;
  }
  std::vector<qint64> arrivalTimes() {
    std::lock_guard<std::mutex> l(m);
    return times;
  }
  std::vector<int> frameNumbers() {
    std::lock_guard<std::mutex> l(m);
    return numbers;
  }
  std::mutex m;
  int pictures = 0;
  std::vector<uint32_t> stamps;
  std::vector<qint64> times;
  std::vector<int> numbers;
  std::atomic<bool> stopped{true};
};

// A playback page that records what the registry tells it and every answer.
class FakePage : public QObject, public PlaybackPage {
 public:
  QObject *answerReceiver() override { return this; }
  void devDataChange(PlayerDevicePtr o, PlayerDevicePtr d) override { log.push_back({"data2", o, d}); }
  void devDataChange() override { log.push_back({"data0", nullptr, nullptr}); }
  void devStatusChange(PlayerDevicePtr d) override { log.push_back({"status1", d, nullptr}); }
  void devStatusChange() override { log.push_back({"status0", nullptr, nullptr}); }
  void devSNChange(const QString &, PlayerDevicePtr d) override { log.push_back({"sn", d, nullptr}); }
  int removeDevice(PlayerDevicePtr d) override {
    log.push_back({"remove", d, nullptr});
    return 0;
  }
  struct Entry {
    std::string what;
    PlayerDevicePtr a, b;
  };
  std::vector<Entry> log;
  struct Answer {
    int type;
    qint64 result, param1, param2, context;
    QString text;
    QString devId;
    qint64 param3 = 0;
  };
  std::vector<Answer> answers;
  int countAnswers(int type, qint64 code = -1) {
    int n = 0;
    for (auto &a : answers)
      if (a.type == type && (code < 0 || (a.param2 & 0xFFFFFF) == code)) ++n;
    return n;
  }
  int count(const std::string &what) {
    int n = 0;
    for (auto &e : log) n += e.what == what ? 1 : 0;
    return n;
  }

 protected:
  void customEvent(QEvent *e) override {
    if (auto *o = dynamic_cast<QOrvalinkEvent *>(e))
      answers.push_back({static_cast<int>(e->type()), o->result, o->param1, o->param2, o->context,
                         o->data1.toString(), o->attributes.value("devId").toString(), o->param3});
  }
};

// The client core's SDK callbacks as they reach this layer.
inline int devEventCb(int handle, int code, const void *data, void *) {
  return OrvalinkImpl::onDeviceEvent(handle, code, static_cast<const char *>(data), nullptr);
}
inline int devMessageCb(int handle, int packed, const char *text, void *) {
  return OrvalinkImpl::onDeviceStatus(handle, packed, text, nullptr);
}

inline void fastOrvalink() {
  oltest::fastSettings();
  OL_SetDevEventCallBack(&devEventCb, nullptr);
  OL_SetDevMessageCallBack(&devMessageCb, nullptr);
}

// A device record reached by address.
inline DevInfoPtr makeRecord(const std::string &id, int kind, int port, const std::string &password, int channelNo = 0) {
  DevInfoPtr d = makeDevInfo();
  d->type = kind;
  fitText(d->key, ("127.0.0.1:" + std::to_string(port)).c_str());
  fitText(d->devId, id.c_str());
  fitText(d->devSn, id.c_str());
  fitText(d->user, "admin");
  fitText(d->password, password.c_str());
  fitText(d->devName, id.c_str());
  d->devPort = port;
  d->channelNo = channelNo;
  return d;
}

// Starts the playback module as the client does, with its database in the
// application folder appDir. Every fixture that needs the module running
// starts it (and stops it with OrvalinkImpl::uninit), so no fixture depends on
// what an earlier test's shutdown of the module left behind.
inline bool startPlaybackModule(const std::string &appDir) {
  std::shared_ptr<Global> g = Global::getInstance();
  g->setAppDir(appDir);
  return cms_db_init(g->dbPath().c_str(), CMS_DB_MODE_CREATE) == 0 && OrvalinkImpl::getInstance()->init() == 0;
}

inline std::string devsimPassword() { return "sim-pass-71"; }
inline std::string pwFile() { return oltest::passwordFile(devsimPassword()); }

}  // namespace dt
