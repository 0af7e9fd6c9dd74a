#include "core/system_config_doc.h"

#include <QJsonDocument>
#include <QMutexLocker>

#include <string>

#include "ostradb/cms_db.h"

QMutex& systemConfigMutex() {
  static QMutex mutex(QMutex::Recursive);
  return mutex;
}

bool updateSystemConfig(const std::function<bool(QJsonObject& root)>& edit) {
  if (!edit) return false;
  QMutexLocker lock(&systemConfigMutex());
  std::string stored;
  QJsonObject root;
  if (cms_db_loadJsonData("SystemConfig", stored) == 0 && !stored.empty()) {
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(stored));
    if (!doc.isObject()) return false;
    root = doc.object();
  }
  if (!edit(root)) return false;
  return cms_db_saveJsonData("SystemConfig", QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString()) == 0;
}

bool storeRefreshedScanTokens(const QString& accessToken, const QString& refreshToken) {
  return updateSystemConfig([&](QJsonObject& root) {
    QJsonObject loginConfig = root.value(QLatin1String("LoginConfig")).toObject();
    QJsonObject scanUser = loginConfig.value(QLatin1String("ScanCodeUser")).toObject();
    if (loginConfig.isEmpty() || scanUser.isEmpty()) return false;
    scanUser.insert(QStringLiteral("AccessToken"), accessToken);
    scanUser.insert(QStringLiteral("refreshToken"), refreshToken);
    loginConfig.insert(QStringLiteral("ScanCodeUser"), scanUser);
    root.insert(QStringLiteral("LoginConfig"), loginConfig);
    return true;
  });
}
