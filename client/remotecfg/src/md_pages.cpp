#include "remotecfg/md_pages.h"

#include "md_video_collect_widget.h"
#include "remotecfg/remote_config_setting.h"

void registerVideoConfigPages() {
  RemoteConfigSetting::setPageFactory(300, [](ORV_DEV_INFO* dev, QWidget* parent, DeviceCapability*) {
    return new MD_VideoCollect_Widget(dev, parent);
  });
}
