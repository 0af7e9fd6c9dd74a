// Conversion at the shown size (the frame-image panes) and the repaint
// scheduler of the live panes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>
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

// The smoothed conversion is the bilinear mix (centre to centre, as a linear
// texture filter samples) of the full-size conversion's pixels, in both
// layouts, for shrinking by a little and by nearly half, odd sizes and one
// direction only; at the picture's own size it is the plain conversion.
TEST(YuvImage, SmoothConversionIsTheBilinearMixOfTheFullConversion) {
  struct Case {
    int w, h;
    bool nv12;
    QSize out;
  };
  for (const Case c : {Case{480, 270, false, QSize(398, 223)}, Case{480, 270, true, QSize(398, 223)},
                       Case{128, 96, false, QSize(65, 49)}, Case{128, 96, true, QSize(127, 50)},
                       Case{96, 64, false, QSize(96, 40)}, Case{96, 64, true, QSize(96, 64)}}) {
    rt::TestPicture pic(c.w, c.h, c.nv12, rt::kRed, rt::kBlue);
    FrameBufferPtr buffer = makeFrameBuffer(pic.frame(), pic.style());
    ASSERT_TRUE(buffer);
    // Neighbours differ everywhere, within a range the conversion never clamps.
    uint8_t* d = reinterpret_cast<uint8_t*>(buffer->data);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) d[y * c.w + x] = static_cast<uint8_t>(40 + (x * 5 + y * 3) % 170);
    for (int i = c.w * c.h; i < buffer->used; ++i) d[i] = static_cast<uint8_t>(108 + (i * 7) % 40);
    char* rgb = nullptr;
    const QImage full = buffer->toImage(&rgb, true);
    ASSERT_FALSE(full.isNull());
    const QImage smooth = yuvToSmoothImage(*buffer, c.out);
    ASSERT_EQ(c.out, smooth.size());
    auto tap = [](int i, int from, int to, double* frac) {
      double f = std::max(0.0, (i + 0.5) * from / to - 0.5);
      int at = static_cast<int>(f);
      *frac = f - at;
      if (at >= from - 1) {
        at = from - 1;
        *frac = 0;
      }
      return at;
    };
    int worst = 0;
    for (int y = 0; y < c.out.height(); ++y) {
      double fy = 0;
      const int y0 = tap(y, c.h, c.out.height(), &fy), y1 = std::min(y0 + 1, c.h - 1);
      for (int x = 0; x < c.out.width(); ++x) {
        double fx = 0;
        const int x0 = tap(x, c.w, c.out.width(), &fx), x1 = std::min(x0 + 1, c.w - 1);
        const QRgb got = smooth.pixel(x, y);
        for (int shift : {16, 8, 0}) {
          auto ch = [&](int px, int py) { return (full.pixel(px, py) >> shift) & 0xFF; };
          const double want = (ch(x0, y0) * (1 - fx) + ch(x1, y0) * fx) * (1 - fy) + (ch(x0, y1) * (1 - fx) + ch(x1, y1) * fx) * fy;
          const int diff = static_cast<int>(std::lround(std::abs(want - ((got >> shift) & 0xFF))));
          worst = std::max(worst, diff);
          ASSERT_LE(diff, 3) << c.w << "x" << c.h << " nv12 " << c.nv12 << " to " << c.out.width() << "x"
                             << c.out.height() << " at " << x << "," << y << " channel shift " << shift;
        }
      }
    }
    if (c.out == QSize(c.w, c.h)) EXPECT_EQ(yuvToScaledImage(*buffer, c.out), smooth);
    CMemoryCtrl::getInstance()->freeMem(rgb);
  }
  rt::TestPicture pic(64, 48, false, rt::kRed, rt::kBlue);
  FrameBufferPtr buffer = makeFrameBuffer(pic.frame(), 1);
  ASSERT_TRUE(buffer);
  buffer->used = 64 * 48;  // the chroma planes were not written
  EXPECT_TRUE(yuvToSmoothImage(*buffer, QSize(40, 30)).isNull());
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
