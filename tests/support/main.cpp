#include "crypto/MemoriaOpenSSL.h"
#include "db/SqliteFuncoes.h"
#include "support/DbTest.h"
#include "support/EstadoGlobal.h"
#include "support/AmbienteTeste.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>

namespace {
class ClearRecorders : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        kvtest::dialogs().clear();
        kvtest::servicos().clear();
        kvtest::guardaEstados();
    }
    // After the fixture's end: the next test finds the program-wide values as this one did.
    void OnTestEnd(const ::testing::TestInfo&) override { kvtest::repoeEstados(); }
};
} // namespace

// Every test executable: a QApplication on the offscreen platform, the recording dialogs and
// services (reset before every case), the program-wide values it registers put back after
// every case (support/EstadoGlobal.h), Portuguese regional settings.
int main(int argc, char** argv)
{
    crypto::memoriaOpenSSLForaDoSanitizador();
    db::sqlite::configuraMotor(); // as the program does before it opens any database file
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The per-user settings of a test process are its own, never the folder the caller named
    // (a user's real one); a process a test started for itself shares its parent's.
    QTemporaryDir settings;
    kvtest::definicoesDoTeste(settings.path());
    // Nor write the user's home: caches, settings and data go under a home of the run's own
    // (KRAVELO_TEST_HOME, shared by the run's processes) or of this process.
    QTemporaryDir casa;
    const QString home = qEnvironmentVariableIsEmpty("KRAVELO_TEST_HOME") ? casa.path() : qEnvironmentVariable("KRAVELO_TEST_HOME");
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CACHE_HOME", (home + "/.cache").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/.local/share").toUtf8());
    qputenv("XDG_STATE_HOME", (home + "/.local/state").toUtf8());
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
    QApplication app(argc, argv);
    base::installDialogs(&kvtest::dialogs());
    base::instalaServicos(&kvtest::servicos());
    ::testing::InitGoogleTest(&argc, argv);
    // A run told to leave PostgreSQL out does not start its cases: the fixtures built on the
    // engine fixture would carry on past a skip in its SetUp() with no connection.
    if (kvtest::postgresSkipped() && !GTEST_FLAG_GET(list_tests)) {
        std::string filter = GTEST_FLAG_GET(filter);
        filter += filter.find('-') == std::string::npos ? "-*/PostgreSQL" : ":*/PostgreSQL";
        GTEST_FLAG_SET(filter, filter);
    }
    ::testing::UnitTest::GetInstance()->listeners().Append(new ClearRecorders);
    int r = RUN_ALL_TESTS();
    // A database the server would not drop fails the run (each named as it stays).
    if (kvtest::largaBasesDeixadas() > 0) r = 1;
    // Nothing ran, or every case that ran was skipped (PostgreSQL left out): CTest counts the
    // group skipped on this code (cmake/KraveloTestGroups.cmake). Any failure keeps its own.
    constexpr int kSaltado = 77;
    if (r == 0 && !GTEST_FLAG_GET(list_tests) && ::testing::UnitTest::GetInstance()->successful_test_count() == 0) return kSaltado;
    return r;
}
