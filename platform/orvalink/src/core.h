// Process-wide pieces of the layer: settings, logging, callback slots and the
// handle registry.
#pragma once

#include <atomic>
#include <climits>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "orvalink/orvalink.h"

namespace orvalink {

struct Settings {
    std::atomic<int> keepaliveMs{2000};
    std::atomic<int> keepaliveMisses{3};
    std::atomic<int> connectTimeoutMs{3000};
    std::atomic<int> reconnectMinMs{500};
    std::atomic<int> reconnectMaxMs{10000};
    // After a refused password (-301) or a locked account (-104): the next
    // try waits this long, as a device would lock the account otherwise.
    std::atomic<int> reconnectRefusedMs{300000};
    std::atomic<int> answerTimeoutMs{3000};
    // A live stream without a video frame for this long (or three frame
    // periods, when longer) is opened again.
    std::atomic<int> streamSilenceMs{5000};
    // How long a cloud device's control request waits for its answer (queued
    // until the login, then sent) before it is answered as timed out.
    std::atomic<int> controlAnswerMs{20000};
    // How long a configuration file asked of a device waits for it before
    // the download ends as failed.
    std::atomic<int> configAnswerMs{20000};
    // How long a talk-back start or stop by address, and the device's verdict
    // on an upload, are held for the device's answer: their answers name no
    // request, so past it the control connection is logged in again, which
    // ends the hold (the answer went with the old connection).
    std::atomic<int> talkAnswerMs{10000};
    std::atomic<int> uploadVerdictMs{120000};
    std::atomic<int> searchIntervalMs{1000};
    std::atomic<int> searchDurationMs{10000};
    std::mutex mutex;
    std::string searchTargets = "127.0.0.1:9610";

    std::string targets() {
        std::lock_guard<std::mutex> l(mutex);
        return searchTargets;
    }
};
Settings &settings();
// Applies one setting; false for an unknown key or a bad value.
bool applySetting(const std::string &key, const std::string &value);
// The value of a setting held as a number; false for another key.
bool readIntSetting(const std::string &key, int &value);

// Log lines go to the registered log callback when their level is at or
// below the registered level. Never pass a password here.
void logLine(int level, const std::string &text);
void logf(int level, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void setLogCallback(OL_LogCallBack cb, int level);

// One callback slot. invoke() runs the current function outside the lock;
// set() returns only when no call of the previous function is running on
// another thread.
template <class Fn>
class CallbackSlot {
public:
    void set(Fn fn, void *user) {
        std::shared_ptr<Gen> old;
        {
            std::unique_lock<std::mutex> l(m_);
            old = gen_;
            gen_ = std::make_shared<Gen>();
            gen_->fn = fn;
            gen_->user = user;
            if (old) {
                const int own = ownDepth(old.get());
                cv_.wait(l, [&] { return old->active <= own; });
            }
        }
    }

    // Runs call(fn, user) with the current function, outside the lock.
    template <class R, class Call>
    R call(R fallback, Call &&call) {
        std::shared_ptr<Gen> g;
        {
            std::lock_guard<std::mutex> l(m_);
            g = gen_;
            if (!g || !g->fn) return fallback;
            ++g->active;
        }
        ++depth()[g.get()];
        R r = call(g->fn, g->user);
        if (--depth()[g.get()] == 0) depth().erase(g.get());
        {
            std::lock_guard<std::mutex> l(m_);
            --g->active;
        }
        cv_.notify_all();
        return r;
    }

    void *user() {
        std::lock_guard<std::mutex> l(m_);
        return gen_ ? gen_->user : nullptr;
    }
    bool isSet() {
        std::lock_guard<std::mutex> l(m_);
        return gen_ && gen_->fn;
    }

private:
    struct Gen {
        Fn fn = nullptr;
        void *user = nullptr;
        int active = 0;
    };
    static std::unordered_map<const void *, int> &depth() {
        thread_local std::unordered_map<const void *, int> d;
        return d;
    }
    static int ownDepth(const void *g) {
        auto it = depth().find(g);
        return it == depth().end() ? 0 : it->second;
    }
    std::mutex m_;
    std::condition_variable cv_;
    std::shared_ptr<Gen> gen_;
};

struct Callbacks {
    CallbackSlot<OL_DevEventCallBack> devEvent;
    CallbackSlot<OL_DevMessageCallBack> devMessage;
    CallbackSlot<OL_AuxResponseCallBack> auxResponse;
    CallbackSlot<OL_SearchCallBack> search;
    CallbackSlot<OL_WatchDataCallBack> watchData;
    CallbackSlot<OL_RealDataCallBack> replayData;
};
Callbacks &callbacks();

// Every handle the layer hands out comes from here.
enum class HandleKind { Login, Stream, Replay, File, Watch, Recorder, Download };

class HandleRegistry {
public:
    // A new handle > 0 that no live object holds.
    int allocate(HandleKind kind, std::shared_ptr<void> object);
    template <class T>
    std::shared_ptr<T> get(int handle, HandleKind kind) {
        std::lock_guard<std::mutex> l(m_);
        auto it = map_.find(handle);
        if (it == map_.end() || it->second.kind != kind) return nullptr;
        return std::static_pointer_cast<T>(it->second.object);
    }
    // Removes the handle and returns its object (null when unknown or of another kind).
    std::shared_ptr<void> release(int handle, HandleKind kind);
    std::vector<int> handlesOf(HandleKind kind);
    // For tests: restart counting just below the wrap point.
    void setNextForTest(int next);

private:
    struct Entry {
        HandleKind kind;
        std::shared_ptr<void> object;
    };
    std::mutex m_;
    std::map<int, Entry> map_;
    int next_ = 1;
};
HandleRegistry &handles();

// The record of one LAN search answer body (JSON); false when it is not
// JSON or names no usable device ID.
bool searchAnswerRecord(const uint8_t *body, size_t length, OL_SEARCH_DEV_INFO &out);

}  // namespace orvalink
