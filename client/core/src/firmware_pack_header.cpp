/*
 * Checks the header of a firmware package and reports the sizes of the images it announces.
 * checkFirmwarePackHeader copies the header out of the raw data, compares its CRC first, and only
 * then relies on its size, magic and flag fields. The CRC helpers wrap zlib's crc32, and the
 * header's own CRC is computed over a copy.
 */
#include "core/firmware_pack_header.h"

#include "core/log_writer.h"

#include <zlib.h>

#include <cstring>

unsigned calcFirmwareCrc(const char* data, unsigned length, unsigned previous) {
  // Returning previous lets a null block pass through a chained calculation without changing it.
  if (!data) return previous;
  return static_cast<unsigned>(crc32(previous, reinterpret_cast<const Bytef*>(data), length));
}

unsigned calcFirmwarePackHeaderCrc(const FirmwarePackHeader* header) {
  if (!header) return 0;
  FirmwarePackHeader copy;
  std::memcpy(&copy, header, sizeof(copy));
  // The stored CRC cannot cover itself, so the field counts as zero; the copy keeps the caller's
  // header unchanged.
  copy.crc = 0;
  return calcFirmwareCrc(reinterpret_cast<const char*>(&copy), sizeof(copy));
}

std::string firmwarePackModels(const FirmwarePackHeader& header) {
  // strnlen stops at the end of the array, so a list that fills the whole field needs no
  // terminator.
  return std::string(header.supportedModels, strnlen(header.supportedModels, sizeof(header.supportedModels)));
}

// Returns 0 when the header fits the data and -1 otherwise. After a failure headerCopy and some
// image sizes may already be filled in, so use them only on 0.
int checkFirmwarePackHeader(const void* data, int total_size, int* image1Size, int* image2Size, int* image3Size,
                            FirmwarePackHeader* headerCopy) {
  if (image1Size) *image1Size = 0;
  if (image2Size) *image2Size = 0;
  if (image3Size) *image3Size = 0;
  if (!data || total_size < kFirmwarePackHeaderSize) {
    writeLog(0, "size error(total_size = %d is less than the header)\n", total_size);
    return -1;
  }
  FirmwarePackHeader local;
  FirmwarePackHeader* h = headerCopy ? headerCopy : &local;
  std::memcpy(h, data, sizeof(FirmwarePackHeader));

  if (calcFirmwarePackHeaderCrc(h) != h->crc) {
    writeLog(0, "crc error\n");
    return -1;
  }
  // A package cut short (or with bytes added) is not what its header describes.
  if (h->file_size != total_size) {
    writeLog(0, "size error(header->file_size = %d, total_size = %d\n", h->file_size, total_size);
    return -1;
  }
  if (std::memcmp(h->magic, "FIRMWARE88", 8) != 0) {
    writeLog(0, "magic number error\n");
    return -1;
  }
  // The header and the flagged images must add up to exactly file_size. With flags 5, image 1 of
  // 1000 bytes and image 3 of 500, that is the header size plus 1500; image 2 is ignored and
  // reported as 0. The 64-bit sum cannot overflow from three 32-bit sizes.
  int64_t sum = kFirmwarePackHeaderSize;
  const struct { uint8_t bit; int32_t size; int* out; } images[] = {
      {1, h->image1Size, image1Size}, {2, h->image2Size, image2Size}, {4, h->image3Size, image3Size}};
  for (const auto& img : images) {
    if (!(h->flags & img.bit)) continue;
    if (img.size < 0) {
      writeLog(0, "size error\n");
      return -1;
    }
    if (img.out) *img.out = img.size;
    sum += img.size;
  }
  if (sum != static_cast<int64_t>(h->file_size)) {
    writeLog(0, "size error\n");
    return -1;
  }
  return 0;
}
