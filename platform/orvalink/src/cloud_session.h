// The cloud account session the layer holds, and the request path every
// cloud call of the layer takes.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "cloud_http.h"
#include "orvalink/orvalink_cloud.h"

namespace orvalink {
namespace cloud {

struct Session {
    std::mutex m;
    OL_CLIENT_INFO client{};
    std::string upgradeHost;
    std::string access, refresh, biz, bizBackup;
    int64_t expiresAt = 0;
    std::string iotInstance, iotToken;
    std::string userInfo;  // compact JSON of the user-info data
    std::string userName, userId;
    int option106 = 0;
    bool keeper = false;      // token renewal armed
    bool ended = false;       // the cloud refused the renewal: told once (AUX 8240), never renewed again
    int64_t refusedRenewAt = 0;  // when a refused access token last asked for a renewal (s)
    uint64_t generation = 1;  // moves with every new session and every logout
    // The online-change poll: its chain moves with every start and every
    // logout (a job of another chain stops); since is the cloud's cursor
    // (-1: none yet, the first answer gives it).
    uint64_t presenceChain = 0;
    int64_t presenceSince = -1;
    std::string presenceEpoch;    // the cloud's instance, as its last answer gave it
    bool presenceResync = false;  // the whole state is to be read again
    bool presenceAnswered = false;  // the chain's last poll was answered
    bool presenceFollows = false;   // a chain ran before: the next one follows another session
};
Session &session();

// One cloud request through the hosts of mode, with the session's token (or
// accessToken, when given; empty: none).
// Returns 0 with out filled by an answer, else an OL_HTTP_ERR_ code.
int cloudRequest(int method, int mode, const std::string &path, const std::string &params, HttpAnswer &out,
                 const std::string *accessToken = nullptr);

// Held while an answer of the session is handed over and while the session
// ends: once OL_CloudLogout returns, no answer of the ended session follows.
std::mutex &tokenDelivery();

// The online-change poll of the session (cloud_presence.cpp): started for
// the session held now (a chain started before stops; the new one places
// its cursor, and reads the whole state when it follows another), and
// stopped as a session ends (presenceStopLocked, with the session's lock
// held; nothing of the stopped chain is handed over after, and the caller
// then cancels the queued poll).
void presenceStart();
void presenceStopLocked(Session &s);
// Parses one answer of the online events; false (and nothing taken) for an
// answer that is not one or is over its bounds. Events that are not sound,
// or name a device not in the account's list, are left out.
struct PresenceEvent {
    std::string devId;
    bool online = false;
};
// epoch (when given): the answer's "epoch" text, empty when none.
bool parsePresenceAnswer(const std::string &body, int64_t &next, std::vector<PresenceEvent> &events,
                         std::string *epoch = nullptr);

// Hands one answer to the AUX-response callback.
void deliverAux(int type, const void *data, size_t length);

// The decimal text of a JSON number's whole part; empty when the number is
// not finite or lies outside the 64-bit integer range.
std::string integerText(double value);

// The device half (cloud_devices.cpp).
void devicesStopAll();
void devicesForgetSession();
// whole: the list replaces the account's list; else its records are added
// and updated and none leaves.
void devicesSetList(const std::string &json, bool &ok, bool whole = true);

}  // namespace cloud

// Called by OL_Cleanup.
void cloudShutdown();

}  // namespace orvalink
