#pragma once
// The YUV shader program of the OpenGL views: a four-vertex triangle strip
// over the viewport, luma and chroma as luminance textures (units 0, 1, 2),
// the conversion in the fragment shader. Layout 0 uploads the interleaved
// chroma as one luminance-alpha texture; layouts 1 and 2 three planes.
// Needs a current context; all calls on the GUI thread.
#include <QOpenGLFunctions>

#include "core/frame_buffer.h"

// The shader sources. The live views' fragment shader and the playback views'
// differ only in the luma offset of layout 0.
extern const char* const kYuvVertexShader;
extern const char* const kLiveYuvFragmentShader;
extern const char* const kPlaybackYuvFragmentShader;

class YuvGlProgram {
 public:
  // verbose: log the build failures at level 3 (the live views do).
  explicit YuvGlProgram(bool verbose) : m_verbose(verbose) {}

  // Builds the program and the three textures; false when it failed (it can be
  // tried again).
  bool build(QOpenGLFunctions* gl, const char* fragmentSource);
  bool ready() const { return m_program != 0; }
  // Uploads the picture (layout = its format) and draws it over the viewport.
  // threePlanesForAnyNonZero: every non-zero layout counts as three planes.
  void drawPicture(QOpenGLFunctions* gl, const FrameBuffer& picture, bool threePlanesForAnyNonZero = false);
  void destroy(QOpenGLFunctions* gl);

  static void checkGlError(QOpenGLFunctions* gl, const char* name);

 private:
  unsigned loadShader(QOpenGLFunctions* gl, unsigned type, const char* source);
  void bindAndDraw(QOpenGLFunctions* gl);

  bool m_verbose;
  unsigned m_program = 0, m_vertexShader = 0, m_pixelShader = 0;
  int m_positionAttrib = -1, m_texCoordAttrib = -1;
  unsigned m_textures[3] = {0, 0, 0};
  int m_style = 1;
  bool m_uploaded = false;
};
