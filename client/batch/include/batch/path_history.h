#pragma once
// The remembered paths of the batch dialog: four short histories, each the
// entry list of an editable combo box, kept in the local database as
// {"data":[...],"default":n} (indented JSON) under fixed keys.
#include <QByteArray>
#include <QString>

class QComboBox;

extern const char *const kHistoryUpgradeFile;        // "BatchOp_UpgradeFile"
extern const char *const kHistoryUpgradePath;        // "BatchOp_UpgradePath"
extern const char *const kHistoryUploadConfigFile;   // "BatchOp_UploadConfigFile"
extern const char *const kHistoryDownloadConfigPath; // "BatchOP_DownloadConfigPath"

// Fills the box from the document under key (empty when there is none or it
// is no JSON object).
void loadPathHistory(const QString &key, QComboBox *box);
// Fills the box from a document's text.
void fillPathHistory(const QByteArray &json, QComboBox *box);
// The chosen path to the top, current, at most five entries.
void addPathToHistory(QComboBox *box, const QString &path);
// The document of a box (indented, "data" before "default", newline at the end).
QByteArray pathHistoryJson(const QComboBox *box);
// Stores the box under key; a box without entries writes nothing.
void savePathHistory(const QString &key, const QComboBox *box);
// A folder the choosers refuse: a drive root ("D:/", three characters) or "/".
bool isRootFolder(const QString &path);
