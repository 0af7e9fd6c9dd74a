// The live pane with a cloud camera: cloudsim's relay directory points the
// camera's cloud ID at a devsim camera, and the pane plays and records it by
// ID as the program does.
#include <fcntl.h>

#include <atomic>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

#include "cloud_fixture.h"  // platform/orvalink/tests
#include "clienttesting/device_records.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "device/device_host.h"
#include "device/live/video_management.h"
#include "devsim_process.h"
#include "liveview/video_form_d3d.h"
#include "liveview/video_record_status.h"
#include "orvalink/orvalink.h"
#include "pane_test_support.h"
#include "os/own_files.h"
#include "testenv/file_size_limit.h"
#include "testenv/made_in.h"
#include "testenv/other_drive.h"
#include "widgets/message_box.h"

using namespace pt;

namespace {

// The AUX answers as the client core hands them on: a watch's start to the
// live manager.
int coreAux(int type, const char* data, int length) {
  if (type == OL_AUX_STREAM_START) return VideoManagement::onStreamStartInfo(data, length);
  return 0;
}

class PaneCloudTest : public cloudtest::CloudFixture {
 protected:
  void SetUp() override {
    oltest::fastSettings();
    ASSERT_TRUE(dir.isValid());
    g_appDirPath = dir.path();
    const std::string pw = oltest::passwordFile("pw-cloud");
    ASSERT_TRUE(sim.start({"--device", "id=CAM9,type=camera,main=320x240,sub=256x144,password-file=" + pw}));
    startCloud();
    const std::string directory =
        "{\"1001\":{\"host\":\"127.0.0.1\",\"port\":" + std::to_string(sim.port("CAM9")) + "}}";
    ASSERT_EQ(cloud.Post("/_control/directory", directory).status, 200);
    OL_SetAuxResponseCallBack(&coreAux);
    OL_SetWatchDataCallBack(&VideoManagement::funWatchDataCallBack);
    signIn();
    ASSERT_EQ(cloudtest::loadAccountDevices(), 0);
    DeviceHost::instance().setRegistry(&registry);
    LivePane::setServices(&vm, nullptr);
    cam = clienttesting::cloudCamera("1001", "SN1001", "Door");
    cam->devIsOnline = 1;
    ASSERT_EQ(registry.addDevInfo("1001", cam), 0);
    pane = std::make_unique<VideoForm_D3D>(nullptr, 0);
    pane->setGrid(&grid);
    pane->resize(320, 240);
    pane->show();
    grid.panes.push_back(pane.get());
  }
  void TearDown() override {
    if (pane) pane->stopRealPlay(1);
    pane.reset();
    LivePane::setServices(nullptr, nullptr);
    DeviceHost::instance().setRegistry(nullptr);
    OL_SetWatchDataCallBack(nullptr);
    CloudFixture::TearDown();
    sim.stop();
    g_appDirPath.clear();
  }

  QTemporaryDir dir;
  oltest::Devsim sim;
  DeviceRegistry registry;
  VideoManagement vm;
  FakeGrid grid;
  DevInfoPtr cam;
  std::unique_ptr<VideoForm_D3D> pane;
};

}  // namespace

// A cloud camera's manual recording the recording layer stops by itself (its
// folder renamed, moved to another drive or removed while it records, the
// disk full): the pane notices it while it records, ends the recording and
// says why, as a local camera's pane does, and its result names where the
// file is now (it plays there), or the file that went with its folder to
// another drive or was removed (the system does not say which), or none for
// a file that could not start. The pane showed "recording" until the user's
// stop, and then "No file was written."; a move to another drive was told as
// a removal.
TEST_F(PaneCloudTest, ACloudRecordingTheLayerStoppedIsToldWithWhereItsFileIs) {
  VideoForm_D3D& p = *pane;
  TestClock clock;
  ASSERT_EQ(p.startRealPlay(cam.get(), 0), 0);
  ASSERT_TRUE(waitUntil([&] { return p.isRealPlaying(); }, 15000)) << "the cloud camera does not play";
  QSignalSpy recorded(&p, &VideoForm_D3D::sigManualRecord);
  testenv::OtherDrive other(dir.path());
  if (!other.ok()) GTEST_SKIP() << other.reason().toStdString();
  enum Fault { Moved, ToAnotherDrive, Removed, DiskFull };
  const struct {
    const char* name;
    Fault fault;
  } cases[] = {{"folder moved", Moved},
               {"folder moved to another drive", ToAnotherDrive},
               {"folder removed", Removed},
               {"disk full at the start", DiskFull}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    p.messageBox()->hide();
    recorded.clear();
    std::unique_ptr<testenv::FileSizeLimit> full;
    if (c.fault == DiskFull) {
      full = std::make_unique<testenv::FileSizeLimit>(16);
      ASSERT_TRUE(full->active());
    }
    QString folder;
    ASSERT_EQ(p.manualRecord(true, &folder, true), 0);
    const auto files = [&] { return QDir(folder).entryList({"Record1_*.mp4"}, QDir::Files, QDir::Name); };
    QString name, movedTo;
    if (c.fault != DiskFull) {
      ASSERT_TRUE(waitUntil([&] { return files().size() == 1 && QFileInfo(folder + files()[0]).size() > 2000; },
                            15000));
      name = files()[0];
      movedTo = QDir::cleanPath(folder) + QString(".moved%1").arg(++n);
      if (c.fault == Removed)
        ASSERT_TRUE(QDir(folder).removeRecursively());
      else if (c.fault == ToAnotherDrive)
        ASSERT_TRUE(other.moveHere(folder, &movedTo));
      else
        ASSERT_TRUE(QDir().rename(folder, movedTo));
    }
    const bool stopped = waitUntil([&] { return !cam->stream[0].bManualRecord; }, 10000);
    full.reset();
    ASSERT_TRUE(stopped) << "the pane still shows a recording the layer stopped";
    EXPECT_TRUE(p.recordStatus()->m_lbTime_Record->isHidden());
    ASSERT_EQ(recorded.count(), 1);
    const QString result = recorded[0][0].toString();
    ASSERT_TRUE(p.messageBox()->isVisible()) << "the stop was not told";
    const std::string told = p.messageBox()->text().toStdString();
    switch (c.fault) {
      case Moved: {
        const QString now = movedTo + "/" + name;
        EXPECT_EQ(result, now) << "the result does not name where the file is";
        EXPECT_EQ(told, "Recording of Door stopped: its folder was moved or removed. The file is now at " +
                            QDir::toNativeSeparators(now).toStdString() + " and plays up to that moment.");
        OL_STREAM_VIDEO_DESC v{};
        OL_STREAM_AUDIO_DESC a{};
        const int fh = OL_Loc_OpenRecordFile(now.toUtf8().constData(), &v, &a);
        EXPECT_GT(fh, 0) << "the file does not play where it is";
        if (fh > 0) OL_Loc_CloseRecordFile(fh);
        ASSERT_TRUE(QDir(movedTo).removeRecursively());
        break;
      }
      case ToAnotherDrive:
      case Removed:
        EXPECT_EQ(result, folder + name) << "the file that went with its folder is not named";
        EXPECT_EQ(told,
                  "Recording of Door stopped: its folder was moved to another drive or removed while it was written, "
                  "with the file written so far.");
        if (c.fault == ToAnotherDrive)
          EXPECT_GT(QFileInfo(movedTo + "/" + name).size(), 2000) << "the copy holds what was written";
        break;
      case DiskFull:
        EXPECT_TRUE(result.isEmpty()) << result.toStdString();
        EXPECT_EQ(told, "Recording of Door could not start: the disk is full. No file was written.");
        break;
    }
    clock.now += 1000;
  }
  // The next start records again.
  QString folder;
  ASSERT_EQ(p.manualRecord(true, &folder, true), 0);
  EXPECT_TRUE(cam->stream[0].bManualRecord);
  ASSERT_TRUE(waitUntil([&] { return !QDir(folder).entryList({"Record1_*.mp4"}, QDir::Files).isEmpty(); }, 15000));
  clock.now += 11000;
  ASSERT_EQ(p.manualRecord(false, &folder, true), 0);
  EXPECT_FALSE(cam->stream[0].bManualRecord);
}

// A link to a user's folder put in place of the cloud camera's video day
// folder after the pane reached it and before the writer makes the file:
// the file is made in the folder the pane reached, nothing is made behind
// the link, and the recording is told as stopped. The cloud recorder opened
// the file by its path, behind the link.
TEST_F(PaneCloudTest, ALinkPutInPlaceOfTheDayFolderBeforeTheWritersCreateGetsNothing) {
  VideoForm_D3D& p = *pane;
  TestClock clock;
  ASSERT_EQ(p.startRealPlay(cam.get(), 0), 0);
  ASSERT_TRUE(waitUntil([&] { return p.isRealPlaying(); }, 15000)) << "the cloud camera does not play";
  QSignalSpy recorded(&p, &VideoForm_D3D::sigManualRecord);
  const QString users = dir.path() + "/users-folder";
  ASSERT_TRUE(QDir().mkpath(users));
  testenv::MadeIn madeInUsers(QFile::encodeName(users).toStdString());
  ASSERT_TRUE(madeInUsers.ok());
  struct HooksOff {
    ~HooksOff() { os::ownfiles::ownFileHooks().beforeTaking = nullptr; }
  } hooksOff;
  std::atomic<bool> swapped{false};
  QString day, moved;
  os::ownfiles::ownFileHooks().beforeTaking = [&](int at, const QString& name) {
    if (swapped.load() || !QFileInfo(name).fileName().startsWith("Record1_") || !name.endsWith(".mp4")) return;
    day = QDir::cleanPath(at == AT_FDCWD ? QFileInfo(name).path() : os::ownfiles::pathOf(at));
    moved = day + ".real";
    if (QDir().rename(day, moved) && QFile::link(users, day)) swapped = true;
  };
  QString folder;
  ASSERT_EQ(p.manualRecord(true, &folder, true), 0);
  ASSERT_TRUE(waitUntil([&] { return swapped.load(); }, 15000)) << "the writer made no file";
  ASSERT_TRUE(waitUntil([&] { return recorded.count() == 1 && !cam->stream[0].bManualRecord; }, 15000))
      << "the recording is not told as stopped: recording " << cam->stream[0].bManualRecord;
  EXPECT_TRUE(p.messageBox()->isVisible()) << "the stop was not told";
  os::ownfiles::ownFileHooks().beforeTaking = nullptr;
  EXPECT_EQ(madeInUsers.names(), "") << "made behind the link";
  EXPECT_TRUE(QFileInfo(day).isSymLink());
  ASSERT_TRUE(QFile::remove(day));
  QDir(moved).removeRecursively();
}
