#include "journeys/Jornada.h"

// The journeys' executable: no application object, dialogs or services of the test's own
// (the program's entry makes its own, as when a user starts it), Portuguese regional
// settings as on the shop's machine.
#include <gtest/gtest.h>
#include <QLocale>

int main(int argc, char** argv)
{
    jornada::largaDepuracao();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
    ::testing::InitGoogleTest(&argc, argv);
    const int r = RUN_ALL_TESTS();
    // Nothing ran, or every case that ran was skipped (PostgreSQL left out): CTest counts the
    // group skipped on this code (cmake/KraveloTestGroups.cmake).
    constexpr int kSaltado = 77;
    if (r == 0 && !GTEST_FLAG_GET(list_tests) && ::testing::UnitTest::GetInstance()->successful_test_count() == 0) return kSaltado;
    return r;
}
