#pragma once
// What the answer router's tests share: the answer type as the SDK hands it
// over, and a device record filed in a test's registry.
#include "core/dev_info.h"
#include "core/device_registry.h"

#include <gtest/gtest.h>

// The answer type a device's answer carries on the address road, as the SDK
// hands it to the answer router: the answer code in the low 24 bits, the
// device's result in the high byte.
inline int packedAnswer(int code, int result) {
  return static_cast<int>((static_cast<unsigned>(result) & 0xFFu) << 24 | static_cast<unsigned>(code));
}

// A record of the given kind and login filed under its key (also its ID).
inline DevInfoPtr addAnsweringRecord(DeviceRegistry& registry, const char* key, int kind, int handle) {
  DevInfoPtr d = makeDevInfo();
  d->type = kind;
  fitText(d->key, key);
  fitText(d->devId, key);
  d->loginHandle = handle;
  EXPECT_EQ(registry.addDevInfo(key, d), 0);
  return d;
}
