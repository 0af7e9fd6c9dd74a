#pragma once
// The client's configuration object: sixteen numbered configuration items
// kept in one system-configuration record of the local database (always under
// the user name "admin"), the "DefaultConfig" document of that database, and
// the ini file kalmora.ini in the data folder.
//
// - Items are read and written through getConfigItem / setConfigItem /
//   setConfigItemNoSave with the item numbers of ConfigItem (items 2, 6, 7 and
//   9 are named in core/core_config.h, which the core services read).
// - The record is written whole; a save the database refuses is taken back
//   in memory, so the values in effect are the stored ones. A record that
//   was never loaded (the database could not be opened or read) is never
//   written: its saves are refused with CMS_DB_ERR_NOT_OPEN, so defaults
//   never replace what the user stored.
// - init is the one place the database is opened; databaseError() tells why
//   it could not be (locked, read-only, damaged, newer), for the start to
//   report. "Open" and "loaded" cannot disagree: a database whose record
//   cannot be read is closed again.
// - Every field of a stored record is checked on load by the rules the
//   setters apply: a text without its terminator or a number out of range
//   takes its default (with a log line), the other fields are kept; a set
//   that breaks a rule is refused (-1) and changes nothing.
// - Every text copied into a record or an item is cut to its field and
//   terminated.
// - All state is guarded by one mutex, so items may be read and written from
//   any thread (the decoder set-up reads items 6, 7 and 9 on stream threads).
// - Ini accessors build their own QSettings per call (no codec), so every
//   write reaches the file at once and every read sees the file as it is; the
//   watchdog reads the same file.
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QPair>
#include <QVariant>
#include <QVector>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "core/core_config.h"
#include "ostradb/cms_db.h"

// Item 2.
struct ClientConfigPaths {
  char videoPath[300];    // manual recordings
  char picturePath[300];  // snapshots
  char recordPath[300];   // recordings made on the PC
  int reserved;           // stored in the record, never read back
};

// Item 3.
struct BasicConfig {
  int language;           // 0 Chinese, 1 English, 2 Turkish, 3 Russian
  int reservedValue;      // default 10, carried
  bool hangUpReminder;
  int renderMode;         // 0 OpenGL, 1 Direct3D 9 stand-in, 2 frame image (default)
  int playMode;           // 0 "Delay", 1 "A Little Delay", 2 "Real Time"
  int hwaccel;            // 1 hardware decoding
  int multiThreadDecode;  // non-zero: multi-thread decoding (default 1)
  int nvrFastFrame;       // 0 "All Frame", 1 "Only I Frame"
  int netSegmentAdapt;    // 1 change the address of added LAN devices automatically
  bool devNameSynOSD;
  bool synchronousReplay;
};

// Item 4.
struct TimeSyncConfig {
  bool enable;            // default 1
  int syncInterval;       // default 60
  int maxTimeError;       // default 10
};

// Item 1.
struct ClientConfigAll {
  ClientConfigPaths paths;
  BasicConfig basic;
  TimeSyncConfig timeSync;
};

// Item 5.
struct LiveViewConfig {
  int fullScreen;
  int patrolOn;
  int customDisplay;
};

// Item 16.
struct LoginConfigBlock {
  int autoStart;
  int autoLogin;
  char lastUser[32];
  int runModeFlags;
};

// Item numbers. CFG_ITEM_PATHS (2), CFG_ITEM_HWACCEL (6),
// CFG_ITEM_MULTI_THREAD_DECODE (7) and CFG_ITEM_PLAY_MODE (9) come from
// core/core_config.h.
enum ConfigItem : int {
  CFG_ITEM_ALL = 1,
  CFG_ITEM_BASIC = 3,
  CFG_ITEM_TIME_SYNC = 4,
  CFG_ITEM_LIVE_VIEW = 5,
  CFG_ITEM_NVR_FAST_FRAME = 8,
  CFG_ITEM_NET_SEGMENT_ADAPT = 10,
  CFG_ITEM_AUTO_START = 11,
  CFG_ITEM_AUTO_LOGIN = 12,
  CFG_ITEM_LAST_USER = 13,  // char[32]
  CFG_ITEM_RUN_MODE = 14,
  CFG_ITEM_LANGUAGE = 15,
  CFG_ITEM_LOGIN = 16,
};

// runModeFlags: bits 0 to 3 factory mode, bit 4 "do not remind me again".
constexpr int kRunModeFactoryMask = 0xF;
constexpr int kRunModeNoRemind = 0x10;

// The highest language number (0 Chinese, 1 English, 2 Turkish, 3 Russian).
constexpr int kLastLanguage = 3;

// timeSyncWord of the defaults: interval 60, error 10.
constexpr int kDefaultTimeSyncWord = (60 << 12) | 10;

// Reads item 1 to 16 into out: 0, or -1 for another number or a null out.
int getConfigItem(int item, void* out);
// Stores item 1 to 5 or 11 to 16 and saves the record: the database result
// (0 on success); -1 for items 6 to 10, other numbers or a null in.
int setConfigItem(int item, const void* in);
// The same in memory only (neither the record nor "DefaultConfig" is written).
int setConfigItemNoSave(int item, const void* in);
// ClientConfig::init on the object.
int initClientConfig(const std::string& dataDir);
// True once an init found a stored record.
bool isConfigLoadedFromDatabase();

// Puts every field of a stored record that breaks its rule back to its
// default (a text without terminator, a number out of range; one log line
// per number) and returns the names of the fields it changed.
QStringList repairConfigRecord(DbSystemConfig* record);
// True when every field of the record keeps its rule.
bool configRecordValid(const DbSystemConfig& record);

class ClientConfig {
 public:
  // The process-wide object, created on first use and never freed. Its
  // creation also makes it the configuration source of the core services.
  static ClientConfig* getInstance();

  // Opens kalmora.ini and Kalmora.db in dataDir and loads (or creates) the
  // stored record. -1 for an empty folder; otherwise the result of reading the
  // stored record (0 when one was found).
  int init(const std::string& dataDir);
  // Names dataDir's kalmora.ini for the ini values (value(), the product name,
  // the installer's language) without opening the database; init() does both.
  void setIniFolder(const std::string& dataDir);
  // Restores every default in memory; 0.
  int reset();

  // Why the last init could not use the database: 0 when its record is
  // loaded or the database is new, else a CMS_DB_ERR_ code (BUSY, READ_ONLY,
  // FORMAT for a damaged file, NEWER, IO, ...).
  int databaseError();
  // The database file init opens (empty before init).
  std::string databasePath();
  // The fields the last init put back to their defaults, and whether the
  // stored row had failed the database's row check (a damaged text).
  QStringList repairedFields();
  bool recordRepairedFromDamage();
  // Writes the repaired record (every field kept but the repaired ones) once
  // the user has been told; 0, also when nothing was repaired.
  int storeRepairedRecord();
  // Only while databaseError() is not 0, and only when the user asked: the
  // file is renamed (its -wal and -shm with it) to "<file>.old-<date-time>"
  // beside it (keptAs), and init runs again on a new file. The result of
  // that init, or -1 when the file could not be renamed.
  int startWithNewDatabase(std::string* keptAs = nullptr);

  int getItem(int item, void* out);
  int setItem(int item, const void* in, bool save);

  int setBasicConfig(const BasicConfig* in, bool save);
  int setTimeSyncConfig(const TimeSyncConfig* in, bool save);
  int setPathsConfig(const ClientConfigPaths* in, bool save);
  int setAllConfig(const ClientConfigAll* in, bool save);

  bool isHangUpReminder();
  bool isDevNameSynOSD();
  bool isSynchronousReplay();
  bool isLoadedFromDatabase();

  // The "DefaultConfig" document: a JSON object whose keys mark settings that
  // were saved at least once. writeDefaultConfig: 0, or the database's error
  // when the document could not be stored (also when the stored one cannot
  // be read: it is kept as it is).
  bool readDefaultConfig(const QString& key, QJsonValue* out);
  int writeDefaultConfig(const QString& key, const QJsonValue& value);

  // One ini key ("SECTION/Key"). setValue is false when the file could not
  // be written (a full or read-only data root): the value did not reach the disk.
  // A number, true/false or text that the file already holds is not written again.
  QVariant value(const QString& key, const QVariant& defaultValue = QVariant());
  bool setValue(const QString& key, const QVariant& value);
  // Keys written by a thread of their own, all in one rewrite: for the start
  // values and the login mark, which are written before the first picture
  // (a rewrite syncs to the disk, which a busy disk makes last up to a second
  // on the calling thread). Until they are written value() reads them back as
  // set; a setValue() meanwhile waits for them and is then written, its
  // result that of its own write.
  void setValuesInBackground(const QVector<QPair<QString, QVariant>>& values);
  // Returns once what was set in the background is written (or failed to be).
  void waitForBackgroundWrites();
  // A text key, decoded from the UTF-8 bytes the file holds (every text key
  // is read this way, the window title and the default group name alike).
  QString textValue(const QString& key, const QString& defaultValue = QString());

  QString iniPath();
  std::string dataDir();
  // A copy of the record as it stands in memory.
  DbSystemConfig record();


  // ---- kalmora.ini (sections UI_CONFIG, DataAcquision, DEFAULT_CONFIG) ----
  // Each setter is true once its value is in the file (setValue).
  QString getAppTitle();
  int getLanguageType();
  // The language the ini names (UI_CONFIG/LanguageType: the installer's
  // choice, and from then on the language of the stored record, which every
  // save of the record and every load of it keep there, once the Install
  // flag is cleared): the language of a start that cannot read the record
  // (a locked, read-only or damaged database) and of a new record. fallback
  // when the ini names none (or a number that is no language).
  int iniLanguage(int fallback);
  bool isFacMode();
  bool isInstall();
  bool setInstall(bool install);
  int getTestMode();
  int getLogLevel();
  int getUpdateIntervalTime();
  bool setUpdateIntervalTime(int ms);
  int getIgnoreVersion();
  bool setIgnoreVersion(int version);
  QString getDefaultGroupName();

  // A time as the DataAcquision keys hold it.
  static QString iniTimeText(const QDateTime& time);
  void setAppAliveTime();
  bool setDistinctId(const QString& id);
  int getRecordAppCrash();
  bool setRecordAppCrash(int recorded);
  bool setPatrolCount(int count);
  bool setTurnPageCount(int count);

  // The date-time pattern of AppStartTime and AppAliveTime.
  static const char* const kDateTimePattern;

 private:
  ClientConfig();
  ~ClientConfig();
  ClientConfig(const ClientConfig&) = delete;
  ClientConfig& operator=(const ClientConfig&) = delete;

  enum class RecordState { Unavailable, Fresh, Loaded };
  // True when the record keeps every rule after change (which is undone).
  bool passesRulesLocked(const std::function<void()>& change);
  int setItemLocked(int item, const void* in, bool save);
  int saveRecordLocked();
  // Saves the record after a change; when the database refuses it, the values
  // in memory go back to `record` and `config`, so what is in effect is always
  // what was stored.
  int saveOrRevertLocked(const DbSystemConfig& record, const ClientConfigAll& config);
  int setBasicLocked(const BasicConfig* in, bool save);
  // Keeps UI_CONFIG/LanguageType at the record's language once the Install
  // flag is cleared (written in the background when it differs).
  void rememberLanguageLocked();
  int setTimeSyncLocked(const TimeSyncConfig* in, bool save);
  int setPathsLocked(const ClientConfigPaths* in, bool save);
  void fillDefaultPathsLocked();
  void copyRecordPathsToConfigLocked();
  // The stored DefaultConfig document: 0 and *obj; CMS_DB_ERR_NOT_FOUND when
  // none (or an empty one) is stored; else the load's error, or
  // CMS_DB_ERR_FORMAT for a text that is no JSON object. A document that
  // cannot be read is neither taken for an empty one nor written over.
  int loadDefaultConfigLocked(QJsonObject* obj);
  void resetLocked();

  // The ini keys being written in the background (m_iniMutex): those waiting
  // and those the writer holds, each with the file it goes to.
  struct IniValue {
    QString path;
    QString key;
    QVariant value;
  };
  void writeBackgroundIni();
  void writeIniAside(const QString& path, const QVector<IniValue>& values);
  bool findBackgroundValueLocked(const QString& path, const QString& key, QVariant* out) const;
  std::mutex m_iniMutex;
  std::mutex m_iniWriteOrder;  // held by whoever writes the file
  std::condition_variable m_iniIdle;
  QVector<IniValue> m_iniWaiting;
  QVector<IniValue> m_iniWriting;
  bool m_iniWriterBusy = false;
  std::thread m_iniWriter;

  std::recursive_mutex m_mutex;
  std::string m_dataDir;
  QString m_iniPath;
  DbSystemConfig m_record;
  ClientConfigAll m_config;
  bool m_loadedFromDatabase = false;
  RecordState m_recordState = RecordState::Unavailable;
  int m_dbError = CMS_DB_ERR_NOT_OPEN;
  std::string m_dbPath;
  QStringList m_repairedFields;
  bool m_recordRepairedFromDamage = false;
  // The language last found in (or written to) the ini; -1 unknown.
  int m_rememberedLanguage = -1;
};

// Set once a local account's password has been accepted; never cleared.
extern std::atomic<bool> g_localAccountLogin;

// Copies text into a fixed field of capacity bytes: cut to capacity - 1
// bytes (never inside a UTF-8 sequence), terminated, the rest zero. Reads at
// most capacity bytes of text, so text may be a full field without a terminator.
void copyConfigText(char* field, size_t capacity, const char* text);
