// The device playback window's rules with entries of the playback registry
// and answers posted as the request task posts them: the disk answer and the
// queries waiting for it, the pending query timers, the seek follow-up, the
// surface update outside painting, battery devices, the record-type filter,
// download checks, progress, stalls and failures, and safe folder names.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItem>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QLayout>
#include <QStyle>
#include <QApplication>
#include <QItemSelectionModel>

#include "app/client_config.h"
#include "core/globals.h"
#include "device/playback/orvalink_task.h"
#include "devicelist/device_tree.h"
#include "devicelist/my_sort_filter_proxy_model.h"
#include "record_wnd_test_support.h"
#include "render/playback/video_widget.h"
#include "testenv/text_fit.h"
#include "widgets/message_box.h"

using namespace rwtest;
using namespace recordwnd;

// ---------------------------------------------------------------------------
// Pure rules

TEST(RecordWndRules, DiskCountIsTheWholeDiskNumAttribute) {
  const struct {
    const char *answer;
    int disks;
  } cases[] = {
      {"<RESPONSE_PARAM ChannelId=\"0\" DiskNum=\"1\"/>", 1},
      {"<RESPONSE_PARAM DiskNum=\"12\" DiskSize=\"1\"/>", 12},  // not just its first digit
      {"<RESPONSE_PARAM DiskNum=\"0\"/>", 0},
      {"<RESPONSE_PARAM XDiskNum=\"3\"/>", -1},  // another attribute that ends in the name
      {"<RESPONSE_PARAM DiskNum=\"x\"/>", -1},
      {"<OTHER DiskNum=\"2\"/>", -1},
      {"DiskNum=\"2\"", -1},
      {"", -1},
  };
  for (const auto &c : cases) EXPECT_EQ(parseDiskCount(c.answer), c.disks) << c.answer;
}

TEST(RecordWndRules, FolderNamesFromDeviceTextStayOneComponent) {
  const struct {
    const char *in;
    const char *out;
  } cases[] = {
      {"127.0.0.1:6001", "127.0.0.1_6001"},
      {"../../etc", ".._.._etc"},
      {"..", "_"},
      {"a/b\\c", "a_b_c"},
      {"[fe80::1]:80", "[fe80__1]_80"},
      {"", "_"},
      {"cam\tone", "cam_one"},
  };
  for (const auto &c : cases) EXPECT_EQ(safeFolderName(c.in), QString(c.out)) << c.in;
  EXPECT_LE(safeFolderName(QString(100, QChar(0x00e9))).toUtf8().size(), 63);  // cut on a character
}

TEST(RecordWndRules, SeekTargetMovesByTheElapsedTimeScaledBySpeed) {
  const struct {
    int speed;
    qint64 moved;
  } cases[] = {{0, 6000}, {4, 24000}, {-4, 1500}, {16, 96000}, {-2, 3000}};
  for (const auto &c : cases) EXPECT_EQ(advanceBySpeed(1000, 6000, c.speed), 1000 + c.moved) << c.speed;
  EXPECT_EQ(speedText(0), "1X");
  EXPECT_EQ(speedText(8), "8X");
  EXPECT_EQ(speedText(-4), "1/4X");
}

// ---------------------------------------------------------------------------
// The window with registry entries (no device behind them)

namespace {

class RecordWndEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    g = Global::getInstance();
    g->setAppDir(dir.path().toStdString());
    ASSERT_EQ(cms_db_init(g->dbPath().c_str(), CMS_DB_MODE_CREATE), 0);
    g->init();
    wnd = std::make_unique<RecordWnd>();
    wnd->resize(1280, 800);
    wnd->show();
    wnd->timing().downloadWaitMs = 0;
    wnd->timing().stallCheckMs = 30;
    wnd->timing().stallRestartWaitMs = 0;
    wnd->timing().queryDelayMs = 20;
    wnd->timing().wakePollMs = 10;
    wnd->setTickSource([this] { return tick.now; });
    wnd->setConfirmHandler([](const QString &) { return true; });
    auto &sdk = wnd->sdk();
    sdk.startDownload = [this](PlayerDevicePtr dl, const char *s, const char *e, const char *p) {
      starts.push_back({static_cast<int>(dl->loginHandle.load()), dl->channel + 1, s, e, p, 0});
      if (dl->type == 2 || dl->type == 3) cloudIds.push_back(dl->id);
      return startResult;
    };
    sdk.stopDownload = [this](PlayerDevicePtr, OL_DOWNLOAD_CLOSED *) {
      ++stops;
      return 0;
    };
    sdk.wakeLowPower = [this](const char *id) {
      wakes.push_back(id);
      return 0;
    };
    sdk.releaseLowPower = [this](const char *id) {
      releases.push_back(id);
      return 0;
    };
  }
  void TearDown() override {
    wnd.reset();
    for (auto &d : added) g->removeDevice(d);
    added.clear();
    g->shutdown();
    OrvalinkImpl::getInstance()->uninit();
    g->setRecordWnd(nullptr);
  }
  PlayerDevicePtr addEntry(const std::string &id, int type, int loginHandle = 0) {
    PlayerDevicePtr d = PlayerDevice::create();
    d->id = id;
    d->name = id;
    d->type = type;
    d->online = true;
    d->loginInfo.setKeyText("127.0.0.1:7" + std::to_string(added.size()));
    g->storeDevice(d, false);
    if (loginHandle) OrvalinkImpl::getInstance()->setLoginHandle(loginHandle, d);
    added.push_back(d);
    return d;
  }
  PlayerDevicePtr addNvr(const std::string &id, int channels, int loginHandle, int type = 1) {
    PlayerDevicePtr n = addEntry(id, type, loginHandle);
    for (int i = 0; i < channels; ++i) {
      PlayerDevicePtr c = PlayerDevice::create();
      Global::copyChannelFields(*c, *n);
      c->id = PlayerDevice::makeChannelId(id.c_str(), i);
      c->channel = i;
      c->parentDevice = n;
      c->online = true;
      n->addChannel(c);
    }
    g->syncChannels(n);
    return n;
  }
  void post(int type, qint64 param1, qint64 param2, const QVariant &data1, const QVariant &data2 = QVariant()) {
    auto *e = new QOrvalinkEvent(type);
    e->param1 = param1;
    e->param2 = param2;
    e->data1 = data1;
    e->data2 = data2;
    QCoreApplication::postEvent(wnd.get(), e);
    QCoreApplication::processEvents();
  }
  static QByteArray cloudPayload(const std::string &id, int result, const QByteArray &text = QByteArray()) {
    QByteArray p(36, '\0');
    std::memcpy(p.data(), id.data(), std::min<size_t>(id.size(), 31));
    std::memcpy(p.data() + 32, &result, 4);
    return p + text + QByteArray(1, '\0');
  }
  // A day's records as the request layer leaves them.
  static void giveDay(const PlayerDevicePtr &d, const QDate &day) {
    d->currentDay = day.toString("yyyyMMdd").toStdString();
    d->dayStartTime = QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch();
    for (auto [h0, h1] : {std::pair<int, int>{0, 8}, {9, 24}}) {
      auto r = std::make_shared<ArchiveRecord>();
      r->startTime = QDateTime(day, QTime(0, 0)).addSecs(h0 * 3600).toMSecsSinceEpoch();
      r->duration = (h1 - h0) * 3600000LL;
      r->deviceId = d->id;
      d->addDayRecord(r);
    }
  }
  // Selects d as the window's device (the queries it starts find no device).
  void select(const PlayerDevicePtr &d) { wnd->clickDevice(d); }

  struct Start {
    int lh, ch1;
    std::string start, end, path;
    int arg;
  };
  QTemporaryDir dir;
  std::shared_ptr<Global> g;
  std::unique_ptr<RecordWnd> wnd;
  std::vector<PlayerDevicePtr> added;
  std::vector<Start> starts;
  std::vector<std::string> cloudIds, wakes, releases;
  int stops = 0;
  int startResult = 0;
  FakeTick tick;
};

}  // namespace

TEST_F(RecordWndEntries, DiskAnswerReleasesOnlyThatNvrsWaitingChannels) {
  wnd->sdk().sendDiskCheck = [](PlayerDevicePtr, quint32 *) { return 0; };
  PlayerDevicePtr a = addNvr("ABC1", 2, 9101);
  PlayerDevicePtr b = addNvr("ABC12", 3, 9102);
  wnd->queryNvrChannel("ABC12-CH-3");
  wnd->queryNvrChannel("ABC1-CH-2");
  wnd->queryNvrChannel("NOPE-CH-1");  // not in the registry: nothing waits
  ASSERT_EQ(wnd->pendingQueries().size(), 2);
  EXPECT_EQ(wnd->takePendingQuery("ABC"), "");  // a bare prefix is no NVR of these channels

  // ABC1's answer, DiskNum 12: ABC1's channel goes on, ABC12's keeps waiting.
  post(QOrvalinkEvent::kDeviceResponse, 9101, OL_PACK_CODE(0, 3500), "<RESPONSE_PARAM DiskNum=\"12\"/>");
  ASSERT_EQ(wnd->pendingQueries().size(), 1);
  EXPECT_EQ(wnd->pendingQueries().front(), "ABC12-CH-3");

  // ABC12 reports no disk: its channel stops and the user is told.
  PlayerDevicePtr c3 = g->findDevice("ABC12-CH-3");
  c3->playState.store(0);
  post(QOrvalinkEvent::kDeviceResponse, 9102, OL_PACK_CODE(0, 3500), "<RESPONSE_PARAM DiskNum=\"0\"/>");
  EXPECT_TRUE(wnd->pendingQueries().isEmpty());
  EXPECT_EQ(c3->playState.load(), 7);
  EXPECT_EQ(wnd->hintText(), "The device is not connected to a hard disk");

  // Answers that are not disk answers change nothing.
  wnd->queryNvrChannel("ABC1-CH-1");
  post(QOrvalinkEvent::kDeviceResponse, 9101, OL_PACK_CODE(0, 3500), "<RESPONSE_PARAM XDiskNum=\"1\"/>");
  post(QOrvalinkEvent::kDeviceResponse, 9101, OL_PACK_CODE(0, 3500), "DiskNum=\"1\"");
  EXPECT_EQ(wnd->pendingQueries().size(), 1);
  (void)a;
  (void)b;
}

// A disk check the device refuses ends at once, told as a search that failed
// (Retry asks again), on both roads: the refusal names the check it answers.
// A 3500 answer without a disk count that names another request (the NVR's
// disk page's) or none leaves the checks waiting; a check that could not be
// sent is told at once. A cloud NVR's answer names the channel's key it was
// sent to, and its disk count releases that channel.
TEST_F(RecordWndEntries, ARefusedDiskCheckEndsAtOnceAndAnotherRequestsRefusalLeavesItWaiting) {
  quint32 nextId = 41;
  int sendResult = 0;
  wnd->sdk().sendDiskCheck = [&](PlayerDevicePtr, quint32 *id) {
    *id = sendResult == 0 ? nextId++ : 0;
    return sendResult;
  };
  const auto failBoxes = [&] {
    int n = 0;
    for (QMessageBox *b : wnd->findChildren<QMessageBox *>("record_search_failed")) n += b->isVisible() ? 1 : 0;
    return n;
  };
  const auto closeBoxes = [&] {
    for (QMessageBox *b : wnd->findChildren<QMessageBox *>("record_search_failed")) b->close();
  };
  addNvr("NVRA", 2, 9201);
  wnd->queryNvrChannel("NVRA-CH-1");  // check 41
  wnd->queryNvrChannel("NVRA-CH-2");  // check 42
  ASSERT_EQ(wnd->pendingQueries().size(), 2);
  const QString refusal = "<RESPONSE_PARAM Result=\"-1\"/>";
  const auto refuse = [&](quint32 id) {
    auto *e = new QOrvalinkEvent(QOrvalinkEvent::kDeviceResponse);
    e->param1 = 9201;
    e->param2 = OL_PACK_CODE(-1, 3500);
    e->param3 = id;
    e->data1 = refusal;
    QCoreApplication::postEvent(wnd.get(), e);
    QCoreApplication::processEvents();
  };
  // Another request's refusal, and one that names no request: both wait on.
  refuse(99);
  refuse(0);
  EXPECT_EQ(wnd->pendingQueries().size(), 2);
  EXPECT_EQ(failBoxes(), 0);
  // The first check's own refusal ends it alone.
  refuse(41);
  EXPECT_EQ(wnd->pendingQueries(), QList<std::string>{"NVRA-CH-2"});
  EXPECT_EQ(failBoxes(), 1);
  closeBoxes();
  refuse(41);  // heard again: nothing waits for it
  EXPECT_EQ(wnd->pendingQueries(), QList<std::string>{"NVRA-CH-2"});
  EXPECT_EQ(failBoxes(), 0);
  // A check asked again is known by its new identity only.
  wnd->queryNvrChannel("NVRA-CH-1");  // check 43
  refuse(41);
  EXPECT_EQ(wnd->pendingQueries().size(), 2);
  refuse(43);
  refuse(42);
  EXPECT_TRUE(wnd->pendingQueries().isEmpty());
  closeBoxes();

  // Not sent: told at once.
  sendResult = -1;
  wnd->queryNvrChannel("NVRA-CH-2");
  EXPECT_TRUE(wnd->pendingQueries().isEmpty());
  EXPECT_EQ(failBoxes(), 1);
  closeBoxes();
  sendResult = 0;

  // A cloud NVR's channels: the layer's refusal names the check behind the
  // text; a disk count names the channel's key.
  addNvr("7001", 2, 0, 3);
  wnd->queryNvrChannel("7001-CH-1");  // check 44
  wnd->queryNvrChannel("7001-CH-2");  // check 45
  ASSERT_EQ(wnd->pendingQueries().size(), 2);
  QByteArray refused("<DevId>7001-CH-1</DevId>");
  refused += '\0';
  refused += "RequestId=44";
  refused += '\0';
  post(QOrvalinkEvent::kCloudResponse, refused.size(), OL_PACK_CODE(OL_ERR_TIMEOUT, 3500), refused);
  EXPECT_EQ(wnd->pendingQueries(), QList<std::string>{"7001-CH-2"});
  EXPECT_EQ(failBoxes(), 1);
  closeBoxes();
  post(QOrvalinkEvent::kCloudResponse, 0, 3500, QString("<DevId>7001-CH-2</DevId><RESPONSE_PARAM DiskNum=\"1\"/>"));
  EXPECT_TRUE(wnd->pendingQueries().isEmpty());
}

TEST_F(RecordWndEntries, PendingQueryTimerOfARemovedDeviceQueriesNothing) {
  wnd->timing().queryDelayMs = 300;
  PlayerDevicePtr d = addEntry("CAMX", 0);
  wnd->startQueryRecordTimer(d);
  wnd->startQueryRecordTimer(d);  // two starts, two timers
  EXPECT_EQ(wnd->pendingQueryTimers(), 2);
  g->removeDevice(d);
  added.clear();
  std::weak_ptr<PlayerDevice> weak = d;
  d.reset();
  settle(20);  // the tree's queued notices let go of it
  EXPECT_EQ(wnd->pendingQueryTimers(), 2);
  EXPECT_TRUE(weak.expired());  // the timers hold no reference
  ASSERT_TRUE(waitUntil([&] { return wnd->pendingQueryTimers() == 0; }, 2000));
}

// What the page still ran for a device the client deleted (as the main
// window tells it, once the registry let go of the entries) is no one's: the
// searches out, the waiting disk checks and query timers, the selection. An
// unreadable answer on the login a device added again at that address gets
// was taken for the deleted device's oldest search, on the new entry.
TEST_F(RecordWndEntries, ADeletedDevicesSearchesAndSelectionAreDroppedAndNotInherited) {
  wnd->sdk().sendDiskCheck = [](PlayerDevicePtr, quint32 *id) {
    *id = 51;
    return 0;
  };
  PlayerDevicePtr nvr = addNvr("NVRB", 2, 9211);
  addNvr("NVRC", 1, 9212);
  select(g->findDevice("NVRB-CH-1"));
  ASSERT_EQ(wnd->currentDeviceId(), "NVRB-CH-1");
  wnd->timing().queryDelayMs = 600000;
  wnd->startQueryRecordTimer(g->findDevice("NVRB-CH-2"));
  wnd->startQueryRecordTimer(g->findDevice("NVRC-CH-1"));
  wnd->queryNvrChannel("NVRB-CH-1");
  wnd->queryNvrChannel("NVRC-CH-1");
  wnd->searchSent(g->findDevice("NVRB-CH-2"));
  wnd->searchSent(g->findDevice("NVRC-CH-1"));
  ASSERT_EQ(wnd->pendingQueries().size(), 2);
  const int timersBefore = wnd->pendingQueryTimers();

  // Another side's device of that ID, and an ID it only begins with, are not it.
  wnd->deviceRemoved("NVRB", true);
  wnd->deviceRemoved("NVR", false);
  EXPECT_EQ(wnd->pendingQueries().size(), 2);
  EXPECT_EQ(wnd->currentDeviceId(), "NVRB-CH-1");

  g->removeDevice(nvr);
  nvr.reset();
  wnd->deviceRemoved("NVRB", false);
  EXPECT_EQ(wnd->pendingQueries(), QList<std::string>{"NVRC-CH-1"});
  EXPECT_LT(wnd->pendingQueryTimers(), timersBefore);
  EXPECT_GE(wnd->pendingQueryTimers(), 1) << "the other NVR's query timer stays";
  EXPECT_TRUE(wnd->currentDeviceId().empty());
  EXPECT_EQ(wnd->currentDevice(), nullptr);

  // Added again with that ID and the same login.
  addNvr("NVRB", 2, 9211);
  EXPECT_EQ(wnd->oldestSearchOn(9211), nullptr) << "the deleted device's search answers for its successor";
  EXPECT_EQ(wnd->oldestSearchOn(9212), g->findDevice("NVRC-CH-1"));
  EXPECT_TRUE(wnd->currentDeviceId().empty());
}

// The day shown is the 1st of its month: the month's search, asked as the
// choice of its view asks it, leaves that day's recordings listed, and a
// seek in them moves the replay. (They were emptied at every month search,
// and the seek found none and stopped the replay.)
TEST_F(RecordWndEntries, TheFirstOfAMonthKeepsItsRecordingsWhenItsMonthIsSearched) {
  PlayerDevicePtr d = addEntry("CAMF", 0);
  const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
  giveDay(d, first);
  d->viewIndex.store(0);
  wnd->bindViewDevice(0, d);
  wnd->selectView(0);
  EXPECT_EQ(d->getDayRecords().size(), 2u);
  d->playState.store(0);
  wnd->onTimeLineRecordSelected(nullptr, -1, QDateTime(first, QTime(10, 0)).toMSecsSinceEpoch());
  EXPECT_TRUE(wnd->seekPending(d));
  EXPECT_EQ(d->playState.load(), 0);
}

TEST_F(RecordWndEntries, SeekFollowUpSeeksAgainAtMostThreeTimesAndFollowsTheSpeed) {
  PlayerDevicePtr d = addEntry("CAMS", 0);
  giveDay(d, QDate::currentDate());
  d->viewIndex.store(0);
  wnd->bindViewDevice(0, d);
  wnd->selectView(0);
  d->playState.store(0);
  const qint64 target = todayAt(10, 0);
  const struct {
    int speed;
    qint64 playTime;   // where the replay is
    bool arrives;
  } cases[] = {{0, target + 4000, true}, {0, todayAt(1, 0), false}, {4, todayAt(1, 0), false},
               {-4, todayAt(1, 0), false}};
  for (const auto &c : cases) {
    d->speed.store(c.speed);
    wnd->onTimeLineRecordSelected(nullptr, -1, target);
    d->playState.store(0);
    d->position.store(static_cast<double>(c.playTime - d->dayStartTime));
    ASSERT_TRUE(wnd->seekPending(d));
    EXPECT_EQ(wnd->seekAttempts(d), 1);
    if (c.arrives) {
      EXPECT_FALSE(wnd->followSeek(d));
      EXPECT_FALSE(wnd->seekPending(d));
      EXPECT_EQ(wnd->hintText(), QString());
      continue;
    }
    EXPECT_TRUE(wnd->followSeek(d));  // within 5 s: wait
    EXPECT_EQ(wnd->seekAttempts(d), 1);
    qint64 expected = target;
    for (int attempt = 2; attempt <= 4; ++attempt) {
      tick.now += 6000;
      d->playState.store(0);
      d->speed.store(c.speed);
      EXPECT_TRUE(wnd->followSeek(d)) << "speed " << c.speed << " attempt " << attempt;
      expected = advanceBySpeed(expected, 6000, c.speed);
      EXPECT_EQ(wnd->seekAttempts(d), attempt);
      EXPECT_EQ(wnd->seekTarget(d), expected);
    }
    tick.now += 6000;
    EXPECT_FALSE(wnd->followSeek(d));  // the fifth attempt gives up, and says so
    EXPECT_FALSE(wnd->seekPending(d));
    EXPECT_EQ(wnd->hintText(),
              QString("The device did not move the replay to the chosen time; it plays on from where it is."));
    wnd->hideHint();
  }
}

TEST_F(RecordWndEntries, PaintingNeitherSeeksNorStops) {
  PlayerDevicePtr d = addEntry("CAMP", 0);
  giveDay(d, QDate::currentDate());
  d->viewIndex.store(0);
  wnd->bindViewDevice(0, d);
  select(d);
  d->playState.store(0);
  wnd->onTimeLineRecordSelected(nullptr, -1, todayAt(10, 0));
  d->playState.store(0);
  d->pictureShown.store(true);
  d->position.store(3600000.0);
  tick.now += 6000;
  wnd->repaint();
  for (int i = 0; i < 4; ++i)
    if (QWidget *v = wnd->viewWidget(i)) v->repaint();
  EXPECT_EQ(wnd->seekAttempts(d), 1);  // a paint is no surface update
  EXPECT_EQ(d->playState.load(), 0);
  // The refresh timer runs the update.
  ASSERT_TRUE(waitUntil([&] { return wnd->seekAttempts(d) == 2; }, 2000));
}

TEST_F(RecordWndEntries, WokenBatteryDevicesAreReleasedOnceAndNotWhileReplayed) {
  wnd->timing().releaseDelayMs = 30;
  PlayerDevicePtr a = addEntry("BATA", 2);
  PlayerDevicePtr b = addEntry("BATB", 2);
  for (auto &d : {a, b}) {
    d->feature |= 2u;  // battery
    d->NetWorkMode = 0;
  }
  a->viewIndex.store(0);
  wnd->bindViewDevice(0, a);
  b->viewIndex.store(1);
  wnd->bindViewDevice(1, b);
  wnd->stopReplay(a);
  wnd->stopReplay(a);  // listed once: released once below
  wnd->stopReplay(b);
  // b is shown again before the release.
  b->viewIndex.store(1);
  wnd->bindViewDevice(1, b);
  wnd->stopReplay(b);
  b->viewIndex.store(1);
  {
    // A view that shows it again when the timer fires keeps it awake.
    wnd->bindViewDevice(1, b);
  }
  ASSERT_TRUE(waitUntil([&] { return !releases.empty(); }, 2000));
  settle(100);
  EXPECT_EQ(releases, std::vector<std::string>{"BATA"});
  // Released ids are forgotten: leaving the page releases nothing again.
  wnd->releaseWokenDevices();
  EXPECT_EQ(releases, std::vector<std::string>{"BATA"});
}

TEST_F(RecordWndEntries, SleepingBatteryDeviceIsWokenOnceAndQueriedWhenAwake) {
  PlayerDevicePtr d = addEntry("BATW", 2);
  d->feature |= 2u;
  d->NetWorkMode = 0;
  d->online = false;
  d->online4g = true;  // reachable for a wake request
  d->isBinder = 1;
  int ran = 0;
  d->viewIndex.store(2);
  wnd->bindViewDevice(2, d);
  auto proc = [&ran](void *, PlayerDevicePtr, QVariant) { ++ran; };
  wnd->runDeviceProc(d, proc, false, QVariant(0));
  wnd->runDeviceProc(d, proc, false, QVariant(0));  // replaces the waiting one
  EXPECT_EQ(wakes.size(), 1u);
  settle(50);
  EXPECT_EQ(ran, 0);
  d->online = true;  // the cloud reports it awake
  ASSERT_TRUE(waitUntil([&] { return ran > 0; }, 2000));
  settle(50);
  EXPECT_EQ(ran, 1);

  // Not reachable: no wake, nothing runs.
  PlayerDevicePtr n = addEntry("BATN", 2);
  n->feature |= 2u;
  n->NetWorkMode = 0;
  n->online = false;
  n->online4g = false;
  wakes.clear();
  wnd->runDeviceProc(n, proc, false, QVariant(0));
  EXPECT_TRUE(wakes.empty());
  // A device that is no battery device runs at once, also with wake-first.
  PlayerDevicePtr c = addEntry("PLAIN", 0);
  wnd->runDeviceProc(c, proc, true, QVariant(0));
  EXPECT_EQ(ran, 2);
  EXPECT_TRUE(wakes.empty());
}

TEST_F(RecordWndEntries, RecordTypeFilterChangesOnlyDevicesThatAcceptIt) {
  PlayerDevicePtr plain = addEntry("CAMT", 0);
  PlayerDevicePtr typed = addEntry("CAMU", 0);
  typed->setCapabilityText("dev_type=camera;AlarmRecType_Set");
  EXPECT_FALSE(wnd->applyTypeFilter(plain, 1, false));
  EXPECT_TRUE(plain->recordTypeSwitches[1]);
  typed->viewIndex.store(0);
  EXPECT_TRUE(wnd->applyTypeFilter(typed, 1, false));
  EXPECT_FALSE(typed->recordTypeSwitches[1]);
  EXPECT_EQ(OrvalinkImpl::recordTypeFlags(*typed) & 0x8, 0);
  // A view selection shows the device's own flags on the bar.
  wnd->bindViewDevice(0, typed);
  wnd->selectView(0);
  EXPECT_FALSE(wnd->button("btn_move")->isChecked());
  EXPECT_TRUE(wnd->button("btn_alarm")->isChecked());
}

// ---------------------------------------------------------------------------
// Download

namespace {

class RecordWndDownload : public RecordWndEntries {
 protected:
  // An NVR channel selected for download, with a login of its own.
  PlayerDevicePtr chooseChannel() {
    addNvr("NVRD", 2, 9201);
    PlayerDevicePtr ch = g->findDevice("NVRD-CH-2");
    select(ch);
    ch->playState.store(7);
    wnd->downloadStartEdit()->setDateTime(QDateTime(QDate::currentDate(), QTime(10, 0)));
    wnd->downloadEndEdit()->setDateTime(QDateTime(QDate::currentDate(), QTime(10, 10)));
    return ch;
  }
  // The download device's own login handle (it logs in through the SDK, so
  // the test gives it one).
  void startWithHandle(int handle) {
    wnd->sdk().startDownload = [handle, orig = wnd->sdk().startDownload](PlayerDevicePtr dl, const char *s,
                                                                         const char *e, const char *p) {
      OrvalinkImpl::getInstance()->setLoginHandle(handle, dl);
      return orig(dl, s, e, p);
    };
  }
  // As the layer reports it: its writer made the running part's file at its
  // first picture, and says so (File="1", with the file's device and inode).
  static QString made(const std::vector<Start> &starts, QString xml) {
    QString id;
    if (!starts.empty()) {
      const QByteArray path = QByteArray::fromStdString(starts.back().path);
      const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd >= 0 && ::write(fd, "part", 4) == 4) {}
      struct stat st {};
      if (fd >= 0 ? ::fstat(fd, &st) == 0 : ::lstat(path.constData(), &st) == 0)
        id = QString(" FileDev=\"%1\" FileIno=\"%2\"").arg(st.st_dev).arg(st.st_ino);
      if (fd >= 0) ::close(fd);
    }
    return xml.replace("<RESPONSE_PARAM ", "<RESPONSE_PARAM File=\"1\"" + id + " ");
  }
  void progress(int handle, const QString &xml) { post(QOrvalinkEvent::kDeviceEvent, handle, 55, made(starts, xml)); }
  QString timestamp(int h, int m, int s = 0) { return QString::number((h * 3600 + m * 60 + s) * 1000LL); }
};

}  // namespace

// The question before a download stops the replay, in the default language
// (Chinese) and in English, as the page itself asks it: the box shows whole
// (its text and both buttons inside it, the style's margins clear around
// them) and Cancel leaves the replay as it was. The text met the box's top
// and the buttons its bottom, where the frame cut them.
TEST_F(RecordWndDownload, TheQuestionBeforeStoppingAReplayShowsWholeInEachLanguage) {
  const struct {
    const char *language;
    const char *catalogue;  // none: the source texts
  } cases[] = {{"zh", KALMORA_BIN_DIR "/translations/kalmora_zh.qm"}, {"en", nullptr}};
  addNvr("NVRD", 2, 9201);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.language);
    QTranslator translator;
    if (c.catalogue) {
      ASSERT_TRUE(translator.load(QString::fromUtf8(c.catalogue)));
      QCoreApplication::installTranslator(&translator);
    }
    // The page's own question (no handler of the test's).
    wnd = std::make_unique<RecordWnd>();
    wnd->resize(1280, 800);
    wnd->show();
    PlayerDevicePtr ch = g->findDevice("NVRD-CH-2");
    ASSERT_TRUE(ch);
    select(ch);
    ch->playState.store(0);  // it replays
    wnd->downloadStartEdit()->setDateTime(QDateTime(QDate::currentDate(), QTime(10, 0)));
    wnd->downloadEndEdit()->setDateTime(QDateTime(QDate::currentDate(), QTime(10, 10)));
    QString seen, outside, cut;
    bool cancelled = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      auto *box = qobject_cast<QNvrWebMessageBox *>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      watch.stop();
      seen = box->text();
      // The style's margins stay clear all round: nothing meets the box's
      // edge or its frame.
      QStyle *st = box->style();
      const QMargins m(st->pixelMetric(QStyle::PM_LayoutLeftMargin), st->pixelMetric(QStyle::PM_LayoutTopMargin),
                       st->pixelMetric(QStyle::PM_LayoutRightMargin), st->pixelMetric(QStyle::PM_LayoutBottomMargin));
      const QRect room = box->rect().marginsRemoved(m);
      for (QWidget *w : box->findChildren<QWidget *>())
        if (w->isVisibleTo(box) && !room.contains(w->geometry()))
          outside += QString("%1 at %2,%3 %4x%5 in %6x%7; ")
                         .arg(w->objectName())
                         .arg(w->x())
                         .arg(w->y())
                         .arg(w->width())
                         .arg(w->height())
                         .arg(box->width())
                         .arg(box->height());
      cut = testenv::cutTexts(box).join("; ");
      const QString shots = qEnvironmentVariable("KALMORA_SCREENSHOT_DIR");
      if (!shots.isEmpty()) box->grab().save(QDir(shots).filePath(QString("download_question_%1.png").arg(c.language)));
      auto *cancel = box->findChild<QPushButton *>("m_btnCancel");
      if (cancel && cancel->isVisible()) {
        cancelled = true;
        QTest::mouseClick(cancel, Qt::LeftButton);
      } else {
        box->reject();
      }
    });
    watch.start();
    wnd->onBtnStartDownloadClicked();
    watch.stop();
    EXPECT_EQ(seen, QCoreApplication::translate("RecordWnd", "Stop playback and start downloading videos?"));
    EXPECT_TRUE(outside.isEmpty()) << outside.toStdString();
    EXPECT_TRUE(cut.isEmpty()) << cut.toStdString();
    EXPECT_TRUE(cancelled) << "the box offers Cancel";
    EXPECT_FALSE(wnd->downloading());
    EXPECT_EQ(ch->playState.load(), 0) << "Cancel stopped the replay";
    wnd.reset();
    QCoreApplication::removeTranslator(&translator);
  }
}

TEST_F(RecordWndDownload, RefusalsComeWithTheirTexts) {
  wnd->onBtnStartDownloadClicked();
  EXPECT_EQ(wnd->hintText(), "Please select the device to operate");
  PlayerDevicePtr ch = chooseChannel();
  const QDate today = QDate::currentDate();
  const struct {
    QDateTime start, end;
    const char *text;
  } cases[] = {
      {QDateTime(today, QTime(10, 0, 5)), QDateTime(today, QTime(10, 0, 5, 900)),
       "Start time can not be greater than the end time."},
      {QDateTime(today.addDays(-1), QTime(23, 59, 59)), QDateTime(today, QTime(0, 0)),
       "Cross-day download is not currently supported."},
  };
  for (const auto &c : cases) {
    wnd->hideHint();
    wnd->downloadStartEdit()->setDateTime(c.start);
    wnd->downloadEndEdit()->setDateTime(c.end);
    wnd->onBtnStartDownloadClicked();
    EXPECT_EQ(wnd->hintText(), c.text);
  }
  EXPECT_TRUE(starts.empty());
  // An offline device names its reason.
  ch->online = false;
  ch->parentDevice->online = false;
  wnd->onBtnStartDownloadClicked();
  EXPECT_TRUE(wnd->hintText().endsWith(",not available for download")) << wnd->hintText().toStdString();
}

TEST_F(RecordWndDownload, StartDownloadChecksTheDownloadRightAgain) {
  // A shared cloud camera without the download permission, chosen while
  // the buttons were enabled for another device.
  PlayerDevicePtr cam = addEntry("CLOUDX", 2);
  cam->isBinder = 0;
  cam->sharePermission = "001";
  cam->setCapabilityText("iot_support_replay_down");
  select(cam);
  ASSERT_EQ(wnd->currentDeviceId(), "CLOUDX");
  wnd->button("btn_Start_Download")->setEnabled(true);
  wnd->hideHint();
  wnd->onBtnStartDownloadClicked();
  EXPECT_TRUE(starts.empty());
  EXPECT_FALSE(wnd->downloading());
  EXPECT_FALSE(wnd->button("btn_Start_Download")->isEnabled());
}

// The download panel is of the device chosen: "Record Backup" names it and
// no progress shows until its own download starts; while a download runs,
// the panel stays with it. Start Download, when off, says why in its tool
// tip. The panel kept "Download finished...100%" of another device's download
// with that device's name while a battery camera was chosen, and a disabled
// Start Download said nothing.
TEST_F(RecordWndDownload, ThePanelIsOfTheDeviceChosenAndAnOffStartSaysWhy) {
  QPushButton *start = wnd->button("btn_Start_Download");
  ASSERT_NE(start, nullptr);
  EXPECT_FALSE(start->isEnabled());
  EXPECT_EQ(start->toolTip(), "Choose a camera or a channel in the list to download its recordings");
  PlayerDevicePtr ch = chooseChannel();
  EXPECT_TRUE(start->isEnabled());
  EXPECT_EQ(start->toolTip(), "");
  const QString channelName = wnd->backupDeviceLabel()->text();
  EXPECT_FALSE(channelName.isEmpty()) << "the channel chosen is named";
  EXPECT_EQ(wnd->downloadProgressLabel()->text(), "");
  startWithHandle(9308);
  start->click();
  ASSERT_TRUE(waitUntil([&] { return wnd->downloading() && !starts.empty(); }));

  // Chosen while the download runs: the panel stays with the download.
  PlayerDevicePtr battery = addEntry("BATX", 0);
  battery->name = "Garden battery camera";
  battery->feature = 2;
  select(battery);
  EXPECT_EQ(wnd->backupDeviceLabel()->text(), channelName);
  EXPECT_EQ(wnd->downloadProgressLabel()->text(), "Start download");
  progress(9308, "<RESPONSE_PARAM DownloadPos=\"100\"/>");
  ASSERT_EQ(wnd->downloadProgressLabel()->text(), "Download finished...100%");
  ASSERT_FALSE(wnd->downloading());

  PlayerDevicePtr shared = addEntry("CLOUDS", 2);
  shared->name = "Shared camera";
  shared->isBinder = 0;
  shared->sharePermission = "001";
  shared->setCapabilityText("iot_support_replay_down");
  const struct {
    const char *what;
    PlayerDevicePtr dev;
    bool startOn;
    const char *tip;
  } cases[] = {
      {"the battery camera, no download in its capability list", battery, false,
       "This camera does not offer the download of its recordings"},
      {"a shared cloud camera without the right", shared, false,
       "The device's owner has not shared the download of its recordings with you"},
      {"the channel again", ch, true, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    select(c.dev);
    EXPECT_EQ(wnd->backupDeviceLabel()->toolTip(), QString::fromStdString(c.dev->getDisplayName()));
    EXPECT_FALSE(wnd->backupDeviceLabel()->text().isEmpty());
    EXPECT_EQ(wnd->downloadProgressLabel()->text(), "") << "another download's progress shows";
    EXPECT_EQ(start->isEnabled(), c.startOn);
    EXPECT_EQ(start->toolTip(), c.tip);
  }
}

TEST_F(RecordWndDownload, DownloadGoesToItsFileWithProgressAndCompletion) {
  PlayerDevicePtr ch = chooseChannel();
  startWithHandle(9301);
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(waitUntil([&] { return !starts.empty(); }));
  const Start &s = starts.front();
  EXPECT_EQ(s.lh, 9301);
  EXPECT_EQ(s.ch1, 2);
  EXPECT_EQ(s.start, QDate::currentDate().toString("yyyyMMdd").toStdString() + "100000");
  EXPECT_EQ(s.end, QDate::currentDate().toString("yyyyMMdd").toStdString() + "101000");
  const QString folder = QDir(QString::fromStdString(g->recordFolder())).filePath(
      safeFolderName(QString::fromStdString(ch->loginInfo.keyText())) + "/CH_02");
  EXPECT_EQ(QFileInfo(QString::fromStdString(s.path)).absolutePath(), QDir(folder).absolutePath());
  EXPECT_TRUE(QString::fromStdString(s.path).endsWith(".mp4"));
  EXPECT_EQ(QFileInfo(QString::fromStdString(s.path)).fileName().size(), 18);  // yyyyMMddHHmmss.mp4
  EXPECT_EQ(wnd->downloadProgressLabel()->text(), "Start download");
  EXPECT_TRUE(wnd->downloading());

  // Another replay of the channel that downloads is refused.
  auto rec = std::make_shared<ArchiveRecord>();
  rec->deviceId = ch->id;
  rec->startTime = todayAt(10, 0);
  rec->duration = 600000;
  wnd->startReplay(1, rec, todayAt(10, 0));
  EXPECT_EQ(wnd->hintText(), "Video is downloading, please stop downloading video first.");
  wnd->hideHint();

  progress(9301, "<RESPONSE_PARAM Timestamp=\"" + timestamp(10, 5) + "\"/>");
  EXPECT_EQ(wnd->downloadProgressLabel()->text(), "downloading...50.000%");
  progress(9301, "<RESPONSE_PARAM Timestamp=\"" + timestamp(9, 59, 30) + "\"/>");
  EXPECT_EQ(wnd->downloadProgressLabel()->text(), "downloading...0.000%");
  progress(9301, "<RESPONSE_PARAM DownloadPos=\"37\"/>");
  EXPECT_EQ(wnd->downloadProgressLabel()->text(), "downloading...37%");
  progress(9301, "not xml");
  EXPECT_EQ(wnd->downloadProgressLabel()->text(), "downloading...37%");
  progress(9301, "<RESPONSE_PARAM DownloadPos=\"100\"/>");
  EXPECT_EQ(wnd->downloadProgressLabel()->text(), "Download finished...100%");
  EXPECT_FALSE(wnd->downloading());
  EXPECT_EQ(wnd->hintText(), "Download success!");
  EXPECT_DOUBLE_EQ(wnd->lastDownloadProgress(), 100.0);
  EXPECT_TRUE(wnd->lastDownloadReason().isEmpty());
}

// A stall is restarted from the second of the last picture the file holds
// (the device names its range in whole seconds), into a new file; restarts
// that get no further hold nothing new, and their files go. Three of them,
// then the failure, which says up to when the file holds the video.
TEST_F(RecordWndDownload, AStallRestartsWhereTheFileEndsIntoANewFileAndGivesUpAfterThree) {
  wnd->timing().stallCheckMs = 200;
  chooseChannel();
  startWithHandle(9302);
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(waitUntil([&] { return !starts.empty(); }));
  progress(9302, "<RESPONSE_PARAM Timestamp=\"" + QString::number(timestamp(10, 2).toLongLong() + 480) + "\"/>");
  ASSERT_TRUE(waitUntil([&] { return starts.size() >= 2; }, 3000));
  EXPECT_EQ(starts[1].start, QDate::currentDate().toString("yyyyMMdd").toStdString() + "100200");
  EXPECT_EQ(starts[1].end, starts[0].end);
  EXPECT_NE(starts[1].path, starts[0].path);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(starts[0].path)));
  // The device never gets further: three restarts, then the failure.
  ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 5000));
  EXPECT_EQ(starts.size(), 4u);
  for (size_t i = 1; i < starts.size(); ++i) {
    EXPECT_EQ(starts[i].start, starts[1].start) << i;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(starts[i].path))) << "a restart's copy is left: " << i;
  }
  EXPECT_EQ(wnd->stallRestarts(), 3);
  EXPECT_EQ(wnd->hintText(), "The download stalled and was stopped. The file holds the video up to 10:02:00.");
  EXPECT_EQ(wnd->lastDownloadReason(), "download stalled");
  ASSERT_EQ(wnd->downloadFiles().size(), 1);
  EXPECT_TRUE(wnd->downloadFiles()[0].endsWith("_incomplete.mp4")) << wnd->downloadFiles()[0].toStdString();
}

TEST_F(RecordWndDownload, FailuresAreReportedAsFailuresNotAsCancelled) {
  chooseChannel();
  startResult = -5;
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(waitUntil([&] { return !starts.empty(); }));
  ASSERT_TRUE(waitUntil([&] { return wnd->findChild<QMessageBox *>("record_warning") != nullptr; }));
  EXPECT_EQ(wnd->findChild<QMessageBox *>("record_warning")->text(), "Failed to download the video file![-5]");
  EXPECT_FALSE(wnd->downloading());
  EXPECT_EQ(wnd->lastDownloadReason(), "start failed -5");
  EXPECT_NE(wnd->lastDownloadReason(), QString::fromUtf8("用户取消下载"));

  // The user's End Download is the one cancel.
  startResult = 0;
  startWithHandle(9303);
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(waitUntil([&] { return wnd->downloading() && starts.size() == 2; }));
  wnd->onBtnEndDownoadClicked();
  EXPECT_EQ(wnd->lastDownloadReason(), QString::fromUtf8("用户取消下载"));
  EXPECT_EQ(wnd->downloadProgressLabel()->text(), "Download stopped: no video written");

  // "No video in this time period": the download ends and its file goes.
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(waitUntil([&] { return wnd->downloading() && starts.size() == 3; }));
  const QString file = QString::fromStdString(starts.back().path);
  progress(9303, "<RESPONSE_PARAM Timestamp=\"" + timestamp(9, 58) + "\"/>");
  EXPECT_FALSE(wnd->downloading());
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_EQ(wnd->hintText(), "There is no video in this time period.");
}

// The download answers (3013) of another login, such as the late end of a
// download stopped on another device, leave the download that runs as it
// is; its own end answer ends it. Another login's failure ended it before.
TEST_F(RecordWndDownload, DownloadAnswersCountOnlyForTheDownloadsOwnLogin) {
  addNvr("OTHR", 1, 9401);
  chooseChannel();
  startWithHandle(9304);
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(waitUntil([&] { return wnd->downloading() && !starts.empty(); }));
  const QString file = QString::fromStdString(starts.front().path);
  made(starts, QString());  // its first picture came
  const auto answer = [&](int handle, int status) {
    post(QOrvalinkEvent::kDeviceResponse, handle, OL_PACK_CODE(status, 3013), QString("<RESPONSE_PARAM/>"));
  };
  for (const int status : {-1, -14, -15, -16, OL_ERR_IO}) {
    SCOPED_TRACE(status);
    answer(9401, status);
    EXPECT_TRUE(wnd->downloading());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(wnd->hintText(), QString());
  }
  answer(9304, -1);
  EXPECT_FALSE(wnd->downloading());
  EXPECT_TRUE(wnd->hintText().startsWith("Download failed, please download again!")) << wnd->hintText().toStdString();
}

// A device deleted while a download of its records runs: the download ends
// as stopped and says so (its part file kept, as for a stop), and no later
// progress answer of its login finishes it. It went on writing and ended as
// "Download finished" before.
TEST_F(RecordWndDownload, ADeletedDevicesDownloadEndsAsStoppedAndNoLaterAnswerFinishesIt) {
  PlayerDevicePtr ch = chooseChannel();
  startWithHandle(9305);
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(waitUntil([&] { return wnd->downloading() && !starts.empty(); }));
  const QString file = QString::fromStdString(starts.front().path);
  made(starts, QString());  // its first picture came
  wnd->hideHint();

  // Another side's device of that ID, another device: the download goes on.
  wnd->deviceRemoved("NVRD", true);
  wnd->deviceRemoved("OTHER", false);
  EXPECT_TRUE(wnd->downloading());
  EXPECT_EQ(stops, 0);

  PlayerDevicePtr nvr = ch->parentDevice;
  ch.reset();
  g->removeDevice(nvr);
  wnd->deviceRemoved("NVRD", false);
  EXPECT_FALSE(wnd->downloading());
  EXPECT_EQ(stops, 1) << "the device layer was not told to stop";
  EXPECT_EQ(wnd->lastDownloadReason(), "device deleted");
  EXPECT_EQ(wnd->downloadProgressLabel()->text(), "") << "the status line names the deleted device's download";
  EXPECT_EQ(wnd->hintText(), "The device was deleted, its video download has stopped.");
  EXPECT_TRUE(QFile::exists(file));
  wnd->hideHint();

  progress(9305, "<RESPONSE_PARAM DownloadPos=\"100\"/>");
  EXPECT_EQ(wnd->downloadProgressLabel()->text(), "");
  EXPECT_EQ(wnd->hintText(), QString());
}

// The status line of a download that ended ("Download finished...100%")
// goes when the device it was of is deleted, as the backup label does: an
// NVR deleted after its channel's download, a cloud camera deleted after
// its own. Another side's device of that ID, or an ID it only begins with,
// leaves it. It stayed, naming a download of nothing.
TEST_F(RecordWndDownload, AnEndedDownloadsStatusGoesWithItsDevice) {
  const QString finished = "Download finished...100%";
  PlayerDevicePtr ch = chooseChannel();
  startWithHandle(9307);
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(waitUntil([&] { return wnd->downloading() && !starts.empty(); }));
  progress(9307, "<RESPONSE_PARAM DownloadPos=\"100\"/>");
  ASSERT_EQ(wnd->downloadProgressLabel()->text(), finished);
  wnd->deviceRemoved("NVRD", true);
  wnd->deviceRemoved("NVR", false);
  EXPECT_EQ(wnd->downloadProgressLabel()->text(), finished);
  PlayerDevicePtr nvr = ch->parentDevice;
  ch.reset();
  g->removeDevice(nvr);
  wnd->deviceRemoved("NVRD", false);
  EXPECT_EQ(wnd->downloadProgressLabel()->text(), "");
  EXPECT_EQ(wnd->backupDeviceLabel()->text(), "");
  wnd->hideHint();

  PlayerDevicePtr cam = addEntry("CLOUD1", 2);
  cam->isBinder = 1;
  cam->setCapabilityText("iot_support_replay_down");
  select(cam);
  cam->playState.store(7);
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(waitUntil([&] { return wnd->downloading() && starts.size() == 2; }));
  post(QOrvalinkEvent::kCloudResponse, 0, 8237,
       cloudPayload("CLOUD1", 0, made(starts, "<RESPONSE_PARAM DownloadPos=\"100\"/>").toUtf8()));
  ASSERT_FALSE(wnd->downloading());
  ASSERT_EQ(wnd->downloadProgressLabel()->text(), finished);
  wnd->deviceRemoved("CLOUD1", false);
  EXPECT_EQ(wnd->downloadProgressLabel()->text(), finished);
  cam.reset();
  g->removeDevice(g->findDevice("CLOUD1", true));
  wnd->deviceRemoved("CLOUD1", true);
  EXPECT_EQ(wnd->downloadProgressLabel()->text(), "");
}

// A deleted NVR leaves nothing of it on the page: its tree row (with its
// channels), the selection, the "Record Backup" label that names the channel
// its last download was of. Its release reports came after the removal and
// made its row again, without channels, and the label kept the channel's
// name. Added again, it comes back with its channels and nothing chosen.
TEST_F(RecordWndDownload, ADeletedNvrLeavesNoRowSelectionOrLabelAndComesBackFresh) {
  DeviceTree *tree = wnd->deviceTree();
  PlayerDevicePtr ch = chooseChannel();
  startWithHandle(9306);
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(waitUntil([&] { return wnd->downloading() && !starts.empty(); }));
  wnd->onBtnEndDownoadClicked();
  const QString backup = wnd->backupDeviceLabel()->text();
  ASSERT_FALSE(backup.isEmpty());
  QCoreApplication::processEvents();
  QStandardItem *row = tree->findItem("NVRD", false);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->rowCount(), 2);

  // Another side's device of that ID, and an ID it only begins with, are not it.
  wnd->deviceRemoved("NVRD", true);
  wnd->deviceRemoved("NVR", false);
  EXPECT_EQ(wnd->backupDeviceLabel()->text(), backup);
  EXPECT_EQ(wnd->currentDeviceId(), "NVRD-CH-2");

  PlayerDevicePtr nvr = ch->parentDevice;
  ch.reset();
  g->removeDevice(nvr);
  wnd->deviceRemoved("NVRD", false);
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();  // the queued reports of the release
  EXPECT_EQ(tree->findItem("NVRD", false), nullptr);
  for (int c = 1; c <= 2; ++c) EXPECT_EQ(tree->findItem(QString("NVRD-CH-%1").arg(c), false), nullptr) << c;
  EXPECT_EQ(tree->findDeviceItem(nvr.get()), nullptr) << "the deleted NVR has a row again";
  EXPECT_TRUE(tree->selectionModel()->selectedIndexes().isEmpty());
  EXPECT_TRUE(wnd->backupDeviceLabel()->text().isEmpty()) << wnd->backupDeviceLabel()->text().toStdString();
  EXPECT_TRUE(wnd->currentDeviceLabel()->text().isEmpty());
  EXPECT_EQ(wnd->currentDevice(), nullptr);

  nvr.reset();
  addNvr("NVRD", 2, 9207);
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  row = tree->findItem("NVRD", false);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->rowCount(), 2);
  EXPECT_TRUE(tree->selectionModel()->selectedIndexes().isEmpty());
  EXPECT_TRUE(wnd->backupDeviceLabel()->text().isEmpty());
  EXPECT_TRUE(wnd->currentDeviceId().empty());
}

TEST_F(RecordWndDownload, CloudProgressAndAnswersCountOnlyForTheDownloadingDevice) {
  PlayerDevicePtr cam = addEntry("CLOUD1", 2);
  cam->isBinder = 1;
  cam->setCapabilityText("iot_support_replay_down");
  select(cam);
  cam->playState.store(7);
  wnd->downloadStartEdit()->setDateTime(QDateTime(QDate::currentDate(), QTime(10, 0)));
  wnd->downloadEndEdit()->setDateTime(QDateTime(QDate::currentDate(), QTime(10, 10)));
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(waitUntil([&] { return wnd->downloading() && !starts.empty(); }));
  EXPECT_EQ(cloudIds.front(), "CLOUD1");
  const QString file = QString::fromStdString(starts.front().path);

  // A cloud answer's Timestamp (ms of the day of its last picture, 10:03:42)
  // is read against the range set for this download: never "nan%", and the
  // file stays.
  post(QOrvalinkEvent::kCloudResponse, 0, 8237,
       cloudPayload("CLOUD1", 0, made(starts, "<RESPONSE_PARAM DownloadPos=\"36\" Timestamp=\"36222000\"/>").toUtf8()));
  EXPECT_EQ(wnd->downloadProgressLabel()->text(), "downloading...37.000%");
  EXPECT_TRUE(wnd->downloading());
  EXPECT_TRUE(QFile::exists(file));
  // Answers of another device change nothing.
  post(QOrvalinkEvent::kCloudResponse, 0, 8237, cloudPayload("CLOUD2", 0, "<RESPONSE_PARAM DownloadPos=\"90\"/>"));
  post(QOrvalinkEvent::kCloudResponse, 0, 8236, cloudPayload("CLOUD2", -9));
  post(QOrvalinkEvent::kCloudResponse, 0, 8236, cloudPayload("", -9));
  EXPECT_TRUE(wnd->downloading());
  EXPECT_EQ(wnd->downloadProgressLabel()->text(), "downloading...37.000%");
  // Its own end answer ends it: "no video" from there, once a picture of
  // the range was written, is all there is.
  post(QOrvalinkEvent::kCloudResponse, 0, 8236, cloudPayload("CLOUD1", -10));
  EXPECT_FALSE(wnd->downloading());
  EXPECT_EQ(wnd->hintText(), "Download success!");
}

TEST_F(RecordWndDownload, CloudDownloadWithoutProgressEndsWithTheWarning) {
  wnd->timing().cloudWatchdogMs = 50;
  PlayerDevicePtr cam = addEntry("CLOUDW", 2);
  cam->isBinder = 1;
  cam->setCapabilityText("iot_support_replay_down");
  select(cam);
  cam->playState.store(7);
  wnd->downloadStartEdit()->setDateTime(QDateTime(QDate::currentDate(), QTime(10, 0)));
  wnd->downloadEndEdit()->setDateTime(QDateTime(QDate::currentDate(), QTime(10, 10)));
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(waitUntil([&] { return wnd->findChild<QMessageBox *>("record_warning") != nullptr; }, 3000));
  EXPECT_EQ(wnd->findChild<QMessageBox *>("record_warning")->text(), "Failed to download the video file!");
  EXPECT_FALSE(wnd->downloading());
  EXPECT_NE(wnd->lastDownloadReason(), QString::fromUtf8("用户取消下载"));
}

// ---------------------------------------------------------------------------
// Selection, teardown

TEST_F(RecordWndEntries, DeviceClicksBindViewsByTheSelectionRules) {
  PlayerDevicePtr nvr = addNvr("NVRS", 4, 9401);
  wnd->clickDevice(nvr);  // an NVR itself: its channels are clicked instead
  EXPECT_FALSE(wnd->currentDevice());
  EXPECT_TRUE(wnd->currentDeviceId().empty());

  PlayerDevicePtr onvif = addEntry("ONV1", 4);
  wnd->clickDevice(onvif);
  auto *box = wnd->findChild<QMessageBox *>("record_onvif_refused");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text(), "ONVIF devices do not support remote playback");
  EXPECT_FALSE(wnd->button("btn_Start_Download")->isEnabled());
  box->close();

  // Four channels take the four free views in order.
  std::vector<PlayerDevicePtr> chans;
  for (int i = 0; i < 4; ++i) {
    chans.push_back(g->findDevice(("NVRS-CH-" + std::to_string(i + 1)).c_str()));
    wnd->clickDevice(chans.back());
    EXPECT_EQ(wnd->currentView(), i);
    EXPECT_EQ(wnd->viewDevice(i), chans.back());
  }
  // Clicking one that is already shown selects its view.
  chans[1]->isReplay.store(true);
  wnd->clickDevice(chans[1]);
  EXPECT_EQ(wnd->currentView(), 1);
  EXPECT_EQ(wnd->currentDevice(), chans[1]);
  // A fifth device takes the current device's view, which is stopped first.
  PlayerDevicePtr cam = addEntry("CAM5", 0);
  chans[1]->playState.store(0);
  wnd->clickDevice(cam);
  EXPECT_EQ(wnd->currentView(), 1);
  EXPECT_EQ(wnd->viewDevice(1), cam);
  EXPECT_EQ(chans[1]->playState.load(), 7);
  EXPECT_EQ(chans[1]->viewIndex.load(), -1);
}

// A device clicked in the tree after a click in a free view plays in that
// view; after a click in a taken view, in the first free one. The replay
// went to the first free view whatever view the user had selected (to view
// 1 after a click in view 2).
TEST_F(RecordWndEntries, ADeviceGoesToTheFreeViewTheUserSelected) {
  PlayerDevicePtr nvr = addNvr("NVRV", 3, 9411);
  DeviceTree *tree = wnd->deviceTree();
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  const auto clickInTree = [&](const PlayerDevicePtr &d) {
    QStandardItem *item = tree->findDeviceItem(d.get());
    ASSERT_NE(item, nullptr) << d->id;
    const QModelIndex index = tree->proxyModel()->mapFromSource(item->index());
    tree->expand(index.parent());
    tree->scrollTo(index);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(index).center());
  };
  const auto clickView = [&](int view) {
    QWidget *w = wnd->viewWidget(view);
    ASSERT_NE(w, nullptr) << view;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    ASSERT_EQ(wnd->currentView(), view) << "the click selects view " << view + 1;
  };
  const struct {
    const char *what;
    int clickedView;
    int channel;
    int playsIn;
  } steps[] = {
      {"view 2 clicked, free", 1, 0, 1},
      {"view 4 clicked, free", 3, 1, 3},
      {"view 2 clicked, taken: the first free view", 1, 2, 0},
  };
  for (const auto &s : steps) {
    SCOPED_TRACE(s.what);
    clickView(s.clickedView);
    PlayerDevicePtr ch = g->findDevice(("NVRV-CH-" + std::to_string(s.channel + 1)).c_str());
    ASSERT_TRUE(ch);
    clickInTree(ch);
    EXPECT_EQ(wnd->viewDevice(s.playsIn).get(), ch.get()) << "it plays in view " << ch->viewIndex.load() + 1;
    EXPECT_EQ(wnd->currentView(), s.playsIn);
    EXPECT_EQ(ch->viewIndex.load(), s.playsIn);
  }
  EXPECT_EQ(wnd->viewDevice(2), nullptr) << "view 3 was never chosen";
}

TEST_F(RecordWndEntries, StopAllReturnsToIdleAndShutdownDetaches) {
  PlayerDevicePtr cam = addEntry("CAMI", 0);
  wnd->clickDevice(cam);
  cam->playState.store(0);
  wnd->stopAllReplay();
  EXPECT_FALSE(wnd->currentDevice());
  EXPECT_EQ(wnd->currentView(), 0);
  EXPECT_FALSE(wnd->viewDevice(0));
  EXPECT_EQ(wnd->button("btn_multiple")->text(), "1X");
  EXPECT_FALSE(wnd->button("btn_Start_Download")->isEnabled());
  EXPECT_TRUE(wnd->button("btn_Open_Download")->isEnabled());
  EXPECT_FALSE(wnd->button("btn_play")->isEnabled());
  EXPECT_EQ(cam->playState.load(), 7);

  EXPECT_EQ(g->recordWnd(), static_cast<PlaybackPage *>(wnd.get()));
  wnd->shutdown();
  EXPECT_EQ(g->recordWnd(), nullptr);  // no notice reaches it any more
  wnd->close();
  EXPECT_TRUE(wnd->isVisible());  // a close leaves it in its page
}

namespace {
// The device layer's replay commands: the codes asked for, each answered
// with g_controlResult.
int g_controlResult = 0;
std::vector<int> g_controlCodes;
int fakeControlReplay(int, int code, int, int, const char *) {
  g_controlCodes.push_back(code);
  return g_controlResult;
}
}  // namespace

// Pause, resume, speed and a frame step follow only a command the device
// layer sent: one it did not send (the replay's stream gone) leaves the
// entry, its view, the play button and the speed button as they were, and
// the page says so. The speed button showed the new speed and the entry
// played on "paused" before; a step not sent dropped the speed to 1X, and a
// seek not sent showed its time as the play time.
TEST_F(RecordWndEntries, ReplayControlsChangeThePageOnlyForACommandSent) {
  OrvalinkCalls calls{};
  calls.locControlReplayEx = fakeControlReplay;
  setOrvalinkCalls(calls);
  struct Restore {
    ~Restore() { resetSdkCalls(); }
  } restore;
  PlayerDevicePtr d = addEntry("CAMK", 0);
  giveDay(d, QDate::currentDate());
  d->viewIndex.store(0);
  wnd->bindViewDevice(0, d);
  select(d);
  auto *view = qobject_cast<VideoWidget *>(wnd->viewWidget(0));
  ASSERT_TRUE(view);
  const QString refusal = "The device could not be sent the playback command; the replay stays as it was.";
  for (const int result : {OL_ERR_NOT_LOGGED_IN, 0}) {
    SCOPED_TRACE(result);
    const bool sent = result == 0;
    g_controlResult = result;
    d->playState.store(0);
    d->setPlaySpeed(0);
    view->setPaused(false);
    wnd->onUpdatePlayButtons();
    wnd->hideHint();

    // Speed.
    g_controlCodes.clear();
    wnd->slotMultipleItemClicked("4X", 4);
    EXPECT_EQ(g_controlCodes, std::vector<int>{OL_REPLAY_FASTER});
    EXPECT_EQ(d->speed.load(), sent ? 4 : 0);
    EXPECT_EQ(wnd->button("btn_multiple")->text(), sent ? "4X" : "1X");
    EXPECT_EQ(wnd->hintText(), sent ? QString() : refusal);
    wnd->hideHint();

    // Pause (a faster replay goes back to 1X first).
    g_controlCodes.clear();
    wnd->onBtnPlayClicked(false);
    EXPECT_EQ(d->playState.load(), sent ? 1 : 0);
    EXPECT_EQ(view->isPaused(), sent);
    EXPECT_EQ(d->speed.load(), 0) << "1X before the pause, or as it was";
    EXPECT_EQ(wnd->button("btn_play")->isChecked(), !sent);
    EXPECT_EQ(wnd->hintText(), sent ? QString() : refusal);
    if (sent) EXPECT_EQ(g_controlCodes, (std::vector<int>{OL_REPLAY_FASTER, OL_REPLAY_PAUSE}));
    wnd->hideHint();

    // Resume from a pause.
    d->playState.store(1);
    view->setPaused(true);
    wnd->onUpdatePlayButtons();
    g_controlCodes.clear();
    wnd->onBtnPlayClicked(true);
    EXPECT_EQ(g_controlCodes, std::vector<int>{OL_REPLAY_RESUME});
    EXPECT_EQ(d->playState.load(), sent ? 0 : 1);
    EXPECT_EQ(view->isPaused(), !sent);
    EXPECT_EQ(wnd->button("btn_play")->isChecked(), sent);
    EXPECT_EQ(wnd->hintText(), sent ? QString() : refusal);
    wnd->hideHint();

    // A frame step (a faster replay steps at 1X; the view no longer waits
    // for a stream of pictures).
    d->setPlaySpeed(2);
    view->setCheckWaitEnabled(true);
    g_controlCodes.clear();
    wnd->onBtnFrameSkipClicked();
    EXPECT_EQ(g_controlCodes, std::vector<int>{OL_REPLAY_SINGLE_FRAME});
    EXPECT_EQ(d->speed.load(), sent ? 0 : 2);
    EXPECT_EQ(view->checkWaitEnabled, !sent);
    EXPECT_EQ(wnd->hintText(), sent ? QString() : refusal);

    // A seek on the time line: the play time (the time line's cursor) is the
    // sought time only once the seek went out.
    d->playState.store(0);
    const qint64 before = d->getPlayTime();
    g_controlCodes.clear();
    wnd->seekDeviceToTime(d, todayAt(10, 0));
    EXPECT_EQ(g_controlCodes, std::vector<int>{OL_REPLAY_SEEK});
    EXPECT_EQ(d->getPlayTime(), sent ? todayAt(10, 0) : before);
  }
}

TEST_F(RecordWndEntries, PlayingIntoAGapMovesOnAndPastTheLastRecordEnds) {
  PlayerDevicePtr d = addEntry("CAMG", 0);
  wnd->clickDevice(d);
  ASSERT_TRUE(waitUntil([&] { return wnd->pendingQueryTimers() == 0; }));  // its (unanswered) search went out
  giveDay(d, QDate::currentDate());  // 00:00-08:00 and 09:00-24:00
  wnd->timeLine()->setRecords(d->getDayRecords(), QDate::currentDate());
  d->viewIndex.store(0);
  wnd->bindViewDevice(0, d);
  d->playState.store(0);
  d->pictureShown.store(true);
  // The replay reaches 08:30, between the two records.
  d->position.store(8.5 * 3600000.0);
  ASSERT_TRUE(waitUntil([&] { return wnd->seekPending(d); }, 2000));
  EXPECT_EQ(wnd->seekTarget(d), todayAt(9, 0));

  // A day whose only record ends at 08:00: at 10:00 the replay ends.
  PlayerDevicePtr e = addEntry("CAMH", 0);
  wnd->clickDevice(e);
  ASSERT_TRUE(waitUntil([&] { return wnd->pendingQueryTimers() == 0; }));
  e->currentDay = QDate::currentDate().toString("yyyyMMdd").toStdString();
  e->dayStartTime = todayAt(0, 0);
  auto r = std::make_shared<ArchiveRecord>();
  r->startTime = todayAt(0, 0);
  r->duration = 8 * 3600000LL;
  r->deviceId = e->id;
  e->addDayRecord(r);
  ASSERT_EQ(wnd->currentDevice(), e);
  wnd->timeLine()->setRecords(e->getDayRecords(), QDate::currentDate());
  e->playState.store(0);
  e->pictureShown.store(true);
  e->position.store(10.0 * 3600000.0);
  ASSERT_TRUE(waitUntil([&] { return e->playState.load() == 7; }, 2000));
  EXPECT_TRUE(wnd->hintText().startsWith("The playback data has ended")) << wnd->hintText().toStdString();
}

TEST_F(RecordWndEntries, FullScreenShowsTheViewsAloneAndADoubleClickReturns) {
  wnd->onBtnFullScreenClicked();
  EXPECT_TRUE(wnd->viewsFullScreen());
  EXPECT_TRUE(wnd->isFullScreen());
  EXPECT_FALSE(wnd->timeLine()->isVisible());
  EXPECT_FALSE(wnd->findChild<MyCalendar *>()->isVisible());
  EXPECT_TRUE(wnd->viewWidget(0)->isVisible());
  wnd->onRenderMouseDoubleClick();  // also what Escape in the views does
  EXPECT_FALSE(wnd->viewsFullScreen());
  EXPECT_FALSE(wnd->isFullScreen());
  EXPECT_TRUE(wnd->timeLine()->isVisible());
  EXPECT_TRUE(wnd->findChild<MyCalendar *>()->isVisible());
}

// ---------------------------------------------------------------------------
// Electronic zoom: the four views enter and leave digital zoom, in the
// Direct3D render mode only.

class RecordWndDirect3D : public RecordWndEntries {
 protected:
  void SetUp() override {
    oldMode = g_renderMode.load();
    g_renderMode = 1;
    RecordWndEntries::SetUp();
  }
  void TearDown() override {
    RecordWndEntries::TearDown();
    g_renderMode = oldMode;
  }
  int oldMode = 0;
};

TEST_F(RecordWndDirect3D, ElectronicZoomSwitchesEveryView) {
  wnd->startElectronicZoom();
  for (int i = 0; i < 4; ++i) {
    auto *v = qobject_cast<VideoWidget_D3D *>(wnd->viewWidget(i));
    ASSERT_NE(v, nullptr) << i;
    EXPECT_TRUE(v->digitalZoom) << i;
    EXPECT_EQ(v->cursor().shape(), Qt::CrossCursor) << i;
  }
  wnd->stopElectronicZoom();
  for (int i = 0; i < 4; ++i) {
    auto *v = qobject_cast<VideoWidget_D3D *>(wnd->viewWidget(i));
    EXPECT_FALSE(v->digitalZoom) << i;
    EXPECT_EQ(v->cursor().shape(), Qt::ArrowCursor) << i;
  }
}

TEST_F(RecordWndEntries, ElectronicZoomLeavesOpenGLViewsAlone) {
  wnd->startElectronicZoom();
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(wnd->viewWidget(i), nullptr);
    EXPECT_EQ(qobject_cast<VideoWidget_D3D *>(wnd->viewWidget(i)), nullptr);
    EXPECT_NE(wnd->viewWidget(i)->cursor().shape(), Qt::CrossCursor) << i;
  }
  wnd->stopElectronicZoom();
}

// The calendar opens on today in every language: the highlighted cell is
// today's (a locale whose week starts on Sunday left the highlight on the day
// before), a click on it selects today, and the download range is today's.
TEST_F(RecordWndEntries, CalendarHighlightsTodayInEveryLanguage) {
  BasicConfig saved{};
  ASSERT_EQ(getConfigItem(CFG_ITEM_BASIC, &saved), 0);
  for (int language : {0, 1, 2}) {
    SCOPED_TRACE(language);
    BasicConfig basic = saved;
    basic.language = language;
    ASSERT_EQ(setConfigItemNoSave(CFG_ITEM_BASIC, &basic), 0);
    RecordWnd w;
    w.resize(1280, 800);
    w.show();
    QApplication::processEvents();
    auto *view = w.findChild<MyCalendar *>()->findChild<QTableView *>("qt_calendar_calendarview");
    ASSERT_NE(view, nullptr);
    const QModelIndexList highlighted = view->selectionModel()->selectedIndexes();
    ASSERT_EQ(highlighted.size(), 1);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(highlighted[0].data().toInt(), today.day());
    QSignalSpy clicks(w.findChild<MyCalendar *>(), &QCalendarWidget::clicked);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(highlighted[0]).center());
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0][0].toDate(), today) << "the highlighted day is the day that is queried";
    EXPECT_EQ(w.findChild<MyCalendar *>()->selectedDate(), today);
    for (const char *name : {"m_dteDownloadStart", "m_dteDownloadEnd"}) {
      auto *edit = w.findChild<QDateTimeEdit *>(name);
      ASSERT_NE(edit, nullptr) << name;
      // Five minutes before midnight the start may still be yesterday.
      EXPECT_GE(edit->date(), today.addDays(QTime::currentTime() < QTime(0, 5) ? -1 : 0)) << name;
    }
  }
  setConfigItemNoSave(CFG_ITEM_BASIC, &saved);
}
