#pragma once
// The user's decoder settings (hardware decoding, multi-thread decoding, play
// mode) applied to a player port. Call after the port's headers are open and
// before decoding starts. Cloud devices pass forceDelay = true.
#include <functional>

// Each returns the player call's result (0, or a negative error).
int applyHwaccelMode(int port);        // player option 1 when the setting is 1, else 2
int applyMultiThreadDecode(int port);  // 2 (two decode threads) when the setting is non-zero, else 1
int applyPlayMode(int port, bool forceDelay);  // 0 when forced, else the setting unchanged

// The player calls used (default: VP_SetHwAccel, VP_SetDecodeThreads, VP_SetPlayMode).
struct DecoderOptionCalls {
  std::function<int(int port, int value)> setHwAccel;
  std::function<int(int port, int value)> setDecodeThreads;
  std::function<int(int port, int value)> setPlayMode;
};
// Replaces the player calls (tests); an empty member keeps the default.
void setDecoderOptionCalls(const DecoderOptionCalls& calls);
