// The video capture page: what it asks for, the IR-cut mode table and rows,
// the fields an answer fills, the SET 524 texts of every variant for Save
// and Default, slider releases, the manual day/night commands, the advanced
// and video-production sections, and the preview's size and life.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include "save_answer.h"
#include "testenv/wait_until.h"

#include <memory>

#include "md_test_support.h"
#include "md_video_collect_widget.h"
#include "widgets/push_button.h"

using namespace mdt;
using Grid = MD_VideoCollect_Widget::Grid;

namespace {

// The three markers take TVSystem, IrcutMode and ExposureTime; the rest is fixed. Neighbouring
// numbers mostly differ (sliders 10 to 50, gains 21, 22, 31, 32), so a value read into the wrong
// control shows up. The tag and attribute spellings return in the expected SET texts, which are
// compared as whole strings, so change both or neither.
const char* const kCapture =
    R"(<Video><Capture Brightness="10" Contrast="20" Saturation="30" Sharpness="40" BackLight="50" DayNight="0" )"
    R"(WhiteBalance="2" Switch2A="1" BinningSkip="1" TVSystem="%1" HFlip="1" VFlip="0" Rotation="180" IrcutMode="%2" )"
    R"(IrcutLuma="1" IrcutLumaList="10,20,30," SoftPhotoresistanceSensitivity="2" soft_pr_luma_day_to_night="1" )"
    R"(IrcutDelayValue="7" SoftResDelayValue="1" IrcutNightStartTime="19:30:00" IrcutNightEndTime="06:15:00"/>)"
    R"(<AdvacedMediaConfig><AEConfig AEStep="11" AETolerance="12"/><ExposureConfig ExposureMode="1" SemiautoMode="1" )"
    R"(ExposureTime="%3" DaySystemGain="21" NightSystemGain="22"/><AWBConfig AWBMode="6" AWBRGain="31" AWBBGain="32"/>)"
    R"(<DRCConfig Mode="2" StrenthTarget="41" DRCStartTime="08:00:00" DRCEndTime="20:00:00"/>)"
    R"(<LDCConfig enable="1" centorX="51" centorY="52" ratio="53"/><StarlightConfig enable="1"/>)"
    R"(<DefogConfig DefogMode="1" DefogValue="200"/></AdvacedMediaConfig></Video>)";

// QString::arg fills the lowest marker still left, so the order of the three calls decides which
// number goes where. With the defaults the page shows 60HZ, the passive IR-cut mode and, on an
// advanced layout, the shutter 1/300.
QString captureAnswer(int tvSystem = 0, int ircutMode = 2, int exposureTime = 4) {
  return QString(kCapture).arg(tvSystem).arg(ircutMode).arg(exposureTime);
}

class VideoCapturePage : public ::testing::Test {
 protected:
  // RemoteCfgData is a single shared instance, so it is emptied before the page exists; otherwise
  // answers left by an earlier test could fill this page.
  void SetUp() override {
    RemoteCfgData::getInstance()->clear();
    dev = rct::record(0, 3, "CAM3");
    page = std::make_unique<MD_VideoCollect_Widget>(dev.get(), nullptr);
    page->setChannel(3);
  }
  // The page goes first, while the recorders it reports to are still there: its end can still stop
  // a preview. The shared data is emptied after it.
  void TearDown() override {
    page.reset();
    RemoteCfgData::getInstance()->clear();
  }
  // The page given a capability record and an answer, as the dialog does.
  void open(const QString& tokens, const QString& xml = captureAnswer()) {
    // The order matters. The controls are built by the refresh and need a capability record, so
    // the record goes in before the device, and the answer before the refresh that reads it. A
    // failed ASSERT here leaves this helper but not the test that called it.
    cap = caps(tokens);
    ASSERT_EQ(page->setDeviceInfo(cap.get()), 0);
    page->setDevice(dev.get());
    answer(xml, 501);
    page->onRefreshUI();
  }
  // Fetched from the current page at each call, so it stays right after a test replaces the page.
  // The pointers in it are null before the first refresh and for controls the layout does not
  // have, such as aeStep on a plain device.
  const MD_VideoCollect_Widget::Controls& c() const { return page->controls(); }
  // Save pressed once the save before was answered (one save waits at a
  // time: a press while one waits leaves only after its answer).
  QString saved() {
    // The waiting save is answered before the recorder is cleared, so the first text noted
    // afterwards belongs to this press. If nothing was sent, value(0) gives a null string instead
    // of reading past the end. The new save is left waiting: the caller answers it if it wants the
    // message.
    rcsave::answer(page.get());
    sent.clear();
    c().saveButton->click();
    return sent.texts.value(0);
  }
  QStringList items(QComboBox* box) const {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
  }
  // One digit for each of the rows 1 to 6, first row first: "001010" means that rows 3 and 5 are
  // shown and the other four hidden. Rows 7 and 8 are not part of it.
  QString ircutRows() const {
    QString s;
    for (int r = 1; r <= 6; ++r) s += page->rowShown(Grid::Ircut, r) ? '1' : '0';
    return s;
  }

  // The render mode under which the page has a preview view; under mode 0 previewView() is null.
  // Members are destroyed in reverse order, so the page, declared last, goes before the device,
  // the capability record and the recorders.
  RenderMode d3d{1};
  Streams streams;
  Sent sent;
  Messages messages;
  DevInfoPtr dev;
  std::unique_ptr<DeviceCapability> cap;
  std::unique_ptr<MD_VideoCollect_Widget> page;
};

// The save of a device without capabilities. Its attribute order is its own, not the answer's:
// DayNight comes before BackLight here. The answer has no offsets, so both go out empty, and the
// answer's Rotation and IR-cut values are left out.
const char* const kPlainSave = R"(<Video>
<Capture
Brightness="10"
Contrast="20"
Saturation="30"
Sharpness="40"
DayNight="0"
BackLight="50"
WhiteBalance="2"
Switch2A="1"
BinningSkip="1"
TVSystem="0"
HFlip="1"
VFlip="0"
XOffset=""
YOffset="" />
</Video>)";

// The save with the IR-cut options, the rotation and the overexposure setting. Rotation does not
// come back as it was read: the answer's 180 shows as "Enable" in the corridor box, and "Enable"
// is saved as 90. PreventOverexposure and IrcutKeepColor are missing in the answer and go out as
// 0.
const char* const kIrcutSave = R"(<Video>
<Capture
Brightness="10"
Contrast="20"
Saturation="30"
Sharpness="40"
DayNight="0"
BackLight="50"
WhiteBalance="2"
Switch2A="1"
BinningSkip="1"
TVSystem="0"
HFlip="1"
VFlip="0"
Rotation="90"
PreventOverexposure="0"
XOffset=""
YOffset=""
IrcutMode="2"
IrcutLuma="1"
soft_pr_luma_day_to_night="1"
SoftPhotoresistanceSensitivity="2"
SoftResDelayValue="1"
IrcutNightStartTime="19:30:00"
IrcutNightEndTime="06:15:00"
IrcutDelayValue="7"
IrcutKeepColor="0" />
</Video>)";

// The save of an advanced device: a shorter IR-cut part, then the media groups. SemiautoMode
// closes ExposureConfig, although the answer has it before ExposureTime. The luma, soft delay and
// rotation attributes are absent because kAdvancedTokens does not name those capabilities.
const char* const kAdvancedSave = R"(<Video>
<Capture
Brightness="10"
Contrast="20"
Saturation="30"
Sharpness="40"
DayNight="0"
BackLight="50"
WhiteBalance="2"
Switch2A="1"
BinningSkip="1"
TVSystem="0"
HFlip="1"
VFlip="0"
XOffset=""
YOffset=""
IrcutMode="2"
IrcutNightStartTime="19:30:00"
IrcutNightEndTime="06:15:00"
IrcutDelayValue="7"
IrcutKeepColor="0" />
<AdvacedMediaConfig>
<AEConfig
AEStep="11"
AETolerance="12" />
<ExposureConfig
ExposureMode="1"
ExposureTime="4"
DaySystemGain="21"
NightSystemGain="22"
SemiautoMode="1" />
<AWBConfig
AWBMode="6"
AWBRGain="31"
AWBBGain="32" />
<DRCConfig
Mode="2"
StrenthTarget="41"
DRCStartTime="08:00:00"
DRCEndTime="20:00:00" />
<LDCConfig
enable="1"
centorX="51"
centorY="52"
ratio="53" />
<StarlightConfig
enable="1" />
<DefogConfig
DefogMode="1"
DefogValue="200" />
</AdvacedMediaConfig>
</Video>)";

// Switches on the advanced section with the longest-exposure box, the defog rows and the higher
// starlight level. Adding a token here changes the text that kAdvancedSave must match.
const char* const kAdvancedTokens = "MEDIA_ADVANCE_CONFIG_SUPPORT;ircut_setting;EXPSOURE_SEMIAUTO_MODE;video_defog;"
                                    "SUPER_STARLIGHT_ADD";

}  // namespace

TEST_F(VideoCapturePage, AsksForGet501AndBuildsOnlyWithACapabilityRecord) {
  // Unlike open(), this sets the device before any capability record: the GET goes out without
  // one, with no text, but the refresh then builds nothing.
  page->setDevice(dev.get());
  EXPECT_EQ(sent.lines, QStringList({"get 501 ch3"}));
  EXPECT_EQ(sent.texts, QStringList({"(null)"}));
  answer(captureAnswer(), 501);
  page->onRefreshUI();
  EXPECT_EQ(c().saveButton, nullptr) << "no capability copy yet";
  EXPECT_EQ(page->setDeviceInfo(nullptr), -1);
  DeviceCapability record;
  // Two marked values show whether the page writes into the caller's record while taking its copy.
  record.entries[0].value = 7;
  record.entries[1].value = 8;
  EXPECT_EQ(page->setDeviceInfo(&record), 0);
  EXPECT_EQ(record.entries[0].value, 7) << "the dialog's record is left alone";
  // No new answer is given here. The one stored before the record came is enough to build the page
  // now.
  page->onRefreshUI();
  ASSERT_NE(c().saveButton, nullptr);
  EXPECT_EQ(page->controls().defaultButton->size(), QSize(105, 23));
}

TEST_F(VideoCapturePage, IrcutModeTableFollowsTheCapabilities) {
  // Item i of the mode box stands for values[i], the mode number the device uses, so box index and
  // mode differ as soon as a mode is missing. Mode 5 comes with Soft_Photoresistance_Sensitivity,
  // but ircut_yaotouji outweighs it: with both tokens the table is just {2}.
  const struct {
    const char* tokens;
    QVector<int> values;
    const char* first;
  } cases[] = {
      {"ircut_setting", {0, 1, 2, 3, 4}, "active"},
      {"ircut_setting;WITHOUT_ACTIVE_IRCUT", {1, 2, 3, 4}, "day and night"},
      {"ircut_setting;Soft_Photoresistance_Sensitivity", {0, 1, 2, 3, 4, 5}, "active"},
      {"ircut_setting;ircut_yaotouji;Soft_Photoresistance_Sensitivity", {2}, "passive"},
  };
  for (const auto& k : cases) {
    // A page keeps the layout of its first build, so each token set needs a new page.
    page = std::make_unique<MD_VideoCollect_Widget>(dev.get(), nullptr);
    open(k.tokens);
    EXPECT_EQ(page->ircutModeTable(), k.values) << k.tokens;
    EXPECT_EQ(c().ircutMode->itemText(0), k.first) << k.tokens;
  }
}

TEST_F(VideoCapturePage, IrcutRowsFollowTheChosenMode) {
  // The tokens grant all the optional rows, so a row that is missing below was hidden by the mode
  // and not by a lacking capability.
  open("ircut_setting;IRCUT_LUMA_CTL;Soft_Photoresistance_Sensitivity;SoftRes_Delay_Time");
  // rows 1 to 6: buttons, soft luma, luma, soft sensitivity, delay 0-15, delay 1-15
  const struct {
    int mode;
    const char* rows;
    bool night;
  } cases[] = {
      {0, "000000", false}, {1, "000000", true}, {2, "001010", false},
      {3, "100000", false}, {4, "001010", false}, {5, "010101", false},
  };
  for (const auto& k : cases) {
    // The index is looked up from the mode number. QComboBox reports a change only when the index
    // really changes; the page opens in mode 2 and the cases run from 0 to 5, so each selection is
    // a change and the rows are worked out anew.
    c().ircutMode->setCurrentIndex(page->ircutModeTable().indexOf(k.mode));
    EXPECT_EQ(ircutRows(), k.rows) << k.mode;
    EXPECT_EQ(c().nightStart->isEnabled(), k.night) << k.mode;
    EXPECT_EQ(c().nightEnd->isEnabled(), k.night) << k.mode;
    EXPECT_TRUE(page->rowShown(Grid::Ircut, 7) && page->rowShown(Grid::Ircut, 8)) << k.mode;
  }
  // Without the soft delay the soft photosensitive mode shows no delay row.
  page = std::make_unique<MD_VideoCollect_Widget>(dev.get(), nullptr);
  open("ircut_setting;Soft_Photoresistance_Sensitivity");
  // With these tokens the table is 0 to 5, so index 5 is mode 5. Compared with "010101" above, row
  // 6 is gone and no other row takes its place.
  c().ircutMode->setCurrentIndex(5);
  EXPECT_EQ(ircutRows(), "010100");
}

TEST_F(VideoCapturePage, AnswerFillsTheControls) {
  // Passive mode hides the soft luma row, yet its box is still built and filled, as the checks
  // below show. Hidden controls hold device values too, so they must not be skipped when an answer
  // is read.
  open("ircut_setting;IRCUT_LUMA_CTL;SoftRes_Delay_Time;video_rotation");
  const int expected[5] = {10, 20, 30, 40, 50};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(c().slider[i]->value(), expected[i]);
    EXPECT_EQ(c().value[i]->text(), QString::number(expected[i]));
    EXPECT_FALSE(c().value[i]->isEnabled());
    EXPECT_EQ(c().value[i]->maxLength(), 20);
  }
  EXPECT_EQ(c().tvSystem->currentText(), "60HZ");
  EXPECT_EQ(c().dayNight->currentText(), "Night");
  EXPECT_EQ(c().whiteBalance->currentText(), "outdoor");
  EXPECT_EQ(c().switch2A->currentIndex(), 1);
  EXPECT_EQ(c().binning->currentText(), "SKIP");
  EXPECT_EQ(c().hFlip->currentIndex(), 1);
  EXPECT_EQ(c().vFlip->currentIndex(), 0);
  EXPECT_EQ(c().corridor->currentText(), "Enable") << "Rotation 180";
  EXPECT_EQ(c().ircutMode->currentText(), "passive");
  EXPECT_EQ(c().softLuma->currentIndex(), 1);
  // IrcutLuma is an index into the level list, not a level: index 0 is "Disable" and index 1 the
  // first entry of IrcutLumaList, here 10.
  EXPECT_EQ(c().luma->currentText(), "10");
  // The two delay boxes count differently. This one starts at 0, so value 7 is item 7; the soft
  // one starts at 1, so value 1 is item 0.
  EXPECT_EQ(c().delay->currentText(), "7");
  EXPECT_EQ(c().softDelay->currentText(), "1") << "SoftResDelayValue 1 is the first item";
  EXPECT_EQ(c().nightStart->text(), "19:30:00");
  EXPECT_EQ(c().nightEnd->text(), "06:15:00");
  // The times are filled in although passive mode locks the edits; mode 1 is the one that opens
  // them.
  EXPECT_FALSE(c().nightStart->isEnabled());
  // The page is not shown in this test, so isVisible() would be false for all its parts.
  // isHidden() tells whether the page itself hid the group.
  EXPECT_FALSE(c().ircutGroup->isHidden());
  // Slider moves follow in the value box; nothing is sent while dragging.
  sent.clear();
  // setValue() changes the value without the release signal, as a drag does before the button is
  // let go.
  c().slider[2]->setValue(99);
  EXPECT_EQ(c().value[2]->text(), "99");
  EXPECT_TRUE(sent.lines.isEmpty());
}

TEST_F(VideoCapturePage, LumaListGivesTheLumaLevels) {
  // A comma ends a level, and what follows the last comma is dropped: "10,20,30," gives three
  // levels, "10,20,30" just 10 and 20. A lone comma still gives one level with empty text and sets
  // the flag. An empty list leaves "Disable" and clears the flag, which takes away the row and the
  // saved attribute.
  const struct {
    const char* list;
    QStringList items;
    bool flag;
  } cases[] = {
      {"10,20,30,", {"Disable", "10", "20", "30"}, true},
      {"10,20,30", {"Disable", "10", "20"}, true},
      {",", {"Disable", ""}, true},
      {"", {"Disable"}, false},
  };
  for (const auto& k : cases) {
    page = std::make_unique<MD_VideoCollect_Widget>(dev.get(), nullptr);
    QString xml = captureAnswer();
    xml.replace(R"(IrcutLumaList="10,20,30,")", QString(R"(IrcutLumaList="%1")").arg(k.list));
    open("ircut_setting;IRCUT_LUMA_CTL", xml);
    EXPECT_EQ(items(c().luma), k.items) << k.list;
    EXPECT_EQ(page->lumaListFlag(), k.flag) << k.list;
    EXPECT_EQ(page->rowShown(Grid::Ircut, 3), k.flag) << "passive mode, " << k.list;
    // The equals sign belongs to the search: without it, a name that merely begins with IrcutLuma
    // would match as well.
    EXPECT_EQ(saved().contains("IrcutLuma="), k.flag) << k.list;
  }
}

TEST_F(VideoCapturePage, SaveTextPerVariant) {
  const struct {
    const char* tokens;
    const char* text;
  } cases[] = {
      {"", kPlainSave},
      {"ircut_setting;IRCUT_LUMA_CTL;soft_pr_luma_day_to_night;Soft_Photoresistance_Sensitivity;SoftRes_Delay_Time;"
       "video_rotation;Prevent_Overexposure",
       kIrcutSave},
      {kAdvancedTokens, kAdvancedSave},
  };
  for (const auto& k : cases) {
    page = std::make_unique<MD_VideoCollect_Widget>(dev.get(), nullptr);
    page->setChannel(3);
    open(k.tokens);
    messages.shown.clear();
    // The comparison covers the whole text, so order, line breaks and the blank before the closing
    // slash count as much as the values.
    EXPECT_EQ(saved(), k.text) << k.tokens;
    EXPECT_EQ(sent.lines, QStringList({"set 524 ch3"})) << k.tokens;
    rcsave::answerAll();  // the device takes the save
    EXPECT_EQ(messages.shown, QStringList({"Success|Configuration success"}));
  }
  // A refused SET: the failure box, the controls as they were.
  sent.result = -1;
  messages.shown.clear();
  saved();
  rcsave::answerAll();  // the device takes the save
  EXPECT_EQ(messages.shown, QStringList({"Error|Configuration failure"}));
  EXPECT_EQ(c().slider[0]->value(), 10);
}

TEST_F(VideoCapturePage, DeviceTypesWithoutASave) {
  open("ircut_setting");
  // The type is set after open(), so the controls exist and hold the first answer. The presses
  // below therefore reach real buttons, and it is the type that keeps them from sending or telling
  // anything.
  page->setIpcType(103);
  sent.clear();
  c().saveButton->click();
  c().defaultButton->click();
  emit c().slider[0]->sliderReleased();
  EXPECT_TRUE(sent.lines.isEmpty());
  EXPECT_TRUE(messages.shown.isEmpty());
  // The refresh of such a device stops after the IR-cut rows.
  QString xml = captureAnswer(0, 3);
  // The new answer differs in two places: the IR-cut mode is 3 and the brightness 77. The mode box
  // follows while the slider stays at 10, so the IR-cut part must be refreshed before the point
  // where this type stops.
  xml.replace(R"(Brightness="10")", R"(Brightness="77")");
  answer(xml, 501);
  page->onRefreshUI();
  EXPECT_EQ(c().ircutMode->currentText(), "Manual mode");
  EXPECT_EQ(c().slider[0]->value(), 10);
}

TEST_F(VideoCapturePage, EachSliderReleaseSendsTheWholeSet) {
  open(kAdvancedTokens);
  // A sample from the basic, exposure, white balance, lens and defog controls. All must lead to
  // the same full save, not to a text with one value.
  for (QSlider* s : {c().slider[0], c().slider[4], c().aeStep, c().awbBGain, c().centorY, c().defogIntensity}) {
    sent.clear();
    messages.shown.clear();
    // Picks a value the slider does not have, so that the move is real: from 10 it goes to 5, from
    // 5 to 6.
    s->setValue(s->value() == 5 ? 6 : 5);
    EXPECT_TRUE(sent.lines.isEmpty()) << "moving sends nothing";
    // Emitting the signal stands for letting go of the mouse button; setValue() alone does not
    // cause it.
    emit s->sliderReleased();
    ASSERT_EQ(sent.lines, QStringList({"set 524 ch3"}));
    EXPECT_TRUE(sent.texts[0].startsWith("<Video>\n<Capture\n"));
    EXPECT_TRUE(sent.texts[0].endsWith("</AdvacedMediaConfig>\n</Video>"));
    EXPECT_EQ(page->valueBoxOf(s)->text(), QString::number(s->value()));
    rcsave::answerAll();  // the device takes the save
    EXPECT_EQ(messages.shown, QStringList({"Success|Configuration success"}));
  }
  sent.result = -5;
  messages.shown.clear();
  emit c().strength->sliderReleased();
  rcsave::answerAll();  // the device takes the save
  EXPECT_EQ(messages.shown, QStringList({"Error|Configuration failure"}));
}

// Sliders released one after another while the camera has not answered the
// first save yet: nothing more leaves before that answer; then the newest
// set leaves (once, whatever was released meanwhile) and is the one told: a
// success only when the camera took it; refused after the camera took the
// first, the failure says that the settings saved before are in force.
TEST_F(VideoCapturePage, SlidersReleasedWhileASaveWaitsSendTheNewestSetOnceItWasAnswered) {
  // Both rounds use the same page, so each must end with no save waiting, or the next round's
  // first release would be held back.
  for (const int newest : {0, -1}) {
    SCOPED_TRACE(newest == 0 ? "the newest taken" : "the newest refused");
    open(kAdvancedTokens);
    sent.clear();
    messages.shown.clear();
    // Keeps the first release a real change whichever value the slider has after open(): from 10
    // it becomes 40, from 40 it becomes 41.
    const int brightness = c().slider[0]->value() == 40 ? 41 : 40;
    const struct {
      QSlider* slider;
      int value;
    } releases[] = {{c().slider[0], brightness}, {c().slider[1], 60}, {c().slider[2], 70}};
    for (const auto& r : releases) {
      r.slider->setValue(r.value);
      emit r.slider->sliderReleased();
    }
    ASSERT_EQ(sent.lines, QStringList({"set 524 ch3"})) << "a save left while the one before waited";
    EXPECT_TRUE(sent.texts[0].contains(QString("Brightness=\"%1\"").arg(brightness)));
    EXPECT_TRUE(page->saving());
    // This one answer does two things: it ends the first save and lets the waiting set leave at
    // once. The first success is not told, because newer values are still on their way.
    rcsave::deliver(page->device(), 524, 0);  // the camera takes the first
    EXPECT_TRUE(messages.shown.isEmpty()) << "told before the camera took the newest values";
    ASSERT_EQ(sent.lines, QStringList({"set 524 ch3", "set 524 ch3"})) << "not sent once, or read back before it";
    // The third release did not queue behind the second but took its place. No value is lost by
    // that, as a set holds the state of all the sliders: contrast 60 from the second release is in
    // it along with saturation 70.
    for (const QString& part : {QString("Brightness=\"%1\"").arg(brightness), QString("Contrast=\"60\""),
                                QString("Saturation=\"70\"")})
      EXPECT_TRUE(sent.texts[1].contains(part)) << part.toStdString();
    // The page counts as saving from the first release to the last answer, with no gap when one
    // save hands over to the next.
    EXPECT_TRUE(page->saving());
    rcsave::deliver(page->device(), 524, newest);
    EXPECT_FALSE(page->saving());
    // Three releases and two answers end in one message.
    ASSERT_EQ(messages.shown.size(), 1) << messages.shown.join(" | ").toStdString();
    if (newest == 0) {
      EXPECT_EQ(messages.shown[0], "Success|Configuration success");
    } else {
      EXPECT_TRUE(messages.shown[0].startsWith("Error|Configuration failure")) << messages.shown[0].toStdString();
      EXPECT_TRUE(messages.shown[0].contains(
          "The settings saved before are in force; the device did not take the last change."))
          << messages.shown[0].toStdString();
    }
    // Nothing more leaves after the newest was told, but its read back.
    for (int i = 2; i < sent.lines.size(); ++i) EXPECT_TRUE(sent.lines[i].startsWith("get")) << sent.lines[i].toStdString();
  }
}

// Three sliders released one after another, each while the save before
// waits: the camera takes the first, the second goes unanswered (its
// deadline passes; the camera may have carried it out), then the third ends
// refused, unanswered or not sent. The one failure told says that a change
// saved before may or may not be in force, never that the settings saved
// before are.
TEST_F(VideoCapturePage, AFailureAfterAChangeThatWentUnansweredSaysItMayBeInForce) {
  enum class Third { Refused, Unanswered, NotSent };
  const struct {
    const char* name;
    Third third;
    // The whole message is compared: the title before the bar, then the headline, then what may be
    // in force, then the reason on its own line. When the third change is not sent there is no
    // reason line.
    QString told;
  } cases[] = {
      {"the third refused", Third::Refused,
       "Error|Configuration failure\nA change saved before went unanswered and may or may not be in force; the device "
       "did not take the last change.\nThe device refused the settings (error -3)."},
      {"the third unanswered", Third::Unanswered,
       "Error|Configuration failure\nA change saved before and the last change went unanswered; each may or may not be "
       "in force.\nThe device did not answer."},
      {"the third not sent", Third::NotSent,
       "Error|Configuration failure\nA change saved before went unanswered and may or may not be in force; the last "
       "change did not reach the device."},
  };
  // The deadline is set for the whole process. Putting it back in a destructor also works when a
  // failed ASSERT leaves the test early, so later tests do not run with 150 ms; 0 stands for the
  // usual deadline.
  struct Deadline {
    ~Deadline() { setDeviceAnswerDeadlineMs(0); }
  } restore;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    open(kAdvancedTokens);
    sent.clear();
    sent.result = 0;
    messages.shown.clear();
    auto release = [](QSlider* s, int v) {
      s->setValue(s->value() == v ? v + 1 : v);
      emit s->sliderReleased();
    };
    release(c().slider[0], 40);
    release(c().slider[1], 60);
    // The camera takes the first; the second leaves with a short deadline,
    // the third with the usual one unless it is to go unanswered too.
    setDeviceAnswerDeadlineMs(150);
    // Delivering the first answer sends the second save at once, so the short deadline must be set
    // before this line, and the deadline meant for the third after it.
    rcsave::deliver(page->device(), 524, 0);
    setDeviceAnswerDeadlineMs(k.third == Third::Unanswered ? 150 : 0);
    ASSERT_EQ(sent.lines.size(), 2) << sent.lines.join(" | ").toStdString();
    release(c().slider[2], 70);
    // Set only now, when the second save has already left, so that the failure hits the third
    // alone.
    if (k.third == Third::NotSent) sent.result = -5;  // the third cannot leave
    // The second's deadline passes; the third leaves (or not) after it.
    ASSERT_TRUE(waitUntil(
        [&] { return sent.lines.size() == 3 && (k.third == Third::Refused ? page->saving() : !page->saving()); }, 5000))
        << sent.lines.join(" | ").toStdString();
    // The code given here is the one the message must quote as "error -3".
    if (k.third == Third::Refused) rcsave::deliver(page->device(), 524, -3);
    ASSERT_TRUE(waitUntil([&] { return !page->saving(); }, 5000));
    ASSERT_EQ(messages.shown.size(), 1) << messages.shown.join(" | ").toStdString();
    EXPECT_EQ(messages.shown[0].toStdString(), k.told.toStdString());
    sent.result = 0;
  }
}

TEST_F(VideoCapturePage, DefaultTextPerVariant) {
  // Default sends fixed values and takes none from the answer: brightness is 128 although the page
  // shows 10. Here the offsets are 0, while the two IR-cut variants below send them empty.
  const char* const plain = R"(<Video>
<Capture
Brightness="128"
Contrast="128"
Saturation="128"
Sharpness="128"
DayNight="1"
BackLight="128"
WhiteBalance="0"
Switch2A="1"
BinningSkip="0"
TVSystem="1"
HFlip="0"
VFlip="0"
XOffset="0"
YOffset="0" />
</Video>)";
  // SoftResDelayValue stands before the offsets here, whereas Save writes it after the IR-cut
  // mode. IrcutDelayValue is not sent at all.
  const char* const ircut = R"(<Video>
<Capture
Brightness="128"
Contrast="128"
Saturation="128"
Sharpness="128"
DayNight="1"
BackLight="128"
WhiteBalance="0"
Switch2A="1"
BinningSkip="0"
TVSystem="1"
HFlip="0"
VFlip="0"
SoftResDelayValue="5"
XOffset=""
YOffset=""
IrcutMode="2"
IrcutNightStartTime="18:00:00"
IrcutNightEndTime="07:00:00"
IrcutKeepColor="0" />
</Video>)";
  // The media groups follow the same order as in a save, with 50 for the steps, gains and strength
  // and 0 for the switches and modes.
  const char* const advanced = R"(<Video>
<Capture
Brightness="128"
Contrast="128"
Saturation="128"
Sharpness="128"
DayNight="1"
BackLight="128"
WhiteBalance="0"
Switch2A="1"
BinningSkip="0"
TVSystem="1"
HFlip="0"
VFlip="0"
SoftResDelayValue="5"
Rotation="0"
PreventOverexposure="0"
XOffset=""
YOffset=""
IrcutMode="2"
IrcutNightStartTime="18:00:00"
IrcutNightEndTime="07:00:00"
IrcutKeepColor="0" />
<AdvacedMediaConfig>
<AEConfig
AEStep="50"
AETolerance="50" />
<ExposureConfig
ExposureMode="0"
ExposureTime="0"
DaySystemGain="50"
NightSystemGain="50" />
<AWBConfig
AWBMode="0"
AWBRGain="50"
AWBBGain="50" />
<DRCConfig
Mode="0"
StrenthTarget="50"
DRCStartTime="00:00:00"
DRCEndTime="00:00:00" />
<LDCConfig
enable="0"
centorX="0"
centorY="0"
ratio="0" />
<StarlightConfig
enable="0" />
<DefogConfig
DefogMode="0"
DefogValue="0" />
</AdvacedMediaConfig>
</Video>)";
  const struct {
    const char* tokens;
    const char* text;
  } cases[] = {
      {"", plain},
      {"ircut_setting;SoftRes_Delay_Time", ircut},
      {"MEDIA_ADVANCE_CONFIG_SUPPORT;ircut_setting;SoftRes_Delay_Time;video_rotation;Prevent_Overexposure;"
       "EXPSOURE_SEMIAUTO_MODE;video_defog;BASE_STARLIGHT_ADD",
       advanced},
  };
  for (const auto& k : cases) {
    page = std::make_unique<MD_VideoCollect_Widget>(dev.get(), nullptr);
    page->setChannel(3);
    open(k.tokens);
    sent.clear();
    messages.shown.clear();
    c().defaultButton->click();
    // Read before the answer is given: the first text since the clear is the one the button sent,
    // whatever the answer sets off later.
    EXPECT_EQ(sent.texts.value(0), k.text) << k.tokens;
    rcsave::answerAll();  // the device takes the save
    EXPECT_EQ(messages.shown, QStringList({"Success|Configuration success"}));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(c().value[i]->text(), "128");
    EXPECT_EQ(c().tvSystem->currentIndex(), 1);
    // The AE step slider exists just in the advanced layout, so its pointer tells which variant
    // was built.
    const bool advancedVariant = c().aeStep != nullptr;
    // The advanced variant leaves the mode boxes (hidden there) as they were.
    EXPECT_EQ(c().dayNight->currentIndex(), advancedVariant ? 0 : 1) << k.tokens;
    // The answer gave DayNight 0 and WhiteBalance 2, and these stay in the hidden boxes. The other
    // variants show 1 and 0, the values in the text sent.
    EXPECT_EQ(c().whiteBalance->currentIndex(), advancedVariant ? 2 : 0) << k.tokens;
    // True when the token string is not empty. The plain page has no IR-cut settings to check.
    if (*k.tokens) {
      EXPECT_EQ(c().ircutMode->currentText(), "passive");
      EXPECT_EQ(c().nightStart->text(), "18:00:00");
      EXPECT_EQ(c().softDelay->currentText(), "5");
    }
    // What Save sends next agrees with the controls Default set.
    if (advancedVariant) {
      EXPECT_EQ(c().shutter->currentText(), "Auto");
      EXPECT_TRUE(saved().contains("SemiautoMode=")) << "Save adds it; Default does not";
    }
  }
}

TEST_F(VideoCapturePage, ManualDayAndNight) {
  open("ircut_setting");
  // The two buttons are in row 1, which is shown in mode 3 alone.
  c().ircutMode->setCurrentIndex(page->ircutModeTable().indexOf(3));
  EXPECT_TRUE(page->rowShown(Grid::Ircut, 1));
  sent.clear();
  c().dayModel->click();
  // Answered before the next press because one request waits at a time; without it the night
  // command would not leave here.
  rcsave::answerAll();  // the device takes each
  c().nightModel->click();
  rcsave::answerAll();
  // The buttons send a command of their own, 1046, with a single element as text. The capture
  // settings are not saved along with it.
  EXPECT_EQ(sent.lines, QStringList({"cmd 1046 ch3", "cmd 1046 ch3"}));
  EXPECT_EQ(sent.texts, QStringList({R"(<REQUEST_PARAM Mode="DayMode" />)", R"(<REQUEST_PARAM Mode="NightMode" />)"}));
  EXPECT_EQ(messages.shown, QStringList({"Success|Configuration success", "Success|Configuration success"}));
  sent.result = -2;
  c().nightModel->click();
  rcsave::answerAll();  // the device takes the save
  EXPECT_EQ(messages.shown.last(), "Error|Configuration failure");
}

TEST_F(VideoCapturePage, ModeTableEdgesOfTheAnswer) {
  // Passive only: a device mode 0 shows "passive" and saves 2, with the
  // passive rows.
  open("ircut_setting;ircut_yaotouji", captureAnswer(0, 0));
  // The table is {2}, so the device's mode 0 has no place in it and the box falls to its one item.
  // Save goes back through the table, index 0 to mode 2, and so does not return the 0 that was
  // read.
  EXPECT_EQ(c().ircutMode->currentText(), "passive");
  EXPECT_TRUE(page->rowShown(Grid::Ircut, 5));
  EXPECT_TRUE(saved().contains("IrcutMode=\"2\""));
  // No active mode: day and night first; mode 1 enables the night period.
  page = std::make_unique<MD_VideoCollect_Widget>(dev.get(), nullptr);
  open("ircut_setting;WITHOUT_ACTIVE_IRCUT", captureAnswer(0, 1));
  // With the table {1, 2, 3, 4}, mode 1 is index 0. Taken straight as an index, 1 would select
  // "passive" and leave the night edits locked.
  EXPECT_EQ(c().ircutMode->currentIndex(), 0);
  EXPECT_EQ(c().ircutMode->currentText(), "day and night");
  EXPECT_TRUE(c().nightStart->isEnabled());
  EXPECT_TRUE(c().nightEnd->isEnabled());
}

TEST_F(VideoCapturePage, IndexesOutsideTheBoxesKeepTheBoxes) {
  open("ircut_setting;SoftRes_Delay_Time");
  QString xml = captureAnswer();
  // The first answer left valid choices in the boxes; now 99 lies beyond the last delay of 15 and
  // -4 below the first item. Soft delay 0 would be index -1, since that box starts at 1, and
  // QComboBox takes -1 as no selection, which leaves its text empty.
  xml.replace(R"(IrcutDelayValue="7")", R"(IrcutDelayValue="99")")
      .replace(R"(SoftResDelayValue="1")", R"(SoftResDelayValue="0")")
      .replace(R"(WhiteBalance="2")", R"(WhiteBalance="-4")")
      .replace(R"(IrcutNightStartTime="19:30:00")", R"(IrcutNightStartTime="25:99")");
  answer(xml, 501);
  page->onRefreshUI();
  EXPECT_EQ(c().delay->currentText(), "7");
  EXPECT_EQ(c().softDelay->currentText(), "1");
  EXPECT_EQ(c().whiteBalance->currentText(), "outdoor");
  EXPECT_EQ(c().nightStart->text(), "19:30:00") << "a time that does not parse keeps the edit's time";
  // Save reads the controls and not the answer, so 99 and 0 do not go back to the device.
  const QString text = saved();
  EXPECT_TRUE(text.contains("IrcutDelayValue=\"7\"")) << text.toStdString();
  EXPECT_TRUE(text.contains("SoftResDelayValue=\"1\""));
}

TEST_F(VideoCapturePage, ACapabilityRecordGrownAfterBuildingSavesTheBuiltLayout) {
  open("");
  // Makes sure that the page was built without the advanced section; the rest of the test has no
  // meaning otherwise.
  ASSERT_EQ(c().aeStep, nullptr);
  auto more = caps("MEDIA_ADVANCE_CONFIG_SUPPORT;video_rotation;video_defog;SUPER_STARLIGHT_ADD");
  // The larger record is accepted, but the refresh below does not build again. Save must therefore
  // go by the controls that exist: going by the record alone would make it read boxes that are
  // null.
  EXPECT_EQ(page->setDeviceInfo(more.get()), 0);
  answer(captureAnswer(), 501);
  page->onRefreshUI();
  const QString text = saved();
  EXPECT_TRUE(text.startsWith("<Video>\n<Capture\n"));
  EXPECT_FALSE(text.contains("AdvacedMediaConfig"));
  EXPECT_FALSE(text.contains("Rotation=")) << "no corridor box was built";
  EXPECT_TRUE(text.contains("IrcutMode=\"0\"")) << "the mode box shows its first item";
}

TEST_F(VideoCapturePage, ShutterListsFollowTheVideoFormat) {
  // The same number names different times in the two formats: 4 is 1/300 at 60 Hz and 1/250 at 50
  // Hz. The format must be known before the exposure time is looked up. The numbers do not follow
  // the speeds either: at 50 Hz 13 is 1/10000 and 14 is 1/125.
  const struct {
    int tv, exposure;
    const char* shown;
  } cases[] = {{0, 4, "1/300"}, {1, 14, "1/125"}, {1, 4, "1/250"}, {0, 16, "Auto"}, {1, 13, "1/10000"}};
  for (const auto& k : cases) {
    page = std::make_unique<MD_VideoCollect_Widget>(dev.get(), nullptr);
    open(kAdvancedTokens, captureAnswer(k.tv, 2, k.exposure));
    EXPECT_EQ(c().shutter->currentText(), k.shown) << k.tv << " " << k.exposure;
    EXPECT_EQ(c().shutter->count(), 16);
  }
  // 50 Hz to 60 Hz by hand: the 60 Hz list from "Auto"; Save sends 0.
  EXPECT_EQ(c().tvSystem->currentText(), "50HZ");
  // This relies on the last case above being a 50 Hz one with a shutter other than "Auto". The
  // page goes from 1/10000 to "Auto", so the reset of the shutter can be seen.
  c().tvSystem->setCurrentIndex(0);
  EXPECT_EQ(c().shutter->currentText(), "Auto");
  EXPECT_EQ(c().shutter->itemText(1), "1/30");
  EXPECT_TRUE(saved().contains("ExposureTime=\"0\""));
}

TEST_F(VideoCapturePage, AdvancedRowsByTheirBoxes) {
  QString xml = captureAnswer();
  // The shared answer has WDR mode 2; this test needs mode 1 as it comes from the device.
  xml.replace(R"(<DRCConfig Mode="2")", R"(<DRCConfig Mode="1")");
  open(kAdvancedTokens, xml);
  auto shown = [this](std::initializer_list<int> rows) {
    QString s;
    for (int r : rows) s += page->rowShown(Grid::Advanced, r) ? '1' : '0';
    return s;
  };
  // A WDR mode 1 from the device shows the strength and both time rows;
  // chosen by hand, Manual shows the strength only.
  EXPECT_EQ(shown({10, 11, 12}), "111");
  // Going to 0 first makes the later choice of 1 a real change. The box already stands at 1 from
  // the answer, and selecting it again would report nothing.
  c().wdrMode->setCurrentIndex(0);
  EXPECT_EQ(shown({10, 11, 12}), "000");
  c().wdrMode->setCurrentIndex(1);
  EXPECT_EQ(shown({10, 11, 12}), "100");
  c().wdrMode->setCurrentIndex(2);
  EXPECT_EQ(shown({10, 11, 12}), "111");
  // The answer's modes (exposure 1, white balance 6, lens 1, defog 1) show all nine rows. They are
  // then switched off and on by hand, so filling from an answer and choosing by hand must agree on
  // them.
  EXPECT_EQ(shown({3, 4, 5, 7, 8, 14, 15, 16, 19}), "111111111");
  c().exposureMode->setCurrentIndex(0);
  c().awbMode->setCurrentIndex(2);
  c().idcEnable->setCurrentIndex(0);
  c().defogMode->setCurrentIndex(0);
  EXPECT_EQ(shown({3, 4, 5, 7, 8, 14, 15, 16, 19}), "000000000");
  c().exposureMode->setCurrentIndex(1);
  c().awbMode->setCurrentIndex(6);
  c().idcEnable->setCurrentIndex(1);
  c().defogMode->setCurrentIndex(1);
  EXPECT_EQ(shown({3, 4, 5, 7, 8, 14, 15, 16, 19}), "111111111");
  EXPECT_EQ(c().starlightLabel->text(), "Super black light");
  // Comes from SemiautoMode="1" in the answer.
  EXPECT_TRUE(c().longestExposure->isChecked());
  EXPECT_TRUE(page->rowShown(Grid::Basic, 0));
  EXPECT_FALSE(page->rowShown(Grid::Basic, 6)) << "the mode rows are hidden on advanced devices";
}

TEST_F(VideoCapturePage, LongestExposureOnlyForDevicesThatTakeIt) {
  // The answer still carries SemiautoMode, StarlightConfig and DefogConfig, but the tokens do not
  // name them. What the device reports must not bring these controls or attributes in.
  open("MEDIA_ADVANCE_CONFIG_SUPPORT;ircut_setting");
  EXPECT_FALSE(c().shutter->isHidden()) << "exposure mode 1";
  EXPECT_TRUE(c().longestExposure->isHidden());
  // Switching away and back runs the code that shows the exposure rows again; it must bring back
  // the shutter without the check box.
  c().exposureMode->setCurrentIndex(0);
  c().exposureMode->setCurrentIndex(1);
  EXPECT_FALSE(c().shutter->isHidden());
  EXPECT_TRUE(c().longestExposure->isHidden());
  // Even a checked box must not add the attribute, as the capability decides and not the state of
  // the box.
  c().longestExposure->setChecked(true);
  EXPECT_FALSE(saved().contains("SemiautoMode"));
  // Starlight level 0: no row, no group in the text.
  EXPECT_EQ(c().starlight, nullptr);
  // The text looked at is still the one from the saved() call above.
  EXPECT_FALSE(sent.texts[0].contains("StarlightConfig"));
  EXPECT_FALSE(sent.texts[0].contains("DefogConfig"));
  EXPECT_EQ(c().advancedGroup->title(), "Advaced config");
}

TEST_F(VideoCapturePage, AdvancedGroupHiddenForIotCapture) {
  open("MEDIA_ADVANCE_CONFIG_SUPPORT;iot_video_capture");
  // The advanced controls are built and then hidden, so the pointer is set; the same goes for the
  // IR-cut group below.
  EXPECT_TRUE(c().advancedGroup->isHidden());
  EXPECT_FALSE(page->rowShown(Grid::Basic, 4)) << "no backlight row";
  EXPECT_TRUE(page->rowShown(Grid::Basic, 3));
  EXPECT_TRUE(c().ircutGroup->isHidden()) << "no ircut_setting";
}

TEST_F(VideoCapturePage, VideoProductionDevice) {
  const char* const production =
      R"(<Video><Capture VideoFormat="NTSC-J" Brightness="60" SaturationCb="70" SaturationCr="80" Contrast="90" )"
      R"(XOffset="12" YOffset="3"/></Video>)";
  // The type is set before open() because the page is built there, and the production rows depend
  // on it.
  page->setIpcType(100);
  open("ircut_setting", production);
  // The format box offers just the format from the answer, so this setting cannot be changed to
  // another one here.
  EXPECT_EQ(items(c().productionFormat), QStringList({"NTSC-J"}));
  for (int r = 0; r <= 6; ++r) EXPECT_TRUE(page->rowShown(Grid::Production, r)) << r;
  for (int r : {0, 4, 5, 6, 9, 10, 11}) EXPECT_FALSE(page->rowShown(Grid::Basic, r)) << r;
  EXPECT_EQ(c().productionValue[3]->text(), "90");
  EXPECT_EQ(c().xOffset->currentText(), "12");
  // A production save has its own short text: format, four sliders and the offsets, with no
  // day/night, flip or IR-cut attributes even though ircut_setting was given.
  EXPECT_EQ(saved(), R"(<Video>
<Capture
VideoFormat="NTSC-J"
Brightness="60"
SaturationCb="70"
SaturationCr="80"
Contrast="90"
XOffset="12"
YOffset="3" />
</Video>)");
  // Releasing a production slider sends the production text.
  rcsave::answer(page.get());  // the save before was answered: one save waits at a time
  sent.clear();
  emit c().production[1]->sliderReleased();
  ASSERT_EQ(sent.lines, QStringList({"set 524 ch3"}));
  EXPECT_TRUE(sent.texts[0].contains("SaturationCb=\"70\""));
  sent.clear();
  // While the slider's save waits, Default is disabled with the page's
  // buttons; once it was answered, Default sends the defaults.
  EXPECT_FALSE(c().defaultButton->isEnabled());
  // click() on a disabled button does nothing, so the save has to be answered before Default can
  // be pressed.
  rcsave::answer(page.get());
  c().defaultButton->click();
  // The format is kept from the device, as there is no default for it; the sliders go to 128 and
  // the offsets to 0.
  EXPECT_EQ(sent.texts.value(0), R"(<Video>
<Capture
VideoFormat="NTSC-J"
Brightness="128"
SaturationCb="128"
SaturationCr="128"
Contrast="128"
XOffset="0"
YOffset="0" />
</Video>)");
  EXPECT_EQ(c().productionValue[0]->text(), "128");
  // An answer without the production set: an empty format, sliders at 0;
  // a format text never changes the document.
  answer(R"(<Video><Capture VideoFormat="P&quot;AL"/></Video>)", 501);
  page->onRefreshUI();
  EXPECT_EQ(items(c().productionFormat), QStringList({""}));
  EXPECT_EQ(c().production[0]->value(), 0);
  // The line break right after the quotes shows that the value is empty and not merely that it
  // begins so.
  EXPECT_TRUE(saved().contains("VideoFormat=\"\"\n"));
  // With SaturationCb present the answer counts as a production one and its format is taken. It is
  // read as P"<AL and must be escaped again when saved, or its quote would end the attribute
  // early.
  answer(R"(<Video><Capture VideoFormat="P&quot;&lt;AL" SaturationCb="1"/></Video>)", 501);
  page->onRefreshUI();
  EXPECT_TRUE(saved().contains("VideoFormat=\"P&quot;&lt;AL\"\n"));
}

TEST_F(VideoCapturePage, PreviewSizeAndLife) {
  // Before any device call the page stops nothing.
  MD_VideoCollect_Widget bare(nullptr, nullptr);
  // This page has no device and no preview, and stopping must cope with both.
  bare.stopPreview();
  EXPECT_TRUE(streams.calls.isEmpty());

  open("ircut_setting");
  ASSERT_NE(page->previewView(), nullptr);
  EXPECT_EQ(page->previewView()->size(), QSize(560, 420));
  c().captureGroup->resize(1600, 500);
  page->startPreview();
  EXPECT_EQ(streams.calls, QStringList({"start 0"}));
  // The width is 1600 * 3 / 5 = 960. The height leaves out 10 pixels of the width: (960 - 10) * 9
  // / 16 = 534.375, cut to 534.
  EXPECT_EQ(page->previewView()->size(), QSize(960, 534)) << "three fifths of the group, 16:9";
  EXPECT_TRUE(page->previewPlaying());
  c().captureGroup->resize(700, 500);
  page->startPreview();
  // At a width of 700 a new calculation would give at most 420, so the 960 below proves that the
  // size was left alone.
  EXPECT_EQ(streams.calls.size(), 1) << "a playing preview is neither restarted nor resized";
  EXPECT_EQ(page->previewView()->width(), 960);
  // A new capability record stops it first.
  page->setDeviceInfo(cap.get());
  EXPECT_EQ(streams.calls, QStringList({"start 0", "stop 0"}));
  EXPECT_FALSE(page->previewPlaying());
  // The render switch changed after building: no view of that kind.
  {
    // Under the other render mode the page has no view to play in, so starting must do nothing.
    // The call count after the block still stands at two.
    RenderMode gl(0);
    EXPECT_EQ(page->previewView(), nullptr);
    page->startPreview();
    page->stopPreview();
  }
  EXPECT_EQ(streams.calls.size(), 2);

  // A group too narrow for three fifths beside the image rows: the picture
  // takes the room the rows leave.
  page->stopPreview();
  c().captureGroup->resize(900, 500);
  page->startPreview();
  // Three fifths of 900 would be 540. The exact width depends on how wide the image rows turn out,
  // so just the limit is checked, and the height by the same formula as above.
  EXPECT_LT(page->previewView()->width(), 540);
  EXPECT_EQ(page->previewView()->height(), (page->previewView()->width() - 10) * 9 / 16);

  // The advanced layout: the height from the group's width.
  page = std::make_unique<MD_VideoCollect_Widget>(dev.get(), nullptr);
  // Cleared after the page was replaced: the old page was playing, and its end stops that stream,
  // which would otherwise stand first in the list.
  streams.calls.clear();
  open("MEDIA_ADVANCE_CONFIG_SUPPORT");
  c().captureGroup->resize(800, 600);
  page->startPreview();
  // Worked out from the full group width: (800 - 10) * 9 / 16 = 444.375, cut to 444.
  EXPECT_EQ(page->previewView()->height(), 444);
  EXPECT_EQ(streams.calls, QStringList({"start 0"}));
  page.reset();
  EXPECT_EQ(streams.calls.value(1), "stop 0") << "the page's end stops its preview";
}

// Pictures of the page's layouts for a person to look at (with
// KALMORA_SCREENSHOT_DIR set): the IR-cut layout, the advanced layout with
// every row shown, and a video-production device.
TEST_F(VideoCapturePage, LayoutPictures) {
  // Without the variable the test is skipped, so normal runs write no files. The pictures are not
  // compared with anything; a run with the variable set checks no more than that the layouts can
  // be built and drawn.
  const QString dir = qEnvironmentVariable("KALMORA_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "no picture folder";
  QDir().mkpath(dir);
  const struct {
    const char* tokens;
    int ipc;
    const char* file;
  } cases[] = {
      {"ircut_setting;IRCUT_LUMA_CTL;Soft_Photoresistance_Sensitivity;SoftRes_Delay_Time;video_rotation", 101,
       "md_video_capture_ircut.png"},
      {"MEDIA_ADVANCE_CONFIG_SUPPORT;ircut_setting;EXPSOURE_SEMIAUTO_MODE;video_defog;SUPER_STARLIGHT_ADD;"
       "video_rotation",
       101, "md_video_capture_advanced.png"},
      {"ircut_setting", 100, "md_video_capture_production.png"},
  };
  for (const auto& k : cases) {
    page = std::make_unique<MD_VideoCollect_Widget>(dev.get(), nullptr);
    // Set before open() for the same reason as in the production test: type 100 must be known when
    // the page is built.
    page->setIpcType(k.ipc);
    open(k.tokens, k.ipc == 100 ? QString(R"(<Video><Capture VideoFormat="PAL" Brightness="60" SaturationCb="70" )"
                                          R"(SaturationCr="80" Contrast="90" XOffset="2" YOffset="3"/></Video>)")
                                : captureAnswer());
    page->resize(1200, 820);
    page->show();
    // Lets the layout give the groups their real sizes first, because startPreview() takes the
    // picture's size from the capture group. The second call below lets the resized view settle
    // before the page is drawn to the file.
    QCoreApplication::processEvents();
    page->startPreview();
    QCoreApplication::processEvents();
    page->grab().save(dir + "/" + k.file);
  }
}
