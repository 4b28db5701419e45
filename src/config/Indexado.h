#pragma once
#include "platform/VbError.h"

#include <array>

namespace config {

// The error an index outside a fixed array raises to its caller (classic number 9).
inline platform::VbError foraDoIndice()
{
    return platform::VbError(9, QStringLiteral("Subscript out of range"));
}

// A fixed array of property values with indexes Lo..Hi. Both accessors throw
// platform::VbError(9) for any other index and change nothing.
template <typename T, int Lo, int Hi>
class Indexado {
public:
    static constexpr int Min = Lo;
    static constexpr int Max = Hi;
    T operator()(int i) const { return v_[pos(i)]; }
    void set(int i, const T& x) { v_[pos(i)] = x; }
    void fill(const T& x) { v_.fill(x); }

private:
    static int pos(int i)
    {
        if (i < Lo || i > Hi) throw foraDoIndice();
        return i - Lo;
    }
    std::array<T, Hi - Lo + 1> v_{};
};

} // namespace config
