// The fill light page: its rows and groups by capability, the light types a
// device offers, the answers of both forms, Default and the two texts Save
// sends.
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSlider>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include "dialog_support.h"
#include "ms_support.h"
#include "remotecfg/device_capability.h"
#include "st_fill_light_widget.h"
#include "widgets/push_button.h"

using namespace mst;

namespace {

// Builds a fill light page for chosen capability flags, feeds it device answers and checks the
// rows shown, the values in the controls and the exact texts Save sends. Answers reach the page
// through the shared RemoteCfgData store, not as arguments, so a test fills the store first and
// refreshes the page after it. The store outlives a test and is therefore cleared on both sides of
// each one. Requests are kept in `sent` and looked up by code: 1300 and 1301 read and write the
// light board, 1520 and 1521 the IoT switch.
struct FillLight : ::testing::Test {
  void SetUp() override { RemoteCfgData::getInstance()->clear(); }
  void TearDown() override { RemoteCfgData::getInstance()->clear(); }
  // A built page for the capability flags (a light answer parsed first when given).
  std::unique_ptr<MD_FillLight_Widget> page(std::initializer_list<bool DeviceCapability::*> flags,
                                            const char* answer1300 = nullptr) {
    DeviceCapability cap;
    // Each flag is a pointer to a bool member, so this switches on just what the caller lists; the
    // other members keep the values DeviceCapability starts with.
    for (auto f : flags) cap.*f = true;
    auto p = std::make_unique<MD_FillLight_Widget>(dev.get(), nullptr);
    p->setDeviceInfo(&cap);
    p->setDevice(dev.get());
    if (answer1300) RemoteCfgData::getInstance()->parseResponse(answer1300, 1300);
    p->onRefreshUI();
    return p;
  }
  // Pages get the bare pointer from dev.get(); the fixture holds the owner, which outlives the
  // pages local to a test body.
  DevInfoPtr dev = rct::record(0, 7, "CAM1");
  Sent sent;
};

// Joins an item's text and its stored value, as in "White light mode=2", so one comparison covers
// wording, value and order.
QStringList typeItems(QComboBox* b) {
  QStringList s;
  for (int i = 0; i < b->count(); ++i) s << b->itemText(i) + "=" + b->itemData(i).toString();
  return s;
}

using C = DeviceCapability;

}  // namespace

TEST_F(FillLight, RowsFollowTheCapability) {
  const struct {
    // The group is expected wherever at least one of its three rows is. Brightness needs double
    // PWM, or single PWM together with LightCtrl, and NoSupportlightLuxAdj takes it away again, as
    // the last case shows.
    std::initializer_list<bool C::*> flags;
    bool group, type, ctrl, brightness, iot;
  } cases[] = {
      {{&C::LightBoard_DoublePWM_IPC, &C::LightBoard_LightCtrl_IPC}, true, true, true, true, false},
      {{&C::LightBoard_DoublePWM_IPC}, true, true, false, true, false},
      {{&C::LightBoard_SinglePWM_IPC, &C::LightBoard_LightCtrl_IPC}, true, false, true, true, false},
      {{&C::LightBoard_SinglePWM_IPC}, false, false, false, false, false},
      {{&C::LightBoard_LightCtrl_IPC}, true, false, true, false, false},
      {{&C::iot_light_control}, false, false, false, false, true},
      {{&C::LightBoard_DoublePWM_IPC, &C::NoSupportlightLuxAdj, &C::iot_light_control}, true, true, false, false, true},
  };
  for (const auto& c : cases) {
    auto p = page(c.flags);
    // `c` refers into the array, so the pointer difference is the case index, printed when a check
    // fails.
    const int n = static_cast<int>(&c - cases);
    // isHidden gives the widget's own state; isVisible would be false for any child of a page that
    // is not on screen.
    EXPECT_EQ(!p->lightGroup()->isHidden(), c.group) << n;
    EXPECT_EQ(p->lightTypeRowShown(), c.type) << n;
    EXPECT_EQ(p->lightCtrlRowShown(), c.ctrl) << n;
    EXPECT_EQ(p->brightnessRowShown(), c.brightness) << n;
    // Without its flag the IoT group is a null pointer, unlike the light group, which exists in
    // each case and is merely hidden.
    EXPECT_EQ(p->iotGroup() != nullptr, c.iot) << n;
  }
  // Requests: 1300 always, 1520 with the IoT light.
  EXPECT_EQ(sent.lines.count("get 1300 ch-1"), 7);
  // The two are the sixth and seventh cases. As the counts are exact, a page that asked twice
  // while being built and refreshed would fail here.
  EXPECT_EQ(sent.lines.count("iot 1520 ch-1"), 2);
}

TEST_F(FillLight, LightTypesComeFromTheDevicesRange) {
  // The range sets the order as well as the choice: "2,0" lists type 2 first. Unknown numbers are
  // skipped, so "3,1" leaves type 1. A piece that is no number reads as 0 and repeats are kept,
  // which is why "1,,x" ends with type 0 twice.
  const struct {
    const char* range;
    QStringList items;
  } cases[] = {
      {"2,0", {"White light mode=2", "Intelligent dougle light=0"}},
      {"3,1", {"infrared mode=1"}},
      {"5", {}},
      {"", {"Intelligent dougle light=0", "infrared mode=1", "White light mode=2"}},
      {"1,,x", {"infrared mode=1", "Intelligent dougle light=0", "Intelligent dougle light=0"}},
  };
  for (const auto& c : cases) {
    // The range has to be in the store before the page is built, because the list is not rebuilt
    // by a later refresh.
    RemoteCfgData::getInstance()->lightConfig.LightModeRange = c.range;
    auto p = page({&C::LightBoard_DoublePWM_IPC});
    EXPECT_EQ(typeItems(p->lightTypeBox()), c.items) << c.range;
  }
  // A range without a known value leaves the list empty: Save sends -1.
  RemoteCfgData::getInstance()->lightConfig.LightModeRange = "5";
  auto p = page({&C::LightBoard_DoublePWM_IPC});
  // An empty type list does not block the save; it is still reported as a success.
  EXPECT_EQ(clickShows(p->saveButton()), "Successe|Configuration successe");
  EXPECT_EQ(sent.last(1301), "<LightConfig\nLightMode=\"-1\"\nLightCtrl=\"0\"\nLightVal=\"0\">\n</LightConfig>");
}

TEST_F(FillLight, LightBoardAnswerSelectsWithinTheList) {
  auto p = page({&C::LightBoard_DoublePWM_IPC, &C::LightBoard_LightCtrl_IPC},
                R"(<LightConfig LightMode="0" LightCtrl="1" LightVal="140" LightModeRange="2,0"/>)");
  // The type is matched by item value, not by position: LightMode 0 with the range "2,0" selects
  // the second item.
  EXPECT_EQ(p->lightTypeBox()->currentText(), "Intelligent dougle light");
  EXPECT_EQ(p->lightCtrlBox()->currentText(), "Manual");
  EXPECT_EQ(p->brightnessSlider()->value(), 100);  // held to the slider's range
  EXPECT_EQ(p->brightnessValue()->text(), "100");
  // A later answer with a type the list lacks keeps the selection.
  RemoteCfgData::getInstance()->parseResponse(R"(<LightConfig LightMode="1" LightCtrl="0" LightVal="20"/>)", 1300);
  p->onRefreshUI();
  // Type 1 is not among 2 and 0, so that part of the answer is passed over while the control mode
  // and brightness of the same answer are applied.
  EXPECT_EQ(p->lightTypeBox()->currentText(), "Intelligent dougle light");
  EXPECT_EQ(p->brightnessValue()->text(), "20");
  EXPECT_EQ(clickShows(p->saveButton()), "Successe|Configuration successe");
  // LightMode goes out as 0, the type still selected, although the store now holds 1: Save reads
  // the controls, not the last answer.
  EXPECT_EQ(sent.last(1301), "<LightConfig\nLightMode=\"0\"\nLightCtrl=\"0\"\nLightVal=\"20\">\n</LightConfig>");
}

TEST_F(FillLight, IotAnswerAndSwitchRows) {
  auto p = page({&C::iot_light_control});
  RemoteCfgData::getInstance()->parseResponse(
      R"(<RESPONSE_PARAM IotLightMode="1" IotTimingStart="18:30:00" IotTimingEnd="06:15:05" IotLightOnSensitivity="2" IotLightOffSensitivity="9"/>)",
      1520);
  p->onRefreshCapability();  // the dialog's refresh for 1520
  EXPECT_EQ(p->switchBox()->currentText(), "Timing");
  EXPECT_TRUE(p->timeRowsShown());
  EXPECT_FALSE(p->sensitivityRowsShown());
  EXPECT_EQ(p->onTimeEdit()->time().toString("hh:mm:ss"), "18:30:00");
  EXPECT_EQ(p->offTimeEdit()->time().toString("hh:mm:ss"), "06:15:05");
  EXPECT_EQ(p->onSensitivityValue()->text(), "2");
  EXPECT_EQ(p->offSensitivityValue()->text(), "2");  // 9 held to 0-2
  const struct {
    int index;
    bool sensitivity, times;
  } rows[] = {{0, true, false}, {1, false, true}, {2, false, false}, {3, false, false}};
  for (const auto& r : rows) {
    // Changing the box is enough to switch the rows, with no refresh. The box starts at 1 and the
    // cases run 0, 1, 2, 3, so each step is a real change of index, without which Qt emits no
    // change signal.
    p->switchBox()->setCurrentIndex(r.index);
    EXPECT_EQ(p->sensitivityRowsShown(), r.sensitivity) << r.index;
    EXPECT_EQ(p->timeRowsShown(), r.times) << r.index;
  }
  // A bad time and a mode outside the list.
  RemoteCfgData::getInstance()->parseResponse(
      R"(<RESPONSE_PARAM IotLightMode="7" IotTimingStart="25:00" IotTimingEnd="07:00:00"/>)", 1520);
  p->onRefreshCapability();
  // An unknown switch mode clears the selection, and with no selection both pairs of rows are
  // hidden. The light type box behaves differently and keeps its old item.
  EXPECT_EQ(p->switchBox()->currentIndex(), -1);
  EXPECT_FALSE(p->sensitivityRowsShown());
  EXPECT_FALSE(p->timeRowsShown());
  // "25:00" is not a valid time, so the start keeps its earlier value; the valid end time beside
  // it is still taken.
  EXPECT_EQ(p->onTimeEdit()->time().toString("hh:mm:ss"), "18:30:00");
  EXPECT_EQ(p->offTimeEdit()->time().toString("hh:mm:ss"), "07:00:00");
}

TEST_F(FillLight, SaveSendsBothFormsAndShowsTheLastResult) {
  auto p = page({&C::LightBoard_DoublePWM_IPC, &C::iot_light_control});
  p->onRefreshCapability();
  const struct {
    int mode;
    // The attributes follow each other without a space and the comparison is exact. Mode 0 adds
    // the sensitivities, mode 1 the times, modes 2 and 3 nothing.
    const char* line2;
  } cases[] = {
      {0, "IotLightMode=\"0\"IotLightOnSensitivity=\"1\"IotLightOffSensitivity=\"2\""},
      {1, "IotLightMode=\"1\"IotTimingStart=\"07:00:00\"IotTimingEnd=\"19:30:00\""},
      {2, "IotLightMode=\"2\""},
      {3, "IotLightMode=\"3\""},
  };
  // Both value pairs are set before the loop, so a pair missing from the text was left out because
  // of the mode.
  p->onSensitivitySlider()->setValue(1);
  p->offSensitivitySlider()->setValue(2);
  p->onTimeEdit()->setTime(QTime(7, 0));
  p->offTimeEdit()->setTime(QTime(19, 30));
  for (const auto& c : cases) {
    p->switchBox()->setCurrentIndex(c.mode);
    EXPECT_EQ(clickShows(p->saveButton()), "Successe|Configuration successe");
    EXPECT_EQ(sent.last(1521), QString("<IotLightControl\n") + c.line2 + "\n/>");
  }
  EXPECT_EQ(sent.lines.mid(sent.lines.size() - 2), QStringList({"set 1301 ch-1", "iot 1521 ch-1"}));
  // Both writes are one save, the switch sent once the board was taken: a
  // board that cannot leave fails it and sends no switch; a switch that
  // cannot leave after the board was taken fails it and says the board is
  // in force (no success over a light form the device never got).
  sent.lines.clear();
  // This replacement records nothing while the IoT call still records, so an empty list proves
  // that no switch write was tried.
  RemoteCfgRequest::sdk().localSet = [](int, int, const char*, int) { return -1; };
  EXPECT_EQ(clickShows(p->saveButton()), "Error|Configuration failure");
  EXPECT_TRUE(sent.lines.isEmpty()) << sent.lines.join(", ").toStdString();
  // The recording board call is put back so that the next failure can come from the switch alone.
  RemoteCfgRequest::sdk().localSet = [this](int, int code, const char* t, int ch) { return sent.keep("set", code, t, ch); };
  RemoteCfgRequest::sdk().localIot = [](int, int, int, const char*, int) { return -1; };
  EXPECT_EQ(clickShows(p->saveButton()),
            "Error|Configuration failure\nThe light board settings were saved; the light switch settings were not.");
}

TEST_F(FillLight, DefaultParameterFillsAndMarksTheNextSave) {
  auto p = page({&C::LightBoard_DoublePWM_IPC, &C::LightBoard_LightCtrl_IPC, &C::iot_light_control});
  // The controls are moved off their defaults first; otherwise a Default button that did nothing
  // would pass.
  p->lightCtrlBox()->setCurrentIndex(1);
  p->brightnessSlider()->setValue(10);
  p->switchBox()->setCurrentIndex(3);
  sent.lines.clear();
  p->defaultButton()->click();  // the store holds -1 for every default
  EXPECT_TRUE(sent.lines.isEmpty());
  EXPECT_EQ(p->lightCtrlBox()->currentIndex(), 0);
  // With -1 in the store the page falls back to values of its own, such as 50 for brightness and 1
  // for a sensitivity.
  EXPECT_EQ(p->brightnessSlider()->value(), 50);
  EXPECT_EQ(p->switchBox()->currentText(), "Auto");
  EXPECT_EQ(p->onSensitivitySlider()->value(), 1);
  EXPECT_EQ(p->offTimeEdit()->time().toString("hh:mm:ss"), "23:59:59");
  EXPECT_TRUE(p->defaultsPending());
  p->switchBox()->setCurrentIndex(1);
  p->onTimeEdit()->setTime(QTime(6, 0));
  clickShows(p->saveButton());
  // Timing normally sends just the two times. The save after Default adds the sensitivities.
  EXPECT_EQ(sent.last(1521),
            "<IotLightControl\nIotLightMode=\"1\"IotTimingStart=\"06:00:00\"IotTimingEnd=\"23:59:59\""
            "IotLightOnSensitivity=\"1\"IotLightOffSensitivity=\"1\"\n/>");
  // A successful save uses up the mark, so the same controls then give the short text again.
  EXPECT_FALSE(p->defaultsPending());
  clickShows(p->saveButton());
  EXPECT_EQ(sent.last(1521), "<IotLightControl\nIotLightMode=\"1\"IotTimingStart=\"06:00:00\"IotTimingEnd=\"23:59:59\"\n/>");
  // Defaults the device sent, and the extra pieces of switches 0 and 2.
  RemoteCfgData::getInstance()->parseResponse(
      R"(<RESPONSE_PARAM IotLightMode="0" DefIotLightMode="2" DefIotLightOnSensitivity="0" DefIotLightOffSensitivity="2" DefIotLightVal="70"/>)",
      1520);
  p->defaultButton()->click();
  // The brightness default arrives with the 1520 answer, yet it fills the slider of the light
  // board group.
  EXPECT_EQ(p->brightnessSlider()->value(), 70);
  EXPECT_EQ(p->switchBox()->currentText(), "Off");
  clickShows(p->saveButton());
  // With switch 2 the sensitivities go out as 1 and 1, not as the 0 and 2 the device gave; switch
  // 0 below sends 0 and 2.
  EXPECT_EQ(sent.last(1521),
            "<IotLightControl\nIotLightMode=\"2\"IotLightOnSensitivity=\"1\"IotLightOffSensitivity=\"1\""
            "IotTimingStart=\"00:00:00\"IotTimingEnd=\"23:59:59\"\n/>");
  // Default is pressed again because the last save cleared the mark; without it switch 0 would
  // send no times.
  p->defaultButton()->click();
  p->switchBox()->setCurrentIndex(0);
  clickShows(p->saveButton());
  EXPECT_EQ(sent.last(1521),
            "<IotLightControl\nIotLightMode=\"0\"IotLightOnSensitivity=\"0\"IotLightOffSensitivity=\"2\""
            "IotTimingStart=\"00:00:00\"IotTimingEnd=\"23:59:59\"\n/>");
}

TEST_F(FillLight, HiddenLightBoardStillSaves) {
  auto p = page({&C::LightBoard_SinglePWM_IPC, &C::NoSupportlightLuxAdj},
                R"(<LightConfig LightMode="1" LightCtrl="1" LightVal="35" LightModeRange="0,1"/>)");
  EXPECT_TRUE(p->lightGroup()->isHidden());
  clickShows(p->saveButton());
  // The hidden controls were filled from the answer all the same, so the save returns the device's
  // own values to it.
  EXPECT_EQ(sent.last(1301), "<LightConfig\nLightMode=\"1\"\nLightCtrl=\"1\"\nLightVal=\"35\">\n</LightConfig>");
  // `last` gives an empty text for a code that was never sent.
  EXPECT_EQ(sent.last(1521), "");
}

TEST_F(FillLight, IotAnswerFirstBuildsFromAFreshStore) {
  DeviceCapability cap;
  cap.LightBoard_DoublePWM_IPC = cap.iot_light_control = true;
  MD_FillLight_Widget p(dev.get(), nullptr);
  p.setDeviceInfo(&cap);
  p.setDevice(dev.get());
  // The page is built by hand because `page` would call onRefreshUI first. Here the 1520 refresh
  // builds the controls, from a cleared store, and so offers all three types.
  p.onRefreshCapability();
  EXPECT_EQ(p.lightTypeBox()->count(), 3);
  RemoteCfgData::getInstance()->parseResponse(R"(<LightConfig LightMode="2" LightCtrl="0" LightVal="5" LightModeRange="2"/>)", 1300);
  p.onRefreshUI();
  EXPECT_EQ(p.lightTypeBox()->count(), 3);  // built once
  // The range "2" came too late to shorten the list, but LightMode 2 still selects its item.
  EXPECT_EQ(p.lightTypeBox()->currentText(), "White light mode");
  EXPECT_EQ(p.setDeviceInfo(nullptr), -1);
}
