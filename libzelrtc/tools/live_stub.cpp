// live-stub: a live multicast server for tests, benchmarks and demos.
//
//   live-stub [--port P] [--udp-port U] [--no-udp] [--drop PCT] [--delay MS]
//             [--seed N] [--keepalive MS] [--encrypt]
//
// Speaks the live protocol ("$ZEL" frames over TCP, an optional UDP leg):
// login and handshake answer with a session id and the UDP offer, heartbeat
// and echo answers, publish (answers a watch URL), subscribe (answers the
// publisher's metadata, at once or as soon as the stream is published),
// unpublish and unsubscribe, transport change requests, and relays RTP
// packets from publishers to subscribers and NACK / ACK feedback and reports
// back, each over the transport its receiver uses. RTP relayed over UDP can
// be dropped (PCT percent) and every relayed RTP packet delayed (MS).
//
// Control lines on stdin:
//   transport <client|all> tcp|udp   send the one-byte transport command
//   drop <pct>   delay <ms>          change the impairments
//   quit
// Events go to stdout as JSON lines: {"ev":"listening","tcp":P,"udp":U},
// "login", "publish", "subscribe", "transport", "udp-handshake", "stats".
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

typedef std::vector<unsigned char> Bytes;

// The monotonic clock has no fixed origin but never jumps when the wall clock is set, so due times
// computed from it stay comparable.
uint64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000 + uint64_t(ts.tv_nsec) / 1000000;
}

// A percentage as written ("5", "2.5"), with a '.' whatever the locale; 0 for
// anything else.
double Percent(const char* text) {
  double v = 0;
  const char* end = text + strlen(text);
  if (std::from_chars(text, end, v).ec != std::errc()) return 0;
  return v;
}

// The flush matters when stdout is a pipe, where output is block-buffered: a test waiting for an
// event would otherwise not see it in time.
void Emit(const std::string& json) {
  fprintf(stdout, "%s\n", json.c_str());
  fflush(stdout);
}

// ---- frames ----------------------------------------------------------------

struct Frame {
  int type = 0;
  std::map<int, Bytes> items;  // first item of a tag wins
  Bytes payload;
  // An absent tag and an item with an empty value both give "", so callers that must tell them
  // apart look in items.
  std::string Text(int tag) const {
    auto it = items.find(tag);
    return it == items.end() ? "" : std::string(it->second.begin(), it->second.end());
  }
  int Byte(int tag) const {
    auto it = items.find(tag);
    return it == items.end() || it->second.size() != 1 ? 0 : it->second[0];
  }
};

struct Item {
  int tag;
  Bytes value;
};

// Layout: "$ZEL", a byte holding type * 4 plus the flags (2 for items, 1 for payload), the item
// block's length, the payload's length (big-endian), the items, the payload. Type 33 with item 3 =
// "ab" and a 10-byte payload has head byte 33 * 4 + 3 = 135, a 4-byte block and 24 bytes in all. A
// value and the whole block must each fit a one-byte length, and the type must stay below 64.
Bytes Build(int type, const std::vector<Item>& items, const Bytes& payload) {
  Bytes ext;
  for (const Item& i : items) {
    ext.push_back(uint8_t(i.tag));
    ext.push_back(uint8_t(i.value.size()));
    ext.insert(ext.end(), i.value.begin(), i.value.end());
  }
  Bytes f{'$', 'Z', 'E', 'L'};
  // An empty part leaves out its length field as well as its flag, so the smallest frame is 5
  // bytes. Parse relies on the same two bits to know which fields follow.
  const bool e = !ext.empty(), p = !payload.empty();
  f.push_back(uint8_t(type * 4 + (e ? 2 : 0) + (p ? 1 : 0)));
  if (e) f.push_back(uint8_t(ext.size()));
  if (p) {
    const uint32_t n = uint32_t(payload.size());
    f.push_back(uint8_t(n >> 24));
    f.push_back(uint8_t(n >> 16));
    f.push_back(uint8_t(n >> 8));
    f.push_back(uint8_t(n));
  }
  f.insert(f.end(), ext.begin(), ext.end());
  f.insert(f.end(), payload.begin(), payload.end());
  return f;
}

Bytes TextBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// 1 whole frame (consumed set), 0 need more, -1 bad.
int Parse(const unsigned char* d, size_t n, Frame& f, size_t& consumed) {
  // Five bytes, magic and head byte, are the least a frame can have. The magic is compared only
  // once they are all there.
  if (n < 5) return 0;
  if (memcmp(d, "$ZEL", 4) != 0) return -1;
  const int flags = d[4];
  size_t pos = 5, extLen = 0, payLen = 0;
  if (flags & 2) {
    if (n < pos + 1) return 0;
    extLen = d[pos++];
  }
  if (flags & 1) {
    if (n < pos + 4) return 0;
    // Widening each byte before the shift keeps a top byte of 128 or more from overflowing a
    // signed int.
    payLen = size_t(d[pos]) << 24 | size_t(d[pos + 1]) << 16 | size_t(d[pos + 2]) << 8 | d[pos + 3];
    pos += 4;
    // Checked before waiting for the payload, so a huge length ends the connection instead of
    // letting the input buffer grow towards it.
    if (payLen > 16 * 1024 * 1024) return -1;
  }
  // Up to here neither f nor consumed has been written, so the caller can try again from the same
  // offset when more bytes have come.
  if (n < pos + extLen + payLen) return 0;
  f = Frame();
  f.type = flags >> 2;
  size_t e = pos;
  while (e + 2 <= pos + extLen) {
    const int tag = d[e], len = d[e + 1];
    // An item that runs past the block ends the walk but not the frame: the items before it are
    // kept, and consumed still comes from the lengths in the header.
    if (e + 2 + size_t(len) > pos + extLen) break;
    if (!f.items.count(tag)) f.items[tag] = Bytes(d + e + 2, d + e + 2 + len);
    e += 2 + size_t(len);
  }
  f.payload.assign(d + pos + extLen, d + pos + extLen + payLen);
  consumed = pos + extLen + payLen;
  return 1;
}

// ---- minimal JSON reading (the clients' messages are small and flat) -------

std::string JsonString(const std::string& j, const std::string& key) {
  // The search is for the exact text with no space around the colon, and the value ends at the
  // next quote. In {"token":"abc"} the match is at 1 and 9 long, so s = 10, e = 13 and the result
  // is abc.
  const std::string k = "\"" + key + "\":\"";
  const size_t p = j.find(k);
  if (p == std::string::npos) return "";
  const size_t s = p + k.size(), e = j.find('"', s);
  return e == std::string::npos ? "" : j.substr(s, e - s);
}

std::string JsonObject(const std::string& j, const std::string& key) {
  const std::string k = "\"" + key + "\":{";
  const size_t p = j.find(k);
  if (p == std::string::npos) return "";
  // Starting on the opening brace itself makes the first step raise depth to 1, so the unsigned
  // counter is not decremented from 0 there. For {"metadata":{"a":{"b":1}}} and key metadata the
  // result is {"a":{"b":1}}, outer braces included.
  size_t depth = 0, i = p + k.size() - 1;
  for (; i < j.size(); ++i) {
    if (j[i] == '{') ++depth;
    if (j[i] == '}' && --depth == 0) break;
  }
  return j.substr(p + k.size() - 1, i - (p + k.size() - 1) + 1);
}

// ---- state -------------------------------------------------------------------

struct Client {
  int fd = -1;
  // The other tables refer to a client by this number, not by its descriptor: the system reuses
  // descriptors after close, while nextIndex only grows.
  int index = 0;
  // Bytes received but not yet parsed; between rounds of the main loop it holds at most the start
  // of an unfinished frame.
  Bytes in;
  // Set at login. Datagrams carry it in item 2, which is how OnUdp ties them to the TCP
  // connection.
  std::string session;
  bool udp = false;         // media to this client over UDP
  sockaddr_in udpAddr{};
  // True once a datagram with this client's session has arrived and filled udpAddr. Until then
  // media stays on TCP even if udp is set.
  bool udpKnown = false;
  std::set<std::string> published, subscribed;
};

// Keeps the client's index instead of a pointer, since the client may be gone when the packet
// falls due. The transport is fixed when the packet is queued because the frame bytes differ
// between TCP and UDP.
struct Delayed {
  uint64_t due;
  int client;  // index
  bool overUdp;
  Bytes frame;
};

// All state belongs to one thread: the main loop calls OnTcpFrame, OnUdp, Control and Drop in
// turn, so nothing is locked. Pointers to clients stay valid while others are added to or removed
// from the map, but not past the Drop of their own client.
struct Server {
  int listenFd = -1, udpFd = -1;
  uint16_t tcpPort = 0, udpPort = 0;
  bool offerUdp = true;
  bool encrypt = false;
  int keepalive = 0;
  double drop = 0;
  int delayMs = 0;
  // The fixed start value makes the sequence of drop decisions repeat from run to run unless
  // --seed changes it.
  std::mt19937 rng{1};
  std::map<int, Client> clients;  // by index
  int nextIndex = 1;
  std::map<std::string, std::string> streamMeta;  // stream id -> metadata JSON object
  std::map<std::string, int> publisherOf;
  // Indexes of clients that asked for a stream before it was published. Drop does not remove them,
  // so the publish case checks that each still exists.
  std::map<std::string, std::set<int>> pendingSubs;
  // Sent strictly in queue order. If the delay is lowered from 500 to 10, a new packet still waits
  // behind the older ones in the queue.
  std::deque<Delayed> delayed;
  uint64_t rtpRelayed = 0, rtpDropped = 0, nacks = 0, acks = 0, reports = 0;

  Client* ByFd(int fd) {
    for (auto& e : clients)
      if (e.second.fd == fd) return &e.second;
    return nullptr;
  }
  Client* BySession(const std::string& s) {
    for (auto& e : clients)
      if (e.second.session == s) return &e.second;
    return nullptr;
  }

  // Loops because send may take only part of a frame, and a frame cut short would put the receiver
  // out of step. On a lasting error it just returns and leaves the client in the map, so callers
  // that are iterating over clients keep valid iterators; the main loop drops the client when
  // reading fails.
  void SendTcp(Client& c, const Bytes& f) {
    size_t off = 0;
    while (off < f.size()) {
      const ssize_t n = send(c.fd, f.data() + off, f.size() - off, MSG_NOSIGNAL);
      if (n > 0) {
        off += size_t(n);
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        pollfd p{c.fd, POLLOUT, 0};
        poll(&p, 1, 100);
        continue;
      }
      return;
    }
  }

  void SendUdp(Client& c, const Bytes& f) {
    if (!c.udpKnown) return;
    sendto(udpFd, f.data(), f.size(), 0, reinterpret_cast<sockaddr*>(&c.udpAddr), sizeof c.udpAddr);
  }

  // Media to a client over the transport it uses.
  void SendMedia(Client& c, const Bytes& tcpFrame, const Bytes& udpFrame, bool rtp) {
    // Both are needed: a client that asked for UDP but has not yet sent a datagram has no address
    // to send to.
    const bool overUdp = c.udp && c.udpKnown;
    // The draw comes last in the condition, so feedback and TCP traffic do not use up random
    // numbers. It lies in [0, 100): with drop = 2.5 a draw of 2.4 loses the packet and 2.5 lets it
    // pass, 0 loses none and 100 loses all.
    if (rtp && overUdp && drop > 0 && std::uniform_real_distribution<double>(0, 100)(rng) < drop) {
      ++rtpDropped;
      return;
    }
    if (rtp && delayMs > 0) {
      delayed.push_back(Delayed{NowMs() + uint64_t(delayMs), c.index, overUdp,
                                overUdp ? udpFrame : tcpFrame});
      return;
    }
    if (overUdp)
      SendUdp(c, udpFrame);
    else
      SendTcp(c, tcpFrame);
  }

  void Relay(const Frame& f, Client& target) {
    // The frame is rebuilt from a fixed list of tags instead of being passed on, so the sender's
    // session in item 2 does not reach the receiver.
    std::vector<Item> items{{3, TextBytes(f.Text(3))}};
    for (int tag : {4, 5, 8, 10, 11})
      if (f.items.count(tag)) items.push_back(Item{tag, f.items.at(tag)});
    const Bytes tcp = Build(f.type, items, f.payload);
    std::vector<Item> uitems = items;
    // Only the UDP form names a session, the target's own. On TCP the connection already tells who
    // is meant.
    uitems.insert(uitems.begin(), Item{2, TextBytes(target.session)});
    const Bytes udp = Build(f.type, uitems, f.payload);
    // Only type 6 counts as RTP here, so feedback and reports are neither dropped nor delayed.
    SendMedia(target, tcp, udp, f.type == 6);
  }

  // Callers make sure streamMeta has the stream, as the lookup would otherwise add an entry and
  // make the stream look published. Once the id is in subscribed, OnMedia relays the stream's RTP
  // to this client.
  void AnswerSubscribe(Client& c, const std::string& id) {
    const std::string body =
        "{\"error\":655360,\"msg\":\"ok\",\"metadata\":" + streamMeta[id] + "}";
    SendTcp(c, Build(33, {{3, TextBytes(id)}, {11, TextBytes("subscribe")}}, TextBytes(body)));
    c.subscribed.insert(id);
    Emit("{\"ev\":\"subscribe\",\"client\":" + std::to_string(c.index) + ",\"stream\":\"" + id +
         "\"}");
  }

  void OnTcpFrame(Client& c, const Frame& f) {
    const std::string body(f.payload.begin(), f.payload.end());
    switch (f.type) {
      case 1: {  // login
        // The index keeps sessions of different clients apart, the time part varies them between
        // runs: index 3 at 7654321 ms gives sess-3-54321.
        c.session = "sess-" + std::to_string(c.index) + "-" + std::to_string(NowMs() % 100000);
        std::string a = "{\"error\":196608,\"msg\":\"ok\",\"sessionId\":\"" + c.session + "\"";
        if (keepalive > 0) a += ",\"keepalive\":" + std::to_string(keepalive);
        if (offerUdp)
          a += ",\"udpTransport\":{\"ip\":\"127.0.0.1\",\"port\":" + std::to_string(udpPort) + "}";
        a += "}";
        SendTcp(c, Build(1, {}, TextBytes(a)));
        Emit("{\"ev\":\"login\",\"client\":" + std::to_string(c.index) + ",\"token\":\"" +
             JsonString(body, "token") + "\"}");
        break;
      }
      case 2: {  // heartbeat
        std::vector<Item> items;
        if (f.items.count(12)) items.push_back(Item{12, f.items.at(12)});
        SendTcp(c, Build(2, items, Bytes()));
        break;
      }
      case 32: {  // publish
        const std::string id = f.Text(3);
        // Must be stored before the waiting subscribers are answered below, since AnswerSubscribe
        // reads it.
        streamMeta[id] = JsonObject(body, "metadata");
        publisherOf[id] = c.index;
        c.published.insert(id);
        const std::string a = "{\"error\":589824,\"msg\":\"ok\",\"url\":\"zrtc://127.0.0.1:" +
                              std::to_string(tcpPort) + "?streamId=" + id + "\"}";
        SendTcp(c, Build(32, {{3, TextBytes(id)}, {11, TextBytes("publish")}}, TextBytes(a)));
        Emit("{\"ev\":\"publish\",\"client\":" + std::to_string(c.index) + ",\"stream\":\"" + id +
             "\"}");
        for (int s : pendingSubs[id])
          if (clients.count(s)) AnswerSubscribe(clients[s], id);
        pendingSubs.erase(id);
        break;
      }
      case 33: {  // subscribe
        const std::string id = f.Text(3);
        // Having an entry in streamMeta is what marks a stream as published.
        if (streamMeta.count(id))
          AnswerSubscribe(c, id);
        else
          pendingSubs[id].insert(c.index);
        break;
      }
      case 34: {
        const std::string id = f.Text(3);
        // This ends relaying, because OnMedia checks the sender's published set. Subscribers keep
        // the id in their own sets, so they receive RTP again if the stream is published anew.
        c.published.erase(id);
        publisherOf.erase(id);
        streamMeta.erase(id);
        Emit("{\"ev\":\"unpublish\",\"stream\":\"" + id + "\"}");
        break;
      }
      case 35:
        c.subscribed.erase(f.Text(3));
        Emit("{\"ev\":\"unsubscribe\",\"client\":" + std::to_string(c.index) + ",\"stream\":\"" +
             f.Text(3) + "\"}");
        break;
      case 8: {  // transport request
        const std::string t = JsonString(body, "transport");
        // Any value other than "udp", or none, selects TCP. The answer below goes over TCP in
        // either case.
        c.udp = t == "udp";
        std::string a = "{\"error\":524288,\"msg\":\"ok\"";
        if (encrypt) a += ",\"enableEncryptStream\":1";
        a += "}";
        SendTcp(c, Build(8, {}, TextBytes(a)));
        Emit("{\"ev\":\"transport\",\"client\":" + std::to_string(c.index) + ",\"transport\":\"" +
             t + "\"}");
        break;
      }
      default: OnMedia(c, f); break;
    }
  }

  // RTP, feedback and reports, from either transport.
  void OnMedia(Client& from, const Frame& f) {
    const std::string id = f.Text(3);
    if (f.type == 6) {
      if (!from.published.count(id)) return;
      for (auto& e : clients)
        if (e.second.subscribed.count(id)) {
          // Counted for each subscriber and before the drop decision: one packet with three
          // subscribers adds 3, even if one copy is then dropped.
          ++rtpRelayed;
          Relay(f, e.second);
        }
    } else if (f.type == 7 || f.type == 13 || f.type == 12) {
      if (f.type == 7) ++nacks;
      if (f.type == 13) ++acks;
      if (f.type == 12) ++reports;
      auto p = publisherOf.find(id);
      // The check on clients keeps the [] lookup from creating an empty client for an index that
      // is gone.
      if (p != publisherOf.end() && clients.count(p->second)) Relay(f, clients[p->second]);
    }
  }

  void OnUdp() {
    unsigned char buf[65536];
    sockaddr_in src{};
    socklen_t len = sizeof src;
    const ssize_t n = recvfrom(udpFd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&src), &len);
    if (n <= 0) return;
    Frame f;
    size_t used = 0;
    // A datagram must hold exactly one whole frame; a partial one or one with bytes left over is
    // ignored, since nothing is kept between datagrams.
    if (Parse(buf, size_t(n), f, used) != 1 || used != size_t(n)) return;
    Client* c = BySession(f.Text(2));
    if (!c) return;
    // Taken from each accepted datagram, so a client whose port changes goes on receiving at the
    // new one.
    c->udpAddr = src;
    const bool first = !c->udpKnown;
    c->udpKnown = true;
    if (f.type == 1) {
      SendUdp(*c, Build(1, {{2, TextBytes(c->session)}}, Bytes()));
      // A repeated handshake is answered again but reported once. If another kind of datagram set
      // the address first, the handshake is not reported.
      if (first) Emit("{\"ev\":\"udp-handshake\",\"client\":" + std::to_string(c->index) + "}");
      return;
    }
    if (f.type == 9 && f.payload.size() == 13) {
      // The last byte tells a request (0) from an answer (1). Only requests are answered, so an
      // echo cannot bounce back and forth; the first 12 bytes return unchanged.
      if (f.payload[12] == 0) {
        Bytes p = f.payload;
        p[12] = 1;
        SendUdp(*c, Build(9, {{2, TextBytes(c->session)}}, p));
      }
      return;
    }
    OnMedia(*c, f);
  }

  void Control(const std::string& line) {
    char a[64] = {0}, b[64] = {0}, d[64] = {0};
    const int n = sscanf(line.c_str(), "%63s %63s %63s", a, b, d);
    if (n >= 3 && strcmp(a, "transport") == 0) {
      // The command byte is 1 for TCP and 0 for UDP, and any word but "tcp" means UDP.
      const unsigned char cmd = strcmp(d, "tcp") == 0 ? 1 : 0;
      for (auto& e : clients) {
        if (strcmp(b, "all") != 0 && atoi(b) != e.first) continue;
        // The server switches at once, without waiting for the client to confirm.
        e.second.udp = cmd == 0;
        SendTcp(e.second, Build(8, {}, Bytes{cmd}));
        Emit("{\"ev\":\"transport-command\",\"client\":" + std::to_string(e.first) +
             ",\"transport\":\"" + d + "\"}");
      }
    } else if (n >= 2 && strcmp(a, "drop") == 0) {
      drop = Percent(b);
    } else if (n >= 2 && strcmp(a, "delay") == 0) {
      // Applies to packets relayed from now on; those already queued keep their due time.
      delayMs = atoi(b);
    } else if (n >= 1 && strcmp(a, "stats") == 0) {
      Stats();
    }
  }

  void Stats() {
    Emit("{\"ev\":\"stats\",\"rtp\":" + std::to_string(rtpRelayed) + ",\"dropped\":" +
         std::to_string(rtpDropped) + ",\"nacks\":" + std::to_string(nacks) + ",\"acks\":" +
         std::to_string(acks) + ",\"reports\":" + std::to_string(reports) + "}");
  }

  // Withdraws the client's streams first, while its published set still exists. After the erase,
  // pointers to this client are dangling, so callers must let go of theirs.
  void Drop(int fd) {
    Client* c = ByFd(fd);
    if (!c) return;
    for (const std::string& id : c->published) {
      publisherOf.erase(id);
      streamMeta.erase(id);
    }
    Emit("{\"ev\":\"closed\",\"client\":" + std::to_string(c->index) + "}");
    close(fd);
    clients.erase(c->index);
  }
};

int Listen(int type, uint16_t port, uint16_t* chosen) {
  const int fd = socket(AF_INET, type, 0);
  // A UDP socket bound to port 0 with SO_REUSEADDR can be handed a port
  // another such socket holds: only a TCP port or one asked for is shared.
  int one = 1;
  if (type == SOCK_STREAM || port != 0) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return -1;
  if (type == SOCK_STREAM && listen(fd, 16) != 0) return -1;
  socklen_t len = sizeof a;
  // Reads back the bound port, which is the only way to learn it when port 0 was asked for.
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  *chosen = ntohs(a.sin_port);
  if (type == SOCK_DGRAM) {
    // Larger buffers let bursts of RTP through, so that losses come mainly from the drop setting.
    // The system may grant less, and that is not treated as an error.
    int size = 4 * 1024 * 1024;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
  }
  return fd;
}

}  // namespace

int main(int argc, char** argv) {
  // Covers writes to stdout after its reader has gone, which would otherwise end the process;
  // socket sends already pass MSG_NOSIGNAL.
  signal(SIGPIPE, SIG_IGN);
  Server s;
  uint16_t port = 0, udpPort = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the following argument and moves i past it. With none left it gives "", which atoi
    // reads as 0, so a final --port means any free port.
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--port") port = uint16_t(atoi(next()));
    else if (a == "--udp-port") udpPort = uint16_t(atoi(next()));
    else if (a == "--no-udp") s.offerUdp = false;
    else if (a == "--drop") s.drop = Percent(next());
    else if (a == "--delay") s.delayMs = atoi(next());
    else if (a == "--seed") s.rng.seed(unsigned(atoi(next())));
    else if (a == "--keepalive") s.keepalive = atoi(next());
    else if (a == "--encrypt") s.encrypt = true;
    else {
      fprintf(stderr, "live-stub: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  s.listenFd = Listen(SOCK_STREAM, port, &s.tcpPort);
  // Opened even with --no-udp, which only leaves the offer out of the login answer.
  s.udpFd = Listen(SOCK_DGRAM, udpPort, &s.udpPort);
  if (s.listenFd < 0 || s.udpFd < 0) {
    fprintf(stderr, "live-stub: cannot listen\n");
    return 1;
  }
  Emit("{\"ev\":\"listening\",\"tcp\":" + std::to_string(s.tcpPort) + ",\"udp\":" +
       std::to_string(s.udpPort) + "}");
  std::string control;
  bool stdinOpen = true;
  for (;;) {
    // Rebuilt each round because clients come and go. Positions are fixed: 0 is the TCP listener,
    // 1 the UDP socket, 2 stdin while it is open, and clients start at base.
    std::vector<pollfd> fds{{s.listenFd, POLLIN, 0}, {s.udpFd, POLLIN, 0}};
    if (stdinOpen) fds.push_back({0, POLLIN, 0});
    const size_t base = fds.size();
    for (auto& e : s.clients) fds.push_back({e.second.fd, POLLIN, 0});
    int timeout = 1000;
    if (!s.delayed.empty()) {
      const uint64_t now = NowMs();
      // Wakes when the first queued packet is due: due 1250 at 1200 gives 50 ms. The comparison
      // comes first because the unsigned difference would wrap for an overdue packet.
      timeout = s.delayed.front().due > now ? int(s.delayed.front().due - now) : 0;
    }
    poll(fds.data(), fds.size(), timeout);
    const uint64_t now = NowMs();
    while (!s.delayed.empty() && s.delayed.front().due <= now) {
      Delayed d = s.delayed.front();
      s.delayed.pop_front();
      auto it = s.clients.find(d.client);
      if (it == s.clients.end()) continue;
      if (d.overUdp)
        s.SendUdp(it->second, d.frame);
      else
        s.SendTcp(it->second, d.frame);
    }
    if (fds[0].revents & POLLIN) {
      const int fd = accept(s.listenFd, nullptr, nullptr);
      if (fd >= 0) {
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        Client c;
        c.fd = fd;
        c.index = s.nextIndex++;
        s.clients[c.index] = c;
        Emit("{\"ev\":\"accepted\",\"client\":" + std::to_string(c.index) + "}");
      }
    }
    if (fds[1].revents & POLLIN)
      for (int k = 0; k < 64; ++k) {
        // The socket is blocking, so each read is preceded by a poll that does not wait. The limit
        // of 64 per round gives stdin and the TCP clients their turn under heavy UDP traffic.
        pollfd p{s.udpFd, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) break;
        s.OnUdp();
      }
    // stdinOpen is tested first because, once stdin is closed, position 2 belongs to a client or
    // does not exist.
    if (stdinOpen && (fds[2].revents & (POLLIN | POLLHUP))) {
      char buf[1024];
      const ssize_t n = read(0, buf, sizeof buf);
      if (n <= 0) {
        // End of input does not stop the server. Stdin just leaves the poll set, where its hang-up
        // would wake every round at once.
        stdinOpen = false;
      } else {
        control.append(buf, size_t(n));
        size_t nl;
        while ((nl = control.find('\n')) != std::string::npos) {
          const std::string line = control.substr(0, nl);
          control.erase(0, nl + 1);
          if (line == "quit") {
            s.Stats();
            return 0;
          }
          s.Control(line);
        }
      }
    }
    // Covers only clients that were in the poll set; one accepted in this round is read in the
    // next. Accepting happens earlier in the round, so a descriptor closed here cannot pass to a
    // new client before the loop ends.
    for (size_t i = base; i < fds.size(); ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Client* c = s.ByFd(fds[i].fd);
      if (!c) continue;
      unsigned char buf[65536];
      const ssize_t n = recv(c->fd, buf, sizeof buf, 0);
      if (n <= 0) {
        s.Drop(fds[i].fd);
        continue;
      }
      c->in.insert(c->in.end(), buf, buf + n);
      size_t off = 0;
      for (;;) {
        Frame f;
        size_t used = 0;
        const int r = Parse(c->in.data() + off, c->in.size() - off, f, used);
        // After a bad frame there is no way to find where the next one starts, so the connection
        // is closed.
        if (r < 0) {
          s.Drop(fds[i].fd);
          c = nullptr;
          break;
        }
        if (r == 0) break;
        off += used;
        const int index = c->index;
        s.OnTcpFrame(*c, f);
        if (!s.clients.count(index)) {
          c = nullptr;
          break;
        }
        c = &s.clients[index];
      }
      // Parsed bytes are removed once, after the loop. With 30 bytes holding two 12-byte frames,
      // off is 24 and the 6 bytes left wait at the front for the rest of their frame.
      if (c) c->in.erase(c->in.begin(), c->in.begin() + long(off));
    }
  }
}
