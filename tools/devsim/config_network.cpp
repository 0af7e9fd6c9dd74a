// The network configuration area of a simulated device: the network pages'
// SETs become what their GETs answer, the network restart is answered, and
// the hardware SET of the audio board page updates the hardware answer.
#include "config_areas.h"

#include "devsim.h"

namespace devsim {

namespace {

void seeds(const DeviceConfig &, std::map<int, std::string> &) {}

int getOfSet(int setCode) {
    switch (setCode) {
    case 325: return 305;  // LANConfig
    case 335: return 315;  // P2PConfig
    case 336: return 316;  // GB28181
    case 620: return 600;  // MediaStreamConfig
    default: return 0;
    }
}

// A hardware SET (1200: HardwareConfig or IOT_HardwareConfig) written into the
// stored 1201 answer: each attribute sent replaces its stored value.
void applyHardware(Device &dev, const std::string &text) {
    std::string stored;
    dev.param(1201, stored);
    const struct {
        const char *sent, *kept;
    } fields[] = {{"AudioInMode", "AudioInputType"}, {"LightSwitch", "LightSwitch"}, {"LightMode", "LightMode"},
                  {"LightVal", "LightVal"}};
    std::string values[4];
    for (int i = 0; i < 4; ++i) values[i] = attribute(stored, fields[i].kept);
    for (int i = 0; i < 4; ++i)
        if (text.find(std::string(fields[i].sent) + "=\"") != std::string::npos)
            values[i] = attribute(text, fields[i].sent);
    const std::string support = attribute(stored, "SupportLightMode");
    const std::string hw = attribute(stored, "HWVersion");
    dev.setParam(1201, "<HardwareConfig SupportLightMode=\"" + xmlEscape(support) + "\" AudioInputType=\"" +
                           xmlEscape(values[0]) + "\" LightMode=\"" + xmlEscape(values[2]) + "\" LightVal=\"" +
                           xmlEscape(values[3]) + "\" LightSwitch=\"" + xmlEscape(values[1]) + "\" HWVersion=\"" +
                           xmlEscape(hw) + "\"/>");
}

bool command(Device &dev, const AreaCommand &cmd, int &status, std::string &answer) {
    if (cmd.family == "cmd" && cmd.code == 1027) {
        // Restart of the network: the settings just written are in force.
        status = 0;
        answer = "<RESPONSE_PARAM Result=\"0\"/>";
        return true;
    }
    if (cmd.family == "hw" && cmd.code == 1200) {
        const bool hardware = cmd.text.find("<HardwareConfig") != std::string::npos ||
                              cmd.text.find("<IOT_HardwareConfig") != std::string::npos;
        status = hardware ? 0 : -1;
        if (hardware) applyHardware(dev, cmd.text);
        answer = hardware ? "<RESPONSE_PARAM Result=\"0\"/>" : "<RESPONSE_PARAM/>";
        return true;
    }
    return false;
}

}  // namespace

const ConfigArea kNetworkArea = {"network", seeds, getOfSet, command};

}  // namespace devsim
