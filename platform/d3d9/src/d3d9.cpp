/*
 * Pixels start as YV12 or NV12 bytes written through LockRect, pass through StretchRect into the
 * back buffer's QImage, where Clear and line drawing also paint, and end as the image of a
 * WindowTarget when Present swaps, copies or scales them there. Devices and callers reach a window
 * through a shared WindowTarget, whose own mutex guards the picture, size and callback. The handle
 * table and the fault plans each have a separate global mutex, held just for the lookup or change.
 * Calls validate their arguments first, then consume a planned fault, then do the work.
 */
#include "d3d9/d3d9.h"
#include "d3d9/pixel_mix.h"

#include <QPainter>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace d3d9 {

// ---- bookkeeping -------------------------------------------------------------

struct WindowTarget {
  // Guards every field below; the presenting thread and the window's owner both go through it.
  std::mutex mutex;
  QImage image;
  // A width or height of 0 makes Present use the back buffer's value for that dimension.
  int width = 0;
  int height = 0;
  uint64_t presents = 0;
  // Cleared by DestroyPresentWindow. A device may still hold the target after that, so Present
  // tests this flag instead of relying on the handle table.
  bool alive = true;
  std::function<void()> onPresented;
};

namespace {

// Guards the table and the next handle. It is released before a target's own mutex is taken, so
// the two are never held together.
std::mutex g_windowsMutex;
std::map<HWND, std::shared_ptr<WindowTarget>> g_windows;
// Starts above 0 because 0 means "no window" here and "every window" for Faults.
HWND g_nextWindow = 0x1000;

std::mutex g_faultsMutex;
// The plans are held by pointer and never erased, so a reference returned by Faults stays valid
// while the table grows.
std::map<HWND, std::unique_ptr<FaultPlan>> g_faults;

// Returns shared ownership, so the target outlives a DestroyPresentWindow that runs while the
// caller is still using it.
std::shared_ptr<WindowTarget> findWindow(HWND w) {
  std::lock_guard<std::mutex> lock(g_windowsMutex);
  auto it = g_windows.find(w);
  return it == g_windows.end() ? nullptr : it->second;
}

// Consumes one planned failure of a counter; true when one was planned.
bool take(std::atomic<int>& n) {
  // A failed exchange reloads v, so the loop tests the current count again. With a count of 1 and
  // two threads, one swaps 1 to 0 and the other then sees 0 and returns false.
  int v = n.load();
  while (v > 0) {
    if (n.compare_exchange_weak(v, v - 1)) return true;
  }
  return false;
}

// The plan for every window is consumed first, and a hit there leaves the window's own counter
// untouched. The test against 0 keeps plan 0 from being tried twice.
bool takeFault(HWND window, std::atomic<int> FaultPlan::*member) {
  if (take(Faults(0).*member)) return true;
  return window != 0 && take(Faults(window).*member);
}

inline uint8_t clamp8(int v) { return static_cast<uint8_t>(std::min(255, std::max(0, v))); }

// Rounds up to a multiple of 64 bytes: 100 gives 163 & ~63 = 128, while 64 stays 64. The result is
// even, so half of it is an exact YV12 chroma pitch.
int alignedPitch(unsigned width) { return static_cast<int>((width + 63u) & ~63u); }

}  // namespace

// Fixed-point arithmetic with factors scaled by 256; adding 128 rounds before the shift. For y =
// 235 and u = v = 128, c is 219 and (298 * 219 + 128) >> 8 = 255 in each channel. Inputs outside
// the limited range are caught by the clamp: y = 255 gives 278, stored as 255.
uint32_t YuvToArgb(int y, int u, int v) {
  const int c = y - 16, d = u - 128, e = v - 128;
  const int r = (298 * c + 409 * e + 128) >> 8;
  const int g = (298 * c - 100 * d - 208 * e + 128) >> 8;
  const int b = (298 * c + 516 * d + 128) >> 8;
  return 0xFF000000u | (uint32_t(clamp8(r)) << 16) | (uint32_t(clamp8(g)) << 8) | clamp8(b);
}

// Each counter is stored atomically by itself, but the reset as a whole is not one atomic step.
void FaultPlan::reset() {
  failCreate9 = 0;
  failCreateDevice = 0;
  failCreateLine = 0;
  failCreateSurface = 0;
  failLock = 0;
  failPresentLost = 0;
  cooperativeLevel = D3D_OK;
}

// Creates the plan on first use, for any handle, so a plan can be filled in before a device exists
// for that window.
FaultPlan& Faults(HWND window) {
  std::lock_guard<std::mutex> lock(g_faultsMutex);
  auto& slot = g_faults[window];
  if (!slot) slot = std::make_unique<FaultPlan>();
  return *slot;
}

Counters& Stats() {
  static Counters counters;
  return counters;
}

unsigned RefCounted::AddRef() { return ++refs_; }

unsigned RefCounted::Release() {
  // The count is kept in a local because the object, and refs_ with it, is gone after the delete.
  // A new object starts at 1, the reference its creator owns.
  const unsigned left = --refs_;
  if (left == 0) delete this;
  return left;
}

// ---- windows -------------------------------------------------------------------

HWND CreatePresentWindow(std::function<void()> onPresented) {
  auto target = std::make_shared<WindowTarget>();
  target->onPresented = std::move(onPresented);
  // One lock covers both taking the number and inserting the entry, so concurrent callers get
  // different handles.
  std::lock_guard<std::mutex> lock(g_windowsMutex);
  const HWND handle = g_nextWindow++;
  g_windows[handle] = target;
  return handle;
}

// Works in two steps: the entry leaves the table first, so no later lookup finds the handle, then
// the target is marked dead for devices that still share it. An unknown or already destroyed
// handle is ignored.
void DestroyPresentWindow(HWND window) {
  std::shared_ptr<WindowTarget> target;
  {
    std::lock_guard<std::mutex> lock(g_windowsMutex);
    auto it = g_windows.find(window);
    if (it == g_windows.end()) return;
    target = it->second;
    g_windows.erase(it);
  }
  // Waits for a Present that is inside its locked section, so the picture is not dropped in the
  // middle of a swap.
  std::lock_guard<std::mutex> lock(target->mutex);
  target->alive = false;
  target->onPresented = nullptr;
  target->image = QImage();
}

bool IsWindow(HWND window) { return window != 0 && findWindow(window) != nullptr; }

void SetWindowSize(HWND window, int width, int height) {
  auto target = findWindow(window);
  if (!target) return;
  std::lock_guard<std::mutex> lock(target->mutex);
  // Negative sizes become 0 and so select the back buffer's size. The picture already held is not
  // rescaled; the new size counts from the next Present.
  target->width = std::max(0, width);
  target->height = std::max(0, height);
}

QImage WindowImage(HWND window) {
  auto target = findWindow(window);
  if (!target) return QImage();
  std::lock_guard<std::mutex> lock(target->mutex);
  // QImage shares its pixels until one side writes, so this copy is cheap. While the caller keeps
  // it, Present cannot recycle that picture as the next back buffer and allocates a new one.
  return target->image;
}

uint64_t WindowPresentCount(HWND window) {
  auto target = findWindow(window);
  if (!target) return 0;
  std::lock_guard<std::mutex> lock(target->mutex);
  return target->presents;
}

void ClearWindowImage(HWND window) {
  auto target = findWindow(window);
  if (!target) return;
  std::lock_guard<std::mutex> lock(target->mutex);
  // The present count is left as it is; only the picture goes.
  target->image = QImage();
}

// ---- IDirect3D9 ------------------------------------------------------------------

IDirect3D9* Direct3DCreate9(unsigned sdkVersion) {
  // Tested before the fault, so a call with a wrong version does not use up a planned failure.
  if (sdkVersion != D3D_SDK_VERSION) return nullptr;
  if (take(Faults(0).failCreate9)) return nullptr;
  return new IDirect3D9();
}

IDirect3D9::~IDirect3D9() = default;

HRESULT IDirect3D9::GetAdapterDisplayMode(unsigned adapter, D3DDISPLAYMODE* mode) {
  if (!mode || adapter != D3DADAPTER_DEFAULT) return D3DERR_INVALIDCALL;
  // The mode is a fixed answer and does not depend on the real screen.
  mode->Width = 1920;
  mode->Height = 1080;
  mode->RefreshRate = 60;
  mode->Format = D3DFMT_X8R8G8B8;
  return D3D_OK;
}

HRESULT IDirect3D9::GetDeviceCaps(unsigned adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
  if (!caps || adapter != D3DADAPTER_DEFAULT || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
  caps->DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
  return D3D_OK;
}

HRESULT IDirect3D9::CreateDevice(unsigned adapter, D3DDEVTYPE type, HWND window, unsigned flags,
                                 D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** out) {
  // The output pointer is nulled before the other checks, so every later failure leaves the caller
  // with null and not an old pointer.
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (!params || adapter != D3DADAPTER_DEFAULT || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
  // At least one of the two vertex processing flags is required; which one makes no difference to
  // the device built here.
  if (!(flags & (D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_SOFTWARE_VERTEXPROCESSING)))
    return D3DERR_INVALIDCALL;
  // The window named in the parameters wins over the argument, and the result is also the key for
  // this device's fault plan.
  const HWND target = params->hDeviceWindow ? params->hDeviceWindow : window;
  auto win = findWindow(target);
  if (!win) return D3DERR_INVALIDCALL;
  // A zero size is refused and not replaced by the window's size, so callers must fill in both
  // dimensions.
  if (params->BackBufferWidth == 0 || params->BackBufferHeight == 0 || params->BackBufferWidth > 16384 ||
      params->BackBufferHeight > 16384)
    return D3DERR_INVALIDCALL;
  if (params->BackBufferFormat != D3DFMT_X8R8G8B8 && params->BackBufferFormat != D3DFMT_UNKNOWN)
    return D3DERR_NOTAVAILABLE;
  // Comes after the argument checks, so an invalid call leaves the planned failures in place.
  if (takeFault(target, &FaultPlan::failCreateDevice)) return D3DERR_NOTAVAILABLE;
  // The device gets an adjusted copy with the window resolved and D3DFMT_UNKNOWN replaced by the
  // real format; the caller's structure is not changed.
  D3DPRESENT_PARAMETERS p = *params;
  p.hDeviceWindow = target;
  p.BackBufferFormat = D3DFMT_X8R8G8B8;
  auto* device = new IDirect3DDevice9(p, win);
  // QImage reports a failed allocation by being null. Release then drops the only reference, and
  // the device's destructor frees the back buffer surface with it.
  if (device->backBuffer_ == nullptr || device->backBuffer_->image().isNull()) {
    device->Release();
    return D3DERR_OUTOFVIDEOMEMORY;
  }
  *out = device;
  return D3D_OK;
}

// ---- IDirect3DSurface9 --------------------------------------------------------------

IDirect3DSurface9::IDirect3DSurface9(IDirect3DDevice9* owner, unsigned w, unsigned h, D3DFORMAT format)
    : owner_(owner), window_(owner ? owner->params().hDeviceWindow : 0), width_(w), height_(h), format_(format) {
  // A surface has either an RGB image or a block of YUV bytes, never both; LockRect and
  // StretchRect choose by the format.
  if (format == D3DFMT_X8R8G8B8) {
    image_ = QImage(static_cast<int>(w), static_cast<int>(h), QImage::Format_RGB32);
    if (!image_.isNull()) image_.fill(0xFF000000u);
  } else {
    pitch_ = alignedPitch(w);
    // Luma takes pitch * h bytes and the chroma half as much again: 100 x 50 has pitch 128, so
    // 6400 + 3200 = 9600 bytes.
    const size_t bytes = static_cast<size_t>(pitch_) * h * 3 / 2;
    // A failed allocation leaves yuv_ null without throwing; CreateOffscreenPlainSurface checks
    // for that and releases the surface.
    yuv_.reset(new (std::nothrow) uint8_t[bytes]);
    // All-zero YUV is not black: with y, u and v at 0 the conversion gives red 0, green 135, blue
    // 0, so an unfilled surface shows up as green.
    if (yuv_) std::memset(yuv_.get(), 0, bytes);
  }
  // Counted even when the pixel allocation failed, since the destructor subtracts one in that case
  // too.
  ++Stats().surfacesAlive;
}

IDirect3DSurface9::~IDirect3DSurface9() { --Stats().surfacesAlive; }

HRESULT IDirect3DSurface9::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, unsigned flags) {
  if (!locked) return D3DERR_INVALIDCALL;
  // Locks do not nest; a second lock fails until UnlockRect.
  if (locked_) return D3DERR_INVALIDCALL;
  // Uses the window handle copied at construction, so the lookup does not touch the device, which
  // a surface does not keep alive.
  if (takeFault(window_, &FaultPlan::failLock)) return D3DERR_WASSTILLDRAWING;
  if (rect && (rect->left != 0 || rect->top != 0)) return D3DERR_INVALIDCALL;  // whole surfaces only
  if (format_ == D3DFMT_X8R8G8B8) {
    // bits() gives the image its own pixels first if they are shared, so writes through the lock
    // cannot alter a picture held elsewhere.
    locked->pBits = image_.bits();
    locked->Pitch = image_.bytesPerLine();
  } else {
    if (!yuv_) return D3DERR_OUTOFVIDEOMEMORY;
    locked->pBits = yuv_.get();
    locked->Pitch = pitch_;
  }
  // Set after the last point of failure: a failed lock needs no UnlockRect. While it is set,
  // StretchRect refuses the surface as source or destination.
  locked_ = true;
  return D3D_OK;
}

HRESULT IDirect3DSurface9::UnlockRect() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  return D3D_OK;
}

// ---- IDirect3DDevice9 ----------------------------------------------------------------

IDirect3DDevice9::IDirect3DDevice9(const D3DPRESENT_PARAMETERS& params, std::shared_ptr<WindowTarget> target)
    : params_(params), target_(std::move(target)) {
  // The surface's constructor reads the window from params(), so params_ has to be set already;
  // the initialiser list sees to that.
  backBuffer_ = new IDirect3DSurface9(this, params.BackBufferWidth, params.BackBufferHeight, D3DFMT_X8R8G8B8);
  ++Stats().devicesCreated;
  ++Stats().devicesAlive;
}

IDirect3DDevice9::~IDirect3DDevice9() {
  // Drops the device's own reference only. A caller that still holds the surface from
  // GetBackBuffer keeps it alive.
  if (backBuffer_) backBuffer_->Release();
  --Stats().devicesAlive;
}

HRESULT IDirect3DDevice9::TestCooperativeLevel() {
  // A level set for every window hides the window's own level; that one is read only while the
  // common one is D3D_OK.
  const HRESULT global = Faults(0).cooperativeLevel.load();
  if (global != D3D_OK) return global;
  return Faults(params_.hDeviceWindow).cooperativeLevel.load();
}

HRESULT IDirect3DDevice9::CreateOffscreenPlainSurface(unsigned w, unsigned h, D3DFORMAT format, D3DPOOL pool,
                                                     IDirect3DSurface9** out, void* shared) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (shared || pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
  if (format != D3DFMT_YV12 && format != D3DFMT_NV12) return D3DERR_NOTAVAILABLE;
  // Both sizes must be even because one chroma sample serves a block of 2 x 2 pixels; the plane
  // offsets in viewOf divide the height by 2 without a remainder.
  if (w < 2 || h < 2 || w > 16384 || h > 16384 || (w & 1) || (h & 1)) return D3DERR_INVALIDCALL;
  if (takeFault(params_.hDeviceWindow, &FaultPlan::failCreateSurface)) return D3DERR_OUTOFVIDEOMEMORY;
  auto* surface = new IDirect3DSurface9(this, w, h, format);
  if (!surface->yuv_) {
    surface->Release();
    return D3DERR_OUTOFVIDEOMEMORY;
  }
  *out = surface;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::Clear(unsigned count, const RECT* rects, unsigned flags, D3DCOLOR color, float z,
                               unsigned stencil) {
  if (!(flags & D3DCLEAR_TARGET)) return D3D_OK;
  QImage& img = backBuffer_->image();
  if (count == 0 || !rects) {
    // Alpha is forced to opaque, whatever the caller's colour carries.
    img.fill(color | 0xFF000000u);
    return D3D_OK;
  }
  // RECT excludes its right and bottom edge while a QRect built from two corner points includes
  // both, hence the - 1: left 0 and right 10 give the points 0 and 9, ten pixels wide.
  QPainter p(&img);
  for (unsigned i = 0; i < count; ++i)
    p.fillRect(QRect(QPoint(rects[i].left, rects[i].top), QPoint(rects[i].right - 1, rects[i].bottom - 1)),
               QColor::fromRgb(color | 0xFF000000u));
  return D3D_OK;
}

HRESULT IDirect3DDevice9::BeginScene() {
  // Scenes do not nest: the flag makes BeginScene and EndScene alternate.
  if (inScene_) return D3DERR_INVALIDCALL;
  inScene_ = true;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::EndScene() {
  if (!inScene_) return D3DERR_INVALIDCALL;
  inScene_ = false;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetBackBuffer(unsigned swapChain, unsigned index, D3DBACKBUFFER_TYPE type,
                                       IDirect3DSurface9** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (swapChain != 0 || index != 0) return D3DERR_INVALIDCALL;
  // The caller receives a reference of its own and must Release it. The surface object stays the
  // same for the device's life, while Present may exchange the image inside it.
  backBuffer_->AddRef();
  *out = backBuffer_;
  return D3D_OK;
}

namespace {

// Clips a rectangle to a w x h surface and turns it into a QRect; false means nothing is left.
// With w = 100, left -10 and right 50 become x = 0 and width 50, while left 100 or more is
// refused.
bool normalise(const RECT* in, unsigned w, unsigned h, QRect* out) {
  if (!in) {
    *out = QRect(0, 0, static_cast<int>(w), static_cast<int>(h));
    return true;
  }
  const long l = std::max(0L, in->left), t = std::max(0L, in->top);
  const long r = std::min(static_cast<long>(w), in->right), b = std::min(static_cast<long>(h), in->bottom);
  if (r <= l || b <= t) return false;
  *out = QRect(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l), static_cast<int>(b - t));
  return true;
}

// The planes of a YV12 or NV12 surface.
struct YuvView {
  const uint8_t* y;
  const uint8_t* u;  // NV12: the interleaved U/V plane
  const uint8_t* v;
  // Bytes per luma row and per chroma row.
  int pitch, cPitch;
  bool nv12;
};

YuvView viewOf(const IDirect3DSurface9* src) {
  const uint8_t* base = src->bits();
  const int pitch = src->pitch();
  const int h = static_cast<int>(src->Height());
  // Chroma starts after the padded luma rows, so the pitch counts here, not the width. For YV12 at
  // 100 x 50 the pitch is 128: V starts at 6400, U at 6400 + 64 * 25 = 8000, and the data ends at
  // 9600.
  const uint8_t* chroma = base + static_cast<size_t>(pitch) * h;
  // The two pointers are one byte apart, so a single offset, stepping by 2, finds both U and V.
  if (src->Format() == D3DFMT_NV12) return {base, chroma, chroma + 1, pitch, pitch, true};
  const int cPitch = pitch / 2;
  // YV12: V first, then U.
  return {base, chroma + static_cast<size_t>(cPitch) * (h / 2), chroma, pitch, cPitch, false};
}

// The terms of YuvToArgb that depend on the chroma only.
struct Chroma {
  int r, g, b;
};
inline Chroma chromaTerms(int u, int v) {
  // The rounding 128 is already included, so argbOf just adds the luma term and shifts, with the
  // same result as YuvToArgb.
  const int d = u - 128, e = v - 128;
  return {409 * e + 128, -100 * d - 208 * e + 128, 516 * d + 128};
}
inline uint32_t argbOf(int y, const Chroma& c) {
  const int l = 298 * (y - 16);
  return 0xFF000000u | (uint32_t(clamp8((l + c.r) >> 8)) << 16) | (uint32_t(clamp8((l + c.g) >> 8)) << 8) |
         clamp8((l + c.b) >> 8);
}

#if defined(__SSE2__)
// Eight pixels from column sx (even) of a row, with the same integer
// arithmetic as YuvToArgb: the products are summed in 32 bits by madd, the
// shift and the clamp to 0..255 are those of the saturating packs.
inline void convert8(const uint8_t* yRow, const uint8_t* uRow, const uint8_t* vRow, bool nv12, int sx, uint32_t* out) {
  const __m128i zero = _mm_setzero_si128();
  __m128i y = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(yRow + sx));
  // Widened to signed 16-bit lanes, since the subtraction goes below zero for y under 16.
  y = _mm_sub_epi16(_mm_unpacklo_epi8(y, zero), _mm_set1_epi16(16));
  __m128i u, v;
  // An even sx is needed in both layouts: here uRow + sx must land on a U byte, and in the planar
  // case sx / 2 must be the sample of the first pixel.
  if (nv12) {
    // u0 v0 u1 v1 u2 v2 u3 v3 as 16-bit lanes; each sample twice.
    const __m128i uv = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(uRow + sx)), zero);
    const __m128i u32 = _mm_and_si128(uv, _mm_set1_epi32(0xFFFF));
    const __m128i v32 = _mm_srli_epi32(uv, 16);
    u = _mm_or_si128(u32, _mm_slli_epi32(u32, 16));
    v = _mm_or_si128(v32, _mm_slli_epi32(v32, 16));
  } else {
    uint32_t u4, v4;
    // memcpy reads the four bytes at any alignment.
    std::memcpy(&u4, uRow + sx / 2, 4);
    std::memcpy(&v4, vRow + sx / 2, 4);
    u = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(u4)), zero);
    v = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(v4)), zero);
    // Doubles each sample to u0 u0 u1 u1 and so on, one per pixel.
    u = _mm_unpacklo_epi16(u, u);
    v = _mm_unpacklo_epi16(v, v);
  }
  const __m128i d = _mm_sub_epi16(u, _mm_set1_epi16(128));
  const __m128i e = _mm_sub_epi16(v, _mm_set1_epi16(128));
  const __m128i round = _mm_set1_epi32(128);
  // Luma and chroma are interleaved so that one madd yields 298 * c + 409 * e per pixel. In the
  // constants below, the low half multiplies the luma and the high half the chroma.
  const __m128i ceLo = _mm_unpacklo_epi16(y, e), ceHi = _mm_unpackhi_epi16(y, e);
  const __m128i cdLo = _mm_unpacklo_epi16(y, d), cdHi = _mm_unpackhi_epi16(y, d);
  // Green has three terms, one more than a madd pair holds, so d is paired with zero and added by
  // a second madd.
  const __m128i dLo = _mm_unpacklo_epi16(d, zero), dHi = _mm_unpackhi_epi16(d, zero);
  const __m128i kR = _mm_set1_epi32((409 << 16) | 298);
  // Negative factors go through uint16_t so that they fill only their own 16 bits of the constant.
  const __m128i kG = _mm_set1_epi32(static_cast<int>((uint32_t(uint16_t(-208)) << 16) | 298));
  const __m128i kGd = _mm_set1_epi32(static_cast<int>(uint32_t(uint16_t(-100))));
  const __m128i kB = _mm_set1_epi32((516 << 16) | 298);
  auto channel = [&](__m128i lo, __m128i hi) {
    // The shift must be arithmetic, because sums can be negative; those stay negative here and
    // become 0 in the unsigned pack below.
    return _mm_packs_epi32(_mm_srai_epi32(lo, 8), _mm_srai_epi32(hi, 8));
  };
  const __m128i r = channel(_mm_add_epi32(_mm_madd_epi16(ceLo, kR), round), _mm_add_epi32(_mm_madd_epi16(ceHi, kR), round));
  const __m128i g = channel(_mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(ceLo, kG), _mm_madd_epi16(dLo, kGd)), round),
                            _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(ceHi, kG), _mm_madd_epi16(dHi, kGd)), round));
  const __m128i b = channel(_mm_add_epi32(_mm_madd_epi16(cdLo, kB), round), _mm_add_epi32(_mm_madd_epi16(cdHi, kB), round));
  const __m128i r8 = _mm_packus_epi16(r, r), g8 = _mm_packus_epi16(g, g), b8 = _mm_packus_epi16(b, b);
  // Interleaving gives the bytes B, G, R, 0xFF in memory, which a little-endian 32-bit read sees
  // as 0xFFRRGGBB.
  const __m128i bg = _mm_unpacklo_epi8(b8, g8);
  const __m128i ra = _mm_unpacklo_epi8(r8, _mm_set1_epi8(static_cast<char>(0xFF)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(bg, ra));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(bg, ra));
}
#endif

// Converts count pixels of row sy from column x0 on. Pixels that share their
// chroma sample share its terms.
void convertRow(const YuvView& p, int sy, int x0, int count, uint32_t* out) {
  const uint8_t* yRow = p.y + static_cast<size_t>(sy) * p.pitch;
  // Two luma rows share one chroma row: rows 4 and 5 both read chroma row 2.
  const size_t cOff = static_cast<size_t>(sy / 2) * p.cPitch;
  const int step = p.nv12 ? 2 : 1;  // bytes between chroma samples
  const uint8_t* uRow = p.u + cOff;
  const uint8_t* vRow = p.v + cOff;
  int i = 0;
  // Handling this pixel first makes the column even for everything after it: from x0 = 3, pixel 3
  // takes chroma sample 1 and the loops go on at column 4.
  if (x0 & 1) {  // an odd first column has its pair's chroma alone
    const int c = (x0 / 2) * step;
    out[i] = argbOf(yRow[x0], chromaTerms(uRow[c], vRow[c]));
    ++i;
  }
#if defined(__SSE2__)
  // NV12 reads 8 bytes of chroma pairs, YV12 4 of each plane: within the row.
  for (; i + 8 <= count; i += 8) convert8(yRow, uRow, vRow, p.nv12, x0 + i, out + i);
#endif
  // Takes what the vector loop left, or the whole row without SSE2, two pixels per chroma sample.
  for (; i + 1 < count; i += 2) {
    const int sx = x0 + i;
    const int c = (sx / 2) * step;
    const Chroma t = chromaTerms(uRow[c], vRow[c]);
    out[i] = argbOf(yRow[sx], t);
    out[i + 1] = argbOf(yRow[sx + 1], t);
  }
  // One pixel remains when the partner of its pair lies outside the requested range.
  if (i < count) {
    const int sx = x0 + i;
    const int c = (sx / 2) * step;
    out[i] = argbOf(yRow[sx], chromaTerms(uRow[c], vRow[c]));
  }
}

// Converts the part r of a YV12 or NV12 surface into an RGB32 image.
void convertRegion(const IDirect3DSurface9* src, const QRect& r, uint32_t* out, int outStride) {
  // outStride counts pixels, not bytes, because out is a pointer to 32-bit pixels.
  const YuvView p = viewOf(src);
  for (int j = 0; j < r.height(); ++j)
    convertRow(p, r.y() + j, r.x(), r.width(), out + static_cast<size_t>(j) * outStride);
}

// Converts the part s of a YV12 or NV12 surface and scales it into the
// rectangle d of out in the same pass: no picture of the source's size is
// made. Linear: each output pixel is the bilinear mix of the four converted
// pixels around its centre (as a painter's smooth scaling of the converted
// picture), mixed row by row, then column by column; otherwise the nearest
// pixel. Whole rows are converted when the output reads most of their
// columns (the vector conversion is then the cheaper), else only the
// columns it reads.
void convertScaled(const IDirect3DSurface9* src, const QRect& s, QImage& out, const QRect& d, bool linear) {
  const YuvView p = viewOf(src);
  const int sw = s.width(), sh = s.height(), dw = d.width(), dh = d.height();
  auto tap = [linear](int i, int from, int to, uint32_t* weight) { return sampleTap(i, from, to, linear, weight); };
  // The source columns read (each output column reads x, and x + 1 when
  // mixed), in rising order; per output column x and its place in that list.
  // Tables kept by the thread from one picture to the next (no allocation
  // per picture once the sizes are known).
  struct Scratch {
    std::vector<int> columns, xs, at;
    std::vector<uint16_t> wx;
    std::vector<uint32_t> cx, rows;
  };
  // One set per thread, so devices used on different threads do not share these tables. Old
  // contents survive from call to call, which is why columns is cleared and the others are resized
  // and overwritten.
  static thread_local Scratch scratch;
  std::vector<int>& columns = scratch.columns;
  std::vector<int>& xs = scratch.xs;
  std::vector<int>& at = scratch.at;
  std::vector<uint16_t>& wx = scratch.wx;
  columns.clear();
  xs.resize(static_cast<size_t>(dw));
  at.resize(static_cast<size_t>(dw));
  wx.resize(static_cast<size_t>(dw));
  // Linear scaling of 4 columns to 8 shows the steps: output 0 reads x = 0 with weight 0, output 1
  // reads x = 0 with weight 64 and adds column 1, output 2 reads x = 0 again with weight 192 and
  // finds it at last - 1, output 3 reads x = 1 with weight 64 and adds column 2.
  for (int i = 0; i < dw; ++i) {
    uint32_t w = 0;
    const int x = tap(i, sw, dw, &w);
    if (columns.empty() || columns.back() < x) columns.push_back(x);
    // x is the last column, or the one before it when the previous output
    // column (with the same x) added x + 1.
    const int last = static_cast<int>(columns.size()) - 1;
    at[static_cast<size_t>(i)] = columns[static_cast<size_t>(last)] == x ? last : last - 1;
    // Makes x + 1 the direct neighbour of x in the list, which blendColumns relies on when it
    // reads index + 1. With weight 0 the neighbour may be some other column, but it then
    // contributes nothing.
    if (w && columns.back() < x + 1) columns.push_back(x + 1);
    xs[static_cast<size_t>(i)] = x;
    wx[static_cast<size_t>(i)] = static_cast<uint16_t>(w);
  }
  const int n = static_cast<int>(columns.size());
#if defined(__SSE2__)
  // Whole rows pay off once more than a quarter of the columns are read. From 1920 to 480 the
  // nearest mode reads 480 columns, and 4 * 480 is not above 1920, so they are picked singly;
  // linear reads 960 and converts whole rows.
  const bool whole = 4 * n > sw;
#else
  const bool whole = n == sw;
#endif
  const int width = whole ? sw : n;  // pixels of a converted row
  // Where output column i finds its pixel in a converted row: at the source column itself in a
  // whole row, at its place in the list in a packed one.
  const std::vector<int>& index = whole ? xs : at;
  std::vector<uint32_t>& cx = scratch.cx;  // chroma offsets of the columns read
  // Left empty for whole rows, where convertRow works out the chroma itself.
  cx.resize(static_cast<size_t>(whole ? 0 : n));
  for (size_t k = 0; k < cx.size(); ++k)
    cx[k] = static_cast<uint32_t>(((s.x() + columns[k]) / 2) * (p.nv12 ? 2 : 1));
  auto convertColumns = [&](int sy, uint32_t* o) {
    if (whole) {
      convertRow(p, sy, s.x(), sw, o);
    } else {
      // yRow is already moved by s.x(), so it takes relative columns, while the offsets in cx
      // include s.x(). The sum has to be made before halving: with s.x() = 3, column 0 is pixel 3
      // and uses chroma sample 1.
      const uint8_t* yRow = p.y + static_cast<size_t>(sy) * p.pitch + s.x();
      const size_t cOff = static_cast<size_t>(sy / 2) * p.cPitch;
      const uint8_t* uRow = p.u + cOff;
      const uint8_t* vRow = p.v + cOff;
      for (int k = 0; k < n; ++k) {
        const uint32_t c = cx[static_cast<size_t>(k)];
        o[k] = argbOf(yRow[columns[static_cast<size_t>(k)]], chromaTerms(uRow[c], vRow[c]));
      }
    }
    o[width] = o[width - 1];  // the mix of the last column reads one past it
  };
  // Two converted source rows, kept while consecutive output rows read them,
  // and the row mixed from them.
  std::vector<uint32_t>& rows = scratch.rows;
  // Room for two converted rows and the mixed one, each with one extra pixel for the copy of its
  // last.
  rows.resize(static_cast<size_t>(width + 1) * 3);
  uint32_t* row[2] = {rows.data(), rows.data() + width + 1};
  uint32_t* mixed = rows.data() + 2 * (width + 1);
  // -1 marks a row as empty. It is set anew for each call, because the buffers still hold rows of
  // an earlier picture.
  int rowOf[2] = {-1, -1};
  // Rows are asked for in rising order, so a row replaces the older one and
  // never the other row of the same output row.
  auto converted = [&](int sy) -> const uint32_t* {
    for (int k = 0; k < 2; ++k)
      if (rowOf[k] == sy) return row[k];
    // The lower number is the older row. If one output row reads 4 and 5 and the next reads 5 and
    // 6, row 5 is reused and 6 replaces 4.
    const int k = rowOf[0] < rowOf[1] ? 0 : 1;
    convertColumns(s.y() + sy, row[k]);
    rowOf[k] = sy;
    return row[k];
  };
  for (int j = 0; j < dh; ++j) {
    uint32_t* o = reinterpret_cast<uint32_t*>(out.scanLine(d.y() + j)) + d.x();
    uint32_t wy = 0;
    const int y0 = tap(j, sh, dh, &wy);
    const uint32_t* r0 = converted(y0);
    // The nearest pixel needs no weights, so the row is only picked from.
    if (!linear) {
      for (int i = 0; i < dw; ++i) o[i] = r0[index[static_cast<size_t>(i)]];
      continue;
    }
    const uint32_t* r = r0;
    // sampleTap gives weight 0 at the last source row, so y0 + 1 is never asked for beyond the
    // rectangle.
    if (wy) {
      const uint32_t* r1 = converted(y0 + 1);
      // Mixes width + 1 pixels so that the extra one at the end is valid in the mixed row as well.
      blendRows(r0, r1, wy, width + 1, mixed);
      r = mixed;
    }
    blendColumns(r, index.data(), wx.data(), dw, o);
  }
}

}  // namespace

HRESULT IDirect3DDevice9::StretchRect(IDirect3DSurface9* src, const RECT* srcRect, IDirect3DSurface9* dst,
                                     const RECT* dstRect, D3DTEXTUREFILTERTYPE filter) {
  if (!src || !dst || dst->Format() != D3DFMT_X8R8G8B8 || src->locked_ || dst->locked_) return D3DERR_INVALIDCALL;
  QRect s, d;
  if (!normalise(srcRect, src->Width(), src->Height(), &s)) return D3DERR_INVALIDCALL;
  if (!normalise(dstRect, dst->Width(), dst->Height(), &d)) return D3DERR_INVALIDCALL;
  QImage& target = dst->image();
  if (src->Format() == D3DFMT_X8R8G8B8) {
    QPainter p(&target);
    // Only D3DTEXF_LINEAR smooths; the other filter values take the nearest pixel.
    p.setRenderHint(QPainter::SmoothPixmapTransform, filter == D3DTEXF_LINEAR);
    p.drawImage(d, src->image(), s);
  } else if (s.size() == d.size()) {
    // At equal sizes each output pixel falls exactly on a source pixel, so the filter makes no
    // difference and the direct conversion is enough. The stride is passed in pixels, hence the
    // division by 4.
    convertRegion(src, s, reinterpret_cast<uint32_t*>(target.scanLine(d.y())) + d.x(),
                  target.bytesPerLine() / 4);
  } else {
    convertScaled(src, s, target, d, filter == D3DTEXF_LINEAR);
  }
  ++Stats().stretches;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::Present(const RECT* srcRect, const RECT* dstRect, HWND overrideWindow,
                                 const void* dirtyRegion) {
  std::shared_ptr<WindowTarget> target = target_;
  // An override changes where the picture goes; faults and the cooperative level still follow the
  // device's own window.
  if (overrideWindow) target = findWindow(overrideWindow);
  if (!target) return D3DERR_INVALIDCALL;
  if (takeFault(params_.hDeviceWindow, &FaultPlan::failPresentLost)) return D3DERR_DEVICELOST;
  if (TestCooperativeLevel() == D3DERR_DEVICELOST) return D3DERR_DEVICELOST;
  QRect s;
  const QImage& bb = backBuffer_->image();
  if (!normalise(srcRect, backBuffer_->Width(), backBuffer_->Height(), &s)) return D3DERR_INVALIDCALL;
  int w, h;
  {
    // Only the size is read under this lock. Scaling runs without it, so the window's owner is not
    // held up, and alive is tested again before the picture is stored.
    std::lock_guard<std::mutex> lock(target->mutex);
    if (!target->alive) return D3DERR_INVALIDCALL;
    w = target->width > 0 ? target->width : static_cast<int>(backBuffer_->Width());
    h = target->height > 0 ? target->height : static_cast<int>(backBuffer_->Height());
  }
  QImage picture;
  if (s == bb.rect() && s.size() == QSize(w, h)) {
    // The whole back buffer at the window's size: handed over as it is (the
    // swap of D3DSWAPEFFECT_DISCARD); the window's previous picture becomes
    // the back buffer unless someone still holds it.
    std::function<void()> callback;
    {
      std::lock_guard<std::mutex> lock(target->mutex);
      if (!target->alive) return D3DERR_INVALIDCALL;
      QImage next;  // the next back buffer
      QImage& shown = target->image;
      // Only an unshared picture of the right size and format is recycled. If a WindowImage copy
      // still held it, the next drawing would make Qt copy all its pixels first. A window without
      // a picture fails the size test and gets a new black buffer.
      if (shown.size() == s.size() && shown.format() == QImage::Format_RGB32 && shown.isDetached()) {
        std::swap(next, shown);
      } else {
        next = QImage(s.size(), QImage::Format_RGB32);
        if (next.isNull()) return D3DERR_OUTOFVIDEOMEMORY;
        next.fill(0xFF000000u);
      }
      QImage& back = backBuffer_->image();
      // After both swaps the window shows what was drawn and the surface owns next. The back
      // buffer then holds an older picture or black, so a renderer must redraw it fully after this
      // path.
      std::swap(shown, back);
      std::swap(back, next);
      ++target->presents;
      // Copied here and called after the lock is released: a callback that calls WindowImage takes
      // the same mutex and would block itself otherwise.
      callback = target->onPresented;
    }
    ++Stats().presents;
    if (callback) callback();
    return D3D_OK;
  }
  // A part of the back buffer that already has the window's size needs no scaling. Unlike the
  // swap, this path and the scaled one leave the back buffer's pixels in place.
  if (s.size() == QSize(w, h)) {
    picture = bb.copy(s);
  } else {
    picture = QImage(w, h, QImage::Format_RGB32);
    if (picture.isNull()) return D3DERR_OUTOFVIDEOMEMORY;
    QPainter p(&picture);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRect(0, 0, w, h), bb, s);
  }
  std::function<void()> callback;
  {
    std::lock_guard<std::mutex> lock(target->mutex);
    // The window may have been destroyed while the picture was being made; it is then dropped and
    // not counted.
    if (!target->alive) return D3DERR_INVALIDCALL;
    target->image = std::move(picture);
    ++target->presents;
    callback = target->onPresented;
  }
  ++Stats().presents;
  if (callback) callback();
  return D3D_OK;
}

// ---- ID3DXLine ------------------------------------------------------------------------

HRESULT D3DXCreateLine(IDirect3DDevice9* device, ID3DXLine** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (!device) return D3DERR_INVALIDCALL;
  if (takeFault(device->params().hDeviceWindow, &FaultPlan::failCreateLine)) return D3DERR_OUTOFVIDEOMEMORY;
  *out = new ID3DXLine(device);
  return D3D_OK;
}

// The line holds a reference to the device, so it can outlive the caller's own; the destructor
// gives it back.
ID3DXLine::ID3DXLine(IDirect3DDevice9* device) : device_(device) { device_->AddRef(); }

ID3DXLine::~ID3DXLine() { device_->Release(); }

HRESULT ID3DXLine::SetWidth(float width) {
  // Written as a negation so that NaN is refused along with zero and negative widths.
  if (!(width > 0.0f)) return D3DERR_INVALIDCALL;
  width_ = width;
  return D3D_OK;
}

HRESULT ID3DXLine::SetAntialias(bool on) {
  antialias_ = on;
  return D3D_OK;
}

HRESULT ID3DXLine::Begin() {
  if (begun_) return D3DERR_INVALIDCALL;
  begun_ = true;
  return D3D_OK;
}

HRESULT ID3DXLine::End() {
  if (!begun_) return D3DERR_INVALIDCALL;
  begun_ = false;
  return D3D_OK;
}

HRESULT ID3DXLine::Draw(const D3DXVECTOR2* points, unsigned count, D3DCOLOR color) {
  if (!points || count < 2) return D3DERR_INVALIDCALL;
  IDirect3DSurface9* bb = device_->backBuffer();
  if (!bb) return D3DERR_INVALIDCALL;
  // The image is fetched for each call because Present may have exchanged it since the last one.
  QPainter p(&bb->image());
  p.setRenderHint(QPainter::Antialiasing, antialias_);
  QPen pen(QColor::fromRgba(color), width_, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  p.setPen(pen);
  std::vector<QPointF> pts;
  pts.reserve(count);
  // QPointF keeps the fractions of the coordinates, which antialiased drawing uses.
  for (unsigned i = 0; i < count; ++i) pts.emplace_back(points[i].x, points[i].y);
  p.drawPolyline(pts.data(), static_cast<int>(pts.size()));
  ++Stats().linesDrawn;
  return D3D_OK;
}

}  // namespace d3d9
