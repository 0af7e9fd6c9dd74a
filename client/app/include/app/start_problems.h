#pragma once
// What the start tells the user when it cannot go on as usual: a data root or
// lock folder that cannot be used, a database that cannot be opened, stored
// settings that had to be repaired, data folders that cannot be made.
//
// Every message goes to standard error; where a display is (DISPLAY,
// WAYLAND_DISPLAY or QT_QPA_PLATFORM set) it is also shown in a message box.
//
// Hooks for tests (environment):
//   KALMORA_TEST_START_ANSWER  answers the start's messages without waiting
//                              for a person: a comma-separated list of
//                              "retry", "quit", "new" and "ok", taken in
//                              order; once it is used up, "quit" (or "ok").
//                              The message box is shown all the same.
//   KALMORA_TEST_START_SHOTS   a folder: each message box shown is saved
//                              there as start-<n>.png (n from 1).
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QStringList>

#include <functional>

// The exit status of a start that could not go on.
constexpr int kStartFailedExitCode = 2;

// Tells why the start cannot go on (startFailedTitle() and text(), asked for
// once the translators of the start's language are in), then ends the
// process with kStartFailedExitCode. Makes its own application object when
// none exists yet.
[[noreturn]] void refuseStart(int& argc, char** argv, const std::function<QString()>& text);

// The texts of the start's refusals (translated once translators are in).
QString dataRootProblemText(const QString& problem);
QString lockFolderProblemText(const QString& folder, const QString& problem);
// The lock file in a lock folder that can be used cannot be opened or locked.
QString lockFileProblemText(const QString& file, const QString& problem);
QString startFailedTitle();
// A folder check's reason (the platform's English words, or a system error
// text, after an optional "path: ") in the language of the start's messages;
// a reason it does not know is given as it is.
QString translatedReason(const QString& reason);

enum class DatabaseAnswer { Retry, Quit, NewDatabase };

// The message for a database that cannot be used (a CMS_DB_ERR_ code): what
// is wrong, with the file's path.
QString databaseProblemText(int error, const QString& path);
// Whether the user may ask for a new database: a damaged or newer file only
// (a locked or read-only one is fine once the cause is gone).
bool newDatabaseOffered(int error);
// Asks the user what to do about it: Retry, Quit, and for a damaged or newer
// file also a new database (the old file kept beside it). The application
// object must exist.
DatabaseAnswer askAboutDatabase(int error, const QString& path);

// Looks at the settings file (kalmora.ini) before anything writes it and
// tells the user when it cannot be read or written, or when it holds lines
// its reader cannot take (a torn or garbled file), which its next rewrite
// would drop: such a file is first copied beside it as
// "<file>.damaged-<yyyyMMdd-HHmmss>". The start goes on (the database holds
// the user's settings). The application object must exist.
void checkSettingsFile(const QString& path);
// The messages of that check.
QString settingsFileUnusableText(const QString& path, const QString& problem);
QString settingsFileDamagedText(const QString& path, const QString& keptAs);
QString settingsFileDamagedUncopiedText(const QString& path, const QString& problem);
// True when text holds a line that is neither blank, a comment, a [section]
// nor a key=value line (or holds a zero byte).
bool holdsUnreadableIniLines(const QByteArray& text);

// Tells the user that the named stored settings were damaged and have been
// put back to their defaults, the others kept.
void tellRepairedSettings(const QStringList& fields);

// A data folder the program keeps files in (snapshots, downloads,
// recordings) that cannot be made or written, with the reason (a folder
// check's reason as translatedReason takes it).
struct BlockedFolder {
  QString folder;
  QString problem;
};
// Tells the user every data folder that cannot be made or written, each with
// its reason, in one message. The start goes on. The application object
// must exist; nothing is told for an empty list.
void tellDataFolderProblems(const QList<BlockedFolder>& folders);
// The message for one folder, and for several: those each on a line of
// their own (Global::dataFolderProblems() gives at most three).
QString dataFolderProblemText(const QString& folder, const QString& problem);
QString dataFolderProblemsText(const QList<BlockedFolder>& folders);

// Tells the user when the disk that holds the data folder has less room
// than the database needs for its next writes (the log and the settings file
// cannot be written either), before the window starts; the start goes on.
// False when it told. The application object must exist.
bool checkDataRootRoom(const QString& folder);
// Its message, with the room left.
QString dataRootFullText(const QString& folder, unsigned long long freeBytes);

// While the program runs: looks at the room on the data folder's disk every
// kRoomCheckMs (the test hook KALMORA_TEST_ROOM_CHECK_MS sets another
// interval) and tells, on standard error and in a notice that is not modal,
// when it becomes full, since every save of settings, rows and the log is
// then refused; once there is room again, the next filling is told anew.
// fullAtStart: the start told it already (checkDataRootRoom).
class DataRootRoomWatch : public QObject {
  Q_OBJECT
 public:
  static constexpr int kRoomCheckMs = 5000;
  DataRootRoomWatch(const QString& folder, bool fullAtStart, QObject* parent = nullptr);
  ~DataRootRoomWatch() override;

 private:
  void check();
  QString m_folder;
  bool m_full;
  QTimer m_timer;
  QPointer<QMessageBox> m_box;
};
// Its message.
QString dataRootFilledText(const QString& folder, unsigned long long freeBytes);
