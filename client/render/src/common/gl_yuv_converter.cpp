/*
 * Converts YUV pictures to RGB images in batches, on one render thread with an offscreen OpenGL
 * context. Callers queue a job under a key; the thread takes all waiting jobs at once, draws them
 * side by side into an atlas texture, reads each one back and calls its done function. One mutex
 * guards the queue, the state flags and the counters, while the OpenGL objects are touched by the
 * render thread alone. start must have succeeded before pictures are accepted, and forget waits
 * out a key's running job and has its textures freed.
 */
#include "render/gl_yuv_converter.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QThread>

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "core/log_writer.h"
#include "render/yuv_shaders.h"

#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif

namespace {
// Limits of the atlas. drawBatch cuts a requested size down to them, each side on its own.
constexpr int kAtlasWidth = 2048;
constexpr int kMaxAtlasHeight = 8192;
// Positions drawn upside down, so that the atlas read back row by row starts
// with the picture's first row.
const GLfloat kFlippedPositions[] = {-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 1.0f};
// Paired with the positions vertex by vertex: the lower left corner of the viewport gets texture
// point (0, 0), the start of the picture's first row.
const GLfloat kTexCoords[] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f};

// One conversion. An empty size means the picture's own size.
struct Job {
  FrameBufferPtr picture;
  QSize size;
  GlYuvConverter::Done done;
  bool threePlanes = false;
  bool transient = false;  // a one-off picture: its textures go after the batch
  bool playback = false;   // drawn with the playback views' shader
};

// The textures kept for one key. The starting values of style and minFilter match no real setting,
// so the first upload sets everything.
struct TextureSet {
  GLuint tex[3] = {0, 0, 0};
  int width = 0, height = 0, style = -1;
  GLint minFilter = 0;
};
}  // namespace

// A key is in pending while its job waits and in inFlight while it is drawn, so a key in neither
// has no work left. work wakes the render thread; idle wakes callers waiting for a job or for the
// start.
struct GlYuvConverter::Impl {
  mutable std::mutex mutex;
  std::condition_variable work;
  std::condition_variable idle;
  std::map<const void*, Job> pending;
  std::set<const void*> inFlight;
  // Keys whose textures are to be deleted. Other threads only note them here, because the context
  // is current in the render thread alone.
  std::vector<const void*> released;
  bool stop = false;
  bool running = false;
  bool built = false;
  bool failed = false;
  QString version, vendor, renderer;
  int64_t batches = 0, pictures = 0;
  std::thread thread;
  QOffscreenSurface* surface = nullptr;

  // Render thread only.
  QOpenGLContext* context = nullptr;
  QOpenGLFunctions* gl = nullptr;
  // The live fragment shader once per layout (0, 1, 2), the layout a constant
  // instead of the uniform: a software rasteriser then runs one branch per
  // pixel instead of all three.
  // The fourth: the playback views' shader for layout 0 (the only layout
  // where the two differ).
  QOpenGLShaderProgram* programs[4] = {nullptr, nullptr, nullptr, nullptr};
  int positionAttrib[4] = {-1, -1, -1, -1}, texCoordAttrib[4] = {-1, -1, -1, -1};
  GLuint fbo = 0, atlas = 0;
  int atlasHeight = 0;
  std::map<const void*, TextureSet> textures;

  void run();
  bool setUp();
  void tearDown();
  void freeTextures(const void* key);
  bool ensureAtlas(int height);
  bool upload(TextureSet& set, const FrameBuffer& p, int style, QSize shown);
  void drawBatch(std::map<const void*, Job>& batch);
};

GlYuvConverter& GlYuvConverter::instance() {
  // Never destroyed: the render thread is stopped with the application (see start).
  static GlYuvConverter* converter = new GlYuvConverter();
  return *converter;
}

GlYuvConverter::GlYuvConverter() : d(new Impl) {}
GlYuvConverter::~GlYuvConverter() = default;

// Returns true once the render thread is ready, also when it was already. Must be called in the
// application's thread, where Qt wants an offscreen surface to be created; elsewhere it returns
// false. After a failure it can be called again.
bool GlYuvConverter::start() {
  std::unique_lock<std::mutex> lock(d->mutex);
  if (d->running && d->built) return true;
  if (d->running) return false;
  if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) return false;
  d->surface = new QOffscreenSurface();
  d->surface->setFormat(QSurfaceFormat::defaultFormat());
  d->surface->create();
  if (!d->surface->isValid()) {
    delete d->surface;
    d->surface = nullptr;
    return false;
  }
  d->stop = false;
  d->built = false;
  d->failed = false;
  d->running = true;
  d->thread = std::thread([this] { d->run(); });
  // The wait gives up the mutex, which setUp and run need to report their result.
  d->idle.wait(lock, [this] { return d->built || d->failed; });
  if (d->failed) {
    lock.unlock();
    // After failing, the thread still runs tearDown; only after the join can the surface under its
    // context be deleted.
    d->thread.join();
    lock.lock();
    d->running = false;
    delete d->surface;
    d->surface = nullptr;
    return false;
  }
  // The clean-up is registered once, even if start runs again after the converter was stopped.
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    // The thread and its context go before the application object does.
    qAddPostRoutine([] {
      Impl* impl = GlYuvConverter::instance().d.get();
      {
        std::lock_guard<std::mutex> l(impl->mutex);
        if (!impl->running) return;
        impl->stop = true;
      }
      // A batch being drawn is finished first. The join comes before the surface is deleted, since
      // the thread's context uses it up to tearDown.
      impl->work.notify_all();
      impl->thread.join();
      std::lock_guard<std::mutex> l(impl->mutex);
      impl->running = false;
      impl->built = false;
      delete impl->surface;
      impl->surface = nullptr;
      // Nothing drawn any more: wake whoever waits for a picture.
      impl->pending.clear();
      // Jobs that were still waiting are dropped without a call of their done function.
      impl->inFlight.clear();
      impl->idle.notify_all();
    });
  }
  return true;
}

bool GlYuvConverter::ready() const {
  std::lock_guard<std::mutex> lock(d->mutex);
  return d->running && d->built;
}

QString GlYuvConverter::glVersion() const {
  std::lock_guard<std::mutex> lock(d->mutex);
  return d->version;
}
QString GlYuvConverter::glVendor() const {
  std::lock_guard<std::mutex> lock(d->mutex);
  return d->vendor;
}
QString GlYuvConverter::glRenderer() const {
  std::lock_guard<std::mutex> lock(d->mutex);
  return d->renderer;
}

// A job still waiting under the same key is overwritten, so a slow renderer skips pictures instead
// of piling them up, and the old job's done is not called. done runs in the render thread. When
// the converter is not running, the picture is dropped silently.
void GlYuvConverter::submit(const void* key, FrameBufferPtr picture, QSize size, Done done) {
  if (!picture) return;
  {
    std::lock_guard<std::mutex> lock(d->mutex);
    if (!d->running || !d->built) return;
    Job& job = d->pending[key];
    job.picture = std::move(picture);
    job.size = size;
    job.done = std::move(done);
    job.threePlanes = false;
    job.transient = false;
    job.playback = false;
  }
  d->work.notify_one();
}

// True from submit until the batch holding the job has ended, its done function included.
bool GlYuvConverter::busy(const void* key) const {
  std::lock_guard<std::mutex> lock(d->mutex);
  return d->pending.count(key) != 0 || d->inFlight.count(key) != 0;
}

// Returns false on a timeout and true at once for a key without work. Inside a done function it
// would wait for its own batch, whose keys stay in flight until all done functions have returned.
bool GlYuvConverter::waitFor(const void* key, int timeoutMs) {
  std::unique_lock<std::mutex> lock(d->mutex);
  return d->idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [&] { return d->pending.count(key) == 0 && d->inFlight.count(key) == 0; });
}

// Drops a waiting job without calling done and waits, with no time limit, for one being drawn.
// Afterwards the key's owner may go, provided nobody submits under it again. Calling this from a
// done function for a key of the running batch would deadlock.
void GlYuvConverter::forget(const void* key) {
  std::unique_lock<std::mutex> lock(d->mutex);
  d->pending.erase(key);
  d->idle.wait(lock, [&] { return d->inFlight.count(key) == 0; });
  if (d->running) {
    d->released.push_back(key);
    lock.unlock();
    d->work.notify_one();
  }
}

// Queues a one-off job and blocks the caller for it, 5 seconds at most. The image is null when
// there is no picture, the converter is not running or the job was not drawn in time.
QImage GlYuvConverter::convertNow(const FrameBufferPtr& picture, QSize size, bool threePlanes, Shader shader) {
  if (!picture) return QImage();
  struct Result {
    QImage image;
  } result;
  const void* key = &result;  // unique while this call waits
  {
    std::lock_guard<std::mutex> lock(d->mutex);
    if (!d->running || !d->built) return QImage();
    Job& job = d->pending[key];
    job.picture = picture;
    job.size = size;
    job.threePlanes = threePlanes;
    // The key is a stack address that a later call may get again, so its textures must not outlive
    // the batch.
    job.transient = true;
    job.playback = shader == Shader::Playback;
    job.done = [&result](const FrameBufferPtr&, const QImage& image) { result.image = image; };
  }
  d->work.notify_one();
  waitFor(key, 5000);
  std::lock_guard<std::mutex> lock(d->mutex);
  if (d->pending.erase(key) != 0) return QImage();  // timed out before it was drawn
  return result.image;
}

int64_t GlYuvConverter::batches() const {
  std::lock_guard<std::mutex> lock(d->mutex);
  return d->batches;
}
int64_t GlYuvConverter::pictures() const {
  std::lock_guard<std::mutex> lock(d->mutex);
  return d->pictures;
}

// ---- render thread ---------------------------------------------------------

bool GlYuvConverter::Impl::setUp() {
  // Created in the render thread, because a context belongs to the thread it is used in. A failure
  // below returns with things half made, and run then calls tearDown to remove them.
  context = new QOpenGLContext();
  context->setFormat(QSurfaceFormat::defaultFormat());
  if (!context->create() || !context->makeCurrent(surface)) {
    writeLog(3, "GlYuvConverter: no OpenGL context");
    return false;
  }
  gl = context->functions();
  auto text = [this](GLenum name) {
    const GLubyte* s = gl->glGetString(name);
    return s ? QString::fromLatin1(reinterpret_cast<const char*>(s)) : QString();
  };
  {
    std::lock_guard<std::mutex> lock(mutex);
    version = text(GL_VERSION);
    vendor = text(GL_VENDOR);
    renderer = text(GL_RENDERER);
  }
  if (!version.isEmpty()) writeLog(3, "GL_VERSION:%s.", version.toUtf8().constData());
  if (!vendor.isEmpty()) writeLog(3, "GL_VENDOR:%s.", vendor.toUtf8().constData());
  if (!renderer.isEmpty()) writeLog(3, "GL_RENDERER:%s.", renderer.toUtf8().constData());
  for (int style = 0; style < 4; ++style) {
    QByteArray fragment(style == 3 ? kPlaybackYuvFragmentShader : kLiveYuvFragmentShader);
    // Program 3 is the playback shader with layout 0, as 3 % 3 is 0. The replacement needs this
    // exact declaration in the shader source: with other text nothing is replaced, and no code
    // here sets the uniform.
    fragment.replace("uniform int iYuvStyle;", "const int iYuvStyle = " + QByteArray::number(style % 3) + ";");
    auto* program = new QOpenGLShaderProgram();
    // Stored before compiling, so that tearDown also finds a program that failed to build.
    programs[style] = program;
    if (!program->addShaderFromSourceCode(QOpenGLShader::Vertex, kYuvVertexShader)) {
      writeLog(3, "createProgram:loadShader m_vertexShader GL_VERTEX_SHADER failed");
      return false;
    }
    if (!program->addShaderFromSourceCode(QOpenGLShader::Fragment, fragment)) {
      writeLog(3, "createProgram:loadShader m_pixelShader GL_FRAGMENT_SHADER failed");
      return false;
    }
    if (!program->link()) {
      writeLog(3, "setupGraphics:m_program createProgram failed");
      return false;
    }
    positionAttrib[style] = program->attributeLocation("vPosition");
    texCoordAttrib[style] = program->attributeLocation("textureCoords");
    program->bind();
    // These unit numbers must agree with the ones upload binds its planes to.
    program->setUniformValue("yTexture", 0);
    program->setUniformValue("uTexture", 1);
    program->setUniformValue("vTexture", 2);
    program->release();
  }
  gl->glGenFramebuffers(1, &fbo);
  gl->glGenTextures(1, &atlas);
  return ensureAtlas(512);
}

void GlYuvConverter::Impl::tearDown() {
  // OpenGL objects can be deleted only while the context is current, so they go before
  // doneCurrent. If the context never came up, gl is null and only the context object is deleted.
  if (context && gl) {
    for (auto& t : textures) gl->glDeleteTextures(3, t.second.tex);
    textures.clear();
    if (fbo) gl->glDeleteFramebuffers(1, &fbo);
    if (atlas) gl->glDeleteTextures(1, &atlas);
    fbo = atlas = 0;
    for (auto*& program : programs) {
      delete program;
      program = nullptr;
    }
    context->doneCurrent();
  }
  delete context;
  context = nullptr;
  gl = nullptr;
}

// Makes the atlas at least this high. The height doubles from 512, so 700 gives 1024; it never
// shrinks, and small changes between batches need no new storage. Above the limit it returns false
// and leaves the present atlas as it is.
bool GlYuvConverter::Impl::ensureAtlas(int height) {
  if (height <= atlasHeight) return true;
  int h = std::max(atlasHeight, 512);
  while (h < height) h *= 2;
  if (h > kMaxAtlasHeight) return false;
  gl->glBindTexture(GL_TEXTURE_2D, atlas);
  gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kAtlasWidth, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, atlas, 0);
  const bool ok = gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (!ok) writeLog(3, "GlYuvConverter: atlas framebuffer incomplete");
  // After a failure the height is 0, so the next call tries again instead of taking the atlas as
  // usable.
  atlasHeight = ok ? h : 0;
  return ok;
}

void GlYuvConverter::Impl::freeTextures(const void* key) {
  auto it = textures.find(key);
  // Normal for a key that was forgotten before its first picture was drawn.
  if (it == textures.end()) return;
  gl->glDeleteTextures(3, it->second.tex);
  textures.erase(it);
}

// Copies the planes of p into the textures of one key. Returns false, without touching OpenGL,
// when the buffer holds fewer bytes than its size and layout call for: 1920x1080 needs 2073600 for
// luma and 1036800 for chroma.
bool GlYuvConverter::Impl::upload(TextureSet& set, const FrameBuffer& p, int style, QSize shown) {
  const int w = p.width, h = p.height;
  const int64_t luma = int64_t(w) * h;
  const int64_t need = style == 0 ? luma + int64_t(w) * (h / 2) : luma + 2 * int64_t(w / 2) * (h / 2);
  if (!p.data || w <= 0 || h <= 0 || need > p.used) return false;
  if (!set.tex[0]) {
    gl->glGenTextures(3, set.tex);
    for (GLuint t : set.tex) {
      gl->glBindTexture(GL_TEXTURE_2D, t);
      // Clamping keeps the linear filter from mixing in the opposite edge at the picture's border.
      gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
  }
  // Shown at less than half its size, a picture is sampled at the nearest
  // texel: without mipmaps the linear filter then blurs no better, and it
  // costs a software rasteriser four reads per texel.
  const GLint minFilter = shown.width() * 2 < w && shown.height() * 2 < h ? GL_NEAREST : GL_LINEAR;
  // Both sides must be below half: 1920x1080 shown at 640x360 uses the nearest texel, at exactly
  // 960x540 still the linear filter.
  if (set.minFilter != minFilter) {
    for (GLuint t : set.tex) {
      gl->glBindTexture(GL_TEXTURE_2D, t);
      gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    }
    set.minFilter = minFilter;
  }
  // Storage is made when the size or layout changes; otherwise the planes are
  // written into the textures the view already has.
  const bool same = set.width == w && set.height == h && set.style == style;
  const uchar* base = reinterpret_cast<const uchar*>(p.data);
  auto put = [&](int unit, GLenum format, int tw, int th, const uchar* pixels) {
    gl->glActiveTexture(GL_TEXTURE0 + unit);
    gl->glBindTexture(GL_TEXTURE_2D, set.tex[unit]);
    if (same)
      gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tw, th, format, GL_UNSIGNED_BYTE, pixels);
    else
      gl->glTexImage2D(GL_TEXTURE_2D, 0, format, tw, th, 0, format, GL_UNSIGNED_BYTE, pixels);
  };
  // The planes have no padding at the row ends, and chroma rows may have a length that is no
  // multiple of the default alignment of 4.
  gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  put(0, GL_LUMINANCE, w, h, base);
  if (style == 0) {
    put(1, GL_LUMINANCE_ALPHA, w / 2, h / 2, base + luma);
  } else {
    // In the buffer V follows luma and U follows V, at 5/4 of the luma size. For 1920x1080, V
    // starts at 2073600 and U at 2592000. The texture units have them the other way round, U on 1
    // and V on 2.
    put(1, GL_LUMINANCE, w / 2, h / 2, base + ((luma * 5) >> 2));
    put(2, GL_LUMINANCE, w / 2, h / 2, base + luma);
  }
  gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  set.width = w;
  set.height = h;
  set.style = style;
  return true;
}

// Works in passes: place the pictures, draw them, read them back, then answer. It runs without the
// mutex, so callers can queue new jobs meanwhile. A job whose picture cannot be drawn or read is
// still answered, with a null image.
void GlYuvConverter::Impl::drawBatch(std::map<const void*, Job>& batch) {
  struct Placed {
    const void* key;
    Job* job;
    int x, y, w, h;
  };
  std::vector<Placed> placed;
  int x = 0, y = 0, rowH = 0;
  for (auto& entry : batch) {
    Job& job = entry.second;
    const FrameBuffer& p = *job.picture;
    int w = job.size.width(), h = job.size.height();
    if (w <= 0 || h <= 0) {
      w = p.width;
      h = p.height;
    }
    w = std::min(w, kAtlasWidth);
    h = std::min(h, kMaxAtlasHeight);
    if (w <= 0 || h <= 0) continue;
    // Pictures fill a row from left to right, and a row is as high as its tallest picture. Three
    // of 1000x500 land at (0, 0), (1000, 0) and (0, 500), because 2000 + 1000 exceeds 2048; that
    // uses 1000 lines of a 1024 line atlas.
    if (x + w > kAtlasWidth) {
      x = 0;
      y += rowH;
      rowH = 0;
    }
    placed.push_back({entry.first, &job, x, y, w, h});
    x += w;
    rowH = std::max(rowH, h);
  }
  const int usedH = y + rowH;
  std::vector<QImage> images(placed.size());
  if (!placed.empty() && ensureAtlas(usedH)) {
    gl->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl->glDisable(GL_BLEND);
    gl->glDisable(GL_DEPTH_TEST);
    gl->glDisable(GL_SCISSOR_TEST);
    std::vector<bool> drawn(placed.size(), false);
    // The program whose attributes are set, so that a run of pictures with the same layout sets
    // them once.
    int bound = -1;
    for (size_t i = 0; i < placed.size(); ++i) {
      const Placed& pl = placed[i];
      const FrameBuffer& p = *pl.job->picture;
      int style = p.format;
      // Makes layout 2 be drawn as layout 1; interleaved chroma stays as it is.
      if (pl.job->threePlanes && style != 0) style = 1;
      if (style != 0 && style != 1 && style != 2) continue;
      if (!upload(textures[pl.key], p, style, QSize(pl.w, pl.h))) continue;
      // Changed only after upload: 3 selects a program, it is not a layout of the data.
      if (style == 0 && pl.job->playback) style = 3;
      if (bound != style) {
        if (bound >= 0) {
          gl->glDisableVertexAttribArray(static_cast<GLuint>(positionAttrib[bound]));
          gl->glDisableVertexAttribArray(static_cast<GLuint>(texCoordAttrib[bound]));
        }
        programs[style]->bind();
        const GLuint pos = static_cast<GLuint>(positionAttrib[style]), tex = static_cast<GLuint>(texCoordAttrib[style]);
        gl->glVertexAttribPointer(pos, 2, GL_FLOAT, GL_FALSE, 0, kFlippedPositions);
        gl->glEnableVertexAttribArray(pos);
        gl->glVertexAttribPointer(tex, 2, GL_FLOAT, GL_FALSE, 0, kTexCoords);
        gl->glEnableVertexAttribArray(tex);
        bound = style;
      }
      // upload() left unit 2 or 1 active; the draw samples units 0 to 2.
      gl->glViewport(pl.x, pl.y, pl.w, pl.h);
      gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      drawn[i] = true;
    }
    if (bound >= 0) {
      gl->glDisableVertexAttribArray(static_cast<GLuint>(positionAttrib[bound]));
      gl->glDisableVertexAttribArray(static_cast<GLuint>(texCoordAttrib[bound]));
      programs[bound]->release();
    }
    gl->glActiveTexture(GL_TEXTURE0);
    // Each picture is read back straight into its image (rows of an RGB32
    // image have no padding): no copy of the batch on the way.
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // BGRA is the byte order of RGB32 on little-endian machines and needs no further work, but not
    // every driver can read it back. After an error the picture is read again as RGBA with red and
    // blue swapped, and the rest of the batch goes that way directly.
    bool bgra = true;
    for (size_t i = 0; i < placed.size(); ++i) {
      if (!drawn[i]) continue;
      const Placed& pl = placed[i];
      QImage image(pl.w, pl.h, QImage::Format_RGB32);
      if (image.isNull()) continue;
      if (bgra) {
        gl->glReadPixels(pl.x, pl.y, pl.w, pl.h, GL_BGRA, GL_UNSIGNED_BYTE, image.bits());
        bgra = gl->glGetError() == GL_NO_ERROR;
      }
      if (!bgra) {
        gl->glReadPixels(pl.x, pl.y, pl.w, pl.h, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
        uint8_t* px = image.bits();
        for (qsizetype k = 0; k < image.sizeInBytes(); k += 4) std::swap(px[k], px[k + 2]);
      }
      images[i] = image;
    }
    gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  for (size_t i = 0; i < placed.size(); ++i) {
    Job& job = *placed[i].job;
    // Called before the key leaves inFlight, so whoever waits for the key wakes only after done
    // has returned.
    if (job.done) job.done(job.picture, images[i]);
    if (job.transient) freeTextures(placed[i].key);
  }
  // Jobs that could not be placed still answer (with no image).
  for (auto& entry : batch) {
    const bool wasPlaced = std::any_of(placed.begin(), placed.end(), [&](const Placed& p) { return p.key == entry.first; });
    if (!wasPlaced && entry.second.done) entry.second.done(entry.second.picture, QImage());
  }
}

// The render thread from start to end. It reports the result of setUp, then takes and draws
// batches until it is told to stop, and removes its OpenGL objects itself.
void GlYuvConverter::Impl::run() {
  pthread_setname_np(pthread_self(), "render-gl");
  const bool ok = setUp();
  {
    std::lock_guard<std::mutex> lock(mutex);
    built = ok;
    failed = !ok;
  }
  idle.notify_all();
  if (!ok) {
    tearDown();
    return;
  }
  for (;;) {
    std::map<const void*, Job> batch;
    std::vector<const void*> toFree;
    {
      std::unique_lock<std::mutex> lock(mutex);
      work.wait(lock, [this] { return stop || !pending.empty() || !released.empty(); });
      // Stopping comes before waiting jobs, which are left in pending for the clean-up in start to
      // drop.
      if (stop) break;
      // Takes everything that waits in one go; what is submitted during the drawing forms the next
      // batch.
      batch.swap(pending);
      toFree.swap(released);
      // Marked under the same lock as the swap, so busy and waitFor never find a taken job in
      // neither set.
      for (auto& entry : batch) inFlight.insert(entry.first);
    }
    // Freed before drawing, so a key that was forgotten and then used again begins with new
    // textures.
    for (const void* key : toFree) freeTextures(key);
    if (!batch.empty()) drawBatch(batch);
    {
      std::lock_guard<std::mutex> lock(mutex);
      inFlight.clear();
      // Waking up just to free textures is not counted as a batch. pictures counts the jobs taken,
      // drawn or not.
      if (!batch.empty()) {
        ++batches;
        pictures += static_cast<int64_t>(batch.size());
      }
    }
    idle.notify_all();
  }
  tearDown();
}
