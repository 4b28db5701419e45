#include "support/Filho.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <cstdlib>
#include <string_view>

namespace kvtest {

namespace {
class CasoFilho : public ::testing::Test {
public:
    explicit CasoFilho(void (*corpo)()) : corpo_(corpo) {}
    void TestBody() override { corpo_(); }

private:
    void (*corpo_)();
};
} // namespace

bool registaFilho(const char* suite, const char* nome, const char* ficheiro, int linha, void (*corpo)())
{
    // Static initialisation: the C library's environment, nothing of Qt's yet.
    const char* pedidos = std::getenv("KRAVELO_FILHO");
    if (!pedidos) return false;
    const std::string_view lista(pedidos);
    bool pedido = false;
    for (size_t i = 0; i <= lista.size() && !pedido;) {
        size_t fim = lista.find(':', i);
        if (fim == std::string_view::npos) fim = lista.size();
        pedido = lista.substr(i, fim - i) == suite;
        i = fim + 1;
    }
    if (!pedido) return false;
    ::testing::RegisterTest(suite, nome, nullptr, nullptr, ficheiro, linha, [corpo]() -> CasoFilho* { return new CasoFilho(corpo); });
    return true;
}

void morreComOPai(QProcess& p)
{
    const pid_t pai = ::getpid();
    p.setChildProcessModifier([pai] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have gone before the line above took effect.
        if (::getppid() != pai) ::_exit(127);
    });
}

void iniciaFilho(QProcess& p, const char* suite, QProcessEnvironment env)
{
    env.insert(QStringLiteral("KRAVELO_FILHO"), QString::fromLatin1(suite));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    morreComOPai(p);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=%1.*").arg(QLatin1String(suite))});
}

bool esperaPor(QProcess& p, QByteArray& saida, const QByteArray& texto, int limiteMs)
{
    while (!saida.contains(texto)) {
        if (!p.waitForReadyRead(limiteMs)) {
            saida += p.readAll();
            return false;
        }
        saida += p.readAll();
    }
    return true;
}

bool MorteAMeioDaVenda::mata(QProcess& filho, QByteArray& saida, int limiteMs)
{
    QRandomGenerator& sorte = *QRandomGenerator::global();
    const int alvo = duracao_ < 0 ? 2 : 1 + int(sorte.bounded(3));
    int vistas = 0, leitura = 0, leituraAnterior = -1;
    qsizetype pos = 0;
    QElapsedTimer relogio;
    relogio.start();
    qint64 anterior = -1, ultimaVista = 0;
    for (;;) {
        for (qsizetype nl; vistas < alvo && (nl = saida.indexOf('\n', pos)) >= 0; pos = nl + 1) {
            if (saida.mid(pos, nl - pos).trimmed() != "venda") continue;
            const qint64 agora = relogio.elapsed();
            // Two reports read at once tell nothing of the time between them.
            if (anterior >= 0 && leitura != leituraAnterior) duracao_ = agora - anterior;
            anterior = ultimaVista = agora;
            leituraAnterior = leitura;
            ++vistas;
        }
        if (vistas >= alvo) break;
        const qint64 resta = limiteMs - (relogio.elapsed() - ultimaVista);
        if (resta <= 0 || !filho.waitForReadyRead(int(resta))) {
            saida += filho.readAll();
            return false;
        }
        saida += filho.readAll();
        ++leitura;
    }
    if (duracao_ > 0) QThread::msleep(quint64(sorte.bounded(duracao_)));
    filho.kill(); // SIGKILL: no destructor, no rollback of its own
    filho.waitForFinished();
    saida += filho.readAll();
    return true;
}

bool processoVivo(qint64 pid)
{
    QFile estado(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !estado.open(QIODevice::ReadOnly)) return false;
    const QByteArray s = estado.readAll();
    const qsizetype fecho = s.lastIndexOf(')');
    return fecho > 0 && s.size() > fecho + 2 && s.at(fecho + 2) != 'Z';
}

bool esperaFimDoProcesso(qint64 pid, int limiteMs)
{
    QElapsedTimer t;
    t.start();
    while (processoVivo(pid) && t.elapsed() < limiteMs) QThread::msleep(50);
    return !processoVivo(pid);
}

} // namespace kvtest
