// An NVR's user and system pages: its accounts (2510, changed one account at a
// time by 2530), general settings (2500 / 2520), time (2505 / 2525), reboot
// schedule (command 3020 / 3025), system information (command 3000), disks
// with their format (commands 3500 / 3501) and storage policy (3502 / 3503).
#include "config_areas.h"

#include <tinyxml.h>

#include <map>
#include <mutex>
#include <vector>

#include "devsim.h"

namespace devsim {

namespace {

std::string q(const std::string &s) { return xmlEscape(s); }

bool isNvr(const DeviceConfig &cfg) { return cfg.type == "nvr"; }

void seeds(const DeviceConfig &cfg, std::map<int, std::string> &store) {
    if (!isNvr(cfg)) return;
    store[2500] = "<GeneralConfig Language=\"en_us\" Transparency=\"1\" DevID=\"" + q(cfg.id) +
                  "\" Resolution=\"1920*1080\" GuideEnable=\"0\" "
                  "ResolutionList=\"1024*768,1280*1024,1920*1080,3840*2160,\"/>";
    // Its Time is the device clock's, put in when the group is read.
    store[2505] = "<TimeConfig Timezone=\"13\" Format=\"1\">"
                  "<SummerTime Enable=\"0\" OffSet=\"60\" WeekStartTime=\"3:2:0:02:00\" WeekEndTime=\"11:1:0:02:00\"/>"
                  "</TimeConfig>";
    // The account the client logs in with, remotely logged in, and a viewer.
    store[2510] = "<UserConfig MaxUserNum=\"16\"><Account Username=\"" + q(cfg.user) + "\" Password=\"" +
                  q(cfg.password) +
                  "\" LoginStat=\"3\" Status=\"1\" Email=\"\" LocalAuthority=\"111111111\" "
                  "RemoteAuthority=\"1111111111\"/><Account Username=\"guest\" Password=\"Guest2024\" LoginStat=\"0\" "
                  "Status=\"1\" Email=\"guest@nvr.example\" LocalAuthority=\"000100000\" "
                  "RemoteAuthority=\"0000011000\"/></UserConfig>";
    store[3020] = "<RESPONSE_PARAM Enable=\"1\" Day=\"7\" Time=\"03:00\"/>";
    store[3502] = "<StrategyConfig StorageCapSet=\"0,1,2\" StoragePolicy=\"0\"/>";
}

int getOfSet(int setCode) { return setCode == 2525 ? 2505 : 0; }

// The stored element's attributes updated from the first element of text
// (other attributes kept); false when either is no element.
bool mergeAttributes(Device &dev, int code, const std::string &text, const char *rootName = nullptr) {
    std::string stored;
    if (!dev.param(code, stored)) return false;
    TiXmlDocument have, got;
    have.Parse(stored.c_str());
    got.Parse(text.c_str());
    TiXmlElement *h = have.FirstChildElement(), *g = got.FirstChildElement();
    if (!h || !g) return false;
    if (rootName && g->ValueStr() != rootName) return false;
    for (const TiXmlAttribute *a = g->FirstAttribute(); a; a = a->Next()) h->SetAttribute(a->Name(), a->Value());
    TiXmlPrinter out;
    out.SetIndent("");
    out.SetLineBreak("");
    have.Accept(&out);
    dev.setParam(code, out.Str());
    return true;
}

// One account added, deleted or changed (UserConfig / Account, OperationType
// 1, 2 or 3); a status below 0 for a refused change.
int changeAccount(Device &dev, const std::string &text) {
    TiXmlDocument req;
    req.Parse(text.c_str());
    TiXmlElement *root = req.FirstChildElement("UserConfig");
    TiXmlElement *acc = root ? root->FirstChildElement("Account") : nullptr;
    if (!acc || !acc->Attribute("Username") || !acc->Attribute("OperationType")) return -1;
    const std::string op = acc->Attribute("OperationType");
    const std::string name = acc->Attribute("Username");
    std::string stored;
    if (!dev.param(2510, stored)) return -1;
    TiXmlDocument list;
    list.Parse(stored.c_str());
    TiXmlElement *users = list.FirstChildElement();
    if (!users) return -1;
    TiXmlElement *found = nullptr;
    int count = 0;
    for (TiXmlElement *e = users->FirstChildElement(); e; e = e->NextSiblingElement(), ++count)
        if (!found && e->Attribute("Username") && name == e->Attribute("Username")) found = e;
    int max = 16;
    users->QueryIntAttribute("MaxUserNum", &max);
    if (op == "1") {
        if (found || count >= max || name.empty()) return -1;
        TiXmlElement add("Account");
        for (const TiXmlAttribute *a = acc->FirstAttribute(); a; a = a->Next())
            if (std::string(a->Name()) != "OperationType") add.SetAttribute(a->Name(), a->Value());
        add.SetAttribute("LoginStat", "0");
        users->InsertEndChild(add);
    } else if (op == "2") {
        if (!found || found == users->FirstChildElement()) return -1;  // the first account stays
        users->RemoveChild(found);
    } else if (op == "3") {
        if (!found) return -1;
        const std::string loginStat = found->Attribute("LoginStat") ? found->Attribute("LoginStat") : "0";
        for (const TiXmlAttribute *a = acc->FirstAttribute(); a; a = a->Next())
            if (std::string(a->Name()) != "OperationType") found->SetAttribute(a->Name(), a->Value());
        found->SetAttribute("LoginStat", loginStat);  // the NVR knows who is logged in
    } else {
        return -1;
    }
    TiXmlPrinter out;
    out.SetIndent("");
    out.SetLineBreak("");
    list.Accept(&out);
    dev.setParam(2510, out.Str());
    return 0;
}

// The disks of one device: state per disk and how many status answers a
// format still takes.
struct Disk {
    int status = 0;
    int used = 0;
    int formatPolls = 0;
};
std::mutex g_disksMutex;
std::map<const Device *, std::vector<Disk>> g_disks;

std::vector<Disk> &disksOf(Device &dev) {
    std::vector<Disk> &d = g_disks[&dev];
    const size_t n = static_cast<size_t>(dev.disks() > 0 ? dev.disks() : 0);
    while (d.size() < n) {
        Disk disk;
        disk.used = 120000 + 35000 * static_cast<int>(d.size());
        d.push_back(disk);
    }
    d.resize(n);
    return d;
}

int verifyMark(int index) { return 7100 + index * 13; }

std::string diskAnswer(Device &dev, int channel) {
    std::lock_guard<std::mutex> l(g_disksMutex);
    std::vector<Disk> &disks = disksOf(dev);
    const int total = 1907729;  // a 2 TB disk in megabytes
    long long size = 0, free = 0;
    std::string children;
    for (size_t i = 0; i < disks.size(); ++i) {
        Disk &d = disks[i];
        if (d.formatPolls > 0 && --d.formatPolls == 0) {
            d.status = 8;  // formatted
            d.used = 0;
        }
        size += total;
        free += total - d.used;
        children += "<Disk DevIndex=\"" + std::to_string(i) + "\" DevName=\"sd" + std::string(1, char('a' + i % 26)) +
                    "-" + std::to_string(i + 1) + "\" Used=\"" + std::to_string(d.used) + "\" Total=\"" +
                    std::to_string(total) + "\" Status=\"" + std::to_string(d.status) + "\" Mounted=\"1\" VerifyMark=\"" +
                    std::to_string(verifyMark(static_cast<int>(i))) + "\"/>";
    }
    // The root keeps what the playback's disk check reads (DiskNum).
    std::string xml = "<RESPONSE_PARAM ChannelId=\"" + std::to_string(channel) + "\" DiskNum=\"" +
                      std::to_string(disks.size()) + "\" DiskSize=\"" + std::to_string(size) + "\" DiskFree=\"" +
                      std::to_string(free) + "\"";
    return children.empty() ? xml + "/>" : xml + ">" + children + "</RESPONSE_PARAM>";
}

int formatDisk(Device &dev, const std::string &text) {
    const std::string index = attribute(text, "DevIndex"), mark = attribute(text, "VerifyMark");
    if (index.empty() || mark.empty()) return -1;
    const int i = std::atoi(index.c_str());
    std::lock_guard<std::mutex> l(g_disksMutex);
    std::vector<Disk> &disks = disksOf(dev);
    if (i < 0 || static_cast<size_t>(i) >= disks.size() || std::atoi(mark.c_str()) != verifyMark(i)) return -1;
    disks[static_cast<size_t>(i)].status = 7;  // formatting for the next two status answers
    disks[static_cast<size_t>(i)].formatPolls = 3;
    return 0;
}

// An NVR reached by address answers its system information as SystemInfo
// (only a cloud NVR's 1012 answer is a RESPONSE_PARAM); the client reads
// the information of no other element.
std::string systemInfo(Device &dev) {
    const DeviceConfig &cfg = dev.config();
    return "<SystemInfo ProductModel=\"" + q(dev.upload.model()) + "\" CloudID=\"" +
           q(cfg.cloudId) + "\" SerialNumber=\"" + q(cfg.serial.empty() ? cfg.id : cfg.serial) +
           "\" SoftwareVersion=\"" + q(dev.upload.version()) + "\" HardwareVersion=\"HW-NVR-sim\" TelnetPort=\"23\" "
           "ChannelCount=\"" + std::to_string(dev.channelCount()) + "\" DeviceId=\"" + q(cfg.id) + "\"/>";
}

bool command(Device &dev, const AreaCommand &cmd, int &status, std::string &answer) {
    if (!isNvr(dev.config())) return false;
    const std::string ok = "<RESPONSE_PARAM Result=\"0\"/>", refused = "<RESPONSE_PARAM Result=\"-1\"/>";
    if (cmd.family == "set") {
        switch (cmd.code) {
        case 2520:  // GeneralConfig: the NVR's resolution list stays
            status = mergeAttributes(dev, 2500, cmd.text, "GeneralConfig") ? 0 : -1;
            break;
        case 2530:
            status = changeAccount(dev, cmd.text);
            break;
        case 2525: {
            // TimeConfig: the clock takes its Time (one in another form
            // leaves the clock as it is); the rest is the group.
            TiXmlDocument got;
            got.Parse(cmd.text.c_str());
            TiXmlElement *root = got.FirstChildElement("TimeConfig");
            if (!root) {
                status = -1;
                break;
            }
            if (const char *time = root->Attribute("Time")) dev.clock.setNowText(time);
            root->RemoveAttribute("Time");
            TiXmlPrinter out;
            out.SetIndent("");
            out.SetLineBreak("");
            got.Accept(&out);
            dev.setParam(2505, out.Str());
            status = 0;
            break;
        }
        case 3503:  // StrategyConfig: the policies offered stay
            status = mergeAttributes(dev, 3502, cmd.text, "StrategyConfig") ? 0 : -1;
            break;
        default: return false;
        }
        if (status == 0) dev.setParam(cmd.code, cmd.text);
        answer = status == 0 ? ok : refused;
        return true;
    }
    if (cmd.family == "get" && cmd.code == 2505) {
        // The time group with the device clock's time (the host's, unless a
        // test fixed it).
        std::string stored;
        if (!dev.param(2505, stored)) return false;
        TiXmlDocument doc;
        doc.Parse(stored.c_str());
        TiXmlElement *root = doc.FirstChildElement();
        if (!root) return false;
        root->SetAttribute("Time", dev.clock.nowText());
        TiXmlPrinter out;
        out.SetIndent("");
        out.SetLineBreak("");
        doc.Accept(&out);
        status = 0;
        answer = out.Str();
        return true;
    }
    if (cmd.family != "cmd") return false;
    switch (cmd.code) {
    case 3000: status = 0; answer = systemInfo(dev); return true;
    case 3020: status = dev.param(3020, answer) ? 0 : -1; return true;
    case 3025:
        status = mergeAttributes(dev, 3020, cmd.text, "REQUEST_PARAM") ? 0 : -1;
        answer = status == 0 ? ok : refused;
        return true;
    case 3500: status = 0; answer = diskAnswer(dev, cmd.channel); return true;
    case 3501:
        status = formatDisk(dev, cmd.text);
        answer = status == 0 ? ok : refused;
        return true;
    default: return false;
    }
}

}  // namespace

const ConfigArea kNvrSystemArea = {"nvr_system", seeds, getOfSet, command};

}  // namespace devsim
