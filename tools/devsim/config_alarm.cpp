// The alarm area: a camera's alarm configuration (GET 800: AlarmConfig with
// its MotionDetectAlarm and InputAlarm parts). The motion alarm page writes
// the MotionDetectAlarm part (SET 822) and the alarm input page the
// InputAlarm part (SET 826); each replaces only its own element of the stored
// answer, so that GET 800 answers both pages' last saves.
#include "config_areas.h"

#include "devsim.h"

namespace devsim {

namespace {

// 4 x 4 blocks, every block watched; Monday to Friday office hours.
const char kAlarmConfig[] =
    "<AlarmConfig>"
    "<MotionDetectAlarm Enable=\"1\" BlockCount=\"262148\" BlockConfig=\"1111111111111111\" Sensitivity=\"50\" "
    "AlarmThreshold=\"40\" DayNightSwitch=\"0\" NightSensitivity=\"60\" NightAlarmThreshold=\"30\" "
    "NightStartTime=\"20:00:00\" NightEndTime=\"06:00:00\">"
    "<EnableTimeList><Workday Day=\"7\"><TimeSpan StartTime=\"00:00:00\" EndTime=\"23:59:59\"/></Workday>"
    "</EnableTimeList>"
    "<AlarmAction><AlarmOutputAction Enable=\"0\" PortIndex=\"1\" ChannelType=\"alarmoutput1\" TriggerType=\"LOW\" "
    "Duration=\"10\"/></AlarmAction>"
    "</MotionDetectAlarm>"
    "<InputAlarm><AlarmChannel TriggerType=\"HIGH-LOW\" PortIndex=\"1\" Enable=\"1\" ChannelType=\"alarminput1\">"
    "<EnableTimeList>"
    "<Workday Day=\"1\"><TimeSpan StartTime=\"08:00:00\" EndTime=\"18:00:00\"/></Workday>"
    "<Workday Day=\"5\"><TimeSpan StartTime=\"08:00:00\" EndTime=\"17:00:00\"/></Workday>"
    "</EnableTimeList>"
    "<AlarmAction><AlarmOutputAction Enable=\"1\" PortIndex=\"1\" ChannelType=\"alarmoutput1\" TriggerType=\"HIGH\" "
    "Duration=\"15\"/><PTZAction Enable=\"0\" ActionType=\"0\"><PresetPosition Interval=\"0\">"
    "<PTZPosition PositionIndex=\"1\"/></PresetPosition></PTZAction></AlarmAction>"
    "</AlarmChannel></InputAlarm>"
    "</AlarmConfig>";

void seeds(const DeviceConfig &cfg, std::map<int, std::string> &store) {
    if (cfg.type == "nvr") return;  // a recorder's channels have no alarm page here
    store[800] = kAlarmConfig;
}

int getOfSet(int) { return 0; }  // the two SETs write parts of 800 (command below)

// The trimmed text, when it is one element named name ("<name ...>...</name>").
bool oneElement(const std::string &text, const std::string &name, std::string &out) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    const size_t last = text.find_last_not_of(" \t\r\n");
    if (first == std::string::npos) return false;
    out = text.substr(first, last - first + 1);
    const std::string open = "<" + name, close = "</" + name + ">";
    if (out.compare(0, open.size(), open) != 0 || out.size() <= open.size()) return false;
    const char after = out[open.size()];
    if (after != ' ' && after != '\n' && after != '\r' && after != '\t' && after != '>') return false;
    if (out.size() < close.size() || out.compare(out.size() - close.size(), close.size(), close) != 0) return false;
    // Exactly one element of that name: the end tag appears once.
    return out.find(close) == out.size() - close.size();
}

// Replaces the element name of the stored AlarmConfig with part (or adds it).
bool replacePart(std::string &stored, const std::string &name, const std::string &part) {
    const std::string open = "<" + name, close = "</" + name + ">";
    const size_t start = stored.find(open);
    if (start != std::string::npos) {
        const size_t end = stored.find(close, start);
        if (end == std::string::npos) return false;
        stored.replace(start, end + close.size() - start, part);
        return true;
    }
    const size_t root = stored.rfind("</AlarmConfig>");
    if (root == std::string::npos) return false;
    stored.insert(root, part);
    return true;
}

bool command(Device &dev, const AreaCommand &cmd, int &status, std::string &answer) {
    if (cmd.family != "set" || (cmd.code != 822 && cmd.code != 826)) return false;
    if (dev.isNvr()) return false;
    const std::string name = cmd.code == 822 ? "MotionDetectAlarm" : "InputAlarm";
    std::string part, stored;
    if (!dev.param(800, stored)) stored = kAlarmConfig;
    if (!oneElement(cmd.text, name, part) || !replacePart(stored, name, part)) {
        status = -1;
        answer = "<RESPONSE_PARAM Result=\"-1\"/>";
        return true;
    }
    dev.setParam(cmd.code, part);
    dev.setParam(800, stored);
    status = 0;
    answer = "<RESPONSE_PARAM Result=\"0\"/>";
    return true;
}

}  // namespace

const ConfigArea kAlarmArea = {"alarm", seeds, getOfSet, command};

}  // namespace devsim
