// The start-up language and the translation catalogues built from client/translations.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTranslator>

#include "app/client_config.h"
#include "app/single_application.h"
#include "test_util.h"

namespace {

class TranslatorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cfg = ClientConfig::getInstance();
    cfg->reset();
    cfg->init(dir.path());
  }
  void TearDown() override {
    for (QTranslator* t : installed) {
      QCoreApplication::removeTranslator(t);
      delete t;
    }
  }
  void setIni(const QString& key, const QVariant& v) {
    QSettings(dir.qpath() + "/kalmora.ini", QSettings::IniFormat).setValue(key, v);
  }
  TempDir dir;
  ClientConfig* cfg = nullptr;
  QList<QTranslator*> installed;
};

TEST_F(TranslatorsTest, InstalledLanguageChoosesTheCatalogue) {
  const struct {
    int language;
    const char* yes;
    const char* group;
  } cases[] = {{1, "Yes", "Default"}, {2, "Evet", "Varsayılan"}, {3, "Да", "По умолчанию"}, {0, "是", "默认"}};
  setIni("UI_CONFIG/Install", true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    setIni("UI_CONFIG/LanguageType", c.language);
    EXPECT_EQ(loadTranslators(0, &installed), c.language);
    EXPECT_EQ(QCoreApplication::translate("SingleApplication", "Yes"), QString::fromUtf8(c.yes));
    EXPECT_EQ(cfg->getDefaultGroupName(), QString::fromUtf8(c.group));
    int item = -1;
    ASSERT_EQ(getConfigItem(CFG_ITEM_LANGUAGE, &item), 0);
    EXPECT_EQ(item, c.language);
    EXPECT_TRUE(installFlagAtStart());
    TearDown();
    installed.clear();
  }
}

TEST_F(TranslatorsTest, WithoutInstallFlagTheStoredLanguageHolds) {
  // No stored record yet: the default language.
  EXPECT_FALSE(isConfigLoadedFromDatabase());
  EXPECT_EQ(loadTranslators(1, &installed), 1);
  EXPECT_TRUE(installed.isEmpty());
  // A stored record: its language, and nothing is saved by choosing it.
  const int russian = 3;
  ASSERT_EQ(setConfigItem(CFG_ITEM_LANGUAGE, &russian), 0);
  cfg->reset();
  cfg->init(dir.path());
  ASSERT_TRUE(isConfigLoadedFromDatabase());
  EXPECT_EQ(loadTranslators(0, &installed), 3);
  EXPECT_FALSE(installFlagAtStart());
  EXPECT_EQ(QCoreApplication::translate("SingleApplication", "Cancel"), QString::fromUtf8("Отмена"));
}

}  // namespace
