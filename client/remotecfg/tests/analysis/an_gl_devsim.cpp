// The analysis pages' live previews with OpenGL (the render mode most
// installations use) against a devsim camera, on a real X server: the dialog
// opened as the program opens it, the humanoid region page and the vehicle
// page selected as a user selects them, and the camera's pictures drawn in
// each page's preview within a deadline (a black preview fails). Pictures of
// both pages are saved under KALMORA_SCREENSHOT_DIR.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "al_item_widget_factory.h"
#include "an_region_cross_widget.h"
#include "an_support.h"
#include "an_vehicle_widget.h"
#include "core/globals.h"
#include "devsim_process.h"  // platform/orvalink/tests
#include "hub_fixture.h"     // client/mainwindow/tests
#include "dialog_walk.h"
#include "devsim_suite.h"
#include "remotecfg/remote_cfg_data.h"
#include "remotecfg/rmcfg_video_view.h"
#include "render/live/opengl_render.h"

using namespace rct;

namespace {

class AnalysisPreviewsDevsim : public rcwalk::DevsimSuite<AnalysisPreviewsDevsim> {
 public:
  static constexpr const char* kPassword = "pw-angl";
  static std::vector<std::string> devsimArgs(const std::string& pwFile) {
    return {"--device", "id=CAMGL,type=camera,remote-config=1,main=320x180,sub=256x144,"
                                        "caps=HumanFormDet_V1/VehicleRegionDet/VehicleCrossDet/"
                                        "LightBoard_DoublePWM_IPC,password-file=" + pwFile};
  }

 protected:
  void SetUp() override {
    DevsimSuite::SetUp();
    m_renderMode = g_renderMode.load();
    g_renderMode = 0;  // the OpenGL previews
  }
  void TearDown() override {
    g_renderMode = m_renderMode;
    DevsimSuite::TearDown();
  }
  DevInfoPtr camera() {
    const int h = rcwalk::loginCamera(*sim, "CAMGL", "pw-angl");
    handles.push_back(h);
    return addRecord(QString("127.0.0.1:%1").arg(sim->port("CAMGL")), DEV_KIND_LOCAL, h);
  }
  // Opens the dialog as the device list does and runs step every 20 ms until
  // it returns true (the dialog is then closed) or 30 s pass.
  bool openAndRun(ORV_DEV_INFO* dev, const std::function<bool(RemoteConfigSetting*)>& step) {
    return rcwalk::openAndRun(dev, step, 30000);
  }


  int m_renderMode = 0;
};

void saveShot(QWidget* w, const QString& name) {
  const QString dir = qEnvironmentVariable("KALMORA_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  w->grab().save(dir + "/" + name);
}

// Pictures the OpenGL preview of a panel has drawn (0 without one).
int64_t drawn(AL_ItemWidgetFactory* panel) {
  auto* r = panel ? dynamic_cast<OpenglRender*>(panel->previewView()) : nullptr;
  return r ? r->framesDrawn : 0;
}

}  // namespace

// One dialog, as a user goes through it (a second client core in the same
// process gets no pictures, so both pages are seen in this one test).
TEST_F(AnalysisPreviewsDevsim, RegionAndVehiclePreviewsShowTheCamera) {
  DevInfoPtr cam = camera();
  const QString appDir = g_appDirPath;
  g_appDirPath = QStringLiteral(KALMORA_BIN_DIR);
  struct Shown {
    int id;
    const char* shot;
    bool selected = false;
    bool opengl = false;  // the panel's view is the OpenGL one
    int64_t frames = 0;
  };
  Shown pages[] = {{252, "an_region_cross_gl.png"}, {258, "an_vehicle_gl.png"}};
  size_t at = 0;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    Shown& s = pages[at];
    if (!s.selected) {
      if (dlg->isFiled(s.id)) s.selected = dlg->selectPage(s.id);
      return false;
    }
    auto* page = qobject_cast<AN_TwoPanelPage*>(dlg->page(s.id));
    if (!page || dlg->shownPage() != page || !page->regionPanel()) return false;
    AL_ItemWidgetFactory* p = page->regionPanel();
    s.opengl = p->m_previewView != nullptr && p->m_previewViewD3D == nullptr;
    dlg->resize(1200, 820);
    s.frames = drawn(p);
    if (!p->isPreviewPlaying() || s.frames < 3) return false;
    saveShot(dlg, s.shot);
    return ++at == 2;
  });
  g_appDirPath = appDir;
  EXPECT_TRUE(ok) << "stopped at page " << pages[std::min<size_t>(at, 1)].id;
  for (const Shown& s : pages) {
    EXPECT_TRUE(s.opengl) << s.id;
    EXPECT_GE(s.frames, 3) << "page " << s.id << ": the preview stayed black";
  }
}
