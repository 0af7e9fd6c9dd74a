/*
 * Ties the page codes 300, 302 and 308 to functions that create the capture, encode and media
 * status pages; the capability argument is ignored, and MD_VideoCode_Widget takes its record
 * through setDeviceInfo.
 */
#include "remotecfg/md_pages.h"

#include "md_media_status_widget.h"
#include "md_video_code_widget.h"
#include "md_video_collect_widget.h"
#include "remotecfg/remote_config_setting.h"

void registerVideoConfigPages() {
  RemoteConfigSetting::setPageFactory(300, [](ORV_DEV_INFO* dev, QWidget* parent, DeviceCapability*) {
    return new MD_VideoCollect_Widget(dev, parent);
  });
  RemoteConfigSetting::setPageFactory(302, [](ORV_DEV_INFO* dev, QWidget* parent, DeviceCapability*) {
    return new MD_VideoCode_Widget(dev, parent);
  });
  RemoteConfigSetting::setPageFactory(308, [](ORV_DEV_INFO* dev, QWidget* parent, DeviceCapability*) {
    return new MD_MediaStatus_Widget(dev, parent);
  });
}
