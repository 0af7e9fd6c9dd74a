#pragma once
// Cases run again in a program of their own under a system locale whose
// digits are not ASCII (Arabic, Persian). Qt 5 formats and reads dates and
// times with a format through the system locale, which it takes from LC_ALL
// at the start (its own locale data gives the digits even where the C
// library lacks the locale), so a case sees that locale only in a program
// started under it.
//
//   TEST_F(Suite, NamesAreAsciiChild) {
//     KALMORA_UNDER_OTHER_DIGITS();   // skipped in the ordinary run
//     ...
//   }
//   TEST(Suite, NamesAreAsciiUnderEverySystemLocale) {
//     EXPECT_TRUE(testenv::passesUnderOtherDigits("Suite.NamesAreAsciiChild"));
//   }
#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace testenv {

constexpr const char *kOtherDigitsLocales[] = {"ar_EG.UTF-8", "fa_IR.UTF-8"};
constexpr const char kOtherDigitsChild[] = "KALMORA_OTHER_DIGITS_CHILD";

// True in a program that passesUnderOtherDigits started.
inline bool underOtherDigits() { return qEnvironmentVariable(kOtherDigitsChild) == QLatin1String("1"); }

// Runs this program's cases matching filter (a --gtest_filter) once under
// each of the locales, each in a child process; a success when every run
// ends passing the cases it ran, and ran at least one.
inline ::testing::AssertionResult passesUnderOtherDigits(const char *filter, int timeoutMs = 180000) {
  for (const char *locale : kOtherDigitsLocales) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kOtherDigitsChild), QStringLiteral("1"));
    env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                {QStringLiteral("--gtest_filter=") + QString::fromLatin1(filter)});
    if (!child.waitForFinished(timeoutMs)) {
      child.kill();
      child.waitForFinished(5000);
      return ::testing::AssertionFailure()
             << "under " << locale << " " << filter << " did not end within " << timeoutMs << " ms:\n"
             << child.readAll().toStdString();
    }
    const QString out = QString::fromUtf8(child.readAll());
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 ||
        !out.contains(QLatin1String("[  PASSED  ]")) || out.contains(QLatin1String("[  SKIPPED ]")) ||
        out.contains(QLatin1String("[  PASSED  ] 0 tests")))
      return ::testing::AssertionFailure()
             << "under " << locale << " " << filter << " (exit " << child.exitCode() << "):\n"
             << out.toStdString();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace testenv

// The first line of a case run by passesUnderOtherDigits: skipped in the
// ordinary run; in its own program it checks that the system locale's
// digits really are other than ASCII, and takes the locale of the program's
// language as the client does at its start (English): Qt reads dates and
// times with a format through that one, so a text made through the system
// locale ("٢٠٢٦١٢٣١") is no date to it.
#define KALMORA_UNDER_OTHER_DIGITS()                                                                           \
  do {                                                                                                         \
    if (!testenv::underOtherDigits()) GTEST_SKIP() << "run under a locale of other digits by its parent case"; \
    ASSERT_NE(QLocale::system().zeroDigit(), QLatin1Char('0'))                                                 \
        << "the system locale " << QLocale::system().name().toStdString() << " has ASCII digits";              \
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));                                    \
  } while (0)
