// The vehicle shape page: two tabs (region kind 10, line kind 11), GET 1412,
// the part of the tab shown written with SET 1413, the shared alarm-push
// schedule, the region and line in the 1600 x 900 frame.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "an_support.h"
#include "an_vehicle_widget.h"
#include "widgets/push_button.h"

using namespace ant;

namespace {

// Both placeholders are filled by a single two-argument arg() call, so a percent sign inside extra
// would not be taken for a placeholder. The ranges "1,40" and "1,8" and the Def values of 0 matter
// to later tests: the first give the slider maxima, the second make the Default button fall back
// to the page's own values.
QString part(const char* name, const QString& extra) {
  return QString("<%1 Enable=\"1\" DetectionAttr=\"1\" DetectionSens=\"25\" LightAlarmEnable=\"1\" Lightduration=\"15\" "
                 "LightAlarmPeriod=\"[20:00:00-23:59:59],\" LightAlarmPeriodNum=\"1\" LightScheduleMode=\"2\" "
                 "AudioAlarmEnable=\"0\" AudioAlarmTimes=\"2\" AudioAlarmPeriodNum=\"0\" AudioAlarmPeriod=\"\" "
                 "AudioScheduleMode=\"0\" ShowAlarmCount=\"1\" ShowAlarmLine=\"0\" DefEnable=\"1\" "
                 "DefDetectionSens=\"0\" DefDetectionSensRange=\"1,100\" DefLightduration=\"0\" "
                 "DefLightdurationRange=\"1,40\" DefAudioAlarmTimes=\"0\" DefAudioAlarmTimesRange=\"1,8\" %2/>")
      .arg(name, extra);
}
// The only filled slot is the second one, AlarmStartTime1. That lets the save test see that the
// page writes filled slots from the front: 08:00:00 to 12:00:00 comes back in the unnumbered first
// slot.
const char* const kPush =
    R"(<VehicleShapeAlarmPushTime OfflinePush="1" ScheduleMode="2" AlarmStartTime="00:00:00" AlarmEndTime="00:00:00" )"
    R"(AlarmStartTime1="08:00:00" AlarmEndTime1="12:00:00" AlarmStartTime2="00:00:00" AlarmEndTime2="00:00:00" )"
    R"(AlarmStartTime3="00:00:00" AlarmEndTime3="00:00:00"/>)";

// With push false the schedule element is left out altogether, not sent empty; that absence is
// what hides the push controls.
QString answerText(const QString& regionExtra, const QString& lineExtra, bool push = true) {
  return "<SmartConfig>" + part("VehicleRegion", regionExtra) + part("VehicleCrossBoundary", lineExtra) +
         (push ? kPush : "") + "</SmartConfig>";
}

class VehiclePage : public PageTest<AL_VehicleDetRegionCoss_Widget> {
 protected:
  // One answer serves both panels, so each kind is refreshed after it, even when its tab is not
  // offered. This is not QWidget::show(): the page stays hidden unless a test shows it itself.
  void show(const QString& xml) {
    answer(1412, xml);
    page->onRefreshUI(10);
    page->onRefreshUI(11);
  }
  // Saved texts carry one attribute per line. The filter keeps the three lines with "Coordinate"
  // in their name (maximum, count, points) and joins them with spaces, which is the form the
  // expected strings use. It needs at least one sent text, since last() on an empty list is not
  // allowed.
  QString coordinates() const { return sent.texts.last().split('\n').filter("Coordinate").join(' '); }
};

}  // namespace

TEST_F(VehiclePage, TabsFollowTheCapabilities) {
  open("VehicleCrossDet");
  EXPECT_EQ(sent.lines, QStringList({"get 1412 ch-1"}));
  show(answerText("MaxCoordinateCapability=\"4\"", ""));
  ASSERT_EQ(page->tabWidget()->count(), 1);
  EXPECT_EQ(page->tabWidget()->tabText(0), "CrossBoundary");
  EXPECT_EQ(page->crossTabIndex(), 0);
  EXPECT_EQ(page->regionTabIndex(), -1);
  EXPECT_EQ(page->regionPanel()->m_directionCombo->currentIndex(), 1) << "the hidden part is filled too";
  EXPECT_EQ(page->regionPanel()->parentWidget(), page.get()) << "the panel without a tab stays the page's child";
  viewOf(page->crossPanel(), 640, 360);
  sent.clear();
  save();
  EXPECT_EQ(sent.lines, QStringList({"set 1413 ch-1"}));
  // The line's element comes directly after the root, so the region part, although filled, is not
  // written while its tab is missing.
  EXPECT_TRUE(sent.texts.last().startsWith("<SmartConfig>\n<VehicleCrossBoundary\nEnable=\"1\"\n"));
}

TEST_F(VehiclePage, RegionSaveWritesThePartAndThePushSchedule) {
  open("VehicleRegionDet;VehicleCrossDet");
  // At the 2.5 scale between a 640 x 360 view and the 1600 x 900 frame these points fall on whole
  // pixels, [30,40] on (12,16) for example, so rounding cannot alter them on the way back.
  show(answerText("MaxCoordinateCapability=\"6\" LineCoordinatesNum=\"4\" "
                  "LineCoordinates=\"[10,20],[30,40],[50,60],[70,80],\"",
                  "LineCoordinatesNum=\"2\" LineCoordinates=\"[0,450],[1599,450],\""));
  AL_ItemWidgetFactory* p = page->regionPanel();
  EXPECT_EQ(p->m_lightDurationSlider->maximum(), 40);
  EXPECT_EQ(p->m_audioTimesSlider->maximum(), 8);
  EXPECT_EQ(p->previewOverlay()->regionMaxPoints, 6);
  ASSERT_EQ(p->m_pushColumn, 3);
  EXPECT_TRUE(p->m_alarmPushCheck->isChecked());
  viewOf(p, 640, 360);
  sent.clear();
  EXPECT_EQ(save(), "Successe|Configuration successe");
  const QString z = "\"00:00:00\"\n";
  // The whole text is compared, which fixes the attribute order too. VideoResolution is added by
  // the page, and the Def attributes of the answer are not sent back. value(0) gives an empty
  // string instead of failing hard when nothing was sent.
  EXPECT_EQ(sent.texts.value(0),
            "<SmartConfig>\n<VehicleRegion\nEnable=\"1\"\nDetectionAttr=\"1\"\nDetectionSens=\"25\"\n"
            "LightAlarmEnable=\"1\"\nLightduration=\"15\"\nLightScheduleMode=\"2\"\nLightAlarmPeriodNum=\"1\"\n"
            "LightAlarmPeriod=\"[20:00:00-23:59:59],\"\nAudioAlarmTimes=\"2\"\nAudioScheduleMode=\"0\"\n"
            "AudioAlarmPeriodNum=\"0\"\nAudioAlarmPeriod=\"\"\nAudioAlarmEnable=\"0\"\nShowAlarmCount=\"1\"\n"
            "ShowAlarmLine=\"0\"\nVideoResolution=\"1600*900\"\nMaxCoordinateCapability=\"6\"\n"
            "LineCoordinatesNum=\"4\"\nLineCoordinates=\"[10,20],[30,40],[50,60],[70,80],\"\n/>\n"
            "<VehicleShapeAlarmPushTime\nOfflinePush=\"1\"\nScheduleMode=\"2\"\nAlarmStartTime=\"08:00:00\"\n"
            "AlarmEndTime=\"12:00:00\"\nAlarmStartTime1=" + z + "AlarmEndTime1=" + z + "AlarmStartTime2=" + z +
            "AlarmEndTime2=" + z + "AlarmStartTime3=" + z + "AlarmEndTime3=\"00:00:00\"\n/>\n</SmartConfig>");
}

TEST_F(VehiclePage, RegionAndLineInTheReferenceFrame) {
  open("VehicleRegionDet;VehicleCrossDet");
  // Each row is one answer, one optional action on the page or its overlay, and the coordinate
  // lines of the following save. A null act saves what the answer gave.
  const struct {
    const char* what;
    // The region's maximum as the answer has it. 4 and 8 are kept, while 2, 9 and an empty text
    // become 3. The line rows write 2 although the region's element says 4.
    const char* max;
    bool lineTab;
    std::function<void(AL_VehicleDetRegionCoss_Widget*, OverlayEditors*)> act;
    // A full-frame region is not scaled from its pixels: the corner (639,1) would give [1597,2],
    // yet [1599,1] is expected. A line with only its start drawn counts one point and still writes
    // its unset end as [0,0].
    const char* expect;
  } cases[] = {
      {"no coordinates known", "4", false, nullptr,
       "MaxCoordinateCapability=\"4\" LineCoordinatesNum=\"0\" LineCoordinates=\"\""},
      {"a maximum of 2 is 3", "2", false, [](auto* pg, OverlayEditors*) { pg->regionPanel()->m_redrawButton->click(); },
       "MaxCoordinateCapability=\"3\" LineCoordinatesNum=\"3\" LineCoordinates=\"[1,1],[1599,1],[1599,899],\""},
      {"a maximum of 9 is 3", "9", false, [](auto* pg, OverlayEditors*) { pg->defaultButton()->click(); },
       "MaxCoordinateCapability=\"3\" LineCoordinatesNum=\"3\" LineCoordinates=\"[1,1],[1599,1],[1599,899],\""},
      {"an empty maximum is 3", "", false, nullptr, "MaxCoordinateCapability=\"3\" LineCoordinatesNum=\"0\" LineCoordinates=\"\""},
      {"8 allows eight", "8", false, [](auto* pg, OverlayEditors*) { pg->regionPanel()->m_redrawButton->click(); },
       "MaxCoordinateCapability=\"8\" LineCoordinatesNum=\"4\" LineCoordinates=\"[1,1],[1599,1],[1599,899],[1,899],\""},
      {"a drawn point scales", "8", false,
       [](auto*, OverlayEditors* v) {
         // Pixels times 2.5 give the frame: (320,180) becomes [800,450] and (64,36) becomes
         // [160,90]. The third point has y = 0 and still counts, as only (0,0) stands for an unset
         // point.
         v->regionPoints[0] = QPoint(320, 180);
         v->regionPoints[1] = QPoint(64, 36);
         v->regionPoints[2] = QPoint(320, 0);
       },
       "MaxCoordinateCapability=\"8\" LineCoordinatesNum=\"3\" LineCoordinates=\"[800,450],[160,90],[800,0],\""},
      {"ReDrawLine on the line", "4", true, [](auto* pg, OverlayEditors*) { pg->crossPanel()->m_redrawButton->click(); },
       "MaxCoordinateCapability=\"2\" LineCoordinatesNum=\"2\" LineCoordinates=\"[799,0],[799,899],\""},
      {"Default on the line", "4", true, [](auto* pg, OverlayEditors*) { pg->defaultButton()->click(); },
       "MaxCoordinateCapability=\"2\" LineCoordinatesNum=\"2\" LineCoordinates=\"[799,0],[799,899],\""},
      {"only the start drawn", "4", true, [](auto*, OverlayEditors* v) { v->crossLineStart = QPoint(320, 90); },
       "MaxCoordinateCapability=\"2\" LineCoordinatesNum=\"1\" LineCoordinates=\"[800,225],[0,0],\""},
  };
  for (const auto& c : cases) {
    // The store is a singleton, so without this a row would begin with the values of the row
    // before.
    RemoteCfgData::getInstance()->clear();
    open("VehicleRegionDet;VehicleCrossDet");
    show(answerText(QString("MaxCoordinateCapability=\"%1\"").arg(c.max), ""));
    page->tabWidget()->setCurrentIndex(c.lineTab ? 1 : 0);
    AL_ItemWidgetFactory* p = c.lineTab ? page->crossPanel() : page->regionPanel();
    OverlayEditors* v = viewOf(p, 640, 360);
    if (c.act) c.act(page.get(), v);
    save();
    EXPECT_EQ(coordinates(), c.expect) << c.what;
  }
}

TEST_F(VehiclePage, WithoutPushTimeThereIsNoPushElement) {
  open("VehicleRegionDet;VehicleCrossDet");
  show(answerText("", "", false));
  AL_ItemWidgetFactory* p = page->regionPanel();
  // The page is never shown here, so isVisible() would be false for every child. isVisibleTo()
  // tells whether the check box itself was hidden.
  EXPECT_FALSE(p->m_alarmPushCheck->isVisibleTo(p));
  EXPECT_TRUE(p->m_timeSlotTable->isColumnHidden(p->m_pushColumn));
  viewOf(p, 640, 360);
  save();
  EXPECT_FALSE(sent.texts.last().contains("VehicleShapeAlarmPushTime"));
  EXPECT_TRUE(sent.texts.last().endsWith("\n/>\n</SmartConfig>"));
}

TEST_F(VehiclePage, DefaultsAndFailures) {
  open("VehicleRegionDet;VehicleCrossDet");
  show(answerText("", ""));
  AL_ItemWidgetFactory* p = page->regionPanel();
  OverlayEditors* v = viewOf(p, 640, 360);
  page->defaultButton()->click();
  EXPECT_EQ(p->m_lightDurationSlider->value(), 30) << "a default of 0 is 30";
  EXPECT_EQ(p->m_audioTimesSlider->value(), 5) << "a default of 0 is 5";
  EXPECT_EQ(p->m_sensitivitySlider->value(), 4) << "a default of 0 is 80, the top level";
  EXPECT_EQ(p->m_directionCombo->currentIndex(), 0);
  EXPECT_TRUE(v->regionFullFrame);
  // Default changes the controls and the drawing only; nothing goes to the device before a save.
  EXPECT_TRUE(sent.lines.filter("set").isEmpty());
  // From here the SET call reports failure, until the result is put back to 0.
  sent.result = -1;
  EXPECT_EQ(save(), "Error|Configuration failure");
  EXPECT_EQ(v->regionPoints[1], QPoint(639, 1)) << "a refused save leaves the drawing";
  sent.result = 0;
  EXPECT_EQ(save(), "Successe|Configuration successe");
  EXPECT_TRUE(sent.texts.last().contains("LineCoordinates=\"[1,1],[1599,1],[1599,899],\"")) << "not converted twice";
  // After a successful save the drawing is cleared, unlike after the refused one above.
  EXPECT_EQ(v->regionPoints[0], QPoint());
}

TEST_F(VehiclePage, RegionDrawnWithTheMouse) {
  open("VehicleRegionDet;VehicleCrossDet");
  show(answerText("MaxCoordinateCapability=\"3\"", ""));
  // A real size and a processed show are needed for the layout to give the preview its final width
  // and height, on which clicks and expected values are based.
  page->resize(1100, 760);
  page->show();
  QApplication::processEvents();
  AL_ItemWidgetFactory* p = page->regionPanel();
  QWidget* view = p->previewView();
  ASSERT_NE(view, nullptr);
  const int w = view->width(), h = view->height();
  // Guards the divisions by w below and keeps the tenths used for the clicks apart.
  ASSERT_GT(w, 10);
  p->m_redrawButton->click();
  const QPoint clicks[3] = {{w / 10, h / 10}, {9 * w / 10, h / 10}, {w / 2, 9 * h / 10}};
  QStringList expect;
  for (const QPoint& c : clicks) {
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, c);
    // Multiplying before dividing keeps the precision, and the integer division cuts the rest off:
    // in a view 640 wide, x = 64 gives 64 * 1600 / 640 = 160.
    expect << QString("[%1,%2],").arg(c.x() * 1600 / w).arg(c.y() * 900 / h);
  }
  EXPECT_FALSE(p->previewOverlay()->regionEditable) << "the third corner ends the polygon";
  save();
  EXPECT_EQ(coordinates(), QString("MaxCoordinateCapability=\"3\" LineCoordinatesNum=\"3\" LineCoordinates=\"%1\"")
                               .arg(expect.join(QString())));
}
