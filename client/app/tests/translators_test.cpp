// The start-up language and the translation catalogues built from client/translations.
#include <gtest/gtest.h>

#include <string>

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTranslator>

#include "app/client_config.h"
#include "app/single_application.h"
#include "test_util.h"

namespace {

// Each test gets its own temporary data folder and the shared configuration object pointed at it.
// The translators that loadTranslators puts into the list belong to the fixture, which removes and
// deletes them in TearDown.
class TranslatorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cfg = ClientConfig::getInstance();
    // The configuration object outlives a single test, so it is reset before it is initialised
    // with this test's folder.
    cfg->reset();
    cfg->init(dir.path());
  }
  // The list keeps its pointers after they are deleted. A test that calls this itself must clear
  // the list afterwards, or the call the framework makes at the end deletes them a second time.
  void TearDown() override {
    for (QTranslator* t : installed) {
      QCoreApplication::removeTranslator(t);
      delete t;
    }
  }
  void setIni(const QString& key, const QVariant& v) {
    // The QSettings object lives only for this statement, and its destructor writes the value to
    // the file, so a loadTranslators call that follows finds it there.
    QSettings(dir.qpath() + "/kalmora.ini", QSettings::IniFormat).setValue(key, v);
  }
  TempDir dir;
  ClientConfig* cfg = nullptr;
  QList<QTranslator*> installed;
};

// The argument of loadTranslators stays 0 while the ini file names 1, 2, 0 and 3 in turn. A result
// of 1, 2 or 3 therefore comes from the file; for 0 the two agree, and the Chinese texts tell the
// catalogue.
TEST_F(TranslatorsTest, InstalledLanguageChoosesTheCatalogue) {
  const struct {
    int language;
    const char* yes;
    const char* group;
  } cases[] = {{1, "Yes", "Default"}, {2, "Evet", "Varsayılan"}, {0, "是", "默认"},
               // The installer's Russian, which the settings list does not offer.
               {3, "Да", "По умолчанию"}};
  setIni("UI_CONFIG/Install", true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    setIni("UI_CONFIG/LanguageType", c.language);
    EXPECT_EQ(loadTranslators(0, &installed), c.language);
    EXPECT_EQ(QCoreApplication::translate("SingleApplication", "Yes"), QString::fromUtf8(c.yes));
    EXPECT_EQ(cfg->getDefaultGroupName(), QString::fromUtf8(c.group));
    // No language has the number -1, so a read that leaves the variable untouched fails the
    // comparison below.
    int item = -1;
    ASSERT_EQ(getConfigItem(CFG_ITEM_LANGUAGE, &item), 0);
    EXPECT_EQ(item, c.language);
    // This round's translators go before the next language loads, so that each lookup is answered
    // by its own round's catalogue.
    TearDown();
    installed.clear();
  }
}

// No ini value is written here, so the first call falls back on its argument, 1. The second is
// given 0 and still returns 3, which shows that the stored record outranks the argument.
TEST_F(TranslatorsTest, WithoutInstallFlagTheStoredLanguageHolds) {
  // No stored record yet: the default language.
  EXPECT_FALSE(isConfigLoadedFromDatabase());
  EXPECT_EQ(loadTranslators(1, &installed), 1);
  EXPECT_EQ(installed.size(), 1) << "the English catalogue";
  // A stored record: its language, and nothing is saved by choosing it.
  const int russian = 3;
  ASSERT_EQ(setConfigItem(CFG_ITEM_LANGUAGE, &russian), 0);
  // Resetting and initialising again on the same folder acts as a restart: the language now has to
  // come from what was stored there.
  cfg->reset();
  cfg->init(dir.path());
  ASSERT_TRUE(isConfigLoadedFromDatabase());
  // The list still holds the English translator from the first call. Qt asks the translator
  // installed last first, so the Russian text is the one found.
  EXPECT_EQ(loadTranslators(0, &installed), 3);
  EXPECT_EQ(QCoreApplication::translate("SingleApplication", "Cancel"), QString::fromUtf8("Отмена"))
      << "the Russian catalogue";
}

// The client ships one catalogue for each language it starts in (Simplified
// Chinese, English, Turkish, and Russian from the installer) and no other.
TEST(TranslationCatalogues, OneForEachLanguageTheClientStartsIn) {
  QStringList shipped = QDir(QStringLiteral(":/translations")).entryList(QDir::Files);
  // The comparison below depends on order, and sorting makes it independent of how the folder was
  // listed. A catalogue added or dropped fails the test until the expected list is changed too.
  shipped.sort();
  EXPECT_EQ(shipped, (QStringList{"kalmora_en.qm", "kalmora_ru.qm", "kalmora_turkey.qm", "kalmora_zh.qm"}));
}

// Source texts a spelling check flags keep their wording (they are the
// system's own texts); the English catalogue shows each spelt right.
TEST_F(TranslatorsTest, EnglishCatalogueSpellsTheMisspeltSourceTexts) {
  // Context and source together form the lookup key and must match the catalogue exactly,
  // misspelling included. The finding only labels a failure.
  const struct {
    const char* context;
    const char* source;
    const char* finding;  // the spelling check's word
    const char* english;
  } texts[] = {
      {"DeviceManageWidget", "Close DCHP", "DCHP", "Close DHCP"},
      {"BatchOperationDlg", "Uplode File", "Uplode", "Upload File"},
      {"BatchOperationDlg", "Downlode File", "Downlode", "Download File"},
      {"BatchOperationDlg", "Upgrade file match failed(%1), Stop upgrad", "upgrad",
       "Upgrade file match failed(%1), Stop upgrade"},
      {"QSysCnfSystemInfo", "Basic Infomation", "Infomation", "Basic Information"},
      {"QSysCnfSystemInfo", "Sofware Version", "Sofware", "Software Version"},
      {"QWidget", "Right Buttom corner", "Buttom", "Right Bottom corner"},
      {"QSysCnfUserSetting", "Locate", "Locate (a user's status)", "Locked"},
      {"QSysCnfPreviewSetting", "Left-Bott", "Bott", "Left-Bottom"},
      {"QSysCnfGB28181Setting", "Max hearbeat timeout times(3-255)", "hearbeat", "Max heartbeat timeout times(3-255)"},
      {"QSysCnfGB28181Setting", "ProtoCol", "ProtoCol", "Protocol"},
      {"QAuthorityUserDlg", "PTZContrl", "Contrl", "PTZ Control"},
      {"QEthernetCloudPwSet", "PasswordComfirm", "Comfirm", "Password Confirm"},
      {"EditClientDevDlg", "The device has exist, please comfirm!", "comfirm", "The device already exists, please confirm!"},
      {"MD_MediaStatus_Widget", "I Fram Interval", "Fram", "I Frame Interval"},
      {"MD_VideoCollect_Widget", "Advaced config", "Advaced", "Advanced config"},
      {"MD_VideoCollect_Widget", "Strenth Target", "Strenth", "Strength Target"},
      {"MD_FillLight_Widget", "Intelligent dougle light", "dougle", "Intelligent dual light"},
      {"AL_ItemWidgetFactory", "Alarm push peroid", "peroid", "Alarm push period"},
      {"AL_ItemWidgetFactory", "Track alram period", "alram", "Track alarm period"},
      {"AL_ItemWidgetFactory", "CrossBroundary", "Broundary", "Cross Boundary"},
      {"AL_MoveDetect_Widget", "please input ouput duration value!", "ouput", "please input output duration value!"},
      {"SY_ClockTime_Widget", "Configuration successe", "successe", "Configuration success"},
      {"NW_Ptz_Widget", "Password Confim", "Confim", "Password Confirm"},
      {"PTZ_ADV_Widget", "Camer Reset", "Camer", "Camera Reset"},
      {"MainviewDeviceList", "Are you sure to clear fuction code?", "fuction", "Are you sure to clear function code?"},
      {"WatchPresetDlg", "watch postion", "postion", "watch position"},
      {"QWidget", "Main Strem", "Strem", "Main Stream"},
      {"QWidget", "EngLish", "EngLish", "English"},
  };
  setIni("UI_CONFIG/Install", true);
  setIni("UI_CONFIG/LanguageType", 1);
  // Without the English catalogue every row below would fail, so the test stops here instead.
  ASSERT_EQ(loadTranslators(0, &installed), 1);
  for (const auto& t : texts) {
    SCOPED_TRACE(std::string(t.context) + " / " + t.finding);
    // A text without a translation comes back as its source, so a missing entry shows up as the
    // misspelt wording.
    EXPECT_EQ(QCoreApplication::translate(t.context, t.source), QString::fromUtf8(t.english));
  }
  // Texts spelt right are shown as written.
  EXPECT_EQ(QCoreApplication::translate("SingleApplication", "Yes"), QStringLiteral("Yes"));
}

}  // namespace
