// Faults of the playback data path that only fakes make visible: the cloud
// watch stop of a stale decoder, replay headers compared byte for byte, cloud
// replay records checked against their length, and registry look-ups from
// other threads while the GUI thread changes the maps.
#include <thread>

#include "core/module_signal_ctrl.h"
#include "device_test_support.h"

using namespace dt;

namespace {

int g_opens = 0;
int g_stops = 0;
int fOpen(int, const void *, int, int, int) {
  ++g_opens;
  return 0;
}
int g_bothStops = 0;
int g_stoppedStream = -1;
int fStopWatch(const char *) {
  ++g_bothStops;
  return 0;
}
int fStopWatchStream(const char *, int stream) {
  ++g_stops;
  g_stoppedStream = stream;
  return 0;
}
int fRealPlay(int, OL_RealDataCallBack, const OL_REALPLAY_PARAM *) { return 500; }
OL_STREAM_VIDEO_DESC g_desc;
int fOpenFile(const char *, OL_STREAM_VIDEO_DESC *v, OL_STREAM_AUDIO_DESC *) {
  *v = g_desc;
  return 600;
}

OL_MEDIA_HEADER headerWith(uint8_t spsByte) {
  OL_MEDIA_HEADER h{};
  h.videoPresent = 1;
  std::strcpy(h.video.codec, "H264");
  h.video.width = 352;
  h.video.height = 288;
  h.video.frameRate = 25;
  const uint8_t sps[] = {0, 0, 0, 1, 0x67, spsByte, 0, 0x1e};
  std::memcpy(h.video.codecData, sps, sizeof sps);
  h.video.codecDataLength = sizeof sps;
  return h;
}

class FaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_opens = g_stops = g_bothStops = 0;
    g_stoppedStream = -1;
    OrvalinkCalls o{};
    o.stopWatch = fStopWatch;
    o.stopWatchStream = fStopWatchStream;
    o.locRealPlay = fRealPlay;
    o.locOpenRecordFile = fOpenFile;
    setOrvalinkCalls(o);
    VidaplayCalls v{};
    v.openStream = fOpen;
    setVidaplayCalls(v);
    g = Global::getInstance();
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(startPlaybackModule(dir.path().toStdString()));
  }
  void TearDown() override {
    PlayManagement::getInstance()->stopAll();
    OrvalinkImpl::getInstance()->uninit();
    resetSdkCalls();
  }
  QTemporaryDir dir;
  std::shared_ptr<Global> g;
  FakeView view;
};

}  // namespace

// A page deletes a playback view while the view's decoder is drawing into
// it: the view's destruction waits for that picture, and later pictures are
// dropped instead of reaching freed memory.
namespace {
class SlowView : public PlaybackView {
 public:
  ~SlowView() override {
    retireView();
    destroyedWhileDrawing = drawing.load();
  }
  int displayFrame(YuvFrameInfo *, int) override {
    drawing = true;
    entered = true;
    QThread::msleep(40);
    ++pictures;  // a write into the view after the wait
    drawing = false;
    return 0;
  }
  void setStopRender(bool) override {}
  std::atomic<bool> drawing{false};
  int pictures = 0;
  static std::atomic<bool> entered;
  static std::atomic<bool> destroyedWhileDrawing;
};
std::atomic<bool> SlowView::entered{false};
std::atomic<bool> SlowView::destroyedWhileDrawing{false};
}  // namespace

TEST_F(FaultsTest, APlaybackViewDeletedWhileItsDecoderDrawsIsNotReachedAfterwards) {
  PlayerDevicePtr d = PlayerDevice::create();
  d->id = "LOCAL1";
  d->type = 0;
  auto *view = new SlowView;
  d->glView.store(view);
  auto impl = OrvalinkImpl::getInstance();
  ASSERT_EQ(impl->startRealPlay(d), 500);
  OL_MEDIA_HEADER h = headerWith(0x42);
  ASSERT_EQ(OrvalinkImpl::RealData_CB(500, OL_DATA_MEDIA_HEADER, &h, sizeof h, nullptr), 0);
  const int port = static_cast<int>(d->livePort.load());
  ASSERT_GT(port, 0);
  YuvFrameInfo f{};
  f.mediaKind = VP_MEDIA_VIDEO;
  f.width = 16;
  f.height = 16;
  SlowView::entered = false;
  SlowView::destroyedWhileDrawing = false;
  std::atomic<bool> stop{false};
  std::thread decoder([&] {
    while (!stop) OrvalinkImpl::decodedFrameCallBack(port, &f, impl.get());
  });
  ASSERT_TRUE(waitUntil([&] { return SlowView::entered.load(); }, 2000));
  // The page closes the view: it is deleted first, the device forgets it later.
  delete view;
  EXPECT_FALSE(SlowView::destroyedWhileDrawing.load());
  settle(100);  // pictures keep coming for the deleted view
  d->glView.store(nullptr);
  stop = true;
  decoder.join();
  impl->stopRealPlay(d);
}

TEST_F(FaultsTest, StaleDecoderAsksOnceForTheCloudWatchStopOnTheGuiThread) {
  PlayerDevicePtr d = PlayerDevice::create();
  d->id = "CLOUD1";
  d->type = 0;
  d->glView.store(&view);
  auto impl = OrvalinkImpl::getInstance();
  ASSERT_EQ(impl->startRealPlay(d), 500);
  OL_MEDIA_HEADER h = headerWith(0x42);
  ASSERT_EQ(OrvalinkImpl::RealData_CB(500, OL_DATA_MEDIA_HEADER, &h, sizeof h, nullptr), 0);
  const int port = static_cast<int>(d->livePort.load());
  ASSERT_GT(port, 0);
  // The live view stopped but its decoder still hands out pictures.
  d->isLive.store(false);
  d->type = 2;
  YuvFrameInfo f{};
  f.mediaKind = VP_MEDIA_VIDEO;
  f.width = 16;
  f.height = 16;
  std::thread([&] {
    for (int i = 0; i < 5; ++i) EXPECT_EQ(OrvalinkImpl::decodedFrameCallBack(port, &f, impl.get()), 0);
  }).join();
  EXPECT_EQ(g_stops, 0);  // not from the decoder thread
  ASSERT_TRUE(waitUntil([&] { return g_stops == 1; }, 2000));
  settle(50);
  EXPECT_EQ(g_stops, 1);
  // Only the entry's own stream: a live pane on the other one plays on.
  EXPECT_EQ(g_stoppedStream, d->streamIndex);
  EXPECT_EQ(g_bothStops, 0);
  EXPECT_EQ(view.count(), 0);
  // Devices reached by address have no watch: nothing is asked.
  d->type = 0;
  d->liveStopPosted.store(false);
  OrvalinkImpl::decodedFrameCallBack(port, &f, impl.get());
  settle(50);
  EXPECT_EQ(g_stops, 1);
  d->type = 0;
  d->isLive.store(true);
  EXPECT_EQ(impl->stopRealPlay(d), -1);  // the fake has no such stream: nothing changes
  d->glView.store(nullptr);
}

TEST_F(FaultsTest, ReplayHeadersCompareTheirParameterSetsByteForByte) {
  PlayerDevicePtr d = PlayerDevice::create();
  d->id = "FILE1";
  d->glView.store(&view);
  auto impl = OrvalinkImpl::getInstance();
  g_desc = headerWith(0x42).video;
  ASSERT_EQ(impl->openLocalFile(d, "/nowhere.mp4"), 0);  // the header hand-over opens the port
  const qint64 port = d->replayPort.load();
  ASSERT_GT(port, 0);
  EXPECT_EQ(d->headerPresence.load(), 1);
  const int opens = g_opens;
  OL_MEDIA_HEADER same = headerWith(0x42);
  EXPECT_EQ(OrvalinkImpl::ReplayData_CB(600, OL_DATA_MEDIA_HEADER, &same, sizeof same, nullptr), 0);
  EXPECT_EQ(g_opens, opens);  // the same header keeps the open port
  OL_MEDIA_HEADER other = headerWith(0x4d);  // another SPS after the same 00 00 00 01 start
  EXPECT_EQ(OrvalinkImpl::ReplayData_CB(600, OL_DATA_MEDIA_HEADER, &other, sizeof other, nullptr), 0);
  EXPECT_EQ(g_opens, opens + 1);
  // A header with oversized codec data opens nothing.
  OL_MEDIA_HEADER bad = headerWith(0x11);
  bad.video.codecDataLength = 400;
  EXPECT_EQ(OrvalinkImpl::ReplayData_CB(600, OL_DATA_MEDIA_HEADER, &bad, sizeof bad, nullptr), -1);
  EXPECT_EQ(OrvalinkImpl::ReplayData_CB(600, OL_DATA_MEDIA_HEADER, &same, 100, nullptr), -1);  // short packet
  impl->closeLocalFile(d);
  EXPECT_EQ(d->replayPort.load(), -1);
  d->glView.store(nullptr);
}

TEST_F(FaultsTest, CloudReplayHeaderRecordsAreCheckedAgainstTheirLength) {
  PlayerDevicePtr d = PlayerDevice::create();
  d->id = "CR1";
  d->type = 2;
  g->storeDevice(d, false);
  d->isReplay.store(true);
  std::vector<char> rec(sizeof(MediaSourceInfo), 0);
  std::memcpy(rec.data(), "CR1", 3);
  OL_MEDIA_HEADER h = headerWith(0x42);
  std::memcpy(rec.data() + offsetof(MediaSourceInfo, header), &h, sizeof h);
  // Cut inside the header's audio part: refused before anything is read.
  EXPECT_EQ(OrvalinkImpl::onAuxResponse(8218, rec.data(), 1500), -1);
  EXPECT_EQ(d->replayPort.load(), -1);
  // The cloud's record ends after the audio part (1884 bytes): enough.
  EXPECT_EQ(OrvalinkImpl::onAuxResponse(8218, rec.data(), static_cast<int>(sizeof(OL_MEDIA_SOURCE_INFO))), 0);
  EXPECT_GT(d->replayPort.load(), 0);
  g->removeDevice(d);
}

// The pause asked for a replay port reaches the entry that replays on it,
// and only once it has that port (an entry listens from its first replay
// port on; the thousands of entries of a device list never do).
TEST_F(FaultsTest, APauseOfAReplayPortReachesOnlyTheEntryReplayingOnIt) {
  PlayerDevicePtr d = PlayerDevice::create(), idle = PlayerDevice::create();
  d->id = "CR2";
  d->type = 2;
  g->storeDevice(d, false);
  d->isReplay.store(true);
  auto acked = [&] {
    d->surfaceAcked.store(true);
    idle->surfaceAcked.store(true);
  };
  acked();
  emit ModuleSignalCtrl::getInstance()->signalPausePlay(1, true);
  EXPECT_TRUE(d->surfaceAcked.load()) << "no replay port yet";
  std::vector<char> rec(sizeof(MediaSourceInfo), 0);  // the cloud's record is its first part
  std::memcpy(rec.data(), "CR2", 3);
  OL_MEDIA_HEADER h = headerWith(0x42);
  std::memcpy(rec.data() + offsetof(MediaSourceInfo, header), &h, sizeof h);
  ASSERT_EQ(OrvalinkImpl::onAuxResponse(8218, rec.data(), static_cast<int>(sizeof(OL_MEDIA_SOURCE_INFO))), 0);
  const int port = static_cast<int>(d->replayPort.load());
  ASSERT_GT(port, 0);
  acked();
  emit ModuleSignalCtrl::getInstance()->signalPausePlay(port + 100, true);
  EXPECT_TRUE(d->surfaceAcked.load()) << "another port";
  emit ModuleSignalCtrl::getInstance()->signalPausePlay(port, true);
  EXPECT_FALSE(d->surfaceAcked.load()) << "its port: the replay is paused";
  EXPECT_TRUE(idle->surfaceAcked.load());
  g->removeDevice(d);
}

TEST_F(FaultsTest, LookupsFromOtherThreadsWhileTheMapsChange) {
  std::atomic<bool> stop{false};
  std::atomic<long> found{0};
  std::thread reader([&] {
    while (!stop.load())
      for (int i = 0; i < 50; ++i)
        if (g->findDevice(("RACE" + std::to_string(i)).c_str())) ++found;
  });
  for (int round = 0; round < 40; ++round) {
    for (int i = 0; i < 50; ++i) {
      PlayerDevicePtr d = PlayerDevice::create();
      d->id = "RACE" + std::to_string(i);
      g->storeDevice(d, false);
    }
    for (int i = 0; i < 50; ++i) g->removeDevice(g->findDevice(("RACE" + std::to_string(i)).c_str()));
  }
  stop = true;
  reader.join();
  EXPECT_FALSE(g->findDevice("RACE1"));
  SUCCEED() << found.load();
}
