// The control connection of one login: connect, challenge and response,
// keep-alive, reconnection with backoff, events and answers.
//
// The session knows nothing of handles or of the OL_ callbacks: it reports
// through a SessionListener. The by-address functions bind a listener that
// calls the device-event and device-message callbacks with the login handle;
// the cloud half binds its own (a cloud device ID mapped to an endpoint).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "orvalink/wire.h"
#include "reader_thread.h"

namespace orvalink {

struct Endpoint {
    std::string host;
    int port = 0;
};

struct Credentials {
    std::string user;
    std::string password;  // kept in memory only, for reconnecting
};

class SessionListener {
public:
    virtual ~SessionListener() = default;
    virtual void onDeviceEvent(int code, const std::string &text) = 0;
    virtual void onDeviceMessage(int packedCode, const std::string &text) = 0;
    // An answer with the request ID the device echoed (0: the device gave
    // none). By default handed on without it.
    virtual void onDeviceAnswer(uint32_t requestId, int packedCode, const std::string &text) {
        (void)requestId;
        onDeviceMessage(packedCode, text);
    }
    // Messages of other types (file transfer statuses, a configuration
    // file), with the request ID the device echoed (0: none); ignored by default.
    virtual void onOtherMessage(uint16_t type, uint32_t requestId, const std::vector<uint8_t> &body) {}
    // The earliest deadline of a request the listener holds for an answer
    // that names no request (max: none). Once it passed, the session ends
    // the connection and logs in again, as for a lost one: the answer
    // cannot be told from a later request's, and goes with the connection.
    virtual std::chrono::steady_clock::time_point heldUntil() { return std::chrono::steady_clock::time_point::max(); }
    // Called on the session's thread once heldUntil() passed, before the
    // connection is logged in again (and again while that waits, see
    // renewalWouldCut): the callers of the requests past their time hear
    // they failed now. Called again for the same requests; tells each once.
    virtual void heldPassed() {}
    // Whether logging the connection in again now would cut a transfer
    // under way on it (a file being sent, a verdict or a file awaited within
    // its own time), or a request sent by dueAt (when the renewal fell due,
    // the heldUntil() that passed) still within its time: the renewal then
    // waits for it to end.
    virtual bool renewalWouldCut(std::chrono::steady_clock::time_point dueAt) {
        (void)dueAt;
        return false;
    }
};

// What a device said about itself at login.
struct DeviceInfo {
    std::string deviceId;
    std::string serial;
    std::string model;
    std::string type;  // "camera", "nvr", "multi"
    int channels = 0;
    std::string states;
    unsigned features = 0;
};

// Connects, reads HELLO, answers the challenge and reads LOGIN_RESULT.
// Returns the fd (>= 0) and fills status (0 = logged in, else the device's
// refusal), or -1 with error when the device could not be reached or spoke
// nonsense. reachable is set once HELLO was read.
int openAuthenticated(const Endpoint &ep, const Credentials &cred, const char *purpose, int channelArg, int onvif,
                      int &status, DeviceInfo &info, bool &reachable, std::string &error);

class LoginSession : public std::enable_shared_from_this<LoginSession>, private ReaderThread {
public:
    LoginSession(Endpoint ep, Credentials cred, int channelArg, int onvif, std::shared_ptr<SessionListener> listener);
    ~LoginSession();

    void start();
    // Stops the session; no event follows once it returns (when called from
    // the session's own thread, from the moment it returns to the session).
    void stop();

    bool loggedIn() const { return loggedIn_.load(); }
    // The number of the connection logged in now (0: none). Each login of
    // the session gets a new one, so a caller that noted it can tell the
    // connection it meant from one that replaced it.
    uint64_t connection();
    // Sends one control message; OL_ERR_NOT_LOGGED_IN when the session is down.
    // requestId, when given, receives the ID the message carries (never 0,
    // and never one another message of any login carried), which the device
    // echoes in its answer.
    int send(uint16_t type, const std::string &json, uint32_t *requestId = nullptr);
    int sendBinary(uint16_t type, const std::vector<uint8_t> &body, uint32_t *requestId = nullptr);
    // The same with an ID taken before (newRequestId), for a caller that must
    // know which answer is its own before the message leaves.
    int sendWithId(uint16_t type, const std::string &json, uint32_t requestId);
    // connection, when not 0, is the one the message is meant for (see
    // connection()): once it is lost the message is not sent on the next one
    // (OL_ERR_NOT_LOGGED_IN), since what awaited its answer on the lost one
    // was told it failed.
    int sendBinaryWithId(uint16_t type, const std::vector<uint8_t> &body, uint32_t requestId,
                         uint64_t connection = 0);
    // A request ID no message of any login carried (never 0).
    static uint32_t newRequestId();

    const Endpoint &endpoint() const { return ep_; }
    const Credentials &credentials() const { return cred_; }
    int channelArg() const { return channelArg_; }
    int onvif() const { return onvif_; }
    DeviceInfo info();
    std::shared_ptr<SessionListener> listener() const { return listener_; }

private:
    void run();
    int sendMessage(const std::vector<uint8_t> &message, uint64_t connection = 0);
    void emit(int code, const std::string &text);
    void handleMessage(const wire::Header &h, const std::vector<uint8_t> &body);

    const Endpoint ep_;
    const Credentials cred_;
    const int channelArg_;
    const int onvif_;
    std::shared_ptr<SessionListener> listener_;

    // m_ also guards info_, connection_ and logins_.
    std::atomic<bool> loggedIn_{false};
    DeviceInfo info_;
    uint64_t connection_ = 0;
    uint64_t logins_ = 0;
};

// Checks a channel count or channel-state text a device reported.
bool validChannelCount(long long count);
// A login refused for its credentials (a wrong password, a locked account):
// every refused try counts towards the device's lock, so it is not retried at once.
inline bool credentialsRefused(int status) { return status == -301 || status == -104; }
bool validChannelStates(const std::string &states);
// Whether an event code is one the layer itself reports (the connection's
// state, a transfer's outcome): never taken from a device.
bool layerOwnEvent(int code);
// Answer codes only this layer gives (a download's end and progress, by
// address and by cloud ID, told from the download's own stream): a device's
// answer of one on a control connection answers no request of ours, and is
// dropped.
bool layerOwnAnswer(int code);

}  // namespace orvalink
