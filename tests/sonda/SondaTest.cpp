// The harness against its probe program: a touch lands only where a user's finger can, each
// start is a new process, and a run reports the program's own exit code.
#include "journeys/Jornada.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {
using jornada::Falha;
using jornada::Jornada;

Jornada* nova()
{
    auto* j = new Jornada(jornada::Motor::SQLite);
    QString erro;
    EXPECT_TRUE(j->criaDemo(&erro)) << erro.toStdString();
    return j;
}

TEST(Sonda, SoSeTocaOQueEstaVisivelNoEcra)
{
    std::unique_ptr<Jornada> j(nova());
    QStringList seVe, tocadas;
    const int r = j->corre({}, [&](Jornada& j) {
        j.espera(QStringLiteral("Contagem 0"));
        // Covered by a panel, hidden, off the screen: neither seen nor touched; disabled: seen
        // and not touched.
        for (const char* k : {"Tapada", "Escondida", "Fora", "Inactiva"}) {
            const QString t = QString::fromLatin1(k);
            if (j.ve(t) != (t == u"Inactiva")) seVe << t;
            try {
                j.toca(t, 500);
                tocadas << t;
            } catch (const Falha&) {
            }
        }
        // What covers a key takes the touch there.
        j.toca(QStringLiteral("Painel"));
        j.espera(QStringLiteral("Tocou o painel"));
        // A window over the first covers its keys; closed, they take touches again.
        j.toca(QStringLiteral("Janela"));
        j.esperaJanela(QStringLiteral("OUTRA"));
        if (j.ve(QStringLiteral("Mais"))) seVe << QStringLiteral("Mais under a window");
        EXPECT_THROW(j.toca(QStringLiteral("Mais"), 500), Falha);
        j.fechaJanela();
        j.esperaFim(QStringLiteral("OUTRA"));
        // A modal window: the keys of the window behind it take no touch.
        j.toca(QStringLiteral("Modal"));
        j.esperaJanela(QStringLiteral("MODAL"));
        EXPECT_THROW(j.toca(QStringLiteral("Mais"), 500), Falha);
        j.fechaJanela();
        j.esperaFim(QStringLiteral("MODAL"));
        j.toca(QStringLiteral("Mais"));
        j.espera(QStringLiteral("Contagem 1"));
    });
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(seVe.isEmpty()) << seVe.join(u' ').toStdString();
    EXPECT_TRUE(tocadas.isEmpty()) << tocadas.join(u' ').toStdString();
    // Left as a user leaves: its window closed.
    EXPECT_EQ(j->ficheiro(QStringLiteral("fechada")), QByteArray("fechada"));
}

TEST(Sonda, CadaArranqueEUmProcessoNovo)
{
    std::unique_ptr<Jornada> j(nova());
    j->corre({}, [](Jornada& j) {
        j.toca(QStringLiteral("Mais"));
        j.toca(QStringLiteral("Mais"));
        j.espera(QStringLiteral("Contagem 2"));
    });
    bool zero = false, dois = true;
    j->corre({}, [&](Jornada& j) {
        j.espera(QStringLiteral("SONDA"));
        zero = j.ve(QStringLiteral("Contagem 0"));
        dois = j.ve(QStringLiteral("Contagem 2"));
    });
    EXPECT_TRUE(zero);
    EXPECT_FALSE(dois) << "the count of the first start survived to the second";
}

TEST(Sonda, OResultadoEOCodigoDeSaidaDoPrograma)
{
    std::unique_ptr<Jornada> j(nova());
    bool correu = true;
    const int r = j->corre({}, [&](Jornada& j) {
        j.toca(QStringLiteral("Sair 3"));
        j.esperaQue([&j] { return !j.aCorrer(); }, QStringLiteral("the program's end"), 10000);
        correu = j.aCorrer();
    });
    EXPECT_FALSE(correu);
    EXPECT_EQ(r, 3);
    // Not closed by the harness: it ended by itself.
    EXPECT_TRUE(j->ficheiro(QStringLiteral("fechada")).isEmpty());
}

// A kill in the middle of a script is a power cut: the next step fails, the run reports the
// signal (128 + 9), nothing of the harness closes the window first. A kill still to come when
// the program ends by itself is called off, and does not hold the run.
TEST(Sonda, UmaMorteAMeioDoGuiao)
{
    std::unique_ptr<Jornada> j(nova());
    bool falhou = false, correu = true;
    int r = j->corre({}, [&](Jornada& j) {
        j.toca(QStringLiteral("Mais"));
        j.espera(QStringLiteral("Contagem 1"));
        j.mataDaquiA(300);
        try {
            j.espera(QStringLiteral("Nunca"), 30000);
        } catch (const Falha&) {
            falhou = true;
        }
        correu = j.aCorrer();
    });
    EXPECT_TRUE(falhou);
    EXPECT_FALSE(correu);
    EXPECT_EQ(r, 128 + 9);
    EXPECT_TRUE(j->ficheiro(QStringLiteral("fechada")).isEmpty());

    QElapsedTimer t;
    t.start();
    r = j->corre({}, [](Jornada& j) {
        j.mataDaquiA(60000);
        j.toca(QStringLiteral("Sair 3"));
        j.esperaQue([&j] { return !j.aCorrer(); }, QStringLiteral("the program's end"), 10000);
    });
    EXPECT_EQ(r, 3);
    EXPECT_LT(t.elapsed(), 30000) << "the run waited for a kill called off";
}

} // namespace
