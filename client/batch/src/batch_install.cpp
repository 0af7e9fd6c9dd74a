/*
 * Fills a hook with callbacks and registers it, so that its user can create and drive the batch
 * dialog through plain QDialog pointers. Each later callback casts back to the real type first.
 * Without KALMORA_HAVE_DEVICEMANAGE the function is empty.
 */
#include "batch/batch_install.h"

#include "batch/batch_operation_dlg.h"

#if defined(KALMORA_HAVE_DEVICEMANAGE)
#include "devicemanage/batch_maintenance_hook.h"

void installBatchMaintenance() {
  BatchMaintenanceHook hook;
  hook.create = [](QWidget *parent) -> QDialog * { return new BatchOperationDlg(parent); };
  hook.prepareForOpen = [](QDialog *d) {
    if (auto *dlg = qobject_cast<BatchOperationDlg *>(d)) dlg->prepareForOpen();
  };
  hook.onDeviceEvent = [](QDialog *d, const DeviceEventRecord *e) {
    if (auto *dlg = qobject_cast<BatchOperationDlg *>(d)) dlg->onDeviceEvent(e);
  };
  hook.onDeviceResponse = [](QDialog *d, const TDevMessageInfo *a) {
    // The cast gives null for any other dialog; the answer is then -1.
    auto *dlg = qobject_cast<BatchOperationDlg *>(d);
    return dlg ? dlg->onDeviceAuxResponse(a) : -1;
  };
  hook.updateDevVersion = [](QDialog *d, ORV_DEV_INFO *dev) {
    auto *dlg = qobject_cast<BatchOperationDlg *>(d);
    return dlg ? dlg->updateDevVersion(dev) : -1;
  };
  setBatchMaintenanceHook(hook);
}
#else
void installBatchMaintenance() {}
#endif
