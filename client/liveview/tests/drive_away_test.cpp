// Drive-away: the manager's states driven by recorded commands and scripted
// answers through the signal hub; the countdown is driven tick by tick.
#include <QPainter>
#include <QSignalSpy>

#include <memory>

#include "core/device_registry.h"
#include "core/module_signal_ctrl.h"
#include "device/answer_router.h"
#include "device/device_host.h"
#include "device/live/video_management.h"
#include "liveview/drive_away_manager.h"
#include "liveview/video_form_d3d.h"
#include <QLabel>
#include <QSet>
#include <QSignalSpy>

#include "widgets/message_box.h"
#include "pane_test_support.h"

using namespace pt;

namespace {

// A negative argument leaves its attribute out, which differs from sending zero: answer(0) reports
// no time left, while answer(-1) is a bare element. answer(1, 30) carries IotRemainTime="1" and
// IotAlarmTime="30".
QByteArray answer(int remain, int alarm = -1) {
  QByteArray x = "<RESPONSE_PARAM";
  if (remain >= 0) x += " IotRemainTime=\"" + QByteArray::number(remain) + "\"";
  if (alarm >= 0) x += " IotAlarmTime=\"" + QByteArray::number(alarm) + "\"";
  return x + "/>";
}

// Plays the camera's part. In these cases code 1529 answers the query for a running drive-away,
// and 1528 answers the start command.
void deviceAnswer(int handle, int code, const QByteArray& xml) {
  AnswerRouter::instance().deliverDeviceAnswer(handle, code, xml);
}

}  // namespace

// Gives each case one registered local camera whose login handle is 31; answers have to carry that
// handle to reach its manager.
class DriveAwayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Commands::get().install();
    DeviceHost::instance().setRegistry(&registry);
    cam = device(DEV_KIND_LOCAL, "127.0.0.1:9400", "CAM4");
    cam->capIotDriveAway = true;
    cam->loginHandle = 31;
    ASSERT_EQ(registry.addDevInfo(fieldText(cam->key), cam), 0);
  }
  void TearDown() override {
    // The managers live in a singleton, so one left behind would carry its state and user count
    // into the next case.
    DriveAwayManagement::getInstance()->clear();
    DeviceHost::instance().setRegistry(nullptr);
    resetPaneCommandCalls();
  }
  // Does what a pane does on attaching: getManager counts one user, and syncOnAttach sends the
  // query whose answer the case then supplies.
  DriveAwayManager* attach() {
    DriveAwayManager* m = DriveAwayManagement::getInstance()->getManager(cam.get());
    m->syncOnAttach();
    return m;
  }
  DeviceRegistry registry;
  DevInfoPtr cam;
};

TEST_F(DriveAwayTest, AttachQueriesAndJoinsARunningDriveAway) {
  DriveAwayManager* m = attach();
  EXPECT_TRUE(m->isQueryPending());
  ASSERT_EQ(Commands::get().count("locIot", 1529), 1);
  EXPECT_EQ(m->responseTimer().interval(), DriveAwayManager::kAnswerTimeoutMs);
  // Time left with no start requested here means that someone else began the drive-away, so the
  // manager joins it.
  deviceAnswer(31, 1529, answer(25));
  EXPECT_TRUE(m->isActive());
  EXPECT_FALSE(DriveAwayManagerTestAccess::startedHere(m));
  EXPECT_EQ(m->remainSeconds(), 25);
  // Joined, not started here: stopping sends no stop command.
  m->stop();
  EXPECT_EQ(Commands::get().count("locIot", 1528), 0);
  EXPECT_FALSE(m->isActive());
}

TEST_F(DriveAwayTest, StartWithNothingRunningSendsTheStartAndCountsDown) {
  DriveAwayManager* m = attach();
  // Zero left ends the attach query with nothing to join.
  deviceAnswer(31, 1529, answer(0));
  EXPECT_FALSE(m->isQueryPending());
  // A request does not send the start at once: the device is queried again, and the start goes out
  // on that answer.
  m->requestStart();
  EXPECT_TRUE(m->isStartRequested());
  // One second left is not joined: the start is still sent, and the alarm time of 30 becomes the
  // length of the count.
  deviceAnswer(31, 1529, answer(1, 30));
  ASSERT_EQ(Commands::get().count("locIot", 1528), 1);
  EXPECT_FALSE(m->isActive()) << "shown before the camera took the start";
  EXPECT_TRUE(m->isStartSent());
  // The banner and the count wait for this answer; sending the start is not enough.
  deviceAnswer(31, 1528, "<RESPONSE_PARAM Result=\"0\"/>");
  ASSERT_TRUE(m->isActive());
  EXPECT_TRUE(DriveAwayManagerTestAccess::startedHere(m));
  EXPECT_EQ(m->remainSeconds(), 30);
  ASSERT_EQ(Commands::get().count("locIot", 1528), 1);
  EXPECT_EQ(Commands::get().calls.back().text, "<IotDriveAway IotAlarmStart=\"1\"/>");
  // A camera on its own is addressed with channel -1, unlike the cloud channel case further down.
  EXPECT_EQ(Commands::get().calls.back().channel, -1);
  // Ticks: at 20 left the device is asked again; a longer answer is ignored,
  // a shorter one taken over.
  const int queries = Commands::get().count("locIot", 1529);
  // Ten ticks lead from 30 to 20, where exactly one more query is expected.
  for (int i = 0; i < 10; ++i) m->slotRemainingCheckTimeout();
  EXPECT_EQ(m->remainSeconds(), 20);
  EXPECT_EQ(Commands::get().count("locIot", 1529), queries + 1);
  // 40 is more than the 20 left, so the running count stands.
  deviceAnswer(31, 1529, answer(40));
  EXPECT_EQ(m->remainSeconds(), 20);
  m->slotRemainingCheckTimeout();
  EXPECT_EQ(m->remainSeconds(), 19);
  deviceAnswer(31, 1529, answer(5));  // not listening: ignored
  // Nine ticks lead from 19 to 10, where an answer is heard again: 3 is less than 10 and replaces
  // it.
  for (int i = 0; i < 9; ++i) m->slotRemainingCheckTimeout();
  deviceAnswer(31, 1529, answer(3));
  EXPECT_EQ(m->remainSeconds(), 3);
  // Three more ticks reach zero. As this manager started the drive-away, its end sends a second
  // 1528 command, now with IotAlarmStart 0.
  for (int i = 0; i < 3; ++i) m->slotRemainingCheckTimeout();
  EXPECT_FALSE(m->isActive());
  EXPECT_EQ(Commands::get().count("locIot", 1528), 2);
  EXPECT_EQ(Commands::get().calls.back().text, "<IotDriveAway IotAlarmStart=\"0\"/>");
}

TEST_F(DriveAwayTest, WithoutAlarmTimeTheCountStartsAtSixty) {
  // Taken without the attach query, so the first 1529 answer below belongs to the start request.
  DriveAwayManager* m = DriveAwayManagement::getInstance()->getManager(cam.get());
  m->requestStart();
  // Neither time is in this answer, so the count has to fall back to its default of 60.
  deviceAnswer(31, 1529, answer(-1));
  deviceAnswer(31, 1528, "<RESPONSE_PARAM Result=\"0\"/>");
  EXPECT_EQ(m->remainSeconds(), 60);
  EXPECT_TRUE(DriveAwayManagerTestAccess::startedHere(m));
}

TEST_F(DriveAwayTest, ARefusedStartReturnsToIdleSoTheNextOpenIsHeard) {
  DriveAwayManager* m = DriveAwayManagement::getInstance()->getManager(cam.get());
  // Makes the recorder report failure for the command, so the start fails on sending and no answer
  // from the camera is involved.
  Commands::get().iotResult = -1;
  m->requestStart();
  deviceAnswer(31, 1529, answer(0));
  EXPECT_FALSE(m->isActive());
  // The request must be dropped along with the failed start, or the manager would stay in a state
  // that has no answer left to end it.
  EXPECT_FALSE(m->isStartRequested());
  Commands::get().iotResult = 0;
  m->requestStart();
  EXPECT_TRUE(m->isStartRequested());
}

// The camera's answer to the start decides: a refusal (negative result
// byte) or another text shows no drive-away but the refusal notice, which
// ends by itself; no answer in time ends the wait.
TEST_F(DriveAwayTest, AStartTheCameraRefusesIsNotShown) {
  struct Case {
    const char* name;
    int packedResult;
    QByteArray text;
  } cases[] = {{"refused", -1, "<RESPONSE_PARAM/>"}, {"other text", 0, "<OTHER/>"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DriveAwayManager* m = DriveAwayManagement::getInstance()->getManager(cam.get());
    m->requestStart();
    deviceAnswer(31, 1529, answer(0, 45));
    ASSERT_TRUE(m->isStartSent());
    // The result travels in the top byte above the command code: -1 becomes 0xFF, giving
    // 0xFF0005F8, while 0 leaves plain 1528. The arithmetic is unsigned because 0xFF shifted by 24
    // reaches the sign bit.
    deviceAnswer(31, static_cast<int>((static_cast<unsigned>(c.packedResult) & 0xFFu) << 24 | 1528u), c.text);
    EXPECT_FALSE(m->isActive());
    EXPECT_FALSE(DriveAwayManagerTestAccess::startedHere(m));
    EXPECT_FALSE(m->isStartSent());
    EXPECT_FALSE(m->isListening());
    ASSERT_TRUE(m->showsRefusal());
    QImage img(480, 270, QImage::Format_ARGB32);
    // A transparent ground lets the alpha test below count only pixels that were painted.
    img.fill(Qt::transparent);
    {
      QPainter p(&img);
      m->paintStatus(&p, nullptr);
    }
    int red = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 480; ++x) red += img.pixelColor(x, y).red() > 200 && img.pixelColor(x, y).alpha() > 0 ? 1 : 0;
    EXPECT_GT(red, 20) << "the refusal is not drawn";
    // The notice ends; an unused manager then goes.
    m->releaseUser();
    // The last user is gone, yet deletion is held back while the notice is still to be shown.
    EXPECT_FALSE(m->deleteTimer().isActive());
    EXPECT_EQ(m->refusalTimer().interval(), DriveAwayManager::kRefusalNoticeMs);
    // Cuts the wait to 1 ms. start(1) also overwrites the interval, so the check of the real
    // length has to come before it.
    m->refusalTimer().start(1);
    EXPECT_TRUE(waitUntil([&] { return m->deleteTimer().isActive(); }, 2000)) << "the notice did not end";
    EXPECT_FALSE(m->showsRefusal());
    // Deletes the manager, so the next round starts from a new one; m must not be used after this.
    DriveAwayManagement::getInstance()->clear();
  }
  DriveAwayManager* m = DriveAwayManagement::getInstance()->getManager(cam.get());
  m->requestStart();
  deviceAnswer(31, 1529, answer(0, 45));
  ASSERT_TRUE(m->isStartSent());
  // Calls the timeout's slot directly instead of waiting for the timer to run out.
  m->slotConnectDevResponseSignalTimeout();
  EXPECT_FALSE(m->isStartSent());
  EXPECT_FALSE(m->isActive());
}

TEST_F(DriveAwayTest, AnUnexpectedAttachAnswerEndsTheQuery) {
  DriveAwayManager* m = attach();
  // An answer that cannot be understood must still end the query; the release below then starts
  // the deletion as usual.
  deviceAnswer(31, 1529, "<OTHER/>");
  EXPECT_FALSE(m->isQueryPending());
  m->releaseUser();
  EXPECT_TRUE(m->deleteTimer().isActive());
}

TEST_F(DriveAwayTest, NoAnswerInTimeEndsTheWait) {
  DriveAwayManager* m = attach();
  ASSERT_TRUE(m->responseTimer().isActive());
  m->slotConnectDevResponseSignalTimeout();
  EXPECT_FALSE(m->isQueryPending());
  EXPECT_FALSE(m->isListening());
  // A battery device is given the longer timeout, which the next query has to pick up from the
  // device's features.
  cam->feature |= DEV_FEATURE_BATTERY;
  m->syncOnAttach();
  EXPECT_EQ(m->responseTimer().interval(), DriveAwayManager::kSlowAnswerTimeoutMs);
}

TEST_F(DriveAwayTest, AnswersOfOtherDevicesAreIgnored) {
  DriveAwayManager* m = attach();
  // Handle 99 is not the camera's 31, so the query stays open although the answer itself is well
  // formed.
  deviceAnswer(99, 1529, answer(20));
  EXPECT_TRUE(m->isQueryPending());
  EXPECT_FALSE(m->isActive());
}

TEST_F(DriveAwayTest, CloudChannelAnswersMatchTheDeviceId) {
  DevInfoPtr ch = device(DEV_KIND_CLOUD_NVR, "778899-CH-2", "778899");
  ch->channelNo = 2;
  ch->capIotDriveAway = true;
  ch->isVrnCard = 0;
  ASSERT_EQ(registry.addDevInfo(fieldText(ch->key), ch), 0);
  DriveAwayManager* m = DriveAwayManagement::getInstance()->getManager(ch.get());
  m->syncOnAttach();
  ASSERT_EQ(Commands::get().count("iotCh", 1529), 1);
  // Channel numbers count from 1 in the record and from 0 in the command, so channel 2 is sent as
  // 1.
  EXPECT_EQ(Commands::get().calls.back().channel, 1);
  // A cloud answer has no login handle; the device id in its text, not the channel's own key,
  // leads to the manager.
  AnswerRouter::instance().deliverCloudAnswer(1529, "<DevId>778899</DevId>" + answer(12));
  EXPECT_TRUE(m->isActive());
  EXPECT_EQ(m->remainSeconds(), 12);
}

TEST_F(DriveAwayTest, OneManagerPerKeyDeletedTenSecondsAfterTheLastUser) {
  DriveAwayManager* a = DriveAwayManagement::getInstance()->getManager(cam.get());
  DriveAwayManager* b = DriveAwayManagement::getInstance()->getManager(cam.get());
  EXPECT_EQ(a, b);
  // Each getManager call counts as a user, even when it returns an existing manager, and needs its
  // own releaseUser.
  EXPECT_EQ(a->userCount(), 2);
  a->releaseUser();
  EXPECT_FALSE(a->deleteTimer().isActive());
  a->releaseUser();
  ASSERT_TRUE(a->deleteTimer().isActive());
  EXPECT_EQ(a->deleteTimer().interval(), 10000);
  // Playing again within the delay reuses it.
  EXPECT_EQ(DriveAwayManagement::getInstance()->getManager(cam.get()), a);
  EXPECT_FALSE(a->deleteTimer().isActive());
  a->releaseUser();
  // Replaces the ten seconds just checked with an immediate timeout; once the count is zero, the
  // pointer is dead.
  a->deleteTimer().start(0);
  ASSERT_TRUE(waitUntil([] { return DriveAwayManagement::getInstance()->count() == 0; }));
}

TEST_F(DriveAwayTest, ARemovedDeviceLeavesTheManagerWithoutARecord) {
  DriveAwayManager* m = attach();
  deviceAnswer(31, 1529, answer(30));
  ASSERT_TRUE(m->isActive());
  registry.delDevInfo(fieldText(cam->key));
  // The fixture's cam still holds the record, so a null here shows that the manager follows the
  // registry and not a pointer of its own.
  EXPECT_EQ(m->device(), nullptr);
  m->slotRemainingCheckTimeout();  // reads no record
  EXPECT_FALSE(m->isActive());
  DriveAwayManagement::getInstance()->removeDevice(cam.get());
}

TEST_F(DriveAwayTest, TwoPanesShareTheBannerAndSwapManagers) {
  // Declared before the panes so that it outlives them; the panes reach it through a static
  // setting that is reset at the end.
  VideoManagement vm;
  LivePane::setServices(&vm, nullptr);
  VideoForm_D3D a(nullptr, 0), b(nullptr, 1);
  a.setDevice(cam.get());
  b.setDevice(cam.get());
  a.attachDriveAway(true);
  b.attachDriveAway(true);
  ASSERT_EQ(a.driveAwayManager(), b.driveAwayManager());
  DriveAwayManager* m = a.driveAwayManager();
  deviceAnswer(31, 1529, answer(15));
  ASSERT_TRUE(m->isActive());
  QImage img(320, 180, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  {
    QPainter p(&img);
    m->paintStatus(&p, &a);
  }
  // A joined drive-away is drawn in red.
  bool red = false;
  // White has a high green value too, so the green limit tells the red banner from the white one
  // of a drive-away started here.
  for (int y = 0; y < 50 && !red; ++y)
    for (int x = 0; x < 320 && !red; ++x) red = img.pixelColor(x, y).red() > 200 && img.pixelColor(x, y).green() < 60;
  EXPECT_TRUE(red);
  VideoForm_D3D c(nullptr, 2);
  // The manager moves with the exchange: c takes it over from a, which is left with none because c
  // had none.
  a.exchangeWith(&c);
  EXPECT_EQ(a.driveAwayManager(), nullptr);
  EXPECT_EQ(c.driveAwayManager(), m);
  b.attachDriveAway(false);
  EXPECT_TRUE(m->isActive());  // the other pane still shows it
  c.attachDriveAway(false);
  a.setDevice(nullptr);
  b.setDevice(nullptr);
  LivePane::setServices(nullptr, nullptr);
}

TEST_F(DriveAwayTest, BannerOfADriveAwayStartedHereIsWhiteWithItsCount) {
  DriveAwayManager* m = DriveAwayManagement::getInstance()->getManager(cam.get());
  m->requestStart();
  deviceAnswer(31, 1529, answer(0, 45));
  deviceAnswer(31, 1528, "<RESPONSE_PARAM Result=\"0\"/>");
  ASSERT_TRUE(DriveAwayManagerTestAccess::startedHere(m));
  QImage img(480, 270, QImage::Format_ARGB32);
  // This ground has a lightness of 60, far below the limit of 240, so the white pixels counted
  // must come from the banner.
  img.fill(QColor(30, 60, 90));
  {
    QPainter p(&img);
    m->paintStatus(&p, nullptr);
  }
  // The picture is saved only when the variable names a folder; the check does not depend on it.
  const QByteArray out = qgetenv("KALMORA_SCREENSHOT_DIR");
  if (!out.isEmpty()) img.save(QString::fromLocal8Bit(out) + "/drive_away_banner.png");
  int white = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 480; ++x) white += img.pixelColor(x, y).lightness() > 240 ? 1 : 0;
  EXPECT_GT(white, 50);
  m->stop();
  QImage after(480, 270, QImage::Format_ARGB32);
  after.fill(Qt::transparent);
  {
    QPainter p(&after);
    m->paintStatus(&p, nullptr);  // an inactive manager draws nothing
  }
  EXPECT_EQ(after.pixelColor(240, 30).alpha(), 0);
}
