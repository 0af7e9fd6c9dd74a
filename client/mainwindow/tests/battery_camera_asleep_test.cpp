// A battery camera reached by address (found by the LAN search and logged in
// as the program does it) that falls asleep while it plays: in Device Video
// Playback and in a live pane. The pages tell it in the low-power text, with
// the time the program learned that it sleeps (never 1970), and never as a
// device that is offline.
//
// The time shown is a local time: the cases run again in a program of their
// own under a clock zone and a locale other than UTC and C, devsim started
// under the same ones.
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "devsim_process.h"
#include "liveview/combo_remind_widget.h"
#include "liveview/grid_pane.h"
#include "liveview/mainview_video_widget.h"
#include "orvalink/orvalink.h"
#include "battery_camera_window.h"
#include "pages_window.h"
#include "playback/record_wnd.h"

namespace {

constexpr char kZonedChild[] = "KALMORA_ASLEEP_ZONED_CHILD";
constexpr char kZone[] = "Asia/Kolkata";  // +05:30: a time taken as UTC or as 0 shows
constexpr char kLocale[] = "de_DE.UTF-8";

class BatteryCameraAsleep : public BatteryCameraWindow {
 protected:
  void SetUp() override {
    if (qEnvironmentVariable(kZonedChild) != QLatin1String("1"))
      GTEST_SKIP() << "run under " << kZone << " and " << kLocale << " by its parent case";
    ASSERT_EQ(qEnvironmentVariable("TZ").toStdString(), kZone);
    PagesWindow::SetUp();
    set_ = true;
    ASSERT_NO_FATAL_FAILURE(startBatteryCamera("ZBAT", "battery-asleep-pass",
                                               "sleep-after=3600000,wake-delay=200,replay-down=1,record-days=1,"
                                               "main=176x144,sub=176x144,fps=5,audio=none"));
    openWindow();
    ASSERT_TRUE(waitUntil([&] { return record() && record()->devIsOnline == 1; }, 30000))
        << "the camera was not added and logged in; boxes: " << boxes.join("; ").toStdString();
  }
  void TearDown() override {
    if (set_) stopBatteryCamera();
  }
  // Puts the camera to sleep as its own idle time would (its connections
  // end with no word); the time it fell asleep, as devsim noted it (local
  // time, devsim runs under the case's zone).
  // The live view's first pane playing the camera, its stream opened.
  GridPane* playInLivePane(const DevInfoPtr& dev) {
    QWidget* live = w_->existingPage(PAGE_MAIN_VIEW);
    auto* grid = live ? live->findChild<MainviewVideoWidget*>() : nullptr;
    GridPane* pane = grid ? grid->pane(0) : nullptr;
    if (!pane) {
      ADD_FAILURE() << "no live pane";
      return nullptr;
    }
    if (pane->startRealPlay(dev.get(), 0) != 0) {
      ADD_FAILURE() << "the pane did not start playing";
      return nullptr;
    }
    if (!waitUntil([&] { return sim_.stat(id_, "streams_opened") > 0; }, 20000)) {
      ADD_FAILURE() << "no stream opened";
      return nullptr;
    }
    return pane;
  }
  // What the pane tells once the program knows the camera asleep: the
  // low-power text; empty (a failure added) when it never comes.
  QString paneToldAsleep(GridPane* pane, const DevInfoPtr& dev) {
    ComboRemindWidget* reminder = pane->widget()->findChild<ComboRemindWidget*>();
    if (!reminder) {
      ADD_FAILURE() << "the pane has no reminder";
      return QString();
    }
    const auto remind = [&] {
      pane->widget()->update();
      return reminder->remindText();
    };
    if (!waitUntil([&] { return (dev->feature & DEV_FEATURE_SUPER_LOW_POWER) != 0; }, 30000)) {
      ADD_FAILURE() << "not known asleep; the pane says '" << remind().toStdString() << "'";
      return QString();
    }
    if (!waitUntil([&] { return remind().contains("has entered a low power state"); }, 15000)) {
      ADD_FAILURE() << "the pane says '" << remind().toStdString() << "'";
      return QString();
    }
    return remind();
  }
  QDateTime fallAsleep() {
    EXPECT_EQ(sim_.control("sleep-ends-replays " + id_ + " 0"), "{\"ok\":true}");
    EXPECT_EQ(sim_.control("sleep " + id_), "{\"ok\":true}");
    const std::string s = sim_.control("power " + id_);
    const auto j = orvalink::wire::Json::parse(s.data(), s.size());
    EXPECT_EQ(j.getString("state"), "asleep") << s;
    const QDateTime at = QDateTime::fromString(QString::fromStdString(j.getString("sleep_time")), "yyyy-MM-dd hh:mm:ss");
    EXPECT_TRUE(at.isValid()) << s;
    return at;
  }
  // The low-power text among texts, and the time it names ("at 2026-12-31
  // 21:05:09,"); empty texts when none says it.
  static QString lowPowerText(const QStringList& texts) {
    for (const QString& t : texts)
      if (t.contains(QLatin1String("has entered a low power state"))) return t;
    return QString();
  }
  static QDateTime timeNamed(const QString& text) {
    const QRegularExpressionMatch m =
        QRegularExpression("low power state at ([0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2})").match(text);
    return m.hasMatch() ? QDateTime::fromString(m.captured(1), "yyyy-MM-dd hh:mm:ss") : QDateTime();
  }
  // The time told is the one the camera fell asleep at, within the minute.
  static void expectToldAsleepSince(const QString& told, const QDateTime& slept) {
    EXPECT_FALSE(told.isEmpty()) << "the low-power text was not told";
    const QDateTime at = timeNamed(told);
    ASSERT_TRUE(at.isValid()) << told.toStdString();
    EXPECT_LE(std::llabs(at.secsTo(slept)), 60) << "told: " << told.toStdString() << "; devsim slept at "
                                                << slept.toString("yyyy-MM-dd hh:mm:ss").toStdString();
  }

  bool set_ = false;
};

// Device Video Playback replays its day; the camera falls asleep, its replay
// ends with its connections. The page told "…a low power state at
// 1970-01-01 00:00:00…": the time is only set by a login that was answered
// asleep, and the replay's own start again found it asleep first.
TEST_F(BatteryCameraAsleep, DuringItsReplayItIsToldAsleepSinceItFellAsleep) {
  QWidget* page = openPage(PAGE_DEVICE_PLAYBACK);
  ASSERT_NE(page, nullptr);
  auto* wnd = page->findChild<RecordWnd*>();
  ASSERT_NE(wnd, nullptr);
  PlayerDevicePtr cam;
  ASSERT_TRUE(waitUntil([&] { return (cam = Global::getInstance()->findDevice(id_.c_str(), false)) != nullptr; },
                        10000));
  ASSERT_TRUE(waitUntil([&] { return cam->online; }, 30000)) << "the playback entry is not online";
  const long long streams = sim_.stat(id_, "streams_opened");
  wnd->clickDevice(cam);
  ASSERT_TRUE(waitUntil([&] { return cam->playState.load() == 0 && sim_.stat(id_, "streams_opened") > streams; },
                        30000))
      << "the day did not play; hint '" << wnd->hintText().toStdString() << "'";
  told_.clear();
  const QDateTime slept = fallAsleep();
  const auto shown = [&] {
    QStringList out = told_;
    for (QLabel* l : wnd->findChildren<QLabel*>())
      if (l->isVisible() && !l->text().isEmpty()) out << l->text();
    if (!wnd->hintText().isEmpty()) out << wnd->hintText();
    return out;
  };
  ASSERT_TRUE(waitUntil([&] { return !lowPowerText(shown()).isEmpty(); }, 30000))
      << "shown: " << shown().join(" | ").toStdString();
  expectToldAsleepSince(lowPowerText(shown()), slept);
  EXPECT_FALSE(shown().join(" | ").contains("Device Offline")) << shown().join(" | ").toStdString();
}

// A live pane plays the camera; it falls asleep. The pane said "Device
// Offline" over a black picture: the offline check came before the
// low-power one, and the camera is both away and asleep.
TEST_F(BatteryCameraAsleep, DuringItsLivePaneThePaneTellsItAsleepSinceItFellAsleep) {
  DevInfoPtr dev = record();
  GridPane* pane = playInLivePane(dev);
  ASSERT_NE(pane, nullptr);
  const QDateTime slept = fallAsleep();
  const QString told = paneToldAsleep(pane, dev);
  ASSERT_FALSE(told.isEmpty());
  expectToldAsleepSince(told, slept);
  EXPECT_FALSE(told.contains("Device Offline")) << told.toStdString();
}

// The camera is first found asleep by a replay's start in Device Video
// Playback (its stream logins answered asleep while its login stays); a while
// later it falls asleep for good and the login is answered asleep too. The
// live pane tells the time the program first found it asleep, as every page
// does, not the later time of the login's answer. (The device event handler
// kept a time of its own in the device record, which the pane read.)
TEST_F(BatteryCameraAsleep, FoundAsleepFirstByAReplayTheLivePaneTellsTheTimeItWasFoundSo) {
  DevInfoPtr dev = record();
  GridPane* pane = playInLivePane(dev);
  ASSERT_NE(pane, nullptr);

  ASSERT_EQ(sim_.control("stream-login-refuse " + id_ + " -304"), "{\"ok\":true}");
  QWidget* page = openPage(PAGE_DEVICE_PLAYBACK);
  ASSERT_NE(page, nullptr);
  auto* wnd = page->findChild<RecordWnd*>();
  ASSERT_NE(wnd, nullptr);
  PlayerDevicePtr cam;
  ASSERT_TRUE(waitUntil([&] { return (cam = Global::getInstance()->findDevice(id_.c_str(), false)) != nullptr; },
                        10000));
  ASSERT_TRUE(waitUntil([&] { return cam->online; }, 30000)) << "the playback entry is not online";
  wnd->clickDevice(cam);
  ASSERT_TRUE(waitUntil([&] { return cam->sleepTimeMs() > 0; }, 30000))
      << "the replay's start did not find it asleep; hint '" << wnd->hintText().toStdString() << "'";
  const qint64 found = cam->sleepTimeMs();
  EXPECT_EQ(dev->feature & DEV_FEATURE_SUPER_LOW_POWER, 0u) << "the login was answered asleep already";
  // The login's answer comes in a later second than the first finding.
  ASSERT_TRUE(waitUntil([&] { return QDateTime::currentMSecsSinceEpoch() > found + 1500; }, 10000));

  ASSERT_EQ(openPage(PAGE_MAIN_VIEW), w_->existingPage(PAGE_MAIN_VIEW));
  fallAsleep();
  const QString told = paneToldAsleep(pane, dev);
  ASSERT_FALSE(told.isEmpty());
  const QString foundText = QDateTime::fromMSecsSinceEpoch(found).toString("yyyy-MM-dd hh:mm:ss");
  EXPECT_EQ(timeNamed(told).toString("yyyy-MM-dd hh:mm:ss").toStdString(), foundText.toStdString())
      << told.toStdString();
  EXPECT_EQ(cam->sleepTimeMs(), found) << "the time it was first found asleep moved";
}

// Each case above in a program of its own under the zone and the locale.
TEST(BatteryCameraAsleepZoned, EachCasePassesUnderAnotherZoneAndLocale) {
  for (const char* name : {"DuringItsReplayItIsToldAsleepSinceItFellAsleep",
                           "DuringItsLivePaneThePaneTellsItAsleepSinceItFellAsleep",
                           "FoundAsleepFirstByAReplayTheLivePaneTellsTheTimeItWasFoundSo"}) {
    SCOPED_TRACE(name);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kZonedChild), QStringLiteral("1"));
    env.insert(QStringLiteral("TZ"), QString::fromLatin1(kZone));
    env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(kLocale));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                {QStringLiteral("--gtest_filter=BatteryCameraAsleep.") + QLatin1String(name)});
    const bool ended = child.waitForFinished(240000);
    if (!ended) {
      child.kill();
      child.waitForFinished(5000);
    }
    const QString out = QString::fromUtf8(child.readAll());
    EXPECT_TRUE(ended) << "did not end within 240 s:\n" << out.toStdString();
    EXPECT_TRUE(ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                out.contains(QLatin1String("[  PASSED  ] 1 test")) && !out.contains(QLatin1String("[  SKIPPED ]")))
        << out.toStdString();
  }
}

}  // namespace
