// The NVR network pages' registration: the LAN page (8) and the GB28181
// page (9).
#include "net_ethernet_setting.h"
#include "net_gb28181_setting.h"
#include "nvrconfig/nvr_config.h"

void registerNvrNetworkPages() {
  CNVRConfig::setPageFactory(NVR_PAGE_ETHERNET, [](int id, CNVRConfig* window) -> NvrConfigPage* {
    return new QSysCnfEthernetSetting(id, window);
  });
  CNVRConfig::setPageFactory(NVR_PAGE_GB28181, [](int id, CNVRConfig* window) -> NvrConfigPage* {
    return new QSysCnfGB28181Setting(id, window);
  });
}
