// Frame latency through the live stub at 4 Mbit/s, 25 fps: a publishing and
// a subscribing live-peer process on 127.0.0.1, media on the UDP leg (and a
// second run forced to TCP). Prints p50 / p99 / max of the time from the
// publisher's send call to the subscriber's frame callback.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "peer_test_util.h"

namespace {

using peer_test::Child;

// A plain text search for the quoted key and colon, not a JSON parser: the first match wins. A
// line with "tcp":5000 gives 5000, a missing key gives -1, and a value that does not start with a
// number gives 0.
long Field(const std::string& l, const char* key) {
  const std::string k = std::string("\"") + key + "\":";
  const size_t p = l.find(k);
  return p == std::string::npos ? -1 : strtol(l.c_str() + p + k.size(), nullptr, 10);
}

bool Run(const char* label, bool tcp) {
  const std::string bin = BIN_DIR;
  Child stub, sub, pub;
  if (!stub.Start({bin + "/live-stub"})) return false;
  // One deadline covers all three waits below. Passing it is no error in itself: the run goes on
  // with whatever lines have come in.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!stub.Has("listening") && std::chrono::steady_clock::now() < deadline) stub.Pump(10);
  std::string port;
  for (const auto& l : stub.lines)
    if (l.find("listening") != std::string::npos) port = std::to_string(Field(l, "tcp"));
  const int frames = 500;
  std::vector<std::string> common{"--server", "127.0.0.1:" + port, "--run-ms", "60000"};
  // The subscriber is asked for 490 of the 500 frames, so a few lost ones do not hold the run
  // until the deadline.
  std::vector<std::string> s{bin + "/live-peer", "--subscribe", "cam1", "--expect",
                             std::to_string(frames - 10), "--linger-ms", "200"};
  std::vector<std::string> p{bin + "/live-peer", "--publish", "cam1", "--frames",
                             std::to_string(frames), "--fps", "25", "--kbps", "4000", "--gop", "50",
                             "--linger-ms", "1000"};
  s.insert(s.end(), common.begin(), common.end());
  p.insert(p.end(), common.begin(), common.end());
  if (tcp) {
    s.insert(s.end(), {"--transport", "tcp"});
    p.insert(p.end(), {"--transport", "tcp"});
  }
  if (!sub.Start(s)) return false;
  // The publisher is not started yet, so this login can only be the subscriber's, which is thus
  // there before the first frame is sent.
  while (!stub.Has("\"login\"") && std::chrono::steady_clock::now() < deadline) {
    stub.Pump(5);
    sub.Pump(5);
  }
  if (!pub.Start(p)) return false;
  while (!sub.Has("received-all") && std::chrono::steady_clock::now() < deadline) {
    stub.Pump(2);
    pub.Pump(2);
    sub.Pump(2);
  }
  std::vector<long> lat;
  // A frame line without an index reads as -1 and is left out too.
  for (const auto& l : sub.lines)
    if (l.find("\"ev\":\"frame\"") != std::string::npos && Field(l, "i") >= 25)
      lat.push_back(Field(l, "lat"));  // after the first second (start-up)
  if (lat.empty()) {
    printf("%s: no frames\n", label);
    return false;
  }
  std::sort(lat.begin(), lat.end());
  // Needs lat sorted and not empty, both ensured above. With 475 samples, 0.99 picks index 470.
  auto pct = [&](double q) { return lat[std::min(lat.size() - 1, size_t(q * double(lat.size())))]; };
  printf("%s, 4 Mbit/s 25 fps: %zu frames, latency p50 %ld ms, p99 %ld ms, max %ld ms\n", label,
         lat.size(), pct(0.50), pct(0.99), lat.back());
  return true;
}

}  // namespace

int main() {
  // Both results are stored before they are combined, so the TCP run takes place even when the UDP
  // one fails. The exit code tells whether both produced samples, not whether the latency was
  // good.
  const bool a = Run("live stub over UDP", false);
  const bool b = Run("live stub over TCP", true);
  return a && b ? 0 : 1;
}
