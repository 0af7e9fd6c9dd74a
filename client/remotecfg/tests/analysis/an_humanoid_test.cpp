// The humanoid detection page (GET 1417 / SET 1416) and the IoT humanoid
// alarm page (IoT 1522 / 1523): requests, the answers in the panel, the
// documents a save writes for each capability set.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QSlider>
#include <QTableWidget>

#include "an_human_detection_widget.h"
#include "an_humanoid_alarm_widget.h"
#include "an_support.h"
#include "widgets/push_button.h"

using namespace ant;

namespace {

// Gives a slot as "start-end", such as "18:00:00-23:00:00", so that a test can check both times in
// one comparison. Label 0 of the cell holds the start and label 2 the end. A cell the table does
// not have reads as "none" instead of crashing the test.
QString cell(AL_ItemWidgetFactory* p, int row, int column) {
  QWidget* c = p->timeSlotCell(row, column);
  return c ? AL_ItemWidgetFactory::timeSlotLabel(c, 0) + "-" + AL_ItemWidgetFactory::timeSlotLabel(c, 2) : "none";
}
// Tells whether a slot is shown as in use, from the visibility of the first widget in the cell's
// layout. Visibility is asked relative to the cell, so the answer holds even while the page itself
// has not been shown.
bool filled(AL_ItemWidgetFactory* p, int row, int column) {
  QWidget* c = p->timeSlotCell(row, column);
  return c && c->layout() && c->layout()->itemAt(0)->widget()->isVisibleTo(c);
}

// The root element is left open on purpose: a test appends kPush or nothing, then
// "</SmartConfig>". The light schedule has one period and the audio schedule none.
const char* const kDetection =
    R"(<SmartConfig><HumanFormDetection Enable="1" ShowAlarmCount="0" DetectionSens="50" LightAlarmEnable="1" )"
    R"(Lightduration="25" DefLightdurationRange="1,30" LightScheduleMode="2" LightAlarmPeriodNum="1" )"
    R"(LightAlarmPeriod="[18:00:00-23:00:00]," AudioAlarmEnable="0" AudioAlarmTimes="15" )"
    R"(DefAudioAlarmTimesRange="1,20" AudioScheduleMode="1" AudioAlarmPeriodNum="0" AudioAlarmPeriod=""/>)";
// Only the third pair, AlarmStartTime2 and AlarmEndTime2, holds a period. The other three run from
// midnight to midnight, which counts as empty.
const char* const kPush =
    R"(<HumanDetectAlarmPushTime OfflinePush="1" ScheduleMode="2" AlarmStartTime="00:00:00" AlarmEndTime="00:00:00" )"
    R"(AlarmStartTime1="00:00:00" AlarmEndTime1="00:00:00" AlarmStartTime2="08:00:00" AlarmEndTime2="09:00:00" )"
    R"(AlarmStartTime3="00:00:00" AlarmEndTime3="00:00:00"/>)";

// In both fixtures open() gives the page a capability list, refresh() hands it the device's
// answer, and save() returns the message shown to the user. Requests collect in sent.lines and
// their documents in sent.texts.
class DetectionPage : public PageTest<AL_HumanDetection_Widget> {};
class IotAlarmPage : public PageTest<AL_HumanoidAlarm_Widget> {};

}  // namespace

TEST_F(DetectionPage, AnswerWithPushTime) {
  open("RegionDetection");
  // A capability list without the humanoid token must not cause a read; the second open() with the
  // token sends exactly one.
  EXPECT_TRUE(sent.lines.isEmpty());
  open("HumanFormDet_V1;LightBoard_DoublePWM_IPC");
  EXPECT_EQ(sent.lines, QStringList({"get 1417 ch-1"}));
  refresh(1417, QString(kDetection) + kPush + "</SmartConfig>");
  AL_ItemWidgetFactory* p = page->panel();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(page->defaultButton()->isHidden());
  EXPECT_EQ(p->m_enableCombo->currentIndex(), 1);
  // The maximum comes from the second part of DefLightdurationRange, "1,30".
  EXPECT_EQ(p->m_lightDurationSlider->maximum(), 30);
  EXPECT_EQ(p->m_lightDurationSlider->value(), 25) << "the range is set before the value";
  EXPECT_EQ(p->m_audioTimesSlider->maximum(), 20);
  // This value depends on the order of the steps: the slider's maximum is 10 until a range
  // arrives, so setting 15 before the range "1,20" would clamp it to 10.
  EXPECT_EQ(p->m_audioTimesSlider->value(), 15);
  EXPECT_EQ(p->m_audioArmingCombo->currentIndex(), 1);
  EXPECT_TRUE(p->m_showBoxCheck->isVisibleTo(p));
  EXPECT_FALSE(p->m_showBoxCheck->isChecked());
  EXPECT_EQ(cell(p, 0, 1), "18:00:00-23:00:00");
  // The column is used as a table index below, and -1 stands for a panel without it, so the test
  // stops here if it is missing.
  ASSERT_GE(p->m_pushColumn, 0);
  EXPECT_TRUE(p->m_alarmPushCheck->isChecked());
  EXPECT_EQ(p->m_pushArmingCombo->currentIndex(), 2);
  EXPECT_EQ(cell(p, 0, p->m_pushColumn), "08:00:00-09:00:00") << "empty pairs are dropped before filling";
  EXPECT_FALSE(filled(p, 1, p->m_pushColumn));

  // Drops the read request, so that index 0 below is the save.
  sent.clear();
  EXPECT_EQ(save(), "Successe|Configuration successe");
  EXPECT_EQ(sent.lines, QStringList({"set 1416 ch-1"}));
  // The whole text is compared, which fixes attribute order and the CRLF line ends. Two values
  // differ from the answer: sensitivity 50 goes back as 65, and the push period that came in the
  // third pair is written in the first, with midnight pairs filling the rest.
  EXPECT_EQ(sent.texts.value(0),
            "<SmartConfig><HumanFormDetection\r\nEnable=\"1\"\r\nShowAlarmCount=\"0\"\r\nDetectionSens=\"65\"\r\n"
            "LightAlarmEnable=\"1\"\r\nLightduration=\"25\"\r\nLightScheduleMode=\"2\"\r\nLightAlarmPeriodNum=\"1\"\r\n"
            "LightAlarmPeriod=\"[18:00:00-23:00:00],\"\r\nAudioAlarmEnable=\"0\"\r\nAudioAlarmTimes=\"15\"\r\n"
            "AudioScheduleMode=\"1\"\r\nAudioAlarmPeriodNum=\"0\"\r\nAudioAlarmPeriod=\"\"\r\n/>\r\n"
            "<HumanDetectAlarmPushTime\r\nOfflinePush=\"1\"\r\nScheduleMode=\"2\"\r\nAlarmStartTime=\"08:00:00\"\r\n"
            "AlarmEndTime=\"09:00:00\"\r\nAlarmStartTime1=\"00:00:00\"\r\nAlarmEndTime1=\"00:00:00\"\r\n"
            "AlarmStartTime2=\"00:00:00\"\r\nAlarmEndTime2=\"00:00:00\"\r\nAlarmStartTime3=\"00:00:00\"\r\n"
            "AlarmEndTime3=\"00:00:00\"\r\n/>\r\n</SmartConfig>");
  // A negative result from the device must reach the user as an error.
  sent.result = -1;
  EXPECT_EQ(save(), "Error|Configuration failure");
  // Save only, whatever the size.
  page->resize(900, 700);
  // isVisible() is true only when the parents are shown too, so the page has to be shown before
  // the buttons are checked.
  page->show();
  QApplication::processEvents();
  EXPECT_FALSE(page->defaultButton()->isVisible());
  EXPECT_TRUE(page->saveButton()->isVisible());
}

TEST_F(DetectionPage, WithoutPushTimeAndWithoutLightBoard) {
  open("HumanFormDet_V1");
  refresh(1417, QString(kDetection) + "</SmartConfig>");
  AL_ItemWidgetFactory* p = page->panel();
  EXPECT_EQ(p->m_pushColumn, -1);
  EXPECT_EQ(p->m_alarmPushCheck, nullptr);
  EXPECT_FALSE(p->m_lightAlarmCombo->isVisibleTo(p)) << "no light board: the alarm rows are hidden";
  EXPECT_FALSE(p->m_timeSlotTable->isVisibleTo(p));
  EXPECT_EQ(cell(p, 0, 1), "18:00:00-23:00:00") << "hidden rows are still filled";
  save();
  const QString text = sent.texts.last();
  // With no push element to write, the detection element is sent alone, without the root that
  // joins the two.
  EXPECT_TRUE(text.startsWith("<HumanFormDetection\r\nEnable=\"1\"")) << "no SmartConfig wrapper";
  EXPECT_TRUE(text.endsWith("AudioAlarmPeriod=\"\"\r\n/>\r\n"));
  EXPECT_TRUE(text.contains("LightAlarmPeriod=\"[18:00:00-23:00:00],\""));

  // No ShowAlarmCount: the box is hidden; sensitivities 70 and 71.
  const struct {
    // The panel keeps a coarse level, not the percentage, so a save writes 3, 65 or 100. The pairs
    // test the edge between the upper two, 70 and 71, and that 0 is raised to 3.
    int percent, sent;
  } sens[] = {{70, 65}, {71, 100}, {3, 3}, {0, 3}};
  // The same panel takes each answer in turn, so whatever an answer does not name stays from the
  // one before.
  for (const auto& s : sens) {
    refresh(1417, QString(R"(<SmartConfig><HumanFormDetection Enable="0" DetectionSens="%1"/></SmartConfig>)")
                      .arg(s.percent));
    EXPECT_FALSE(p->m_showBoxCheck->isVisibleTo(p));
    save();
    EXPECT_TRUE(sent.texts.last().contains(QString("DetectionSens=\"%1\"").arg(s.sent))) << s.percent;
  }
  EXPECT_TRUE(sent.texts.last().contains("LightAlarmPeriodNum=\"1\"")) << "an answer without the schedule's count leaves its column as it was";
}

TEST_F(DetectionPage, RangeTextsOfOnePartLeaveTheSliders) {
  open("HumanFormDet_V1;LightBoard_DoublePWM_IPC");
  // A usable range text has two parts. "5" and an empty text are ignored, so the maximums stay 60
  // and 10. Had 5 been taken as the maximum, the duration of 45 would have been clamped to it.
  refresh(1417, R"(<SmartConfig><HumanFormDetection Lightduration="45" DefLightdurationRange="5" )"
                R"(AudioAlarmTimes="9" DefAudioAlarmTimesRange=""/></SmartConfig>)");
  AL_ItemWidgetFactory* p = page->panel();
  EXPECT_EQ(p->m_lightDurationSlider->maximum(), 60);
  EXPECT_EQ(p->m_lightDurationSlider->value(), 45);
  EXPECT_EQ(p->m_audioTimesSlider->maximum(), 10);
  EXPECT_EQ(p->m_audioTimesSlider->value(), 9);
}

namespace {
// Used and empty slots are mixed to test how they close up: light and push use slots 0 and 2.
// Track and push leave the first slot's name without a number, while light, audio and IO number it
// 0. Audio and IO name only one slot.
const char* const kIotAnswer =
    R"(<HumanAlarmConfig><HumanAlarm Enable="1" DetectionSens="50" OfflinePush="1" AlarmShow="1"/>)"
    R"(<LightAlarm Enable="1" duration="0" ScheduleMode="2" AlarmStartTime0="08:00:00" AlarmEndTime0="18:00:00" )"
    R"(AlarmStartTime1="00:00:00" AlarmEndTime1="00:00:00" AlarmStartTime2="20:00:00" AlarmEndTime2="21:00:00" )"
    R"(AlarmStartTime3="00:00:00" AlarmEndTime3="00:00:00"/>)"
    R"(<AudioAlarm Enable="0" AlarmTimes="4" ScheduleMode="1" AlarmStartTime0="00:00:00" AlarmEndTime0="06:00:00"/>)"
    R"(<TrackAlarm Enable="1" ScheduleMode="1" AlarmStartTime="01:00:00" AlarmEndTime="02:00:00" )"
    R"(AlarmStartTime1="00:00:00" AlarmEndTime1="00:00:00" AlarmStartTime2="00:00:00" AlarmEndTime2="00:00:00" )"
    R"(AlarmStartTime3="00:00:00" AlarmEndTime3="00:00:00"/>)"
    R"(<AlarmPushTime ScheduleMode="2" AlarmStartTime="08:00:00" AlarmEndTime="12:00:00" AlarmStartTime1="00:00:00" )"
    R"(AlarmEndTime1="00:00:00" AlarmStartTime2="13:00:00" AlarmEndTime2="18:00:00" AlarmStartTime3="00:00:00" )"
    R"(AlarmEndTime3="00:00:00"/>)"
    R"(<IoAlarm Enable="1" ScheduleMode="2" AlarmStartTime0="22:00:00" AlarmEndTime0="23:00:00"/></HumanAlarmConfig>)";
}  // namespace

TEST_F(IotAlarmPage, EveryElementWithEveryCapability) {
  // The full document needs the four tokens and model type 101 together;
  // WhatEachCapabilitySetWrites shows what drops out without them.
  open("iot_humanoid_alarm;iot_ptz_track;OfflinePushMsg;SUPPORT_IOALARM", 101);
  EXPECT_EQ(sent.lines, QStringList({"iot 1522 ch-1"}));
  EXPECT_EQ(sent.texts.value(0), QString()) << "the read carries no data";
  refresh(1522, kIotAnswer);
  AL_ItemWidgetFactory* p = page->panel();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(page->defaultButton()->isHidden());
  // The slider holds a position, not the percentage: 50 shows as 3 and is saved as 65.
  EXPECT_EQ(p->m_sensitivitySlider->value(), 3);
  EXPECT_EQ(p->m_lightDurationSlider->minimum(), 0);
  EXPECT_EQ(p->m_lightDurationSlider->value(), 0) << "duration 0 is accepted";
  EXPECT_EQ(cell(p, 0, 1), "08:00:00-18:00:00");
  EXPECT_EQ(cell(p, 1, 1), "20:00:00-21:00:00") << "slots 0 and 2 show in rows 0 and 1";
  // A pair is empty only when both times are midnight; a start at midnight alone does not make it
  // so.
  EXPECT_EQ(cell(p, 0, 2), "00:00:00-06:00:00") << "midnight to 6 is a used slot";
  EXPECT_EQ(p->m_iotTraceCombo->currentIndex(), 1);
  ASSERT_GE(p->m_trackColumn, 0);
  EXPECT_TRUE(p->m_trackArmingCombo->isVisibleTo(p));
  EXPECT_FALSE(p->m_timeSlotTable->isColumnHidden(p->m_trackColumn));
  EXPECT_EQ(cell(p, 0, p->m_ioColumn), "22:00:00-23:00:00");
  // Push slot 1 is empty, so slot 2 moves up to row 1.
  EXPECT_EQ(cell(p, 1, p->m_pushColumn), "13:00:00-18:00:00");

  sent.clear();
  EXPECT_EQ(save(), "Successe|Configuration successe");
  EXPECT_EQ(sent.lines, QStringList({"iot 1523 ch-1"}));
  // Unused slots are written out as midnight, not left out.
  const QString z = "\"00:00:00\"\n";
  // The elements go out in the save's own order, with TrackAlarm first although the answer has it
  // third. Periods are renumbered as the rows show them: the light period read from slot 2 is
  // written as slot 1. Audio and IO arrived with one slot and leave with four. Lines end in LF
  // here, not CRLF as in SET 1416.
  EXPECT_EQ(sent.texts.value(0),
            "<HumanAlarmConfig>\n"
            "<TrackAlarm\nEnable=\"1\"\nScheduleMode=\"1\"\nAlarmStartTime=\"01:00:00\"\nAlarmEndTime=\"02:00:00\"\n"
            "AlarmStartTime1=" + z + "AlarmEndTime1=" + z + "AlarmStartTime2=" + z + "AlarmEndTime2=" + z +
            "AlarmStartTime3=" + z + "AlarmEndTime3=" + z + "/>\n"
            "<HumanAlarm\nEnable=\"1\"\nDetectionSens=\"65\"\nOfflinePush=\"1\"\nAlarmShow=\"1\"\n/>\n"
            "<LightAlarm\nEnable=\"1\"\nduration=\"0\"\nScheduleMode=\"2\"\nAlarmStartTime0=\"08:00:00\"\n"
            "AlarmEndTime0=\"18:00:00\"\nAlarmStartTime1=\"20:00:00\"\nAlarmEndTime1=\"21:00:00\"\n"
            "AlarmStartTime2=" + z + "AlarmEndTime2=" + z + "AlarmStartTime3=" + z + "AlarmEndTime3=" + z + "/>\n"
            "<AudioAlarm\nEnable=\"0\"\nAlarmTimes=\"4\"\nScheduleMode=\"1\"\nAlarmStartTime0=\"00:00:00\"\n"
            "AlarmEndTime0=\"06:00:00\"\nAlarmStartTime1=" + z + "AlarmEndTime1=" + z + "AlarmStartTime2=" + z +
            "AlarmEndTime2=" + z + "AlarmStartTime3=" + z + "AlarmEndTime3=" + z + "/>\n"
            "<AlarmPushTime\nScheduleMode=\"2\"\nAlarmStartTime=\"08:00:00\"\nAlarmEndTime=\"12:00:00\"\n"
            "AlarmStartTime1=\"13:00:00\"\nAlarmEndTime1=\"18:00:00\"\nAlarmStartTime2=" + z + "AlarmEndTime2=" + z +
            "AlarmStartTime3=" + z + "AlarmEndTime3=" + z + "/>\n"
            "<IoAlarm\nEnable=\"1\"\nScheduleMode=\"2\"\nAlarmStartTime0=\"22:00:00\"\nAlarmEndTime0=\"23:00:00\"\n"
            "AlarmStartTime1=" + z + "AlarmEndTime1=" + z + "AlarmStartTime2=" + z + "AlarmEndTime2=" + z +
            "AlarmStartTime3=" + z + "AlarmEndTime3=" + z + "/>\n"
            "</HumanAlarmConfig>\n");
  sent.result = -3;
  EXPECT_EQ(save(), "Error|Configuration failure");
}

TEST_F(IotAlarmPage, WhatEachCapabilitySetWrites) {
  const struct {
    // Model type 101 without OfflinePushMsg, or the token with model type 100, gives AudioAlarm
    // alone. Only both together add the humanoid, light and push elements.
    const char* tokens;
    int model;
    const char* elements;  // the element names written, in order
  } cases[] = {
      {"iot_humanoid_alarm", 101, "AudioAlarm"},
      {"iot_humanoid_alarm;OfflinePushMsg", 100, "AudioAlarm"},
      {"iot_humanoid_alarm;OfflinePushMsg", 101, "HumanAlarm LightAlarm AudioAlarm AlarmPushTime"},
      {"iot_humanoid_alarm;SUPPORT_IOALARM", 100, "AudioAlarm IoAlarm"},
      {"iot_humanoid_alarm;iot_ptz_track", 100, "TrackAlarm AudioAlarm"},
  };
  for (const auto& c : cases) {
    // The instance is shared between the cases, so what one case left in it must not reach the
    // next.
    RemoteCfgData::getInstance()->clear();
    open(c.tokens, c.model);
    refresh(1522, kIotAnswer);
    save();
    QStringList names;
    // An element opens on a line of its own with its attributes on the lines after it, so a line
    // starting with "<" is a name once that sign is cut off. The root's opening and closing lines
    // are skipped.
    for (const QString& line : sent.texts.last().split('\n'))
      if (line.startsWith('<') && !line.contains("HumanAlarmConfig")) names << line.mid(1);
    EXPECT_EQ(names.join(' '), c.elements) << c.tokens << " model " << c.model;
    EXPECT_EQ(page->panel()->m_iotRedBlueCombo->isVisibleTo(page->panel()), QString(c.tokens).contains("IOALARM"));
  }
}

TEST_F(IotAlarmPage, TrackWithoutScheduleWritesEnableOnly) {
  open("iot_humanoid_alarm;iot_ptz_track");
  // The track element has a start time but neither ScheduleMode nor an end time, so it is taken as
  // having no schedule.
  refresh(1522, R"(<HumanAlarmConfig><TrackAlarm Enable="1" AlarmStartTime="01:00:00"/></HumanAlarmConfig>)");
  AL_ItemWidgetFactory* p = page->panel();
  EXPECT_FALSE(p->m_trackArmingCombo->isVisibleTo(p));
  // The capability gave the table its track column; the answer without a schedule only hides it.
  EXPECT_TRUE(p->m_timeSlotTable->isColumnHidden(p->m_trackColumn));
  save();
  // AudioAlarm follows directly after Enable, so the lone start time of the answer is not sent
  // back.
  EXPECT_TRUE(sent.texts.last().startsWith("<HumanAlarmConfig>\n<TrackAlarm\nEnable=\"1\"\n/>\n<AudioAlarm\n"));
  // Without the track capability its rows are hidden and nothing of it is written.
  RemoteCfgData::getInstance()->clear();
  open("iot_humanoid_alarm");
  // This answer does carry a TrackAlarm with a schedule: the capability decides whether the track
  // is offered and written, not the answer.
  refresh(1522, kIotAnswer);
  EXPECT_FALSE(page->panel()->m_iotTrackCombo->isVisibleTo(page->panel()));
  save();
  EXPECT_FALSE(sent.texts.last().contains("TrackAlarm"));
}

TEST_F(IotAlarmPage, NoReadWithoutItsCapability) {
  // The track and IO alarm tokens only extend the page; without iot_humanoid_alarm they do not
  // cause the 1522 read.
  open("iot_ptz_track;SUPPORT_IOALARM");
  EXPECT_TRUE(sent.lines.isEmpty());
}
