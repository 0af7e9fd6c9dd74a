// relay-server: a relay server for tests and demos of libzelrtc peer
// connections (TCP and UDP on one address).
//
//   relay-server [--listen IP] [--tcp-port N] [--udp-port N] [--announce-ip IP]
//                [--token T]... [--expired T]... [--keepalive MS] [--no-udp]
//
// Prints {"listening":{"tcp":P,"udp":Q}} on stdout, then one JSON line per
// login, UDP login, transport change and close. Tokens are checked against
// the --token list (answer 0x30000 with a session id, the keep-alive when
// given and the UDP endpoint), an --expired token gets 0x30003 and any other
// 0x30017. Heartbeats (type 2) are answered with items 6 and 12 and, when
// item 6 names a relay id, one presence byte (1 when that id is logged in).
// Frames of types 3-7 and 10-14 are forwarded to the login whose id is
// item 6: RTP (6) and feedback (7, 13) over the recipient's current leg
// (UDP once it chose "udp" and its UDP leg logged in), everything else over
// TCP. A transport change (8) sets the sender's leg, answers 0x80000 and,
// with "peer", sets the peer's leg and sends it a one-byte notice. On UDP:
// type 1 logs a leg in by its session id (item 2) and is answered, type 9
// echo requests are answered.
//
// Control lines on stdin:
//   close ID        close the TCP link of that relay id ("close *": all)
//   mute / unmute   stop / resume answering and forwarding on TCP
//   drop-udp / accept-udp   ignore / take UDP datagrams
//   hold-logins PREFIX      logins of relay ids starting with PREFIX wait
//                           (reported as "login-held") ...
//   release-logins          ... until this line takes them in arrival order
//   quit
// Tokens are never printed.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cjson/cJSON.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "relay_wire.h"

using namespace zrtc_wire;

namespace {

struct Session {
  int fd = -1;
  std::string in;
  std::string out;
  std::string id;
  std::string sessionId;
  bool loggedIn = false;
  bool udpLeg = false;  // media over UDP requested
  bool udpKnown = false;
  sockaddr_in udp{};
  bool loginHeld = false;  // its login waits for "release-logins"
  Frame heldLogin;
};

std::vector<std::unique_ptr<Session>> g_sessions;
std::set<std::string> g_tokens, g_expired;
int g_keepalive = 0;
bool g_noUdp = false, g_mute = false, g_dropUdp = false;
std::string g_holdPrefix;  // logins of ids with this prefix wait (empty: none)
int g_udp = -1;
std::string g_announce = "127.0.0.1";
uint16_t g_udpPort = 0;
std::mt19937_64 g_rng{std::random_device{}()};

void emit(cJSON* o) {
  char* t = cJSON_PrintUnformatted(o);
  fprintf(stdout, "%s\n", t ? t : "{}");
  fflush(stdout);
  cJSON_free(t);
  cJSON_Delete(o);
}

void event(const char* what, const std::string& id, double code = 0,
           const std::string& extraKey = std::string(), const std::string& extra = std::string()) {
  cJSON* o = cJSON_CreateObject();
  cJSON_AddStringToObject(o, "ev", what);
  cJSON_AddStringToObject(o, "id", id.c_str());
  cJSON_AddNumberToObject(o, "code", code);
  if (!extraKey.empty()) cJSON_AddStringToObject(o, extraKey.c_str(), extra.c_str());
  emit(o);
}

std::string random_hex(int n) {
  static const char* hex = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(hex[g_rng() % 16]);
  return s;
}

Session* find_id(const std::string& id) {
  for (auto& s : g_sessions)
    if (s->loggedIn && s->id == id) return s.get();
  return nullptr;
}

Session* find_session(const std::string& sid) {
  for (auto& s : g_sessions)
    if (s->loggedIn && s->sessionId == sid) return s.get();
  return nullptr;
}

void send_tcp(Session* s, const std::string& frame) { s->out += frame; }

void send_udp(Session* s, Frame f) {
  f.Drop(2);
  f.items.insert(f.items.begin(), Item{2, s->sessionId});
  const std::string b = Build(f.type, f.items, f.payload);
  sendto(g_udp, b.data(), b.size(), 0, reinterpret_cast<const sockaddr*>(&s->udp), sizeof s->udp);
}

void answer_json(Session* s, unsigned type, cJSON* o) {
  char* t = cJSON_PrintUnformatted(o);
  send_tcp(s, Build(type, {}, t ? t : "{}"));
  cJSON_free(t);
  cJSON_Delete(o);
}

void on_login(Session* s, const Frame& f) {
  cJSON* root = cJSON_ParseWithLength(f.payload.data(), f.payload.size());
  const cJSON* id = cJSON_GetObjectItemCaseSensitive(root, "id");
  const cJSON* token = cJSON_GetObjectItemCaseSensitive(root, "token");
  cJSON* a = cJSON_CreateObject();
  if (!root || !cJSON_IsString(id) || !cJSON_IsString(token)) {
    cJSON_AddNumberToObject(a, "error", 0x30012);
    cJSON_AddStringToObject(a, "msg", "bad login");
    answer_json(s, 1, a);
    cJSON_Delete(root);
    return;
  }
  const std::string tok = token->valuestring;
  if (g_expired.count(tok)) {
    cJSON_AddNumberToObject(a, "error", 0x30003);
    cJSON_AddStringToObject(a, "msg", "token expired");
    event("login-refused", id->valuestring, 0x30003);
  } else if (!g_tokens.count(tok)) {
    cJSON_AddNumberToObject(a, "error", 0x30017);
    cJSON_AddStringToObject(a, "msg", "token invalid");
    event("login-refused", id->valuestring, 0x30017);
  } else {
    if (Session* old = find_id(id->valuestring)) old->loggedIn = false;
    s->id = id->valuestring;
    s->loggedIn = true;
    s->udpLeg = false;
    s->udpKnown = false;
    s->sessionId = random_hex(16);
    cJSON_AddNumberToObject(a, "error", 0x30000);
    cJSON_AddStringToObject(a, "sessionId", s->sessionId.c_str());
    if (g_keepalive > 0) cJSON_AddNumberToObject(a, "keepalive", g_keepalive);
    if (!g_noUdp) {
      cJSON* u = cJSON_AddObjectToObject(a, "udpTransport");
      cJSON_AddStringToObject(u, "ip", g_announce.c_str());
      cJSON_AddNumberToObject(u, "port", g_udpPort);
    }
    // The session id is printed for tests that check the peers never log it.
    event("login", s->id, 0x30000, "session", s->sessionId);
  }
  answer_json(s, 1, a);
  cJSON_Delete(root);
}

void on_transport(Session* s, const Frame& f) {
  cJSON* root = cJSON_ParseWithLength(f.payload.data(), f.payload.size());
  const cJSON* t = cJSON_GetObjectItemCaseSensitive(root, "transport");
  cJSON* a = cJSON_CreateObject();
  if (!cJSON_IsString(t)) {
    cJSON_AddNumberToObject(a, "error", 0x80012);
    cJSON_AddStringToObject(a, "msg", "bad transport change");
    answer_json(s, 8, a);
    cJSON_Delete(root);
    return;
  }
  const bool udp = strcmp(t->valuestring, "udp") == 0;
  s->udpLeg = udp;
  event(udp ? "transport-udp" : "transport-tcp", s->id);
  cJSON_AddNumberToObject(a, "error", 0x80000);
  cJSON_AddStringToObject(a, "msg", "ok");
  if (udp && !g_noUdp) {
    cJSON* u = cJSON_AddObjectToObject(a, "udpTransport");
    cJSON_AddStringToObject(u, "ip", g_announce.c_str());
    cJSON_AddNumberToObject(u, "port", g_udpPort);
  }
  answer_json(s, 8, a);
  const cJSON* peer = cJSON_GetObjectItemCaseSensitive(root, "peer");
  const cJSON* pid = cJSON_GetObjectItemCaseSensitive(peer, "id");
  const cJSON* pt = cJSON_GetObjectItemCaseSensitive(peer, "transport");
  if (cJSON_IsString(pid) && cJSON_IsString(pt)) {
    if (Session* p = find_id(pid->valuestring)) {
      const bool pudp = strcmp(pt->valuestring, "udp") == 0;
      p->udpLeg = pudp;
      send_tcp(p, Build(8, {}, std::string(1, pudp ? '\0' : '\1')));
    }
  }
  cJSON_Delete(root);
}

// Forwards a frame to the login named by item 6.
void forward(const Frame& in) {
  Session* to = find_id(in.Get(6));
  if (!to) return;
  Frame f = in;
  if (f.type == 10) event("relay-change", to->id, 0, "payload", f.payload);
  const bool media = f.type == 6 || f.type == 7 || f.type == 13;
  if (media && to->udpLeg && to->udpKnown && !g_dropUdp) {
    send_udp(to, f);
    return;
  }
  f.Drop(2);
  send_tcp(to, Build(f.type, f.items, f.payload));
}

void on_tcp_frame(Session* s, const Frame& f) {
  if (g_mute) return;
  if (f.type == 1) {
    if (!g_holdPrefix.empty()) {
      cJSON* root = cJSON_ParseWithLength(f.payload.data(), f.payload.size());
      const cJSON* id = cJSON_GetObjectItemCaseSensitive(root, "id");
      const bool held = cJSON_IsString(id) && std::string(id->valuestring).rfind(g_holdPrefix, 0) == 0;
      if (held) event("login-held", id->valuestring);
      cJSON_Delete(root);
      if (held) {
        s->loginHeld = true;
        s->heldLogin = f;
        return;
      }
    }
    on_login(s, f);
    return;
  }
  if (!s->loggedIn) return;
  switch (f.type) {
    case 2: {
      std::vector<Item> items;
      const std::string peer = f.Get(6);
      if (!peer.empty()) items.push_back(Item{6, peer});
      if (f.Has(12)) items.push_back(Item{12, f.Get(12)});
      std::string presence;
      if (!peer.empty()) presence.assign(1, find_id(peer) ? '\1' : '\0');
      send_tcp(s, Build(2, items, presence));
      break;
    }
    case 8: on_transport(s, f); break;
    case 3: case 4: case 5: case 6: case 7: case 10: case 11: case 12: case 13: case 14:
      forward(f);
      break;
    default: break;
  }
}

void on_udp(const sockaddr_in& from, const unsigned char* d, size_t n) {
  if (g_dropUdp) return;
  Frame f;
  if (Parse(d, n, f) != 1 || f.size != n) return;
  Session* s = find_session(f.Get(2));
  if (!s) return;
  if (f.type == 1) {
    s->udp = from;
    s->udpKnown = true;
    char ep[64];
    snprintf(ep, sizeof ep, "%s:%u", inet_ntoa(from.sin_addr), unsigned(ntohs(from.sin_port)));
    event("udp-login", s->id, 0, "from", ep);
    const std::string b = Build(1, {Item{2, s->sessionId}}, std::string());
    sendto(g_udp, b.data(), b.size(), 0, reinterpret_cast<const sockaddr*>(&from), sizeof from);
    return;
  }
  if (!s->udpKnown || from.sin_addr.s_addr != s->udp.sin_addr.s_addr ||
      from.sin_port != s->udp.sin_port)
    return;
  if (f.type == 9 && f.payload.size() == 13 && f.payload[12] == 0) {
    std::string p = f.payload;
    p[12] = 1;
    const std::string b = Build(9, {Item{2, s->sessionId}}, p);
    sendto(g_udp, b.data(), b.size(), 0, reinterpret_cast<const sockaddr*>(&from), sizeof from);
    return;
  }
  if (f.type == 6 || f.type == 7 || f.type == 13) forward(f);
}

void close_session(size_t i, const char* why) {
  Session* s = g_sessions[i].get();
  if (s->loggedIn) event(why, s->id);
  close(s->fd);
  g_sessions.erase(g_sessions.begin() + long(i));
}

bool handle_control(const std::string& line) {
  if (line == "quit") return false;
  if (line == "mute") g_mute = true;
  if (line == "unmute") g_mute = false;
  if (line == "drop-udp") g_dropUdp = true;
  if (line == "accept-udp") g_dropUdp = false;
  if (line.rfind("hold-logins ", 0) == 0) g_holdPrefix = line.substr(12);
  if (line == "release-logins") {
    g_holdPrefix.clear();
    for (auto& x : g_sessions)
      if (x->loginHeld) {
        x->loginHeld = false;
        on_login(x.get(), x->heldLogin);
      }
  }
  if (line.rfind("close ", 0) == 0) {
    const std::string id = line.substr(6);
    for (size_t i = 0; i < g_sessions.size();) {
      if (id == "*" || (g_sessions[i]->loggedIn && g_sessions[i]->id == id))
        close_session(i, "closed");
      else
        ++i;
    }
  }
  cJSON* o = cJSON_CreateObject();
  cJSON_AddStringToObject(o, "ev", "control");
  cJSON_AddStringToObject(o, "line", line.c_str());
  emit(o);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  std::string listenIp = "127.0.0.1";
  uint16_t tcpPort = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        fprintf(stderr, "relay-server: %s needs a value\n", a.c_str());
        exit(2);
      }
      return argv[++i];
    };
    if (a == "--listen") listenIp = next();
    else if (a == "--tcp-port") tcpPort = uint16_t(atoi(next().c_str()));
    else if (a == "--udp-port") g_udpPort = uint16_t(atoi(next().c_str()));
    else if (a == "--announce-ip") g_announce = next();
    else if (a == "--token") g_tokens.insert(next());
    else if (a == "--expired") g_expired.insert(next());
    else if (a == "--keepalive") g_keepalive = atoi(next().c_str());
    else if (a == "--no-udp") g_noUdp = true;
    else {
      fprintf(stderr, "relay-server: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  bool announceGiven = false;
  for (int i = 1; i < argc; ++i) announceGiven = announceGiven || strcmp(argv[i], "--announce-ip") == 0;
  if (!announceGiven) g_announce = listenIp;

  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  if (inet_pton(AF_INET, listenIp.c_str(), &addr.sin_addr) != 1) {
    fprintf(stderr, "relay-server: bad address %s\n", listenIp.c_str());
    return 2;
  }
  const int lfd = socket(AF_INET, SOCK_STREAM, 0);
  const int one = 1;
  setsockopt(lfd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  addr.sin_port = htons(tcpPort);
  if (bind(lfd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(lfd, 64) != 0) {
    perror("relay-server: tcp");
    return 1;
  }
  g_udp = socket(AF_INET, SOCK_DGRAM, 0);
  // One socket takes the media of every session, as on a real relay: room
  // for bursts of many streams (the default 208 KiB overflowed with 64).
  const int udpBuffer = 4 * 1024 * 1024;
  setsockopt(g_udp, SOL_SOCKET, SO_RCVBUF, &udpBuffer, sizeof udpBuffer);
  setsockopt(g_udp, SOL_SOCKET, SO_SNDBUF, &udpBuffer, sizeof udpBuffer);
  addr.sin_port = htons(g_udpPort);
  if (bind(g_udp, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    perror("relay-server: udp");
    return 1;
  }
  socklen_t len = sizeof addr;
  getsockname(lfd, reinterpret_cast<sockaddr*>(&addr), &len);
  tcpPort = ntohs(addr.sin_port);
  len = sizeof addr;
  getsockname(g_udp, reinterpret_cast<sockaddr*>(&addr), &len);
  g_udpPort = ntohs(addr.sin_port);
  {
    cJSON* o = cJSON_CreateObject();
    cJSON* l = cJSON_AddObjectToObject(o, "listening");
    cJSON_AddNumberToObject(l, "tcp", tcpPort);
    cJSON_AddNumberToObject(l, "udp", g_udpPort);
    emit(o);
  }
  fcntl(0, F_SETFL, fcntl(0, F_GETFL) | O_NONBLOCK);
  std::string control;
  bool stdinOpen = true;
  for (;;) {
    std::vector<pollfd> pf;
    pf.push_back({lfd, POLLIN, 0});
    pf.push_back({g_udp, POLLIN, 0});
    pf.push_back({stdinOpen ? 0 : -1, POLLIN, 0});
    for (auto& s : g_sessions)
      pf.push_back({s->fd, short(POLLIN | (s->out.empty() ? 0 : POLLOUT)), 0});
    if (poll(pf.data(), pf.size(), 1000) < 0) continue;
    if (pf[0].revents & POLLIN) {
      const int c = accept(lfd, nullptr, nullptr);
      if (c >= 0) {
        fcntl(c, F_SETFL, O_NONBLOCK);
        setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::unique_ptr<Session> s(new Session);
        s->fd = c;
        g_sessions.push_back(std::move(s));
      }
    }
    if (pf[1].revents & POLLIN) {
      for (int k = 0; k < 256; ++k) {
        unsigned char buf[65536];
        sockaddr_in from{};
        socklen_t fl = sizeof from;
        const ssize_t n = recvfrom(g_udp, buf, sizeof buf, MSG_DONTWAIT,
                                   reinterpret_cast<sockaddr*>(&from), &fl);
        if (n <= 0) break;
        on_udp(from, buf, size_t(n));
      }
    }
    if (stdinOpen && (pf[2].revents & (POLLIN | POLLHUP))) {
      char buf[4096];
      const ssize_t n = read(0, buf, sizeof buf);
      if (n <= 0) {
        stdinOpen = false;
      } else {
        control.append(buf, size_t(n));
        size_t nl;
        while ((nl = control.find('\n')) != std::string::npos) {
          const std::string line = control.substr(0, nl);
          control.erase(0, nl + 1);
          if (!handle_control(line)) return 0;
        }
      }
    }
    // Sessions: the poll entries from index 3 follow g_sessions as it was.
    const size_t count = pf.size() - 3;
    std::vector<Session*> polled;
    for (size_t i = 0; i < count && i < g_sessions.size(); ++i) polled.push_back(g_sessions[i].get());
    for (size_t i = 0; i < polled.size(); ++i) {
      Session* s = polled[i];
      size_t idx = g_sessions.size();
      for (size_t j = 0; j < g_sessions.size(); ++j)
        if (g_sessions[j].get() == s) idx = j;
      if (idx == g_sessions.size()) continue;
      const short re = pf[3 + i].revents;
      bool dead = false;
      if (re & (POLLIN | POLLHUP | POLLERR)) {
        char buf[65536];
        for (;;) {
          const ssize_t n = read(s->fd, buf, sizeof buf);
          if (n > 0) {
            s->in.append(buf, size_t(n));
            continue;
          }
          if (n == 0) dead = true;
          break;
        }
        for (;;) {
          Frame f;
          const int r = Parse(reinterpret_cast<const unsigned char*>(s->in.data()), s->in.size(), f);
          if (r < 0) {
            dead = true;
            break;
          }
          if (r == 0) break;
          s->in.erase(0, f.size);
          on_tcp_frame(s, f);
        }
      }
      if (!dead && !s->out.empty()) {
        const ssize_t n = write(s->fd, s->out.data(), s->out.size());
        if (n > 0) s->out.erase(0, size_t(n));
      }
      if (dead) close_session(idx, "disconnected");
    }
    // Write out what other sessions queued for each other this turn.
    for (auto& s : g_sessions) {
      if (s->out.empty()) continue;
      const ssize_t n = write(s->fd, s->out.data(), s->out.size());
      if (n > 0) s->out.erase(0, size_t(n));
    }
  }
}
