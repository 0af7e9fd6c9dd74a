// The humanoid region and line-crossing page: GET 1402 and the IoT read,
// its tabs and forms, SET 1403 (region or line in the 1600 x 900 frame) and
// the IoT write that follows a new-form save, the old form's document,
// Default and the previews of the two tabs.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>

#include "an_region_cross_widget.h"
#include "an_support.h"
#include "widgets/push_button.h"

using namespace ant;

namespace {

// One rule element with the attributes of both forms: the old form reads the alarm start and end
// times and AlarmTime, the new one the light and audio schedules. A test can therefore switch
// forms through the capability tokens alone. The two-argument arg() fills %1 and %2 in one pass,
// so a percent sign inside extra would not be taken for a placeholder.
QString rule(const char* name, const QString& extra) {
  return QString("<%1 Enable=\"1\" DetectionAttr=\"2\" DetectionSens=\"9\" LightAlarmEnable=\"1\" "
                 "AudioAlarmEnable=\"1\" AlarmTime=\"20\" LightAudioAlarmStartTime=\"8:5:3\" "
                 "LightAudioAlarmEndTime=\"20:00:00\" ShowAlarmCount=\"1\" ShowAlarmLine=\"0\" "
                 "Lightduration=\"12\" LightScheduleMode=\"2\" AudioAlarmTimes=\"4\" AudioScheduleMode=\"1\" "
                 "LightAlarmPeriodNum=\"1\" LightAlarmPeriod=\"[18:00:00-22:00:00],\" AudioAlarmPeriodNum=\"0\" "
                 "DefEnable=\"1\" DefDetectionSens=\"0\" DefLightduration=\"0\" DefAudioAlarmTimes=\"0\" "
                 "DefDetectionSensRange=\"1,100\" DefLightdurationRange=\"1,50\" DefAudioAlarmTimesRange=\"1,9\" %2/>")
      .arg(name, extra);
}
// Both rules are present even when the page shows one tab, so the tabs seen in a test follow from
// the capability and not from the answer.
QString answerText(const QString& regionExtra, const QString& lineExtra) {
  return "<SmartConfig>" + rule("RegionDetection", regionExtra) + rule("CrossBoundaryDetection", lineExtra) +
         "</SmartConfig>";
}
// Four points under a maximum of 8, which keeps the limit and the count apart: the overlay must
// take 8 while the save writes 4.
const char* const kRegion4 =
    "MaxCoordinateCapability=\"8\" LineCoordinatesNum=\"4\" "
    "LineCoordinates=\"[100,200],[300,200],[300,400],[100,400],\"";

class RegionPage : public PageTest<AL_HumanDetRegionCross_Widget> {
 protected:
  // Stores the answer, then refreshes with both indexes, so that either panel can be checked
  // afterwards. Whatever else is in the store is shown too, which is why an IoT answer may be
  // parsed before this call.
  void show(const QString& xml) {
    answer(1402, xml);
    page->onRefreshUI(0);
    page->onRefreshUI(1);
  }
  // The three area lines of one recorded text, joined with spaces. After a new-form save the last
  // text is the IoT write, which has no coordinates, so callers clear the record first and ask for
  // index 0, the SET. value() gives an empty text when nothing was sent, where last() must not be
  // called on an empty list.
  QString coordinates(int i = -1) const {
    const QString t = i < 0 ? sent.texts.last() : sent.texts.value(i);
    return t.split('\n').filter("Coordinate").join(' ');
  }
};

}  // namespace

// The IoT read follows the GET only when the capability offers something to read. The push token
// counts on model type 101 but not on 100, while tracking and the IO alarm count on 100 as well.
TEST_F(RegionPage, RequestsAndTabs) {
  const struct {
    const char* tokens;
    int model;
    const char* lines;
    const char* tabs;
  } cases[] = {
      {"RegionDetection;CrossBoundaryDetection", 100, "get 1402 ch-1", "Region CrossBoundary"},
      {"CrossDet_V1", 100, "get 1402 ch-1", "CrossBoundary"},
      {"RegionDet_V1;OfflinePushMsg", 100, "get 1402 ch-1", "Region"},
      {"RegionDet_V1;OfflinePushMsg", 101, "get 1402 ch-1, iot 1522 ch-1", "Region"},
      {"RegionDet_V1;iot_ptz_track", 100, "get 1402 ch-1, iot 1522 ch-1", "Region"},
      {"CrossDet_V1;SUPPORT_IOALARM", 100, "get 1402 ch-1, iot 1522 ch-1", "CrossBoundary"},
  };
  for (const auto& c : cases) {
    // Opening the page sends the requests, so the record has to be emptied before open() and not
    // after it.
    sent.clear();
    open(c.tokens, c.model);
    EXPECT_EQ(sent.lines.join(", "), c.lines) << c.tokens;
    show(answerText("", ""));
    QStringList tabs;
    for (int i = 0; i < page->tabWidget()->count(); ++i) tabs << page->tabWidget()->tabText(i);
    EXPECT_EQ(tabs.join(' '), c.tabs) << c.tokens;
  }
  // Checks the page left by the last case, which has the line tab only: a missing tab is -1, and
  // the line does not keep the index 1 it has beside the region.
  EXPECT_EQ(page->crossTabIndex(), 0) << "the only tab is at index 0";
  EXPECT_EQ(page->regionTabIndex(), -1);
}

TEST_F(RegionPage, NewRegionSaveThenTheIotWrite) {
  open("RegionDet_V1;CrossDet_V1");
  show(answerText(kRegion4, ""));
  AL_ItemWidgetFactory* p = page->regionPanel();
  EXPECT_EQ(p->kind(), 5);
  EXPECT_EQ(page->crossPanel()->kind(), 6);
  EXPECT_EQ(p->m_directionCombo->currentIndex(), 2);
  // The limit comes from DefLightdurationRange="1,50" and the value from Lightduration="12".
  EXPECT_EQ(p->m_lightDurationSlider->maximum(), 50);
  EXPECT_EQ(p->m_lightDurationSlider->value(), 12);
  EXPECT_EQ(p->m_audioArmingCombo->currentIndex(), 1);
  OverlayEditors* v = viewOf(p, 640, 360);
  EXPECT_EQ(v->regionMaxPoints, 8);
  sent.clear();
  EXPECT_EQ(save(), "Successe|Configuration successe");
  EXPECT_EQ(sent.lines, QStringList({"set 1403 ch-1", "iot 1523 ch-1"}));
  // Only the region is written, as its tab is the current one. The old form's alarm times and
  // AlarmTime are left out although the answer held them, and AudioAlarmPeriod is written empty
  // although the answer had none.
  EXPECT_EQ(sent.texts.value(0),
            "<SmartConfig>\n<RegionDetection\nEnable=\"1\"\nDetectionAttr=\"2\"\nDetectionSens=\"9\"\n"
            "LightAlarmEnable=\"1\"\nLightduration=\"12\"\nLightScheduleMode=\"2\"\nLightAlarmPeriodNum=\"1\"\n"
            "LightAlarmPeriod=\"[18:00:00-22:00:00],\"\nAudioAlarmTimes=\"4\"\nAudioScheduleMode=\"1\"\n"
            "AudioAlarmPeriodNum=\"0\"\nAudioAlarmPeriod=\"\"\nAudioAlarmEnable=\"1\"\nShowAlarmCount=\"1\"\n"
            "ShowAlarmLine=\"0\"\nVideoResolution=\"1600*900\"\nMaxCoordinateCapability=\"8\"\n"
            "LineCoordinatesNum=\"4\"\nLineCoordinates=\"[100,200],[300,200],[300,400],[100,400],\"\n/>\n"
            "</SmartConfig>");
  EXPECT_EQ(sent.texts.value(1), "<HumanAlarmConfig>\n</HumanAlarmConfig>\n") << "no IoT feature: an empty document";

  // The analysis refused: no IoT write. The IoT write refused: its message.
  sent.clear();
  // The result is chosen by code, so one of the two writes can fail alone. With 1403 refused the
  // list must end there: an IoT write after it would change the alarm settings without the rules.
  sent.resultOf = [](int code) { return code == 1403 ? -1 : 0; };
  EXPECT_EQ(save(), "Error|Configuration failure");
  EXPECT_EQ(sent.lines, QStringList({"set 1403 ch-1"}));
  // The IoT write that could not leave after the analysis was taken: the
  // failure says the rules are in force.
  sent.resultOf = [](int code) { return code == 1523 ? -1 : 0; };
  EXPECT_EQ(save(), "Error|Configuration failure\nThe detection rules were saved; the alarm settings were not.");
}

// Each case builds a fresh page, answers it, draws or presses Default where act is set, and
// compares the area of the SET. An empty region is written as an empty string, but an empty line
// as a count of 0 with two [0,0] points. The corners [1,1] and [1599,899] cannot come from whole
// pixels of a 640 x 360 view, where one pixel is 2.5 units.
TEST_F(RegionPage, FiguresInTheReferenceFrame) {
  const struct {
    const char* what;
    const char* regionExtra;
    const char* lineExtra;
    bool lineTab;
    std::function<void(AL_HumanDetRegionCross_Widget*, OverlayEditors*)> act;
    const char* expect;
  } cases[] = {
      {"MaxCoordinateCapability 10 is 3", "MaxCoordinateCapability=\"10\"", "", false,
       [](auto* pg, OverlayEditors*) { pg->defaultButton()->click(); },
       "MaxCoordinateCapability=\"3\" LineCoordinatesNum=\"3\" LineCoordinates=\"[1,1],[1599,1],[1599,899],\""},
      {"no points known", "MaxCoordinateCapability=\"4\" LineCoordinatesNum=\"0\"", "", false, nullptr,
       "MaxCoordinateCapability=\"4\" LineCoordinatesNum=\"0\" LineCoordinates=\"\""},
      {"Default on the region", "MaxCoordinateCapability=\"4\"", "", false,
       [](auto* pg, OverlayEditors*) { pg->defaultButton()->click(); },
       "MaxCoordinateCapability=\"4\" LineCoordinatesNum=\"4\" LineCoordinates=\"[1,1],[1599,1],[1599,899],[1,899],\""},
      {"Default on the line", "", "", true, [](auto* pg, OverlayEditors*) { pg->defaultButton()->click(); },
       "MaxCoordinateCapability=\"2\" LineCoordinatesNum=\"2\" LineCoordinates=\"[799,0],[799,899],\""},
      {"a drawn line", "", "", true,
       [](auto*, OverlayEditors* v) {
         // 320 * 1600 / 640 = 800, 90 * 900 / 360 = 225 and 270 * 900 / 360 = 675.
         v->crossLineStart = QPoint(320, 90);
         v->crossLineEnd = QPoint(320, 270);
       },
       "MaxCoordinateCapability=\"2\" LineCoordinatesNum=\"2\" LineCoordinates=\"[800,225],[800,675],\""},
      {"a line of one point is not read", "", "LineCoordinatesNum=\"1\" LineCoordinates=\"[5,5],\"", true, nullptr,
       "MaxCoordinateCapability=\"2\" LineCoordinatesNum=\"0\" LineCoordinates=\"[0,0],[0,0],\""},
      {"the device's line again", "", "LineCoordinatesNum=\"2\" LineCoordinates=\"[10,20],[30,40],\"", true, nullptr,
       "MaxCoordinateCapability=\"2\" LineCoordinatesNum=\"2\" LineCoordinates=\"[10,20],[30,40],\""},
  };
  for (const auto& c : cases) {
    RemoteCfgData::getInstance()->clear();
    open("RegionDet_V1;CrossDet_V1");
    show(answerText(c.regionExtra, c.lineExtra));
    // The tab is chosen before act runs, because Default and the new-form save both work on the
    // current tab.
    page->tabWidget()->setCurrentIndex(c.lineTab ? 1 : 0);
    // The view gets its size before anything is drawn, since the points set by act are pixels of
    // that view.
    OverlayEditors* v = viewOf(c.lineTab ? page->crossPanel() : page->regionPanel(), 640, 360);
    if (c.act) c.act(page.get(), v);
    // Drops the GET sent by open(), so that index 0 is the SET of this save.
    sent.clear();
    save();
    EXPECT_EQ(coordinates(0), c.expect) << c.what;
  }
}

// With both analyses in the old form, one SET carries the two elements whichever tab is current.
// The region's middle point [0,0] is a real corner here and must not be taken for an unused slot,
// which would leave a count of 2.
TEST_F(RegionPage, OldFormWritesBothAnalyses) {
  open("RegionDetection;CrossBoundaryDetection");
  show(answerText("MaxCoordinateCapability=\"4\" LineCoordinatesNum=\"3\" LineCoordinates=\"[10,10],[0,0],[20,20],\"",
                  "LineCoordinatesNum=\"2\" LineCoordinates=\"[799,0],[799,899],\""));
  AL_ItemWidgetFactory* p = page->regionPanel();
  EXPECT_EQ(p->kind(), 0);
  EXPECT_EQ(p->m_alarmStartTimeEdit->time(), QTime(8, 5, 3)) << "8:5:3 is read as 08:05:03";
  EXPECT_EQ(p->m_alarmDurationSlider->value(), 20);
  viewOf(p, 640, 360);
  // Both views are sized because both figures go into the document.
  viewOf(page->crossPanel(), 640, 360);
  // Saving from the line tab shows that the region is written without being current; Default
  // further down then acts on the line panel.
  page->tabWidget()->setCurrentIndex(1);
  sent.clear();
  EXPECT_EQ(save(), "Successe|Configuration successe");
  EXPECT_EQ(sent.lines, QStringList({"set 1403 ch-1"})) << "no IoT write";
  // The part the two elements share, with %1 for the direction. The start time returns padded:
  // 8:5:3 was read, 08:05:03 is written.
  const QString element =
      "Enable=\"1\"\nDetectionAttr=\"%1\"\nDetectionSens=\"9\"\nLightAudioAlarmStartTime=\"08:05:03\"\n"
      "LightAudioAlarmEndTime=\"20:00:00\"\nLightAlarmEnable=\"1\"\nAudioAlarmEnable=\"1\"\nAlarmTime=\"20\"\n"
      "ShowAlarmCount=\"1\"\nShowAlarmLine=\"0\"\nVideoResolution=\"1600*900\"\n";
  EXPECT_EQ(sent.texts.value(0),
            "<SmartConfig>\n<RegionDetection\n" + element.arg(2) +
                "MaxCoordinateCapability=\"4\"\nLineCoordinatesNum=\"3\"\nLineCoordinates=\"[10,10],[0,0],[20,20],\"\n"
                "/>\n<CrossBoundaryDetection\n" +
                element.arg(-1) +
                "MaxCoordinateCapability=\"2\"\nLineCoordinatesNum=\"2\"\nLineCoordinates=\"[799,0],[799,899],\"\n"
                "/>\n</SmartConfig>")
      << "an inner empty corner is written; the line's direction 2 is beyond its two items and shows none";

  // Old-form defaults.
  page->defaultButton()->click();
  // All three values differ from the answer, which gave 20:00:00, 20 and Enable="1", so they can
  // only be the effect of Default.
  EXPECT_EQ(page->crossPanel()->m_alarmEndTimeEdit->time(), QTime(23, 59, 59));
  EXPECT_EQ(page->crossPanel()->m_alarmDurationSlider->value(), 30);
  EXPECT_EQ(page->crossPanel()->m_enableCombo->currentIndex(), 0);
}

TEST_F(RegionPage, MixedFormsKeepTheNewFormAnalysis) {
  // The region of the new form, the line of the old: a save on the line tab
  // writes the line alone.
  open("RegionDet_V1;CrossBoundaryDetection");
  show(answerText(kRegion4, ""));
  page->tabWidget()->setCurrentIndex(1);
  viewOf(page->crossPanel(), 640, 360);
  sent.clear();
  save();
  EXPECT_TRUE(sent.texts.value(0).startsWith("<SmartConfig>\n<CrossBoundaryDetection\n"));
  // Were the region included as in a pure old-form save, its four points would be sent from a tab
  // the user was not saving.
  EXPECT_FALSE(sent.texts.value(0).contains("RegionDetection"));
}

namespace {
// The push times fill the first and third pairs and leave the second and fourth at zero, to show
// how gaps are closed. The IO alarm numbers its pairs from 0, while the other two leave the first
// pair without a number, and it brings only one pair of the four that are written back.
const char* const kIot =
    R"(<HumanAlarmConfig><HumanAlarm OfflinePush="1"/>)"
    R"(<TrackAlarm Enable="1" CenterMode="1" ScheduleMode="2" AlarmStartTime="01:00:00" AlarmEndTime="02:00:00" )"
    R"(AlarmStartTime1="00:00:00" AlarmEndTime1="00:00:00" AlarmStartTime2="00:00:00" AlarmEndTime2="00:00:00" )"
    R"(AlarmStartTime3="00:00:00" AlarmEndTime3="00:00:00"/>)"
    R"(<AlarmPushTime ScheduleMode="1" AlarmStartTime="08:00:00" AlarmEndTime="12:00:00" AlarmStartTime1="00:00:00" )"
    R"(AlarmEndTime1="00:00:00" AlarmStartTime2="13:00:00" AlarmEndTime2="18:00:00" AlarmStartTime3="00:00:00" )"
    R"(AlarmEndTime3="00:00:00"/><IoAlarm Enable="0" ScheduleMode="2" AlarmStartTime0="20:00:00" )"
    R"(AlarmEndTime0="21:00:00"/></HumanAlarmConfig>)";
// The time slot of a table cell as "start-end", from its labels 0 and 2. A cell that does not
// exist gives "none", so a missing row fails as a readable difference and not as a null pointer.
QString cell(AL_ItemWidgetFactory* p, int row, int column) {
  QWidget* c = p->timeSlotCell(row, column);
  return c ? AL_ItemWidgetFactory::timeSlotLabel(c, 0) + "-" + AL_ItemWidgetFactory::timeSlotLabel(c, 2) : "none";
}
}  // namespace

// All IoT features at once, on model type 101 because the push box is not shown on 100. The
// section is read into the panel and saved unchanged, so differences between the answer and the
// written text come from the page itself.
TEST_F(RegionPage, IotSectionReadAndWritten) {
  open("RegionDet_V1;CrossDet_V1;iot_ptz_track;OfflinePushMsg;SUPPORT_IOALARM", 101);
  show(answerText(kRegion4, ""));
  answer(1522, kIot);
  page->onRefreshUI(0);
  // The IoT answer came after show(), so the panels need a second refresh to display it.
  page->onRefreshUI(1);
  AL_ItemWidgetFactory* p = page->regionPanel();
  EXPECT_TRUE(p->m_humanoidTrackCheck->isChecked());
  EXPECT_TRUE(p->m_humanoidCenterCheck->isVisibleTo(p));
  EXPECT_TRUE(p->m_humanoidCenterCheck->isChecked());
  EXPECT_TRUE(p->m_trackArmingCombo->isVisibleTo(p));
  EXPECT_EQ(p->m_trackArmingCombo->currentIndex(), 2);
  EXPECT_TRUE(p->m_alarmPushCheck->isChecked());
  EXPECT_EQ(cell(p, 0, p->m_pushColumn), "08:00:00-12:00:00");
  EXPECT_EQ(cell(p, 1, p->m_pushColumn), "13:00:00-18:00:00") << "the empty pair between moves up";
  EXPECT_EQ(cell(p, 0, p->m_ioColumn), "20:00:00-21:00:00");
  EXPECT_FALSE(p->m_redBlueLightCheck->isChecked());
  viewOf(p, 640, 360);
  sent.clear();
  save();
  // The value ends with its quote and newline, so the next attribute name starts on a new line.
  const QString z = "\"00:00:00\"\n";
  // The push pair 13:00:00-18:00:00 was read as AlarmStartTime2 and is written as AlarmStartTime1,
  // with zeros in the place it left. The IO alarm gains the three zero pairs that its answer did
  // not have.
  EXPECT_EQ(sent.texts.value(1),
            "<HumanAlarmConfig>\n<HumanAlarm\nOfflinePush=\"1\"\n/>\n"
            "<TrackAlarm\nEnable=\"1\"\nCenterMode=\"1\"\nScheduleMode=\"2\"\nAlarmStartTime=\"01:00:00\"\n"
            "AlarmEndTime=\"02:00:00\"\nAlarmStartTime1=" + z + "AlarmEndTime1=" + z + "AlarmStartTime2=" + z +
            "AlarmEndTime2=" + z + "AlarmStartTime3=" + z + "AlarmEndTime3=" + z + "/>\n"
            "<AlarmPushTime\nScheduleMode=\"1\"\nAlarmStartTime=\"08:00:00\"\nAlarmEndTime=\"12:00:00\"\n"
            "AlarmStartTime1=\"13:00:00\"\nAlarmEndTime1=\"18:00:00\"\nAlarmStartTime2=" + z + "AlarmEndTime2=" + z +
            "AlarmStartTime3=" + z + "AlarmEndTime3=" + z + "/>\n"
            "<IoAlarm\nEnable=\"0\"\nScheduleMode=\"2\"\nAlarmStartTime0=\"20:00:00\"\nAlarmEndTime0=\"21:00:00\"\n"
            "AlarmStartTime1=" + z + "AlarmEndTime1=" + z + "AlarmStartTime2=" + z + "AlarmEndTime2=" + z +
            "AlarmStartTime3=" + z + "AlarmEndTime3=" + z + "/>\n</HumanAlarmConfig>\n");
}

// How token and answer together decide the two boxes and the element written. With iot_ptz_track,
// a TrackAlarm lacking part of CenterMode, the schedule and its times is saved with Enable alone,
// and centring is hidden. With SupportHCM the full element is written in any case, and centring
// appears once the answer has CenterMode. With neither token there is no element.
TEST_F(RegionPage, TrackVariants) {
  const struct {
    const char* tokens;
    const char* iot;
    bool trackShown, centerShown;
    const char* track;  // the TrackAlarm element's attribute names, or "" when none
  } cases[] = {
      {"iot_ptz_track", R"(<HumanAlarmConfig><TrackAlarm Enable="1" AlarmStartTime="01:00:00"/></HumanAlarmConfig>)",
       true, false, "Enable"},
      {"SupportHCM", R"(<HumanAlarmConfig><TrackAlarm Enable="1" AlarmStartTime="01:00:00"/></HumanAlarmConfig>)",
       false, false,
       "Enable CenterMode ScheduleMode AlarmStartTime AlarmEndTime AlarmStartTime1 AlarmEndTime1 AlarmStartTime2 "
       "AlarmEndTime2 AlarmStartTime3 AlarmEndTime3"},
      // The centring box is offered only when the save writes CenterMode.
      {"OfflinePushMsg", R"(<HumanAlarmConfig><TrackAlarm CenterMode="0"/></HumanAlarmConfig>)", false, false, ""},
      {"iot_ptz_track", R"(<HumanAlarmConfig><TrackAlarm Enable="1" CenterMode="1" AlarmStartTime="01:00:00"/></HumanAlarmConfig>)",
       true, false, "Enable"},
      {"SupportHCM", R"(<HumanAlarmConfig><TrackAlarm Enable="1" CenterMode="1"/></HumanAlarmConfig>)", false, true,
       "Enable CenterMode ScheduleMode AlarmStartTime AlarmEndTime AlarmStartTime1 AlarmEndTime1 AlarmStartTime2 "
       "AlarmEndTime2 AlarmStartTime3 AlarmEndTime3"},
      {"iot_ptz_track",
       R"(<HumanAlarmConfig><TrackAlarm Enable="1" CenterMode="1" ScheduleMode="0" AlarmStartTime="01:00:00" )"
       R"(AlarmEndTime="02:00:00" AlarmStartTime1="00:00:00" AlarmEndTime1="00:00:00" AlarmStartTime2="00:00:00" )"
       R"(AlarmEndTime2="00:00:00" AlarmStartTime3="00:00:00" AlarmEndTime3="00:00:00"/></HumanAlarmConfig>)",
       true, true,
       "Enable CenterMode ScheduleMode AlarmStartTime AlarmEndTime AlarmStartTime1 AlarmEndTime1 AlarmStartTime2 "
       "AlarmEndTime2 AlarmStartTime3 AlarmEndTime3"},
  };
  for (const auto& c : cases) {
    // An IoT answer left from the case before could supply attributes that this one leaves out on
    // purpose.
    RemoteCfgData::getInstance()->clear();
    open(QString("RegionDet_V1;") + c.tokens, 100);
    answer(1522, c.iot);
    show(answerText(kRegion4, ""));
    AL_ItemWidgetFactory* p = page->regionPanel();
    EXPECT_EQ(p->m_humanoidTrackCheck->isVisibleTo(p), c.trackShown) << c.tokens;
    EXPECT_EQ(p->m_humanoidCenterCheck->isVisibleTo(p), c.centerShown) << c.tokens;
    EXPECT_FALSE(p->m_alarmPushCheck->isVisibleTo(p)) << "no push on model type 100";
    viewOf(p, 640, 360);
    sent.clear();
    save();
    QStringList names;
    // Collects names only between the TrackAlarm line and the next closing line, as other elements
    // use the same names, such as AlarmStartTime. section() keeps the part before the first equals
    // sign.
    bool inTrack = false;
    for (const QString& line : sent.texts.value(1).split('\n')) {
      if (line == "<TrackAlarm") inTrack = true;
      else if (line == "/>") inTrack = false;
      else if (inTrack) names << line.section('=', 0, 0);
    }
    EXPECT_EQ(names.join(' '), c.track) << c.tokens;
    // The newline is part of the match: an opened HumanAlarm element ends its line there, while
    // HumanAlarmConfig goes on and does not match.
    EXPECT_FALSE(sent.texts.value(1).contains("HumanAlarm\n")) << c.tokens;
    // An empty track string means that no element is expected, so the whole document must be just
    // its outer element.
    if (!*c.track) EXPECT_EQ(sent.texts.value(1), "<HumanAlarmConfig>\n</HumanAlarmConfig>\n") << c.tokens;
    if (c.centerShown) EXPECT_TRUE(sent.texts.value(1).contains("CenterMode=\"1\"")) << c.tokens;
  }
}

// The hooks are replaced before the page opens, so no start can be missed. Once the preview runs,
// changing the tab starts the other panel's view and leaves the first playing; a single
// stopPreview() must therefore stop both.
TEST_F(RegionPage, EachTabStartsItsPreview) {
  Previews previews;
  open("RegionDet_V1;CrossDet_V1");
  show(answerText("", ""));
  page->startPreview();
  ASSERT_EQ(previews.calls, QStringList({"start 1"}));
  // The recorder holds VideoSink pointers, so the widget is cast to that base before the addresses
  // are compared. The Direct3D view is the one in use because the fixture sets the render mode to
  // 1.
  EXPECT_EQ(previews.views.value(0), static_cast<VideoSink*>(page->regionPanel()->m_previewViewD3D));
  page->tabWidget()->setCurrentIndex(1);
  EXPECT_EQ(previews.calls, QStringList({"start 1", "start 1"}));
  EXPECT_EQ(previews.views.value(1), static_cast<VideoSink*>(page->crossPanel()->m_previewViewD3D));
  EXPECT_TRUE(page->regionPanel()->isPreviewPlaying()) << "the first keeps playing";
  page->stopPreview();
  EXPECT_EQ(previews.calls.mid(2), QStringList({"stop 1", "stop 1"}));
}

// The only test here that draws through real mouse events. The page is shown and laid out, so the
// view has whatever size the layout gives it, and the expected points are computed from that size.
TEST_F(RegionPage, LineDrawnWithTheMouse) {
  open("RegionDet_V1;CrossDet_V1");
  show(answerText("", ""));
  page->resize(1100, 760);
  page->show();
  page->tabWidget()->setCurrentIndex(1);
  QApplication::processEvents();
  AL_ItemWidgetFactory* p = page->crossPanel();
  QWidget* view = p->previewView();
  const int w = view->width(), h = view->height();
  // Stops the test if the layout gave the view no usable width, since the clicks and the divisions
  // below depend on it.
  ASSERT_GT(w, 10);
  // Redraw comes first, so that the two clicks set the start and the end of a new line.
  p->m_redrawButton->click();
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(w / 4, h / 3));
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(3 * w / 4, 2 * h / 3));
  sent.clear();
  save();
  // The order of the integer operations matters: the clicked pixel is truncated first and scaled
  // afterwards. With a width of 641 the first click is at 160, and 160 * 1600 / 641 gives 399, not
  // the 400 that a quarter of 1600 would suggest.
  EXPECT_EQ(coordinates(0), QString("MaxCoordinateCapability=\"2\" LineCoordinatesNum=\"2\" "
                                    "LineCoordinates=\"[%1,%2],[%3,%4],\"")
                                .arg(w / 4 * 1600 / w)
                                .arg(h / 3 * 900 / h)
                                .arg(3 * w / 4 * 1600 / w)
                                .arg(2 * h / 3 * 900 / h));
}
