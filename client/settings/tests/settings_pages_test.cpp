// The local settings page and its three pages: what each save stores in
// configuration items 2, 3 and 4 (and the ini), what it refuses, what it
// announces, and the time push reaching a devsim camera's clock.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/client_config.h"
#include "clienttesting/refused_table.h"
#include "core/device_registry.h"
#include "core/kalmora_event.h"
#include "core/login_state.h"
#include "core/module_signal_ctrl.h"
#include "core/sys_utils.h"
#include "devsim_process.h"
#include "function/kalmora_client_function.h"
#include "settings/sys_basic_config.h"
#include "settings/sys_path_config.h"
#include "settings/sys_time_config.h"
#include "settings/system_config.h"
#include "testenv/wait_until.h"
#include "widgets/message_box.h"
#include "widgets/sys_config_label.h"

namespace {

// Reads the configuration item, not a page, so the tests compare against what was really stored. A
// read that fills nothing gives zeros.
BasicConfig storedBasic() {
  BasicConfig b;
  std::memset(&b, 0, sizeof b);
  getConfigItem(CFG_ITEM_BASIC, &b);
  return b;
}
TimeSyncConfig storedTime() {
  TimeSyncConfig t{};
  getConfigItem(CFG_ITEM_TIME_SYNC, &t);
  return t;
}
// The memset also fixes the bytes behind each terminator, which the path save test needs for its
// memcmp of two records.
ClientConfigPaths storedPaths() {
  ClientConfigPaths p;
  std::memset(&p, 0, sizeof p);
  getConfigItem(CFG_ITEM_PATHS, &p);
  return p;
}

// Every test starts from the defaults and leaves no hook behind.
class SettingsTest : public ::testing::Test {
 protected:
  // Reads the configuration after the reset and stores its basic and time parts back. The path
  // item is not written here, so the path save test takes its own snapshot to compare with.
  void SetUp() override {
    ClientConfig::getInstance()->reset();
    ClientConfigAll all;
    std::memset(&all, 0, sizeof all);
    getConfigItem(CFG_ITEM_ALL, &all);
    setConfigItem(CFG_ITEM_BASIC, &all.basic);
    setConfigItem(CFG_ITEM_TIME_SYNC, &all.timeSync);
    ClientConfig::getInstance()->setUpdateIntervalTime(40);
    g_isLocalLogin = true;
    g_isCloudLogin = false;
    // The hook stands in for the question to the user: it counts the calls and returns the answer
    // the test has set. It captures the fixture, which ends with the test, so TearDown has to
    // remove it.
    CSysBasicConfig::setConfirmHook([this](const QString&) {
      ++confirmations;
      return confirmAnswer;
    });
    CSysBasicConfig::setPatrolRestarter([this] { ++patrolRestarts; });
  }
  // These hooks and login flags are global to the process. Left in place, they would reach the
  // next test, and the two that capture the fixture would point at a destroyed object.
  void TearDown() override {
    CSysBasicConfig::setConfirmHook(nullptr);
    CSysBasicConfig::setPatrolRestarter(nullptr);
    CSysPathConfig::setFolderChooser(nullptr);
    setFolderOpener(nullptr);
    setFailureMessageHandler(nullptr);
    g_isLocalLogin = g_isCloudLogin = false;
  }
  int confirmations = 0;
  // What the confirm hook returns: true lets the change stand, false takes it back.
  bool confirmAnswer = true;
  int patrolRestarts = 0;
};

// ---------------------------------------------------------------------------
// Basic page

TEST_F(SettingsTest, BasicRefreshIntervalDecidesWhetherAnythingIsStored) {
  // The text with blanks around it is a valid case: " 60 " is stored as 60. Zero, a negative
  // number, an empty text and letters are refused.
  struct Case {
    const char* text;
    bool stored;
  } cases[] = {{"0", false}, {"-5", false}, {"", false}, {"abc", false}, {"25", true}, {" 60 ", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Set again for each case, because an accepted one leaves its own number behind and the
    // refused cases expect to find 40.
    ClientConfig::getInstance()->setUpdateIntervalTime(40);
    CSysBasicConfig page;
    BasicConfig b = storedBasic();
    // The stored mode is 0 and the page is set to 2, so the stored value tells whether the lists
    // were saved. A bad interval has to hold them back as well.
    b.playMode = 0;
    setConfigItem(CFG_ITEM_BASIC, &b);
    page.loadConfig(&b);
    page.m_cbxPlayMode->setCurrentIndex(2);
    page.m_edtVideoRefreshInterval->setText(QString::fromLatin1(c.text));
    // Counts from here, so creating and loading the page cannot add to the number checked below.
    patrolRestarts = 0;
    page.OnSaveBtnClicked();
    EXPECT_EQ(page.messageBox()->text(), c.stored ? QStringLiteral("Save successfully") : QStringLiteral("Save failure"));
    EXPECT_EQ(storedBasic().playMode, c.stored ? 2 : 0);
    EXPECT_EQ(ClientConfig::getInstance()->getUpdateIntervalTime(), c.stored ? QString::fromLatin1(c.text).trimmed().toInt() : 40);
    // A refused interval touches no patrol; a save does restart it.
    EXPECT_EQ(patrolRestarts, c.stored ? 1 : 0);
  }
}

// A save whose values do not all reach the disk says exactly which did. The
// ini file, which holds the refresh interval, cannot be written when a folder
// stands in its place (as a full or read-only data root refuses it, also when
// the tests run as root); the database refuses the lists while its table of
// the settings refuses writes.
TEST_F(SettingsTest, BasicSaveThatDoesNotReachTheDiskSaysWhatWasKept) {
  const QString ini = ClientConfig::getInstance()->iniPath();
  // The same database the client uses, found through KALMORA_HOME, so that a refusal set up from
  // outside hits the page's own save.
  const std::string db = (qEnvironmentVariable("KALMORA_HOME") + "/Kalmora.db").toStdString();
  // Reads the file anew at each call instead of asking ClientConfig, whose value in memory could
  // differ from the disk. A file that cannot be opened gives an empty array.
  const auto onDisk = [&ini] {
    QFile f(ini);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  // The two stores fail independently, so each one alone and both together have to give a message
  // of their own.
  struct Case {
    bool iniRefuses;
    bool dbRefuses;
    const char* shown;
  } cases[] = {
      {true, false, "The settings were saved, but the video refresh interval could not be saved."},
      {false, true, "The video refresh interval was saved, but the other settings could not be saved."},
      {true, true, "Save failure"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    ClientConfig::getInstance()->setUpdateIntervalTime(40);
    BasicConfig b = storedBasic();
    b.playMode = 0;
    ASSERT_EQ(setConfigItem(CFG_ITEM_BASIC, &b), 0);
    CSysBasicConfig page;
    page.loadConfig(&b);
    page.m_cbxPlayMode->setCurrentIndex(2);
    page.m_edtVideoRefreshInterval->setText(QStringLiteral("25"));
    // The real file is moved away rather than deleted, so its content is back in place for the
    // second save.
    const QString aside = ini + QStringLiteral(".aside");
    if (c.iniRefuses) {
      ASSERT_TRUE(QFile::rename(ini, aside));
      ASSERT_TRUE(QDir().mkdir(ini));
    }
    // Writes to the table are refused while this object exists; in the cases without a refusal the
    // pointer stays empty.
    std::unique_ptr<clienttesting::RefusedTable> refused;
    if (c.dbRefuses) {
      refused = std::make_unique<clienttesting::RefusedTable>(db, "system_config");
      ASSERT_TRUE(refused->ok());
    }
    page.OnSaveBtnClicked();
    // Copied now, because the second save below puts a new text into the same box.
    const QString shown = page.messageBox()->text();
    // The obstacles are taken away before the checks: the stored mode is read from the
    // configuration again, and the second save needs both targets writable. Resetting an empty
    // pointer does nothing.
    refused.reset();
    if (c.iniRefuses) {
      EXPECT_TRUE(QDir().rmdir(ini));
      ASSERT_TRUE(QFile::rename(aside, ini));
    }
    EXPECT_EQ(shown, QString::fromUtf8(c.shown));
    // The lists and the interval are judged apart: with the database refusing, the mode stays 0
    // although the interval 25 reaches the ini, and the other way round.
    EXPECT_EQ(storedBasic().playMode, c.dbRefuses ? 0 : 2);
    EXPECT_EQ(onDisk().contains("UpdateIntervalTime=25"), !c.iniRefuses) << onDisk().toStdString();
    // Written again, the same save succeeds.
    page.OnSaveBtnClicked();
    EXPECT_EQ(page.messageBox()->text(), QStringLiteral("Save successfully"));
    EXPECT_TRUE(onDisk().contains("UpdateIntervalTime=25"));
    EXPECT_EQ(storedBasic().playMode, 2);
  }
}

// Two of the fields set here are not edited by this test, so they show whether a save starts from
// the stored record or from a blank one.
TEST_F(SettingsTest, BasicSaveStoresTheListsKeepsUneditedFieldsAndAnnouncesTheNameSync) {
  BasicConfig b = storedBasic();
  // An arbitrary non-zero number: a save that rebuilt the record from the lists alone would bring
  // back 0 instead of 77.
  b.reservedValue = 77;
  b.synchronousReplay = true;
  // Starts as off while the page turns it on, so both the stored value and the signal's argument
  // have to change.
  b.devNameSynOSD = false;
  ASSERT_EQ(setConfigItem(CFG_ITEM_BASIC, &b), 0);
  CSysBasicConfig page;
  page.loadConfig(&b);
  page.m_cbxLanguage->setCurrentIndex(1);
  page.m_cbxVideoOutput->setCurrentIndex(0);
  page.m_cbxPlayMode->setCurrentIndex(1);
  page.m_cbxNVRFastFrameType->setCurrentIndex(1);
  page.m_cbxm_lbNetworkAdaption->setCurrentIndex(1);
  page.m_cbxm_lbDevNameSysDevOSD->setCurrentIndex(1);
  // A spy records signals emitted after its construction, so it has to exist before the save.
  QSignalSpy spy(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalSetDevNameSynDevOSD);
  page.show();
  page.OnSaveBtnClicked();
  const BasicConfig s = storedBasic();
  EXPECT_EQ(s.language, 1);
  EXPECT_EQ(s.renderMode, 0);
  EXPECT_EQ(s.playMode, 1);
  // The page offers no other choice than "Disable" for this list, so a save stores 0.
  EXPECT_EQ(s.hwaccel, 0);
  EXPECT_EQ(s.nvrFastFrame, 1);
  EXPECT_EQ(s.netSegmentAdapt, 1);
  EXPECT_TRUE(s.devNameSynOSD);
  EXPECT_EQ(s.reservedValue, 77);
  EXPECT_TRUE(s.synchronousReplay);
  // One save gives one announcement, carrying the new state as its argument.
  ASSERT_EQ(spy.count(), 1);
  EXPECT_TRUE(spy.at(0).at(0).toBool());
  EXPECT_TRUE(ClientConfig::getInstance()->isDevNameSynOSD());
}

// The record starts with hardware decoding on, a state the page itself cannot choose, so the 0
// read at the end can come from disableHardwareAccel alone.
TEST_F(SettingsTest, BasicHardwareDecodingIsNeverOfferedAndTheFallbackStoresItOff) {
  BasicConfig b = storedBasic();
  b.hwaccel = 1;
  b.playMode = 2;
  b.renderMode = 1;
  ASSERT_EQ(setConfigItem(CFG_ITEM_BASIC, &b), 0);
  CSysBasicConfig page;
  page.loadConfig(&b);
  ASSERT_EQ(page.m_cbxHwaccelMode->count(), 1);
  EXPECT_EQ(page.m_cbxHwaccelMode->itemText(0), QStringLiteral("Disable"));
  // Hardware decoding off: multi-thread decoding is chosen and editable.
  EXPECT_EQ(page.m_cbxMultiThreadDecode->currentIndex(), 1);
  EXPECT_TRUE(page.m_cbxMultiThreadDecode->isEnabled());
  page.disableHardwareAccel();
  const BasicConfig s = storedBasic();
  EXPECT_EQ(s.hwaccel, 0);
  EXPECT_EQ(s.playMode, 2);    // not the page's to touch in the fallback
  EXPECT_EQ(s.renderMode, 1);
  // The box still has its initial empty text, so the fallback put no message into it.
  EXPECT_EQ(page.messageBox()->text(), QString());  // silent
}

// The fallback after a decoder failure turns hardware decoding off and
// nothing else: choices made on the page but not saved (or the page's
// defaults, when it was never loaded) are not stored by it.
TEST_F(SettingsTest, BasicFallbackStoresNoChoiceTheUserDidNotSave) {
  // Two ways for the page to differ from the record: edited lists, and lists still at their
  // defaults. In both the stored 1s have to survive.
  for (const bool loaded : {true, false}) {
    SCOPED_TRACE(loaded ? "changed on the page, not saved" : "the page never loaded");
    BasicConfig b = storedBasic();
    b.language = 1;
    b.nvrFastFrame = 1;
    b.netSegmentAdapt = 1;
    ASSERT_EQ(setConfigItem(CFG_ITEM_BASIC, &b), 0);
    CSysBasicConfig page;
    if (loaded) {
      page.loadConfig(&b);
      // Looked up by the language number attached to the entry, so the test does not depend on the
      // order of the list.
      page.m_cbxLanguage->setCurrentIndex(page.m_cbxLanguage->findData(2));
      page.m_cbxNVRFastFrameType->setCurrentIndex(0);
      page.m_cbxm_lbNetworkAdaption->setCurrentIndex(0);
    }
    page.disableHardwareAccel();
    const BasicConfig s = storedBasic();
    EXPECT_EQ(s.hwaccel, 0);
    EXPECT_EQ(s.language, 1);
    EXPECT_EQ(s.nvrFastFrame, 1);
    EXPECT_EQ(s.netSegmentAdapt, 1);
  }
}

// Index 1 is "Enable" and index 0 "Disable". Moving to 0 asks; moving to 1 does not.
TEST_F(SettingsTest, BasicHangUpReminderOffAsksAndCancelPutsItBack) {
  for (bool answer : {false, true}) {
    SCOPED_TRACE(answer);
    confirmations = 0;
    confirmAnswer = answer;
    CSysBasicConfig page;
    page.m_cbxHangupReminder->setCurrentIndex(1);
    EXPECT_EQ(confirmations, 0);
    page.m_cbxHangupReminder->setCurrentIndex(0);
    EXPECT_EQ(confirmations, 1);
    // A refusal puts the list back to 1. The count above is still 1, so that move back raised no
    // second question.
    EXPECT_EQ(page.m_cbxHangupReminder->currentIndex(), answer ? 0 : 1);
  }
  // A reload that moves the list to "Disable" asks as well.
  confirmations = 0;
  confirmAnswer = true;
  CSysBasicConfig page;
  // A combo box reports an index change only when the index differs, so the list is moved to 1
  // first to make the load of false a real change.
  page.m_cbxHangupReminder->setCurrentIndex(1);
  BasicConfig b = storedBasic();
  b.hangUpReminder = false;
  page.loadConfig(&b);
  EXPECT_EQ(confirmations, 1);
}

// Language 3 is not among the three entries the list starts with. An entry must be selected all
// the same, since the save takes the language from the list and would otherwise replace the 3.
TEST_F(SettingsTest, BasicKeepsALanguageTheListDoesNotOffer) {
  BasicConfig b = storedBasic();
  b.language = 3;
  ASSERT_EQ(setConfigItem(CFG_ITEM_BASIC, &b), 0);
  CSysBasicConfig page;
  page.loadConfig(&b);
  EXPECT_GE(page.m_cbxLanguage->currentIndex(), 0);
  page.OnSaveBtnClicked();
  EXPECT_EQ(storedBasic().language, 3);
}

// The language list names each language in its own words, and the page shows
// the stored language selected, as the settings page loads it at a start
// (the whole configuration), a language it does not offer (Russian) too.
TEST_F(SettingsTest, BasicSelectsTheStoredLanguageByItsOwnName) {
  const struct {
    int language;
    const char* shown;
  } cases[] = {{0, "简体中文"}, {1, "English"}, {2, "Türkçe"}, {3, "Русский"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    BasicConfig b = storedBasic();
    b.language = c.language;
    ASSERT_EQ(setConfigItem(CFG_ITEM_BASIC, &b), 0);
    // Read through the whole configuration, the way CSystemConfig fills the page, and not through
    // the basic item that was just written.
    ClientConfigAll all;
    std::memset(&all, 0, sizeof all);
    ASSERT_EQ(getConfigItem(CFG_ITEM_ALL, &all), 0);
    CSysBasicConfig page;
    QStringList offered;
    // Read before loadConfig, because for language 3 the load has to show a name beyond these
    // three.
    for (int i = 0; i < 3; ++i) offered << page.m_cbxLanguage->itemText(i);
    EXPECT_EQ(offered, (QStringList{QString::fromUtf8("简体中文"), "English", QString::fromUtf8("Türkçe")}));
    page.loadConfig(&all.basic);
    EXPECT_EQ(page.m_cbxLanguage->currentText(), QString::fromUtf8(c.shown));
    // The entry carries the language number as its data, so the number does not have to match the
    // position in the list.
    EXPECT_EQ(page.m_cbxLanguage->currentData().toInt(), c.language);
    // A save without a change keeps it.
    page.OnSaveBtnClicked();
    EXPECT_EQ(storedBasic().language, c.language);
  }
}

// The page reads the login flags when updateLoginModeView is called, so they are set before it. In
// these cases exactly one of the two is true.
TEST_F(SettingsTest, BasicRowsFollowTheLoginKind) {
  struct Case {
    bool local, cloud;
  } cases[] = {{true, false}, {false, true}};
  for (const Case& c : cases) {
    g_isLocalLogin = c.local;
    g_isCloudLogin = c.cloud;
    CSysBasicConfig page;
    // isVisible is false for children of a hidden window, so without this the rows expected to be
    // visible would fail.
    page.show();
    page.updateLoginModeView();
    EXPECT_EQ(page.m_cbxNVRFastFrameType->isVisible(), c.local);
    EXPECT_EQ(page.m_lbNetAdaptionTips->isVisible(), c.local);
    EXPECT_EQ(page.m_cbxHangupReminder->isVisible(), c.cloud);
    EXPECT_TRUE(page.m_lbNetAdaptionTips->text().contains(QStringLiteral("Only valid for ZEL protocol")));
  }
}

// ---------------------------------------------------------------------------
// Path page

TEST_F(SettingsTest, PathPageOpenButtonsFollowTheFoldersAndBrowseChoosesOne) {
  // A real folder that lasts until the end of the test. The other two paths do not exist, so one
  // Open button has to be enabled and two disabled.
  QTemporaryDir shots;
  ClientConfigPaths p;
  std::memset(&p, 0, sizeof p);
  std::strcpy(p.videoPath, "/nonexistent/kalmora/video");
  std::strcpy(p.picturePath, shots.path().toUtf8().constData());
  std::strcpy(p.recordPath, "/nonexistent/kalmora/record");
  CSysPathConfig page;
  page.loadConfig(&p);
  EXPECT_FALSE(page.m_OpenManualRecordBtn->isEnabled());
  EXPECT_TRUE(page.m_OpenScreenShotBtn->isEnabled());
  EXPECT_FALSE(page.m_OpenRecordBackupBtn->isEnabled());
  EXPECT_FALSE(page.m_ManualRecordlineEdit->isEnabled());  // folders are chosen, not typed

  QTemporaryDir backups;
  QString askedStart;
  // The chooser captures local variables by reference. It is replaced further down, and TearDown
  // clears it before another test can call it.
  CSysPathConfig::setFolderChooser([&](QWidget*, const QString& start) {
    askedStart = start;
    return backups.path();
  });
  // The slot is called directly, without a mouse click; the chooser answers at once, so no dialog
  // blocks the test.
  page.OnRecordBackupBtnClicked();
  // The path on the page is the starting point of the choice, even though that folder does not
  // exist.
  EXPECT_EQ(askedStart, QStringLiteral("/nonexistent/kalmora/record"));
  EXPECT_EQ(page.m_RecordBackuplineEdit->text(), backups.path());
  EXPECT_TRUE(page.m_OpenRecordBackupBtn->isEnabled());
  // A cancelled dialog changes nothing.
  CSysPathConfig::setFolderChooser([](QWidget*, const QString&) { return QString(); });
  page.OnScreenShotBtnClicked();
  EXPECT_EQ(page.m_ScreenShotlineEdit->text(), shots.path());

  // Open goes through the client's folder opener, which tells the user what
  // it could not open.
  QStringList opened, told;
  // Takes the place of the real file manager and notes what it was asked to open; 0 reports
  // success.
  setFolderOpener([&](const QString& f) {
    opened << f;
    return 0;
  });
  setFailureMessageHandler([&](const QString& m) { told << m; });
  page.OnOpenScreenShotBtnClicked();
  page.OnOpenRecordBackupBtnClicked();
  // Checks the order as well: the screenshot folder first, then the backup folder just chosen.
  EXPECT_EQ(opened, (QStringList{shots.path(), backups.path()}));
  EXPECT_TRUE(told.isEmpty()) << told.join('|').toStdString();
  // setText from code does not refresh the Open button, and the slot is called directly, so the
  // empty path gets as far as openInExplorer, which reports it.
  page.m_ScreenShotlineEdit->setText(QString());
  page.OnOpenScreenShotBtnClicked();
  EXPECT_EQ(told, QStringList{"Path is empty"});
  // Both handlers refer to the lists of this test, so they are removed while the lists still
  // exist.
  setFolderOpener(nullptr);
  setFailureMessageHandler(nullptr);
}

TEST_F(SettingsTest, PathPageSaveRefusesEmptyAndOverlongFoldersAndStoresItem2) {
  // Taken once for all cases, which works because the refused cases come first in the table; a
  // stored case before them would make this snapshot outdated.
  const ClientConfigPaths before = storedPaths();
  // One slash and 298 letters: with its terminator this fills the 300 bytes of a field exactly.
  const QString longest = QStringLiteral("/") + QString(298, QLatin1Char('d'));  // 299 bytes
  // "é" takes two bytes in UTF-8, so 299 + 2 = 301 bytes, although the text has just 300
  // characters.
  const QString tooLong = longest + QStringLiteral("é");                         // 301 bytes
  struct Case {
    QString video, picture, record, message;
    bool stored;
  } cases[] = {
      {"/a", "", "/c", "The path address can not be empty", false},
      {"", "/b", "/c", "The path address can not be empty", false},
      {tooLong, "/b", "/c", "The path is too long (at most 299 bytes)", false},
      {longest, "/b/图片", "/c", "Save successfully", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.video.left(20).toStdString());
    CSysPathConfig page;
    // The page is not loaded first, so the texts set here are the whole input of the save.
    page.m_ManualRecordlineEdit->setText(c.video);
    page.m_ScreenShotlineEdit->setText(c.picture);
    page.m_RecordBackuplineEdit->setText(c.record);
    page.OnSaveBtnClicked();
    EXPECT_EQ(page.messageBox()->text(), c.message);
    const ClientConfigPaths now = storedPaths();
    if (c.stored) {
      // The longest path comes back without losing a byte, and the picture path shows that text
      // outside ASCII survives the trip through UTF-8.
      EXPECT_EQ(QString::fromUtf8(now.videoPath), c.video);
      EXPECT_EQ(QString::fromUtf8(now.picturePath), c.picture);
      EXPECT_EQ(QString::fromUtf8(now.recordPath), c.record);
      // And it loads back unchanged.
      CSysPathConfig again;
      // A full field has to load as well: 299 bytes and then the terminator in the last place.
      again.loadConfig(&now);
      EXPECT_EQ(again.m_ManualRecordlineEdit->text(), c.video);
    } else {
      // Compares whole records, so a save that stored one good path out of three would be noticed
      // too.
      EXPECT_EQ(std::memcmp(&now, &before, sizeof now), 0);
    }
  }
}

// ---------------------------------------------------------------------------
// Time page

TEST_F(SettingsTest, TimePageChecksTheLowerBoundsBeforeStoring) {
  // With both fields empty the message about the interval is expected, since that check comes
  // first. The last row is the smallest pair that is accepted.
  struct Case {
    const char *interval, *maxError, *message;
    bool stored;
  } cases[] = {
      {"1", "10", "The sync interval input is incorrect. Please enter a correct value.", false},
      {"", "", "The sync interval input is incorrect. Please enter a correct value.", false},
      {"30", "1", "The Maximum time error permitted input is incorrect. Please enter a correct value.", false},
      {"2", "2", "Save successfully", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    // Known values that differ from the input of every row, so a refused save can be told from a
    // stored one.
    TimeSyncConfig t{true, 60, 10};
    setConfigItem(CFG_ITEM_TIME_SYNC, &t);
    CSysTimeConfig page;
    page.loadConfig(&t);
    page.m_cbxSynTime->setChecked(false);
    // setText goes past the validators, so these texts reach the checks in OnSaveBtnClicked.
    page.m_leSynInterval->setText(QString::fromLatin1(c.interval));
    page.m_leMaxTimeError->setText(QString::fromLatin1(c.maxError));
    page.OnSaveBtnClicked();
    EXPECT_EQ(page.messageBox()->text(), QString::fromLatin1(c.message));
    const TimeSyncConfig s = storedTime();
    // The box is unchecked on the page while the stored flag is true, so the flag turns false
    // exactly when the save went through.
    EXPECT_EQ(s.enable, !c.stored);
    EXPECT_EQ(s.syncInterval, c.stored ? 2 : 60);
    EXPECT_EQ(s.maxTimeError, c.stored ? 2 : 10);
  }
}

// The save pushes the settings to every local device: a devsim camera's
// clock is synchronised with the stored interval and allowed error, and a
// cloud record in the map is left out.
TEST_F(SettingsTest, TimePageSavePushesTheSettingsToADevsimCamera) {
  const std::string pw = oltest::passwordFile("pw-settings");
  oltest::Devsim sim;
  ASSERT_TRUE(sim.start({"--device", "id=CLK1,type=camera,main=320x180,sub=256x144,clock-offset=90000,password-file=" + pw}));
  QWidget sink;
  // The push in OnSaveBtnClicked goes through g_clientFunction and is skipped without it, so
  // creating the core has to set that pointer, as the next line asserts.
  auto* core = new KalmoraClientFunction(&sink);
  ASSERT_NE(g_clientFunction, nullptr);
  DevInfoPtr cam = makeDevInfo();
  cam->type = 0;
  fitText(cam->key, "127.0.0.1");
  fitText(cam->devId, "CLK1");
  fitText(cam->user, "admin");
  fitText(cam->password, "pw-settings");
  // The simulator tells which port its camera listens on, so the test does not fix one.
  cam->devPort = sim.port("CLK1");
  DevInfoPtr cloudCam = makeDevInfo();
  cloudCam->type = 2;
  fitText(cloudCam->key, "7001");
  fitText(cloudCam->devId, "7001");
  ASSERT_EQ(core->m_pDeviceRegistry->addDevInfo(QStringLiteral("127.0.0.1"), cam), 0);
  ASSERT_EQ(core->m_pDeviceRegistry->addDevInfo(QStringLiteral("7001"), cloudCam), 0);
  OL_LOGIN_INFO info{cam->key, cam->devPort, cam->user, cam->password, 0, 0};
  cam->loginHandle = OL_Loc_Login(&info);
  ASSERT_GT(cam->loginHandle, 0);
  // The login must have reached the simulator before the save, so that the push finds a session.
  // The wait ends after 10 seconds at the latest.
  ASSERT_TRUE(waitUntil([&] { return sim.stat("CLK1", "logins_ok") >= 1; }, 10000));

  CSysTimeConfig page;
  // The page starts switched off with other numbers, so what the camera reports later can come
  // from this save alone.
  TimeSyncConfig t{false, 60, 10};
  page.loadConfig(&t);
  page.m_cbxSynTime->setChecked(true);
  page.m_leSynInterval->setText(QStringLiteral("120"));
  page.m_leMaxTimeError->setText(QStringLiteral("5"));
  page.OnSaveBtnClicked();
  EXPECT_EQ(page.messageBox()->text(), QStringLiteral("Save successfully"));
  // The camera lives in the simulator and is reached over a connection, so the test waits for its
  // counter before it reads the clock.
  ASSERT_TRUE(waitUntil([&] { return sim.stat("CLK1", "time_sync") >= 1; }, 10000));
  const std::string clock = sim.control("clock CLK1");
  auto j = orvalink::wire::Json::parse(clock.data(), clock.size());
  EXPECT_TRUE(j.getBool("sync_enabled")) << clock;
  // The interval of 120 and the error of 5 differ on purpose of the check: swapped arguments to
  // setTimeSync would show here.
  EXPECT_EQ(j.getInt("interval"), 120) << clock;
  EXPECT_EQ(j.getInt("max_error"), 5) << clock;
  EXPECT_EQ(j.getInt("offset_ms"), 0) << clock;  // the 90 s error is gone
  const TimeSyncConfig s = storedTime();
  EXPECT_TRUE(s.enable);
  EXPECT_EQ(s.syncInterval, 120);
  EXPECT_EQ(s.maxTimeError, 5);

  // Ended in order: the session first, then the core with its registry, then the simulator that
  // served both.
  OL_Loc_Logout(cam->loginHandle);
  delete core;
  sim.stop();
}

// ---------------------------------------------------------------------------
// The settings frame

// The navigation column as drawn: nothing above its first item (where the
// separator ran on, it framed an empty box with that item's top edge), and
// the separator beside the items and below them.
TEST_F(SettingsTest, TheFrameDrawsNoEmptyBoxAboveItsItems) {
  QWidget window;
  // A child of the window on the stack, which deletes it at the end of the test.
  auto* frame = new CSystemConfig(&window);
  // resetView takes width and height from the frame as it is now, so the size is set first.
  frame->resize(1200, 700);
  window.resize(1200, 700);
  window.show();
  frame->resetView();
  frame->updateLoginModeView();
  QCoreApplication::processEvents();
  const QImage picture = frame->grab().toImage();
  ASSERT_FALSE(picture.isNull());
  // The limit of 64 lies between the black of the separator and the light grey 235 of the items,
  // so light backgrounds do not count as lines.
  const auto dark = [&](int x, int y) { return qGray(picture.pixel(x, y)) < 64; };
  const int top = frame->navItem(CSystemConfig::ItemBasic)->geometry().top();
  ASSERT_GT(top, 0);
  // Covers the whole navigation column, x 0 to 249, down to the row above the first item; x 249 is
  // the separator's own column.
  for (int y = 0; y < top; ++y)
    for (int x = 0; x < 250; ++x) ASSERT_FALSE(dark(x, y)) << "a line above the first item at " << x << "," << y;
  // The time item starts at 200 and is 50 high, so its last row is 249 and the sample is taken at
  // 269, within the separator's 100 to 549.
  const int below = frame->navItem(CSystemConfig::ItemTime)->geometry().bottom() + 20;
  EXPECT_TRUE(dark(249, below)) << "no separator below the items";
}

TEST_F(SettingsTest, FrameHoverShowsTheItemsPageFreshlyLoaded) {
  QWidget window;
  auto* frame = new CSystemConfig(&window);
  // The constructor has registered the frame, so getInstance returns it and creates no second one.
  EXPECT_EQ(CSystemConfig::getInstance(), frame);
  frame->resize(1200, 700);
  window.show();
  frame->resetView();
  frame->updateLoginModeView();
  EXPECT_EQ(frame->highlightedItem(), CSystemConfig::ItemBasic);
  EXPECT_TRUE(frame->basicPage()->isVisible());
  // 250 pixels go to the navigation column: 1200 - 250 = 950.
  EXPECT_EQ(frame->basicPage()->geometry(), QRect(250, 0, 950, 700));

  // 17, 18 and 19 are the ids of the basic, path and time items. 42 belongs to none and has to
  // leave the page area empty.
  struct Case {
    int id;
    bool basic, path, time;
  } cases[] = {{18, false, true, false}, {19, false, false, true}, {17, true, false, false}, {42, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Posted as a navigation item would send it. Qt owns a posted event and deletes it after
    // delivery, hence the new without a delete; processEvents delivers it.
    QCoreApplication::postEvent(frame, new KalmoraEvent(1013, c.id, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->basicPage()->isVisible(), c.basic);
    EXPECT_EQ(frame->pathPage()->isVisible(), c.path);
    EXPECT_EQ(frame->timePage()->isVisible(), c.time);
    // With an unknown id no item is marked, which highlightItem reports as 0.
    EXPECT_EQ(frame->highlightedItem(), c.id == 42 ? 0 : c.id);
  }
  // Entering the shown item again drops what was not saved.
  frame->selectItem(19);
  // Typed into the page but not saved, so the second selectItem has to replace it with the stored
  // interval.
  frame->timePage()->m_leSynInterval->setText(QStringLiteral("999"));
  frame->selectItem(19);
  EXPECT_EQ(frame->timePage()->m_leSynInterval->text(), QString::number(storedTime().syncInterval));
  // A new layout goes back to the basic page.
  frame->resetView();
  EXPECT_TRUE(frame->basicPage()->isVisible());
  EXPECT_FALSE(frame->timePage()->isVisible());

  // The time item is for local accounts only.
  g_isLocalLogin = false;
  // The flags alone change nothing on screen; the call to updateLoginModeView after them applies
  // the new state.
  g_isCloudLogin = true;
  frame->updateLoginModeView();
  EXPECT_FALSE(frame->navItem(19)->isVisible());
  g_isLocalLogin = true;
  frame->updateLoginModeView();
  EXPECT_TRUE(frame->navItem(19)->isVisible());
}

}  // namespace
