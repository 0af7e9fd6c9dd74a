// All NVR configuration pages this program is built with.
#include "nvrconfig/nvr_config.h"

void registerNvrConfigPages() {
  registerNvrNetworkPages();
  registerNvrSystemPages();
  registerNvrVideoPages();
}
