// Stateful models of a simulated device that commands change and answers
// report: pan-tilt-zoom with presets, cruises (orbits), tracks (locus) and a
// watch preset; and the device clock with its time synchronisation.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "answer_faults.h"

namespace devsim {

// PTZ commands are XML texts ("<channelid>N</channelid>\n<xml><cmd>up</cmd>
// ...</xml>", the prefix optional). Moves step the position by the speed
// (default 5) and keep the motion until "stop"; zoomtele/zoomwide change the
// zoom (1..30); setpreset/callpreset/clearpreset keep, go to and forget a
// position; AutoOrbit/StopOrbit, AddOrbit/ClearOrbit, RecordLocus/
// StopRecordLocus/StartLocus/StopLocus and SetWatchGuard/DeleteWatchGuard/
// CallWatchGuard change their state. GetPresetList, GetWatchGuard,
// GetOrbitList, GetLocusList and GetLocateCfg have answers (device event 21);
// GetLocusList also names the track being recorded (recording="ID", 0 none)
// and, in its line_data, each track whose humanoid tracking SetLocus set
// ("ID,1,TYPE": bit 0 of the flags says the track offers the choice).
//
// Faults by command name (control command ptz-fail): a faulted change
// command is not carried out and is answered "<NAME Result="-1"/>" (refuse),
// with a text that does not parse (garble), or not at all (silent); a
// faulted list request is answered the same ways instead of with its list.
class PtzModel {
public:
    struct Result {
        bool understood = false;
        int channel = 0;
        std::string command;
        std::string answer;  // empty: the command has none
    };
    Result apply(const std::string &text);
    // {"channel","pan","tilt","zoom","motion","presets":[..],"orbiting",...} of one channel.
    std::string stateJson(int channel);
    void reset();
    // None clears the fault of that command.
    void setFault(const std::string &command, AnswerFaults::Kind kind);
    void clearFaults();
    // {"ok":true,"faults":{"setpreset":"refuse",...}}
    std::string faultsJson();
    static bool isListRequest(const std::string &command);

private:
    struct Position {
        int pan = 0, tilt = 0, zoom = 1;
    };
    struct Channel {
        Position at;
        std::string motion;  // "" when still
        std::map<int, Position> presets;
        bool orbiting = false, locusRunning = false;
        int locusRecording = 0;  // the track being recorded, 0 none
        int orbits = 0, loci = 0;
        int guardPreset = -1, guardSeconds = 0;
        int locateStatus = 0;
        int locateTime = 60;
        int commands = 0;
        std::string lastText;  // the last command text, as received
        // Cruise points by (orbit type, orbit id): (preset, stay seconds).
        std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> cruisePoints;
        std::map<int, int> locusTypes;  // track id -> locus type (1, or 2 humanoid tracking on)
    };
    static std::string cruiseData(const Channel &ch, int type, const char *name);
    std::mutex m_;
    std::map<int, Channel> channels_;
    std::map<std::string, AnswerFaults::Kind> faults_;  // kept over reset()
};

// The device clock: the host's clock plus an offset (a camera whose clock is
// off until synchronised). Time sync switched on sets the offset to 0 and
// keeps the interval and the allowed error.
// The device's clock: the host's, or (fixedMs, for a test that asks for one)
// a clock that stands at fixedMs; either with the error offsetMs.
class ClockModel {
public:
    explicit ClockModel(long long offsetMs = 0, long long fixedMs = 0) : offsetMs_(offsetMs), fixedMs_(fixedMs) {}
    long long nowMs() const;  // ms since the epoch, device time
    // The device's time as "yyyy-MM-dd hh:mm:ss" in the host's time zone.
    std::string nowText() const;
    // The device clock takes a time of that form (false when it is none).
    bool setNowText(const std::string &text);
    long long offsetMs() const;
    void setOffset(long long ms);
    void sync(bool enable, int maxErrorMs, int intervalS);
    std::string stateJson() const;

private:
    mutable std::mutex m_;
    long long offsetMs_;
    const long long fixedMs_;  // 0: the host's clock
    bool syncEnabled_ = false;
    int maxErrorMs_ = 0, intervalS_ = 0;
    long long syncs_ = 0;
};

}  // namespace devsim
