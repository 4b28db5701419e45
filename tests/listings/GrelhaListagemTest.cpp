// The grid listing's SQL (line breaks, the ORDER tail, aliases, filter and period), its
// configuration tags and parameter markers, the write-back of editable columns (both engines,
// every statement failed in turn) and the off-thread read of its rows with a cancel.
#include "db/Recordset.h"
#include "listings/ConfiguracaoListagem.h"
#include "listings/EscritaColunaEditavel.h"
#include "listings/LeituraListagem.h"
#include "listings/SQLGrelhaListagem.h"
#include "support/EsperaEventos.h"
#include "support/DbTest.h"
#include "support/Falhas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>


// Checks the listing grid from its text functions up to its threaded reading. The SQL functions
// and the tag parser run on literal strings with no database, and most of their checks compare
// exact text, so a change in blanks or letter case breaks them even where the SQL would mean the
// same. The fixtures further down each add a small table after the base SetUp and run on both
// engines, first for the write-back, then for the filtered query and the paged read. Writing needs
// a successful Prepara before Escreve; reading needs an event loop that turns, so those tests wait
// on a condition before they look at any result.
TEST(SQLGrelhaListagem, LineBreaksBecomeBlanksAndTheStatementsOwnOrderIsCut)
{
    QString s = QStringLiteral("SELECT a\r\nFROM t\nORDER BY a");
    // Each break character becomes one blank, so a CR LF gives two and no position moves: 8 + 2 +
    // 6 + 1 = 17 characters stand before the ORDER, and 17 remain after the cut.
    const int n = int(QStringLiteral("SELECT a\r\nFROM t\n").size());
    SQLGrelhaListagem::RetiraOrdenacao(s);
    EXPECT_EQ(s, QStringLiteral("SELECT a  FROM t "));
    EXPECT_EQ(s.size(), n);
    // Only the statement's own ORDER BY: not a name, a text, a comment or a bracketed one.
    const std::pair<QString, QString> casos[] = {
        {"SELECT Reorders, Produto AS RefBorderline FROM t", "SELECT Reorders, Produto AS RefBorderline FROM t"},
        {"SELECT 'ORDER BY x' AS t FROM t", "SELECT 'ORDER BY x' AS t FROM t"},
        {"SELECT a, ROW_NUMBER() OVER (ORDER BY b) AS n FROM t ORDER BY a DESC LIMIT 5",
         "SELECT a, ROW_NUMBER() OVER (ORDER BY b) AS n FROM t "},
        {"SELECT a -- ORDER BY a\nFROM t", "SELECT a " + QString(14, u' ') + "FROM t"},
        {"SELECT [Order] FROM [Order By] order  by 1", "SELECT [Order] FROM [Order By] "},
    };
    // In the case with the line comment 14 blanks are expected: 13 characters of comment and its
    // line break. The comment cannot stay, because once breaks are blanks it would swallow the
    // FROM that stood on the next line. A LIMIT behind the ORDER BY goes with it, while the ORDER
    // BY inside OVER ( ) stays.
    for (const auto& [w, esperado] : casos) {
        // RetiraOrdenacao edits its argument in place, so it gets a copy and the failure message
        // can still show the statement as it was given.
        QString t = w;
        SQLGrelhaListagem::RetiraOrdenacao(t);
        EXPECT_EQ(t, esperado) << w.toStdString();
    }
}

TEST(SQLGrelhaListagem, AliasesOfTheSelectList)
{
    // Three columns give only two entries, as D.Data has no AS. Names and expressions come back in
    // upper case, in the order of the list, and the brackets and the comma-separated columns are
    // told apart by depth: the AS that counts for Total is the one after SUM closes.
    const SQLGrelhaListagem::Alias a = SQLGrelhaListagem::ConstroiAlias(QStringLiteral("SELECT D.Numero AS Num, SUM(L.Valor * (1 + L.Iva)) AS Total, D.Data FROM Documento D"));
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0], std::make_pair(QStringLiteral("NUM"), QStringLiteral("(D.NUMERO)")));
    EXPECT_EQ(a[1], std::make_pair(QStringLiteral("TOTAL"), QStringLiteral("(SUM(L.VALOR * (1 + L.IVA)))")));
    const SQLGrelhaListagem::Alias b = SQLGrelhaListagem::ConstroiAlias(QStringLiteral("SELECT A, B AS X FROM t"));
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].second, QStringLiteral("(B)"));
    // An expression already in brackets gets no second pair, unlike B above, which comes back as
    // (B).
    const SQLGrelhaListagem::Alias c = SQLGrelhaListagem::ConstroiAlias(QStringLiteral("SELECT (A + B) AS S FROM t"));
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].second, QStringLiteral("(A + B)"));
    // With no FROM to end the select list there is no entry, although 1 AS x does name a column.
    EXPECT_TRUE(SQLGrelhaListagem::ConstroiAlias(QStringLiteral("SELECT 1 AS x")).empty());
    // The lookup ignores case and the blanks around the name; a column without an alias gives an
    // empty string, which is how "not found" is told.
    EXPECT_EQ(SQLGrelhaListagem::ExpressaoAlias(a, QStringLiteral(" total ")), QStringLiteral("(SUM(L.VALOR * (1 + L.IVA)))"));
    EXPECT_TRUE(SQLGrelhaListagem::ExpressaoAlias(a, QStringLiteral("Data")).isEmpty());
    // A CAST's AS, a comma inside a text, DISTINCT and a quoted alias.
    const SQLGrelhaListagem::Alias d = SQLGrelhaListagem::ConstroiAlias(
        QStringLiteral("SELECT DISTINCT CAST(x AS INT) AS y, 'a, b' AS t, z AS [Nome Z] FROM t"));
    // DISTINCT is not taken into the first expression, the AS inside CAST( ) does not end it, the
    // comma between quotes does not split the column, and [Nome Z] loses its square brackets.
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0], std::make_pair(QStringLiteral("Y"), QStringLiteral("(CAST(X AS INT))")));
    EXPECT_EQ(d[1], std::make_pair(QStringLiteral("T"), QStringLiteral("('A, B')")));
    EXPECT_EQ(d[2], std::make_pair(QStringLiteral("NOME Z"), QStringLiteral("(Z)")));
    // Set to true first, so that the false below proves the call wrote it. The flag is needed
    // because an empty result alone is also what a statement without aliases gives.
    bool ok = true;
    EXPECT_TRUE(SQLGrelhaListagem::ConstroiAlias(QStringLiteral("SELECT (a AS b FROM t"), &ok).empty());
    EXPECT_FALSE(ok); // the screen says "Falha ao construir as alias do Comando SQL"
}

TEST(SQLGrelhaListagem, FilterAndPeriodJoinTheStatementsOwnWhere)
{
    const QDate i(2026, 3, 1), f(2026, 3, 31);
    // The period brings its own blank at each end, so two blanks follow WHERE or AND in the
    // expected texts. Both its days are included.
    const QString per = QStringLiteral(" ( Data_limite >= '2026-03-01' AND Data_limite <= '2026-03-31' ) ");
    struct Caso { QString w, filtro; bool periodo; QString esperado; };
    // F stands for any condition. The brackets round the statement's own condition matter because
    // AND binds tighter than OR: a OR b AND F would read as a OR (b AND F). A UNION is wrapped
    // whole as q, since a WHERE added at its end would filter the second SELECT alone. With both
    // present, the filter comes before the period.
    const Caso casos[] = {
        {"SELECT * FROM t", "", false, "SELECT * FROM t"},
        {"SELECT * FROM t", "F", false, "SELECT * FROM t WHERE (F)"},
        {"SELECT * FROM t WHERE x=1", "F", false, "SELECT * FROM t WHERE (x=1) AND (F)"},
        // An OR in the statement's condition keeps its meaning.
        {"SELECT * FROM t WHERE a OR b", "F", false, "SELECT * FROM t WHERE (a OR b) AND (F)"},
        // WHERE in a name, in a text or in a bracketed sub-query is not the statement's.
        {"SELECT Somewhere FROM t", "F", false, "SELECT Somewhere FROM t WHERE (F)"},
        {"SELECT 'WHERE' AS w FROM t", "F", false, "SELECT 'WHERE' AS w FROM t WHERE (F)"},
        {"SELECT * FROM (SELECT a FROM u WHERE a > 1) q", "F", false, "SELECT * FROM (SELECT a FROM u WHERE a > 1) q WHERE (F)"},
        // The filter goes before the clauses that follow a WHERE.
        {"SELECT a, SUM(b) AS s FROM t GROUP BY a", "F", false, "SELECT a, SUM(b) AS s FROM t WHERE (F) GROUP BY a"},
        {"SELECT a FROM t WHERE a > 0 GROUP BY a HAVING COUNT(*) > 1", "F", false,
         "SELECT a FROM t WHERE (a > 0) AND (F) GROUP BY a HAVING COUNT(*) > 1"},
        {"SELECT a FROM t UNION SELECT b FROM u", "F", false, "SELECT * FROM (SELECT a FROM t UNION SELECT b FROM u) q WHERE (F)"},
        {"SELECT * FROM t", "", true, "SELECT * FROM t WHERE " + per},
        {"SELECT * FROM t", "F", true, "SELECT * FROM t WHERE (F) AND " + per},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(SQLGrelhaListagem::SQLGrelha(c.w, c.filtro, c.periodo, QStringLiteral("Data_limite"), i, f), c.esperado) << c.w.toStdString();
}

TEST(SQLGrelhaListagem, EditableColumnsByPrefixInAnyCase)
{
    EXPECT_EQ(SQLGrelhaListagem::TipoEdicao(QStringLiteral("EDT_TX_Obs")), 'T');
    EXPECT_EQ(SQLGrelhaListagem::TipoEdicao(QStringLiteral("edt_ck_Pago")), 'C');
    EXPECT_EQ(SQLGrelhaListagem::TipoEdicao(QStringLiteral("EDT_DT_Limite")), 'D');
    // The EDT_ start is not enough: an unknown pair of letters gives 0, the same as no kind at
    // all.
    EXPECT_EQ(SQLGrelhaListagem::TipoEdicao(QStringLiteral("EDT_XX_Obs")), 0);
    // The prefix is dropped in any letter case, and what is left keeps the case it was written in.
    EXPECT_EQ(SQLGrelhaListagem::ColunaEditada(QStringLiteral("edt_tx_Obs")), QStringLiteral("Obs"));
}

TEST(ConfiguracaoListagem, TagsSetButtonsPeriodHiddenColumnsAndRules)
{
    ConfiguracaoListagem c;
    // The tags sit inside an SQL comment, so the engine ignores them. Fields are split at the
    // semicolons and the blanks round them are dropped, as in "; Numero " and "; 7".
    const QString s = QStringLiteral("/* <#SQLOFF#> <#LIS#>Ver linhas;25;IdDocumento; Numero <#/LIS#> <#DAT#>Período;Data; 7;0<#/DAT#>"
                                     " <#IMP#>Ver Doc<#/IMP#> <#OFF#>IdDocumento; Oculta <#/OFF#> <#RUL#>3;IdDocumento;Numero<#/RUL#>"
                                     " <#EMAIL#>Enviar;x<#/EMAIL#> <#row#> */ SELECT 1");
    c.LeEtiquetas(s, QDate(2026, 5, 10), 30);
    EXPECT_TRUE(c.SemComandoSQL);
    EXPECT_FALSE(c.MarcaLinha); // a tag in lower case is not a tag
    EXPECT_EQ(c.CaptionLis, QStringLiteral("Ver linhas"));
    EXPECT_EQ(c.ListagemAbrir, 25);
    EXPECT_EQ(c.ColunasParametros, (QStringList{"IdDocumento", "Numero"}));
    EXPECT_TRUE(c.PeriodoActivo);
    EXPECT_EQ(c.ColunaPeriodo, QStringLiteral("Data"));
    // The tag's 7 and 0 are days before and after the given day: 10 May less 7 is 3 May, and 10
    // May plus 0 is the end.
    EXPECT_EQ(c.PeriodoInicio, QDate(2026, 5, 3));
    EXPECT_EQ(c.PeriodoFim, QDate(2026, 5, 10));
    EXPECT_EQ(c.CaptionPrever, QStringLiteral("Ver Doc"));
    EXPECT_FALSE(c.Doc.abertura);
    EXPECT_EQ(c.ColunasOcultas, (QStringList{"IdDocumento", "Oculta"}));
    EXPECT_EQ(c.LugarRegras, 3);
    EXPECT_EQ(c.ColunaTextoRegra, QStringLiteral("Numero"));
    EXPECT_EQ(c.CaptionEmail, QStringLiteral("Enviar"));
    EXPECT_TRUE(c.GrupoAccoes());

    ConfiguracaoListagem so;
    // A period block with only its caption falls back on the column Data_limite and on the 30 days
    // passed in: 10 May plus 30 is 9 June.
    so.LeEtiquetas(QStringLiteral("<#EMAIL#>Enviar<#/EMAIL#> <#DAT#>x<#/DAT#>"), QDate(2026, 5, 10), 30);
    EXPECT_FALSE(so.GrupoAccoes()); // the e-mail block does not keep the group
    EXPECT_EQ(so.ColunaPeriodo, QStringLiteral("Data_limite"));
    EXPECT_EQ(so.PeriodoFim, QDate(2026, 6, 9));
    // An opening tag whose closing one is lacking is enough to keep the group, but its block does
    // not count as present; the two answers are worked out apart.
    ConfiguracaoListagem abre;
    abre.LeEtiquetas(QStringLiteral("<#DOC#> sem fecho"), QDate(2026, 5, 10), 0);
    EXPECT_TRUE(abre.GrupoAccoes());
    EXPECT_FALSE(abre.Doc.presente);
}

TEST(ConfiguracaoListagem, MarkersShareFieldsAndAreSubstituted)
{
    ConfiguracaoListagem c;
    // A marker holds its kind, column, operator, field name and, in braces, its default. A field
    // is told by kind and name together: the two T markers called Nome share one, while the N
    // marker called Nome has its own. That makes four markers over three fields.
    const QString s = QStringLiteral("SELECT * FROM t WHERE [!T!Nome:=:Nome{a}] AND [!T!Outro:<>:Nome{b}] AND [!N!Valor:>:Nome{1}]"
                                     " AND [!L!Tipo:=:Tipo{Um;1;Dois;2;Tres}] AND x='{Nome}')");
    ASSERT_EQ(c.LeMarcadores(s), 3);
    EXPECT_EQ(c.Marcadores.size(), 4u);
    // The first marker of a shared field sets the default: a stays, and the b of the second marker
    // is not used.
    EXPECT_EQ(c.Campos[0].omissao, QStringLiteral("a"));
    // The list is read in pairs of text and number, so Um;1;Dois;2;Tres gives two entries and the
    // last text, having no number, is dropped.
    const auto lista = ConfiguracaoListagem::ListaValores(c.Campos[2].omissao);
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[1], std::make_pair(QStringLiteral("Dois"), 2));
    QString resumo;
    // Values go in the order of Campos, one for each field and not for each marker. The apostrophe
    // of O'Neil becomes ´ in the SQL, so it cannot end the quoted text, while the summary keeps
    // what was typed. A T marker adds the quotes itself; {Nome} puts in the bare text, as the
    // statement already has quotes round it.
    const QString r = c.Substitui(s, {ConfiguracaoListagem::ValorTexto(QStringLiteral("O'Neil")), ConfiguracaoListagem::ValorNumero(2.5),
                                      ConfiguracaoListagem::ValorLista(lista[0].first, lista[0].second)},
                                  &resumo);
    EXPECT_EQ(r, QStringLiteral("SELECT * FROM t WHERE Nome = 'O´Neil' AND Outro <> 'O´Neil' AND Valor > 2.5"
                                " AND Tipo = 1 AND x='O´Neil')"));
    EXPECT_TRUE(resumo.startsWith(QStringLiteral("Nome[O'Neil] ")));
    // 99999999999 does not fit the 32-bit int of the pair (2147483647 at most), and the entry is
    // then named ERRO.
    EXPECT_EQ(ConfiguracaoListagem::ListaValores(QStringLiteral("A;99999999999")).front().first, QStringLiteral("ERRO"));

    ConfiguracaoListagem f;
    EXPECT_EQ(f.LeMarcadores(QStringLiteral("[!T!a:=:A{}] [!F!b:=:B{}] [!T!c:=:C{}]")), 1); // "F" ends the search
    bool fixa = false;
    // The date given as second argument is expected here, not the 5 January of the third, and fixa
    // is raised with it. The two calls after this one take a written date, day first or year
    // first, and both give 5 February.
    EXPECT_EQ(ConfiguracaoListagem::DataOmissao(QStringLiteral("pmc"), QStringLiteral("2025-12-31"), QDate(2026, 1, 5), &fixa), QDate(2025, 12, 31));
    EXPECT_TRUE(fixa);
    EXPECT_EQ(ConfiguracaoListagem::DataOmissao(QStringLiteral("05-02-2026"), {}, {}), QDate(2026, 2, 5));
    EXPECT_EQ(ConfiguracaoListagem::DataOmissao(QStringLiteral("2026-02-05"), {}, {}), QDate(2026, 2, 5));
}

namespace {

// Two rows, so that a write meant for one can be seen to leave the other alone. Obs is 10
// characters wide, which the length check relies on.
class EscritaEditavel : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("CREATE TABLE Notas (IdNota INTEGER PRIMARY KEY, Obs VARCHAR(10), Pago INTEGER, Limite DATE)"));
        exec(QStringLiteral("INSERT INTO Notas (IdNota, Obs, Pago, Limite) VALUES (1, 'um', 0, NULL), (2, 'dois', 0, NULL)"));
    }
    // A column name cannot be a bound parameter, so it is put into the text; the key is bound.
    QString le(const QString& campo, int id) { return cn().Query(QStringLiteral("SELECT %1 FROM Notas WHERE IdNota = ?").arg(campo), {id}).Text(campo); }
    // Each alias is a prefix followed by the real column name, which is what the write goes by.
    // IdNota is shown under its own name because the key has to be among the columns read.
    const QString sql = QStringLiteral("SELECT IdNota, Obs AS EDT_TX_Obs, Pago AS EDT_CK_Pago, Limite AS EDT_DT_Limite FROM Notas");
    const QStringList campos = {"IdNota", "EDT_TX_Obs", "EDT_CK_Pago", "EDT_DT_Limite"};
};

} // namespace

TEST_P(EscritaEditavel, WritesTheNamedColumnOnTheRowsKeyAndRefusesWhatDoesNotFit)
{
    EscritaColunaEditavel e;
    const platform::Resultado preparada = e.Prepara(cn(), sql, campos);
    ASSERT_TRUE(preparada) << preparada.paraRegisto().toStdString();
    // PostgreSQL folds unquoted names to lower case and SQLite keeps them as written, hence the
    // comparison in lower case.
    EXPECT_EQ(e.Chave.toLower(), QStringLiteral("idnota"));
    EXPECT_TRUE(e.Escreve(cn(), QStringLiteral("EDT_TX_Obs"), 2, QStringLiteral("novo'")));
    EXPECT_EQ(le("Obs", 2), QStringLiteral("novo´"));
    EXPECT_EQ(le("Obs", 1), QStringLiteral("um"));
    EXPECT_TRUE(e.Escreve(cn(), QStringLiteral("EDT_CK_Pago"), 1, true));
    EXPECT_EQ(le("Pago", 1), QStringLiteral("1"));
    EXPECT_TRUE(e.Escreve(cn(), QStringLiteral("EDT_DT_Limite"), 1, QDate(2026, 4, 1)));
    EXPECT_EQ(le("Limite", 1).left(10), QStringLiteral("2026-04-01"));

    struct Caso {
        const char* campo;
        QVariant chave, valor;
        platform::Falha tipo;
        const char* texto;
    };
    // "onze letras" has 4 + 1 + 6 = 11 characters, one over the width of Obs. The kind matters as
    // much as the words: a value or column that does not fit is Recusada, while a row that is gone
    // is Conflito, since nothing was wrong with the request itself.
    const Caso casos[] = {
        {"EDT_TX_Obs", 1, QStringLiteral("onze letras"), platform::Falha::Recusada, "O valor tem 11 caracteres; a coluna Obs aceita no máximo 10."},
        {"EDT_DT_Limite", 1, QStringLiteral("nada"), platform::Falha::Recusada, "Data inválida para a coluna Limite."},
        // Another session removed the row since the grid read it.
        {"EDT_TX_Obs", 99, QStringLiteral("x"), platform::Falha::Conflito, "O registo já não existe na tabela Notas."},
        // A column the table does not have never reaches SQL.
        {"EDT_TX_Obs;DROP TABLE Notas", 1, QStringLiteral("x"), platform::Falha::Recusada, "A coluna Obs;DROP TABLE Notas não existe na tabela Notas."},
        {"EDT_TX_Nada", 1, QStringLiteral("x"), platform::Falha::Recusada, "A coluna Nada não existe na tabela Notas."},
        {"Obs", 1, QStringLiteral("x"), platform::Falha::Recusada, "A coluna Obs não pode ser alterada."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        const platform::Resultado r = e.Escreve(cn(), QString::fromUtf8(c.campo), c.chave, c.valor);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.tipo(), c.tipo);
        EXPECT_EQ(r.texto(), QString::fromUtf8(c.texto));
    }
    // The values of the earlier good writes, or of SetUp, are still there: no refused call changed
    // row 1.
    EXPECT_EQ(le("Obs", 1), QStringLiteral("um"));
    EXPECT_EQ(le("Limite", 1).left(10), QStringLiteral("2026-04-01"));
    EXPECT_TRUE(cn().TableExists(QStringLiteral("Notas")));

    // Without IdNota in the select list there is nothing to tell the row by. Prepara refuses, and
    // Escreve on the same object then refuses as well.
    EscritaColunaEditavel semChave;
    const platform::Resultado chave = semChave.Prepara(cn(), QStringLiteral("SELECT Obs AS EDT_TX_Obs FROM Notas"), {"EDT_TX_Obs"});
    EXPECT_EQ(chave.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(chave.texto(), "A listagem não mostra a chave da tabela Notas: as colunas não podem ser alteradas.");
    EXPECT_FALSE(semChave.Escreve(cn(), QStringLiteral("EDT_TX_Obs"), 1, QStringLiteral("x")));
    // The FROM holds a sub-query and so names no table that an UPDATE could go to.
    EscritaColunaEditavel semTabela;
    const platform::Resultado tabela = semTabela.Prepara(cn(), QStringLiteral("SELECT 1 AS IdNota FROM (SELECT 1) x"), {"IdNota"});
    EXPECT_EQ(tabela.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(tabela.texto(), "A tabela da listagem não foi reconhecida: as colunas não podem ser alteradas.");
}

// The engine failing is told as its failure: reading the key is not a listing without it (its
// words apart), and an UPDATE or commit that fails leaves the row and no unit open.
TEST_P(EscritaEditavel, TheEnginesFailureIsNeverToldAsARefusal)
{
    EscritaColunaEditavel e;
    db::FaultInjection::failMatching(QStringLiteral("pragma_table_info|pg_index"), &cn());
    const platform::Resultado chave = e.Prepara(cn(), sql, campos);
    // Cleared before the first ASSERT, because a failed ASSERT leaves the function at once and the
    // fault would stay armed for what runs next.
    db::FaultInjection::clear();
    ASSERT_FALSE(chave);
    EXPECT_EQ(chave.tipo(), platform::Falha::Motor);
    EXPECT_EQ(chave.texto(), "A chave da tabela Notas não foi lida: as colunas não podem ser alteradas.");
    EXPECT_FALSE(chave.textoMotor().isEmpty());
    EXPECT_FALSE(e.Preparada());

    // The same object can be prepared again after a failure, once the engine answers.
    ASSERT_TRUE(e.Prepara(cn(), sql, campos));
    // COMMIT is the harder of the two: the UPDATE has already gone through by then and must be
    // undone for the row to read "um" again.
    for (const char* passo : {"UPDATE Notas", "COMMIT"}) {
        SCOPED_TRACE(passo);
        db::FaultInjection::failMatching(QString::fromLatin1(passo), &cn());
        const platform::Resultado r = e.Escreve(cn(), QStringLiteral("EDT_TX_Obs"), 1, QStringLiteral("v1"));
        // Taken before clear() and asserted below, so a pattern that matched no statement cannot
        // pass for a failure that was handled.
        const bool falhou = db::FaultInjection::fired();
        db::FaultInjection::clear();
        ASSERT_TRUE(falhou);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.tipo(), platform::Falha::Motor);
        EXPECT_TRUE(r.paraRegisto().contains(QStringLiteral("Injected fault"))) << r.paraRegisto().toStdString();
        EXPECT_EQ(le("Obs", 1), QStringLiteral("um"));
        EXPECT_EQ(cn().TransactionLevel(), 0);
    }
}

TEST_P(EscritaEditavel, AFailedWriteBackLeavesTheRowAsItWas)
{
    EscritaColunaEditavel e;
    // Prepared outside the lambda, so the failures fall on Escreve alone and each repeat starts
    // from the same table and key.
    ASSERT_TRUE(e.Prepara(cn(), sql, campos));
    kvtest::CadaFalha f(cn());
    f.tabelas = {"Notas"};
    f.toleradas = QStringLiteral("pragma_table_info|pg_attribute|information_schema|pg_index|sqlite_master|pg_class");
    // A catalogue probe that fails may be survived; the write is then the clean run's.
    f.escrita = [&] { return e.Escreve(cn(), QStringLiteral("EDT_TX_Obs"), 1, QStringLiteral("v1")).ok(); };
    EXPECT_GT(f.corre(), 0);
}

KV_ON_BOTH_ENGINES(EscritaEditavel);

namespace {

// Shop A has two rows (10 and 20), B one (5) and C one (7); the row counts expected below come
// from these.
class SQLGrelhaNoMotor : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("CREATE TABLE Vendas (Id INTEGER PRIMARY KEY, Loja VARCHAR(5), Valor INTEGER)"));
        exec(QStringLiteral("INSERT INTO Vendas (Id, Loja, Valor) VALUES (1, 'A', 10), (2, 'A', 20), (3, 'B', 5), (4, 'C', 7)"));
    }
    int linhas(const QString& sql)
    {
        // Walks the result to its end, so the engine has to produce each row and not merely accept
        // the statement.
        int n = 0;
        for (auto r = cn().Query(sql); !r.Eof(); r.MoveNext()) ++n;
        return n;
    }
};

} // namespace

// The grid's query, filtered, is one the engine runs and that keeps the statement's meaning.
TEST_P(SQLGrelhaNoMotor, TheFilteredQueryRunsAndKeepsTheStatementsCondition)
{
    struct Caso { QString w, filtro; int esperadas; };
    // Grouped: without C the shops A and B remain, 2 rows. With OR: of 10, 20 and 5 only the first
    // two are over 6. Borderline: ids 2, 3 and 4. UNION: ids 1, 2 and 4 less the 1 gives 2 rows; a
    // filter on the second SELECT alone would give 3.
    const Caso casos[] = {
        {"SELECT Loja, SUM(Valor) AS Total FROM Vendas GROUP BY Loja ORDER BY Loja", "Loja <> 'C'", 2},
        {"SELECT * FROM Vendas WHERE Loja = 'A' OR Loja = 'B' ORDER BY Id", "Valor > 6", 2},
        {"SELECT Id AS RefBorderline FROM Vendas ORDER BY Id", "Id > 1", 3},
        {"SELECT Id FROM Vendas WHERE Loja = 'A' UNION SELECT Id FROM Vendas WHERE Loja = 'C'", "Id > 1", 2},
    };
    for (const Caso& c : casos) {
        QString w = c.w;
        SQLGrelhaListagem::RetiraOrdenacao(w);
        const QString sql = SQLGrelhaListagem::SQLGrelha(w, c.filtro);
        EXPECT_EQ(linhas(sql), c.esperadas) << sql.toStdString();
    }
}

KV_ON_BOTH_ENGINES(SQLGrelhaNoMotor);

namespace {

// 5000 rows, made by one recursive statement, so that the read takes several pages and there is
// still something left to stop after the first.
class LeituraGrelha : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("CREATE TABLE Muitas (Id INTEGER PRIMARY KEY, Nome VARCHAR(20))"));
        exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                            "INSERT INTO Muitas (Id, Nome) SELECT i, 'nome' FROM n"));
    }
    static void espera(const std::function<bool()>& ate, int ms = 20000) { kvtest::esperaEventos(ate, ms); }
};

} // namespace

TEST_P(LeituraGrelha, RowsArriveInGrowingPagesAndACancelStopsThem)
{
    LeituraListagem l;
    int paginas = 0, total = 0;
    bool fim = false, completa = false;
    QObject::connect(&l, &LeituraListagem::Pagina, [&](const QStringList& campos, auto linhas, int lidas) {
        ++paginas;
        // lidas is the running total with this page included, so the page's rows are added before
        // the two are compared.
        total += int(linhas->size());
        EXPECT_EQ(lidas, total);
        EXPECT_EQ(campos.size(), 2);
        if (paginas == 1) { EXPECT_EQ(int(linhas->size()), LeituraListagem::PrimeiraPagina); }
    });
    QObject::connect(&l, &LeituraListagem::Terminou, [&](bool c, const QString& erro) {
        fim = true;
        completa = c;
        EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    });
    // The semicolon, blanks and line break at the end are deliberate: a statement written that way
    // must still be read.
    l.Inicia(connectionString(), QStringLiteral("SELECT Id, Nome FROM Muitas ; \r\n"));
    espera([&] { return fim; });
    EXPECT_TRUE(completa);
    EXPECT_EQ(total, 5000);
    EXPECT_GT(paginas, 2);

    int depois = 0;
    bool terminou = false;
    LeituraListagem c;
    QObject::connect(&c, &LeituraListagem::Pagina, [&](auto&&...) {
        ++depois;
        // Called from inside the page's own handler, so Cancela has to bear being called while a
        // signal of the same object is being delivered.
        c.Cancela(); // at the first page
    });
    QObject::connect(&c, &LeituraListagem::Terminou, [&](auto&&...) { terminou = true; });
    c.Inicia(connectionString(), QStringLiteral("SELECT Id, Nome FROM Muitas"));
    // Terminou cannot be waited for, as a cancelled read does not send it. The count of active
    // readings shows the end instead, and a first page is asked for too, since a zero count alone
    // could also mean that nothing had been read.
    espera([&] { return depois > 0 && LeituraListagem::Activas() == 0; });
    // One more turn of the event loop delivers whatever might still be queued, so a late page or
    // end would show in the checks below.
    QCoreApplication::processEvents();
    EXPECT_EQ(depois, 1);
    EXPECT_FALSE(terminou); // nothing comes after a cancel
    EXPECT_FALSE(c.Activa());

    // A statement the engine rejects still ends with Terminou, carrying false and the error's
    // text; the owner is not left waiting.
    bool falhou = false;
    LeituraListagem e;
    QObject::connect(&e, &LeituraListagem::Terminou, [&](bool ok, const QString& erro) { falhou = !ok && !erro.isEmpty(); });
    e.Inicia(connectionString(), QStringLiteral("SELECT Nada FROM Muitas"));
    espera([&] { return falhou; });
    EXPECT_TRUE(falhou);
    // Waits for the count to reach zero, so no reading is still at work on the database when the
    // fixture is taken down.
    espera([] { return LeituraListagem::Activas() == 0; });
}

// What the owner lets go of while rows arrive is freed once: by the reading thread, by its end
// after a cancel, or at once when the thread has already ended.
TEST_P(LeituraGrelha, WhatTheOwnerLetsGoOfIsFreedOnceWhetherTheReadGoesOnOrNot)
{
    // Atomic because the deleter may run on the reading thread while the test looks at the count
    // from its own.
    std::atomic<int> livres{0};
    // The deleter does the counting, so livres rises at the moment the last reference goes, on
    // whichever thread that is. The int is only something to own.
    const auto coisa = [&] { return std::shared_ptr<void>(new int(0), [&](void* p) { delete static_cast<int*>(p); ++livres; }); };
    for (const bool cancela : {false, true}) {
        livres = 0;
        LeituraListagem l;
        bool fim = false;
        int paginas = 0;
        QObject::connect(&l, &LeituraListagem::Pagina, [&](auto&&...) {
            if (++paginas > 1) return;
            // Handed over as a temporary: the test keeps no reference, so when it is freed depends
            // on the reading alone. It comes before Cancela, so the cancelled read already holds
            // it.
            l.Larga(coisa());
            if (cancela) l.Cancela();
        });
        QObject::connect(&l, &LeituraListagem::Terminou, [&](auto&&...) { fim = true; });
        l.Inicia(connectionString(), QStringLiteral("SELECT Id, Nome FROM Muitas"));
        // After a cancel fim stays false, hence the cancela beside it. Both rounds wait for the
        // count of readings to be zero, after which the thing must have been freed exactly once.
        espera([&] { return (fim || cancela) && paginas > 0 && LeituraListagem::Activas() == 0; });
        QCoreApplication::processEvents();
        EXPECT_EQ(livres.load(), 1) << cancela;
        l.Larga(coisa()); // the read is over: freed here and now
        EXPECT_EQ(livres.load(), 2) << cancela;
    }
}

KV_ON_BOTH_ENGINES(LeituraGrelha);

// A date parameter's summary ("Desde[01-12-2026]") in the program's own date form, whatever
// the machine's language.
TEST(ConfiguracaoListagem, DataNoResumoNaFormaDoPrograma)
{
    // 1 December is a day that would still read as a valid date with day and month swapped, so a
    // wrong order shows as 12-01-2026.
    const struct { QDate d; const char* resumo; } casos[] = {{QDate(2026, 12, 1), "01-12-2026"}, {QDate(2024, 2, 29), "29-02-2024"}};
    for (const auto& c : casos) {
        EXPECT_EQ(ConfiguracaoListagem::ValorData(c.d).resumo, QString::fromLatin1(c.resumo));
        // The summary is for reading, day first; etiqueta keeps the ISO form, 2026-12-01 for the
        // first case. The two must not be exchanged.
        EXPECT_EQ(ConfiguracaoListagem::ValorData(c.d).etiqueta, c.d.toString(Qt::ISODate));
    }
}
