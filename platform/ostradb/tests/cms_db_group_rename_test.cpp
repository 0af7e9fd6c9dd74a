// Renaming a device group in one transaction.
#include "db_fixture.h"

using namespace dbtest;

namespace {

std::vector<DevGroupInfo> groups(const char* owner) {
  std::vector<DevGroupInfo> rows(16);
  int n = 16;
  EXPECT_EQ(cms_db_loadDeviceGroup(owner, rows.data(), &n), CMS_DB_OK);
  rows.resize(static_cast<size_t>(n));
  return rows;
}

std::vector<DbDevInfo> devices(const char* owner) {
  std::vector<DbDevInfo> rows(16);
  int n = 16;
  EXPECT_EQ(cms_db_getDevices(owner, rows.data(), &n, 0), CMS_DB_OK);
  rows.resize(static_cast<size_t>(n));
  return rows;
}

void storeGroupWithDevices(const char* owner, const std::string& g, int count) {
  DevGroupInfo row = group(g, 1, 1);
  ASSERT_EQ(cms_db_saveDeviceGroup(owner, &row, 1), CMS_DB_OK);
  std::vector<DbDevInfo> devs;
  for (int i = 0; i < count; ++i) {
    DbDevInfo d = device(g + "-cam" + std::to_string(i), "DV" + g + std::to_string(i));
    put(d.groupName, g);
    devs.push_back(d);
  }
  if (count > 0) ASSERT_EQ(cms_db_saveDevices(owner, devs.data(), count, 0), CMS_DB_OK);
}

}  // namespace

TEST_F(DbTest, RenameGroupMovesItsDevicesKeepingTheirPlayStateAndDropsTheOldRow) {
  storeGroupWithDevices("admin", "Garage", 2);
  storeGroupWithDevices("admin", "Yard", 1);
  ASSERT_EQ(cms_db_renameDeviceGroup("admin", "Garage", "Shed", 0), CMS_DB_OK);

  std::vector<std::string> names;
  for (const auto& g : groups("admin")) names.push_back(g.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Yard", "Shed"}));
  EXPECT_EQ(groups("admin")[1].isAllRecording, 1) << "the flags go with the name";
  int inShed = 0;
  for (const auto& d : devices("admin")) {
    if (std::string(d.groupName) == "Shed") {
      ++inShed;
      EXPECT_STREQ(d.playStatusText, "01:1,0,0-") << "the recently played state is kept";
      EXPECT_EQ(d.playStatus, 0x20003);
      EXPECT_STREQ(d.password, "pw") << "the sealed password is kept";
    }
  }
  EXPECT_EQ(inShed, 2);
}

TEST_F(DbTest, RenameGroupKeepingTheOldOneLeavesItEmptyWithoutFlags) {
  storeGroupWithDevices("admin", "Default", 1);
  ASSERT_EQ(cms_db_renameDeviceGroup("admin", "Default", "Main", 1), CMS_DB_OK);
  auto g = groups("admin");
  ASSERT_EQ(g.size(), 2u);
  EXPECT_STREQ(g[0].name, "Default");
  EXPECT_EQ(g[0].isAllRecording, 0);
  EXPECT_STREQ(g[1].name, "Main");
  EXPECT_STREQ(devices("admin")[0].groupName, "Main");
}

TEST_F(DbTest, RenameGroupRefusesAndChangesNothing) {
  storeGroupWithDevices("admin", "Garage", 1);
  storeGroupWithDevices("admin", "Yard", 0);
  struct Case {
    const char* from;
    const char* to;
    int rc;
  } cases[] = {
      {"Garage", "Yard", CMS_DB_ERR_DUPLICATE},
      {"Garage", "Garage", CMS_DB_ERR_PARAM},
      {"Garage", "", CMS_DB_ERR_PARAM},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cms_db_renameDeviceGroup("admin", c.from, c.to, 0), c.rc) << c.to;
    EXPECT_EQ(groups("admin").size(), 2u);
    EXPECT_STREQ(devices("admin")[0].groupName, "Garage");
  }
  // Another owner's rows are not touched.
  storeGroupWithDevices("bob", "Garage", 1);
  ASSERT_EQ(cms_db_renameDeviceGroup("admin", "Garage", "Shed", 0), CMS_DB_OK);
  EXPECT_STREQ(devices("bob")[0].groupName, "Garage");
  EXPECT_STREQ(groups("bob")[0].name, "Garage");
}
