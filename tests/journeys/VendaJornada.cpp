// The sale road, as an operator walks it on the demo: the touch login, the till's opening on
// its cash pad, a table, product keys (one weighed, kept "A Confirmar", "Total" then saying why
// it does not pay, and confirmed by a
// touch on its line), the pay key with cash and change on the payment screen, a second sale
// by the Total key, then leaving the program from its menu. Then what the sale left: the
// documents and their signatures, the till movements, the stock, the ticket printer's jobs.
// KRAVELO_TEST_KEEP=<folder> keeps the tickets in <folder>/venda-<engine>/.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"
#include "journeys/VendasGuardadas.h"

#include <gtest/gtest.h>
#include <cstdio>

namespace {
using jornada::Jornada;
using jornada::Linha;
using jornada::contemLinha;
using jornada::stock;
using jornada::verificaSeries;

class VendaJornada : public testing::TestWithParam<jornada::Motor> {};

TEST_P(VendaJornada, DoArranqueAoTalao)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    // The README's road: the demo the command makes, its first start, a sale.
    ASSERT_TRUE(j.criaDemo(&erro, Jornada::Demo::PeloComando)) << erro.toStdString();
    const double cafe0 = stock(j, QStringLiteral("CAF001")), queijo0 = stock(j, QStringLiteral("20001"));

    // The scale (model 2: a price line goes out, "S<weight> kg" and "OK" come back) and the pole
    // display on serial ports 1 and 2, pseudo-terminals; the ports' devices set as a
    // technician sets them.
    jornada::Serie balanca, visor;
    ASSERT_TRUE(balanca.inicia(&erro) && visor.inicia(&erro)) << erro.toStdString();
    j.definePorta(1, balanca.ladoPrograma());
    j.definePorta(2, visor.ladoPrograma());
    balanca.responde([](const QByteArray&) { return QByteArray("S00.500 kg\r\nOK\r\n"); });
    const QStringList cfgBalanca = {QStringLiteral("MODELO=2"), QStringLiteral("PORTA=1"), QStringLiteral("SETTINGS=9600,N,8,1"),
                                    QStringLiteral("TIMEOUT=2000")};
    const QStringList cfgVisor = {
        QStringLiteral("NUM_LIN=2"),           QStringLiteral("TAM_LIN=20"),           QStringLiteral("PORTA=2"),
        QStringLiteral("SETTINGS=9600,N,8,1"), QStringLiteral("RESET=«CMD2»"),          QStringLiteral("CMD2=012"),
        QStringLiteral("EMP=KRAVELO CAFÉ"),    QStringLiteral("FMT_MA=XXXX"),           QStringLiteral("FMT_CX=XXX"),
        QStringLiteral("FMT_NO=XXXXXXXXXXXX"), QStringLiteral("FMT_QT=#0.000"),         QStringLiteral("FMT_PV=##0.00"),
        QStringLiteral("FMT_LI=##0.00"),       QStringLiteral("FMT_TT=####0.00"),       QStringLiteral("MSG_ONN01=$E"),
        QStringLiteral("MSG_ONN02=CAIXA $C ABERTA"), QStringLiteral("MSG_OFF01=$E"),    QStringLiteral("MSG_OFF02=CAIXA FECHADA"),
        QStringLiteral("MSG_LIN01=$N"),        QStringLiteral("MSG_LIN02=$Qx$P=$L"),    QStringLiteral("MSG_MSA01=MESA $M"),
        QStringLiteral("MSG_MSA02=CONTA $T"),  QStringLiteral("MSG_PAG01=TOTAL A PAGAR"), QStringLiteral("MSG_PAG02=$T"),
    };

    bool pagamentoAntes = true, pagamentoDepois = false, totalVisto = false, contaVazia = false, totalDiz = false,
         pesoReaberto = false;
    QStringList camposTroco;
    const int r = j.corre({}, [&](Jornada& j) {
        // The supervisor turns the scale and the pole display on, on the station's
        // configuration screen, and writes their settings there.
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.espera(QStringLiteral("Fechar Menu"));
        j.toca(QStringLiteral("Configurações"));
        j.toca(QStringLiteral("Configurar Posto"));
        j.esperaJanela(QStringLiteral("frmConfPosto"), 60000);
        j.tocaSeparador(QStringLiteral("Balanças/Visor"));
        j.toca(QStringLiteral("Utiliza Visor de Cliente"));
        j.toca(QStringLiteral("Utiliza Balança"));
        for (int campo : {0, 1}) {
            j.tocaCampo(campo);
            j.tecla(Qt::Key_A, Qt::ControlModifier);
            j.escreve((campo == 0 ? cfgVisor : cfgBalanca).join(u'\n'));
            j.assenta();
            j.tocaN(QStringLiteral("Gravar"), campo);
            j.assenta();
            if (j.classeTopo() == u"frmMsgBox") j.toca(QStringLiteral("Fechar"));
        }
        // The new settings taken up, then the operator takes over the till.
        j.gravaPosto();
        j.toca(QStringLiteral("Geral"));
        j.toca(QStringLiteral("Utilizadores"));
        j.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
        // The till is closed: the options menu is open.
        j.espera(QStringLiteral("Fechar Menu"));
        j.toca(QStringLiteral("Caixa"));
        j.toca(QStringLiteral("Abertura do Caixa"));
        j.esperaJanela(QStringLiteral("ABERTURA DE SESSÃO NO CAIXA"));
        // 50 on the cash pad beside "VALOR", its green arrow, then OK.
        j.toca(QStringLiteral("€"));
        j.esperaJanela(QStringLiteral("frm2004Moeda"));
        j.toca(QStringLiteral("5"));
        j.toca(QStringLiteral("0"));
        j.toca(QStringLiteral("Confirmar"));
        j.esperaJanela(QStringLiteral("ABERTURA DE SESSÃO NO CAIXA"));
        j.toca(QStringLiteral("OK"));
        j.esperaFim(QStringLiteral("ABERTURA DE SESSÃO NO CAIXA"));

        // Table 3: two coffees and 0,500 kg of cheese, kept to be confirmed.
        j.toca(QStringLiteral("3"));
        j.toca(QStringLiteral("Café"));
        j.toca(QStringLiteral("Café"));
        j.toca(QStringLiteral("Charcutaria"));
        j.toca(QStringLiteral("Queijo flamengo"));
        j.esperaJanela(QStringLiteral("FrmQtProduto"));
        j.toca(QStringLiteral("Balança"));
        j.toca(QStringLiteral("A Confirmar"));
        j.esperaJanela(QStringLiteral("KRAVELO"));
        j.espera(QStringLiteral("6,55 €"));
        totalVisto = true;
        // A line still to be confirmed holds the payment until a touch on it confirms it.
        pagamentoAntes = j.activo(QStringLiteral("Pagamento"));
        // "Total" then says why it does not pay.
        j.toca(QStringLiteral("Total"));
        j.esperaJanela(QStringLiteral("frmMsgBox"));
        j.espera(QStringLiteral("A CONTA TEM LINHAS A CONFIRMAR.\nCONFIRME A QUANTIDADE DE CADA UMA ANTES DE PAGAR."));
        totalDiz = true;
        j.toca(QStringLiteral("Fechar"));
        j.esperaFim(QStringLiteral("frmMsgBox"));
        j.tocaCelula(QStringLiteral("Queijo flamengo (kg)"));
        j.esperaJanela(QStringLiteral("FrmQt2012"));
        // The line's pad opens on the weight the line holds.
        j.espera(QStringLiteral("0,500"));
        pesoReaberto = true;
        j.toca(QStringLiteral("Balança"));
        j.toca(QStringLiteral("Confirmar"));
        j.esperaJanela(QStringLiteral("KRAVELO"));
        j.esperaQue([] { return true; }, QStringLiteral("the sale screen"));
        pagamentoDepois = j.activo(QStringLiteral("Pagamento"));
        j.foto(QStringLiteral("venda-conta-") + jornada::nomeMotor(j.motor()));

        // Paid on the payment screen: 10 in cash typed in "Numerário", the change shown.
        j.toca(QStringLiteral("Pagamento"));
        j.esperaJanela(QStringLiteral("Caixa"));
        j.esperaFoco(QStringLiteral("EcrValor1"));
        j.escreve(QStringLiteral("10"));
        j.assenta();
        j.toca(QStringLiteral("+"));
        j.assenta();
        camposTroco = j.textos();
        j.foto(QStringLiteral("venda-troco-") + jornada::nomeMotor(j.motor()));
        j.toca(QStringLiteral("Confirmar"));
        j.esperaFim(QStringLiteral("Caixa"), 60000);

        // The same table sells again by the Total key (its customer, cleared, is not asked for).
        j.esperaJanela(QStringLiteral("KRAVELO"));
        jornada::mostraMesas(j);
        j.toca(QStringLiteral("3"));
        // The product screen opens on the group it showed last (its title key opens the
        // group list; the shortcut of the group is below it).
        j.espera(QStringLiteral("Mercearia"));
        if (!j.ve(QStringLiteral("Café"))) j.toca(QStringLiteral("Cafetaria"));
        j.toca(QStringLiteral("Café"));
        j.espera(QStringLiteral("0,80 €"));
        j.toca(QStringLiteral("Total"));
        j.espera(QStringLiteral("0,00 €"), 60000);
        contaVazia = !contemLinha(j.tabela(), QStringLiteral("Café expresso"));

        // Leaving as the operator leaves.
        j.toca(QStringLiteral("Menu de opções"));
        j.toca(QStringLiteral("Terminar Programa"));
        j.toca(QStringLiteral("Regressar ao Linux"));
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    // The scale was asked; the pole display showed the till, the table, each line with its
    // total, and the total to pay.
    EXPECT_FALSE(balanca.pedidos().isEmpty()) << "the scale was never asked";
    const QByteArray noVisor = visor.le(100, 1000);
    for (const char* t : {"CAIXA CX1 ABERTA", "MESA M03", "0,500x  9,90=  4,95", "TOTAL A PAGAR           6,55"})
        EXPECT_TRUE(noVisor.contains(t)) << t << "\n" << noVisor.toStdString();
    EXPECT_TRUE(totalVisto);
    EXPECT_FALSE(pagamentoAntes) << "the pay key answers with a line still to be confirmed";
    EXPECT_TRUE(totalDiz) << "Total with a line to confirm says why it does not pay";
    EXPECT_TRUE(pesoReaberto) << "the reopened weighed line's pad shows its 0,500";
    EXPECT_TRUE(pagamentoDepois);
    EXPECT_TRUE(contaVazia) << "the account is empty after the sale";
    const QStringList janelas = j.janelasVistas();
    qsizetype k = 0;
    for (const char* n : {"FrmUsrAcesso", "frmRecolha", "frmCaixaOpen", "frm2004Moeda", "FrmQtProduto", "FrmQt2012", "frmTroco"}) {
        const qsizetype i = janelas.indexOf(QLatin1String(n), k);
        EXPECT_GE(i, 0) << n << " not seen after " << k << " in " << janelas.join(u' ').toStdString();
        if (i >= 0) k = i;
    }
    // 10.00 handed over for 6.55: 3,45 change shown.
    EXPECT_TRUE(camposTroco.contains(QStringLiteral("3,45"))) << camposTroco.join(u'|').toStdString();

    // Two documents: 6.55 (2 x 0.80 + 0.500 kg x 9.90) and 0.80, each settled and signed.
    const QList<Linha> docs = j.linhas(QStringLiteral("SELECT IdDocumento, TotDoc, SAFT_TxtNo FROM " JORNADA_VENDAS " ORDER BY IdDocumento"));
    ASSERT_EQ(docs.size(), 2);
    EXPECT_DOUBLE_EQ(docs[0].numero(QStringLiteral("TotDoc")), 6.55);
    EXPECT_DOUBLE_EQ(docs[1].numero(QStringLiteral("TotDoc")), 0.80);
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = %1").arg(docs[1].texto(QStringLiteral("IdDocumento")))).toInt(), 1);
    EXPECT_EQ(verificaSeries(j), 2);
    // The first sale's till movement: 6.55 taken, 10.00 handed over, 3.45 given back.
    const QList<Linha> t = j.linhas(QStringLiteral("SELECT T.DebMovConta, T.TotalMov, T.TrocoMov FROM MovimentoContaB T INNER JOIN CCorrente C "
                                                   "ON T.IdMovCC = C.IdCC WHERE C.IdDocumento = %1").arg(docs[0].texto(QStringLiteral("IdDocumento"))));
    ASSERT_EQ(t.size(), 1);
    EXPECT_DOUBLE_EQ(t[0].numero(QStringLiteral("DebMovConta")), 6.55);
    EXPECT_DOUBLE_EQ(t[0].numero(QStringLiteral("TotalMov")), 10);
    EXPECT_DOUBLE_EQ(t[0].numero(QStringLiteral("TrocoMov")), 3.45);
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M03'")).toInt(), 0);
    EXPECT_DOUBLE_EQ(stock(j, QStringLiteral("CAF001")), cafe0 - 3);
    EXPECT_DOUBLE_EQ(stock(j, QStringLiteral("20001")), queijo0 - 0.5);

    // The ticket printer's jobs: the opening receipt, then each sale's ticket with its number,
    // its QR code (GS ( k) and the drawer's pulse (ESC p).
    const QString guardar = jornada::pastaGuardar(QStringLiteral("venda-") + jornada::nomeMotor(GetParam()));
    QByteArray talao;
    for (const QString& n : j.ficheiros(QStringLiteral("impressoes/talao"))) {
        const QByteArray b = j.ficheiro(QStringLiteral("impressoes/talao/") + n);
        jornada::guarda(guardar, n, b);
        talao += b;
    }
    for (const Linha& d : docs) {
        const QByteArray numero = d.texto(QStringLiteral("SAFT_TxtNo")).trimmed().toLatin1();
        EXPECT_TRUE(talao.contains(numero)) << numero.toStdString();
    }
    EXPECT_TRUE(talao.contains(QByteArray("\x1d(k", 3))) << "no QR code command on the tickets";
    EXPECT_TRUE(talao.contains(QByteArray("\x1bp\x00\x19\xfa", 5))) << "no drawer pulse";
}

JORNADA_NOS_DOIS_MOTORES(VendaJornada);

} // namespace
