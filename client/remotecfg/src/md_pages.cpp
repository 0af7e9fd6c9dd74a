#include "remotecfg/md_pages.h"

#include "remotecfg/remote_config_setting.h"

void registerVideoConfigPages() {}
