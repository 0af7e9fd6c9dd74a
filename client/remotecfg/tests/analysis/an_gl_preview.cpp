// The analysis pages with the OpenGL previews (the render mode most
// installations use), on a real X server: a region drawn with the mouse on a
// vehicle page and the default face area are saved in the 1600 x 900 frame.
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "an_face_rec_widget.h"
#include "an_support.h"
#include "an_vehicle_widget.h"
#include "widgets/push_button.h"

using namespace ant;

namespace {

template <class Page>
class GlPage : public PageTest<Page> {
 protected:
  void SetUp() override {
    PageTest<Page>::SetUp();
    g_renderMode = 0;
  }
};
class GlVehicle : public GlPage<AL_VehicleDetRegionCoss_Widget> {};
class GlFace : public GlPage<AL_FaceRec_Widget> {};

}  // namespace

TEST_F(GlVehicle, RegionDrawnWithTheMouse) {
  open("VehicleRegionDet");
  answer(1412, R"(<SmartConfig><VehicleRegion Enable="1" MaxCoordinateCapability="3"/></SmartConfig>)");
  page->onRefreshUI(10);
  page->onRefreshUI(11);
  page->resize(1100, 760);
  page->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
  AL_ItemWidgetFactory* p = page->regionPanel();
  ASSERT_NE(p->m_previewView, nullptr) << "the OpenGL view";
  EXPECT_EQ(p->m_previewViewD3D, nullptr);
  QWidget* view = p->previewView();
  const int w = view->width(), h = view->height();
  p->m_redrawButton->click();
  QStringList expect;
  for (const QPoint& c : {QPoint(w / 10, h / 10), QPoint(9 * w / 10, h / 10), QPoint(w / 2, 9 * h / 10)}) {
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, c);
    expect << QString("[%1,%2],").arg(c.x() * 1600 / w).arg(c.y() * 900 / h);
  }
  save();
  EXPECT_TRUE(sent.texts.last().contains("LineCoordinates=\"" + expect.join(QString()) + "\""))
      << sent.texts.last().toStdString();
  page->repaintTick();
  EXPECT_EQ(page->timerRepaints(), 0) << "no preview plays: nothing to repaint";
}

TEST_F(GlFace, DefaultAreaIsTheWholeFrame) {
  open("FaceAnalysis");
  refresh(1407, R"(<HumanFaceRecognition Enable="1"/>)");
  page->resize(1000, 700);
  page->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
  page->defaultButton()->click();
  save();
  EXPECT_TRUE(sent.texts.last().contains("LineCoordinates=\"[1,1],[1599,899]\""));
}
