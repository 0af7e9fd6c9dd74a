// The keys of kalmora.ini, read and written through a real file.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include <QFile>
#include <QLockFile>
#include <QRegularExpression>
#include <QSettings>

#include <functional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "app/client_config.h"
#include "test_util.h"
#include "testenv/link_kinds.h"

namespace {

class ClientSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cfg = ClientConfig::getInstance();
    cfg->reset();
    cfg->init(dir.path());
    // The configuration's own first start may have written nothing to the ini;
    // start each case from no file at all.
    QFile::remove(ini());
  }
  QString ini() const { return dir.qpath() + "/kalmora.ini"; }
  QString raw() const { return QString::fromUtf8(readFileBytes(ini())); }
  // The start report's keys, as the watchdog reads them back.
  int localLogin() { return cfg->value("DataAcquision/LocalLogin", -1).toInt(); }
  QString version() { return cfg->textValue("DataAcquision/Version"); }
  QDateTime appStartTime() {
    return QDateTime::fromString(cfg->textValue("DataAcquision/AppStartTime"),
                                 QString::fromLatin1(ClientConfig::kDateTimePattern));
  }

  TempDir dir;
  ClientConfig* cfg = nullptr;
};

TEST_F(ClientSettingsTest, MissingFileGivesTheDefaults) {
  EXPECT_EQ(cfg->getUpdateIntervalTime(), 40);
  EXPECT_EQ(localLogin(), -1);
  EXPECT_EQ(cfg->getRecordAppCrash(), 1);
  EXPECT_EQ(cfg->getTestMode(), 0);
  EXPECT_EQ(cfg->getLogLevel(), 0);
  EXPECT_EQ(cfg->getLanguageType(), 0);
  EXPECT_EQ(cfg->getIgnoreVersion(), 0);
  EXPECT_FALSE(cfg->isFacMode());
  EXPECT_FALSE(cfg->isInstall());
  EXPECT_TRUE(cfg->getAppTitle().isEmpty());
  EXPECT_TRUE(version().isEmpty());
  EXPECT_EQ(cfg->getDefaultGroupName(), "Default");
  EXPECT_FALSE(appStartTime().isValid());
  EXPECT_FALSE(QFile::exists(ini())) << "reading created the file";
}

// The start's keys written in the background: read back as set at once; a
// key set meanwhile waits behind them instead of on the file, and the last
// value set is the one the file keeps. The ini's lock file, held here, holds
// the writer, as another program writing the ini would.
TEST_F(ClientSettingsTest, KeysSetInTheBackgroundAreReadBackAtOnceAndWrittenInTheOrderSet) {
  cfg->setUpdateIntervalTime(25);  // a file there before
  ASSERT_TRUE(raw().contains("UpdateIntervalTime=25"));
  ASSERT_TRUE(QFile::setPermissions(ini(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  const QFileDevice::Permissions permissions = QFile::permissions(ini());
  std::future<bool> setMeanwhile;
  {
    QLockFile held(ini() + ".lock");
    ASSERT_TRUE(held.lock());
    cfg->setValuesInBackground({{"DataAcquision/LocalLogin", -1}, {"DataAcquision/Version", "2.0.1"}});
    cfg->setValuesInBackground({{"DataAcquision/RecordAppCrash", 0}});
    EXPECT_EQ(localLogin(), -1);
    EXPECT_EQ(version(), "2.0.1");
    EXPECT_EQ(cfg->getRecordAppCrash(), 0);
    EXPECT_EQ(cfg->getUpdateIntervalTime(), 25) << "the keys not being written are read from the file";
    EXPECT_FALSE(raw().contains("DataAcquision")) << "written past the ini's lock";
    // A key set meanwhile (by another thread here: this one holds the lock)
    // is not reported written before it is.
    setMeanwhile = std::async(std::launch::async, [this] { return cfg->setValue("DataAcquision/LocalLogin", 1); });
    EXPECT_EQ(setMeanwhile.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
        << "reported before the value could be written";
  }
  EXPECT_TRUE(setMeanwhile.get()) << "a key set meanwhile is written after the background keys";
  EXPECT_EQ(localLogin(), 1);
  cfg->waitForBackgroundWrites();
  const QString text = raw();
  EXPECT_TRUE(text.contains("LocalLogin=1")) << qPrintable(text);
  EXPECT_TRUE(text.contains("Version=2.0.1")) << qPrintable(text);
  EXPECT_TRUE(text.contains("RecordAppCrash=0")) << qPrintable(text);
  EXPECT_TRUE(text.contains("UpdateIntervalTime=25")) << "the rest of the file is kept";
  EXPECT_FALSE(QFile::exists(ini() + ".writing")) << "the copy it was written through is left behind";
  EXPECT_EQ(QFile::permissions(ini()), permissions) << "the ini keeps its permissions";

  // Nothing in the background: a key reaches the file at once again.
  EXPECT_TRUE(cfg->setValue("DataAcquision/LocalLogin", 0));
  EXPECT_TRUE(raw().contains("LocalLogin=0"));
}

TEST_F(ClientSettingsTest, SettersReachTheFileAtOnce) {
  struct Case {
    const char* name;
    std::function<void()> set;
    const char* section;
    const char* line;
    std::function<bool()> check;
  };
  const std::vector<Case> cases = {
      {"Install", [&] { cfg->setInstall(true); }, "UI_CONFIG", "Install=true", [&] { return cfg->isInstall(); }},
      {"UpdateIntervalTime", [&] { cfg->setUpdateIntervalTime(25); }, "UI_CONFIG", "UpdateIntervalTime=25",
       [&] { return cfg->getUpdateIntervalTime() == 25; }},
      {"IgnoreVersion", [&] { cfg->setIgnoreVersion(10203); }, "UI_CONFIG", "IgnoreVersion=10203",
       [&] { return cfg->getIgnoreVersion() == 10203; }},
      {"RecordAppCrash", [&] { cfg->setRecordAppCrash(0); }, "DataAcquision", "RecordAppCrash=0",
       [&] { return cfg->getRecordAppCrash() == 0; }},
      {"DistinctId", [&] { cfg->setDistinctId("d-42"); }, "DataAcquision", "DistinctId=d-42",
       [&] { return cfg->value("DataAcquision/DistinctId").toString() == "d-42"; }},
      {"PatrolCount", [&] { cfg->setPatrolCount(3); }, "DataAcquision", "PatrolCount=3",
       [&] { return cfg->value("DataAcquision/PatrolCount").toInt() == 3; }},
      {"TurnPageCount", [&] { cfg->setTurnPageCount(8); }, "DataAcquision", "TurnPageCount=8",
       [&] { return cfg->value("DataAcquision/TurnPageCount").toInt() == 8; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    const QString text = raw();
    EXPECT_TRUE(text.contains(QString("[%1]").arg(c.section))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromLatin1(c.line) + "\n")) << text.toStdString();
    EXPECT_TRUE(c.check());
  }
}

// A user's file at the ini's name, by a symbolic link or a hard link, is
// never written, at once or in the background: a setter says it failed and
// the user's file keeps its bytes. Once the name is free the ini is written.
TEST_F(ClientSettingsTest, AUsersFileLinkedAtTheInisNameIsNeverWritten) {
  const QString users = dir.qpath() + "/notes.txt";
  const QByteArray letter = "[DataAcquision]\nRecordAppCrash=1\nmy own notes\n";
  {
    QFile f(users);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::NewOnly));
    ASSERT_EQ(f.write(letter), letter.size());
  }
  for (const testenv::LinkKind& c : testenv::kLinkKinds) {
    SCOPED_TRACE(c.what);
    const QByteArray name = QFile::encodeName(ini());
    ASSERT_EQ(c.make(QFile::encodeName(users).constData(), name.constData()), 0);
    EXPECT_FALSE(cfg->setRecordAppCrash(0));
    cfg->setValuesInBackground({{QStringLiteral("DataAcquision/PatrolCount"), 7}});
    cfg->waitForBackgroundWrites();
    EXPECT_EQ(readFileBytes(users), letter);
    struct stat st {};
    ASSERT_EQ(::lstat(name.constData(), &st), 0) << "the name is gone";
    EXPECT_EQ(c.make == &::symlink, S_ISLNK(st.st_mode));
    ASSERT_EQ(::unlink(name.constData()), 0);
  }
  EXPECT_TRUE(cfg->setRecordAppCrash(0));
  EXPECT_TRUE(raw().contains("RecordAppCrash=0\n")) << raw().toStdString();
}

TEST_F(ClientSettingsTest, StartTimeIsWrittenInTheWatchdogsPattern) {
  const QDateTime t(QDate(2024, 5, 17), QTime(14, 30, 45));
  // As the start report writes it, in the background.
  cfg->setValuesInBackground({{QStringLiteral("DataAcquision/AppStartTime"), ClientConfig::iniTimeText(t)}});
  cfg->waitForBackgroundWrites();
  EXPECT_TRUE(raw().contains("AppStartTime=2024-05-17 14:30:45\n")) << raw().toStdString();
  EXPECT_EQ(appStartTime(), t);

  cfg->setAppAliveTime();
  cfg->waitForBackgroundWrites();
  const QRegularExpression alive("AppAliveTime=\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\n");
  EXPECT_TRUE(alive.match(raw()).hasMatch()) << raw().toStdString();
}

TEST_F(ClientSettingsTest, ValuesThatDoNotConvertGiveZeroOrInvalid) {
  writeFileBytes(ini(), "[UI_CONFIG]\nUpdateIntervalTime=abc\nFacMode=yes\nLogLevel=3\n"
                        "[DataAcquision]\nAppStartTime=17.05.2024 14:30\n");
  EXPECT_EQ(cfg->getUpdateIntervalTime(), 0);
  EXPECT_FALSE(cfg->isFacMode());
  EXPECT_EQ(cfg->getLogLevel(), 3);
  EXPECT_FALSE(appStartTime().isValid());
}

TEST_F(ClientSettingsTest, DefaultGroupNameComesBackAsWritten) {
  // An installer writes the name as UTF-8 bytes.
  writeFileBytes(ini(), QByteArray("[UI_CONFIG]\nDefaultGroupName=") + QString::fromUtf8("默认分组").toUtf8() +
                            "\nAppTitle=" + QString::fromUtf8("Kalmora 监控 Güvenlik").toUtf8() + "\n");
  EXPECT_EQ(cfg->getDefaultGroupName(), QString::fromUtf8("默认分组"));
  EXPECT_EQ(cfg->getAppTitle(), QString::fromUtf8("Kalmora 监控 Güvenlik")) << "the title was read as Latin-1";
  // Written by Qt (escaped), they come back too.
  cfg->setValue("UI_CONFIG/DefaultGroupName", QString::fromUtf8("Группа"));
  EXPECT_EQ(cfg->getDefaultGroupName(), QString::fromUtf8("Группа"));
  cfg->setValue("UI_CONFIG/AppTitle", QString::fromUtf8("Видеонаблюдение"));
  EXPECT_EQ(cfg->getAppTitle(), QString::fromUtf8("Видеонаблюдение"));
}

// A write rewrites the whole file (after syncs to the disk), and Qt keeps no
// comment line then; a value the file already holds leaves the file alone,
// also when another program wrote that text, while a changed value is written.
TEST_F(ClientSettingsTest, AValueTheFileHoldsIsNotWrittenAgain) {
  const QByteArray mark = "; not rewritten\n";
  auto markFile = [&] { writeFileBytes(ini(), mark + readFileBytes(ini())); };
  auto rewritten = [&] { return !readFileBytes(ini()).startsWith(mark); };
  struct Case {
    const char* name;
    const char* key;
    QVariant first, same, other;
    const char* otherLine;
  };
  const std::vector<Case> cases = {
      {"bool", "UI_CONFIG/Install", false, false, true, "Install=true"},
      {"int", "DataAcquision/PatrolCount", 0, 0, 1, "PatrolCount=1"},
      {"text", "DataAcquision/DistinctId", "aa:bb_12", "aa:bb_12", "aa:bb_13", "DistinctId=aa:bb_13"},
      {"text with a leading @", "UI_CONFIG/AppTitle", "@home", "@home", "@work", "AppTitle=@@work"},
      {"a number set as text", "UI_CONFIG/IgnoreVersion", 7, "7", "8", "IgnoreVersion=8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(cfg->setValue(c.key, c.first));
    markFile();
    EXPECT_TRUE(cfg->setValue(c.key, c.same));
    EXPECT_FALSE(rewritten()) << "the same value was written again";
    EXPECT_TRUE(cfg->setValue(c.key, c.other));
    EXPECT_TRUE(rewritten()) << "a changed value was not written";
    EXPECT_TRUE(raw().contains(QString::fromLatin1(c.otherLine) + "\n")) << raw().toStdString();
  }

  // The text another program left is compared, not what this process wrote last.
  cfg->setRecordAppCrash(0);
  {
    QSettings other(ini(), QSettings::IniFormat);
    other.setValue("DataAcquision/RecordAppCrash", 1);
  }
  markFile();
  cfg->setRecordAppCrash(1);
  EXPECT_FALSE(rewritten());
  cfg->setRecordAppCrash(0);
  EXPECT_TRUE(rewritten());
  EXPECT_EQ(cfg->getRecordAppCrash(), 0);
}

TEST_F(ClientSettingsTest, TwoObjectsOnTheFileSeeEachOthersWrites) {
  // Another program (the watchdog) writes the file between two reads.
  cfg->setRecordAppCrash(0);
  {
    QSettings other(ini(), QSettings::IniFormat);
    other.setValue("DataAcquision/RecordAppCrash", 1);
  }
  EXPECT_EQ(cfg->getRecordAppCrash(), 1);
}

}  // namespace
