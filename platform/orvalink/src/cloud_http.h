// HTTP for the cloud layer (libcurl), its settings, and the background
// worker that runs the layer's own cloud jobs.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "orvalink/orvalink_cloud.h"

namespace orvalink {
namespace cloud {

struct CloudSettings {
    std::atomic<int> connectTimeoutMs{5000};
    std::atomic<int> timeoutMs{15000};
    std::atomic<int> refreshMarginS{120};
    // The shortest time between two scheduled token renewals.
    std::atomic<int> minRenewGapS{10};
    std::atomic<bool> plainWs{false};
    // How often the signed-in session asks for its devices' online changes (0: never).
    std::atomic<int> presencePollMs{5000};
    std::mutex mutex;
    std::string caFile;

    std::string ca() {
        std::lock_guard<std::mutex> l(mutex);
        return caFile;
    }
};
CloudSettings &cloudSettings();
bool applyCloudSetting(const std::string &key, const std::string &value);

// Turns a host text into a base URL without a trailing '/': a bare host name
// (optionally with ":port") becomes "https://host", a full http(s) URL stays.
// False for anything else (other schemes, spaces, a query, user info).
bool baseUrlOf(const std::string &host, std::string &base);

// libcurl's global start, done once, on the thread that starts the layer
// (the layer's start, the session calls, the first job's post), never
// lazily on a worker. It also arranges that the workers stop as the
// process ends, before libcurl's and OpenSSL's own exit handlers run.
void ensureCurlStarted();

// Closes the connections kept open for the next GET (OL_Cleanup).
void closeKeptConnections();

struct HttpAnswer {
    int rc = 0;           // 0 with an answer, else an OL_HTTP_ERR_ code
    long status = 0;      // HTTP status when an answer came
    std::string body;
};

// One request: a GET on a kept connection to its host where one is open
// (and kept for the next), a POST on a connection of its own that is closed
// after its answer.
// headers: "Name: value" lines. The transfer ends early with
// OL_HTTP_ERR_CANCELLED once cancelInFlight() was called after it started
// (OL_StopAll, OL_CloudLogout, OL_Cleanup).
HttpAnswer httpPerform(const char *method, const std::string &url, const std::string &body,
                       const std::vector<std::string> &headers);

void cancelInFlight();

// Masks a URL's query values for a log line ("?a=***&b=***").
std::string maskedUrl(const std::string &url);

// Runs jobs at their due time on one thread of its own; a job never runs
// after cancel(tag) or stop() returned (except one already running, which
// stop() waits for).
class Worker {
public:
    ~Worker();
    void post(const std::string &tag, int delayMs, std::function<void()> job);
    void cancel(const std::string &tag);
    // Cancels every queued job, then waits (at most timeoutMs) for a job already running to
    // return, so nothing of the layer runs once the host shuts it down. From a
    // job itself it only cancels.
    void cancelAllAndWait(int timeoutMs);
    // Waits until the queue is empty and no job runs (tests).
    bool idle(int timeoutMs);
    void stop();
    // As the process ends: cancels every queued job, waits (at most
    // timeoutMs) for the running one, and ends the thread; no job is taken
    // after it.
    void stopForExit(int timeoutMs);

private:
    void run();
    struct Job {
        std::string tag;
        std::function<void()> fn;
    };
    std::mutex m_;
    std::condition_variable cv_;
    std::multimap<std::chrono::steady_clock::time_point, Job> jobs_;
    std::thread thread_;
    bool running_ = false;
    bool stopping_ = false;
    bool busy_ = false;
    bool registered_ = false;
    std::thread::id runner_;
};
// The worker of the user's cloud jobs: token renewal, the IoT token,
// opening cloud devices, waking battery cameras.
Worker &worker();
// The online poll's own worker: a poll that waits for a cloud that does
// not answer holds no job of the user.
Worker &presenceWorker();

}  // namespace cloud
}  // namespace orvalink
