#include "session.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>

#include "core.h"
#include "orvalink/orvalink_cloud.h"

namespace orvalink {

using namespace wire;

bool validChannelCount(long long count) { return count >= 0 && count <= OL_MAX_CHANNELS; }

bool validChannelStates(const std::string &states) { return states.size() <= OL_MAX_CHANNELS; }

bool layerOwnEvent(int code) {
    switch (code) {
    case OL_EVENT_ONLINE:
    case OL_EVENT_OFFLINE:
    case OL_EVENT_LOGGED_IN:
    case OL_EVENT_LOGGED_OUT:
    case OL_EVENT_FILE_SENT:
    case OL_EVENT_FILE_SEND_FAILED:
    case OL_EVENT_FILE_RECEIVED:
    case OL_EVENT_FILE_RECEIVE_FAILED:
    case OL_EVENT_REFUSED:
    case OL_EVENT_DOWNLOAD_PROGRESS:
    case OL_EVENT_DOWNLOAD_END:
        return true;
    default:
        return false;
    }
}

bool layerOwnAnswer(int code) {
    return code == OL_ANSWER_DOWNLOAD || code == OL_AUX_DOWNLOAD_RESULT || code == OL_AUX_DOWNLOAD_PROGRESS;
}

namespace {
// The packed code of an answer: one 32-bit value, signed or in its unsigned
// spelling (absent: 0); false for anything else, which would be narrowed into
// another code or status (2^32 + 1009 into a firmware answer that succeeded).
bool packedCode(const Json &j, int &out) {
    out = 0;
    if (!j.has("packed")) return true;
    const double d = j.getDouble("packed", std::nan(""));
    if (!(d >= INT32_MIN && d <= UINT32_MAX) || d != std::floor(d)) return false;
    out = static_cast<int>(static_cast<uint32_t>(static_cast<long long>(d)));
    return true;
}
}  // namespace

int openAuthenticated(const Endpoint &ep, const Credentials &cred, const char *purpose, int channelArg, int onvif,
                      int &status, DeviceInfo &info, bool &reachable, std::string &error) {
    reachable = false;
    status = OL_ERR_UNREACHABLE;
    int fd = connectTcp(ep.host, ep.port, settings().connectTimeoutMs.load(), error);
    if (fd < 0) return -1;
    const int answerMs = settings().answerTimeoutMs.load();
    setRecvTimeout(fd, answerMs);
    setSendTimeout(fd, 5000);
    Header h;
    std::vector<uint8_t> body;
    if (!readMessage(fd, kMaxControlBody, h, body, error)) {
        closeFd(fd);
        return -1;
    }
    if (h.type != HELLO) {
        error = "expected HELLO, got message type " + std::to_string(h.type);
        closeFd(fd);
        return -1;
    }
    Json hello = Json::parse(body.data(), body.size());
    std::vector<uint8_t> nonce;
    if (!hello.valid() || hello.getInt("proto", 0) != 1 || !fromHex(hello.getString("nonce"), nonce) ||
        nonce.size() != kNonceSize) {
        error = "malformed HELLO";
        closeFd(fd);
        return -1;
    }
    reachable = true;
    info.deviceId = hello.getString("deviceId");
    info.serial = hello.getString("serial");
    info.model = hello.getString("model");
    info.type = hello.getString("type");

    Json login;
    login.set("user", cred.user)
        .set("mac", loginMac(cred.password, nonce.data(), nonce.size(), cred.user))
        .set("purpose", purpose)
        .set("channelArg", channelArg)
        .set("onvif", onvif);
    auto msg = buildMessage(LOGIN, 1, login.dump());
    if (!sendAll(fd, msg.data(), msg.size())) {
        error = "send failed";
        closeFd(fd);
        return -1;
    }
    if (!readMessage(fd, kMaxControlBody, h, body, error)) {
        closeFd(fd);
        return -1;
    }
    Json result = Json::parse(body.data(), body.size());
    if (h.type != LOGIN_RESULT || !result.valid() || !result.has("status")) {
        error = "malformed LOGIN_RESULT";
        closeFd(fd);
        return -1;
    }
    status = result.getInt32("status", OL_ERR_REFUSED, OL_ERR_REFUSED);
    // Judged before it is narrowed: 2^32 + 4 is no count of 4 (-1 is refused below).
    const long long channels = result.getInt("channels", 0);
    info.channels = validChannelCount(channels) ? static_cast<int>(channels) : -1;
    info.states = result.getString("states");
    info.features = static_cast<unsigned>(result.getInt("features", 0));
    setRecvTimeout(fd, 0);
    return fd;
}

LoginSession::LoginSession(Endpoint ep, Credentials cred, int channelArg, int onvif,
                           std::shared_ptr<SessionListener> listener)
    : ep_(std::move(ep)),
      cred_(std::move(cred)),
      channelArg_(channelArg),
      onvif_(onvif),
      listener_(std::move(listener)) {}

LoginSession::~LoginSession() {
    stop();
}

void LoginSession::start() {
    auto self = shared_from_this();
    thread_ = std::thread([self] { self->run(); });
}

void LoginSession::stop() { stopThread(); }

void LoginSession::emit(int code, const std::string &text) {
    if (stopping_) return;
    if (listener_) listener_->onDeviceEvent(code, text);
}

DeviceInfo LoginSession::info() {
    std::lock_guard<std::mutex> l(m_);
    return info_;
}

namespace {
// One sequence for every login: an answer's ID names one request only, also
// when the client keeps the IDs of several devices side by side.
std::atomic<uint32_t> g_nextRequest{1};
}  // namespace

uint32_t LoginSession::newRequestId() {
    uint32_t id = g_nextRequest++;
    if (id == 0) id = g_nextRequest++;  // 0 is "no request"
    return id;
}

int LoginSession::sendBinary(uint16_t type, const std::vector<uint8_t> &body, uint32_t *requestId) {
    const uint32_t id = newRequestId();
    if (requestId) *requestId = id;
    return sendMessage(buildMessage(type, id, body.data(), body.size()));
}

int LoginSession::sendWithId(uint16_t type, const std::string &json, uint32_t requestId) {
    return sendMessage(buildMessage(type, requestId, json));
}

int LoginSession::sendBinaryWithId(uint16_t type, const std::vector<uint8_t> &body, uint32_t requestId,
                                   uint64_t connection) {
    return sendMessage(buildMessage(type, requestId, body.data(), body.size()), connection);
}

uint64_t LoginSession::connection() {
    std::lock_guard<std::mutex> l(m_);
    return loggedIn_ ? connection_ : 0;
}

int LoginSession::sendMessage(const std::vector<uint8_t> &msg, uint64_t connection) {
    std::lock_guard<std::mutex> w(writeMutex_);
    int fd;
    uint64_t current;
    {
        std::lock_guard<std::mutex> l(m_);
        fd = fd_;
        current = connection_;
    }
    if (!loggedIn_ || fd < 0) return OL_ERR_NOT_LOGGED_IN;
    if (connection != 0 && connection != current) return OL_ERR_NOT_LOGGED_IN;
    if (!sendAll(fd, msg.data(), msg.size())) {
        shutdownFd(fd);  // the reader notices and reconnects
        return OL_ERR_IO;
    }
    return OL_OK;
}

int LoginSession::send(uint16_t type, const std::string &json, uint32_t *requestId) {
    std::vector<uint8_t> body(json.begin(), json.end());
    return sendBinary(type, body, requestId);
}

void LoginSession::handleMessage(const Header &h, const std::vector<uint8_t> &body) {
    switch (h.type) {
    case PONG:
        return;
    case EVENT: {
        Json j = Json::parse(body.data(), body.size());
        if (!j.valid()) {
            logf(1, "login %s:%d: malformed event ignored", ep_.host.c_str(), ep_.port);
            return;
        }
        const long long wide = j.getInt("code", -1);
        if (wide < 0 || wide > INT32_MAX) {
            logf(1, "login %s:%d: event without a usable code ignored", ep_.host.c_str(), ep_.port);
            return;
        }
        const int code = static_cast<int>(wide);
        // The connection's state and the transfers' outcomes are this layer's
        // to tell: a device that sends one would have the caller take a
        // connected device for gone (and its requests for failed), or a file
        // never written for received.
        if (layerOwnEvent(code)) {
            logf(1, "login %s:%d: the device sent event %d, which only this side reports; ignored", ep_.host.c_str(),
                 ep_.port, code);
            return;
        }
        const std::string text = j.getString("text");
        if (code == OL_EVENT_CHANNEL_COUNT) {
            char *end = nullptr;
            long long n = std::strtoll(text.c_str(), &end, 10);
            if (text.empty() || (end && *end) || !validChannelCount(n)) {
                logf(1, "device %s:%d reported a channel count outside 0..%d; ignored", ep_.host.c_str(), ep_.port,
                     OL_MAX_CHANNELS);
                return;
            }
            std::lock_guard<std::mutex> l(m_);
            info_.channels = static_cast<int>(n);
        } else if (code == OL_EVENT_CHANNEL_STATES) {
            if (!validChannelStates(text)) {
                logf(1, "device %s:%d reported channel states for more than %d channels; ignored", ep_.host.c_str(),
                     ep_.port, OL_MAX_CHANNELS);
                return;
            }
            std::lock_guard<std::mutex> l(m_);
            info_.states = text;
        }
        emit(code, text);
        return;
    }
    case RESPONSE: {
        Json j = Json::parse(body.data(), body.size());
        if (!j.valid()) {
            logf(1, "login %s:%d: malformed answer ignored", ep_.host.c_str(), ep_.port);
            return;
        }
        int packed = 0;
        if (!packedCode(j, packed)) {
            logf(1, "login %s:%d: answer with a code of no 32 bits ignored", ep_.host.c_str(), ep_.port);
            return;
        }
        // A download's end is told by the download's own stream: no request
        // sent here is answered by one, and a device that sends it (with no
        // request ID or another) would end a download that goes on.
        if (layerOwnAnswer(OL_CODE_OF(packed))) {
            logf(1, "login %s:%d: the device sent answer %d (request %u), which only this side reports; ignored",
                 ep_.host.c_str(), ep_.port, OL_CODE_OF(packed), h.requestId);
            return;
        }
        if (!stopping_ && listener_) listener_->onDeviceAnswer(h.requestId, packed, j.getString("text"));
        return;
    }
    case UPLOAD_STATUS:
    case CONFIG_FILE:
        if (!stopping_ && listener_) listener_->onOtherMessage(h.type, h.requestId, body);
        return;
    default:
        logf(3, "login %s:%d: message type %u ignored", ep_.host.c_str(), ep_.port, h.type);
    }
}

void LoginSession::run() {
    enum class Reported { None, Offline, Reachable, Refused, LoggedIn };
    Reported reported = Reported::None;
    int refusedStatus = 0;
    int backoff = settings().reconnectMinMs.load();
    while (!stopping_) {
        int status = 0;
        DeviceInfo info;
        bool reachable = false;
        std::string error;
        int fd = openAuthenticated(ep_, cred_, "control", channelArg_, onvif_, status, info, reachable, error);
        if (stopping_) {
            closeFd(fd);
            break;
        }
        if (reachable && (reported == Reported::None || reported == Reported::Offline)) {
            emit(OL_EVENT_ONLINE, "");
            reported = Reported::Reachable;
        }
        if (fd < 0 || status != 0) {
            const bool answered = fd >= 0;
            closeFd(fd);
            if (!reachable) {
                logf(2, "login %s:%d: %s", ep_.host.c_str(), ep_.port, error.c_str());
                if (reported != Reported::Offline) {
                    emit(OL_EVENT_OFFLINE, "");
                    reported = Reported::Offline;
                }
            } else if (!answered) {
                logf(1, "login %s:%d: %s", ep_.host.c_str(), ep_.port, error.c_str());
            } else {
                logf(1, "login %s:%d as user '%s' refused (status %d)", ep_.host.c_str(), ep_.port, cred_.user.c_str(),
                     status);
                // Reported once per reason: a wrong password that turns into a
                // locked account (or a sleeping device) is told again.
                if (reported != Reported::Refused || refusedStatus != status) {
                    emit(OL_EVENT_REFUSED, std::to_string(status));
                    reported = Reported::Refused;
                    refusedStatus = status;
                }
            }
            // A wrong password or a locked account is not retried at once:
            // every refused try counts towards the device's lock.
            const bool credentials = answered && reachable && credentialsRefused(status);
            if (waitStop(credentials ? settings().reconnectRefusedMs.load() : backoff)) break;
            backoff = std::min(backoff * 2, settings().reconnectMaxMs.load());
            continue;
        }

        // Logged in.
        if (!validChannelCount(info.channels)) {
            logf(1, "device %s:%d reported a channel count outside 0..%d at login; ignored", ep_.host.c_str(), ep_.port,
                 OL_MAX_CHANNELS);
            info.channels = 0;
        }
        if (!validChannelStates(info.states)) info.states.clear();
        {
            std::lock_guard<std::mutex> l(m_);
            fd_ = fd;
            connection_ = ++logins_;
            info_ = info;
            if (stopping_) shutdownFd(fd_);
        }
        loggedIn_ = true;
        backoff = settings().reconnectMinMs.load();
        logf(2, "login %s:%d as user '%s': logged in", ep_.host.c_str(), ep_.port, cred_.user.c_str());
        emit(OL_EVENT_LOGGED_IN, "");
        reported = Reported::LoggedIn;
        if (info.type == "nvr") {
            if (info.channels > 0) emit(OL_EVENT_CHANNEL_COUNT, std::to_string(info.channels));
            if (!info.states.empty()) emit(OL_EVENT_CHANNEL_STATES, info.states);
        }

        int missed = 0;
        const int keepMs = settings().keepaliveMs.load();
        const int maxMissed = settings().keepaliveMisses.load();
        using Clock = std::chrono::steady_clock;
        // A renewal held back by a transfer looks again this often.
        constexpr int kRenewalRecheckMs = 200;
        Clock::time_point pingAt = Clock::now() + std::chrono::milliseconds(keepMs);
        std::string why;
        for (;;) {
            if (stopping_) break;
            // A request held for an answer that names no request, past its
            // time: its caller hears it failed, and logging in again ends the
            // hold, once no transfer under way on the connection would be cut.
            const auto held = listener_ ? listener_->heldUntil() : Clock::time_point::max();
            const auto now = Clock::now();
            Clock::time_point wakeAt = pingAt;
            if (held <= now) {
                listener_->heldPassed();
                if (!listener_->renewalWouldCut(held)) {
                    why = "a request unanswered past its time (its answer names no request); logging in again";
                    break;
                }
                wakeAt = std::min(wakeAt, now + std::chrono::milliseconds(kRenewalRecheckMs));
            } else {
                wakeAt = std::min(wakeAt, held);
            }
            const long long left = std::chrono::duration_cast<std::chrono::milliseconds>(wakeAt - now).count() + 1;
            int r = waitReadable(fd, static_cast<int>(std::max(0LL, std::min<long long>(left, keepMs))));
            if (r < 0) {
                why = "poll failed";
                break;
            }
            if (r == 0) {
                if (Clock::now() < pingAt) continue;
                if (++missed >= maxMissed) {
                    why = "keep-alive: no answer";
                    break;
                }
                auto ping = buildMessage(PING, 0, std::string("{}"));
                std::lock_guard<std::mutex> w(writeMutex_);
                if (!sendAll(fd, ping.data(), ping.size())) {
                    why = "send failed";
                    break;
                }
                pingAt = Clock::now() + std::chrono::milliseconds(keepMs);
                continue;
            }
            Header h;
            std::vector<uint8_t> body;
            if (!readMessage(fd, kMaxControlBody, h, body, why)) break;
            missed = 0;
            pingAt = Clock::now() + std::chrono::milliseconds(keepMs);
            handleMessage(h, body);
        }
        loggedIn_ = false;
        {
            std::lock_guard<std::mutex> w(writeMutex_);
            std::lock_guard<std::mutex> l(m_);
            closeFd(fd_);
            connection_ = 0;
        }
        if (stopping_) break;
        logf(1, "login %s:%d: connection lost (%s)", ep_.host.c_str(), ep_.port, why.c_str());
        emit(OL_EVENT_OFFLINE, "");
        reported = Reported::Offline;
        if (waitStop(backoff)) break;
    }
    loggedIn_ = false;
}

}  // namespace orvalink
