// Device records as the cloud list makes them, for cases that put a device
// beside the ones their peers serve (a cloud camera with a LAN camera's ID).
#pragma once

#include "core/dev_info.h"

namespace clienttesting {

// A cloud camera of the account's list whose key and device ID are `id`, on
// the cloud's road only (NetWorkMode 0), as the cloud's own 1001 of the
// cases that start the local cloud.
inline DevInfoPtr cloudCamera(const char* id, const char* serial, const char* name) {
  DevInfoPtr rec = makeDevInfo();
  rec->type = DEV_KIND_CLOUD;
  fitText(rec->key, id);
  fitText(rec->devId, id);
  fitText(rec->devSn, serial);
  fitText(rec->devName, name);
  rec->NetWorkMode = 0;
  return rec;
}

// An online cloud camera whose key and device ID are `id`.
inline DevInfoPtr onlineCloudCamera(const char* id, const char* name) {
  DevInfoPtr rec = makeDevInfo();
  rec->type = DEV_KIND_CLOUD;
  fitText(rec->key, id);
  fitText(rec->devId, id);
  fitText(rec->devName, name);
  rec->devIsOnline = 1;
  return rec;
}

}  // namespace clienttesting
