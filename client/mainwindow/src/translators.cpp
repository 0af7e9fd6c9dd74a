/*
 * Picks the client's language once per run and installs the matching translation catalogues and
 * default locale. installTranslators gathers the inputs, lets chooseLanguage rank them, then loads
 * the files that translationFilesFor lists. It needs an existing application object, which owns
 * the translators. Later calls return the first result and ignore their argument.
 */
#include "mainwindow/translators.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/client_config.h"
#include "core/globals.h"
#include "translations/client_translations.h"

bool g_installMode = false;

QStringList translationFilesFor(int language) {
  switch (language) {
    case 0: return {QStringLiteral("kalmora_zh"), QStringLiteral("qt_zh_CN")};
    // Qt's built-in texts are already English, so no qt_ catalogue is needed here.
    case 1: return {QStringLiteral("kalmora_en")};
    case 2: return {QStringLiteral("kalmora_turkey"), QStringLiteral("qt_tr")};
    case 3: return {QStringLiteral("kalmora_ru"), QStringLiteral("qt_ru")};
    default: return {};
  }
}

QLocale localeFor(int language) {
  switch (language) {
    case 0: return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    case 1: return QLocale(QLocale::English, QLocale::UnitedKingdom);
    case 2: return QLocale(QLocale::Turkish, QLocale::Turkey);
    case 3: return QLocale(QLocale::Russian, QLocale::Russia);
    default: return QLocale::system();
  }
}

namespace {

// Qt's own catalogues come from Qt's translations directory. For the others a file in the install
// directory wins over the embedded resource, which also serves when that file exists but does not
// load.
bool loadCatalogue(QTranslator* t, const QString& name) {
  if (name.startsWith(QLatin1String("qt_")))
    return t->load(name, QLibraryInfo::location(QLibraryInfo::TranslationsPath));
  const QString file = installDirPath() + QStringLiteral("/translations/") + name + QStringLiteral(".qm");
  if (QFileInfo::exists(file) && t->load(file)) return true;
  return t->load(QStringLiteral(":/translations/") + name + QStringLiteral(".qm"));
}

}  // namespace

// Install mode outranks a stored configuration, and the default counts only when neither applies:
// stored language 2 outside install mode gives {2, 2} whatever the default is.
LanguageChoice chooseLanguage(bool installMode, bool storedConfig, int storedLanguage, int installerLanguage,
                              int defaultLanguage) {
  if (installMode) return {installerLanguage, installerLanguage};
  if (storedConfig) return {storedLanguage, storedLanguage};
  return {defaultLanguage, defaultLanguage};
}

namespace {
// Stays 0 until installTranslators has run, which cannot be told apart from a chosen language 0.
int g_languageOfTexts = 0;
}  // namespace

int languageOfTexts() { return g_languageOfTexts; }

int installTranslators(int defaultLanguage) {
  static int chosen = -1;
  if (chosen >= 0) return chosen;
  initClientTranslations();
  ClientConfig* config = ClientConfig::getInstance();
  g_installMode = config && config->isInstall();
  const bool stored = isConfigLoadedFromDatabase();
  int storedLanguage = 0;
  // A failed read counts as language 0, not as defaultLanguage, because stored remains true.
  if (!g_installMode && stored && getConfigItem(CFG_ITEM_LANGUAGE, &storedLanguage) != 0) storedLanguage = 0;
  const int installerLanguage = (g_installMode && config) ? config->getLanguageType() : 0;
  const LanguageChoice choice = chooseLanguage(g_installMode, stored, storedLanguage, installerLanguage, defaultLanguage);
  int language = choice.language;
  g_languageOfTexts = choice.files;
  // Qt searches the translator installed last first, so the order of the list matters. An unknown
  // language has an empty list and leaves the source texts in place.
  for (const QString& name : translationFilesFor(choice.files)) {
    auto* t = new QTranslator(QCoreApplication::instance());  // deleted with the application
    if (loadCatalogue(t, name))
      QCoreApplication::installTranslator(t);
    else
      delete t;
  }
  // Qt's own calendars and dates speak the language of the texts (day names,
  // month names, the first day of the week).
  QLocale::setDefault(localeFor(choice.files));
  setConfigItemNoSave(CFG_ITEM_LANGUAGE, &language);
  chosen = language;
  return language;
}
