#include "widgets/DVTecladoIncCtrl.h"
#include "accounts/clsFichaEntidade.h"
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "documents/Cls2004Numeracao.h"
#include "platform/Twips.h"
#include "pos/ClsDocOutros.h"
#include "pos/ClsMultiPag.h"
#include "pos/ClsTaxFree.h"
#include "pos/ContaMesa.h"
#include "pos/clsDescricoes.h"
#include "pos/clsLinhasDoc.h"
#include "pos/clsSessao.h"
#include "pos/ui/FrmQtNumero.h"
#include "pos/ui/FrmQtProduto.h"
#include "pos/ui/NumeroDV.h"
#include "pos/ui/frm2004Moeda.h"
#include "pos/ui/frmSelClienteNew.h"
#include "pos/ui/frmSelecionaDoc.h"
#include <QScopeGuard>
#include "pos/ui/frmOutros.h"
#include "pos/ui/frmTroco.h"
#include "pos/ui/frmTrocoModelo.h"
#include "pos/ui/PostoDemoTeste.h"
#include "support/DbTest.h"
#include "support/EcraTeste.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"
#include "support/TeclasMoeda.h"
#include "users/cls2004UserFact.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVViewValor.h"
#include "widgets/DVVisto3D.h"
#include "widgets/PainelBotoes.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimeEdit>
#include <QTest>

using DV2004RotinasBase::Valores;
using kvtest::dialogs;
using kvtest::servicos;

namespace {

Currency c(const char* t) { return Currency::fromText(QString::fromLatin1(t)); }

// The demo company and sale point (slots 0 FS, 1 FT, 2 FR, 3 NC; payment slots NUM, MB, CC,
// CHQ, TRF, VAL), an open till session, and the payment screen filled as the checkout fills
// it for table M01 with a final-consumer customer card.
class EcraTroco : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        createCompanyDatabase(true);
        Valores().Reset();
        dialogs().clear();
        ASSERT_NO_FATAL_FAILURE(kvtest::carregaPostoDemo(QDir(folder()).filePath("posto"), &cn()));
        clsPostoVenda& p = posto();
        const char* codigos[] = {"FS", "FT", "FR", "NC"};
        for (short s = 0; s < 4; ++s) {
            const db::Recordset r =
                cn().Query(QStringLiteral("SELECT IdTipoDoc, DesTipoDoc, SAFTTipoDoc FROM TipoDocumento WHERE CodTipoDoc = '%1'").arg(codigos[s]));
            p.setTipoDocID(s, qint32(r.Long("IdTipoDoc")));
            p.setTipoDocDescricao(s, r.Text("DesTipoDoc"));
            p.setTipoDocSAFT(s, qint16(r.Long("SAFTTipoDoc")));
            p.setTipoDocPrint(s, s != 1);
        }
        for (short s = 4; s < 12; ++s) p.setTipoDocID(s, 0);
        ASSERT_NE(p.PagamentoID(0), 0) << "the demo's payment kinds";
        ASSERT_NE(p.PagamentoID(1), 0);
        ASSERT_TRUE(p.PagamentoNumerario(0));
        ASSERT_FALSE(p.PagamentoNumerario(1));
        p.setImpressaoAutoValor(c("50"));
        p.setVerV2012(false);
        p.setEstrelaON(false);
        exec("UPDATE TipoDocumento SET TodosUsamDoc = 1");
        config::configBase().VendasFormato = QStringLiteral("#,##0.00");
        config::configBase().PercentagemFormato = QStringLiteral("##0.00");
        config::configBase().QuantidadeFormato = QStringLiteral("#,##0.00");
        users::userFact().CODIGO = "DEMO";
        sessao().SessaoData = QDate(2026, 12, 17);
        cliente.setMIdEntidade(1);
        cliente.setMCodEntidade("CF");
        cliente.setMNomeEntidade("Consumidor Final");
    }
    void TearDown() override
    {
        frmTroco::Descarrega();
        posto().setAdoCn(nullptr);
        Valores().Reset();
        DbTest::TearDown();
    }
    static clsPostoVenda& posto() { return clsVunkeCfg::instancia().CfgPosto(); }

    void linha(const char* ref, const char* qt, const char* preco, const char* conta = "M01")
    {
        ContaMesa::LinhaPedido l;
        l.conta = QString::fromLatin1(conta);
        l.referencia = QString::fromLatin1(ref);
        l.quantidade = c(qt);
        l.preco = c(preco);
        l.precoTabela = c(preco);
        l.taxaIva = c("23");
        ASSERT_GT(ContaMesa::InserirLinhaPedido(cn(), l, false, "DEMO"), 0);
    }

    // The checkout's hand-over, then the filling the screen's timer runs.
    frmTroco& abre(const char* total, int pagamento = -1, bool credito = false)
    {
        frmTroco& t = entrega(total, pagamento, credito);
        t.Mostra();
        t.frDados->show();
        return t;
    }
    // The screen over a line of qt x preco and two coffees at 0.80 (total), its partial
    // payment's selection open.
    frmTroco& abreParcial(const char* qt, const char* preco, const char* total)
    {
        linha("CAF003", qt, preco);
        linha("CAF001", "2", "0.80");
        frmTroco& t = abre(total);
        t.show();
        t.PressBotao(4);
        return t;
    }
    // The checkout's hand-over only.
    frmTroco& entrega(const char* total, int pagamento = -1, bool credito = false)
    {
        frmTroco& t = frmTroco::instancia();
        t.AdoCn = &cn();
        t.MyIndicePagDefault = pagamento;
        t.iMotivoNC = 0;
        t.ObjOutros = &outros;
        t.setCliente(&cliente);
        t.mClsLinhasDoc = &linhasDoc;
        t.mclsDesc = &desc;
        t.Visor = nullptr;
        mpag = std::make_unique<ClsMultiPag>();
        t.ObjMPag = mpag.get();
        t.ObjTaxFree = &taxFree;
        t.myTotDocEuro = c(total);
        t.MesaCod = "M01";
        t.NomeMesa = "Mesa 1";
        t.MesaCredito = credito;
        t.relogio = [] { return QStringLiteral("10:45"); };
        t.resize(1024, 768);
        return t;
    }
    static void escreve(frmTroco& t, const QString& texto)
    {
        t.EcrValor[1]->clear();
        t.EcrValor[1]->setFocus();
        QTest::keyClicks(t.EcrValor[1], texto);
    }
    // The numeric pad answers with these keys, then Validar (or Cancelar).
    static void padResponde(const QString& teclas, bool aceita, QString* titulo = nullptr)
    {
        servicos().janela = [teclas, aceita, titulo](QObject& j) {
            auto* pad = qobject_cast<FrmQtNumero*>(&j);
            if (!pad) return int(QDialog::Rejected);
            if (titulo) *titulo = pad->lblTitulo->text();
            for (QChar k : teclas) pad->Tecla(k == u'.' ? 10 : k.digitValue());
            pad->Tecla(aceita ? 12 : 13);
            return int(aceita ? QDialog::Accepted : QDialog::Rejected);
        };
    }

    // The document-type picker confirms the slot (-1: the one it offers first).
    static void tipoEscolhido(int slot)
    {
        servicos().janela = [slot](QObject& j) {
            auto* d = qobject_cast<frmSelecionaDoc*>(&j);
            if (!d) return int(QDialog::Rejected);
            if (slot >= 0) d->Escolhe(short(slot));
            d->Confirma();
            return int(QDialog::Accepted);
        };
    }

    clsFichaEntidade cliente;
    ClsDocOutros outros;
    clsDescricoes desc;
    clsLinhasDoc linhasDoc;
    ClsTaxFree taxFree;
    std::unique_ptr<ClsMultiPag> mpag;
};

TEST_P(EcraTroco, FillingShowsTheAccountAndTheStationsChoices)
{
    linha("CAF001", "2", "0.80");
    linha("CAF003", "5", "1.40");
    frmTroco& t = abre("8.60");
    EXPECT_EQ(t.windowTitle(), "Caixa");
    EXPECT_EQ(t.VezesMostrado(), 1);
    EXPECT_FALSE(t.Limpo());
    EXPECT_EQ(t.lblTitulo->text(), posto().TipoDocDescricao(0));
    EXPECT_TRUE(t.DocumentoCarregado());
    EXPECT_EQ(t.mNumLinhasTalao, 2);
    EXPECT_EQ(t.modeloTalao()->rowCount(), 2);
    EXPECT_EQ(t.EcrValor[0]->valor(), c("8.60"));
    EXPECT_EQ(t.EcrValor[1]->valor(), c("8.60"));
    EXPECT_EQ(t.EcrValor[2]->valor(), Currency());
    EXPECT_DOUBLE_EQ(t.EcrVisor[0]->valor(), 8.6);
    EXPECT_DOUBLE_EQ(t.EcrVisor[3]->valor(), 8.6);
    EXPECT_EQ(t.EcrNome->text(), "Consumidor Final");
    // The first configured kind is chosen; slots without a kind are hidden "N/D".
    EXPECT_EQ(posto().PagamentoSel(), 0);
    EXPECT_TRUE(t.BtPagamento->BotaoBordasVisible(0));
    EXPECT_EQ(t.lblTipoPagamento->text(), posto().PagamentoDesc(0).trimmed());
    EXPECT_FALSE(t.EcrValor[1]->isReadOnly());
    // The station prints tickets: the second confirm key beside the cancel key.
    EXPECT_TRUE(t.Botao[2]->isVisibleTo(&t));
    EXPECT_EQ(t.Botao[2]->y(), t.Botao[1]->y());
    EXPECT_EQ(t.Botao[0]->y(), t.Botao[3]->y());
    // 8.60 is below the automatic printing limit of 50: the slot's print flag.
    EXPECT_EQ(t.ValorImprimir(), 1);
    EXPECT_EQ(t.Botao[0]->Tag(), "PRINT");
    EXPECT_FALSE(t.Botao[8]->isEnabled()) << "no split document type";
    EXPECT_TRUE(t.Botao[7]->isHidden());
    EXPECT_TRUE(t.FrEncomenda->isHidden());
    EXPECT_FALSE(t.frModoPag->isHidden());
    EXPECT_EQ(t.mNumLinhasEnc, 5);
    // The other document data from the type's defaults and the session.
    EXPECT_EQ(outros.DataCarga, QDate(2026, 12, 17));
    EXPECT_EQ(outros.HoraCarga, "10:45");
    EXPECT_FALSE(outros.Recupera);
    // The default grid columns.
    QStringList vis;
    for (int i = 0; i < t.modeloTalao()->columnCount(); ++i)
        if (!t.GridTalao->isColumnHidden(i)) vis << t.modeloTalao()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(vis, (QStringList{"Designação", "QT.Pagar", "Total"}));
    EXPECT_EQ(t.modeloTalao()->index(1, 7).data().toString(), "7,00");
    EXPECT_EQ(t.modeloPag()->rowCount(), 0);
    EXPECT_EQ(t.modeloPag()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Meio pagamento");
    t.show();
    kvtest::gravaEcra(&t, "frmTroco_1024x768");
}

// The station's choices at filling: the default payment slot, automatic printing from its
// limit on, and a main document type that does not load.
TEST_P(EcraTroco, FillingFollowsTheStation)
{
    clsPostoVenda& p = posto();
    // Slot 4 without a kind: nothing chosen while filling, then the first shown kind.
    const qint32 id4 = p.PagamentoID(4);
    p.setPagamentoID(4, 0);
    frmTroco& t = abre("10", 4);
    EXPECT_EQ(p.PagamentoSel(), 0);
    EXPECT_TRUE(t.BtPagamento->BotaoBordasVisible(0));
    EXPECT_EQ(t.BtPagamento->BotaoTexto(4), "N/D");
    EXPECT_FALSE(t.BtPagamento->BotaoVisible(4));
    p.setPagamentoID(4, id4);
    frmTroco& u = abre("10", 2);
    EXPECT_EQ(p.PagamentoSel(), 2);
    EXPECT_TRUE(u.BtPagamento->BotaoBordasVisible(2));
    // Printing: 50.00 reaches the automatic limit, 49.99 follows the slot (slot 0 prints,
    // here switched off).
    p.setTipoDocPrint(0, false);
    EXPECT_EQ(abre("50").ValorImprimir(), 1);
    EXPECT_EQ(abre("49.99").ValorImprimir(), 0);
    EXPECT_EQ(frmTroco::instancia().Botao[0]->Tag(), "OK");
    // A type that does not load.
    const qint32 id0 = p.TipoDocID(0);
    p.setTipoDocID(0, 987654);
    frmTroco& v = abre("10");
    EXPECT_EQ(v.lblTitulo->text(), "DOCUMENTO MAL CONFIGURADO");
    for (int i : {0, 2, 3}) EXPECT_FALSE(v.Botao[i]->isEnabled()) << i;
    // Typing in the amount field brings the confirm key back.
    escreve(v, "1");
    EXPECT_TRUE(v.Botao[0]->isEnabled());
    // The next checkout with a good type starts with its keys enabled.
    p.setTipoDocID(0, id0);
    frmTroco& w = abre("10");
    for (int i : {0, 2, 3}) EXPECT_TRUE(w.Botao[i]->isEnabled()) << i;
}

TEST_P(EcraTroco, CashWithChange)
{
    linha("CAF003", "10", "1.50");
    frmTroco& t = abre("15");
    escreve(t, "20");
    t.btMais_Click();
    EXPECT_EQ(mpag->CountPag(), 0) << "an amount that covers the total alone adds no line";
    EXPECT_EQ(t.EcrValor[1]->valor(), c("15"));
    EXPECT_EQ(t.EcrValor[2]->valor(), c("5"));
    EXPECT_DOUBLE_EQ(t.EcrVisor[2]->valor(), 5.0);
    t.show();
    kvtest::gravaEcra(&t, "frmTroco_troco");
    QTest::mouseClick(t.Botao[0], Qt::LeftButton);
    EXPECT_TRUE(dialogs().calls.empty()) << dialogs().messages().join("|").toStdString();
    EXPECT_TRUE(t.bOk);
    EXPECT_FALSE(t.bEspecial);
    EXPECT_EQ(t.ValorEntregue, c("15"));
    EXPECT_EQ(t.ValorTroco, c("5"));
    EXPECT_EQ(t.ValorPagar, c("15"));
    EXPECT_EQ(t.ValorCaucao, Currency());
    EXPECT_EQ(t.desconto, Currency());
    EXPECT_EQ(t.PercDesc, Currency());
    EXPECT_EQ(t.NumeroPessoas, 0);
    EXPECT_EQ(posto().PagamentoSel(), 0);
    EXPECT_FALSE(t.isVisible());
    EXPECT_FALSE(desc.Activa);
}

TEST_P(EcraTroco, EnterTakesTheTypedAmountAsHandedOver)
{
    linha("CAF003", "1", "24.76");
    frmTroco& t = abre("24.76");
    t.show();
    escreve(t, "50");
    QTest::keyClick(t.EcrValor[1], Qt::Key_Return);
    EXPECT_EQ(mpag->CountPag(), 0);
    EXPECT_EQ(t.EcrValor[2]->valor(), c("25.24"));
    EXPECT_DOUBLE_EQ(t.EcrVisor[2]->valor(), 25.24);
    EXPECT_EQ(t.EcrValor[1]->valor(), c("24.76"));
    // Less than due: Enter adds it as a payment line, as "+" does.
    escreve(t, "20");
    QTest::keyClick(t.EcrValor[1], Qt::Key_Enter);
    ASSERT_EQ(mpag->CountPag(), 1);
    EXPECT_EQ(mpag->PagValor(1), c("20"));
    EXPECT_EQ(t.EcrValor[1]->valor(), c("4.76"));
    escreve(t, "10");
    QTest::keyClick(t.EcrValor[1], Qt::Key_Return);
    EXPECT_EQ(t.EcrValor[2]->valor(), c("5.24"));
    t.PressBotao(0);
    ASSERT_TRUE(t.bOk) << dialogs().messages().join("|").toStdString();
    EXPECT_EQ(t.ValorTroco, c("5.24"));
}

// Shown as the checkout shows it, the screen fills itself from its timer with the data panel
// hidden: once the panel shows, the keyboard is in the amount field and the first digit typed
// replaces the amount due.
TEST_P(EcraTroco, OpensWithTheKeyboardInTheAmountField)
{
    linha("CAF001", "1", "0.80");
    frmTroco& t = entrega("0.80");
    t.setEnableActivate(true);
    t.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.frDados->isVisible(); }, 5000));
    EXPECT_EQ(t.focusWidget(), t.EcrValor[1]);
    EXPECT_EQ(t.EcrValor[1]->selectedText(), QStringLiteral("0,80"));
    // Back from the customer's dialog (which took the keyboard), the amount field has it again.
    t.EcrValor[1]->clearFocus();
    ASSERT_NE(t.focusWidget(), t.EcrValor[1]);
    servicos().janela = [](QObject&) { return int(QDialog::Rejected); };
    t.btEntidade_Click();
    servicos().janela = nullptr;
    EXPECT_EQ(t.focusWidget(), t.EcrValor[1]);
    QTest::keyClick(t.EcrValor[1], Qt::Key_5);
    QTest::keyClick(t.EcrValor[1], Qt::Key_Return);
    EXPECT_EQ(t.EcrValor[2]->valor(), c("4.20"));
    t.PressBotao(0);
    ASSERT_TRUE(t.bOk) << dialogs().messages().join("|").toStdString();
    EXPECT_EQ(t.ValorTroco, c("4.20"));
}

TEST_P(EcraTroco, TypedAmountNotAddedIsRefused)
{
    linha("CAF003", "5", "2.50");
    frmTroco& t = abre("12.50");
    escreve(t, "20");
    t.PressBotao(0);
    EXPECT_EQ(dialogs().messages(), QStringList{"VALOR ENTREGUE ESTÁ INCORRECTO."});
    EXPECT_FALSE(t.bOk);
    EXPECT_EQ(t.EcrValor[1]->valor(), Currency());
    EXPECT_EQ(t.EcrValor[2]->valor(), Currency());
    // Exactly the total is accepted.
    dialogs().clear();
    escreve(t, "12,50");
    t.PressBotao(2);
    EXPECT_TRUE(t.bOk);
    EXPECT_TRUE(t.bEspecial) << "the tickets key";
    EXPECT_EQ(t.ValorEntregue, c("12.5"));
    EXPECT_EQ(t.ValorTroco, Currency());
}

TEST_P(EcraTroco, ByCard)
{
    linha("CAF001", "10", "0.80");
    frmTroco& t = abre("8");
    t.BtPagamento_Press(1);
    EXPECT_TRUE(t.EcrValor[1]->isReadOnly()) << "a card pays exactly what is due";
    EXPECT_EQ(t.EcrValor[1]->valor(), c("8"));
    EXPECT_EQ(t.lblTipoPagamento->text(), posto().PagamentoDesc(1).trimmed());
    EXPECT_TRUE(t.BtPagamento->BotaoBordasVisible(1));
    EXPECT_FALSE(t.BtPagamento->BotaoBordasVisible(0));
    t.PressBotao(0);
    EXPECT_TRUE(t.bOk);
    EXPECT_EQ(posto().PagamentoSel(), 1);
    EXPECT_EQ(t.ValorEntregue, c("8"));
    EXPECT_EQ(t.ValorTroco, Currency());
    EXPECT_EQ(mpag->CountPag(), 0);
}

TEST_P(EcraTroco, TwoKindsAndMoreThanDue)
{
    linha("CAF003", "10", "1.50");
    frmTroco& t = abre("15");
    escreve(t, "10");
    t.btMais_Click();
    ASSERT_EQ(mpag->CountPag(), 1);
    EXPECT_EQ(mpag->PagValor(1), c("10"));
    EXPECT_EQ(mpag->PagTroco(1), Currency());
    EXPECT_EQ(mpag->PagID(1), posto().PagamentoID(0));
    EXPECT_EQ(t.EcrValor[1]->valor(), c("5"));
    EXPECT_EQ(t.modeloPag()->rowCount(), 1);
    EXPECT_EQ(t.modeloPag()->index(0, 1).data().toString(), "10,00");
    // The rest by card.
    t.BtPagamento_Press(1);
    EXPECT_EQ(t.EcrValor[1]->valor(), c("5"));
    t.btMais_Click();
    ASSERT_EQ(mpag->CountPag(), 2);
    EXPECT_EQ(mpag->PagCodigo(2), posto().PagamentoCod(1));
    EXPECT_EQ(mpag->PagDesign(2), posto().PagamentoDesc(1));
    EXPECT_EQ(mpag->PagValor(2), c("5"));
    EXPECT_EQ(t.EcrValor[1]->valor(), Currency());
    t.btMais_Click(); // covered: nothing more
    EXPECT_EQ(mpag->CountPag(), 2);
    t.show();
    kvtest::gravaEcra(&t, "frmTroco_dois_meios");
    // Remove the card line: 5 due again.
    t.btDel_Click();
    EXPECT_EQ(mpag->CountPag(), 1);
    EXPECT_EQ(t.EcrValor[1]->valor(), c("5"));
    EXPECT_EQ(t.EcrValor[2]->valor(), Currency());
    // Cash 10 for the 5 due: a line of 5 with 5 change.
    t.BtPagamento_Press(0);
    escreve(t, "10");
    t.btMais_Click();
    ASSERT_EQ(mpag->CountPag(), 2);
    EXPECT_EQ(mpag->PagValor(2), c("5"));
    EXPECT_EQ(mpag->PagTroco(2), c("5"));
    EXPECT_EQ(t.EcrValor[1]->valor(), Currency());
    EXPECT_EQ(t.EcrValor[2]->valor(), c("5"));
    t.PressBotao(0);
    ASSERT_TRUE(t.bOk) << dialogs().messages().join("|").toStdString();
    EXPECT_EQ(t.ValorEntregue, c("20"));
    EXPECT_EQ(t.ValorTroco, c("5"));
    EXPECT_EQ(t.ValorPagar, c("15"));
}

// A split payment confirmed at once: 10 in cash added, the card chosen (its field shows the 5
// still to pay), "Confirmar": the card pays that rest, not the total, and the sale is paid 15.
TEST_P(EcraTroco, SplitPaymentConfirmPaysTheRestShown)
{
    linha("CAF003", "10", "1.50");
    frmTroco& t = abre("15");
    escreve(t, "10");
    t.btMais_Click();
    ASSERT_EQ(mpag->CountPag(), 1);
    t.BtPagamento_Press(1);
    EXPECT_EQ(t.EcrValor[1]->valor(), c("5")) << "the rest, shown";
    t.PressBotao(0);
    ASSERT_TRUE(t.bOk) << dialogs().messages().join("|").toStdString();
    ASSERT_EQ(mpag->CountPag(), 2);
    EXPECT_EQ(mpag->PagCodigo(2), posto().PagamentoCod(1));
    EXPECT_EQ(mpag->PagValor(2), c("5"));
    EXPECT_EQ(mpag->TotalPag(), c("15"));
    EXPECT_EQ(t.ValorEntregue, c("15"));
    EXPECT_EQ(t.ValorTroco, Currency());
    EXPECT_EQ(t.ValorPagar, c("15"));
}

TEST_P(EcraTroco, LinesThatDoNotCoverTheTotalAreRefused)
{
    linha("CAF003", "5", "2.50");
    frmTroco& t = abre("12.50");
    escreve(t, "12");
    t.btMais_Click();
    ASSERT_EQ(mpag->CountPag(), 1);
    // Confirmar with nothing more to pay in the field: refused, the rest shown again.
    escreve(t, "0");
    t.PressBotao(0);
    EXPECT_EQ(dialogs().messages(), QStringList{"VALOR ENTREGUE ESTÁ INCORRECTO."});
    EXPECT_FALSE(t.bOk);
    EXPECT_EQ(mpag->CountPag(), 1);
    EXPECT_EQ(t.EcrValor[1]->valor(), c("0.50"));
    // Removing the only line brings the whole total back.
    t.btDel_Click();
    EXPECT_EQ(mpag->CountPag(), 0);
    EXPECT_EQ(t.EcrValor[1]->valor(), c("12.50"));
    EXPECT_EQ(t.EcrValor[2]->valor(), Currency());
}

TEST_P(EcraTroco, CashPadAddsItsAmount)
{
    linha("CAF003", "10", "1.50");
    frmTroco& t = abre("15");
    QString separador;
    servicos().janela = [&separador](QObject& j) {
        auto* m = qobject_cast<frm2004Moeda*>(&j);
        if (!m) return int(QDialog::Rejected);
        separador = m->BtTecla[10]->text();
        m->Moeda(2); // a 20 note
        QTest::mouseClick(m->btOk, Qt::LeftButton);
        return int(QDialog::Accepted);
    };
    t.btDinheiro_Click();
    EXPECT_EQ(separador, QStringLiteral(",")) << "the pad's decimal key, as its display writes it";
    EXPECT_EQ(mpag->CountPag(), 0);
    EXPECT_EQ(t.EcrValor[2]->valor(), c("5"));
    t.PressBotao(0);
    EXPECT_TRUE(t.bOk);
    EXPECT_EQ(t.ValorTroco, c("5"));
}

// The 2012 cash pad's amount, whatever keys made it, pays in cents: the payment lines, the
// amount field and the change the checkout stores and prints are what the pad showed (a key
// past a cent refused and told once); nothing pays nothing.
TEST_P(EcraTroco, CashPadAmountsPayInCents)
{
    linha("CAF003", "10", "1.50");
    posto().setVerV2012(true);
    const auto repoe = qScopeGuard([] { posto().setVerV2012(false); });
    for (const kvtest::SequenciaPad& k : kvtest::sequenciasPad()) {
        SCOPED_TRACE(k.teclas);
        const Currency v = c(k.centimos), total = c("15");
        frmTroco& t = abre("15");
        dialogs().clear();
        kvtest::padResponde(k.teclas);
        t.btDinheiro_Click();
        if (v.isZero()) {
            EXPECT_EQ(kvtest::semRecusasDoPad(dialogs().messages()), QStringList{"INDIQUE UM VALOR SUPERIOR A ZERO."});
            EXPECT_EQ(mpag->CountPag(), 0);
            EXPECT_EQ(t.EcrValor[1]->valor(), total);
            continue;
        }
        EXPECT_EQ(dialogs().messages().size(), k.recusa ? 1 : 0) << dialogs().messages().join('|').toStdString();
        EXPECT_TRUE(kvtest::semRecusasDoPad(dialogs().messages()).isEmpty()) << dialogs().messages().join('|').toStdString();
        if (v >= total) {
            EXPECT_EQ(mpag->CountPag(), 0); // no line: the total in the field, the change beside it
            EXPECT_EQ(t.EcrValor[1]->valor(), total);
            EXPECT_EQ(t.EcrValor[2]->valor(), v - total);
        } else {
            ASSERT_EQ(mpag->CountPag(), 1);
            EXPECT_EQ(mpag->PagValor(1), v);
            EXPECT_EQ(t.EcrValor[1]->valor(), total - v);
            t.btMais_Click(); // the rest in the amount field
            ASSERT_EQ(mpag->CountPag(), 2);
            EXPECT_EQ(mpag->PagValor(2), total - v);
            EXPECT_EQ(mpag->TotalTroco(), Currency());
        }
        t.PressBotao(0);
        EXPECT_TRUE(t.bOk);
        EXPECT_EQ(t.ValorTroco, v >= total ? v - total : Currency());
    }
}

// Each typed amount gives the screen's answer or a clear message; what is stored as a payment
// is never finer than the format nor below nothing.
TEST_P(EcraTroco, AmountEntryCases)
{
    linha("CAF003", "10", "1.50");
    struct Caso {
        const char* escrito;
        const char* mostrado;  // the field after typing
        const char* mensagem;  // "" none
        int linhas;            // payment lines after "+"
        const char *pago, *campo, *troco;
    };
    const Caso casos[] = {
        {"", "", "INDIQUE UM VALOR SUPERIOR A ZERO.", 0, "0", "15", "0"},
        {"0", "0", "INDIQUE UM VALOR SUPERIOR A ZERO.", 0, "0", "15", "0"},
        {"-5", "-5", "INDIQUE UM VALOR SUPERIOR A ZERO.", 0, "0", "15", "0"},
        {"12,345", "12,34", "", 1, "12.34", "2.66", "0"},
        {"12.345", "12.34", "", 1, "12.34", "2.66", "0"},
        {"20", "20", "", 0, "0", "15", "5"},
        {"abc", "", "INDIQUE UM VALOR SUPERIOR A ZERO.", 0, "0", "15", "0"},
        {"1a2b", "12", "", 1, "12", "3", "0"},
        {"1e3", "13", "", 1, "13", "2", "0"},
        {"99999999999", "9999999999", "", 0, "0", "15", "9999999984"},
        {"7,5,1", "7,51", "", 1, "7.51", "7.49", "0"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.escrito);
        frmTroco& t = abre("15");
        dialogs().clear();
        escreve(t, QString::fromLatin1(k.escrito));
        EXPECT_EQ(t.EcrValor[1]->text(), QString::fromLatin1(k.mostrado));
        t.btMais_Click();
        EXPECT_EQ(dialogs().messages().join("|"), QString::fromUtf8(k.mensagem));
        EXPECT_EQ(mpag->CountPag(), k.linhas);
        EXPECT_EQ(mpag->TotalPag(), c(k.pago));
        EXPECT_EQ(t.EcrValor[1]->valor(), c(k.campo));
        EXPECT_EQ(t.EcrValor[2]->valor(), c(k.troco));
    }
}

TEST_P(EcraTroco, DiscountOnTheAccount)
{
    linha("CAF003", "3", "2.50");
    frmTroco& t = abre("7.50");
    QString titulo;
    padResponde("15", true, &titulo);
    t.BtDesconto_Click(0);
    EXPECT_EQ(titulo, "DESCONTO NO PAGAMENTO");
    EXPECT_EQ(t.EcrDesconto->valor(), c("15"));
    EXPECT_DOUBLE_EQ(t.VisorPDesc->valor(), 15.0);
    EXPECT_EQ(t.desconto, c("1.12"));
    EXPECT_EQ(t.EcrValor[3]->valor(), c("6.38"));
    EXPECT_EQ(t.EcrValor[0]->valor(), c("6.38"));
    EXPECT_EQ(t.EcrValor[1]->valor(), c("6.38"));
    // Computing again changes nothing.
    t.CalculaTotaisConta(t.MesaCod);
    EXPECT_EQ(t.desconto, c("1.12"));
    // A cancelled pad still sets what it showed.
    padResponde("10", false);
    t.BtDesconto_Click(0);
    EXPECT_EQ(t.EcrDesconto->valor(), c("10"));
    EXPECT_EQ(t.desconto, c("0.75"));
    EXPECT_EQ(t.EcrValor[0]->valor(), c("6.75"));
    t.show();
    kvtest::gravaEcra(&t, "frmTroco_desconto");
    t.PressBotao(0);
    ASSERT_TRUE(t.bOk);
    EXPECT_EQ(t.PercDesc, c("10"));
    EXPECT_EQ(t.desconto, c("0.75"));
    EXPECT_EQ(t.ValorPagar, c("6.75"));
    EXPECT_EQ(t.ValorEntregue, c("6.75"));
}

TEST_P(EcraTroco, PersonsCount)
{
    linha("CAF003", "3", "2.50");
    frmTroco& t = abre("7.50");
    QString titulo;
    padResponde("4", true, &titulo);
    t.BtDesconto_Click(1);
    EXPECT_EQ(titulo, "Nº DE PESSOAS");
    EXPECT_DOUBLE_EQ(t.VisorNpessoas->valor(), 4.0);
    t.PressBotao(0);
    EXPECT_EQ(t.NumeroPessoas, 4);
    // Halves to even.
    for (auto [v, n] : {std::pair{"2.5", 2}, std::pair{"3.5", 4}}) {
        frmTroco& u = abre("7.50");
        EXPECT_EQ(u.EcrNPessoas->valor(), Currency()) << "each checkout starts again at 0";
        u.EcrNPessoas->setValor(c(v));
        u.PressBotao(0);
        EXPECT_EQ(u.NumeroPessoas, n) << v;
    }
}

TEST_P(EcraTroco, DocumentTypeSwitch)
{
    linha("CAF003", "3", "2.50");
    frmTroco& t = abre("7.50");
    // The invoice FT moves no treasury: no payment kinds, the amount locked at the total.
    tipoEscolhido(1);
    t.mLinhasEnc.setValor(1, 2, "texto");
    posto().setTempoEnvioAT(30);
    t.PressBotao(3);
    EXPECT_EQ(posto().TipoDocSel(), 1);
    EXPECT_EQ(t.Numeracao().IdTipoDoc(), posto().TipoDocID(1));
    EXPECT_EQ(t.lblTitulo->text(), posto().TipoDocDescricao(1));
    EXPECT_FALSE(t.BtPagamento->isEnabled());
    EXPECT_FALSE(t.btDinheiro->isEnabled());
    EXPECT_TRUE(t.EcrValor[1]->isReadOnly());
    EXPECT_EQ(t.EcrValor[1]->valor(), c("7.50"));
    EXPECT_EQ(t.ValorImprimir(), 0) << "FT's slot does not print";
    EXPECT_EQ(outros.HoraCarga, "11:15") << "10:45 and the transport interval";
    EXPECT_TRUE(t.mLinhasEnc.Valor(1, 2).toString().isEmpty());
    t.show();
    kvtest::gravaEcra(&t, "frmTroco_tipo_documento");
    t.PressBotao(0);
    ASSERT_TRUE(t.bOk);
    EXPECT_EQ(t.ValorPagar, c("7.50"));
    EXPECT_EQ(t.ValorEntregue, c("7.50"));

    // The next checkout starts again on the main document; a cancelled choice keeps it.
    frmTroco& u = abre("7.50");
    EXPECT_EQ(posto().TipoDocSel(), 0);
    EXPECT_TRUE(u.BtPagamento->isEnabled());
    servicos().janela = [](QObject&) { return int(QDialog::Rejected); };
    u.PressBotao(3);
    EXPECT_EQ(posto().TipoDocSel(), 0);
    EXPECT_EQ(u.lblTitulo->text(), posto().TipoDocDescricao(0));
}

TEST_P(EcraTroco, OrderDocumentKeepsItsDescriptionLines)
{
    // FT as a customer order (stock operation 12).
    exec("UPDATE TipoDocumento SET TipoMovDoc = 1, TipoStockDoc = 2 WHERE CodTipoDoc = 'FT'");
    linha("CAF003", "3", "2.50");
    frmTroco& t = abre("7.50");
    tipoEscolhido(1);
    t.PressBotao(3);
    ASSERT_EQ(t.Numeracao().OperacaoStock(), 12);
    EXPECT_FALSE(t.FrEncomenda->isHidden());
    EXPECT_TRUE(t.frModoPag->isHidden());
    // Typing in a cell through its text box; 60 characters keep 50.
    t.show();
    t.GridEnc->setCurrentIndex(t.modeloEnc()->index(0, 0));
    t.GridEnc->edit(t.modeloEnc()->index(0, 0));
    ASSERT_NE(t.EditTxtDes(), nullptr);
    EXPECT_TRUE(t.bGrelhaEmEdicao);
    QTest::keyClicks(t.EditTxtDes(), QString(60, u'x'));
    QTest::keyClick(t.EditTxtDes(), Qt::Key_Return);
    EXPECT_EQ(t.mLinhasEnc.Valor(1, 1).toString(), QString(50, u'x'));
    // Accepted: the next line opens for its text.
    EXPECT_TRUE(t.bGrelhaEmEdicao);
    EXPECT_EQ(t.GridEnc->currentIndex().row(), 1);
    ASSERT_NE(t.EditTxtDes(), nullptr);
    QTest::keyClick(t.EditTxtDes(), Qt::Key_Escape);
    EXPECT_FALSE(t.bGrelhaEmEdicao);
    // Esc keeps the former text.
    t.GridEnc->edit(t.modeloEnc()->index(0, 0));
    QTest::keyClicks(t.EditTxtDes(), "zzz");
    QTest::keyClick(t.EditTxtDes(), Qt::Key_Escape);
    EXPECT_EQ(t.mLinhasEnc.Valor(1, 1).toString(), QString(50, u'x'));
    t.mLinhasEnc.setValor(1, 1, "Bolo de anos");
    t.mLinhasEnc.setValor(1, 3, "Entregar às 18h");
    kvtest::gravaEcra(&t, "frmTroco_encomenda");
    t.PressBotao(0);
    ASSERT_TRUE(t.bOk);
    ASSERT_TRUE(desc.Activa);
    EXPECT_EQ(desc.DataEntrega, QDate::currentDate());
    ASSERT_EQ(desc.nLinhas(), 2);
    int n = 0;
    QString texto;
    QDate d;
    desc.ReadValores(2, n, texto, d);
    EXPECT_EQ(n, 3) << "line numbers keep their gaps";
    EXPECT_EQ(texto, "Entregar às 18h");
}

// The order notes typed on the on-screen keyboard: a first character opens line 1, Enter
// keeps the text and opens the next line, which always exists.
TEST_P(EcraTroco, OrderNotesOnTheScreenKeyboard)
{
    frmTroco& t = abre("0");
    t.show();
    t.GridEnc->setCurrentIndex(t.modeloEnc()->index(2, 0));
    auto texto = [&t] { return qobject_cast<QLineEdit*>(t.EditTxtDes()) ? qobject_cast<QLineEdit*>(t.EditTxtDes())->text() : QStringLiteral("<none>"); };
    emit t.Teclado->OnDeleteAll(); // nothing in edit: nothing happens
    emit t.Teclado->OnCaracter("a");
    ASSERT_NE(t.EditTxtDes(), nullptr);
    EXPECT_EQ(t.GridEnc->currentIndex().row(), 0);
    EXPECT_EQ(texto(), QString()) << "the opening character is not typed";
    for (const char* ch : {"b", "c"}) emit t.Teclado->OnCaracter(ch);
    EXPECT_EQ(texto(), "bc");
    emit t.Teclado->OnDeleteAll();
    emit t.Teclado->OnCaracter("'");
    emit t.Teclado->OnCaracter("x");
    emit t.Teclado->OnKeyDown(13, 0);
    EXPECT_EQ(t.mLinhasEnc.Valor(1, 1).toString(), "´x");
    EXPECT_EQ(t.GridEnc->currentIndex().row(), 1);
    EXPECT_TRUE(t.bGrelhaEmEdicao);
    emit t.Teclado->OnKeyDown(27, 0);
    EXPECT_FALSE(t.bGrelhaEmEdicao);
    // The last of five lines: editing it appends a sixth, accepting it goes there.
    t.GridEnc->setCurrentIndex(t.modeloEnc()->index(4, 0));
    t.GridEnc->edit(t.modeloEnc()->index(4, 0));
    EXPECT_EQ(t.mNumLinhasEnc, 6);
    emit t.Teclado->OnCaracter("e");
    emit t.Teclado->OnKeyDown(13, 0);
    EXPECT_EQ(t.mLinhasEnc.Valor(1, 5).toString(), "e");
    EXPECT_EQ(t.GridEnc->currentIndex().row(), 5);
    EXPECT_TRUE(t.bGrelhaEmEdicao);
    EXPECT_EQ(t.mNumLinhasEnc, 7);
}

TEST_P(EcraTroco, OrderLinesInsertAndDelete)
{
    frmTroco& t = abre("0");
    for (int r = 1; r <= 5; ++r) t.mLinhasEnc.setValor(1, r, QStringLiteral("L%1").arg(r));
    t.InsereLinhaEnc(0, 2);
    ASSERT_EQ(t.mNumLinhasEnc, 6);
    QStringList s;
    for (int r = 1; r <= 6; ++r) s << t.mLinhasEnc.Valor(1, r).toString();
    EXPECT_EQ(s, (QStringList{"L1", "", "L2", "L3", "L4", "L5"}));
    t.LimpaLinhasEnc();
    for (int r = 1; r <= 4; ++r) t.mLinhasEnc.setValor(1, r, QStringLiteral("L%1").arg(r));
    t.InsereLinhaEnc(0, 2); // the empty last line is dropped
    EXPECT_EQ(t.mNumLinhasEnc, 5);
    t.EliminaLinhaEnc(1);
    s.clear();
    for (int r = 1; r <= 5; ++r) s << t.mLinhasEnc.Valor(1, r).toString();
    EXPECT_EQ(s, (QStringList{"", "L2", "L3", "L4", ""}));
    EXPECT_EQ(t.mLinhasEnc.Valor(2, 5).toInt(), 5);
}

TEST_P(EcraTroco, CancelLeavesNothingConfirmed)
{
    linha("CAF003", "3", "2.50");
    frmTroco& t = abre("7.50");
    taxFree.TaxFree = true;
    t.PressBotao(1);
    EXPECT_FALSE(t.bOk);
    EXPECT_FALSE(taxFree.TaxFree) << "the tax-free mark goes with the cancel";
    EXPECT_FALSE(t.isVisible());
    EXPECT_EQ(mpag->CountPag(), 0);
}

// The tax-free lines put back on a cancel: a restore that fails is told to the operator.
TEST_P(EcraTroco, CancelTellsAFailedTaxFreeRestore)
{
    linha("CAF003", "3", "2.50");
    frmTroco& t = abre("7.50");
    taxFree.AdoCn = &cn();
    taxFree.TaxFree = true;
    taxFree.TransactionType = 1;
    ASSERT_TRUE(taxFree.ProcessarAlteracao("M01").ok());
    dialogs().clear();
    db::FaultInjection::failMatching("LastStat = 0");
    t.PressBotao(1);
    db::FaultInjection::clear();
    EXPECT_FALSE(t.bOk);
    const QStringList m = dialogs().messages();
    ASSERT_EQ(m.size(), 1) << m.join("|").toStdString();
    EXPECT_TRUE(m[0].startsWith("REPOR IVA: ")) << m[0].toStdString();
}

TEST_P(EcraTroco, ConfirmChecks)
{
    linha("CAF003", "3", "2.50");
    frmTroco& t = abre("7.50");
    cliente.setMIdEntidade(0);
    t.PressBotao(0);
    EXPECT_EQ(dialogs().messages(), QStringList{"TEM DE INDICAR O CLIENTE."});
    EXPECT_FALSE(t.bOk);
    EXPECT_EQ(t.EcrValor[1]->valor(), c("7.50")) << "only the amount check clears the fields";
    // The customer picker fills the card in place; the screen shows it.
    servicos().janela = [](QObject& j) {
        auto* p = qobject_cast<frmSelClienteNew*>(&j);
        if (!p) return int(QDialog::Rejected);
        EXPECT_EQ(p->Titulo, "Dados do Cliente para Documento");
        p->Dados->setMIdEntidade(7);
        p->Dados->setMCodEntidade("C7");
        p->Dados->setMNomeEntidade("Maria Silva");
        p->Resposta = -1;
        return int(QDialog::Accepted);
    };
    t.btEntidade_Click();
    EXPECT_EQ(cliente.mIdEntidade(), 7);
    EXPECT_EQ(t.EcrNome->text(), "Maria Silva");
    EXPECT_EQ(t.EcrCodigo->text(), "C7");
    servicos().janela = nullptr;
    // Tax-free on a simplified invoice with a deposit: refused.
    dialogs().clear();
    taxFree.TaxFree = true;
    taxFree.ValorDevolver = c("1.40");
    taxFree.TransactionType = 1;
    t.CalculaTotaisConta(t.MesaCod);
    EXPECT_EQ(t.ValorCaucao, c("1.40"));
    EXPECT_FALSE(t.lblcaucao[1]->isHidden());
    EXPECT_EQ(t.EcrValor[0]->valor(), c("8.90"));
    t.PressBotao(0);
    EXPECT_EQ(dialogs().messages(), QStringList{"DOCUMENTO NÃO SUPORTA TAXFREE..."});
    EXPECT_FALSE(t.bOk);
    // With no deposit and transaction type 1.
    dialogs().clear();
    taxFree.ValorDevolver = Currency();
    t.CalculaTotaisConta(t.MesaCod);
    EXPECT_TRUE(t.lblcaucao[1]->isHidden());
    EXPECT_FALSE(t.ImgTaxFree->isHidden());
    t.PressBotao(0);
    EXPECT_EQ(dialogs().messages(), QStringList{"DOCUMENTO TAXFREE COM CAUÇÃO A ZERO..."});
    taxFree.TaxFree = false;
}

TEST_P(EcraTroco, CreditAccountNeedsACreditNote)
{
    // An operator with the right to issue credit notes.
    const auto direitos = qScopeGuard([antes = users::userFact().Propriedades] { users::userFact().Propriedades = antes; });
    users::userFact().Propriedades = QString(users::kDireitoNotaCredito - 1, '0') + "1" + QString(700, '0');
    linha("CAF003", "3", "2.50");
    frmTroco& t = abre("7.50", -1, true);
    EXPECT_FALSE(t.Botao[0]->isEnabled());
    tipoEscolhido(-1); // only the credit note is offered
    t.PressBotao(3);
    EXPECT_EQ(posto().TipoDocSel(), 3);
    EXPECT_TRUE(t.Numeracao().Credito());
    EXPECT_TRUE(t.Botao[0]->isEnabled());
}

// The other-data key: the loading time moves on by the transport interval, the dialog edits
// the record in place; cancelled, the record stays as it was.
TEST_P(EcraTroco, OtherDataKeyEditsTheRecord)
{
    linha("CAF003", "3", "2.50");
    frmTroco& t = abre("7.50");
    posto().setTempoEnvioAT(20);
    bool confirma = true;
    int vezes = 0;
    servicos().janela = [&](QObject& j) {
        auto* o = qobject_cast<frmOutros*>(&j);
        if (!o) return int(QDialog::Rejected);
        ++vezes;
        EXPECT_EQ(o->ObjOutros, &outros);
        EXPECT_EQ(o->EcrHora->time(), QTime(11, 5));
        o->show();
        o->EcrTxt[1]->setText(QStringLiteral("REF-%1").arg(vezes));
        kvtest::gravaEcra(o, "frmTroco_outros_dados");
        if (confirma) o->Confirmar();
        else o->Cancelar();
        return o->result();
    };
    t.btOutros->click();
    EXPECT_EQ(vezes, 1);
    EXPECT_TRUE(dialogs().calls.empty()) << dialogs().messages().join("|").toStdString();
    EXPECT_EQ(outros.RefInterna, "REF-1");
    EXPECT_EQ(outros.HoraCarga, "11:05");
    EXPECT_TRUE(outros.Editou);
    confirma = false;
    t.btOutros->click();
    EXPECT_EQ(vezes, 2);
    EXPECT_EQ(outros.RefInterna, "REF-1");
    frmOutros::instancia().ObjOutros = nullptr;
}

// What the operator typed and confirmed on «Outros Dados» outlives a change of document type,
// the loading time too, and the other-data key shows it again; only the kind of recording
// follows the new type. Data never confirmed takes the new type's defaults.
TEST_P(EcraTroco, TypedOtherDataOutlivesADocumentTypeChange)
{
    exec("UPDATE TipoDocumento SET DefRefIntDoc = 'REF FR' WHERE CodTipoDoc = 'FR'");
    linha("CAF003", "3", "2.50");
    for (const bool confirmado : {true, false}) {
        SCOPED_TRACE(confirmado ? "confirmed" : "not confirmed");
        frmTroco& t = abre("7.50");
        posto().setTempoEnvioAT(20);
        QString mostrada;
        servicos().janela = [&](QObject& j) {
            auto* o = qobject_cast<frmOutros*>(&j);
            if (!o) return int(QDialog::Rejected);
            mostrada = o->EcrTxt[1]->text() + u'/' + o->EcrHora->time().toString(QStringLiteral("HH:mm"));
            o->EcrTxt[1]->setText(QStringLiteral("Encomenda 4471"));
            o->EcrHora->setTime(QTime(9, 30));
            if (confirmado) o->Confirmar();
            else o->Cancelar();
            return o->result();
        };
        t.btOutros->click();
        tipoEscolhido(2);
        t.PressBotao(3);
        ASSERT_EQ(posto().TipoDocSel(), 2);
        EXPECT_EQ(outros.RefInterna, confirmado ? QStringLiteral("Encomenda 4471") : QStringLiteral("REF FR"));
        EXPECT_EQ(outros.HoraCarga, confirmado ? QStringLiteral("09:30") : QStringLiteral("11:05"));
        EXPECT_EQ(outros.Editou, confirmado);
        EXPECT_EQ(outros.TipoRecolha, t.Numeracao().UsoSaftDoc());
        servicos().janela = [&](QObject& j) {
            auto* o = qobject_cast<frmOutros*>(&j);
            if (!o) return int(QDialog::Rejected);
            mostrada = o->EcrTxt[1]->text() + u'/' + o->EcrHora->time().toString(QStringLiteral("HH:mm"));
            o->Cancelar();
            return o->result();
        };
        t.btOutros->click();
        EXPECT_EQ(mostrada, confirmado ? QStringLiteral("Encomenda 4471/09:30") : QStringLiteral("REF FR/11:05"));
        t.PressBotao(1);
    }
    frmOutros::instancia().ObjOutros = nullptr;
}

// The open list's quantities of a row: chosen / still to pay / line total.
static QString quantidades(const TabelaTroco& t, int r)
{
    return QStringLiteral("%1/%2/%3").arg(t.Valor(6, r).value<Currency>().toString(), t.Valor(7, r).value<Currency>().toString(),
                                          t.Valor(8, r).value<Currency>().toString());
}

TEST_P(EcraTroco, PartialPaymentOfChosenUnits)
{
    frmTroco& t = abreParcial("3", "2.50", "9.10");
    EXPECT_FALSE(t.frParcial->isHidden());
    EXPECT_FALSE(t.Botao[4]->isEnabled());
    EXPECT_FALSE(t.Botao[8]->isEnabled());
    EXPECT_FALSE(t.frFicha->isEnabled());
    EXPECT_TRUE(t.FrDesconto->isHidden());
    const qlonglong cafe3 = t.mLinhasTalao.Valor(1, 1).toLongLong(), cafe1 = t.mLinhasTalao.Valor(1, 2).toLongLong();
    // A touch on the grid row of an order line (the grids show their rows by order line).
    auto toca = [](QTableView* g, qlonglong id) {
        for (int r = 0; r < g->model()->rowCount(); ++r)
            if (g->model()->index(r, 0).data(Qt::EditRole).toLongLong() == id) g->setCurrentIndex(g->model()->index(r, 3));
    };
    auto tocaConta = [&](qlonglong id) {
        toca(t.GridTalao, id);
        t.PassaUnidadeFinal();
    };
    auto tocaParcial = [&](qlonglong id) {
        toca(t.GridFinal, id);
        t.DevolveUnidadeFinal();
    };
    // Three touches move the 3 x 2.50 line whole: its open row leaves.
    for (int i = 0; i < 3; ++i) tocaConta(cafe3);
    ASSERT_EQ(t.mNumLinhasTalao, 1);
    EXPECT_EQ(t.mLinhasTalao.Valor(1, 1).toLongLong(), cafe1);
    ASSERT_EQ(t.mNumLinhasFinal, 1);
    EXPECT_EQ(quantidades(t.mLinhasFinal, 1), QStringLiteral("3/3/7.5"));
    EXPECT_EQ(t.EcrValor[3]->valor(), c("1.60"));
    EXPECT_EQ(t.EcrValor[4]->valor(), c("7.50"));
    // One back re-creates the open row: 1 still to pay, 2 chosen.
    tocaParcial(cafe3);
    ASSERT_EQ(t.mNumLinhasTalao, 2);
    EXPECT_EQ(t.mLinhasTalao.Valor(1, 2).toLongLong(), cafe3);
    EXPECT_EQ(t.GridTalao->model()->index(0, 0).data(Qt::EditRole).toLongLong(), cafe3) << "shown in order of the lines";
    EXPECT_EQ(t.GridTalao->model()->index(0, 14).data(Qt::EditRole).toInt(), 2);
    EXPECT_EQ(quantidades(t.mLinhasTalao, 2), QStringLiteral("2/1/2.5"));
    EXPECT_EQ(quantidades(t.mLinhasFinal, 1), QStringLiteral("2/2/5"));
    EXPECT_EQ(t.EcrValor[3]->valor(), c("4.10"));
    EXPECT_EQ(t.EcrValor[4]->valor(), c("5"));
    // A line priced without VAT does not move.
    t.mLinhasTalao.setValor(11, 1, 1);
    tocaConta(cafe1);
    EXPECT_EQ(quantidades(t.mLinhasTalao, 1), QStringLiteral("0/2/1.6"));
    t.mLinhasTalao.setValor(11, 1, 0);
    // One coffee of the other line; the grid shows what the lists hold.
    tocaConta(cafe1);
    EXPECT_EQ(t.mNumLinhasFinal, 2);
    EXPECT_EQ(t.modeloFinal()->index(1, 6).data(Qt::DisplayRole).toString(), QStringLiteral("1,00"));
    EXPECT_EQ(t.modeloFinal()->index(1, 7).data(Qt::DisplayRole).toString(), QStringLiteral("0,80"));
    kvtest::gravaEcra(&t, "frmTroco_parcial");

    t.PressBotao(5);
    EXPECT_TRUE(t.bPagParcial);
    EXPECT_TRUE(t.frParcial->isHidden());
    EXPECT_TRUE(t.frFicha->isEnabled());
    EXPECT_FALSE(t.Botao[7]->isHidden());
    EXPECT_EQ(t.Botao[7]->Caption(), QStringLiteral("Refazer Pagamento"));
    EXPECT_FALSE(t.Botao[4]->isEnabled());
    EXPECT_FALSE(t.Botao[8]->isEnabled());
    EXPECT_EQ(t.mNumLinhasTalao, 2);
    EXPECT_EQ(t.mNumLinhasFinal, 0);
    for (int i : {0, 1, 3}) EXPECT_EQ(t.EcrValor[i]->valor(), c("5.80")) << i;
    kvtest::gravaEcra(&t, "frmTroco_parcial_confirmado");
    // Undo and choose again: the whole table is back.
    t.PressBotao(7);
    EXPECT_FALSE(t.bPagParcial);
    EXPECT_FALSE(t.frParcial->isHidden());
    EXPECT_EQ(t.mNumLinhasTalao, 2);
    EXPECT_EQ(t.EcrValor[0]->valor(), c("9.10"));
    EXPECT_EQ(t.EcrValor[4]->valor(), Currency());
    tocaConta(cafe3);
    tocaConta(cafe3);
    tocaConta(cafe1);
    // The last unit of the last open line out: its total is exactly nothing.
    tocaConta(cafe3);
    tocaConta(cafe1);
    EXPECT_EQ(t.mNumLinhasTalao, 0);
    EXPECT_EQ(t.EcrValor[3]->valor(), Currency());
    // All back (the coffees at 0.80 first), the partial total exactly nothing.
    for (int i = 0; i < 2; ++i) tocaParcial(cafe1);
    for (int i = 0; i < 3; ++i) tocaParcial(cafe3);
    EXPECT_EQ(t.mNumLinhasFinal, 0);
    EXPECT_EQ(t.EcrValor[4]->valor(), Currency());
    EXPECT_EQ(t.mLinhasTalao.Valor(1, 1).toLongLong(), cafe1);
    // Two coffees at 0.80 and one at 2.50, chosen in that order: the carrier gets them so.
    tocaConta(cafe1);
    tocaConta(cafe1);
    tocaConta(cafe3);
    t.PressBotao(5);
    EXPECT_EQ(t.EcrValor[0]->valor(), c("4.10"));
    t.PressBotao(0);
    ASSERT_TRUE(t.bOk);
    EXPECT_EQ(t.ValorPagar, c("4.10"));
    ASSERT_EQ(linhasDoc.nLinhas(), 2);
    const qlonglong ids[] = {cafe1, cafe3};
    const char* qts[] = {"2", "1"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(linhasDoc.linhas[size_t(i)].numeroLinha, i + 1);
        EXPECT_EQ(linhasDoc.linhas[size_t(i)].idLinPM, ids[i]);
        EXPECT_EQ(linhasDoc.linhas[size_t(i)].disponivel, c(qts[i]));
        EXPECT_EQ(linhasDoc.linhas[size_t(i)].quantidade, c(qts[i]));
    }
}

// A weighed line chosen for a partial payment is worth what its document line will be:
// 0,347 kg x 9,90 is 3,44 (3,4353 unrounded), and with 5 % off the screen asks 3,27, the part's
// document total (the unrounded value gave 3,26, which the checkout then refused).
TEST_P(EcraTroco, PartialPaymentOfAWeighedLineAsksItsDocumentsCents)
{
    frmTroco& t = abreParcial("0.347", "9.90", "5.04");
    t.GridTalao->setCurrentIndex(t.GridTalao->model()->index(0, 3));
    t.PassaUnidadeFinal();
    ASSERT_EQ(t.mNumLinhasFinal, 1);
    EXPECT_EQ(quantidades(t.mLinhasFinal, 1), QStringLiteral("0.347/0.347/3.44"));
    EXPECT_EQ(t.EcrValor[4]->valor(), c("3.44"));
    t.EcrDesconto->setValor(c("5"));
    t.PressBotao(5);
    EXPECT_TRUE(t.bPagParcial);
    EXPECT_EQ(t.EcrValor[0]->valor(), c("3.27"));
    EXPECT_EQ(t.desconto, c("0.17"));
}

// The amounts of a confirmed selection and of a payment discount on it: the discount as the
// part's document places it (half up, in cents over the lines); the tax-free deposit stays on
// the amount due.
TEST_P(EcraTroco, PartialTotalsRoundTheNetAndKeepTheDeposit)
{
    frmTroco& t = abre("0");
    struct Caso { const char* nome; std::vector<const char*> linhas; const char* perc; const char* caucao; const char* liquido; const char* desconto; };
    const Caso casos[] = {
        {"dez por cento", {"10", "2.35"}, "10", "0", "11.12", "1.23"},
        // 0,70 less 5 % is 0,665: the half goes up, as on the document.
        {"meio para cima", {"0.70"}, "5", "0", "0.67", "0.03"},
        {"sem linhas", {}, "0", "0", "0", "0"},
        {"cem por cento", {"7.5", "2.5"}, "100", "0", "0", "10"},
        {"com caucao", {"20"}, "0", "4.6", "24.6", "0"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        t.mNumLinhasFinal = int(k.linhas.size());
        t.mLinhasFinal.Redimensiona(15, std::max(1, t.mNumLinhasFinal));
        for (int r = 1; r <= t.mNumLinhasFinal; ++r) {
            t.mLinhasFinal.setValor(8, r, QVariant::fromValue(c(k.linhas[size_t(r - 1)])));
            t.mLinhasFinal.setValor(10, r, QVariant::fromValue(c("13")));
        }
        // The open list's row 1 was a line priced without VAT: what is chosen is priced with it.
        t.mLinhasTalao.setValor(11, 1, 1);
        t.EcrDesconto->setValor(c(k.perc));
        t.ValorCaucao = c(k.caucao);
        t.ConfirmaPagParcial();
        EXPECT_TRUE(t.bPagParcial);
        EXPECT_EQ(t.EcrValor[0]->valor(), c(k.liquido));
        EXPECT_EQ(t.EcrValor[1]->valor(), c(k.liquido));
        EXPECT_EQ(t.desconto, c(k.desconto));
        // The discount again over the same lines changes nothing.
        t.AplicarDescontoParcial();
        EXPECT_EQ(t.EcrValor[3]->valor(), c(k.liquido));
        EXPECT_EQ(t.desconto, c(k.desconto));
    }
    // The screen's modes, which no key uses: the whole deposit as the amount, the split panel.
    t.ValorCaucao = c("4.6");
    t.AplicaTotalParcial();
    EXPECT_EQ(t.EcrValor[0]->valor(), c("4.6"));
    EXPECT_EQ(t.EcrValor[3]->valor(), Currency());
    t.MudaModoPagamento(4);
    EXPECT_FALSE(t.frDividir->isHidden());
    t.MudaModoPagamento(2);
    EXPECT_TRUE(t.frDividir->isHidden());
    EXPECT_EQ(t.TituloModoEcra, QStringLiteral("Pagamento na Totalidade"));
    EXPECT_EQ(t.ModoEcra, 2);
}

// Split rows from the split-product keys: quantity and price on the quantity screen.
TEST_P(EcraTroco, SplitRowsFromTheProductKeys)
{
    posto().setIdProduto(1, 7);
    posto().setRefProduto(1, "PES");
    posto().setDescProduto(1, "Pessoa");
    posto().setIvaProduto(1, c("23"));
    posto().setCodIIvaProduto(1, "");
    posto().setDivContaSepararIVA(true);
    linha("CAF003", "3", "2.50");
    frmTroco& t = abre("7.50");
    t.show();
    t.PressBotao(8);
    EXPECT_TRUE(t.bSepararIvaDiv);
    EXPECT_FALSE(t.frDividir->isHidden());
    EXPECT_FALSE(t.frRegisto->isEnabled());
    EXPECT_FALSE(t.BotaoDc[1]->isEnabled());
    auto responde = [](const char* qt, const char* preco, bool cancela = false) {
        servicos().janela = [qt, preco, cancela](QObject& j) {
            auto* q = qobject_cast<FrmQtProduto*>(&j);
            if (!q) return int(QDialog::Rejected);
            EXPECT_EQ(q->MyTitle, QStringLiteral("Pessoa"));
            EXPECT_TRUE(q->EditaPreco);
            q->vQuant = QString::fromLatin1(qt);
            q->vPreco = c(preco);
            q->vBtCancela = cancela;
            return int(cancela ? QDialog::Rejected : QDialog::Accepted);
        };
    };
    responde("0", "0");
    t.btProdutos_Press(0);
    ASSERT_EQ(t.mNumLinhasDiv, 1);
    EXPECT_EQ(t.mLinhasDiv.Valor(3, 1).value<Currency>(), Currency(1)) << "quantity 0 gives 1";
    EXPECT_TRUE(t.BotaoDc[1]->isEnabled());
    EXPECT_TRUE(t.bSepararIvaDiv);
    responde("2", "0", true);
    t.btProdutos_Press(0);
    EXPECT_EQ(t.mNumLinhasDiv, 1) << "cancelled";
    dialogs().clear();
    responde("2", "1.5");
    t.btProdutos_Press(0);
    EXPECT_FALSE(t.bSepararIvaDiv) << "a price turns the split per rate off";
    EXPECT_EQ(dialogs().messages(), QStringList{"Divisão por taxa de IVA cancelada, Preço unitário diferente zero"});
    responde("3", "0");
    t.btProdutos_Press(0);
    responde("4", "0");
    t.btProdutos_Press(0);
    ASSERT_EQ(t.mNumLinhasDiv, 4);
    EXPECT_EQ(t.modeloDiv()->index(1, 3).data(Qt::DisplayRole).toString(), QStringLiteral("1,50"));
    kvtest::gravaEcra(&t, "frmTroco_divisao_linhas");
    // Row 2 of 4 out: the rest renumbered 1 to 3.
    t.GridDiv->setCurrentIndex(t.modeloDiv()->index(1, 1));
    EXPECT_EQ(t.ValorColunaDivisao("Linha"), QStringLiteral("2"));
    t.BotaoDc_Click(1);
    ASSERT_EQ(t.mNumLinhasDiv, 3);
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(t.mLinhasDiv.Valor(7, r).toInt(), r);
    EXPECT_EQ(t.mLinhasDiv.Valor(3, 2).value<Currency>(), Currency(3));
    int nenhuma = 0;
    t.EliminarLinhaDivisao(nenhuma);
    EXPECT_EQ(t.mNumLinhasDiv, 3);
    for (int i = 0; i < 3; ++i) {
        int primeira = 1;
        t.EliminarLinhaDivisao(primeira);
    }
    EXPECT_EQ(t.mNumLinhasDiv, 0);
    EXPECT_FALSE(t.BotaoDc[1]->isEnabled());
    t.PressBotao(9);
    EXPECT_TRUE(t.frDividir->isHidden());
    EXPECT_TRUE(t.frRegisto->isEnabled());
}

// The account split into two and into three shares: the table's lines leave in the exit
// document, the split lines take their place and are what the screen then shows to pay.
TEST_P(EcraTroco, SplitTheAccountIntoShares)
{
    const long long n = cn().Insert(QStringLiteral("TipoDocumento"),
                                    {{QStringLiteral("CodTipoDoc"), QStringLiteral("SI")}, {QStringLiteral("DesTipoDoc"), QStringLiteral("Saída interna")},
                                     {QStringLiteral("TipoDoc"), 0}, {QStringLiteral("DestTipoDoc"), 0}, {QStringLiteral("SAFTTipoDoc"), 0},
                                     {QStringLiteral("TodosUsamDoc"), 1}, {QStringLiteral("NumUltDoc"), 0},
                                     {QStringLiteral("IdTipoLinhaCC"), QStringLiteral("0")}, {QStringLiteral("NDigNumDoc"), 4}});
    ASSERT_EQ(n, 1) << cn().lastError().toStdString();
    const qint32 tipo = qint32(cn().LastIdentity(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc")));
    ASSERT_EQ(cn().Insert(QStringLiteral("Entidade"), {{QStringLiteral("CodEntidade"), QStringLiteral("DIV")},
                                                      {QStringLiteral("NomeEntidade"), QStringLiteral("Divisão de conta")}}), 1);
    posto().setDivContaDocId(tipo);
    posto().setDivContaEntId(qint32(cn().LastIdentity(QStringLiteral("Entidade"), QStringLiteral("IdEntidade"))));
    posto().setArmazemID(1);
    posto().setDivContaSepararIVA(false);
    posto().setConfirmaDivisao(true);
    posto().setIdProduto(1, 7);
    posto().setRefProduto(1, "CAF001");
    posto().setDescProduto(1, "Pessoa");
    for (int partes : {2, 3}) {
        SCOPED_TRACE(partes);
        exec("DELETE FROM MesaPedidoLinha");
        linha("CAF003", "3", "2.50");
        linha("CAF001", "2", "0.80");
        frmTroco& t = abre("9.10");
        t.show();
        ASSERT_TRUE(t.Botao[8]->isEnabled());
        t.PressBotao(8);
        // Nothing entered yet: refused with its message.
        dialogs().clear();
        t.PressBotao(10);
        EXPECT_EQ(dialogs().messages(), QStringList{"Tem de acrescentar um item para o valor restante..."});
        servicos().janela = [](QObject& j) {
            auto* q = qobject_cast<FrmQtProduto*>(&j);
            if (!q) return int(QDialog::Rejected);
            q->vQuant = "1";
            q->vPreco = Currency();
            q->vBtCancela = false;
            return int(QDialog::Accepted);
        };
        for (int i = 0; i < partes; ++i) t.btProdutos_Press(0);
        kvtest::gravaEcra(&t, QStringLiteral("frmTroco_divisao_%1").arg(partes));
        dialogs().clear();
        dialogs().answers = {7};
        t.PressBotao(10);
        EXPECT_EQ(dialogs().messages(), QStringList{"CONFIRMA DIVISÃO DE CONTA"});
        EXPECT_FALSE(t.frDividir->isHidden()) << "not confirmed";
        if (partes == 2) {
            // The engine failing under the split: told in the error box, nothing kept, the split still open.
            dialogs().clear();
            dialogs().answers = {6};
            db::FaultInjection::failMatching(QStringLiteral("^INSERT INTO MesaPedidoLinha"), &cn());
            t.PressBotao(10);
            EXPECT_TRUE(db::FaultInjection::fired());
            db::FaultInjection::clear();
            ASSERT_FALSE(dialogs().calls.empty());
            EXPECT_EQ(dialogs().calls.back().kind, QStringLiteral("error"));
            EXPECT_TRUE(dialogs().calls.back().message.startsWith(QStringLiteral("FALHA INESPERADA AO DIVIDIR CONTA"))) << dialogs().calls.back().message.toStdString();
            EXPECT_FALSE(t.frDividir->isHidden());
            EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(tipo)).toInt(), 0);
        }
        dialogs().clear();
        dialogs().answers = {6};
        t.PressBotao(10);
        EXPECT_TRUE(t.frDividir->isHidden());
        EXPECT_TRUE(t.Botao[8]->isEnabled());
        EXPECT_TRUE(t.Botao[4]->isEnabled());
        // 9.10 in shares of 4.55, or of 3.03 with one of 3.04: the shares make the account.
        const Currency quota = partes == 2 ? c("4.55") : c("3.03");
        EXPECT_EQ(t.mNumLinhasTalao, partes);
        EXPECT_EQ(t.EcrValor[0]->valor(), c("9.10"));
        EXPECT_EQ(t.EcrValor[1]->valor(), t.EcrValor[0]->valor());
        const db::Recordset l = cn().Query("SELECT COUNT(*) AS N, MIN(PvpArtLinPM) AS P, MAX(IdDocumento) AS D FROM MesaPedidoLinha WHERE CodMesa = 'M01'");
        EXPECT_EQ(l.Long("N"), partes);
        EXPECT_EQ(l.Cur("P"), quota);
        const qint32 saida = qint32(cn().Scalar(QStringLiteral("SELECT MAX(IdDocumento) FROM Documento WHERE IdTipoDoc = %1").arg(tipo)).toLongLong());
        EXPECT_EQ(l.Long("D"), -saida);
        kvtest::gravaEcra(&t, QStringLiteral("frmTroco_dividida_%1").arg(partes));
        frmTroco::Descarrega();
    }
}

TEST_P(EcraTroco, PreloadFillsAndLeavesThroughCancel)
{
    frmTroco& t = frmTroco::instancia();
    t.AdoCn = &cn();
    t.setWorkOff(true);
    t.setEnableActivate(true);
    t.myTotDocEuro = Currency();
    t.MesaCod.clear();
    t.NomeMesa.clear();
    t.ObjOutros = &outros;
    t.mclsDesc = &desc;
    t.resize(1024, 768);
    EXPECT_TRUE(t.Limpo());
    t.show();
    (void)QTest::qWaitFor([&] { return !t.isVisible(); }, 30000);
    EXPECT_FALSE(t.isVisible());
    EXPECT_FALSE(t.bOk);
    EXPECT_FALSE(t.WorkOff());
    EXPECT_FALSE(t.EnableActivate());
    EXPECT_EQ(t.VezesMostrado(), 1);
    EXPECT_EQ(t.EcrValor[0]->valor(), Currency());
    EXPECT_EQ(t.mNumLinhasTalao, 0);
}

// The data panel keeps its size and is centred; the partial-payment and split panels cover
// the customer and payment panel; the order panel covers the payment kinds.
TEST_P(EcraTroco, LayoutBySize)
{
    linha("CAF001", "2", "0.80");
    linha("CAF003", "3", "1.50");
    frmTroco& t = abre("6.10");
    t.show();
    const QSize tamanhos[] = {{800, 600}, {1024, 768}, {1280, 1024}, {1920, 1080}};
    for (const QSize& s : tamanhos) {
        SCOPED_TRACE(s.width());
        t.resize(s);
        const QSize dados = t.frDados->size();
        EXPECT_EQ(t.frDados->x(), (s.width() - dados.width()) / 2);
        EXPECT_EQ(t.frDados->y(), (s.height() - dados.height()) / 2);
        EXPECT_EQ(t.frParcial->geometry(), t.frFicha->geometry());
        EXPECT_EQ(t.frDividir->geometry(), t.frFicha->geometry());
        EXPECT_EQ(t.FrEncomenda->geometry(), t.frModoPag->geometry());
        EXPECT_EQ(t.GridTalao->geometry().bottom() + 1 + platform::twipsToPixels(15), t.FrDesconto->y());
        kvtest::gravaEcra(&t, QStringLiteral("frmTroco_%1x%2").arg(s.width()).arg(s.height()));
    }
    t.resize(800, 600);
    EXPECT_LT(t.frDados->x(), 0) << "a window smaller than the panel: centred, overflowing";
}

KV_ON_BOTH_ENGINES(EcraTroco);

} // namespace
