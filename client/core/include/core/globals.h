#pragma once
// Process-wide values that several parts of the client read.
//
// They are defined here, in the lowest library of the client, so every area can
// link them; start-up, the login dispatcher and the main window write them.
// Some areas know a value under a second name; those names are references to
// the same object (g_appDir is g_appDirPath, g_productName is g_appTitle).
#include <QString>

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

// The render mode in force (0 OpenGL or frame image, 1 Direct3D 9 stand-in).
extern int g_renderMode;

// The main window, set in its constructor; null before. Only its geometry is read here.
extern QWidget* g_mainWindow;

// Owner keys of the database rows (8-bit texts, always NUL-terminated):
// the logged-in local user (at most 31 bytes), the logged-in cloud account
// (at most 31 bytes) and the cloud owner text (at most 255 bytes).
extern char g_localUserName[32];
extern char g_cloudUserName[32];
extern char g_cloudOwnerText[256];

// Copies text into one of the owner-key buffers above, cut to fit and terminated.
void setOwnerKey(char* buffer, int capacity, const char* text);
