// What a user's hands cannot do, the journey cannot either, on the demo itself: with the options
// menu open over the tables a table key under it is neither seen nor touched (closed, it is);
// and a sale point whose database cannot be reached shows its connection error and ends with
// the program's own exit code for it, 3, which is the journey's result.
#include "journeys/Jornada.h"

#include <gtest/gtest.h>
#include <QFile>

namespace {
using jornada::Falha;
using jornada::Jornada;

class EcraRealJornada : public testing::TestWithParam<jornada::Motor> {};

TEST_P(EcraRealJornada, TeclaTapadaPeloMenuNaoSeToca)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    bool vistaTapada = true, tocadaTapada = true, vistaDepois = false;
    QString listagem;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.abreCaixa();
        // The tables on the sale screen, then the options menu opened over them.
        if (j.ve(QStringLiteral("Fechar Menu"))) j.toca(QStringLiteral("Fechar Menu"));
        if (!j.ve(QStringLiteral("3"))) j.toca(QStringLiteral("Mesas / Produtos"));
        j.espera(QStringLiteral("3"));
        j.toca(QStringLiteral("Menu de opções"));
        j.espera(QStringLiteral("Fechar Menu"));
        j.assenta();
        listagem = j.ecra();
        vistaTapada = j.ve(QStringLiteral("3"));
        try {
            j.toca(QStringLiteral("3"), 1500);
        } catch (const Falha&) {
            tocadaTapada = false;
        }
        j.toca(QStringLiteral("Fechar Menu"));
        j.espera(QStringLiteral("3"));
        vistaDepois = j.ve(QStringLiteral("3"));
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    // The key is there, under the menu (the screen's listing marks it covered).
    EXPECT_TRUE(listagem.contains(QStringLiteral("   3 (tapado)"))) << listagem.toStdString();
    EXPECT_FALSE(vistaTapada) << "a table key under the open menu was seen";
    EXPECT_FALSE(tocadaTapada) << "a table key under the open menu was touched";
    EXPECT_TRUE(vistaDepois);
}

TEST_P(EcraRealJornada, LigacaoQueFalhaTerminaComOCodigoDoPrograma)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    // The connection file names a server nobody listens on, as a mistyped port leaves it.
    {
        QFile f(j.pasta() + QStringLiteral("/InstDV.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("Provider=PostgreSQL;SERVER=127.0.0.1;PORT=1;DATABASE=nenhuma;UID=ninguem;PWD=nada\r\n");
    }
    bool erroVisto = false;
    QString visto;
    const int r = j.corre({}, [&](Jornada& j) {
        j.esperaJanela(QStringLiteral("frm2004Erro"), 60000);
        erroVisto = true;
        visto = j.textos().join(u'\n');
        // Left to the harness: the window closed as a user closes it.
    });
    EXPECT_TRUE(erroVisto);
    EXPECT_EQ(r, 3) << j.registo().toStdString();
    // Why, in Portuguese; libpq's English lines only in the log.
    EXPECT_TRUE(visto.contains(QStringLiteral("O servidor não responde"))) << visto.toStdString();
    EXPECT_FALSE(visto.contains(QStringLiteral("refused")) || visto.contains(QStringLiteral("Unable to"))) << visto.toStdString();
    EXPECT_TRUE(j.registo().contains(QStringLiteral("Connection refused"))) << j.registo().toStdString();
}

JORNADA_NOS_DOIS_MOTORES(EcraRealJornada);

} // namespace
