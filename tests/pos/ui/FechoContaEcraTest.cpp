#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "documents/ChavesTeste.h"
#include "pos/FechoConta.h"
#include "pos/clsSessao.h"
#include "pos/ui/GerePaineis.h"
#include "pos/ui/FrmNumNIF.h"
#include "pos/ui/FrmQtNumero.h"
#include "pos/ui/frmOutros.h"
#include "pos/ui/frmSelecionaDoc.h"
#include "pos/ui/RecolhaTeste.h"
#include "pos/ui/NumeroDV.h"
#include "pos/ui/frmRecolha.h"
#include "pos/ui/frmTroco.h"
#include "print/ImpressorasDemo.h"
#include "support/Trabalhos.h"
#include "support/EcraTeste.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVPainelBts.h"
#include "widgets/PainelBotoes.h"

#include <QLineEdit>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTest>

namespace {

// The demo's documents but its customer order ENC A/1, which no sale writes.
#define KV_VENDAS_DEMO "Documento WHERE IdTipoDoc <> (SELECT IdTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'ENC')"

// The Total key of the demo sale point: table 3 with two coffees is settled at once, the sale
// stored and signed, printed after its commit, and the table free again.
class FechoContaEcra : public kvtest::EntradaPedidos {
protected:
    void SetUp() override
    {
        EntradaPedidos::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The signing keys in the program folder the station's settings are in.
        ASSERT_TRUE(kvtest::criaChaves(pasta, QStringLiteral("frase de teste")));
        programa_ = std::make_unique<kvtest::ChavesPrograma>(pasta, QStringLiteral("frase de teste"));
        f->fecho().imprime = [this](const Cls2004Numeracao&, const QString& filtro, const QString&, const QString&, const QString&, bool) {
            impressoes_ << filtro;
            return true;
        };
    }
    void TearDown() override
    {
        kvtest::servicos().janela = nullptr;
        frmTroco::Descarrega();
        f.reset();
        programa_.reset();
        EntradaPedidos::TearDown();
    }

    // Table t with n coffees on its account.
    void cafes(const char* t, int n)
    {
        f->SeleccionaMesa(botaoMesa(QString::fromLatin1(t)));
        const short cafe = teclaProduto(QStringLiteral("Café"));
        ASSERT_GE(cafe, 0);
        for (int i = 0; i < n; ++i) f->TeclaProduto(cafe, f->ObjGerePagProduto->BotaoTag(cafe).toLong());
    }
    int contar(const QString& sql) { return cn().Scalar(sql).toInt(); }
    // The payment screen as the operator meets it: shown, filled by its own timer, then
    // driven by passos, which ends with one of its keys.
    void ecraPagamento(std::function<void(frmTroco&)> passos)
    {
        kvtest::servicos().janela = [this, passos](QObject& j) {
            auto* t = qobject_cast<frmTroco*>(&j);
            if (!t) return int(QDialog::Rejected);
            ++vezesTroco_;
            t->show();
            EXPECT_TRUE(QTest::qWaitFor([t] { return t->frDados->isVisible(); }, 5000)) << "the screen fills itself";
            passos(*t);
            EXPECT_FALSE(t->isVisible()) << "a key ends the showing";
            return t->result();
        };
    }

    std::unique_ptr<kvtest::ChavesPrograma> programa_;
    int vezesTroco_ = 0;
    QStringList impressoes_;
};

TEST_P(FechoContaEcra, TeclaTotalGravaAVendaDaMesaEALiberta)
{
    // The product's unit weight comes with the account's lines into the header's total weight.
    ASSERT_GE(cn().Execute(QStringLiteral("UPDATE Produto SET PesoUnidProduto = 0.25 WHERE RefProduto = 'CAF001'")), 1);
    f->SeleccionaMesa(botaoMesa(QStringLiteral("3")));
    ASSERT_EQ(f->ObjMesas.MesaActual(), QStringLiteral("M03"));
    const short cafe = teclaProduto(QStringLiteral("Café"));
    ASSERT_GE(cafe, 0);
    for (int i = 0; i < 2; ++i) f->TeclaProduto(cafe, f->ObjGerePagProduto->BotaoTag(cafe).toLong());
    ASSERT_EQ(f->LerTotal(0), Currency::fromText(QStringLiteral("1.60")));
    ASSERT_TRUE(f->Botao[2]->isEnabled());

    f->lblTotal->click();

    const db::Recordset d = cn().Query(QStringLiteral("SELECT * FROM " KV_VENDAS_DEMO));
    ASSERT_EQ(d.RecordCount(), 1) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(d.Cur("TotDoc"), Currency::fromText(QStringLiteral("1.60")));
    EXPECT_EQ(d.Long("Facturado"), 1);
    EXPECT_EQ(d.Cur("PesoTotDoc"), Currency::fromText(QStringLiteral("0.5")));
    EXPECT_FALSE(d.Text("SAFT_Assinatura").isEmpty());
    EXPECT_EQ(cn().Query(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento IN (SELECT IdDocumento FROM " KV_VENDAS_DEMO ")")).Text(0), QStringLiteral("2"));
    EXPECT_EQ(cn().Query(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha")).Text(0), QStringLiteral("0"));
    EXPECT_EQ(impressoes_, QStringList{QStringLiteral("IdDocumento = %1").arg(d.Long("IdDocumento"))});
    EXPECT_EQ(f->fecho().mUltimoIdDocumento, d.Long("IdDocumento"));
    EXPECT_EQ(f->GridPag->rowCount(), 0);
    EXPECT_TRUE(f->LerTotal(0).isZero());
    EXPECT_FALSE(f->Botao[2]->isEnabled());
    kvtest::gravaEcra(f.get(), "fecho-conta-total");

    // "Print the last document" asks, then prints that sale again.
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(6);
    f->ExecutaComandoMenu(QStringLiteral("IMPTAL"));
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QStringLiteral("Imprimir último documento registado")});
    EXPECT_EQ(impressoes_, QStringList(2, QStringLiteral("IdDocumento = %1").arg(d.Long("IdDocumento"))));
}

// The Pay key opens the payment screen on the account. Cancelled, nothing is written and the
// account stays open; confirmed with cash above the total, the sale is stored and signed, the
// account settled and the change given back in the till.
TEST_P(FechoContaEcra, TeclaPagarComEcraDePagamento)
{
    // The simplified invoice posts to the customer's account, its payment to the till.
    exec("UPDATE TipoDocumento SET TipoCCDoc = 3 WHERE CodTipoDoc = 'FS'");
    cafes("3", 2);
    ASSERT_EQ(f->LerTotal(0), Currency::fromText(QStringLiteral("1.60")));
    ecraPagamento([](frmTroco& t) {
        EXPECT_EQ(t.EcrValor[0]->valor(), Currency::fromText(QStringLiteral("1.60")));
        EXPECT_EQ(t.MesaCod, QStringLiteral("M03"));
        QTest::mouseClick(t.Botao[1], Qt::LeftButton);
    });
    f->Botao[2]->click();
    EXPECT_EQ(vezesTroco_, 1);
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM " KV_VENDAS_DEMO)), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M03'")), 2);
    EXPECT_EQ(f->LerTotal(0), Currency::fromText(QStringLiteral("1.60")));
    EXPECT_TRUE(f->Botao[2]->isEnabled());
    EXPECT_TRUE(impressoes_.isEmpty());

    ecraPagamento([](frmTroco& t) {
        t.EcrValor[1]->clear();
        t.EcrValor[1]->setFocus();
        QTest::keyClicks(t.EcrValor[1], QStringLiteral("5"));
        QTest::mouseClick(t.btMais, Qt::LeftButton);
        EXPECT_EQ(t.EcrValor[2]->valor(), Currency::fromText(QStringLiteral("3.40"))) << "the change shown";
        kvtest::gravaEcra(&t, "fecho-conta-pagamento-troco");
        QTest::mouseClick(t.Botao[0], Qt::LeftButton);
    });
    f->Botao[2]->click();
    EXPECT_EQ(vezesTroco_, 2);
    const db::Recordset d = cn().Query(QStringLiteral("SELECT * FROM " KV_VENDAS_DEMO));
    ASSERT_EQ(d.RecordCount(), 1) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(d.Cur("TotDoc"), Currency::fromText(QStringLiteral("1.60")));
    EXPECT_EQ(d.Long("Facturado"), 1);
    EXPECT_FALSE(d.Text("SAFT_Assinatura").isEmpty());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento IN (SELECT IdDocumento FROM " KV_VENDAS_DEMO ")")), 2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha")), 0);
    const db::Recordset m = cn().Query(QStringLiteral("SELECT * FROM MovimentoContaB"));
    ASSERT_EQ(m.RecordCount(), 1);
    EXPECT_EQ(m.Cur("DebMovConta"), Currency::fromText(QStringLiteral("1.60")));
    EXPECT_EQ(m.Cur("TrocoMov"), Currency::fromText(QStringLiteral("3.40")));
    EXPECT_EQ(m.Cur("TotalMov"), Currency(5));
    EXPECT_EQ(f->fecho().mUltimoIdDocumento, d.Long("IdDocumento"));
    EXPECT_TRUE(f->LerTotal(0).isZero());
    EXPECT_FALSE(f->Botao[2]->isEnabled());
    kvtest::gravaEcra(f.get(), "fecho-conta-pagar");
}

// The table bill and the remote pay command of a hand-held terminal run the direct checkout:
// the bill is stored with the table-bill type and the lines stay on the table tied to it;
// the remote pay settles the account without the payment screen.
TEST_P(FechoContaEcra, ContaDaMesaEPagamentoRemoto)
{
    cafes("4", 3);
    std::vector<qint32> impressas;
    f->ImpressaoConta = [&](qint32 documento, Currency, bool, bool) { impressas.push_back(documento); };
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(6);
    f->PressBotao(6);
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QStringLiteral("Confirma a emissão da Conta?")});
    clsPostoVenda& p = clsVunkeCfg::instancia().CfgPosto();
    const qint32 conta = p.ContaID(sessao().SessaoData);
    ASSERT_GT(conta, 0);
    const db::Recordset b = cn().Query(QStringLiteral("SELECT * FROM " KV_VENDAS_DEMO));
    ASSERT_EQ(b.RecordCount(), 1) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(b.Long("IdTipoDoc"), conta);
    EXPECT_EQ(b.Cur("TotDoc"), Currency::fromText(QStringLiteral("2.40")));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M04' AND IdDocumento = %1").arg(b.Long("IdDocumento"))), 3);
    EXPECT_EQ(f->fecho().mUltimoIdDocumento, 0) << "a bill is not the last sale";
    EXPECT_EQ(impressas, std::vector<qint32>{qint32(b.Long("IdDocumento"))}) << "the bill printed by the bill key";

    f->PressBotao(1); // back to the tables: the terminal's command opens the table itself
    p.setCodServer("S1");
    f->LigarReceptor();
    exec("INSERT INTO MsgCmdQRT (TipoMsg, MesaMsg, UserMsg, PdaMsg, ServerMsg, StatusMsg) VALUES (1, 'M04', 'DEMO', 3, 'S1', 0)");
    kvtest::dialogs().clear();
    f->ProcessaComandosRemotos();
    f->Tm_Pda.stop();
    EXPECT_EQ(vezesTroco_, 0) << "no payment screen for a terminal";
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MsgCmdQRT")), 0);
    const db::Recordset v = cn().Query(QStringLiteral("SELECT * FROM " KV_VENDAS_DEMO " AND IdTipoDoc <> %1").arg(conta));
    ASSERT_EQ(v.RecordCount(), 1) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(v.Cur("TotDoc"), Currency::fromText(QStringLiteral("2.40")));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M04'")), 0);
    kvtest::gravaEcra(f.get(), "fecho-conta-remoto");
}

// The NIF key: the customer's NIF on the NIF pad, then the direct checkout for that customer
// and the amount the pad shows handed over. A cancelled pad writes nothing.
TEST_P(FechoContaEcra, TeclaNIFVendeAoContribuinte)
{
    // Table 7 gets a fixed customer; the tables are read again with the station's settings.
    const int cliente = contar(QStringLiteral("SELECT MIN(IdEntidade) FROM Cliente"));
    ASSERT_GT(cliente, 0);
    cn().Execute(QStringLiteral("UPDATE Mesa SET IdEntidade = %1 WHERE CodMesa = 'M07'").arg(cliente));
    f->ConfiguraPosto();
    // Set after the station's settings were read; the key shows once the screen is laid out again.
    clsVunkeCfg::instancia().CfgPosto().setNIFDirecto(true);
    f->DesenhaEcra();
    cafes("5", 2);
    kvtest::gravaEcra(f.get(), "fecho-conta-tecla-nif");
    bool confirma = false;
    int vezes = 0;
    kvtest::servicos().janela = [&](QObject& j) {
        auto* n = qobject_cast<FrmNumNIF*>(&j);
        if (!n) return int(QDialog::Rejected);
        ++vezes;
        n->show();
        EXPECT_EQ(n->ValorPagar, Currency::fromText(QStringLiteral("1.60")));
        n->TxtNIF->setText(QStringLiteral("123456789"));
        if (!confirma) {
            n->PressExit();
            return n->result();
        }
        kvtest::gravaEcra(n, "fecho-conta-nif");
        n->Registar();
        return n->result();
    };
    ASSERT_TRUE(f->lblNIF->isVisible());
    f->lblNIF->click();
    EXPECT_EQ(vezes, 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM " KV_VENDAS_DEMO)), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M05'")), 2);

    confirma = true;
    f->lblNIF->click();
    EXPECT_EQ(vezes, 2);
    const db::Recordset d = cn().Query(QStringLiteral("SELECT * FROM " KV_VENDAS_DEMO));
    ASSERT_EQ(d.RecordCount(), 1) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(d.Text("NContribuinteCliente"), QStringLiteral("123456789"));
    EXPECT_EQ(d.Cur("TotDoc"), Currency::fromText(QStringLiteral("1.60")));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha")), 0);

    // An empty account does nothing and says nothing.
    kvtest::dialogs().clear();
    f->SeleccionaMesa(botaoMesa(QStringLiteral("6")));
    f->lblNIF->click();
    EXPECT_EQ(vezes, 2);
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty());

    // A table with a fixed customer is billed to that customer only: no pad.
    cafes("7", 1);
    f->lblNIF->click();
    EXPECT_EQ(vezes, 2);
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QStringLiteral("Mesa associada a um cliente fixo.")});
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM " KV_VENDAS_DEMO)), 1);
}

// A coffee sold with the Total key on the demo station as it comes (its own printing): the
// drawer opens and the ticket prints, each a job of the ticket printer's folder, the ticket
// ending with the certification phrase; the table's key shows its new total at once.
TEST_P(FechoContaEcra, CafeDoDemoAbreAGavetaEImprimeOTalao)
{
    f->fecho().imprime = f->fecho().impressaoDoPrograma();
    config::empresa().setCertificadoMapa(QStringLiteral("Processado por programa certificado no.0000/AT"));
    cafes("3", 1);
    f->PressBotao(1);
    const short mesa = botaoMesa(QStringLiteral("3"));
    ASSERT_GE(mesa, 0);
    ASSERT_TRUE(f->frBaseMesa->etiqueta(mesa));
    EXPECT_DOUBLE_EQ(f->frBaseMesa->etiqueta(mesa)->valor(), 0.8);
    f->SeleccionaMesa(mesa);
    const QString talao = ImpressorasDemo::PastaTalao(pasta);
    kvtest::limpaTrabalhos(talao);

    f->lblTotal->click();

    config::empresa().setCertificadoMapa(QString());
    ASSERT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM " KV_VENDAS_DEMO)), 1) << kvtest::dialogs().messages().join(u'|').toStdString();
    ASSERT_EQ(kvtest::ficheirosTrabalhos(talao).size(), 2) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(kvtest::trabalhos(talao).count(QByteArray("\x1bp\x00\x19\xfa", 5)), 1) << "the drawer's pulse";
    const QByteArray bilhete = kvtest::ultimoTrabalho(talao);
    EXPECT_TRUE(bilhete.contains("Caf\xe9 expresso")) << bilhete.toStdString();
    EXPECT_TRUE(bilhete.contains("-Proc. programa certificado no.0000/AT")) << bilhete.toStdString();
    EXPECT_DOUBLE_EQ(f->frBaseMesa->etiqueta(mesa)->valor(), 0) << "the table's total right after the sale";
}

// «Outros Dados» typed and confirmed, then «Documento» › «Fatura-Recibo»: the sale stores
// the internal reference the operator typed.
TEST_P(FechoContaEcra, OutrosDadosFicamAoMudarODocumento)
{
    cafes("3", 1);
    kvtest::servicos().janela = [&](QObject& j) {
        if (auto* o = qobject_cast<frmOutros*>(&j)) {
            o->EcrTxt[1]->setText(QStringLiteral("Encomenda 4471"));
            o->Confirmar();
            return o->result();
        }
        if (auto* d = qobject_cast<frmSelecionaDoc*>(&j)) {
            d->Escolhe(2);
            d->Confirma();
            return int(QDialog::Accepted);
        }
        auto* t = qobject_cast<frmTroco*>(&j);
        if (!t) return int(QDialog::Rejected);
        t->show();
        EXPECT_TRUE(QTest::qWaitFor([t] { return t->frDados->isVisible(); }, 5000));
        QTest::mouseClick(t->btOutros, Qt::LeftButton);
        t->PressBotao(3);
        EXPECT_EQ(t->Numeracao().IdTipoDoc(), clsVunkeCfg::instancia().CfgPosto().TipoDocID(2));
        QTest::mouseClick(t->Botao[0], Qt::LeftButton);
        return t->result();
    };
    f->Botao[2]->click();
    const db::Recordset d = cn().Query(QStringLiteral("SELECT RefIntDocumento FROM " KV_VENDAS_DEMO " AND IdTipoDoc = (SELECT IdTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'FR')"));
    ASSERT_EQ(d.RecordCount(), 1) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(d.Text("RefIntDocumento"), QStringLiteral("Encomenda 4471"));
    frmOutros::instancia().ObjOutros = nullptr;
}

// The payment screen's «Desconto %» over generated keys (digits and the decimal key) in the
// company's percentage formats: the pad shows what the field takes, the field what the sale
// stores on every line, and a key the format cannot hold is refused and told. The first
// cases are the faults once found: 12,5 and 0,4 on the demo's "#0" stored 13 % and nothing.
TEST_P(FechoContaEcra, DescontoNoPagamentoEOQueOPadMostra)
{
    struct Caso {
        QString formato, teclas, mostra; // mostra: what a fixed case's pad shows
    };
    std::vector<Caso> casos = {{QStringLiteral("#0"), QStringLiteral("12.5"), QStringLiteral("12")},
                               {QStringLiteral("#0"), QStringLiteral("0.4"), QStringLiteral("0")},
                               {QStringLiteral("0.0"), QStringLiteral("7.25"), QStringLiteral("7,2")}};
    QRandomGenerator gera(20270104);
    const QString formatos[] = {QStringLiteral("#0"), QStringLiteral("0.0"), QStringLiteral("0.00")};
    // Two whole digits at most (a discount under 100 %), decimals up to three, now and then a
    // second decimal key.
    const auto digito = [&gera] { return QChar(u'0' + gera.bounded(10)); };
    while (casos.size() < 14) {
        QString t(digito());
        if (gera.bounded(2)) t += digito();
        if (gera.bounded(3)) {
            t += u'.';
            for (int i = 0, n = gera.bounded(4); i < n; ++i) t += digito();
            if (gera.bounded(4) == 0) t += u'.' + QString(digito());
        }
        casos.push_back({formatos[gera.bounded(3)], t, QString()});
    }
    int vendas = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.formato + u' ' + c.teclas).toStdString());
        config::configBase().PercentagemFormato = c.formato;
        cafes("3", 2);
        QString mostrado, visor;
        bool recusado = false;
        kvtest::servicos().janela = [&](QObject& j) {
            if (auto* pad = qobject_cast<FrmQtNumero*>(&j)) {
                kvtest::dialogs().clear();
                for (const QChar k : c.teclas) pad->Tecla(k == u'.' ? 10 : k.digitValue());
                mostrado = pad->EcrValor->TextoValor();
                recusado = !kvtest::dialogs().messages().isEmpty();
                pad->Tecla(12);
                return int(QDialog::Accepted);
            }
            auto* t = qobject_cast<frmTroco*>(&j);
            if (!t) return int(QDialog::Rejected);
            t->show();
            EXPECT_TRUE(QTest::qWaitFor([t] { return t->frDados->isVisible(); }, 5000));
            QTest::mouseClick(t->BtDesconto[0], Qt::LeftButton);
            visor = t->VisorPDesc->TextoValor();
            QTest::mouseClick(t->Botao[0], Qt::LeftButton);
            return t->result();
        };
        f->Botao[2]->click();
        const Currency pad = Currency::fromText(QString(mostrado).remove(u'.').replace(u',', u'.'));
        if (!c.mostra.isEmpty()) {
            EXPECT_EQ(mostrado, c.mostra);
            EXPECT_TRUE(recusado);
        }
        EXPECT_EQ(visor, mostrado) << "the payment screen shows what the pad showed";
        // No more decimals than the format holds; nothing lost without a word (a second
        // decimal key is no figure, and passed over).
        const int casas = DV2004RotinasBase::NumeroCasasDecimais(c.formato);
        const qsizetype virgula = mostrado.indexOf(u',');
        EXPECT_LE(virgula < 0 ? 0 : mostrado.size() - virgula - 1, casas);
        QString escrito = c.teclas;
        if (const qsizetype p = escrito.indexOf(u'.'); p >= 0) escrito = escrito.left(p + 1) + escrito.mid(p + 1).remove(u'.');
        if (!recusado) { EXPECT_EQ(pad, DV2004RotinasBase::TextoParaMoeda(escrito)) << "changed without a word"; }
        ASSERT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM " KV_VENDAS_DEMO)), ++vendas) << kvtest::dialogs().messages().join(u'|').toStdString();
        const db::Recordset l = cn().Query(QStringLiteral("SELECT Desc1LinhaDoc FROM LinhaDocumento WHERE IdDocumento = ?"),
                                           {qlonglong(f->fecho().mUltimoIdDocumento)});
        ASSERT_EQ(l.RecordCount(), 2);
        for (db::Recordset r = l; !r.Eof(); r.MoveNext()) {
            EXPECT_EQ(r.Cur("Desc1LinhaDoc"), pad) << "shown " << mostrado.toStdString();
        }
    }
}

KV_ON_BOTH_ENGINES(FechoContaEcra);

} // namespace
