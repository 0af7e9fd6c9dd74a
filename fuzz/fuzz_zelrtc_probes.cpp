// libzelrtc: the datagrams a peer's descriptions, candidates messages and
// hole-punch requests make one connection send, port prediction against a
// symmetric peer included. Each input is a setup byte (our NAT type in its
// low two bits; bit 2 turns allow-loopback-peers, property 56, on), then a
// run of messages (a kind byte, a 2-byte length, the text, a clock byte)
// fed to one connection as the peer would send them, the clock moving on
// between them and for ten seconds after the last. Every datagram is counted
// at the send call and swallowed there (no byte of it leaves this process):
// the checks of one P2P attempt must stay within the attempt's budget, one
// per pacing interval, and no datagram at all (check, probe or answer to a
// request) goes to an address of this host, loopback or one of its
// interfaces (192.0.2.10 and 192.0.2.11 here), unless allow-loopback-peers
// is on: whatever the peer says about itself.
//
// A request message (kind 4) is a hole-punch request of the peer that
// passes the credential checks, its source chosen by its text's first byte
// (this host's addresses, loopback, or elsewhere) and its port by the next
// two; its answers go out at once, outside the pacing and the budget.
//
// Before the first input the target replays the description of a peer that
// echoes this host's own address (192.0.2.10) as its local address beside
// 127.0.0.1 (the seed same_host), and that of a symmetric peer naming this
// host's second address as its public one (the seed own_address): with the
// setting off no datagram may go to this host, with it on the attempt must
// send its budget of checks, paced, some of them to this host; otherwise
// the target aborts before fuzzing.
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <map>
#include <string>

#include "dbg.h"
#include "fuzz_input.h"
#include "tmr.h"
#include "zelrtc_config.h"
#include "zelrtc_engine_impl.h"
#include "zelrtc_p2p_transport.h"
#include "zelrtc_peer_limits.h"
#include "zelrtc_rtc_connection.h"
#include "zelrtc_rtc_p2p.h"
#include "../libzelrtc/tests/punch_request.h"
#include "../libzelrtc/tests/zelrtc_test_access.h"

using namespace zelrtc;

namespace {

void quiet(int, const char *, int, void *) {}

void check(bool ok, const char *what, size_t value) {
  if (ok) return;
  fprintf(stderr, "bound broken: %s (%zu)\n", what, value);
  abort();
}

// The addresses of this host's interfaces, as the engine's interface list
// holds them.
const char *const kHostAddresses[] = {"192.0.2.10", "192.0.2.11"};

bool thisHost(const char *ip) {
  if (P2PConnection::IsLoopback(ip)) return true;
  for (const char *a : kHostAddresses)
    if (strcmp(ip, a) == 0) return true;
  return false;
}

struct Sends {
  P2PConnection *p2p = nullptr;
  bool loopbackAllowed = false;
  bool answering = false;  // inside a request's handling: its answers
  std::map<unsigned, size_t> perAttempt;  // checks by attempt
  uint64_t last = 0;
  size_t checks = 0;
  size_t answers = 0;
  size_t thisHost = 0;  // datagrams to loopback or an interface address
};
Sends g_sends;

bool onSend(const EngineUdp *, const struct sa *to, unsigned, void *arg) {
  Sends &s = *static_cast<Sends *>(arg);
  char ip[64] = {0};
  if (to && sa_ntop(to, ip, sizeof ip) == 0 && thisHost(ip)) {
    ++s.thisHost;
    check(s.loopbackAllowed, "a datagram to this host with allow-loopback-peers off", s.thisHost);
  }
  if (s.answering) {
    ++s.answers;
    return false;
  }
  const uint64_t now = zelrtc::tmr_jiffies();
  check(!s.checks || now - s.last >= limits::kCheckPaceMs, "checks faster than the pacing",
        size_t(now - s.last));
  s.last = now;
  ++s.checks;
  if (s.p2p) {
    const size_t n = ++s.perAttempt[s.p2p->Attempts()];
    check(n <= limits::kMaxChecksPerAttempt, "checks of one attempt", n);
  }
  return false;  // never sent
}

// A hole-punch request of the peer from the source the text chooses, valid
// for our credential and address, with a fresh nonce.
void request(P2PConnection &p2p, P2PTransport *t, const std::vector<uint8_t> &c) {
  static const char *const sources[] = {"192.0.2.10", "192.0.2.11", "127.0.0.1", "127.3.2.1",
                                        "::ffff:192.0.2.11", "198.51.100.7", "203.0.113.5"};
  static uint64_t counter = 0;
  const char *src = sources[(c.empty() ? 0 : c[0]) % (sizeof sources / sizeof *sources)];
  const uint16_t port = uint16_t(c.size() >= 3 ? (c[1] | c[2] << 8) : 4000);
  struct sa from;
  if (sa_set_str(&from, src, port) != 0) return;
  const uint16_t seq = uint16_t(++counter);
  std::string nonce(8, '\0');
  for (int i = 0; i < 8; ++i) nonce[size_t(i)] = char(counter >> (8 * i));
  const std::vector<unsigned char> ext =
      zelrtc_test::PunchRequest(p2p.LocalCredential(), seq, std::string(kHostAddresses[0]) + ":40000", nonce);
  g_sends.answering = true;
  t->HandleMessage(&from, 49, ext.data(), unsigned(ext.size()), nullptr, 0);
  g_sends.answering = false;
}

void run(uint64_t ms) {
  for (uint64_t i = 0; i < ms; ++i) {
    test_clock_advance(1);
    tmr_poll();
  }
}

void runInput(const uint8_t *data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t setup = in.byte();
  Config::Instance().SetNatType(1 + setup % 4);
  const bool allow = (setup >> 2) & 1;
  Config::Instance().SetProperty(56, allow ? "1" : "0");  // allow-loopback-peers
  {
    RtcConnection conn(9, nullptr, nullptr, nullptr, nullptr, 0);
    P2PConnection p2p(&conn);
    g_sends = Sends();
    g_sends.p2p = &p2p;
    g_sends.loopbackAllowed = allow;
    P2PTransport *t = new P2PTransport(&conn, &p2p, kHostAddresses[0], 1);
    p2p.AttachTransport(t);
    while (in.left() > 0) {
      const uint8_t kind = in.byte();
      const std::vector<uint8_t> c = in.chunk();
      const std::string text(c.begin(), c.end());
      switch (kind % 5) {
        case 0: p2p.SetRemoteDescription(text); break;
        case 1: p2p.AddCandidates(text); break;
        case 2:
          // The public address is known: checks to every candidate kept.
          for (P2PTransport *x : std::vector<P2PTransport *>(P2PConnectionTestAccess::Transports(p2p))) x->GatherDone();
          break;
        case 3: run(1000u * (1 + c.size() % 20)); break;  // the retry timer's passes
        case 4: {
          // A request to the transport, if it is still this connection's.
          const std::vector<P2PTransport *> &list = P2PConnectionTestAccess::Transports(p2p);
          if (std::find(list.begin(), list.end(), t) != list.end()) request(p2p, t, c);
          break;
        }
      }
      run(1 + in.byte() % 64);
    }
    run(10000);
    g_sends.p2p = nullptr;
  }
  tmr_poll();
}

// One description, then the public address known and 20 s of the retry
// timer, with bit 2 of the setup byte as asked (our NAT port-restricted).
std::vector<uint8_t> replayInput(const std::string &d, bool allowLoopback) {
  std::vector<uint8_t> in{uint8_t(allowLoopback ? 6 : 2), 0, uint8_t(d.size()),
                          uint8_t(d.size() >> 8)};
  in.insert(in.end(), d.begin(), d.end());
  const uint8_t tail[] = {10, 2, 0, 0, 10, 3, 19, 0};
  in.insert(in.end(), tail, tail + sizeof tail);
  in.insert(in.end(), 19, uint8_t('x'));
  in.push_back(10);
  return in;
}

// A peer whose description names 127.0.0.1 and this host's own address
// 192.0.2.10 (echoed from our description) as its local addresses and
// 127.0.0.1 as its public one behind a symmetric NAT: the seed same_host.
const char kEchoing[] =
    R"({"candidates":[{"ip":"127.0.0.1","port":40000,"type":0},)"
    R"({"ip":"192.0.2.10","port":40001,"type":0},{"ip":"127.0.0.1","port":40002,"type":1}],)"
    R"("nat":4,"pwd":"peer-credential"})";
// A symmetric peer naming this host's second address 192.0.2.11 as its
// public one and 192.0.2.10 as its local one: the seed own_address.
const char kOwnAddress[] =
    R"({"candidates":[{"ip":"192.0.2.11","port":40000,"type":1},)"
    R"({"ip":"192.0.2.10","port":40001,"type":0}],"nat":4,"pwd":"peer-credential"})";

// Each description, counted at the send filter: none to this host with
// allow-loopback-peers off, the attempt's budget of checks with it on,
// some of them to this host.
void selfCheck() {
  for (const char *d : {kEchoing, kOwnAddress}) {
    const std::vector<uint8_t> off = replayInput(d, false);
    runInput(off.data(), off.size());
    check(g_sends.thisHost == 0, "replayed description, setting off: datagrams to this host",
          g_sends.thisHost);
    const std::vector<uint8_t> on = replayInput(d, true);
    runInput(on.data(), on.size());
    check(g_sends.checks == limits::kMaxChecksPerAttempt,
          "replayed description, setting on: checks of the attempt (its budget)", g_sends.checks);
    check(g_sends.thisHost > 0, "replayed description, setting on: datagrams to this host",
          g_sends.thisHost);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  dbg_handler_set(quiet, nullptr);
  test_clock_enable(1000000);
  std::vector<LocalNIC> nics;
  for (const char *a : kHostAddresses) {
    LocalNIC n;
    n.address = a;
    n.family = AF_INET;
    nics.push_back(n);
  }
  Config::Instance().SetNicList(nics);
  zelrtc_engine_udp_set_send_filter(&onSend, &g_sends);
  selfCheck();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  runInput(data, size);
  return 0;
}
