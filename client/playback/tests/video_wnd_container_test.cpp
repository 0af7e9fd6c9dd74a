// The playback view container: the four views, the relays to its owner, the
// single-view switch, the reset, Escape and the purchase button; in both
// render modes (OpenGL and Direct3D views).
#include <QDir>
#include <QElapsedTimer>
#include <cstring>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include <thread>

#include <gtest/gtest.h>

#include "core/globals.h"
#include "playback/video_wnd.h"
#include "render/playback/video_widget.h"
#include "render/render_switches.h"

namespace {

// A page with the six slots the container relays to.
class FakePage : public QWidget {
  Q_OBJECT
 public:
  int checkedCalls = 0, doubleClicks = 0, timeouts = -1, presses = 0, fullScreens = 0;
  QObject *lastSender = nullptr;
  QStringList capturedPaths;
  std::vector<int> capturedViews;

 public slots:
  void onRenderChecked() {
    ++checkedCalls;
    lastSender = sender();
  }
  void onCaptured(QString path, FrameBufferPtr, int viewIndex) {
    capturedPaths << path;
    capturedViews.push_back(viewIndex);
  }
  void onRenderMousePress(QMouseEvent *) { ++presses; }
  void onRenderTimeout(int index) { timeouts = index; }
  void onRenderFullScreen(bool) { ++fullScreens; }
  void onRenderMouseDoubleClick() { ++doubleClicks; }
};

class VideoWndTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    oldMode = g_renderMode.load();
    g_renderMode = GetParam();
    page.resize(800, 600);
    wnd = new VideoWnd(&page, 1, 4);
    wnd->resize(800, 600);
  }
  void TearDown() override {
    delete wnd;
    g_renderMode = oldMode;
    VideoWnd::setPurchaseRunner(nullptr);
  }
  // The view under index as the renderer it is built on.
  void setPlaying(int i, bool playing, bool paused) {
    if (VideoWidget *g = wnd->glRender(i)) {
      g->setStopRender(!playing);
      g->setPaused(paused);
    } else if (VideoWidget_D3D *d = wnd->d3dRender(i)) {
      d->setStopRender(!playing);
      d->setPaused(paused);
    }
  }
  bool stopped(int i) {
    if (VideoWidget *g = wnd->glRender(i)) return g->stopped;
    return wnd->d3dRender(i)->stopped;
  }

  int oldMode = 0;
  FakePage page;
  VideoWnd *wnd = nullptr;
};

TEST_P(VideoWndTest, FourViewsNumberedInTheirGridPlaces) {
  EXPECT_EQ(wnd->isDirect3D(), GetParam() != 0);
  EXPECT_EQ(wnd->getRender(-1), nullptr);
  EXPECT_EQ(wnd->getRender(4), nullptr);
  EXPECT_EQ(wnd->renderIndex(nullptr), -1);
  EXPECT_EQ(wnd->renderIndex(&page), -1);
  auto *grid = qobject_cast<QGridLayout *>(wnd->layout());
  ASSERT_NE(grid, nullptr);
  for (int i = 0; i < 4; ++i) {
    QWidget *v = wnd->getRender(i);
    ASSERT_NE(v, nullptr) << i;
    EXPECT_EQ(v->parentWidget(), wnd);
    EXPECT_EQ(wnd->renderIndex(v), i);
    EXPECT_NE(wnd->playbackView(i), nullptr);
    int row = -1, col = -1, rs = 0, cs = 0;
    grid->getItemPosition(grid->indexOf(v), &row, &col, &rs, &cs);
    EXPECT_EQ(row, i >> 1) << i;
    EXPECT_EQ(col, i & 1) << i;
    if (wnd->isDirect3D()) {
      EXPECT_EQ(wnd->d3dRender(i)->viewIndex, i);
      EXPECT_EQ(wnd->d3dRender(i)->pageKind, 1);
      EXPECT_EQ(wnd->glRender(i), nullptr);
    } else {
      EXPECT_EQ(wnd->glRender(i)->viewIndex, i);
      EXPECT_EQ(wnd->d3dRender(i), nullptr);
    }
  }
}

TEST_P(VideoWndTest, SelectionMarkOnlyForViewsZeroToThree) {
  for (int bad : {-1, 4, 100}) wnd->setRenderChecked(bad, true);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(wnd->isRenderChecked(i));
  wnd->setRenderChecked(2, true);
  EXPECT_TRUE(wnd->isRenderChecked(2));
  wnd->setRenderChecked(2, false);
  EXPECT_FALSE(wnd->isRenderChecked(2));
}

TEST_P(VideoWndTest, SingleViewAndBack) {
  page.show();
  struct Case {
    int index;
    std::vector<bool> visible;
  } cases[] = {{2, {false, false, true, false}}, {0, {true, false, false, false}}, {-1, {true, true, true, true}}};
  for (const Case &c : cases) {
    wnd->showSingleRender(c.index);
    EXPECT_EQ(wnd->singleRenderIndex(), c.index);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(wnd->getRender(k)->isVisible(), c.visible[k]) << c.index << " view " << k;
  }
}

TEST_P(VideoWndTest, ResetStopsOnlyPlayingViewsAndClearsEveryMark) {
  for (int i = 0; i < 4; ++i) {
    wnd->setRenderChecked(i, true);
    wnd->setRenderDevId(i, QString("dev-%1").arg(i));
  }
  setPlaying(1, true, false);
  setPlaying(3, true, true);
  ASSERT_TRUE(wnd->isRenderPlaying(1));
  ASSERT_TRUE(wnd->isRenderPaused(3));
  wnd->resetRenders();
  EXPECT_TRUE(stopped(1));
  EXPECT_FALSE(stopped(3));  // a paused view keeps its picture
  EXPECT_TRUE(wnd->isRenderPaused(3));
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(wnd->isRenderChecked(i)) << i;
    EXPECT_TRUE(wnd->renderDevId(i).isEmpty()) << i;
  }
}

TEST_P(VideoWndTest, EscapeRunsThePagesDoubleClickOnceAndOtherKeysNothing) {
  QSignalSpy esc(wnd, &VideoWnd::escPressed);
  QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  QCoreApplication::sendEvent(wnd, &other);
  EXPECT_EQ(page.doubleClicks, 0);
  EXPECT_TRUE(other.isAccepted());  // consumed, not passed to the page
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(wnd, &escape);
  EXPECT_EQ(esc.count(), 1);
  EXPECT_EQ(page.doubleClicks, 1);
}

TEST_P(VideoWndTest, ViewSignalsReachThePageWithTheViewAsSender) {
  QWidget *v2 = wnd->getRender(2);
  if (VideoWidget *g = wnd->glRender(2)) {
    emit g->checked();
    emit g->renderTimeout(2);
    emit g->mouseDoubleClick();
    emit g->fullScreen(true);
  } else {
    VideoWidget_D3D *d = wnd->d3dRender(2);
    emit d->checked();
    emit d->renderTimeout(2);
    emit d->mouseDoubleClick();
    emit d->fullScreen(true);
  }
  EXPECT_EQ(page.checkedCalls, 1);
  EXPECT_EQ(page.lastSender, v2);
  EXPECT_EQ(wnd->renderIndex(page.lastSender), 2);
  EXPECT_EQ(page.timeouts, 2);
  EXPECT_EQ(page.doubleClicks, 1);
  EXPECT_EQ(page.fullScreens, 1);
}

// The snapshot path crosses to the GUI thread by value: a capture emitted on
// another thread, whose path buffer is reused at once, still arrives with its
// own path.
TEST_P(VideoWndTest, CapturedPathArrivesQueuedAndIntactFromAnotherThread) {
  QObject *view = wnd->getRender(1);
  std::thread t([view] {
    QString path = "/tmp/pics/a.jpg";
    QMetaObject::invokeMethod(view, "captured", Qt::DirectConnection, Q_ARG(QString, path),
                              Q_ARG(FrameBufferPtr, std::make_shared<FrameBuffer>()), Q_ARG(int, 1));
    path.replace("a.jpg", "b.jpg");  // the view moves on to its next capture
    QMetaObject::invokeMethod(view, "captured", Qt::DirectConnection, Q_ARG(QString, path),
                              Q_ARG(FrameBufferPtr, std::make_shared<FrameBuffer>()), Q_ARG(int, 1));
  });
  t.join();
  EXPECT_TRUE(page.capturedPaths.isEmpty());  // queued: not inside the emitting thread
  QCoreApplication::processEvents();
  ASSERT_EQ(page.capturedPaths.size(), 2);
  EXPECT_EQ(page.capturedPaths[0], "/tmp/pics/a.jpg");
  EXPECT_EQ(page.capturedPaths[1], "/tmp/pics/b.jpg");
  EXPECT_EQ(page.capturedViews, (std::vector<int>{1, 1}));
}

TEST_P(VideoWndTest, PurchaseButtonOfAnyViewRunsTheDialogWithItsDevice) {
  struct Seen {
    QWidget *parent = nullptr;
    QString name, sn, id;
    int runs = 0;
  } seen;
  VideoWnd::setPurchaseRunner([&seen](QWidget *parent, const QString &n, const QString &s, const QString &i) {
    seen.parent = parent;
    seen.name = n;
    seen.sn = s;
    seen.id = i;
    ++seen.runs;
  });
  for (int k = 0; k < 4; ++k) {
    const QString id = QString("id-%1").arg(k);
    if (VideoWidget *g = wnd->glRender(k))
      emit g->signalPurchaseBtnClicked(k, "Garage", "SN1", id);
    else
      emit wnd->d3dRender(k)->signalPurchaseBtnClicked(k, "Garage", "SN1", id);
    EXPECT_EQ(seen.runs, k + 1);
    EXPECT_EQ(seen.parent, wnd);
    EXPECT_EQ(seen.name, "Garage");
    EXPECT_EQ(seen.sn, "SN1");
    EXPECT_EQ(seen.id, id);
  }
}

TEST_P(VideoWndTest, WithoutItsOwnRunnerThePurchaseButtonRunsTheProgramsDialog) {
  QString seenId;
  QWidget *seenParent = nullptr;
  GridServices::setPurchaseDialogRunner([&](QWidget *parent, const QString &, const QString &, const QString &id) {
    seenParent = parent;
    seenId = id;
  });
  if (VideoWidget *g = wnd->glRender(3))
    emit g->signalPurchaseBtnClicked(3, "Porch", "SN9", "id-9");
  else
    emit wnd->d3dRender(3)->signalPurchaseBtnClicked(3, "Porch", "SN9", "id-9");
  GridServices::setPurchaseDialogRunner(nullptr);
  EXPECT_EQ(seenId, "id-9");
  EXPECT_EQ(seenParent, wnd);
}

TEST_P(VideoWndTest, AnOwnerWithoutTheSlotsGetsNoRelays) {
  QWidget plain;
  VideoWnd other(&plain, 0, 4);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QSignalSpy esc(&other, &VideoWnd::escPressed);
  QCoreApplication::sendEvent(&other, &escape);
  EXPECT_EQ(esc.count(), 1);
  EXPECT_EQ(page.doubleClicks, 0);
}

TEST_P(VideoWndTest, DisplayModeAndRecordMarkFollowTheView) {
  EXPECT_EQ(wnd->displayMode(0), 4);
  wnd->setDisplayMode(0, 3);
  EXPECT_EQ(wnd->displayMode(0), 3);
  EXPECT_EQ(wnd->displayMode(7), -1);
  wnd->setRenderManualRecord(1, true);
  EXPECT_TRUE(wnd->renderManualRecord(1));
  wnd->setRenderManualRecord(1, false);
  EXPECT_FALSE(wnd->renderManualRecord(1));
}

// The selected view of the container as a screenshot shows it, in the three
// render modes: a square picture in a wide view sits between black bars, and
// the selection is a 1-pixel green frame (the bars were see-through in both
// OpenGL modes and took the colour of what lay behind the view).
TEST(VideoWndScreenshot, SelectedViewHasBlackBarsAndAThinGreenFrame) {
  const int oldMode = g_renderMode.load();
  const int w = 64, h = 64;
  std::vector<uint8_t> y(w * h, 41), u(w * h / 4, 240), v(w * h / 4, 110);  // blue
  YuvFrameInfo f;
  std::memset(&f, 0, sizeof f);
  f.width = w;
  f.height = h;
  f.mediaKind = VP_MEDIA_VIDEO;
  f.pitch[0] = w;
  f.pitch[1] = f.pitch[2] = w / 2;
  f.plane[0] = y.data();
  f.plane[1] = u.data();
  f.plane[2] = v.data();
  f.yuvStyle = 1;
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    applyRenderMode(mode);
    QWidget page;
    page.resize(800, 400);
    auto *wnd = new VideoWnd(&page, 1, 4);
    wnd->resize(800, 400);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QWidget *view = wnd->getRender(0);
    ASSERT_TRUE(view);
    wnd->setRenderChecked(0, true);
    QElapsedTimer t;
    t.start();
    bool drawn = false;
    while (!drawn && t.elapsed() < 10000) {
      int r = -1;
      if (VideoWidget *g = wnd->glRender(0)) {
        g->setStopRender(false);
        if (g->glReady.load()) r = g->displayFrame(&f, 1, false);
        drawn = r == 0 && g->framesDrawn > 0;
      } else if (VideoWidget_D3D *d = wnd->d3dRender(0)) {
        d->setStopRender(false);
        r = d->displayFrame(&f, 1);
        drawn = r == 0 && d->framesDrawn.load() > 0;
      }
      view->update();
      QTest::qWait(20);
    }
    ASSERT_TRUE(drawn);
    QTest::qWait(50);
    const QImage shot = page.grab().toImage();
    const QString dir = qEnvironmentVariable("KALMORA_SCREENSHOT_DIR");
    if (!dir.isEmpty()) shot.save(QDir(dir).filePath(QString("video_wnd_selected_mode%1.png").arg(mode)));
    const QRect r = view->geometry();
    ASSERT_GT(r.width(), r.height() + 40) << "a wide view";
    const auto black = [](QRgb c) { return qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40; };
    const int midY = r.center().y();
    for (const QPoint pt : {QPoint(r.left() + 20, midY), QPoint(r.right() - 20, midY)})
      EXPECT_TRUE(black(shot.pixel(pt))) << "bar at " << pt.x() << ": " << std::hex << shot.pixel(pt);
    const QRgb centre = shot.pixel(r.center());
    EXPECT_GT(qBlue(centre), 150) << std::hex << centre;
    // The frame: the top edge green, two pixels in black again.
    const QRgb top = shot.pixel(r.left() + 20, r.top());
    EXPECT_GT(qGreen(top), 150) << std::hex << top;
    EXPECT_LT(qRed(top), 100);
    // (The Direct3D view draws its frame into the picture's back buffer, which
    // is scaled with the picture: a softer, wider line there.)
    if (mode != 1) {
      EXPECT_TRUE(black(shot.pixel(r.left() + 20, r.top() + 2))) << std::hex << shot.pixel(r.left() + 20, r.top() + 2);
    }
  }
  applyRenderMode(oldMode == 1 ? 1 : 2);
}

// What the X screen shows of an empty selected view (no device yet, or
// stopped after "No record!"): black inside its thin green frame, never a
// view filled with the frame's green. Read from the screen, as a user sees it.
TEST(VideoWndScreenshot, EmptySelectedViewIsBlackOnTheScreen) {
  const int oldMode = g_renderMode.load();
  for (int mode : {0, 2}) {
    SCOPED_TRACE(mode);
    applyRenderMode(mode);
    QWidget page;
    page.setWindowFlags(Qt::FramelessWindowHint);
    page.setGeometry(40, 40, 800, 400);
    auto *wnd = new VideoWnd(&page, 1, 4);
    wnd->resize(800, 400);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    wnd->setRenderChecked(0, true);
    VideoWidget *g = wnd->glRender(0);
    ASSERT_NE(g, nullptr);
    QElapsedTimer t;
    t.start();
    while (!g->glReady.load() && t.elapsed() < 10000) QTest::qWait(20);
    for (bool stopped : {false, true}) {
      SCOPED_TRACE(stopped ? "stopped" : "never played");
      if (stopped) g->setStopRender(true);
      for (int i = 0; i < 5; ++i) {  // a few paints, as the page's timers give
        g->update();
        QTest::qWait(40);
      }
      // The X screen as a user sees it; a platform without one (offscreen,
      // as this program runs by default) gives the page's own picture.
      QScreen *screen = QGuiApplication::primaryScreen();
      ASSERT_NE(screen, nullptr);
      QImage shot = screen->grabWindow(0).toImage();
      const bool fromScreen = !shot.isNull();
      if (!fromScreen) shot = page.grab().toImage();
      ASSERT_FALSE(shot.isNull()) << "no picture of the page";
      const QString dir = qEnvironmentVariable("KALMORA_SCREENSHOT_DIR");
      if (!dir.isEmpty())
        shot.save(QDir(dir).filePath(QString("video_wnd_empty_selected_mode%1_%2.png").arg(mode).arg(stopped)));
      const QRect r(fromScreen ? g->mapToGlobal(QPoint(0, 0)) : g->mapTo(&page, QPoint(0, 0)), g->size());
      int green = 0, samples = 0;
      for (int y = r.top() + 10; y < r.bottom() - 10; y += 7)
        for (int x = r.left() + 10; x < r.right() - 10; x += 7) {
          const QRgb c = shot.pixel(x, y);
          ++samples;
          if (qGreen(c) > 120 && qRed(c) < 100) ++green;
        }
      EXPECT_LT(green, samples / 50) << green << " of " << samples << " samples green inside the view";
      const QRgb top = shot.pixel(r.left() + 20, r.top());
      EXPECT_GT(qGreen(top), 150) << "the selection frame: " << std::hex << top << std::dec << " at " << r.left() + 20 << "," << r.top() << " of " << shot.width() << "x" << shot.height();
    }
  }
  applyRenderMode(oldMode == 1 ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(RenderModes, VideoWndTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int> &i) { return i.param ? "Direct3D" : "OpenGL"; });

}  // namespace

#include "video_wnd_container_test.moc"
