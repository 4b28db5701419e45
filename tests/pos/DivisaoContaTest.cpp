#include "fiscal/CadeiaSerie.h"
#include "VendaDb.h"
#include "db/Recordset.h"
#include "pos/ContaMesa.h"
#include "pos/FechoConta.h"
#include "pos/clsLinhasDoc.h"
#include "pos/DivisaoConta.h"
#include "support/Falhas.h"
#include "support/RecordingDialogs.h"
#include "support/Montantes.h"

namespace {

// A split row; a split product with no rate of its own unless given one.
DivisaoConta::Linha linha(const char* ref, const char* qt, const char* preco, const char* taxa = "0", const char* isencao = "")
{
    DivisaoConta::Linha l;
    l.referencia = QStringLiteral(" %1 ").arg(QString::fromLatin1(ref));
    l.descricao = QString::fromLatin1(ref);
    l.quantidade = kvtest::C(qt);
    l.preco = kvtest::C(preco);
    l.taxa = kvtest::C(taxa);
    l.codIIva = QString::fromLatin1(isencao);
    return l;
}

// The split of a table's account of two coffees at 0.80 (13 %) and a wine at 12.30 (23 %),
// 13.90 in all, into lines of the split products, its old lines leaving in an internal exit
// document of the split entity.
class DivisaoContaTest : public kvtest::VendaDb {
protected:
    void SetUp() override
    {
        VendaDb::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        saidaDivisao(saida_, entidade_);
    }

    void conta(const QString& mesa)
    {
        for (const auto& [ref, qt, preco, taxa] : {std::tuple{"CAF", "2", "0.80", "13"}, {"VIN", "1", "12.30", "23"}}) {
            ContaMesa::LinhaPedido p;
            p.conta = mesa;
            p.referencia = p.descricao = QString::fromLatin1(ref);
            p.quantidade = kvtest::C(qt);
            p.preco = p.precoTabela = kvtest::C(preco);
            p.taxaIva = kvtest::C(taxa);
            ASSERT_GT(ContaMesa::InserirLinhaPedido(cn(), p, false, QStringLiteral("ANA")), 0);
        }
    }

    DivisaoConta::Pedido pedido(const QString& mesa, std::vector<DivisaoConta::Linha> linhas, bool porIva)
    {
        DivisaoConta::Pedido p;
        p.mesa = mesa;
        p.linhas = std::move(linhas);
        p.porIva = porIva;
        p.totalConta = kvtest::C("13.90");
        p.casas = 2;
        p.tipoDoc = saida_;
        p.armazem = 1;
        p.entidade = entidade_;
        return p;
    }

    // The table's lines as "reference quantity x price @ rate", sorted; each must be tied to
    // document d (negated) and carry no document line.
    QStringList linhas(const QString& mesa, qint32 d)
    {
        QStringList r;
        const db::Recordset rs = cn().Query(QStringLiteral("SELECT * FROM MesaPedidoLinha WHERE CodMesa = '%1'").arg(mesa));
        for (db::Recordset l = rs; !l.Eof(); l.MoveNext()) {
            EXPECT_EQ(l.Long("IdDocumento"), -d);
            EXPECT_EQ(l.Long("IdLinhaDoc"), 0);
            r << QStringLiteral("%1 %2x%3 @%4").arg(l.Text("RefArtLinPM"), l.Cur("QtArtLinPM").toString(), l.Cur("PvpArtLinPM").toString(),
                                                     l.Cur("TxIvaLinPM").toString());
        }
        r.sort();
        return r;
    }
    QString contagem(const QString& sql) { return coluna(QStringLiteral("SELECT COUNT(*) FROM ") + sql); }

    // A partial payment from the payment screen's results: the chosen order lines and
    // quantities, paid in cash for the amount the screen showed.
    bool pagaParte(kvtest::EstacaoVenda& e, const std::vector<std::pair<qint32, Currency>>& escolha, Currency total)
    {
        e.fecho.mostraTroco = [&](TrocoEntrada& en, TrocoResultado& r) {
            en.mClsLinhasDoc->Inicializa();
            int n = 0;
            for (const auto& [id, q] : escolha) en.mClsLinhasDoc->LoadValores(++n, id, q, q);
            en.ObjMPag->AddPag(numerario_, QStringLiteral("NUM"), QStringLiteral("Numerário"), total, Currency());
            r.bOk = true;
            r.bPagParcial = true;
            r.ValorPagar = r.ValorEntregue = total;
            r.Cliente.CopiarDe(en.Cliente);
        };
        return e.fecho.FecharConta(false, true, QString(), false, Currency(-1));
    }
    qint32 idLinha(const QString& mesa, const char* ref)
    {
        return qint32(numero(QStringLiteral("SELECT MIN(IdLinPM) FROM MesaPedidoLinha WHERE CodMesa = '%1' AND RefArtLinPM = '%2'").arg(mesa, ref)));
    }
    // What is left open on the table, "reference quantity" sorted.
    QStringList abertas(const QString& mesa)
    {
        QStringList r;
        for (db::Recordset l = cn().Query(QStringLiteral("SELECT RefArtLinPM, QtArtLinPM FROM MesaPedidoLinha WHERE CodMesa = '%1'").arg(mesa)); !l.Eof();
             l.MoveNext())
            r << l.Text("RefArtLinPM") + u' ' + l.Cur("QtArtLinPM").toString();
        r.sort();
        return r;
    }

    qint32 saida_ = 0, entidade_ = 0;
};

TEST_P(DivisaoContaTest, PorProdutoCadaLinhaNaTaxaDoSeuProdutoEAsQuotasSomamAConta)
{
    struct Caso { const char* nome; std::vector<DivisaoConta::Linha> linhas; QStringList esperadas; };
    const Caso casos[] = {
        // 13.90 / 3 = 4.6333: the unit left over carries the cent, the lines make 13.90.
        {"tres partes", {linha("PES", "3", "0")}, {"PES 1x4.64 @23", "PES 2x4.63 @23"}},
        {"tres pessoas", {linha("P1", "1", "0"), linha("P2", "1", "0"), linha("P3", "1", "0")},
         {"P1 1x4.63 @23", "P2 1x4.64 @23", "P3 1x4.63 @23"}},
        {"um preco e o resto", {linha("VIN", "1", "5"), linha("PES", "2", "0")}, {"PES 2x4.45 @23", "VIN 1x5 @23"}},
        // Priced rows beyond the account: the remainder is nothing.
        {"acima da conta", {linha("VIN", "1", "20"), linha("PES", "1", "0")}, {"PES 1x0 @23", "VIN 1x20 @23"}},
        {"quantidade zero escrita", {linha("PES", "0", "0"), linha("PES", "2", "0")}, {"PES 0x6.95 @23", "PES 2x6.95 @23"}},
        // A split product's own rate, or its exemption at rate 0, is the line's.
        {"taxa do produto", {linha("COM", "1", "8", "13"), linha("ISE", "1", "0", "0", "M07")}, {"COM 1x8 @13", "ISE 1x5.9 @0"}},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString mesa = QStringLiteral("D%1").arg(++n);
        conta(mesa);
        const platform::ResultadoDe<qint32> r = DivisaoConta::Dividir(cn(), pedido(mesa, c.linhas, false));
        ASSERT_TRUE(r) << r.resultado().paraRegisto().toStdString();
        const qint32 d = *r;
        EXPECT_EQ(linhas(mesa, d), c.esperadas);
        if (QByteArray(c.nome) != "acima da conta") {
            EXPECT_EQ(Currency::fromDouble(numero(QStringLiteral("SELECT SUM(QtArtLinPM * PvpArtLinPM) FROM MesaPedidoLinha WHERE CodMesa = '%1'").arg(mesa))),
                      kvtest::C("13.90"));
        }
        // The old lines are in the exit document.
        const db::Recordset doc = cn().Query(QStringLiteral("SELECT * FROM Documento WHERE IdDocumento = %1").arg(d));
        ASSERT_EQ(doc.RecordCount(), 1);
        EXPECT_EQ(doc.Long("IdTipoDoc"), saida_);
        EXPECT_EQ(doc.Cur("TotDoc"), kvtest::C("13.90"));
        EXPECT_EQ(doc.Text("RefIntDocumento"), QStringLiteral("MESA:") + mesa);
    }
}

TEST_P(DivisaoContaTest, PorTaxaCadaLinhaUmaVezPorTaxaComOValorDessaTaxa)
{
    conta(QStringLiteral("M1"));
    // A price on a row does not count per rate: every row takes a share of each rate by quantity.
    const platform::ResultadoDe<qint32> r = DivisaoConta::Dividir(cn(), pedido(QStringLiteral("M1"), {linha("PES", "1", "0"), linha("OUT", "2", "9")}, true));
    ASSERT_TRUE(r) << r.resultado().paraRegisto().toStdString();
    const qint32 d = *r;
    // 1.60 at 13 % and 12.30 at 23 %, shared over 3 to the cent: OUT's 1.07 at 13 % cannot go
    // at one price on 2 units.
    EXPECT_EQ(linhas(QStringLiteral("M1"), d),
              (QStringList{"OUT 1x0.53 @13", "OUT 1x0.54 @13", "OUT 2x4.1 @23", "PES 1x0.53 @13", "PES 1x4.1 @23"}));
    EXPECT_EQ(contagem(QStringLiteral("Documento")), QStringLiteral("1"));
    EXPECT_EQ(contagem(QStringLiteral("LinhaDocumento WHERE IdDocumento = %1").arg(d)), QStringLiteral("2"));
}

// Per rate each rate's lines are worth what the account shows of them: a weighed line rounded
// as its document line, a price net of VAT with its VAT (the new lines are priced with VAT), so
// the new lines add up to the account: 0,347 kg x 9,90 is 3,44 and 10,00 net at 23 % is 12,30.
TEST_P(DivisaoContaTest, PorTaxaOValorDeCadaTaxaEOQueAContaMostra)
{
    for (const auto& [ref, qt, preco, taxa, incluido] : {std::tuple{"QJ", "0.347", "9.90", "6", true}, {"VIN", "1", "10", "23", false}}) {
        ContaMesa::LinhaPedido p;
        p.conta = QStringLiteral("M2");
        p.referencia = p.descricao = QString::fromLatin1(ref);
        p.quantidade = kvtest::C(qt);
        p.preco = p.precoTabela = kvtest::C(preco);
        p.taxaIva = kvtest::C(taxa);
        p.ivaIncluido = incluido;
        ASSERT_GT(ContaMesa::InserirLinhaPedido(cn(), p, false, QStringLiteral("ANA")), 0);
    }
    ASSERT_EQ(ContaMesa::TotaisConta(cn(), QStringLiteral("M2"), 2).total, kvtest::C("15.74"));
    DivisaoConta::Pedido p = pedido(QStringLiteral("M2"), {linha("P1", "1", "0"), linha("P2", "1", "0")}, true);
    p.totalConta = kvtest::C("15.74");
    const platform::ResultadoDe<qint32> r = DivisaoConta::Dividir(cn(), p);
    ASSERT_TRUE(r) << r.resultado().paraRegisto().toStdString();
    EXPECT_EQ(linhas(QStringLiteral("M2"), *r), (QStringList{"P1 1x1.72 @6", "P1 1x6.15 @23", "P2 1x1.72 @6", "P2 1x6.15 @23"}));
    EXPECT_EQ(ContaMesa::TotaisConta(cn(), QStringLiteral("M2"), 2).total, kvtest::C("15.74"));
}

TEST_P(DivisaoContaTest, LinhasQueNaoCobremAContaSaoRecusadas)
{
    struct Caso { const char* nome; std::vector<DivisaoConta::Linha> linhas; bool valida; };
    const Caso casos[] = {
        {"uma quota", {linha("PES", "2", "0")}, true},
        {"precos acima", {linha("VIN", "1", "13.91")}, true},
        {"precos iguais", {linha("VIN", "1", "10"), linha("CAF", "2", "1.95")}, false},
        {"precos abaixo", {linha("VIN", "1", "5")}, false},
        {"quota de quantidade zero", {linha("PES", "0", "0"), linha("VIN", "1", "5")}, false},
        {"nenhuma", {}, false},
    };
    for (const Caso& c : casos) EXPECT_EQ(DivisaoConta::Valida(c.linhas, kvtest::C("13.90")), c.valida) << c.nome;
    EXPECT_EQ(DivisaoConta::Quota(kvtest::C("10"), kvtest::C("3"), 2), kvtest::C("3.33"));
    EXPECT_EQ(DivisaoConta::Quota(kvtest::C("10.125"), kvtest::C("0"), 2), kvtest::C("10.13"));
    EXPECT_EQ(DivisaoConta::Quota(kvtest::C("20"), kvtest::C("3"), 2), kvtest::C("6.67"));
    const platform::ResultadoDe<Currency> semLinhas = DivisaoConta::TaxaIvaMaxima(cn(), QStringLiteral("VAZIA"));
    ASSERT_TRUE(semLinhas);
    EXPECT_EQ(*semLinhas, Currency());
}

TEST_P(DivisaoContaTest, FalhasDizemPorqueENaoDeixamNada)
{
    conta(QStringLiteral("M1"));
    const QChar cr(13);
    struct Caso { const char* nome; qint32 tipo, entidade; QString mesa, mensagem; };
    const Caso casos[] = {
        {"tipo", 999, entidade_, QStringLiteral("M1"), QStringLiteral("DOCUMENTO DE SAIDA DE DIVISÃO DE CONTA") + cr + QStringLiteral("NÃO ESTÁ DEFINIDO.")},
        {"entidade", saida_, 999, QStringLiteral("M1"),
         QStringLiteral("FALHA A REGISTAR SAÍDA DA MESA:") + cr + QStringLiteral("Fornecedor indicado não é válido (verifique configuração)")},
        {"mesa vazia", saida_, entidade_, QStringLiteral("M9"), QStringLiteral("FALHA A REGISTAR SAÍDA DA MESA:") + cr + QStringLiteral("MESA SEM PRODUTOS REGISTADOS")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        DivisaoConta::Pedido p = pedido(c.mesa, {linha("PES", "2", "0")}, false);
        p.tipoDoc = c.tipo;
        p.entidade = c.entidade;
        const platform::ResultadoDe<qint32> r = DivisaoConta::Dividir(cn(), p);
        EXPECT_EQ(r.resultado().tipo(), platform::Falha::Recusada);
        EXPECT_EQ(r.resultado().texto(), c.mensagem);
        EXPECT_EQ(contagem(QStringLiteral("Documento")), QStringLiteral("0"));
        EXPECT_EQ(contagem(QStringLiteral("MesaPedidoLinha WHERE CodMesa = 'M1' AND IdDocumento = 0")), QStringLiteral("2"));
        EXPECT_EQ(contagem(QStringLiteral("MesaPedidoLinha")), QStringLiteral("2"));
    }
}

// The engine failing to read the split's type, the table's rates or the commit is its failure,
// with its words: never "not set up", which would send the operator to the configuration.
TEST_P(DivisaoContaTest, FalhaDoMotorNaoEContadaComoTipoPorDefinir)
{
    conta(QStringLiteral("M1"));
    const QChar cr(13);
    const struct { const char* falha; QString texto; } casos[] = {
        {"FROM TipoDocumento AS T", QStringLiteral("FALHA INESPERADA AO DIVIDIR CONTA") + cr},
        {"MAX\\(TxIvaLinPM\\)", QStringLiteral("Não foi possível identificar a taxa máxima de IVA...")},
        {"^INSERT INTO MesaPedidoLinha", QStringLiteral("FALHA INESPERADA AO DIVIDIR CONTA") + cr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.falha);
        db::FaultInjection::failMatching(QString::fromLatin1(c.falha), &cn());
        const platform::ResultadoDe<qint32> r = DivisaoConta::Dividir(cn(), pedido(QStringLiteral("M1"), {linha("PES", "2", "0")}, false));
        EXPECT_TRUE(db::FaultInjection::fired());
        db::FaultInjection::clear();
        EXPECT_EQ(r.resultado().tipo(), platform::Falha::Motor) << r.resultado().paraRegisto().toStdString();
        EXPECT_TRUE(r.resultado().texto().startsWith(c.texto)) << r.resultado().texto().toStdString();
        EXPECT_TRUE(r.resultado().paraRegisto().contains(QStringLiteral("Injected fault"))) << "the engine's words are kept";
        EXPECT_EQ(contagem(QStringLiteral("Documento")), QStringLiteral("0"));
        EXPECT_EQ(contagem(QStringLiteral("MesaPedidoLinha")), QStringLiteral("2"));
    }
}

TEST_P(DivisaoContaTest, UmaFalhaEmQualquerInstrucaoNaoDeixaNada)
{
    for (bool porIva : {false, true}) {
        SCOPED_TRACE(porIva ? "por taxa" : "por produto");
        // The last clean run stays written: each way splits a table of its own.
        const QString mesa = porIva ? QStringLiteral("M2") : QStringLiteral("M1");
        conta(mesa);
        kvtest::CadaFalha f(cn());
        f.tabelas = {QStringLiteral("Documento"), QStringLiteral("LinhaDocumento"), QStringLiteral("MesaPedidoLinha"), QStringLiteral("TipoDocumento"),
                     QStringLiteral("Produto"), QStringLiteral("Movimento")};
        f.ignoradas = {"IdDocumento", "IdLinhaDoc", "IdLinPM", "InsertDate", "IdMov", "IdDocQtMov", "IdDocValMov", "IdLinDocQtMov",
                       "IdLinDocValMov", "RefExtDocumento", "HoraCarga", "HoraDescarga"};
        f.escrita = [&] { return DivisaoConta::Dividir(cn(), pedido(mesa, {linha("PES", "1", "0"), linha("OUT", "2", "0")}, porIva)).ok(); };
        EXPECT_GT(f.corre(), 5);
    }
}

// Two customers of one table pay their own lines: each part is one sale, committed whole or
// not at all, and the table keeps exactly what was not paid.
TEST_P(DivisaoContaTest, PagamentosParciaisUmDeCadaVezEOQueFicaEOQueNaoFoiPago)
{
    kvtest::EstacaoVenda e(cn(), ids_, QStringLiteral("M1"));
    ASSERT_TRUE(e.lancaConta()); // 2 coffees at 0.72, a wine at 12.30, 0.345 kg of cheese, a menu at 4.50
    const qint32 cafe = idLinha("M1", "CAF"), vinho = idLinha("M1", "VIN"), menu = idLinha("M1", "MENU");
    ASSERT_TRUE(pagaParte(e, {{vinho, Currency(1)}, {cafe, Currency(1)}}, kvtest::C("13.02"))) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(abertas("M1"), (QStringList{"CAF 1", "MENU 1", "QJ 0.345"}));
    kvtest::CadaFalha f(cn());
    f.tabelas = {QStringLiteral("Documento"), QStringLiteral("LinhaDocumento"), QStringLiteral("MesaPedidoLinha"), QStringLiteral("TipoDocumento"),
                 QStringLiteral("MesaEntidade"), QStringLiteral("Produto"), QStringLiteral("Movimento"), QStringLiteral("CCorrente"),
                 QStringLiteral("MovimentoContaB"), QStringLiteral("Contabanco"), QStringLiteral("Sessao"), QStringLiteral("Cliente")};
    f.ignoradas = {"IdDocumento", "IdLinhaDoc", "InsertDate", "SAFT_Assinatura", "IdMov", "IdDocQtMov", "IdDocValMov", "IdLinDocQtMov",
                   "IdLinDocValMov", "IdCC", "IdMovBanco", "IdMovCC", "ObsMovConta", "HoraCarga", "HoraDescarga", "RefExtDocumento"};
    f.escrita = [&] { return pagaParte(e, {{cafe, Currency(1)}, {menu, Currency(1)}}, kvtest::C("5.22")); };
    // Each run as after a start: the chain reads again what a failed run had verified.
    f.antesDeCada = [] { CadeiaSerie::esquece(); };
    EXPECT_GT(f.corre(), 5);
    // The second part went through once, after every failed try left the first part alone.
    EXPECT_EQ(abertas("M1"), QStringList{"QJ 0.345"});
    const db::Recordset d = cn().Query(QStringLiteral("SELECT TotDoc FROM Documento ORDER BY IdDocumento"));
    ASSERT_EQ(d.RecordCount(), 2);
    EXPECT_EQ(d.Cur("TotDoc"), kvtest::C("13.02"));
    db::Recordset d2 = d;
    d2.MoveNext();
    EXPECT_EQ(d2.Cur("TotDoc"), kvtest::C("5.22"));
}

// Two sale points pay the same coffees of one table at once: the one that saves second finds
// them paid and saves nothing.
TEST_P(DivisaoContaTest, LinhaPagaNoutroPostoNaoEPagaDuasVezes)
{
    db::Connection c2;
    ASSERT_TRUE(c2.Open(connectionString()));
    kvtest::EstacaoVenda a(cn(), ids_, QStringLiteral("M1")), b(c2, ids_, QStringLiteral("M1"));
    ASSERT_TRUE(a.lancaConta());
    const qint32 cafe = idLinha("M1", "CAF"), vinho = idLinha("M1", "VIN");
    ASSERT_TRUE(pagaParte(a, {{cafe, Currency(2)}}, kvtest::C("1.44"))) << kvtest::dialogs().messages().join(u'|').toStdString();
    kvtest::dialogs().clear();
    EXPECT_FALSE(pagaParte(b, {{vinho, Currency(1)}, {cafe, Currency(1)}}, kvtest::C("13.02")));
    EXPECT_TRUE(kvtest::dialogs().messages().join(u'|').contains(QStringLiteral("LINHA DA CONTA JÁ PAGA NOUTRO POSTO")))
        << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(contagem(QStringLiteral("Documento")), QStringLiteral("1"));
    EXPECT_EQ(abertas("M1"), (QStringList{"MENU 1", "QJ 0.345", "VIN 1"}));
}

// A table's account split into two and into three shares, each share then paid alone: one
// sale a share, and the table empty after the last.
TEST_P(DivisaoContaTest, ContaDivididaPagaEmDuasETresVendas)
{
    produto(QStringLiteral("PES"), "23");
    for (int partes : {2, 3}) {
        SCOPED_TRACE(partes);
        const QString mesa = QStringLiteral("P%1").arg(partes);
        kvtest::EstacaoVenda e(cn(), ids_, mesa);
        ASSERT_TRUE(e.lancaConta()); // 24.76
        // The shares make the account to the cent: 24.76 / 3 goes as 8.25, 8.26 and 8.25.
        const std::vector<Currency> quotas = partes == 2 ? std::vector{kvtest::C("12.38"), kvtest::C("12.38")} : std::vector{kvtest::C("8.25"), kvtest::C("8.26"), kvtest::C("8.25")};
        std::vector<DivisaoConta::Linha> linhas(size_t(partes), linha("PES", "1", "0"));
        DivisaoConta::Pedido p = pedido(mesa, linhas, false);
        p.totalConta = kvtest::C("24.76");
        const platform::ResultadoDe<qint32> r = DivisaoConta::Dividir(cn(), p);
        ASSERT_TRUE(r) << r.resultado().paraRegisto().toStdString();
        const QString vendas = QStringLiteral("Documento WHERE IdTipoDoc = %1").arg(tipo_);
        const int antes = contagem(vendas).toInt();
        for (const Currency quota : quotas)
            ASSERT_TRUE(pagaParte(e, {{idLinha(mesa, "PES"), Currency(1)}}, quota)) << kvtest::dialogs().messages().join(u'|').toStdString();
        EXPECT_EQ(contagem(vendas).toInt(), antes + partes);
        EXPECT_EQ(numero(QStringLiteral("SELECT SUM(TotDoc) FROM %1 AND IdDocumento > (SELECT MAX(IdDocumento) FROM Documento WHERE IdTipoDoc = %2)")
                             .arg(vendas).arg(saida_)),
                  24.76);
        EXPECT_EQ(abertas(mesa), QStringList());
    }
}

KV_ON_BOTH_ENGINES(DivisaoContaTest);

} // namespace
