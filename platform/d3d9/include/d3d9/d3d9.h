#pragma once
// A small software Direct3D 9 for the client's Direct3D renderers.
//
// It offers the handful of operations those renderers call, with the names
// they know, and draws real pixels:
//   Direct3DCreate9 -> IDirect3D9 (display mode, caps, CreateDevice)
//   IDirect3DDevice9: off-screen YV12 / NV12 surfaces, Clear, Begin/EndScene,
//     GetBackBuffer, StretchRect (YUV to RGB with bilinear scaling into the
//     back buffer), Present (optionally of a source rectangle) to a window,
//     TestCooperativeLevel
//   IDirect3DSurface9: LockRect / UnlockRect
//   D3DXCreateLine -> ID3DXLine (antialiased polylines on the back buffer)
//
// Choices made here:
//  - Result codes are this layer's own small negative numbers (D3DERR_*); 0 is
//    success. Every call that does nothing says so by its result.
//  - Colour conversion of StretchRect is BT.601 limited range, the way a video
//    processor reads YV12 and NV12.
//  - Windows. A "native window" is a present target made with
//    CreatePresentWindow: it holds the last presented picture (scaled to the
//    window's size) and calls the owner back after every Present, on the
//    presenting thread. The owner (a widget) draws the picture in its own
//    paint event. IsWindow tells live handles; a handle is never reused.
//  - Objects are reference counted like COM objects: Release drops one
//    reference and frees the object at zero. A device keeps its window target
//    alive, so presenting after the window was destroyed fails cleanly.
//  - Threads. One device is used by one thread at a time (the caller
//    serialises); Present writes the window picture under the window's mutex,
//    so the GUI thread may read it at any time.
//  - Faults for tests: Faults(window) makes the next calls of that window's
//    device fail (creation steps, locks, presents) or puts the device into the
//    lost or not-reset state; Faults(0) applies to every window and also
//    covers Direct3DCreate9.
#include <QImage>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace d3d9 {

using HRESULT = int32_t;
using HWND = uintptr_t;
using D3DCOLOR = uint32_t;  // 0xAARRGGBB

constexpr HRESULT D3D_OK = 0;
constexpr HRESULT D3DERR_INVALIDCALL = -1;
constexpr HRESULT D3DERR_NOTAVAILABLE = -2;
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = -3;
constexpr HRESULT D3DERR_DEVICELOST = -4;
constexpr HRESULT D3DERR_DEVICENOTRESET = -5;
constexpr HRESULT D3DERR_WASSTILLDRAWING = -6;
inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline bool FAILED(HRESULT hr) { return hr < 0; }

constexpr unsigned D3D_SDK_VERSION = 32;
constexpr unsigned D3DADAPTER_DEFAULT = 0;

enum D3DFORMAT : uint32_t {
  D3DFMT_UNKNOWN = 0,
  D3DFMT_X8R8G8B8 = 22,
  D3DFMT_YV12 = 0x32315659,  // 'YV12': Y, then V, then U planes
  D3DFMT_NV12 = 0x3231564E,  // 'NV12': Y, then interleaved U/V
};
enum D3DDEVTYPE { D3DDEVTYPE_HAL = 1 };
enum D3DPOOL { D3DPOOL_DEFAULT = 0 };
enum D3DSWAPEFFECT { D3DSWAPEFFECT_DISCARD = 1 };
enum D3DBACKBUFFER_TYPE { D3DBACKBUFFER_TYPE_MONO = 0 };
enum D3DTEXTUREFILTERTYPE { D3DTEXF_NONE = 0, D3DTEXF_POINT = 1, D3DTEXF_LINEAR = 2 };

constexpr unsigned D3DLOCK_DONOTWAIT = 0x4000;
constexpr unsigned D3DCLEAR_TARGET = 1;
constexpr unsigned D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr unsigned D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
constexpr unsigned D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x10000;

struct RECT {
  long left = 0, top = 0, right = 0, bottom = 0;
};
struct D3DLOCKED_RECT {
  int Pitch = 0;
  void* pBits = nullptr;
};
struct D3DDISPLAYMODE {
  unsigned Width = 0, Height = 0, RefreshRate = 0;
  D3DFORMAT Format = D3DFMT_UNKNOWN;
};
struct D3DCAPS9 {
  unsigned DevCaps = 0;
};
struct D3DPRESENT_PARAMETERS {
  unsigned BackBufferWidth = 0;
  unsigned BackBufferHeight = 0;
  D3DFORMAT BackBufferFormat = D3DFMT_UNKNOWN;
  unsigned BackBufferCount = 0;
  D3DSWAPEFFECT SwapEffect = D3DSWAPEFFECT_DISCARD;
  HWND hDeviceWindow = 0;
  bool Windowed = false;
};
struct D3DXVECTOR2 {
  float x = 0, y = 0;
};

class RefCounted {
 public:
  unsigned AddRef();
  unsigned Release();  // frees the object when the count reaches 0; returns the new count

 protected:
  RefCounted() = default;
  virtual ~RefCounted() = default;

 private:
  std::atomic<unsigned> refs_{1};
};

class IDirect3DDevice9;

class IDirect3DSurface9 : public RefCounted {
 public:
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, unsigned flags);
  HRESULT UnlockRect();
  unsigned Width() const { return width_; }
  unsigned Height() const { return height_; }
  D3DFORMAT Format() const { return format_; }

  // Software access (tests, the device): the RGB picture of a back buffer.
  const QImage& image() const { return image_; }
  QImage& image() { return image_; }
  // The YUV bytes of an off-screen surface (pitch() bytes per luma row).
  const uint8_t* bits() const { return yuv_.get(); }
  int pitch() const { return pitch_; }

 private:
  friend class IDirect3DDevice9;
  IDirect3DSurface9(IDirect3DDevice9* owner, unsigned w, unsigned h, D3DFORMAT format);
  ~IDirect3DSurface9() override;

  IDirect3DDevice9* owner_;  // not owned; a surface only uses it for fault lookups
  HWND window_;
  unsigned width_, height_;
  D3DFORMAT format_;
  int pitch_ = 0;
  std::unique_ptr<uint8_t[]> yuv_;
  QImage image_;  // back buffer (X8R8G8B8)
  bool locked_ = false;
};

struct WindowTarget;

class IDirect3DDevice9 : public RefCounted {
 public:
  HRESULT TestCooperativeLevel();
  HRESULT CreateOffscreenPlainSurface(unsigned w, unsigned h, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DSurface9** out, void* shared);
  HRESULT Clear(unsigned count, const RECT* rects, unsigned flags, D3DCOLOR color, float z, unsigned stencil);
  HRESULT BeginScene();
  HRESULT EndScene();
  HRESULT GetBackBuffer(unsigned swapChain, unsigned index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** out);
  // Converts (when the source is YUV) and scales the source rectangle of src
  // into the destination rectangle of dst; null rectangles mean the whole surface.
  HRESULT StretchRect(IDirect3DSurface9* src, const RECT* srcRect, IDirect3DSurface9* dst, const RECT* dstRect,
                      D3DTEXTUREFILTERTYPE filter);
  // Scales the source rectangle of the back buffer (null: all of it) over the
  // whole window and hands the picture to the window.
  HRESULT Present(const RECT* srcRect, const RECT* dstRect, HWND overrideWindow, const void* dirtyRegion);

  const D3DPRESENT_PARAMETERS& params() const { return params_; }
  bool inScene() const { return inScene_; }
  IDirect3DSurface9* backBuffer() const { return backBuffer_; }

 private:
  friend class IDirect3D9;
  IDirect3DDevice9(const D3DPRESENT_PARAMETERS& params, std::shared_ptr<WindowTarget> target);
  ~IDirect3DDevice9() override;

  D3DPRESENT_PARAMETERS params_;
  std::shared_ptr<WindowTarget> target_;
  IDirect3DSurface9* backBuffer_ = nullptr;
  bool inScene_ = false;
};

class IDirect3D9 : public RefCounted {
 public:
  HRESULT GetAdapterDisplayMode(unsigned adapter, D3DDISPLAYMODE* mode);
  HRESULT GetDeviceCaps(unsigned adapter, D3DDEVTYPE type, D3DCAPS9* caps);
  HRESULT CreateDevice(unsigned adapter, D3DDEVTYPE type, HWND window, unsigned flags,
                       D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** out);

 private:
  friend IDirect3D9* Direct3DCreate9(unsigned);
  IDirect3D9() = default;
  ~IDirect3D9() override;
};

// Null when the SDK version is not D3D_SDK_VERSION or a fault is planned.
IDirect3D9* Direct3DCreate9(unsigned sdkVersion);

class ID3DXLine : public RefCounted {
 public:
  HRESULT SetWidth(float width);
  float GetWidth() const { return width_; }
  HRESULT SetAntialias(bool on);
  HRESULT Begin();
  // A polyline through count points in back-buffer pixels.
  HRESULT Draw(const D3DXVECTOR2* points, unsigned count, D3DCOLOR color);
  HRESULT End();

 private:
  friend HRESULT D3DXCreateLine(IDirect3DDevice9*, ID3DXLine**);
  explicit ID3DXLine(IDirect3DDevice9* device);
  ~ID3DXLine() override;

  IDirect3DDevice9* device_;  // referenced
  float width_ = 1.0f;
  bool antialias_ = false;
  bool begun_ = false;
};

HRESULT D3DXCreateLine(IDirect3DDevice9* device, ID3DXLine** out);

// ---- windows -----------------------------------------------------------------
// Makes a present target. onPresented runs after every Present on the
// presenting thread (keep it short: queue a repaint).
HWND CreatePresentWindow(std::function<void()> onPresented);
void DestroyPresentWindow(HWND window);
bool IsWindow(HWND window);
// The size Present scales to (the widget's size); 0 x 0 keeps the back buffer's size.
void SetWindowSize(HWND window, int width, int height);
// A copy of the last presented picture; null before the first present.
QImage WindowImage(HWND window);
// Presents that reached the window.
uint64_t WindowPresentCount(HWND window);
// Forgets the presented picture (the widget shows its own background again).
void ClearWindowImage(HWND window);

// ---- faults and statistics for tests -------------------------------------------
struct FaultPlan {
  std::atomic<int> failCreate9{0};        // the next N Direct3DCreate9 return null (Faults(0) only)
  std::atomic<int> failCreateDevice{0};   // the next N CreateDevice fail
  std::atomic<int> failCreateLine{0};     // the next N D3DXCreateLine fail
  std::atomic<int> failCreateSurface{0};  // the next N CreateOffscreenPlainSurface fail
  std::atomic<int> failLock{0};           // the next N LockRect return D3DERR_WASSTILLDRAWING
  std::atomic<int> failPresentLost{0};    // the next N Present return D3DERR_DEVICELOST
  std::atomic<HRESULT> cooperativeLevel{D3D_OK};  // what TestCooperativeLevel reports until changed
  void reset();
};
// The plan of one window; 0 is the plan for every window.
FaultPlan& Faults(HWND window);

struct Counters {
  std::atomic<int64_t> devicesCreated{0};
  std::atomic<int64_t> devicesAlive{0};
  std::atomic<int64_t> surfacesAlive{0};
  std::atomic<int64_t> presents{0};
  std::atomic<int64_t> linesDrawn{0};
  std::atomic<int64_t> stretches{0};
};
Counters& Stats();

// One pixel of the BT.601 limited-range conversion StretchRect uses (0xFFRRGGBB).
uint32_t YuvToArgb(int y, int u, int v);

}  // namespace d3d9
