#pragma once
// The two process-wide render switches, set from the render mode (client
// configuration item 3) at start-up and again whenever the main window reloads
// the configuration:
//   mode 0  OpenGL views drawn by the YUV shader      (both false)
//   mode 1  Direct3D views (our software Direct3D 9)   renderWithDirect3D
//   mode 2  OpenGL views painting an RGB QImage        renderFrameImage (default)
// Decoder threads read them, so they are atomics.
#include <atomic>

extern std::atomic<bool> renderWithDirect3D;
extern std::atomic<bool> renderFrameImage;

// Sets both switches from a render mode; any value other than 0 and 1 means 2.
void applyRenderMode(int mode);
// The mode the switches stand for now.
int currentRenderMode();
