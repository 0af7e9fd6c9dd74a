#include "render/frame_slot.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMutexLocker>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "core/globals.h"
#include "core/memory_ctrl.h"
#include "widgets/skin.h"

FrameBufferPtr makeFrameBuffer(const YuvFrameInfo* frame, int format, int step) {
  if (!frame) return nullptr;
  FrameBufferPtr buffer(new FrameBuffer(), [](FrameBuffer* b) {
    b->releaseData();
    delete b;
  });
  buffer->copyFrame(frame, format, step);
  if (!buffer->data || buffer->used <= 0) return nullptr;
  return buffer;
}

int pictureStep(int pictureW, int pictureH, int areaW, int areaH) {
  if (areaW <= 0 || areaH <= 0 || pictureW <= 0 || pictureH <= 0) return 1;
  int step = std::min({pictureW / areaW, pictureH / areaH, 4});
  while (step > 1 && ((pictureW / step) % 2 != 0 || (pictureH / step) % 2 != 0)) --step;
  return std::max(step, 1);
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

void SnapshotRequests::ask(const QString& path) {
  QMutexLocker lock(&m_mutex);
  m_paths.append(path);
  m_waiting = true;
}

QStringList SnapshotRequests::takeAll() {
  QMutexLocker lock(&m_mutex);
  QStringList paths;
  paths.swap(m_paths);
  m_waiting = false;
  return paths;
}

QStringList SnapshotRequests::takeAllUnanswered() {
  QStringList paths = takeAll();
  paths.erase(std::remove_if(paths.begin(), paths.end(), &SnapshotRequests::isRawDump), paths.end());
  return paths;
}

bool SnapshotRequests::isRawDump(const QString& path) {
  return QFileInfo(path).suffix().compare(QLatin1String("yuv"), Qt::CaseInsensitive) == 0;
}

bool saveFileWhole(const QString& path, const QByteArray& bytes) {
  // Plain system calls: every byte is checked (a write that stops short on a
  // full disk is a failure, which a buffered file does not always report),
  // then the data is synced and the temporary file renamed over path.
  if (path.isEmpty()) return false;
  const QByteArray target = QFile::encodeName(path);
  QByteArray temp = target + ".part-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  const char* data = bytes.constData();
  qint64 left = bytes.size();
  while (ok && left > 0) {
    const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    data += n;
    left -= n;
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::fchmod(fd, 0644) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(temp.constData(), target.constData()) != 0) ok = false;
  if (!ok) ::unlink(temp.constData());
  return ok;
}

bool saveImageWhole(const QImage& image, const QString& path) {
  if (image.isNull() || path.isEmpty()) return false;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const QByteArray format = QFileInfo(path).suffix().toLatin1();
  if (!image.save(&buffer, format.isEmpty() ? nullptr : format.constData())) return false;
  buffer.close();
  return saveFileWhole(path, bytes);
}

bool saveSnapshot(const FrameBuffer& picture, const QString& path, bool* rawDump) {
  const bool raw = SnapshotRequests::isRawDump(path);
  if (rawDump) *rawDump = raw;
  if (path.isEmpty() || !picture.data || picture.used <= 0) return false;
  if (raw) return saveFileWhole(path, QByteArray::fromRawData(picture.data, picture.used));
  char* rgb = nullptr;
  QImage image = picture.toImage(&rgb, false);
  const bool ok = saveImageWhole(image, path);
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
