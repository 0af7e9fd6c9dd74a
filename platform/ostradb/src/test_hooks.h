#pragma once
// For tests only: a function run inside every write transaction right before
// its COMMIT (the process still holds the write lock). Lets a test kill a
// process in the middle of a transaction. Null removes it.
namespace ostradb {
namespace testing {

using BeforeCommitHook = void (*)();
void setBeforeCommitHook(BeforeCommitHook hook);

}  // namespace testing
}  // namespace ostradb
