#pragma once
#include <chrono>
#include <cstdint>
#include <functional>

namespace db {

// One thread for the whole program that runs an action once a deadline passes, unless the
// deadline was disarmed first. Connection uses it to put a limit on every round trip to a
// database server: the action cuts the connection's socket, so a server that stops
// answering makes the waiting call fail instead of blocking for good.
class Watchdog {
public:
    using Clock = std::chrono::steady_clock;
    static Watchdog& instance();

    // Arms a deadline; the id disarms it.
    std::uint64_t arm(Clock::time_point when, std::function<void()> action);
    // Disarms; false when the action has already run (waits for a running action to end,
    // so nothing it touches goes away under it).
    bool disarm(std::uint64_t id);

private:
    Watchdog();
    struct Impl;
    Impl* d;
};

// Armed by arm(), disarmed on destruction or release(); fired() tells whether the action ran.
class WatchdogScope {
public:
    WatchdogScope() = default;
    void arm(std::chrono::milliseconds limit, std::function<void()> action);
    ~WatchdogScope() { release(); }
    WatchdogScope(const WatchdogScope&) = delete;
    WatchdogScope& operator=(const WatchdogScope&) = delete;
    // Disarms now; true when the action ran.
    bool release();
    bool fired() const { return fired_; }

private:
    std::uint64_t id_ = 0;
    bool fired_ = false;
};

} // namespace db
