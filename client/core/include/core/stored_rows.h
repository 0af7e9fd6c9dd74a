#pragma once
// Whole reads of the local database's row tables.
//
// A cms_db_ row read takes a capacity and gives back at most that many rows,
// with no word of the rows past it: a buffer the read filled may have left
// rows out. readAllRows reads again with a buffer twice as large until the
// answer comes back short of its capacity, so what it returns is every row
// the table holds for the key, up to a ceiling of the caller's: past the
// ceiling it keeps the first maxRows rows and says that more are stored.
#include <algorithm>
#include <vector>

#include "ostradb/cms_db.h"

namespace storedrows {

// Ceilings of what one read holds in memory. A cloud account's list of tens
// of thousands of devices is stored whole; a strategy row is 19792 bytes.
constexpr int kMaxDeviceRows = 1 << 17;
constexpr int kMaxGroupRows = 1 << 16;
constexpr int kMaxChannelNameRows = 4096;
constexpr int kMaxSchemeRows = 4096;

struct ReadResult {
  int rc = 0;          // the read's result; rows is empty when it is not 0
  bool whole = false;  // every stored row is in rows (false past the ceiling)
};

// read(Row* rows, int* count) is a cms_db_ row read (capacity in, count out).
// firstCapacity is the size of the first buffer (the usual size of the table).
template <class Row, class Read>
ReadResult readAllRows(Read&& read, std::vector<Row>* rows, int maxRows, int firstCapacity = 1024) {
  ReadResult result;
  maxRows = std::max(maxRows, 1);
  // One row past the ceiling tells a table of exactly maxRows rows from a
  // larger one.
  const int ceiling = maxRows + 1;
  int capacity = std::min(std::max(firstCapacity, 1), ceiling);
  for (;;) {
    rows->assign(static_cast<size_t>(capacity), Row{});
    int count = capacity;
    result.rc = read(rows->data(), &count);
    if (result.rc != 0) {
      rows->clear();
      return result;
    }
    count = std::min(std::max(count, 0), capacity);
    if (count < capacity || capacity == ceiling) {
      result.whole = count <= maxRows;
      rows->resize(static_cast<size_t>(std::min(count, maxRows)));
      return result;
    }
    capacity = capacity > ceiling / 2 ? ceiling : capacity * 2;
  }
}

// The first buffer for a read of the owner's device rows: one more than are
// stored, so that a list of tens of thousands is read once, not again and
// again at twice the size (1024 when the count is not known).
inline int deviceReadCapacity(const char* owner) {
  int stored = 0;
  if (cms_db_countDevices(owner, &stored) != 0) return 1024;
  return std::min(stored, kMaxDeviceRows) + 1;
}

// Every device row of the owner, up to kMaxDeviceRows.
inline ReadResult readDeviceRows(const char* owner, std::vector<DbDevInfo>* rows) {
  return readAllRows([owner](DbDevInfo* out, int* count) { return cms_db_getDevices(owner, out, count, 0); }, rows,
                     kMaxDeviceRows, deviceReadCapacity(owner));
}

}  // namespace storedrows
