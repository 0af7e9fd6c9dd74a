// Whole reads of a capacity-in, count-out row read: a full buffer is read
// again larger, the ceiling is told apart from a table of exactly its size,
// and a failed read gives no rows.
#include "core/stored_rows.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct Row {
  int value;
};

// A table of n rows read as the database layer reads it; counts the reads.
struct Table {
  int rows = 0;
  int error = 0;
  std::vector<int> capacities;
  int operator()(Row* out, int* count) {
    capacities.push_back(*count);
    if (error != 0) {
      *count = 0;
      return error;
    }
    const int n = std::min(rows, *count);
    for (int i = 0; i < n; ++i) out[i].value = i;
    *count = n;
    return 0;
  }
};

}  // namespace

TEST(StoredRows, EveryRowUpToTheCeilingIsReadAndThePastIsTold) {
  struct Case {
    const char* what;
    int rows;
    int maxRows;
    int firstCapacity;
    size_t expectedRows;
    bool whole;
    std::vector<int> capacities;
  };
  const Case cases[] = {
      {"fewer than the first buffer: one read", 10, 100, 16, 10, true, {16}},
      {"exactly the first buffer: read again to learn there are no more", 16, 100, 16, 16, true, {16, 32}},
      {"many more: the buffer doubles", 1500, 100000, 1024, 1500, true, {1024, 2048}},
      {"exactly the ceiling is whole", 100, 100, 64, 100, true, {64, 101}},
      {"past the ceiling: the first rows, not whole", 150, 100, 64, 100, false, {64, 101}},
      {"an empty table", 0, 100, 16, 0, true, {16}},
  };
  for (const Case& c : cases) {
    Table t;
    t.rows = c.rows;
    std::vector<Row> rows;
    const storedrows::ReadResult r = storedrows::readAllRows<Row>(std::ref(t), &rows, c.maxRows, c.firstCapacity);
    EXPECT_EQ(r.rc, 0) << c.what;
    EXPECT_EQ(r.whole, c.whole) << c.what;
    ASSERT_EQ(rows.size(), c.expectedRows) << c.what;
    for (size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(rows[i].value, static_cast<int>(i)) << c.what;
    EXPECT_EQ(t.capacities, c.capacities) << c.what;
  }
}

TEST(StoredRows, AFailedReadGivesNoRows) {
  Table t;
  t.rows = 3;
  t.error = -6;
  std::vector<Row> rows{{1}, {2}};
  const storedrows::ReadResult r = storedrows::readAllRows<Row>(std::ref(t), &rows, 100);
  EXPECT_EQ(r.rc, -6);
  EXPECT_FALSE(r.whole);
  EXPECT_TRUE(rows.empty());
}
