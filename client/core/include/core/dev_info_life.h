#pragma once
// Whether a device record is still there, asked by its address.
//
// Every record made by makeDevInfo() is shared-owned (DevInfoPtr). Code that
// names a record now and reaches it later (a save that waits for the one
// before it, a step of a save sent once the step before was taken) keeps
// what devInfoLife() gives for it instead of its address: the weak
// reference expires when the last owner lets go of the record, and a later
// record made at the same address is another record with a life of its
// own. A record not made by makeDevInfo() (a payload array of records, one
// on the stack) has none: it is gone as soon as it is asked for.
#include <memory>

struct ORV_DEV_INFO;

// The life of the record at dev (a live record, made by makeDevInfo());
// expired when dev is null or no such record was made.
std::weak_ptr<ORV_DEV_INFO> devInfoLife(const ORV_DEV_INFO* dev);
