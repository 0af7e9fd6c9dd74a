/*
 * Runs cloudsim as a child process for tests and talks to it through libcurl. Start makes a
 * temporary folder, passes the child the path of a ready file in it, and polls that file for the
 * line that holds the ports. Stop ends and reaps the child and deletes the folder; Start and the
 * destructor both go through it, so an object has at most one child. Restart ends the child by
 * signal instead and calls Start with the old ports. A positive pid_ marks a child that still has
 * to be ended.
 */
#include "cloudsim/testing/cloudsim_process.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "os/process.h"

extern char** environ;

namespace cloudsim_testing {

namespace {

// A mkdtemp pattern in the temporary folder of whoever runs us (a test's
// run folder): what a stopped or killed cloud leaves goes with it.
std::string tempPattern(const char* name) {
  const char* t = std::getenv("TMPDIR");
  // A relative TMPDIR is ignored, since the resulting path is handed to a child process.
  return std::string(t && *t == '/' ? t : "/tmp") + "/" + name;
}

size_t collect(char* data, size_t size, size_t n, void* userdata) {
  static_cast<std::string*>(userdata)->append(data, size * n);
  // libcurl aborts the transfer if the callback reports fewer bytes than it was given.
  return size * n;
}

}  // namespace

Reply Request(const std::string& method, const std::string& url, const std::string& body,
              const std::string& contentType, long timeoutMs, const std::vector<std::string>& extraHeaders) {
  // The global setup must run once before any handle is used, even if several threads make their
  // first request together.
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
  // An empty value removes the header, so curl does not hold back a larger body to wait for "100
  // Continue".
  headers = curl_slist_append(headers, "Expect:");
  for (const auto& h : extraHeaders) headers = curl_slist_append(headers, h.c_str());
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  // CUSTOMREQUEST changes only the method word; without NOBODY curl would wait for a body that a
  // HEAD answer never has.
  if (method == "HEAD") curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  // POST and PUT send their length even when the body is empty.
  if (!body.empty() || method == "POST" || method == "PUT") {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    // The explicit size lets a body contain zero bytes. curl does not copy the data, so body must
    // live until the transfer ends.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // Keeps curl from using signals for time-outs, which does not suit programs with threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Proxy settings from the environment would otherwise catch even loopback requests.
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
  CURLcode rc = curl_easy_perform(curl);
  // Any HTTP answer counts, a 500 too; only a failed transfer leaves status 0 and sets error.
  if (rc == CURLE_OK)
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  else
    reply.error = curl_easy_strerror(rc);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return reply;
}

bool TestCertificate::make(std::string* error) {
  // Deletes an earlier certificate first, as dir is about to be overwritten.
  remove();
  std::string tmplPath = tempPattern("cloudsim-cert-XXXXXX");
  // mkdtemp replaces the X characters in place, so it needs a writable buffer.
  char* tmpl = &tmplPath[0];
  if (!::mkdtemp(tmpl)) {
    *error = "mkdtemp failed";
    return false;
  }
  dir = tmpl;
  cert = dir + "/cert.pem";
  key = dir + "/key.pem";
  const std::vector<std::string> args = {
      "openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",        "-keyout", key,
      "-out",    cert,  "-days", "2",       "-subj",    "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"};
  std::vector<char*> argv;
  // The pointers refer to the strings in args, which must stay unchanged until the spawn returns.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, "openssl", &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  int status = 0;
  // The order matters: waitpid runs only when the spawn gave a pid, and the status is read only
  // after the wait. On failure dir stays set, so remove() still clears the folder.
  if (rc != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *error = "the openssl command could not make a certificate";
    return false;
  }
  return true;
}

void TestCertificate::remove() {
  // An empty dir means there is nothing to delete, so repeated calls do no harm.
  if (dir.empty()) return;
  std::remove(cert.c_str());
  std::remove(key.c_str());
  ::rmdir(dir.c_str());
  dir.clear();
}

int CloudSimProcess::IntField(const std::string& name) const {
  // The opening quote is part of the key, so "port" is not found inside "tls_port". From
  // "ws_port":8081 this reads 8081; a missing field gives 0.
  const std::string key = "\"" + name + "\":";
  const size_t p = readyJson_.find(key);
  return p == std::string::npos ? 0 : std::atoi(readyJson_.c_str() + p + key.size());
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
  std::string tmplPath = tempPattern("cloudsim-run-XXXXXX");
  char* tmpl = &tmplPath[0];
  if (!::mkdtemp(tmpl)) {
    *error = "mkdtemp failed";
    return false;
  }
  dir_ = tmpl;
  const std::string ready = dir_ + "/ready.json";
  // Port 0 lets the system choose. extraArgs come last so that a repeated option there overrides
  // these, which Restart relies on.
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
    // The file may not exist yet or may still be empty; both mean another round.
    if (in && std::getline(in, line) && !line.empty()) {
      readyJson_ = line;
      size_t p = line.find("\"port\":");
      // 7 is the length of "port": with its quotes and colon.
      if (p != std::string::npos) port_ = std::atoi(line.c_str() + p + 7);
      break;
    }
    int status = 0;
    // The child is already reaped here, so pid_ is cleared to keep Stop() from signalling a number
    // the system may reuse.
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

bool CloudSimProcess::Restart(std::string* error, const std::vector<std::string>& extraArgs,
                              std::chrono::milliseconds timeout) {
  if (pid_ <= 0 || port_ <= 0) {
    *error = "no cloudsim runs to be restarted";
    return false;
  }
  // Collected before port_ is cleared and before Start() replaces readyJson_. Ports that are 0
  // were not in use and are left out below.
  const std::vector<std::pair<const char*, int>> ports = {
      {"--port", port_}, {"--ws-port", IntField("ws_port")}, {"--tls-port", tlsPort()}, {"--wss-port", wssPort()}};
  os::signalChild(pid_, SIGTERM);
  if (!os::waitForExit(pid_, std::chrono::milliseconds(5000))) {
    *error = "cloudsim did not end on SIGTERM";
    return false;
  }
  // Gone whole (its other threads too) and reaped, as Stop() makes sure.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  // Signal 0 delivers nothing and only asks whether the process still exists.
  while (os::signalChild(pid_, 0) && std::chrono::steady_clock::now() < deadline) {
    os::reapChild(pid_);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // With pid_ and port_ cleared, the Stop() inside Start() only deletes the old folder.
  pid_ = -1;
  port_ = 0;
  // The later --port of the same option is the one cloudsim takes.
  std::vector<std::string> args = extraArgs;
  for (const auto& p : ports)
    if (p.second > 0) {
      args.push_back(p.first);
      args.push_back(std::to_string(p.second));
    }
  const auto until = std::chrono::steady_clock::now() + timeout;
  std::string why;
  for (;;) {
    // A port that is still taken shows up as a failed start, hence the retries. The limit is
    // checked only after an attempt, and each attempt may itself take up to timeout.
    if (Start(&why, args, timeout)) return true;
    if (std::chrono::steady_clock::now() >= until) {
      *error = "cloudsim did not start again on its ports: " + why;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void CloudSimProcess::Stop() {
  if (pid_ > 0) {
    // Asks politely first, but only if the port is known; after a start that never became ready
    // there is none. The reply is ignored, since the wait below decides.
    if (port_ > 0) Request("POST", Url("/_control/shutdown"), "", "application/json", 2000);
    if (!os::waitForExit(pid_, std::chrono::milliseconds(2000)))
      os::terminateProcess(pid_, std::chrono::milliseconds(1000));
    // The leader of a process whose other threads are still ending already
    // reads as a zombie: wait until the whole process is gone and reaped.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (os::signalChild(pid_, 0) && std::chrono::steady_clock::now() < deadline) {
      os::reapChild(pid_);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
  }
  port_ = 0;
  // Runs without a child too, so the folder of a failed start is also deleted.
  if (!dir_.empty()) {
    std::remove((dir_ + "/ready.json").c_str());
    ::rmdir(dir_.c_str());
    dir_.clear();
  }
}

}  // namespace cloudsim_testing
