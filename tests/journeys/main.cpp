#include "journeys/Jornada.h"

// The journeys' executable: no application object, dialogs or services of the test's own
// (the program's entry makes its own, as when a user starts it). The program's processes get
// the environment of a user's start on the shop's machine: Portuguese regional settings
// (LANG, nothing overriding it) and a home folder, with its XDG folders, that is the run's
// own (KRAVELO_TEST_HOME, shared by the run's processes) or this process's, never the
// user's.
#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace {

void ambienteDoUtilizador(const QString& casa)
{
    qputenv("LANG", "pt_PT.UTF-8");
    for (const char* v : {"LC_ALL", "LC_CTYPE", "LC_NUMERIC", "LC_TIME", "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES", "LANGUAGE"})
        qunsetenv(v);
    qputenv("HOME", casa.toUtf8());
    qputenv("XDG_CACHE_HOME", (casa + "/.cache").toUtf8());
    qputenv("XDG_CONFIG_HOME", (casa + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (casa + "/.local/share").toUtf8());
    qputenv("XDG_STATE_HOME", (casa + "/.local/state").toUtf8());
    qputenv("KRAVELO_TEST_HOME", casa.toUtf8());
}

} // namespace

int main(int argc, char** argv)
{
    jornada::largaDepuracao();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QTemporaryDir> propria;
    QString casa = qEnvironmentVariable("KRAVELO_TEST_HOME");
    if (casa.isEmpty()) {
        propria = std::make_unique<QTemporaryDir>();
        casa = propria->path();
    }
    ambienteDoUtilizador(casa);
    // The journeys' own process only: the program's has the locale its environment gives it.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
    ::testing::InitGoogleTest(&argc, argv);
    jornada::registaVeredicto();
    const int r = RUN_ALL_TESTS();
    // Nothing ran, or every case that ran was skipped (PostgreSQL left out): CTest counts the
    // group skipped on this code (cmake/KraveloTestGroups.cmake).
    constexpr int kSaltado = 77;
    if (r == 0 && !GTEST_FLAG_GET(list_tests) && ::testing::UnitTest::GetInstance()->successful_test_count() == 0) return kSaltado;
    return r;
}
