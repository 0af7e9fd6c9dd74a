// The OpenGL views under Xvfb (Mesa): known I420 and NV12 pictures through the
// shader and the frame-image paths, the wait state and time-out, snapshots,
// masks and the motion grid burnt in.
#include <gtest/gtest.h>

#include <QOpenGLWidget>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <QTemporaryDir>
#include <map>
#include <thread>

#include "core/frame_buffer.h"
#include "render/frame_slot.h"
#include "render/gl_yuv_converter.h"
#include "render/live/d3d_render.h"
#include "render/live/live_render_scheduler.h"
#include "render/live/opengl_render.h"
#include "render/playback/opengl_render2.h"
#include "render/render_switches.h"
#include "render_test_util.h"

namespace {

// What the live shader makes of a YUV colour (full-range reading).
QRgb shaderColour(const rt::Yuv& c, double lumaOffset = 0.0) {
  const double y = c.y / 255.0 - lumaOffset, u = c.u / 255.0 - 0.5, v = c.v / 255.0 - 0.5;
  auto clamp = [](double x) { return static_cast<int>(std::lround(std::max(0.0, std::min(1.0, x)) * 255)); };
  return qRgb(clamp(y - 0.001 * u + 1.402 * v), clamp(y - 0.3441 * u - 0.7141 * v), clamp(y + 1.772 * u + 0.001 * v));
}
QRgb imageColour(const rt::Yuv& c) {
  uint8_t rgb[3];
  yuvToRgbFixed(c.y, c.u, c.v, rgb);
  return qRgb(rgb[0], rgb[1], rgb[2]);
}
// The video-range conversion of the software Direct3D surfaces.
QRgb videoRangeColour(const rt::Yuv& c) {
  auto clamp = [](int x) { return std::max(0, std::min(255, x)); };
  const int y = c.y - 16, u = c.u - 128, v = c.v - 128;
  return qRgb(clamp((298 * y + 409 * v + 128) >> 8), clamp((298 * y - 100 * u - 208 * v + 128) >> 8),
              clamp((298 * y + 516 * u + 128) >> 8));
}
bool close(QRgb a, QRgb b, int tol = 6) { return rt::near(a, qRed(b), qGreen(b), qBlue(b), tol); }

struct GlFixture : ::testing::Test {
  std::unique_ptr<OpenglRender> pane;
  qint64 now = 5000000;
  void SetUp() override {
    setRenderClock([this] { return now; });
    pane = std::make_unique<OpenglRender>();
    pane->resize(129, 97);  // view size kept as 128 x 96
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    ASSERT_TRUE(rt::waitUntil([&] { return pane->glReady.load(); }, 10000)) << "no GL context";
    pane->setStopRender(false);
  }
  void TearDown() override {
    pane.reset();
    setRenderClock(nullptr);
    applyRenderMode(2);
  }
  QImage draw(YuvFrameInfo* frame, int style) {
    const int64_t before = pane->framesDrawn;
    pane->DisplayYuvBuffer(frame, style);
    paintNow();
    EXPECT_EQ(before + 1, pane->framesDrawn) << "the picture was not drawn";
    return pane->grabFramebuffer();
  }
  // One paint of the pane through the event loop, once the render thread has
  // made the shader's image of the picture handed in (mode 0).
  void paintNow() {
    EXPECT_TRUE(GlYuvConverter::instance().waitFor(pane.get(), 5000));
    pane->update();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }
};

TEST_F(GlFixture, ShaderAndImagePathsDrawBothLayouts) {
  for (int mode : {0, 2}) {
    applyRenderMode(mode);
    for (bool nv12 : {false, true}) {
      rt::TestPicture pic(64, 48, nv12, rt::kRed, rt::kBlue);
      pane->displayMode = 3;
      const QImage img = draw(pic.frame(), pic.style());
      ASSERT_FALSE(img.isNull());
      const QRgb left = img.pixel(30, 48), right = img.pixel(100, 48);
      const QRgb wantL = mode == 0 ? shaderColour(rt::kRed) : imageColour(rt::kRed);
      const QRgb wantR = mode == 0 ? shaderColour(rt::kBlue) : imageColour(rt::kBlue);
      EXPECT_TRUE(close(left, wantL)) << "mode " << mode << " nv12 " << nv12 << " got " << std::hex << left
                                      << " want " << wantL;
      EXPECT_TRUE(close(right, wantR)) << "mode " << mode << " nv12 " << nv12 << " got " << std::hex << right;
    }
  }
  EXPECT_GE(pane->framesDrawn, 4);
}

// A hidden pane keeps its newest picture without making its image; shown,
// it draws that picture.
TEST_F(GlFixture, AHiddenPaneDrawsItsNewestPictureWhenShown) {
  for (int mode : {0, 2}) {
    applyRenderMode(mode);
    pane->displayMode = 3;
    pane->hide();
    const int64_t drawn = pane->framesDrawn;
    const int64_t converted = GlYuvConverter::instance().pictures();
    rt::TestPicture pic(64, 48, false, rt::kBlue, rt::kBlue);
    pane->DisplayYuvBuffer(pic.frame(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(converted, GlYuvConverter::instance().pictures()) << mode;
    EXPECT_EQ(drawn, pane->framesDrawn) << mode;
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    ASSERT_TRUE(rt::waitUntil([&] {
      QCoreApplication::processEvents();
      return pane->framesDrawn == drawn + 1;
    })) << mode;
    EXPECT_TRUE(rt::isBlueish(pane->grabFramebuffer().pixel(64, 48))) << mode;
  }
}

TEST_F(GlFixture, NaturalSizeIsCentredOnBlackAndRepaintsKeepThePicture) {
  for (int mode : {0, 2}) {
    applyRenderMode(mode);
    rt::TestPicture pic(32, 32, false, rt::kRed, rt::kRed);
    pane->displayMode = 0;
    QImage img = draw(pic.frame(), 1);
    EXPECT_TRUE(rt::isBlack(img.pixel(10, 48))) << mode;
    EXPECT_TRUE(rt::isRedish(img.pixel(64, 48))) << mode << " " << std::hex << img.pixel(64, 48);
    EXPECT_EQ(QRect(48, 32, 32, 32), pane->viewRect);
    paintNow();  // no new picture: the last one is drawn again
    img = pane->grabFramebuffer();
    EXPECT_TRUE(rt::isRedish(img.pixel(64, 48))) << mode;
  }
}

// The pane's frame is one pixel wide: the top and bottom rows from the second
// column on, the second and the last columns; green on the selected pane and
// black on the others, over the picture and over the free column and row the
// view leaves beside it. Everything else is the picture.
TEST_F(GlFixture, TheFrameIsOnePixelOnTheEdgesOfThePane) {
  rt::TestPicture pic(64, 48, false, rt::kBlue, rt::kBlue);
  const int w = pane->width(), h = pane->height();
  auto onFrame = [&](int x, int y) { return (y == 0 || y == h - 1 || x == 1 || x == w - 1) && x >= 1; };
  for (int mode : {0, 2}) {
    for (bool checked : {true, false}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " checked " << checked);
      applyRenderMode(mode);
      pane->displayMode = 3;  // stretched over the view: the picture under the whole frame but the free edge
      pane->setChecked(checked);
      const QImage img = draw(pic.frame(), 1);
      ASSERT_EQ(QSize(w, h), img.size());
      int wrong = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const QRgb c = img.pixel(x, y);
          const bool framed = onFrame(x, y);
          const bool ok = framed ? (checked ? qGreen(c) > 200 && qRed(c) < 60 && qBlue(c) < 60 : rt::isBlack(c))
                                 : y == h - 1 ? rt::isBlack(c) : rt::isBlueish(c);
          if (!ok && ++wrong <= 4) ADD_FAILURE() << "pixel " << x << "," << y << " " << std::hex << c;
        }
      EXPECT_EQ(0, wrong);
    }
  }
}

// Pictures whose images are made on the decoder thread (mode 0 for a
// picture shown no larger than it is kept, mode 2 always): one that comes
// before the one ready was painted waits behind it and gets a paint of its
// own, up to three behind it (a decoder held up hands in a burst); beyond
// that the oldest waiting one gives way.
TEST_F(GlFixture, APictureThatComesBeforeThePaintWaitsForTheNext) {
  rt::TestPicture red(256, 192, false, rt::kRed, rt::kRed), blue(256, 192, false, rt::kBlue, rt::kBlue),
      green(256, 192, false, rt::kGreen, rt::kGreen);
  // Only this test's own paints: the repaint pass a paint asks for (for the
  // picture waiting behind it) would come within a paint's event processing
  // once the pass interval has gone by, as in a slow (sanitizer) build.
  LiveRenderScheduler& scheduler = LiveRenderScheduler::instance();
  const int interval = scheduler.minimumInterval();
  scheduler.setMinimumInterval(600000);
  struct Restore {
    LiveRenderScheduler& s;
    int ms;
    ~Restore() { s.setMinimumInterval(ms); }
  } restore{scheduler, interval};
  for (int mode : {0, 2}) {
    SCOPED_TRACE(mode);
    applyRenderMode(mode);
    pane->displayMode = 3;
    draw(green.frame(), 1);  // a picture painted before
    const int64_t drawn = pane->framesDrawn;
    pane->DisplayYuvBuffer(red.frame(), 1);
    pane->DisplayYuvBuffer(blue.frame(), 1);
    EXPECT_EQ(2, pane->picturesWaiting());
    paintNow();
    EXPECT_EQ(drawn + 1, pane->framesDrawn);
    EXPECT_EQ(1, pane->picturesWaiting());
    paintNow();
    EXPECT_EQ(drawn + 2, pane->framesDrawn);
    EXPECT_EQ(0, pane->picturesWaiting());
    EXPECT_TRUE(rt::isBlueish(pane->grabFramebuffer().pixel(64, 48)));

    // Bursts handed in before a paint: each picture gets its paint, up to
    // four; of five the second gives way (the first and the last three).
    int64_t expected = drawn + 2;
    for (int burst : {3, 4, 5}) {
      SCOPED_TRACE(burst);
      rt::TestPicture* order[] = {&red, &green, &red, &green, &blue};
      for (int i = 5 - burst; i < 5; ++i) pane->DisplayYuvBuffer(order[i]->frame(), 1);
      const int kept = std::min(burst, 4);
      EXPECT_EQ(kept, pane->picturesWaiting());
      for (int i = 0; i < burst + 1; ++i) paintNow();
      expected += kept;
      EXPECT_EQ(expected, pane->framesDrawn);
      EXPECT_EQ(0, pane->picturesWaiting());
      EXPECT_TRUE(rt::isBlueish(pane->grabFramebuffer().pixel(64, 48)));
    }
  }
}

TEST_F(GlFixture, WaitStateStallAndTimeOut) {
  QSignalSpy playing(pane.get(), &OpenglRender::sigIsRealPlaying);
  QSignalSpy timeout(pane.get(), &OpenglRender::renderTimeout);
  pane->viewIndex = 7;
  paintNow();  // running, no picture yet: waiting at once, no time-out
  EXPECT_FALSE(pane->isWaitHidden());
  EXPECT_EQ(0, timeout.count());
  rt::TestPicture pic(64, 48, false, rt::kRed, rt::kRed);
  draw(pic.frame(), 1);
  EXPECT_TRUE(pane->isWaitHidden());
  EXPECT_TRUE(pane->isRealPlaying());
  now += 10500;
  paintNow();
  paintNow();
  EXPECT_FALSE(pane->isRealPlaying());
  ASSERT_EQ(1, timeout.count());
  EXPECT_EQ(7, timeout.at(0).at(0).toInt());
  // A stopped pane counts pictures as paused but keeps none.
  pane->playStatistics.start(0);
  pane->setStopRender(true);
  pane->DisplayYuvBuffer(pic.frame(), 1);
  EXPECT_FALSE(pane->frameSlot.hasNew());
  EXPECT_LE(0, pane->playStatistics.firstFrameTime()) << "the picture was counted";
}

// What the grid's periodic repaint asks: a new picture drawn within the
// interval; a repaint of the last one, or a stopped pane, is none.
TEST_F(GlFixture, DrewPictureWithinCountsOnlyNewPictures) {
  paintNow();
  EXPECT_FALSE(pane->drewPictureWithin(40)) << "no picture yet";
  rt::TestPicture pic(64, 48, false, rt::kRed, rt::kRed);
  draw(pic.frame(), 1);
  EXPECT_TRUE(pane->drewPictureWithin(40));
  now += 39;
  paintNow();  // the same picture again
  EXPECT_TRUE(pane->drewPictureWithin(40));
  now += 1;
  EXPECT_FALSE(pane->drewPictureWithin(40)) << "the interval has passed";
  draw(pic.frame(), 1);
  EXPECT_TRUE(pane->drewPictureWithin(40));
  now -= 1000;  // a clock set back is no fresh picture
  EXPECT_FALSE(pane->drewPictureWithin(40));
  now += 1000;
  pane->setStopRender(true);
  EXPECT_FALSE(pane->drewPictureWithin(40)) << "a stopped pane";
}

TEST_F(GlFixture, SnapshotsAndOverlaysBurntIn) {
  QTemporaryDir dir;
  QSignalSpy captured(pane.get(), &OpenglRender::captured);
  rt::TestPicture pic(128, 96, false, rt::kRed, rt::kRed);
  for (int mode : {0, 2}) {
    applyRenderMode(mode);
    const QString path = dir.path() + QString("/shot%1.png").arg(mode);
    const QByteArray p8 = path.toUtf8();
    pane->capture(p8.constData());
    draw(pic.frame(), 1);
    ASSERT_EQ(mode == 0 ? 1 : 2, captured.count());
    EXPECT_TRUE(captured.last().at(0).toBool());
    QImage shot(path);
    ASSERT_EQ(QSize(128, 96), shot.size()) << mode;
    EXPECT_TRUE(rt::isRedish(shot.pixel(10, 10))) << mode << " " << std::hex << shot.pixel(10, 10);
  }
  const QByteArray raw = (dir.path() + "/dump.yuv").toUtf8();
  pane->capture(raw.constData());
  draw(pic.frame(), 1);
  EXPECT_EQ(2, captured.count()) << "a raw dump sends no signal";
  EXPECT_EQ(128 * 96 * 3 / 2, QFileInfo(QString::fromUtf8(raw)).size());

  applyRenderMode(0);
  pane->displayMode = 3;
  pane->setMotionGridEnabled(1);
  pane->setMotionGrid(2, 1, "10");
  pane->setMaskEditMode(1);
  pane->setMaskAreas("64,20,40,40;", 1);
  const QImage img = draw(pic.frame(), 1);
  EXPECT_GT(qBlue(img.pixel(20, 3)), 150) << "grid outline burnt into the left cell " << std::hex << img.pixel(20, 3);
  EXPECT_TRUE(rt::isRedish(img.pixel(100, 3)));
  const QRgb mask = img.pixel(64, 40);
  EXPECT_GT(qGreen(mask), 150) << std::hex << mask;
}

// A snapshot is taken of the next picture. A pane stopped before one came
// answers the request as not taken, in both modes, and the next stream's
// first picture is not written for it.
TEST_F(GlFixture, ASnapshotNoPictureCameForIsAnsweredAtTheStop) {
  QTemporaryDir dir;
  QSignalSpy captured(pane.get(), &OpenglRender::captured);
  pane->viewIndex = 2;
  rt::TestPicture pic(128, 96, false, rt::kRed, rt::kRed);
  for (int mode : {0, 2}) {
    SCOPED_TRACE(mode);
    applyRenderMode(mode);
    captured.clear();
    const QString path = dir.path() + QString("/waiting%1.png").arg(mode);
    pane->capture(path.toUtf8().constData());
    pane->setStopRender(true);
    ASSERT_EQ(1, captured.count());
    EXPECT_FALSE(captured.at(0).at(0).toBool());
    EXPECT_EQ(path, captured.at(0).at(1).toString());
    EXPECT_EQ(2, captured.at(0).at(2).toInt());
    pane->setStopRender(false);
    draw(pic.frame(), 1);
    EXPECT_EQ(1, captured.count());
    EXPECT_FALSE(QFileInfo::exists(path)) << "the next stream's picture was taken for the old request";
    pane->setStopRender(true);
    EXPECT_EQ(1, captured.count()) << "a stop with no request waiting says nothing";
    // A stopped pane refuses the request: no picture comes to it.
    const QString late = dir.path() + QString("/stopped%1.png").arg(mode);
    EXPECT_FALSE(pane->capture(late.toUtf8().constData()));
    pane->setStopRender(false);
    draw(pic.frame(), 1);
    EXPECT_EQ(1, captured.count());
    EXPECT_FALSE(QFileInfo::exists(late));
  }
}

// Several requests before the next picture: each gets its own file of it and
// its own answer, in the order asked, in both modes; a stop answers every
// request still waiting.
TEST_F(GlFixture, EverySnapshotAskedBeforeAPictureGetsItsOwnFile) {
  QTemporaryDir dir;
  QSignalSpy captured(pane.get(), &OpenglRender::captured);
  rt::TestPicture pic(128, 96, false, rt::kRed, rt::kRed);
  for (int mode : {0, 2}) {
    SCOPED_TRACE(mode);
    applyRenderMode(mode);
    captured.clear();
    const QStringList paths = {dir.path() + QString("/a%1.png").arg(mode), dir.path() + QString("/b%1.jpg").arg(mode)};
    for (const QString& path : paths) ASSERT_TRUE(pane->capture(path.toUtf8().constData()));
    draw(pic.frame(), 1);
    ASSERT_EQ(captured.count(), 2);
    for (int i = 0; i < 2; ++i) {
      EXPECT_TRUE(captured.at(i).at(0).toBool()) << i;
      EXPECT_EQ(captured.at(i).at(1).toString(), paths[i]);
      const QImage shot(paths[i]);
      EXPECT_EQ(shot.size(), QSize(128, 96)) << paths[i].toStdString();
      EXPECT_TRUE(rt::isRedish(shot.pixel(10, 10))) << paths[i].toStdString();
    }
    captured.clear();
    const QStringList waiting = {dir.path() + QString("/c%1.png").arg(mode), dir.path() + QString("/d%1.png").arg(mode)};
    for (const QString& path : waiting) ASSERT_TRUE(pane->capture(path.toUtf8().constData()));
    pane->setStopRender(true);
    ASSERT_EQ(captured.count(), 2);
    for (int i = 0; i < 2; ++i) {
      EXPECT_FALSE(captured.at(i).at(0).toBool()) << i;
      EXPECT_EQ(captured.at(i).at(1).toString(), waiting[i]);
    }
    pane->setStopRender(false);
  }
}

// A pane far smaller than its picture keeps only the pixels it can show, and
// still knows the picture's size; a snapshot asked for is of the whole picture.
TEST_F(GlFixture, ASmallPaneKeepsWhatItShowsAndSnapshotsTheWholePicture) {
  applyRenderMode(0);
  pane->displayMode = 0;  // stretched over the pane
  rt::TestPicture pic(1920, 1080, false, rt::kRed, rt::kBlue);
  const QImage img = draw(pic.frame(), 1);
  FrameBufferPtr kept = pane->frameSlot.current();
  ASSERT_TRUE(kept);
  EXPECT_EQ(4, kept->step);
  EXPECT_EQ(QSize(480, 270), QSize(kept->width, kept->height));
  EXPECT_EQ(QSize(1920, 1080), QSize(pane->frameWidth, pane->frameHeight));
  EXPECT_TRUE(rt::isRedish(img.pixel(20, 48))) << std::hex << img.pixel(20, 48);
  EXPECT_GT(qBlue(img.pixel(108, 48)), 150) << std::hex << img.pixel(108, 48);

  QTemporaryDir dir;
  QSignalSpy captured(pane.get(), &OpenglRender::captured);
  const QString path = dir.path() + "/whole.png";
  const QByteArray p8 = path.toUtf8();
  pane->capture(p8.constData());
  draw(pic.frame(), 1);
  ASSERT_EQ(1, captured.count());
  EXPECT_TRUE(captured.last().at(0).toBool());
  EXPECT_EQ(QSize(1920, 1080), QImage(path).size());
  // The pictures after it are kept at the step again.
  draw(pic.frame(), 1);
  EXPECT_EQ(4, pane->frameSlot.current()->step);
}

TEST(GlPlayback, DisplayModeFourPauseAndCapture) {
  setRenderClock(nullptr);
  for (int mode : {0, 2}) {
    applyRenderMode(mode);
    OpenglRender2 view;
    view.resize(200, 100);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(rt::waitUntil([&] { return view.glReady.load(); }, 10000));
    view.setStopRender(false);
    QSignalSpy captured(&view, &OpenglRender2::captured);
    rt::TestPicture pic(64, 64, true, rt::kBlue, rt::kBlue);
    view.capture("/tmp/unused.png");
    view.displayFrame(pic.frame(), 0, false);
    view.update();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QImage img = view.grabFramebuffer();
    const QRgb want = mode == 0 ? shaderColour(rt::kBlue, 0.063) : imageColour(rt::kBlue);
    EXPECT_TRUE(close(img.pixel(100, 50), want)) << mode << " " << std::hex << img.pixel(100, 50);
    EXPECT_TRUE(rt::isBlack(img.pixel(10, 50))) << "fitted with its proportions";
    ASSERT_EQ(1, captured.count());
    FrameBufferPtr shot = captured.at(0).at(1).value<FrameBufferPtr>();
    ASSERT_TRUE(shot);
    EXPECT_EQ(64, shot->width);
    view.setPaused(true);
    rt::TestPicture red(64, 64, true, rt::kRed, rt::kRed);
    view.displayFrame(red.frame(), 0, false);
    view.update();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    img = view.grabFramebuffer();
    EXPECT_TRUE(close(img.pixel(100, 50), want)) << "paused: the last picture stays";
  }
  applyRenderMode(2);
}

// Snapshots asked while the replay is paused wait for the first picture drawn
// once it plays again; every one of them gets it, in the order asked.
TEST(GlPlayback, EverySnapshotAskedWhilePausedGetsTheNextPicture) {
  setRenderClock(nullptr);
  for (int mode : {0, 2}) {
    SCOPED_TRACE(mode);
    applyRenderMode(mode);
    OpenglRender2 view;
    view.resize(200, 100);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(rt::waitUntil([&] { return view.glReady.load(); }, 10000));
    view.setStopRender(false);
    const auto paint = [&view] {
      view.update();
      QCoreApplication::processEvents();
      QCoreApplication::processEvents();
    };
    rt::TestPicture blue(64, 64, true, rt::kBlue, rt::kBlue);
    view.displayFrame(blue.frame(), 0, false);
    paint();
    view.setPaused(true);
    QSignalSpy captured(&view, &OpenglRender2::captured);
    const QStringList paths = {"/tmp/paused-a.png", "/tmp/paused-b.jpg", "/tmp/paused-c.png"};
    for (const QString& path : paths) ASSERT_TRUE(view.capture(path.toUtf8().constData()));
    rt::TestPicture red(64, 64, true, rt::kRed, rt::kRed);
    view.displayFrame(red.frame(), 0, false);
    paint();
    EXPECT_EQ(0, captured.count()) << "a paused view draws no new picture";
    view.setPaused(false);
    rt::TestPicture green(64, 32, true, rt::kGreen, rt::kGreen);
    view.displayFrame(green.frame(), 0, false);
    paint();
    ASSERT_EQ(paths.size(), captured.count());
    const FrameBufferPtr first = captured.at(0).at(1).value<FrameBufferPtr>();
    ASSERT_TRUE(first);
    EXPECT_EQ(QSize(64, 32), QSize(first->width, first->height)) << "the picture drawn after the pause";
    for (int i = 0; i < paths.size(); ++i) {
      EXPECT_EQ(paths[i], captured.at(i).at(0).toString()) << i;
      EXPECT_EQ(first, captured.at(i).at(1).value<FrameBufferPtr>()) << i;
    }
    view.displayFrame(green.frame(), 0, false);
    paint();
    EXPECT_EQ(paths.size(), captured.count()) << "each request is answered once";
  }
  applyRenderMode(2);
}

// A stop ends the replay the waiting snapshots asked about: each is answered
// then as not taken (no picture), the next replay's picture answers none of
// them, and a stopped view takes no request.
TEST(GlPlayback, SnapshotsOfAStoppedReplayAreNotAnsweredByTheNext) {
  setRenderClock(nullptr);
  for (int mode : {0, 2}) {
    SCOPED_TRACE(mode);
    applyRenderMode(mode);
    OpenglRender2 view;
    view.resize(200, 100);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(rt::waitUntil([&] { return view.glReady.load(); }, 10000));
    const auto paint = [&view] {
      view.update();
      QCoreApplication::processEvents();
      QCoreApplication::processEvents();
    };
    view.setStopRender(false);
    rt::TestPicture blue(64, 64, true, rt::kBlue, rt::kBlue);
    view.displayFrame(blue.frame(), 0, false);
    paint();
    view.setPaused(true);
    QSignalSpy captured(&view, &OpenglRender2::captured);
    ASSERT_TRUE(view.capture("/tmp/stopped-a.png"));
    view.setStopRender(true);
    EXPECT_FALSE(view.capture("/tmp/stopped-b.png")) << "a stopped view takes no snapshot request";
    view.setStopRender(false);
    view.setPaused(false);
    rt::TestPicture green(64, 32, true, rt::kGreen, rt::kGreen);
    view.displayFrame(green.frame(), 0, false);
    paint();
    ASSERT_EQ(1, captured.count()) << "the stop answers the request waiting, and the next replay's picture none";
    EXPECT_EQ(QString("/tmp/stopped-a.png"), captured.at(0).at(0).toString());
    EXPECT_FALSE(captured.at(0).at(1).value<FrameBufferPtr>()) << "answered as not taken";
  }
  applyRenderMode(2);
}

// A replay view far smaller than its 1080p picture, in both OpenGL modes,
// fed from a decoder thread as a replay feeds it: it keeps only the pixels it
// shows (the step the live panes keep), its image is ready when the picture
// is handed in, so the paint that shows it converts nothing, and the window
// holding it is not composed by OpenGL (no OpenGL widget in it). A snapshot
// asked for still gets the whole picture, and the pictures after it are kept
// at the step again.
TEST(GlPlayback, AReplayViewKeepsWhatItShowsAndPaintsTheImageMadeOnTheDecoderThread) {
  setRenderClock(nullptr);
  for (int mode : {0, 2}) {
    SCOPED_TRACE(mode);
    applyRenderMode(mode);
    QWidget window;
    window.resize(220, 120);
    auto* view = new OpenglRender2(&window);
    view->displayMode = 3;  // stretched over the view
    view->setGeometry(10, 10, 200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(rt::waitUntil([&] { return view->glReady.load(); }, 10000));
    EXPECT_TRUE(window.findChildren<QOpenGLWidget*>().isEmpty()) << "the window is composed by OpenGL";
    view->setStopRender(false);
    rt::TestPicture pic(1920, 1080, false, rt::kRed, rt::kBlue);
    const auto fromDecoder = [&] {
      int result = -9;
      std::thread decoder([&] { result = view->displayFrame(pic.frame(), 1, false); });
      decoder.join();
      return result;
    };
    ASSERT_EQ(0, fromDecoder());
    FrameBufferPtr kept = view->frameSlot.current();
    ASSERT_TRUE(kept);
    EXPECT_EQ(4, kept->step);
    EXPECT_EQ(QSize(480, 270), QSize(kept->width, kept->height));
    view->update();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(1, view->framesDrawn);
    const QImage img = view->grabFramebuffer();
    EXPECT_TRUE(rt::isRedish(img.pixel(20, 50))) << std::hex << img.pixel(20, 50);
    EXPECT_GT(qBlue(img.pixel(180, 50)), 150) << std::hex << img.pixel(180, 50);
    EXPECT_TRUE(view->drewPictureWithin(60000));

    QSignalSpy captured(view, &OpenglRender2::captured);
    ASSERT_TRUE(view->capture("/tmp/unused-whole.png"));
    ASSERT_EQ(0, fromDecoder());
    view->update();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(1, captured.count());
    const FrameBufferPtr shot = captured.at(0).at(1).value<FrameBufferPtr>();
    ASSERT_TRUE(shot);
    EXPECT_EQ(QSize(1920, 1080), QSize(shot->width, shot->height));
    ASSERT_EQ(0, fromDecoder());
    EXPECT_EQ(4, view->frameSlot.current()->step);
  }
  applyRenderMode(2);
}

}  // namespace

// The same picture through the three render modes: the shader (mode 0), the
// software Direct3D pane (mode 1) and the frame image (mode 2) show the same
// colours in the same places, for both layouts and for a picture larger than
// the pane (shown smaller) and one smaller than it (shown larger).
TEST(RenderModes, EveryModeDrawsTheSamePicture) {
  struct Case {
    int w, h;
    bool nv12;
  };
  for (const Case c : {Case{320, 240, false}, Case{320, 240, true}, Case{64, 48, false}}) {
    rt::TestPicture pic(c.w, c.h, c.nv12, rt::kRed, rt::kGreen);
    std::map<int, QImage> shots;
    for (int mode : {0, 1, 2}) {
      applyRenderMode(mode);
      std::unique_ptr<QWidget> pane;
      if (mode == 1) {
        auto* d3d = new D3DRender();
        pane.reset(d3d);
        d3d->displayMode = 3;
        d3d->resize(160, 120);
        d3d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d3d));
        d3d->setStopRender(false);
        ASSERT_EQ(0, d3d->DisplayYuvBuffer(pic.frame(), pic.style()));
        ASSERT_TRUE(rt::waitUntil([&] {
          QCoreApplication::processEvents();
          return d3d->paintOnScreenSet.load();
        }));
        QCoreApplication::processEvents();
        shots[mode] = d3d->grab().toImage();
      } else {
        auto* gl = new OpenglRender();
        pane.reset(gl);
        gl->displayMode = 3;
        gl->resize(161, 121);  // view kept as 160 x 120
        gl->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(gl));
        ASSERT_TRUE(rt::waitUntil([&] { return gl->glReady.load(); }, 10000));
        gl->setStopRender(false);
        gl->DisplayYuvBuffer(pic.frame(), pic.style());
        ASSERT_TRUE(rt::waitUntil([&] {
          QCoreApplication::processEvents();
          return gl->framesDrawn > 0;
        }));
        shots[mode] = gl->grabFramebuffer();
      }
    }
    // Points well inside each half (the halves meet at x = 80 in the pane):
    // each mode shows the half's colour by its own formula (Direct3D's YUV
    // surfaces read video range), and modes 0 and 2 agree closely.
    for (const QPoint pt : {QPoint(20, 20), QPoint(40, 60), QPoint(60, 100), QPoint(100, 20), QPoint(120, 60),
                            QPoint(140, 100)}) {
      const rt::Yuv& yuv = pt.x() < 80 ? rt::kRed : rt::kGreen;
      const std::map<int, QRgb> want = {{0, shaderColour(yuv)}, {1, videoRangeColour(yuv)}, {2, imageColour(yuv)}};
      for (int mode : {0, 1, 2}) {
        const QRgb got = shots[mode].pixel(pt);
        EXPECT_TRUE(close(got, want.at(mode), 8)) << c.w << "x" << c.h << (c.nv12 ? " NV12" : " I420") << " mode "
                                                  << mode << " at " << pt.x() << "," << pt.y() << ": " << std::hex
                                                  << got << " want " << want.at(mode);
      }
      EXPECT_TRUE(close(shots[0].pixel(pt), shots[2].pixel(pt), 6)) << "shader and frame image differ";
    }
  }
  applyRenderMode(2);
}

#include "render/playback/video_widget.h"

// The selected playback view in both OpenGL modes: a picture narrower than
// the view sits between black side bars, framed by a 1-pixel green border
// (as the Direct3D view draws it); the bars stay black. Checked both in the
// view's own frame buffer and in a grab of the window holding it (what a
// screenshot shows).
TEST(GlPlaybackSelection, BlackBarsAndAOnePixelGreenFrame) {
  setRenderClock(nullptr);
  for (int mode : {0, 2}) {
    SCOPED_TRACE(mode);
    applyRenderMode(mode);
    QWidget window;
    window.resize(220, 120);
    auto* view = new VideoWidget(&window);
    view->setGeometry(10, 10, 200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(rt::waitUntil([&] { return view->glReady.load(); }, 10000));
    view->setStopRender(false);
    view->setChecked(true);
    view->update();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Waiting for the first picture: black inside the frame.
    const QImage waiting = window.grab().toImage().copy(10, 10, 200, 100);
    EXPECT_TRUE(rt::isBlack(waiting.pixel(100, 50))) << std::hex << waiting.pixel(100, 50);
    EXPECT_GT(qGreen(waiting.pixel(100, 0)), 200) << std::hex << waiting.pixel(100, 0);
    rt::TestPicture pic(64, 64, true, rt::kBlue, rt::kBlue);
    for (int i = 0; i < 3; ++i) {  // a few pictures, as a replay paints them
      view->displayFrame(pic.frame(), 0, false);
      if (mode == 0) GlYuvConverter::instance().waitFor(view, 5000);
      view->update();
      QCoreApplication::processEvents();
      QCoreApplication::processEvents();
    }
    const QImage own = view->grabFramebuffer();
    const QImage shot = window.grab().toImage();
    if (qEnvironmentVariableIsSet("KALMORA_SHOTS")) {
      own.save(QString("/tmp/pbfix-own-%1.png").arg(mode));
      shot.save(QString("/tmp/pbfix-shot-%1.png").arg(mode));
    }
    for (const auto& img : {std::make_pair("view", own), std::make_pair("window", shot.copy(10, 10, 200, 100))}) {
      SCOPED_TRACE(img.first);
      const QImage& im = img.second;
      EXPECT_TRUE(rt::isBlack(im.pixel(20, 50))) << std::hex << im.pixel(20, 50);    // left bar
      EXPECT_TRUE(rt::isBlack(im.pixel(180, 50))) << std::hex << im.pixel(180, 50);  // right bar
      EXPECT_TRUE(rt::isBlueish(im.pixel(100, 50))) << std::hex << im.pixel(100, 50);
      // The frame: green on the edges, one pixel wide.
      EXPECT_GT(qGreen(im.pixel(100, 0)), 200) << std::hex << im.pixel(100, 0);
      EXPECT_GT(qGreen(im.pixel(100, 99)), 200) << std::hex << im.pixel(100, 99);
      EXPECT_TRUE(rt::isBlack(im.pixel(20, 2))) << std::hex << im.pixel(20, 2);
      EXPECT_TRUE(rt::isBlack(im.pixel(3, 50))) << std::hex << im.pixel(3, 50);
    }
  }
  applyRenderMode(2);
}

// The stall time-out of a playback view: its handler stops the replay (the
// end of a day's recordings), which repaints the view. It is handed over
// after the paint that found it, so no paint of the view runs inside
// another and the overlays are never drawn by a painter that lost its engine.
TEST(GlPlaybackTimeout, TheTimeOutIsHandedOverAfterThePaintInBothModes) {
  qint64 now = 9000000;
  setRenderClock([&] { return now; });
  for (int mode : {0, 2}) {
    SCOPED_TRACE(mode);
    QWidget* shown = nullptr;
    auto paintOnce = [&] {
      shown->update();
      QCoreApplication::processEvents();
      QCoreApplication::processEvents();
    };
    applyRenderMode(mode);
    QWidget window;
    window.resize(220, 120);
    auto* view = new VideoWidget(&window);
    view->setGeometry(10, 10, 200, 100);
    shown = view;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(rt::waitUntil([&] { return view->glReady.load(); }, 10000));
    view->setStopRender(false);
    rt::TestPicture pic(64, 64, true, rt::kBlue, rt::kBlue);
    view->displayFrame(pic.frame(), 0, false);
    if (mode == 0) GlYuvConverter::instance().waitFor(view, 5000);
    const int64_t drawn = view->framesDrawn;
    paintOnce();
    ASSERT_EQ(drawn + 1, view->framesDrawn) << "the picture was not drawn";
    int handled = 0;
    bool insidePaint = false;
    QObject::connect(view, &OpenglRender2::renderTimeout, view, [&](int) {
      ++handled;
      insidePaint = view->paintingActive();
      view->setStopRender(true);  // what the page does at the end of the day
    });
    now += 61000;  // no picture for more than a minute
    paintOnce();
    ASSERT_TRUE(rt::waitUntil([&] { return handled == 1; }, 5000)) << "the time-out never came";
    EXPECT_FALSE(insidePaint);
    EXPECT_TRUE(view->stopped.load());
    for (int i = 0; i < 3; ++i) paintOnce();
    EXPECT_EQ(1, handled) << "reported once";
    EXPECT_TRUE(rt::isBlack(view->grabFramebuffer().pixel(100, 50)));
  }
  setRenderClock(nullptr);
  applyRenderMode(2);
}
