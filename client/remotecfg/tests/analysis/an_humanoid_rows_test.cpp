// The IoT humanoid alarm page offers only what its save writes: for each
// capability set and model type, every row and schedule column the user sees
// changes the document of IoT 1523 when changed, and the offline push rows
// follow a model type that arrives after the page was built. A schedule
// column the panel lacks keeps the device's own times.
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QTableWidget>

#include "an_humanoid_alarm_widget.h"
#include "an_support.h"

using namespace ant;

namespace {

const char* const kAnswer =
    R"(<HumanAlarmConfig><HumanAlarm Enable="1" DetectionSens="50" OfflinePush="1" AlarmShow="0"/>)"
    R"(<LightAlarm Enable="1" duration="20" ScheduleMode="2" AlarmStartTime0="08:00:00" AlarmEndTime0="18:00:00"/>)"
    R"(<AudioAlarm Enable="0" AlarmTimes="4" ScheduleMode="2" AlarmStartTime0="09:00:00" AlarmEndTime0="10:00:00"/>)"
    R"(<TrackAlarm Enable="1" ScheduleMode="2" AlarmStartTime="01:00:00" AlarmEndTime="02:00:00" )"
    R"(AlarmStartTime1="00:00:00" AlarmEndTime1="00:00:00" AlarmStartTime2="00:00:00" AlarmEndTime2="00:00:00" )"
    R"(AlarmStartTime3="00:00:00" AlarmEndTime3="00:00:00"/>)"
    R"(<AlarmPushTime ScheduleMode="2" AlarmStartTime="08:00:00" AlarmEndTime="12:00:00" AlarmStartTime1="00:00:00" )"
    R"(AlarmEndTime1="00:00:00" AlarmStartTime2="13:00:00" AlarmEndTime2="18:00:00" AlarmStartTime3="00:00:00" )"
    R"(AlarmEndTime3="00:00:00"/>)"
    R"(<IoAlarm Enable="0" ScheduleMode="2" AlarmStartTime0="22:00:00" AlarmEndTime0="23:00:00"/></HumanAlarmConfig>)";

// One row or schedule column of the panel: whether the user sees it, and a
// change of it as a user makes one.
struct Control {
  QString name;
  std::function<bool()> shown;
  std::function<void()> change;
};

std::vector<Control> controlsOf(AL_ItemWidgetFactory* p) {
  std::vector<Control> out;
  auto combo = [&](const char* name, QComboBox* c) {
    if (!c) return;
    out.push_back({name, [p, c] { return c->isVisibleTo(p); },
                   [c] { c->setCurrentIndex((c->currentIndex() + 1) % c->count()); }});
  };
  auto slider = [&](const char* name, QSlider* s) {
    if (!s) return;
    out.push_back({name, [p, s] { return s->isVisibleTo(p); },
                   [s] { s->setValue(s->value() == s->maximum() ? s->minimum() : s->value() + 1); }});
  };
  auto column = [&](const char* name, int col) {
    if (col < 0) return;
    out.push_back({name,
                   [p, col] { return p->m_timeSlotTable->isVisibleTo(p) && !p->m_timeSlotTable->isColumnHidden(col); },
                   [p, col] {
                     // The user's new slot in the last row.
                     QWidget* cell = p->timeSlotCell(3, col);
                     AL_ItemWidgetFactory::showTimeSlotFilled(cell);
                     AL_ItemWidgetFactory::setTimeSlotLabel(cell, 0, "03:00:00");
                     AL_ItemWidgetFactory::setTimeSlotLabel(cell, 2, "04:00:00");
                   }});
  };
  combo("humanoid alarm", p->m_enableCombo);
  slider("sensitivity", p->m_sensitivitySlider);
  combo("light alarm", p->m_lightAlarmCombo);
  slider("light duration", p->m_lightDurationSlider);
  combo("light arming", p->m_lightArmingCombo);
  column("light period", 1);
  combo("audio alarm", p->m_audioAlarmCombo);
  slider("audio times", p->m_audioTimesSlider);
  combo("audio arming", p->m_audioArmingCombo);
  column("audio period", 2);
  combo("push arming", p->m_pushArmingCombo);
  column("push period", p->m_pushColumn);
  combo("red-blue arming", p->m_redBlueArmingCombo);
  column("io period", p->m_ioColumn);
  combo("track arming", p->m_trackArmingCombo);
  column("track period", p->m_trackColumn);
  combo("humanoid track", p->m_iotTrackCombo);
  combo("humanoid trace", p->m_iotTraceCombo);
  combo("alarm push", p->m_iotPushCombo);
  combo("red-blue alarm", p->m_iotRedBlueCombo);
  return out;
}

class IotAlarmRows : public PageTest<AL_HumanoidAlarm_Widget> {
 protected:
  QStringList shownRows() {
    QStringList names;
    for (const Control& c : controlsOf(page->panel()))
      if (c.shown()) names << c.name;
    return names;
  }
};

const char* const kAudio = "audio alarm|audio times|audio arming|audio period";
const char* const kPush =
    "humanoid alarm|sensitivity|light alarm|light duration|light arming|light period|";

}  // namespace

TEST_F(IotAlarmRows, EveryRowShownReachesTheDevice) {
  const struct {
    const char* tokens;
    int model;
    QString shown;  // the rows the user sees, in panel order
  } cases[] = {
      {"iot_humanoid_alarm", 101, kAudio},
      {"iot_humanoid_alarm;OfflinePushMsg", 100, kAudio},
      {"iot_humanoid_alarm;OfflinePushMsg", 101,
       QString(kPush) + kAudio + "|push arming|push period|alarm push"},
      {"iot_humanoid_alarm;iot_ptz_track;SUPPORT_IOALARM", 101,
       QString(kAudio) + "|red-blue arming|io period|track arming|track period|humanoid track|red-blue alarm"},
      {"iot_humanoid_alarm;OfflinePushMsg;iot_ptz_track;SUPPORT_IOALARM", 100,
       QString(kAudio) + "|red-blue arming|io period|track arming|track period|humanoid track|red-blue alarm"},
      {"iot_humanoid_alarm;OfflinePushMsg;iot_ptz_track;SUPPORT_IOALARM", 101,
       QString(kPush) + kAudio +
           "|push arming|push period|red-blue arming|io period|track arming|track period|humanoid track|"
           "humanoid trace|alarm push|red-blue alarm"},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.tokens) + " model " + std::to_string(c.model);
    RemoteCfgData::getInstance()->clear();
    open(c.tokens, c.model);
    refresh(1522, kAnswer);
    ASSERT_NE(page->panel(), nullptr) << what;
    EXPECT_EQ(shownRows().join(QLatin1Char('|')).toStdString(), c.shown.toStdString()) << what;
    EXPECT_EQ(page->writesOfflinePush(), QString(c.tokens).contains("OfflinePushMsg") && c.model == 101) << what;

    // Each change the user can make is in the next save's document.
    save();
    QString before = sent.texts.last();
    for (const Control& control : controlsOf(page->panel())) {
      if (!control.shown()) continue;
      control.change();
      EXPECT_EQ(save(), "Successe|Configuration successe") << what;
      EXPECT_NE(sent.texts.last().toStdString(), before.toStdString()) << what << ": a change of " << control.name.toStdString()
                                           << " is not sent";
      before = sent.texts.last();
    }
  }
}

TEST_F(IotAlarmRows, OfflinePushRowsFollowALateModelType) {
  // Built on model type 100: no push rows and no push column.
  open("iot_humanoid_alarm;OfflinePushMsg", 100);
  refresh(1522, kAnswer);
  AL_ItemWidgetFactory* p = page->panel();
  ASSERT_EQ(p->m_pushColumn, -1);
  EXPECT_FALSE(p->m_lightAlarmCombo->isVisibleTo(p));

  // Answer 1030 names model type 101 after that.
  page->setDevMType(101);
  EXPECT_TRUE(p->m_enableCombo->isVisibleTo(p));
  EXPECT_TRUE(p->m_sensitivitySlider->isVisibleTo(p));
  EXPECT_TRUE(p->m_lightAlarmCombo->isVisibleTo(p));
  EXPECT_TRUE(p->m_pushArmingCombo->isVisibleTo(p));
  EXPECT_FALSE(p->m_timeSlotTable->isColumnHidden(1));
  p->m_lightAlarmCombo->setCurrentIndex(0);
  EXPECT_EQ(save(), "Successe|Configuration successe");
  const QString doc = sent.texts.last();
  EXPECT_TRUE(doc.contains("<LightAlarm\nEnable=\"0\"\n")) << doc.toStdString();
  // The push schedule the panel has no column for is the device's, not cleared.
  EXPECT_TRUE(doc.contains("<AlarmPushTime\nScheduleMode=\"2\"\nAlarmStartTime=\"08:00:00\"\nAlarmEndTime=\"12:00:00\"\n"
                           "AlarmStartTime1=\"00:00:00\"\nAlarmEndTime1=\"00:00:00\"\nAlarmStartTime2=\"13:00:00\"\n"
                           "AlarmEndTime2=\"18:00:00\"\n"))
      << doc.toStdString();

  // And back: a model type other than 101 hides them again and the save leaves them out.
  page->setDevMType(100);
  EXPECT_FALSE(p->m_enableCombo->isVisibleTo(p));
  EXPECT_FALSE(p->m_lightDurationSlider->isVisibleTo(p));
  EXPECT_FALSE(p->m_pushArmingCombo->isVisibleTo(p));
  EXPECT_TRUE(p->m_timeSlotTable->isColumnHidden(1));
  save();
  EXPECT_FALSE(sent.texts.last().contains("HumanAlarm\n")) << sent.texts.last().toStdString();
  EXPECT_FALSE(sent.texts.last().contains("LightAlarm")) << sent.texts.last().toStdString();
}

TEST_F(IotAlarmRows, ColumnsTheCapabilityAddedLaterKeepTheDevicesTimes) {
  // The page was built from a record without the IO alarm and the track; a
  // later record names both (the dialog copies the record on every click).
  open("iot_humanoid_alarm", 100);
  refresh(1522, kAnswer);
  AL_ItemWidgetFactory* p = page->panel();
  ASSERT_EQ(p->m_ioColumn, -1);
  ASSERT_EQ(p->m_trackColumn, -1);
  DeviceCapability later = caps("iot_humanoid_alarm;iot_ptz_track;SUPPORT_IOALARM");
  page->setDeviceInfo(&later);
  page->setDevice(dev.get());
  refresh(1522, kAnswer);
  EXPECT_TRUE(p->m_iotRedBlueCombo->isVisibleTo(p));
  save();
  const QString doc = sent.texts.last();
  EXPECT_TRUE(doc.contains("<IoAlarm\nEnable=\"0\"\nScheduleMode=\"2\"\nAlarmStartTime0=\"22:00:00\"\n"
                           "AlarmEndTime0=\"23:00:00\"\nAlarmStartTime1=\"00:00:00\"\n"))
      << doc.toStdString();
  EXPECT_TRUE(doc.contains("<TrackAlarm\nEnable=\"1\"\nScheduleMode=\"2\"\nAlarmStartTime=\"01:00:00\"\n"
                           "AlarmEndTime=\"02:00:00\"\n"))
      << doc.toStdString();
}

TEST_F(IotAlarmRows, AHiddenHumanoidSwitchLocksNothing) {
  const QString off = QString(kAnswer).replace(R"(<HumanAlarm Enable="1")", R"(<HumanAlarm Enable="0")");
  const struct {
    const char* tokens;
    int model;
    bool free;  // the audio rows can be changed
  } cases[] = {
      {"iot_humanoid_alarm;SUPPORT_IOALARM", 101, true},
      {"iot_humanoid_alarm;OfflinePushMsg;SUPPORT_IOALARM", 100, true},
      {"iot_humanoid_alarm;OfflinePushMsg;SUPPORT_IOALARM", 101, false},  // the switch is shown and off
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.tokens) + " model " + std::to_string(c.model);
    RemoteCfgData::getInstance()->clear();
    open(c.tokens, c.model);
    refresh(1522, off);
    AL_ItemWidgetFactory* p = page->panel();
    EXPECT_EQ(p->m_enableCombo->currentIndex(), 0) << what;
    EXPECT_EQ(p->m_audioAlarmCombo->isEnabled(), c.free) << what;
    EXPECT_EQ(p->m_iotRedBlueCombo->isEnabled(), c.free) << what;
    EXPECT_EQ(p->m_timeSlotTable->isEnabled(), c.free) << what;
  }
  // The shown switch turned on frees the rows; a late model type other than
  // 101 hides the switch and frees them too.
  page->panel()->m_enableCombo->setCurrentIndex(1);
  EXPECT_TRUE(page->panel()->m_audioAlarmCombo->isEnabled());
  page->panel()->m_enableCombo->setCurrentIndex(0);
  page->setDevMType(100);
  EXPECT_TRUE(page->panel()->m_audioAlarmCombo->isEnabled());
}

TEST_F(IotAlarmRows, HiddenRowsLeaveNoGap) {
  // Only the red and blue lights row of the four IoT rows is offered: it
  // sits right under the table, not three empty rows further down.
  open("iot_humanoid_alarm;SUPPORT_IOALARM", 100);
  refresh(1522, kAnswer);
  page->resize(1000, 760);
  page->show();
  QApplication::processEvents();
  AL_ItemWidgetFactory* p = page->panel();
  const int tableBottom = p->m_timeSlotTable->geometry().bottom();
  const int rowTop = p->m_iotRedBlueCombo->mapTo(p, QPoint(0, 0)).y();
  EXPECT_GT(rowTop, tableBottom);
  EXPECT_LT(rowTop - tableBottom, 25);
}
