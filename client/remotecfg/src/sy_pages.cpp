#include "remotecfg/sy_pages.h"

#include "remotecfg/remote_config_setting.h"
#include "sy_account_widget.h"
#include "sy_clock_time_widget.h"
#include "sy_dev_language_widget.h"
#include "sy_log_widget.h"
#include "sy_system_maintain_widget.h"
#include "sy_time_maintain_widget.h"
#include "sy_version_infor_widget.h"

void registerSystemConfigPages() {
  RemoteConfigSetting::setPageFactory(500, [](ORV_DEV_INFO* dev, QWidget* parent, DeviceCapability*) {
    return new SY_Account_Widget(dev, parent);
  });
  RemoteConfigSetting::setPageFactory(502, [](ORV_DEV_INFO* dev, QWidget* parent, DeviceCapability*) {
    return new SY_DevLanguage_Widget(dev, parent);
  });
  RemoteConfigSetting::setPageFactory(503, [](ORV_DEV_INFO* dev, QWidget* parent, DeviceCapability*) {
    return new SY_Log_Widget(dev, parent);
  });
  RemoteConfigSetting::setPageFactory(504, [](ORV_DEV_INFO* dev, QWidget* parent, DeviceCapability*) {
    return new SY_SystemMaintain_Widget(dev, parent);
  });
  RemoteConfigSetting::setPageFactory(501, [](ORV_DEV_INFO* dev, QWidget* parent, DeviceCapability* cap) {
    return new SY_ClockTime_Widget(dev, parent, cap);
  });
  RemoteConfigSetting::setPageFactory(505, [](ORV_DEV_INFO* dev, QWidget* parent, DeviceCapability*) {
    return new SY_TimeMaintain_Widget(dev, parent);
  });
  RemoteConfigSetting::setPageFactory(506, [](ORV_DEV_INFO* dev, QWidget* parent, DeviceCapability*) {
    return new SY_VersionInfor_Widget(dev, parent);
  });
}
