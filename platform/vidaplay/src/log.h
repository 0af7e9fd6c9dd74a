// Internal: the layer's log sink (VP_SetLogCallBack) and FFmpeg log forwarding.
#pragma once

namespace vidaplay {

void logMessage(int level, const char *fmt, ...) __attribute__((format(printf, 2, 3)));

}  // namespace vidaplay
