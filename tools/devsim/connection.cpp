// One accepted connection: the challenge, then a control session or one
// stream (live or replay).
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include <zlib.h>

#include "config_areas.h"
#include "devsim.h"
#include "remote_params.h"

namespace devsim {

using namespace orvalink::wire;

namespace {

// The configuration as a gzip stream (the compressed configuration file).
std::string gzipText(const std::string &text) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return text;
    std::string out(deflateBound(&z, text.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef *>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    const int r = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return r == Z_STREAM_END ? out : text;
}

int packed(int status, int code) {
    return static_cast<int>(((static_cast<uint32_t>(status) & 0xFF) << 24) | (code & 0xFFFFFF));
}

}  // namespace

Connection::~Connection() { closeFd(fd_); }

bool Connection::sendRaw(const std::vector<uint8_t> &msg) {
    std::lock_guard<std::mutex> l(writeMutex_);
    return sendAll(fd_, msg.data(), msg.size());
}

bool Connection::send(uint16_t type, const std::string &json, uint32_t requestId) {
    return sendRaw(buildMessage(type, requestId, json));
}

void Connection::shutdown() { shutdownFd(fd_); }

void Connection::setReplayChannel(const std::string &ch) {
    std::lock_guard<std::mutex> l(replayMutex_);
    replayChannel_ = ch;
}

std::string Connection::replayChannel() {
    std::lock_guard<std::mutex> l(replayMutex_);
    return replayChannel_;
}

bool Connection::handshake(std::string &purpose) {
    if (dev_.restarting()) return false;  // still booting: the connection just ends
    uint8_t nonce[kNonceSize];
    randomBytes(nonce, sizeof nonce);
    Json hello;
    hello.set("proto", 1)
        .set("nonce", toHex(nonce, sizeof nonce))
        .set("deviceId", dev_.config().id)
        .set("serial", dev_.config().serial)
        .set("model", dev_.config().model)
        .set("type", dev_.config().type);
    if (!send(HELLO, hello.dump())) return false;
    setRecvTimeout(fd_, 10000);
    Header h;
    std::vector<uint8_t> body;
    std::string error;
    if (!readMessage(fd_, kMaxControlBody, h, body, error) || h.type != LOGIN) {
        dev_.counters.badFrames++;
        return false;
    }
    Json login = Json::parse(body.data(), body.size());
    if (!login.valid()) {
        dev_.counters.badFrames++;
        return false;
    }
    purpose = login.getString("purpose", "control");
    channelArg_ = static_cast<int>(login.getInt("channelArg", -1));
    const std::string user = login.getString("user");
    if (dev_.power.state() != PowerModel::State::Awake) {
        // Asleep (or still waking): the low-power state, with the time it fell asleep.
        send(LOGIN_RESULT, Json().set("status", -304).set("sleepTime", dev_.power.sleptAt()).dump());
        setRecvTimeout(fd_, 0);
        return false;
    }
    if (purpose == "stream" && dev_.streamLoginStatus.load() != 0) {
        // A stream connection refused at its login for a reason of the
        // device's own (too many links, busy), whatever its credentials.
        send(LOGIN_RESULT, Json().set("status", dev_.streamLoginStatus.load()).dump());
        setRecvTimeout(fd_, 0);
        return false;
    }
    // A stalled device holds the control login's answer (login-stall).
    if (purpose == "control" && !dev_.waitLoginStall(fd_)) return false;
    const std::string expected = loginMac(dev_.config().password, nonce, sizeof nonce, dev_.config().user);
    const bool proofOk =
        !dev_.refusePassword && user == dev_.config().user && constantTimeEqual(login.getString("mac"), expected);
    const int status = dev_.loginStatus(proofOk);
    const bool ok = status == 0;
    Json result;
    result.set("status", status)
        .set("type", dev_.config().type)
        .set("channels", dev_.isNvr() ? dev_.channelCount() : (dev_.config().type == "multi" ? dev_.channelCount() : 0))
        .set("states", dev_.isNvr() ? dev_.states() : std::string())
        .set("features", static_cast<long long>(dev_.features()));
    // Counted before the answer goes: a client that has its answer finds
    // the login counted (counted after, a loaded devsim was read one short).
    if (purpose == "control") (ok ? dev_.counters.loginsOk : dev_.counters.loginsRefused)++;
    // A control connection takes the device's events as its answer goes, in
    // one hold of the writer: a client that has its login answer hears every
    // event sent after it (taken after, an event sent meanwhile on a loaded
    // devsim reached no one, and an NVR's channel count went unheard), and
    // none comes before the answer.
    const std::vector<uint8_t> answer = buildMessage(LOGIN_RESULT, 0, result.dump());
    {
        std::lock_guard<std::mutex> l(writeMutex_);
        if (ok && purpose == "control") control_ = true;
        sendAll(fd_, answer.data(), answer.size());
    }
    // The instant between the answer and the end of the login (tests: an
    // event sent here reaches a connection that takes events with its answer).
    if (ok && purpose == "control") dev_.controlLoginAnswered();
    setRecvTimeout(fd_, 0);
    return ok;
}

void Connection::run() {
    std::string purpose;
    if (handshake(purpose)) {
        if (purpose == "control") {
            control_ = true;
            dev_.counters.controlSessions++;
            controlLoop();
            dev_.counters.controlSessions--;
        } else {
            setRecvTimeout(fd_, 10000);
            Header h;
            std::vector<uint8_t> body;
            std::string error;
            if (readMessage(fd_, kMaxControlBody, h, body, error) && h.type == OPEN_STREAM) {
                setRecvTimeout(fd_, 0);
                Json open = Json::parse(body.data(), body.size());
                if (open.valid()) {
                    dev_.answerFaults.hear(body.data(), body.size());
                    dev_.counters.streamSessions++;
                    dev_.counters.streamsOpened++;  // every open since start, the ended ones too
                    dev_.power.streamOpened();
                    if (open.getString("kind") == "download")
                        runDownload(*this, dev_, open, channelArg_);
                    else
                        runStream(*this, dev_, open, channelArg_);
                    dev_.power.streamClosed();
                    dev_.counters.streamSessions--;
                }
            } else {
                dev_.counters.badFrames++;
            }
        }
    }
    dev_.unregisterConnection(this);
    shutdownFd(fd_);
}

void Connection::answer(int code, int status, const std::string &text, uint32_t requestId) {
    const int delay = dev_.delayMs.load();
    std::string shown = text;
    if (dev_.corruptAnswers.load()) {
        // A damaged answer: cut in the middle, then bytes that are no XML (and no UTF-8).
        shown = text.substr(0, text.size() / 2) + "\xff\xfe<&\x01";
    }
    std::string body = Json().set("packed", packed(status, code)).set("text", shown).dump();
    if (delay <= 0) {
        send(RESPONSE, body, requestId);
        return;
    }
    // A slow device still answers keep-alives while an answer is pending.
    std::weak_ptr<Connection> self = shared_from_this();
    dev_.scheduler.after(std::chrono::milliseconds(delay), [self, body, requestId] {
        if (auto c = self.lock()) c->send(RESPONSE, body, requestId);
    });
}

// A talk-back answer (an event), talk-delay late; one due after the
// connection ended is not sent.
void Connection::talkAnswer(int code, const std::string &text) {
    const std::string body = Json().set("code", code).set("text", text).dump();
    const int delay = dev_.talkDelayMs.load();
    if (delay <= 0) {
        send(EVENT, body);
        return;
    }
    std::weak_ptr<Connection> self = shared_from_this();
    dev_.scheduler.after(std::chrono::milliseconds(delay), [self, body] {
        if (auto c = self.lock()) c->send(EVENT, body);
    });
}

// The day and month searches (family "search", codes 3001, 3017 and 3016)
// under answer-fail: true when the fault answered (or left unanswered) the search.
bool Connection::searchFaulted(int code, uint32_t requestId) {
    dev_.answerFaults.count("search", code);
    switch (dev_.answerFaults.fault("search", code)) {
    case AnswerFaults::Refuse: answer(code, -1, AnswerFaults::refusalText(), requestId); return true;
    case AnswerFaults::Garble: answer(code, 0, AnswerFaults::garbledText(), requestId); return true;
    case AnswerFaults::Silent: return true;
    case AnswerFaults::None: break;
    }
    return false;
}

void Connection::handleCommand(const Json &j, uint32_t requestId) {
    dev_.counters.commands++;
    const std::string family = j.getString("family", "cmd");
    const int code = static_cast<int>(j.getInt("code", -1));
    const std::string text = j.getString("text");
    const int channel = static_cast<int>(j.getInt("channel", -1));
    const DeviceConfig &cfg = dev_.config();
    if (AnswerFaults::familyKnown(family)) {
        // A faulted GET or SET is not carried out: refused, answered with a
        // text that does not parse, or left unanswered.
        dev_.answerFaults.count(family, code);
        switch (dev_.answerFaults.fault(family, code)) {
        case AnswerFaults::Refuse: answer(code, -1, AnswerFaults::refusalText(), requestId); return;
        case AnswerFaults::Garble: answer(code, 0, AnswerFaults::garbledText(), requestId); return;
        case AnswerFaults::Silent: return;
        case AnswerFaults::None: break;
        }
    }
    if (family == "cmd" || family == "get") {
        // A command or GET code set to fail is refused; one set to stall is
        // neither answered nor carried out.
        if (const int fault = dev_.upload.commandFault(code)) {
            if (fault != UploadModel::kStall) answer(code, fault, "<RESPONSE_PARAM/>", requestId);
            return;
        }
    }
    std::string stored;
    // A remote-config camera's whole video configuration (the media area
    // adds the titles' overlay); a channel's overlay stays the titles'.
    if (cfg.remoteConfig && family == "get" && code == 501 && answerVideoConfig(dev_, text, channel, stored)) {
        answer(code, 0, stored, requestId);
        return;
    }
    if (TitleModel::handles(code) && family != "cmd") {
        std::string shown;
        const int status = dev_.titles.handle(code, family, text, channel, shown);
        if (status == 0 && code == 525 && family == "set" && cfg.remoteConfig) mergeMediaOverlay(dev_, text);
        answer(code, status, shown, requestId);
        return;
    }
    if (cfg.remoteConfig) {
        // The configuration areas answer their own commands first.
        const AreaCommand cmd{family, code, text, channel};
        int count = 0;
        const ConfigArea *const *areas = configAreas(count);
        for (int i = 0; i < count; ++i) {
            int status = 0;
            std::string shown;
            if (areas[i]->command(dev_, cmd, status, shown)) {
                answer(code, status, shown, requestId);
                return;
            }
        }
    }
    if (family == "set") {
        dev_.setParam(code, text);
        // A group written whole is what its GET answers from now on.
        if (const int get = getCodeOfSet(code)) dev_.setParam(get, text);
        answer(code, 0, "<RESPONSE_PARAM Result=\"0\"/>", requestId);
        return;
    }
    if (family == "iot" && (code == 1528 || code == 1529) && cfg.driveAwaySec > 0) {
        // Drive-away: 1528 starts (IotAlarmStart="1") or stops ("0") it; 1529
        // reports the whole seconds it still runs and the alarm length.
        const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now().time_since_epoch())
                                  .count();
        if (code == 1528) {
            const std::string start = attribute(text, "IotAlarmStart");
            if (start != "0" && start != "1") {
                answer(code, -1, "<RESPONSE_PARAM/>", requestId);
                return;
            }
            dev_.driveAwayEndMs = start == "1" ? now + cfg.driveAwaySec * 1000LL : 0;
            answer(code, 0, "<RESPONSE_PARAM Result=\"0\"/>", requestId);
            return;
        }
        const long long end = dev_.driveAwayEndMs.load();
        const long long remain = end > now ? (end - now + 999) / 1000 : 0;
        answer(code, 0,
               "<RESPONSE_PARAM IotRemainTime=\"" + std::to_string(remain) + "\" IotAlarmTime=\"" +
                   std::to_string(cfg.driveAwaySec) + "\"/>",
               requestId);
        return;
    }
    if (family == "hw" && code == 1206) {
        // Hardware default recovery in one step: the parameters as shipped.
        dev_.restoreFactory();
        answer(code, 0, "<RESPONSE_PARAM Result=\"0\"/>", requestId);
        return;
    }
    if (family == "get" || family == "iot" || family == "hw") {
        if (dev_.param(code, stored))
            answer(code, 0, stored, requestId);
        else
            answer(code, -1, "<RESPONSE_PARAM/>", requestId);
        return;
    }
    switch (code) {
    case 1096:  // recovery of a camera's parameters (plain and simple form)
    case 1801:
    case 1002:  // full recovery (factory settings)
    case 3022:  // recovery of an NVR's parameters
        dev_.restoreFactory();
        answer(code, 0, "<RESPONSE_PARAM Result=\"0\"/>", requestId);
        return;
    case 1100:  // hardware default values (after a full recovery)
        answer(code, 0, "<RESPONSE_PARAM Result=\"0\"/>", requestId);
        return;
    case 3010:  // restart of an NVR
        answer(code, 0, "<RESPONSE_PARAM Result=\"0\"/>", requestId);
        dev_.restart();
        return;
    case 1020: {
        std::string s = "dev_type=" + cfg.type + ";channels=" + std::to_string(dev_.channelCount());
        if (cfg.replaySec) s += ";replay_support_sec";
        if (cfg.alarmRecType) s += ";AlarmRecType_Set";
        if (cfg.battery) s += ";battery_powered";
        if (cfg.fourG) s += ";support_4g";
        // A client reached by address reads the PTZ control from this list.
        if (cfg.ptz) s += ";iot_ptz_control";
        if (cfg.driveAwaySec > 0) s += ";iot_drive_away";
        if (cfg.remoteConfig) s += ";" + remoteConfigTokens(cfg);
        answer(code, 0, "<RESPONSE_PARAM SystemConfigString=\"" + xmlEscape(s) + "\"/>", requestId);
        return;
    }
    case 1800: {
        std::string s = "talk_back";
        if (cfg.ptz) s += ",iot_ptz_control";
        if (cfg.replayDownload) s += ",iot_support_replay_down";
        answer(code, 0, "<RESPONSE_PARAM CapabilityV2List=\"" + xmlEscape(s) + "\"/>", requestId);
        return;
    }
    case 1019: {
        // SerialNo as before; with remote-config=1 also SerialNumber, which the
        // configuration's device information page reads. The client takes a
        // SerialNumber as the device's ID, so other tests' devices, whose IDs
        // differ from their serials, must not send it.
        const std::string serial = xmlEscape(cfg.serial.empty() ? cfg.id : cfg.serial);
        answer(code, 0,
               "<RESPONSE_PARAM SerialNo=\"" + serial + "\"" +
                   (cfg.remoteConfig ? " SerialNumber=\"" + serial + "\"" : std::string()) + "/>",
               requestId);
        return;
    }
    case 1030: answer(code, 0, deviceTypeAnswer(cfg), requestId); return;
    case 1012: {
        // The version answer: an NVR's SystemInfo, a camera's firmware texts
        // (version, family identifier, identify text of the cloud check).
        const std::string version = xmlEscape(dev_.upload.version());
        const std::string model = xmlEscape(dev_.upload.model());
        if (cfg.type == "nvr")
            answer(code, 0,
                   "<SystemInfo ProductModel=\"" + model + "\" SoftwareVersion=\"" + version + "\" Version=\"" + version +
                       "\"/>",
                   requestId);
        else
            answer(code, 0,
                   "<RESPONSE_PARAM Version=\"" + version + "\" KernelVersion=\"K-sim\" FileSystemVersion=\"" + version +
                       "\" FileSystemIdentify=\"" + xmlEscape(dev_.upload.fileSystemIdentify()) +
                       "\" DeviceIdentify=\"" + model + "\"/>",
                   requestId);
        return;
    }
    case 1005: {
        // Time="yyyyMMdd hh:mm:ss", the sender's wall-clock time: the device
        // clock takes it (its offset becomes what it differs from ours).
        const std::string t = attribute(text, "Time");
        tm when{};
        if (t.size() != 17 || !strptime(t.c_str(), "%Y%m%d %H:%M:%S", &when)) {
            answer(code, -1, "<RESPONSE_PARAM/>", requestId);
            return;
        }
        when.tm_isdst = -1;
        const long long ms = static_cast<long long>(mktime(&when)) * 1000;
        dev_.clock.setOffset(ms - static_cast<long long>(time(nullptr)) * 1000);
        dev_.setParam(1005, "<RESPONSE_PARAM Time=\"" + xmlEscape(t) + "\" TimeZone=\"" +
                                xmlEscape(attribute(text, "TimeZone")) + "\"/>");
        answer(code, 0, "<RESPONSE_PARAM Result=\"0\"/>", requestId);
        return;
    }
    case 1007:
        answer(code, 0, "<RESPONSE_PARAM Result=\"0\"/>", requestId);
        dev_.restart();
        return;
    case 3000:  // an NVR's system information (SystemInfo, as a real one answers)
        answer(code, 0,
               "<SystemInfo ChannelCount=\"" + std::to_string(dev_.channelCount()) + "\" DeviceId=\"" +
                   xmlEscape(cfg.id) + "\"/>",
               requestId);
        return;
    case 3500:
        answer(code, 0,
               "<RESPONSE_PARAM ChannelId=\"" + std::to_string(channel) +
                   "\" DiskNum=\"" + std::to_string(dev_.disks()) + "\" DiskSize=\"1000000\" DiskFree=\"500000\"/>",
               requestId);
        return;
    case 1021: {
        // Paged record files of one channel, 10 a page.
        const std::string start = attribute(text, "StartTime"), end = attribute(text, "EndTime");
        const int page = std::atoi(attribute(text, "Page").c_str());
        const int ch = channel >= 0 ? channel : (channelArg_ >= 0 ? channelArg_ : 0);
        if (start.size() < 8 || end.size() < 8 || page < 0) {
            answer(code, -1, "<RESPONSE_PARAM/>", requestId);
            return;
        }
        struct File {
            std::string path;
            int duration;
        };
        std::vector<File> files;
        // Days from start to end (at most 31).
        tm t{};
        t.tm_year = std::atoi(start.substr(0, 4).c_str()) - 1900;
        t.tm_mon = std::atoi(start.substr(4, 2).c_str()) - 1;
        t.tm_mday = std::atoi(start.substr(6, 2).c_str());
        t.tm_hour = 12;
        t.tm_isdst = -1;
        for (int i = 0; i < 31; ++i) {
            tm d = t;
            d.tm_mday += i;
            mktime(&d);
            char day[16];
            strftime(day, sizeof day, "%Y%m%d", &d);
            if (std::string(day) > end.substr(0, 8)) break;
            if (!dev_.isRecordDay(day)) continue;
            for (const Slice &s : dev_.slices(ch)) {
                if (s.type == 'C') continue;
                for (int f = s.start; f < s.end; f += 1800) {
                    const int e = std::min(s.end, f + 1800);
                    files.push_back(
                        {"/mnt/sd0/" + std::string(day) + "/" + hms(f) + "-" + hms(e) + "-" + s.type + ".h264", e - f});
                }
            }
        }
        std::string xml =
            "<RESPONSE_PARAM FileCount=\"" + std::to_string(files.size()) + "\" Page=\"" + std::to_string(page) + "\"";
        const size_t first = static_cast<size_t>(page) * 10;
        if (first >= files.size()) {
            answer(code, 0, xml + "/>", requestId);
            return;
        }
        xml += ">\n";
        for (size_t i = first; i < files.size() && i < first + 10; ++i)
            xml += "<File FilePath=\"" + xmlEscape(files[i].path) + "\" FileLength=\"" +
                   std::to_string(files[i].duration * 64000) + "\" FileDuration=\"" +
                   std::to_string(files[i].duration) + "\"/>\n";
        answer(code, 0, xml + "</RESPONSE_PARAM>", requestId);
        return;
    }
    default:
        if (dev_.param(code, stored))
            answer(code, 0, stored, requestId);
        else
            answer(code, -1, "<RESPONSE_PARAM/>", requestId);
    }
}

void Connection::controlLoop() {
    for (;;) {
        Header h;
        std::vector<uint8_t> body;
        std::string error;
        if (!readMessage(fd_, kMaxMediaBody, h, body, error)) return;
        if (h.type == TALK_DATA) {
            TalkData t;
            if (!decodeTalkData(body.data(), body.size(), t, error)) {
                dev_.counters.badFrames++;
                return;
            }
            dev_.talkFrame(t);
            continue;
        }
        if (body.size() > kMaxControlBody) {
            dev_.counters.badFrames++;
            return;
        }
        Json j = Json::parse(body.data(), body.size());
        if (!j.valid()) {
            dev_.counters.badFrames++;
            return;
        }
        if (h.type != PING) dev_.answerFaults.hear(body.data(), body.size());
        const DeviceConfig &cfg = dev_.config();
        switch (h.type) {
        case PING: send(PONG, "{}", h.requestId); break;
        case COMMAND: handleCommand(j, h.requestId); break;
        case PTZ: {
            dev_.counters.ptz++;
            PtzModel::Result r = dev_.ptz.apply(j.getString("text"));
            // corrupt-answers damages the PTZ answers as it does the command answers.
            if (!r.answer.empty() && dev_.corruptAnswers.load())
                r.answer = r.answer.substr(0, r.answer.size() / 2) + "\xff\xfe<&\x01";
            if (!r.answer.empty()) send(EVENT, Json().set("code", 21).set("text", r.answer).dump());
            break;
        }
        case TIME_SYNC:
            dev_.counters.timeSync++;
            dev_.clock.sync(j.getBool("enable"), static_cast<int>(j.getInt("maxError", 0)),
                            static_cast<int>(j.getInt("interval", 0)));
            break;
        case KEYFRAME:
            dev_.requestKeyFrame(static_cast<int>(j.getInt("channel", 0)), static_cast<int>(j.getInt("stream", 0)));
            break;
        case UPLOAD_BEGIN:
        case UPLOAD_DATA:
        case UPLOAD_END: {
            UploadModel::Hooks hooks;
            // The verdict on a firmware file comes after the device's check
            // time (or never while stalled); the restart follows it.
            const int verdictMs = dev_.upload.verdictDelay();
            const bool stalled = dev_.upload.verdictStall();
            const int configFault = dev_.upload.configFault();
            const int configVerdictMs = dev_.upload.configVerdictDelay();
            std::weak_ptr<Connection> self = shared_from_this();
            hooks.send = [this, self, verdictMs, stalled, configFault, configVerdictMs](const UploadModel::Status &st) {
                const bool config = st.kind == "config" || st.kind == "config-tgz";
                if (st.outcome && config && configFault == UploadModel::kStall) return;
                const int status = st.outcome && config && configFault < 0 ? configFault : st.status;
                const std::string body = Json()
                                             .set("kind", st.kind)
                                             .set("progress", st.progress)
                                             .set("status", status)
                                             .set("text", st.text)
                                             .set("outcome", st.outcome)
                                             .dump();
                if (st.outcome && st.kind == "firmware" && stalled) return;
                const int lateMs = !st.outcome ? 0 : st.kind == "firmware" ? verdictMs : config ? configVerdictMs : 0;
                if (lateMs > 0) {
                    dev_.scheduler.after(std::chrono::milliseconds(lateMs), [self, body] {
                        if (auto c = self.lock()) c->send(UPLOAD_STATUS, body);
                    });
                    return;
                }
                send(UPLOAD_STATUS, body);
            };
            hooks.setParam = [this](int code, const std::string &text) { dev_.setParam(code, text); };
            Device *dev = &dev_;
            hooks.restart = [dev, verdictMs, stalled] {
                if (stalled) return;
                dev->scheduler.after(std::chrono::milliseconds(200 + verdictMs), [dev] { dev->restart(); });
            };
            if (h.type == UPLOAD_BEGIN)
                dev_.upload.begin(j, hooks);
            else if (h.type == UPLOAD_DATA)
                dev_.upload.data(j, hooks);
            else {
                dev_.upload.end(hooks);
                dev_.counters.uploadsEnded++;
            }
            break;
        }
        case CONFIG_REQUEST: {
            const int fault = dev_.upload.configFault();
            if (fault == UploadModel::kStall) break;
            // The file answers its request by the request's ID.
            if (fault < 0) {
                send(CONFIG_FILE, Json().set("status", fault).dump(), h.requestId);
                break;
            }
            std::string xml = UploadModel::configXml(dev_.paramStore());
            if (j.getString("kind") == "config-tgz") xml = gzipText(xml);
            send(CONFIG_FILE,
                 Json()
                     .set("data", toHex(reinterpret_cast<const uint8_t *>(xml.data()), xml.size()))
                     .set("sha256", sha256Hex(xml.data(), xml.size()))
                     .dump(),
                 h.requestId);
            break;
        }
        case TALK_START:
            dev_.counters.talkStarts++;
            if (cfg.audio)
                talkAnswer(6, "audiotype=0,samplerate=8000,bits=16,channels=1,");
            else
                talkAnswer(7, "");
            break;
        case TALK_STOP:
            dev_.counters.talkStops++;
            talkAnswer(8, "");
            break;
        case REBOOT: dev_.restart(); return;
        case RESTORE: dev_.restoreFactory(); break;
        case SEARCH_DAY: {
            const int ch1 = static_cast<int>(j.getInt("channel", 0));
            const int chArg = static_cast<int>(j.getInt("channelArg", -1));
            const int ch = chArg >= 0 ? chArg : (ch1 > 0 ? ch1 - 1 : 0);
            const std::string day = j.getString("day");
            const bool sec = j.getBool("sec");
            const int code = sec ? 3017 : 3001;
            const std::string chText = std::to_string(chArg >= 0 ? chArg : ch1);
            if (searchFaulted(code, h.requestId)) break;
            if (dev_.noPermission(ch)) {
                answer(code, -12, "<RESPONSE_PARAM ChannelId=\"" + chText + "\" Time=\"" + xmlEscape(day) + "\"/>",
                       h.requestId);
                break;
            }
            const bool recorded = dev_.isRecordDay(day);
            const auto slices = dev_.slices(ch);
            if (sec) {
                std::string info;
                if (recorded)
                    for (const Slice &s : slices)
                        if (s.type != 'C') {
                            if (!info.empty()) info += ",";
                            info += hms(s.start) + "-" + hms(s.end) + "-" + s.type;
                        }
                answer(code, 0,
                       "<RESPONSE_PARAM ChannelId=\"" + chText + "\" Time=\"" + xmlEscape(day) + "\" TimeSliceInfo=\"" +
                           info + "\"/>",
                       h.requestId);
            } else {
                std::string map(1440, 'C');
                if (recorded)
                    for (const Slice &s : slices)
                        for (int m = s.start / 60; m < s.end / 60 && m < 1440; ++m)
                            map[static_cast<size_t>(m)] = s.type;
                answer(code, 0,
                       "<RESPONSE_PARAM ChannelId=\"" + chText + "\" Time=\"" + xmlEscape(day) + "\" Stream=\"" + map +
                           "\"/>",
                       h.requestId);
            }
            break;
        }
        case SEARCH_MONTH: {
            const int ch1 = static_cast<int>(j.getInt("channel", 0));
            const int chArg = static_cast<int>(j.getInt("channelArg", -1));
            const std::string month = j.getString("month");
            if (searchFaulted(3016, h.requestId)) break;
            if (month.size() != 6) {
                answer(3016, -1, "<RESPONSE_PARAM/>", h.requestId);
                break;
            }
            tm t{};
            t.tm_year = std::atoi(month.substr(0, 4).c_str()) - 1900;
            t.tm_mon = std::atoi(month.substr(4, 2).c_str()) - 1;
            std::string flags;
            for (int d = 1; d <= 31; ++d) {
                tm x = t;
                x.tm_mday = d;
                x.tm_hour = 12;
                x.tm_isdst = -1;
                mktime(&x);
                if (x.tm_mon != t.tm_mon) break;
                char day[16];
                strftime(day, sizeof day, "%Y%m%d", &x);
                flags += dev_.isRecordDay(day) ? '1' : '0';
            }
            answer(3016, 0,
                   "<RESPONSE_PARAM ChannelId=\"" + std::to_string(chArg >= 0 ? chArg : ch1) + "\" Time=\"" +
                       xmlEscape(month) + "\" RecordData=\"" + flags + "\"/>",
                   h.requestId);
            break;
        }
        default: break;
        }
    }
}

}  // namespace devsim
