/*
 * Keeps the recent paths of a combo box as JSON in the database, under one key per history.
 * Loading fills the box from the stored "data" array and "default" index; addPathToHistory moves a
 * path to the front, and savePathHistory writes the box back.
 */
#include "batch/path_history.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <string>

#include "ostradb/cms_db.h"

const char *const kHistoryUpgradeFile = "BatchOp_UpgradeFile";
const char *const kHistoryUpgradePath = "BatchOp_UpgradePath";
const char *const kHistoryUploadConfigFile = "BatchOp_UploadConfigFile";
const char *const kHistoryDownloadConfigPath = "BatchOP_DownloadConfigPath";

void fillPathHistory(const QByteArray &json, QComboBox *box) {
  box->clear();
  if (json.isEmpty()) return;
  const QJsonDocument doc = QJsonDocument::fromJson(json);
  if (!doc.isObject()) return;
  const QJsonObject o = doc.object();
  // A non-string entry becomes an empty item instead of being skipped, so the positions still
  // agree with the "default" index.
  for (const QJsonValue &v : o.value(QStringLiteral("data")).toArray()) box->addItem(v.isString() ? v.toString() : QString());
  const QJsonValue d = o.value(QStringLiteral("default"));
  const int index = d.isDouble() ? d.toInt() : 0;
  // An index outside the list selects nothing: with three items, 3 or -2 becomes -1.
  box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
  if (box->currentIndex() < 0) box->setEditText(QString());
}

void loadPathHistory(const QString &key, QComboBox *box) {
  std::string json;
  if (cms_db_loadJsonData(key.toStdString(), json) != 0) {
    box->clear();
    return;
  }
  fillPathHistory(QByteArray::fromStdString(json), box);
}

void addPathToHistory(QComboBox *box, const QString &path) {
  const int found = box->findText(path, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (found == 0) {
    box->setCurrentIndex(0);
    return;
  }
  // The old entry goes before the new one is inserted, so a path is moved, not doubled: adding C
  // to A, B, C gives C, A, B.
  if (found > 0) box->removeItem(found);
  box->insertItem(0, path);
  box->setCurrentIndex(0);
  while (box->count() > 5) box->removeItem(box->count() - 1);
}

QByteArray pathHistoryJson(const QComboBox *box) {
  QJsonArray data;
  for (int i = 0; i < box->count(); ++i) data.append(box->itemText(i));
  QJsonObject o;
  o.insert(QStringLiteral("data"), data);
  o.insert(QStringLiteral("default"), box->currentIndex());
  return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

void savePathHistory(const QString &key, const QComboBox *box) {
  // An empty box writes nothing, so the history already stored under the key stays.
  if (box->count() == 0) return;
  cms_db_saveJsonData(key.toStdString(), pathHistoryJson(box).toStdString());
}

bool isRootFolder(const QString &path) { return path.size() == 3 || path == QLatin1String("/"); }
