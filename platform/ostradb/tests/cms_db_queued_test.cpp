// Device saves queued for the writer thread: their outcome, their order
// against the calls made after them, and that closing and exit finish them.
#include "db_fixture.h"

#include <sys/wait.h>

#include <mutex>

using namespace dbtest;

namespace {

// What the writer handed back for one queued save.
struct Outcome {
  std::mutex mu;
  int calls = 0;
  int result = 1;
  std::vector<DbDevInfo> rows;

  ostradb::DevicesSaved sink() {
    return [this](int rc, std::vector<DbDevInfo>& r) {
      std::lock_guard<std::mutex> l(mu);
      ++calls;
      result = rc;
      rows = r;
    };
  }
};

std::vector<DbDevInfo> batch(const std::string& prefix, int n) {
  std::vector<DbDevInfo> rows;
  rows.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) rows.push_back(device(prefix + std::to_string(i), std::to_string(100000 + i)));
  return rows;
}

}  // namespace

// Queued saves are large enough that a call not ordered after them would
// find the writer still busy.
TEST_F(DbTest, CallsAfterAQueuedSaveSeeItAndRunAfterIt) {
  Outcome first, second;
  // The first save's rows are made on the writer, the second's given.
  ostradb::saveDevicesQueued("alice", ostradb::DeviceRowsMaker([] { return batch("c", 2000); }), first.sink());
  EXPECT_EQ(devices("alice", 4096).size(), 2000u) << "a read made after the save did not see all its rows";

  // A duplicate and a new row; the new row's delete, made at once, comes after the save.
  std::vector<DbDevInfo> more{device("c7", "100007"), device("fresh", "9")};
  ostradb::saveDevicesQueued("alice", more, second.sink());
  DbDevInfo gone = device("fresh", "9");
  ASSERT_EQ(cms_db_delDevices("alice", &gone, 1), CMS_DB_OK);
  ostradb::waitForQueuedWrites();

  const std::vector<DbDevInfo> stored = devices("alice", 4096);
  ASSERT_EQ(stored.size(), 2000u);
  std::lock_guard<std::mutex> l1(first.mu), l2(second.mu);
  ASSERT_EQ(first.calls, 1);
  EXPECT_EQ(first.result, CMS_DB_OK);
  ASSERT_EQ(first.rows.size(), 2000u);
  for (size_t i = 0; i < stored.size(); ++i) {
    EXPECT_EQ(first.rows[i].status, CMS_DB_OK);
    EXPECT_EQ(first.rows[i].id, stored[i].id) << "row " << i << " was handed back with another id";
  }
  ASSERT_EQ(second.calls, 1);
  EXPECT_EQ(second.result, CMS_DB_OK);
  ASSERT_EQ(second.rows.size(), 2u);
  EXPECT_EQ(second.rows[0].status, CMS_DB_ERR_DUPLICATE);
  EXPECT_EQ(second.rows[1].status, CMS_DB_OK);
}

TEST_F(DbTest, AQueuedSaveThatFailsSaysSoForEveryRow) {
  struct Case {
    const char* name;
    const char* owner;
    bool closed;
    bool badRow;
    int result;
    int goodRowStatus;
  };
  const Case cases[] = {
      {"malformed row", "alice", false, true, CMS_DB_ERR_TOO_LONG, CMS_DB_ERR_ABORTED},
      {"no owner", nullptr, false, false, CMS_DB_ERR_PARAM, 0},
      {"database closed", "alice", true, false, CMS_DB_ERR_NOT_OPEN, CMS_DB_ERR_ABORTED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.closed) cms_db_uninit();
    std::vector<DbDevInfo> rows = batch("f", 3);
    if (c.badRow) std::memset(rows[1].name, 'x', sizeof rows[1].name);
    Outcome out;
    ostradb::saveDevicesQueued(c.owner, rows, out.sink());
    ostradb::waitForQueuedWrites();
    std::lock_guard<std::mutex> l(out.mu);
    ASSERT_EQ(out.calls, 1);
    EXPECT_EQ(out.result, c.result);
    ASSERT_EQ(out.rows.size(), 3u);
    EXPECT_EQ(out.rows[0].status, c.goodRowStatus);
    EXPECT_EQ(out.rows[1].status, c.badRow ? CMS_DB_ERR_TOO_LONG : c.goodRowStatus);
    for (const DbDevInfo& r : out.rows) EXPECT_EQ(r.id, 0);
    if (c.closed) {
      ASSERT_EQ(cms_db_init(dbPath_.c_str(), CMS_DB_MODE_CREATE), CMS_DB_OK);
    }
    EXPECT_TRUE(devices("alice").empty());
  }
}

TEST_F(DbTest, ClosingTheDatabaseFinishesTheQueuedSaves) {
  Outcome out;
  ostradb::saveDevicesQueued("alice", batch("u", 2000), out.sink());
  ASSERT_EQ(cms_db_uninit(), CMS_DB_OK);
  {
    std::lock_guard<std::mutex> l(out.mu);
    EXPECT_EQ(out.calls, 1) << "the database was closed before the save's outcome was known";
    EXPECT_EQ(out.result, CMS_DB_OK);
  }
  ASSERT_EQ(cms_db_init(dbPath_.c_str(), CMS_DB_MODE_ATTACH), CMS_DB_OK);
  EXPECT_EQ(devices("alice", 4096).size(), 2000u);
}

TEST_F(DbTest, ExitFinishesTheQueuedSaves) {
  // The child opens the file itself: it inherits no connection (one left
  // open across the fork would be the child's, unclosed, at its exit).
  ASSERT_EQ(cms_db_uninit(), CMS_DB_OK);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (cms_db_init(dbPath_.c_str(), CMS_DB_MODE_CREATE) != CMS_DB_OK) _exit(2);
    ostradb::saveDevicesQueued("alice", batch("x", 2000), nullptr);
    std::exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(cms_db_init(dbPath_.c_str(), CMS_DB_MODE_ATTACH), CMS_DB_OK);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(devices("alice", 4096).size(), 2000u) << "the process ended before its queued save was written";
}
