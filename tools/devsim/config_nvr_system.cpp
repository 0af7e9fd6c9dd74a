#include "config_areas.h"

#include "devsim.h"

namespace devsim {

namespace {
void seeds(const DeviceConfig &, std::map<int, std::string> &) {}
int getOfSet(int) { return 0; }
bool command(Device &, const AreaCommand &, int &, std::string &) { return false; }
}  // namespace

const ConfigArea kNvrSystemArea = {"nvr_system", seeds, getOfSet, command};

}  // namespace devsim
