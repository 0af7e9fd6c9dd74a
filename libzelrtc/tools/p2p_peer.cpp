// p2p-peer: a sample host of libzelrtc for the peer-connection tests, the
// benchmarks and demos (relay, P2P, reliable data, frames).
//
//   p2p-peer --user ID --broker IP:PORT [options]
//     --call PEER            call PEER (else answer incoming calls)
//     --mode N               network mode of the call: 0 P2P with relay, 1 P2P only, 2 relay only
//     --operator N           the peer's network operator (default 127)
//     --relays LIST          relay list of the call ("host:port[:network],...")
//     --token T --key N      relay token and key index of the call
//     --channel ID:DIR       a channel given with the call or the answer (DIR 1 send, 0 receive)
//     --streams N:DIR        N channels s0..sN-1 of that direction
//     --quiet-frames         count received frames instead of printing them ("count" prints)
//     --prop N=V             property before start (repeatable); 56
//                            (allow-loopback-peers) is on unless --prop 56=0
//     --data-on E:BYTES      once event E was seen, send one data message of BYTES bytes
//     --frames-on E:N:SIZE:MS  once event E was seen, send N frames of at least SIZE bytes
//                            every MS ms
//     --nat-watch            print NAT type changes
//     --call-after-nat MS    call only once the NAT type is known (waits at most MS ms)
//     --log-match TEXT       print library log lines holding TEXT (repeatable; "*" all)
//     --exit-after-event E   exit once event E was seen (default 15)
//     --exit-after-data N    exit once N bytes of data arrived
//     --run-ms MS            give up after MS ms (default 30000)
//
// Output, one JSON object a line: {"ev":"event","t":ms,"event":E,"code":C,...},
// {"ev":"data","t":..,"length":N,"us":U,"sum":"<fnv64>"} for data messages (U: the
// steady clock in microseconds when the message reached the host, before its check),
// {"ev":"frame","t":..,"stream":S,"index":I,"length":N,"intact":B} for media frames,
// {"ev":"kind","kind":K,...} for other data callbacks, {"ev":"sent","length":N,"us":U,...}
// (U: the steady clock when the host first handed the message to the library;
// "tries": how many send calls it took, more than 1 after busy answers; "returned_us":
// the steady clock when the call that took it returned),
// {"ev":"signal-out","type":T,"sdp":..,"candidates":..}, {"ev":"nat","type":T},
// {"ev":"log","text":..}. Relay tokens are not printed.
//
// Commands on stdin: "prepare BYTES" (makes the test bytes of that length
// ahead, answered by {"ev":"prepared"}), "data BYTES [CLASS]", "series BYTES BYTES ..." (data
// messages of these lengths one after the other from one thread, each sent
// once the library took the one before), "paced N BYTES FROM_US TO_US SEED" (N
// messages, each a gap of FROM_US..TO_US drawn by SEED after the one before was
// sent), "frames N SIZE MS [BATCH]" (a pause of
// MS after every BATCH frames), "burst N BYTES CLASS" (N messages at
// once, no retry: {"ev":"burst","accepted":A,"busy":B,"other":C}),
// "disconnect",
// "change-relay MODE", "transport T FLAG", "update-relays LIST TOKEN KEY",
// "relay", "mode", "quit".
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cjson/cJSON.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "peer_tool_json.h"
#include "vidaplay/test_source.h"
#include "zelrtc.h"

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point g_start = Clock::now();
int g_broker = -1;
std::mutex g_brokerLock;
std::atomic<void*> g_handle{nullptr};
std::vector<ZELRTC_MediaMetadata> g_channels;
std::vector<std::string> g_logMatch;
int g_exitEvent = 15;
long long g_exitData = -1;
std::atomic<long long> g_dataBytes{0};
std::mutex g_doneLock;
std::condition_variable g_doneCv;
bool g_done = false;
struct Trigger {
  int event = -1;
  long bytes = 0;
  int frames = 0, size = 0, interval = 0;
  bool fired = false;
};
Trigger g_dataOn, g_framesOn;
std::mutex g_trigLock;
std::vector<std::thread> g_workers;
bool g_quietFrames = false;
std::atomic<long long> g_framesIn{0};

long long now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - g_start).count();
}

void emit(cJSON* o) {
  cJSON_AddNumberToObject(o, "t", double(now_ms()));
  cJSON_AddNumberToObject(o, "w", double(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::system_clock::now().time_since_epoch())
                                             .count()));
  zrtc_tools::print_json_line(o);
}

void finish() {
  std::lock_guard<std::mutex> g(g_doneLock);
  g_done = true;
  g_doneCv.notify_all();
}

// FNV-1a over 64-bit words in four lanes, then the tail bytes: the same on
// both sides, and cheap enough not to weigh on the engine thread that hands
// the data over (a byte-wise hash of a 64 MiB message took longer than its
// transfer).
uint64_t fnv64(const unsigned char* d, size_t n) {
  const uint64_t prime = 0x100000001b3ull;
  uint64_t h[4] = {0xcbf29ce484222325ull, 0x84222325cbf29ce4ull, 0x9ce484222325cbf2ull,
                   0x2325cbf29ce48422ull};
  size_t i = 0;
  for (; i + 32 <= n; i += 32)
    for (int k = 0; k < 4; ++k) {
      uint64_t w;
      memcpy(&w, d + i + 8 * k, 8);
      h[k] = (h[k] ^ w) * prime;
    }
  uint64_t r = h[0];
  for (int k = 1; k < 4; ++k) r = (r ^ h[k]) * prime;
  for (; i < n; ++i) r = (r ^ d[i]) * prime;
  return r;
}

std::string hex64(uint64_t v) {
  char b[17];
  snprintf(b, sizeof b, "%016llx", (unsigned long long)v);
  return b;
}

// The test bytes of a data message of n bytes, made once per length (eight
// bytes per step) and kept: the sender and the receiver's check then cost a
// copy, not a pass of byte arithmetic over every message. With onlyMade,
// nullptr when they were not made yet. They are made outside the lock: the
// library's thread looks a length up in its data callback and must not
// wait for another length being made.
std::shared_ptr<const std::vector<unsigned char>> pattern(size_t n, bool onlyMade = false) {
  static std::mutex lock;
  static std::map<size_t, std::shared_ptr<const std::vector<unsigned char>>> made;
  {
    std::lock_guard<std::mutex> g(lock);
    auto it = made.find(n);
    if (it != made.end()) return it->second;
  }
  if (onlyMade) return nullptr;
  auto v = std::make_shared<std::vector<unsigned char>>(n);
  uint64_t x = uint64_t(n) * 2654435761u + 1;
  for (size_t i = 0; i < n; i += 8) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    const uint64_t w = x ^ (x >> 29);
    memcpy(v->data() + i, &w, n - i < 8 ? n - i : 8);
  }
  std::lock_guard<std::mutex> g(lock);
  // Made by two threads at once: the first one kept is everyone's.
  return made.emplace(n, std::move(v)).first->second;
}

// The FNV-1a sum of the test bytes of n bytes, made once per length (the
// "prepare" command makes it with the bytes, before a timed transfer).
uint64_t pattern_sum(size_t n) {
  static std::mutex lock;
  static std::map<size_t, uint64_t> sums;
  {
    std::lock_guard<std::mutex> g(lock);
    auto it = sums.find(n);
    if (it != sums.end()) return it->second;
  }
  const auto held = pattern(n);
  const uint64_t sum = fnv64(held->data(), held->size());
  std::lock_guard<std::mutex> g(lock);
  sums[n] = sum;
  return sum;
}

void send_data(long bytes, int cls) {
  void* h = g_handle.load();
  if (!h || bytes <= 0) return;
  const auto held = pattern(size_t(bytes));
  const std::vector<unsigned char>& d = *held;
  int r = 16;
  // When the host first handed the message to the library.
  const long long called = std::chrono::duration_cast<std::chrono::microseconds>(
                               Clock::now().time_since_epoch())
                               .count();
  const auto end = Clock::now() + std::chrono::seconds(20);
  int tries = 0;
  while (r == 16 && Clock::now() < end) {
    r = ZELRTC_SendData(h, d.data(), int(d.size()), (unsigned char)cls, nullptr);
    ++tries;
    if (r == 16) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // When the call that took it returned (a large message is copied in by then).
  const long long returned = std::chrono::duration_cast<std::chrono::microseconds>(
                                 Clock::now().time_since_epoch())
                                 .count();
  cJSON* o = cJSON_CreateObject();
  cJSON_AddStringToObject(o, "ev", "sent");
  cJSON_AddNumberToObject(o, "length", double(bytes));
  cJSON_AddNumberToObject(o, "us", double(called));
  cJSON_AddNumberToObject(o, "returned_us", double(returned));
  // The bytes sent are the test bytes of their length: their sum is known
  // (no pass over the message while the library is still sending it).
  cJSON_AddStringToObject(o, "sum", hex64(pattern_sum(d.size())).c_str());
  cJSON_AddNumberToObject(o, "result", r);
  cJSON_AddNumberToObject(o, "tries", tries);
  emit(o);
}

// Frames are real H.264 (a 320x240 test pattern, Annex B, a key frame every
// 10 frames) behind a host header that travels with the frame: the frame's
// index (4 bytes), an FNV-1a hash of its NAL units (4 bytes) and the header's
// own length (2 bytes), filled up with 0xFF bytes when the coded frame is
// smaller than the asked size. The receiver tells from it which frame it got
// and whether it is whole.
uint32_t nal_hash(const unsigned char* d, size_t n) {
  // Hashes the NAL units without their start codes (a receiver may write
  // those with three or four bytes): each unit runs from behind its start
  // code to the next one, without the zero bytes in front of that.
  uint32_t h = 2166136261u;
  auto unit = [&](size_t from, size_t to) {
    while (to > from && d[to - 1] == 0) --to;
    for (size_t k = from; k < to; ++k) h = (h ^ d[k]) * 16777619u;
    h = (h ^ 0x100u) * 16777619u;
  };
  size_t start = 0;
  bool in = false;
  for (size_t i = 0; i + 2 < n;) {
    if (d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 1) {
      if (in) unit(start, i);
      i += 3;
      start = i;
      in = true;
    } else {
      ++i;
    }
  }
  if (in) unit(start, n);
  return h;
}

struct CodedFrame {
  std::vector<unsigned char> bytes;  // Annex B
  bool key = false;
};

std::vector<CodedFrame> coded_frames(int count) {
  std::vector<CodedFrame> out;
  vidaplay::testsrc::TestVideoEncoder enc(vidaplay::VideoCodec::H264, 320, 240, 25, 10);
  if (!enc.ok()) {
    fprintf(stderr, "p2p-peer: no H.264 encoder: %s\n", enc.error().c_str());
    return out;
  }
  for (const vidaplay::testsrc::EncodedFrame& f : enc.encode(count)) {
    CodedFrame c;
    c.key = f.key;
    c.bytes = f.data;
    out.push_back(std::move(c));
  }
  return out;
}

const size_t kFrameHeader = 10;

void send_frames(int n, int size, int interval, int batch) {
  void* h = g_handle.load();
  if (!h || g_channels.empty()) return;
  std::vector<const char*> ids;
  for (const ZELRTC_MediaMetadata& m : g_channels)
    if (m.direction == 1) ids.push_back(m.streamId);
  if (ids.empty() || n <= 0) return;
  // Every stream gets the same coded sequence from its start (a key frame).
  const int perStream = int((size_t(n) + ids.size() - 1) / ids.size());
  const std::vector<CodedFrame> coded = coded_frames(perStream);
  if (coded.size() < size_t(perStream)) return;
  int sent = 0, busy = 0;
  for (int i = 0; i < n; ++i) {
    const char* sid = ids[size_t(i) % ids.size()];
    const CodedFrame& c = coded[size_t(i) / ids.size()];
    size_t hl = kFrameHeader;
    if (size > 0 && c.bytes.size() + hl < size_t(size)) hl = size_t(size) - c.bytes.size();
    if (hl > 60000) hl = 60000;
    std::vector<unsigned char> f(hl, 0xFF);
    const uint32_t hash = nal_hash(c.bytes.data(), c.bytes.size());
    for (int k = 0; k < 4; ++k) {
      f[size_t(k)] = uint8_t(unsigned(i) >> (24 - 8 * k));
      f[size_t(4 + k)] = uint8_t(hash >> (24 - 8 * k));
    }
    f[8] = uint8_t(hl >> 8);
    f[9] = uint8_t(hl);
    f.insert(f.end(), c.bytes.begin(), c.bytes.end());
    const int type = c.key ? 1 : 2;
    const unsigned ts = unsigned(i / int(ids.size()) * 40);
    const unsigned short hlen = (unsigned short)hl;
    int r = ZELRTC_SendMediaPacket(h, sid, f.data(), unsigned(f.size()), hlen, 0, type, ts);
    for (int k = 0; r == 16 && k < 200; ++k) {
      ++busy;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      r = ZELRTC_SendMediaPacket(h, sid, f.data(), unsigned(f.size()), hlen, 0, type, ts);
    }
    if (r == 0) ++sent;
    if (interval > 0 && (i + 1) % batch == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(interval));
  }
  cJSON* o = cJSON_CreateObject();
  cJSON_AddStringToObject(o, "ev", "frames-sent");
  cJSON_AddNumberToObject(o, "count", sent);
  cJSON_AddNumberToObject(o, "busy", busy);
  emit(o);
}

// Whether a received frame is the one its header describes.
bool frame_intact(const unsigned char* d, unsigned n) {
  if (n < kFrameHeader) return false;
  const size_t hl = size_t(d[8]) << 8 | d[9];
  if (hl < kFrameHeader || hl > n) return false;
  const uint32_t want = uint32_t(d[4]) << 24 | uint32_t(d[5]) << 16 | uint32_t(d[6]) << 8 | d[7];
  return nal_hash(d + hl, n - hl) == want;
}

void check_triggers(int event) {
  std::lock_guard<std::mutex> g(g_trigLock);
  if (!g_dataOn.fired && g_dataOn.event == event) {
    g_dataOn.fired = true;
    const long b = g_dataOn.bytes;
    g_workers.emplace_back([b] { send_data(b, 0); });
  }
  if (!g_framesOn.fired && g_framesOn.event == event) {
    g_framesOn.fired = true;
    const Trigger t = g_framesOn;
    g_workers.emplace_back([t] { send_frames(t.frames, t.size, t.interval, 1); });
  }
}

void on_event(void* h, int event, int code, const unsigned char* data, unsigned int len, void*) {
  cJSON* o = cJSON_CreateObject();
  cJSON_AddStringToObject(o, "ev", "event");
  cJSON_AddNumberToObject(o, "event", event);
  cJSON_AddNumberToObject(o, "code", code);
  if (data && len) {
    if (event == ZELRTC_EVENT_PEER_NAT && len == 4) {
      int32_t v;
      memcpy(&v, data, 4);
      cJSON_AddNumberToObject(o, "nat", v);
    } else {
      cJSON_AddStringToObject(o, "data", std::string(reinterpret_cast<const char*>(data), len).c_str());
    }
  }
  emit(o);
  if (!g_handle.load()) g_handle = h;
  // Start sending on our channels once a leg carries traffic.
  if (event == ZELRTC_EVENT_CONNECTED)
    for (const ZELRTC_MediaMetadata& m : g_channels)
      if (m.direction == 1) ZELRTC_MediaControl(h, m.streamId, 0);
  check_triggers(event);
  if (event == g_exitEvent) finish();
}

// Data messages are reported on a thread of their own, in the order of
// arrival. A message of a length whose test bytes were made ahead
// ("prepare") is compared with them in the library's callback: one pass
// over it, no more than the copy out that a host keeping the message makes,
// and nothing held after it. Any other message (or one that differs) is
// copied out and checked on that thread: making the test bytes or summing
// the message there would hold up the messages behind it and count as
// transfer time.
class DataChecker {
 public:
  ~DataChecker() { Stop(); }
  void Start() { thread_ = std::thread([this] { Run(); }); }
  void Push(long long arrived, const unsigned char* data, unsigned len) {
    Item item;
    item.arrived = arrived;
    item.length = len;
    const auto want = pattern(len, true);
    if (want && want->size() == len && memcmp(want->data(), data, len) == 0) {
      item.intact = true;
    } else {
      std::lock_guard<std::mutex> g(lock_);
      if (!spare_.empty()) {
        item.bytes.swap(spare_.back());
        spare_.pop_back();
      }
    }
    if (!item.intact) item.bytes.assign(data, data + len);
    {
      std::lock_guard<std::mutex> g(lock_);
      queue_.push_back(std::move(item));
    }
    cv_.notify_one();
  }
  // Reports what is queued, then ends the thread.
  void Stop() {
    {
      std::lock_guard<std::mutex> g(lock_);
      stop_ = true;
    }
    cv_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

 private:
  struct Item {
    long long arrived = 0;
    size_t length = 0;
    bool intact = false;  // compared already (bytes empty)
    std::vector<unsigned char> bytes;
  };
  void Run();
  std::thread thread_;
  std::mutex lock_;
  std::condition_variable cv_;
  std::deque<Item> queue_;
  std::vector<std::vector<unsigned char>> spare_;  // buffers of reported messages
  bool stop_ = false;
};
DataChecker g_checker;

void DataChecker::Run() {
  // The check runs beside later transfers on the same processors: it yields
  // to the library's threads (a lower priority, never starved).
  setpriority(PRIO_PROCESS, 0, 10);
  for (;;) {
    Item item;
    {
      std::unique_lock<std::mutex> g(lock_);
      cv_.wait(g, [this] { return stop_ || !queue_.empty(); });
      if (queue_.empty()) return;
      item = std::move(queue_.front());
      queue_.pop_front();
    }
    const std::vector<unsigned char>& d = item.bytes;
    const size_t n = item.length;
    cJSON* o = cJSON_CreateObject();
    cJSON_AddStringToObject(o, "ev", "data");
    cJSON_AddNumberToObject(o, "length", double(n));
    cJSON_AddNumberToObject(o, "us", double(item.arrived));
    // A message equal to the test bytes of its length has their sum; only
    // another one is summed itself.
    bool intact = item.intact;
    if (!intact) {
      const auto want = pattern(n);
      intact = want->size() == n && memcmp(want->data(), d.data(), n) == 0;
    }
    cJSON_AddStringToObject(o, "sum",
                            hex64(intact ? pattern_sum(n) : fnv64(d.data(), d.size())).c_str());
    cJSON_AddBoolToObject(o, "intact", intact);
    emit(o);
    g_dataBytes += (long long)n;
    if (g_exitData >= 0 && g_dataBytes.load() >= g_exitData) finish();
    std::lock_guard<std::mutex> g(lock_);
    if (spare_.size() < 2 && item.bytes.capacity()) spare_.push_back(std::move(item.bytes));
  }
}

void on_data(void*, const char* streamId, int kind, const unsigned char* data, unsigned int len,
             void*) {
  // When the message reached the host, before this tool checks its bytes.
  const long long arrived = std::chrono::duration_cast<std::chrono::microseconds>(
                                Clock::now().time_since_epoch())
                                .count();
  cJSON* o = cJSON_CreateObject();
  if (kind == ZELRTC_DATA_FRAME && streamId && *streamId && g_quietFrames) {
    cJSON_Delete(o);
    ++g_framesIn;
    return;
  }
  if (kind == ZELRTC_DATA_FRAME && streamId && *streamId) {
    cJSON_AddStringToObject(o, "ev", "frame");
    cJSON_AddStringToObject(o, "stream", streamId);
    const unsigned idx = len >= 4 ? unsigned(data[0] << 24 | data[1] << 16 | data[2] << 8 | data[3]) : 0;
    cJSON_AddNumberToObject(o, "index", idx);
    cJSON_AddNumberToObject(o, "length", len);
    cJSON_AddBoolToObject(o, "intact", frame_intact(data, len));
  } else if (kind == ZELRTC_DATA_FRAME) {
    cJSON_Delete(o);
    g_checker.Push(arrived, data, len);
    return;
  } else {
    cJSON_AddStringToObject(o, "ev", "kind");
    cJSON_AddNumberToObject(o, "kind", kind);
    cJSON_AddStringToObject(o, "stream", streamId ? streamId : "");
    cJSON_AddNumberToObject(o, "length", len);
    if (kind == ZELRTC_DATA_CHANNEL && len == sizeof(ZELRTC_MediaMetadata)) {
      ZELRTC_MediaMetadata m;
      memcpy(&m, data, sizeof m);
      cJSON_AddNumberToObject(o, "direction", m.direction);
      // Receive what the peer announced.
      if (streamId && g_handle.load()) ZELRTC_MediaControl(g_handle.load(), streamId, 0);
    } else if ((kind == ZELRTC_DATA_MEDIA_CONTROL || kind == ZELRTC_DATA_STATISTICS) && data) {
      cJSON_AddStringToObject(o, "text", std::string(reinterpret_cast<const char*>(data), len).c_str());
    }
  }
  emit(o);
  if (g_exitData >= 0 && g_dataBytes.load() >= g_exitData) finish();
}

void* on_incoming(const char* peerId, const char*, void*) {
  cJSON* o = cJSON_CreateObject();
  cJSON_AddStringToObject(o, "ev", "incoming");
  cJSON_AddStringToObject(o, "peer", peerId ? peerId : "");
  emit(o);
  void* h = ZELRTC_AnswerPeer(on_event, on_data, nullptr,
                              g_channels.empty() ? nullptr : g_channels.data(), int(g_channels.size()));
  g_handle = h;
  return h;
}

bool write_line(int fd, const std::string& s) {
  const std::string l = s + "\n";
  size_t off = 0;
  while (off < l.size()) {
    const ssize_t n = write(fd, l.data() + off, l.size() - off);
    if (n <= 0) return false;
    off += size_t(n);
  }
  return true;
}

void on_send(unsigned char type, const char* text, unsigned int len, const char* peerId,
             const char* routing, void*) {
  const std::string body(text, len);
  cJSON* o = cJSON_CreateObject();
  cJSON_AddStringToObject(o, "ev", "signal-out");
  cJSON_AddNumberToObject(o, "type", type);
  cJSON* parsed = cJSON_Parse(body.c_str());
  for (const char* key : {"sdp", "candidates", "caller_relay_id", "called_relay_id"}) {
    const cJSON* v = cJSON_GetObjectItemCaseSensitive(parsed, key);
    if (cJSON_IsString(v)) cJSON_AddStringToObject(o, key, v->valuestring);
  }
  cJSON_Delete(parsed);
  emit(o);
  const std::string line = zrtc_tools::broker_message(type, peerId, routing, body);
  std::lock_guard<std::mutex> g(g_brokerLock);
  if (g_broker >= 0 && !line.empty()) write_line(g_broker, line);
}

void on_log(int, const char* text, int len, void*) {
  if (g_logMatch.empty()) return;
  const std::string s(text, size_t(len));
  bool match = false;
  for (const std::string& m : g_logMatch) match = match || m == "*" || s.find(m) != std::string::npos;
  if (!match) return;
  cJSON* o = cJSON_CreateObject();
  cJSON_AddStringToObject(o, "ev", "log");
  cJSON_AddStringToObject(o, "text", s.c_str());
  emit(o);
}

void broker_reader(int fd) {
  std::string buf;
  char tmp[65536];
  for (;;) {
    const ssize_t n = read(fd, tmp, sizeof tmp);
    if (n <= 0) return;
    buf.append(tmp, size_t(n));
    size_t nl;
    while ((nl = buf.find('\n')) != std::string::npos) {
      const std::string line = buf.substr(0, nl);
      buf.erase(0, nl + 1);
      cJSON* m = cJSON_Parse(line.c_str());
      const cJSON* type = cJSON_GetObjectItemCaseSensitive(m, "type");
      const cJSON* text = cJSON_GetObjectItemCaseSensitive(m, "text");
      const cJSON* routing = cJSON_GetObjectItemCaseSensitive(m, "routing");
      if (cJSON_IsNumber(type) && cJSON_IsString(text)) {
        const int r = zrtc_tools::parse_signal(type->valueint, text->valuestring,
                                               cJSON_IsString(routing) ? routing->valuestring : nullptr);
        cJSON* o = cJSON_CreateObject();
        cJSON_AddStringToObject(o, "ev", "signal-in");
        cJSON_AddNumberToObject(o, "type", type->valueint);
        cJSON_AddNumberToObject(o, "result", r);
        emit(o);
      }
      cJSON_Delete(m);
    }
  }
}

void command(const std::string& line) {
  char a[512] = {0}, b[512] = {0}, c[512] = {0};
  void* h = g_handle.load();
  if (sscanf(line.c_str(), "burst %511s %511s %511s", a, b, c) == 3) {
    const int n = atoi(a), cls = atoi(c);
    const long bytes = atol(b);
    int accepted = 0, busy = 0, other = 0;
    for (int i = 0; i < n && h && bytes > 0; ++i) {
      const auto held = pattern(size_t(bytes));
      const std::vector<unsigned char>& d = *held;
      const int r = ZELRTC_SendData(h, d.data(), int(d.size()), (unsigned char)cls, nullptr);
      if (r == 0)
        ++accepted;
      else if (r == 16)
        ++busy;
      else
        ++other;
    }
    cJSON* o = cJSON_CreateObject();
    cJSON_AddStringToObject(o, "ev", "burst");
    cJSON_AddNumberToObject(o, "accepted", accepted);
    cJSON_AddNumberToObject(o, "busy", busy);
    cJSON_AddNumberToObject(o, "other", other);
    emit(o);
  } else if (sscanf(line.c_str(), "prepare %511s", a) == 1) {
    // The test bytes of that length made before a timed transfer.
    const long n = atol(a);
    if (n > 0) pattern_sum(size_t(n));  // the bytes and their sum
    cJSON* o = cJSON_CreateObject();
    cJSON_AddStringToObject(o, "ev", "prepared");
    cJSON_AddNumberToObject(o, "length", double(n));
    emit(o);
  } else if (line.compare(0, 7, "series ") == 0) {
    std::vector<long> sizes;
    std::istringstream in(line.substr(7));
    for (long n; in >> n;)
      if (n > 0) sizes.push_back(n);
    std::lock_guard<std::mutex> g(g_trigLock);
    g_workers.emplace_back([sizes] {
      for (long n : sizes) send_data(n, 0);
    });
  } else if (line.compare(0, 6, "paced ") == 0) {
    // paced N BYTES FROM_US TO_US SEED: N messages from one thread, each
    // sent a gap after the one before was (whether it arrived or not); the
    // gaps drawn from FROM_US..TO_US by SEED (the same series for the same
    // seed, as zelrtc_peer_bench's TCP reference draws them).
    long n = 0, bytes = 0, from = 0, to = 0;
    unsigned long seed = 1;
    if (sscanf(line.c_str(), "paced %ld %ld %ld %ld %lu", &n, &bytes, &from, &to, &seed) == 5 &&
        n > 0 && bytes > 0 && from >= 0 && to >= from) {
      std::lock_guard<std::mutex> g(g_trigLock);
      g_workers.emplace_back([n, bytes, from, to, seed] {
        uint64_t x = seed ? seed : 1;
        auto next = Clock::now();
        for (long i = 0; i < n; ++i) {
          if (i > 0) {
            x = x * 6364136223846793005ull + 1442695040888963407ull;
            next += std::chrono::microseconds(from + long((x >> 33) % uint64_t(to - from + 1)));
            std::this_thread::sleep_until(next);
          }
          send_data(bytes, 0);
        }
      });
    }
  } else if (sscanf(line.c_str(), "data %511s %511s", a, b) >= 1) {
    const long n = atol(a);
    const int cls = b[0] ? atoi(b) : 0;
    std::lock_guard<std::mutex> g(g_trigLock);
    g_workers.emplace_back([n, cls] { send_data(n, cls); });
  } else if (sscanf(line.c_str(), "frames %511s %511s %511s", a, b, c) == 3) {
    const int n = atoi(a), s = atoi(b), ms = atoi(c);
    char d[64] = {0};
    int batch = 1;
    if (sscanf(line.c_str(), "frames %*s %*s %*s %63s", d) == 1 && atoi(d) > 0) batch = atoi(d);
    std::lock_guard<std::mutex> g(g_trigLock);
    g_workers.emplace_back([n, s, ms, batch] { send_frames(n, s, ms, batch); });
  } else if (line == "disconnect") {
    if (h) ZELRTC_DisconnectPeer(h);
  } else if (sscanf(line.c_str(), "change-relay %511s", a) == 1) {
    if (h) ZELRTC_ChangeRelayConnection(h, (unsigned char)atoi(a));
  } else if (sscanf(line.c_str(), "transport %511s %511s", a, b) == 2) {
    if (h) ZELRTC_SetRelayMediaTransport(h, (unsigned char)atoi(a), (unsigned char)atoi(b));
  } else if (sscanf(line.c_str(), "update-relays %511s %511s %511s", a, b, c) == 3) {
    const int r = ZELRTC_UpdateRelayServers(h, a, b, atoi(c));
    cJSON* o = cJSON_CreateObject();
    cJSON_AddStringToObject(o, "ev", "update-relays");
    cJSON_AddNumberToObject(o, "result", r);
    emit(o);
  } else if (line == "relay") {
    char host[128] = {0};
    unsigned short port = 0;
    int net = 0;
    const int r = ZELRTC_GetRelayServer(h, host, sizeof host, &port, &net);
    cJSON* o = cJSON_CreateObject();
    cJSON_AddStringToObject(o, "ev", "relay");
    cJSON_AddNumberToObject(o, "result", r);
    cJSON_AddStringToObject(o, "host", host);
    cJSON_AddNumberToObject(o, "port", port);
    cJSON_AddNumberToObject(o, "network", net);
    emit(o);
  } else if (line == "mode") {
    int peer = 0;
    cJSON* o = cJSON_CreateObject();
    cJSON_AddStringToObject(o, "ev", "mode");
    cJSON_AddNumberToObject(o, "mode", ZELRTC_GetCurrentNetworkMode(h));
    cJSON_AddNumberToObject(o, "pnp", ZELRTC_IsPNP(h));
    cJSON_AddNumberToObject(o, "nat", ZELRTC_GetNatType(h, &peer));
    cJSON_AddNumberToObject(o, "peerNat", peer);
    emit(o);
  } else if (line == "count") {
    cJSON* o = cJSON_CreateObject();
    cJSON_AddStringToObject(o, "ev", "count");
    cJSON_AddNumberToObject(o, "frames", double(g_framesIn.load()));
    emit(o);
  } else if (line == "quit") {
    finish();
  }
}

void stdin_reader() {
  std::string buf;
  char tmp[4096];
  for (;;) {
    const ssize_t n = read(0, tmp, sizeof tmp);
    if (n <= 0) return;
    buf.append(tmp, size_t(n));
    size_t nl;
    while ((nl = buf.find('\n')) != std::string::npos) {
      const std::string line = buf.substr(0, nl);
      buf.erase(0, nl + 1);
      command(line);
    }
  }
}

bool parse_trigger(const std::string& v, Trigger& t, bool frames) {
  if (frames)
    return sscanf(v.c_str(), "%d:%d:%d:%d", &t.event, &t.frames, &t.size, &t.interval) == 4;
  return sscanf(v.c_str(), "%d:%ld", &t.event, &t.bytes) == 2;
}

int connect_to(const std::string& hostPort) {
  const size_t c = hostPort.rfind(':');
  if (c == std::string::npos) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(atoi(hostPort.c_str() + c + 1)));
  if (inet_pton(AF_INET, hostPort.substr(0, c).c_str(), &a.sin_addr) != 1) return -1;
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  std::string user, broker, call, relays, token;
  int mode = 0, op = 127, key = 0, runMs = 30000;
  bool natWatch = false;
  int callAfterNat = 0;
  std::vector<std::pair<unsigned, std::string>> props;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        fprintf(stderr, "p2p-peer: %s needs a value\n", a.c_str());
        exit(2);
      }
      return argv[++i];
    };
    if (a == "--user") user = next();
    else if (a == "--broker") broker = next();
    else if (a == "--call") call = next();
    else if (a == "--mode") mode = atoi(next().c_str());
    else if (a == "--operator") op = atoi(next().c_str());
    else if (a == "--relays") relays = next();
    else if (a == "--token") token = next();
    else if (a == "--key") key = atoi(next().c_str());
    else if (a == "--nat-watch") natWatch = true;
    else if (a == "--call-after-nat") callAfterNat = atoi(next().c_str());
    else if (a == "--log-match") g_logMatch.push_back(next());
    else if (a == "--exit-after-event") g_exitEvent = atoi(next().c_str());
    else if (a == "--exit-after-data") g_exitData = atoll(next().c_str());
    else if (a == "--run-ms") runMs = atoi(next().c_str());
    else if (a == "--data-on") {
      if (!parse_trigger(next(), g_dataOn, false)) return 2;
    } else if (a == "--frames-on") {
      if (!parse_trigger(next(), g_framesOn, true)) return 2;
    } else if (a == "--prop") {
      const std::string v = next();
      const size_t eq = v.find('=');
      if (eq == std::string::npos) return 2;
      props.emplace_back(unsigned(atoi(v.substr(0, eq).c_str())), v.substr(eq + 1));
    } else if (a == "--streams") {
      // N channels s0..sN-1 of direction DIR: "--streams N:DIR".
      const std::string v = next();
      const int n = atoi(v.c_str());
      const int dir = v.find(':') == std::string::npos ? 1 : atoi(v.c_str() + v.find(':') + 1);
      for (int k = 0; k < n; ++k) {
        ZELRTC_MediaMetadata m;
        memset(&m, 0, sizeof m);
        snprintf(m.streamId, sizeof m.streamId, "s%d", k);
        m.direction = uint8_t(dir);
        m.videoCodec = 1;
        m.videoPt = 96;
        m.videoEnable = 1;
        m.ssrc = uint32_t(1000 + k);
        g_channels.push_back(m);
      }
    } else if (a == "--quiet-frames") {
      g_quietFrames = true;
    } else if (a == "--channel") {
      g_channels.push_back(zrtc_tools::channel_from_option(next()));
    } else {
      fprintf(stderr, "p2p-peer: unknown option %s (see the head of p2p_peer.cpp)\n", a.c_str());
      return 2;
    }
  }
  if (user.empty() || broker.empty()) {
    fprintf(stderr, "usage: p2p-peer --user ID --broker IP:PORT [options]\n");
    return 2;
  }
  g_broker = connect_to(broker);
  if (g_broker < 0) {
    fprintf(stderr, "p2p-peer: cannot reach the broker at %s\n", broker.c_str());
    return 1;
  }
  write_line(g_broker, "{\"register\":\"" + user + "\"}");
  ZELRTC_SetProperties(0, user.c_str());
  // allow-loopback-peers on: the peers of the tests, benchmarks and demos
  // run on this host (127.0.0.1), so a loopback address a peer names may be
  // checked and a relay it names there dialled. The library's default is
  // off; --prop 56=0 gives it back (the NAT lab's peers, behind NATs of
  // their own).
  ZELRTC_SetProperties(ZELRTC_PROP_ALLOW_LOOPBACK_PEERS, "1");
  for (const auto& p : props) {
    const int r = ZELRTC_SetProperties(p.first, p.second.c_str());
    if (r != 0) fprintf(stderr, "p2p-peer: property %u refused\n", p.first);
  }
  if (ZELRTC_Startup(nullptr, on_log, nullptr, 0, 0) != 0) {
    fprintf(stderr, "p2p-peer: engine did not start\n");
    return 1;
  }
  std::thread(broker_reader, g_broker).detach();
  std::thread(stdin_reader).detach();
  if (ZELRTC_Init(on_incoming, on_send, nullptr, nullptr, nullptr) != 0) {
    fprintf(stderr, "p2p-peer: init refused\n");
    ZELRTC_Cleanup();
    return 1;
  }
  g_checker.Start();
  std::atomic<bool> watching{natWatch};
  std::thread natThread;
  if (natWatch) {
    natThread = std::thread([&watching] {
      int last = -1;
      while (watching) {
        const int t = ZELRTC_GetNatType(nullptr, nullptr);
        if (t != last) {
          last = t;
          cJSON* o = cJSON_CreateObject();
          cJSON_AddStringToObject(o, "ev", "nat");
          cJSON_AddNumberToObject(o, "type", t);
          emit(o);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
  }
  {
    cJSON* o = cJSON_CreateObject();
    cJSON_AddStringToObject(o, "ev", "started");
    emit(o);
  }
  if (!call.empty() && callAfterNat > 0) {
    const auto end = Clock::now() + std::chrono::milliseconds(callAfterNat);
    for (;;) {
      const int t = ZELRTC_GetNatType(nullptr, nullptr);
      if ((t >= 1 && t <= 4) || Clock::now() >= end) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  if (!call.empty()) {
    ZELRTC_ConnectOptions opts;
    memset(&opts, 0, sizeof opts);
    opts.networkMode = mode;
    opts.remoteNetworkOperator = op;
    void* h = ZELRTC_ConnectPeer(call.c_str(), call.c_str(), on_event, on_data,
                                 relays.empty() ? nullptr : relays.c_str(),
                                 token.empty() ? nullptr : token.c_str(), key, nullptr,
                                 g_channels.empty() ? nullptr : g_channels.data(),
                                 int(g_channels.size()), &opts);
    g_handle = h;
    cJSON* o = cJSON_CreateObject();
    cJSON_AddStringToObject(o, "ev", "connect");
    cJSON_AddBoolToObject(o, "ok", h != nullptr);
    emit(o);
  }
  {
    std::unique_lock<std::mutex> g(g_doneLock);
    g_doneCv.wait_for(g, std::chrono::milliseconds(runMs), [] { return g_done; });
  }
  watching = false;
  if (natThread.joinable()) natThread.join();
  {
    std::lock_guard<std::mutex> g(g_trigLock);
    for (std::thread& t : g_workers)
      if (t.joinable()) t.join();
  }
  ZELRTC_Cleanup();
  g_checker.Stop();
  cJSON* o = cJSON_CreateObject();
  cJSON_AddStringToObject(o, "ev", "stopped");
  cJSON_AddBoolToObject(o, "done", g_done);
  emit(o);
  {
    std::lock_guard<std::mutex> g(g_brokerLock);
    close(g_broker);
    g_broker = -1;
  }
  fflush(stdout);
  _exit(g_done ? 0 : 3);
}
