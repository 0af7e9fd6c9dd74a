// A battery camera that sleeps while the cloud still calls it online (the
// cloud's list is not the camera's word): it answers every login "asleep"
// until it is woken and has woken. The page's requests of it wait for its
// wake, as the live view does, and are told by its outcome.
#include "download_files.h"
#include "record_wnd_cloud_fixture.h"
#include "playback/my_calendar.h"
#include "playback/record_wnd.h"
#include "render/frame_slot.h"
#include "render/playback/video_widget.h"

#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>

using namespace dt;
using namespace downloadfiles;

namespace {

class RecordWndSleepingCamera : public pbtest::RecordWndCloud {
 protected:
  void SetUp() override {
    RecordWndCloud::SetUp();
    if (HasFatalFailure()) return;
    // A battery camera as the cloud lists it: online (nothing said of its
    // sleep), its 4G link up.
    rec->feature |= DEV_FEATURE_BATTERY;
    rec->NetWorkMode = 2;
    rec->onlineStatus4g = 1;
    rec->devIsOnline = 1;
    g->addDevice(rec.get());
    cam = g->findDevice("1001");
    ASSERT_TRUE(cam);
    cam->isBinder = 1;
    cam->online = true;  // the cloud's list: online, nothing said of its sleep
    ASSERT_EQ(power(), "asleep");
    ASSERT_EQ(sim.control("wake-delay BAT1 3000"), "{\"ok\":true}");
    wnd->setConfirmHandler([](const QString &) { return true; });
  }
  std::string deviceKeys() const override { return ",replay-down=1"; }
  QPushButton *startButton() const { return wnd->findChild<QPushButton *>("btn_Start_Download"); }
  MyCalendar *calendar() const { return wnd->findChild<MyCalendar *>(); }
  // The failure boxes shown ("record_search_failed", "record_month_failed").
  QStringList boxesShown() const {
    QStringList out;
    for (const char *name : {"record_search_failed", "record_month_failed"})
      for (QMessageBox *box : wnd->findChildren<QMessageBox *>(name))
        if (box->isVisible()) out << box->text();
    return out;
  }
  bool dayPlays() const { return cam->playState.load() == 0 && cam->pictureShown.load(); }
  // Chosen while it sleeps, woken and its day playing in its view.
  VideoWidget *playTheDay() {
    wnd->clickDevice(cam);
    if (!waitUntil([&] { return dayPlays(); }, 30000)) {
      ADD_FAILURE() << "the day did not play; camera " << power();
      return nullptr;
    }
    return qobject_cast<VideoWidget *>(wnd->viewWidget(cam->viewIndex.load()));
  }
  // The camera falls asleep while its day replays (its connections end), and
  // the view waits out its time for pictures (its clock moved on).
  void fallAsleepDuringTheReplay(VideoWidget *view, qint64 &ahead) {
    QSignalSpy timeouts(view, &OpenglRender2::renderTimeout);
    // As a camera does that goes to sleep: it ends its replay, saying so.
    ASSERT_EQ(sim.control("sleep-ends-replays BAT1 -304"), "{\"ok\":true}");
    ASSERT_EQ(sim.control("sleep BAT1"), "{\"ok\":true}");
    ASSERT_TRUE(waitUntil([&] { return power() == "asleep"; }, 5000)) << power();
    ASSERT_TRUE(waitUntil([&] {
      const int64_t drawn = view->framesDrawn;
      waitUntil([] { return false; }, 500);
      return view->framesDrawn == drawn;
    }, 10000)) << "pictures go on coming from a sleeping camera";
    ahead += 61000;
    ASSERT_TRUE(waitUntil([&] {
      view->update();
      return timeouts.count() > 0;
    }, 10000)) << "the view did not give up waiting";
  }

  PlayerDevicePtr cam;
};

// The views' clock, moved on by hand from the wall clock (how long a view
// waits for pictures); the wall clock again once it goes.
struct ViewClock {
  ViewClock() {
    wall.start();
    setRenderClock([this] { return 1000000 + wall.elapsed() + ahead; });
  }
  ~ViewClock() { setRenderClock(nullptr); }
  QElapsedTimer wall;
  qint64 ahead = 0;
};

}  // namespace

// Chosen while it sleeps: no box says that its recordings could not be
// read while it wakes (two came 0.3 s after the choice, and nothing was
// asked of it after its wake); its day plays and its month is marked once
// it woke. Asleep again, its download waits for its wake too, and runs to
// its end (it failed at once with "[-304]" and the camera was never woken).
TEST_F(RecordWndSleepingCamera, ItsSearchesAndItsDownloadWaitForItsWake) {
  const QDate today = QDate::currentDate();
  QElapsedTimer since;
  since.start();
  wnd->clickDevice(cam);
  QStringList told;
  const bool played = waitUntil(
      [&] {
        if (told.isEmpty()) told = boxesShown();
        return dayPlays() && calendar()->month() == today.toString("yyyyMM").toStdString();
      },
      30000);
  EXPECT_EQ(told.join(" | ").toStdString(), "") << "told after " << since.elapsed() << " ms";
  ASSERT_TRUE(played) << "the day did not play; camera " << power() << ", calendar month '" << calendar()->month()
                      << "', state " << cam->playState.load() << ", picture shown " << cam->pictureShown.load()
                      << ", view " << cam->viewIndex.load() << ", hint '" << wnd->hintText().toStdString() << "'";
  EXPECT_TRUE(calendar()->isMarked(today));
  EXPECT_GE(since.elapsed(), 3000) << "played before the camera could have woken";

  // Its list offers the download (asked once it answered its day).
  ASSERT_TRUE(waitUntil([&] { return startButton()->isEnabled(); }, 10000)) << cam->capabilityText();
  ASSERT_EQ(sim.control("sleep BAT1"), "{\"ok\":true}");
  ASSERT_TRUE(waitUntil([&] { return power() == "asleep"; }, 5000)) << power();
  wnd->hideHint();
  wnd->downloadStartEdit()->setDateTime(QDateTime(today, QTime(1, 28)));
  wnd->downloadEndEdit()->setDateTime(QDateTime(today, QTime(1, 30)));
  startButton()->click();
  ASSERT_TRUE(wnd->downloading()) << wnd->hintText().toStdString();
  ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 60000)) << progress().toStdString();
  EXPECT_EQ(power(), "awake");
  QString file;
  ASSERT_NO_FATAL_FAILURE(expectFinishedInOneFile(wnd.get(), &file));
  EXPECT_EQ(checkParts({file}, msOfDay(1, 28), msOfDay(1, 30)), "");
}

// A camera that does not wake within the wake's time is told so (both
// boxes); woken later, the user's next choice of it plays its day, and the
// boxes told before go with its answers (the day's box stayed open over the
// replay).
TEST_F(RecordWndSleepingCamera, WhatWasToldBeforeItWokeGoesWhenItAnswers) {
  ASSERT_EQ(sim.control("never-wakes BAT1 on"), "{\"ok\":true}");
  wnd->timing().wakeLimitMs = 4000;
  // The searches are asked again within the wake's time, and their
  // deadlines come within it too: they wait for its end.
  wnd->timing().wakeAskAgainMs = 500;
  wnd->timing().searchAnswerMs = 1000;
  QElapsedTimer since;
  since.start();
  wnd->clickDevice(cam);
  ASSERT_TRUE(waitUntil([&] { return !boxesShown().isEmpty(); }, 30000)) << "nothing told";
  EXPECT_GE(since.elapsed(), 4000) << "told before the wake's time was spent: "
                                   << boxesShown().join(" | ").toStdString();
  ASSERT_TRUE(waitUntil([&] { return boxesShown().size() == 2; }, 10000))
      << "told: " << boxesShown().join(" | ").toStdString();
  ASSERT_EQ(sim.control("never-wakes BAT1 off"), "{\"ok\":true}");
  ASSERT_NE(sim.control("wake BAT1").find("\"ok\":true"), std::string::npos);
  ASSERT_TRUE(waitUntil([&] { return power() == "awake"; }, 10000)) << power();
  wnd->clickDevice(cam);
  ASSERT_TRUE(waitUntil([&] { return dayPlays(); }, 20000)) << "the day did not play";
  EXPECT_TRUE(waitUntil([&] { return boxesShown().isEmpty(); }, 5000))
      << "still told: " << boxesShown().join(" | ").toStdString();
  EXPECT_TRUE(calendar()->isMarked(QDate::currentDate()));
}

// Asleep during its replay: the replay's start again after the stall waits
// for the camera's wake ("Waking up the device..." on its view) and the
// replay goes on in its view (it froze, then told "Replay failed, unknown
// reasons" over a black view).
TEST_F(RecordWndSleepingCamera, ACameraAsleepDuringItsReplayIsWokenAndItsReplayGoesOn) {
  ViewClock clock;
  VideoWidget *view = playTheDay();
  ASSERT_TRUE(view);
  const int index = cam->viewIndex.load();
  ASSERT_NO_FATAL_FAILURE(fallAsleepDuringTheReplay(view, clock.ahead));
  QStringList shown;
  const int64_t drawn = view->framesDrawn;
  const bool goesOn = waitUntil(
      [&] {
        if (!view->osdLabel->text().isEmpty() && !shown.contains(view->osdLabel->text())) shown << view->osdLabel->text();
        view->update();
        return dayPlays() && view->framesDrawn > drawn + 3;
      },
      30000);
  EXPECT_TRUE(shown.contains("Waking up the device...")) << "shown: " << shown.join(" | ").toStdString();
  EXPECT_EQ(wnd->hintText().toStdString(), "");
  ASSERT_TRUE(goesOn) << "camera " << power() << ", state " << cam->playState.load() << ", shown "
                      << shown.join(" | ").toStdString() << ", hint '" << wnd->hintText().toStdString() << "'";
  EXPECT_EQ(power(), "awake");
  EXPECT_EQ(wnd->viewDevice(index), cam);
}

// One that does not wake within the wake's time is told that it sleeps, in
// the low-power text, and its view is free.
TEST_F(RecordWndSleepingCamera, ACameraThatDoesNotWakeForItsReplayIsToldAsleep) {
  ViewClock clock;
  VideoWidget *view = playTheDay();
  ASSERT_TRUE(view);
  const int index = cam->viewIndex.load();
  ASSERT_EQ(sim.control("never-wakes BAT1 on"), "{\"ok\":true}");
  wnd->timing().wakeLimitMs = 4000;
  wnd->timing().wakeAskAgainMs = 500;
  wnd->hideHint();
  ASSERT_NO_FATAL_FAILURE(fallAsleepDuringTheReplay(view, clock.ahead));
  ASSERT_TRUE(waitUntil([&] { return !wnd->hintText().isEmpty(); }, 30000)) << "nothing told";
  EXPECT_TRUE(wnd->hintText().contains("has entered a low power state")) << wnd->hintText().toStdString();
  EXPECT_FALSE(wnd->hintText().contains("unknown reasons")) << wnd->hintText().toStdString();
  EXPECT_EQ(wnd->viewDevice(index), nullptr);
  EXPECT_EQ(cam->playState.load(), 7);
}

// Played, stopped and let go, it falls asleep while the cloud still calls it
// online; chosen again, it is woken and its day plays, nothing told meanwhile.
TEST_F(RecordWndSleepingCamera, ChosenAgainAfterItWasLetGoItIsWokenAndPlays) {
  ASSERT_TRUE(playTheDay());
  wnd->timing().releaseDelayMs = 100;
  wnd->onBtnStopClicked();
  ASSERT_TRUE(waitUntil([&] { return power() == "asleep"; }, 10000)) << "not let go: " << power();
  wnd->clickDevice(cam);
  QStringList told;
  const bool played = waitUntil(
      [&] {
        if (told.isEmpty()) told = boxesShown();
        return dayPlays();
      },
      30000);
  EXPECT_EQ(told.join(" | ").toStdString(), "");
  EXPECT_TRUE(played) << "the day did not play; camera " << power() << ", state " << cam->playState.load()
                      << ", hint '" << wnd->hintText().toStdString() << "'";
}
