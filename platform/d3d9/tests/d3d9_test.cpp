#include "d3d9/d3d9.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

using namespace d3d9;

namespace {

struct Fixture : ::testing::Test {
  HWND window = 0;
  std::atomic<int> presented{0};
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;

  void SetUp() override {
    Faults(0).reset();
    window = CreatePresentWindow([this] { ++presented; });
    ASSERT_TRUE(IsWindow(window));
  }
  void TearDown() override {
    if (device) device->Release();
    if (d3d) d3d->Release();
    DestroyPresentWindow(window);
    Faults(0).reset();
  }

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
    ASSERT_EQ(D3D_OK, s->LockRect(&lr, nullptr, D3DLOCK_DONOTWAIT));
    auto* p = static_cast<uint8_t*>(lr.pBits);
    const int h = static_cast<int>(s->Height()), w = static_cast<int>(s->Width());
    for (int j = 0; j < h; ++j) std::memset(p + j * lr.Pitch, y, w);
    uint8_t* c = p + lr.Pitch * h;
    if (s->Format() == D3DFMT_YV12) {
      for (int j = 0; j < h / 2; ++j) std::memset(c + j * (lr.Pitch / 2), v, w / 2);
      c += (lr.Pitch / 2) * (h / 2);
      for (int j = 0; j < h / 2; ++j) std::memset(c + j * (lr.Pitch / 2), u, w / 2);
    } else {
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
    RECT dest{16, 0, 48, 48};  // a pillar-boxed placement
    ASSERT_EQ(D3D_OK, device->StretchRect(surface, nullptr, bb, &dest, D3DTEXF_LINEAR));
    const QImage& img = bb->image();
    const QRgb red = YuvToArgb(81, 90, 240);
    EXPECT_GT(qRed(red), 230);
    EXPECT_LT(qGreen(red), 20);
    EXPECT_EQ(red, img.pixel(32, 24)) << "format " << fmt;
    EXPECT_EQ(0xFF000000u, img.pixel(4, 24));
    EXPECT_EQ(0xFF000000u, img.pixel(60, 24));
    bb->Release();

    SetWindowSize(window, 128, 96);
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
  line->SetWidth(3);
  line->SetAntialias(true);
  D3DXVECTOR2 pts[2] = {{5, 25}, {45, 25}};
  ASSERT_EQ(D3D_OK, line->Begin());
  ASSERT_EQ(D3D_OK, line->Draw(pts, 2, 0xFF00FF00));
  ASSERT_EQ(D3D_OK, line->End());
  EXPECT_EQ(D3DERR_INVALIDCALL, line->Draw(pts, 1, 0xFF00FF00));
  EXPECT_EQ(0xFF00FF00u, device->backBuffer()->image().pixel(25, 25));
  EXPECT_EQ(0xFF000000u, device->backBuffer()->image().pixel(25, 10));
  line->Release();
}

TEST_F(Fixture, PlannedFailuresHitTheNamedStepOnce) {
  Faults(0).failCreate9 = 1;
  EXPECT_EQ(nullptr, Direct3DCreate9(D3D_SDK_VERSION));
  EXPECT_EQ(nullptr, Direct3DCreate9(31));  // wrong version

  Faults(window).failCreateDevice = 1;
  EXPECT_EQ(D3DERR_NOTAVAILABLE, makeDevice(32, 32));
  d3d->Release();
  d3d = nullptr;
  ASSERT_EQ(D3D_OK, makeDevice(32, 32));

  IDirect3DSurface9* s = nullptr;
  Faults(window).failCreateSurface = 1;
  EXPECT_EQ(D3DERR_OUTOFVIDEOMEMORY,
            device->CreateOffscreenPlainSurface(32, 32, D3DFMT_YV12, D3DPOOL_DEFAULT, &s, nullptr));
  ASSERT_EQ(D3D_OK, device->CreateOffscreenPlainSurface(32, 32, D3DFMT_YV12, D3DPOOL_DEFAULT, &s, nullptr));

  Faults(window).failLock = 2;
  D3DLOCKED_RECT lr;
  EXPECT_EQ(D3DERR_WASSTILLDRAWING, s->LockRect(&lr, nullptr, D3DLOCK_DONOTWAIT));
  EXPECT_EQ(D3DERR_WASSTILLDRAWING, s->LockRect(&lr, nullptr, D3DLOCK_DONOTWAIT));
  ASSERT_EQ(D3D_OK, s->LockRect(&lr, nullptr, D3DLOCK_DONOTWAIT));
  EXPECT_EQ(64, lr.Pitch);  // rows are padded: readers must use the pitch
  EXPECT_EQ(D3DERR_INVALIDCALL, s->LockRect(&lr, nullptr, 0)) << "double lock";
  ASSERT_EQ(D3D_OK, s->UnlockRect());
  s->Release();

  ID3DXLine* line = nullptr;
  Faults(window).failCreateLine = 1;
  EXPECT_EQ(D3DERR_OUTOFVIDEOMEMORY, D3DXCreateLine(device, &line));
  EXPECT_EQ(nullptr, line);

  Faults(window).failPresentLost = 1;
  EXPECT_EQ(D3DERR_DEVICELOST, device->Present(nullptr, nullptr, 0, nullptr));
  EXPECT_EQ(D3D_OK, device->Present(nullptr, nullptr, 0, nullptr));

  Faults(window).cooperativeLevel = D3DERR_DEVICELOST;
  EXPECT_EQ(D3DERR_DEVICELOST, device->TestCooperativeLevel());
  EXPECT_EQ(D3DERR_DEVICELOST, device->Present(nullptr, nullptr, 0, nullptr));
  Faults(window).cooperativeLevel = D3DERR_DEVICENOTRESET;
  EXPECT_EQ(D3DERR_DEVICENOTRESET, device->TestCooperativeLevel());
  Faults(window).cooperativeLevel = D3D_OK;
  EXPECT_EQ(D3D_OK, device->TestCooperativeLevel());
}

TEST_F(Fixture, ObjectsAreFreedByTheirLastReleaseAndDeadWindowsRefuse) {
  const int64_t alive = Stats().devicesAlive;
  ASSERT_EQ(D3D_OK, makeDevice(16, 16));
  EXPECT_EQ(alive + 1, Stats().devicesAlive.load());
  ID3DXLine* line = nullptr;
  ASSERT_EQ(D3D_OK, D3DXCreateLine(device, &line));
  device->Release();  // the line still holds the device
  EXPECT_EQ(alive + 1, Stats().devicesAlive.load());
  line->Release();
  EXPECT_EQ(alive, Stats().devicesAlive.load());
  device = nullptr;

  ASSERT_EQ(D3D_OK, d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                      D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                      [] {
                                        static D3DPRESENT_PARAMETERS pp;
                                        pp.BackBufferWidth = 8;
                                        pp.BackBufferHeight = 8;
                                        pp.Windowed = true;
                                        return &pp;
                                      }(),
                                      &device));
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

TEST(D3d9Colour, LimitedRangeConversion) {
  EXPECT_EQ(0xFF000000u, YuvToArgb(16, 128, 128));
  EXPECT_EQ(0xFFFFFFFFu, YuvToArgb(235, 128, 128));
  const QRgb blue = YuvToArgb(41, 240, 110);
  EXPECT_GT(qBlue(blue), 240);
  EXPECT_LT(qRed(blue), 10);
}

}  // namespace
