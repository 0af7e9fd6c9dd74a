// The alarm pages in the remote configuration dialog, as registered for the
// program: which are filed, what a tree click sends, that only a parsed
// answer 800 shows them, and that leaving the motion page stops its preview.
#include <QComboBox>
#include <QSlider>

#include <gtest/gtest.h>

#include <memory>

#include "al_io_input_widget.h"
#include "al_move_detect_widget.h"
#include "al_support.h"
#include "dialog_support.h"
#include "remotecfg/al_pages.h"
#include "remotecfg/remote_cfg_data.h"

using namespace rct;

namespace {

// Runs the dialog without a device: requests are recorded as lines, and answers are handed
// straight to onDeviceResponse. The page factories and the capability record must be in place
// before the dialog is initialised, because these decide which pages are filed. The factories, the
// store and the capability cache are shared by the whole process, so TearDown destroys the dialog
// first and then empties them for the next test.
class AlarmDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoteConfigSetting::setFactoryModeReader([] { return false; });
    RemoteCfgData::getInstance()->clear();
    registerAlarmConfigPages();
  }
  void TearDown() override {
    dlg.reset();
    RemoteConfigSetting::setFactoryModeReader(nullptr);
    RemoteConfigSetting::clearPageFactories();
    RemoteCfgData::getInstance()->clear();
    DeviceCapabilityCache::getInstance()->handleMap.remove(dev->loginHandle);
  }
  // May be called twice in one test. The new dialog is constructed before reset destroys the old
  // one, so both exist for a moment.
  RemoteConfigSetting* open(const QString& caps) {
    DeviceCapabilityCache::getInstance()->update(dev.get(), capAnswer(caps));
    dlg.reset(new RemoteConfigSetting(nullptr, dev.get(), -1));
    dlg->init(dev.get(), -1);
    return dlg.get();
  }
  void answer(const char* xml, int code = 800) { dlg->onDeviceResponse(dev.get(), xml, packed(code)); }
  DevInfoPtr dev = record(0, 44, "CAMDLG");
  std::unique_ptr<RemoteConfigSetting> dlg;
};

// Sensitivity 33 and LOW-HIGH are the values looked for later, as the slider's position and as
// Normally Open.
const char* const kAnswer =
    "<AlarmConfig><MotionDetectAlarm Enable=\"1\" BlockCount=\"262148\" BlockConfig=\"1111111111111111\" "
    "Sensitivity=\"33\"><EnableTimeList/></MotionDetectAlarm><InputAlarm><AlarmChannel TriggerType=\"LOW-HIGH\" "
    "PortIndex=\"1\" Enable=\"1\" ChannelType=\"alarminput1\"/></InputAlarm></AlarmConfig>";

}  // namespace

TEST_F(AlarmDialog, OnlyAParsedAnswerShowsThePageAndLeavingStopsThePreview) {
  alt::StreamStub streams;
  Requests rq;
  open("gpio_input;gpio_output");
  ASSERT_TRUE(dlg->isFiled(200));
  ASSERT_TRUE(dlg->isFiled(201));
  auto* motion = qobject_cast<AL_MoveDetect_Widget*>(dlg->page(201));
  auto* input = qobject_cast<AL_IOInput_Widget*>(dlg->page(200));
  ASSERT_NE(motion, nullptr);
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(motion->m_title, "Motion Alarm");
  EXPECT_EQ(input->m_title, "IO Input Alarm");

  rq.lines.clear();
  ASSERT_TRUE(dlg->selectPage(201));
  // The motion page asks for 800 before 700, the input page the other way round. Channel -1 is the
  // one the dialog was opened with.
  EXPECT_EQ(rq.lines, QStringList({"get 800 ch-1", "get 700 ch-1"}));
  ASSERT_NE(motion->capability(), nullptr) << "the dialog handed its record";
  // A wrong root or an element without children: the wait page stays.
  answer("<RecordConfig/>");
  answer("<AlarmConfig/>");
  EXPECT_EQ(dlg->shownPage(), dlg->waitPage());
  EXPECT_FALSE(motion->uiBuilt());
  answer(kAnswer);
  EXPECT_EQ(dlg->shownPage(), motion);
  EXPECT_EQ(motion->m_sldSensitivity->value(), 33);
  EXPECT_EQ(streams.calls, QStringList({"start 1"}));

  rq.lines.clear();
  ASSERT_TRUE(dlg->selectPage(200));
  EXPECT_EQ(rq.lines, QStringList({"get 700 ch-1", "get 800 ch-1"}));
  // The preview stops on the selection itself, while the input page is still waiting for its
  // answer.
  EXPECT_EQ(streams.calls, QStringList({"start 1", "stop 1"}));
  EXPECT_EQ(dlg->shownPage(), dlg->waitPage());
  answer(kAnswer);
  EXPECT_EQ(dlg->shownPage(), input);
  EXPECT_EQ(input->m_cbxTriggerType->currentText(), "Normally Open");
  EXPECT_EQ(motion->m_sldSensitivity->value(), 33) << "the motion page is not refreshed while not selected";
}

// The input page needs gpio_input, while the motion page is filed by default and dropped when
// iot_humanoid_alarm is present.
TEST_F(AlarmDialog, WhichAlarmPagesAreFiled) {
  open("");
  EXPECT_FALSE(dlg->isFiled(200));
  EXPECT_TRUE(dlg->isFiled(201));
  open("gpio_input;iot_humanoid_alarm");
  EXPECT_TRUE(dlg->isFiled(200));
  EXPECT_FALSE(dlg->isFiled(201));
}
