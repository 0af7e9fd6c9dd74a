/*
 * Turns PTZ command texts into changes of per-channel state and answer texts, and keeps a device
 * clock as a base time plus an offset. PtzModel::apply parses a text, finds or creates the
 * channel, looks up a fault for the command, then runs one branch of a long chain that changes the
 * channel or builds a list; stateJson reports the result. ClockModel works out its time from the
 * offset at each call, so setting or syncing the clock rewrites just that number. Each model
 * guards its changing state with one non-recursive mutex, so code that holds it must not call a
 * method that locks it again.
 */
#include "models.h"

#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>

#include "orvalink/wire.h"

namespace devsim {

using orvalink::wire::Json;

namespace {

// A null parent, a missing child and an element without text all give an empty string, so apply
// can query a command that has no xml element without checking first.
std::string childText(const TiXmlElement *parent, const char *name) {
    const TiXmlElement *e = parent ? parent->FirstChildElement(name) : nullptr;
    return e && e->GetText() ? e->GetText() : "";
}

int childInt(const TiXmlElement *parent, const char *name, int fallback) {
    const std::string t = childText(parent, name);
    if (t.empty()) return fallback;
    char *end = nullptr;
    const long v = std::strtol(t.c_str(), &end, 10);
    // The whole text must be a number: "12" gives 12, but "12x" stops at the x and gives the
    // fallback.
    return *end ? fallback : static_cast<int>(v);
}

}  // namespace

// <NAME line_0="preset,time;preset,time" line_1="..."/>: the points of the
// routes of one kind (attribute i holds route i + 1).
std::string PtzModel::cruiseData(const Channel &ch, int type, const char *name) {
    // Type 1, route 2 with points (3,10) and (5,20) gives line_1="3,10;5,20". Routes whose points
    // were all cleared stay in the map but are skipped here. It takes no lock; apply calls it with
    // m_ held.
    std::string out = std::string("<") + name;
    for (const auto &r : ch.cruisePoints) {
        if (r.first.first != type || r.second.empty()) continue;
        out += " line_" + std::to_string(r.first.second - 1) + "=\"";
        for (size_t i = 0; i < r.second.size(); ++i)
            out += (i ? ";" : "") + std::to_string(r.second[i].first) + "," + std::to_string(r.second[i].second);
        out += "\"";
    }
    return out + "/>";
}

PtzModel::Result PtzModel::apply(const std::string &text) {
    Result r;
    // The channel prefix and the command are two top-level elements.
    TiXmlDocument doc;
    // An XML document has one root element, so the two parts are put under a common one before
    // parsing.
    const std::string wrapped = "<ptz>" + text + "</ptz>";
    doc.Parse(wrapped.c_str(), nullptr,
              orvalink::wire::validUtf8(wrapped) ? TIXML_ENCODING_UTF8 : TIXML_ENCODING_LEGACY);
    const TiXmlElement *root = doc.Error() ? nullptr : doc.RootElement();
    // A text that does not parse returns the default Result: not understood, channel 0, no
    // command, and no channel is created or counted.
    if (!root) return r;
    r.channel = std::max(0, childInt(root, "channelid", 0));
    const TiXmlElement *xml = root->FirstChildElement("xml");
    r.command = childText(xml, "cmd");
    // The locate form names its command by its element (<SetLocateCfg .../>).
    if (r.command.empty() && xml && xml->FirstChildElement()) r.command = xml->FirstChildElement()->Value();
    if (r.command.empty()) return r;
    std::lock_guard<std::mutex> l(m_);
    // Indexing creates a channel with default state at its first command, so channel numbers need
    // no registration.
    Channel &ch = channels_[r.channel];
    ch.commands++;
    // The client's direction texts carry panspeed and tiltspeed.
    const int speed = std::max(1, std::min(100, childInt(xml, "speed", childInt(xml, "panspeed", 5))));
    // The count and the last text are recorded before the fault check, so a faulted command still
    // shows up in stateJson.
    ch.lastText = text;
    const int preset = childInt(xml, "preset", -1);
    const std::string &c = r.command;
    r.understood = true;
    const auto faulted = faults_.find(c);
    const AnswerFaults::Kind fault = faulted == faults_.end() ? AnswerFaults::None : faulted->second;
    // Change commands stop here when faulted. List requests go on, because their normal answer is
    // built first and then replaced, cut or cleared at the end.
    if (fault != AnswerFaults::None && !isListRequest(c)) {
        // Not carried out: the camera keeps its state.
        if (fault == AnswerFaults::Refuse) r.answer = "<" + c + " Result=\"-1\"/>";
        if (fault == AnswerFaults::Garble) r.answer = "<" + c + " Result=\"0\" \xff\xfe<&\x01";
        return r;
    }
    auto move = [&](int dp, int dt) {
        // Pan wraps within 0..359. The added 360 is needed because % keeps the sign in C++: from
        // pan 0, left at speed 5 gives -5, then 355. Tilt does not wrap but stops at -90 and 90.
        ch.at.pan = ((ch.at.pan + dp * speed) % 360 + 360) % 360;
        ch.at.tilt = std::max(-90, std::min(90, ch.at.tilt + dt * speed));
        ch.motion = c;
    };
    if (c == "up")
        move(0, 1);
    else if (c == "down")
        move(0, -1);
    else if (c == "left")
        move(-1, 0);
    else if (c == "right")
        move(1, 0);
    else if (c == "leftup" || c == "left_up")
        move(-1, 1);
    else if (c == "rightup" || c == "right_up")
        move(1, 1);
    else if (c == "leftdown" || c == "left_down")
        move(-1, -1);
    else if (c == "rightdown" || c == "right_down")
        move(1, -1);
    else if (c == "auto")
        ch.motion = c;
    else if (c == "zoomtele")
        ch.at.zoom = std::min(30, ch.at.zoom + 1), ch.motion = c;
    else if (c == "zoomwide")
        ch.at.zoom = std::max(1, ch.at.zoom - 1), ch.motion = c;
    else if (c == "stop")
        ch.motion.clear();
    else if (c == "setpreset" && preset >= 0)
        ch.presets[preset] = ch.at;
    else if (c == "callpreset" && ch.presets.count(preset))
        ch.at = ch.presets[preset], ch.motion.clear();
    else if (c == "clearpreset" && preset >= 0)
        ch.presets.erase(preset);
    else if (c == "AutoOrbit")
        ch.orbiting = true;
    else if (c == "StopOrbit")
        ch.orbiting = false;
    else if (c == "AddOrbit") {
        // Points are appended in the order they arrive, which is the route order cruiseData prints
        // and the order preset_index counts in. A point without orbit_type or orbit_id goes to
        // type 1, route 1.
        ch.orbits++;
        ch.cruisePoints[{childInt(xml, "orbit_type", 1), childInt(xml, "orbit_id", 1)}].push_back(
            {childInt(xml, "preset_id", 0), childInt(xml, "time", 0)});
    } else if (c == "ClearOrbit") {
        // One point (preset_index, 1-based) of one route; without it the whole route.
        auto it = ch.cruisePoints.find({childInt(xml, "orbit_type", 1), childInt(xml, "orbit_id", 1)});
        const int index = childInt(xml, "preset_index", 0);
        if (it != ch.cruisePoints.end()) {
            // With points A, B, C, index 2 erases B and C becomes number 2. An index of 0 or past
            // the end clears the route.
            if (index >= 1 && index <= static_cast<int>(it->second.size()))
                it->second.erase(it->second.begin() + (index - 1));
            else
                it->second.clear();
        }
        // orbits counts the points of all routes of the channel, so it is summed again after a
        // removal of unknown size.
        ch.orbits = 0;
        for (const auto &r : ch.cruisePoints) ch.orbits += static_cast<int>(r.second.size());
        ch.orbiting = false;
    }
    else if (c == "RecordLocus")
        ch.locusRecording = std::max(1, childInt(xml, "locus_id", 1));
    else if (c == "StopRecordLocus")
        ch.locusRecording = 0, ch.loci = std::min(4, ch.loci + 1);
    else if (c == "StartLocus")
        ch.locusRunning = ch.loci > 0;
    else if (c == "StopLocus")
        ch.locusRunning = false;
    else if (c == "SetLocus") {
        // Setting a track's type implies that a track exists, so StartLocus works afterwards even
        // if none was recorded.
        ch.loci = std::max(ch.loci, 1);
        const int id = childInt(xml, "locus_id", 0);
        if (id >= 1 && id <= 4) ch.locusTypes[id] = childInt(xml, "locus_type", 1) == 2 ? 2 : 1;
    }
    else if (c == "SetWatchGuard")
        ch.guardPreset = childInt(xml, "guard", preset), ch.guardSeconds = childInt(xml, "time", 60);
    else if (c == "DeleteWatchGuard")
        ch.guardPreset = -1;
    else if (c == "CallWatchGuard" && ch.presets.count(ch.guardPreset))
        ch.at = ch.presets[ch.guardPreset];
    else if (c == "GetPresetList" || c == "GetWatchGuard") {
        // Framing: the list between the first and the last line feed,
        // "count^entry^entry^".
        std::string list = std::to_string(ch.presets.size()) + "^";
        // The map is ordered by preset number, so presets 3 and 1 give "2^1^3^": the count, then
        // the numbers ascending.
        for (const auto &p : ch.presets) list += std::to_string(p.first) + "^";
        r.answer = "<" + c + ">" +
                   (c == "GetWatchGuard" ? "<guard>" + std::to_string(ch.guardPreset) + "</guard>" : "") + "\n" + list +
                   "\n</" + c + ">";
    } else if (c == "GetOrbitList") {
        r.answer =
            std::string("<GetOrbitList time_min=\"1\" time_max=\"60\" track_time_min=\"1\" track_time_max=\"60\" "
            "tarck_time_step=\"1\" preset_max=\"255\" normal_line_max=\"8\" track_line_max=\"4\"/>\n") +
            cruiseData(ch, 1, "normal_line_data") + "\n" + cruiseData(ch, 2, "track_line_data");
    } else if (c == "GetLocusList") {
        std::string items;
        // Track 1 with type 2 and track 3 with type 1 give "1,1,2;3,1,1". Tracks that had no
        // SetLocus are not listed.
        for (const auto &t : ch.locusTypes)
            items += (items.empty() ? "" : ";") + std::to_string(t.first) + ",1," + std::to_string(t.second);
        r.answer = "<GetLocusList line_max=\"4\" recording=\"" + std::to_string(ch.locusRecording) + "\"/>\n" +
                   (items.empty() ? std::string("<line_data/>") : "<line_data line_0=\"" + items + "\"/>");
    } else if (c == "GetLocateCfg") {
        r.answer = "<GetLocateCfg status=\"" + std::to_string(ch.locateStatus) +
                   "\" time_min=\"5\" time_max=\"300\" time_step=\"5\" time_now=\"" + std::to_string(ch.locateTime) + "\"/>";
    } else if (c == "SetLocateCfg") {
        // The client's form carries the values as attributes of <SetLocateCfg .../>.
        const TiXmlElement *cfg = xml ? xml->FirstChildElement("SetLocateCfg") : nullptr;
        // The attribute form is tried first and the child element form second; if neither holds a
        // status, the current one stays.
        int v = ch.locateStatus;
        if (cfg && cfg->QueryIntAttribute("status", &v) == TIXML_SUCCESS)
            ch.locateStatus = v;
        else
            ch.locateStatus = childInt(xml, "status", ch.locateStatus);
        if (cfg && cfg->QueryIntAttribute("time_now", &v) == TIXML_SUCCESS) ch.locateTime = v;
    } else {
        // Named commands whose condition fails also end here, such as callpreset with a number
        // that was not stored.
        r.understood = false;  // focus, iris, lights: taken, nothing to model
    }
    if (fault == AnswerFaults::Refuse) r.answer = "<" + c + " Result=\"-1\"/>";
    // Just list requests reach this with a fault set. Half of the real answer is kept, and the
    // bytes FF and FE, which cannot occur in valid UTF-8, follow it.
    if (fault == AnswerFaults::Garble) r.answer = r.answer.substr(0, r.answer.size() / 2) + "\xff\xfe<&\x01";
    if (fault == AnswerFaults::Silent) r.answer.clear();
    return r;
}

bool PtzModel::isListRequest(const std::string &c) {
    return c == "GetPresetList" || c == "GetWatchGuard" || c == "GetOrbitList" || c == "GetLocusList" ||
           c == "GetLocateCfg";
}

void PtzModel::setFault(const std::string &command, AnswerFaults::Kind kind) {
    std::lock_guard<std::mutex> l(m_);
    // None is erased rather than stored, so each entry in faults_ is an active fault; faultsJson
    // relies on this when it reports anything but refuse and garble as silent.
    if (kind == AnswerFaults::None)
        faults_.erase(command);
    else
        faults_[command] = kind;
}

void PtzModel::clearFaults() {
    std::lock_guard<std::mutex> l(m_);
    faults_.clear();
}

std::string PtzModel::faultsJson() {
    std::lock_guard<std::mutex> l(m_);
    Json faults;
    for (const auto &f : faults_)
        faults.set(f.first.c_str(), f.second == AnswerFaults::Refuse   ? "refuse"
                                    : f.second == AnswerFaults::Garble ? "garble"
                                                                       : "silent");
    Json out;
    out.set("ok", true).setObject("faults", std::move(faults));
    return out.dump();
}

std::string PtzModel::stateJson(int channel) {
    std::lock_guard<std::mutex> l(m_);
    // Asking for a channel that had no command yet creates it and reports the defaults.
    const Channel &ch = channels_[channel];
    std::string presets;
    for (const auto &p : ch.presets) presets += (presets.empty() ? "" : ",") + std::to_string(p.first);
    return Json()
        .set("ok", true)
        .set("channel", channel)
        .set("pan", ch.at.pan)
        .set("tilt", ch.at.tilt)
        .set("zoom", ch.at.zoom)
        .set("motion", ch.motion)
        .set("presets", presets)
        .set("orbiting", ch.orbiting)
        .set("orbits", ch.orbits)
        .set("loci", ch.loci)
        .set("locus_running", ch.locusRunning)
        .set("guard_preset", ch.guardPreset)
        .set("commands", ch.commands)
        .set("locate_status", ch.locateStatus)
        .set("locus_recording", ch.locusRecording > 0)
        .set("locus_recording_id", ch.locusRecording)
        .set("last_text", ch.lastText)
        .dump();
}

void PtzModel::reset() {
    std::lock_guard<std::mutex> l(m_);
    // Each channel starts again from its defaults when apply or stateJson next names it.
    channels_.clear();
}

long long ClockModel::nowMs() const {
    // fixedMs_ is const and can be read without the lock; the offset is fetched through
    // offsetMs(), which locks. A fixed time of 1000000 with offset -5000 gives 995000.
    const long long base =
        fixedMs_ ? fixedMs_
                 : std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    return base + offsetMs();
}

std::string ClockModel::nowText() const {
    const time_t t = static_cast<time_t>(nowMs() / 1000);
    tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    return buf;
}

bool ClockModel::setNowText(const std::string &text) {
    tm when{};
    const char *end = strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &when);
    // Text left over after the seconds is refused as well as a text that does not match the form.
    if (!end || *end) return false;
    // A negative value lets mktime find out whether daylight saving time applies at that local
    // time.
    when.tm_isdst = -1;
    const time_t t = mktime(&when);
    if (t == static_cast<time_t>(-1)) return false;
    // The base is the clock without its error, so the new offset is the wanted time minus the
    // base. If the base is 100250 ms and the text means second 160, the offset becomes 59750. The
    // lock is not held here, since all three methods called take it themselves.
    const long long base = nowMs() - offsetMs();
    setOffset(static_cast<long long>(t) * 1000 - base);
    return true;
}

long long ClockModel::offsetMs() const {
    std::lock_guard<std::mutex> l(m_);
    return offsetMs_;
}

void ClockModel::setOffset(long long ms) {
    std::lock_guard<std::mutex> l(m_);
    offsetMs_ = ms;
}

void ClockModel::sync(bool enable, int maxErrorMs, int intervalS) {
    std::lock_guard<std::mutex> l(m_);
    syncEnabled_ = enable;
    maxErrorMs_ = maxErrorMs;
    intervalS_ = intervalS;
    // Switching sync off stores the settings but leaves the offset as it is, and does not count as
    // a sync.
    if (enable) {
        offsetMs_ = 0;  // set to the client's (the host's) clock
        ++syncs_;
    }
}

std::string ClockModel::stateJson() const {
    std::lock_guard<std::mutex> l(m_);
    return Json()
        .set("ok", true)
        .set("offset_ms", offsetMs_)
        .set("fixed_ms", fixedMs_)
        .set("sync_enabled", syncEnabled_)
        .set("max_error", maxErrorMs_)
        .set("interval", intervalS_)
        .set("syncs", syncs_)
        .dump();
}

}  // namespace devsim
