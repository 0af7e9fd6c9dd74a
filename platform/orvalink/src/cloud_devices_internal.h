// The by-ID device half's pieces shared by its three files: the relay
// directory with the account's device list (cloud_directory.cpp), one control
// session per device (cloud_controls.cpp) and the media streams
// (cloud_streams.cpp).
#pragma once

#include "cloud_devices.h"

#include <cjson/cJSON.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "cloud_session.h"
#include "core.h"
#include "recorder.h"
#include "session.h"
#include "stream.h"

namespace orvalink {
namespace cloud {
namespace detail {

using namespace wire;

inline const char *const kDirectoryPath = "/kalmora-relay/relay/device/address";

enum StreamKind { kMain = 0, kSub = 1, kReplay = 2, kDownload = 3 };

// ---- directory and device list ------------------------------------------------

struct ListRecord {
    std::string user, password, serial;
};

struct DirectoryEntry {
    Endpoint ep;
    Credentials cred;
    std::string connectType;
};

class Directory {
public:
    // Blocking: asks the cloud where base is served. 0 and out, else an error.
    int resolve(const std::string &base, DirectoryEntry &out) {
        {
            std::lock_guard<std::mutex> l(m_);
            auto it = cache_.find(base);
            if (it != cache_.end()) {
                out = it->second;
                return 0;
            }
        }
        HttpAnswer a;
        const int rc = cloudRequest(OL_HTTP_GET, OL_MODE_BUSINESS, kDirectoryPath, "devId=" + percentEncode(base), a);
        if (rc != 0) {
            logf(1, "cloud device %s: directory not reached (%d)", base.c_str(), rc);
            return OL_ERR_UNREACHABLE;
        }
        cJSON *root = cJSON_Parse(a.body.c_str());
        const cJSON *code = root ? cJSON_GetObjectItemCaseSensitive(root, "code") : nullptr;
        const cJSON *data = root ? cJSON_GetObjectItemCaseSensitive(root, "data") : nullptr;
        if (!cJSON_IsNumber(code) || code->valueint != 200 || !cJSON_IsObject(data)) {
            logf(1, "cloud device %s: the directory does not serve it (HTTP %ld)", base.c_str(), a.status);
            cJSON_Delete(root);
            return OL_ERR_UNREACHABLE;
        }
        auto text = [&](const char *k) {
            const cJSON *v = cJSON_GetObjectItemCaseSensitive(data, k);
            return cJSON_IsString(v) ? std::string(v->valuestring) : std::string();
        };
        const cJSON *port = cJSON_GetObjectItemCaseSensitive(data, "port");
        DirectoryEntry e;
        e.ep.host = text("host");
        e.ep.port = cJSON_IsNumber(port) ? port->valueint : std::atoi(text("port").c_str());
        e.cred.user = text("user");
        e.cred.password = text("password");
        e.connectType = text("connectType");
        cJSON_Delete(root);
        if (e.ep.host.empty() || e.ep.port <= 0 || e.ep.port > 65535) {
            logf(1, "cloud device %s: the directory gave no usable address", base.c_str());
            return OL_ERR_UNREACHABLE;
        }
        std::lock_guard<std::mutex> l(m_);
        auto rec = list_.find(base);
        if (rec != list_.end()) {
            if (e.cred.user.empty()) e.cred.user = rec->second.user;
            if (e.cred.password.empty()) e.cred.password = rec->second.password;
        }
        if (e.connectType.empty()) e.connectType = "RELAY";
        cache_[base] = e;
        out = e;
        return 0;
    }

    bool connectType(const std::string &base, std::string &type) {
        std::lock_guard<std::mutex> l(m_);
        auto it = cache_.find(base);
        if (it == cache_.end()) return false;
        type = it->second.connectType;
        return true;
    }

    // Replaces the device list; returns the IDs that left it. A list that is
    // not whole adds and updates records only.
    std::vector<std::string> setList(std::map<std::string, ListRecord> list, bool whole = true) {
        std::lock_guard<std::mutex> l(m_);
        std::vector<std::string> gone;
        if (!whole) {
            for (auto &e : list) list_[e.first] = std::move(e.second);
            haveList_ = true;
            return gone;
        }
        if (haveList_)
            for (auto &e : list_)
                if (!list.count(e.first)) gone.push_back(e.first);
        for (auto &id : gone) cache_.erase(id);
        list_ = std::move(list);
        haveList_ = true;
        return gone;
    }

    // True once the host handed over the account's list (since the last
    // sign-out).
    bool haveList() {
        std::lock_guard<std::mutex> l(m_);
        return haveList_;
    }

    // True for a device of the account's list.
    bool listed(const std::string &base) {
        std::lock_guard<std::mutex> l(m_);
        return list_.count(base) != 0;
    }

    // A device that refused or could not be reached is asked about afresh next time.
    void invalidate(const std::string &base) {
        std::lock_guard<std::mutex> l(m_);
        cache_.erase(base);
    }

    void forget() {
        std::lock_guard<std::mutex> l(m_);
        cache_.clear();
        list_.clear();
        haveList_ = false;
    }

private:
    std::mutex m_;
    std::map<std::string, DirectoryEntry> cache_;
    std::map<std::string, ListRecord> list_;
    bool haveList_ = false;
};

Directory &directory();

// The control sessions of the given devices (null: all) are closed.
void closeControlsOf(const std::vector<std::string> *bases);
// Run by a control call between taking its request (awaited from then on)
// and sending it, when set: tests widen that gap (a connection lost and
// logged in again in it). Set only while no control call runs.
std::function<void()> &sendGapForTest();
// One control message to a device's control session (queued until its login).
int controlSend(const std::string &base, uint16_t type, const std::string &json, const std::string &key);
// The streams of the given devices (null: all) are stopped.
void stopStreamsOf(const std::vector<std::string> *bases);

inline bool digits(const char *s, size_t n) {
    if (!s || std::strlen(s) != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

}  // namespace detail
}  // namespace cloud
}  // namespace orvalink
