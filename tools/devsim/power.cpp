/*
 * Runs a small state machine, awake to asleep to waking and back, whose timed steps are handed to
 * the scheduler. A timer is not cancelled: it captures generation_ when armed and does nothing if
 * the number has moved on by the time it fires. Idle timers, releases and forced sleeps all end in
 * fallAsleep, which makes the final decision under the mutex and calls the owner's callback after
 * unlocking.
 */
#include "power.h"

#include <ctime>

#include "devsim.h"

namespace devsim {

namespace {

std::string nowText() {
    const time_t t = time(nullptr);
    tm lt{};
    localtime_r(&t, &lt);
    char buf[32];
    strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &lt);
    return buf;
}

}  // namespace

const char *powerStateName(PowerModel::State s) {
    switch (s) {
    case PowerModel::State::Awake: return "awake";
    case PowerModel::State::Asleep: return "asleep";
    case PowerModel::State::Waking: return "waking";
    }
    return "awake";
}

PowerModel::PowerModel(Scheduler &scheduler, Settings settings, std::function<void()> onSleep)
    : scheduler_(scheduler), onSleep_(std::move(onSleep)), settings_(settings) {
    std::lock_guard<std::mutex> l(m_);
    armIdleLocked();
}

bool PowerModel::sleeps() const {
    std::lock_guard<std::mutex> l(m_);
    return settings_.sleepAfterMs > 0;
}

PowerModel::State PowerModel::state() const {
    std::lock_guard<std::mutex> l(m_);
    return state_;
}

std::string PowerModel::sleptAt() const {
    std::lock_guard<std::mutex> l(m_);
    return sleptAt_;
}

bool PowerModel::link4g() const {
    std::lock_guard<std::mutex> l(m_);
    return !settings_.neverWakes;
}

long long PowerModel::wakes() const {
    std::lock_guard<std::mutex> l(m_);
    return wakes_;
}

// The caller holds m_. The number goes up before the early return, so a call that arms nothing
// still cancels the previous idle timer.
void PowerModel::armIdleLocked() {
    ++generation_;
    if (settings_.sleepAfterMs <= 0 || state_ != State::Awake || streams_ > 0) return;
    const unsigned g = generation_;
    scheduler_.after(std::chrono::milliseconds(settings_.sleepAfterMs), [this, g] { fallAsleep(g); });
}

void PowerModel::fallAsleep(unsigned generation, bool evenWithStreams) {
    {
        std::lock_guard<std::mutex> l(m_);
        // Callers unlock before coming here, so a stream opened in between has raised generation_
        // and this sleep is dropped.
        if (generation != generation_ || state_ == State::Asleep || settings_.sleepAfterMs <= 0) return;
        if (streams_ > 0 && !evenWithStreams) return;
        state_ = State::Asleep;
        releasePending_ = false;
        sleptAt_ = nowText();
        ++generation_;
    }
    // Called outside the block because m_ is not recursive: a callback that asks for state() would
    // otherwise deadlock.
    if (onSleep_) onSleep_();
}

void PowerModel::streamOpened() {
    std::lock_guard<std::mutex> l(m_);
    ++streams_;
    ++generation_;  // no idle timer while a stream is open
}

void PowerModel::streamClosed() {
    unsigned g = 0;
    {
        std::lock_guard<std::mutex> l(m_);
        if (streams_ > 0) --streams_;
        // With two streams open and a release pending, the first close only lowers the count to 1;
        // the second reaches 0 and sleeps without the idle wait.
        if (!(releasePending_ && streams_ == 0)) {
            armIdleLocked();
            return;
        }
        releasePending_ = false;
        g = ++generation_;
    }
    fallAsleep(g);
}

void PowerModel::sleepNow() {
    unsigned g;
    {
        std::lock_guard<std::mutex> l(m_);
        if (settings_.sleepAfterMs <= 0) return;
        g = ++generation_;
    }
    fallAsleep(g, true);
}

bool PowerModel::wake() {
    std::lock_guard<std::mutex> l(m_);
    if (state_ == State::Awake) return false;
    ++wakes_;
    // A repeated wake is counted but does not restart the delay: with 1000 ms, a second call at
    // 600 ms still leaves the device awake at 1000 ms.
    if (settings_.neverWakes || state_ == State::Waking) return true;
    state_ = State::Waking;
    const unsigned g = ++generation_;
    scheduler_.after(std::chrono::milliseconds(settings_.wakeDelayMs), [this, g] {
        std::lock_guard<std::mutex> l(m_);
        // A sleepNow during the delay raised generation_, so the device stays asleep.
        if (g != generation_ || state_ != State::Waking) return;
        state_ = State::Awake;
        armIdleLocked();
    });
    return true;
}

void PowerModel::release() {
    unsigned g;
    {
        std::lock_guard<std::mutex> l(m_);
        if (settings_.sleepAfterMs <= 0 || state_ != State::Awake) return;
        if (streams_ > 0) {
            releasePending_ = true;  // when the last stream closes
            return;
        }
        g = ++generation_;
    }
    fallAsleep(g);
}

void PowerModel::setWakeDelay(int ms) {
    std::lock_guard<std::mutex> l(m_);
    settings_.wakeDelayMs = ms < 0 ? 0 : ms;
}

void PowerModel::setNeverWakes(bool on) {
    std::lock_guard<std::mutex> l(m_);
    settings_.neverWakes = on;
}

void PowerModel::setSleepAfter(int ms) {
    std::lock_guard<std::mutex> l(m_);
    settings_.sleepAfterMs = ms < 0 ? 0 : ms;
    // Switching sleep off wakes the device at once, with no delay and no count in wakes_.
    if (settings_.sleepAfterMs == 0 && state_ != State::Awake) state_ = State::Awake;
    armIdleLocked();
}

}  // namespace devsim
