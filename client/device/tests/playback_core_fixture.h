// The client core's playback module brought up for a test over a data folder
// of its own: its database, a fake device playback page and local replay
// page, the SDK layer and a device registry, then taken down again. The
// fixture's base is ::testing::Test or a fixture that adds cloudsim.
#pragma once

#include <QDate>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "device_test_support.h"
#include "orvalink/orvalink_cloud.h"

namespace dt {

template <class Base = ::testing::Test>
class PlaybackCoreFixture : public Base {
 protected:
  // From SetUp, under ASSERT_NO_FATAL_FAILURE.
  void startPlaybackCore() {
    ASSERT_TRUE(dataDir.isValid());
    g = Global::getInstance();
    g->setAppDir(dataDir.path().toStdString());
    ASSERT_EQ(cms_db_init(g->dbPath().c_str(), CMS_DB_MODE_CREATE), 0);
    g->setRecordWnd(&page);
    g->setLocalVideoReplayWnd(&localPage);
    g->init();
    ASSERT_EQ(OrvalinkImpl::getInstance()->init(), 0);
    DeviceHost::instance().setRegistry(&registry);
    today = QDate::currentDate().toString("yyyyMMdd").toStdString();
  }
  // From TearDown; a test signed in to the cloud signs out before the SDK's
  // clean-up.
  void stopPlaybackCore(bool signedInToCloud = false) {
    g->shutdown();
    OrvalinkImpl::getInstance()->uninit();
    g->setRecordWnd(nullptr);
    g->setLocalVideoReplayWnd(nullptr);
    if (signedInToCloud) OL_CloudLogout();
    OL_Cleanup();
    PlayManagement::getInstance()->stopAll();
    DeviceHost::instance().setRegistry(nullptr);
  }
  // From TearDown with a cloudsim base: the SDK's callbacks off and its work
  // stopped, the module down and signed out, cloudsim stopped and its seed
  // file gone.
  void stopCloudPlaybackCore() {
    OL_SetWatchDataCallBack(nullptr);
    OL_SetAuxResponseCallBack(nullptr);
    OL_StopAll();
    stopPlaybackCore(/*signedInToCloud=*/true);
    this->cloud.Stop();
    this->removeSeed();
  }

  QTemporaryDir dataDir;
  std::shared_ptr<Global> g;
  FakePage page, localPage;
  DeviceRegistry registry;
  std::string today;
};

}  // namespace dt
