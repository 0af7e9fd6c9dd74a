// The OpenGL twin of the configuration preview (it needs a real X server):
// the same stream choice, hover events and full-screen toggling as the
// Direct3D twin.
#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include "remotecfg/rmcfg_video_view.h"

namespace {
// Plays a cloud device in one view, with recording hooks in place of the stream calls, then drives
// hover, double clicks and stop through it. The view's parent page keeps events 1016 and 1017 as
// type:param text, while the hooks append to a call list. That list and the hooks must outlive the
// view, because its destructor still calls the stop hook.
class Page : public QWidget {
 public:
  QStringList events;

 protected:
  bool event(QEvent* e) override {
    const int t = static_cast<int>(e->type());
    if (t == 1016 || t == 1017) {
      events << QString("%1:%2").arg(t).arg(static_cast<KalmoraEvent*>(e)->param1());
      return true;
    }
    return QWidget::event(e);
  }
};
}  // namespace

TEST(ConfigPreviewOpenGL, StreamsEventsAndFullScreen) {
  QStringList calls;
  RmCfgPreviewStreams& s = RmCfgPreviewStreams::get();
  s.startVideo = [&calls](ORV_DEV_INFO*, VideoSink*, int stream) {
    calls << QString("start %1").arg(stream);
    return 0;
  };
  s.stopVideo = [&calls](ORV_DEV_INFO*, VideoSink*, int stream, bool) {
    calls << QString("stop %1").arg(stream);
    return 0;
  };
  s.switchAllStream = [&calls](ORV_DEV_INFO*, int stream) {
    calls << QString("switchAll %1").arg(stream);
    return 0;
  };
  {
    Page page;
    page.resize(320, 200);
    page.show();
    ZEL_VideoView_RmCfg view(&page);
    view.resize(320, 180);
    view.show();
    DevInfoPtr cloud = makeDevInfo();
    cloud->type = DEV_KIND_CLOUD;
    // A nonzero handle marks the sub stream as open, so asking for stream 0 gives switchAll 0
    // before start 0.
    cloud->stream[1].iStreamHandle = 9;
    EXPECT_EQ(view.startPlay(cloud.get(), nullptr, 0), 0);
    EXPECT_EQ(calls, QStringList({"switchAll 0", "start 0"}));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&view, &enter);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &dbl);
    EXPECT_TRUE(view.isFullScreenView());
    QApplication::sendEvent(&view, &dbl);
    EXPECT_FALSE(view.isFullScreenView());
    QCoreApplication::sendPostedEvents(&page);
    EXPECT_EQ(page.events, QStringList({"1016:1", "1017:0"}));
    calls.clear();
    // The hooks never touch the handles, so stream[1] still holds 9 and the stop goes to stream 1,
    // although start joined stream 0.
    EXPECT_EQ(view.stopPlay(cloud.get(), 0), 0);
    EXPECT_EQ(calls, QStringList({"stop 1"})) << "a cloud device's open stream, sub first";
    calls.clear();
  }
  EXPECT_EQ(calls, QStringList({"stop 0", "stop 1"}));
  RmCfgPreviewStreams::reset();
}
