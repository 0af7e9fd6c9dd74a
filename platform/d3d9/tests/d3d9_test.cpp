/*
 * Drives a Direct3D 9 interface through its public calls and judges it by the pixels it leaves
 * behind. A fixture test gets a window from SetUp and then a device from makeDevice; it converts,
 * clears or draws into the back buffer and reads that as a QImage, or presents and reads
 * WindowImage. Failures are planned beforehand through Faults, kept per window, with key 0 for the
 * step that knows no window yet. The plain tests at the end check the pixel arithmetic alone,
 * without window or device.
 */
#include "d3d9/d3d9.h"
#include "d3d9/pixel_mix.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <cstdlib>

#include <atomic>
#include <cstring>
#include <vector>

using namespace d3d9;

namespace {

struct Fixture : ::testing::Test {
  HWND window = 0;
  // Counted up by the window's callback; being atomic, it stays well defined whichever thread runs
  // that callback.
  std::atomic<int> presented{0};
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;

  void SetUp() override {
    // The plan under key 0 belongs to no window, so a count left in it would reach the next test's
    // Direct3DCreate9. It is therefore cleared on both sides of each test.
    Faults(0).reset();
    window = CreatePresentWindow([this] { ++presented; });
    ASSERT_TRUE(IsWindow(window));
  }
  void TearDown() override {
    // A test that gives up one of these references itself must null the pointer, or it would be
    // released a second time here. Both may also be null because a test stopped early.
    if (device) device->Release();
    if (d3d) d3d->Release();
    // The callback captured this, so the window has to go before the fixture does. One test has
    // already destroyed its window by now, so the call must also accept a dead handle.
    DestroyPresentWindow(window);
    Faults(0).reset();
  }

  // Overwrites d3d and device without releasing what they held, so a second call needs the old
  // references dropped first. When CreateDevice fails, d3d is still set and remains to be
  // released.
  HRESULT makeDevice(unsigned w, unsigned h) {
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d) return D3DERR_NOTAVAILABLE;
    D3DDISPLAYMODE mode;
    EXPECT_EQ(D3D_OK, d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode));
    D3DPRESENT_PARAMETERS pp;
    pp.BackBufferWidth = w;
    pp.BackBufferHeight = h;
    pp.BackBufferFormat = mode.Format;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = true;
    return d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                             &device);
  }

  // Fills a locked surface with one flat colour.
  static void fill(IDirect3DSurface9* s, int y, int u, int v) {
    D3DLOCKED_RECT lr;
    // ASSERT_EQ returns from the enclosing function only: after a failed lock fill stops, the
    // failure is recorded, and the calling test carries on.
    ASSERT_EQ(D3D_OK, s->LockRect(&lr, nullptr, D3DLOCK_DONOTWAIT));
    auto* p = static_cast<uint8_t*>(lr.pBits);
    const int h = static_cast<int>(s->Height()), w = static_cast<int>(s->Width());
    // Rows are Pitch bytes apart but only w bytes of each are picture, so every row is set on its
    // own.
    for (int j = 0; j < h; ++j) std::memset(p + j * lr.Pitch, y, w);
    uint8_t* c = p + lr.Pitch * h;
    if (s->Format() == D3DFMT_YV12) {
      // YV12 keeps V before U, each with half the rows at half the pitch. With a pitch of 64 and
      // 48 rows, V starts at byte 3072 and U 32 * 24 = 768 bytes later, at 3840.
      for (int j = 0; j < h / 2; ++j) std::memset(c + j * (lr.Pitch / 2), v, w / 2);
      c += (lr.Pitch / 2) * (h / 2);
      for (int j = 0; j < h / 2; ++j) std::memset(c + j * (lr.Pitch / 2), u, w / 2);
    } else {
      // NV12 has a single chroma plane of U, V byte pairs at the full luma pitch, hence the step
      // of two over w bytes.
      for (int j = 0; j < h / 2; ++j)
        for (int i = 0; i < w; i += 2) {
          c[j * lr.Pitch + i] = static_cast<uint8_t>(u);
          c[j * lr.Pitch + i + 1] = static_cast<uint8_t>(v);
        }
    }
    ASSERT_EQ(D3D_OK, s->UnlockRect());
  }
};

TEST_F(Fixture, StretchRectConvertsBothLayoutsAndPresentScalesToTheWindow) {
  ASSERT_EQ(D3D_OK, makeDevice(64, 48));
  for (D3DFORMAT fmt : {D3DFMT_YV12, D3DFMT_NV12}) {
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(D3D_OK, device->CreateOffscreenPlainSurface(64, 48, fmt, D3DPOOL_DEFAULT, &surface, nullptr));
    // Red in limited-range BT.601 with distinct U and V, so a swap of the
    // chroma planes would show as another colour.
    fill(surface, 81, 90, 240);
    ASSERT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0));
    IDirect3DSurface9* bb = nullptr;
    ASSERT_EQ(D3D_OK, device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb));
    // Columns 16 to 47 of 64 take the picture, so the samples at columns 4 and 60 must still show
    // the black from Clear.
    RECT dest{16, 0, 48, 48};  // a pillar-boxed placement
    ASSERT_EQ(D3D_OK, device->StretchRect(surface, nullptr, bb, &dest, D3DTEXF_LINEAR));
    const QImage& img = bb->image();
    const QRgb red = YuvToArgb(81, 90, 240);
    // These bounds tie YuvToArgb itself to red; the equality checks alone would also hold if it
    // and StretchRect were wrong in the same way.
    EXPECT_GT(qRed(red), 230);
    EXPECT_LT(qGreen(red), 20);
    EXPECT_EQ(red, img.pixel(32, 24)) << "format " << fmt;
    EXPECT_EQ(0xFF000000u, img.pixel(4, 24));
    EXPECT_EQ(0xFF000000u, img.pixel(60, 24));
    bb->Release();

    // Twice the back buffer in both directions, so its pixel (32, 24) shows up at (64, 48) and the
    // bar pixel (4, 24) at (8, 48).
    SetWindowSize(window, 128, 96);
    // Read after the resize, so that only Present can account for the increase.
    const int before = presented;
    ASSERT_EQ(D3D_OK, device->Present(nullptr, nullptr, 0, nullptr));
    EXPECT_EQ(before + 1, presented.load());
    QImage shown = WindowImage(window);
    ASSERT_EQ(QSize(128, 96), shown.size());
    EXPECT_EQ(red, shown.pixel(64, 48));
    EXPECT_EQ(0xFF000000u, shown.pixel(8, 48));
    surface->Release();
  }
}

TEST_F(Fixture, PresentOfASourceRectangleZoomsIntoThatPart) {
  ASSERT_EQ(D3D_OK, makeDevice(40, 40));
  IDirect3DSurface9* bb = nullptr;
  ASSERT_EQ(D3D_OK, device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb));
  bb->image().fill(0xFF0000FFu);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) bb->image().setPixel(x, y, 0xFF00FF00u);  // top-left quarter green
  bb->Release();
  SetWindowSize(window, 80, 80);
  // 20 pixels spread over 80 is a zoom of four, so window pixel (70, 70) comes from (17, 17),
  // which is green. If the whole buffer were shown it would come from (35, 35), which is blue;
  // (10, 10) is green either way.
  RECT src{0, 0, 20, 20};
  ASSERT_EQ(D3D_OK, device->Present(&src, nullptr, 0, nullptr));
  QImage shown = WindowImage(window);
  EXPECT_EQ(0xFF00FF00u, shown.pixel(10, 10));
  EXPECT_EQ(0xFF00FF00u, shown.pixel(70, 70));
}

TEST_F(Fixture, LinesAreDrawnIntoTheBackBuffer) {
  ASSERT_EQ(D3D_OK, makeDevice(50, 50));
  ID3DXLine* line = nullptr;
  ASSERT_EQ(D3D_OK, D3DXCreateLine(device, &line));
  // Three pixels centred on the line cover row 25 completely, so even with antialiasing the sample
  // there has the exact colour.
  line->SetWidth(3);
  line->SetAntialias(true);
  D3DXVECTOR2 pts[2] = {{5, 25}, {45, 25}};
  ASSERT_EQ(D3D_OK, line->Begin());
  ASSERT_EQ(D3D_OK, line->Draw(pts, 2, 0xFF00FF00));
  ASSERT_EQ(D3D_OK, line->End());
  // A single point makes no segment, and this call also comes after End; it must return an error.
  EXPECT_EQ(D3DERR_INVALIDCALL, line->Draw(pts, 1, 0xFF00FF00));
  EXPECT_EQ(0xFF00FF00u, device->backBuffer()->image().pixel(25, 25));
  // Nothing called Clear here, so this also requires a new back buffer to start as opaque black.
  EXPECT_EQ(0xFF000000u, device->backBuffer()->image().pixel(25, 10));
  line->Release();
}

TEST_F(Fixture, PlannedFailuresHitTheNamedStepOnce) {
  // A planned count is used up by the calls it fails. This one is spent by the first create, so
  // the next one is refused for its version alone.
  Faults(0).failCreate9 = 1;
  EXPECT_EQ(nullptr, Direct3DCreate9(D3D_SDK_VERSION));
  EXPECT_EQ(nullptr, Direct3DCreate9(31));  // wrong version

  Faults(window).failCreateDevice = 1;
  EXPECT_EQ(D3DERR_NOTAVAILABLE, makeDevice(32, 32));
  // The failed attempt left d3d set; it is dropped here because makeDevice is about to overwrite
  // it.
  d3d->Release();
  d3d = nullptr;
  ASSERT_EQ(D3D_OK, makeDevice(32, 32));

  IDirect3DSurface9* s = nullptr;
  Faults(window).failCreateSurface = 1;
  EXPECT_EQ(D3DERR_OUTOFVIDEOMEMORY,
            device->CreateOffscreenPlainSurface(32, 32, D3DFMT_YV12, D3DPOOL_DEFAULT, &s, nullptr));
  ASSERT_EQ(D3D_OK, device->CreateOffscreenPlainSurface(32, 32, D3DFMT_YV12, D3DPOOL_DEFAULT, &s, nullptr));

  // Two planned failures: the first two locks report a busy surface and the third gets through.
  Faults(window).failLock = 2;
  D3DLOCKED_RECT lr;
  EXPECT_EQ(D3DERR_WASSTILLDRAWING, s->LockRect(&lr, nullptr, D3DLOCK_DONOTWAIT));
  EXPECT_EQ(D3DERR_WASSTILLDRAWING, s->LockRect(&lr, nullptr, D3DLOCK_DONOTWAIT));
  ASSERT_EQ(D3D_OK, s->LockRect(&lr, nullptr, D3DLOCK_DONOTWAIT));
  EXPECT_EQ(64, lr.Pitch);  // rows are padded: readers must use the pitch
  EXPECT_EQ(D3DERR_INVALIDCALL, s->LockRect(&lr, nullptr, 0)) << "double lock";
  // The refused second lock must leave the first one in force, so a single unlock still succeeds.
  ASSERT_EQ(D3D_OK, s->UnlockRect());
  s->Release();

  ID3DXLine* line = nullptr;
  Faults(window).failCreateLine = 1;
  EXPECT_EQ(D3DERR_OUTOFVIDEOMEMORY, D3DXCreateLine(device, &line));
  EXPECT_EQ(nullptr, line);

  // One lost Present and then success, with no device reset in between.
  Faults(window).failPresentLost = 1;
  EXPECT_EQ(D3DERR_DEVICELOST, device->Present(nullptr, nullptr, 0, nullptr));
  EXPECT_EQ(D3D_OK, device->Present(nullptr, nullptr, 0, nullptr));

  // Unlike the counters this is a standing state: TestCooperativeLevel and Present both report it,
  // and it lasts until the test sets another value.
  Faults(window).cooperativeLevel = D3DERR_DEVICELOST;
  EXPECT_EQ(D3DERR_DEVICELOST, device->TestCooperativeLevel());
  EXPECT_EQ(D3DERR_DEVICELOST, device->Present(nullptr, nullptr, 0, nullptr));
  Faults(window).cooperativeLevel = D3DERR_DEVICENOTRESET;
  EXPECT_EQ(D3DERR_DEVICENOTRESET, device->TestCooperativeLevel());
  Faults(window).cooperativeLevel = D3D_OK;
  EXPECT_EQ(D3D_OK, device->TestCooperativeLevel());
}

TEST_F(Fixture, ObjectsAreFreedByTheirLastReleaseAndDeadWindowsRefuse) {
  // The count is not per fixture, so the test compares against its starting value instead of
  // assuming zero.
  const int64_t alive = Stats().devicesAlive;
  ASSERT_EQ(D3D_OK, makeDevice(16, 16));
  EXPECT_EQ(alive + 1, Stats().devicesAlive.load());
  ID3DXLine* line = nullptr;
  ASSERT_EQ(D3D_OK, D3DXCreateLine(device, &line));
  // From here the device lives only through the line's reference, and releasing the line must free
  // both. The pointer is nulled afterwards so that TearDown leaves it alone.
  device->Release();  // the line still holds the device
  EXPECT_EQ(alive + 1, Stats().devicesAlive.load());
  line->Release();
  EXPECT_EQ(alive, Stats().devicesAlive.load());
  device = nullptr;

  ASSERT_EQ(D3D_OK, d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                      D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                      [] {
                                        // Static, because the lambda returns its address and
                                        // CreateDevice reads it after the lambda has returned.
                                        static D3DPRESENT_PARAMETERS pp;
                                        pp.BackBufferWidth = 8;
                                        pp.BackBufferHeight = 8;
                                        pp.Windowed = true;
                                        return &pp;
                                      }(),
                                      &device));
  // The window dies under a living device: Present must then return an error, while the device can
  // still be released normally in TearDown.
  DestroyPresentWindow(window);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(D3DERR_INVALIDCALL, device->Present(nullptr, nullptr, 0, nullptr));
  IDirect3DDevice9* other = nullptr;
  D3DPRESENT_PARAMETERS pp;
  pp.BackBufferWidth = 8;
  pp.BackBufferHeight = 8;
  EXPECT_EQ(D3DERR_INVALIDCALL, d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                                  D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &other));
  EXPECT_EQ(nullptr, other);
}

// StretchRect at the same size gives YuvToArgb of every pixel, for both
// layouts, from any column of the surface (odd ones share their chroma with
// the column before) and for widths that are no whole number of the blocks
// converted at once. Values cover the whole byte range, clamping included.
TEST_F(Fixture, SameSizeConversionIsYuvToArgbOfEveryPixel) {
  ASSERT_EQ(D3D_OK, makeDevice(72, 20));
  for (D3DFORMAT fmt : {D3DFMT_YV12, D3DFMT_NV12}) {
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(D3D_OK, device->CreateOffscreenPlainSurface(72, 20, fmt, D3DPOOL_DEFAULT, &surface, nullptr));
    D3DLOCKED_RECT lr;
    ASSERT_EQ(D3D_OK, surface->LockRect(&lr, nullptr, D3DLOCK_DONOTWAIT));
    auto* bits = static_cast<uint8_t*>(lr.pBits);
    // Fills luma, chroma and row padding alike, so reading with the width in place of the pitch
    // picks up other values. Byte 7, for example, gets 259 + 1 = 260, stored as 4.
    for (int i = 0; i < lr.Pitch * 20 * 3 / 2; ++i) bits[i] = static_cast<uint8_t>((i * 37 + i / 7) & 0xFF);
    ASSERT_EQ(D3D_OK, surface->UnlockRect());
    // These pointers are used after UnlockRect, so the test relies on the surface's memory staying
    // in place while the surface exists.
    const uint8_t* yPlane = bits;
    const uint8_t* chroma = bits + lr.Pitch * 20;
    auto expected = [&](int x, int y) {
      if (fmt == D3DFMT_NV12) {
        // Halving and doubling finds the start of the pair: columns 4 and 5 both read U from byte
        // 4 and V from byte 5.
        const uint8_t* c = chroma + (y / 2) * lr.Pitch + (x / 2) * 2;
        return YuvToArgb(yPlane[y * lr.Pitch + x], c[0], c[1]);
      }
      const int cp = lr.Pitch / 2;
      const uint8_t* v = chroma + (y / 2) * cp;
      // V fills 20 / 2 = 10 rows of cp bytes, and U follows directly after it.
      const uint8_t* u = chroma + cp * 10 + (y / 2) * cp;
      return YuvToArgb(yPlane[y * lr.Pitch + x], u[x / 2], v[x / 2]);
    };
    IDirect3DSurface9* bb = nullptr;
    ASSERT_EQ(D3D_OK, device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb));
    // The second rectangle starts at an odd column and an odd row and is 69 wide; row 3 shares
    // chroma row 1 with row 2, so the chroma row changes after a single output row. The third is
    // 13 wide.
    for (RECT src : {RECT{0, 0, 72, 20}, RECT{1, 3, 70, 17}, RECT{5, 0, 18, 20}}) {
      SCOPED_TRACE(testing::Message() << "format " << fmt << " from " << src.left << "," << src.top);
      const RECT dst{0, 0, src.right - src.left, src.bottom - src.top};
      ASSERT_EQ(D3D_OK, device->StretchRect(surface, &src, bb, &dst, D3DTEXF_LINEAR));
      // Mismatches are counted so that a broken conversion gives one failure per rectangle, not
      // one per pixel.
      int bad = 0;
      for (int y = 0; y < dst.bottom; ++y)
        for (int x = 0; x < dst.right; ++x)
          bad += bb->image().pixel(x, y) != expected(src.left + x, src.top + y);
      EXPECT_EQ(0, bad);
    }
    bb->Release();
    surface->Release();
  }
}

// Scaled, StretchRect looks like the converted picture scaled smoothly by a
// painter (what it replaced): within a step of rounding per channel, down to
// a fifth of the size and up to twice it, and with the nearest filter the
// pixel nearest each output pixel's centre.
TEST_F(Fixture, ScaledConversionMatchesSmoothScalingOfTheConvertedPicture) {
  ASSERT_EQ(D3D_OK, makeDevice(320, 200));
  IDirect3DSurface9* surface = nullptr;
  ASSERT_EQ(D3D_OK, device->CreateOffscreenPlainSurface(160, 100, D3DFMT_YV12, D3DPOOL_DEFAULT, &surface, nullptr));
  D3DLOCKED_RECT lr;
  ASSERT_EQ(D3D_OK, surface->LockRect(&lr, nullptr, D3DLOCK_DONOTWAIT));
  auto* bits = static_cast<uint8_t*>(lr.pBits);
  // Smooth gradients and a hard edge: luma by column and row, chroma by halves.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 160; ++x) bits[y * lr.Pitch + x] = static_cast<uint8_t>(16 + x + (y > 50 ? 40 : 0));
  // The 100 half-pitch rows are 50 of V followed by 50 of U, both written alike. The step at
  // chroma column 40 falls at luma column 80.
  uint8_t* chroma = bits + lr.Pitch * 100;
  for (int j = 0; j < 100; ++j)
    for (int i = 0; i < 80; ++i) chroma[j * (lr.Pitch / 2) + i] = static_cast<uint8_t>(i < 40 ? 90 : 200);
  ASSERT_EQ(D3D_OK, surface->UnlockRect());
  IDirect3DSurface9* bb = nullptr;
  ASSERT_EQ(D3D_OK, device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb));
  const RECT whole{0, 0, 160, 100};
  ASSERT_EQ(D3D_OK, device->StretchRect(surface, nullptr, bb, &whole, D3DTEXF_LINEAR));
  // Needs its own copy, since the conversions below draw over the same back buffer.
  const QImage converted = bb->image().copy(0, 0, 160, 100);
  for (QSize size : {QSize(32, 20), QSize(133, 75), QSize(320, 200)}) {
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    QImage reference(size, QImage::Format_RGB32);
    {
      // The inner scope ends the painter before the reference is read.
      QPainter p(&reference);
      p.setRenderHint(QPainter::SmoothPixmapTransform, true);
      p.drawImage(QRect(QPoint(0, 0), size), converted);
    }
    const RECT dst{0, 0, size.width(), size.height()};
    ASSERT_EQ(D3D_OK, device->StretchRect(surface, nullptr, bb, &dst, D3DTEXF_LINEAR));
    int worst = 0;
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x) {
        const QRgb a = bb->image().pixel(x, y), b = reference.pixel(x, y);
        worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b))});
      }
    EXPECT_LE(worst, 2);
    ASSERT_EQ(D3D_OK, device->StretchRect(surface, nullptr, bb, &dst, D3DTEXF_POINT));
    // The nearest filter mixes nothing, so the match must be exact. An output centre (x + 0.5) *
    // 160 / width is written in whole numbers as (2x + 1) * 160 / (2 * width): at width 32, x = 0
    // gives 160 / 64 = 2, the middle of the first five columns.
    int bad = 0;
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x)
        bad += bb->image().pixel(x, y) != converted.pixel((2 * x + 1) * 160 / (2 * size.width()),
                                                          (2 * y + 1) * 100 / (2 * size.height()));
    EXPECT_EQ(0, bad);
  }
  bb->Release();
  surface->Release();
}

// A back buffer of the window's size is handed to the window as it is; a
// picture the window showed and someone still holds (a paint under way) is
// never drawn over by the next frames.
TEST_F(Fixture, PresentHandsTheBackBufferOverAndNeverDrawsIntoAHeldPicture) {
  ASSERT_EQ(D3D_OK, makeDevice(40, 30));
  SetWindowSize(window, 40, 30);
  auto frame = [&](QRgb colour) {
    ASSERT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0));
    ASSERT_EQ(D3D_OK, device->Present(nullptr, nullptr, 0, nullptr));
  };
  frame(0xFFFF0000u);
  const QImage held = WindowImage(window);  // kept, as a paint keeps it
  ASSERT_EQ(QSize(40, 30), held.size());
  EXPECT_EQ(0xFFFF0000u, held.pixel(5, 5));
  // Several frames follow, so a picture that is reused only after a few presents would be caught
  // as well.
  for (QRgb c : {0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u}) {
    frame(c);
    EXPECT_EQ(c, WindowImage(window).pixel(20, 15));
    EXPECT_EQ(0xFFFF0000u, held.pixel(5, 5)) << "the held picture changed";
  }
  EXPECT_EQ(0xFFFF0000u, held.pixel(39, 29));
}

// The column mix (vector forms included, whichever the processor takes)
// equals the per-pixel mix for any count, any taps and every weight.
TEST(PixelMix, ColumnMixEqualsThePixelMix) {
  // A fixed seed repeats the same values on every run, and unsigned overflow simply wraps.
  uint32_t seed = 7;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed;
  };
  std::vector<uint32_t> row(64);
  for (uint32_t& px : row) px = next();
  // Runs from the empty call through every remainder that blocks of 4, 8 or 16 pixels can leave.
  for (int count = 0; count <= 37; ++count) {
    std::vector<int> at(static_cast<size_t>(count));
    std::vector<uint16_t> wx(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      at[static_cast<size_t>(i)] = static_cast<int>(next() % 63);  // the row holds one pixel past each tap
      // The first two weights are forced to the ends of the range, 0 and 255, which random values
      // might miss.
      wx[static_cast<size_t>(i)] = static_cast<uint16_t>(i < 2 ? (i == 0 ? 0 : 255) : next() % 256);
    }
    // One element more than asked for, holding a marker that a write past count would destroy.
    std::vector<uint32_t> got(static_cast<size_t>(count) + 1, 0xDEADBEEFu);
    d3d9::blendColumns(row.data(), at.data(), wx.data(), count, got.data());
    for (int i = 0; i < count; ++i)
      ASSERT_EQ(d3d9::blend(row[static_cast<size_t>(at[static_cast<size_t>(i)])],
                            row[static_cast<size_t>(at[static_cast<size_t>(i)]) + 1], wx[static_cast<size_t>(i)]),
                got[static_cast<size_t>(i)])
          << "count " << count << " pixel " << i;
    EXPECT_EQ(0xDEADBEEFu, got[static_cast<size_t>(count)]) << "written past the end at count " << count;
  }
}

TEST(D3d9Colour, LimitedRangeConversion) {
  // Limited range puts black at luma 16 and white at 235, with 128 as neutral chroma; both ends
  // must come out exact.
  EXPECT_EQ(0xFF000000u, YuvToArgb(16, 128, 128));
  EXPECT_EQ(0xFFFFFFFFu, YuvToArgb(235, 128, 128));
  // U is high and V below neutral, so exchanging the two arguments would turn this red and break
  // both bounds.
  const QRgb blue = YuvToArgb(41, 240, 110);
  EXPECT_GT(qBlue(blue), 240);
  EXPECT_LT(qRed(blue), 10);
}

}  // namespace
