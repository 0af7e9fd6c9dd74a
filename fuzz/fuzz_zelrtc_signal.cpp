// libzelrtc's signalling messages as the host hands them back: offers,
// answers, candidates, TURN messages and the server's service list.
#include <string>

#include "dbg.h"
#include "fuzz_input.h"
#include "zelrtc_signaling_exchange.h"

using namespace zelrtc;

namespace {

// Feeds arbitrary text to the receiving entry points of a SignalingExchange, one entry point per
// input. The first byte picks the handler and the rest is its text. What the handler parses comes
// back through Sink, which touches sizes and payload bytes but keeps nothing. A new Sink and
// exchange are made for each input, so their own state can't pass from one run to the next. Log
// lines are dropped by a handler installed once at start.
void quiet(int, const char *, int, void *) {}

struct Sink : SignalingSink {
  int IncomingHandshake(const std::string &, const std::string &, const std::string &, const std::string &,
                        const std::string &, const std::string &, const std::string &sdp, int, int, int, int, int,
                        int, std::vector<RelayNode> *relays, const std::string &, int, ZELRTC_MediaMetadata *,
                        int count) override {
    (void)sdp.size();
    if (relays) (void)relays->size();
    return count >= 0 ? 0 : -1;
  }
  int SetEndpointInfo(unsigned int, const std::string &, const std::string &) override { return 0; }
  int AddCandidates(const std::string &, const std::string &, const std::string &, const std::string &) override {
    return 0;
  }
  int UpdateTURN(const std::string &, const std::string &, const std::string &, std::vector<RelayNode> *relays,
                 const std::string &, int) override {
    if (relays) (void)relays->size();
    return 0;
  }
  void PostSignalingEvent(void *, int, int, const unsigned char *data, unsigned int length) override {
    if (data && length) {
      // The volatile read forces a load of the last byte the caller claims, so a length that runs
      // past the data shows up under a memory checker.
      volatile unsigned char last = data[length - 1];
      (void)last;
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  dbg_handler_set(quiet, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t mode = in.byte();
  const std::string text = in.restText();
  Sink sink;
  SignalingExchange x(&sink);
  // Bit 4 also takes part in the remainder below: mode 20 gives useDomain 1 and case 0, an offer,
  // while mode 16 gives case 1, where the flag isn't used.
  const unsigned char useDomain = (mode >> 4) & 1;
  switch (mode % 5) {
    case 0: (void)x.OnOffer(text.data(), unsigned(text.size()), "route", useDomain, nullptr); break;
    case 1: (void)x.OnAnswer(text.data(), unsigned(text.size()), nullptr); break;
    case 2: (void)x.OnCandidate(text.data(), unsigned(text.size()), nullptr); break;
    case 3: (void)x.OnTURN(text.data(), unsigned(text.size()), useDomain, nullptr); break;
    default: (void)x.OnConfig(text); break;
  }
  return 0;
}
