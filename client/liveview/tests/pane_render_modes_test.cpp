// The pane as a user sees it, under Xvfb: devsim's picture in render modes 0
// (OpenGL shader), 1 (Direct3D stand-in) and 2 (frame image), with the
// console bar and the recording strip shown. Screenshots of the screen go to
// KALMORA_SCREENSHOT_DIR when it is set.
#include <QDir>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

#include "core/device_registry.h"
#include "core/globals.h"
#include "device/device_host.h"
#include "device/live/video_management.h"
#include "devsim_process.h"
#include "liveview/combo_remind_widget.h"
#include "liveview/video_form.h"
#include "liveview/video_form_console.h"
#include "liveview/video_form_d3d.h"
#include "liveview/video_record_status.h"
#include "orvalink/orvalink.h"
#include <QLabel>
#include <QSet>
#include <QSignalSpy>

#include "widgets/message_box.h"
#include "pane_test_support.h"
#include "render/render_switches.h"

using namespace pt;

namespace {

// The share of a grabbed picture, in percent, that is not black (an idle or
// failed pane is nearly all black).
int litPercent(const QImage& img) {
  int shown = 0, total = 0;
  for (int y = 0; y < img.height(); y += 4)
    for (int x = 0; x < img.width(); x += 4) {
      ++total;
      const QColor c = img.pixelColor(x, y);
      if (c.red() + c.green() + c.blue() > 90) ++shown;
    }
  return total ? shown * 100 / total : 0;
}

}  // namespace

class PaneRenderModesTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    oltest::fastSettings();
    ASSERT_TRUE(dir.isValid());
    g_appDirPath = dir.path();
    const std::string pw = oltest::passwordFile("sim-pass-71");
    ASSERT_TRUE(sim.start({"--device", "id=CAM1,type=camera,main=640x360,sub=352x288,password-file=" + pw}));
    DeviceHost::instance().setRegistry(&registry);
    LivePane::setServices(&vm, nullptr);
    cam = makeDevInfo();
    cam->type = DEV_KIND_LOCAL;
    fitText(cam->key, ("127.0.0.1:" + std::to_string(sim.port("CAM1"))).c_str());
    fitText(cam->devId, "CAM1");
    fitText(cam->user, "admin");
    fitText(cam->password, "sim-pass-71");
    cam->devPort = sim.port("CAM1");
    ASSERT_EQ(registry.addDevInfo(fieldText(cam->key), cam), 0);
    ASSERT_EQ(vm.login(cam.get()), 0);
    ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(cam->loginHandle) == 1; }));
    cam->devIsOnline = 1;
  }
  void TearDown() override {
    vm.logout(cam.get());
    LivePane::setServices(nullptr, nullptr);
    DeviceHost::instance().setRegistry(nullptr);
    OL_Cleanup();
    applyRenderMode(2);
    g_renderMode = 0;
    g_appDirPath.clear();
  }

  QTemporaryDir dir;
  oltest::Devsim sim;
  DeviceRegistry registry;
  VideoManagement vm;
  FakeGrid grid;
  DevInfoPtr cam;
};

TEST_P(PaneRenderModesTest, PaneShowsDevsimsPictureWithConsoleAndStrip) {
  const int mode = GetParam();
  applyRenderMode(mode);
  g_renderMode = mode == 1 ? 1 : 0;
  QWidget window;
  window.setWindowTitle(QStringLiteral("pane mode %1").arg(mode));
  window.setGeometry(40, 40, 660, 380);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(10, 10, 10, 10);
  QWidget* paneWidget = nullptr;
  LivePane* pane = nullptr;
  if (mode == 1) {
    auto* p = new VideoForm_D3D(&window, 0);
    paneWidget = p;
    pane = p;
  } else {
    auto* p = new VideoForm(&window, 0);
    paneWidget = p;
    pane = p;
  }
  pane->setGrid(&grid);
  layout->addWidget(paneWidget);
  window.show();
  ASSERT_TRUE(waitUntil([&] { return paneWidget->isVisible() && paneWidget->width() > 600; }));
  settle(200);
  // Idle: the idle picture.
  paneWidget->update();
  settle(300);
  const QByteArray shots = qgetenv("KALMORA_SCREENSHOT_DIR");
  if (!shots.isEmpty()) {
    QDir().mkpath(QString::fromLocal8Bit(shots));
    QGuiApplication::primaryScreen()
        ->grabWindow(0, window.x() - 5, window.y() - 30, window.width() + 10, window.height() + 40)
        .save(QString::fromLocal8Bit(shots) + QStringLiteral("/pane_idle_mode%1.png").arg(mode));
  }
  EXPECT_FALSE(pane->isLogoHidden());

  ASSERT_EQ(pane->startRealPlay(cam.get(), 0), 0);
  auto hasFrame = [&] {
    if (auto* gl = dynamic_cast<VideoForm*>(paneWidget)) {
      gl->update();
      return gl->isRealPlaying();
    }
    return static_cast<VideoForm_D3D*>(paneWidget)->isRealPlaying();
  };
  ASSERT_TRUE(waitUntil(hasFrame, 20000));
  // The console bar on a mouse enter (the pointer over the pane), the
  // recording strip on a recording.
  QCursor::setPos(paneWidget->mapToGlobal(paneWidget->rect().center()));
  settle(100);
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(paneWidget, &enter);
  QString folder;
  ASSERT_EQ(pane->manualRecord(true, &folder, true), 0);
  for (int i = 0; i < 20; ++i) {
    paneWidget->update();
    settle(50);
  }
  if (auto* d3d = dynamic_cast<VideoForm_D3D*>(paneWidget)) {
    EXPECT_TRUE(waitUntil([&] { return d3d->framesDrawn.load() > 10; }));
  }
  EXPECT_TRUE(LivePaneTestAccess::console(pane)->isVisible());
  EXPECT_TRUE(pane->recordStatus()->isVisible());
  {
    // A context menu takes the pointer while it is open; the pointer leaves
    // the pane meanwhile. When the menu closes, the console bar goes too.
    const QPoint inside = paneWidget->mapToGlobal(paneWidget->rect().center());
    const QPoint outside = window.mapToGlobal(QPoint(window.width() + 150, 150));
    QCursor::setPos(inside);
    settle(100);
    QCoreApplication::sendEvent(paneWidget, &enter);
    ASSERT_TRUE(LivePaneTestAccess::console(pane)->isVisible());
    QTimer::singleShot(300, [outside] {
      QCursor::setPos(outside);
      QTimer::singleShot(200, [] {
        if (QWidget* menu = QApplication::activePopupWidget()) QTest::keyClick(menu, Qt::Key_Escape);
      });
    });
    pane->showContextMenu(inside);
    settle(100);
    EXPECT_FALSE(LivePaneTestAccess::console(pane)->isVisible()) << "the console bar stayed after the menu, mode " << mode;
    // Back over the pane, the bar shows again.
    QCursor::setPos(inside);
    settle(100);
    QCoreApplication::sendEvent(paneWidget, &enter);
    EXPECT_TRUE(LivePaneTestAccess::console(pane)->isVisible());
    // A dialog blocks the window's leave events while it is open; the
    // pointer goes onto the dialog and stays there when it closes.
    QDialog dialog(&window);
    dialog.setGeometry(QRect(outside - QPoint(100, 100), QSize(200, 200)) );
    QTimer::singleShot(300, [&dialog, outside] {
      QCursor::setPos(outside);
      QTimer::singleShot(200, &dialog, &QDialog::accept);
    });
    dialog.exec();
    settle(200);
    EXPECT_FALSE(LivePaneTestAccess::console(pane)->isVisible()) << "the console bar stayed after the dialog, mode " << mode;
  }
  EXPECT_FALSE(pane->recordStatus()->m_lbTime_Record->isHidden());

  const QPoint origin = paneWidget->mapToGlobal(QPoint(0, 0));
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  // The picture reaches the screen with the pane's next paint: poll the screen.
  int lit = 0;
  waitUntil([&] {
    paneWidget->update();
    lit = litPercent(
        screen->grabWindow(0, origin.x(), origin.y(), paneWidget->width(), paneWidget->height()).toImage());
    return lit > 50;
  }, 8000);
  EXPECT_GT(lit, 50) << "the pane shows no picture in mode " << mode;
  std::printf("mode %d: %d%% of the pane lit\n", mode, lit);
  const QByteArray out = qgetenv("KALMORA_SCREENSHOT_DIR");
  if (!out.isEmpty()) {
    QDir().mkpath(QString::fromLocal8Bit(out));
    screen->grabWindow(0, window.x() - 5, window.y() - 30, window.width() + 10, window.height() + 40)
        .save(QString::fromLocal8Bit(out) + QStringLiteral("/pane_mode%1.png").arg(mode));
  }
  // The device goes offline: the reminder replaces the picture, and comes
  // back when it is online again.
  cam->devIsOnline = 0;
  ASSERT_TRUE(waitUntil([&] {
    paneWidget->update();
    return pane->comboRemind()->isVisible();
  }));
  EXPECT_TRUE(pane->renderStopped());
  EXPECT_TRUE(pane->recordStatus()->isHidden());  // the recording ended with the stream
  settle(200);
  if (!out.isEmpty())
    screen->grabWindow(0, window.x() - 5, window.y() - 30, window.width() + 10, window.height() + 40)
        .save(QString::fromLocal8Bit(out) + QStringLiteral("/pane_offline_mode%1.png").arg(mode));
  cam->devIsOnline = 1;
  ASSERT_TRUE(waitUntil([&] {
    paneWidget->update();
    return !pane->renderStopped() && !pane->comboRemind()->isVisible();
  }));
  pane->stopRealPlay(1);
}

INSTANTIATE_TEST_SUITE_P(Modes, PaneRenderModesTest, ::testing::Values(0, 1, 2));
