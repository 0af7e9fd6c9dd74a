// The device simulator: many simulated devices in one process, each on its
// own TCP port on 127.0.0.1, speaking our Orvalink protocol (orvalink/wire.h).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "answer_faults.h"
#include "media.h"
#include "models.h"
#include "orvalink/wire.h"
#include "power.h"
#include "titles.h"
#include "upload.h"
#include "download.h"

namespace devsim {

struct StreamConfig {
    int width = 352, height = 288;
};

// What a device's LAN search answer reports of its network (network.cpp).
// The address is only reported: a device listens on it when it is a
// loopback address (127.x.y.z), else on 127.0.0.1, so a change to a foreign
// address is seen in the answers but binds nothing.
struct NetConfig {
    std::string ip = "127.0.0.1", mask = "255.0.0.0", gateway = "127.0.0.1";
    std::string dns1 = "127.0.0.1", dns2;
    bool dhcp = false;
    bool fullNetcomSupport = false;  // the answer carries the Full Netcom switch
    bool fullNetcomOn = false;
    std::string channelName;         // reported as hex of its bytes
};

struct DeviceConfig {
    std::string id;
    std::string type = "camera";  // camera, nvr, multi
    int channels = 1;
    std::string user = "admin";
    std::string password;  // required; never built in
    int port = 0;
    std::string serial;
    // What the device calls itself in LAN search answers and network
    // changes: its serial, as a camera's search answer gives it; a search ID
    // of its own (search-id=) makes the two differ.
    std::string searchId;
    const std::string &searchName() const { return !searchId.empty() ? searchId : !serial.empty() ? serial : id; }
    std::string model;
    std::string codec = "H264";
    std::string profile = "baseline";  // H.264: baseline, main, high
    int bframes = -1;                  // -1: the profile's default (baseline 0, main 2, high 3; H.265 0)
    bool audio = true;
    StreamConfig main{640, 360};
    StreamConfig sub{352, 288};
    int fps = 25;
    // encode=once: live streams take their coded frames from one encoding
    // per size, rate and codec settings made on first use and looped (see
    // stream.cpp), so that many streams cost the simulator no encoding; the
    // default encode=live draws and encodes every picture of every stream.
    bool encodeOnce = false;
    bool battery = false;
    bool fourG = false;
    PowerModel::Settings power;   // sleep-after, wake-delay, never-wakes
    long long clockOffsetMs = 0;  // the device clock's error until synchronised
    long long fixedClockMs = 0;   // 0: the host's clock; else the clock stands at it (ms since the epoch)
    bool zoneClock = false;       // record times read in the host's zone (it skips and repeats hours), else a day of 24 h
    int restartMs = 300;          // how long a restart keeps the device away
    bool replaySec = true;
    bool alarmRecType = true;
    bool ptz = true;
    bool replayDownload = false;  // replay-down=1: the 1800 list offers the download of recordings
    std::string cloudId;
    bool remoteConfig = false;              // remote-config=1: the remote configuration answers (remote_params.h)
    int ipcType = 101;                      // ipc-type=N: the platform code of the device type answer (100: a production model)
    std::vector<std::string> extraCaps;     // caps=: more capability tokens (with remote-config=1)
    std::string states;  // NVR channel states; default all '1'
    std::string schedule = "000000-013000-A,013000-080000-C,080000-083000-B,083000-240000-D";
    std::vector<std::string> channelSchedules;  // per 0-based channel, overrides schedule
    int recordDays = 7;                         // the last N days, today included
    std::vector<std::string> recordDayList;     // or explicit "yyyyMMdd" days
    std::set<int> noPermission;                 // 0-based channels answering -12 to searches
    std::map<int, std::string> params;          // seed of the parameter store: code -> answer XML
    int disks = 1;                              // hard disks the disk check (3500) reports
    int driveAwaySec = 0;                       // > 0: drive-away feature, alarm length in seconds
    NetConfig net;                              // ip=, mask=, gateway=, dns1=, dns2=, dhcp=, fullnetcom=, channel-name=
};

// Applies a network key of a --device description; false when k is not one.
bool applyNetworkKey(DeviceConfig &d, const std::string &k, const std::string &v);
// The address a device's listener binds: its loopback address, else 127.0.0.1.
std::string listenAddress(const NetConfig &net);

struct Slice {
    int start = 0, end = 0;  // seconds of the day
    char type = 'C';
};

class Connection;

// Frame numbering shared by every stream: numbers run 0..loopFrames-1 and a
// key frame comes every gop pictures (loopFrames is a multiple of gop).
struct MediaSettings {
    int loopFrames = 250;
    int gop = 25;
    // --loop-dump DIR: each encode=once loop is also written there, once, as
    // loop-<W>x<H>-<fps>fps-<codec>.h264 (Annex B, decoding order), so that a
    // benchmark can decode the very stream the device sends.
    std::string loopDump;
};

// One thread that runs jobs at their time (the delayed answers).
class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    void after(std::chrono::milliseconds delay, std::function<void()> job);

private:
    void run();
    using Clock = std::chrono::steady_clock;
    std::mutex m_;
    std::condition_variable cv_;
    std::multimap<Clock::time_point, std::function<void()>> jobs_;
    bool stop_ = false;
    std::thread thread_;
};

struct Counters {
    std::atomic<long long> loginsOk{0}, loginsRefused{0}, controlSessions{0}, streamSessions{0}, streamsOpened{0}, commands{0},
        framesSent{0}, audioSent{0}, ptz{0}, timeSync{0}, keyframes{0}, talkFrames{0}, talkSeqErrors{0}, talkStarts{0},
        talkStops{0}, replayControls{0}, reboots{0}, restores{0}, netChanges{0}, badFrames{0}, framesLost{0},
        framesCorrupted{0}, framesTruncated{0}, loginsLocked{0},
        uploadsEnded{0};  // upload ends taken (their verdicts were fixed then)
};

class Device {
public:
    Device(DeviceConfig cfg, const MediaSettings &media, Scheduler &scheduler);
    ~Device();
    bool start(std::string &error);
    void stop();

    const DeviceConfig &config() const { return cfg_; }
    int port() const { return port_; }
    bool isNvr() const { return cfg_.type == "nvr"; }
    int channelCount() const;
    unsigned features() const;

    // Faults and run-time changes (control port).
    std::atomic<bool> refusePassword{false};
    std::atomic<int> delayMs{0};
    std::atomic<bool> badHeader{false};
    std::atomic<bool> flood{false};
    std::atomic<int> replayFailStatus{0};
    // When it falls asleep, a running replay is ended with this status (a
    // stream end naming its channel) before its connection drops; 0: it
    // just drops.
    std::atomic<int> sleepEndsReplays{0};
    std::atomic<int> replayRefuseStatus{0};  // a replay's start refused with it (0: off)
    std::atomic<int> liveRefuseStatus{0};    // a live stream's open refused with it (0: off)
    std::atomic<int> streamLoginStatus{0};   // a stream connection's login refused with it (0: off)
    std::atomic<int> talkDelayMs{0};         // the talk-back answers (events 6-9) sent this late
    // Record downloads and their faults; the disk count of the disk check (-1: the configured one).
    DownloadModel download;
    std::atomic<int> diskCount{-1};
    int disks() const { return diskCount.load() >= 0 ? diskCount.load() : cfg_.disks; }
    // A running drive-away's end on the steady clock in ms (0: none runs).
    std::atomic<long long> driveAwayEndMs{0};
    // Stream faults: the next N video frames with bytes flipped inside, or
    // cut on the wire (the connection closes mid-frame); a jump of every later
    // time stamp; a share of video frames lost; a bandwidth cap.
    std::atomic<int> corruptFrames{0};
    std::atomic<int> truncateFrames{0};
    std::atomic<long long> timeJumpMs{0};
    std::atomic<int> lossPercent{0};
    std::atomic<int> bandwidthKbps{0};
    // Answer texts cut and followed by bytes that are no XML.
    std::atomic<bool> corruptAnswers{false};
    // GETs and SETs of given codes refused, garbled or not answered, and the
    // count of every GET and SET received (answer_faults.h).
    AnswerFaults answerFaults;
    // Account lock: after lockAfter refused logins in a row, logins are
    // answered -104 for lockMs (0: no lock).
    void setLockout(int after, int ms);
    void unlock();
    // The login status a correct or wrong proof gets now (0, -301 or -104).
    int loginStatus(bool proofOk);
    void setStates(const std::string &states);
    std::string states();
    void pauseStream(int channel, int stream, bool paused);
    bool streamPaused(int channel, int stream);
    bool setResolution(int channel, int stream, int width, int height, std::string &error);
    // The encoder settings of a stream now (its resolution may have changed).
    EncoderConfig encoderConfig(int channel, int stream);
    // Opens an encoder of each stream once: false when the codec or a size cannot be encoded.
    bool checkEncoders(std::string &error);
    void requestKeyFrame(int channel, int stream);
    bool takeKeyFrameRequest(int channel, int stream);
    void broadcastEvent(int code, const std::string &text);
    // An event sent to the control connections at the instant the next
    // control login's answer has gone out, before that connection's login
    // ends (login-event): armed once, sent once.
    void armLoginEvent(int code, const std::string &text);
    void controlLoginAnswered();
    // While on (login-stall), a control login waits before its answer, as at
    // a device that takes the connection and never answers the login; off
    // lets the waiting ones answer. False when the login's peer went
    // meanwhile (its connection fd was closed or dropped).
    void setLoginStall(bool on);
    bool waitLoginStall(int fd);
    // A further answer to a command already answered (an NVR's camera search
    // answers once per camera), sent on every control connection.
    void pushAnswer(int code, int status, const std::string &text);
    void dropAll();
    // The device falls asleep: its running replays end with
    // sleepEndsReplays (when set), then every connection drops.
    void fallAsleep();
    std::string statsJson();

    // Talk-back sink.
    void talkFrame(const orvalink::wire::TalkData &t);

    // Records.
    bool isRecordDay(const std::string &day) const;
    std::vector<Slice> slices(int channel) const;
    // The recordings from now on, for every channel (a device that records on
    // after its list was asked for): the control's record-schedule.
    void setSchedule(const std::string &text);
    bool noPermission(int channel) const { return cfg_.noPermission.count(channel) != 0; }

    // Parameter store.
    bool param(int code, std::string &out);
    // A write of the device's own (a SET or command it took): the store
    // rules below apply.
    void setParam(int code, const std::string &text);
    // The text as it stands, no rule applied (the control's set-param).
    void putParam(int code, const std::string &text);
    // Store rules (control store-as): from now on, whenever the device
    // writes group code, the first attribute attr it holds keeps value, as a
    // device that stores a value its own way (rounded, clamped) rather than
    // as it was sent. An empty value drops the rule; clearStoreRules drops
    // all of them.
    void setStoreRule(int code, const std::string &attr, const std::string &value);
    void clearStoreRules();
    void restoreFactory();

    // LAN search.
    orvalink::wire::Json netJson();
    // Changes needing the search answer's token and a proof of the password.
    bool modifyNet(const orvalink::wire::Json &req);
    bool restoreSearched(const orvalink::wire::Json &req);

    Counters counters;
    PowerModel power;
    PtzModel ptz;
    ClockModel clock;
    TitleModel titles;  // on-screen display titles (titles.h)
    UploadModel upload;
    std::map<int, std::string> paramStore();
    // A restart: every connection drops and the device takes none for restartMs.
    void restart();
    bool restarting() const;
    std::atomic<int> restartMs{300};
    const MediaSettings &media;
    Scheduler &scheduler;

    void registerConnection(const std::shared_ptr<Connection> &c);
    void unregisterConnection(const Connection *c);

private:
    void acceptLoop();
    bool proveChange(const orvalink::wire::Json &req, const std::string &what);

    DeviceConfig cfg_;
    mutable std::mutex scheduleM_;
    std::string scheduleNow_;  // scheduleM_; empty: the configured schedules
    int listenFd_ = -1;
    int port_ = 0;
    std::thread acceptThread_;
    std::atomic<bool> stopping_{false};

    mutable std::mutex m_;
    std::string states_;
    std::mutex stallMutex_;
    std::condition_variable stallCv_;
    bool loginStall_ = false;
    bool loginEventArmed_ = false;
    int loginEventCode_ = 0;
    std::string loginEventText_;
    std::set<std::pair<int, int>> paused_;
    std::map<std::pair<int, int>, StreamConfig> resolution_;
    std::set<std::pair<int, int>> keyRequests_;
    std::map<int, std::string> store_;
    std::map<int, std::map<std::string, std::string>> storeRules_;
    std::vector<std::weak_ptr<Connection>> conns_;
    std::string token_;
    NetConfig net_;  // what the search answer reports now

    std::atomic<long long> restartEndsMs_{0};  // steady clock, ms

    // Account lock.
    int lockAfter_ = 0, lockMs_ = 60000, refusedInARow_ = 0;
    std::chrono::steady_clock::time_point lockedUntil_{};

    // Talk sink state.
    int lastTalkSeq_ = -1;
    std::vector<int16_t> talkPcm_;
};

// One accepted connection of a device (control or stream), run on its own thread.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(Device &dev, int fd) : dev_(dev), fd_(fd) {}
    ~Connection();
    void run();
    bool send(uint16_t type, const std::string &json, uint32_t requestId = 0);
    bool sendRaw(const std::vector<uint8_t> &msg);
    void shutdown();
    bool isControl() const { return control_.load(); }
    int fd() const { return fd_; }
    // The channel text of the replay this connection carries (empty: none).
    void setReplayChannel(const std::string &ch);
    std::string replayChannel();

private:
    bool handshake(std::string &purpose);
    void controlLoop();
    void handleCommand(const orvalink::wire::Json &j, uint32_t requestId);
    bool searchFaulted(int code, uint32_t requestId);
    void answer(int code, int status, const std::string &text, uint32_t requestId);
    void talkAnswer(int code, const std::string &text);

    Device &dev_;
    int fd_;
    std::mutex writeMutex_;
    std::atomic<bool> control_{false};
    int channelArg_ = -1;
    std::mutex replayMutex_;
    std::string replayChannel_;
};

// Answer texts (shared by control connections and tests).
std::string xmlEscape(const std::string &s);
std::string attribute(const std::string &xml, const std::string &name);
std::string todayText(int offsetDays = 0);
// Seconds of the day "hhmmss" (240000 allowed); -1 when malformed.
int parseHms(const std::string &s);
std::vector<Slice> parseSchedule(const std::string &text);
std::string hms(int seconds);

// Serves one opened stream (live or replay) on a stream connection until the
// client stops it or the connection ends.
void runStream(Connection &conn, Device &dev, const orvalink::wire::Json &open, int channelArg);

}  // namespace devsim
