#include "VendaDb.h"
#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "base/DialogService.h"
#include "config/clsVunkeCfg.h"
#include "db/Lote.h"
#include "db/Recordset.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/TextoQRCode.h"
#include "pos/ContaMesa.h"
#include "pos/FechoConta.h"
#include "pos/OperacoesConta.h"
#include "pos/PorImprimir.h"
#include "pos/till/FechoCaixa.h"
#include "pos/clsMesas.h"
#include "posting/clsDocumento.h"
#include "platform/TextFile.h"
#include "print/ImpressorasDemo.h"
#include "support/EsperaSqlite.h"
#include "support/Falhas.h"
#include "support/Feito.h"
#include "support/Trabalhos.h"
#include "print/RotinasImpressao.h"
#include "print/SaidaRaw.h"
#include "support/EscutaLocal.h"
#include "support/Filho.h"
#include "support/OperadorServidor.h"
#include "support/RecordingDialogs.h"
#include "users/cls2004UserFact.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <functional>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTcpServer>
#include <sqlite3.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <iostream>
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
        mesaM1(mesas_);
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
        ligaFecho(*fecho_, *estacao_, mesas_, cfg_, QStringLiteral("CF"));
        fecho_->lerTotal = [this] { return total_; };
        // Printing to memory: what was printed, and whether the sale was already committed
        // (seen from another connection) when it printed.
        fecho_->imprime = [this](const Cls2004Numeracao&, const QString& filtro, const QString& modelo, const QString&, const QString&, bool) {
            impressoes_ << filtro;
            db::Connection outra;
            EXPECT_TRUE(outra.Open(connectionString()));
            gravadoAoImprimir_ = outra.Query(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE Facturado = 1")).Text(0) == u"1";
            (void)modelo;
            // Printed, its mark stored, as the text driver's first print stores it (not where
            // the printer's print control is off).
            if (imprimeOk_ && marcaAoImprimir_) { EXPECT_GE(outra.Execute(QStringLiteral("UPDATE Documento SET PrintDoc = 1 WHERE %1 AND PrintDoc = 0").arg(filtro)), 0); }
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

    // The demo's printers and the sale's ticket on the text driver, with this test's folder as
    // the sale point's (its notes there), the table emptied; put back when the guard ends.
    auto pastaDePosto()
    {
        EXPECT_TRUE(ImpressorasDemo::Escrever(folder()));
        Brel2004Rotinas::setPastaImpressao(folder());
        const QString pasta = DV2004RotinasBase::Valores().PastaPrograma;
        DV2004RotinasBase::Valores().PastaPrograma = folder();
        cn().Execute(QStringLiteral("DELETE FROM MesaPedidoLinha"));
        estacao_->posto.setTipoDocModelo(0, QStringLiteral("DOSFS"));
        estacao_->posto.setTipoDocImprimir(0, QStringLiteral("TALAO80"));
        return qScopeGuard([pasta] {
            Brel2004Rotinas::setPastaImpressao({});
            Brel2004Rotinas::Diario() = {};
            DV2004RotinasBase::Valores().PastaPrograma = pasta;
        });
    }

    // A coffee sold at table M1 and paid in cash, its ticket not printed (the till's print
    // answers false): its document.
    qint32 vendeSemTalao()
    {
        imprimeOk_ = false;
        kvtest::pede(cn(), QStringLiteral("M1"), "CAF", "1", "0.80", "13");
        total_ = eur("0.80");
        pagaEmDinheiro(eur("0.80"));
        EXPECT_TRUE(fecho_->FecharConta(false, true, QString(), false, Currency(-1)));
        return fecho_->venda.mIdDocumento;
    }

    // Document d printed on the demo's ticket printer through connection c, as a reprint from a
    // list is: what came out.
    QByteArray imprimeTalao(db::Connection& c, qint32 d)
    {
        Cls2004Numeracao tipo;
        tipo.setAdoNum(&c);
        EXPECT_TRUE(tipo.CarregaDocumento(coluna(QStringLiteral("SELECT IdTipoDoc FROM Documento WHERE IdDocumento = %1").arg(d)).toInt(), QString()));
        qint16 tipoImp = 1;
        QString mail, ficheiro;
        bool paginas = false;
        EXPECT_TRUE(kvtest::feito(Brel2004Rotinas::ImprimirDocumento(tipo, QStringLiteral("IdDocumento = %1").arg(d), tipoImp, QStringLiteral("IdDocumento"),
                                                                     QStringLiteral("DOSFS"), QStringLiteral("TALAO80"), false, QString(), QString(), -1, -1,
                                                                     mail, ficheiro, false, 0, Currency(), true, true, -1, paginas)));
        return kvtest::ultimoTrabalho(ImpressorasDemo::PastaTalao(folder()));
    }

    // The account entry cc printed as a receipt on the demo's receipt model by the sale point
    // whose notes are given: whether it printed, and its job (empty when none came out).
    std::pair<bool, QByteArray> imprimeRecibo(const QString& notas, qint32 cc)
    {
        PorImprimir::instalaDiario(notas);
        // Its print opens a connection of its own.
        const QString ligacao = DV2004RotinasBase::Valores().LigacaoPrincipal;
        DV2004RotinasBase::Valores().LigacaoPrincipal = connectionString();
        const auto repoe = qScopeGuard([ligacao] { DV2004RotinasBase::Valores().LigacaoPrincipal = ligacao; });
        Cls2004Numeracao tipo;
        tipo.setAdoNum(&cn());
        EXPECT_TRUE(tipo.CarregaDocumento(coluna(QStringLiteral("SELECT IdTipoDocCC FROM CCorrente WHERE IdCC = %1").arg(cc)).toInt(), QString()));
        QString impressora = QStringLiteral("DOSCCREC"), ficheiro;
        const QString pasta = ImpressorasDemo::PastaTalao(folder());
        const qsizetype antes = kvtest::ficheirosTrabalhos(pasta).size();
        const bool ok = bool(Brel2004Rotinas::ImprimirDocumentoCC(tipo, QStringLiteral("IdCC = %1").arg(cc), 1, QStringLiteral("IdCC"), QStringLiteral("DOSCCREC"),
                                                                  impressora, -1, -1, QString(), ficheiro, 0, 0));
        return {ok, kvtest::ficheirosTrabalhos(pasta).size() > antes ? kvtest::ultimoTrabalho(pasta) : QByteArray()};
    }

    // The notes of another sale point, in a folder of its own.
    QString notasDeOutroPosto()
    {
        EXPECT_TRUE(QDir(folder()).mkpath(QStringLiteral("B")));
        return QDir(folder()).filePath(QStringLiteral("B/PorImprimir.txt"));
    }

    // The printer definition in the sale point's folder sending to destino.
    void mudaDestino(const QString& definicao, const QString& destino)
    {
        QFile f(QDir(folder()).filePath(definicao + QStringLiteral(".txt")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QString d = QString::fromLatin1(f.readAll());
        ASSERT_TRUE(d.contains(QStringLiteral("PRINTER="))) << d.toStdString();
        d.replace(QRegularExpression(QStringLiteral("PRINTER=[^\r\n]*")), QStringLiteral("PRINTER=") + destino);
        ASSERT_TRUE(f.resize(0) && f.seek(0));
        f.write(d.toLatin1());
    }

    // The operator may issue credit notes until the guard ends.
    static auto direitoACredito()
    {
        auto g = qScopeGuard([antes = users::userFact().Propriedades] { users::userFact().Propriedades = antes; });
        users::userFact().Propriedades = QString(users::kDireitoNotaCredito - 1, '0') + "1" + QString(700, '0');
        return g;
    }
    // The fixture's account sold in cash, 50 handed over: the sale, 0 when it was not saved.
    qint32 vendeEmDinheiro()
    {
        pagaEmDinheiro(eur("50"));
        const bool gravada = fecho_->FecharConta(false, true, QString(), false, Currency(-1));
        EXPECT_TRUE(gravada) << kvtest::dialogs().messages().join(u'|').toStdString();
        return gravada ? fecho_->venda.mIdDocumento : 0;
    }

    // A wine and a coffee (13.10) alone on M1, sold in cash, on account (the type posts no
    // treasury movement: the customer owes it) or not: the sale, 0 when it was not saved.
    qint32 vendeVinhoECafe(bool aConta)
    {
        exec(QStringLiteral("UPDATE TipoDocumento SET TipoCCDoc = %1, FazMovTesDoc = %2 WHERE IdTipoDoc = %3").arg(aConta ? 1 : 3).arg(aConta ? 0 : 1).arg(tipo_));
        exec(QStringLiteral("DELETE FROM MesaPedidoLinha"));
        kvtest::pede(cn(), QStringLiteral("M1"), "VIN", "1", "12.30", "23");
        kvtest::pede(cn(), QStringLiteral("M1"), "CAF", "1", "0.80", "13");
        total_ = eur("13.10");
        return vendeEmDinheiro();
    }

    // A credit-note type of series A putting the stock back: with movimenta its payments are
    // its own treasury movements (a credit of the current account), else it posts none (as
    // the demo's NC).
    qint32 tipoNotaCredito(bool movimenta)
    {
        const qint32 nc = tipoSaft(4, QStringLiteral("AAJFJ4VH"),
                                   {{QStringLiteral("CodTipoDoc"), QStringLiteral("NC")}, {QStringLiteral("StSerieTipoDoc"), 1},
                                    {QStringLiteral("MovStockDoc"), 1}, {QStringLiteral("TipoMovDoc"), 2}, {QStringLiteral("TipoStockDoc"), 0},
                                    {QStringLiteral("ActQuantDoc"), 1}, {QStringLiteral("TipoCCDoc"), movimenta ? 4 : 2},
                                    {QStringLiteral("FazMovTesDoc"), movimenta ? 1 : 0}, {QStringLiteral("NDigNumDoc"), 6}});
        validaSerie(nc);
        estacao_->posto.setTipoDocID(3, nc);
        estacao_->posto.setTipoDocSel(3);
        return nc;
    }

    // The lines refs of sale venda loaded back onto M1 as credits, as «Importar p/ Nota Crédito»
    // loads them, and the account checked out as a credit note of total_, its payment screen
    // confirmed by kind tipo (code codigo): the credit note, 0 when it was not saved.
    qint32 creditaNaCaixa(qint32 venda, const QStringList& refs, qint32 tipo, const QString& codigo)
    {
        preparaCredito(venda, refs, tipo, codigo);
        kvtest::dialogs().clear();
        const bool gravada = fecho_->FecharConta(false, true, QString(), false, Currency(-1));
        EXPECT_TRUE(gravada) << kvtest::dialogs().messages().join(u'|').toStdString();
        return gravada ? fecho_->venda.mIdDocumento : 0;
    }
    // What creditaNaCaixa checks out: the credit lines on M1 and its payment screen.
    void preparaCredito(qint32 venda, const QStringList& refs, qint32 tipo, const QString& codigo)
    {
        for (const OperacoesConta::LinhaCredito& c : OperacoesConta::LinhasNotaCredito(cn(), venda)) {
            if (!refs.contains(c.referencia)) continue;
            EXPECT_GT(ContaMesa::InserirLinhaPedido(cn(), OperacoesConta::PedidoCredito(c, QStringLiteral("M1")), false, QStringLiteral("ANA")), 0);
        }
        mesas_.setMesaCredito(true);
        mesas_.setDocOrigem(venda);
        fecho_->mostraTroco = [this, tipo, codigo](TrocoEntrada& e, TrocoResultado& r) {
            e.ObjMPag->AddPag(tipo, codigo, codigo, total_, Currency());
            r.bOk = true;
            r.iMotivoNC = motivoNC_;
            r.ValorPagar = r.ValorEntregue = total_;
            r.Cliente.CopiarDe(e.Cliente);
        };
    }

    double stock(qint32 p) { return numero(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(p)); }

    // One coffee ordered on the table at connection c.
    void pedeCafe(db::Connection& c) { ASSERT_GT(kvtest::pede(c, QStringLiteral("M1"), "CAF", "1", "0.80", "13"), 0); }

    // The stored sale holds together: its total is its VAT summary's bases plus VAT and its
    // lines' net plus VAT, and its VAT total is the summary's.
    void vendaBate(qint32 id, Currency total)
    {
        const db::Recordset d = cn().Query(QStringLiteral("SELECT * FROM Documento WHERE IdDocumento = %1").arg(id));
        ASSERT_EQ(d.RecordCount(), 1);
        Currency bases, iva;
        for (int g = 1; g <= 4; ++g) {
            bases += d.Cur(QStringLiteral("IncIva%1").arg(g));
            iva += d.Cur(QStringLiteral("ValIva%1").arg(g));
        }
        EXPECT_EQ(d.Cur("TotDoc"), total);
        EXPECT_EQ(bases + iva, total);
        EXPECT_EQ(d.Cur("TotIva"), iva);
        EXPECT_EQ(Currency::fromText(coluna(QStringLiteral("SELECT SUM(LiquidoLinhaDoc + TotIvaLinhaDoc) FROM LinhaDocumento WHERE IdDocumento = %1").arg(id))),
                  total);
        EXPECT_EQ(Currency::fromText(coluna(QStringLiteral("SELECT ValorDebCC FROM CCorrente WHERE IdDocumento = %1").arg(id))), total);
    }

    clsMesas mesas_;
    clsVunkeCfg cfg_;
    std::unique_ptr<FechoConta> fecho_;
    std::unique_ptr<Posto> estacao_;
    Currency total_ = eur("24.76");
    QStringList impressoes_;
    bool gravadoAoImprimir_ = false;
    bool imprimeOk_ = true;
    bool marcaAoImprimir_ = true;
    qint16 motivoNC_ = 2; // the credit notes' reason, as the payment screen's list gives it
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

// A read of the till's own customer that failed keeps the card it had, and a till left without
// one reads it again at its next sale: neither stops every sale until the program starts again.
TEST_P(FecharContaTest, LeituraFalhadaDoClienteDoPostoNaoParaAsVendas)
{
    db::FaultInjection::failMatching(QStringLiteral("FROM Cliente"), &cn());
    (void)fecho_->CarregaClientePosto();
    EXPECT_TRUE(db::FaultInjection::fired());
    db::FaultInjection::clear();
    EXPECT_GT(fecho_->mFichaPosto.mIdEntidade(), 0);
    // Left without one: its code unknown when it was read, known again at the sale.
    exec(QStringLiteral("UPDATE Cliente SET CodEntidade = 'XCF' WHERE CodEntidade = 'CF'"));
    EXPECT_FALSE(fecho_->CarregaClientePosto());
    EXPECT_LT(fecho_->mFichaPosto.mIdEntidade(), 1);
    exec(QStringLiteral("UPDATE Cliente SET CodEntidade = 'CF' WHERE CodEntidade = 'XCF'"));
    EXPECT_TRUE(fecho_->FecharConta(false, false, QString(), false, Currency(-1))) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE Facturado = 1")), QStringLiteral("1"));
}

// The way to print it again is the key this till has, by its setting: the sale screen's
// button, the menu's line, or (that button doing another job) only the next start.
TEST_P(FecharContaTest, FalhaDeImpressaoNaoDesfazAVendaEAvisaOOperador)
{
    const struct {
        int opcao;
        const char* dito;
    } casos[] = {
        {1, "DOCUMENTO GRAVADO, MAS NÃO FOI IMPRESSO. PODE IMPRIMI-LO DE NOVO: a tecla «Imprimir últ. documento» do ecrã de venda, ou na próxima entrada no programa, que o oferece."},
        {2, "DOCUMENTO GRAVADO, MAS NÃO FOI IMPRESSO. PODE IMPRIMI-LO DE NOVO: «Imprimir último Documento» no menu, em «Geral», ou na próxima entrada no programa, que o oferece."},
        {0, "DOCUMENTO GRAVADO, MAS NÃO FOI IMPRESSO. PODE IMPRIMI-LO DE NOVO na próxima entrada no programa, que o oferece."},
        {3, "DOCUMENTO GRAVADO, MAS NÃO FOI IMPRESSO. PODE IMPRIMI-LO DE NOVO na próxima entrada no programa, que o oferece."},
    };
    imprimeOk_ = false;
    int vendas = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.opcao);
        estacao_->posto.setOpcaoBTLast(int16_t(c.opcao));
        kvtest::dialogs().clear();
        if (vendas > 0) {
            // The table emptied by the sale before: a coffee on it.
            kvtest::pede(cn(), QStringLiteral("M1"), "CAF", "1", "0.80", "13");
            total_ = eur("0.80");
        }
        pagaEmDinheiro(eur("30"));
        ASSERT_TRUE(fecho_->FecharConta(false, true, QString(), false, Currency(-1)));
        ASSERT_EQ(kvtest::dialogs().messages().size(), 1);
        EXPECT_EQ(kvtest::dialogs().messages()[0], QString::fromUtf8(c.dito));
        EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE Facturado = 1")), QString::number(++vendas));
        EXPECT_EQ(fecho_->mUltimoIdDocumento, fecho_->venda.mIdDocumento);
    }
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

// A tax-free sale goes to the outside tax-free tool once it is saved; a tool missing from the
// program folder is reported, the sale stays.
TEST_P(FecharContaTest, VendaTaxFreeEEntregueAFerramentaDeIsencao)
{
    QTemporaryDir pasta;
    DV2004RotinasBase::ValoresPrograma guardados = DV2004RotinasBase::Valores();
    const auto repoe = qScopeGuard([&] { DV2004RotinasBase::Valores() = guardados; });
    DV2004RotinasBase::Valores().PastaPrograma = pasta.path();
    const QString args = pasta.filePath(QStringLiteral("TolvIsencao.args"));
    // The stand-in tool writes its arguments, one a line, beside itself.
    QFile f(pasta.filePath(QStringLiteral("TolvIsencao")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const bool ferramenta : {true, false}) {
        SCOPED_TRACE(ferramenta ? "ferramenta" : "sem ferramenta");
        if (!ferramenta) {
            ASSERT_TRUE(QFile::remove(f.fileName()));
            ASSERT_GT(ContaMesa::InserirLinhaPedido(cn(), [] {
                ContaMesa::LinhaPedido p;
                p.conta = QStringLiteral("M1");
                p.referencia = p.descricao = QStringLiteral("VIN");
                p.quantidade = Currency(1);
                p.preco = p.precoTabela = eur("12.30");
                p.taxaIva = Currency(23);
                return p;
            }(), false, QStringLiteral("ANA")), 0);
            total_ = eur("12.30");
        }
        kvtest::dialogs().clear();
        pagaEmDinheiro(eur("50"));
        const auto troco = fecho_->mostraTroco;
        fecho_->mostraTroco = [troco](TrocoEntrada& e, TrocoResultado& r) {
            e.ObjTaxFree->TaxFree = true;
            e.ObjTaxFree->IdentDocNumber = QStringLiteral("P123");
            troco(e, r);
        };
        ASSERT_TRUE(fecho_->FecharConta(false, true, QString(), false, Currency(-1))) << kvtest::dialogs().messages().join(u'|').toStdString();
        const qint32 id = fecho_->venda.mIdDocumento;
        EXPECT_EQ(coluna(QStringLiteral("SELECT NumDocIdViaj FROM DocTaxFree WHERE IdDocumento = %1").arg(id)), QStringLiteral("P123"));
        if (ferramenta) {
            QFile a(args);
            ASSERT_TRUE(a.open(QIODevice::ReadOnly)) << "the tool was not started";
            const QStringList l = QString::fromUtf8(a.readAll()).split(u'\n');
            EXPECT_EQ(l.value(0), QStringLiteral("v1B.XML.TAXF1"));
            EXPECT_TRUE(l.contains(QString::number(id))) << l.join(u'|').toStdString();
            EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join(u'|').toStdString();
        } else {
            EXPECT_TRUE(kvtest::dialogs().messages().join(u'|').startsWith(QStringLiteral("EXECUÇÃO DE PROGRAMA EXTERNO: ")))
                << kvtest::dialogs().messages().join(u'|').toStdString();
        }
    }
}

// Tax-free switched on with a deposit and off again on the payment screen leaves the account
// as it was: the sale is the account's, its discounted coffees included, with no exemption.
TEST_P(FecharContaTest, TaxFreeLigadoEDesligadoDeixaAVendaComoAConta)
{
    pagaEmDinheiro(eur("50"));
    const auto troco = fecho_->mostraTroco;
    fecho_->mostraTroco = [troco](TrocoEntrada& e, TrocoResultado& r) {
        ClsTaxFree& tf = *e.ObjTaxFree;
        tf.TaxFree = true;
        tf.TransactionType = 1;
        EXPECT_TRUE(tf.ProcessarAlteracao(e.MesaCod).ok());
        tf.TaxFree = false;
        EXPECT_TRUE(tf.ProcessarAlteracao(e.MesaCod).ok());
        troco(e, r);
    };
    ASSERT_TRUE(fecho_->FecharConta(false, true, QString(), false, Currency(-1))) << kvtest::dialogs().messages().join(u'|').toStdString();
    const qint32 id = fecho_->venda.mIdDocumento;
    const db::Recordset d = cn().Query(QStringLiteral("SELECT * FROM Documento WHERE IdDocumento = %1").arg(id));
    EXPECT_EQ(d.Cur("TotDoc"), total_);
    EXPECT_EQ(Currency::fromDouble(numero(QStringLiteral("SELECT SUM(LiquidoLinhaDoc + TotIvaLinhaDoc) FROM LinhaDocumento WHERE IdDocumento = %1").arg(id))),
              total_);
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = %1 AND CodIIvaLinhaDoc <> ''").arg(id)),
              QStringLiteral("0"));
    EXPECT_EQ(numero(QStringLiteral("SELECT PVPLinhadoc FROM LinhaDocumento WHERE IdDocumento = %1 AND RefProduto = 'CAF'").arg(id)), 0.8);
}

// A production terminal writes its sale for an entity of kind 0, after its confirmation; a
// refused confirmation writes nothing.
TEST_P(FecharContaTest, TerminalDeProducaoConfirmaEGravaParaEntidadeDeTipoZero)
{
    // The terminal's default customer, from the entity table; kind 0 posts to the supplier
    // totals of that id.
    exec(QStringLiteral("INSERT INTO Entidade (IdEntidade, CodEntidade, NomeEntidade, ActivaEntidade) VALUES (900, 'CF', 'Producao', 1)"));
    exec(QStringLiteral("INSERT INTO Fornecedor (IdEntidade, CodEntidade, ActivaEntidade) VALUES (900, 'CF', 1)"));
    fecho_->terminalProducao = true;
    ASSERT_TRUE(fecho_->CarregaClientePosto());
    for (const bool confirma : {false, true}) {
        int perguntas = 0;
        fecho_->confirmaProducao = [&] {
            ++perguntas;
            return confirma;
        };
        EXPECT_EQ(fecho_->FecharConta(false, false, QString(), false, Currency(-1)), confirma) << kvtest::dialogs().messages().join(u'|').toStdString();
        EXPECT_EQ(perguntas, 1);
    }
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM Documento")), QStringLiteral("1"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT TipoDestDocumento FROM Documento WHERE IdDocumento = %1").arg(fecho_->venda.mIdDocumento)),
              QStringLiteral("0"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT IdEntidade FROM Documento")), QStringLiteral("900"));
}

// The total shown is read before the account's lines, and other sale points go on working on
// the table meanwhile. A sale whose lines are no longer those of the total shown is refused
// with the account's new total, writing nothing; checked out again it bills what it shows.
TEST_P(FecharContaTest, LinhaPedidaNoutroPostoDepoisDoTotalMostradoRecusaComONovoTotal)
{
    db::Connection c2;
    ASSERT_TRUE(c2.Open(connectionString()));
    int leituras = 0;
    fecho_->lerTotal = [&] {
        if (leituras++ == 0) pedeCafe(c2);
        return total_;
    };
    EXPECT_FALSE(fecho_->FecharConta(false, false, QString(), false, Currency(-1)));
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QStringLiteral("A CONTA FOI ALTERADA NOUTRO POSTO. NOVO TOTAL: 25,56")});
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM Documento")), QStringLiteral("0"));
    EXPECT_EQ(numUltDoc(tipo_), 0);
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha")), QStringLiteral("5"));

    total_ = eur("25.56");
    fecho_->lerTotal = [this] { return total_; };
    kvtest::dialogs().clear();
    ASSERT_TRUE(fecho_->FecharConta(false, false, QString(), false, Currency(-1))) << kvtest::dialogs().messages().join(u'|').toStdString();
    vendaBate(fecho_->venda.mIdDocumento, total_);
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = %1").arg(fecho_->venda.mIdDocumento)), QStringLiteral("5"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha")), QStringLiteral("0"));
}

TEST_P(FecharContaTest, MesaPagaNoutroPostoEAbertaDeNovoNaoSeCobraPeloTotalAntigo)
{
    db::Connection c2;
    ASSERT_TRUE(c2.Open(connectionString()));
    kvtest::EstacaoVenda outro(c2, ids_, QStringLiteral("M1"));
    int leituras = 0;
    fecho_->lerTotal = [&] {
        if (leituras++ == 0) {
            EXPECT_TRUE(outro.vende());
            pedeCafe(c2);
        }
        return total_;
    };
    kvtest::dialogs().clear();
    EXPECT_FALSE(fecho_->FecharConta(false, false, QString(), false, Currency(-1)));
    EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QStringLiteral("A CONTA FOI ALTERADA NOUTRO POSTO. NOVO TOTAL: 0,80")});
    // Only the other sale point's sale, of the four lines it showed.
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM Documento")), QStringLiteral("1"));
    EXPECT_EQ(numUltDoc(tipo_), 1);
    vendaBate(qint32(coluna(QStringLiteral("SELECT IdDocumento FROM Documento")).toInt()), total_);
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha")), QStringLiteral("1"));
}

// The table sold at another sale point after this one showed it: its Total says so, keeping
// the Part's words, and bills nothing.
TEST_P(FecharContaTest, MesaPagaNoutroPostoDizQueFoiPagaLa)
{
    db::Connection c2;
    ASSERT_TRUE(c2.Open(connectionString()));
    kvtest::EstacaoVenda outro(c2, ids_, QStringLiteral("M1"));
    ASSERT_TRUE(outro.vende());
    kvtest::dialogs().clear();
    EXPECT_FALSE(fecho_->FecharConta(false, false, QString(), false, Currency(-1)));
    ASSERT_EQ(kvtest::dialogs().messages().size(), 1);
    const QString dito = kvtest::dialogs().messages()[0];
    EXPECT_TRUE(dito.startsWith(QStringLiteral("TALÃO SEM LINHAS PARA REGISTAR\r"))) << dito.toStdString();
    EXPECT_TRUE(dito.contains(QStringLiteral("FOI PAGA (OU ESVAZIADA) NOUTRO POSTO"))) << dito.toStdString();
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM Documento")), QStringLiteral("1"));
}

// Another sale point sells the table (a coffee ordered first, then every line taken) and its
// sale is not yet stored when this one reads the account: the refusal waits for that sale and
// gives what is left to pay, nothing, not what the other sale took.
TEST_P(FecharContaTest, MesaAVenderNoutroPostoDaONovoTotalQueResta)
{
    db::Connection c2, c3;
    ASSERT_TRUE(c2.Open(connectionString()));
    ASSERT_TRUE(c3.Open(connectionString()));
    std::atomic<bool> tomadas{false}, aEsperar{false};
    std::atomic<int> restantes{-1};
    std::thread outro;
    // This sale point waiting on the other: SQLite's busy handler is called, or the server
    // shows this session waiting on a lock.
    if (engine() == db::Engine::SQLite) kvtest::marcaEsperaSqlite(cn(), aEsperar);
    const auto esperado = [&] {
        if (engine() == db::Engine::SQLite) return aEsperar.load();
        return c3.Query(QStringLiteral("SELECT COUNT(*) AS n FROM pg_stat_activity WHERE datname = current_database() "
                                       "AND wait_event_type = 'Lock'")).Long(QStringLiteral("n")) > 0;
    };
    fecho_->lerTotal = [&] {
        pedeCafe(c2);
        outro = std::thread([&] {
            db::Transaccao t(c2);
            c2.Exec(QStringLiteral("DELETE FROM MesaPedidoLinha WHERE CodMesa = 'M1'"));
            tomadas = true;
            // Stored only once this sale point waits for it (a broken wait never comes: the
            // sale is then stored after a while, and the message tells).
            for (int i = 0; i < 20000 && !esperado(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            restantes = t.Commit() ? 0 : 1;
        });
        while (!tomadas) std::this_thread::yield();
        return total_;
    };
    EXPECT_FALSE(fecho_->FecharConta(false, false, QString(), false, Currency(-1)));
    outro.join();
    if (engine() == db::Engine::SQLite) sqlite3_busy_timeout(cn().sqliteHandle(), 5000);
    EXPECT_EQ(restantes, 0);
    EXPECT_EQ(kvtest::dialogs().messages().join(u'|'), QStringLiteral("A CONTA FOI ALTERADA NOUTRO POSTO. NOVO TOTAL: 0,00"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM Documento")), QStringLiteral("0"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha")), QStringLiteral("0"));
}

// The server lost as the Total key reads the account: the operator reads in Portuguese that
// the sale was not recorded, never libpq's lines, and the account stays.
TEST_P(FecharContaTest, LigacaoPerdidaAoLerAContaDizQueAVendaNaoFoiRegistada)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "a SQLite file has no connection to lose";
    db::FaultInjection::loseMatching(QStringLiteral("MesaPedidoLinha"), false, &cn());
    EXPECT_FALSE(fecho_->FecharConta(false, false, QString(), false, Currency(-1)));
    EXPECT_TRUE(db::FaultInjection::fired());
    db::FaultInjection::clear();
    const QString avisos = kvtest::dialogs().messages().join(u'|');
    EXPECT_TRUE(avisos.contains(QStringLiteral("A VENDA NÃO FOI REGISTADA"))) << avisos.toStdString();
    for (const char* ingles : {"server", "connection", "terminated", "closed", "socket"})
        EXPECT_FALSE(avisos.contains(QLatin1String(ingles), Qt::CaseInsensitive)) << ingles << ": " << avisos.toStdString();
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM Documento")), QStringLiteral("0"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha")), QStringLiteral("4"));
}

// Weighed and net-priced lines: the total the sale screen shows is
// what the document charges, line by line rounded, so the Total key sells them at once.
TEST_P(FecharContaTest, TotalMostradoDeLinhasPesadasEOQueODocumentoCobra)
{
    struct Caso { const char* nome; std::vector<std::array<const char*, 4>> linhas; const char* total; };
    // Each line: quantity, price, VAT rate, price net of VAT ("1") or not.
    const std::vector<Caso> casos = {
        {"dez pesagens de 1,005", {10, {"0.335", "3.00", "6", "0"}}, "10.10"},
        {"meios e terços", {{"0.125", "2.98", "6", "0"}, {"0.333", "4.99", "13", "0"}, {"1.235", "0.51", "23", "0"}}, "2.66"},
        {"preço sem IVA", {{"0.335", "3.00", "23", "1"}, {"0.335", "3.00", "23", "1"}}, "2.48"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        exec(QStringLiteral("DELETE FROM MesaPedidoLinha"));
        for (const auto& l : k.linhas) {
            ContaMesa::LinhaPedido p;
            p.conta = QStringLiteral("M1");
            p.referencia = p.descricao = QStringLiteral("QJ");
            p.quantidade = eur(l[0]);
            p.preco = p.precoTabela = eur(l[1]);
            p.taxaIva = eur(l[2]);
            p.ivaIncluido = QByteArray(l[3]) == "0";
            ASSERT_GT(ContaMesa::InserirLinhaPedido(cn(), p, false, QStringLiteral("ANA")), 0);
        }
        const ContaMesa::Totais t = ContaMesa::TotaisConta(cn(), QStringLiteral("M1"), 2);
        EXPECT_EQ(t.total, eur(k.total));
        total_ = t.total;
        kvtest::dialogs().clear();
        ASSERT_TRUE(fecho_->FecharConta(false, false, QString(), false, Currency(-1))) << kvtest::dialogs().messages().join(u'|').toStdString();
        vendaBate(fecho_->venda.mIdDocumento, total_);
    }
}

// A line whose product was removed from file is billed by no sale, nor is a message line: the
// document holds the other lines and is worth exactly them, and the till takes that amount.
// The total shown counts them all, and so does the account's value the checkout reads to
// compare with it (were either left out there, the sale would be refused as changed).
TEST_P(FecharContaTest, LinhaDeProdutoRetiradoFicaForaDoDocumentoEDoSeuTotal)
{
    ASSERT_GT(kvtest::pede(cn(), QStringLiteral("M1"), "ANTIGO", "2", "3.75", "23"), 0);
    ContaMesa::LinhaPedido msg;
    msg.conta = QStringLiteral("M1");
    msg.referencia = QStringLiteral("CAF");
    msg.descricao = QStringLiteral("SEM GELO");
    msg.quantidade = eur("1");
    msg.preco = msg.precoTabela = eur("0.40");
    msg.taxaIva = eur("13");
    msg.mensagem = 1;
    ASSERT_GT(ContaMesa::InserirLinhaPedido(cn(), msg, false, QStringLiteral("ANA")), 0);
    total_ = ContaMesa::TotaisConta(cn(), QStringLiteral("M1"), 2).total;
    ASSERT_EQ(total_, eur("32.66"));
    ASSERT_TRUE(fecho_->FecharConta(false, false, QString(), false, Currency(-1))) << kvtest::dialogs().messages().join(u'|').toStdString();
    const qint32 id = fecho_->venda.mIdDocumento;
    vendaBate(id, eur("24.76"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = %1").arg(id)), QStringLiteral("4"));
    EXPECT_EQ(Currency::fromText(coluna(QStringLiteral("SELECT DebMovConta FROM MovimentoContaB"))), eur("24.76"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha")), QStringLiteral("0"));
}

// An account of credit lines settled directly is written only as a credit note, of the slot
// the credit-line rule asked for, never as the station's main sale type of slot 0.
TEST_P(FecharContaTest, ContaDeCreditoSemPagamentoEscreveANotaDeCreditoDoPostoNuncaAVenda)
{
    const qint32 nc = tipoSaft(4, QStringLiteral("AAJFJ4VH"), {{QStringLiteral("CodTipoDoc"), QStringLiteral("NC")}, {QStringLiteral("StSerieTipoDoc"), 1}});
    validaSerie(nc);
    clsPostoVenda& pv = estacao_->posto;
    pv.setTipoDocID(3, nc);
    pv.setTipoDocSAFT(3, 4);
    mesas_.setMesaCredito(true);
    struct Caso { int slot; bool direito; QString mensagem; };
    const Caso casos[] = {
        // Another slot selected (an entry that skips the keys' rule): refused before anything.
        {0, true, QStringLiteral("Está na presenta de linhas para um crédito...")},
        // An operator without the right to issue credit notes: refused as a right.
        {3, false, QStringLiteral("Documento não Gravado.\r\n(SEM AUTORIZAÇÃO PARA EMITIR NOTAS DE CRÉDITO.)")},
        // The credit-note slot: the save runs as a credit note, which asks for its reason.
        {3, true, QStringLiteral("Documento não Gravado.\r\n(Tem de indicar o motivo da Nota de Crédito...)")},
    };
    const QString antes = users::userFact().Propriedades;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.slot);
        users::userFact().Propriedades = QString(users::kDireitoNotaCredito - 1, '0') + (k.direito ? "1" : "0") + QString(700, '0');
        pv.setTipoDocSel(qint16(k.slot));
        kvtest::dialogs().clear();
        EXPECT_FALSE(fecho_->FecharConta(false, false, QString(), false, Currency(-1)));
        EXPECT_EQ(kvtest::dialogs().messages(), QStringList{k.mensagem});
        if (k.slot == 3) { EXPECT_EQ(fecho_->docEmUso.IdTipoDoc(), nc); }
        EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM Documento")), QStringLiteral("0"));
        EXPECT_EQ(numUltDoc(tipo_), 0);
        EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha")), QStringLiteral("4"));
    }
    users::userFact().Propriedades = antes;
}

// The type's user rules run at the sale's save. A rule's question waits until the attempt is
// rolled back (asked inside, it would fail the save) and the save runs again with its answer;
// a refusal undoes the sale whole and shows the rule's message.
TEST_P(FecharContaTest, RegrasDoTipoCorremNaGravacaoEPerguntamForaDaTransaccao)
{
    exec(QStringLiteral("UPDATE TipoDocumento SET RegraTipoDoc = 7 WHERE IdTipoDoc = %1").arg(tipo_));
    const QString pergunta = QStringLiteral("Limite\r\nVenda acima de 20\r\nContinua?");
    // FalhaRegra 1 collects the message; 2 asks whether to go on.
    struct Caso { int falha; int resposta; bool grava; QStringList mensagens; };
    const Caso casos[] = {
        {1, 0, false, {QStringLiteral("Venda acima de 20")}},
        {2, base::DialogService::No, false, {pergunta}},
        {2, base::DialogService::Yes, true, {pergunta}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.falha * 10 + k.resposta);
        exec(QStringLiteral("DELETE FROM Regra"));
        ASSERT_EQ(cn().Insert(QStringLiteral("Regra"),
                              {{QStringLiteral("LocalRegra"), 7}, {QStringLiteral("ActivaRegra"), 1}, {QStringLiteral("OrdemRegra"), 1},
                               {QStringLiteral("DescRegra"), QStringLiteral("Limite")}, {QStringLiteral("UsoRegra"), 0},
                               {QStringLiteral("TSQLRegra"), QStringLiteral("SELECT IdDocumento FROM Documento WHERE IdDocumento = ![I] AND TotDoc > 20")},
                               {QStringLiteral("MsgRegra"), QStringLiteral("Venda acima de 20")}, {QStringLiteral("FalhaRegra"), k.falha},
                               {QStringLiteral("ResultRegra"), 0}, {QStringLiteral("TipoResRegra"), 0}, {QStringLiteral("OkRegra"), 1},
                               {QStringLiteral("OkNextRegra"), 0}, {QStringLiteral("ErrRegra"), 0}, {QStringLiteral("ErrNextRegra"), 0},
                               {QStringLiteral("SNRegra"), 0}}),
                  1) << cn().lastError().toStdString();
        kvtest::dialogs().clear();
        if (k.resposta) kvtest::dialogs().answer(k.resposta);
        EXPECT_EQ(fecho_->FecharConta(false, false, QString(), false, Currency(-1)), k.grava);
        EXPECT_EQ(kvtest::dialogs().messages(), k.mensagens);
        EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM Documento")), k.grava ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha")), k.grava ? QStringLiteral("0") : QStringLiteral("4"));
    }
    EXPECT_EQ(numUltDoc(tipo_), 1);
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
// demo's ticket prints "ATCUD:" and it on its own line above the QR code, whose text carries
// the bare code in field H.
TEST_P(FecharContaTest, TalaoImprimeOATCUDGuardadoComAVendaEOQRCodeLevaONoCampoH)
{
    ASSERT_TRUE(ImpressorasDemo::Escrever(folder()));
    Brel2004Rotinas::setPastaImpressao(folder());
    const auto repoe = qScopeGuard([] { Brel2004Rotinas::setPastaImpressao({}); });
    fecho_->imprime = [](const Cls2004Numeracao& t, const QString& filtro, const QString&, const QString&, const QString& grupo, bool) {
        return impressao::Mostra(Brel2004Rotinas::ImprimirDocumentoDOS(t, filtro, QStringLiteral("DOSFS"), QStringLiteral("TALAO80"), false, grupo, Currency(), true, true));
    };
    pagaEmDinheiro(eur("50"));
    ASSERT_TRUE(fecho_->FecharConta(false, true, QString(), false, Currency(-1))) << kvtest::dialogs().messages().join(u'|').toStdString();
    const qint32 id = fecho_->venda.mIdDocumento;
    const QString atcud = coluna(QStringLiteral("SELECT ATCUD FROM Documento WHERE IdDocumento = %1").arg(id));
    EXPECT_EQ(atcud, QStringLiteral("AAJFJ4VH-1"));
    EXPECT_TRUE(kvtest::valor(DV2004RotinasBase::TextoQRCodeDocumento(id, cn())).contains(QStringLiteral("*H:AAJFJ4VH-1*")));
    const QByteArray talao = kvtest::trabalhos(ImpressorasDemo::PastaTalao(folder()));
    ASSERT_FALSE(talao.isEmpty()) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_TRUE(talao.contains("\x1b\x61\x01" "ATCUD:AAJFJ4VH-1\r\n\x1d(k")) << talao.toStdString();
    EXPECT_TRUE(talao.contains("*H:AAJFJ4VH-1*")) << talao.toStdString();
}

// The ticket's read goes to the server as soon as the sale's commit is answered, before the
// registers of issued numbers are written, without waiting for its answer, and the text
// driver's print takes that answer: on PostgreSQL the print does not go to the server and the
// whole checkout goes as often as without it (the same read, sent earlier), and it prints the
// stored sale.
TEST_P(FecharContaTest, TalaoLidoAoGravarImprimeOMesmoSemIrAoServidor)
{
    ASSERT_TRUE(ImpressorasDemo::Escrever(folder()));
    Brel2004Rotinas::setPastaImpressao(folder());
    const auto repoe = qScopeGuard([] { Brel2004Rotinas::setPastaImpressao({}); });
    estacao_->posto.setTipoDocModelo(0, QStringLiteral("DOSFS"));
    estacao_->posto.setTipoDocImprimir(0, QStringLiteral("TALAO80"));
    long long idas = -1;
    bool esperava = false;
    fecho_->imprime = [&](const Cls2004Numeracao& t, const QString& filtro, const QString& modelo, const QString& impressora, const QString& grupo,
                          bool) {
        esperava = cn().temEnviada();
        const long long antes = db::Connection::Idas();
        const bool ok = impressao::Mostra(Brel2004Rotinas::ImprimirDocumentoDOS(t, filtro, modelo, impressora, false, grupo, Currency(), true, true));
        idas = db::Connection::Idas() - antes;
        return ok;
    };
    // Four sales: the first two prepare what the checkout and the print read, the third prints
    // without the read sent ahead, the fourth with it.
    const auto adianta = std::exchange(fecho_->adiantaImpressao, {});
    long long semLeitura = -1, checkout = -1, checkoutSemLeitura = -1;
    for (int venda = 1; venda <= 4; ++venda) {
        SCOPED_TRACE(venda);
        if (venda > 1) {
            for (int i = 0; i < 2; ++i) pedeCafe(cn());
            total_ = eur("1.60");
        }
        if (venda == 4) fecho_->adiantaImpressao = adianta;
        pagaEmDinheiro(eur("50"));
        const long long antes = db::Connection::Idas();
        ASSERT_TRUE(fecho_->FecharConta(false, true, QString(), false, Currency(-1))) << kvtest::dialogs().messages().join(u'|').toStdString();
        checkout = db::Connection::Idas() - antes;
        if (venda == 3) semLeitura = idas, checkoutSemLeitura = checkout;
        if (venda == 3) { EXPECT_FALSE(esperava); }
    }
    EXPECT_EQ(esperava, engine() == db::Engine::PostgreSQL);
    const QByteArray talao = kvtest::trabalhos(ImpressorasDemo::PastaTalao(folder()));
    const QByteArray quarto = talao.mid(talao.indexOf("AAJFJ4VH-3"));
    EXPECT_TRUE(quarto.contains("AAJFJ4VH-4")) << talao.toStdString();
    EXPECT_TRUE(quarto.contains("1,60")) << talao.toStdString();
    const int menos = engine() == db::Engine::PostgreSQL ? 1 : 0;
    EXPECT_EQ(idas, semLeitura - menos);
    EXPECT_EQ(checkout, checkoutSemLeitura);
}

// The account's products read with the checkout's reads before the unit: the stock's movements
// and then the number go in the header's round trip (PostgreSQL), so the checkout goes to the
// server once less. Each movement names its document and its line as a posting after the
// header names them, on both engines. Counted on the third sale (the first two prepare what it
// sends; the first, with a component, posts after the header).
TEST_P(FecharContaTest, StockEONumeroVaoNaIdaDasLinhas)
{
    const bool pg = engine() == db::Engine::PostgreSQL;
    QStringList vistas;
    long long idas = -1;
    for (int venda = 1; venda <= 3; ++venda) {
        SCOPED_TRACE(venda);
        if (venda > 1) {
            ASSERT_GT(kvtest::pede(cn(), QStringLiteral("M1"), "CAF", "1", "0.80", "13"), 0);
            ASSERT_GT(kvtest::pede(cn(), QStringLiteral("M1"), "VIN", "1", "12.30", "23"), 0);
            total_ = eur("13.10");
        }
        pagaEmDinheiro(eur("50"));
        if (venda == 3) db::FaultInjection::failNth(1 << 30, &cn()); // counts the statements, never fires
        const long long antes = db::Connection::Idas();
        ASSERT_TRUE(fecho_->FecharConta(false, true, QString(), false, Currency(-1))) << kvtest::dialogs().messages().join(u'|').toStdString();
        idas = db::Connection::Idas() - antes;
        vistas = db::FaultInjection::seen();
        db::FaultInjection::clear();
        if (venda == 1) continue; // its component's movements name the component
        const qint32 id = fecho_->venda.mIdDocumento;
        const QString linhas = coluna(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = %1 AND IdProduto > 0").arg(id));
        EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM Movimento WHERE IdDocQtMov = %1").arg(id)), linhas);
        EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM Movimento AS M INNER JOIN LinhaDocumento AS L ON L.IdLinhaDoc = M.IdLinDocQtMov "
                                        "AND L.IdLinhaDoc = M.IdLinDocValMov AND L.IdDocumento = M.IdDocQtMov AND L.IdDocumento = M.IdDocValMov "
                                        "AND L.IdProduto = M.IdProduto AND L.QuantLinhaDoc = M.QtOutMov WHERE L.IdDocumento = %1")
                             .arg(id)),
                  linhas);
    }
    EXPECT_EQ(coluna(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE RefProduto = 'VIN'")), QStringLiteral("97"));
    if (!pg) return;
    const auto primeira = [&](const char* texto) {
        for (qsizetype i = 0; i < vistas.size(); ++i)
            if (vistas[i].contains(QLatin1String(texto))) return i;
        return qsizetype(-1);
    };
    const qsizetype leitura = primeira("IN (SELECT RefArtLinPM FROM MesaPedidoLinha"), begin = vistas.indexOf(QStringLiteral("BEGIN")),
                    linhas = primeira("INSERT INTO LinhaDocumento"), movimentos = primeira("INSERT INTO Movimento"),
                    numero = primeira("CAST(NumUltDoc"), produtos = primeira("UPDATE Produto"),
                    assinatura = primeira("UPDATE Documento SET SAFT_TxtNo");
    const std::string todas = vistas.join(u'\n').toStdString();
    EXPECT_GE(leitura, 0) << todas;
    EXPECT_LT(leitura, begin) << todas;
    EXPECT_LT(linhas, movimentos) << todas;
    EXPECT_LT(movimentos, numero) << todas;
    EXPECT_LT(numero, produtos) << todas;
    // The last writes go out before the signature (the server runs them while it is made).
    EXPECT_LT(produtos, assinatura) << todas;
    EXPECT_EQ(primeira("FROM Documento AS D LEFT JOIN TipoDocumento"), -1) << todas; // no read of the stock inside the unit
    // 9 with the stock read and posted after the header's round trip; the last writes' send
    // is heard after the signature without a wait of its own, the signature's update goes
    // with the commit.
    EXPECT_EQ(idas, 8) << todas;
}

// The rows every sale point updates (the products, the customer's totals) are the unit's last
// writes on PostgreSQL: the ticket's note, the crossing out of the notes printed since and
// their documents' mark go before them, so that another till waits for those rows no longer
// than the signature and the commit take. On the second sale (it crosses the first's out;
// its own ticket does not print, so nothing printed is left for the next test's sale).
TEST_P(FecharContaTest, LinhasQueTodosOsPostosEscrevemSaoAsUltimasDaUnidade)
{
    // SQLite's unit holds the whole file from its BEGIN IMMEDIATE: no order of its writes lets
    // another till in sooner.
    if (engine() == db::Engine::SQLite) GTEST_SKIP();
    const auto repoe = pastaDePosto();
    for (int venda = 1; venda <= 2; ++venda) {
        imprimeOk_ = venda == 1;
        ASSERT_GT(kvtest::pede(cn(), QStringLiteral("M1"), "CAF", "1", "0.80", "13"), 0);
        total_ = eur("0.80");
        pagaEmDinheiro(eur("0.80"));
        if (venda == 2) db::FaultInjection::failNth(1 << 30, &cn()); // counts the statements, never fires
        ASSERT_TRUE(fecho_->FecharConta(false, true, QString(), false, Currency(-1))) << kvtest::dialogs().messages().join(u'|').toStdString();
    }
    const QStringList vistas = db::FaultInjection::seen();
    db::FaultInjection::clear();
    const std::string todas = vistas.join(u'\n').toStdString();
    const auto primeira = [&](qsizetype de, const auto& e) {
        for (qsizetype i = de; i < vistas.size(); ++i)
            if (e(vistas[i])) return i;
        return qsizetype(-1);
    };
    const qsizetype partilhadas = primeira(0, [](const QString& v) { return v.contains(QLatin1String("UPDATE Produto")) || v.contains(QLatin1String("UPDATE Cliente")); });
    ASSERT_GE(partilhadas, 0) << todas;
    const qsizetype commit = primeira(partilhadas, [](const QString& v) { return v.startsWith(QLatin1String("COMMIT")); });
    ASSERT_GT(commit, partilhadas) << todas;
    // The unit's writes of the note (what the print marks after the commit is not the unit's).
    int notas = 0;
    for (qsizetype i = 0; i < commit; ++i)
        if (vistas[i].contains(QLatin1String("INTO TalaoPorImprimir")) || vistas[i].contains(QLatin1String("DELETE FROM TalaoPorImprimir"))
            || vistas[i].contains(QLatin1String("SET PrintDoc"))) {
            ++notas;
            EXPECT_LT(i, partilhadas) << vistas[i].toStdString() << "\n" << todas;
        }
    EXPECT_GE(notas, 2) << todas; // the note, the crossing out of the first sale's
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM TalaoPorImprimir")), QStringLiteral("1"));
}

// The tickets printed since the last sale are marked printed and their notes crossed out before
// the number (they need nothing of this sale, so no till waits for the series while they are
// written); this ticket's note names the number, after it. A sale undone after them leaves them
// owed to the next, which crosses them out.
TEST_P(FecharContaTest, OsTaloesImpressosSaoRiscadosAntesDoNumero)
{
    const auto repoe = pastaDePosto();
    const auto fecha = [&](bool imprime) {
        imprimeOk_ = imprime;
        total_ = eur("0.80");
        pagaEmDinheiro(eur("0.80"));
        return fecho_->FecharConta(false, true, QString(), false, Currency(-1));
    };
    ASSERT_GT(kvtest::pede(cn(), QStringLiteral("M1"), "CAF", "1", "0.80", "13"), 0);
    ASSERT_TRUE(fecha(true)) << kvtest::dialogs().messages().join(u'|').toStdString();
    // Undone after the crossing out (its own note refused): nothing of it stays.
    ASSERT_GT(kvtest::pede(cn(), QStringLiteral("M1"), "CAF", "1", "0.80", "13"), 0);
    db::FaultInjection::failMatching(QStringLiteral("^INSERT INTO TalaoPorImprimir"), &cn());
    EXPECT_FALSE(fecha(false));
    EXPECT_TRUE(db::FaultInjection::fired());
    db::FaultInjection::clear();
    kvtest::dialogs().clear();
    db::FaultInjection::failNth(1 << 30, &cn()); // counts the statements, never fires
    ASSERT_TRUE(fecha(false)) << kvtest::dialogs().messages().join(u'|').toStdString();
    const QStringList vistas = db::FaultInjection::seen();
    db::FaultInjection::clear();
    const std::string todas = vistas.join(u'\n').toStdString();
    const auto primeira = [&](const QString& texto) {
        for (qsizetype i = 0; i < vistas.size(); ++i)
            if (vistas[i].contains(texto)) return i;
        return qsizetype(-1);
    };
    const qsizetype numero = engine() == db::Engine::PostgreSQL ? primeira(QStringLiteral("kv_tipo_numera")) : primeira(QStringLiteral("UPDATE TipoDocumento SET NumUltDoc"));
    ASSERT_GE(numero, 0) << todas;
    const qsizetype marca = primeira(QStringLiteral("SET PrintDoc")), riscada = primeira(QStringLiteral("DELETE FROM TalaoPorImprimir")),
                    nota = primeira(QStringLiteral("INTO TalaoPorImprimir"));
    EXPECT_GE(marca, 0) << todas;
    EXPECT_LT(marca, numero) << todas;
    EXPECT_GE(riscada, 0) << todas;
    EXPECT_LT(riscada, numero) << todas;
    EXPECT_GT(nota, numero) << todas;
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM TalaoPorImprimir")), QStringLiteral("1"));
}

// The cost of sale a sale's product update reads from its line's movement is found by the
// line's key, never by the product's movements, which grow with its history and would be read
// while every sale point waits for the product's row. The planner's figures stale, as a shop's
// grow between two analyses: the plan of the very subquery the sale sent, on PostgreSQL.
TEST_P(FecharContaTest, CustoDaVendaLidoPelaLinhaNuncaPelosMovimentosDoProduto)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP();
    const QString cafe = coluna(QStringLiteral("SELECT IdProduto FROM Produto WHERE RefProduto = 'CAF'"));
    execDono(QStringLiteral("ALTER TABLE Movimento SET (autovacuum_enabled = false)"));
    execDono(QStringLiteral("ANALYZE Movimento"));
    exec(QStringLiteral("INSERT INTO Movimento (IdProduto, DataMov, IdLinDocQtMov, TipoOpMov, IdDocQtMov, CustoVendaMov) "
                        "SELECT %1, '2024-05-02', 1000000 + g, 4, 1000000 + g / 10, 0 FROM generate_series(1, 30000) AS g")
             .arg(cafe));
    // The second sale, of plain products, posts from the stock's read sent ahead: its movements
    // work their cost out, which the products' update then reads.
    for (int venda = 1; venda <= 2; ++venda) {
        if (venda == 2) {
            ASSERT_GT(kvtest::pede(cn(), QStringLiteral("M1"), "CAF", "1", "0.80", "13"), 0);
            ASSERT_GT(kvtest::pede(cn(), QStringLiteral("M1"), "VIN", "1", "12.30", "23"), 0);
            total_ = eur("13.10");
            db::FaultInjection::failNth(1 << 30, &cn()); // counts the statements, never fires
        }
        pagaEmDinheiro(eur("50"));
        ASSERT_TRUE(fecho_->FecharConta(false, true, QString(), false, Currency(-1))) << kvtest::dialogs().messages().join(u'|').toStdString();
    }
    const QStringList vistas = db::FaultInjection::seen();
    db::FaultInjection::clear();
    static const QRegularExpression subconsulta(QStringLiteral(R"(\(SELECT SUM\(M\.CustoVendaMov\) FROM Movimento AS M WHERE .*?\), 0\))"));
    QString custo;
    for (const QString& v : vistas)
        if (const QRegularExpressionMatch m = subconsulta.match(v); m.hasMatch()) custo = m.captured(0);
    ASSERT_FALSE(custo.isEmpty()) << vistas.join(u'\n').toStdString();
    custo.replace(QRegularExpression(QStringLiteral(R"(v\.Adiado\d+|\?)")), QStringLiteral("5"));
    custo.replace(QRegularExpression(QStringLiteral(R"(currval\(pg_get_serial_sequence\('documento', 'iddocumento'\)\))")), QStringLiteral("7"));
    custo.replace(QStringLiteral("Produto.IdProduto"), cafe);
    QString plano;
    for (db::Recordset rs = cn().Query(QStringLiteral("EXPLAIN ") + custo.mid(1, custo.size() - 6)); !rs.Eof(); rs.MoveNext()) plano += rs.Text(0) + u'\n';
    ASSERT_FALSE(plano.isEmpty()) << custo.toStdString();
    EXPECT_FALSE(plano.contains(QLatin1String("produtodata"), Qt::CaseInsensitive)) << custo.toStdString() << "\n" << plano.toStdString();
}

// Another sale point takes some of a product between the checkout's reads and the save's unit
// (the stock's read made with the former, the movements written in the latter): the product's
// stock is what both took away, since its counters change by relative updates inside the unit.
TEST_P(FecharContaTest, OutroPostoQueTiraStockEntreALeituraEAGravacaoDeixaOStockCerto)
{
    pagaEmDinheiro(eur("50"));
    ASSERT_TRUE(fecho_->FecharConta(false, true, QString(), false, Currency(-1))) << kvtest::dialogs().messages().join(u'|').toStdString();
    ASSERT_GT(kvtest::pede(cn(), QStringLiteral("M1"), "CAF", "1", "0.80", "13"), 0);
    ASSERT_GT(kvtest::pede(cn(), QStringLiteral("M1"), "VIN", "1", "12.30", "23"), 0);
    total_ = eur("13.10");
    pagaEmDinheiro(eur("50"));
    db::Connection outro;
    ASSERT_TRUE(outro.Open(connectionString()));
    const QString antes = coluna(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE RefProduto = 'VIN'"));
    db::FaultInjection::runMatching(QStringLiteral("^BEGIN"), [&] {
        EXPECT_EQ(outro.Execute(QStringLiteral("UPDATE Produto SET QtStockProduto = QtStockProduto - 5, AcQtVendProduto = AcQtVendProduto + 5 "
                                               "WHERE RefProduto = 'VIN'")),
                  1);
    }, &cn());
    ASSERT_TRUE(fecho_->FecharConta(false, true, QString(), false, Currency(-1))) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_TRUE(db::FaultInjection::fired());
    db::FaultInjection::clear();
    EXPECT_EQ(antes, QStringLiteral("99"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE RefProduto = 'VIN'")), QStringLiteral("93"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT AcQtVendProduto FROM Produto WHERE RefProduto = 'VIN'")), QStringLiteral("7"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT SUM(QtOutMov) FROM Movimento WHERE IdProduto = %1").arg(vinho_)), QStringLiteral("2"));
}

// The connection lost once the sale's commit and the ticket's read after it ran: the sale is
// looked up and found stored, and its ticket prints it, read again on the connection opened anew.
TEST_P(FecharContaTest, TalaoDaVendaCujoCommitPerdeuARespostaImprimeAVendaGuardada)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "a SQLite file has no connection to lose";
    ASSERT_TRUE(ImpressorasDemo::Escrever(folder()));
    Brel2004Rotinas::setPastaImpressao(folder());
    const auto repoe = qScopeGuard([] { Brel2004Rotinas::setPastaImpressao({}); });
    estacao_->posto.setTipoDocModelo(0, QStringLiteral("DOSFS"));
    estacao_->posto.setTipoDocImprimir(0, QStringLiteral("TALAO80"));
    fecho_->imprime = [](const Cls2004Numeracao& t, const QString& filtro, const QString& modelo, const QString& impressora, const QString& grupo, bool) {
        return impressao::Mostra(Brel2004Rotinas::ImprimirDocumentoDOS(t, filtro, modelo, impressora, false, grupo, Currency(), true, true));
    };
    for (int venda = 1; venda <= 2; ++venda) {
        SCOPED_TRACE(venda);
        if (venda > 1) {
            for (int i = 0; i < 2; ++i) pedeCafe(cn());
            total_ = eur("1.60");
            db::FaultInjection::loseMatching(QStringLiteral("^COMMIT"), true, &cn());
        }
        pagaEmDinheiro(eur("50"));
        ASSERT_TRUE(fecho_->FecharConta(false, true, QString(), false, Currency(-1))) << kvtest::dialogs().messages().join(u'|').toStdString();
    }
    EXPECT_TRUE(db::FaultInjection::fired());
    db::FaultInjection::clear();
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE NumDocumento = 2")), QStringLiteral("1"));
    const QByteArray talao = kvtest::trabalhos(ImpressorasDemo::PastaTalao(folder()));
    const QByteArray segundo = talao.mid(talao.indexOf("AAJFJ4VH-1") + 1);
    EXPECT_TRUE(segundo.contains("AAJFJ4VH-2")) << talao.toStdString();
    EXPECT_TRUE(segundo.contains("1,60")) << talao.toStdString();
}

// A sale paid in cash and annulled with its reason, then printed again: the copy says what the
// original said of the payment (the annulment took the till's movement back; the copy reads the
// payment rows it kept), and the annulment is final.
TEST_P(FecharContaTest, VendaAnuladaReimpressaDizOPagamentoDoOriginal)
{
    ASSERT_TRUE(ImpressorasDemo::Escrever(folder()));
    Brel2004Rotinas::setPastaImpressao(folder());
    const auto repoe = qScopeGuard([] { Brel2004Rotinas::setPastaImpressao({}); });
    const auto imprime = [](const Cls2004Numeracao& t, const QString& filtro, const QString&, const QString&, const QString& grupo, bool) {
        return impressao::Mostra(Brel2004Rotinas::ImprimirDocumentoDOS(t, filtro, QStringLiteral("DOSFS"), QStringLiteral("TALAO80"), false, grupo, Currency(), true, true));
    };
    fecho_->imprime = imprime;
    pagaEmDinheiro(eur("50"));
    ASSERT_TRUE(fecho_->FecharConta(false, true, QString(), false, Currency(-1))) << kvtest::dialogs().messages().join(u'|').toStdString();
    const qint32 id = fecho_->venda.mIdDocumento;
    const QString pasta = ImpressorasDemo::PastaTalao(folder());
    const auto pagamento = [](const QByteArray& talao) {
        QStringList l;
        for (const QString& linha : platform::TextFile::decode(talao).split(QStringLiteral("\r\n")))
            if (linha.startsWith(QStringLiteral("Pago")) || linha.startsWith(QStringLiteral("Troco"))) l << linha.simplified();
        return l;
    };
    const QByteArray original = kvtest::ultimoTrabalho(pasta);
    const QStringList pago = pagamento(original);
    ASSERT_EQ(pago.size(), 2) << original.toStdString();
    EXPECT_TRUE(pago[0].endsWith(QStringLiteral("50,00"))) << pago[0].toStdString();
    EXPECT_EQ(pago[1], QStringLiteral("Troco 25,24"));

    // On PostgreSQL the annulment of a signed sale asks the server for the operator's proof.
    anulaVenda(id, QStringLiteral("CLIENTE REJEITOU OS PRODUTOS"));
    if (HasFatalFailure()) return;
    clsDocumento doc;
    doc.AdoDoc = &cn();
    // Its entry stays beside its reversal, both annulled.
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM CCorrente WHERE IdDocumento = %1 AND SituacaoCC = -2").arg(id)), QStringLiteral("2"));
    EXPECT_FALSE(doc.MudarEstado(id, 2, 1, false, QStringLiteral("REPOSTO POR ENGANO")));
    Cls2004Numeracao tipo;
    tipo.setAdoNum(&cn());
    ASSERT_TRUE(tipo.CarregaDocumento(tipo_, QString()));
    ASSERT_TRUE(imprime(tipo, QStringLiteral("IdDocumento = %1").arg(id), {}, {}, QString(), false)) << kvtest::dialogs().messages().join(u'|').toStdString();
    const QByteArray copia = kvtest::ultimoTrabalho(pasta);
    ASSERT_NE(copia, original);
    EXPECT_TRUE(copia.contains("2.\xaa Via")) << copia.toStdString();
    EXPECT_EQ(pagamento(copia), pago) << copia.toStdString();
}

// "Print the last document" prints the last sale with its own type, model, printer and table
// group, even after a table bill loaded another type; before any sale there is nothing to print.
TEST_P(FecharContaTest, ReimpressaoDaUltimaVendaComOSeuTipo)
{
    struct Pedido { qint32 tipo = 0; QString filtro, modelo, impressora, grupo; };
    std::vector<Pedido> pedidos;
    fecho_->imprime = [&](const Cls2004Numeracao& t, const QString& filtro, const QString& modelo, const QString& impressora,
                          const QString& grupo, bool) {
        pedidos.push_back({t.IdTipoDoc(), filtro, modelo, impressora, grupo});
        return true;
    };
    EXPECT_FALSE(fecho_->ReimprimeUltimoDocumento(1));
    EXPECT_TRUE(pedidos.empty());

    estacao_->posto.setTipoDocModelo(0, QStringLiteral("DOSFS"));
    estacao_->posto.setTipoDocImprimir(0, QStringLiteral("TALAO80"));
    pagaEmDinheiro(eur("50"));
    ASSERT_TRUE(fecho_->FecharConta(false, true, QString(), false, Currency(-1))) << kvtest::dialogs().messages().join(u'|').toStdString();
    const qint32 venda = fecho_->venda.mIdDocumento;
    // A bill of the next account leaves the last sale as it was.
    const qint32 cm = tipoSaft(34, QStringLiteral("AAJFJ4VH"), {{QStringLiteral("CodTipoDoc"), QStringLiteral("CM")}, {QStringLiteral("StSerieTipoDoc"), 1}});
    validaSerie(cm);
    estacao_->posto.setTipoDocID(11, cm);
    ContaMesa::LinhaPedido p;
    p.conta = QStringLiteral("M1");
    p.referencia = p.descricao = QStringLiteral("CAF");
    p.quantidade = p.preco = p.precoTabela = eur("1");
    p.taxaIva = eur("13");
    ASSERT_GT(ContaMesa::InserirLinhaPedido(cn(), p, false, QStringLiteral("ANA")), 0);
    ASSERT_TRUE(fecho_->FecharConta(true, false, QString(), false, Currency(-1))) << kvtest::dialogs().messages().join(u'|').toStdString();
    ASSERT_EQ(fecho_->docEmUso.IdTipoDoc(), cm);
    pedidos.clear();

    EXPECT_TRUE(fecho_->ReimprimeUltimoDocumento(1));
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].tipo, tipo_);
    EXPECT_EQ(pedidos[0].filtro, QStringLiteral("IdDocumento = %1").arg(venda));
    EXPECT_EQ(pedidos[0].modelo, QStringLiteral("DOSFS"));
    EXPECT_EQ(pedidos[0].impressora, QStringLiteral("TALAO80"));
    EXPECT_EQ(pedidos[0].grupo, QStringLiteral("Sala"));
}

// A printer that cannot be reached at the checkout: the drawer says why it did not open, the
// ticket is not tried again on the output the drawer has just found dead (no second wait),
// its failure is shown with its reason, then the operator hears that the sale is saved and
// can be printed again; the document is not marked printed.
TEST_P(FecharContaTest, ImpressoraInacessivelGavetaETalaoFalhamComOMotivoSemSegundaEspera)
{
    ASSERT_TRUE(ImpressorasDemo::Escrever(folder()));
    Brel2004Rotinas::setPastaImpressao(folder());
    int porta = 0;
    const int livre = kvtest::escutaLocal(&porta);
    ASSERT_GE(livre, 0);
    ::close(livre); // nothing listens there now: the printer is off
    const QString saida = QStringLiteral("tcp:127.0.0.1:%1").arg(porta);
    QFile def(QDir(folder()).filePath(QStringLiteral("TALAOTCP.txt")));
    ASSERT_TRUE(def.open(QIODevice::WriteOnly));
    def.write("CANCELMSG=1\r\nGAVETA=027 112 000 025 250\r\nPRINTER=" + saida.toLatin1() + "\r\n");
    def.close();
    SaidaRaw::setLimiteMs(500);
    const auto repoe = qScopeGuard([] {
        Brel2004Rotinas::setPastaImpressao({});
        SaidaRaw::setLimiteMs(0);
    });
    estacao_->posto.setAbreSempre(true);
    // As the till's screen opens it and tells a failure.
    fecho_->abrirGaveta = [this] { return impressao::MostraGaveta(Brel2004Rotinas::AbrirGaveta(QStringLiteral("TALAOTCP"), folder())); };
    // The printer is back by the time the ticket would go: a second try would reach it.
    QTcpServer impressora;
    const auto programa = fecho_->impressaoDoPrograma();
    fecho_->imprime = [&](const Cls2004Numeracao& t, const QString& filtro, const QString&, const QString&, const QString& grupo, bool) {
        EXPECT_TRUE(impressora.listen(QHostAddress::LocalHost, quint16(porta)));
        return programa(t, filtro, QStringLiteral("DOSFS"), QStringLiteral("TALAOTCP"), grupo, false);
    };
    pagaEmDinheiro(eur("50"));
    ASSERT_TRUE(fecho_->FecharConta(false, true, QString(), false, Currency(-1)));
    EXPECT_FALSE(impressora.waitForNewConnection(300)) << "the ticket was tried again on the dead output";
    const auto& c = kvtest::dialogs().calls;
    // One box: the failure's heading, the printer and its output with the cause, the drawer,
    // and the way to print it again.
    ASSERT_EQ(c.size(), 1u) << kvtest::dialogs().messages().join(u'|').toStdString();
    const QStringList linhas = c[0].message.split(u'\r');
    ASSERT_EQ(linhas.size(), 4) << c[0].message.toStdString();
    EXPECT_EQ(linhas[0], QStringLiteral("LOCAL DE IMPRESSÃO NÃO ENCONTRADO"));
    EXPECT_TRUE(linhas[1].startsWith(QStringLiteral("Impressora TALAOTCP: ") + saida + QStringLiteral(": "))) << linhas[1].toStdString();
    EXPECT_EQ(linhas[2], QStringLiteral("A GAVETA NÃO ABRIU."));
    EXPECT_TRUE(linhas[3].startsWith(QStringLiteral("DOCUMENTO GRAVADO, MAS NÃO FOI IMPRESSO. PODE IMPRIMI-LO DE NOVO"))) << linhas[3].toStdString();
    EXPECT_EQ(coluna(QStringLiteral("SELECT PrintDoc FROM Documento WHERE IdDocumento = %1").arg(fecho_->venda.mIdDocumento)), QStringLiteral("0"));
}

// A credit note written at the checkout: the sale's wine loaded back onto the account as a
// credit, refunded in cash. The till closing and the session summary count the refund.
TEST_P(FecharContaTest, NotaDeCreditoNaCaixaContaNoFechoENoResumoDaSessao)
{
    const auto direitos = direitoACredito();
    const qint32 venda = vendeEmDinheiro();
    ASSERT_GT(venda, 0);

    const qint32 nc = tipoNotaCredito(true);
    // The wine of the sale back on the account, as the credit-note key loads it.
    total_ = eur("12.30");
    const qint32 credito = creditaNaCaixa(venda, {QStringLiteral("VIN")}, numerario_, QStringLiteral("NUM"));
    ASSERT_GT(credito, 0);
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
    impressao::Mostra(Brel2004Rotinas::ImprimirMovimentosCaixa(QString(), sessaoId_, QStringLiteral("DOSRESUMO"), QStringLiteral("TALAO80")));
    const QByteArray resumo = kvtest::ultimoTrabalho(ImpressorasDemo::PastaTalao(folder()));
    ASSERT_FALSE(resumo.isEmpty()) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_TRUE(resumo.contains("TOTAL" + QByteArray(32, ' ') + "12,46")) << resumo.toStdString();
    EXPECT_TRUE(resumo.contains("saldo" + QByteArray(20, ' ') + "12,46")) << resumo.toStdString();
}

// A credit note settled at the checkout (the sale's lines loaded back as credits, as
// «Importar p/ Nota Crédito» loads them) gives back what its payment screen took, by that kind,
// from this till, once: where its type posts no treasury movement (the demo's NC), through the
// refund writer the stored sale's credit note uses, with or without the type's rules; where its
// type posts its own, by that alone. The close counts each refund as an exit of its kind.
TEST_P(FecharContaTest, NotaDeCreditoDaCaixaDevolveOQueOEcraDePagamentoMostra)
{
    const auto direitos = direitoACredito();
    const qint32 venda = vendeEmDinheiro();
    ASSERT_GT(venda, 0);
    const qint32 cartao = insere(QStringLiteral("TipoPagamento"), QStringLiteral("IdTipoPagamento"),
                                 {{QStringLiteral("CodTipoPagamento"), QStringLiteral("CC")}, {QStringLiteral("DescTipoPagamento"), QStringLiteral("Cartão")},
                                  {QStringLiteral("NumerarioMov"), 0}});
    const qint32 nc = tipoNotaCredito(false);
    // A rule that always passes: with rules the save numbers first.
    ASSERT_EQ(cn().Insert(QStringLiteral("Regra"),
                          {{QStringLiteral("LocalRegra"), 8}, {QStringLiteral("ActivaRegra"), 1}, {QStringLiteral("OrdemRegra"), 1},
                           {QStringLiteral("DescRegra"), QStringLiteral("Nada")}, {QStringLiteral("UsoRegra"), 0},
                           {QStringLiteral("TSQLRegra"), QStringLiteral("SELECT IdDocumento FROM Documento WHERE IdDocumento = ![I] AND 1 = 0")},
                           {QStringLiteral("MsgRegra"), QStringLiteral("Nunca")}, {QStringLiteral("FalhaRegra"), 1}, {QStringLiteral("ResultRegra"), 0},
                           {QStringLiteral("TipoResRegra"), 0}, {QStringLiteral("OkRegra"), 1}, {QStringLiteral("OkNextRegra"), 0},
                           {QStringLiteral("ErrRegra"), 0}, {QStringLiteral("ErrNextRegra"), 0}, {QStringLiteral("SNRegra"), 0}}),
              1) << cn().lastError().toStdString();

    struct Caso { const char* ref; const char* valor; bool emNumerario, regras, tipoMovimenta; };
    const Caso casos[] = {
        {"VIN", "12.30", true, false, false},
        {"QJ", "6.52", false, false, false},
        {"MENU", "4.50", true, true, false},
        {"CAF", "1.44", true, false, true},
    };
    Currency numerario, porCartao;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.ref);
        exec(QStringLiteral("UPDATE TipoDocumento SET RegraTipoDoc = %1, FazMovTesDoc = %2, TipoCCDoc = %3 WHERE IdTipoDoc = %4")
                 .arg(k.regras ? 8 : 0).arg(k.tipoMovimenta ? 1 : 0).arg(k.tipoMovimenta ? 4 : 2).arg(nc));
        total_ = eur(k.valor);
        const qint32 credito = k.emNumerario ? creditaNaCaixa(venda, {QString::fromLatin1(k.ref)}, numerario_, QStringLiteral("NUM"))
                                             : creditaNaCaixa(venda, {QString::fromLatin1(k.ref)}, cartao, QStringLiteral("CC"));
        ASSERT_GT(credito, 0);
        ASSERT_EQ(Currency::fromText(coluna(QStringLiteral("SELECT TotDoc FROM Documento WHERE IdDocumento = %1").arg(credito))), total_);
        // One exit of the kind the screen showed, from this till, in the open session, tied to
        // the credit note's entry.
        const db::Recordset m = cn().Query(QStringLiteral("SELECT M.IdTipoMovInterno, M.IdMovConta, M.IdSessao, M.DebMovConta, M.CreMovConta "
                                                          "FROM MovimentoContaB M INNER JOIN CCorrente C ON C.IdCC = M.IdMovCC WHERE C.IdDocumento = %1")
                                               .arg(credito));
        ASSERT_EQ(m.RecordCount(), 1);
        EXPECT_EQ(m.Long("IdTipoMovInterno"), k.emNumerario ? numerario_ : cartao);
        EXPECT_EQ(m.Long("IdMovConta"), caixa_);
        EXPECT_EQ(m.Long("IdSessao"), sessaoId_);
        EXPECT_EQ(m.Cur("CreMovConta"), total_);
        EXPECT_TRUE(m.Cur("DebMovConta").isZero());
        (k.emNumerario ? numerario : porCartao) += total_;
    }
    // The close: the sale came in; each refund went out by its kind.
    const FechoCaixa::Totais t = FechoCaixa::CarregaTotais(cn(), caixa_, sessaoId_);
    EXPECT_EQ(t.entradas, eur("24.76"));
    EXPECT_EQ(t.saidas, numerario);
    const std::vector<FechoCaixa::OutroValor> outros = FechoCaixa::OutrosValores(cn(), caixa_, sessaoId_, 0);
    ASSERT_EQ(outros.size(), 1u);
    EXPECT_EQ(outros[0].tipo, cartao);
    EXPECT_EQ(outros[0].saidas, porCartao);
}

// A discount voucher («Gerar Vale de Desconto», reason 5) is the customer's credit for a later
// sale: settled at the checkout it gives no money back through the till.
TEST_P(FecharContaTest, ValeDeDescontoNaoTiraDinheiroDaCaixa)
{
    const auto direitos = direitoACredito();
    const qint32 venda = vendeEmDinheiro();
    ASSERT_GT(venda, 0);
    tipoNotaCredito(false);
    total_ = eur("12.30");
    motivoNC_ = 5;
    const qint32 vale = creditaNaCaixa(venda, {QStringLiteral("VIN")}, numerario_, QStringLiteral("NUM"));
    ASSERT_GT(vale, 0);
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB M INNER JOIN CCorrente C ON C.IdCC = M.IdMovCC WHERE C.IdDocumento = %1").arg(vale)),
              QStringLiteral("0"));
    EXPECT_TRUE(FechoCaixa::CarregaTotais(cn(), caixa_, sessaoId_).saidas.isZero());
}

// A credit note at the checkout with its refund through the till: a failure at any statement
// of its save leaves no credit note, no refund and the account's credit lines as they were.
TEST_P(FecharContaTest, NotaDeCreditoComDevolucaoUmaFalhaEmQualquerInstrucaoNaoDeixaNada)
{
    const auto direitos = direitoACredito();
    const qint32 venda = vendeEmDinheiro();
    ASSERT_GT(venda, 0);
    tipoNotaCredito(false);
    total_ = eur("12.30");
    preparaCredito(venda, {QStringLiteral("VIN")}, numerario_, QStringLiteral("NUM"));
    kvtest::CadaFalha f(cn());
    f.tabelas = {QStringLiteral("Documento"), QStringLiteral("LinhaDocumento"), QStringLiteral("MesaPedidoLinha"), QStringLiteral("TipoDocumento"),
                 QStringLiteral("Produto"), QStringLiteral("Movimento"), QStringLiteral("CCorrente"), QStringLiteral("MovimentoContaB"),
                 QStringLiteral("Contabanco"), QStringLiteral("Sessao"), QStringLiteral("Cliente"), QStringLiteral("DocCredito")};
    f.ignoradas = {"IdDocumento", "IdLinhaDoc", "InsertDate", "SAFT_Assinatura", "IdMov", "IdDocQtMov", "IdDocValMov", "IdLinDocQtMov",
                   "IdLinDocValMov", "IdCC", "IdMovBanco", "IdMovCC", "ObsMovConta", "IdDocCredito", "CreditoID", "NCLinID"};
    f.escrita = [&] {
        kvtest::dialogs().clear();
        return fecho_->FecharConta(false, true, QString(), false, Currency(-1));
    };
    EXPECT_GT(f.corre(), 5);
    // The clean run gave the wine back in cash, once.
    EXPECT_EQ(FechoCaixa::CarregaTotais(cn(), caixa_, sessaoId_).saidas, eur("12.30"));
}

// A credit note at the checkout gives back through the till no more than the sales it credits
// took there (a sale on account, whose type posts no treasury movement, took nothing): a payment
// screen that took more is told before anything is stored, naming the limit. "Não" stores
// nothing and leaves the credit lines on the account; "Sim" gives back the limit, the rest left
// as the customer's credit. What the drawer is told, the refund posted and the close's exits
// are that one figure.
TEST_P(FecharContaTest, NotaDeCreditoAlemDoQueAsVendasReceberamNaCaixaPerguntaAntesDeGravar)
{
    const auto direitos = direitoACredito();
    estacao_->posto.setAbreSempre(true);
    estacao_->posto.setPagamentoNumerario(0, true);
    int gavetas = 0;
    fecho_->abrirGaveta = [&gavetas] { return ++gavetas > 0; };
    const qint32 aConta = vendeVinhoECafe(true), paga = vendeVinhoECafe(false), outraAConta = vendeVinhoECafe(true);
    ASSERT_TRUE(aConta > 0 && paga > 0 && outraAConta > 0);
    tipoNotaCredito(false);
    gavetas = 0;
    const auto pergunta = [](const char* limite, const char* resto) {
        return QStringLiteral("A CAIXA SÓ PODE DEVOLVER %1 € DESTA NOTA DE CRÉDITO: O QUE AS VENDAS CREDITADAS RECEBERAM NA CAIXA, MENOS O QUE AS SUAS "
                              "NOTAS DE CRÉDITO ANTERIORES JÁ DEVOLVERAM.\rDEVOLVER %1 € E DEIXAR %2 € A CRÉDITO DO CLIENTE?\r(Não: nada é gravado.)")
            .arg(QLatin1String(limite), QLatin1String(resto));
    };
    struct Caso { const char* nome; std::vector<qint32> vendas; int resposta; const char* devolvido; QString mensagem; };
    const Caso casos[] = {
        {"a conta, Não", {aConta}, 7, nullptr, pergunta("0,00", "12,30")},
        {"a conta, Sim", {aConta}, 6, "0", pergunta("0,00", "12,30")},
        // The wine of a sale paid in cash and of one on account: 24.60 asked, 13.10 taken.
        {"paga e a conta, Sim", {paga, outraAConta}, 6, "13.10", pergunta("13,10", "11,50")},
    };
    Currency saidas;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        cn().Execute(QStringLiteral("DELETE FROM MesaPedidoLinha"));
        for (qint32 v : k.vendas) preparaCredito(v, {QStringLiteral("VIN")}, numerario_, QStringLiteral("NUM"));
        total_ = eur("12.30") * Currency(int(k.vendas.size()));
        const QString notas = coluna(QStringLiteral("SELECT COUNT(*) FROM Documento"));
        kvtest::dialogs().clear();
        kvtest::dialogs().answer(k.resposta);
        const bool gravada = fecho_->FecharConta(false, true, QString(), false, Currency(-1));
        EXPECT_EQ(kvtest::dialogs().messages().value(0), k.mensagem);
        EXPECT_FALSE(!kvtest::dialogs().calls.empty() && kvtest::dialogs().calls[0].emUnidade);
        if (!k.devolvido) {
            EXPECT_FALSE(gravada);
            EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM Documento")), notas);
            EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M1'")), QString::number(k.vendas.size()));
        } else {
            ASSERT_TRUE(gravada) << kvtest::dialogs().messages().join(u'|').toStdString();
            const qint32 nota = fecho_->venda.mIdDocumento;
            EXPECT_EQ(Currency::fromText(coluna(QStringLiteral("SELECT TotDoc FROM Documento WHERE IdDocumento = %1").arg(nota))), total_);
            EXPECT_EQ(Currency::fromText(coluna(QStringLiteral("SELECT COALESCE(SUM(M.CreMovConta), 0) FROM MovimentoContaB M INNER JOIN CCorrente C "
                                                               "ON C.IdCC = M.IdMovCC WHERE C.IdDocumento = %1").arg(nota))),
                      eur(k.devolvido));
            saidas += eur(k.devolvido);
        }
        // The drawer opens only where cash goes out.
        EXPECT_EQ(gavetas, k.devolvido && eur(k.devolvido) > Currency(0) ? 1 : 0);
        gavetas = 0;
    }
    const FechoCaixa::Totais t = FechoCaixa::CarregaTotais(cn(), caixa_, sessaoId_);
    EXPECT_EQ(t.entradas, eur("13.10"));
    EXPECT_EQ(t.saidas, saidas);
}

// A refund of the credited sale stored elsewhere between the operator's "Sim" and the save
// (another sale point's credit note) leaves less for this one: the save refuses it whole,
// naming the new limit, and stores nothing; the figure told is never cut again unseen.
TEST_P(FecharContaTest, DevolucaoQueMudouDepoisDaPerguntaNaoGravaNada)
{
    const auto direitos = direitoACredito();
    const qint32 paga = vendeVinhoECafe(false), aConta = vendeVinhoECafe(true);
    ASSERT_TRUE(paga > 0 && aConta > 0);
    const qint32 nc = tipoNotaCredito(false);
    exec(QStringLiteral("DELETE FROM MesaPedidoLinha"));
    for (qint32 v : {paga, aConta}) preparaCredito(v, {QStringLiteral("VIN")}, numerario_, QStringLiteral("NUM"));
    total_ = eur("24.60");
    // The wait notice shown again once the operator said "Sim": another credit note of the paid
    // sale gave 5.00 back meanwhile.
    fecho_->aguardar = [&](const QString&) {
        if (kvtest::dialogs().calls.empty() || cn().Existe(QStringLiteral("SELECT 1 FROM DocCredito WHERE CreditoID = 9000"))) return;
        exec(QStringLiteral("INSERT INTO DocCredito (TipoDoc, FaturaID, CreditoID, FTLinID, NCLinID, QtFC, ValorFC) VALUES (0, %1, 9000, 0, 0, 0, 0)").arg(paga));
        exec(QStringLiteral("INSERT INTO CCorrente (IdTipoDocCC, NumDocCC, SituacaoCC, IdEntidade, TipoEntidadeCC, TipoLancCC, ValorCreCC, IdDocumento) "
                            "VALUES (%1, 1, 2, %2, 1, 1, 5, 9000)").arg(nc).arg(cliente_));
        exec(QStringLiteral("INSERT INTO MovimentoContaB (IdMovConta, DebMovConta, CreMovConta, TotalMov, IdMovCC, IdSessao, IdTipoMovInterno, DtMovConta, "
                            "DtValorConta, DtVencInterno) VALUES (%1, 0, 5, 5, (SELECT IdCC FROM CCorrente WHERE IdDocumento = 9000), %2, %3, '2024-05-01', "
                            "'2024-05-01', '2024-05-01')")
                 .arg(caixa_).arg(sessaoId_).arg(numerario_));
    };
    const QString documentos = coluna(QStringLiteral("SELECT COUNT(*) FROM Documento"));
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(6);
    EXPECT_FALSE(fecho_->FecharConta(false, true, QString(), false, Currency(-1)));
    const QStringList m = kvtest::dialogs().messages();
    ASSERT_EQ(m.size(), 2) << m.join(u'|').toStdString();
    EXPECT_TRUE(m[0].startsWith(QStringLiteral("A CAIXA SÓ PODE DEVOLVER 13,10 €"))) << m[0].toStdString();
    EXPECT_TRUE(m[1].contains(QStringLiteral("A CAIXA SÓ PODE DEVOLVER 8,10 €"))) << m[1].toStdString();
    EXPECT_TRUE(m[1].contains(QStringLiteral("NADA FOI GRAVADO. EMITA A NOTA DE CRÉDITO DE NOVO."))) << m[1].toStdString();
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM Documento")), documentos);
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M1'")), QStringLiteral("2"));
}

// A sale stored whose ticket did not print (the printer failed; a program killed between the
// commit and the ticket leaves the same note) is named at the next start with its number, total
// and account, and printed from there as its first print: the ticket headed "Original", the
// document marked printed, the note gone. A sale the operator leaves is not asked again; a sale
// whose commit failed, a note torn by a power cut or naming a document not stored owe nothing;
// one whose ticket went out before its mark was stored is marked printed, not offered; one
// whose ticket was handed to the printer with no word after is asked about: "Sim" (it came out)
// marks it and prints nothing, "Não" prints its original. A ticket the printer refused is
// offered as never printed; a torn word of a job out is no word.
TEST_P(FecharContaTest, VendaSemTalaoEPropostaNoArranqueEImpressaComoOriginal)
{
    const auto repoe = pastaDePosto();
    const QString notas = PorImprimir::caminho();
    const auto vende = [&](bool impressa) {
        imprimeOk_ = impressa;
        kvtest::pede(cn(), QStringLiteral("M1"), "CAF", "1", "0.80", "13");
        total_ = eur("0.80");
        pagaEmDinheiro(eur("0.80"));
        return fecho_->FecharConta(false, true, QString(), false, Currency(-1));
    };
    // Nothing owed, as the start finds it.
    const auto nadaDevido = [&] {
        const auto p = PorImprimir::pendentes(cn(), notas);
        return p && p->isEmpty() && PorImprimir::daBase(cn(), notas).isEmpty();
    };
    // The ticket printed: nothing owed.
    ASSERT_TRUE(vende(true));
    EXPECT_TRUE(nadaDevido());
    // A commit that failed: nothing stored, nothing owed.
    db::FaultInjection::failMatching(QStringLiteral("^COMMIT"), &cn());
    EXPECT_FALSE(vende(true));
    EXPECT_TRUE(db::FaultInjection::fired());
    db::FaultInjection::clear();
    EXPECT_TRUE(nadaDevido());
    cn().Execute(QStringLiteral("DELETE FROM MesaPedidoLinha"));
    // Two sales whose tickets failed, a torn line, a note of a number never stored.
    ASSERT_TRUE(vende(false));
    const qint32 primeira = fecho_->venda.mIdDocumento;
    ASSERT_TRUE(vende(false));
    const qint32 segunda = fecho_->venda.mIdDocumento;
    ASSERT_EQ(PorImprimir::daBase(cn(), notas).size(), 2);
    // The ghost in the file, as the earlier form noted sales there.
    PorImprimir::Nota fantasma = PorImprimir::daBase(cn(), notas).value(0);
    fantasma.numero = 99;
    PorImprimir::anota(notas, fantasma);
    {
        QFile f(notas);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("t1\t5\t");
    }
    // A third whose ticket went out as the program ended, its mark not stored: marked, not owed.
    ASSERT_TRUE(vende(false));
    const qint32 terceira = fecho_->venda.mIdDocumento;
    PorImprimir::saiu(notas, {QString::number(terceira)});
    // Two handed to the printer as the program ended, nothing after: asked about. A fifth the
    // printer refused: owed as never printed. A torn word of a job out about the first.
    qint32 entregues[2] = {0, 0};
    for (qint32& d : entregues) {
        ASSERT_TRUE(vende(false));
        d = fecho_->venda.mIdDocumento;
        ASSERT_TRUE(PorImprimir::entregue(notas, {QString::number(d)}));
    }
    ASSERT_TRUE(vende(false));
    const qint32 recusada = fecho_->venda.mIdDocumento;
    ASSERT_TRUE(PorImprimir::entregue(notas, {QString::number(recusada)}));
    PorImprimir::naoSaiu(notas, {QString::number(recusada)});
    {
        QFile f(notas);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("s2\t" + QByteArray::number(primeira) + "\t2027-01-03T10:00:00\n");
    }
    const auto lidos = PorImprimir::pendentes(cn(), notas);
    ASSERT_TRUE(lidos) << lidos.resultado().texto().toStdString();
    EXPECT_EQ(coluna(QStringLiteral("SELECT PrintDoc FROM Documento WHERE IdDocumento = %1").arg(terceira)), QStringLiteral("1"));
    ASSERT_EQ(lidos->size(), 5);
    const PorImprimir::Pendente p = lidos->at(0);
    EXPECT_EQ(p.nota.documento, primeira);
    EXPECT_EQ(p.numero, coluna(QStringLiteral("SELECT SAFT_TxtNo FROM Documento WHERE IdDocumento = %1").arg(primeira)));
    EXPECT_EQ(p.total, eur("0.80"));
    EXPECT_EQ(p.nota.conta, QStringLiteral("M1"));
    const qint32 ordem[] = {primeira, segunda, entregues[0], entregues[1], recusada};
    const bool duvidas[] = {false, false, true, true, false};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(lidos->at(k).nota.documento, ordem[k]) << k;
        EXPECT_EQ(lidos->at(k).duvida, duvidas[k]) << k;
    }
    const auto numero = [&](qint32 d) { return coluna(QStringLiteral("SELECT SAFT_TxtNo FROM Documento WHERE IdDocumento = %1").arg(d)); };
    const auto impresso = [&](qint32 d) { return coluna(QStringLiteral("SELECT PrintDoc FROM Documento WHERE IdDocumento = %1").arg(d)); };

    // The start: the first printed, the second left (still owed), the first handed over said
    // out, the other said not out, the refused one printed.
    kvtest::dialogs().clear();
    for (int a : {6, 7, 6, 7, 6}) kvtest::dialogs().answer(a);
    const qsizetype antes = kvtest::ficheirosTrabalhos(ImpressorasDemo::PastaTalao(folder())).size();
    PorImprimir::avisaArranque(cn(), estacao_->posto);
    const QStringList ditas = kvtest::dialogs().messages();
    ASSERT_EQ(ditas.size(), 5) << ditas.join(u'|').toStdString();
    EXPECT_TRUE(ditas[0].contains(p.numero) && ditas[0].contains(QStringLiteral("0,80")) && ditas[0].contains(QStringLiteral("M1"))
                && ditas[0].contains(QStringLiteral("(1 de 5)")) && ditas[0].contains(QStringLiteral("NÃO FOI IMPRESSO")))
        << ditas[0].toStdString();
    for (int k : {2, 3})
        EXPECT_TRUE(ditas[k].contains(numero(ordem[k])) && ditas[k].contains(QStringLiteral("0,80")) && ditas[k].contains(QStringLiteral("Gravada em"))
                    && ditas[k].contains(QStringLiteral("saiu na impressora?")))
            << ditas[k].toStdString();
    EXPECT_TRUE(ditas[4].contains(QStringLiteral("NÃO FOI IMPRESSO"))) << ditas[4].toStdString();
    // One ticket each, its original, in the order asked; none for the one that came out.
    const QStringList novos = kvtest::ficheirosTrabalhos(ImpressorasDemo::PastaTalao(folder())).mid(antes);
    ASSERT_EQ(novos.size(), 3);
    const qint32 impressos[] = {primeira, entregues[1], recusada};
    for (int k = 0; k < 3; ++k) {
        QFile f(novos[k]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray t = f.readAll();
        EXPECT_TRUE(t.contains(numero(impressos[k]).toLatin1()) && t.contains("Original")) << t.toStdString();
    }
    for (qint32 d : {primeira, entregues[0], entregues[1], recusada}) EXPECT_EQ(impresso(d), QStringLiteral("1")) << d;
    EXPECT_EQ(impresso(segunda), QStringLiteral("0"));
    EXPECT_TRUE(ditas[1].contains(numero(segunda)) && ditas[1].contains(QStringLiteral("proposto de novo"))) << ditas[1].toStdString();
    EXPECT_TRUE(PorImprimir::le(notas).isEmpty());
    // The one left is still owed: its note stays, and the next start offers it again.
    const auto notados = [&] {
        QList<qint32> r;
        for (const PorImprimir::Nota& n : PorImprimir::daBase(cn(), notas)) r << n.documento;
        return r;
    };
    EXPECT_EQ(notados(), QList<qint32>{segunda});
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(7);
    PorImprimir::avisaArranque(cn(), estacao_->posto);
    ASSERT_EQ(kvtest::dialogs().messages().size(), 1) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_TRUE(kvtest::dialogs().messages()[0].contains(numero(segunda))) << kvtest::dialogs().messages()[0].toStdString();
    EXPECT_EQ(notados(), QList<qint32>{segunda});
    // Taken away by the owner (the sale point's login cannot): nothing asked.
    ASSERT_TRUE(PorImprimir::risca(cnDono(), notas, segunda));
    kvtest::dialogs().clear();
    PorImprimir::avisaArranque(cn(), estacao_->posto);
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join(u'|').toStdString();

    // A first print from elsewhere (no sale's note) handed over as the program ended: asked;
    // "Não" leaves it unprinted and prints nothing.
    ASSERT_TRUE(PorImprimir::entregue(notas, {QString::number(segunda)}));
    kvtest::dialogs().answer(7);
    const int jobs = int(kvtest::ficheirosTrabalhos(ImpressorasDemo::PastaTalao(folder())).size());
    PorImprimir::avisaArranque(cn(), estacao_->posto);
    ASSERT_EQ(kvtest::dialogs().messages().size(), 1);
    EXPECT_TRUE(kvtest::dialogs().messages()[0].contains(numero(segunda)) && kvtest::dialogs().messages()[0].contains(QStringLiteral("fica por imprimir")))
        << kvtest::dialogs().messages()[0].toStdString();
    EXPECT_EQ(int(kvtest::ficheirosTrabalhos(ImpressorasDemo::PastaTalao(folder())).size()), jobs);
    EXPECT_EQ(impresso(segunda), QStringLiteral("0"));
    EXPECT_EQ(QFileInfo(notas).size(), 0);
    // Refused there: nothing asked, its words gone.
    ASSERT_TRUE(PorImprimir::entregue(notas, {QString::number(segunda)}));
    PorImprimir::naoSaiu(notas, {QString::number(segunda)});
    kvtest::dialogs().clear();
    PorImprimir::avisaArranque(cn(), estacao_->posto);
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(QFileInfo(notas).size(), 0);
}

// The sale's note is a row of its own unit: a sale whose ticket did not print leaves exactly
// one, and a note that cannot be written fails the sale whole (nothing stored, no ticket, the
// account as it was), as the unit's rollback takes the note with it. The next sale takes the
// notes of the tickets it printed since; the start, those of documents printed elsewhere.
TEST_P(FecharContaTest, NotaDoTalaoGravadaNaUnidadeDaVenda)
{
    const auto repoe = pastaDePosto();
    const QString notas = PorImprimir::caminho();
    const auto documentos = [&] { return coluna(QStringLiteral("SELECT COUNT(*) FROM Documento")).toInt(); };
    const qint32 semTalao = vendeSemTalao();
    ASSERT_EQ(PorImprimir::daBase(cn(), notas).size(), 1);
    EXPECT_EQ(PorImprimir::daBase(cn(), notas)[0].documento, semTalao);
    EXPECT_EQ(QFileInfo(notas).size(), 0) << "nothing of the sale in the file";
    const int antes = documentos();
    const qsizetype trabalhos = kvtest::ficheirosTrabalhos(ImpressorasDemo::PastaTalao(folder())).size();
    db::FaultInjection::failMatching(QStringLiteral("^INSERT INTO TalaoPorImprimir"), &cn());
    imprimeOk_ = true;
    kvtest::pede(cn(), QStringLiteral("M1"), "CAF", "1", "0.80", "13");
    total_ = eur("0.80");
    pagaEmDinheiro(eur("0.80"));
    EXPECT_FALSE(fecho_->FecharConta(false, true, QString(), false, Currency(-1)));
    EXPECT_TRUE(db::FaultInjection::fired());
    db::FaultInjection::clear();
    EXPECT_EQ(documentos(), antes);
    EXPECT_EQ(kvtest::ficheirosTrabalhos(ImpressorasDemo::PastaTalao(folder())).size(), trabalhos);
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M1'")), QStringLiteral("1"));
    ASSERT_EQ(PorImprimir::daBase(cn(), notas).size(), 1);
    // Two sales whose tickets print: each printed one's note goes with the next sale's.
    pagaEmDinheiro(eur("0.80"));
    ASSERT_TRUE(fecho_->FecharConta(false, true, QString(), false, Currency(-1)));
    const qint32 impressa = fecho_->venda.mIdDocumento;
    const auto documentosNotados = [&] {
        QList<qint32> r;
        for (const PorImprimir::Nota& n : PorImprimir::daBase(cn(), notas)) r << n.documento;
        return r;
    };
    EXPECT_EQ(documentosNotados(), (QList<qint32>{semTalao, impressa}));
    kvtest::pede(cn(), QStringLiteral("M1"), "CAF", "1", "0.80", "13");
    pagaEmDinheiro(eur("0.80"));
    ASSERT_TRUE(fecho_->FecharConta(false, true, QString(), false, Currency(-1)));
    EXPECT_EQ(documentosNotados(), (QList<qint32>{semTalao, fecho_->venda.mIdDocumento}));
    // The unprinted one printed from the list: the start finds nothing owed and leaves no note.
    PorImprimir::instalaDiario(notas);
    EXPECT_TRUE(imprimeTalao(cn(), semTalao).contains("Original"));
    const auto p = PorImprimir::pendentes(cn(), notas);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->isEmpty());
    EXPECT_TRUE(PorImprimir::daBase(cn(), notas).isEmpty());
}

// A note goes only once its ticket is marked printed: a stored sale left unprinted by the
// operator keeps its note and is offered at every start until it prints (then marked, its
// note gone); a ticket the print reported out with no mark written (a printer whose print
// control is off) is marked by the next sale as its note goes. On PostgreSQL the sale login's
// own DELETE of an owed note is refused.
TEST_P(FecharContaTest, NotaDoTalaoSoSaiDepoisDeImpresso)
{
    const auto repoe = pastaDePosto();
    const QString notas = PorImprimir::caminho();
    const auto impresso = [&](qint32 d) { return coluna(QStringLiteral("SELECT PrintDoc FROM Documento WHERE IdDocumento = %1").arg(d)); };
    const auto notados = [&] {
        QList<qint32> r;
        for (const PorImprimir::Nota& n : PorImprimir::daBase(cn(), notas)) r << n.documento;
        return r;
    };
    const qint32 d = vendeSemTalao();
    ASSERT_EQ(notados(), QList<qint32>{d});
    if (engine() == db::Engine::PostgreSQL) {
        EXPECT_LT(cn().Execute(QStringLiteral("DELETE FROM TalaoPorImprimir")), 0);
        EXPECT_TRUE(cn().lastError().contains(QStringLiteral("ainda não foi impresso"))) << cn().lastError().toStdString();
        EXPECT_FALSE(PorImprimir::risca(cn(), notas, d));
        EXPECT_EQ(notados(), QList<qint32>{d});
    }
    const QString pasta = ImpressorasDemo::PastaTalao(folder());
    for (const int resposta : {7, 7, 6}) {
        SCOPED_TRACE(resposta);
        kvtest::dialogs().clear();
        kvtest::dialogs().answer(resposta);
        const qsizetype antes = kvtest::ficheirosTrabalhos(pasta).size();
        PorImprimir::avisaArranque(cn(), estacao_->posto);
        ASSERT_EQ(kvtest::dialogs().messages().size(), 1) << kvtest::dialogs().messages().join(u'|').toStdString();
        EXPECT_TRUE(kvtest::dialogs().messages()[0].contains(QStringLiteral("NÃO FOI IMPRESSO"))) << kvtest::dialogs().messages()[0].toStdString();
        const QStringList novos = kvtest::ficheirosTrabalhos(pasta).mid(antes);
        ASSERT_EQ(novos.size(), resposta == 6 ? 1 : 0);
        EXPECT_EQ(impresso(d), resposta == 6 ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(notados(), resposta == 6 ? QList<qint32>{} : QList<qint32>{d});
    }
    kvtest::dialogs().clear();
    PorImprimir::avisaArranque(cn(), estacao_->posto);
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join(u'|').toStdString();
    // Reported out, no mark written: the next sale marks it as its note goes.
    imprimeOk_ = true;
    marcaAoImprimir_ = false;
    kvtest::pede(cn(), QStringLiteral("M1"), "CAF", "1", "0.80", "13");
    pagaEmDinheiro(eur("0.80"));
    ASSERT_TRUE(fecho_->FecharConta(false, true, QString(), false, Currency(-1)));
    const qint32 semMarca = fecho_->venda.mIdDocumento;
    EXPECT_EQ(impresso(semMarca), QStringLiteral("0"));
    ASSERT_EQ(notados(), QList<qint32>{semMarca});
    kvtest::pede(cn(), QStringLiteral("M1"), "CAF", "1", "0.80", "13");
    pagaEmDinheiro(eur("0.80"));
    ASSERT_TRUE(fecho_->FecharConta(false, true, QString(), false, Currency(-1)));
    EXPECT_EQ(impresso(semMarca), QStringLiteral("1"));
    EXPECT_EQ(notados(), QList<qint32>{fecho_->venda.mIdDocumento});
}

// A power cut leaves of the notes any first part of what was written since their last sync:
// the file cut at every byte reads as whole lines only (a torn one is none, never a note with
// a shorter field), and the start never offers an original whose job may have gone out: the
// sale's note and the job handed over are synced before the job goes, the job out is not (cut
// off, the start asks whether the ticket came out).
TEST_P(FecharContaTest, NotasCortadasEmCadaByteLemSoLinhasInteirasENuncaUmSegundoOriginal)
{
    const auto repoe = pastaDePosto();
    const QString notas = PorImprimir::caminho();
    const auto impresso = [&](qint32 d) { return coluna(QStringLiteral("SELECT PrintDoc FROM Documento WHERE IdDocumento = %1").arg(d)); };
    imprimeOk_ = false;
    kvtest::pede(cn(), QStringLiteral("M1"), "CAF", "1", "0.80", "13");
    total_ = eur("0.80");
    pagaEmDinheiro(eur("0.80"));
    ASSERT_TRUE(fecho_->FecharConta(false, true, QString(), false, Currency(-1)));
    const qint32 d = fecho_->venda.mIdDocumento;
    // The sale's note in the earlier form, a line of the file (as a power cut leaves those).
    const QList<PorImprimir::Nota> inteira = PorImprimir::daBase(cn(), notas);
    ASSERT_EQ(inteira.size(), 1);
    const PorImprimir::Nota n = inteira[0];
    ASSERT_FALSE(n.grupo.isEmpty() || n.conta.isEmpty() || n.modelo.isEmpty());
    ASSERT_TRUE(PorImprimir::risca(cnDono(), notas, d));
    PorImprimir::anota(notas, n);
    ASSERT_TRUE(PorImprimir::entregue(notas, {QString::number(d)}));
    const qsizetype sincronizado = QFileInfo(notas).size();
    PorImprimir::saiu(notas, {QString::number(d)});
    QFile f(notas);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    const qsizetype fimNota = bytes.indexOf('\n');
    const auto escreve = [&](const QByteArray& b) {
        QFile w(notas);
        ASSERT_TRUE(w.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(w.write(b), b.size());
    };
    for (qsizetype k = 0; k <= bytes.size(); ++k) {
        SCOPED_TRACE(k);
        escreve(bytes.left(k));
        QHash<qint32, PorImprimir::Trabalho> trabalhos;
        const QList<PorImprimir::Nota> lidas = PorImprimir::le(notas, &trabalhos);
        // A line whose last field is there is whole, its line end or not.
        ASSERT_EQ(lidas.size(), k >= fimNota ? 1 : 0);
        if (!lidas.isEmpty()) {
            const PorImprimir::Nota& l = lidas[0];
            EXPECT_TRUE(l.tipo == n.tipo && l.documento == n.documento && l.numero == n.numero && l.quando == n.quando && l.conta == n.conta
                        && l.nomeConta == n.nomeConta && l.modelo == n.modelo && l.impressora == n.impressora && l.grupo == n.grupo);
        }
        const PorImprimir::Trabalho esperado = k >= bytes.size() - 1 ? PorImprimir::Trabalho::Saiu
                                               : k >= sincronizado - 1 ? PorImprimir::Trabalho::Entregue
                                                                       : PorImprimir::Trabalho::Nenhum;
        EXPECT_EQ(trabalhos.value(d, PorImprimir::Trabalho::Nenhum), esperado);
        if (esperado == PorImprimir::Trabalho::Saiu) continue; // marks it printed: below, once
        const auto lidos = PorImprimir::pendentes(cn(), notas);
        ASSERT_TRUE(lidos) << lidos.resultado().texto().toStdString();
        if (k < fimNota) {
            EXPECT_TRUE(lidos->isEmpty());
            continue;
        }
        ASSERT_EQ(lidos->size(), 1);
        // Past the job handed over (all a power cut can leave once it went out): asked, never
        // offered as an original.
        EXPECT_EQ(lidos->at(0).duvida, esperado == PorImprimir::Trabalho::Entregue);
        EXPECT_EQ(impresso(d), QStringLiteral("0"));
    }
    escreve(bytes);
    const auto lidos = PorImprimir::pendentes(cn(), notas);
    ASSERT_TRUE(lidos);
    EXPECT_TRUE(lidos->isEmpty());
    EXPECT_EQ(impresso(d), QStringLiteral("1"));
    EXPECT_EQ(QFileInfo(notas).size(), 0);
}

// A ticket printer that takes nothing (a pipe already full, read only when the other sale
// point has written): the sale's ticket waits on it with no write lock and no row lock held,
// so another sale point writes on the same database within its busy wait; its original was
// claimed (the mark stored in a statement of its own) before it went out. The first print is
// noted handed over before it goes out, out after it, crossed out then. A printer that refuses
// the job leaves the claim and a word that it did not go out: this sale point's reprint is still
// the original. A claim refused prints nothing and leaves the sale owed, its reprint the original.
TEST_P(FecharContaTest, TalaoPresoNaImpressoraNaoPrendeOutroPosto)
{
    const auto repoe = pastaDePosto();
    const QString notas = PorImprimir::caminho();
    PorImprimir::avisaArranque(cn(), estacao_->posto);
    // The start's words, each seen as it is said.
    Brel2004Rotinas::DiarioTrabalhos& diario = Brel2004Rotinas::Diario();
    const Brel2004Rotinas::DiarioTrabalhos proprio = diario;
    QStringList ditas;
    std::atomic<bool> entregue{false};
    diario.aEntregar = [&](const QStringList& d) {
        ditas << QStringLiteral("entregue ") + d.join(u',');
        const platform::Resultado r = proprio.aEntregar(d);
        entregue = true;
        return r;
    };
    diario.saiu = [&](const QStringList& d) { ditas << QStringLiteral("saiu ") + d.join(u','), proprio.saiu(d); };
    diario.naoSaiu = [&](const QStringList& d) { ditas << QStringLiteral("nao ") + d.join(u','), proprio.naoSaiu(d); };
    diario.marcado = [&](const QStringList& d) { ditas << QStringLiteral("marcado ") + d.join(u','), proprio.marcado(d); };
    fecho_->imprime = fecho_->impressaoDoPrograma();
    const auto impressora = [&](const QString& destino) { mudaDestino(QStringLiteral("TALAO80"), destino); };
    const auto vende = [&] {
        kvtest::pede(cn(), QStringLiteral("M1"), "CAF", "1", "0.80", "13");
        total_ = eur("0.80");
        pagaEmDinheiro(eur("0.80"));
        return fecho_->FecharConta(false, true, QString(), false, Currency(-1));
    };
    const auto impresso = [&](qint32 d) { return coluna(QStringLiteral("SELECT PrintDoc FROM Documento WHERE IdDocumento = %1").arg(d)); };

    // The pipe, full: a write into it waits until it is read.
    const QString fifo = QDir(folder()).filePath(QStringLiteral("impressora.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0) << std::strerror(errno);
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const auto fecha = qScopeGuard([fd] { ::close(fd); });
    (void)::fcntl(fd, F_SETPIPE_SZ, 4096);
    const QByteArray cheio(4096, 'x');
    qint64 enchido = 0;
    for (ssize_t n; (n = ::write(fd, cheio.constData(), size_t(cheio.size()))) > 0;) enchido += n;
    ASSERT_EQ(errno, EAGAIN);
    impressora(QStringLiteral("/dev/fd/%1").arg(fd));

    // The other sale point: once the ticket is handed over, an order line written in a unit of
    // its own (5 s of busy wait at most), the sale's mark and row looked at; then the pipe read.
    std::atomic<bool> acabou{false};
    bool escreveu = false, presoAoEscrever = false;
    QString marcaVista, erro;
    QByteArray lido;
    std::thread outro([&] {
        for (int i = 0; i < 6000 && !entregue; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        {
            db::Connection c;
            c.CommandTimeout = 5;
            if (entregue && c.Open(connectionString())) {
                db::Transaccao t(c);
                escreveu = t.ok() && kvtest::pede(c, QStringLiteral("M2"), "CAF", "1", "0.80", "13") > 0 && t.Commit();
                if (!escreveu) erro = c.ultimaFalha().paraRegisto();
                marcaVista = c.Query(QStringLiteral("SELECT SUM(PrintDoc) FROM Documento")).Text(0);
                if (c.engine() == db::Engine::PostgreSQL) {
                    db::Transaccao l(c);
                    if (c.OpenRecordset(QStringLiteral("SELECT IdDocumento FROM Documento ORDER BY IdDocumento DESC LIMIT 1 FOR UPDATE NOWAIT")).ok()) l.Commit();
                    else escreveu = false, erro = c.ultimaFalha().paraRegisto();
                }
            }
            presoAoEscrever = !acabou;
        }
        char b[4096];
        for (int i = 0; i < 6000; ++i) {
            const ssize_t n = ::read(fd, b, sizeof b);
            if (n > 0) lido.append(b, n);
            else if (acabou) break;
            else std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const bool vendida = vende();
    acabou = true;
    outro.join();
    ASSERT_TRUE(vendida) << kvtest::dialogs().messages().join(u'|').toStdString();
    const qint32 venda = fecho_->venda.mIdDocumento;
    const QString numero = coluna(QStringLiteral("SELECT SAFT_TxtNo FROM Documento WHERE IdDocumento = %1").arg(venda));
    EXPECT_TRUE(escreveu) << erro.toStdString();
    EXPECT_TRUE(presoAoEscrever) << "the ticket was not waiting on the printer";
    EXPECT_EQ(marcaVista.toInt(), 1) << "the original was not claimed before the ticket went out";
    const QByteArray talao = lido.mid(int(enchido));
    EXPECT_TRUE(talao.contains(numero.toLatin1()) && talao.contains("Original")) << talao.toStdString();
    EXPECT_EQ(impresso(venda), QStringLiteral("1"));
    const QString id = QString::number(venda);
    EXPECT_EQ(ditas, (QStringList{QStringLiteral("entregue ") + id, QStringLiteral("saiu ") + id, QStringLiteral("marcado ") + id}));
    EXPECT_EQ(QFileInfo(notas).size(), 0);

    // A printer that refuses the job (nothing listens on its port): the claim kept, said not
    // out, and the reprint on a printer that takes it is the original.
    QTcpServer livre;
    ASSERT_TRUE(livre.listen(QHostAddress::LocalHost));
    const quint16 porta = livre.serverPort();
    livre.close();
    impressora(QStringLiteral("tcp:127.0.0.1:%1").arg(porta));
    ditas.clear();
    kvtest::dialogs().clear();
    ASSERT_TRUE(vende());
    const qint32 recusada = fecho_->venda.mIdDocumento;
    EXPECT_EQ(impresso(recusada), QStringLiteral("1"));
    EXPECT_EQ(ditas, (QStringList{QStringLiteral("entregue %1").arg(recusada), QStringLiteral("nao %1").arg(recusada)}));
    QHash<qint32, PorImprimir::Trabalho> trabalhos;
    EXPECT_TRUE(PorImprimir::le(notas, &trabalhos).isEmpty());
    EXPECT_EQ(PorImprimir::daBase(cn(), notas).size(), 1);
    EXPECT_EQ(trabalhos.value(recusada), PorImprimir::Trabalho::NaoSaiu);
    impressora(QStringLiteral("impressoes/talao/"));
    ASSERT_TRUE(fecho_->ReimprimeUltimoDocumento(1));
    const QByteArray reimpresso = kvtest::ultimoTrabalho(ImpressorasDemo::PastaTalao(folder()));
    EXPECT_TRUE(reimpresso.contains(coluna(QStringLiteral("SELECT SAFT_TxtNo FROM Documento WHERE IdDocumento = %1").arg(recusada)).toLatin1())
                && reimpresso.contains("Original"))
        << reimpresso.toStdString();
    EXPECT_EQ(impresso(recusada), QStringLiteral("1"));
    EXPECT_EQ(QFileInfo(notas).size(), 0);

    // The claim refused: nothing goes out, the sale's note stays with a word that the claim was
    // not made, and the reprint claims it and is the original.
    ditas.clear();
    db::FaultInjection::failMatching(QStringLiteral("^UPDATE Documento SET PrintDoc = 1"));
    ASSERT_TRUE(vende());
    EXPECT_TRUE(db::FaultInjection::fired());
    db::FaultInjection::clear();
    const qint32 semMarca = fecho_->venda.mIdDocumento;
    const QString numeroSemMarca = coluna(QStringLiteral("SELECT SAFT_TxtNo FROM Documento WHERE IdDocumento = %1").arg(semMarca));
    EXPECT_EQ(impresso(semMarca), QStringLiteral("0"));
    EXPECT_TRUE(ditas.isEmpty()) << ditas.join(u'|').toStdString();
    trabalhos.clear();
    (void)PorImprimir::le(notas, &trabalhos);
    // The refused one's note too, until the start finds it reprinted.
    ASSERT_EQ(PorImprimir::daBase(cn(), notas).size(), 2);
    EXPECT_EQ(PorImprimir::daBase(cn(), notas)[0].documento, recusada);
    EXPECT_EQ(PorImprimir::daBase(cn(), notas)[1].documento, semMarca);
    EXPECT_TRUE(trabalhos.contains(semMarca));
    EXPECT_EQ(trabalhos.value(semMarca), PorImprimir::Trabalho::Nenhum);
    EXPECT_FALSE(kvtest::ultimoTrabalho(ImpressorasDemo::PastaTalao(folder())).contains(numeroSemMarca.toLatin1()));
    ASSERT_TRUE(fecho_->ReimprimeUltimoDocumento(1));
    const QByteArray reservado = kvtest::ultimoTrabalho(ImpressorasDemo::PastaTalao(folder()));
    EXPECT_TRUE(reservado.contains(numeroSemMarca.toLatin1()) && reservado.contains("Original")) << reservado.toStdString();
    EXPECT_EQ(impresso(semMarca), QStringLiteral("1"));
    EXPECT_EQ(ditas, (QStringList{QStringLiteral("entregue %1").arg(semMarca), QStringLiteral("saiu %1").arg(semMarca), QStringLiteral("marcado %1").arg(semMarca)}));
    EXPECT_EQ(QFileInfo(notas).size(), 0);
}

// Two sale points printing the same unprinted document (or receipt) at once, in both orders: the
// one that claims it first prints the original, the other, printing while the first is in the
// middle of its print, a copy ("2.ª Via"); the first's ticket is then still the original, and
// neither is left owing it. A start that finds its own sale claimed by another sale point's print offers
// nothing.
TEST_P(FecharContaTest, DoisPostosAImprimirOMesmoDocumentoSoUmImprimeOOriginal)
{
    const auto repoe = pastaDePosto();
    const QString notasA = PorImprimir::caminho();
    const QString notasB = notasDeOutroPosto();
    db::Connection outra;
    ASSERT_TRUE(outra.Open(connectionString())) << outra.lastError().toStdString();
    const auto vende = [this] { return vendeSemTalao(); };
    const auto imprime = [&](db::Connection& c, const QString& notas, qint32 d) {
        PorImprimir::instalaDiario(notas);
        return imprimeTalao(c, d);
    };
    struct Posto {
        db::Connection* c;
        QString notas;
    };
    // A sales document, then a receipt (a sale's account entry stands for it, its sale's note
    // crossed out), in both orders.
    for (const bool recibo : {false, true})
        for (const bool aPrimeiro : {true, false}) {
            SCOPED_TRACE(recibo ? "receipt" : "document");
            SCOPED_TRACE(aPrimeiro ? "A first" : "B first");
            const qint32 venda = vende();
            if (recibo) PorImprimir::risca(cnDono(), notasA, venda);
            const qint32 d = recibo ? coluna(QStringLiteral("SELECT IdCC FROM CCorrente WHERE IdDocumento = %1").arg(venda)).toInt() : venda;
            // The diary's key: a receipt's is its -IdCC.
            const qint32 chave = recibo ? -d : d;
            const QString numero = coluna(recibo ? QStringLiteral("SELECT TxtNumDocCC FROM CCorrente WHERE IdCC = %1").arg(d)
                                                 : QStringLiteral("SELECT SAFT_TxtNo FROM Documento WHERE IdDocumento = %1").arg(d))
                                       .trimmed();
            const auto marca = [&] {
                return coluna(QStringLiteral("SELECT PrintDoc FROM %1 WHERE %2 = %3").arg(recibo ? "CCorrente" : "Documento", recibo ? "IdCC" : "IdDocumento").arg(d));
            };
            ASSERT_EQ(marca(), QStringLiteral("0"));
            const Posto a{&cn(), notasA}, b{&outra, notasB};
            const Posto& primeiro = aPrimeiro ? a : b;
            const Posto& segundo = aPrimeiro ? b : a;
            // The first in the middle of its print: its original claimed, its job not yet out
            // (a receipt's print date with it).
            PorImprimir::instalaDiario(primeiro.notas);
            const platform::ResultadoDe<bool> meu =
                recibo ? Brel2004Rotinas::ReservaOriginalCC(*primeiro.c, d) : Brel2004Rotinas::ReservaOriginal(*primeiro.c, d);
            ASSERT_TRUE(meu) << meu.resultado().texto().toStdString();
            EXPECT_TRUE(*meu);
            EXPECT_EQ(marca(), QStringLiteral("1"));
            if (recibo) {
                EXPECT_TRUE(coluna(QStringLiteral("SELECT DataPrintDoc FROM CCorrente WHERE IdCC = %1").arg(d)).startsWith(QDate::currentDate().toString(Qt::ISODate)));
            }
            EXPECT_TRUE(PorImprimir::devido(primeiro.notas, chave));
            // The second's claim loses: its print is a copy, and it owes nothing.
            const auto poe = [&](const Posto& p) { return recibo ? imprimeRecibo(p.notas, d).second : imprime(*p.c, p.notas, d); };
            const QByteArray copia = poe(segundo);
            EXPECT_TRUE(copia.contains(numero.toLatin1()) && copia.contains("2.\xaa Via") && !copia.contains("Original")) << copia.toStdString();
            EXPECT_FALSE(PorImprimir::devido(segundo.notas, chave));
            // The first's print goes on: the original.
            const QByteArray original = poe(primeiro);
            EXPECT_TRUE(original.contains(numero.toLatin1()) && original.contains("Original")) << original.toStdString();
            EXPECT_EQ(marca(), QStringLiteral("1"));
            for (const QString& n : {notasA, notasB}) {
                EXPECT_FALSE(PorImprimir::devido(n, chave));
                const auto p = PorImprimir::pendentes(cn(), n);
                ASSERT_TRUE(p);
                EXPECT_TRUE(p->isEmpty());
            }
        }

    // A's own sale left unprinted, claimed by B's print as A starts: A offers nothing, B prints
    // the original.
    const qint32 d = vende();
    ASSERT_EQ(PorImprimir::daBase(cn(), notasA).size(), 1);
    PorImprimir::instalaDiario(notasB);
    const platform::ResultadoDe<bool> deB = Brel2004Rotinas::ReservaOriginal(outra, d);
    ASSERT_TRUE(deB && *deB);
    kvtest::dialogs().clear();
    PorImprimir::avisaArranque(cn(), estacao_->posto);
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_TRUE(PorImprimir::daBase(cn(), notasA).isEmpty());
    EXPECT_TRUE(imprime(outra, notasB, d).contains("Original"));
}

// Two sale points of one machine, each in its own folder: a sale A left without its ticket is
// owed by A's start alone; B's start, in the other folder, offers nothing of it.
TEST_P(FecharContaTest, UmaVendaSemTalaoSoEDevidaPeloPostoDaSuaPasta)
{
    const auto repoe = pastaDePosto();
    const QString notasA = PorImprimir::caminho();
    const QString notasB = notasDeOutroPosto();
    const qint32 d = vendeSemTalao();
    const QList<PorImprimir::Nota> deA = PorImprimir::daBase(cn(), notasA);
    ASSERT_EQ(deA.size(), 1);
    EXPECT_EQ(deA.first().documento, d);
    EXPECT_TRUE(PorImprimir::daBase(cn(), notasB).isEmpty());
    const auto paraB = PorImprimir::pendentes(cn(), notasB);
    ASSERT_TRUE(paraB);
    EXPECT_TRUE(paraB->isEmpty());
    {
        const QString pasta = DV2004RotinasBase::Valores().PastaPrograma;
        DV2004RotinasBase::Valores().PastaPrograma = QFileInfo(notasB).absolutePath();
        const auto volta = qScopeGuard([pasta] { DV2004RotinasBase::Valores().PastaPrograma = pasta; });
        kvtest::dialogs().clear();
        PorImprimir::avisaArranque(cn(), estacao_->posto);
        EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join(u'|').toStdString();
    }
    const auto paraA = PorImprimir::pendentes(cn(), notasA);
    ASSERT_TRUE(paraA);
    ASSERT_EQ(paraA->size(), 1);
    EXPECT_EQ(paraA->first().nota.documento, d);
}

// Two connections claiming the same documents (and the same receipts) at the same moment, many
// times over: exactly one of them holds each original, whichever comes first.
TEST_P(FecharContaTest, ReservaDoOriginalEmDuasLigacoesAoMesmoTempo)
{
    const auto repoe = pastaDePosto();
    QList<qint32> docs;
    for (int i = 0; i < 16; ++i) docs << vendeSemTalao();
    // No diary: the claim's statement alone, from two threads.
    Brel2004Rotinas::Diario() = {};
    db::Connection c[2];
    for (db::Connection& l : c) ASSERT_TRUE(l.Open(connectionString())) << l.lastError().toStdString();
    for (const bool recibos : {false, true}) {
        SCOPED_TRACE(recibos ? "receipts" : "documents");
        QList<qint32> ids;
        for (const qint32 d : std::as_const(docs))
            ids << (recibos ? coluna(QStringLiteral("SELECT IdCC FROM CCorrente WHERE IdDocumento = %1").arg(d)).toInt() : d);
        std::atomic<int> prontos{0};
        std::vector<int> ganhos[2], falhas(2, 0);
        std::vector<std::thread> fios;
        for (int k = 0; k < 2; ++k)
            fios.emplace_back([&, k] {
                for (int i = 0; i < int(ids.size()); ++i) {
                    // Both at the line before each claim.
                    ++prontos;
                    while (prontos < 2 * (i + 1)) std::this_thread::yield();
                    const platform::ResultadoDe<bool> r = recibos ? Brel2004Rotinas::ReservaOriginalCC(c[k], ids[i])
                                                                  : Brel2004Rotinas::ReservaOriginal(c[k], ids[i]);
                    if (!r) ++falhas[size_t(k)];
                    ganhos[k].push_back(r && *r ? 1 : 0);
                }
            });
        for (std::thread& f : fios) f.join();
        EXPECT_EQ(falhas, (std::vector<int>{0, 0}));
        int primeiro[2] = {0, 0};
        for (int i = 0; i < int(ids.size()); ++i) {
            EXPECT_EQ(ganhos[0][size_t(i)] + ganhos[1][size_t(i)], 1) << i;
            ++primeiro[ganhos[0][size_t(i)] ? 0 : 1];
            EXPECT_EQ(coluna(recibos ? QStringLiteral("SELECT PrintDoc FROM CCorrente WHERE IdCC = %1").arg(ids[i])
                                     : QStringLiteral("SELECT PrintDoc FROM Documento WHERE IdDocumento = %1").arg(ids[i])),
                      QStringLiteral("1"));
        }
        std::cout << "[ figures  ] " << (recibos ? "receipt" : "document") << " claims won: " << primeiro[0] << " by the first connection, "
                  << primeiro[1] << " by the second" << std::endl;
    }
}

// The child of the test below: a sale point's own process claiming the first print of the
// documents and receipts it is given, one of each in turn, each claim when its parent writes a
// line to its input (both children let go at once). It says each claim before the statement
// is sent and its answer after.
KV_FILHO(ReservaFilho, ReclamaOriginais)
{
    const QStringList p = qEnvironmentVariable("KRAVELO_RESERVA_FILHO").split(u'|');
    ASSERT_EQ(p.size(), 3);
    const QStringList docs = p[1].split(u','), recibos = p[2].split(u',');
    ASSERT_EQ(docs.size(), recibos.size());
    db::Connection c;
    ASSERT_TRUE(c.Open(p[0])) << c.lastError().toStdString();
    std::cout << "pronto" << std::endl;
    const auto vez = [] {
        for (char ch = 0; ch != '\n';) {
            pollfd entrada{STDIN_FILENO, POLLIN, 0};
            if (::poll(&entrada, 1, 60000) != 1 || ::read(STDIN_FILENO, &ch, 1) != 1) return false;
        }
        return true;
    };
    for (qsizetype i = 0; i < docs.size(); ++i)
        for (const bool recibo : {false, true}) {
            const QString chave = (recibo ? u'r' : u'd') + (recibo ? recibos : docs)[i];
            ASSERT_TRUE(vez()) << "no word from the parent within 60 s before claiming " << chave.toStdString();
            std::cout << "envia " << chave.toStdString() << std::endl;
            const qint32 id = (recibo ? recibos : docs)[i].toInt();
            const platform::ResultadoDe<bool> r = recibo ? Brel2004Rotinas::ReservaOriginalCC(c, id) : Brel2004Rotinas::ReservaOriginal(c, id);
            if (!r) std::cout << "falha " << chave.toStdString() << ' ' << r.resultado().texto().toStdString() << std::endl;
            else std::cout << (*r ? "ganha " : "perde ") << chave.toStdString() << std::endl;
        }
    std::cout << "fim" << std::endl;
}

// Two sale points' processes, each on its own connection to the company, claiming the same 16
// never printed documents and their 16 receipts, both let go at the same moment before each
// claim: each original held by exactly one of them, every one marked once (a receipt with its
// print date), neither failing. Then three times with one of them killed (SIGKILL) just after
// it sends one of its claims: each of the survivor's answers is right (it won what the dead one
// did not hold, it lost only what the dead one's claim stored) and nothing is left half-marked.
TEST_P(FecharContaTest, ReservaDoOriginalEmDoisProcessosAoMesmoTempo)
{
    const auto repoe = pastaDePosto();
    Brel2004Rotinas::Diario() = {};
    // What a child said of each claim: "ganha", "perde", "falha" or "envia" (sent, no answer).
    using Respostas = std::map<QString, QString>;
    const auto respostas = [](const QByteArray& saida) {
        Respostas r;
        for (const QByteArray& l : saida.split('\n')) {
            const QList<QByteArray> p = l.trimmed().split(' ');
            if (p.size() >= 2 && (p[0] == "envia" || p[0] == "ganha" || p[0] == "perde" || p[0] == "falha"))
                r[QString::fromLatin1(p[1])] = QString::fromLatin1(p[0]);
        }
        return r;
    };
    const auto respondidas = [](const QByteArray& saida) { return saida.count("ganha ") + saida.count("perde ") + saida.count("falha "); };
    const auto marca = [&](const QString& chave) {
        return chave.startsWith(u'r') ? coluna(QStringLiteral("SELECT PrintDoc FROM CCorrente WHERE IdCC = %1").arg(chave.mid(1)))
                                      : coluna(QStringLiteral("SELECT PrintDoc FROM Documento WHERE IdDocumento = %1").arg(chave.mid(1)));
    };
    QRandomGenerator& sorte = *QRandomGenerator::global();
    for (const bool comMorte : {false, true, true, true}) {
        SCOPED_TRACE(comMorte ? "one killed" : "both to the end");
        QStringList docs, recibos, chaves;
        for (int i = 0; i < 16; ++i) {
            const qint32 d = vendeSemTalao();
            docs << QString::number(d);
            recibos << coluna(QStringLiteral("SELECT IdCC FROM CCorrente WHERE IdDocumento = %1").arg(d));
            chaves << u'd' + docs.last() << u'r' + recibos.last();
        }
        for (const QString& k : std::as_const(chaves)) ASSERT_EQ(marca(k), QStringLiteral("0")) << k.toStdString();
        QProcess filhos[2];
        QByteArray saidas[2];
        for (int k = 0; k < 2; ++k) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("KRAVELO_RESERVA_FILHO"), QStringList{connectionString(), docs.join(u','), recibos.join(u',')}.join(u'|'));
            kvtest::iniciaFilho(filhos[k], "ReservaFilho", env);
            ASSERT_TRUE(filhos[k].waitForStarted(20000)) << "child " << k << " did not start";
        }
        for (int k = 0; k < 2; ++k)
            ASSERT_TRUE(kvtest::esperaPor(filhos[k], saidas[k], "pronto", 30000)) << "child " << k << " did not open its connection:\n" << saidas[k].toStdString();
        // The first is killed a moment (up to 1 ms) after it says it sends claim `morte`: its
        // statement not yet sent, in flight, or stored with its answer never read.
        const int morte = comMorte ? int(sorte.bounded(int(chaves.size()))) : -1;
        bool vivo[2] = {true, true};
        for (int passo = 0; passo < int(chaves.size()); ++passo) {
            SCOPED_TRACE(passo);
            for (int k = 0; k < 2; ++k)
                if (vivo[k]) filhos[k].write("vai\n");
            for (int k = 0; k < 2; ++k) {
                if (vivo[k]) {
                    ASSERT_TRUE(filhos[k].waitForBytesWritten(5000)) << "child " << k;
                }
            }
            if (passo == morte) {
                ASSERT_TRUE(kvtest::esperaPor(filhos[0], saidas[0], "envia " + chaves[passo].toLatin1(), 30000)) << saidas[0].toStdString();
                std::this_thread::sleep_for(std::chrono::microseconds(sorte.bounded(1000)));
                filhos[0].kill();
                ASSERT_TRUE(filhos[0].waitForFinished(20000));
                saidas[0] += filhos[0].readAll();
                vivo[0] = false;
            }
            for (int k = 0; k < 2; ++k)
                while (vivo[k] && respondidas(saidas[k]) <= passo) {
                    const bool leu = filhos[k].waitForReadyRead(30000);
                    saidas[k] += filhos[k].readAll();
                    ASSERT_TRUE(leu) << "child " << k << " gave no answer to claim " << chaves[passo].toStdString() << " within 30 s:\n" << saidas[k].toStdString();
                }
        }
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(k);
            if (!vivo[k]) {
                EXPECT_EQ(filhos[k].exitStatus(), QProcess::CrashExit);
                continue;
            }
            const bool acabou = filhos[k].waitForFinished(30000);
            saidas[k] += filhos[k].readAll();
            ASSERT_TRUE(acabou) << "child " << k << " did not end within 30 s:\n" << saidas[k].toStdString();
            ASSERT_EQ(filhos[k].exitStatus(), QProcess::NormalExit) << saidas[k].toStdString();
            ASSERT_EQ(filhos[k].exitCode(), 0) << saidas[k].toStdString();
            ASSERT_TRUE(saidas[k].contains("\nfim")) << saidas[k].toStdString();
        }
        const Respostas r[2] = {respostas(saidas[0]), respostas(saidas[1])};
        int ganhos[2] = {0, 0};
        QString semResposta;
        for (const QString& k : std::as_const(chaves)) {
            SCOPED_TRACE(k.toStdString());
            // Marked once, a receipt with its print date: never one without the other.
            EXPECT_EQ(marca(k), QStringLiteral("1"));
            if (k.startsWith(u'r')) {
                EXPECT_TRUE(coluna(QStringLiteral("SELECT DataPrintDoc FROM CCorrente WHERE IdCC = %1").arg(k.mid(1))).startsWith(QDate::currentDate().toString(Qt::ISODate)));
            }
            const QString a = r[0].count(k) ? r[0].at(k) : QString(), b = r[1].count(k) ? r[1].at(k) : QString();
            EXPECT_TRUE(b == u"ganha" || b == u"perde") << b.toStdString();
            if (a == u"ganha" || a == u"perde") {
                EXPECT_NE(a, b);
            } else if (a.isEmpty()) {
                // Never sent by the one killed: the survivor's.
                EXPECT_TRUE(comMorte);
                EXPECT_EQ(b, u"ganha");
            } else {
                // Sent, its answer lost with the process: stored by it or by the survivor, once.
                EXPECT_EQ(a, u"envia");
                EXPECT_EQ(k, chaves.value(morte));
                semResposta = b == u"ganha" ? QStringLiteral("the survivor's") : QStringLiteral("the killed one's");
            }
            if (a == u"ganha") ++ganhos[0];
            if (b == u"ganha") ++ganhos[1];
        }
        std::cout << "[ figures  ] " << (comMorte ? "one process killed at claim " + std::to_string(morte + 1) + ": " : std::string("two processes: "))
                  << ganhos[0] << " originals held by the first, " << ganhos[1] << " by the second"
                  << (semResposta.isEmpty() ? std::string() : "; the claim in flight at the kill " + semResposta.toStdString()) << std::endl;
    }
}

// The claim of an original whose connection was lost under its statement (the mark may have
// been stored, nothing tells): the claim stays noted, so this sale point still owes that
// original, which its next print or the next start prints.
TEST_P(FecharContaTest, ReservaComALigacaoPerdidaFicaDevida)
{
    const auto repoe = pastaDePosto();
    const QString notas = PorImprimir::caminho();
    PorImprimir::instalaDiario(notas);
    const qint32 d = vendeSemTalao();
    db::FaultInjection::loseMatching(QStringLiteral("^UPDATE Documento SET PrintDoc = 1"), false, &cn());
    const platform::ResultadoDe<bool> r = Brel2004Rotinas::ReservaOriginal(cn(), d);
    EXPECT_TRUE(db::FaultInjection::fired());
    db::FaultInjection::clear();
    EXPECT_FALSE(r);
    EXPECT_TRUE(PorImprimir::devido(notas, d)) << "the claim let go while its mark may be stored";
}

// A sale that fails before its document is written names no document: the ticket the sale
// before it still owes (its original claimed, never out, as a lost connection under its print
// leaves it) stays owed, and the start offers it.
TEST_P(FecharContaTest, VendaFalhadaAntesDoDocumentoNaoRiscaOTalaoDevidoDaAnterior)
{
    const auto repoe = pastaDePosto();
    const QString notas = PorImprimir::caminho();
    PorImprimir::instalaDiario(notas);
    const qint32 d = vendeSemTalao();
    const platform::ResultadoDe<bool> claim = Brel2004Rotinas::ReservaOriginal(cn(), d);
    ASSERT_TRUE(claim && *claim);
    ASSERT_TRUE(PorImprimir::devido(notas, d));
    const QString documentos = coluna(QStringLiteral("SELECT COUNT(*) FROM Documento"));
    // The next sale's unit fails at its start.
    kvtest::pede(cn(), QStringLiteral("M1"), "CAF", "1", "0.80", "13");
    pagaEmDinheiro(eur("0.80"));
    db::FaultInjection::failMatching(QStringLiteral("^BEGIN"), &cn());
    EXPECT_FALSE(fecho_->FecharConta(false, true, QString(), false, Currency(-1)));
    EXPECT_TRUE(db::FaultInjection::fired());
    db::FaultInjection::clear();
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM Documento")), documentos);
    EXPECT_TRUE(PorImprimir::devido(notas, d)) << "the sale before's claim crossed out";
    const auto p = PorImprimir::pendentes(cn(), notas);
    ASSERT_TRUE(p) << p.resultado().texto().toStdString();
    ASSERT_EQ(p->size(), 1);
    EXPECT_EQ(p->at(0).nota.documento, d);
    EXPECT_TRUE(p->at(0).reservado);
}

// What a kill or a refused printer leaves of a claimed original, told at the next start: a
// sale claimed and never handed over, one handed over (asked; "Não" prints it), one the printer
// refused (another sale point's print of it meanwhile a copy), a document claimed from
// elsewhere with no sale's note: each printed there as its original. A claim noted but never
// stored, with no sale's note, owes nothing. A receipt's first print handed over is asked
// about ("Sim" marks it), one that went out is marked.
TEST_P(FecharContaTest, OriginalReservadoEPorImprimirEPropostoNoArranque)
{
    const auto repoe = pastaDePosto();
    const QString notas = PorImprimir::caminho();
    const auto vende = [this] { return vendeSemTalao(); };
    const auto numero = [&](qint32 d) { return coluna(QStringLiteral("SELECT SAFT_TxtNo FROM Documento WHERE IdDocumento = %1").arg(d)); };
    PorImprimir::instalaDiario(notas);
    const auto reserva = [&](qint32 d) {
        const platform::ResultadoDe<bool> r = Brel2004Rotinas::ReservaOriginal(cn(), d);
        ASSERT_TRUE(r && *r);
    };
    const qint32 morta = vende(), entregue = vende(), recusada = vende(), semNota = vende(), nuncaGuardada = vende();
    for (qint32 d : {morta, entregue, recusada, semNota}) reserva(d);
    ASSERT_TRUE(PorImprimir::entregue(notas, {QString::number(entregue)}));
    ASSERT_TRUE(PorImprimir::entregue(notas, {QString::number(recusada)}));
    PorImprimir::naoSaiu(notas, {QString::number(recusada)});
    PorImprimir::risca(cnDono(), notas, semNota, coluna(QStringLiteral("SELECT NumDocumento FROM Documento WHERE IdDocumento = %1").arg(semNota)).toInt());
    PorImprimir::risca(cnDono(), notas, nuncaGuardada);
    ASSERT_TRUE(PorImprimir::reservado(notas, {QString::number(nuncaGuardada)}));
    // Two receipts' words (an account entry of the sales stands for each).
    const QString cc[2] = {coluna(QStringLiteral("SELECT MIN(IdCC) FROM CCorrente WHERE PrintDoc = 0")),
                           coluna(QStringLiteral("SELECT MAX(IdCC) FROM CCorrente WHERE PrintDoc = 0"))};
    ASSERT_NE(cc[0], cc[1]);
    const QString recibo = QStringLiteral("cc") + cc[0], saido = QStringLiteral("cc") + cc[1];
    ASSERT_TRUE(PorImprimir::entregue(notas, {recibo, saido}));
    PorImprimir::saiu(notas, {saido});
    // Another sale point prints the refused one meanwhile: a copy.
    {
        db::Connection outra;
        ASSERT_TRUE(outra.Open(connectionString()));
        Brel2004Rotinas::Diario() = {};
        const QByteArray copia = imprimeTalao(outra, recusada);
        EXPECT_TRUE(copia.contains(numero(recusada).toLatin1()) && !copia.contains("Original")) << copia.toStdString();
    }
    kvtest::dialogs().clear();
    for (int r : {6, 7, 6, 6, 6}) kvtest::dialogs().answer(r);
    const qsizetype antes = kvtest::ficheirosTrabalhos(ImpressorasDemo::PastaTalao(folder())).size();
    PorImprimir::avisaArranque(cn(), estacao_->posto);
    const QStringList ditas = kvtest::dialogs().messages();
    ASSERT_EQ(ditas.size(), 5) << ditas.join(u'|').toStdString();
    EXPECT_TRUE(ditas[0].contains(numero(morta)) && ditas[0].contains(QStringLiteral("NÃO FOI IMPRESSO"))) << ditas[0].toStdString();
    EXPECT_TRUE(ditas[1].contains(numero(entregue)) && ditas[1].contains(QStringLiteral("saiu na impressora?")) && ditas[1].contains(QStringLiteral("é impresso agora o original")))
        << ditas[1].toStdString();
    EXPECT_TRUE(ditas[2].contains(numero(recusada)) && ditas[2].contains(QStringLiteral("NÃO FOI IMPRESSO"))) << ditas[2].toStdString();
    EXPECT_TRUE(ditas[3].contains(numero(semNota)) && ditas[3].contains(QStringLiteral("DOCUMENTO CUJO ORIGINAL NÃO FOI IMPRESSO"))) << ditas[3].toStdString();
    EXPECT_TRUE(ditas[4].contains(coluna(QStringLiteral("SELECT TxtNumDocCC FROM CCorrente WHERE IdCC = %1").arg(cc[0])).trimmed())
                && ditas[4].contains(QStringLiteral("saiu na impressora?")))
        << ditas[4].toStdString();
    const QStringList novos = kvtest::ficheirosTrabalhos(ImpressorasDemo::PastaTalao(folder())).mid(antes);
    ASSERT_EQ(novos.size(), 4);
    const qint32 impressos[] = {morta, entregue, recusada, semNota};
    for (int k = 0; k < 4; ++k) {
        QFile f(novos[k]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray t = f.readAll();
        EXPECT_TRUE(t.contains(numero(impressos[k]).toLatin1()) && t.contains("Original")) << k << t.toStdString();
    }
    for (const QString& id : cc) EXPECT_EQ(coluna(QStringLiteral("SELECT PrintDoc FROM CCorrente WHERE IdCC = %1").arg(id)), QStringLiteral("1"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT PrintDoc FROM Documento WHERE IdDocumento = %1").arg(nuncaGuardada)), QStringLiteral("0"));
    EXPECT_EQ(QFileInfo(notas).size(), 0);
    kvtest::dialogs().clear();
    PorImprimir::avisaArranque(cn(), estacao_->posto);
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty()) << kvtest::dialogs().messages().join(u'|').toStdString();
}

// A sale's moment on its header (the ticket's time) is the server's on PostgreSQL, as its
// date is the session's and its saving time the server's: a till whose clock is off prints the
// server's time. On SQLite it is the till's own clock.
TEST_P(FecharContaTest, HoraDaVendaEADoServidorNoPostgreSQL)
{
    const auto repoe = pastaDePosto();
    const bool pg = engine() == db::Engine::PostgreSQL;
    // The server's clock five hours from this one's (its zone so set).
    const QString zona = pg ? cn().Scalar(QStringLiteral("SELECT current_setting('TimeZone')")).toString() : QString();
    if (pg) exec(QStringLiteral("SET TIME ZONE INTERVAL '%1' HOUR TO MINUTE")
                     .arg(QDateTime::currentDateTime().offsetFromUtc() / 3600 + 5 > 12 ? QStringLiteral("-05:00") : QStringLiteral("+05:00")));
    const QTime antes = QTime::currentTime();
    const qint32 d = vendeSemTalao();
    const QTime depois = QTime::currentTime();
    if (pg) exec(QStringLiteral("SET TIME ZONE '%1'").arg(zona));
    const db::Recordset r = cn().Query(QStringLiteral("SELECT HoraCarga, HoraDescarga, %1 AS Gravado FROM Documento WHERE IdDocumento = %2")
                                           .arg(cn().motor().TextoDataHoraT(QStringLiteral("InsertDate")))
                                           .arg(d));
    ASSERT_FALSE(r.Eof());
    const QString hora = r.Text(QStringLiteral("HoraCarga")).trimmed();
    EXPECT_EQ(r.Text(QStringLiteral("HoraDescarga")).trimmed(), hora);
    if (pg) {
        const QTime gravado = QDateTime::fromString(r.Text(QStringLiteral("Gravado")).left(19), Qt::ISODate).time();
        EXPECT_LE(std::abs(QTime::fromString(hora, QStringLiteral("hh:mm")).secsTo(QTime(gravado.hour(), gravado.minute()))), 60)
            << hora.toStdString() << " saved " << r.Text(QStringLiteral("Gravado")).toStdString();
        EXPECT_NE(hora, antes.toString(QStringLiteral("hh:mm")));
    } else {
        EXPECT_TRUE(hora == antes.toString(QStringLiteral("hh:mm")) || hora == depois.toString(QStringLiteral("hh:mm"))) << hora.toStdString();
    }
}

// An original is printed whole or not at all: the restart's print of a sale still owed whose
// QR code cannot be made (its read fails, as on a server reset) sends nothing to the printer
// and says why; the sale stays owed and is named at the next start, where its original
// prints with its ATCUD and code.
TEST_P(FecharContaTest, OriginalSemCodigoQRNaoSaiEFicaDevido)
{
    const auto repoe = pastaDePosto();
    const QString notas = PorImprimir::caminho();
    const qint32 d = vendeSemTalao();
    const QString numero = coluna(QStringLiteral("SELECT SAFT_TxtNo FROM Documento WHERE IdDocumento = %1").arg(d)).trimmed();
    const auto trabalhos = [&] { return kvtest::ficheirosTrabalhos(ImpressorasDemo::PastaTalao(folder())); };
    const qsizetype antes = trabalhos().size();
    db::FaultInjection::failMatching(QStringLiteral("SUM\\(L\\.LiquidoLinhaDoc\\)"), &cn());
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(6);
    PorImprimir::avisaArranque(cn(), estacao_->posto);
    EXPECT_TRUE(db::FaultInjection::fired());
    db::FaultInjection::clear();
    const QString ditas = kvtest::dialogs().messages().join(u'|');
    EXPECT_EQ(trabalhos().size(), antes) << ditas.toStdString();
    EXPECT_TRUE(ditas.contains(QStringLiteral("O ORIGINAL DE %1 NÃO FOI IMPRESSO: o código QR e o ATCUD não se puderam fazer (").arg(numero)))
        << ditas.toStdString();
    EXPECT_TRUE(ditas.contains(QStringLiteral("O TALÃO DE %1 NÃO FOI IMPRESSO: SERÁ PROPOSTO DE NOVO").arg(numero))) << ditas.toStdString();
    const auto devidos = [&] {
        const auto p = PorImprimir::pendentes(cn(), notas);
        EXPECT_TRUE(p) << p.resultado().texto().toStdString();
        QList<qint32> r;
        if (p)
            for (const PorImprimir::Pendente& x : *p) r << x.nota.documento;
        return r;
    };
    ASSERT_EQ(devidos(), QList<qint32>{d});

    kvtest::dialogs().clear();
    kvtest::dialogs().answer(6);
    PorImprimir::avisaArranque(cn(), estacao_->posto);
    const QStringList depois = kvtest::dialogs().messages();
    ASSERT_EQ(depois.size(), 1) << depois.join(u'|').toStdString();
    EXPECT_TRUE(depois[0].contains(numero) && depois[0].contains(QStringLiteral("NÃO FOI IMPRESSO"))) << depois[0].toStdString();
    const QStringList novos = trabalhos().mid(antes);
    ASSERT_EQ(novos.size(), 1);
    QFile f(novos[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray t = f.readAll();
    EXPECT_TRUE(t.contains(numero.toLatin1()) && t.contains("Original") && t.contains("ATCUD:") && !t.contains("QR n")) << t.toStdString();
    EXPECT_EQ(coluna(QStringLiteral("SELECT PrintDoc FROM Documento WHERE IdDocumento = %1").arg(d)), QStringLiteral("1"));
    EXPECT_TRUE(devidos().isEmpty());

    // The sale's receipt the same way: nothing out, its original owed here, then printed whole.
    const qint32 cc = coluna(QStringLiteral("SELECT IdCC FROM CCorrente WHERE IdDocumento = %1").arg(d)).toInt();
    ASSERT_GT(cc, 0);
    db::FaultInjection::failMatching(QStringLiteral("C\\.DatEmiDocCC"));
    const auto [recusado, nada] = imprimeRecibo(notas, cc);
    EXPECT_TRUE(db::FaultInjection::fired());
    db::FaultInjection::clear();
    EXPECT_FALSE(recusado);
    EXPECT_TRUE(nada.isEmpty()) << nada.toStdString();
    EXPECT_TRUE(PorImprimir::devido(notas, -cc));
    const auto [impresso, recibo] = imprimeRecibo(notas, cc);
    EXPECT_TRUE(impresso);
    EXPECT_TRUE(recibo.contains("Original") && !recibo.contains("QR n")) << recibo.toStdString();
}

// A receipt's first print the printer refused stays claimed and owed here: another sale point's
// print of it meanwhile is a copy; the next start offers it, and the originals of two a kill
// left claimed (one handed over: asked, "Não" prints it), printed with the sale point's receipt
// model; refused again, the next print of it is the original. (A sale's account entry stands
// for each receipt.)
TEST_P(FecharContaTest, ReciboRecusadoFicaDevidoEEImpressoComoOriginal)
{
    const auto repoe = pastaDePosto();
    const QString notasA = PorImprimir::caminho();
    const QString notasB = notasDeOutroPosto();
    db::Connection outra;
    ASSERT_TRUE(outra.Open(connectionString())) << outra.lastError().toStdString();
    // The start's receipt print opens a connection of its own.
    const QString ligacao = DV2004RotinasBase::Valores().LigacaoPrincipal;
    DV2004RotinasBase::Valores().LigacaoPrincipal = connectionString();
    const auto repoeLigacao = qScopeGuard([ligacao] { DV2004RotinasBase::Valores().LigacaoPrincipal = ligacao; });
    // An unprinted receipt, its sale's own note crossed out.
    const auto recibo = [&] {
        const qint32 d = vendeSemTalao();
        PorImprimir::risca(cnDono(), notasA, d);
        return coluna(QStringLiteral("SELECT IdCC FROM CCorrente WHERE IdDocumento = %1").arg(d)).toInt();
    };
    const auto numero = [&](qint32 cc) { return coluna(QStringLiteral("SELECT TxtNumDocCC FROM CCorrente WHERE IdCC = %1").arg(cc)).trimmed(); };
    const auto impresso = [&](qint32 cc) { return coluna(QStringLiteral("SELECT PrintDoc FROM CCorrente WHERE IdCC = %1").arg(cc)); };
    const QString pastaTalao = ImpressorasDemo::PastaTalao(folder());
    const auto imprime = [this](const QString& notas, qint32 cc) { return imprimeRecibo(notas, cc); };
    const auto copia = [](const QByteArray& t) { return t.contains("2.\xaa Via") && !t.contains("Original"); };
    // The receipt printer refusing the job (nothing listens on its port).
    const auto impressora = [&](const QString& destino) { mudaDestino(QStringLiteral("DOSCCREC"), destino); };
    QTcpServer livre;
    ASSERT_TRUE(livre.listen(QHostAddress::LocalHost));
    const QString recusa = QStringLiteral("tcp:127.0.0.1:%1").arg(livre.serverPort());
    livre.close();
    const QString talao = QStringLiteral("impressoes/talao/");
    impressora(recusa);
    const qint32 recusado = recibo();
    kvtest::dialogs().clear();
    EXPECT_FALSE(imprime(notasA, recusado).first);
    EXPECT_EQ(impresso(recusado), QStringLiteral("1"));
    QHash<qint32, PorImprimir::Trabalho> trabalhos;
    (void)PorImprimir::le(notasA, &trabalhos);
    EXPECT_EQ(trabalhos.value(-recusado), PorImprimir::Trabalho::NaoSaiu);
    impressora(talao);
    const auto [okB, deB] = imprime(notasB, recusado);
    EXPECT_TRUE(okB);
    EXPECT_TRUE(copia(deB)) << deB.toStdString();
    // Two more claimed here by prints a kill ended: one before its job was handed over, one after.
    PorImprimir::instalaDiario(notasA);
    const qint32 morto = recibo(), entregue = recibo();
    for (const qint32 cc : {morto, entregue}) {
        const platform::ResultadoDe<bool> r = Brel2004Rotinas::ReservaOriginalCC(outra, cc);
        ASSERT_TRUE(r && *r);
    }
    ASSERT_TRUE(PorImprimir::entregue(notasA, {QStringLiteral("cc%1").arg(entregue)}));
    // The start offers the first two and prints their originals with the sale point's receipt
    // model; the one handed over is asked about, and "Não" prints its original.
    estacao_->posto.setReciboModelo(QStringLiteral("DOSCCREC"));
    estacao_->posto.setReciboImpressora(QStringLiteral("DOSCCREC"));
    kvtest::dialogs().clear();
    for (int a : {6, 6, 7}) kvtest::dialogs().answer(a);
    const qsizetype antes = kvtest::ficheirosTrabalhos(pastaTalao).size();
    PorImprimir::avisaArranque(cn(), estacao_->posto);
    const QStringList ditas = kvtest::dialogs().messages();
    ASSERT_EQ(ditas.size(), 3) << ditas.join(u'|').toStdString();
    const qint32 ordem[] = {recusado, morto, entregue};
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(ditas[k].contains(numero(ordem[k]))
                    && ditas[k].contains(k < 2 ? QStringLiteral("DOCUMENTO CUJO ORIGINAL NÃO FOI IMPRESSO") : QStringLiteral("é impresso agora o original")))
            << ditas[k].toStdString();
    const QStringList novos = kvtest::ficheirosTrabalhos(pastaTalao).mid(antes);
    ASSERT_EQ(novos.size(), 3) << ditas.join(u'|').toStdString();
    for (int k = 0; k < 3; ++k) {
        QFile f(novos[k]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray t = f.readAll();
        EXPECT_TRUE(t.contains(numero(ordem[k]).toLatin1()) && t.contains("Original")) << k << t.toStdString();
    }
    EXPECT_EQ(QFileInfo(notasA).size(), 0);
    // Refused again: the next print of it is the original.
    impressora(recusa);
    const qint32 deNovo = recibo();
    EXPECT_FALSE(imprime(notasA, deNovo).first);
    impressora(talao);
    const auto [okDepois, depois] = imprime(notasA, deNovo);
    EXPECT_TRUE(okDepois);
    EXPECT_TRUE(depois.contains(numero(deNovo).toLatin1()) && depois.contains("Original")) << depois.toStdString();
    EXPECT_EQ(QFileInfo(notasA).size(), 0);
    const auto p = PorImprimir::pendentes(cn(), notasA);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->isEmpty());
}

KV_ON_BOTH_ENGINES(FecharContaTest);

} // namespace

// PostgreSQL: the server ends the sale point's session after the sale's commit, right before
// each statement that follows it in turn (the ticket's read, its QR code and ATCUD, its printed
// mark, the payment's reads): the sale stands, and the operator reads so and how its ticket
// prints (printed, or owed and offered again), never that it is to be repeated.
TEST_P(FecharContaTest, SessaoTerminadaDepoisDoCommitDizQueAVendaFicouGravada)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "a server that ends its sessions";
    const auto repoe = pastaDePosto();
    const QString notas = PorImprimir::caminho();
    PorImprimir::instalaDiario(notas);
    fecho_->imprime = fecho_->impressaoDoPrograma();
    db::Connection servidor;
    ASSERT_TRUE(servidor.Open(connectionString())) << servidor.lastError().toStdString();
    // The session ended by the server, once it is gone, before the n-th statement after the commit.
    int pid = 0;
    QString onde;
    std::function<void(int)> salta = [&](int n) {
        db::FaultInjection::runMatching(QStringLiteral("."), [&, n] {
            if (n > 0) return salta(n - 1);
            onde = db::FaultInjection::firedSql();
            servidor.Scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid});
            QElapsedTimer espera;
            espera.start();
            while (servidor.Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"), {pid}).toInt() > 0 && espera.elapsed() < 60000)
                QThread::msleep(10);
        }, &cn());
    };
    const QString talao = ImpressorasDemo::PastaTalao(folder());
    int terminadas = 0;
    for (int n = 0;; ++n) {
        kvtest::pede(cn(), QStringLiteral("M1"), "CAF", "1", "0.80", "13");
        total_ = eur("0.80");
        pagaEmDinheiro(eur("0.80"));
        kvtest::dialogs().clear();
        pid = cn().Scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
        onde.clear();
        const qsizetype trabalhos = kvtest::ficheirosTrabalhos(talao).size();
        const int antes = coluna(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE Facturado = 1")).toInt();
        db::FaultInjection::runMatching(QStringLiteral("^COMMIT"), [&, n] { salta(n); }, &cn());
        const bool vendida = fecho_->FecharConta(false, true, QString(), false, Currency(-1));
        db::FaultInjection::clear();
        if (onde.isEmpty()) break; // no statement that far after the commit
        ++terminadas;
        SCOPED_TRACE("the session ended before: " + onde.left(100).toStdString());
        const QString ditos = kvtest::dialogs().messages().join(QStringLiteral(" | "));
        EXPECT_TRUE(vendida) << ditos.toStdString();
        EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE Facturado = 1")).toInt(), antes + 1);
        EXPECT_FALSE(ditos.contains(QStringLiteral("repita"), Qt::CaseInsensitive) || ditos.contains(QStringLiteral("não Gravado")))
            << ditos.toStdString();
        const qint32 id = fecho_->venda.mIdDocumento;
        if (kvtest::ficheirosTrabalhos(talao).size() == trabalhos) {
            EXPECT_TRUE(ditos.contains(QStringLiteral("DOCUMENTO GRAVADO, MAS NÃO FOI IMPRESSO. PODE IMPRIMI-LO DE NOVO"))) << ditos.toStdString();
            EXPECT_TRUE(PorImprimir::devido(notas, id));
        }
    }
    EXPECT_GE(terminadas, 3);
}
