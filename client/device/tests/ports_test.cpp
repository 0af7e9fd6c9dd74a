// The decoder port pool and the slow-motion pacer, through a recording fake of
// the player SDK; the PTZ sender's routing through a recording fake of the
// device SDK.
#include <QDateTime>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "core/module_signal_ctrl.h"
#include "device/live/ptz_control.h"
#include "device_test_support.h"

using namespace dt;

namespace {

struct VpLog {
  std::vector<std::string> calls;
  int nextPort = 100;
  int openResult = 0;
  int resetResult = 0;
  int inputs = 0;
};
VpLog g_vp;

int fGetPort() {
  g_vp.calls.push_back("get");
  return g_vp.nextPort++;
}
int fReset(int p) {
  g_vp.calls.push_back("reset " + std::to_string(p));
  return g_vp.resetResult;
}
int fFree(int p) {
  g_vp.calls.push_back("free " + std::to_string(p));
  return 0;
}
int fOpen(int p, const void *, int len, int kind, int) {
  g_vp.calls.push_back("open " + std::to_string(p) + " " + std::to_string(kind) + " " + std::to_string(len));
  return g_vp.openResult;
}
int fCb(int, VP_DecodeCallBack, void *) { return 0; }
int fEv(int, VP_PlayEventCallBack, void *) { return 0; }
int fPlay(int p, void *) {
  g_vp.calls.push_back("play " + std::to_string(p));
  return 0;
}
int fStop(int p) {
  g_vp.calls.push_back("stop " + std::to_string(p));
  return 0;
}
int fInput(int p, const void *, int, int, uint32_t) {
  g_vp.calls.push_back("input " + std::to_string(p));
  return 0;
}

VideoStreamHeader video(const char *codec, int fps, int w = 352) {
  VideoStreamHeader h{};
  std::strncpy(h.codec, codec, sizeof h.codec);
  h.width = w;
  h.height = 288;
  h.frameRate = fps;
  h.frameRateX4 = fps * 4;
  return h;
}
AudioStreamHeader audio(int rate) {
  AudioStreamHeader a{};
  std::strncpy(a.codec, "G711A", sizeof a.codec);
  a.sampleRate = rate;
  a.bitsPerSample = 16;
  a.channels = 1;
  return a;
}

class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pool is process-wide: start from an empty one, whatever an earlier
    // test left in it (with the real player calls, before the fakes).
    pool->stopAll();
    g_vp = VpLog{};
    VidaplayCalls c{};
    c.getPort = fGetPort;
    c.resetPort = fReset;
    c.freePort = fFree;
    c.openStream = fOpen;
    c.setDecodeCallBack = fCb;
    c.setPlayEventCallBack = fEv;
    c.play = fPlay;
    c.stop = fStop;
    c.inputVideoData = fInput;
    setVidaplayCalls(c);
  }
  void TearDown() override {
    pool->stopAll();
    resetSdkCalls();
  }
  PlayManagement *pool = PlayManagement::getInstance();
};

}  // namespace

TEST_F(PoolTest, MatchingHeadersReuseThePortWithoutReopening) {
  const VideoStreamHeader v = video("H264", 25);
  const AudioStreamHeader a = audio(8000);
  const int port = pool->openPlayPort(&v, &a);
  ASSERT_EQ(port, 100);
  EXPECT_EQ(g_vp.calls, (std::vector<std::string>{"get", "open 100 0 316", "open 100 1 56"}));
  pool->freePlayPort(port);
  g_vp.calls.clear();
  EXPECT_EQ(pool->openPlayPort(&v, &a), port);
  EXPECT_EQ(g_vp.calls, (std::vector<std::string>{"reset 100"}));
}

// An idle port the player no longer has (its ports were cleaned up under
// the pool) is not handed out: the stream gets a new port, opened anew.
TEST_F(PoolTest, AnIdlePortThePlayerLostIsDroppedForANewOne) {
  const VideoStreamHeader v = video("H264", 25);
  const AudioStreamHeader a = audio(8000);
  const int lost = pool->openPlayPort(&v, &a);
  pool->freePlayPort(lost);
  g_vp.calls.clear();
  g_vp.resetResult = -1;
  const int port = pool->openPlayPort(&v, &a);
  const std::string n = std::to_string(port);
  EXPECT_NE(port, lost);
  EXPECT_EQ(g_vp.calls, (std::vector<std::string>{"reset " + std::to_string(lost), "get", "open " + n + " 0 316",
                                                  "open " + n + " 1 56"}));
  EXPECT_EQ(pool->record(lost), nullptr);
  EXPECT_EQ(pool->portCount(), 1);
  EXPECT_EQ(pool->idleCount(), 0);
}

TEST_F(PoolTest, VideoMatchWinsOverAudioMatchAndOnlyTheRestIsReopened) {
  const VideoStreamHeader v1 = video("H264", 25), v2 = video("H265", 25);
  const AudioStreamHeader a1 = audio(8000), a2 = audio(16000);
  const int p1 = pool->openPlayPort(&v1, &a2);  // video matches later
  const int p2 = pool->openPlayPort(&v2, &a1);  // audio matches later
  pool->freePlayPort(p2);
  pool->freePlayPort(p1);
  g_vp.calls.clear();
  EXPECT_EQ(pool->openPlayPort(&v1, &a1), p1);
  EXPECT_EQ(g_vp.calls, (std::vector<std::string>{"reset " + std::to_string(p1), "open " + std::to_string(p1) + " 1 56"}));
}

TEST_F(PoolTest, PacerRateFromHeaderAndFailedOpensStayIdle) {
  const VideoStreamHeader slow = video("H264", 1), bogus = video("H264", 100000);
  const int p = pool->openPlayPort(&slow, nullptr);
  EXPECT_EQ(pool->record(p)->pPacer->frameRate(), 3);
  const int q = pool->openPlayPort(&bogus, nullptr);
  EXPECT_EQ(pool->record(q)->pPacer->frameRate(), LowMultipleManager::kMaxFrameRate);
  pool->record(q)->pPacer->setSpeed(-2);
  EXPECT_GE(pool->record(q)->pPacer->sleepMs(), 1);  // never a busy loop
  pool->record(q)->pPacer->setSpeed(0);

  g_vp.openResult = -3;
  const VideoStreamHeader other = video("MJPEG", 25);
  EXPECT_EQ(pool->openPlayPort(&other, nullptr), 0);
  EXPECT_EQ(pool->idleCount(), 1);
}

TEST_F(PoolTest, OversizedCodecDataIsRefused) {
  OL_STREAM_VIDEO_DESC part{};
  std::strcpy(part.codec, "H264");
  part.codecDataLength = 300;
  EXPECT_EQ(pool->getPlayPort(&part, nullptr), 0);
  part.codecDataLength = -1;
  EXPECT_EQ(pool->getPlayPort(&part, nullptr), 0);
  EXPECT_TRUE(g_vp.calls.empty());
  VideoStreamHeader out;
  part.codecDataLength = 4;
  part.frameRate = 20;
  ASSERT_TRUE(videoHeaderFromPart(&part, &out));
  EXPECT_EQ(out.frameRateX4, 80);
  OL_STREAM_AUDIO_DESC ap{};
  ap.frameSamples = 11;
  ap.bitRate = 22;
  AudioStreamHeader ah;
  audioHeaderFromPart(&ap, &ah);
  EXPECT_EQ(ah.bitRate, 22);  // the part's word at 272 comes first
  EXPECT_EQ(ah.extra, 11);
}

TEST_F(PoolTest, StartOnceFreeEdgeCasesAndStopAll) {
  const VideoStreamHeader v = video("H264", 25);
  const int p = pool->openPlayPort(&v, nullptr);
  g_vp.calls.clear();
  pool->startPlay(p, 0);
  pool->startPlay(p, 0);
  EXPECT_EQ(std::count(g_vp.calls.begin(), g_vp.calls.end(), "play " + std::to_string(p)), 1);
  g_vp.calls.clear();
  pool->freePlayPort(0);
  pool->freePlayPort(-5);
  EXPECT_TRUE(g_vp.calls.empty());
  pool->freePlayPort(77);
  EXPECT_EQ(g_vp.calls, (std::vector<std::string>{"free 77"}));
  pool->stopAll();
  g_vp.calls.clear();
  const char b = 0;
  pool->inputVideoData(p, &b, 1, 1, 0);
  EXPECT_EQ(g_vp.calls, (std::vector<std::string>{"input " + std::to_string(p)}));
}

// The ports a stop left idle for reuse are closed (stopped and freed, so
// their decoders go) when every stream stopped; a port in use stays and
// still plays, and a later stream opens a new port.
TEST_F(PoolTest, ReleasingIdlePortsClosesOnlyThePortsNotInUse) {
  const VideoStreamHeader v = video("H264", 25);
  const int inUse = pool->openPlayPort(&v, nullptr);
  const int idle1 = pool->openPlayPort(&v, nullptr);
  const int idle2 = pool->openPlayPort(&v, nullptr);
  pool->freePlayPort(idle1);
  pool->freePlayPort(idle2);
  ASSERT_EQ(pool->idleCount(), 2);
  g_vp.calls.clear();
  EXPECT_EQ(pool->releaseIdlePorts(), 2);
  for (int p : {idle1, idle2}) {
    const std::string n = std::to_string(p);
    EXPECT_NE(std::find(g_vp.calls.begin(), g_vp.calls.end(), "stop " + n), g_vp.calls.end()) << p;
    EXPECT_NE(std::find(g_vp.calls.begin(), g_vp.calls.end(), "free " + n), g_vp.calls.end()) << p;
  }
  EXPECT_EQ(std::count_if(g_vp.calls.begin(), g_vp.calls.end(),
                          [&](const std::string& c) { return c.find(" " + std::to_string(inUse)) != std::string::npos; }),
            0)
      << "the port in use is left alone";
  EXPECT_EQ(pool->idleCount(), 0);
  EXPECT_EQ(pool->portCount(), 1);
  EXPECT_EQ(pool->record(idle1), nullptr);
  EXPECT_NE(pool->record(inUse), nullptr);
  EXPECT_EQ(pool->releaseIdlePorts(), 0);
  g_vp.calls.clear();
  const int next = pool->openPlayPort(&v, nullptr);
  EXPECT_NE(next, idle1);
  EXPECT_NE(next, idle2);
  EXPECT_EQ(g_vp.calls.front(), "get") << "a new port, not a closed one";
}

// ---------------------------------------------------------------------------
// Pacer

namespace {
struct FeedLog {
  std::mutex m;
  std::vector<qint64> times;
  int count() {
    std::lock_guard<std::mutex> l(m);
    return static_cast<int>(times.size());
  }
};
}  // namespace

TEST(Pacer, StretchesArrivalGapsAndAsksForPauseAndResumeOnce) {
  LowMultipleManager pacer;
  pacer.setPort(5);
  FeedLog fed;
  pacer.setFeed([&](int, const void *, int, int, uint32_t) {
    std::lock_guard<std::mutex> l(fed.m);
    fed.times.push_back(QDateTime::currentMSecsSinceEpoch());
    return 0;
  });
  std::vector<bool> seen;
  QObject listener;  // the connection ends with the test
  QObject::connect(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalPausePlay, &listener,
                   [&](int port, bool p) { if (port == 5) seen.push_back(p); });
  pacer.setSpeed(-8);  // marks 500 / 125
  EXPECT_EQ(pacer.highMark(), 500);
  EXPECT_EQ(pacer.lowMark(), 125);
  EXPECT_EQ(pacer.maxGapMs(), 8000);
  pacer.setSpeed(-8);
  EXPECT_EQ(pacer.threadsStarted(), 1);
  const char frame[16] = {};
  EXPECT_FALSE(pacer.queueFrame(frame, 16, 1, 0));  // the first one fixes the reference
  // Frames every 10 ms, fed every 80 ms.
  for (int i = 0; i < 12; ++i) {
    QThread::msleep(10);
    EXPECT_TRUE(pacer.queueFrame(frame, 16, 0, i));
  }
  ASSERT_TRUE(waitUntil([&] { return fed.count() >= 4; }, 5000));
  {
    std::lock_guard<std::mutex> l(fed.m);
    for (size_t i = 1; i < fed.times.size(); ++i) {
      // Stretched to about 80 ms; the upper bound only catches a stall, since a
      // loaded machine can wake the pacer's thread late.
      EXPECT_GE(fed.times[i] - fed.times[i - 1], 60) << i;
      EXPECT_LE(fed.times[i] - fed.times[i - 1], 400) << i;
    }
  }
  // Past the high mark: one pause request.
  for (int i = 0; i < 520; ++i) pacer.queueFrame(frame, 16, 0, i);
  waitUntil([&] { return !seen.empty(); }, 2000);
  ASSERT_EQ(seen, (std::vector<bool>{true}));
  // Back at speed 0: one resume, the queue emptied.
  pacer.setSpeed(0);
  waitUntil([&] { return seen.size() == 2; }, 2000);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  EXPECT_EQ(pacer.queuedFrames(), 0);
  EXPECT_TRUE(waitUntil([&] { return !pacer.running(); }, 2000));
  pacer.setSpeed(-4);
  EXPECT_EQ(pacer.highMark(), 1000);
  EXPECT_EQ(pacer.lowMark(), 250);
  pacer.stop();
}

TEST(Pacer, HardLimitDropsWholeGroupsAndResetGivesNoSignal) {
  LowMultipleManager pacer;
  pacer.setPort(6);
  // The pacer's thread is held in its first feed until after the reset: it
  // plays nothing out meanwhile, so it cannot ask for the feed again (a
  // resume, queued to this thread) and every signal after the reset would be
  // the reset's own.
  std::atomic<bool> hold{true};
  pacer.setFeed([&hold](int, const void *, int, int, uint32_t) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (hold.load() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
  });
  std::vector<bool> seen;
  QObject listener;  // the connection ends with the test
  QObject::connect(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalPausePlay, &listener,
                   [&](int port, bool p) { if (port == 6) seen.push_back(p); });
  pacer.setSpeed(-1);
  const char frame[8] = {};
  pacer.queueFrame(frame, 8, 1, 0);
  // A device that ignores the pause: the queue stays bounded.
  for (int i = 0; i < LowMultipleManager::kHardLimitFrames + 600; ++i) pacer.queueFrame(frame, 8, i % 25 == 0 ? 1 : 0, i);
  EXPECT_LE(pacer.queuedFrames(), LowMultipleManager::kHardLimitFrames);
  EXPECT_GT(pacer.droppedFrames(), 0);
  waitUntil([&] { return !seen.empty(); }, 2000);
  settle(20);  // anything else already queued to this thread
  ASSERT_EQ(seen, (std::vector<bool>{true}));  // the pause, once
  pacer.reset();
  EXPECT_FALSE(pacer.feedPaused());
  EXPECT_EQ(pacer.queuedFrames(), 0);
  settle(50);
  EXPECT_EQ(seen, (std::vector<bool>{true}));  // reset emits nothing
  hold = false;
  pacer.stop();

  LowMultipleManager idle;
  EXPECT_FALSE(idle.queueFrame(frame, 8, 1, 0));  // no port, never queued
  idle.setSpeed(-2);
  EXPECT_FALSE(idle.queueFrame(frame, 8, 1, 0));
  EXPECT_FALSE(idle.queueFrame(frame, 8, 1, 0));
  idle.stop();
}

// A pacer destroyed while its thread is leaving: the thread touches nothing
// of the pacer once stop() may return. Many pacers at once, so that some
// thread is caught between clearing its mark and returning (the sanitizer
// build reports any read of a freed pacer).
TEST(Pacer, DestroyedWhileItsThreadLeavesNothingFreedIsRead) {
  std::vector<std::thread> workers;
  std::atomic<int> rounds{0};
  for (int w = 0; w < 8; ++w) {
    workers.emplace_back([&, w] {
      for (int i = 0; i < 40; ++i) {
        auto pacer = std::make_unique<LowMultipleManager>();
        pacer->setPort(1000 + w);
        pacer->setFeed([](int, const void *, int, int, uint32_t) { return 0; });
        pacer->setSpeed(-2);
        if (i % 2) pacer->setSpeed(0);  // the thread ends by itself, racing the destructor
        pacer.reset();
        ++rounds;
      }
    });
  }
  for (std::thread &t : workers) t.join();
  EXPECT_EQ(rounds.load(), 8 * 40);
}

// ---------------------------------------------------------------------------
// PTZ routing

namespace {
std::vector<std::string> g_ptz;
int fLocPtz(int h, const char *t) {
  g_ptz.push_back("loc " + std::to_string(h) + " " + t);
  return 0;
}
int fPtz(const char *id, const char *t) {
  g_ptz.push_back(std::string("id ") + id + " " + t);
  return 0;
}
int fPtzCh(const char *id, const char *t, int ch) {
  g_ptz.push_back(std::string("idch ") + id + " " + std::to_string(ch) + " " + t);
  return 0;
}
}  // namespace

TEST(Ptz, RoutingAndPrefixByKind) {
  OrvalinkCalls c{};
  c.locSendPTZXml = fLocPtz;
  c.sendPTZXml = fPtz;
  c.sendPTZXmlByChannel = fPtzCh;
  setOrvalinkCalls(c);
  PTZControl ptz;
  struct Case {
    int kind;
    uint64_t feature;
    int channel;
    bool capPtz;
    bool action;
    int result;
    std::string sent;
  } cases[] = {
      {DEV_KIND_LOCAL_NVR, 0, 4, false, false, 0, "loc 7 <channelid>3</channelid>\nX"},
      {DEV_KIND_CLOUD, 0, 0, false, false, 0, "id K X"},
      {DEV_KIND_LOCAL, 0, 0, false, false, 0, "loc 7 <channelid>-1</channelid>\nX"},
      {DEV_KIND_LOCAL, DEV_FEATURE_MULTI_CHANNEL, 1, false, true, -2, ""},
      {DEV_KIND_LOCAL, DEV_FEATURE_MULTI_CHANNEL, 0, false, true, -2, ""},
      {DEV_KIND_LOCAL, DEV_FEATURE_MULTI_CHANNEL, 2, false, true, 0, "loc 7 X"},
      {DEV_KIND_LOCAL, 0, 0, false, true, 0, "loc 7 X"},
      {DEV_KIND_CLOUD_NVR, 0, 2, true, false, 0, "idch K 1 <channelid>1</channelid>\nX"},
      {DEV_KIND_CLOUD_NVR, 0, 2, false, false, 0, "id K <channelid>1</channelid>\nX"},
      {DEV_KIND_LOCAL_NVR, 0, 2, false, true, 0, "loc 7 <channelid>1</channelid>\nX"},
  };
  for (const Case &k : cases) {
    g_ptz.clear();
    DevInfoPtr d = makeDevInfo();
    d->type = k.kind;
    d->feature = k.feature;
    d->channelNo = k.channel;
    d->loginHandle = 7;
    d->capIotPtzControl = k.capPtz;
    fitText(d->key, "K");
    const int r = k.action ? ptz.sendActionCommand(d.get(), "X") : ptz.sendCommand(d.get(), "X");
    EXPECT_EQ(r, k.result) << k.kind << "/" << k.channel;
    EXPECT_EQ(g_ptz.empty() ? std::string() : g_ptz[0], k.sent) << k.kind << "/" << k.channel;
  }
  // Too long with its prefix: refused, nothing sent.
  g_ptz.clear();
  DevInfoPtr d = makeDevInfo();
  d->type = DEV_KIND_LOCAL_NVR;
  d->channelNo = 1;
  EXPECT_EQ(ptz.sendCommand(d.get(), std::string(500, 'a').c_str()), -1);
  EXPECT_TRUE(g_ptz.empty());
  EXPECT_EQ(ptz.sendCommand(nullptr, "X"), -1);
  resetSdkCalls();
}
