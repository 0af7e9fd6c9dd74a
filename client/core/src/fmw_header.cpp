/*
 * Loads a firmware package header from a file or a memory buffer, checks it and answers queries on
 * it through a handle. Both create functions describe their input in a Source and pass it to
 * deserializePacket, which goes from the fixed area to the va-mark table, the texts and, if asked,
 * the payload, each stage relying on sizes checked before it. finish then closes the file and
 * either hands out the handle or frees it. The getters read the handle's own copies, so they work
 * after the file or buffer is gone, until destroy_fmw_header.
 */
#include "core/fmw_header.h"

#include <zlib.h>

#include "core/log_categories.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>

// Owns everything it points to. The fixed area and the table stay as raw little-endian bytes,
// because the CRCs run over those bytes; the accessors below decode fields on demand.
struct fmw_header {
  unsigned char fixed[FMW_FIXED_AREA_SIZE];
  unsigned char *pastVaMark = nullptr;  // va_nums * 12 bytes
  char **pastVaText = nullptr;          // va_nums pointers, null where no text
  int vaNums = 0;                       // entries actually held
  // Null selects zlib's CRC in crcOf; only the cache route can set another function.
  fmw_crc_fn crc = nullptr;
};

namespace {

// Builds the value byte by byte, so neither host byte order nor alignment matters: the bytes 10 27
// 00 00 (hex) give 0x2710, which is 10000. The casts come before the shifts because a byte of 0x80
// or more shifted by 24 would overflow a signed int.
uint32_t le32(const unsigned char *p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
int32_t sle32(const unsigned char *p) { return static_cast<int32_t>(le32(p)); }

// Fixed-area fields.
uint32_t faFileCrc(const fmw_header *h) { return le32(h->fixed + 8); }
uint32_t faHeaderCrc(const fmw_header *h) { return le32(h->fixed + 12); }
uint32_t faFaCrc(const fmw_header *h) { return le32(h->fixed + 16); }
uint32_t faVamarkCrc(const fmw_header *h) { return le32(h->fixed + 20); }
uint32_t faHeaderSize(const fmw_header *h) { return le32(h->fixed + 24); }
uint32_t faFileSize(const fmw_header *h) { return le32(h->fixed + 28); }
int32_t faType(const fmw_header *h) { return sle32(h->fixed + 32); }
int32_t faVaNums(const fmw_header *h) { return sle32(h->fixed + 48); }
int32_t faImageCount(const fmw_header *h) { return sle32(h->fixed + 52); }
// A slot takes 24 bytes: an 8-byte id, then start at +8, size at +12 and CRC at +16. Slot 2 begins
// at 56 + 48 = byte 104.
const unsigned char *faSlot(const fmw_header *h, int i) { return h->fixed + 56 + 24 * i; }

// A table entry takes 12 bytes: tag, start and size, 4 bytes each, so entry 3 begins at byte 36.
// The start counts from the beginning of the package, not from the end of the table. The index is
// not checked here; callers keep it below vaNums.
int32_t vaTag(const fmw_header *h, int i) { return sle32(h->pastVaMark + 12 * i); }
int32_t vaStart(const fmw_header *h, int i) { return sle32(h->pastVaMark + 12 * i + 4); }
uint32_t vaSize(const fmw_header *h, int i) { return le32(h->pastVaMark + 12 * i + 8); }

unsigned crcOf(const fmw_header *h, const void *data, unsigned len) {
  if (h->crc) return h->crc(data, len, 0);
  return compute_crc32(data, len);
}

// Also copes with a half-built handle: a table that was not allocated is null, and vaNums stays 0
// until both tables exist. The tables and texts come from calloc and need free, while the handle
// itself comes from new.
void freeHeader(fmw_header *h) {
  if (!h) return;
  if (h->pastVaText) {
    for (int i = 0; i < h->vaNums; ++i) std::free(h->pastVaText[i]);
    std::free(h->pastVaText);
  }
  std::free(h->pastVaMark);
  delete h;
}

unsigned computeHeaderFaCrc(const fmw_header *h) {
  qCDebug(lcCore, "compute header_fa crc for bytes[%lu]", 224UL);
  // Starts behind the magic and the four stored CRCs, which fill bytes 0 to 23, so no stored CRC
  // is part of its own input.
  return crcOf(h, h->fixed + 24, 224);
}

unsigned computeHeaderVamarkCrc(const fmw_header *h) {
  const unsigned n = static_cast<unsigned>(h->vaNums) * FMW_VAMARK_ENTRY_SIZE;
  qCDebug(lcCore, "compute compute_header_vamark_crc for bytes[%u]", n);
  return crcOf(h, h->pastVaMark, n);
}

// CRC of bytes 24..247, the va-mark table and every text, in table order.
unsigned computeHeaderCrc(const fmw_header *h) {
  const uint32_t headerSize = faHeaderSize(h);
  qCDebug(lcCore, "compute header crc for bytes[%u],  all header size[%u]", headerSize - 24, headerSize);
  if (headerSize < 24) return 0;
  std::vector<unsigned char> buf;
  try {
    buf.resize(headerSize - 24u);
  } catch (...) {
    return 0;
  }
  size_t used = 0;
  auto append = [&](const void *p, size_t n) {
    if (used + n > buf.size()) n = buf.size() - used;  // never past the buffer
    std::memcpy(buf.data() + used, p, n);
    used += n;
  };
  append(h->fixed + 24, 224);
  append(h->pastVaMark, static_cast<size_t>(h->vaNums) * FMW_VAMARK_ENTRY_SIZE);
  for (int i = 0; i < h->vaNums; ++i)
    if (h->pastVaText[i]) append(h->pastVaText[i], vaSize(h, i));
  qCDebug(lcCore, "compute header crc for bytes[%u], size[%u]", static_cast<unsigned>(used), headerSize - 24);
  return crcOf(h, buf.data(), static_cast<unsigned>(used));
}

// The counts and sizes of the fixed area against each other and against the
// bytes available (available = 0: unknown, the file size field is trusted).
// A file must be exactly the package its size field tells: its payload CRC
// runs to the file's end, so a longer file would make the check read (and
// wait for) whatever follows, up to any length.
bool fixedAreaIsSound(const fmw_header *h, uint64_t available, bool wholeFile) {
  const uint64_t headerSize = faHeaderSize(h), fileSize = faFileSize(h);
  const int64_t vaNums = faVaNums(h), images = faImageCount(h);
  // This line also protects later subtractions: file size minus 12 and header size minus 24 cannot
  // wrap below zero once it has passed.
  if (headerSize < FMW_FIXED_AREA_SIZE || fileSize < headerSize) return false;
  if (available && fileSize > available) return false;
  if (wholeFile && fileSize != available) return false;
  if (vaNums < 0 || images < 0 || images > FMW_IMAGE_SLOTS) return false;
  // Computed in 64 bits so that a huge entry count cannot wrap to a small table size. It also
  // guarantees that vaTableIsSound can subtract the table's end from the header size.
  if (FMW_FIXED_AREA_SIZE + static_cast<uint64_t>(vaNums) * FMW_VAMARK_ENTRY_SIZE > headerSize) return false;
  // Walks all slots, not just the announced image count, because the payload check reads every
  // slot with a nonzero size.
  for (int i = 0; i < FMW_IMAGE_SLOTS; ++i) {
    const unsigned char *s = faSlot(h, i);
    const int64_t start = sle32(s + 8);
    const uint64_t size = le32(s + 12);
    // An empty slot may carry any start value, since nothing is read from it.
    if (size == 0) continue;
    if (start < 0 || static_cast<uint64_t>(start) + size > fileSize) return false;
  }
  return true;
}

// Every text range inside the variable area, and their sum within it.
bool vaTableIsSound(const fmw_header *h) {
  const uint64_t headerSize = faHeaderSize(h);
  const uint64_t areaStart = FMW_FIXED_AREA_SIZE + static_cast<uint64_t>(h->vaNums) * FMW_VAMARK_ENTRY_SIZE;
  uint64_t sum = 0;
  for (int i = 0; i < h->vaNums; ++i) {
    const uint64_t size = vaSize(h, i);
    if (size == 0) continue;
    const int64_t start = vaStart(h, i);
    if (start < 0 || static_cast<uint64_t>(start) < areaStart || static_cast<uint64_t>(start) + size > headerSize)
      return false;
    sum += size;
  }
  // Entries may lie in range one by one and still overlap. Three entries naming the same 100 bytes
  // count as 300 here, because computeHeaderCrc appends each text separately to a buffer sized by
  // the header.
  return sum <= headerSize - areaStart;
}

// Describes one input, either path or mem; deserializePacket rejects both and neither. The memory
// is borrowed and must last until the create call returns.
struct Source {
  FILE *fp = nullptr;
  const char *path = nullptr;
  const unsigned char *mem = nullptr;
  uint64_t memSize = 0;  // 0: not given
  uint64_t fileLength = 0;
};

// Reads n bytes at offset; returns the count read.
size_t readAt(Source &src, uint64_t offset, void *out, size_t n) {
  if (src.fp) {
    if (std::fseek(src.fp, static_cast<long>(offset), SEEK_SET) != 0) return 0;
    return std::fread(out, 1, n, src.fp);
  }
  // With no size given the read is not limited here, so the caller must provide a buffer at least
  // as long as the file size in its header.
  const uint64_t limit = src.memSize ? src.memSize : UINT64_MAX;
  if (offset >= limit) return 0;
  if (n > limit - offset) n = static_cast<size_t>(limit - offset);
  std::memcpy(out, src.mem + offset, n);
  return n;
}

// Fills h stage by stage and returns an FMW_ERR code at the first failure. Error paths return
// without cleaning up: finish closes src.fp and frees the handle with whatever it holds by then.
int deserializePacket(fmw_header *h, Source &src, bool checkPayload) {
  uint64_t available = 0;
  if (src.path) {
    src.fp = std::fopen(src.path, "rb");
    if (!src.fp) return FMW_ERR_OPEN;
    std::fseek(src.fp, 0, SEEK_END);
    const long len = std::ftell(src.fp);
    src.fileLength = len > 0 ? static_cast<uint64_t>(len) : 0;
    if (src.fileLength < FMW_FIXED_AREA_SIZE) {
      qCWarning(lcCore, "Sorry, fmw[%s] size[%lu] is less than header fixed area size[%lu], so quit...", src.path,
                static_cast<unsigned long>(src.fileLength), static_cast<unsigned long>(FMW_FIXED_AREA_SIZE));
      return FMW_ERR_FILE_SHORT;
    }
    if (src.mem) return FMW_ERR_TWO_SOURCES;
    available = src.fileLength;
  } else {
    if (!src.mem) return FMW_ERR_NO_SOURCE;
    if (src.memSize && src.memSize < FMW_FIXED_AREA_SIZE) {
      qCWarning(lcCore, "Sorry, fmw cache size[%lu] is less than header fixed area size[%lu], so quit...",
                static_cast<unsigned long>(src.memSize), static_cast<unsigned long>(FMW_FIXED_AREA_SIZE));
      return FMW_ERR_CACHE_SHORT;
    }
    available = src.memSize;
  }

  if (readAt(src, 0, h->fixed, FMW_FIXED_AREA_SIZE) != FMW_FIXED_AREA_SIZE) {
    qCWarning(lcCore, "Sorry, read fixed area in header failed, so quit...");
    return FMW_ERR_READ_FIXED;
  }
  // The type field picks the expected magic, so it is read before any CRC has confirmed it; a
  // damaged type ends in a magic or CRC error.
  const bool firmware = faType(h) <= 7;
  if (std::memcmp(h->fixed, firmware ? "ZELFMW22" : "ZELALG22", 8) != 0) {
    qCWarning(lcCore, "Warning, magic number is not right");
    return FMW_ERR_MAGIC;
  }
  // The fixed area's CRC comes before its sizes and counts are used, so random damage shows up as
  // a CRC error and FMW_ERR_MALFORMED is left for values that were stored that way.
  const unsigned faCrc = computeHeaderFaCrc(h);
  if (faCrc != faFaCrc(h)) {
    qCWarning(lcCore, "Sorry, crc[%u] is not equal to header_fa_crc[%u], so quit...", faCrc, faFaCrc(h));
    return FMW_ERR_FA_CRC;
  }
  if (!fixedAreaIsSound(h, available, src.path != nullptr)) {
    qCWarning(lcCore,
              "Sorry, header sizes or counts are out of range (header size[%u], file size[%u], va nums[%d], "
              "img count[%d]), so quit...\n",
              faHeaderSize(h), faFileSize(h), faVaNums(h), faImageCount(h));
    return FMW_ERR_MALFORMED;
  }

  const int vaNums = faVaNums(h);
  qCDebug(lcCore, "_deserialized_packet va_nums[%u]...", static_cast<unsigned>(vaNums));
  // At least one entry is requested because calloc may return null for zero entries, which would
  // look like a lack of memory.
  h->pastVaMark = static_cast<unsigned char *>(std::calloc(vaNums ? vaNums : 1, FMW_VAMARK_ENTRY_SIZE));
  if (!h->pastVaMark) {
    qCWarning(lcCore, "Sorry, malloc pastVaMark faliled, so quit...");
    return FMW_ERR_NOMEM_VAMARK;
  }
  h->pastVaText = static_cast<char **>(std::calloc(vaNums ? vaNums : 1, sizeof(char *)));
  if (!h->pastVaText) {
    qCWarning(lcCore, "Sorry, malloc pastVaText faliled, so quit...");
    return FMW_ERR_VAMARK_READ;
  }
  // Set only now, when both tables exist, because freeHeader walks pastVaText up to this count.
  // The CRC and the table check below need it too.
  h->vaNums = vaNums;
  const size_t tableBytes = static_cast<size_t>(vaNums) * FMW_VAMARK_ENTRY_SIZE;
  if (tableBytes && readAt(src, FMW_FIXED_AREA_SIZE, h->pastVaMark, tableBytes) != tableBytes) {
    qCWarning(lcCore, "Sorry, read va mark area in header failed, so quit...");
    return FMW_ERR_VAMARK_READ;
  }
  const unsigned vmCrc = computeHeaderVamarkCrc(h);
  if (vmCrc != faVamarkCrc(h)) {
    qCWarning(lcCore, "Sorry, crc[%u] is not equal to header_vamark_crc[%u], so quit...", vmCrc, faVamarkCrc(h));
    return FMW_ERR_VAMARK_CRC;
  }
  // Must come before the texts are read, since the loop below takes each start and size from the
  // table as they are.
  if (!vaTableIsSound(h)) {
    qCWarning(lcCore, "Sorry, a variable area entry lies outside the header, so quit...");
    return FMW_ERR_MALFORMED;
  }

  for (int i = 0; i < vaNums; ++i) {
    const uint32_t size = vaSize(h, i);
    // An entry without text keeps its null pointer from calloc.
    if (size == 0) continue;
    const uint32_t start = static_cast<uint32_t>(vaStart(h, i));
    // The extra zeroed byte terminates the text, which need not end in a zero inside the package.
    // A 5-byte text gets 6 bytes, and a short read leaves zeros in the rest.
    char *text = static_cast<char *>(std::calloc(static_cast<size_t>(size) + 1, 1));
    if (!text) {
      qCWarning(lcCore, "Sorry, read variable area[%d] in header failed", i);
      continue;
    }
    const size_t got = readAt(src, start, text, size);
    if (got == 0) {
      qCWarning(lcCore, "Sorry, read variable area[%d] in header failed", i);
      std::free(text);
      continue;
    }
    h->pastVaText[i] = text;
    qCDebug(lcCore, "content[%d]  :%s, size[%u], start[%u], read[%lu]", i, text, size, start,
            static_cast<unsigned long>(got));
  }

  // Runs after all texts are loaded, because it covers them as well; a text that could not be
  // loaded adds nothing to the CRC.
  const unsigned hdrCrc = computeHeaderCrc(h);
  if (hdrCrc != faHeaderCrc(h)) {
    qCWarning(lcCore, "Sorry, crc[%u] is not equal to header_crc[%u], so quit...", hdrCrc, faHeaderCrc(h));
    return FMW_ERR_HEADER_CRC;
  }
  // The payload check opens the file by path again, so this handle is done. The null keeps finish
  // from closing it twice.
  if (src.fp) {
    std::fclose(src.fp);
    src.fp = nullptr;
  }

  if (!checkPayload) {
    qCDebug(lcCore, "no need check payload crc...");
  } else {
    unsigned payload = 0;
    if (src.path) {
      // Starts at byte 12, behind the 8-byte magic and the stored file CRC. The length 0xFFFFFFFF
      // means up to the end of the file, which equals the size field because fixedAreaIsSound
      // demands an exact match for files.
      if (compute_file_crc(src.path, 12, 0xFFFFFFFFu, &payload) != 0) return FMW_ERR_OPEN;
    } else {
      qCDebug(lcCore, "fmw cache size[%lu], real fmw size[%u]", static_cast<unsigned long>(src.memSize), faFileSize(h));
      payload = crcOf(h, src.mem + 12, faFileSize(h) - 12);
    }
    if (payload != faFileCrc(h)) {
      qCWarning(lcCore, "Sorry, crc[%u] is not equal to file_crc[%u], so quit...", payload, faFileCrc(h));
      return FMW_ERR_FILE_CRC;
    }
    if (src.path)
      qCDebug(lcCore, "fmw file[%s] crc[%u] checked ok, then check each img file crc...", src.path, payload);
    else
      qCDebug(lcCore, "fmw cache crc[%u] checked ok, then check each img file crc...", payload);

    unsigned checked = 0;
    for (int i = 0; i < FMW_IMAGE_SLOTS; ++i) {
      const unsigned char *s = faSlot(h, i);
      const uint32_t start = le32(s + 8), size = le32(s + 12), stored = le32(s + 16);
      if (size == 0) continue;
      unsigned computed = 0;
      if (src.path) {
        if (compute_file_crc(src.path, start, size, &computed) != 0) return FMW_ERR_OPEN;
      } else {
        // Start and size were checked against the file size in fixedAreaIsSound, so the range
        // stays inside the package.
        computed = crcOf(h, src.mem + start, size);
      }
      qCDebug(lcCore, "img[%u] crc[%u], compute crc[%u], size[%u]", static_cast<unsigned>(i), stored, computed, size);
      if (computed != stored) {
        qCDebug(lcCore, "compute header crc[%u] for img[%d].crc[%u]", computed, i, stored);
        qCWarning(lcCore, "Sorry, img file crc check is failed, so quit...");
        return FMW_ERR_IMG_CRC;
      }
      ++checked;
    }
    qCDebug(lcCore, "All of [%u] imgs crc checked OK...", checked);
  }
  if (src.path)
    qCDebug(lcCore, "OK, fmw file[%s] is a right fmw, return a handle now...", src.path);
  else
    qCDebug(lcCore, "OK, fmw cache is a right fmw, return a handle now...");
  return FMW_OK;
}

// Takes over h: on any error it is freed and null is returned, so a caller gets either a complete
// handle or only the error code.
fmw_header *finish(fmw_header *h, Source &src, int code, int *error) {
  if (src.fp) std::fclose(src.fp);
  qCDebug(lcCore, "_deserialized_packet error[%d]...", code);
  if (error) *error = code;
  if (code != FMW_OK) {
    freeHeader(h);
    return nullptr;
  }
  return h;
}

}  // namespace

extern "C" {

// Checks the payload as well as the header, so the whole file is read. The caller owns the result
// and releases it with destroy_fmw_header.
fmw_header *create_fmw_header(const char *path, int *error) {
  if (!path) {
    if (error) *error = FMW_ERR_NULL_NAME;
    return nullptr;
  }
  if (!*path) {
    qCWarning(lcCore, "Sorry, it's a empty firmware file name");
    if (error) *error = FMW_ERR_EMPTY_NAME;
    return nullptr;
  }
  fmw_header *h = new (std::nothrow) fmw_header;
  if (!h) {
    if (error) *error = FMW_ERR_NOMEM_HANDLE;
    return nullptr;
  }
  Source src;
  src.path = path;
  const int code = deserializePacket(h, src, true);
  return finish(h, src, code, error);
}

// A zero enable refuses the call before anything is allocated. The data is copied as needed, so
// the buffer may be released after the return. A null crc selects zlib's CRC, and null data ends
// in FMW_ERR_NO_SOURCE.
fmw_header *create_fmw_header_from_cache(const char *data, unsigned size, int checkPayload, int enable,
                                         fmw_crc_fn crc, int *error) {
  if (!enable) {
    if (error) *error = FMW_ERR_CACHE_DISABLED;
    return nullptr;
  }
  fmw_header *h = new (std::nothrow) fmw_header;
  if (!h) {
    if (error) *error = FMW_ERR_NOMEM_HANDLE;
    return nullptr;
  }
  h->crc = crc;
  Source src;
  src.mem = reinterpret_cast<const unsigned char *>(data);
  src.memSize = size;
  const int code = deserializePacket(h, src, checkPayload != 0);
  return finish(h, src, code, error);
}

int destroy_fmw_header(fmw_header *h) {
  if (!h) return -1;
  freeHeader(h);
  return 0;
}

// With duplicate tags the first entry wins. Null can mean an unknown tag or an entry without text.
// The text belongs to the handle and must not be freed by the caller.
const char *get_va_text_by_tag(fmw_header *h, int tag) {
  if (!h) return nullptr;
  for (int i = 0; i < h->vaNums; ++i)
    if (vaTag(h, i) == tag) return h->pastVaText[i];
  qCDebug(lcCore, "Sorry, can not found tag[%d], va nums is %d...", tag, h->vaNums);
  return nullptr;
}

int get_va_int_by_tag(fmw_header *, int) {
  qCDebug(lcCore, "Sorry, tag cannot support int type...");
  return 0;
}

// Writes the outputs only if both slot and text index are valid. A null result with filled outputs
// is possible when the text entry is empty. The caller has to check h.
static const char *imgInfo(fmw_header *h, int slot, int textIndex, uint64_t *id, int *start, unsigned *size,
                           unsigned *crc) {
  if (slot < 0 || slot >= FMW_IMAGE_SLOTS || textIndex < 0 || textIndex >= h->vaNums) return nullptr;
  const unsigned char *s = faSlot(h, slot);
  // Copied bytewise because the slot gives no alignment for a 64-bit read.
  if (id) std::memcpy(id, s, 8);
  if (start) *start = sle32(s + 8);
  if (size) *size = le32(s + 12);
  if (crc) *crc = le32(s + 16);
  return h->pastVaText[textIndex];
}

const char *get_img_info_by_type(fmw_header *h, int i_type, uint64_t *id, int *start, unsigned *size,
                                 unsigned *crc) {
  if (!h) return nullptr;
  if (i_type <= 0) {
    qCDebug(lcCore, "Sorry, i_type[%d] is invalide...", i_type);
    return nullptr;
  }
  // The lowest set bit picks the slot, and values from 256 up are shifted down by 8 first. Type 4
  // gives slot 2 with text 4, type 512 becomes 2 and gives slot 1 with text 2, and type 6 gives
  // slot 1 because bit 1 is its lowest. The loop ends only on a set bit, so zero has to be ruled
  // out before it.
  const unsigned b = static_cast<unsigned>(i_type >= 256 ? i_type >> 8 : i_type);
  if (b == 0) return nullptr;
  int slot = 0;
  while (!(b & (1u << slot))) ++slot;
  const int textIndex = i_type >= 256 ? slot + 1 : slot + 2;
  return imgInfo(h, slot, textIndex, id, start, size, crc);
}

const char *get_img_info_by_index(fmw_header *h, int i_index, int *count, uint64_t *id, int *start,
                                  unsigned *size, unsigned *crc) {
  if (!h) return nullptr;
  const int images = faImageCount(h);
  // Filled before the index is checked, so a caller can learn the count even with an index out of
  // range.
  if (count) *count = images;
  if (i_index < 0 || i_index >= images) {
    qCDebug(lcCore, "Sorry, cannot support i_index[%d], over the ranage[0, %d]...", i_index, images - 1);
    return nullptr;
  }
  // Image texts follow the leading texts in table order: type 256 has one in front and other types
  // have two. Image 0 therefore uses text 1 or text 2.
  const int textIndex = faType(h) == 256 ? i_index + 1 : i_index + 2;
  return imgInfo(h, i_index, textIndex, id, start, size, crc);
}

// Returns the stored CRCs and computes nothing; they match the data only as far as the create call
// checked it.
unsigned get_fmw_crc(fmw_header *h, unsigned *header_crc) {
  if (!h) return 0;
  if (header_crc) *header_crc = faHeaderCrc(h);
  return faFileCrc(h);
}

unsigned get_fmw_size(fmw_header *h, unsigned *header_size) {
  if (!h) return 0;
  if (header_size) *header_size = faHeaderSize(h);
  return faFileSize(h);
}

const char *get_fmw_type(fmw_header *h, int *type) {
  if (!h) return nullptr;
  if (type) *type = faType(h);
  // Points into the handle's fixed area, so it becomes invalid with destroy_fmw_header.
  return reinterpret_cast<const char *>(h->fixed + 36);
}

// Returns 0 for equal headers and -1 for a difference or a null handle. The order matters: equal
// fixed areas give both tables the same length, and equal tables give each pair of texts the same
// size, so one side's count and sizes serve for both.
int compare_fmw_header(fmw_header *a, fmw_header *b, int skipTexts) {
  if (!a || !b) return -1;
  if (std::memcmp(a->fixed, b->fixed, FMW_FIXED_AREA_SIZE) != 0) {
    qCDebug(lcCore, "Sorry, fmw_header stHdrFa is not equal...");
    return -1;
  }
  // Equal fixed areas mean equal va_nums.
  if (std::memcmp(a->pastVaMark, b->pastVaMark, static_cast<size_t>(a->vaNums) * FMW_VAMARK_ENTRY_SIZE) != 0) {
    qCDebug(lcCore, "Sorry, fmw_header va_mark is not equal...");
    return -1;
  }
  if (!skipTexts) {
    for (int i = 0; i < a->vaNums; ++i) {
      const char *ta = a->pastVaText[i], *tb = b->pastVaText[i];
      if (!ta && !tb) continue;
      // A text present on one side only counts as a difference, and the null tests keep memcmp
      // away from a null pointer.
      if (!ta || !tb || std::memcmp(ta, tb, vaSize(a, i)) != 0) {
        qCDebug(lcCore, "Sorry, fmw_header va_text[%u] is not equal...", static_cast<unsigned>(i));
        return -1;
      }
    }
  }
  return 0;
}

const char *get_fmw_header_version(void) { return "V1.0.11"; }

unsigned compute_crc32(const void *data, unsigned length) {
  if (!data) return 0;
  return static_cast<unsigned>(crc32(0L, static_cast<const Bytef *>(data), length));
}

// Returns -1 without touching crc if an argument is null or the file does not open. The range is
// cut at the end of the file, so an offset at or past the end gives 0, the CRC of no bytes.
int compute_file_crc(const char *path, unsigned offset, unsigned length, unsigned *crc) {
  if (!path || !crc) return -1;
  qCDebug(lcCore, "open file (%s), offset[%u]", path, offset);
  FILE *fp = std::fopen(path, "rb");
  if (!fp) {
    qCWarning(lcCore, "failed open file (%s)", path);
    return -1;
  }
  std::fseek(fp, 0, SEEK_END);
  const long end = std::ftell(fp);
  uint64_t remaining = 0;
  if (end > 0 && static_cast<uint64_t>(end) > offset) remaining = static_cast<uint64_t>(end) - offset;
  if (length != 0xFFFFFFFFu && length < remaining) remaining = length;
  std::fseek(fp, static_cast<long>(offset), SEEK_SET);
  uLong value = crc32(0L, Z_NULL, 0);
  unsigned char buf[1024];
  // The odd remainder is read first so that the other reads are full blocks: 2500 bytes are asked
  // for as 452, 1024 and 1024. The CRC does not depend on how the bytes are split.
  size_t piece = remaining % 1024 ? static_cast<size_t>(remaining % 1024) : 1024;
  while (remaining > 0) {
    if (piece > remaining) piece = static_cast<size_t>(remaining);
    const size_t got = std::fread(buf, 1, piece, fp);
    // Ends the loop when the file yields less than its measured length, which would otherwise
    // repeat forever.
    if (got == 0) break;
    value = crc32(value, buf, static_cast<uInt>(got));
    remaining -= got;
    piece = 1024;
  }
  std::fclose(fp);
  *crc = static_cast<unsigned>(value);
  return 0;
}

// Returns 0 both for an empty file and for one that cannot be opened.
unsigned get_file_size(const char *path) {
  if (!path) return 0;
  FILE *fp = std::fopen(path, "rb");
  if (!fp) {
    qCWarning(lcCore, "Sorry, fp is NULL of %s", path);
    return 0;
  }
  std::fseek(fp, 0, SEEK_END);
  const long end = std::ftell(fp);
  std::fclose(fp);
  const unsigned long size = end > 0 ? static_cast<unsigned long>(end) : 0UL;
  qCDebug(lcCore, "file[%s]: size[%lu]", path, size);
  return static_cast<unsigned>(size);
}

// Needs a buffer of at least 64 bytes, whatever the format. A null format gives local time as 14
// digits, such as 20240131094500.
int get_time_string(char *buf, int size, const char *format) {
  if (!buf) return -1;
  if (size < 64) {
    qCWarning(lcCore, "Sorry, buf_size should more than 64bytes");
    return -1;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // A format whose text does not fit leaves an empty text, never a cut one.
  if (std::strftime(buf, static_cast<size_t>(size), format ? format : "%Y%m%d%H%M%S", &local) == 0) buf[0] = '\0';
  return 0;
}

// end is an index into text, not a digit count, so it includes a 0x prefix: "0x1F" with end 4
// gives 31, but with end 3 it gives 1. Parsing stops at the first character that is no hex digit,
// so "12G4" gives 0x12, or 18. Beyond 16 significant digits the highest ones are shifted out.
uint64_t hex_to_u64(const char *text, unsigned end) {
  if (!text) return 0;
  unsigned i = 0;
  // A bare "0x" is not treated as a prefix; its 0 is read as a digit and the x stops the loop,
  // which also gives 0.
  if (std::strlen(text) > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) i = 2;
  uint64_t value = 0;
  for (; i < end && text[i]; ++i) {
    const char c = text[i];
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      break;
    value = value * 16 + static_cast<uint64_t>(d);
  }
  return value;
}

}  // extern "C"
