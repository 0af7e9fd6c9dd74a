#pragma once
// The device layer as a case needs it, put back when the case ends: the
// case's registry installed, and the layer not exiting (a case before it may
// have closed a client core, which leaves the layer dropping every answer
// until the next core starts).
#include "device/device_host.h"

class DeviceRegistry;

class DeviceHostScope {
 public:
  explicit DeviceHostScope(DeviceRegistry* registry)
      : m_registry(DeviceHost::instance().registry()), m_exiting(DeviceHost::instance().exiting()) {
    DeviceHost::instance().setRegistry(registry);
    DeviceHost::instance().setExiting(false);
  }
  ~DeviceHostScope() {
    DeviceHost::instance().setRegistry(m_registry);
    DeviceHost::instance().setExiting(m_exiting);
  }
  DeviceHostScope(const DeviceHostScope&) = delete;
  DeviceHostScope& operator=(const DeviceHostScope&) = delete;

 private:
  DeviceRegistry* m_registry;
  bool m_exiting;
};
