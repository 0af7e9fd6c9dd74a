// p2p-forge: sends one hole-punch request the way a third party would, for
// the tests that check such requests are refused.
//
//   p2p-forge --to IP:PORT --relay-id ID [--session S] [--key K] [--wait-ms MS]
//             [--nonce TEXT] [--target IP:PORT] [--replay 1]
//
// The request is type 49 with items 161 (sequence 7), 166 (the session, by
// default "forger-1"), 167 (the relay id of the connection it is meant for),
// 169 (the nonce, 8 bytes, by default random), 170 (the address it is meant
// for, by default --to) and, with --key, item 168: the HMAC-SHA1 of the
// punch message under K. With --replay 1 the very same bytes are sent
// again from a second socket (another port) once the first was answered or
// the wait ended, as a captured request replayed from elsewhere.
// Prints {"answered":true|false[,"replayAnswered":true|false]}.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/hmac.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "relay_wire.h"

using namespace zrtc_wire;

int main(int argc, char** argv) {
  std::string to, relayId, session = "forger-1", key, nonce, target;
  int waitMs = 1000;
  bool haveKey = false, replay = false;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--to") to = v;
    else if (a == "--relay-id") relayId = v;
    else if (a == "--session") session = v;
    else if (a == "--key") { key = v; haveKey = true; }
    else if (a == "--wait-ms") waitMs = atoi(v.c_str());
    else if (a == "--nonce") nonce = v;
    else if (a == "--target") target = v;
    else if (a == "--replay") replay = v == "1";
  }
  if (target.empty()) target = to;
  if (nonce.empty()) {
    srand(unsigned(getpid()) ^ unsigned(time(nullptr)));
    for (int i = 0; i < 8; ++i) nonce.push_back(char(rand() & 0xff));
  }
  const size_t c = to.rfind(':');
  if (c == std::string::npos || relayId.empty()) {
    fprintf(stderr, "usage: p2p-forge --to IP:PORT --relay-id ID [--session S] [--key K]\n");
    return 2;
  }
  const uint16_t seq = 7;
  std::vector<Item> items{{161, u16(seq)}, {166, session}, {167, relayId}};
  if (haveKey) {
    std::string d;
    d.push_back(char(49));
    d += u16(seq);
    d.push_back(char(session.size()));
    d += session;
    d.push_back(char(relayId.size()));
    d += relayId;
    d.push_back(char(nonce.size()));
    d += nonce;
    d.push_back(char(target.size()));
    d += target;
    unsigned char mac[20];
    unsigned int n = 0;
    HMAC(EVP_sha1(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(d.data()),
         d.size(), mac, &n);
    items.push_back({168, std::string(reinterpret_cast<char*>(mac), 20)});
  }
  items.push_back({169, nonce});
  items.push_back({170, target});
  const std::string f = Build(49, items, "");
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(atoi(to.c_str() + c + 1)));
  inet_pton(AF_INET, to.substr(0, c).c_str(), &a.sin_addr);
  auto attempt = [&]() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sendto(fd, f.data(), f.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    bool answered = false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, waitMs) > 0) {
      unsigned char buf[2048];
      const ssize_t n = recv(fd, buf, sizeof buf, 0);
      Frame r;
      answered = n > 0 && Parse(buf, size_t(n), r) == 1 && r.type == 50;
    }
    close(fd);
    return answered;
  };
  const bool answered = attempt();
  if (!replay) {
    printf("{\"answered\":%s}\n", answered ? "true" : "false");
    return 0;
  }
  const bool again = attempt();
  printf("{\"answered\":%s,\"replayAnswered\":%s}\n", answered ? "true" : "false",
         again ? "true" : "false");
  return 0;
}
