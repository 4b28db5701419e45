// A sale point's login (its password is on every till) holding from psql what a sale waits
// for: the series' row through the numbering, a product's row the sale updates, a table the
// sale writes. Its session, once its transaction is open longer than the owner's floor, is
// ended by the owner's functions: the numbering's own wait goes on and the sale is stored;
// another lock's wait runs out, the operator is told who held it and that it was ended, and
// Total again stores the sale. The owner's session is never ended, nor a genuine till's; an
// owner without the server's right to end sessions is named with the right it lacks.
// PostgreSQL only: SQLite has no logins, and another process holding its file is told as the
// file being busy.
#include "db/Direitos.h"
#include "db/Recordset.h"
#include "documents/ChavesTeste.h"
#include "support/RecordingDialogs.h"
#include "support/VendaServidor.h"
#include "users/cls2004UserFact.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <atomic>
#include <thread>

namespace {

// The holders' psql sessions are named for this process: another test process on the server
// (this suite's other entries, on their own databases) holds with sessions of its own.
QString aplicacao()
{
    return QStringLiteral("kv_retentor_teste_%1").arg(QCoreApplication::applicationPid());
}

class RetentorVendaTest : public kvtest::VendaServidor {
protected:
    void SetUp() override
    {
        VendaServidor::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        minimo(2);
        // The tests' sale points share one login: none of them is shut out as a holder here
        // but where a case sets it.
        vezes(1000);
    }
    // The owner's count of ends within an hour that shuts a login out.
    void vezes(int n)
    {
        execDono(QStringLiteral("CREATE OR REPLACE FUNCTION kv_retentor_vezes() RETURNS integer LANGUAGE sql STABLE "
                                "SET search_path = pg_catalog, pg_temp AS 'SELECT %1'").arg(n));
    }
    // The owner's floor, in seconds.
    void minimo(int segundos)
    {
        execDono(QStringLiteral("CREATE OR REPLACE FUNCTION kv_retencao_minima() RETURNS integer LANGUAGE sql STABLE "
                                "SET search_path = pg_catalog, pg_temp AS 'SELECT %1'").arg(segundos));
    }
    QString hoje() const { return QDate::currentDate().toString(Qt::ISODate); }
    QString sql(QString s) const { return s.replace(QStringLiteral("{T}"), QString::number(tipo_)).replace(QStringLiteral("{D}"), hoje()).replace(QStringLiteral("{P}"), QString::number(cafe_)); }

    // psql as the login of connection c, named aplicacao(), running script with its input kept
    // open: the pid of its session once the server shows the script ran (it sleeps, or is idle
    // in its transaction) and its transaction is older than segundos; 0 when it never got there.
    int retem(QProcess& psql, db::Connection& c, const QString& script, int segundos = 3, const QString& base = {})
    {
        const db::ConnectionParams p = c.params();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PGPASSWORD"), p.password);
        env.insert(QStringLiteral("PGAPPNAME"), aplicacao());
        psql.setProcessEnvironment(env);
        psql.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                            QStringLiteral("-h"), p.host, QStringLiteral("-p"), QString::number(p.port), QStringLiteral("-U"), p.user,
                                            QStringLiteral("-d"), base.isEmpty() ? p.database : base});
        if (!psql.waitForStarted()) return 0;
        psql.write((script + u'\n').toUtf8());
        if (!psql.waitForBytesWritten(10000)) return 0;
        for (int i = 0; i < 2400; ++i) {
            const db::Recordset rs = cnDono().OpenRecordset(
                QStringLiteral("SELECT pid, clock_timestamp() - xact_start > make_interval(secs => %1) FROM pg_stat_activity "
                               "WHERE application_name = '%2' AND datname = '%3' AND (state = 'idle in transaction' OR query LIKE '%pg_sleep(600)%')")
                    .arg(segundos)
                    .arg(aplicacao(), base.isEmpty() ? p.database : base));
            if (rs.ok() && !rs.Eof() && rs.Value(1).toBool()) return rs.Value(0).toInt();
            // A psql that ended is seen only once its end is read.
            if (psql.state() == QProcess::NotRunning || psql.waitForFinished(0)) {
                ADD_FAILURE() << psql.readAllStandardError().toStdString();
                return 0;
            }
            QThread::msleep(25);
        }
        QString visto;
        for (db::Recordset rs = cnDono().OpenRecordset(QStringLiteral("SELECT pid, usename, application_name, state, xact_start, query FROM pg_stat_activity"));
             rs.ok() && !rs.Eof(); rs.MoveNext())
            for (int i = 0; i < 6; ++i) visto += rs.Text(i) + (i == 5 ? u'\n' : u'|');
        ADD_FAILURE() << "never held: " << visto.toStdString() << psql.readAllStandardError().toStdString();
        return 0;
    }
    bool viva(int pid)
    {
        return cnDono().Scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(pid)).toInt() > 0;
    }
    // The session gone, and its psql ended.
    void terminada(QProcess& psql, int pid)
    {
        EXPECT_FALSE(viva(pid));
        psql.closeWriteChannel();
        EXPECT_TRUE(psql.waitForFinished(30000));
    }
    // The program's sale on connection c stored with number n, its ATCUD and a signature that
    // verifies.
    void vende(db::Connection& c, int n)
    {
        kvtest::dialogs().clear();
        vendeNumero(c, n);
    }
    // The program's sale on c not stored: what the operator was told.
    QString naoVende(db::Connection& c, const QString& conta)
    {
        kvtest::dialogs().clear();
        const int antes = cn().Scalar(QStringLiteral("SELECT count(*) FROM Documento WHERE IdTipoDoc = %1").arg(tipo_)).toInt();
        {
            kvtest::EstacaoVenda e(c, ids_, conta);
            EXPECT_FALSE(e.vende());
        }
        EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT count(*) FROM Documento WHERE IdTipoDoc = %1").arg(tipo_)).toInt(), antes);
        return kvtest::dialogs().messages().join(u'|');
    }
    // A connection of the sale login whose round trips last at most segundos.
    std::unique_ptr<db::Connection> curta(int segundos)
    {
        auto c = std::make_unique<db::Connection>();
        c->CommandTimeout = segundos;
        EXPECT_TRUE(c->Open(connectionString())) << c->lastError().toStdString();
        return c;
    }
    // The same session given a roomy limit: the sale that must be stored fits the numbering's
    // one-second steps and the holder's end on a loaded machine.
    db::Connection& larga(db::Connection& c)
    {
        c.CommandTimeout = 60;
        EXPECT_GE(c.Execute(QStringLiteral("SET statement_timeout = %1").arg(db::Connection::limiteServidorMs(60))), 0) << c.lastError().toStdString();
        return c;
    }
};

// The numbering's own wait ends the holder of the series' row, whether it sleeps or sits idle
// in its transaction; a product's row or a table the sale writes, held past the floor, is
// ended once the sale's wait runs out, the operator told so, and Total again stores it.
TEST_P(RetentorVendaTest, AHolderPastTheFloorIsEndedAndTheNextSaleStoredWithTheNextNumber)
{
    const struct {
        const char* oque;
        const char* script;
        bool numeracao; // the numbering's wait ends it (else the sale's wait runs out first)
    } casos[] = {
        {"the numbering, then a long statement", "BEGIN; SELECT * FROM kv_tipo_numera({T}, '{D}'); SELECT pg_sleep(600);", true},
        {"the numbering, then idle in its transaction", "BEGIN; SELECT * FROM kv_tipo_numera({T}, '{D}');", true},
        {"the numbering inside a savepoint since released", "BEGIN; SAVEPOINT s; SELECT * FROM kv_tipo_numera({T}, '{D}'); RELEASE s;", true},
        {"a product's row the sale updates", "BEGIN; SELECT 1 FROM produto WHERE idproduto = {P} FOR UPDATE;", false},
        {"a table the sale writes", "BEGIN; LOCK TABLE documento IN SHARE MODE; SELECT pg_sleep(600);", false},
    };
    int n = 0;
    vende(cn(), ++n);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.oque);
        QProcess psql;
        const int pid = retem(psql, cn(), sql(QString::fromLatin1(c.script)));
        ASSERT_GT(pid, 0);
        auto outra = curta(c.numeracao ? 60 : 3);
        if (!c.numeracao) {
            const QString dito = naoVende(*outra, QStringLiteral("ESPERA%1").arg(n));
            EXPECT_TRUE(dito.contains(QStringLiteral("NADA DESTE DOCUMENTO FICOU GRAVADO: carregue de novo em Total."))) << dito.toStdString();
            EXPECT_TRUE(dito.contains(QStringLiteral("Retinha os dados a sessão do utilizador %1 do servidor (posto %2)")
                                          .arg(cn().params().user, aplicacao())))
                << dito.toStdString();
            EXPECT_TRUE(dito.contains(QStringLiteral(": foi terminada."))) << dito.toStdString();
        }
        vende(larga(*outra), ++n);
        terminada(psql, pid);
    }
}

// The owner's own session holding the series is never ended: the sale waits to its limit and
// the operator is told who holds it and why it was not ended; once the owner lets go, the
// sale is stored.
TEST_P(RetentorVendaTest, TheOwnersSessionIsNeverEnded)
{
    vende(cn(), 1);
    QProcess psql;
    const int pid = retem(psql, cnDono(), sql(QStringLiteral("BEGIN; SELECT * FROM kv_tipo_numera({T}, '{D}');")));
    ASSERT_GT(pid, 0);
    auto outra = curta(3);
    const QString dito = naoVende(*outra, QStringLiteral("ESPERA"));
    EXPECT_TRUE(dito.contains(QStringLiteral("A base de dados não respondeu a tempo"))) << dito.toStdString();
    EXPECT_TRUE(dito.contains(QStringLiteral("Retinha os dados a sessão do utilizador %1").arg(cnDono().params().user))) << dito.toStdString();
    EXPECT_TRUE(dito.contains(QStringLiteral("não foi terminada, porque é do dono da base de dados"))) << dito.toStdString();
    EXPECT_TRUE(viva(pid));
    psql.closeWriteChannel();
    ASSERT_TRUE(psql.waitForFinished(30000));
    vende(larga(*outra), 2);
}

// A holder not yet past the floor is told with how long it held, not ended.
TEST_P(RetentorVendaTest, AHolderUnderTheFloorIsToldNotEnded)
{
    minimo(3600);
    vende(cn(), 1);
    QProcess psql;
    const int pid = retem(psql, cn(), sql(QStringLiteral("BEGIN; SELECT * FROM kv_tipo_numera({T}, '{D}');")), 0);
    ASSERT_GT(pid, 0);
    auto outra = curta(3);
    const QString dito = naoVende(*outra, QStringLiteral("ESPERA"));
    EXPECT_TRUE(dito.contains(QStringLiteral("só se termina a sessão de um posto que os retenha há mais de 3600 s"))) << dito.toStdString();
    EXPECT_TRUE(viva(pid));
    minimo(2);
    vende(larga(*outra), 2);
    terminada(psql, pid);
}

// A numbering that waits for a holder under the floor does not ask, each second, who holds the
// series (the ask reads the server's lock table, which stops every session's locking while it
// runs, and under the floor it ends nobody); once the holder is past the floor it asks. The
// owner's function made one that counts its calls and ends the holder.
TEST_P(RetentorVendaTest, TheNumberingAsksWhoHoldsOnlyOnceAHolderCouldBeEnded)
{
    vende(cn(), 1);
    const QString original = cnDono().Scalar(QStringLiteral("SELECT pg_get_functiondef('kv_retentores(bigint)'::regprocedure)")).toString();
    ASSERT_FALSE(original.isEmpty()) << cnDono().lastError().toStdString();
    QProcess psql;
    const int pid = retem(psql, cn(), sql(QStringLiteral("BEGIN; SELECT * FROM kv_tipo_numera({T}, '{D}');")), 0);
    ASSERT_GT(pid, 0);
    execDono(QStringLiteral("CREATE SEQUENCE kv_teste_pedidos"));
    execDono(QStringLiteral("CREATE OR REPLACE FUNCTION kv_retentores(tipo bigint) RETURNS TABLE (pid integer, login text, posto text, desde timestamptz, "
                            "terminada boolean, motivo text) LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS "
                            "$kv$ BEGIN PERFORM nextval('kv_teste_pedidos'); PERFORM pg_terminate_backend(%1, 10000); END $kv$")
                 .arg(pid));
    const auto pedidos = [this] {
        return cnDono().Scalar(QStringLiteral("SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM kv_teste_pedidos")).toLongLong();
    };
    auto outra = curta(60);
    // Another till's numbering, waiting over three of its steps, then cut at its limit.
    minimo(3600);
    ASSERT_GE(outra->Execute(QStringLiteral("SET statement_timeout = 3500")), 0) << outra->lastError().toStdString();
    EXPECT_LT(outra->Execute(sql(QStringLiteral("SELECT * FROM kv_tipo_numera({T}, '{D}')"))), 0);
    EXPECT_EQ(pedidos(), 0);
    EXPECT_TRUE(viva(pid));
    // Past the floor: asked for, and (here) ended by the ask, the numbering goes on.
    minimo(1);
    {
        db::Transaccao t(larga(*outra));
        ASSERT_TRUE(t.ok()) << outra->lastError().toStdString();
        EXPECT_GE(outra->Execute(sql(QStringLiteral("SELECT * FROM kv_tipo_numera({T}, '{D}')"))), 0) << outra->lastError().toStdString();
    }
    EXPECT_GE(pedidos(), 1);
    execDono(original);
    execDono(QStringLiteral("DROP SEQUENCE kv_teste_pedidos"));
    terminada(psql, pid);
    minimo(2);
    vende(*outra, 2);
}

// A holder whose unit began after the waiting numbering's unit first looked at the sessions
// (the server keeps a unit's look to its end) is ended once past the floor all the same. The
// look is made here by hand, before the holder begins; in a sale it is the wait's own first.
TEST_P(RetentorVendaTest, AHolderThatBeganAfterTheWaitersFirstLookIsEnded)
{
    vende(cn(), 1);
    auto outra = curta(60);
    {
        db::Transaccao t(larga(*outra));
        ASSERT_TRUE(t.ok()) << outra->lastError().toStdString();
        ASSERT_TRUE(outra->Scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity")).isValid()) << outra->lastError().toStdString();
        QProcess psql;
        const int pid = retem(psql, cn(), sql(QStringLiteral("BEGIN; SELECT * FROM kv_tipo_numera({T}, '{D}');")));
        ASSERT_GT(pid, 0);
        EXPECT_GE(outra->Execute(sql(QStringLiteral("SELECT * FROM kv_tipo_numera({T}, '{D}')"))), 0) << outra->lastError().toStdString();
        terminada(psql, pid);
    }
    vende(*outra, 2);
}

// An owner without the server's right to end another login's session: the sale ends at its
// limit, the operator told who holds it and the right the owner lacks. The owner's function
// made another role's, one with every right it needs but that.
TEST_P(RetentorVendaTest, WithoutTheRightToEndSessionsTheHolderAndTheMissingRightAreNamed)
{
    vende(cn(), 1);
    const QString papel = QStringLiteral("kv_semsinal_") + cnDono().Scalar(QStringLiteral("SELECT left(md5(current_database()), 12)")).toString();
    const QString dono = cnDono().Scalar(QStringLiteral("SELECT quote_ident(current_user)")).toString();
    for (const QString& s : {QStringLiteral("CREATE ROLE %1 NOLOGIN"), QStringLiteral("GRANT %1 TO %2"), QStringLiteral("GRANT pg_read_all_stats TO %1"),
                             QStringLiteral("DO $kv$ BEGIN EXECUTE format('GRANT USAGE, CREATE ON SCHEMA %I TO %1', current_schema()); END $kv$"),
                             QStringLiteral("GRANT SELECT ON tipodocumento TO %1"),
                             QStringLiteral("GRANT EXECUTE ON FUNCTION kv_retencao_minima(), kv_retencao_segundos(), kv_retentores_raiz(integer[]), kv_retentores_linha(xid), "
                                            "kv_retentores_de(integer[], integer[]), kv_posto_do_login(text) TO %1"),
                             QStringLiteral("GRANT SELECT ON produto, postologin TO %1"), QStringLiteral("ALTER FUNCTION kv_retentores(bigint) OWNER TO %1"),
                             QStringLiteral("ALTER FUNCTION kv_retentores_termina(bigint[], bigint) OWNER TO %1")})
        execDono(s.arg(papel, dono));
    QProcess psql;
    const int pid = retem(psql, cn(), sql(QStringLiteral("BEGIN; SELECT * FROM kv_tipo_numera({T}, '{D}');")));
    ASSERT_GT(pid, 0);
    auto outra = curta(3);
    const QString dito = naoVende(*outra, QStringLiteral("ESPERA"));
    execDono(QStringLiteral("ALTER FUNCTION kv_retentores(bigint) OWNER TO %1").arg(dono));
    execDono(QStringLiteral("ALTER FUNCTION kv_retentores_termina(bigint[], bigint) OWNER TO %1").arg(dono));
    execDono(QStringLiteral("DROP OWNED BY %1").arg(papel));
    execDono(QStringLiteral("DROP ROLE %1").arg(papel));
    EXPECT_TRUE(dito.contains(QStringLiteral("Retinha os dados a sessão do utilizador %1 do servidor (posto %2)").arg(cn().params().user, aplicacao())))
        << dito.toStdString();
    EXPECT_TRUE(dito.contains(QStringLiteral("não foi terminada, porque falta ao dono da base de dados no servidor o papel pg_signal_backend"))) << dito.toStdString();
    EXPECT_TRUE(viva(pid));
    // The owner's own again: the next sale ends it.
    vende(larga(*outra), 2);
    terminada(psql, pid);
}

// Two genuine tills selling at once while a till's login asks, over and over, for what holds
// their sales to be ended: none of their sessions is, and every sale is stored, numbered
// without a gap.
TEST_P(RetentorVendaTest, GenuineTillsSellingAtOnceAreNeverEnded)
{
    minimo(5);
    std::atomic<int> falhas{0}, feitas{0}, terminadas{0};
    std::atomic<bool> fim{false};
    std::thread pergunta([&] {
        db::Connection c;
        if (!c.Open(connectionString())) {
            ++falhas;
            return;
        }
        while (!fim) {
            db::Recordset rs = c.OpenRecordset(QStringLiteral("SELECT count(*) FILTER (WHERE terminada) FROM kv_retentores_termina(NULL)"));
            if (!rs.ok()) ++falhas;
            else terminadas += rs.Value(0).toInt();
            QThread::msleep(20);
        }
    });
    std::vector<std::thread> postos;
    QElapsedTimer relogio;
    relogio.start();
    for (int k = 0; k < 2; ++k)
        postos.emplace_back([&, k] {
            db::Connection c;
            if (!c.Open(connectionString())) {
                ++falhas;
                return;
            }
            kvtest::EstacaoVenda e(c, ids_, QStringLiteral("G%1").arg(k));
            for (int i = 0; i < 40 && relogio.elapsed() < 8000; ++i) {
                if (e.vende()) ++feitas;
                else ++falhas;
            }
        });
    for (auto& t : postos) t.join();
    fim = true;
    pergunta.join();
    EXPECT_EQ(falhas.load(), 0) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(terminadas.load(), 0);
    EXPECT_GT(feitas.load(), 0);
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT count(*) FROM Documento WHERE IdTipoDoc = %1").arg(tipo_)).toInt(), feitas.load());
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT max(NumDocumento) FROM Documento WHERE IdTipoDoc = %1").arg(tipo_)).toInt(), feitas.load());
}

// A till's unit that nothing waits for (a long write of rows no sale needs, past the floor) is
// never ended, whoever asks and whatever products it names; a sale beside it is stored.
TEST_P(RetentorVendaTest, AUnitNothingWaitsForIsNeverEnded)
{
    vende(cn(), 1);
    QProcess psql;
    const int pid = retem(psql, cn(), sql(QStringLiteral("BEGIN; UPDATE users SET marginleft = marginleft; SELECT pg_sleep(600);")));
    ASSERT_GT(pid, 0);
    for (const QString& pedido : {QStringLiteral("NULL"), sql(QStringLiteral("ARRAY[{P}]::bigint[]"))}) {
        SCOPED_TRACE(pedido.toStdString());
        const db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT count(*) FROM kv_retentores_termina(%1) WHERE terminada").arg(pedido));
        ASSERT_TRUE(rs.ok()) << rs.error().toStdString();
        EXPECT_EQ(rs.Value(0).toInt(), 0);
        EXPECT_TRUE(viva(pid));
    }
    vende(cn(), 2);
    EXPECT_TRUE(viva(pid));
    psql.kill();
    psql.waitForFinished(30000);
    execDono(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
}

// A login ended again and again as the holder of what the sales wait for is shut out of the
// company (its connections refused), the operator told which login and sale point it is, until
// the owner lets it back.
TEST_P(RetentorVendaTest, ALoginEndedAgainAndAgainIsShutOutUntilTheOwnerLetsItBack)
{
    vezes(2);
    const db::ConnectionParams p = cn().params();
    const QString login = QStringLiteral("kvt_retentor_") + cnDono().Scalar(QStringLiteral("SELECT left(md5(current_database()), 12)")).toString();
    execDono(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%1'").arg(login));
    ASSERT_TRUE(db::aplicaDireitos(cnDono(), login).ok());
    const QString como = QStringLiteral("Provider=PostgreSQL;SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD=%4").arg(p.host).arg(p.port).arg(p.database, login);
    int n = 0;
    vende(cn(), ++n);
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        db::Connection proprio;
        ASSERT_TRUE(proprio.Open(como)) << proprio.lastError().toStdString();
        QProcess psql;
        const int pid = retem(psql, proprio, sql(QStringLiteral("BEGIN; SELECT 1 FROM produto WHERE idproduto = {P} FOR UPDATE;")));
        ASSERT_GT(pid, 0);
        auto outra = curta(3);
        const QString dito = naoVende(*outra, QStringLiteral("ESPERA%1").arg(vez));
        EXPECT_TRUE(dito.contains(QStringLiteral("Retinha os dados a sessão do utilizador %1 do servidor (posto %2)").arg(login, aplicacao())))
            << dito.toStdString();
        if (vez == 1) {
            EXPECT_TRUE(dito.contains(QStringLiteral(": foi terminada."))) << dito.toStdString();
        } else {
            EXPECT_TRUE(dito.contains(QStringLiteral("foi terminada; o login %1 do servidor (posto %2) reteve as vendas 2 vezes na última hora e ficou impedido "
                                                     "de se ligar a esta empresa")
                                          .arg(login, aplicacao())))
                << dito.toStdString();
        }
        terminada(psql, pid);
        vende(*outra, ++n);
    }
    db::Connection fora;
    EXPECT_FALSE(fora.Open(como));
    EXPECT_TRUE(fora.lastError().contains(QStringLiteral("permission denied"))) << fora.lastError().toStdString();
    EXPECT_FALSE(cn().Scalar(QStringLiteral("SELECT kv_retentor_readmite(?)"), {login}).isValid()) << "only the owner lets it back";
    EXPECT_TRUE(cn().lastError().contains(QStringLiteral("permission denied"))) << cn().lastError().toStdString();
    EXPECT_FALSE(fora.Open(como)) << "still shut out";
    const QVariant readmitido = cnDono().Scalar(QStringLiteral("SELECT kv_retentor_readmite(?)"), {login});
    ASSERT_TRUE(readmitido.isValid()) << cnDono().lastError().toStdString();
    EXPECT_EQ(readmitido.toString(), QString());
    db::Connection devolta;
    EXPECT_TRUE(devolta.Open(como)) << devolta.lastError().toStdString();
    devolta.Close();
    execDono(QStringLiteral("DROP ROLE %1").arg(login));
}

// A session of the sale login on another database of the server, old and holding what it
// took there, is never touched: the owner's right to end sessions reaches the whole server,
// the function this database alone.
TEST_P(RetentorVendaTest, AnotherDatabasesSessionIsNeverEnded)
{
    QProcess psql;
    const int pid = retem(psql, cn(), QStringLiteral("BEGIN; CREATE TEMP TABLE kv_alheia (a integer); INSERT INTO kv_alheia VALUES (1); SELECT pg_sleep(600);"),
                          3, QStringLiteral("postgres"));
    ASSERT_GT(pid, 0);
    const db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT count(*) FROM kv_retentores_termina(NULL) WHERE pid = %1").arg(pid));
    ASSERT_TRUE(rs.ok()) << rs.error().toStdString();
    EXPECT_EQ(rs.Value(0).toInt(), 0);
    EXPECT_TRUE(viva(pid));
    psql.kill();
    psql.waitForFinished(30000);
    execDono(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
}

// A genuine till whose session is ended in the middle of its unit (here while it waits for a
// product's row the owner holds) sees its connection cut: it is told the truth, that the
// document was not stored, and the next sale takes the number.
TEST_P(RetentorVendaTest, AGenuineTillEndedMidUnitIsToldItsSaleWasNotStored)
{
    vende(cn(), 1);
    QProcess psql;
    ASSERT_GT(retem(psql, cnDono(), sql(QStringLiteral("BEGIN; SELECT 1 FROM produto WHERE idproduto = {P} FOR UPDATE;")), 0), 0);
    auto c = curta(30);
    const int pid = c->Scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
    kvtest::dialogs().clear();
    bool vendeu = true;
    std::thread posto([&] {
        kvtest::EstacaoVenda e(*c, ids_, QStringLiteral("CORTADA"));
        vendeu = e.vende();
    });
    bool esperou = false;
    for (int i = 0; i < 2400 && !esperou; ++i) {
        esperou = cnDono().Scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1 AND wait_event_type = 'Lock'").arg(pid)).toInt() > 0;
        if (!esperou) QThread::msleep(25);
    }
    EXPECT_TRUE(esperou);
    EXPECT_TRUE(cnDono().Scalar(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid)).toBool());
    posto.join();
    psql.closeWriteChannel();
    ASSERT_TRUE(psql.waitForFinished(30000));
    EXPECT_FALSE(vendeu);
    const QString dito = kvtest::dialogs().messages().join(u'|');
    EXPECT_TRUE(dito.contains(QStringLiteral("Documento não Gravado"))) << dito.toStdString();
    EXPECT_FALSE(dito.contains(QStringLiteral("Não se sabe"))) << dito.toStdString();
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT count(*) FROM Documento WHERE IdTipoDoc = %1").arg(tipo_)).toInt(), 1);
    vende(cn(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, RetentorVendaTest, ::testing::Values(db::Engine::PostgreSQL), ::kvtest::EngineParamName());

} // namespace
