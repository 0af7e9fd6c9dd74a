#pragma once
// GlYuvConverter: the YUV shader of the OpenGL views run for all of them on
// one render thread with one off-screen context.
//
// Decoder threads submit the newest picture of a view together with the size
// it is shown at; the render thread takes whatever is waiting, draws every
// picture with the live YUV fragment shader into its own place of one atlas
// framebuffer (one scene for the whole batch), reads the atlas back once and
// hands each view an RGB32 image of its picture at the shown size. Textures
// are kept per view and refilled with glTexSubImage2D while the picture's
// size and layout stay the same.
//
// Why: with one QOpenGLWidget per pane, every pane has its own context and
// framebuffer, and the window is composed by OpenGL at every repaint; on a
// software rasteriser (Mesa llvmpipe, common in virtual machines) that alone
// costs more than a 40 ms tick at 64 panes. Drawing the pictures in one batch
// and painting the results as images keeps the GUI thread's share small.
//
// Threads: submit, waitFor, forget and convertNow may be called from any
// thread but the render thread; start must first run on the GUI thread (it
// makes the off-screen surface there). A view calls forget before it goes:
// afterwards no callback for it runs or will run.
#include <QImage>
#include <QSize>

#include <functional>
#include <memory>

#include "core/frame_buffer.h"

class GlYuvConverter {
 public:
  using Done = std::function<void(const FrameBufferPtr& picture, const QImage& image)>;
  // The fragment shader a picture is drawn with: the live panes' or the
  // playback views' (which reads the luma of an interleaved picture 0.063 lower).
  enum class Shader { Live, Playback };

  static GlYuvConverter& instance();

  // GUI thread: starts the render thread once and waits until its shader
  // program is built. False when there is no OpenGL (it is tried again at the
  // next call).
  bool start();
  bool ready() const;
  // GL_VERSION, GL_VENDOR and GL_RENDERER of the render context ("" before start).
  QString glVersion() const;
  QString glVendor() const;
  QString glRenderer() const;

  // Queues the picture of view key (replacing a waiting one of the same key,
  // which is then never drawn); done runs on the render thread with the image.
  void submit(const void* key, FrameBufferPtr picture, QSize size, Done done);
  // Waits until nothing of key is queued or being drawn; false on time-out.
  bool waitFor(const void* key, int timeoutMs);
  // True while a picture of key is queued or being drawn.
  bool busy(const void* key) const;
  // Drops what is queued for key, waits for a batch drawing it, and frees its
  // textures.
  void forget(const void* key);
  // Draws one picture at once and returns its image (null on failure).
  // threePlanes: any non-zero layout is read as three planes (snapshots).
  QImage convertNow(const FrameBufferPtr& picture, QSize size, bool threePlanes = false, Shader shader = Shader::Live);

  // Counters for the benchmark and tests.
  int64_t batches() const;
  int64_t pictures() const;

  struct Impl;

 private:
  GlYuvConverter();
  ~GlYuvConverter();
  std::unique_ptr<Impl> d;
};
