// The client's libraries in one program, as kalmora links them: a live
// picture of a simulated camera goes from the device layer's stream manager
// (VideoManagement) through the decoder and the live-pane hand-off into an
// OpenGL pane (OpenglRender), drawn under X; and a playback view of the
// renderers takes decoded pictures through the device layer's PlaybackView.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "device/device_host.h"
#include "device/video_sink.h"
#include "device/live/play_management.h"
#include "device/live/video_management.h"
#include "device/playback/playback_view.h"
#include "devsim_process.h"  // platform/orvalink/tests
#include "media.h"           // tools/devsim: the test picture's frame number
#include "orvalink/orvalink.h"
#include "render/live/opengl_render.h"
#include "render/playback/video_widget.h"
#include "render/render_switches.h"
#include "testenv/wait_until.h"

namespace {

const char kPassword[] = "one-program-pw";

// A pane as the device layer sees it: a video sink drawing into an
// OpenglRender. The last frame number seen is kept for the test.
std::atomic<int> g_handedOver{0};
std::atomic<int> g_lastNumber{-1};
class CountingPane : public OpenglRender, public VideoSink {
 public:
  ~CountingPane() override { detachSink(); }
  int takePicture(const VideoPicture& p) override {
    g_lastNumber = devsim::readFrameNumber(p.frame->plane[0], p.frame->pitch[0], p.width, p.height);
    ++g_handedOver;
    DisplayYuvBuffer(p.frame, p.format);
    return 0;
  }
};

DevInfoPtr cameraRecord(int port) {
  DevInfoPtr d = makeDevInfo();
  d->type = DEV_KIND_LOCAL;
  auto fit = [](char* field, size_t size, const char* text) {
    std::snprintf(field, size, "%s", text);
  };
  fit(d->key, sizeof d->key, ("127.0.0.1:" + std::to_string(port)).c_str());
  fit(d->devId, sizeof d->devId, "CAM1");
  fit(d->devSn, sizeof d->devSn, "CAM1");
  fit(d->devName, sizeof d->devName, "CAM1");
  fit(d->user, sizeof d->user, "admin");
  fit(d->password, sizeof d->password, kPassword);
  d->devPort = port;
  return d;
}

class OneProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oltest::fastSettings();
    const std::string pw = oltest::passwordFile(kPassword);
    ASSERT_TRUE(sim.start({"--device", "id=CAM1,type=camera,main=320x240,sub=256x144,password-file=" + pw}));
    DeviceHost::instance().setRegistry(&registry);
    cam = cameraRecord(sim.port("CAM1"));
    ASSERT_EQ(registry.addDevInfo(fieldText(cam->key), cam), 0);
  }
  void TearDown() override {
    if (cam && pane) vm.stopVideo(cam.get(), pane.get(), 1, false);
    OL_Cleanup();
    PlayManagement::getInstance()->stopAll();
    DeviceHost::instance().setRegistry(nullptr);
    pane.reset();
    applyRenderMode(2);
  }

  oltest::Devsim sim;
  DeviceRegistry registry;
  VideoManagement vm;
  DevInfoPtr cam;
  std::unique_ptr<CountingPane> pane;
};

TEST_F(OneProgramTest, ALiveDevsimFrameReachesAnOpenglRenderThroughVideoManagement) {
  applyRenderMode(0);  // the YUV shader
  ASSERT_FALSE(DeviceHost::instance().renderWithDirect3D());
  pane = std::make_unique<CountingPane>();
  pane->resize(257, 145);
  pane->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
  ASSERT_TRUE(waitUntil([&] { return pane->glReady.load(); })) << "no GL context under X";
  pane->setStopRender(false);

  ASSERT_EQ(vm.login(cam.get()), 0);
  ASSERT_GT(cam->loginHandle, 0);
  ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(cam->loginHandle) == 1; }));
  g_handedOver = 0;
  g_lastNumber = -1;
  ASSERT_EQ(vm.startVideo(cam.get(), pane.get(), 1), 0);
  ASSERT_TRUE(waitUntil([&] { return pane->framesReceived.load() >= 3; })) << g_handedOver.load();
  EXPECT_GE(g_lastNumber.load(), 0) << "the picture is devsim's test card";

  // Drawn: the pane shows the camera's picture (the test card is not black).
  ASSERT_TRUE(waitUntil([&] {
    pane->update();
    return pane->framesDrawn > 0;
  }));
  const QImage shown = pane->grabFramebuffer();
  ASSERT_FALSE(shown.isNull());
  int lit = 0;
  for (int y = 0; y < shown.height(); y += 8)
    for (int x = 0; x < shown.width(); x += 8)
      if (qGray(shown.pixel(x, y)) > 40) ++lit;
  EXPECT_GT(lit, 20) << "the pane stayed black";
  EXPECT_EQ(pane->frameWidth, 256);
  EXPECT_EQ(pane->frameHeight, 144);
}

// The real playback views are the device layer's PlaybackView: a decoded
// picture handed to them through PlaybackView::deliverFrame is taken, and a
// view that is gone takes nothing.
TEST(OneProgram, ThePlaybackViewsAreTheDeviceLayersPlaybackView) {
  applyRenderMode(1);
  auto view = std::make_unique<VideoWidget_D3D>();
  view->resize(160, 90);
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  PlaybackView* asView = view.get();
  asView->setStopRender(false);
  std::vector<uint8_t> y(64 * 48, 120), u(32 * 24, 128), v(32 * 24, 128);
  YuvFrameInfo f{};
  f.mediaKind = VP_MEDIA_VIDEO;
  f.width = 64;
  f.height = 48;
  f.plane[0] = y.data();
  f.plane[1] = u.data();
  f.plane[2] = v.data();
  f.pitch[0] = 64;
  f.pitch[1] = 32;
  f.pitch[2] = 32;
  EXPECT_EQ(PlaybackView::deliverFrame(asView, &f, 1), 0);
  asView->setStopRender(true);
  EXPECT_EQ(PlaybackView::deliverFrame(asView, &f, 1), -1) << "a stopped view takes no picture";
  view.reset();
  EXPECT_EQ(PlaybackView::deliverFrame(asView, &f, 1), -1) << "a deleted view is never reached";
  applyRenderMode(2);
}

}  // namespace
