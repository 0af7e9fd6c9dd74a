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
// What the journal of an earlier process holds is kept until takeLeft():
// that removes the previews it names (only those: a picture the user took
// is never named there), returns the recordings' files that are there (with
// the parts the recording layer cut from each, "<stem>_<n>.mp4") and forgets
// them, so that they are named once.
//
// The data root is os::dataRoot(); nothing is written without one. GUI
// thread.
#include <QString>
#include <QStringList>

namespace recjournal {

// The journal file of a data root.
QString journalPath(const QString& dataRoot);

void noteFile(const QString& file);
void forgetFile(const QString& file);
void notePreview(const QString& picture);
void forgetPreview(const QString& picture);

struct Left {
  QStringList files;     // recordings' files left by the earlier process, that are there
  int previewsRemoved = 0;
};
// What the earlier process of the current data root left; each at most once.
Left takeLeft();

// The journal's entries are bounded: one that names more is read up to this.
constexpr int kMaxEntries = 4096;

}  // namespace recjournal
