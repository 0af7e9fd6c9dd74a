// The keys of kalmora.ini. Each accessor opens the file through its own
// QSettings object and drops it before returning.
#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QSettings>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "app/client_config.h"
#include "os/time_text.h"

QVariant ClientConfig::value(const QString& key, const QVariant& defaultValue) {
  const QString path = iniPath();
  if (path.isEmpty()) return defaultValue;
  {
    std::lock_guard<std::mutex> lock(m_iniMutex);
    QVariant set;
    if (findBackgroundValueLocked(path, key, &set)) return set;
  }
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

// Whether what is at path is a plain file of one name, or nothing: Qt's own
// rewrite of an ini follows a symbolic link at its name and replaces the file
// it leads to, so a link, a file of other names (a user's file hard-linked)
// or anything else there is never written, nor copied as the ini.
bool plainOrAbsent(const QString& path) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode) && st.st_nlink == 1;
}

}  // namespace

bool ClientConfig::setValue(const QString& key, const QVariant& value) {
  const QString path = iniPath();
  if (path.isEmpty()) return false;
  std::unique_lock<std::mutex> queue(m_iniMutex);
  // What is being written in the background is written first; this value's
  // own write then tells whether it reached the file (a setting the user
  // saved is not reported saved before that is known).
  m_iniIdle.wait(queue, [this] { return !m_iniWriterBusy; });
  // Held through the write: what is set in the background from now on is
  // written after it.
  std::lock_guard<std::mutex> order(m_iniWriteOrder);
  queue.unlock();
  if (!plainOrAbsent(path)) return false;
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

bool ClientConfig::findBackgroundValueLocked(const QString& path, const QString& key, QVariant* out) const {
  for (const QVector<IniValue>* list : {&m_iniWaiting, &m_iniWriting})
    for (auto it = list->crbegin(); it != list->crend(); ++it)
      if (it->key == key && it->path == path) {
        *out = it->value;
        return true;
      }
  return false;
}

void ClientConfig::setValuesInBackground(const QVector<QPair<QString, QVariant>>& values) {
  const QString path = iniPath();
  if (path.isEmpty() || values.isEmpty()) return;
  // A program that ends without waiting for the writer (the client waits;
  // others, tests among them, need not) must not have it rewrite the ini
  // while Qt is torn down: the writes are finished when the application
  // object goes and, without one, before the process's static objects go.
  // Qt's settings are used once here first, so that what they are made of is
  // made before the exit hook and gone only after it.
  static std::once_flag hooked;
  std::call_once(hooked, [&path] {
    { QSettings warm(path, QSettings::IniFormat); }
    qAddPostRoutine([] { ClientConfig::getInstance()->waitForBackgroundWrites(); });
    std::atexit([] { ClientConfig::getInstance()->waitForBackgroundWrites(); });
  });
  std::lock_guard<std::mutex> lock(m_iniMutex);
  for (const auto& v : values) m_iniWaiting.push_back({path, v.first, v.second});
  if (m_iniWriterBusy) return;
  // The writer that ran before has let the mutex go for good: it only ends.
  if (m_iniWriter.joinable()) m_iniWriter.join();
  m_iniWriterBusy = true;
  m_iniWriter = std::thread([this] { writeBackgroundIni(); });
}

// The writer: what waits, in the order it was set, one rewrite per file,
// until nothing waits.
void ClientConfig::writeBackgroundIni() {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(m_iniMutex);
      m_iniWriting.clear();
      if (m_iniWaiting.isEmpty()) {
        m_iniWriterBusy = false;
        m_iniIdle.notify_all();
        return;
      }
      m_iniWriting.swap(m_iniWaiting);
    }
    std::lock_guard<std::mutex> order(m_iniWriteOrder);
    QVector<IniValue> batch = m_iniWriting;  // read by value() meanwhile, under the mutex
    while (!batch.isEmpty()) {
      const QString path = batch.first().path;
      QVector<IniValue> forPath;
      for (auto it = batch.begin(); it != batch.end();) {
        if (it->path == path) {
          forPath.push_back(*it);
          it = batch.erase(it);
        } else {
          ++it;
        }
      }
      writeIniAside(path, forPath);
    }
  }
}

// Writes values into the ini at path through a copy beside it, which then
// replaces it: the copy's rewrite and its sync to the disk hold no lock of
// the ini itself, so reading it (which Qt does under the same per-file lock
// as its rewrite) does not wait for the disk meanwhile. Other writers of the
// ini, here or in other programs, wait on its lock file as they do for Qt's
// own rewrite.
void ClientConfig::writeIniAside(const QString& path, const QVector<IniValue>& values) {
  QLockFile lock(path + QStringLiteral(".lock"));
  if (!lock.lock()) return;
  const QString aside = path + QStringLiteral(".writing");
  if (!plainOrAbsent(path)) return;
  QFile::remove(aside);
  if (QFile::exists(path) && !QFile::copy(path, aside)) return;
  bool changed = false;
  {
    QSettings settings(aside, QSettings::IniFormat);
    for (const IniValue& v : values) {
      if (holdsSameText(settings, v.key, v.value)) continue;
      settings.setValue(v.key, v.value);
      changed = true;
    }
    if (changed) settings.sync();
    if (!changed || settings.status() != QSettings::NoError) {
      QFile::remove(aside);
      return;
    }
  }
  if (::rename(QFile::encodeName(aside).constData(), QFile::encodeName(path).constData()) != 0) QFile::remove(aside);
}

void ClientConfig::waitForBackgroundWrites() {
  std::unique_lock<std::mutex> lock(m_iniMutex);
  m_iniIdle.wait(lock, [this] { return !m_iniWriterBusy; });
  std::thread writer = std::move(m_iniWriter);
  lock.unlock();
  if (writer.joinable()) writer.join();
}

QString ClientConfig::textValue(const QString& key, const QString& defaultValue) {
  const QVariant v = value(key, QVariant());
  return v.isValid() ? decodedText(v.toString()) : defaultValue;
}

// ---- UI_CONFIG ---------------------------------------------------------------

QString ClientConfig::getAppTitle() { return textValue(QStringLiteral("UI_CONFIG/AppTitle")); }

int ClientConfig::getLanguageType() { return value(QStringLiteral("UI_CONFIG/LanguageType"), 0).toInt(); }

int ClientConfig::iniLanguage(int fallback) {
  bool ok = false;
  const int language = value(QStringLiteral("UI_CONFIG/LanguageType")).toInt(&ok);
  return ok && language >= 0 && language <= kLastLanguage ? language : fallback;
}

bool ClientConfig::isFacMode() { return value(QStringLiteral("UI_CONFIG/FacMode"), 0).toInt() != 0; }

bool ClientConfig::isInstall() { return value(QStringLiteral("UI_CONFIG/Install"), false).toBool(); }

bool ClientConfig::setInstall(bool install) { return setValue(QStringLiteral("UI_CONFIG/Install"), install); }

int ClientConfig::getTestMode() { return value(QStringLiteral("UI_CONFIG/TestMode"), 0).toInt(); }

int ClientConfig::getLogLevel() { return value(QStringLiteral("UI_CONFIG/LogLevel"), 0).toInt(); }

int ClientConfig::getUpdateIntervalTime() { return value(QStringLiteral("UI_CONFIG/UpdateIntervalTime"), 40).toInt(); }

bool ClientConfig::setUpdateIntervalTime(int ms) { return setValue(QStringLiteral("UI_CONFIG/UpdateIntervalTime"), ms); }

int ClientConfig::getIgnoreVersion() { return value(QStringLiteral("UI_CONFIG/IgnoreVersion"), 0).toInt(); }

bool ClientConfig::setIgnoreVersion(int version) { return setValue(QStringLiteral("UI_CONFIG/IgnoreVersion"), version); }

QString ClientConfig::getDefaultGroupName() {
  const QString stored = textValue(QStringLiteral("UI_CONFIG/DefaultGroupName"));
  if (stored.isEmpty()) return QCoreApplication::translate("QObject", "Default");
  return stored;
}

// ---- DataAcquision -------------------------------------------------------------
// The start report and the login mark write AppStartTime, LocalLogin,
// Version and UserName in the background, all in one rewrite
// (DataAcquisionCtrl, setValuesInBackground); the watchdog reads them with
// its own reader.

QString ClientConfig::iniTimeText(const QDateTime& time) {
  return os::timeText(time, QString::fromLatin1(kDateTimePattern));
}

// Every few seconds from the GUI thread's alive timer: written beside it, so
// that a disk busy with other writes does not hold the window up each time
// (the stamp reads back at once; a GUI thread that hangs stops stamping).
void ClientConfig::setAppAliveTime() {
  setValuesInBackground({{QStringLiteral("DataAcquision/AppAliveTime"), iniTimeText(QDateTime::currentDateTime())}});
}

bool ClientConfig::setDistinctId(const QString& id) { return setValue(QStringLiteral("DataAcquision/DistinctId"), id); }

int ClientConfig::getRecordAppCrash() { return value(QStringLiteral("DataAcquision/RecordAppCrash"), 1).toInt(); }

bool ClientConfig::setRecordAppCrash(int recorded) {
  return setValue(QStringLiteral("DataAcquision/RecordAppCrash"), recorded);
}

bool ClientConfig::setPatrolCount(int count) { return setValue(QStringLiteral("DataAcquision/PatrolCount"), count); }

bool ClientConfig::setTurnPageCount(int count) { return setValue(QStringLiteral("DataAcquision/TurnPageCount"), count); }
