// The recording schedule page on its real widgets: the week table and its
// modes, the channel table, starting and stopping, the strategy and channel
// edits, a removed device, group recording and the forced stop.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QRadioButton>
#include <QStandardItem>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

#include <ctime>
#include <thread>

#include "testenv/clock_zone.h"
#include "testenv/text_fit.h"
#include "recording/add_strategy_dlg.h"
#include "recording/record_add_devices_dlg.h"
#include "recording/record_advance_config_dlg.h"
#include "widgets/time_range_ctrl.h"
#include "record_schedule_test_support.h"
#include "refusing_database.h"

using namespace rst;
using namespace recscheme;

namespace {

using SchedulePage = PageTest;

void setWeek(RecordScheme &s, std::initializer_list<std::initializer_list<RecordTimeSpan>> days) {
  int d = 0;
  for (auto &spans : days) {
    RecordDaySchedule &day = s.weekSchedule[d++];
    std::memset(&day, 0, sizeof day);
    for (const RecordTimeSpan &sp : spans) day.spans[day.iSpanCount++] = sp;
  }
}

QString checkedMode(RecordSchedule &p) {
  for (const char *name : {"btn_every_day", "btn_work_day", "btn_custom"})
    if (p.findChild<QRadioButton *>(name)->isChecked()) return name;
  return "none";
}

// The spans of day d as "start-end" texts.
QStringList spans(const RecordScheme &s, int d) {
  QStringList out;
  for (int i = 0; i < s.weekSchedule[d].iSpanCount; ++i)
    out << QString("%1-%2").arg(s.weekSchedule[d].spans[i].startMinute).arg(s.weekSchedule[d].spans[i].endMinute);
  return out;
}

TEST_F(SchedulePage, TheStoredWeekChoosesTheMode) {
  const RecordTimeSpan all{0, 1440}, work{480, 1080}, morning{540, 720};
  struct Case {
    const char *what;
    std::function<void(RecordScheme &)> week;
    const char *mode;
  };
  const Case cases[] = {
      {"one whole span a day", [&](RecordScheme &s) { setWeek(s, {{all}, {all}, {all}, {all}, {all}, {all}, {all}}); },
       "btn_every_day"},
      {"weekdays 08:00 to 18:00", [&](RecordScheme &s) { setWeek(s, {{work}, {work}, {work}, {work}, {work}, {}, {}}); },
       "btn_work_day"},
      {"weekdays inside office hours",
       [&](RecordScheme &s) { setWeek(s, {{morning}, {morning}, {morning}, {morning}, {morning}, {}, {}}); },
       "btn_work_day"},
      {"and a Saturday span",
       [&](RecordScheme &s) { setWeek(s, {{work}, {work}, {work}, {work}, {work}, {work}, {}}); }, "btn_custom"},
      {"a weekday with two spans",
       [&](RecordScheme &s) { setWeek(s, {{work, work}, {work}, {work}, {work}, {work}, {}, {}}); }, "btn_custom"},
      {"an empty weekday", [&](RecordScheme &s) { setWeek(s, {{work}, {}, {work}, {work}, {work}, {}, {}}); },
       "btn_custom"},
  };
  makePage();
  for (const Case &c : cases) {
    RecordScheme s = scheme("Default Strategy");
    c.week(s);
    page->showScheme(&s);
    EXPECT_EQ(checkedMode(*page), c.mode) << c.what;
    const bool custom = std::string(c.mode) == "btn_custom";
    for (int d = 0; d < 7; ++d) EXPECT_EQ(page->dayControl(d)->isEnabled(), custom) << c.what << " day " << d;
  }
}

TEST_F(SchedulePage, SavingTheWeekTableStoresWhatItShows) {
  makePage();
  RecordSchedule &p = *page;
  auto saved = [&] {
    p.timeSaveButton()->click();
    return stored("Default Strategy");
  };
  // An unchanged table is stored unchanged, in memory and in the database.
  RecordScheme s = scheme("Default Strategy");
  setWeek(s, {{{600, 606}, {1000, 1440}}, {{0, 1440}}, {}, {{480, 1080}}, {}, {}, {{1, 2}}});
  schemes().updateRecordScheme(&s);
  p.showSchemeByName("Default Strategy");
  RecordScheme back = saved();
  for (int d = 0; d < 6; ++d) EXPECT_EQ(spans(back, d), spans(s, d)) << d;
  EXPECT_TRUE(spans(back, 6).isEmpty()) << "a span under three minutes cannot be shown, so it is not kept";
  EXPECT_EQ(spans(scheme("Default Strategy"), 0), spans(s, 0));

  p.findChild<QRadioButton *>("btn_work_day")->click();
  back = saved();
  for (int d = 0; d < 5; ++d) EXPECT_EQ(spans(back, d), QStringList{"480-1080"}) << d;
  EXPECT_EQ(back.weekSchedule[5].iSpanCount, 0);
  EXPECT_EQ(back.weekSchedule[6].iSpanCount, 0);

  p.findChild<QRadioButton *>("btn_every_day")->click();
  back = saved();
  for (int d = 0; d < 7; ++d) EXPECT_EQ(spans(back, d), QStringList{"0-1440"}) << d;

  // Drawn ranges: 10:00:00-10:59:59 and 10:00:30-10:05:10 and one to 23:59:30.
  p.findChild<QRadioButton *>("btn_custom")->click();
  TimeRangeCtrl *mon = p.dayControl(0);
  mon->clearTimeRanges();
  auto range = [mon](int h1, int m1, int s1, int h2, int m2, int s2) {
    auto r = std::make_shared<_TimeRangeRecord>();
    r->start = static_cast<uint64_t>(mon->timeToSecs(h1, m1, s1));
    r->end = static_cast<uint64_t>(mon->timeToSecs(h2, m2, s2));
    mon->addTimeRange(r);
  };
  range(10, 0, 0, 10, 59, 59);
  range(12, 0, 30, 12, 5, 10);
  range(23, 0, 0, 23, 59, 30);
  back = saved();
  EXPECT_EQ(spans(back, 0), (QStringList{"600-660", "720-726", "1380-1440"}));
}

using testenv::ClockZone;

// The week table is minutes of the wall clock: the same on the days the clock
// zone moves the clock as on any other (a table built on such a day lost or
// gained an hour, and a stored one showed shifted by it).
TEST_F(SchedulePage, TheWeekTableIsTheSameOnDaysTheClockChanges) {
  struct Day {
    const char *zone;
    QDate date;
  };
  const Day days[] = {
      {"Europe/Berlin", QDate(2026, 3, 29)},     {"Europe/Berlin", QDate(2026, 10, 25)},
      {"America/New_York", QDate(2026, 3, 8)},   {"America/New_York", QDate(2026, 11, 1)},
  };
  makePage();
  RecordSchedule &p = *page;
  for (const Day &day : days) {
    SCOPED_TRACE(std::string(day.zone) + " " + day.date.toString(Qt::ISODate).toStdString());
    ClockZone zone(day.zone);
    ASSERT_NE(QDateTime(day.date, QTime(0, 0)).secsTo(QDateTime(day.date.addDays(1), QTime(0, 0))), 86400)
        << "not a day on which the clock changes";
    for (int d = 0; d < 7; ++d) p.dayControl(d)->setDay(day.date);
    auto saved = [&] {
      p.timeSaveButton()->click();
      return stored("Default Strategy");
    };
    p.findChild<QRadioButton *>("btn_every_day")->click();
    RecordScheme back = saved();
    for (int d = 0; d < 7; ++d) EXPECT_EQ(spans(back, d), QStringList{"0-1440"}) << d;
    p.findChild<QRadioButton *>("btn_work_day")->click();
    back = saved();
    for (int d = 0; d < 5; ++d) EXPECT_EQ(spans(back, d), QStringList{"480-1080"}) << d;

    // A stored table, the hour the clock skips or repeats included, shows at
    // its own times and is stored again unchanged.
    RecordScheme s = scheme("Default Strategy");
    setWeek(s, {{{120, 180}}, {{0, 1440}}, {{150, 200}, {1380, 1440}}, {}, {}, {}, {{60, 1080}}});
    schemes().updateRecordScheme(&s);
    p.showSchemeByName("Default Strategy");
    TimeRangeCtrl *mon = p.dayControl(0);
    ASSERT_EQ(mon->timeRanges().size(), 1u);
    EXPECT_EQ(static_cast<qint64>(mon->timeRanges()[0]->start), mon->timeToSecs(2, 0, 0));
    EXPECT_EQ(static_cast<qint64>(mon->timeRanges()[0]->end), mon->timeToSecs(2, 59, 59));
    back = saved();
    for (int d = 0; d < 7; ++d) EXPECT_EQ(spans(back, d), spans(s, d)) << d;
  }
}

TEST_F(SchedulePage, CustomBringsBackTheStoredTableAndModesChangeOnlyTheControls) {
  RecordScheme s = scheme("Default Strategy");
  setWeek(s, {{{60, 120}}, {}, {}, {}, {}, {}, {}});
  schemes().updateRecordScheme(&s);
  makePage();
  EXPECT_EQ(checkedMode(*page), "btn_custom");
  page->findChild<QRadioButton *>("btn_every_day")->click();
  EXPECT_EQ(page->dayControl(3)->timeRanges().size(), 1u);
  EXPECT_EQ(spans(scheme("Default Strategy"), 3), QStringList{}) << "nothing stored without Save";
  page->findChild<QRadioButton *>("btn_custom")->click();
  EXPECT_TRUE(page->dayControl(3)->timeRanges().empty());
  ASSERT_EQ(page->dayControl(0)->timeRanges().size(), 1u);
  EXPECT_EQ(static_cast<qint64>(page->dayControl(0)->timeRanges()[0]->end),
            page->dayControl(0)->dayStartSecs() + 120 * 60 - 1);
  EXPECT_TRUE(page->dayControl(0)->isEnabled());
}

TEST_F(SchedulePage, ChannelTableShowsFiveToARowNamedThroughTheRegistry) {
  addNvr("NVR1", "Yard", 12);
  addCamera("CAM1", "Door");
  QList<ORV_DEV_INFO *> devs;
  for (int c = 1; c <= 10; ++c) devs << record(QString("NVR1-CH-%1").arg(c));
  devs << record("CAM1");
  RecordScheme s = addScheme("Twelve", devs);
  ORV_DEV_INFO ghost;
  std::strcpy(ghost.devId, "GONE7");
  ghost.channelNo = 3;
  ASSERT_TRUE(appendDevice(&s, &ghost));
  schemes().updateRecordScheme(&s);
  makePage();
  page->showSchemeByName("Twelve");
  QTableWidget *t = page->deviceTable();
  ASSERT_EQ(t->rowCount(), 3);
  EXPECT_EQ(t->item(0, 0)->text(), "Yard_Channel 1");
  EXPECT_EQ(t->item(1, 4)->text(), "Yard_Channel 10");
  EXPECT_EQ(t->item(2, 0)->text(), "Door");
  EXPECT_EQ(t->item(2, 1)->text(), "GONE7_CH_3");
  EXPECT_EQ(t->item(2, 2), nullptr);
  for (int k = 0; k < 12; ++k) EXPECT_EQ(t->item(k / 5, k % 5)->data(Qt::UserRole).toInt(), k);
}

// No drive with more than 5 GiB free: a new strategy gets no storage path, and
// the page says why it cannot record and how to add a path.
TEST_F(SchedulePage, AStrategyWithoutAStoragePathSaysWhyItRecordsNothing) {
  const QString small = root;
  schemes().setStorageProvider([small] { return std::vector<StorageCandidate>{{small, true, true, 4}}; });
  ORV_DEV_INFO *cam = addCamera("CAM1", "Door");
  addScheme("Small disk", {cam});
  ASSERT_EQ(scheme("Small disk").iStoragePathCount, 0);
  schemes().setStorageProvider([small] { return std::vector<StorageCandidate>{{small, true, true, 100}}; });
  addScheme("Big disk", {cam});
  ASSERT_EQ(scheme("Big disk").iStoragePathCount, 1);
  makePage();
  page->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
  QLabel *hint = page->storageHint();
  ASSERT_NE(hint, nullptr);
  clickStrategy("Small disk");
  EXPECT_TRUE(hint->isVisible());
  EXPECT_TRUE(hint->text().contains("no video save path")) << hint->text().toStdString();
  EXPECT_TRUE(hint->text().contains("5 GB")) << hint->text().toStdString();
  EXPECT_TRUE(hint->text().contains("\"Configuration\"")) << "names the button that adds a path: " << hint->text().toStdString();
  // The whole text shows: it wraps inside the page instead of being cut.
  EXPECT_LE(hint->geometry().right(), page->width());
  EXPECT_GE(hint->height(), hint->heightForWidth(hint->width()));
  clickStrategy("Big disk");
  EXPECT_FALSE(hint->isVisible());
  // A path added (by the Configuration dialog): the hint goes.
  RecordScheme s = scheme("Small disk");
  ASSERT_TRUE(setStoragePaths(&s, {root}));
  schemes().updateRecordScheme(&s);
  clickStrategy("Small disk");
  EXPECT_FALSE(hint->isVisible());
}

// Strategies that cannot be read are said so above the tree, where they
// would be listed, in a text that shows whole; a list that reads again
// takes the text away.
TEST_F(SchedulePage, StrategiesThatCannotBeReadAreToldAboveTheTree) {
  addScheme("Night");
  makePage();
  ASSERT_NE(page->unreadHint(), nullptr);
  EXPECT_FALSE(page->unreadHint()->isVisibleTo(page.get()));
  page.reset();
  const std::string path = dir.filePath("Kalmora.db").toStdString();
  ASSERT_EQ(cms_db_uninit(), 0);
  QFile::copy(QString::fromStdString(path), dir.filePath("whole.db"));
  // Damaged once open (a file damaged before is refused by the open itself).
  ASSERT_EQ(cms_db_init(path.c_str(), CMS_DB_MODE_CREATE), 0);
  ASSERT_TRUE(damageLastSchemeRow(path));
  schemes().loadRecordSchemes();
  {
    ModalAnswerer answer;
    makePage();
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    EXPECT_TRUE(answer.texts.isEmpty()) << "told on the page, without a box";
  }
  QLabel *hint = page->unreadHint();
  EXPECT_TRUE(hint->isVisible());
  EXPECT_TRUE(hint->text().startsWith("The stored recording strategies could not be read"))
      << hint->text().toStdString();
  EXPECT_TRUE(hint->text().contains("default strategy for this session only")) << hint->text().toStdString();
  EXPECT_GE(hint->height(), hint->heightForWidth(hint->width())) << "the whole text shows";
  EXPECT_EQ(page->rootItem()->rowCount(), 1);
  if (qEnvironmentVariableIsSet("GRAB_DIR"))  // for a look by eye
    page->grab().save(qEnvironmentVariable("GRAB_DIR") + QStringLiteral("/schedule_unread.png"));

  // A new login reads the strategies again, whole this time.
  ASSERT_EQ(cms_db_uninit(), 0);
  QFile::remove(QString::fromStdString(path));
  QFile::remove(QString::fromStdString(path) + "-wal");
  QFile::remove(QString::fromStdString(path) + "-shm");
  ASSERT_TRUE(QFile::copy(dir.filePath("whole.db"), QString::fromStdString(path)));
  ASSERT_EQ(cms_db_init(path.c_str(), CMS_DB_MODE_CREATE), 0);
  page->reloadStrategies();
  EXPECT_FALSE(hint->isVisible());
  EXPECT_EQ(page->rootItem()->rowCount(), 2);
}

// The default strategy's tree item shows its name in the user's language; the
// strategy keeps its stored name and the page still finds it by that name.
TEST_F(SchedulePage, TheDefaultStrategyIsShownTranslatedAndFoundByItsStoredName) {
  QTranslator zh;
  ASSERT_TRUE(zh.load(QStringLiteral(KALMORA_BIN_DIR "/translations/kalmora_zh.qm")));
  QCoreApplication::installTranslator(&zh);
  makePage();
  QCoreApplication::removeTranslator(&zh);
  QStandardItem *root = page->rootItem();
  QStandardItem *shown = nullptr;
  for (int r = 0; root && r < root->rowCount(); ++r)
    if (root->child(r)->data(Qt::UserRole + 1).toString() == "Default Strategy") shown = root->child(r);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->text(), QString::fromUtf8("\u9ed8\u8ba4\u7b56\u7565"));
  EXPECT_TRUE(page->selectScheme("Default Strategy"));
  EXPECT_EQ(page->strategyTree()->currentIndex(), shown->index());
  EXPECT_TRUE(schemes().hasRecordScheme("Default Strategy"));
}

// Pictures of the storage hint and the translated default strategy in each
// language, for a look by eye (GRAB_DIR).
TEST_F(SchedulePage, PicturesOfTheStorageHintWhenAsked) {
  if (!qEnvironmentVariableIsSet("GRAB_DIR")) GTEST_SKIP() << "GRAB_DIR not set";
  const QString small = root;
  schemes().setStorageProvider([small] { return std::vector<StorageCandidate>{{small, true, true, 4}}; });
  addScheme("Small disk", {addCamera("CAM1", "Door")});
  RecordScheme away = addScheme("Away", {addCamera("CAM2", "Hall")}, true);
  setStoragePaths(&away, {dir.filePath("unplugged")});
  schemes().updateRecordScheme(&away);
  for (const char *lang : {"zh", "en", "turkey", "ru"}) {
    QTranslator t;
    ASSERT_TRUE(t.load(QStringLiteral(KALMORA_BIN_DIR "/translations/kalmora_%1.qm").arg(lang)));
    QCoreApplication::installTranslator(&t);
    makePage();
    page->resize(980, 640);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    clickStrategy("Small disk");
    QApplication::processEvents();
    page->grab().save(qEnvironmentVariable("GRAB_DIR") + QStringLiteral("/schedule_hint_%1.png").arg(lang));
    clickStrategy("Away");
    QApplication::processEvents();
    page->grab().save(qEnvironmentVariable("GRAB_DIR") + QStringLiteral("/schedule_not_started_%1.png").arg(lang));
    page.reset();
    QCoreApplication::removeTranslator(&t);
  }
}

// In every language, at the page's least size, the week table shows its hour
// labels whole below the ticks (they were cut at the bottom, and ran
// together in Russian) and the page's texts fit their widgets.
TEST_F(SchedulePage, TheWeekTableAndTheButtonsShowTheirTextsWholeInEveryLanguage) {
  for (const char *lang : {"zh", "en", "turkey", "ru"}) {
    SCOPED_TRACE(lang);
    QTranslator t;
    ASSERT_TRUE(t.load(QStringLiteral(KALMORA_BIN_DIR "/translations/kalmora_%1.qm").arg(lang)));
    QCoreApplication::installTranslator(&t);
    makePage();
    page->resize(page->minimumSizeHint().expandedTo(QSize(980, 640)));
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    for (int d = 0; d < 7; ++d) {
      TimeRangeCtrl *day = page->dayControl(d);
      const QFontMetrics fm(day->font());
      EXPECT_GE(day->height(), TimeRangeCtrl::kLongTick + fm.height()) << "day " << d;
      const auto labels = TimeRangeCtrl::hourLabels(day->width(), fm);
      for (size_t i = 1; i < labels.size(); ++i)
        EXPECT_GT(labels[i].left, labels[i - 1].left + labels[i - 1].width) << "day " << d;
    }
    const QStringList cut = testenv::cutTexts(page.get());
    EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
    page.reset();
    QCoreApplication::removeTranslator(&t);
  }
}

TEST_F(SchedulePage, TheOnButtonChecksAndThenStartsOrStops) {
  ORV_DEV_INFO *cam = addCamera("CAM1", "Door");
  struct Case {
    const char *what;
    std::function<void(RecordScheme &)> prepare;
    QString message;
  };
  const Case refusals[] = {
      {"no channel", [](RecordScheme &) {}, "Please add at least one device"},
      {"no storage root",
       [&](RecordScheme &s) {
         appendDevice(&s, cam);
         s.iStoragePathCount = 0;
       },
       "Please add at least one video save path"},
      {"no root can be made",
       [&](RecordScheme &s) {
         appendDevice(&s, cam);
         QFile blocker(dir.filePath("file"));
         ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
         setStoragePaths(&s, {dir.filePath("file") + "/below"});
       },
       "No available disk, please configure the disk"},
  };
  makePage();
  for (const Case &c : refusals) {
    RecordScheme s = scheme("Default Strategy");
    std::memset(s.devs, 0, sizeof s.devs);
    s.iDevCount = 0;
    setStoragePaths(&s, {root});
    c.prepare(s);
    schemes().updateRecordScheme(&s);
    page->showScheme(&s);
    ModalAnswerer answer;
    page->onButton()->click();
    EXPECT_EQ(answer.texts, QStringList{c.message}) << c.what;
    EXPECT_FALSE(engine().isRecordScheduleRunning("Default Strategy")) << c.what;
    EXPECT_EQ(page->onButton()->text(), "Start") << c.what;
  }

  // A first root that cannot be made and a second that exists: it starts.
  RecordScheme s = scheme("Default Strategy");
  setStoragePaths(&s, {dir.filePath("file") + "/below", root});
  schemes().updateRecordScheme(&s);
  QStringList told;
  RecordSchedule::setStrategyStateListener(
      [&told](const QString &n, bool on) { told << QString("%1:%2").arg(n).arg(on); });
  page->onButton()->click();
  EXPECT_TRUE(engine().isRecordScheduleRunning("Default Strategy"));
  EXPECT_EQ(page->onButton()->text(), "Stop");
  EXPECT_EQ(stored("Default Strategy").iTurnOn, 1);
  page->onButton()->click();
  EXPECT_FALSE(engine().isRecordScheduleRunning("Default Strategy"));
  EXPECT_EQ(page->onButton()->text(), "Start");
  EXPECT_EQ(stored("Default Strategy").iTurnOn, 0);
  EXPECT_EQ(told, (QStringList{"Default Strategy:1", "Default Strategy:0"}));
}

TEST_F(SchedulePage, BuildingThePageStartsOnlyWhatCanRecord) {
  ORV_DEV_INFO *cam = addCamera("CAM1", "Door");
  ORV_DEV_INFO *cam2 = addCamera("CAM2", "Hall");
  RecordScheme a = addScheme("OnReady", {cam}, true);
  RecordScheme b = addScheme("OnEmpty", {}, true);
  RecordScheme c = addScheme("OnNoRoot", {cam2}, true);
  setStoragePaths(&c, {});
  schemes().updateRecordScheme(&c);
  RecordScheme d = addScheme("Off", {}, false);
  (void)a;
  (void)b;
  (void)d;
  ModalAnswerer answer;
  makePage();
  EXPECT_TRUE(answer.texts.isEmpty()) << "nothing is reported at start-up";
  EXPECT_TRUE(engine().isRecordScheduleRunning("OnReady"));
  EXPECT_TRUE(page->isMarkedRunning("OnReady"));
  for (const char *n : {"OnEmpty", "OnNoRoot", "Off", "Default Strategy"})
    EXPECT_FALSE(engine().isRecordScheduleRunning(n)) << n;
  EXPECT_EQ(stored("OnEmpty").iTurnOn, 1) << "a strategy not started stays switched on";

  // One item per strategy, also after a second load; the shown one is current.
  QStandardItem *root = page->rootItem();
  ASSERT_EQ(root->rowCount(), 5);
  page->loadSchemes();
  EXPECT_EQ(root->rowCount(), 5);
  EXPECT_EQ(page->currentSchemeName(), "Default Strategy");
  EXPECT_EQ(page->strategyTree()->currentIndex().data().toString(), "Default Strategy");
  EXPECT_EQ(page->onButton()->text(), "Start");
}

// A strategy left switched on that the start cannot start (its only save
// path is an unplugged drive) says so where it is shown, without a modal
// box at start-up, until it is started.
TEST_F(SchedulePage, ASwitchedOnStrategyTheStartCouldNotStartSaysSo) {
  ORV_DEV_INFO *cam = addCamera("CAM1", "Door");
  ORV_DEV_INFO *cam2 = addCamera("CAM2", "Hall");
  RecordScheme away = addScheme("Away", {cam}, true);
  const QString unplugged = dir.filePath("unplugged");
  setStoragePaths(&away, {unplugged});
  schemes().updateRecordScheme(&away);
  addScheme("Ready", {cam2}, true);
  ModalAnswerer answer;
  makePage();
  page->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
  EXPECT_TRUE(answer.texts.isEmpty()) << "nothing modal at start-up";
  ASSERT_FALSE(engine().isRecordScheduleRunning("Away"));
  QLabel *hint = page->storageHint();
  clickStrategy("Away");
  EXPECT_TRUE(hint->isVisible()) << "a strategy switched on that records nothing says nothing";
  EXPECT_TRUE(hint->text().contains("was not started")) << hint->text().toStdString();
  EXPECT_GE(hint->height(), hint->heightForWidth(hint->width()));
  clickStrategy("Ready");
  EXPECT_FALSE(hint->isVisible());

  // The drive is back and the user starts it: the hint goes.
  ASSERT_TRUE(QDir().mkpath(unplugged));
  clickStrategy("Away");
  EXPECT_TRUE(hint->isVisible());
  page->onButton()->click();
  EXPECT_TRUE(engine().isRecordScheduleRunning("Away"));
  EXPECT_FALSE(hint->isVisible());
  page->onButton()->click();  // and stopped: switched off, nothing to tell
  EXPECT_FALSE(hint->isVisible());
}

TEST_F(SchedulePage, ContextMenuStartsAndStopsAll) {
  addNvr("NVR1", "Yard", 25);
  ORV_DEV_INFO *cam = addCamera("CAM1", "Door");
  addScheme("Other", {cam});
  makePage();
  page->show();
  QTreeView *tree = page->strategyTree();
  const QRect strategyRect = tree->visualRect(page->rootItem()->child(0)->index());
  EXPECT_EQ(page->contextMenuAt(strategyRect.center()), nullptr) << "a strategy item has no menu";
  auto actionText = [&](QPoint at) {
    std::unique_ptr<QMenu> m(page->contextMenuAt(at));
    return m && !m->actions().isEmpty() ? m->actions()[0]->text() : QString();
  };
  const QPoint rootPoint = tree->visualRect(page->rootItem()->index()).center();
  EXPECT_EQ(actionText(rootPoint), "Start record");
  EXPECT_EQ(actionText(QPoint(5, tree->viewport()->height() - 5)), "Start record") << "empty space below the items";

  std::unique_ptr<QMenu> m(page->contextMenuAt(rootPoint));
  m->actions()[0]->trigger();
  // The empty default strategy took 20 online channels in key order.
  RecordScheme d = scheme("Default Strategy");
  ASSERT_EQ(d.iDevCount, 20);
  EXPECT_EQ(d.devs[0].channel, 1);
  EXPECT_EQ(stored("Default Strategy").iDevCount, 20);
  EXPECT_EQ(stored("Default Strategy").iTurnOn, 1);
  EXPECT_TRUE(engine().isRecordScheduleRunning("Default Strategy"));
  EXPECT_TRUE(engine().isRecordScheduleRunning("Other"));
  EXPECT_EQ(page->onButton()->text(), "Stop");
  EXPECT_EQ(actionText(rootPoint), "Stop record");

  m.reset(page->contextMenuAt(rootPoint));
  m->actions()[0]->trigger();
  EXPECT_FALSE(engine().isRecordScheduleRunning("Default Strategy"));
  EXPECT_FALSE(engine().isRecordScheduleRunning("Other"));
  EXPECT_EQ(stored("Other").iTurnOn, 0);
  EXPECT_EQ(actionText(rootPoint), "Start record");
}

TEST_F(SchedulePage, AForcedStopSwitchesOffAndTellsWhy) {
  ORV_DEV_INFO *cam = addCamera("CAM1", "Door");
  struct Case {
    int reason;
    QStringList texts;
  };
  const Case cases[] = {
      {1, {"There is not enough storage space to save the video file."}},
      {2, {"There is not enough disk space, the video will stop."}},
      {0, {}},
  };
  addScheme("Night", {cam}, true);
  makePage();
  for (const Case &c : cases) {
    RecordScheme s = scheme("Night");
    s.iTurnOn = 1;
    schemes().updateRecordScheme(&s);
    engine().startRecordSchedule("Night");
    ModalAnswerer answer;
    page->onRecordScheduleToStop("Night", c.reason);
    EXPECT_EQ(answer.texts, c.texts) << c.reason;
    EXPECT_FALSE(engine().isRecordScheduleRunning("Night"));
    EXPECT_EQ(stored("Night").iTurnOn, 0);
    EXPECT_FALSE(page->isMarkedRunning("Night"));
  }
  {
    ModalAnswerer answer;
    page->onRecordScheduleToStop("Nobody", 1);
    EXPECT_TRUE(answer.texts.isEmpty()) << "a strategy the list does not hold is ignored";
  }

  // The shown copy follows: saving its week table afterwards keeps it off.
  clickStrategy("Night");
  page->timeSaveButton()->click();
  EXPECT_EQ(stored("Night").iTurnOn, 0);

  // The engine's request comes from a schedule thread and is handled queued.
  page->onButton()->click();
  ASSERT_TRUE(engine().isRecordScheduleRunning("Night"));
  ModalAnswerer answer;
  std::thread scheduleThread([this] { emit engine().recordScheduleToStop("Night", 2); });
  scheduleThread.join();
  EXPECT_TRUE(waitUntil([&] { return !engine().isRecordScheduleRunning("Night"); }));
  EXPECT_TRUE(waitUntil([&] { return answer.texts.size() == 1; }));
  EXPECT_EQ(answer.texts.value(0), "There is not enough disk space, the video will stop.");
  EXPECT_EQ(page->onButton()->text(), "Start");
  EXPECT_EQ(stored("Night").iTurnOn, 0);
}

// The engine's word that a running strategy's save path has gone comes from
// a schedule thread: the page says so once; the strategy stays on. Its
// return, or word of a strategy that is not running, shows nothing.
TEST_F(SchedulePage, AVanishedSavePathIsTold) {
  ORV_DEV_INFO *cam = addCamera("CAM1", "Door");
  addScheme("Night", {cam}, true);
  makePage();
  clickStrategy("Night");
  if (!engine().isRecordScheduleRunning("Night")) page->onButton()->click();
  ASSERT_TRUE(engine().isRecordScheduleRunning("Night"));
  struct Case {
    const char *name;
    bool available;
    QStringList texts;
  };
  const Case cases[] = {
      {"Night", false,
       {"The video save path /mnt/d of the strategy \"Night\" is not available. Its recording stops until the path "
        "is back."}},
      {"Night", true, {}},
      {"Other", false, {}},
  };
  for (const Case &c : cases) {
    ModalAnswerer answer;
    std::thread scheduleThread([&] { emit engine().storageRootChanged(c.name, "/mnt/d", c.available); });
    scheduleThread.join();
    // A second, later event marks the end of the first one's handling.
    bool done = false;
    QTimer::singleShot(50, [&] { done = true; });
    EXPECT_TRUE(waitUntil([&] { return done && answer.texts.size() >= c.texts.size(); }));
    EXPECT_EQ(answer.texts, c.texts) << c.name << " " << c.available;
    EXPECT_TRUE(engine().isRecordScheduleRunning("Night"));
    EXPECT_EQ(page->onButton()->text(), "Stop");
  }

  // A folder that left its place while recorded into: where its files are
  // now, or that they went to another drive or were removed, and whether
  // recording goes on. A root told as moved or removed is not told again as
  // not available.
  struct Left {
    const char *folder, *movedTo;
    bool gone, goesOn;
    QStringList texts;
  };
  const Left lefts[] = {
      {"/mnt/d/record", "/mnt/d/record.old", false, true,
       {"The folder /mnt/d/record that the strategy \"Night\" records into was moved to /mnt/d/record.old while it "
        "recorded: the files recorded in it until then are there now. Recording goes on in /mnt/d/record."}},
      {"/mnt/d/record/CAM1", "", true, true,
       {"The folder /mnt/d/record/CAM1 that the strategy \"Night\" records into was moved to another drive or "
        "removed while it recorded, with the files recorded in it. Recording goes on in /mnt/d/record/CAM1."}},
      {"/mnt/d/record", "", false, true,
       {"The folder /mnt/d/record that the strategy \"Night\" records into was moved or removed while it recorded; "
        "where the files recorded in it are now is not known. Recording goes on in /mnt/d/record."}},
      {"/mnt/d", "/mnt/d.old", false, false,
       {"The video save path /mnt/d of the strategy \"Night\" was moved to /mnt/d.old while it recorded: the files "
        "recorded in it until then are there now. Its recording stops until the path is back."}},
      {"/mnt/d", "", true, false,
       {"The video save path /mnt/d of the strategy \"Night\" was moved to another drive or removed while it "
        "recorded, with the files recorded in it. Its recording stops until the path is back."}},
  };
  for (const Left &c : lefts) {
    ModalAnswerer answer;
    std::thread scheduleThread([&] {
      emit engine().recordFolderLeft("Night", c.folder, c.movedTo, c.gone, c.goesOn);
      if (!c.goesOn) emit engine().storageRootChanged("Night", "/mnt/d", false);
    });
    scheduleThread.join();
    bool done = false;
    QTimer::singleShot(50, [&] { done = true; });
    EXPECT_TRUE(waitUntil([&] { return done && answer.texts.size() >= c.texts.size(); }));
    EXPECT_EQ(answer.texts, c.texts) << c.folder << " " << c.movedTo;
  }
  // After those, a root that went away unseen is told as not available again.
  {
    ModalAnswerer answer;
    std::thread scheduleThread([&] { emit engine().storageRootChanged("Night", "/mnt/d", false); });
    scheduleThread.join();
    bool done = false;
    QTimer::singleShot(50, [&] { done = true; });
    EXPECT_TRUE(waitUntil([&] { return done && answer.texts.size() >= 1; }));
    EXPECT_EQ(answer.texts.size(), 1);
  }
}

TEST_F(SchedulePage, AddingAndDeletingStrategies) {
  makePage();
  auto addNamed = [&](const QString &typed) {
    ModalAnswerer answer([typed](QWidget *w) {
      if (auto *d = qobject_cast<AddstrategyDlg *>(w)) {
        d->nameEdit()->setText(typed);
        QTest::keyClick(d, Qt::Key_Return);
      } else {
        ModalAnswerer::defaultAnswer(w);
      }
    });
    page->findChild<QPushButton *>("m_btnAddSchedule")->click();
    return answer.texts;
  };
  addNamed("  Garage  ");
  ASSERT_TRUE(schemes().hasRecordScheme("Garage"));
  EXPECT_EQ(page->currentSchemeName(), "Garage");
  EXPECT_EQ(page->strategyTree()->currentIndex().data().toString(), "Garage");
  EXPECT_EQ(checkedMode(*page), "btn_every_day");
  EXPECT_EQ(page->onButton()->text(), "Start");
  EXPECT_EQ(stored("Garage").iSchType, 1);
  addNamed("Garage");
  addNamed("   ");
  EXPECT_EQ(schemes().size(), 2) << "a used or empty name adds nothing";
  EXPECT_EQ(page->rootItem()->rowCount(), 2);

  // Deleting asks first; Cancel keeps it, OK removes it from list, database and tree.
  auto del = [&](QMessageBox::StandardButton answerWith) {
    ModalAnswerer answer([answerWith](QWidget *w) {
      if (auto *box = qobject_cast<QMessageBox *>(w)) box->button(answerWith)->click();
    });
    page->findChild<QPushButton *>("m_btnDelSchedule")->click();
    return answer.texts;
  };
  EXPECT_EQ(del(QMessageBox::Cancel), QStringList{"Are you sure you want to delete this strategy?"});
  EXPECT_TRUE(schemes().hasRecordScheme("Garage"));
  ORV_DEV_INFO *cam = addCamera("CAM1", "Door");
  RecordScheme g = addScheme("Garage", {cam}, true);
  page->showScheme(&g);
  page->findChild<QPushButton *>("m_btnOn")->click();  // started by the user
  ASSERT_TRUE(engine().isRecordScheduleRunning("Garage"));
  EXPECT_EQ(del(QMessageBox::Ok), QStringList{"The strategy is in the record, are you sure you want to delete it?"});
  EXPECT_FALSE(schemes().hasRecordScheme("Garage"));
  EXPECT_FALSE(engine().isRecordScheduleRunning("Garage"));
  EXPECT_EQ(stored("Garage").schName[0], '\0');
  EXPECT_EQ(page->rootItem()->rowCount(), 1);
  EXPECT_EQ(page->currentSchemeName(), "Default Strategy") << "the tree moved to the neighbour, which is shown";

  // The default strategy is never deleted, and nothing is asked.
  EXPECT_TRUE(del(QMessageBox::Ok).isEmpty());
  EXPECT_TRUE(schemes().hasRecordScheme("Default Strategy"));
}

TEST_F(SchedulePage, DeletingChannelsStopsOnlyThoseAndAnEmptiedStrategy) {
  addNvr("NVR1", "Yard", 3);
  RecordScheme s = addScheme("Yard", {record("NVR1-CH-1"), record("NVR1-CH-2"), record("NVR1-CH-3")}, true);
  makePage();
  ASSERT_TRUE(engine().isRecordScheduleRunning("Yard"));
  clickStrategy("Yard");
  ASSERT_TRUE(page->isMarkedRunning("Yard"));
  (void)s;

  QTableWidget *t = page->deviceTable();
  {
    ModalAnswerer answer;
    t->clearSelection();
    page->findChild<QPushButton *>("m_btnDelDevices")->click();
    EXPECT_EQ(answer.texts, QStringList{"Please select the device you want to delete!"});
  }
  t->setRangeSelected(QTableWidgetSelectionRange(0, 1, 0, 1), true);
  page->findChild<QPushButton *>("m_btnDelDevices")->click();
  RecordScheme after = scheme("Yard");
  ASSERT_EQ(after.iDevCount, 2);
  EXPECT_EQ(after.devs[0].channel, 1);
  EXPECT_EQ(after.devs[1].channel, 3);
  EXPECT_EQ(stored("Yard").iDevCount, 2);
  EXPECT_EQ(t->item(0, 1)->text(), "Yard_Channel 3");
  EXPECT_TRUE(engine().isRecordScheduleRunning("Yard"));

  t->selectAll();
  page->findChild<QPushButton *>("m_btnDelDevices")->click();
  EXPECT_EQ(scheme("Yard").iDevCount, 0);
  EXPECT_FALSE(engine().isRecordScheduleRunning("Yard"));
  EXPECT_EQ(stored("Yard").iTurnOn, 1) << "emptied, stopped, still switched on";
  EXPECT_EQ(page->onButton()->text(), "Start");
}

TEST_F(SchedulePage, ARemovedDeviceLeavesEveryStrategy) {
  addNvr("NVR1", "Yard", 3);
  ORV_DEV_INFO *cam = addCamera("CAM1", "Door");
  addScheme("A", {record("NVR1-CH-1"), cam, record("NVR1-CH-3")}, true);
  addScheme("B", {record("NVR1-CH-2")}, true);
  addScheme("C", {cam}, false);
  makePage();
  ASSERT_TRUE(engine().isRecordScheduleRunning("A"));
  ASSERT_TRUE(engine().isRecordScheduleRunning("B"));
  clickStrategy("A");

  // The first channel's notice takes every channel of the recorder out of every strategy.
  page->deviceRemoved(record("NVR1-CH-1"));
  RecordScheme a = scheme("A"), b = scheme("B");
  ASSERT_EQ(a.iDevCount, 1);
  EXPECT_STREQ(a.devs[0].devId, "CAM1");
  EXPECT_EQ(b.iDevCount, 0);
  EXPECT_EQ(stored("A").iDevCount, 1);
  EXPECT_EQ(stored("B").iDevCount, 0);
  EXPECT_FALSE(engine().isRecordScheduleRunning("B")) << "emptied and stopped";
  EXPECT_EQ(stored("B").iTurnOn, 1);
  EXPECT_EQ(page->deviceTable()->item(0, 0)->text(), "Door") << "the shown strategy is redrawn";
  EXPECT_EQ(page->currentSchemeRecord().iDevCount, 1);

  // The later notices find nothing more; a cloud device is never looked for.
  page->deviceRemoved(record("NVR1-CH-2"));
  page->deviceRemoved(record("NVR1"));
  EXPECT_EQ(scheme("A").iDevCount, 1);
  cam->type = DEV_KIND_CLOUD;
  page->deviceRemoved(cam);
  EXPECT_EQ(scheme("C").iDevCount, 1);
  cam->type = DEV_KIND_LOCAL;
  page->deviceRemoved(cam);
  EXPECT_EQ(scheme("A").iDevCount, 0);
  EXPECT_EQ(scheme("C").iDevCount, 0);
}

TEST_F(SchedulePage, RecordingAGroupReplacesTheStrategyChannels) {
  for (int i = 0; i < 25; ++i) addCamera(QString("G%1").arg(i, 2, 10, QChar('0')), QString("Cam %1").arg(i));
  addCamera("OFF", "Offline", false);
  ORV_DEV_INFO *outside = addCamera("X1", "Elsewhere", true, "Office");
  addScheme("Other", {record("G03"), outside});
  addScheme("Night", {outside});  // held before: gone after the request
  makePage();

  EXPECT_EQ(page->countInOtherStrategies("Home", "Night"), 1);
  page->removeFromOtherStrategies("Home", "Night");
  EXPECT_EQ(scheme("Other").iDevCount, 1) << "G03 left Other, X1 of another group stayed";

  // The main window's order: forced stop without message, select (empties), add.
  page->onRecordScheduleToStop("Night", 0);
  page->selectStrategy("Night");
  EXPECT_EQ(scheme("Night").iDevCount, 0);
  const QPair<int, int> r = page->addGroupToStrategy("Home");
  EXPECT_EQ(r.first, 20);
  EXPECT_EQ(r.second, 25) << "the offline camera is no unit";
  RecordScheme n = scheme("Night");
  ASSERT_EQ(n.iDevCount, 20);
  EXPECT_STREQ(n.devs[0].devId, "G00");
  EXPECT_STREQ(n.devs[19].devId, "G19");
  EXPECT_EQ(n.devs[19].streamType, 0);
  EXPECT_TRUE(engine().isRecordScheduleRunning("Night"));
  EXPECT_EQ(stored("Night").iTurnOn, 1);
  EXPECT_EQ(stored("Night").iDevCount, 20);

  // Stopping the group stops every running strategy that holds one of its units.
  addScheme("Side", {record("G24")}, true);
  page->loadSchemes();
  ASSERT_TRUE(engine().isRecordScheduleRunning("Side"));
  page->stopGroupStrategies("Home");
  EXPECT_FALSE(engine().isRecordScheduleRunning("Night"));
  EXPECT_FALSE(engine().isRecordScheduleRunning("Side"));
  EXPECT_EQ(stored("Side").iTurnOn, 0);
  EXPECT_EQ(scheme("Night").iDevCount, 20) << "the channels stay in the strategies";
}

TEST_F(SchedulePage, AdvancedSettingsRestartARunningStrategyOnlyForRecordingChanges) {
  ORV_DEV_INFO *cam = addCamera("CAM1", "Door");
  addScheme("Night", {cam}, true);
  makePage();
  clickStrategy("Night");
  ASSERT_TRUE(page->isMarkedRunning("Night"));

  {
    ModalAnswerer answer([](QWidget *w) {
      if (auto *d = qobject_cast<recordAdvanceConfigDlg *>(w)) {
        d->fileLengthBox()->setCurrentIndex(6);
        d->saveButton()->click();
      } else {
        ModalAnswerer::defaultAnswer(w);
      }
    });
    page->findChild<QPushButton *>("m_btnAdvance")->click();
    EXPECT_TRUE(answer.texts.isEmpty());
  }
  EXPECT_EQ(scheme("Night").iTimeFile, 60);
  EXPECT_EQ(stored("Night").iTimeFile, 60);
  EXPECT_TRUE(engine().isRecordScheduleRunning("Night")) << "stopped and started again";
  EXPECT_EQ(page->onButton()->text(), "Stop");

  // Settings of a strategy without channels are refused until it has one.
  RecordScheme empty = scheme("Default Strategy");
  page->showScheme(&empty);
  ModalAnswerer second([](QWidget *w) {
    if (auto *d = qobject_cast<recordAdvanceConfigDlg *>(w))
      d->saveButton()->click();
    else
      ModalAnswerer::defaultAnswer(w);
  });
  page->findChild<QPushButton *>("m_btnAdvance")->click();
  EXPECT_EQ(second.texts, QStringList{"Please add at least one device"});
}

TEST_F(SchedulePage, AddingChannelsToASwitchedOnStrategyStartsIt) {
  addCamera("CAM1", "Door");
  addCamera("CAM2", "Hall");
  addScheme("Night", {}, true);  // switched on, but nothing to record yet
  makePage();
  clickStrategy("Night");
  ASSERT_FALSE(engine().isRecordScheduleRunning("Night"));
  QRect geometry;
  {
    ModalAnswerer answer([&geometry](QWidget *w) {
      if (auto *d = qobject_cast<recordAddDevicesDlg *>(w)) {
        geometry = d->geometry();
        d->table()->selectAll();
        d->addButton()->click();
      } else {
        ModalAnswerer::defaultAnswer(w);
      }
    });
    page->findChild<QPushButton *>("m_btnAddDevices")->click();
    EXPECT_TRUE(answer.texts.isEmpty());
  }
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
  const QSize expected = screen.width() >= 2560 ? QSize(1500, 870) : QSize(screen.width() * 2 / 5, screen.height() / 2);
  EXPECT_EQ(geometry.height(), expected.height());
  EXPECT_EQ(geometry.width(), std::max(expected.width(), recordAddDevicesDlg(nullptr).minimumSizeHint().width()));
  EXPECT_EQ(geometry.left(), avail.left() + (avail.width() - geometry.width()) / 2) << "centred";
  EXPECT_EQ(scheme("Night").iDevCount, 2);
  EXPECT_EQ(stored("Night").iDevCount, 2);
  EXPECT_TRUE(engine().isRecordScheduleRunning("Night"));
  EXPECT_EQ(page->onButton()->text(), "Stop");
  EXPECT_EQ(page->deviceTable()->item(0, 1)->text(), "Hall");

  // A cancelled picker changes nothing.
  {
    ModalAnswerer answer;
    page->findChild<QPushButton *>("m_btnAddDevices")->click();
  }
  EXPECT_EQ(scheme("Night").iDevCount, 2);
}

TEST_F(SchedulePage, StoppingARemovedRecordReturnsWhileItsStrategyRuns) {
  // The strategies find a unit by device ID and kind; a record whose kind no
  // entry names (here changed after its recording began) is still stopped
  // before it goes. Its strategy still lists the ID, so the schedule thread
  // may give the device a new job at once: the stop must wait only for the
  // old thread, which used to take the new job over and never end (the page
  // hung inside the main window's removal).
  ORV_DEV_INFO *cam = addCamera("CAM1", "Door", false);
  addScheme("Night", {cam}, true);
  makePage();
  ASSERT_TRUE(engine().isRecordScheduleRunning("Night"));
  ASSERT_TRUE(waitUntil([&] { return engine().isDeviceRecording(cam); }));
  cam->type = DEV_KIND_ONVIF;
  for (int i = 0; i < 5; ++i) page->deviceRemoved(cam);  // each returns
  EXPECT_EQ(scheme("Night").iDevCount, 1) << "no entry named this kind";
  page->stopAllSchemes();
  EXPECT_FALSE(engine().isDeviceRecording(cam));
}

}  // namespace
