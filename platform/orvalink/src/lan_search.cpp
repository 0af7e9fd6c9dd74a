// LAN search: PROBE datagrams to the configured targets (no broadcast), one
// result per device ID, kept by index while the layer runs.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>

#include "core.h"
#include "orvalink/wire.h"

using namespace orvalink;
using namespace orvalink::wire;

namespace {

// One device's answer together with the address it came from. requestDevice sends to that address,
// not to the ip text inside the record. The two are replaced together, and only when the record
// differs.
struct Result {
    OL_SEARCH_DEV_INFO info;
    sockaddr_in from;
};

// The mutex m guards the results, the passwords and both flags. A position in results is the index
// the host is given, so an entry is replaced in place or appended and none is removed singly;
// lanSearchForgetResults drops them all at once.
struct SearchState {
    std::mutex m;
    std::condition_variable cv;
    std::vector<Result> results;
    std::map<std::string, std::string> passwords;  // device id -> password (OL_SetSearchCredential)
    bool searching = false;
    bool stop = false;
    std::thread thread;
};
SearchState &state() {
    static SearchState s;
    return s;
}

// Cuts text that does not fit and keeps a terminating zero: a 16-byte field takes the first 15
// bytes of a 20-byte text. The size must be at least 1, as size - 1 would wrap at 0. Zeroing the
// rest also keeps old bytes out of the memcmp in searchThread.
void copyText(char *dst, size_t size, const std::string &src) {
    std::memset(dst, 0, size);
    std::memcpy(dst, src.data(), std::min(size - 1, src.size()));
}

// Splits at commas and trims spaces. A bad entry is logged and skipped, and the others are still
// used, so the list can come back shorter than the text or empty.
std::vector<sockaddr_in> parseTargets(const std::string &text) {
    std::vector<sockaddr_in> out;
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ',')) {
        while (!item.empty() && item.front() == ' ') item.erase(item.begin());
        while (!item.empty() && item.back() == ' ') item.pop_back();
        std::string host;
        int port = 0;
        if (!splitHostPort(item, host, port) || port == 0) {
            logf(1, "LAN search: bad target '%s' ignored", item.c_str());
            continue;
        }
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        // inet_pton takes dotted IPv4 text only and looks up no names, so a host name as target is
        // skipped here.
        if (inet_pton(AF_INET, host.c_str(), &a.sin_addr) != 1) {
            logf(1, "LAN search: target '%s' is not an IPv4 address", item.c_str());
            continue;
        }
        out.push_back(a);
    }
    return out;
}

// Zeroes the whole record first, so fields the answer lacks read as empty or 0. Only the device ID
// is required; on false the record is left zeroed.
bool fillRecord(const Json &j, OL_SEARCH_DEV_INFO &r) {
    std::memset(&r, 0, sizeof r);
    const std::string id = j.getString("deviceId");
    // An ID that does not fit is refused, not cut like the other texts: it is the key for finding
    // the same device again and for its password, and two long IDs could be cut to the same one.
    if (id.empty() || id.size() >= sizeof r.deviceId) return false;
    copyText(r.deviceId, sizeof r.deviceId, id);
    copyText(r.model, sizeof r.model, j.getString("model"));
    r.rtspPort = static_cast<int32_t>(j.getInt("rtspPort", 0));
    r.devicePort = static_cast<int32_t>(j.getInt("port", 0));
    r.dhcp = j.getInt("dhcp", 0) ? 1 : 0;
    copyText(r.ip, sizeof r.ip, j.getString("ip"));
    copyText(r.mask, sizeof r.mask, j.getString("mask"));
    copyText(r.gateway, sizeof r.gateway, j.getString("gateway"));
    copyText(r.dns1, sizeof r.dns1, j.getString("dns1"));
    copyText(r.dns2, sizeof r.dns2, j.getString("dns2"));
    // A device with the Full Netcom switch reports its support (255) and state.
    if (j.has("fullNetcomSupport")) {
        r.fullNetcomSupport = static_cast<int32_t>(j.getInt("fullNetcomSupport", 0));
        r.fullNetcomOn = j.getInt("fullNetcom", 0) ? 1 : 0;
    }
    const std::string cloud = j.getString("cloudId");
    if (!cloud.empty()) {
        // Set only along with a cloud ID; without one both fields stay zero.
        r.extMarker = 0x01020304;
        copyText(r.cloudId, sizeof r.cloudId, cloud);
    }
    copyText(r.channelNameHex, sizeof r.channelNameHex, j.getString("channelNameHex"));
    copyText(r.fsVersion, sizeof r.fsVersion, j.getString("fsVersion"));
    r.feature = static_cast<uint32_t>(j.getInt("feature", 0));
    // The token is optional. One that is not hex, is empty or exceeds paramBlock leaves the block
    // zero, and the device is still listed.
    std::vector<uint8_t> token;
    if (fromHex(j.getString("token"), token) && !token.empty() && token.size() <= sizeof r.paramBlock)
        std::memcpy(r.paramBlock, token.data(), token.size());
    return true;
}

}  // namespace

// Text that is not JSON leaves out untouched, while a missing or oversized ID leaves it zeroed, so
// out counts only when this returns true.
bool orvalink::searchAnswerRecord(const uint8_t *body, size_t length, OL_SEARCH_DEV_INFO &out) {
    Json j = Json::parse(body, length);
    return j.valid() && fillRecord(j, out);
}

namespace {

// Owns the sockets it is given and closes them at its end. Each turn checks for a stop and the
// deadline, probes when due, then waits briefly for answers.
void searchThread(std::vector<int> fds) {
    SearchState &st = state();
    // The search settings are read once here; a change to them takes effect with the next search.
    const auto targets = parseTargets(settings().targets());
    const int interval = settings().searchIntervalMs.load();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(settings().searchDurationMs.load());
    auto nextProbe = std::chrono::steady_clock::now();
    const auto probe = buildMessage(PROBE, 0, std::string("{}"));
    std::vector<uint8_t> buf(64 * 1024);
    bool full = false;  // told once per search
    for (;;) {
        {
            std::lock_guard<std::mutex> l(st.m);
            if (st.stop) break;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= end) break;
        // Due at once on the first turn. Every socket probes every target, and a lost datagram is
        // made up for by the next round.
        if (now >= nextProbe) {
            for (int fd : fds)
                for (const auto &t : targets)
                    sendto(fd, probe.data(), probe.size(), 0, reinterpret_cast<const sockaddr *>(&t), sizeof t);
            // Counted from now, not from the time the probe was due, so a slow host callback does
            // not lead to a burst of late probes.
            nextProbe = now + std::chrono::milliseconds(interval);
        }
        std::vector<pollfd> pfds;
        for (int fd : fds) pfds.push_back(pollfd{fd, POLLIN, 0});
        // At most 50 ms, so that a stop is noticed soon, and at least 1 ms, so that the loop does
        // not spin. With the next probe 1000 ms off it waits 50, with 30 ms left it waits 30, and
        // a remainder cut to 0 waits 1.
        const int wait = static_cast<int>(std::max<long long>(
            1, std::min<long long>(50, std::chrono::duration_cast<std::chrono::milliseconds>(nextProbe - now).count())));
        if (poll(pfds.data(), pfds.size(), wait) <= 0) continue;
        for (auto &p : pfds) {
            if (!(p.revents & POLLIN)) continue;
            sockaddr_in from{};
            socklen_t len = sizeof from;
            ssize_t n = recvfrom(p.fd, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr *>(&from), &len);
            // The cast keeps the comparison signed, so a failed receive (-1) is dropped here too.
            // The subtraction of kHeaderSize below relies on this check.
            if (n < static_cast<ssize_t>(kHeaderSize)) continue;
            Header h;
            std::string error;
            // The length in the header must match what arrived exactly. With 200 announced and 150
            // received, parsing would run on into bytes an earlier datagram left in buf.
            if (!decodeHeader(buf.data(), kMaxControlBody, h, error) || h.type != PROBE_ANSWER ||
                h.bodyLength != static_cast<uint32_t>(n) - kHeaderSize) {
                logf(2, "LAN search: datagram ignored (%s)", error.empty() ? "not an answer" : error.c_str());
                continue;
            }
            Result r;
            if (!searchAnswerRecord(buf.data() + kHeaderSize, h.bodyLength, r.info)) {
                logf(2, "LAN search: malformed answer ignored");
                continue;
            }
            r.from = from;
            int index = -1;
            bool changed = false;
            {
                // Held for the table only. The host's callback runs after the release, as it may
                // call OL_GetSearchResult, which locks m again and would deadlock.
                std::lock_guard<std::mutex> l(st.m);
                for (size_t i = 0; i < st.results.size(); ++i) {
                    if (std::strcmp(st.results[i].info.deviceId, r.info.deviceId) == 0) {
                        index = static_cast<int>(i);
                        // Devices answer every probe, and only a differing record is reported
                        // again. All of info counts, so a new token alone is a change too.
                        changed = std::memcmp(&st.results[i].info, &r.info, sizeof r.info) != 0;
                        if (changed) st.results[i] = r;
                        break;
                    }
                }
                // What a peer's answers make the layer hold is bounded: a
                // device past the limit is not kept.
                if (index < 0 && st.results.size() < OL_MAX_SEARCH_RESULTS) {
                    st.results.push_back(r);
                    index = static_cast<int>(st.results.size()) - 1;
                    changed = true;
                }
            }
            if (index < 0) {
                if (!full)
                    logf(1, "LAN search: %d devices found; the answers of further devices are dropped",
                         OL_MAX_SEARCH_RESULTS);
                // Devices already listed are still updated after this; only new ones are dropped.
                full = true;
                continue;
            }
            if (changed)
                callbacks().search.call(0, [&](OL_SearchCallBack fn, void *user) { return fn(user, index); });
        }
    }
    for (int fd : fds) ::close(fd);
    {
        // Cleared after the sockets are closed. The thread stays joinable, and startSearch or
        // lanSearchShutdown joins it.
        std::lock_guard<std::mutex> l(st.m);
        st.searching = false;
    }
    st.cv.notify_all();
}

// While a search runs this returns OL_OK and ignores the new addresses. Results of an earlier
// search are not cleared here, so a device still listed with the same record is not reported
// again.
int startSearch(const std::vector<std::string> &bindAddresses) {
    OL_Init();
    SearchState &st = state();
    std::unique_lock<std::mutex> l(st.m);
    if (st.searching) return OL_OK;
    // A search that ran out by itself leaves its thread joinable, and assigning a new thread over
    // it would end the process. As m is released for the join, another caller may have started a
    // search meanwhile, hence the second check.
    if (st.thread.joinable()) {
        l.unlock();
        st.thread.join();
        l.lock();
        if (st.searching) return OL_OK;
    }
    std::vector<int> fds;
    for (const auto &a : bindAddresses) {
        int port = 0;
        std::string error;
        int fd = bindUdp(a, 0, port, error);
        if (fd >= 0)
            fds.push_back(fd);
        else
            logf(1, "LAN search: cannot bind %s: %s", a.c_str(), error.c_str());
    }
    // No address was given, or none could be bound: one socket on all interfaces serves instead.
    // Only when that fails too does the start fail.
    if (fds.empty()) {
        int port = 0;
        std::string error;
        int fd = bindUdp("0.0.0.0", 0, port, error);
        if (fd < 0) {
            logf(0, "LAN search: %s", error.c_str());
            return OL_ERR_IO;
        }
        fds.push_back(fd);
    }
    // Both flags are set under m before the thread exists, so its first turn does not see the stop
    // of an earlier search.
    st.searching = true;
    st.stop = false;
    st.thread = std::thread(searchThread, fds);
    return OL_OK;
}

// Sends one request to the device of result index and waits for its answer.
bool validIndex(int index) {
    // The answer holds only until the lock is released, so requestDevice checks the index again
    // under its own lock.
    SearchState &st = state();
    std::lock_guard<std::mutex> l(st.m);
    return index >= 0 && static_cast<size_t>(index) < st.results.size();
}

// Copies the password out under the lock; out is left as it was when none is set for the device.
bool searchPassword(const std::string &deviceId, std::string &out) {
    SearchState &st = state();
    std::lock_guard<std::mutex> l(st.m);
    auto it = st.passwords.find(deviceId);
    if (it == st.passwords.end()) return false;
    out = it->second;
    return true;
}

// Blocks for up to answerTimeoutMs and returns the device's status or a local error. It uses a
// socket of its own, so a running search does not take its answer.
int requestDevice(int index, uint16_t type, uint16_t ackType, Json &&body) {
    sockaddr_in to{};
    {
        SearchState &st = state();
        std::lock_guard<std::mutex> l(st.m);
        if (index < 0 || static_cast<size_t>(index) >= st.results.size()) return OL_ERR_ARG;
        to = st.results[static_cast<size_t>(index)].from;
    }
    int port = 0;
    std::string error;
    int fd = bindUdp("0.0.0.0", 0, port, error);
    if (fd < 0) return OL_ERR_IO;
    uint32_t req = 0;
    // A random number ties the answer to this request; a late answer to an earlier one is passed
    // over below.
    randomBytes(reinterpret_cast<uint8_t *>(&req), sizeof req);
    const auto msg = buildMessage(type, req, body.dump());
    // Sent once and not repeated: a lost request or answer ends as OL_ERR_TIMEOUT, which does not
    // tell whether the device made the change.
    sendto(fd, msg.data(), msg.size(), 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(settings().answerTimeoutMs.load());
    std::vector<uint8_t> buf(64 * 1024);
    int result = OL_ERR_TIMEOUT;
    for (;;) {
        // Measured against a fixed end, so stray datagrams do not extend the wait: with a limit of
        // 3000 ms, one arriving after 1200 leaves 1800.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        if (waitReadable(fd, static_cast<int>(left.count())) <= 0) break;
        ssize_t n = recv(fd, buf.data(), buf.size(), 0);
        Header h;
        if (n < static_cast<ssize_t>(kHeaderSize) || !decodeHeader(buf.data(), kMaxControlBody, h, error) ||
            h.type != ackType || h.requestId != req || h.bodyLength != static_cast<uint32_t>(n) - kHeaderSize)
            continue;
        Json j = Json::parse(buf.data() + kHeaderSize, h.bodyLength);
        // A matching answer whose body does not parse ends the wait as refused, not as timed out.
        result = j.valid() ? j.getInt32("status", OL_ERR_REFUSED, OL_ERR_REFUSED) : OL_ERR_REFUSED;
        // A device that took the change hands out the token of the next one.
        std::vector<uint8_t> next;
        if (result == OL_OK && j.valid() && fromHex(j.getString("token"), next) && next.size() == 16) {
            SearchState &st = state();
            std::lock_guard<std::mutex> l(st.m);
            // The results may have been cleared while this waited without the lock, so the index
            // is checked again. The new token lets a further change go out without another search.
            if (static_cast<size_t>(index) < st.results.size())
                std::memcpy(st.results[static_cast<size_t>(index)].info.paramBlock, next.data(), next.size());
        }
        break;
    }
    ::close(fd);
    return result;
}

// The host fills these fields, and a full one may have no terminating zero; strnlen stops at the
// field's end.
std::string fieldText(const char *p, size_t size) { return std::string(p, strnlen(p, size)); }

}  // namespace

namespace orvalink {
// Does nothing while a search runs, so indexes already reported to the host keep their meaning.
void lanSearchForgetResults() {
    SearchState &st = state();
    std::lock_guard<std::mutex> l(st.m);
    if (!st.searching) st.results.clear();
}

void lanSearchShutdown() {
    SearchState &st = state();
    {
        std::lock_guard<std::mutex> l(st.m);
        st.stop = true;
    }
    // Joined without m, which the thread needs to see the stop. Called from the search callback
    // this is the search thread itself, which cannot join itself: only the flag is set, and the
    // thread ends after the callback returns.
    if (st.thread.joinable() && st.thread.get_id() != std::this_thread::get_id()) st.thread.join();
}
}  // namespace orvalink

extern "C" {

int OL_StartLanSearch(void) { return startSearch({}); }

// The last two arguments are ignored. A count outside 1 to 64, or adapters without an address,
// leaves the list empty, and the search then uses all interfaces.
int OL_StartLanSearchEx(const OL_LAN_ADAPTER *adapters, int count, int, int) {
    std::vector<std::string> addresses;
    if (adapters && count > 0 && count <= 64)
        for (int i = 0; i < count; ++i)
            if (adapters[i].address && *adapters[i].address) addresses.emplace_back(adapters[i].address);
    return startSearch(addresses);
}

// The results stay readable by index after the stop.
int OL_StopLanSearch(void) {
    lanSearchShutdown();
    return OL_OK;
}

// Turns 0 by itself when the search duration runs out, without OL_StopLanSearch.
unsigned char OL_IsSearching(void) {
    SearchState &st = state();
    std::lock_guard<std::mutex> l(st.m);
    return st.searching ? 1 : 0;
}

int OL_GetSearchCount(void) {
    SearchState &st = state();
    std::lock_guard<std::mutex> l(st.m);
    return static_cast<int>(st.results.size());
}

int OL_GetSearchResult(int index, OL_SEARCH_DEV_INFO *out) {
    if (!out) return OL_ERR_ARG;
    SearchState &st = state();
    std::lock_guard<std::mutex> l(st.m);
    if (index < 0 || static_cast<size_t>(index) >= st.results.size()) return OL_ERR_ARG;
    *out = st.results[static_cast<size_t>(index)].info;
    return OL_OK;
}

// A null or empty password forgets the stored one. The ID has the same length limit as in
// fillRecord; the device need not have been found yet.
int OL_SetSearchCredential(const char *deviceId, const char *password) {
    if (!deviceId || !*deviceId || std::strlen(deviceId) >= sizeof(OL_SEARCH_DEV_INFO::deviceId)) return OL_ERR_ARG;
    SearchState &st = state();
    std::lock_guard<std::mutex> l(st.m);
    if (!password || !*password)
        st.passwords.erase(deviceId);
    else
        st.passwords[deviceId] = password;
    return OL_OK;
}

int OL_ModifyNetParam(int index, const OL_SEARCH_DEV_INFO *record, const void *paramBlock) {
    if (!record || !paramBlock || !validIndex(index)) return OL_ERR_ARG;
    const std::string id = fieldText(record->deviceId, sizeof record->deviceId);
    // Exactly 16 bytes are read, so the caller's block must hold that many. The token comes from
    // this argument, not from record->paramBlock.
    const std::string token = toHex(static_cast<const uint8_t *>(paramBlock), 16);
    const std::string ip = fieldText(record->ip, sizeof record->ip), mask = fieldText(record->mask, sizeof record->mask),
                      gateway = fieldText(record->gateway, sizeof record->gateway),
                      dns1 = fieldText(record->dns1, sizeof record->dns1),
                      dns2 = fieldText(record->dns2, sizeof record->dns2);
    std::string password;
    // Looked up by the ID in the caller's record, while index only selects where the request goes;
    // both must mean the same device.
    if (!searchPassword(id, password)) {
        logf(1, "LAN search: no password for device %s; the network change is not sent", id.c_str());
        return OL_ERR_REFUSED;
    }
    Json j;
    j.set("deviceId", id)
        .set("token", token)
        .set("dhcp", record->dhcp != 0)
        .set("ip", ip)
        .set("mask", mask)
        .set("gateway", gateway)
        .set("dns1", dns1)
        .set("dns2", dns2);
    // The switch goes only to a device that reported it.
    const int fullNetcom = record->fullNetcomSupport == 255 ? (record->fullNetcomOn ? 1 : 0) : -1;
    // With support 255 the state goes out as 0 or 1; any other support value gives -1, which keeps
    // the field out of the message.
    if (fullNetcom >= 0) j.set("fullNetcom", fullNetcom);
    // Computed over the same values as set above, so a field added to one must be added to the
    // other. The password enters only this computation and is not itself put in the message.
    j.set("mac",
          searchChangeMac(password, token, netChangeText(id, record->dhcp != 0, ip, mask, gateway, dns1, dns2, fullNetcom)));
    const int rc = requestDevice(index, MODIFY_NET, MODIFY_ACK, std::move(j));
    // Takes the accepted values into the stored record, so OL_GetSearchResult returns them without
    // waiting for a new answer.
    if (rc == OL_OK) {
        SearchState &st = state();
        std::lock_guard<std::mutex> l(st.m);
        auto &r = st.results[static_cast<size_t>(index)].info;
        r.dhcp = record->dhcp;
        std::memcpy(r.ip, record->ip, sizeof r.ip);
        std::memcpy(r.mask, record->mask, sizeof r.mask);
        std::memcpy(r.gateway, record->gateway, sizeof r.gateway);
        std::memcpy(r.dns1, record->dns1, sizeof r.dns1);
        std::memcpy(r.dns2, record->dns2, sizeof r.dns2);
        if (fullNetcom >= 0) r.fullNetcomOn = fullNetcom;
    }
    logf(2, "LAN search: network change of result %d: %d", index, rc);
    return rc;
}

// Works like OL_ModifyNetParam, but takes the token from the record itself, so the record must be
// a current copy. The stored network fields are left as they are.
int OL_RestoreSearchedDevice(int index, const OL_SEARCH_DEV_INFO *record) {
    if (!record || !validIndex(index)) return OL_ERR_ARG;
    const std::string id = fieldText(record->deviceId, sizeof record->deviceId);
    const std::string token = toHex(record->paramBlock, 16);
    std::string password;
    if (!searchPassword(id, password)) {
        logf(1, "LAN search: no password for device %s; the restore is not sent", id.c_str());
        return OL_ERR_REFUSED;
    }
    Json j;
    j.set("deviceId", id).set("token", token).set("mac", searchChangeMac(password, token, restoreText(id)));
    return requestDevice(index, RESTORE_SEARCHED, RESTORE_ACK, std::move(j));
}

}  // extern "C"
