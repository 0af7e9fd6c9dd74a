// The stream settings of a remote-config NVR's channels: the encoding
// capability of a channel (2561, answered as <ChannelInfo> with the channel
// number in a text child, its VideoCap list from the device's main and sub
// stream sizes and a VideoBestParameter list), each channel's main and sub
// encoding (2560, one <Encode> per channel, kept per channel under its own
// store key) and the write of several channels' encoding (SET 2565: every
// <Encode> block replaces that channel's answer). The client asks for 2561
// and 2560 through the SET family with <REQUEST_PARAM ChannelId="N"/>
// ("ff" / "0xff" for every channel).
#include <tinyxml.h>

#include <cstdlib>
#include <regex>

#include "config_areas.h"
#include "devsim.h"

namespace devsim {

namespace {

std::string size(const StreamConfig &s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

std::string codec(const DeviceConfig &cfg) { return cfg.codec == "H265" ? "H.265" : "H.264"; }

// "ChannelId" of a request: a channel from 0, -2 for all, -1 when unreadable.
int requestedChannel(const std::string &text) {
    static const std::regex re("ChannelId=\"([^\"]*)\"");
    std::smatch m;
    if (!std::regex_search(text, m, re)) return -1;
    const std::string v = m[1];
    if (v == "ff" || v == "0xff" || v == "255") return -2;
    char *end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    return end && *end == '\0' && !v.empty() ? static_cast<int>(n) : -1;
}

std::string defaultEncode(const DeviceConfig &cfg, int ch) {
    return "<Encode ChannelId=\"" + std::to_string(ch) + "\" LockPara=\"0\">"
           "<EncodeConfig Stream=\"1\" Resolution=\"" + size(cfg.main) + "\" EncodeFormat=\"" + codec(cfg) +
           "\" BitRateControl=\"CBR\" Initquant=\"50\" BitRate=\"2048\" FrameRate=\"" + std::to_string(cfg.fps) +
           "\"/><EncodeConfig Stream=\"2\" Resolution=\"" + size(cfg.sub) + "\" EncodeFormat=\"" + codec(cfg) +
           "\" BitRateControl=\"VBR\" Initquant=\"50\" BitRate=\"512\" FrameRate=\"" + std::to_string(cfg.fps) +
           "\"/></Encode>";
}

std::string capList(const DeviceConfig &cfg) {
    const std::string fps = std::to_string(cfg.fps);
    return size(cfg.main) + "," + codec(cfg) + ",0,2048,256,4096," + fps + ",1," + fps + ",0,1;" + size(cfg.sub) + "," +
           codec(cfg) + ",1,512,64,1024," + fps + ",1," + fps + ",0,1";
}

std::string encodeOf(Device &dev, int ch) {
    std::string stored;
    if (dev.param(channelParamKey(2560, ch), stored)) return stored;
    return defaultEncode(dev.config(), ch);
}

void seeds(const DeviceConfig &, std::map<int, std::string> &) {}
int getOfSet(int) { return 0; }

bool command(Device &dev, const AreaCommand &cmd, int &status, std::string &answer) {
    const DeviceConfig &cfg = dev.config();
    if (cfg.type != "nvr") return false;
    if (cmd.code == 2561 || cmd.code == 2560) {
        const int ch = requestedChannel(cmd.text);
        if (ch == -1 || ch >= cfg.channels) {
            status = -1;
            answer = "<RESPONSE_PARAM Result=\"-1\"/>";
            return true;
        }
        status = 0;
        if (cmd.code == 2561) {
            const int shown = ch < 0 ? 0 : ch;
            answer = "<ChannelInfo>ChannelId=\"" + std::to_string(shown) + "\";<VideoCap CapList=\"" + capList(cfg) +
                     "\"/><AudioCap CapList=\"G711A\"/></ChannelInfo>";
        } else if (ch >= 0) {
            answer = encodeOf(dev, ch);
        } else {
            answer.clear();
            for (int c = 0; c < cfg.channels; ++c) answer += encodeOf(dev, c);
        }
        return true;
    }
    if (cmd.code == 2565 && cmd.family == "set") {
        // The blocks after the count line, each kept as its channel's answer.
        const std::string wrapped = "<MESSAGE_BODY>" + cmd.text.substr(cmd.text.find('<') == std::string::npos
                                                                            ? cmd.text.size()
                                                                            : cmd.text.find('<')) +
                                    "</MESSAGE_BODY>";
        TiXmlDocument doc;
        doc.Parse(wrapped.c_str());
        TiXmlElement *root = doc.RootElement();
        int written = 0;
        for (TiXmlElement *e = root ? root->FirstChildElement("Encode") : nullptr; e;
             e = e->NextSiblingElement("Encode")) {
            int ch = -1;
            if (e->QueryIntAttribute("ChannelId", &ch) != TIXML_SUCCESS || ch < 0 || ch >= cfg.channels) continue;
            TiXmlPrinter printer;
            printer.SetIndent("");
            printer.SetLineBreak("");
            e->Accept(&printer);
            dev.setParam(channelParamKey(2560, ch), printer.CStr());
            ++written;
        }
        status = written ? 0 : -1;
        answer = written ? "<RESPONSE_PARAM Result=\"0\"/>" : "<RESPONSE_PARAM Result=\"-1\"/>";
        return true;
    }
    return false;
}

}  // namespace

const ConfigArea kNvrFrameArea = {"nvr_frame", seeds, getOfSet, command};

}  // namespace devsim
