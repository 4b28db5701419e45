#pragma once
#include "db/Connection.h"

#include <atomic>
#include <chrono>
#include <sqlite3.h>
#include <thread>

namespace kvtest {

// A SQLite connection's waits on another's unit made visible: its busy handler replaced by one
// that sets the flag and waits on without a limit (the test lets the other unit end).
inline void marcaEsperaSqlite(db::Connection& cn, std::atomic<bool>& aEsperar)
{
    sqlite3_busy_handler(
        cn.sqliteHandle(),
        [](void* flag, int) {
            static_cast<std::atomic<bool>*>(flag)->store(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return 1;
        },
        &aEsperar);
}

} // namespace kvtest
