// The remote configuration's answer parsers: one device answer text by its
// command code into the configuration store (every code the store reads,
// and the media configuration answer into its own record), the store
// emptied after each input as the dialog empties it when it closes.
//
// Input: one byte choosing the code, then the answer text (cut at its first
// NUL, as the device layer hands it over).
#include <cstddef>
#include <cstdint>
#include <string>

#include "devname/media_config_info.h"
#include "remotecfg/remote_cfg_data.h"

namespace {
const int kCodes[] = {300,  305,  306,  311,  314,  315,  316,  501,  600,  650,  700,  800,  1026, 1030,
                      1031, 1050, 1201, 1300, 1402, 1404, 1407, 1412, 1417, 1429, 1520, 1522, 500};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const int code = kCodes[data[0] % (sizeof kCodes / sizeof kCodes[0])];
  const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  RemoteCfgData *store = RemoteCfgData::getInstance();
  if (code == 500) {
    MediaConfigInfo media;
    (void)store->dealMediaPrivateHideConfigXml(text.c_str(), &media);
  } else {
    (void)store->parseResponse(text.c_str(), code);
  }
  store->clear();
  return 0;
}
