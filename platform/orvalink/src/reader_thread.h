// What a device connection with its own reader thread holds (the login's
// control connection, a media stream): the socket, the thread and the stop
// flag it watches, and the stop that wakes a thread blocked in a read.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "orvalink/wire.h"

namespace orvalink {

class ReaderThread {
protected:
    ReaderThread() = default;
    ~ReaderThread() = default;
    ReaderThread(const ReaderThread &) = delete;
    ReaderThread &operator=(const ReaderThread &) = delete;

    // Sets the stop flag, shuts the socket down so a blocked read returns and
    // joins the thread; from the thread itself it detaches instead.
    void stopThread() {
        {
            std::lock_guard<std::mutex> l(m_);
            stopping_ = true;
            wire::shutdownFd(fd_);
        }
        cv_.notify_all();
        if (thread_.joinable()) {
            if (thread_.get_id() == std::this_thread::get_id())
                thread_.detach();
            else
                thread_.join();
        }
    }

    // Sets the stop flag and shuts the socket down; the thread ends by itself
    // (it holds what it uses) and is not waited for.
    void stopThreadNoWait() {
        {
            std::lock_guard<std::mutex> l(m_);
            stopping_ = true;
            wire::shutdownFd(fd_);
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.detach();
    }

    // Waits up to ms (a reconnect backoff); true when a stop came.
    bool waitStop(int ms) {
        std::unique_lock<std::mutex> l(m_);
        return cv_.wait_for(l, std::chrono::milliseconds(ms), [&] { return stopping_.load(); });
    }

    std::thread thread_;
    std::mutex m_;  // guards fd_ and the stop waits (and what the owner adds)
    std::condition_variable cv_;
    std::mutex writeMutex_;  // one message at a time on the socket
    int fd_ = -1;
    std::atomic<bool> stopping_{false};
};

}  // namespace orvalink
