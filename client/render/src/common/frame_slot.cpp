/*
 * Passes pictures between threads, queues snapshot requests and writes the snapshots to disk.
 * FrameSlot holds the newest picture and SnapshotRequests the paths asked for, each behind its own
 * mutex. saveSnapshot writes the raw bytes or an encoded image, and both ways end in
 * saveFileWhole, which gives a file its name only once its content is complete. A clock that can
 * be replaced and the lookup of the waiting animation complete the helpers.
 */
#include "render/frame_slot.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMutexLocker>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "core/globals.h"
#include "core/memory_ctrl.h"
#include "os/own_files.h"
#include "widgets/skin.h"

FrameBufferPtr makeFrameBuffer(const YuvFrameInfo* frame, int format, int step) {
  if (!frame) return nullptr;
  // The deleter frees the pixel data before the object, also for a buffer given up below because
  // the copy produced nothing.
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
  // The step is at most 4 and leaves the reduced picture no smaller than the area. It then drops
  // until both reduced sides are even, as half-size chroma needs: 1366x768 for 320x180 starts at
  // 4, but 341, 455 and 683 are odd, so the result is 1.
  int step = std::min({pictureW / areaW, pictureH / areaH, 4});
  while (step > 1 && ((pictureW / step) % 2 != 0 || (pictureH / step) % 2 != 0)) --step;
  return std::max(step, 1);
}

// Returns 1 for three planes and 0 for interleaved chroma, which shows in an unused third pitch.
// No frame, or a missing luma or chroma pitch, counts as 1.
int yuvStyleOf(const YuvFrameInfo* frame) {
  if (!frame) return 1;
  return (frame->pitch[2] != 0 || frame->pitch[0] <= 0 || frame->pitch[1] <= 0) ? 1 : 0;
}

// The newest picture wins: one that was not taken yet is replaced. A null frame is stored too and
// also counts as new.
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

// The picture stays in the slot and is shared with the caller, so a second call returns the same
// one with wasNew false.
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

void SnapshotRequests::ask(const QString& path, SnapshotFolder folder) {
  QMutexLocker lock(&m_mutex);
  m_requests.append({path, std::move(folder)});
  m_waiting = true;
}

QList<SnapshotRequests::Request> SnapshotRequests::takeRequests() {
  QMutexLocker lock(&m_mutex);
  QList<Request> requests;
  // Swapping under the mutex gives each request to exactly one caller, and m_waiting is cleared in
  // the same step.
  requests.swap(m_requests);
  m_waiting = false;
  return requests;
}

QStringList SnapshotRequests::takeAll() {
  QStringList paths;
  for (const Request& r : takeRequests()) paths.append(r.path);
  return paths;
}

// Empties the whole queue but returns only the paths that are not raw dumps; the .yuv requests are
// dropped without being reported.
QStringList SnapshotRequests::takeAllUnanswered() {
  QStringList paths = takeAll();
  paths.erase(std::remove_if(paths.begin(), paths.end(), &SnapshotRequests::isRawDump), paths.end());
  return paths;
}

bool SnapshotRequests::isRawDump(const QString& path) {
  return QFileInfo(path).suffix().compare(QLatin1String("yuv"), Qt::CaseInsensitive) == 0;
}

SnapshotFailure snapshotFailureOf(int error) {
  switch (error) {
    case ENOSPC:
    // An exceeded quota or file size limit is reported like a full disk.
    case EDQUOT:
    case EFBIG:
      return SnapshotFailure::DiskFull;
    case ENOENT:
    case ENOTDIR:
      return SnapshotFailure::FolderMissing;
    case EACCES:
    case EPERM:
    case EROFS:
      return SnapshotFailure::NotWritable;
    default:
      return SnapshotFailure::WriteFailed;
  }
}

QString snapshotFailureText(SnapshotFailure failure) {
  switch (failure) {
    case SnapshotFailure::NoPicture:
      return QCoreApplication::translate("SnapshotFailure", "There is no picture to capture yet.");
    case SnapshotFailure::FolderMissing:
      return QCoreApplication::translate("SnapshotFailure", "The picture folder does not exist.");
    case SnapshotFailure::NotWritable:
      return QCoreApplication::translate("SnapshotFailure", "The picture folder cannot be written to.");
    case SnapshotFailure::DiskFull:
      return QCoreApplication::translate("SnapshotFailure", "The disk is full.");
    case SnapshotFailure::WriteFailed:
      return QCoreApplication::translate("SnapshotFailure", "The picture could not be written.");
    case SnapshotFailure::Unknown:
      break;
  }
  // Unknown has no text, so callers get an empty string for it.
  return QString();
}

namespace {
bool failWith(SnapshotFailure* failure, SnapshotFailure why) {
  if (failure) *failure = why;
  return false;
}
}  // namespace

// Called with the wanted path when the data is on disk but the file has no final name yet. There
// is no lock, so set it while no save is running.
std::function<void(const QString& path)>& snapshotBeforePublish() {
  static std::function<void(const QString&)> hook;
  return hook;
}

void registerSavedFileType() {
  // The static initialiser registers the type once, however often this is called. Qt needs the
  // name to carry a SavedFile through queued signals.
  static const int id = qRegisterMetaType<SavedFile>("SavedFile");
  (void)id;
}

// A folderFd of 0 or more is used as the target folder and stays open; with a negative one the
// folder of path is opened for this call. saved is filled in on success only, and its path may
// differ from the one asked for.
bool saveFileWhole(const QString& path, const QByteArray& bytes, SnapshotFailure* failure, SavedFile* saved,
                   int folderFd) {
  // Plain system calls on a descriptor of the folder: every byte is checked
  // (a write that stops short on a full disk is a failure, which a buffered
  // file does not always report), the data synced, and only then is the
  // file given its name, one that nothing else has.
  namespace own = os::ownfiles;
  const QFileInfo info(path);
  const QString name = info.fileName();
  if (path.isEmpty() || name.isEmpty()) return failWith(failure, SnapshotFailure::WriteFailed);
  const QString folder = info.path();
  int error = 0;
  own::Fd opened;
  if (folderFd < 0) {
    opened = own::openFolder(folder, &error);
    if (!opened.ok()) return failWith(failure, snapshotFailureOf(error));
  }
  const int at = folderFd >= 0 ? folderFd : opened.get();
  static std::atomic<unsigned> serial{0};
  // Process id and counter keep simultaneous saves apart: the third save of process 4711 for
  // shot.png tries .shot.png.part-4711-3.
  const QString tempName = QStringLiteral(".%1.part-%2-%3").arg(name).arg(::getpid()).arg(++serial);
  own::NewFile temp = own::createFree(at, own::numbered(tempName), 0644, 100);
  if (!temp.fd.ok()) return failWith(failure, snapshotFailureOf(temp.error != 0 ? temp.error : EEXIST));
  const char* data = bytes.constData();
  qint64 left = bytes.size();
  // write may take only part of the data, so the loop moves on by what was taken; an interrupted
  // call is repeated.
  while (error == 0 && left > 0) {
    const ssize_t n = ::write(temp.fd.get(), data, static_cast<size_t>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;  // a write that takes nothing: no room left
      break;
    }
    data += n;
    left -= n;
  }
  // Synced before the name is given, so that a write error which shows up late still counts as a
  // failure.
  if (error == 0 && ::fsync(temp.fd.get()) != 0) error = errno;
  temp.fd.reset();
  const auto dropTemp = [&] {
    // Ours by the identity its descriptor gave: removed only while it is.
    own::actOnOwnFile(at, temp.name, temp.st.st_dev, temp.st.st_ino);
  };
  if (error != 0) {
    dropTemp();
    return failWith(failure, snapshotFailureOf(error));
  }
  if (const auto& hook = snapshotBeforePublish()) hook(path);
  QString why;
  const QString got = own::publishFree(at, temp.name, temp.st, own::numbered(name), &why);
  if (got.isEmpty()) {
    // publishFree has taken the temporary file away again.
    qWarning("snapshot: %s could not be given a name: %s", qUtf8Printable(path), qUtf8Printable(why));
    return failWith(failure, SnapshotFailure::WriteFailed);
  }
  // publishFree may have chosen a numbered name because the wanted one was taken. Device and inode
  // are those of the temporary file, so they fit only as long as publishing keeps the same inode.
  if (saved) {
    saved->path = got == name ? path : QDir(folder).filePath(got);
    saved->dev = static_cast<quint64>(temp.st.st_dev);
    saved->ino = static_cast<quint64>(temp.st.st_ino);
  }
  return true;
}

bool saveImageWhole(const QImage& image, const QString& path, SnapshotFailure* failure, const char* format,
                    SavedFile* saved, int folderFd) {
  if (image.isNull()) return failWith(failure, SnapshotFailure::NoPicture);
  if (path.isEmpty()) return failWith(failure, SnapshotFailure::WriteFailed);
  // The image is encoded in memory first, so a failed encoding leaves nothing in the folder.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QByteArray named = QFileInfo(path).suffix().toLatin1();
  // The suffix of the path decides the format; the argument counts only when there is none.
  if (named.isEmpty() && format) named = format;
  if (!image.save(&buffer, named.isEmpty() ? nullptr : named.constData()))
    return failWith(failure, SnapshotFailure::WriteFailed);
  buffer.close();
  return saveFileWhole(path, bytes, failure, saved, folderFd);
}

bool saveSnapshot(const FrameBuffer& picture, const QString& path, bool* rawDump, SnapshotFailure* failure,
                  SavedFile* saved, int folderFd) {
  const bool raw = SnapshotRequests::isRawDump(path);
  // Set before the checks, so the caller knows the kind of request even when saving fails.
  if (rawDump) *rawDump = raw;
  if (path.isEmpty()) return failWith(failure, SnapshotFailure::WriteFailed);
  if (!picture.data || picture.used <= 0) return failWith(failure, SnapshotFailure::NoPicture);
  // fromRawData does not copy; the picture must stay alive and unchanged until the write returns.
  if (raw) return saveFileWhole(path, QByteArray::fromRawData(picture.data, picture.used), failure, saved, folderFd);
  char* rgb = nullptr;
  QImage image = picture.toImage(&rgb, false);
  const bool ok = saveImageWhole(image, path, failure, nullptr, saved, folderFd);
  // The image may still use the rgb buffer, so it is dropped before that memory is freed.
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
    // Copied under the lock but called outside it, so a clock that itself calls setRenderClock
    // cannot deadlock.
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
  // The main window's skin is the fallback. Its file is not checked, so the returned path may not
  // exist.
  if (!QFileInfo::exists(path))
    path = skin::file(installDirPath(), QString::fromLatin1(skin::kMainWindow), QStringLiteral("wait.gif"));
  return path;
}
