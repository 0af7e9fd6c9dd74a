#include "remotecfg/st_pages.h"

#include "remotecfg/remote_config_setting.h"

void registerMediaStorageConfigPages() {}
