#pragma once
#include "support/Filho.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace kvtest {

struct Saida {
    int code = -1;
    QString out, err;
    bool crashed = false;  // ended by a signal (a crash, a sanitizer abort)
    bool hung = false;     // still running at the time limit, then killed
    qint64 ms = 0;
};

// Runs the program binary headless as a child process, with the per-user settings in a
// folder of the test's own, the sale point from posto (none: the command line decides),
// extra environment entries, and a time limit after which it is killed as hung.
// Writes a file whole for a test's set-up.
inline void escreve(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// entrada: what the program reads on its standard input, closed after it (none: left open).
inline Saida corre(const QStringList& args, const QString& settingsDir, const QString& posto = {},
                   int limiteMs = 120000, const QProcessEnvironment& extra = {}, const QByteArray* entrada = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", settingsDir);
    env.insert("HOME", settingsDir);
    env.insert("KRAVELO_SETTINGS_DIR", settingsDir);
    env.remove("KRAVELO_POSTO");
    if (!posto.isEmpty()) env.insert("KRAVELO_POSTO", posto);
    for (const QString& k : extra.keys()) env.insert(k, extra.value(k));
    p.setProcessEnvironment(env);
    morreComOPai(p); // a test killed at its time limit takes the program with it
    QElapsedTimer t;
    t.start();
    // The program of the same build: <build>/src/kravelo beside <build>/tests/test_app.
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../src/kravelo"), args);
    if (entrada) {
        p.write(*entrada);
        p.closeWriteChannel();
    }
    Saida s;
    if (!p.waitForFinished(limiteMs)) {
        p.kill();
        p.waitForFinished();
        s.hung = s.crashed = true;
    } else {
        s.crashed = p.exitStatus() != QProcess::NormalExit;
        s.code = p.exitCode();
    }
    s.ms = t.elapsed();
    s.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    s.err = QString::fromLocal8Bit(p.readAllStandardError());
    return s;
}

} // namespace kvtest
