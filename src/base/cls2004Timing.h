#pragma once
#include <QElapsedTimer>
#include <cstdint>

// Times an operation in milliseconds on a monotonic clock.
class cls2004Timing {
public:
    void Start();
    void Finish();
    double ElapsedTime() const { return double(elapsed_) / 1000.0; } // seconds; 0 before Finish

private:
    static int64_t now();
    int64_t start_ = 0;
    int64_t finish_ = 0;
    int64_t elapsed_ = 0;
};
