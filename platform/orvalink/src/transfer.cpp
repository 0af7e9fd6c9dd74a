#include "transfer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "core.h"
#include "orvalink/orvalink.h"
#include "session.h"
// After the layer's own headers: Qt's keywords are macros.
#include "os/own_files.h"

using namespace orvalink;
using namespace orvalink::wire;

namespace {

constexpr int kFirmwareAnswer = 1009;
constexpr int kConfigAnswer = 1001;

// The configuration a device sent, put at target only where nothing is:
// written whole (and synced) to a new file of target's folder, made
// exclusively (a name where anything is, a link among them, is not taken,
// and nothing is written through a link), then renamed to target's name with
// a rename that replaces nothing. A file at that name stays as it is and the
// download fails; the new file is then removed again (proved to be the one
// made). why says why not.
bool publishConfigFile(const std::string &target, const std::vector<uint8_t> &data, std::string *why) {
    const QString path = QString::fromUtf8(target.c_str());
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.left(slash);
    const QString name = path.mid(slash + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        *why = "no file name";
        return false;
    }
    int error = 0;
    const os::ownfiles::Fd at = os::ownfiles::openFolder(folder, &error);
    if (!at.ok()) {
        *why = "its folder cannot be opened: " + os::ownfiles::errorText(error).toStdString();
        return false;
    }
    static std::atomic<unsigned> serial{0};
    const QString tempBase = QStringLiteral(".%1.%2-%3.part").arg(name).arg(::getpid()).arg(++serial);
    os::ownfiles::NewFile temp = os::ownfiles::createFree(at.get(), os::ownfiles::numbered(tempBase), 0644, 100);
    if (!temp.fd.ok()) {
        *why = temp.why.toStdString();
        return false;
    }
    QString writeWhy;
    const QByteArray bytes(reinterpret_cast<const char *>(data.data()), static_cast<int>(data.size()));
    const bool written = os::ownfiles::writeWhole(temp.fd.get(), bytes, &writeWhy);
    temp.fd.reset();
    if (written && os::ownfiles::moveNoReplace(at.get(), temp.name, at.get(), name)) return true;
    const int moveError = errno;
    *why = !written ? "the file cannot be written: " + writeWhy.toStdString()
                    : moveError == EEXIST ? "a file is at its name, and stays"
                                          : "the file cannot be put at its name: " +
                                                os::ownfiles::errorText(moveError).toStdString();
    os::ownfiles::actOnOwnFile(at.get(), temp.name, temp.st.st_dev, temp.st.st_ino);
    return false;
}

int packedAnswer(int result, int code) { return static_cast<int>((static_cast<uint32_t>(result & 0xFF) << 24) | (code & 0xFFFFFF)); }

struct Upload {
    std::string kind;
    std::atomic<int> progress{-2};
    std::atomic<bool> sending{false};
    std::atomic<bool> awaitingVerdict{false};
    // While awaitingVerdict: when the session gives up on the verdict.
    std::atomic<std::chrono::steady_clock::time_point> verdictBy{std::chrono::steady_clock::time_point::max()};
    // Set at the login's logout: the thread stops telling.
    std::atomic<bool> cancelled{false};
    std::thread worker;
    // The device's verdict is told after event 14, never before it.
    std::mutex m;
    bool sentReported = false;
    bool verdictHeld = false;
    int heldPacked = 0;
    std::string heldText;
};

// A configuration file asked of a device: taken from the answer that
// echoes its request ID, or failed at its deadline.
struct Download {
    std::string target;
    std::string kind;
    uint32_t requestId = 0;
    std::chrono::steady_clock::time_point deadline;
};

class Transfers {
public:
    ~Transfers() {
        std::map<int, std::shared_ptr<Upload>> all;
        {
            std::lock_guard<std::mutex> l(m_);
            all.swap(uploads_);
            stopping_ = true;
        }
        cv_.notify_all();
        if (watcher_.joinable()) watcher_.join();
        for (auto &u : all)
            if (u.second->worker.joinable()) u.second->worker.join();
    }

    void stopLogin(int handle, LoginSession &session) {
        std::shared_ptr<Upload> up;
        {
            std::unique_lock<std::mutex> l(m_);
            downloads_.erase(handle);
            // A deadline being told for this login is let finish (unless it
            // is told to the caller on the watcher itself).
            if (std::this_thread::get_id() != watcher_.get_id())
                cv_.wait(l, [&] { return tellingHandle_ != handle; });
            auto it = uploads_.find(handle);
            if (it != uploads_.end()) {
                up = it->second;
                uploads_.erase(it);
            }
        }
        if (up) up->cancelled = true;
        session.stop();
        if (!up) return;
        if (up->worker.joinable()) {
            if (up->worker.get_id() == std::this_thread::get_id())
                up->worker.detach();  // the logout came from its own event
            else
                up->worker.join();
        }
    }

    int startUpload(int handle, const char *path, const std::string &kind, bool lock) {
        auto session = locLoginSession(handle);
        if (!session || !path || !*path) return OL_ERR_ARG;
        if (!session->loggedIn()) return OL_ERR_NOT_LOGGED_IN;
        const size_t limit = kind == "firmware" ? kMaxFirmwareBytes : kMaxConfigBytes;
        struct stat st {};
        if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
            static_cast<uint64_t>(st.st_size) > limit) {
            logf(1, "upload to login %d: %s is no file of 1 to %zu bytes", handle, path, limit);
            return OL_ERR_IO;
        }
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
        if (!in.read(reinterpret_cast<char *>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
            return OL_ERR_IO;
        std::shared_ptr<Upload> old;
        auto up = std::make_shared<Upload>();
        {
            std::lock_guard<std::mutex> l(m_);
            auto it = uploads_.find(handle);
            if (it != uploads_.end()) {
                if (it->second->sending) return OL_ERR_STATE;
                // The device's verdict names no upload: while one is awaited
                // on this connection, it would be taken for the new one's.
                if (it->second->awaitingVerdict) {
                    logf(1, "upload to login %d: the device has not given its verdict on the last %s yet", handle,
                         it->second->kind.c_str());
                    return OL_ERR_STATE;
                }
                old = it->second;
            }
            up->kind = kind;
            up->progress = 0;
            up->sending = true;
            uploads_[handle] = up;
        }
        // The last upload's thread has told its outcome. A caller that starts
        // this one from that outcome's callback runs on it: the thread ends
        // once the callback returns, and is not waited for.
        if (old && old->worker.joinable()) {
            if (old->worker.get_id() == std::this_thread::get_id())
                old->worker.detach();
            else
                old->worker.join();
        }
        up->worker = std::thread([this, handle, session, up, kind, lock, bytes = std::move(bytes)] {
            run(handle, session, up, kind, lock, bytes);
        });
        return OL_OK;
    }

    std::chrono::steady_clock::time_point heldUntil(int handle) {
        std::lock_guard<std::mutex> l(m_);
        auto it = uploads_.find(handle);
        if (it == uploads_.end() || !it->second->awaitingVerdict) return std::chrono::steady_clock::time_point::max();
        return it->second->verdictBy.load();
    }

    bool underWay(int handle) {
        std::lock_guard<std::mutex> l(m_);
        const auto now = std::chrono::steady_clock::now();
        auto d = downloads_.find(handle);
        if (d != downloads_.end() && d->second.deadline > now) return true;
        auto it = uploads_.find(handle);
        if (it == uploads_.end()) return false;
        const Upload &up = *it->second;
        return up.sending || (up.awaitingVerdict && up.verdictBy.load() > now);
    }

    int progress(int handle) {
        std::lock_guard<std::mutex> l(m_);
        auto it = uploads_.find(handle);
        return it == uploads_.end() ? -2 : it->second->progress.load();
    }

    int startDownload(int handle, const char *target) {
        auto session = locLoginSession(handle);
        if (!session || !target || !*target) return OL_ERR_ARG;
        if (!session->loggedIn()) return OL_ERR_NOT_LOGGED_IN;
        const std::string t(target);
        const bool tgz = t.size() >= 4 && t.compare(t.size() - 4, 4, ".tgz") == 0;
        // The ID is known before the request leaves, so that an answer that
        // comes at once finds it.
        const uint32_t id = LoginSession::newRequestId();
        {
            std::lock_guard<std::mutex> l(m_);
            // A request the device never answered is replaced; its answer,
            // should it come late, is no answer to this one.
            Download d;
            d.target = t;
            d.kind = tgz ? "config-tgz" : "config";
            d.requestId = id;
            d.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(settings().configAnswerMs.load());
            downloads_[handle] = d;
            if (!watcher_.joinable()) watcher_ = std::thread([this] { watch(); });
        }
        cv_.notify_all();
        const int r = session->sendWithId(CONFIG_REQUEST, Json().set("kind", tgz ? "config-tgz" : "config").dump(), id);
        if (r != OL_OK) {
            std::lock_guard<std::mutex> l(m_);
            auto it = downloads_.find(handle);
            if (it != downloads_.end() && it->second.requestId == id) downloads_.erase(it);
        }
        return r;
    }

    // The file and the verdict would come on the connection that went: a
    // download still awaited fails now (event 17), not at its deadline.
    void connectionLost(int handle) {
        std::string target;
        {
            std::lock_guard<std::mutex> l(m_);
            auto it = uploads_.find(handle);
            if (it != uploads_.end()) it->second->awaitingVerdict = false;
            auto d = downloads_.find(handle);
            if (d == downloads_.end()) return;
            target = d->second.target;
            downloads_.erase(d);
        }
        logf(1, "configuration download of login %d into %s: the connection was lost before the device sent it",
             handle, target.c_str());
        event(handle, OL_EVENT_FILE_RECEIVE_FAILED);
    }

    void message(int handle, uint16_t type, uint32_t requestId, const std::vector<uint8_t> &body) {
        Json j = Json::parse(body.data(), body.size());
        if (!j.valid()) return;
        if (type == UPLOAD_STATUS) return uploadStatus(handle, j);
        if (type == CONFIG_FILE) return configFile(handle, requestId, j);
    }

private:
    static void event(int handle, int code) {
        callbacks().devEvent.call(0, [&](OL_DevEventCallBack fn, void *user) { return fn(handle, code, nullptr, user); });
    }
    static void answer(int handle, int packed, const std::string &text) {
        callbacks().devMessage.call(
            0, [&](OL_DevMessageCallBack fn, void *user) { return fn(handle, packed, text.c_str(), user); });
    }

    void run(int handle, std::shared_ptr<LoginSession> session, std::shared_ptr<Upload> up, const std::string &kind,
             bool lock, const std::vector<uint8_t> &bytes) {
        bool ok = session->send(UPLOAD_BEGIN, Json()
                                                  .set("kind", kind)
                                                  .set("size", static_cast<long long>(bytes.size()))
                                                  .set("sha256", sha256Hex(bytes.data(), bytes.size()))
                                                  .set("lock", lock)
                                                  .dump()) == OL_OK;
        for (size_t off = 0; ok && off < bytes.size(); off += kMaxUploadChunk) {
            const size_t n = std::min(kMaxUploadChunk, bytes.size() - off);
            ok = session->send(UPLOAD_DATA, Json()
                                                .set("offset", static_cast<long long>(off))
                                                .set("data", toHex(bytes.data() + off, n))
                                                .dump()) == OL_OK;
            if (ok && up->progress.load() >= 0)
                up->progress = std::max(up->progress.load(), static_cast<int>((off + n) * 99 / bytes.size()));
            if (!up->sending) ok = false;  // the device refused on the way
        }
        // The verdict may come before send returns: it is awaited from here.
        if (ok) {
            up->verdictBy = std::chrono::steady_clock::now() + std::chrono::milliseconds(settings().uploadVerdictMs.load());
            up->awaitingVerdict = true;
        }
        if (ok) ok = session->send(UPLOAD_END, "{}") == OL_OK;
        if (up->cancelled) {
            up->awaitingVerdict = false;
            up->sending = false;
            return;  // the login is gone: nothing more is told of it
        }
        if (ok) {
            up->progress = 100;
            up->sending = false;
            event(handle, OL_EVENT_FILE_SENT);
            bool held = false;
            int packed = 0;
            std::string text;
            {
                std::lock_guard<std::mutex> l(up->m);
                up->sentReported = true;
                held = up->verdictHeld;
                packed = up->heldPacked;
                text = up->heldText;
                up->verdictHeld = false;
            }
            if (held) answer(handle, packed, text);
        } else {
            up->awaitingVerdict = false;
            up->progress = -1;
            up->sending = false;
            logf(1, "upload of a %s to login %d failed", kind.c_str(), handle);
            event(handle, OL_EVENT_FILE_SEND_FAILED);
        }
    }

    void uploadStatus(int handle, const Json &j) {
        std::shared_ptr<Upload> up;
        {
            std::lock_guard<std::mutex> l(m_);
            auto it = uploads_.find(handle);
            if (it != uploads_.end()) up = it->second;
        }
        if (!up) return;
        const int status = j.getInt32("status", 0, -1);
        const bool outcome = j.getBool("outcome");
        const int code = up->kind == "firmware" ? kFirmwareAnswer : kConfigAnswer;
        if (outcome) {
            if (!up->awaitingVerdict.exchange(false)) return;
            const int packed = packedAnswer(status == 0 ? 0 : -1, code);
            {
                std::lock_guard<std::mutex> l(up->m);
                if (!up->sentReported) {
                    up->verdictHeld = true;
                    up->heldPacked = packed;
                    up->heldText = j.getString("text");
                    return;
                }
            }
            answer(handle, packed, j.getString("text"));
            return;
        }
        if (status != 0) {
            // Refused while the bytes were still going out: the sender stops.
            up->sending = false;
            return;
        }
    }

    void configFile(int handle, uint32_t requestId, const Json &j) {
        Download d;
        {
            std::lock_guard<std::mutex> l(m_);
            auto it = downloads_.find(handle);
            if (it == downloads_.end()) {
                logf(1, "login %d: a configuration file nothing waits for ignored", handle);
                return;
            }
            // A device that echoes no ID (0) is taken at its word.
            if (requestId != 0 && requestId != it->second.requestId) {
                logf(1, "login %d: the configuration file of an earlier request (%u, now %u) ignored", handle,
                     requestId, it->second.requestId);
                return;
            }
            d = it->second;
            downloads_.erase(it);
        }
        std::vector<uint8_t> data;
        bool ok = j.getInt32("status", 0, -1) == 0 && fromHex(j.getString("data"), data) && !data.empty() &&
                  data.size() <= kMaxConfigBytes &&
                  constantTimeEqual(sha256Hex(data.data(), data.size()), j.getString("sha256"));
        std::string why = ok ? std::string() : std::string("the device sent no whole file");
        if (ok) ok = publishConfigFile(d.target, data, &why);
        if (!ok) logf(1, "configuration download of login %d into %s failed: %s", handle, d.target.c_str(), why.c_str());
        event(handle, ok ? OL_EVENT_FILE_RECEIVED : OL_EVENT_FILE_RECEIVE_FAILED);
    }

    // Ends the downloads whose deadline passed, as failed.
    void watch() {
        std::unique_lock<std::mutex> l(m_);
        while (!stopping_) {
            const auto now = std::chrono::steady_clock::now();
            auto next = std::chrono::steady_clock::time_point::max();
            int expired = 0;
            std::string target;
            for (auto &e : downloads_) {
                if (e.second.deadline <= now) {
                    expired = e.first;
                    target = e.second.target;
                    break;
                }
                next = std::min(next, e.second.deadline);
            }
            if (expired) {
                downloads_.erase(expired);
                tellingHandle_ = expired;
                l.unlock();
                logf(1, "configuration download of login %d into %s: the device did not answer in time", expired,
                     target.c_str());
                event(expired, OL_EVENT_FILE_RECEIVE_FAILED);
                l.lock();
                tellingHandle_ = 0;
                cv_.notify_all();
                continue;
            }
            if (next == std::chrono::steady_clock::time_point::max())
                cv_.wait(l);
            else
                cv_.wait_until(l, next);
        }
    }

    std::mutex m_;
    std::condition_variable cv_;
    std::map<int, std::shared_ptr<Upload>> uploads_;
    std::map<int, Download> downloads_;
    std::thread watcher_;
    bool stopping_ = false;
    int tellingHandle_ = 0;  // the login whose deadline the watcher tells now
};

Transfers &transfers() {
    static Transfers t;
    return t;
}

}  // namespace

namespace orvalink {

void fileTransferMessage(int loginHandle, uint16_t type, uint32_t requestId, const std::vector<uint8_t> &body) {
    transfers().message(loginHandle, type, requestId, body);
}

void fileTransferConnectionLost(int loginHandle) { transfers().connectionLost(loginHandle); }

std::chrono::steady_clock::time_point fileTransferHeldUntil(int loginHandle) {
    return transfers().heldUntil(loginHandle);
}

bool fileTransferUnderWay(int loginHandle) { return transfers().underWay(loginHandle); }

void stopTransfersOfLogin(int loginHandle, LoginSession &session) { transfers().stopLogin(loginHandle, session); }

}  // namespace orvalink

int OL_Loc_UpgradeFirmware(int loginHandle, const char *path) {
    return transfers().startUpload(loginHandle, path, "firmware", false);
}

int OL_Loc_GetUpgradeProgress(int loginHandle) { return transfers().progress(loginHandle); }

int OL_Loc_UploadConfigFile(int loginHandle, const char *path) {
    return transfers().startUpload(loginHandle, path, "config", false);
}

int OL_Loc_UploadConfigFileEx(int loginHandle, const char *path, int lock) {
    return transfers().startUpload(loginHandle, path, "config-tgz", lock != 0);
}

int OL_Loc_DownloadConfigFile(int loginHandle, const char *target) {
    return transfers().startDownload(loginHandle, target);
}
