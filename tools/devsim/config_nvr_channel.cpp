#include "config_areas.h"

#include "devsim.h"

namespace devsim {

namespace {
void seeds(const DeviceConfig &, std::map<int, std::string> &) {}
int getOfSet(int) { return 0; }
bool command(Device &, const AreaCommand &, int &, std::string &) { return false; }
}  // namespace

const ConfigArea kNvrChannelArea = {"nvr_channel", seeds, getOfSet, command};

}  // namespace devsim
