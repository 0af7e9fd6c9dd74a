// libzelrtc: the datagrams a peer's descriptions and candidates messages make
// one connection send, port prediction against a symmetric peer included.
// Each input is a setup byte (our NAT type in its low two bits; bit 2 turns
// allow-loopback-peers, property 56, on), then a run of messages (a kind
// byte, a 2-byte length, the text, a clock byte) fed to one connection as
// the peer would send them, the clock moving on between them and for ten
// seconds after the last. Every datagram is counted at the send call and
// swallowed there (no byte of it leaves this process); those of one P2P
// attempt must stay within the attempt's budget of checks, one per pacing
// interval, and none goes to a loopback address unless allow-loopback-peers
// is on: whatever the peer says about itself.
//
// Before the first input the target replays the description of a peer that
// echoes this host's own address (192.0.2.10) as its local address beside
// 127.0.0.1 (the seed same_host): with the setting off no datagram may go to
// 127.0.0.0/8, with it on the attempt must send its budget of checks, paced;
// otherwise the target aborts before fuzzing.
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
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
#include "../libzelrtc/tests/zelrtc_test_access.h"

using namespace zelrtc;

namespace {

void quiet(int, const char *, int, void *) {}

void check(bool ok, const char *what, size_t value) {
  if (ok) return;
  fprintf(stderr, "bound broken: %s (%zu)\n", what, value);
  abort();
}

struct Sends {
  P2PConnection *p2p = nullptr;
  bool loopbackAllowed = false;
  std::map<unsigned, size_t> perAttempt;  // datagrams by attempt
  uint64_t last = 0;
  size_t total = 0;
  size_t loopback = 0;  // of them to 127.0.0.0/8, ::1 or ::ffff:127.0.0.0/104
};
Sends g_sends;

bool onSend(const EngineUdp *, const struct sa *to, unsigned, void *arg) {
  Sends &s = *static_cast<Sends *>(arg);
  const uint64_t now = zelrtc::tmr_jiffies();
  check(!s.total || now - s.last >= limits::kCheckPaceMs, "datagrams faster than the pacing",
        size_t(now - s.last));
  s.last = now;
  ++s.total;
  char ip[64] = {0};
  if (to && sa_ntop(to, ip, sizeof ip) == 0 && P2PConnection::IsLoopback(ip)) {
    ++s.loopback;
    check(s.loopbackAllowed, "a check to loopback with allow-loopback-peers off", s.loopback);
  }
  if (s.p2p) {
    const size_t n = ++s.perAttempt[s.p2p->Attempts()];
    check(n <= limits::kMaxChecksPerAttempt, "datagrams of one attempt", n);
  }
  return false;  // never sent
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
    P2PTransport *t = new P2PTransport(&conn, &p2p, "192.0.2.10", 1);
    p2p.AttachTransport(t);
    while (in.left() > 0) {
      const uint8_t kind = in.byte();
      const std::vector<uint8_t> c = in.chunk();
      const std::string text(c.begin(), c.end());
      switch (kind % 4) {
        case 0: p2p.SetRemoteDescription(text); break;
        case 1: p2p.AddCandidates(text); break;
        case 2:
          // The public address is known: checks to every candidate kept.
          for (P2PTransport *x : std::vector<P2PTransport *>(P2PConnectionTestAccess::Transports(p2p))) x->GatherDone();
          break;
        case 3: run(1000u * (1 + c.size() % 20)); break;  // the retry timer's passes
      }
      run(1 + in.byte() % 64);
    }
    run(10000);
    g_sends.p2p = nullptr;
  }
  tmr_poll();
}

// The input of a peer whose description names 127.0.0.1 and this host's own
// address 192.0.2.10 (echoed from our description) as its local addresses
// and 127.0.0.1 as its public one behind a symmetric NAT, our NAT
// port-restricted; then the public address known and 20 s of the retry
// timer: the seed same_host, with bit 2 of its setup byte as asked.
std::vector<uint8_t> echoingInput(bool allowLoopback) {
  const std::string d =
      R"({"candidates":[{"ip":"127.0.0.1","port":40000,"type":0},)"
      R"({"ip":"192.0.2.10","port":40001,"type":0},{"ip":"127.0.0.1","port":40002,"type":1}],)"
      R"("nat":4,"pwd":"peer-credential"})";
  std::vector<uint8_t> in{uint8_t(allowLoopback ? 6 : 2), 0, uint8_t(d.size()),
                          uint8_t(d.size() >> 8)};
  in.insert(in.end(), d.begin(), d.end());
  const uint8_t tail[] = {10, 2, 0, 0, 10, 3, 19, 0};
  in.insert(in.end(), tail, tail + sizeof tail);
  in.insert(in.end(), 19, uint8_t('x'));
  in.push_back(10);
  return in;
}

// The echoing description, counted at the send filter: none to loopback
// with allow-loopback-peers off, the attempt's budget of checks with it on.
void selfCheck() {
  const std::vector<uint8_t> off = echoingInput(false);
  runInput(off.data(), off.size());
  check(g_sends.loopback == 0, "echoing description, setting off: datagrams to loopback",
        g_sends.loopback);
  const std::vector<uint8_t> on = echoingInput(true);
  runInput(on.data(), on.size());
  check(g_sends.total == limits::kMaxChecksPerAttempt,
        "echoing description, setting on: datagrams of the attempt (its budget)", g_sends.total);
  check(g_sends.loopback > 0, "echoing description, setting on: datagrams to loopback",
        g_sends.loopback);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  dbg_handler_set(quiet, nullptr);
  test_clock_enable(1000000);
  LocalNIC n;
  n.address = "192.0.2.10";
  n.family = AF_INET;
  Config::Instance().SetNicList({n});
  zelrtc_engine_udp_set_send_filter(&onSend, &g_sends);
  selfCheck();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  runInput(data, size);
  return 0;
}
