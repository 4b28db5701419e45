#include "db/Watchdog.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace db {

// Deadlines live in slots that are used again: arming and disarming (twice per round trip)
// allocate nothing, and the few armed at once (one per connection in a call) are scanned.
struct Watchdog::Impl {
    struct Vigia {
        Clock::time_point quando;
        std::function<void()> accao;
        std::uint32_t geracao = 0; // counted up at every arm of the slot: an id names one arming
        bool armado = false;
    };
    std::mutex m;
    std::condition_variable cv;
    std::vector<Vigia> vigias;
    std::vector<std::uint32_t> livres; // slots not armed
    std::uint64_t aCorrer = 0;
    // Until when the thread sleeps (the earliest deadline, or a moment from now when there is
    // none): a deadline armed after that needs no waking, and nearly every one is (each round
    // trip arms one, seconds away). Minimum while the thread is awake.
    Clock::time_point dormeAte = Clock::time_point::min();

    static std::uint64_t id(std::uint32_t slot, std::uint32_t geracao) { return (std::uint64_t(geracao) << 32) | slot; }

    void corre()
    {
        std::unique_lock lock(m);
        for (;;) {
            std::size_t primeiro = vigias.size();
            for (std::size_t i = 0; i < vigias.size(); ++i)
                if (vigias[i].armado && (primeiro == vigias.size() || vigias[i].quando < vigias[primeiro].quando)) primeiro = i;
            if (primeiro == vigias.size()) {
                dormeAte = Clock::now() + std::chrono::seconds(1);
                cv.wait_until(lock, dormeAte);
                dormeAte = Clock::time_point::min();
                continue;
            }
            Vigia& v = vigias[primeiro];
            if (Clock::now() < v.quando) {
                dormeAte = v.quando;
                cv.wait_until(lock, dormeAte);
                dormeAte = Clock::time_point::min();
                continue;
            }
            std::function<void()> accao = std::move(v.accao);
            v.accao = nullptr;
            v.armado = false;
            aCorrer = id(std::uint32_t(primeiro), v.geracao);
            livres.push_back(std::uint32_t(primeiro));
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
    std::uint32_t slot;
    if (d->livres.empty()) {
        slot = std::uint32_t(d->vigias.size());
        d->vigias.emplace_back();
    } else {
        slot = d->livres.back();
        d->livres.pop_back();
    }
    Impl::Vigia& v = d->vigias[slot];
    v.quando = when;
    v.accao = std::move(action);
    v.armado = true;
    const std::uint64_t id = Impl::id(slot, ++v.geracao);
    // The thread only needs waking when this deadline comes before the moment it sleeps until.
    if (when < d->dormeAte) d->cv.notify_all();
    return id;
}

bool Watchdog::disarm(std::uint64_t id)
{
    std::unique_lock lock(d->m);
    const std::uint32_t slot = std::uint32_t(id);
    if (slot < d->vigias.size()) {
        Impl::Vigia& v = d->vigias[slot];
        if (v.armado && v.geracao == std::uint32_t(id >> 32)) {
            v.armado = false;
            v.accao = nullptr;
            d->livres.push_back(slot);
            return true;
        }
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
