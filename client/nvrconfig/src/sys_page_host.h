#pragma once
// What the NVR user and system pages read of the window that holds them: the
// NVR being configured (null while the window has none), the window's one
// shared message box and the NVR's cloud password as the window last heard
// it. The pages read these at every use and never keep them.
#include <QString>

#include "device/device_request.h"

struct ORV_DEV_INFO;
class NvrPageGuard;
class QNvrWebMessageBox;

class NvrSysPageHost {
 public:
  virtual ~NvrSysPageHost() = default;
  virtual ORV_DEV_INFO* nvrDevice() const = 0;
  virtual QNvrWebMessageBox* nvrMessageBox() const = 0;
  virtual QString nvrCloudPassword() const { return QString(); }
};

// True when the host has an NVR whose login handle is greater than 0.
bool nvrLoggedIn(const NvrSysPageHost* host);

// Shows text in the host's message box under the given title, without
// blocking; nothing when the host has no box.
void nvrShowHint(const NvrSysPageHost* host, const QString& title, const QString& text);
