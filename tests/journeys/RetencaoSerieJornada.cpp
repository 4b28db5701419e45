// A till's login claims from psql, at the series' own last number, that the database lost
// numbers it printed (the owner's function takes a sale point's word alone): the series is held,
// not closed. The next sale is refused, naming the hold and the way on; the supervisor, logged
// in with his password, finds the series "retida" on "Configurar Empresa", "Séries", lifts the
// hold there, and the next sale has the next number, its ticket printed.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>

namespace {
using jornada::Jornada;

class RetencaoSerieJornada : public testing::TestWithParam<jornada::Motor> {};

TEST_P(RetencaoSerieJornada, ASupervisorLiftsTheHoldATillsWordPutOnTheSeries)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.abreCaixa(QStringLiteral("50"));
        jornada::cafePeloTotal(j);
        j.terminaPrograma();
    });
    ASSERT_EQ(r, 0) << j.registo().toStdString();
    const QString tipo = j.valor(QStringLiteral("SELECT IdTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'FS' AND SerieTipoDoc = 'A'")).toString();
    const QString estado = QStringLiteral("SELECT StSerieTipoDoc || '/' || NumUltDoc || '/' || ChaveTipoDoc FROM TipoDocumento WHERE IdTipoDoc = %1").arg(tipo);
    const QString antes = j.valor(estado).toString();
    // The sale login from psql, with the password of the folder's InstDV.txt.
    j.instala({QStringLiteral("SELECT kv_serie_fecha(%1, (SELECT numultdoc FROM tipodocumento WHERE idtipodoc = %1), '', '')").arg(tipo)});
    ASSERT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM SerieRetida WHERE IdTipoDoc = %1").arg(tipo)).toInt(), 1);
    ASSERT_EQ(j.valor(estado).toString(), antes) << "held, not closed: the series' own row as it was";

    QString recusa, listada, levantada, origem;
    bool vendeu = true;
    r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        const jornada::Tentativa t = jornada::tentaVenda(j, QStringLiteral("4"));
        vendeu = t.vendeu;
        recusa = t.avisos;
        jornada::abreMenu(j);
        j.toca(QStringLiteral("Configurações"));
        j.toca(QStringLiteral("Configurar Empresa"));
        j.esperaJanela(QStringLiteral("frmConfEmpresa"), 60000);
        j.tocaSeparador(QStringLiteral("Séries"));
        const QString retida = QStringLiteral("FS A - Fatura Simplificada (retida no n.º 1)");
        if (!j.listas().contains(retida)) j.escolheOpcao(retida);
        listada = j.listas().join(u'\n');
        // The list of series says who held it: the sale point the company's record names for the
        // login, the login and session the server saw.
        origem = j.procuraTexto({QStringLiteral("FS A - Fatura Simplificada (retida no n.º 1 pelo posto ")});
        j.foto(QStringLiteral("serie-retida-series"));
        j.toca(QStringLiteral("Levantar retenção"));
        jornada::Tentativa dito;
        for (int i = 0; i < 100 && !jornada::fechaAvisos(j, dito); ++i) j.pausa(200);
        levantada = dito.avisos;
        j.toca(QStringLiteral("SAIR"));
        j.esperaFim(QStringLiteral("frmConfEmpresa"));
        if (j.ve(QStringLiteral("Fechar Menu"))) j.toca(QStringLiteral("Fechar Menu"));
        jornada::vendeMesa(j, QStringLiteral("4"));
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    EXPECT_FALSE(vendeu);
    EXPECT_FALSE(origem.isEmpty());
    EXPECT_TRUE(recusa.contains(QStringLiteral("Série FS A retida: o posto ")) && recusa.contains(QStringLiteral("/posto (login "))
                && !recusa.contains(QStringLiteral("(sem nome)")) && recusa.contains(QStringLiteral(") encontrou em "))
                && recusa.contains(QStringLiteral("«Séries»"))
                && recusa.contains(QStringLiteral("levante a retenção com a sua senha")))
        << recusa.toStdString();
    EXPECT_TRUE(listada.contains(QStringLiteral("FS A - Fatura Simplificada (retida no n.º 1)"))) << listada.toStdString();
    EXPECT_TRUE(levantada.contains(QStringLiteral("Retenção da série FS A levantada"))) << levantada.toStdString();
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM SerieRetida")).toInt(), 0);
    EXPECT_EQ(jornada::numerosDosTaloes(j), (QStringList{QStringLiteral("FS A/1"), QStringLiteral("FS A/2")}));
    EXPECT_NE(j.valor(QStringLiteral("SELECT StSerieTipoDoc FROM TipoDocumento WHERE IdTipoDoc = %1").arg(tipo)).toInt(), 9);
}

// A till's login is a server's: SQLite has none (its program's own path is held the same way,
// tests/pos/RetencaoSerieTest.cpp).
INSTANTIATE_TEST_SUITE_P(, RetencaoSerieJornada, ::testing::Values(jornada::Motor::PostgreSQL),
                         [](const ::testing::TestParamInfo<jornada::Motor>& i) { return jornada::nomeMotor(i.param).toStdString(); });

} // namespace
