// The configuration previews: which stream they join, what they tell their
// page, and that they leave the stream lists when destroyed. The Direct3D
// twin runs offscreen; both twins share this logic.
#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "remotecfg/rmcfg_video_view.h"

namespace {

// Checks the preview view through two recorders: hooks that log each stream call as text, and a
// parent page that logs the events the view sends it. The hooks are process-wide and hold a
// pointer to the log, so each test declares the log before the view; the view is then destroyed
// first and its destructor's stops are still recorded. The hooks return 0 and leave the device's
// handles alone, so a stream counts as open only by the handle the test gave it.
struct StreamLog {
  StreamLog() {
    RmCfgPreviewStreams& s = RmCfgPreviewStreams::get();
    s.startVideo = [this](ORV_DEV_INFO*, VideoSink*, int stream) {
      calls << QString("start %1").arg(stream);
      return 0;
    };
    s.stopVideo = [this](ORV_DEV_INFO*, VideoSink*, int stream, bool release) {
      calls << QString("stop %1%2").arg(stream).arg(release ? " release" : "");
      return 0;
    };
    s.switchAllStream = [this](ORV_DEV_INFO*, int stream) {
      calls << QString("switchAll %1").arg(stream);
      return 0;
    };
  }
  ~StreamLog() { RmCfgPreviewStreams::reset(); }
  QStringList calls;
};

// A page that records the view's events.
class Page : public QWidget {
 public:
  QStringList events;

 protected:
  bool event(QEvent* e) override {
    const int t = static_cast<int>(e->type());
    if (t == 1016 || t == 1017) {
      // The cast relies on the two type numbers being used for KalmoraEvent only; entering the
      // view gives "1016:1", leaving it "1016:0".
      events << QString("%1:%2").arg(t).arg(static_cast<KalmoraEvent*>(e)->param1());
      return true;
    }
    return QWidget::event(e);
  }
};

// Handle 0 means the stream is not open: device(2, 0, 7) is a cloud device with only its sub
// stream open.
DevInfoPtr device(int kind, int mainHandle, int subHandle) {
  DevInfoPtr d = makeDevInfo();
  d->type = kind;
  d->stream[0].iStreamHandle = mainHandle;
  d->stream[1].iStreamHandle = subHandle;
  return d;
}

}  // namespace

TEST(ConfigPreview, StreamChoice) {
  // Each row gives the device, the stream asked for, the calls expected in order and the stream
  // joined. With kind 3, handles 5 and 0 and stream 1 asked, the view joins the open stream 0, so
  // the only call is "start 0".
  struct Case {
    const char* what;
    int kind, mainHandle, subHandle, asked;
    QStringList calls;
    int joined;
  } cases[] = {
      {"address: as asked", 0, 0, 7, 0, {"start 0"}, 0},
      {"cloud, sub open, sub asked", 2, 0, 7, 1, {"start 1"}, 1},
      {"cloud, sub open, main asked: all views move to main", 2, 0, 7, 0, {"switchAll 0", "start 0"}, 0},
      {"cloud, main open, sub asked: the open one", 3, 5, 0, 1, {"start 0"}, 0},
      {"cloud, none open: as asked", 2, 0, 0, 1, {"start 1"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StreamLog log;
    Page page;
    DevInfoPtr d = device(c.kind, c.mainHandle, c.subHandle);
    {
      ZEL_VideoView_RmCfg_D3D view(&page);
      // Only the address matters: the view must hand back the same pointer it was given.
      int context = 0;
      EXPECT_EQ(view.startPlay(d.get(), &context, c.asked), 0);
      EXPECT_TRUE(view.isPlaying());
      EXPECT_EQ(view.streamIndex(), c.joined);
      EXPECT_EQ(view.context(), &context);
      EXPECT_EQ(log.calls, c.calls);
      log.calls.clear();
      EXPECT_EQ(view.stopPlay(d.get(), c.asked), 0);
      EXPECT_FALSE(view.isPlaying());
      // Only the number of stops is checked, because the stream stopped need not be the one asked
      // for on a cloud device.
      EXPECT_EQ(log.calls.size(), 1);
      log.calls.clear();
    }
    // Destroyed after a preview: it leaves both stream lists.
    EXPECT_EQ(log.calls, QStringList({"stop 0", "stop 1"}));
  }
}

// A null device gives -1 from both calls and reaches no hook. The inner block ends the view's life
// before the log is checked, so its destructor is covered too.
TEST(ConfigPreview, NullDeviceAndNeverPlayed) {
  StreamLog log;
  Page page;
  {
    ZEL_VideoView_RmCfg_D3D view(&page);
    EXPECT_EQ(view.startPlay(nullptr, nullptr, 0), -1);
    EXPECT_FALSE(view.isPlaying());
    EXPECT_EQ(view.stopPlay(nullptr, 0), -1);
  }
  EXPECT_TRUE(log.calls.isEmpty()) << "a view that never played calls nothing";
}

TEST(ConfigPreview, HoverEventsGoToThePage) {
  StreamLog log;
  Page page;
  ZEL_VideoView_RmCfg_D3D view(&page);
  QEvent enter(QEvent::Enter), leave(QEvent::Leave);
  QApplication::sendEvent(&view, &enter);
  QApplication::sendEvent(&view, &leave);
  // The view posts its events to the page, so without this flush the list could still be empty.
  QCoreApplication::sendPostedEvents(&page);
  EXPECT_EQ(page.events, QStringList({"1016:1", "1016:0"}));
}

// The motion grid editor as the page sees it: a click flips a cell only while
// the preview plays an open stream outside full screen.
TEST(ConfigPreview, MouseReachesTheEditorsOnlyWhilePlaying) {
  StreamLog log;
  Page page;
  ZEL_VideoView_RmCfg_D3D view(&page);
  view.resize(200, 200);
  // Two rows by two columns in a 200x200 view make cells of 100 pixels, so (50, 50) and (150, 150)
  // fall in the middle of different cells.
  ASSERT_EQ(view.setMotionGrid(2, 2, "0000"), 0);
  view.setMotionGridEnabled(1);
  auto grid = [&view] {
    // Zero-filled and larger than the four cell characters, so the string made from it ends
    // properly.
    char cells[8] = {};
    view.getMotionGrid(cells, sizeof cells);
    return std::string(cells);
  };
  auto click = [&view](Qt::MouseButton b, QPoint at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, b, b, Qt::NoModifier);
    // On release the button is named as the cause but is no longer among those held, as Qt reports
    // a real click.
    QMouseEvent release(QEvent::MouseButtonRelease, at, b, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &press);
    QApplication::sendEvent(&view, &release);
  };
  click(Qt::LeftButton, QPoint(50, 50));
  EXPECT_EQ(grid(), "0000") << "no preview yet";
  DevInfoPtr d = device(0, 7, 0);
  view.startPlay(d.get(), nullptr, 0);
  click(Qt::LeftButton, QPoint(50, 50));
  const std::string afterClick = grid();
  EXPECT_NE(afterClick, "0000") << "a click while playing reaches the grid";
  view.stopPlay(d.get(), 0);
  // Aims at the other cell, so a click that got through would change the grid instead of undoing
  // the first one.
  click(Qt::LeftButton, QPoint(150, 150));
  EXPECT_EQ(grid(), afterClick) << "after the preview stopped";
  // A stream that is not open (handle 0) reaches no editor either.
  DevInfoPtr closed = device(0, 0, 0);
  view.startPlay(closed.get(), nullptr, 0);
  click(Qt::LeftButton, QPoint(150, 150));
  EXPECT_EQ(grid(), afterClick);
}

TEST(ConfigPreview, DoubleClickTogglesFullScreenUnlessAShapeIsShown) {
  StreamLog log;
  Page page;
  ZEL_VideoView_RmCfg_D3D view(&page);
  view.resize(200, 120);
  auto doubleClick = [&view] {
    QMouseEvent e(QEvent::MouseButtonDblClick, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &e);
    // Flushes after each double click, so an event posted on entering full screen would show up
    // before the next step.
    QCoreApplication::sendPostedEvents();
  };
  doubleClick();
  EXPECT_TRUE(view.isFullScreenView());
  EXPECT_TRUE(page.events.isEmpty()) << "entering full screen tells the page nothing";
  doubleClick();
  EXPECT_FALSE(view.isFullScreenView());
  EXPECT_EQ(page.events, QStringList({"1017:0"}));
  // With a detection region shown the double click is the region editor's.
  page.events.clear();
  // The same double click that toggled full screen above must now leave both the view and the
  // page's list unchanged.
  view.setRegionVisible(1);
  doubleClick();
  EXPECT_FALSE(view.isFullScreenView());
  EXPECT_TRUE(page.events.isEmpty());
}
