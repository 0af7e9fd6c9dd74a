// An edit of a device's connection (EVENT_DEVICES_CHANGED) ends the local
// recording engine's recording of the record before its login is closed.
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <cstring>

#include "hub_fixture.h"
#include "recording/record_engine.h"
#include "recording/record_scheme.h"

namespace {

using RecordEditStop = HubTest;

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

TEST_F(RecordEditStop, ANewPasswordEndsTheRecordingOfTheDevice) {
  DevInfoPtr cam = addRecord("10.0.0.7", DEV_KIND_LOCAL, 0);
  fitText(cam->password, "pw");
  OneScheme store;
  std::memset(&store.s, 0, sizeof store.s);
  recscheme::setSchemeName(&store.s, "Night");
  recscheme::setStoragePaths(&store.s, {QDir::tempPath()});
  for (RecordDaySchedule &d : store.s.weekSchedule) {
    d.iSpanCount = 1;
    d.spans[0] = RecordTimeSpan{0, 1440};
  }
  recscheme::setDeviceEntry(&store.s.devs[0], "10.0.0.7", DEV_KIND_LOCAL, 0, 0);
  store.s.iDevCount = 1;
  RecordEngine engine;
  engine.setRegistry(reg_);
  engine.setSchemeStore(&store);
  RecordEngine::Timing t;
  t.jobPollMs = t.outsidePauseMs = t.offlinePollMs = 20;
  t.insideWaitMs = 10000;  // no second pass that would start the device again
  engine.setTiming(t);
  RecordEngine *before = g_clientFunction->m_pRecordEngine;
  g_clientFunction->m_pRecordEngine = &engine;
  engine.startRecordSchedule("Night");
  QElapsedTimer timer;
  timer.start();
  while (!engine.isDeviceRecording(cam.get()) && timer.elapsed() < 10000) QThread::msleep(5);
  ASSERT_TRUE(engine.isDeviceRecording(cam.get()));

  ORV_DEV_INFO *change = new ORV_DEV_INFO[1];
  change[0].type = DEV_KIND_LOCAL;
  fitText(change[0].key, "10.0.0.7");
  fitText(change[0].password, "changed");
  change[0].rtspPort = cam->rtspPort;
  change[0].devPort = cam->devPort;
  send(EVENT_DEVICES_CHANGED, payloadParam(change), 1);
  delete[] change;
  EXPECT_FALSE(engine.isDeviceRecording(cam.get()));

  engine.stopAllRecordSchedules();
  g_clientFunction->m_pRecordEngine = before;
}

}  // namespace
