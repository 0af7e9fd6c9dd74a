/*
 * Shows YUV pictures in a window through Direct3D 9. ensureFormat records picture size, layout,
 * reduction step and view size and rebuilds the device when they matter; ensureSurface makes a
 * missing device again from those values. drawFrame copies the picture into an offscreen surface,
 * lets StretchRect convert and scale it into the back buffer, and presents that. The public entry
 * points share one recursive lock because they call each other while holding it; releaseLocked,
 * copyPlanes, clearOutside and toBackBuffer take none and count on their caller's.
 */
#include "render/d3d_presenter.h"

#include "core/frame_buffer.h"
#include "core/log_writer.h"
#include "render/live/overlay_editors.h"

#include <algorithm>
#include <cstring>


using namespace d3d9;

D3dPresenter::D3dPresenter() = default;

D3dPresenter::~D3dPresenter() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  releaseLocked();
}

// Takes the full picture size; the surface is smaller by m_step, so m_step and the view size must
// be set beforehand. Returns 0, or a negative number telling which step failed. A failure after
// Direct3D was opened releases what was made so far, so m_ready is set only when device, line
// object and surface all exist.
int D3dPresenter::createDevice(int w, int h, int style) {
  if (m_ready) return -1;
  if (!IsWindow(m_window)) return -2;
  std::lock_guard<std::recursive_mutex> guard(lock);
  if (m_ready) return -1;
  releaseLocked();  // whatever a failed attempt left
  m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
  if (!m_d3d) return -3;
  D3DDISPLAYMODE mode;
  D3DCAPS9 caps;
  m_d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
  m_d3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps);
  m_params = D3DPRESENT_PARAMETERS();
  // The back buffer has the window's size when the picture is shown smaller
  // than its surface: StretchRect then converts and scales in one pass, and
  // Present hands the back buffer over as it is. A picture shown larger keeps
  // a back buffer of its own size, which Present enlarges.
  const int surfaceW = std::max(0, w / m_step), surfaceH = std::max(0, h / m_step);
  const QSize back = backBufferSize(w, h, m_step, m_viewWidth, m_viewHeight);
  m_params.BackBufferWidth = static_cast<unsigned>(back.width());
  m_params.BackBufferHeight = static_cast<unsigned>(back.height());
  m_params.BackBufferFormat = mode.Format;
  m_params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  m_params.Windowed = true;
  const unsigned vp = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                                                       : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
  if (FAILED(m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_window, vp, &m_params, &m_device))) {
    releaseLocked();
    return -4;
  }
  if (FAILED(D3DXCreateLine(m_device, &m_line))) {
    releaseLocked();
    return -5;
  }
  // Style 1 has three separate planes, any other value one luma plane and one of interleaved
  // chroma; copyPlanes lays out its writes by the same test.
  const D3DFORMAT fmt = style == 1 ? D3DFMT_YV12 : D3DFMT_NV12;
  if (FAILED(m_device->CreateOffscreenPlainSurface(static_cast<unsigned>(surfaceW), static_cast<unsigned>(surfaceH), fmt,
                                                   D3DPOOL_DEFAULT, &m_surface, nullptr))) {
    releaseLocked();
    return -6;
  }
  m_ready = true;
  ++m_recreations;
  m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  return 0;
}

void D3dPresenter::releaseLocked() {
  // The line object and the surface go before the device that made them. The pointers are nulled,
  // so a second call does nothing.
  if (m_line) m_line->Release();
  if (m_surface) m_surface->Release();
  if (m_device) m_device->Release();
  if (m_d3d) m_d3d->Release();
  m_line = nullptr;
  m_surface = nullptr;
  m_device = nullptr;
  m_d3d = nullptr;
  m_ready = false;
}

bool D3dPresenter::releaseDevice() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  if (!m_ready) return false;
  releaseLocked();
  return true;
}

void D3dPresenter::forgetFormat() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  // A size of 0 x 0 matches no real picture, so the next ensureFormat rebuilds the device even for
  // the format it had.
  m_surfaceWidth = 0;
  m_surfaceHeight = 0;
}

// The view must fit inside the reduced surface in both directions to set the size. A 1920x1080
// picture at step 2 has a 960x540 surface: a 640x360 view gives a 640x360 back buffer, a 1280x720
// view leaves it at 960x540. A view size of 0 counts as unknown.
QSize D3dPresenter::backBufferSize(int w, int h, int step, int viewW, int viewH) {
  const int surfaceW = std::max(0, w / step), surfaceH = std::max(0, h / step);
  const bool windowSized = viewW > 0 && viewH > 0 && viewW <= surfaceW && viewH <= surfaceH;
  return windowSized ? QSize(viewW, viewH) : QSize(surfaceW, surfaceH);
}

// Maps a rectangle from picture pixels to back buffer pixels; m_surfaceWidth and m_surfaceHeight
// hold the full picture size, not the reduced one. On a 640x360 back buffer, x = 960 of a 1920
// wide picture becomes 320.
RECT D3dPresenter::toBackBuffer(const RECT& r) const {
  const long bw = static_cast<long>(m_params.BackBufferWidth), bh = static_cast<long>(m_params.BackBufferHeight);
  const long pw = m_surfaceWidth, ph = m_surfaceHeight;
  if (pw <= 0 || ph <= 0 || (bw == pw && bh == ph)) return r;
  // Dividing by the step hits the same pixel as the reduced copy. For a picture 1921 wide at step
  // 2 the back buffer is 960 wide: x = 1000 gives 500 here, but 499 by the proportion below.
  if (bw == pw / m_step && bh == ph / m_step)
    return {r.left / m_step, r.top / m_step, r.right / m_step, r.bottom / m_step};
  return {r.left * bw / pw, r.top * bh / ph, r.right * bw / pw, r.bottom * bh / ph};
}

void D3dPresenter::ensureFormat(int w, int h, int style, int step, int viewW, int viewH) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  // The step is a divisor in the size calculations, so it must be at least 1.
  step = std::max(1, step);
  viewW = std::max(0, viewW);
  viewH = std::max(0, viewH);
  if (w == m_surfaceWidth && h == m_surfaceHeight && style == m_surfaceStyle && step == m_step &&
      backBufferSize(w, h, step, viewW, viewH) == backBufferSize(w, h, step, m_viewWidth, m_viewHeight)) {
    // A new view size that leaves the back buffer as it is changes nothing.
    m_viewWidth = viewW;
    m_viewHeight = viewH;
    return;
  }
  // The old device has to go first, because createDevice refuses to work while m_ready is set. The
  // step and the view size are stored before the call since it reads them.
  releaseDevice();
  m_step = step;
  m_viewWidth = viewW;
  m_viewHeight = viewH;
  createDevice(w, h, style);
  // Stored even when createDevice failed: ensureSurface tries again with these values.
  m_surfaceWidth = w;
  m_surfaceHeight = h;
  m_surfaceStyle = style;
}

bool D3dPresenter::ensureSurface() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  if (!m_ready) createDevice(m_surfaceWidth, m_surfaceHeight, m_surfaceStyle);
  return m_surface != nullptr;
}

namespace {
// Every n-th byte (pairs: every n-th pair of bytes) of a row, cols of them;
// rowBytes: what may be read of the row.
void pickRow(uint8_t* o, const uint8_t* row, int rowBytes, int n, int cols, bool pairs) {
  if (!pairs) return pickEveryNth(o, row, rowBytes, n, cols);
  // Pair x starts at source byte 2 * x * n: with n = 2, the pairs come from bytes 0-1, 4-5 and
  // 8-9, and U stays with V. rowBytes is not looked at here, so the caller must have limited cols.
  for (int x = 0; x < cols; ++x) {
    o[2 * x] = row[2 * x * n];
    o[2 * x + 1] = row[2 * x * n + 1];
  }
}
}  // namespace

// Writes the frame into the surface, reduced by m_step or whole, and lets burn draw into the
// copied planes. The caller holds the lock and has checked that m_surface exists.
int D3dPresenter::copyPlanes(const YuvFrameInfo* f, int style, const BurnHook& burn) {
  D3DLOCKED_RECT locked;
  HRESULT hr = m_surface->LockRect(&locked, nullptr, D3DLOCK_DONOTWAIT);
  // With D3DLOCK_DONOTWAIT the lock fails at once while the surface is still in use, so it is
  // tried a limited number of times rather than blocking the thread.
  for (int i = 0; FAILED(hr) && i < kLockRetries; ++i) hr = m_surface->LockRect(&locked, nullptr, D3DLOCK_DONOTWAIT);
  if (FAILED(hr)) {
    ++m_lockFailCount;
    // Past the limit the device is dropped, for ensureSurface to rebuild. The limit grows each
    // time, so the next rebuild needs more failures.
    if (m_lockFailCount > m_lockFailLimit) {
      releaseLocked();
      m_lockFailLimit += kLockFailLimitStep;
      m_lockFailCount = 0;
      writeLog(3, "D3DRender::DisplayYuvBuffer() lock buffer return error, hResult=%d", hr);
    }
    return kLockFailed;
  }
  uint8_t* dst = static_cast<uint8_t*>(locked.pBits);
  const int P = locked.Pitch;
  const int surfaceH = m_surfaceHeight / m_step;
  if (m_step > 1) {
    // Every step-th pixel of every step-th row, within what both sides hold.
    const int n = m_step;
    const int rows = std::min(f->height / n, surfaceH);
    const int width = std::min({f->width / n, m_surfaceWidth / n, P});
    auto pick = [n](uint8_t* out, int outPitch, const uint8_t* in, int inPitch, int inRowsAvail, int count, int cols,
                    bool pairs) {
      if (!in || cols <= 0 || inPitch <= 0) return;
      // What the decoder's rows hold, whatever it reports as the width.
      cols = pairs ? std::min(cols, inPitch >= 2 ? (inPitch - 2) / (2 * n) + 1 : 0)
                   : std::min(cols, (inPitch - 1) / n + 1);
      // Rounded up, since row 0 counts too: 541 rows at n = 2 give 271, the last being row 540.
      count = std::min(count, (inRowsAvail + n - 1) / n);
      for (int j = 0; j < count; ++j)
        pickRow(out + static_cast<size_t>(j) * outPitch, in + static_cast<size_t>(j) * n * inPitch, inPitch, n, cols, pairs);
    };
    YuvPlanes planes;
    planes.width = width;
    planes.height = rows;
    planes.y = dst;
    planes.yPitch = P;
    pick(dst, P, f->plane[0], f->pitch[0], f->height, rows, width, false);
    // The chroma offset follows the height of the surface, not the number of rows copied; a
    // shorter frame must not move it.
    uint8_t* chroma = dst + static_cast<size_t>(P) * surfaceH;
    // YV12 keeps V in front of U, each with half the luma pitch, so plane[2] is written before
    // plane[1].
    if (style == 1) {
      uint8_t* vOut = chroma;
      uint8_t* uOut = chroma + static_cast<size_t>(P / 2) * (surfaceH / 2);
      pick(vOut, P / 2, f->plane[2], f->pitch[2], f->height / 2, rows / 2, std::min(width / 2, P / 2), false);
      pick(uOut, P / 2, f->plane[1], f->pitch[1], f->height / 2, rows / 2, std::min(width / 2, P / 2), false);
      planes.u = uOut;
      planes.uPitch = P / 2;
      planes.v = vOut;
      planes.vPitch = P / 2;
    } else {
      pick(chroma, P, f->plane[1], f->pitch[1], f->height / 2, rows / 2, width / 2, true);
      planes.u = chroma;
      planes.uPitch = P;
      planes.interleaved = true;
    }
    // The plane pointers hold only while the surface is locked, so burn has to run before
    // UnlockRect.
    if (burn) burn(planes);
    m_surface->UnlockRect();
    return kOk;
  }
  const int rows = std::min(f->height, m_surfaceHeight);
  const int width = std::min(f->width, m_surfaceWidth);
  // Each row copies what both sides hold: never more than the surface's pitch
  // or the decoder's pitch, whatever the decoder reports.
  auto copyRows = [](uint8_t* out, int outPitch, const uint8_t* in, int inPitch, int n, int count) {
    const int len = std::min({n, outPitch, inPitch});
    if (!in || len <= 0) return;
    for (int j = 0; j < count; ++j)
      std::memcpy(out + static_cast<size_t>(j) * outPitch, in + static_cast<size_t>(j) * inPitch, len);
  };
  YuvPlanes planes;
  planes.width = width;
  planes.height = rows;
  planes.y = dst;
  planes.yPitch = P;
  copyRows(dst, P, f->plane[0], f->pitch[0], width, rows);
  uint8_t* chroma = dst + static_cast<size_t>(P) * m_surfaceHeight;
  if (style == 1) {
    uint8_t* vOut = chroma;
    uint8_t* uOut = chroma + static_cast<size_t>(P / 2) * (m_surfaceHeight / 2);
    copyRows(vOut, P / 2, f->plane[2], f->pitch[2], width / 2, rows / 2);
    copyRows(uOut, P / 2, f->plane[1], f->pitch[1], width / 2, rows / 2);
    planes.u = uOut;
    planes.uPitch = P / 2;
    planes.v = vOut;
    planes.vPitch = P / 2;
  } else {
    // Interleaved chroma has width / 2 pairs, thus as many bytes per row as luma, over half the
    // rows.
    copyRows(chroma, P, f->plane[1], f->pitch[1], width, rows / 2);
    planes.u = chroma;
    planes.uPitch = P;
    planes.interleaved = true;
  }
  if (burn) burn(planes);
  m_surface->UnlockRect();
  return kOk;
}

void D3dPresenter::clearOutside(const RECT& r) {
  // Only what the picture leaves free is cleared: the picture covers the
  // rest, and a clear of the whole back buffer under every picture costs as
  // much as a copy of it.
  const long bw = static_cast<long>(m_params.BackBufferWidth), bh = static_cast<long>(m_params.BackBufferHeight);
  // The rectangle is clipped to the back buffer; if nothing is left of it, the whole buffer is
  // cleared.
  const long l = std::max(0L, r.left), t = std::max(0L, r.top), rr = std::min(bw, r.right), b = std::min(bh, r.bottom);
  if (rr <= l || b <= t) {
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    return;
  }
  // The top and bottom bars span the full width, the side bars only the height between them, so no
  // pixel is cleared twice. A picture from y = 45 to 315 in a 640x360 buffer needs two bars of 45
  // rows.
  RECT bars[4];
  unsigned n = 0;
  if (t > 0) bars[n++] = {0, 0, bw, t};
  if (b < bh) bars[n++] = {0, b, bw, bh};
  if (l > 0) bars[n++] = {0, t, l, b};
  if (rr < bw) bars[n++] = {rr, t, bw, b};
  if (n) m_device->Clear(n, bars, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
}

// dest and srcRect are in picture pixels. Steps that fail return their own code, and ensureSurface
// must have run after a release, because a missing surface is not rebuilt here.
int D3dPresenter::drawFrame(const YuvFrameInfo* frame, int style, const RECT& dest, const LineHook& lines,
                            const RECT* srcRect, const BurnHook& burn) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  if (!frame) return kNoPicture;
  if (!m_surface) return kNoSurface;
  const int copied = copyPlanes(frame, style, burn);
  if (copied != kOk) return copied;
  if (!m_device) return kNoDevice;
  const HRESULT level = m_device->TestCooperativeLevel();
  // A lost device cannot be restored yet; it is kept, and a later call asks again.
  if (level == D3DERR_DEVICELOST) return kDeviceLost;
  if (level == D3DERR_DEVICENOTRESET) {
    releaseLocked();
    if (createDevice(m_surfaceWidth, m_surfaceHeight, m_surfaceStyle) != 0) return kRecreateFailed;
  }
  const RECT backDest = toBackBuffer(dest);
  clearOutside(backDest);
  m_device->BeginScene();
  IDirect3DSurface9* back = nullptr;
  // GetBackBuffer adds a reference, which is given back after Present.
  m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
  if (back) m_device->StretchRect(m_surface, nullptr, back, &backDest, D3DTEXF_LINEAR);
  // Called after StretchRect, so the lines lie on top of the picture; they get the size of the
  // back buffer, not of the picture.
  if (lines && m_line) lines(m_line, static_cast<int>(m_params.BackBufferWidth), static_cast<int>(m_params.BackBufferHeight));
  m_device->EndScene();
  RECT backSource;
  if (srcRect) backSource = toBackBuffer(*srcRect);
  const HRESULT hr = m_device->Present(srcRect ? &backSource : nullptr, nullptr, 0, nullptr);
  if (back) back->Release();
  if (hr == D3DERR_DEVICELOST) {
    // Counts losses in a row, as a completed draw sets the counter to 0. Past the limit the device
    // is released for a fresh start.
    ++m_presentFailCount;
    if (m_presentFailCount > kPresentFailLimit) {
      releaseLocked();
      m_presentFailCount = 0;
      writeLog(3, "D3DRender::DisplayYuvBuffer() present return error, hResult=%d", hr);
    }
    return kPresentLost;
  }
  m_presentFailCount = 0;
  return kOk;
}

// Shows again what the surface still holds, for when no new frame is at hand. Lines from
// drawFrame's hook are not redrawn, and failures are not counted.
int D3dPresenter::repaint(const RECT& dest) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  if (!m_device || !m_surface) return kNoSurface;
  const RECT backDest = toBackBuffer(dest);
  clearOutside(backDest);
  m_device->BeginScene();
  IDirect3DSurface9* back = nullptr;
  m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
  if (back) m_device->StretchRect(m_surface, nullptr, back, &backDest, D3DTEXF_LINEAR);
  m_device->EndScene();
  const HRESULT hr = m_device->Present(nullptr, nullptr, 0, nullptr);
  if (back) back->Release();
  return hr == D3D_OK ? kOk : kPresentLost;
}

// The offscreen surface is left alone, so repaint can bring the picture back. Without present the
// window does not change yet.
void D3dPresenter::clearToBlack(bool present) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  if (!m_device) return;
  m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  if (present) m_device->Present(nullptr, nullptr, 0, nullptr);
}
