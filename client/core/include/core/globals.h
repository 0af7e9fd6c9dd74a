#pragma once
// Process-wide values that several parts of the client read.
//
// They are defined here, in the lowest library of the client, so every area can
// link them; start-up, the login dispatcher and the main window write them.
// Some areas know a value under a second name; those names are references to
// the same object (g_appDir is g_appDirPath, g_productName is g_appTitle).
#include <QString>

#include <atomic>

class QWidget;

// The application folder without a trailing separator; empty before start-up sets it.
extern QString g_appDirPath;
extern QString& g_appDir;

// The install folder: skins and the programs shipped beside the client (the
// watchdog, the export tool). On Linux it differs from the application folder
// above when the data root is elsewhere (KALMORA_HOME). Empty means the
// executable's folder; installDirPath() gives the folder in force.
extern QString g_installDirPath;
QString installDirPath();

// The application title; starts as "Kalmora", replaced by loadAppTitle() at start-up.
extern QString g_appTitle;
extern QString& g_productName;

// The render mode in force, held here and nowhere else: g_renderMode is the
// family of video widgets (0 OpenGL, 1 Direct3D 9 stand-in; asked only through
// direct3DViews below) and
// g_frameImageRender the frame-image drawing inside the OpenGL widgets.
// Start-up and the main window set them from configuration item 3; the render
// switches of the renderers (render/render_switches.h) and the device layer
// read them. Decoder threads read them too, hence atomics. Defaults: OpenGL
// widgets with frame-image drawing.
extern std::atomic<int> g_renderMode;
extern std::atomic<bool> g_frameImageRender;
// The one answer to "which family of video widgets": true for the Direct3D
// views. Every caller asks this (the renderers through renderWithDirect3D,
// which reads it), never g_renderMode itself.
bool direct3DViews();

// The main window, the one receiver of the events the client core and the
// device layer post. Set in its constructor and cleared in its destructor;
// null before and after. Read from SDK and decoder threads, hence atomic.
extern std::atomic<QWidget*> g_mainWindow;

class QEvent;
// Posts an event to the main window from any thread and returns true, or
// deletes it and returns false when there is no main window. A poster that
// read the pointer a moment before the window went could otherwise post to a
// window being destroyed: the event would be queued after the window's last
// flush and its payload lost, or the window read after it was freed. Posts
// and unpublishMainWindow() take turns, so once that returns nothing more
// reaches the window. Payload owners free the payload when this is false.
bool postToMainWindow(QEvent* event);
// Clears g_mainWindow when it is window; returns once no post to it runs.
void unpublishMainWindow(QWidget* window);

// Owner keys of the database rows (8-bit texts, always NUL-terminated):
// the logged-in local user (at most 31 bytes), the logged-in cloud account
// (at most 31 bytes) and the cloud owner text (at most 255 bytes).
extern char g_localUserName[32];
extern char g_cloudUserName[32];
extern char g_cloudOwnerText[256];

// Copies text into one of the owner-key buffers above, cut to fit and terminated.
void setOwnerKey(char* buffer, int capacity, const char* text);
