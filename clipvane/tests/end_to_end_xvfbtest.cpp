// Under a real X display: Clipvane opens a generated two-channel card,
// previews a day and exports a range; a screenshot of the screen is kept in
// the build folder (clipvane_e2e.png) for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include "app_paths.h"
#include "clipvane_window.h"
#include "cv_test_util.h"
#include "globals.h"
#include "media_watcher.h"
#include "my_calendar.h"
#include "system_config_dialog.h"
#include "video_control_widget.h"
#include "video_widget_rgb.h"
#include "video_wnd.h"


TEST(ClipvaneEndToEnd, OpensACardPreviewsAndExports) {
  QTemporaryDir home;
  clipvane::setAppFolder(home.path());
  clipvane::setSkinFolder(QString(KALMORA_BIN_DIR) + "/Skin/Clipvane/");
  const QString out = home.path() + "/exports";
  QDir().mkpath(out);
  {
    QSettings ini(SystemConfigDialog::IniPath(), QSettings::IniFormat);
    ini.setValue("CONFIG/Language", 1);  // English: no CJK font on a bare X server
    ini.setValue("CONFIG/LogLevel", 2);
    ini.setValue("CONFIG/Split_File_Time", 5);
    ini.setValue("CONFIG/Def_Export_Save_Path", out);
  }
  // Days 3, 9 and 10 of the current month; the preview plays the 10th.
  const QDate today = QDate::currentDate();
  const QDate day(today.year(), today.month(), std::min(10, today.daysInMonth()));
  zelrecord::TestCardPlan cardPlan;
  cardPlan.channels = 2;
  cardPlan.width = 640;
  cardPlan.height = 360;
  cardPlan.fps = 10;
  cardPlan.distinctGops = 2;
  auto seg = [&](int ch, int codec, QDate d, int h, int m, int seconds, uint16_t type) {
    zelrecord::TestSegment s;
    s.channel = ch;
    s.codec = codec;
    s.start = zelrecord::localTime(d.year(), d.month(), d.day(), h, m, 0);
    s.seconds = seconds;
    s.recordType = type;
    return s;
  };
  cardPlan.segments.push_back(seg(0, 1, day, 8, 0, 400, 1));
  cardPlan.segments.push_back(seg(0, 2, day, 13, 0, 120, 2));
  cardPlan.segments.push_back(seg(0, 1, day.addDays(-1), 9, 0, 30, 8));
  cardPlan.segments.push_back(seg(0, 1, day.addDays(-7), 9, 0, 30, 0x80));
  cardPlan.segments.push_back(seg(1, 1, day, 10, 0, 60, 8));
  const QString card = home.path() + "/card";
  cvtest::makeCard(card, cardPlan);

  // What the test hands the window is taken back at its end, however it ends
  // (a later case of this program gets none of it).
  struct Hooks {
    ~Hooks() {
      Clipvane::MessageHook = nullptr;
      Clipvane::VolumeSource = nullptr;
      Clipvane::SetAutoLoadPendingForTest(false);
    }
  } hooks;
  std::vector<QString> messages;
  Clipvane::MessageHook = [&](int, const QString&, const QString& text) {
    messages.push_back(text);
    return int(QMessageBox::Yes);
  };
  // The card shows up as a mounted FAT volume: the scan finds and loads it.
  Clipvane::VolumeSource = [card] {
    VolumeEntry v;
    v.rootPath = card;
    v.fileSystemType = "vfat";
    return QList<VolumeEntry>{v};
  };
  // The window loads the card it finds, as at a start (a case before it in
  // this program may have had its window find one already).
  Clipvane::SetAutoLoadPendingForTest(true);
  Clipvane w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  ASSERT_TRUE(waitUntil([&] { return !w.m_dataPath.isEmpty(); }, 20000))
      << "no card loaded; the window says '" << w.m_ui.m_lb_tips->text().toStdString() << "', devices listed "
      << w.m_ui.comboBox_Device->count();
  EXPECT_EQ(w.m_ui.comboBox_Device->currentText(), card);
  EXPECT_TRUE(w.m_ui.m_calendar->HasRecordDot(day));
  EXPECT_TRUE(w.m_ui.m_calendar->HasRecordDot(day.addDays(-7)));

  w.m_ui.m_calendar->setSelectedDate(day);
  w.OnCalendarClicked(day);
  ASSERT_EQ(w.m_records.size(), 2u);
  // Pictures reach the screen.
  ASSERT_TRUE(waitUntil([&] { return w.m_videoWnd->videoWidget()->shownCount() >= 10; }, 20000));
  QTest::qWait(500);
  const QString shot = QString(KALMORA_BIN_DIR) + "/../clipvane_e2e.png";
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(screen->grabWindow(0).save(shot));
  ASSERT_TRUE(w.grab().save(QString(KALMORA_BIN_DIR) + "/../clipvane_e2e_window.png"));
  std::printf("screenshot: %s\n", QDir::cleanPath(shot).toUtf8().constData());

  // Export 08:00:00 - 08:06:30 with 5-minute files.
  const int start = int(QDateTime(day, QTime(8, 0, 0)).toSecsSinceEpoch());
  w.m_ui.m_dt_StartTime->setDateTime(QDateTime::fromSecsSinceEpoch(start));
  w.m_ui.m_dt_EndTime->setDateTime(QDateTime::fromSecsSinceEpoch(start + 390));
  QTest::mouseClick(w.m_ui.m_btn_StartExport, Qt::LeftButton);
  ASSERT_TRUE(w.m_isExporting);
  ASSERT_TRUE(waitUntil([&] { return !w.m_isExporting; }, 60000));
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "Export was successful");
  const QStringList files = QDir(out).entryList({"*.mp4"}, QDir::Files, QDir::Name);
  // Two-channel card: the gun channel's prefix; a split after 5 min + 4 s.
  ASSERT_EQ(files.size(), 2) << files.join(",").toStdString();
  EXPECT_EQ(files[0], "Gun_Channel_" + QDateTime::fromSecsSinceEpoch(start).toString("yyyyMMdd_hhmmss") + ".mp4");
  // The reader's range ends one second after the end field (08:06:31.9).
  const double expect[2] = {305.0, 392.0 - 302.0};
  for (int i = 0; i < 2; ++i) {
    QJsonObject p = cvtest::probe(out + "/" + files[i]);
    EXPECT_NEAR(p["format"].toObject()["duration"].toString().toDouble(), expect[i], 1.0) << files[i].toStdString();
    bool video = false, audio = false;
    for (const auto& s : p["streams"].toArray()) {
      const QJsonObject o = s.toObject();
      if (o["codec_type"].toString() == "video") {
        video = true;
        EXPECT_EQ(o["codec_name"].toString(), "h264");
        EXPECT_EQ(o["width"].toInt(), 640);
        EXPECT_EQ(o["height"].toInt(), 360);
      } else if (o["codec_type"].toString() == "audio") {
        audio = true;
        EXPECT_EQ(o["codec_name"].toString(), "aac");
      }
    }
    EXPECT_TRUE(video && audio);
  }
  w.m_videoWnd->StopPlay();
}
