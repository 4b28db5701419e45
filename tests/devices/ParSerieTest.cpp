// The pseudo-terminal pair of the serial tests goes with the process that made it, however
// that process ends: a sale point killed on purpose leaves no socat behind.
#include "support/Filho.h"
#include "support/ParSerie.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <signal.h>
#include <iostream>

namespace {

// Running, as opposed to gone or a zombie left for whoever reaps orphans.
bool socatACorrer(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray s = f.readAll();
    const qsizetype fecho = s.lastIndexOf(')');
    return s.contains("(socat)") && fecho > 0 && fecho + 2 < s.size() && s[fecho + 2] != 'Z' && s[fecho + 2] != 'X';
}

KV_FILHO(ParSerieFilho, FazOParEEsperaSerMorto)
{
    kvtest::ParSerie par;
    QString erro;
    ASSERT_TRUE(par.inicia(&erro)) << erro.toStdString();
    std::cout << "socat " << par.pidSocat() << " pronto" << std::endl;
    for (;;) QThread::sleep(1);
}

TEST(ParSerie, EndsWithTheProcessThatMadeItEvenKilled)
{
    QProcess filho;
    kvtest::iniciaFilho(filho, "ParSerieFilho");
    ASSERT_TRUE(filho.waitForStarted());
    QByteArray saida;
    ASSERT_TRUE(kvtest::esperaPor(filho, saida, "pronto", 30000)) << saida.toStdString();
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("socat (\\d+) pronto")).match(QString::fromLatin1(saida));
    ASSERT_TRUE(m.hasMatch()) << saida.toStdString();
    const qint64 socat = m.captured(1).toLongLong();
    ASSERT_TRUE(socatACorrer(socat));
    filho.kill();
    filho.waitForFinished();
    const bool foi = QTest::qWaitFor([&] { return !socatACorrer(socat); }, 5000);
    if (!foi) ::kill(pid_t(socat), SIGKILL);
    EXPECT_TRUE(foi) << "socat " << socat << " outlived the process that started it";
}

} // namespace
