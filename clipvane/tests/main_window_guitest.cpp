// The main window with a generated card: loading statuses, the calendar, the
// day query, channel switching, clip mode, the export start checks and the
// texts of the worker's events.
#include <gtest/gtest.h>

#include <memory>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "app_paths.h"
#include "clipvane_window.h"
#include "cv_test_util.h"
#include "globals.h"
#include "media_watcher.h"
#include "my_calendar.h"
#include "my_event.h"
#include "system_config_dialog.h"
#include "video_control_widget.h"
#include "video_wnd.h"
#include "zelrecord/card_writer.h"


namespace {

struct Message {
  int kind;
  QString title, text;
};

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    clipvane::setAppFolder(home.path());
    QSettings ini(SystemConfigDialog::IniPath(), QSettings::IniFormat);
    ini.setValue("CONFIG/Language", 1);
    ini.setValue("CONFIG/LogLevel", 2);
    ini.setValue("CONFIG/Split_File_Time", 30);
    ini.setValue("CONFIG/Def_Export_Save_Path", home.path() + "/exports");
    ini.sync();
    QDir().mkpath(home.path() + "/exports");
    Clipvane::MessageHook = [this](int kind, const QString& title, const QString& text) {
      messages.push_back({kind, title, text});
      return answer;
    };
    Clipvane::VolumeSource = [] { return QList<VolumeEntry>(); };
    g_selectedChannel = 0;
    g_isDualChannel = false;
    w = new Clipvane;
    messages.clear();  // the low-resolution hint of the offscreen screen
  }
  void TearDown() override {
    delete w;
    Clipvane::MessageHook = nullptr;
    Clipvane::VolumeSource = nullptr;
  }
  QString cardDir() const { return home.path() + "/card"; }
  void makeCard(int channels, QDate day) {
    zelrecord::TestCardPlan s;
    s.channels = channels;
    s.width = 160;
    s.height = 96;
    s.fps = 5;
    s.distinctGops = 1;
    auto seg = [&](int ch, int h, int seconds, uint16_t type) {
      zelrecord::TestSegment x;
      x.channel = ch;
      x.start = zelrecord::localTime(day.year(), day.month(), day.day(), h, 0, 0);
      x.seconds = seconds;
      x.recordType = type;
      return x;
    };
    s.segments.push_back(seg(0, 8, 30, 2));
    s.segments.push_back(seg(0, 10, 20, 4));
    if (channels == 2) s.segments.push_back(seg(1, 9, 20, 8));
    cvtest::makeCard(cardDir(), s);
  }
  bool load(const QString& dir) {
    messages.clear();
    w->LoadRecordData(dir);
    return waitUntil([&] {
      for (const auto& m : messages)
        if (m.kind == Clipvane::kModal) return true;
      return !w->m_dataPath.isEmpty();
    }, 20000);
  }
  QStringList texts() const {
    QStringList t;
    for (const auto& m : messages) t << m.text;
    return t;
  }
  QString lastText() const { return messages.empty() ? QString() : messages.back().text; }
  void setRange(int start, int end) {
    w->m_ui.m_dt_StartTime->setDateTime(QDateTime::fromSecsSinceEpoch(start));
    w->m_ui.m_dt_EndTime->setDateTime(QDateTime::fromSecsSinceEpoch(end));
  }

  QTemporaryDir home;
  std::vector<Message> messages;
  int answer = QMessageBox::Yes;
  Clipvane* w = nullptr;
};

const QDate kCardDay = QDate::currentDate().addMonths(-2).addDays(1 - QDate::currentDate().addMonths(-2).day() + 9);

}  // namespace

TEST_F(MainWindow, TitleAndStartState) {
  EXPECT_EQ(w->m_ui.m_lb_title->text(), "Clipvane_1.0.8");
  EXPECT_EQ(w->m_ui.m_lb_tips->text(), "The video card is being automatically detected...");
  EXPECT_EQ(w->m_ui.m_le_ExportSavePath->text(), home.path() + "/exports");
  EXPECT_EQ(w->m_ui.m_pb_ExportProgress->format(), "0.00%");
  EXPECT_TRUE(w->m_ui.m_btn_SwitchGunChannel->isChecked());
  EXPECT_FALSE(w->m_ui.m_btn_SwitchGunChannel->isVisible());
  // No card reader: the scan says so and tries again.
  ASSERT_TRUE(waitUntil([&] { return w->m_ui.m_lb_tips->text() == "The video card was not detected"; }, 5000));
}

// Started from the client's menu with the client's language ("--language"
// and its code), the window speaks it whatever its own setting says:
// Chinese, English, and English for Turkish and Russian, which Clipvane has
// no texts of. From the English client it was all Chinese, its own default.
TEST_F(MainWindow, TheLanguageOfItsStartIsInForceOverItsSetting) {
  const struct {
    const char *code;
    int saved;
    const char *tips;
    int shown;  // the language the settings dialog shows
  } cases[] = {
      {"en", 0, "The video card is being automatically detected...", 1},
      {"zh", 1, "正在自动检测录像卡...", 0},
      {"ru", 0, "The video card is being automatically detected...", 1},
      {"tr", 0, "The video card is being automatically detected...", 1},
  };
  delete w;
  w = nullptr;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.code);
    {
      QSettings ini(SystemConfigDialog::IniPath(), QSettings::IniFormat);
      ini.setValue("CONFIG/Language", c.saved);
      ini.sync();
    }
    ASSERT_TRUE(SystemConfigDialog::SetLanguageOfStart(QString::fromLatin1(c.code)));
    auto window = std::make_unique<Clipvane>();
    EXPECT_EQ(window->m_ui.m_lb_tips->text(), QString::fromUtf8(c.tips));
    EXPECT_EQ(window->m_systemConfigDialog->m_ui.m_cmb_language->currentIndex(), c.shown);
    // The saved setting stays the user's own.
    QSettings ini(SystemConfigDialog::IniPath(), QSettings::IniFormat);
    EXPECT_EQ(ini.value("CONFIG/Language").toInt(), c.saved);
    window.reset();
    // The translator of the run goes with its window: the next one starts clean.
    SystemConfigDialog::SetLanguageOfStart(QString());
  }
  EXPECT_FALSE(SystemConfigDialog::SetLanguageOfStart("de")) << "a code Clipvane does not know";
  w = new Clipvane;
}

// A settings file that cannot be read: the window opens with the defaults and
// says so, in its message box and its error line.
TEST_F(MainWindow, AnUnreadableSettingsFileIsToldAtStart) {
  delete w;
  w = nullptr;
  ASSERT_TRUE(QFile::remove(SystemConfigDialog::IniPath()));
  ASSERT_TRUE(QDir().mkpath(SystemConfigDialog::IniPath()));
  messages.clear();
  w = new Clipvane;
  bool told = false;
  for (const auto& m : messages)
    told = told || (m.kind == Clipvane::kShown && m.text.contains(SystemConfigDialog::IniPath()));
  EXPECT_TRUE(told) << texts().join(" | ").toStdString();
  EXPECT_TRUE(w->m_ui.m_lb_ErrorMessageArea->text().contains(SystemConfigDialog::IniPath()));
  EXPECT_EQ(w->m_ui.m_le_ExportSavePath->text(), home.path() + "/Video/Clipvane/");
}

// The calendar's highlight is on the selected day in either language (their
// weeks start on other days than the calendar's first one).
TEST_F(MainWindow, TheCalendarHighlightsTheSelectedDayInEitherLanguage) {
  auto highlighted = [&] {
    auto* view = w->m_ui.m_calendar->findChild<QTableView*>();
    if (!view) return QString("no view");
    const QModelIndexList cells = view->selectionModel()->selectedIndexes();
    return cells.size() == 1 ? view->model()->data(cells.front()).toString() : QString("%1 cells").arg(cells.size());
  };
  for (int language : {1, 0, 1}) {
    SCOPED_TRACE(language);
    w->OnLanguageChange(language);
    const QDate day = w->m_ui.m_calendar->selectedDate();
    EXPECT_EQ(day, QDate::currentDate());
    EXPECT_EQ(highlighted(), QString::number(day.day()));
  }
}

TEST_F(MainWindow, LoadingStatusesAreReported) {
  QDir().mkpath(home.path() + "/empty");
  ASSERT_TRUE(load(home.path() + "/empty"));
  EXPECT_EQ(lastText(),
            "data load failed, the current directory is not the recording data directory, please select the correct "
            "directory");
  EXPECT_EQ(messages.back().title, "Error");
  EXPECT_EQ(w->m_ui.m_lb_ErrorMessageArea->text(),
            "the current directory is not the recording data directory, please select the correct directory");
  EXPECT_TRUE(w->m_dataPath.isEmpty());

  makeCard(1, kCardDay);
  zelrecord::CardWriter marker(cardDir().toStdString(), 1);
  ASSERT_TRUE(marker.setFormattingMarker(true));
  messages.clear();
  ASSERT_TRUE(load(cardDir()));
  EXPECT_EQ(lastText(), "SD card is being formatted");
  EXPECT_EQ(messages.back().title, "Hint");
  ASSERT_TRUE(marker.setFormattingMarker(false));

  QFile root(cardDir() + "/record.zel");
  ASSERT_TRUE(root.open(QIODevice::ReadWrite));
  root.seek(13);
  root.write("\x7F", 1);
  root.close();
  messages.clear();
  ASSERT_TRUE(load(cardDir()));
  EXPECT_EQ(lastText(), "Recording data status is abnormal");
  EXPECT_TRUE(w->m_dataPath.isEmpty());
}

TEST_F(MainWindow, ACardTurnsTheCalendarToItsMonthWithDots) {
  makeCard(2, kCardDay);
  ASSERT_TRUE(load(cardDir()));
  ASSERT_EQ(w->m_dataPath, cardDir()) << texts().join("|").toStdString();
  EXPECT_TRUE(g_isDualChannel);
  EXPECT_FALSE(w->m_ui.m_btn_SwitchGunChannel->isHidden());
  EXPECT_EQ(w->m_ui.m_calendar->yearShown(), kCardDay.year());
  EXPECT_EQ(w->m_ui.m_calendar->monthShown(), kCardDay.month());
  EXPECT_TRUE(w->m_ui.m_calendar->HasRecordDot(kCardDay));
  EXPECT_FALSE(w->m_ui.m_calendar->HasRecordDot(kCardDay.addDays(1)));
  const QString key = kCardDay.toString("yyyyMM");
  EXPECT_EQ(w->m_monthRecordDays.value(key).size(), 31);

  // The day: records oldest first, the preview plays, the range follows the day.
  w->OnCalendarClicked(kCardDay);
  ASSERT_EQ(w->m_records.size(), 2u);
  EXPECT_LT(w->m_records[0]->startTime, w->m_records[1]->startTime);
  EXPECT_EQ(w->m_records[0]->color, 0xFFFF00);  // type bit 1
  EXPECT_EQ(w->m_records[1]->color, 0x008080);  // type bit 2
  EXPECT_TRUE(w->m_videoWnd->isPlaying());
  EXPECT_EQ(w->m_ui.m_dt_StartTime->dateTime(), QDateTime(kCardDay, QTime(0, 0, 0)));
  EXPECT_EQ(w->m_ui.m_dt_EndTime->dateTime(), QDateTime(kCardDay, QTime(23, 59, 59)));

  // The ball channel: its own segments; a second click changes nothing.
  w->m_ui.m_calendar->setSelectedDate(kCardDay);
  w->On_m_btn_SwitchBallChannel_Clicked();
  EXPECT_EQ(g_selectedChannel.load(), 1);
  EXPECT_FALSE(w->m_ui.m_btn_SwitchGunChannel->isChecked());
  ASSERT_EQ(w->m_records.size(), 1u);
  EXPECT_EQ(w->m_records[0]->color, 0x00FF00);  // channel 1, type bit 3
  auto first = w->m_records[0];
  w->On_m_btn_SwitchBallChannel_Clicked();
  EXPECT_EQ(w->m_records[0], first);
  w->On_m_btn_SwitchGunChannel_Clicked();
  EXPECT_EQ(g_selectedChannel.load(), 0);
}

// Loading a card again (another card, or the same one after the camera's
// disk care removed its oldest days) lists every month anew: a month seen
// before kept the days of what was loaded then, dots on days without records.
TEST_F(MainWindow, ALoadListsEveryMonthAnew) {
  makeCard(1, kCardDay);
  ASSERT_TRUE(load(cardDir()));
  ASSERT_TRUE(w->m_ui.m_calendar->HasRecordDot(kCardDay));

  // The same folder now holds only a day of the month before.
  const QDate earlier = kCardDay.addMonths(-1);
  ASSERT_TRUE(QDir(cardDir()).removeRecursively());
  makeCard(1, earlier);
  ASSERT_TRUE(load(cardDir()));
  ASSERT_EQ(w->m_ui.m_calendar->monthShown(), earlier.month()) << texts().join("|").toStdString();
  EXPECT_TRUE(w->m_ui.m_calendar->HasRecordDot(earlier));

  // Back to the first card's month: nothing recorded there any more.
  w->m_ui.m_calendar->setCurrentPage(kCardDay.year(), kCardDay.month());
  EXPECT_FALSE(w->m_ui.m_calendar->HasRecordDot(kCardDay));
  EXPECT_TRUE(w->m_monthRecordDays.value(kCardDay.toString("yyyyMM")).isEmpty());
  w->OnCalendarClicked(kCardDay);
  EXPECT_TRUE(w->m_records.empty());
}

TEST_F(MainWindow, NoRecordingsInTwoYears) {
  makeCard(1, QDate::currentDate().addYears(-3));
  ASSERT_TRUE(load(cardDir()));
  EXPECT_EQ(lastText(), "No recordings found in the last two years");
  EXPECT_EQ(w->m_ui.m_calendar->monthShown(), QDate::currentDate().month());
}

TEST_F(MainWindow, ClipMode) {
  w->On_m_btn_Clip_Clicked();
  EXPECT_EQ(lastText(),
            "Please select the recording data storage directory first, and wait for the initialization to succeed");
  EXPECT_EQ(messages.back().title, "Tip");
  makeCard(1, kCardDay);
  ASSERT_TRUE(load(cardDir()));
  w->On_m_btn_Clip_Clicked();
  EXPECT_EQ(lastText(), "Please select a date with a video to play first");
  w->OnCalendarClicked(kCardDay);
  w->On_m_btn_Clip_Clicked();
  EXPECT_TRUE(w->m_isClip);
  EXPECT_EQ(w->m_ui.m_btn_Clip->text(), "Unclip");
  EXPECT_EQ(w->m_ui.m_lb_clipTip->text(), "right mouse button press drag");
  const int a = int(QDateTime(kCardDay, QTime(8, 0, 5)).toSecsSinceEpoch());
  w->OnClipSelectTime(a, a + 100);
  EXPECT_EQ(w->m_ui.m_dt_StartTime->dateTime().toSecsSinceEpoch(), a);
  EXPECT_EQ(w->m_ui.m_dt_EndTime->dateTime().toSecsSinceEpoch(), a + 100);
  w->OnCalendarClicked(kCardDay);  // a day click ends clip mode
  EXPECT_FALSE(w->m_isClip);
  EXPECT_EQ(w->m_ui.m_btn_Clip->text(), "Clip");
}

TEST_F(MainWindow, ExportStartChecksInOrder) {
  w->On_m_btn_StartExport_Clicked();
  EXPECT_EQ(lastText(),
            "Please select the recording data storage directory first, and wait for the initialization to succeed");
  makeCard(1, kCardDay);
  ASSERT_TRUE(load(cardDir()));
  messages.clear();

  w->m_ui.m_le_ExportSavePath->clear();
  w->On_m_btn_StartExport_Clicked();
  EXPECT_EQ(lastText(), "Please select the export storage directory first");

  w->m_ui.m_le_ExportSavePath->setText(home.path() + "/typed-by-hand");
  w->On_m_btn_StartExport_Clicked();
  EXPECT_EQ(lastText(), "Recording export save path does not exist");
  EXPECT_EQ(messages.back().title, "Error");
  EXPECT_TRUE(w->m_ui.comboBox_Device->isEnabled());

  w->m_ui.m_le_ExportSavePath->setText(home.path() + "/exports");
  const int s = int(QDateTime(kCardDay, QTime(8, 0, 0)).toSecsSinceEpoch());
  struct Case { int end; const char* text; } refused[] = {
      {s - 1, "Start time cannot be greater than end time"},
      {s, "The export time cannot be less than 10s"},
      {s + 9, "The export time cannot be less than 10s"}};
  for (const auto& c : refused) {
    setRange(s, c.end);
    w->On_m_btn_StartExport_Clicked();
    EXPECT_EQ(lastText(), c.text);
    EXPECT_FALSE(w->m_isExporting);
  }

  QSignalSpy started(w, &Clipvane::sig_StartExpor);
  setRange(s, s + 10);  // exactly 10 s is exported
  w->On_m_btn_StartExport_Clicked();
  ASSERT_EQ(started.count(), 1);
  EXPECT_EQ(started.at(0).at(0).toString(), home.path() + "/exports/");
  EXPECT_EQ(started.at(0).at(1).value<long>(), s);
  EXPECT_EQ(started.at(0).at(2).value<long>(), s + 10);
  EXPECT_EQ(started.at(0).at(3).value<long>(), 1800);
  EXPECT_EQ(started.at(0).at(6).toInt(), w->m_exportNumber);
  EXPECT_TRUE(w->m_isExporting);
  EXPECT_EQ(w->m_ui.m_btn_StartExport->text(), "Stop Export");
  EXPECT_FALSE(w->m_ui.m_btn_Clip->isEnabled());
  EXPECT_FALSE(w->m_ui.comboBox_Device->isEnabled());

  // The export runs against the card and ends by itself.
  ASSERT_TRUE(waitUntil([&] { return !w->m_isExporting; }, 30000));
  EXPECT_EQ(lastText(), "Export was successful");
  EXPECT_EQ(w->m_ui.m_pb_ExportProgress->format(), "100.00%");
  EXPECT_EQ(QDir(home.path() + "/exports").entryList({"*.mp4"}).size(), 1);
  EXPECT_TRUE(w->m_ui.m_btn_Clip->isEnabled());
}

// A part file an earlier export left unfinished (no export holds it, and it
// has not changed for a while) is told when the next export into the folder
// starts; it is kept byte for byte, and the export goes on beside it.
TEST_F(MainWindow, AnUnfinishedExportsPartFileIsToldAndKept) {
  makeCard(1, kCardDay);
  ASSERT_TRUE(load(cardDir()));
  const QString left = home.path() + "/exports/20200101_080000.mp4.part";
  {
    QFile f(left);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("fragments");
  }
  const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
  {
    QFile f(left);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.setFileTime(hourAgo, QFileDevice::FileModificationTime));
  }
  const int s = int(QDateTime(kCardDay, QTime(8, 0, 0)).toSecsSinceEpoch());
  setRange(s, s + 10);
  messages.clear();
  w->On_m_btn_StartExport_Clicked();
  ASSERT_TRUE(w->m_isExporting);
  EXPECT_TRUE(w->m_ui.m_lb_ErrorMessageArea->text().startsWith(
      "An earlier export into this folder ended before it was finished: 20200101_080000.mp4.part."))
      << w->m_ui.m_lb_ErrorMessageArea->text().toStdString();
  ASSERT_TRUE(waitUntil([&] { return !w->m_isExporting; }, 30000));
  EXPECT_EQ(lastText(), "Export was successful");
  QFile f(left);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("fragments"));
}

// A card that shows up while an export runs is listed, not loaded: the first
// card found is loaded by itself, and loading closes the record data the
// export reads (its reader released, the export stalled with its file cut).
TEST_F(MainWindow, ACardFoundDuringAnExportIsListedNotLoaded) {
  makeCard(1, kCardDay);
  ASSERT_TRUE(load(cardDir()));
  w->m_isExporting = true;  // as if an export ran
  Clipvane::SetAutoLoadPendingForTest(true);
  messages.clear();
  const QString other = home.path() + "/other-card";
  w->OnUpdateFatDrives({other});
  EXPECT_EQ(w->m_ui.comboBox_Device->currentText(), other);
  EXPECT_EQ(w->m_dataPath, cardDir());
  EXPECT_TRUE(messages.empty()) << texts().join(" | ").toStdString();
  int status = 0;
  RecLibGetStatus(&status, nullptr, nullptr, nullptr);
  EXPECT_EQ(status, ZELREC_STATUS_READY);
  w->m_isExporting = false;
  Clipvane::SetAutoLoadPendingForTest(false);
}

TEST_F(MainWindow, StopQuestionWhileExporting) {
  makeCard(1, kCardDay);
  ASSERT_TRUE(load(cardDir()));
  w->m_isExporting = true;  // as if an export ran
  QSignalSpy stop(w, &Clipvane::sig_StopExpor);
  answer = QMessageBox::No;
  w->On_m_btn_StartExport_Clicked();
  EXPECT_EQ(lastText(), "Are you sure you want to stop exporting?");
  EXPECT_TRUE(w->m_isExporting);
  EXPECT_EQ(stop.count(), 0);
  w->On_m_btn_close_Clicked();
  EXPECT_EQ(lastText(), "Exporting, stop exporting and exit?");
  EXPECT_EQ(stop.count(), 0);
  answer = QMessageBox::Yes;
  w->On_m_btn_StartExport_Clicked();
  EXPECT_FALSE(w->m_isExporting);
  EXPECT_EQ(stop.count(), 1);
}

TEST_F(MainWindow, WorkerEventTextsAndProgress) {
  makeCard(1, kCardDay);
  ASSERT_TRUE(load(cardDir()));
  w->m_exportStartTime = 1000;
  w->m_exportEndTime = 2000;
  auto post = [&](int type, int p) {
    QCoreApplication::postEvent(w, new MyEvent(type, 0, p));
    QCoreApplication::sendPostedEvents(w);
  };
  w->m_isExporting = true;
  struct Case { int t; const char* format; int value; } progress[] = {
      {995, "0.00%", 0}, {1500, "50.00%", 5000}, {2000, "99.99%", 9999}, {2500, "99.99%", 9999}};
  for (const auto& c : progress) {
    post(MYEVENT_PROGRESS, c.t);
    EXPECT_EQ(w->m_ui.m_pb_ExportProgress->format(), c.format) << c.t;
    EXPECT_EQ(w->m_ui.m_pb_ExportProgress->value(), c.value) << c.t;
  }
  QSignalSpy seek(w, &Clipvane::sig_ExporSeek);
  post(MYEVENT_SPLIT, 1234);
  ASSERT_EQ(seek.count(), 1);
  EXPECT_EQ(seek.at(0).at(0).value<long>(), 1234);

  struct Failure { int type; const char* text; } failures[] = {
      {MYEVENT_DATA_ERROR, "Data error, export end"},
      {MYEVENT_NO_DATA, "There is no recording data in the current time interval"},
      {MYEVENT_CREATE_FAILED, "MP4 file creation failed, export stopped"},
      {MYEVENT_WRITE_FAILED,
       "Failed to write MP4 file, stop exporting, please confirm whether the data is damaged or the space is enough"}};
  for (const auto& f : failures) {
    w->m_isExporting = true;
    post(f.type, 0);
    EXPECT_FALSE(w->m_isExporting) << f.type;
    EXPECT_EQ(lastText(), f.text);
    EXPECT_EQ(messages.back().title, "Error");
    EXPECT_EQ(w->m_ui.m_lb_ErrorMessageArea->text(), f.text);
  }
  // An event of an export already stopped is stale: ignored.
  const size_t n = messages.size();
  post(MYEVENT_END, 0);
  EXPECT_EQ(messages.size(), n);
}

TEST_F(MainWindow, AFailedPreviewIsReportedNotShownAsPlaying) {
  makeCard(1, kCardDay);
  ASSERT_TRUE(load(cardDir()));
  w->OnCalendarClicked(kCardDay);
  RecLibUninit();  // the next start cannot open a reader
  w->m_videoWnd->StopPlay();
  w->m_videoWnd->StartPlay(1000, 2000);
  ASSERT_TRUE(waitUntil([&] { return lastText() == "Playback error"; }, 5000));
  ASSERT_TRUE(waitUntil([&] { return !w->m_videoWnd->controlWidget()->m_btn_Play->isChecked(); }, 5000));
}

// The end or error of a preview that was stopped, arriving once the next
// preview runs (the window is busy while it changes the day), is not taken for
// the new preview's: it is neither paused nor reported as failed for it.
TEST_F(MainWindow, TheEndOrErrorOfAStoppedPreviewIsNotTakenForTheNextOne) {
  makeCard(1, kCardDay);
  ASSERT_TRUE(load(cardDir()));
  w->OnCalendarClicked(kCardDay);
  w->OnCalendarClicked(kCardDay);  // the day again: the first preview is stopped, the next one runs
  VideoWnd* v = w->m_videoWnd;
  ASSERT_TRUE(v->isPlaying());
  const int running = v->playNumber();
  QSignalSpy error(v, &VideoWnd::sig_PlayError);
  auto post = [&](int type, int playId) {
    auto* ev = new MyEvent(type, 0, 0);
    ev->m_playId = playId;
    QCoreApplication::postEvent(v, ev);
    QCoreApplication::sendPostedEvents(v);
  };
  messages.clear();
  post(MYEVENT_DATA_ERROR, running - 1);
  post(MYEVENT_END, running - 1);
  EXPECT_EQ(error.count(), 0);
  EXPECT_TRUE(messages.empty()) << texts().join(" | ").toStdString();
  EXPECT_FALSE(v->playEndTimer()->isActive()) << "the new preview is to pause for the old one's end";
  EXPECT_TRUE(v->controlWidget()->m_btn_Play->isChecked());
  post(MYEVENT_DATA_ERROR, running);  // its own error is taken
  EXPECT_EQ(error.count(), 1);
  ASSERT_TRUE(waitUntil([&] { return !v->controlWidget()->m_btn_Play->isChecked(); }, 5000));
}

// An event of a stopped export that arrives once the next export runs is not
// taken for the new one's: no success, no seek, no failure for it.
TEST_F(MainWindow, EventsOfAStoppedExportAreNotTakenForTheNextOne) {
  makeCard(1, kCardDay);
  ASSERT_TRUE(load(cardDir()));
  QSignalSpy seek(w, &Clipvane::sig_ExporSeek);
  QSignalSpy stop(w, &Clipvane::sig_StopExpor);
  w->m_exportStartTime = 1000;
  w->m_exportEndTime = 2000;
  w->m_isExporting = true;
  w->m_exportNumber = 2;  // export 1 was stopped, export 2 runs
  messages.clear();
  auto post = [&](int type, int p, int exportId) {
    auto* ev = new MyEvent(type, 0, p);
    ev->m_exportId = exportId;
    QCoreApplication::postEvent(w, ev);
    QCoreApplication::sendPostedEvents(w);
  };
  for (int type : {MYEVENT_PROGRESS, MYEVENT_SPLIT, MYEVENT_END, MYEVENT_WRITE_FAILED, MYEVENT_NO_DATA}) {
    post(type, 1500, 1);
    EXPECT_TRUE(w->m_isExporting) << type;
  }
  EXPECT_EQ(seek.count(), 0);
  EXPECT_EQ(stop.count(), 0);
  EXPECT_TRUE(messages.empty()) << texts().join(" | ").toStdString();
  EXPECT_EQ(w->m_ui.m_pb_ExportProgress->value(), 0);
  post(MYEVENT_END, 0, 2);  // its own export's end is taken
  EXPECT_FALSE(w->m_isExporting);
  EXPECT_EQ(lastText(), "Export was successful");
}
