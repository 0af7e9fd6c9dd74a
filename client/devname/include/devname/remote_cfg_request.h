#pragma once
// The request layer lives with the remote configuration (client/remotecfg).
#include "remotecfg/remote_cfg_request.h"
