// The pane's menu slots, double click, overlay placement, results and hand-
// over between panes, with a fake grid and recorded device commands.
#include <QDialog>
#include <QLabel>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <memory>
#include <vector>

#include "core/device_registry.h"
#include "core/globals.h"
#include "core/kalmora_event.h"
#include "core/module_signal_ctrl.h"
#include "device/device_host.h"
#include "device/remote_cfg_request.h"
#include "device/live/video_management.h"
#include "function/client_types.h"
#include "liveview/video_form_console.h"
#include "liveview/video_form_d3d.h"
#include "liveview/video_record_status.h"
#include "pane_test_support.h"
#include "render/frame_slot.h"
#include "testenv/file_size_limit.h"
#include "vidaplay/vidaplay.h"
#include "widgets/message_box.h"

using namespace pt;

namespace {

// Keeps the KalmoraEvents it receives (type and first parameter), and of
// each its second parameter and how many device commands had been sent when
// it came.
class EventSink : public QWidget {
 public:
  std::vector<std::pair<int, qint64>> events;
  std::vector<std::pair<qint64, size_t>> seconds;
  bool event(QEvent* e) override {
    if (auto* k = dynamic_cast<KalmoraEvent*>(e)) {
      events.push_back({static_cast<int>(k->eventType()), k->param1()});
      seconds.push_back({k->param2(), Commands::get().calls.size()});
      return true;
    }
    return QWidget::event(e);
  }
};

class ActionGrid : public FakeGrid {
 public:
  bool isSingleScreen() const override { return single; }
  int getScreenNumber() const override { return 16; }
  QObject* liveViewPage() const override { return page; }
  QDialog* prepareChannelManager(ORV_DEV_INFO* d) override {
    managerFor = d;
    return dialog;
  }
  bool isRemoteDialogShown() const override { return remoteShown; }
  bool single = false;
  bool remoteShown = false;
  QObject* page = nullptr;
  QDialog* dialog = nullptr;
  ORV_DEV_INFO* managerFor = nullptr;
};

// A grey 32x32 picture in three planes.
struct GreyPicture {
  std::vector<uint8_t> luma = std::vector<uint8_t>(32 * 32, 128), chroma = std::vector<uint8_t>(16 * 16, 128);
  YuvFrameInfo frame{};
  GreyPicture() {
    frame.width = frame.height = 32;
    frame.mediaKind = VP_MEDIA_VIDEO;
    frame.pitch[0] = 32;
    frame.pitch[1] = frame.pitch[2] = 16;
    frame.plane[0] = luma.data();
    frame.plane[1] = frame.plane[2] = chroma.data();
    frame.yuvStyle = 1;
  }
  GreyPicture(const GreyPicture&) = delete;
  GreyPicture& operator=(const GreyPicture&) = delete;
};

}  // namespace

class PaneActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Commands::get().install();
    DeviceHost::instance().setRegistry(&registry);
    LivePane::setServices(&vm, nullptr);
    grid.page = &page;
    pane = std::make_unique<VideoForm_D3D>(nullptr, 3);
    pane->setGrid(&grid);
    grid.panes.push_back(pane.get());
    pane->resize(400, 300);
  }
  void TearDown() override {
    pane.reset();
    LivePane::setServices(nullptr, nullptr);
    DeviceHost::instance().setRegistry(nullptr);
    resetPaneCommandCalls();
  }
  VideoManagement vm;
  DeviceRegistry registry;
  ActionGrid grid;
  EventSink page;
  std::unique_ptr<VideoForm_D3D> pane;
};

// The time goes through the device layer to the NVR's own login, and the
// device's answer is awaited: a request that could not leave says so at once.
TEST_F(PaneActionsTest, SyncTimeSetsTheNvrRecordsTime) {
  TestClock clock;
  struct Sent {
    int handle, code, channel;
    QByteArray text;
  };
  static std::vector<Sent> sent;
  static int result;
  sent.clear();
  result = 0;
  RemoteCfgRequest::sdk().localCommand = [](int h, int code, int, const char* text, int channel) {
    sent.push_back({h, code, channel, QByteArray(text ? text : "")});
    return result;
  };
  struct ResetSdk {
    ~ResetSdk() { RemoteCfgRequest::resetSdk(); }
  } resetSdk;
  DevInfoPtr nvr = device(DEV_KIND_LOCAL_NVR, "127.0.0.1:9500", "NVR5");
  nvr->loginHandle = 41;
  ASSERT_EQ(registry.addDevInfo(fieldText(nvr->key), nvr), 0);
  DevInfoPtr ch = device(DEV_KIND_LOCAL_NVR, "127.0.0.1:9500", "NVR5");
  ch->channelNo = 2;
  ch->loginHandle = 0;  // the channel record is not the one logged in
  pane->setDevice(ch.get());
  QMetaObject::invokeMethod(pane.get(), "onMenuSysTime");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].handle, 41);
  EXPECT_EQ(sent[0].code, 1005);
  EXPECT_EQ(sent[0].channel, -1);
  EXPECT_EQ(sent[0].text, LivePane::syncTimeText(QDateTime::fromMSecsSinceEpoch(clock.now)));
  EXPECT_TRUE(pane->sysTimePending());
  EXPECT_EQ(pane->messageBox()->text().toStdString(), "Synchronizing system time...");
  // Pressed again before the NVR answered: nothing more is sent.
  QMetaObject::invokeMethod(pane.get(), "onMenuSysTime");
  EXPECT_EQ(sent.size(), 1u);

  // A request the layer could not send is a failure told at once.
  DevInfoPtr cam = device(DEV_KIND_LOCAL, "127.0.0.1:9700", "CAM7");
  cam->loginHandle = 43;
  result = -1;
  pane->setDevice(cam.get());
  QMetaObject::invokeMethod(pane.get(), "onMenuSysTime");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].handle, 43);
  EXPECT_FALSE(pane->sysTimePending());
  EXPECT_EQ(pane->messageBox()->text().toStdString(), "Synchronization system time failed");

  // An NVR channel whose NVR the registry does not hold: nothing is sent.
  DevInfoPtr stray = device(DEV_KIND_LOCAL_NVR, "127.0.0.1:9600", "NVR6");
  pane->setDevice(stray.get());
  QMetaObject::invokeMethod(pane.get(), "onMenuSysTime");
  EXPECT_EQ(sent.size(), 2u);
  pane->setDevice(nullptr);
}

TEST_F(PaneActionsTest, VideoManageAsksForTheChannelsThenOpensTheManager) {
  QDialog dialog;
  grid.dialog = &dialog;
  ModalCloser closer;
  DevInfoPtr nvr = device(DEV_KIND_LOCAL_NVR, "127.0.0.1:9500", "NVR5");
  nvr->loginHandle = 41;
  pane->setDevice(nvr.get());
  QMetaObject::invokeMethod(pane.get(), "onMenuChannel");
  ASSERT_EQ(Commands::get().count("locGetConfig", 3803), 1);
  EXPECT_EQ(grid.managerFor, nullptr);  // opened a moment later
  ASSERT_TRUE(waitUntil([&] { return grid.managerFor == nvr.get(); }, 2000));
  EXPECT_GT(dialog.width(), 0);
  pane->setDevice(nullptr);
}

// The main window awaits the answer to the configuration request and opens
// the dialog on it: it is told, once the request left, which record it went
// to and on which channel; a request that did not leave names none.
TEST_F(PaneActionsTest, RemoteSettingNamesItsRequestToTheMainWindow) {
  EventSink mainWindow;
  g_mainWindow = &mainWindow;
  struct Unset {
    ~Unset() { g_mainWindow = nullptr; }
  } unset;
  DevInfoPtr cam = device(DEV_KIND_CLOUD, "888-CH-2", "888");
  cam->feature = DEV_FEATURE_MULTI_CHANNEL;
  cam->channelNo = 2;
  pane->setDevice(cam.get());
  for (const int sent : {0, -1}) {
    SCOPED_TRACE(sent);
    Commands::get().calls.clear();
    Commands::get().configResult = sent;
    mainWindow.events.clear();
    mainWindow.seconds.clear();
    QMetaObject::invokeMethod(pane.get(), "onMenuActRemote");
    ASSERT_EQ(Commands::get().count("getConfig", 300), 1);
    EXPECT_EQ(Commands::get().calls.back().text, "888-CH-2");
    EXPECT_EQ(Commands::get().calls.back().channel, 1);
    ASSERT_EQ(mainWindow.events.size(), 1u);
    EXPECT_EQ(mainWindow.events[0], std::make_pair(1024, qint64(1)));
    EXPECT_EQ(mainWindow.seconds[0].second, 1u) << "told before the request left";
    EXPECT_EQ(mainWindow.seconds[0].first, sent < 0 ? 0 : payloadParam(cam.get()));
  }
  // While the grid shows a remote configuration dialog the entry does nothing.
  Commands::get().configResult = 0;
  Commands::get().calls.clear();
  mainWindow.events.clear();
  grid.remoteShown = true;
  QMetaObject::invokeMethod(pane.get(), "onMenuActRemote");
  EXPECT_TRUE(mainWindow.events.empty());
  EXPECT_EQ(Commands::get().count("getConfig", 300), 0);
  pane->setDevice(nullptr);
}

TEST_F(PaneActionsTest, DoubleClickTogglesTheLayoutOnceASecond) {
  pane->show();
  QTest::mouseDClick(pane.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  QTest::mouseDClick(pane.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));  // within 1000 ms: ignored
  QCoreApplication::processEvents();
  ASSERT_EQ(page.events.size(), 1u);
  EXPECT_EQ(page.events[0], std::make_pair(1003, qint64(1)));
  EXPECT_EQ(grid.savedScreenNumber(), 16);
  ASSERT_TRUE(waitUntil([&] { return pane->doubleClickArmed(); }, 2000));
  grid.single = true;
  QTest::mouseDClick(pane.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  QCoreApplication::processEvents();
  ASSERT_EQ(page.events.size(), 2u);
  EXPECT_EQ(page.events[1], std::make_pair(1003, qint64(16)));
  EXPECT_EQ(grid.savedScreenNumber(), 0);
  ASSERT_TRUE(waitUntil([&] { return pane->doubleClickArmed(); }, 2000));
  QTest::mouseDClick(pane.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));  // nothing saved: nothing posted
  QCoreApplication::processEvents();
  EXPECT_EQ(page.events.size(), 2u);
  ASSERT_TRUE(waitUntil([&] { return pane->doubleClickArmed(); }, 2000));
  grid.fullScreen = true;
  QTest::mouseDClick(pane.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  QCoreApplication::processEvents();
  ASSERT_EQ(page.events.size(), 3u);
  EXPECT_EQ(page.events[2], std::make_pair(1005, qint64(0)));
}

TEST_F(PaneActionsTest, OverlayWindowsFollowThePaneOnScreen) {
  pane->show();
  pane->move(100, 50);
  pane->relayoutOverlays();
  const QPoint origin = pane->mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(LivePaneTestAccess::console(pane)->size(), QSize(400, 20));
  EXPECT_EQ(LivePaneTestAccess::console(pane)->pos(), origin + QPoint(0, 280));
  EXPECT_EQ(pane->recordStatus()->pos(), origin + QPoint(0, 3));
  EXPECT_EQ(pane->recordStatus()->size(), QSize(400, 20));
  pane->showMonitorMessage("hello");
  EXPECT_EQ(pane->monitorMessageLabel()->pos(), origin + QPoint(6, 244));
  EXPECT_EQ(pane->monitorMessageLabel()->size(), QSize(388, 36));
  EXPECT_TRUE(pane->monitorMessageLabel()->isVisible());
  pane->hide();
  EXPECT_FALSE(pane->monitorMessageLabel()->isVisible());
  pane->showMonitorMessage("while hidden");
  EXPECT_FALSE(pane->monitorMessageLabel()->isVisible());
  pane->hideMonitorMessage();
  EXPECT_TRUE(pane->monitorMessageLabel()->text().isEmpty());
}

TEST_F(PaneActionsTest, NoAuthorityResultShowsItsPictureAndKeepsRetrying) {
  DevInfoPtr cam = device(DEV_KIND_LOCAL, "cam");
  pane->setDevice(cam.get());
  pane->setRealPlay(true);
  pane->setRendering(true);
  pane->setRealPlayResult(-12);
  EXPECT_TRUE(pane->renderStopped());
  EXPECT_TRUE(pane->logoPath().endsWith("No_Authority.png"));
  EXPECT_EQ(cam->stream[0].iRealPlayResult, -12);
  EXPECT_EQ(pane->checkPlayState(), 0);  // not shown as text; rendering starts again
  EXPECT_FALSE(pane->renderStopped());
  EXPECT_TRUE(pane->replayTimer()->isActive());
  EXPECT_EQ(pane->replayTimer()->interval(), 10000);
  pane->setRealPlay(false);
  pane->setDevice(nullptr);
}

// Snapshot requests asked before the next picture (a recording's silent one,
// the user's, a one-click capture's, all within one millisecond): each gets its
// own file of that picture and its own answer, with the hint it was asked
// with, naming the file the request was told. Requests a stop leaves without a
// picture are each answered as not taken.
TEST_F(PaneActionsTest, EverySnapshotAskedBeforeAPictureGetsItsOwnFileAndAnswer) {
  TestClock clock;
  QSignalSpy spy(pane.get(), &VideoForm_D3D::sigCaptured);
  DevInfoPtr cam = device(DEV_KIND_LOCAL, "cam");
  pane->setDevice(cam.get());
  pane->setStopRender(false);  // the pane draws a stream (a stopped one takes no picture)
  QTemporaryDir dir;
  g_appDirPath = dir.path();
  const bool hints[] = {false, true, false};
  QStringList asked;
  for (bool hint : hints) {
    QString path;
    ASSERT_EQ(pane->snapShot(hint, &path), 1);
    asked << path;
  }
  GreyPicture grey;
  YuvFrameInfo& frame = grey.frame;
  pane->DisplayYuvBuffer(&frame, 1);
  ASSERT_TRUE(waitUntil([&] { return spy.count() >= 3; }, 5000)) << spy.count() << " answers";
  QSet<QString> paths;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(spy.at(i).at(0).toBool());
    const QString path = spy.at(i).at(1).toString();
    EXPECT_EQ(QImage(path).size(), QSize(32, 32)) << path.toStdString();
    EXPECT_EQ(spy.at(i).at(3).toBool(), hints[i]);
    EXPECT_EQ(path, asked.value(i));
    paths.insert(path);
  }
  EXPECT_EQ(paths.size(), 3) << "two requests were given one file";
  pane->DisplayYuvBuffer(&frame, 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(spy.count(), 3) << "one answer per request";

  spy.clear();
  ASSERT_EQ(pane->snapShot(true), 1);
  ASSERT_EQ(pane->snapShot(false), 1);
  pane->setStopRender(true);
  ASSERT_TRUE(waitUntil([&] { return spy.count() >= 2; }, 5000)) << spy.count() << " answers";
  EXPECT_FALSE(spy.at(0).at(0).toBool());
  EXPECT_TRUE(spy.at(0).at(3).toBool());
  EXPECT_FALSE(spy.at(1).at(0).toBool());
  EXPECT_FALSE(spy.at(1).at(3).toBool());
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(spy.at(i).at(4).toInt(), static_cast<int>(SnapshotFailure::NoPicture)) << "answer " << i;
  g_appDirPath.clear();
  pane->setDevice(nullptr);
}

// The picture comes but the disk cannot take it (a file size limit stands in
// for a full one): the answer says the disk is full, for the one who asked
// with the hint and for a silent request alike.
TEST_F(PaneActionsTest, ASnapshotTheDiskCannotTakeIsAnsweredWithWhy) {
  TestClock clock;
  QSignalSpy spy(pane.get(), &VideoForm_D3D::sigCaptured);
  DevInfoPtr cam = device(DEV_KIND_LOCAL, "cam");
  pane->setDevice(cam.get());
  pane->setStopRender(false);
  QTemporaryDir dir;
  g_appDirPath = dir.path();
  ASSERT_EQ(pane->snapShot(true), 1);
  ASSERT_EQ(pane->snapShot(false), 1);
  GreyPicture grey;
  YuvFrameInfo& frame = grey.frame;
  {
    testenv::FileSizeLimit full(16);
    ASSERT_TRUE(full.active());
    pane->DisplayYuvBuffer(&frame, 1);  // the picture is written on this thread
  }
  ASSERT_TRUE(waitUntil([&] { return spy.count() >= 2; }, 5000)) << spy.count() << " answers";
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(spy.at(i).at(0).toBool());
    EXPECT_EQ(spy.at(i).at(4).toInt(), static_cast<int>(SnapshotFailure::DiskFull));
    EXPECT_FALSE(QFileInfo::exists(spy.at(i).at(1).toString()));
  }
  g_appDirPath.clear();
  pane->setDevice(nullptr);
}

// A clock set back gives a later request the file name of one still waiting
// (both write the same file); each is still answered with its own hint, in
// the order asked.
TEST_F(PaneActionsTest, TwoWaitingSnapshotsOfOnePathKeepTheirOwnHints) {
  TestClock clock;
  QSignalSpy spy(pane.get(), &VideoForm_D3D::sigCaptured);
  DevInfoPtr cam = device(DEV_KIND_LOCAL, "cam");
  pane->setDevice(cam.get());
  pane->setStopRender(false);
  QTemporaryDir dir;
  g_appDirPath = dir.path();
  const qint64 start = clock.now;
  ASSERT_EQ(pane->snapShot(true), 1);
  clock.now = start + 1;
  ASSERT_EQ(pane->snapShot(false), 1);
  clock.now = start;  // set back
  ASSERT_EQ(pane->snapShot(false), 1);
  pane->setStopRender(true);
  ASSERT_TRUE(waitUntil([&] { return spy.count() >= 3; }, 5000)) << spy.count() << " answers";
  ASSERT_EQ(spy.at(0).at(1).toString(), spy.at(2).at(1).toString()) << "the case needs one path twice";
  const bool hints[] = {true, false, false};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(spy.at(i).at(3).toBool(), hints[i]) << i;
  g_appDirPath.clear();
  pane->setDevice(nullptr);
}

TEST_F(PaneActionsTest, ASleepSignalRestartsOnlyThePaneOfThatDevice) {
  DevInfoPtr bat = device(DEV_KIND_CLOUD, "5151", "5151");
  bat->feature = DEV_FEATURE_BATTERY;
  bat->NetWorkMode = 0;
  bat->onlineStatus4g = 1;
  bat->devIsOnline = 0;
  bat->isVrnCard = 0;
  pane->setDevice(bat.get());
  emit ModuleSignalCtrl::getInstance()->signalLowPowerDeviceSleep("5151");
  EXPECT_EQ(pane->wakeTimer(), nullptr);  // not in real play: nothing
  pane->setRealPlay(true);
  emit ModuleSignalCtrl::getInstance()->signalLowPowerDeviceSleep("5152");
  EXPECT_EQ(pane->wakeTimer(), nullptr);
  emit ModuleSignalCtrl::getInstance()->signalLowPowerDeviceSleep("5151");
  ASSERT_NE(pane->wakeTimer(), nullptr);
  EXPECT_TRUE(pane->wakeTimer()->isActive());
  EXPECT_EQ(bat->wakeState, 1);
  pane->stopRealPlay(1);
}

TEST_F(PaneActionsTest, ExchangeSwapsZoomAndMoveHandsTheStreamOver) {
  VideoForm_D3D other(nullptr, 4);
  other.resize(400, 300);
  DevInfoPtr cam = device(DEV_KIND_LOCAL, "cam");
  pane->setDevice(cam.get());
  pane->setDigitalZoom(true);
  pane->zoomStep(200, 150, 1);
  const QRectF zoomed = pane->zoomRect();
  pane->exchangeWith(&other);
  EXPECT_EQ(other.zoomRect(), zoomed);
  EXPECT_EQ(pane->zoomLevel(), 1.0);
  // Handing the stream to an idle pane parks this one and starts the other's rendering.
  pane->setRealPlay(true);
  pane->setRendering(true);
  EXPECT_EQ(pane->moveRenderTo(&other), 0);
  EXPECT_FALSE(pane->isRealPlay());
  EXPECT_TRUE(pane->renderStopped());
  EXPECT_FALSE(other.renderStopped());
  pane->setDevice(nullptr);
  EXPECT_EQ(pane->moveRenderTo(&other), -1);
}

TEST_F(PaneActionsTest, SubstreamOnALowPowerDeviceStopsRecordingAndSoundButKeepsTheStream) {
  DevInfoPtr cam = device(DEV_KIND_LOCAL, "cam");
  cam->feature = DEV_FEATURE_SUPER_LOW_POWER;
  cam->stream[0].bManualRecord = true;
  cam->recordStartTime = 5;
  pane->setDevice(cam.get());
  pane->setRealPlay(true);
  QMetaObject::invokeMethod(pane.get(), "onMenuActSubStream");
  EXPECT_EQ(pane->streamIndex(), 0);
  EXPECT_FALSE(cam->stream[0].bManualRecord);
  EXPECT_EQ(cam->recordStartTime, 0);
  EXPECT_TRUE(pane->recordStatus()->isHidden());
  QMetaObject::invokeMethod(pane.get(), "onMenuActMainStream");  // already main: nothing
  EXPECT_EQ(pane->streamIndex(), 0);
  QMetaObject::invokeMethod(pane.get(), "onMenuActStopAllPreview");
  EXPECT_EQ(grid.stopAllRequests, 1);
  pane->setRealPlay(false);
  pane->setDevice(nullptr);
}

TEST_F(PaneActionsTest, WheelOverAnOverlayWindowZoomsThePane) {
  DevInfoPtr cam = device(DEV_KIND_LOCAL, "cam");
  pane->setDevice(cam.get());
  pane->setRealPlay(true);
  pane->show();
  QWheelEvent still(QPointF(200, 150), QPointF(200, 150), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(LivePaneTestAccess::console(pane), &still);
  EXPECT_EQ(pane->zoomLevel(), 1.0);  // zoom mode off
  pane->setDigitalZoom(true);
  EXPECT_EQ(pane->cursor().shape(), Qt::CrossCursor);
  QWheelEvent in(QPointF(200, 10), QPointF(200, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                 Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(LivePaneTestAccess::console(pane), &in);
  EXPECT_NEAR(pane->zoomLevel(), 1.1, 1e-9);
  pane->setDigitalZoom(false);
  EXPECT_EQ(pane->zoomLevel(), 1.0);
  EXPECT_EQ(pane->cursor().shape(), Qt::ArrowCursor);
  pane->setRealPlay(false);
  pane->setDevice(nullptr);
}

TEST_F(PaneActionsTest, OverlaysOnTopSwitchesTheHintOfEveryOverlayWindow) {
  pane->setOverlaysOnTop(true);
  for (QWidget* w : {static_cast<QWidget*>(LivePaneTestAccess::console(pane)), static_cast<QWidget*>(pane->recordStatus()),
                     static_cast<QWidget*>(pane->monitorMessageLabel()), static_cast<QWidget*>(pane->driveAwayLabel())})
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  pane->setOverlaysOnTop(false);
  EXPECT_FALSE(LivePaneTestAccess::console(pane)->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(LivePaneTestAccess::console(pane)->windowFlags() & Qt::Tool);
}
