// The NVR video pages' registration: stream (5), channel OSD (6) and
// record plan (11).
#include "nvrconfig/nvr_config.h"

void registerNvrVideoPages() {}
