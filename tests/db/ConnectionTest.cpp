#include "db/Recordset.h"
#include "db/Schema.h"
#include "db/cls2004MotorSQL.h"
#include "support/DbTest.h"

#include <functional>
#include <vector>

using kvtest::DbTest;

class ConnectionTest : public DbTest {};

TEST_P(ConnectionTest, ExecuteCountsRowsAndRecordsetReadsText)
{
    exec("CREATE TABLE T (Id INTEGER, Nome " + db::columnType(engine(), 2, 20) + ", Valor " + db::columnType(engine(), 1) + ")");
    EXPECT_EQ(cn().Execute("INSERT INTO T VALUES (1, 'abc', 12.5)"), 1);
    EXPECT_EQ(cn().Execute("INSERT INTO T VALUES (2, NULL, NULL)"), 1);
    EXPECT_EQ(cn().Execute("UPDATE T SET Id = Id"), 2);
    auto rs = cn().OpenRecordset("SELECT Id, Nome, Valor FROM T ORDER BY Id");
    ASSERT_TRUE(rs.ok());
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Text("NOME"), "abc");
    EXPECT_EQ(rs.Text("valor"), "12.5");
    EXPECT_EQ(rs.Cur("Valor"), Currency::fromRaw(125000));
    rs.MoveNext();
    EXPECT_EQ(rs.Text("Nome"), "");
    EXPECT_TRUE(rs.IsNull("Valor"));
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
}

// Asking a result for a column it does not have is an error naming the column, whatever the
// reader and the row (an empty text or a zero hid misspelt names and queries that lost a column).
TEST_P(ConnectionTest, AColumnTheResultDoesNotHaveIsAnErrorNamingIt)
{
    exec("CREATE TABLE T (Id INTEGER)");
    exec("INSERT INTO T VALUES (1)");
    db::Recordset rs = cn().OpenRecordset("SELECT Id FROM T");
    ASSERT_TRUE(rs.ok());
    const std::vector<std::function<void()>> leitores = {
        [&] { rs.Value("Nome"); }, [&] { rs.Text("Nome"); }, [&] { rs.Long("Nome"); }, [&] { rs.Dbl("Nome"); },
        [&] { rs.Cur("Nome"); },   [&] { rs.Bool("Nome"); }, [&] { rs.Date("Nome"); }, [&] { rs.IsNull("Nome"); }};
    for (int linha = 0; linha < 2; ++linha) { // on the row, and past the last one
        for (const auto& le : leitores) {
            try {
                le();
                ADD_FAILURE() << "no error for an absent column";
            } catch (const db::DbError& e) {
                EXPECT_TRUE(e.description().contains("Nome")) << e.description().toStdString();
            }
        }
        rs.MoveNext();
    }
    EXPECT_FALSE(rs.HasField("Nome"));
    rs.MoveFirst();
    EXPECT_EQ(rs.Long("ID"), 1);
}

TEST_P(ConnectionTest, TextEqualityIgnoresCase)
{
    exec("CREATE TABLE T (Nome " + db::columnType(engine(), 2, 20) + ")");
    exec("INSERT INTO T VALUES ('Café')");
    EXPECT_EQ(cn().Execute("UPDATE T SET Nome = Nome WHERE Nome = 'CAFé'"), 1);
    EXPECT_EQ(cn().Execute("UPDATE T SET Nome = Nome WHERE Nome LIKE 'caf%'"), 1);
}

TEST_P(ConnectionTest, RollbackUndoesAndBadSqlFails)
{
    exec("CREATE TABLE T (Id INTEGER)");
    {
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok());
        exec("INSERT INTO T VALUES (1)");
        ASSERT_TRUE(t.Rollback());
    }
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM T").toInt(), 0);
    EXPECT_EQ(cn().Execute("INSERT INTO Nada VALUES (1)"), -1);
    EXPECT_FALSE(cn().lastError().isEmpty());
    EXPECT_THROW(cn().Exec("SELEC 1"), db::DbError);
}

// Statements with values are prepared once per connection; a table changed meanwhile by
// another connection (an upgrade on another sale point) does not break them.
TEST_P(ConnectionTest, PreparedStatementsSurviveAChangeOfTheirTable)
{
    exec("CREATE TABLE T (Id INTEGER, Nome " + db::columnType(engine(), 2, 20) + ")");
    exec("INSERT INTO T VALUES (1, 'a')");
    EXPECT_EQ(cn().OpenRecordset("SELECT * FROM T WHERE Id = ?", {1}).FieldCount(), 2);
    db::Connection outra(connectionStringDono());
    ASSERT_GE(outra.Execute("ALTER TABLE T ADD COLUMN Extra INTEGER"), 0) << outra.lastError().toStdString();
    const db::Recordset rs = cn().OpenRecordset("SELECT * FROM T WHERE Id = ?", {1});
    ASSERT_TRUE(rs.ok()) << rs.error().toStdString();
    EXPECT_EQ(rs.FieldCount(), 3);
    // Inside a transaction too, for a statement that ran before outside one.
    ASSERT_GE(outra.Execute("ALTER TABLE T ADD COLUMN Mais INTEGER"), 0) << outra.lastError().toStdString();
    {
        db::Transaccao t(cn());
        const db::Recordset dentro = cn().OpenRecordset("SELECT * FROM T WHERE Id = ?", {1});
        ASSERT_TRUE(dentro.ok()) << dentro.error().toStdString();
        EXPECT_EQ(dentro.FieldCount(), 4);
        EXPECT_EQ(cn().Execute("UPDATE T SET Nome = ? WHERE Id = ?", {"b", 1}), 1);
        ASSERT_TRUE(t.Commit());
    }
    EXPECT_EQ(cn().Scalar("SELECT Nome FROM T WHERE Id = ?", {1}).toString(), QStringLiteral("b"));
    // An identity comes back with its insert.
    exec("CREATE TABLE I (IdI " + db::columnType(engine(), 0) + ", Nome " + db::columnType(engine(), 2, 20) + ")");
    EXPECT_EQ(cn().InsertIdentity("I", "IdI", {{"Nome", "x"}}), 1);
    EXPECT_EQ(cn().InsertIdentity("I", "IdI", {{"Nome", "y"}}), 2);
    EXPECT_EQ(cn().LastIdentity("I", "IdI"), 2);
}


// A result read in pages: growing pages in the query's order, one empty page naming the
// fields of a result without rows, a stop when asked (the connection usable after it), a
// failed query never handing a page; on PostgreSQL never inside the caller's transaction.
TEST_P(ConnectionTest, APagedReadHandsGrowingPagesInOrderAndStopsWhenAsked)
{
    exec("CREATE TABLE T (Id INTEGER, Nome " + db::columnType(engine(), 2, 20) + ")");
    for (int i = 1; i <= 8; ++i) ASSERT_EQ(cn().Execute("INSERT INTO T VALUES (?, 'n')", {i}), 1);
    struct Caso {
        const char* sql;
        int parar; // pages taken before answering false (0: never)
        std::vector<int> paginas;
    };
    for (const Caso& c : {Caso{"SELECT Id, Nome FROM T ORDER BY Id", 0, {2, 5, 1}}, Caso{"SELECT Id, Nome FROM T WHERE Id <= 7 ORDER BY Id", 0, {2, 5}},
                          Caso{"SELECT Id, Nome FROM T WHERE Id > 8", 0, {0}}, Caso{"SELECT Id, Nome FROM T ORDER BY Id", 1, {2}}}) {
        std::vector<int> paginas;
        int seguinte = 1;
        const bool ok = cn().LePaginas(c.sql, 2, 5, [&](db::Recordset&& p) {
            EXPECT_TRUE(p.ok());
            EXPECT_EQ(p.FieldCount(), 2);
            EXPECT_EQ(p.FieldName(1).toLower(), "nome");
            paginas.push_back(p.RecordCount());
            for (p.MoveFirst(); !p.Eof(); p.MoveNext()) EXPECT_EQ(p.Long("Id"), seguinte++);
            return int(paginas.size()) != c.parar;
        });
        EXPECT_TRUE(ok) << c.sql << ": " << cn().lastError().toStdString();
        EXPECT_EQ(paginas, c.paginas) << c.sql;
        EXPECT_EQ(cn().Execute("UPDATE T SET Nome = 'm' WHERE Id = 1"), 1) << c.sql << ": " << cn().lastError().toStdString();
    }
    int chamadas = 0;
    EXPECT_FALSE(cn().LePaginas("SELECT Nada FROM T", 2, 5, [&](db::Recordset&&) { return ++chamadas > 0; }));
    EXPECT_FALSE(cn().lastError().isEmpty());
    EXPECT_EQ(chamadas, 0);
    if (engine() == db::Engine::PostgreSQL) {
        // Inside the caller's unit: its rows, the one it wrote included, twice over (the first
        // read's cursor closed), and the unit left whole.
        db::Transaccao t(cn());
        exec("INSERT INTO T VALUES (9, 'n')");
        for (int vez = 0; vez < 2; ++vez) {
            int linhas = 0;
            EXPECT_TRUE(cn().LePaginas("SELECT Id FROM T", 2, 5, [&](db::Recordset&& p) { return (linhas += p.RecordCount()) > 0; }))
                << cn().lastError().toStdString();
            EXPECT_EQ(linhas, 9);
        }
        EXPECT_TRUE(t.Commit());
        EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM T").toInt(), 9);
    }
}


// Rows read whole and rows read by pages are made by different loops: each value must come
// out of both as the same kind, and on SQLite as the kind of its storage class.
TEST_P(ConnectionTest, AValueReadsAsTheSameKindWholeOrByPages)
{
    const bool lite = engine() == db::Engine::SQLite;
    const QString sql = QStringLiteral("SELECT 7 AS I, 2.5 AS R, 'ação' AS T, NULL AS N") + (lite ? QStringLiteral(", X'00FF' AS B") : QString());
    db::Recordset inteiro = cn().OpenRecordset(sql);
    ASSERT_TRUE(inteiro.ok()) << inteiro.error().toStdString();
    std::vector<QVariant> paginado;
    ASSERT_TRUE(cn().LePaginas(sql, 1, 1, [&](db::Recordset&& p) {
        for (p.MoveFirst(); !p.Eof(); p.MoveNext())
            for (int i = 0; i < p.FieldCount(); ++i) paginado.push_back(p.Value(i));
        return true;
    }));
    inteiro.MoveFirst();
    ASSERT_EQ(paginado.size(), size_t(inteiro.FieldCount()));
    for (int i = 0; i < inteiro.FieldCount(); ++i) {
        EXPECT_EQ(paginado[size_t(i)].metaType(), inteiro.Value(i).metaType()) << i;
        EXPECT_EQ(paginado[size_t(i)].isNull(), inteiro.Value(i).isNull()) << i;
        EXPECT_EQ(paginado[size_t(i)], inteiro.Value(i)) << i;
    }
    if (!lite) return;
    const std::vector<QVariant> esperado = {QVariant(qlonglong(7)), QVariant(2.5), QVariant(QStringLiteral("ação")),
                                            QVariant(QMetaType::fromType<QString>()), QVariant(QByteArray("\x00\xff", 2))};
    for (size_t i = 0; i < esperado.size(); ++i) {
        EXPECT_EQ(inteiro.Value(int(i)).metaType(), esperado[i].metaType()) << i;
        EXPECT_EQ(inteiro.Value(int(i)).isNull(), esperado[i].isNull()) << i;
        EXPECT_EQ(inteiro.Value(int(i)), esperado[i]) << i;
    }
}

TEST(ConnectionPostgres, WrongPasswordFailsWithoutShowingIt)
{
    KV_POSTGRES_ADMIN(admin);
    QString cs = admin;
    cs.replace(QStringLiteral("PWD=") + db::parseConnectionString(admin).password, QStringLiteral("PWD=Errada#123"));
    db::Connection cn;
    EXPECT_FALSE(cn.Open(cs));
    EXPECT_FALSE(cn.lastError().isEmpty());
    EXPECT_FALSE(cn.lastError().contains(QStringLiteral("Errada#123")));
}

// Another program (a restore on another sale point) makes a table and its text type anew
// while this connection keeps statements prepared on the old ones. Outside a transaction the
// next statement still works, run once; inside one the unit fails and is rolled back whole,
// and the next unit works. SQLite prepares again by itself: every unit works there.
TEST_P(ConnectionTest, KeptStatementsWorkAfterAnotherProgramMadeTheirTableAndTypeAnew)
{
    const QString tabela = "CREATE TABLE T (Id INTEGER, Nome " + db::columnType(engine(), 2, 20) + ")";
    exec(tabela);
    const QString insere = "INSERT INTO T (Id, Nome) VALUES (?, ?)", muda = "UPDATE T SET Nome = ? WHERE Id = ?",
                  le = "SELECT Nome FROM T WHERE Id = ?";
    const auto prepara = [&] {
        ASSERT_EQ(cn().Execute(insere, {1, "a"}), 1) << cn().lastError().toStdString();
        ASSERT_EQ(cn().Execute(muda, {"b", 1}), 1) << cn().lastError().toStdString();
        ASSERT_EQ(cn().Scalar(le, {1}).toString(), "b") << cn().lastError().toStdString();
    };
    db::Connection outra(connectionStringDono());
    const auto refaz = [&] {
        ASSERT_GE(outra.Execute("DROP TABLE T"), 0) << outra.lastError().toStdString();
        if (engine() == db::Engine::PostgreSQL) {
            ASSERT_GE(outra.Execute("DROP DOMAIN kv_text20"), 0) << outra.lastError().toStdString();
            ASSERT_TRUE(db::ensureTextType(outra, 20));
        }
        ASSERT_GE(outra.Execute(tabela), 0) << outra.lastError().toStdString();
    };
    prepara();
    refaz();
    prepara(); // each statement on the new table, once
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM T").toInt(), 1);

    refaz();
    {
        db::Transaccao t(cn());
        ASSERT_TRUE(t.ok());
        const bool escreveu = cn().Execute("INSERT INTO T (Id, Nome) VALUES (9, 'z')") == 1 && cn().Execute(insere, {1, "a"}) == 1;
        if (engine() == db::Engine::PostgreSQL) {
            EXPECT_FALSE(escreveu);
            EXPECT_TRUE(cn().lastError().startsWith("A base de dados foi restaurada ou mudada noutro posto: repita a operação. [")
                        && cn().lastError().contains("XX000"))
                << cn().lastError().toStdString();
            EXPECT_FALSE(t.Commit());
        } else {
            EXPECT_TRUE(escreveu) << cn().lastError().toStdString();
            EXPECT_TRUE(t.Rollback());
        }
    }
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM T").toInt(), 0) << "the unit is rolled back whole";
    {
        db::Transaccao t(cn());
        ASSERT_EQ(cn().Execute(insere, {1, "a"}), 1) << cn().lastError().toStdString();
        ASSERT_EQ(cn().Execute(muda, {"c", 1}), 1) << cn().lastError().toStdString();
        EXPECT_EQ(cn().Scalar(le, {1}).toString(), "c") << cn().lastError().toStdString();
        ASSERT_TRUE(t.Commit()) << cn().lastError().toStdString();
    }
    EXPECT_EQ(cn().Scalar(le, {1}).toString(), "c");
}

// Each kind of bound value is stored as the text the program always stored it as, whichever
// engine: dates "yyyy-MM-dd" (four digits of year), a date with a time at midnight as its date,
// booleans 1 / 0, amounts as their exact decimals, texts whole with their accents.
TEST_P(ConnectionTest, BoundValuesAreStoredAsTheirTexts)
{
    exec("CREATE TABLE V (Id INTEGER, Texto " + db::columnType(engine(), 2, 40) + ")");
    const struct {
        QVariant valor;
        const char* texto;
    } casos[] = {
        {QDate(2024, 3, 7), "2024-03-07"},
        {QDate(987, 1, 2), "0987-01-02"},
        {QDateTime(QDate(2024, 3, 7), QTime(0, 0)), "2024-03-07"},
        {QDateTime(QDate(2024, 12, 31), QTime(21, 5, 9, 250)), "2024-12-31 21:05:09"},
        {true, "1"},
        {QVariant::fromValue(Currency(25)), "25"},
        {QVariant::fromValue(Currency::fromRaw(125000)), "12.5"},
        {QVariant::fromValue(Currency::fromRaw(-1)), "-0.0001"},
        {QStringLiteral("Café à mesa"), "Café à mesa"},
        {qlonglong(-1234567890123), "-1234567890123"},
    };
    int id = 0;
    for (const auto& c : casos) {
        ASSERT_EQ(cn().Execute("INSERT INTO V (Id, Texto) VALUES (?, ?)", {++id, c.valor}), 1) << cn().lastError().toStdString();
        EXPECT_EQ(cn().Scalar("SELECT Texto FROM V WHERE Id = ?", {id}).toString(), QString::fromUtf8(c.texto)) << c.texto;
    }
    for (const QVariant& nulo : {QVariant(QDate()), QVariant(QDateTime()), QVariant(QString())}) {
        ASSERT_EQ(cn().Execute("INSERT INTO V (Id, Texto) VALUES (?, ?)", {++id, nulo}), 1) << cn().lastError().toStdString();
        EXPECT_TRUE(cn().OpenRecordset("SELECT Texto FROM V WHERE Id = ?", {id}).IsNull("Texto")) << nulo.typeName();
    }
}

KV_ON_BOTH_ENGINES(ConnectionTest);
