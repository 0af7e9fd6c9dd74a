#pragma once
// Test helper: runs cloudsim as a child process on a free loopback port and
// talks to it over HTTP (libcurl), including its control interface.
//
//   cloudsim_testing::CloudSimProcess cloud;
//   ASSERT_TRUE(cloud.Start(&error)) << error;
//   cloud.Post("/_control/script", R"({"path":"/sa","status":500})");
//   ... point the code under test at cloud.Url("/sa") ...
//   auto reply = cloud.Get("/_control/analytics");
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace cloudsim_testing {

struct Reply {
  long status = 0;      // 0 when no answer arrived
  std::string body;
  std::string error;
};

// One request with a bounded time-out.
Reply Request(const std::string& method, const std::string& url, const std::string& body = std::string(),
              const std::string& contentType = "application/json", long timeoutMs = 10000,
              const std::vector<std::string>& extraHeaders = {});

// A self-signed certificate for 127.0.0.1 made with the openssl command (no
// shell) in a new folder: cert.pem and key.pem. TestCertificate::remove()
// (or the destructor) deletes both and the folder.
struct TestCertificate {
  std::string dir, cert, key;
  bool make(std::string* error);
  void remove();
  ~TestCertificate() { remove(); }
};

class CloudSimProcess {
 public:
  CloudSimProcess() = default;
  ~CloudSimProcess();
  CloudSimProcess(const CloudSimProcess&) = delete;
  CloudSimProcess& operator=(const CloudSimProcess&) = delete;

  // Starts cloudsim (the binary built with this helper, or $CLOUDSIM_BIN) and
  // waits for its start line. extraArgs go to cloudsim (for example --seed f,
  // or --tls-cert c --tls-key k for the HTTPS and wss:// listeners).
  bool Start(std::string* error, const std::vector<std::string>& extraArgs = {},
             std::chrono::milliseconds timeout = std::chrono::milliseconds(15000));
  // Asks it to end, then makes sure it has (SIGTERM, SIGKILL), and reaps it.
  void Stop();
  // A real restart, as an operator's: the process is ended with SIGTERM (no
  // word over its control interface) and reaped, then cloudsim is started
  // again with extraArgs on the same ports (HTTP, the push link, and with
  // TLS the HTTPS and wss:// ones), knowing nothing of what the old one held
  // beyond its seed. A port another program took meanwhile is waited for
  // until timeout.
  bool Restart(std::string* error, const std::vector<std::string>& extraArgs = {},
               std::chrono::milliseconds timeout = std::chrono::milliseconds(15000));

  bool running() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  int port() const { return port_; }
  int tlsPort() const { return IntField("tls_port"); }  // 0 without TLS
  int wssPort() const { return IntField("wss_port"); }
  int IntField(const std::string& name) const;
  std::string BaseUrl() const;                 // "http://127.0.0.1:PORT"
  std::string Url(const std::string& path) const { return BaseUrl() + path; }
  const std::string& readyJson() const { return readyJson_; }

  Reply Get(const std::string& path) const { return Request("GET", Url(path)); }
  Reply Post(const std::string& path, const std::string& body,
             const std::string& contentType = "application/json") const {
    return Request("POST", Url(path), body, contentType);
  }
  Reply Put(const std::string& path, const std::string& body) const { return Request("PUT", Url(path), body); }
  Reply Delete(const std::string& path) const { return Request("DELETE", Url(path)); }

  static std::string Binary();

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string dir_;
  std::string readyJson_;
};

}  // namespace cloudsim_testing
