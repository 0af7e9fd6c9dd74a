// The first hour of a new user, once in English and once in the client's
// default language (Chinese). Each step checks the program's state and a
// screenshot; a step that fails ends the journey there.
#include "journey_fixture.h"

namespace journey {

TEST_P(FirstHourJourney, FromEmptyDataRootToRestoredLiveView) {
  ASSERT_NO_FATAL_FAILURE(startOnEmptyDataRoot());
  ASSERT_NO_FATAL_FAILURE(logInLocalAdmin());
  ASSERT_NO_FATAL_FAILURE(seeLocalDevicesFoundOnTheLan());
  ASSERT_NO_FATAL_FAILURE(logInCloudByPassword());
  ASSERT_NO_FATAL_FAILURE(logInCloudByQrCode());
  ASSERT_NO_FATAL_FAILURE(seeDeviceTreeWithLocalAndCloudDevices());
  ASSERT_NO_FATAL_FAILURE(dragChannelOntoPaneAndSeeItPlay());
  ASSERT_NO_FATAL_FAILURE(switchToFourAndNinePanesAndPage());
  ASSERT_NO_FATAL_FAILURE(takeSnapshot());
  ASSERT_NO_FATAL_FAILURE(recordTwelveSeconds());
  ASSERT_NO_FATAL_FAILURE(recordChannelByStrategyForTwoFileLengths());
  ASSERT_NO_FATAL_FAILURE(playRecordingInLocalPlayback());
  ASSERT_NO_FATAL_FAILURE(playNvrChannelInDevicePlayback());
  ASSERT_NO_FATAL_FAILURE(steerPtz());
  ASSERT_NO_FATAL_FAILURE(addDeviceFoundByLanSearchInDeviceManagement());
  ASSERT_NO_FATAL_FAILURE(renameChannelAndSeeTheDeviceTitleFollow());
  ASSERT_NO_FATAL_FAILURE(upgradeCameraFirmwareInBatchMaintenance());
  ASSERT_NO_FATAL_FAILURE(lockAndUnlockScreen());
  ASSERT_NO_FATAL_FAILURE(chooseDirect3DRenderModeForTheNextStart());
  ASSERT_NO_FATAL_FAILURE(closeAndStartAgainWithLayoutRestored());
}

INSTANTIATE_TEST_SUITE_P(Languages, FirstHourJourney,
                         ::testing::Values(Language{"English", 1}, Language{"DefaultLanguage", 0}),
                         [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.name); });

}  // namespace journey
