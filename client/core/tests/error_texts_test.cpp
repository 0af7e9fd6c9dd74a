/*
 * Checks the exact wording shown for failed previews, data plan states and device restrictions.
 * The expected strings are spelled out in tables, except where a text holds a time, which is
 * worked out when the test runs. The tests call free functions with plain values or a hand-filled
 * ORV_DEV_INFO and share no state. The restriction texts lean on the play errors: a sleeping
 * device must give the same text as play code -304.
 */
#include "core/error_texts.h"

#include "core/dev_info.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

TEST(ErrorTexts, PlayErrorTable) {
  // Code -304 is left out because its text holds a time. Codes -101, -14, -8 and -7 share one
  // text, and a code without a text comes back as its number in brackets, also for 0 and positive
  // values.
  struct { int code; const char* text; } cases[] = {
      {-305, "The device has been restored from the factory. Please rebind it using the mobile client"},
      {-303, "Device busy, unable login"},
      {-302, "Device Offline"},
      {-301, "User or password error"},
      {-300, "Preview failed, unknown reasons"},
      {-119, "Response timeout"},
      {-114, "Unknown error please play again"},
      {-113, "The UPNP device authentication fails"},
      {-112, "The UPNP device fails to be connected"},
      {-111, "The P2P device authentication fails"},
      {-109, "Failed to log in to the P2P server"},
      {-108, "XML data error"},
      {-104, "Device locked"},
      {-103, "This device was not found"},
      {-102, "Network exception"},
      {-101, "The current number of previews is full"},
      {-14, "The current number of previews is full"},
      {-8, "The current number of previews is full"},
      {-7, "The current number of previews is full"},
      {-100, "Other errors[-100]"},
      {-13, "Other errors[-13]"},
      {-9, "Other errors[-9]"},
      {-6, "Other errors[-6]"},
      {0, "Other errors[0]"},
      {42, "Other errors[42]"},
  };
  for (const auto& c : cases) EXPECT_EQ(getPlayErrorText(c.code, 0), QString::fromUtf8(c.text)) << c.code;
}

TEST(ErrorTexts, LowPowerTimeIsLocalTime) {
  // The text depends on the machine's time zone: in a zone eight hours ahead of UTC, time 0 reads
  // 08:00:00. Converting here in the same way keeps the test independent of the zone.
  const QString expected = QDateTime::fromMSecsSinceEpoch(0).toLocalTime().toString("yyyy-MM-dd hh:mm:ss");
  EXPECT_EQ(getPlayErrorText(-304, 0),
            QString("The camera has entered a low power state at %1, and cannot be operated temporarily. "
                    "Please wait for charging")
                .arg(expected));
}

TEST(ErrorTexts, DataPlanRulesInOrder) {
  // The first two rows differ only in lifeFree. Remind 3 gives the package text when isBinder and
  // combo are 1, but the low-data text when both are 0, so the package rule outranks the remind
  // value. Remind 0 and 6 give an empty text.
  struct { int remind, isBinder, combo; bool lifeFree; const char* text; } cases[] = {
      {3, 1, 1, true, "Not activated for computer data plan"},
      {3, 1, 1, false, "The current package does not support kalmora client usage"},
      {1, 1, 0, false, "The traffic package is not activated. Activate the traffic package first"},
      {2, 0, 0, false, "The device is not activated. Contact the administrator to activate the device"},
      {3, 0, 0, false, "Insufficient remaining data of package (less than 300M)"},
      {4, 0, 0, false, "Less than 7 days left in package (less than 7 days)"},
      {5, 0, 0, false, "No in use data plan, please recharge before use"},
      {0, 0, 0, false, ""},
      {6, 0, 2, false, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(getDataPlanStatusText(c.remind, c.isBinder, c.combo, c.lifeFree), QString::fromUtf8(c.text));
}

TEST(ErrorTexts, RestrictionTexts) {
  EXPECT_EQ(getDriveRestrictionText(nullptr), "");
  ORV_DEV_INFO mains;
  // Value 2 blocks driving and intercom but leaves ptz free; 4 does the reverse for ptz and
  // driving.
  mains.FunctionLimt = 2;
  EXPECT_EQ(getDriveRestrictionText(&mains), "Device restriction driving function");
  EXPECT_EQ(getIntercomRestrictionText(&mains), "Device restriction intercom function");
  EXPECT_EQ(getPtzRestrictionText(&mains), "");
  mains.FunctionLimt = 4;
  EXPECT_EQ(getPtzRestrictionText(&mains), "Device restriction ptz function");
  EXPECT_EQ(getDriveRestrictionText(&mains), "");

  ORV_DEV_INFO battery;
  battery.feature = DEV_FEATURE_BATTERY;
  // 6 is 2 | 4, so all three functions are blocked at once, and the battery flag changes the
  // wording.
  battery.FunctionLimt = 6;
  EXPECT_EQ(getDriveRestrictionText(&battery),
            "The camera battery is low and driving is disabled. Please charge it and try again");
  EXPECT_EQ(getPtzRestrictionText(&battery),
            "The camera battery is low and ptz is disabled. Please charge it and try again");
  EXPECT_EQ(getIntercomRestrictionText(&battery),
            "The camera battery is low and intercom is disabled. Please charge it and try again");

  // No FunctionLimt is set here: the low power flag alone must block every function, and its text
  // replaces the battery wording.
  ORV_DEV_INFO sleeping;
  sleeping.feature = DEV_FEATURE_BATTERY | DEV_FEATURE_SUPER_LOW_POWER;
  sleeping.lastHeartTime = 1700000000000LL;
  const QString lowPower = getPlayErrorText(-304, sleeping.lastHeartTime);
  EXPECT_EQ(getLowPowerRestrictionText(&sleeping), lowPower);
  EXPECT_EQ(getDriveRestrictionText(&sleeping), lowPower);
  EXPECT_EQ(getPtzRestrictionText(&sleeping), lowPower);
  EXPECT_EQ(getIntercomRestrictionText(&sleeping), lowPower);
  // The battery flag without the low power flag gives no low power text.
  EXPECT_EQ(getLowPowerRestrictionText(&battery), "");
}

}  // namespace
