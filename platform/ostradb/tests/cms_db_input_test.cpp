// Bad input: every refused call names its reason and changes nothing.
#include "db_fixture.h"

#include <functional>

using namespace dbtest;

namespace {

class BadInputTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    DbDevInfo d[2] = {device("192.168.1.20", "DV_1", "door", "pw1"), device("192.168.1.21", "DV_2", "yard", "pw2")};
    ASSERT_EQ(cms_db_saveDevices("alice", d, 2, 0), CMS_DB_OK);
    DevGroupInfo g = group("Default");
    ASSERT_EQ(cms_db_saveDeviceGroup("alice", &g, 1), CMS_DB_OK);
    DbChannelName c = channelName("alice", "NVR1", 1, "hall");
    ASSERT_EQ(cms_db_saveNVRChannelName(&c), CMS_DB_OK);
    DbUserInfo u[2] = {user("admin", "907315"), user("guest", "guest")};
    ASSERT_EQ(cms_db_saveUser(u, 2), CMS_DB_OK);
    RecordScheme r = scheme("Default Strategy");
    ASSERT_EQ(cms_db_saveRecordScheme("alice", &r, 1), CMS_DB_OK);
    DbSystemConfig cfg;
    std::memset(&cfg, 0, sizeof cfg);
    cfg.language = 1;
    ASSERT_EQ(cms_db_saveSystemConfig("admin", &cfg), CMS_DB_OK);
    ASSERT_EQ(cms_db_saveJsonData("SystemConfig", std::string("{\"a\":1}")), CMS_DB_OK);
    ASSERT_EQ(cms_db_saveSiotToken("tok"), CMS_DB_OK);
    ASSERT_EQ(cms_db_saveSiotClientId("cid"), CMS_DB_OK);
    before_ = snapshot();
  }

  // Everything the database holds, as the functions return it.
  std::string snapshot() {
    std::string out;
    auto add = [&](const void* p, size_t n) { out.append(static_cast<const char*>(p), n); };
    for (const auto& r : devices("alice")) add(&r, sizeof r);
    for (const auto& r : groups("alice")) add(&r, sizeof r);
    for (const auto& r : channelNames("alice", "NVR1")) add(&r, sizeof r);
    for (const auto& r : users()) add(&r, sizeof r);
    for (const auto& r : schemes("alice")) add(&r, sizeof r);
    DbSystemConfig cfg;
    std::memset(&cfg, 0, sizeof cfg);
    EXPECT_EQ(cms_db_getSystemConfig("admin", &cfg), CMS_DB_OK);
    add(&cfg, sizeof cfg);
    std::string json;
    EXPECT_EQ(cms_db_loadJsonData("SystemConfig", json), CMS_DB_OK);
    out += json;
    DbSiotTokenInfo info;
    EXPECT_EQ(cms_db_getSiotTokenInfo(&info), CMS_DB_OK);
    out += info.token;
    out += info.clientId;
    return out;
  }

  std::string before_;
};

struct Case {
  const char* name;
  int expected;
  std::function<int()> call;
};

template <size_t N>
void fill(char (&field)[N]) {
  std::memset(field, 'x', N);  // no terminator inside the field
}

}  // namespace

TEST_F(BadInputTest, EveryRefusedCallReturnsItsErrorAndLeavesTheDataAlone) {
  const std::string tooLongOwner(CMS_DB_MAX_OWNER + 1, 'o');
  const std::string tooLongToken(4096, 't');
  const std::string tooLongId(64, 'c');
  DbDevInfo good = device("192.168.1.99", "DV_9");
  DbDevInfo stored = device("192.168.1.20", "DV_1");
  int capacity = 16;
  std::vector<DbDevInfo> devBuf(16);
  std::vector<DevGroupInfo> groupBuf(16);
  std::vector<DbUserInfo> userBuf(16);
  std::vector<RecordScheme> schemeBuf(2);
  std::vector<DbChannelName> chanBuf(16);

  const std::vector<Case> cases = {
      // Null pointers and counts.
      {"getDevices null owner", CMS_DB_ERR_PARAM, [&] { return cms_db_getDevices(nullptr, devBuf.data(), &capacity, 0); }},
      {"getDevices null count", CMS_DB_ERR_PARAM, [&] { return cms_db_getDevices("alice", devBuf.data(), nullptr, 0); }},
      {"getDevices null rows", CMS_DB_ERR_PARAM, [&] { int n = 4; return cms_db_getDevices("alice", nullptr, &n, 0); }},
      {"getDevices negative capacity", CMS_DB_ERR_PARAM, [&] { int n = -1; return cms_db_getDevices("alice", devBuf.data(), &n, 0); }},
      {"getDevices reserved flag", CMS_DB_ERR_PARAM, [&] { int n = 16; return cms_db_getDevices("alice", devBuf.data(), &n, 1); }},
      {"saveDevices null rows", CMS_DB_ERR_PARAM, [&] { return cms_db_saveDevices("alice", nullptr, 1, 0); }},
      {"saveDevices negative count", CMS_DB_ERR_PARAM, [&] { return cms_db_saveDevices("alice", &good, -1, 0); }},
      {"saveDevices reserved flag", CMS_DB_ERR_PARAM, [&] { return cms_db_saveDevices("alice", &good, 1, 2); }},
      {"modifyDevice null new row", CMS_DB_ERR_PARAM, [&] { return cms_db_modifyDevice("alice", &stored, nullptr, 0); }},
      {"delDevices null rows", CMS_DB_ERR_PARAM, [&] { return cms_db_delDevices("alice", nullptr, 3); }},
      {"loadDeviceGroup null count", CMS_DB_ERR_PARAM, [&] { return cms_db_loadDeviceGroup("alice", groupBuf.data(), nullptr); }},
      {"saveDeviceGroup null rows", CMS_DB_ERR_PARAM, [&] { return cms_db_saveDeviceGroup("alice", nullptr, 1); }},
      {"removeDeviceGroup null name", CMS_DB_ERR_PARAM, [&] { return cms_db_removeDeviceGroup("alice", nullptr); }},
      {"getNVRChannelName null devId", CMS_DB_ERR_PARAM, [&] { int n = 16; return cms_db_getNVRChannelName("alice", nullptr, chanBuf.data(), &n); }},
      {"saveNVRChannelName null", CMS_DB_ERR_PARAM, [&] { return cms_db_saveNVRChannelName(nullptr); }},
      {"loadUser null count", CMS_DB_ERR_PARAM, [&] { return cms_db_loadUser(userBuf.data(), nullptr); }},
      {"saveUser null rows", CMS_DB_ERR_PARAM, [&] { return cms_db_saveUser(nullptr, 1); }},
      {"delUser null", CMS_DB_ERR_PARAM, [&] { return cms_db_delUser(nullptr); }},
      {"checkUser null password", CMS_DB_ERR_PARAM, [&] { return cms_db_checkUser("admin", nullptr); }},
      {"getRecordScheme null rows", CMS_DB_ERR_PARAM, [&] { int n = 2; return cms_db_getRecordScheme("alice", nullptr, &n); }},
      {"saveRecordScheme null rows", CMS_DB_ERR_PARAM, [&] { return cms_db_saveRecordScheme("alice", nullptr, 1); }},
      {"getSystemConfig null out", CMS_DB_ERR_PARAM, [&] { return cms_db_getSystemConfig("admin", nullptr); }},
      {"saveSystemConfig null user", CMS_DB_ERR_PARAM, [&] { DbSystemConfig c{}; return cms_db_saveSystemConfig(nullptr, &c); }},
      {"saveSiotToken null", CMS_DB_ERR_PARAM, [&] { return cms_db_saveSiotToken(nullptr); }},
      {"getSiotTokenInfo null", CMS_DB_ERR_PARAM, [&] { return cms_db_getSiotTokenInfo(nullptr); }},
      {"init null path", CMS_DB_ERR_PARAM, [&] { return cms_db_init(nullptr, 1); }},
      {"init unknown mode", CMS_DB_ERR_PARAM, [&] { return cms_db_init(dbPath_.c_str(), 2); }},

      // Over-long keys and fields: refused, never cut.
      {"owner too long", CMS_DB_ERR_TOO_LONG, [&] { return cms_db_saveDevices(tooLongOwner.c_str(), &good, 1, 0); }},
      {"owner too long in read", CMS_DB_ERR_TOO_LONG, [&] { int n = 16; return cms_db_getDevices(tooLongOwner.c_str(), devBuf.data(), &n, 0); }},
      {"device key without terminator", CMS_DB_ERR_TOO_LONG, [&] { DbDevInfo d = good; fill(d.key); return cms_db_saveDevices("alice", &d, 1, 0); }},
      {"device password without terminator", CMS_DB_ERR_TOO_LONG, [&] { DbDevInfo d = good; fill(d.password); return cms_db_saveDevices("alice", &d, 1, 0); }},
      {"device play text without terminator", CMS_DB_ERR_TOO_LONG, [&] { DbDevInfo d = good; fill(d.playStatusText); return cms_db_saveDevices("alice", &d, 1, 0); }},
      {"device without key", CMS_DB_ERR_PARAM, [&] { DbDevInfo d = good; put(d.key, ""); return cms_db_saveDevices("alice", &d, 1, 0); }},
      {"modify to a password without terminator", CMS_DB_ERR_TOO_LONG, [&] { DbDevInfo d = stored; fill(d.password); return cms_db_modifyDevice("alice", &stored, &d, 0); }},
      {"group name without terminator", CMS_DB_ERR_TOO_LONG, [&] { DevGroupInfo g = group("x"); fill(g.name); return cms_db_saveDeviceGroup("alice", &g, 1); }},
      {"group without name", CMS_DB_ERR_PARAM, [&] { DevGroupInfo g = group(""); return cms_db_saveDeviceGroup("alice", &g, 1); }},
      {"channel name without terminator", CMS_DB_ERR_TOO_LONG, [&] { DbChannelName c = channelName("alice", "NVR1", 1, "x"); fill(c.name); return cms_db_saveNVRChannelName(&c); }},
      {"channel number 0", CMS_DB_ERR_PARAM, [&] { DbChannelName c = channelName("alice", "NVR1", 0, "x"); return cms_db_saveNVRChannelName(&c); }},
      {"user password without terminator", CMS_DB_ERR_TOO_LONG, [&] { DbUserInfo u = user("admin", ""); fill(u.password); return cms_db_saveUser(&u, 1); }},
      {"user name without terminator", CMS_DB_ERR_TOO_LONG, [&] { DbUserInfo u = user("", "p"); fill(u.name); return cms_db_saveUser(&u, 1); }},
      {"user without name", CMS_DB_ERR_PARAM, [&] { DbUserInfo u = user("", "p"); return cms_db_saveUser(&u, 1); }},
      {"check a password longer than the field", CMS_DB_ERR_MISMATCH, [&] { return cms_db_checkUser("admin", "907315-and-then-much-more-text-x"); }},
      {"scheme name without terminator", CMS_DB_ERR_TOO_LONG, [&] { RecordScheme r = scheme("x"); fill(r.schName); return cms_db_saveRecordScheme("alice", &r, 1); }},
      {"scheme path without terminator", CMS_DB_ERR_TOO_LONG, [&] { RecordScheme r = scheme("x"); fill(r.szStoragePath[31]); return cms_db_saveRecordScheme("alice", &r, 1); }},
      {"scheme device count 257", CMS_DB_ERR_PARAM, [&] { RecordScheme r = scheme("x"); r.iDevCount = 257; return cms_db_saveRecordScheme("alice", &r, 1); }},
      {"scheme span count 9", CMS_DB_ERR_PARAM, [&] { RecordScheme r = scheme("x"); r.weekSchedule[6].iSpanCount = 9; return cms_db_saveRecordScheme("alice", &r, 1); }},
      {"config path without terminator", CMS_DB_ERR_TOO_LONG, [&] { DbSystemConfig c{}; fill(c.recordPath); return cms_db_saveSystemConfig("admin", &c); }},
      {"config last user without terminator", CMS_DB_ERR_TOO_LONG, [&] { DbSystemConfig c{}; fill(c.lastUser); return cms_db_saveSystemConfig("admin", &c); }},
      {"token too long", CMS_DB_ERR_TOO_LONG, [&] { return cms_db_saveSiotToken(tooLongToken.c_str()); }},
      {"client id too long", CMS_DB_ERR_TOO_LONG, [&] { return cms_db_saveSiotClientId(tooLongId.c_str()); }},
      {"json empty key", CMS_DB_ERR_PARAM, [&] { return static_cast<int>(cms_db_saveJsonData("", "{}")); }},
      {"json key too long", CMS_DB_ERR_TOO_LONG, [&] { return static_cast<int>(cms_db_saveJsonData(std::string(256, 'k'), "{}")); }},

      // Unknown keys.
      {"json unknown key", CMS_DB_ERR_NOT_FOUND, [&] { std::string t = "kept"; long rc = cms_db_loadJsonData("NoSuchDocument", t); return t == "kept" ? static_cast<int>(rc) : 99; }},
      {"config unknown user", CMS_DB_ERR_NOT_FOUND, [&] { DbSystemConfig c; std::memset(&c, 0x5A, sizeof c); int rc = cms_db_getSystemConfig("nobody", &c); return c.language == 0x5A5A5A5A ? rc : 99; }},
      {"modify an unknown row", CMS_DB_ERR_NOT_FOUND, [&] { DbDevInfo s = device("192.168.1.20", "DV_other"); return cms_db_modifyDevice("alice", &s, &good, 0); }},
      {"modify onto another row", CMS_DB_ERR_DUPLICATE, [&] { DbDevInfo n = device("192.168.1.21", "DV_2", "clash"); return cms_db_modifyDevice("alice", &stored, &n, 0); }},
      {"save a user with an unknown id", CMS_DB_ERR_NOT_FOUND, [&] { DbUserInfo u = user("newbie", "p"); u.id = 4242; return cms_db_saveUser(&u, 1); }},
      {"rename a user onto another", CMS_DB_ERR_DUPLICATE, [&] { DbUserInfo u = users()[1]; put(u.name, "admin"); return cms_db_saveUser(&u, 1); }},
      {"check an unknown user", CMS_DB_ERR_NOT_FOUND, [&] { return cms_db_checkUser("nobody", "907315"); }},
      {"check a name longer than the field", CMS_DB_ERR_NOT_FOUND, [&] { return cms_db_checkUser(std::string(40, 'a').c_str(), "x"); }},
      {"check a wrong password", CMS_DB_ERR_MISMATCH, [&] { return cms_db_checkUser("admin", "907314"); }},
      {"attach while another database is open", CMS_DB_ERR_OTHER_OPEN, [&] { std::string other = dir_ + "/Other.db"; return cms_db_init(other.c_str(), CMS_DB_MODE_ATTACH); }},
      {"attach a missing file", CMS_DB_ERR_OTHER_OPEN, [&] { std::string other = dir_ + "/Missing.db"; return cms_db_init(other.c_str(), CMS_DB_MODE_ATTACH); }},
      {"create in a missing folder", CMS_DB_ERR_IO, [&] { std::string other = dir_ + "/no/such/Kalmora.db"; return cms_db_init(other.c_str(), CMS_DB_MODE_CREATE); }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(), c.expected) << c.name;
    EXPECT_EQ(snapshot(), before_) << "changed by: " << c.name;
  }
}

TEST_F(BadInputTest, AFailedReadReportsNoRows) {
  std::vector<DbDevInfo> buf(4);
  int count = 4;
  ASSERT_EQ(cms_db_getDevices("alice", buf.data(), &count, 7), CMS_DB_ERR_PARAM);
  EXPECT_EQ(count, 0);
  count = 4;
  cms_db_uninit();
  EXPECT_EQ(cms_db_getDevices("alice", buf.data(), &count, 0), CMS_DB_ERR_NOT_OPEN);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(cms_db_saveJsonData("k", "v"), CMS_DB_ERR_NOT_OPEN);
  EXPECT_EQ(cms_db_checkUser("admin", "907315"), CMS_DB_ERR_NOT_OPEN);
  ASSERT_EQ(cms_db_init(dbPath_.c_str(), CMS_DB_MODE_ATTACH), CMS_DB_OK);
  EXPECT_EQ(snapshot(), before_);
}

TEST_F(BadInputTest, OneMalformedRowRefusesTheWholeBatch) {
  DbDevInfo batch[3] = {device("192.168.1.50", "DV_50"), device("192.168.1.51", "DV_51"),
                        device("192.168.1.52", "DV_52")};
  fill(batch[1].password);  // a password longer than its field
  ASSERT_EQ(cms_db_saveDevices("alice", batch, 3, 0), CMS_DB_ERR_TOO_LONG);
  EXPECT_EQ(batch[0].status, CMS_DB_ERR_ABORTED);
  EXPECT_EQ(batch[1].status, CMS_DB_ERR_TOO_LONG);
  EXPECT_EQ(batch[2].status, CMS_DB_ERR_ABORTED);
  EXPECT_EQ(snapshot(), before_);

  // Deleting with one malformed row deletes nothing either.
  DbDevInfo del[2] = {device("192.168.1.20", "DV_1"), device("x", "y")};
  fill(del[1].devId);
  EXPECT_EQ(cms_db_delDevices("alice", del, 2), CMS_DB_ERR_TOO_LONG);
  EXPECT_EQ(snapshot(), before_);
}
