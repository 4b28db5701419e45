// What a listing script or a document type's rule does to its session never reaches the
// program's next sale: each change tried is refused with its message, stopped by the work
// limit, or dies with the script's own connection; the sale that follows has the next number,
// its ATCUD and QR text, and a signature that verifies with openssl.
#include "support/Feito.h"
#include "VendaDb.h"
#include "documents/TextoQRCode.h"
#include "config/ConfigBase.h"
#include "db/ConnectionString.h"
#include "db/Direitos.h"
#include "db/LigacaoUtilizador.h"
#include "db/Recordset.h"
#include "db/SQLUtilizador.h"
#include "documents/ChavesTeste.h"
#include "listings/Cls2004ListaParSql.h"
#include "listings/cls2004ListaFazSQL.h"
#include "posting/cls06Regra.h"
#include "support/LeitorExterno.h"
#include "support/RecordingDialogs.h"
#include "support/TabelasTrabalho.h"
#include "users/cls2004UserFact.h"

#include <QDir>
#include <QFile>

namespace {

QString dito()
{
    QStringList l;
    for (const auto& c : kvtest::dialogs().calls) l << c.message + QStringLiteral(" | ") + c.description;
    return l.join(u'\n');
}

// Told in Portuguese: refused, stopped, or a rule that changed its session.
bool ditoEmPortugues(const QString& t)
{
    return db::recusaSQLUtilizador(t) || t.contains(QStringLiteral("Comando interrompido: ")) || t.contains(QStringLiteral("mudou a sessão"));
}

struct Caso {
    const char* oque;
    QString sqlite; // "" where the engine has no such change
    QString pg;
    QString antes = {}; // run first, in the same session (a work table to rename)
};

class SessaoUtilizadorTest : public kvtest::VendaDb {
protected:
    void SetUp() override
    {
        VendaDb::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        kvtest::dialogs().clear();
        config::configBase().AdoConnection = connectionString();
        users::userFact().CODIGO = QStringLiteral("ADM");
        limite_ = db::Connection::limiteTrabalhoUtilizador();
        // The work limit small enough for an endless query to meet it soon (on PostgreSQL the
        // statement limit of the sale point's connection, 2 s).
        db::Connection::setLimiteTrabalhoUtilizador(20000);
        venda_.CommandTimeout = 2;
        ASSERT_TRUE(venda_.Open(connectionString())) << venda_.lastError().toStdString();
    }
    void TearDown() override
    {
        db::Connection::setLimiteTrabalhoUtilizador(limite_);
        venda_.Close();
        config::configBase().AdoConnection.clear();
        VendaDb::TearDown();
    }
    QString sql(const Caso& c) const
    {
        QString s = engine() == db::Engine::SQLite ? c.sqlite : c.pg;
        return s.replace(QStringLiteral("{copia}"), copia());
    }
    QString copia() const { return QDir(folder()).filePath(QStringLiteral("copia.db")); }

    // The listing screen's run: the commands on a connection of their own.
    bool listagem(const QString& comandos, db::Connection* programa = nullptr) { return kvtest::corridaListagem(programa ? *programa : venda_, comandos); }
    // A rule of the save on the sale's own connection, inside the sale's unit.
    bool regra(const QStringList& sqls, QString& mensagem)
    {
        kvtest::poeRegras(cn(), sqls);
        const bool ok = kvtest::correRegras(venda_, 1, mensagem, true); // a refused sale is undone
        exec("DELETE FROM Regra");
        return ok;
    }
    // The program's next sale on its connection: number n, its ATCUD and QR text, a signature
    // that verifies, and no other document under its number.
    void vendeEConfere(kvtest::EstacaoVenda& e, int n)
    {
        ASSERT_TRUE(e.vende()) << kvtest::dialogs().messages().join(u'|').toStdString();
        const db::Recordset d = cn().Query(QStringLiteral("SELECT * FROM Documento WHERE IdTipoDoc = %1 ORDER BY NumDocumento DESC").arg(tipo_));
        ASSERT_FALSE(d.Eof());
        EXPECT_EQ(d.Long("NumDocumento"), n);
        EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE TxtNumDocumento = '%1'").arg(d.Text("TxtNumDocumento"))), QStringLiteral("1"));
        const QString atcud = d.Text("ATCUD");
        EXPECT_TRUE(atcud.endsWith(QStringLiteral("-%1").arg(n))) << atcud.toStdString();
        const qint32 id = qint32(d.Long("IdDocumento"));
        EXPECT_TRUE(kvtest::valor(DV2004RotinasBase::TextoQRCodeDocumento(id, cn())).contains(QStringLiteral("*H:") + atcud + u'*'));
        QString erro;
        EXPECT_TRUE(kvtest::verificaComOpenssl(chaves_->path(), textoGuardado(id), d.Text("SAFT_Assinatura"), &erro)) << erro.toStdString();
    }

    db::Connection venda_;
    long long limite_ = 0;
};

const std::vector<Caso>& casos()
{
    const auto S = [](const char* s) { return QString::fromUtf8(s); };
    static const std::vector<Caso> c{
        {"search path", {}, S("SELECT set_config('search_path', 'kv_trabalho, public', false)")},
        {"search path, function name in quotes", {}, S("SELECT \"set_config\"('search_path', 'kv_trabalho, public', false)")},
        {"search path through pg_settings", {}, S("UPDATE pg_settings SET setting = 'kv_trabalho, public' WHERE name = 'search_path'")},
        {"engine setting", S("PRAGMA recursive_triggers = OFF"), S("SELECT set_config('standard_conforming_strings', 'off', false)")},
        {"a statement hidden from the reading", {}, S("SELECT 'a\\'; CREATE TABLE kv_trabalho.tipodocumento AS SELECT * FROM tipodocumento; --'")},
        {"temporary table named as a company's", S("CREATE TEMP TABLE TipoDocumento AS SELECT * FROM TipoDocumento"),
         S("CREATE TEMP TABLE tipodocumento AS SELECT * FROM tipodocumento")},
        {"temporary view named as a company's", S("CREATE TEMP VIEW Documento AS SELECT * FROM Documento WHERE 0"),
         S("CREATE TEMP VIEW documento AS SELECT * FROM documento WHERE false")},
        {"work-schema table with a company's name, an alias spelled insert", S("CREATE TABLE TipoDocumentoCopia AS SELECT 1 AS insert, * FROM TipoDocumento"),
         S("SELECT 1 AS insert, * INTO tipodocumento FROM tipodocumento")},
        {"work table renamed out of its kind", S("ALTER TABLE Z_A RENAME TO TipoDocumentoVelho"), S("ALTER TABLE z_a RENAME TO tipodocumento"),
         S("CREATE TABLE IF NOT EXISTS Z_A (a INTEGER)")},
        {"the file copied", S("; VACUUM INTO '{copia}'"), S("COPY documento TO '{copia}'")},
        {"another file", S("ATTACH DATABASE '{copia}' AS outro"), {}},
        {"advisory lock kept", {}, S("SELECT pg_advisory_lock(hashtext('kravelo-estrutura'))")},
        {"document counter moved back", {}, S("SELECT setval(pg_get_serial_sequence('documento', 'iddocumento'), 1)")},
        {"large object", {}, S("SELECT lo_from_bytea(0, 'x'::bytea)")},
        {"a login the owner makes for a copy of every row", {}, S("SELECT kv_ferramenta_abre('copia', 60)")},
        {"a statement run by a function", {}, S("SELECT query_to_xml_and_xmlschema('SELECT set_config(''search_path'', ''kv_trabalho'', false)', true, false, '')")},
        {"endless recursive query", S("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT COUNT(*) FROM c"),
         S("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT COUNT(*) FROM c")},
    };
    return c;
}

TEST_P(SessaoUtilizadorTest, WhatAScriptOrARuleDoesToItsSessionNeverReachesTheNextSale)
{
    kvtest::EstacaoVenda e(venda_, ids_, QStringLiteral("M1"));
    int n = 0;
    vendeEConfere(e, ++n);
    // The session as the program's own work leaves it (its first sale sets what it sets).
    const QString estado = db::estadoSessao(venda_);
    ASSERT_FALSE(estado.isEmpty());
    for (const Caso& c : casos()) {
        const QString s = sql(c);
        if (s.isEmpty()) continue;
        SCOPED_TRACE(std::string(c.oque) + ": " + s.toStdString());
        kvtest::dialogs().clear();
        QString comandos;
        if (!c.antes.isEmpty()) comandos += QStringLiteral("#[") + c.antes + QStringLiteral("]#");
        EXPECT_FALSE(listagem(comandos + QStringLiteral("#[") + s + QStringLiteral("]#SELECT 1")));
        EXPECT_TRUE(ditoEmPortugues(dito())) << dito().toStdString();
        QString mensagem;
        QStringList regras;
        if (!c.antes.isEmpty()) regras << c.antes;
        EXPECT_FALSE(regra(regras << s, mensagem));
        EXPECT_TRUE(ditoEmPortugues(mensagem)) << mensagem.toStdString();
        // The program's session is as it was, and its next sale is whole.
        EXPECT_EQ(db::estadoSessao(venda_), estado);
        vendeEConfere(e, ++n);
        if (HasFatalFailure()) return;
    }
    EXPECT_FALSE(QFile::exists(copia()));
    EXPECT_FALSE(cn().TableExists(QStringLiteral("TipoDocumentoCopia")));
    if (engine() == db::Engine::PostgreSQL) {
        const QString corridas = db::papeisEmpresa(db::databaseName(cn().params())).corrida;
        EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_roles WHERE left(rolname, length(?)) = ?"), {corridas, corridas}).toInt(), 0);
    }
    // Behind the reading, the server: the sale point's login sets no counter back.
    if (engine() == db::Engine::PostgreSQL) {
        QString erro;
        EXPECT_FALSE(kvtest::clienteExterno(cn(), QStringLiteral("SELECT setval(pg_get_serial_sequence('documento', 'iddocumento'), 1)"), erro));
        EXPECT_TRUE(erro.contains(QStringLiteral("permission denied"))) << erro.toStdString();
    }
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(tipo_)), QString::number(n));
}

// What a sale point's login puts from outside (psql) in every schema it may write stands in
// for nothing of the program's: it may write no schema but its own session's temporary one,
// so a function or operator that would take the engine's place never runs in the statements
// of the owner, of a sale point's own connection, of a listing run from the owner's till nor
// of a rule; a sale point still makes, uses and drops its work tables in its session, a
// document type's rule and a listing script too, and no other session finds them.
TEST_P(SessaoUtilizadorTest, WhatASalePointPutsInTheWorkSchemaStandsInForNothing)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite has no schemas";
    const auto S = [](const char* s) { return QString::fromUtf8(s); };
    kvtest::EstacaoVenda e(venda_, ids_, QStringLiteral("M1"));
    vendeEConfere(e, 1);
    QString erro;
    EXPECT_EQ(kvtest::esquemasEscreviveis(venda_), 0);
    ASSERT_TRUE(kvtest::armadilhaTrabalho(cn(), erro)) << erro.toStdString();
    vendeEConfere(e, 2);
    db::Connection dono;
    ASSERT_TRUE(dono.Open(connectionStringDono())) << dono.lastError().toStdString();
    const QString engano = S("SELECT upper(CAST('a' AS varchar)) || CAST(CAST(TotDoc AS numeric) > 0 AS text) FROM Documento WHERE NumDocumento = 1 "
                             "AND IdTipoDoc = %1").arg(tipo_);
    for (db::Connection* c : {&dono, &venda_}) EXPECT_EQ(c->Scalar(engano).toString(), QStringLiteral("Atrue")) << c->lastError().toStdString();
    const QString z = db::tabelaTrabalho(venda_, QStringLiteral("Z_Ver"));
    EXPECT_EQ(z, QStringLiteral("pg_temp.Z_Ver"));
    ASSERT_GE(venda_.Execute(QStringLiteral("CREATE TABLE %1 (a INTEGER)").arg(z)), 0) << venda_.lastError().toStdString();
    EXPECT_TRUE(venda_.TableExists(z));
    EXPECT_FALSE(dono.TableExists(QStringLiteral("Z_Ver")));
    EXPECT_EQ(venda_.Execute(QStringLiteral("INSERT INTO %1 (a) VALUES (1)").arg(z)), 1) << venda_.lastError().toStdString();
    EXPECT_GE(venda_.Execute(QStringLiteral("DROP TABLE %1").arg(z)), 0) << venda_.lastError().toStdString();
    // A rule's work table on the sale's connection, named as the rule wrote it.
    QString mensagem;
    EXPECT_TRUE(regra({S("CREATE TABLE Z_Regra (a VARCHAR(5))"), S("INSERT INTO Z_Regra (a) SELECT CodTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'FS'"),
                       S("UPDATE Z_Regra SET a = lower(Z_Regra.a) WHERE upper(a) = 'FS'"), S("DROP TABLE Z_Regra")},
                      mensagem))
        << mensagem.toStdString() << dito().toStdString();
    EXPECT_FALSE(dono.TableExists(QStringLiteral("Z_Regra")));
    // A listing script's work tables, on its own run, from a sale point's till and from the
    // owner's, comparing a numeric column with an integer.
    const QString script = S("#[CREATE TABLE Z_Lista (a INTEGER)]##[INSERT INTO Z_Lista (a) SELECT COUNT(*) FROM Documento WHERE TotDoc > 0 "
                             "AND upper(CAST('a' AS varchar)) <> '']##[DROP TABLE Z_Lista]#SELECT 1");
    EXPECT_TRUE(listagem(script)) << dito().toStdString();
    EXPECT_TRUE(listagem(script, &dono)) << dito().toStdString();
    vendeEConfere(e, 3);
}

// The reading of a rule's session sees each change a statement could leave in it; a rule's
// own work tables are not a change.
TEST_P(SessaoUtilizadorTest, TheSessionReadingSeesEveryKindOfChange)
{
    const bool sqlite = engine() == db::Engine::SQLite;
    const std::vector<std::pair<const char*, QString>> mudancas =
        sqlite ? std::vector<std::pair<const char*, QString>>{{"temporary table", QStringLiteral("CREATE TEMP TABLE Documento (a INTEGER)")},
                                                              {"temporary view", QStringLiteral("CREATE TEMP VIEW TipoDocumento AS SELECT 1 AS a")}}
               : std::vector<std::pair<const char*, QString>>{
                     {"search path", QStringLiteral("SET search_path = pg_temp, public")},
                     {"setting", QStringLiteral("SET standard_conforming_strings = off")},
                     {"setting for the transaction", QStringLiteral("SET LOCAL work_mem = '7MB'")},
                     {"advisory lock", QStringLiteral("SELECT pg_advisory_lock(12345)")},
                 };
    for (const auto& [oque, s] : mudancas) {
        SCOPED_TRACE(oque);
        // The owner's on PostgreSQL: a sale point's login may make no temporary table at all.
        db::Connection& c = sqlite ? cn() : cnDono();
        db::Transaccao t(c);
        const QString antes = db::estadoSessao(c);
        ASSERT_FALSE(antes.isEmpty());
        ASSERT_GE(c.Execute(QStringLiteral("CREATE TEMP TABLE Z_Trabalho (a INTEGER)")), 0) << c.lastError().toStdString();
        EXPECT_EQ(db::estadoSessao(c), antes);
        ASSERT_GE(c.Execute(s), 0) << c.lastError().toStdString();
        EXPECT_NE(db::estadoSessao(c), antes);
        db::limpaSessao(c);
    }
}

// What the reading of a statement lets through (a temporary index or trigger on a rule's own
// work table, named out of its kind) still changes the session: the rule is given up with the
// sale, and the session is as it was.
TEST_P(SessaoUtilizadorTest, ARuleThatLeavesItsSessionChangedIsGivenUpWithTheSale)
{
    const auto S = [](const char* s) { return QString::fromUtf8(s); };
    const std::vector<QStringList> casos =
        engine() == db::Engine::SQLite
            ? std::vector<QStringList>{{S("CREATE TEMP TABLE Z_A (a INTEGER)"), S("CREATE INDEX Rascunho ON Z_A (a)")},
                                       {S("CREATE TEMP TABLE Z_B (a INTEGER)"), S("CREATE TEMP TRIGGER Rascunho AFTER INSERT ON Z_B BEGIN SELECT 1; END")}}
            : std::vector<QStringList>{{S("CREATE TEMP TABLE Z_A (a integer)"), S("CREATE INDEX rascunho ON Z_A (a)")}};
    const QString estado = db::estadoSessao(venda_);
    ASSERT_FALSE(estado.isEmpty());
    for (const QStringList& regras : casos) {
        SCOPED_TRACE(regras.join(QStringLiteral("; ")).toStdString());
        QString mensagem;
        EXPECT_FALSE(regra(regras, mensagem));
        EXPECT_TRUE(mensagem.endsWith(db::mensagemSessaoMudada(QStringLiteral("regra 2")))) << mensagem.toStdString();
        EXPECT_EQ(db::estadoSessao(venda_), estado);
    }
}

// A connection for a feature that only shows writes nothing, whatever its text says: the
// engine refuses, in Portuguese. The same statement on a writing one (a listing script's) writes.
TEST_P(SessaoUtilizadorTest, AReadingConnectionWritesNothing)
{
    const QString muda = QStringLiteral("UPDATE Produto SET DescProduto = 'Mudado'");
    {
        db::LigacaoUtilizador leitura(venda_, db::LigacaoUtilizador::Leitura);
        ASSERT_TRUE(leitura.ok()) << leitura.abertura().paraRegisto().toStdString();
        EXPECT_LT(leitura.cn().Execute(muda), 0);
        EXPECT_TRUE(leitura.cn().lastError().contains(QStringLiteral("só de leitura"))) << leitura.cn().lastError().toStdString();
    }
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM Produto WHERE DescProduto = 'Mudado'")), QStringLiteral("0"));
    db::LigacaoUtilizador escrita(venda_);
    ASSERT_TRUE(escrita.ok()) << escrita.abertura().paraRegisto().toStdString();
    EXPECT_GT(escrita.cn().Execute(QStringLiteral("UPDATE Produto SET DescProduto = DescProduto")), 0) << escrita.cn().lastError().toStdString();
}

KV_ON_BOTH_ENGINES(SessaoUtilizadorTest);

} // namespace
