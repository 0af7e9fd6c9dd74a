// Firmware and algorithm packages a user picks or a server offers: the pack
// header and the "ZELFMW22"/"ZELALG22" package header with its va-mark texts
// and image table, read from memory.
#include <cstring>
#include <vector>

#include "core/firmware_pack_header.h"
#include "core/fmw_header.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t mode = in.byte();
  const std::vector<uint8_t> bytes = in.rest();
  if (mode & 1) {
    int i1 = 0, i2 = 0, i3 = 0;
    FirmwarePackHeader copy;
    if (checkFirmwarePackHeader(bytes.data(), static_cast<int>(bytes.size()), &i1, &i2, &i3, &copy) == 0)
      (void)firmwarePackModels(copy);
    if (bytes.size() >= sizeof(FirmwarePackHeader)) {
      std::memcpy(&copy, bytes.data(), sizeof copy);
      (void)calcFirmwarePackHeaderCrc(&copy);
      (void)firmwarePackModels(copy);
    }
    return 0;
  }
  int error = 0;
  fmw_header *h = create_fmw_header_from_cache(reinterpret_cast<const char *>(bytes.data()),
                                               static_cast<unsigned>(bytes.size()), (mode >> 1) & 1, 1, nullptr, &error);
  if (h) {
    for (int tag = 0; tag < 16; ++tag) {
      (void)get_va_text_by_tag(h, tag);
    }
    for (int type = 0; type < 8; ++type) {
      uint64_t id = 0;
      int start = 0;
      unsigned sz = 0, crc = 0;
      (void)get_img_info_by_type(h, type, &id, &start, &sz, &crc);
    }
    destroy_fmw_header(h);
  }
  return 0;
}
