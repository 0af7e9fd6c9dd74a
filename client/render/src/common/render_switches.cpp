/*
 * Maps a render mode number to shared flags and back; Direct3D takes precedence, so the
 * frame-image switch reads true only while Direct3D views are off.
 */
#include "render/render_switches.h"

#include "core/globals.h"

const RenderSwitch renderWithDirect3D{RenderSwitch::Direct3D};
const RenderSwitch renderFrameImage{RenderSwitch::FrameImage};

bool RenderSwitch::load() const {
  const bool direct3D = direct3DViews();
  return m_kind == Direct3D ? direct3D : !direct3D && g_frameImageRender.load();
}

void applyRenderMode(int mode) {
  // Mode 2 sets this flag and stores g_renderMode 0; mode 1 clears it.
  g_frameImageRender = mode != 0 && mode != 1;
  g_renderMode = mode == 1 ? 1 : 0;
}

int currentRenderMode() {
  if (renderWithDirect3D) return 1;
  return renderFrameImage ? 2 : 0;
}
