#pragma once
// Per-device faults of the configuration answers (control command
// answer-fail): a GET or SET of one code answered with a refusal, with a
// text that does not parse, or not at all. A faulted command is not carried
// out, so the parameter store keeps what it held. Every GET and SET a device
// receives is also counted by family and code (control command received),
// faulted or not, so a test can tell that a client sent no SET.
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace devsim {

class AnswerFaults {
public:
    enum Kind { None = 0, Refuse, Garble, Silent };

    // The family is "get", "set", "iot", "hw", "cmd" (an NVR's commands:
    // its system information, reboot schedule, disks) or "search" (the day
    // searches 3001 and 3017, the month search 3016); None clears that one
    // code.
    void set(const std::string &family, int code, Kind kind);
    void clear();
    Kind fault(const std::string &family, int code) const;
    // Counts a command as received.
    void count(const std::string &family, int code);
    // {"ok":true,"sets":N,"faults":{"set 325":"refuse",...},"received":{"get":{"300":2},"set":{...}}}
    // (sets: every SET received, all codes together)
    std::string stateJson() const;
    void clearReceived();
    // The bodies of the last requests the device was sent (kept: the last
    // kHeard), so a test reads the texts a client sent (control command heard).
    void hear(const void *body, size_t size);
    // {"ok":true,"heard":"<body>\n<body>..."}, oldest first.
    std::string heardJson() const;
    static constexpr size_t kHeard = 256;

    static bool familyKnown(const std::string &family);
    // "refuse", "garble", "silent", "off"; false for any other word.
    static bool parseKind(const std::string &word, Kind &out);
    // The texts a faulted command is answered with.
    static const char *refusalText() { return "<RESPONSE_PARAM Result=\"-1\"/>"; }
    static const char *garbledText() { return "<RESPONSE_PARAM Result=\"0\" \xff\xfe<&\x01"; }

private:
    mutable std::mutex m_;
    std::map<std::pair<std::string, int>, Kind> faults_;
    std::map<std::string, std::map<int, long long>> received_;
    std::deque<std::string> heard_;
};

}  // namespace devsim
