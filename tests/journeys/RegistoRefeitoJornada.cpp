// The company's register of issued numbers lost and made again from the database at the sale
// point's word (SQLite: an empty file `refazer-registo-numeros` in its folder): the start says
// what the register made again cannot know, the sale is held ("em espera") until a supervisor
// confirms it on "Configurar Empresa", "Séries", then the sale point sells on, the next number
// after the database's last.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

// A namespace of its own: the journeys are compiled in unity batches.
namespace registorefeito {
using jornada::Jornada;

class RegistoRefeitoJornada : public testing::TestWithParam<jornada::Motor> {};

// What the screen shows once it holds parte (empty when it never does).
QString espera(Jornada& j, const QStringList& partes)
{
    for (int t = 0; t < 60000; t += 200) {
        if (!j.procuraTexto(partes).isEmpty()) return j.ecra();
        j.pausa(200);
    }
    return {};
}

TEST_P(RegistoRefeitoJornada, NumeraSoDepoisDoSupervisorConfirmar)
{
    Jornada a(GetParam());
    if (!a.impedimento().isEmpty()) GTEST_SKIP() << a.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(a.criaDemo(&erro)) << erro.toStdString();
    int r = a.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.abreCaixa(QStringLiteral("50"));
        jornada::cafePeloTotal(j, QStringLiteral("3"));
        j.terminaPrograma();
    });
    ASSERT_EQ(r, 0) << a.registo().right(3000).toStdString();
    // The register gone, and made again at the sale point's word.
    const QString registo = jornada::ficheiroRegisto(a);
    ASSERT_FALSE(registo.isEmpty());
    for (const char* s : {"", "-wal", "-shm"}) QFile::remove(registo + QLatin1String(s));
    QFile pedido(QDir(a.pasta()).filePath(QStringLiteral("refazer-registo-numeros")));
    ASSERT_TRUE(pedido.open(QIODevice::WriteOnly));
    pedido.close();

    QString arranque, recusa, confirmado, segundo;
    r = a.corre({}, [&](Jornada& j) {
        arranque = jornada::arranca(j, QStringLiteral("SUPER"), QStringLiteral("9999"));
        jornada::cafeAteAoTotal(j, QStringLiteral("4"));
        recusa = espera(j, {QStringLiteral("em espera")});
        jornada::Tentativa avisos;
        jornada::fechaAvisos(j, avisos);
        jornada::abreMenu(j);
        j.toca(QStringLiteral("Configurações"));
        j.toca(QStringLiteral("Configurar Empresa"));
        j.esperaJanela(QStringLiteral("frmConfEmpresa"), 60000);
        j.tocaSeparador(QStringLiteral("Séries"));
        j.foto(QStringLiteral("registo-refeito-por-confirmar"));
        j.toca(QStringLiteral("Confirmar registo refeito"));
        confirmado = espera(j, {QStringLiteral("Registo refeito confirmado"), QStringLiteral("não foi confirmado")});
        j.toca(QStringLiteral("Fechar"));
        j.toca(QStringLiteral("SAIR"));
        j.esperaFim(QStringLiteral("frmConfEmpresa"));
        // The refused sale's coffee still on the screen: its Total now numbers.
        j.toca(QStringLiteral("Total"));
        j.espera(QStringLiteral("0,00 €"), 60000);
        j.terminaPrograma();
    });
    ASSERT_EQ(r, 0) << a.registo().right(3000).toStdString();
    EXPECT_TRUE(arranque.contains(QStringLiteral("foi feito de novo a partir da base de dados")) &&
                arranque.contains(QStringLiteral("só conhece os números que a base de dados tem")))
        << arranque.toStdString();
    EXPECT_TRUE(recusa.contains(QStringLiteral("Série FS A em espera"))) << recusa.toStdString();
    EXPECT_TRUE(confirmado.contains(QStringLiteral("Registo refeito confirmado"))) << confirmado.toStdString();
    EXPECT_EQ(jornada::numerosDosTaloes(a), (QStringList{QStringLiteral("FS A/1"), QStringLiteral("FS A/2")}));
    EXPECT_FALSE(QFile::exists(pedido.fileName()));
    // Confirmed once: the next start says nothing of it.
    r = a.corre({}, [&](Jornada& j) {
        segundo = jornada::arranca(j, QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << a.registo().right(3000).toStdString();
    EXPECT_FALSE(segundo.contains(QStringLiteral("foi feito de novo"))) << segundo.toStdString();
}

// The register made again beside the company's file is SQLite's (a server's made again closes
// every series that signed instead).
INSTANTIATE_TEST_SUITE_P(, RegistoRefeitoJornada, ::testing::Values(jornada::Motor::SQLite),
                         [](const ::testing::TestParamInfo<jornada::Motor>& i) { return jornada::nomeMotor(i.param).toStdString(); });

} // namespace registorefeito
