// Real kalmora starts on a data root whose database cannot be used as it is
// (locked, damaged, newer, read-only, a damaged configuration row) and on a
// lock folder or data root that cannot be used: the user's stored
// configuration survives each, and each start says what is wrong.
//
// The start's messages are answered by KALMORA_TEST_START_ANSWER and saved as
// pictures (KALMORA_TEST_START_SHOTS), so no case waits on a dialog. Set
// KALMORA_START_SHOTS_KEEP to a folder to keep the pictures for a look.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTranslator>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "app/app_start.h"
#include "app/client_config.h"
#include "app/instance_guard.h"
#include "app/start_problems.h"
#include "os/process.h"
#include "ostradb/cms_db.h"
#include "test_util.h"
#include "translations/client_translations.h"

namespace {

const QString kProgram = QStringLiteral(KALMORA_BIN_DIR "/kalmora");

// The record a user has stored: what must survive every start below. Its
// language is the one the ini names for the start (the installer's choice
// is taken over at start, as it should be). Its folders are below folders
// (the start makes them).
DbSystemConfig usersRecord(int language, const std::string& folders) {
  DbSystemConfig r;
  std::memset(&r, 0, sizeof r);
  r.autoLogin = 1;
  std::strcpy(r.lastUser, "operator7");
  std::snprintf(r.videoPath, sizeof r.videoPath, "%s/cctv/video", folders.c_str());
  std::snprintf(r.picturePath, sizeof r.picturePath, "%s/cctv/picture", folders.c_str());
  std::snprintf(r.recordPath, sizeof r.recordPath, "%s/cctv/record", folders.c_str());
  r.language = language;
  r.renderMode = 1;
  r.playMode = 2;
  r.multiThreadDecode = 1;
  r.timeSyncEnable = 1;
  r.timeSyncWord = (30 << 12) | 5;
  r.hangUpReminder = 2;
  return r;
}

// Raw SQL on a database file, as another program (or a damaged disk) would.
class RawDb {
 public:
  explicit RawDb(const std::string& path, bool readOnly = false) {
    if (sqlite3_open_v2(path.c_str(), &m_db, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
      sqlite3_close(m_db);
      m_db = nullptr;
    }
    if (m_db) sqlite3_busy_timeout(m_db, 5000);
  }
  ~RawDb() {
    if (m_db) sqlite3_close(m_db);
  }
  bool ok() const { return m_db != nullptr; }
  bool exec(const char* sql) { return m_db && sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
  bool setRow(const DbSystemConfig& row) {
    sqlite3_stmt* st = nullptr;
    if (!m_db || sqlite3_prepare_v2(m_db, "UPDATE system_config SET row=?1", -1, &st, nullptr) != SQLITE_OK) return false;
    sqlite3_bind_blob(st, 1, &row, sizeof row, SQLITE_TRANSIENT);
    const bool done = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    return done;
  }
  // Every b-tree of the file (each table and index the database lists) by
  // name, with its root page.
  std::vector<std::pair<std::string, int>> rootPages() {
    std::vector<std::pair<std::string, int>> out;
    sqlite3_stmt* st = nullptr;
    if (!m_db || sqlite3_prepare_v2(m_db, "SELECT name, rootpage FROM sqlite_master WHERE rootpage > 0", -1, &st,
                                    nullptr) != SQLITE_OK)
      return out;
    while (sqlite3_step(st) == SQLITE_ROW)
      out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_int(st, 1));
    sqlite3_finalize(st);
    return out;
  }
  // Every b-tree the database lists, with its kind, its table and the rows
  // that table holds.
  struct Btree {
    std::string name, type, table;
    int root = 0;
    long long rows = 0;
  };
  std::vector<Btree> btrees() {
    std::vector<Btree> out;
    sqlite3_stmt* st = nullptr;
    if (!m_db || sqlite3_prepare_v2(m_db, "SELECT name, type, tbl_name, rootpage FROM sqlite_master WHERE rootpage > 0",
                                    -1, &st, nullptr) != SQLITE_OK)
      return out;
    while (sqlite3_step(st) == SQLITE_ROW) {
      Btree b;
      b.name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      b.type = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      b.table = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
      b.root = sqlite3_column_int(st, 3);
      out.push_back(b);
    }
    sqlite3_finalize(st);
    for (Btree& b : out) b.rows = number("SELECT count(*) FROM \"" + b.table + "\"");
    return out;
  }
  // The first column of the first row of sql as a number (-1 when none).
  long long number(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    long long n = -1;
    if (m_db && sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
  }
  // The first line of SQLite's own page check ("ok" when it finds nothing).
  std::string quickCheck() {
    sqlite3_stmt* st = nullptr;
    std::string finding;
    if (m_db && sqlite3_prepare_v2(m_db, "PRAGMA quick_check(1)", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      finding = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return finding;
  }
  int pageSize() {
    sqlite3_stmt* st = nullptr;
    int size = 0;
    if (m_db && sqlite3_prepare_v2(m_db, "PRAGMA page_size", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      size = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return size;
  }
  // The stored row's bytes, empty when none.
  QByteArray row() {
    sqlite3_stmt* st = nullptr;
    QByteArray out;
    if (!m_db || sqlite3_prepare_v2(m_db, "SELECT row FROM system_config", -1, &st, nullptr) != SQLITE_OK) return out;
    if (sqlite3_step(st) == SQLITE_ROW)
      out = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
    sqlite3_finalize(st);
    return out;
  }

 private:
  sqlite3* m_db = nullptr;
};

// The client's catalogue of a language, installed in this process while the
// object lives: the texts the started program shows in that language.
class Catalogue {
 public:
  explicit Catalogue(int language) {
    static const char* const names[] = {"kalmora_zh", "kalmora_en", "kalmora_turkey", "kalmora_ru"};
    static_assert(sizeof names / sizeof names[0] == kLastLanguage + 1, "a catalogue for every language");
    initClientTranslations();
    loaded = m_translator.load(QStringLiteral(":/translations/%1.qm").arg(QLatin1String(names[language])));
    if (loaded) QCoreApplication::installTranslator(&m_translator);
  }
  ~Catalogue() { QCoreApplication::removeTranslator(&m_translator); }
  bool loaded = false;

 private:
  QTranslator m_translator;
};

// What the start says in a language: its question about the database, and
// the title of the notice the window's start gives about data folders.
struct StartTexts {
  QByteArray question;
  QByteArray folderNotice;
};
StartTexts startTexts(int language, int error, const QString& dbPath) {
  Catalogue catalogue(language);
  EXPECT_TRUE(catalogue.loaded) << language;
  return {databaseProblemText(error, dbPath).toUtf8(),
          ": " + QCoreApplication::translate("StartProblem", "Folder Problem").toUtf8() + ": "};
}

class KalmoraStartProblemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QFile::exists(kProgram)) << kProgram.toStdString();
    ::chmod(home.path().c_str(), 0700);
    ::chmod(locks.path().c_str(), 0700);
    keep = qEnvironmentVariable("KALMORA_START_SHOTS_KEEP");
  }

  void TearDown() override {
    for (auto& p : processes) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(3000);
      }
    }
  }

  std::string db() const { return home.file("Kalmora.db"); }

  // A new run of a case: no process left, an empty data root and no pictures.
  void again() {
    TearDown();
    processes.clear();
    out.clear();
    err.clear();
    ::chmod(db().c_str(), 0600);
    QDir(home.qpath()).removeRecursively();
    QDir(shots.qpath()).removeRecursively();
    QDir().mkpath(home.qpath());
    QDir().mkpath(shots.qpath());
    ::chmod(home.path().c_str(), 0700);
  }

  // The user's data root: the record stored, the database closed (its WAL
  // moved into the file), the ini naming the start's language.
  // installed: the first start after an installation (the ini's Install
  // flag set); else a later start, whose ini names the language the user
  // chose last. withRows: a row in every table besides the record.
  void storeUsersRecord(int language, bool installed = true, bool withRows = false) {
    ASSERT_EQ(cms_db_init(db().c_str(), CMS_DB_MODE_CREATE), 0);
    DbSystemConfig r = usersRecord(language, folders.path());
    ASSERT_EQ(cms_db_saveSystemConfig("admin", &r), 0);
    if (withRows) storeRowsInEveryTable();
    ASSERT_EQ(cms_db_uninit(), 0);
    ASSERT_FALSE(QFile::exists(QString::fromStdString(db()) + "-wal")) << "the WAL was left beside the file";
    QSettings s(home.qpath() + "/kalmora.ini", QSettings::IniFormat);
    s.setValue("UI_CONFIG/Install", installed);
    s.setValue("UI_CONFIG/LanguageType", language);
  }

  // What a user's database holds besides the record: devices, a group, NVR
  // channel names, an account, a recording strategy, documents and the IoT
  // token.
  void storeRowsInEveryTable() {
    std::vector<DbDevInfo> devices(40);
    for (size_t i = 0; i < devices.size(); ++i) {
      DbDevInfo& d = devices[i];
      std::memset(&d, 0, sizeof d);
      std::snprintf(d.key, sizeof d.key, "10.0.0.%zu:555", i + 1);
      std::snprintf(d.name, sizeof d.name, "Camera %zu", i + 1);
      std::snprintf(d.devId, sizeof d.devId, "SN%04zu", i + 1);
      std::strcpy(d.groupName, "Yard");
      std::strcpy(d.user, "admin");
      std::strcpy(d.password, "device-pass");
      d.type = 1;
    }
    ASSERT_EQ(cms_db_saveDevices("admin", devices.data(), static_cast<int>(devices.size()), 0), 0);
    DevGroupInfo group;
    std::memset(&group, 0, sizeof group);
    std::strcpy(group.name, "Yard");
    ASSERT_EQ(cms_db_saveDeviceGroup("admin", &group, 1), 0);
    for (int c = 1; c <= 16; ++c) {
      DbChannelName n;
      std::memset(&n, 0, sizeof n);
      std::strcpy(n.owner, "admin");
      std::strcpy(n.devId, "SN0001");
      n.channel = c;
      std::snprintf(n.name, sizeof n.name, "Gate %d", c);
      ASSERT_EQ(cms_db_saveNVRChannelName(&n), 0);
    }
    DbUserInfo user;
    std::memset(&user, 0, sizeof user);
    std::strcpy(user.name, "operator7");
    std::strcpy(user.password, "operator-pass");
    ASSERT_EQ(cms_db_saveUser(&user, 1), 0);
    auto scheme = std::make_unique<RecordScheme>();
    std::memset(scheme.get(), 0, sizeof *scheme);
    std::strcpy(scheme->schName, "Nights");
    ASSERT_EQ(cms_db_saveRecordScheme("admin", scheme.get(), 1), 0);
    ASSERT_EQ(cms_db_saveJsonData("SystemConfig", "{\"LoginConfig\":{}}"), 0);
    ASSERT_EQ(cms_db_saveSiotToken("token-of-the-test"), 0);
  }

  QProcessEnvironment env(const QString& answers) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("KALMORA_HOME", home.qpath());
    e.insert("KALMORA_LOCK_DIR", locks.qpath());
    e.insert("QT_QPA_PLATFORM", "offscreen");
    e.insert("KALMORA_LOG_PORT", "9");
    e.insert("KALMORA_TEST_START_ANSWER", answers);
    e.insert("KALMORA_TEST_START_SHOTS", shots.qpath());
    e.remove("KALMORA_TEST_INSTANCE_ANSWER");
    return e;
  }

  // withoutOverride: as root, the start runs without the power to write
  // files it has no write permission for, as any user's start would.
  QProcess* start(const QProcessEnvironment& e, bool withoutOverride = false) {
    processes.emplace_back(new QProcess);
    QProcess* p = processes.back().get();
    p->setProcessEnvironment(e);
    if (withoutOverride && ::geteuid() == 0)
      p->start("setpriv", {"--bounding-set=-dac_override,-dac_read_search", "--", kProgram});
    else
      p->start(kProgram, QStringList());
    EXPECT_TRUE(p->waitForStarted(5000));
    return p;
  }

  bool waitOutput(QProcess* p, const QByteArray& text, bool onStderr, int timeoutMs = 20000) {
    return waitUntil(
        [&] {
          out += p->readAllStandardOutput();
          err += p->readAllStandardError();
          return (onStderr ? err : out).contains(text) || p->state() == QProcess::NotRunning;
        },
        timeoutMs) &&
           (onStderr ? err : out).contains(text);
  }
  bool waitRunning(QProcess* p) { return waitOutput(p, ": running (pid ", false); }

  int waitExit(QProcess* p, int timeoutMs = 20000) {
    const bool ended = waitUntil([&] { return p->state() == QProcess::NotRunning; }, timeoutMs);
    out += p->readAllStandardOutput();
    err += p->readAllStandardError();
    if (!ended) return -1;
    return p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -2;
  }

  void stop(QProcess* p) {
    os::signalChild(static_cast<pid_t>(p->processId()), SIGTERM);
    EXPECT_EQ(waitExit(p), 0) << err.toStdString();
  }

  // The pictures of the messages shown, checked to be pictures, kept where asked.
  int shotsTaken(const QString& name) {
    const QStringList files = QDir(shots.qpath()).entryList({"start-*.png"}, QDir::Files, QDir::Name);
    for (const QString& f : files) {
      QImage image(shots.qpath() + "/" + f);
      EXPECT_FALSE(image.isNull()) << f.toStdString();
      EXPECT_GT(image.width(), 100) << f.toStdString();
      if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        QFile::remove(keep + "/" + name + "-" + f);
        QFile::copy(shots.qpath() + "/" + f, keep + "/" + name + "-" + f);
      }
    }
    return files.size();
  }

  TempDir home, locks, shots, folders;
  QString keep;
  std::vector<std::unique_ptr<QProcess>> processes;
  QByteArray out, err;
};

// A database that cannot be opened: the start says what is wrong with the
// file (named), and quitting leaves the file byte for byte as it was.
TEST_F(KalmoraStartProblemsTest, ADatabaseThatCannotBeOpenedIsToldAndLeftAlone) {
  struct Case {
    const char* name;
    int error;
    std::function<void(const std::string& dbPath)> damage;
    bool withoutOverride;
  } cases[] = {
      {"truncated", CMS_DB_ERR_FORMAT,
       [](const std::string& dbPath) {
         const QByteArray whole = readFileBytes(QString::fromStdString(dbPath));
         ASSERT_GT(whole.size(), 8192);
         ASSERT_TRUE(writeFileBytes(QString::fromStdString(dbPath), whole.left(whole.size() / 2 + 100)));
       },
       false},
      {"newer version", CMS_DB_ERR_NEWER,
       [](const std::string& dbPath) {
         RawDb raw(dbPath);
         ASSERT_TRUE(raw.exec("PRAGMA user_version=7"));
       },
       false},
      {"read-only", CMS_DB_ERR_READ_ONLY,
       [](const std::string& dbPath) { ASSERT_EQ(::chmod(dbPath.c_str(), 0400), 0); }, true},
  };
  for (const Case& c : cases) {
    for (const bool english : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (english ? ", English" : ", Chinese"));
      again();
      storeUsersRecord(english);
      c.damage(db());
      const QByteArray before = readFileBytes(QString::fromStdString(db()));

      QProcess* p = start(env("quit"), c.withoutOverride);
      EXPECT_EQ(waitExit(p), kStartFailedExitCode) << err.toStdString();
      EXPECT_FALSE(out.contains("running")) << out.toStdString();
      const QString path = QString::fromStdString(db());
      if (english)
        EXPECT_TRUE(err.contains(databaseProblemText(c.error, path).toUtf8())) << err.toStdString();
      else
        EXPECT_TRUE(err.contains(path.toUtf8()) && err.contains("数据库")) << err.toStdString();
      EXPECT_EQ(shotsTaken(QString::fromLatin1(c.name).replace(' ', '-') + (english ? "-en" : "-zh")), 1);
      EXPECT_TRUE(readFileBytes(path) == before) << "the database file was written";
    }
  }
}

// What is at the database's name (or its -wal or -shm name) and is not a
// database file of the program's own: the start says what is there, and
// quitting leaves it as it was, mode included, and so is the user's file
// behind it.
TEST_F(KalmoraStartProblemsTest, WhatIsAtTheDatabasesNamesIsToldAndLeftAsItWas) {
  TempDir elsewhere;
  const QString notes = elsewhere.qpath() + "/notes.txt";
  const QByteArray letter = "Dear user,\nthe camera code is in the drawer.\n";
  struct Case {
    const char* name;
    int error;
    std::function<void(const std::string& dbPath)> make;
  } cases[] = {
      {"a link to a user's file", CMS_DB_ERR_LINK,
       [&](const std::string& dbPath) {
         ASSERT_EQ(::unlink(dbPath.c_str()), 0);
         ASSERT_TRUE(QFile::link(notes, QString::fromStdString(dbPath)));
       }},
      {"a hard link of a user's file", CMS_DB_ERR_LINKED,
       [&](const std::string& dbPath) {
         ASSERT_EQ(::unlink(dbPath.c_str()), 0);
         ASSERT_EQ(::link(notes.toUtf8().constData(), dbPath.c_str()), 0);
       }},
      {"a user's file", CMS_DB_ERR_NOT_DATABASE,
       [&](const std::string& dbPath) {
         ASSERT_EQ(::unlink(dbPath.c_str()), 0);
         ASSERT_TRUE(writeFileBytes(QString::fromStdString(dbPath), letter + QByteArray(200, '.')));
         ASSERT_EQ(::chmod(dbPath.c_str(), 0644), 0);
       }},
      {"links at -wal and -shm", CMS_DB_ERR_LINK,
       [&](const std::string& dbPath) {
         ASSERT_TRUE(QFile::link(notes, QString::fromStdString(dbPath + "-wal")));
         ASSERT_TRUE(QFile::link(elsewhere.qpath() + "/nowhere", QString::fromStdString(dbPath + "-shm")));
       }},
      {"a link at -shm", CMS_DB_ERR_LINK,
       [&](const std::string& dbPath) {
         ASSERT_TRUE(QFile::link(notes, QString::fromStdString(dbPath + "-shm")));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    again();
    storeUsersRecord(true);
    ASSERT_TRUE(writeFileBytes(notes, letter));
    ASSERT_EQ(::chmod(notes.toUtf8().constData(), 0644), 0);
    c.make(db());
    const QString path = QString::fromStdString(db());
    struct stat before {};
    ASSERT_EQ(::lstat(db().c_str(), &before), 0);
    const QByteArray bytes = S_ISREG(before.st_mode) ? readFileBytes(path) : QByteArray();

    QProcess* p = start(env("quit"));
    EXPECT_EQ(waitExit(p), kStartFailedExitCode) << err.toStdString();
    EXPECT_FALSE(out.contains("running")) << out.toStdString();
    const QString told = databaseProblemText(c.error, path);
    EXPECT_TRUE(err.contains(told.toUtf8())) << "expected: " << told.toStdString() << "\ngot: " << err.toStdString();
    EXPECT_FALSE(err.contains("read-only")) << err.toStdString();
    EXPECT_EQ(shotsTaken(QString::fromLatin1(c.name).replace(' ', '-')), 1);
    EXPECT_TRUE(readFileBytes(notes) == letter) << "the user's file was written";
    struct stat userSt {};
    ASSERT_EQ(::stat(notes.toUtf8().constData(), &userSt), 0);
    EXPECT_EQ(userSt.st_mode & 0777, 0644u) << "the user's file's mode was changed";
    EXPECT_FALSE(QFileInfo::exists(elsewhere.qpath() + "/nowhere")) << "a file was made behind a dangling link";
    struct stat after {};
    ASSERT_EQ(::lstat(db().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "what was at the database's name was replaced";
    EXPECT_EQ(after.st_mode, before.st_mode) << "the mode of what is at the database's name was changed";
    if (S_ISREG(before.st_mode)) EXPECT_TRUE(readFileBytes(path) == bytes) << "the file at the name was written";
  }
}

// A database another program holds locked at start (a backup, sqlite3): the
// start says so and tries again when asked; once the lock is gone it runs on
// the stored record, and the record stays as the user stored it.
TEST_F(KalmoraStartProblemsTest, ALockedDatabaseIsToldAndTheStoredRecordIsKept) {
  for (const bool english : {true, false}) {
    SCOPED_TRACE(english ? "English" : "Chinese");
    again();
    storeUsersRecord(english);
    const QByteArray stored = RawDb(db()).row();
    ASSERT_EQ(stored.size(), static_cast<int>(sizeof(DbSystemConfig)));
    auto holder = std::make_unique<RawDb>(db());
    ASSERT_TRUE(holder->exec("PRAGMA journal_mode=WAL"));
    ASSERT_TRUE(holder->exec("BEGIN IMMEDIATE"));

    QProcess* p = start(env("retry,retry,retry,retry,retry,retry"));
    const QByteArray told = english ? databaseProblemText(CMS_DB_ERR_BUSY, QString::fromStdString(db())).toUtf8()
                                    : QByteArray("被其他程序锁定");
    ASSERT_TRUE(waitOutput(p, told, true, 30000)) << err.toStdString();
    // The lock is released while the start waits on its next try.
    ASSERT_TRUE(holder->exec("COMMIT"));
    holder.reset();
    ASSERT_TRUE(waitRunning(p)) << err.toStdString();
    EXPECT_GE(shotsTaken(english ? "locked-en" : "locked-zh"), 1);
    stop(p);
    EXPECT_TRUE(RawDb(db()).row() == stored) << "the stored record was written over";
  }
}

// A damaged configuration row (a text without terminator): the start tells
// which setting was put back to its default, and keeps every other field.
TEST_F(KalmoraStartProblemsTest, ADamagedConfigurationRowIsRepairedFieldByField) {
  for (const bool english : {true, false}) {
    SCOPED_TRACE(english ? "English" : "Chinese");
    again();
    storeUsersRecord(english);
    DbSystemConfig damaged = usersRecord(english, folders.path());
    std::memset(damaged.lastUser, 'x', sizeof damaged.lastUser);
    {
      RawDb raw(db());
      ASSERT_TRUE(raw.setRow(damaged));
    }
    QProcess* p = start(env("ok"));
    ASSERT_TRUE(waitRunning(p)) << err.toStdString();
    EXPECT_TRUE(err.contains(english ? QByteArray("last user name") : QByteArray("上次登录的用户名")))
        << err.toStdString();
    EXPECT_EQ(shotsTaken(english ? "damaged-row-en" : "damaged-row-zh"), 1);
    stop(p);

    const QByteArray after = RawDb(db()).row();
    ASSERT_EQ(after.size(), static_cast<int>(sizeof(DbSystemConfig)));
    DbSystemConfig got;
    std::memcpy(&got, after.constData(), sizeof got);
    // Repaired once told: that field empty, every other one as stored.
    DbSystemConfig expected = damaged;
    std::memset(expected.lastUser, 0, sizeof expected.lastUser);
    EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << "a field besides lastUser changed";
  }
}

// A fresh database only when the user asks for one: the damaged file is kept
// beside it, byte for byte.
TEST_F(KalmoraStartProblemsTest, ANewDatabaseKeepsTheDamagedOneBesideIt) {
  storeUsersRecord(true);
  const QByteArray whole = readFileBytes(QString::fromStdString(db()));
  ASSERT_TRUE(writeFileBytes(QString::fromStdString(db()), whole.left(whole.size() / 2 + 100)));
  const QByteArray damaged = readFileBytes(QString::fromStdString(db()));
  QProcess* p = start(env("new"));
  ASSERT_TRUE(waitRunning(p)) << err.toStdString();
  stop(p);
  const QStringList kept = QDir(home.qpath()).entryList({"Kalmora.db.old-*"}, QDir::Files);
  ASSERT_EQ(kept.filter(QRegExp("^Kalmora\\.db\\.old-[0-9-]+$")).size(), 1) << kept.join(' ').toStdString();
  EXPECT_TRUE(readFileBytes(home.qpath() + "/" + kept.filter(QRegExp("^Kalmora\\.db\\.old-[0-9-]+$"))[0]) == damaged);
  EXPECT_EQ(RawDb(db()).row().size(), static_cast<int>(sizeof(DbSystemConfig))) << "the new database holds a record";
}

// A start waiting on its question (the database is locked) ends cleanly on
// SIGTERM, as the watchdog and the demo script stop the client, and on
// SIGINT (Ctrl+C in its terminal): nothing was stored meanwhile.
TEST_F(KalmoraStartProblemsTest, ATerminationSignalEndsAStartWaitingOnItsQuestion) {
  for (const int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGINT");
    again();
    storeUsersRecord(true);
    const QByteArray stored = RawDb(db()).row();
    RawDb holder(db());
    ASSERT_TRUE(holder.exec("PRAGMA journal_mode=WAL"));
    ASSERT_TRUE(holder.exec("BEGIN IMMEDIATE"));
    QProcessEnvironment e = env(QString());
    e.remove("KALMORA_TEST_START_ANSWER");
    QProcess* p = start(e);
    ASSERT_TRUE(waitOutput(p, databaseProblemText(CMS_DB_ERR_BUSY, QString::fromStdString(db())).toUtf8(), true,
                           30000))
        << err.toStdString();
    ASSERT_TRUE(os::signalChild(static_cast<pid_t>(p->processId()), sig));
    const int code = waitExit(p, 15000);
    EXPECT_EQ(code, 0) << (code == -1 ? "still running 15 s after the signal; " : "") << "it said:\n"
                       << err.toStdString();
    ASSERT_TRUE(holder.exec("ROLLBACK"));
    EXPECT_TRUE(RawDb(db()).row() == stored) << "the stored record was written over";
  }
}

// A start waiting on its question (here: the database is locked) while the
// watchdog watches it is not taken for a hung client: the question keeps the
// heartbeat going, so the watchdog neither kills the start nor puts the
// question up anew. The question is left unanswered; the case ends both.
TEST_F(KalmoraStartProblemsTest, AStartWaitingOnItsQuestionIsNotKilledAsHung) {
  storeUsersRecord(true);
  RawDb holder(db());
  ASSERT_TRUE(holder.exec("PRAGMA journal_mode=WAL"));
  ASSERT_TRUE(holder.exec("BEGIN IMMEDIATE"));
  QProcessEnvironment e = env(QString());
  e.remove("KALMORA_TEST_START_ANSWER");
  QProcess* p = start(e);
  ASSERT_TRUE(waitOutput(p, databaseProblemText(CMS_DB_ERR_BUSY, QString::fromStdString(db())).toUtf8(), true, 30000))
      << err.toStdString();

  // A client the watchdog starts in this one's place is this data root's
  // too: it is ended with the case, whatever the case's outcome.
  struct EndRestarted {
    QString home;
    QProcess* watchdog = nullptr;
    ~EndRestarted() {
      if (watchdog && watchdog->state() != QProcess::NotRunning) {
        watchdog->kill();
        watchdog->waitForFinished(3000);
      }
      for (const auto& p : processesOf(home))
        if (QFileInfo("/proc/" + QString::number(p.first) + "/exe").symLinkTarget() == kProgram)
          signalProcessOf(home, p.first, SIGKILL);
    }
  } endRestarted{home.qpath()};
  // The watchdog as the client starts it, with a hang time far below the
  // question's wait.
  processes.emplace_back(new QProcess);
  QProcess* watchdog = processes.back().get();
  endRestarted.watchdog = watchdog;
  watchdog->setProcessEnvironment(e);
  watchdog->start(QStringLiteral(KALMORA_BIN_DIR "/kalwatch"),
                  {"--first-wait-ms", "200", "--check-ms", "200", "--hang-ms", "3000", "--pid",
                   QString::number(p->processId()), "kalmora"});
  ASSERT_TRUE(watchdog->waitForStarted(5000));
  const QString trace = home.qpath() + "/Kalcrash.txt";
  // Three hang times: the watchdog has checked the start again and again.
  const bool killed = waitUntil([&] { return p->state() == QProcess::NotRunning; }, 9000);
  EXPECT_FALSE(killed) << "the start was ended while it waited on its question: "
                       << readFileBytes(trace).toStdString();
  EXPECT_FALSE(readFileBytes(trace).contains("forceKillProcess")) << readFileBytes(trace).toStdString();
  EXPECT_TRUE(readFileBytes(trace).contains("Kalwatch start daemon")) << readFileBytes(trace).toStdString();
  os::signalChild(static_cast<pid_t>(watchdog->processId()), SIGTERM);
  EXPECT_TRUE(watchdog->waitForFinished(10000));
}

// A settings file that cannot be used, or is damaged, is told about and the
// start goes on with the stored record; a damaged file is kept beside it as
// it was, and the settings it held that could be read stay in it.
TEST_F(KalmoraStartProblemsTest, ASettingsFileThatCannotBeUsedOrIsDamagedIsToldAndKept) {
  const QByteArray damaged = QByteArray("[UI_CONFIG]\nInstall=true\nLanguageType=1\nAppTitle=Site North\n"
                                        "[DataAcq\xff\xfe torn\nRecordApp") +
                             QByteArray(600, '\0');
  struct Case {
    const char* name;
    std::function<void(const QString& ini)> spoil;
    bool withoutOverride;
    bool keptBeside;  // a damaged file: copied aside, its readable settings kept
  } cases[] = {
      {"a folder", [](const QString& ini) { ASSERT_TRUE(QFile::remove(ini) && QDir().mkpath(ini)); }, false, false},
      {"unreadable", [](const QString& ini) { ASSERT_EQ(::chmod(ini.toUtf8().constData(), 0), 0); }, true, false},
      {"torn", [&](const QString& ini) { ASSERT_TRUE(writeFileBytes(ini, damaged)); }, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    again();
    storeUsersRecord(true);
    const QString ini = home.qpath() + "/kalmora.ini";
    c.spoil(ini);
    const QByteArray stored = RawDb(db()).row();

    QProcess* p = start(env("ok"), c.withoutOverride);
    ASSERT_TRUE(waitRunning(p)) << err.toStdString();
    EXPECT_TRUE(err.contains(": Settings File Problem: The settings file " + ini.toUtf8())) << err.toStdString();
    EXPECT_EQ(shotsTaken(QString::fromLatin1(c.name).replace(' ', '-')), 1);
    stop(p);
    EXPECT_TRUE(RawDb(db()).row() == stored) << "the stored record was written over";
    ::chmod(ini.toUtf8().constData(), 0600);

    const QStringList kept = QDir(home.qpath()).entryList({"kalmora.ini.damaged-*"}, QDir::Files);
    if (!c.keptBeside) {
      EXPECT_TRUE(kept.isEmpty()) << kept.join(' ').toStdString();
      continue;
    }
    ASSERT_EQ(kept.size(), 1) << err.toStdString();
    EXPECT_TRUE(readFileBytes(home.qpath() + "/" + kept[0]) == damaged) << "the copy is not the damaged file";
    EXPECT_TRUE(err.contains(kept[0].toUtf8())) << err.toStdString();
    QSettings after(ini, QSettings::IniFormat);
    EXPECT_EQ(after.value("UI_CONFIG/AppTitle").toString(), QStringLiteral("Site North"));
    EXPECT_TRUE(after.value("UI_CONFIG/Install").toBool());
  }
}

// Data folders of the stored paths that cannot be made or written: the start
// names every one of them and why, in one message in the start's language,
// and runs on; the ones it can make are made; the stored paths stay as the
// user stored them. (It named the first only: mended and started again, the
// user met the next.)
TEST_F(KalmoraStartProblemsTest, TheDataFoldersThatCannotBeMadeAreAllToldAndTheStartGoesOn) {
  auto belowAFile = [](const QString& cctv) { ASSERT_TRUE(writeFileBytes(cctv, "x")); };
  auto readOnly = [](std::vector<const char*> names) {
    return [names](const QString& cctv) {
      for (const char* n : names) {
        ASSERT_TRUE(QDir().mkpath(cctv + n));
        ASSERT_EQ(::chmod((cctv + n).toUtf8().constData(), 0500), 0);
      }
    };
  };
  struct Case {
    const char* name;
    bool english;
    std::function<void(const QString& cctv)> spoil;  // the folder that holds the record's folders
    std::vector<const char*> blocked;                // the folders told, in this order
    bool withoutOverride;
    const char* reason;  // of each, in the start's language
  } cases[] = {
      {"folders below a file", true, belowAFile, {"/picture", "/record", "/video"}, false,
       "a part of the path is a file, not a folder"},
      {"read-only record folder", true, readOnly({"/record"}), {"/record"}, true, "it cannot be written"},
      {"read-only picture and video folders", true, readOnly({"/picture", "/video"}), {"/picture", "/video"}, true,
       "it cannot be written"},
      {"folders below a file, Chinese", false, belowAFile, {"/picture", "/record", "/video"}, false,
       "路径中的某一部分是文件"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    again();
    const QString cctv = folders.qpath() + "/cctv";
    for (const char* n : {"/picture", "/record", "/video"}) ::chmod((cctv + n).toUtf8().constData(), 0700);
    QDir(cctv).removeRecursively();
    QFile::remove(cctv);
    storeUsersRecord(c.english);
    c.spoil(cctv);
    const QByteArray stored = RawDb(db()).row();

    QProcess* p = start(env("ok"), c.withoutOverride);
    ASSERT_TRUE(waitRunning(p)) << err.toStdString();
    QByteArray told;
    for (const char* n : c.blocked) {
      const QByteArray named = (cctv + n + "/").toUtf8();
      EXPECT_TRUE(err.contains(named)) << named.toStdString() << " is not named: " << err.toStdString();
      told += (told.isEmpty() ? "" : "\n") + named + ": " + c.reason;
    }
    if (c.english && c.blocked.size() == 1)
      EXPECT_TRUE(err.contains(": Folder Problem: The folder " + (cctv + c.blocked[0] + "/").toUtf8() +
                               " cannot be created or written: " + c.reason))
          << err.toStdString();
    else if (c.english)
      EXPECT_TRUE(err.contains(": Folder Problem: These folders cannot be created or written:\n" + told + "\n"))
          << err.toStdString();
    else
      EXPECT_EQ(err.count(c.reason), static_cast<int>(c.blocked.size())) << err.toStdString();
    for (const char* n : {"/picture", "/record", "/video"})
      if (std::find(c.blocked.begin(), c.blocked.end(), std::string(n)) == c.blocked.end())
        EXPECT_TRUE(QFileInfo(cctv + n).isDir()) << n << " was not made";
    EXPECT_EQ(shotsTaken(QString::fromLatin1(c.name).replace(' ', '-').remove(',')), 1) << "one message for all";
    stop(p);
    for (const char* n : {"/picture", "/record", "/video"}) ::chmod((cctv + n).toUtf8().constData(), 0700);
    EXPECT_TRUE(RawDb(db()).row() == stored) << "the stored record was written over";
  }
}

// A database on a full disk: the start names the full disk (the database
// layer reports only an I/O error), and quitting leaves the file as it was.
// The disk is a small memory file system filled up, in a mount namespace of
// the start's own.
TEST_F(KalmoraStartProblemsTest, ADatabaseOnAFullDiskIsToldAsSuchAndLeftAlone) {
  QProcess probe;
  probe.start("unshare", {"-rm", "true"});
  if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
    GTEST_SKIP() << "no mount namespace of our own here: " << probe.readAllStandardError().toStdString();
  storeUsersRecord(true);
  TempDir mount;
  // The disk: the user's data root copied onto it, then every byte left taken.
  const char* script =
      "mount -t tmpfs -o size=4m tmpfs \"$1\" || exit 90\n"
      "mkdir -m 700 \"$1/home\" || exit 91\n"
      "cp -p \"$2\"/Kalmora.db \"$2\"/Kalmora.key \"$2\"/kalmora.ini \"$1/home/\" || exit 91\n"
      "dd if=/dev/zero of=\"$1/filler\" bs=4k 2>/dev/null\n"
      "\"$3\"; rc=$?\n"
      "cmp -s \"$2/Kalmora.db\" \"$1/home/Kalmora.db\" && echo 'database unchanged' >&2\n"
      "exit $rc\n";
  QProcessEnvironment e = env("quit");
  e.insert("KALMORA_HOME", mount.qpath() + "/home");
  processes.emplace_back(new QProcess);
  QProcess* p = processes.back().get();
  p->setProcessEnvironment(e);
  p->start("unshare", {"-rm", "sh", "-c", script, "sh", mount.qpath(), home.qpath(), kProgram});
  ASSERT_TRUE(p->waitForStarted(5000));
  EXPECT_EQ(waitExit(p), kStartFailedExitCode) << err.toStdString();
  EXPECT_FALSE(out.contains("running")) << out.toStdString();
  const QByteArray told = mount.qpath().toUtf8() + "/home/Kalmora.db cannot be opened: the disk that holds it is full";
  EXPECT_TRUE(err.contains(told)) << err.toStdString();
  EXPECT_TRUE(err.contains("database unchanged")) << err.toStdString();
  EXPECT_EQ(shotsTaken("full-disk"), 1);
}

// A data root on a disk that is full but for a few hundred KB, which the
// database can still be opened in: the start says that settings, the
// database and the log cannot be saved, in the user's language, and runs
// on. The disk is a 30 MB memory file system filled with dd, in a mount
// namespace of the start's own.
TEST_F(KalmoraStartProblemsTest, AFullDataRootIsToldAtStart) {
  QProcess probe;
  probe.start("unshare", {"-rm", "true"});
  if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
    GTEST_SKIP() << "no mount namespace of our own here: " << probe.readAllStandardError().toStdString();
  for (const int language : {1, 0}) {
    SCOPED_TRACE("language " + std::to_string(language));
    again();
    storeUsersRecord(language, false);
    TempDir mount;
    const char* script =
        "mount -t tmpfs -o size=30m tmpfs \"$1\" || exit 90\n"
        "mkdir -m 700 \"$1/home\" || exit 91\n"
        "cp -p \"$2\"/Kalmora.db \"$2\"/Kalmora.key \"$2\"/kalmora.ini \"$1/home/\" || exit 91\n"
        "dd if=/dev/zero of=\"$1/spare\" bs=4k count=64 2>/dev/null || exit 92\n"
        "dd if=/dev/zero of=\"$1/filler\" bs=4k 2>/dev/null\n"
        "rm \"$1/spare\"\n"
        "exec \"$3\"\n";
    QProcessEnvironment e = env("ok");
    e.insert("KALMORA_HOME", mount.qpath() + "/home");
    processes.emplace_back(new QProcess);
    QProcess* p = processes.back().get();
    p->setProcessEnvironment(e);
    p->start("unshare", {"-rm", "sh", "-c", script, "sh", mount.qpath(), home.qpath(), kProgram});
    ASSERT_TRUE(p->waitForStarted(5000));
    QByteArray told;
    {
      Catalogue catalogue(language);
      told = dataRootFullText(mount.qpath() + "/home", 0).toUtf8();
    }
    // The text up to the room left, which the test cannot know to the KB.
    told = told.left(told.indexOf(mount.qpath().toUtf8() + "/home") + mount.qpath().toUtf8().size() + 5);
    ASSERT_TRUE(waitRunning(p)) << err.toStdString();
    EXPECT_TRUE(err.contains(told)) << told.toStdString() << " is not told: " << err.toStdString();
    EXPECT_EQ(shotsTaken(QStringLiteral("full-data-root-%1").arg(language)), 1);
    stop(p);
  }
}

// A data root whose disk fills up while the program runs (another program
// writes the last bytes): the program says so as it happens, without a
// modal box, and runs on; its start, with room left, said nothing of it.
TEST_F(KalmoraStartProblemsTest, ADataRootThatFillsUpWhileTheProgramRunsIsTold) {
  QProcess probe;
  probe.start("unshare", {"-rm", "true"});
  if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
    GTEST_SKIP() << "no mount namespace of our own here: " << probe.readAllStandardError().toStdString();
  storeUsersRecord(1, false);
  TempDir mount;
  const char* script =
      "mount -t tmpfs -o size=30m tmpfs \"$1\" || exit 90\n"
      "mkdir -m 700 \"$1/home\" || exit 91\n"
      "cp -p \"$2\"/Kalmora.db \"$2\"/Kalmora.key \"$2\"/kalmora.ini \"$1/home/\" || exit 91\n"
      "dd if=/dev/zero of=\"$1/spare\" bs=4k count=1024 2>/dev/null || exit 92\n"
      "dd if=/dev/zero of=\"$1/filler\" bs=4k 2>/dev/null\n"
      "rm \"$1/spare\"\n"
      "exec \"$3\"\n";
  QProcessEnvironment e = env("ok");
  e.insert("KALMORA_HOME", mount.qpath() + "/home");
  e.insert("KALMORA_TEST_ROOM_CHECK_MS", "100");
  processes.emplace_back(new QProcess);
  QProcess* p = processes.back().get();
  p->setProcessEnvironment(e);
  p->start("unshare", {"-rm", "sh", "-c", script, "sh", mount.qpath(), home.qpath(), kProgram});
  ASSERT_TRUE(p->waitForStarted(5000));
  ASSERT_TRUE(waitRunning(p)) << err.toStdString();
  const QByteArray where = mount.qpath().toUtf8() + "/home";
  EXPECT_FALSE(err.contains(": Disk Full: ")) << "told at start with room left: " << err.toStdString();

  // The last bytes taken, through the program's own view of the file system.
  const QString inside = QStringLiteral("/proc/%1/root%2/more").arg(p->processId()).arg(mount.qpath());
  QProcess dd;
  dd.start("dd", {"if=/dev/zero", "of=" + inside, "bs=64k"});
  ASSERT_TRUE(dd.waitForFinished(30000));
  ASSERT_TRUE(dd.readAllStandardError().contains("No space left")) << "the disk did not fill";
  const QByteArray told = ": Disk Full: The disk that holds the data folder " + where + " is full";
  EXPECT_TRUE(waitOutput(p, told, true)) << err.toStdString();
  EXPECT_EQ(p->state(), QProcess::Running);
  EXPECT_EQ(shotsTaken("filled-while-running"), 1);
  ASSERT_TRUE(QFile::remove(inside));
  stop(p);
}

// A start under a limit on the size of files (ulimit -f) that the new
// database cannot fit in: the write is refused, the start says the database
// cannot be written and ends; the limit's signal does not end it without a
// word.
TEST_F(KalmoraStartProblemsTest, AFileSizeLimitIsToldNotDiedOf) {
  {
    QSettings s(home.qpath() + "/kalmora.ini", QSettings::IniFormat);
    s.setValue("UI_CONFIG/Install", true);
    s.setValue("UI_CONFIG/LanguageType", 1);
  }
  processes.emplace_back(new QProcess);
  QProcess* p = processes.back().get();
  // No picture of the message is asked for: it would not fit under the
  // limit either, and the image writer's failure leaks inside Qt.
  QProcessEnvironment e = env("quit");
  e.remove("KALMORA_TEST_START_SHOTS");
  p->setProcessEnvironment(e);
  p->start("sh", {"-c", "ulimit -f 4 && exec \"$0\"", kProgram});
  ASSERT_TRUE(p->waitForStarted(5000));
  EXPECT_EQ(waitExit(p), kStartFailedExitCode) << err.toStdString();
  EXPECT_TRUE(err.contains(databaseProblemText(CMS_DB_ERR_IO, QString::fromStdString(db())).toUtf8()))
      << err.toStdString();
  EXPECT_FALSE(out.contains("running"));
}

// A later start (no Install flag: the language is the stored record's) on a
// database that cannot be read as it is asks its question in the language
// the ini names, for every language the client starts in; once the database
// can be used, the window speaks the record's language (its first notice,
// about a folder that cannot be made, says so) and the ini still names it.
// The database is held by another program's exclusive transaction.
TEST_F(KalmoraStartProblemsTest, ALockedDatabaseIsAskedAboutInTheUsersLanguageAndTheWindowFollows) {
  const QString cctv = folders.qpath() + "/cctv";
  for (int language = 0; language <= kLastLanguage; ++language) {
    SCOPED_TRACE("language " + std::to_string(language));
    again();
    storeUsersRecord(language, false);
    // The record's folders below a file: told once the window's language is in.
    QDir(cctv).removeRecursively();
    QFile::remove(cctv);
    ASSERT_TRUE(writeFileBytes(cctv, "x"));
    const QByteArray stored = RawDb(db()).row();
    const StartTexts told = startTexts(language, CMS_DB_ERR_BUSY, QString::fromStdString(db()));
    if (language != 1)
      ASSERT_NE(told.question, databaseProblemText(CMS_DB_ERR_BUSY, QString::fromStdString(db())).toUtf8())
          << "the catalogue does not translate the question";

    auto holder = std::make_unique<RawDb>(db());
    ASSERT_TRUE(holder->exec("PRAGMA journal_mode=WAL"));
    ASSERT_TRUE(holder->exec("BEGIN EXCLUSIVE"));
    QProcess* p = start(env("retry,retry,retry,retry,retry,retry"));
    ASSERT_TRUE(waitOutput(p, told.question, true, 30000)) << err.toStdString();
    ASSERT_TRUE(holder->exec("COMMIT"));
    holder.reset();
    ASSERT_TRUE(waitRunning(p)) << err.toStdString();
    EXPECT_TRUE(err.contains(told.folderNotice)) << "the window's notice in another language: " << err.toStdString();
    EXPECT_GE(shotsTaken(QStringLiteral("locked-language-%1").arg(language)), 2);
    stop(p);
    EXPECT_TRUE(RawDb(db()).row() == stored) << "the stored record was written over";
    EXPECT_EQ(QSettings(home.qpath() + "/kalmora.ini", QSettings::IniFormat).value("UI_CONFIG/LanguageType").toInt(),
              language);
  }
}

// The same for a database that cannot be written (read-only): the question
// in the ini's language, and quitting leaves the file as it was.
TEST_F(KalmoraStartProblemsTest, AReadOnlyDatabaseIsAskedAboutInTheUsersLanguage) {
  for (int language = 0; language <= kLastLanguage; ++language) {
    SCOPED_TRACE("language " + std::to_string(language));
    again();
    storeUsersRecord(language, false);
    ASSERT_EQ(::chmod(db().c_str(), 0400), 0);
    const QByteArray before = readFileBytes(QString::fromStdString(db()));
    const StartTexts told = startTexts(language, CMS_DB_ERR_READ_ONLY, QString::fromStdString(db()));
    QProcess* p = start(env("quit"), true);
    EXPECT_EQ(waitExit(p), kStartFailedExitCode) << err.toStdString();
    EXPECT_TRUE(err.contains(told.question)) << err.toStdString();
    EXPECT_EQ(shotsTaken(QStringLiteral("read-only-language-%1").arg(language)), 1);
    EXPECT_TRUE(readFileBytes(QString::fromStdString(db())) == before) << "the database file was written";
  }
}

// A new database in place of a damaged one keeps the user's language: the
// question, the window (its notice about the new record's folder, which a
// file stands in the way of) and the new record all speak the language the
// ini names, not the default one.
TEST_F(KalmoraStartProblemsTest, ANewDatabaseInPlaceOfADamagedOneKeepsTheUsersLanguage) {
  for (int language = 0; language <= kLastLanguage; ++language) {
    SCOPED_TRACE("language " + std::to_string(language));
    again();
    storeUsersRecord(language, false);
    const QByteArray whole = readFileBytes(QString::fromStdString(db()));
    ASSERT_TRUE(writeFileBytes(QString::fromStdString(db()), whole.left(whole.size() / 2 + 100)));
    ASSERT_TRUE(writeFileBytes(home.qpath() + "/video", "x"));
    const StartTexts told = startTexts(language, CMS_DB_ERR_FORMAT, QString::fromStdString(db()));
    QProcess* p = start(env("new"));
    ASSERT_TRUE(waitOutput(p, told.question, true)) << err.toStdString();
    ASSERT_TRUE(waitRunning(p)) << err.toStdString();
    EXPECT_TRUE(err.contains(told.folderNotice)) << "the window's notice in another language: " << err.toStdString();
    stop(p);
    const QByteArray row = RawDb(db()).row();
    ASSERT_EQ(row.size(), static_cast<int>(sizeof(DbSystemConfig)));
    DbSystemConfig fresh;
    std::memcpy(&fresh, row.constData(), sizeof fresh);
    EXPECT_EQ(fresh.language, language) << "the new record took the default language";
  }
}

// Damage in any table or index of the database (one page overwritten, as a
// failing disk does) is found when the database is opened, told with the
// damaged database's choices, and nothing is written into the file. Every
// b-tree the database itself lists is damaged in turn.
TEST_F(KalmoraStartProblemsTest, DamageInAnyTableIsFoundAtOpenAndTheFileLeftAlone) {
  storeUsersRecord(1, true, true);
  std::vector<std::pair<std::string, int>> roots;
  int pageSize = 0;
  {
    RawDb raw(db());
    roots = raw.rootPages();
    pageSize = raw.pageSize();
  }
  ASSERT_GT(pageSize, 0);
  ASSERT_GE(roots.size(), 9u) << "the database lists fewer tables than it holds";
  const QByteArray garbage = QByteArray(pageSize, '\x5a');
  for (const auto& root : roots) {
    SCOPED_TRACE(root.first + " (page " + std::to_string(root.second) + ")");
    again();
    storeUsersRecord(1, true, true);
    const QString path = QString::fromStdString(db());
    QByteArray bytes = readFileBytes(path);
    const int at = (root.second - 1) * pageSize;
    ASSERT_LE(at + pageSize, bytes.size());
    bytes.replace(at, pageSize, garbage);
    ASSERT_TRUE(writeFileBytes(path, bytes));

    QProcess* p = start(env("quit"));
    EXPECT_EQ(waitExit(p), kStartFailedExitCode) << err.toStdString();
    EXPECT_FALSE(out.contains("running")) << out.toStdString();
    EXPECT_TRUE(err.contains(databaseProblemText(CMS_DB_ERR_FORMAT, path).toUtf8())) << err.toStdString();
    EXPECT_EQ(shotsTaken(QStringLiteral("damaged-%1").arg(QString::fromStdString(root.first))), 1);
    EXPECT_TRUE(readFileBytes(path) == bytes) << "the damaged file was written";
  }
}

// Damage the page check alone does not see: the root page of an index, or of
// a table that has one, replaced by a valid empty leaf page (the pages are
// sound, PRAGMA quick_check says "ok" where the b-tree had one page and no
// overflow page), so that the index disagrees with its table. Found when
// the database is opened, told with the damaged database's choices, and
// nothing is written into the file (no index is rebuilt). Every index the database lists, and
// every table that has an index, in turn, on two data roots: the user's with
// a row in every table, and a new one the client made itself (there, the
// b-trees of tables with rows). sqlite_sequence, which no index is kept of,
// is left out: nothing holds what it could disagree with (and AUTOINCREMENT
// takes the largest id there is when it lost its row).
TEST_F(KalmoraStartProblemsTest, AnIndexThatDisagreesWithItsTableIsFoundAtOpenAndTheFileLeftAlone) {
  const QString path = QString::fromStdString(db());
  const QStringList rootFiles = {"Kalmora.db", "Kalmora.key", "kalmora.ini"};
  for (const bool made : {false, true}) {
    SCOPED_TRACE(made ? "a new data root the client made" : "the user's data root with a row in every table");
    again();
    if (made) {
      QSettings s(home.qpath() + "/kalmora.ini", QSettings::IniFormat);
      s.setValue("UI_CONFIG/Install", true);
      s.setValue("UI_CONFIG/LanguageType", 1);
      s.sync();
      QProcess* p = start(env("ok"));
      ASSERT_TRUE(waitRunning(p)) << err.toStdString();
      stop(p);
    } else {
      storeUsersRecord(1, true, true);
    }
    ASSERT_FALSE(QFile::exists(path + "-wal")) << "the WAL was left beside the file";
    QMap<QString, QByteArray> sound;
    for (const QString& f : rootFiles) sound[f] = readFileBytes(home.qpath() + "/" + f);
    std::vector<RawDb::Btree> btrees;
    int pageSize = 0;
    {
      RawDb raw(db(), true);
      btrees = raw.btrees();
      pageSize = raw.pageSize();
    }
    ASSERT_GT(pageSize, 0);
    std::set<std::string> indexed, damaged;
    for (const RawDb::Btree& b : btrees)
      if (b.type == "index") indexed.insert(b.table);
    ASSERT_GE(indexed.size(), made ? 8u : 9u) << "the database lists fewer indexed tables than it holds";
    for (const RawDb::Btree& b : btrees) {
      const bool index = b.type == "index";
      if (!index && !indexed.count(b.table)) continue;
      if (b.rows == 0) {
        ASSERT_TRUE(made) << b.table << " holds no row: nothing to disagree with";
        continue;
      }
      SCOPED_TRACE(b.name + " (page " + std::to_string(b.root) + ")");
      again();
      for (const QString& f : rootFiles) ASSERT_TRUE(writeFileBytes(home.qpath() + "/" + f, sound[f]));
      QByteArray bytes = sound["Kalmora.db"];
      const int at = (b.root - 1) * pageSize;
      ASSERT_LE(at + pageSize, bytes.size());
      const bool leaf = bytes[at] == (index ? '\x0a' : '\x0d');
      QByteArray empty(pageSize, '\0');
      empty[0] = index ? '\x0a' : '\x0d';  // a leaf page with no cells, its content area from the page's end
      empty[5] = static_cast<char>((pageSize >> 8) & 0xff);
      empty[6] = static_cast<char>(pageSize & 0xff);
      bytes.replace(at, pageSize, empty);
      ASSERT_TRUE(writeFileBytes(path, bytes));
      // An index's leaf holds no overflow pages here: emptied, its pages are all sound. (A table's row may
      // spill to an overflow page, which the emptied leaf leaves unused: the page check sees that.)
      if (index && leaf) {
        EXPECT_EQ(RawDb(db(), true).quickCheck(), "ok") << "the page check alone sees this damage";
      }

      QProcess* p = start(env("quit"));
      EXPECT_EQ(waitExit(p), kStartFailedExitCode) << err.toStdString();
      EXPECT_FALSE(out.contains("running")) << out.toStdString();
      EXPECT_TRUE(err.contains(databaseProblemText(CMS_DB_ERR_FORMAT, path).toUtf8())) << err.toStdString();
      EXPECT_EQ(shotsTaken(QStringLiteral("index-%1").arg(QString::fromStdString(b.name))), 1);
      EXPECT_TRUE(readFileBytes(path) == bytes) << "the damaged file was written";
      EXPECT_FALSE(QFile::exists(path + "-wal")) << "a WAL was made beside the damaged file";
      damaged.insert(b.name);
    }
    // The two once written into on a new data root, and the two
    // whose loss hid the local devices and stored the cloud's twice.
    for (const char* named : {"sqlite_autoindex_system_config_1", "sqlite_autoindex_json_data_1"})
      EXPECT_TRUE(damaged.count(named)) << named << " was not damaged in turn";
    if (!made)
      for (const char* named : {"devices_by_owner", "devices_by_key"})
        EXPECT_TRUE(damaged.count(named)) << named << " was not damaged in turn";
  }
}

// What the start says in a language, as the started program words it: the
// texts below with the catalogue of that language installed here.
QByteArray inLanguage(int language, const std::function<QString()>& text) {
  Catalogue catalogue(language);
  EXPECT_TRUE(catalogue.loaded) << language;
  return text().toUtf8();
}

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A start refused before its data root is known to be its own, or that asks
// about (or gives up on) the instance that runs on its data root, speaks the
// language the data root's kalmora.ini names, in every language the client
// has: on standard error and in its box, whether the ini names it as an
// installer leaves it (Install=true) or as a later start keeps it. The
// refused data root's ini is read, not written: the folder is left as it
// was. Each member of the start's own list of refusals and questions:
//   - the data root cannot be written (read-only by its mode; read-only by
//     its mount, in a mount namespace of the start's own; without a display,
//     on standard error only);
//   - the lock folder cannot be used (below a file, a symbolic link), and
//     the lock file in it cannot be opened (a folder, a symbolic link);
//   - the data root is held by a running instance: the question whether to
//     replace it (in the language that instance tells), the start that
//     reaches no instance, the instance that cannot be closed and the guard
//     that stays held after it ended.
// The questions about the database come in the ini's language too
// (ALockedDatabaseIsAskedAboutInTheUsersLanguageAndTheWindowFollows, and
// the read-only and damaged ones above); a data root that cannot be made
// (missing below a file) has no ini to read and speaks the default language
// (AnUnusableLockFolderOrDataRootEndsTheStart).
TEST_F(KalmoraStartProblemsTest, EveryStartRefusalAndQuestionSpeaksTheLanguageOfTheDataRootsIni) {
  QProcess probe;
  probe.start("unshare", {"-rm", "true"});
  const bool namespaces =
      probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
  TempDir scratch;
  const QString file = scratch.qpath() + "/plain-file";
  ASSERT_TRUE(writeFileBytes(file, "x"));
  const QString linkedLocks = scratch.qpath() + "/linked-locks";
  ASSERT_TRUE(QFile::link(locks.qpath(), linkedLocks));
  const QString homePath = home.qpath();
  const QString key = instanceKey("Ondrix", "Kalmora", homePath);
  const QString lockFile = InstanceGuard(key, locks.qpath()).lockPath();
  const QString title = "Kalmora: ";

  struct Case {
    const char* name;
    bool install;  // the ini as an installer leaves it; else as a later start keeps it
    // Makes the case; gives the environment of the start.
    std::function<QProcessEnvironment()> make;
    bool withoutOverride;
    int exitCode;
    // The lines the start must say, in the case's language.
    std::function<QStringList()> told;
    bool shown;              // in a box (the picture of it saved)
    bool readOnlyRoot;       // the data root must be left as it was
    bool inMountNamespace;   // started in a mount namespace of its own
  };
  std::unique_ptr<InstanceGuard> held;
  QProcess* first = nullptr;
  auto refusedRoot = [&](const QString& reason) {
    return QStringList{startFailedTitle() + ": " + dataRootProblemText(homePath + ": " + reason)};
  };
  auto holdGuard = [&](bool listen, bool namesNoPid) {
    held.reset(new InstanceGuard(key, locks.qpath()));
    EXPECT_TRUE(held->tryAcquire());
    if (listen) EXPECT_TRUE(held->listen());
    // The lock file without its holder's PID: no process to end.
    if (namesNoPid) ::close(::open(lockFile.toUtf8().constData(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  };
  auto replacing = [&](const char* answer) {
    QProcessEnvironment e = env("ok");
    e.insert("KALMORA_TEST_INSTANCE_ANSWER", answer);
    e.insert("KALMORA_TEST_GUARD_WAIT_MS", "200");
    return e;
  };
  auto running = [] {
    return QCoreApplication::translate("SingleApplication", "Application Already Running") + ": " +
           QCoreApplication::translate("SingleApplication", "The application is already running.");
  };
  auto question = [running] {
    return running() + " " +
           QCoreApplication::translate("SingleApplication",
                                       "Do you want to close the existing process and start a new one?");
  };
  const std::vector<Case> cases = {
      {"read-only data root", true, [&] {
         EXPECT_EQ(::chmod(homePath.toUtf8().constData(), 0500), 0);
         return env("ok");
       }, true, kStartFailedExitCode, [&] { return refusedRoot(systemError(EACCES)); }, true, true, false},
      {"read-only data root, a later start", false, [&] {
         EXPECT_EQ(::chmod(homePath.toUtf8().constData(), 0500), 0);
         return env("ok");
       }, true, kStartFailedExitCode, [&] { return refusedRoot(systemError(EACCES)); }, true, true, false},
      {"read-only data root without a display", true, [&] {
         EXPECT_EQ(::chmod(homePath.toUtf8().constData(), 0500), 0);
         QProcessEnvironment e = env("ok");
         for (const char* v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) e.remove(v);
         return e;
       }, true, kStartFailedExitCode, [&] { return refusedRoot(systemError(EACCES)); }, false, true, false},
      {"data root on a read-only mount", true, [&] { return env("ok"); }, false, kStartFailedExitCode,
       [&] { return refusedRoot(systemError(EROFS)); }, true, false, true},
      {"lock folder below a file", true, [&] {
         QProcessEnvironment e = env("ok");
         e.insert("KALMORA_LOCK_DIR", file + "/locks");
         return e;
       }, false, kStartFailedExitCode, [&] {
         return QStringList{startFailedTitle() + ": " + lockFolderProblemText(file + "/locks", systemError(ENOTDIR))};
       }, true, false, false},
      {"lock folder a symbolic link", false, [&] {
         QProcessEnvironment e = env("ok");
         e.insert("KALMORA_LOCK_DIR", linkedLocks);
         return e;
       }, false, kStartFailedExitCode, [&] {
         return QStringList{startFailedTitle() + ": " + lockFolderProblemText(linkedLocks, "it is a symbolic link")};
       }, true, false, false},
      {"lock file a folder", true, [&] {
         EXPECT_TRUE(QDir().mkpath(lockFile));
         return env("ok");
       }, false, kStartFailedExitCode, [&] {
         return QStringList{startFailedTitle() + ": " + lockFileProblemText(lockFile, systemError(EISDIR))};
       }, true, false, false},
      {"lock file a symbolic link", false, [&] {
         EXPECT_TRUE(QFile::link(file, lockFile));
         return env("ok");
       }, false, kStartFailedExitCode, [&] {
         return QStringList{startFailedTitle() + ": " + lockFileProblemText(lockFile, systemError(ELOOP))};
       }, true, false, false},
      {"lock file a user's file", true, [&] {
         EXPECT_TRUE(writeFileBytes(lockFile, "Dear user,\nkeep this.\n"));
         return env("ok");
       }, false, kStartFailedExitCode, [&] {
         return QStringList{startFailedTitle() + ": " + lockFileProblemText(lockFile, systemError(EEXIST))};
       }, true, false, false},
      {"lock folder open to others", false, [&] {
         EXPECT_EQ(::chmod(locks.path().c_str(), 0755), 0);
         return env("ok");
       }, false, kStartFailedExitCode, [&] {
         return QStringList{startFailedTitle() + ": " + lockFolderProblemText(locks.qpath(), "other users have access to it")};
       }, true, false, false},
      {"already running, declined", true, [&] {
         first = start(env("ok"));
         EXPECT_TRUE(waitRunning(first)) << err.toStdString();
         out.clear();
         err.clear();
         return replacing("no");
       }, false, 0, [&] { return QStringList{title + question()}; }, false, false, false},
      {"already running, not reached", false, [&] {
         holdGuard(false, false);
         return replacing("yes");
       }, false, 0, [&] { return QStringList{title + running()}; }, false, false, false},
      {"already running, cannot be closed", true, [&] {
         holdGuard(true, false);
         return replacing("yes");
       }, false, kStartFailedExitCode, [&] {
         return QStringList{title + question(),
                            title + QCoreApplication::translate("SingleApplication", "Close Failed") + ": " +
                                QCoreApplication::translate(
                                    "SingleApplication",
                                    "Unable to close the existing process, please close it manually and try again.")};
       }, false, false, false},
      {"already running, its guard stays held", false, [&] {
         holdGuard(true, true);
         return replacing("yes");
       }, false, kStartFailedExitCode, [&] {
         return QStringList{title + question(),
                            title + QCoreApplication::translate("SingleApplication", "Startup Failed") + ": " +
                                QCoreApplication::translate("SingleApplication",
                                                            "Unable to start new kalmora, please try again later.\n"
                                                            "(If multiple attempts still fail, please restart your "
                                                            "computer)")};
       }, false, false, false},
  };
  for (const Case& c : cases) {
    if (c.inMountNamespace && !namespaces) {
      std::printf("[ SKIPPED  ] %s: no mount namespace of our own here\n", c.name);
      continue;
    }
    for (int language = 0; language <= kLastLanguage; ++language) {
      SCOPED_TRACE(std::string(c.name) + ", language " + std::to_string(language));
      ::chmod(homePath.toUtf8().constData(), 0700);
      ::chmod(locks.path().c_str(), 0700);
      again();
      held.reset();
      first = nullptr;
      QFile::remove(lockFile);
      QDir(lockFile).removeRecursively();
      {
        QSettings s(homePath + "/kalmora.ini", QSettings::IniFormat);
        if (c.install) s.setValue("UI_CONFIG/Install", true);
        s.setValue("UI_CONFIG/LanguageType", language);
      }
      const QByteArray ini = readFileBytes(homePath + "/kalmora.ini");
      const QStringList before = QDir(homePath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
      QStringList told;
      {
        Catalogue catalogue(language);
        ASSERT_TRUE(catalogue.loaded);
        told = c.told();
      }
      if (language != 1) {
        ASSERT_NE(told, c.told()) << "the catalogue does not translate what the start says";
      }
      QProcessEnvironment e = c.make();
      QProcess* p = nullptr;
      if (c.inMountNamespace) {
        TempDir mount;
        const char* script =
            "mount -t tmpfs -o size=4m tmpfs \"$1\" || exit 90\n"
            "mkdir -m 700 \"$1/home\" || exit 91\n"
            "cp -p \"$2\"/kalmora.ini \"$1/home/\" || exit 91\n"
            "mount -o remount,ro \"$1\" || exit 92\n"
            "\"$3\"; rc=$?\n"
            "cmp -s \"$2/kalmora.ini\" \"$1/home/kalmora.ini\" && [ \"$(ls -A \"$1/home\")\" = kalmora.ini ] && "
            "echo 'data root unchanged' >&2\n"
            "exit $rc\n";
        e.insert("KALMORA_HOME", mount.qpath() + "/home");
        processes.emplace_back(new QProcess);
        p = processes.back().get();
        p->setProcessEnvironment(e);
        p->start("unshare", {"-rm", "sh", "-c", script, "sh", mount.qpath(), homePath, kProgram});
        ASSERT_TRUE(p->waitForStarted(5000));
        ASSERT_TRUE(p->waitForFinished(30000));
        for (QString& t : told) t.replace(homePath + ": ", mount.qpath() + "/home: ");
      } else {
        p = start(e, c.withoutOverride);
        // Without pumping this thread's events: a guard the test holds
        // answers nothing while the start waits on it.
        ASSERT_TRUE(p->waitForFinished(30000));
      }
      out += p->readAllStandardOutput();
      err += p->readAllStandardError();
      EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(p->exitCode(), c.exitCode) << err.toStdString();
      EXPECT_FALSE(out.contains(": running (pid ")) << out.toStdString();
      for (const QString& line : told)
        EXPECT_TRUE(err.contains(line.toUtf8() + "\n")) << line.toStdString() << "\nis not told in:\n"
                                                        << err.toStdString();
      EXPECT_EQ(shotsTaken(QStringLiteral("language-%1-%2").arg(language).arg(QString::fromLatin1(c.name).replace(' ', '-'))),
                c.shown ? 1 : 0);
      if (c.inMountNamespace) EXPECT_TRUE(err.contains("data root unchanged")) << err.toStdString();
      if (c.readOnlyRoot) {
        EXPECT_TRUE(readFileBytes(homePath + "/kalmora.ini") == ini) << "the refused data root's ini was written";
        EXPECT_EQ(QDir(homePath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
      }
      if (first) stop(first);
    }
  }
  ::chmod(homePath.toUtf8().constData(), 0700);
}

// Only lines the ini reader cannot take (which its next rewrite drops) count
// as damage; what Qt itself writes, comments and blank lines do not.
TEST(SettingsFileLines, OnlyLinesTheReaderCannotTakeCountAsDamage) {
  const struct {
    QByteArray text;
    bool damaged;
  } cases[] = {
      {"", false},
      {"[UI_CONFIG]\nInstall=true\n\n; a comment\n# another\r\n[DataAcquision]\nVersion=x = y\n", false},
      {"[UI_CONFIG]\nInstall=true\nno value here\n", true},
      {"[UI_CONFIG\nInstall=true\n", true},
      {QByteArray("[UI_CONFIG]\nInstall=true\n") + QByteArray(3, '\0'), true},
  };
  for (const auto& c : cases) EXPECT_EQ(holdsUnreadableIniLines(c.text), c.damaged) << c.text.toStdString();
}

// A lock folder or data root that cannot be used ends the start at once,
// with a message naming the folder and a non-zero exit status.
TEST_F(KalmoraStartProblemsTest, AnUnusableLockFolderOrDataRootEndsTheStart) {
  TempDir scratch;
  const QString file = scratch.qpath() + "/plain-file";
  ASSERT_TRUE(writeFileBytes(file, "x"));
  // A folder of another user: root gives one away; anyone else finds "/" so.
  QString foreign = "/";
  if (::geteuid() == 0) {
    foreign = scratch.qpath() + "/foreign";
    ASSERT_TRUE(QDir().mkpath(foreign));
    ASSERT_EQ(::chown(foreign.toUtf8().constData(), 65534, 65534), 0);
  }
  struct Case {
    const char* name;
    const char* variable;
    QString value;
    QString named;       // the folder the message names
    const char* reason;  // why, in the start's language (Chinese here)
    const char* english; // the reason as the folder check words it
  } cases[] = {
      {"lock folder of another user", "KALMORA_LOCK_DIR", foreign, foreign, "它属于另一个用户（uid",
       "belongs to another user"},
      {"lock folder below a file", "KALMORA_LOCK_DIR", file + "/locks", file + "/locks", "路径中的某一部分是文件",
       "Not a directory"},
      {"data root below a file", "KALMORA_HOME", file + "/home", file + "/home", "路径中的某一部分是文件",
       "Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    out.clear();
    err.clear();
    QDir(shots.qpath()).removeRecursively();
    QDir().mkpath(shots.qpath());
    QProcessEnvironment e = env("ok");
    e.insert(c.variable, c.value);
    QProcess* p = start(e);
    EXPECT_EQ(waitExit(p, 15000), kStartFailedExitCode) << err.toStdString();
    EXPECT_TRUE(err.contains(c.named.toUtf8())) << err.toStdString();
    EXPECT_TRUE(err.contains(c.reason)) << err.toStdString();
    EXPECT_FALSE(err.contains(c.english)) << err.toStdString();
    EXPECT_FALSE(out.contains("running"));
    EXPECT_EQ(shotsTaken(QString::fromLatin1(c.name).replace(' ', '-')), 1);
  }
}

}  // namespace
