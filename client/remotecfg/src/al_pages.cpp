#include "remotecfg/al_pages.h"

#include "remotecfg/remote_config_setting.h"

void registerAlarmConfigPages() {}
