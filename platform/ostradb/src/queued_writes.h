#pragma once
// The layer's writer thread: writes handed over with saveDevicesQueued run
// there one after another. Every other call waits for the writes queued
// before it (so it reads what they wrote and writes after them), except the
// calls the writer makes itself.
namespace ostradb {

// Waits until every write queued before this call is done and its outcome
// handed over. Returns at once on the writer thread.
void awaitQueuedWrites();

}  // namespace ostradb
