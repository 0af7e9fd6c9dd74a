// The messages of a start that fails are read at the worst moment: each text
// start_problems.cpp puts up (in the context "StartProblem") has its own
// translation in every language the client starts in, one that keeps the
// placeholders and the line breaks the code fills and lays out. The texts are
// read from the source file, so a text added there without its translations
// fails here.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTranslator>

#include <string>

#include "translations/client_translations.h"

namespace {

// Every literal given to tr() or QT_TRANSLATE_NOOP("StartProblem", ...) in
// the file, adjacent literals joined as the compiler joins them.
QStringList startProblemTexts(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString code = QString::fromUtf8(file.readAll());
  static const QRegularExpression call(
      QStringLiteral(R"re((?:\btr\(|QT_TRANSLATE_NOOP\("StartProblem",)\s*((?:"(?:[^"\\]|\\.)*"\s*)+))re"));
  static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
  QStringList out;
  for (auto c = call.globalMatch(code); c.hasNext();) {
    QString text;
    for (auto l = literal.globalMatch(c.next().captured(1)); l.hasNext();) text += l.next().captured(1);
    text.replace(QLatin1String("\\n"), QLatin1String("\n")).replace(QLatin1String("\\\""), QLatin1String("\""));
    text.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    if (!out.contains(text)) out << text;
  }
  return out;
}

// The placeholders of a text, each once, in order: "%1 %2".
std::string placeholders(const QString& text) {
  static const QRegularExpression placeholder(QStringLiteral("%(L?\\d+|n)"));
  QStringList found;
  for (auto it = placeholder.globalMatch(text); it.hasNext();) found << it.next().captured(0);
  found.sort();
  found.removeDuplicates();
  return found.join(' ').toStdString();
}

TEST(StartProblemTexts, EachIsTranslatedInEveryLanguageTheClientStartsIn) {
  const QStringList texts = startProblemTexts(QStringLiteral(KALMORA_SOURCE_DIR "/client/app/src/start_problems.cpp"));
  // The read found the file's texts: the title, a reason, a two-line message.
  ASSERT_TRUE(texts.contains(QStringLiteral("Startup Failed"))) << texts.join('|').toStdString();
  ASSERT_TRUE(texts.contains(QStringLiteral("it belongs to another user (uid %1)")));
  ASSERT_TRUE(
      texts.contains(QStringLiteral("The database %1 is locked by another program.\n"
                                    "Close the program that holds it (a backup tool, for example), then "
                                    "choose Retry.")));
  initClientTranslations();
  for (const char* qm : {"kalmora_zh.qm", "kalmora_ru.qm", "kalmora_turkey.qm"}) {
    SCOPED_TRACE(qm);
    QTranslator t;
    ASSERT_TRUE(t.load(QStringLiteral(":/translations/") + QString::fromLatin1(qm)));
    // The messages that say "choose Retry" name the button as it is shown.
    const QString retry = t.translate("StartProblem", "Retry");
    for (const QString& english : texts) {
      SCOPED_TRACE(english.toStdString());
      const QByteArray source = english.toUtf8();
      const QString text = t.translate("StartProblem", source.constData());
      if (text.isEmpty()) {
        ADD_FAILURE() << "not in the catalogue";
        continue;
      }
      // A separator such as ", " may be written the same in a language.
      if (english.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) EXPECT_NE(text, english);
      EXPECT_EQ(placeholders(text), placeholders(english)) << text.toStdString();
      EXPECT_EQ(text.count('\n'), english.count('\n')) << text.toStdString();
      if (english.contains(QLatin1String("choose Retry")))
        EXPECT_TRUE(text.contains(retry)) << text.toStdString() << " does not name " << retry.toStdString();
    }
  }
}

}  // namespace
