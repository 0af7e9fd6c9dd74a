// An NVR's channel management: its channel table (which camera is bound to
// which channel, with the login the NVR uses and the connection state), the
// cameras on its LAN that its camera search reports, and the address changes
// it carries out on them.
//
//   3801 camera search: one IPCINFO answer per camera (the first as the
//        command's answer, the others pushed after it, 20 ms apart); a camera
//        that speaks both protocols answers as ONVIF first, then as ZEL
//   3802 end of the search
//   3803 channel list: one ChannelInfo element per channel
//   3804 channel binding: ChannelInfo elements (ChannelId from 0); the state
//        follows from the LAN: 2 when a camera with that address speaks the
//        protocol and the password fits, 3 for a wrong password, 5 otherwise;
//        DevMode 1 also takes the next channel when it is free
//   3811 deletion: ChannelInfo elements naming channels from 0
//   3809 / 3810 camera address changes: REQUEST_PARAM answers with IsChangIP
//
// The LAN of an NVR: a camera bound to each channel whose state character is
// '1' (addresses .101 upward of the NVR's own prefix), four spare cameras
// (.150 the maker's, .151 the maker's with two lenses, .152 ONVIF, .153
// both), and every other remote-config camera of this devsim that reports an
// address of its own (ip=127.x.y.z) and a fixed port. Cameras log in with the
// NVR's own user and password.
//
// State is kept per NVR (by its id) under one mutex, made from the NVR's
// configuration on its first channel command.
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "config_areas.h"
#include "devsim.h"

namespace devsim {

namespace {

struct Camera {
    std::string ip, mac, mask, gateway, dns1 = "8.8.8.8", dns2, user, password, serial, osd, version;
    bool zel = true, onvif = false;
    int zelPort = 8091, onvifPort = 80, subType = 0;
    long long feature = 0;
};

struct Channel {
    std::string ip, protocol, user, password, rtspDomain, rtspMainPath, rtspSubPath;
    int ctrlPort = 0, rtspMainPort = 0, rtspSubPort = 0, status = 0;
    bool bound() const { return !ip.empty() || !rtspDomain.empty(); }
};

struct Nvr {
    std::vector<Camera> lan;
    std::vector<Channel> channels;
};

struct OtherCamera {
    std::string id, ip, serial;
    int port = 0;
};

std::mutex g_m;
std::map<std::string, Nvr> g_nvrs;
std::vector<OtherCamera> g_others;

std::string q(const std::string &s) { return xmlEscape(s); }
std::string hexOf(const std::string &s) {
    static const char *d = "0123456789ABCDEF";
    std::string o;
    for (unsigned char c : s) {
        o += d[c >> 4];
        o += d[c & 15];
    }
    return o;
}
std::string prefixOf(const std::string &ip) {
    const size_t dot = ip.rfind('.');
    return dot == std::string::npos ? std::string("192.168.1.") : ip.substr(0, dot + 1);
}
int number(const std::string &s) { return std::atoi(s.c_str()); }

Camera camera(const std::string &ip, int n, const std::string &user, const std::string &password) {
    Camera c;
    c.ip = ip;
    char mac[32];
    std::snprintf(mac, sizeof mac, "00:12:34:AB:%02X:%02X", (n >> 8) & 0xFF, n & 0xFF);
    c.mac = mac;
    c.mask = "255.255.255.0";
    c.gateway = prefixOf(ip) + "1";
    c.user = user;
    c.password = password;
    c.serial = "SN-IPC-" + std::to_string(n);
    c.osd = "IPC " + ip;
    c.version = "V5.1." + std::to_string(n % 10) + "-sim";
    return c;
}

Nvr makeNvr(const Device &dev) {
    const DeviceConfig &cfg = dev.config();
    Nvr n;
    const std::string prefix = prefixOf(cfg.net.ip);
    const std::string states = cfg.states.empty() ? std::string(static_cast<size_t>(cfg.channels), '1') : cfg.states;
    n.channels.resize(static_cast<size_t>(cfg.channels));
    for (int i = 0; i < cfg.channels; ++i) {
        if (i >= static_cast<int>(states.size()) || states[static_cast<size_t>(i)] != '1') continue;
        Camera c = camera(prefix + std::to_string(101 + i), 101 + i, cfg.user, cfg.password);
        Channel &ch = n.channels[static_cast<size_t>(i)];
        ch.ip = c.ip;
        ch.protocol = "ZEL";
        ch.ctrlPort = c.zelPort;
        ch.user = c.user;
        ch.password = c.password;
        ch.status = 2;
        n.lan.push_back(c);
    }
    Camera a = camera(prefix + "150", 150, cfg.user, cfg.password);
    Camera b = camera(prefix + "151", 151, cfg.user, cfg.password);
    b.feature = 1;  // two lenses: takes two channels
    Camera o = camera(prefix + "152", 152, cfg.user, cfg.password);
    o.zel = false;
    o.onvif = true;
    Camera both = camera(prefix + "153", 153, cfg.user, cfg.password);
    both.onvif = true;
    n.lan.insert(n.lan.end(), {a, b, o, both});
    for (const OtherCamera &x : g_others) {
        Camera c = camera(x.ip, 200, cfg.user, cfg.password);
        c.zelPort = x.port;
        c.serial = x.serial.empty() ? x.id : x.serial;
        c.osd = x.id;
        n.lan.push_back(c);
    }
    return n;
}

Nvr &stateOf(Device &dev) {
    auto it = g_nvrs.find(dev.config().id);
    if (it == g_nvrs.end()) it = g_nvrs.emplace(dev.config().id, makeNvr(dev)).first;
    return it->second;
}

Camera *findCamera(Nvr &n, const std::string &ip) {
    for (Camera &c : n.lan)
        if (c.ip == ip) return &c;
    return nullptr;
}

std::string ipcInfo(const Camera &c, bool zel) {
    return "<IPCINFO Protocol=\"" + std::string(zel ? "ZEL" : "ONVIF") + "\" IPAddress=\"" + q(c.ip) + "\" SN=\"" +
           q(c.serial) + "\" OsdName=\"" + hexOf(c.osd) + "\" Username=\"" + q(c.user) + "\" Password=\"" +
           q(c.password) + "\" CtrlPort=\"" + std::to_string(zel ? c.zelPort : c.onvifPort) + "\" MacAddress=\"" +
           q(c.mac) + "\" Netmask=\"" + q(c.mask) + "\" Gateway=\"" + q(c.gateway) + "\" DNS1=\"" + q(c.dns1) +
           "\" DNS2=\"" + q(c.dns2) + "\" IpcVer=\"" + q(c.version) + "\" DevSubType=\"" +
           std::to_string(c.subType) + "\" Feature=\"" + std::to_string(c.feature) + "\"/>";
}

// The values as an NVR writes them: raw, only quotes and angle brackets made safe.
std::string raw(const std::string &s) {
    std::string o;
    for (char c : s) {
        if (c == '"')
            o += "&quot;";
        else if (c == '<')
            o += "&lt;";
        else
            o += c;
    }
    return o;
}

std::string channelList(const Nvr &n) {
    std::string out;
    for (size_t i = 0; i < n.channels.size(); ++i) {
        const Channel &c = n.channels[i];
        std::string name;
        if (c.bound()) {
            name = "CH" + std::to_string(i + 1);
        }
        out += "<ChannelInfo ChannelId=\"" + std::to_string(i + 1) + "\" IpAddr=\"" + raw(c.ip) + "\" Protocol=\"" +
               raw(c.bound() ? c.protocol : std::string()) + "\" ChannnelName=\"" + hexOf(name) + "\" Status=\"" +
               std::to_string(c.bound() ? c.status : 0) + "\" Username=\"" + raw(c.user) + "\" Password=\"" +
               raw(c.password) + "\" CtrlPort=\"" + std::to_string(c.ctrlPort) + "\" RtspDomain=\"" +
               raw(c.rtspDomain) + "\" RtspMainResPort=\"" + std::to_string(c.rtspMainPort) +
               "\" RtspMainResPath=\"" + raw(c.rtspMainPath) + "\" RtspSubResPort=\"" +
               std::to_string(c.rtspSubPort) + "\" RtspSubResPath=\"" + raw(c.rtspSubPath) + "\"/>";
    }
    return out;
}

// The elements named tag in a text of elements one after another.
std::vector<std::string> elements(const std::string &text, const std::string &tag) {
    std::vector<std::string> out;
    const std::string open = "<" + tag;
    size_t at = 0;
    while ((at = text.find(open, at)) != std::string::npos) {
        const size_t end = text.find("/>", at);
        if (end == std::string::npos) break;
        out.push_back(text.substr(at, end + 2 - at));
        at = end + 2;
    }
    return out;
}

int connectionState(Nvr &n, const Channel &c) {
    if (c.protocol == "RTSP") return c.rtspMainPath.empty() ? 5 : 2;
    const Camera *cam = findCamera(n, c.ip);
    if (!cam) return 5;
    const bool speaks = (c.protocol == "ZEL" && cam->zel) || (c.protocol == "ONVIF" && cam->onvif);
    if (!speaks) return 5;
    return c.password == cam->password && c.user == cam->user ? 2 : 3;
}

bool bind(Nvr &n, const std::string &text) {
    bool ok = true;
    for (const std::string &e : elements(text, "ChannelInfo")) {
        const int id = number(attribute(e, "ChannelId"));
        if (id < 0 || id >= static_cast<int>(n.channels.size())) {
            ok = false;
            continue;
        }
        Channel c;
        c.protocol = attribute(e, "Protocol");
        if (c.protocol != "ZEL" && c.protocol != "ONVIF" && c.protocol != "RTSP") {
            ok = false;
            continue;
        }
        c.ip = attribute(e, "IPAddress");
        c.ctrlPort = number(attribute(e, "CtrlPort"));
        c.user = attribute(e, "Username");
        c.password = attribute(e, "Password");
        if (c.protocol == "RTSP") {
            c.rtspDomain = attribute(e, "RtspDomain");
            c.rtspMainPort = number(attribute(e, "RtspMainResPort"));
            c.rtspMainPath = attribute(e, "RtspMainResPath");
            c.rtspSubPort = number(attribute(e, "RtspSubResPort"));
            c.rtspSubPath = attribute(e, "RtspSubResPath");
        }
        if (!c.bound()) {
            ok = false;
            continue;
        }
        c.status = connectionState(n, c);
        n.channels[static_cast<size_t>(id)] = c;
        if (attribute(e, "DevMode") == "1" && id + 1 < static_cast<int>(n.channels.size()) &&
            !n.channels[static_cast<size_t>(id) + 1].bound())
            n.channels[static_cast<size_t>(id) + 1] = c;
    }
    return ok;
}

std::string changeAddress(Nvr &n, const std::string &e) {
    const std::string oldIp = attribute(e, "IPAddressOld"), newIp = attribute(e, "IPAddressNew");
    const std::string mask = attribute(e, "Netmask"), gateway = attribute(e, "Gateway");
    Camera *cam = findCamera(n, oldIp);
    bool done = cam && !newIp.empty() && !findCamera(n, newIp);
    if (done && attribute(e, "Protocol") == "ONVIF")
        done = attribute(e, "Username") == cam->user && attribute(e, "Password") == cam->password;
    if (done) {
        cam->ip = newIp;
        cam->mask = mask;
        cam->gateway = gateway;
        for (Channel &c : n.channels)
            if (c.ip == oldIp) {
                c.ip = newIp;
                c.status = connectionState(n, c);
            }
    }
    return "<REQUEST_PARAM IsChangIP=\"" + std::string(done ? "1" : "0") + "\" IPAddressOld=\"" + q(oldIp) +
           "\" IPAddressNew=\"" + q(newIp) + "\" Netmask=\"" + q(mask) + "\" Gateway=\"" + q(gateway) + "\"/>";
}

void seeds(const DeviceConfig &cfg, std::map<int, std::string> &) {
    // Other cameras of this devsim with an address and port of their own join every NVR's LAN.
    if (cfg.type != "camera" || cfg.port <= 0 || cfg.net.ip == "127.0.0.1") return;
    std::lock_guard<std::mutex> l(g_m);
    for (const OtherCamera &o : g_others)
        if (o.id == cfg.id) return;
    g_others.push_back({cfg.id, cfg.net.ip, cfg.serial, cfg.port});
}

int getOfSet(int) { return 0; }

bool command(Device &dev, const AreaCommand &cmd, int &status, std::string &answer) {
    if (!dev.isNvr()) return false;
    const int code = cmd.code;
    if (code != 3801 && code != 3802 && code != 3803 && code != 3804 && code != 3809 && code != 3810 && code != 3811)
        return false;
    std::lock_guard<std::mutex> l(g_m);
    Nvr &n = stateOf(dev);
    status = 0;
    switch (code) {
    case 3801: {
        std::vector<std::string> answers;
        for (const Camera &c : n.lan) {
            if (c.onvif) answers.push_back(ipcInfo(c, false));
            if (c.zel) answers.push_back(ipcInfo(c, true));
        }
        if (answers.empty()) {
            answer = "<RESPONSE_PARAM Result=\"0\"/>";
            return true;
        }
        answer = answers.front();
        Device *d = &dev;
        for (size_t i = 1; i < answers.size(); ++i) {
            const std::string text = answers[i];
            dev.scheduler.after(std::chrono::milliseconds(20 * static_cast<int>(i)),
                                [d, text] { d->pushAnswer(3801, 0, text); });
        }
        return true;
    }
    case 3802: answer = "<RESPONSE_PARAM Result=\"0\"/>"; return true;
    case 3803: answer = channelList(n); return true;
    case 3804:
        status = bind(n, cmd.text) ? 0 : -1;
        answer = "<RESPONSE_PARAM Result=\"" + std::to_string(status) + "\"/>";
        return true;
    case 3811:
        for (const std::string &e : elements(cmd.text, "ChannelInfo")) {
            const int id = number(attribute(e, "ChannelId"));
            if (id >= 0 && id < static_cast<int>(n.channels.size())) n.channels[static_cast<size_t>(id)] = Channel();
        }
        answer = "<RESPONSE_PARAM Result=\"0\"/>";
        return true;
    case 3809: {
        const std::vector<std::string> one = elements(cmd.text, "REQUEST_PARAM");
        if (one.empty()) {
            status = -1;
            answer = "<RESPONSE_PARAM/>";
            return true;
        }
        answer = changeAddress(n, one.front());
        return true;
    }
    case 3810:
        answer.clear();
        for (const std::string &e : elements(cmd.text, "ChannelInfo")) answer += changeAddress(n, e);
        return true;
    default: return false;
    }
}

}  // namespace

const ConfigArea kNvrChannelArea = {"nvr_channel", seeds, getOfSet, command};

}  // namespace devsim
