// How CTest reads a group of cases as the tests' own registration (cmake/KraveloTestGroups.cmake)
// and main() wire it: a plain ctest run, no wrapper script, must fail a group with a failed
// case whatever its other cases did (small suites sharing a process included), and count as
// skipped only a group with nothing but skips.
// The probe cases below exist only in the run this test starts (KRAVELO_FILHO).
#include "support/Filho.h"
#include "support/PastaTestes.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

KV_FILHO(SondaFalha, Falha) { ADD_FAILURE() << "a probe case failing on purpose"; }
KV_FILHO(SondaFalhaESalta, Falha) { ADD_FAILURE() << "a probe case failing on purpose"; }
KV_FILHO(SondaFalhaESalta, Salta) { GTEST_SKIP() << "a probe case skipped on purpose"; }
KV_FILHO(SondaSalta, Salta) { GTEST_SKIP() << "a probe case skipped on purpose"; }
KV_FILHO(SondaPassaESalta, Passa) { SUCCEED(); }
KV_FILHO(SondaPassaESalta, Salta) { GTEST_SKIP() << "a probe case skipped on purpose"; }
KV_FILHO(SondaSaltaDuas, Salta) { GTEST_SKIP() << "a probe case skipped on purpose"; }
KV_FILHO(SondaSaltaDuas, SaltaOutra) { GTEST_SKIP() << "a probe case skipped on purpose"; }

TEST(RegistoCTest, PlainCtestFailsAGroupWithAFailedCaseAndSkipsOnlyAGroupOfSkips)
{
    const QString ctest = QStandardPaths::findExecutable(QStringLiteral("ctest"));
    ASSERT_FALSE(ctest.isEmpty()) << "ctest is missing";
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    // This executable with the probe cases alone in, listed and run by CTest as any test
    // executable (the filter CTest gives a group comes later and is the one taken).
    const QString sonda = d.filePath(QStringLiteral("sonda.sh"));
    {
        QFile f(sonda);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nKRAVELO_FILHO=SondaFalha:SondaFalhaESalta:SondaSalta:SondaPassaESalta:SondaSaltaDuas exec '"
                + QFile::encodeName(QCoreApplication::applicationFilePath()) + "' '--gtest_filter=Sonda*' \"$@\"\n");
        f.close();
        ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    {
        QFile f(d.filePath(QStringLiteral("CTestTestfile.cmake")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Two cases a group: the one-case suites share one.
        const QString texto = QStringLiteral("set(exe [==[%1]==])\nset(chunk 2)\nset(tests_dir [==[%2]==])\nset(output_dir [==[%3]==])\n"
                                             "set(work_dir [==[%3]==])\ninclude([==[%2/../cmake/KraveloTestGroups.cmake]==])\n")
                                  .arg(sonda, kvtest::pastaTestes(), d.path());
        f.write(texto.toUtf8());
    }
    QProcess p;
    p.setWorkingDirectory(d.path());
    p.setProcessChannelMode(QProcess::MergedChannels);
    kvtest::morreComOPai(p);
    p.start(ctest, {QStringLiteral("-R"), QStringLiteral("^Sonda")});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString saida = QString::fromLocal8Bit(p.readAll());
    EXPECT_NE(p.exitCode(), 0) << saida.toStdString();
    const struct {
        const char* grupo;
        const char* resultado;
    } casos[] = {
        {"SondaFalha.*+SondaSalta.*", "Failed"},
        {"SondaFalhaESalta.*", "Failed"},
        {"SondaPassaESalta.*", "Passed"},
        {"SondaSaltaDuas.*", "Skipped"},
    };
    for (const auto& c : casos) {
        const QRegularExpression linha(QStringLiteral("Test +#\\d+: %1 \\.*[ *]*(\\w+)").arg(QRegularExpression::escape(QLatin1String(c.grupo))));
        const QRegularExpressionMatch m = linha.match(saida);
        ASSERT_TRUE(m.hasMatch()) << c.grupo << "\n" << saida.toStdString();
        EXPECT_EQ(m.captured(1).toStdString(), c.resultado) << c.grupo << "\n" << saida.toStdString();
    }
}

} // namespace
