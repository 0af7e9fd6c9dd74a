// zrtc-peer: a sample host of libzelrtc for tests and demos.
//
//   zrtc-peer --user ID --broker 127.0.0.1:PORT [options]
//     --prop N=VALUE        set property N before start (repeatable); 56
//                           (allow-loopback-peers) is on unless --prop 56=0
//     --connect PEER        call PEER (else wait for calls)
//     --answer              accept incoming calls (default: reject)
//     --network-mode N      connect option: 0 automatic, 1 P2P only, 2 relay only
//     --relays LIST         relay list of the call ("host:port[:network],...")
//     --token TEXT          relay token of the call
//     --channel ID:DIR      a local channel given with the call or answer
//                           (DIR 1 send, 0 receive); announced in the offer
//     --open-channel ID:DIR open a channel on the call once it is made
//     --send-data TEXT      queue data once set up (send class 0)
//     --send-frames N       queue N video frames on the first channel
//     --exit-after-event E  exit once event E was seen (default 15)
//     --run-ms MS           give up after MS milliseconds (default 30000)
//     --logs                print the library's log lines as JSON too
//
// Every event, data and other callback is printed on stdout as one JSON line,
// e.g. {"ev":"event","handle":1,"event":0,"code":0}. The signalling texts go
// through zrtc-broker (JSON lines over TCP).
#include <unistd.h>

#include <cjson/cJSON.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "line_channel.h"
#include "peer_tool_json.h"
#include "zelrtc.h"

using namespace zrtc_tools;

namespace {

int g_broker = -1;
std::mutex g_brokerLock;
bool g_answer = false;
bool g_logs = false;
int g_exitEvent = 15;
std::mutex g_doneLock;
std::condition_variable g_doneCv;
bool g_done = false;
std::atomic<int> g_setupSeen{0};
std::vector<ZELRTC_MediaMetadata> g_channels;
std::vector<ZELRTC_MediaMetadata> g_openLater;

void emit(cJSON* o) { print_json_line(o); }

void finish() {
  std::lock_guard<std::mutex> g(g_doneLock);
  g_done = true;
  g_doneCv.notify_all();
}

void on_event(void* h, int event, int code, const unsigned char* data, unsigned int len, void*) {
  cJSON* o = cJSON_CreateObject();
  cJSON_AddStringToObject(o, "ev", "event");
  cJSON_AddNumberToObject(o, "handle", double(reinterpret_cast<intptr_t>(h)));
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
  if (event == ZELRTC_EVENT_SETUP) g_setupSeen = 1;
  if (event == g_exitEvent) finish();
}

void on_data(void* h, const char* streamId, int kind, const unsigned char* data, unsigned int len,
             void*) {
  cJSON* o = cJSON_CreateObject();
  cJSON_AddStringToObject(o, "ev", "data");
  cJSON_AddNumberToObject(o, "handle", double(reinterpret_cast<intptr_t>(h)));
  cJSON_AddStringToObject(o, "stream", streamId ? streamId : "");
  cJSON_AddNumberToObject(o, "kind", kind);
  cJSON_AddNumberToObject(o, "length", len);
  if (kind == ZELRTC_DATA_FRAME && data && len)
    cJSON_AddStringToObject(o, "text", std::string(reinterpret_cast<const char*>(data), len).c_str());
  emit(o);
}

void* on_incoming(const char* peerId, const char* routing, void*) {
  cJSON* o = cJSON_CreateObject();
  cJSON_AddStringToObject(o, "ev", "incoming");
  cJSON_AddStringToObject(o, "peer", peerId ? peerId : "");
  cJSON_AddStringToObject(o, "routing", routing ? routing : "");
  cJSON_AddBoolToObject(o, "accepted", g_answer);
  emit(o);
  if (!g_answer) return nullptr;
  return ZELRTC_AnswerPeer(on_event, on_data, nullptr,
                           g_channels.empty() ? nullptr : g_channels.data(), int(g_channels.size()));
}

void on_send(unsigned char type, const char* text, unsigned int len, const char* peerId,
             const char* routing, void*) {
  cJSON* o = cJSON_CreateObject();
  cJSON_AddStringToObject(o, "ev", "signal-out");
  cJSON_AddNumberToObject(o, "type", type);
  cJSON_AddStringToObject(o, "to", peerId ? peerId : "");
  emit(o);
  const std::string line = broker_message(type, peerId, routing, std::string(text, len));
  std::lock_guard<std::mutex> g(g_brokerLock);
  if (g_broker >= 0 && !line.empty()) write_line(g_broker, line);
}

void on_log(int level, const char* text, int len, void*) {
  if (!g_logs) {
    fprintf(stderr, "[%d] %.*s\n", level, len, text);
    return;
  }
  cJSON* o = cJSON_CreateObject();
  cJSON_AddStringToObject(o, "ev", "log");
  cJSON_AddNumberToObject(o, "level", level);
  cJSON_AddStringToObject(o, "text", std::string(text, size_t(len)).c_str());
  emit(o);
}

void on_channel(const char* streamId, int result, void*) {
  cJSON* o = cJSON_CreateObject();
  cJSON_AddStringToObject(o, "ev", "channel");
  cJSON_AddStringToObject(o, "stream", streamId ? streamId : "");
  cJSON_AddNumberToObject(o, "result", result);
  emit(o);
}

// Hands every text from the broker to the library.
void broker_reader(int fd) {
  LineReader r;
  std::string line;
  while (r.Fill(fd)) {
    while (r.Next(line)) {
      cJSON* m = cJSON_Parse(line.c_str());
      if (!m) continue;
      const cJSON* type = cJSON_GetObjectItemCaseSensitive(m, "type");
      const cJSON* text = cJSON_GetObjectItemCaseSensitive(m, "text");
      const cJSON* routing = cJSON_GetObjectItemCaseSensitive(m, "routing");
      const cJSON* reply = cJSON_GetObjectItemCaseSensitive(m, "reply");
      if (cJSON_IsNumber(type) && cJSON_IsString(text)) {
        const int r2 = parse_signal(type->valueint, text->valuestring,
                                    cJSON_IsString(routing) ? routing->valuestring : nullptr);
        cJSON* o = cJSON_CreateObject();
        cJSON_AddStringToObject(o, "ev", cJSON_IsTrue(reply) ? "server-reply" : "signal-in");
        cJSON_AddNumberToObject(o, "type", type->valueint);
        cJSON_AddNumberToObject(o, "result", r2);
        emit(o);
      }
      cJSON_Delete(m);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string user, broker, connect, relays, token, sendData;
  std::vector<std::pair<unsigned, std::string>> props;
  int networkMode = 0, frames = 0, runMs = 30000;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&](std::string& out) {
      if (i + 1 >= argc) {
        fprintf(stderr, "zrtc-peer: %s needs a value\n", a.c_str());
        exit(2);
      }
      out = argv[++i];
    };
    std::string v;
    if (a == "--user") next(user);
    else if (a == "--broker") next(broker);
    else if (a == "--connect") next(connect);
    else if (a == "--answer") g_answer = true;
    else if (a == "--logs") g_logs = true;
    else if (a == "--relays") next(relays);
    else if (a == "--token") next(token);
    else if (a == "--send-data") next(sendData);
    else if (a == "--network-mode") { next(v); networkMode = atoi(v.c_str()); }
    else if (a == "--send-frames") { next(v); frames = atoi(v.c_str()); }
    else if (a == "--exit-after-event") { next(v); g_exitEvent = atoi(v.c_str()); }
    else if (a == "--run-ms") { next(v); runMs = atoi(v.c_str()); }
    else if (a == "--prop") {
      next(v);
      const size_t eq = v.find('=');
      if (eq == std::string::npos) { fprintf(stderr, "zrtc-peer: --prop N=VALUE\n"); return 2; }
      props.emplace_back(unsigned(atoi(v.substr(0, eq).c_str())), v.substr(eq + 1));
    } else if (a == "--channel" || a == "--open-channel") {
      const bool later = a == "--open-channel";
      next(v);
      (later ? g_openLater : g_channels).push_back(channel_from_option(v));
    } else {
      fprintf(stderr, "zrtc-peer: unknown option %s (see the head of zrtc_peer.cpp)\n", a.c_str());
      return 2;
    }
  }
  if (user.empty() || broker.empty()) {
    fprintf(stderr, "usage: zrtc-peer --user ID --broker 127.0.0.1:PORT [options]\n");
    return 2;
  }
  const size_t colon = broker.rfind(':');
  g_broker = tcp_connect_to(broker.substr(0, colon), static_cast<unsigned short>(atoi(broker.c_str() + colon + 1)));
  if (g_broker < 0) {
    fprintf(stderr, "zrtc-peer: cannot reach the broker at %s\n", broker.c_str());
    return 1;
  }
  write_line(g_broker, "{\"register\":\"" + user + "\"}");

  if (ZELRTC_SetProperties(0, user.c_str()) != 0) {
    fprintf(stderr, "zrtc-peer: user id refused\n");
    return 1;
  }
  {
    // The engine's log goes to the temporary folder of whoever started us.
    const char* tmp = std::getenv("TMPDIR");
    ZELRTC_SetProperties(2, tmp && *tmp == '/' ? tmp : "/tmp");
  }
  // allow-loopback-peers on: the peers of the tests and demos run on this
  // host (127.0.0.1), so a loopback address a peer names may be checked and
  // a relay it names there dialled. The library's default is off; --prop
  // 56=0 gives it back.
  ZELRTC_SetProperties(ZELRTC_PROP_ALLOW_LOOPBACK_PEERS, "1");
  for (const auto& p : props) {
    const int r = ZELRTC_SetProperties(p.first, p.second.c_str());
    cJSON* o = cJSON_CreateObject();
    cJSON_AddStringToObject(o, "ev", "property");
    cJSON_AddNumberToObject(o, "property", p.first);
    cJSON_AddNumberToObject(o, "result", r);
    emit(o);
  }
  if (ZELRTC_Startup(nullptr, on_log, nullptr, 0, 0) != 0) {
    fprintf(stderr, "zrtc-peer: engine did not start\n");
    return 1;
  }
  std::thread reader(broker_reader, g_broker);
  reader.detach();
  if (ZELRTC_Init(on_incoming, on_send, nullptr, nullptr, nullptr) != 0) {
    fprintf(stderr, "zrtc-peer: init refused\n");
    ZELRTC_Cleanup();
    return 1;
  }
  {
    cJSON* o = cJSON_CreateObject();
    cJSON_AddStringToObject(o, "ev", "started");
    cJSON_AddStringToObject(o, "version", ZELRTC_GetVersion());
    emit(o);
  }

  void* h = nullptr;
  if (!connect.empty()) {
    ZELRTC_ConnectOptions opts{};
    opts.networkMode = networkMode;
    opts.remoteNetworkOperator = 127;
    h = ZELRTC_ConnectPeer(connect.c_str(), connect.c_str(), on_event, on_data,
                           relays.empty() ? nullptr : relays.c_str(),
                           token.empty() ? nullptr : token.c_str(), 0, nullptr,
                           g_channels.empty() ? nullptr : g_channels.data(), int(g_channels.size()),
                           &opts);
    cJSON* o = cJSON_CreateObject();
    cJSON_AddStringToObject(o, "ev", "connect");
    cJSON_AddNumberToObject(o, "handle", double(reinterpret_cast<intptr_t>(h)));
    emit(o);
    if (h && !g_openLater.empty())
      ZELRTC_OpenMediaChannel(h, g_openLater.data(), int(g_openLater.size()), on_channel, nullptr);
    if (h && !sendData.empty()) {
      const int r = ZELRTC_SendData(h, reinterpret_cast<const unsigned char*>(sendData.data()),
                                    int(sendData.size()), 0, nullptr);
      cJSON* s = cJSON_CreateObject();
      cJSON_AddStringToObject(s, "ev", "send-data");
      cJSON_AddNumberToObject(s, "result", r);
      emit(s);
    }
    for (int i = 0; h && i < frames && !g_channels.empty(); ++i) {
      unsigned char frame[64];
      memset(frame, i & 0xff, sizeof frame);
      const int r = ZELRTC_SendMediaPacket(h, g_channels[0].streamId, frame, sizeof frame, 0, 0,
                                           1, unsigned(i * 40));
      cJSON* s = cJSON_CreateObject();
      cJSON_AddStringToObject(s, "ev", "send-frame");
      cJSON_AddNumberToObject(s, "index", i);
      cJSON_AddNumberToObject(s, "result", r);
      emit(s);
    }
  }

  {
    std::unique_lock<std::mutex> g(g_doneLock);
    g_doneCv.wait_for(g, std::chrono::milliseconds(runMs), [] { return g_done; });
  }
  ZELRTC_Cleanup();
  cJSON* o = cJSON_CreateObject();
  cJSON_AddStringToObject(o, "ev", "stopped");
  cJSON_AddBoolToObject(o, "done", g_done);
  emit(o);
  {
    std::lock_guard<std::mutex> g(g_brokerLock);
    close(g_broker);
    g_broker = -1;
  }
  return g_done ? 0 : 3;
}
