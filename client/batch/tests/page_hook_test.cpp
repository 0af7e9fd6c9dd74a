// The device management page reaches the batch dialog through its hook: the
// page builds the dialog once and hands it device events and answers.
#include <gtest/gtest.h>

#if defined(KALMORA_HAVE_DEVICEMANAGE)
#include <QPushButton>

#include "batch/batch_install.h"
#include "batch/batch_operation_dlg.h"
#include "core/device_registry.h"
#include "device/device_host.h"
#include "devicemanage/batch_maintenance_hook.h"
#include "devicemanage/device_manage_widget.h"
#include "function/client_types.h"

namespace {

TEST(BatchPageHook, ThePageBuildsTheDialogAndHandsItEventsAndAnswers) {
  DeviceRegistry registry;
  DeviceHost::instance().setRegistry(&registry);
  DevInfoPtr d = makeDevInfo();
  std::strncpy(d->keyText, "10.0.0.9", sizeof d->keyText - 1);
  d->loginHandle = 91;
  d->devIsOnline = 1;
  registry.addDevInfo("10.0.0.9", d);
  installBatchMaintenance();
  {
    DeviceManageWidget page;
    auto *dlg = qobject_cast<BatchOperationDlg *>(page.batchDialog());
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(dlg->rowCount(), 1);
    DeviceEventRecord e{91, 15, nullptr, 0};
    page.forwardDeviceEvent(&e);
    EXPECT_EQ(dlg->rowText(0, 6), QString("Upload failed"));
    TDevMessageInfo a;
    a.loginHandle = 91;
    a.code = 1001;
    page.onDeviceResponse(&a);
    EXPECT_EQ(dlg->rowText(0, 6), QString("Config file upload success"));
  }
  setBatchMaintenanceHook(BatchMaintenanceHook());
  DeviceHost::instance().setRegistry(nullptr);
}

}  // namespace
#endif
