// The listing SQL-script processor: parameter bag, comments and blocks, configuration
// macros, filter markers, the commands, failures, cancel and progress, on both engines.
#include "config/ConfigBase.h"
#include "db/Direitos.h"
#include "db/Recordset.h"
#include "listings/Cls2004ListaParSql.h"
#include "listings/cls2004ListaCfg.h"
#include "listings/cls2004ListaFazSQL.h"
#include "platform/Format.h"
#include "support/TabelasTrabalho.h"
#include "support/DbTest.h"
#include "support/PastaTestes.h"
#include "support/RecordingDialogs.h"
#include "users/cls2004UserFact.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// Rows of a query as "a|b|c" texts, numbers without trailing zeros.
QStringList linhas(db::Connection& cn, const QString& sql)
{
    // The query text goes through comTrabalho with the same connection that runs it, because
    // scripts hold plain work table names such as Z_TEMP_12_1, and the existence checks below also
    // map a name per connection with db::tabelaTrabalho.
    db::Recordset rs = cn.Query(kvtest::comTrabalho(cn, sql));
    // Matches a whole cell with digits on both sides of a separator. An integer such as 10 or a
    // date such as 2024-03-04 does not match, so its zeros are kept.
    static const QRegularExpression num(QStringLiteral("^-?\\d+[.,]\\d+$"));
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList l;
        for (int i = 0; i < rs.FieldCount(); ++i) {
            QString t = rs.Text(i);
            // A line break inside a cell would blur the row text, so CR shows as < and LF as >.
            // The GETENC case expects "Mesa<>em carvalho" for two joined lines.
            t.replace(u'\r', u'<').replace(u'\n', u'>');
            if (num.match(t).hasMatch()) {
                // The comma becomes a point first, so the steps below have one separator to deal
                // with: "12,50" ends as "12.5", and "3,00" goes through "3." to "3". The match
                // guarantees a separator, which stops the loop before it can eat zeros of the
                // whole part.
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

// ---- parameter bag ------------------------------------------------------------------------

TEST(Cls2004ListaParSql, PositionsDefaultsAndReferences)
{
    Cls2004ListaParSql b;
    // A bag whose filter was not set holds a condition that is false for all rows, so a listing
    // run with it selects nothing instead of everything.
    EXPECT_EQ(b.SQLFiltro, QStringLiteral(" 1 = 0 "));
    EXPECT_EQ(b.NumeroParametros(), 0);
    EXPECT_EQ(b.NumeroPalavras(), 0);
    // Positions count from 1, and reading past the last one gives the caller's default.
    EXPECT_EQ(b.LerParametro(1, QStringLiteral("d")).toString(), QStringLiteral("d"));
    EXPECT_EQ(b.LerPalavra(1, QStringLiteral("w")), QStringLiteral("w"));

    // Writing position 3 of an empty bag makes positions 1 and 2 exist as well, with empty values.
    // From then on they count as present, so the default no longer applies to them.
    b.InserirParametro(3, 10);
    EXPECT_EQ(b.NumeroParametros(), 3);
    EXPECT_EQ(b.LerParametro(3, QStringLiteral("d")).toInt(), 10);
    EXPECT_EQ(b.LerParametro(2, QStringLiteral("d")).toString(), QString()); // empty, not the default
    EXPECT_EQ(b.LerParametro(4, QStringLiteral("d")).toString(), QStringLiteral("d"));
    // Writing to an existing position replaces its value and shifts nothing: the count stays 3 and
    // position 3 still holds 10.
    b.InserirParametro(1, QStringLiteral("Lisboa"));
    EXPECT_EQ(b.NumeroParametros(), 3);
    EXPECT_EQ(b.LerParametro(3, {}).toInt(), 10);
    b.InserirParametro(1, QStringLiteral("Porto"));
    EXPECT_EQ(b.LerParametro(1, {}).toString(), QStringLiteral("Porto"));
    b.InserirParametro(0, QStringLiteral("x")); // ignored
    b.InserirParametro(-4, QStringLiteral("x"));
    EXPECT_EQ(b.NumeroParametros(), 3);

    // Positions 2, 4 and 5 are filled, which leaves 1 and 3 existing but empty. The table below
    // relies on this difference between an empty position and an absent one such as 9.
    Cls2004ListaParSql c;
    c.InserirParametro(2, QStringLiteral("Lisboa"));
    c.InserirParametro(4, 12.5);
    c.InserirParametro(5, QDate(2024, 3, 15));
    const struct {
        const char* ref;
        QString esperado;
    } casos[] = {
        {"ABC", QStringLiteral("ABC")},
        {"Q:1", QStringLiteral("Q:1")},
        {"P:2|Porto", QStringLiteral("Lisboa")},
        {"p:2", QStringLiteral("Lisboa")},
        {"X:2", QStringLiteral("Lisboa")},
        {"P:1|Porto", QString()}, // position 1 exists, empty
        {"P:9|Porto", QStringLiteral("Porto")},
        {"X:9", QString()},
        {"P:12|Porto", QString()}, // a default only after a one-digit position
        {"P:4", platform::FormatVariant(QVariant(12.5))},
        {"P:5", platform::FormatVariant(QVariant(QDate(2024, 3, 15)))},
    };
    // A text without the P: or X: prefix comes back unchanged, and the prefix may be in lower
    // case. "P:2|Porto" gives Lisboa because position 2 has a value, while "P:9|Porto" falls back
    // to Porto. In "P:12|Porto" the bar does not follow the first digit, so no default is seen and
    // the result is empty.
    for (const auto& k : casos) EXPECT_EQ(c.ParametroInterno(QString::fromLatin1(k.ref)), k.esperado) << k.ref;
    // The table compares position 4 with FormatVariant and would follow any change in it; this
    // line pins the decimal comma itself.
    EXPECT_EQ(c.ParametroInterno(QStringLiteral("P:4")), QStringLiteral("12,5")); // regional format
}

// ---- text routines ------------------------------------------------------------------------

TEST(cls2004ListaFazSQL, CommentsBlocksAndFinalStatement)
{
    using P = cls2004ListaFazSQL;
    EXPECT_EQ(P::RetiraComentarios(QStringLiteral("a/*x*/b/*y*/c")), QStringLiteral("abc"));
    EXPECT_EQ(P::RetiraComentarios(QStringLiteral("a/*x*/b/*y")), QStringLiteral("a/*x*/b/*y")); // unclosed: all stay
    EXPECT_EQ(P::RetiraComentarios(QStringLiteral("'/*' x */ y")), QStringLiteral("' y")); // quotes not respected
    // The count takes closed "#[" and "]#" pairs and looks inside comments too: A and the
    // commented B give 2, while C has no end and is left out. The progress total comes out the
    // same way, see ProgressAndCancel.
    EXPECT_EQ(P::ContaComandos(QStringLiteral("#[A]# /* #[B]# */ #[C")), 2);
    EXPECT_EQ(P::ContaComandos(QStringLiteral("SELECT 1")), 0);

    P p;
    // With no bag attached, [$$] becomes a false condition, so the statement stays valid SQL and
    // returns no rows.
    EXPECT_EQ(p.RetiraComandosSQL(QStringLiteral("/*c*/SELECT 1 WHERE [$$]")), QStringLiteral("SELECT 1 WHERE 1=0")); // no bag
    Cls2004ListaParSql bag;
    bag.SQLFiltro = QStringLiteral("Activo = 1");
    p.ListaParametros = &bag;
    // Command blocks are cut out and the text around them stays as it is, line break included.
    // Both [$$] marks receive the filter, not just the first.
    EXPECT_EQ(p.RetiraComandosSQL(QStringLiteral("#[X]#\r\nSELECT * FROM T WHERE [$$] AND [$$]")),
              QStringLiteral("\r\nSELECT * FROM T WHERE Activo = 1 AND Activo = 1"));
    // A "#[" without "]#": the whole text is the final statement.
    EXPECT_EQ(p.RetiraComandosSQL(QStringLiteral("#[A]# SELECT 2 #[B")), QStringLiteral("#[A]# SELECT 2 #[B"));
}

// Macros between # signs are replaced from the shared configuration, the user's code and the
// defaults written in the script itself.
TEST(cls2004ListaFazSQL, ConfigurationMacros)
{
    // listaCfg() gives one object for the whole process, so the test works on a reference and
    // keeps a copy to put back at the end. Without that, the labels set here would reach the tests
    // that run later.
    cls2004ListaCfg& cfg = listaCfg();
    const cls2004ListaCfg antes = cfg;
    cfg.AnoActual = QStringLiteral("2024");
    cfg.MesActual = QStringLiteral("1");
    cfg.setClienteSt(2, QStringLiteral("Bloqueado"));
    cfg.setProdutoSt(1, QStringLiteral("D'Ouro"));
    cfg.Pvp2 = QStringLiteral("Revenda");
    cfg.DecimaisVendas = 2;
    users::userFact().CODIGO = QStringLiteral("ADM ");
    cls2004ListaFazSQL p;
    const struct {
        const char* in;
        const char* out;
    } casos[] = {
        {"#ANO# #ANO-9# #MES# #MES-1# #MES-3#", "2024 2015 1 0 -2"},
        {"#ano# #Ano# #MES # #MASTERBD#", "#ano# #Ano# #MES # "},
        {"'#FornecedorST2#'='#ClienteST2#'", "'Bloqueado'='Bloqueado'"},
        {"'#ProdutoST1#' #ProdutoST5# #Pvp2# #DecFV#", "'D´Ouro'  Revenda 2"}, // a label cannot close the literal
        {"U='#USR#'", "U='ADM '"},
        {"#{{2|Lisboa}}# #{{2}}#", "Lisboa Lisboa"},
        {"#{{2}}# #{{2|Lisboa}}#", " Lisboa"},
        {"#{{ 2|Porto}}# #{{02|Faro}}#", "Porto Faro"},
        {"#{{ 3|x}}# #{{3}}# #{{03}}#", "x x "},
        {"#{{1}}# #{{2", " #{{2"},
        {"SELECT 1", "SELECT 1"},
    };
    // Offsets are plain subtraction: with month 1, #MES-3# gives -2 and does not wrap into the
    // previous year. Macro names must match exactly in case and spacing. A default in
    // #{{2|Lisboa}}# is remembered for later mentions, not earlier ones, since the text is read
    // from left to right. The key is the trimmed text and not the number, so " 3" and "3" share a
    // default while "03" has none.
    for (const auto& k : casos) {
        QString s = QString::fromUtf8(k.in);
        EXPECT_EQ(p.SubstituirConfiguracoes(s), QString::fromUtf8(k.out)) << k.in;
        // The text is returned and also changed in place. The fixture's corre ignores the returned
        // value and depends on the change in place.
        EXPECT_EQ(s, QString::fromUtf8(k.out));
    }
    cfg = antes;
}

TEST(cls2004ListaFazSQL, FilterMarkers)
{
    // The value {pmc} is read from this shared configuration field.
    config::configBase().PmcData = QStringLiteral("2023-12-31");
    cls2004ListaFazSQL p;
    // An empty date value stands for today, so the day is fixed here to give the expected texts a
    // known date.
    p.Hoje = QDate(2024, 3, 15);
    Cls2004ListaParSql bag;
    // The same day in two notations, year first and day first; both must reach the SQL as
    // 2024-01-31.
    bag.InserirParametro(1, QStringLiteral("2024-01-31"));
    bag.InserirParametro(3, QStringLiteral("31-01-2024"));
    p.ListaParametros = &bag;
    // A marker reads [!type!field:operator:label{value}]. D gives a quoted date and T a quoted
    // text. N, M and L give a bare number: a decimal comma becomes a point, and an empty or
    // unreadable value becomes 0. O passes the value on as written, and an unknown type leaves
    // nothing after the operator. Apostrophes in quoted values turn into ´, so x' OR '1'='1 stays
    // inside its literal.
    const struct {
        const char* in;
        const char* out;
    } casos[] = {
        {"WHERE [!D!Data:>=:Desde{}] AND X='{Desde}'", "WHERE Data >= '2024-03-15' AND X='2024-03-15'"},
        {"[!D!Data:<=:Ate{P:1}]", "Data <= '2024-01-31'"},
        {"[!D!Data:<=:Ate{P:3}]", "Data <= '2024-01-31'"},
        {"[!d!Data:>:Custo{pmc}]", "Data > '2023-12-31'"},
        {"[!T!Nome:LIKE:Cliente{P:7|A%}]", "Nome LIKE 'A%'"},
        {"[!T!Nome:LIKE:Cliente{P:2|A%}]", "Nome LIKE ''"}, // position 2 exists, empty
        {"[!T!Nome:=:Cliente{O'Neil}] AND N='{Cliente}'", "Nome = 'O´Neil' AND N='O´Neil'"},
        {"[!3!Nome:=:C{x' OR '1'='1}]", "Nome = 'x´ OR ´1´=´1'"},
        {"[!N!Qt:>:Minimo{}]", "Qt > 0"},
        {"[!N!Qt:>:Minimo{12,5}] {Minimo}", "Qt > 12.5 12,5"},
        {"[!M!Qt:>:Minimo{abc}]", "Qt > 0"},
        {"[!L!IdGrupo:=:Grupo{}]", "IdGrupo = 0"},
        {"[!O!IdLoja:IN:Lojas{(1,2,3)}]", "IdLoja IN (1,2,3)"},
        {"[!X!Campo:=:Nada{1}]", "Campo = "},
        {"[!T!A:=:a{1}] [!F!B:=:b{2}] [!T!C:=:c{3}]", "A = '1' [!F!B:=:b{2}] [!T!C:=:c{3}]"},
        {"[!f!B:=:b{2}]", "B = "},
        {"'[!' [!T!A:=:a{1}]", "'[!' [!T!A:=:a{1}]"},
        {"([!T!A:=:a{1}])", "(A = '1')"},
        {"[!D!A:=:Desde{2024-01-01}] [!D!B:=:Desde{2024-02-02}] {Desde}", "A = '2024-01-01' B = '2024-02-02' 2024-01-01"},
        {"[!T!A:=:Desde{{Desde}}] {Desde}", "A = '{Desde}' {Desde}"},
        {"[!T!A:=:Desde{x}] {desde}", "A = 'x' {desde}"},
    };
    // Each {label} elsewhere in the text takes the marker's value without the number conversion,
    // hence "Qt > 12.5 12,5". Labels match by exact case, and when two markers share a label the
    // first one fills the mentions. A marker of type F, or a "[!" that does not form a marker,
    // ends the scan: what follows stays as written, even good markers.
    for (const auto& k : casos) EXPECT_EQ(p.ProcessarSQLFiltro(QString::fromUtf8(k.in)), QString::fromUtf8(k.out)) << k.in;

    QString campo, tipo, label, valor, op;
    // The start position goes in and comes out: it enters as the place to search from and returns
    // as the place of the marker. Positions count from 1 and the end is inclusive, so a marker of
    // 23 characters that begins at 3 ends at 25.
    int ini = 1, fim = 0;
    ASSERT_TRUE(cls2004ListaFazSQL::CalculaCampo(QStringLiteral("x [!D!Data:>=:Desde{P:1}] y"), campo, tipo, label, valor, op, ini, fim));
    EXPECT_EQ(QStringList({campo, tipo, label, valor, op}), QStringList({"Data", "D", "Desde", "P:1", ">="}));
    EXPECT_EQ(ini, 3);
    EXPECT_EQ(fim, 25);
    // Searching again from just past the marker is how a caller walks through a text. When none is
    // left the result is false, the start is 0 and the type is "-".
    ini = fim + 1;
    EXPECT_FALSE(cls2004ListaFazSQL::CalculaCampo(QStringLiteral("x [!D!Data:>=:Desde{P:1}] y"), campo, tipo, label, valor, op, ini, fim));
    EXPECT_EQ(ini, 0);
    EXPECT_EQ(tipo, QStringLiteral("-"));

    QString t = QStringLiteral("{A} {A}");
    // A blank label is refused, as it would otherwise name an empty pair of braces.
    cls2004ListaFazSQL::InsereValorCmdSQL(t, QStringLiteral("  "), QStringLiteral("v"));
    EXPECT_EQ(t, QStringLiteral("{A} {A}"));
    // Label and value are both trimmed, all mentions are replaced, and the apostrophe is changed
    // as in the markers, because a mention may stand inside a quoted literal.
    cls2004ListaFazSQL::InsereValorCmdSQL(t, QStringLiteral(" A "), QStringLiteral(" it's "));
    EXPECT_EQ(t, QStringLiteral("it´s it´s"));
}

TEST(cls2004ListaFazSQL, PlanTexts)
{
    using P = cls2004ListaFazSQL;
    // A month shared by both ends is written once, after the second day. Days in a range have no
    // leading zero.
    EXPECT_EQ(P::TextoPeriodoPlano(QDate(2024, 3, 1), QDate(2024, 3, 5), 2024), QStringLiteral("1 a 5 mar"));
    // A single day is padded to two digits, unlike the days of a range: "08 mar" against "1 a 5
    // mar".
    EXPECT_EQ(P::TextoPeriodoPlano(QDate(2024, 3, 8), QDate(2024, 3, 8), 2024), QStringLiteral("08 mar"));
    EXPECT_EQ(P::TextoPeriodoPlano(QDate(2024, 3, 10), QDate(2024, 4, 2), 2024), QStringLiteral("10 mar a 2 abr"));
    // The last argument is the reference year. The year is written once the period ends outside
    // it, even if, as in the next case, it began inside it. Then both ends carry their own year,
    // while a period within one month shows it once.
    EXPECT_EQ(P::TextoPeriodoPlano(QDate(2024, 1, 15), QDate(2024, 1, 15), 2023), QStringLiteral("15 jan 2024"));
    EXPECT_EQ(P::TextoPeriodoPlano(QDate(2023, 12, 30), QDate(2024, 1, 2), 2023), QStringLiteral("30 dez 2023 a 2 jan 2024"));
    EXPECT_EQ(P::TextoPeriodoPlano(QDate(2024, 1, 3), QDate(2024, 1, 9), 2023), QStringLiteral("3 a 9 jan 2024"));
}

// ---- scripts on the database --------------------------------------------------------------

class ListaScriptTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createTables({QStringLiteral("ConfigBase")});
        // Run numbers continue from this value: the first sequence taken in a test is 12 and the
        // next is 13. The table names expected below depend on it.
        exec("INSERT INTO ConfigBase (IdConf, NumMapa) VALUES (1, 11)");
        // The configuration outlives the fixture, so the connection text set here is cleared again
        // in TearDown.
        config::configBase().AdoConnection = connectionString();
        // This code becomes part of the work table names in user mode, as in Z_TEMP_ADM_13_3.
        users::userFact().CODIGO = QStringLiteral("ADM");
        kvtest::dialogs().clear();
        exec("CREATE TABLE T_PROD (Ref VARCHAR(20), Preco INTEGER, Qt INTEGER, Activo INTEGER)");
        // Each row covers its own case: A1 is ordinary, B'2 has an apostrophe and a quantity of 0,
        // and C3 is the inactive one that a filter on Activo removes.
        exec("INSERT INTO T_PROD VALUES ('A1', 7, 3, 1)");
        exec("INSERT INTO T_PROD VALUES ('B''2', 5, 0, 1)");
        exec("INSERT INTO T_PROD VALUES ('C3', 4, 2, 0)");
    }
    void TearDown() override
    {
        config::configBase().AdoConnection.clear();
        DbTest::TearDown();
    }
    // Runs the script (sequence mode unless told) and gives the final SELECT's rows.
    QStringList corre(cls2004ListaFazSQL& p, QString script)
    {
        // The order matters. The run number comes first because table names contain it. Macros and
        // markers are resolved over the whole script next, so that blocks run with final text.
        // ProcessarComandos then writes the real table names into this same string, and
        // SelectFinal needs that changed string to find the tables.
        EXPECT_TRUE(p.InicializaSequencia());
        p.SubstituirConfiguracoes(script);
        script = p.ProcessarSQLFiltro(script);
        p.ProcessarComandos(script, cn());
        const QString sql = p.SelectFinal(script, cn());
        // A script made of blocks alone leaves no final statement, and there is then nothing to
        // query.
        if (sql.trimmed().isEmpty()) return {};
        return linhas(cn(), sql);
    }
    QStringList corre(const QString& script, Cls2004ListaParSql* bag = nullptr)
    {
        cls2004ListaFazSQL p;
        // With 1 the tables are named by run number alone, as in Z_TEMP_12_1. Left at its default,
        // the processor adds the user's code to the name.
        p.Uso = 1;
        p.Hoje = QDate(2024, 3, 15);
        // The processor keeps just the address of the bag, so the empty one is declared here to
        // live until the run and the clean-up are done.
        Cls2004ListaParSql vazio;
        p.ListaParametros = bag ? bag : &vazio;
        const QStringList r = corre(p, script);
        // The rows are already copied into r, so the tables can go before it is returned. The loop
        // then checks that no numbered table was left behind.
        p.DropTables(cn());
        for (int i = 1; i <= p.NumeroTabelas(); ++i) EXPECT_FALSE(cn().TableExists(db::tabelaTrabalho(cn(), p.NomeTabela(i)))) << p.NomeTabela(i).toStdString();
        return r;
    }
};

TEST_P(ListaScriptTest, TemporaryTablesDropBlockAndFilter)
{
    cls2004ListaFazSQL p;
    p.Uso = 1;
    Cls2004ListaParSql bag;
    bag.SQLFiltro = QStringLiteral("Activo = 1");
    p.ListaParametros = &bag;
    QString script = QStringLiteral("/* produtos activos */#[DROP TABLE [[F]1]]]##[SELECT * INTO [[f]1]] FROM T_PROD]#\r\n"
                                    "SELECT Ref FROM [[F]1]] WHERE [$$] ORDER BY Ref");
    EXPECT_TRUE(p.InicializaSequencia());
    // One above the 11 stored in ConfigBase by SetUp.
    EXPECT_EQ(p.NumeroSequencia(), 12);
    // The first block drops a table that does not exist yet. This must count neither as an error
    // nor as a reason for a dialog, since scripts open with such a block to be repeatable.
    p.ProcessarComandos(script, cn());
    EXPECT_FALSE(p.Erros());
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join(u'\n').toStdString();
    EXPECT_EQ(p.NomeTabela(1), QStringLiteral("Z_TEMP_12_1"));
    // The names were written in place of both [[F]1]] and [[f]1]], and into the final SELECT too.
    // The comment, the blocks and [$$] are still there: SelectFinal and RetiraComandosSQL deal
    // with those later.
    EXPECT_EQ(script, QStringLiteral("/* produtos activos */#[DROP TABLE Z_TEMP_12_1]##[SELECT * INTO Z_TEMP_12_1 FROM T_PROD]#\r\n"
                                     "SELECT Ref FROM Z_TEMP_12_1 WHERE [$$] ORDER BY Ref"));
    EXPECT_EQ(p.RetiraComandosSQL(script), QStringLiteral("\r\nSELECT Ref FROM Z_TEMP_12_1 WHERE Activo = 1 ORDER BY Ref"));
    EXPECT_EQ(linhas(cn(), p.SelectFinal(script, cn())), QStringList({"A1", "B'2"}));
    // A second run of the same processor keeps its names and drops the old tables first.
    script.replace(QStringLiteral("Z_TEMP_12_1"), QStringLiteral("[[F]1]]"));
    // No new sequence is taken, so the macro gives the same name again and the DROP TABLE block
    // now finds a real table to remove.
    p.ProcessarComandos(script, cn());
    EXPECT_FALSE(p.Erros());
    p.DropTables(cn());
    EXPECT_FALSE(cn().TableExists(db::tabelaTrabalho(cn(), QStringLiteral("Z_TEMP_12_1"))));

    // User mode: the user's code and a run number of its own.
    cls2004ListaFazSQL u;
    // The run number moves on to 13 because the processor above already took 12.
    EXPECT_TRUE(u.InicializaSequencia());
    QString s2 = QStringLiteral("#[SELECT 1 AS x INTO [[F]3]]]#SELECT x FROM [[F]3]]");
    u.ProcessarComandos(s2, cn());
    // This is the highest table number used in the script, not how many tables were made: with
    // [[F]3]] alone it is 3, and numbers 1 and 2 have empty names.
    EXPECT_EQ(u.NumeroTabelas(), 3);
    EXPECT_EQ(u.NomeTabela(1), QString());
    EXPECT_EQ(u.NomeTabela(3), QStringLiteral("Z_TEMP_ADM_13_3"));
    u.DropTables(cn());
    EXPECT_FALSE(cn().TableExists(db::tabelaTrabalho(cn(), QStringLiteral("Z_TEMP_ADM_13_3"))));
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

// One case per command and macro: the script and the rows of its final SELECT.
TEST_P(ListaScriptTest, ScriptTable)
{
    listaCfg().AnoActual = QStringLiteral("2024");
    const struct {
        const char* nome;
        const char* script;
        QStringList esperado;
    } casos[] = {
        {"plain blocks, two statements in one", "#[CREATE TABLE [[F]1]] (a INTEGER); INSERT INTO [[F]1]] VALUES (1);INSERT INTO [[F]1]] VALUES (2)]#"
                                                "SELECT a FROM [[F]1]] ORDER BY a",
         {"1", "2"}},
        {"REPEAT", "#[CREATE TABLE [[F]1]] (Ref nVarChar(20), Preco Integer, Qt Integer)]#"
                   "#[REPEAT [[F]1]] END SELECT Ref, Preco, Qt FROM T_PROD ORDER BY Ref]#SELECT Ref, Preco, Qt FROM [[F]1]] ORDER BY Ref, Qt",
         {"A1|7|1", "A1|7|2", "A1|7|3", "C3|4|1", "C3|4|2"}},
        {"NUMERA", "#[CREATE TABLE [[F]1]] (Grp Integer, Id Integer, Pag Integer, Lin Integer)]#"
                   "#[INSERT INTO [[F]1]] VALUES (1, 1, 0, 0); INSERT INTO [[F]1]] VALUES (1, 2, 0, 0); INSERT INTO [[F]1]] VALUES (1, 3, 0, 0);"
                   "INSERT INTO [[F]1]] VALUES (2, 4, 0, 0)]#"
                   "#[NUMERA [[F]1]] 2 END SELECT Grp, Id, Pag, Lin FROM [[F]1]] ORDER BY Grp, Id]#"
                   "SELECT Grp, Id, Pag, Lin FROM [[F]1]] ORDER BY Grp, Pag, Lin",
         {"1|1|1|1", "1|2|1|2", "1|3|2|1", "1||2|2", "2|4|1|1", "2||1|2"}},
        {"PLANO", "#[CREATE TABLE [[F]1]] (K Integer, Plano nVarChar(200))]##[INSERT INTO [[F]1]] VALUES (5, '')]#"
                  "#[CREATE TABLE [[F]2]] (K Integer, D nVarChar(10))]#"
                  "#[INSERT INTO [[F]2]] VALUES (5, '2024-03-01'); INSERT INTO [[F]2]] VALUES (5, '2024-03-02');"
                  "INSERT INTO [[F]2]] VALUES (5, '2024-03-02'); INSERT INTO [[F]2]] VALUES (5, '2024-03-08');"
                  "INSERT INTO [[F]2]] VALUES (0, '2024-03-09'); INSERT INTO [[F]2]] VALUES (7, '2024-03-09')]#"
                  "#[plano [[F]1]] K\r\nPlano [[F]2]] K D]##[PLANO [[F]1]] K Plano [[F]2]] K]#"
                  "SELECT K, Plano FROM [[F]1]]",
         {"5|1 a 2 mar, 08 mar"}},
        {"SEQDT with summary", "#[CREATE TABLE [[F]1]] (ID Integer, Tipo Integer, Ref Integer, DtHrDia nVarChar(19))]#"
                               "#[CREATE TABLE [[F]2]] (DtBegin nVarChar(20), DtEnd nVarChar(20), Ref Integer, Tipo Integer, Id Integer)]#"
                               "#[CREATE TABLE [[F]3]] (ID Integer, MES Integer, INFO nVarChar(100))]#"
                               "#[INSERT INTO [[F]1]] SELECT 1, 0, 0, DATEADD(d, n, '2024-03-04') FROM (SELECT 0 AS n UNION SELECT 1 UNION SELECT 2 "
                               "UNION SELECT 3 UNION SELECT 4 UNION SELECT 7 UNION SELECT 8 UNION SELECT 26 UNION SELECT 27 "
                               "UNION SELECT 28 UNION SELECT 29) AS x]#"
                               "#[SEQDT [[F]1]] d 1 [[F]2]] [[F]3]]]#"
                               "SELECT DtBegin, DtEnd, Id, (SELECT INFO FROM [[F]3]] s WHERE s.MES = 3) FROM [[F]2]] ORDER BY DtBegin",
         {"2024-03-04|2024-03-08|1|4 a 12, 30 a 31", "2024-03-11|2024-03-12|1|4 a 12, 30 a 31",
          "2024-03-30|2024-03-31|1|4 a 12, 30 a 31", "2024-04-01|2024-04-02|1|4 a 12, 30 a 31"}},
        {"GETENC", "#[CREATE TABLE [[F]1]] (IdLinha Integer, IdProduto Integer, Descritivo nVarChar(50))]#"
                   "#[INSERT INTO [[F]1]] VALUES (0, 0, 'antes'); INSERT INTO [[F]1]] VALUES (1, 7, 'Mesa');"
                   "INSERT INTO [[F]1]] VALUES (2, 0, 'em carvalho'); INSERT INTO [[F]1]] VALUES (3, 0, '120 x 80');"
                   "INSERT INTO [[F]1]] VALUES (4, 9, 'Cadeira'); INSERT INTO [[F]1]] VALUES (5, 0, ' ');"
                   "INSERT INTO [[F]1]] VALUES (6, 0, 'ignorado'); INSERT INTO [[F]1]] VALUES (7, 3, 'D''Ouro')]#"
                   "#[CREATE TABLE [[F]2]] (IDLINHA Integer, DESCRITIVO nVarChar(1000))]#"
                   "#[GETENC [[F]2]] END SELECT IdLinha, IdProduto, Descritivo FROM [[F]1]] ORDER BY IdLinha]#"
                   "SELECT IDLINHA, DESCRITIVO FROM [[F]2]] ORDER BY IDLINHA",
         {"1|Mesa<>em carvalho<>120 x 80", "4|Cadeira", "7|D´Ouro"}},
        {"date arithmetic and string functions", "#[SELECT Ref, LEN(Ref) AS L, DATEADD(m, 1, '2024-01-31') AS M, "
                                                 "DATEADD(d, -1, '2024-03-01') AS D, DATEDIFF(d, '2024-02-01', '2024-03-01') AS N, "
                                                 "LEFT(Ref, 1) AS C, DATEADD(yyyy, 1, '2024-02-29') AS Y, DATEADD(ww, 2, '2024-03-01') AS W "
                                                 "INTO [[F]1]] FROM T_PROD WHERE Ref = 'A1']#"
                                                 "SELECT Ref, L, M, D, N, C, Y, W FROM [[F]1]]",
         {"A1|2|2024-02-29|2024-02-29|29|A|2025-02-28|2024-03-15"}},
        {"macros and markers reach the blocks", "#[SELECT Ref, '#ANO#' AS Ano, '{Desde}' AS Desde INTO [[F]1]] FROM T_PROD "
                                                "WHERE [!N!Preco:>:Minimo{4}]]#SELECT Ref, Ano, Desde FROM [[F]1]] WHERE [!D!'x':<>:Desde{}] ORDER BY Ref",
         {"A1|2024|2024-03-15", "B'2|2024|2024-03-15"}},
        {"PostgreSQL and SQLite literal text untouched", "#[SELECT 'DATEADD(d, 1, x) LEN(y)' AS t INTO [[F]1]]]#SELECT t FROM [[F]1]]",
         {"DATEADD(d, 1, x) LEN(y)"}},
    };
    // PLANO merges repeated and consecutive days, so 1, 2, 2 and 8 March give "1 a 2 mar, 08 mar";
    // the call with one word fewer changes nothing. SEQDT breaks periods at a gap and at the end
    // of a month: 30 March to 2 April becomes two rows. Its monthly summary bridges the weekend of
    // 9 and 10 March, which is why it says "4 a 12".
    for (const auto& k : casos) {
        kvtest::dialogs().clear();
        // GETENC starts a text at each line with a product and appends the lines without one until
        // a blank line, so "antes" and "ignorado" are lost. Date steps clamp to the end of the
        // month: 31 January plus a month is 29 February 2024. In the macro case the block's
        // {Desde} is filled by a marker in the final SELECT, because markers are resolved over the
        // whole script at once.
        EXPECT_EQ(corre(QString::fromUtf8(k.script)), k.esperado) << k.nome;
        EXPECT_TRUE(kvtest::dialogs().calls.empty()) << k.nome << ": " << kvtest::dialogs().messages().join(u'\n').toStdString();
    }
}

// Commands that report their own failures: a dialog without the exit choice, the run goes on
// and its error flag stays clear.
TEST_P(ListaScriptTest, CommandFailuresAreTheirOwn)
{
    // Most entries give a malformed command or name something that does not exist. The MAPACTB
    // table name is checked by case, so z_mapa is refused where Z_MAPA passes, while spaces before
    // the command word are accepted.
    const struct {
        const char* script;
        // A trailing * means that the notice has to begin with this text; without it the two must
        // be equal.
        const char* mensagem;
    } casos[] = {
        {"#[REPEAT Z_X SELECT 1]#", "Comando de Repetição Inválido"},
        {"#[REPEAT Z_NAOHA END SELECT Ref, Preco, Qt FROM T_PROD]#", "Falha ao processar repetição."},
        {"#[NUMERA Z_NAOHA 10 END SELECT * FROM NAOHA]#", "Falha ao processar numeração."},
        {"#[PLANO Z_A K P NAOHA K D]#", "Falha ao processar PLANO."},
        {"#[SEQDT NAOHA d 1 Z_P]#", "Falha ao processar SEQ.DATAS."},
        {"#[GETENC Z_G END SELECT 1 AS IdLinha]#", "Descritivo Encomenda/Comando SQL: SELECT 1 AS IdLinha"},
        {"#[MAPACTB z_mapa M1 1 12 END]#", "NOME INVÁLIDO PARA TABELA"},
        {"#[MAPACTB Z_MAPA M1 1 END]#", "ERRO AO PROCESSAR MAPA CTB"},
        // No map tables in this database: the map fails where it reads them (the server's text follows).
        {"#[  MAPACTB Z_MAPA M1 1 12 END]#", "ERRO AO PROCESSAR MAPA CTB:GERAR:*"},
        {"#[ACESSORIOS Z_ORIGEM]#", "#[ACESSORIOS TABELA_ORIGEM, TABELA_DESTINO \r\n  TABELA_ORIGEM (RefID, ProdID, QT) \r\n"
                                    "  TABELA_DESTINO (IdLinha, Nivel, IdTopo, IdPai, IdProd, Qt )\r\n ]#"},
    };
    for (const auto& k : casos) {
        kvtest::dialogs().clear();
        cls2004ListaFazSQL p;
        p.Uso = 1;
        // The extra block creates a table whose existence afterwards proves that the run went past
        // the failed command.
        QString s = QString::fromUtf8(k.script) + QStringLiteral("#[CREATE TABLE [[F]1]] (a INTEGER)]#");
        p.ProcessarComandos(s, cn());
        EXPECT_FALSE(p.Erros()) << k.script;
        // Told to the caller, in place of a box in the middle of the run.
        EXPECT_TRUE(kvtest::dialogs().calls.empty()) << k.script;
        // Notices are gathered during the run and collected from the processor afterwards; one
        // failure must leave exactly one.
        const std::vector<platform::Resultado> avisos = p.TiraAvisos();
        ASSERT_EQ(avisos.size(), 1u) << k.script;
        const QString esperada = QString::fromUtf8(k.mensagem);
        if (esperada.endsWith(u'*')) EXPECT_TRUE(avisos[0].texto().startsWith(esperada.chopped(1))) << k.script;
        else EXPECT_EQ(avisos[0].texto(), esperada) << k.script;
        // A form refused says all in its text; a command whose work failed keeps the engine's words apart.
        EXPECT_EQ(avisos[0].tipo() == platform::Falha::Recusada, avisos[0].textoMotor().isEmpty()) << k.script;
        EXPECT_TRUE(cn().TableExists(db::tabelaTrabalho(cn(), p.NomeTabela(1)))) << k.script; // the next block ran
        p.DropTables(cn());
    }
    // Words that do not make a command do nothing and say nothing.
    kvtest::dialogs().clear();
    // The number of words decides whether it is a command: the working scripts give PLANO six
    // words and SEQDT at least four, and here each has one too few. The final SELECT must still
    // return its row.
    EXPECT_EQ(corre(QStringLiteral("#[PLANO a b c d e]##[SEQDT a b c]##[PRODUÇÃO 0, 'X', 1]#SELECT 1")), QStringList({"1"}));
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
}

// A failing plain block names itself in the error dialog with the exit choice; leaving with
// it ends the run and its work tables are gone; staying runs the next block.
TEST_P(ListaScriptTest, FailingBlock)
{
    // The failing block stands between two that create tables, so the tables show how far the run
    // went and what was cleaned up.
    const QString script = QStringLiteral("#[SELECT Ref INTO [[F]1]] FROM T_PROD]##[INSERT INTO NAOHA VALUES (1)]##[SELECT 1 AS x INTO [[F]2]]]#SELECT x FROM [[F]2]]");
    for (const bool sair : {false, true}) {
        kvtest::dialogs().clear();
        // Yes chooses to leave. In the other pass no answer is prepared, and the run goes on.
        if (sair) kvtest::dialogs().answer(base::DialogService::Yes);
        cls2004ListaFazSQL p;
        p.Uso = 1;
        EXPECT_TRUE(p.InicializaSequencia());
        int fechos = 0;
        p.OnCloseBarra = [&] { ++fechos; };
        QString s = script;
        p.ProcessarComandos(s, cn());
        // A failed plain block sets the error flag whichever choice is made, unlike the commands
        // that report their own failures.
        EXPECT_TRUE(p.Erros());
        // The progress bar is closed exactly once, both when the run stops early and when it
        // reaches the end.
        EXPECT_EQ(fechos, 1);
        ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
        const auto& c = kvtest::dialogs().calls[0];
        EXPECT_EQ(c.message, QStringLiteral("INSERT INTO NAOHA VALUES (1)"));
        EXPECT_EQ(c.style, 1); // offered the exit choice
        EXPECT_FALSE(c.description.isEmpty());
        // The macros are replaced throughout the script even when the run stops before the later
        // blocks.
        EXPECT_FALSE(s.contains(QStringLiteral("[[F]")));
        // Table 1 was created before the failure, so on leaving it must have been dropped by the
        // run itself. Table 2 belongs to the block after the failure and comes into being only
        // when the run goes on.
        EXPECT_EQ(cn().TableExists(db::tabelaTrabalho(cn(), p.NomeTabela(1))), !sair);
        EXPECT_EQ(cn().TableExists(db::tabelaTrabalho(cn(), p.NomeTabela(2))), !sair);
        p.DropTables(cn());
    }
    // A screen's own choice at the block, told the block with the engine's words apart: no box,
    // and leaving stops the run as the box's TERMINAR does.
    {
        kvtest::dialogs().clear();
        std::vector<platform::Resultado> perguntas;
        // The handler belongs to the class and not to one processor, so it applies to all runs
        // until it is replaced. Returning true means leave.
        cls2004ListaFazSQL::setPedeTerminar([&](const platform::Resultado& falha, long) {
            perguntas.push_back(falha);
            return true;
        });
        cls2004ListaFazSQL p;
        p.Uso = 1;
        EXPECT_TRUE(p.InicializaSequencia());
        QString s = script;
        p.ProcessarComandos(s, cn());
        // The handler holds a reference to the local list above, so it has to be removed before
        // that list goes out of scope; the next run would otherwise call it too.
        cls2004ListaFazSQL::setPedeTerminar(nullptr);
        EXPECT_TRUE(kvtest::dialogs().calls.empty());
        ASSERT_EQ(perguntas.size(), 1u);
        EXPECT_EQ(perguntas[0].tipo(), platform::Falha::Motor);
        EXPECT_EQ(perguntas[0].texto(), QStringLiteral("INSERT INTO NAOHA VALUES (1)"));
        EXPECT_FALSE(perguntas[0].textoMotor().isEmpty());
        EXPECT_TRUE(p.Parado());
        EXPECT_FALSE(cn().TableExists(db::tabelaTrabalho(cn(), p.NomeTabela(1))));
    }
    // A macro without "]]" is an error before the first block; the blocks still run.
    kvtest::dialogs().clear();
    cls2004ListaFazSQL p;
    QString s = QStringLiteral("#[SELECT 1 AS a INTO Z_TEMP_MACRO_OK]# [[F]1");
    p.ProcessarComandos(s, cn());
    EXPECT_TRUE(p.Erros());
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_EQ(kvtest::dialogs().calls[0].message, QString());
    EXPECT_TRUE(cn().TableExists(db::tabelaTrabalho(cn(), QStringLiteral("Z_TEMP_MACRO_OK"))));
}

// Progress (block n of m, rows so far) and a cancel between blocks and inside a command: the
// run stops and its tables are dropped.
TEST_P(ListaScriptTest, ProgressAndCancel)
{
    // Four blocks can be counted but the commented one does not run. REPEAT makes 250 copies of
    // each of the three products, 750 rows, enough to see progress inside a single command.
    QString base = QStringLiteral("#[CREATE TABLE [[F]1]] (Ref nVarChar(20), Preco Integer, Qt Integer)]#"
                                  "#[REPEAT [[F]1]] END SELECT Ref, Preco, 250 AS Qt FROM T_PROD]#"
                                  "/* #[não conta]# */#[SELECT 1 AS x INTO [[F]2]]]#SELECT COUNT(*) FROM [[F]1]]");
    {
        cls2004ListaFazSQL p;
        p.Uso = 1;
        QList<int> abre, passos;
        QList<QList<qint64>> progresso;
        p.OnOpenBarra = [&](qint32 m) { abre << m; };
        p.OnGoBarra = [&](qint32 v) { passos << v; };
        p.OnProgresso = [&](int b, int m, qint64 l) { progresso << QList<qint64>{b, m, l}; };
        QString s = base;
        p.ProcessarComandos(s, cn());
        EXPECT_FALSE(p.Erros());
        EXPECT_EQ(abre, QList<int>({4})); // counted before comments go
        // The bar receives an increment of 1 for each block done, not a position. Three blocks
        // ran, so it ends one short of the 4 announced.
        EXPECT_EQ(passos, QList<int>({1, 1, 1}));
        ASSERT_GE(progresso.size(), 5);
        EXPECT_EQ(progresso.front(), QList<qint64>({1, 4, 0}));
        // The reports begin with block 1 at 0 rows and block 2 at 0 rows; the third comes from
        // inside REPEAT, after its first 100 rows.
        EXPECT_EQ(progresso[2], QList<qint64>({2, 4, 100}));
        EXPECT_EQ(progresso.back()[0], 3);
        // The row count runs on across blocks, so the last report, made in block 3, still includes
        // the 750 rows of REPEAT.
        EXPECT_GE(progresso.back()[2], 750);
        EXPECT_EQ(linhas(cn(), p.SelectFinal(s, cn())), QStringList({"750"}));
        p.DropTables(cn());
    }
    for (const int paraEm : {1, 3}) { // before block 2; inside REPEAT, after 200 rows
        cls2004ListaFazSQL p;
        p.Uso = 1;
        int perguntas = 0;
        // The processor asks before each block and after each 100 rows. With 1 the second
        // question, before block 2, says stop. With 3 the questions before blocks 1 and 2 and at
        // 100 rows pass, and the one at 200 rows stops the run.
        p.PedidoCancelar = [&] { return ++perguntas > paraEm; };
        QString s = base;
        p.ProcessarComandos(s, cn());
        EXPECT_TRUE(p.Cancelado());
        // A cancel also sets the error flag, so a caller that looks at Erros alone will not go on
        // to the final SELECT, whose tables are gone. No dialog appears, since the user asked for
        // it.
        EXPECT_TRUE(p.Erros());
        EXPECT_TRUE(kvtest::dialogs().calls.empty());
        EXPECT_FALSE(cn().TableExists(db::tabelaTrabalho(cn(), p.NomeTabela(1))));
        EXPECT_FALSE(cn().TableExists(db::tabelaTrabalho(cn(), p.NomeTabela(2))));
    }
}

// Two sale points run the same listing at once (the second starts while the first is between
// its blocks): each has its own work tables and reads its own rows.
TEST_P(ListaScriptTest, TwoRunsAtOnceNeverShareWorkTables)
{
    // The second run needs a connection of its own to act as another sale point.
    db::Connection outra;
    ASSERT_TRUE(outra.Open(connectionString())) << outra.lastError().toStdString();
    // The second block doubles what the table holds, so one row becomes two equal ones. If the
    // runs shared a table, the rows of the other run or a wrong count would show up in the final
    // SELECT.
    const QString script = QStringLiteral("#[SELECT Ref INTO [[F]1]] FROM T_PROD WHERE [!T!Ref:=:R{P:1}]]#"
                                          "#[INSERT INTO [[F]1]] SELECT Ref FROM [[F]1]]]#SELECT Ref FROM [[F]1]]");
    // In user mode both processors carry the same user code, so the run number alone has to keep
    // their names apart.
    for (const qint16 uso : {qint16(1), qint16(0)}) {
        cls2004ListaFazSQL a, b;
        a.Uso = b.Uso = uso;
        Cls2004ListaParSql pa, pb;
        pa.InserirParametro(1, QStringLiteral("A1"));
        pb.InserirParametro(1, QStringLiteral("C3"));
        a.ListaParametros = &pa;
        b.ListaParametros = &pb;
        EXPECT_TRUE(a.InicializaSequencia());
        EXPECT_TRUE(b.InicializaSequencia());
        QString sa = a.ProcessarSQLFiltro(script), sb = b.ProcessarSQLFiltro(script);
        bool feito = false;
        // The callback fires after a block of the first run, so the whole second run takes place
        // while the first one is half done. The flag is set before the nested run starts, so later
        // steps do not start it again.
        a.OnGoBarra = [&](qint32) {
            if (feito) return;
            feito = true;
            b.ProcessarComandos(sb, outra);
        };
        a.ProcessarComandos(sa, cn());
        EXPECT_FALSE(a.Erros());
        EXPECT_FALSE(b.Erros());
        EXPECT_NE(a.NomeTabela(1), b.NomeTabela(1));
        EXPECT_EQ(linhas(cn(), a.SelectFinal(sa, cn())), QStringList({"A1", "A1"}));
        EXPECT_EQ(linhas(outra, b.SelectFinal(sb, outra)), QStringList({"C3", "C3"}));
        b.DropTables(outra);
        // Read again after the other run has dropped its tables: the clean-up must not touch the
        // tables of this one.
        EXPECT_EQ(linhas(cn(), a.SelectFinal(sa, cn())), QStringList({"A1", "A1"}));
        a.DropTables(cn());
    }
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join(u'\n').toStdString();
}

KV_ON_BOTH_ENGINES(ListaScriptTest);

// The demo company's listing scripts (data/demo/listagens) run as they are on both engines.
class ListaDemoTest : public kvtest::DbTest {};

TEST_P(ListaDemoTest, DemoLabelsScript)
{
    createCompanyDatabase(true);
    config::configBase().AdoConnection = connectionString();
    listaCfg().AnoActual = QStringLiteral("2026");
    kvtest::dialogs().clear();
    QFile f(QDir(kvtest::pastaTestes()).filePath(QStringLiteral("../data/demo/listagens/ETIQUETAS.sql")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    const QString texto = QString::fromUtf8(f.readAll());
    // The expected number is taken from the same database with the same family as parameter 1, so
    // the test does not depend on how many products the demo data holds.
    const int produtos = cn().Scalar("SELECT COUNT(*) FROM Produto AS P INNER JOIN Familia AS F ON P.IdFamilia = F.IdFamilia WHERE F.CodFamilia = 'PAS'").toInt();
    // With no products the size check below would pass for an empty listing, and reading the first
    // row would fail.
    ASSERT_GT(produtos, 0);
    for (const int etiquetas : {2, 3}) {
        cls2004ListaFazSQL p;
        p.Uso = 1;
        Cls2004ListaParSql bag;
        bag.SQLFiltro = QStringLiteral("1 = 1");
        bag.InserirParametro(1, QStringLiteral("PAS"));
        bag.InserirParametro(2, etiquetas);
        p.ListaParametros = &bag;
        EXPECT_TRUE(p.InicializaSequencia());
        // A fresh copy for each pass, because the steps below rewrite the text in place and the
        // next pass needs the macros and markers again.
        QString s = texto;
        p.SubstituirConfiguracoes(s);
        s = p.ProcessarSQLFiltro(s);
        p.ProcessarComandos(s, cn());
        EXPECT_FALSE(p.Erros()) << kvtest::dialogs().messages().join(u'\n').toStdString();
        const QStringList r = linhas(cn(), p.SelectFinal(s, cn()));
        // Parameter 2 is the number of labels for each product, so four products with 3 labels
        // would give 12 rows.
        ASSERT_EQ(r.size(), produtos * etiquetas);
        EXPECT_TRUE(r[0].endsWith(QStringLiteral("|PAS|2026"))) << r[0].toStdString();
        // The second column numbers the copies of one product. The row at index etiquetas - 1 is
        // the last label of the first product, so with 3 labels the row at index 2 must show 3.
        EXPECT_EQ(r[etiquetas - 1].section(u'|', 1, 1), QString::number(etiquetas));
        p.DropTables(cn());
        EXPECT_FALSE(cn().TableExists(db::tabelaTrabalho(cn(), p.NomeTabela(1))));
    }
    EXPECT_TRUE(kvtest::dialogs().calls.empty());
    // This fixture has no TearDown of its own, so the shared connection text is cleared here.
    config::configBase().AdoConnection.clear();
}

KV_ON_BOTH_ENGINES(ListaDemoTest);
