#include "app/client_config.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <QDateTime>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/log_writer.h"
#include "os/own_files.h"
#include "os/time_text.h"

std::atomic<bool> g_localAccountLogin{false};

namespace {

const char* const kAdmin = "admin";
const char* const kDefaultConfigDoc = "DefaultConfig";
const char* const kKeyDevNameSynOSD = "DevNameSyn_OSD";
const char* const kKeySetSynTime = "SetSynTime";

// The configuration as the core services read it.
class CoreConfigAdapter : public CoreConfig {
 public:
  explicit CoreConfigAdapter(ClientConfig* config) : m_config(config) {}
  QString defaultGroupName() override { return m_config->getDefaultGroupName(); }
  QString appTitle() override { return m_config->getAppTitle(); }
  int configItemInt(int item, int* out) override { return getConfigItem(item, out); }
  QString videoPath() override {
    ClientConfigPaths paths;
    if (m_config->getItem(CFG_ITEM_PATHS, &paths) != 0) return QString();
    return QString::fromUtf8(paths.videoPath);
  }
  QString picturePath() override {
    ClientConfigPaths paths;
    if (m_config->getItem(CFG_ITEM_PATHS, &paths) != 0) return QString();
    paths.picturePath[sizeof(paths.picturePath) - 1] = 0;
    return QString::fromUtf8(paths.picturePath);
  }
  int logLevel() override { return m_config->getLogLevel(); }

 private:
  ClientConfig* m_config;
};

// Copies a whole field that may lack a terminator into a terminated field of
// the same size.
template <size_t N>
void copyField(char (&dst)[N], const char (&src)[N]) {
  copyConfigText(dst, N, src);
}

}  // namespace

void copyConfigText(char* field, size_t capacity, const char* text) {
  if (!field || capacity == 0) return;
  // Reads at most capacity bytes of text: enough to know whether it fits.
  size_t n = text ? strnlen(text, capacity) : 0;
  if (n == capacity) {
    // Cut, and never inside a UTF-8 sequence: text[n] is the first byte left out.
    n = capacity - 1;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  if (n) std::memmove(field, text, n);
  std::memset(field + n, 0, capacity - n);
}

const char* const ClientConfig::kDateTimePattern = "yyyy-MM-dd hh:mm:ss";

ClientConfig* ClientConfig::getInstance() {
  static std::atomic<ClientConfig*> instance{nullptr};
  static std::mutex creation;
  ClientConfig* p = instance.load(std::memory_order_acquire);
  if (p) return p;
  std::lock_guard<std::mutex> lock(creation);
  p = instance.load(std::memory_order_relaxed);
  if (!p) {
    p = new (std::nothrow) ClientConfig();
    if (p) {
      static CoreConfigAdapter* adapter = new (std::nothrow) CoreConfigAdapter(p);
      if (adapter) setCoreConfig(adapter);
      instance.store(p, std::memory_order_release);
    }
  }
  return p;
}

ClientConfig::ClientConfig() { resetLocked(); }

ClientConfig::~ClientConfig() { waitForBackgroundWrites(); }

int ClientConfig::reset() {
  waitForBackgroundWrites();
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  resetLocked();
  return 0;
}

void ClientConfig::resetLocked() {
  std::memset(&m_record, 0, sizeof(m_record));
  std::memset(&m_config, 0, sizeof(m_config));
  BasicConfig& b = m_config.basic;
  b.language = m_record.language = 0;
  b.reservedValue = m_record.reservedValue = 10;
  b.renderMode = m_record.renderMode = 2;
  b.hwaccel = m_record.hwaccel = 0;
  b.multiThreadDecode = m_record.multiThreadDecode = 1;
  b.playMode = m_record.playMode = 0;
  b.nvrFastFrame = m_record.nvrFastFrame = 0;
  b.netSegmentAdapt = m_record.netSegmentAdapt = 0;
  m_config.timeSync.enable = true;
  m_config.timeSync.syncInterval = 60;
  m_config.timeSync.maxTimeError = 10;
  m_record.timeSyncEnable = 1;
  m_record.timeSyncWord = kDefaultTimeSyncWord;
  m_record.patrolOn = 0;
  m_record.customDisplay = 0;
  m_loadedFromDatabase = false;
  m_recordRepairedFromDamage = false;
}

void ClientConfig::setIniFolder(const std::string& dataDir) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_iniPath = dataDir.empty() ? QString() : QString::fromStdString(dataDir) + QStringLiteral("/kalmora.ini");
  m_rememberedLanguage = -1;
}

namespace {

// The rules stored numbers are held to, on load as on save: a value outside
// its range is not one the client ever writes.
struct FieldRule {
  const char* name;
  int32_t DbSystemConfig::*field;
  int32_t min, max, fallback;
};

// The numbers that choose one of a few ways (the flags read as zero or not
// need no rule).
const FieldRule kFieldRules[] = {
    {"language", &DbSystemConfig::language, 0, 3, 0},
    {"renderMode", &DbSystemConfig::renderMode, 0, 2, 2},
    {"playMode", &DbSystemConfig::playMode, 0, 2, 0},
    {"hwaccel", &DbSystemConfig::hwaccel, 0, 1, 0},
    {"nvrFastFrame", &DbSystemConfig::nvrFastFrame, 0, 1, 0},
    {"hangUpReminder", &DbSystemConfig::hangUpReminder, 0, 2, 0},
};

bool inRange(const FieldRule& rule, int32_t v) { return v >= rule.min && v <= rule.max; }

// The time synchronisation numbers as the time page saves them: an interval
// and a largest error of 2 or more, each within its bits of the stored word
// (the interval bits 12-31, the error bits 0-11).
constexpr int kMinTimeSyncValue = 2;
constexpr int kMaxSyncInterval = 0xFFFFF;
constexpr int kMaxTimeError = 0xFFF;

bool timeSyncValuesValid(int syncInterval, int maxTimeError) {
  return syncInterval >= kMinTimeSyncValue && syncInterval <= kMaxSyncInterval && maxTimeError >= kMinTimeSyncValue &&
         maxTimeError <= kMaxTimeError;
}

// A disabled record with an empty word is the first start's, which the load
// fills in with the defaults.
bool timeSyncWordValid(const DbSystemConfig& record) {
  const uint32_t word = static_cast<uint32_t>(record.timeSyncWord);
  if (record.timeSyncEnable == 0 && word == 0) return true;
  return timeSyncValuesValid(static_cast<int>(word >> 12), static_cast<int>(word & 0xFFFu));
}

template <size_t N>
bool terminatedField(const char (&field)[N]) {
  return std::memchr(field, 0, N) != nullptr;
}

}  // namespace

QStringList repairConfigRecord(DbSystemConfig* record) {
  QStringList repaired;
  if (!record) return repaired;
  // A text without its terminator takes its default (empty; the folders are
  // filled with the data root's own afterwards).
  struct {
    const char* name;
    char* field;
    size_t size;
    bool ok;
  } texts[] = {{"picturePath", record->picturePath, sizeof record->picturePath, terminatedField(record->picturePath)},
               {"videoPath", record->videoPath, sizeof record->videoPath, terminatedField(record->videoPath)},
               {"recordPath", record->recordPath, sizeof record->recordPath, terminatedField(record->recordPath)},
               {"lastUser", record->lastUser, sizeof record->lastUser, terminatedField(record->lastUser)}};
  for (auto& t : texts) {
    if (t.ok) continue;
    std::memset(t.field, 0, t.size);
    repaired << QString::fromLatin1(t.name);
  }
  if (!timeSyncWordValid(*record)) {
    const uint32_t word = static_cast<uint32_t>(record->timeSyncWord);
    writeLog(0, "The stored time synchronisation holds an interval of %u and a largest error of %u, below %d: "
                "60 and 10 are used instead.",
             static_cast<unsigned>(word >> 12), static_cast<unsigned>(word & 0xFFFu), kMinTimeSyncValue);
    record->timeSyncWord = kDefaultTimeSyncWord;
    repaired << QStringLiteral("timeSync");
  }
  for (const FieldRule& rule : kFieldRules) {
    int32_t& v = record->*rule.field;
    if (inRange(rule, v)) continue;
    writeLog(0, "The stored setting %s holds %d, outside %d to %d: %d is used instead.", rule.name,
             static_cast<int>(v), static_cast<int>(rule.min), static_cast<int>(rule.max),
             static_cast<int>(rule.fallback));
    v = rule.fallback;
    repaired << QString::fromLatin1(rule.name);
  }
  return repaired;
}

bool configRecordValid(const DbSystemConfig& record) {
  DbSystemConfig copy = record;
  // Checked without a log line: a setter refuses, it repairs nothing.
  for (const FieldRule& rule : kFieldRules)
    if (!inRange(rule, copy.*rule.field)) return false;
  if (!timeSyncWordValid(copy)) return false;
  return terminatedField(copy.picturePath) && terminatedField(copy.videoPath) && terminatedField(copy.recordPath) &&
         terminatedField(copy.lastUser);
}

int ClientConfig::init(const std::string& dataDir) {
  if (dataDir.empty()) return -1;
  int ret;
  {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_dataDir = dataDir;
    m_iniPath = QString::fromStdString(dataDir) + QStringLiteral("/kalmora.ini");
    m_dbPath = dataDir + "/Kalmora.db";
    m_repairedFields.clear();
    m_rememberedLanguage = -1;
    resetLocked();

    // The one place the database is opened. What it says decides the
    // record's state: a database that could not be opened (locked, damaged,
    // newer, read-only) leaves the record unavailable, and a record that is
    // unavailable is never written over.
    const int opened = cms_db_init(m_dbPath.c_str(), CMS_DB_MODE_CREATE);
    m_dbError = opened;

    DbSystemConfig* buffer = new (std::nothrow) DbSystemConfig;
    if (!buffer) {
      ret = -1;
    } else if (opened != CMS_DB_OK) {
      ret = opened;
    } else {
      std::memset(buffer, 0, sizeof(*buffer));
      ret = cms_db_getSystemConfigAsStored(kAdmin, buffer);
      if (ret == CMS_DB_ERR_TOO_LONG) {
        // A text field lost its terminator: that field is repaired, the rest kept.
        m_recordRepairedFromDamage = true;
        ret = CMS_DB_OK;
      }
      if (ret != CMS_DB_OK && ret != CMS_DB_ERR_NOT_FOUND) {
        // Open but the record could not be read: the database counts as not
        // open, so that nothing runs on defaults believing it is.
        m_dbError = ret == CMS_DB_ERR_IO ? CMS_DB_ERR_BUSY : ret;
        cms_db_uninit();
      }
    }

    if (buffer && opened == CMS_DB_OK && ret == CMS_DB_ERR_NOT_FOUND) {
      // Nothing stored here, whatever an earlier data root held: this root
      // starts from the defaults (its own folders, not the earlier ones).
      m_recordState = RecordState::Fresh;
      m_config.basic.devNameSynOSD = value(QStringLiteral("DEFAULT_CONFIG/DevNameSyn_OSD"), 0).toInt() != 0;
      // A new record (a first start, or a new database in place of a damaged
      // one) speaks the language the ini names: the installer's, or the one
      // the user chose last.
      m_config.basic.language = iniLanguage(0);
      setBasicLocked(&m_config.basic, true);
    } else if (buffer && ret == CMS_DB_OK && m_dbError == CMS_DB_OK) {
      m_recordState = RecordState::Loaded;
      m_repairedFields = repairConfigRecord(buffer);
      if (!m_repairedFields.isEmpty())
        writeLog(0, "The stored configuration was repaired: %s.", m_repairedFields.join(QStringLiteral(", ")).toUtf8().constData());
      m_record = *buffer;

      BasicConfig& b = m_config.basic;
      b.language = m_record.language;
      b.reservedValue = m_record.reservedValue;
      b.renderMode = m_record.renderMode;
      b.playMode = m_record.playMode;
      b.hwaccel = m_record.hwaccel;
      b.multiThreadDecode = m_record.multiThreadDecode;
      b.nvrFastFrame = m_record.nvrFastFrame;
      b.netSegmentAdapt = m_record.netSegmentAdapt;
      b.hangUpReminder = m_record.hangUpReminder == 0 || m_record.hangUpReminder == 2;
      b.devNameSynOSD = (static_cast<uint32_t>(m_record.devNameSynOSD) & 1u) != 0;
      b.synchronousReplay = m_record.synchronousReplay != 0;

      // The document that tells a stored choice from a default: one that
      // cannot be read leaves the record's choices as they are stored.
      QJsonObject defaults;
      const int defaultsRead = loadDefaultConfigLocked(&defaults);
      const bool defaultsKnown = defaultsRead == 0 || defaultsRead == CMS_DB_ERR_NOT_FOUND;
      if (!defaultsKnown)
        writeLog(0, "The stored document %s cannot be read (error %d): the stored settings are kept as they are.",
                 kDefaultConfigDoc, defaultsRead);
      if (defaultsKnown && !readDefaultConfig(QString::fromLatin1(kKeyDevNameSynOSD), nullptr)) {
        b.devNameSynOSD = value(QStringLiteral("DEFAULT_CONFIG/DevNameSyn_OSD"), 0).toInt() != 0;
        setBasicLocked(&b, true);
      }

      TimeSyncConfig& t = m_config.timeSync;
      const uint32_t word = static_cast<uint32_t>(m_record.timeSyncWord);
      t.enable = m_record.timeSyncEnable != 0;
      t.syncInterval = static_cast<int>(word >> 12);
      t.maxTimeError = static_cast<int>(word & 0xFFF);
      if (!t.enable && t.syncInterval == 0 && t.maxTimeError == 0) {
        t.enable = true;
        t.syncInterval = 60;
        t.maxTimeError = 10;
      }
      if (!t.enable && defaultsKnown && !readDefaultConfig(QString::fromLatin1(kKeySetSynTime), nullptr)) {
        t.enable = true;
        t.syncInterval = 60;
        t.maxTimeError = 10;
        m_record.timeSyncEnable = 1;
        m_record.timeSyncWord = kDefaultTimeSyncWord;
        setTimeSyncLocked(&t, true);
      }

      rememberLanguageLocked();
      m_loadedFromDatabase = true;
    } else {
      // The database could not be used: the session runs on defaults in
      // memory, and no save reaches the file (saveRecordLocked refuses).
      m_recordState = RecordState::Unavailable;
      if (m_dbError == CMS_DB_OK) m_dbError = ret < 0 ? ret : CMS_DB_ERR_IO;
      writeLog(0, "The database %s cannot be used (error %d); the stored settings are not loaded.", m_dbPath.c_str(),
               m_dbError);
    }
    delete buffer;

    if (isFacMode()) {
      m_record.runModeFlags |= kRunModeFactoryMask;
      saveRecordLocked();
    }

    fillDefaultPathsLocked();
    copyRecordPathsToConfigLocked();
    if (m_recordState == RecordState::Unavailable && ret == CMS_DB_OK) ret = m_dbError;
  }
  return ret;
}

int ClientConfig::databaseError() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_recordState == RecordState::Unavailable ? (m_dbError != CMS_DB_OK ? m_dbError : CMS_DB_ERR_NOT_OPEN)
                                                    : CMS_DB_OK;
}

std::string ClientConfig::databasePath() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_dbPath;
}

bool ClientConfig::recordRepairedFromDamage() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_recordRepairedFromDamage;
}

QStringList ClientConfig::repairedFields() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_repairedFields;
}

int ClientConfig::storeRepairedRecord() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  if (m_recordState != RecordState::Loaded || m_repairedFields.isEmpty()) return 0;
  const int rc = saveRecordLocked();
  if (rc == 0) m_recordRepairedFromDamage = false;
  return rc;
}

int ClientConfig::startWithNewDatabase(std::string* keptAs) {
  std::string dataDir;
  {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_dbPath.empty() || m_recordState != RecordState::Unavailable) return -1;
    dataDir = m_dataDir;
    cms_db_uninit();
    // The old file is kept beside the new one, never removed: it may still
    // be read by a newer version or repaired.
    // Moved within the data root by its descriptor, to a name that is free:
    // a rename that never replaces what is at a name (RENAME_NOREPLACE).
    const QString stamp = os::timeText(QDateTime::currentDateTime(), QStringLiteral("yyyyMMdd-HHmmss"));
    const size_t slash = m_dbPath.rfind('/');
    const QString name = QString::fromStdString(m_dbPath.substr(slash + 1));
    int error = 0;
    const os::ownfiles::Fd root = os::ownfiles::openFolder(QString::fromStdString(m_dbPath.substr(0, slash)), &error);
    if (!root.ok()) return -1;
    QString keptName;
    for (int n = 1; n < 1000 && keptName.isEmpty(); ++n) {
      const QString candidate = name + QStringLiteral(".old-") + stamp + (n > 1 ? QStringLiteral("-%1").arg(n) : QString());
      if (os::ownfiles::moveNoReplace(root.get(), name, root.get(), candidate))
        keptName = candidate;
      else if (errno != EEXIST)
        return -1;
    }
    if (keptName.isEmpty()) return -1;
    for (const char* side : {"-wal", "-shm"}) {
      struct stat st {};
      if (os::ownfiles::statIn(root.get(), name + QLatin1String(side), &st))
        os::ownfiles::moveNoReplace(root.get(), name + QLatin1String(side), root.get(), keptName + QLatin1String(side));
    }
    const std::string kept = m_dbPath.substr(0, slash + 1) + keptName.toStdString();
    if (keptAs) *keptAs = kept;
    writeLog(0, "The database was kept as %s; a new one is made.", kept.c_str());
  }
  return init(dataDir);
}

int ClientConfig::saveRecordLocked() {
  // A record that was never loaded is not written whole over the stored one:
  // the change stays in memory.
  if (m_recordState == RecordState::Unavailable) return CMS_DB_ERR_NOT_OPEN;
  const int rc = cms_db_saveSystemConfig(kAdmin, &m_record);
  if (rc == 0) rememberLanguageLocked();
  return rc;
}

void ClientConfig::rememberLanguageLocked() {
  const int language = m_record.language;
  if (m_iniPath.isEmpty() || language == m_rememberedLanguage || language < 0 || language > kLastLanguage) return;
  // While the Install flag is set, the ini's language is the installer's,
  // which this start takes over (and the first login clears the flag).
  if (isInstall()) return;
  // An ini that names none reads as the default language, 0.
  if (iniLanguage(0) != language)
    setValuesInBackground({{QStringLiteral("UI_CONFIG/LanguageType"), QVariant(language)}});
  m_rememberedLanguage = language;
}

int ClientConfig::saveOrRevertLocked(const DbSystemConfig& record, const ClientConfigAll& config) {
  const int ret = saveRecordLocked();
  if (ret != 0) {
    m_record = record;
    m_config = config;
  }
  return ret;
}

void ClientConfig::fillDefaultPathsLocked() {
  struct {
    char* field;
    const char* suffix;
  } defaults[] = {{m_record.videoPath, "/video"}, {m_record.picturePath, "/picture"},
                  {m_record.recordPath, "/record"}};
  for (auto& d : defaults) {
    if (d.field[0] != '\0') continue;
    const std::string path = m_dataDir + d.suffix;
    // A default that does not fit its field stays empty rather than cut into
    // another folder's name.
    if (m_dataDir.empty() || path.size() >= sizeof(m_record.videoPath)) continue;
    copyConfigText(d.field, sizeof(m_record.videoPath), path.c_str());
  }
}

void ClientConfig::copyRecordPathsToConfigLocked() {
  copyField(m_config.paths.videoPath, m_record.videoPath);
  copyField(m_config.paths.picturePath, m_record.picturePath);
  copyField(m_config.paths.recordPath, m_record.recordPath);
}

int ClientConfig::setBasicLocked(const BasicConfig* in, bool save) {
  if (!in) return -1;
  const BasicConfig b = *in;  // in may be the working copy itself
  const DbSystemConfig record = m_record;
  const ClientConfigAll config = m_config;
  m_config.basic = b;
  m_record.language = b.language;
  m_record.renderMode = b.renderMode;
  m_record.playMode = b.playMode;
  m_record.hwaccel = b.hwaccel;
  m_record.multiThreadDecode = b.multiThreadDecode;
  m_record.nvrFastFrame = b.nvrFastFrame;
  m_record.netSegmentAdapt = b.netSegmentAdapt;
  m_record.reservedValue = b.reservedValue;
  m_record.hangUpReminder = b.hangUpReminder ? 2 : 1;
  m_record.synchronousReplay = b.synchronousReplay ? 1 : 0;
  m_record.devNameSynOSD = b.devNameSynOSD ? 1 : 0;
  if (!save) return 0;
  const int ret = saveOrRevertLocked(record, config);
  if (ret != 0) return ret;
  const int doc = writeDefaultConfig(QString::fromLatin1(kKeyDevNameSynOSD), QJsonValue(b.devNameSynOSD));
  return ret != 0 ? ret : doc;
}

int ClientConfig::setTimeSyncLocked(const TimeSyncConfig* in, bool save) {
  if (!in) return -1;
  const TimeSyncConfig t = *in;
  // A number that the stored word cannot hold as given is refused, never cut.
  if (!timeSyncValuesValid(t.syncInterval, t.maxTimeError)) return -1;
  const DbSystemConfig record = m_record;
  const ClientConfigAll config = m_config;
  m_config.timeSync = t;
  m_record.timeSyncEnable = t.enable ? 1 : 0;
  const uint32_t word = (static_cast<uint32_t>(t.maxTimeError) & 0xFFFu) | (static_cast<uint32_t>(t.syncInterval) << 12);
  m_record.timeSyncWord = static_cast<int32_t>(word);
  if (!save) return 0;
  const int ret = saveOrRevertLocked(record, config);
  if (ret != 0) return ret;
  const int doc = writeDefaultConfig(QString::fromLatin1(kKeySetSynTime), QJsonValue(t.enable));
  return ret != 0 ? ret : doc;
}

int ClientConfig::setPathsLocked(const ClientConfigPaths* in, bool save) {
  if (!in) return -1;
  ClientConfigPaths p;
  copyField(p.videoPath, in->videoPath);
  copyField(p.picturePath, in->picturePath);
  copyField(p.recordPath, in->recordPath);
  p.reserved = in->reserved;
  const DbSystemConfig record = m_record;
  const ClientConfigAll config = m_config;
  m_config.paths = p;
  copyField(m_record.videoPath, p.videoPath);
  copyField(m_record.picturePath, p.picturePath);
  copyField(m_record.recordPath, p.recordPath);
  m_record.pathsReserved = p.reserved;
  fillDefaultPathsLocked();
  copyRecordPathsToConfigLocked();
  return save ? saveOrRevertLocked(record, config) : 0;
}

bool ClientConfig::passesRulesLocked(const std::function<void()>& change) {
  const DbSystemConfig record = m_record;
  const ClientConfigAll config = m_config;
  change();
  const bool valid = configRecordValid(m_record);
  // Only a trial: the change itself is made by the caller.
  m_record = record;
  m_config = config;
  return valid;
}

int ClientConfig::setBasicConfig(const BasicConfig* in, bool save) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  if (!in) return -1;
  if (!passesRulesLocked([&] { setBasicLocked(in, false); })) return -1;
  return setBasicLocked(in, save);
}

int ClientConfig::setTimeSyncConfig(const TimeSyncConfig* in, bool save) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return setTimeSyncLocked(in, save);
}

int ClientConfig::setPathsConfig(const ClientConfigPaths* in, bool save) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return setPathsLocked(in, save);
}

int ClientConfig::setAllConfig(const ClientConfigAll* in, bool save) {
  if (!in) return -1;
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  const ClientConfigAll all = *in;
  // Checked first by the rules a stored record is loaded with; a set that
  // breaks one changes nothing.
  if (!passesRulesLocked([&] {
        setPathsLocked(&all.paths, false);
        setBasicLocked(&all.basic, false);
        setTimeSyncLocked(&all.timeSync, false);
      }))
    return -1;
  const DbSystemConfig record = m_record;
  const ClientConfigAll config = m_config;
  // Every field reaches the record, as when items 2, 3 and 4 are set one by one.
  setPathsLocked(&all.paths, false);
  setBasicLocked(&all.basic, false);
  setTimeSyncLocked(&all.timeSync, false);
  if (!save) return 0;
  const int ret = saveOrRevertLocked(record, config);
  if (ret != 0) return ret;
  const int osd = writeDefaultConfig(QString::fromLatin1(kKeyDevNameSynOSD), QJsonValue(all.basic.devNameSynOSD));
  const int sync = writeDefaultConfig(QString::fromLatin1(kKeySetSynTime), QJsonValue(all.timeSync.enable));
  return ret != 0 ? ret : osd != 0 ? osd : sync;
}

int ClientConfig::getItem(int item, void* out) {
  if (!out) return -1;
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  switch (item) {
    case CFG_ITEM_ALL:
      *static_cast<ClientConfigAll*>(out) = m_config;
      return 0;
    case CFG_ITEM_PATHS:
      *static_cast<ClientConfigPaths*>(out) = m_config.paths;
      return 0;
    case CFG_ITEM_BASIC:
      *static_cast<BasicConfig*>(out) = m_config.basic;
      return 0;
    case CFG_ITEM_TIME_SYNC:
      *static_cast<TimeSyncConfig*>(out) = m_config.timeSync;
      return 0;
    case CFG_ITEM_LIVE_VIEW: {
      LiveViewConfig* v = static_cast<LiveViewConfig*>(out);
      v->fullScreen = m_record.fullScreen;
      v->patrolOn = m_record.patrolOn;
      v->customDisplay = m_record.customDisplay;
      return 0;
    }
    case CFG_ITEM_HWACCEL: *static_cast<int*>(out) = m_config.basic.hwaccel; return 0;
    case CFG_ITEM_MULTI_THREAD_DECODE: *static_cast<int*>(out) = m_config.basic.multiThreadDecode; return 0;
    case CFG_ITEM_NVR_FAST_FRAME: *static_cast<int*>(out) = m_config.basic.nvrFastFrame; return 0;
    case CFG_ITEM_PLAY_MODE: *static_cast<int*>(out) = m_config.basic.playMode; return 0;
    case CFG_ITEM_NET_SEGMENT_ADAPT: *static_cast<int*>(out) = m_config.basic.netSegmentAdapt; return 0;
    case CFG_ITEM_AUTO_START: *static_cast<int*>(out) = m_record.autoStart; return 0;
    case CFG_ITEM_AUTO_LOGIN: *static_cast<int*>(out) = m_record.autoLogin; return 0;
    case CFG_ITEM_LAST_USER: copyConfigText(static_cast<char*>(out), 32, m_record.lastUser); return 0;
    case CFG_ITEM_RUN_MODE: *static_cast<int*>(out) = m_record.runModeFlags; return 0;
    case CFG_ITEM_LANGUAGE: *static_cast<int*>(out) = m_record.language; return 0;
    case CFG_ITEM_LOGIN: {
      LoginConfigBlock* l = static_cast<LoginConfigBlock*>(out);
      l->autoStart = m_record.autoStart;
      l->autoLogin = m_record.autoLogin;
      copyConfigText(l->lastUser, sizeof(l->lastUser), m_record.lastUser);
      l->runModeFlags = m_record.runModeFlags;
      return 0;
    }
    default:
      return -1;
  }
}

int ClientConfig::setItem(int item, const void* in, bool save) {
  if (!in) return -1;
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  if (item == CFG_ITEM_ALL) return setAllConfig(static_cast<const ClientConfigAll*>(in), save);
  if (item == CFG_ITEM_BASIC) return setBasicConfig(static_cast<const BasicConfig*>(in), save);
  if (item == CFG_ITEM_TIME_SYNC) return setTimeSyncConfig(static_cast<const TimeSyncConfig*>(in), save);
  if (item == CFG_ITEM_PATHS) return setPathsConfig(static_cast<const ClientConfigPaths*>(in), save);
  // A trial in memory first: a value that breaks a rule is refused.
  int tried = 0;
  if (!passesRulesLocked([&] { tried = setItemLocked(item, in, false); })) return tried != 0 ? tried : -1;
  if (tried != 0) return tried;
  return setItemLocked(item, in, save);
}

int ClientConfig::setItemLocked(int item, const void* in, bool save) {
  const DbSystemConfig record = m_record;
  const ClientConfigAll config = m_config;
  switch (item) {
    case CFG_ITEM_ALL: return setAllConfig(static_cast<const ClientConfigAll*>(in), save);
    case CFG_ITEM_PATHS: return setPathsLocked(static_cast<const ClientConfigPaths*>(in), save);
    case CFG_ITEM_BASIC: return setBasicLocked(static_cast<const BasicConfig*>(in), save);
    case CFG_ITEM_TIME_SYNC: return setTimeSyncLocked(static_cast<const TimeSyncConfig*>(in), save);
    case CFG_ITEM_LIVE_VIEW: {
      const LiveViewConfig v = *static_cast<const LiveViewConfig*>(in);
      m_record.fullScreen = v.fullScreen;
      m_record.patrolOn = v.patrolOn;
      m_record.customDisplay = v.customDisplay;
      break;
    }
    case CFG_ITEM_AUTO_START: m_record.autoStart = *static_cast<const int*>(in); break;
    case CFG_ITEM_AUTO_LOGIN: m_record.autoLogin = *static_cast<const int*>(in); break;
    case CFG_ITEM_LAST_USER: {
      copyConfigText(m_record.lastUser, sizeof(m_record.lastUser), static_cast<const char*>(in));
      break;
    }
    case CFG_ITEM_RUN_MODE: m_record.runModeFlags = *static_cast<const int*>(in); break;
    case CFG_ITEM_LANGUAGE: {
      const int language = *static_cast<const int*>(in);
      m_record.language = language;
      m_config.basic.language = language;
      break;
    }
    case CFG_ITEM_LOGIN: {
      const LoginConfigBlock l = *static_cast<const LoginConfigBlock*>(in);
      m_record.autoStart = l.autoStart;
      m_record.autoLogin = l.autoLogin;
      copyConfigText(m_record.lastUser, sizeof(m_record.lastUser), l.lastUser);
      m_record.runModeFlags = l.runModeFlags;
      break;
    }
    default:
      return -1;
  }
  return save ? saveOrRevertLocked(record, config) : 0;
}

bool ClientConfig::isHangUpReminder() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_config.basic.hangUpReminder;
}

bool ClientConfig::isDevNameSynOSD() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_config.basic.devNameSynOSD;
}

bool ClientConfig::isSynchronousReplay() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_config.basic.synchronousReplay;
}

bool ClientConfig::isLoadedFromDatabase() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_loadedFromDatabase;
}

bool ClientConfig::readDefaultConfig(const QString& key, QJsonValue* out) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  QJsonObject obj;
  if (loadDefaultConfigLocked(&obj) != 0 || !obj.contains(key)) return false;
  if (out) *out = obj.value(key);
  return true;
}

int ClientConfig::loadDefaultConfigLocked(QJsonObject* obj) {
  std::string text;
  const long loaded = cms_db_loadJsonData(kDefaultConfigDoc, text);
  if (loaded != 0) return static_cast<int>(loaded);
  if (text.empty()) return CMS_DB_ERR_NOT_FOUND;
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text));
  if (!doc.isObject()) return CMS_DB_ERR_FORMAT;
  *obj = doc.object();
  return 0;
}

int ClientConfig::writeDefaultConfig(const QString& key, const QJsonValue& value) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  QJsonObject obj;
  const int loaded = loadDefaultConfigLocked(&obj);
  // What cannot be read is not ours to replace: it is kept as stored.
  if (loaded != 0 && loaded != CMS_DB_ERR_NOT_FOUND) return loaded;
  obj.insert(key, value);
  const QByteArray newText =
      QJsonDocument(obj).toJson(loaded == CMS_DB_ERR_NOT_FOUND ? QJsonDocument::Compact : QJsonDocument::Indented);
  return static_cast<int>(cms_db_saveJsonData(kDefaultConfigDoc, newText.toStdString()));
}

QString ClientConfig::iniPath() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_iniPath;
}

std::string ClientConfig::dataDir() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_dataDir;
}

DbSystemConfig ClientConfig::record() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_record;
}

// ---- free functions -------------------------------------------------------

int getConfigItem(int item, void* out) {
  ClientConfig* config = ClientConfig::getInstance();
  if (config) return config->getItem(item, out);
  if (!out) return -1;
  // The object could not be made: the values a caller can work with.
  switch (item) {
    case CFG_ITEM_TIME_SYNC: {
      TimeSyncConfig* t = static_cast<TimeSyncConfig*>(out);
      t->enable = true;
      t->syncInterval = 60;
      t->maxTimeError = 10;
      break;
    }
    case CFG_ITEM_LIVE_VIEW: {
      LiveViewConfig* v = static_cast<LiveViewConfig*>(out);
      v->fullScreen = v->patrolOn = v->customDisplay = 0;
      break;
    }
    case CFG_ITEM_MULTI_THREAD_DECODE: *static_cast<int*>(out) = 1; break;
    case CFG_ITEM_PLAY_MODE: *static_cast<int*>(out) = g_localAccountLogin ? 2 : 0; break;
    case CFG_ITEM_HWACCEL:
    case CFG_ITEM_NVR_FAST_FRAME:
    case CFG_ITEM_NET_SEGMENT_ADAPT:
    case CFG_ITEM_AUTO_START:
    case CFG_ITEM_AUTO_LOGIN:
    case CFG_ITEM_RUN_MODE:
    case CFG_ITEM_LANGUAGE:
      *static_cast<int*>(out) = 0;
      break;
    default:
      break;
  }
  return -1;
}

int setConfigItem(int item, const void* in) {
  ClientConfig* config = ClientConfig::getInstance();
  return config ? config->setItem(item, in, true) : -1;
}

int setConfigItemNoSave(int item, const void* in) {
  ClientConfig* config = ClientConfig::getInstance();
  return config ? config->setItem(item, in, false) : -1;
}

int initClientConfig(const std::string& dataDir) {
  ClientConfig* config = ClientConfig::getInstance();
  return config ? config->init(dataDir) : -1;
}

bool isConfigLoadedFromDatabase() {
  ClientConfig* config = ClientConfig::getInstance();
  return config && config->isLoadedFromDatabase();
}
