// Test seam of the layer's replays (a header of its own: a test of the
// client's includes it beside Qt, whose keywords the layer's headers use).
#pragma once

#include <functional>

namespace orvalink {

// Called with a replay's handle just before the layer waits for that
// replay's thread to end (the replay stopped, or replaced by a start).
std::function<void(int)> &replayJoinHookForTest();

}  // namespace orvalink
