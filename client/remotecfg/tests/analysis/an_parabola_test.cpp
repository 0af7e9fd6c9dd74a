// The high-altitude parabola page: GET 1429 with its request text, the
// answer in the panel, the watched area of SET 1430 in the 1600 x 900 frame.
#include <QCheckBox>
#include <QComboBox>

#include "an_high_parabola_widget.h"
#include "an_support.h"
#include "widgets/push_button.h"

using namespace ant;

namespace {

// One whole answer to 1429. The area has four corners whatever %1 is, so a case can set the
// maximum below or above the number of points. Each coordinate is a multiple of 2.5, the factor
// from a 640 x 360 view to 1600 x 900: [1500,800] is the whole view pixel (600,320), so rounding
// cannot change it.
const char* const kAnswer =
    R"(<config algorithmId="HA"><highAltitudeParabolic Enable="1" DetectionSens="9" ShowTrackLine="1" )"
    R"(ShowAlarmLine="0" VideoResolution="1600*900" MaxCoordinateCapability="%1" LineCoordinatesNum="4" )"
    R"(LineCoordinates="[100,200],[1500,200],[1500,800],[100,800],"/></config>)";

class ParabolaPage : public PageTest<AL_HighParabola_Widget> {
 protected:
  // The flag is set on the parsed capability record before the page receives it; the request needs
  // both the token and the flag.
  AL_HighParabola_Widget* openHA() {
    return open("SupportAlgorithmService", 100, [](DeviceCapability& c) { c.algorithmHA = true; });
  }
  void answerWithMax(int max) { refresh(1429, QString(kAnswer).arg(max)); }
  // The attribute lines of the area in the last text.
  QString area() const {
    // The document has one attribute per line, so the filter keeps the maximum, the count and the
    // points in the order written. last() needs a recorded text, which the GET of openHA() already
    // provides.
    const QStringList lines = sent.texts.last().split('\n');
    return lines.filter("Coordinate").join(' ');
  }
};

}  // namespace

// First the token without the algorithm, then the algorithm without the token, then both.
TEST_F(ParabolaPage, AsksWithTheAlgorithmOnlyWhenInstalled) {
  open("SupportAlgorithmService");
  EXPECT_TRUE(sent.lines.isEmpty()) << "the algorithm list did not name HA";
  open("RegionDetection", 100, [](DeviceCapability& c) { c.algorithmHA = true; });
  EXPECT_TRUE(sent.lines.isEmpty());
  openHA();
  EXPECT_EQ(sent.lines, QStringList({"get 1429 ch-1"}));
  EXPECT_EQ(sent.texts.value(0), "<REQUEST_PARAM\nalgorithmId=\"HA\"/>");
}

TEST_F(ParabolaPage, SaveWithoutDrawingSendsTheDevicesArea) {
  openHA();
  answerWithMax(4);
  AL_ItemWidgetFactory* p = page->panel();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->m_enableCombo->currentIndex(), 1);
  EXPECT_TRUE(p->m_showBoxCheck->isChecked());
  EXPECT_FALSE(p->m_showLineCheck->isChecked());
  viewOf(p, 640, 360);
  sent.clear();
  EXPECT_EQ(save(), "Successe|Configuration successe");
  EXPECT_EQ(sent.lines, QStringList({"set 1430 ch-1"}));
  EXPECT_EQ(sent.texts.value(0),
            " <config algorithmId=\"HA\">\n<highAltitudeParabolic\nEnable=\"1\"\nDetectionSens=\"9\"\n"
            "ShowTrackLine=\"1\"\nShowAlarmLine=\"0\"\nVideoResolution=\"1600*900\"\nMaxCoordinateCapability=\"4\"\n"
            "LineCoordinatesNum=\"4\"\nLineCoordinates=\"[100,200],[1500,200],[1500,800],[100,800],\"\n/>\n</config>");
  // With no resultOf set, note() now returns -1 for every command, and the box must report the
  // refusal.
  sent.result = -1;
  EXPECT_EQ(save(), "Error|Configuration failure");
}

// One page serves all the cases, so each answer must replace what the case before it drew: the
// last one expects the device's four corners after three points were drawn.
TEST_F(ParabolaPage, AreasInTheReferenceFrame) {
  openHA();
  const struct {
    const char* what;
    int max;
    std::function<void(AL_HighParabola_Widget*, OverlayEditors*)> act;
    const char* expect;
  } cases[] = {
      {"ReDrawLine, nothing drawn", 4, [](AL_HighParabola_Widget* pg, OverlayEditors*) { pg->panel()->m_redrawButton->click(); },
       "MaxCoordinateCapability=\"4\" LineCoordinatesNum=\"4\" LineCoordinates=\"[1,1],[1599,1],[1599,899],[1,899],\""},
      {"ReDrawLine with a maximum of 3", 3,
       [](AL_HighParabola_Widget* pg, OverlayEditors*) { pg->panel()->m_redrawButton->click(); },
       "MaxCoordinateCapability=\"3\" LineCoordinatesNum=\"3\" LineCoordinates=\"[1,1],[1599,1],[1599,899],\""},
      {"Default: the whole view", 4, [](AL_HighParabola_Widget* pg, OverlayEditors*) { pg->defaultButton()->click(); },
       "MaxCoordinateCapability=\"4\" LineCoordinatesNum=\"4\" LineCoordinates=\"[1,1],[1599,1],[1599,899],[1,899],\""},
      {"a drawn point scales", 4,
       [](AL_HighParabola_Widget*, OverlayEditors* v) {
         // View pixels: 320 * 1600 / 640 = 800 and 180 * 900 / 360 = 450. Three points are set and
         // a count of 3 is expected, so the device's fourth corner must not be written.
         v->parabolaPoints[0] = QPoint(320, 180);
         v->parabolaPoints[1] = QPoint(640, 0);
         v->parabolaPoints[2] = QPoint(0, 360);
       },
       "MaxCoordinateCapability=\"4\" LineCoordinatesNum=\"3\" LineCoordinates=\"[800,450],[1600,0],[0,900],\""},
      {"a device maximum above four", 9, [](AL_HighParabola_Widget*, OverlayEditors*) {},
       "MaxCoordinateCapability=\"4\" LineCoordinatesNum=\"4\" LineCoordinates=\"[100,200],[1500,200],[1500,800],[100,800],\""},
  };
  for (const auto& c : cases) {
    RemoteCfgData::getInstance()->clear();
    answerWithMax(c.max);
    OverlayEditors* v = viewOf(page->panel(), 640, 360);
    c.act(page.get(), v);
    save();
    EXPECT_EQ(area(), c.expect) << c.what;
  }
}

TEST_F(ParabolaPage, AnAnswerWithoutAreaClearsTheStoredOne) {
  openHA();
  answerWithMax(4);
  // The count is 0 and LineCoordinates is absent; the four corners of the first answer must go, or
  // the save would send them back.
  refresh(1429, R"(<config algorithmId="HA"><highAltitudeParabolic Enable="0" MaxCoordinateCapability="4" )"
                R"(LineCoordinatesNum="0"/></config>)");
  viewOf(page->panel(), 640, 360);
  save();
  EXPECT_EQ(area(), "MaxCoordinateCapability=\"4\" LineCoordinatesNum=\"0\" LineCoordinates=\"\"");
  // An answer the store refuses (no algorithm id) leaves what it held.
  refresh(1429, R"(<config><highAltitudeParabolic Enable="1" LineCoordinatesNum="1" LineCoordinates="[5,5],"/></config>)");
  // Index 0 comes from Enable="0" in the second answer; had the third been stored, this would be
  // 1.
  EXPECT_EQ(page->panel()->m_enableCombo->currentIndex(), 0);
}
