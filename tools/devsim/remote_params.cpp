/*
 * Builds the text answers a simulated device gives to remote configuration, all derived from its
 * DeviceConfig. The parameter store is filled in layers by map insert, which never overwrites:
 * what is already there wins, then the seeds built here, then those of the configuration areas.
 * Set codes are mapped back to their get codes in a similar order, a fixed table first and the
 * areas after it. Without remoteConfig the tokens are empty, the store is left alone and the
 * device type answer is cut to its short form.
 */
#include "remote_params.h"

#include "config_areas.h"
#include "devsim.h"

namespace devsim {

namespace {
// Text from the configuration lands inside quoted XML attributes, so a quote or ampersand in it
// must be escaped or the answer would no longer parse.
std::string q(const std::string &s) { return xmlEscape(s); }
// Width and height are joined with an asterisk, so 1920 by 1080 gives "1920*1080".
std::string res(const StreamConfig &s) { return std::to_string(s.width) + "*" + std::to_string(s.height); }
}  // namespace

// Any type other than "nvr" gets the camera list. The tokens are joined as plain text: an extra
// one is added as it stands, even if the built-in list already has it.
std::string remoteConfigTokens(const DeviceConfig &cfg) {
    if (!cfg.remoteConfig) return std::string();
    // A camera offers its media, analysis and cloud pages; an NVR answers for
    // its channels with the pages every recorder has.
    std::string s = cfg.type == "nvr" ? "SUPPORT_GB28181;timezone_halfhour;dst_support;"
                                      : "p2p_function_config;picture_capture;video_mask;gpio_input;SUPPORT_GB28181;"
                                        "timezone_halfhour;dst_support;RegionDetection;CrossBoundaryDetection;"
                                        "MEDIA_ADVANCE_CONFIG_SUPPORT;";
    // The semicolon is added here, so an entry in extraCaps should come without one: "abc" becomes
    // "abc;".
    for (const std::string &t : cfg.extraCaps) s += t + ";";
    return s;
}

// Safe to build on a partly filled store, since each code is decided on its own. If the store
// already holds 305 but not 300, then 305 keeps its text while 300 is still built from cfg.net, so
// the two can describe different networks.
void addRemoteConfigParams(const DeviceConfig &cfg, std::map<int, std::string> &store) {
    if (!cfg.remoteConfig) return;
    const NetConfig &n = cfg.net;
    // The address depends only on the device type, so two simulated cameras report the same one.
    const std::string mac = "00:12:34:56:78:" + std::string(cfg.type == "nvr" ? "02" : "01");
    const std::string dhcp = n.dhcp ? "1" : "0";
    // The attribute list is shared by 300 and 305, which keeps the network group and its LAN part
    // in agreement. Code 1026 spells its attributes out because its names and values differ, such
    // as IPType "DHCP" or "STATIC" where this has DHCP "1" or "0".
    const std::string lan = "MacAddress=\"" + mac + "\" DHCP=\"" + dhcp + "\" IPAddress=\"" + q(n.ip) +
                            "\" Netmask=\"" + q(n.mask) + "\" Gateway=\"" + q(n.gateway) + "\" DNS1=\"" + q(n.dns1) +
                            "\" DNS2=\"" + q(n.dns2) + "\" MTU=\"1500\" AllNetConnectEnable=\"" +
                            (n.fullNetcomOn ? "1" : "0") + "\"";
    // Having a cloud ID is what counts as cloud enabled; the same flag also serves as the login
    // status in 1026.
    const std::string cloudOn = cfg.cloudId.empty() ? "0" : "1";
    // Keys are get codes. Values taken from cfg are those of the moment of this call; a later
    // change to cfg does not reach texts already in the store. Both encoder entries in 500 share
    // one codec and frame rate and differ in resolution and bit rate.
    const std::map<int, std::string> seeds = {
        {300, "<NetworkConfig><LANConfig " + lan +
                  "/><WIFIConfig Version=\"1\" Enable=\"0\" DHCP=\"1\" MacAddress=\"00:12:34:56:79:01\" ESSID=\"\">"
                  "<WirelessEncrypt Enable=\"0\" EncryptType=\"0\"/></WIFIConfig>"
                  "<DDNSConfig Enable=\"0\" Server=\"\" Domain=\"\" FreshInterval=\"60\"/><UPNPConfig Enable=\"0\"/>"
                  "<P2PConfig Enable=\"" +
                  cloudOn + "\" SyncTime=\"1\"/></NetworkConfig>"},
        {305, "<LANConfig " + lan + "/>"},
        {315, "<P2PConfig Enable=\"" + cloudOn + "\" SyncTime=\"1\" Passwd=\"\"/>"},
        {316, "<GB28181 Enable=\"0\" DevPort=\"5060\" ServerID=\"34020000002000000001\" ServerName=\"3402000000\" "
              "ServerIP=\"127.0.0.1\" ServerPort=\"5060\" DevName=\"\" DevID=\"\" Passwd=\"\" Expires=\"3600\" "
              "KeepAlive=\"60\" KeepAliveNum=\"3\" StreamIdx=\"0\" AlarmID=\"\"/>"},
        {500, "<MediaConfig><Video><Encode><EncodeConfig Stream=\"1\" Resolution=\"" + res(cfg.main) +
                  "\" EncodeFormat=\"" + q(cfg.codec) + "\" BitRateControl=\"0\" Initquant=\"0\" BitRate=\"2048\" "
                  "FrameRate=\"" + std::to_string(cfg.fps) + "\"/><EncodeConfig Stream=\"2\" Resolution=\"" +
                  res(cfg.sub) + "\" EncodeFormat=\"" + q(cfg.codec) +
                  "\" BitRateControl=\"0\" Initquant=\"0\" BitRate=\"512\" FrameRate=\"" + std::to_string(cfg.fps) +
                  "\"/><AdvanceEncodeConfig H265plus=\"0\" H265subplus=\"0\"/></Encode>"
                  "<JpegConfig Enable=\"1\" Stream=\"1\" Quality=\"80\" Framerate=\"1\"/><Mask><MainStream/></Mask>"
                  "<Overlay Enable=\"1\" Transparency=\"0\"><TimeOverlay PosX=\"0\" PosY=\"0\" "
                  "Format=\"yyyy-mm-dd hh:mm:ss\" WeekDisplayEn=\"0\"/><TitleOverlay PosX=\"1\" PosY=\"1\" "
                  "Title=\"\"/></Overlay></Video><Audio><Capture Volume=\"5\"/><Encode Enable=\"" +
                  std::string(cfg.audio ? "1" : "0") +
                  "\" SampleRate=\"8000\" EncodeType=\"G711A\" BitRate=\"64\"/><Play Volume=\"5\"/></Audio></MediaConfig>"},
        {600, "<MediaStreamConfig><StreamAccess Auth=\"1\" VideoPort=\"554\" RTPOverRTSP=\"0\" PTZPort=\"6000\" "
              "WEBPort=\"80\" RTPPacketSize=\"1400\"/></MediaStreamConfig>"},
        {1026, "<RESPONSE_PARAM><WIRE_NETWORK MacAddress=\"" + mac + "\" IPType=\"" +
                   std::string(n.dhcp ? "DHCP" : "STATIC") + "\" IPAddress=\"" + q(n.ip) + "\" Netmask=\"" + q(n.mask) +
                   "\" Gateway=\"" + q(n.gateway) + "\" Dns1=\"" + q(n.dns1) + "\" Dns2=\"" + q(n.dns2) +
                   "\" MTU=\"1500\"/><CLOUD LoginStatus=\"" + cloudOn + "\" ID=\"" + q(cfg.cloudId) +
                   "\"/></RESPONSE_PARAM>"},
        {1031, "<RESPONSE_PARAM><VideoCap CapList=\"" + q(cfg.codec) + ":" + res(cfg.main) + "," + res(cfg.sub) +
                   "\"/><AudioCap CapList=\"G711A\"/></RESPONSE_PARAM>"},
        {1201, "<HardwareConfig SupportLightMode=\"0,1,2\" AudioInputType=\"0\" LightMode=\"0\" LightVal=\"50\" "
               "LightSwitch=\"0\" HWVersion=\"HW-sim\"/>"},
        // The function codes (authorised and supported) the device
        // information page names.
        {1700, "<RESPONSE_PARAM FuncCode=\"1,2\" SupportFuncCode=\"1,2,3,9\"/>"},
        {202, "<TimeConfig TimeMode=\"NTP\" TimeZone=\"1200\"><NTPConfig ServerIP=\"pool.ntp.org\" ServerPort=\"123\" "
              "RefreshInterval=\"60\"/><DST Enable=\"0\" StartTime=\"M03W5D0T02:00:00\" EndTime=\"M10W5D0T03:00:00\" "
              "Delta=\"60\"/></TimeConfig>"},
        {203, "<UserConfig><Account Username=\"admin\" Password=\"admin1\" Group=\"Administrator\" "
              "Status=\"Enable\"/><Account Username=\"guest\" Password=\"guest1\" Group=\"Viewer\" "
              "Status=\"Enable\"/></UserConfig>"},
        {204, "<SystemLogConfig LogLevel=\"+ERROR+OPERATION+ALARM\" MaxDay=\"30\" StoreMedia=\"FLASH\" "
              "StorePolicy=\"OVERWRITE\" AutoBackup=\"0\" BackupWay=\"FTP\"/>"},
        {205, "<MiscConfig Language=\"en_us\"/>"},
        {206, "<MaintainConfig Enable=\"0\" Day=\"7\" Time=\"03:00:00\"/>"},
        {1300, "<LightConfig LightMode=\"0\" LightCtrl=\"0\" LightVal=\"50\" LightModeRange=\"0,1,2\"/>"},
        {1520, "<RESPONSE_PARAM IotLightMode=\"0\" IotTimingStart=\"18:00:00\" IotTimingEnd=\"06:00:00\" "
               "IotLightOnSensitivity=\"3\" IotLightOffSensitivity=\"3\" DefIotLightMode=\"0\" "
               "DefIotLightOnSensitivity=\"3\" DefIotLightOffSensitivity=\"3\" DefIotLightVal=\"50\"/>"},
    };
    for (const auto &s : seeds) store.insert(s);  // a seed from "params" wins
    int count = 0;
    const ConfigArea *const *areas = configAreas(count);
    for (int i = 0; i < count; ++i) {
        // Each area fills an empty map of its own, so it cannot replace an entry in the store
        // directly. When two areas seed the same code, the one earlier in the list wins.
        std::map<int, std::string> more;
        areas[i]->seeds(cfg, more);
        for (const auto &s : more) store.insert(s);
    }
}

// The pairs have no common offset: 222 to 224 lie 20 above their get codes, 227 and 228 lie 22
// above. A new pair therefore needs its own case.
int getCodeOfSet(int setCode) {
    switch (setCode) {
    case 222: return 202;  // TimeConfig
    case 223: return 203;  // UserConfig (the whole account list)
    case 224: return 204;  // SystemLogConfig
    case 227: return 205;  // MiscConfig
    case 228: return 206;  // MaintainConfig
    default: break;
    }
    int count = 0;
    const ConfigArea *const *areas = configAreas(count);
    // An area answers 0 for a code it does not own, so the search goes on to the next and the
    // first non-zero answer is taken.
    for (int i = 0; i < count; ++i)
        if (const int get = areas[i]->getOfSet(setCode)) return get;
    return 0;
}

std::string deviceTypeAnswer(const DeviceConfig &cfg) {
    // The element is left open here, so both returns below must close it. For type "nvr" without
    // remoteConfig the result is <RESPONSE_PARAM DeviceType="nvr"/>.
    const std::string kind = "<RESPONSE_PARAM DeviceType=\"" + xmlEscape(cfg.type) + "\"";
    if (!cfg.remoteConfig) return kind + "/>";
    // 101 (ipc-type=, by default): a high-definition camera platform, 100 a
    // production model; DevMType 100 the standard model code.
    return kind + " IPC_Type=\"" + std::to_string(cfg.ipcType) + "\" DevMType=\"100\" DefaultIP=\"" +
           xmlEscape(cfg.net.ip) + "\"/>";
}

}  // namespace devsim
