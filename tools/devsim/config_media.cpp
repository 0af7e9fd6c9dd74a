// The media area of a simulated camera: its video configuration (GET 501:
// stream encoding, image capture, advanced image settings), its encoder
// capability list (command 1031), the IR-cut day/night switch (command
// 1046), and the two SETs that write parts of the video configuration
// (523 the encoding, 524 the capture and advanced image settings), which a
// camera merges into what GET 501 (and, for the encoding, GET 500) answers.
// GET 501 itself is answered with the overlay of the device's titles
// (answerVideoConfig, called before the titles take the code).
#include <string>

#include "config_areas.h"
#include "devsim.h"

namespace devsim {

namespace {

std::string res(const StreamConfig &s) { return std::to_string(s.width) + "*" + std::to_string(s.height); }

// The encoding part of the video configuration, as the camera streams.
std::string encodeSection(const DeviceConfig &cfg) {
    const std::string fps = std::to_string(cfg.fps);
    const std::string codec = xmlEscape(cfg.codec);
    return "<Encode><EncodeConfig Stream=\"1\" Resolution=\"" + res(cfg.main) + "\" EncodeFormat=\"" + codec +
           "\" BitRateControl=\"CBR\" Initquant=\"50\" BitRate=\"2048\" FrameRate=\"" + fps +
           "\"/><EncodeConfig Stream=\"2\" Resolution=\"" + res(cfg.sub) + "\" EncodeFormat=\"" + codec +
           "\" BitRateControl=\"VBR\" Initquant=\"50\" BitRate=\"512\" FrameRate=\"" + fps +
           "\"/><AdvanceEncodeConfig EncodeProfile=\"\" WDRMode=\"0\" WDRStartTime=\"08:00:00\" "
           "WDREndTime=\"18:00:00\" DisablePrivateData=\"0\" DefaultDPrivateData=\"0\" H265plus=\"0\" "
           "H265subplus=\"0\" IvpLowBitrate=\"0\" IvpAdvanceIsp=\"0\" DefaultIvpAdvanceIsp=\"1\"/></Encode>";
}

std::string videoConfig(const DeviceConfig &cfg) {
    return "<Video>" + encodeSection(cfg) +
           "<Capture Brightness=\"128\" Contrast=\"128\" Saturation=\"128\" Sharpness=\"128\" DayNight=\"1\" "
           "WhiteBalance=\"0\" BackLight=\"128\" Switch2A=\"1\" BinningSkip=\"0\" TVSystem=\"1\" HFlip=\"0\" "
           "VFlip=\"0\" Rotation=\"0\" IrcutMode=\"2\" IrcutNightStartTime=\"18:00:00\" "
           "IrcutNightEndTime=\"07:00:00\" IrcutKeepColor=\"0\" SoftResDelayValue=\"5\" IrcutLuma=\"0\" "
           "IrcutLumaList=\"\" IrcutDelayValue=\"3\" SoftPhotoresistanceSensitivity=\"1\" "
           "soft_pr_luma_day_to_night=\"1\"/>"
           "<AdvacedMediaConfig><AEConfig AEStep=\"50\" AETolerance=\"50\"/><ExposureConfig ExposureMode=\"0\" "
           "SemiautoMode=\"0\" ExposureTime=\"0\" DaySystemGain=\"50\" NightSystemGain=\"50\"/>"
           "<AWBConfig AWBMode=\"0\" AWBRGain=\"50\" AWBBGain=\"50\"/><DRCConfig Mode=\"0\" StrenthTarget=\"50\" "
           "DRCStartTime=\"00:00:00\" DRCEndTime=\"00:00:00\"/><LDCConfig enable=\"0\" centorX=\"0\" centorY=\"0\" "
           "ratio=\"0\"/><StarlightConfig enable=\"0\"/><DefogConfig DefogMode=\"0\" DefogValue=\"0\"/>"
           "</AdvacedMediaConfig></Video>";
}

// The encoder capability list in its second form: per record an ignored
// number, resolution, format, stream (0 main, 1 sub), default bitrate and
// its range, default frame rate and its range, an ignored number, the
// default flag, the default bitrate control and I-frame interval.
std::string capabilityAnswer(const DeviceConfig &cfg) {
    const std::string codec = xmlEscape(cfg.codec);
    const std::string fps = std::to_string(cfg.fps);
    auto rec = [&](const std::string &r, int stream, int bitrate, int lo, int hi, int def, const char *brc) {
        return "0," + r + "," + codec + "," + std::to_string(stream) + "," + std::to_string(bitrate) + "," +
               std::to_string(lo) + "," + std::to_string(hi) + "," + fps + ",1," + fps + ",0," +
               std::to_string(def) + "," + brc + ",50;";
    };
    const StreamConfig half{cfg.main.width / 2, cfg.main.height / 2};
    const std::string v2 = rec(res(cfg.main), 0, 2048, 256, 8192, 1, "CBR") + rec(res(half), 0, 1024, 128, 4096, 0, "VBR") +
                           rec(res(cfg.sub), 1, 512, 64, 2048, 1, "VBR");
    // The first form: the same records without the leading number and the
    // two defaults.
    const std::string v1 = res(cfg.main) + "," + codec + ",0,2048,256,8192," + fps + ",1," + fps + ",0,1;" +
                           res(cfg.sub) + "," + codec + ",1,512,64,2048," + fps + ",1," + fps + ",0,1;";
    return "<RESPONSE_PARAM><VideoCap CapList=\"" + v1 + "\" CapListV2=\"" + v2 +
           "\"/><AudioCap CapList=\"G711A\"/></RESPONSE_PARAM>";
}

// The part of text from "<name" (followed by a blank, '>' or '/') to the
// end of that element: its "/>" when it closes itself, else "</name>".
// npos when there is none.
bool findElement(const std::string &text, const std::string &name, size_t &begin, size_t &end) {
    size_t at = 0;
    while ((at = text.find("<" + name, at)) != std::string::npos) {
        const size_t after = at + 1 + name.size();
        if (after < text.size() && (text[after] == ' ' || text[after] == '>' || text[after] == '/' ||
                                    text[after] == '\n' || text[after] == '\r' || text[after] == '\t'))
            break;
        at = after;
    }
    if (at == std::string::npos) return false;
    const size_t close = text.find('>', at);
    if (close == std::string::npos) return false;
    if (text[close - 1] == '/') {
        begin = at;
        end = close + 1;
        return true;
    }
    const size_t closing = text.find("</" + name + ">", close);
    if (closing == std::string::npos) return false;
    begin = at;
    end = closing + name.size() + 3;
    return true;
}

// Replaces the element name of stored with the one of part (or puts it
// before "</root>" when stored has none); false when part has none.
bool mergeElement(std::string &stored, const std::string &part, const std::string &name, const std::string &root) {
    size_t pb = 0, pe = 0;
    if (!findElement(part, name, pb, pe)) return false;
    const std::string piece = part.substr(pb, pe - pb);
    size_t sb = 0, se = 0;
    if (findElement(stored, name, sb, se)) {
        stored.replace(sb, se - sb, piece);
        return true;
    }
    const size_t rootEnd = stored.rfind("</" + root + ">");
    if (rootEnd == std::string::npos) return false;
    stored.insert(rootEnd, piece);
    return true;
}

bool startsWith(const std::string &s, const char *p) { return s.compare(0, std::char_traits<char>::length(p), p) == 0; }

void seeds(const DeviceConfig &cfg, std::map<int, std::string> &store) {
    if (cfg.type == "nvr") return;
    store.insert({501, videoConfig(cfg)});
}

int getOfSet(int) { return 0; }

bool command(Device &dev, const AreaCommand &cmd, int &status, std::string &answer) {
    if (dev.config().type == "nvr") return false;
    const std::string ok = "<RESPONSE_PARAM Result=\"0\"/>";
    if (cmd.family == "cmd" && cmd.code == 1031) {
        // A list set through the control port answers as it stands.
        std::string stored;
        if (dev.param(1031, stored) && stored.find("CapListV2=") != std::string::npos)
            answer = stored;
        else
            answer = capabilityAnswer(dev.config());
        status = 0;
        return true;
    }
    if (cmd.family == "cmd" && cmd.code == 1046) {
        const std::string mode = attribute(cmd.text, "Mode");
        if (mode != "DayMode" && mode != "NightMode") {
            status = -1;
            answer = "<RESPONSE_PARAM/>";
            return true;
        }
        dev.setParam(1046, "<RESPONSE_PARAM Mode=\"" + mode + "\"/>");
        status = 0;
        answer = ok;
        return true;
    }
    if (cmd.family != "set" || (cmd.code != 523 && cmd.code != 524)) return false;
    // Both write a part of the video configuration in a Video or an
    // Encode document; anything else is refused and stores nothing.
    const std::string &text = cmd.text;
    std::string video;
    if (!dev.param(501, video)) video = videoConfig(dev.config());
    bool merged = false;
    if (cmd.code == 523 && startsWith(text, "<Encode>") && text.size() > 9 &&
        text.compare(text.size() - 9, 9, "</Encode>") == 0) {
        merged = mergeElement(video, text, "Encode", "Video");
        std::string media;
        if (merged && dev.param(500, media) && mergeElement(media, text, "Encode", "Video")) dev.setParam(500, media);
    } else if (cmd.code == 524 && startsWith(text, "<Video>") && text.size() > 8 &&
               text.compare(text.size() - 8, 8, "</Video>") == 0) {
        merged = mergeElement(video, text, "Capture", "Video");
        if (merged) mergeElement(video, text, "AdvacedMediaConfig", "Video");
    }
    if (!merged) {
        status = -1;
        answer = "<RESPONSE_PARAM/>";
        return true;
    }
    dev.setParam(cmd.code, text);
    dev.setParam(501, video);
    status = 0;
    answer = ok;
    return true;
}

}  // namespace

bool answerVideoConfig(Device &dev, const std::string &requestText, int channel, std::string &answer) {
    if (dev.config().type == "nvr" || channel >= 0 || requestText.find("ChannelId") != std::string::npos)
        return false;
    std::string video;
    if (!dev.param(501, video)) return false;
    // The titles keep the overlay (the channel-name exchange reads it here).
    std::string titles;
    dev.titles.handle(501, "get", requestText, channel, titles);
    size_t ob = 0, oe = 0;
    if (findElement(titles, "Overlay", ob, oe)) mergeElement(video, titles.substr(ob, oe - ob), "Overlay", "Video");
    answer = video;
    return true;
}

const ConfigArea kMediaArea = {"media", seeds, getOfSet, command};

}  // namespace devsim
