#pragma once
// Where the tool keeps its files on Linux. The "application folder" of the
// settings, logs and default export folder is the data root shared with the
// client (KALMORA_HOME, a writable install folder, or ~/.local/share/Kalmora);
// the skin pictures are installed beside the executable.
#include <QString>

namespace clipvane {

// The data root, without a trailing slash.
QString appFolder();
// Test hook: use another folder as the application folder.
void setAppFolder(const QString& folder);
// The executable's folder + "/Skin/Clipvane/".
QString skinFolder();
// Test hook: take the skin from another folder.
void setSkinFolder(const QString& folder);

}  // namespace clipvane
