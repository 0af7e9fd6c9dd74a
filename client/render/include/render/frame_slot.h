#pragma once
// Hand-off of decoded pictures from decoder threads to a view, and helpers
// every renderer shares.
//
// FrameSlot holds one picture: the decoder thread replaces it with the newest
// copy, the GUI thread takes it when it paints. Nothing queues up behind a
// slow paint; a picture never drawn is freed when the next one replaces it.
// The picture stays in the slot after it is drawn (the mask editor reads its
// size) until the next one replaces it or the view goes.
#include <QMetaType>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

#include "core/frame_buffer.h"
#include "os/own_files.h"

// The folder a snapshot goes into, as the one who asked reached it from the
// root the user chose (os::ownfiles::openBelow: one name at a time, no link
// followed): the writer makes the file in that very folder and never looks
// its path up again. Null: the writer opens the folder of the path.
using SnapshotFolder = std::shared_ptr<const os::ownfiles::Fd>;

// A new FrameBufferPtr holding a copy of the picture in the given layout (0
// luma + interleaved chroma, 1 three planes). Its deleter gives the pixel block
// back to the pool. Null when the picture could not be copied. step > 1 keeps
// every step-th pixel only (see FrameBuffer::copyFrame).
FrameBufferPtr makeFrameBuffer(const YuvFrameInfo* frame, int format, int step = 1);

// The step at which a picture of pictureW x pictureH shown in an area of
// areaW x areaH keeps all the pixels the area can show: the whole ratio
// between them, at most 4, such that the kept size stays even; 1 when the
// area is unknown or not smaller than half the picture.
int pictureStep(int pictureW, int pictureH, int areaW, int areaH);

// The layout code of a decoder picture: 1 when the V pitch is non-zero or the
// luma or U pitch is not positive, else 0.
int yuvStyleOf(const YuvFrameInfo* frame);

class FrameSlot {
 public:
  // Replaces the picture and marks it new.
  void put(FrameBufferPtr frame);
  // The picture and whether it was new (the flag is cleared).
  FrameBufferPtr take(bool* wasNew);
  // Clears the new flag (the waiting picture will not be drawn).
  void clearNew();
  // The picture now held, new or not.
  FrameBufferPtr current() const;
  bool hasNew() const;

 private:
  mutable QMutex m_mutex;
  FrameBufferPtr m_pending;
  bool m_hasNew = false;
};

// The snapshot requests waiting for a view's next picture, in the order
// asked; each is answered with that picture on its own (its own file, its
// own signal), none in place of another. Any thread may ask or take; waiting()
// is cheap enough to be read for every picture a decoder thread delivers.
class SnapshotRequests {
 public:
  void ask(const QString& path, SnapshotFolder folder = SnapshotFolder());
  bool waiting() const { return m_waiting; }
  // A request: the path asked and the folder it is written into.
  struct Request {
    QString path;
    SnapshotFolder folder;
  };
  // Every request waiting, in the order asked; none waits afterwards.
  QList<Request> takeRequests();
  // The same, the paths only.
  QStringList takeAll();
  // Takes every request waiting, as takeAll, for a view that will take no
  // picture for them (it stopped, or it goes): the ones owed an answer, in
  // the order asked, which the view answers as not taken. A raw dump is
  // owed none.
  QStringList takeAllUnanswered();

  // Whether a snapshot to path is a raw dump: its suffix is ".yuv" (any
  // case). A raw dump gets the picture's planes as they are and no answer.
  static bool isRawDump(const QString& path);

 private:
  mutable QMutex m_mutex;
  QList<Request> m_requests;
  std::atomic<bool> m_waiting{false};
};

// Why a snapshot was not written, as the one who asked is told.
enum class SnapshotFailure {
  Unknown = 0,    // failed, for no reason known here
  NoPicture,      // there is no picture to take yet
  FolderMissing,  // the picture folder is not there
  NotWritable,    // the picture folder may not be written to
  DiskFull,       // the disk (or the file's quota) is full
  WriteFailed,    // the file could not be written otherwise
};
// The failure a system error (errno) of creating or writing a file stands for.
SnapshotFailure snapshotFailureOf(int error);
// The reason in the user's language ("The disk is full."); empty for Unknown.
QString snapshotFailureText(SnapshotFailure failure);

// A file a snapshot wrote: the name it got (the one asked, or the first free
// one after it: "Capture1_x.jpg", "Capture1_x_2.jpg", ...) and which file it
// is, by the device and inode of the descriptor that made it, so that it is
// later acted on (removed) only where it still is that very file. root: the
// folder the one who asked reaches its folder from (empty when it does not
// say; set by that one, never by the writer).
struct SavedFile {
  QString path;
  quint64 dev = 0;
  quint64 ino = 0;
  QString root;
  bool known() const { return !path.isEmpty() && ino != 0; }
};
Q_DECLARE_METATYPE(SavedFile)
// Registers SavedFile for queued signals (idempotent; every renderer calls it).
void registerSavedFileType();

// Writes a snapshot of a picture. A raw dump (SnapshotRequests::isRawDump)
// gets the raw planes (luma, then chroma as stored); *rawDump is set. Any
// other path gets an image whose format follows the suffix, converted with
// the snapshot formula. True when written; *saved (when given) then names
// the file written and its identity. The file is written as saveFileWhole
// writes it. On failure *failure (when given) says why.
bool saveSnapshot(const FrameBuffer& picture, const QString& path, bool* rawDump,
                  SnapshotFailure* failure = nullptr, SavedFile* saved = nullptr, int folderFd = -1);

// Writes bytes to a new file of path's folder: a temporary file made there
// exclusively (never through a link), written whole and synced, then given
// path's name with a rename that replaces nothing. Where something is at
// that name (a file, a folder, a link, even a dangling one) it stays, and
// the file gets the first free name after it ("name_2.ext", "name_3.ext",
// ...). A full disk or an I/O error leaves no file (and no empty one)
// behind. True when written, *saved (when given) then names the file
// written and its identity; on failure *failure (when given) says why.
// folderFd (when not -1): the descriptor of path's folder, which the file
// is made in (path then only names it); else path's folder is opened.
bool saveFileWhole(const QString& path, const QByteArray& bytes, SnapshotFailure* failure = nullptr,
                   SavedFile* saved = nullptr, int folderFd = -1);
// An image encoded in memory in the format its suffix names (format, when
// given, for a path without one), then written by saveFileWhole.
bool saveImageWhole(const QImage& image, const QString& path, SnapshotFailure* failure = nullptr,
                    const char* format = nullptr, SavedFile* saved = nullptr, int folderFd = -1);

// Tests: called by saveFileWhole once the file is written whole under its
// temporary name, right before it is given a name (path: the name asked) -
// the moment another program could make a file at that name.
std::function<void(const QString& path)>& snapshotBeforePublish();

// The clock of the renderers' wait and time-out checks, in milliseconds since
// the epoch; tests replace it.
qint64 renderNowMs();
void setRenderClock(std::function<qint64()> clock);  // null restores the wall clock

// The wait animation of a skin folder ("MainWinodw" or "Playback").
QString waitMoviePath(const char* skinFolder);
