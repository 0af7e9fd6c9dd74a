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
// failed, when given, names the folder that could not be made or written and
// why ("<folder>: <reason>"), empty on success; refused, when given, gets
// that folder alone (empty on success, and when no folder was named at all).
std::string resolveDataRoot(const char* kalmoraHome, const std::string& exeDir, const char* home,
                            const char* xdgDataHome, std::string* failed = nullptr, std::string* refused = nullptr);

// Why dataRoot() is empty: "<folder>: <reason>"; empty when it is not.
const std::string& dataRootProblem();

// The folder that dataRootProblem() names (it may exist: a read-only one),
// without a trailing slash; empty when dataRoot() is not. Nothing is made or
// written in it: a start refused for it may still read its ini (the
// language of the refusal).
const std::string& refusedDataRoot();

// The folder holding the running executable (from /proc/self/exe), without a trailing slash.
std::string executableDir();

// The absolute path of the running executable.
std::string executablePath();

// The name of a lock that is held once per data root (for example the
// watchdog's): program + "-" + sixteen hexadecimal digits of a hash of the
// root's canonical path. Two data roots never share it; the same root reached
// through another spelling (a symlink, a trailing slash) does.
std::string dataRootLockName(const std::string& program, const std::string& root);

// The canonical form of a folder path (realpath), or the path without trailing
// slashes when it does not exist.
std::string canonicalFolder(const std::string& path);

// Makes the data root and what the program writes into it readable by the user
// only: the process umask becomes 077 (new files 0600, new folders 0700, also
// on other storage roots), the root itself 0700, and what earlier runs or a
// script left there (the program's own files directly in the root: its
// database, ini files, logs, traces, heartbeat, journal and locks; and its own
// folders video, record, picture, CrashDir, logs, staging_file) loses group
// and other access. Each is reached from the root's descriptor without
// following a link and its mode set through its own descriptor: a link, a
// FIFO, a file of another name, and a file of more than one name (a user's
// file hard-linked into the root) keep their modes. The executable's folder (a portable install) keeps its
// mode, since other users may run the program from it; what is written into
// it is still private. False when the root's mode could not be made private.
bool makeDataRootPrivate(const std::string& root);

// dataRoot() + "/" + name.
std::string dataPath(const std::string& name);

// Creates a folder and its parents with the given mode; true when it exists afterwards.
bool makePath(const std::string& path, unsigned mode = 0700);

}  // namespace os
