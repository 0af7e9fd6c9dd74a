// nat-server: the NAT test servers and the P2P (NAT traversal) server of
// libzelrtc tests, on UDP.
//
//   nat-server --primary IP:PORT [--alt-ip IP] [--alt-port PORT]
//              [--second IP:PORT] [--mapped IP] [--second-mapped IP]
//              [--second-port-offset N] [--no-other-ip] [--no-other-port]
//
// Every socket answers a request (type 49 with item 161) with type 50 and
// items 161 (the request's id), 164 (the address the request came from)
// and 165 (its port): this is the traversal server's answer and the plain
// NAT test answer. A request to the primary socket that carries item 162 is
// answered from the --alt-ip socket (same port), one that carries 163 from
// the --alt-port socket (same address). --second adds server No.2.
//
// For tests on one host without NAT: --mapped reports that address instead
// of the observed one (a host "behind NAT"), --second-mapped and
// --second-port-offset make server No.2 report another mapping (symmetric,
// carrier-grade NAT), --no-other-ip / --no-other-port drop the flagged
// requests (filtering NATs). Port 0 takes any port.
//
// Prints {"listening":{"primary":P,"altPort":Q,"second":R}} and one line per
// answered request; stdin "quit" ends it.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "relay_wire.h"

using namespace zrtc_wire;

namespace {

struct Sock {
  int fd = -1;
  std::string ip;
  uint16_t port = 0;
  std::string role;
};

bool split(const std::string& s, std::string& ip, uint16_t& port) {
  const size_t c = s.rfind(':');
  if (c == std::string::npos) return false;
  ip = s.substr(0, c);
  port = uint16_t(atoi(s.c_str() + c + 1));
  return true;
}

bool open_sock(Sock& s) {
  s.fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(s.port);
  if (inet_pton(AF_INET, s.ip.c_str(), &a.sin_addr) != 1) return false;
  // Only a port given on purpose is shared: with SO_REUSEADDR a UDP socket
  // bound to port 0 may be handed a port another of ours holds (the alt-port
  // socket got the primary's, and requests meant for one reached the other).
  const int one = 1;
  if (s.port != 0) setsockopt(s.fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (bind(s.fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    perror(("nat-server: bind " + s.ip).c_str());
    return false;
  }
  socklen_t l = sizeof a;
  getsockname(s.fd, reinterpret_cast<sockaddr*>(&a), &l);
  s.port = ntohs(a.sin_port);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Sock primary, altIp, altPort, second;
  primary.role = "primary";
  altIp.role = "alt-ip";
  altPort.role = "alt-port";
  second.role = "second";
  std::string mapped, secondMapped;
  int secondOffset = 0;
  bool noOtherIp = false, noOtherPort = false, haveAltIp = false, haveAltPort = false,
       haveSecond = false;
  uint16_t altPortNumber = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        fprintf(stderr, "nat-server: %s needs a value\n", a.c_str());
        exit(2);
      }
      return argv[++i];
    };
    if (a == "--primary") {
      if (!split(next(), primary.ip, primary.port)) return 2;
    } else if (a == "--alt-ip") {
      altIp.ip = next();
      haveAltIp = true;
    } else if (a == "--alt-port") {
      altPortNumber = uint16_t(atoi(next().c_str()));
      haveAltPort = true;
    } else if (a == "--second") {
      if (!split(next(), second.ip, second.port)) return 2;
      haveSecond = true;
    } else if (a == "--mapped") {
      mapped = next();
    } else if (a == "--second-mapped") {
      secondMapped = next();
    } else if (a == "--second-port-offset") {
      secondOffset = atoi(next().c_str());
    } else if (a == "--no-other-ip") {
      noOtherIp = true;
    } else if (a == "--no-other-port") {
      noOtherPort = true;
    } else {
      fprintf(stderr, "nat-server: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  if (primary.ip.empty() || !open_sock(primary)) {
    fprintf(stderr, "nat-server: --primary IP:PORT is required\n");
    return 2;
  }
  std::vector<Sock*> socks{&primary};
  if (haveAltIp) {
    altIp.port = primary.port;
    if (!open_sock(altIp)) return 1;
    socks.push_back(&altIp);
  }
  if (haveAltPort) {
    altPort.ip = primary.ip;
    altPort.port = altPortNumber;
    if (!open_sock(altPort)) return 1;
    socks.push_back(&altPort);
  }
  if (haveSecond) {
    if (!open_sock(second)) return 1;
    socks.push_back(&second);
  }
  printf("{\"listening\":{\"primary\":%u,\"altPort\":%u,\"second\":%u}}\n", primary.port,
         altPort.port, second.port);
  fflush(stdout);
  fcntl(0, F_SETFL, fcntl(0, F_GETFL) | O_NONBLOCK);
  bool stdinOpen = true;
  std::string control;
  for (;;) {
    std::vector<pollfd> pf;
    for (Sock* s : socks) pf.push_back({s->fd, POLLIN, 0});
    pf.push_back({stdinOpen ? 0 : -1, POLLIN, 0});
    if (poll(pf.data(), pf.size(), 1000) < 0) continue;
    if (stdinOpen && (pf.back().revents & (POLLIN | POLLHUP))) {
      char buf[256];
      const ssize_t n = read(0, buf, sizeof buf);
      if (n <= 0) {
        stdinOpen = false;
      } else {
        control.append(buf, size_t(n));
        if (control.find("quit") != std::string::npos) return 0;
      }
    }
    for (size_t k = 0; k < socks.size(); ++k) {
      if (!(pf[k].revents & POLLIN)) continue;
      Sock* s = socks[k];
      unsigned char buf[2048];
      sockaddr_in from{};
      socklen_t fl = sizeof from;
      const ssize_t n = recvfrom(s->fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fl);
      if (n <= 0) continue;
      Frame f;
      if (Parse(buf, size_t(n), f) != 1 || f.type != 49 || !f.Has(161)) continue;
      // Hole-punch requests (item 166) are not for this server.
      if (f.Has(166)) continue;
      Sock* answerFrom = s;
      if (s == &primary && f.Has(162)) {
        if (noOtherIp || !haveAltIp) continue;
        answerFrom = &altIp;
      } else if (s == &primary && f.Has(163)) {
        if (noOtherPort || !haveAltPort) continue;
        answerFrom = &altPort;
      }
      char ip[64] = {0};
      inet_ntop(AF_INET, &from.sin_addr, ip, sizeof ip);
      std::string seen = ip;
      uint16_t seenPort = ntohs(from.sin_port);
      if (!mapped.empty()) seen = mapped;
      if (s == &second) {
        if (!secondMapped.empty()) seen = secondMapped;
        seenPort = uint16_t(seenPort + secondOffset);
      }
      const std::string out =
          Build(50, {Item{161, f.Get(161)}, Item{164, seen}, Item{165, u16(seenPort)}}, "");
      sendto(answerFrom->fd, out.data(), out.size(), 0, reinterpret_cast<sockaddr*>(&from),
             sizeof from);
      printf("{\"ev\":\"answer\",\"to\":\"%s:%u\",\"via\":\"%s\",\"flag\":%d}\n", ip,
             unsigned(ntohs(from.sin_port)), answerFrom->role.c_str(),
             f.Has(162) ? 162 : (f.Has(163) ? 163 : 0));
      fflush(stdout);
    }
  }
}
