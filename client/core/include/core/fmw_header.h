#pragma once
// Reader and verifier of firmware ("ZELFMW22") and algorithm ("ZELALG22")
// package headers, with a flat C interface: handles, integer result codes and
// progress lines on standard output. Library version "V1.0.11".
//
// A package starts with a 248-byte fixed area (magic, four CRC-32s, sizes,
// type, the va-mark count, the image count and eight 24-byte image slots),
// then va_nums 12-byte va-mark entries (tag, start, size) that locate texts in
// the variable area, then the image data. All integers little-endian.
//
// Packages are downloaded from outside, so before any count, offset or size is
// used it is checked against the header size, the package's file size and the
// bytes actually available (file length, or the size of a memory image); a
// package file must be exactly as long as its file size field. A package that
// fails such a check is refused with FMW_ERR_MALFORMED (20).
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  FMW_OK = 0,
  FMW_ERR_NOMEM_HANDLE = 1,
  FMW_ERR_FILE_SHORT = 2,
  FMW_ERR_OPEN = 3,
  FMW_ERR_CACHE_SHORT = 5,
  FMW_ERR_NO_SOURCE = 6,
  FMW_ERR_TWO_SOURCES = 7,
  FMW_ERR_READ_FIXED = 8,
  FMW_ERR_MAGIC = 9,
  FMW_ERR_FA_CRC = 10,
  FMW_ERR_NOMEM_VAMARK = 11,
  FMW_ERR_VAMARK_READ = 12,
  FMW_ERR_VAMARK_CRC = 13,
  FMW_ERR_HEADER_CRC = 14,
  FMW_ERR_FILE_CRC = 15,
  FMW_ERR_IMG_CRC = 16,
  FMW_ERR_CACHE_DISABLED = 17,
  FMW_ERR_NULL_NAME = 18,
  FMW_ERR_EMPTY_NAME = 19,
  FMW_ERR_MALFORMED = 20, /* a count, offset or size outside the header or the file */
};

#define FMW_FIXED_AREA_SIZE 248
#define FMW_VAMARK_ENTRY_SIZE 12
#define FMW_IMAGE_SLOTS 8

typedef struct fmw_header fmw_header;

/* Replaces the built-in CRC-32 for checks of data held in memory; receives the
   data, the length and 0. */
typedef unsigned (*fmw_crc_fn)(const void *data, unsigned length, unsigned init);

fmw_header *create_fmw_header(const char *path, int *error);
fmw_header *create_fmw_header_from_cache(const char *data, unsigned size, int checkPayload, int enable,
                                         fmw_crc_fn crc, int *error);
int destroy_fmw_header(fmw_header *h);

const char *get_va_text_by_tag(fmw_header *h, int tag);
/* Integer-valued tags are not supported: always 0, after a line that says so. */
int get_va_int_by_tag(fmw_header *h, int tag);
const char *get_img_info_by_type(fmw_header *h, int i_type, uint64_t *id, int *start, unsigned *size,
                                 unsigned *crc);
const char *get_img_info_by_index(fmw_header *h, int i_index, int *count, uint64_t *id, int *start,
                                  unsigned *size, unsigned *crc);
unsigned get_fmw_crc(fmw_header *h, unsigned *header_crc);
unsigned get_fmw_size(fmw_header *h, unsigned *header_size);
const char *get_fmw_type(fmw_header *h, int *type);
int compare_fmw_header(fmw_header *a, fmw_header *b, int skipTexts);
/* The library's version text, "V1.0.11". */
const char *get_fmw_header_version(void);

unsigned compute_crc32(const void *data, unsigned length);
int compute_file_crc(const char *path, unsigned offset, unsigned length, unsigned *crc);
/* The size of a file in bytes; 0 for a null path or a file that cannot be
   opened. */
unsigned get_file_size(const char *path);
/* The local time formatted with strftime (format "%Y%m%d%H%M%S" when null)
   into buf, which must hold at least 64 bytes; 0, or -1 for a null buffer or
   one below 64 bytes. */
int get_time_string(char *buf, int size, const char *format);
uint64_t hex_to_u64(const char *text, unsigned end);

#ifdef __cplusplus
}
#endif
