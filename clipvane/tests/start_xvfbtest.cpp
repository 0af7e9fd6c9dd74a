// Clipvane's start: a data root that cannot be made is told, not worked
// around in the program's folder; the language a start names is the run's.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include "testenv/wait_until.h"

TEST(ClipvaneStart, ADataRootThatCannotBeMadeIsToldAndEndsTheStart) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString file = home.path() + "/a-file";
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  const QString bad = file + "/root";
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("KALMORA_HOME", bad);
  env.insert("KALMORA_TEST_START_ANSWER", "ok");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  p.setProcessEnvironment(env);
  p.start(QString(KALMORA_BIN_DIR) + "/clipvane", QStringList());
  ASSERT_TRUE(p.waitForStarted(10000)) << p.errorString().toStdString();
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished(5000);
    FAIL() << "Clipvane went on without its data root; it said: " << p.readAllStandardError().toStdString();
  }
  const QString said = QString::fromUtf8(p.readAllStandardError());
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 1) << said.toStdString();
  EXPECT_TRUE(said.contains("clipvane: ")) << said.toStdString();
  EXPECT_TRUE(said.contains(bad + ": ")) << said.toStdString();
}

// The language of a run: the one its start names ("--language" and the
// client's code, as the client's menu entry starts it) over the saved one,
// and the saved one when the start names none. The program says which in
// its log at its start.
TEST(ClipvaneStart, TheLanguageNamedAtTheStartIsInForceAndTheSavedOneWithout) {
  const struct {
    QStringList args;
    int saved;
    const char* logged;
  } cases[] = {
      {{"--language", "zh"}, 1, "language 0 (named at the start)"},
      {{"--language", "en"}, 0, "language 1 (named at the start)"},
      {{"--language", "ru"}, 0, "language 1 (named at the start)"},
      {{}, 1, "language 1 (the saved setting)"},
      {{}, 0, "language 0 (the saved setting)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.args.join(' ') + " saved " + QString::number(c.saved)).toStdString());
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    {
      QSettings ini(home.path() + "/ClipvaneConfig.ini", QSettings::IniFormat);
      ini.setValue("CONFIG/Language", c.saved);
      ini.setValue("CONFIG/LogLevel", 2);
      ini.setValue("CONFIG/Def_Export_Save_Path", home.path());
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KALMORA_HOME", home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QString(KALMORA_BIN_DIR) + "/clipvane", c.args);
    ASSERT_TRUE(p.waitForStarted(10000)) << p.errorString().toStdString();
    // The day's log holds the start's line once the settings are read.
    QString log;
    const bool said = waitUntil(
        [&] {
          for (const QFileInfo& f : QDir(home.path() + "/Log_Dir").entryInfoList({"*.log"}, QDir::Files)) {
            QFile file(f.filePath());
            if (file.open(QIODevice::ReadOnly)) log = QString::fromUtf8(file.readAll());
            if (log.contains("initialization completed, language")) return true;
          }
          return p.state() == QProcess::NotRunning;
        },
        60000);
    p.kill();
    p.waitForFinished(10000);
    ASSERT_TRUE(said) << "no start line in the log; the log: " << log.toStdString()
                      << "\nits error output: " << p.readAllStandardError().toStdString();
    EXPECT_TRUE(log.contains(QString::fromLatin1(c.logged))) << log.toStdString();
  }
}
