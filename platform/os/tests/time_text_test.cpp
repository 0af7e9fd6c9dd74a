// Time texts for names, keys and device fields (ASCII digits, the C names,
// whatever the system locale, from several threads at once) and for what is
// shown (the program's language); names in other digits read back.
#include <gtest/gtest.h>

#include <QLocale>
#include <QThread>

#include <atomic>
#include <vector>

#include "os/time_text.h"
#include "testenv/other_digits.h"

namespace {

const QDateTime kWhen(QDate(2026, 12, 31), QTime(2, 36, 35, 7));

struct Made {
  const char *format;
  const char *text;
};
const Made kMade[] = {
    {"yyyyMMdd", "20261231"},
    {"yyyyMM", "202612"},
    {"yyyyMMddHHmmss", "20261231023635"},
    {"yyyyMMddhhmmsszzz", "20261231023635007"},
    {"yyyyMMdd hh:mm:ss", "20261231 02:36:35"},
    {"yyyy-MM-dd hh:mm:ss.zzz", "2026-12-31 02:36:35.007"},
    {"yyyyMMdd_hhmmss", "20261231_023635"},
    {"yyyy-MM-dd", "2026-12-31"},
    {"ddd MMM d", "Thu Dec 31"},
};

// What every machine text must be, under any locale.
void expectMachineTexts() {
  for (const Made &m : kMade) {
    SCOPED_TRACE(m.format);
    EXPECT_EQ(os::timeText(kWhen, QString::fromLatin1(m.format)), QString::fromLatin1(m.text));
  }
  EXPECT_EQ(os::timeText(kWhen.date(), "yyyyMMdd"), "20261231");
  EXPECT_EQ(os::timeText(kWhen.time(), "hh:mm:ss"), "02:36:35");
  EXPECT_EQ(os::timeText(QTime(23, 5, 9), "hhmmss"), "230509");
  EXPECT_EQ(os::timeText(QDateTime(), "yyyyMMdd"), "");
  EXPECT_EQ(os::timeText(QDate(), "yyyyMMdd"), "");
  EXPECT_EQ(os::timeText(QTime(), "hh:mm:ss"), "");
}

// Read back: ASCII, and the same numbers written in Arabic-Indic and
// Persian digits (names earlier runs made under such a locale).
void expectMachineReads() {
  for (const QString &text :
       {QStringLiteral("20261231023635"), QStringLiteral("٢٠٢٦١٢٣١٠٢٣٦٣٥"), QStringLiteral("۲۰۲۶۱۲۳۱۰۲۳۶۳۵")}) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(os::dateTimeFromText(text, "yyyyMMddHHmmss"), QDateTime(QDate(2026, 12, 31), QTime(2, 36, 35)));
    EXPECT_EQ(os::dateFromText(text.left(8), "yyyyMMdd"), QDate(2026, 12, 31));
    EXPECT_EQ(os::timeFromText(text.mid(8), "HHmmss"), QTime(2, 36, 35));
  }
  EXPECT_EQ(os::timeFromText("7:5:9", "h:m:s"), QTime(7, 5, 9));
  EXPECT_EQ(os::timeFromText("23:59:59", "hh:mm:ss"), QTime(23, 59, 59));
  // Not of the format, or no such day: invalid, never a guess.
  EXPECT_FALSE(os::dateFromText("20261332", "yyyyMMdd").isValid());
  EXPECT_FALSE(os::dateFromText("2026123", "yyyyMMdd").isValid());
  EXPECT_FALSE(os::dateFromText("", "yyyyMMdd").isValid());
  EXPECT_FALSE(os::timeFromText("24:00:00", "hh:mm:ss").isValid());
  EXPECT_FALSE(os::dateFromText("2026ab31", "yyyyMMdd").isValid());
}

TEST(TimeText, MachineTextsAndTheirReading) {
  expectMachineTexts();
  expectMachineReads();
  EXPECT_EQ(os::asciiDigits(QStringLiteral("Record1_٢٠٢٦١٢٣١_۳.mp4")), "Record1_20261231_3.mp4");
  EXPECT_EQ(os::asciiDigits(QStringLiteral("CH_01 x²")), QStringLiteral("CH_01 x²")) << "only decimal digits";
  EXPECT_EQ(os::asciiDigits(QString()), QString());
}

// Shown texts follow the program's language (the default locale), not the
// system's: an English program shows ASCII digits under an Arabic system.
TEST(TimeText, ShownTextsFollowTheProgramsLanguage) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
  EXPECT_EQ(os::shownTime(kWhen.time(), "HH:mm"), QStringLiteral("٠٢:٣٦"));
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
  EXPECT_EQ(os::shownTime(kWhen.time(), "HH:mm"), "02:36");
  EXPECT_EQ(os::shownTime(kWhen, "yyyy-MM-dd hh:mm:ss"), "2026-12-31 02:36:35");
  EXPECT_EQ(os::shownTime(kWhen.date(), "d MMM"), "31 Dec");
  EXPECT_EQ(os::shownTime(QDateTime(), "HH:mm"), "");
  QLocale::setDefault(before);
}

TEST(TimeText, UnderALocaleOfOtherDigitsChild) {
  KALMORA_UNDER_OTHER_DIGITS();
  expectMachineTexts();
  expectMachineReads();
  // The program's language still decides what is shown.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
  EXPECT_EQ(os::shownTime(kWhen.time(), "HH:mm"), "02:36");
  // The device threads make names at once.
  std::atomic<int> wrong{0};
  std::vector<QThread *> threads;
  for (int t = 0; t < 8; ++t)
    threads.push_back(QThread::create([&wrong] {
      for (int i = 0; i < 2000; ++i) {
        const QDateTime when = kWhen.addSecs(i);
        if (os::timeText(when, "yyyyMMddHHmmss") !=
            QString::asprintf("%04d%02d%02d%02d%02d%02d", when.date().year(), when.date().month(), when.date().day(),
                              when.time().hour(), when.time().minute(), when.time().second()))
          ++wrong;
      }
    }));
  for (QThread *t : threads) t->start();
  for (QThread *t : threads) {
    t->wait();
    delete t;
  }
  EXPECT_EQ(wrong.load(), 0);
}

TEST(TimeText, AreTheSameUnderEverySystemLocale) {
  EXPECT_TRUE(testenv::passesUnderOtherDigits("TimeText.UnderALocaleOfOtherDigitsChild"));
}

}  // namespace
