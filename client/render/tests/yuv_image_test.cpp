// Conversion at the shown size (the frame-image panes) and the repaint
// scheduler of the live panes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

#include <thread>

#include "core/frame_buffer.h"
#include "core/memory_ctrl.h"
#include "render/frame_slot.h"
#include "render/live/live_render_scheduler.h"
#include "render/yuv_image.h"
#include "render_test_util.h"

namespace {

// Every output pixel equals the full-size conversion's pixel at the nearest
// source position: converting at the shown size changes nothing but the cost.
TEST(YuvImage, ScaledConversionEqualsFullConversionSampled) {
  struct Case {
    int w, h;
    bool nv12;
    QSize out;
  };
  for (const Case c : {Case{64, 48, false, QSize(64, 48)}, Case{64, 48, true, QSize(64, 48)},
                       Case{128, 96, false, QSize(50, 30)}, Case{128, 96, true, QSize(33, 77)},
                       Case{130, 98, false, QSize(65, 49)}}) {
    rt::TestPicture pic(c.w, c.h, c.nv12, rt::kRed, rt::kBlue);
    FrameBufferPtr buffer = makeFrameBuffer(pic.frame(), pic.style());
    ASSERT_TRUE(buffer);
    // A gradient, so that every source pixel differs.
    for (int i = 0; i < buffer->used; ++i) buffer->data[i] = static_cast<char>((i * 7) & 0xFF);
    char* rgb = nullptr;
    const QImage full = buffer->toImage(&rgb, true);
    ASSERT_FALSE(full.isNull());
    const QImage scaled = yuvToScaledImage(*buffer, c.out);
    ASSERT_EQ(c.out, scaled.size());
    for (int y = 0; y < c.out.height(); ++y)
      for (int x = 0; x < c.out.width(); ++x) {
        const QRgb want = full.pixel(x * c.w / c.out.width(), y * c.h / c.out.height());
        ASSERT_EQ(want | 0xFF000000u, scaled.pixel(x, y)) << c.w << "x" << c.h << " nv12 " << c.nv12 << " at " << x << "," << y;
      }
    CMemoryCtrl::getInstance()->freeMem(rgb);
  }
}

TEST(YuvImage, SizesAndBadPictures) {
  EXPECT_EQ(QSize(100, 50), conversionSize(200, 100, QSize(100, 50)));
  EXPECT_EQ(QSize(200, 100), conversionSize(200, 100, QSize(300, 50))) << "larger: the painter enlarges";
  EXPECT_EQ(QSize(200, 100), conversionSize(200, 100, QSize()));
  EXPECT_EQ(QSize(), conversionSize(0, 100, QSize(10, 10)));

  rt::TestPicture pic(64, 48, false, rt::kRed, rt::kBlue);
  FrameBufferPtr buffer = makeFrameBuffer(pic.frame(), 1);
  ASSERT_TRUE(buffer);
  buffer->used = 64 * 48;  // the chroma planes were not written
  EXPECT_TRUE(yuvToScaledImage(*buffer, QSize(32, 24)).isNull());
  FrameBuffer empty;
  EXPECT_TRUE(yuvToScaledImage(empty, QSize(32, 24)).isNull());
}

struct CountingPane : QWidget {
  int paints = 0;
  void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(LiveRenderScheduler, OnePassForPanesScheduledTogetherHiddenAndForgottenSkipped) {
  LiveRenderScheduler& s = LiveRenderScheduler::instance();
  s.setMinimumInterval(0);
  QWidget window;
  CountingPane* panes[4];
  for (int i = 0; i < 4; ++i) {
    panes[i] = new CountingPane;
    panes[i]->setParent(&window);
    panes[i]->setGeometry(i * 25, 0, 20, 20);
  }
  window.resize(100, 100);
  window.show();
  ASSERT_TRUE(rt::waitUntil([&] {
    QCoreApplication::processEvents();
    return window.isVisible() && panes[0]->paints > 0;
  }));
  for (auto* p : panes) p->paints = 0;
  panes[2]->hide();
  const int64_t passes = s.passes();
  // From other threads, as decoder threads do.
  std::thread t([&] {
    for (auto* p : panes) s.schedule(p);
  });
  t.join();
  s.forget(panes[3]);
  ASSERT_TRUE(rt::waitUntil([&] {
    QCoreApplication::processEvents();
    return s.passes() > passes && panes[0]->paints > 0 && panes[1]->paints > 0;
  }));
  QCoreApplication::processEvents();
  EXPECT_EQ(passes + 1, s.passes()) << "one pass for pictures that came together";
  EXPECT_EQ(0, panes[2]->paints) << "hidden";
  EXPECT_EQ(0, panes[3]->paints) << "forgotten";
  s.setMinimumInterval(10);
}

}  // namespace
