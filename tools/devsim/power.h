// Sleep and wake of a battery or 4G device. A device with an idle time falls
// asleep when no stream has been open for that long (or at once when its
// last viewer releases it): it drops every connection and answers logins
// with status -304 (low-power state) until woken. A wake (the cloud's
// low-power call or the control port) makes it answer again after the wake
// delay; a device set to never wake stays asleep and reports its 4G link
// down. A device without an idle time never sleeps.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>

namespace devsim {

class Scheduler;

class PowerModel {
public:
    enum class State { Awake, Asleep, Waking };

    struct Settings {
        int sleepAfterMs = 0;  // 0: never sleeps
        int wakeDelayMs = 1000;
        bool neverWakes = false;
    };

    // onSleep runs (without the model's lock) when the device falls asleep.
    PowerModel(Scheduler &scheduler, Settings settings, std::function<void()> onSleep);

    bool sleeps() const;
    State state() const;
    // "yyyy-MM-dd hh:mm:ss" (local time) of the last fall asleep; empty when awake from the start.
    std::string sleptAt() const;
    bool link4g() const;
    long long wakes() const;

    void streamOpened();
    void streamClosed();
    // Falls asleep now, open streams or not (when the device sleeps at all).
    void sleepNow();
    // A wake request: true when taken (asleep or waking), false when already awake.
    bool wake();
    // The last viewer has gone: sleep as soon as no stream is open.
    void release();
    void setWakeDelay(int ms);
    void setNeverWakes(bool on);
    void setSleepAfter(int ms);

private:
    void armIdleLocked();
    void fallAsleep(unsigned generation, bool evenWithStreams = false);

    Scheduler &scheduler_;
    std::function<void()> onSleep_;
    mutable std::mutex m_;
    Settings settings_;
    State state_ = State::Awake;
    int streams_ = 0;
    unsigned generation_ = 0;  // invalidates timers armed before a change
    bool releasePending_ = false;
    long long wakes_ = 0;
    std::string sleptAt_;
};

const char *powerStateName(PowerModel::State s);

}  // namespace devsim
