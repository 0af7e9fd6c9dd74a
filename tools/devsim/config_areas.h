#pragma once
// The configuration areas of a simulated device beyond the basic answers of
// remote_params.cpp: the alarm and analysis, media and recording, network,
// and NVR (channels, network, users, system, video) answers. Each area lives
// in a file of its own (config_<area>.cpp) and offers:
//   - seeds: answers its pages read, added to the parameter store with
//     remote-config=1 (a code already present keeps its text);
//   - getOfSet: the GET code whose stored answer a SET of the whole group
//     replaces (0: not this area's SET);
//   - command: commands the area answers itself (an NVR's channel list, a
//     camera search, per-channel groups); returns true when it answered
//     (status and answer text filled), false to leave the code to the
//     parameter store.
#include <map>
#include <string>

namespace devsim {

class Device;
struct DeviceConfig;

struct AreaCommand {
    std::string family;  // "get", "set", "cmd", "iot" or "hw"
    int code = 0;
    std::string text;
    int channel = -1;
};

struct ConfigArea {
    const char *name;
    void (*seeds)(const DeviceConfig &cfg, std::map<int, std::string> &store);
    int (*getOfSet)(int setCode);
    bool (*command)(Device &dev, const AreaCommand &cmd, int &status, std::string &answer);
};

// The areas, each defined in its own file.
extern const ConfigArea kAlarmArea;      // config_alarm.cpp
extern const ConfigArea kAnalysisArea;   // config_analysis.cpp
extern const ConfigArea kMediaArea;      // config_media.cpp
extern const ConfigArea kRecordArea;     // config_record.cpp
extern const ConfigArea kNetworkArea;    // config_network.cpp
extern const ConfigArea kNvrFrameArea;   // config_nvr_frame.cpp
extern const ConfigArea kNvrChannelArea; // config_nvr_channel.cpp
extern const ConfigArea kNvrSystemArea;  // config_nvr_system.cpp

// An overlay the title model took (SET 525) written into the media
// configuration that GET 500 answers too (config_record.cpp).
void mergeMediaOverlay(Device &dev, const std::string &text);

// Every area, in the order above.
const ConfigArea *const *configAreas(int &count);

// GET 501 of a camera with remote-config=1, asked without a channel: its
// whole video configuration with the overlay of its titles (config_media.cpp);
// false leaves the request to the titles.
bool answerVideoConfig(Device &dev, const std::string &requestText, int channel, std::string &answer);

// A store key of its own for a group kept per channel (channel from 0).
inline int channelParamKey(int code, int channel) { return (channel + 1) * 100000 + code; }

}  // namespace devsim
