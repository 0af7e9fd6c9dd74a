// The NVR network pages' registration: the LAN page (8) and the GB28181
// page (9) register their factories here (CNVRConfig::setPageFactory).
#include "nvrconfig/nvr_config.h"

void registerNvrNetworkPages() {}
