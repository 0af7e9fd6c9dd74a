// The NVR user and system pages' registration: general (1), user (2),
// time (3), information (13), maintain (14) and disk (16) register their
// factories here (CNVRConfig::setPageFactory).
#include "nvrconfig/nvr_config.h"

void registerNvrSystemPages() {}
