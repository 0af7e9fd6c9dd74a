#include "zelrtc.h"

extern "C" ZELRTC_API const char* ZELRTC_GetVersion(void) { return "1.0.0"; }
