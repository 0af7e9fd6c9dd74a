#include "render/render_switches.h"

std::atomic<bool> renderWithDirect3D{false};
std::atomic<bool> renderFrameImage{true};

void applyRenderMode(int mode) {
  renderWithDirect3D = mode == 1;
  renderFrameImage = mode != 0 && mode != 1;
}

int currentRenderMode() {
  if (renderWithDirect3D) return 1;
  return renderFrameImage ? 2 : 0;
}
