// Talk-back end to end: a 1 kHz tone through AudioInput (fake microphone),
// G.711 encoding and the device layer, received by the device simulator.
#include <gtest/gtest.h>

#include "core/dev_info.h"
#include "devsim_process.h"
#include "render/audio/audio_input.h"
#include "render_test_util.h"
#include "vidaplay/test_source.h"

namespace {

TEST(TalkBackToDevsim, ToneArrivesInOrder) {
  oltest::fastSettings();
  const std::string pw = oltest::passwordFile("talk-secret-1");
  oltest::Devsim sim;
  ASSERT_TRUE(sim.start({"--device", "id=CAM1,type=camera,user=admin,password-file=" + pw + ",audio=g711a",
                         "--search-port", "0", "--control-port", "0"}));
  const int lh = OL_Loc_LoginEx("127.0.0.1", sim.port("CAM1"), "admin", "talk-secret-1", 0, "", -1);
  ASSERT_GT(lh, 0);
  ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(lh) == 1; }, 10000));
  ASSERT_EQ(0, OL_Loc_StartSpeak(lh, 0));
  ASSERT_TRUE(waitUntil([&] { return sim.stat("CAM1", "talk_starts") == 1; }));

  ORV_DEV_INFO dev;
  dev.type = DEV_KIND_LOCAL;
  dev.loginHandle = lh;
  rt::FakeBackend backend;
  AudioInput input(nullptr, &backend);  // the default sender: the device layer
  TalkAudioParam p;
  p.devices = &dev;
  p.count = 1;
  p.audioType = 0;
  p.sampleRate = 8000;
  p.channels = 1;
  ASSERT_EQ(0, input.initializeAudio(p));
  const auto tone = vidaplay::testsrc::makeTone(1000, 8000, 16000);  // 2 s
  const QByteArray bytes = rt::pcmBytes(tone);
  for (int off = 0; off < bytes.size(); off += 3200) backend.mic.push(bytes.mid(off, 3200));
  // 32000 bytes in 2048-byte blocks: 15 frames.
  ASSERT_TRUE(waitUntil([&] { return sim.stat("CAM1", "talk_frames") >= 15; }, 10000))
      << sim.control("stats CAM1");
  EXPECT_EQ(0, sim.stat("CAM1", "talk_seq_errors"));
  EXPECT_NEAR(1000.0, sim.statDouble("CAM1", "talk_freq"), 20.0);
  EXPECT_GT(sim.statDouble("CAM1", "talk_rms"), 1000.0);
  input.stop();
  OL_Loc_StopSpeak(lh, 0);
  OL_Loc_Logout(lh);
}

}  // namespace
