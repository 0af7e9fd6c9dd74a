#pragma once
// The recordings this process is writing, kept on the disk so that the next
// start knows them when the process ends without closing them (killed,
// crashed, the power gone): recordings.journal in the data root.
//
// A recording names its file when it starts (a pane's manual or one-click
// recording) and the preview picture it asks for; the file is forgotten once
// the results list has named it to the user, the preview once it is
// removed. The changes of one turn of the GUI thread's event loop (every
// pane of a one-click start) are written once after it: the whole journal
// to a new file that then replaces the old one, so the journal is always one
// whole state; it is removed when nothing is left in it.
//
// Each entry keeps what it knows of its file: a preview, once the picture is
// written, its size, modification time, device and inode and a digest of
// its bytes; a recording's file, when its recording began.
//
// What the journal of an earlier process holds is kept until a LeftCheck
// has checked it, which then forgets it, so that it is acted on once. The journal is the
// program's own file, but one that is damaged or stale (a copy of the data
// root, a restore, a name used again) names files that are not what it
// says. So a preview is removed only when the file at its name, in a folder
// below the current picture root, is the very picture written as it, by
// everything the journal keeps of it: one it
// keeps nothing of (the picture never came, or an earlier version wrote the
// journal) is left. The journal stays within what it can read: a long run
// drops its oldest entries first. A recording's file is named (with the parts the
// recording layer cut from it, "<stem>_<n>.mp4") only when it lies in a
// device folder of the current recording root, under the names the panes
// give their recordings, holds what the recorder writes (a fragmented MP4),
// is no link, and was written since its recording began. Anything else is
// left where it is and not named.
//
// The data root is os::dataRoot(); nothing is written without one. GUI
// thread (the check of what an earlier process left runs on a worker of its
// own, below).
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace recjournal {

// The journal file of a data root.
QString journalPath(const QString& dataRoot);

void noteFile(const QString& file);
void forgetFile(const QString& file);
void notePreview(const QString& picture);
// The preview picture named by notePreview is written whole now: the
// journal keeps what it is (its size, time, inode and digest). dev and ino
// (when ino is not 0): the identity the descriptor that wrote it gave; a
// file at its name that is not that one is kept as one the journal knows
// nothing of (the next start leaves it).
void notePreviewWritten(const QString& picture, quint64 dev = 0, quint64 ino = 0);
void forgetPreview(const QString& picture);

struct Left {
  QStringList files;     // recordings' files left by the earlier process, that are there
  int previewsRemoved = 0;  // files removed
  int previewsLeft = 0;  // named, there, but not the picture written as the preview (or not reached): left
  // Files found at previews' names that were not the previews, taken from
  // there while they were checked, and whose names were taken meanwhile:
  // kept here (in keptFolder, a folder of the data root).
  QStringList kept;
  QString keptFolder;
  // The journal of the earlier process could not be read (damaged, past
  // its bound): kept under this name; its recordings, which it cannot
  // name, are under recordingFolder.
  QString unreadableJournal;
  QString recordingFolder;
};

// The check of what the earlier process of the current data root left,
// each entry at most once: the previews it names that are the very pictures
// written as them are removed, its recordings' files are named. The journal
// is read when start() is called, on the GUI thread; the files are checked
// on a worker of the check's own, and `done` is called on the GUI thread
// once the check is done (never when the check is destroyed first). A check
// destroyed while it runs cuts it short and waits for its worker: what it
// did not reach stays in the journal for the next start.
//
// Every file it acts on is reached through the folder it is in: each
// configured root is opened once, each folder below it opened from there
// without following a link or entering another mount, the file checked and
// read through that folder. A preview is removed only while its folder is
// still at its place below the root: it is taken from its name into a
// folder of the data root ("previews-removing", on the same drive, else it
// is left), proved there to be the picture written (inode, size, time, no
// other name, digest) and removed there; a file that is not the preview
// goes back under its name, or, where that name was taken meanwhile, is kept
// in "previews-kept" of the data root (Left::kept). The entries of a folder
// not there (a drive not mounted yet) stay in the journal for the next start.
//
// The journal is read only when it is a plain file, opened without
// following a link and without waiting; whatever else is at its name is set
// aside (recordings.<kind>.journal) and logged, and one that cannot be read
// is kept as recordings.unreadable.journal and told (Left::unreadableJournal).
class LeftCheck : public QObject {
  Q_OBJECT
 public:
  explicit LeftCheck(QObject* parent = nullptr);
  ~LeftCheck() override;
  // Starts the check; a check starts once.
  void start(std::function<void(const Left&)> done);
  bool running() const;

 private:
  struct Run;
  std::unique_ptr<Run> m_run;
};

// The journal's entries are bounded: one that names more is read up to
// this, its newest; the journal is written within it, older entries
// dropped first, and within kMaxJournalBytes.
constexpr int kMaxEntries = 4096;
constexpr qint64 kMaxJournalBytes = 4 * 1024 * 1024;

// For tests, called on the check's worker; set while no check runs.
// checkBegins: once the roots are opened, before anything is read (a test
// holds the check there, or moves a root); beforeRemoval: a preview proved
// at its name, before its folder is checked to be still in place;
// beforeTaking: after the last check at its name, just before it is taken
// from there; taken: in the program's own folder, before it is proved
// there; folderListed: a folder of recordings is listed (by its name as the
// journal names it).
struct TestHooks {
  std::function<void()> checkBegins;
  std::function<void(const QString& preview)> beforeRemoval;
  std::function<void(const QString& preview)> beforeTaking;
  std::function<void(const QString& preview)> taken;
  std::function<void(const QString& folder)> folderListed;
};
TestHooks& testHooks();

}  // namespace recjournal
