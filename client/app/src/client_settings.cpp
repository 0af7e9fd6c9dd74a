// The keys of kalmora.ini. Each accessor opens the file through its own
// QSettings object and drops it before returning.
#include <QCoreApplication>
#include <QSettings>

#include "app/client_config.h"

QVariant ClientConfig::value(const QString& key, const QVariant& defaultValue) {
  const QString path = iniPath();
  if (path.isEmpty()) return defaultValue;
  QSettings settings(path, QSettings::IniFormat);
  return settings.value(key, defaultValue);
}

namespace {

// True when the file already holds value under key as the text it would be
// written as (a number, true/false or a text; a list or anything Qt stores
// as @Variant is not compared). What this process wrote last comes back as
// it was set, what the file held as text.
bool isPlainValue(const QVariant& v) {
  switch (static_cast<int>(v.type())) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QString: return true;
    default: return false;
  }
}

bool holdsSameText(const QSettings& settings, const QString& key, const QVariant& value) {
  if (!isPlainValue(value)) return false;
  const QVariant stored = settings.value(key);
  return isPlainValue(stored) && stored.toString() == value.toString();
}

}  // namespace

bool ClientConfig::setValue(const QString& key, const QVariant& value) {
  const QString path = iniPath();
  if (path.isEmpty()) return false;
  QSettings settings(path, QSettings::IniFormat);
  // A value the file already holds is not written again: a rewrite syncs the
  // lock file and the new file to the disk, and a disk busy with other
  // writes makes each sync last up to a second on the calling thread (the
  // start-up sets five keys on the GUI thread, most to what they were).
  if (holdsSameText(settings, key, value)) return true;
  settings.setValue(key, value);
  settings.sync();
  return settings.status() == QSettings::NoError;
}

namespace {

// The file is read without a codec: UTF-8 bytes arrive one character each.
// A value that Qt itself escaped holds wider characters and is taken as it is.
QString decodedText(const QString& stored) {
  for (const QChar c : stored) {
    if (c.unicode() > 0xFF) return stored;
  }
  return QString::fromUtf8(stored.toLatin1());
}

}  // namespace

QString ClientConfig::textValue(const QString& key, const QString& defaultValue) {
  const QVariant v = value(key, QVariant());
  return v.isValid() ? decodedText(v.toString()) : defaultValue;
}

// ---- UI_CONFIG ---------------------------------------------------------------

QString ClientConfig::getAppTitle() { return textValue(QStringLiteral("UI_CONFIG/AppTitle")); }

int ClientConfig::getLanguageType() { return value(QStringLiteral("UI_CONFIG/LanguageType"), 0).toInt(); }

bool ClientConfig::isFacMode() { return value(QStringLiteral("UI_CONFIG/FacMode"), 0).toInt() != 0; }

bool ClientConfig::isInstall() { return value(QStringLiteral("UI_CONFIG/Install"), false).toBool(); }

void ClientConfig::setInstall(bool install) { setValue(QStringLiteral("UI_CONFIG/Install"), install); }

int ClientConfig::getTestMode() { return value(QStringLiteral("UI_CONFIG/TestMode"), 0).toInt(); }

int ClientConfig::getLogLevel() { return value(QStringLiteral("UI_CONFIG/LogLevel"), 0).toInt(); }

int ClientConfig::getUpdateIntervalTime() { return value(QStringLiteral("UI_CONFIG/UpdateIntervalTime"), 40).toInt(); }

bool ClientConfig::setUpdateIntervalTime(int ms) { return setValue(QStringLiteral("UI_CONFIG/UpdateIntervalTime"), ms); }

int ClientConfig::getIgnoreVersion() { return value(QStringLiteral("UI_CONFIG/IgnoreVersion"), 0).toInt(); }

void ClientConfig::setIgnoreVersion(int version) { setValue(QStringLiteral("UI_CONFIG/IgnoreVersion"), version); }

QString ClientConfig::getDefaultGroupName() {
  const QString stored = textValue(QStringLiteral("UI_CONFIG/DefaultGroupName"));
  if (stored.isEmpty()) return QCoreApplication::translate("QObject", "Default");
  return stored;
}

// ---- DataAcquision -------------------------------------------------------------

QDateTime ClientConfig::getAppStartTime() {
  const QString text = textValue(QStringLiteral("DataAcquision/AppStartTime"));
  return QDateTime::fromString(text, QString::fromLatin1(kDateTimePattern));
}

void ClientConfig::setAppStartTime(const QDateTime& time) {
  setValue(QStringLiteral("DataAcquision/AppStartTime"), time.toString(QString::fromLatin1(kDateTimePattern)));
}

void ClientConfig::setAppAliveTime() {
  setValue(QStringLiteral("DataAcquision/AppAliveTime"),
           QDateTime::currentDateTime().toString(QString::fromLatin1(kDateTimePattern)));
}

QString ClientConfig::getVersion() { return textValue(QStringLiteral("DataAcquision/Version")); }

void ClientConfig::setVersion(const QString& version) { setValue(QStringLiteral("DataAcquision/Version"), version); }

int ClientConfig::getLocalLogin() { return value(QStringLiteral("DataAcquision/LocalLogin"), -1).toInt(); }

void ClientConfig::setLocalLogin(int localLogin) { setValue(QStringLiteral("DataAcquision/LocalLogin"), localLogin); }

void ClientConfig::setUserName(const QString& name) { setValue(QStringLiteral("DataAcquision/UserName"), name); }

void ClientConfig::setDistinctId(const QString& id) { setValue(QStringLiteral("DataAcquision/DistinctId"), id); }

int ClientConfig::getRecordAppCrash() { return value(QStringLiteral("DataAcquision/RecordAppCrash"), 1).toInt(); }

void ClientConfig::setRecordAppCrash(int recorded) {
  setValue(QStringLiteral("DataAcquision/RecordAppCrash"), recorded);
}

void ClientConfig::setPatrolCount(int count) { setValue(QStringLiteral("DataAcquision/PatrolCount"), count); }

void ClientConfig::setTurnPageCount(int count) { setValue(QStringLiteral("DataAcquision/TurnPageCount"), count); }
