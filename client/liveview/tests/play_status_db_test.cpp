// The recently played state saved into and restored from a real local
// database: the device rows' play-state columns, the page in "SystemConfig".
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstring>

#include "core/device_registry.h"
#include "core/globals.h"
#include "ostradb/cms_db.h"
#include "grid_test_support.h"
#include "liveview/play_status.h"
#include "pageif/main_window_views.h"

namespace {

class PlayStatusDb : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(cms_db_init((dir.path() + "/Kalmora.db").toUtf8().constData(), CMS_DB_MODE_CREATE), 0);
    nvr = addDevice("nvr1", "NVR1", DEV_KIND_LOCAL_NVR);
    cam = addDevice("cam1", "CAM1", DEV_KIND_LOCAL);
    for (int c : {3, 5}) {
      DevInfoPtr ch = makeDevice("nvr1", DEV_KIND_LOCAL_NVR, c);
      fitText(ch->devId, "NVR1");
      registry.addDevInfo(DeviceRegistry::channelMapKey("nvr1", c), ch);
      channels[c] = ch;
    }
  }
  void TearDown() override { cms_db_uninit(); }

  DevInfoPtr addDevice(const char* key, const char* devId, int kind) {
    DevInfoPtr d = makeDevice(key, kind);
    fitText(d->devId, devId);
    fitText(d->password, "secret-pw");
    registry.addDevInfo(key, d);
    DbDevInfo row;
    std::memset(&row, 0, sizeof row);
    fitText(row.key, key);
    fitText(row.devId, devId);
    fitText(row.name, key);
    fitText(row.password, "secret-pw");
    row.type = kind;
    EXPECT_EQ(cms_db_saveDevices("admin", &row, 1, 0), 0);
    return d;
  }
  DbDevInfo storedRow(const char* key) {
    std::vector<DbDevInfo> rows(16);
    int count = 16;
    cms_db_getDevices("admin", rows.data(), &count, 0);
    for (int i = 0; i < count; ++i) {
      if (std::strcmp(rows[i].key, key) == 0) return rows[i];
    }
    return DbDevInfo{};
  }
  std::unique_ptr<GridFixture> grid() {
    auto f = std::make_unique<GridFixture>();
    f->services->reg = &registry;
    return f;
  }
  // What a fresh start reads back into the records.
  void reloadRecords() {
    for (DevInfoPtr d : {nvr, cam}) {
      const DbDevInfo row = storedRow(d->key);
      d->playStatus = row.playStatus;
      d->playStatusText = row.playStatusText;
    }
  }

  QTemporaryDir dir;
  DeviceRegistry registry;
  DevInfoPtr nvr, cam;
  DevInfoPtr channels[8];
};

TEST_F(PlayStatusDb, NvrChannelsAreSavedAsAListAndRestored) {
  {
    auto f = grid();
    f->grid->setSplitScreen(9, false);
    f->pane(0)->startRealPlay(channels[3].get(), 1);
    f->pane(4)->startRealPlay(channels[5].get(), 0);
    // Meanwhile the user changes the NVR's password elsewhere: the save must
    // not write the old one back.
    DbDevInfo stored = storedRow("nvr1");
    DbDevInfo changed = stored;
    fitText(changed.password, "new-pw");
    ASSERT_EQ(cms_db_modifyDevice("admin", &stored, &changed, 0), 0);
    f->grid->SaveRecentlyPlayStatus(true);
  }
  const DbDevInfo row = storedRow("nvr1");
  EXPECT_EQ(row.playStatus, 9);
  EXPECT_STREQ(row.playStatusText, "02:3,0,1-5,4,0-");
  EXPECT_STREQ(row.password, "new-pw");
  EXPECT_EQ(storedRow("cam1").playStatus, 0);

  reloadRecords();
  auto f = grid();
  f->grid->setSplitScreen(4, false);
  f->grid->restoreLocalPlayStatus(false);
  EXPECT_EQ(f->grid->getScreenNumber(), 9);
  EXPECT_EQ(f->pane(0)->dev, channels[3].get());
  EXPECT_EQ(f->pane(0)->stream, 1);
  EXPECT_EQ(f->pane(4)->dev, channels[5].get());
  EXPECT_EQ(f->pane(4)->stream, 0);
}

TEST_F(PlayStatusDb, ACameraIsSavedAsPaneAndStateAndRestored) {
  {
    auto f = grid();
    f->grid->setSelectedPane(12);
    f->grid->setSplitScreen(16, false);
    f->pane(12)->startRealPlay(cam.get(), 1);
    f->grid->markPlayStateChanged();
    f->grid->SaveRecentlyPlayStatus(false);  // on the save thread
    f->grid->waitForSave();
    EXPECT_EQ(f->grid->saveThread().lastResult(), 0);
    EXPECT_EQ(f->grid->playStateChangedFlag(), 0);
  }
  const DbDevInfo row = storedRow("cam1");
  EXPECT_EQ(row.playStatus, 196620);
  EXPECT_STREQ(row.playStatusText, "16");
  EXPECT_STREQ(row.password, "secret-pw");
  EXPECT_STREQ(row.name, "cam1");  // the stored name, not rewritten

  reloadRecords();
  auto f = grid();
  f->grid->restoreLocalPlayStatus(false);
  EXPECT_EQ(f->grid->getScreenNumber(), 16);
  EXPECT_EQ(f->pane(12)->dev, cam.get());
  EXPECT_EQ(f->pane(12)->stream, 1);
}

TEST_F(PlayStatusDb, ASinglePaneDoubleClickSavesTheLayoutItCameFrom) {
  auto f = grid();
  f->grid->setSplitScreen(4, false);
  f->pane(0)->startRealPlay(cam.get(), 0);
  f->grid->setScreenNumberBeforeSingle(4);
  f->grid->setSplitScreen(1, false);
  f->grid->SaveRecentlyPlayStatus(true);
  EXPECT_STREQ(storedRow("cam1").playStatusText, "4");
  EXPECT_EQ(storedRow("cam1").playStatus, 131072);
}

TEST_F(PlayStatusDb, DamagedRowsAreIgnored) {
  cam->playStatus = 100 + 65536 * 3;  // pane 100
  cam->playStatusText = "16";
  nvr->playStatus = 5;  // no such layout
  nvr->playStatusText = "01:3,70,1-";
  auto f = grid();
  f->grid->restoreLocalPlayStatus(false);
  EXPECT_EQ(f->grid->getScreenNumber(), 16);  // the camera's text was valid
  EXPECT_EQ(f->grid->getRealPlayCount(), 0);
  // A busy pane is not taken over by a second record: the camera (first in
  // key order) keeps pane 2, the NVR channel that claims it too is skipped.
  cam->playStatus = 2 + 65536 * 2;
  nvr->playStatusText = "01:3,2,1-";
  auto g = grid();
  g->grid->restoreLocalPlayStatus(false);
  EXPECT_EQ(g->pane(2)->dev, cam.get());
  EXPECT_EQ(g->pane(2)->log.filter("start").size(), 1);
  EXPECT_EQ(g->grid->getRealPlayCount(), 1);
}

TEST_F(PlayStatusDb, ThePageIsKeptInSystemConfigBesideOtherKeys) {
  ASSERT_EQ(cms_db_saveJsonData("SystemConfig", "{\"LoginConfig\":{\"user\":\"a\"}}"), 0);
  {
    auto f = grid();
    f->grid->onSkipPage(3);
    f->grid->saveVideoPageConfig();
  }
  std::string text;
  ASSERT_EQ(cms_db_loadJsonData("SystemConfig", text), 0);
  const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
  EXPECT_EQ(root.value("LoginConfig").toObject().value("user").toString(), "a");
  EXPECT_EQ(root.value("VideoPageConfig").toObject().value("LastPageIndex").toInt(), 3);
  EXPECT_EQ(root.value("VideoPageConfig").toObject().value("PageCount").toInt(), 8);
  auto f = grid();
  f->grid->restoreLocalPlayStatus(false);
  QList<int> shown;
  for (int i = 0; i < 64; ++i) {
    if (!f->pane(i)->isHidden()) shown << i;
  }
  EXPECT_EQ(shown.first(), 18);
  EXPECT_EQ(shown.last(), 26);
}

TEST_F(PlayStatusDb, TheSaveCheckWritesThePageOnTheGuiThreadAndTheRowsOnTheWriter) {
  auto f = grid();
  f->pane(0)->startRealPlay(cam.get(), 1);
  f->grid->markPlayStateChanged();
  f->grid->onSkipPage(2);
  QTimerEvent check(f->grid->saveCheckTimerId());
  QApplication::sendEvent(f->grid, &check);
  // The page is in the document before the check returns: "SystemConfig" has
  // one writing thread.
  std::string text;
  ASSERT_EQ(cms_db_loadJsonData("SystemConfig", text), 0);
  EXPECT_NE(text.find("\"LastPageIndex\": 2"), std::string::npos);
  EXPECT_EQ(f->grid->pageChangedFlag(), 0);
  // Destroying the grid waits for the writer.
  f.reset();
  EXPECT_EQ(storedRow("cam1").playStatus, 65536 * 3);
}

TEST_F(PlayStatusDb, NothingIsSavedByTheCheckWhileAPatrolRuns) {
  auto f = grid();
  QVector<ORV_DEV_INFO*> list{cam.get()};
  f->grid->startPatrol(list, 0);
  f->grid->markPlayStateChanged();
  QTimerEvent check(f->grid->saveCheckTimerId());
  QApplication::sendEvent(f->grid, &check);
  f->grid->waitForSave();
  EXPECT_EQ(storedRow("cam1").playStatus, 0);
  EXPECT_EQ(f->grid->playStateChangedFlag(), 1);  // kept for after the patrol
  f->grid->stopPatrol();
  QApplication::sendEvent(f->grid, &check);
  f->grid->waitForSave();
  EXPECT_NE(storedRow("cam1").playStatus, 0);
}

TEST_F(PlayStatusDb, ClearByGroupAndInMemoryOnly) {
  fitText(cam->groupName, "Yard");
  cam->playStatus = 7;
  nvr->playStatus = 9;
  MainviewVideoWidget::clearRecentlyPlayStatus(2, 1, QString());  // no registry of the process: nothing
  EXPECT_EQ(cam->playStatus, 7);
  auto f = grid();
  f->grid->clearPlayStatus(2, 1, QString());
  EXPECT_EQ(cam->playStatus, 0);
  EXPECT_EQ(nvr->playStatus, 0);
  cam->playStatus = 7;
  nvr->playStatus = 9;
  f->grid->clearPlayStatus(1, 3, "Yard");
  EXPECT_EQ(cam->playStatus, 0);
  EXPECT_EQ(nvr->playStatus, 9);
}

// The main window while it has stopped the live view for a replay of the
// device playback page (what the grid asks through g_mainWindow).
class SuspendingWindow : public QWidget, public PageHostIf {
 public:
  SuspendingWindow() { g_mainWindow = this; }
  ~SuspendingWindow() override { g_mainWindow = nullptr; }
  bool liveRestorePending() const override { return pending; }
  bool restoreAwaited(const ORV_DEV_INFO* dev) const override { return dev && awaited.contains(fieldText(dev->key)); }
  bool pending = true;
  QStringList awaited;  // the keys of the records whose panes are still owed
};

// While the main window's restore is pending, neither a save nor a clear
// changes the stored or the remembered state; once it is over both do.
TEST_F(PlayStatusDb, NothingIsSavedOrClearedWhileALiveRestoreIsPending) {
  auto f = grid();
  f->pane(0)->startRealPlay(cam.get(), 0);
  f->grid->SaveRecentlyPlayStatus(true);
  const int saved = play_status::singleState(0, 0);
  ASSERT_EQ(storedRow("cam1").playStatus, saved);
  SuspendingWindow window;
  f->pane(0)->stopRealPlay(0);
  f->grid->SaveRecentlyPlayStatus(true);
  EXPECT_EQ(storedRow("cam1").playStatus, saved) << "the stopped pane was saved while the restore is pending";
  f->grid->clearPlayStatus(1, 3, QString());
  EXPECT_EQ(storedRow("cam1").playStatus, saved) << "cleared while the restore is pending";
  EXPECT_EQ(cam->playStatus, saved);
  window.pending = false;
  f->grid->SaveRecentlyPlayStatus(true);
  EXPECT_EQ(storedRow("cam1").playStatus, 0) << "saved once the restore is over";
}

// A record whose stored panes the main window still owes keeps them through
// the grid's save, in memory and in its row, but for the panes in use now:
// the NVR keeps the item of a free pane and loses the one of a pane another
// camera took; the camera loses the pane where the user plays a channel now
// (stored as the NVR's new item).
TEST_F(PlayStatusDb, AnAwaitedRecordKeepsItsStoredPanesButThoseInUse) {
  DevInfoPtr other = addDevice("cam2", "CAM2", DEV_KIND_LOCAL);
  {
    auto f = grid();
    f->grid->setSplitScreen(9, false);
    f->pane(0)->startRealPlay(channels[3].get(), 1);
    f->pane(4)->startRealPlay(channels[5].get(), 0);
    f->pane(2)->startRealPlay(cam.get(), 1);
    f->grid->SaveRecentlyPlayStatus(true);
  }
  ASSERT_STREQ(storedRow("nvr1").playStatusText, "02:3,0,1-5,4,0-");
  ASSERT_EQ(storedRow("cam1").playStatus, play_status::singleState(2, 1));
  reloadRecords();

  SuspendingWindow window;
  window.pending = false;
  window.awaited = QStringList{"nvr1", "cam1"};
  auto f = grid();
  f->grid->setSplitScreen(9, false);
  f->pane(4)->startRealPlay(other.get(), 1);
  f->pane(2)->startRealPlay(channels[5].get(), 0);
  f->grid->SaveRecentlyPlayStatus(true);
  const DbDevInfo nvrRow = storedRow("nvr1");
  EXPECT_EQ(nvrRow.playStatus, 9);
  EXPECT_STREQ(nvrRow.playStatusText, "02:3,0,1-5,2,0-");
  EXPECT_EQ(nvr->playStatusText, "02:3,0,1-5,2,0-");
  EXPECT_EQ(storedRow("cam1").playStatus, 0) << "the camera kept the pane a channel plays in now";
  EXPECT_EQ(cam->playStatus, 0);
  EXPECT_EQ(storedRow("cam2").playStatus, play_status::singleState(4, 1));

  // Nothing in use: the stored panes stay to the letter.
  f->pane(4)->stopRealPlay(0);
  f->pane(2)->stopRealPlay(0);
  f->grid->SaveRecentlyPlayStatus(true);
  EXPECT_STREQ(storedRow("nvr1").playStatusText, "02:3,0,1-5,2,0-");
  EXPECT_EQ(storedRow("cam2").playStatus, 0) << "a record not awaited is saved as ever";
}

}  // namespace

namespace {

// A start whose cloud login did not come: the panes the cloud account's
// devices played before stay empty and each says why; the local camera
// plays again; the cloud's own restore after its login takes the notes away.
TEST_F(PlayStatusDb, CloudPanesSayToSignInWhileTheCloudIsNotSignedIn) {
  const char* owner = "first@kalmora.test";
  // The cloud account's rows with what its devices played: a camera in pane
  // 1 (main stream), an NVR's channels 1 and 2 in panes 2 and 3.
  auto storeCloud = [&](const char* key, int kind, int playStatus, const char* text) {
    DbDevInfo row;
    std::memset(&row, 0, sizeof row);
    fitText(row.key, key);
    fitText(row.devId, key);
    fitText(row.name, key);
    row.type = kind;
    row.playStatus = playStatus;
    fitText(row.playStatusText, text);
    ASSERT_EQ(cms_db_saveDevices(owner, &row, 1, 0), 0);
  };
  storeCloud("1001", DEV_KIND_CLOUD, play_status::singleState(1, 0), "4");
  storeCloud("1002", DEV_KIND_CLOUD_NVR, 4, "02:1,2,0-2,3,1-");
  storeCloud("1003", DEV_KIND_CLOUD, 0, "");  // played nowhere
  // The local camera played in pane 0.
  {
    auto f = grid();
    f->grid->setSplitScreen(4, false);
    f->pane(0)->startRealPlay(cam.get(), 0);
    f->grid->SaveRecentlyPlayStatus(true);
  }
  reloadRecords();

  auto f = grid();
  f->grid->restoreLocalPlayStatus(false);
  f->grid->showCloudSignInNotes({QByteArray(owner), QByteArray("nobody@kalmora.test")});
  const QString note = "Sign in to the cloud to play this channel";
  EXPECT_EQ(f->pane(0)->dev, cam.get());
  EXPECT_EQ(f->pane(0)->message, "") << "the local camera plays: no note";
  for (int i : {1, 2, 3}) {
    EXPECT_EQ(f->pane(i)->message, note) << "pane " << i;
    EXPECT_TRUE(f->grid->hasCloudSignInNote(i)) << "pane " << i;
  }
  for (int i = 4; i < 16; ++i) EXPECT_EQ(f->pane(i)->message, "") << "pane " << i;

  // The cloud signs in: its records come and its restore plays pane 1.
  DevInfoPtr cloudCam = makeDevice("1001", DEV_KIND_CLOUD);
  cloudCam->playStatus = play_status::singleState(1, 0);
  cloudCam->playStatusText = "4";
  cloudCam->isBinder = 1;
  registry.addDevInfo("1001", cloudCam);
  f->grid->restoreCloudPlayStatus(false);
  EXPECT_EQ(f->pane(1)->dev, cloudCam.get());
  for (int i : {1, 2, 3}) {
    EXPECT_FALSE(f->grid->hasCloudSignInNote(i)) << "pane " << i;
    EXPECT_EQ(f->pane(i)->message, "") << "pane " << i;
  }

  // Another start without the cloud: a device the user opens (a double-click
  // in the tree) takes the first noted pane, and the note goes with it; the
  // other panes keep theirs until all panes are stopped. The note stayed
  // over the opened device's picture.
  auto again = grid();
  again->grid->restoreLocalPlayStatus(false);
  again->grid->showCloudSignInNotes({QByteArray(owner)});
  ASSERT_EQ(again->pane(0)->dev, cam.get());
  ASSERT_TRUE(again->grid->hasCloudSignInNote(1));
  DevInfoPtr door = makeDevice("cam2", DEV_KIND_LOCAL);
  again->grid->startPreview(door.get());
  ASSERT_EQ(again->pane(1)->dev, door.get());
  EXPECT_EQ(again->pane(1)->message, "");
  EXPECT_FALSE(again->grid->hasCloudSignInNote(1));
  for (int i : {2, 3}) EXPECT_EQ(again->pane(i)->message, note) << "pane " << i;
  again->grid->stopAllPreview(QString(), 1);
  for (int i : {2, 3}) {
    EXPECT_EQ(again->pane(i)->message, "") << "pane " << i;
    EXPECT_FALSE(again->grid->hasCloudSignInNote(i)) << "pane " << i;
  }
}

}  // namespace

namespace {

// A device that logged in after the panes came back: its stored panes start
// again (the first start, before its login, showed nothing); a pane the user
// gave another device keeps it.
TEST_F(PlayStatusDb, ALateDevicesPanesStartAgainAndOthersStay) {
  auto f = grid();
  f->grid->setSplitScreen(9, false);
  cam->playStatus = play_status::singleState(4, 1);
  cam->playStatusText = "9";
  nvr->playStatus = 9;
  nvr->playStatusText = "02:3,0,1-5,2,0-";
  f->grid->restoreLocalPlayStatus(false);
  ASSERT_EQ(f->pane(4)->dev, cam.get());
  ASSERT_EQ(f->pane(0)->dev, channels[3].get());
  // The user put the camera's pane to another use meanwhile: pane 2 shows
  // the camera instead of the NVR's channel 5.
  f->pane(2)->stopRealPlay(1);
  f->pane(2)->startRealPlay(cam.get(), 0);
  for (int i : {0, 2, 4}) f->pane(i)->log.clear();

  f->grid->restoreDevicePlayStatus(cam.get());
  EXPECT_EQ(f->pane(4)->log, (QStringList{"stop 1", "start 1"})) << "the camera's own pane starts again";
  f->grid->restoreDevicePlayStatus(nvr.get());
  EXPECT_EQ(f->pane(0)->dev, channels[3].get());
  EXPECT_EQ(f->pane(0)->log, (QStringList{"stop 1", "start 1"}));
  EXPECT_EQ(f->pane(2)->dev, cam.get()) << "a pane with another device is left as it is";
  EXPECT_TRUE(f->pane(2)->log.isEmpty());
}

}  // namespace

namespace {

// A LAN NVR's channels are known only once it reported them. Until then its
// stored panes say why they do not play, by the NVR's state, and stay stored;
// once its channel records are made its restore starts them and the note
// goes. They stayed blank without a word before, and the next save forgot them.
TEST_F(PlayStatusDb, AnNvrsPanesSayWhyTheyWaitUntilItsChannelsAreKnown) {
  for (int c : {3, 5}) registry.delDevInfo(DeviceRegistry::channelMapKey("nvr1", c));
  nvr->playStatus = 9;
  nvr->playStatusText = "02:3,0,1-5,2,0-";
  const struct {
    int online;
    int channelCount;
    const char* note;
  } states[] = {
      {0, 0, "The NVR is offline: this channel plays once it is online"},
      {2, 0, "The NVR refused the login: this channel cannot play"},
      {1, 0, "Waiting for the NVR to report its channels"},
  };
  for (const auto& st : states) {
    SCOPED_TRACE(st.note);
    nvr->devIsOnline = st.online;
    nvr->channelCount = st.channelCount;
    auto f = grid();
    f->grid->restoreLocalPlayStatus(false);
    for (int i : {0, 2}) {
      EXPECT_EQ(f->pane(i)->message, st.note) << "pane " << i;
      EXPECT_TRUE(f->grid->hasChannelNote(i)) << "pane " << i;
      EXPECT_EQ(f->pane(i)->dev, nullptr) << "pane " << i;
    }
    EXPECT_EQ(f->pane(1)->message, "");
    // Quit while they wait: they stay stored for the next start.
    f->grid->SaveRecentlyPlayStatus(true);
    const DbDevInfo row = storedRow("nvr1");
    EXPECT_EQ(row.playStatus, 9);
    EXPECT_STREQ(row.playStatusText, "02:3,0,1-5,2,0-");
  }

  // The NVR reported three channels: channel 3 starts in its pane, channel
  // 5 it no longer has. A cloud NVR's missing channel is not noted here.
  auto f = grid();
  nvr->devIsOnline = 0;
  f->grid->restoreLocalPlayStatus(false);
  nvr->devIsOnline = 1;
  nvr->channelCount = 3;
  DevInfoPtr ch3 = makeDevice("nvr1", DEV_KIND_LOCAL_NVR, 3);
  fitText(ch3->devId, "NVR1");
  registry.addDevInfo(DeviceRegistry::channelMapKey("nvr1", 3), ch3);
  f->grid->restoreDevicePlayStatus(nvr.get());
  EXPECT_EQ(f->pane(0)->dev, ch3.get());
  EXPECT_EQ(f->pane(0)->message, "");
  EXPECT_FALSE(f->grid->hasChannelNote(0));
  EXPECT_EQ(f->pane(2)->message, "The NVR no longer has this channel");

  // Deleted, the NVR leaves no pane waiting for it; nor does a stop of all.
  f->grid->clearChannelNotesOf({"nvr1"});
  EXPECT_EQ(f->pane(2)->message, "");
  EXPECT_FALSE(f->grid->hasChannelNote(2));
  // A device the user opens in a waiting pane takes it, note and all.
  f->grid->restoreDevicePlayStatus(nvr.get());
  ASSERT_TRUE(f->grid->hasChannelNote(2));
  f->pane(1)->startRealPlay(cam.get(), 0);  // pane 2 is the first free one
  DevInfoPtr other = makeDevice("cam2", DEV_KIND_LOCAL);
  f->grid->startPreview(other.get());
  ASSERT_EQ(f->pane(2)->dev, other.get());
  EXPECT_EQ(f->pane(2)->message, "");
  EXPECT_FALSE(f->grid->hasChannelNote(2));
  f->pane(2)->stopRealPlay(1);
  f->grid->restoreDevicePlayStatus(nvr.get());
  ASSERT_TRUE(f->grid->hasChannelNote(2));
  f->grid->stopAllPreview(QString(), 1);
  EXPECT_FALSE(f->grid->hasChannelNote(2));
  f->grid->SaveRecentlyPlayStatus(true);
  EXPECT_STREQ(storedRow("nvr1").playStatusText, "") << "a stop of all is no pane to keep";

  DevInfoPtr cloudNvr = addDevice("2002", "2002", DEV_KIND_CLOUD_NVR);
  cloudNvr->playStatus = 9;
  cloudNvr->playStatusText = "01:1,6,0-";
  f->grid->restoreDevicePlayStatus(cloudNvr.get());
  EXPECT_EQ(f->pane(6)->message, "");
  EXPECT_FALSE(f->grid->hasChannelNote(6));
}

}  // namespace
