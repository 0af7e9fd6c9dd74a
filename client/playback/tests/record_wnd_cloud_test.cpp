// A sleeping battery camera behind the local cloud: choosing it in the
// device playback window wakes it through the cloud, and once it is awake its
// day is searched and its recording plays; stopping it lets it go after the
// release delay.
#include "cloud_fixture.h"  // platform/orvalink/tests
#include "device_test_support.h"
#include "download_files.h"
#include "page_answers.h"
#include "record_wnd_cloud_fixture.h"
#include "zone_scope.h"
#include "devicelist/device_tree.h"
#include "playback/my_calendar.h"
#include "playback/record_wnd.h"
#include "playback/time_line.h"

#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItem>

#include <algorithm>
#include <cstring>
#include <set>

#include "clienttesting/monitor_test_clock.h"
#include "liveview/mouse_monitor.h"
#include "render/playback/video_widget.h"
#include "render/render_switches.h"

using namespace dt;
using namespace downloadfiles;
using pbtest::RecordWndCloud;

namespace {

using TestClock = clienttesting::MonitorTestClock;

// An input source the test itself stands for (input is onUserActivity).
class NoInput : public ActivitySource {
 public:
  bool install(std::function<void()>) override { return installed = true; }
  void remove() override { installed = false; }
  bool isInstalled() const override { return installed; }
  bool installed = false;
};

}  // namespace

TEST_F(RecordWndCloud, SleepingBatteryCameraIsWokenThenPlays) {
  g->addDevice(rec.get());
  PlayerDevicePtr d = g->findDevice("1001");
  ASSERT_TRUE(d);
  d->feature |= 2u;   // battery
  d->online = false;  // asleep, reachable over 4G
  d->online4g = true;
  d->isBinder = 1;
  ASSERT_TRUE(isLowPowerPlayerDevice(d));
  ASSERT_EQ(power(), "asleep");
  int wakes = 0;
  wnd->sdk().wakeLowPower = [&wakes](const char *id) {
    ++wakes;
    return OL_WakeLowPowerDevice(id);
  };
  std::vector<std::string> released;
  wnd->sdk().releaseLowPower = [&released](const char *id) {
    released.push_back(id);
    return OL_ReleaseLowPowerDevice(id);
  };

  wnd->clickDevice(d);
  EXPECT_EQ(wakes, 1);
  EXPECT_EQ(wnd->pendingQueryTimers(), 0);  // nothing is searched while it sleeps
  ASSERT_TRUE(waitUntil([&] { return power() == "awake"; }, 10000));
  // The cloud's status reports it online (the client core's status poll).
  d->online = true;
  ASSERT_TRUE(waitUntil([&] { return wnd->timeLine()->records().size() >= 2u; }, 15000));
  ASSERT_TRUE(waitUntil([&] { return d->playState.load() == 0 && d->pictureShown.load(); }, 15000));
  EXPECT_EQ(wnd->viewDevice(0), d);
  EXPECT_EQ(wakes, 1);

  // Stopped, it is let go after the release delay.
  wnd->timing().releaseDelayMs = 100;
  wnd->onBtnStopClicked();
  EXPECT_EQ(d->playState.load(), 7);
  ASSERT_TRUE(waitUntil([&] { return !released.empty(); }, 3000));
  EXPECT_EQ(released, std::vector<std::string>{"1001"});
  ASSERT_TRUE(waitUntil([&] { return power() == "asleep"; }, 10000));
}

// A battery camera's replay left unattended: its view registers with the
// idle monitor as the replay starts; an input within the 15 minutes puts the
// stop off, and 15 minutes without one count down 16 seconds on the view and
// stop the replay, the view saying why. The view never registered, and the
// replay ran on, draining the camera's battery.
// In each kind of view: Direct3D (1) and OpenGL (2).
class RecordWndCloudIdle : public RecordWndCloud, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    modeBefore = currentRenderMode();
    applyRenderMode(GetParam());
    RecordWndCloud::SetUp();
  }
  void TearDown() override {
    RecordWndCloud::TearDown();
    applyRenderMode(modeBefore);
  }
  int modeBefore = 2;
};

TEST_P(RecordWndCloudIdle, ABatteryCamerasReplayStopsWhenTheUserIsIdleAndTheViewSaysWhy) {
  constexpr int kIdleMs = 900000;
  MouseMonitor::Options options;
  auto clockOwned = std::make_unique<TestClock>();
  TestClock *clock = clockOwned.get();
  options.clock = std::move(clockOwned);
  options.mouseSource = std::make_unique<NoInput>();
  options.keyboardSource = std::make_unique<NoInput>();
  options.hangUpReminder = [] { return true; };
  MouseMonitor monitor(std::move(options));
  wnd->setIdleMonitor(&monitor);

  g->addDevice(rec.get());
  PlayerDevicePtr d = g->findDevice("1001");
  ASSERT_TRUE(d);
  d->feature |= 2u;  // battery
  d->isBinder = 1;
  ASSERT_NE(sim.control("wake BAT1").find("\"ok\":true"), std::string::npos);
  ASSERT_TRUE(waitUntil([&] { return power() == "awake"; }, 10000));
  d->online = true;
  ASSERT_TRUE(isLowPowerPlayerDevice(d));
  EXPECT_EQ(monitor.watchedCount(), 0);
  wnd->clickDevice(d);
  ASSERT_TRUE(waitUntil([&] { return d->playState.load() == 0 && d->pictureShown.load(); }, 20000));
  auto *view = dynamic_cast<QWidget *>(d->view());
  ASSERT_TRUE(view);
  auto *core = dynamic_cast<PlaybackViewCore *>(view);
  ASSERT_TRUE(core);
  EXPECT_EQ(monitor.watchedCount(), 1) << "the replaying view is watched";

  clock->advance(kIdleMs - 1000);
  monitor.onUserActivity();  // the user moves the mouse
  clock->advance(kIdleMs - 1000);
  EXPECT_FALSE(monitor.isCountingDown()) << "the idle time counts from the last input";
  EXPECT_EQ(d->playState.load(), 0);
  clock->advance(2000);  // 15 minutes without input, and the first second of the countdown
  ASSERT_TRUE(monitor.isCountingDown());
  EXPECT_EQ(core->monitorLabel->text(), MouseMonitor::countdownText(15));
  EXPECT_TRUE(core->monitorLabel->isVisible());
  EXPECT_EQ(d->playState.load(), 0) << "still playing while the countdown runs";
  clock->advance(15000);
  EXPECT_EQ(d->playState.load(), 7) << "the replay stopped";
  EXPECT_FALSE(d->isReplay.load());
  EXPECT_EQ(core->monitorLabel->text(), MouseMonitor::stopText()) << "the view says why";
  EXPECT_TRUE(core->monitorLabel->isVisible());
  EXPECT_EQ(monitor.watchedCount(), 0) << "the stopped view is no longer watched";
}

INSTANTIATE_TEST_SUITE_P(RenderModes, RecordWndCloudIdle, ::testing::Values(1, 2));

// A cloud camera that recorded only today, on a slow link: the user picks
// yesterday while today's search is still out. The cloud's day answers name
// no day; today's, coming after the choice, is not taken for yesterday's
// (no recording of it is listed or replayed as yesterday's), and yesterday's
// own answer says there is none.
TEST_F(RecordWndCloud, TheDayAnswerOfTheDayAskedBeforeIsNotTakenForTheDayAskedNow) {
  PlayerDevicePtr d = awakeCamera();
  ASSERT_TRUE(d);
  ASSERT_FALSE(isLowPowerPlayerDevice(d) && !d->online);
  ASSERT_NE(sim.control("delay BAT1 1500").find("\"ok\":true"), std::string::npos);
  wnd->clickDevice(d);
  ASSERT_TRUE(waitUntil([&] { return wnd->pendingQueryTimers() == 0; })) << wnd->pendingQueryTimers() << " timers";
  const QDate yesterday = QDate::currentDate().addDays(-1);
  wnd->findChild<MyCalendar *>()->setSelectedDate(yesterday);
  wnd->onCalendarClicked(yesterday);
  ASSERT_EQ(d->currentDay, yesterday.toString("yyyyMMdd").toStdString());
  std::string wrong;
  const bool told = waitUntil(
      [&] {
        if (!wnd->timeLine()->records().empty()) wrong = "the time line lists a recording for yesterday";
        if (!d->getDayRecords().empty()) wrong = "yesterday's list holds a recording";
        if (d->playState.load() == 0 && d->isReplay.load()) wrong = "a replay of yesterday runs";
        return wnd->hintText() == "No record!";
      },
      20000);
  EXPECT_TRUE(wrong.empty()) << wrong;
  EXPECT_TRUE(told) << "hint '" << wnd->hintText().toStdString() << "'";
  wnd->hideHint();
}

// A cloud replay start's answer (8227) stops the replay it answers, saying
// why, only when it answers the entry's last start: one the
// layer sends when no start of the entry is on its way (as the late answer
// of a start refused before, coming after the next start or search began),
// and one of another start, stop nothing. (Any 8227 refusal stopped the
// replay and the searches of the entry that held its device ID: the late
// answer of a camera's refused start stopped its next start's searches and
// told it asleep since 1970.)
namespace {
QByteArray startAnswer(const char *id, int result) {
  QByteArray p(36, '\0');
  std::memcpy(p.data(), id, std::min<size_t>(std::strlen(id), 31));
  std::memcpy(p.data() + 32, &result, 4);
  return p;
}
}  // namespace

TEST_F(RecordWndCloud, OnlyTheAnswerOfTheLastStartStopsTheReplay) {
  PlayerDevicePtr d = awakeCamera();
  ASSERT_TRUE(d);
  wnd->clickDevice(d);
  ASSERT_TRUE(waitUntil([&] { return d->playState.load() == 0 && d->pictureShown.load(); }, 30000))
      << "state " << d->playState.load() << ", hint '" << wnd->hintText().toStdString() << "'";
  const quint64 start = d->cloudStartOrder.load();
  ASSERT_NE(start, 0u);

  // The cloud answers the page takes, by code, each seen as the page is about
  // to take it (every earlier one has been handled by then).
  std::set<int> seen;
  pbtest::PageAnswers answers(wnd.get());
  answers.hook = [&seen](QOrvalinkEvent *ev) {
    if (static_cast<int>(ev->type()) == QOrvalinkEvent::kCloudResponse) seen.insert(static_cast<int>(ev->param2));
    return false;
  };
  // As the layer sends it with no start on its way: a refusal it names no start of.
  const QByteArray late = startAnswer("1001", -12);
  ASSERT_EQ(pbtest::routeCloudAux(8227, late.constData(), late.size()), 0);
  // The answer of another start than the entry's last.
  const QByteArray other = startAnswer("1001", -8);
  g->postCloudResponse(8227, other.constData(), other.size(), start + 1);
  // An answer no page reads, behind them.
  const QByteArray mark = startAnswer("1001", 0);
  ASSERT_EQ(pbtest::routeCloudAux(7777, mark.constData(), mark.size()), 0);
  ASSERT_TRUE(waitUntil([&] { return seen.count(7777) != 0; }, 10000)) << seen.size() << " answers seen";
  EXPECT_EQ(d->playState.load(), 0);
  EXPECT_TRUE(d->isReplay.load());
  EXPECT_EQ(wnd->viewDevice(0).get(), d.get());
  EXPECT_EQ(wnd->hintText().toStdString(), "");

  // The answer of its last start stops it and says why.
  const QByteArray own = startAnswer("1001", -14);
  g->postCloudResponse(8227, own.constData(), own.size(), start);
  ASSERT_TRUE(waitUntil([&] { return !wnd->hintText().isEmpty(); }, 10000)) << "nothing told";
  EXPECT_EQ(wnd->hintText().toStdString(), "The maximum number of connections has been reached");
  EXPECT_NE(d->playState.load(), 0);
  EXPECT_EQ(wnd->viewDevice(0), nullptr);
}

// A camera that offers no download, chosen again while its day plays: the
// calendar keeps the marks of its month. (Choosing it again turned the
// download controls off once more, which cleared the marks, and nothing
// brought them back.)
TEST_F(RecordWndCloud, ChosenAgainWhileItPlaysItsCalendarKeepsItsMarks) {
  PlayerDevicePtr d = awakeCamera();
  ASSERT_TRUE(d);
  wnd->clickDevice(d);
  MyCalendar *calendar = wnd->findChild<MyCalendar *>();
  ASSERT_TRUE(calendar);
  ASSERT_TRUE(waitUntil(
      [&] { return d->playState.load() == 0 && d->pictureShown.load() && calendar->isMarked(calendar->selectedDate()); },
      30000))
      << "state " << d->playState.load() << ", month '" << calendar->month() << "', hint '"
      << wnd->hintText().toStdString() << "'";
  QPushButton *download = wnd->findChild<QPushButton *>("btn_Start_Download");
  ASSERT_TRUE(download);
  ASSERT_FALSE(download->isEnabled()) << "the camera offers a download";
  wnd->clickDevice(d);
  EXPECT_TRUE(calendar->isMarked(calendar->selectedDate()));
  EXPECT_EQ(d->playState.load(), 0);
}

// The cloud NVR of the account ("Yard NVR", four channels) as the cloud list
// gives it, the page opened after the list came, and each channel's status
// from the cloud before its NVR's: its channels stand under "Yard NVR", not
// beside it.
TEST_F(RecordWndCloud, TheCloudNvrsChannelsStandUnderIt) {
  const cloudtest::Answer list = cloudtest::request(0, 1, "/kalmora-member-device/device/list", "current=1&size=100");
  cloudtest::J j(list.text);
  const cJSON *records = j.at("data.records");
  ASSERT_TRUE(records);
  const cJSON *yard = nullptr;
  for (const cJSON *r = records->child; r; r = r->next)
    if (cJSON *id = cJSON_GetObjectItem(r, "devId"); id && static_cast<int>(id->valuedouble) == 1002) yard = r;
  ASSERT_TRUE(yard) << list.text;
  const char *name = cJSON_GetStringValue(cJSON_GetObjectItem(yard, "devName"));
  ASSERT_TRUE(name);
  DevInfoPtr nvr = makeDevInfo();
  nvr->type = DEV_KIND_CLOUD_NVR;
  fitText(nvr->key, "1002");
  fitText(nvr->devId, "1002");
  fitText(nvr->devSn, "SN1002");
  fitText(nvr->devName, name);
  fitText(nvr->groupName, "Home");
  nvr->channelCount = static_cast<int>(cJSON_GetObjectItem(yard, "devChannelCount")->valuedouble);
  ASSERT_EQ(nvr->channelCount, 4);
  ASSERT_EQ(registry.addDevInfo("1002", nvr), 0);
  g->addDevice(nvr.get());
  PlayerDevicePtr n = g->findDevice("1002");
  ASSERT_TRUE(n);
  ASSERT_EQ(n->getChannels().size(), 4u);
  // The page opened after the cloud list came: its tree lists the cloud's
  // devices as their statuses come.
  wnd->stopAllReplay();
  wnd.reset();
  wnd = std::make_unique<RecordWnd>();
  wnd->resize(1280, 800);
  wnd->show();
  // The status poll: the channels' states, then the NVR's.
  for (const auto &c : n->getChannels()) {
    c.second->online = true;
    g->notifyDevStatusChange(c.second);
  }
  n->online = true;
  g->notifyDevStatusChange(n);
  DeviceTree *tree = wnd->deviceTree();
  QStandardItem *row = nullptr;
  QCoreApplication::sendPostedEvents();  // the queued notices reach the tree
  row = tree->findItem("1002", true);
  ASSERT_TRUE(row);
  QStandardItem *group = tree->findGroupItem("Home", true);
  ASSERT_TRUE(group);
  QStringList beside;
  for (int r = 0; r < group->rowCount(); ++r)
    if (group->child(r) != row) beside << group->child(r)->text();
  EXPECT_TRUE(beside.isEmpty()) << "rows beside " << name << ": " << beside.join(", ").toStdString();
  EXPECT_EQ(row->parent(), group);
  EXPECT_TRUE(row->text().startsWith(QString::fromUtf8(name))) << row->text().toStdString();
  EXPECT_EQ(row->rowCount(), 4) << "the channels stand under " << name;
  for (int c = 1; c <= 4; ++c) {
    QStandardItem *ch = tree->findItem(QString("1002-CH-%1").arg(c), true);
    ASSERT_TRUE(ch) << c;
    EXPECT_EQ(ch->parent(), row) << c;
  }
  if (qEnvironmentVariableIsSet("GRAB_DIR")) {
    tree->expandAll();
    waitUntil([] { return false; }, 300);
    wnd->grab().save(qEnvironmentVariable("GRAB_DIR") + "/device_playback_tree_cloud_nvr.png");
  }
}

// A cloud camera's download whose folder is moved away while it runs: the
// download ends as failed, says the folder went and names where the file
// written so far is now. The layer's failure was taken for a complete file
// ("Download success!") at a path with nothing at it.
TEST_F(RecordWndCloud, ADownloadWhoseFolderIsMovedFailsAndSaysWhereItsFileIs) {
  wnd->setConfirmHandler([](const QString &) { return true; });
  PlayerDevicePtr d = awakeCamera();
  ASSERT_TRUE(d);
  wnd->clickDevice(d);
  ASSERT_TRUE(waitUntil([&] { return d->playState.load() == 0 && d->pictureShown.load(); }, 20000));
  ASSERT_NE(sim.control("download-rate BAT1 1").find("\"ok\":true"), std::string::npos);
  PlayerDevicePtr entry = wnd->viewDevice(0);
  ASSERT_TRUE(entry);
  entry->setCapabilityText("iot_support_replay_down");  // the cloud says it downloads
  d->setCapabilityText("iot_support_replay_down");
  const QDate day = QDate::currentDate();
  wnd->downloadStartEdit()->setDateTime(QDateTime(day, QTime(10, 0)));
  wnd->downloadEndEdit()->setDateTime(QDateTime(day, QTime(10, 5)));
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(wnd->downloading()) << wnd->hintText().toStdString();
  QString file;  // named once the download starts
  ASSERT_TRUE(waitUntil([&] { return QFileInfo(file = wnd->downloadPath()).size() > 2000; }, 20000))
      << file.toStdString() << " " << wnd->hintText().toStdString();
  const QString folder = QFileInfo(file).absolutePath(), movedTo = folder + ".moved";
  ASSERT_TRUE(QDir().rename(folder, movedTo));
  ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 20000)) << "the download goes on into a folder that went";
  EXPECT_EQ(wnd->downloadProgressLabel()->text().toStdString(), "Download failed");
  EXPECT_EQ(wnd->lastDownloadReason().toStdString(), "folder moved or removed");
  const QString now = movedTo + "/" + QFileInfo(file).completeBaseName() + "_incomplete.mp4";
  EXPECT_EQ(wnd->hintText().toStdString(), "Download failed: the folder of the file was moved or removed. The file "
                                           "written so far is now at " +
                                               QDir::toNativeSeparators(now).toStdString() + ".");
  EXPECT_GT(QFileInfo(now).size(), 2000);
  EXPECT_FALSE(QFileInfo::exists(folder)) << "the folder was made again at its old place";
  sim.control("download-rate BAT1 16");
}

// ---------------------------------------------------------------------------
// Downloads of the cloud camera (BAT1 awake; its recordings end at 01:30,
// the next begin at 08:00) from a camera that sends no end after the last
// recording of the range

namespace {

class RecordWndCloudDownload : public RecordWndCloud {
 protected:
  // The camera chosen and replayed (its day on the time line; then
  // yesterday chosen in the calendar when yesterdayShown), then the range
  // typed in and Start Download clicked, as the user does.
  // beforeStart runs just before the click.
  PlayerDevicePtr startDownload(QTime from, QTime to, bool yesterdayShown = false,
                                const std::function<void()> &beforeStart = nullptr) {
    wnd->setConfirmHandler([](const QString &) { return true; });
    wnd->timing().stallCheckMs = 1200;  // a loaded machine's pause in the stream is no stall
    g->addDevice(rec.get());
    PlayerDevicePtr d = g->findDevice("1001");
    EXPECT_TRUE(d);
    if (!d) return d;
    d->isBinder = 1;
    EXPECT_NE(sim.control("wake BAT1").find("\"ok\":true"), std::string::npos);
    EXPECT_TRUE(waitUntil([&] { return power() == "awake"; }, 10000));
    d->online = true;
    wnd->clickDevice(d);
    EXPECT_TRUE(waitUntil([&] { return d->playState.load() == 0 && d->pictureShown.load(); }, 20000))
        << "the camera's day did not play";
    if (yesterdayShown) {
      const QDate yesterday = QDate::currentDate().addDays(-1);
      wnd->findChild<MyCalendar *>()->setSelectedDate(yesterday);
      wnd->onCalendarClicked(yesterday);
      // The camera records only today: yesterday's search says there is none.
      EXPECT_TRUE(waitUntil([&] { return wnd->hintText() == "No record!"; }, 20000))
          << "hint '" << wnd->hintText().toStdString() << "'";
      EXPECT_TRUE(wnd->timeLine()->records().empty());
      wnd->hideHint();
    }
    d->setCapabilityText("iot_support_replay_down");  // the cloud says it downloads
    if (PlayerDevicePtr entry = wnd->viewDevice(0)) entry->setCapabilityText("iot_support_replay_down");
    wnd->downloadStartEdit()->setDateTime(QDateTime(QDate::currentDate(), from));
    wnd->downloadEndEdit()->setDateTime(QDateTime(QDate::currentDate(), to));
    if (beforeStart) beforeStart();
    wnd->onBtnStartDownloadClicked();
    EXPECT_TRUE(wnd->downloading()) << wnd->hintText().toStdString();
    return d;
  }
};

}  // namespace

// 01:28 to 01:40: the download stalls where the recordings end (01:30) and
// is finished there within seconds, in one file that holds the two minutes,
// each picture once, told "Download success!"; the camera is asked for no
// more, and its download is let go. It waited for the 180 s no-progress
// watchdog, said "Failed to download the video file!" and renamed the whole
// file "_incomplete".
// Also while the time line shows another day (the user looked at yesterday
// after today): the camera's own list of today, kept, tells where its
// recordings end.
class RecordWndCloudDownloadPastTheEnd : public RecordWndCloudDownload, public ::testing::WithParamInterface<bool> {};

TEST_P(RecordWndCloudDownloadPastTheEnd, ItEndsThereInOneFile) {
  ASSERT_EQ(sim.control("download-no-end BAT1 1"), "{\"ok\":true}");
  ASSERT_TRUE(startDownload(QTime(1, 28), QTime(1, 40), GetParam()));
  ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 60000))
      << progress().toStdString() << ", " << wnd->stallRestarts() << " restarts";
  QString file;
  ASSERT_NO_FATAL_FAILURE(downloadfiles::expectFinishedInOneFile(wnd.get(), &file));
  EXPECT_TRUE(file.contains("/1001/CH_00/")) << file.toStdString();
  EXPECT_EQ(pictureTimes(file).size(), 3000u) << "two minutes at 25 fps";
  EXPECT_EQ(checkParts({file}, msOfDay(1, 28), msOfDay(1, 30)), "");
  // What happens next: the camera was asked once, its download is let go,
  // and the folder holds that file alone.
  EXPECT_EQ(downloadCount("started"), 1);
  EXPECT_TRUE(waitUntil([&] { return downloadCount("active") == 0; }, 10000)) << sim.control("download-state BAT1");
  EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList({"*.mp4"}, QDir::Files),
            QStringList{QFileInfo(file).fileName()});
}

INSTANTIATE_TEST_SUITE_P(TimeLine, RecordWndCloudDownloadPastTheEnd, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) {
                           return i.param ? std::string("ShowingYesterday") : std::string("ShowingTheDay");
                         });

// The same download from a camera that stops sending for good 30 s before
// its recordings end (01:29:30): restarted from where the file ends, it gets
// no further (the restarts' files, holding nothing new, go), and it is told
// as stalled with up to when the file holds the video and what is missing,
// its file marked incomplete. It waited 180 s and said "Failed to download
// the video file!" alone.
TEST_F(RecordWndCloudDownload, AStallShortOfTheRecordedEndIsToldWithWhatIsMissing) {
  ASSERT_EQ(sim.control("download-no-end BAT1 1"), "{\"ok\":true}");
  ASSERT_EQ(sim.control("download-stall-at BAT1 012930"), "{\"ok\":true}");
  ASSERT_TRUE(startDownload(QTime(1, 28), QTime(1, 40)));
  ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 60000))
      << progress().toStdString() << ", " << wnd->stallRestarts() << " restarts";
  ASSERT_NO_FATAL_FAILURE(downloadfiles::expectGivenUpAtTheStall(wnd.get(), downloadCount("started")));
  EXPECT_TRUE(waitUntil([&] { return downloadCount("active") == 0; }, 10000)) << sim.control("download-state BAT1");
}

// A battery camera asleep while the cloud still calls it online refuses the
// day search: it is no day without recordings ("No record!", and nothing
// woke the camera): the window wakes the camera and its day plays once it
// woke, no box telling a failure meanwhile.
TEST_F(RecordWndCloud, ASearchRefusedByACameraAsleepThatTheCloudCallsOnlineWakesItAndPlays) {
  g->addDevice(rec.get());
  PlayerDevicePtr d = g->findDevice("1001");
  ASSERT_TRUE(d);
  d->feature |= 2u;  // battery
  d->online = true;  // the cloud's word
  d->online4g = true;
  d->isBinder = 1;
  ASSERT_EQ(power(), "asleep");
  int wakes = 0;
  wnd->sdk().wakeLowPower = [&wakes](const char *id) {
    ++wakes;
    return OL_WakeLowPowerDevice(id);
  };
  QString told;
  wnd->clickDevice(d);
  const bool played = waitUntil(
      [&] {
        for (QMessageBox *box : wnd->findChildren<QMessageBox *>("record_search_failed"))
          if (box->isVisible()) told = box->text();
        return d->playState.load() == 0 && d->pictureShown.load();
      },
      15000);
  EXPECT_EQ(told.toStdString(), "");
  EXPECT_FALSE(wnd->hintText().contains("No record")) << wnd->hintText().toStdString();
  EXPECT_GE(wakes, 1);
  EXPECT_EQ(power(), "awake");
  ASSERT_TRUE(played) << "play state " << d->playState.load() << ", status '" << d->statusText.toStdString() << "'";
  EXPECT_GE(wnd->timeLine()->records().size(), 2u);
}

// The camera's day was loaded while it recorded until 01:30 (the time line,
// or the entry's list of the day while the time line shows yesterday); it
// recorded on to 01:40 before the download of 01:28 to 01:40 starts, and it
// stops sending for good at 01:30:30. The download asks the camera for its
// recordings of the range as it starts: it is given up as stalled, and the
// ten minutes missing are told. The end of the list as it was loaded was
// taken for where the recordings end: "Download success!" with the ten
// minutes missing.
class RecordWndCloudDownloadOnAnOldList : public RecordWndCloudDownload,
                                          public ::testing::WithParamInterface<bool> {};

TEST_P(RecordWndCloudDownloadOnAnOldList, AStallBeforeWhereTheCameraRecordsToNowIsNoEnd) {
  ASSERT_EQ(sim.control("download-no-end BAT1 1"), "{\"ok\":true}");
  ASSERT_EQ(sim.control("download-stall-at BAT1 013030"), "{\"ok\":true}");
  // Loaded as the camera recorded until 01:30; then it recorded on.
  PlayerDevicePtr d = startDownload(QTime(1, 28), QTime(1, 40), GetParam(), [this] {
    EXPECT_EQ(sim.control("record-schedule BAT1 000000-014000-A,080000-240000-D"), "{\"ok\":true}");
  });
  ASSERT_TRUE(d);
  ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 90000))
      << progress().toStdString() << ", " << wnd->stallRestarts() << " restarts";
  EXPECT_EQ(wnd->hintText().toStdString(),
            "The download stalled and was stopped. The file holds the video up to 01:30:29. The recording from "
            "01:30:29 to 01:40:00 is missing.");
  EXPECT_EQ(progress().toStdString(), "Download failed");
  EXPECT_EQ(wnd->lastDownloadReason().toStdString(), "download stalled");
  ASSERT_EQ(wnd->downloadFiles().size(), 1) << wnd->downloadFiles().join(", ").toStdString();
  const QString kept = wnd->downloadFiles().front();
  EXPECT_TRUE(kept.endsWith("_incomplete.mp4")) << kept.toStdString();
  EXPECT_EQ(checkParts({kept}, msOfDay(1, 28), msOfDay(1, 30, 30)), "");
  // The list the download asked for is its own: the entry's lists are as they were.
  const std::vector<ArchiveRecordPtr> today = d->getDayRecords(QDate::currentDate().toString("yyyyMMdd").toUtf8().constData());
  ASSERT_FALSE(today.empty());
  EXPECT_EQ(today.front()->startTime + today.front()->duration,
            QDateTime(QDate::currentDate(), QTime(1, 30)).toMSecsSinceEpoch());
  EXPECT_NE(d->playState.load(), 0) << "the download's list started the camera's replay";
  EXPECT_TRUE(waitUntil([&] { return downloadCount("active") == 0; }, 10000)) << sim.control("download-state BAT1");
}

INSTANTIATE_TEST_SUITE_P(TimeLine, RecordWndCloudDownloadOnAnOldList, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) {
                           return i.param ? std::string("ShowingYesterday") : std::string("ShowingTheDay");
                         });

// A cloud camera that sends its download's first picture 5 s after the open
// (it wakes first), with the stall watch at 1.2 s: the wait is the wake's,
// and the two minutes come whole in one file, "Download success!". It was
// taken for a stall, restarted three times and given up as stalled. A camera
// whose first picture does not come within the wake's limit is watched for
// stalls from then on, and given up.
TEST_F(RecordWndCloudDownload, TheWaitForAWakingCamerasFirstPictureIsNoStall) {
  ASSERT_EQ(sim.control("download-first-after BAT1 5000"), "{\"ok\":true}");
  ASSERT_TRUE(startDownload(QTime(1, 28), QTime(1, 30)));
  ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 60000))
      << progress().toStdString() << ", " << wnd->stallRestarts() << " restarts";
  QString file;
  ASSERT_NO_FATAL_FAILURE(downloadfiles::expectFinishedInOneFile(wnd.get(), &file));
  EXPECT_EQ(checkParts({file}, msOfDay(1, 28), msOfDay(1, 30)), "");
  EXPECT_EQ(wnd->stallRestarts(), 0);
  EXPECT_EQ(downloadCount("started"), 1);

  // Past the wake's limit.
  wnd->hideHint();
  wnd->timing().firstPictureWaitMs = 2500;
  ASSERT_EQ(sim.control("download-first-after BAT1 600000"), "{\"ok\":true}");
  wnd->downloadStartEdit()->setDateTime(QDateTime(QDate::currentDate(), QTime(1, 28)));
  wnd->downloadEndEdit()->setDateTime(QDateTime(QDate::currentDate(), QTime(1, 30)));
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(wnd->downloading()) << wnd->hintText().toStdString();
  ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 60000))
      << progress().toStdString() << ", " << wnd->stallRestarts() << " restarts";
  EXPECT_EQ(wnd->hintText().toStdString(),
            "The download stalled and was stopped. No file holds video of the range. The recording from "
            "01:28:00 to 01:30:00 is missing.");
  for (const QString &f : wnd->downloadFiles()) EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
  EXPECT_EQ(wnd->stallRestarts(), 3);
  EXPECT_EQ(wnd->lastDownloadReason().toStdString(), "download stalled");
  EXPECT_EQ(downloadCount("started"), 1 + 4);
  EXPECT_TRUE(waitUntil([&] { return downloadCount("active") == 0; }, 10000)) << sim.control("download-state BAT1");
}

// Files of the user at the name a cloud download takes (the time of the
// moment), made before it starts: the camera's "no video", its refusal and
// a range with video leave them as they were, each told as the download by
// address tells it. The first two removed the user's file ("No record!"
// alone for the first), the third failed and renamed it "_incomplete".
TEST_F(RecordWndCloudDownload, AFileAtTheDownloadsNameBeforeItStartsStaysAsItWas) {
  const struct {
    const char *what;
    const char *fault;
    const char *hint;
  } cases[] = {
      {"no video", "download-fail BAT1 -15", "There is no video in this time period."},
      {"refused", "download-fail BAT1 -14", "The maximum number of connections has been reached"},
      {"with video", "download-fail BAT1 0", "Download success!"},
  };
  bool first = true;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(sim.control(c.fault), "{\"ok\":true}");
    downloadfiles::UsersFiles mine;
    QString folder;
    const auto put = [&] {
      PlayerDevicePtr d = g->findDevice("1001");
      ASSERT_TRUE(d);
      folder = wnd->downloadFolderFor(*d);
      mine.put(folder, ".mp4");
    };
    wnd->hideHint();
    if (first) {
      ASSERT_TRUE(startDownload(QTime(1, 29), QTime(1, 30), false, put));
      first = false;
    } else {
      ASSERT_NO_FATAL_FAILURE(put());
      wnd->onBtnStartDownloadClicked();
      ASSERT_TRUE(wnd->downloading()) << wnd->hintText().toStdString();
    }
    ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 30000)) << progress().toStdString();
    ASSERT_NO_FATAL_FAILURE(downloadfiles::expectUsersFilesKept(wnd.get(), mine, folder, c.hint,
                                                                std::string(c.what) == "with video", msOfDay(1, 29), msOfDay(1, 30)));
  }
}

// A camera that ends the download half-way: the cloud road tells it as the
// road by address does, in a box that names the file kept (marked
// incomplete); it showed "Download failed" on the panel alone. And one that
// stalled once and was resumed ends with the "Download success!" box that
// names both files, as the other downloads do, also with a box still open
// (its success was not told while another box was open).
TEST_F(RecordWndCloudDownload, AFailureAndAResumedDownloadAreToldAsByAddress) {
  ASSERT_EQ(sim.control("download-fail BAT1 -1 20000"), "{\"ok\":true}");
  ASSERT_TRUE(startDownload(QTime(1, 28), QTime(1, 30)));
  ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 30000)) << progress().toStdString();
  EXPECT_EQ(progress(), "Download failed");
  ASSERT_EQ(wnd->downloadFiles().size(), 1);
  const QString kept = wnd->downloadFiles().front();
  EXPECT_TRUE(kept.endsWith("_incomplete.mp4")) << kept.toStdString();
  EXPECT_EQ(wnd->hintText().toStdString(),
            ("Download failed, please download again! The video downloaded so far is kept in:\n" +
             QDir::toNativeSeparators(kept))
                .toStdString());

  ASSERT_EQ(sim.control("download-fail BAT1 0"), "{\"ok\":true}");
  ASSERT_EQ(sim.control("download-stall-at BAT1 012900 once"), "{\"ok\":true}");
  // The failure's box is left open, as the user may: the success is told.
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(wnd->downloading()) << wnd->hintText().toStdString();
  ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 60000)) << progress().toStdString();
  EXPECT_EQ(progress(), "Download finished...100%");
  ASSERT_EQ(wnd->downloadFiles().size(), 2) << wnd->downloadFiles().join(", ").toStdString();
  QStringList named;
  for (const QString &f : wnd->downloadFiles()) named << QDir::toNativeSeparators(f);
  EXPECT_EQ(wnd->hintText().toStdString(),
            ("Download success!\nThe video is in 2 files:\n" + named.join('\n')).toStdString());
  EXPECT_EQ(checkParts(wnd->downloadFiles(), msOfDay(1, 28), msOfDay(1, 30)), "");
}

// The camera ends a cloud download half-way with status -6 and no text, or
// with the words of the layer's own failures to keep a file: told as the
// device's failure, in the words the download by address uses, the
// download's own file kept as "_incomplete", the user's file beside it as
// it was and named nowhere. The status was read as the layer's own ("the
// file could not be written").
TEST_F(RecordWndCloudDownload, ADevicesEndStatusIsToldAsTheDevicesFailureWhateverItsText) {
  QString users;
  const QByteArray usersText("the user's own notes");
  const auto putUsersFile = [&] {
    PlayerDevicePtr d = g->findDevice("1001");
    ASSERT_TRUE(d);
    const QString folder = wnd->downloadFolderFor(*d);
    ASSERT_TRUE(QDir().mkpath(folder));
    users = folder + "my-clip-notes.mp4";
    QFile f(users);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::NewOnly));
    f.write(usersText);
  };
  // The user's file is put (and the cases name it) once the camera's entry is there.
  const size_t cases = deviceEndCases(QString()).size();
  for (size_t k = 0; k < cases; ++k) {
    SCOPED_TRACE(deviceEndCases(QString())[k].what);
    const auto arm = [&] {
      ASSERT_EQ(sim.control("download-fail BAT1 -6 20000 " + deviceEndCases(users)[k].answer), "{\"ok\":true}");
    };
    wnd->hideHint();
    if (k == 0) {
      ASSERT_TRUE(startDownload(QTime(1, 28), QTime(1, 30), false, [&] {
        putUsersFile();
        arm();
      }));
    } else {
      arm();
      wnd->onBtnStartDownloadClicked();
    }
    ASSERT_FALSE(users.isEmpty());
    ASSERT_TRUE(wnd->downloading()) << wnd->hintText().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 30000)) << progress().toStdString();
    ASSERT_NO_FATAL_FAILURE(expectToldAsTheDevicesFailure(wnd.get(), users, usersText, "cloud download answer -6"));
  }
  sim.control("download-fail BAT1 0");
}

// Cloud downloads on the days the clocks change (Europe/Berlin), the day
// chosen for its recordings and the range typed in as the user does: the
// cases of downloadfiles::clockChangeCases, with the camera's clock keeping
// the hour or following the zone.
class RecordWndCloudDownloadOnClockChangeDays : public RecordWndCloudDownload {
 protected:
  // Set before devsim starts (it inherits it: a camera clock that follows
  // the zone follows this one), restored after the fixture.
  pbtest::ZoneScope zone{"Europe/Berlin"};
  std::string recordDays() const override { return "days=20260329/20261025,schedule=000000-240000-D"; }
};

TEST_F(RecordWndCloudDownloadOnClockChangeDays, ThePositionIsTheTimeOfDayOfThatDay) {
  wnd->setConfirmHandler([](const QString &) { return true; });
  wnd->timing().stallCheckMs = 1200;  // a loaded machine's pause in the stream is no stall
  wnd->timing().maxStallRestarts = 1;  // given up at the first restart that gets no further
  PlayerDevicePtr d = awakeCamera();
  ASSERT_TRUE(d);
  d->setCapabilityText("iot_support_replay_down");  // the cloud says it downloads
  ASSERT_EQ(sim.control("download-no-end BAT1 1"), "{\"ok\":true}");
  wnd->clickDevice(d);
  for (const downloadfiles::ClockChangeCase &c : downloadfiles::clockChangeCases()) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(
        downloadfiles::setUpClockChangeCase(c, "BAT1", [&](const std::string &cmd) { return sim.control(cmd); }));
    const int startedBefore = downloadCount("started");
    wnd->hideHint();
    wnd->findChild<MyCalendar *>()->setSelectedDate(c.day);
    wnd->onCalendarClicked(c.day);
    ASSERT_TRUE(waitUntil([&] {
      return d->currentDay == c.day.toString("yyyyMMdd").toStdString() && !wnd->timeLine()->records().empty();
    }, 20000)) << "the day was searched: hint '" << wnd->hintText().toStdString() << "'";
    if (PlayerDevicePtr entry = wnd->viewDevice(0)) entry->setCapabilityText("iot_support_replay_down");
    wnd->downloadStartEdit()->setDateTime(QDateTime(c.day, c.from));
    wnd->downloadEndEdit()->setDateTime(QDateTime(c.day, c.to));
    wnd->hideHint();
    wnd->onBtnStartDownloadClicked();
    ASSERT_TRUE(wnd->downloading()) << wnd->hintText().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 90000))
        << progress().toStdString() << ", " << wnd->stallRestarts() << " restarts";
    downloadfiles::expectClockChangeOutcome(wnd.get(), c, downloadCount("started") - startedBefore);
    EXPECT_TRUE(waitUntil([&] { return downloadCount("active") == 0; }, 10000)) << sim.control("download-state BAT1");
  }
}
