// The Audio board input page: a camera board's four controls and an IoT
// board's type list from the answer, the hardware SET texts, and what a save
// asks of the dialog and the device.
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

#include "hw_audio_board_input_widget.h"
#include "nw_test_support.h"
#include "save_answer.h"
#include "widgets/push_button.h"

using namespace nwt;

namespace {

class AudioBoardPage : public ::testing::Test {
 protected:
  void SetUp() override { RemoteCfgData::getInstance()->clear(); }
  void TearDown() override { RemoteCfgData::getInstance()->clear(); }
  HW_Audio_Board_Input_Widget* open(const QString& caps, const char* answer) {
    dev = rct::record(0, 11, "CAM11");
    page = std::make_unique<HW_Audio_Board_Input_Widget>(dev.get(), nullptr);
    page->show();
    cap = capability(dev.get(), caps);
    cap.device = dev.get();
    page->setDeviceInfo(&cap);
    parse(answer, 1201);
    page->onRefreshUI();
    return page.get();
  }
  QStringList typeItems() const {
    QStringList out;
    for (int i = 0; i < page->typeBox()->count(); ++i)
      out << page->typeBox()->itemText(i) + "=" + page->typeBox()->itemData(i).toString();
    return out;
  }
  QString save(Sent& sent) {
    return boxOf([&] {
      page->saveButton()->click();
      rcsave::answer(page.get());
    });
  }
  DevInfoPtr dev;
  DeviceCapability cap;
  std::unique_ptr<HW_Audio_Board_Input_Widget> page;
};

}  // namespace

TEST_F(AudioBoardPage, CameraBoardFromTheAnswer) {
  Sent sent;
  open("HWCFG_INFO_IPC", R"(<HardwareConfig AudioInputType="2" LightSwitch="1" LightMode="255" LightVal="70"/>)");
  EXPECT_EQ(page->boardKind(), 1);
  EXPECT_EQ(page->audioBox()->currentText(), "Dual Mic");
  EXPECT_EQ(page->switchBox()->currentText(), "High level");
  EXPECT_EQ(page->typeBox()->currentText(), "No light board");
  EXPECT_EQ(page->brightnessEdit()->text(), "70");
  EXPECT_EQ(save(sent), "Successe|Configuration successe");
  EXPECT_EQ(sent.lines, QStringList({"hw 1200 ch-1", "cmd 1020 ch-1", "cmd 1800 ch-1"}));
  EXPECT_EQ(sent.handles, QList<int>({11, 11}));
  EXPECT_EQ(sent.texts.value(0),
            "<HardwareConfig\r\nAudioInMode=\"2\"\r\nLightSwitch=\"1\"\r\nLightMode=\"6\"\r\nLightVal=\"70\"\r\n/>");
}

TEST_F(AudioBoardPage, CameraBoardEdges) {
  const struct {
    const char* answer;
    const char* text;
  } cases[] = {
      // Values beyond the items leave the boxes without an entry.
      {R"(<HardwareConfig AudioInputType="3" LightSwitch="-1" LightMode="7" LightVal="5"/>)",
       "<HardwareConfig\r\nAudioInMode=\"-1\"\r\nLightSwitch=\"-1\"\r\nLightMode=\"-1\"\r\nLightVal=\"5\"\r\n/>"},
      // No LightVal: the brightness edit is disabled and left out.
      {R"(<HardwareConfig AudioInputType="0" LightSwitch="0" LightMode="1"/>)",
       "<HardwareConfig\r\nAudioInMode=\"0\"\r\nLightSwitch=\"0\"\r\nLightMode=\"1\"\r\n/>"},
      // A value that is no number is no 0: its box shows none and is left
      // out, as one the device did not send.
      {R"(<HardwareConfig AudioInputType="2x" LightSwitch="1" LightMode="one" LightVal="5"/>)",
       "<HardwareConfig\r\nLightSwitch=\"1\"\r\nLightVal=\"5\"\r\n/>"},
      {R"(<HardwareConfig AudioInputType="1" LightSwitch="4294967296" LightMode="2" LightVal="5"/>)",
       "<HardwareConfig\r\nAudioInMode=\"1\"\r\nLightMode=\"2\"\r\nLightVal=\"5\"\r\n/>"},
      // Not a HardwareConfig: every value empty, every control off.
      {R"(<Other/>)", "<HardwareConfig\r\n/>"},
  };
  for (const auto& c : cases) {
    open("HWCFG_INFO_IPC", c.answer);
    Sent sent;
    sent.result = -1;
    EXPECT_EQ(save(sent), "Error|Configuration failure") << c.answer;
    EXPECT_EQ(sent.texts.value(0), c.text) << c.answer;
  }
  // A brightness emptied by the user goes out empty.
  open("HWCFG_INFO_IPC", R"(<HardwareConfig AudioInputType="0" LightSwitch="0" LightMode="0" LightVal="50"/>)");
  page->brightnessEdit()->clear();
  Sent sent;
  save(sent);
  EXPECT_TRUE(sent.texts.value(0).contains("LightVal=\"\"")) << sent.texts.value(0).toStdString();
}

TEST_F(AudioBoardPage, IotBoardListsTheReportedTypes) {
  const struct {
    const char* answer;
    QStringList items;
    int index;
    const char* text;
  } cases[] = {
      {R"(<HardwareConfig SupportLightMode="1,3" LightMode="3"/>)",
       {"Normal infraredlight=1", "PWM Infrared Light Board=3"}, 1, "<IOT_HardwareConfig\r\nLightMode=\"3\"\r\n/>"},
      {R"(<HardwareConfig SupportLightMode="2,7" LightMode="2"/>)", {"PWM white light board=2"}, 0,
       "<IOT_HardwareConfig\r\nLightMode=\"2\"\r\n/>"},
      {R"(<HardwareConfig SupportLightMode="1,3" LightMode="4"/>)",
       {"Normal infraredlight=1", "PWM Infrared Light Board=3"}, -1, "<IOT_HardwareConfig\r\nLightMode=\"0\"\r\n/>"},
      {R"(<HardwareConfig SupportLightMode="0,1" LightMode="O"/>)",
       {"Normal infraredlight and pwm whitelight=0", "Normal infraredlight=1"}, -1, "<IOT_HardwareConfig\r\n/>"},
      {R"(<HardwareConfig SupportLightMode="0,1"/>)", {"Normal infraredlight and pwm whitelight=0", "Normal infraredlight=1"},
       0, "<IOT_HardwareConfig\r\n/>"},
  };
  for (const auto& c : cases) {
    open("HWCFG_INFO_IOT", c.answer);
    EXPECT_EQ(page->boardKind(), 0);
    EXPECT_EQ(typeItems(), c.items) << c.answer;
    EXPECT_EQ(page->typeBox()->currentIndex(), c.index) << c.answer;
    EXPECT_TRUE(page->audioBox()->isHidden());
    Sent sent;
    save(sent);
    EXPECT_EQ(sent.texts.value(0), c.text) << c.answer;
  }
}

TEST_F(AudioBoardPage, SaveAsksTheDialogToRebuildTheLightPage) {
  open("HWCFG_INFO_IPC", R"(<HardwareConfig AudioInputType="0" LightSwitch="0" LightMode="0" LightVal="50"/>)");
  QSignalSpy rebuilt(page.get(), &HW_Audio_Board_Input_Widget::signalRefreshAudioBoard);
  Sent sent;
  save(sent);
  EXPECT_EQ(rebuilt.count(), 1);
  // Only a board the device took is rebuilt and asked for again; the
  // outcome waits for the device's answer.
  for (const SaveEnd& e : kSaveEnds) {
    rebuilt.clear();
    sent.clear();
    EXPECT_EQ(saveEnding(page.get(), page->saveButton(), sent, 1200, e),
              e.failure ? QString("Error|") + e.failure : QString("Successe|Configuration successe"))
        << e.name;
    EXPECT_EQ(rebuilt.count(), e.failure ? 0 : 1) << e.name;
    EXPECT_EQ(sent.lines, e.failure ? QStringList({"hw 1200 ch-1"})
                                    : QStringList({"hw 1200 ch-1", "cmd 1020 ch-1", "cmd 1800 ch-1"}))
        << e.name;
  }
  rebuilt.clear();
  sent.result = 0;
  save(sent);
  EXPECT_EQ(rebuilt.count(), 1);
  // Without a device record in the capability copy: no signal, no 1020/1800.
  cap.device = nullptr;
  page->setDeviceInfo(&cap);
  sent.clear();
  save(sent);
  EXPECT_EQ(rebuilt.count(), 1);
  EXPECT_EQ(sent.lines, QStringList({"hw 1200 ch-1"}));
  // The page asks with the hardware command.
  sent.clear();
  page->setDevice(dev.get());
  EXPECT_EQ(sent.lines, QStringList({"hw 1201 ch-1"}));
}
