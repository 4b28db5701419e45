/*
 * Exercises the writing of a table's account as an internal exit document, from the order lines to
 * the header, document lines, stock and emptied table. SetUp puts three order lines on table M2,
 * and divide() then loads the numbering, writes the document and commits, all on one connection.
 * The tests cover a successful split, refused requests, numbering per entity and faults injected
 * into the SQL. After a refusal or a fault, nadaEscrito() compares the database with the state
 * SetUp left.
 */
#include "VendaDb.h"
#include "db/Recordset.h"
#include "pos/ClsCriarDocumento.h"
#include "pos/ContaMesa.h"
#include "support/Falhas.h"

namespace {

// The bill split's writer: the exit document of a table's account (internal exit type of
// entity kind 0, the split entity), written inside the caller's transaction.
class CriarDocumentoTest : public kvtest::VendaDb {
protected:
    void SetUp() override
    {
        VendaDb::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // Fills in both ids, the exit document type and the split entity, which the tests pass to
        // divide().
        saidaDivisao(saida_, entidade_);
        // CAF comes to 2 x 0.80 = 1.60 and VIN to 12.30. XX has no product behind it, so its 1.00
        // must stay out of the document.
        for (const auto& [ref, qt, preco, taxa] : {std::tuple{"CAF", "2", "0.80", "13"}, {"VIN", "1", "12.30", "23"}, {"XX", "1", "1", "23"}}) {
            ContaMesa::LinhaPedido p;
            p.conta = QStringLiteral("M2");
            p.referencia = p.descricao = QString::fromLatin1(ref);
            p.quantidade = Currency::fromText(QString::fromLatin1(qt));
            p.preco = p.precoTabela = Currency::fromText(QString::fromLatin1(preco));
            p.taxaIva = Currency::fromText(QString::fromLatin1(taxa));
            ASSERT_GT(ContaMesa::InserirLinhaPedido(cn(), p, false, QStringLiteral("ANA")), 0);
        }
    }

    // The payment screen's way: a transaction of its own, committed on success.
    platform::Resultado divide(qint32 tipo, qint32 entidade, bool limpa, const QString& mesa = QStringLiteral("M2"))
    {
        // Each return before Commit() leaves the transaction uncommitted, and the tests rely on
        // this to find nothing written after a failure.
        db::Transaccao t(cn());
        if (!t.ok()) return cn().ultimaFalha();
        Cls2004Numeracao n;
        // The numbering works on the same connection as the writer, so what it does belongs to the
        // same transaction and is undone with it.
        n.setAdoNum(&cn());
        // The document type must be loaded before n is handed to the writer, which takes its type
        // and number from it.
        if (platform::Resultado r = n.CarregaDocumento(tipo, QString()); !r) return r;
        ClsCriarDocumento w;
        w.setAdoCn(&cn());
        const platform::ResultadoDe<qint32> escrito = w.GravarDocumentoMesa(n, 1, entidade, mesa, limpa);
        if (!escrito) return escrito.resultado();
        // Assigned before the commit, so id_ refers to a stored document only when divide()
        // succeeds.
        id_ = *escrito;
        if (!t.Commit()) return cn().ultimaFalha();
        return {};
    }
    // The table as it was, nothing written.
    void nadaEscrito()
    {
        // The expected figures are the starting state: no document, the three lines from SetUp and
        // 100 units of coffee. The check therefore holds only in a test where no split has
        // succeeded.
        EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM Documento")), QStringLiteral("0"));
        EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha")), QStringLiteral("3"));
        EXPECT_EQ(numero(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(cafe_)), 100);
    }

    qint32 saida_ = 0, entidade_ = 0, id_ = 0;
};

TEST_P(CriarDocumentoTest, SaidaDaMesaComLinhasTotaisEStock)
{
    const platform::Resultado r = divide(saida_, entidade_, true);
    ASSERT_TRUE(r) << r.paraRegisto().toStdString();
    const db::Recordset d = cn().Query(QStringLiteral("SELECT * FROM Documento WHERE IdDocumento = %1").arg(id_));
    ASSERT_EQ(d.RecordCount(), 1);
    EXPECT_EQ(d.Long("Facturado"), 1);
    EXPECT_EQ(d.Text("RefIntDocumento"), QStringLiteral("MESA:M2"));
    EXPECT_EQ(d.Text("ObsDoc"), QStringLiteral("DIVISÃO DE CONTA"));
    EXPECT_EQ(d.Text("LocalCarga"), QStringLiteral("INTERNO"));
    EXPECT_EQ(d.Text("NomeCliente"), QStringLiteral("Divisão de conta"));
    // 1.60 + 12.30; the XX line would have made it 14.90.
    EXPECT_EQ(d.Cur("TotDoc"), Currency::fromText(QStringLiteral("13.9")));
    EXPECT_EQ(d.Cur("Iva1"), Currency(13));
    EXPECT_EQ(d.Cur("Iva2"), Currency(23));
    // With only two rates on the document, the third slot holds -1, which cannot be confused with
    // a rate of 0%.
    EXPECT_EQ(d.Cur("Iva3"), Currency(-1));
    // Taxable base and VAT are added back together because the prices already include VAT: 2 x
    // 0.80 must come out as 1.60 however the cent is rounded between them.
    EXPECT_EQ(d.Cur("IncIva1") + d.Cur("ValIva1"), Currency::fromText(QStringLiteral("1.6")));
    EXPECT_EQ(d.Cur("TotOutrosDesc"), Currency());
    // The line without a product is left out; quantities leave the stock; the table is empty.
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = %1 AND QtRealLinhaDoc = QuantLinhaDoc").arg(id_)),
              QStringLiteral("2"));
    // 100 in stock less the 2 ordered.
    EXPECT_EQ(numero(QStringLiteral("SELECT QtStockProduto FROM Produto WHERE IdProduto = %1").arg(cafe_)), 98);
    // Clearing the table also removes the XX line, although it never reached the document.
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha WHERE CodMesa = 'M2'")), QStringLiteral("0"));
}

TEST_P(CriarDocumentoTest, RecusasDeixamTudoComoEstava)
{
    // The call is held as a function so that it runs inside the loop, under its own trace, and not
    // while the array is being built.
    struct Caso { const char* nome; std::function<platform::Resultado()> corre; QString mensagem; };
    const Caso casos[] = {
        {"clientes", [&] { return divide(tipo_, cliente_, true); }, QStringLiteral("Não implementado para clientes")},
        {"entidade", [&] { return divide(saida_, 999, true); }, QStringLiteral("Fornecedor indicado não é válido (verifique configuração)")},
        {"vazia", [&] { return divide(saida_, entidade_, true, QStringLiteral("M9")); }, QStringLiteral("MESA SEM PRODUTOS REGISTADOS")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const platform::Resultado r = c.corre();
        // A refusal is a decision of the program, so its type differs from an engine failure and
        // it carries no engine text.
        EXPECT_EQ(r.tipo(), platform::Falha::Recusada) << r.paraRegisto().toStdString();
        EXPECT_EQ(r.texto(), c.mensagem);
        EXPECT_TRUE(r.textoMotor().isEmpty());
        // Checked after each case, which also confirms that the next one starts from the same
        // state.
        nadaEscrito();
    }
}

// An exit type numbered per entity: each split document takes its own entity's next number.
TEST_P(CriarDocumentoTest, TipoNumeradoPorEntidadeNumeraCadaEntidade)
{
    // Set before the first divide(), since each call loads the document type afresh.
    exec(QStringLiteral("UPDATE TipoDocumento SET Extra3Doc = '001' WHERE IdTipoDoc = %1").arg(saida_));
    const qint32 outra = insere(QStringLiteral("Entidade"), QStringLiteral("IdEntidade"),
                                {{QStringLiteral("CodEntidade"), QStringLiteral("DV2")}, {QStringLiteral("NomeEntidade"), QStringLiteral("Segunda divisão")}});
    std::vector<std::pair<qint32, qint32>> escritos;
    // The first entity comes back after the other one, so its second document must follow its own
    // first number; a counter shared by the type would show up here as a gap.
    for (const qint32 e : {entidade_, outra, entidade_}) {
        // The table is not cleared, so the same three lines can be split again. With true, the
        // second pass would be refused for a table without products.
        const platform::Resultado r = divide(saida_, e, false);
        ASSERT_TRUE(r) << r.paraRegisto().toStdString();
        // The next divide() overwrites id_, so each pair is saved at once.
        escritos.emplace_back(e, id_);
    }
    conferePorEntidade(escritos, false);
}

// The engine failing under a step is told as the engine's failure under the step's tag, its
// words apart; the stock's own "no" under a failed unit included.
TEST_P(CriarDocumentoTest, FalhaDoMotorNumPassoDizOPassoEGuardaAsPalavrasDoMotor)
{
    const struct { const char* falha; const char* texto; } casos[] = {
        {"FROM MesaPedidoLinha AS MP", "(CRDOC03)Falha ao Preparar Linhas da Mesa"},
        {"^INSERT INTO Documento", "(CRDOC01):Falha ao Registar Cabeçalho do Documento."},
        {"^INSERT INTO LinhaDocumento", "(CRDOC02)/(Linha Nº"},
        {"^INSERT INTO Movimento", ""},
        {"^DELETE FROM MesaPedidoLinha", "(CRDOC03)FALHA AO REGISTAR A SAÍDA DA MESA"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.falha);
        // The fault is armed for this connection only and fails the statement whose SQL matches
        // the pattern.
        db::FaultInjection::failMatching(QString::fromLatin1(c.falha), &cn());
        const platform::Resultado r = divide(saida_, entidade_, true);
        // Confirms that the pattern really hit a statement, and is read before clear() disarms the
        // fault. Clearing comes before nadaEscrito() so that its queries run normally.
        EXPECT_TRUE(db::FaultInjection::fired());
        db::FaultInjection::clear();
        EXPECT_EQ(r.tipo(), platform::Falha::Motor) << r.paraRegisto().toStdString();
        // Only the start is compared because a message can go on with details such as the line
        // number. The texts hold accented letters, hence fromUtf8 and not the fromLatin1 used for
        // the SQL patterns.
        EXPECT_TRUE(r.texto().startsWith(QString::fromUtf8(c.texto))) << r.texto().toStdString();
        EXPECT_TRUE(r.paraRegisto().contains(QStringLiteral("Injected fault"))) << "the engine's words are kept";
        nadaEscrito();
    }
}

TEST_P(CriarDocumentoTest, UmaFalhaEmQualquerInstrucaoNaoDeixaNada)
{
    kvtest::CadaFalha f(cn());
    // The tables a split touches, including the document type.
    f.tabelas = {QStringLiteral("Documento"), QStringLiteral("LinhaDocumento"), QStringLiteral("MesaPedidoLinha"), QStringLiteral("TipoDocumento"),
                 QStringLiteral("Produto"), QStringLiteral("Movimento")};
    // Generated ids and times can differ from one attempt to the next without anything being
    // wrong, so these columns are left out.
    f.ignoradas = {"IdDocumento", "IdLinhaDoc", "InsertDate", "IdMov", "IdDocQtMov", "IdDocValMov", "IdLinDocQtMov", "IdLinDocValMov",
                   "RefExtDocumento", "HoraCarga", "HoraDescarga"};
    // Each attempt goes through divide() and so has its own transaction; the helper learns only
    // whether it succeeded.
    f.escrita = [&] { return divide(saida_, entidade_, true).ok(); };
    // Requiring more than five keeps the test from passing when hardly any statement was reached.
    EXPECT_GT(f.corre(), 5);
}

// The TEST_P cases above have no instances until this supplies the engines to run them on.
KV_ON_BOTH_ENGINES(CriarDocumentoTest);

} // namespace
