/*
 * Keeps the login settings as the "LoginConfig" member of one JSON document stored in the database
 * under kDocKey. Loading goes through loadText and parseLoginSettings, saving through
 * updateSystemConfig with the object that buildLoginConfig makes. The loading and auto-login
 * clearing paths hold systemConfigMutex while they use the document, which also has room for
 * members besides the login ones.
 */
#include "login/login_config.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QtGlobal>

#include <string>

#include "ostradb/cms_db.h"

namespace {

const char kDocKey[] = "SystemConfig";

// A failed read and an empty stored text both give false, and the caller's buffer is then left as
// it was.
bool loadText(QByteArray* text) {
  std::string stored;
  if (cms_db_loadJsonData(kDocKey, stored) != 0 || stored.empty()) return false;
  *text = QByteArray::fromStdString(stored);
  return true;
}

// Replaces the whole stored document, so the caller has to pass a root that still holds every
// member worth keeping.
bool storeRoot(const QJsonObject& root) {
  return cms_db_saveJsonData(kDocKey, QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString()) == 0;
}

// Key names and their letter case must match parseLoginSettings exactly, including the lower-case
// r of "refreshToken". A mismatch raises no error: the value just reads back as empty, false or 0.
QJsonObject buildLoginConfig(const LoginSettings& s) {
  QJsonObject local{{"AutoLogin", s.localAutoLogin}, {"LastLoginUser", s.localLastUser}};
  QJsonObject cloud{{"AutoLogin", s.cloudAutoLogin}, {"LastLoginUser", s.cloudLastUser}};
  QJsonObject scan{{"AutoLogin", s.scanAutoLogin},
                   {"LastLoginUser", s.scanLastUser},
                   {"AccessToken", s.scanAccessToken.reveal()},
                   {"refreshToken", s.scanRefreshToken.reveal()}};
  return QJsonObject{{"LocalUser", local}, {"CloudUser", cloud}, {"ScanCodeUser", scan},
                     {"UserWithoutAutoLogin", s.loginMode}};
}

}  // namespace

// Fills only what the document holds, so the caller's defaults survive a missing section. With
// {"LoginConfig":{"LocalUser":{"AutoLogin":true}}} localAutoLogin becomes true, localLastUser
// empty and loginMode 0, while the cloud and scan fields stay untouched. An object without
// "LoginConfig" still counts as Read.
LoginConfigRead parseLoginSettings(const QString& text, LoginSettings* out) {
  if (text.isEmpty()) return LoginConfigRead::Missing;
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
  if (!doc.isObject()) return LoginConfigRead::NotObject;
  const QJsonObject login = doc.object().value(QStringLiteral("LoginConfig")).toObject();
  if (!login.isEmpty()) {
    const QJsonObject local = login.value(QStringLiteral("LocalUser")).toObject();
    if (!local.isEmpty()) {
      out->localAutoLogin = local.value(QStringLiteral("AutoLogin")).toBool(false);
      out->localLastUser = local.value(QStringLiteral("LastLoginUser")).toString();
    }
    const QJsonObject cloud = login.value(QStringLiteral("CloudUser")).toObject();
    if (!cloud.isEmpty()) {
      out->cloudAutoLogin = cloud.value(QStringLiteral("AutoLogin")).toBool(false);
      out->cloudLastUser = cloud.value(QStringLiteral("LastLoginUser")).toString();
    }
    const QJsonObject scan = login.value(QStringLiteral("ScanCodeUser")).toObject();
    if (!scan.isEmpty()) {
      out->scanAutoLogin = scan.value(QStringLiteral("AutoLogin")).toBool(false);
      out->scanLastUser = scan.value(QStringLiteral("LastLoginUser")).toString();
      out->scanAccessToken = LogSecret(scan.value(QStringLiteral("AccessToken")).toString());
      out->scanRefreshToken = LogSecret(scan.value(QStringLiteral("refreshToken")).toString());
    }
    out->loginMode = login.value(QStringLiteral("UserWithoutAutoLogin")).toInt(0);
  }
  return LoginConfigRead::Read;
}

LoginConfigRead loadLoginSettings(LoginSettings* out) {
  QMutexLocker lock(&systemConfigMutex());
  QByteArray text;
  if (!loadText(&text)) return LoginConfigRead::Missing;
  return parseLoginSettings(QString::fromUtf8(text), out);
}

bool saveLoginSettings(const LoginSettings& s) {
  // A stored document that cannot be read now is not replaced by
  // "LoginConfig" alone: the edit is refused and the save fails.
  return updateSystemConfig([&](QJsonObject& root) {
    // insert() replaces the old "LoginConfig" as a whole; the other members of the root stay.
    root.insert(QStringLiteral("LoginConfig"), buildLoginConfig(s));
    return true;
  });
}

bool clearStoredAutoLogin(const char* member, bool createWhenUnreadable) {
  // Held from the read to the write, so no other holder of this mutex can change the document in
  // between.
  QMutexLocker lock(&systemConfigMutex());
  QByteArray text;
  const bool loaded = loadText(&text);
  if (!loaded && !createWhenUnreadable) return false;
  QJsonObject root = loaded ? QJsonDocument::fromJson(text).object() : QJsonObject();
  QJsonObject login = root.value(QStringLiteral("LoginConfig")).toObject();
  QJsonObject who = login.value(QLatin1String(member)).toObject();
  // QJsonObject values are copies, so the change has to be put back level by level, from the
  // account section out to the root. The section's other values, such as "LastLoginUser", are
  // kept.
  who.insert(QStringLiteral("AutoLogin"), false);
  login.insert(QLatin1String(member), who);
  root.insert(QStringLiteral("LoginConfig"), login);
  return storeRoot(root);
}
