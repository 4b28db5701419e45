/*
 * Measures the milliseconds between Start and Finish on one monotonic clock, started at its first
 * reading.
 */
#include "base/cls2004Timing.h"

int64_t cls2004Timing::now()
{
    static QElapsedTimer clock = [] { QElapsedTimer t; t.start(); return t; }();
    return clock.elapsed();
}

void cls2004Timing::Start() { start_ = now(); }

void cls2004Timing::Finish()
{
    finish_ = now();
    elapsed_ = finish_ - start_; // 64-bit: no wrap-around to worry about
}
