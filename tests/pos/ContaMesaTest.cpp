#include "db/Connection.h"
#include "db/Recordset.h"
#include "pos/ContaMesa.h"
#include "support/DbTest.h"
#include "support/Falhas.h"
#include "support/RecordingDialogs.h"

#include <atomic>
#include <thread>

namespace {

using ContaMesa::LinhaPedido;

Currency contaM(const char* t) { return Currency::fromText(QString::fromLatin1(t)); }

class ContaMesaTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped()) return;
        createCompanyDatabase(false);
        kvtest::dialogs().clear();
        exec(QStringLiteral("INSERT INTO Produto (RefProduto, DescProduto, TIvaProduto, ActivoProduto) VALUES ('CAF', 'Café', 13, 1)"));
        exec(QStringLiteral("INSERT INTO Produto (RefProduto, DescProduto, TIvaProduto, ActivoProduto) VALUES ('NATA', 'Nata', 13, 1)"));
    }
    LinhaPedido linha(const QString& conta, const char* ref, const char* qt, const char* preco)
    {
        LinhaPedido l;
        l.conta = conta;
        l.referencia = QString::fromLatin1(ref);
        l.quantidade = contaM(qt);
        l.preco = l.precoTabela = contaM(preco);
        l.taxaIva = 23;
        l.descricao = QString::fromLatin1(ref);
        return l;
    }
    int32_t insere(const LinhaPedido& l, bool credito = false) { return ContaMesa::InserirLinhaPedido(cn(), l, credito, QStringLiteral("DEMO")); }
    QVariant valor(const QString& sql) { return cn().Scalar(sql); }
};

TEST_P(ContaMesaTest, InsereLinhaComOsValoresDaLinha)
{
    LinhaPedido l = linha(QStringLiteral("M1"), "CAF", "2", "0.8");
    l.descricao = QStringLiteral("Café com 'cheirinho' e uma descrição que passa dos cinquenta caracteres");
    l.observacoes = QStringLiteral("Sem açúcar");
    l.local1 = 2;
    l.desconto = 10;
    l.precoTabela = contaM("0.9");
    l.confirmar = 1;
    l.ivaIncluido = false;
    int16_t estado = 0;
    const int32_t id = ContaMesa::InserirLinhaPedido(cn(), l, false, QStringLiteral("DEMO"), &estado);
    ASSERT_GT(id, 0);
    EXPECT_EQ(estado, 1);
    const db::Recordset rs = cn().Query(QStringLiteral("SELECT * FROM MesaPedidoLinha WHERE IdLinPM = %1").arg(id));
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Text("CodMesa"), QStringLiteral("M1"));
    EXPECT_EQ(rs.Cur("QtArtLinPM"), Currency(2));
    EXPECT_EQ(rs.Cur("PvpArtLinPM"), contaM("0.8"));
    EXPECT_EQ(rs.Text("DescLinPM"), QStringLiteral("Café com ´cheirinho´ e uma descrição que passa dos"));
    EXPECT_EQ(rs.Text("DescLinPM").size(), 50);
    EXPECT_EQ(rs.Text("ObsLinPM"), QStringLiteral("Sem açúcar"));
    EXPECT_EQ(rs.Long("StatusLinPM"), 1);
    EXPECT_EQ(rs.Long("UseLiqLinPM"), 1);
    EXPECT_EQ(rs.Long("OkLinPM"), 1);
    EXPECT_EQ(rs.Long("StContaLinPM"), 0);
    EXPECT_DOUBLE_EQ(rs.Dbl("DE1LinPM"), 10.0);
    EXPECT_DOUBLE_EQ(rs.Dbl("PvpLinPM"), 0.9);
    EXPECT_EQ(rs.Text("ControloUser"), QStringLiteral("DEMO"));
    EXPECT_EQ(rs.Text("Registo").size(), 5);
    EXPECT_EQ(rs.Text("ControloData"), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_TRUE(rs.IsNull("QtArtPagoLinPM"));

    // Without a print place the line is never sent.
    EXPECT_GT(ContaMesa::InserirLinhaPedido(cn(), linha("M1", "NATA", "1", "1.2"), false, "DEMO", &estado), 0);
    EXPECT_EQ(estado, -1);
}

TEST_P(ContaMesaTest, RecusasNaoEscrevemNada)
{
    LinhaPedido l = linha(QStringLiteral("M1"), "CAF", "1", "1");
    EXPECT_EQ(insere(l, true), 0);
    l.taxaIva = 0;
    l.codIsencao = QStringLiteral("   ");
    EXPECT_EQ(insere(l), -1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM MesaPedidoLinha").toInt(), 0);
    EXPECT_EQ(kvtest::dialogs().messages(),
              QStringList({QStringLiteral("Conta é referente a um crédito. Não pode acrescentar linhas..."),
                           QStringLiteral("Produto com IVA a zero e sem código de isenção...")}));
    l.codIsencao = QStringLiteral("M07");
    const int32_t id = insere(l);
    ASSERT_GT(id, 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT CodIIvaPM FROM MesaPedidoLinha WHERE IdLinPM = %1").arg(id)).toString(), "M07");
}

TEST_P(ContaMesaTest, TotaisEFlagsDaConta)
{
    const int casas = 2;
    ContaMesa::Totais vazia = ContaMesa::TotaisConta(cn(), QStringLiteral("M1"), casas);
    EXPECT_FALSE(vazia.existe);
    EXPECT_EQ(vazia.total, Currency(0));

    LinhaPedido liq = linha(QStringLiteral("M1"), "CAF", "3", "1.10");
    liq.ivaIncluido = false;
    const int32_t a = insere(liq);
    LinhaPedido pago = linha(QStringLiteral("M1"), "NATA", "5", "2");
    pago.local1 = 1;
    const int32_t b = insere(pago);
    exec(QStringLiteral("UPDATE MesaPedidoLinha SET QtArtPagoLinPM = 2 WHERE IdLinPM = %1").arg(b));
    // A line whose product is gone counts in the total but not in the grid.
    const int32_t c = insere(linha(QStringLiteral("M1"), "GONE", "1", "0.5"));
    insere(linha(QStringLiteral("M2"), "CAF", "1", "100"));

    const ContaMesa::Totais t = ContaMesa::TotaisConta(cn(), QStringLiteral("M1"), casas);
    EXPECT_TRUE(t.existe);
    EXPECT_EQ(t.total, contaM("10.56")); // 3.30 + ROUND(0.759, 2) + 3 x 2.00 + 0.50
    EXPECT_EQ(t.imprimir, 1);
    EXPECT_EQ(t.confirmar, 0);
    EXPECT_EQ(t.linhaID, 0);

    const db::Recordset g = cn().Query(ContaMesa::SQLLinhasConta(cn().motor(), QStringLiteral("M1"), 0, casas));
    ASSERT_EQ(g.RecordCount(), 2);
    EXPECT_EQ(g.Long("IdLinPM"), a);
    EXPECT_EQ(g.Cur("PvpLinha"), contaM("4.06"));
    db::Recordset g2 = g;
    g2.MoveNext();
    EXPECT_EQ(g2.Cur("PvpLinha"), contaM("10")); // the full quantity in the grid
    const db::Recordset uma = cn().Query(ContaMesa::SQLLinhasConta(cn().motor(), QString(), c, casas));
    EXPECT_TRUE(uma.isEmpty());
    // A new line's row comes with the same totals and what tells whether anything else changed.
    const ContaMesa::LinhaNova nova = ContaMesa::LeLinhaNova(cn(), QStringLiteral("M1"), b, casas);
    ASSERT_TRUE(nova.existe);
    EXPECT_EQ(nova.linha.Long("IdLinPM"), b);
    EXPECT_EQ(nova.linha.Cur("PvpLinha"), contaM("10"));
    EXPECT_EQ(nova.totais.total, t.total);
    EXPECT_EQ(nova.totais.imprimir, 1);
    EXPECT_EQ(nova.linhas, 3);
    EXPECT_EQ(nova.somaIds, qint64(a) + b + c);
    EXPECT_FALSE(ContaMesa::LeLinhaNova(cn(), QStringLiteral("M1"), c, casas).existe);
    // The counts are of the account asked (one line on M2): a line of another account fails the check.
    EXPECT_EQ(ContaMesa::LeLinhaNova(cn(), QStringLiteral("M2"), a, casas).linhas, 1);

    // Credit and voucher accounts.
    LinhaPedido cred = linha(QStringLiteral("M3"), "CAF", "1", "1");
    cred.idLinha = 7;
    cred.idDoc = 40;
    insere(cred);
    ContaMesa::Totais tc = ContaMesa::TotaisConta(cn(), QStringLiteral("M3"), casas);
    EXPECT_EQ(tc.linhaID, 7);
    EXPECT_EQ(tc.docID, 40);
    cred.idLinha = 1;
    cred.conta = QStringLiteral("M4");
    insere(cred);
    EXPECT_EQ(ContaMesa::TotaisConta(cn(), QStringLiteral("M4"), casas).linhaID, 1);

    // The table buttons: (quantity - paid) x price, without the VAT of net prices.
    const ContaMesa::TotalMesa tm = ContaMesa::TotalBotaoMesa(cn(), QStringLiteral("M1"), casas);
    EXPECT_EQ(tm.linhas, 3);
    EXPECT_EQ(tm.total, contaM("9.80"));
    EXPECT_EQ(ContaMesa::TotalBotaoMesa(cn(), QStringLiteral("M9"), casas).linhas, 0);
    // A weighed line: 0,250 kg at 9,90 is 2,48 on its line (2,475 half up), as the account and
    // the document have it, so cheese and bread make 4,17 on the button too, not 4,16.
    insere(linha(QStringLiteral("M8"), "CAF", "0.25", "9.90"));
    insere(linha(QStringLiteral("M8"), "CAF", "1", "1.69"));
    EXPECT_EQ(ContaMesa::TotalBotaoMesa(cn(), QStringLiteral("M8"), casas).total, ContaMesa::TotaisConta(cn(), QStringLiteral("M8"), casas).total);
    EXPECT_EQ(ContaMesa::TotalBotaoMesa(cn(), QStringLiteral("M8"), casas).total, contaM("4.17"));
    EXPECT_TRUE(ContaMesa::TemLinhas(cn(), QStringLiteral("M1")));
    EXPECT_FALSE(ContaMesa::TemLinhas(cn(), QStringLiteral("M9")));
    // A page of buttons read at once gives each account what its own button reads: one
    // without lines, one asked twice, one whose code differs only in case, and one with a
    // quote in its code (stored as the rows store it).
    insere(linha(QStringLiteral("m8"), "CAF", "1", "2"));
    insere(linha(QStringLiteral("O'Neil"), "CAF", "2", "1.5"));
    const QStringList pagina{QStringLiteral("M1"), QStringLiteral("M9"), QStringLiteral("M8"), QStringLiteral("m8"),
                             QStringLiteral("M1"), QStringLiteral("O'Neil"), QStringLiteral("M3")};
    const QHash<QString, ContaMesa::TotalMesa> totais = ContaMesa::TotaisBotoesMesas(cn(), pagina, casas);
    EXPECT_EQ(totais.size(), 6);
    for (const QString& c : pagina) {
        const ContaMesa::TotalMesa so = ContaMesa::TotalBotaoMesa(cn(), c, casas);
        EXPECT_EQ(totais.value(c).linhas, so.linhas) << c.toStdString();
        EXPECT_EQ(totais.value(c).total, so.total) << c.toStdString();
    }
    EXPECT_EQ(totais.value(QStringLiteral("O'Neil")).total, contaM("3"));
    EXPECT_TRUE(ContaMesa::TotaisBotoesMesas(cn(), {}, casas).isEmpty());
    // More accounts than one statement takes: read in parts, none lost at their seams.
    QStringList muitas;
    for (int i = 0; i < 450; ++i) muitas << QStringLiteral("X%1").arg(i);
    muitas[199] = QStringLiteral("M1");
    muitas[200] = QStringLiteral("M8");
    muitas[449] = QStringLiteral("O'Neil");
    const QHash<QString, ContaMesa::TotalMesa> partes = ContaMesa::TotaisBotoesMesas(cn(), muitas, casas);
    EXPECT_EQ(partes.size(), 450);
    EXPECT_EQ(partes.value(QStringLiteral("M1")).total, tm.total);
    EXPECT_EQ(partes.value(QStringLiteral("M8")).total, ContaMesa::TotalBotaoMesa(cn(), QStringLiteral("M8"), casas).total);
    EXPECT_EQ(partes.value(QStringLiteral("O'Neil")).total, contaM("3"));
    EXPECT_EQ(partes.value(QStringLiteral("X3")).linhas, 0);
}

TEST_P(ContaMesaTest, EsgotadoLidoEMarcado)
{
    const int32_t id = cn().Scalar(QStringLiteral("SELECT IdProduto FROM Produto WHERE RefProduto = 'CAF'")).toInt();
    EXPECT_FALSE(ContaMesa::ProdutoEsgotado(cn(), id));
    ContaMesa::MarcaEsgotado(cn(), id, true);
    EXPECT_TRUE(ContaMesa::ProdutoEsgotado(cn(), id));
    EXPECT_TRUE(ContaMesa::LeEstadoTecla(cn(), id, 0).esgotado);
    // A page of buttons read at once: only the marked one, an unknown id none.
    const int32_t outro = cn().Scalar(QStringLiteral("SELECT MIN(IdProduto) FROM Produto WHERE IdProduto <> ?"), {id}).toInt();
    ASSERT_GT(outro, 0);
    EXPECT_EQ(ContaMesa::ProdutosEsgotados(cn(), {outro, id, 999999, id}), QSet<int32_t>{id});
    exec(QStringLiteral("UPDATE Produto SET InopProduto = NULL WHERE IdProduto = %1").arg(id));
    EXPECT_TRUE(ContaMesa::ProdutosEsgotados(cn(), {outro, id}).isEmpty());
    EXPECT_FALSE(ContaMesa::ProdutoEsgotado(cn(), id));
    EXPECT_FALSE(ContaMesa::LeEstadoTecla(cn(), id, 0).esgotado);

    // The read that comes with the mark: the most a document of the sale's type may total,
    // only when the type limits its values (position 31 of its option flags).
    exec(QStringLiteral("INSERT INTO TipoDocumento (IdTipoDoc, CodTipoDoc, Extra3Doc, VMaxTipoDoc) VALUES (71, 'VDL', '%1', 250.5)")
             .arg(QString(30, u'0') + u'1'));
    exec(QStringLiteral("INSERT INTO TipoDocumento (IdTipoDoc, CodTipoDoc, Extra3Doc, VMaxTipoDoc) VALUES (72, 'VDS', '%1', 250.5)")
             .arg(QString(31, u'0')));
    EXPECT_EQ(ContaMesa::LeEstadoTecla(cn(), id, 71).maximoDocumento, contaM("250.5"));
    EXPECT_EQ(ContaMesa::LeEstadoTecla(cn(), id, 72).maximoDocumento, Currency());
    EXPECT_EQ(ContaMesa::LeEstadoTecla(cn(), id, 99).maximoDocumento, Currency());
    EXPECT_EQ(ContaMesa::LeEstadoTecla(cn(), id, 0).maximoDocumento, Currency());
}

// The lines of a composite go in as one unit: a failure at any statement leaves none.
TEST_P(ContaMesaTest, LinhasDeUmCompostoEntramTodasOuNenhuma)
{
    kvtest::CadaFalha f(cn());
    f.tabelas = {QStringLiteral("MesaPedidoLinha")};
    f.ignoradas = {QStringLiteral("IdLinPM"), QStringLiteral("Registo"), QStringLiteral("ControloData")};
    f.escrita = [&] {
        try {
            db::Transaccao t(cn());
            if (!t.ok()) return false;
            for (const char* ref : {"CAF", "NATA", "CAF"})
                if (insere(linha(QStringLiteral("M1"), ref, "1", "1")) <= 0) return false;
            return t.Commit();
        } catch (const db::DbError&) {
            return false;
        }
    };
    f.repor = [&] { exec(QStringLiteral("DELETE FROM MesaPedidoLinha")); };
    EXPECT_GE(f.corre(), 3);
}

// Two sale points serve one table at once: every line lands, each insert gets back the key
// of its own row, and the account total is the sum of them all.
TEST_P(ContaMesaTest, DuasEstacoesNaMesmaMesa)
{
    const QString cs = connectionString();
    constexpr int porEstacao = 40;
    std::atomic<int> erros{0};
    std::vector<int32_t> ids[2];
    auto estacao = [&](int n) {
        db::Connection c;
        if (!c.Open(cs)) {
            ++erros;
            return;
        }
        for (int i = 0; i < porEstacao; ++i) {
            LinhaPedido l;
            l.conta = QStringLiteral("M7");
            l.referencia = n == 0 ? QStringLiteral("CAF") : QStringLiteral("NATA");
            l.quantidade = 1;
            l.preco = l.precoTabela = n == 0 ? Currency::fromText("0.8") : Currency::fromText("1.2");
            l.taxaIva = 13;
            l.descricao = QString::number(n * 1000 + i);
            try {
                ids[n].push_back(ContaMesa::InserirLinhaPedido(c, l, false, QStringLiteral("E%1").arg(n)));
            } catch (const db::DbError&) {
                ++erros;
            }
        }
    };
    std::thread a(estacao, 0), b(estacao, 1);
    a.join();
    b.join();
    ASSERT_EQ(erros.load(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M7'").toInt(), 2 * porEstacao);
    for (int n = 0; n < 2; ++n)
        for (int i = 0; i < porEstacao; ++i) {
            const QString d = valor(QStringLiteral("SELECT DescLinPM FROM MesaPedidoLinha WHERE IdLinPM = %1").arg(ids[n][size_t(i)])).toString();
            EXPECT_EQ(d, QString::number(n * 1000 + i));
        }
    EXPECT_EQ(ContaMesa::TotaisConta(cn(), QStringLiteral("M7"), 2).total, Currency(porEstacao * 2));
}

KV_ON_BOTH_ENGINES(ContaMesaTest);

} // namespace
