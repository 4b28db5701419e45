#include "base/ExecutaEEspera.h"
#include "base/ValoresPrograma.h"
#include "db/Recordset.h"
#include "pos/ui/RecolhaTeste.h"
#include "pos/ui/FrmQt2012.h"
#include "pos/ui/FrmQtNumero.h"
#include "pos/ui/frmSelClienteNew.h"
#include "pos/ui/frmMsgGuia.h"
#include "pos/ui/frmTroco.h"
#include "accounts/clsFichaEntidade.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "support/Trabalhos.h"
#include "users/cls2004UserFact.h"
#include "widgets/DVTitulo.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVFrame.h"
#include "widgets/TouchPlatform.h"
#include "widgets/dvFundoMesa.h"
#include "widgets/HotButton2a.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

using kvtest::dialogs;
using kvtest::pedidosM;

// The sale screen of the demo station with an open till, on a table chosen by its button text.
class FuncoesRecolha : public kvtest::EntradaPedidos {
protected:
    clsPostoVenda& posto() { return clsVunkeCfg::instancia().CfgPosto(); }
    void abre(const char* mesa)
    {
        const short b = botaoMesa(QString::fromLatin1(mesa));
        ASSERT_GE(b, 0) << mesa;
        f->SeleccionaMesa(b);
    }
    int contar(const QString& where)
    {
        return cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE ") + where).toInt();
    }
    int celulaTransf(int r, const QString& campo)
    {
        for (int c = 0; c < f->GridPagFinal->columnCount(); ++c)
            if (f->GridPagFinal->horizontalHeaderItem(c)->data(Qt::UserRole).toString() == campo)
                return f->GridPagFinal->item(r, c)->data(Qt::UserRole).toInt();
        return -999;
    }
    void direito(int n, bool sim) { users::userFact().Propriedades[n - 1] = sim ? u'1' : u'0'; }
    QString cozinha() { return ImpressorasDemo::PastaCozinha(pasta); }
    bool cozinhaImprimiu() { return !kvtest::ficheirosTrabalhos(cozinha()).isEmpty(); }
};

// Every function button on its own road: menu, tables and products, transfer start and
// cancel, closing and reopening the transfer table, the bill key's refusal, the drawer's
// right, the configurable last button and the off-line lock with its reconnect.
TEST_P(FuncoesRecolha, BotoesDeFuncao)
{
    clsSessao& s = sessao();
    abre("3");
    ASSERT_EQ(s.CurrentSessao, 2);
    f->PressBotao(0);
    EXPECT_TRUE(f->MenuAberto());
    f->PressBotao(0);
    EXPECT_FALSE(f->MenuAberto());
    f->PressBotao(0);
    f->PressBotao(1); // closes the menu, then switches
    EXPECT_FALSE(f->MenuAberto());
    EXPECT_EQ(s.CurrentSessao, 1);
    f->PressBotao(1);
    EXPECT_EQ(s.CurrentSessao, 2);

    // Pending orders with the table check on: asked once; No still switches, nothing printed.
    prime("Café");
    posto().setControloMesa(true);
    dialogs().clear();
    dialogs().answer(7);
    f->PressBotao(1);
    EXPECT_EQ(dialogs().messages(), QStringList{"IMPRIMIR PEDIDOS PENDENTES NA MESA"});
    EXPECT_EQ(s.CurrentSessao, 1);
    EXPECT_EQ(contar("CodMesa = 'M03' AND StatusLinPM = 1"), 1);
    f->PressBotao(1);

    // Transfer started and cancelled: back on the products with every button free.
    f->PressBotao(3);
    EXPECT_EQ(s.CurrentSessao, 1);
    EXPECT_EQ(f->ObjMesas.Operacao, 1);
    EXPECT_EQ(f->Botao[3]->Caption(), "Cancelar");
    EXPECT_FALSE(f->GridPag->isEnabled());
    EXPECT_FALSE(f->Botao[1]->isEnabled());
    EXPECT_FALSE(f->btGrelha[2]->isEnabled());
    EXPECT_EQ(f->FundoMesaActual->texto(), "DE MESA 3");
    f->PressBotao(3);
    EXPECT_EQ(s.CurrentSessao, 2);
    EXPECT_EQ(f->ObjMesas.Operacao, 0);
    EXPECT_EQ(f->Botao[3]->Caption(), "Transferir");
    EXPECT_TRUE(f->GridPag->isEnabled());
    EXPECT_TRUE(f->Botao[1]->isEnabled());

    // Transfer to table 4; closing it colours its own button, reopening repaints it.
    f->PressBotao(3);
    abre("4");
    EXPECT_EQ(s.CurrentSessao, 4);
    EXPECT_EQ(f->ObjMesas.MesaTransferencia(), "M04");
    EXPECT_FALSE(f->btGrelha[7]->isEnabled());
    const int t = f->ObjMesas.IndiceTransferencia();
    f->PressBotao(5);
    EXPECT_EQ(f->ObjMesas.Status(t), 2);
    EXPECT_FALSE(f->ObjMesas.MesaTrfActiva());
    EXPECT_EQ(f->frBaseMesa->BotaoBordasColor(f->ObjMesas.IndiceBT(t)), widgets::corTouch(4));
    EXPECT_EQ(f->Botao[5]->Caption(), "Abrir");
    kvtest::gravaEcra(f.get(), "funcoes-transferencia-fechada");
    f->PressBotao(5);
    EXPECT_TRUE(f->ObjMesas.MesaTrfActiva());
    EXPECT_EQ(f->Botao[5]->Caption(), "Bloquear");
    f->PressBotao(4);
    EXPECT_EQ(s.CurrentSessao, 2);
    EXPECT_EQ(f->ObjMesas.Operacao, 0);
    EXPECT_EQ(f->FundoMesaActual->texto(), "MESA 3");
    f->PressBotao(3); // a new transfer starts at once
    EXPECT_EQ(f->ObjMesas.Operacao, 1);
    f->PressBotao(3);

    // The bill key: quantities to confirm first; then the question (answered No: no bill).
    exec("UPDATE MesaPedidoLinha SET OkLinPM = 1 WHERE CodMesa = 'M03'");
    f->CarregaContaMesa("M03", false, false);
    dialogs().clear();
    f->PressBotao(6);
    EXPECT_EQ(dialogs().messages(), QStringList{"Conta com Quantidades por confirmar."});
    exec("UPDATE MesaPedidoLinha SET OkLinPM = 0 WHERE CodMesa = 'M03'");
    f->CarregaContaMesa("M03", false, false);
    dialogs().clear();
    dialogs().answer(7);
    f->PressBotao(6);
    EXPECT_EQ(dialogs().messages(), QStringList{"Confirma a emissão da Conta?"});
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM Documento D INNER JOIN TipoDocumento T ON T.IdTipoDoc = D.IdTipoDoc WHERE T.CodTipoDoc <> 'ENC'").toInt(), 0);

    // Pay opens the payment screen on the account; left by its cancel key, nothing is written.
    dialogs().clear();
    ASSERT_TRUE(f->Botao[2]->isEnabled());
    int pagamento = 0;
    kvtest::servicos().janela = [&](QObject& j) {
        auto* t = qobject_cast<frmTroco*>(&j);
        if (!t) return 0;
        ++pagamento;
        t->Mostra();
        EXPECT_EQ(t->MesaCod, "M03");
        t->PressBotao(1);
        return t->result();
    };
    f->PressBotao(2);
    kvtest::servicos().janela = nullptr;
    EXPECT_EQ(pagamento, 1);
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join("|").toStdString();
    EXPECT_EQ(contar("CodMesa = 'M03'"), 1);
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM Documento D INNER JOIN TipoDocumento T ON T.IdTipoDoc = D.IdTipoDoc WHERE T.CodTipoDoc <> 'ENC'").toInt(), 0);

    // The drawer needs its right; the last button does nothing for an unknown setting.
    dialogs().clear();
    f->PressBotao(7);
    EXPECT_EQ(dialogs().messages(), QStringList{"NÃO TEM AUTORIZAÇÃO"});
    dialogs().clear();
    posto().setOpcaoBTLast(9);
    f->PressBotao(8);
    EXPECT_TRUE(dialogs().calls.empty());

    // Off-line lock and back.
    posto().setOpcaoBTLast(3);
    posto().setSuspendePC(false);
    f->PressBotao(8);
    EXPECT_TRUE(f->FrPrgOFF->isVisible());
    EXPECT_FALSE(f->frDados->isVisible());
    EXPECT_FALSE(clsVunkeCfg::instancia().AdoPosto().IsOpen());
    kvtest::gravaEcra(f.get(), "funcoes-fora-de-linha");
    f->PressBotao(12);
    EXPECT_TRUE(clsVunkeCfg::instancia().AdoPosto().IsOpen());
    EXPECT_TRUE(f->frDados->isVisible());
    EXPECT_FALSE(f->FrPrgOFF->isVisible());
    EXPECT_EQ(contar("CodMesa = 'M03'"), 1);
}

// Deleting the selected line: the right 314 where lines are locked or the line is on a bill,
// the issued-bill road, the cancellation ticket only where it is due, and a line another
// sale point took meanwhile.
TEST_P(FuncoesRecolha, EliminarLinhaComDireitos)
{
    abre("5");
    struct Caso {
        bool bloqueadas, naConta, direito314, apaga;
    } casos[] = {
        {true, false, false, false}, {false, true, false, false}, {false, false, false, true},
        {true, false, true, true},   {false, true, true, true},   {true, true, true, true},
    };
    for (const Caso& c : casos) {
        prime("Café");
        execDono("UPDATE MesaPedidoLinha SET StContaLinPM = " + QString::number(c.naConta ? 1 : 0) + " WHERE CodMesa = 'M05'");
        f->CarregaContaMesa("M05", false, false);
        posto().setLinhasBloqueadas(c.bloqueadas);
        direito(314, c.direito314);
        dialogs().clear();
        f->PressBtGrelha(2);
        EXPECT_EQ(contar("CodMesa = 'M05'"), c.apaga ? 0 : 1) << c.bloqueadas << c.naConta << c.direito314;
        EXPECT_EQ(dialogs().messages(), c.apaga ? QStringList{} : QStringList{"NÃO PODE ELIMINAR LINHAS EM CONTA"});
        EXPECT_EQ(linhas(), c.apaga ? 0 : 1);
        exec("DELETE FROM MesaPedidoLinha WHERE CodMesa = 'M05'");
        f->CarregaContaMesa("M05", false, false);
    }
    posto().setLinhasBloqueadas(false);

    // A line on an issued bill goes to the bill's cancellation, even with 314: confirmed, the
    // bill is cancelled, the table's lines are unlinked (the line stays) and the bill prints.
    prime("Café");
    const long long tipo = cn().InsertIdentity("TipoDocumento", "IdTipoDoc",
                                               {{"CodTipoDoc", "CT"}, {"DesTipoDoc", "Conta"}, {"TodosUsamDoc", 1}, {"IdTipoLinhaCC", "0"}});
    const long long conta = cn().InsertIdentity("Documento", "IdDocumento",
                                                {{"IdTipoDoc", tipo}, {"NumDocumento", 1}, {"Facturado", 1},
                                                 {"DataEmiDocumento", QDate::currentDate().toString(Qt::ISODate)}});
    execDono(QStringLiteral("UPDATE MesaPedidoLinha SET IdDocumento = %1, IdLinhaDoc = 1 WHERE CodMesa = 'M05'").arg(conta));
    f->CarregaContaMesa("M05", false, false);
    dialogs().clear();
    QList<int32_t> anuladas;
    f->ImpressaoConta = [&](int32_t d, Currency, bool, bool) { anuladas << d; };
    kvtest::servicos().janela = [](QObject& j) {
        auto* g = qobject_cast<frmMsgGuia*>(&j);
        if (g) g->Confirmar();
        return g && g->ok ? 1 : 0;
    };
    f->PressBtGrelha(2);
    kvtest::servicos().janela = nullptr;
    f->ImpressaoConta = nullptr;
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join(" | ").toStdString();
    EXPECT_EQ(contar("CodMesa = 'M05' AND IdDocumento = 0"), 1);
    EXPECT_EQ(cn().Scalar("SELECT Facturado FROM Documento WHERE IdDocumento = ?", {conta}).toInt(), 2);
    EXPECT_EQ(anuladas, QList<int32_t>{int32_t(conta)});
    exec("DELETE FROM MesaPedidoLinha WHERE CodMesa = 'M05'");

    // Manual orders: a line still waiting goes without a ticket; automatic orders send one.
    prime("Café");
    f->CarregaContaMesa("M05", false, false);
    kvtest::limpaTrabalhos(cozinha());
    f->PressBtGrelha(2);
    EXPECT_EQ(linhas(), 0);
    EXPECT_FALSE(cozinhaImprimiu());
    posto().setPedidosManuais(false);
    prime("Café");
    kvtest::limpaTrabalhos(cozinha());
    f->PressBtGrelha(2);
    EXPECT_EQ(linhas(), 0);
    EXPECT_TRUE(cozinhaImprimiu());

    // Deleted at another sale point first: reported, and the grid shows the account as it is.
    prime("Café");
    prime("Café");
    db::Connection outra;
    ASSERT_TRUE(outra.Open(connectionString()));
    outra.Exec(QStringLiteral("DELETE FROM MesaPedidoLinha WHERE IdLinPM = %1").arg(f->ValorLinhaConta("IdLinPM")));
    dialogs().clear();
    f->PressBtGrelha(2);
    EXPECT_EQ(dialogs().messages(), QStringList{"Falha ao pesquisar a linha a eliminar..."});
    EXPECT_EQ(linhas(), 1);
    // With the grid's headers hidden, a tap deletes.
    f->GridPag->horizontalHeader()->hide();
    f->ClickGridPag();
    EXPECT_EQ(linhas(), 0);
    f->GridPag->horizontalHeader()->show();
}

// Editing a line: a line to confirm opens the quantity screen on a tap; a completed edit
// confirms it, a cancelled one leaves it waiting; an ordinary line needs the station's setting.
TEST_P(FuncoesRecolha, EditarLinha)
{
    abre("6");
    prime("Café");
    exec("UPDATE MesaPedidoLinha SET OkLinPM = 1 WHERE CodMesa = 'M06'");
    f->CarregaContaMesa("M06", false, false);
    EXPECT_FALSE(f->Botao[2]->isEnabled());
    int dialogos = 0;
    bool cancela = true;
    kvtest::servicos().janela = [&](QObject& j) {
        auto* q = qobject_cast<FrmQt2012*>(&j);
        if (!q) return 0;
        ++dialogos;
        EXPECT_TRUE(q->Confirmar);
        EXPECT_TRUE(q->ForcaQuantidade);
        EXPECT_EQ(q->MyTitle, "Café expresso");
        EXPECT_FALSE(q->EditaPreco); // no right 326, not a credit account
        if (cancela) return 0;
        q->MostraEcra();
        q->Caracter("3");
        q->AceitarValores(false);
        return 1;
    };
    f->ClickGridPag();
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(contar("CodMesa = 'M06' AND OkLinPM = 1"), 1);
    cancela = false;
    f->ClickGridPag();
    EXPECT_EQ(dialogos, 2);
    EXPECT_EQ(contar("CodMesa = 'M06' AND OkLinPM = 0 AND QtArtLinPM = 3"), 1);
    EXPECT_EQ(f->LerTotal(0), pedidosM("2.40"));
    EXPECT_TRUE(f->Botao[2]->isEnabled());
    posto().setEditarLinha(false);
    f->ClickGridPag();
    EXPECT_EQ(dialogos, 2);
    posto().setEditarLinha(true);
    f->ClickGridPag();
    EXPECT_EQ(dialogos, 3);
}

// A weighed line reopened to confirm it: the pad shows the weight the line holds (four
// decimals kept, with or without the price editable), confirmed unchanged it stays, and the
// first key typed starts a new quantity instead of adding to the weight.
TEST_P(FuncoesRecolha, LinhaPesadaReabreComOSeuPeso)
{
    abre("6");
    grupo("Charcutaria");
    struct Caso {
        const char* pesado;
        bool editaPreco; // right 326
        const char* teclas;
        const char* mostra;
        const char* fica;
    };
    const Caso casos[] = {{"0.25", false, "", "0,250", "0.25"},
                          {"0.2505", false, "", "0,2505", "0.2505"},
                          {"0.25", true, "", "0,250", "0.25"},
                          {"0.25", false, "2", "0,250", "2"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.pesado) + (c.editaPreco ? " 326 " : " ") + c.teclas);
        exec("DELETE FROM MesaPedidoLinha WHERE CodMesa = 'M06'");
        f->CarregaContaMesa("M06", false, false);
        direito(326, c.editaPreco);
        const char* teclas = c.pesado;
        QString mostrado;
        kvtest::servicos().janela = [&](QObject& j) {
            auto* q = qobject_cast<FrmQt2012*>(&j);
            if (!q) return 0;
            q->MostraEcra(); // as the screen does when it shows
            mostrado = q->NewVisor[FrmQt2012::CampoQt]->TextoValor();
            for (const char* k = teclas; *k; ++k) q->Caracter(QString(QChar::fromLatin1(*k)));
            q->AceitarValores(false);
            return 1;
        };
        prime("Queijo flamengo");
        ASSERT_EQ(linhas(), 1);
        ASSERT_EQ(contar("CodMesa = 'M06' AND OkLinPM = 1"), 1);
        teclas = c.teclas;
        f->ClickGridPag();
        kvtest::servicos().janela = nullptr;
        EXPECT_EQ(mostrado, QString::fromLatin1(c.mostra));
        EXPECT_EQ(contar("CodMesa = 'M06' AND OkLinPM = 0"), 1);
        EXPECT_EQ(Currency::fromText(cn().Scalar("SELECT QtArtLinPM FROM MesaPedidoLinha WHERE CodMesa = 'M06'").toString()),
                  Currency::fromText(c.fica));
    }
}

// An edit that leaves the quantity at 0 keeps the line's quantity: a line of 3 given only a
// discount stays 3. A line on a bill is checked as for deleting it: on an issued bill it goes
// to the bill's cancellation and is not edited; printed on a bill it needs right 314.
TEST_P(FuncoesRecolha, EditarLinhaGuardaQuantidadeEVerificaAConta)
{
    abre("6");
    prime("Café");
    posto().setEditarLinha(true);
    posto().setAutorizaDescontos(true);
    direito(326, true);
    int dialogos = 0;
    kvtest::servicos().janela = [&](QObject& j) {
        auto* q = qobject_cast<FrmQt2012*>(&j);
        if (!q) return 0;
        ++dialogos;
        q->MostraEcra();
        q->SeleccionaCampo(FrmQt2012::CampoDesconto);
        q->Caracter("1");
        q->Caracter("0");
        q->AceitarValores(false);
        return 1;
    };
    exec("UPDATE MesaPedidoLinha SET QtArtLinPM = 3 WHERE CodMesa = 'M06'");
    f->CarregaContaMesa("M06", false, false);
    f->ClickGridPag();
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(contar("CodMesa = 'M06' AND QtArtLinPM = 3 AND DE1LinPM = 10 AND PvpArtLinPM = 0.72"), 1);
    EXPECT_EQ(f->LerTotal(0), pedidosM("2.16"));

    // Printed on a bill: refused without 314, edited with it.
    exec("UPDATE MesaPedidoLinha SET StContaLinPM = 1 WHERE CodMesa = 'M06'");
    f->CarregaContaMesa("M06", false, false);
    dialogs().clear();
    f->ClickGridPag();
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(dialogs().messages(), QStringList{"NÃO PODE ALTERAR LINHAS EM CONTA"});
    direito(314, true);
    f->ClickGridPag();
    EXPECT_EQ(dialogos, 2);

    // On an issued bill: the bill's cancellation is offered; declined, the line is unchanged.
    execDono("UPDATE MesaPedidoLinha SET QtArtLinPM = 3, IdDocumento = 77, IdLinhaDoc = 1 WHERE CodMesa = 'M06'");
    f->CarregaContaMesa("M06", false, false);
    bool guia = false;
    const auto edita = kvtest::servicos().janela;
    kvtest::servicos().janela = [&](QObject& j) {
        if (qobject_cast<frmMsgGuia*>(&j)) guia = true;
        return edita(j);
    };
    f->ClickGridPag();
    kvtest::servicos().janela = nullptr;
    EXPECT_TRUE(guia);
    EXPECT_EQ(dialogos, 2);
    EXPECT_EQ(contar("CodMesa = 'M06' AND QtArtLinPM = 3 AND IdDocumento = 77"), 1);
}

// Moving lines in the transfer screen: both grids and totals follow; the checks of the move
// keys; a line another sale point moved first is not moved again.
TEST_P(FuncoesRecolha, MoverLinhasEntreContas)
{
    abre("7");
    prime("Café");
    prime("Galão");
    f->PressBotao(3);
    abre("8");
    ASSERT_EQ(sessao().CurrentSessao, 4);
    EXPECT_TRUE(f->frTransfMesas->isVisible());
    EXPECT_TRUE(f->btGrelha[6]->isVisible());
    EXPECT_EQ(f->GridPagFinal->rowCount(), 0);
    const Currency total = f->LerTotal(0);

    f->PressBtGrelha(6); // the selected (last) line: the galão
    EXPECT_EQ(linhas(), 1);
    ASSERT_EQ(f->GridPagFinal->rowCount(), 1);
    EXPECT_EQ(contar("CodMesa = 'M08'"), 1);
    EXPECT_EQ(f->LerTotal(0) + f->LerTotal(1), total);
    EXPECT_EQ(celulaTransf(0, "StatusLinPM"), 1); // the kitchen state went with it
    kvtest::gravaEcra(f.get(), "funcoes-mover-linhas");

    f->GridPagFinal->selectRow(0);
    f->PressBtGrelha(3);
    EXPECT_EQ(linhas(), 2);
    EXPECT_EQ(f->GridPagFinal->rowCount(), 0);
    EXPECT_EQ(f->LerTotal(1), Currency());

    // Refusals: a line on an issued bill, a target over its maximum.
    execDono("UPDATE MesaPedidoLinha SET IdDocumento = 4 WHERE CodMesa = 'M07'");
    f->CarregaContaMesa("M07", false, false);
    dialogs().clear();
    f->PressBtGrelha(6);
    EXPECT_EQ(dialogs().messages(), QStringList{"MESA JÁ TEM CONTA ASSOCIADA!"});
    exec("UPDATE MesaPedidoLinha SET IdDocumento = 0 WHERE CodMesa = 'M07'");
    f->CarregaContaMesa("M07", false, false);

    // Another station moves the selected line away first.
    db::Connection outra;
    ASSERT_TRUE(outra.Open(connectionString()));
    const QString id = f->ValorLinhaConta("IdLinPM");
    outra.Exec(QStringLiteral("UPDATE MesaPedidoLinha SET CodMesa = 'M09' WHERE IdLinPM = %1").arg(id));
    dialogs().clear();
    f->PressBtGrelha(6);
    EXPECT_EQ(dialogs().messages(), QStringList{"LINHA DE PEDIDO NÃO ENCONTRADA"});
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT CodMesa FROM MesaPedidoLinha WHERE IdLinPM = %1").arg(id)).toString(), "M09");

    // A tap on the account grid in transfer mode moves without the key's checks.
    f->CarregaContaMesa("M07", false, false);
    ASSERT_EQ(linhas(), 1);
    f->ClickGridPag();
    EXPECT_EQ(linhas(), 0);
    EXPECT_EQ(f->GridPagFinal->rowCount(), 1);
    f->PressBotao(4);
    EXPECT_EQ(sessao().CurrentSessao, 2);
}

// The bill key on an account whose lines are all on bills reprints them as one series.
TEST_P(FuncoesRecolha, ContaDaMesaImprimeASerie)
{
    abre("9");
    prime("Café");
    prime("Café");
    exec("INSERT INTO Documento (IdDocumento, IdTipoDoc, TotDoc) VALUES (901, 1, 10)");
    exec("INSERT INTO Documento (IdDocumento, IdTipoDoc, TotDoc) VALUES (902, 1, 15)");
    const db::Recordset rs = cn().Query("SELECT IdLinPM FROM MesaPedidoLinha WHERE CodMesa = 'M09' ORDER BY IdLinPM");
    ASSERT_EQ(rs.RecordCount(), 2);
    db::Recordset r = rs;
    for (int doc : {901, 902}) {
        execDono(QStringLiteral("UPDATE MesaPedidoLinha SET IdDocumento = %1, IdLinhaDoc = 1 WHERE IdLinPM = %2").arg(doc).arg(r.Long("IdLinPM")));
        r.MoveNext();
    }
    f->CarregaContaMesa("M09", false, false);
    struct Impressa {
        int32_t doc;
        Currency valor;
        bool abre, fecha;
    };
    std::vector<Impressa> impressas;
    f->ImpressaoConta = [&](int32_t d, Currency v, bool a, bool fe) { impressas.push_back({d, v, a, fe}); };
    dialogs().clear();
    dialogs().answer(6);
    f->PressBotao(6);
    ASSERT_EQ(impressas.size(), 2u);
    EXPECT_EQ(impressas[0].doc, 901);
    EXPECT_TRUE(impressas[0].abre);
    EXPECT_FALSE(impressas[0].fecha);
    EXPECT_EQ(impressas[0].valor, Currency());
    EXPECT_EQ(impressas[1].doc, 902);
    EXPECT_TRUE(impressas[1].fecha);
    EXPECT_EQ(impressas[1].valor, Currency(25));
    // Answered No: nothing printed.
    impressas.clear();
    dialogs().answer(7);
    f->PressBotao(6);
    EXPECT_TRUE(impressas.empty());
}

// A partial credit note's lines and a discount voucher come into the current account.
TEST_P(FuncoesRecolha, NotaDeCreditoEValeNaConta)
{
    abre("10");
    exec("INSERT INTO LinhaDocumento (IdDocumento, NumLinhaDoc, RefProduto, QuantLinhaDoc, LiquidoLinhaDoc, PvpLinhaDoc, "
         "IvaLinhaDoc, IvaIncLinhaDoc, Desc1LinhaDoc) VALUES (88, 1, 'CAF001', 2, 9.99, 5, 13, 1, 0)");
    f->CarregaLinhasCredito(88, true, false);
    ASSERT_EQ(linhas(), 1);
    // 2 x 4,99 of the 9,99 paid: never more than the line held.
    EXPECT_EQ(contar("CodMesa = 'M10' AND IdDoc = 88 AND IdLinha > 0 AND PvpArtLinPM = 4.99"), 1);
    EXPECT_TRUE(f->ObjMesas.MesaCredito());
    kvtest::gravaEcra(f.get(), "funcoes-nota-credito");
    // A credit account takes no more lines: the voucher's row is refused with the insert's message.
    dialogs().clear();
    posto().setRefProduto(6, "PAS001");
    f->CarregaLinhasCredito(88, true, true);
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(dialogs().messages(), QStringList{"Conta é referente a um crédito. Não pode acrescentar linhas..."});
    // On a fresh table the voucher comes in as one line at price 0.
    exec("DELETE FROM MesaPedidoLinha");
    f->CarregaContaMesa("M10", false, false);
    f->CarregaLinhasCredito(88, true, true);
    EXPECT_EQ(contar("CodMesa = 'M10' AND RefArtLinPM = 'PAS001' AND IdLinha = 1 AND PvpArtLinPM = 0"), 1);
    dialogs().clear();
    posto().setRefProduto(6, "NAOHA");
    f->CarregaLinhasCredito(88, true, true);
    EXPECT_EQ(dialogs().messages(), QStringList{"Produto não definido para a emissão de vale de desconto..."});
    dialogs().clear();
    f->CarregaLinhasCredito(89, true, false);
    EXPECT_EQ(dialogs().messages(), QStringList{"Documento sem linhas para emissão de crédito(s)..."});
}

// Counter entry refuses what names no product with three beeps and a clear message, and
// writes nothing; a good code registers and the panel is reset.
TEST_P(FuncoesRecolha, EntradaBalcaoHostil)
{
    abre("11");
    posto().setAutorizaDescontos(false);
    f->ActivaModoPOS();
    ASSERT_TRUE(f->frPOS->isVisible());
    exec("INSERT INTO Produto (RefProduto, DescProduto, TIvaProduto, ActivoProduto) VALUES ('APAGADO', 'x', 23, 1)");
    exec("DELETE FROM Produto WHERE RefProduto = 'APAGADO'");
    struct Caso {
        QString ref, qt, msg;
        int beeps;
    } casos[] = {
        {"", "1", "", 0},
        {"     ", "1", "", 0},
        {QString(300, u'9'), "1", "Produto não existe.", 3},
        {"28AB12X345678", "1", "Produto não existe.", 3},
        {"APAGADO", "1", "Produto não existe.", 3},
        {"CAF'001", "1", "Produto não existe.", 3},
        {"x' OR '1'='1", "1", "Produto não existe.", 3},
        {QStringLiteral("CAF\u0001001"), "1", "Produto não existe.", 3},
        {"CAF001", "0", "Quantidade indicada é inválida", 3},
        {"CAF001", "abc", "Quantidade indicada é inválida", 3},
        {"CAF001", "", "Quantidade indicada é inválida", 3},
    };
    for (const Caso& c : casos) {
        f->EcrPosRef->setText(c.ref);
        f->EcrPOSQt->setText(c.qt);
        dialogs().clear();
        const int antes = f->BeepsEmitidos;
        f->PressBotao(9);
        EXPECT_EQ(dialogs().messages(), c.msg.isEmpty() ? QStringList{} : QStringList{c.msg}) << c.ref.toStdString();
        EXPECT_EQ(f->BeepsEmitidos - antes, c.beeps) << c.ref.toStdString();
        EXPECT_EQ(contar("1 = 1"), 0) << c.ref.toStdString();
    }
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM Produto WHERE RefProduto = 'CAF001'").toInt(), 1);
    kvtest::gravaEcra(f.get(), "funcoes-balcao-recusa");

    // A scanner types the code and Enter into the reference field.
    f->PreparaPesquisaProdutoPOS();
    f->EcrPosRef->setFocus();
    QTest::keyClicks(f->EcrPosRef, "caf001");
    f->EcrPOSQt->setText("2");
    QTest::keyClick(f->EcrPosRef, Qt::Key_Return);
    EXPECT_EQ(contar("CodMesa = 'M11' AND RefArtLinPM = 'CAF001' AND QtArtLinPM = 2"), 1);
    EXPECT_EQ(f->EcrPosRef->text(), "");
    EXPECT_EQ(f->EcrPOSQt->text(), "1");
    EXPECT_EQ(f->EcrPOSPvp->text(), "0");
    EXPECT_FALSE(f->chkPOS[0]->isChecked());
    EXPECT_EQ(f->LerTotal(0), pedidosM("1.60"));
    // With discounts allowed the first attempt stops in the discount field, which shows the
    // product's own discount with a decimal comma; the next registers.
    exec("UPDATE Produto SET DescBaseProduto = 2.5 WHERE RefProduto = 'CAF001'");
    posto().setAutorizaDescontos(true);
    f->PreparaPesquisaProdutoPOS();
    ASSERT_TRUE(f->frDD->isVisibleTo(f->frPOS));
    f->EcrPosRef->setText("CAF001");
    f->PressBotao(9);
    EXPECT_EQ(contar("CodMesa = 'M11'"), 1);
    EXPECT_EQ(f->EcrPOSD->text(), "2,5");
    dialogs().clear();
    f->EcrPOSD->setText("150");
    f->DescontoVisto = true;
    f->PressBotao(9);
    EXPECT_EQ(dialogs().messages(), QStringList{"Desconto superior a 100%..."});
    f->DescontoVisto = true;
    f->EcrPOSD->setText("50");
    f->PressBotao(9);
    EXPECT_EQ(contar("CodMesa = 'M11' AND DE1LinPM = 50 AND PvpArtLinPM = 0.4"), 1);
    // A line worth more than the sale's document may be is refused as it is typed.
    ASSERT_NO_FATAL_FAILURE(limitaDocumento(10));
    dialogs().clear();
    f->EcrPosRef->setText("CAF001");
    f->EcrPOSQt->setText("20");
    f->EcrPOSD->setText("0");
    f->DescontoVisto = true;
    f->PressBotao(9);
    EXPECT_EQ(dialogs().messages(), QStringList{"Valor fora dos limites definidos para este documento"});
    EXPECT_EQ(contar("CodMesa = 'M11'"), 2);
    // The quantity field takes digits and one comma only.
    f->EcrPOSQt->clear();
    QTest::keyClicks(f->EcrPOSQt, "1a,5,;");
    EXPECT_EQ(f->EcrPOSQt->text(), "1,5");
    kvtest::gravaEcra(f.get(), "funcoes-balcao");
}

// Remote commands: the rows of this station run once, in order, under the terminal's user;
// a row another sale point claimed first does not run here.
TEST_P(FuncoesRecolha, ComandosRemotosDoPDA)
{
    posto().setCodServer("S1");
    abre("12");
    prime("Café");
    f->LigarReceptor();
    EXPECT_TRUE(f->ModoReceptor);
    EXPECT_TRUE(f->Tm_Pda.isActive());
    EXPECT_EQ(f->MsgDeamon->toPlainText(), "RECEPTOR [S1] - LIGADO COM SUCESSO!");
    auto msg = [&](int tipo, const char* mesa, const char* server) {
        exec(QStringLiteral("INSERT INTO MsgCmdQRT (TipoMsg, MesaMsg, UserMsg, PdaMsg, ServerMsg, StatusMsg) VALUES (%1, '%2', 'PDA9', 7, '%3', 0)")
                 .arg(tipo)
                 .arg(QString::fromLatin1(mesa), QString::fromLatin1(server)));
    };
    msg(10, "", "S1");
    msg(3, "m12", "S1");
    msg(3, "M12", "S2");
    msg(150, "M12", "S1");
    kvtest::limpaTrabalhos(cozinha());
    f->ProcessaComandosRemotos();
    EXPECT_TRUE(f->MsgDeamon->toPlainText().endsWith("Pedido de Ligação do PDA: 0007"));
    EXPECT_EQ(contar("CodMesa = 'M12' AND StatusLinPM = 1"), 0); // orders printed
    EXPECT_TRUE(cozinhaImprimiu());
    EXPECT_EQ(users::userFact().CODIGO, "DEMO");
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM MsgCmdQRT").toInt(), 2);
    EXPECT_TRUE(f->Tm_Pda.isActive());
    kvtest::gravaEcra(f.get(), "funcoes-receptor");

    // Another sale point claims the next row first.
    msg(10, "", "S1");
    db::Connection outra;
    ASSERT_TRUE(outra.Open(connectionString()));
    outra.Exec("DELETE FROM MsgCmdQRT WHERE TipoMsg = 10");
    const QString log = f->MsgDeamon->toPlainText();
    f->ProcessaComandosRemotos();
    EXPECT_EQ(f->MsgDeamon->toPlainText(), log);

    f->PararReceptor();
    EXPECT_FALSE(f->ModoReceptor);
    EXPECT_FALSE(f->Tm_Pda.isActive());
    EXPECT_FALSE(f->frScreen->isVisible());
}

// The screen saver shows its moving title alone, never the receiver's list and keys under it,
// before the receiver ran or after; while the receiver runs its panel stays as it is.
TEST_P(FuncoesRecolha, ScreenSaverShowsItsTitleAloneAndLeavesTheReceiverAlone)
{
    posto().setScrSaverEnabled(true);
    posto().setScrSaverTime(0);
    auto salvaEcra = [&] {
        f->TickUso();
        ASSERT_TRUE(f->frScreen->isVisible());
        EXPECT_TRUE(f->TimerScreen.isActive());
        for (int i = 0; i < 5; ++i) {
            f->TickScreen();
            EXPECT_TRUE(f->frScreen->rect().contains(f->TituloS->geometry()));
            QWidget* visto = f->frScreen->childAt(f->TituloS->geometry().center());
            EXPECT_TRUE(visto == f->TituloS || f->TituloS->isAncestorOf(visto)) << "the title under another control";
        }
        EXPECT_FALSE(f->MsgDeamon->isVisible());
        EXPECT_FALSE(f->btStop->isVisible());
        f->SeleccionaUtilizador(false);
    };
    salvaEcra();
    f->LigarReceptor();
    const QRect titulo = f->TituloS->geometry();
    f->TickUso();
    EXPECT_FALSE(f->TimerScreen.isActive());
    EXPECT_TRUE(f->MsgDeamon->isVisible());
    EXPECT_EQ(f->TituloS->geometry(), titulo);
    f->PararReceptor();
    salvaEcra();
}

// Table by code and product by code, and the keys of the window.
TEST_P(FuncoesRecolha, MesaEProdutoPorCodigo)
{
    f->SeleccionaMesaCodigo("m04");
    EXPECT_EQ(f->ObjMesas.MesaActual(), "M04");
    EXPECT_EQ(sessao().CurrentSessao, 2);
    dialogs().clear();
    f->SeleccionaMesaCodigo("ZZ9");
    EXPECT_EQ(dialogs().messages(), QStringList{"MESA NÃO EXISTE"});
    EXPECT_EQ(sessao().CurrentSessao, 1); // it went back to the tables first
    f->SeleccionaMesaCodigo("M04");
    f->RegistaProdutoCodigo("caf001");
    ASSERT_EQ(linhas(), 1);
    EXPECT_EQ(celula(0, "QtArtLinPM"), platform::Format(Currency(1), config::configBase().QuantidadeFormato));
    EXPECT_EQ(contar("CodMesa = 'M04' AND DescLinPM = 'Café'"), 1); // the key's text
    dialogs().clear();
    f->RegistaProdutoCodigo("NAOHA");
    EXPECT_EQ(dialogs().messages(), QStringList{"PRODUTO INDICADO NÃO EXISTE"});
    exec("UPDATE Produto SET InopProduto = 1 WHERE RefProduto = 'CAF001'");
    dialogs().clear();
    f->RegistaProdutoCodigo("CAF001");
    EXPECT_EQ(dialogs().messages(), QStringList{"PRODUTO ESTÁ ESGOTADO OU BLOQUEADO"});
    EXPECT_EQ(linhas(), 1);

    // The counter-entry key opens the panel when the station offers it.
    posto().setOpPOS(true);
    f->GetMesa[2]->click();
    EXPECT_TRUE(f->frPOS->isVisible());
    f->PressBotao(10);
    EXPECT_FALSE(f->frPOS->isVisible());

    // Enter in the reference field is not a Tab; F12 opens and closes the menu.
    EXPECT_FALSE(f->TeclaFormulario(Qt::Key_Return, Qt::ShiftModifier));
    f->TeclaFormulario(Qt::Key_F12, Qt::NoModifier);
    EXPECT_TRUE(f->MenuAberto());
    f->TeclaFormulario(Qt::Key_F12, Qt::NoModifier);
    EXPECT_FALSE(f->MenuAberto());
}

// A reader's code typed on the product keys (digits, then Enter) registers as the counter
// entry does; an unknown code, a product without a price and a blocked table are refused; a
// key that is no digit starts the code again. The Menu key answers after the screen's state
// hid the menu under it.
TEST_P(FuncoesRecolha, CodigoLidoNasTeclasDeProdutos)
{
    const QString barras = QStringLiteral("5601234567892");
    exec("UPDATE Produto SET CodBarraProduto = '5601234567892' WHERE RefProduto = 'CAF001'");
    auto le = [&](const QString& codigo) {
        for (const QChar c : codigo)
            EXPECT_EQ(f->TeclaFormulario(c.isDigit() ? Qt::Key_0 + (c.unicode() - u'0') : Qt::Key_A, Qt::NoModifier), c.isDigit());
        return f->TeclaFormulario(Qt::Key_Return, Qt::NoModifier);
    };
    abre("3");
    ASSERT_EQ(sessao().CurrentSessao, 2);
    EXPECT_TRUE(le(barras));
    EXPECT_EQ(contar("CodMesa = 'M03' AND RefArtLinPM = 'CAF001' AND QtArtLinPM = 1"), 1);
    dialogs().clear();
    EXPECT_TRUE(le(QStringLiteral("5600000000000")));
    EXPECT_EQ(dialogs().messages(), QStringList{"Produto não existe."});
    // A letter in the middle: the digits after it are a code of their own.
    dialogs().clear();
    le(QStringLiteral("99A") + barras);
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(contar("CodMesa = 'M03' AND RefArtLinPM = 'CAF001'"), 2);
    exec("UPDATE Produto SET PvpProduto = 0, Pvp1Produto = 0, Pvp2Produto = 0, Pvp3Produto = 0 WHERE RefProduto = 'CAF001'");
    dialogs().clear();
    le(barras);
    EXPECT_EQ(dialogs().messages(), QStringList{"PRODUTO SEM PREÇO DEFINIDO"});
    EXPECT_EQ(contar("CodMesa = 'M03'"), 2);
    f->ObjMesas.setAberta(f->ObjMesas.IndiceActual(), false);
    dialogs().clear();
    le(barras);
    EXPECT_EQ(dialogs().messages(), QStringList{"MESA BLOQUEADA PELO UTILIZADOR"});
    // On the tables screen the digits are not caught.
    f->PressBotao(1);
    EXPECT_FALSE(f->TeclaFormulario(Qt::Key_5, Qt::NoModifier));

    f->PressBotao(0);
    ASSERT_TRUE(f->MenuAberto());
    sessao().ActivarSessao(1); // a state change hides the menu
    EXPECT_FALSE(f->MenuAberto());
    f->PressBotao(0);
    EXPECT_TRUE(f->MenuAberto());
}

// The code pad: X and the table-code key ask a table's code, the product-code keys a
// product's reference; a cancelled pad does nothing.
TEST_P(FuncoesRecolha, TecladoDeCodigo)
{
    QStringList titulos;
    auto responde = [&](const QString& codigo, bool aceita, const char* png = nullptr) {
        kvtest::servicos().janela = [&titulos, codigo, aceita, png](QObject& j) {
            auto* pad = qobject_cast<FrmQtNumero*>(&j);
            if (!pad) return int(QDialog::Rejected);
            pad->show();
            titulos.append(pad->lblTitulo->text());
            EXPECT_TRUE(pad->EcrVisor->isVisible());
            QTest::keyClicks(pad->EcrVisor, codigo);
            if (png) kvtest::gravaEcra(pad, QString::fromLatin1(png));
            QTest::mouseClick(pad->Bt[aceita ? 12 : 13], Qt::LeftButton);
            return pad->result();
        };
    };

    // X on the tables screen: the table typed in lower case opens.
    ASSERT_EQ(sessao().CurrentSessao, 1);
    responde("m04", true, "funcoes-teclado-mesa");
    EXPECT_TRUE(f->TeclaFormulario(Qt::Key_X, Qt::NoModifier));
    EXPECT_EQ(titulos, QStringList{"Mesa"});
    EXPECT_EQ(f->ObjMesas.MesaActual(), "M04");
    EXPECT_EQ(sessao().CurrentSessao, 2);

    // From the products: back to the tables first, then the pad; an unknown code says so,
    // a cancelled pad opens nothing.
    dialogs().clear();
    responde("ZZ9", true);
    f->GetMesa[0]->click();
    EXPECT_EQ(sessao().CurrentSessao, 1);
    EXPECT_EQ(dialogs().messages(), QStringList{"MESA NÃO EXISTE"});
    dialogs().clear();
    responde("M03", false);
    f->GetMesa[0]->click();
    EXPECT_TRUE(dialogs().messages().isEmpty());
    EXPECT_EQ(sessao().CurrentSessao, 1);
    EXPECT_EQ(f->ObjMesas.MesaActual(), "M04");

    // Product by code: one line of the key's text; cancelled or unknown, nothing.
    responde("M04", true);
    f->GetMesa[0]->click();
    titulos.clear();
    responde("caf001", true, "funcoes-teclado-produto");
    f->GetMesa[1]->click();
    EXPECT_EQ(titulos, QStringList{"PESQUISA DE PRODUTO"});
    EXPECT_EQ(contar("CodMesa = 'M04' AND DescLinPM = 'Café' AND QtArtLinPM = 1"), 1);
    ASSERT_EQ(linhas(), 1);
    kvtest::gravaEcra(f.get(), "funcoes-produto-por-codigo");
    responde("CAF001", false);
    f->GetMesa[1]->click();
    dialogs().clear();
    responde("NAOHA", true);
    f->TeclaFormulario(Qt::Key_P, Qt::NoModifier);
    EXPECT_EQ(dialogs().messages(), QStringList{"PRODUTO INDICADO NÃO EXISTE"});
    EXPECT_EQ(contar("CodMesa = 'M04'"), 1);

    // A blocked table refuses before the pad opens.
    titulos.clear();
    f->ObjMesas.setAberta(f->ObjMesas.IndiceActual(), false);
    dialogs().clear();
    f->GetMesa[1]->click();
    EXPECT_TRUE(titulos.isEmpty());
    EXPECT_EQ(dialogs().messages(), QStringList{"MESA BLOQUEADA PELO UTILIZADOR"});
}

// The monthly file: a missing exporter is said in Portuguese before anything is written; with
// it in the program folder the parameter file is written and the exporter started.
TEST_P(FuncoesRecolha, ExportacaoSAFT)
{
    config::empresa().AppEmpNCtr = "500000000";
    dialogs().clear();
    f->ExecutaComandoMenu("EFATURA");
    EXPECT_FALSE(QFile::exists(QDir(pasta).filePath("TolvFiscal6.txt")));
    ASSERT_EQ(dialogs().calls.size(), 1u);
    EXPECT_TRUE(dialogs().calls.back().message.contains("falta o programa TolvFiscal302")) << dialogs().messages().join("|").toStdString();
    EXPECT_FALSE(f->ExportadorExecutado);
    const QString programa = QDir(DV2004RotinasBase::PastaPrograma()).filePath("TolvFiscal302");
    {
        QFile e(programa);
        ASSERT_TRUE(e.open(QIODevice::WriteOnly));
        e.write("#!/bin/sh\nexit 0\n");
        e.setPermissions(e.permissions() | QFileDevice::ExeOwner);
    }
    dialogs().clear();
    f->ExecutaComandoMenu("EFATURA");
    QFile::remove(programa);
    EXPECT_TRUE(QFile::exists(QDir(pasta).filePath("TolvFiscal6.txt")));
    EXPECT_TRUE(f->ExportadorExecutado);
    EXPECT_TRUE(f->ResultadoExportador) << dialogs().messages().join("|").toStdString();
    direito(495, true);
    dialogs().clear();
    f->ExecutaComandoMenu("EFATURA");
    EXPECT_EQ(dialogs().messages(), QStringList{"Não tem autorização para realizar esta operação..."});
}

// A table that asks for its customer opens the picker; the choice is kept on the table with
// its discounts, a cancelled picker keeps nothing.
TEST_P(FuncoesRecolha, ClienteDaMesa)
{
    exec("UPDATE Mesa SET PedeCliMesa = 1 WHERE CodMesa IN ('M02', 'M03')");
    f->ConfiguraPosto();
    bool confirma = true;
    int vezes = 0;
    kvtest::servicos().janela = [&](QObject& j) {
        auto* s = qobject_cast<frmSelClienteNew*>(&j);
        if (!s) return 0;
        ++vezes;
        EXPECT_EQ(s->Titulo, "Dados do Cliente");
        if (!confirma) return 0;
        s->Dados->setMIdEntidade(42);
        s->Dados->setMCodEntidade("C42");
        s->Dados->setMNomeEntidade("Ana Lopes");
        s->Dados->EntidadeTelef = "912345678";
        s->Dados->EntidadeObs1 = "Sem glúten";
        s->Dados->UsaDescontosClasse = true;
        s->Dados->ClasseDescontoClasse = 3;
        s->Dados->DescontoBaseClasse = 5;
        s->Resposta = -1;
        return 1;
    };
    abre("2");
    EXPECT_EQ(vezes, 1);
    clsMesas::DadosCliente d;
    ASSERT_TRUE(f->ObjMesas.GetDadosClienteActual(d));
    EXPECT_EQ(d.id, 42);
    EXPECT_EQ(d.nome, "Ana Lopes");
    EXPECT_EQ(d.telefone, "912345678");
    EXPECT_EQ(d.observacao, "Sem glúten");
    EXPECT_TRUE(d.descontosClasse);
    EXPECT_EQ(d.classeDesconto, "3");
    EXPECT_EQ(d.desconto1, Currency(5));
    f->PressBotao(1);
    confirma = false;
    abre("3");
    EXPECT_EQ(vezes, 2);
    ASSERT_TRUE(f->ObjMesas.GetDadosClienteActual(d));
    EXPECT_EQ(d.id, 0);

    // The grids' column set-up is the supervisors' only.
    dialogs().clear();
    kvtest::servicos().calls.clear();
    const QPoint p = f->GridPag->viewport()->rect().center();
    QTest::mouseClick(f->GridPag->viewport(), Qt::RightButton, {}, p);
    EXPECT_TRUE(dialogs().calls.empty());
    EXPECT_FALSE(kvtest::servicos().calls.join(u'|').contains("frm2004VerColunas"));
    users::userFact().Supervisor = true;
    QTest::mouseClick(f->GridPag->viewport(), Qt::RightButton, {}, p);
    EXPECT_TRUE(kvtest::servicos().calls.contains("executaJanela widgets::frm2004VerColunas"));
    EXPECT_FALSE(kvtest::servicos().calls.join(u'|').contains("frm2004Layout")); // the set-up was cancelled
    kvtest::servicos().calls.clear();
    QTest::mouseClick(f->GridPagFinal->viewport(), Qt::RightButton, {}, f->GridPagFinal->viewport()->rect().center());
    EXPECT_TRUE(kvtest::servicos().calls.contains("executaJanela widgets::frm2004VerColunas"));
    EXPECT_TRUE(dialogs().calls.empty()) << dialogs().messages().join(u'|').toStdString();
    users::userFact().Supervisor = false;
}

KV_ON_BOTH_ENGINES(FuncoesRecolha);

} // namespace
