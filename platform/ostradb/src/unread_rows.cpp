/*
 * Holds a process-wide list of rows that could not be read, guarded by one mutex. noteUnreadRow
 * adds to it, isUnreadRow looks a row up by table, owner and name, and the forget and clear calls
 * remove entries. The C functions at the end check their arguments and give outside callers access
 * to the same list.
 */
#include "unread_rows.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "ostradb/cms_db.h"

namespace ostradb {
namespace {

// rows is touched only with mu held. The mutex is not recursive, so a function that holds it must
// not call another that locks it.
struct Registry {
  std::mutex mu;
  std::vector<DbUnreadRow> rows;
};
Registry& registry() {
  static Registry r;
  return r;
}

template <size_t N>
void copyText(char (&to)[N], const char* from, size_t width) {
  size_t n = 0;
  // n + 1 < N keeps a place for the terminator: a 4-byte target takes at most 3 characters. Bytes
  // from 0x80 up are kept, so UTF-8 text survives, though a cut can fall inside a character.
  for (size_t i = 0; i < width && from[i] != '\0' && n + 1 < N; ++i) {
    const unsigned char c = static_cast<unsigned char>(from[i]);
    to[n++] = c >= 0x20 && c != 0x7f ? static_cast<char>(c) : '?';
  }
  to[n] = '\0';
}

bool same(const DbUnreadRow& r, const char* table, const char* owner, const char* name) {
  return std::strcmp(r.table, table) == 0 && std::strcmp(r.owner, owner) == 0 && std::strcmp(r.name, name) == 0;
}

}  // namespace

void noteUnreadRow(const char* table, const char* owner, const char* field, size_t width) {
  DbUnreadRow row;
  std::memset(&row, 0, sizeof row);
  copyText(row.table, table, std::strlen(table));
  copyText(row.owner, owner, std::strlen(owner));
  copyText(row.name, field, width);
  Registry& r = registry();
  std::lock_guard<std::mutex> l(r.mu);
  // Compares the cleaned and shortened texts, the form in which entries are stored, so loading the
  // same row again adds nothing.
  for (const DbUnreadRow& known : r.rows)
    if (same(known, row.table, row.owner, row.name)) return;
  // A full list keeps its earliest entries and takes no new ones.
  if (r.rows.size() >= CMS_DB_MAX_UNREAD) return;
  r.rows.push_back(row);
}

bool isUnreadRow(const char* table, const char* owner, const char* name) {
  Registry& r = registry();
  std::lock_guard<std::mutex> l(r.mu);
  return std::any_of(r.rows.begin(), r.rows.end(), [&](const DbUnreadRow& k) { return same(k, table, owner, name); });
}

void forgetUnreadRow(const char* table, const char* owner, const char* name) {
  Registry& r = registry();
  std::lock_guard<std::mutex> l(r.mu);
  r.rows.erase(std::remove_if(r.rows.begin(), r.rows.end(),
                              [&](const DbUnreadRow& k) { return same(k, table, owner, name); }),
               r.rows.end());
}

void clearUnreadRows() {
  Registry& r = registry();
  std::lock_guard<std::mutex> l(r.mu);
  r.rows.clear();
}

}  // namespace ostradb

extern "C" int cms_db_getUnreadRows(DbUnreadRow* rows, int* count) {
  // count is the capacity on entry and the number copied on return: room for 2 with 3 held gives
  // the first 2. A null rows is accepted only with a capacity of 0. Reading leaves the list
  // unchanged.
  if (count == nullptr || *count < 0 || (*count > 0 && rows == nullptr)) return CMS_DB_ERR_PARAM;
  ostradb::Registry& r = ostradb::registry();
  std::lock_guard<std::mutex> l(r.mu);
  const int n = std::min<int>(*count, static_cast<int>(r.rows.size()));
  for (int i = 0; i < n; ++i) rows[i] = r.rows[static_cast<size_t>(i)];
  *count = n;
  return CMS_DB_OK;
}

extern "C" int cms_db_forgetUnreadRow(const char* table, const char* owner, const char* name) {
  if (table == nullptr || owner == nullptr || name == nullptr) return CMS_DB_ERR_PARAM;
  ostradb::forgetUnreadRow(table, owner, name);
  return CMS_DB_OK;
}
