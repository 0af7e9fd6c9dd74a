#pragma once
// Operating-system services of the client: start with the desktop session,
// starting and ending the watchdog, ending a process, file digests, free disk
// space, folders, and showing folders in the file manager.
//
// Linux forms: the autostart entry is an XDG autostart file with the program
// path quoted; the watchdog is started by its absolute path in the application
// folder and ended by the PID it was started with (or, when this process did
// not start it, by the PID of a process of ours running that very executable),
// never by a name alone; processes of other users are never touched.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

extern bool autoStartEnabled;

// Write or remove the desktop's autostart entry; false when it could not be
// done (the entry is then as it was).
bool setAutoStart();
bool removeAutoStart();
void readAutoStart();

// 0 after a termination attempt, -1 when there is no such process of ours.
int killProcessById(uint32_t pid);

QString getFileMd5(QString path);
bool getDiskFreeSpaceGB(QString path, qint64* freeGB);
bool makeDir(const char* path);
QStringList listFilesModifiedAfter(QString folder, QDateTime since);
// Shows the folder of path (a file: its folder) in the desktop's file
// manager, through xdg-open, without waiting for it; what could not be shown
// is told in words, now or when xdg-open ends with a failure.
void openInExplorer(QString path);

// Where the failure messages of openInExplorer go; by default a critical
// message box titled "failure". Null restores the message box.
void setFailureMessageHandler(std::function<void(const QString&)> handler);
// How a folder is opened (default: xdg-open, not waited for); returns 0 or
// an errno value (ENOENT: no program to open folders).
void setFolderOpener(std::function<int(const QString&)> opener);
