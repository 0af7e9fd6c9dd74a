#include "core/login_state.h"

bool g_isLocalLogin = false;
bool g_isCloudLogin = false;
int g_runMode = 0;
