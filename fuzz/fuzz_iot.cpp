// The IoT link's frames from the access server, an app or a device: the
// frame header, then the items of app, device and peer messages.
#include <string>
#include <vector>

#include "dbg.h"
#include "fuzz_input.h"
#include "vovare_frames.h"
#include "zelrtc_utils.h"

using namespace zelrtc;
using namespace vovare;

namespace {
void quiet(int, const char *, int, void *) {}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  dbg_handler_set(quiet, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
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
    if (f.totalSize == 0 || f.totalSize > size - pos) break;
    pos += size_t(f.totalSize);
  }
  return 0;
}
