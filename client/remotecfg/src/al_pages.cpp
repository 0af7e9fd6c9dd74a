/*
 * Registers a factory for page numbers 200 and 201; each one ignores the capability record and
 * hands the new page to its caller.
 */
#include "remotecfg/al_pages.h"

#include "al_io_input_widget.h"
#include "al_move_detect_widget.h"
#include "remotecfg/remote_config_setting.h"

void registerAlarmConfigPages() {
  RemoteConfigSetting::setPageFactory(200, [](ORV_DEV_INFO* dev, QWidget* parent, DeviceCapability*) {
    return new AL_IOInput_Widget(dev, parent);
  });
  RemoteConfigSetting::setPageFactory(201, [](ORV_DEV_INFO* dev, QWidget* parent, DeviceCapability*) {
    return new AL_MoveDetect_Widget(dev, parent);
  });
}
