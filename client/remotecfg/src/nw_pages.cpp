#include "remotecfg/nw_pages.h"

#include "hw_audio_board_input_widget.h"
#include "nw_ethernet_widget.h"
#include "nw_gb28181_widget.h"
#include "nw_meida_widget.h"
#include "nw_network_status_widget.h"
#include "nw_ptz_widget.h"
#include "remotecfg/remote_config_setting.h"

void registerNetworkConfigPages() {
  RemoteConfigSetting::setPageFactory(100, [](ORV_DEV_INFO* dev, QWidget* parent, DeviceCapability*) {
    return new NW_NetWorkStatus_Widget(dev, parent);
  });
  RemoteConfigSetting::setPageFactory(101, [](ORV_DEV_INFO* dev, QWidget* parent, DeviceCapability*) {
    return new NW_Ethernet_Widget(dev, parent);
  });
  RemoteConfigSetting::setPageFactory(105, [](ORV_DEV_INFO* dev, QWidget* parent, DeviceCapability*) {
    return new NW_Ptz_Widget(dev, parent);
  });
  RemoteConfigSetting::setPageFactory(108, [](ORV_DEV_INFO* dev, QWidget* parent, DeviceCapability*) {
    return new NW_Meida_Widget(dev, parent);
  });
  RemoteConfigSetting::setPageFactory(111, [](ORV_DEV_INFO* dev, QWidget* parent, DeviceCapability*) {
    return new NW_GB28181_Widget(dev, parent);
  });
  RemoteConfigSetting::setPageFactory(700, [](ORV_DEV_INFO* dev, QWidget* parent, DeviceCapability*) {
    return new HW_Audio_Board_Input_Widget(dev, parent);
  });
}
