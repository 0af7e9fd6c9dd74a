#pragma once
// "SystemConfig" is one JSON document of the local database that several
// owners share: the login dialog's "LoginConfig", the cloud session's token
// refresh (inside "LoginConfig"), the live view's "VideoPageConfig". Each
// owner reads the whole document, changes its own member and stores the whole
// document again, so two owners that do this at the same time (the cloud
// worker thread and the GUI thread) would lose one another's change. Every
// read-modify-write of the document in this program runs under
// systemConfigMutex(); updateSystemConfig() is that cycle in one call.
#include <QJsonObject>
#include <QMutex>
#include <QString>

#include <functional>

// The lock of every read-modify-write of "SystemConfig" (recursive, so an
// owner that already holds it may call updateSystemConfig()).
QMutex& systemConfigMutex();

// Loads the document under the lock, lets edit change its root object and
// stores the result (indented JSON). A missing or empty document gives edit
// an empty object. Nothing is stored when edit returns false, when the
// stored text is not a JSON object, or when the stored document cannot be
// read (it is left as it is rather than replaced by the edit alone). True
// when a changed document was stored. dbResult, when given, is the
// database's answer: 0, or the error of the read or of the store (so a
// caller tells "nothing to change" from "the database refused it").
bool updateSystemConfig(const std::function<bool(QJsonObject& root)>& edit, long* dbResult = nullptr);

// The cloud session's token refresh after a QR-code login: the new access
// and refresh tokens replace those of "LoginConfig"/"ScanCodeUser", so the
// next automatic login uses them. Only an existing "ScanCodeUser" member is
// changed (nothing is written without one). True when stored; dbResult as
// for updateSystemConfig.
bool storeRefreshedScanTokens(const QString& accessToken, const QString& refreshToken, long* dbResult = nullptr);
