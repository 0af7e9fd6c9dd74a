// live-peer: a host of libzelrtc's live multicast for tests, benchmarks and
// demos: publishes a synthetic H.264 stream (and G.711 audio) to a live
// server, or subscribes to one, and prints every event, data callback,
// frame and statistics report as one JSON line on stdout.
//
//   live-peer --server HOST:PORT --publish ID [--frames N] [--fps F] [--kbps K] [--gop G]
//             [--audio] [--token T]
//   live-peer --server HOST:PORT --subscribe ID [--expect N] [--token T] [--transport tcp]
//             [--then ID2 --then-after N]
//   common:   [--prop N=VALUE]... [--run-ms MS] [--linger-ms MS] [--logs] [--system-locale]
//
// With --system-locale the host takes the locale of its environment first
// (setlocale(LC_ALL, ""), as every Qt program does) and prints
// {"ev":"locale","name":..,"point":..} with the decimal point it got.
//
// Published frames carry an 8-byte host header (frame number, send time) in
// front of Annex B data; key frames (SPS, PPS, IDR) every --gop frames. The
// publisher prints {"ev":"sent","i":..,"sum":..} per frame, the subscriber
// {"ev":"frame","i":..,"sum":..,"lat":ms} with the FNV-1a sum of the whole
// frame as delivered and the latency from the send time (one host, one
// monotonic clock). With --then, the subscriber unsubscribes ID after N of
// its frames and at once subscribes ID2 on the same server, prints
// {"ev":"switched","same":1|0} (whether it got the same handle back) and then
// waits for --expect frames of ID2.
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "zelrtc.h"

namespace {

std::mutex g_out;
std::atomic<int> g_ready{0};
std::atomic<int> g_published{0};
std::atomic<int> g_frames{0};
std::atomic<int> g_destroyed{0};
std::atomic<void*> g_handle{nullptr};
bool g_logs = false;
int g_expect = 0;
std::string g_then;                // the stream subscribed after the switch
std::atomic<int> g_thenFrames{0};  // its frames

// A number for the output lines, with a '.' whatever the locale.
std::string Fixed(double v) {
  char buf[64];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
}

uint64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000 + uint64_t(ts.tv_nsec) / 1000000;
}

void Line(const std::string& s) {
  std::lock_guard<std::mutex> g(g_out);
  fprintf(stdout, "%s\n", s.c_str());
  fflush(stdout);
}

uint32_t Fnv(const unsigned char* d, size_t n) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < n; ++i) h = (h ^ d[i]) * 16777619u;
  return h;
}

std::string Escape(const unsigned char* d, unsigned n) {
  std::string s;
  for (unsigned i = 0; i < n; ++i) {
    const char c = char(d[i]);
    if (c == '"' || c == '\\') s += '\\';
    if (static_cast<unsigned char>(c) < 0x20) continue;
    s += c;
  }
  return s;
}

void OnEvent(void* h, int event, int code, const unsigned char* data, unsigned len, void*) {
  Line("{\"ev\":\"event\",\"event\":" + std::to_string(event) + ",\"code\":" +
       std::to_string(code) + (data && len ? ",\"data\":\"" + Escape(data, len) + "\"" : "") +
       "}");
  if (event == ZELRTC_EVENT_CONNECTED) g_ready = 1;
  if (event == ZELRTC_EVENT_DESTROYED) g_destroyed = 1;
}

void OnData(void* h, const char* streamId, int type, const unsigned char* data, unsigned len,
            void*) {
  if (type == ZELRTC_DATA_FRAME && data && len >= 8) {
    const uint32_t i = uint32_t(data[0]) << 24 | uint32_t(data[1]) << 16 | uint32_t(data[2]) << 8 | data[3];
    const uint32_t sent = uint32_t(data[4]) << 24 | uint32_t(data[5]) << 16 | uint32_t(data[6]) << 8 | data[7];
    const uint32_t lat = uint32_t(NowMs()) - sent;
    const bool audio = len >= 9 && data[8] == 0xa0;
    Line(std::string("{\"ev\":\"") + (audio ? "audio" : "frame") + "\",\"stream\":\"" +
         (streamId ? streamId : "") + "\",\"i\":" + std::to_string(i) +
         ",\"sum\":" + std::to_string(Fnv(data, len)) + ",\"len\":" + std::to_string(len) +
         ",\"lat\":" + std::to_string(lat) + "}");
    if (!audio) ++g_frames;
    if (!audio && !g_then.empty() && streamId && g_then == streamId) ++g_thenFrames;
    return;
  }
  std::string s = "{\"ev\":\"data\",\"type\":" + std::to_string(type) + ",\"stream\":\"" +
                  (streamId ? streamId : "") + "\",\"len\":" + std::to_string(len);
  if (type == 4 || type == 8) s += ",\"text\":\"" + Escape(data, len) + "\"";
  if (type == 6 && len == 64) {
    double loss;
    memcpy(&loss, data + 8, 8);
    s += ",\"send_delay\":" + std::to_string(uint32_t(data[0] | data[1] << 8 | data[2] << 16 | data[3] << 24)) +
         ",\"loss\":" + Fixed(loss);
  }
  s += "}";
  Line(s);
  if (type == 8) g_published = 1;
}

void OnLog(int level, const char* text, int length, void*) {
  if (!g_logs) return;
  Line("{\"ev\":\"log\",\"level\":" + std::to_string(level) + ",\"text\":\"" +
       Escape(reinterpret_cast<const unsigned char*>(text), unsigned(length)) + "\"}");
}

// Deterministic bytes without zero bytes (no start code can appear).
void Fill(std::vector<unsigned char>& out, size_t n, uint32_t seed) {
  uint32_t x = seed * 2654435761u + 99;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    out.push_back(uint8_t((x >> 16) | 1));
  }
}

std::vector<unsigned char> MakeFrame(uint32_t i, bool key, size_t size) {
  std::vector<unsigned char> f;
  const uint32_t now = uint32_t(NowMs());
  for (uint32_t v : {i, now})
    for (int s = 24; s >= 0; s -= 8) f.push_back(uint8_t(v >> s));
  if (key) {
    f.insert(f.end(), {0, 0, 0, 1, 0x67});
    Fill(f, 12, i);
    f.insert(f.end(), {0, 0, 1, 0x68});
    Fill(f, 4, i + 1);
    f.insert(f.end(), {0, 0, 1, 0x65});
  } else {
    f.insert(f.end(), {0, 0, 0, 1, 0x41});
  }
  Fill(f, size, i + 7);
  return f;
}

bool WaitFor(std::atomic<int>& flag, uint64_t deadline) {
  while (!flag.load()) {
    if (NowMs() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string server, publish, subscribe, token = "live-token", transport;
  int frames = 100, fps = 25, kbps = 2000, gop = 25, runMs = 60000, lingerMs = 3000, thenAfter = 0;
  bool audio = false, systemLocale = false;
  std::vector<std::pair<unsigned, std::string>> props;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--server") server = next();
    else if (a == "--publish") publish = next();
    else if (a == "--subscribe") subscribe = next();
    else if (a == "--frames") frames = atoi(next().c_str());
    else if (a == "--expect") g_expect = atoi(next().c_str());
    else if (a == "--fps") fps = atoi(next().c_str());
    else if (a == "--kbps") kbps = atoi(next().c_str());
    else if (a == "--gop") gop = atoi(next().c_str());
    else if (a == "--audio") audio = true;
    else if (a == "--token") token = next();
    else if (a == "--transport") transport = next();
    else if (a == "--run-ms") runMs = atoi(next().c_str());
    else if (a == "--linger-ms") lingerMs = atoi(next().c_str());
    else if (a == "--logs") g_logs = true;
    else if (a == "--system-locale") systemLocale = true;
    else if (a == "--then") g_then = next();
    else if (a == "--then-after") thenAfter = atoi(next().c_str());
    else if (a == "--prop") {
      const std::string v = next();
      const size_t eq = v.find('=');
      if (eq != std::string::npos) props.emplace_back(unsigned(atoi(v.substr(0, eq).c_str())), v.substr(eq + 1));
    } else {
      fprintf(stderr, "live-peer: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  if (systemLocale) {
    const char* name = setlocale(LC_ALL, "");
    const lconv* c = localeconv();
    Line(std::string("{\"ev\":\"locale\",\"name\":\"") + (name ? name : "") + "\",\"point\":\"" +
         (c && c->decimal_point ? c->decimal_point : "") + "\"}");
  }
  const size_t colon = server.rfind(':');
  if (colon == std::string::npos || (publish.empty() == subscribe.empty())) {
    fprintf(stderr, "live-peer: --server HOST:PORT and one of --publish / --subscribe\n");
    return 2;
  }
  const std::string host = server.substr(0, colon);
  const unsigned short port = uint16_t(atoi(server.substr(colon + 1).c_str()));
  ZELRTC_SetProperties(0, publish.empty() ? "live-sub" : "live-pub");
  if (!g_logs) ZELRTC_SetProperties(1, "error");
  for (auto& p : props) ZELRTC_SetProperties(p.first, p.second.c_str());
  if (ZELRTC_Startup(nullptr, &OnLog, nullptr, 0, 0) != 0) return 1;
  const uint64_t deadline = NowMs() + uint64_t(runMs);
  int rc = 0;
  if (!publish.empty()) {
    void* h = ZELRTC_OpenMulticast(host.c_str(), port, token.c_str(), 1, &OnEvent, &OnData,
                                   nullptr, transport == "tcp", 1);
    g_handle = h;
    if (!h || !WaitFor(g_ready, deadline)) {
      Line("{\"ev\":\"error\",\"what\":\"not ready\"}");
      rc = 1;
    } else {
      ZELRTC_MediaMetadata m;
      memset(&m, 0, sizeof m);
      strncpy(m.streamId, publish.c_str(), 35);
      m.direction = 1;
      m.ssrc = 5000;
      m.videoEnable = 1;
      m.videoCodec = 1;
      m.videoPt = 96;
      m.videoBitrate = kbps;
      m.audioEnable = audio ? 1 : 0;
      m.audioCodec = 1;
      m.audioPt = 8;
      m.audioFreq = 8000;
      m.audioChannels = 1;
      ZELRTC_Publish(h, &m, nullptr, nullptr, nullptr);
      if (!WaitFor(g_published, deadline)) {
        Line("{\"ev\":\"error\",\"what\":\"not published\"}");
        rc = 1;
      } else {
        const size_t bytes = size_t(kbps) * 1000 / 8 / size_t(fps);
        const uint64_t start = NowMs();
        for (int i = 0; i < frames && NowMs() < deadline; ++i) {
          const uint64_t due = start + uint64_t(i) * 1000 / uint64_t(fps);
          while (NowMs() < due) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          const bool key = i % gop == 0;
          // Key frames are larger, as real ones are.
          const std::vector<unsigned char> f = MakeFrame(uint32_t(i), key, key ? bytes * 3 : bytes);
          const uint32_t ts = uint32_t(i) * 1000u / uint32_t(fps);
          int r;
          while ((r = ZELRTC_MulticastSendMediaPacket(h, m.streamId, f.data(), unsigned(f.size()), 8,
                                                      0, key ? 1 : 2, ts)) == 16 &&
                 NowMs() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
          Line("{\"ev\":\"sent\",\"i\":" + std::to_string(i) + ",\"sum\":" +
               std::to_string(Fnv(f.data(), f.size())) + ",\"r\":" + std::to_string(r) + "}");
          if (audio) {
            std::vector<unsigned char> a = MakeFrame(uint32_t(i), false, 0);
            a.resize(8);
            a.push_back(0xa0);
            Fill(a, 159, uint32_t(i));
            ZELRTC_MulticastSendMediaPacket(h, m.streamId, a.data(), unsigned(a.size()), 8, 0, 4, ts);
          }
        }
        Line("{\"ev\":\"sent-all\"}");
        const uint64_t until = NowMs() + uint64_t(lingerMs);
        while (NowMs() < until && NowMs() < deadline)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      ZELRTC_CloseMulticast(h);
      WaitFor(g_destroyed, NowMs() + 3000);
    }
  } else {
    std::string url = "zrtc://" + host + ":" + std::to_string(port) + "?token=" + token +
                      "&key=1&streamId=" + subscribe;
    if (transport == "tcp") url += "&transport=tcp";
    void* h = ZELRTC_Subscribe(nullptr, url.c_str(), &OnEvent, &OnData, nullptr);
    g_handle = h;
    if (!h) {
      Line("{\"ev\":\"error\",\"what\":\"subscribe refused\"}");
      rc = 1;
    } else {
      std::string current = subscribe;
      if (!g_then.empty()) {
        while (NowMs() < deadline && g_frames.load() < thenAfter)
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The last stream of the connection goes and another comes on the
        // same server, with no wait in between.
        ZELRTC_Unsubscribe(h, subscribe.c_str());
        std::string url2 = "zrtc://" + host + ":" + std::to_string(port) + "?token=" + token +
                           "&key=1&streamId=" + g_then;
        if (transport == "tcp") url2 += "&transport=tcp";
        void* h2 = ZELRTC_Subscribe(nullptr, url2.c_str(), &OnEvent, &OnData, nullptr);
        Line(std::string("{\"ev\":\"switched\",\"same\":") + (h2 == h ? "1" : "0") + "}");
        if (h2) h = h2;
        g_handle = h;
        current = g_then;
      }
      std::atomic<int>& counted = g_then.empty() ? g_frames : g_thenFrames;
      while (NowMs() < deadline && (g_expect == 0 || counted.load() < g_expect))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      Line("{\"ev\":\"received-all\",\"frames\":" + std::to_string(counted.load()) + "}");
      const uint64_t until = NowMs() + uint64_t(lingerMs);
      while (NowMs() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      ZELRTC_Unsubscribe(h, current.c_str());
      WaitFor(g_destroyed, NowMs() + 3000);
    }
  }
  ZELRTC_Cleanup();
  Line("{\"ev\":\"done\"}");
  return rc;
}
