// The sale screen's preloaded dialogs on a real X screen with no window manager, as a kiosk
// till has, with the demo's own settings: each opened first after a start from the screen a
// cashier uses (the cash movements' pad and touch keyboard, the payment screen, its pad, its
// «Cliente» and its «Outros Dados») comes up over the screen that opened it, as the X server stacks the
// windows, and takes a touch.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>

namespace {
using jornada::Jornada;

// Where the window the program answers with stands in the X server's stacking, and whether it
// holds the keyboard; what is amiss noted by name.
void semGestorNoTopo(Jornada& j, const QString& nome, QStringList& tapadas)
{
    j.assenta();
    if (const QString onde = j.topoEcraX(); !onde.isEmpty()) tapadas << nome + QStringLiteral(": ") + onde;
    if (j.janelaTeclado() != j.janelaTopo())
        tapadas << nome + QStringLiteral(": the keyboard with \"%1\", not with \"%2\"").arg(j.janelaTeclado(), j.janelaTopo());
    j.fotoEcra(QStringLiteral("sem-gestor-") + nome);
}

// The sale screen after the login: the options menu the closed till shows opens the till, with
// 20 in it.
void semGestorEntra(Jornada& j, bool abreCaixa)
{
    jornada::arranca(j, QStringLiteral("SUPER"), QStringLiteral("9999"));
    if (abreCaixa) j.abreCaixa(QStringLiteral("20"));
    j.esperaJanela(QStringLiteral("KRAVELO"), 60000);
}

// 5 typed on the cash pad the window's «€» opens (the one the station's settings name): the
// pad over the window, then the window over the screen again.
void semGestorCinco(Jornada& j, const QString& janela, const QString& nome, QStringList& tapadas)
{
    j.toca(QStringLiteral("€"));
    j.esperaQue([&] { return j.classeTopo() == u"widgets::frm2012Moeda" || j.classeTopo() == u"frm2004Moeda"; },
                QStringLiteral("the cash pad on top"));
    semGestorNoTopo(j, nome + QStringLiteral("-moeda"), tapadas);
    j.toca(QStringLiteral("5"));
    j.toca(QStringLiteral("Confirmar"));
    j.esperaJanela(janela);
    semGestorNoTopo(j, nome + QStringLiteral("-de-volta"), tapadas);
}

class EcraSemGestorJornada : public testing::TestWithParam<jornada::Motor> {};

TEST_P(EcraSemGestorJornada, DialogosPreCarregadosPorCimaEAtendem)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    ASSERT_TRUE(j.usaEcraX(&erro)) << erro.toStdString();
    QStringList tapadas;

    // «Caixa › Movimentos no Caixa › €»: the pad first after the start, 5 typed on it.
    QStringList movimento;
    int r = j.corre({}, [&](Jornada& j) {
        semGestorEntra(j, true);
        jornada::abreMenu(j);
        j.toca(QStringLiteral("Caixa"));
        j.toca(QStringLiteral("Movimentos no Caixa"));
        j.esperaJanela(QStringLiteral("MOVIMENTOS INTERNOS DO CAIXA"), 30000);
        semGestorNoTopo(j, QStringLiteral("movimentos"), tapadas);
        j.espera(QStringLiteral("Sessão Nº"));
        j.tocaN(QStringLiteral("Sangria"), 0);
        semGestorCinco(j, QStringLiteral("MOVIMENTOS INTERNOS DO CAIXA"), QStringLiteral("movimentos"), tapadas);
        movimento = j.textos();
        // «Texto»: the touch keyboard, its first opening too; "Água" typed on its keys.
        j.toca(QStringLiteral("Texto"));
        j.esperaJanela(QStringLiteral("widgets::frmVerTeclado"));
        semGestorNoTopo(j, QStringLiteral("teclado"), tapadas);
        if (!j.ve(QStringLiteral("A"))) j.toca(QStringLiteral("Caps"));
        j.toca(QStringLiteral("´"));
        j.toca(QStringLiteral("A"));
        j.toca(QStringLiteral("Caps"));
        for (const char* t : {"g", "u", "a"}) j.toca(QLatin1String(t));
        j.foto(QStringLiteral("sem-gestor-teclado-agua"));
        j.toca(QStringLiteral("OK"));
        j.esperaJanela(QStringLiteral("MOVIMENTOS INTERNOS DO CAIXA"));
        semGestorNoTopo(j, QStringLiteral("teclado-de-volta"), tapadas);
        j.toca(QStringLiteral("OK"));
        j.esperaFim(QStringLiteral("MOVIMENTOS INTERNOS DO CAIXA"));
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    EXPECT_TRUE(movimento.join(u' ').contains(QStringLiteral("5,00"))) << movimento.join(u'|').toStdString();
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB WHERE ABS(DebMovConta + CreMovConta - 5) < 0.001")).toInt(), 1);
    // Its text as the touch keyboard typed it.
    EXPECT_TRUE(j.valor(QStringLiteral("SELECT DescMovInterno FROM MovimentoContaB WHERE ABS(DebMovConta + CreMovConta - 5) < 0.001"))
                    .toString()
                    .endsWith(QStringLiteral("Água")));

    // The payment screen's «€» first after a start: 5 typed as what the customer hands over.
    QStringList pagamento;
    r = j.corre({}, [&](Jornada& j) {
        semGestorEntra(j, false);
        jornada::cafeNaMesa(j, QStringLiteral("3"));
        j.toca(QStringLiteral("Pagamento"));
        j.esperaJanela(QStringLiteral("Caixa"));
        semGestorNoTopo(j, QStringLiteral("pagamento"), tapadas);
        semGestorCinco(j, QStringLiteral("Caixa"), QStringLiteral("pagamento"), tapadas);
        pagamento = j.textos();
        j.toca(QStringLiteral("Confirmar"));
        j.esperaFim(QStringLiteral("Caixa"), 60000);
        j.esperaJanela(QStringLiteral("KRAVELO"));
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    EXPECT_TRUE(pagamento.contains(QStringLiteral("4,20"))) << pagamento.join(u'|').toStdString();

    // «Cliente» on the payment screen first after a start: «Dados do Cliente para Documento»
    // over it, its «Cancelar» touched; then «Outros Dados» the same way.
    r = j.corre({}, [&](Jornada& j) {
        semGestorEntra(j, false);
        jornada::cafeNaMesa(j, QStringLiteral("4"));
        j.toca(QStringLiteral("Pagamento"));
        j.esperaJanela(QStringLiteral("Caixa"));
        j.toca(QStringLiteral("Cliente"));
        j.espera(QStringLiteral("Dados do Cliente para Documento"));
        semGestorNoTopo(j, QStringLiteral("cliente"), tapadas);
        j.toca(QStringLiteral("Cancelar"));
        j.esperaJanela(QStringLiteral("Caixa"));
        semGestorNoTopo(j, QStringLiteral("cliente-de-volta"), tapadas);
        // Once more, left by the keyboard's Escape: the keys go to it too.
        j.toca(QStringLiteral("Cliente"));
        j.espera(QStringLiteral("Dados do Cliente para Documento"));
        j.assenta();
        j.tecla(Qt::Key_Escape);
        j.esperaJanela(QStringLiteral("Caixa"));
        // «Outros Dados», also first after this start.
        j.toca(QStringLiteral("Outros Dados"));
        j.esperaJanela(QStringLiteral("frmOutros"));
        semGestorNoTopo(j, QStringLiteral("outros-dados"), tapadas);
        j.toca(QStringLiteral("Cancelar"));
        j.esperaJanela(QStringLiteral("Caixa"));
        semGestorNoTopo(j, QStringLiteral("outros-dados-de-volta"), tapadas);
        j.toca(QStringLiteral("Confirmar"));
        j.esperaFim(QStringLiteral("Caixa"), 60000);
        j.esperaJanela(QStringLiteral("KRAVELO"));
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    EXPECT_TRUE(tapadas.isEmpty()) << tapadas.join(u'\n').toStdString();
    // Both coffees sold, each by its own start.
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM " JORNADA_VENDAS)).toInt(), 2);
}

// The window system's part is the same on either engine.
INSTANTIATE_TEST_SUITE_P(, EcraSemGestorJornada, ::testing::Values(jornada::Motor::SQLite),
                         [](const ::testing::TestParamInfo<jornada::Motor>& i) { return jornada::nomeMotor(i.param).toStdString(); });

} // namespace
