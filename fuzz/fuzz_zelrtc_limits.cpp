// libzelrtc: what a peer's descriptions, candidates messages and metadata
// messages may make one connection keep or do. Each input is a run of
// messages (a kind byte, a 2-byte length, the text) fed to one connection as
// the peer would send them, the clock moving on between them; after every
// message the bounds of zelrtc_peer_limits.h must hold: remote candidates
// kept, checks waiting and sent (each a datagram), checks no faster than the
// pacing and to no refused address, media channels open and announced.
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "dbg.h"
#include "fuzz_input.h"
#include "tmr.h"
#include "zelrtc_config.h"
#include "zelrtc_p2p_transport.h"
#include "zelrtc_peer_limits.h"
#include "zelrtc_rtc_connection.h"
#include "zelrtc_rtc_p2p.h"
#include "../libzelrtc/tests/zelrtc_test_access.h"

using namespace zelrtc;

namespace {

void quiet(int, const char *, int, void *) {}

size_t g_announced = 0;
void onData(void *, const char *, int kind, const unsigned char *, unsigned, void *) {
  if (kind == ZELRTC_DATA_CHANNEL) ++g_announced;
}

void check(bool ok, const char *what) {
  if (ok) return;
  fprintf(stderr, "bound broken: %s\n", what);
  abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  dbg_handler_set(quiet, nullptr);
  test_clock_enable(1000000);
  LocalNIC n;
  n.address = "192.0.2.10";
  n.family = AF_INET;
  Config::Instance().SetNicList({n});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  g_announced = 0;
  {
    RtcConnection conn(9, nullptr, &onData, nullptr, nullptr, 0);
    P2PConnection p2p(&conn);
    size_t sent = 0;
    uint64_t last = 0;
    bool refused = false, tooFast = false;
    p2p.SetCheckObserver([&](const std::string &ip, uint16_t) {
      const uint64_t now = zelrtc::tmr_jiffies();
      if (sent && now - last < limits::kCheckPaceMs) tooFast = true;
      if (P2PConnection::IsRefusedTarget(ip)) refused = true;
      last = now;
      ++sent;
    });
    P2PTransport *t = new P2PTransport(&conn, &p2p, "192.0.2.10", 1);
    p2p.AttachTransport(t);
    fuzz::Input in(data, size);
    while (in.left() > 0) {
      const uint8_t kind = in.byte();
      const std::vector<uint8_t> c = in.chunk();
      const std::string text(c.begin(), c.end());
      switch (kind % 4) {
        case 0: p2p.SetRemoteDescription(text); break;
        case 1: p2p.AddCandidates(text); break;
        case 2: conn.SetRemoteMediaMetadata(text); break;
        case 3:
          // The public address is known: checks to every candidate kept.
          for (P2PTransport *x : std::vector<P2PTransport *>(P2PConnectionTestAccess::Transports(p2p))) x->GatherDone();
          break;
      }
      for (int ms = 0; ms < 1 + in.byte() % 64; ++ms) {
        test_clock_advance(1);
        tmr_poll();
      }
      check(p2p.GetPeerCandidates().size() <= limits::kMaxRemoteCandidates, "candidates kept");
      check(p2p.QueuedChecks() <= limits::kMaxQueuedChecks, "checks waiting");
      check(p2p.ChecksSent() <= limits::kMaxChecksPerAttempt, "checks of the attempt");
      check(!refused, "a check to a refused address");
      check(!tooFast, "checks faster than the pacing");
      check(RtcConnectionTestAccess::ChannelCount(conn) <= limits::kMaxMediaChannels, "media channels");
      check(g_announced <= limits::kMaxMediaChannels, "channels announced");
      for (const CandidatePeer *cp : p2p.GetPeerCandidates())
        check(!P2PConnection::IsRefusedTarget(cp->ip), "a refused candidate kept");
    }
  }
  tmr_poll();
  return 0;
}
