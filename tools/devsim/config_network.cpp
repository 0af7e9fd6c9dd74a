// The network configuration area of a simulated device: the network pages'
// SETs become what their GETs answer, the network restart is answered, and
// the hardware SET of the audio board page updates the hardware answer.
#include "config_areas.h"

#include "devsim.h"

#include <cstdio>

namespace devsim {

namespace {

std::string q(const std::string &s) { return xmlEscape(s); }

// A 20-digit GB28181 device ID: the platform's prefix, the kind (131 video
// channel, 134 alarm input) and the number.
std::string sipId(const char *kind, int n) {
    char buf[24];
    snprintf(buf, sizeof buf, "3402000000%s%07d", kind, n);
    return buf;
}

// An NVR's network groups: its LAN (2005: both interfaces and the LAN mode),
// its cloud password (2515) and its GB28181 access with one SIP ID per
// channel and two alarm inputs (2015).
// A camera's further network groups, which the pages the dialog does not
// create read: Wi-Fi (306) with the access points a scan finds (1050), ADSL
// (310), DDNS (311), PPTP (314), platform access (650) and the PTZ
// configuration (201).
void cameraSeeds(std::map<int, std::string> &store) {
    store[306] = "<WIFIConfig Version=\"2.0\" Enable=\"0\" DHCP=\"1\" IPAddress=\"\" Netmask=\"\" Gateway=\"\" "
                 "OperationMode=\"managed\" MacAddress=\"00:12:34:56:79:01\" ChannelNumber=\"6\" Region=\"US\" "
                 "ESSID=\"\" BitRate=\"33\" MacMode=\"9\"><WirelessEncrypt Enable=\"0\" EncryptType=\"wpa\">"
                 "<WEPEncrypt AuthMode=\"OPEN\" KeyIndex=\"1\" EncryptType=\"WEP\" KeyMode=\"HEX\" KeyValue=\"\"/>"
                 "<WPAEncrypt EncryptType=\"AES\" AuthMode=\"WPA2PSK\" KeyValue=\"\"/></WirelessEncrypt>"
                 "<PingWatchConfig Enable=\"0\" PingAddress=\"\" Interval=\"10\" MaxFail=\"10\"/></WIFIConfig>";
    store[1050] = "<RESPONSE_PARAM><WifiAp Ssid=\"sim-office\" WirelessMode=\"802.11b/g/n\" AuthMode=\"WPA2PSK\" "
                  "EncryptType=\"AES\" Quality=\"80\" SignalLevel=\"-48\" NoiseLevel=\"-92\"/>"
                  "<WifiAp Ssid=\"sim-guest\" WirelessMode=\"802.11g\" AuthMode=\"OPEN\" EncryptType=\"NONE\" "
                  "Quality=\"55\" SignalLevel=\"-67\" NoiseLevel=\"-90\"/></RESPONSE_PARAM>";
    store[311] = "<DDNSConfig Enable=\"0\" Server=\"\" Domain=\"\" Username=\"\" Password=\"\" FreshInterval=\"600\" "
                 "DdnsTypeList=\"SimDns,1,0,ddns.sim.test;OtherDns,2,0,other.sim.test\"/>";
    store[310] = "<ADSLConfig Enable=\"0\" Username=\"\" Password=\"\"/>";
    store[314] = "<PPTPConfig Enable=\"0\" Server=\"\" Username=\"\" Password=\"\" MTU=\"1460\"/>";
    store[650] = "<PlatformConfig><OndrixConfig Enable=\"0\" Server=\"127.0.0.1\" Port=\"10001\" Username=\"user\" "
                 "Password=\"\"/></PlatformConfig>";
    store[201] = "<PTZConfig Protocol=\"PELCO_D\" ComPort=\"1\" BaudRate=\"9600\" DataBits=\"8\" StopBits=\"1\" "
                 "Verify=\"NONE\" FlowControl=\"NONE\" BootAction=\"0\"><AdvanceConfig>"
                 "<FunctionConfig FunctionName=\"ScanOn\" PresetNumber=\"10\" Function=\"1\"/>"
                 "<FunctionConfig FunctionName=\"MirrorOn\" PresetNumber=\"11\" Function=\"1\"/>"
                 "</AdvanceConfig></PTZConfig>";
}

void seeds(const DeviceConfig &cfg, std::map<int, std::string> &store) {
    if (cfg.type != "nvr") return cameraSeeds(store);
    const NetConfig &n = cfg.net;
    store[2005] = "<LANConfig DHCP=\"" + std::string(n.dhcp ? "1" : "0") + "\" IPAddress=\"" + q(n.ip) +
                  "\" Netmask=\"" + q(n.mask) + "\" Gateway=\"" + q(n.gateway) +
                  "\" MacAddress=\"00:12:34:56:78:02\" DNS1=\"" + q(n.dns1) + "\" DNS2=\"" + q(n.dns2) +
                  "\" Login=\"" + std::string(cfg.cloudId.empty() ? "0" : "1") + "\" CloundID=\"" + q(cfg.cloudId) +
                  "\" MTU=\"1500\" ConflictSelfAda=\"0\"/>"
                  "<NetworkLanMode Mode=\"0\" DefaultGateWayIndex=\"0\"/>"
                  "<LAN1Config DHCP=\"0\" IPAddress=\"192.168.2.100\" Netmask=\"255.255.255.0\" "
                  "Gateway=\"192.168.2.1\" MacAddress=\"00:12:34:56:78:03\" ConflictSelfAda=\"0\"/>";
    store[2515] = "<CloudConfig Passwd=\"\"/>";
    std::string gb = "<GB28181Config Enable=\"0\" DefaultLanIndex=\"0\" LocalPort=\"5060\" "
                     "SipServerID=\"34020000002000000001\" SipServerDomain=\"3402000000\" SipServerIP=\"127.0.0.1\" "
                     "SipServerPort=\"5060\" SipUserID=\"34020000001110000001\" SipUserPassword=\"\" "
                     "SipRegExpires=\"3600\" SipHeartBeatCycle=\"60\" SipHeartBeatTimeOutNum=\"3\"";
    for (int c = 1; c <= cfg.channels; ++c)
        gb += " ch" + std::to_string(c) + "_SipDeviceID=\"" + sipId("131", c) + "\"";
    gb += "/><AlarmInputID AlarmInputIDNum=\"2\" AlarmIn_1=\"" + sipId("134", 1) + "\" AlarmIn_2=\"" +
          sipId("134", 2) + "\"/>";
    store[2015] = gb;
}

int getOfSet(int setCode) {
    switch (setCode) {
    case 325: return 305;   // LANConfig
    case 335: return 315;   // P2PConfig
    case 336: return 316;   // GB28181
    case 620: return 600;   // MediaStreamConfig
    case 326: return 306;   // WIFIConfig
    case 330: return 310;   // ADSLConfig
    case 331: return 311;   // DDNSConfig
    case 670: return 650;   // PlatformConfig
    case 2025: return 2005;  // an NVR's LAN (the three elements)
    case 2035: return 2015;  // an NVR's GB28181 access
    case 2535: return 2515;  // an NVR's cloud password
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
