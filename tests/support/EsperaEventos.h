#pragma once
// Waiting on a thread of the program's (a listing's reader) from the test's own: the events
// handled until `ate` holds, for `ms` at most; false when it did not. Between events the
// thread sleeps (a posted event wakes it at once), woken every 5 ms for what changes without
// one: a loop that spins takes a core from the very thread it waits on.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace kvtest {

inline bool esperaEventos(const std::function<bool()>& ate, int ms)
{
    QTimer acorda;
    acorda.start(5);
    QElapsedTimer t;
    t.start();
    while (!ate()) {
        if (t.elapsed() >= ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace kvtest
