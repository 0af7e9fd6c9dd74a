// The Direct3D playback view and the playback video widgets: pictures, the
// pause picture (kept as pixels), snapshots, the wait check, digital zoom,
// the status overlay, the wake-up schedule, full screen.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTimer>

#include "render/frame_slot.h"
#include "device/playback/global.h"
#include "device/playback/player_device.h"
#include "render/playback/video_widget.h"
#include "render_test_util.h"

using namespace d3d9;

namespace {

// A device the tests steer by writing its public fields: the view reads them back through the
// interface, so a change shows at the view's next look. setStatusText runs the other way and keeps
// the last text the view wrote.
class FakeDevice : public PlaybackViewDevice {
 public:
  PlayerDeviceFields f;
  bool cloudUp = false, logged = true, restored = false, remind = false;
  QString status;
  const PlayerDeviceFields* fields() const override { return &f; }
  QString deviceName() const override { return "Front door"; }
  QString serialNumber() const override { return "SN42"; }
  QString deviceId() const override { return "DEV42"; }
  QString cloudIdText() const override { return "12345"; }
  bool cloudOnline() const override { return cloudUp; }
  bool loggedIn() const override { return logged; }
  bool factoryRestored() const override { return restored; }
  qint64 sleepTimeMs() const override { return 0; }
  bool remindFlag() const override { return remind; }
  QString dataPlanText() const override { return "plan text"; }
  void setStatusText(const QString& t) override { status = t; }
};

// Knows one device, under "DEV42", and gives null for another id. The local lookup shares the same
// path, so both hand out the same object.
class FakeServices : public PlaybackViewServices {
 public:
  std::shared_ptr<FakeDevice> dev = std::make_shared<FakeDevice>();
  std::vector<QList<int>> wakes;
  int monitorStarts = 0, monitorStops = 0;
  PlaybackViewDevicePtr findDevice(const QString& id) override { return id == "DEV42" ? dev : nullptr; }
  PlaybackViewDevicePtr findLocalDevice(const QString& id) override { return findDevice(id); }
  // Records the request and reports -1. The wake-up tests still expect the view to go on with its
  // schedule after that result.
  int wakeLowPowerDevices(const QList<int>& ids, QString& msg) override {
    wakes.push_back(ids);
    msg = "queued";
    return -1;
  }
  // The expected period of 900000 ms is 15 minutes; the check sits here so that it runs wherever a
  // test makes the view start its idle watch.
  void startMonitor(QWidget*, int ms) override {
    EXPECT_EQ(900000, ms);
    ++monitorStarts;
  }
  void stopMonitor(QWidget*, bool) override { ++monitorStops; }
};

struct ViewFixture : ::testing::Test {
  FakeServices services;
  std::unique_ptr<VideoWidget_D3D> view;
  // The clock the view sees. Adding to it moves time forward without sleeping, because the
  // installed clock function reads this member at each call.
  qint64 now = 2000000;
  // Services and clock go in before the view is built, so the view never runs against the built-in
  // ones.
  void SetUp() override {
    PlaybackViewServices::setInstance(&services);
    setRenderClock([this] { return now; });
    view = std::make_unique<VideoWidget_D3D>();
    view->resize(160, 120);
    view->show();
    // The tests read pixels at fixed places, such as (80, 60), the centre of 160 x 120, so nothing
    // may be drawn until the view has taken up that size.
    ASSERT_TRUE(rt::waitUntil([&] { return view->viewWidth == 160; }));
    view->displayMode = 3;
    view->setStopRender(false);
  }
  // The view goes first, while the services and the clock it may still call exist. Both are then
  // unset, since they refer to this fixture and would dangle after it.
  void TearDown() override {
    view.reset();
    setRenderClock(nullptr);
    PlaybackViewServices::setInstance(nullptr);
  }
  // Lets pending events run before reading the window, so that a queued repaint is part of the
  // image.
  QImage shown() {
    QCoreApplication::processEvents();
    return WindowImage(view->hwnd);
  }
};

TEST_F(ViewFixture, DrawsAndKeepsThePausePictureAsPixels) {
  // The flag picks the plane layout and must agree with the style passed to displayFrame: true
  // goes with 0, false with 1. The two colours fill the left and right parts of the picture.
  rt::TestPicture red(64, 48, true, rt::kRed, rt::kRed);
  ASSERT_EQ(0, view->displayFrame(red.frame(), 0));
  EXPECT_TRUE(rt::isRedish(shown().pixel(80, 60)));
  view->setPlayPaused(true);
  EXPECT_TRUE(view->isPlayPaused());
  rt::TestPicture blue(64, 48, true, rt::kBlue, rt::kBlue);
  // -2 means paused, not lost: the first picture to arrive during the pause is not accepted for
  // play but is copied as the pause picture.
  EXPECT_EQ(-2, view->displayFrame(blue.frame(), 0));
  EXPECT_TRUE(view->pauseFrameKept);
  // The decoder reuses its buffers after the call: the kept picture must not change.
  blue.scribble();
  // Wipes what is on the window, so the blue found below can only come from the repaint and not
  // from an earlier draw.
  ClearWindowImage(view->hwnd);
  view->grab();  // a repaint while paused shows the kept picture again
  const QImage img = shown();
  EXPECT_TRUE(rt::isBlueish(img.pixel(80, 60))) << std::hex << img.pixel(80, 60);
  rt::TestPicture green(64, 48, true, rt::kGreen, rt::kGreen);
  EXPECT_EQ(-2, view->displayFrame(green.frame(), 0)) << "later pictures while paused are dropped";
  view->setPlayPaused(false);
  EXPECT_EQ(0, view->displayFrame(green.frame(), 0));
  // The kept picture is gone once play has gone on; the check comes after both the resume and a
  // draw, so it does not tell which of them releases it.
  EXPECT_FALSE(view->pauseFrameKept);
}

TEST_F(ViewFixture, SnapshotsGetTheirOwnPicture) {
  QSignalSpy captured(view.get(), &D3DRender2::captured);
  rt::TestPicture red(64, 48, false, rt::kRed, rt::kRed);
  view->capture("/tmp/x.png");
  view->displayFrame(red.frame(), 1);
  view->capture("/tmp/y.png");
  view->displayFrame(red.frame(), 1);
  // No events are processed after displayFrame, so the signal has to be sent before that call
  // returns. Its arguments are the path, then the picture.
  ASSERT_EQ(2, captured.count());
  const FrameBufferPtr a = captured.at(0).at(1).value<FrameBufferPtr>();
  const FrameBufferPtr b = captured.at(1).at(1).value<FrameBufferPtr>();
  ASSERT_TRUE(a && b);
  // Both pictures are still held here, so differing addresses prove two buffers; had the first
  // been freed, the second could have landed on the same address.
  EXPECT_NE(a.get(), b.get()) << "a second snapshot never overwrites the first one being saved";
  EXPECT_EQ(64, a->width);
  view->setStopRender(true);
  view->capture("/tmp/z.png");
  // A stopped view answers -1, which callers can tell from the -2 of a paused one.
  EXPECT_EQ(-1, view->displayFrame(red.frame(), 1));
  EXPECT_EQ(2, captured.count()) << "nothing while stopped";
}

// Snapshots asked while the replay is paused wait for the first picture shown
// once it plays again; every one of them gets it, in the order asked.
TEST_F(ViewFixture, EverySnapshotAskedWhilePausedGetsTheNextPicture) {
  rt::TestPicture red(64, 48, false, rt::kRed, rt::kRed);
  ASSERT_EQ(0, view->displayFrame(red.frame(), 1));
  view->setPlayPaused(true);
  QSignalSpy captured(view.get(), &D3DRender2::captured);
  const QStringList paths = {"/tmp/paused-a.png", "/tmp/paused-b.jpg", "/tmp/paused-c.png"};
  for (const QString& path : paths) ASSERT_TRUE(view->capture(path.toUtf8().constData()));
  // This picture becomes the pause picture, yet it must not answer the waiting requests.
  EXPECT_EQ(-2, view->displayFrame(red.frame(), 1));
  EXPECT_EQ(0, captured.count()) << "a paused view shows no new picture";
  view->setPlayPaused(false);
  // The size differs from the 64 x 48 picture used before and during the pause, so the size alone
  // tells which picture answered.
  rt::TestPicture blue(32, 16, false, rt::kBlue, rt::kBlue);
  ASSERT_EQ(0, view->displayFrame(blue.frame(), 1));
  ASSERT_EQ(paths.size(), captured.count());
  const FrameBufferPtr first = captured.at(0).at(1).value<FrameBufferPtr>();
  ASSERT_TRUE(first);
  EXPECT_EQ(QSize(32, 16), QSize(first->width, first->height)) << "the picture shown after the pause";
  for (int i = 0; i < paths.size(); ++i) {
    EXPECT_EQ(paths[i], captured.at(i).at(0).toString()) << i;
    // Compares pointers: requests answered by one displayFrame share one buffer, whereas requests
    // answered by separate calls get separate ones.
    EXPECT_EQ(first, captured.at(i).at(1).value<FrameBufferPtr>()) << i;
  }
  ASSERT_EQ(0, view->displayFrame(blue.frame(), 1));
  EXPECT_EQ(paths.size(), captured.count()) << "each request is answered once";
}

// A stop ends the replay the waiting snapshots asked about: each is answered
// then as not taken (no picture), the next replay's picture answers none of
// them, and a stopped view takes no request.
TEST_F(ViewFixture, SnapshotsOfAStoppedReplayAreNotAnsweredByTheNext) {
  rt::TestPicture red(64, 48, false, rt::kRed, rt::kRed);
  ASSERT_EQ(0, view->displayFrame(red.frame(), 1));
  view->setPlayPaused(true);
  QSignalSpy captured(view.get(), &D3DRender2::captured);
  ASSERT_TRUE(view->capture("/tmp/stopped-a.png"));
  // The waiting request is answered by this call, with a null picture. Receivers of captured must
  // therefore check the pointer before using it.
  view->setStopRender(true);
  EXPECT_FALSE(view->capture("/tmp/stopped-b.png")) << "a stopped view takes no snapshot request";
  view->setStopRender(false);
  // Stop and pause are separate states: the pause set before the stop is lifted here too, so that
  // the next picture is accepted.
  view->setPlayPaused(false);
  rt::TestPicture blue(32, 16, false, rt::kBlue, rt::kBlue);
  ASSERT_EQ(0, view->displayFrame(blue.frame(), 1));
  ASSERT_EQ(1, captured.count()) << "the stop answers the request waiting, and the next replay's picture none";
  EXPECT_EQ(QString("/tmp/stopped-a.png"), captured.at(0).at(0).toString());
  EXPECT_FALSE(captured.at(0).at(1).value<FrameBufferPtr>()) << "answered as not taken";
}

TEST_F(ViewFixture, WaitCheckAfterSixSeconds) {
  rt::TestPicture red(64, 48, false, rt::kRed, rt::kRed);
  view->onCheckWiatTimer();
  // No picture has come yet, so there is nothing to be late: the label stays hidden although the
  // clock already reads 2000000.
  EXPECT_TRUE(view->waitLabel->isHidden());
  view->displayFrame(red.frame(), 1);
  now += 6500;
  view->onCheckWiatTimer();
  EXPECT_FALSE(view->waitLabel->isHidden());
  // After the late check this field holds 1, not the 2000000 at which the picture came, so its
  // value cannot be read as a time in every state.
  EXPECT_EQ(1, view->lastFrameMs.load());
  view->displayFrame(red.frame(), 1);
  view->onCheckWiatTimer();
  EXPECT_TRUE(view->waitLabel->isHidden());
  view->setPlayPaused(true);
  now += 60000;
  view->onCheckWiatTimer();
  EXPECT_TRUE(view->waitLabel->isHidden()) << "no wait while paused";
}

TEST_F(ViewFixture, DigitalZoomSteps) {
  rt::TestPicture red(200, 100, false, rt::kRed, rt::kBlue);
  view->setDevId("DEV42");
  view->pageKind = 1;
  view->displayFrame(red.frame(), 1);
  view->setDigitalZoom(true);
  // Each step adds 0.1 to the factor, from 1.0 to 1.9. The visible part is the picture times (2 -
  // factor): 200 x 0.1 = 20 wide and 100 x 0.1 = 10 high.
  for (int i = 0; i < 9; ++i) view->zoomStep(80, 60, true);
  EXPECT_NEAR(1.9, view->zoomFactor, 1e-9);
  EXPECT_NEAR(20, view->zoomRect[2], 1e-3);  // a tenth of the picture in each direction
  EXPECT_NEAR(10, view->zoomRect[3], 1e-3);
  // A tenth step would reach 2.0 and leave a rectangle of zero width, so the factor has to stay at
  // 1.9.
  view->zoomStep(80, 60, true);
  EXPECT_NEAR(1.9, view->zoomFactor, 1e-9) << "a tenth step in changes nothing";
  // Zoom out near the edge: the rectangle stays inside the picture.
  for (int i = 0; i < 4; ++i) view->zoomStep(0, 0, false);
  // Stepping out at the view's corner grows the rectangle from 20 wide towards that corner;
  // without clamping, its origin or far edge could leave the 200-wide picture.
  EXPECT_GE(view->zoomRect[0], 0);
  EXPECT_GE(view->zoomRect[1], 0);
  EXPECT_LE(view->zoomRect[0] + view->zoomRect[2], 200 + 1e-3);
  // Presented: the left (red) part fills the view.
  view->setDigitalZoom(false);
  // Switching zoom off resets both parts of the state together: the factor to 1.0 and the
  // rectangle to the full picture width.
  EXPECT_EQ(1.0, view->zoomFactor);
  EXPECT_EQ(200, view->zoomRect[2]);
  view->setDigitalZoom(true);
  for (int i = 0; i < 9; ++i) view->zoomStep(0, 60, true);
  // Zooming at x = 0 pins the left edge, so the rectangle spans columns 0 to 20, all red. That is
  // why the pixel at x = 150, blue in the whole picture, turns red.
  EXPECT_NEAR(0, view->zoomRect[0], 1e-6);
  view->displayFrame(red.frame(), 1);
  EXPECT_TRUE(rt::isRedish(shown().pixel(150, 60)));
  view->setDigitalZoom(false);
  EXPECT_EQ(1.0, view->zoomFactor);
  view->displayFrame(red.frame(), 1);
  EXPECT_TRUE(rt::isBlueish(shown().pixel(150, 60)));
  view->recordStopVideo("DEV42", "");
  // Ending the replay empties the rectangle, unlike switching zoom off, which leaves it covering
  // the whole picture.
  EXPECT_EQ(0, view->zoomRect[2]);
}

TEST_F(ViewFixture, StatusOverlayCodes) {
  FakeDevice& d = *services.dev;
  // Code 1 stands for no message. The rows also fix the order of the checks: a restored device
  // that is not logged in gives -305 rather than -301, and type 1 gives 1 even when offline.
  struct Case {
    bool online, cloudOnline, loggedIn, restored;
    uint32_t feature;
    int type;
    int code;
  } cases[] = {
      {true, false, true, false, 0, 0, 1},       // online and logged in: nothing
      {true, false, true, false, 8, 2, -304},    // asleep
      {false, false, false, true, 0, 0, -305},   // factory restored
      {false, false, false, false, 0, 0, -301},  // bad password
      {false, false, true, false, 0, 1, 1},      // an NVR: nothing
      {false, false, true, false, 0, 0, -302},   // offline
  };
  for (const auto& c : cases) {
    d.f.online = c.online;
    d.cloudUp = c.cloudOnline;
    d.logged = c.loggedIn;
    d.restored = c.restored;
    d.f.feature = c.feature;
    d.f.type = c.type;
    EXPECT_EQ(c.code, playbackStatusCode(d));
  }
  d.f.online = false;
  d.f.type = 0;
  d.f.feature = 0;
  d.logged = true;
  view->setDevId("DEV42");
  // Painting is what works out the status: it sets the overlay and also writes the same text into
  // the device, so both are checked after one grab.
  view->grab();  // paints
  EXPECT_FALSE(view->remindWidget->isHidden());
  EXPECT_EQ("Device Offline", view->remindWidget->text());
  EXPECT_EQ("Device Offline", d.status);
  d.f.online = true;
  view->grab();
  EXPECT_TRUE(view->remindWidget->isHidden());
  QSignalSpy purchase(view.get(), &VideoWidget_D3D::signalPurchaseBtnClicked);
  view->slotPurchaseBtnClicked();
  ASSERT_EQ(1, purchase.count());
  EXPECT_EQ("SN42", purchase.at(0).at(2).toString());
  // With an id the services do not know there is no device to name or wake: the purchase click
  // sends no signal and the wake-up is refused.
  view->setDevId("UNKNOWN");
  view->slotPurchaseBtnClicked();
  EXPECT_EQ(1, purchase.count());
  EXPECT_FALSE(view->startWakeLowPower());
}

TEST_F(ViewFixture, WakeUpScheduleAndIdleWatch) {
  FakeDevice& d = *services.dev;
  d.f.type = 2;
  d.f.feature = 2;  // battery
  d.f.NetWorkMode = 0;
  view->setDevId("DEV42");
  ASSERT_TRUE(view->startWakeLowPower());
  ASSERT_TRUE(d.wakeTimer);
  // The wake state and its timer live on the device, not on the view. State 1 is waking, 2 is
  // awake and 3 is given up.
  EXPECT_EQ(1, d.wakeState);
  EXPECT_EQ(10, d.wakeTimer->interval());
  QTimer* timer = d.wakeTimer;
  EXPECT_TRUE(view->startWakeLowPower());
  EXPECT_EQ(timer, d.wakeTimer) << "a wake in progress is not restarted";
  // The handler is called directly instead of waiting for the timer. Each call sends one request
  // and then waits 6000 ms times the requests sent so far; in real time, giving up would come
  // after 10 + 6000 + 12000 + 18000 = 36010 ms.
  const int intervals[] = {6000, 12000, 18000};
  for (int i = 0; i < 3; ++i) {
    view->onWakeLowPowerTimeOut();
    EXPECT_EQ(intervals[i], d.wakeTimer->interval());
    ASSERT_EQ(static_cast<size_t>(i + 1), services.wakes.size());
    // The device's cloud id text "12345" has to arrive as a number.
    EXPECT_EQ(QList<int>{12345}, services.wakes.back());
  }
  // The fourth call finds all three requests used up: it sends no more, sets state 3 and shows the
  // failure.
  view->onWakeLowPowerTimeOut();
  EXPECT_EQ(3, d.wakeState);
  EXPECT_EQ("Device wake up failure", view->monitorLabel->text());
  EXPECT_EQ(3u, services.wakes.size());
  // A device that comes online between two checks is awake at the next one.
  d.wakeTimer->stop();
  ASSERT_TRUE(view->startWakeLowPower());
  d.f.online = true;
  view->onWakeLowPowerTimeOut();
  EXPECT_EQ(2, d.wakeState);
  // The count is still that of the first round: the handler looks at the device before it sends,
  // so one already awake gets no request.
  EXPECT_EQ(3u, services.wakes.size());

  d.f.online = true;
  EXPECT_TRUE(view->isLowPowerDevice());
  EXPECT_TRUE(view->watchIdle());
  EXPECT_EQ(1, services.monitorStarts);
  view->setPlayPaused(true);
  EXPECT_FALSE(view->watchIdle()) << "only while playing";
  view->setStopRender(true);
  // One stop in total over the pause and the stop: the monitor started above is ended once, not
  // once for each.
  EXPECT_EQ(1, services.monitorStops);
}

// A sleeping battery device is online with its sleep bit set: it is not
// awake, so the wake-up requests go out; a wake-up failure stays on the view
// through later paints of the status ("Device Offline") until the user
// plays again.
TEST_F(ViewFixture, ASleepingDeviceIsWokenAndAWakeFailureStays) {
  FakeDevice& d = *services.dev;
  d.f.type = 2;
  // The sum is 10: bit 2 marks the battery device and bit 8 its sleep, so online alone must not
  // count as awake.
  d.f.feature = 2 | 8;  // battery, asleep
  d.f.online = true;
  view->setDevId("DEV42");
  ASSERT_TRUE(view->startWakeLowPower());
  view->onWakeLowPowerTimeOut();
  EXPECT_EQ(1, d.wakeState) << "asleep is not awake";
  ASSERT_EQ(1u, services.wakes.size());
  d.f.feature = 2;  // the request woke it
  view->onWakeLowPowerTimeOut();
  EXPECT_EQ(2, d.wakeState);
  EXPECT_EQ(1u, services.wakes.size());

  d.wakeTimer->stop();
  d.f.feature = 2 | 8;
  d.f.online = false;
  ASSERT_TRUE(view->startWakeLowPower());
  // Three calls send the requests and the fourth gives up.
  for (int i = 0; i < 4; ++i) view->onWakeLowPowerTimeOut();
  ASSERT_EQ(3, d.wakeState);
  // The two messages sit in different labels, so a repaint that writes the offline text must leave
  // the failure label alone.
  for (int i = 0; i < 3; ++i) view->grab();  // the status repaints
  EXPECT_EQ("Device Offline", view->remindWidget->text());
  EXPECT_FALSE(view->monitorLabel->isHidden());
  EXPECT_EQ("Device wake up failure", view->monitorLabel->text());
  // The fixture already made this call and the view was not stopped since, so clearing the failure
  // must not depend on the stop flag changing.
  view->setStopRender(false);  // the user plays again
  EXPECT_TRUE(view->monitorLabel->isHidden());
}

TEST_F(ViewFixture, FullScreenAndEscape) {
  QSignalSpy full(view.get(), &D3DRender2::fullScreen);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(view.get(), &esc);
  EXPECT_EQ(0, full.count()) << "Escape while not full screen does nothing";
  view->setFullScreen(true);
  QCoreApplication::sendEvent(view.get(), &esc);
  // The first signal comes from setFullScreen(true), the second, carrying false, from Escape.
  ASSERT_EQ(2, full.count());
  EXPECT_FALSE(full.at(1).at(0).toBool());
}

TEST_F(ViewFixture, ManualRecordingStrip) {
  view->setManualRecord(true);
  EXPECT_TRUE(view->recordStatus->recording());
  view->setManualRecord(false);
  EXPECT_FALSE(view->recordStatus->recording());
}

// The built-in services are the real ones: a view shows the PlayerDevice the
// device-playback registry holds under its id, writes its status text into
// it, and names it in the purchase signal.
TEST(PlaybackViewDevices, AViewShowsThePlayerDeviceOfTheRegistry) {
  // A null instance brings back the built-in services, which look devices up in the process-wide
  // registry.
  PlaybackViewServices::setInstance(nullptr);
  PlayerDevicePtr d = PlayerDevice::create();
  d->id = "REAL7";
  d->type = 0;
  d->name = "Porch";
  d->serial = "SN-REAL7";
  d->loginHandle.store(7);
  d->online = false;
  Global::getInstance()->storeDevice(d, false);
  ASSERT_EQ(PlaybackViewServices::instance()->findDevice("REAL7"), d);
  {
    // The view lives in an inner scope so that it is destroyed before its device leaves the
    // registry.
    VideoWidget_D3D view;
    view.resize(160, 120);
    view.show();
    view.setDevId("REAL7");
    view.grab();  // paints
    EXPECT_EQ("Device Offline", view.remindWidget->text());
    EXPECT_EQ("Device Offline", d->statusText);
    // Nothing tells the view of this change; the next paint reads the device again and hides the
    // overlay.
    d->online = true;
    view.grab();
    EXPECT_TRUE(view.remindWidget->isHidden());
    QSignalSpy purchase(&view, &VideoWidget_D3D::signalPurchaseBtnClicked);
    view.slotPurchaseBtnClicked();
    ASSERT_EQ(1, purchase.count());
    EXPECT_EQ("Porch", purchase.at(0).at(1).toString());
    EXPECT_EQ("SN-REAL7", purchase.at(0).at(2).toString());
    EXPECT_EQ("REAL7", purchase.at(0).at(3).toString());
  }
  // The handle 7 came from no login, so it is cleared before the device is removed. The removal
  // keeps the shared registry free of this device for later tests.
  d->loginHandle.store(0);
  Global::getInstance()->removeDevice(d);
  EXPECT_EQ(PlaybackViewServices::instance()->findDevice("REAL7"), nullptr);
}


// A LAN camera and a cloud camera of one ID: a view shows, names and writes
// the status of the one bound to it, on either side (the view looked the ID
// up, which gives the cloud camera).
TEST(PlaybackViewDevices, AViewShowsTheTwinBoundToIt) {
  PlaybackViewServices::setInstance(nullptr);
  // Stores each device as it is made, so both are registered under one id; the flag given to
  // findDevice then tells them apart.
  auto make = [](int type, const char* name, const char* serial, bool online) {
    PlayerDevicePtr d = PlayerDevice::create();
    d->id = "TWIN8";
    d->type = type;
    d->name = name;
    d->serial = serial;
    d->online = online;
    Global::getInstance()->storeDevice(d, false);
    return d;
  };
  const PlayerDevicePtr lan = make(0, "Porch", "SN-LAN", false);
  lan->loginHandle.store(8);
  const PlayerDevicePtr cloud = make(2, "Yard", "SN-CLOUD", true);
  ASSERT_EQ(Global::getInstance()->findDevice("TWIN8", false), lan);
  ASSERT_EQ(Global::getInstance()->findDevice("TWIN8", true), cloud);
  {
    VideoWidget_D3D view;
    view.resize(160, 120);
    view.show();
    view.setDevId("TWIN8");
    QSignalSpy purchase(&view, &VideoWidget_D3D::signalPurchaseBtnClicked);
    // Binds the view to each camera in turn by storing its pointer in that one and null in the
    // other. takeFirst empties the spy, so the count is 1 in both rounds.
    for (const PlayerDevicePtr& bound : {lan, cloud}) {
      for (const PlayerDevicePtr& d : {lan, cloud}) {
        d->glView.store(d == bound ? &view : nullptr);
        d->d3dView.store(d == bound ? &view : nullptr);
      }
      SCOPED_TRACE(bound->name);
      view.slotPurchaseBtnClicked();
      ASSERT_EQ(1, purchase.count());
      EXPECT_EQ(QString::fromStdString(bound->serial), purchase.takeFirst().at(2).toString());
    }
    // The offline LAN camera's status, though the cloud camera is online.
    lan->d3dView.store(&view);
    lan->glView.store(&view);
    // The loop ended with the cloud camera bound, so that binding has to be cleared for the LAN
    // camera to be the only one.
    cloud->d3dView.store(nullptr);
    cloud->glView.store(nullptr);
    view.grab();  // paints
    EXPECT_EQ("Device Offline", view.remindWidget->text());
    EXPECT_EQ("Device Offline", lan->statusText);
    // The devices outlive the view, so the binding is cleared before the scope ends and leaves no
    // pointer to a destroyed view.
    lan->d3dView.store(nullptr);
    lan->glView.store(nullptr);
  }
  lan->loginHandle.store(0);
  Global::getInstance()->removeDevice(lan);
  Global::getInstance()->removeDevice(cloud);
  // The lookup is by id alone, so it gives null only when both twins are gone.
  EXPECT_EQ(PlaybackViewServices::instance()->findDevice("TWIN8"), nullptr);
}

}  // namespace
