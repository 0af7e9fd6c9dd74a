#pragma once
// Where a file or folder held open is now, as the system names it. A rename
// of it (or of a folder above it) on its own drive keeps the descriptor on
// it, so its new path can be told. A link count of 0 says only that no name
// on its drive leads to it any more: it was removed, or moved to another
// drive (a move across drives copies, then removes); which, the system does
// not say, so neither is claimed.
#include <string>

namespace os {

struct OpenPlace {
  // No name on its drive leads to it (removed, or moved to another drive).
  bool gone = false;
  // Its path now; empty when gone, or when the system cannot say (no /proc).
  std::string path;
};

// fd: an open file or folder (< 0: nothing is known).
OpenPlace placeOfOpen(int fd);

}  // namespace os
