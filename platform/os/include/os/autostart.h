#pragma once
// Starting a program with the desktop session: an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/<name>.desktop (~/.config when unset).
// The Exec line holds the program path quoted, so a path with blanks or
// special characters starts that program and nothing else.
#include <string>

namespace os {

// The entry's file path for an application name (a plain file name).
std::string autostartEntryPath(const std::string& appName);

// Writes the entry: whole to a new file of the autostart folder (reached
// without following a link), which then takes the entry's name with a rename
// that replaces nothing, once the entry an earlier run wrote (a plain file of
// one name) is gone. False when the folder cannot be made, the name is not a
// plain file name, the file cannot be written, or something else is at the
// entry's name (a link, a folder, a file hard-linked from elsewhere: it stays).
bool setAutostart(const std::string& appName, const std::string& exePath);

// Removes the entry (a plain file of one name, proved to be the one looked at
// when it goes); true when none exists afterwards. Anything else at its name
// stays, and it is false.
bool removeAutostart(const std::string& appName);

// Reads the program path of the entry. Returns false when the entry cannot be
// read; *exePath is empty when it has no Exec line or when the line is longer
// than maxBytes.
bool readAutostart(const std::string& appName, std::string* exePath, size_t maxBytes = 200);

// Quoting for the Exec key of a desktop entry: the path in double quotes, with
// '"', '`', '$' and '\' escaped, and '%' doubled.
std::string desktopExecQuote(const std::string& path);

}  // namespace os
