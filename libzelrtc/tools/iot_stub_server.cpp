// iot_stub_server: a stand-in IoT access server for tests and demos.
//
// It listens on one or more TCP ports of 127.0.0.1 (chosen free unless
// given), answers app and device logins with a chosen answer, relays app
// messages to devices by serial number and device messages to apps by user
// id, relays peer messages by id, echoes heartbeats, prints reports, and on
// command sends server messages, peer messages, redirects (a server message
// naming a new access server) and drops links.
//
// Usage: iot_stub_server [--ports N] [--port P]... [--verbose]
// First line on stdout: "PORTS <p1> <p2> ...". Commands come on stdin, one a
// line; events go to stdout, one a line:
//   answer app|device <json>|default   the login answer from now on
//   noanswer app|device                 leave logins unanswered
//   server <id>|* <text>                frame type 5
//   peer <to> <from> <gw> <feedback> <text>   frame type 8
//   redirect <id> <host:port> <token>   type 5 {"redirect":..,"token":..}
//   raw <id> <hex bytes>                any bytes
//   drop <id>|*                         close the link(s)
//   mute <id> on|off                    stop answering heartbeats
//   stats                               "STATS ..." counters
//   quit
// Events: "LOGIN <port> app <userId> token=<t> key=<k> access=<a>",
// "LOGIN <port> device <sn> token=<t> key=<k> fw=<f> type=<n>",
// "CLOSED <role> <id>", "REPORT <id> <type> <text>", "APPMSG <sn> <len>"
// and "DEVMSG <user> <len>" (with --verbose only).
// The tokens it prints are test values; this tool is not part of the library.

#include <arpa/inet.h>
#include <cjson/cJSON.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Parse compares this 1048576-byte limit with the payload length a frame declares, before any of
// that payload has to arrive, so a huge length ends the link instead of growing the input buffer.
const uint32_t kMaxFrame = 1u << 20;

struct Frame {
  unsigned type = 0;
  std::vector<std::pair<uint8_t, std::string>> items;
  std::string payload;
  bool hasExt = false, hasPayload = false;
};

// One accepted connection. Bytes stay in in until they form a whole frame, and in out until the
// socket takes them. role and id are set by a login even when its answer refuses it; loggedIn
// alone decides whether later frames are handled.
struct Client {
  int fd = -1;
  int port = 0;
  std::string in;
  std::string out;
  std::string role;  // "", "app", "device"
  std::string id;
  bool loggedIn = false;
  bool muted = false;
  // Set by CloseClient. The object and its descriptor live on until the sweep at the end of the
  // main loop, so every walk over the clients has to skip it.
  bool closing = false;
};

struct Counters {
  unsigned long logins = 0, app2dev = 0, dev2app = 0, peer = 0, reports = 0, heartbeats = 0,
                offline = 0;
};

bool g_verbose = false;
std::vector<int> g_listeners;
std::vector<int> g_ports;
// Owns the connections. Each sits behind a pointer so that a Client* stays valid when the vector
// grows.
std::vector<std::unique_ptr<Client>> g_clients;
std::string g_answer[2];  // 0 app, 1 device; empty = default
bool g_noAnswer[2] = {false, false};
Counters g_count;

// Flushes after each line because stdout is buffered when it is a pipe, and a program waiting for
// an event would not see it in time.
void Say(const std::string& line) {
  fputs(line.c_str(), stdout);
  fputc('\n', stdout);
  fflush(stdout);
}

// Turns control and non-ASCII bytes into dots, so a payload such as "a\nb" prints as "a.b" and
// cannot split an event over two lines.
std::string Printable(const std::string& s) {
  std::string o;
  for (unsigned char c : s) o += (c >= 32 && c < 127) ? char(c) : '.';
  return o;
}

// Writes the most significant byte first, the order Parse reads: 300 becomes 00 00 01 2C.
void Put32(std::string& b, uint32_t v) {
  b += char(v >> 24);
  b += char(v >> 16);
  b += char(v >> 8);
  b += char(v);
}

// Builds the layout that Parse takes apart: "$ZEL", a flag byte, an optional one-byte length of
// the items, an optional four-byte payload length, then items and payload. Each item is a tag
// byte, a length byte and the value.
std::string Encode(unsigned type, const std::vector<std::pair<uint8_t, std::string>>& items,
                   const std::string& payload, bool ext, bool withPayload) {
  std::string e;
  for (const auto& it : items) {
    e += char(it.first);
    e += char(uint8_t(it.second.size()));
    e += it.second;
  }
  std::string b = "$ZEL";
  // The type sits above two presence bits. Type 3 with items and payload gives 12 + 2 + 1 = 15; a
  // bare heartbeat of type 2 gives 8.
  b += char(uint8_t((type << 2) | (ext ? 2 : 0) | (withPayload ? 1 : 0)));
  if (ext) b += char(uint8_t(e.size()));
  if (withPayload) Put32(b, uint32_t(payload.size()));
  return b + e + payload;
}

// Only appends; the flush step of the main loop does the sending, so a handler can write to a
// client other than the one being read.
void Queue(Client* c, const std::string& bytes) {
  if (c->closing) return;
  c->out += bytes;
}

// An empty role matches apps and devices alike. If several logged-in clients share an id, the one
// that connected first wins.
Client* Find(const std::string& role, const std::string& id) {
  for (auto& c : g_clients)
    if (!c->closing && c->loggedIn && (role.empty() || c->role == role) && c->id == id)
      return c.get();
  return nullptr;
}

// Marks the link and leaves closing the descriptor to the sweep, so pointers held by callers stay
// usable. Output not yet flushed is discarded. A repeated call does nothing, which keeps CLOSED to
// one line, and a link that never sent a valid login prints none.
void CloseClient(Client* c) {
  if (c->closing) return;
  c->closing = true;
  if (!c->role.empty()) Say("CLOSED " + c->role + " " + c->id);
}

// Gives numbers as whole decimal text, so a userId of 42 and one of "42" yield the same id. A
// missing key or another JSON type yields an empty string.
std::string JsonText(const cJSON* o, const char* key) {
  const cJSON* v = cJSON_GetObjectItemCaseSensitive(o, key);
  if (cJSON_IsString(v) && v->valuestring) return v->valuestring;
  if (cJSON_IsNumber(v)) {
    char b[32];
    snprintf(b, sizeof b, "%lld", (long long)v->valuedouble);
    return b;
  }
  return "";
}

void OnLogin(Client* c, const Frame& f) {
  cJSON* j = cJSON_ParseWithLength(f.payload.data(), f.payload.size());
  if (!j) {
    Say("BADLOGIN");
    CloseClient(c);
    return;
  }
  // The presence of deviceSN alone makes the login a device's; anything else counts as an app.
  const bool device = cJSON_GetObjectItemCaseSensitive(j, "deviceSN") != nullptr;
  c->role = device ? "device" : "app";
  c->id = JsonText(j, device ? "deviceSN" : "userId");
  std::ostringstream line;
  line << "LOGIN " << c->port << " " << c->role << " " << c->id
       << " token=" << JsonText(j, "token") << " key=" << JsonText(j, "keyVersion");
  if (device)
    line << " fw=" << JsonText(j, "firmwareVersion") << " type=" << JsonText(j, "deviceType");
  else
    line << " access=" << JsonText(j, "accessId");
  cJSON_Delete(j);
  ++g_count.logins;
  Say(line.str());
  const int r = device ? 1 : 0;
  // The login has been counted and printed by now, but loggedIn is left as it was, so a first
  // login stays pending on an open link.
  if (g_noAnswer[r]) return;
  std::string answer = g_answer[r];
  if (answer.empty())
    answer = device ? "{\"error\":65536,\"heartbeat\":15000}"
                    : "{\"error\":65536,\"sessionId\":\"sess-" + c->id + "\"}";
  cJSON* a = cJSON_Parse(answer.c_str());
  const cJSON* err = a ? cJSON_GetObjectItemCaseSensitive(a, "error") : nullptr;
  // The stub obeys its own answer: only a numeric error of 65536 logs the client in. After a set
  // answer such as {"error":1} the reply still goes out, but OnFrame ignores the client's other
  // frames and Find passes it over.
  c->loggedIn = cJSON_IsNumber(err) && (long long)err->valuedouble == 65536;
  cJSON_Delete(a);
  Queue(c, Encode(1, {}, answer, false, true));
}

// Returns the first non-empty value with the tag; an item of zero length counts as absent.
std::string Item(const Frame& f, uint8_t tag, bool* found = nullptr) {
  for (const auto& it : f.items)
    if (it.first == tag && !it.second.empty()) {
      if (found) *found = true;
      return it.second;
    }
  if (found) *found = false;
  return "";
}

// Tag 3 names the target device. The device gets the sender's id under tag 4 and a made-up gateway
// under tag 2, "agw-u1" for app u1, followed by the sender's items 5 to 8 in their order.
void OnAppMessage(Client* c, const Frame& f) {
  const std::string sn = Item(f, 3);
  if (g_verbose) Say("APPMSG " + sn + " " + std::to_string(f.payload.size()));
  Client* d = Find("device", sn);
  if (!d) {
    ++g_count.offline;
    // The failure goes back to the app as type 4, the type that also brings it device messages,
    // with the serial number it asked for and a byte of 1 under tag 8.
    Queue(c, Encode(4, {{3, sn}, {8, std::string(1, char(1))}}, "offline", true, true));
    return;
  }
  std::vector<std::pair<uint8_t, std::string>> items = {{4, c->id}, {2, "agw-" + c->id}};
  for (const auto& it : f.items)
    if (it.first == 5 || it.first == 6 || it.first == 7 || it.first == 8) items.push_back(it);
  ++g_count.app2dev;
  Queue(d, Encode(3, items, f.payload, true, true));
}

// The mirror of OnAppMessage: tag 4 names the user, and the app receives type 4 with the device's
// serial number under tag 3. An offline reply returns to the device as type 3.
void OnDeviceMessage(Client* c, const Frame& f) {
  const std::string user = Item(f, 4);
  if (g_verbose) Say("DEVMSG " + user + " " + std::to_string(f.payload.size()));
  Client* a = Find("app", user);
  if (!a) {
    ++g_count.offline;
    Queue(c, Encode(3, {{8, std::string(1, char(1))}}, "offline", true, true));
    return;
  }
  std::vector<std::pair<uint8_t, std::string>> items = {{3, c->id}};
  for (const auto& it : f.items)
    if (it.first == 7 || it.first == 8) items.push_back(it);
  ++g_count.dev2app;
  Queue(a, Encode(4, items, f.payload, true, true));
}

// Tag 4 changes meaning on the way: it names the target when received and the sender when passed
// on. An unknown target is dropped without a reply and does not raise the offline counter.
void OnPeerMessage(Client* c, const Frame& f) {
  const std::string to = Item(f, 4);
  Client* p = Find("", to);
  if (!p) return;
  std::vector<std::pair<uint8_t, std::string>> items = {{4, c->id}};
  for (const auto& it : f.items)
    if (it.first == 2 || it.first == 7 || it.first == 8) items.push_back(it);
  ++g_count.peer;
  Queue(p, Encode(8, items, f.payload, true, true));
}

void OnFrame(Client* c, const Frame& f) {
  if (f.type == 1) return OnLogin(c, f);
  // Login frames are handled above this check; all others are ignored, with the link left open,
  // until a login has been accepted.
  if (!c->loggedIn) return;
  switch (f.type) {
    case 2:
      ++g_count.heartbeats;
      // A muted client still has its heartbeats counted; only the echo is held back.
      if (!c->muted) Queue(c, Encode(2, {}, "", false, false));
      return;
    case 3: return OnAppMessage(c, f);
    case 4: return OnDeviceMessage(c, f);
    case 6:
    case 7:
      ++g_count.reports;
      Say("REPORT " + c->id + " " + std::to_string(f.type) + " " + Printable(f.payload));
      return;
    case 8: return OnPeerMessage(c, f);
    default: return;
  }
}

// Cuts whole frames out of the input; false on a malformed one.
bool Parse(Client* c) {
  for (;;) {
    const std::string& b = c->in;
    // Returning true here means more bytes are needed; the partial frame stays in the buffer for
    // the next read.
    if (b.size() < 5) return true;
    if (b.compare(0, 4, "$ZEL") != 0) return false;
    const uint8_t flags = uint8_t(b[4]);
    const bool ext = flags & 2, pay = flags & 1;
    // With both flags set the header is 5 + 1 + 4 = 10 bytes. Given 5 bytes of items and 7 of
    // payload, the frame is whole at 22 bytes and its payload starts at 15.
    size_t head = 5 + (ext ? 1 : 0) + (pay ? 4 : 0);
    if (b.size() < head) return true;
    size_t pos = 5;
    unsigned extLen = 0;
    uint32_t payLen = 0;
    if (ext) extLen = uint8_t(b[pos++]);
    if (pay) {
      payLen = (uint32_t(uint8_t(b[pos])) << 24) | (uint32_t(uint8_t(b[pos + 1])) << 16) |
               (uint32_t(uint8_t(b[pos + 2])) << 8) | uint32_t(uint8_t(b[pos + 3]));
      pos += 4;
    }
    if (payLen > kMaxFrame) return false;
    if (b.size() < head + extLen + payLen) return true;
    Frame f;
    f.type = flags >> 2;
    f.hasExt = ext;
    f.hasPayload = pay;
    size_t off = head;
    const size_t extEnd = head + extLen;
    while (off + 2 <= extEnd) {
      const uint8_t tag = uint8_t(b[off]);
      const size_t len = uint8_t(b[off + 1]);
      // An item running past the items' area ends the list, yet the payload is still found, as its
      // start depends on extLen alone.
      if (off + 2 + len > extEnd) break;
      f.items.push_back({tag, b.substr(off + 2, len)});
      off += 2 + len;
    }
    f.payload = b.substr(extEnd, payLen);
    c->in.erase(0, extEnd + payLen);
    OnFrame(c, f);
    // A handler may have closed the link, as a bad login does; frames behind it in the buffer must
    // not be handled.
    if (c->closing) return true;
  }
}

// Unlike Find, this takes every open link with the id, logged in or not, and "*" also reaches
// links that have sent nothing.
std::vector<Client*> Targets(const std::string& id) {
  std::vector<Client*> v;
  for (auto& c : g_clients)
    if (!c->closing && (id == "*" || c->id == id)) v.push_back(c.get());
  return v;
}

std::string Rest(std::istringstream& in) {
  std::string r;
  std::getline(in, r);
  // Extraction stops in front of the separating space, so one space is removed; further ones
  // belong to the text.
  if (!r.empty() && r[0] == ' ') r.erase(0, 1);
  return r;
}

bool Command(const std::string& line) {
  std::istringstream in(line);
  std::string cmd;
  in >> cmd;
  if (cmd == "quit") return false;
  if (cmd == "answer" || cmd == "noanswer") {
    std::string role;
    in >> role;
    const int r = role == "device" ? 1 : 0;
    if (cmd == "noanswer") {
      g_noAnswer[r] = true;
    } else {
      g_noAnswer[r] = false;
      const std::string json = Rest(in);
      // "default" is stored as an empty string, which OnLogin replaces with its built-in answer.
      g_answer[r] = json == "default" ? "" : json;
    }
  } else if (cmd == "server") {
    std::string id;
    in >> id;
    const std::string text = Rest(in);
    for (Client* c : Targets(id)) Queue(c, Encode(5, {}, text, false, true));
  } else if (cmd == "peer") {
    std::string to, from, gw;
    int fb = 0;
    in >> to >> from >> gw >> fb;
    const std::string text = Rest(in);
    std::vector<std::pair<uint8_t, std::string>> items = {{4, from}};
    // A gateway of "-" leaves out tag 2, and a feedback of 0 leaves out tag 8.
    if (gw != "-") items.push_back({2, gw});
    if (fb) items.push_back({8, std::string(1, char(fb))});
    for (Client* c : Targets(to)) Queue(c, Encode(8, items, text, true, true));
  } else if (cmd == "redirect") {
    std::string id, addr, token;
    in >> id >> addr >> token;
    const std::string text = "{\"redirect\":\"" + addr + "\",\"token\":\"" + token + "\"}";
    for (Client* c : Targets(id)) Queue(c, Encode(5, {}, text, false, true));
  } else if (cmd == "raw") {
    std::string id, hex;
    in >> id;
    std::string bytes;
    while (in >> hex) bytes += char(strtoul(hex.c_str(), nullptr, 16));
    for (Client* c : Targets(id)) Queue(c, bytes);
  } else if (cmd == "drop") {
    std::string id;
    in >> id;
    for (Client* c : Targets(id)) CloseClient(c);
  } else if (cmd == "mute") {
    std::string id, on;
    in >> id >> on;
    for (Client* c : Targets(id)) c->muted = on == "on";
  } else if (cmd == "stats") {
    unsigned n = 0;
    for (auto& c : g_clients)
      if (!c->closing && c->loggedIn) ++n;
    std::ostringstream s;
    s << "STATS logins=" << g_count.logins << " app2dev=" << g_count.app2dev
      << " dev2app=" << g_count.dev2app << " peer=" << g_count.peer
      << " reports=" << g_count.reports << " heartbeats=" << g_count.heartbeats
      << " offline=" << g_count.offline << " clients=" << n;
    Say(s.str());
  } else if (!cmd.empty()) {
    Say("UNKNOWN " + cmd);
  }
  return true;
}

int Listen(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) || listen(fd, 16)) {
    close(fd);
    return -1;
  }
  socklen_t n = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  // Recorded only on success, so g_ports and g_listeners share indexes; main relies on that to
  // label accepted clients. getsockname supplies the real number when port 0 was asked for.
  g_ports.push_back(ntohs(a.sin_port));
  return fd;
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  int count = 1;
  std::vector<int> fixed;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--ports" && i + 1 < argc) {
      count = atoi(argv[++i]);
    } else if (a == "--port" && i + 1 < argc) {
      fixed.push_back(atoi(argv[++i]));
    } else if (a == "--verbose") {
      g_verbose = true;
    } else {
      fprintf(stderr, "usage: iot_stub_server [--ports N] [--port P]... [--verbose]\n");
      return 2;
    }
  }
  // Explicit --port values take precedence over --ports, and a count below 1 still opens one port.
  if (fixed.empty())
    for (int i = 0; i < (count < 1 ? 1 : count); ++i) fixed.push_back(0);
  for (int p : fixed) {
    const int fd = Listen(p);
    if (fd < 0) {
      fprintf(stderr, "iot_stub_server: cannot listen on port %d: %s\n", p, strerror(errno));
      return 1;
    }
    g_listeners.push_back(fd);
  }
  std::string ports = "PORTS";
  for (int p : g_ports) ports += " " + std::to_string(p);
  Say(ports);

  std::string input;
  bool running = true;
  std::vector<char> buf(65536);
  while (running) {
    // The order is stdin, listeners, clients, and k walks it in that order below. POLLOUT is asked
    // for only with output pending; otherwise a writable socket would wake poll at once, every
    // time.
    std::vector<pollfd> fds;
    fds.push_back({0, POLLIN, 0});
    for (int l : g_listeners) fds.push_back({l, POLLIN, 0});
    for (auto& c : g_clients)
      fds.push_back({c->fd, short(POLLIN | (c->out.empty() ? 0 : POLLOUT)), 0});
    if (poll(fds.data(), fds.size(), 1000) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    size_t k = 0;
    if (fds[k].revents & (POLLIN | POLLHUP)) {
      const ssize_t n = read(0, buf.data(), buf.size());
      if (n <= 0) {
        // End of input acts like quit. The rest of this round still runs, so output already queued
        // gets one attempt at sending.
        running = false;
      } else {
        input.append(buf.data(), size_t(n));
        size_t nl;
        while (running && (nl = input.find('\n')) != std::string::npos) {
          std::string line = input.substr(0, nl);
          input.erase(0, nl + 1);
          if (!line.empty() && line.back() == '\r') line.pop_back();
          running = Command(line);
        }
      }
    }
    ++k;
    for (size_t i = 0; i < g_listeners.size(); ++i, ++k) {
      if (!(fds[k].revents & POLLIN)) continue;
      sockaddr_in a{};
      socklen_t n = sizeof a;
      const int fd = accept4(g_listeners[i], reinterpret_cast<sockaddr*>(&a), &n,
                             SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) continue;
      const int one = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      auto c = std::make_unique<Client>();
      c->fd = fd;
      c->port = g_ports[i];
      g_clients.push_back(std::move(c));
    }
    // Clients accepted just above sit at the end of g_clients and have no poll entry. With 2
    // listeners and 3 older clients, fds holds 6 entries, k is 3, and the first 3 clients match.
    // Nothing may be erased before this loop ends.
    const size_t existing = fds.size() - k;
    for (size_t i = 0; i < existing; ++i, ++k) {
      Client* c = g_clients[i].get();
      if (c->closing) continue;
      if (fds[k].revents & (POLLIN | POLLHUP | POLLERR)) {
        const ssize_t n = read(c->fd, buf.data(), buf.size());
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
          CloseClient(c);
          continue;
        }
        if (n > 0) {
          c->in.append(buf.data(), size_t(n));
          if (!Parse(c)) {
            Say("ILLEGAL " + c->id);
            CloseClient(c);
            continue;
          }
        }
      }
    }
    // Flush every output (relayed frames may target any client).
    for (auto& c : g_clients) {
      // Sends until the socket takes no more; the remainder waits for POLLOUT. A full buffer or an
      // interrupted call is no reason to close.
      while (!c->closing && !c->out.empty()) {
        const ssize_t n = send(c->fd, c->out.data(), c->out.size(), MSG_NOSIGNAL);
        if (n > 0) {
          c->out.erase(0, size_t(n));
        } else {
          if (n < 0 && errno != EAGAIN && errno != EINTR) CloseClient(c.get());
          break;
        }
      }
    }
    for (size_t i = 0; i < g_clients.size();) {
      if (g_clients[i]->closing) {
        close(g_clients[i]->fd);
        // The next client moves into slot i, so the index must not advance here.
        g_clients.erase(g_clients.begin() + long(i));
      } else {
        ++i;
      }
    }
  }
  for (auto& c : g_clients) close(c->fd);
  for (int l : g_listeners) close(l);
  return 0;
}
