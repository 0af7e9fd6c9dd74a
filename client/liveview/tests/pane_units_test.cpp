// The pane's parts one by one: status strip, console bar gate, context menu
// rules, the positioning command, snapshot and recording names, the idle
// picture box and the play-state checks.
#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "app/client_config.h"
#include "core/error_texts.h"
#include "core/globals.h"
#include "device/live/video_management.h"
#include "device/sdk/sdk_calls.h"
#include "device/playback/global.h"
#include "device/playback/player_device.h"
#include "function/kalmora_client_function.h"
#include "liveview/combo_remind_widget.h"
#include "liveview/real_play_menu.h"
#include "liveview/video_form_console.h"
#include "liveview/video_form_d3d.h"
#include "liveview/video_record_status.h"
#include "os/time_text.h"
#include <QLabel>
#include <QSet>
#include <QSignalSpy>

#include "widgets/message_box.h"
#include "pane_test_support.h"

using namespace pt;

// ---------------------------------------------------------------------------
// Status strip

class StatusStripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    strip = std::make_unique<VideoRecordStatus>(nullptr);
    strip->setClocks([this] { return wall; }, [this] { return mono; });
  }
  std::unique_ptr<VideoRecordStatus> strip;
  qint64 wall = 1700000000000, mono = 5000;
};

TEST_F(StatusStripTest, StartsWithEveryIconHiddenAndTheTimerStopped) {
  EXPECT_TRUE(strip->m_lbStatus_Record->isHidden());
  EXPECT_TRUE(strip->m_lbTime_Record->isHidden());
  EXPECT_TRUE(strip->m_lbStatus_Talk->isHidden());
  EXPECT_TRUE(strip->m_lbStatus_Voice->isHidden());
  EXPECT_FALSE(strip->timer()->isActive());
  EXPECT_EQ(strip->timeText(), "00:00");
}

TEST_F(StatusStripTest, CountingModeShowsHalfTheTicks) {
  struct Case {
    int ticks;
    const char *text;
  } cases[] = {{1, "00:00"}, {2, "00:01"}, {120, "01:00"}, {7200, "01:00:00"}};
  for (const Case &c : cases) {
    strip->setStatus(1, true, 0);
    EXPECT_EQ(strip->timeText(), "00:00");
    for (int i = 0; i < c.ticks; ++i) strip->tick();
    EXPECT_EQ(strip->timeText(), c.text) << c.ticks;
  }
  EXPECT_EQ(strip->timer()->interval(), 500);
}

TEST_F(StatusStripTest, PauseFreezesTheCountButNotTheBlink) {
  strip->show();
  strip->setStatus(1, true, 0);
  for (int i = 0; i < 4; ++i) strip->tick();
  strip->setPaused(true);
  const bool shown = strip->m_lbStatus_Record->isVisible();
  for (int i = 0; i < 6; ++i) strip->tick();
  EXPECT_EQ(strip->timeText(), "00:02");
  strip->tick();
  EXPECT_NE(strip->m_lbStatus_Record->isVisible(), shown);
  strip->setPaused(false);
  strip->tick();
  strip->tick();
  EXPECT_EQ(strip->timeText(), "00:03");
}

TEST_F(StatusStripTest, AWallClockStartSeedsAMonotonicCount) {
  strip->setStatus(1, true, wall - 61500);
  EXPECT_EQ(strip->timeText(), "01:01");
  mono += 2000;
  strip->tick();
  EXPECT_EQ(strip->timeText(), "01:03");
  // The PC's clock is set back an hour: the shown time runs on.
  wall -= 3600000;
  mono += 1000;
  strip->tick();
  EXPECT_EQ(strip->timeText(), "01:04");
  strip->setStatus(1, true, wall - 3600000);
  EXPECT_EQ(strip->timeText(), "01:00:00");
  strip->setStatus(1, true, wall + 5000);  // a start in the future is no negative time
  EXPECT_EQ(strip->timeText(), "00:00");
}

TEST_F(StatusStripTest, KindsSwitchTheirOwnIconsOnly) {
  strip->show();
  strip->setStatus(2, true, 0);
  strip->setStatus(3, true, 0);
  EXPECT_FALSE(strip->timer()->isActive());
  strip->setStatus(1, true, 0);
  strip->setStatus(1, false, 0);
  EXPECT_TRUE(strip->m_lbStatus_Voice->isVisible());
  EXPECT_TRUE(strip->m_lbStatus_Talk->isVisible());
  EXPECT_FALSE(strip->m_lbTime_Record->isVisible());
  strip->setStatus(4, false, 0);
  strip->setStatus(-1, false, 0);
  EXPECT_TRUE(strip->m_lbStatus_Voice->isVisible());
  strip->setStatus(0, true, 0);
  EXPECT_FALSE(strip->m_lbStatus_Voice->isVisible());
  EXPECT_FALSE(strip->m_lbStatus_Talk->isVisible());
}

// ---------------------------------------------------------------------------
// Panes without a stream (Direct3D twin: no OpenGL context needed)

class PaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Commands::get().install();
    ASSERT_TRUE(dir.isValid());
    g_appDirPath = dir.path();
    LivePane::setServices(&vm, nullptr);
    pane = std::make_unique<VideoForm_D3D>(nullptr, 0);
    pane->setGrid(&grid);
    grid.panes.push_back(pane.get());
    pane->resize(640, 360);
  }
  void TearDown() override {
    pane.reset();
    LivePane::setServices(nullptr, nullptr);
    resetPaneCommandCalls();
    g_appDirPath.clear();
  }
  QTemporaryDir dir;
  VideoManagement vm;
  FakeGrid grid;
  std::unique_ptr<VideoForm_D3D> pane;
};

TEST_F(PaneTest, AFreshPaneIsIdleAndBlackWithEveryOverlayHidden) {
  EXPECT_EQ(pane->palette().color(QPalette::Window), QColor(0, 0, 0, 255));
  EXPECT_TRUE(LivePaneTestAccess::console(pane)->isHidden());
  EXPECT_TRUE(pane->recordStatus()->isHidden());
  EXPECT_TRUE(pane->comboRemind()->isHidden());
  EXPECT_FALSE(pane->monitorMessageLabel()->isVisible());
  EXPECT_EQ(pane->device(), nullptr);
  EXPECT_FALSE(pane->isRealPlay());
  EXPECT_TRUE(pane->renderStopped());
  EXPECT_EQ(pane->talkChannel(), 0);
  EXPECT_TRUE(pane->doubleClickArmed());
  EXPECT_EQ(pane->monitorMessageLabel()->styleSheet(),
            "background: rgba(0, 0, 0, 40%);color: #a86f0c;font-size: 12px;font-weight: Bold;");
  EXPECT_TRUE(LivePaneTestAccess::console(pane)->windowFlags() & Qt::Tool);
  EXPECT_EQ(pane->stopRealPlay(1), -1);
  EXPECT_EQ(pane->switchStream(1), -1);
}

TEST_F(PaneTest, ManualLocateCommandsAreTheExactText) {
  EXPECT_EQ(LivePane::manualLocateXml(100, 200, 40, 20, 640, 360),
            QByteArray("\t\t<xml>\t\t<ManualLocate\n\t\tstatus=\"2\"\t\tleft_top_x=\"40\"\t\tleft_top_y=\"20\"\t\t"
                       "right_down_x=\"100\"\t\tright_down_y=\"200\"\t\twidth=\"640\"\t\theight=\"360\"\t\t/>\t\t</xml>"));
  struct Case {
    int sx, sy, ex, ey;
    const char *status, *l, *t, *r, *b;
  } cases[] = {
      {10, 10, 700, 400, "1", "10", "10", "640", "360"},   // beyond the lower right: clamped
      {300, 200, -20, -5, "2", "0", "0", "300", "200"},    // beyond the upper left: clamped
      {50, 60, 50, 60, "2", "50", "60", "50", "60"},       // a click
  };
  for (const Case &c : cases) {
    const QByteArray x = LivePane::manualLocateXml(c.sx, c.sy, c.ex, c.ey, 640, 360);
    EXPECT_TRUE(x.contains(QByteArray("status=\"") + c.status + "\"")) << x.constData();
    EXPECT_TRUE(x.contains(QByteArray("left_top_x=\"") + c.l + "\"")) << x.constData();
    EXPECT_TRUE(x.contains(QByteArray("left_top_y=\"") + c.t + "\"")) << x.constData();
    EXPECT_TRUE(x.contains(QByteArray("right_down_x=\"") + c.r + "\"")) << x.constData();
    EXPECT_TRUE(x.contains(QByteArray("right_down_y=\"") + c.b + "\"")) << x.constData();
    EXPECT_FALSE(x.endsWith('\n'));
    EXPECT_EQ(x.count('\n'), 1);
  }
}

TEST_F(PaneTest, SyncTimeTextCarriesTheLocalTimeAndTheFixedZone) {
  const QDateTime t(QDate(2024, 3, 3), QTime(14, 5, 9));
  EXPECT_EQ(LivePane::syncTimeText(t), QByteArray("<REQUEST_PARAM\r\nTime=\"20240303 14:05:09\"\r\nTimeZone=\"1200\"\n/>"));
}

TEST_F(PaneTest, MenuEntriesFollowTheBoundDevice) {
  struct Case {
    const char *name;
    int kind;
    uint64_t feature;
    bool driveAway;
    int engineer;
    const char *share;
    int binder;
    std::vector<std::string> visible;
  };
  const std::vector<std::string> idle = {"Stream", "Stop preview", "Stop all preview", "Manual recording",
                                         "Capture", "Intercom", "Sound"};
  const Case cases[] = {
      {"idle", -1, 0, false, 0, "", 0, idle},
      {"camera", DEV_KIND_LOCAL, 0, true, 0, "", 0,
       {"Stream", "Stop preview", "Stop all preview", "Manual recording", "Capture", "Intercom", "Sound", "Drive Away",
        "Remote Setting", "Sync.time"}},
      {"nvr channel", DEV_KIND_LOCAL_NVR, 0, false, 0, "", 0,
       {"Stream", "Stop preview", "Stop all preview", "Manual recording", "Capture", "Intercom", "Sound", "Sync.time",
        "Video Manage"}},
      {"rtsp", DEV_KIND_RTSP, 0, false, 0, "", 0,
       {"Stream", "Stop preview", "Stop all preview", "Manual recording", "Capture", "Sound", "Sync.time"}},
      {"cloud nvr", DEV_KIND_CLOUD_NVR, 0, false, 1, "003", 1, idle},
      {"cloud engineer", DEV_KIND_CLOUD, 0, false, 1, "003004", 0,
       {"Stream", "Stop preview", "Stop all preview", "Manual recording", "Capture", "Intercom", "Sound",
        "Remote Setting"}},
      {"cloud shared without 003", DEV_KIND_CLOUD, 0, false, 1, "004", 0, idle},
      {"cloud, no engineer", DEV_KIND_CLOUD, 0, false, 0, "003", 1, idle},
  };
  for (const Case &c : cases) {
    DevInfoPtr d;
    if (c.kind >= 0) {
      d = device(c.kind, "127.0.0.1:9000");
      d->feature = c.feature;
      d->capIotDriveAway = c.driveAway;
      fitText(d->sharePermission, c.share);
      d->isBinder = c.binder;
      d->isVrnCard = 0;
    }
    cloudEngineerStatus = c.engineer;
    pane->setDevice(d.get());
    RealPlayMenu *m = pane->createMenu();
    std::vector<std::string> got;
    for (const QString &s : m->visibleEntries()) got.push_back(s.toStdString());
    EXPECT_EQ(got, c.visible) << c.name;
    EXPECT_EQ(m->action(RealPlayMenu::SyncTime) != nullptr, c.kind >= 0 && c.kind != 2 && c.kind != 3) << c.name;
    pane->setDevice(nullptr);
  }
  cloudEngineerStatus = 0;
}

TEST_F(PaneTest, MenuCheckMarksShowTheState) {
  DevInfoPtr d = device(DEV_KIND_LOCAL, "127.0.0.1:9000");
  d->stream[1].bManualRecord = true;
  pane->setDevice(d.get());
  pane->setStreamIndex(1);
  RealPlayMenu *m = pane->createMenu();
  EXPECT_FALSE(m->subAction(0)->isChecked());
  EXPECT_TRUE(m->subAction(1)->isChecked());
  EXPECT_TRUE(m->subAction(2)->isChecked());   // recording Open
  EXPECT_FALSE(m->subAction(3)->isChecked());  // Close never carries a mark
  EXPECT_FALSE(m->subAction(4)->isChecked());  // no talk
  pane->setDevice(nullptr);
  m = pane->createMenu();
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(m->subAction(i)->isChecked()) << i;
}

TEST_F(PaneTest, SnapshotFolderAndNameFollowTheDeviceAndTheClock) {
  TestClock clock;
  struct Case {
    int kind;
    const char *key;
    int channel;
    uint64_t feature;
    QString folder;
  } cases[] = {
      {DEV_KIND_LOCAL, "cam42", 0, 0, "/picture/cam42/%1/"},
      {DEV_KIND_LOCAL_NVR, "nvr7", 2, 0, "/picture/nvr7/%1/CH_02/"},
      {DEV_KIND_CLOUD_NVR, "1234567-CH-5", 5, 0, "/picture/1234567/%1/CH_05/"},
      {DEV_KIND_CLOUD, "888-CH-2", 2, DEV_FEATURE_MULTI_CHANNEL, "/picture/888/%1/CH_02/"},
      // A key with separators stays one folder inside the picture folder.
      {DEV_KIND_RTSP, "rtsp://10.0.0.1:554/../../etc", 0, 0, "/picture/rtsp___10.0.0.1_554_.._.._etc/%1/"},
  };
  const QString date = QDateTime::fromMSecsSinceEpoch(clock.now).toString("yyyyMMdd");
  for (const Case &c : cases) {
    DevInfoPtr d = device(c.kind, c.key);
    d->channelNo = c.channel;
    d->feature = c.feature;
    pane->setDevice(d.get());
    EXPECT_EQ(pane->snapshotFolder(), dir.path() + c.folder.arg(date)) << c.key;
    EXPECT_TRUE(pane->snapshotFolder().startsWith(dir.path() + "/picture/"));
  }
  // The milliseconds always take three digits, so the names sort in time order.
  const qint64 second = clock.now - clock.now % 1000;
  const QString stamp = QDateTime::fromMSecsSinceEpoch(second).toString("yyyyMMddHHmmss");
  for (const auto &c : {std::make_pair(5, "005"), std::make_pair(61, "061"), std::make_pair(609, "609"),
                        std::make_pair(0, "000")}) {
    clock.now = second + c.first;
    EXPECT_EQ(pane->snapshotFileName(), "Capture1_" + stamp + c.second + ".jpg") << c.first;
  }
  pane->setDevice(nullptr);
  EXPECT_EQ(pane->snapShot(true), -1);
}

TEST_F(PaneTest, SnapshotRequestMakesTheFolderAndGatesTheDataPlan) {
  TestClock clock;
  DevInfoPtr d = device(DEV_KIND_LOCAL, "cam42");
  pane->setDevice(d.get());
  pane->setStopRender(false);  // the pane draws a stream (a stopped one takes no picture)
  QSignalSpy answers(pane.get(), &VideoForm_D3D::sigCaptured);
  EXPECT_EQ(pane->snapShot(false), 1);
  EXPECT_TRUE(QDir(pane->snapshotFolder()).exists());
  pane->setStopRender(true);  // answered as not taken, with the hint it was asked with
  ASSERT_TRUE(waitUntil([&] { return answers.count() >= 1; }, 5000)) << "no answer";
  EXPECT_FALSE(answers.at(0).at(3).toBool());
  pane->setStopRender(false);
  d->devIsOnline = 0;
  d->isVrnCard = 1;
  d->remind = 1;
  d->comboType = 1;
  if (needDataPlanRemindByState(d->remind, d->comboType)) EXPECT_EQ(pane->snapShot(true), -1);
  pane->setDevice(nullptr);
}

TEST_F(PaneTest, StoppingARecordingInsideTenSecondsIsRefused) {
  TestClock clock;
  ModalCloser closer;
  DevInfoPtr d = device(DEV_KIND_LOCAL, "cam42");
  pane->setDevice(d.get());
  struct Case {
    qint64 elapsed;
    bool refused;
  } cases[] = {{9999, true}, {10000, true}, {-5, true}, {10001, false}};
  for (const Case &c : cases) {
    closer.texts.clear();
    d->recordStartTime = clock.now - c.elapsed;
    QString path;
    const int r = pane->manualRecord(false, &path, true);
    EXPECT_EQ(r, -1);  // refused, or nothing records
    EXPECT_EQ(!closer.texts.empty(), c.refused) << c.elapsed;
    if (c.refused) EXPECT_EQ(closer.texts.front(), "The recording time is too short. Please stop after 10 seconds");
    if (!c.refused) EXPECT_TRUE(path.startsWith(dir.path() + "/Video/cam42/"));
  }
  pane->setDevice(nullptr);
}

TEST_F(PaneTest, IdlePictureIsAThirdOfThePaneCentred) {
  pane->resize(300, 150);
  pane->setLogo("video_logo.png");
  // The built-in picture is 4:3: the 2:1 pane is wider, so it fits the box height.
  EXPECT_EQ(pane->logoRect().height(), 50);
  EXPECT_EQ(pane->logoRect().top(), 50);
  EXPECT_EQ(pane->logoRect().center().x(), 149);
  pane->resize(150, 300);
  pane->setLogoPixmap(QString());
  EXPECT_EQ(pane->logoRect().width(), 50);
  EXPECT_TRUE(pane->logoPath().isEmpty());
}

TEST_F(PaneTest, PlayStateChecksGiveTheCodesInOrder) {
  struct Case {
    const char *name;
    int online, online4g;
    bool bindVersion;
    uint64_t feature;
    int watchError, result;
    int code;
    bool stopped;
  } cases[] = {
      {"refused, rebound", 2, 0, true, 0, 0, 0, -305, true},
      {"refused", 2, 0, false, 0, 0, 0, -301, true},
      {"offline", 0, 0, false, 0, 0, 0, -302, true},
      {"low battery", 1, 0, false, DEV_FEATURE_SUPER_LOW_POWER, 0, 0, -304, true},
      {"watch error", 1, 0, false, 0, -17, 0, -17, false},
      {"preview full", 1, 0, false, 0, 0, -101, -101, true},
      {"other device result", 1, 0, false, 0, 0, -12, 0, false},
  };
  for (const Case &c : cases) {
    DevInfoPtr d = device(DEV_KIND_LOCAL, "cam42");
    d->devIsOnline = c.online;
    d->onlineStatus4g = c.online4g;
    d->isBindVersion = c.bindVersion;
    d->feature = c.feature;
    d->eWatchError = c.watchError;
    d->stream[0].iRealPlayResult = c.result;
    pane->setDevice(d.get());
    pane->setRealPlay(true);
    pane->setRendering(true);
    EXPECT_EQ(pane->checkPlayState(), c.code) << c.name;
    EXPECT_EQ(pane->renderStopped(), c.stopped) << c.name;
    EXPECT_EQ(pane->replayTimer()->isActive(), c.result != 0) << c.name;
    pane->setRealPlay(false);
    pane->setDevice(nullptr);
  }
}

TEST_F(PaneTest, IdleMonitorOnlyForBatteryAnd4GPanesNotRecording) {
  DevInfoPtr d = device(DEV_KIND_CLOUD, "5001");
  d->NetWorkMode = 2;  // a 4G camera
  pane->setDevice(d.get());
  pane->setRealPlay(true);
  EXPECT_EQ(grid.idleMonitorMs, 900000);
  EXPECT_TRUE(pane->isIdleStopDevice());
  d->stream[0].bManualRecord = true;
  EXPECT_FALSE(pane->isIdleStopDevice());
  pane->setRealPlay(false);
  EXPECT_EQ(grid.idleMonitorMs, 0);
  DevInfoPtr cam = device(DEV_KIND_LOCAL, "cam");
  pane->setDevice(cam.get());
  pane->setRealPlay(true);
  EXPECT_EQ(grid.idleMonitorMs, 0);
  pane->setRealPlay(false);
  pane->setDevice(nullptr);
}

TEST_F(PaneTest, PurchaseSignalCarriesTheDeviceIdentity) {
  DevInfoPtr d = device(DEV_KIND_CLOUD, "5001", "ID5001");
  fitText(d->devName, "Garden");
  pane->setDevice(d.get());
  QSignalSpy spy(pane.get(), &VideoForm_D3D::signalPurchaseBtnClicked);
  emit pane->comboRemind()->signalPurchaseBtnClicked();
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(1).toString(), "Garden");
  EXPECT_EQ(spy.at(0).at(3).toString(), "ID5001");
  pane->hidePurchaseButton(true);
  pane->comboRemind()->setRemindVisible(true);
  EXPECT_FALSE(pane->comboRemind()->isPurchaseButtonShown());
  pane->setDevice(nullptr);
}

TEST_F(PaneTest, DigitalZoomStepsNineTimesInAndBack) {
  DevInfoPtr d = device(DEV_KIND_LOCAL, "cam");
  pane->setDevice(d.get());
  pane->setDigitalZoom(true);
  for (int i = 0; i < 9; ++i) pane->zoomStep(320, 180, 1);
  const QRectF in = pane->zoomRect();
  EXPECT_NEAR(pane->zoomLevel(), 1.9, 1e-9);
  pane->zoomStep(320, 180, 1);  // the tenth step is refused
  EXPECT_EQ(pane->zoomRect(), in);
  EXPECT_NEAR(in.width(), 640 - 9 * 64.0, 1e-6);
  for (int i = 0; i < 9; ++i) pane->zoomStep(320, 180, -1);
  EXPECT_EQ(pane->zoomLevel(), 1.0);
  EXPECT_EQ(pane->zoomRect(), QRectF(0, 0, 640, 360));
  // Zoomed in at the left edge, a step out shifts rather than passes the edge.
  pane->zoomStep(0, 180, 1);
  pane->zoomStep(0, 180, 1);
  pane->zoomStep(600, 180, -1);
  EXPECT_GE(pane->zoomRect().left(), 0.0);
  pane->setDigitalZoom(false);
  pane->setDevice(nullptr);
}

// ---------------------------------------------------------------------------
// Console bar

TEST_F(PaneTest, ConsoleAudioClicksShareOneGateAndEndGridAudioFirst) {
  DevInfoPtr d = device(DEV_KIND_LOCAL, "cam");
  d->capAudioSupport = true;
  pane->setDevice(d.get());
  VideoFormConsole *bar = LivePaneTestAccess::console(pane);
  // Sound plays somewhere: a talk click only closes it.
  grid.setGridSoundOn(true);
  bar->m_btnTalk->click();
  EXPECT_EQ(grid.closeSoundCalls, 1);
  EXPECT_EQ(Commands::get().count("locStartSpeak"), 0);
  EXPECT_FALSE(bar->audioButtonsEnabled());
  // Within 2500 ms both audio buttons drop their clicks.
  bar->m_btnVoice->click();
  bar->m_btnTalk->click();
  EXPECT_EQ(grid.closeSoundCalls, 1);
  EXPECT_FALSE(pane->isSoundOn());
  ASSERT_TRUE(waitUntil([&] { return bar->audioButtonsEnabled(); }, 4000));
  bar->m_btnVoice->click();
  EXPECT_TRUE(pane->isSoundOn());
  EXPECT_TRUE(grid.isGridSoundOn());
  pane->closeSound();
  pane->setDevice(nullptr);
}

TEST_F(PaneTest, ConsoleDriveAwayButtonEmitsOncePerClick) {
  QSignalSpy spy(LivePaneTestAccess::console(pane), &VideoFormConsole::signalDriveAwayBtnClicked);
  LivePaneTestAccess::console(pane)->m_btnDriveAway->click();
  LivePaneTestAccess::console(pane)->m_btnDriveAway->click();
  EXPECT_EQ(spy.count(), 2);
  EXPECT_EQ(LivePaneTestAccess::console(pane)->m_btnVoice->toolTip(), "sound");
  EXPECT_EQ(LivePaneTestAccess::console(pane)->size(), QSize(364, 23));
}

TEST_F(PaneTest, APaintOnlyDecidesAndTheStreamWorkFollowsIt) {
  DevInfoPtr d = device(DEV_KIND_LOCAL, "cam42");
  pane->setDevice(d.get());
  pane->setRealPlay(true);
  pane->setRendering(true);
  pane->show();
  d->devIsOnline = 0;
  pane->repaint();  // synchronous paint
  EXPECT_FALSE(pane->renderStopped());  // nothing was stopped inside the paint
  ASSERT_TRUE(waitUntil([&] { return pane->renderStopped(); }, 2000));
  ASSERT_TRUE(waitUntil([&] { return pane->comboRemind()->isVisible(); }, 2000));
  EXPECT_EQ(pane->comboRemind()->remindText(), getPlayErrorText(-302, 0));
  pane->setRealPlay(false);
  pane->setDevice(nullptr);
}

TEST_F(PaneTest, RightPressInFullScreenShowsNoMenu) {
  grid.fullScreen = true;
  pane->show();
  QTest::mousePress(pane.get(), Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
  EXPECT_EQ(pane->menu(), nullptr);
  QTest::mousePress(pane.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
  EXPECT_EQ(grid.selected, 0);
}

TEST_F(PaneTest, ARefusedStopLeavesNoRecordingShownThatTheFlagsSayEnded) {
  TestClock clock;
  DevInfoPtr d = device(DEV_KIND_LOCAL, "cam42");
  pane->setDevice(d.get());
  d->stream[0].bManualRecord = true;  // no open stream: the stop is refused
  d->recordStartTime = clock.now - 20000;
  pane->recordStatus()->setStatus(1, true, d->recordStartTime);
  QString path;
  EXPECT_NE(pane->manualRecord(false, &path, true), 0);
  EXPECT_FALSE(d->stream[0].bManualRecord);
  EXPECT_EQ(d->recordStartTime, 0);
  EXPECT_TRUE(pane->recordStatus()->m_lbTime_Record->isHidden());
  pane->setDevice(nullptr);
}

namespace {
// The recording layer as a manual recording sees it: the file it writes (made
// at the start, as the layer does at the stream's first key frame, when
// g_layerWrites), the state it reports, why a recording it stopped ended and
// the file it kept (g_layerKept).
int g_layerRecordState = 1;
bool g_layerWrites = true;
OL_RECORD_STOP g_layerStop{};
std::string g_layerFile, g_layerKept;
// The names another program takes between the pane's look and the layer's
// exclusive create: the layer refuses each (EEXIST) as it finds it there.
int g_layerNamesTaken = 0;
std::vector<std::string> g_layerAsked;
int fakeLocStartRecord(int, const char *path, int, int) {
  g_layerAsked.push_back(path);
  if (g_layerNamesTaken > 0) {
    --g_layerNamesTaken;
    QFile other(QString::fromUtf8(path));
    if (!other.open(QIODevice::WriteOnly)) return OL_ERR_ARG;
    g_layerRecordState = OL_ERR_IO;
    g_layerStop = OL_RECORD_STOP{};
    g_layerStop.cause = OL_RECORD_STOP_WRITE_FAILED;
    g_layerStop.err = EEXIST;
    std::snprintf(g_layerStop.reason, sizeof g_layerStop.reason, "%s: File exists", path);
    return OL_ERR_IO;
  }
  g_layerRecordState = 1;
  g_layerFile = path;
  g_layerKept.clear();
  if (g_layerWrites) {
    QFile f(QString::fromUtf8(path));
    if (!f.open(QIODevice::WriteOnly) || f.write("ftyp") != 4) return OL_ERR_IO;
    g_layerKept = path;
  }
  return 0;
}
int fakeLocRecordKeyFrame(int, int, int) { return 0; }
int fakeLocStopRecord(int) { return g_layerRecordState == 1 ? 0 : OL_ERR_STATE; }
int fakeLocGetRecordStop(int, OL_RECORD_STOP *stop) {
  *stop = g_layerRecordState == OL_ERR_IO ? g_layerStop : OL_RECORD_STOP{};
  std::snprintf(stop->keptPath, sizeof stop->keptPath, "%s", g_layerKept.c_str());
  return g_layerRecordState;
}
// The layer's recording calls, answered by the fakes above.
void useFakeRecordCalls() {
  g_layerRecordState = 1;
  g_layerWrites = true;
  g_layerStop = OL_RECORD_STOP{};
  g_layerFile.clear();
  g_layerKept.clear();
  g_layerNamesTaken = 0;
  g_layerAsked.clear();
  OrvalinkCalls calls{};
  calls.locStartRecord = fakeLocStartRecord;
  calls.locStartRecordAt = [](int h, int, const char *path, int s, int r) { return fakeLocStartRecord(h, path, s, r); };
  calls.locRecordKeyFrame = fakeLocRecordKeyFrame;
  calls.locStopRecord = fakeLocStopRecord;
  calls.locGetRecordStop = fakeLocGetRecordStop;
  setOrvalinkCalls(calls);
}

}  // namespace

// The layer's writer makes the recording's file exclusively, and so decides
// whether its name is free: a name taken after the pane looked (the writer
// refused it as there) gives the next name, and the recording starts there
// without a word; the file at the taken name is not the recording's. It
// failed, with nothing said.
TEST_F(PaneTest, ANameTheWriterFindsTakenGivesTheRecordingTheNextName) {
  useFakeRecordCalls();
  struct RealCallsAfter {
    ~RealCallsAfter() { resetSdkCalls(); }
  } realCallsAfter;  // also when the case ends early
  g_layerNamesTaken = 2;
  TestClock clock;
  DevInfoPtr d = device(DEV_KIND_LOCAL, "cam42");
  fitText(d->devName, "Garage");
  pane->setDevice(d.get());
  QString folder;
  ASSERT_EQ(pane->manualRecord(true, &folder, true), 0) << pane->messageBox()->text().toStdString();
  ASSERT_EQ(g_layerAsked.size(), 3u);
  const std::string stem = g_layerAsked[0].substr(0, g_layerAsked[0].size() - 4);
  EXPECT_EQ(g_layerAsked[1], stem + "_1.mp4");
  EXPECT_EQ(g_layerAsked[2], stem + "_2.mp4");
  EXPECT_EQ(g_layerFile, stem + "_2.mp4");
  EXPECT_TRUE(d->stream[0].bManualRecord);
  EXPECT_FALSE(pane->messageBox()->isVisible()) << pane->messageBox()->text().toStdString();
  clock.now += 10001;
  QSignalSpy results(pane.get(), SIGNAL(sigManualRecord(QString, int, bool)));
  ASSERT_EQ(pane->manualRecord(false, &folder, true), 0);
  ASSERT_EQ(results.count(), 1);
  EXPECT_EQ(results[0][0].toString().toStdString(), stem + "_2.mp4");
  pane->setDevice(nullptr);
  QDir(folder).removeRecursively();
}

// The disk fills while a pane records: the recording layer stops writing and
// closes the file; the pane notices within its next check, stops showing
// REC, hands the file to the result list and says which recording stopped
// and why. The cause and whether a file was left come from the layer as
// values: its words (in any language or form) decide nothing. A recording
// whose file could not even be started says that no file was left, and hands
// no path on.
TEST_F(PaneTest, ARecordingTheLayerStoppedOnAWriteErrorEndsInThePaneWithItsCause) {
  struct Case {
    const char *name;
    int cause;
    bool fileKept;
    const char *reason, *told;
  } cases[] = {
      {"disk full", OL_RECORD_STOP_DISK_FULL, true, "mp4 write: No space left on device",
       "stopped: the disk is full. The file plays up to that moment."},
      {"other fault", OL_RECORD_STOP_WRITE_FAILED, true, "mp4 write: Input/output error",
       "stopped: the file could not be written. The file plays up to that moment."},
      {"no file", OL_RECORD_STOP_DISK_FULL, false, "mp4 header: No space left on device",
       "could not start: the disk is full. No file was written."},
      // The same faults in other words.
      {"reworded, no file", OL_RECORD_STOP_DISK_FULL, false, "Kein Speicherplatz beim Dateianfang",
       "could not start: the disk is full. No file was written."},
      {"reworded, kept", OL_RECORD_STOP_WRITE_FAILED, true, "mp4 header of part 2: I/O",
       "stopped: the file could not be written. The file plays up to that moment."}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    useFakeRecordCalls();
    TestClock clock;
    DevInfoPtr d = device(DEV_KIND_LOCAL, "cam42");
    fitText(d->devName, "Garage");
    pane->setDevice(d.get());
    QSignalSpy results(pane.get(), SIGNAL(sigManualRecord(QString, int, bool)));
    QString folder;
    ASSERT_EQ(pane->manualRecord(true, &folder, true), 0);
    EXPECT_TRUE(d->stream[0].bManualRecord);
    EXPECT_TRUE(pane->recordWatchTimer()->isActive());
    pane->checkManualRecord();  // still writing: nothing changes
    EXPECT_TRUE(d->stream[0].bManualRecord);
    EXPECT_EQ(results.count(), 0);

    g_layerRecordState = OL_ERR_IO;
    g_layerStop.cause = c.cause;
    g_layerStop.fileKept = c.fileKept ? 1 : 0;
    std::snprintf(g_layerStop.reason, sizeof g_layerStop.reason, "%s", c.reason);
    if (!c.fileKept) {  // the layer removes an empty file
      QFile::remove(QString::fromStdString(g_layerFile));
      g_layerKept.clear();
    }
    pane->checkManualRecord();
    EXPECT_FALSE(d->stream[0].bManualRecord);
    EXPECT_EQ(d->recordStartTime, 0);
    EXPECT_FALSE(pane->recordWatchTimer()->isActive());
    EXPECT_TRUE(pane->recordStatus()->m_lbStatus_Record->isHidden());
    EXPECT_TRUE(pane->recordStatus()->m_lbTime_Record->isHidden());
    ASSERT_EQ(results.count(), 1);
    EXPECT_EQ(results[0][0].toString().toStdString(), c.fileKept ? g_layerFile : std::string());
    EXPECT_TRUE(g_layerFile.rfind(folder.toStdString(), 0) == 0) << g_layerFile;
    EXPECT_EQ(pane->messageBox()->text().toStdString(), std::string("Recording of Garage ") + c.told);
    pane->messageBox()->hide();
    pane->setDevice(nullptr);
    resetSdkCalls();
  }
}

// A one-click recording the layer stopped on a full disk: the pane ends it
// as any other, but leaves the telling to the grid, which tells all the
// panes the disk stopped at once. Each pane opened its own message.
TEST_F(PaneTest, AOneClickRecordingTheLayerStoppedIsToldByTheGrid) {
  useFakeRecordCalls();
  TestClock clock;
  DevInfoPtr d = device(DEV_KIND_LOCAL, "cam42");
  fitText(d->devName, "Garage");
  pane->setDevice(d.get());
  QSignalSpy results(pane.get(), SIGNAL(sigManualRecord(QString, int, bool)));
  QString folder;
  ASSERT_EQ(pane->manualRecord(true, &folder, false), 0);
  g_layerRecordState = OL_ERR_IO;
  g_layerStop.cause = OL_RECORD_STOP_DISK_FULL;
  g_layerStop.fileKept = 1;
  pane->checkManualRecord();
  EXPECT_FALSE(d->stream[0].bManualRecord);
  EXPECT_TRUE(pane->recordStatus()->m_lbTime_Record->isHidden());
  ASSERT_EQ(results.count(), 1);
  EXPECT_FALSE(results[0][2].toBool());
  EXPECT_FALSE(pane->messageBox()->isVisible()) << pane->messageBox()->text().toStdString();
  ASSERT_EQ(grid.recordingStops.size(), 1u);
  EXPECT_EQ(grid.recordingStops[0].viewIndex, 0);
  EXPECT_EQ(grid.recordingStops[0].deviceName, "Garage");
  EXPECT_TRUE(grid.recordingStops[0].diskFull);
  EXPECT_TRUE(grid.recordingStops[0].fileKept);
  pane->setDevice(nullptr);
  resetSdkCalls();
}

// Where anything is at a recording's name (a dangling link, a link to a
// user's file, a file), the writer is never asked for that name: the pane
// looks without following a link and the writer gets the first name where
// nothing is. A dangling link looked free to a look that follows links, so
// the writer was asked for it (and only its exclusive create refused it).
TEST_F(PaneTest, TheWriterIsNeverAskedForANameWhereALinkIs) {
  useFakeRecordCalls();
  struct RealCallsAfter {
    ~RealCallsAfter() { resetSdkCalls(); }
  } realCallsAfter;
  TestClock clock;
  const QDateTime when = QDateTime::fromMSecsSinceEpoch(clock.now);
  const QString day = dir.path() + "/Video/cam42/" + os::timeText(when, "yyyyMMdd");
  const QString stem = day + "/Record1_" + os::timeText(when, "yyyyMMddHHmmss");
  ASSERT_TRUE(QDir().mkpath(day));
  const QString letter = dir.path() + "/letter.txt";
  {
    QFile f(letter);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("dear");
  }
  ASSERT_TRUE(QFile::link(dir.path() + "/nothing-here.mp4", stem + ".mp4"));  // dangling
  ASSERT_TRUE(QFile::link(letter, stem + "_1.mp4"));
  DevInfoPtr d = device(DEV_KIND_LOCAL, "cam42");
  fitText(d->devName, "Garage");
  pane->setDevice(d.get());
  QString folder;
  ASSERT_EQ(pane->manualRecord(true, &folder, true), 0) << pane->messageBox()->text().toStdString();
  ASSERT_FALSE(g_layerAsked.empty());
  EXPECT_EQ(g_layerAsked.size(), 1u) << "asked first: " << g_layerAsked.front();
  EXPECT_EQ(g_layerAsked[0], (stem + "_2.mp4").toStdString());
  EXPECT_FALSE(QFileInfo::exists(dir.path() + "/nothing-here.mp4"));
  clock.now += 10001;
  ASSERT_EQ(pane->manualRecord(false, &folder, true), 0);
  pane->setDevice(nullptr);
}

// A link in place of a folder of the recordings (the video day folder, or
// the device folder above it) to a user's folder: the writer is never asked
// for a file behind it, the user's folder stays as it was, and the start is
// told (by the grid for a one-click start, by the pane for its own). The
// recording went into the user's folder.
TEST_F(PaneTest, ALinkInPlaceOfTheRecordingsFolderIsToldAndNothingIsRecordedBehindIt) {
  TestClock clock;
  const QString day = os::timeText(QDateTime::fromMSecsSinceEpoch(clock.now), "yyyyMMdd");
  const QString users = dir.path() + "/users-folder";
  struct Case {
    const char *what;
    QString linkAt;  // below the video root
    bool oneClick;
  } cases[] = {
      {"day folder, one-click", "cam42/" + day, true},
      {"day folder, the pane's own", "cam42/" + day, false},
      {"device folder, one-click", "cam42", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    useFakeRecordCalls();
    ASSERT_TRUE(QDir(dir.path() + "/Video").removeRecursively() || !QFileInfo::exists(dir.path() + "/Video"));
    ASSERT_TRUE(QDir(users).removeRecursively() || !QFileInfo::exists(users));
    ASSERT_TRUE(QDir().mkpath(users));
    {
      QFile f(users + "/letter.txt");
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("dear");
    }
    const QString link = dir.path() + "/Video/" + c.linkAt;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(link).path()));
    ASSERT_TRUE(QFile::link(users, link));
    DevInfoPtr d = device(DEV_KIND_LOCAL, "cam42");
    fitText(d->devName, "Garage");
    pane->setDevice(d.get());
    grid.recordingStops.clear();
    QString folder;
    EXPECT_EQ(pane->manualRecord(true, &folder, !c.oneClick), -1);
    EXPECT_TRUE(g_layerAsked.empty()) << "the writer was asked for " << g_layerAsked.front();
    EXPECT_FALSE(d->stream[0].bManualRecord);
    EXPECT_EQ(QDir(users).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(",").toStdString(),
              "letter.txt");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    const std::string told = "its folder is a link or on another drive, not a folder of its own";
    if (c.oneClick) {
      ASSERT_EQ(grid.recordingStops.size(), 1u);
      EXPECT_EQ(grid.recordingStops[0].deviceName, "Garage");
      EXPECT_FALSE(grid.recordingStops[0].fileKept);
      EXPECT_EQ(grid.recordingStops[0].why.toStdString(), told);
      EXPECT_FALSE(pane->messageBox()->isVisible());
    } else {
      EXPECT_TRUE(grid.recordingStops.empty());
      EXPECT_TRUE(pane->messageBox()->isVisible());
      EXPECT_EQ(pane->messageBox()->text().toStdString(),
                "Recording of Garage could not start: " + told + ". No file was written.");
      pane->messageBox()->hide();
    }
    pane->setDevice(nullptr);
    resetSdkCalls();
  }
}

// A recording whose folder cannot be made starts nowhere. A one-click start
// hands that to the grid, which tells every pane it failed on in one
// message: each pane opened its own box ("Failed to create file directory",
// a box per pane, one after another). A pane's own start still says it.
TEST_F(PaneTest, ARecordingFolderThatCannotBeMadeIsToldOnceForAOneClickStart) {
  useFakeRecordCalls();
  TestClock clock;
  // A file where the recordings' folder would be.
  QFile blocker(dir.path() + "/Video");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  DevInfoPtr d = device(DEV_KIND_LOCAL, "cam42");
  fitText(d->devName, "Garage");
  pane->setDevice(d.get());
  for (const bool oneClick : {true, false}) {
    SCOPED_TRACE(oneClick ? "one-click start" : "the pane's own start");
    grid.recordingStops.clear();
    QString folder;
    EXPECT_EQ(pane->manualRecord(true, &folder, !oneClick), -1);
    EXPECT_FALSE(d->stream[0].bManualRecord);
    EXPECT_FALSE(pane->recordWatchTimer()->isActive());
    if (oneClick) {
      EXPECT_FALSE(pane->messageBox()->isVisible()) << pane->messageBox()->text().toStdString();
      ASSERT_EQ(grid.recordingStops.size(), 1u);
      EXPECT_EQ(grid.recordingStops[0].viewIndex, 0);
      EXPECT_EQ(grid.recordingStops[0].deviceName, "Garage");
      EXPECT_FALSE(grid.recordingStops[0].diskFull);
      EXPECT_FALSE(grid.recordingStops[0].fileKept);
    } else {
      EXPECT_TRUE(grid.recordingStops.empty());
      EXPECT_TRUE(pane->messageBox()->isVisible());
      EXPECT_EQ(pane->messageBox()->text().toStdString(), "Failed to create file directory");
      pane->messageBox()->hide();
    }
  }
  pane->setDevice(nullptr);
  resetSdkCalls();
}

// The layer ended the recording with no write error (the file reached its
// length limit): the pane stops showing REC and hands the file on, without
// an error message.
TEST_F(PaneTest, ARecordingTheLayerEndedByItselfEndsInThePane) {
  useFakeRecordCalls();
  TestClock clock;
  DevInfoPtr d = device(DEV_KIND_LOCAL, "cam42");
  pane->setDevice(d.get());
  QSignalSpy results(pane.get(), SIGNAL(sigManualRecord(QString, int, bool)));
  QString folder;
  ASSERT_EQ(pane->manualRecord(true, &folder, true), 0);
  g_layerRecordState = 0;
  pane->checkManualRecord();
  EXPECT_FALSE(d->stream[0].bManualRecord) << "the pane still shows a recording nothing writes";
  EXPECT_EQ(d->recordStartTime, 0);
  EXPECT_FALSE(pane->recordWatchTimer()->isActive());
  EXPECT_TRUE(pane->recordStatus()->m_lbTime_Record->isHidden());
  ASSERT_EQ(results.count(), 1);
  EXPECT_EQ(results[0][0].toString().toStdString(), g_layerFile);
  EXPECT_FALSE(pane->messageBox()->isVisible());
  pane->setDevice(nullptr);
  resetSdkCalls();
}

// The user stops a recording: the result names the file the layer says it
// left, the first part after a gap when the part it began in held nothing,
// and no path when none was written at all (no picture came to record),
// which the pane says. Other files beside it are not the recording's: a
// recording that began in the same second as one that kept only its gap part
// ("<name>_1.mp4") reuses "<name>.mp4", and when it writes nothing it left
// nothing, whatever parts the one before left.
TEST_F(PaneTest, AStoppedRecordingHandsOnTheFileItLeftOrSaysThereIsNone) {
  struct Case {
    const char *name;
    bool writes;
    const char *parts;  // "<n>,<n>": continuation parts beside it when it stops
    const char *kept;   // the part the layer kept ("_<n>.mp4"), "" the file it began in or none
    const char *expected;  // "" none, "named" the file it began in, else the part's suffix
  } cases[] = {{"file", true, "", "", "named"},
               {"first part after a gap", false, "2,10", "_2.mp4", "_2.mp4"},
               {"none", false, "", "", ""},
               {"none, beside the parts of another recording", false, "1", "", ""}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    useFakeRecordCalls();
    g_layerWrites = c.writes;
    TestClock clock;
    DevInfoPtr d = device(DEV_KIND_LOCAL, "cam42");
    fitText(d->devName, "Garage");
    pane->setDevice(d.get());
    QSignalSpy results(pane.get(), SIGNAL(sigManualRecord(QString, int, bool)));
    QString folder;
    ASSERT_EQ(pane->manualRecord(true, &folder, true), 0);
    const QString named = QString::fromStdString(g_layerFile);
    const QString stem = named.left(named.size() - 4);
    for (const QString &n : QString(c.parts).split(',', Qt::SkipEmptyParts)) {
      QFile part(stem + "_" + n + ".mp4");
      ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    }
    if (*c.kept) g_layerKept = (stem + c.kept).toStdString();
    clock.now += 10001;
    ASSERT_EQ(pane->manualRecord(false, &folder, true), 0);
    ASSERT_EQ(results.count(), 1);
    const QString expected = QString(c.expected).isEmpty() ? QString()
                             : QString(c.expected) == "named" ? named
                                                              : stem + c.expected;
    EXPECT_EQ(results[0][0].toString().toStdString(), expected.toStdString());
    if (expected.isEmpty()) {
      EXPECT_TRUE(pane->messageBox()->isVisible()) << "a recording that left nothing ended without a word";
      EXPECT_EQ(pane->messageBox()->text().toStdString(),
                "Recording of Garage ended without a file: no picture to record came from the device.");
    } else {
      EXPECT_FALSE(pane->messageBox()->isVisible()) << pane->messageBox()->text().toStdString();
    }
    pane->messageBox()->hide();
    pane->setDevice(nullptr);
    resetSdkCalls();
    QDir(folder).removeRecursively();
  }
}

TEST_F(PaneTest, APaneWithoutAStreamManagerDoesNotRepaintForEver) {
  LivePane::setServices(nullptr, nullptr);  // no client core either
  DevInfoPtr d = device(DEV_KIND_LOCAL, "cam42");
  pane->setDevice(d.get());
  pane->setRealPlay(true);
  pane->show();
  int paints = 0;
  struct Counter : QObject {
    int* n;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++*n;
      return false;
    }
  } counter;
  counter.n = &paints;
  pane->installEventFilter(&counter);
  pane->update();
  settle(300);
  EXPECT_LT(paints, 5);
  pane->removeEventFilter(&counter);
  pane->setRealPlay(false);
  pane->setDevice(nullptr);
}

TEST_F(PaneTest, PurchaseOfAMultiChannelCameraNamesItsPlaybackEntry) {
  PlayerDevicePtr entry = PlayerDevice::create();
  entry->id = "MC77";
  entry->name = "Front door";
  entry->type = 2;
  Global::getInstance()->storeDevice(entry, false);
  DevInfoPtr ch = device(DEV_KIND_CLOUD, "MC77-CH-2", "MC77");
  ch->feature = DEV_FEATURE_MULTI_CHANNEL;
  ch->channelNo = 2;
  fitText(ch->devName, "Front door CH2");
  pane->setDevice(ch.get());
  QSignalSpy spy(pane.get(), &VideoForm_D3D::signalPurchaseBtnClicked);
  emit pane->comboRemind()->signalPurchaseBtnClicked();
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(1).toString(), "Front door");
  Global::getInstance()->removeDevice(entry);
  pane->setDevice(nullptr);
}
