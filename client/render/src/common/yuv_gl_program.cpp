/*
 * Draws YUV frames with OpenGL by uploading their planes as textures and converting to RGB in a
 * fragment shader. build() must succeed first, as it creates the program and the three textures;
 * drawPicture() then checks a frame, uploads its planes and calls bindAndDraw(). The style number
 * chosen at upload selects the matching shader branch, so the two must agree. The methods work on
 * the current GL context, and destroy() releases the objects so that build() can run again.
 */
#include "render/yuv_gl_program.h"

#include <QDebug>

#include "core/log_writer.h"
#include "core/log_categories.h"

const char* const kYuvVertexShader =
    "attribute vec4 vPosition;\nattribute vec2 textureCoords;\nvarying vec2 tc;\nvoid main() {\ntc=textureCoords;\n"
    "gl_Position = vPosition;\n}\n";

// LUMA0 is joined to the shader text as a string literal and alters luma in the style 0 branch
// alone. GLSL fills mat3 by columns, so the first three numbers weight Y, the next three U and the
// last three V.
#define KALMORA_YUV_FRAGMENT(LUMA0)                                                                      \
  "#ifndef GL_ES\n#define highp\n#define mediump\n#define lowp\n#else\nprecision highp float;\n#endif\n"  \
  "varying vec2 tc;\nuniform sampler2D yTexture;\nuniform sampler2D uTexture;\nuniform sampler2D vTexture;\n" \
  "uniform int iYuvStyle;\nvoid main() {\nmediump vec3 yuv;\nlowp vec3 rgb;\nvec4 color;\nvec4 colorY;\n"    \
  "vec4 colorU;\nvec4 colorV;\nif(iYuvStyle == 0){\nyuv.x=texture2D(yTexture, tc).r" LUMA0 ";\n"             \
  "yuv.y=texture2D(uTexture, tc).r-0.5;\nyuv.z=texture2D(uTexture, tc).a-0.5;\n}\n"                           \
  "else if(iYuvStyle == 1){ \nyuv.x=texture2D(yTexture, tc).r;\nyuv.y=texture2D(uTexture, tc).r-0.5;\n"       \
  "yuv.z=texture2D(vTexture, tc).r-0.5;\n}\nelse if(iYuvStyle == 2){ \nyuv.x=texture2D(yTexture, tc).r ;\n"   \
  "yuv.y=texture2D(uTexture, tc).r-0.5;\nyuv.z=texture2D(vTexture, tc).r-0.5;\n}\n"                           \
  "rgb=mat3(1, 1, 1, -0.001, -0.3441, 1.772,  1.402, -0.7141, 0.001)*yuv;\ngl_FragColor=vec4(rgb,1);\n}\n"

const char* const kLiveYuvFragmentShader = KALMORA_YUV_FRAGMENT("");
// Playback lowers style 0 luma by 0.063 before conversion: a sampled 0.5 becomes 0.437, while the
// live shader keeps 0.5.
const char* const kPlaybackYuvFragmentShader = KALMORA_YUV_FRAGMENT("-0.063");

namespace {
// Corners run top left, bottom left, top right, bottom right, the order a four-vertex triangle
// strip needs. Texture row 0 is paired with the top edge, so the first uploaded row appears at the
// top.
const GLfloat kPositions[] = {-1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f, -1.0f};
const GLfloat kTexCoords[] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f};
}  // namespace

void YuvGlProgram::checkGlError(QOpenGLFunctions* gl, const char* name) {
  // GL can hold several error flags at once, so the loop reads until none is left; otherwise an
  // old error would be blamed on a later call.
  for (GLenum e = gl->glGetError(); e != GL_NO_ERROR; e = gl->glGetError())
    qCDebug(lcRender, "after %s() glError (0x%x)", name, e);
}

unsigned YuvGlProgram::loadShader(QOpenGLFunctions* gl, unsigned type, const char* source) {
  const GLuint shader = gl->glCreateShader(type);
  if (!shader) {
    if (m_verbose) writeLog(3, "glCreateShader:loadShader shaderType %d failed", static_cast<int>(type));
    return 0;
  }
  gl->glShaderSource(shader, 1, &source, nullptr);
  gl->glCompileShader(shader);
  GLint ok = 0;
  gl->glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  // A shader that fails to compile is deleted here, so the caller gets either a usable handle or
  // 0.
  if (!ok) {
    gl->glDeleteShader(shader);
    return 0;
  }
  return shader;
}

bool YuvGlProgram::build(QOpenGLFunctions* gl, const char* fragmentSource) {
  // Once a program exists, a different fragmentSource has no effect until destroy() has cleared
  // m_program.
  if (m_program) return true;
  m_vertexShader = loadShader(gl, GL_VERTEX_SHADER, kYuvVertexShader);
  if (!m_vertexShader) {
    if (m_verbose) writeLog(3, "createProgram:loadShader m_vertexShader GL_VERTEX_SHADER failed");
    return false;
  }
  m_pixelShader = loadShader(gl, GL_FRAGMENT_SHADER, fragmentSource);
  if (!m_pixelShader) {
    if (m_verbose) writeLog(3, "createProgram:loadShader m_pixelShader GL_FRAGMENT_SHADER failed");
    return false;
  }
  const GLuint program = gl->glCreateProgram();
  if (!program) {
    if (m_verbose) writeLog(3, "createProgram:glCreateProgram program failed");
    return false;
  }
  gl->glAttachShader(program, m_vertexShader);
  checkGlError(gl, "glAttachShader");
  gl->glAttachShader(program, m_pixelShader);
  checkGlError(gl, "glAttachShader");
  gl->glLinkProgram(program);
  GLint linked = 0;
  gl->glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    gl->glDeleteProgram(program);
    return false;
  }
  // Stored only after a successful link, which keeps drawPicture() from drawing with a program
  // that cannot run.
  m_program = program;
  m_positionAttrib = gl->glGetAttribLocation(m_program, "vPosition");
  m_texCoordAttrib = gl->glGetAttribLocation(m_program, "textureCoords");
  checkGlError(gl, "glGetAttribLocation");
  gl->glGenTextures(3, m_textures);
  for (GLuint t : m_textures) {
    gl->glBindTexture(GL_TEXTURE_2D, t);
    checkGlError(gl, "glBindTexture");
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    checkGlError(gl, "glTexParameteri-1");
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    checkGlError(gl, "glTexParameteri-2");
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    checkGlError(gl, "glTexParameteri-3");
    // Only level 0 is ever uploaded, and the GL default minifying filter expects mipmaps; without
    // this setting the textures would be incomplete and not sample properly.
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    checkGlError(gl, "glTexParameteri-4");
  }
  return true;
}

void YuvGlProgram::bindAndDraw(QOpenGLFunctions* gl) {
  gl->glUseProgram(m_program);
  // The pointer is a client memory address only while no buffer is bound to GL_ARRAY_BUFFER; with
  // one bound, GL would take it as an offset into that buffer.
  gl->glVertexAttribPointer(static_cast<GLuint>(m_positionAttrib), 2, GL_FLOAT, GL_FALSE, 0, kPositions);
  gl->glEnableVertexAttribArray(static_cast<GLuint>(m_positionAttrib));
  gl->glVertexAttribPointer(static_cast<GLuint>(m_texCoordAttrib), 2, GL_FLOAT, GL_FALSE, 0, kTexCoords);
  gl->glEnableVertexAttribArray(static_cast<GLuint>(m_texCoordAttrib));
  gl->glUniform1i(gl->glGetUniformLocation(m_program, "iYuvStyle"), m_style);
  const char* names[3] = {"yTexture", "uTexture", "vTexture"};
  for (int i = 0; i < 3; ++i) {
    // Texture i sits on unit i and its sampler is set to the same number, so the order of names
    // must match the Y, U, V order of m_textures.
    gl->glActiveTexture(GL_TEXTURE0 + i);
    gl->glBindTexture(GL_TEXTURE_2D, m_textures[i]);
    gl->glUniform1i(gl->glGetUniformLocation(m_program, names[i]), i);
  }
  gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  gl->glDisableVertexAttribArray(static_cast<GLuint>(m_positionAttrib));
  gl->glDisableVertexAttribArray(static_cast<GLuint>(m_texCoordAttrib));
  gl->glActiveTexture(GL_TEXTURE0);
  gl->glUseProgram(0);
}

void YuvGlProgram::drawPicture(QOpenGLFunctions* gl, const FrameBuffer& p, bool threePlanesForAnyNonZero) {
  if (!m_program || !p.data || p.width <= 0 || p.height <= 0) return;
  const int w = p.width, h = p.height;
  const int64_t luma = int64_t(w) * h;
  int style = p.format;
  // With the flag set, a format of 2 is drawn as style 1; format 0 keeps its interleaved chroma.
  if (threePlanesForAnyNonZero && style != 0) style = 1;
  // Only upload what the block holds.
  const int64_t need = style == 0 ? luma + int64_t(w) * (h / 2) : luma + 2 * int64_t(w / 2) * (h / 2);
  // At 1920 by 1080, luma takes 2073600 bytes and chroma 1036800 in either layout, so a block with
  // fewer than 3110400 used bytes is skipped.
  if (need > p.used) return;
  // Changed only after the checks pass, so a rejected frame leaves the style matching the textures
  // uploaded earlier.
  m_style = style;
  const uchar* base = reinterpret_cast<const uchar*>(p.data);
  // Rows are packed without padding. Under the default alignment of 4, a 1922-byte luma row would
  // be read as 1924 bytes, shifting each following row.
  gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl->glActiveTexture(GL_TEXTURE0);
  gl->glBindTexture(GL_TEXTURE_2D, m_textures[0]);
  gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, w, h, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, base);
  if (style == 0) {
    gl->glActiveTexture(GL_TEXTURE1);
    gl->glBindTexture(GL_TEXTURE_2D, m_textures[1]);
    // Each texel takes two bytes, the first read by the shader as .r for U and the second as .a
    // for V.
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, w / 2, h / 2, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE,
                     base + luma);
  } else if (style == 1 || style == 2) {
    gl->glActiveTexture(GL_TEXTURE1);
    gl->glBindTexture(GL_TEXTURE_2D, m_textures[1]);
    // U lies after V, at luma plus a quarter of it: for 1920 by 1080, V starts at byte 2073600 and
    // U at 2592000. Swapping the two offsets would swap the colour differences.
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, w / 2, h / 2, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                     base + ((luma * 5) >> 2));
    gl->glActiveTexture(GL_TEXTURE2);
    gl->glBindTexture(GL_TEXTURE_2D, m_textures[2]);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, w / 2, h / 2, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, base + luma);
  }
  // Puts back GL's default alignment for other uploads in the same context.
  gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  m_uploaded = true;
  bindAndDraw(gl);
}

void YuvGlProgram::destroy(QOpenGLFunctions* gl) {
  // Zeroing the handles afterwards makes a second call harmless. Deleting shaders before the
  // program is allowed, as GL keeps attached shaders alive until the program goes.
  if (m_textures[0]) gl->glDeleteTextures(3, m_textures);
  for (auto& t : m_textures) t = 0;
  if (m_vertexShader) gl->glDeleteShader(m_vertexShader);
  if (m_pixelShader) gl->glDeleteShader(m_pixelShader);
  if (m_program) gl->glDeleteProgram(m_program);
  m_vertexShader = m_pixelShader = m_program = 0;
  m_uploaded = false;
}
