#pragma once
// The 1556-byte "FIRMWARE88" header at the start of some firmware files, and
// the plain CRC-32 the upgrade dialog checks packages with.
//
// checkFirmwarePackHeader reads only within total_size bytes: a buffer shorter
// than the header is refused; image sizes must not be negative and are summed
// in 64 bits; the supported-model text is read bounded to its field.
#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
struct FirmwarePackHeader {
  char magic[8];                 //    0 first eight characters of "FIRMWARE88"
  uint32_t crc;                  //    8 CRC-32 of the header with this field taken as 0
  int32_t file_size;             //   12 1556 plus the sizes of the images present
  uint8_t flags;                 //   16 bit 0 image 1, bit 1 image 2, bit 2 image 3
  uint8_t reserved17[7];         //   17
  int32_t image1Size;            //   24
  uint8_t reserved28[264];       //   28
  int32_t image2Size;            //  292
  char supportedModels[268];     //  296 NUL-terminated text (not always terminated)
  int32_t image3Size;            //  564
  uint8_t reserved568[988];      //  568
};
#pragma pack(pop)
static_assert(sizeof(FirmwarePackHeader) == 1556, "FirmwarePackHeader size");
static_assert(offsetof(FirmwarePackHeader, crc) == 8, "crc");
static_assert(offsetof(FirmwarePackHeader, file_size) == 12, "file_size");
static_assert(offsetof(FirmwarePackHeader, flags) == 16, "flags");
static_assert(offsetof(FirmwarePackHeader, image1Size) == 24, "image1Size");
static_assert(offsetof(FirmwarePackHeader, image2Size) == 292, "image2Size");
static_assert(offsetof(FirmwarePackHeader, supportedModels) == 296, "supportedModels");
static_assert(offsetof(FirmwarePackHeader, image3Size) == 564, "image3Size");

constexpr int kFirmwarePackHeaderSize = 1556;

// 0 when the header at the start of data is valid and describes a file of
// exactly total_size bytes (the size of the whole file, of which data holds at
// least the header), else -1. The header is copied into *headerCopy (when
// given and total_size covers it) before the checks.
int checkFirmwarePackHeader(const void* data, int total_size, int* image1Size, int* image2Size,
                            int* image3Size, FirmwarePackHeader* headerCopy);
unsigned calcFirmwarePackHeaderCrc(const FirmwarePackHeader* header);
// CRC-32 of a buffer; given the CRC of the bytes before it (previous), the
// CRC of both together, so that a file can be checked piece by piece.
unsigned calcFirmwareCrc(const char* data, unsigned length, unsigned previous = 0);
// The supported-model text, never reading past its 268-byte field.
std::string firmwarePackModels(const FirmwarePackHeader& header);
