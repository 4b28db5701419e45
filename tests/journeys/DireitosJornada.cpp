// What the demo's till operator may not do is not offered to him: the credit note of a stored
// sale, whole or of some lines ("Importar p/ Nota Crédito"), on "Gerar/Imprimir Documentos";
// the supervisor is offered both.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>


namespace {
using jornada::Jornada;

class DireitosJornada : public testing::TestWithParam<jornada::Motor> {};

// The actions "Gerar/Imprimir Documentos" offers for the simplified invoice 1.
QStringList direitosAccoesDaVenda(Jornada& j)
{
    jornada::abreMenu(j);
    j.toca(QStringLiteral("Geral"));
    j.toca(QStringLiteral("Gerar/Imprimir Documentos"));
    j.esperaJanela(QStringLiteral("Imprimir ou Gerar Documento"), 30000);
    j.tocaN(QStringLiteral("Fatura Simplificada"), 0);
    j.espera(QStringLiteral("Nº do Documento"));
    j.toca(QStringLiteral("1"));
    j.toca(QStringLiteral("Confirmar"));
    j.esperaJanela(QStringLiteral("Imprimir ou Gerar Documento"));
    j.assenta();
    const QStringList t = j.teclas();
    j.toca(QStringLiteral("Terminar"));
    j.esperaFim(QStringLiteral("Imprimir ou Gerar Documento"));
    return t;
}

TEST_P(DireitosJornada, NotaDeCreditoSoOferecidaAoSupervisor)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    j.defineEcra(QSize(1024, 768));
    QStringList operador, supervisor;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
        j.abreCaixa(QStringLiteral("50"));
        // A coffee sold, the document to look for.
        jornada::cafePeloTotal(j);
        operador = direitosAccoesDaVenda(j);
        jornada::abreMenu(j);
        j.toca(QStringLiteral("Geral"));
        j.toca(QStringLiteral("Utilizadores"));
        j.esperaJanela(QStringLiteral("FrmUsrAcesso"));
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.espera(QStringLiteral("SUPER"));
        supervisor = direitosAccoesDaVenda(j);
        jornada::abreMenu(j);
        j.terminaPrograma();
    });
    ASSERT_EQ(r, 0) << j.registo().right(3000).toStdString();
    const QString nota = QStringLiteral("Gerar \nNota Crédito"), importar = QStringLiteral("Importar p/ \nNota Crédito");
    EXPECT_FALSE(operador.contains(nota) || operador.contains(importar)) << operador.join(u'|').toStdString();
    EXPECT_TRUE(supervisor.contains(nota) && supervisor.contains(importar)) << supervisor.join(u'|').toStdString();
}

JORNADA_NOS_DOIS_MOTORES(DireitosJornada);

} // namespace
