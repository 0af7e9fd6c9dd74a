// The motion alarm page's live preview against devsim, on an X server of its
// own: the camera's picture shows with the watched blocks outlined, a click
// on a block turns it off, and Save sends the drawn grid, which devsim's
// stored answer 800 then holds.
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

#include "al_devsim_fixture.h"
#include "al_move_detect_widget.h"
#include "al_support.h"
#include "remotecfg/rmcfg_video_view.h"
#include "widgets/push_button.h"

namespace {

class MotionPreviewDevsim : public alt::AlarmDevsimFixture {};

// Pixels of the outline colour (blue) in the view's picture.
int bluePixels(const QImage& img) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c.blue() > 170 && c.red() < 90 && c.green() < 90) ++n;
    }
  return n;
}

}  // namespace

TEST_F(MotionPreviewDevsim, TheGridIsDrawnOnTheCameraAndEditedWithTheMouse) {
  DevInfoPtr cam = camera();
  const QString appDir = g_appDirPath;
  g_appDirPath = QStringLiteral(KALMORA_BIN_DIR);
  alt::MessageCatcher boxes;
  bool selected = false, clicked = false, saved = false;
  int blueBefore = -1, blueAfter = -1;
  int64_t framesAtClick = 0;
  QString cellsAfterClick;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    if (saved) return !rcwalk::outcomes().isEmpty();
    if (!selectOnce(dlg, 201, &selected)) return false;
    auto* page = qobject_cast<AL_MoveDetect_Widget*>(dlg->page(201));
    if (!page || dlg->shownPage() != page || !page->uiBuilt() || !page->m_preview) return false;
    ZEL_VideoView_RmCfg* view = page->m_preview;
    if (view->framesDrawn < 3 || view->frameWidth <= 0 || view->frameHeight <= 0) return false;
    if (!clicked) {
      blueBefore = bluePixels(view->grabFramebuffer());
      // Block (0, 0) of the 4 x 4 grid: the picture spans the view's width,
      // centred vertically.
      const double w = view->width();
      const double picH = w * view->frameHeight / view->frameWidth;
      const double top = (view->height() - picH) / 2;
      QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(int(w / 8), int(top + picH / 8)));
      std::vector<char> cells(2000, '\0');
      view->getMotionGrid(cells.data(), static_cast<int>(cells.size()));
      cellsAfterClick = QString::fromLatin1(cells.data());
      framesAtClick = view->framesDrawn;
      clicked = true;
      return false;
    }
    if (view->framesDrawn < framesAtClick + 3) return false;  // pictures drawn with the new grid
    blueAfter = bluePixels(view->grabFramebuffer());
    dlg->resize(1100, 800);
    saveShot(dlg, "remote_config_motion_alarm_preview.png");
    saved = true;
    page->m_btnSave->click();
    return false;
  });
  g_appDirPath = appDir;
  EXPECT_TRUE(ok);
  EXPECT_GT(blueBefore, 100) << "the 16 watched blocks are outlined";
  EXPECT_EQ(cellsAfterClick, "0111111111111111");
  EXPECT_LT(blueAfter, blueBefore) << "the block turned off is no longer outlined";
  EXPECT_EQ(rcwalk::outcomes(), QStringList({"Successe|Configuration successe"}));
  std::string stored;
  ASSERT_TRUE(waitUntil([&] {
    stored = stored800();
    return stored.find("BlockConfig=\"0111111111111111\"") != std::string::npos;
  }, 5000)) << stored;
}
