#pragma once
// D3dPresenter: the Direct3D objects of one view and the steps every Direct3D
// view runs for a decoded picture: (re)create the device and the YUV surface
// for the picture's size and layout, lock the surface (without waiting, with
// immediate retries), copy the planes in, recover lost devices, stretch the
// surface into the placement rectangle of the back buffer, let the view draw
// its lines, and present (optionally a source rectangle, for digital zoom).
//
// Failure counters: a picture whose surface cannot be locked in 11 tries
// counts one lock failure; more than lockFailLimit of them release the device
// and raise the limit by 50 (125, 175, ...). More than 125 presents in a row
// that report a lost device release it too. Every release is logged.
//
// Threads: the views draw on the decoder thread and release on the GUI
// thread, so every step runs under `lock` (recursive): drawing, presenting and
// release never overlap.
#include "d3d9/d3d9.h"
#include "vidaplay/vidaplay.h"

#include <QSize>

#include <atomic>
#include <functional>
#include <mutex>

struct YuvPlanes;

class D3dPresenter {
 public:
  // Return codes of the drawing steps.
  enum {
    kOk = 0,
    kNoPicture = -1,
    kNoSurface = -2,
    kLockFailed = -3,
    kNoDevice = -4,
    kPresentLost = -5,
    kDeviceLost = -6,
    kRecreateFailed = -7,
  };
  static constexpr int kLockRetries = 10;
  static constexpr int kInitialLockFailLimit = 125;
  static constexpr int kLockFailLimitStep = 50;
  static constexpr int kPresentFailLimit = 125;

  D3dPresenter();
  ~D3dPresenter();
  D3dPresenter(const D3dPresenter&) = delete;
  D3dPresenter& operator=(const D3dPresenter&) = delete;

  // The present target; made by the view (d3d9::CreatePresentWindow).
  void setWindow(d3d9::HWND window) { m_window = window; }
  d3d9::HWND window() const { return m_window; }

  // 0, or -1 already ready, -2 no window, -3 no Direct3D, -4 no device,
  // -5 no line drawer, -6 no surface. Objects made before a failing step are
  // released at once, so retries never pile them up.
  int createDevice(int w, int h, int style);
  // Releases everything; false when nothing was ready.
  bool releaseDevice();
  bool ready() const { return m_ready; }

  // Re-creates the objects when the size, layout, step or view size differs
  // from the last picture's, and remembers the new values. step > 1 keeps
  // every step-th pixel of every step-th row only (a surface of w/step x
  // h/step): a view showing the picture at under 1/step of its size then
  // copies and converts only the pixels it can show. A view of viewW x viewH
  // not larger than the surface gets a back buffer of its own size (the
  // picture is converted and scaled into it in one pass and presented
  // without a copy); otherwise the back buffer has the surface's size.
  // Rectangles passed in stay in picture pixels.
  void ensureFormat(int w, int h, int style, int step = 1, int viewW = 0, int viewH = 0);
  int step() const { return m_step; }
  int backBufferWidth() const { return static_cast<int>(m_params.BackBufferWidth); }
  int backBufferHeight() const { return static_cast<int>(m_params.BackBufferHeight); }
  // One more creation attempt when not ready; false without a surface.
  bool ensureSurface();

  using LineHook = std::function<void(d3d9::ID3DXLine* line, int backW, int backH)>;
  using BurnHook = std::function<void(const YuvPlanes& surfacePlanes)>;
  // Lock, copy, recover, stretch into dest, draw lines, present. srcRect null
  // presents the whole back buffer.
  int drawFrame(const YuvFrameInfo* frame, int style, const d3d9::RECT& dest, const LineHook& lines,
                const d3d9::RECT* srcRect, const BurnHook& burn = BurnHook());
  // Presents the current surface again into dest without lines or zoom.
  int repaint(const d3d9::RECT& dest);
  // Clears the back buffer to opaque black (and presents it when asked).
  void clearToBlack(bool present);

  int surfaceWidth() const { return m_surfaceWidth; }
  int surfaceHeight() const { return m_surfaceHeight; }
  void forgetFormat();  // the next picture re-creates the objects

  int64_t recreations() const { return m_recreations; }

  std::recursive_mutex lock;

 private:
  friend struct D3dPresenterTestAccess;
  void releaseLocked();
  int copyPlanes(const YuvFrameInfo* frame, int style, const BurnHook& burn);
  // Clears the back buffer outside r (back-buffer pixels).
  void clearOutside(const d3d9::RECT& r);

  d3d9::HWND m_window = 0;
  d3d9::IDirect3D9* m_d3d = nullptr;
  d3d9::IDirect3DDevice9* m_device = nullptr;
  d3d9::IDirect3DSurface9* m_surface = nullptr;
  d3d9::ID3DXLine* m_line = nullptr;
  d3d9::D3DPRESENT_PARAMETERS m_params;
  std::atomic<bool> m_ready{false};
  int m_surfaceWidth = 0, m_surfaceHeight = 0, m_surfaceStyle = 1;
  int m_step = 1;
  int m_viewWidth = 0, m_viewHeight = 0;
  // The back buffer for a picture of w x h kept at step in a view of viewW x viewH.
  static QSize backBufferSize(int w, int h, int step, int viewW, int viewH);
  // A rectangle in picture pixels in back-buffer pixels.
  d3d9::RECT toBackBuffer(const d3d9::RECT& r) const;
  int m_lockFailLimit = kInitialLockFailLimit;
  int m_lockFailCount = 0;
  int m_presentFailCount = 0;
  int64_t m_recreations = 0;
};
