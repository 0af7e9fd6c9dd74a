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
constexpr size_t kMaxAwaited = 256;
// What names a request's identity behind an answer's text.
const char *const kIdentityMark = "RequestId=";

using Clock = std::chrono::steady_clock;

// Every control request's identity: the layer's own, given when the call
// takes the request (sent at once or queued for the login), never 0, and
// unlike the wire's request ID the same whichever way it leaves.
std::atomic<uint32_t> g_lastIdentity{0};
uint32_t newIdentity() {
    uint32_t id;
    do {
        id = g_lastIdentity.fetch_add(1) + 1;
    } while (id == 0);
    return id;
}

// The identity of the calling thread's last public control call
// (OL_LastControlId).
thread_local uint32_t t_lastControlId = 0;

// The clock of the control sessions' deadlines: a thread of its own, so that
// no cloud request the HTTP worker runs holds a time-out back, and a logout
// that empties the HTTP worker's queue leaves the deadlines armed.
Worker &deadlines() {
    static Worker *w = new Worker;
    return *w;
}

// ---- control sessions -----------------------------------------------------------

class ControlDevice;

class ControlListener : public SessionListener {
public:
    explicit ControlListener(std::weak_ptr<ControlDevice> dev) : dev_(std::move(dev)) {}
    void onDeviceEvent(int code, const std::string &text) override;
    void onDeviceMessage(int packed, const std::string &text) override { onDeviceAnswer(0, packed, text); }
    void onDeviceAnswer(uint32_t requestId, int packed, const std::string &text) override;
    std::chrono::steady_clock::time_point heldUntil() override;

private:
    std::weak_ptr<ControlDevice> dev_;
};

// A request's answer is taken by the request ID the device echoes, never by
// its code: a request the device leaves unanswered shifts nothing. Every
// request that expects an answer gets one: the device's, or a failure of
// its own code once it is dropped (login refused, device not reached,
// connection lost, session closed) or its time passed (queued or sent).
class ControlDevice : public std::enable_shared_from_this<ControlDevice> {
public:
    explicit ControlDevice(std::string base) : base_(std::move(base)) {}

    // Sends one control message now when logged in, else queues it until the
    // login. answerCode: the code the device's answer carries (0: none).
    // identity, when given, gets the request's identity once it is taken (0
    // when it is not).
    int send(uint16_t type, std::vector<uint8_t> body, int answerCode, const std::string &key, bool mayQueue = true,
             uint32_t *identity = nullptr) {
        Failures failed;
        const uint32_t control = newIdentity();
        Outgoing out;
        int rc;
        {
            std::lock_guard<std::mutex> l(m_);
            rc = take(type, std::move(body), answerCode, key, mayQueue, Talk::None, control, out, failed);
        }
        if (out.session) {
            if (auto &gap = sendGapForTest()) gap();
            rc = transmit(std::move(out));
        }
        if (identity) *identity = rc == OL_OK ? control : 0;
        deliver(failed);
        return rc;
    }

    // A talk-back start or stop. Their answers (the device's events 6 or 7,
    // 8 or 9) name no request, so one of each kind at a time is out to the
    // device: a second is refused (OL_ERR_STATE) until the first is answered,
    // dropped unsent, or the session ends (its answer goes with it). A start
    // the caller gave up on is thus never confirmed by the late answer it gets.
    // One sent and left unanswered past talk.answer_ms has the session log in
    // again (heldUntil): its caller hears it failed ("no answer"), and the
    // next goes out on the new connection.
    int sendTalk(bool start, std::vector<uint8_t> body, const std::string &key, uint32_t *identity) {
        Failures failed;
        const uint32_t control = newIdentity();
        Outgoing out;
        int rc;
        {
            std::lock_guard<std::mutex> l(m_);
            if (closed_) {
                rc = OL_ERR_STATE;
            } else if (start ? talkStartOut_ : talkStopOut_) {
                logf(1, "cloud device %s: the device has not answered the last talk-back %s yet", base_.c_str(),
                     start ? "start" : "stop");
                rc = OL_ERR_STATE;
            } else {
                talkKey_ = key;
                const Talk kind = start ? Talk::Start : Talk::Stop;
                (start ? talkStartBy_ : talkStopBy_) = Clock::time_point::max();  // set once it leaves
                rc = take(start ? TALK_START : TALK_STOP, std::move(body), 0, key, true, kind, control, out, failed);
                if (rc == OL_OK) (start ? talkStartOut_ : talkStopOut_) = true;
            }
        }
        if (out.session) rc = transmit(std::move(out));
        if (identity) *identity = rc == OL_OK ? control : 0;
        deliver(failed);
        return rc;
    }

    void onEvent(int code, const std::string &text) {
        if (code == OL_EVENT_LOGGED_IN) {
            // The queue leaves in order, one request at a time, each sent
            // with m_ let go; what callers add meanwhile joins the queue's end.
            Failures failed;
            for (;;) {
                Outgoing out;
                Clock::time_point queuedUntil;
                {
                    std::lock_guard<std::mutex> l(m_);
                    if (pending_.empty() || !session_ || closed_) {
                        flushing_ = false;
                        break;
                    }
                    Pending p = std::move(pending_.front());
                    pending_.pop_front();
                    flushing_ = true;
                    queuedUntil = p.deadline;
                    out = outgoing(p.type, std::move(p.body), p.answerCode, p.key, p.talk, p.control, true,
                                   session_->connection(), failed);
                }
                if (out.session->sendBinaryWithId(out.type, out.body, out.id, out.connection) == OL_OK) continue;
                std::lock_guard<std::mutex> l(m_);
                flushing_ = false;
                // Kept for the next login, at the head of the queue (unless
                // the connection's end answered it meanwhile).
                auto it = awaited_.find(out.id);
                if (it != awaited_.end()) {
                    awaited_.erase(it);
                    if (out.talk != Talk::None)
                        (out.talk == Talk::Start ? talkStartBy_ : talkStopBy_) = Clock::time_point::max();
                    pending_.push_front(Pending{out.talk, out.type, std::move(out.body), out.answerCode, out.key,
                                               out.control, queuedUntil});
                }
                break;
            }
            deliver(failed);
            return;
        }
        if (code == OL_EVENT_REFUSED || code == OL_EVENT_OFFLINE) {
            // Refused: nothing queued will be sent. Lost or not reached: no
            // answer of the connection comes any more, and what is queued
            // waits for a device that is away.
            Failures failed;
            bool startExpired = false, stopExpired = false;
            std::string key;
            {
                std::lock_guard<std::mutex> l(m_);
                // A login refused because the device sleeps keeps the
                // device's own status (-304): its callers wake it and ask again.
                const int status = code != OL_EVENT_REFUSED ? OL_ERR_UNREACHABLE
                                   : text == "-304"         ? -304
                                                            : OL_ERR_REFUSED;
                // A talk request past its time, which the session logged in
                // again for: its caller hears it failed.
                const Clock::time_point now = Clock::now();
                startExpired = talkStartOut_ && talkStartBy_ <= now;
                stopExpired = talkStopOut_ && talkStopBy_ <= now;
                key = talkKey_.empty() ? base_ : talkKey_;
                talkStartOut_ = talkStopOut_ = false;
                if (!pending_.empty() || !awaited_.empty())
                    logf(1, "cloud device %s: %s; %zu queued and %zu sent requests fail", base_.c_str(),
                         code == OL_EVENT_REFUSED ? "login refused" : "connection down", pending_.size(),
                         awaited_.size());
                failAll(status, failed);
            }
            if (startExpired) {
                const OL_TALK_ANSWER t = talkAnswer(key, -1, std::string());
                deliverAux(OL_AUX_TALK_START, &t, sizeof t);
            }
            if (stopExpired) {
                const OL_TALK_ANSWER t = talkAnswer(key, -1, std::string());
                deliverAux(OL_AUX_TALK_STOP, &t, sizeof t);
            }
            deliver(failed);
            return;
        }
        if (code == OL_EVENT_PTZ_ANSWER) {
            // Preset lists, route summaries and locate settings name their
            // device as every other answer of the session does.
            const std::string t = "<DevId>" + base_ + "</DevId>" + text;
            deliverAux(OL_AUX_PTZ_ANSWER, t.c_str(), t.size() + 1);
        } else if (code == OL_EVENT_TALK_OPENED || code == OL_EVENT_TALK_OPEN_FAILED) {
            talkAnswered(true);
            const OL_TALK_ANSWER t = talkAnswer(talkKey(), code == OL_EVENT_TALK_OPENED ? 0 : -1, text);
            deliverAux(OL_AUX_TALK_START, &t, sizeof t);
        } else if (code == OL_EVENT_TALK_CLOSED || code == OL_EVENT_TALK_CLOSE_FAILED) {
            talkAnswered(false);
            const OL_TALK_ANSWER t = talkAnswer(talkKey(), code == OL_EVENT_TALK_CLOSED ? 0 : -1, std::string());
            deliverAux(OL_AUX_TALK_STOP, &t, sizeof t);
        }
    }

    void onAnswer(uint32_t requestId, int packed, const std::string &text) {
        const int code = OL_CODE_OF(packed);
        const int status = OL_STATUS_OF(packed);
        std::string key;
        uint32_t control = 0;
        {
            std::lock_guard<std::mutex> l(m_);
            auto it = requestId != 0 ? awaited_.find(requestId) : oldestOfCode(code);
            if (it != awaited_.end()) {
                key = it->second.key;
                control = it->second.control;
                awaited_.erase(it);
            } else if (requestId != 0) {
                // Its request was answered already (as timed out, or dropped).
                logf(2, "cloud device %s: answer %d to request %u that is no longer awaited; dropped", base_.c_str(),
                     code, requestId);
                return;
            }
        }
        if (key.empty()) key = base_;
        deliverAnswer(code, status, key, text, control);
    }

    // Ends the session; no event of it follows. What it still owed is
    // answered as failed.
    void close() {
        std::shared_ptr<LoginSession> s;
        Failures failed;
        {
            std::lock_guard<std::mutex> l(m_);
            closed_ = true;
            failAll(OL_ERR_STATE, failed);
            s = std::move(session_);
        }
        if (s) s->stop();
        deliver(failed);
    }

    // Answers what passed its deadline as timed out; arms the next one.
    void expire() {
        Failures failed;
        {
            std::lock_guard<std::mutex> l(m_);
            armed_ = Clock::time_point::max();
            const Clock::time_point now = Clock::now();
            Clock::time_point next = Clock::time_point::max();
            for (auto it = pending_.begin(); it != pending_.end();) {
                if (it->deadline <= now) {
                    fail(it->answerCode, it->key, it->control, OL_ERR_TIMEOUT, failed);
                    droppedUnsent(*it);
                    it = pending_.erase(it);
                } else {
                    next = std::min(next, it->deadline);
                    ++it;
                }
            }
            for (auto it = awaited_.begin(); it != awaited_.end();) {
                if (it->second.deadline <= now) {
                    fail(it->second.code, it->second.key, it->second.control, OL_ERR_TIMEOUT, failed);
                    it = awaited_.erase(it);
                } else {
                    next = std::min(next, it->second.deadline);
                    ++it;
                }
            }
            if (!failed.empty())
                logf(1, "cloud device %s: %zu requests unanswered in time", base_.c_str(), failed.size());
            if (next != Clock::time_point::max() && !closed_) arm(next);
        }
        deliver(failed);
    }

private:
    // A request's part in the talk-back: none, a start or a stop.
    enum class Talk { None, Start, Stop };
    struct Pending {
        Talk talk;
        uint16_t type;
        std::vector<uint8_t> body;
        int answerCode;
        std::string key;
        uint32_t control;  // the request's identity
        Clock::time_point deadline;
    };
    struct Awaited {
        int code;
        std::string key;
        uint32_t control;
        Clock::time_point deadline;
    };
    struct Failure {
        int code;
        std::string key;
        uint32_t control;
        int status;
    };
    using Failures = std::vector<Failure>;
    // A request that leaves now: awaited under m_ before it leaves (an
    // answer that comes at once finds it), then sent with m_ let go, so that
    // a slow send stalls neither the session's thread (every answer and
    // event of the session, and its check of the talk deadlines, take m_)
    // nor the other callers.
    struct Outgoing {
        std::shared_ptr<LoginSession> session;
        uint16_t type = 0;
        std::vector<uint8_t> body;
        int answerCode = 0;
        std::string key;
        Talk talk = Talk::None;
        uint32_t control = 0;
        uint32_t id = 0;  // the wire's request ID
        bool mayQueue = true;
        // The session's connection it was awaited on: it leaves on that one
        // only. Once that is lost the loss has told its caller it failed,
        // and sent on the next one its answer would be nobody's.
        uint64_t connection = 0;
    };

    static Clock::duration answerTime() { return std::chrono::milliseconds(settings().controlAnswerMs.load()); }

    // Lets a request leave now when logged in (out: for transmit(), once m_
    // is let go), else queues it until the login (when mayQueue). Called
    // with m_ held.
    int take(uint16_t type, std::vector<uint8_t> body, int answerCode, const std::string &key, bool mayQueue,
             Talk talk, uint32_t control, Outgoing &out, Failures &failed) {
        if (closed_) return OL_ERR_STATE;
        if (session_ && pending_.empty() && !flushing_) {
            if (const uint64_t connection = session_->connection()) {
                out = outgoing(type, std::move(body), answerCode, key, talk, control, mayQueue, connection, failed);
                return OL_OK;
            }
        }
        if (!mayQueue) return OL_ERR_NOT_LOGGED_IN;
        return queue(type, std::move(body), answerCode, key, talk, control, Clock::now() + answerTime());
    }

    // A request about to leave on the session: awaited from now. Called
    // with m_ held.
    Outgoing outgoing(uint16_t type, std::vector<uint8_t> body, int answerCode, const std::string &key, Talk talk,
                      uint32_t control, bool mayQueue, uint64_t connection, Failures &failed) {
        Outgoing out;
        out.connection = connection;
        out.session = session_;
        out.type = type;
        out.body = std::move(body);
        out.answerCode = answerCode;
        out.key = key;
        out.talk = talk;
        out.control = control;
        out.id = LoginSession::newRequestId();
        out.mayQueue = mayQueue;
        talkSent(talk);
        // Talk data has no answer: held as a request, a talk's frames took
        // the places of the bound, and the requests that await an answer
        // were ended as timed out to make way.
        if (type == TALK_DATA) return out;
        const Clock::time_point deadline = Clock::now() + answerTime();
        await(out.id, answerCode, key, control, deadline, failed);
        arm(deadline);
        return out;
    }

    // Sends what take() let leave; m_ is not held. One that could not leave
    // is queued for the next login when it may be, else fails.
    int transmit(Outgoing out) {
        const int rc = out.session->sendBinaryWithId(out.type, out.body, out.id, out.connection);
        if (rc == OL_OK) return OL_OK;
        std::lock_guard<std::mutex> l(m_);
        auto it = awaited_.find(out.id);
        if (it == awaited_.end()) {
            // The connection's end (or the session's) answered it meanwhile:
            // a request that expects an answer was told it failed.
            return out.answerCode > 0 ? OL_OK : rc;
        }
        awaited_.erase(it);
        int result = rc;
        if (out.mayQueue && !closed_)
            result = queue(out.type, std::move(out.body), out.answerCode, out.key, out.talk, out.control,
                           Clock::now() + answerTime());
        if (out.talk != Talk::None) {
            if (result == OL_OK)
                (out.talk == Talk::Start ? talkStartBy_ : talkStopBy_) = Clock::time_point::max();
            else
                (out.talk == Talk::Start ? talkStartOut_ : talkStopOut_) = false;
        }
        return result;
    }

    int queue(uint16_t type, std::vector<uint8_t> body, int answerCode, const std::string &key, Talk talk,
              uint32_t control, Clock::time_point deadline) {
        if (pending_.size() >= kMaxPending) {
            logf(1, "cloud device %s: %zu requests wait to be sent already; one more is not taken", base_.c_str(),
                 pending_.size());
            return OL_ERR_QUEUE_FULL;
        }
        pending_.push_back(Pending{talk, type, std::move(body), answerCode, key, control, deadline});
        arm(deadline);
        if (!session_ && !resolving_) {
            resolving_ = true;
            auto self = shared_from_this();
            worker().post("resolve", 0, [self] { self->connect(); });
        }
        return OL_OK;
    }

    void connect() {
        DirectoryEntry e;
        const int rc = directory().resolve(base_, e);
        std::shared_ptr<LoginSession> s;
        Failures failed;
        {
            std::lock_guard<std::mutex> l(m_);
            resolving_ = false;
            if (closed_) return;
            if (rc != 0) {
                if (!pending_.empty())
                    logf(1, "cloud device %s: not reachable; %zu requests fail", base_.c_str(), pending_.size());
                for (const Pending &p : pending_) {
                    fail(p.answerCode, p.key, p.control, OL_ERR_UNREACHABLE, failed);
                    droppedUnsent(p);
                }
                pending_.clear();
            } else {
                s = std::make_shared<LoginSession>(e.ep, e.cred, -1, 0,
                                                   std::make_shared<ControlListener>(shared_from_this()));
                session_ = s;
            }
        }
        deliver(failed);
        if (!s) return;
        logf(2, "cloud device %s: control session to %s:%d", base_.c_str(), e.ep.host.c_str(), e.ep.port);
        s->start();
    }

    // Notes a sent request; the oldest awaited one makes way past the bound.
    void await(uint32_t id, int code, const std::string &key, uint32_t control, Clock::time_point deadline,
               Failures &failed) {
        while (awaited_.size() >= kMaxAwaited) {
            auto oldest = awaited_.begin();
            for (auto it = awaited_.begin(); it != awaited_.end(); ++it)
                if (it->second.deadline < oldest->second.deadline) oldest = it;
            fail(oldest->second.code, oldest->second.key, oldest->second.control, OL_ERR_TIMEOUT, failed);
            awaited_.erase(oldest);
        }
        awaited_[id] = Awaited{code, key, control, deadline};
    }

    // For a device that echoes no request ID: the oldest awaited request of
    // that code.
    std::map<uint32_t, Awaited>::iterator oldestOfCode(int code) {
        auto found = awaited_.end();
        for (auto it = awaited_.begin(); it != awaited_.end(); ++it)
            if (it->second.code == code && (found == awaited_.end() || it->second.deadline < found->second.deadline))
                found = it;
        return found;
    }

    // A talk-back request that never left answers nothing: the next of its
    // kind may go.
    void droppedUnsent(const Pending &p) {
        if (p.talk == Talk::Start) talkStartOut_ = false;
        if (p.talk == Talk::Stop) talkStopOut_ = false;
    }

    // A talk request left: its answer is awaited for talk.answer_ms.
    // Called with m_ held.
    void talkSent(Talk talk) {
        if (talk == Talk::None) return;
        (talk == Talk::Start ? talkStartBy_ : talkStopBy_) =
            Clock::now() + std::chrono::milliseconds(settings().talkAnswerMs.load());
    }

public:
    // The earliest time a talk request sent must be answered by (max: none).
    Clock::time_point talkHeldUntil() {
        std::lock_guard<std::mutex> l(m_);
        Clock::time_point t = Clock::time_point::max();
        if (talkStartOut_) t = std::min(t, talkStartBy_);
        if (talkStopOut_) t = std::min(t, talkStopBy_);
        return t;
    }

private:
    void talkAnswered(bool start) {
        std::lock_guard<std::mutex> l(m_);
        (start ? talkStartOut_ : talkStopOut_) = false;
    }

    void failAll(int status, Failures &failed) {
        talkStartOut_ = talkStopOut_ = false;
        for (const Pending &p : pending_) fail(p.answerCode, p.key, p.control, status, failed);
        for (const auto &a : awaited_) fail(a.second.code, a.second.key, a.second.control, status, failed);
        pending_.clear();
        awaited_.clear();
    }

    static void fail(int code, const std::string &key, uint32_t control, int status, Failures &failed) {
        if (code > 0) failed.push_back(Failure{code, key, control, status});
    }

    void deliver(const Failures &failed) {
        for (const Failure &f : failed) deliverAnswer(f.code, f.status, f.key, std::string(), f.control);
    }

    // Posts the clock's call for a deadline earlier than the one armed.
    void arm(Clock::time_point deadline) {
        if (deadline >= armed_) return;
        armed_ = deadline;
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count() + 1;
        std::weak_ptr<ControlDevice> self = shared_from_this();
        deadlines().post("control", static_cast<int>(std::max<long long>(0, wait)), [self] {
            if (auto d = self.lock()) d->expire();
        });
    }

    // control: the identity of the request answered (0: none known). The
    // search records have a fixed form and carry none.
    void deliverAnswer(int code, int status, const std::string &key, const std::string &text, uint32_t control) {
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
            // succeeded. The request's identity follows the text's NUL
            // (see orvalink_cloud.h), where a reader of the text stops.
            std::string t = "<DevId>" + key + "</DevId>" + text;
            if (control) {
                t.push_back('\0');
                t += kIdentityMark + std::to_string(control);
            }
            deliverAux(status != 0 ? OL_PACK_CODE(status, code) : code, t.c_str(), t.size() + 1);
        }
    }

    std::string talkKey() {
        std::lock_guard<std::mutex> l(m_);
        return talkKey_.empty() ? base_ : talkKey_;
    }

    const std::string base_;
    std::mutex m_;
    std::shared_ptr<LoginSession> session_;
    std::deque<Pending> pending_;
    std::map<uint32_t, Awaited> awaited_;
    Clock::time_point armed_ = Clock::time_point::max();
    std::string talkKey_;
    // A talk-back start or stop awaits the device's answer.
    bool talkStartOut_ = false;
    bool talkStopOut_ = false;
    // When each, once sent, is given up on (max: queued, or none out).
    Clock::time_point talkStartBy_ = Clock::time_point::max();
    Clock::time_point talkStopBy_ = Clock::time_point::max();
    bool resolving_ = false;
    // The queue is being sent after a login: what is taken meanwhile queues
    // behind it.
    bool flushing_ = false;
    bool closed_ = false;
};

void ControlListener::onDeviceEvent(int code, const std::string &text) {
    if (auto d = dev_.lock()) d->onEvent(code, text);
}
void ControlListener::onDeviceAnswer(uint32_t requestId, int packed, const std::string &text) {
    if (auto d = dev_.lock()) d->onAnswer(requestId, packed, text);
}
std::chrono::steady_clock::time_point ControlListener::heldUntil() {
    if (auto d = dev_.lock()) return d->talkHeldUntil();
    return std::chrono::steady_clock::time_point::max();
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

// A public control call: what OL_LastControlId reports after it (0 unless
// the call took its request).
struct ControlCall {
    uint32_t identity = 0;
    ControlCall() { t_lastControlId = 0; }
    int operator()(int rc) {
        t_lastControlId = rc == OL_OK ? identity : 0;
        return rc;
    }
};

int sendCommand(const char *devId, int channel0, const char *family, int code, const char *text,
                uint32_t *identity) {
    if (code < 0 || code > 0xFFFFFF) return OL_ERR_ARG;
    Target t;
    if (!parseTarget(devId, channel0, t)) return OL_ERR_ARG;
    Json j;
    j.set("family", family).set("code", code).set("arg", 0).set("channel", t.channel);
    j.set("text", text ? text : "");
    return controlFor(t.base)->send(COMMAND, bytes(j.dump()), code, t.key, true, identity);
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

std::function<void()> &sendGapForTest() {
    static std::function<void()> gap;
    return gap;
}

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

unsigned OL_LastControlId(void) { return t_lastControlId; }

int OL_SearchDayRecords(const char *devId, const char *day) {
    ControlCall call;
    Target t;
    if (!parseTarget(devId, -1, t) || !digits(day, 8)) return call(OL_ERR_ARG);
    return call(controlFor(t.base)->send(
        SEARCH_DAY,
        bytes(Json().set("channel", t.channel + 1).set("channelArg", -1).set("day", day).set("sec", false).dump()),
        3001, t.key, true, &call.identity));
}

int OL_SearchDayRecordsSec(const char *devId, const char *day) {
    ControlCall call;
    Target t;
    if (!parseTarget(devId, -1, t) || !digits(day, 8)) return call(OL_ERR_ARG);
    return call(controlFor(t.base)->send(
        SEARCH_DAY,
        bytes(Json().set("channel", t.channel + 1).set("channelArg", -1).set("day", day).set("sec", true).dump()), 3017,
        t.key, true, &call.identity));
}

int OL_SearchMonthRecords(const char *devId, const char *month) {
    ControlCall call;
    Target t;
    if (!parseTarget(devId, -1, t) || !(digits(month, 6) || digits(month, 8))) return call(OL_ERR_ARG);
    return call(controlFor(t.base)->send(
        SEARCH_MONTH,
        bytes(Json().set("channel", t.channel + 1).set("channelArg", -1).set("month", std::string(month, 6)).dump()),
        3016, t.key, true, &call.identity));
}

int OL_SendCommand(const char *devId, int code, const char *text) {
    ControlCall call;
    return call(sendCommand(devId, -1, "cmd", code, text, &call.identity));
}

int OL_SendCommandByChannel(const char *devId, int code, const char *text, int channel0) {
    ControlCall call;
    return call(sendCommand(devId, channel0, "cmd", code, text, &call.identity));
}

int OL_SendIotCommand(const char *devId, int code, const char *data) {
    ControlCall call;
    return call(sendCommand(devId, -1, "iot", code, data, &call.identity));
}

int OL_SendIotCommandByChannel(const char *devId, int code, const char *data, int channel0) {
    ControlCall call;
    return call(sendCommand(devId, channel0, "iot", code, data, &call.identity));
}

int OL_GetConfig(const char *devId, int code, const char *request, int channel0) {
    ControlCall call;
    return call(sendCommand(devId, channel0, "get", code, request, &call.identity));
}

int OL_SetConfig(const char *devId, int code, const char *xml, int channel0) {
    ControlCall call;
    return call(sendCommand(devId, channel0, "set", code, xml, &call.identity));
}

int OL_SendPTZXml(const char *devId, const char *text) {
    ControlCall call;
    if (!text || std::strlen(text) > 511) return call(OL_ERR_ARG);
    Target t;
    if (!parseTarget(devId, -1, t)) return call(OL_ERR_ARG);
    return call(controlFor(t.base)->send(PTZ, bytes(Json().set("text", text).dump()), 0, t.key, true, &call.identity));
}

int OL_SendPTZXmlByChannel(const char *devId, const char *text, int channel0) {
    ControlCall call;
    if (!text || std::strlen(text) > 511) return call(OL_ERR_ARG);
    Target t;
    if (!parseTarget(devId, channel0, t)) return call(OL_ERR_ARG);
    return call(controlFor(t.base)->send(PTZ, bytes(Json().set("text", text).set("channel", t.channel).dump()), 0,
                                         t.key, true, &call.identity));
}

int OL_StartSpeak(const char *devId, int arg) {
    ControlCall call;
    Target t;
    if (!parseTarget(devId, -1, t)) return call(OL_ERR_ARG);
    return call(controlFor(t.base)->sendTalk(true, bytes(Json().set("arg", arg).set("channel", t.channel).dump()),
                                             t.key, &call.identity));
}

int OL_StopSpeak(const char *devId, int arg) {
    ControlCall call;
    Target t;
    if (!parseTarget(devId, -1, t)) return call(OL_ERR_ARG);
    return call(controlFor(t.base)->sendTalk(false, bytes(Json().set("arg", arg).set("channel", t.channel).dump()),
                                             t.key, &call.identity));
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
