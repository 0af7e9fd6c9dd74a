// libzelrtc: the datagrams a peer's descriptions and candidates messages make
// one connection send, port prediction against a symmetric peer included.
// Each input is our NAT type, then a run of messages (a kind byte, a 2-byte
// length, the text, a clock byte) fed to one connection as the peer would
// send them, the clock moving on between them and for ten seconds after the
// last. Every datagram is counted at the send call and swallowed there (no
// byte of it leaves this process); those of one P2P attempt must stay within
// the attempt's budget of checks, one per pacing interval, and none goes to
// a loopback address unless the peer may run on this host.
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
  std::map<unsigned, size_t> perAttempt;  // datagrams by attempt
  uint64_t last = 0;
  size_t total = 0;
};
Sends g_sends;

bool onSend(const EngineUdp *, const struct sa *to, unsigned, void *arg) {
  Sends &s = *static_cast<Sends *>(arg);
  const uint64_t now = zelrtc::tmr_jiffies();
  check(!s.total || now - s.last >= limits::kCheckPaceMs, "datagrams faster than the pacing",
        size_t(now - s.last));
  s.last = now;
  ++s.total;
  if (s.p2p) {
    const size_t n = ++s.perAttempt[s.p2p->Attempts()];
    check(n <= limits::kMaxChecksPerAttempt, "datagrams of one attempt", n);
    char ip[64] = {0};
    if (to && sa_ntop(to, ip, sizeof ip) == 0 && P2PConnection::IsLoopback(ip))
      check(s.p2p->PeerMayBeOnThisHost(), "a check to loopback of a peer elsewhere", n);
  }
  return false;  // never sent
}

void run(uint64_t ms) {
  for (uint64_t i = 0; i < ms; ++i) {
    test_clock_advance(1);
    tmr_poll();
  }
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
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Input in(data, size);
  Config::Instance().SetNatType(1 + in.byte() % 4);
  {
    RtcConnection conn(9, nullptr, nullptr, nullptr, nullptr, 0);
    P2PConnection p2p(&conn);
    g_sends = Sends();
    g_sends.p2p = &p2p;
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
  return 0;
}
