#pragma once
// What a server can make the Hestq client hold or write.

#include <QtGlobal>

namespace Hestq {

// An answer that is not written to a file is held whole until it ends (its
// body is handed to the finished callbacks in one piece). A longer one is
// aborted and ends as an error. The answers this client asks for (firmware
// version lists) are a few kilobytes.
constexpr qint64 kMaxAnswerBytes = qint64(16) * 1024 * 1024;

// A download's file never holds more than this many bytes, so a stream that
// does not end cannot fill the disk. A download whose server tells a larger
// size (Content-Range, Content-Length, or the probe's length) is an error
// before anything is written; with a smaller size told, the download stops
// past that size.
constexpr qint64 kMaxDownloadBytes = qint64(1) << 30;

// A sent request whose server sends nothing for this long (no header, no
// byte of the body, no progress of the upload) ends as timed out, however
// long its own time-out runs: a silent server is never waited for for hours.
constexpr int kIdleTimeoutMs = 60000;

}  // namespace Hestq
