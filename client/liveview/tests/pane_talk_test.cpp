// Talk-back and sound: the talk state machine 0 / 2 / 3 / 1 with the device's
// answers as the grid hands them on, its refusals and time-outs, and the
// one-pane-at-a-time sound.
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

#include "core/device_registry.h"
#include "core/globals.h"
#include "device/device_host.h"
#include "device/live/video_management.h"
#include "liveview/video_form_d3d.h"
#include "liveview/video_record_status.h"
#include <QLabel>
#include <QSet>
#include <QSignalSpy>

#include "widgets/message_box.h"
#include "pane_test_support.h"

using namespace pt;

class TalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Commands::get().install();
    LivePane::setServices(&vm, nullptr);
    DeviceHost::instance().setRegistry(&registry);
    for (int i = 0; i < 2; ++i) {
      panes[i] = std::make_unique<VideoForm_D3D>(nullptr, i);
      panes[i]->setGrid(&grid);
      grid.panes.push_back(panes[i].get());
    }
    cam = device(DEV_KIND_LOCAL, "127.0.0.1:9100", "CAM1");
    cam->capAudioSupport = true;
    cam->loginHandle = 11;
    ASSERT_EQ(registry.addDevInfo(fieldText(cam->key), cam), 0);
  }
  void TearDown() override {
    for (auto &p : panes) p.reset();
    DeviceHost::instance().setRegistry(nullptr);
    LivePane::setServices(nullptr, nullptr);
    resetPaneCommandCalls();
  }
  VideoManagement vm;
  DeviceRegistry registry;
  FakeGrid grid;
  std::unique_ptr<VideoForm_D3D> panes[2];
  DevInfoPtr cam;
  ModalCloser closer;
};

TEST_F(TalkTest, AcceptedTalkRunsThroughItsStatesWithTheDevicesAnswers) {
  VideoForm_D3D &p = *panes[0];
  p.setDevice(cam.get());
  EXPECT_EQ(p.startTalk(), 0);
  EXPECT_EQ(cam->talkState, 2);
  EXPECT_EQ(Commands::get().count("locStartSpeak"), 1);
  EXPECT_EQ(Commands::get().calls.back().handle, 11);
  // A second start while the answer is awaited sends nothing.
  EXPECT_EQ(p.startTalk(), 0);
  EXPECT_EQ(Commands::get().count("locStartSpeak"), 1);
  // Stop while only requested does nothing either.
  EXPECT_EQ(p.stopTalk(), 0);
  EXPECT_EQ(Commands::get().count("locStopSpeak"), 0);
  // The device confirms (the grid calls setTalkStatus on the opened answer).
  p.setTalkStatus(true);
  EXPECT_EQ(cam->talkState, 3);
  EXPECT_FALSE(p.talkTimer()->isActive());
  EXPECT_FALSE(p.recordStatus()->m_lbStatus_Talk->isHidden());
  EXPECT_TRUE(p.isTalking());
  // Closing: the stop request goes out, then the close answer or the pane's
  // wait for it (within the layer's time) end it.
  EXPECT_EQ(p.stopTalk(), 0);
  EXPECT_EQ(cam->talkState, 1);
  EXPECT_EQ(p.talkTimer()->interval(), std::min(LivePane::talkOpenTimeoutMs(), LivePane::kTalkStopWaitMs));
  EXPECT_TRUE(p.talkTimer()->isActive());
  p.talkTimer()->start(0);
  ASSERT_TRUE(waitUntil([&] { return cam->talkState == 0; }));
  EXPECT_EQ(p.talkChannel(), -1);
  EXPECT_TRUE(p.recordStatus()->m_lbStatus_Talk->isHidden());
  EXPECT_TRUE(closer.texts.empty());
  p.setDevice(nullptr);
}

TEST_F(TalkTest, AnUnansweredRequestEndsAfterItsTimeOut) {
  VideoForm_D3D &p = *panes[0];
  p.setDevice(cam.get());
  ASSERT_EQ(p.startTalk(), 0);
  ASSERT_EQ(cam->talkState, 2);
  ASSERT_TRUE(p.talkTimer()->isActive());
  EXPECT_EQ(p.talkTimer()->interval(), LivePane::talkOpenTimeoutMs());
  p.talkTimer()->start(0);
  ASSERT_TRUE(waitUntil([&] { return cam->talkState == 0; }));
  EXPECT_EQ(Commands::get().count("locStopSpeak"), 1);
  EXPECT_TRUE(waitUntil([&] { return p.messageBox()->isVisible(); }, 2000));
  // A new talk can start at once.
  EXPECT_EQ(p.startTalk(), 0);
  EXPECT_EQ(cam->talkState, 2);
  p.setTalkStatus(false);
  p.setDevice(nullptr);
}

TEST_F(TalkTest, RefusalsLeaveTheTalkIdle) {
  VideoForm_D3D &p = *panes[0];
  p.setDevice(cam.get());
  Commands::get().speakResult = -9;
  EXPECT_EQ(p.startTalk(), -9);
  EXPECT_EQ(cam->talkState, 0);
  EXPECT_EQ(p.talkChannel(), -1);
  EXPECT_EQ(Commands::get().count("locStopSpeak"), 1);  // the failed start is undone
  Commands::get().speakResult = 0;
  // A device whose talk is confirmed but refuses the stop keeps talking.
  ASSERT_EQ(p.startTalk(), 0);
  p.setTalkStatus(true);
  Commands::get().stopResult = -3;
  EXPECT_EQ(p.stopTalk(), -3);
  EXPECT_EQ(cam->talkState, 3);
  Commands::get().stopResult = 0;
  p.setTalkStatus(false);
  // Without audio there is no intercom.
  cam->capAudioSupport = false;
  EXPECT_EQ(p.startTalk(), -1);
  EXPECT_EQ(cam->talkState, 0);
  // A shared cloud camera without the intercom right.
  DevInfoPtr shared = device(DEV_KIND_CLOUD, "5005", "5005");
  shared->capAudioSupport = true;
  fitText(shared->sharePermission, "003");
  p.setDevice(shared.get());
  closer.texts.clear();
  EXPECT_EQ(p.startTalk(), -1);
  ASSERT_EQ(closer.texts.size(), 1u);
  EXPECT_EQ(closer.texts[0], "No intercom permission");
  EXPECT_EQ(Commands::get().count("startSpeak"), 0);
  p.setDevice(nullptr);
}

// The device layer holds a talk-back start back while the device's answer to
// an earlier one is awaited (it names no request): the pane says so, stays
// idle and sends no stop, on both roads.
TEST_F(TalkTest, AStartHeldBackForTheLastAnswerSaysWhy) {
  DevInfoPtr cloudCam = device(DEV_KIND_CLOUD, "5006", "5006");
  cloudCam->capAudioSupport = true;
  cloudCam->isBinder = 1;
  ASSERT_EQ(registry.addDevInfo(fieldText(cloudCam->key), cloudCam), 0);
  struct Road {
    ORV_DEV_INFO *dev;
    const char *start, *stop;
  } roads[] = {{cam.get(), "locStartSpeak", "locStopSpeak"}, {cloudCam.get(), "startSpeak", "stopSpeak"}};
  VideoForm_D3D &p = *panes[0];
  for (const Road &road : roads) {
    SCOPED_TRACE(road.start);
    p.setDevice(road.dev);
    Commands::get().calls.clear();
    Commands::get().speakResult = OL_ERR_STATE;
    p.messageBox()->hide();
    EXPECT_EQ(p.startTalk(), OL_ERR_STATE);
    EXPECT_EQ(road.dev->talkState, 0);
    EXPECT_FALSE(p.talkTimer()->isActive());
    EXPECT_EQ(Commands::get().count(road.start), 1);
    EXPECT_EQ(Commands::get().count(road.stop), 0);
    EXPECT_TRUE(p.messageBox()->isVisible());
    EXPECT_EQ(p.messageBox()->text().toStdString(),
              "The device has not answered the last intercom request yet; please try again in a moment.");
    Commands::get().speakResult = 0;
    p.setDevice(nullptr);
  }
}

// What the layer says of a stop, and of a request it did not take: a stop
// while one is out to the device already closes the talk with that one's
// answer, saying nothing wrong; a start or a stop the cloud's full queue did
// not take says so in its own words (a start is then not undone with a stop:
// nothing was sent).
TEST_F(TalkTest, AStopOrStartTheLayerHoldsBackOrDidNotTakeSaysWhatHappened) {
  DevInfoPtr cloudCam = device(DEV_KIND_CLOUD, "5007", "5007");
  cloudCam->capAudioSupport = true;
  cloudCam->isBinder = 1;
  ASSERT_EQ(registry.addDevInfo(fieldText(cloudCam->key), cloudCam), 0);
  VideoForm_D3D &p = *panes[0];
  p.setDevice(cloudCam.get());
  const std::string queueFull = "Too many requests are waiting for the cloud; this one was not sent.";
  struct Case {
    const char *name;
    int stopResult;
    int stopReturns;
    int stateAfter;
    const char *told;  // null: nothing
  } cases[] = {
      {"a stop out already", OL_ERR_STATE, 0, 1, nullptr},
      {"the queue full", OL_ERR_QUEUE_FULL, OL_ERR_QUEUE_FULL, 3, queueFull.c_str()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(p.startTalk(), 0);
    p.setTalkStatus(true);
    p.messageBox()->hide();
    Commands::get().stopResult = c.stopResult;
    EXPECT_EQ(p.stopTalk(), c.stopReturns);
    EXPECT_EQ(cloudCam->talkState, c.stateAfter);
    if (c.told) {
      EXPECT_TRUE(p.messageBox()->isVisible());
      EXPECT_EQ(p.messageBox()->text().toStdString(), c.told);
    } else {
      EXPECT_FALSE(p.messageBox()->isVisible()) << p.messageBox()->text().toStdString();
      EXPECT_TRUE(p.talkTimer()->isActive());
      EXPECT_EQ(p.talkTimer()->interval(), std::min(LivePane::talkOpenTimeoutMs(), LivePane::kTalkStopWaitMs));
    }
    Commands::get().stopResult = 0;
    p.setTalkStatus(false);
  }

  Commands::get().calls.clear();
  Commands::get().speakResult = OL_ERR_QUEUE_FULL;
  p.messageBox()->hide();
  EXPECT_EQ(p.startTalk(), OL_ERR_QUEUE_FULL);
  EXPECT_EQ(cloudCam->talkState, 0);
  EXPECT_FALSE(p.talkTimer()->isActive());
  EXPECT_EQ(Commands::get().count("stopSpeak"), 0) << "a start never sent was undone";
  EXPECT_TRUE(p.messageBox()->isVisible());
  EXPECT_EQ(p.messageBox()->text().toStdString(), queueFull);
  Commands::get().speakResult = 0;
  p.setDevice(nullptr);
}

TEST_F(TalkTest, NvrChannelTalksWithTheNvrRecord) {
  DevInfoPtr nvr = device(DEV_KIND_LOCAL_NVR, "127.0.0.1:9200", "NVR1");
  nvr->loginHandle = 21;
  ASSERT_EQ(registry.addDevInfo(fieldText(nvr->key), nvr), 0);
  DevInfoPtr ch3 = device(DEV_KIND_LOCAL_NVR, "127.0.0.1:9200", "NVR1");
  ch3->channelNo = 3;
  ch3->loginHandle = 21;
  VideoForm_D3D &p = *panes[0];
  p.setDevice(ch3.get());
  EXPECT_EQ(p.startTalk(), 0);
  EXPECT_EQ(p.talkChannel(), 3);
  EXPECT_EQ(Commands::get().calls.back().handle, 21);
  EXPECT_TRUE(nvr->capAudioSupport);
  p.setTalkStatus(false);
  // A channel of an NVR the registry does not hold has no talk-back.
  DevInfoPtr stray = device(DEV_KIND_LOCAL_NVR, "127.0.0.1:9300", "NVR9");
  stray->channelNo = 1;
  p.setDevice(stray.get());
  EXPECT_EQ(p.startTalk(), -1);
  p.setDevice(nullptr);
}

TEST_F(TalkTest, IntercomCloseClosesTheTalkAndTheSound) {
  VideoForm_D3D &p = *panes[0];
  p.setDevice(cam.get());
  ASSERT_EQ(p.startTalk(), 0);
  p.setTalkStatus(true);
  grid.setGridSoundOn(true);  // sound of another pane
  QMetaObject::invokeMethod(&p, "onMenuActTalkClose");
  EXPECT_EQ(grid.closeSoundCalls, 1);
  EXPECT_EQ(grid.stopAllTalkCalls, 1);
  EXPECT_EQ(cam->talkState, 1);  // the stop request went out
  EXPECT_EQ(Commands::get().count("locStopSpeak"), 1);
  p.setTalkStatus(false);
  p.setDevice(nullptr);
}

// Intercom > Close while the device has not answered yet ends the request
// as asked; it is not told as a failure to open ("Failed to open the
// talkback!" showed for the user's own close).
TEST_F(TalkTest, IntercomCloseOfAnUnansweredRequestEndsItWithoutAFailure) {
  VideoForm_D3D &p = *panes[0];
  p.setDevice(cam.get());
  ASSERT_EQ(p.startTalk(), 0);
  ASSERT_EQ(cam->talkState, 2);
  QMetaObject::invokeMethod(&p, "onMenuActTalkClose");
  waitUntil([] { return false; }, 200);  // whatever the close queued runs
  EXPECT_EQ(cam->talkState, 0);
  EXPECT_FALSE(p.talkTimer()->isActive());
  EXPECT_EQ(Commands::get().count("locStopSpeak"), 1) << "the device's side of the request is closed";
  EXPECT_FALSE(p.messageBox()->isVisible()) << p.messageBox()->text().toStdString();
  // The device can be asked again at once.
  EXPECT_EQ(p.startTalk(), 0);
  EXPECT_EQ(cam->talkState, 2);
  p.setTalkStatus(false);
  p.setDevice(nullptr);
}

TEST_F(TalkTest, OnlyOnePanePlaysSound) {
  DevInfoPtr cam2 = device(DEV_KIND_LOCAL, "127.0.0.1:9101", "CAM2");
  cam2->capAudioSupport = true;
  panes[0]->setDevice(cam.get());
  panes[1]->setDevice(cam2.get());
  EXPECT_EQ(panes[0]->openSound(), 0);
  EXPECT_TRUE(panes[0]->isSoundOn());
  EXPECT_EQ(panes[1]->openSound(), 0);
  EXPECT_FALSE(panes[0]->isSoundOn());
  EXPECT_TRUE(panes[1]->isSoundOn());
  EXPECT_TRUE(panes[0]->recordStatus()->m_lbStatus_Voice->isHidden());
  EXPECT_FALSE(panes[1]->recordStatus()->m_lbStatus_Voice->isHidden());
  // No audio header yet: a hint, and 0.
  cam->capAudioSupport = false;
  EXPECT_EQ(panes[0]->openSound(), 0);
  EXPECT_FALSE(panes[0]->isSoundOn());
  EXPECT_TRUE(waitUntil([&] { return panes[0]->messageBox()->isVisible(); }, 2000));
  // While the device talks, no sound opens.
  cam2->talkState = 3;
  panes[1]->closeSound();
  EXPECT_EQ(panes[1]->openSound(), -1);
  cam2->talkState = 0;
  panes[0]->setDevice(nullptr);
  panes[1]->setDevice(nullptr);
}

namespace {
// The live sound as the device layer's sink sees it.
class RecordingSink : public AudioSink {
 public:
  bool output = true;
  int starts = 0;
  bool canPlay() const override { return output; }
  void setAudioFormat(int, int, int) override {}
  void startPlay(int) override { ++starts; }
  void stopPlay(int) override {}
  void setPause(bool) override {}
  void inputData(int, const YuvFrameInfo*) override {}
};
}  // namespace

// Without a sound output device nothing could be heard: the pane says so
// and does not show its sound on (the sound mark showed, nothing played).
TEST_F(TalkTest, SoundWithoutAnOutputDeviceSaysSoAndStaysOff) {
  RecordingSink sink;
  AudioSink* before = DeviceHost::instance().liveAudio();
  DeviceHost::instance().setLiveAudio(&sink);
  VideoForm_D3D &p = *panes[0];
  p.setDevice(cam.get());
  sink.output = false;
  EXPECT_EQ(p.openSound(), -1);
  EXPECT_FALSE(p.isSoundOn());
  EXPECT_FALSE(cam->stream[p.streamIndex()].bSound);
  EXPECT_FALSE(grid.isGridSoundOn());
  EXPECT_TRUE(p.recordStatus()->m_lbStatus_Voice->isHidden());
  EXPECT_EQ(sink.starts, 0);
  EXPECT_TRUE(waitUntil([&] { return p.messageBox()->isVisible(); }, 2000));
  EXPECT_EQ(p.messageBox()->text(), "No sound output device: the sound cannot be played.");
  // With a device the sound opens as before.
  sink.output = true;
  EXPECT_EQ(p.openSound(), 0);
  EXPECT_TRUE(p.isSoundOn());
  EXPECT_TRUE(grid.isGridSoundOn());
  EXPECT_EQ(sink.starts, 1);
  p.closeSound();
  p.setDevice(nullptr);
  DeviceHost::instance().setLiveAudio(before);
}
