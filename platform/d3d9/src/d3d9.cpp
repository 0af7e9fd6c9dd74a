#include "d3d9/d3d9.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace d3d9 {

// ---- bookkeeping -------------------------------------------------------------

struct WindowTarget {
  std::mutex mutex;
  QImage image;
  int width = 0;
  int height = 0;
  uint64_t presents = 0;
  bool alive = true;
  std::function<void()> onPresented;
};

namespace {

std::mutex g_windowsMutex;
std::map<HWND, std::shared_ptr<WindowTarget>> g_windows;
HWND g_nextWindow = 0x1000;

std::mutex g_faultsMutex;
std::map<HWND, std::unique_ptr<FaultPlan>> g_faults;

std::shared_ptr<WindowTarget> findWindow(HWND w) {
  std::lock_guard<std::mutex> lock(g_windowsMutex);
  auto it = g_windows.find(w);
  return it == g_windows.end() ? nullptr : it->second;
}

// Consumes one planned failure of a counter; true when one was planned.
bool take(std::atomic<int>& n) {
  int v = n.load();
  while (v > 0) {
    if (n.compare_exchange_weak(v, v - 1)) return true;
  }
  return false;
}

bool takeFault(HWND window, std::atomic<int> FaultPlan::*member) {
  if (take(Faults(0).*member)) return true;
  return window != 0 && take(Faults(window).*member);
}

inline uint8_t clamp8(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

int alignedPitch(unsigned width) { return static_cast<int>((width + 63u) & ~63u); }

}  // namespace

uint32_t YuvToArgb(int y, int u, int v) {
  const int c = y - 16, d = u - 128, e = v - 128;
  const int r = (298 * c + 409 * e + 128) >> 8;
  const int g = (298 * c - 100 * d - 208 * e + 128) >> 8;
  const int b = (298 * c + 516 * d + 128) >> 8;
  return 0xFF000000u | (uint32_t(clamp8(r)) << 16) | (uint32_t(clamp8(g)) << 8) | clamp8(b);
}

void FaultPlan::reset() {
  failCreate9 = 0;
  failCreateDevice = 0;
  failCreateLine = 0;
  failCreateSurface = 0;
  failLock = 0;
  failPresentLost = 0;
  cooperativeLevel = D3D_OK;
}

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
  const unsigned left = --refs_;
  if (left == 0) delete this;
  return left;
}

// ---- windows -------------------------------------------------------------------

HWND CreatePresentWindow(std::function<void()> onPresented) {
  auto target = std::make_shared<WindowTarget>();
  target->onPresented = std::move(onPresented);
  std::lock_guard<std::mutex> lock(g_windowsMutex);
  const HWND handle = g_nextWindow++;
  g_windows[handle] = target;
  return handle;
}

void DestroyPresentWindow(HWND window) {
  std::shared_ptr<WindowTarget> target;
  {
    std::lock_guard<std::mutex> lock(g_windowsMutex);
    auto it = g_windows.find(window);
    if (it == g_windows.end()) return;
    target = it->second;
    g_windows.erase(it);
  }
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
  target->width = std::max(0, width);
  target->height = std::max(0, height);
}

QImage WindowImage(HWND window) {
  auto target = findWindow(window);
  if (!target) return QImage();
  std::lock_guard<std::mutex> lock(target->mutex);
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
  target->image = QImage();
}

// ---- IDirect3D9 ------------------------------------------------------------------

IDirect3D9* Direct3DCreate9(unsigned sdkVersion) {
  if (sdkVersion != D3D_SDK_VERSION) return nullptr;
  if (take(Faults(0).failCreate9)) return nullptr;
  return new IDirect3D9();
}

IDirect3D9::~IDirect3D9() = default;

HRESULT IDirect3D9::GetAdapterDisplayMode(unsigned adapter, D3DDISPLAYMODE* mode) {
  if (!mode || adapter != D3DADAPTER_DEFAULT) return D3DERR_INVALIDCALL;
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
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (!params || adapter != D3DADAPTER_DEFAULT || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
  if (!(flags & (D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_SOFTWARE_VERTEXPROCESSING)))
    return D3DERR_INVALIDCALL;
  const HWND target = params->hDeviceWindow ? params->hDeviceWindow : window;
  auto win = findWindow(target);
  if (!win) return D3DERR_INVALIDCALL;
  if (params->BackBufferWidth == 0 || params->BackBufferHeight == 0 || params->BackBufferWidth > 16384 ||
      params->BackBufferHeight > 16384)
    return D3DERR_INVALIDCALL;
  if (params->BackBufferFormat != D3DFMT_X8R8G8B8 && params->BackBufferFormat != D3DFMT_UNKNOWN)
    return D3DERR_NOTAVAILABLE;
  if (takeFault(target, &FaultPlan::failCreateDevice)) return D3DERR_NOTAVAILABLE;
  D3DPRESENT_PARAMETERS p = *params;
  p.hDeviceWindow = target;
  p.BackBufferFormat = D3DFMT_X8R8G8B8;
  auto* device = new IDirect3DDevice9(p, win);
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
  if (format == D3DFMT_X8R8G8B8) {
    image_ = QImage(static_cast<int>(w), static_cast<int>(h), QImage::Format_RGB32);
    if (!image_.isNull()) image_.fill(0xFF000000u);
  } else {
    pitch_ = alignedPitch(w);
    const size_t bytes = static_cast<size_t>(pitch_) * h * 3 / 2;
    yuv_.reset(new (std::nothrow) uint8_t[bytes]);
    if (yuv_) std::memset(yuv_.get(), 0, bytes);
  }
  ++Stats().surfacesAlive;
}

IDirect3DSurface9::~IDirect3DSurface9() { --Stats().surfacesAlive; }

HRESULT IDirect3DSurface9::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, unsigned flags) {
  if (!locked) return D3DERR_INVALIDCALL;
  if (locked_) return D3DERR_INVALIDCALL;
  if (takeFault(window_, &FaultPlan::failLock)) return D3DERR_WASSTILLDRAWING;
  if (rect && (rect->left != 0 || rect->top != 0)) return D3DERR_INVALIDCALL;  // whole surfaces only
  if (format_ == D3DFMT_X8R8G8B8) {
    locked->pBits = image_.bits();
    locked->Pitch = image_.bytesPerLine();
  } else {
    if (!yuv_) return D3DERR_OUTOFVIDEOMEMORY;
    locked->pBits = yuv_.get();
    locked->Pitch = pitch_;
  }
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
  backBuffer_ = new IDirect3DSurface9(this, params.BackBufferWidth, params.BackBufferHeight, D3DFMT_X8R8G8B8);
  ++Stats().devicesCreated;
  ++Stats().devicesAlive;
}

IDirect3DDevice9::~IDirect3DDevice9() {
  if (backBuffer_) backBuffer_->Release();
  --Stats().devicesAlive;
}

HRESULT IDirect3DDevice9::TestCooperativeLevel() {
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
    img.fill(color | 0xFF000000u);
    return D3D_OK;
  }
  QPainter p(&img);
  for (unsigned i = 0; i < count; ++i)
    p.fillRect(QRect(QPoint(rects[i].left, rects[i].top), QPoint(rects[i].right - 1, rects[i].bottom - 1)),
               QColor::fromRgb(color | 0xFF000000u));
  return D3D_OK;
}

HRESULT IDirect3DDevice9::BeginScene() {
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
  backBuffer_->AddRef();
  *out = backBuffer_;
  return D3D_OK;
}

namespace {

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

// Converts the part r of a YV12 or NV12 surface into an RGB32 image.
void convertRegion(const IDirect3DSurface9* src, const QRect& r, uint32_t* out, int outStride) {
  const uint8_t* base = src->bits();
  const int pitch = src->pitch();
  const int h = static_cast<int>(src->Height());
  const uint8_t* yPlane = base;
  const uint8_t* chroma = base + static_cast<size_t>(pitch) * h;
  const bool yv12 = src->Format() == D3DFMT_YV12;
  const int cPitch = yv12 ? pitch / 2 : pitch;
  const uint8_t* vPlane = chroma;                                               // YV12: V first
  const uint8_t* uPlane = chroma + static_cast<size_t>(cPitch) * (h / 2);      // then U
  for (int j = 0; j < r.height(); ++j) {
    const int sy = r.y() + j;
    const uint8_t* yRow = yPlane + static_cast<size_t>(sy) * pitch;
    uint32_t* o = out + static_cast<size_t>(j) * outStride;
    if (yv12) {
      const uint8_t* uRow = uPlane + static_cast<size_t>(sy / 2) * cPitch;
      const uint8_t* vRow = vPlane + static_cast<size_t>(sy / 2) * cPitch;
      for (int i = 0; i < r.width(); ++i) {
        const int sx = r.x() + i;
        o[i] = YuvToArgb(yRow[sx], uRow[sx / 2], vRow[sx / 2]);
      }
    } else {
      const uint8_t* cRow = chroma + static_cast<size_t>(sy / 2) * pitch;
      for (int i = 0; i < r.width(); ++i) {
        const int sx = r.x() + i;
        const int c = sx & ~1;
        o[i] = YuvToArgb(yRow[sx], cRow[c], cRow[c + 1]);
      }
    }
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
    p.setRenderHint(QPainter::SmoothPixmapTransform, filter == D3DTEXF_LINEAR);
    p.drawImage(d, src->image(), s);
  } else if (s.size() == d.size()) {
    convertRegion(src, s, reinterpret_cast<uint32_t*>(target.scanLine(d.y())) + d.x(),
                  target.bytesPerLine() / 4);
  } else {
    QImage tmp(s.size(), QImage::Format_RGB32);
    if (tmp.isNull()) return D3DERR_OUTOFVIDEOMEMORY;
    convertRegion(src, s, reinterpret_cast<uint32_t*>(tmp.bits()), tmp.bytesPerLine() / 4);
    QPainter p(&target);
    p.setRenderHint(QPainter::SmoothPixmapTransform, filter == D3DTEXF_LINEAR);
    p.drawImage(d, tmp);
  }
  ++Stats().stretches;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::Present(const RECT* srcRect, const RECT* dstRect, HWND overrideWindow,
                                 const void* dirtyRegion) {
  std::shared_ptr<WindowTarget> target = target_;
  if (overrideWindow) target = findWindow(overrideWindow);
  if (!target) return D3DERR_INVALIDCALL;
  if (takeFault(params_.hDeviceWindow, &FaultPlan::failPresentLost)) return D3DERR_DEVICELOST;
  if (TestCooperativeLevel() == D3DERR_DEVICELOST) return D3DERR_DEVICELOST;
  QRect s;
  const QImage& bb = backBuffer_->image();
  if (!normalise(srcRect, backBuffer_->Width(), backBuffer_->Height(), &s)) return D3DERR_INVALIDCALL;
  int w, h;
  {
    std::lock_guard<std::mutex> lock(target->mutex);
    if (!target->alive) return D3DERR_INVALIDCALL;
    w = target->width > 0 ? target->width : static_cast<int>(backBuffer_->Width());
    h = target->height > 0 ? target->height : static_cast<int>(backBuffer_->Height());
  }
  QImage picture;
  if (s.size() == QSize(w, h)) {
    picture = s == bb.rect() ? bb.copy() : bb.copy(s);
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

ID3DXLine::ID3DXLine(IDirect3DDevice9* device) : device_(device) { device_->AddRef(); }

ID3DXLine::~ID3DXLine() { device_->Release(); }

HRESULT ID3DXLine::SetWidth(float width) {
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
  QPainter p(&bb->image());
  p.setRenderHint(QPainter::Antialiasing, antialias_);
  QPen pen(QColor::fromRgba(color), width_, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  p.setPen(pen);
  std::vector<QPointF> pts;
  pts.reserve(count);
  for (unsigned i = 0; i < count; ++i) pts.emplace_back(points[i].x, points[i].y);
  p.drawPolyline(pts.data(), static_cast<int>(pts.size()));
  ++Stats().linesDrawn;
  return D3D_OK;
}

}  // namespace d3d9
