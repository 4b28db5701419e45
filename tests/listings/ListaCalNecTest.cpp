// The production requirements calculator and its summaries, through the production commands
// of a listing script, on a small production tree.
#include "config/ConfigBase.h"
#include "db/Direitos.h"
#include "db/Recordset.h"
#include "listings/cls2004ListaCalNec.h"
#include "listings/cls2004ListaFazSQL.h"
#include "support/TabelasTrabalho.h"
#include "support/DbTest.h"
#include "support/RecordingDialogs.h"

#include <QRegularExpression>

namespace {

// Turns a query's rows into strings the tests can compare: one string per row, fields joined by
// '|'. Decimal text loses its separator style and trailing zeros, so "3.0000" and "3,0000" both
// read "3", and "2,5000" reads "2.5". The expected lists can then be written once, whichever way
// an engine prints its decimals.
QStringList linhasNec(db::Connection& cn, const QString& sql)
{
    db::Recordset rs = cn.Query(kvtest::comTrabalho(cn, sql));
    // The pattern demands a separator with digits on both sides. Whole numbers such as "10" or
    // "200" do not match and so keep their zeros, and a date such as "2026-01-05" passes through
    // untouched.
    static const QRegularExpression num(QStringLiteral("^-?\\d+[.,]\\d+$"));
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList l;
        for (int i = 0; i < rs.FieldCount(); ++i) {
            QString t = rs.Text(i);
            if (num.match(t).hasMatch()) {
                t.replace(u',', u'.');
                while (t.endsWith(u'0')) t.chop(1);
                if (t.endsWith(u'.')) t.chop(1);
            }
            l << t;
        }
        out << l.join(u'|');
    }
    return out;
}

} // namespace

// Fixture that rebuilds the same small production tree before each test: products point at the
// sheet that makes them, sheets have phases, phases have input lines. The expected rows below are
// worked out from these quantities, so a changed number here moves results in several tests.
class ListaCalNecTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createTables({"ConfigBase", "Produto", "ProdutoComposto", "FolhaProducao", "FolhaFase", "FolhaFase_IN", "FolhaFase_EQUIP",
                      "FolhaFase_PESSOA", "FolhaSaidas_Finais", "OrdemProducao", "OrdemFase", "OrdemFase_In"});
        exec("INSERT INTO ConfigBase (IdConf, NumMapa) VALUES (1, 0)");
        // The configuration object is shared by the whole process, so it has to be pointed at this
        // test's database here; TearDown clears it again.
        config::configBase().AdoConnection = connectionString();
        // The recorded dialogs are shared too. Tests assert that none was shown or index the first
        // one, so leftovers from an earlier test would break them.
        kvtest::dialogs().clear();
        // Products: id, reference, own sheet, made (1) or bought (0).
        const struct {
            int id;
            const char* ref;
            int folha, feito;
        } produtos[] = {{10, "A", 2, 1},  {11, "B", 0, 0},  {12, "C", 0, 0},   {13, "D", 0, 0},  {14, "E", 3, 1},  {20, "P", 4, 1},
                        {21, "M", 0, 0},  {22, "S", 5, 1},  {30, "X", 6, 1},   {31, "M1", 7, 1}, {33, "AC1", 0, 0}, {34, "PA", 0, 0},
                        {35, "AC2", 0, 0}, {36, "PB", 0, 0}};
        // A product with sheet 0 ends the explosion: B, C, D and M are bought and have nothing
        // below them. A, E, P, X and M1 lead on to the inputs of their own sheets.
        for (const auto& p : produtos)
            exec(QStringLiteral("INSERT INTO Produto (IdProduto, RefProduto, DescProduto, IdFolhaREF, TipoProdProduto) VALUES (%1, '%2', 'Produto %2', %3, %4)")
                     .arg(p.id)
                     .arg(QString::fromLatin1(p.ref))
                     .arg(p.folha)
                     .arg(p.feito));
        // Sheets and the products they yield (per run).
        const struct {
            int id;
            const char* cod;
            int produto;
            const char* qt;
        } folhas[] = {{1, "FF01", 0, "1"}, {2, "FA", 10, "1"}, {3, "FE", 14, "1"}, {4, "FP", 20, "2"},
                      {5, "FS", 22, "3"},  {6, "FX", 30, "1"}, {7, "FM1", 31, "1"}, {8, "FF02", 0, "1"}};
        for (const auto& f : folhas) {
            exec(QStringLiteral("INSERT INTO FolhaProducao (IdFolha, CodFolha) VALUES (%1, '%2')").arg(f.id).arg(QString::fromLatin1(f.cod)));
            // FF01 and FF02 have product 0 and get no output row: they are the starting points the
            // scripts name. FP yields 2 per run, which is what makes the resource test divide by
            // two.
            if (f.produto)
                exec(QStringLiteral("INSERT INTO FolhaSaidas_Finais (IdFolha, IdProduto, Qt) VALUES (%1, %2, %3)").arg(f.id).arg(f.produto).arg(QString::fromLatin1(f.qt)));
        }
        // Phases: id, sheet, number.
        const int fases[][3] = {{1, 1, 1}, {2, 1, 2}, {3, 2, 1}, {4, 3, 1}, {5, 4, 1}, {6, 4, 2}, {7, 6, 1}, {8, 7, 1}, {9, 8, 1}};
        for (const auto& f : fases) exec(QStringLiteral("INSERT INTO FolhaFase (IdFase, IdFolha, NumFase) VALUES (%1, %2, %3)").arg(f[0]).arg(f[1]).arg(f[2]));
        // Input lines: id, phase, line, product, qt, origin, type.
        const struct {
            int id, fase, linha, produto;
            const char* qt;
            int origem, tipo;
        } entradas[] = {
            {1, 1, 1, 10, "3", 0, 0},  {2, 1, 2, 12, "1", 0, 0}, {3, 2, 1, 12, "2", 0, 0}, // FF01: 3 A, 1 + 2 C
            {4, 3, 1, 11, "2", 0, 0},  {5, 3, 2, 13, "1", 1, 0},                           // A: 2 B (D comes from a phase)
            {6, 4, 1, 14, "1", 0, 0},                                                       // E consumes E
            {7, 5, 1, 21, "4", 0, 0},                                                       // P: 4 M per run
            {8, 7, 1, 31, "2", 0, 4},  {9, 7, 2, 33, "1", 0, 3}, {10, 7, 3, 34, "5", 0, 0}, // X: module, accessory, part
            {11, 8, 1, 35, "2", 0, 3}, {12, 8, 2, 36, "1", 0, 0},                          // M1: accessory, part
            {13, 9, 1, 14, "1", 0, 0},                                                      // FF02: 1 E
        };
        for (const auto& e : entradas)
            exec(QStringLiteral("INSERT INTO FolhaFase_IN (IdFaseIn, IdFase, NumLinha, IdProduto, Qt, Origem, TabFaseIN, TipoFaseIN) "
                                "VALUES (%1, %2, %3, %4, %5, %6, 0, %7)")
                     .arg(e.id)
                     .arg(e.fase)
                     .arg(e.linha)
                     .arg(e.produto)
                     .arg(QString::fromLatin1(e.qt))
                     .arg(e.origem)
                     .arg(e.tipo));
        // Tempo counts once per run and Arranque once per phase. Both phases of P use equipment
        // 100, so the summary has to add two lines into one row.
        exec("INSERT INTO FolhaFase_EQUIP (IdFase, NumLinha, IdEquip, Tempo, Arranque) VALUES (5, 1, 100, 10, 5)");
        exec("INSERT INTO FolhaFase_EQUIP (IdFase, NumLinha, IdEquip, Tempo, Arranque) VALUES (6, 1, 100, 2, 1)");
        // Quantidade multiplies the time: two people for 3 units of time make 6 per run.
        exec("INSERT INTO FolhaFase_PESSOA (IdFase, NumLinha, IdPessoa, Tempo, Quantidade) VALUES (5, 1, 200, 3, 2)");
    }
    void TearDown() override
    {
        // Cleared before the base class ends the test, so the shared configuration does not keep
        // the connection text of a finished test.
        config::configBase().AdoConnection.clear();
        DbTest::TearDown();
    }
    // Runs a listing script on the test's connection and expects it to end without errors. It does
    // not stop the calling test; when a block fails, the messages of the recorded dialogs are
    // printed with the failure.
    void corre(const QString& script)
    {
        cls2004ListaFazSQL p;
        p.Uso = 1;
        QString s = script;
        p.ProcessarComandos(s, cn());
        EXPECT_FALSE(p.Erros()) << kvtest::dialogs().messages().join(u'\n').toStdString();
    }
};

// A sheet exploded level by level: the produced A is broken down into B, the bought C (on two
// phases) is one row with the summed quantity; only stock materials count.
TEST_P(ListaCalNecTest, ProductionSheetRequirements)
{
    corre(QStringLiteral("#[produção 0, 'FF01', 1, Z_NEC]#"));
    // FF01 needs 3 A, and A's sheet takes 2 B each, giving 6 B at level 1. C is 1 + 2 = 3 in one
    // row, which carries the phase and input line of its second use (2 and 3). D is missing
    // because its line has origin 1.
    EXPECT_EQ(linhasNec(cn(), "SELECT TipoRaiz, IdRaiz, Nivel, IdNo, IdComposto, IdCompoe, Item, Qt, IdFase, FaseMove FROM Z_NEC ORDER BY IdNo, Nivel"),
              QStringList({"0|1|0|10|10|10|0|3|1|1", "0|1|1|10|10|11|1|6|3|4", "0|1|0|12|12|12|1|3|2|3"}));
    const QString hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // DISTINCT folds the three rows to one date, which proves that they all carry today's.
    EXPECT_EQ(linhasNec(cn(), "SELECT DISTINCT DtNecessidade FROM Z_NEC"), QStringList({hoje}));
    EXPECT_TRUE(kvtest::dialogs().calls.empty());

    // A second run into the same table starts it again.
    corre(QStringLiteral("#[PRODUÇÃO 0, 'FF01', 1, Z_NEC]#"));
    // Three rows, not six. The second script also writes the command in capitals, so this shows
    // that its name is matched whatever the case, accented letters included.
    EXPECT_EQ(cn().Scalar(kvtest::comTrabalho(cn(), "SELECT COUNT(*) FROM Z_NEC")).toInt(), 3);
}

// A production order with a sub-order: the sub-order's own row and its inputs, then the
// order's stock materials exploded through their sheets.
TEST_P(ListaCalNecTest, ProductionOrderWithSubOrder)
{
    // Order 50 is flagged as having sub-orders and order 51 points back to it through IdOrdemRef;
    // the calculation starts from 'OP1' and has to reach 51 by that link.
    exec("INSERT INTO OrdemProducao (IdOrdem, CodOrdem, TemSubOrdem, IdOrdemRef) VALUES (50, 'OP1', 1, 0)");
    exec("INSERT INTO OrdemProducao (IdOrdem, CodOrdem, TemSubOrdem, IdOrdemRef) VALUES (51, 'OP1-1', 0, 50)");
    exec("INSERT INTO OrdemFase (IdFase, IdOrdem) VALUES (60, 50)");
    exec("INSERT INTO OrdemFase (IdFase, IdOrdem) VALUES (61, 51)");
    // Order 50 takes 6 A from stock, and the D line below has origin 2 and must not appear. The
    // sub-order takes 4 C.
    exec("INSERT INTO OrdemFase_In (IdFaseIn, IdFase, IdProduto, Qt, Origem) VALUES (70, 60, 10, 6, 0)");
    exec("INSERT INTO OrdemFase_In (IdFaseIn, IdFase, IdProduto, Qt, Origem) VALUES (71, 60, 13, 1, 2)");
    exec("INSERT INTO OrdemFase_In (IdFaseIn, IdFase, IdProduto, Qt, Origem) VALUES (72, 61, 12, 4, 0)");
    corre(QStringLiteral("#[PRODUÇÃO 1, 'OP1', 7, Z_NEC_OP]#"));
    // 6 A at 2 B each give 12 B. The sub-order's own row has zeros for its products, quantity 1
    // and 1899-12-30, the day zero of OLE dates, as its date. Its C sits at level 1 under that
    // row, whereas A, an input of the main order, starts at level 0.
    EXPECT_EQ(linhasNec(cn(), "SELECT TipoRaiz, IdRaiz, Nivel, IdNo, IdComposto, IdCompoe, Item, Qt, DtNecessidade FROM Z_NEC_OP ORDER BY IdRaiz, Nivel, IdCompoe"),
              QStringList({"1|50|0|10|10|10|0|6|" + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
                           "1|50|1|10|10|11|1|12|" + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), "1|51|0|0|0|0|0|1|1899-12-30",
                           "1|51|1|0|0|12|1|4|" + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))}));
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

// Calls the calculator directly to see the kind and text of each refusal, then runs scripts to see
// how the same refusals reach the operator. Called directly, it reports through its result and
// shows no dialog.
TEST_P(ListaCalNecTest, CalculatorRefusalsAndCycle)
{
    cls2004ListaCalNec c;
    c.AdoCn = &cn();
    qint16 tipoTabela = 1;
    bool cria = true;
    // A name made of blanks counts as no name when the table type is 1; compare the type 0 call at
    // the end, where an empty name is filled in.
    QString tabela = QStringLiteral("  ");
    const auto semNome = c.CalculoNecessidades(0, 0, QStringLiteral("FF01"), tipoTabela, tabela, cria);
    ASSERT_FALSE(semNome);
    EXPECT_EQ(semNome.resultado().tipo(), platform::Falha::Recusada);
    EXPECT_EQ(semNome.resultado().texto(), QStringLiteral("Nome Tabela Inválido !"));

    tabela = QStringLiteral("Z_NEC_O");
    const auto semOrdem = c.CalculoNecessidades(1, 0, QStringLiteral("NAOHA"), tipoTabela, tabela, cria);
    ASSERT_FALSE(semOrdem);
    EXPECT_EQ(semOrdem.resultado().texto(), QStringLiteral("Produto Inexistente !"));
    // The work table is made before the order is looked up, so it exists even though the
    // calculation was refused. The next call then meets a table that is already there.
    EXPECT_TRUE(cn().TableExists(db::tabelaTrabalho(cn(), QStringLiteral("Z_NEC_O"))));
    const auto semFolha = c.CalculoNecessidades(0, 0, QStringLiteral("NAOHA"), tipoTabela, tabela, cria);
    ASSERT_FALSE(semFolha);
    EXPECT_EQ(semFolha.resultado().texto(), QStringLiteral("Folha de Fabrico não encontrada !"));
    EXPECT_TRUE(kvtest::dialogs().calls.empty());

    // In a script the sheet not found fails its block (the run went on as if it had been made).
    for (const char* bloco : {"PRODUÇÃO 0, 'NAOHA', 1, Z_NEC3", "RECURSOS Z_REC3, 1, NAOHA"}) {
        cls2004ListaFazSQL r;
        QString s = QStringLiteral("#[") + QString::fromUtf8(bloco) + QStringLiteral("]#");
        r.ProcessarComandos(s, cn());
        EXPECT_TRUE(r.Erros()) << bloco;
        // ASSERT, because the next line indexes the first call. The dialog's message is the
        // block's text without its #[ ]# marks, and the reason goes in the description.
        ASSERT_EQ(kvtest::dialogs().calls.size(), 1u) << bloco;
        EXPECT_EQ(kvtest::dialogs().calls[0].message, QString::fromUtf8(bloco));
        EXPECT_FALSE(kvtest::dialogs().calls[0].description.isEmpty()) << bloco;
        kvtest::dialogs().clear();
    }

    // A kind other than sheet or order fails the block: the run is marked failed.
    kvtest::dialogs().clear();
    cls2004ListaFazSQL p;
    QString s = QStringLiteral("#[PRODUÇÃO 2, 'FF01', 1, Z_NEC2]#");
    p.ProcessarComandos(s, cn());
    EXPECT_TRUE(p.Erros());
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].message, QStringLiteral("PRODUÇÃO 2, 'FF01', 1, Z_NEC2"));

    // A generated name; a sheet whose product consumes itself stops at the repeated product.
    cls2004ListaCalNec g;
    g.AdoCn = &cn();
    // With type 0 and an empty name, the calculator chooses the table name and writes it back into
    // the caller's variable.
    qint16 gerado = 0;
    QString nome;
    // FF02 needs 1 E, and E's sheet consumes 1 E. The level 0 row and one level 1 row are written,
    // then the repeat is noticed; without that stop the explosion would have no end.
    const auto comCiclo = g.CalculoNecessidades(0, 0, QStringLiteral("FF02"), gerado, nome, cria);
    ASSERT_TRUE(comCiclo);
    EXPECT_EQ(nome, QStringLiteral("Z_NECESSIDADES1"));
    EXPECT_EQ(linhasNec(cn(), "SELECT Nivel, IdComposto, IdCompoe, Item, Qt FROM Z_NECESSIDADES1 ORDER BY Nivel"),
              QStringList({"0|14|14|0|1", "1|14|14|1|1"}));
    // A cycle is no failure: the result is successful and its value carries the warning.
    EXPECT_EQ(*comCiclo, QStringLiteral("Ciclo na ficha técnica: o produto 14 consome-se a si próprio."));
}

// RECURSOS: equipment and person times, the product and its materials, per the sheet's yield.
TEST_P(ListaCalNecTest, ResourceSummary)
{
    corre(QStringLiteral("#[RECURSOS Z_REC, 5, P]#"));
    // Factor 1/2, 2.5 runs: equipment 10 x 2.5 + 5 and 2 x 2.5 + 1 (two phases), person 3 x 2 x 2.5.
    EXPECT_EQ(linhasNec(cn(), "SELECT IDPROD, QTNEC, Tipo FROM Z_REC ORDER BY Tipo DESC, IDPROD"),
              QStringList({"200|15|2", "100|36|1", "20|5|0", "21|10|0"}));

    cls2004ListaCalNec c;
    c.AdoCn = &cn();
    QString t = QStringLiteral("Z_REC2");
    // The reference is not found, so the message shows product ID 0. The table is still created
    // and stays empty.
    const platform::Resultado semFicha = c.CriarResumoNecessidades(QStringLiteral("NAOHA"), Currency::fromLongLong(1), t);
    ASSERT_FALSE(semFicha);
    EXPECT_EQ(semFicha.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(semFicha.texto(), QStringLiteral("(PN):O Produto [ID=0] não tem ficha técnica "));
    EXPECT_TRUE(cn().TableExists(db::tabelaTrabalho(cn(), QStringLiteral("Z_REC2"))));
    EXPECT_EQ(cn().Scalar(kvtest::comTrabalho(cn(), "SELECT COUNT(*) FROM Z_REC2")).toInt(), 0);
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

// MÓDULOS, ACESSORIOS and PECAS over a source table of products.
TEST_P(ListaCalNecTest, TreeSummaries)
{
    exec("CREATE TABLE Z_SRC (RefID INTEGER, ProdID INTEGER, QT NUMERIC(19,4))");
    exec("INSERT INTO Z_SRC VALUES (1, 30, 1)");
    corre(QStringLiteral("#[MÓDULOS Z_SRC, z_mod]##[ACESSORIOS Z_SRC, Z_ACE]##[PECAS Z_SRC, Z_PEC]#"));
    // The source row is listed as its own child at level 0, then M1 with the 2 that X takes.
    EXPECT_EQ(linhasNec(cn(), "SELECT Nivel, RefID, ProdID, FilhoID, Qt FROM z_mod ORDER BY IdLinha"), QStringList({"0|1|30|30|1", "1|1|30|31|2"}));
    // AC1 hangs directly from X. AC2 is reached through M1, so its quantity is multiplied down the
    // tree: 2 modules x 2 = 4.
    EXPECT_EQ(linhasNec(cn(), "SELECT Nivel, IdTopo, IdPai, Idprod, Qt FROM Z_ACE ORDER BY IdLinha"), QStringList({"1|1|30|33|1", "2|1|31|35|4"}));
    EXPECT_EQ(linhasNec(cn(), "SELECT IdFaseIN, IdTopo, IdPai, Nivel, QtPai FROM Z_PEC"), QStringList({"10|1|30|1|1"}));
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join(u'\n').toStdString();

    // Done is told as done (each summary answered failure whatever happened); a statement that
    // fails is told with its text and the engine's failure.
    cls2004ListaCalNec c;
    c.AdoCn = &cn();
    // A script resolves work table names by itself; a direct call must be handed the real name,
    // hence tabelaTrabalho here.
    QString origem = QStringLiteral("Z_SRC"), modulos = db::tabelaTrabalho(cn(), QStringLiteral("z_mod")), semTabela = QStringLiteral("Z_NAOHA");
    EXPECT_TRUE(c.CriarResumoModulos(origem, modulos));
    const platform::Resultado falhou = c.CriarResumoModulos(semTabela, modulos);
    ASSERT_FALSE(falhou);
    EXPECT_EQ(falhou.tipo(), platform::Falha::Motor);
    EXPECT_TRUE(falhou.texto().startsWith(QStringLiteral("SELECT RefID, ProdID, QT  FROM Z_NAOHA"))) << falhou.texto().toStdString();
    EXPECT_FALSE(falhou.textoMotor().isEmpty());
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

// gtest runs TEST_P cases through an instantiation; this line supplies it for the suite.
KV_ON_BOTH_ENGINES(ListaCalNecTest);
