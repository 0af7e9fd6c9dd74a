// The live view page end to end under X with a window manager: a channel of a
// devsim NVR is dragged with the real mouse (xdotool, through Qt's own drag
// and drop) from the device tree onto a pane, plays there and stays in the
// tree; the grid floats into its own window and back and keeps playing.
// Pictures of the screen go to KALMORA_E2E_SHOT_DIR when it is set.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QAbstractButton>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeView>

#include "core/device_registry.h"
#include "core/globals.h"
#include "device/device_host.h"
#include "device/live/video_management.h"
#include "function/client_types.h"
#include "devsim_process.h"
#include "grid_test_support.h"
#include "liveview/floating_window.h"
#include "liveview/live_pane.h"
#include "liveview/main_view.h"
#include "liveview/simple_device_tree.h"
#include "orvalink/orvalink.h"
#include "render/render_switches.h"
#include "testenv/wait_until.h"

namespace {

class RealPanePageServices : public FakeServices {
 public:
  GridPane* createPane(MainviewVideoWidget* grid, int index, bool d3d) override {
    return GridServices::createPane(grid, index, d3d);
  }
  bool isFullScreenMode() override { return page && page->isFullScreenMode(); }
  bool takeFullScreenSwitchFlag() override { return page && page->takeFullScreenSwitchFlag(); }
  void setDragging(bool d) override {
    if (page) page->setPaneDragging(d);
  }
  MainView* page = nullptr;
};

void pump(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Distinct colours in a screen area: a picture has many, an idle or black pane few.
int colourCount(const QRect& globalRect, const QString& saveAs) {
  QScreen* screen = QGuiApplication::primaryScreen();
  const QImage shot = screen->grabWindow(0).toImage();
  if (!saveAs.isEmpty()) shot.save(saveAs);
  QSet<QRgb> colours;
  const QRect r = globalRect.intersected(shot.rect());
  for (int y = r.top(); y < r.bottom(); y += 3)
    for (int x = r.left(); x < r.right(); x += 3) colours.insert(shot.pixel(x, y));
  return colours.size();
}

class PageEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X server";
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(home.isValid());
    g_appDirPath = home.path();
    applyRenderMode(0);
    if (!QStandardPaths::findExecutable("openbox").isEmpty() && qEnvironmentVariableIsEmpty("KALMORA_E2E_NO_WM")) {
      wm.start(QStringLiteral("openbox"), QStringList());
      wm.waitForStarted(5000);
      pump(500);
    }
    oltest::fastSettings();
    const std::string pw = oltest::passwordFile("page-pass-28");
    ASSERT_TRUE(sim.start({"--device", "id=NVR1,type=nvr,channels=4,main=640x360,sub=320x180,fps=10,password-file=" + pw}));
    DeviceHost::instance().setRegistry(&registry);
    LivePane::setServices(&vm, nullptr);
    nvr = makeDevInfo();
    nvr->type = DEV_KIND_LOCAL_NVR;
    fitText(nvr->key, ("127.0.0.1:" + std::to_string(sim.port("NVR1"))).c_str());
    fitText(nvr->devId, "NVR1");
    fitText(nvr->devName, "Yard NVR");
    fitText(nvr->user, "admin");
    fitText(nvr->password, "page-pass-28");
    nvr->devPort = sim.port("NVR1");
    nvr->channelCount = 4;
    nvr->devChannelStates = std::string(4, '1');
    ASSERT_EQ(registry.addDevInfo(fieldText(nvr->key), nvr), 0);
    ASSERT_EQ(vm.login(nvr.get()), 0);
    ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(nvr->loginHandle) == 1; }, 10000));
    nvr->devIsOnline = 1;
    registry.createChannelDevInfos(nvr.get());
    for (int c = 1; c <= 4; ++c) {
      ORV_DEV_INFO* ch = nullptr;
      registry.getDevInfoByDevIdAndChannel("NVR1", c, &ch);
      ASSERT_NE(ch, nullptr);
      ch->devIsOnline = 1;
      ch->loginHandle = nvr->loginHandle;
      chans.append(ch);
    }
    window = new QWidget;
    window->setWindowTitle(QStringLiteral("Kalmora live view"));
    services = std::make_shared<RealPanePageServices>();
    services->reg = &registry;
    page = new MainView(window, window, services);
    services->page = page;
    window->setGeometry(40, 40, 1400, 850);
    page->setGeometry(0, 0, 1400, 850);
    window->show();
    ASSERT_TRUE(waitUntil([&] { return window->isVisible() && window->isActiveWindow(); }, 5000) ||
                window->isVisible());
    tree = dynamic_cast<SimpleDeviceTree*>(page->m_deviceList);
    ASSERT_NE(tree, nullptr);
    tree->addDeviceItem(nvr.get());
    ASSERT_EQ(tree->channelItemCount(nvr.get()), 4);
  }
  void TearDown() override {
    if (page) page->stopAllPreview(QString(), 1);
    delete window;
    window = nullptr;
    page = nullptr;
    if (nvr) vm.logout(nvr.get());
    LivePane::setServices(nullptr, nullptr);
    DeviceHost::instance().setRegistry(nullptr);
    OL_Cleanup();
    g_appDirPath.clear();
    if (wm.state() != QProcess::NotRunning) {
      wm.terminate();
      wm.waitForFinished(3000);
    }
  }
  QString shotPath(const char* name) const {
    const QString dir = qEnvironmentVariable("KALMORA_E2E_SHOT_DIR");
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + QLatin1String(name);
  }
  // A real mouse drag from one screen point to another.
  bool drag(QPoint from, QPoint to) {
    QProcess xdo;
    const auto n = [](int v) { return QString::number(v); };
    QStringList args = {"mousemove", n(from.x()), n(from.y()), "sleep", "0.3", "mousedown", "1", "sleep", "0.3"};
    for (int i = 1; i <= 8; ++i) {
      const QPoint p = from + (to - from) * i / 8;
      args << "mousemove" << n(p.x()) << n(p.y()) << "sleep" << "0.15";
    }
    args << "mousemove" << n(to.x() + 2) << n(to.y() + 2) << "sleep" << "0.4" << "mouseup" << "1";
    xdo.start(QStringLiteral("xdotool"), args);
    if (!xdo.waitForStarted(5000)) return false;
    waitUntil([&] { return xdo.state() == QProcess::NotRunning; }, 20000);
    return xdo.exitStatus() == QProcess::NormalExit && xdo.exitCode() == 0;
  }
  QPoint rowCentre(ORV_DEV_INFO* dev) {
    QTreeView* view = tree->treeView();
    const QRect r = view->visualRect(tree->itemOf(dev)->index());
    return view->viewport()->mapToGlobal(QPoint(r.left() + 20, r.center().y()));
  }
  QRect paneRect(int i) {
    QWidget* w = page->m_videoWidget->pane(i)->widget();
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
  }

  QTemporaryDir home;
  QProcess wm;
  oltest::Devsim sim;
  DeviceRegistry registry;
  VideoManagement vm;
  DevInfoPtr nvr;
  QVector<ORV_DEV_INFO*> chans;
  QWidget* window = nullptr;
  MainView* page = nullptr;
  SimpleDeviceTree* tree = nullptr;
  std::shared_ptr<RealPanePageServices> services;
};

TEST_F(PageEndToEnd, ChannelDraggedFromTheTreePlaysAndTheGridFloatsAndReturns) {
  QCoreApplication::postEvent(page, new KalmoraEvent(EVENT_SPLIT_SCREEN, 4, 0));
  ASSERT_TRUE(waitUntil([&] { return page->m_videoWidget->getPaneCount() == 4; }, 3000));
  pump(300);
  MainviewVideoWidget* grid = page->m_videoWidget;

  // Channel 2 onto pane 1, channel 3 onto pane 2.
  ASSERT_TRUE(drag(rowCentre(chans[1]), paneRect(1).center()));
  ASSERT_TRUE(waitUntil([&] { return grid->pane(1)->device() == chans[1] && grid->pane(1)->isRenderingFrames(); },
                        30000))
      << "pane 1 shows " << (grid->pane(1)->device() ? grid->pane(1)->device()->channelNo : -1);
  EXPECT_EQ(grid->pane(1)->streamIndex(), 0);  // four panes: main stream
  ASSERT_TRUE(drag(rowCentre(chans[2]), paneRect(2).center()));
  ASSERT_TRUE(waitUntil([&] { return grid->pane(2)->device() == chans[2] && grid->pane(2)->isRenderingFrames(); },
                        30000));
  // The tree kept its rows: the drop was never taken as a move.
  EXPECT_EQ(tree->channelItemCount(nvr.get()), 4);
  EXPECT_NE(tree->itemOf(chans[1]), nullptr);
  // Dragging a playing channel again changes nothing, and says why; the
  // user reads it and presses its button (the box would otherwise cover the
  // panes whose pictures are counted below).
  ASSERT_TRUE(drag(rowCentre(chans[1]), paneRect(3).center()));
  QMessageBox* box = grid->messageBox();
  ASSERT_TRUE(waitUntil([&] { return box && box->isVisible(); }, 5000)) << "the refused drop said nothing";
  EXPECT_EQ(box->text(), "This channel is already being previewed in another window; drag that window to move it");
  EXPECT_EQ(grid->pane(3)->device(), nullptr);
  ASSERT_FALSE(box->buttons().isEmpty());
  box->buttons().first()->click();
  ASSERT_TRUE(waitUntil([&] { return !box->isVisible(); }, 3000)) << "the message stayed after its button";
  pump(1000);
  // The idle picture has a few shades (the camera mark); a playing pane many.
  const int idle = colourCount(paneRect(0), QString());
  const int playing = colourCount(paneRect(1), shotPath("page-playing.png"));
  EXPECT_GT(playing, 2 * idle) << "pane 1 shows no picture (" << playing << " colours, idle " << idle << ")";

  // Full screen: the grid becomes a window of its own and keeps its pictures.
  page->setFullScreen(true);
  ASSERT_TRUE(waitUntil([&] { return grid->isFullScreen(); }, 3000));
  pump(1500);
  EXPECT_TRUE(grid->pane(1)->isRenderingFrames());
  EXPECT_GT(colourCount(paneRect(1), shotPath("page-fullscreen.png")), 2 * idle) << "the full-screen pane went black";
  page->setFullScreen(false);
  ASSERT_TRUE(waitUntil([&] { return !grid->isWindow(); }, 3000));
  pump(500);

  // The floating window: the panes go on playing there and come back.
  page->doFloatingWindow();
  ASSERT_NE(page->floatingWindow(), nullptr);
  ASSERT_TRUE(waitUntil([&] { return page->floatingWindow()->isVisible(); }, 3000));
  pump(1500);
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(grid->pane(1)->isRenderingFrames());
  EXPECT_GT(colourCount(paneRect(1), shotPath("page-floating.png")), 2 * idle) << "the floating pane went black";
  page->floatingWindow()->close();
  ASSERT_TRUE(waitUntil([&] { return window->isVisible(); }, 3000));
  pump(1000);
  EXPECT_EQ(grid->parentWidget(), page);
  EXPECT_TRUE(grid->pane(2)->isRenderingFrames());
  EXPECT_GT(colourCount(paneRect(2), shotPath("page-returned.png")), 2 * idle);
}

}  // namespace
