// Devices by cloud ID: the relay directory (where each device is served)
// and the account's device list that gives their credentials.
#include "cloud_devices_internal.h"

namespace orvalink {
namespace cloud {
namespace detail {

// Created on first use and never destroyed, so a thread still running at process exit can use it.
Directory &directory() {
    static Directory *d = new Directory;
    return *d;
}

}  // namespace detail

using namespace detail;

void devicesStopAll() { stopStreamsOf(nullptr); }

// Streams are not stopped here; devicesStopAll does that.
void devicesForgetSession() {
    closeControlsOf(nullptr);
    directory().forget();
}

// ok turns true for any JSON array, even an empty one, which with whole set removes every listed
// device.
void devicesSetList(const std::string &json, bool &ok, bool whole) {
    ok = false;
    cJSON *root = cJSON_Parse(json.c_str());
    if (!cJSON_IsArray(root)) {
        cJSON_Delete(root);
        return;
    }
    std::map<std::string, ListRecord> list;
    const cJSON *rec;
    cJSON_ArrayForEach(rec, root) {
        if (!cJSON_IsObject(rec)) continue;
        const cJSON *id = cJSON_GetObjectItemCaseSensitive(rec, "devId");
        std::string key;
        if (cJSON_IsNumber(id))
            key = integerText(id->valuedouble);
        else if (cJSON_IsString(id))
            key = id->valuestring;
        // An ID that is neither number nor string leaves key empty, and only that record is
        // skipped.
        if (key.empty()) continue;
        auto text = [&](const char *k) {
            const cJSON *v = cJSON_GetObjectItemCaseSensitive(rec, k);
            return cJSON_IsString(v) ? std::string(v->valuestring) : std::string();
        };
        // A repeated ID keeps its last record; absent or non-string fields become empty.
        list[key] = ListRecord{text("devLoginUser"), text("devLoginPassword"), text("devSn")};
    }
    cJSON_Delete(root);
    const auto gone = directory().setList(std::move(list), whole);
    // Replacing a whole list of 1001 and 1002 by one of 1002 gives gone = 1001; a partial list, or
    // the first since sign-out, gives none.
    if (!gone.empty()) {
        stopStreamsOf(&gone);
        closeControlsOf(&gone);
    }
    ok = true;
}

}  // namespace cloud
}  // namespace orvalink

using namespace orvalink;
using namespace orvalink::cloud;
using namespace orvalink::cloud::detail;

extern "C" {

int OL_GetConnectInfo(const char *devKey, char *buf, int size) {
    Target t;
    if (!buf || size <= 0 || !parseTarget(devKey, -1, t)) return OL_ERR_ARG;
    std::string type;
    // Reads the cache only: fails until resolve() has succeeded for the device, and again after
    // invalidate().
    if (!directory().connectType(t.base, type)) return OL_ERR_STATE;
    // The type is the cloud's text: the JSON library quotes it.
    const std::string json = Json().set("connect_type", type).dump();
    // The terminating zero must fit too; otherwise buf stays untouched.
    if (json.size() + 1 > static_cast<size_t>(size)) return OL_ERR_ARG;
    std::memcpy(buf, json.c_str(), json.size() + 1);
    return OL_OK;
}

}  // extern "C"
