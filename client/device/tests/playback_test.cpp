// The playback module against devsim: device records become entries, events
// build NVR channel entries, day, month and file searches fill the calendar,
// replays of several NVR channels run at once under every control, the live
// view of a playback page plays, and PTZ commands reach the device.
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <limits>

#include "device/live/ptz_control.h"
#include "device_test_support.h"
#include "playback_core_fixture.h"
#include "ostradb/cms_db.h"
#include "clienttesting/device_records.h"

using namespace dt;

namespace {

class PlaybackTest : public PlaybackCoreFixture<> {
 protected:
  void SetUp() override {
    fastOrvalink();
    const std::string pw = pwFile();
    ASSERT_TRUE(sim.start({"--device", "id=NVR1,type=nvr,channels=4,sub=256x144,main=256x144,password-file=" + pw,
                           "--device", "id=CAM1,type=camera,replay-sec=0,sub=256x144,password-file=" + pw}));
    ASSERT_NO_FATAL_FAILURE(startPlaybackCore());
  }
  void TearDown() override {
    stopPlaybackCore();
  }
  // Logs a device in through the live manager and registers it with the playback module.
  DevInfoPtr addLoggedIn(const char *id, int kind) {
    DevInfoPtr rec = makeRecord(id, kind, sim.port(id), devsimPassword());
    registry.addDevInfo(fieldText(rec->key), rec);
    vm.login(rec.get());
    g->addDevice(rec.get());  // before the login events are handled
    return rec;
  }

  oltest::Devsim sim;
  VideoManagement vm;
  FakeView va, vb, v;  // outlive the entries' streams
};

}  // namespace

TEST_F(PlaybackTest, NvrChannelEntriesFromEventsThenSlicesAndMonthFlags) {
  DevInfoPtr rec = addLoggedIn("NVR1", DEV_KIND_LOCAL_NVR);
  ASSERT_TRUE(waitUntil([&] { return g->findDevice("NVR1-CH-4") != nullptr; }));
  PlayerDevicePtr d = g->findDevice("NVR1");
  ASSERT_TRUE(waitUntil([&] { return d->online && g->findLocalDevice("NVR1-CH-4") != nullptr; }));
  EXPECT_TRUE(g->findLocalDevice("NVR1")->online);
  EXPECT_EQ(d->channelStates, "1111");
  ASSERT_TRUE(waitUntil([&] { return !d->systemConfigText().empty(); }));  // 1020 after the login
  EXPECT_NE(d->systemConfigText().find("replay_support_sec"), std::string::npos);

  // Channel states change on the device: event 51 updates the entries.
  sim.control("states NVR1 1101");
  ASSERT_TRUE(waitUntil([&] { return !g->findDevice("NVR1-CH-3")->online; }));
  EXPECT_TRUE(g->findDevice("NVR1-CH-4")->online);

  // Day search of channel 2: the second-precision answer (3017).
  PlayerDevicePtr ch2 = g->findDevice("NVR1-CH-2");
  ch2->currentDay = today;
  ASSERT_EQ(ch2->searchRemoteDayRecords(), 0);
  ASSERT_TRUE(waitUntil([&] { return page.countAnswers(2102, 3017) >= 1; }));
  const auto recs = ch2->getDayRecords();
  ASSERT_EQ(recs.size(), 3u);  // the default schedule: A, B and D slices
  EXPECT_EQ(recs[0]->typeCode, "A");
  EXPECT_EQ(recs[2]->typeCode, "D");
  EXPECT_EQ(recs[2]->startTime + recs[2]->duration,
            QDateTime(QDate::currentDate().addDays(1), QTime(0, 0)).toMSecsSinceEpoch());

  // Month: the answer reaches the page, which keeps the flags.
  const std::string first = today.substr(0, 6) + "01";
  ASSERT_EQ(ch2->searchMonthRecords(first.c_str()), 0);
  ASSERT_TRUE(waitUntil([&] { return page.countAnswers(2102, 3016) >= 1; }));
  EXPECT_NE(page.answers.back().text.indexOf("RecordData"), -1);
}

TEST_F(PlaybackTest, CameraDayMapAndPagedRecordFiles) {
  addLoggedIn("CAM1", DEV_KIND_LOCAL);
  PlayerDevicePtr d = g->findDevice("CAM1");
  ASSERT_TRUE(waitUntil([&] { return d->online && !d->systemConfigText().empty(); }));
  d->currentDay = today;
  ASSERT_EQ(d->searchRemoteDayRecords(), 0);
  ASSERT_TRUE(waitUntil([&] { return page.countAnswers(2102, 3001) >= 1; }));
  EXPECT_EQ(d->getDayRecords().size(), 3u);
  EXPECT_EQ(d->getDayRecords()[0]->typeCode, "0");

  // The record-file search, page by page as the page drives it.
  const std::string start = today + " 00:00:00", end = today + " 23:59:59";
  ASSERT_EQ(d->searchRecordFiles(start.c_str(), end.c_str(), "AUDIOVIDEO", 0, 0), 0);
  int handled = 0;
  for (int guard = 0; guard < 50; ++guard) {
    ASSERT_TRUE(waitUntil([&] { return page.countAnswers(2102, 1021) > handled; }));
    const auto &a = page.answers.back();
    ++handled;
    if (!d->continueRecordFileSearch(static_cast<int>(a.result), a.text.toUtf8())) break;
  }
  EXPECT_GE(handled, 2);  // at least one page of files and the empty page
  EXPECT_GT(d->getDayRecords().size(), 0u);
  EXPECT_FALSE(d->getDayRecords()[0]->path.empty());
}

TEST_F(PlaybackTest, TwoNvrChannelsReplayAtOnceUnderEveryControl) {
  addLoggedIn("NVR1", DEV_KIND_LOCAL_NVR);
  ASSERT_TRUE(waitUntil([&] { return g->findDevice("NVR1-CH-2") != nullptr; }));
  PlayerDevicePtr a = g->findDevice("NVR1-CH-1"), b = g->findDevice("NVR1-CH-2");
  a->glView.store(&va);
  b->glView.store(&vb);
  const std::string t = today + "084000";
  ASSERT_EQ(a->startReplay(t.c_str()), 0);
  ASSERT_EQ(b->startReplay(t.c_str()), 0);
  EXPECT_NE(a->replayHandle.load(), b->replayHandle.load());
  ASSERT_TRUE(waitUntil([&] { return va.count() >= 10 && vb.count() >= 10; }));
  EXPECT_GT(a->position.load(), 0);
  a->dayStartTime = QDateTime(QDate::currentDate(), QTime(0, 0)).toMSecsSinceEpoch();
  const qint64 play = a->getPlayTime();
  EXPECT_GE(play, QDateTime(QDate::currentDate(), QTime(8, 40)).toMSecsSinceEpoch());

  // Pause: pictures stop on that channel only.
  ASSERT_EQ(a->controlReplay(1, 0), 0);
  settle(300);
  const int pausedAt = va.count();
  const int otherAt = vb.count();
  settle(400);
  EXPECT_LE(va.count(), pausedAt + 1);
  EXPECT_GT(vb.count(), otherAt + 3);
  ASSERT_EQ(a->controlReplay(2, 0), 0);
  ASSERT_TRUE(waitUntil([&] { return va.count() > pausedAt + 5; }));

  // Slow motion: the port's pacer takes the frames.
  a->setPlaySpeed(-2);
  ASSERT_EQ(a->controlReplay(4, -2), 0);
  auto rec = PlayManagement::getInstance()->record(static_cast<int>(a->replayPort.load()));
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->pPacer->speed(), -2);
  const int slowAt = va.count();
  ASSERT_TRUE(waitUntil([&] { return va.count() > slowAt + 3; }));
  a->setPlaySpeed(0);
  ASSERT_EQ(a->controlReplay(3, 0), 0);
  EXPECT_EQ(rec->pPacer->speed(), 0);

  // Seek with the time as text, single frame, faster.
  const std::string seek = today + "100000";
  EXPECT_EQ(a->seekReplayTo(seek.c_str()), 0);
  EXPECT_EQ(a->controlReplay(6, 0), 0);
  EXPECT_EQ(a->controlReplay(2, 0), 0);
  EXPECT_EQ(a->controlReplay(3, 4), 0);
  const int fastAt = va.count();
  ASSERT_TRUE(waitUntil([&] { return va.count() > fastAt + 3; }));
  // Pictures come whether or not the last controls are in: the device counts
  // them once it has read them.
  EXPECT_TRUE(waitUntil([&] { return sim.stat("NVR1", "replay_controls") >= 6; }))
      << sim.stat("NVR1", "replay_controls") << " replay controls";

  // Stop: the port goes back and no further picture arrives.
  ASSERT_EQ(a->stopReplay(), 0);
  EXPECT_EQ(a->replayPort.load(), -1);
  EXPECT_FALSE(a->isReplay.load());
  EXPECT_EQ(OrvalinkImpl::getInstance()->deviceByStream(a->replayHandle.load()), nullptr);
  const int stoppedAt = va.count();
  settle(300);
  EXPECT_LE(va.count(), stoppedAt + 1);
  EXPECT_GT(vb.count(), otherAt);
  ASSERT_EQ(b->stopReplay(), 0);
  a->glView.store(nullptr);
  b->glView.store(nullptr);
}

// From a start or a seek until the first picture of the new position, the
// reported play time is the position asked for, never the start of the day or
// the old position (the time line's cursor follows it); a restart goes on
// from the last picture.
TEST_F(PlaybackTest, PlayTimeIsTheSoughtPositionUntilItsFirstPicture) {
  addLoggedIn("NVR1", DEV_KIND_LOCAL_NVR);
  ASSERT_TRUE(waitUntil([&] { return g->findDevice("NVR1-CH-1") != nullptr; }));
  PlayerDevicePtr a = g->findDevice("NVR1-CH-1");
  a->glView.store(&va);
  a->dayStartTime = QDateTime(QDate::currentDate(), QTime(0, 0)).toMSecsSinceEpoch();
  const auto at = [](int h, int m) { return QDateTime(QDate::currentDate(), QTime(h, m)).toMSecsSinceEpoch(); };
  // Every play time read while the pictures of one position come in.
  const auto watch = [&](qint64 sought, int pictures) {
    qint64 lowest = std::numeric_limits<qint64>::max(), highest = 0;
    const int from = va.count();
    waitUntil([&] {
      const qint64 p = a->getPlayTime();
      lowest = std::min(lowest, p);
      highest = std::max(highest, p);
      return va.count() >= from + pictures;
    });
    EXPECT_GE(va.count(), from + pictures);
    EXPECT_GE(lowest, sought - 1000);
    EXPECT_LT(highest, sought + 30000);
  };

  const std::string start = today + "084000";
  ASSERT_EQ(a->startReplay(start.c_str()), 0);
  EXPECT_EQ(a->getPlayTime(), at(8, 40));  // before any picture
  watch(at(8, 40), 15);

  // Forward and backward: the pictures of the old position still on their
  // way do not move the time back.
  for (const auto &hm : {std::make_pair(10, 0), std::make_pair(9, 0)}) {
    SCOPED_TRACE(hm.first);
    const qint64 sought = at(hm.first, hm.second);
    const QByteArray t = QDateTime::fromMSecsSinceEpoch(sought).toString("yyyyMMddHHmmss").toUtf8();
    ASSERT_EQ(a->seekReplayTo(t.constData()), 0);
    EXPECT_EQ(a->getPlayTime(), sought);
    watch(sought, 15);
  }
  // A restart (after a refused control) goes on from the last picture.
  const qint64 shown = a->getPlayTime();
  ASSERT_EQ(a->restartReplay(), 0);
  EXPECT_LE(std::llabs(a->getPlayTime() - shown), 1000);
  watch(shown - 1000, 15);
  ASSERT_EQ(a->stopReplay(), 0);
  a->glView.store(nullptr);
}

// A view that drops the pictures it is offered (it cannot draw yet, as an
// OpenGL view without its program) until it is let take them.
class RefusingView : public FakeView {
 public:
  ~RefusingView() override { retireView(); }
  int displayFrame(YuvFrameInfo *f, int style) override {
    FakeView::displayFrame(f, style);
    return refuse.load() ? -1 : 0;
  }
  std::atomic<bool> refuse{true};
};

// The page takes a replay as showing pictures (capture, recording, the time
// line's cursor) only once its view has taken one, not when the decoder
// handed one over that the view dropped.
TEST_F(PlaybackTest, AReplayShowsAPictureOnlyOnceItsViewTookOne) {
  addLoggedIn("NVR1", DEV_KIND_LOCAL_NVR);
  ASSERT_TRUE(waitUntil([&] { return g->findDevice("NVR1-CH-1") != nullptr; }));
  PlayerDevicePtr a = g->findDevice("NVR1-CH-1");
  RefusingView view;
  a->glView.store(&view);
  a->dayStartTime = QDateTime(QDate::currentDate(), QTime(0, 0)).toMSecsSinceEpoch();
  const std::string start = QDate::currentDate().toString("yyyyMMdd").toStdString() + "084000";
  ASSERT_EQ(a->startReplay(start.c_str()), 0);
  ASSERT_TRUE(waitUntil([&] { return view.count() >= 10; })) << view.count() << " pictures offered";
  EXPECT_FALSE(a->pictureShown.load()) << "shown while the view dropped every picture";
  view.refuse = false;
  EXPECT_TRUE(waitUntil([&] { return a->pictureShown.load(); }));
  ASSERT_EQ(a->stopReplay(), 0);
  a->glView.store(nullptr);
}

TEST_F(PlaybackTest, LiveViewOfAPlaybackEntryAndPtzToAnNvrChannel) {
  DevInfoPtr cam = addLoggedIn("CAM1", DEV_KIND_LOCAL);
  PlayerDevicePtr d = g->findDevice("CAM1");
  ASSERT_TRUE(waitUntil([&] { return d->online; }));
  d->glView.store(&v);
  const int h = d->startRealPlay();
  ASSERT_GT(h, 0);
  ASSERT_TRUE(waitUntil([&] { return v.count() >= 5; }));
  EXPECT_TRUE(d->pictureShown.load());
  EXPECT_EQ(d->stopRealPlay(), 0);
  EXPECT_EQ(d->livePort.load(), -1);
  EXPECT_EQ(d->playHandle.load(), -1);
  d->glView.store(nullptr);

  DevInfoPtr nvr = addLoggedIn("NVR1", DEV_KIND_LOCAL_NVR);
  ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(nvr->loginHandle) == 1; }));
  DevInfoPtr ch = makeRecord("NVR1", DEV_KIND_LOCAL_NVR, sim.port("NVR1"), devsimPassword(), 2);
  ch->loginHandle = nvr->loginHandle;
  PTZControl ptz;
  const long long before = sim.stat("NVR1", "ptz");
  EXPECT_EQ(ptz.sendCommand(ch.get(), "<xml>\n<cmd>GetPresetList</cmd>\n</xml>"), 0);
  EXPECT_EQ(ptz.sendActionCommand(ch.get(), "<xml><cmd>callpreset</cmd></xml>"), 0);
  ASSERT_TRUE(waitUntil([&] { return sim.stat("NVR1", "ptz") >= before + 2; }));
}

TEST_F(PlaybackTest, ShutdownStopsTheTasksAndRetiresEntries) {
  addLoggedIn("CAM1", DEV_KIND_LOCAL);
  PlayerDevicePtr d = g->findDevice("CAM1");
  g->shutdown();
  g->postDeviceEvent(static_cast<int>(d->loginHandle.load()), 1, "");
  settle(50);
  EXPECT_EQ(page.countAnswers(2100), 0);
  g->init();  // accepting again
  g->postDeviceEvent(static_cast<int>(d->loginHandle.load()), 1, "");
  ASSERT_TRUE(waitUntil([&] { return page.countAnswers(2100) >= 1; }));
}

// A cloud camera may have the ID of a camera on the LAN: its record, a later
// record of it (a cloud list applied again) and its removal (the cloud's Log
// Out) reach only the cloud side's entries; the LAN camera keeps its entry
// and its local-replay twin, logged in, and replays. Made at once (a page
// open) or on first use (none open).
TEST_F(PlaybackTest, ACloudCameraOfTheSameIdLeavesTheLanCameraAndItsReplay) {
  addLoggedIn("CAM1", DEV_KIND_LOCAL);
  const PlayerDevicePtr d = g->findDevice("CAM1", false);
  const PlayerDevicePtr twin = g->findLocalDevice("CAM1", false);
  ASSERT_TRUE(d && twin);
  ASSERT_TRUE(waitUntil([&] { return d->online; }));
  const int64_t handle = d->loginHandle.load();
  ASSERT_GT(handle, 0);
  for (const bool pagesOpen : {true, false}) {
    SCOPED_TRACE(pagesOpen ? "pages open" : "no page open");
    if (!pagesOpen) {
      g->setRecordWnd(nullptr);
      g->setLocalVideoReplayWnd(nullptr);
    }
    DevInfoPtr cloud = clienttesting::onlineCloudCamera("CAM1", "cloud camera");
    g->addDevice(cloud.get());
    g->updateDeviceInfo(cloud.get());
    g->updateDeviceGroup(cloud.get());
    if (!pagesOpen) {
      g->setRecordWnd(&page);
      g->setLocalVideoReplayWnd(&localPage);
    }
    const PlayerDevicePtr c = g->findDevice("CAM1", true), ct = g->findLocalDevice("CAM1", true);
    ASSERT_TRUE(c && ct);
    EXPECT_EQ(c->name, "cloud camera");
    EXPECT_EQ(ct->type, DEV_KIND_CLOUD);
    EXPECT_EQ(g->findDevice("CAM1", false), d);
    EXPECT_EQ(g->findLocalDevice("CAM1", false), twin);
    EXPECT_NE(ct, twin);
    EXPECT_EQ(twin->type, DEV_KIND_LOCAL);
    EXPECT_EQ(twin->name, "CAM1");
    EXPECT_EQ(d->name, "CAM1");
    EXPECT_EQ(d->loginHandle.load(), handle);
    EXPECT_TRUE(d->online);
    EXPECT_EQ(OrvalinkImpl::getInstance()->getDeviceByLoginHandle(static_cast<int>(handle)), d);

    // The cloud's Log Out: each record goes, then the side's whole list.
    g->delDevice(cloud.get());
    g->removeAllDevices(true);
    EXPECT_FALSE(g->findDevice("CAM1", true));
    EXPECT_FALSE(g->findLocalDevice("CAM1", true));
    EXPECT_EQ(g->findDevice("CAM1"), d);
    EXPECT_EQ(g->findLocalDevice("CAM1"), twin);
    EXPECT_TRUE(d->online);
  }
  d->glView.store(&v);
  d->currentDay = today;
  d->dayStartTime = QDateTime(QDate::currentDate(), QTime(0, 0)).toMSecsSinceEpoch();
  const std::string start = today + "084000";
  ASSERT_EQ(d->startReplay(start.c_str()), 0);
  EXPECT_TRUE(waitUntil([&] { return v.count() >= 10; })) << "pictures: " << v.count();
  d->stopReplay();
  d->glView.store(nullptr);
}
