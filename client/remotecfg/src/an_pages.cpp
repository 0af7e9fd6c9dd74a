#include "remotecfg/an_pages.h"

#include "remotecfg/remote_config_setting.h"

void registerAnalysisConfigPages() {}
