#include "support/Feito.h"
#include "support/DbTest.h"
#include "db/ConnectionString.h"
#include "db/Direitos.h"
#include "db/DireitosOperadores.h"
#include "db/LigacaoUtilizador.h"
#include "db/Recordset.h"
#include "base/BaseDadosEmpresa.h"
#include "base/CopiaSeguranca.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

// The roles a company's sale point, tools and installer use, one company per database.
TEST(PapeisEmpresa, EveryRoleIsNamedFromItsDatabaseAndFitsTheServer)
{
    const struct {
        QString base;
        QString venda; // empty: a digest's name, only checked for its form
    } casos[] = {
        {"loja", "kv_loja_venda"},
        {"kt_123_4_abcdef12", "kv_kt_123_4_abcdef12_venda"},
        {"Loja", ""},                   // not lower case: never the same roles as "loja"
        {"loja do zé", ""},             // not ASCII
        {QString(60, u'a'), ""},        // too long for a run login's name
        {QString(60, u'a') + u'b', ""}, // the same first letters: other roles
    };
    QStringList vistos;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.base.toStdString());
        const db::PapeisEmpresa p = db::papeisEmpresa(c.base);
        if (!c.venda.isEmpty()) { EXPECT_EQ(p.venda, c.venda); }
        for (const QString& nome : {p.venda, p.leitura, p.envio, p.corrida + QString(24, u'f')}) {
            EXPECT_LE(nome.toUtf8().size(), 63) << nome.toStdString();
            EXPECT_TRUE(QRegularExpression("^kv_[a-z0-9_]+$").match(nome).hasMatch()) << nome.toStdString();
        }
        EXPECT_FALSE(vistos.contains(p.venda)) << p.venda.toStdString();
        vistos << p.venda;
    }
}

// Two companies on one server, each with its own logins.
class DireitosEmpresa : public kvtest::DbTest {
protected:
    void TearDown() override
    {
        db::Connection admin;
        if (admin.Open(kvtest::postgresDono()))
            for (const QString& r : criados) admin.Execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(r));
        kvtest::DbTest::TearDown();
    }

    // A login of the server, with its password, member of the groups given (none: none).
    QString login(const QString& papel, const QStringList& grupos)
    {
        const QString nome = QStringLiteral("kvt_%1_%2").arg(QUuid::createUuid().toString(QUuid::Id128).left(10), papel);
        criados << nome;
        QString sql = QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%1'").arg(nome);
        if (!grupos.isEmpty()) sql += QStringLiteral(" IN ROLE ") + grupos.join(u',');
        EXPECT_GE(cnDono().Execute(sql), 0) << cnDono().lastError().toStdString();
        return nome;
    }

    // This test's company A and another on the same server, B, with its owner's connection.
    void duasEmpresas(std::unique_ptr<kvtest::TempDatabase>& b, db::Connection& donoB)
    {
        createCompanyDatabase();
        QString erro;
        b = kvtest::TempDatabase::create(db::Engine::PostgreSQL, &erro);
        ASSERT_TRUE(b) << erro.toStdString();
        ASSERT_TRUE(donoB.Open(b->connectionStringDono())) << donoB.lastError().toStdString();
    }

    // cs's server and database as another login.
    static QString como(const QString& cs, const QString& utilizador, const QString& senha)
    {
        const db::ConnectionParams p = db::parseConnectionString(cs);
        return QStringLiteral("Provider=PostgreSQL;SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD=%5")
            .arg(p.host)
            .arg(p.port)
            .arg(p.database, utilizador, senha);
    }

    QStringList criados;
};

// Company A's logins (its sale point's, a reading tool's, a sending tool's and a run login)
// reach A and are refused by company B on the same server; B's sale point cannot end A's
// run login.
TEST_P(DireitosEmpresa, ALoginOfOneCompanyReachesNoOther)
{
    std::unique_ptr<kvtest::TempDatabase> b;
    db::Connection donoB;
    ASSERT_NO_FATAL_FAILURE(duasEmpresas(b, donoB));

    const QString csA = connectionStringDono(), csB = b->connectionStringDono();
    const db::PapeisEmpresa pa = db::papeisEmpresa(db::parseConnectionString(csA).database);
    const db::PapeisEmpresa pb = db::papeisEmpresa(db::parseConnectionString(csB).database);
    ASSERT_NE(pa.venda, pb.venda);
    const QString vendaA = login("venda_a", {}), vendaB = login("venda_b", {});
    ASSERT_TRUE(kvtest::feito(db::aplicaDireitos(cnDono(), vendaA)));
    ASSERT_TRUE(kvtest::feito(db::aplicaDireitos(donoB, vendaB)));
    const QString leitorA = login("leitor_a", {pa.leitura}), envioA = login("envio_a", {pa.envio});

    db::Connection postoA;
    ASSERT_TRUE(postoA.Open(como(csA, vendaA, vendaA))) << postoA.lastError().toStdString();
    const QString par = postoA.Scalar("SELECT kv_ferramenta_abre('leitura', 60)").toString();
    ASSERT_EQ(par.count(u' '), 1) << postoA.lastError().toStdString();
    const QString corridaA = par.section(u' ', 0, 0), senhaCorrida = par.section(u' ', 1);
    EXPECT_TRUE(corridaA.startsWith(pa.corrida)) << corridaA.toStdString();

    const struct {
        const char* nome;
        QString utilizador, senha;
    } logins[] = {{"sale", vendaA, vendaA}, {"reader", leitorA, leitorA}, {"sender", envioA, envioA}, {"run", corridaA, senhaCorrida}};
    for (const auto& l : logins) {
        SCOPED_TRACE(l.nome);
        db::Connection emA, emB;
        EXPECT_TRUE(emA.Open(como(csA, l.utilizador, l.senha))) << emA.lastError().toStdString();
        EXPECT_GE(emA.Execute("SELECT COUNT(*) FROM Users"), 0) << emA.lastError().toStdString();
        emA.Close(); // a run login takes one connection at a time
        EXPECT_FALSE(emB.Open(como(csB, l.utilizador, l.senha)));
        EXPECT_TRUE(emB.lastError().contains("permission denied")) << emB.lastError().toStdString();
    }
    // The other way round, and B's sale point ending A's tool login.
    db::Connection postoB, bEmA;
    EXPECT_FALSE(bEmA.Open(como(csA, vendaB, vendaB)));
    ASSERT_TRUE(postoB.Open(como(csB, vendaB, vendaB))) << postoB.lastError().toStdString();
    EXPECT_FALSE(postoB.Scalar("SELECT kv_ferramenta_fecha(?)", {corridaA}).toBool());
    EXPECT_TRUE(cnDono().Scalar("SELECT 1 FROM pg_roles WHERE rolname = ? AND rolcanlogin", {corridaA}).isValid());
    EXPECT_TRUE(postoA.Scalar("SELECT kv_ferramenta_fecha(?)", {corridaA}).toBool()) << postoA.lastError().toStdString();
    EXPECT_FALSE(cnDono().Scalar("SELECT 1 FROM pg_roles WHERE rolname = ?", {corridaA}).isValid());
}

// The server's connections are shared among the sale logins of every company on it, with room
// kept for the owners: a company made later lowers the share of the earlier one's logins at its
// owner's start, so no company's tills fill the server for another's, nor for the owners.
TEST_P(DireitosEmpresa, EveryCompanysSaleLoginsShareTheServersConnections)
{
    std::unique_ptr<kvtest::TempDatabase> b;
    db::Connection donoB;
    ASSERT_NO_FATAL_FAILURE(duasEmpresas(b, donoB));
    const QString vendaA = login("limite_a", {});
    ASSERT_TRUE(kvtest::feito(db::aplicaDireitos(cnDono(), vendaA)));
    const QString vendaB = login("limite_b", {});
    ASSERT_TRUE(kvtest::feito(db::aplicaDireitos(donoB, vendaB)));

    const auto limite = [&](const QString& l) {
        return cnDono().Scalar("SELECT rolconnlimit FROM pg_roles WHERE rolname = ?", {l}).toInt();
    };
    const int servidor = cnDono().Scalar(QStringLiteral("SELECT current_setting('max_connections')::integer - "
                                                        "current_setting('superuser_reserved_connections')::integer"))
                             .toInt();
    // At least three sale logins are on the server now: A's, B's and the one the tests' sale
    // points share; other tests' logins only lower the share further.
    const QString partilhado = db::parseConnectionString(kvtest::postgresAdmin()).user;
    for (const QString& l : {vendaA, vendaB, partilhado}) {
        SCOPED_TRACE(l.toStdString());
        EXPECT_GT(limite(l), 0);
        EXPECT_LE(limite(l), (servidor - db::kFolgaDono) / 3);
    }
}

// A company of an older version gave its rights to the server-wide groups every company
// shared: the owner's upgrade takes them back, the sale point's login moves to the company's
// own group, and another company's old login no longer gets in.
TEST_P(DireitosEmpresa, AnOlderCompanyLeavesTheSharedGroups)
{
    createCompanyDatabase();
    for (const char* g : {"kravelo_venda", "kravelo_leitura", "kravelo_envio"})
        ASSERT_GE(cnDono().Execute(QStringLiteral("DO $kv$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN "
                                                  "CREATE ROLE %1 NOLOGIN; END IF; END $kv$").arg(g)), 0)
            << cnDono().lastError().toStdString();
    for (const char* sql : {"GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO kravelo_venda",
                            "GRANT SELECT ON ALL TABLES IN SCHEMA public TO kravelo_leitura, kravelo_envio",
                            "GRANT EXECUTE ON FUNCTION kv_ferramenta_abre(text, integer, text) TO kravelo_venda"})
        ASSERT_GE(cnDono().Execute(sql), 0) << sql << cnDono().lastError().toStdString();
    const QString csA = connectionStringDono();
    const QString nosso = login("velho_a", {"kravelo_venda"}), outro = login("velho_b", {"kravelo_venda"});
    {
        db::Connection antes;
        ASSERT_TRUE(antes.Open(como(csA, outro, outro))) << antes.lastError().toStdString();
        ASSERT_GE(antes.Execute("SELECT COUNT(*) FROM Users"), 0) << antes.lastError().toStdString();
    }

    QString erro;
    ASSERT_TRUE(kvtest::feito(db::aplicaDireitos(cnDono(), nosso)));
    const db::PapeisEmpresa p = db::papeisEmpresa(db::parseConnectionString(csA).database);
    for (const char* g : {"kravelo_venda", "kravelo_leitura", "kravelo_envio"}) {
        SCOPED_TRACE(g);
        EXPECT_EQ(cnDono().Scalar(QStringLiteral("SELECT has_table_privilege('%1', 'users', 'SELECT') OR has_function_privilege('%1', "
                                                 "'kv_ferramenta_abre(text, integer, text)', 'EXECUTE') OR has_database_privilege('%1', "
                                                 "current_database(), 'CONNECT')").arg(g)).toBool(),
                  false);
    }
    EXPECT_TRUE(cnDono().Scalar("SELECT pg_has_role(?, ?, 'MEMBER')", {nosso, p.venda}).toBool());
    EXPECT_FALSE(cnDono().Scalar("SELECT pg_has_role(?, 'kravelo_venda', 'MEMBER')", {nosso}).toBool());
    db::Connection depois, alheio;
    ASSERT_TRUE(depois.Open(como(csA, nosso, nosso))) << depois.lastError().toStdString();
    EXPECT_GE(depois.Execute("UPDATE Users SET MarginLeft = MarginLeft WHERE 1 = 0"), 0) << depois.lastError().toStdString();
    EXPECT_FALSE(alheio.Open(como(csA, outro, outro)));
}

// No login but the owner leaves anything behind it: a run login's large object, its open
// session and the login itself are gone when its run ends (the answer says so); a sale
// point's large object is removed by the owner's next start; a backup taken meanwhile
// succeeds. The run login's limit is the server's, in UTC, whatever the caller's time zone.
TEST_P(DireitosEmpresa, NoLoginButTheOwnerLeavesAnythingBehind)
{
    createCompanyDatabase();
    QString erro;
    const QString csA = connectionStringDono();
    const QString venda = login("venda_lo", {});
    ASSERT_TRUE(kvtest::feito(db::aplicaDireitos(cnDono(), venda)));
    db::Connection posto;
    ASSERT_TRUE(posto.Open(como(csA, venda, venda))) << posto.lastError().toStdString();
    ASSERT_GE(posto.Execute("SET TimeZone = 'EST-23'"), 0);
    const QString par = posto.Scalar("SELECT kv_ferramenta_abre('leitura', 3600)").toString();
    ASSERT_EQ(par.count(u' '), 1) << posto.lastError().toStdString();
    const QString corrida = par.section(u' ', 0, 0);
    const double vida = cnDono().Scalar("SELECT extract(epoch FROM rolvaliduntil - now()) FROM pg_roles WHERE rolname = ?", {corrida}).toDouble();
    EXPECT_NEAR(vida, 3600, 60) << "the limit reckoned in the caller's zone";

    db::Connection ferramenta;
    ASSERT_TRUE(ferramenta.Open(como(csA, corrida, par.section(u' ', 1)))) << ferramenta.lastError().toStdString();
    EXPECT_TRUE(ferramenta.Scalar("SELECT lo_create(0)").isValid()) << ferramenta.lastError().toStdString();
    EXPECT_TRUE(posto.Scalar("SELECT lo_create(0)").isValid()) << posto.lastError().toStdString();
    // The outside tools' standing logins (reading, sending) make theirs too.
    const db::PapeisEmpresa pa = db::papeisEmpresa(db::parseConnectionString(csA).database);
    for (const QString& outro : {login("leitor_lo", {pa.leitura}), login("envio_lo", {pa.envio})}) {
        db::Connection c;
        ASSERT_TRUE(c.Open(como(csA, outro, outro))) << c.lastError().toStdString();
        EXPECT_TRUE(c.Scalar("SELECT lo_create(0)").isValid()) << c.lastError().toStdString();
    }
    EXPECT_EQ(cnDono().Scalar("SELECT count(*) FROM pg_largeobject_metadata").toInt(), 4);
    EXPECT_TRUE(posto.Scalar("SELECT kv_ferramenta_fecha(?)", {corrida}).toBool()) << posto.lastError().toStdString();
    EXPECT_FALSE(cnDono().Scalar("SELECT 1 FROM pg_roles WHERE rolname = ?", {corrida}).isValid());
    EXPECT_FALSE(cnDono().Scalar("SELECT 1 FROM pg_stat_activity WHERE usename = ?", {corrida}).isValid());
    EXPECT_LT(ferramenta.Execute("SELECT 1"), 0) << "its session ended";
    EXPECT_EQ(cnDono().Scalar("SELECT count(*) FROM pg_largeobject_metadata").toInt(), 3);

    // The others': a backup meanwhile leaves them out (the owner's: the sale point's login
    // copies no operator's password); the owner's start removes them.
    const QString destino = folder() + "/copia.backup";
    const platform::Resultado soDono = CopiaSeguranca::CopiaBaseDados(como(csA, venda, venda), destino);
    EXPECT_EQ(soDono.tipo(), platform::Falha::Recusada) << soDono.paraRegisto().toStdString();
    EXPECT_TRUE(soDono.texto().contains("faz-se com a ligação do dono")) << soDono.paraRegisto().toStdString();
    EXPECT_TRUE(kvtest::feito(CopiaSeguranca::CopiaBaseDados(csA, destino)));
    EXPECT_TRUE(QFileInfo(destino).size() > 0);
    ASSERT_TRUE(kvtest::feito(db::aplicaDireitos(cnDono())));
    EXPECT_EQ(cnDono().Scalar("SELECT count(*) FROM pg_largeobject_metadata").toInt(), 0);
}

// A run's tool that leaves by itself just as its run ends (its session listed, then gone
// before the signal reaches it) is no failure: the login is dropped all the same.
TEST_P(DireitosEmpresa, ARunsLoginWhoseToolLeftAsItEndedIsDropped)
{
    createCompanyDatabase();
    QString erro;
    const QString venda = login("venda_sai", {});
    ASSERT_TRUE(kvtest::feito(db::aplicaDireitos(cnDono(), venda)));
    db::Connection posto;
    ASSERT_TRUE(posto.Open(como(connectionStringDono(), venda, venda))) << posto.lastError().toStdString();
    const QString par = posto.Scalar("SELECT kv_ferramenta_abre('leitura', 600)").toString();
    ASSERT_EQ(par.count(u' '), 1) << posto.lastError().toStdString();
    const QString corrida = par.section(u' ', 0, 0);
    {
        db::Connection ferramenta;
        ASSERT_TRUE(ferramenta.Open(como(connectionStringDono(), corrida, par.section(u' ', 1)))) << ferramenta.lastError().toStdString();
        // The server's list of sessions is read once a unit: this unit's list keeps the tool's.
        ASSERT_GE(posto.Execute("BEGIN"), 0);
        ASSERT_EQ(posto.Scalar("SELECT count(*) FROM pg_stat_activity WHERE usename = ?", {corrida}).toInt(), 1);
    }
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (cnDono().Scalar("SELECT 1 FROM pg_stat_activity WHERE usename = ?", {corrida}).isValid()) {
        ASSERT_LT(std::chrono::steady_clock::now(), limite) << "the tool's session did not end";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(posto.Scalar("SELECT kv_ferramenta_fecha(?)", {corrida}).toBool()) << posto.lastError().toStdString();
    ASSERT_GE(posto.Execute("COMMIT"), 0) << posto.lastError().toStdString();
    EXPECT_FALSE(cnDono().Scalar("SELECT 1 FROM pg_roles WHERE rolname = ?", {corrida}).isValid());
}

// A program killed mid-run leaves its run's login behind: the sale point's next start drops
// the logins its own runs left, and no other sale point's.
TEST_P(DireitosEmpresa, ASalePointsStartDropsTheLoginsItsKilledRunsLeft)
{
    createCompanyDatabase();
    QString erro;
    const QString venda = login("venda_fim", {});
    ASSERT_TRUE(kvtest::feito(db::aplicaDireitos(cnDono(), venda)));
    db::Connection posto;
    ASSERT_TRUE(posto.Open(como(connectionStringDono(), venda, venda))) << posto.lastError().toStdString();
    const QString deste = posto.Scalar("SELECT kv_ferramenta_abre('leitura', 600, 'caixa1:/srv/posto')").toString().section(u' ', 0, 0);
    const QString doOutro = posto.Scalar("SELECT kv_ferramenta_abre('envio', 600, 'caixa2:/srv/posto')").toString().section(u' ', 0, 0);
    ASSERT_FALSE(deste.isEmpty()) << posto.lastError().toStdString();
    ASSERT_FALSE(doOutro.isEmpty()) << posto.lastError().toStdString();
    EXPECT_EQ(posto.Scalar("SELECT kv_ferramenta_limpa('caixa1:/srv/posto')").toInt(), 1) << posto.lastError().toStdString();
    EXPECT_FALSE(cnDono().Scalar("SELECT 1 FROM pg_roles WHERE rolname = ?", {deste}).isValid());
    EXPECT_TRUE(cnDono().Scalar("SELECT 1 FROM pg_roles WHERE rolname = ?", {doOutro}).isValid());
    EXPECT_EQ(posto.Scalar("SELECT kv_ferramenta_limpa('')").toInt(), 0);
    EXPECT_TRUE(posto.Scalar("SELECT kv_ferramenta_fecha(?)", {doOutro}).toBool());
}

// A run's login is ended by the session that asked for it and by the owner, nobody else:
// another till's session of the same sale login names it from pg_roles and ends nothing, nor
// clears it as a killed run's while its session is on; once that session is gone, its start
// does. The owner's backup runs whole while a till's login tries to end every run it can list.
TEST_P(DireitosEmpresa, ARunEndsOnlyByItsSessionOrTheOwner)
{
    createCompanyDatabase();
    const QString venda = login("venda_dona", {});
    ASSERT_TRUE(kvtest::feito(db::aplicaDireitos(cnDono(), venda)));
    const QString cs = como(connectionStringDono(), venda, venda);
    const db::PapeisEmpresa p = db::papeisEmpresa(db::parseConnectionString(cs).database);
    db::Connection postoA, postoB;
    ASSERT_TRUE(postoA.Open(cs)) << postoA.lastError().toStdString();
    ASSERT_TRUE(postoB.Open(cs)) << postoB.lastError().toStdString();
    const auto existe = [&](const QString& r) { return cnDono().Scalar("SELECT 1 FROM pg_roles WHERE rolname = ?", {r}).isValid(); };
    const QString ferramenta = postoA.Scalar("SELECT kv_ferramenta_abre('leitura', 600, 'caixa1:/srv/posto')").toString().section(u' ', 0, 0);
    const QString listagem = postoA.Scalar("SELECT kv_sql_abre('venda')").toString().section(u' ', 0, 0);
    ASSERT_TRUE(ferramenta.startsWith(p.corrida)) << postoA.lastError().toStdString();
    ASSERT_TRUE(listagem.startsWith(p.sql)) << postoA.lastError().toStdString();
    // Listed to every login, as the server lists every role.
    EXPECT_TRUE(postoB.Scalar("SELECT 1 FROM pg_roles WHERE rolname = ?", {ferramenta}).isValid());
    EXPECT_FALSE(postoB.Scalar("SELECT kv_ferramenta_fecha(?)", {ferramenta}).toBool());
    EXPECT_FALSE(postoB.Scalar("SELECT kv_sql_fecha(?)", {listagem}).toBool());
    EXPECT_EQ(postoB.Scalar("SELECT kv_ferramenta_limpa('caixa1:/srv/posto')").toInt(), 0);
    // The owner's own ending is no company login's to call.
    EXPECT_FALSE(postoB.Scalar("SELECT kv_ferramenta_fecha_dono(?)", {ferramenta}).isValid());
    EXPECT_TRUE(postoB.lastError().contains("permission denied")) << postoB.lastError().toStdString();
    EXPECT_FALSE(postoB.Scalar("SELECT kv_sql_fecha_dono(?)", {listagem}).isValid());
    EXPECT_TRUE(existe(ferramenta));
    EXPECT_TRUE(existe(listagem));
    EXPECT_TRUE(postoA.Scalar("SELECT kv_ferramenta_fecha(?)", {ferramenta}).toBool()) << postoA.lastError().toStdString();
    EXPECT_TRUE(cnDono().Scalar("SELECT kv_sql_fecha(?)", {listagem}).toBool()) << cnDono().lastError().toStdString();
    EXPECT_FALSE(existe(ferramenta));
    EXPECT_FALSE(existe(listagem));
    // A run whose program was killed: cleared by the sale point's next start, its session gone.
    const QString morta = postoA.Scalar("SELECT kv_ferramenta_abre('envio', 600, 'caixa1:/srv/posto')").toString().section(u' ', 0, 0);
    ASSERT_FALSE(morta.isEmpty()) << postoA.lastError().toStdString();
    postoA.Close();
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int limpas = 0;
    while ((limpas = postoB.Scalar("SELECT kv_ferramenta_limpa('caixa1:/srv/posto')").toInt()) == 0 && std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(limpas, 1) << postoB.lastError().toStdString();
    EXPECT_FALSE(existe(morta));

    // The owner's backup while a till's login ends what it lists.
    std::atomic<bool> fim{false};
    std::atomic<int> vistos{0}, fechados{0};
    std::thread atacante([&] {
        db::Connection c;
        if (!c.Open(cs)) return;
        while (!fim) {
            QStringList nomes;
            for (db::Recordset rs = c.OpenRecordset("SELECT rolname FROM pg_roles WHERE left(rolname, 3) = 'kv_' AND rolcanlogin"); !rs.Eof(); rs.MoveNext())
                nomes << rs.Text(0);
            for (const QString& n : nomes) {
                ++vistos;
                if (c.Scalar("SELECT kv_ferramenta_fecha(?)", {n}).toBool() || c.Scalar("SELECT kv_sql_fecha(?)", {n}).toBool()) ++fechados;
            }
        }
    });
    const QString destino = folder() + "/dono.backup";
    const platform::Resultado copia = CopiaSeguranca::CopiaBaseDados(connectionStringDono(), destino);
    fim = true;
    atacante.join();
    EXPECT_TRUE(kvtest::feito(copia));
    EXPECT_GT(QFileInfo(destino).size(), 0);
    EXPECT_EQ(fechados.load(), 0);
    std::printf("run logins the till's login named during the backup: %d\n", vistos.load());
}

// A vacuum or analyze of a table holds its lock and then waits for any unit that changed the
// table's catalogue row. The owner's start (a restore's first step) gives the rights again
// while one is on the stock movements: it waits for it, and the analyze does not wait for it.
TEST_P(DireitosEmpresa, TheRightsGivenAgainWaitForAnAnalyzeOfTheirTablesAndNeitherDeadlocks)
{
    createCompanyDatabase();
    db::Connection analise;
    ASSERT_TRUE(analise.Open(connectionStringDono())) << analise.lastError().toStdString();
    std::optional<db::Transaccao> ta(std::in_place, analise);
    ASSERT_TRUE(ta->ok());
    ASSERT_GE(analise.Execute("LOCK TABLE movimento IN SHARE UPDATE EXCLUSIVE MODE"), 0) << analise.lastError().toStdString();

    QString erro;
    std::atomic<bool> feito{false}, ok{false};
    db::Connection& cd = cnDono();
    std::thread dono([&] {
        const auto r = base::CompletaEstruturaEmpresa(cd);
        ok = r.ok();
        erro = r.resultado().paraRegisto();
        feito = true;
    });
    // Once the owner's unit waits on the lock, the analyze writes its statistics.
    const QString espera = QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE NOT granted AND relation = 'movimento'::regclass");
    for (int i = 0; i < 60000 && !feito && analise.Scalar(espera).toInt() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(feito) << "the owner's unit did not wait for the table's lock";
    EXPECT_GE(analise.Execute("ANALYZE movimento"), 0) << analise.lastError().toStdString();
    EXPECT_TRUE(ta->Commit()) << analise.lastError().toStdString();
    ta.reset();
    dono.join();
    EXPECT_TRUE(ok) << erro.toStdString();
}

// Logins that killed runs left (expired, their session gone) met by several sale points at once:
// each sale point's next listing or start clears them while the owner ends some of the same.
// Two at one login wait for each other instead of failing the second ("tuple concurrently
// updated" fails a listing's connection, and with it the ticket it was for): every call
// succeeds and nothing of the killed runs is left.
TEST_P(DireitosEmpresa, LoginsLeftByKilledRunsAreClearedByManySalePointsAtOnce)
{
    createCompanyDatabase();
    const QString venda = login("venda_varios", {});
    ASSERT_TRUE(kvtest::feito(db::aplicaDireitos(cnDono(), venda)));
    const QString cs = como(connectionStringDono(), venda, venda);
    constexpr int kPostos = 6, kRondas = 8;
    std::vector<std::unique_ptr<db::Connection>> postos;
    for (int i = 0; i < kPostos; ++i) {
        postos.push_back(std::make_unique<db::Connection>());
        // Every third is the owner's (it may end any run's login).
        ASSERT_TRUE(postos.back()->Open(i % 3 == 2 ? connectionStringDono() : cs)) << postos.back()->lastError().toStdString();
    }
    QStringList falhas, todos;
    std::mutex m;
    const auto falha = [&](const QString& t) {
        const std::lock_guard<std::mutex> l(m);
        falhas << t;
    };
    const auto listagem = [&](int ronda, int i) {
        db::LigacaoUtilizador l(cs, db::LigacaoUtilizador::Escrita, 30, 30);
        if (!l.ok()) falha(QStringLiteral("ronda %1, posto %2: %3").arg(ronda).arg(i).arg(l.abertura().paraRegisto()));
    };
    for (int ronda = 0; ronda < kRondas; ++ronda) {
        // What a killed run left: logins made, then expired, the session that made them gone.
        QStringList deixados;
        {
            db::Connection morto;
            ASSERT_TRUE(morto.Open(cs)) << morto.lastError().toStdString();
            for (int i = 0; i < 3; ++i) {
                deixados << morto.Scalar("SELECT kv_sql_abre('venda')").toString().section(u' ', 0, 0);
                deixados << morto.Scalar("SELECT kv_ferramenta_abre('leitura', 600, 'caixa1:/srv/posto')").toString().section(u' ', 0, 0);
            }
        }
        for (const QString& r : deixados) {
            ASSERT_FALSE(r.isEmpty());
            ASSERT_GE(cnDono().Execute(QStringLiteral("ALTER ROLE %1 VALID UNTIL '2000-01-01'").arg(r)), 0) << cnDono().lastError().toStdString();
        }
        todos << deixados;
        std::atomic<int> prontos{0};
        std::vector<std::thread> fios;
        for (int i = 0; i < kPostos; ++i)
            fios.emplace_back([&, i] {
                db::Connection& cn = *postos[size_t(i)];
                ++prontos;
                while (prontos < kPostos) std::this_thread::yield();
                if (i % 3 == 0) return listagem(ronda, i);
                const QString r = deixados.value((ronda + i) % deixados.size());
                const QString sql = i % 3 == 1 ? QStringLiteral("SELECT kv_ferramenta_limpa('caixa1:/srv/posto')")
                                    : r.contains(QStringLiteral("_sql_")) ? QStringLiteral("SELECT kv_sql_fecha(?)")
                                                                          : QStringLiteral("SELECT kv_ferramenta_fecha(?)");
                if (!cn.Scalar(sql, i % 3 == 1 ? QVariantList{} : QVariantList{r}).isValid())
                    falha(QStringLiteral("ronda %1, posto %2: %3").arg(ronda).arg(i).arg(cn.lastError()));
            });
        for (std::thread& f : fios) f.join();
    }
    EXPECT_TRUE(falhas.isEmpty()) << falhas.size() << " failed, the first: " << falhas.value(0).toStdString();
    // A login whose maker's session the server still listed is cleared by a later request.
    const QString restam = QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname IN ('%1')").arg(todos.join(QStringLiteral("', '")));
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int n = 0;
    while ((n = cnDono().Scalar(restam).toInt()) > 0 && std::chrono::steady_clock::now() < limite) {
        listagem(kRondas, 0);
        postos[1]->Scalar("SELECT kv_ferramenta_limpa('caixa1:/srv/posto')");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(n, 0) << "of " << todos.size() << " left by killed runs";
}

// A company made by an older version, whose functions end a run's login under its database's
// lock alone: its sale points are sent to the owner, and the owner's upgrade gives it the
// functions that hold the login itself.
TEST_P(DireitosEmpresa, ACompanyMadeBeforeGetsTheRunLoginsLockAtItsOwnersUpgrade)
{
    createCompanyDatabase();
    ASSERT_TRUE(kvtest::feito(db::aplicaDireitos(cnDono())));
    const auto corpo = [&](const char* f) {
        return cnDono().Scalar(QStringLiteral("SELECT prosrc FROM pg_proc WHERE oid = to_regprocedure(?)"), {QString::fromLatin1(f)}).toString();
    };
    ASSERT_TRUE(corpo("kv_sql_fecha_dono(text)").contains(QStringLiteral("COMMENT ON ROLE")));
    for (const char* f : {"kv_sql_fecha_dono", "kv_ferramenta_fecha_dono"})
        ASSERT_GE(cnDono().Execute(QStringLiteral("CREATE OR REPLACE FUNCTION %1(nome text) RETURNS boolean LANGUAGE plpgsql SECURITY DEFINER "
                                                  "SET search_path = pg_catalog, pg_temp AS $kv$ BEGIN "
                                                  "PERFORM pg_advisory_xact_lock(hashtext('kv_fecha_login'), hashtext(nome)); RETURN false; END $kv$")
                                       .arg(QLatin1String(f))),
                  0)
            << cnDono().lastError().toStdString();
    ASSERT_GE(cnDono().Execute(QStringLiteral("UPDATE EstruturaBD SET Assinatura = 'versao anterior'")), 1) << cnDono().lastError().toStdString();
    const auto posto = base::CompletaEstruturaEmpresa(cn());
    EXPECT_FALSE(posto.ok());
    EXPECT_EQ(posto.resultado().tipo(), platform::Falha::Recusada) << posto.resultado().paraRegisto().toStdString();
    const auto dono = base::CompletaEstruturaEmpresa(cnDono());
    ASSERT_TRUE(dono.ok()) << dono.resultado().paraRegisto().toStdString();
    for (const char* f : {"kv_sql_fecha_dono(text)", "kv_ferramenta_fecha_dono(text)", "kv_ferramenta_ligada(text)"})
        EXPECT_TRUE(corpo(f).contains(QStringLiteral("COMMENT ON ROLE"))) << f;
    for (const char* f : {"kv_sql_abre(text)", "kv_ferramenta_abre(text,integer,text)"})
        EXPECT_TRUE(corpo(f).contains(QStringLiteral("EXCEPTION WHEN OTHERS"))) << f;
}

INSTANTIATE_TEST_SUITE_P(Engines, DireitosEmpresa, ::testing::Values(db::Engine::PostgreSQL), ::kvtest::EngineParamName());

} // namespace
