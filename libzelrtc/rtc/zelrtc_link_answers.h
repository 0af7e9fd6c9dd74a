#pragma once
// Readers of the JSON texts a relay or live server sends on the TCP link:
// the login (handshake) answer, the answer to a transport change, and a
// relay change passed on from the peer. They only read; the links act on
// what they return (a UDP leg, a heart-beat interval, a new relay), so the
// readers can be checked without a socket.
//
// Numbers are taken only when they are finite and inside the range of what
// they fill: an error code outside int is "not a number" (-1), a keep-alive
// outside 1 ms..one day is not given, and a port outside 1..65535 is not a
// port (the UDP leg or the relay change is then not taken), instead of being
// cut to 16 bits and pointing at another port.
#include <cstdint>
#include <string>

namespace zelrtc {

struct LinkAnswer {
  bool parsed = false;    // the text was JSON
  bool hasError = false;  // it had an "error" member
  int error = -1;         // that member's code; -1 when it is no number in int's range
  std::string msg;        // "msg" when a text
  bool hasSessionId = false;
  std::string sessionId;     // "sessionId" when a text
  uint64_t keepaliveMs = 0;  // "keepalive" in ms; 0 when not given or out of range
  bool udp = false;          // "udpTransport" with an "ip" text and a port in range
  std::string udpIp;
  uint16_t udpPort = 0;
  bool encryptStream = false;  // "enableEncryptStream" is 1
};

LinkAnswer ParseLinkAnswer(const unsigned char* payload, unsigned length);

struct RelayChange {
  std::string host;
  uint16_t port = 0;
  int network = 0;
  std::string token;  // empty when the change carries none
  int keyIndex = 0;
};

// True when the text names a relay: a non-empty "host" and a "port" in
// 1..65535 ("network" and "key" default to 0 when absent or out of range).
bool ParseRelayChange(const unsigned char* payload, unsigned length, RelayChange& out);

// A JSON number as an int: false when it is not finite or outside int.
bool JsonNumberToInt(double v, int& out);

}  // namespace zelrtc
