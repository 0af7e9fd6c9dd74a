#pragma once
// The batch maintenance dialog as the device management page reaches it.
//
// The dialog belongs to the batch maintenance area; it makes itself known by
// setting this hook (one per process). Without a hook the page's
// "Batch Upgrades" button is hidden and nothing is forwarded.
#include <functional>

class QDialog;
class QWidget;
struct ORV_DEV_INFO;
struct DeviceEventRecord;
struct TDevMessageInfo;

struct BatchMaintenanceHook {
  // Makes the dialog with the page as parent (the page keeps and deletes it).
  std::function<QDialog*(QWidget* parent)> create;
  // Before every opening: reload the devices, clear the progress.
  std::function<void(QDialog*)> prepareForOpen;
  std::function<void(QDialog*, const DeviceEventRecord*)> onDeviceEvent;
  std::function<int(QDialog*, const TDevMessageInfo*)> onDeviceResponse;
  std::function<int(QDialog*, ORV_DEV_INFO*)> updateDevVersion;
};

void setBatchMaintenanceHook(const BatchMaintenanceHook& hook);
const BatchMaintenanceHook& batchMaintenanceHook();
