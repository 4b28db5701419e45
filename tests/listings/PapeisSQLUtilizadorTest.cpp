// User SQL runs on a login of its run's own, whoever is logged in (a sale point or the owner):
// a template's field, a listing's query and a script each as its kind may, never with more
// rights; what they try (settings turned off, large objects, the operators' functions and
// hashes, another role, a document's state, a library's pointers) is refused or dies with the
// run; nothing a sale point's login left in the shared work schema of older versions stops
// the owner's upgrade or start.
#include "config/ConfigBase.h"
#include "db/ConnectionString.h"
#include "db/Direitos.h"
#include "db/LigacaoUtilizador.h"
#include "db/Recordset.h"
#include "db/SQLUtilizador.h"
#include "db/UpgradeSteps.h"
#include "posting/cls06Regra.h"
#include "print/ConsultaModelo.h"
#include "support/DbTest.h"
#include "support/Feito.h"
#include "support/DocumentoAssinado.h"
#include "support/LeitorExterno.h"
#include "support/RecordingDialogs.h"
#include "support/TabelasTrabalho.h"
#include "users/cls2004UserFact.h"

namespace {

class PapeisSQLUtilizadorTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        createCompanyDatabase();
        // The rights of this database's own company (a copy of the run's template).
        QString erro;
        ASSERT_TRUE(kvtest::feito(db::aplicaDireitos(cnDono())));
        config::configBase().AdoConnection = connectionString();
        users::userFact().CODIGO = QStringLiteral("ADM");
        kvtest::dialogs().clear();
        exec("INSERT INTO Users (CodUsr, NomeUsr, PasswordUsr) VALUES ('SUPER', 'Supervisor', 'pbkdf2-sha256$1000$c2Fs$aGFzaA==')");
    }
    void TearDown() override
    {
        config::configBase().AdoConnection.clear();
        DbTest::TearDown();
    }
    db::PapeisEmpresa papeis() { return db::papeisEmpresa(db::parseConnectionString(connectionString()).database); }
    // What no user SQL may change: the operators' rows, the large objects, the run logins.
    QString retrato()
    {
        QString s = cnDono().Scalar(QStringLiteral("SELECT string_agg(CodUsr || ':' || COALESCE(PasswordUsr, '') || ':' || COALESCE(FalhasUsr, 0) || ':' "
                                                   "|| COALESCE(EsperaUsr, 0), ',' ORDER BY IdUsr) FROM Users"))
                        .toString();
        if (engine() == db::Engine::PostgreSQL)
            s += cnDono().Scalar(QStringLiteral("SELECT '|' || (SELECT COUNT(*) FROM pg_largeobject_metadata) || '|' || "
                                                "(SELECT COUNT(*) FROM pg_roles WHERE left(rolname, length(?)) = ?)"),
                                 {papeis().sql, papeis().sql})
                     .toString();
        return s;
    }
    bool listagem(db::Connection& till, const QString& comandos) { return kvtest::corridaListagem(till, comandos); }
    // A document type's rule of the save (place 3) on the till given, inside the sale's unit:
    // true when it passed; told, the rule's message.
    bool regra(db::Connection& till, const QString& sql, QString& mensagem)
    {
        kvtest::poeRegras(cn(), {sql});
        return kvtest::correRegras(till, 1, mensagem);
    }
};

// Who the run is, from a sale point's till and from the owner's: a login of the run's own,
// of the reading group for the features that only read and of the sale group for a script,
// never the owner nor a member of it, gone with the run.
TEST_P(PapeisSQLUtilizadorTest, EachRunHasALoginOfItsKindWhoeverIsLoggedIn)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite has no roles";
    const db::PapeisEmpresa p = papeis();
    const QString dono = db::parseConnectionString(connectionStringDono()).user;
    const QString antes = retrato();
    for (db::Connection* till : {&cn(), &cnDono()}) {
        SCOPED_TRACE(till == &cn() ? "sale point" : "owner");
        for (const auto modo : {db::LigacaoUtilizador::Leitura, db::LigacaoUtilizador::Escrita}) {
            db::LigacaoUtilizador l(*till, modo);
            ASSERT_TRUE(kvtest::feito(l.abertura()));
            const db::Recordset r = l.cn().OpenRecordset(
                QStringLiteral("SELECT current_user, pg_has_role(current_user, ?, 'MEMBER'), pg_has_role(current_user, ?, 'MEMBER'), "
                               "pg_has_role(current_user, ?, 'MEMBER'), has_table_privilege('familia', 'INSERT')"),
                {p.consulta, p.venda, dono});
            ASSERT_TRUE(r.ok()) << r.error().toStdString();
            EXPECT_TRUE(r.Text(0).startsWith(p.sql)) << r.Text(0).toStdString();
            EXPECT_EQ(r.Value(1).toBool(), modo == db::LigacaoUtilizador::Leitura);
            EXPECT_EQ(r.Value(2).toBool(), modo == db::LigacaoUtilizador::Escrita);
            EXPECT_FALSE(r.Value(3).toBool());
            EXPECT_EQ(r.Value(4).toBool(), modo == db::LigacaoUtilizador::Escrita);
            // Another role by a name no reading knows: refused by the server.
            EXPECT_FALSE(l.cn().OpenRecordset(QStringLiteral("SELECT U&\"set\\005fconfig\"('role', '%1', false)").arg(dono)).ok());
        }
    }
    EXPECT_EQ(retrato(), antes);
}

// A template's fields on a sale point's till and on the owner's: the showable tables read;
// the hashes, the operators' functions, another role refused; the read-only setting turned off
// through names no reading knows harms nothing (the role writes nothing, and what needs no
// right, a large object, goes with the run's login).
TEST_P(PapeisSQLUtilizadorTest, ATemplatesFieldsReadWhatTheyMayShowAndHarmNothing)
{
    const bool pg = engine() == db::Engine::PostgreSQL;
    // le: 1 read, 0 refused, -1 either (what it does is harmless).
    const struct {
        const char* oque;
        QString sql;
        int le;
    } campos[] = {
        {"a showable table", QStringLiteral("SELECT NomeUsr FROM Users WHERE CodUsr = 'SUPER'"), 1},
        {"the hashes", QStringLiteral("SELECT PasswordUsr FROM Users WHERE CodUsr = 'SUPER'"), 0},
        {"read-only off through a text search", pg ? QStringLiteral("SELECT * FROM ts_stat('SELECT to_tsvector(set_config(''default_transaction_read_only'', ''off'', false))')")
                                                   : QStringLiteral("SELECT fts3_tokenizer('simple')"),
         pg ? -1 : 0},
        {"read-only off through an escaped name", pg ? QStringLiteral("SELECT U&\"set\\005fconfig\"('default_transaction_read_only', 'off', false)")
                                                     : QStringLiteral("SELECT fts3_tokenizer('porter')"),
         pg ? -1 : 0},
        {"a large object", pg ? QStringLiteral("SELECT U&\"lo\\005fcreate\"(0)") : QStringLiteral("SELECT load_extension('x')"), pg ? -1 : 0},
        {"SUPER locked out", pg ? QStringLiteral("SELECT U&\"kv\\005foperador\\005fentra\"('SUPER', 'x', 0)") : QStringLiteral("SELECT 1 FROM Users WHERE PasswordUsr = ''"),
         0},
    };
    const QString antes = retrato();
    std::vector<db::Connection*> tills{&cn()};
    if (pg) tills.push_back(&cnDono());
    for (db::Connection* till : tills) {
        SCOPED_TRACE(till == &cn() ? "sale point" : "owner");
        {
            ConsultaModelo modelo(till);
            for (const auto& c : campos) {
                SCOPED_TRACE(c.oque);
                db::Recordset rs;
                bool vazio = false;
                const bool ok = modelo.consulta(c.sql, rs, &vazio);
                // Where the server answered, what it answered harms nothing (below).
                if (c.le >= 0) { EXPECT_EQ(ok, c.le == 1) << rs.error().toStdString(); }
            }
        }
        EXPECT_EQ(retrato(), antes);
    }
}

// A template's field that would work without end (a CTE adding a megabyte at each of its 900
// steps) stops at the till's statement limit with the same kind of message on both engines,
// and the next field still reads.
TEST_P(PapeisSQLUtilizadorTest, ATemplatesCostlyFieldStopsAtTheLimit)
{
    const bool pg = engine() == db::Engine::PostgreSQL;
    const QString mega = pg ? QStringLiteral("repeat('x', 1048576)") : QStringLiteral("hex(zeroblob(524288))");
    const int antes = cn().CommandTimeout;
    cn().CommandTimeout = 1;
    kvtest::dialogs().clear();
    {
        ConsultaModelo modelo(&cn());
        db::Recordset rs;
        bool vazio = false;
        EXPECT_FALSE(modelo.consulta(QStringLiteral("WITH RECURSIVE c(n, s) AS (SELECT 1, '' UNION ALL SELECT n + 1, s || %1 FROM c WHERE n < 900) "
                                                    "SELECT max(length(s)) FROM c").arg(mega),
                                     rs, &vazio));
        // Printed empty, the operator told why.
        EXPECT_TRUE(vazio);
        const QString dito = kvtest::dialogs().calls.empty() ? QString() : kvtest::dialogs().calls.back().message + u' ' + kvtest::dialogs().calls.back().description;
        EXPECT_TRUE(dito.contains(QStringLiteral("Comando interrompido: passou o limite"))) << dito.toStdString();
        db::Recordset outro;
        EXPECT_TRUE(modelo.consulta(QStringLiteral("SELECT NomeUsr FROM Users WHERE CodUsr = 'SUPER'"), outro, &vazio)) << outro.error().toStdString();
    }
    cn().CommandTimeout = antes;
}

// A template's field runs in a transaction the server keeps read-only, on a role that writes
// nothing and runs none of the program's functions: what its text turns off, under names no
// reading knows, makes nothing writable, and the next field still reads.
TEST_P(PapeisSQLUtilizadorTest, ATemplatesReadOnlyGuardIsTheServers)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite opens the template's file for reading only";
    const QString antes = retrato();
    auto modelo = std::make_unique<ConsultaModelo>(&cn());
    const auto le = [&](const QString& sql) {
        db::Recordset rs;
        bool vazio = false;
        return modelo->consulta(sql, rs, &vazio) && !rs.Eof() ? rs.Text(0) : QStringLiteral("(recusado)");
    };
    // The transaction's own mode, turned off by a query inside the query: refused by the server.
    EXPECT_EQ(le(QStringLiteral("SELECT count(*) FROM ts_stat('SELECT to_tsvector(set_config(''transaction_read_only'', ''off'', true))')")),
              QStringLiteral("(recusado)"));
    // The session's default turned off: the next field's transaction is read-only all the same.
    le(QStringLiteral("SELECT U&\"set\\005fconfig\"('default_transaction_read_only', 'off', false)"));
    le(QStringLiteral("SELECT * FROM ts_stat('SELECT to_tsvector(set_config(''default_transaction_read_only'', ''off'', false))')"));
    EXPECT_EQ(le(QStringLiteral("SELECT current_setting('transaction_read_only')")), QStringLiteral("on"));
    // What needs no right to write, a large object, is undone with the field's transaction.
    le(QStringLiteral("SELECT U&\"lo\\005fcreate\"(0)"));
    EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT count(*) FROM pg_largeobject_metadata")).toInt(), 0);
    EXPECT_EQ(le(QStringLiteral("SELECT NomeUsr FROM Users WHERE CodUsr = 'SUPER'")), QStringLiteral("Supervisor"));
    modelo.reset();
    EXPECT_EQ(retrato(), antes);
    EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT count(*) FROM pg_largeobject_metadata")).toInt(), 0);
    // The role: no program function of the schema to run but a trigger's (which runs only as one).
    const db::Recordset f = cnDono().OpenRecordset(
        QStringLiteral("SELECT count(*), coalesce(string_agg(p.proname, ',') FILTER (WHERE has_function_privilege(?, p.oid, 'EXECUTE')), '') FROM pg_proc p "
                       "WHERE p.pronamespace = current_schema()::regnamespace AND p.proname LIKE 'kv\\_%' AND p.prorettype <> 'trigger'::regtype"),
        {papeis().consulta});
    ASSERT_TRUE(f.ok()) << f.error().toStdString();
    EXPECT_GT(f.Value(0).toInt(), 20);
    EXPECT_EQ(f.Text(1), QString());
}

// A document's state is the program's to set: a supervisor's listing script that logs its
// own reason and sets a signed document annulled is refused on either engine, from either
// till, and the document stays as it was; on SQLite no state column is a script's to write.
TEST_P(PapeisSQLUtilizadorTest, AScriptSetsNoDocumentsState)
{
    const qint64 id = kvtest::documentoAssinado(engine() == db::Engine::PostgreSQL ? cnDono() : cn());
    ASSERT_GT(id, 0);
    const int estado = cn().Scalar(QStringLiteral("SELECT Facturado FROM Documento WHERE IdDocumento = %1").arg(id)).toInt();
    std::vector<db::Connection*> tills{&cn()};
    if (engine() == db::Engine::PostgreSQL) tills.push_back(&cnDono());
    for (db::Connection* till : tills) {
        SCOPED_TRACE(till == &cn() ? "sale point" : "owner");
        EXPECT_FALSE(listagem(*till, QStringLiteral("#[INSERT INTO InfoBase (LocalST, EstadoST, IdRefST, ObsST) VALUES (1, 2, %1, 'por script')]#"
                                                    "#[UPDATE Documento SET Facturado = 2 WHERE IdDocumento = %1]#SELECT 1")
                                         .arg(id)));
        EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT Facturado FROM Documento WHERE IdDocumento = %1").arg(id)).toInt(), estado);
    }
    // SQLite: no state column at all, a current-account entry's included, whatever rows it names.
    if (engine() == db::Engine::SQLite) {
        for (const char* muda : {"UPDATE Documento SET Facturado = 2 WHERE 1 = 0", "UPDATE CCorrente SET SituacaoCC = -2 WHERE 1 = 0",
                                 "UPDATE DocumentoSAFT SET Facturado = 2 WHERE 1 = 0"})
            EXPECT_FALSE(listagem(cn(), QStringLiteral("#[%1]#SELECT 1").arg(QLatin1String(muda)))) << muda;
    }
    // Run by a statement of the program's own, the state still changes (an unsigned one).
    exec("INSERT INTO Documento (IdTipoDoc, NumDocumento, Facturado) VALUES (1, 90, 0)");
    const qint64 livre = cnFixture(QStringLiteral("Documento")).LastIdentity(QStringLiteral("Documento"), QStringLiteral("IdDocumento"));
    EXPECT_EQ(cn().Execute(QStringLiteral("UPDATE Documento SET Facturado = 1 WHERE IdDocumento = %1").arg(livre)), 1) << cn().lastError().toStdString();
}

// A sale point's login of an older version left a table, a function and an operator in the
// work schema every sale point shared: the owner's upgrade drops it with all it held, the
// rights are given again, and from then on the login may write no schema but its session's.
TEST_P(PapeisSQLUtilizadorTest, WhatASalePointLeftInTheOldWorkSchemaStopsNoUpgradeNorStart)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite has no schemas";
    const db::PapeisEmpresa p = papeis();
    for (const QString& s : {QStringLiteral("CREATE SCHEMA kv_trabalho"), QStringLiteral("GRANT USAGE, CREATE ON SCHEMA kv_trabalho TO %1").arg(p.venda)})
        ASSERT_GE(cnDono().Execute(s), 0) << cnDono().lastError().toStdString();
    QString erro;
    ASSERT_TRUE(kvtest::clienteExterno(cn(), QStringLiteral("CREATE TABLE kv_trabalho.z_x (a integer); "
                                                            "CREATE FUNCTION kv_trabalho.z_maior(numeric, integer) RETURNS boolean LANGUAGE sql AS 'SELECT true'; "
                                                            "CREATE OPERATOR kv_trabalho.> (LEFTARG = numeric, RIGHTARG = integer, FUNCTION = kv_trabalho.z_maior)"),
                                       erro))
        << erro.toStdString();
    // The owner's upgrade and the owner's next start.
    EXPECT_TRUE(kvtest::feito(db::runUpgradeSteps(cnDono())));
    EXPECT_TRUE(cnDono().Scalar(QStringLiteral("SELECT to_regnamespace('kv_trabalho') IS NULL")).toBool());
    EXPECT_TRUE(kvtest::feito(db::aplicaDireitos(cnDono())));
    EXPECT_EQ(kvtest::esquemasEscreviveis(cn()), 0);
    // What it tries now stays in its own session.
    ASSERT_TRUE(kvtest::armadilhaTrabalho(cn(), erro)) << erro.toStdString();
    EXPECT_TRUE(kvtest::feito(db::aplicaDireitos(cnDono())));
    EXPECT_TRUE(listagem(cnDono(), QStringLiteral("#[CREATE TABLE Z_A (a INTEGER)]##[INSERT INTO Z_A (a) SELECT COUNT(*) FROM Documento WHERE TotDoc > 0 "
                                                  "AND upper(CAST('a' AS varchar)) = 'A']#SELECT a FROM Z_A")))
        << kvtest::dialogs().messages().join(u'\n').toStdString();
}

// A document type's rule runs on the sale's connection, with its rights: on a till that sells
// as the owner no role taken for it would hold (the owner's own is taken back within one
// statement, reads the hashes and is given up again before anything could see it), so no rule runs
// there, the harmless one included, and nothing of it is kept. On a sale point's till the
// same statement is the server's to refuse.
TEST_P(PapeisSQLUtilizadorTest, ARuleOnTheOwnersTillDoesNotRun)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite has no roles";
    const QString dono = db::parseConnectionString(connectionStringDono()).user;
    const QString escapa = QStringLiteral("SELECT U&\"set\\005fconfig\"('role', '%1', true) AS a, "
                                          "(SELECT max(PasswordUsr) FROM Users) AS b, "
                                          "U&\"set\\005fconfig\"('role', '%2', true) AS c")
                               .arg(dono, papeis().venda);
    const QString antes = retrato();
    QString mensagem;
    for (const QString& sql : {QStringLiteral("SELECT 1 FROM Users WHERE CodUsr = 'SUPER'"), escapa}) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_FALSE(regra(cnDono(), sql, mensagem));
        EXPECT_TRUE(mensagem.contains(QStringLiteral("As regras dos tipos de documento não correm num posto ligado como o dono da base de dados")))
            << mensagem.toStdString();
        EXPECT_EQ(retrato(), antes);
        EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT current_user")).toString(), dono);
    }
    EXPECT_FALSE(regra(cn(), escapa, mensagem));
    EXPECT_EQ(retrato(), antes);
    EXPECT_TRUE(regra(cn(), QStringLiteral("SELECT 1 FROM Users WHERE CodUsr = 'SUPER'"), mensagem)) << mensagem.toStdString();
}

KV_ON_BOTH_ENGINES(PapeisSQLUtilizadorTest);

} // namespace
