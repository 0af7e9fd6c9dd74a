#include "render/frame_slot.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <mutex>

#include "core/globals.h"
#include "core/memory_ctrl.h"
#include "widgets/skin.h"

FrameBufferPtr makeFrameBuffer(const YuvFrameInfo* frame, int format) {
  if (!frame) return nullptr;
  FrameBufferPtr buffer(new FrameBuffer(), [](FrameBuffer* b) {
    b->releaseData();
    delete b;
  });
  buffer->copyFrame(frame, format);
  if (!buffer->data || buffer->used <= 0) return nullptr;
  return buffer;
}

int yuvStyleOf(const YuvFrameInfo* frame) {
  if (!frame) return 1;
  return (frame->pitch[2] != 0 || frame->pitch[0] <= 0 || frame->pitch[1] <= 0) ? 1 : 0;
}

void FrameSlot::put(FrameBufferPtr frame) {
  FrameBufferPtr old;
  {
    QMutexLocker lock(&m_mutex);
    old.swap(m_pending);
    m_pending = std::move(frame);
    m_hasNew = true;
  }
  // old is released here, outside the lock.
}

FrameBufferPtr FrameSlot::take(bool* wasNew) {
  QMutexLocker lock(&m_mutex);
  if (wasNew) *wasNew = m_hasNew;
  m_hasNew = false;
  return m_pending;
}

void FrameSlot::clearNew() {
  QMutexLocker lock(&m_mutex);
  m_hasNew = false;
}

FrameBufferPtr FrameSlot::current() const {
  QMutexLocker lock(&m_mutex);
  return m_pending;
}

bool FrameSlot::hasNew() const {
  QMutexLocker lock(&m_mutex);
  return m_hasNew;
}

bool saveSnapshot(const FrameBuffer& picture, const QString& path, bool* rawDump) {
  const bool raw = QFileInfo(path).suffix().compare(QLatin1String("yuv"), Qt::CaseInsensitive) == 0;
  if (rawDump) *rawDump = raw;
  if (path.isEmpty() || !picture.data || picture.used <= 0) return false;
  if (raw) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const qint64 n = file.write(picture.data, picture.used);
    file.close();
    return n == picture.used;
  }
  char* rgb = nullptr;
  QImage image = picture.toImage(&rgb, false);
  const bool ok = !image.isNull() && image.save(path);
  image = QImage();
  if (rgb) CMemoryCtrl::getInstance()->freeMem(rgb);
  return ok;
}

namespace {
std::mutex g_clockMutex;
std::function<qint64()> g_clock;
}  // namespace

qint64 renderNowMs() {
  std::function<qint64()> clock;
  {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    clock = g_clock;
  }
  return clock ? clock() : QDateTime::currentMSecsSinceEpoch();
}

void setRenderClock(std::function<qint64()> clock) {
  std::lock_guard<std::mutex> lock(g_clockMutex);
  g_clock = std::move(clock);
}

QString waitMoviePath(const char* skinFolder) {
  skin::ensureResources();
  QString path = skin::file(installDirPath(), QString::fromLatin1(skinFolder), QStringLiteral("wait.gif"));
  if (!QFileInfo::exists(path))
    path = skin::file(installDirPath(), QString::fromLatin1(skin::kMainWindow), QStringLiteral("wait.gif"));
  return path;
}
