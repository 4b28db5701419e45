#include "db/Watchdog.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace db {

struct Watchdog::Impl {
    std::mutex m;
    std::condition_variable cv;
    std::multimap<Clock::time_point, std::uint64_t> fila;
    std::map<std::uint64_t, std::pair<Clock::time_point, std::function<void()>>> armados;
    std::uint64_t seguinte = 1;
    std::uint64_t aCorrer = 0;
    // Until when the thread sleeps (the earliest deadline, or a moment from now when there is
    // none): a deadline armed after that needs no waking, and nearly every one is (each round
    // trip arms one, seconds away). Minimum while the thread is awake.
    Clock::time_point dormeAte = Clock::time_point::min();

    void corre()
    {
        std::unique_lock lock(m);
        for (;;) {
            if (fila.empty()) {
                dormeAte = Clock::now() + std::chrono::seconds(1);
                cv.wait_until(lock, dormeAte);
                dormeAte = Clock::time_point::min();
                continue;
            }
            const auto [quando, id] = *fila.begin();
            if (Clock::now() < quando) {
                dormeAte = quando;
                cv.wait_until(lock, quando);
                dormeAte = Clock::time_point::min();
                continue;
            }
            fila.erase(fila.begin());
            auto it = armados.find(id);
            if (it == armados.end()) continue;
            std::function<void()> accao = std::move(it->second.second);
            armados.erase(it);
            aCorrer = id;
            lock.unlock();
            accao();
            lock.lock();
            aCorrer = 0;
            cv.notify_all();
        }
    }
};

Watchdog::Watchdog() : d(new Impl)
{
    std::thread([this] { d->corre(); }).detach();
}

Watchdog& Watchdog::instance()
{
    static Watchdog* w = new Watchdog; // lives as long as the program
    return *w;
}

std::uint64_t Watchdog::arm(Clock::time_point when, std::function<void()> action)
{
    std::lock_guard lock(d->m);
    const std::uint64_t id = d->seguinte++;
    d->armados.emplace(id, std::make_pair(when, std::move(action)));
    d->fila.emplace(when, id);
    // The thread only needs waking when this deadline comes before the moment it sleeps until.
    if (when < d->dormeAte) d->cv.notify_all();
    return id;
}

bool Watchdog::disarm(std::uint64_t id)
{
    std::unique_lock lock(d->m);
    auto it = d->armados.find(id);
    if (it != d->armados.end()) {
        const auto quando = it->second.first;
        for (auto f = d->fila.lower_bound(quando); f != d->fila.end() && f->first == quando; ++f)
            if (f->second == id) {
                d->fila.erase(f);
                break;
            }
        d->armados.erase(it);
        return true;
    }
    d->cv.wait(lock, [&] { return d->aCorrer != id; });
    return false;
}

void WatchdogScope::arm(std::chrono::milliseconds limit, std::function<void()> action)
{
    release();
    fired_ = false;
    id_ = Watchdog::instance().arm(Watchdog::Clock::now() + limit, std::move(action));
}

bool WatchdogScope::release()
{
    if (id_) {
        fired_ = !Watchdog::instance().disarm(id_);
        id_ = 0;
    }
    return fired_;
}

} // namespace db
