#pragma once
// The client's translators, installed once before the first window: the
// language comes from the stored configuration (item 15), or, on the first
// start after an installation (ini UI_CONFIG/Install), from the installer's
// UI_CONFIG/LanguageType; with nothing stored the catalogues of
// defaultLanguage load and it becomes the language in memory (main() passes
// the language the ini names, which is the user's last choice: a new
// database in place of a damaged one keeps it).
//
// Catalogues: <install folder>/translations/<name>.qm, else the compiled-in
// ":/translations/<name>.qm"; Qt's own texts from Qt's translations folder. A catalogue that does not load is skipped.
#include <QLocale>
#include <QStringList>

// The catalogue names of a language, in loading order: the client's own and
// Qt's (standard buttons, Qt's dialogs; package qttranslations5-l10n).
QStringList translationFilesFor(int language);
// The locale Qt's calendars and dates use in a language (English: the system's).
QLocale localeFor(int language);

// The language to keep and the language whose catalogues load.
struct LanguageChoice {
  int language;
  int files;
};
LanguageChoice chooseLanguage(bool installMode, bool storedConfig, int storedLanguage, int installerLanguage,
                              int defaultLanguage);

// Returns the language chosen; a second call installs nothing more.
int installTranslators(int defaultLanguage);
// The language the client's texts are in (whose catalogues loaded: 0
// Simplified Chinese, 1 English, 2 Turkish, 3 Russian); 0 before any loaded.
int languageOfTexts();

// The installer flag as read by installTranslators.
extern bool g_installMode;
