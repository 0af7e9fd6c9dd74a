// The IoT link's frames from the access server, an app or a device: the
// frame header, the items of app, device and peer messages, and the same
// frames handed to an app's and a device's link (handshake answers, server
// and peer messages, role messages). The links are never connected.
#include <string>
#include <vector>

#include "dbg.h"
#include "fuzz_input.h"
#include "tmr.h"
#include "vovare.h"
#include "vovare_app.h"
#include "vovare_frames.h"
#include "vovare_platform.h"
#include "vovare_tcp_device.h"
#include "zelrtc_utils.h"

using namespace zelrtc;
using namespace vovare;

namespace {
void quiet(int, const char *, int, void *) {}
void touch(const unsigned char *data, unsigned len) {
  if (data && len) {
    volatile unsigned char last = data[len - 1];
    (void)last;
  }
}
// App, device and peer message events carry a record whose data has len
// bytes; the others carry len bytes themselves.
void onEvent(void *, int event, int, const unsigned char *data, unsigned len, void *) {
  if (!data) return;
  switch (event) {
    case VOVARE_EVENT_APP_MESSAGE: {
      const auto *m = reinterpret_cast<const IotAppMessage *>(data);
      touch(m->data, m->len);
      break;
    }
    case VOVARE_EVENT_DEVICE_MESSAGE: {
      const auto *m = reinterpret_cast<const IotDeviceMessage *>(data);
      touch(m->data, m->len);
      break;
    }
    case VOVARE_EVENT_PEER_MESSAGE: {
      const auto *m = reinterpret_cast<const IotPeerMessage *>(data);
      touch(m->data, m->len);
      break;
    }
    default:
      touch(data, len);
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  dbg_handler_set(quiet, nullptr);
  test_clock_enable(1000000);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  IotPlatform appSide(0, 0, 0, &onEvent, nullptr), deviceSide(1, 0, 1, &onEvent, nullptr);
  IotApp app(&appSide, "127.0.0.1", 9, "token", 1, 10000);
  IotTcpDevice device(&deviceSide, "127.0.0.1", 9, "token", 1, 10000);
  size_t pos = 0;
  while (pos < size) {
    FrameView f;
    if (ParseFrame(data + pos, size - pos, f) != 1) break;
    bool truncated = false;
    switch (f.type) {
      case 3: {
        AppMessageFields a;
        (void)ReadAppMessage(f.ext, f.extLength, a, &truncated);
        break;
      }
      case 4: {
        DeviceMessageFields d;
        (void)ReadDeviceMessage(f.ext, f.extLength, d, &truncated);
        break;
      }
      default: {
        PeerMessageFields p;
        (void)ReadPeerMessage(f.ext, f.extLength, p, &truncated);
        AppMessageFields a;
        (void)ReadAppMessage(f.ext, f.extLength, a, &truncated);
        DeviceMessageFields d;
        (void)ReadDeviceMessage(f.ext, f.extLength, d, &truncated);
        break;
      }
    }
    app.OnTcpConnectionPacketReceived(uint16_t(f.type), f.ext, f.extLength, f.payload, f.payloadLength);
    device.OnTcpConnectionPacketReceived(uint16_t(f.type), f.ext, f.extLength, f.payload, f.payloadLength);
    if (f.totalSize == 0 || f.totalSize > size - pos) break;
    pos += size_t(f.totalSize);
  }
  tmr_poll();
  return 0;
}
