// The live stream manager and its data path against devsim, and the rules
// that only a recording SDK fake can observe.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <condition_variable>
#include <set>
#include <thread>

#include "core/globals.h"
#include "core/kalmora_event.h"
#include "core/module_signal_ctrl.h"
#include "device_test_support.h"

using namespace dt;

namespace {

// Stands in for the main window: the device layer posts to g_mainWindow.
class EventSink : public QWidget {
 public:
  // Records still queued are freed by event(), not dropped with the events.
  ~EventSink() override { QCoreApplication::sendPostedEvents(this); }
  // Pairs of event type and raw first parameter. For channel and player exception events the
  // parameter is the address of a record that event() has already deleted, so it may be compared
  // but not followed.
  std::vector<std::pair<int, qint64>> events;
  bool event(QEvent *e) override {
    if (auto *k = dynamic_cast<KalmoraEvent *>(e)) {
      events.push_back({static_cast<int>(k->eventType()), k->param1()});
      // The event carries its record as an integer, so the receiver owns it and must cast it back
      // to the right type before deleting it. Each of the two record-carrying event types has its
      // own cast.
      if (k->eventType() == kEventNvrChannels) delete reinterpret_cast<DeviceEventRecord *>(k->param1());
      if (k->eventType() == kEventPlayerException) delete reinterpret_cast<PlayerExceptionRecord *>(k->param1());
      return true;
    }
    return QWidget::event(e);
  }
};

// Stands in for the recording engine and only counts: type 0 is video, every other type counts as
// audio. The counters are atomic so that a test can poll them while the stream delivers.
class RecordSink : public RecordStreamSink {
 public:
  std::atomic<int> video{0}, audio{0};
  void inputRealStreamData(ORV_DEV_INFO *, int type, const void *, int, const OL_FRAME_INFO *) override {
    (type == 0 ? video : audio)++;
  }
};

// Runs the stream manager against simulated devices. The picture sizes differ on purpose: 320x240
// is the camera's main stream, 256x144 its sub stream and 288x160 an NVR channel, so the width a
// pane reports tells which stream feeds it.
class LiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fastOrvalink();
    const std::string pw = pwFile();
    ASSERT_TRUE(sim.start({"--device", "id=CAM1,type=camera,main=320x240,sub=256x144,password-file=" + pw, "--device",
                           "id=NVR1,type=nvr,channels=4,sub=288x160,password-file=" + pw}));
    DeviceHost::instance().setRegistry(&registry);
    g_mainWindow = &mainWindow;
    cam = makeRecord("CAM1", DEV_KIND_LOCAL, sim.port("CAM1"), devsimPassword());
    ASSERT_EQ(registry.addDevInfo(fieldText(cam->key), cam), 0);
  }
  // The window pointer goes first so that nothing more is posted to a widget about to be
  // destroyed. The SDK is shut down before the decoders are stopped, and the registry stays
  // attached until both are done, because stream callbacks check their record against it.
  void TearDown() override {
    g_mainWindow = nullptr;
    DeviceHost::instance().setRecordEngine(nullptr);
    OL_Cleanup();
    PlayManagement::getInstance()->stopAll();
    DeviceHost::instance().setRegistry(nullptr);
    resetSdkCalls();
  }
  // A return of 0 with a positive handle only means that the login has begun. The session is
  // usable once the SDK reports it as logged in, so tests wait here before they open a stream.
  void loginCam() {
    ASSERT_EQ(vm.login(cam.get()), 0);
    ASSERT_GT(cam->loginHandle, 0);
    ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(cam->loginHandle) == 1; }));
  }

  // Members are destroyed from the last to the first: the record goes before the window, the
  // manager and the registry, and the simulator outlives them all.
  oltest::Devsim sim;
  DeviceRegistry registry;
  VideoManagement vm;
  EventSink mainWindow;
  DevInfoPtr cam;
};

}  // namespace

TEST_F(LiveTest, LoginPostsEventTwoAndStreamsReachPanesInOrder) {
  loginCam();
  // The event is posted, not called, so it arrives only while the wait runs the Qt event loop.
  ASSERT_TRUE(waitUntil([&] { return !mainWindow.events.empty(); }));
  EXPECT_EQ(mainWindow.events[0].first, kEventNvrChannels);

  FakePane pane;
  // Stream 1 is the sub stream and stream 0 the main one, here and in the tests below.
  ASSERT_EQ(vm.startVideo(cam.get(), &pane, 1), 0);
  ASSERT_TRUE(waitUntil([&] { return pane.count() >= 15; }));
  EXPECT_EQ(pane.width, 256);
  EXPECT_EQ(pane.height, 144);
  EXPECT_TRUE(cam->stream[1].bPortStarted);
  {
    // The decoder appends to numbers while the test reads it, so the pane's lock is held for the
    // whole loop.
    std::lock_guard<std::mutex> l(pane.m);
    int increasing = 0;
    for (size_t i = 1; i < pane.numbers.size(); ++i) increasing += pane.numbers[i] > pane.numbers[i - 1] ? 1 : 0;
    // With 15 pictures there are 14 neighbouring pairs and at least 12 must increase, so two steps
    // back or repeats are tolerated.
    EXPECT_GE(increasing, static_cast<int>(pane.numbers.size()) - 3);  // the loop may wrap once
  }

  // A second pane on the open stream opens no second stream on the device.
  const long long sessions = sim.stat("CAM1", "stream_sessions");
  FakePane second;
  ASSERT_EQ(vm.startVideo(cam.get(), &second, 1), 0);
  ASSERT_TRUE(waitUntil([&] { return second.count() >= 5; }));
  EXPECT_EQ(sim.stat("CAM1", "stream_sessions"), sessions);

  // The same pane twice is listed once.
  ASSERT_EQ(vm.startVideo(cam.get(), &pane, 1), 0);
  EXPECT_EQ(cam->stream[1].lstStreamWnd.count(&pane), 1);

  // A pane that is not attached changes nothing.
  FakePane stranger;
  // Stopping a pane that is not listed counts as success, and the stream stays open because its
  // real panes are still there.
  EXPECT_EQ(vm.stopVideo(cam.get(), &stranger, 1, false), 0);
  EXPECT_NE(cam->stream[1].iStreamHandle, 0);

  EXPECT_EQ(vm.stopVideo(cam.get(), &second, 1, false), 0);
  EXPECT_EQ(vm.stopVideo(cam.get(), &pane, 1, false), 0);
  // Handle and port return to 0 only when the last pane has left; 0 is the mark of a closed slot
  // that other tests check too.
  EXPECT_EQ(cam->stream[1].iStreamHandle, 0);
  EXPECT_EQ(cam->stream[1].iPlayPort, 0);
  const int afterStop = pane.count();
  settle(200);
  EXPECT_EQ(pane.count(), afterStop);  // a removed pane gets no further picture
}

namespace {

// The SDK's stream opens and stops, counted. An open waits (at most 30 ms)
// for a second one to arrive, as a slow open on a busy device would: two
// callers that both decided to open meet there.
struct OpenCount {
  // Guards opens and live, which the pane's thread and the recording's thread both change. live
  // holds the handles that were opened and not yet stopped.
  std::mutex m;
  std::condition_variable cv;
  int opens = 0;
  std::set<int> live;
} g_open;

int countingOpen(int login, const char *url, const char *user, const char *pw, OL_RealDataCallBack cb,
                 const OL_REALPLAY_PARAM *p, const char *r) {
  {
    std::unique_lock<std::mutex> l(g_open.m);
    ++g_open.opens;
    g_open.cv.notify_all();
    // Waiting releases the mutex, so a second caller can get in, raise opens to 2 and wake the
    // first. If none comes, the wait times out and the single open goes ahead with opens at 1.
    g_open.cv.wait_for(l, std::chrono::milliseconds(30), [] { return g_open.opens >= 2; });
  }
  // The real open runs without the lock, so two opens can overlap and a stop is not held up by a
  // slow one.
  const int h = OL_Loc_RealPlayEx(login, url, user, pw, cb, p, r);
  // Only positive handles are streams; a failed open leaves nothing to close and must not show up
  // as left open.
  if (h > 0) {
    std::lock_guard<std::mutex> l(g_open.m);
    g_open.live.insert(h);
  }
  return h;
}

int countingStop(int h) {
  {
    std::lock_guard<std::mutex> l(g_open.m);
    // Erased before the SDK call: if the SDK gave the same number to a new stream right after the
    // stop, a later erase would remove the new stream's entry.
    g_open.live.erase(h);
  }
  return OL_Loc_StopRealPlay(h);
}

}  // namespace

// A pane and the recording engine that open the same stream at the same
// time open one SDK stream between them, and closing both leaves none open.
TEST_F(LiveTest, APaneAndTheRecordingOpeningTogetherShareOneStream) {
  loginCam();
  // The table is a copy of the current one with two entries replaced, so every other call still
  // reaches the simulator.
  OrvalinkCalls c = ol();
  c.locRealPlayEx = countingOpen;
  c.locStopRealPlay = countingStop;
  setOrvalinkCalls(c);
  // The clash depends on timing, so one good run proves little. Each run starts with an empty
  // count and a closed stream.
  for (int run = 0; run < 100; ++run) {
    {
      std::lock_guard<std::mutex> l(g_open.m);
      g_open.opens = 0;
      g_open.live.clear();
    }
    FakePane pane;
    std::atomic<int> ready{0};
    // Both threads raise ready and spin until it is 2, so neither call gets a head start from the
    // time it takes to create the thread.
    std::thread recording([&] {
      ready++;
      while (ready.load() < 2) std::this_thread::yield();
      vm.startRecordStream(cam.get(), 1);
    });
    ready++;
    while (ready.load() < 2) std::this_thread::yield();
    vm.startVideo(cam.get(), &pane, 1);
    // Both opens have returned after the join, so the count and the pane list below are final for
    // this run.
    recording.join();
    int opens;
    {
      std::lock_guard<std::mutex> l(g_open.m);
      opens = g_open.opens;
    }
    EXPECT_EQ(opens, 1) << "run " << run;
    // The recording takes a place in the list as well: one pane and one recording make 2, and the
    // stream closes when both places are empty.
    EXPECT_EQ(cam->stream[1].lstStreamWnd.size(), 2) << "run " << run << ": both joined the one stream";
    vm.stopVideo(cam.get(), &pane, 1, false);
    vm.stopRecordStream(cam.get(), 1);
    EXPECT_EQ(cam->stream[1].iStreamHandle, 0) << "run " << run;
    {
      std::lock_guard<std::mutex> l(g_open.m);
      EXPECT_TRUE(g_open.live.empty()) << "run " << run << ": " << g_open.live.size() << " streams left open";
    }
    // Later runs would only repeat the first failure.
    if (HasFailure()) break;
  }
}

TEST_F(LiveTest, FreedPortIsReusedForMatchingHeadersAndSwitchChangesTheStream) {
  loginCam();
  FakePane pane;
  ASSERT_EQ(vm.startVideo(cam.get(), &pane, 1), 0);
  ASSERT_TRUE(waitUntil([&] { return pane.count() >= 5; }));
  const int port = cam->stream[1].iPlayPort;
  ASSERT_GT(port, 0);
  const int ports = PlayManagement::getInstance()->portCount();
  ASSERT_EQ(vm.stopVideo(cam.get(), &pane, 1, false), 0);
  // Stopping the last pane does not destroy the port: the slot forgets it, but its record stays in
  // the port list, marked idle, ready for the next stream with the same header.
  ASSERT_TRUE(PlayManagement::getInstance()->record(port)->bIdle);

  FakePane again;
  ASSERT_EQ(vm.startVideo(cam.get(), &again, 1), 0);
  ASSERT_TRUE(waitUntil([&] { return again.count() >= 5; }));
  // The second start gets the same port number and the port count does not grow, which together
  // show reuse and not a new port.
  EXPECT_EQ(cam->stream[1].iPlayPort, port);
  EXPECT_EQ(PlayManagement::getInstance()->portCount(), ports);

  // Switch to the main stream: the sub stream closes, the pane sees 320x240.
  ASSERT_EQ(vm.switchStream(cam.get(), &again, 0), 0);
  EXPECT_EQ(cam->stream[1].iStreamHandle, 0);
  // The switch returns before the first main stream picture is decoded, so the new width has to be
  // waited for, under the lock that takePicture holds while writing it.
  ASSERT_TRUE(waitUntil([&] {
    std::lock_guard<std::mutex> l(again.m);
    return again.width == 320;
  }));
  EXPECT_EQ(cam->stream[0].lstStreamWnd.size(), 1);
  EXPECT_TRUE(cam->stream[1].lstStreamWnd.isEmpty());

  // switchAllStream moves every pane back.
  FakePane other;
  ASSERT_EQ(vm.startVideo(cam.get(), &other, 0), 0);
  // Both panes were on the main stream, so it must close, and the sub stream must list exactly
  // these two.
  ASSERT_EQ(vm.switchAllStream(cam.get(), 1), 0);
  EXPECT_EQ(cam->stream[0].iStreamHandle, 0);
  EXPECT_EQ(cam->stream[1].lstStreamWnd.size(), 2);
  ASSERT_TRUE(waitUntil([&] {
    std::lock_guard<std::mutex> l(other.m);
    return other.width == 256;
  }));
  // The panes are locals: they stop playing before they go (the decoder
  // thread would draw into them after their end).
  EXPECT_EQ(vm.stopVideo(cam.get(), &other, 1, false), 0);
  EXPECT_EQ(vm.stopVideo(cam.get(), &again, 1, false), 0);
}

TEST_F(LiveTest, RecordingEngineAloneGetsFramesWithoutDecoderUntilAPaneJoins) {
  loginCam();
  RecordSink sink;
  DeviceHost::instance().setRecordEngine(&sink);
  ASSERT_EQ(vm.startRecordStream(cam.get(), 1), 0);
  ASSERT_TRUE(waitUntil([&] { return sink.video.load() >= 20; }));
  // With only the engine listening nothing has to be drawn, so no play port is opened, although 20
  // video frames have passed.
  EXPECT_EQ(cam->stream[1].iPlayPort, 0);
  EXPECT_FALSE(cam->stream[1].bPortStarted);
  OL_MEDIA_HEADER saved;
  std::memcpy(&saved, cam->stream[1].mediaHeader, sizeof saved);
  EXPECT_STREQ(saved.video.codec, "H264");

  // A pane that joins gets a port from the saved header at once.
  FakePane pane;
  ASSERT_EQ(vm.startVideo(cam.get(), &pane, 1), 0);
  // Checked without waiting: the port has to come from the header kept in the slot, since the
  // stream is already running and the pane missed its opening header.
  EXPECT_TRUE(cam->stream[1].bPortStarted);
  EXPECT_GT(cam->stream[1].iPlayPort, 0);
  ASSERT_TRUE(waitUntil([&] { return pane.count() >= 5; }));
  // The count is taken after the pane has joined, so five more frames prove that the engine is
  // still fed beside the decoder.
  const int engineBefore = sink.video.load();
  ASSERT_TRUE(waitUntil([&] { return sink.video.load() > engineBefore + 5; }));  // both are fed

  ASSERT_EQ(vm.stopVideo(cam.get(), &pane, 1, false), 0);
  EXPECT_NE(cam->stream[1].iStreamHandle, 0);  // the engine still holds it
  ASSERT_EQ(vm.stopRecordStream(cam.get(), 1), 0);
  EXPECT_EQ(cam->stream[1].iStreamHandle, 0);
  EXPECT_FALSE(cam->stream[1].bEngineRecord);
}

TEST_F(LiveTest, NvrChannelStreamAndCallbacksOfARemovedRecordTouchNothing) {
  DevInfoPtr nvr = makeRecord("NVR1", DEV_KIND_LOCAL_NVR, sim.port("NVR1"), devsimPassword());
  ASSERT_EQ(vm.login(nvr.get()), 0);
  ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(nvr->loginHandle) == 1; }));
  DevInfoPtr ch3 = makeRecord("NVR1", DEV_KIND_LOCAL_NVR, sim.port("NVR1"), devsimPassword(), 3);
  // The channel has a record of its own but no login of its own: it borrows the NVR's session and
  // is told apart by its channel number, also in its registry key.
  ch3->loginHandle = nvr->loginHandle;
  ASSERT_EQ(registry.addDevInfo(DeviceRegistry::channelMapKey(fieldText(nvr->key), 3), ch3), 0);
  FakePane pane;
  ASSERT_EQ(vm.startVideo(ch3.get(), &pane, 1), 0);
  ASSERT_TRUE(waitUntil([&] { return pane.count() >= 5; }));
  EXPECT_EQ(pane.width, 288);

  // Only the registry lets go of the record; ch3 still keeps its memory alive. The callbacks below
  // must therefore refuse it because it is no longer registered, and the test can pass its address
  // without risk of a dangling pointer.
  registry.delDevInfo(DeviceRegistry::channelMapKey(fieldText(nvr->key), 3));
  OL_FRAME_INFO info{1, 0, ch3.get(), 0};
  const char byte = 0;
  EXPECT_EQ(VideoManagement::funRealDataCallBack(ch3->stream[1].iStreamHandle, OL_DATA_VIDEO, &byte, 1, &info), -1);
  YuvFrameInfo f{};
  EXPECT_EQ(VideoManagement::funDecodeCallBack(ch3->stream[1].iPlayPort, &f, ch3.get()), -1);
  // Gives pictures already on their way time to arrive; from then on the count must stand still.
  settle(150);
  const int n = pane.count();
  settle(200);
  EXPECT_EQ(pane.count(), n);

  // While the client core exits every entry point returns at once.
  registry.addDevInfo(fieldText(ch3->key) + "-x", ch3);
  // The record is registered again by now, so the -1 answers are meant to come from the exit flag
  // and not from a missing record.
  DeviceHost::instance().setExiting(true);
  EXPECT_EQ(VideoManagement::funDecodeCallBack(ch3->stream[1].iPlayPort, &f, ch3.get()), -1);
  EXPECT_EQ(VideoManagement::funPlayEventCallBack(ch3->stream[1].iPlayPort, 9, 0, 0, ch3.get()), -1);
  // The host is shared by the whole process, so the flag must be cleared before the stop below and
  // before the next test.
  DeviceHost::instance().setExiting(false);
  vm.stopVideo(ch3.get(), &pane, 1, false);
}

// A decoder event names its record by key and channel; the GUI thread finds
// the record again, and finds nothing once the record is gone.
TEST_F(LiveTest, DecoderEventsNameTheirRecordByKey) {
  loginCam();
  FakePane pane;
  ASSERT_EQ(vm.startVideo(cam.get(), &pane, 1), 0);
  ASSERT_TRUE(waitUntil([&] { return pane.count() >= 1; }));
  const int port = cam->stream[1].iPlayPort;
  ASSERT_GT(port, 0);
  std::vector<std::unique_ptr<PlayerExceptionRecord>> records;
  // Unlike EventSink it keeps the exception records, because the test reads their fields; the
  // unique_ptr takes over the ownership that came with the event.
  struct Catcher : QWidget {
    std::vector<std::unique_ptr<PlayerExceptionRecord>> *out;
    bool event(QEvent *e) override {
      auto *k = dynamic_cast<KalmoraEvent *>(e);
      if (!k || k->eventType() != kEventPlayerException) return QWidget::event(e);
      out->emplace_back(reinterpret_cast<PlayerExceptionRecord *>(k->param1()));
      return true;
    }
  } catcher;
  catcher.out = &records;
  g_mainWindow = &catcher;
  EXPECT_EQ(VideoManagement::funPlayEventCallBack(port, 9, 4, 5, cam.get()), 0);
  ASSERT_TRUE(waitUntil([&] { return !records.empty(); }));
  // catcher dies at the end of this test, so the fixture's window takes over again as soon as the
  // record has arrived.
  g_mainWindow = &mainWindow;
  const PlayerExceptionRecord &rec = *records[0];
  EXPECT_EQ(rec.port, port);
  EXPECT_EQ(rec.event, 9);
  EXPECT_EQ(rec.value1, 4);
  EXPECT_EQ(rec.value2, 5);
  EXPECT_EQ(rec.key, fieldText(cam->key));
  // The record holds no pointer to the device: device() looks it up at the time of the call. That
  // is why it gives cam here and null after the removal below, although cam itself still exists.
  EXPECT_EQ(rec.device(), cam);
  vm.stopVideo(cam.get(), &pane, 1, false);
  registry.delDevInfo(fieldText(cam->key));
  EXPECT_EQ(rec.device(), nullptr) << "a removed record is not found again";
}

TEST_F(LiveTest, ManualRecordingKeepsANonAsciiPathAsItIs) {
  loginCam();
  FakePane pane;
  ASSERT_EQ(vm.startVideo(cam.get(), &pane, 1), 0);
  ASSERT_TRUE(waitUntil([&] { return pane.count() >= 3; }));
  QTemporaryDir dir;
  const QString folder = dir.path() + QString::fromUtf8("/Aufnahmen Größe 录像");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString path = folder + QString::fromUtf8("/cam-ü.mp4");
  int stops = 0;
  // Connected for this case only: the signal's sender outlives it.
  QObject scope;
  QObject::connect(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalStopManualRecord, &scope,
                   [&] { ++stops; });
  ASSERT_EQ(vm.startRecord(cam.get(), 1, path.toUtf8().constData()), 0);
  EXPECT_TRUE(cam->stream[1].bManualRecord);
  const int start = pane.count();
  // Forty more pictures after the start make sure that the recording has content before it is
  // closed.
  ASSERT_TRUE(waitUntil([&] { return pane.count() >= start + 40; }));
  EXPECT_EQ(vm.stopRecord(cam.get(), 1), 0);
  EXPECT_FALSE(cam->stream[1].bManualRecord);
  // The wait keeps the event loop running for a signal that may come after stopRecord has
  // returned. Its result is not needed, as the next line checks the count and names it on failure.
  waitUntil([&] { return stops == 1; }, 2000);
  EXPECT_EQ(stops, 1);
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_GT(QFileInfo(path).size(), 1000);
  vm.stopVideo(cam.get(), &pane, 1, false);
}

TEST(LiveTargets, StreamCodesAndUrlsByKind) {
  // For an NVR channel the code is 0x20000 plus the stream times 256 plus the channel less one:
  // channel 3, stream 1 gives 131072 + 256 + 2 = 131330. The other kinds use the plain stream
  // number. Only a local multi-channel device gets an index, again the channel less one, so
  // channel 2 gives 1; -1 means none.
  struct Case {
    int kind;
    uint64_t feature;
    int channel;
    int stream;
    const char *url;
    int code;
    int index;
  } cases[] = {
      {DEV_KIND_LOCAL_NVR, 0, 3, 1, "zel://10.0.0.5", 131330, -1},
      {DEV_KIND_LOCAL_NVR, 0, 1, 0, "zel://10.0.0.5", 0x20000, -1},
      {DEV_KIND_LOCAL_NVR, 0, 0, 1, "10.0.0.5", 1, -1},  // the NVR record itself
      {DEV_KIND_LOCAL, 0, 0, 1, "zel://10.0.0.5", 1, -1},
      {DEV_KIND_LOCAL, DEV_FEATURE_MULTI_CHANNEL, 2, 0, "zel://10.0.0.5", 0, 1},
      {DEV_KIND_ONVIF, 0, 0, 0, "10.0.0.5", 0, -1},
      {DEV_KIND_RTSP, DEV_FEATURE_MULTI_CHANNEL, 2, 1, "10.0.0.5", 1, -1},
  };
  for (const Case &c : cases) {
    DevInfoPtr d = makeDevInfo();
    d->type = c.kind;
    d->feature = c.feature;
    d->channelNo = c.channel;
    // The URL is built from the key; the cases differ in whether the scheme is put in front of it.
    fitText(d->key, "10.0.0.5");
    const auto t = VideoManagement::playTarget(d.get(), c.stream);
    EXPECT_EQ(t.url.toStdString(), c.url) << c.kind << "/" << c.channel;
    EXPECT_EQ(t.streamCode, c.code) << c.kind << "/" << c.channel;
    EXPECT_EQ(t.channelIndex, c.index) << c.kind << "/" << c.channel;
  }
}

// ---------------------------------------------------------------------------
// Rules seen through a recording fake of the SDK.

namespace {
// The calls as text, in the order they were made, so that a test can compare both the arguments
// and the sequence. SetUp empties it.
std::vector<std::string> g_calls;
int fakeLoginFails(const OL_LOGIN_INFO *) { return -301; }
int fakeAddWatch(const char *id, int stream, int, int) {
  g_calls.push_back(std::string("watch ") + id + " " + std::to_string(stream));
  return 0;
}
// Logs no stream number, unlike the call that stops one stream, so a stop of both streams cannot
// be mistaken for a stop of one.
int fakeStopWatch(const char *id) {
  g_calls.push_back(std::string("stop ") + id);
  return 0;
}
int fakeStopWatchStream(const char *id, int stream) {
  g_calls.push_back(std::string("stop ") + id + " " + std::to_string(stream));
  return 0;
}
int fakeRelease(const char *id) {
  g_calls.push_back(std::string("release ") + id);
  return 0;
}
}  // namespace

class LiveFakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    DeviceHost::instance().setRegistry(&registry);
    OrvalinkCalls c{};
    c.addWatch = fakeAddWatch;
    c.stopWatch = fakeStopWatch;
    c.stopWatchStream = fakeStopWatchStream;
    c.releaseLowPowerDevice = fakeRelease;
    c.locLogin = fakeLoginFails;
    setOrvalinkCalls(c);
  }
  void TearDown() override {
    resetSdkCalls();
    DeviceHost::instance().setRegistry(nullptr);
    // The source set by a test refers to a local variable of that test, which is gone by now.
    DeviceHost::instance().setPatrolSource(nullptr);
  }
  // Key and device ID are the same text for a cloud record. It is registered at once, and the
  // registry is the fixture's own, so IDs may repeat between tests.
  DevInfoPtr cloud(const char *id) {
    DevInfoPtr d = makeDevInfo();
    d->type = DEV_KIND_CLOUD;
    fitText(d->key, id);
    fitText(d->devId, id);
    registry.addDevInfo(id, d);
    return d;
  }
  DeviceRegistry registry;
  VideoManagement vm;
};

TEST_F(LiveFakeTest, FailedLoginIsNotStoredAsAHandle) {
  DevInfoPtr d = makeRecord("X", DEV_KIND_LOCAL, 9, "pw");
  d->loginHandle = 0;
  // login answers 0 even though the SDK call gave -301; the failure shows only in the handle,
  // which must stay 0 so that logout finds nothing to close.
  EXPECT_EQ(vm.login(d.get()), 0);
  EXPECT_EQ(d->loginHandle, 0);
  EXPECT_EQ(vm.logout(d.get()), 0);  // nothing to log out
  DevInfoPtr c = cloud("55501");
  EXPECT_EQ(vm.login(c.get()), 0);  // no call for cloud records
}

TEST_F(LiveFakeTest, EachCloudStreamIsAWatchOfItsOwnStoppedAtItsLastPane) {
  DevInfoPtr d = cloud("7654321");
  FakePane a, b, c;
  ASSERT_EQ(vm.startVideo(d.get(), &a, 0), 0);
  // A watch returns no handle of its own, so the slot is marked open with the number read from the
  // device ID.
  EXPECT_EQ(d->stream[0].iStreamHandle, 7654321);
  ASSERT_EQ(vm.startVideo(d.get(), &b, 1), 0);
  ASSERT_EQ(vm.startVideo(d.get(), &c, 1), 0);  // joins the open sub stream
  // The main stream keeps its watch and its pane.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"watch 7654321 0", "watch 7654321 1"}));
  EXPECT_EQ(d->stream[0].iStreamHandle, 7654321);
  EXPECT_EQ(d->stream[0].lstStreamWnd, QList<VideoSinkRef>{&a});
  EXPECT_EQ(d->stream[1].lstStreamWnd.size(), 2);
  vm.stopVideo(d.get(), &b, 1, false);
  EXPECT_EQ(g_calls.size(), 2u);  // a pane is left: no stop
  vm.stopVideo(d.get(), &c, 1, false);
  // The sub stream alone ends; nothing stops both.
  EXPECT_EQ(g_calls.back(), "stop 7654321 1");
  EXPECT_EQ(d->stream[0].iStreamHandle, 7654321);
  vm.stopVideo(d.get(), &a, 0, false);
  EXPECT_EQ(g_calls.back(), "stop 7654321 0");
  // Two watches and two stops in all: the third pane added no call, and neither did the first of
  // the two sub stream panes to leave.
  EXPECT_EQ(g_calls.size(), 4u);

  // Switching a pane closes the stream it leaves, by its number.
  ASSERT_EQ(vm.startVideo(d.get(), &a, 0), 0);
  ASSERT_EQ(vm.switchStream(d.get(), &a, 1), 0);
  // The old stream is stopped before the new watch is asked for; only the last two entries matter
  // here.
  EXPECT_EQ(std::vector<std::string>(g_calls.end() - 2, g_calls.end()),
            (std::vector<std::string>{"stop 7654321 0", "watch 7654321 1"}));
  vm.stopVideo(d.get(), &a, 1, false);

  // A device ID without leading digits still gives an open slot.
  DevInfoPtr e = cloud("ZX-CAM");
  ASSERT_EQ(vm.startVideo(e.get(), &a, 0), 0);
  // The ID yields no number, and 0 would read as a closed slot, so 1 is stored instead.
  EXPECT_EQ(e->stream[0].iStreamHandle, 1);
}

TEST_F(LiveFakeTest, LowPowerReleaseOnlyWhenAllowedAndPatrolOff) {
  DevInfoPtr d = cloud("888");
  d->feature = DEV_FEATURE_BATTERY;
  d->NetWorkMode = 0;
  FakePane pane;
  bool patrol = true;
  // The lambda reads the variable at each call, so changing patrol below changes the answer
  // without setting the source again.
  DeviceHost::instance().setPatrolSource([&] { return patrol; });
  vm.startVideo(d.get(), &pane, 0);
  // The last argument allows the release. The three rounds cover allowed with patrol on, not
  // allowed with patrol off, and allowed with patrol off; only the third one releases.
  vm.stopVideo(d.get(), &pane, 0, true);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "release 888"), 0);
  patrol = false;
  vm.startVideo(d.get(), &pane, 0);
  vm.stopVideo(d.get(), &pane, 0, false);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "release 888"), 0);
  vm.startVideo(d.get(), &pane, 0);
  vm.stopVideo(d.get(), &pane, 0, true);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "release 888"), 1);
  // While the other stream still plays the device is not put to sleep.
  FakePane other;
  vm.startVideo(d.get(), &other, 1);
  vm.startVideo(d.get(), &pane, 0);
  vm.stopVideo(d.get(), &pane, 0, true);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "release 888"), 1);
  // This closes the last open stream, so the release held back a moment ago happens now and the
  // count goes from 1 to 2.
  vm.stopVideo(d.get(), &other, 1, true);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "release 888"), 2);
}

TEST_F(LiveFakeTest, ReplacedPaneIsListedOnce) {
  DevInfoPtr d = cloud("321");
  FakePane a, b;
  vm.startVideo(d.get(), &a, 0);
  vm.startVideo(d.get(), &b, 0);
  // b is already listed when it takes the place of a. Two entries for b would survive the single
  // stop below and keep the stream open for a pane that has left.
  ASSERT_EQ(vm.replaceStreamWnd(d.get(), &a, &b, 0), 0);
  EXPECT_EQ(d->stream[0].lstStreamWnd.count(&b), 1);
  EXPECT_EQ(d->stream[0].lstStreamWnd.size(), 1);
  vm.stopVideo(d.get(), &b, 0, false);
  EXPECT_TRUE(d->stream[0].lstStreamWnd.isEmpty());  // nothing left that could get a picture
  EXPECT_EQ(vm.replaceStreamWnd(d.get(), nullptr, &b, 0), -1);
}

TEST_F(LiveFakeTest, StreamStartAnswersAreCheckedBeforeUse) {
  DevInfoPtr d = cloud("4242");
  FakePane pane;
  vm.startVideo(d.get(), &pane, 0);
  // A raw answer with the device ID at offset 0, the result at 32, the stream index at 76 and a
  // length at 388 (76 + 312). The numbers are copied in with memcpy because a char buffer promises
  // no alignment for them.
  std::vector<char> rec(VideoManagement::kStreamStartInfoSize, 0);
  std::memcpy(rec.data(), "4242", 4);
  EXPECT_EQ(VideoManagement::onStreamStartInfo(rec.data(), 100), -1);  // too short to read
  EXPECT_EQ(VideoManagement::onStreamStartInfo(nullptr, 448), -1);
  const int32_t err = -302;
  std::memcpy(rec.data() + 32, &err, 4);
  // A marker value: the answer names stream 0, as its index bytes are still zero, so the 7 must
  // survive.
  d->stream[1].iRealPlayResult = 7;
  EXPECT_EQ(VideoManagement::onStreamStartInfo(rec.data(), static_cast<int>(rec.size())), -302);
  EXPECT_EQ(d->stream[0].iRealPlayResult, -302);
  EXPECT_EQ(d->stream[1].iRealPlayResult, 7);
  // A failure of the sub stream is the sub stream's: the main stream keeps
  // its result (a preview-limit code would stop its pane).
  d->stream[0].iRealPlayResult = 0;
  const int32_t limit = -101, sub = 1;
  std::memcpy(rec.data() + 32, &limit, 4);
  std::memcpy(rec.data() + 76, &sub, 4);
  EXPECT_EQ(VideoManagement::onStreamStartInfo(rec.data(), static_cast<int>(rec.size())), -101);
  EXPECT_EQ(d->stream[1].iRealPlayResult, -101);
  EXPECT_EQ(d->stream[0].iRealPlayResult, 0);
  const int32_t main0 = 0;
  std::memcpy(rec.data() + 76, &main0, 4);
  // The result is good now, so the index is what gets refused: 2 is neither the main stream (0)
  // nor the sub stream (1), and using it would reach past the two slots.
  const int32_t ok = 0, idx = 2;
  std::memcpy(rec.data() + 32, &ok, 4);
  std::memcpy(rec.data() + 76, &idx, 4);
  EXPECT_EQ(VideoManagement::onStreamStartInfo(rec.data(), static_cast<int>(rec.size())), -2);
  // Result and index are valid here, so only the length of 4000 can cause the refusal. It has to
  // come before a port is opened, which the last check confirms.
  const int32_t idx0 = 0, badLen = 4000;
  std::memcpy(rec.data() + 76, &idx0, 4);
  std::memcpy(rec.data() + 76 + 312, &badLen, 4);
  EXPECT_EQ(VideoManagement::onStreamStartInfo(rec.data(), static_cast<int>(rec.size())), -1);
  EXPECT_EQ(d->stream[0].iPlayPort, 0);
}

// A stream whose panes are all hidden decodes nothing; once one shows again
// the decoder gets frames from the next key frame on.
TEST(LiveShownPanes, HiddenStreamsFeedTheirDecoderFromTheNextKeyFrame) {
  // A bare session without device or SDK stream; the frame decision is asked for directly.
  LiveStreamSession s;
  s.iPlayPort = 41;
  FakePane paneA, paneB;
  s.lstStreamWnd = {&paneA, &paneB};
  // The order of the steps matters, because the session remembers whether its decoder has missed
  // frames. After "hidden again" a shown pane is not enough: the ordinary frame is dropped, the
  // key frame is fed, and then ordinary frames pass again. Without that gap the decoder would get
  // frames that build on pictures it never saw.
  struct Step {
    const char* what;
    bool aShown, bShown, manualRecord, keyFrame;
    bool fed;
  } steps[] = {
      {"both shown", true, true, false, false, true},
      {"one hidden", false, true, false, false, true},
      {"both hidden", false, false, false, true, false},
      {"still hidden, key frame", false, false, false, true, false},
      {"a manual recording decodes on (from a key frame)", false, false, true, true, true},
      {"hidden again, no recording", false, false, false, false, false},
      {"shown, not a key frame", true, false, false, false, false},
      {"shown, key frame", true, false, false, true, true},
      {"shown, after it", true, false, false, false, true},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    VideoManagement::setWindowShown(&paneA, st.aShown);
    VideoManagement::setWindowShown(&paneB, st.bShown);
    s.bManualRecord = st.manualRecord;
    EXPECT_EQ(VideoManagement::takeVideoFrame(s, st.keyFrame), st.fed);
  }
  // Whether a pane is shown is set through static calls and not in the session, so both panes are
  // put back to shown before they go.
  VideoManagement::setWindowShown(&paneA, true);
  VideoManagement::setWindowShown(&paneB, true);
  EXPECT_TRUE(VideoManagement::isWindowShown(&paneA));
}
