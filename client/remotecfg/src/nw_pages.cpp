#include "remotecfg/nw_pages.h"

#include "remotecfg/remote_config_setting.h"

void registerNetworkConfigPages() {}
