// libzelrtc's readers of the relay and live servers' JSON answers: the login
// answer, the transport-change answer and a relay change, read on their own
// (modes 0 and 1, with what a caller relies on checked), and the first two
// handed to a live connection and to a relay connection as their servers'
// frames (modes 2 and 3). The library is set to TCP only, so a UDP leg that
// an answer offers is never opened, and a relay change is only read (its
// handler connects to the new relay).
//
// Input: one byte of mode, then the text (modes 0 and 1) or two chunks with
// a 2-byte length each, the login answer and the transport answer.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dbg.h"
#include "fuzz_input.h"
#include "tmr.h"
#include "zelrtc_config.h"
#include "zelrtc_link_answers.h"
#include "zelrtc_live_connection.h"
#include "zelrtc_relay_connection.h"
#include "zelrtc_rtc_connection.h"

using namespace zelrtc;

namespace {

void quiet(int, const char *, int, void *) {}
void onEvent(void *, int, int, const unsigned char *d, unsigned n, void *) {
  if (d && n) {
    volatile unsigned char last = d[n - 1];
    (void)last;
  }
}
void onData(void *, const char *, int, const unsigned char *d, unsigned n, void *) {
  if (d && n) {
    volatile unsigned char last = d[n - 1];
    (void)last;
  }
}

ZELRTC_MediaMetadata video(const char *id, int direction) {
  ZELRTC_MediaMetadata m;
  std::memset(&m, 0, sizeof m);
  std::strncpy(m.streamId, id, 35);
  m.direction = uint8_t(direction);
  m.videoEnable = 1;
  m.videoCodec = 1;
  m.videoPt = 96;
  m.ssrc = 4000;
  return m;
}

// What the links rely on: a UDP leg and a relay always name a port they can
// reach, and a heart-beat interval is a real one.
void check(const LinkAnswer &a) {
  if (a.udp && (a.udpPort == 0 || a.udpIp.empty())) abort();
  if (a.keepaliveMs > 86400000ull) abort();
  if (!a.parsed && (a.hasError || a.udp || a.keepaliveMs)) abort();
}

const unsigned char *bytes(const std::vector<uint8_t> &v) { return v.empty() ? nullptr : v.data(); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  dbg_handler_set(quiet, nullptr);
  test_clock_enable(1000000);
  Config::Instance().SetProperty(46, "1");  // TCP only: no UDP leg is opened
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t mode = in.byte() % 4;
  if (mode == 0) {
    const std::vector<uint8_t> text = in.rest();
    check(ParseLinkAnswer(bytes(text), unsigned(text.size())));
    return 0;
  }
  if (mode == 1) {
    const std::vector<uint8_t> text = in.rest();
    RelayChange c;
    if (ParseRelayChange(bytes(text), unsigned(text.size()), c) && (c.port == 0 || c.host.empty())) abort();
    return 0;
  }
  const std::vector<uint8_t> login = in.chunk();
  const std::vector<uint8_t> transport = in.chunk();
  if (mode == 2) {
    LiveConnection c(9, "127.0.0.1", 9, "t", 1, &onEvent, &onData, nullptr, true, false, "cam0", "", "");
    ZelrtcFsm::Initialize(c.GetFsm(), &LiveConnection::InitState, nullptr, &c);
    c.OnTcpConnectionPacketReceived(kLiveLogin, nullptr, 0, bytes(login), unsigned(login.size()));
    test_clock_advance(5);
    tmr_poll();
    c.OnTcpConnectionPacketReceived(kLiveTransport, nullptr, 0, bytes(transport), unsigned(transport.size()));
    test_clock_advance(5);
    tmr_poll();
    c.CloseMediaChannels();
  } else {
    const ZELRTC_MediaMetadata m[2] = {video("cam0", 0), video("cam1", 1)};
    RtcConnection conn(7, nullptr, &onData, nullptr, m, 2);
    RelayConnection relay(&conn, "127.0.0.1", 9, 1, "token", 1, false);
    relay.OnTcpConnectionPacketReceived(1, nullptr, 0, bytes(login), unsigned(login.size()));
    test_clock_advance(5);
    tmr_poll();
    relay.OnTcpConnectionPacketReceived(8, nullptr, 0, bytes(transport), unsigned(transport.size()));
    test_clock_advance(5);
    tmr_poll();
  }
  tmr_poll();
  return 0;
}
