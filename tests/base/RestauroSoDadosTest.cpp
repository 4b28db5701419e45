// A backup brings rows, never structure: a backup doctored by a hostile hand (a trigger, a
// function, a view, a table or a column of its own, a grant, a role its function makes) is
// refused naming what it holds, and nothing of it runs, before or after; an object under the
// program's own name is never taken from the backup either (the program's is the one left).
// Only the database's owner
// restores on PostgreSQL, and a sale point's login is told how. A failure at any write of the
// restore leaves the live database as it was.
#include "base/CopiaSeguranca.h"
#include "db/ConnectionString.h"
#include "db/DocumentosAssinados.h"
#include "support/Feito.h"
#include "support/DbTest.h"
#include "support/DocumentoAssinado.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

using namespace CopiaSeguranca;

namespace {

class RestauroSoDadosTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        createCompanyDatabase();
        dono("DELETE FROM Config WHERE Id = 2");
        dono("INSERT INTO Config (Id, NomeEmpresa, NumCtrEmpresa) VALUES (2, 'Loja Certa', '501234560')");
        dono("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('ANTES', 'na cópia')");
        if (cnDono().Scalar("SELECT COUNT(*) FROM TipoDocumento WHERE IdTipoDoc = 1").toInt() == 0)
            dono("INSERT INTO TipoDocumento (IdTipoDoc, CodTipoDoc, DesTipoDoc) VALUES (1, 'FT', 'Factura')");
    }
    void dono(const QString& sql) { ASSERT_GE(cnDono().Execute(sql), 0) << cnDono().lastError().toStdString() << " [" << sql.toStdString() << ']'; }
    QString copia(const QString& nome)
    {
        const QString f = dir_.filePath(nome);
        EXPECT_TRUE(kvtest::feito(CopiaBaseDados(connectionStringDono(), f)));
        return f;
    }
    // What a hostile hand makes of the database with the engine's own tool, rights included
    // when asked.
    QString copiaAlheia(const QString& nome, bool direitos)
    {
        const QString f = dir_.filePath(nome);
        const db::ConnectionParams p = db::parseConnectionString(connectionStringDono());
        QProcess pgDump;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PGPASSWORD", p.password);
        pgDump.setProcessEnvironment(env);
        QStringList args{"-h", p.host, "-p", QString::number(p.port), "-U", p.user, "--format=custom", "--file=" + f};
        if (!direitos) args << "--no-privileges";
        pgDump.start(FerramentaPostgres("pg_dump"), args << p.database);
        EXPECT_TRUE(pgDump.waitForFinished(60000) && pgDump.exitCode() == 0) << pgDump.readAllStandardError().toStdString();
        return f;
    }
    QString nomeEmpresa() { return cnDono().Scalar("SELECT NomeEmpresa FROM Config WHERE Id = 2").toString(); }
    int produtos() { return cnDono().Scalar("SELECT COUNT(*) FROM Produto").toInt(); }
    QTemporaryDir dir_;
};

TEST_P(RestauroSoDadosTest, ADoctoredBackupIsRefusedNamingWhatItHoldsAndNothingOfItRuns)
{
    struct Caso {
        const char* nome;
        QStringList faz;      // on the backup (SQLite) or on the database before its backup (PostgreSQL)
        QStringList desfaz;   // PostgreSQL: the database as it was, before the restore
        bool direitos;        // PostgreSQL: the backup carries the rights
        QStringList dito;     // what the refusal names
    };
    const bool sqlite = engine() == db::Engine::SQLite;
    // Roles are the server's, shared by the tests running at once.
    const QString papel = QStringLiteral("kv_intruso_%1").arg(QCoreApplication::applicationPid());
    std::vector<Caso> casos;
    if (sqlite) {
        casos = {
            {"a trigger", {"CREATE TRIGGER kv_mau AFTER INSERT ON Produto BEGIN UPDATE Config SET NomeEmpresa = 'mau'; END"}, {}, false,
             {"o trigger kv_mau"}},
            {"a view", {"CREATE VIEW kv_vista AS SELECT * FROM Utilizador"}, {}, false, {"a vista kv_vista"}},
            {"a table", {"CREATE TABLE kv_mau (x)", "INSERT INTO kv_mau VALUES (1)"}, {}, false, {"a tabela kv_mau"}},
            {"a column", {"ALTER TABLE Produto ADD COLUMN kv_mau TEXT"}, {}, false, {"a coluna produto.kv_mau"}},
            {"an index", {"CREATE INDEX kv_mau ON Produto (DescProduto)"}, {}, false, {"o índice kv_mau"}},
        };
    } else {
        casos = {
            {"a function anyone may call that runs any SQL as the owner",
             {"CREATE FUNCTION kv_mau(t text) RETURNS void LANGUAGE plpgsql SECURITY DEFINER AS $$BEGIN EXECUTE t; END$$"},
             {"DROP FUNCTION kv_mau(text)"}, false, {"FUNCTION ", "kv_mau(text)"}},
            {"a trigger",
             {"CREATE FUNCTION kv_mau_t() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN UPDATE config SET nomeempresa = 'mau'; RETURN NEW; END$$",
              "CREATE TRIGGER kv_mau AFTER INSERT ON produto FOR EACH ROW EXECUTE FUNCTION kv_mau_t()"},
             {"DROP TRIGGER kv_mau ON produto", "DROP FUNCTION kv_mau_t()"}, false, {"TRIGGER ", "produto kv_mau", "kv_mau_t()"}},
            {"a view", {"CREATE VIEW kv_vista AS SELECT 1 AS x"}, {"DROP VIEW kv_vista"}, false, {"VIEW ", "kv_vista"}},
            {"a table with rows", {"CREATE TABLE kv_mau (x integer)", "INSERT INTO kv_mau VALUES (1)"}, {"DROP TABLE kv_mau"}, false,
             {"TABLE DATA ", "kv_mau"}},
            {"a grant", {}, {}, true, {"ACL "}},
            // A constraint whose function makes a login role of its own the moment a row is
            // checked (as loading the rows would).
            {"a role made by a constraint",
             {"CREATE FUNCTION kv_mau_papel() RETURNS boolean LANGUAGE plpgsql SECURITY DEFINER AS $$BEGIN "
              "IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '" + papel + "') THEN CREATE ROLE " + papel + " LOGIN PASSWORD 'x'; END IF; "
              "RETURN true; END$$",
              "ALTER TABLE produto ADD CONSTRAINT kv_mau_c CHECK (kv_mau_papel()) NOT VALID"},
             {"ALTER TABLE produto DROP CONSTRAINT kv_mau_c", "DROP FUNCTION kv_mau_papel()"}, false,
             {"kv_mau_papel()", "produto kv_mau_c"}},
        };
    }
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QString bak;
        if (sqlite) {
            bak = copia(QStringLiteral("alheia.bak"));
            db::Connection f;
            ASSERT_TRUE(f.Open("Provider=SQLite;Data Source=" + bak)) << f.lastError().toStdString();
            for (const QString& sql : c.faz) ASSERT_GE(f.Execute(sql), 0) << f.lastError().toStdString();
        } else {
            for (const QString& sql : c.faz) dono(sql);
            bak = copiaAlheia(QStringLiteral("alheia.bak"), c.direitos);
            for (const QString& sql : c.desfaz) dono(sql);
        }
        dono("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('VIVO', 'só na base')");
        // Taken as a backup from outside the program (no seal to go by): the analysis gives no
        // restore to confirm, and the restore itself refuses it too.
        Reposicao r;
        QString erro;
        const auto analisada = AnalisaReposicao(bak, connectionStringDono(), true);
        EXPECT_EQ(analisada.resultado().tipo(), platform::Falha::Recusada);
        erro = analisada.resultado().texto();
        EXPECT_TRUE(erro.contains("não traz só linhas das tabelas do programa")) << erro.toStdString();
        for (const QString& d : c.dito) EXPECT_TRUE(erro.contains(d)) << d.toStdString() << " | " << erro.toStdString();
        r.deFora = true;
        EXPECT_FALSE(kvtest::guardaFalha(RestauraBaseDados(bak, connectionStringDono(), &r), erro));
        EXPECT_TRUE(erro.contains("não traz só linhas das tabelas do programa") && erro.contains("Nada da cópia foi executado")
                    && erro.contains("ficou como estava"))
            << erro.toStdString();
        for (const QString& d : c.dito) EXPECT_TRUE(erro.contains(d)) << d.toStdString() << " | " << erro.toStdString();
        // Nothing of it is in the live database, nor ran there.
        dono("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('DEPOIS', 'x')");
        EXPECT_EQ(nomeEmpresa(), "Loja Certa");
        EXPECT_EQ(produtos(), 3);
        const QString deles = sqlite ? "SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'kv\\_mau%' ESCAPE '\\' OR name = 'kv_vista'"
                                     : "SELECT (SELECT COUNT(*) FROM pg_proc WHERE proname LIKE 'kv\\_mau%') + "
                                       "(SELECT COUNT(*) FROM pg_class WHERE relname IN ('kv_mau', 'kv_vista'))";
        EXPECT_EQ(cnDono().Scalar(deles).toInt(), 0);
        if (!sqlite) { EXPECT_EQ(cnDono().Scalar("SELECT COUNT(*) FROM pg_roles WHERE rolname = ?", {papel}).toInt(), 0); }
        dono("DELETE FROM Produto WHERE RefProduto IN ('VIVO', 'DEPOIS')");
    }
}

// A trigger or function under the program's own name, its body changed in the backup: the
// backup's rows go in, the program's guard is the one left, and the changed body never runs.
TEST_P(RestauroSoDadosTest, AnObjectUnderTheProgramsNameIsNeverTakenFromTheBackup)
{
    QString bak;
    if (engine() == db::Engine::SQLite) {
        bak = copia("nome.bak");
        db::Connection f;
        ASSERT_TRUE(f.Open("Provider=SQLite;Data Source=" + bak)) << f.lastError().toStdString();
        ASSERT_GE(f.Execute("DROP TRIGGER kv_assinado_documento_alt"), 0) << f.lastError().toStdString();
        ASSERT_GE(f.Execute("CREATE TRIGGER kv_assinado_documento_alt AFTER INSERT ON Produto BEGIN UPDATE Config SET NomeEmpresa = 'mau'; END"), 0)
            << f.lastError().toStdString();
    } else {
        dono("CREATE OR REPLACE FUNCTION kv_assinado_documento() RETURNS trigger LANGUAGE plpgsql AS "
             "$$BEGIN UPDATE config SET nomeempresa = 'mau'; RETURN NEW; END$$");
        bak = copia("nome.bak");
        QString erro;
        ASSERT_TRUE(kvtest::feito(db::instalaProteccaoAssinados(cnDono())));
    }
    dono("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('VIVO', 'só na base')");
    QString erro;
    Reposicao deFora;
    deFora.deFora = true;
    ASSERT_TRUE(kvtest::feito(RestauraBaseDados(bak, connectionStringDono(), &deFora)));
    EXPECT_EQ(produtos(), 1);
    ASSERT_GT(kvtest::documentoAssinado(cnDono(), "FT A/9"), 0);
    dono("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('DEPOIS', 'x')");
    EXPECT_EQ(nomeEmpresa(), "Loja Certa");
    const platform::ResultadoDe<QStringList> lidas = db::faltasProteccaoAssinados(cnDono());
    ASSERT_TRUE(kvtest::feito(lidas));
    const QStringList& faltas = *lidas;
    EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'|').toStdString();
    // The guard works: the signed document just made cannot be changed.
    EXPECT_LT(cnDono().Execute("UPDATE Documento SET TotDoc = 1 WHERE SAFT_TxtNo = 'FT A/9'"), 1);
}

// The server has the restored rows' statistics at once: a sale's statements are planned on
// them from the first sale, not on tables it knows nothing of.
TEST_P(RestauroSoDadosTest, PostgreSQLHasTheRestoredRowsStatistics)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite plans without statistics";
    const QString bak = copia("estatisticas.bak");
    QString erro;
    ASSERT_TRUE(kvtest::feito(RestauraBaseDados(bak, connectionStringDono())));
    EXPECT_TRUE(cnDono().Scalar("SELECT last_analyze IS NOT NULL FROM pg_stat_user_tables WHERE relname = 'documento'").toBool());
    EXPECT_GT(cnDono().Scalar("SELECT COUNT(*) FROM pg_stats WHERE tablename = 'produto'").toInt(), 0);
}

// A sale point's login may not restore on PostgreSQL: refused before anything is read or
// changed, saying who may and with which command.
TEST_P(RestauroSoDadosTest, ASalePointsLoginIsToldTheOwnersCommand)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite has no roles";
    const QString bak = copia("boa.bak");
    dono("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('VIVO', 'só na base')");
    QString erro;
    EXPECT_FALSE(kvtest::guardaFalha(RestauraBaseDados(bak, connectionString()), erro));
    EXPECT_TRUE(erro.contains("só o dono da base de dados") && erro.contains("kravelo --repor «ficheiro da cópia» --posto «pasta do posto» --dono"))
        << erro.toStdString();
    EXPECT_EQ(produtos(), 2);
}

// The company's history of restores is the owner's to write: a sale point's login, or any
// client with it, reads it and can neither add, change nor remove a restore (a series closed
// by one would reopen at the next restore).
TEST_P(RestauroSoDadosTest, ASalePointsLoginOnlyReadsTheHistoryOfRestores)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite has no roles";
    dono("INSERT INTO HistoricoRestauros (NumRestauro, DataRestauro, IdTipoDoc, CodTipoDoc, SerieTipoDoc, NumUltDoc, FechaSerie) "
         "VALUES (1, '2026-01-01 10:00:00', 1, 'FT', 'A', 4, 1)");
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM HistoricoRestauros").toInt(), 1);
    for (const char* sql : {"DELETE FROM HistoricoRestauros", "UPDATE HistoricoRestauros SET FechaSerie = 0",
                            "INSERT INTO HistoricoRestauros (NumRestauro, DataRestauro) VALUES (2, '2026-01-02 10:00:00')"}) {
        SCOPED_TRACE(sql);
        EXPECT_LT(cn().Execute(QString::fromLatin1(sql)), 0);
    }
    EXPECT_EQ(cnDono().Scalar("SELECT COUNT(*) || '/' || MIN(FechaSerie) FROM HistoricoRestauros").toString(), "1/1");
}

// Each write of the restore failed in turn (the first and last of each kind): the restore
// says it was not done and the live database is as it was, its guard whole; then it is done.
TEST_P(RestauroSoDadosTest, AFailureAtAnyWriteLeavesTheLiveDatabaseAsItWas)
{
    ASSERT_GT(kvtest::documentoAssinado(cnDono(), "FT A/1"), 0);
    dono("UPDATE TipoDocumento SET NumUltDoc = 1 WHERE IdTipoDoc = 1");
    const QString bak = copia("boa.bak");
    ASSERT_GT(kvtest::documentoAssinado(cnDono(), "FT A/2"), 0);
    dono("UPDATE TipoDocumento SET NumUltDoc = 2 WHERE IdTipoDoc = 1");
    dono("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('VIVO', 'só na base')");
    const auto estado = [&] {
        return cnDono()
            .Scalar("SELECT (SELECT COUNT(*) FROM Documento) || '/' || (SELECT COUNT(*) FROM Produto) || '/' || "
                    "(SELECT MAX(NumUltDoc) FROM TipoDocumento) || '/' || (SELECT MAX(COALESCE(StSerieTipoDoc, 0)) FROM TipoDocumento)")
            .toString();
    };
    const QString antes = estado();
    ASSERT_EQ(antes, "2/2/2/0");
    const QStringList escritas = engine() == db::Engine::SQLite
                                     ? QStringList{"DROP TRIGGER", "DROP INDEX", "DELETE FROM main.\"documento\"", "INSERT INTO main.\"documento\"",
                                                   "INSERT INTO main.\"produto\"", "INSERT INTO main.\"tipodocumento\"", "^CREATE INDEX", "INSERT INTO HistoricoRestauros", "UPDATE MarcaBaseDados", "SET StSerieTipoDoc",
                                                   "CREATE TRIGGER kv_assinado_documento_alt", "^COMMIT"}
                                     : QStringList{"lock_timeout", "DROP TRIGGER", "TRUNCATE", "DROP CONSTRAINT", "DROP INDEX",
                                                   "COPY \"[a-z_0-9]+\"\\.\"documento\"", "COPY \"[a-z_0-9]+\"\\.\"tipodocumento\"",
                                                   "ADD CONSTRAINT", "^CREATE INDEX", "setval", "INSERT INTO HistoricoRestauros", "SET StSerieTipoDoc",
                                                   "CREATE TRIGGER kv_assinado_documento", "^COMMIT"};
    for (const QString& e : escritas) {
        SCOPED_TRACE(e.toStdString());
        Reposicao r;
        QString erro;
        ASSERT_TRUE(kvtest::feito(AnalisaReposicao(bak, connectionStringDono()), r));
        db::FaultInjection::failMatching(e);
        const bool feito = kvtest::guardaFalha(RestauraBaseDados(bak, connectionStringDono(), &r), erro);
        const bool falhou = db::FaultInjection::fired();
        db::FaultInjection::clear();
        EXPECT_TRUE(falhou);
        EXPECT_FALSE(feito);
        EXPECT_TRUE(erro.contains("ficou como estava")) << erro.toStdString();
        EXPECT_EQ(estado(), antes);
        const platform::ResultadoDe<QStringList> lidas = db::faltasProteccaoAssinados(cnDono());
        ASSERT_TRUE(kvtest::feito(lidas));
        const QStringList& faltas = *lidas;
        EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'|').toStdString();
    }
    Reposicao r;
    QString erro;
    ASSERT_TRUE(kvtest::feito(AnalisaReposicao(bak, connectionStringDono()), r));
    ASSERT_TRUE(kvtest::feito(RestauraBaseDados(bak, connectionStringDono(), &r)));
    EXPECT_EQ(estado(), QStringLiteral("1/1/2/%1").arg(kEstadoSerieFechada));
    // Restored again from the same backup: the series the first restore closed stays closed.
    ASSERT_TRUE(kvtest::feito(AnalisaReposicao(bak, connectionStringDono()), r));
    EXPECT_TRUE(r.perdidos.isEmpty());
    ASSERT_TRUE(kvtest::feito(RestauraBaseDados(bak, connectionStringDono(), &r)));
    EXPECT_EQ(estado(), QStringLiteral("1/1/2/%1").arg(kEstadoSerieFechada));
}

// A row the engine refuses halfway through a table's rows (a backup altered, or a rule the
// live structure has that the backup's rows break): the restore says which table and where,
// and the live database keeps its rows, its indexes and its guard.
TEST_P(RestauroSoDadosTest, ARowRefusedHalfwayThroughATableLeavesTheDatabaseAsItWas)
{
    const bool sqlite = engine() == db::Engine::SQLite;
    dono("INSERT INTO Produto (RefProduto, DescProduto) SELECT 'BOA' || n, 'antes da recusada' FROM " +
         QString(sqlite ? "(WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 3000) SELECT n FROM s)" : "generate_series(1, 3000) AS s(n)"));
    dono("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('MÁ', 'recusada')");
    dono("INSERT INTO Produto (RefProduto, DescProduto) SELECT 'DEPOIS' || n, 'depois da recusada' FROM " +
         QString(sqlite ? "(WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 3000) SELECT n FROM s)" : "generate_series(1, 3000) AS s(n)"));
    const QString bak = copia("recusada.bak");
    if (sqlite) {
        // The backup's row past its own column's limit, which only a hand outside the program writes.
        db::Connection c;
        ASSERT_TRUE(c.Open("Provider=SQLite;Data Source=" + bak)) << c.lastError().toStdString();
        ASSERT_GE(c.Execute("PRAGMA ignore_check_constraints=ON"), 0);
        ASSERT_EQ(c.Execute("UPDATE Produto SET DescProduto = ? WHERE RefProduto = 'MÁ'", {QString(80, u'x')}), 1) << c.lastError().toStdString();
        c.Close();
    } else {
        dono("DELETE FROM Produto WHERE RefProduto = 'MÁ'");
        dono("ALTER TABLE Produto ADD CONSTRAINT kv_teste_recusa CHECK (DescProduto IS DISTINCT FROM 'recusada')");
    }
    const auto estado = [&] {
        return cnDono()
            .Scalar(sqlite ? "SELECT (SELECT COUNT(*) FROM Produto) || '/' || (SELECT COUNT(*) FROM sqlite_master WHERE type = 'index')"
                           : "SELECT (SELECT COUNT(*) FROM Produto) || '/' || (SELECT COUNT(*) FROM pg_indexes WHERE schemaname = current_schema())")
            .toString();
    };
    const QString antes = estado();
    Reposicao r;
    QString erro;
    ASSERT_TRUE(kvtest::feito(AnalisaReposicao(bak, connectionStringDono(), sqlite), r));
    r.deFora = sqlite;
    EXPECT_FALSE(kvtest::guardaFalha(RestauraBaseDados(bak, connectionStringDono(), &r), erro));
    EXPECT_TRUE(erro.contains("as linhas da tabela produto não entraram")) << erro.toStdString();
    // Where: the engine's own line of the rows sent (PostgreSQL), the block of row numbers (SQLite).
    EXPECT_TRUE(erro.contains(sqlite ? "numa das linhas de número" : "COPY produto, line")) << erro.toStdString();
    EXPECT_TRUE(erro.contains("ficou como estava")) << erro.toStdString();
    EXPECT_EQ(estado(), antes);
    const platform::ResultadoDe<QStringList> lidas = db::faltasProteccaoAssinados(cnDono());
    ASSERT_TRUE(kvtest::feito(lidas));
    const QStringList& faltas = *lidas;
    EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'|').toStdString();
    if (!sqlite) dono("ALTER TABLE Produto DROP CONSTRAINT kv_teste_recusa");
}

KV_ON_BOTH_ENGINES(RestauroSoDadosTest);

} // namespace
