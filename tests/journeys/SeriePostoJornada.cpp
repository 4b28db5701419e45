// A sale point's own series chosen on "Configurar Posto": a further sale point made with
// `--novo-posto ... --serie FS=<code>` sells in its series B; its supervisor sets it to the
// company's series on the screen ("Documentos", "Série do posto") and sells there, then back to
// its own and sells in it, the ticket showing the number and its ATCUD each time.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>

// A namespace of its own: the journeys are compiled in unity batches.
namespace serieposto {
using jornada::Jornada;

class SeriePostoJornada : public testing::TestWithParam<jornada::Motor> {};

// The supervisor's choice on the screen, saved and read again by the sale point.
void escolheSerie(Jornada& j, const QString& opcao)
{
    jornada::abreMenu(j);
    j.toca(QStringLiteral("Configurações"));
    j.toca(QStringLiteral("Configurar Posto"));
    j.esperaJanela(QStringLiteral("frmConfPosto"), 60000);
    j.tocaSeparador(QStringLiteral("Documentos"));
    j.escolheOpcao(opcao);
    j.gravaPosto();
}

TEST_P(SeriePostoJornada, EscolhidaNoEcraVendeNessaSerie)
{
    Jornada a(GetParam());
    if (!a.impedimento().isEmpty()) GTEST_SKIP() << a.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(a.criaDemo(&erro)) << erro.toStdString();
    // On a server the series' code is the owner's to write: the command is given his file.
    const std::unique_ptr<Jornada> c = Jornada::novoPosto(a, false, true, {QStringLiteral("--serie"), QStringLiteral("FS=AB12CD34")});
    ASSERT_TRUE(c->criaDemo(&erro)) << erro.toStdString();
    ASSERT_TRUE(c->ficheiro(QStringLiteral("CFGPOSTO.txt")).contains("SERIE=B\r\n")) << c->ficheiro(QStringLiteral("CFGPOSTO.txt")).toStdString();

    QByteArray daEmpresa, doPosto, semSerie;
    const int saida = c->corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.esperaQue([&] { return j.ve(QStringLiteral("Fechar Menu")) || j.ve(QStringLiteral("Sala")); }, QStringLiteral("the sale screen"), 60000);
        escolheSerie(j, QStringLiteral("Nenhuma (as séries da empresa)"));
        semSerie = c->ficheiro(QStringLiteral("CFGPOSTO.txt"));
        j.abreCaixa(QStringLiteral("10"));
        jornada::cafePeloTotal(j, QStringLiteral("5"));
        daEmpresa = c->trabalhos(QStringLiteral("impressoes/talao"), QStringLiteral("*.prn"));
        escolheSerie(j, QStringLiteral("Série B (FS)"));
        jornada::cafePeloTotal(j, QStringLiteral("6"));
        doPosto = c->trabalhos(QStringLiteral("impressoes/talao"), QStringLiteral("*.prn"));
        j.terminaPrograma();
    });
    ASSERT_EQ(saida, 0) << c->registo().toStdString();
    EXPECT_TRUE(semSerie.contains("SERIE=\r\n")) << semSerie.toStdString();
    EXPECT_TRUE(c->ficheiro(QStringLiteral("CFGPOSTO.txt")).contains("SERIE=B\r\n"));
    // The first sale in the company's series, the second from n.º 1 of the sale point's own.
    EXPECT_TRUE(daEmpresa.contains("FS A/")) << daEmpresa.toStdString();
    EXPECT_FALSE(daEmpresa.contains("FS B/")) << daEmpresa.toStdString();
    EXPECT_TRUE(doPosto.contains("FS B/1")) << doPosto.toStdString();
    EXPECT_TRUE(doPosto.contains("ATCUD:AB12CD34-1")) << doPosto.toStdString();
    EXPECT_EQ(a.valor(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE SAFT_TxtNo = 'FS B/1'")).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(, SeriePostoJornada, ::testing::Values(jornada::Motor::SQLite, jornada::Motor::PostgreSQL),
                         [](const ::testing::TestParamInfo<jornada::Motor>& i) { return jornada::nomeMotor(i.param).toStdString(); });

} // namespace serieposto
