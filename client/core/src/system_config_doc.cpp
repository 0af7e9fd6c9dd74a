#include "core/system_config_doc.h"

#include <QJsonDocument>
#include <QMutexLocker>
#include <QtGlobal>

#include <string>

#include "ostradb/cms_db.h"

QMutex& systemConfigMutex() {
  static QMutex mutex(QMutex::Recursive);
  return mutex;
}

bool updateSystemConfig(const std::function<bool(QJsonObject& root)>& edit, long* dbResult) {
  long unused = 0;
  long& result = dbResult ? *dbResult : unused;
  result = 0;
  if (!edit) return false;
  QMutexLocker lock(&systemConfigMutex());
  std::string stored;
  QJsonObject root;
  const long rc = cms_db_loadJsonData("SystemConfig", stored);
  // A document that is stored but cannot be read now (the file cannot be
  // read, the key file does not open it) is no missing one: the edit alone
  // is not stored over the other owners' members.
  if (rc != CMS_DB_OK && rc != CMS_DB_ERR_NOT_FOUND) {
    qWarning("SystemConfig could not be read (%ld); the change is not stored", rc);
    result = rc;
    return false;
  }
  if (rc == CMS_DB_OK && !stored.empty()) {
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(stored));
    if (!doc.isObject()) return false;
    root = doc.object();
  }
  if (!edit(root)) return false;
  result = cms_db_saveJsonData("SystemConfig", QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString());
  return result == 0;
}

bool storeRefreshedScanTokens(const QString& accessToken, const QString& refreshToken, long* dbResult) {
  return updateSystemConfig([&](QJsonObject& root) {
    QJsonObject loginConfig = root.value(QLatin1String("LoginConfig")).toObject();
    QJsonObject scanUser = loginConfig.value(QLatin1String("ScanCodeUser")).toObject();
    if (loginConfig.isEmpty() || scanUser.isEmpty()) return false;
    scanUser.insert(QStringLiteral("AccessToken"), accessToken);
    scanUser.insert(QStringLiteral("refreshToken"), refreshToken);
    loginConfig.insert(QStringLiteral("ScanCodeUser"), scanUser);
    root.insert(QStringLiteral("LoginConfig"), loginConfig);
    return true;
  }, dbResult);
}
