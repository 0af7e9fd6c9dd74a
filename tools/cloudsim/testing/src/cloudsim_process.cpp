#include "cloudsim/testing/cloudsim_process.h"

#include <curl/curl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "os/process.h"

namespace cloudsim_testing {

namespace {

size_t collect(char* data, size_t size, size_t n, void* userdata) {
  static_cast<std::string*>(userdata)->append(data, size * n);
  return size * n;
}

}  // namespace

Reply Request(const std::string& method, const std::string& url, const std::string& body,
              const std::string& contentType, long timeoutMs, const std::vector<std::string>& extraHeaders) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  Reply reply;
  CURL* curl = curl_easy_init();
  if (!curl) {
    reply.error = "curl_easy_init failed";
    return reply;
  }
  struct curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, ("Content-Type: " + contentType).c_str());
  headers = curl_slist_append(headers, "Expect:");
  for (const auto& h : extraHeaders) headers = curl_slist_append(headers, h.c_str());
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  if (method == "HEAD") curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  if (!body.empty() || method == "POST" || method == "PUT") {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
  CURLcode rc = curl_easy_perform(curl);
  if (rc == CURLE_OK)
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  else
    reply.error = curl_easy_strerror(rc);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return reply;
}

CloudSimProcess::~CloudSimProcess() { Stop(); }

std::string CloudSimProcess::Binary() {
  const char* env = std::getenv("CLOUDSIM_BIN");
  if (env && *env) return env;
  return CLOUDSIM_BINARY;
}

std::string CloudSimProcess::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

bool CloudSimProcess::Start(std::string* error, const std::vector<std::string>& extraArgs,
                            std::chrono::milliseconds timeout) {
  Stop();
  char tmpl[] = "/tmp/cloudsim-run-XXXXXX";
  if (!::mkdtemp(tmpl)) {
    *error = "mkdtemp failed";
    return false;
  }
  dir_ = tmpl;
  const std::string ready = dir_ + "/ready.json";
  std::vector<std::string> args = {"--host", "127.0.0.1", "--port", "0", "--ready-file", ready};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  os::SpawnOptions options;
  options.nullStdout = true;
  os::SpawnResult r = os::spawnDetached(Binary(), args, options);
  if (r.pid <= 0) {
    *error = "cannot start " + Binary() + ": errno " + std::to_string(r.error);
    return false;
  }
  pid_ = r.pid;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    std::ifstream in(ready);
    std::string line;
    if (in && std::getline(in, line) && !line.empty()) {
      readyJson_ = line;
      size_t p = line.find("\"port\":");
      if (p != std::string::npos) port_ = std::atoi(line.c_str() + p + 7);
      break;
    }
    int status = 0;
    if (os::reapChild(pid_, &status)) {
      pid_ = -1;
      *error = "cloudsim ended before it was ready (status " + std::to_string(status) + ")";
      return false;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      *error = "cloudsim did not report ready in time";
      Stop();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (port_ <= 0) {
    *error = "no port in the start line: " + readyJson_;
    Stop();
    return false;
  }
  return true;
}

void CloudSimProcess::Stop() {
  if (pid_ > 0) {
    if (port_ > 0) Request("POST", Url("/_control/shutdown"), "", "application/json", 2000);
    if (!os::waitForExit(pid_, std::chrono::milliseconds(2000)))
      os::terminateProcess(pid_, std::chrono::milliseconds(1000));
    os::reapChild(pid_);
    pid_ = -1;
  }
  port_ = 0;
  if (!dir_.empty()) {
    std::system(("rm -rf '" + dir_ + "'").c_str());
    dir_.clear();
  }
}

}  // namespace cloudsim_testing
