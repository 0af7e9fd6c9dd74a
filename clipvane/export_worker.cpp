#include "export_worker.h"

#include <QCoreApplication>
#include <QDir>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "globals.h"
#include "log.h"
#include "my_event.h"
#include "os/own_files.h"
#include "os/time_text.h"
#include "vidaplay/annexb.h"

namespace {

const Mp4Api kRealMp4 = {&Mp4WriterCreate, &Mp4WriterWriteFrame, &Mp4WriterClose, &Mp4WriterWritePreparedVideo};
const Mp4Api* g_mp4 = &kRealMp4;

int renameNoReplace(const char* from, const char* to) {
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}
int createNew(const char* to) {
  return ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
}
const PublishCalls kRealPublish = {&renameNoReplace, &::link, &createNew};
const PublishCalls* g_publish = &kRealPublish;

// State of the running export; one export at a time. Guarded by g_stateMutex,
// which the frame callback holds while it works.
struct ExportState {
  int exportId = 0;           // the events' export number
  bool active = false;        // between a successful start and the stop
  bool finished = false;      // the end or a failure was reported: later frames are ignored
  QString saveDir;
  QString prefix;             // "Gun_Channel_" / "Ball_Channel_" on two-channel cards
  int channel = 0;
  int splitTime = 1800;
  int splitStartTime = 0;
  int rangeEnd = 0;           // the last second of the export's range
  bool mp4Created = false;
  // The open file is written under partPath and takes finalPath once closed,
  // so a file under an export's own name is always a finished one.
  QString partPath, finalPath;
  QString wantedPath;  // finalPath before any number was added
  int partLockFd = -1;  // holds the flock on the part file while it is written
  int lastVideoFrameType = 0;
  int fileFrames = 0;          // frames the writer took into the open file
  int writeFailedCount = 0;    // frames refused in a row
  int lastProgressTime = 0;
  bool anyFile = false;
  RecReaderHandle reader = nullptr;
  // Frames the writer refused (the file went on without them): their times.
  int refusedFrames = 0;
  int refusedFirst = 0, refusedLast = 0;
  // After a split: the splitting frame and the start of the file it closed.
  bool awaitingSeek = false;
  int splitShowTime = 0;
  uint64_t splitTimestamp = 0;
  int previousFileStart = 0;
};

// How far past its split length a file is taken to run: it ends at the first
// key frame after that, and a key frame gap later in the recording may be
// far longer than any seen so far.
constexpr int kLongestKeyGap = 3600;

std::mutex g_stateMutex;
ExportState g_state;

// Called on the export thread or under g_stateMutex.
void post(int type, int param2, int param1 = 0) {
  if (!g_mainWindow) return;
  auto* ev = new MyEvent(type, param1, param2);
  ev->m_exportId = g_state.exportId;
  QCoreApplication::postEvent(g_mainWindow, ev, 0);
}

// Frames travel from the reader's delivery thread to the writer thread through
// a bounded queue, so reading (with its CRC checks) runs alongside the MP4
// write and the audio encode instead of taking turns with them. Video frames
// are made ready for the file on the reader's side (their units sized, the
// key picture found) when the writer takes them so; the writer only stores them.
struct QueuedFrame {
  int status = ZELREC_CB_FRAME;
  bool hasFrame = false;
  RecFrameInfo info{};
  std::vector<uint8_t> data;
  bool prepared = false;            // the frame is in video, not in data
  quillmp4::PreparedVideo video;
  size_t bytes = 0;                 // what the frame holds in the queue
};

class FrameQueue {
 public:
  // The reader waits while this many frames, or this many bytes, are queued
  // (a single larger frame still passes when the queue is empty).
  static constexpr size_t kMaxFrames = 256;
  static constexpr size_t kMaxBytes = 32u << 20;

  // Accepting frames again, nothing queued.
  void reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    recycleAllLocked();
    m_open = true;
    m_quit = false;
  }

  // Refuses further frames and drops what is queued; a reader waiting for room
  // returns at once.
  void refuse() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = false;
    recycleAllLocked();
    m_room.notify_all();
  }

  // Ends the writer's wait for good (the queue refuses frames as well).
  void quit() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = false;
    m_quit = true;
    recycleAllLocked();
    m_room.notify_all();
    m_ready.notify_all();
  }

  // Reader side: copies the frame in, waiting for room. False when the queue
  // refuses frames.
  // One thread pushes (the reader's); the frame is copied or made ready
  // outside the lock, so the writer takes frames meanwhile.
  bool push(const RecFrameInfo* f, int status, bool prepareVideo) {
    const size_t length = f && f->pFrameData && f->iFrameLen > 0 ? size_t(f->iFrameLen) : 0;
    QueuedFrame item;
    item.status = status;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      ++m_readersWaiting;
      m_room.wait(lock, [&] {
        return !m_open || m_items.empty() || (m_items.size() < kMaxFrames && m_bytes + length <= kMaxBytes);
      });
      --m_readersWaiting;
      if (!m_open) return false;
      if (f && !m_spare.empty()) {
        item.data = std::move(m_spare.back());
        m_spare.pop_back();
      }
    }
    if (f) {
      item.hasFrame = true;
      item.info = *f;
      const bool video = f->iFrameType == 1 || f->iFrameType == 2;
      if (prepareVideo && video && length > 0) {
        item.prepared = true;
        item.video.data.swap(item.data);
        quillmp4::Mp4Writer::prepareVideo(f->pFrameData, length,
                                          f->iFrameType == 2 ? vidaplay::VideoCodec::H265 : vidaplay::VideoCodec::H264,
                                          &item.video);
        item.info.pFrameData = item.video.data.data();
        item.bytes = item.video.data.size();
      } else {
        item.data.assign(f->pFrameData, f->pFrameData + length);
        item.info.pFrameData = item.data.data();
        item.bytes = length;
      }
      item.info.iFrameLen = int32_t(length);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open) {
      recycleLocked(std::move(item.data));
      recycleLocked(std::move(item.video.data));
      return false;
    }
    m_bytes += item.bytes;
    const bool wasEmpty = m_items.empty();
    m_items.push_back(std::move(item));
    if (wasEmpty) m_ready.notify_one();  // the writer waits only on an empty queue
    return true;
  }

  // Writer side: the next frame, or false once the queue quits.
  bool pop(QueuedFrame* out) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_ready.wait(lock, [&] { return m_quit || !m_items.empty(); });
    if (m_quit) return false;
    recycleLocked(std::move(out->data));
    recycleLocked(std::move(out->video.data));
    *out = std::move(m_items.front());
    m_items.pop_front();
    m_bytes -= out->bytes;
    // A waiting reader is woken once the queue is down to half, not for every
    // frame taken, so a full queue does not turn into a wake-up per frame.
    if (m_readersWaiting && (m_items.empty() || (m_items.size() <= kMaxFrames / 2 && m_bytes <= kMaxBytes / 2)))
      m_room.notify_all();
    return true;
  }

 private:
  void recycleLocked(std::vector<uint8_t>&& buffer) {
    if (buffer.capacity() && m_spare.size() < kMaxFrames + 2) {
      buffer.clear();
      m_spare.push_back(std::move(buffer));
    }
  }
  void recycleAllLocked() {
    for (QueuedFrame& item : m_items) {
      recycleLocked(std::move(item.data));
      recycleLocked(std::move(item.video.data));
    }
    m_items.clear();
    m_bytes = 0;
  }

  std::mutex m_mutex;
  std::condition_variable m_room;   // the reader waits for room
  std::condition_variable m_ready;  // the writer waits for a frame
  int m_readersWaiting = 0;
  std::deque<QueuedFrame> m_items;
  std::vector<std::vector<uint8_t>> m_spare;
  size_t m_bytes = 0;
  bool m_open = false;
  bool m_quit = false;
};

FrameQueue g_queue;

// Ends the export with one event; the window stops it in answer. Frames the
// reader still delivers are refused from here on.
void finish(int type, int param2 = 0, int param1 = 0) {
  g_state.finished = true;
  g_queue.refuse();
  post(type, param2, param1);
}

const char kPartSuffix[] = ".part";

// Whether a segment of the channel that records sound lies in from..to.
bool soundWithin(int channel, int from, int to) {
  const QDate last = QDateTime::fromSecsSinceEpoch(to).date();
  for (QDate day = QDateTime::fromSecsSinceEpoch(from).date(); day.isValid() && day <= last; day = day.addDays(1)) {
    RecSegInfo* head = nullptr;
    int count = 0;
    if (RecLibQueryDay(channel, day.year(), day.month(), day.day(), -1, &head, &count) != 0) continue;
    bool sound = false;
    for (RecSegInfo* n = head; n && !sound; n = n->pNext) {
      if (n->iEndTime < from || n->iStartTime > to) continue;
      int video = 0, audio = 0;
      sound = RecLibGetStreamInfo(channel, std::max(n->iStartTime, int32_t(from)), &video, &audio) == 0 && audio != 0;
    }
    RecLibFreeSegments(head);
    if (sound) return true;
  }
  return false;
}

// True when something is at path (a dangling link too: the exclusive create
// and the no-replace rename refuse it as well).
bool entryExists(const QString& path) {
  struct stat st;
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Takes the part file's lock, which tells the file from one a crashed export
// left. A checker holds it for an instant only: a few tries.
int lockPartFile(const QString& part) {
  const int fd = ::open(QFile::encodeName(part).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return -1;
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  LogPrint(LOG_LEVEL_ERROR, "ClipvaneThreadWorkFunc:: lockPartFile(), %s: %s", part.toUtf8().constData(),
           std::strerror(errno));
  ::close(fd);
  return -1;
}

void unlockPartFile() {
  if (g_state.partLockFd >= 0) ::close(g_state.partLockFd);
  g_state.partLockFd = -1;
}

// The part file's identity (the file this export made and holds locked) and
// its folder, for the acts that take its name away.
struct PartFile {
  os::ownfiles::Fd folder;
  QString name;
  struct stat id {};
  bool known = false;
};

PartFile partFileOf(const QString& part, int partFd) {
  PartFile p;
  const QFileInfo info(part);
  int error = 0;
  p.folder = os::ownfiles::openFolder(info.absolutePath(), &error);
  p.name = info.fileName();
  p.known = p.folder.ok() && partFd >= 0 && ::fstat(partFd, &p.id) == 0;
  return p;
}

// The part's bytes copied whole into a new file made at to (never over
// anything: EEXIST when the name is taken), then the part's name taken away.
// 0, or -1 with errno; a copy cut short goes again.
int copyToNew(const PartFile& p, int partFd, const QByteArray& to) {
  const int out = g_publish->createNew(to.constData());
  if (out < 0) return -1;
  struct stat made {};
  bool ok = ::fstat(out, &made) == 0;
  std::vector<char> buffer(1 << 16);
  for (off_t at = 0; ok;) {
    const ssize_t n = ::pread(partFd, buffer.data(), buffer.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    for (ssize_t done = 0; ok && done < n;) {
      const ssize_t w = ::write(out, buffer.data() + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        if (w == 0) errno = ENOSPC;
        ok = false;
      } else {
        done += w;
      }
    }
    at += n;
  }
  ok = ok && ::fsync(out) == 0;
  const int error = errno;
  ::close(out);
  const QString toName = QFileInfo(QFile::decodeName(to)).fileName();
  if (!ok) {
    os::ownfiles::actOnOwnFile(p.folder.get(), toName, made.st_dev, made.st_ino);
    errno = error;
    return -1;
  }
  const os::ownfiles::OwnAct gone = os::ownfiles::actOnOwnFile(p.folder.get(), p.name, p.id.st_dev, p.id.st_ino);
  if (gone.result != os::ownfiles::OwnAct::Done)
    LogPrint(LOG_LEVEL_ERROR, "ClipvaneThreadWorkFunc:: publishFile(), %s stays next to its copy: %s",
             p.name.toUtf8().constData(), gone.why.toUtf8().constData());
  return 0;
}

// Moves the closed part file to its export name, never over another file
// (another export may have taken the name meanwhile: the next free one of the
// name the file was wanted under). False when the file keeps its part name.
// partFd: the part file, open and locked since it was made.
bool publishFile(const QString& part, QString target, const QString& wanted, bool anyFrame, int partFd) {
  const QByteArray from = QFile::encodeName(part);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QByteArray to = QFile::encodeName(target);
    int r = g_publish->renameNoReplace(from.constData(), to.constData());
    if (r != 0 && (errno == EINVAL || errno == ENOSYS)) {
      // A file system without the no-replace rename: a hard link takes the
      // name (refused when anything is there), then the part name goes (only
      // while it is still the part file).
      const PartFile p = partFileOf(part, partFd);
      if (!p.known) {
        LogPrint(LOG_LEVEL_ERROR, "ClipvaneThreadWorkFunc:: publishFile(), %s is not known as this export's file",
                 part.toUtf8().constData());
        return false;
      }
      r = g_publish->link(from.constData(), to.constData());
      if (r == 0) {
        const os::ownfiles::OwnAct gone = os::ownfiles::actOnOwnFile(p.folder.get(), p.name, p.id.st_dev, p.id.st_ino);
        if (gone.result != os::ownfiles::OwnAct::Done)
          LogPrint(LOG_LEVEL_ERROR, "ClipvaneThreadWorkFunc:: publishFile(), %s stays next to its file: %s",
                   part.toUtf8().constData(), gone.why.toUtf8().constData());
      } else if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS || errno == EMLINK) {
        // Nor hard links (FAT and the like): the bytes go into a new file
        // made at the name, which takes nothing that is there.
        r = copyToNew(p, partFd, to);
      }
    }
    if (r == 0) {
      // The new name is on the disk before the export is called done.
      const QByteArray dir = QFile::encodeName(QFileInfo(target).absolutePath());
      const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
      }
      return true;
    }
    // Nothing playable was written: the writer removed the file. A file that
    // held frames and is gone went with its folder (or was deleted).
    if (errno == ENOENT && !entryExists(part) && !anyFrame) return true;
    if (errno != EEXIST) break;
    ClipvaneThreadWorkFunc::GetUniqueFileName(wanted, target);
  }
  LogPrint(LOG_LEVEL_ERROR, "ClipvaneThreadWorkFunc:: publishFile(), cannot rename %s: %s",
           part.toUtf8().constData(), std::strerror(errno));
  return false;
}

// Closes the open file and gives it its export name. False when it could not
// be finished (the writer has then cut it back to its last whole fragment) or
// could not take its name.
bool closeFile() {
  if (!g_state.mp4Created) return true;
  g_state.mp4Created = false;
  const bool ok = g_mp4->close() == 0;
  if (!ok) LogPrint(LOG_LEVEL_ERROR, "ClipvaneThreadWorkFunc:: closeFile(), MP4 close failed");
  const bool named =
      publishFile(g_state.partPath, g_state.finalPath, g_state.wantedPath, g_state.fileFrames > 0, g_state.partLockFd);
  unlockPartFile();
  g_state.fileFrames = 0;
  return ok && named;
}

// The end of the range: the last file closed, then success only when every
// frame of the range reached a file that was finished whole; a warning with
// the missing time when the reader met damage or the writer refused frames;
// "Data error" when damage left nothing to export.
void finishAtEnd() {
  ExportState& s = g_state;
  if (!closeFile()) {
    finish(MYEVENT_WRITE_FAILED);
    return;
  }
  RecReadLoss loss{};
  if (s.reader) RecLibGetReadLoss(s.reader, &loss);
  if (!s.anyFile) {
    finish(loss.spans > 0 ? MYEVENT_DATA_ERROR : MYEVENT_NO_DATA);
    return;
  }
  if (loss.spans == 0 && s.refusedFrames == 0) {
    finish(MYEVENT_END);
    return;
  }
  int first = loss.spans > 0 ? loss.firstMissing : s.refusedFirst;
  int last = loss.spans > 0 ? loss.lastMissing : s.refusedLast;
  if (s.refusedFrames > 0) {
    first = std::min(first, s.refusedFirst);
    last = std::max(last, s.refusedLast);
  }
  LogPrint(LOG_LEVEL_ERROR,
           "ClipvaneThreadWorkFunc:: finishAtEnd(), incomplete: %d damaged places, %d s missing, %d frames refused",
           loss.damagedPlaces, loss.missingSeconds, s.refusedFrames);
  finish(MYEVENT_END_INCOMPLETE, last, first);
}

}  // namespace

void SetMp4ApiForTest(const Mp4Api* api) { g_mp4 = api ? api : &kRealMp4; }
void SetPublishCallsForTest(const PublishCalls* calls) { g_publish = calls ? calls : &kRealPublish; }

ClipvaneThreadWorkFunc::ClipvaneThreadWorkFunc() = default;

ClipvaneThreadWorkFunc::~ClipvaneThreadWorkFunc() {
  if (m_exporHandle || m_writer.joinable()) OnStopExpor();
}

bool ClipvaneThreadWorkFunc::IsKeyFrame(const RecFrameInfo* f) {
  return (f->iFrameType == 1 && f->iFrameSubType == 1) ||
         (f->iFrameType == 2 && (f->iFrameSubType == 1 || f->iFrameSubType == 2));
}

// A name is taken by a file or by the part file of an export still writing
// it, so an export never writes over a file of an earlier one, nor a second
// export the one running.
void ClipvaneThreadWorkFunc::GetUniqueFileName(QString path, QString& result) {
  const auto isFree = [](const QString& name) { return !entryExists(name) && !entryExists(name + kPartSuffix); };
  if (isFree(path)) {
    result = path;
    return;
  }
  const int dot = path.lastIndexOf('.');
  const QString base = dot >= 0 ? path.left(dot) : path;
  for (int n = 1;; ++n) {
    const QString candidate = base + QString("(%1)").arg(n) + ".mp4";
    if (isFree(candidate)) {
      result = candidate;
      return;
    }
  }
}

QStringList ClipvaneThreadWorkFunc::LeftoverPartFiles(const QString& folder, int quietSeconds) {
  QStringList left;
  const QDir dir(folder);
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  for (const QString& name : dir.entryList({QStringLiteral("*.mp4") + kPartSuffix}, QDir::Files | QDir::Hidden,
                                           QDir::Name)) {
    const QByteArray path = QFile::encodeName(dir.filePath(name));
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st {};
    // Unlocked and quiet: no export writes it. Taking the lock for the look
    // makes a writer that starts at that instant try again (lockPartFile).
    const bool leftover = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime >= quietSeconds &&
                          ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    if (leftover) left << name;
  }
  return left;
}

void ClipvaneThreadWorkFunc::BuildMp4Headers(VideoMediaHeader& video, AudioMediaHeader& audio,
                                             const RecFrameInfo* frame) {
  std::memset(&video, 0, sizeof video);
  std::memset(&audio, 0, sizeof audio);
  std::strcpy(video.codec, frame->iFrameType == 2 ? "H265" : "H264");
  // The picture size of the stream itself, not a fixed one.
  int w = 0, h = 0;
  if (frame->pFrameData && frame->iFrameLen > 0 &&
      vidaplay::pictureSizeFromAnnexB(frame->pFrameData, size_t(frame->iFrameLen),
                                      frame->iFrameType == 2 ? vidaplay::VideoCodec::H265
                                                             : vidaplay::VideoCodec::H264,
                                      &w, &h)) {
    video.width = w;
    video.height = h;
  } else {
    video.width = 2304;
    video.height = 1296;
  }
  video.reserved = 8;
  video.frameRate = 15;
  video.bitRate = 2000;
  if (frame->pFrameData && frame->iFrameLen > 0)
    std::memcpy(video.codecData, frame->pFrameData, size_t(std::min(frame->iFrameLen, 256)));
  video.codecDataLength = 0;
  std::strcpy(audio.codec, "G711U");
  audio.sampleRate = 8000;
  audio.bitsPerSample = 16;
  audio.channels = 1;
  audio.extra = 8;
  audio.bitRate = 64000;
}

int ClipvaneThreadWorkFunc::ExporCallBackFunc(RecReaderHandle hDataPopper, const RecFrameInfo* f, int status) {
  if (!hDataPopper) {
    LogPrint(LOG_LEVEL_ALLLOG, "ClipvaneThreadWorkFunc:: ExporCallBackFunc(), hDataPopper is NULL");
    return 0;
  }
  // A refused frame means the export has ended or is stopping: the reader
  // rests until it is released (pausing from its own callback does not wait).
  if (!g_queue.push(status == ZELREC_CB_FRAME ? f : nullptr, status, g_mp4->writeVideo != nullptr))
    RecLibPause(hDataPopper);
  return 0;
}

void ClipvaneThreadWorkFunc::WriterLoop() {
  QueuedFrame item;
  while (g_queue.pop(&item))
    WriteFrame(item.hasFrame ? &item.info : nullptr, item.status, item.prepared ? &item.video : nullptr);
}

void ClipvaneThreadWorkFunc::StopWriter() {
  g_queue.quit();
  if (m_writer.joinable()) m_writer.join();
}

void ClipvaneThreadWorkFunc::WriteFrame(const RecFrameInfo* f, int status, quillmp4::PreparedVideo* prepared) {
  std::unique_lock<std::mutex> lock(g_stateMutex);
  ExportState& s = g_state;
  if (!s.active || s.finished) return;
  if (status == ZELREC_CB_END) {
    // While a split waits for its seek the reader may run to the range's end
    // first; the seek delivers the rest again.
    if (s.awaitingSeek) return;
    LogPrint(LOG_LEVEL_ALLLOG, "ClipvaneThreadWorkFunc:: ExporCallBackFunc(), Spit frame end");
    finishAtEnd();
    return;
  }
  if (status == ZELREC_CB_NO_DATA && !s.anyFile) {
    // Nothing in the range: damage may be why.
    finishAtEnd();
    return;
  }
  if (status != ZELREC_CB_FRAME || !f) {
    closeFile();
    if (!s.anyFile) {
      LogPrint(LOG_LEVEL_ALLLOG, "ClipvaneThreadWorkFunc:: ExporCallBackFunc(), No frame Data");
      finish(MYEVENT_NO_DATA);
    } else {
      LogPrint(LOG_LEVEL_ALLLOG, "ClipvaneThreadWorkFunc:: ExporCallBackFunc(), Spit frame error");
      finish(MYEVENT_DATA_ERROR);
    }
    return;
  }
  if (f->iFrameChnid != s.channel) return;
  const bool isVideo = f->iFrameType == 1 || f->iFrameType == 2;
  const bool key = IsKeyFrame(f);

  if (s.awaitingSeek) {
    // Frames read before the seek come after the splitting frame; the seek's
    // answer starts at a key frame at or before it. The previous file's start
    // is never reopened, so every split moves on.
    const bool atOrBeforeSplit = f->iShowTime < s.splitShowTime ||
                                 (f->iShowTime == s.splitShowTime && f->iTimeStamp <= s.splitTimestamp);
    if (!(isVideo && key && atOrBeforeSplit && f->iShowTime > s.previousFileStart)) return;
    s.awaitingSeek = false;
  }
  if (isVideo && (s.lastVideoFrameType == 1 || s.lastVideoFrameType == 2) &&
      f->iFrameType != s.lastVideoFrameType && s.mp4Created) {
    if (!closeFile()) {
      finish(MYEVENT_WRITE_FAILED);
      return;
    }
    LogPrint(LOG_LEVEL_ALLLOG,
             "ClipvaneThreadWorkFunc:: ExporCallBackFunc(), Video frame data type changes, s_lastVideoFrameType = "
             "%d, pFrameInfo->iFrameType = %d",
             s.lastVideoFrameType, int(f->iFrameType));
  }

  bool write = true;
  if (!s.mp4Created) {
    if (!isVideo || !key) {
      write = false;  // a file starts with a key frame
    } else {
      LogPrint(LOG_LEVEL_ALLLOG, "ClipvaneThreadWorkFunc:: ExporCallBackFunc(), Initialize mp4 parameters");
      VideoMediaHeader video;
      AudioMediaHeader audio;
      if (prepared) {
        // The headers read the frame's parameter sets in Annex B.
        static std::vector<uint8_t> annexB;  // the writer thread's
        quillmp4::Mp4Writer::preparedToAnnexB(*prepared, &annexB);
        RecFrameInfo asCame = *f;
        asCame.pFrameData = annexB.data();
        asCame.iFrameLen = int32_t(annexB.size());
        BuildMp4Headers(video, audio, &asCame);
      } else {
        BuildMp4Headers(video, audio, f);
      }
      int vcodec = 0, acodec = 0;
      // A file without sound gets no audio track; one that starts in a
      // silent segment and may run on into sound needs it (the writer keeps
      // it silent until the sound), or that sound would be dropped unseen.
      // The file ends at the range's end or at its split, the first key
      // frame past its split length; the look covers an hour past that.
      const int fileEnd =
          int(std::min<int64_t>(s.rangeEnd, int64_t(f->iShowTime) + s.splitTime + 4 + kLongestKeyGap));
      if (RecLibGetStreamInfo(s.channel, f->iShowTime, &vcodec, &acodec) == 0 && acodec == 0 &&
          !soundWithin(s.channel, f->iShowTime, fileEnd))
        audio.codec[0] = 0;
      s.wantedPath =
          s.saveDir + s.prefix + os::timeText(QDateTime::fromSecsSinceEpoch(f->iShowTime), "yyyyMMdd_hhmmss") + ".mp4";
      // The part file is created exclusively. Another export into the folder
      // (another Clipvane) may take the free name first: the next one then.
      bool created = false;
      for (int attempt = 0; attempt < 100 && !created; ++attempt) {
        GetUniqueFileName(s.wantedPath, s.finalPath);
        s.partPath = s.finalPath + kPartSuffix;
        created = g_mp4->create(QFile::encodeName(s.partPath).constData(), video, audio) >= 0;
        if (!created && !entryExists(s.partPath) && !entryExists(s.finalPath)) break;  // not a name taken
      }
      if (!created) {
        LogPrint(LOG_LEVEL_ALLLOG, "ClipvaneThreadWorkFunc:: ExporCallBackFunc(), MP4 create failed");
        finish(MYEVENT_CREATE_FAILED);
        return;
      }
      s.mp4Created = true;
      s.partLockFd = lockPartFile(s.partPath);
      s.anyFile = true;
      s.lastVideoFrameType = f->iFrameType;
      s.splitStartTime = f->iShowTime;
    }
  } else if (isVideo && key && f->iShowTime - s.splitStartTime > s.splitTime + 4) {
    if (!closeFile()) {
      finish(MYEVENT_WRITE_FAILED);
      return;
    }
    s.awaitingSeek = true;
    s.splitShowTime = f->iShowTime;
    s.splitTimestamp = f->iTimeStamp;
    s.previousFileStart = s.splitStartTime;
    // Until the window's seek lands, the frames read on from here are dropped.
    post(MYEVENT_SPLIT, f->iShowTime - 3);
    return;
  }

  if (write && s.mp4Created && (isVideo || f->iFrameType == 3)) {
    const long long ms = (long long)(f->iTimeStamp / 90);
    int r = prepared ? g_mp4->writeVideo(prepared, ms, key ? 1 : 0)
                     : g_mp4->write(f->pFrameData, f->iFrameLen, isVideo ? 1 : 0, ms, isVideo ? (key ? 1 : 0) : 1);
    if (r == 1) {
      s.writeFailedCount = 0;
      ++s.fileFrames;
    } else if (r < 0) {
      // The file cannot be written (a full disk, an I/O error): it is closed
      // at once, cut back to its last whole fragment, and the export fails.
      LogPrint(LOG_LEVEL_ERROR, "ClipvaneThreadWorkFunc:: ExporCallBackFunc(), MP4 write failed, ret = %d", r);
      closeFile();
      finish(MYEVENT_WRITE_FAILED);
      return;
    } else {
      // The writer refused this frame; the file goes on without it, and the
      // end names the time it came from.
      if (s.refusedFrames++ == 0) s.refusedFirst = f->iShowTime;
      s.refusedFirst = std::min(s.refusedFirst, int(f->iShowTime));
      s.refusedLast = std::max(s.refusedLast, int(f->iShowTime));
      if (++s.writeFailedCount > 250) {
        LogPrint(LOG_LEVEL_ALLLOG,
                 "ClipvaneThreadWorkFunc:: ExporCallBackFunc(), MP4 write failed, s_writeFailedCount = %d",
                 s.writeFailedCount);
        closeFile();
        finish(MYEVENT_WRITE_FAILED);
        return;
      }
    }
  }

  if (f->iShowTime != s.lastProgressTime) {
    s.lastProgressTime = f->iShowTime;
    post(MYEVENT_PROGRESS, f->iShowTime);
  }
  return;
}

void ClipvaneThreadWorkFunc::OnStartExpor(QString strPath, long start, long end, long splitTime, int channel,
                                          bool dualChannel, int exportNumber) {
  LogPrint(LOG_LEVEL_DEBUG, "ClipvaneThreadWorkFunc:: OnStartExpor()");
  if (m_exporHandle) OnStopExpor();
  {
    std::lock_guard<std::mutex> lock(g_stateMutex);
    unlockPartFile();
    g_state = ExportState();
    g_state.exportId = exportNumber;
    g_state.saveDir = strPath;
    g_state.channel = channel;
    if (dualChannel)
      g_state.prefix = channel == 1 ? tr("Ball_Channel_") : tr("Gun_Channel_");
    g_state.splitTime = splitTime > 0 ? int(splitTime) : 1800;
    g_state.splitStartTime = int(start);
    g_state.rangeEnd = int(end);
  }
  if (CreateExporHandle(start, end, channel) != 0) {
    LogPrint(LOG_LEVEL_ERROR, "ClipvaneThreadWorkFunc:: OnStartExpor(), ret = %d", -1);
    post(MYEVENT_NO_DATA, 0);
    return;
  }
  g_queue.reset();
  m_writer = std::thread(&ClipvaneThreadWorkFunc::WriterLoop);
  {
    std::lock_guard<std::mutex> lock(g_stateMutex);
    g_state.active = true;
    g_state.reader = m_exporHandle;
  }
  RecLibSeek(m_exporHandle, int(start - 3));
}

int ClipvaneThreadWorkFunc::CreateExporHandle(long start, long end, int channel) {
  LogPrint(LOG_LEVEL_DEBUG, "ClipvaneThreadWorkFunc:: CreateExporHandle()");
  m_exporHandle = RecLibOpenReader(int(start - 3), int(end + 1), channel, &ExporCallBackFunc);
  if (!m_exporHandle) {
    LogPrint(LOG_LEVEL_ERROR, "ClipvaneThreadWorkFunc:: CreateExporHandle(), handle creation failed");
    return -1;
  }
  return 0;
}

void ClipvaneThreadWorkFunc::OnExportSeek(long time) {
  LogPrint(LOG_LEVEL_DEBUG, "ClipvaneThreadWorkFunc:: OnExportSeek()");
  if (!m_exporHandle) {
    LogPrint(LOG_LEVEL_ERROR, "ClipvaneThreadWorkFunc:: OnExportSeek(), m_exporHandle is NULL");
    return;
  }
  RecLibSeek(m_exporHandle, int(time));
}

void ClipvaneThreadWorkFunc::OnStopExpor() {
  LogPrint(LOG_LEVEL_DEBUG, "ClipvaneThreadWorkFunc:: OnStopExpor()");
  // The queue refuses frames first, so a reader waiting for room returns and
  // the pause cannot hang, and the writer is left with at most the frame it
  // is writing: it holds the state lock while it writes, and a writer with
  // frames queued would keep the stop from it until the range was done.
  // Once the pause returns no frame callback runs; the writer writes nothing
  // once the export is inactive, so the close below never meets a write in
  // progress.
  g_queue.refuse();
  {
    std::lock_guard<std::mutex> lock(g_stateMutex);
    g_state.active = false;
  }
  if (m_exporHandle) RecLibPause(m_exporHandle);
  StopWriter();
  {
    std::lock_guard<std::mutex> lock(g_stateMutex);
    // A stop by the user: the file written so far is finished; whether that
    // worked is in the log (the window reports nothing for a stop).
    if (g_state.mp4Created) {
      closeFile();
    } else if (g_mp4->close() != 0) {
      LogPrint(LOG_LEVEL_ERROR, "ClipvaneThreadWorkFunc:: OnStopExpor(), MP4 close failed");
    }
    g_state.reader = nullptr;
  }
  ReleaseExporHandle();
  std::lock_guard<std::mutex> lock(g_stateMutex);
  unlockPartFile();
  g_state = ExportState();
}

void ClipvaneThreadWorkFunc::ReleaseExporHandle() {
  LogPrint(LOG_LEVEL_DEBUG, "ClipvaneThreadWorkFunc:: ReleaseExporHandle()");
  if (m_exporHandle) {
    RecLibReleaseReader(m_exporHandle);
    m_exporHandle = nullptr;
  }
}
