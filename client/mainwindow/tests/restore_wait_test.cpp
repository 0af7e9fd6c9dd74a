// The live view restore after the login pass: it waits for the login
// answers of the devices the pass logged in (logged in, refused or not
// reachable), and for one that never answers only until its deadline.
#include <QTcpServer>
#include <QTcpSocket>

#include <atomic>
#include <memory>
#include <vector>

#include "devsim_process.h"
#include "hub_fixture.h"
#include "testenv/refusing_port.h"

namespace {

// A port on 127.0.0.1 that takes connections and never says a word.
struct SilentDevice {
  QTcpServer server;
  std::vector<std::unique_ptr<QTcpSocket>> held;
  SilentDevice() {
    server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server.nextPendingConnection()) held.emplace_back(s);
    });
  }
  int port() const { return server.serverPort(); }
};

// The live view that notes which devices were online when the panes came
// back.
class RestoreView : public FakeLiveView {
 public:
  using FakeLiveView::FakeLiveView;
  DeviceRegistry* reg = nullptr;
  QStringList onlineAtRestore;
  bool restored = false;
  // Each NVR whose panes were asked for, with the channel records it had
  // then ("<key>:<n>").
  QStringList nvrPanesAsked;
  void restoreLocalPlayStatus(bool f) override {
    FakeLiveView::restoreLocalPlayStatus(f);
    restored = true;
    DeviceRegistry::DevInfoPtrMap map;
    reg->getDevInfoPtrMap(&map, false);
    for (const DevInfoPtr& d : map) {
      if (d->devIsOnline == 1) onlineAtRestore.append(keyText(d.get()));
      if (isNVRDevice(d.get()) && d->channelNo == 0) noteNvrAsked(d.get());
    }
  }
  void restoreDevicePlayStatus(ORV_DEV_INFO* d) override {
    FakeLiveView::restoreDevicePlayStatus(d);
    if (isNVRDevice(d)) noteNvrAsked(d);
  }
  void noteNvrAsked(ORV_DEV_INFO* nvr) {
    int channels = 0;
    for (int c = 1; c <= 64; ++c) channels += reg->devInfo(DeviceRegistry::channelMapKey(keyText(nvr), c)) ? 1 : 0;
    nvrPanesAsked.append(QStringLiteral("%1:%2").arg(keyText(nvr)).arg(channels));
  }
};

class RestoreWait : public HubTest {
 protected:
  void SetUp() override {
    createPages_ = false;
    HubTest::SetUp();
    MainWindow::registerPageFactory(PAGE_MAIN_VIEW, [this](MainWindow*) {
      view_ = new RestoreView(&log_);
      view_->reg = reg_;
      live_ = view_;
      return view_;
    });
    w_->createPages();
  }
  void TearDown() override {
    // The devices' sessions go before the listeners they talk to.
    DeviceRegistry::DevInfoPtrMap map;
    reg_->getDevInfoPtrMap(&map, false);
    for (const DevInfoPtr& d : map)
      if (d->loginHandle > 0) OL_Loc_Logout(d->loginHandle);
    HubTest::TearDown();
  }
  DevInfoPtr device(int port) {
    const QString key = QStringLiteral("127.0.0.1:%1").arg(port);
    DevInfoPtr d = addRecord(key, DEV_KIND_LOCAL);
    d->devPort = port;
    fitText(d->user, QByteArray("admin"));
    fitText(d->password, QByteArray("restore-pass"));
    return d;
  }
  void answer(const DevInfoPtr& d, int code) { send(EVENT_NVR_CHANNELS, payloadParam(devEvent(d->loginHandle, code, nullptr))); }
  RestoreView* view_ = nullptr;
};

TEST_F(RestoreWait, ThePanesComeBackOnceEveryDeviceAnsweredItsLogin) {
  w_->setRestoreDeadlineMs(600000);
  SilentDevice a, b, c;
  DevInfoPtr da = device(a.port()), db = device(b.port()), dc = device(c.port());
  w_->onLoginTimer(true);
  ASSERT_GT(da->loginHandle, 0);
  ASSERT_GT(db->loginHandle, 0);
  ASSERT_GT(dc->loginHandle, 0);
  EXPECT_EQ(w_->restoreWaitCount(), 3);
  EXPECT_TRUE(log_.has("setTreeEnabled:0"));
  // Let the device layer's own reports of the logins started come in.
  waitUntil([&] { return a.held.size() + b.held.size() + c.held.size() >= 3; });
  QCoreApplication::processEvents();

  answer(da, 1);  // reachable: not an answer yet
  answer(db, 2);  // the device says it is offline: it could not be reached
  answer(dc, 31);  // refused
  QCoreApplication::processEvents();
  EXPECT_FALSE(w_->liveViewRestored());
  EXPECT_FALSE(view_->restored);
  EXPECT_EQ(w_->restoreWaitCount(), 1) << "the reachable device has not answered yet";

  answer(da, 4);
  ASSERT_TRUE(waitUntil([&] { return w_->liveViewRestored(); }, 5000));
  EXPECT_TRUE(view_->restored);
  EXPECT_TRUE(log_.has("setTreeEnabled:1"));
  EXPECT_EQ(w_->restoreTimerId(), 0);
  answer(dc, 4);  // later answers start nothing
  QCoreApplication::processEvents();
  EXPECT_EQ(log_.count("restoreLocalPlayStatus:0"), 1);
}

// The last answer's event runs the restore itself: a repaint already waiting
// (a low-priority posted event, as a widget's update is) comes after it,
// not before it as a timer would.
TEST_F(RestoreWait, TheLastAnswerRestoresBeforeTheRepaintsWaitingBehindIt) {
  w_->setRestoreDeadlineMs(600000);
  SilentDevice a;
  DevInfoPtr d = device(a.port());
  w_->onLoginTimer(true);
  ASSERT_EQ(w_->restoreWaitCount(), 1);
  waitUntil([&] { return a.held.size() >= 1; });
  QCoreApplication::processEvents();
  ASSERT_FALSE(w_->liveViewRestored());

  struct Repaint : QObject {
    MainWindow* w = nullptr;
    int seen = 0;
    bool restoredWhenSeen = false;
    bool event(QEvent* e) override {
      if (e->type() != QEvent::User) return QObject::event(e);
      ++seen;
      restoredWhenSeen = w->liveViewRestored();
      return true;
    }
  } repaint;
  repaint.w = w_.get();
  QCoreApplication::postEvent(&repaint, new QEvent(QEvent::User), Qt::LowEventPriority);
  QCoreApplication::postEvent(w_.get(), new KalmoraEvent(EVENT_NVR_CHANNELS, payloadParam(devEvent(d->loginHandle, 4, nullptr)), 0));
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(repaint.seen, 1);
  EXPECT_TRUE(repaint.restoredWhenSeen) << "the restore waited behind the repaint";
  EXPECT_TRUE(w_->liveViewRestored());
  EXPECT_TRUE(view_->restored);
  EXPECT_EQ(w_->restoreTimerId(), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(log_.count("restoreLocalPlayStatus:0"), 1) << "restored once";
}

TEST_F(RestoreWait, ADeviceThatNeverAnswersHoldsTheOthersOnlyUntilTheDeadline) {
  w_->setRestoreDeadlineMs(300);
  SilentDevice silent;
  DevInfoPtr d = device(silent.port());
  w_->onLoginTimer(true);
  EXPECT_EQ(w_->restoreWaitCount(), 1);
  ASSERT_TRUE(waitUntil([&] { return w_->liveViewRestored(); }, 10000)) << "restored at the deadline";
  EXPECT_TRUE(view_->restored);
  EXPECT_EQ(w_->restoreWaitCount(), 0);
  // It logs in after all (a loaded start): its panes start again, once.
  answer(d, 4);
  QCoreApplication::processEvents();
  EXPECT_EQ(log_.count("restoreDevicePlayStatus:" + keyText(d.get())), 1);
  answer(d, 4);
  QCoreApplication::processEvents();
  EXPECT_EQ(log_.count("restoreDevicePlayStatus:" + keyText(d.get())), 1) << "a later login is no restore";
}

// An NVR that logs in after the deadline: its login answer alone starts
// nothing (it has no channels yet, its panes only say so); its channel count
// does, once.
TEST_F(RestoreWait, ALateNvrsPanesWaitForItsChannelsAfterItsLogin) {
  w_->setRestoreDeadlineMs(300);
  SilentDevice silent;
  DevInfoPtr nvr = device(silent.port());
  nvr->type = DEV_KIND_LOCAL_NVR;
  w_->onLoginTimer(true);
  ASSERT_TRUE(waitUntil([&] { return w_->liveViewRestored(); }, 10000)) << "restored at the deadline";
  const QString key = keyText(nvr.get());
  view_->nvrPanesAsked.clear();
  answer(nvr, 4);
  QCoreApplication::processEvents();
  // Asked (its panes say why they wait) only as it stood: without channels.
  EXPECT_TRUE(view_->nvrPanesAsked.contains(key + ":0")) << view_->nvrPanesAsked.join(' ').toStdString();
  EXPECT_FALSE(view_->nvrPanesAsked.contains(key + ":4")) << view_->nvrPanesAsked.join(' ').toStdString();
  send(EVENT_NVR_CHANNELS, payloadParam(devEvent(nvr->loginHandle, 50, "4")));
  QCoreApplication::processEvents();
  EXPECT_EQ(view_->nvrPanesAsked.count(key + ":4"), 1) << view_->nvrPanesAsked.join(' ').toStdString();
  answer(nvr, 4);
  send(EVENT_NVR_CHANNELS, payloadParam(devEvent(nvr->loginHandle, 50, "4")));
  QCoreApplication::processEvents();
  EXPECT_EQ(view_->nvrPanesAsked.count(key + ":4"), 1) << "a later login is no restore";
}

TEST_F(RestoreWait, WithNothingToWaitForThePanesComeBackAtOnce) {
  w_->setRestoreDeadlineMs(600000);
  DevInfoPtr bad = device(70000);  // no such port: the login does not start
  w_->onLoginTimer(true);
  EXPECT_EQ(bad->loginHandle, 0);
  EXPECT_EQ(w_->restoreWaitCount(), 0);
  EXPECT_TRUE(waitUntil([&] { return w_->liveViewRestored(); }, 5000));
}

// Cloud share permissions start the restore only once the local devices
// answered.
TEST_F(RestoreWait, SharePermissionsDoNotCutTheWaitShort) {
  w_->setRestoreDeadlineMs(600000);
  SilentDevice a;
  DevInfoPtr d = device(a.port());
  w_->onLoginTimer(true);
  const int deadline = w_->restoreTimerId();
  w_->onCloudDeviceAuxResponse(cloudAnswer(AUX_SHARE_PERMISSION, "[]"));
  EXPECT_EQ(w_->restoreTimerId(), deadline);
  QCoreApplication::processEvents();
  EXPECT_FALSE(w_->liveViewRestored());
  answer(d, 4);
  EXPECT_TRUE(waitUntil([&] { return w_->liveViewRestored(); }, 5000));
}

// Against devsim: a camera that logs in and one that cannot be reached. The
// panes come back after the camera is logged in, long before the deadline,
// and the unreachable one does not hold them.
TEST_F(RestoreWait, AnUnreachableDeviceDoesNotHoldTheRestoreOnDevsim) {
  static std::atomic<int> run{0};
  const std::string id = "RW" + std::to_string(::getpid() % 1000) + "x" + std::to_string(run++);
  oltest::Devsim sim;
  ASSERT_TRUE(sim.start({"--device", "id=" + id + ",password-file=" + oltest::passwordFile("restore-pass")}));
  w_->setRestoreDeadlineMs(600000);
  DevInfoPtr cam = device(sim.port(id));
  testenv::RefusingPort refusing;
  ASSERT_NE(refusing.port(), 0);
  DevInfoPtr gone = device(refusing.port());
  w_->onLoginTimer(true);
  EXPECT_EQ(w_->restoreWaitCount(), 2);
  ASSERT_TRUE(waitUntil([&] { return w_->liveViewRestored(); }, 30000));
  EXPECT_EQ(view_->onlineAtRestore, QStringList{keyText(cam.get())}) << "the camera was logged in when its pane came back";
  EXPECT_NE(gone->devIsOnline, 1);
}

// Against devsim: an NVR whose channels played, the only device at the
// start. It answers its login before it reports its channels, and the panes
// came back in between, with no channel to start: they stayed empty for good.
// Its panes are asked for again once its channel records are made.
TEST_F(RestoreWait, AnNvrsPanesComeBackOnceItReportedItsChannelsOnDevsim) {
  static std::atomic<int> run{0};
  const std::string id = "RN" + std::to_string(::getpid() % 1000) + "x" + std::to_string(run++);
  oltest::Devsim sim;
  ASSERT_TRUE(sim.start({"--device", "id=" + id + ",type=nvr,channels=4,password-file=" +
                                         oltest::passwordFile("restore-pass")}));
  w_->setRestoreDeadlineMs(600000);
  const QString key = QStringLiteral("127.0.0.1:%1").arg(sim.port(id));
  DevInfoPtr nvr = addRecord(key, DEV_KIND_LOCAL_NVR);
  nvr->devPort = sim.port(id);
  fitText(nvr->user, QByteArray("admin"));
  fitText(nvr->password, QByteArray("restore-pass"));
  nvr->playStatus = 4;
  nvr->playStatusText = "02:1,0,1-3,2,1-";
  w_->onLoginTimer(true);
  ASSERT_GT(nvr->loginHandle, 0);
  ASSERT_TRUE(waitUntil([&] { return w_->liveViewRestored(); }, 30000));
  const QString withChannels = keyText(nvr.get()) + ":4";
  ASSERT_TRUE(waitUntil([&] { return view_->nvrPanesAsked.contains(withChannels); }, 30000))
      << "the NVR's panes were asked for only as " << view_->nvrPanesAsked.join(' ').toStdString();
  EXPECT_EQ(nvr->devIsOnline, 1);
  // Once: the NVR's later events start nothing again.
  QCoreApplication::processEvents();
  EXPECT_EQ(view_->nvrPanesAsked.count(withChannels), 1) << view_->nvrPanesAsked.join(' ').toStdString();
}

}  // namespace
