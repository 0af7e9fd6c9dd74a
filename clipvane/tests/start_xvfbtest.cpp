// Clipvane's start: a data root that cannot be made is told, not worked
// around in the program's folder.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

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
