// Firmware and configuration upload of a simulated device (the messages are
// in orvalink/wire.h): one upload at a time, in order, checked by size and
// SHA-256; a firmware file must name this model (or "*") and gives the
// version the device restarts with; a configuration file replaces the
// parameter store entries it names.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "orvalink/wire.h"

namespace devsim {

class UploadModel {
public:
    struct Status {
        std::string kind;
        int progress = 0;
        int status = 0;
        std::string text;
        bool outcome = false;  // the device's verdict on the whole file (end of an upload)
    };
    // send: one UPLOAD_STATUS; setParam: a configuration entry taken;
    // restart: after a firmware was taken.
    struct Hooks {
        std::function<void(const Status &)> send;
        std::function<void(int, const std::string &)> setParam;
        std::function<void()> restart;
    };
    UploadModel(std::string model, std::string version) : model_(std::move(model)), version_(std::move(version)) {}

    void begin(const orvalink::wire::Json &j, const Hooks &hooks);
    void data(const orvalink::wire::Json &j, const Hooks &hooks);
    void end(const Hooks &hooks);
    // The configuration file of a parameter store.
    static std::string configXml(const std::map<int, std::string> &store);

    std::string version() const;
    const std::string &model() const { return model_; }
    // The firmware family identifier a camera reports: "ZEL_<model>_FS" with
    // every character but letters and digits as '_' (a package lists it in
    // its tag-4 text).
    std::string fileSystemIdentify() const;
    void setFailure(int status);  // the next firmware ends with this status (0: none)
    // The verdict on a firmware comes after delayMs (the device checks the
    // file), or never while stalled.
    void setVerdictDelay(int delayMs);
    // A whole upload takes at least receiveMs to be read (the device reads
    // its chunks at that pace, so the sender's progress can be watched); 0
    // as fast as the link takes.
    void setReceiveTime(int receiveMs);
    int verdictDelay() const;
    void setVerdictStall(bool stall);
    bool verdictStall() const;
    // Maintenance commands (restart, recovery, clock): a command with a fault
    // is answered with that negative status and not carried out, or not
    // answered at all (kStall). 0 clears.
    static constexpr int kStall = 1;
    // Configuration transfers: a fault makes the verdict on an uploaded
    // configuration and the answer to a download request carry that negative
    // status, or never come (kStall). 0 clears.
    void setConfigFault(int fault);
    int configFault() const;
    // The verdict on an uploaded configuration comes after delayMs (0: at once).
    void setConfigVerdictDelay(int delayMs);
    int configVerdictDelay() const;
    void setCommandFault(int code, int fault);
    int commandFault(int code) const;
    std::string stateJson() const;

private:
    void failLocked(const Hooks &hooks, int status, const std::string &text, bool outcome = false);

    mutable std::mutex m_;
    const std::string model_;
    std::string version_;
    bool active_ = false;
    bool discarding_ = false;  // after a failure, until the next begin
    std::string kind_, sha256_;
    size_t size_ = 0;
    int lastProgress_ = -1;
    void dataLocked(const orvalink::wire::Json &j, const Hooks &hooks);
    std::vector<uint8_t> bytes_;
    bool lock_ = false;
    int failure_ = 0;
    long long uploads_ = 0;
    int lastStatus_ = 0;
    int verdictDelayMs_ = 0;
    int receiveMs_ = 0;
    std::chrono::steady_clock::time_point begun_;
    bool verdictStall_ = false;
    std::map<int, int> commandFaults_;
    int configFault_ = 0;
    int configVerdictMs_ = 0;
};

}  // namespace devsim
