// A removed device's drive-away manager lets go of its record (a pane may
// still hold the manager; it must never reach the freed record through it).
#include "hub_fixture.h"
#include "liveview/drive_away_manager.h"

namespace {

using HubDriveAway = HubTest;

TEST_F(HubDriveAway, RemovingAnNvrDetachesTheManagersOfItAndItsChannels) {
  DevInfoPtr nvr = addRecord("1002", DEV_KIND_CLOUD_NVR, 0, 2);
  DevInfoPtr ch = makeDevInfo();
  ch->type = DEV_KIND_CLOUD_NVR;
  ch->channelNo = 1;
  const QString k = DeviceRegistry::channelMapKey("1002", 1);
  fitText(ch->key, k.toUtf8());
  ASSERT_EQ(reg_->addDevInfo(k, ch), 0);
  DriveAwayManager* forNvr = DriveAwayManagement::getInstance()->getManager(nvr.get());
  DriveAwayManager* forChannel = DriveAwayManagement::getInstance()->getManager(ch.get());
  ASSERT_NE(forNvr, nullptr);
  ASSERT_NE(forChannel, nullptr);
  ASSERT_EQ(forChannel->device(), ch.get());
  ORV_DEV_INFO* own = nvr.get();
  nvr.reset();
  ch.reset();
  send(EVENT_DEVICES_REMOVED, payloadParam(own), 1);
  EXPECT_EQ(reg_->count(), 0);
  EXPECT_EQ(forNvr->device(), nullptr);
  EXPECT_EQ(forChannel->device(), nullptr);
  forNvr->releaseUser();
  forChannel->releaseUser();
}

}  // namespace
