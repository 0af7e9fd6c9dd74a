// D3DRender on the software Direct3D: pixels of known pictures, placement,
// device re-creation, the failure counters, the wait check, snapshots, zoom,
// overlays burnt into the picture, and the thread rules.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <thread>

#include "render/frame_slot.h"
#include "render/live/d3d_render.h"
#include "render_test_util.h"

using namespace d3d9;

// The presenter's surface layout (1 I420, 0 NV12) and its failure counters.
struct D3dPresenterTestAccess {
  static int surfaceStyle(const D3dPresenter& p) { return p.m_surfaceStyle; }
  static int lockFailLimit(const D3dPresenter& p) { return p.m_lockFailLimit; }
  static int lockFailCount(const D3dPresenter& p) { return p.m_lockFailCount; }
  static int presentFailCount(const D3dPresenter& p) { return p.m_presentFailCount; }
};

namespace {

struct D3DFixture : ::testing::Test {
  std::unique_ptr<D3DRender> pane;
  qint64 now = 1000000;

  void SetUp() override {
    Faults(0).reset();
    setRenderClock([this] { return now; });
    pane = std::make_unique<D3DRender>();
    pane->resize(128, 96);
    pane->show();
    ASSERT_TRUE(rt::waitUntil([&] { return pane->viewWidth == 128; }));
    pane->setStopRender(false);
  }
  void TearDown() override {
    Faults(pane->windowHandle).reset();
    pane.reset();
    setRenderClock(nullptr);
  }
  QImage shown() {
    QCoreApplication::processEvents();
    return WindowImage(pane->windowHandle);
  }
};

TEST_F(D3DFixture, DrawsI420AndNv12PicturesWithTheirColours) {
  for (bool nv12 : {false, true}) {
    rt::TestPicture pic(64, 48, nv12, rt::kRed, rt::kBlue);
    pane->displayMode = 3;  // paved: the picture covers the pane
    ASSERT_EQ(0, pane->DisplayYuvBuffer(pic.frame(), pic.style())) << "nv12 " << nv12;
    const QImage img = shown();
    ASSERT_EQ(QSize(128, 96), img.size());
    EXPECT_TRUE(rt::isRedish(img.pixel(20, 48))) << std::hex << img.pixel(20, 48);
    EXPECT_TRUE(rt::isBlueish(img.pixel(108, 48))) << std::hex << img.pixel(108, 48);
    EXPECT_EQ(nv12 ? 0 : 1, D3dPresenterTestAccess::surfaceStyle(pane->presenter));
  }
}

TEST_F(D3DFixture, FittedPlacementLeavesBlackBarsAndTheWidgetShowsThePresentedPicture) {
  rt::TestPicture pic(64, 64, false, rt::kRed, rt::kRed);  // square picture in a 4:3 pane
  pane->displayMode = 1;
  ASSERT_EQ(0, pane->DisplayYuvBuffer(pic.frame(), 1));
  const QImage img = shown();
  EXPECT_TRUE(rt::isBlack(img.pixel(3, 48)));
  EXPECT_TRUE(rt::isBlack(img.pixel(124, 48)));
  EXPECT_TRUE(rt::isRedish(img.pixel(64, 48)));
  // The pane's own paint draws it.
  ASSERT_TRUE(rt::waitUntil([&] { return pane->testAttribute(Qt::WA_OpaquePaintEvent); }));
  const QImage grabbed = pane->grab().toImage();
  EXPECT_TRUE(rt::isRedish(grabbed.pixel(64, 48)));
}

TEST_F(D3DFixture, ANewSizeOrLayoutRecreatesTheDevice) {
  rt::TestPicture a(64, 48, false, rt::kRed, rt::kRed), b(32, 32, false, rt::kRed, rt::kRed),
      c(32, 32, true, rt::kRed, rt::kRed);
  pane->DisplayYuvBuffer(a.frame(), 1);
  const int64_t made = pane->presenter.recreations();
  pane->DisplayYuvBuffer(a.frame(), 1);
  EXPECT_EQ(made, pane->presenter.recreations());
  pane->DisplayYuvBuffer(b.frame(), 1);
  EXPECT_EQ(made + 1, pane->presenter.recreations());
  pane->DisplayYuvBuffer(c.frame(), 0);
  EXPECT_EQ(made + 2, pane->presenter.recreations());
  EXPECT_EQ(32, pane->presenter.surfaceWidth());
}

TEST_F(D3DFixture, LockFailuresAreToleratedUpToAGrowingLimit) {
  rt::TestPicture pic(64, 48, false, rt::kRed, rt::kRed);
  ASSERT_EQ(0, pane->DisplayYuvBuffer(pic.frame(), 1));
  const int64_t made = pane->presenter.recreations();
  // Every picture tries the lock 11 times.
  Faults(pane->windowHandle).failLock = 11 * 126;
  for (int i = 0; i < 125; ++i) ASSERT_EQ(-3, pane->DisplayYuvBuffer(pic.frame(), 1));
  EXPECT_EQ(125, D3dPresenterTestAccess::lockFailCount(pane->presenter));
  EXPECT_TRUE(pane->presenter.ready());
  EXPECT_EQ(-3, pane->DisplayYuvBuffer(pic.frame(), 1));  // the 126th releases the device
  EXPECT_FALSE(pane->presenter.ready());
  EXPECT_EQ(175, D3dPresenterTestAccess::lockFailLimit(pane->presenter));
  EXPECT_EQ(0, D3dPresenterTestAccess::lockFailCount(pane->presenter));
  EXPECT_EQ(0, Faults(pane->windowHandle).failLock.load());
  EXPECT_EQ(0, pane->DisplayYuvBuffer(pic.frame(), 1));  // re-created on the next picture
  EXPECT_EQ(made + 1, pane->presenter.recreations());
  // A lock that succeeds within the retries draws normally.
  Faults(pane->windowHandle).failLock = 10;
  EXPECT_EQ(0, pane->DisplayYuvBuffer(pic.frame(), 1));
}

TEST_F(D3DFixture, LostDevicesAndFailedPresents) {
  rt::TestPicture pic(64, 48, false, rt::kRed, rt::kRed);
  ASSERT_EQ(0, pane->DisplayYuvBuffer(pic.frame(), 1));
  Faults(pane->windowHandle).failPresentLost = 126;
  for (int i = 0; i < 125; ++i) ASSERT_EQ(-5, pane->DisplayYuvBuffer(pic.frame(), 1));
  EXPECT_TRUE(pane->presenter.ready()) << "125 lost presents do nothing special";
  EXPECT_EQ(-5, pane->DisplayYuvBuffer(pic.frame(), 1));
  EXPECT_FALSE(pane->presenter.ready()) << "the 126th releases the device";
  EXPECT_EQ(0, pane->DisplayYuvBuffer(pic.frame(), 1));
  EXPECT_EQ(0, D3dPresenterTestAccess::presentFailCount(pane->presenter));

  Faults(pane->windowHandle).cooperativeLevel = D3DERR_DEVICELOST;
  EXPECT_EQ(-6, pane->DisplayYuvBuffer(pic.frame(), 1));
  const int64_t made = pane->presenter.recreations();
  Faults(pane->windowHandle).cooperativeLevel = D3DERR_DEVICENOTRESET;
  Faults(pane->windowHandle).failCreateDevice = 1;
  EXPECT_EQ(-7, pane->DisplayYuvBuffer(pic.frame(), 1));
  Faults(pane->windowHandle).cooperativeLevel = D3D_OK;
  EXPECT_EQ(0, pane->DisplayYuvBuffer(pic.frame(), 1));
  EXPECT_EQ(made + 1, pane->presenter.recreations());

  // Creation failing at any step leaves nothing behind and is retried.
  pane->presenter.releaseDevice();
  const int64_t aliveBefore = Stats().devicesAlive;
  Faults(pane->windowHandle).failCreateSurface = 3;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(-2, pane->DisplayYuvBuffer(pic.frame(), 1));
  EXPECT_EQ(aliveBefore, Stats().devicesAlive.load());
  EXPECT_EQ(0, pane->DisplayYuvBuffer(pic.frame(), 1));
}

TEST_F(D3DFixture, AStoppedPaneNeitherDrawsNorReportsPlaying) {
  QSignalSpy playing(pane.get(), &D3DRender::sigIsRealPlaying);
  rt::TestPicture pic(64, 48, false, rt::kRed, rt::kRed);
  pane->setStopRender(true);
  EXPECT_EQ(-1, pane->DisplayYuvBuffer(pic.frame(), 1));
  EXPECT_EQ(0, playing.count());
  EXPECT_FALSE(pane->isRealPlaying());
  EXPECT_EQ(-1, pane->DisplayYuvBuffer(nullptr, 1));
  pane->setStopRender(false);
  EXPECT_EQ(0, pane->DisplayYuvBuffer(pic.frame(), 1));
  ASSERT_EQ(1, playing.count());
  EXPECT_TRUE(playing.at(0).at(1).toBool());
}

TEST_F(D3DFixture, AttributesChangeOnTheGuiThreadOnly) {
  rt::TestPicture pic(64, 48, false, rt::kRed, rt::kRed);
  int result = 99;
  std::thread decoder([&] { result = pane->DisplayYuvBuffer(pic.frame(), 1); });
  decoder.join();
  EXPECT_EQ(0, result);
  EXPECT_TRUE(pane->paintOnScreenSet);
  EXPECT_FALSE(pane->testAttribute(Qt::WA_OpaquePaintEvent)) << "not set from the decoder thread";
  QCoreApplication::processEvents();
  EXPECT_TRUE(pane->testAttribute(Qt::WA_OpaquePaintEvent));
  pane->setStopRender(true);
  EXPECT_FALSE(pane->testAttribute(Qt::WA_OpaquePaintEvent));
  EXPECT_TRUE(WindowImage(pane->windowHandle).isNull()) << "a stopped pane shows its black background";
}

TEST_F(D3DFixture, WaitStateAfterSixSecondsWithoutPictures) {
  QSignalSpy playing(pane.get(), &D3DRender::sigIsRealPlaying);
  QSignalSpy timeout(pane.get(), &D3DRender::renderTimeout);
  rt::TestPicture pic(64, 48, false, rt::kRed, rt::kRed);
  pane->DisplayYuvBuffer(pic.frame(), 1);
  now += 5000;
  pane->onCheckWiatTimer();
  EXPECT_TRUE(pane->isWaitHidden());
  now += 1500;
  pane->onCheckWiatTimer();
  EXPECT_FALSE(pane->isWaitHidden());
  ASSERT_EQ(2, playing.count());
  EXPECT_FALSE(playing.at(1).at(1).toBool());
  EXPECT_EQ(1, pane->lastFrameMs.load());
  pane->DisplayYuvBuffer(pic.frame(), 1);
  pane->onCheckWiatTimer();
  EXPECT_TRUE(pane->isWaitHidden()) << "the first picture afterwards hides it";
  EXPECT_EQ(0, timeout.count()) << "this pane never reports a time-out";
}

TEST_F(D3DFixture, SnapshotsByFileSuffix) {
  QTemporaryDir dir;
  QSignalSpy captured(pane.get(), &D3DRender::captured);
  rt::TestPicture pic(64, 48, true, rt::kRed, rt::kBlue);
  const QByteArray raw = (dir.path() + "/a.yuv").toUtf8();
  pane->capture(raw.constData());
  pane->DisplayYuvBuffer(pic.frame(), 0);
  EXPECT_EQ(0, captured.count());
  EXPECT_EQ(64 * 48 * 3 / 2, QFileInfo(QString::fromUtf8(raw)).size());
  QDir(dir.path()).mkpath("myyuvshots");
  const QByteArray png = (dir.path() + "/myyuvshots/b.png").toUtf8();
  pane->capture(png.constData());
  pane->DisplayYuvBuffer(pic.frame(), 0);
  ASSERT_EQ(1, captured.count());
  EXPECT_TRUE(captured.at(0).at(0).toBool());
  QImage img(QString::fromUtf8(png));
  ASSERT_EQ(QSize(64, 48), img.size());
  EXPECT_TRUE(rt::isRedish(img.pixel(5, 5)));
  pane->DisplayYuvBuffer(pic.frame(), 0);
  EXPECT_EQ(1, captured.count()) << "one snapshot per request";
}

// A snapshot is taken of the next picture. A pane stopped before one came
// (its stream paused, then the pane given another device) answers the request
// as not taken, and the next stream's first picture is not written for it.
TEST_F(D3DFixture, ASnapshotNoPictureCameForIsAnsweredAtTheStop) {
  QTemporaryDir dir;
  QSignalSpy captured(pane.get(), &D3DRender::captured);
  pane->viewIndex = 3;
  const QString path = dir.path() + "/waiting.png";
  pane->capture(path.toUtf8().constData());
  pane->setStopRender(true);
  ASSERT_EQ(1, captured.count());
  EXPECT_FALSE(captured.at(0).at(0).toBool());
  EXPECT_EQ(path, captured.at(0).at(1).toString());
  EXPECT_EQ(3, captured.at(0).at(2).toInt());
  pane->setStopRender(false);
  rt::TestPicture pic(64, 48, false, rt::kRed, rt::kRed);
  EXPECT_EQ(0, pane->DisplayYuvBuffer(pic.frame(), 1));
  EXPECT_EQ(1, captured.count());
  EXPECT_FALSE(QFileInfo::exists(path)) << "the next stream's picture was taken for the old request";
  pane->setStopRender(true);
  EXPECT_EQ(1, captured.count()) << "a stop with no request waiting says nothing";
  // A stopped pane refuses the request: no picture comes to it.
  const QString late = dir.path() + "/stopped.png";
  EXPECT_FALSE(pane->capture(late.toUtf8().constData()));
  pane->setStopRender(false);
  EXPECT_EQ(0, pane->DisplayYuvBuffer(pic.frame(), 1));
  EXPECT_EQ(1, captured.count());
  EXPECT_FALSE(QFileInfo::exists(late));
}

// Several requests before the next picture: each gets its own file of it and
// its own answer, in the order asked (a raw dump none); a stop answers every
// request still waiting.
TEST_F(D3DFixture, EverySnapshotAskedBeforeAPictureGetsItsOwnFile) {
  QTemporaryDir dir;
  QSignalSpy captured(pane.get(), &D3DRender::captured);
  rt::TestPicture pic(64, 48, false, rt::kRed, rt::kRed);
  const QStringList paths = {dir.path() + "/a.png", dir.path() + "/b.jpg", dir.path() + "/c.yuv", dir.path() + "/d.png"};
  for (const QString& path : paths) ASSERT_TRUE(pane->capture(path.toUtf8().constData()));
  pane->DisplayYuvBuffer(pic.frame(), 1);
  ASSERT_EQ(captured.count(), 3);
  const QStringList answered = {paths[0], paths[1], paths[3]};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(captured.at(i).at(0).toBool()) << i;
    EXPECT_EQ(captured.at(i).at(1).toString(), answered[i]);
    const QImage img(answered[i]);
    EXPECT_EQ(img.size(), QSize(64, 48)) << answered[i].toStdString();
    EXPECT_TRUE(rt::isRedish(img.pixel(5, 5))) << answered[i].toStdString();
  }
  EXPECT_EQ(QFileInfo(paths[2]).size(), 64 * 48 * 3 / 2);

  captured.clear();
  const QStringList waiting = {dir.path() + "/e.png", dir.path() + "/f.png"};
  for (const QString& path : waiting) ASSERT_TRUE(pane->capture(path.toUtf8().constData()));
  pane->setStopRender(true);
  ASSERT_EQ(captured.count(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(captured.at(i).at(0).toBool()) << i;
    EXPECT_EQ(captured.at(i).at(1).toString(), waiting[i]);
    EXPECT_FALSE(QFileInfo::exists(waiting[i]));
  }
}

TEST_F(D3DFixture, DigitalZoomPresentsThePart) {
  rt::TestPicture pic(64, 48, false, rt::kRed, rt::kBlue);
  pane->displayMode = 3;
  {
    QMutexLocker lock(&pane->zoomMutex);
    pane->zoomEnabled = true;
    pane->zoomFactor = 1.0;  // 1.0 shows everything even while enabled
    pane->zoomSourceRect[0] = 0;
    pane->zoomSourceRect[1] = 0;
    pane->zoomSourceRect[2] = 24;
    pane->zoomSourceRect[3] = 24;
  }
  pane->DisplayYuvBuffer(pic.frame(), 1);
  EXPECT_TRUE(rt::isBlueish(shown().pixel(120, 48)));
  {
    QMutexLocker lock(&pane->zoomMutex);
    pane->zoomFactor = 1.5;
  }
  pane->DisplayYuvBuffer(pic.frame(), 1);
  EXPECT_TRUE(rt::isRedish(shown().pixel(120, 48))) << "only the red top-left part is shown";
}

TEST_F(D3DFixture, MasksAndTheMotionGridAreBurntIntoThePicture) {
  rt::TestPicture pic(128, 96, false, rt::kRed, rt::kRed);
  pane->displayMode = 3;
  pane->DisplayYuvBuffer(pic.frame(), 1);  // the picture size is known from here
  pane->setMaskEditMode(1);
  ASSERT_EQ(0, pane->setMaskAreas("20,20,60,40;", 1));
  pane->setMotionGridEnabled(1);
  ASSERT_EQ(0, pane->setMotionGrid(2, 1, "01"));  // the right half
  ASSERT_EQ(0, pane->DisplayYuvBuffer(pic.frame(), 1));
  const QImage img = shown();
  // The mask outline (green) at x 20 from y 20 to 60.
  const QRgb mask = img.pixel(20, 40);
  EXPECT_GT(qGreen(mask), 150) << std::hex << mask;
  EXPECT_LT(qRed(mask), 100);
  // The grid outline (blue) of the right cell: x from 66 to 126, y from 2 to 94.
  EXPECT_TRUE(rt::isBlueish(img.pixel(90, 3))) << std::hex << img.pixel(90, 3);
  EXPECT_TRUE(rt::isRedish(img.pixel(90, 48)));
  EXPECT_TRUE(rt::isRedish(img.pixel(30, 3))) << "the left cell is off";
  // The decoder's own picture is untouched.
  EXPECT_EQ(rt::kRed.y, pic.frame()->plane[0][3 * pic.frame()->pitch[0] + 90]);
  char out[64] = {};
  EXPECT_EQ(0, pane->getMaskAreas(out, sizeof out));
  EXPECT_STREQ("20,20,60,40;", out);
}

TEST_F(D3DFixture, SelectionFrameAndShapesOnTheBackBuffer) {
  rt::TestPicture pic(128, 96, false, rt::kRed, rt::kRed);
  pane->displayMode = 3;
  pane->setChecked(true);
  pane->DisplayYuvBuffer(pic.frame(), 1);
  QImage img = shown();
  EXPECT_GT(qGreen(img.pixel(1, 48)), 150) << "green frame of the selected pane";
  pane->setRegionVisible(1);
  pane->setDefaultRegion();
  pane->setRegionFullFrame(true);
  pane->DisplayYuvBuffer(pic.frame(), 1);
  img = shown();
  const QRgb edge = img.pixel(64, 1);
  EXPECT_GT(qRed(edge), 200);
  EXPECT_GT(qGreen(edge), 80) << "orange region edge, and no green frame";
  EXPECT_LT(qBlue(edge), 60);
}

}  // namespace

// A picture shown at under half its size keeps every step-th pixel only; the
// pane still shows its colours in their places, the mask editor still works
// in picture pixels, and the digital zoom's source rectangle (picture pixels)
// still selects the same part.
TEST_F(D3DFixture, APictureShownSmallIsSteppedWithoutChangingWhatIsShown) {
  for (bool nv12 : {false, true}) {
    rt::TestPicture pic(512, 384, nv12, rt::kRed, rt::kBlue);
    pane->displayMode = 3;
    {
      QMutexLocker lock(&pane->zoomMutex);
      pane->zoomEnabled = false;
    }
    ASSERT_EQ(0, pane->DisplayYuvBuffer(pic.frame(), pic.style()));
    EXPECT_EQ(4, pane->presenter.step()) << "512 x 384 in 128 x 96";
    EXPECT_EQ(512, pane->presenter.surfaceWidth()) << "the picture's size, as the mask editor reads it";
    QImage img = shown();
    ASSERT_EQ(QSize(128, 96), img.size());
    EXPECT_TRUE(rt::isRedish(img.pixel(20, 48))) << std::hex << img.pixel(20, 48);
    EXPECT_TRUE(rt::isBlueish(img.pixel(108, 48))) << std::hex << img.pixel(108, 48);
    {
      QMutexLocker lock(&pane->zoomMutex);
      pane->zoomEnabled = true;
      pane->zoomFactor = 2.0;
      pane->zoomSourceRect[0] = 0;
      pane->zoomSourceRect[1] = 0;
      pane->zoomSourceRect[2] = 200;
      pane->zoomSourceRect[3] = 150;
    }
    ASSERT_EQ(0, pane->DisplayYuvBuffer(pic.frame(), pic.style()));
    img = shown();
    EXPECT_TRUE(rt::isRedish(img.pixel(120, 90))) << "only the red top-left part: " << std::hex << img.pixel(120, 90);
  }
  {
    QMutexLocker lock(&pane->zoomMutex);
    pane->zoomEnabled = false;
  }
  // The same picture in a pane as large as it is not stepped.
  pane->resize(512, 384);
  ASSERT_TRUE(rt::waitUntil([&] {
    QCoreApplication::processEvents();
    return pane->viewWidth == 512;
  }));
  rt::TestPicture pic(512, 384, false, rt::kRed, rt::kBlue);
  ASSERT_EQ(0, pane->DisplayYuvBuffer(pic.frame(), pic.style()));
  EXPECT_EQ(1, pane->presenter.step());
}

// A pane showing a picture smaller than its surface draws into a back buffer
// of its own size, which is reused from frame to frame: what a fitted picture
// leaves free is black even right after paved pictures covered it all.
TEST_F(D3DFixture, BarsOfAFittedPictureAreBlackAfterPavedOnes) {
  rt::TestPicture pic(512, 512, false, rt::kRed, rt::kRed);
  pane->displayMode = 3;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(0, pane->DisplayYuvBuffer(pic.frame(), 1));
  EXPECT_EQ(128, pane->presenter.backBufferWidth()) << "the pane's size";
  EXPECT_EQ(96, pane->presenter.backBufferHeight());
  EXPECT_TRUE(rt::isRedish(shown().pixel(3, 48)));
  pane->displayMode = 1;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(0, pane->DisplayYuvBuffer(pic.frame(), 1));
    const QImage img = shown();
    EXPECT_TRUE(rt::isBlack(img.pixel(3, 48))) << "frame " << i << std::hex << " " << img.pixel(3, 48);
    EXPECT_TRUE(rt::isBlack(img.pixel(124, 48))) << "frame " << i;
    EXPECT_TRUE(rt::isRedish(img.pixel(64, 48)));
  }
}

// The back buffer follows the pane's size while the pane is smaller than the
// picture's surface; a pane larger than it keeps a back buffer of the
// surface's size, so resizing such a pane makes no new device.
TEST_F(D3DFixture, TheBackBufferFollowsThePaneOnlyWhileThePaneIsTheSmaller) {
  auto resizeTo = [&](int w, int h) {
    pane->resize(w, h);
    return rt::waitUntil([&] {
      QCoreApplication::processEvents();
      return pane->viewWidth == w && pane->viewHeight == h;
    });
  };
  rt::TestPicture small(64, 48, false, rt::kRed, rt::kBlue);
  ASSERT_EQ(0, pane->DisplayYuvBuffer(small.frame(), 1));
  EXPECT_EQ(64, pane->presenter.backBufferWidth());
  const int64_t made = pane->presenter.recreations();
  ASSERT_TRUE(resizeTo(140, 100));
  ASSERT_EQ(0, pane->DisplayYuvBuffer(small.frame(), 1));
  EXPECT_EQ(made, pane->presenter.recreations()) << "a larger pane keeps the device";
  EXPECT_TRUE(rt::isBlueish(shown().pixel(130, 50)));

  rt::TestPicture large(512, 384, false, rt::kRed, rt::kBlue);
  ASSERT_TRUE(resizeTo(120, 90));
  ASSERT_EQ(0, pane->DisplayYuvBuffer(large.frame(), 1));
  EXPECT_EQ(4, pane->presenter.step());
  EXPECT_EQ(120, pane->presenter.backBufferWidth());
  EXPECT_EQ(90, pane->presenter.backBufferHeight());
  const QImage img = shown();
  ASSERT_EQ(QSize(120, 90), img.size());
  EXPECT_TRUE(rt::isRedish(img.pixel(10, 45)));
  EXPECT_TRUE(rt::isBlueish(img.pixel(110, 45)));
}
