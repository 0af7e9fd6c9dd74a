// The face recognition and licence plate pages: their GETs, the answer in
// the panel, the SET texts (area in the 1600 x 900 frame, three schedules),
// Default, ReDrawLine and the save results.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>

#include "an_face_rec_widget.h"
#include "an_license_plate_widget.h"
#include "an_support.h"
#include "widgets/push_button.h"

using namespace ant;

namespace {

// Runs the two pages against canned XML answers and a recorder instead of a camera. A test opens
// its page under a capability text, feeds an answer with refresh, takes the panel that answer
// filled, and then changes the panel or the overlay figures before saving. The requests are
// collected in sent, whose result field also decides whether a save succeeds. Drawn figures are in
// view pixels, while stored areas and SET texts are in the reference frame, so most save checks
// are about that conversion.
const char* const kFaceAnswer =
    R"(<HumanFaceRecognition Enable="1" DetectionSens="50" DefDetectionSens="0" LightAlarmEnable="1" )"
    R"(AudioAlarmEnable="0" AlarmTime="25" ShowFaceBox="0" ShowAlarmLine="1" VideoResolution="1600*900" )"
    R"(LineCoordinatesNum="2" LineCoordinates="[400,225],[1200,675]" AnalysisPeriodNum="2" )"
    R"(AnalysisPeriod="[08:00:00-12:00:00],[13:30:00-18:00:00]," LightAlarmPeriodNum="1" )"
    R"(LightAlarmPeriod="[20:00:00-23:00:00]," AudioAlarmPeriodNum="0" AudioAlarmPeriod=""/>)";

const char* const kPlateAnswer =
    R"(<VehicleAnalysis Enable="1" VirtualLoopEnable="0" LightAlarmEnable="0" AudioAlarmEnable="1" AlarmTime="12" )"
    R"(ShowAlarmLine="0" VideoResolution="1600*900" LineCoordinatesNum="2" LineCoordinates="[200,150],[1400,750]" )"
    R"(AnalysisPeriodNum="1" AnalysisPeriod="[00:00:00-23:59:59]," LightAlarmPeriodNum="0" LightAlarmPeriod="" )"
    R"(AudioAlarmPeriodNum="1" AudioAlarmPeriod="[06:00:00-07:00:00]," StrongLightSupprSens="40" )"
    R"(StrongLightSupprSensRange="10,90" DefStrongLightSupprSens=""/>)";

// Reads one schedule slot as "start-end" from labels 0 and 2 of its cell. The row is the slot;
// column 1 is the analysis schedule, 2 the light alarm and 3 the audio alarm. A missing cell gives
// "none", so the comparison fails instead of a null widget being read.
QString cell(AL_ItemWidgetFactory* p, int row, int column) {
  QWidget* c = p->timeSlotCell(row, column);
  return c ? AL_ItemWidgetFactory::timeSlotLabel(c, 0) + "-" + AL_ItemWidgetFactory::timeSlotLabel(c, 2) : "none";
}

class FacePage : public PageTest<AL_FaceRec_Widget> {};
class PlatePage : public PageTest<AL_LicensePlate_Widget> {};

}  // namespace

TEST_F(FacePage, AsksOnlyWithItsCapability) {
  open("RegionDetection");
  EXPECT_TRUE(sent.lines.isEmpty());
  // The recorder is not cleared in between, so the single line also proves that the first open
  // asked nothing.
  open("FaceAnalysis;VehicleAnalysis");
  EXPECT_EQ(sent.lines, QStringList({"get 1407 ch-1"}));
  EXPECT_EQ(sent.texts.value(0), QString());
}

TEST_F(FacePage, ACopyThatLostTheFlagAsksNothing) {
  open("FaceAnalysis");
  // open has already sent a GET under the first capability; it must go, or the empty check below
  // would see it.
  sent.clear();
  DeviceCapability later = caps("VehicleAnalysis");
  EXPECT_EQ(page->setDeviceInfo(&later), 0);
  page->setDevice(dev.get());
  EXPECT_TRUE(sent.lines.isEmpty());
  EXPECT_EQ(page->setDeviceInfo(nullptr), -1);
}

TEST_F(FacePage, AnswerFillsThePanel) {
  open("FaceAnalysis");
  refresh(1407, kFaceAnswer);
  AL_ItemWidgetFactory* p = page->panel();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->m_enableCombo->currentIndex(), 1);
  // The level does not keep the exact percentage: 50 is read as level 3, and a save writes level 3
  // as 65.
  EXPECT_EQ(p->m_sensitivitySlider->value(), 3) << "50 percent is level 3";
  EXPECT_EQ(p->m_lightAlarmCombo->currentIndex(), 1);
  EXPECT_EQ(p->m_audioAlarmCombo->currentIndex(), 0);
  EXPECT_EQ(p->m_alarmDurationSlider->value(), 25);
  EXPECT_FALSE(p->m_showBoxCheck->isChecked());
  EXPECT_TRUE(p->m_showLineCheck->isChecked());
  EXPECT_EQ(cell(p, 0, 1), "08:00:00-12:00:00");
  EXPECT_EQ(cell(p, 1, 1), "13:30:00-18:00:00");
  EXPECT_EQ(cell(p, 2, 1), "00:00:00-00:00:00");
  EXPECT_EQ(cell(p, 0, 2), "20:00:00-23:00:00");
  EXPECT_EQ(page->storedArea(), QVector<int>({400, 225, 1200, 675}));

  // A second answer: no second panel; a count of 0 is no slots (the column
  // is emptied, whatever text follows it), a schedule it carries no count for
  // keeps its column, an area count other than 2 leaves the area.
  AL_ItemWidgetFactory* first = p;
  refresh(1407, R"(<HumanFaceRecognition Enable="0" AnalysisPeriodNum="0" AnalysisPeriod="[01:00:00-02:00:00],")"
                R"( LineCoordinatesNum="1" LineCoordinates="[1,1],[2,2]"/>)");
  EXPECT_EQ(page->panel(), first);
  EXPECT_EQ(p->m_enableCombo->currentIndex(), 0);
  for (int row = 0; row < 4; ++row) EXPECT_EQ(cell(p, row, 1), "00:00:00-00:00:00") << "row " << row;
  EXPECT_EQ(cell(p, 0, 2), "20:00:00-23:00:00");
  EXPECT_EQ(page->storedArea(), QVector<int>({400, 225, 1200, 675}));
  // The checks below read text 0, which has to be the SET and not an earlier request. Saving then
  // shows that the emptied column reaches the camera as well as the table.
  sent.clear();
  save();
  EXPECT_TRUE(sent.texts.value(0).contains("AnalysisPeriodNum=\"0\"\r\nAnalysisPeriod=\"\"\r\n"))
      << "the previous answer's slots written back: " << sent.texts.value(0).toStdString();
  EXPECT_TRUE(sent.texts.value(0).contains("LightAlarmPeriodNum=\"1\"\r\nLightAlarmPeriod=\"[20:00:00-23:00:00],\""));
}

TEST_F(FacePage, SaveWritesTheGroupAndTheArea) {
  open("FaceAnalysis");
  refresh(1407, kFaceAnswer);
  AL_ItemWidgetFactory* p = page->panel();
  // Gives the view a known size, which the conversion needs, and returns the figures so that a
  // test can set them as if drawn. Untouched, they count as nothing drawn.
  OverlayEditors* view = viewOf(p, 640, 360);
  sent.clear();
  EXPECT_EQ(save(), "Successe|Configuration successe");
  EXPECT_EQ(sent.lines, QStringList({"set 1408 ch-1"}));
  // The whole text is compared, so attribute order and line ends are fixed too.
  // MaxCoordinateCapability is written although the answer did not carry it.
  EXPECT_EQ(sent.texts.value(0),
            "<HumanFaceRecognition\r\nEnable=\"1\"\r\nDetectionSens=\"65\"\r\nAnalysisPeriodNum=\"2\"\r\n"
            "AnalysisPeriod=\"[08:00:00-12:00:00],[13:30:00-18:00:00],\"\r\nLightAlarmEnable=\"1\"\r\n"
            "LightAlarmPeriodNum=\"1\"\r\nLightAlarmPeriod=\"[20:00:00-23:00:00],\"\r\nAudioAlarmEnable=\"0\"\r\n"
            "AudioAlarmPeriodNum=\"0\"\r\nAudioAlarmPeriod=\"\"\r\nAlarmTime=\"25\"\r\nShowFaceBox=\"0\"\r\n"
            "ShowAlarmLine=\"1\"\r\nVideoResolution=\"1600*900\"\r\nMaxCoordinateCapability=\"4\"\r\n"
            "LineCoordinatesNum=\"2\"\r\nLineCoordinates=\"[400,225],[1200,675]\"\r\n/>\r\n")
      << "nothing drawn: the answer's area again";

  // A drawn area, from its lower right corner: converted and ordered.
  view->faceAreaStart = QPoint(320, 180);
  view->faceAreaEnd = QPoint(64, 36);
  // The refused save must leave the figure in view pixels, because the retry converts it again.
  // (64,36) in 640 x 360 gives (160,90); if that result had been put back into the view, the
  // second save would send (400,225).
  sent.result = -1;
  EXPECT_EQ(save(), "Error|Configuration failure");
  EXPECT_TRUE(sent.texts.last().contains("LineCoordinates=\"[160,90],[800,450]\""));
  EXPECT_EQ(view->faceAreaStart, QPoint(320, 180)) << "a refused save leaves the drawing as drawn";
  sent.result = 0;
  EXPECT_EQ(save(), "Successe|Configuration successe");
  EXPECT_TRUE(sent.texts.last().contains("LineCoordinates=\"[160,90],[800,450]\"")) << "not converted twice";
  EXPECT_EQ(view->faceAreaStart, QPoint()) << "a successful save clears the drawing";
  // The area just sent becomes the stored one, so with the drawing cleared a further save would
  // repeat it instead of the answer's old area.
  EXPECT_EQ(page->storedArea(), QVector<int>({160, 90, 800, 450}));
}

TEST_F(FacePage, DefaultAndRedraw) {
  open("FaceAnalysis");
  refresh(1407, kFaceAnswer);
  AL_ItemWidgetFactory* p = page->panel();
  viewOf(p, 640, 360);
  // Default changes the panel and the drawn area only; the values reach the camera with the save
  // that follows.
  page->defaultButton()->click();
  EXPECT_EQ(p->m_enableCombo->currentIndex(), 0);
  EXPECT_EQ(p->m_alarmDurationEdit->text(), "10");
  EXPECT_TRUE(sent.lines.filter("set").isEmpty()) << "Default sends nothing";
  save();
  const QString text = sent.texts.last();
  // The parts listed all differ from what the answer would have saved, so they can only come from
  // Default. DefDetectionSens is 0 in that answer, yet the sensitivity becomes 100 and not 0.
  for (const char* part : {"DetectionSens=\"100\"", "AlarmTime=\"10\"", "ShowFaceBox=\"1\"", "LightAlarmEnable=\"0\"",
                           "LineCoordinates=\"[1,1],[1599,899]\""})
    EXPECT_TRUE(text.contains(part)) << part << " in " << text.toStdString();

  // ReDrawLine without a click in the view: the whole frame.
  RemoteCfgData::getInstance()->clear();
  // The save above made the whole frame the stored area. Feeding the answer again brings back
  // 400,225 to 1200,675, so the whole frame found below must come from the redraw button.
  refresh(1407, kFaceAnswer);
  p->m_redrawButton->click();
  save();
  EXPECT_TRUE(sent.texts.last().contains("LineCoordinates=\"[1,1],[1599,899]\""));
}

TEST_F(FacePage, NothingKnownSendsAnEmptyArea) {
  open("FaceAnalysis");
  refresh(1407, R"(<HumanFaceRecognition Enable="1"/>)");
  viewOf(page->panel(), 640, 360);
  save();
  EXPECT_TRUE(sent.texts.last().contains("LineCoordinates=\"[0,0],[0,0]\""));
  // This 3 is the percentage written for the lowest level, not the slider's level 3, which is
  // written as 65.
  EXPECT_TRUE(sent.texts.last().contains("DetectionSens=\"3\"")) << "an absent sensitivity is the lowest level";
}

TEST_F(PlatePage, AnswerFillsThePanel) {
  open("FaceAnalysis");
  EXPECT_TRUE(sent.lines.isEmpty());
  open("VehicleAnalysis");
  EXPECT_EQ(sent.lines, QStringList({"get 1404 ch-1"}));
  refresh(1404, kPlateAnswer);
  AL_ItemWidgetFactory* p = page->panel();
  EXPECT_EQ(p->m_enableCombo->currentIndex(), 1);
  EXPECT_EQ(p->m_detectModeCombo->currentIndex(), 0);
  EXPECT_EQ(p->m_audioAlarmCombo->currentIndex(), 1);
  EXPECT_EQ(p->m_alarmDurationSlider->value(), 12);
  EXPECT_FALSE(p->m_showLineCheck->isChecked());
  // The limits are taken from the answer's "10,90" and stay on the slider for the next answer,
  // where 95 is cut to 90.
  EXPECT_EQ(p->m_strongLightSlider->minimum(), 10);
  EXPECT_EQ(p->m_strongLightSlider->maximum(), 90);
  EXPECT_EQ(p->m_strongLightSlider->value(), 40);
  EXPECT_EQ(cell(p, 0, 1), "00:00:00-23:59:59");
  EXPECT_EQ(cell(p, 0, 3), "06:00:00-07:00:00");
  EXPECT_EQ(page->storedArea(), QVector<int>({200, 150, 1400, 750}));
  // A range of one part leaves the range; the value is clamped to it.
  refresh(1404, R"(<VehicleAnalysis Enable="1" StrongLightSupprSens="95" StrongLightSupprSensRange="10"/>)");
  EXPECT_EQ(p->m_strongLightSlider->maximum(), 90);
  EXPECT_EQ(p->m_strongLightSlider->value(), 90);
}

TEST_F(PlatePage, SaveWritesTheGroupAndTheArea) {
  open("VehicleAnalysis");
  refresh(1404, kPlateAnswer);
  // Another view size leads to the same area as on the face page: in 800 x 450 both axes double,
  // so (80,45) gives (160,90) and (400,225) gives (800,450).
  OverlayEditors* view = viewOf(page->panel(), 800, 450);
  view->plateAreaStart = QPoint(400, 225);
  view->plateAreaEnd = QPoint(80, 45);
  sent.clear();
  EXPECT_EQ(save(), "Successe|Configuration successe");
  EXPECT_EQ(sent.lines, QStringList({"set 1405 ch-1"}));
  EXPECT_EQ(sent.texts.value(0),
            "<VehicleAnalysis\r\nEnable=\"1\"\r\nVirtualLoopEnable=\"0\"\r\nAnalysisPeriodNum=\"1\"\r\n"
            "AnalysisPeriod=\"[00:00:00-23:59:59],\"\r\nLightAlarmEnable=\"0\"\r\nLightAlarmPeriodNum=\"0\"\r\n"
            "LightAlarmPeriod=\"\"\r\nAudioAlarmEnable=\"1\"\r\nAudioAlarmPeriodNum=\"1\"\r\n"
            "AudioAlarmPeriod=\"[06:00:00-07:00:00],\"\r\nAlarmTime=\"12\"\r\nShowAlarmLine=\"0\"\r\n"
            "VideoResolution=\"1600*900\"\r\nMaxCoordinateCapability=\"4\"\r\nLineCoordinatesNum=\"2\"\r\n"
            "LineCoordinates=\"[160,90],[800,450]\"\r\nStrongLightSupprSens=\"40\"\r\n/>\r\n");
  // The plate page clears its own pair of corners after a successful save, as the face page does
  // with its pair.
  EXPECT_EQ(view->plateAreaStart, QPoint());
}

TEST_F(PlatePage, DefaultValues) {
  open("VehicleAnalysis");
  refresh(1404, kPlateAnswer);
  AL_ItemWidgetFactory* p = page->panel();
  viewOf(p, 640, 360);
  page->defaultButton()->click();
  // The default duration belongs to the page: 30 here, 10 on the face page.
  EXPECT_EQ(p->m_alarmDurationEdit->text(), "30");
  save();
  QString text = sent.texts.last();
  for (const char* part : {"Enable=\"0\"", "VirtualLoopEnable=\"1\"", "AlarmTime=\"30\"", "ShowAlarmLine=\"1\"",
                           "StrongLightSupprSens=\"50\"", "LineCoordinates=\"[1,1],[1599,899]\""})
    EXPECT_TRUE(text.contains(part)) << part;
  // A device default of 0 goes to the slider, which raises it to its minimum.
  refresh(1404, R"(<VehicleAnalysis Enable="1" DefStrongLightSupprSens="0" StrongLightSupprSensRange="10,90"/>)");
  page->defaultButton()->click();
  // Unlike the face page's sensitivity, a device default of 0 is used as a value here and not
  // replaced by the page's own 50.
  EXPECT_EQ(p->m_strongLightSlider->value(), 10);
}
