// The online changes of the account's devices: the signed-in session asks
// the cloud for them every presence.poll_ms, on the poll's own worker, and
// hands each one over as AUX 8202 (online) or 8205 (offline), the device's
// cloud ID as the text. The poll's outcome is told as AUX 8289.
//
// The poll's life is the session's: a chain of polls is started by every
// session that begins (presenceStart) and stopped by every way one ends
// (presenceStopLocked); a job of another chain does nothing. Each chain
// places its cursor; one that follows an earlier session then reads the
// account's whole state from the device list, and so does a chain whose
// cloud started anew (its cursor went back, or its epoch changed).
#include <cjson/cJSON.h>

#include <cmath>
#include <cstring>

#include "cloud_devices.h"
#include "cloud_devices_internal.h"
#include "cloud_session.h"
#include "core.h"

namespace orvalink {
namespace cloud {

namespace {

const char *kEventsPath = "/kalmora-member-device/device/online/events";
const char *kListPath = "/kalmora-member-device/device/list";

// The cursor the cloud hands back: a whole count a double holds exactly.
bool cursorOf(const cJSON *v, int64_t &out) {
    if (!cJSON_IsNumber(v)) return false;
    const double d = v->valuedouble;
    if (!(d >= 0 && d <= 9007199254740992.0) || std::floor(d) != d) return false;
    out = static_cast<int64_t>(d);
    return true;
}

// One event (or one list record's state, onlineKey "devIsOnline"), or false
// when it is not sound: a device ID (text or number) a key of the layer
// takes for a whole device, and online 0 or 1.
bool eventOf(const cJSON *e, PresenceEvent &out, const char *onlineKey = "online") {
    if (!cJSON_IsObject(e)) return false;
    const cJSON *id = cJSON_GetObjectItemCaseSensitive(e, "devId");
    const cJSON *online = cJSON_GetObjectItemCaseSensitive(e, onlineKey);
    std::string text;
    if (cJSON_IsString(id)) {
        text = id->valuestring;
    } else if (cJSON_IsNumber(id)) {
        int64_t n = 0;
        if (!cursorOf(id, n)) return false;
        text = std::to_string(n);
    } else {
        return false;
    }
    Target t;
    if (!parseTarget(text.c_str(), -1, t) || t.channel != -1 || t.base != text) return false;
    if (!cJSON_IsNumber(online) || (online->valuedouble != 0 && online->valuedouble != 1)) return false;
    out.devId = text;
    out.online = online->valuedouble == 1;
    return true;
}

// Hands over the changes of the account's devices, if the chain still stands.
void deliverChanges(uint64_t chain, const std::vector<PresenceEvent> &events) {
    std::lock_guard<std::mutex> d(tokenDelivery());
    {
        Session &s = session();
        std::lock_guard<std::mutex> l(s.m);
        if (s.presenceChain != chain) return;
    }
    for (const PresenceEvent &e : events) {
        if (!detail::directory().listed(e.devId)) {
            logf(2, "cloud presence: a change of device %s, not of the account, ignored", e.devId.c_str());
            continue;
        }
        deliverAux(e.online ? OL_AUX_DEVICE_ONLINE : OL_AUX_DEVICE_OFFLINE, e.devId.c_str(), e.devId.size() + 1);
    }
}

// The poll's outcome, told as a request's is: each poll without an answer
// (its code), and the first answered one after it (or the chain's first).
void tellOutcome(uint64_t chain, int rc) {
    if (rc == OL_HTTP_ERR_CANCELLED || rc == OL_HTTP_ERR_ARG || rc == OL_HTTP_ERR_NO_HOST) return;
    std::lock_guard<std::mutex> d(tokenDelivery());
    {
        Session &s = session();
        std::lock_guard<std::mutex> l(s.m);
        if (s.presenceChain != chain) return;
        if (rc == 0 && s.presenceAnswered) return;
        s.presenceAnswered = rc == 0;
    }
    const std::string text = std::to_string(rc);
    deliverAux(OL_AUX_CLOUD_POLL, text.c_str(), text.size() + 1);
}

// Every device of the account with its state now, from the device list's
// pages; false when a page did not come whole (read again at the next turn).
bool readWholeState(uint64_t chain) {
    std::vector<PresenceEvent> states;
    int pages = 1;
    for (int page = 1; page <= pages; ++page) {
        {
            Session &s = session();
            std::lock_guard<std::mutex> l(s.m);
            if (s.presenceChain != chain) return true;  // nobody to tell
        }
        HttpAnswer a;
        const int rc = cloudRequest(OL_HTTP_GET, OL_MODE_BUSINESS, kListPath,
                                    "current=" + std::to_string(page) + "&size=100", a);
        if (rc != 0 || a.status != 200) {
            logf(1, "cloud presence: the device list's page %d was not read (%d, HTTP %ld)", page, rc, a.status);
            return false;
        }
        cJSON *root = cJSON_ParseWithLength(a.body.data(), a.body.size());
        const cJSON *code = cJSON_IsObject(root) ? cJSON_GetObjectItemCaseSensitive(root, "code") : nullptr;
        const cJSON *data = cJSON_IsObject(root) ? cJSON_GetObjectItemCaseSensitive(root, "data") : nullptr;
        const cJSON *records = cJSON_IsObject(data) ? cJSON_GetObjectItemCaseSensitive(data, "records") : nullptr;
        const cJSON *count = cJSON_IsObject(data) ? cJSON_GetObjectItemCaseSensitive(data, "pages") : nullptr;
        const bool ok = cJSON_IsNumber(code) && code->valuedouble == 200 && cJSON_IsArray(records);
        if (ok) {
            const cJSON *r = nullptr;
            cJSON_ArrayForEach(r, records) {
                PresenceEvent e;
                if (eventOf(r, e, "devIsOnline")) states.push_back(std::move(e));
            }
            if (page == 1 && cJSON_IsNumber(count) && count->valuedouble >= 1)
                pages = count->valuedouble > OL_MAX_PRESENCE_LIST_PAGES ? OL_MAX_PRESENCE_LIST_PAGES
                                                                        : static_cast<int>(count->valuedouble);
        }
        cJSON_Delete(root);
        if (!ok) {
            logf(1, "cloud presence: the device list's page %d is no list", page);
            return false;
        }
    }
    logf(2, "cloud presence: the whole state read: %zu devices", states.size());
    deliverChanges(chain, states);
    return true;
}

void poll(uint64_t chain);

void scheduleNext(uint64_t chain) {
    const int ms = cloudSettings().presencePollMs.load();
    if (ms <= 0) return;
    Session &s = session();
    std::lock_guard<std::mutex> l(s.m);
    if (s.presenceChain != chain || !s.keeper || s.access.empty()) return;
    presenceWorker().post("presence", ms, [chain] { poll(chain); });
}

void poll(uint64_t chain) {
    int64_t since;
    std::string heldEpoch;
    {
        Session &s = session();
        std::lock_guard<std::mutex> l(s.m);
        if (s.presenceChain != chain || !s.keeper || s.access.empty()) return;
        since = s.presenceSince;
        heldEpoch = s.presenceEpoch;
    }
    HttpAnswer a;
    const int rc = cloudRequest(OL_HTTP_GET, OL_MODE_BUSINESS, kEventsPath,
                                since < 0 ? std::string() : "since=" + std::to_string(since), a);
    tellOutcome(chain, rc);
    int64_t next = 0;
    std::string epoch;
    std::vector<PresenceEvent> events;
    if (rc != 0) {
        logf(3, "cloud presence: no answer (%d)", rc);
    } else if (a.status != 200 || !parsePresenceAnswer(a.body, next, events, &epoch)) {
        logf(1, "cloud presence: an answer that is no online-events answer refused (HTTP %ld, %zu bytes)", a.status,
             a.body.size());
    } else {
        // A cursor behind the one asked with, or another epoch: the cloud
        // started anew and knows nothing of the changes after our cursor.
        // (An answer without an epoch keeps the one held.)
        const bool anew =
            since >= 0 && (next < since || (!epoch.empty() && !heldEpoch.empty() && epoch != heldEpoch));
        bool resync;
        {
            Session &s = session();
            std::lock_guard<std::mutex> l(s.m);
            if (s.presenceChain != chain) return;  // signed out, or another session, meanwhile
            s.presenceSince = next;
            if (!epoch.empty()) s.presenceEpoch = epoch;
            if (anew) s.presenceResync = true;
            resync = s.presenceResync;
        }
        if (anew)
            logf(1, "cloud presence: the cloud's cursor went from %lld to %lld%s; its whole state is read again",
                 static_cast<long long>(since), static_cast<long long>(next),
                 !epoch.empty() && epoch != heldEpoch ? " (another epoch)" : "");
        // The first answer only places the cursor; the answer of a cloud that
        // started anew tells changes after a cursor that is not ours.
        if (since >= 0 && !anew) deliverChanges(chain, events);
        // The states are told for the devices of the account's list: after
        // a sign-out the read waits for the host's list of the new session.
        if (resync && detail::directory().haveList() && readWholeState(chain)) {
            Session &s = session();
            std::lock_guard<std::mutex> l(s.m);
            if (s.presenceChain == chain) s.presenceResync = false;
        }
    }
    scheduleNext(chain);
}

}  // namespace

bool parsePresenceAnswer(const std::string &body, int64_t &next, std::vector<PresenceEvent> &events,
                         std::string *epoch) {
    events.clear();
    if (epoch) epoch->clear();
    if (body.size() > OL_MAX_PRESENCE_ANSWER_BYTES) return false;
    cJSON *root = cJSON_ParseWithLength(body.data(), body.size());
    const cJSON *code = cJSON_IsObject(root) ? cJSON_GetObjectItemCaseSensitive(root, "code") : nullptr;
    const cJSON *data = cJSON_IsObject(root) ? cJSON_GetObjectItemCaseSensitive(root, "data") : nullptr;
    const cJSON *list = cJSON_IsObject(data) ? cJSON_GetObjectItemCaseSensitive(data, "events") : nullptr;
    bool ok = cJSON_IsNumber(code) && code->valuedouble == 200 && cJSON_IsObject(data) &&
              cursorOf(cJSON_GetObjectItemCaseSensitive(data, "next"), next) &&
              (list == nullptr || cJSON_IsArray(list));
    if (ok && list && cJSON_GetArraySize(list) > OL_MAX_PRESENCE_EVENTS) ok = false;
    if (ok && epoch) {
        const cJSON *e = cJSON_GetObjectItemCaseSensitive(data, "epoch");
        if (cJSON_IsString(e) && std::strlen(e->valuestring) <= 64) *epoch = e->valuestring;
    }
    if (ok && list) {
        const cJSON *e = nullptr;
        int refused = 0;
        cJSON_ArrayForEach(e, list) {
            PresenceEvent ev;
            if (eventOf(e, ev))
                events.push_back(std::move(ev));
            else
                ++refused;
        }
        if (refused) logf(1, "cloud presence: %d online changes that are not sound left out", refused);
    }
    cJSON_Delete(root);
    if (!ok) events.clear();
    return ok;
}

void presenceStopLocked(Session &s) {
    ++s.presenceChain;
    s.presenceSince = -1;
    s.presenceEpoch.clear();
    s.presenceResync = false;
    s.presenceAnswered = false;
}

void presenceStart() {
    uint64_t chain;
    {
        Session &s = session();
        std::lock_guard<std::mutex> l(s.m);
        // Nothing of an earlier chain goes on: its cursor and epoch are of
        // another session (perhaps of a cloud that has started anew since).
        // The first poll places the cursor. The process's first session has
        // its states from the host's sign-in, into a host that holds none;
        // a session that follows another meets states of the sessions before
        // it (and the host may keep those it was told over a list's), and
        // what changed while no chain ran is known to nobody here: its whole
        // state is read right after the cursor is placed.
        presenceStopLocked(s);
        s.presenceResync = s.presenceFollows;
        s.presenceFollows = true;
        chain = s.presenceChain;
        if (!s.keeper || s.access.empty() || cloudSettings().presencePollMs.load() <= 0) return;
    }
    presenceWorker().cancel("presence");
    presenceWorker().post("presence", 0, [chain] { poll(chain); });
}

}  // namespace cloud
}  // namespace orvalink
