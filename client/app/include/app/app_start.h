#pragma once
// Start-up values and steps of the client program that more than main() needs.
//
// Names: the application folder is g_appDir (also g_appDirPath), the product
// name g_productName (also g_appTitle); both live in core/globals.h, as does
// the render mode (g_renderMode, g_frameImageRender). The product name is read from UI_CONFIG/AppTitle by
// loadAppTitle() (core/text_utils.h) once the configuration object exists.
// On Linux the application folder is the data root
// (os::dataRoot(): KALMORA_HOME, a writable program folder, or
// ~/.local/share/Kalmora): it holds kalmora.ini, Kalmora.db, the logs and the
// crash folder. Files that ship with the program (translations, the icon)
// are looked up beside the executable, then in the compiled-in resources.
#include <QString>

#include "core/globals.h"

// The exit code with which the event loop asks main() to start the program again.
constexpr int kRestartExitCode = 777;

// Ends the event loop with kRestartExitCode. GUI thread, while the loop runs.
void restartApplication();

// Writes this process's next heartbeat (os/heartbeat.h) into the data root's
// file: the start's questions while they wait, then the main window's alive
// timer. The process has this one writer, so its beats count on from one
// caller to the next. False without a data root or when the beat could not
// be written. GUI thread.
bool beatAppHeartbeat();

// What a configured render mode (BasicConfig::renderMode) selects.
struct RenderModeChoice {
  int renderMode;          // g_renderMode: 0 OpenGL widgets, 1 Direct3D 9 stand-in
  bool frameImageRender;   // g_frameImageRender
  bool shareOpenGLContexts;  // Qt::AA_ShareOpenGLContexts
};
RenderModeChoice renderModeChoice(int configuredMode);

// Sets g_renderMode and g_frameImageRender from item 3 (the main window's
// constructor does this again); returns the choice.
RenderModeChoice applyRenderModeFromConfig();

// The instance key: organisation name then application name, every character
// outside word characters, '-', '.' and ' ' removed.
QString instanceKey(const QString& organization, const QString& application);
// The key of the single instance of a data root: instanceKey() and the data
// root's canonical path. One client runs per data root (its database, ini and
// logs); clients on other data roots (another checkout's demo, a test run)
// neither hold it nor are asked about it. An empty root gives instanceKey().
QString instanceKey(const QString& organization, const QString& application, const QString& dataRoot);

// The application font: "Arial", 12 pixels, or 12 points on a primary screen
// at least 2560 pixels wide.
class QFont;
QFont applicationFont(int primaryScreenWidth);
