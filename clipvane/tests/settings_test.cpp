// ClipvaneConfig.ini: defaults, missing keys, the split length clamp, saving,
// the language switch and the translation.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "app_paths.h"
#include "cv_test_util.h"
#include "help_dialog.h"
#include "log.h"
#include "system_config_dialog.h"
#include "testenv/link_kinds.h"

namespace {

// Each test gets its own temporary data root, so the ini, the log folder and the export folder of
// one test never reach another. The dialog reads the ini in its constructor, so a test first
// prepares the file, then builds the dialog, drives its widgets and reads the file back through a
// QSettings of its own. The values in use (m_sysConfig), the widgets and the file are three
// separate states, and most checks are about when one follows another. The log level and the
// translator belong to the process, not to the dialog, and outlive it.
class Settings : public ::testing::Test {
 protected:
  // Must come before any dialog or IniPath call, as the ini's place is taken from this folder.
  void SetUp() override { clipvane::setAppFolder(root.path()); }
  void TearDown() override {
    // Logging may still point into this test's Log_Dir, and root is deleted with the fixture right
    // after this.
    LogInit(0, "");
    // Back to English for the other tests of this process.
    QCoreApplication::removeTranslator(translatorOf(nullptr));
  }
  static QTranslator* translatorOf(SystemConfigDialog*) { return nullptr; }
  // Replaces the whole file, so keys not in body are truly missing. A failed ASSERT here ends only
  // the helper; the calling test goes on.
  void writeIni(const QString& body) {
    QFile f(SystemConfigDialog::IniPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(body.toUtf8());
  }
  QTemporaryDir root;
};

}  // namespace

TEST(SettingsClamp, SplitLengthsBecomeOfferedValues) {
  // The second argument tells whether the key was in the file. Only then is a 0 a value to clamp,
  // which gives 5 as the next line shows.
  EXPECT_EQ(ClampSplitTime(0, false), 30);  // missing key: the default, never 0
  // The nearest offered value wins: 7 is 2 away from 5 and 3 from 10, while 8 is the other way
  // round. Values beyond the ends, such as -3 and 999, stop at 5 and 60.
  struct Case { int in, out; } cases[] = {{0, 5}, {-3, 5}, {5, 5}, {7, 5}, {8, 10}, {25, 30}, {60, 60}, {999, 60}};
  for (const auto& c : cases) EXPECT_EQ(ClampSplitTime(c.in, true), c.out) << c.in;
}

TEST_F(Settings, FirstStartWritesTheDefaultsAndMakesTheExportFolder) {
  {
    // No ini exists yet in the fresh root. The inner scope ends the dialog before the file is read
    // back.
    SystemConfigDialog d(nullptr);
    EXPECT_EQ(d.m_sysConfig.language, 0);
    EXPECT_EQ(d.m_sysConfig.logLevel, 0);
    EXPECT_EQ(d.m_sysConfig.splitTime, 30);
    EXPECT_EQ(d.m_sysConfig.defExportSavePath, root.path() + "/Video/Clipvane/");
    EXPECT_EQ(d.m_ui.m_cmb_language->currentText(), QString::fromUtf8("简体中文"));
    EXPECT_EQ(d.m_ui.m_cmb_splitTime->currentText(), "30");
    // Chinese from the start: the translator is installed.
    EXPECT_EQ(d.m_ui.m_lb_splitTime->text(), QString::fromUtf8("单个文件时长"));
    EXPECT_EQ(d.m_ui.m_cmb_logLevel->itemText(0), QString::fromUtf8("无"));
    // Lookups go by context and exact source text. The same words under VideoWnd stay English on
    // the next line, so the spelling of the key matters as much as the class name.
    EXPECT_EQ(QCoreApplication::translate("SystemConfigDialog", "Save successed"), QString::fromUtf8("保存成功"));
    EXPECT_EQ(QCoreApplication::translate("VideoWnd", "Save successed"), "Save successed");
    EXPECT_EQ(QCoreApplication::translate("ClipvaneClass", "selection"), QString::fromUtf8("选择其他"));
    EXPECT_EQ(QCoreApplication::translate("ClipvaneThreadWorkFunc", "Gun_Channel_"), QString::fromUtf8("枪通道_"));
    HelpDialog help(nullptr);
    EXPECT_EQ(help.windowTitle(), QString::fromUtf8("帮助"));
    EXPECT_TRUE(help.m_lb_tip->text().startsWith(QString::fromUtf8("\n 使用说明：")));
    d.m_ui.m_cmb_language->setCurrentIndex(1);  // back to English, unsaved
    EXPECT_EQ(d.m_ui.m_lb_splitTime->text(), "Split Time");
    // The settings dialog relabels itself on the switch, while the help dialog is told by this
    // call.
    help.Retranslate();
    EXPECT_EQ(help.windowTitle(), "HelpDialog");
    EXPECT_TRUE(help.m_lb_tip->text().startsWith("Instructions for use:\n\n1. Select"));
  }
  QSettings ini(SystemConfigDialog::IniPath(), QSettings::IniFormat);
  // Still 0 although the combo box was left on English: neither switching nor closing the dialog
  // saves.
  EXPECT_EQ(ini.value("CONFIG/Language").toInt(), 0);
  EXPECT_EQ(ini.value("CONFIG/LogLevel").toInt(), 0);
  EXPECT_EQ(ini.value("CONFIG/Split_File_Time").toInt(), 30);
  EXPECT_EQ(ini.value("CONFIG/Def_Export_Save_Path").toString(), root.path() + "/Video/Clipvane/");
  // The start creates the folders as well as naming them in the ini.
  EXPECT_TRUE(QDir(root.path() + "/Video/Clipvane/").exists());
  EXPECT_TRUE(QDir(root.path() + "/Log_Dir/").exists());
}

TEST_F(Settings, MissingKeysOfAnExistingFile) {
  writeIni("[CONFIG]\nLanguage=1\n");
  SystemConfigDialog d(nullptr);
  EXPECT_EQ(d.m_sysConfig.language, 1);
  EXPECT_EQ(d.m_sysConfig.logLevel, 0);
  EXPECT_EQ(d.m_sysConfig.splitTime, 30);  // not 0: no 5-second files
  // The default export folder is filled in on a first start only. An existing file without the key
  // gives an empty path.
  EXPECT_EQ(d.m_sysConfig.defExportSavePath, "");
  EXPECT_EQ(d.m_ui.m_lb_splitTime->text(), "Split Time");  // English: no translator
  EXPECT_EQ(d.m_ui.m_cmb_splitTime->currentText(), "30");

  // Attached after construction, so only switches made through the combo box are counted.
  QSignalSpy spy(&d, &SystemConfigDialog::LanguageChange);
  d.m_ui.m_cmb_language->setCurrentIndex(0);
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toInt(), 0);
  EXPECT_EQ(d.m_ui.m_lb_splitTime->text(), QString::fromUtf8("单个文件时长"));
  // The level names are replaced on a switch; adding the translated ones to the old would give
  // more than 4.
  EXPECT_EQ(d.m_ui.m_cmb_logLevel->count(), 4);
  d.m_ui.m_cmb_language->setCurrentIndex(1);
  EXPECT_EQ(spy.count(), 2);
  QSettings ini(SystemConfigDialog::IniPath(), QSettings::IniFormat);
  EXPECT_EQ(ini.value("CONFIG/Language").toInt(), 1);  // unsaved
}

TEST_F(Settings, SplitValuesNotOfferedAreClampedAndLevelsAppliedOnStart) {
  writeIni("[CONFIG]\nLanguage=1\nLogLevel=2\nSplit_File_Time=25\nDef_Export_Save_Path=/nowhere\n");
  SystemConfigDialog d(nullptr);
  // 25 is not offered and becomes 30 in use.
  EXPECT_EQ(d.m_sysConfig.splitTime, 30);
  // The constructor itself applies the saved level; nothing was clicked.
  EXPECT_EQ(LogGetLevel(), 2);
  EXPECT_TRUE(LogGetPath().startsWith(root.path() + "/Log_Dir/"));
  EXPECT_TRUE(LogGetPath().endsWith(QDate::currentDate().toString("yyyy-MM-dd") + ".log"));
}

TEST_F(Settings, SaveChecksThePathWritesAndAppliesTheLevel) {
  writeIni("[CONFIG]\nLanguage=1\nLogLevel=0\nSplit_File_Time=30\n");
  SystemConfigDialog d(nullptr);
  {
    // Has to exist before the click: a modal box runs its own event loop inside click(), and
    // without an answer the test would not return from it.
    cvtest::ModalAnswerer answer;
    d.m_ui.m_le_defExportSaveDir->clear();
    d.m_ui.m_btn_save->click();
    ASSERT_EQ(answer.texts, QStringList({"The default export save path cannot be empty"}));
    EXPECT_EQ(answer.titles, QStringList({"Hint"}));
    // This folder is never created, so the text passes the check for an empty path and fails the
    // one for existence.
    d.m_ui.m_le_defExportSaveDir->setText(root.path() + "/gone");
    d.m_ui.m_btn_save->click();
    ASSERT_EQ(answer.texts.size(), 2);
    EXPECT_EQ(answer.texts[1], "The default export save path does not exist");
  }
  QSettings before(SystemConfigDialog::IniPath(), QSettings::IniFormat);
  // Neither refused save wrote the path, so the checks come before the writing.
  EXPECT_EQ(before.value("CONFIG/Def_Export_Save_Path").toString(), "");

  d.m_ui.m_le_defExportSaveDir->setText(root.path());
  d.m_ui.m_cmb_logLevel->setCurrentIndex(3);
  d.m_ui.m_cmb_splitTime->setCurrentText("10");
  // Needed for the last check: a dialog never shown is already invisible, and the wait for its
  // closing would pass at once.
  d.show();
  d.m_ui.m_btn_save->click();
  EXPECT_EQ(d.m_ui.m_lb_tip->text(), "Save successed");
  // One successful save reaches three places: the values in use, the running log and the file.
  EXPECT_EQ(d.m_sysConfig.logLevel, 3);
  EXPECT_EQ(d.m_sysConfig.splitTime, 10);
  EXPECT_EQ(LogGetLevel(), 3);
  QSettings after(SystemConfigDialog::IniPath(), QSettings::IniFormat);
  EXPECT_EQ(after.value("CONFIG/Split_File_Time").toInt(), 10);
  EXPECT_EQ(after.value("CONFIG/Def_Export_Save_Path").toString(), root.path());
  EXPECT_TRUE(waitUntil([&] { return !d.isVisible(); }, 3000));  // closes after a second
}

TEST_F(Settings, AnIniThatCannotBeWrittenReportsSaveFailed) {
  writeIni("[CONFIG]\nLanguage=1\n");
  // Built while the ini is still readable, so the split time in use is the default 30 and only the
  // later save meets the obstacle.
  SystemConfigDialog d(nullptr);
  // The ini's place taken by a folder: the write cannot succeed, whoever runs.
  ASSERT_TRUE(QFile::remove(SystemConfigDialog::IniPath()));
  ASSERT_TRUE(QDir().mkpath(SystemConfigDialog::IniPath()));
  d.m_ui.m_le_defExportSaveDir->setText(root.path());
  d.m_ui.m_cmb_splitTime->setCurrentText("10");
  {
    cvtest::ModalAnswerer answer;
    d.m_ui.m_btn_save->click();
    EXPECT_EQ(d.m_ui.m_lb_tip->text(), "Save failed");
    EXPECT_EQ(answer.texts, QStringList({"Save failed"}));
    // The values in use change only after the write succeeded. The combo box already says 10.
    EXPECT_EQ(d.m_sysConfig.splitTime, 30) << "an unsaved value is not taken into use";
  }
  // The place is free again: the next save writes the file and says so, not
  // the failure of the one before.
  ASSERT_TRUE(QDir(SystemConfigDialog::IniPath()).removeRecursively());
  // A new answerer starts with no texts, so the failure box of the first save cannot be mistaken
  // for one of this save.
  cvtest::ModalAnswerer answer;
  // The widgets still hold the folder and the 10 entered before the failure, so a second click is
  // the whole retry.
  d.m_ui.m_btn_save->click();
  EXPECT_EQ(d.m_ui.m_lb_tip->text(), "Save successed");
  EXPECT_TRUE(answer.texts.isEmpty()) << answer.texts.join(" | ").toStdString();
  EXPECT_EQ(d.m_sysConfig.splitTime, 10);
  QSettings saved(SystemConfigDialog::IniPath(), QSettings::IniFormat);
  EXPECT_EQ(saved.value("CONFIG/Split_File_Time").toInt(), 10);
  EXPECT_EQ(saved.value("CONFIG/Def_Export_Save_Path").toString(), root.path());
}

// A user's file at the ini's name, by a symbolic link or a hard link, is
// never written by a save: it keeps its bytes, the save says it failed, and
// an ini of its own at the name is saved again (its other keys kept).
TEST_F(Settings, AUsersFileLinkedAtTheInisNameIsNeverWritten) {
  const QString users = root.path() + "/notes.txt";
  // Reads like an ini, with a split time other than the 10 chosen below and a line that is no key,
  // so a save that went through the link would change the bytes.
  const QByteArray letter = "[CONFIG]\nLanguage=1\nSplit_File_Time=60\nmy own notes\n";
  {
    QFile f(users);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::NewOnly));
    ASSERT_EQ(f.write(letter), letter.size());
  }
  for (const testenv::LinkKind& c : testenv::kLinkKinds) {
    SCOPED_TRACE(c.what);
    const QByteArray ini = QFile::encodeName(SystemConfigDialog::IniPath());
    // The arguments are in the order of symlink(): the existing file first, then the new name. The
    // call fails if the name is taken.
    ASSERT_EQ(c.make(QFile::encodeName(users).constData(), ini.constData()), 0);
    SystemConfigDialog d(nullptr);
    d.m_ui.m_le_defExportSaveDir->setText(root.path());
    d.m_ui.m_cmb_splitTime->setCurrentText("10");
    {
      cvtest::ModalAnswerer answer;
      d.m_ui.m_btn_save->click();
      // In the language the dialog shows (the user's file may name one).
      EXPECT_EQ(d.m_ui.m_lb_tip->text(), QCoreApplication::translate("SystemConfigDialog", "Save failed"));
    }
    QFile f(users);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), letter);
    struct stat st {};
    // lstat looks at the name itself and does not follow it, so a symbolic link replaced by a
    // plain file would be noticed.
    ASSERT_EQ(::lstat(ini.constData(), &st), 0) << "the name is gone";
    EXPECT_EQ(c.make == &::symlink, S_ISLNK(st.st_mode));
    // Removes the name only; the user's file stays for the next pass. Left in place, it would make
    // the next link fail, and after the loop writeIni would open the user's file through it.
    ASSERT_EQ(::unlink(ini.constData()), 0);
  }
  // An ini of its own: saved, and a key the dialog does not know kept.
  writeIni("[CONFIG]\nLanguage=1\n[OTHER]\nKept=yes\n");
  SystemConfigDialog d(nullptr);
  d.m_ui.m_le_defExportSaveDir->setText(root.path());
  d.m_ui.m_cmb_splitTime->setCurrentText("10");
  d.m_ui.m_btn_save->click();
  EXPECT_EQ(d.m_ui.m_lb_tip->text(), "Save successed");
  QSettings saved(SystemConfigDialog::IniPath(), QSettings::IniFormat);
  EXPECT_EQ(saved.value("CONFIG/Split_File_Time").toInt(), 10);
  EXPECT_EQ(saved.value("OTHER/Kept").toString(), "yes");
}

// An ini that cannot be read, or cannot be created at the first start: the
// defaults are in use and the dialog says why, for the main window to tell.
TEST_F(Settings, AnIniThatCannotBeReadOrCreatedIsToldAtStart) {
  // An empty says marks the case that must start without a problem. The dangling link cannot be
  // created through, as the folder it points into does not exist.
  struct Case {
    const char* what;
    std::function<void(const QString& ini)> prepare;
    const char* says;
  } cases[] = {
      {"a folder in the ini's place", [](const QString& ini) { QDir().mkpath(ini); }, "cannot be read"},
      {"the ini a link into a missing folder",
       [this](const QString& ini) { QFile::link(root.path() + "/missing/ClipvaneConfig.ini", ini); },
       "cannot be created"},
      {"a readable ini", [this](const QString&) { writeIni("[CONFIG]\nLanguage=1\nSplit_File_Time=10\n"); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString ini = SystemConfigDialog::IniPath();
    // The pass before may have left a file, a link or a folder. The first call removes the first
    // two and the second the folder; the call that does not fit does no harm.
    QFile::remove(ini);
    QDir(ini).removeRecursively();
    c.prepare(ini);
    SystemConfigDialog d(nullptr);
    if (!*c.says) {
      EXPECT_TRUE(d.StartProblem().isEmpty()) << d.StartProblem().toStdString();
      // 10 and not the default 30 shows that the file was really read.
      EXPECT_EQ(d.m_sysConfig.splitTime, 10);
      continue;
    }
    EXPECT_TRUE(d.StartProblem().contains(c.says)) << d.StartProblem().toStdString();
    EXPECT_TRUE(d.StartProblem().contains(ini)) << "names the file";
    EXPECT_EQ(d.m_sysConfig.splitTime, 30);
    // The full defaults apply here, export folder included, unlike an ini that is readable but
    // lacks the key.
    EXPECT_EQ(d.m_sysConfig.defExportSavePath, root.path() + "/Video/Clipvane/");
  }
}
