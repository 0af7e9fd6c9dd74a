#pragma once
// The two render switches the renderers test, read from the one render mode
// of the process (g_renderMode and g_frameImageRender in core/globals.h),
// which start-up and the main window set from configuration item 3:
//   mode 0  OpenGL views drawn by the YUV shader      (both false)
//   mode 1  Direct3D views (our software Direct3D 9)   renderWithDirect3D
//   mode 2  OpenGL views painting an RGB QImage        renderFrameImage (default)
// They hold no value of their own, so they can never disagree with the mode
// the window families were built for; every caller that picks a view family
// asks renderWithDirect3D (below the renderers: direct3DViews of core/globals.h,
// which it reads), never g_renderMode itself. Safe on decoder threads.
class RenderSwitch {
 public:
  enum Kind { Direct3D, FrameImage };
  constexpr explicit RenderSwitch(Kind kind) : m_kind(kind) {}
  bool load() const;
  operator bool() const { return load(); }

 private:
  Kind m_kind;
};

extern const RenderSwitch renderWithDirect3D;
extern const RenderSwitch renderFrameImage;

// Sets the render mode (g_renderMode, g_frameImageRender) from a configured
// mode; any value other than 0 and 1 means 2.
void applyRenderMode(int mode);
// The configured mode the render mode stands for now (0, 1 or 2).
int currentRenderMode();
