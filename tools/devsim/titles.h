// The on-screen display titles of a simulated device: one overlay record per
// 0-based channel (a camera uses channel 0), read and written with the
// overlay commands of the parameter protocol, and a log of every such
// request for exact assertions (control commands "titles" and "title").
//
//   GET 501   the media answer <Video [ChannelId]><Overlay ...><TimeOverlay/>
//             <TitleOverlay Title=hex/></Overlay></Video>; the channel comes
//             from a ChannelId in the request text, else from the command's
//             channel (no ChannelId attribute when the command names none).
//   2550      one NVR channel's overlay <Overlay ChannelId ...>...
//             <TitleOverlay OsdTitle=hex/></Overlay>, asked for with
//             <REQUEST_PARAM ChannelId="N"/> (also "0xff"); GET or SET family.
//   SET 525   one or more <Overlay> blocks: channel from ChannelId or ChanID
//             (else the command's channel), title from Title or OsdTitle.
//   SET 2555  the same blocks, after a ChannelCount line.
// A title that is not an even number of hexadecimal digits is refused (-1).
#pragma once

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace devsim {

class TitleModel {
public:
    // Positions are the overlay position codes a real device uses: PosX 0
    // left, 1 right; PosY 0 top, 1 bottom; 2 and 2 hidden. The time stands
    // at the top left and the title at the bottom right, as shipped.
    struct Osd {
        int enable = 1, transparency = 0;
        int timeX = 0, timeY = 0, week = 0;
        std::string format = "YYYY-MM-DD hh:mm:ss";
        int titleX = 1, titleY = 1;
        std::string titleHex;
        std::string defaultHex;  // the title the device ships with
    };
    struct Request {
        int code;
        std::string family;
        int channel;
        std::string text;
    };

    static bool handles(int code) { return code == 501 || code == 525 || code == 2550 || code == 2555; }

    // Serves one request; returns the answer's status, the text in answer.
    int handle(int code, const std::string &family, const std::string &text, int channelArg, std::string &answer) {
        std::lock_guard<std::mutex> l(m_);
        log_.push_back({code, family, channelArg, text});
        if (log_.size() > 200) log_.erase(log_.begin());
        if (code == 501) {
            int ch = -1;
            const bool named = channelOf(text, &ch);
            if (!named) ch = channelArg;
            const Osd &o = osd_[ch < 0 ? 0 : ch];
            answer = "<Video" + (named || ch >= 0 ? " ChannelId=\"" + std::to_string(ch) + "\"" : std::string()) +
                     ">\n<Overlay Enable=\"" + std::to_string(o.enable) + "\" Transparency=\"" +
                     std::to_string(o.transparency) + "\">\n" + timeXml(o) + "<TitleOverlay PosX=\"" +
                     std::to_string(o.titleX) + "\" PosY=\"" + std::to_string(o.titleY) + "\" Title=\"" + o.titleHex +
                     "\"/>\n</Overlay>\n</Video>";
            return 0;
        }
        if (code == 2550) {
            int ch = -1;
            if (!channelOf(text, &ch) || ch < 0) {
                answer = "<RESPONSE_PARAM/>";
                return -1;
            }
            const Osd &o = osd_[ch];
            answer = "<Overlay ChannelId=\"" + std::to_string(ch) + "\" Enable=\"" + std::to_string(o.enable) +
                     "\" Transparency=\"" + std::to_string(o.transparency) + "\">\n" + timeXml(o) +
                     "<TitleOverlay PosX=\"" + std::to_string(o.titleX) + "\" PosY=\"" + std::to_string(o.titleY) +
                     "\" OsdTitle=\"" + o.titleHex + "\" DefaultOsdTitle=\"" + o.defaultHex + "\"/>\n</Overlay>";
            return 0;
        }
        // 525 and 2555: every <Overlay> block.
        std::map<int, Osd> next = osd_;
        size_t at = 0;
        int blocks = 0;
        while ((at = text.find("<Overlay", at)) != std::string::npos) {
            size_t end = text.find("</Overlay>", at);
            if (end == std::string::npos) end = text.size();
            const std::string block = text.substr(at, end - at);
            at = end;
            const size_t head = block.find('>');
            const std::string attrs = block.substr(0, head);
            int ch = channelArg < 0 ? 0 : channelArg;
            std::string v;
            if ((attr(attrs, "ChannelId", &v) || attr(attrs, "ChanID", &v)) && !v.empty()) ch = std::atoi(v.c_str());
            std::string title;
            if (!attr(block, "Title", &title) && !attr(block, "OsdTitle", &title)) continue;
            if (title.size() % 2 || !allHex(title)) {
                answer = "<RESPONSE_PARAM Result=\"-1\"/>";
                return -1;
            }
            Osd &o = next[ch];
            o.titleHex = lower(title);
            if (attr(attrs, "Enable", &v)) o.enable = std::atoi(v.c_str());
            if (attr(attrs, "Transparency", &v)) o.transparency = std::atoi(v.c_str());
            // Where the time and the title stand, and the time's format.
            const std::string timePart = element(block, "<TimeOverlay"), titlePart = element(block, "<TitleOverlay");
            if (attr(timePart, "PosX", &v)) o.timeX = std::atoi(v.c_str());
            if (attr(timePart, "PosY", &v)) o.timeY = std::atoi(v.c_str());
            if (attr(timePart, "Format", &v)) o.format = v;
            if (attr(timePart, "WeekDisplayEn", &v)) o.week = std::atoi(v.c_str());
            if (attr(titlePart, "PosX", &v)) o.titleX = std::atoi(v.c_str());
            if (attr(titlePart, "PosY", &v)) o.titleY = std::atoi(v.c_str());
            ++blocks;
        }
        if (blocks == 0) {
            answer = "<RESPONSE_PARAM Result=\"-1\"/>";
            return -1;
        }
        osd_ = next;
        answer = "<RESPONSE_PARAM Result=\"0\"/>";
        return 0;
    }

    void setTitle(int ch, const std::string &hex) {
        std::lock_guard<std::mutex> l(m_);
        osd_[ch < 0 ? 0 : ch].titleHex = lower(hex);
    }
    // The title a channel ships with (and shows until it is renamed).
    void setDefaultTitle(int ch, const std::string &hex) {
        std::lock_guard<std::mutex> l(m_);
        Osd &o = osd_[ch < 0 ? 0 : ch];
        o.titleHex = o.defaultHex = lower(hex);
    }
    void clearLog() {
        std::lock_guard<std::mutex> l(m_);
        log_.clear();
    }

    // {"ok":true,"titles":{"0":"hex",...},"requests":[{"code","family","channel","text"}]}
    std::string stateJson() const {
        std::lock_guard<std::mutex> l(m_);
        std::string s = "{\"ok\":true,\"titles\":{";
        bool first = true;
        for (const auto &kv : osd_) {
            if (!first) s += ",";
            first = false;
            s += "\"" + std::to_string(kv.first) + "\":\"" + kv.second.titleHex + "\"";
        }
        s += "},\"requests\":[";
        first = true;
        for (const Request &r : log_) {
            if (!first) s += ",";
            first = false;
            s += "{\"code\":" + std::to_string(r.code) + ",\"family\":\"" + jsonEscape(r.family) +
                 "\",\"channel\":" + std::to_string(r.channel) + ",\"text\":\"" + jsonEscape(r.text) + "\"}";
        }
        return s + "]}";
    }

private:
    // The element of text that starts with `open`, up to its end ("/>" or
    // ">"); empty when there is none.
    static std::string element(const std::string &text, const char *open) {
        const size_t at = text.find(open);
        if (at == std::string::npos) return std::string();
        const size_t end = text.find('>', at);
        return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
    static std::string timeXml(const Osd &o) {
        return "<TimeOverlay PosX=\"" + std::to_string(o.timeX) + "\" PosY=\"" + std::to_string(o.timeY) +
               "\" Format=\"" + o.format + "\" WeekDisplayEn=\"" + std::to_string(o.week) + "\"/>\n";
    }
    // The value of name="..." in text (the name standing alone).
    static bool attr(const std::string &text, const char *name, std::string *out) {
        const std::string key = std::string(name) + "=\"";
        size_t at = 0;
        while ((at = text.find(key, at)) != std::string::npos) {
            const bool alone = at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]));
            const size_t from = at + key.size();
            const size_t end = text.find('"', from);
            if (end == std::string::npos) return false;
            if (alone) {
                *out = text.substr(from, end - from);
                return true;
            }
            at = end;
        }
        return false;
    }
    static bool channelOf(const std::string &text, int *ch) {
        std::string v;
        if (!attr(text, "ChannelId", &v) || v.empty()) return false;
        *ch = static_cast<int>(std::strtol(v.c_str(), nullptr, 0));
        return true;
    }
    static bool allHex(const std::string &s) {
        for (char c : s)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        return true;
    }
    static std::string lower(std::string s) {
        for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    static std::string jsonEscape(const std::string &s) {
        std::string o;
        for (unsigned char c : s) {
            if (c == '"' || c == '\\') {
                o += '\\';
                o += static_cast<char>(c);
            } else if (c == '\n') {
                o += "\\n";
            } else if (c == '\r') {
                o += "\\r";
            } else if (c < 0x20) {
                char b[8];
                std::snprintf(b, sizeof b, "\\u%04x", c);
                o += b;
            } else {
                o += static_cast<char>(c);
            }
        }
        return o;
    }

    mutable std::mutex m_;
    std::map<int, Osd> osd_;
    std::vector<Request> log_;
};

}  // namespace devsim
