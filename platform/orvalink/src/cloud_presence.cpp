// The online changes of the account's devices: the signed-in session asks
// the cloud for them every presence.poll_ms and hands each one over as AUX
// 8202 (online) or 8205 (offline), the device's cloud ID as the text.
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

// The cursor the cloud hands back: a whole count a double holds exactly.
bool cursorOf(const cJSON *v, int64_t &out) {
    if (!cJSON_IsNumber(v)) return false;
    const double d = v->valuedouble;
    if (!(d >= 0 && d <= 9007199254740992.0) || std::floor(d) != d) return false;
    out = static_cast<int64_t>(d);
    return true;
}

// One event, or false when it is not sound: a device ID (text or number) a
// key of the layer takes for a whole device, and online 0 or 1.
bool eventOf(const cJSON *e, PresenceEvent &out) {
    if (!cJSON_IsObject(e)) return false;
    const cJSON *id = cJSON_GetObjectItemCaseSensitive(e, "devId");
    const cJSON *online = cJSON_GetObjectItemCaseSensitive(e, "online");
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

void poll(uint64_t chain);

void scheduleNext(uint64_t chain) {
    const int ms = cloudSettings().presencePollMs.load();
    if (ms <= 0) return;
    Session &s = session();
    std::lock_guard<std::mutex> l(s.m);
    if (s.presenceChain != chain || !s.keeper || s.access.empty()) return;
    worker().post("presence", ms, [chain] { poll(chain); });
}

void poll(uint64_t chain) {
    int64_t since;
    {
        Session &s = session();
        std::lock_guard<std::mutex> l(s.m);
        if (s.presenceChain != chain || !s.keeper || s.access.empty()) return;
        since = s.presenceSince;
    }
    HttpAnswer a;
    const int rc = cloudRequest(OL_HTTP_GET, OL_MODE_BUSINESS, kEventsPath,
                                since < 0 ? std::string() : "since=" + std::to_string(since), a);
    int64_t next = 0;
    std::vector<PresenceEvent> events;
    if (rc != 0) {
        logf(3, "cloud presence: no answer (%d)", rc);
    } else if (a.status != 200 || !parsePresenceAnswer(a.body, next, events)) {
        logf(1, "cloud presence: an answer that is no online-events answer refused (HTTP %ld, %zu bytes)", a.status,
             a.body.size());
    } else {
        std::lock_guard<std::mutex> d(tokenDelivery());
        {
            Session &s = session();
            std::lock_guard<std::mutex> l(s.m);
            if (s.presenceChain != chain) return;  // signed out, or another session, meanwhile
            s.presenceSince = next;
        }
        // The first answer only places the cursor.
        if (since >= 0)
            for (const PresenceEvent &e : events) {
                if (!detail::directory().listed(e.devId)) {
                    logf(2, "cloud presence: a change of device %s, not of the account, ignored", e.devId.c_str());
                    continue;
                }
                deliverAux(e.online ? OL_AUX_DEVICE_ONLINE : OL_AUX_DEVICE_OFFLINE, e.devId.c_str(),
                           e.devId.size() + 1);
            }
    }
    scheduleNext(chain);
}

}  // namespace

bool parsePresenceAnswer(const std::string &body, int64_t &next, std::vector<PresenceEvent> &events) {
    events.clear();
    if (body.size() > OL_MAX_PRESENCE_ANSWER_BYTES) return false;
    cJSON *root = cJSON_ParseWithLength(body.data(), body.size());
    const cJSON *code = cJSON_IsObject(root) ? cJSON_GetObjectItemCaseSensitive(root, "code") : nullptr;
    const cJSON *data = cJSON_IsObject(root) ? cJSON_GetObjectItemCaseSensitive(root, "data") : nullptr;
    const cJSON *list = cJSON_IsObject(data) ? cJSON_GetObjectItemCaseSensitive(data, "events") : nullptr;
    bool ok = cJSON_IsNumber(code) && code->valuedouble == 200 && cJSON_IsObject(data) &&
              cursorOf(cJSON_GetObjectItemCaseSensitive(data, "next"), next) &&
              (list == nullptr || cJSON_IsArray(list));
    if (ok && list && cJSON_GetArraySize(list) > OL_MAX_PRESENCE_EVENTS) ok = false;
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

void presenceStart() {
    uint64_t chain;
    {
        Session &s = session();
        std::lock_guard<std::mutex> l(s.m);
        chain = ++s.presenceChain;
        if (!s.keeper || s.access.empty() || cloudSettings().presencePollMs.load() <= 0) return;
    }
    worker().cancel("presence");
    worker().post("presence", 0, [chain] { poll(chain); });
}

}  // namespace cloud
}  // namespace orvalink
