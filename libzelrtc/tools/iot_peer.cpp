// iot_peer: one IoT link (app or device role) driven from the command line.
//
// The library holds one link per process, so an app and a device talking to
// each other are two iot_peer processes. Commands come on stdin, one a line;
// every event of the link is printed on stdout, one a line.
//
// Usage: iot_peer --role app|device --server HOST:PORT --id ID [--token T]
//                 [--key N] [--access A] [--fw V] [--device-type N]
//                 [--threshold MS] [--heartbeat MS] [--echo] [--verbose]
//                 [--log-dir DIR]
// (--id is the client id of an app or the serial number of a device.)
//
// Commands:
//   send <to> <gw> <text>            app: to a device SN; device: to an app user id
//   sendid <to> <gw> <messageId> <text>
//   burst <n> <to> <gw>              n messages "s<seq>" (seq runs on)
//   reply <text>                     device: to the last app that wrote
//   peer <peerId> <gw> <feedback> <text>
//   report <flag> <text>
//   redirect <host:port> <token> <key>
//   reconnect | close | quit
//   echo on|off                      send every received message back
//   quiet on|off                     count messages instead of printing them
//   count                            "COUNT rx=<n> order=ok|bad tx=<n>"
//   mem                              "MEM <bytes in use>"
// Events: "EVENT <event> <code>" plus, by event:
//   2  data=<host:port>       9  user= gw= gturn= fb= len= data=
//   10 sn= fb= len= data=     11 data=        13 session=
//   16 peer= gw= fb= len= data=               18 call= mid= result=
// A redirect server message ({"redirect":"h:p","token":"t"}) is followed with
// VOVARE_RedirectAccess. In quiet mode every 1000th message prints
// "PROGRESS <n>".

#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// From the AddressSanitizer runtime (its header is not shipped with g++).
extern "C" size_t __sanitizer_get_current_allocated_bytes(void);
#endif

#include "vovare.h"
#include "zelrtc.h"

namespace {

std::mutex g_out;
int g_role = VOVARE_ROLE_APP;
void* g_link = nullptr;
bool g_verbose = false;
std::atomic<bool> g_echo{false};
std::atomic<bool> g_quiet{false};
std::atomic<unsigned long> g_rx{0};
std::atomic<unsigned long> g_tx{0};
std::atomic<bool> g_orderOk{true};
std::atomic<unsigned long> g_seq{0};
// Last app that wrote to this device.
std::mutex g_lastLock;
std::string g_lastUser, g_lastGw;
char g_lastGturn = 0;

void Say(const std::string& s) {
  std::lock_guard<std::mutex> g(g_out);
  fputs(s.c_str(), stdout);
  fputc('\n', stdout);
  fflush(stdout);
}

std::string Text(const unsigned char* d, unsigned n) {
  std::string s;
  for (unsigned i = 0; i < n && d; ++i) s += (d[i] >= 32 && d[i] < 127) ? char(d[i]) : '.';
  return s;
}

const char* OrNull(const char* s) { return s ? s : "(null)"; }

size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// Counts a received message; with the "s<n>" form checks the order.
void Received(const unsigned char* d, unsigned n) {
  const unsigned long k = g_rx.fetch_add(1);
  if (n > 1 && d[0] == 's') {
    const std::string t(reinterpret_cast<const char*>(d + 1), n - 1);
    if (strtoul(t.c_str(), nullptr, 10) != k) g_orderOk = false;
  }
  if (g_quiet && (k + 1) % 1000 == 0) Say("PROGRESS " + std::to_string(k + 1));
}

void FollowRedirect(const std::string& text) {
  // {"redirect":"host:port","token":"t"}: the platform moves this link.
  const size_t r = text.find("\"redirect\":\"");
  const size_t t = text.find("\"token\":\"");
  if (r == std::string::npos || t == std::string::npos) return;
  const size_t rs = r + 12, ts = t + 9;
  const std::string addr = text.substr(rs, text.find('"', rs) - rs);
  const std::string token = text.substr(ts, text.find('"', ts) - ts);
  VOVARE_RedirectAccess(g_link, addr.c_str(), token.c_str(), -1);
}

void OnEvent(void* handle, int event, int code, const unsigned char* data, unsigned len, void*) {
  std::ostringstream s;
  s << "EVENT " << event << " " << code;
  switch (event) {
    case VOVARE_EVENT_CONNECT_FAILED:
      if (data) s << " data=" << Text(data, len);
      break;
    case VOVARE_EVENT_APP_MESSAGE: {
      const IotAppMessage* m = reinterpret_cast<const IotAppMessage*>(data);
      Received(m->data, m->len);
      {
        std::lock_guard<std::mutex> g(g_lastLock);
        if (m->userId) g_lastUser = m->userId;
        if (m->appGatewayId) g_lastGw = m->appGatewayId;
        g_lastGturn = m->gturn ? 1 : 0;
      }
      if (g_echo && m->userId && m->appGatewayId) {
        VOVARE_DeviceSend(handle, m->userId, m->appGatewayId, m->gturn ? 1 : 0,
                          reinterpret_cast<const char*>(m->data), int(m->len), nullptr);
        ++g_tx;
      }
      if (g_quiet) return;
      s << " user=" << OrNull(m->userId) << " gw=" << OrNull(m->appGatewayId)
        << " gturn=" << (m->gturn ? 1 : 0) << " fb=" << unsigned(m->feedback) << " len=" << m->len
        << " data=" << Text(m->data, m->len);
      break;
    }
    case VOVARE_EVENT_DEVICE_MESSAGE: {
      const IotDeviceMessage* m = reinterpret_cast<const IotDeviceMessage*>(data);
      Received(m->data, m->len);
      if (g_echo && m->deviceSN) {
        VOVARE_AppSend(handle, 1, m->deviceSN, "", reinterpret_cast<const char*>(m->data),
                       int(m->len), nullptr, 0, 0);
        ++g_tx;
      }
      if (g_quiet) return;
      s << " sn=" << OrNull(m->deviceSN) << " fb=" << unsigned(m->feedback) << " len=" << m->len
        << " data=" << Text(m->data, m->len);
      break;
    }
    case VOVARE_EVENT_SERVER_MESSAGE: {
      const std::string t(reinterpret_cast<const char*>(data), len);
      s << " data=" << Text(data, len);
      Say(s.str());
      FollowRedirect(t);
      return;
    }
    case VOVARE_EVENT_SESSION_ID:
      s << " session=" << std::string(reinterpret_cast<const char*>(data), len);
      break;
    case VOVARE_EVENT_PEER_MESSAGE: {
      const IotPeerMessage* m = reinterpret_cast<const IotPeerMessage*>(data);
      s << " peer=" << OrNull(m->peerId) << " gw=" << OrNull(m->gatewayId)
        << " fb=" << unsigned(m->feedback) << " len=" << m->len << " data=" << Text(m->data, m->len);
      break;
    }
    case VOVARE_EVENT_SEND_FAILED: {
      const IotSendFailure* f = reinterpret_cast<const IotSendFailure*>(data);
      s << " call=" << f->call << " mid=" << OrNull(f->messageId) << " result=" << f->result;
      break;
    }
    default: break;
  }
  Say(s.str());
}

void LogLine(int, const char* text, int length, void*) {
  if (g_verbose) fprintf(stderr, "%.*s\n", length, text);
}

void Send(const std::string& to, const std::string& gw, const std::string& mid,
          const std::string& text) {
  if (g_role == VOVARE_ROLE_APP)
    VOVARE_AppSend(g_link, 1, to.c_str(), gw == "-" ? "" : gw.c_str(), text.data(),
                   int(text.size()), mid.c_str(), 0, 0);
  else
    VOVARE_DeviceSend(g_link, to.c_str(), gw.c_str(), 0, text.data(), int(text.size()),
                      mid.c_str());
  ++g_tx;
}

std::string Rest(std::istringstream& in) {
  std::string r;
  std::getline(in, r);
  if (!r.empty() && r[0] == ' ') r.erase(0, 1);
  return r;
}

int Usage() {
  fprintf(stderr,
          "usage: iot_peer --role app|device --server HOST:PORT --id ID [--token T] [--key N]\n"
          "                [--access A] [--fw V] [--device-type N] [--threshold MS]\n"
          "                [--heartbeat MS] [--echo] [--verbose] [--log-dir DIR]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  std::string server, id, token, key = "0", access = "access-1", fw = "1.0.0", threshold,
              heartbeat, logDir;
  int deviceType = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--role") {
      const std::string r = next();
      if (r != "app" && r != "device") return Usage();
      g_role = r == "app" ? VOVARE_ROLE_APP : VOVARE_ROLE_DEVICE;
    } else if (a == "--server") {
      server = next();
    } else if (a == "--id") {
      id = next();
    } else if (a == "--token") {
      token = next();
    } else if (a == "--key") {
      key = next();
    } else if (a == "--access") {
      access = next();
    } else if (a == "--fw") {
      fw = next();
    } else if (a == "--device-type") {
      deviceType = atoi(next().c_str());
    } else if (a == "--threshold") {
      threshold = next();
    } else if (a == "--heartbeat") {
      heartbeat = next();
    } else if (a == "--log-dir") {
      logDir = next();
    } else if (a == "--echo") {
      g_echo = true;
    } else if (a == "--verbose") {
      g_verbose = true;
    } else {
      return Usage();
    }
  }
  if (server.empty() || id.empty()) return Usage();

  VOVARE_SetProperties(VOVARE_PROP_ACCESS_ADDR, server.c_str());
  if (!token.empty()) VOVARE_SetProperties(VOVARE_PROP_TOKEN, token.c_str());
  VOVARE_SetProperties(VOVARE_PROP_KEY_INDEX, key.c_str());
  if (g_role == VOVARE_ROLE_APP) {
    VOVARE_SetProperties(VOVARE_PROP_CLIENT_ID, id.c_str());
    VOVARE_SetProperties(VOVARE_PROP_SIGNALING_ACCESS_ID, access.c_str());
  } else {
    VOVARE_SetProperties(VOVARE_PROP_DEVICE_SN, id.c_str());
    VOVARE_SetProperties(VOVARE_PROP_FIRMWARE_VERSION, fw.c_str());
  }
  if (!threshold.empty()) VOVARE_SetProperties(VOVARE_PROP_RECONNECT_THRESHOLD, threshold.c_str());
  if (!heartbeat.empty()) VOVARE_SetProperties(VOVARE_PROP_HEARTBEAT_INTERVAL, heartbeat.c_str());

  // The library's own log goes to its daily files under DIR (and to stderr
  // with --verbose).
  if (!logDir.empty()) ZELRTC_SetProperties(2, logDir.c_str());
  if (g_verbose) ZELRTC_SetProperties(1, "debug");
  if (ZELRTC_Startup(nullptr, &LogLine, nullptr, 0, 0) != 0) {
    fprintf(stderr, "iot_peer: the engine did not start\n");
    return 1;
  }
  g_link = VOVARE_Connect(g_role, 2, deviceType, &OnEvent, nullptr);
  if (!g_link) {
    ZELRTC_Cleanup();
    fprintf(stderr, "iot_peer: VOVARE_Connect refused\n");
    return 1;
  }
  Say("READY");

  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    if (cmd == "quit") break;
    if (cmd == "send") {
      std::string to, gw;
      in >> to >> gw;
      Send(to, gw, "", Rest(in));
    } else if (cmd == "sendid") {
      std::string to, gw, mid;
      in >> to >> gw >> mid;
      Send(to, gw, mid, Rest(in));
    } else if (cmd == "burst") {
      unsigned long n = 0;
      std::string to, gw;
      in >> n >> to >> gw;
      for (unsigned long i = 0; i < n; ++i) Send(to, gw, "", "s" + std::to_string(g_seq++));
    } else if (cmd == "reply") {
      const std::string text = Rest(in);
      std::lock_guard<std::mutex> g(g_lastLock);
      VOVARE_DeviceSend(g_link, g_lastUser.c_str(), g_lastGw.c_str(), g_lastGturn, text.data(),
                        int(text.size()), nullptr);
    } else if (cmd == "peer") {
      std::string to, gw;
      unsigned fb = 0;
      in >> to >> gw >> fb;
      const std::string text = Rest(in);
      VOVARE_PeerSend(g_link, to.c_str(), gw == "-" ? "" : gw.c_str(), text.data(),
                      int(text.size()), nullptr, fb);
    } else if (cmd == "report") {
      int flag = 0;
      in >> flag;
      const std::string text = Rest(in);
      VOVARE_Report(g_link, text.data(), int(text.size()), flag);
    } else if (cmd == "redirect") {
      std::string addr, tok;
      int k = -1;
      in >> addr >> tok >> k;
      VOVARE_RedirectAccess(g_link, addr.c_str(), tok.c_str(), k);
    } else if (cmd == "reconnect") {
      VOVARE_ReconnectImmediately(g_link);
    } else if (cmd == "close") {
      VOVARE_Close(g_link);
    } else if (cmd == "echo") {
      std::string v;
      in >> v;
      g_echo = v == "on";
    } else if (cmd == "quiet") {
      std::string v;
      in >> v;
      g_quiet = v == "on";
    } else if (cmd == "count") {
      Say("COUNT rx=" + std::to_string(g_rx.load()) + " order=" + (g_orderOk ? "ok" : "bad") +
          " tx=" + std::to_string(g_tx.load()));
    } else if (cmd == "mem") {
      Say("MEM " + std::to_string(HeapInUse()));
    } else if (!cmd.empty()) {
      Say("UNKNOWN " + cmd);
    }
  }
  VOVARE_Close(g_link);
  ZELRTC_Cleanup();
  return 0;
}
