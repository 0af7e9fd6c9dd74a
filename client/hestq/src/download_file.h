#pragma once
// The file a download writes, by its path: made new where nothing is at the
// name (O_EXCL, never through a link), or an earlier download's file of this
// name opened without following a link or waiting on a FIFO, and only as a
// plain file of one name (a device such as /dev/null takes the bytes as they
// are). A link, a folder, a FIFO or a file hard-linked from elsewhere at the
// name is never written: -1 (errno EEXIST, or why the open failed).
#include <QString>

namespace Hestq {

// The descriptor, open for writing: at the file's end when append, else with
// the earlier file emptied first.
int openDownloadFile(const QString &path, bool append);

}  // namespace Hestq
