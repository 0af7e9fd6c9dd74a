// cloudsim as a program: the HTTP server over real sockets, the control
// interface, scripted answers, the seed file and the analytics endpoint.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "cloudsim/testing/cloudsim_process.h"
#include "os/process.h"
#include "testenv/temp_path.h"

using namespace std::chrono_literals;

namespace {

QJsonObject json(const std::string& body) { return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object(); }

std::string gzip(const std::string& data) {
  z_stream zs{};
  deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&zs, data.size()) + 32, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(out.size() - zs.avail_out);
  deflateEnd(&zs);
  return out;
}

// A raw client socket with a read deadline.
class RawClient {
 public:
  explicit RawClient(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
  }
  ~RawClient() { ::close(fd_); }
  bool connected() const { return connected_; }
  void send(const std::string& s) { ASSERT_EQ(::write(fd_, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
  // Reads until `until` appears count times, the peer closes, or the time is up.
  std::string read(const std::string& until, int count = 1, int timeoutMs = 3000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      size_t n = 0;
      for (size_t p = data_.find(until); p != std::string::npos; p = data_.find(until, p + 1)) ++n;
      if (static_cast<int>(n) >= count) break;
      int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
      if (left <= 0) break;
      pollfd pfd{fd_, POLLIN, 0};
      if (::poll(&pfd, 1, left) <= 0) break;
      char buf[4096];
      ssize_t got = ::read(fd_, buf, sizeof(buf));
      if (got <= 0) {
        closed_ = true;
        break;
      }
      data_.append(buf, static_cast<size_t>(got));
    }
    return data_;
  }
  bool closed() const { return closed_; }

 private:
  int fd_ = -1;
  bool connected_ = false;
  bool closed_ = false;
  std::string data_;
};

class CloudSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(cloud_.Start(&error)) << error;
  }
  cloudsim_testing::CloudSimProcess cloud_;
};

}  // namespace

TEST_F(CloudSimTest, StartLineNamesPortAndPid) {
  QJsonObject ready = json(cloud_.readyJson());
  EXPECT_EQ(ready["host"].toString(), "127.0.0.1");
  EXPECT_EQ(ready["port"].toInt(), cloud_.port());
  EXPECT_EQ(ready["pid"].toInt(), cloud_.pid());
  auto health = cloud_.Get("/_control/health");
  EXPECT_EQ(health.status, 200);
  EXPECT_TRUE(json(health.body)["ok"].toBool());
}

// Requests one after the other on one connection (the library does not
// take pipelined requests; no client of ours sends them).
TEST_F(CloudSimTest, KeepAliveContinueAndClose) {
  RawClient c(cloud_.port());
  ASSERT_TRUE(c.connected());
  c.send("GET /_control/health HTTP/1.1\r\nHost: x\r\n\r\n");
  std::string got = c.read("\r\n\r\n{");
  c.send("GET /nothing HTTP/1.1\r\nHost: x\r\n\r\n");
  got = c.read("\r\n\r\n{", 2);
  EXPECT_NE(got.find("HTTP/1.1 200 OK"), std::string::npos);
  EXPECT_NE(got.find("HTTP/1.1 404 Not Found"), std::string::npos);
  EXPECT_LT(got.find("200 OK"), got.find("404 Not Found"));

  const std::string body = "[{\"event\":\"Raw\"}]";
  c.send("POST /sa HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n");
  EXPECT_NE(c.read("100 Continue").find("HTTP/1.1 100 Continue\r\n\r\n"), std::string::npos);
  c.send(body);
  got = c.read("{\"code\":0}");
  EXPECT_NE(got.find("{\"code\":0}"), std::string::npos);

  c.send("GET /_control/health HTTP/1.1\r\nConnection: close\r\n\r\n");
  got = c.read("will-not-appear", 1, 2000);
  EXPECT_TRUE(c.closed());
  EXPECT_NE(got.find("Connection: close"), std::string::npos);
}

TEST_F(CloudSimTest, MalformedRequestGetsAnError) {
  {
    RawClient c(cloud_.port());
    c.send("NOT HTTP\r\n\r\n");
    EXPECT_NE(c.read("400 Bad Request").find("HTTP/1.1 400 Bad Request"), std::string::npos);
  }

  // The server itself goes on.
  EXPECT_EQ(cloud_.Get("/_control/health").status, 200);
}

TEST_F(CloudSimTest, ScriptedAnswersTakePrecedenceAndRunOut) {
  ASSERT_EQ(cloud_.Post("/_control/script",
                        R"([{"method":"GET","path":"/api/*","status":503,"body":"busy","times":2},
                            {"path":"/api/slow","action":"delay","delayMs":300}])")
                .status,
            200);
  EXPECT_EQ(cloud_.Get("/api/x").status, 503);
  auto second = cloud_.Get("/api/y");
  EXPECT_EQ(second.status, 503);
  EXPECT_EQ(second.body, "busy");
  EXPECT_EQ(cloud_.Get("/api/x").status, 404);  // used up: the router answers
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(cloud_.Get("/api/slow").status, 404);  // delayed, then routed
  EXPECT_GE(std::chrono::steady_clock::now() - t0, 250ms);

  ASSERT_EQ(cloud_.Post("/_control/script", R"({"path":"/h","action":"hang"})").status, 200);
  auto hung = cloudsim_testing::Request("GET", cloud_.Url("/h"), "", "application/json", 400);
  EXPECT_EQ(hung.status, 0);
  ASSERT_EQ(cloud_.Post("/_control/script", R"({"path":"/c","action":"close"})").status, 200);
  auto closed = cloud_.Get("/c");
  EXPECT_EQ(closed.status, 0);
  EXPECT_FALSE(closed.error.empty());

  ASSERT_EQ(cloud_.Post("/_control/script", R"({"path":"/z","status":200,"times":-1})").status, 200);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(cloud_.Get("/z").status, 200);
  EXPECT_EQ(json(cloud_.Get("/_control/script").body)["scripts"].toArray().size(), 1);
  cloud_.Delete("/_control/script");
  EXPECT_EQ(cloud_.Get("/z").status, 404);
}

TEST_F(CloudSimTest, BadScriptsAreRefusedWhole) {
  for (const char* body : {"not json", R"({"status":200})", R"({"path":"/a","action":"explode"})",
                           R"({"path":"/a","status":42})", R"([{"path":"/a"},{"path":""}])"}) {
    EXPECT_EQ(cloud_.Post("/_control/script", body).status, 400) << body;
  }
  EXPECT_EQ(json(cloud_.Get("/_control/script").body)["scripts"].toArray().size(), 0);
}

TEST_F(CloudSimTest, RequestsAreLoggedButControlRequestsAreNot) {
  cloud_.Post("/api/one?x=1", "{\"a\":1}");
  cloud_.Get("/api/two");
  QJsonArray all = json(cloud_.Get("/_control/requests").body)["requests"].toArray();
  ASSERT_EQ(all.size(), 2);
  QJsonObject first = all[0].toObject();
  EXPECT_EQ(first["method"].toString(), "POST");
  EXPECT_EQ(first["path"].toString(), "/api/one");
  EXPECT_EQ(first["query"].toString(), "x=1");
  EXPECT_EQ(first["body"].toString(), "{\"a\":1}");
  EXPECT_EQ(first["headers"].toObject()["content-type"].toString(), "application/json");
  QJsonArray two = json(cloud_.Get("/_control/requests?path=/api/two").body)["requests"].toArray();
  ASSERT_EQ(two.size(), 1);
  const int seq = two[0].toObject()["seq"].toInt();
  EXPECT_EQ(json(cloud_.Get("/_control/requests?since=" + std::to_string(seq)).body)["requests"].toArray().size(), 0);
  cloud_.Delete("/_control/requests");
  EXPECT_EQ(json(cloud_.Get("/_control/requests").body)["requests"].toArray().size(), 0);
}

TEST_F(CloudSimTest, AnalyticsEndpointKeepsGunzippedRecords) {
  const std::string batch = R"([{"event":"QVCrashed","properties":{"r":"程序未知原因闪退"}},{"event":"QVEnd"}])";
  auto ok = cloudsim_testing::Request("POST", cloud_.Url("/sa?project=default"), gzip(batch), "application/json",
                                      5000, {"Content-Encoding: gzip"});
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(cloud_.Post("/sa?project=production", R"({"event":"QVStart"})").status, 200);  // plain, one record

  struct Bad {
    std::string body;
    std::vector<std::string> headers;
  } bad[] = {
      {"\x1f\x8b garbage", {}},
      {gzip(batch).substr(0, 10), {"Content-Encoding: gzip"}},
      {"not json", {}},
      {R"([{"no":"event"}])", {}},
  };
  for (const auto& b : bad)
    EXPECT_EQ(cloudsim_testing::Request("POST", cloud_.Url("/sa"), b.body, "application/json", 5000, b.headers).status,
              400);

  QJsonObject r = json(cloud_.Get("/_control/analytics").body);
  QJsonArray batches = r["batches"].toArray();
  ASSERT_EQ(batches.size(), 2);
  EXPECT_EQ(batches[0].toObject()["project"].toString(), "default");
  EXPECT_EQ(batches[1].toObject()["project"].toString(), "production");
  QJsonArray records = r["records"].toArray();
  ASSERT_EQ(records.size(), 3);
  EXPECT_EQ(records[0].toObject()["properties"].toObject()["r"].toString(), QString::fromUtf8("程序未知原因闪退"));
  EXPECT_EQ(json(cloud_.Get("/_control/analytics?event=QVEnd").body)["records"].toArray().size(), 1);
  cloud_.Delete("/_control/analytics");
  EXPECT_EQ(json(cloud_.Get("/_control/analytics").body)["records"].toArray().size(), 0);
}

TEST(CloudSimSeed, SeedFileFillsTheStateAndBadSeedsStopTheStart) {
  std::string tmplPath = testenv::tempPath("cloudsim-seed-XXXXXX");
  char* tmpl = &tmplPath[0];
  std::string dir = ::mkdtemp(tmpl);
  std::ofstream(dir + "/seed.json") << R"({"accounts":[{"name":"demo"}]})";
  std::ofstream(dir + "/bad.json") << "[1,2";
  {
    cloudsim_testing::CloudSimProcess cloud;
    std::string error;
    ASSERT_TRUE(cloud.Start(&error, {"--seed", dir + "/seed.json"})) << error;
    QJsonObject state = json(cloud.Get("/_control/state").body);
    EXPECT_EQ(state["accounts"].toArray()[0].toObject()["name"].toString(), "demo");
    EXPECT_EQ(cloud.Put("/_control/state", R"({"x":1})").status, 200);
    EXPECT_EQ(json(cloud.Get("/_control/state").body)["x"].toInt(), 1);
    EXPECT_EQ(cloud.Put("/_control/state", "[]").status, 400);
  }
  for (const std::string& seed : {dir + "/bad.json", dir + "/missing.json"}) {
    cloudsim_testing::CloudSimProcess cloud;
    std::string error;
    EXPECT_FALSE(cloud.Start(&error, {"--seed", seed}));
    EXPECT_NE(error.find("ended before it was ready"), std::string::npos) << error;
  }
  for (const char* name : {"/seed.json", "/bad.json"}) std::remove((dir + name).c_str());
  ::rmdir(dir.c_str());
}

TEST(CloudSimShutdown, ControlShutdownEndsTheProgram) {
  cloudsim_testing::CloudSimProcess cloud;
  std::string error;
  ASSERT_TRUE(cloud.Start(&error)) << error;
  const pid_t pid = cloud.pid();
  EXPECT_EQ(cloud.Post("/_control/shutdown", "").status, 200);
  cloud.Stop();
  // Reaped: no child of ours any more.
  EXPECT_FALSE(os::signalChild(pid, 0));
}
