#pragma once
#include <QString>
#include <stdexcept>

namespace kvtest {

// The checkout's tests/ folder, for files kept beside the tests (expected output, fixtures).
// CTest sets KRAVELO_TESTS_DIR; the path stays out of the compiled code so that clones of
// the checkout share the compiler cache.
inline QString pastaTestes()
{
    const QString d = qEnvironmentVariable("KRAVELO_TESTS_DIR");
    if (d.isEmpty())
        throw std::runtime_error("KRAVELO_TESTS_DIR is not set: run the tests through ctest, or set it to the checkout's tests folder");
    return d;
}

} // namespace kvtest
