#pragma once

#include <QString>

// Skin pictures and style sheets are files below the application folder
// ("<app>/Skin/Default/<folder>/<name>"); the same tree is compiled into the
// program as Qt resources (":/Skin/Default/<folder>/<name>"), which serve when
// the file is not on disk. A name found in neither place stays as given, so a
// missing picture simply draws nothing.
namespace skin {

// Folder names as the skin tree spells them.
inline const char* const kLogin = "Login";
inline const char* const kMainWindow = "MainWinodw";
inline const char* const kPlayback = "Playback";
inline const char* const kPtz = "PTZ";

// Registers the compiled-in skin resources (idempotent).
void ensureResources();

// appDir + "/Skin/Default/" + folder + "/" + name, or its resource twin.
QString file(const QString& appDir, const QString& folder, const QString& name);

// A path that may lie inside a skin tree on disk: returned unchanged when the
// file exists, else its resource twin when that exists, else unchanged.
QString resolve(const QString& path);

// A file directly in the application folder (style sheets, the window icon),
// or its resource twin ":/<name>".
QString appFile(const QString& appDir, const QString& name);

}  // namespace skin
