#pragma once
// Where the programs keep the files they write: the ini, the database, logs,
// the analytics staging file and the crash folder.
//
// Resolution order:
//   1. the environment variable KALMORA_HOME, when set and not empty
//      (created when missing);
//   2. the folder of the running executable, when the process can write there
//      (a portable install);
//   3. ~/.local/share/Kalmora (or $XDG_DATA_HOME/Kalmora), created with mode 0700.
// The client, the watchdog and the export tool resolve the same root, so they
// share the ini and the staging file.
#include <string>

namespace os {

// The data root, without a trailing slash. Resolved once per process and cached;
// an empty string only when no candidate could be created.
const std::string& dataRoot();

// Resolution without the cache, for tests: takes the environment value and the
// executable folder explicitly.
std::string resolveDataRoot(const char* kalmoraHome, const std::string& exeDir, const char* home,
                            const char* xdgDataHome);

// The folder holding the running executable (from /proc/self/exe), without a trailing slash.
std::string executableDir();

// The absolute path of the running executable.
std::string executablePath();

// dataRoot() + "/" + name.
std::string dataPath(const std::string& name);

// Creates a folder and its parents with the given mode; true when it exists afterwards.
bool makePath(const std::string& path, unsigned mode = 0700);

}  // namespace os
