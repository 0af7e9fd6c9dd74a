/*
 * Gathers the areas defined in other files into one fixed table.
 */
#include "config_areas.h"

namespace devsim {

const ConfigArea *const *configAreas(int &count) {
    // Static, so the returned pointer stays valid after the call.
    static const ConfigArea *const areas[] = {&kAlarmArea,    &kAnalysisArea,   &kMediaArea,    &kRecordArea,
                                              &kNetworkArea,  &kNvrFrameArea,   &kNvrChannelArea, &kNvrSystemArea};
    count = static_cast<int>(sizeof areas / sizeof areas[0]);
    return areas;
}

}  // namespace devsim
