// Start-up helpers: render mode, instance key, application font, the crash
// dumper's report of earlier crashes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "app/app_start.h"
#include "app/instance_guard.h"
#include "app/mini_dumper.h"
#include "os/crash_dump.h"
#include "test_util.h"

namespace {

// A mode that is none of the three is the default one (frame images), never a
// fourth way of its own.
TEST(AppStart, RenderModeChoice) {
  const struct {
    int configured;
    int renderMode;
    bool frameImage;
    bool share;
  } cases[] = {{0, 0, false, true}, {1, 1, false, false}, {2, 0, true, true}, {5, 0, true, true}, {-1, 0, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.configured);
    const RenderModeChoice r = renderModeChoice(c.configured);
    EXPECT_EQ(r.renderMode, c.renderMode);
    EXPECT_EQ(r.frameImageRender, c.frameImage);
    EXPECT_EQ(r.shareOpenGLContexts, c.share);
  }
}

TEST(AppStart, InstanceKeyKeepsWordCharactersHyphensDotsAndSpaces) {
  const struct {
    const char* org;
    const char* app;
    const char* key;
  } cases[] = {
      {"Ondrix", "Kalmora", "OndrixKalmora"},
      {"Ondrix", "Kalmora Pro 2.0", "OndrixKalmora Pro 2.0"},
      {"On/drix:", "[Kal-mora]_x!", "OndrixKal-mora_x"},
      {"Ондрикс", "看门", "Ондрикс看门"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(instanceKey(QString::fromUtf8(c.org), QString::fromUtf8(c.app)), QString::fromUtf8(c.key)) << c.app;
  }
}

// One instance per data root: the same folder however it is written gives one
// key, another folder another key.
TEST(AppStart, InstanceKeyOfADataRootNamesTheFolder) {
  TempDir a, b;
  const QString link = b.qpath() + "/to-a";
  ASSERT_TRUE(QFile::link(a.qpath(), link));
  const QString key = instanceKey("Ondrix", "Kalmora", a.qpath());
  EXPECT_TRUE(key.startsWith("OndrixKalmora@")) << key.toStdString();
  EXPECT_EQ(instanceKey("Ondrix", "Kalmora", a.qpath() + "/"), key);
  EXPECT_EQ(instanceKey("Ondrix", "Kalmora", link), key);
  EXPECT_NE(instanceKey("Ondrix", "Kalmora", b.qpath()), key);
  EXPECT_NE(InstanceGuard::fileStem(instanceKey("Ondrix", "Kalmora", b.qpath())), InstanceGuard::fileStem(key));
  EXPECT_EQ(instanceKey("Ondrix", "Kalmora", QString()), "OndrixKalmora");
}

TEST(AppStart, FontIsTwelvePixelsOrTwelvePointsOnWideScreens) {
  const QFont narrow = applicationFont(2559);
  EXPECT_EQ(narrow.family(), "Arial");
  EXPECT_EQ(narrow.pixelSize(), 12);
  const QFont wide = applicationFont(2560);
  EXPECT_EQ(wide.pointSize(), 12);
  EXPECT_EQ(wide.pixelSize(), -1);
  EXPECT_EQ(applicationFont(0).pixelSize(), 12);
}

TEST(AppStart, RestartEndsTheLoopWithTheRestartCode) {
  QTimer::singleShot(0, [] { restartApplication(); });
  // QCoreApplication::exit ends the application's loop; run that one.
  EXPECT_EQ(QCoreApplication::exec(), kRestartExitCode);
}

std::vector<QString> g_reported;
void collect(const QString& text) { g_reported.push_back(text); }

TEST(MiniDumperTest, EarlierFaultsReachTheCallbackOnce) {
  TempDir dir;
  MiniDumper* dumper = TSingleton<MiniDumper>::getInstance();
  ASSERT_EQ(dumper, TSingleton<MiniDumper>::getInstance());
  ASSERT_TRUE(dumper->setDumpRoot(dir.qpath()));
  EXPECT_EQ(dumper->crashFolder(), dir.qpath() + "/CrashDir");

  const std::string crashDir = dir.path() + "/CrashDir";
  const std::string fault = crashDir + "/fault.dmp";
  const std::string abortDump = crashDir + "/abort.dmp";
  std::ofstream(fault) << "Kalmora crash dump\nCall stack:\n/k(_Z4workv+0x4) [0x104]\nEnd of dump\n";
  std::ofstream(abortDump) << "Kalmora crash dump\nCall stack:\n/lib/libc.so.6(abort+0x10) [0x210]\nEnd of dump\n";
  std::ofstream(crashDir + "/crash.flag") << "Unhandled\t" << fault << "\nsignal_6\t" << abortDump << "\n";

  g_reported.clear();
  dumper->setCrashCallback(collect);
  EXPECT_EQ(dumper->reportPendingCrashes(), 2);
  ASSERT_EQ(g_reported.size(), 1u) << "only a fault carries its context";
  EXPECT_EQ(g_reported[0], "Call stack:\n0: work() (0x100)");
  EXPECT_EQ(dumper->reportPendingCrashes(), 0) << "the flag was taken";
  EXPECT_EQ(g_reported.size(), 1u);

  // Taken without sending (the watchdog reported that run already).
  std::ofstream(crashDir + "/crash.flag") << "Unhandled\t" << fault << "\n";
  EXPECT_EQ(dumper->reportPendingCrashes(false), 1);
  EXPECT_EQ(g_reported.size(), 1u);

  dumper->setCrashCallback(nullptr);
  EXPECT_EQ(dumper->crashCallback(), nullptr);
}

// A crash folder that cannot be made (a file of its name is in the way)
// leaves the handlers in place, and says in the log that a crash of this run
// would leave no report.
std::vector<QString> g_messages;
void keepMessage(QtMsgType, const QMessageLogContext&, const QString& text) { g_messages.push_back(text); }

TEST(MiniDumperTest, ACrashFolderThatCannotBeMadeIsSaidInTheLog) {
  TempDir dir;
  ASSERT_TRUE(writeFileBytes(dir.qpath() + "/CrashDir", "in the way"));
  MiniDumper* dumper = TSingleton<MiniDumper>::getInstance();
  g_messages.clear();
  const QtMessageHandler before = qInstallMessageHandler(keepMessage);
  const bool installed = dumper->setDumpRoot(dir.qpath());
  qInstallMessageHandler(before);
  EXPECT_TRUE(installed);
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(g_messages[0], "The crash folder " + dir.qpath() + "/CrashDir cannot be made or written (" +
                               QString::fromLocal8Bit(std::strerror(ENOTDIR)) +
                               "): a crash of this run leaves no report.");

  // A folder that can be made says nothing.
  TempDir good;
  g_messages.clear();
  qInstallMessageHandler(keepMessage);
  EXPECT_TRUE(dumper->setDumpRoot(good.qpath()));
  qInstallMessageHandler(before);
  EXPECT_TRUE(g_messages.empty());
}

}  // namespace
