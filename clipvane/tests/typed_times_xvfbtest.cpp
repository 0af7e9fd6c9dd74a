// Clipvane under a system locale of other digits (Arabic, Persian): its time
// edits show and read the digits of its own language, so a range typed into
// them is the range exported, and a change of language carries its widgets
// along. Each case runs in a program of its own started under the locale.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app_paths.h"
#include "clipvane_window.h"
#include "export_worker.h"
#include "cv_test_util.h"
#include "media_watcher.h"
#include "my_calendar.h"
#include "os/time_text.h"
#include "system_config_dialog.h"
#include "testenv/other_digits.h"
#include "video_wnd.h"

namespace {

// The first line of a case run under the locale: skipped in the ordinary
// run; the system locale's digits are checked to be other than ASCII. The
// program's default locale is left as Qt takes it (the system's): it is
// Clipvane's to set.
#define CLIPVANE_UNDER_OTHER_DIGITS()                                                                          \
  do {                                                                                                         \
    if (!testenv::underOtherDigits()) GTEST_SKIP() << "run under a locale of other digits by its parent case"; \
    ASSERT_NE(QLocale::system().zeroDigit(), QLatin1Char('0'))                                                 \
        << "the system locale " << QLocale::system().name().toStdString() << " has ASCII digits";              \
  } while (0)

class TypedTimes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    clipvane::setAppFolder(home_.path());
    clipvane::setSkinFolder(QString(KALMORA_BIN_DIR) + "/Skin/Clipvane/");
    out_ = home_.path() + "/exports";
    QDir().mkpath(out_);
    QSettings ini(SystemConfigDialog::IniPath(), QSettings::IniFormat);
    ini.setValue("CONFIG/Language", 1);  // English: no CJK font on a bare X server
    ini.setValue("CONFIG/Split_File_Time", 30);
    ini.setValue("CONFIG/Def_Export_Save_Path", out_);
    Clipvane::MessageHook = [this](int, const QString&, const QString& text) {
      messages_.push_back(text);
      return int(QMessageBox::Yes);
    };
  }
  void TearDown() override {
    Clipvane::SetAutoLoadPendingForTest(false);
    Clipvane::MessageHook = nullptr;
    Clipvane::VolumeSource = nullptr;
  }
  // Clicks into the edit's hour and types keys as a user does.
  static void typeTime(QDateTimeEdit* edit, const char* keys) {
    edit->setFocus();
    edit->setSelectedSection(QDateTimeEdit::HourSection);
    QTest::keyClicks(edit, QString::fromLatin1(keys));
  }
  QTemporaryDir home_;
  QString out_;
  std::vector<QString> messages_;
};

}  // namespace

// 10:30:00 to 10:33:00 typed into the start and end times, in English and in
// Chinese: the edits show them in ASCII digits and the export is of that
// range (its one file named by the typed start, three minutes long).
TEST_F(TypedTimes, ARangeTypedInIsExportedChild) {
  CLIPVANE_UNDER_OTHER_DIGITS();
  const QDate today = QDate::currentDate();
  const QDate day(today.year(), today.month(), std::min(10, today.daysInMonth()));
  zelrecord::TestCardPlan plan;
  plan.channels = 2;
  plan.width = 320;
  plan.height = 180;
  plan.fps = 10;
  zelrecord::TestSegment seg;
  seg.channel = 0;
  seg.codec = 1;
  // The recording starts at 10:30:00 on a key frame, where the export's first file starts.
  seg.start = zelrecord::localTime(day.year(), day.month(), day.day(), 10, 30, 0);
  seg.seconds = 600;
  seg.recordType = 1;
  plan.segments.push_back(seg);
  const QString card = home_.path() + "/card";
  cvtest::makeCard(card, plan);
  Clipvane::VolumeSource = [card] {
    VolumeEntry v;
    v.rootPath = card;
    v.fileSystemType = "vfat";
    return QList<VolumeEntry>{v};
  };
  // In either language of Clipvane's (English, Chinese).
  for (const int language : {1, 0}) {
    SCOPED_TRACE(language);
    {
      QSettings ini(SystemConfigDialog::IniPath(), QSettings::IniFormat);
      ini.setValue("CONFIG/Language", language);
    }
    for (const QString& f : QDir(out_).entryList(QDir::Files)) QFile::remove(out_ + "/" + f);
    messages_.clear();
    Clipvane::SetAutoLoadPendingForTest(true);  // each window loads the card found, as at a start
    Clipvane w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(waitUntil([&] { return !w.m_dataPath.isEmpty(); }, 20000));
    w.m_ui.m_calendar->setSelectedDate(day);
    w.OnCalendarClicked(day);
    ASSERT_EQ(w.m_records.size(), 1u);
    w.m_videoWnd->StopPlay();

    // The day's midnight, then the times typed in.
    w.m_ui.m_dt_StartTime->setDateTime(QDateTime(day, QTime(0, 0)));
    w.m_ui.m_dt_EndTime->setDateTime(QDateTime(day, QTime(0, 0)));
    typeTime(w.m_ui.m_dt_StartTime, "103000");
    typeTime(w.m_ui.m_dt_EndTime, "103300");
    EXPECT_EQ(w.m_ui.m_dt_StartTime->dateTime(), QDateTime(day, QTime(10, 30, 0)))
        << "shown: " << w.m_ui.m_dt_StartTime->text().toStdString();
    EXPECT_EQ(w.m_ui.m_dt_EndTime->dateTime(), QDateTime(day, QTime(10, 33, 0)))
        << "shown: " << w.m_ui.m_dt_EndTime->text().toStdString();
    EXPECT_EQ(w.m_ui.m_dt_StartTime->text(), os::timeText(QDateTime(day, QTime(10, 30, 0)), "yyyy/MM/dd hh:mm:ss"));

    QTest::mouseClick(w.m_ui.m_btn_StartExport, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !w.m_isExporting; }, 60000));
    ASSERT_FALSE(messages_.empty());
    EXPECT_EQ(messages_.back(), Clipvane::tr("Export was successful"));
    const QStringList files = QDir(out_).entryList({"*.mp4"}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 1) << files.join(",").toStdString();
    EXPECT_EQ(files[0], ClipvaneThreadWorkFunc::tr("Gun_Channel_") +
                            os::timeText(QDateTime(day, QTime(10, 30, 0)), "yyyyMMdd_hhmmss") + ".mp4");
    // The reader's range ends one second after the end field.
    const QJsonObject p = cvtest::probe(out_ + "/" + files[0]);
    EXPECT_NEAR(p["format"].toObject()["duration"].toString().toDouble(), 182.0, 1.0) << files[0].toStdString();
  }
}

// The language changed in the settings: the calendar names the months in it
// and the time edits go on reading typed digits, in Chinese and back in English.
TEST_F(TypedTimes, TheWidgetsFollowAChangeOfLanguageChild) {
  CLIPVANE_UNDER_OTHER_DIGITS();
  Clipvane w;
  w.show();
  auto* month = w.m_ui.m_calendar->findChild<QToolButton*>("qt_calendar_monthbutton");
  ASSERT_NE(month, nullptr);
  w.m_ui.m_calendar->setCurrentPage(2026, 12);
  EXPECT_EQ(month->text(), "December");
  const struct {
    int language;
    QLocale names;  // the month names of the language
    const char* keys;
    QTime typed;
  } cases[] = {{0, QLocale(QLocale::Chinese, QLocale::China), "083000", QTime(8, 30)},
               {1, QLocale(QLocale::English, QLocale::UnitedStates), "174512", QTime(17, 45, 12)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    w.OnLanguageChange(c.language);
    // The month the calendar shows (the change turns it to today's), named in the language.
    EXPECT_EQ(month->text(), c.names.standaloneMonthName(w.m_ui.m_calendar->monthShown()));
    const QDate day = w.m_ui.m_dt_StartTime->date();
    w.m_ui.m_dt_StartTime->setTime(QTime(0, 0));
    typeTime(w.m_ui.m_dt_StartTime, c.keys);
    EXPECT_EQ(w.m_ui.m_dt_StartTime->dateTime(), QDateTime(day, c.typed))
        << "shown: " << w.m_ui.m_dt_StartTime->text().toStdString();
  }
}

TEST(TypedTimesUnderOtherDigits, EveryCaseHoldsUnderArabicAndPersianDigits) {
  EXPECT_TRUE(testenv::passesUnderOtherDigits("TypedTimes.*Child"));
}
