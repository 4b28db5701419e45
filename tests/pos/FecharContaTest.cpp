#include "VendaDb.h"
#include "base/ValoresPrograma.h"
#include "config/clsVunkeCfg.h"
#include "db/Recordset.h"
#include "documents/TextoQRCode.h"
#include "pos/ContaMesa.h"
#include "pos/FechoConta.h"
#include "pos/OperacoesConta.h"
#include "pos/till/FechoCaixa.h"
#include "pos/clsMesas.h"
#include "print/ImpressorasDemo.h"
#include "print/RotinasImpressao.h"
#include "support/RecordingDialogs.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <map>

namespace {

Currency eur(const char* t) { return Currency::fromText(QString::fromLatin1(t)); }

// The checkout of an open account from the sale screen's account to the stored, signed sale:
// two coffees with 10 % off (13 %), a wine (23 %), cheese by weight (6 %) and a breakfast
// menu made of a coffee and a croissant (23 %), 24.76 in all, paid in cash with 50.
class FecharContaTest : public kvtest::VendaDb {
protected:
    void SetUp() override
    {
        VendaDb::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        kvtest::dialogs().clear();
        insere(QStringLiteral("Mesa"), QStringLiteral("IdMesa"), {{QStringLiteral("CodMesa"), QStringLiteral("M1")}, {QStringLiteral("DescMesa"), QStringLiteral("Mesa 1")}});
        clsMesas::Registo registo;
        registo.codigo = QStringLiteral("M1");
        registo.nome = QStringLiteral("Mesa 1");
        registo.grupo = QStringLiteral("Sala");
        mesas_.RegistaMesa(registo);
        mesas_.setIndiceActual(1);
        // The price charged and the table price before the line's discount.
        struct L { const char* ref; const char* qt; const char* preco; const char* tabela; const char* desc; const char* taxa; };
        for (const L& l : {L{"CAF", "2", "0.72", "0.80", "10", "13"}, L{"VIN", "1", "12.30", "12.30", "0", "23"},
                           L{"QJ", "0.345", "18.90", "18.90", "0", "6"}, L{"MENU", "1", "4.50", "4.50", "0", "23"}}) {
            ContaMesa::LinhaPedido p;
            p.conta = QStringLiteral("M1");
            p.referencia = p.descricao = QString::fromLatin1(l.ref);
            p.quantidade = eur(l.qt);
            p.preco = eur(l.preco);
            p.precoTabela = eur(l.tabela);
            p.desconto = eur(l.desc);
            p.taxaIva = eur(l.taxa);
            ASSERT_GT(ContaMesa::InserirLinhaPedido(cn(), p, false, QStringLiteral("ANA")), 0);
        }
        // Made after the fixture's signing keys: its signer takes them when created.
        fecho_ = std::make_unique<FechoConta>();
        estacao_ = posto(cn());
        clsPostoVenda& pv = estacao_->posto;
        pv.setEntidadeCodigo(QStringLiteral("CF"));
        pv.setTipoDocID(0, tipo_);
        pv.setPagamentoCod(0, QStringLiteral("NUM"));
        pv.setPagamentoDesc(0, QStringLiteral("Numerário"));
        fecho_->mAdoPosto = &cn();
        fecho_->posto = &pv;
        fecho_->sessao = &sessao_;
        fecho_->mesas = &mesas_;
        fecho_->cfg = &cfg_;
        fecho_->venda.mAdoPosto = &cn();
        fecho_->venda.posto = &pv;
        fecho_->venda.sessao = &sessao_;
        fecho_->docEmUso.setCodigoUtilizador(QStringLiteral("ANA"));
        fecho_->lerTotal = [this] { return total_; };
        // Printing to memory: what was printed, and whether the sale was already committed
        // (seen from another connection) when it printed.
        fecho_->imprime = [this](const Cls2004Numeracao&, const QString& filtro, const QString& modelo, const QString&, const QString&, bool) {
            impressoes_ << filtro;
            db::Connection outra;
            EXPECT_TRUE(outra.Open(connectionString()));
            gravadoAoImprimir_ = outra.Query(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE Facturado = 1")).Text(0) == u"1";
            (void)modelo;
            return imprimeOk_;
        };
        ASSERT_TRUE(fecho_->CarregaClientePosto());
    }

    // The payment screen, confirmed in cash: 50 handed over, the change given back.
    void pagaEmDinheiro(Currency entregue)
    {
        fecho_->mostraTroco = [this, entregue](TrocoEntrada& e, TrocoResultado& r) {
            EXPECT_EQ(e.MesaCod, QStringLiteral("M1"));
            EXPECT_EQ(Currency::fromDouble(e.myTotDocEuro), total_);
            EXPECT_EQ(e.Cliente.mIdEntidade(), cliente_);
            e.ObjMPag->AddPag(numerario_, QStringLiteral("NUM"), QStringLiteral("Numerário"), total_, entregue - total_);
            r.bOk = true;
            r.imprimir = true;
            r.ValorPagar = total_;
            r.ValorEntregue = entregue;
            r.ValorTroco = entregue - total_;
            r.Cliente.CopiarDe(e.Cliente);
        };
    }

    double stock(qint32 p) { return numero(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(p)); }

    clsMesas mesas_;
    clsVunkeCfg cfg_;
    std::unique_ptr<FechoConta> fecho_;
    std::unique_ptr<Posto> estacao_;
    Currency total_ = eur("24.76");
    QStringList impressoes_;
    bool gravadoAoImprimir_ = false;
    bool imprimeOk_ = true;
};

TEST_P(FecharContaTest, ContaPagaEmDinheiroComTrocoFicaVendaAssinadaComStockContaCorrenteETesouraria)
{
    pagaEmDinheiro(eur("50"));
    ASSERT_TRUE(fecho_->FecharConta(false, true, QString(), false, Currency(-1))) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join(u'|').toStdString();
    const qint32 id = fecho_->venda.mIdDocumento;
    const db::Recordset d = cn().Query(QStringLiteral("SELECT * FROM Documento WHERE IdDocumento = %1").arg(id));
    ASSERT_EQ(d.RecordCount(), 1);
    EXPECT_EQ(d.Cur("TotDoc"), total_);
    EXPECT_EQ(d.Cur("TotIli") - d.Cur("TotDesc") + d.Cur("TotIva"), total_);
    EXPECT_EQ(d.Long("IdEntidade"), cliente_);
    EXPECT_EQ(d.Text("NomeCliente"), QStringLiteral("Consumidor final"));
    EXPECT_EQ(d.Long("Facturado"), 1);
    // The VAT summary by ascending rate is the sum of the lines of each rate.
    QStringList taxas;
    for (int g = 1; g <= 4; ++g) {
        const Currency taxa = d.Cur(QStringLiteral("Iva%1").arg(g));
        taxas << taxa.toString();
        const db::Recordset s = cn().Query(QStringLiteral("SELECT SUM(LiquidoLinhaDoc) AS Base, SUM(TotIvaLinhaDoc) AS Iva FROM LinhaDocumento "
                                                          "WHERE IdDocumento = %1 AND IvaLinhaDoc = %2").arg(id).arg(taxa.toString()));
        EXPECT_EQ(d.Cur(QStringLiteral("IncIva%1").arg(g)), s.Cur(QStringLiteral("Base"))) << g;
        EXPECT_EQ(d.Cur(QStringLiteral("ValIva%1").arg(g)), s.Cur(QStringLiteral("Iva"))) << g;
    }
    EXPECT_EQ(taxas, (QStringList{QStringLiteral("6"), QStringLiteral("13"), QStringLiteral("23"), QStringLiteral("-1")}));
    // Lines: the discount, the weighed quantity and the composite as sold.
    const db::Recordset l = cn().Query(QStringLiteral("SELECT * FROM LinhaDocumento WHERE IdDocumento = %1 ORDER BY NumLinhaDoc").arg(id));
    ASSERT_EQ(l.RecordCount(), 4);
    EXPECT_EQ(l.Cur("Desc1LinhaDoc"), eur("10"));
    EXPECT_EQ(l.Cur("PVPLinhadoc"), eur("0.8"));
    EXPECT_TRUE(l.Text("ObsLinhaDoc").endsWith(QStringLiteral("(ANA)"))) << l.Text("ObsLinhaDoc").toStdString();
    EXPECT_EQ(numero(QStringLiteral("SELECT QuantLinhaDoc FROM LinhaDocumento WHERE IdDocumento = %1 AND RefProduto = 'QJ'").arg(id)), 0.345);
    // Stock: the menu takes its coffee and croissant out; the cheese by its weight.
    EXPECT_DOUBLE_EQ(stock(cafe_), 97);
    EXPECT_DOUBLE_EQ(stock(croissant_), 99);
    EXPECT_DOUBLE_EQ(stock(vinho_), 99);
    EXPECT_DOUBLE_EQ(stock(queijo_), 100 - 0.345);
    // The customer's entry is settled at once; the till keeps the total and gives the change.
    const db::Recordset cc = cn().Query(QStringLiteral("SELECT * FROM CCorrente WHERE IdDocumento = %1").arg(id));
    ASSERT_EQ(cc.RecordCount(), 1);
    EXPECT_EQ(cc.Long("SituacaoCC"), 2);
    EXPECT_EQ(cc.Cur("ValorDebCC"), total_);
    const db::Recordset t = cn().Query(QStringLiteral("SELECT * FROM MovimentoContaB WHERE IdMovCC = %1").arg(cc.Long("IdCC")));
    ASSERT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.Cur("DebMovConta"), total_);
    EXPECT_EQ(t.Cur("TrocoMov"), eur("25.24"));
    EXPECT_EQ(t.Cur("TotalMov"), eur("50"));
    EXPECT_EQ(t.Long("IdSessao"), sessaoId_);
    EXPECT_EQ(t.Text("NumDocInterno"), QStringLiteral("NUMN.000001"));
    EXPECT_EQ(numero(QStringLiteral("SELECT DebitoSessao FROM Sessao WHERE IdSessao = %1").arg(sessaoId_)), 24.76);
    // The account is empty; the sale printed once, after its commit; it is the last sale.
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha")), QStringLiteral("0"));
    EXPECT_EQ(impressoes_, QStringList{QStringLiteral("IdDocumento = %1").arg(id)});
    EXPECT_TRUE(gravadoAoImprimir_);
    EXPECT_EQ(fecho_->mUltimoIdDocumento, id);
    QString erro;
    EXPECT_TRUE(kvtest::verificaComOpenssl(chaves_->path(), textoGuardado(id), d.Text("SAFT_Assinatura"), &erro)) << erro.toStdString();
}

TEST_P(FecharContaTest, FalhaDeImpressaoNaoDesfazAVendaEAvisaOOperador)
{
    imprimeOk_ = false;
    pagaEmDinheiro(eur("30"));
    ASSERT_TRUE(fecho_->FecharConta(false, true, QString(), false, Currency(-1)));
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QStringLiteral("DOCUMENTO GRAVADO, MAS NÃO FOI IMPRESSO. PODE IMPRIMI-LO DE NOVO.")});
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE Facturado = 1")), QStringLiteral("1"));
    EXPECT_EQ(fecho_->mUltimoIdDocumento, fecho_->venda.mIdDocumento);
}

TEST_P(FecharContaTest, RecusasAntesDaGravacaoNaoEscrevemNada)
{
    struct Caso { const char* nome; std::function<bool()> corre; QString mensagem; };
    const Caso casos[] = {
        // Cancelled payment screen: nothing shown, nothing written.
        {"cancelado", [&] { fecho_->mostraTroco = [](TrocoEntrada&, TrocoResultado& r) { r.bOk = false; }; return fecho_->FecharConta(false, true, {}, false, Currency(-1)); }, {}},
        // NIF pad amount one cent short of the total.
        {"valor", [&] { return fecho_->FecharConta(false, false, QStringLiteral("123456789"), true, eur("24.75")); },
         QStringLiteral("VALOR RECEBIDO INVÁLIDO! TEM DE REFAZER O TALÃO.")},
        // Partial payment of a credit account.
        {"parcial", [&] {
             mesas_.setMesaCredito(true);
             fecho_->mostraTroco = [](TrocoEntrada&, TrocoResultado& r) { r.bOk = true; r.bPagParcial = true; };
             const bool r = fecho_->FecharConta(false, true, {}, false, Currency(-1));
             mesas_.setMesaCredito(false);
             return r;
         }, QStringLiteral("Documento parcial como crédito não é permitido...")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        kvtest::dialogs().clear();
        EXPECT_FALSE(c.corre());
        EXPECT_EQ(kvtest::dialogs().messages(), c.mensagem.isEmpty() ? QStringList{} : QStringList{c.mensagem});
        EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM Documento")), QStringLiteral("0"));
        EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha")), QStringLiteral("4"));
        EXPECT_EQ(numUltDoc(tipo_), 0);
    }
    EXPECT_TRUE(impressoes_.isEmpty());
}

// The table bill: written without payment screen, drawer or print, the account kept and each
// of its lines tied to the bill's line; the sale that pays the account later takes the bill's
// lines as its origin.
TEST_P(FecharContaTest, ContaEmitidaFicaNaMesaEAVendaDepoisProcessaAsSuasLinhas)
{
    const qint32 cm = tipoSaft(34, QStringLiteral("AAJFJ4VH"), {{QStringLiteral("CodTipoDoc"), QStringLiteral("CM")}, {QStringLiteral("StSerieTipoDoc"), 1}});
    validaSerie(cm);
    estacao_->posto.setTipoDocID(11, cm);
    ASSERT_TRUE(fecho_->FecharConta(true, false, QString(), false, Currency(-1))) << kvtest::dialogs().messages().join(u'|').toStdString();
    const qint32 conta = fecho_->venda.mIdDocumento;
    EXPECT_TRUE(impressoes_.isEmpty());
    EXPECT_EQ(fecho_->mUltimoIdDocumento, 0);
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha M INNER JOIN LinhaDocumento L ON L.IdLinhaDoc = M.IdLinhaDoc "
                                    "WHERE M.IdDocumento = %1 AND L.IdDocumento = %1").arg(conta)),
              QStringLiteral("4"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = %1 AND IdLinOrigem <> 0").arg(conta)), QStringLiteral("0"));
    // A second bill finds nothing left to issue.
    kvtest::dialogs().clear();
    EXPECT_FALSE(fecho_->FecharConta(true, false, QString(), false, Currency(-1)));
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QStringLiteral("TALÃO SEM LINHAS PARA REGISTAR")});

    pagaEmDinheiro(eur("50"));
    kvtest::dialogs().clear();
    ASSERT_TRUE(fecho_->FecharConta(false, true, QString(), false, Currency(-1))) << kvtest::dialogs().messages().join(u'|').toStdString();
    const qint32 venda = fecho_->venda.mIdDocumento;
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = %1 AND IdDocOrigem = %2 AND LinProcOrigem = 1")
                         .arg(venda).arg(conta)),
              QStringLiteral("4"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha")), QStringLiteral("0"));
}

// The sale keeps the ATCUD its signature gave it (series validation code, "-", number); the
// demo's ticket prints it on its own line above the QR code, whose text carries it in field H.
TEST_P(FecharContaTest, TalaoImprimeOATCUDGuardadoComAVendaEOQRCodeLevaONoCampoH)
{
    ASSERT_TRUE(ImpressorasDemo::Escrever(folder()));
    Brel2004Rotinas::setPastaImpressao(folder());
    const auto repoe = qScopeGuard([] { Brel2004Rotinas::setPastaImpressao({}); });
    fecho_->imprime = [](const Cls2004Numeracao& t, const QString& filtro, const QString&, const QString&, const QString& grupo, bool) {
        Brel2004Rotinas::ImprimirDocumentoDOS(t, filtro, QStringLiteral("DOSFS"), QStringLiteral("TALAO80"), false, grupo, Currency(), true, true);
        return true;
    };
    pagaEmDinheiro(eur("50"));
    ASSERT_TRUE(fecho_->FecharConta(false, true, QString(), false, Currency(-1))) << kvtest::dialogs().messages().join(u'|').toStdString();
    const qint32 id = fecho_->venda.mIdDocumento;
    const QString atcud = coluna(QStringLiteral("SELECT ATCUD FROM Documento WHERE IdDocumento = %1").arg(id));
    EXPECT_EQ(atcud, QStringLiteral("AAJFJ4VH-1"));
    EXPECT_TRUE(DV2004RotinasBase::TextoQRCodeDocumento(id, cn()).contains(QStringLiteral("*H:AAJFJ4VH-1*")));
    QFile f(QDir(folder()).filePath(QStringLiteral("talao.prn")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << kvtest::dialogs().messages().join(u'|').toStdString();
    const QByteArray talao = f.readAll();
    EXPECT_TRUE(talao.contains("\x1b\x61\x01" "AAJFJ4VH-1\r\n\x1d(k")) << talao.toStdString();
    EXPECT_TRUE(talao.contains("*H:AAJFJ4VH-1*")) << talao.toStdString();
}

// A credit note written at the checkout: the sale's wine loaded back onto the account as a
// credit, refunded in cash. The till closing and the session summary count the refund.
TEST_P(FecharContaTest, NotaDeCreditoNaCaixaContaNoFechoENoResumoDaSessao)
{
    pagaEmDinheiro(eur("50"));
    ASSERT_TRUE(fecho_->FecharConta(false, true, QString(), false, Currency(-1))) << kvtest::dialogs().messages().join(u'|').toStdString();
    const qint32 venda = fecho_->venda.mIdDocumento;

    const qint32 nc = tipoSaft(4, QStringLiteral("AAJFJ4VH"),
                               {{QStringLiteral("CodTipoDoc"), QStringLiteral("NC")}, {QStringLiteral("StSerieTipoDoc"), 1},
                                {QStringLiteral("MovStockDoc"), 1}, {QStringLiteral("TipoMovDoc"), 2}, {QStringLiteral("TipoStockDoc"), 0},
                                {QStringLiteral("ActQuantDoc"), 1}, {QStringLiteral("TipoCCDoc"), 4}, {QStringLiteral("FazMovTesDoc"), 1},
                                {QStringLiteral("NDigNumDoc"), 6}});
    validaSerie(nc);
    estacao_->posto.setTipoDocID(3, nc);
    estacao_->posto.setTipoDocSel(3);
    // The wine of the sale back on the account, as the credit-note key loads it.
    for (const OperacoesConta::LinhaCredito& c : OperacoesConta::LinhasNotaCredito(cn(), venda)) {
        if (c.referencia != u"VIN") continue;
        ContaMesa::LinhaPedido l;
        l.conta = QStringLiteral("M1");
        l.referencia = c.referencia;
        l.descricao = c.descricao;
        l.quantidade = c.quantidade;
        l.preco = l.precoTabela = c.preco;
        l.ivaIncluido = c.ivaIncluido;
        l.taxaIva = c.taxaIva;
        l.idDoc = c.idDoc;
        l.idLinha = c.idLinha;
        ASSERT_GT(ContaMesa::InserirLinhaPedido(cn(), l, false, QStringLiteral("ANA")), 0);
    }
    mesas_.setMesaCredito(true);
    mesas_.setDocOrigem(venda);
    total_ = eur("12.30");
    fecho_->mostraTroco = [this](TrocoEntrada& e, TrocoResultado& r) {
        e.ObjMPag->AddPag(numerario_, QStringLiteral("NUM"), QStringLiteral("Numerário"), total_, Currency());
        r.bOk = true;
        r.iMotivoNC = 2;
        r.ValorPagar = r.ValorEntregue = total_;
        r.Cliente.CopiarDe(e.Cliente);
    };
    kvtest::dialogs().clear();
    ASSERT_TRUE(fecho_->FecharConta(false, true, QString(), false, Currency(-1))) << kvtest::dialogs().messages().join(u'|').toStdString();
    const qint32 credito = fecho_->venda.mIdDocumento;
    ASSERT_NE(credito, venda);
    EXPECT_EQ(coluna(QStringLiteral("SELECT IdTipoDoc FROM Documento WHERE IdDocumento = %1").arg(credito)), QString::number(nc));
    EXPECT_EQ(numero(QStringLiteral("SELECT TotDoc FROM Documento WHERE IdDocumento = %1").arg(credito)), 12.3);

    // The closing: the sale came in, the refund went out.
    const FechoCaixa::Totais t = FechoCaixa::CarregaTotais(cn(), caixa_, sessaoId_);
    EXPECT_EQ(t.entradas, eur("24.76"));
    EXPECT_EQ(t.saidas, eur("12.30"));
    EXPECT_EQ(t.saldo(), eur("12.46"));
    std::map<QString, Currency> tipos;
    for (const auto& x : FechoCaixa::TotaisPorTipo(cn(), sessaoId_)) tipos[x.codigo] = x.debito - x.credito;
    EXPECT_EQ(tipos, (std::map<QString, Currency>{{QStringLiteral("NUM"), eur("12.46")}}));

    // The session summary through the demo template.
    ASSERT_TRUE(ImpressorasDemo::Escrever(folder()));
    Brel2004Rotinas::setPastaImpressao(folder());
    const QString ligacao = DV2004RotinasBase::Valores().LigacaoPrincipal;
    DV2004RotinasBase::DefineLigacaoPrincipal(connectionString());
    const auto repoe = qScopeGuard([ligacao] {
        Brel2004Rotinas::setPastaImpressao({});
        DV2004RotinasBase::Valores().LigacaoPrincipal = ligacao;
    });
    Brel2004Rotinas::ImprimirMovimentosCaixa(QString(), sessaoId_, QStringLiteral("DOSRESUMO"), QStringLiteral("TALAO80"));
    QFile f(QDir(folder()).filePath(QStringLiteral("talao.prn")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << kvtest::dialogs().messages().join(u'|').toStdString();
    const QByteArray resumo = f.readAll();
    EXPECT_TRUE(resumo.contains("TOTAL" + QByteArray(32, ' ') + "12,46")) << resumo.toStdString();
    EXPECT_TRUE(resumo.contains("saldo" + QByteArray(20, ' ') + "12,46")) << resumo.toStdString();
}

KV_ON_BOTH_ENGINES(FecharContaTest);

} // namespace
