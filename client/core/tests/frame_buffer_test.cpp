/*
 * Copies synthetic decoder pictures into a FrameBuffer and checks the stored bytes, the sizes and
 * the RGB image made from them. copyFrame drops the padding of the decoder's rows and stores luma,
 * then V, then U, or luma and interleaved chroma; toImage then converts that block. The RGB memory
 * comes from CMemoryCtrl, and the caller hands it back there. Bad input must leave used at 0, and
 * toImage must then give a null image.
 */
#include "core/frame_buffer.h"

#include "core/memory_ctrl.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <vector>

namespace {

// One YUV colour with the red, green and blue expected from the fixed-point and the floating-point
// formula.
struct Vec { int y, u, v; uint8_t fixed[3], flt[3]; };

TEST(FrameBuffer, Formulas) {
  // The first two rows differ by one between the formulas, so swapping them would be noticed. In
  // the third, V is far above its neutral 128 and green must stop at 0 instead of wrapping round.
  const Vec cases[] = {
      {100, 100, 150, {130, 94, 50}, {131, 94, 50}},
      {81, 90, 240, {238, 15, 13}, {238, 14, 14}},
      {0, 128, 255, {178, 0, 0}, {178, 0, 0}},
      {255, 128, 128, {255, 255, 255}, {255, 255, 255}},
  };
  for (const Vec& c : cases) {
    uint8_t a[3], b[3];
    yuvToRgbFixed(c.y, c.u, c.v, a);
    yuvToRgbFloat(c.y, c.u, c.v, b);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(a[i], c.fixed[i]) << c.y << "," << c.u << "," << c.v << " channel " << i;
      EXPECT_EQ(b[i], c.flt[i]) << c.y << "," << c.u << "," << c.v << " channel " << i;
    }
  }
}

// A synthetic I420 (or NV12) picture with the given pitches.
struct Picture {
  Picture(int w, int h, int p0, int p1, int p2, bool nv12 = false) {
    y.assign(static_cast<size_t>(p0) * h, 0);
    // The pattern repeats every 251 bytes, which does not divide the row lengths used here, so a
    // wrong row or pitch shows up as wrong values.
    for (size_t i = 0; i < y.size(); ++i) y[i] = static_cast<uint8_t>(i % 251);
    // Rounded up, so a picture 33 rows high has 17 chroma rows.
    const int chromaRows = (h + 1) / 2;
    u.assign(static_cast<size_t>(p1) * chromaRows, 90);
    v.assign(static_cast<size_t>(nv12 ? 0 : p2) * chromaRows, 240);
    // Interleaved chroma keeps U in the even bytes and V in the odd ones, all in the second plane;
    // the third plane is null with pitch 0.
    if (nv12)
      for (size_t i = 0; i < u.size(); ++i) u[i] = (i % 2) ? 240 : 90;
    info.width = w;
    info.height = h;
    info.pitch[0] = p0;
    info.pitch[1] = p1;
    info.pitch[2] = nv12 ? 0 : p2;
    // The pointers lead into this object's own vectors, so the Picture must outlive every use of
    // info and its vectors must not be resized.
    info.plane[0] = y.data();
    info.plane[1] = u.data();
    info.plane[2] = nv12 ? nullptr : v.data();
  }
  std::vector<uint8_t> y, u, v;
  YuvFrameInfo info{};
};

TEST(FrameBuffer, WholePlanesAreCopiedLumaVU) {
  Picture pic(1280, 720, 1280, 640, 640);
  FrameBuffer fb;
  // Format 1 means three separate planes, 0 means interleaved chroma.
  fb.copyFrame(&pic.info, 1);
  ASSERT_NE(fb.data, nullptr);
  // 1280 * 720 = 921600 for luma, plus twice 640 * 360 = 230400 for chroma.
  EXPECT_EQ(fb.used, 1382400);
  EXPECT_EQ(fb.capacity, 1382400);
  EXPECT_EQ(static_cast<uint8_t>(fb.data[921599]), pic.y[921599]);
  EXPECT_EQ(static_cast<uint8_t>(fb.data[921600]), 240);             // V first
  EXPECT_EQ(static_cast<uint8_t>(fb.data[921600 + 230400]), 90);     // then U
}

TEST(FrameBuffer, WidePitchesArePackedRowByRow) {
  Picture pic(1280, 720, 1312, 656, 656);
  FrameBuffer fb;
  fb.copyFrame(&pic.info, 1);
  EXPECT_EQ(fb.used, 1382400);
  // The block is sized from the pitches, 944640 + 472320 = 1416960 bytes, although the packed
  // picture fills less of it.
  EXPECT_EQ(fb.capacity, 1312 * 720 + 2 * (656 * 720 / 2));
  EXPECT_EQ(fb.pitch[0], 1312);  // the decoder's pitches are kept
  EXPECT_EQ(static_cast<uint8_t>(fb.data[1280]), pic.y[1312]);  // row 1 follows row 0 directly
  char* rgb = nullptr;
  // True selects the fixed-point formula, false the floating-point one.
  QImage img = fb.toImage(&rgb, true);
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.width(), 1280);
  EXPECT_EQ(img.bytesPerLine(), 3 * 1280);
  EXPECT_EQ(img.format(), QImage::Format_RGB888);
  uint8_t expect[3];
  // Pixel (7, 2) is looked up in the source with its pitch of 1312, while toImage reads it from
  // the packed rows; both must mean the same pixel.
  yuvToRgbFixed(pic.y[1312 * 2 + 7], 90, 240, expect);
  const QColor c = img.pixelColor(7, 2);
  EXPECT_EQ(c.red(), expect[0]);
  EXPECT_EQ(c.green(), expect[1]);
  EXPECT_EQ(c.blue(), expect[2]);
  CMemoryCtrl::getInstance()->freeMem(rgb);
}

TEST(FrameBuffer, InterleavedChroma) {
  Picture pic(64, 32, 64, 64, 0, true);
  FrameBuffer fb;
  fb.copyFrame(&pic.info, 0);
  EXPECT_EQ(fb.used, 64 * 32 + 64 * 16);
  char* rgb = nullptr;
  QImage img = fb.toImage(&rgb, false);
  ASSERT_FALSE(img.isNull());
  uint8_t expect[3];
  yuvToRgbFloat(pic.y[5 * 64 + 9], 90, 240, expect);
  EXPECT_EQ(img.pixelColor(9, 5), QColor(expect[0], expect[1], expect[2]));
  CMemoryCtrl::getInstance()->freeMem(rgb);
}

// A copy at a step keeps every step-th pixel of every step-th row of each
// plane, packed, at the kept size rounded down to even; the decoder's size is
// kept beside it. Pitches wider than the rows are honoured.
TEST(FrameBuffer, SteppedCopyKeepsEveryStepthPixel) {
  struct Case {
    int w, h, p0, p1, p2;
    bool nv12;
    int step, keptW, keptH;
  };
  // Kept sizes are divided, then rounded down to even: 724 / 4 = 181 becomes 180. An even size
  // gives whole chroma rows and columns.
  const Case cases[] = {
      {1920, 1080, 1920, 960, 960, false, 4, 480, 270},
      {1920, 1080, 2048, 1024, 1024, false, 3, 640, 360},
      {1280, 720, 1280, 1280, 0, true, 4, 320, 180},
      {1282, 722, 1300, 1300, 0, true, 3, 426, 240},  // 427 x 240 rounded down to even
      {1288, 724, 1288, 644, 644, false, 4, 322, 180},  // rows not a whole number of 16-byte blocks
      {1000, 600, 1000, 500, 500, false, 2, 500, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " step " << c.step);
    Picture pic(c.w, c.h, c.p0, c.p1, c.p2, c.nv12);
    // Distinct chroma so that a wrong row or column shows.
    for (size_t i = 0; i < pic.u.size(); ++i) pic.u[i] = static_cast<uint8_t>((i * 7) % 253);
    for (size_t i = 0; i < pic.v.size(); ++i) pic.v[i] = static_cast<uint8_t>((i * 11) % 241);
    FrameBuffer fb;
    fb.copyFrame(&pic.info, c.nv12 ? 0 : 1, c.step);
    ASSERT_NE(fb.data, nullptr);
    EXPECT_EQ(fb.step, c.step);
    EXPECT_EQ(fb.width, c.keptW);
    EXPECT_EQ(fb.height, c.keptH);
    EXPECT_EQ(fb.pictureWidth, c.w);
    EXPECT_EQ(fb.pictureHeight, c.h);
    const int64_t luma = int64_t(c.keptW) * c.keptH;
    ASSERT_EQ(fb.used, luma + luma / 2);
    const uint8_t* out = reinterpret_cast<const uint8_t*>(fb.data);
    // Mismatches are counted, so a broken copy gives one failure per case and not one per pixel.
    int bad = 0;
    // At step 4 and pitch 1920, kept pixel 5 of row 2 comes from source byte 2 * 4 * 1920 + 20 =
    // 15380.
    for (int j = 0; j < c.keptH; ++j)
      for (int x = 0; x < c.keptW; ++x)
        bad += out[j * c.keptW + x] != pic.y[size_t(j) * c.step * c.p0 + size_t(x) * c.step];
    const uint8_t* chroma = out + luma;
    for (int j = 0; j < c.keptH / 2; ++j) {
      for (int x = 0; x < c.keptW / 2; ++x) {
        const size_t row = size_t(j) * c.step;
        // Interleaved chroma is stepped by pairs, not bytes: at step 4 pair 3 comes from bytes 24
        // and 25 of its row. Stepping by bytes would mix U with V.
        if (c.nv12) {
          bad += chroma[j * c.keptW + 2 * x] != pic.u[row * c.p1 + 2 * size_t(x) * c.step];
          bad += chroma[j * c.keptW + 2 * x + 1] != pic.u[row * c.p1 + 2 * size_t(x) * c.step + 1];
        } else {
          // Stored V, then U.
          bad += chroma[j * (c.keptW / 2) + x] != pic.v[row * c.p2 + size_t(x) * c.step];
          bad += chroma[luma / 4 + j * (c.keptW / 2) + x] != pic.u[row * c.p1 + size_t(x) * c.step];
        }
      }
    }
    EXPECT_EQ(bad, 0);
    // The stored picture converts like any other of its size.
    char* rgb = nullptr;
    const QImage image = fb.toImage(&rgb, true);
    EXPECT_EQ(image.size(), QSize(c.keptW, c.keptH));
    CMemoryCtrl::getInstance()->freeMem(rgb);
  }
}

// Picking reads no byte at or past the end of the row it is given, whatever
// the step: the row ends where an unreadable page begins.
TEST(FrameBuffer, PickingStopsAtTheEndOfTheRow) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void* mem = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mem, MAP_FAILED);
  // Any read in the second page now ends the test process, so reading too far cannot go unnoticed.
  ASSERT_EQ(0, mprotect(static_cast<char*>(mem) + page, page, PROT_NONE));
  for (int n : {1, 2, 3, 4, 5}) {
    // The counts lie around multiples of 16, where code working in blocks changes over to single
    // bytes.
    for (int64_t count : {1, 15, 16, 17, 31, 32, 33, 64, 100, 257}) {
      SCOPED_TRACE(testing::Message() << "step " << n << ", " << count << " bytes");
      const int64_t rowBytes = (count - 1) * n + 1;  // the last byte picked is the row's last
      // Puts the row's last byte directly before the unreadable page. The longest row, 256 * 5 + 1
      // = 1281 bytes, fits into one page.
      uint8_t* row = static_cast<uint8_t*>(mem) + page - rowBytes;
      for (int64_t i = 0; i < rowBytes; ++i) row[i] = static_cast<uint8_t>(i * 13 + 7);
      // One byte more than asked for, with a known value, to catch a write past the end.
      std::vector<uint8_t> out(static_cast<size_t>(count) + 1, 0xEE);
      pickEveryNth(out.data(), row, rowBytes, n, count);
      int bad = 0;
      for (int64_t x = 0; x < count; ++x) bad += out[static_cast<size_t>(x)] != row[x * n];
      EXPECT_EQ(bad, 0);
      EXPECT_EQ(out[static_cast<size_t>(count)], 0xEE) << "nothing written past count";
    }
  }
  munmap(mem, 2 * page);
}

// A step the picture cannot take (nothing left, or rows narrower than the
// picture) copies it whole or not at all, as without a step.
TEST(FrameBuffer, SteppedCopyFallsBackOrRefuses) {
  Picture tiny(6, 6, 6, 3, 3);
  FrameBuffer fb;
  fb.copyFrame(&tiny.info, 1, 4);  // 1 x 1 would be left: copied whole
  EXPECT_EQ(fb.step, 1);
  EXPECT_EQ(fb.width, 6);
  EXPECT_EQ(fb.used, 36 + 18);
  // The pitch of 32 is less than the width of 64, so the rows do not hold the whole picture.
  Picture narrow(64, 64, 32, 32, 32);
  FrameBuffer fb2;
  fb2.copyFrame(&narrow.info, 1, 2);
  EXPECT_EQ(fb2.used, 0);
}

TEST(FrameBuffer, NarrowPitchCopiesNothing) {
  Picture pic(64, 16, 32, 32, 32);
  FrameBuffer fb;
  fb.copyFrame(&pic.info, 1);
  ASSERT_NE(fb.data, nullptr);
  EXPECT_EQ(fb.used, 0);
  // A block was allocated, but it stays zeroed because no row could be copied.
  for (int i = 0; i < fb.capacity; ++i) ASSERT_EQ(fb.data[i], 0);
  // A value that is not null, and must never be followed, shows that toImage resets the pointer
  // even when it makes no image.
  char* rgb = reinterpret_cast<char*>(1);
  EXPECT_TRUE(fb.toImage(&rgb, true).isNull());  // nothing was written
  EXPECT_EQ(rgb, nullptr);
}

TEST(FrameBuffer, NoPictureGivesANullImage) {
  FrameBuffer fb;
  char* rgb = reinterpret_cast<char*>(1);
  EXPECT_TRUE(fb.toImage(&rgb, true).isNull());
  EXPECT_EQ(rgb, nullptr);
}

TEST(FrameBuffer, OddSizesNeverReadPastTheBlock) {
  struct { int w, h, fmt; } cases[] = {{63, 32, 1}, {64, 33, 1}, {63, 33, 1}, {63, 32, 0}, {64, 33, 0}, {1, 1, 1}};
  for (const auto& c : cases) {
    const int p0 = c.w + 8;
    // Planar rows hold half the width rounded up, interleaved ones a whole pair for the last odd
    // column; both get padding as well.
    const int pc = c.fmt ? (c.w + 1) / 2 + 8 : c.w + 9;
    Picture pic(c.w, c.h, p0, pc, pc, c.fmt == 0);
    FrameBuffer fb;
    fb.copyFrame(&pic.info, c.fmt);
    char* rgb = nullptr;
    QImage img = fb.toImage(&rgb, true);
    // Either outcome is accepted, but it must fit the buffer's own count: an image may exist only
    // when the stored bytes cover what the conversion reads.
    if (fb.bytesNeededForImage() > fb.used) {
      EXPECT_TRUE(img.isNull()) << c.w << "x" << c.h;
      EXPECT_EQ(rgb, nullptr);
    } else {
      EXPECT_FALSE(img.isNull()) << c.w << "x" << c.h;
    }
    if (rgb) CMemoryCtrl::getInstance()->freeMem(rgb);
  }
}

TEST(FrameBuffer, BadSizesAreRefused) {
  Picture pic(64, 16, 64, 32, 32);
  struct { int w, h, p0; } cases[] = {{-1, 16, 64}, {64, -16, 64}, {64, 16, -64}, {0, 16, 64},
                                      {1 << 20, 1 << 20, 1 << 20}};
  for (const auto& c : cases) {
    // Copies the description only; the planes keep their small size, so a refusal must come before
    // they are read. A picture of 2^20 by 2^20 also needs more bytes than a 32-bit size can
    // express.
    YuvFrameInfo f = pic.info;
    f.width = c.w;
    f.height = c.h;
    f.pitch[0] = c.p0;
    FrameBuffer fb;
    fb.copyFrame(&f, 1);
    EXPECT_EQ(fb.used, 0);
    EXPECT_EQ(fb.data, nullptr) << c.w << "x" << c.h;
  }
  YuvFrameInfo noPlane = pic.info;
  noPlane.plane[2] = nullptr;
  FrameBuffer fb;
  fb.copyFrame(&noPlane, 1);
  EXPECT_EQ(fb.used, 0);
}

TEST(FrameBuffer, BlockIsReusedAndReleasedOnce) {
  Picture big(128, 64, 128, 64, 64), small(64, 32, 64, 32, 32);
  FrameBuffer fb;
  fb.copyFrame(&big.info, 1);
  char* block = fb.data;
  const int cap = fb.capacity;
  // The smaller picture fits into the existing block, so the address and the capacity stay and
  // only used drops, to 3072.
  fb.copyFrame(&small.info, 1);
  EXPECT_EQ(fb.data, block);
  EXPECT_EQ(fb.capacity, cap);
  EXPECT_EQ(fb.used, 64 * 32 * 3 / 2);
  // Counted just before the release. The second releaseData must change nothing, or one block
  // would be on the free list twice.
  const int freeBefore = CMemoryCtrl::getInstance()->freeBlockCount();
  fb.releaseData();
  fb.releaseData();
  EXPECT_EQ(fb.data, nullptr);
  EXPECT_EQ(CMemoryCtrl::getInstance()->freeBlockCount(), freeBefore + 1);
}

TEST(FrameBuffer, MetaTypeName) {
  registerFrameBufferMetaType();
  // Qt returns 0 for a type name that has not been registered.
  EXPECT_NE(QMetaType::type("FrameBufferPtr"), 0);
}

}  // namespace
