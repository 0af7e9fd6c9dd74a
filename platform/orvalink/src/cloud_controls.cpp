// Devices by cloud ID: one control session per device (commands,
// configuration, searches, PTZ, talk-back), opened on first use through the
// relay directory, and the battery devices' wake and release requests.
#include "cloud_devices_internal.h"

namespace orvalink {
namespace cloud {
namespace detail {

namespace {

const char *kWakePath = "/kalmora-member-device/device/wake/low/power";
const char *kReleasePath = "/kalmora-member-device/device/release/low/power";
constexpr size_t kMaxPending = 256;
constexpr size_t kMaxAwaited = 64;

// ---- control sessions -----------------------------------------------------------

class ControlDevice;

class ControlListener : public SessionListener {
public:
    explicit ControlListener(std::weak_ptr<ControlDevice> dev) : dev_(std::move(dev)) {}
    void onDeviceEvent(int code, const std::string &text) override;
    void onDeviceMessage(int packed, const std::string &text) override;

private:
    std::weak_ptr<ControlDevice> dev_;
};

class ControlDevice : public std::enable_shared_from_this<ControlDevice> {
public:
    explicit ControlDevice(std::string base) : base_(std::move(base)) {}

    // Sends one control message now when logged in, else queues it until the
    // login. answerCode: the code the device's answer carries (0: none).
    int send(uint16_t type, std::vector<uint8_t> body, int answerCode, const std::string &key, bool mayQueue = true) {
        std::unique_lock<std::mutex> l(m_);
        if (closed_) return OL_ERR_STATE;
        if (session_ && session_->loggedIn() && pending_.empty()) {
            noteAnswer(answerCode, key);
            const int rc = session_->sendBinary(type, body);
            if (rc == OL_OK || !mayQueue) return rc;
            dropAnswer(answerCode);
        }
        if (!mayQueue) return OL_ERR_NOT_LOGGED_IN;
        if (pending_.size() >= kMaxPending) return OL_ERR_STATE;
        pending_.push_back(Pending{type, std::move(body), answerCode, key});
        if (!session_ && !resolving_) {
            resolving_ = true;
            auto self = shared_from_this();
            worker().post("resolve", 0, [self] { self->connect(); });
        }
        return OL_OK;
    }

    void onEvent(int code, const std::string &text) {
        if (code == OL_EVENT_LOGGED_IN) {
            std::lock_guard<std::mutex> l(m_);
            while (!pending_.empty() && session_) {
                Pending p = std::move(pending_.front());
                pending_.pop_front();
                noteAnswer(p.answerCode, p.key);
                if (session_->sendBinary(p.type, p.body) != OL_OK) {
                    dropAnswer(p.answerCode);
                    break;
                }
            }
            return;
        }
        if (code == OL_EVENT_REFUSED) {
            std::lock_guard<std::mutex> l(m_);
            if (!pending_.empty())
                logf(1, "cloud device %s: login refused; %zu requests dropped", base_.c_str(), pending_.size());
            pending_.clear();
            return;
        }
        if (code == OL_EVENT_PTZ_ANSWER) {
            // Preset lists, route summaries and locate settings name their
            // device as every other answer of the session does.
            const std::string t = "<DevId>" + base_ + "</DevId>" + text;
            deliverAux(OL_AUX_PTZ_ANSWER, t.c_str(), t.size() + 1);
        } else if (code == OL_EVENT_TALK_OPENED || code == OL_EVENT_TALK_OPEN_FAILED) {
            const OL_TALK_ANSWER t = talkAnswer(talkKey(), code == OL_EVENT_TALK_OPENED ? 0 : -1, text);
            deliverAux(OL_AUX_TALK_START, &t, sizeof t);
        } else if (code == OL_EVENT_TALK_CLOSED || code == OL_EVENT_TALK_CLOSE_FAILED) {
            const OL_TALK_ANSWER t = talkAnswer(talkKey(), code == OL_EVENT_TALK_CLOSED ? 0 : -1, std::string());
            deliverAux(OL_AUX_TALK_STOP, &t, sizeof t);
        }
    }

    void onMessage(int packed, const std::string &text) {
        const int code = OL_CODE_OF(packed);
        const int status = OL_STATUS_OF(packed);
        std::string key;
        {
            std::lock_guard<std::mutex> l(m_);
            auto it = awaited_.find(code);
            if (it != awaited_.end() && !it->second.empty()) {
                key = it->second.front();
                it->second.pop_front();
            }
        }
        if (key.empty()) key = base_;
        if (code == 3001) {
            const auto rec = answerRecord(key, status, xmlAttribute(text, "Stream"));
            deliverAux(OL_AUX_DAY_MINUTES, rec.data(), rec.size());
        } else if (code == 3017) {
            const auto rec = slicesRecord(key, status, xmlAttribute(text, "TimeSliceInfo"));
            deliverAux(OL_AUX_DAY_SLICES, rec.data(), rec.size());
        } else if (code == 3016) {
            const std::string month = xmlAttribute(text, "Time"), flags = xmlAttribute(text, "RecordData");
            const auto rec = answerRecord(key, status, status == 0 ? month + ":" + flags : std::string());
            deliverAux(OL_AUX_MONTH_RECORDS, rec.data(), rec.size());
        } else {
            // The device's status travels in the type as on the address
            // road: a refusal is never handed over as an answer that
            // succeeded.
            const std::string t = "<DevId>" + key + "</DevId>" + text;
            deliverAux(status != 0 ? OL_PACK_CODE(status, code) : code, t.c_str(), t.size() + 1);
        }
    }

    void setTalkKey(const std::string &k) {
        std::lock_guard<std::mutex> l(m_);
        talkKey_ = k;
    }

    // Ends the session; no event of it follows.
    void close() {
        std::shared_ptr<LoginSession> s;
        {
            std::lock_guard<std::mutex> l(m_);
            closed_ = true;
            pending_.clear();
            s = std::move(session_);
        }
        if (s) s->stop();
    }

private:
    struct Pending {
        uint16_t type;
        std::vector<uint8_t> body;
        int answerCode;
        std::string key;
    };

    void connect() {
        DirectoryEntry e;
        const int rc = directory().resolve(base_, e);
        std::shared_ptr<LoginSession> s;
        {
            std::lock_guard<std::mutex> l(m_);
            resolving_ = false;
            if (closed_) return;
            if (rc != 0) {
                if (!pending_.empty())
                    logf(1, "cloud device %s: not reachable; %zu requests dropped", base_.c_str(), pending_.size());
                pending_.clear();
                return;
            }
            s = std::make_shared<LoginSession>(e.ep, e.cred, -1, 0,
                                               std::make_shared<ControlListener>(shared_from_this()));
            session_ = s;
        }
        logf(2, "cloud device %s: control session to %s:%d", base_.c_str(), e.ep.host.c_str(), e.ep.port);
        s->start();
    }

    void noteAnswer(int code, const std::string &key) {
        if (code <= 0) return;
        auto &q = awaited_[code];
        q.push_back(key);
        while (q.size() > kMaxAwaited) q.pop_front();
    }
    void dropAnswer(int code) {
        if (code <= 0) return;
        auto &q = awaited_[code];
        if (!q.empty()) q.pop_back();
    }
    std::string talkKey() {
        std::lock_guard<std::mutex> l(m_);
        return talkKey_.empty() ? base_ : talkKey_;
    }

    const std::string base_;
    std::mutex m_;
    std::shared_ptr<LoginSession> session_;
    std::deque<Pending> pending_;
    std::map<int, std::deque<std::string>> awaited_;
    std::string talkKey_;
    bool resolving_ = false;
    bool closed_ = false;
};

void ControlListener::onDeviceEvent(int code, const std::string &text) {
    if (auto d = dev_.lock()) d->onEvent(code, text);
}
void ControlListener::onDeviceMessage(int packed, const std::string &text) {
    if (auto d = dev_.lock()) d->onMessage(packed, text);
}

std::mutex g_controlMutex;
std::map<std::string, std::shared_ptr<ControlDevice>> &controls() {
    static auto *m = new std::map<std::string, std::shared_ptr<ControlDevice>>;
    return *m;
}

std::shared_ptr<ControlDevice> controlFor(const std::string &base) {
    std::lock_guard<std::mutex> l(g_controlMutex);
    auto &c = controls()[base];
    if (!c) c = std::make_shared<ControlDevice>(base);
    return c;
}

void closeControls(const std::vector<std::string> *only) {
    std::vector<std::shared_ptr<ControlDevice>> list;
    {
        std::lock_guard<std::mutex> l(g_controlMutex);
        for (auto it = controls().begin(); it != controls().end();) {
            if (only && std::find(only->begin(), only->end(), it->first) == only->end()) {
                ++it;
                continue;
            }
            list.push_back(it->second);
            it = controls().erase(it);
        }
    }
    for (auto &c : list) c->close();
}

std::vector<uint8_t> bytes(const std::string &s) { return std::vector<uint8_t>(s.begin(), s.end()); }

int sendControl(const char *devId, int channelOverride, uint16_t type, const std::string &json, int answerCode) {
    Target t;
    if (!parseTarget(devId, channelOverride, t)) return OL_ERR_ARG;
    return controlFor(t.base)->send(type, bytes(json), answerCode, t.key);
}

int sendCommand(const char *devId, int channel0, const char *family, int code, const char *text) {
    if (code < 0 || code > 0xFFFFFF) return OL_ERR_ARG;
    Target t;
    if (!parseTarget(devId, channel0, t)) return OL_ERR_ARG;
    Json j;
    j.set("family", family).set("code", code).set("arg", 0).set("channel", t.channel);
    j.set("text", text ? text : "");
    return controlFor(t.base)->send(COMMAND, bytes(j.dump()), code, t.key);
}

int lowPowerRequest(const char *devId, const char *path, const char *what) {
    Target t;
    if (!parseTarget(devId, -1, t)) return OL_ERR_ARG;
    for (char c : t.base)
        if (!std::isdigit(static_cast<unsigned char>(c))) return OL_ERR_ARG;
    const std::string body = "{\"devIds\":[" + t.base + "]}";
    const std::string p = path, base = t.base, w = what;
    worker().post("lowpower", 0, [p, body, base, w] {
        HttpAnswer a;
        const int rc = cloudRequest(OL_HTTP_POST, OL_MODE_BUSINESS, p, body, a);
        logf(2, "cloud %s of device %s: %d (HTTP %ld)", w.c_str(), base.c_str(), rc, a.status);
    });
    return OL_OK;
}

}  // namespace

void closeControlsOf(const std::vector<std::string> *bases) { closeControls(bases); }

int controlSend(const std::string &base, uint16_t type, const std::string &json, const std::string &key) {
    return controlFor(base)->send(type, bytes(json), 0, key);
}

}  // namespace detail
}  // namespace cloud
}  // namespace orvalink

using namespace orvalink;
using namespace orvalink::cloud;
using namespace orvalink::cloud::detail;

extern "C" {

int OL_SearchDayRecords(const char *devId, const char *day) {
    Target t;
    if (!parseTarget(devId, -1, t) || !digits(day, 8)) return OL_ERR_ARG;
    return controlFor(t.base)->send(
        SEARCH_DAY,
        bytes(Json().set("channel", t.channel + 1).set("channelArg", -1).set("day", day).set("sec", false).dump()),
        3001, t.key);
}

int OL_SearchDayRecordsSec(const char *devId, const char *day) {
    Target t;
    if (!parseTarget(devId, -1, t) || !digits(day, 8)) return OL_ERR_ARG;
    return controlFor(t.base)->send(
        SEARCH_DAY,
        bytes(Json().set("channel", t.channel + 1).set("channelArg", -1).set("day", day).set("sec", true).dump()), 3017,
        t.key);
}

int OL_SearchMonthRecords(const char *devId, const char *month) {
    Target t;
    if (!parseTarget(devId, -1, t) || !(digits(month, 6) || digits(month, 8))) return OL_ERR_ARG;
    return controlFor(t.base)->send(
        SEARCH_MONTH,
        bytes(Json().set("channel", t.channel + 1).set("channelArg", -1).set("month", std::string(month, 6)).dump()),
        3016, t.key);
}

int OL_SendCommand(const char *devId, int code, const char *text) { return sendCommand(devId, -1, "cmd", code, text); }

int OL_SendCommandByChannel(const char *devId, int code, const char *text, int channel0) {
    return sendCommand(devId, channel0, "cmd", code, text);
}

int OL_SendIotCommand(const char *devId, int code, const char *data) {
    return sendCommand(devId, -1, "iot", code, data);
}

int OL_SendIotCommandByChannel(const char *devId, int code, const char *data, int channel0) {
    return sendCommand(devId, channel0, "iot", code, data);
}

int OL_GetConfig(const char *devId, int code, const char *request, int channel0) {
    return sendCommand(devId, channel0, "get", code, request);
}

int OL_SetConfig(const char *devId, int code, const char *xml, int channel0) {
    return sendCommand(devId, channel0, "set", code, xml);
}

int OL_SendPTZXml(const char *devId, const char *text) {
    if (!text || std::strlen(text) > 511) return OL_ERR_ARG;
    return sendControl(devId, -1, PTZ, Json().set("text", text).dump(), 0);
}

int OL_SendPTZXmlByChannel(const char *devId, const char *text, int channel0) {
    if (!text || std::strlen(text) > 511) return OL_ERR_ARG;
    Target t;
    if (!parseTarget(devId, channel0, t)) return OL_ERR_ARG;
    return controlFor(t.base)->send(PTZ, bytes(Json().set("text", text).set("channel", t.channel).dump()), 0, t.key);
}

int OL_StartSpeak(const char *devId, int arg) {
    Target t;
    if (!parseTarget(devId, -1, t)) return OL_ERR_ARG;
    auto c = controlFor(t.base);
    c->setTalkKey(t.key);
    return c->send(TALK_START, bytes(Json().set("arg", arg).set("channel", t.channel).dump()), 0, t.key);
}

int OL_StopSpeak(const char *devId, int arg) {
    Target t;
    if (!parseTarget(devId, -1, t)) return OL_ERR_ARG;
    return controlFor(t.base)->send(TALK_STOP, bytes(Json().set("arg", arg).set("channel", t.channel).dump()), 0,
                                    t.key);
}

int OL_SendTalkData(const char *devId, OL_TALK_FRAME frame) {
    Target t;
    if (!parseTarget(devId, -1, t) || frame.length < 0 || frame.length > 65536 || (frame.length > 0 && !frame.data))
        return OL_ERR_ARG;
    TalkData d;
    d.sequence = frame.sequence;
    d.timeStamp = frame.timeStamp;
    d.sequence16 = frame.sequence16;
    d.payload = frame.data;
    d.payloadLength = static_cast<uint32_t>(frame.length);
    // Talk data is live: it is never queued for a later login.
    return controlFor(t.base)->send(TALK_DATA, encodeTalkBody(d), 0, t.key, false);
}

int OL_WakeLowPowerDevice(const char *devId) { return lowPowerRequest(devId, kWakePath, "wake"); }

int OL_ReleaseLowPowerDevice(const char *devId) { return lowPowerRequest(devId, kReleasePath, "release"); }

}  // extern "C"
