// The device access layer with cloud devices, end to end: cloudsim's relay
// directory points cloud IDs at devsim devices, and the layer's by-ID calls
// (the defaults of its SDK seam) reach them. Live watches through
// VideoManagement (per stream), a cloud NVR channel, manual recording, day
// search and replay through PlayerDevice, and PTZ and commands by ID.
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "cloud_fixture.h"  // platform/orvalink/tests
#include "device/live/ptz_control.h"
#include "device_test_support.h"
#include "playback_core_fixture.h"
#include "ostradb/cms_db.h"

using namespace dt;

namespace {

// A live pane that keeps the size of every picture it got.
struct SizedPane : VideoSink {
  std::mutex m;
  std::set<std::pair<int, int>> sizes;
  std::vector<int> numbers;
  ~SizedPane() override { detachSink(); }
  int count() {
    std::lock_guard<std::mutex> l(m);
    return static_cast<int>(numbers.size());
  }
  int takePicture(const VideoPicture &p) override {
    YuvFrameInfo *f = p.frame;
    std::lock_guard<std::mutex> l(m);
    sizes.insert({p.width, p.height});
    numbers.push_back(devsim::readFrameNumber(f->plane[0], f->pitch[0], f->width, f->height));
    return 0;
  }
  // Frame numbers that follow their predecessor (the pattern's loop may wrap).
  int increasing() {
    std::lock_guard<std::mutex> l(m);
    int n = 0;
    for (size_t i = 1; i < numbers.size(); ++i) n += numbers[i] > numbers[i - 1] ? 1 : 0;
    return n;
  }
};

// The AUX answers as the client core hands them on: 8196 to the live
// manager, the playback types (and the 1020 / 1800 answers) to the playback
// module. Every answer is noted with its key.
struct AuxNote {
  int type;
  std::string key;
  int stream;  // 8196: the stream index
  int error;   // 8196: the error code
};
std::mutex g_auxMutex;
std::vector<AuxNote> g_aux;

int coreAux(int type, const char *data, int length) {
  if (!data || length < 36) return -1;
  AuxNote n{type, std::string(data, strnlen(data, 32)), -1, 0};
  if (type == OL_AUX_STREAM_START && length >= static_cast<int>(sizeof(OL_STREAM_START_INFO))) {
    OL_STREAM_START_INFO s;
    std::memcpy(&s, data, sizeof s);
    n.stream = s.video.streamIndex;
    n.error = s.errorCode;
  }
  if (type == 1020 || type == 1800) n.key = "";  // "<DevId>key</DevId>..."
  {
    std::lock_guard<std::mutex> l(g_auxMutex);
    g_aux.push_back(n);
  }
  if (type == OL_AUX_STREAM_START) return VideoManagement::onStreamStartInfo(data, length);
  return OrvalinkImpl::onAuxResponse(type, data, length);
}

int countAux(int type, const std::string &key = std::string(), int stream = -1) {
  std::lock_guard<std::mutex> l(g_auxMutex);
  int c = 0;
  for (auto &n : g_aux)
    if (n.type == type && (key.empty() || n.key == key) && (stream < 0 || n.stream == stream)) ++c;
  return c;
}

class CloudDeviceTest : public PlaybackCoreFixture<cloudtest::CloudFixture> {
 protected:
  void SetUp() override {
    {
      std::lock_guard<std::mutex> l(g_auxMutex);
      g_aux.clear();
    }
    fastOrvalink();
    pw = oltest::passwordFile("pw-cloud");
    ASSERT_TRUE(sim.start({"--device", "id=CAM9,type=camera,main=352x288,sub=256x144,password-file=" + pw, "--device",
                           "id=NVR9,type=nvr,channels=4,states=1111,main=320x180,sub=256x144,audio=none,password-file=" +
                               pw}));
    startCloud();
    const std::string dir = "{\"1001\":{\"host\":\"127.0.0.1\",\"port\":" + std::to_string(sim.port("CAM9")) +
                            "},\"1002\":{\"host\":\"127.0.0.1\",\"port\":" + std::to_string(sim.port("NVR9")) + "}}";
    ASSERT_EQ(cloud.Post("/_control/directory", dir).status, 200);
    OL_SetAuxResponseCallBack(&coreAux);
    // The client core's plain watch callback; the manager's stream route has the frames.
    OL_SetWatchDataCallBack(&VideoManagement::funWatchDataCallBack);
    signIn();
    ASSERT_EQ(cloudtest::loadAccountDevices(), 0);

    ASSERT_NO_FATAL_FAILURE(startPlaybackCore());

    cam = cloudRecord("1001", DEV_KIND_CLOUD, "1001", 0);
    nvr = cloudRecord("1002", DEV_KIND_CLOUD_NVR, "1002", 0);
    nvr->channelCount = 4;
  }
  void TearDown() override {
    stopCloudPlaybackCore();
    sim.stop();
  }
  DevInfoPtr cloudRecord(const std::string &key, int kind, const std::string &devId, int channel) {
    DevInfoPtr d = makeDevInfo();
    d->type = kind;
    fitText(d->key, key.c_str());
    fitText(d->devId, devId.c_str());
    fitText(d->devSn, ("SN" + devId).c_str());
    fitText(d->devName, key.c_str());
    d->channelNo = channel;
    d->NetWorkMode = 0;
    EXPECT_EQ(registry.addDevInfo(QString::fromStdString(key), d), 0);
    return d;
  }

  oltest::Devsim sim;
  std::string pw;
  VideoManagement vm;
  DevInfoPtr cam, nvr;
  SizedPane a, b, c;
  FakeView view;  // outlives the replay
};

}  // namespace

TEST_F(CloudDeviceTest, CloudCameraPlaysLiveAndRecordsByHand) {
  ASSERT_TRUE(VideoManagement::watchStreamRouteInstalled());
  ASSERT_EQ(vm.startVideo(cam.get(), &a, 0), 0);
  EXPECT_EQ(cam->stream[0].iStreamHandle, 1001);
  ASSERT_TRUE(waitUntil([&] { return a.count() >= 20; }));
  EXPECT_EQ(cam->eWatchError, 0);
  EXPECT_TRUE(cam->stream[0].bPortStarted);
  EXPECT_EQ(cam->stream[0].iRealPlayResult, 0);
  EXPECT_EQ(countAux(OL_AUX_STREAM_START, "1001", 0), 1);
  EXPECT_EQ(cam->audioSampleRate, 8000);  // the start answer's audio header
  {
    std::lock_guard<std::mutex> l(a.m);
    EXPECT_EQ(a.sizes, (std::set<std::pair<int, int>>{{352, 288}}));
  }
  EXPECT_GE(a.increasing(), a.count() - 3);

  // A manual recording of the running watch, into a file.
  QTemporaryDir rec;
  const std::string file = (rec.path() + "/manual.mp4").toStdString();
  ASSERT_EQ(vm.startRecord(cam.get(), 0, file.c_str()), 0);
  EXPECT_TRUE(cam->stream[0].bManualRecord);
  const int at = a.count();
  ASSERT_TRUE(waitUntil([&] { return a.count() >= at + 40; }));
  EXPECT_EQ(vm.stopRecord(cam.get(), 0), 0);
  EXPECT_FALSE(cam->stream[0].bManualRecord);
  EXPECT_GT(QFileInfo(QString::fromStdString(file)).size(), 1000);

  // The last pane stops the watch: no picture follows.
  ASSERT_EQ(vm.stopVideo(cam.get(), &a, 0, false), 0);
  EXPECT_EQ(cam->stream[0].iStreamHandle, 0);
  EXPECT_EQ(cam->stream[0].iPlayPort, 0);
  const int stopped = a.count();
  settle(300);
  EXPECT_EQ(a.count(), stopped);
}

TEST_F(CloudDeviceTest, BothStreamsPlayAndStoppingOneLeavesTheOther) {
  ASSERT_EQ(vm.startVideo(cam.get(), &a, 0), 0);
  ASSERT_EQ(vm.startVideo(cam.get(), &b, 1), 0);
  ASSERT_TRUE(waitUntil([&] { return a.count() >= 15 && b.count() >= 15; }));
  EXPECT_EQ(countAux(OL_AUX_STREAM_START, "1001", 0), 1);
  EXPECT_EQ(countAux(OL_AUX_STREAM_START, "1001", 1), 1);
  EXPECT_NE(cam->stream[0].iPlayPort, cam->stream[1].iPlayPort);

  ASSERT_EQ(vm.stopVideo(cam.get(), &b, 1, true), 0);
  EXPECT_EQ(cam->stream[1].iStreamHandle, 0);
  EXPECT_NE(cam->stream[0].iStreamHandle, 0);
  const int subAt = b.count();
  const int mainAt = a.count();
  // The main stream goes on delivering; the sub stream's pane gets nothing more.
  ASSERT_TRUE(waitUntil([&] { return a.count() >= mainAt + 25; }));
  EXPECT_EQ(b.count(), subAt);
  // Each pane only ever saw its own stream's pictures.
  {
    std::lock_guard<std::mutex> l(a.m);
    EXPECT_EQ(a.sizes, (std::set<std::pair<int, int>>{{352, 288}}));
  }
  {
    std::lock_guard<std::mutex> l(b.m);
    EXPECT_EQ(b.sizes, (std::set<std::pair<int, int>>{{256, 144}}));
  }
  // The main stream was never restarted.
  EXPECT_EQ(countAux(OL_AUX_STREAM_START, "1001", 0), 1);

  // Switching the pane to the sub stream closes the main one.
  ASSERT_EQ(vm.switchStream(cam.get(), &a, 1), 0);
  EXPECT_EQ(cam->stream[0].iStreamHandle, 0);
  const int switched = a.count();
  ASSERT_TRUE(waitUntil([&] { return a.count() >= switched + 10; }));
  {
    std::lock_guard<std::mutex> l(a.m);
    EXPECT_TRUE(a.sizes.count({256, 144}));
  }
  vm.stopVideo(cam.get(), &a, 1, false);
}

// The sub stream cannot start while the main one plays: the failure is the
// sub stream's (its pane sees it and retries), and the playing main stream
// keeps its result.
TEST_F(CloudDeviceTest, ASubStreamFailureIsTheSubStreams) {
  ASSERT_EQ(vm.startVideo(cam.get(), &a, 0), 0);
  ASSERT_TRUE(waitUntil([&] { return a.count() >= 5; }));
  ASSERT_NE(sim.control("refuse-password CAM9 on").find("\"ok\":true"), std::string::npos);
  ASSERT_EQ(vm.startVideo(cam.get(), &b, 1), 0);
  ASSERT_TRUE(waitUntil([&] { return countAux(OL_AUX_STREAM_START, "1001", 1) >= 1; }))
      << countAux(OL_AUX_STREAM_START, "1001", 1) << " sub stream answers";
  ASSERT_TRUE(waitUntil([&] { return cam->stream[1].iRealPlayResult != 0; }));
  EXPECT_EQ(cam->stream[1].iRealPlayResult, OL_LOGIN_BAD_CREDENTIALS);
  EXPECT_EQ(cam->stream[0].iRealPlayResult, 0) << "the main stream plays on";
  const int at = a.count();
  EXPECT_TRUE(waitUntil([&] { return a.count() >= at + 5; }));
  sim.control("refuse-password CAM9 off");
  vm.stopVideo(cam.get(), &b, 1, false);
  vm.stopVideo(cam.get(), &a, 0, false);
}

TEST_F(CloudDeviceTest, CloudNvrChannelPlaysAndLearnsItsDescriptions) {
  g->addDevice(nvr.get());
  PlayerDevicePtr ch3 = g->findDevice("1002-CH-3");
  ASSERT_TRUE(ch3);
  ASSERT_TRUE(ch3->systemConfigText().empty());
  DevInfoPtr rec = cloudRecord("1002-CH-3", DEV_KIND_CLOUD_NVR, "1002", 3);
  const long long commands = sim.stat("NVR9", "commands");
  ASSERT_EQ(vm.startVideo(rec.get(), &a, 1), 0);
  ASSERT_TRUE(waitUntil([&] { return a.count() >= 15; }));
  {
    std::lock_guard<std::mutex> l(a.m);
    EXPECT_EQ(a.sizes, (std::set<std::pair<int, int>>{{256, 144}}));
  }
  EXPECT_GE(a.increasing(), a.count() - 3);
  // 1020 and 1800 went to the device by ID; their answers fill the entry's texts
  // (and the NVR's system text, which the channel's day search reads).
  ASSERT_TRUE(waitUntil([&] { return !ch3->systemConfigText().empty() && !ch3->capabilityText().empty(); }));
  EXPECT_GE(sim.stat("NVR9", "commands"), commands + 2);
  EXPECT_NE(ch3->parentDevice->systemConfigText().find("replay_support_sec"), std::string::npos);

  // So the channel's day search asks for seconds: slices, answered by ID.
  ch3->currentDay = today;
  ASSERT_EQ(ch3->searchRemoteDayRecords(), 0);
  ASSERT_TRUE(waitUntil([&] { return page.countAnswers(2105, OL_AUX_DAY_SLICES) >= 1; }));
  const auto recs = ch3->getDayRecords();
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(recs[0]->typeCode, "A");
  vm.stopVideo(rec.get(), &a, 1, false);
  EXPECT_EQ(rec->stream[1].iStreamHandle, 0);
}

TEST_F(CloudDeviceTest, DaySearchAndReplayOfACloudCameraThroughItsPlaybackEntry) {
  g->addDevice(cam.get());
  PlayerDevicePtr d = g->findDevice("1001");
  ASSERT_TRUE(d);
  d->currentDay = today;
  ASSERT_EQ(d->searchRemoteDayRecords(), 0);  // minutes: no second-precision text yet
  ASSERT_TRUE(waitUntil([&] { return page.countAnswers(2105, OL_AUX_DAY_MINUTES) >= 1; }));
  const auto recs = d->getDayRecords();
  ASSERT_GE(recs.size(), 2u);
  EXPECT_EQ(recs.front()->startTime, QDateTime(QDate::currentDate(), QTime(0, 0)).toMSecsSinceEpoch());
  const std::string first = today.substr(0, 6) + "01";
  ASSERT_EQ(d->searchMonthRecords(first.c_str()), 0);
  ASSERT_TRUE(waitUntil([&] { return countAux(OL_AUX_MONTH_RECORDS, "1001") >= 1; }));

  // The device playback page hands the cloud watch data to the playback module.
  OL_SetWatchDataCallBack(&OrvalinkImpl::RealData_CB_Cloud);
  d->glView.store(&view);
  const std::string t = today + "084000";
  ASSERT_EQ(d->startReplay(t.c_str()), 0);
  ASSERT_TRUE(waitUntil([&] { return view.count() >= 15; }));
  EXPECT_GT(d->replayPort.load(), 0);
  EXPECT_GT(d->position.load(), 0);
  d->dayStartTime = QDateTime(QDate::currentDate(), QTime(0, 0)).toMSecsSinceEpoch();
  EXPECT_GE(d->getPlayTime(), QDateTime(QDate::currentDate(), QTime(8, 40)).toMSecsSinceEpoch());

  // Pause and resume by ID.
  ASSERT_EQ(d->controlReplay(1, 0), 0);
  settle(300);
  const int paused = view.count();
  settle(400);
  EXPECT_LE(view.count(), paused + 1);
  ASSERT_EQ(d->controlReplay(2, 0), 0);
  ASSERT_TRUE(waitUntil([&] { return view.count() > paused + 5; }));
  // Seek with the time as text.
  const std::string seek = today + "100000";
  EXPECT_EQ(d->seekReplayTo(seek.c_str()), 0);
  const int sought = view.count();
  ASSERT_TRUE(waitUntil([&] { return view.count() > sought + 5; }));
  // Pictures come whether or not the seek is in: the device counts the
  // pause, the resume and the seek once it has read them.
  EXPECT_TRUE(waitUntil([&] { return sim.stat("CAM9", "replay_controls") >= 3; }))
      << sim.stat("CAM9", "replay_controls") << " replay controls";

  ASSERT_EQ(d->stopReplay(), 0);
  EXPECT_EQ(d->replayPort.load(), -1);
  const int stopped = view.count();
  settle(300);
  EXPECT_LE(view.count(), stopped + 1);
  d->glView.store(nullptr);
}

TEST_F(CloudDeviceTest, PtzAndCommandsByIdReachTheDevice) {
  PTZControl ptz;
  EXPECT_EQ(ptz.sendCommand(cam.get(), "<xml>\n<cmd>GetPresetList</cmd>\n</xml>"), 0);
  EXPECT_EQ(ptz.sendActionCommand(cam.get(), "<xml><cmd>callpreset</cmd></xml>"), 0);
  ASSERT_TRUE(waitUntil([&] { return sim.stat("CAM9", "ptz") >= 2; }));

  // A cloud NVR channel: by channel with the PTZ capability, by key without.
  DevInfoPtr ch = cloudRecord("1002-CH-2", DEV_KIND_CLOUD_NVR, "1002", 2);
  ch->capIotPtzControl = true;
  EXPECT_EQ(ptz.sendCommand(ch.get(), "<xml><cmd>up</cmd></xml>"), 0);
  ch->capIotPtzControl = false;
  EXPECT_EQ(ptz.sendActionCommand(ch.get(), "<xml><cmd>callpreset</cmd></xml>"), 0);
  ASSERT_TRUE(waitUntil([&] { return sim.stat("NVR9", "ptz") >= 2; }));
  // A text that does not fit is refused here, before the SDK.
  EXPECT_EQ(ptz.sendCommand(cam.get(), std::string(600, 'x').c_str()), -1);

  // A command by ID from the playback module: the answer comes back as AUX 3500.
  g->addDevice(nvr.get());
  PlayerDevicePtr e = g->findDevice("1002-CH-1");
  ASSERT_TRUE(e);
  const long long before = sim.stat("NVR9", "commands");
  EXPECT_EQ(OrvalinkImpl::getInstance()->sendRequest3500(e), 0);
  ASSERT_TRUE(waitUntil([&] { return sim.stat("NVR9", "commands") > before && countAux(3500) >= 1; }));
}
