// The local recording engine's recording of a record, with the main window:
// an edit of the device's connection (EVENT_DEVICES_CHANGED) ends it before
// its login is closed, and its start reaches the device list.
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <cstring>

#include "hub_fixture.h"
#include "recording/record_engine.h"
#include "recording/record_scheme.h"

namespace {

// The strategy list as the engine sees it: one all-day strategy.
class OneScheme : public RecordSchemeStore {
 public:
  RecordScheme s;
  int getRecordScheme(const QString &name, RecordScheme *out) override {
    if (!out) return -1;
    if (name != recscheme::schemeName(s)) return -2;
    *out = s;
    return 0;
  }
  int updateRecordScheme(const RecordScheme *) override { return 0; }
  int saveRecordScheme(const RecordScheme *) override { return 0; }
};

// The camera 10.0.0.7 in an all-day strategy "Night" of the window's engine.
class RecordEditStop : public HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    cam = addRecord("10.0.0.7", DEV_KIND_LOCAL, 0);
    fitText(cam->password, "pw");
    std::memset(&store.s, 0, sizeof store.s);
    recscheme::setSchemeName(&store.s, "Night");
    recscheme::setStoragePaths(&store.s, {QDir::tempPath()});
    for (RecordDaySchedule &d : store.s.weekSchedule) {
      d.iSpanCount = 1;
      d.spans[0] = RecordTimeSpan{0, 1440};
    }
    recscheme::setDeviceEntry(&store.s.devs[0], "10.0.0.7", DEV_KIND_LOCAL, 0, 0);
    store.s.iDevCount = 1;
    engine.setRegistry(reg_);
    engine.setSchemeStore(&store);
    RecordEngine::Timing t;
    t.jobPollMs = t.outsidePauseMs = t.offlinePollMs = 20;
    t.insideWaitMs = 10000;  // no second pass that would start the device again
    engine.setTiming(t);
    before = g_clientFunction->m_pRecordEngine;
    g_clientFunction->m_pRecordEngine = &engine;
  }
  void TearDown() override {
    engine.stopAllRecordSchedules();
    g_clientFunction->m_pRecordEngine = before;
    HubTest::TearDown();
  }
  bool startRecording() {
    engine.startRecordSchedule("Night");
    QElapsedTimer timer;
    timer.start();
    while (!engine.isDeviceRecording(cam.get()) && timer.elapsed() < 10000) QThread::msleep(5);
    return engine.isDeviceRecording(cam.get());
  }
  DevInfoPtr cam;
  OneScheme store;
  RecordEngine engine;
  RecordEngine *before = nullptr;
};

TEST_F(RecordEditStop, ANewPasswordEndsTheRecordingOfTheDevice) {
  ASSERT_TRUE(startRecording());

  ORV_DEV_INFO *change = new ORV_DEV_INFO[1];
  change[0].type = DEV_KIND_LOCAL;
  fitText(change[0].key, "10.0.0.7");
  fitText(change[0].password, "changed");
  change[0].rtspPort = cam->rtspPort;
  change[0].devPort = cam->devPort;
  send(EVENT_DEVICES_CHANGED, payloadParam(change), 1);
  delete[] change;
  EXPECT_FALSE(engine.isDeviceRecording(cam.get()));
}

// The engine's threads tell the device layer of the recording's start: the
// device list hears of it on the GUI thread (it went nowhere: a camera
// recorded by a strategy was never drawn as recording in the tree).
TEST_F(RecordEditStop, TheStartOfTheRecordingReachesTheDeviceList) {
  cam->devIsOnline = 1;  // the engine asks for the stream of an online device
  ASSERT_TRUE(startRecording());
  EXPECT_TRUE(waitUntil([this] { return log_.has("updateDeviceStatus:10.0.0.7"); }, 10000))
      << log_.calls.join(' ').toStdString();
}

}  // namespace
