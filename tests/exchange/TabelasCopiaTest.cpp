/*
 * Drives cls2004Tabelas::OperacaoTabela over temporary databases and compares what reaches the
 * destination with what the source holds. The copier is given its two connections as plain
 * pointers, AdoOri and AdoDest, sometimes the same one, and an operation code chooses the work: 0
 * makes and fills a table, 1 makes it empty, 2 appends, 3 and 4 insert with altered texts, 5
 * imports row by row and marks the source. The outcome comes back as a platform::Resultado, whose
 * kind and text are checked before the destination is read again. Tests of failure look for the
 * earlier rows untouched and, in several, for a transaction level of 0.
 */
#include "exchange/copy/cls2004Tabelas.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "support/DbTest.h"
#include "support/DocumentoAssinado.h"
#include "support/Falhas.h"
#include "support/Feito.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace {

// Pairs the two engines: applied twice it gives back the engine it started from, which is what the
// round trip relies on.
db::Engine outro(db::Engine e) { return e == db::Engine::SQLite ? db::Engine::PostgreSQL : db::Engine::SQLite; }

// Names of the real tables, sorted; views are left out on both engines.
QStringList tabelasDe(db::Connection& cn)
{
    // SQLite lists its internal tables in sqlite_master too, and names starting with sqlite_ are
    // reserved: a copy could not create them, so they are filtered out. PostgreSQL is limited to
    // the current schema, which keeps its catalogs out.
    const QString sql = cn.engine() == db::Engine::SQLite
                            ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name")
                            : QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
                                             "AND table_type = 'BASE TABLE' ORDER BY table_name");
    QStringList out;
    for (db::Recordset rs = cn.Query(sql); !rs.Eof(); rs.MoveNext()) out << rs.Text(0);
    return out;
}

// Row count and a digest of a table's rows, each value read by its declared kind so that the
// engines' own ways of returning them (money as text or as a double) compare equal.
QPair<int, QByteArray> resumo(db::Connection& cn, const QString& tabela)
{
    // The kinds are asked of the connection that gives the rows, so each engine's values are read
    // by that engine's own declaration.
    const auto colunas = cls2004Tabelas::ColunasTabela(cn, tabela);
    QStringList linhas;
    for (db::Recordset rs = cn.Query(QStringLiteral("SELECT * FROM ") + tabela); !rs.Eof(); rs.MoveNext()) {
        QStringList campos;
        for (int i = 0; i < rs.FieldCount(); ++i) {
            const QVariant v = rs.Value(i);
            // A field beyond the known columns gets 12, a kind no branch below singles out, so it
            // is compared as plain text.
            const int tipo = i < int(colunas.size()) ? colunas[size_t(i)].tipo : 12;
            // NULL has its own mark, since an empty text would otherwise give the same digest.
            if (v.isNull()) campos << QStringLiteral("<null>");
            else if (tipo == 6 || tipo == 131) campos << db::Recordset::currencyOf(v).toString();
            else if (tipo == 133 || tipo == 135) campos << db::Recordset::dateOf(v).toString(Qt::ISODateWithMs);
            else if (tipo == 205) campos << QString::fromLatin1(v.toByteArray().toHex());
            else campos << rs.Text(i);
        }
        // The separator keeps field borders in the digest: without it "ab","c" and "a","bc" would
        // be the same line.
        linhas << campos.join(u'\x1f');
    }
    // The query has no ORDER BY and the engines may return rows in different orders. Sorting
    // removes that difference, while duplicate rows stay and still count.
    linhas.sort();
    return {int(linhas.size()), QCryptographicHash::hash(linhas.join(u'\n').toUtf8(), QCryptographicHash::Sha256)};
}

// A copy that makes its destination table makes company structure: on PostgreSQL the owner's
// (a sale point's login makes only work tables, named in the work schema).
class TabelasCopiaTest : public kvtest::DbTest {
protected:
    // A database on the other engine (the test skipped when PostgreSQL is left out).
    std::unique_ptr<kvtest::TempDatabase> base(db::Engine e)
    {
        QString razao;
        auto d = kvtest::TempDatabase::create(e, &razao);
        // ADD_FAILURE records the failure but does not leave the function, so the caller receives
        // a null pointer and must stop by itself with ASSERT_TRUE before using it.
        if (!d) ADD_FAILURE() << razao.toStdString();
        return d;
    }
    // Adds one table of values that are easily damaged between engines. It has to run before
    // tabelasDe lists the tables, or the round trip would not include it.
    void valoresDificeis()
    {
        const db::Engine e = engine();
        // The codes given to columnType are not the numbering of tipo in resumo: 6 here declares
        // the date and time column, while tipo 6 there is read as money.
        exec(QStringLiteral("CREATE TABLE ZCopiaValores (Id %1, Valor %2, Quando %3, Dia %4, Nome %5, Longo %6, Dados %7, Medida %8)")
                 .arg(db::columnType(e, 3), db::columnType(e, 1), db::columnType(e, 6), db::columnType(e, 5),
                      db::columnType(e, 2, 60), db::columnType(e, 9), db::columnType(e, 10), db::columnType(e, 7)));
        // 70000 letters of two bytes each, then five characters: 70005 characters but 140007 bytes
        // in UTF-8. The distinct ending shows at once whether the tail was lost.
        const QString longo = QString(u'ç').repeated(70000) + QStringLiteral("fim ✓");
        QByteArray dados(100000, '\0');
        // 7 and 256 have no common factor, so the pattern goes through all 256 byte values before
        // it repeats, zero bytes included: i = 37 gives 259, stored as 3. Bytes handled as text or
        // ended at a zero would not compare equal.
        for (int i = 0; i < dados.size(); ++i) dados[i] = char(i * 7);
        // A negative result is a failure here, zero or more a success. 0.1 has no exact binary
        // form, so Medida also shows whether a double comes back with the same text.
        ASSERT_GE(cn().Insert("ZCopiaValores", {{"Id", 1}, {"Valor", QVariant::fromValue(Currency::fromRaw(123456789012345))},
                                                {"Quando", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58))},
                                                {"Dia", QDate(1999, 12, 31)}, {"Nome", QStringLiteral("Açúcar d'Évora — São João")},
                                                {"Longo", longo}, {"Dados", dados}, {"Medida", 0.1}}),
                  0) << cn().lastError().toStdString();
        // The second row brings what the first lacks: a negative amount, and NULL in the date,
        // long text, binary and measure columns.
        ASSERT_GE(cn().Insert("ZCopiaValores", {{"Id", 2}, {"Valor", QVariant::fromValue(Currency::fromRaw(-5))},
                                                {"Quando", QVariant()}, {"Dia", QVariant()}, {"Nome", QString()},
                                                {"Longo", QVariant()}, {"Dados", QVariant()}, {"Medida", QVariant()}}),
                  0) << cn().lastError().toStdString();
    }
};

} // namespace

// Every table of the demo company to the other engine and back: each table's rows equal at
// both stops, money, dates, accented and long texts and binary values included.
TEST_P(TabelasCopiaTest, DemoCompanyRoundTripsThroughTheOtherEngineUnchanged)
{
    // The SQLite run needs PostgreSQL as well, as its middle stop, so the test is skipped for both
    // engines.
    if (kvtest::postgresSkipped()) GTEST_SKIP() << "PostgreSQL left out of this run";
    createCompanyDatabase(true);
    valoresDificeis();
    auto meio = base(outro(engine()));
    // The last stop is a new database on the test's own engine, not the source itself, so its rows
    // can only have come through the middle one.
    auto fim = base(engine());
    // Both pointers are dereferenced just below, and base() returns null when a database could not
    // be made.
    ASSERT_TRUE(meio && fim);
    db::Connection cnMeio, cnFim;
    ASSERT_TRUE(cnMeio.Open(meio->connectionStringDono())) << cnMeio.lastError().toStdString();
    ASSERT_TRUE(cnFim.Open(fim->connectionStringDono())) << cnFim.lastError().toStdString();

    const QStringList tabelas = tabelasDe(cn());
    // An empty list would let the loop below pass without copying anything.
    ASSERT_GT(tabelas.size(), 20);
    // The two copiers form a chain: volta reads from the middle database what ida has just written
    // there, so for each table ida has to run first.
    cls2004Tabelas ida, volta;
    ida.AdoOri = &cn();
    ida.AdoDest = &cnMeio;
    volta.AdoOri = &cnMeio;
    volta.AdoDest = &cnFim;
    QString chave;
    int comLinhas = 0;
    for (const QString& t : tabelas) {
        // On PostgreSQL the operators' password hashes are not the sale point's to read: the
        // copy of that table is refused as a whole.
        if (engine() == db::Engine::PostgreSQL && t.compare(QStringLiteral("Users"), Qt::CaseInsensitive) == 0) {
            EXPECT_FALSE(ida.OperacaoTabela(t, t, 0, {}, chave));
            continue;
        }
        ASSERT_TRUE(kvtest::feito(ida.OperacaoTabela(t, t, 0, {}, chave))) << t.toStdString();
        ASSERT_TRUE(kvtest::feito(volta.OperacaoTabela(t, t, 0, {}, chave))) << t.toStdString();
        // The source is the reference for both stops. A change on the way out is therefore seen
        // even if the way back happens to undo it, and the message tells which leg made it.
        const auto original = resumo(cn(), t);
        EXPECT_EQ(resumo(cnMeio, t), original) << t.toStdString() << " on " << kvtest::engineName(outro(engine())).toStdString();
        EXPECT_EQ(resumo(cnFim, t), original) << t.toStdString() << " back on " << kvtest::engineName(engine()).toStdString();
        if (original.first > 0) ++comLinhas;
    }
    // Two empty tables always compare equal, so at least six must have held rows for the
    // comparison to mean something.
    EXPECT_GT(comLinhas, 5);
    // The long text arrived whole, not cut to a column size.
    EXPECT_EQ(cnFim.Scalar("SELECT LENGTH(Longo) FROM ZCopiaValores WHERE Id = 1").toInt(), 70005);
}

// The steps build on one another: ZDestino goes from 0 rows to 2, then to 5, and is then replaced
// by a single row. Changing one step changes the counts expected after it.
TEST_P(TabelasCopiaTest, StructureOnlyAppendWithFilterAndOperationCodes)
{
    exec("CREATE TABLE ZOrigem (Id INTEGER, Nome VARCHAR(20))");
    exec("INSERT INTO ZOrigem VALUES (1, 'um'), (2, 'dois'), (3, 'três')");
    cls2004Tabelas c;
    c.AdoOri = c.AdoDest = &cnDono();
    QString chave;
    ASSERT_TRUE(kvtest::feito(c.OperacaoTabela("ZOrigem", "ZDestino", 1, {}, chave)));
    EXPECT_EQ(cnDono().Scalar("SELECT COUNT(*) FROM ZDestino").toInt(), 0);
    ASSERT_TRUE(kvtest::feito(c.OperacaoTabela("ZOrigem", "ZDestino", 2, "Id >= 2", chave)));
    // NumRegistos counts the rows of the last operation only: 2 here and 3 after the next one,
    // though the table then holds 5.
    EXPECT_EQ(c.NumRegistos, 2);
    // A filter made only of spaces counts as no filter: all three source rows are appended.
    ASSERT_TRUE(kvtest::feito(c.OperacaoTabela("ZOrigem", "ZDestino", 2, "   ", chave)));
    EXPECT_EQ(c.NumRegistos, 3);
    EXPECT_EQ(cnDono().Scalar("SELECT COUNT(*) FROM ZDestino").toInt(), 5);
    // Operation 0 on an existing table makes it anew.
    ASSERT_TRUE(kvtest::feito(c.OperacaoTabela("ZOrigem", "ZDestino", 0, "Id = 3", chave)));
    // The query needs no WHERE because Id = 3 is the only row left; the five earlier ones went
    // with the old table.
    EXPECT_EQ(cnDono().Scalar("SELECT Nome FROM ZDestino").toString(), QStringLiteral("três"));

    // One code on each side of the 0 to 5 used in these tests. Both must come back as refused
    // without touching the destination.
    for (int codigo : {6, -1}) {
        const platform::Resultado r = c.OperacaoTabela("ZOrigem", "ZDestino", codigo, {}, chave);
        EXPECT_EQ(r.tipo(), platform::Falha::Recusada) << codigo;
    }
    EXPECT_EQ(cnDono().Scalar("SELECT COUNT(*) FROM ZDestino").toInt(), 1) << "an unknown code does nothing";

    // A missing source is the engine's failure, told under the step.
    const platform::Resultado semOrigem = c.OperacaoTabela("ZNaoHa", "ZDestino", 1, {}, chave);
    // The kind separates a failure of the engine (Motor) from a refusal (Recusada), such as that
    // of the unknown codes above.
    EXPECT_EQ(semOrigem.tipo(), platform::Falha::Motor) << semOrigem.paraRegisto().toStdString();
    // Only the part up to the carriage return is compared, because the engines word their own
    // errors differently.
    EXPECT_TRUE(semOrigem.texto().startsWith("FALHA PESQUISA TABELA ZNaoHa\r")) << semOrigem.paraRegisto().toStdString();
    // Operation 1 remakes its destination, so a missing source must not cost the table that was
    // there. The append that follows would fail if it had gone.
    EXPECT_TRUE(cnDono().TableExists("ZDestino")) << "a failed operation leaves the destination as it was";
    ASSERT_TRUE(kvtest::feito(c.OperacaoTabela("ZOrigem", "ZDestino", 2, {}, chave)));
}

// TipoColuna does not fail on a type it has no name for: it puts the code in the column
// definition. The operation then comes back refused, and its text shows the CREATE with the column
// and the code in it.
TEST_P(TabelasCopiaTest, UnknownColumnTypeFailsTheCreateNamingIt)
{
    cls2004Tabelas::Coluna b{"Activo", 11};
    EXPECT_EQ(cls2004Tabelas::TipoColuna(b, cn()), " TIPODADOS(11)");
    cls2004Tabelas::Coluna t{"Nome", 202, 300};
    // The same column of size 300 loses its size on SQLite and keeps it on PostgreSQL. The leading
    // space is part of the result, which follows the column's name.
    EXPECT_EQ(cls2004Tabelas::TipoColuna(t, cn()), engine() == db::Engine::SQLite ? " TEXT NULL" : " VARCHAR (300) NULL");
    exec(engine() == db::Engine::SQLite ? "CREATE TABLE ZBool (Id INTEGER, Activo BOOLEAN)" : "CREATE TABLE ZBool (Id INTEGER, Activo BOOLEAN)");
    cls2004Tabelas c;
    c.AdoOri = c.AdoDest = &cn();
    QString chave;
    const platform::Resultado r = c.OperacaoTabela("ZBool", "ZBool2", 0, {}, chave);
    EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
    EXPECT_TRUE(r.texto().contains("\r")) << r.paraRegisto().toStdString();
    // PostgreSQL folds unquoted names to lower case, so the column comes back as "activo" there;
    // the comparison ignores case for that reason.
    EXPECT_TRUE(r.texto().endsWith(" Activo TIPODADOS(11) ))", Qt::CaseInsensitive)) << r.paraRegisto().toStdString();
    EXPECT_FALSE(cn().TableExists("ZBool2"));
}

// A row the destination refuses stops the copy: nothing of it stays, and the message names
// the tables and the row.
TEST_P(TabelasCopiaTest, RefusedRowLeavesTheDestinationAsItWasAndIsNamed)
{
    exec("CREATE TABLE ZOrigem (Id INTEGER, Nome VARCHAR(20))");
    exec("INSERT INTO ZOrigem VALUES (1, 'um'), (2, 'dois'), (3, NULL), (4, 'quatro')");
    // The source allows NULL in Nome and the destination does not, so rows 1 and 2 are accepted
    // before row 3 is refused.
    exec("CREATE TABLE ZDestino (Id INTEGER, Nome VARCHAR(20) NOT NULL)");
    exec("INSERT INTO ZDestino VALUES (9, 'nove')");
    cls2004Tabelas c;
    c.AdoOri = c.AdoDest = &cn();
    QString chave;
    const platform::Resultado r = c.OperacaoTabela("ZOrigem", "ZDestino", 2, {}, chave);
    EXPECT_EQ(r.tipo(), platform::Falha::Recusada) << "a constraint's no";
    EXPECT_TRUE(r.texto().startsWith("FALHA COPIAR DADOS DE ZOrigem PARA ZDestino\rRegisto 3 (")) << r.paraRegisto().toStdString();
    // Only the 'nove' row remains: the two rows already accepted were undone with the refused one.
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM ZDestino").toInt(), 1);
    // A transaction left open would take in whatever the connection executes next.
    EXPECT_EQ(cn().TransactionLevel(), 0);
}

TEST_P(TabelasCopiaTest, ProgressAndCancel)
{
    exec("CREATE TABLE ZOrigem (Id INTEGER)");
    exec("INSERT INTO ZOrigem VALUES (1), (2), (3), (4)");
    // Keeps the last thing the copier told the progress bar. The numbers start at -1, so a maximum
    // or value that was never set cannot be taken for 0.
    struct Barra : BarraCopia {
        int mn = -1, mx = -1, v = -1, passos = 0;
        bool vis = false;
        void setMin(int x) override { mn = x; }
        void setMax(int x) override { mx = x; }
        int max() const override { return mx; }
        void setValue(int x) override { v = x; ++passos; }
        int value() const override { return v; }
        void setVisible(bool b) override { vis = b; }
    } barra;
    // One type serves both displays, the current value and the maximum; each object keeps only its
    // last text.
    struct Vista : VistaCopia {
        QString t;
        void setText(const QString& x) override { t = x; }
    } valor, maximo;
    cls2004Tabelas c;
    c.AdoOri = c.AdoDest = &cnDono();
    // The copier receives the addresses of local objects that the test owns. They are declared
    // before it, and so are destroyed after it.
    c.ObjBarra = &barra;
    c.ObjVerValor = &valor;
    c.ObjVerMax = &maximo;
    QString chave;
    ASSERT_TRUE(kvtest::feito(c.OperacaoTabela("ZOrigem", "ZDestino", 0, {}, chave)));
    // Four source rows give a maximum of 4 and a last value of 4, with the bar hidden again at the
    // end.
    EXPECT_EQ(barra.mx, 4);
    EXPECT_EQ(barra.v, 4);
    EXPECT_FALSE(barra.vis);
    EXPECT_EQ(valor.t, "4");
    EXPECT_EQ(maximo.t, "4");

    int perguntas = 0;
    // Answers yes to the second question only. The message below names record 2, so the copier
    // asks once per row and has to stop at the first yes: a third question would be answered no.
    c.Cancelar = [&] { return ++perguntas == 2; };
    const platform::Resultado r = c.OperacaoTabela("ZOrigem", "ZDestino", 2, {}, chave);
    EXPECT_EQ(r.tipo(), platform::Falha::Cancelada);
    EXPECT_TRUE(r.texto().contains("cancelada no registo 2")) << r.paraRegisto().toStdString();
    // The 4 rows are those of the first copy. The row appended before the cancellation was undone,
    // or there would be 5.
    EXPECT_EQ(cnDono().Scalar("SELECT COUNT(*) FROM ZDestino").toInt(), 4) << "a cancelled copy leaves nothing";
}

// A failure at any statement of a copy to the other engine leaves the destination table as it
// was (its old rows and columns).
TEST_P(TabelasCopiaTest, FailureAtAnyStatementLeavesTheOtherEngineUnchanged)
{
    if (kvtest::postgresSkipped()) GTEST_SKIP() << "PostgreSQL left out of this run";
    exec("CREATE TABLE ZOrigem (Id INTEGER, Nome VARCHAR(20), Valor NUMERIC(19,4))");
    exec("INSERT INTO ZOrigem VALUES (1, 'um', 1.5), (2, 'dois', 2.25), (3, 'três', 3)");
    auto alvo = base(outro(engine()));
    ASSERT_TRUE(alvo);
    db::Connection dest;
    ASSERT_TRUE(dest.Open(alvo->connectionStringDono()));
    cls2004Tabelas c;
    c.AdoOri = &cn();
    c.AdoDest = &dest;
    QString chave;
    // Puts the destination back to a table of the same name with another column and one row, so
    // that a lost structure shows as well as lost rows.
    const auto repor = [&] {
        dest.Exec("DROP TABLE IF EXISTS ZOrigem");
        dest.Exec("CREATE TABLE ZOrigem (Antiga INTEGER)");
        dest.Exec("INSERT INTO ZOrigem VALUES (7)");
    };
    repor();
    kvtest::CadaFalha f(dest);
    f.tabelas = {"ZOrigem"};
    f.so = &dest;
    f.repor = repor;
    f.todas = true;
    // The table has the same name on both sides, which is possible because the two connections
    // lead to different databases. Operation 0 has to replace the old one, so a failure midway
    // could lose it.
    f.escrita = [&] { return c.OperacaoTabela("ZOrigem", "ZOrigem", 0, {}, chave).ok(); };
    EXPECT_GT(f.corre(), 3);
    // Appending too.
    f.repor = [&] {
        // Appending needs the source's columns in the destination, so this starting table has all
        // three, and a row 7 that a failed append must leave alone.
        dest.Exec("DROP TABLE IF EXISTS ZOrigem");
        dest.Exec("CREATE TABLE ZOrigem (Id INTEGER, Nome VARCHAR(20), Valor NUMERIC(19,4))");
        dest.Exec("INSERT INTO ZOrigem VALUES (7, 'sete', 7)");
    };
    f.repor();
    f.escrita = [&] { return c.OperacaoTabela("ZOrigem", "ZOrigem", 2, {}, chave).ok(); };
    EXPECT_GT(f.corre(), 3);
}

// Operation 4: only columns of a number, sized text or date-and-time type on both sides; numbers
// to four decimals (NULL as 0), texts cut to the source's size with "'" as "´".
TEST_P(TabelasCopiaTest, InsertStatementsByDestinationType)
{
    exec("CREATE TABLE ZOrigem (Id INTEGER, Nome VARCHAR(6), Valor NUMERIC(19,4), Quando " + db::columnType(engine(), 6)
         + ", Nota TEXT, SoOrigem INTEGER)");
    // The doubled quote is a single apostrophe in the data. PostgreSQL rounds 12.34567 to 12.3457
    // on storing it in NUMERIC(19,4), while SQLite keeps the fifth decimal, so there the rounding
    // is left to the copy.
    exec("INSERT INTO ZOrigem VALUES (1, 'O''Neil', 12.34567, '2024-03-05 14:30:00', 'longa', 9)");
    exec("INSERT INTO ZOrigem VALUES (2, NULL, NULL, '2024-03-06 00:00:00', NULL, 9)");
    // The default of Nota shows how the column was treated: 'd' means the INSERT did not name it,
    // where a copied value would be 'longa'.
    exec("CREATE TABLE ZDestino (Id INTEGER, Nome VARCHAR(20), Valor NUMERIC(19,4), Quando " + db::columnType(engine(), 6)
         + ", Nota TEXT DEFAULT 'd')");
    cls2004Tabelas c;
    c.AdoOri = c.AdoDest = &cn();
    QString chave;
    ASSERT_TRUE(kvtest::feito(c.OperacaoTabela("ZOrigem", "ZDestino", 4, {}, chave)));
    EXPECT_EQ(c.NumRegistos, 2);
    db::Recordset rs = cn().Query("SELECT * FROM ZDestino ORDER BY Id");
    EXPECT_EQ(rs.Text("Nome"), QString::fromUtf8("O´Neil"));
    EXPECT_EQ(rs.Cur("Valor").toString(), "12.3457");
    EXPECT_EQ(rs.Date("Quando"), QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    EXPECT_EQ(rs.Text("Nota"), "d") << "a long text column is left to its default";
    rs.MoveNext();
    EXPECT_EQ(rs.Text("Nome"), "");
    EXPECT_EQ(rs.Cur("Valor").toString(), "0");

    if (engine() == db::Engine::SQLite) {
        // SQLite keeps a text longer than its declared size: it is cut to that size.
        exec("DELETE FROM ZDestino");
        // The destination has room for 20 characters, yet ABCDEFGHIJ arrives as ABCDEF: the
        // source's size of 6 decides the cut. PostgreSQL would refuse this UPDATE, hence the case
        // for SQLite alone.
        exec("UPDATE ZOrigem SET Nome = 'ABCDEFGHIJ' WHERE Id = 2");
        ASSERT_TRUE(kvtest::feito(c.OperacaoTabela("ZOrigem", "ZDestino", 4, "Id = 2", chave)));
        EXPECT_EQ(cn().Scalar("SELECT Nome FROM ZDestino").toString(), "ABCDEF");
        // Brings row 1 back, so that ZDestino again holds two rows and the count at the end is the
        // same on both engines.
        ASSERT_TRUE(kvtest::feito(c.OperacaoTabela("ZOrigem", "ZDestino", 4, "Id = 1", chave)));
    }
    // A NULL date fails the copy, which leaves nothing.
    exec("INSERT INTO ZOrigem VALUES (3, 'x', 1, NULL, NULL, 9)");
    // Operation 4 refuses a NULL date, whereas ConstruirValores writes 1900-01-01 for one.
    const platform::Resultado semData = c.OperacaoTabela("ZOrigem", "ZDestino", 4, {}, chave);
    EXPECT_EQ(semData.tipo(), platform::Falha::Recusada);
    EXPECT_TRUE(semData.texto().startsWith("FALHA COPIAR DADOS DE ZOrigem PARA ZDestino\rRegisto 3: ")) << semData.paraRegisto().toStdString();
    // The count goes back to 0 with the rows, although rows 1 and 2 were read before the third
    // failed; the 2 rows still in the table are from earlier copies.
    EXPECT_EQ(c.NumRegistos, 0);
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM ZDestino").toInt(), 2);
}

// Operation 3 on a listing table: INSERT per row without the key, then the long column copied
// by key; a source column the destination lacks is left out.
TEST_P(TabelasCopiaTest, ListingTableRowsThenLongColumnByKey)
{
    // SoOrigem belongs to the destination alone here, whatever its name says, so the imported rows
    // bring no value for it.
    exec("CREATE TABLE ZLst (NumListagem INTEGER, Nome VARCHAR(20), ConfListagem TEXT, SoOrigem INTEGER)");
    exec("CREATE TABLE Listagens (NumListagem INTEGER, Nome VARCHAR(20), ConfListagem TEXT)");
    exec("INSERT INTO Listagens VALUES (1, 'um', 'c1'), (2, 'D''Ávila', 'conf ''2'' ✓'), (3, 'três', 'c3')");
    // The filter leaves key 1 out, so this older row must keep its long text when the column is
    // copied by key.
    exec("INSERT INTO ZLst VALUES (1, 'velha', 'antiga', 0)");
    cls2004Tabelas c;
    c.AdoOri = c.AdoDest = &cn();
    QString chave;
    // The source is named in lower case. Neither engine tells it from Listagens, and its long
    // column must still be copied by key.
    ASSERT_TRUE(kvtest::feito(c.OperacaoTabela("listagens", "ZLst", 3, "NumListagem >= 2", chave)));
    db::Recordset rs = cn().Query("SELECT * FROM ZLst ORDER BY NumListagem");
    ASSERT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs.Text("ConfListagem"), "antiga");
    rs.MoveNext();
    // Nome goes through the INSERT text, where the apostrophe becomes "´". The long column takes
    // the second route, by key, and keeps its own apostrophes.
    EXPECT_EQ(rs.Text("Nome"), QString::fromUtf8("D´Ávila"));
    EXPECT_EQ(rs.Text("ConfListagem"), QString::fromUtf8("conf '2' ✓")) << "the long column arrives unchanged";
    rs.MoveNext();
    EXPECT_EQ(rs.Text("ConfListagem"), QString::fromUtf8("c3"));

    // A key left out lets the destination have no value there; every column left out fails.
    exec("CREATE TABLE ZNada (Outra INTEGER)");
    const platform::Resultado r = c.OperacaoTabela("ZLst", "ZNada", 3, {}, chave);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.texto().startsWith("FALHA COPIAR DADOS DE ZLst PARA ZNada\r")) << r.paraRegisto().toStdString();
}

// Checks the VALUES text that ConstruirValores builds from the recordset's current row; MoveNext
// is what brings the second row into it.
TEST_P(TabelasCopiaTest, ValueLiterals)
{
    exec("CREATE TABLE ZLit (N NUMERIC(19,4), T VARCHAR(20), D " + db::columnType(engine(), 6) + ", B BOOLEAN)");
    // PostgreSQL does not accept an integer for a BOOLEAN column, and SQLite stores booleans as
    // numbers. Both must still come out as 1 in the text.
    exec("INSERT INTO ZLit VALUES (12.5, 'O''Neil', '2024-03-05 14:30:00', " + QString(engine() == db::Engine::SQLite ? "1" : "true") + ")");
    exec("INSERT INTO ZLit VALUES (NULL, NULL, NULL, NULL)");
    cls2004Tabelas c;
    const auto colunas = cls2004Tabelas::ColunasTabela(cn(), "ZLit");
    db::Recordset rs = cn().Query("SELECT * FROM ZLit");
    EXPECT_EQ(kvtest::valor(c.ConstruirValores(rs, colunas)), QString::fromUtf8(" VALUES ( 12.5, 'O´Neil', '2024-03-05 14:30:00', 1 ) "));
    rs.MoveNext();
    // A NULL is written as a value of its column's kind: 0 for the number, '' for the text, the
    // first day of 1900 for the date and 0 for the boolean.
    EXPECT_EQ(kvtest::valor(c.ConstruirValores(rs, colunas)), " VALUES ( 0, '', '1900-01-01 00:00:00', 0 ) ");
}

// TEST_P cases run only once they are instantiated for a set of parameters, here the engines. The
// cases further down belong to the same suite and are included.
KV_ON_BOTH_ENGINES(TabelasCopiaTest);

namespace {

// A saved batch: a database file of its own with the given tables and rows.
void criaLote(const QString& ficheiro, const QStringList& sql)
{
    db::Connection c;
    // Has to be set before Open, because the file does not exist yet. A batch is an SQLite file
    // whichever engine the test runs on, and the local connection ends with the function, before
    // the import opens the file.
    c.CriaFicheiro = true;
    ASSERT_TRUE(c.Open("Provider=SQLite;Data Source=" + ficheiro)) << c.lastError().toStdString();
    for (const QString& s : sql) ASSERT_GE(c.Execute(s), 0) << s.toStdString() << c.lastError().toStdString();
}

} // namespace

// Operation 5: each source row one unit; a batch already held, or missing, sends its
// LOTE_GUARDADO row to the error table with the reason; good rows are marked at the source.
TEST_P(TabelasCopiaTest, SavedBatchesImportedMarkedOrRecordedAsFailed)
{
    auto alvo = base(engine());
    ASSERT_TRUE(alvo);
    db::Connection dest;
    ASSERT_TRUE(dest.Open(alvo->connectionStringDono()));
    const QString pasta = folder();
    // The destination has no msysObjectos table and still the batch is accepted, so that table is
    // passed over; an ordinary table the destination lacks makes the batch fail, as the next test
    // shows.
    criaLote(pasta + "/A123.db", {"CREATE TABLE Artigos (Id INTEGER, Nome VARCHAR(20))", "INSERT INTO Artigos VALUES (1, 'Açúcar'), (2, 'Sal')",
                                  "CREATE TABLE msysObjectos (x INTEGER)"});
    criaLote(pasta + "/B7.db", {"CREATE TABLE Artigos (Id INTEGER, Nome VARCHAR(20))", "INSERT INTO Artigos VALUES (9, 'nove')"});
    exec("CREATE TABLE LOTE_GUARDADO (Id INTEGER, Nome VARCHAR(20), CAMINHO_GUARDADO VARCHAR(200), CtrImpDV INTEGER)");
    // One row for each case: no batch path, a batch that can be brought, one already held, and a
    // path with no file behind it.
    exec("INSERT INTO LOTE_GUARDADO VALUES (1, 'sem lote', '', 0), (2, 'a', '" + pasta + "/A123.db', 0), (3, 'b', '" + pasta
         + "/B7.db', 0), (4, 'c', '" + pasta + "/C1.db', 0)");
    // Lote_Guardado here is the destination's record of batches held: file B7.db is found in it as
    // Modelo 'B' and Id_Lote 7. Unquoted, its name equals that of the source's LOTE_GUARDADO, so
    // the two need separate databases.
    for (const char* s : {"CREATE TABLE ZLotes (Id INTEGER, Nome VARCHAR(20), CAMINHO_GUARDADO VARCHAR(200), CtrImpDV INTEGER)",
                          "CREATE TABLE Lote_guardado_Erro (Id INTEGER, Nome VARCHAR(20), CAMINHO_GUARDADO VARCHAR(200), CtrImpDV INTEGER,"
                          " ERRO VARCHAR(200), ControloUser VARCHAR(20), ControloData VARCHAR(10))",
                          "CREATE TABLE Lote_Guardado (Modelo VARCHAR(1), Id_Lote INTEGER, Local VARCHAR(20))",
                          "INSERT INTO Lote_Guardado VALUES ('B', 7, 'x')", "CREATE TABLE Artigos (Id INTEGER, Nome VARCHAR(20))"})
        ASSERT_GE(dest.Execute(s), 0) << s << dest.lastError().toStdString();
    cls2004Tabelas c;
    c.AdoOri = &cn();
    c.AdoDest = &dest;
    QString chave;
    // The operation succeeds as a whole although two of its four rows fail: those failures are
    // told in the error table, not in the result.
    ASSERT_TRUE(kvtest::feito(c.OperacaoTabela("LOTE_GUARDADO", "ZLotes", 5, {}, chave)));
    // Rows 1 and 2 arrive. The first has an empty path, so there is no batch to bring and the row
    // is copied by itself.
    EXPECT_EQ(dest.Scalar("SELECT COUNT(*) FROM ZLotes").toInt(), 2);
    EXPECT_EQ(dest.Scalar("SELECT Nome FROM Artigos WHERE Id = 1").toString(), QString::fromUtf8("Açúcar"));
    EXPECT_EQ(dest.Scalar("SELECT COUNT(*) FROM Artigos").toInt(), 2) << "the batch already held is not copied again";
    EXPECT_EQ(dest.Scalar("SELECT ERRO FROM Lote_guardado_Erro WHERE Id = 3").toString(), QString::fromUtf8("LOTE B7 JÁ FOI IMPORTADO"));
    EXPECT_EQ(dest.Scalar("SELECT ERRO FROM Lote_guardado_Erro WHERE Id = 4").toString(), "LOTE NÃO ENCONTRADO " + pasta + "/C1.db");
    EXPECT_EQ(dest.Scalar("SELECT ControloData FROM Lote_guardado_Erro WHERE Id = 4").toString(), QDate::currentDate().toString("yyyy-MM-dd"));
    // A sum of 2 over the two rows means that each was marked with 1; the failed rows below keep
    // their 0.
    EXPECT_EQ(cn().Scalar("SELECT SUM(CtrImpDV) FROM LOTE_GUARDADO WHERE Id IN (1, 2)").toInt(), 2);
    EXPECT_EQ(cn().Scalar("SELECT SUM(CtrImpDV) FROM LOTE_GUARDADO WHERE Id IN (3, 4)").toInt(), 0);
}

// A batch that cannot be brought whole is not brought at all: a table of it the destination
// lacks, or the question whether it was brought before left unanswered, takes its earlier
// tables back and sends the row to the error table with the reason.
TEST_P(TabelasCopiaTest, ASavedBatchComesWholeOrNotAtAll)
{
    auto alvo = base(engine());
    ASSERT_TRUE(alvo);
    db::Connection dest;
    ASSERT_TRUE(dest.Open(alvo->connectionStringDono()));
    const QString pasta = folder();
    criaLote(pasta + "/A1.db", {"CREATE TABLE Artigos (Id INTEGER, Nome VARCHAR(20))", "INSERT INTO Artigos VALUES (1, 'um'), (2, 'dois')"});
    // Artigos comes before Falta both by creation and by name, so one table has been copied when
    // the missing one is met. In the other order nothing would need undoing.
    criaLote(pasta + "/A2.db", {"CREATE TABLE Artigos (Id INTEGER, Nome VARCHAR(20))", "INSERT INTO Artigos VALUES (3, 'três')",
                                "CREATE TABLE Falta (Id INTEGER)", "INSERT INTO Falta VALUES (1)"});
    exec("CREATE TABLE LOTE_GUARDADO (Id INTEGER, CAMINHO_GUARDADO VARCHAR(200), CtrImpDV INTEGER)");
    for (const char* s : {"CREATE TABLE ZLotes (Id INTEGER, CAMINHO_GUARDADO VARCHAR(200), CtrImpDV INTEGER)",
                          "CREATE TABLE Lote_guardado_Erro (Id INTEGER, CAMINHO_GUARDADO VARCHAR(200), CtrImpDV INTEGER,"
                          " ERRO VARCHAR(400), ControloUser VARCHAR(20), ControloData VARCHAR(10))",
                          "CREATE TABLE Lote_Guardado (Modelo VARCHAR(1), Id_Lote INTEGER, Local VARCHAR(20))",
                          "CREATE TABLE Artigos (Id INTEGER, Nome VARCHAR(20))"})
        ASSERT_GE(dest.Execute(s), 0) << s << dest.lastError().toStdString();
    cls2004Tabelas c;
    c.AdoOri = &cn();
    c.AdoDest = &dest;
    QString chave;

    exec("INSERT INTO LOTE_GUARDADO VALUES (2, '" + pasta + "/A2.db', 0)");
    ASSERT_TRUE(kvtest::feito(c.OperacaoTabela("LOTE_GUARDADO", "ZLotes", 5, {}, chave)));
    EXPECT_EQ(dest.Scalar("SELECT COUNT(*) FROM Artigos").toInt(), 0) << "the batch's first table went back with the second";
    EXPECT_EQ(dest.Scalar("SELECT ERRO FROM Lote_guardado_Erro WHERE Id = 2").toString(), "FALHA PESQUISA TABELA Falta\rA tabela Falta não existe");

    // Removes the first case's row, so that the next import handles batch A1 alone.
    exec("DELETE FROM LOTE_GUARDADO");
    exec("INSERT INTO LOTE_GUARDADO VALUES (1, '" + pasta + "/A1.db', 0)");
    // Fails only the destination's query that asks whether the batch is already held. Nothing is
    // wrong with A1 itself, so any row of it in Artigos would mean the lack of an answer was taken
    // for a no.
    db::FaultInjection::failMatching("FROM Lote_Guardado WHERE Modelo", &dest);
    const platform::Resultado r = c.OperacaoTabela("LOTE_GUARDADO", "ZLotes", 5, {}, chave);
    // Read before clear(), and cleared before the assertions: an ASSERT leaves the test at once
    // and would otherwise leave the fault set, and the checks below query the same connection.
    const bool falhou = db::FaultInjection::fired();
    db::FaultInjection::clear();
    ASSERT_TRUE(falhou);
    ASSERT_TRUE(kvtest::feito(r));
    EXPECT_EQ(dest.Scalar("SELECT COUNT(*) FROM Artigos").toInt(), 0) << "not brought on a question never answered";
    EXPECT_EQ(dest.Scalar("SELECT COUNT(*) FROM ZLotes").toInt(), 0);
    EXPECT_TRUE(dest.Scalar("SELECT ERRO FROM Lote_guardado_Erro WHERE Id = 1").toString().startsWith("LOTE A1: "));
    EXPECT_EQ(cn().Scalar("SELECT CtrImpDV FROM LOTE_GUARDADO WHERE Id = 1").toInt(), 0);
    EXPECT_EQ(dest.TransactionLevel(), 0);
}

// The long columns a listing table's import copies again at the end go all or none: a
// failure at the second leaves the first as the rows brought it.
TEST_P(TabelasCopiaTest, ListingLongColumnsAfterAnImportGoAllOrNone)
{
    exec("CREATE TABLE Listagens (NumListagem INTEGER, Nome VARCHAR(20), ConfListagem TEXT)");
    exec("INSERT INTO Listagens VALUES (1, 'um', 'a''1'), (2, 'dois', 'b''2')");
    exec("CREATE TABLE ZLst (NumListagem INTEGER, Nome VARCHAR(20), ConfListagem TEXT)");
    cls2004Tabelas c;
    c.AdoOri = c.AdoDest = &cn();
    QString chave;
    // Reads the long column anew at each call, in key order, so the same check serves after the
    // complete run and after the failed one.
    const auto confs = [&] {
        QStringList l;
        for (db::Recordset rs = cn().Query("SELECT ConfListagem FROM ZLst ORDER BY NumListagem"); !rs.Eof(); rs.MoveNext()) l << rs.Text(0);
        return l;
    };
    const QString actualiza = QStringLiteral("^UPDATE ZLst SET ConfListagem");
    db::FaultInjection::failMatching(QStringLiteral("^(?!)"), &cn()); // counts, never fires
    ASSERT_TRUE(kvtest::feito(c.OperacaoTabela("Listagens", "ZLst", 5, {}, chave)));
    const QStringList vistos = db::FaultInjection::seen();
    db::FaultInjection::clear();
    // Plain apostrophes show that the final copy by key replaced the texts the rows had brought,
    // which carry "´".
    EXPECT_EQ(confs(), (QStringList{"a'1", "b'2"}));
    int segunda = 0;
    // Finds the second UPDATE of the long column among the statements of the complete run. failNth
    // counts from 1 and the list from 0, hence i + 1: updates at positions 5 and 6 would give 7.
    for (int i = 0, n = 0; i < vistos.size() && !segunda; ++i)
        if (QRegularExpression(actualiza).match(vistos[i]).hasMatch() && ++n == 2) segunda = i + 1;
    ASSERT_GT(segunda, 0);

    // The table is emptied so that the second run starts as the first did and sends the same
    // statements; otherwise the number found above could point at another one.
    exec("DELETE FROM ZLst");
    db::FaultInjection::failNth(segunda, &cn());
    EXPECT_FALSE(c.OperacaoTabela("Listagens", "ZLst", 5, {}, chave));
    const bool falhou = db::FaultInjection::fired();
    db::FaultInjection::clear();
    ASSERT_TRUE(falhou);
    // The imported rows stay, both with "´". The first row's UPDATE had succeeded, so its "´"
    // shows that it was undone with the second.
    EXPECT_EQ(confs(), (QStringList{QString::fromUtf8("a´1"), QString::fromUtf8("b´2")}));
    EXPECT_EQ(cn().TransactionLevel(), 0);
}

// A copy never goes round a signed document: its table is not dropped and made anew, and a
// line copied into it is refused naming the document, the copy undone whole.
TEST_P(TabelasCopiaTest, ASignedDocumentIsNeitherReplacedNorGivenLines)
{
    createCompanyDatabase();
    const qint64 id = kvtest::documentoAssinado(engine() == db::Engine::PostgreSQL ? cnDono() : cn());
    ASSERT_GT(id, 0);
    exec(QStringLiteral("CREATE TABLE ZLinhas (IdDocumento INTEGER, IdProduto INTEGER, LiquidoLinhaDoc INTEGER)"));
    // QString::arg replaces both occurrences of %1, so the two lines belong to the same signed
    // document.
    exec(QStringLiteral("INSERT INTO ZLinhas VALUES (%1, 8, 1), (%1, 9, 1)").arg(id));
    // Taken before any attempt and compared once after all of them, so a change made by any of the
    // three operations shows.
    const QString antes = kvtest::CadaFalha::retrato(cn(), QStringLiteral("LinhaDocumento"));
    cls2004Tabelas c;
    c.AdoOri = c.AdoDest = &cn();
    QString chave;
    const platform::Resultado substituir = c.OperacaoTabela("ZLinhas", "LinhaDocumento", 0, {}, chave);
    EXPECT_EQ(substituir.tipo(), platform::Falha::Recusada);
    EXPECT_TRUE(substituir.texto().endsWith(QStringLiteral("A tabela LinhaDocumento tem documentos assinados: não pode ser apagada nem substituída.")))
        << substituir.paraRegisto().toStdString();
    // The two codes reach the table by different ways, a plain append and an INSERT with converted
    // values, and both must be stopped at the first line. SCOPED_TRACE names the code in a failure
    // message.
    for (int operacao : {2, 4}) {
        SCOPED_TRACE(operacao);
        const platform::Resultado r = c.OperacaoTabela("ZLinhas", "LinhaDocumento", operacao, {}, chave);
        EXPECT_EQ(r.tipo(), platform::Falha::Recusada) << "the guard's no, not the engine's failure";
        EXPECT_TRUE(r.texto().contains(QStringLiteral("Registo 1")) && r.texto().contains(QStringLiteral("Documento FT A/1 assinado: as linhas")))
            << r.paraRegisto().toStdString();
    }
    EXPECT_EQ(kvtest::CadaFalha::retrato(cn(), QStringLiteral("LinhaDocumento")), antes);
    EXPECT_EQ(cn().TransactionLevel(), 0);
}
