#pragma once
// For tests only: a function run inside every write transaction right before
// its COMMIT (the process still holds the write lock). Lets a test kill a
// process in the middle of a transaction. Null removes it.
namespace ostradb {
namespace testing {

using BeforeCommitHook = void (*)();
void setBeforeCommitHook(BeforeCommitHook hook);

// For the benchmark of the open only: true makes every later open check the
// file's pages alone (PRAGMA quick_check), as it did before indexes were
// checked against their tables; the open's cost without that part is its
// reference. False (the default) is the check every open runs.
void checkPagesOnlyAtOpen(bool pagesOnly);
// The check the open runs (an SQL text of one row).
const char* openCheckSql();

}  // namespace testing
}  // namespace ostradb
