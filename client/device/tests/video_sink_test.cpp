// The frame road's guard: a sink that goes gets no call once its removal
// returns, while a real decode thread keeps delivering; and the stream
// changes a sink hears of.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "device/device_host.h"
#include "device/live/video_management.h"
#include "device/sdk/sdk_calls.h"
#include "device/video_sink.h"
#include "device_host_scope.h"
#include "device_test_support.h"
#include "vidaplay/test_source.h"
#include "vidaplay/vidaplay.h"

namespace {

// What outlives the sinks: whether any call came after a removal returned,
// and whether a removal returned with a call still running.
struct Witness {
  std::atomic<int> lateCalls{0};
  std::atomic<int> removedWhileDrawing{0};
};

// A pane that draws slowly (so removals meet calls in flight) and watches
// for calls after its own removal.
class SlowSink : public VideoSink {
 public:
  explicit SlowSink(Witness *w) : m_witness(w) {}
  ~SlowSink() override {
    detachSink();
    m_removed.store(true);
    if (m_inCall.load()) m_witness->removedWhileDrawing++;
  }
  int takePicture(const VideoPicture &p) override {
    m_inCall.store(true);
    if (m_removed.load()) m_witness->lateCalls++;
    // Reads the picture as a renderer would.
    volatile uint8_t sum = 0;
    for (int y = 0; y < p.height; y += 16) sum += p.frame->plane[0][y * p.frame->pitch[0]];
    std::this_thread::sleep_for(std::chrono::microseconds(300));
    m_lastWidth = p.width;
    pictures++;
    m_inCall.store(false);
    return 0;
  }
  std::atomic<int> pictures{0};

 private:
  Witness *m_witness;
  std::atomic<bool> m_inCall{false};
  std::atomic<bool> m_removed{false};
  int m_lastWidth = 0;
};

// A live stream slot of a registered record fed by a real decoder port: the
// decode thread hands its pictures to the slot's sinks through the live
// manager's decode callback.
class DecodedStream : public ::testing::Test {
 protected:
  void SetUp() override {
    using namespace vidaplay;
    DeviceHost::instance().setRegistry(&registry);
    dev = makeDevInfo();
    fitText(dev->key, "127.0.0.1:1");
    ASSERT_EQ(registry.addDevInfo(fieldText(dev->key), dev), 0);
    testsrc::TestVideoEncoder enc(VideoCodec::H264, 160, 96, 25, 1);
    ASSERT_TRUE(enc.ok()) << enc.error();
    frames = enc.encode(25);
    ASSERT_EQ(frames.size(), 25u);
    const VideoStreamHeader header = testsrc::makeVideoStreamHeader(VideoCodec::H264, 160, 96, 25, &frames[0]);
    port = VP_GetPort();
    ASSERT_GT(port, 0);
    ASSERT_EQ(VP_OpenStream(port, &header, sizeof header, VP_STREAM_VIDEO, 40), 0);
    dev->stream[0].iPlayPort = port;
    ASSERT_EQ(VP_SetDecodeCallBack(port, &VideoManagement::funDecodeCallBack, dev.get()), 0);
    ASSERT_EQ(VP_Play(port, nullptr), 0);
    feeder = std::thread([this] {
      uint32_t ts = 0;
      for (size_t i = 0; !stop.load(); i = (i + 1) % frames.size(), ts += 40) {
        const testsrc::EncodedFrame &f = frames[i];
        VP_InputVideoData(port, f.data.data(), static_cast<int>(f.data.size()), f.key, ts);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  void TearDown() override {
    stop.store(true);
    if (feeder.joinable()) feeder.join();
    if (port > 0) {
      VP_SetDecodeCallBack(port, nullptr, nullptr);
      VP_FreePort(port);
    }
    {
      QMutexLocker l(&dev->stream[0].mtxStreamWnd);
      dev->stream[0].lstStreamWnd.clear();
    }
    registry.delDevInfo(fieldText(dev->key));
    DeviceHost::instance().setRegistry(nullptr);
  }
  void attach(VideoSink *s) {
    QMutexLocker l(&dev->stream[0].mtxStreamWnd);
    dev->stream[0].lstStreamWnd.append(s);
  }

  DeviceRegistry registry;
  DevInfoPtr dev;
  std::vector<vidaplay::testsrc::EncodedFrame> frames;
  int port = 0;
  std::atomic<bool> stop{false};
  std::thread feeder;
};

}  // namespace

// A pane deleted while it is still listed on its stream and pictures keep
// coming (a page torn down without stopping its stream): deleting it waits
// for the picture it is drawing and no picture reaches it after, while the
// pane beside it plays on. Heap sinks, so the sanitizer build sees any use
// after the delete.
TEST_F(DecodedStream, ASinkDeletedWhileFramesArriveGetsNoCallAfterItsRemoval) {
  Witness witness;
  auto *keeper = new SlowSink(&witness);
  attach(keeper);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    auto *goer = new SlowSink(&witness);
    attach(goer);
    ASSERT_TRUE(waitUntil([&] { return goer->pictures.load() >= 2; })) << "no picture from the decode thread";
    delete goer;  // still in the list: only its removal guards it
    EXPECT_EQ(VideoSink::deliver(goer, VideoPicture()), -1) << "a picture still reaches a deleted pane";
  }
  // The decoder goes on past the stale entries, the pane beside them plays on.
  const int before = keeper->pictures.load();
  EXPECT_TRUE(waitUntil([&] { return keeper->pictures.load() >= before + 5; })) << "the other pane stopped";
  delete keeper;
  EXPECT_EQ(witness.lateCalls.load(), 0);
  EXPECT_EQ(witness.removedWhileDrawing.load(), 0);
}

namespace {

// Counts its pictures; made into fixed storage so that a later one takes the
// same address.
class CountingSink : public VideoSink {
 public:
  ~CountingSink() override { detachSink(); }
  int takePicture(const VideoPicture &) override {
    pictures++;
    return 0;
  }
  std::atomic<int> pictures{0};
};

}  // namespace

// A pane deleted while still on its stream leaves its entry behind; a pane
// made afterwards at the same address is another pane: the decoder, which
// runs on past the entry, hands it nothing of that stream.
TEST_F(DecodedStream, ASinkMadeWhereADeletedListedOneWasGetsNoneOfItsPictures) {
  alignas(CountingSink) unsigned char storage[sizeof(CountingSink)];
  auto *old = new (storage) CountingSink;
  attach(old);
  CountingSink keeper;
  attach(&keeper);
  ASSERT_TRUE(waitUntil([&] { return old->pictures.load() >= 2; })) << "no picture from the decode thread";
  old->~CountingSink();  // still listed
  auto *fresh = new (storage) CountingSink;
  ASSERT_EQ(static_cast<void *>(fresh), static_cast<void *>(old));
  const int before = keeper.pictures.load();
  ASSERT_TRUE(waitUntil([&] { return keeper.pictures.load() >= before + 8; })) << "the stream stopped";
  EXPECT_EQ(fresh->pictures.load(), 0) << "the new sink got the stream its address was listed on";
  {
    QMutexLocker l(&dev->stream[0].mtxStreamWnd);
    EXPECT_FALSE(dev->stream[0].lstStreamWnd.contains(fresh)) << "the old entry matches the new sink";
  }
  fresh->~CountingSink();
}

namespace {

class SelfRemovingSink : public VideoSink {
 public:
  int takePicture(const VideoPicture &) override {
    ++calls;
    detachSink();  // from inside its own call: must not wait for itself
    return 0;
  }
  int calls = 0;
};

class StateLog : public VideoSink {
 public:
  ~StateLog() override { detachSink(); }
  int takePicture(const VideoPicture &) override { return 0; }
  void streamStateChanged(VideoStreamState s) override {
    std::lock_guard<std::mutex> l(m);
    log.push_back(s == VideoStreamState::Joined ? "joined" : "left");
  }
  std::vector<std::string> take() {
    std::lock_guard<std::mutex> l(m);
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }
  std::mutex m;
  std::vector<std::string> log;
};

int okAddWatch(const char *, int, int, int) { return 0; }
int okStopWatchStream(const char *, int) { return 0; }

// The live manager on fake SDK calls (no device) with one cloud camera in
// the registry: every watch opens, stopWatch is the call that closes one.
struct FakeCloudLive {
  FakeCloudLive(const char *cloudId, int (*stopWatch)(const char *, int)) : host(&registry), id(cloudId) {
    OrvalinkCalls c{};
    c.addWatch = okAddWatch;
    c.stopWatchStream = stopWatch;
    setOrvalinkCalls(c);
    vm = std::make_unique<VideoManagement>();
    d = makeDevInfo();
    d->type = DEV_KIND_CLOUD;
    fitText(d->key, cloudId);
    fitText(d->devId, cloudId);
    registry.addDevInfo(id, d);
  }
  ~FakeCloudLive() {
    registry.delDevInfo(id);
    d.reset();
    vm.reset();
    resetSdkCalls();
  }
  DeviceRegistry registry;
  DeviceHostScope host;
  QString id;
  std::unique_ptr<VideoManagement> vm;
  DevInfoPtr d;
};

}  // namespace

TEST(VideoSinkGuard, DeliveryReachesOnlyAttachedSinks) {
  YuvFrameInfo f{};
  f.mediaKind = VP_MEDIA_VIDEO;
  f.width = 8;
  f.height = 4;
  f.pitch[0] = 8;
  f.pitch[1] = 8;  // two planes: NV12
  f.timeStamp = 1234;
  const VideoPicture p = VideoPicture::of(&f);
  EXPECT_EQ(p.format, 0);
  EXPECT_EQ(p.timeStamp, 1234u);
  EXPECT_EQ(VideoSink::deliver(nullptr, p), -1);

  SelfRemovingSink self;
  EXPECT_EQ(VideoSink::deliver(&self, p), 0);
  EXPECT_EQ(VideoSink::deliver(&self, p), -1) << "a sink may leave from inside its own call";
  EXPECT_EQ(VideoSink::deliverState(&self, VideoStreamState::Left), -1);
  EXPECT_EQ(self.calls, 1);
}

// What a live sink hears as the manager moves it between streams (fake SDK
// calls: no device).
TEST(VideoSinkStates, SinksHearWhenTheyJoinAndLeaveAStream) {
  FakeCloudLive live("5151", okStopWatchStream);
  VideoManagement &vm = *live.vm;
  const DevInfoPtr &d = live.d;
  {
    StateLog a, b, stranger;
    using Log = std::vector<std::string>;

    ASSERT_EQ(vm.startVideo(d.get(), &a, 0), 0);
    EXPECT_EQ(a.take(), Log({"joined"}));
    ASSERT_EQ(vm.startVideo(d.get(), &a, 0), 0);
    EXPECT_EQ(a.take(), Log()) << "already on the stream";
    ASSERT_EQ(vm.switchStream(d.get(), &a, 1), 0);
    EXPECT_EQ(a.take(), Log({"left", "joined"}));
    ASSERT_EQ(vm.startVideo(d.get(), &b, 1), 0);
    ASSERT_EQ(vm.switchAllStream(d.get(), 0), 0);
    EXPECT_EQ(a.take(), Log({"left", "joined"}));
    EXPECT_EQ(b.take(), Log({"joined", "left", "joined"}));
    ASSERT_EQ(vm.replaceStreamWnd(d.get(), &b, &stranger, 0), 0);
    EXPECT_EQ(b.take(), Log({"left"}));
    EXPECT_EQ(stranger.take(), Log({"joined"}));
    EXPECT_EQ(vm.stopVideo(d.get(), &b, 0, false), 0);
    EXPECT_EQ(b.take(), Log()) << "not on the stream any more";
    EXPECT_EQ(vm.stopVideo(d.get(), &a, 0, false), 0);
    EXPECT_EQ(vm.stopVideo(d.get(), &stranger, 0, false), 0);
    EXPECT_EQ(a.take(), Log({"left"}));
    EXPECT_EQ(stranger.take(), Log({"left"}));
    EXPECT_EQ(d->stream[0].iStreamHandle, 0);
  }
}

namespace {
int g_stopWatchCalls = 0;
int countStopWatchStream(const char *, int) {
  ++g_stopWatchCalls;
  return 0;
}
}  // namespace

// The live manager with a pane deleted while it was on a stream, and a new
// pane at its address: the new one joins as a stranger (it hears Joined, its
// hidden state is its own), the dead entry is dropped at the list's next
// change, and once the last live pane leaves the stream closes.
TEST(VideoSinkStates, AnEntryOfADeletedSinkNeitherMatchesNorHoldsTheStream) {
  FakeCloudLive live("5252", countStopWatchStream);
  VideoManagement &vm = *live.vm;
  const DevInfoPtr &d = live.d;
  g_stopWatchCalls = 0;
  {
    using Log = std::vector<std::string>;
    alignas(StateLog) unsigned char storage[sizeof(StateLog)];
    StateLog other;

    auto *old = new (storage) StateLog;
    ASSERT_EQ(vm.startVideo(d.get(), old, 0), 0);
    ASSERT_EQ(vm.startVideo(d.get(), &other, 0), 0);
    VideoManagement::setWindowShown(old, false);
    old->~StateLog();  // deleted without leaving
    auto *fresh = new (storage) StateLog;
    ASSERT_EQ(static_cast<void *>(fresh), static_cast<void *>(old));
    EXPECT_TRUE(VideoManagement::isWindowShown(fresh)) << "the new sink inherited the hidden state";

    ASSERT_EQ(vm.startVideo(d.get(), fresh, 0), 0);
    EXPECT_EQ(fresh->take(), Log({"joined"})) << "taken for the deleted sink already on the stream";
    {
      QMutexLocker l(&d->stream[0].mtxStreamWnd);
      EXPECT_EQ(d->stream[0].lstStreamWnd, (QList<VideoSinkRef>{&other, fresh}));
    }
    EXPECT_EQ(vm.stopVideo(d.get(), fresh, 0, false), 0);
    EXPECT_EQ(fresh->take(), Log({"left"}));
    EXPECT_NE(d->stream[0].iStreamHandle, 0) << "closed while another pane watches";

    // Deleted while listed, as the only other pane: the last live pane's
    // leaving closes the stream.
    fresh->~StateLog();
    fresh = new (storage) StateLog;
    ASSERT_EQ(vm.startVideo(d.get(), fresh, 0), 0);
    fresh->~StateLog();
    EXPECT_EQ(vm.stopVideo(d.get(), &other, 0, false), 0);
    EXPECT_EQ(d->stream[0].iStreamHandle, 0) << "the dead entry kept the stream open";
    EXPECT_EQ(g_stopWatchCalls, 1);
    EXPECT_TRUE(d->stream[0].lstStreamWnd.isEmpty());
  }
}
