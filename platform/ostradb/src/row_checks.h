#pragma once
// Checks of caller input: keys and fixed-width text fields.
#include "ostradb/cms_db.h"

#include <cstddef>
#include <cstring>

namespace ostradb {

// A text field holds a terminator inside its width.
template <size_t N>
inline bool terminated(const char (&field)[N]) {
  return std::memchr(field, 0, N) != nullptr;
}

// A key passed as a C string: CMS_DB_ERR_PARAM for null, CMS_DB_ERR_TOO_LONG
// when longer than max bytes.
inline int checkKey(const char* key, size_t max) {
  if (key == nullptr) return CMS_DB_ERR_PARAM;
  if (strnlen(key, max + 1) > max) return CMS_DB_ERR_TOO_LONG;
  return CMS_DB_OK;
}

inline int checkOwner(const char* owner) { return checkKey(owner, CMS_DB_MAX_OWNER); }

// A capacity-in/count-out argument pair.
template <typename Row>
inline int checkCapacity(const Row* rows, const int* count) {
  if (count == nullptr || *count < 0) return CMS_DB_ERR_PARAM;
  if (*count > 0 && rows == nullptr) return CMS_DB_ERR_PARAM;
  return CMS_DB_OK;
}

// A row array going in.
template <typename Row>
inline int checkRowsIn(const Row* rows, int count) {
  if (count < 0 || (count > 0 && rows == nullptr)) return CMS_DB_ERR_PARAM;
  return CMS_DB_OK;
}

}  // namespace ostradb
