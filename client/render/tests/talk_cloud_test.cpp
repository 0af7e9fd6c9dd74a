// Talk-back with a cloud device: the default sender opens the talk by cloud
// ID, AudioInput's G.711 frames go out by ID, and the device behind the local
// cloud's directory (a devsim camera) counts and measures them.
#include <gtest/gtest.h>

#include "cloud_fixture.h"  // platform/orvalink/tests
#include "core/dev_info.h"
#include "devsim_process.h"
#include "render/audio/audio_input.h"
#include "render_test_util.h"
#include "vidaplay/test_source.h"

namespace {

class CloudTalkTest : public cloudtest::CloudFixture {
 protected:
  void SetUp() override {
    oltest::fastSettings();
    pw = oltest::passwordFile("pw-cloud");
    ASSERT_TRUE(sim.start({"--device", "id=CAM9,type=camera,password-file=" + pw + ",audio=g711a", "--device",
                           "id=NVR9,type=nvr,channels=2,password-file=" + pw + ",audio=none"}));
    startCloud();
    const std::string dir = "{\"1001\":{\"host\":\"127.0.0.1\",\"port\":" + std::to_string(sim.port("CAM9")) +
                            "},\"1002\":{\"host\":\"127.0.0.1\",\"port\":" + std::to_string(sim.port("NVR9")) + "}}";
    ASSERT_EQ(cloud.Post("/_control/directory", dir).status, 200);
    cloudtest::AuxLog::instance().install();
    signIn();
    // The account's device list gives the device logins the directory leaves out.
    ASSERT_EQ(cloudtest::loadAccountDevices(), 0);
  }
  void TearDown() override {
    CloudFixture::TearDown();
    sim.stop();
  }
  oltest::Devsim sim;
  std::string pw;
};

TEST_F(CloudTalkTest, ToneReachesTheCloudCameraByItsId) {
  ORV_DEV_INFO dev;
  dev.type = DEV_KIND_CLOUD;
  fitText(dev.key, "1001");
  fitText(dev.devId, "1001");
  TalkSender *sender = TalkSender::defaultSender();
  ASSERT_EQ(0, sender->startTalk(&dev));
  ASSERT_TRUE(waitUntil([&] { return sim.stat("CAM9", "talk_starts") == 1; }));
  // The device's answer: talk-back opened, in G.711 at 8 kHz.
  ASSERT_TRUE(waitUntil(
      [] { return !cloudtest::AuxLog::instance().ofType(OL_AUX_TALK_START, "1001").empty(); }));
  OL_TALK_ANSWER t;
  std::memcpy(&t, cloudtest::AuxLog::instance().ofType(OL_AUX_TALK_START, "1001")[0].data.data(), sizeof t);
  ASSERT_EQ(t.result, 0);

  rt::FakeBackend backend;
  AudioInput input(nullptr, &backend);  // the default sender
  TalkAudioParam p;
  p.devices = &dev;
  p.count = 1;
  p.audioType = 0;
  p.sampleRate = t.sampleRate;
  p.channels = t.channels;
  ASSERT_EQ(0, input.initializeAudio(p));
  const auto tone = vidaplay::testsrc::makeTone(1000, 8000, 16000);  // 2 s
  const QByteArray bytes = rt::pcmBytes(tone);
  for (int off = 0; off < bytes.size(); off += 3200) backend.mic.push(bytes.mid(off, 3200));
  // 32000 bytes in 2048-byte blocks: 15 frames, in order, the tone intact.
  ASSERT_TRUE(waitUntil([&] { return sim.stat("CAM9", "talk_frames") >= 15; }))
      << sim.control("stats CAM9");
  EXPECT_EQ(0, sim.stat("CAM9", "talk_seq_errors"));
  EXPECT_NEAR(1000.0, sim.statDouble("CAM9", "talk_freq"), 20.0);
  EXPECT_GT(sim.statDouble("CAM9", "talk_rms"), 1000.0);
  input.stop();

  ASSERT_EQ(0, sender->stopTalk(&dev));
  ASSERT_TRUE(waitUntil([&] { return sim.stat("CAM9", "talk_stops") == 1; }));
  EXPECT_EQ(sim.stat("CAM9", "talk_frames"), 15);
}

TEST_F(CloudTalkTest, ACloudNvrChannelIsTalkedToByItsKeyAndRefusesWithoutAudio) {
  ORV_DEV_INFO ch;
  ch.type = DEV_KIND_CLOUD_NVR;
  ch.channelNo = 2;
  fitText(ch.key, "1002-CH-2");
  fitText(ch.devId, "1002");
  TalkSender *sender = TalkSender::defaultSender();
  ASSERT_EQ(0, sender->startTalk(&ch));
  // The NVR has no audio: the answer names the channel's key and says no.
  ASSERT_TRUE(waitUntil(
      [] { return !cloudtest::AuxLog::instance().ofType(OL_AUX_TALK_START, "1002-CH-2").empty(); }));
  OL_TALK_ANSWER t;
  std::memcpy(&t, cloudtest::AuxLog::instance().ofType(OL_AUX_TALK_START, "1002-CH-2")[0].data.data(), sizeof t);
  EXPECT_NE(t.result, 0);
  EXPECT_EQ(sim.stat("NVR9", "talk_frames"), 0);
  EXPECT_EQ(sender->startTalk(nullptr), -1);
  TalkFrame f;
  EXPECT_EQ(sender->sendTalkData(nullptr, f), -1);
}

}  // namespace
