// cloudsim's REST side as a program: the committed demo seed, the envelopes
// and 401s, paging, form decoding, the firmware update server with its file
// (byte ranges) and the application upgrade offer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "cloudsim/testing/cloudsim_process.h"
#include "testenv/temp_path.h"

namespace {

// Runs the cloud program on a seed file and checks what it answers over HTTP. The first two tests
// start their own process, one from the committed demo seed and one from the seed text inside the
// run script; the others use a fixture with one account and 150 numbered devices. A typical test
// logs in, sends the token as a bearer header and reads "code" and "data" from the JSON envelope.
// Paths under "/_control" change or show the server's state in between. Tokens belong to the
// running process, so a restart loses them unless they are handed over.
QJsonObject json(const std::string& body) { return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object(); }

// The login takes the password as SHA-256 in hex, while the seeds hold it in plain text.
std::string sha(const std::string& s) {
  return QCryptographicHash::hash(QByteArray::fromStdString(s), QCryptographicHash::Sha256).toHex().toStdString();
}

TEST(CloudRest, TheDemoSeedServesItsAccountAndDevices) {
  cloudsim_testing::CloudSimProcess cloud;
  std::string error;
  ASSERT_TRUE(cloud.Start(&error, {"--seed", std::string(KALMORA_SOURCE_DIR) + "/tools/cloudsim/seeds/demo.json"}))
      << error;
  // "%40" is the '@' of the user name in form encoding.
  const auto tok = cloud.Post("/kalmora-member-auth/oauth/token",
                              "grant_type=kalmora_password&username=demo%40kalmora.test&password=" + sha("demo1234"),
                              "application/x-www-form-urlencoded");
  const QJsonObject t = json(tok.body);
  ASSERT_EQ(t.value("code").toInt(), 200) << tok.body;
  const std::string bearer = "Authorization: Bearer " + t.value("access_token").toString().toStdString();
  auto get = [&](const std::string& path) {
    return json(cloudsim_testing::Request("GET", cloud.Url(path), "", "application/json", 5000, {bearer}).body);
  };
  const QJsonObject list = get("/kalmora-member-device/device/list?current=1&size=100");
  EXPECT_EQ(list.value("code").toInt(), 200);
  const QJsonObject data = list.value("data").toObject();
  // The demo seed may grow beyond two devices, but the single page expected next holds only up to
  // the 100 records asked for.
  EXPECT_GE(data.value("records").toArray().size(), 2);
  EXPECT_EQ(data.value("pages").toInt(), 1);
  EXPECT_TRUE(data.value("records").toArray().at(0).toObject().value("devId").isDouble());
  EXPECT_EQ(get("/kalmora-client/user/info?refreshServer=1").value("data").toObject().value("userName").toString(),
            "demo@kalmora.test");
  EXPECT_TRUE(get("/kalmora-member-device/device/group/list").value("data").isArray());
  // The id is a JSON number and so a double. Format 'f' without decimals keeps all its digits,
  // where the default would turn 1234567 into 1.23457e+06.
  const QJsonObject dir = get("/kalmora-relay/relay/device/address?devId=" +
                              QString::number(data.value("records").toArray().at(0).toObject().value("devId").toDouble(),
                                              'f', 0)
                                  .toStdString());
  EXPECT_EQ(dir.value("code").toInt(), 200);
  EXPECT_EQ(dir.value("data").toObject().value("host").toString(), "127.0.0.1");
}

// The seed the demo script writes: the account owns every device it lists,
// so the client may play them ("isBinder" 1, as in the committed demo seed).
TEST(CloudRest, TheDemoScriptSeedMakesTheAccountOwnerOfItsDevices) {
  // The seed is taken from the script itself and not from a copy, so a change made there is tested
  // here.
  std::ifstream script(std::string(KALMORA_SOURCE_DIR) + "/scripts/run.sh");
  ASSERT_TRUE(script.good());
  std::string line, seed;
  bool inSeed = false;
  while (std::getline(script, line)) {
    // This must match the line that opens the here-document. If that line is reworded, nothing is
    // collected and the check for an empty seed reports it.
    if (!inSeed && line.find("cloud-seed.json\" <<EOF") != std::string::npos) {
      inSeed = true;
    } else if (inSeed && line == "EOF") {
      break;
    } else if (inSeed) {
      // getline removes the line end, so it is put back.
      seed += line + "\n";
    }
  }
  ASSERT_FALSE(seed.empty()) << "the script writes its cloud seed with a here-document";
  // The script's shell variables, as the script fills them.
  const std::vector<std::pair<std::string, std::string>> vars = {
      {"$ACCOUNT_PASSWORD", "seed-pass"}, {"$ACCOUNT", "demo@example.com"}, {"$DEVICE_PASSWORD", "dev-pass"},
      {"$CAM_PORT", "19001"},            {"$NVR_PORT", "19002"},           {"$BAT_PORT", "19003"},
      {"$SIM_CONTROL_PORT", "19004"}};
  for (const auto& v : vars)
    for (size_t at; (at = seed.find(v.first)) != std::string::npos;) seed.replace(at, v.first.size(), v.second);
  // A variable added to the script but not to the list above stops the test here, with the seed
  // printed.
  ASSERT_EQ(seed.find('$'), std::string::npos) << seed;
  std::string pathPath = testenv::tempPath("cloudsim-script-seed-XXXXXX");
  // mkstemp writes the final name over the X characters, so it needs the string's own buffer, and
  // pathPath has to live as long as path is used.
  char* path = &pathPath[0];
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, seed.data(), seed.size()), static_cast<ssize_t>(seed.size()));
  ::close(fd);
  cloudsim_testing::CloudSimProcess cloud;
  std::string error;
  // The result is kept and checked only after the unlink. An assertion here would leave the test
  // at once and the file with it.
  const bool started = cloud.Start(&error, {"--seed", path});
  ::unlink(path);
  ASSERT_TRUE(started) << error;
  const auto tok = cloud.Post("/kalmora-member-auth/oauth/token",
                              "grant_type=kalmora_password&username=demo%40example.com&password=" + sha("seed-pass"),
                              "application/x-www-form-urlencoded");
  const QJsonObject t = json(tok.body);
  ASSERT_EQ(t.value("code").toInt(), 200) << tok.body;
  const std::string bearer = "Authorization: Bearer " + t.value("access_token").toString().toStdString();
  const QJsonObject list = json(cloudsim_testing::Request("GET", cloud.Url("/kalmora-member-device/device/list?current=1&size=100"),
                                                          "", "application/json", 5000, {bearer})
                                    .body);
  const QJsonArray records = list.value("data").toObject().value("records").toArray();
  ASSERT_EQ(records.size(), 3);
  for (const QJsonValue& r : records) {
    const QJsonObject d = r.toObject();
    // A missing "isBinder" reads as 0, so it fails just like a wrong value.
    EXPECT_EQ(d.value("isBinder").toInt(), 1) << d.value("devName").toString().toStdString();
  }
}

// Every test has a process of its own, so counts of sessions, codes and events start from nothing.
class CloudRestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    seed = testenv::tempPath("rest-seed-" + std::to_string(::getpid()) + ".json");
    // The user name has both a space and a plus, the two characters that form decoding can mix up.
    // The stream closes at the end of the statement, so the file is complete before the start.
    std::ofstream(seed) << R"({"accounts":[{"userId":"7","userName":"a b+c","password":"p"}],
      "devices":[)" + devices() + R"(],
      "firmware":[{"deviceIdentify":"IPC-A1","version":"V2","file":"fw/ipc a1.bin","content":"0123456789"}],
      "appUpgrade":{"version":"1.1","versionCode":7,"content":"setup"}})";
    std::string error;
    ASSERT_TRUE(cloud.Start(&error, {"--seed", seed})) << error;
  }
  void TearDown() override {
    cloud.Stop();
    std::remove(seed.c_str());
  }
  // Gives the ids 100 to 249, with a comma before each object but the first. The paging tests rely
  // on this: the record at index i has the id 100 + i.
  static std::string devices() {
    std::string d;
    for (int i = 0; i < 150; ++i) d += std::string(i ? "," : "") + "{\"devId\":" + std::to_string(100 + i) + "}";
    return d;
  }
  // Each call opens a new session. A refused login gives an empty string and no failure of its
  // own, so a test that depends on the token should check it.
  std::string login() {
    // "a b+c" as a form value: the space as '+', the plus encoded.
    const auto r = cloud.Post("/kalmora-member-auth/oauth/token",
                              "grant_type=kalmora_password&username=a+b%2Bc&password=" + sha("p"),
                              "application/x-www-form-urlencoded");
    return json(r.body).value("access_token").toString().toStdString();
  }
  cloudsim_testing::CloudSimProcess cloud;
  std::string seed;
};

TEST_F(CloudRestTest, BusinessCallsNeedAValidBearerToken) {
  const std::string path = "/kalmora-member-device/device/list?current=1&size=100";
  auto none = cloud.Get(path);
  EXPECT_EQ(none.status, 401);
  // The refusal shows twice, as the HTTP status and as the code in the envelope.
  EXPECT_EQ(json(none.body).value("code").toInt(), 401);
  auto forged = cloudsim_testing::Request("GET", cloud.Url(path), "", "application/json", 5000,
                                          {"Authorization: Bearer forged"});
  EXPECT_EQ(forged.status, 401);
  const std::string token = login();
  ASSERT_FALSE(token.empty());
  auto ok = cloudsim_testing::Request("GET", cloud.Url(path), "", "application/json", 5000,
                                      {"Authorization: Bearer " + token});
  EXPECT_EQ(ok.status, 200);
  // The same token has just been accepted, so the 401 that follows can only come from its expiry.
  cloud.Post("/_control/tokens/expire", "{}");
  auto expired = cloudsim_testing::Request("GET", cloud.Url(path), "", "application/json", 5000,
                                           {"Authorization: Bearer " + token});
  EXPECT_EQ(expired.status, 401);
}

// A long-running cloud forgets what has expired instead of keeping every
// session and QR code it ever issued.
TEST_F(CloudRestTest, ExpiredSessionsAndQrCodesAreForgotten) {
  // Three logins of one account make three sessions; a later one does not replace an earlier one.
  for (int i = 0; i < 3; ++i) ASSERT_FALSE(login().empty());
  for (int i = 0; i < 2; ++i) EXPECT_EQ(cloud.Get("/kalmora-client/scan/login/qr_code").status, 200);
  QJsonObject state = json(cloud.Get("/_control/cloud").body);
  EXPECT_EQ(state.value("sessionsKept").toInt(), 3);
  EXPECT_EQ(state.value("qr").toArray().size(), 2);
  cloud.Post("/_control/tokens/expire", "{}");
  // One new login and one new QR code follow the expiry. The counts then drop from 3 and 2 to 1
  // each, so only the new ones are still held.
  ASSERT_FALSE(login().empty());
  EXPECT_EQ(cloud.Get("/kalmora-client/scan/login/qr_code").status, 200);
  state = json(cloud.Get("/_control/cloud").body);
  EXPECT_EQ(state.value("sessions").toInt(), 1);
  EXPECT_EQ(state.value("sessionsKept").toInt(), 1);
  EXPECT_EQ(state.value("qr").toArray().size(), 1);
}

TEST_F(CloudRestTest, TheDeviceListIsPagedBy100) {
  const std::string h = "Authorization: Bearer " + login();
  auto page = [&](const std::string& q) {
    return json(cloudsim_testing::Request("GET", cloud.Url("/kalmora-member-device/device/list?" + q), "",
                                          "application/json", 5000, {h})
                    .body);
  };
  QJsonObject p1 = page("current=1&size=100").value("data").toObject();
  EXPECT_EQ(p1.value("records").toArray().size(), 100);
  // 150 devices in pages of 100 make two pages, the second with 50 records.
  EXPECT_EQ(p1.value("pages").toInt(), 2);
  EXPECT_EQ(p1.value("total").toInt(), 150);
  QJsonObject p2 = page("current=2&size=100").value("data").toObject();
  EXPECT_EQ(p2.value("records").toArray().size(), 50);
  // The second page begins at index 100, which is the id 100 + 100 = 200.
  EXPECT_EQ(p2.value("records").toArray().at(0).toObject().value("devId").toInt(), 200);
  // A page past the end is an empty list, not an error. Page 0 and a size of 500 are refused with
  // code 400.
  EXPECT_EQ(page("current=3&size=100").value("data").toObject().value("records").toArray().size(), 0);
  EXPECT_EQ(page("current=0&size=100").value("code").toInt(), 400);
  EXPECT_EQ(page("current=1&size=500").value("code").toInt(), 400);
}

// Devices going online and offline by the control interface: the list
// tells the state, and the account's online events give each change once,
// in order, a hundred at most an answer, from the cursor a session starts at.
TEST_F(CloudRestTest, OnlineChangesAreTheAccountsEventsFromItsCursor) {
  const std::string h = "Authorization: Bearer " + login();
  // The query is appended as it is, with its own '?', so an empty string asks without a cursor.
  auto events = [&](const std::string& q) {
    return json(cloudsim_testing::Request("GET", cloud.Url("/kalmora-member-device/device/online/events" + q), "",
                                          "application/json", 5000, {h})
                    .body);
  };
  // Without "since" the answer holds no events, only the position in "next" from which later
  // changes are read.
  const QJsonObject start = events("");
  EXPECT_EQ(start.value("code").toInt(), 200);
  EXPECT_TRUE(start.value("data").toObject().value("events").toArray().isEmpty());
  // JSON numbers are doubles in Qt, exact up to 2^53. Reading the cursor with toInt would give 0
  // once it no longer fits an int.
  const qint64 cursor = static_cast<qint64>(start.value("data").toObject().value("next").toDouble());
  // 120 changes are more than the 100 one answer may hold, so the rest must come with a second
  // request.
  for (int i = 0; i < 120; ++i)
    ASSERT_EQ(cloud.Post("/_control/device/online", "{\"devId\":" + std::to_string(100 + i) + ",\"online\":1}").status,
              200);
  // No change: no event.
  EXPECT_FALSE(json(cloud.Post("/_control/device/online", R"({"devId":"100","online":1})").body)
                   .value("changed")
                   .toBool());
  const QJsonObject first = events("?since=" + std::to_string(cursor)).value("data").toObject();
  const QJsonArray page1 = first.value("events").toArray();
  ASSERT_EQ(page1.size(), 100);
  EXPECT_EQ(page1.at(0).toObject().value("devId").toString(), "100");
  EXPECT_EQ(page1.at(0).toObject().value("online").toInt(), 1);
  const qint64 next = static_cast<qint64>(first.value("next").toDouble());
  // Going on from "next" gives the remaining 20 without repeating or losing one. The last is the
  // 120th device, 100 + 119 = 219.
  const QJsonArray page2 =
      events("?since=" + std::to_string(next)).value("data").toObject().value("events").toArray();
  ASSERT_EQ(page2.size(), 20);
  EXPECT_EQ(page2.at(19).toObject().value("devId").toString(), "219");
  // A cursor that is not a number is refused and not taken as the beginning.
  EXPECT_EQ(events("?since=abc").value("code").toInt(), 400);
  EXPECT_EQ(cloudsim_testing::Request("GET", cloud.Url("/kalmora-member-device/device/online/events"), "",
                                      "application/json", 5000, {})
                .status,
            401);
  const QJsonObject list = json(cloudsim_testing::Request("GET", cloud.Url("/kalmora-member-device/device/list?current=1&size=1"),
                                                          "", "application/json", 5000, {h})
                                    .body);
  EXPECT_EQ(list.value("data").toObject().value("records").toArray().at(0).toObject().value("devIsOnline").toInt(), 1);
  // In turn: no "online", a value other than 0 or 1, no device id, and a body that is not JSON. A
  // well-formed request for an unknown device gets 404 instead.
  for (const char* bad : {R"({"devId":"100"})", R"({"devId":"100","online":2})", R"({"online":1})", "not json"})
    EXPECT_EQ(cloud.Post("/_control/device/online", bad).status, 400) << bad;
  EXPECT_EQ(cloud.Post("/_control/device/online", R"({"devId":"999","online":0})").status, 404);
}

// A cloud that pages by fewer records than asked: its own pages, page count
// and size, the total unchanged.
TEST_F(CloudRestTest, TheDeviceListPagedByFewerThanAsked) {
  // The whole state is read, one field added and everything written back, so the account and the
  // 150 devices stay as seeded.
  QJsonObject state = json(cloud.Get("/_control/state").body);
  state.insert("listPageLimit", 40);
  ASSERT_EQ(cloud.Put("/_control/state", QJsonDocument(state).toJson(QJsonDocument::Compact).toStdString()).status,
            200);
  const std::string h = "Authorization: Bearer " + login();
  auto page = [&](int current) {
    return json(cloudsim_testing::Request(
                    "GET",
                    cloud.Url("/kalmora-member-device/device/list?current=" + std::to_string(current) + "&size=100"),
                    "", "application/json", 5000, {h})
                    .body)
        .value("data")
        .toObject();
  };
  const QJsonObject p1 = page(1);
  EXPECT_EQ(p1.value("records").toArray().size(), 40);
  // 150 devices in pages of 40 make 4 pages. Three full ones hold 120, so the last has 30 and
  // begins with the id 100 + 120 = 220.
  EXPECT_EQ(p1.value("pages").toInt(), 4);
  // The answer names the size really used, not the 100 asked for. A client that counted with its
  // own size would skip records.
  EXPECT_EQ(p1.value("size").toInt(), 40);
  EXPECT_EQ(p1.value("total").toInt(), 150);
  const QJsonArray last = page(4).value("records").toArray();
  ASSERT_EQ(last.size(), 30);
  EXPECT_EQ(last.at(0).toObject().value("devId").toInt(), 220);
  EXPECT_TRUE(page(5).value("records").toArray().isEmpty());
}

// A script entry with query items answers only the requests that carry them
// (the second page of a list), and one with a malformed "query" is refused.
TEST_F(CloudRestTest, AScriptWithQueryItemsAnswersOnlyThoseRequests) {
  const std::string h = "Authorization: Bearer " + login();
  // "times" of -1 keeps the entry in use however often it has answered, which the repeated
  // requests for page 2 check.
  ASSERT_EQ(cloud.Post("/_control/script", R"({"method":"GET","path":"/kalmora-member-device/device/list",
      "query":{"current":"2"},"times":-1,"status":500,"json":{"code":500,"msg":"busy"}})")
                .status,
            200);
  auto status = [&](const std::string& q) {
    return cloudsim_testing::Request("GET", cloud.Url("/kalmora-member-device/device/list?" + q), "",
                                     "application/json", 5000, {h})
        .status;
  };
  // Pages 1 and 3 do not match the entry, so the ordinary device list answers them.
  EXPECT_EQ(status("current=1&size=100"), 200);
  EXPECT_EQ(status("current=2&size=100"), 500);
  EXPECT_EQ(status("size=100&current=2"), 500) << "the items in any order";
  EXPECT_EQ(status("current=2&size=100"), 500) << "every time";
  EXPECT_EQ(status("current=3&size=100"), 200);
  // "query" has to be an object whose values are strings: the first entry gives a string, the
  // second a number.
  for (const char* bad : {R"({"path":"/x","query":"current=2"})", R"({"path":"/x","query":{"current":2}})"})
    EXPECT_EQ(cloud.Post("/_control/script", bad).status, 400) << bad;
}

// The sessions a cloud gave out, handed to the cloud started in its place,
// are its sessions: a client signed in before an outage goes on after it.
TEST_F(CloudRestTest, SessionsHandedToACloudStartedAgainStandThere) {
  const std::string token = login();
  const std::string path = "/kalmora-member-device/device/list?current=1&size=100";
  // The sessions have to be fetched before the stop, because the process takes them with it.
  const std::string sessions = cloud.Get("/_control/sessions").body;
  // The second process gets the same port, so it stands at the address the client already knows.
  const int port = cloud.port();
  cloud.Stop();
  std::string error;
  ASSERT_TRUE(cloud.Start(&error, {"--seed", seed, "--port", std::to_string(port)})) << error;
  auto list = [&] {
    return cloudsim_testing::Request("GET", cloud.Url(path), "", "application/json", 5000,
                                     {"Authorization: Bearer " + token})
        .status;
  };
  // This 401 proves that the seed brings no session along, so the 200 further down is owed to the
  // hand-over alone.
  EXPECT_EQ(list(), 401) << "a new cloud knows no session";
  EXPECT_EQ(cloud.Put("/_control/sessions", "[]").status, 400);
  ASSERT_EQ(cloud.Put("/_control/sessions", sessions).status, 200);
  EXPECT_EQ(list(), 200);
  const QJsonObject kept = json(cloud.Get("/_control/sessions").body);
  // The refresh token is handed over as well. Renewing with it shows that the client can also go
  // on after its access token runs out.
  ASSERT_EQ(kept.value("refresh").toArray().size(), 1);
  const auto renewed = cloud.Post("/kalmora-member-auth/oauth/token",
                                  "grant_type=kalmora_refresh_token&refresh_token=" +
                                      QUrl::toPercentEncoding(kept.value("refresh").toArray().at(0).toObject().value("token").toString())
                                          .toStdString(),
                                  "application/x-www-form-urlencoded");
  EXPECT_EQ(json(renewed.body).value("code").toInt(), 200) << renewed.body;
}

TEST_F(CloudRestTest, FirmwareCheckAndDownloadWithARange) {
  auto check = cloud.Get("/update/firmware?device_identify=IPC-A1&v=fw_update_v1");
  ASSERT_EQ(check.status, 200);
  EXPECT_NE(check.body.find("<ret>0</ret>"), std::string::npos);
  EXPECT_NE(check.body.find("req_identify=\"IPC-A1\""), std::string::npos);
  // This is the MD5 of the seeded content "0123456789", so it changes whenever that content does.
  EXPECT_NE(check.body.find("file_md5=\"781e5e245d69b566979b86e28d23f2c7\""), std::string::npos) << check.body;
  // The 10 is the length of the searched text file_url=" and moves to the first character of the
  // address, which then runs to the next quote.
  const size_t u = check.body.find("file_url=\"") + 10;
  const std::string url = check.body.substr(u, check.body.find('"', u) - u);
  // The space in the seeded file name must be encoded in the offered address, and the download
  // below shows that the server decodes it again.
  EXPECT_EQ(url, cloud.Url("/files/fw/ipc%20a1.bin"));
  auto file = cloudsim_testing::Request("GET", url);
  EXPECT_EQ(file.status, 200);
  EXPECT_EQ(file.body, "0123456789");
  // An open range runs from byte 6 to the end of the ten bytes, which leaves "6789" with status
  // 206. A start of 99 lies behind the end and gives 416.
  auto rest = cloudsim_testing::Request("GET", url, "", "application/json", 5000, {"Range: bytes=6-"});
  EXPECT_EQ(rest.status, 206);
  EXPECT_EQ(rest.body, "6789");
  auto beyond = cloudsim_testing::Request("GET", url, "", "application/json", 5000, {"Range: bytes=99-"});
  EXPECT_EQ(beyond.status, 416);
  // Nothing newer, and a request of another protocol version.
  auto latest = cloud.Get("/update/firmware?device_identify=OTHER&v=fw_update_v1");
  // Having no update is a success: "ret" is 0 as before, but the "update" element is missing. An
  // unknown protocol value gives "ret" 1 instead.
  EXPECT_NE(latest.body.find("<ret>0</ret>"), std::string::npos);
  EXPECT_EQ(latest.body.find("<update>"), std::string::npos);
  EXPECT_NE(cloud.Get("/update/firmware?device_identify=IPC-A1&v=2").body.find("<ret>1</ret>"), std::string::npos);
  EXPECT_EQ(cloud.Get("/files/fw/missing.bin").status, 404);
}

TEST_F(CloudRestTest, TheApplicationUpgradeOffer) {
  // Version 6 is below the seeded 7, so there is an offer. With 7, the same version, "data" comes
  // back empty.
  QJsonObject offer = json(cloud.Get("/kalmora-upgrade/app/upgrade/get/version?appVersionCode=6&osVersionCode=10").body)
                          .value("data")
                          .toObject();
  EXPECT_EQ(offer.value("versionCode").toInt(), 7);
  // The size is that of the content "setup", 5 bytes, and the MD5 has 32 hex digits.
  EXPECT_EQ(offer.value("fileSize").toDouble(), 5);
  EXPECT_EQ(offer.value("fileMd5").toString().size(), 32);
  const std::string url = offer.value("downloadUrl").toString().toStdString();
  EXPECT_EQ(cloudsim_testing::Request("GET", url).body, "setup");
  EXPECT_TRUE(json(cloud.Get("/kalmora-upgrade/app/upgrade/get/version?appVersionCode=7&osVersionCode=10").body)
                  .value("data")
                  .toObject()
                  .isEmpty());
}

}  // namespace
